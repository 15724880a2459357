// The project file on the main window: Save and New's dialog, the reader, the save question.
#include "projectio.h"

#include "frmmain.h"

#include "foundation/filewrite.h"
#include "foundation/globals.h"
#include "foundation/numbers.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "foundation/textutil.h"
#include "project/hooks.h"
#include "project/model.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace {

const QString kProductName = QStringLiteral("Kinetra");
const QString kClassFiles[2] = {QStringLiteral("zel.class"), QStringLiteral("info.class")};

// Flags of the save dialog: ask before overwriting, hide the read-only box, the path must exist,
// no read-only file returned.
constexpr int kSaveDialogFlags = 34822;

bool holdsLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// A number field's text as the project file keeps it: plain digits, whatever the locale; a text
// that is no number (only a file can bring one) is kept as it stands.
QString storedNumber(const QString& text)
{
    return PlainNumber(text).value_or(text);
}

void setListIndex(QComboBox* list, qint16 index)
{
    if (index >= -1 && index < list->count())
        list->setCurrentIndex(index);
}

// A picture named by a relative path in a project file lies beside that file: the path is made
// to start at the project's folder, so that every reader (strip, applet element, preview, upload,
// link checker) reads the same file, wherever the program was started from.
void anchorPicturePaths(ProjectDocument& doc, const QString& projectPath)
{
    const QString folder = QFileInfo(projectPath).absolutePath();
    auto anchor = [&folder](QString& picture) { picture = AnchorRelativePath(folder, picture); };
    for (FrameInfo& frame : doc.Frames)
        anchor(frame.ImageFile);
    if (doc.BgImage)
        anchor(*doc.BgImage);
}

} // namespace

ProjectDocument documentFromWindow(const frmMain* w)
{
    ProjectDocument doc;
    doc.CodeBase = w->txtOptions[2]->text();
    doc.Width = storedNumber(w->txtWidth->text());
    doc.Height = storedNumber(w->txtHeight->text());
    doc.Center = qint16(w->cmbCenter->currentIndex());
    doc.Repeat = storedNumber(w->txtRepeat->text());
    doc.BgColour = w->txtColour->text();
    doc.BgImage = w->txtBackImage->text();
    doc.Tiled = qint16(w->cmbTiled->currentIndex());

    ProjectState& p = P();
    const QVector<FrameInfo>& frames = p.animation().Frames;
    const qsizetype count = std::min<qsizetype>(p.gFrameCount, frames.size() - 1);
    if (count > 0)
        doc.Frames = frames.mid(1, count);
    for (FrameInfo& f : doc.Frames)
        for (QString* number : {&f.Speed, &f.Delay, &f.RotateCount})
            *number = storedNumber(*number);
    return doc;
}

void applyDocument(frmMain* w, const ProjectDocument& doc)
{
    if (doc.CodeBase)
        w->txtOptions[2]->setText(*doc.CodeBase);
    if (doc.Width)
        w->txtWidth->setText(NumberForField(*doc.Width));
    if (doc.Height)
        w->txtHeight->setText(NumberForField(*doc.Height));
    if (doc.Center)
        setListIndex(w->cmbCenter, *doc.Center);
    if (doc.Repeat)
        w->txtRepeat->setText(NumberForField(*doc.Repeat));
    if (doc.BgColour) {
        w->txtColour->setText(*doc.BgColour);
        QPalette palette = w->piccolour->palette();
        palette.setColor(QPalette::Window, ColourFromText(*doc.BgColour));
        w->piccolour->setPalette(palette);
    }
    if (doc.BgImage)
        w->txtBackImage->setText(*doc.BgImage);
    if (doc.Tiled)
        setListIndex(w->cmbTiled, *doc.Tiled);

    if (!doc.Frames.isEmpty()) {
        QVector<FrameInfo> frames;
        frames.reserve(doc.Frames.size() + 1);
        frames.append(FrameInfo());
        frames.append(doc.Frames);
        for (FrameInfo& f : frames)
            for (QString* number : {&f.Speed, &f.Delay, &f.RotateCount})
                *number = NumberForField(*number);
        P().animation().Frames = std::move(frames);
    }
}

bool refuseLineBreakName(const QString& path)
{
    if (!holdsLineBreak(path))
        return false;
    QString shown = path;
    shown.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    shown.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    ShowError(QStringLiteral("The file name \"%1\" holds a line break, which Kinetra cannot keep in its files. "
                             "Please choose another name.")
                  .arg(shown));
    return true;
}

