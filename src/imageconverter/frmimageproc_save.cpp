#include "frmimageproc.h"
#include "frmimageproc_p.h"
#include "foundation/filewrite.h"
#include "foundation/globals.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "foundation/textutil.h"
#include "imageconverter/giftransparency.h"
#include "imageconverter/workingfiles.h"
#include "mainwindow/frmmain.h"
#include "project/hooks.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

// Save &Jpeg and Save &Gif: a working file copied (and made transparent) under a name of the
// user's, then offered as a new frame.

namespace {

bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo fa(a), fb(b);
    if (!fa.exists() || !fb.exists())
        return false;
    return fa.canonicalFilePath() == fb.canonicalFilePath();
}

// Copies source over target through a temporary file, so that a failed copy leaves an existing
// target as it was. A target that is the source itself is left alone (it already holds the copy).
// On failure, error holds the reason.
bool copyPicture(const QString& source, const QString& target, QString* error)
{
    if (source.isEmpty() || !QFileInfo(source).isFile()) {
        *error = source.isEmpty() ? QStringLiteral("no picture has been converted")
                                  : QStringLiteral("the converted picture ") + source + QStringLiteral(" is not there");
        return false;
    }
    if (sameFile(source, target))
        return true;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    const QByteArray bytes = in.readAll();
    if (bytes.size() != in.size()) {
        *error = in.errorString();
        return false;
    }
    return WriteFileWhole(target, bytes, error);
}

bool beginsWithGif(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(3) == "GIF";
}

} // namespace

// ---- Save -------------------------------------------------------------------------------------

CommonDialog& frmImageProc::saveDialog()
{
    if (hooks().sharedFileDialog)
        if (CommonDialog* shared = hooks().sharedFileDialog())
            return *shared;
    if (frmMain* main = gMainForm())
        return main->cmDlg;
    static CommonDialog fallback;
    return fallback;
}

void frmImageProc::btnsave_Click(int index)
{
    if (index < 0 || index > 1)
        return;
    const QString name = GetFileName(lblFile->text());
    const QString source = fraInfoTag(1 - index);
    CommonDialog& dlg = saveDialog();
    dlg.InitDir = GetDirectory(lblFile->text());
    dlg.DialogTitle = kProduct + QStringLiteral(" - Save Graphic As");
    const QString extension = GetExtension(source);
    const bool jpegSave = extension == QLatin1String("jpg");
    dlg.Filter = jpegSave ? QStringLiteral("JPEG (*.jpg)|*.jpg|GIF (*.gif)|*.gif|All Files (*.*)|*.*")
                          : QStringLiteral("GIF (*.GIF)|*.gif|JPEG (*.JPG)|*.jpg|All Files (*.*)|*.*");
    dlg.FilterIndex = 0;
    dlg.DefaultExt = extension;
    dlg.FileName = name.isEmpty() ? QString() : StripExtension(name) + QLatin1Char('.') + dlg.DefaultExt;
    dlg.Flags = 526342;
    SetNormalCursor();
    dlg.CancelError = true;
    if (!dlg.ShowSave())
        return;
    const QString chosen = dlg.FileName;
    m_btnCloseTag = chosen;

    // A GIF has one transparent entry. When the picture's see-through pixels hold it already and
    // the swatch names another colour, the GIF is written again from what the GIF view shows, both
    // sets of pixels on that one entry; otherwise the working file is copied and patched.
    const bool transparent = !jpegSave && chkTransparent->isChecked();
    const bool joined = transparent && source == GifWorkingFile() && QFileInfo(source).isFile()
                        && swatchJoinsSeeThrough();
    QString reason;
    bool written;
    if (joined) {
        written = savePicture(ldGif->picture(), chosen, 2, 8, 1, nullptr, -1, false);
        reason = m_writeError;
    } else {
        written = copyPicture(source, chosen, &reason);
    }
    if (!written) {
        MsgBox(QStringLiteral("The picture could not be saved as ") + chosen + QStringLiteral(": ") + reason
                   + QLatin1Char('.'),
               Mb::OkOnly + Mb::Exclamation);
        return;
    }
    if (transparent && !joined) {
        // The patch reports a file it cannot read itself. A colour that no pixel has is reported
        // unless it is the picture's own transparent colour (the file then stays as it came).
        if (!MakeGifTransparent(shpTransColour->FillColor(), chosen) && beginsWithGif(chosen) && !m_swatchFromPicture)
            MsgBox(QStringLiteral("The transparent colour could not be set in ") + chosen + QLatin1Char('.'),
                   Mb::OkOnly + Mb::Exclamation);
    }

    G().gDialogResult = MsgBox(QStringLiteral("Do you wish to add this image to your image sequence?"), Mb::YesNo,
                               kProduct);
    if (G().gDialogResult != Mb::Yes)
        return;
    // An untitled project is saved first; nothing is added unless it was.
    if (!hooks().saveFirstTest || !hooks().saveFirstTest())
        return;
    callHook(hooks().AddFrameFile, chosen);
    // The file manager's status line said "Adding File ..."; the add is over.
    callHook(hooks().setFileManagerStatus, QStringLiteral("Ready to add files."));
}
