// The Options tab: the settings it shows, their write-back, and the three browse dialogs.
#include "frmmain.h"

#include "foundation/paths.h"
#include "foundation/services.h"
#include "foundation/settings.h"
#include "project/model.h"

#include <QCoreApplication>
#include <QFocusEvent>

namespace {
// Section names in the settings store: General holds the on/off switches, File Locations the two
// paths.
const QString kGeneral = QStringLiteral("General");
const QString kFileLocations = QStringLiteral("File Locations");
}

// Each handler receives its control's position in the array. The text boxes also get this window
// as event filter so that eventFilter sees them lose focus. Null browse images are skipped.
void frmMain::connectOptionsTab()
{
    for (int i = 0; i < chkOptions.size(); ++i)
        connect(chkOptions[i], &QCheckBox::toggled, this, [this, i] { chkOptions_Click(i); });
    for (int i = 0; i < txtOptions.size(); ++i) {
        connect(txtOptions[i], &QLineEdit::textChanged, this, [this, i] { txtOptions_Change(i); });
        txtOptions[i]->installEventFilter(this);
    }
    for (int i = 0; i < imgBrowse.size(); ++i)
        if (imgBrowse[i])
            connect(imgBrowse[i], &ImageControl::clicked, this, [this, i] { imgBrowse_Click(i); });
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    // Focus that moves to another control; not the window losing activation or a popup opening.
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A focus change caused by window activation or a popup gives -1, and so does a watched
        // object that is not one of txtOptions, since indexOf then finds nothing.
        const int index = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
                              ? -1
                              : txtOptions.indexOf(qobject_cast<QLineEdit*>(watched));
        if (index >= 0)
            txtOptions_LostFocus(index);
    }
    // This filter only observes; the base filter decides what happens to the event.
    return QWidget::eventFilter(watched, event);
}

void frmMain::LoadOptions()
{
    txtOptions[0]->setText(ReadSetting(kFileLocations, QStringLiteral("Default Directory")));
    txtOptions[1]->setText(ReadSetting(kFileLocations, QStringLiteral("Default Browser")));

    // Ticking a box by program runs its click handler, which writes the setting back.
    bool flag = false;
    const QString choose = ReadSetting(kGeneral, QStringLiteral("Choose Browser Before Preview"));
    // An empty or missing setting leaves the box unticked.
    if (!choose.isEmpty())
        flag = IsYes(choose);
    chkOptions[0]->setChecked(flag);

    // The tooltips switch follows the choose-browser switch unless it has a value of its own.
    const QString tips = ReadSetting(kGeneral, QStringLiteral("ToolTips"));
    if (!tips.isEmpty())
        flag = tips.compare(QLatin1String("no"), Qt::CaseInsensitive) != 0;
    chkOptions[1]->setChecked(flag);
}

void frmMain::chkOptions_Click(int index)
{
    // An index outside the array is ignored. Box 2 writes "False" rather than "No" when unticked,
    // and boxes past 2 write nothing.
    if (index < 0 || index >= chkOptions.size())
        return;
    const bool on = chkOptions[index]->isChecked();
    switch (index) {
    case 0:
        WriteUserSetting(kGeneral, QStringLiteral("Choose Browser Before Preview"), on ? QStringLiteral("Yes") : QStringLiteral("No"));
        break;
    case 1:
        WriteUserSetting(kGeneral, QStringLiteral("ToolTips"), on ? QStringLiteral("Yes") : QStringLiteral("No"));
        break;
    case 2:
        WriteUserSetting(kGeneral, QStringLiteral("INI_GEN_TUTORIAL"), on ? QStringLiteral("Yes") : QStringLiteral("False"));
        break;
    default:
        break;
    }
}

void frmMain::txtOptions_Change(int index)
{
    // The class-files folder belongs to the project; the other two boxes are settings.
    if (index == 2)
        P().gProjectDirty = true;
}

void frmMain::txtOptions_LostFocus(int index)
{
    // Only box 0 is written here. Box 1 is written when its browse dialog succeeds, and box 2 is
    // saved with the project file.
    if (index == 0)
        WriteUserSetting(kFileLocations, QStringLiteral("Default Directory"), txtOptions[0]->text());
}

void frmMain::imgBrowse_Click(int index)
{
    // Images 4 to 6 serve boxes 0 to 2: 4 picks a folder for box 0, 5 a program for box 1, and 6 a
    // class file whose folder goes to box 2. The title is built from titleWords[index - 4], so
    // index 5 gives "Kinetra - Select Browser".
    if (index < 4 || index > 6)
        return;

    cmDlg.FileName.clear();
    static const char* const titleWords[3] = {"Directory", "Browser", "anim3* class"};
    cmDlg.DialogTitle = QStringLiteral("Kinetra - Select ") + QLatin1String(titleWords[index - 4]);
    cmDlg.Filter.clear();
    switch (index) {
    case 4:
        cmDlg.Filter = QStringLiteral("All Files (*.*)|*.*");
        cmDlg.Flags = 35076;
        break;
    case 5:
        cmDlg.Filter = QStringLiteral("Program Files (*.exe)|*.exe|All Files (*.*)|*.*");
        cmDlg.Flags = 38916;
        break;
    default:
        cmDlg.Filter = QStringLiteral("anim3*.class File (*.class)|*.class");
        cmDlg.Flags = 2052;
        break;
    }
    // All three dialogs start in the default directory taken from box 0.
    cmDlg.InitDir = txtOptions[0]->text();
    cmDlg.FilterIndex = 0;

    if (index == 4) {
        // A folder dialog; a cancelled one stores nothing.
        const QString folder = services().dialogs->showFolder(cmDlg.DialogTitle, cmDlg.InitDir);
        QCoreApplication::processEvents();
        if (folder.isEmpty())
            return;
        txtOptions[0]->setText(folder);
        WriteUserSetting(kFileLocations, QStringLiteral("Default Directory"), folder);
        return;
    }

    // Only for the class-file dialog is a file name preset; afterwards only the chosen file's
    // folder is used.
    if (index == 6)
        cmDlg.FileName = QStringLiteral("Ignoreme.txt");
    const bool chosen = cmDlg.ShowOpen();
    QCoreApplication::processEvents();
    if (!chosen)
        return;   // cancelled: the box keeps what it had

    if (index == 5) {
        const QString browser = cmDlg.FileName;
        // An empty name from an accepted dialog leaves the box and the setting unchanged.
        if (browser.isEmpty())
            return;
        txtOptions[1]->setText(browser);
        WriteUserSetting(kFileLocations, QStringLiteral("Default Browser"), browser);
        return;
    }

    // The folder of the chosen class file is kept, not the file itself; an empty folder changes
    // nothing.
    const QString folder = GetDirectory(cmDlg.FileName);
    if (folder.isEmpty())
        return;
    txtOptions[2]->setText(folder);   // its change handler marks the project modified
}