bool SaveProject(frmMain* w, int mode)
{
    if (!w)
        return false;

    // The project's path, which Save offers as the name.
    const QString current = w->projectPath();

    // The save dialog; cmDlg keeps its other properties from earlier uses.
    CommonDialog& dlg = w->cmDlg;
    dlg.FileName.clear();
    dlg.DialogTitle = kProductName + QStringLiteral(" - ") +
                      (mode == 1 ? QStringLiteral("New") : QStringLiteral("Save")) + QStringLiteral(" File");
    dlg.Filter = QStringLiteral("All Files|*.*|ZEL Files|*.zel");
    dlg.FilterIndex = 2;
    dlg.DefaultExt = QStringLiteral("zel");
    dlg.Flags = kSaveDialogFlags;
    dlg.InitDir.clear();
    if (mode == 2)
        dlg.FileName = current;
    dlg.CancelError = true;
    const bool chosen = dlg.setAction(2);
    QCoreApplication::processEvents();

    // Cancelled: nothing written, nothing changed.
    if (!chosen)
        return false;

    // No name, or a name with a line break, writes nothing.
    const QString path = dlg.FileName;
    if (path.isEmpty() || refuseLineBreakName(path))
        return false;
    const QString folder = GetDirectory(path);

    // The applet's class files beside the project, when it has none of its own. A name taken
    // by a link that leads nowhere is no file of the folder's, but the copy is not written through
    // it: a project folder from someone else may point such a name anywhere.
    for (const QString& name : kClassFiles) {
        const QString target = JoinPath(folder, name);
        const QString source = JoinPath(ProgramFolder(), name);
        if (FileExists(target) || !FileExists(source))
            continue;
        QString reason = WriteRefusal(target);
        if (!reason.isEmpty())
            ShowError(QStringLiteral("%1 was not copied to %2: %3.").arg(name, target, reason));
        else if (!CopyFileWhole(source, target, &reason))
            ShowError(QStringLiteral("%1 could not be copied to %2: %3").arg(name, folder, reason));
    }

    SetBusyCursor();

    // The file, through a temporary one: a failure leaves the old file as it was.
    QString error;
    if (!SaveProjectFile(path, documentFromWindow(w), &error)) {
        SetNormalCursor();
        ShowError(error);
        return false;
    }

    // Saved: the caption names the file and the project is no longer modified.
    w->setProjectPath(path);
    P().gProjectDirty = false;
    SetNormalCursor();

    MsgBox(QStringLiteral("File ") + path + QStringLiteral(" saved."), Mb::OkOnly);
    return true;
}

void LoadProject(frmMain* w, const QString& path)
{
    if (!w)
        return;

    // The caption names the file at once; the path box is emptied.
    w->setProjectPath(path);
    w->txtFrame->clear();

    // A file that cannot be read reads as empty lines and fails the title test.
    ProjectDocument doc;
    if (!ReadProjectFile(path, doc)) {
        MsgBox(QStringLiteral("This is not a valid Kinetra Saved File."), Mb::OkOnly + Mb::Exclamation);
        w->ClearFields();
        w->setProjectPath(QString());
        return;
    }

    // The properties and the frame records.
    anchorPicturePaths(doc, path);
    applyDocument(w, doc);

    // The thumbnails of the frames read.
    if (!doc.Frames.isEmpty())
        callHook(hooks().RebuildFrameStrip);
}

bool ConfirmSaveChanges(frmMain* w)
{
    // Nothing to lose.
    if (P().gFrameCount <= 0)
        return true;
    if (!P().gProjectDirty)
        return true;

    // Asked, naming the project's file or "(Untitled)".
    const QString path = w ? w->projectPath() : QString();
    const QString name = path.isEmpty() ? QStringLiteral("(Untitled)") : path;
    G().gDialogResult = MsgBox(QStringLiteral("Do you want to save changes to document ") + name,
                               Mb::YesNoCancel + Mb::Question, QStringLiteral("Save Changes?"));
    switch (G().gDialogResult) {
    case Mb::Yes: {
        // The project is thrown away only once it is safe on disk.
        const bool saved = SaveProject(w, 0);
        G().gDialogResult = saved ? 1 : 0;
        return saved;
    }
    case Mb::No:
        return true;
    default:
        return false;
    }
}

void installSaveProject(frmMain* window)
{
    if (window) {
        const QPointer<frmMain> target(window);
        hooks().SaveProject = [target](int mode) { return SaveProject(target.data(), mode); };
    } else {
        hooks().SaveProject = [](int mode) { return SaveProject(gMainForm(), mode); };
    }
}
