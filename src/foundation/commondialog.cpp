#include "commondialog.h"
#include "services.h"

#include <QColor>
#include <QFileInfo>

bool CommonDialog::setAction(int action)
{
    FileDialogRequest request;
    request.save = action == 2;
    request.title = DialogTitle;
    request.filter = Filter;
    request.filterIndex = FilterIndex;
    request.defaultExt = DefaultExt;
    request.initDir = InitDir;
    request.fileName = FileName;
    request.flags = Flags;
    const FileDialogAnswer answer = services().dialogs->showFile(request);
    if (!answer.accepted)
        return false;
    FileName = answer.fileName;
    if (!DefaultExt.isEmpty() && QFileInfo(FileName).suffix().isEmpty() && !FileName.endsWith(QLatin1Char('.')))
        FileName += QLatin1Char('.') + DefaultExt;
    FileTitle = QFileInfo(FileName).fileName();
    FilterIndex = answer.filterIndex;
    return true;
}

bool CommonDialog::ShowColor()
{
    const QColor initial(Color & 0xff, (Color >> 8) & 0xff, (Color >> 16) & 0xff);
    const QColor chosen = services().dialogs->showColor(initial);
    if (!chosen.isValid())
        return false;
    Color = chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
    return true;
}

void CommonDialog::ShowHelp()
{
    services().help->showHelp(HelpFile, HelpContext);
}
