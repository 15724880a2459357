#include "preview.h"
#include "foundation/filewrite.h"

#include "dde.h"
#include "frmbrowser.h"
#include "windowfields.h"

#include "mainwindow/frmmain.h"

#include "foundation/commondialog.h"
#include "foundation/globals.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "foundation/settings.h"
#include "foundation/textutil.h"
#include "project/hooks.h"
#include "project/model.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace {

const QString kTempName = QStringLiteral("temp");
const QString kGeneral = QStringLiteral("General");
const QString kFileLocations = QStringLiteral("File Locations");

// Set when a browser refused the page over DDE: the next preview starts the browser instead, as the
// message to the user says.
bool s_startBrowserNextTime = false;

// True when path is a folder of its own, not a symbolic link to one.
bool isRealFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isSymLink() && info.isDir();
}

// Deletes the regular files of folder whose names match the patterns (exact case), never following
// or deleting a symbolic link and never entering a sub-folder. False when one could not be deleted.
bool deleteRegularFiles(const QString& folder, const QStringList& patterns)
{
    QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(patterns, QDir::Files | QDir::Hidden | QDir::System |
                                                                QDir::NoSymLinks | QDir::NoDotAndDotDot |
                                                                QDir::CaseSensitive);
    bool ok = true;
    for (const QFileInfo& file : files) {
        const QFileInfo here(file.absoluteFilePath()); // not cached: looked at again just before
        if (here.isSymLink() || !here.isFile())
            continue;
        if (!DeleteRegularFile(here.absoluteFilePath()))
            ok = false;
    }
    return ok;
}

// Copies a file of the program folder into the temp folder, replacing a regular file of that name.
bool copyIntoTemp(const QString& tempFolder, const QString& name)
{
    const QString source = JoinPath(ProgramFolder(), name);
    const QString target = JoinPath(tempFolder, name);
    if (!FileExists(source))
        return false;
    if (!WriteRefusal(target).isEmpty())
        return false;
    if (QFileInfo::exists(target) && !DeleteRegularFile(target))
        return false;
    return CopyFileWhole(source, target);
}

bool writePage(const QString& path, const QString& text)
{
    // A name taken by a link or a folder is not ours to write through.
    if (!WriteRefusal(path).isEmpty())
        return false;
    return WriteFileWhole(path, text.toUtf8());
}

} // namespace

PreviewLinks& previewLinks()
{
    static PreviewLinks links;
    return links;
}

void installPreview(const PreviewLinks& links)
{
    previewLinks() = links;
    hooks().preview = [] { PreviewCommand(); };
    hooks().PrepareTempFolder = [] { return PrepareTempFolder(); };
}

void installPreview(frmMain* window)
{
    const QPointer<frmMain> w(window);
    PreviewLinks links;
    links.appletFields = [w] { return appletFields(w.data()); };
    links.setWidthText = [w](const QString& text) {
        if (w)
            w->txtWidth->setText(text);
    };
    links.setHeightText = [w](const QString& text) {
        if (w)
            w->txtHeight->setText(text);
    };
    links.defaultFolder = [w] { return w ? w->txtOptions[0]->text() : QString(); };
    links.commonDialog = [w]() -> CommonDialog* { return w ? &w->cmDlg : nullptr; };
    links.mainWindow = [w]() -> QWidget* { return w.data(); };
    links.setDefaultBrowser = [w](const QString& browser) {
        if (w)
            w->txtOptions[1]->setText(browser);
    };
    installPreview(links);
}

QString PreviewTempFolder()
{
    return JoinPath(ProgramFolder(), kTempName);
}

bool PrepareTempFolder()
{
    const bool startingUp = G().gStartingUp;
    const QString temp = PreviewTempFolder();
    G().gPreviewFolder = temp;
    bool allDone = true;
    auto step = [&](bool ok) {
        if (!ok)
            allDone = false;
        return ok || !startingUp; // during start-up the first failure ends the preparation
    };

    const QFileInfo info(temp);
    if (info.exists() || info.isSymLink()) {
        // Only a real folder is emptied; a link to a folder elsewhere is never followed.
        if (!step(isRealFolder(temp) && deleteRegularFiles(temp, {QStringLiteral("*")})))
            return false;
    } else if (!step(QDir().mkdir(temp))) {
        return false;
    }
    if (!step(isRealFolder(temp) && copyIntoTemp(temp, QStringLiteral("zel.class"))))
        return false;
    step(isRealFolder(temp) && copyIntoTemp(temp, QStringLiteral("info.class")));
    return allDone;
}

QString PreviewPagePath(const QTime& time)
{
    return JoinPath(PreviewTempFolder(), QStringLiteral("ov") + time.toString(QStringLiteral("HHmmss")) +
                                             QStringLiteral(".htm"));
}

QString PreviewPageText(const QString& appletHtml)
{
    const QString& crlf = G().gCrLf;
    return QStringLiteral("<HTML><TITLE>") + QStringLiteral("Kinetra") + QStringLiteral(" Animation Preview</TITLE>") +
           crlf + QStringLiteral("<BODY>") + crlf + appletHtml + QStringLiteral("</BODY>") + crlf +
           QStringLiteral("</HTML>") + crlf;
}

QString DdeServiceName(const QString& browserPath)
{
    const QString name = GetFileName(browserPath);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

PreviewResult PreviewInBrowser(const QString& browserPath)
{
    const PreviewLinks& links = previewLinks();
    return PreviewInBrowser(browserPath, links.appletFields ? links.appletFields() : AppletFields());
}

PreviewResult PreviewInBrowser(const QString& browserPath, const AppletFields& fields)
{
    // 1. The pointer, and the folder of the pages.
    SetBusyCursor();
    const QString temp = PreviewTempFolder();
    G().gPreviewFolder = temp;

    // 2. The pages of earlier previews go.
    if (isRealFolder(temp))
        deleteRegularFiles(temp, {QStringLiteral("ov*.htm")});

    // 3. The element with absolute references; a width or height it filled goes back to its field.
    gPreviewMode = true;
    const AppletOutput built = BuildAppletHtml(fields);
    gPreviewMode = false;
    const PreviewLinks& links = previewLinks();
    if (built.newWidth && links.setWidthText)
        links.setWidthText(*built.newWidth);
    if (built.newHeight && links.setHeightText)
        links.setHeightText(*built.newHeight);

    // 4. Nothing built: no page, so nothing to show; the user learns which field is at fault.
    if (!built.html || built.html->isEmpty()) {
        if (!built.refusal.isEmpty())
            MsgBox(built.refusal, Mb::OkOnly + Mb::Exclamation);
        SetNormalCursor();
        return PreviewResult::NothingBuilt;
    }

    // 5. The page text and the page's name from the time of day.
    G().gAppletHtml = PreviewPageText(*built.html);
    const QString page = PreviewPagePath(services().clock->now());

    // 6-7. The page, only into a temp folder of our own: a "temp" that is a link would carry the
    // page to wherever it points. A page that is not written is reported and shown to no browser.
    const QFileInfo tempInfo(temp);
    if ((tempInfo.exists() || tempInfo.isSymLink()) && !isRealFolder(temp)) {
        ShowError(QStringLiteral("Kinetra did not write the preview page ") + page + QStringLiteral(", because ") + temp +
                  (tempInfo.isSymLink() ? QStringLiteral(" is a link to another place") : QStringLiteral(" is not a folder")) +
                  QStringLiteral(". Preview pages are written only into a real temp folder of Kinetra's own folder."));
        SetNormalCursor();
        return PreviewResult::PageNotWritten;
    }
    if (!writePage(page, G().gAppletHtml)) {
        ShowError(QStringLiteral("Kinetra was unable to write the preview page ") + page + QLatin1Char('.'));
        SetNormalCursor();
        return PreviewResult::PageNotWritten;
    }

    // 8. The browser's DDE service.
    const QString service = DdeServiceName(browserPath);
    SetBusyCursor();

    // 9. DDE may be switched off, and is skipped once after a browser refused the page.
    const bool useDde = !IsYes(ReadSetting(kGeneral, QStringLiteral("Disable DDE"))) && !s_startBrowserNextTime;
    s_startBrowserNextTime = false;

    DdeClient& dde = ddeClient();
    if (useDde) {
        // 10. Ask the browser to show the page.
        dde.close();
        if (dde.open(service, QStringLiteral("WWW_ShowFile"))) {
            // 11. It answered but refused: say so; the next preview starts the browser.
            if (!dde.request(QLatin1Char('"') + page + QStringLiteral("\",text/html,-1,"))) {
                dde.close();
                s_startBrowserNextTime = true;
                ShowError(QStringLiteral("Kinetra attempted to communicate with the browser using DDE. This "
                                         "communication failed. Kinetra will start a new copy of the browser "
                                         "next time you choose Preview"));
                SetNormalCursor();
                return PreviewResult::DdeRefused;
            }
            // 12. Bring it to the front; failures here do not matter.
            QCoreApplication::processEvents();
            dde.close();
            if (dde.open(service, QStringLiteral("WWW_Activate")))
                dde.request(QStringLiteral("-1,0"));
            dde.close();
            QCoreApplication::processEvents();
            SetNormalCursor();
            return PreviewResult::ShownOverDde;
        }
    }

    // 13. Start the browser with the page as its one argument.
    PreviewResult result;
    if (FileExists(browserPath)) {
        result = services().processes->start(browserPath, {page}) ? PreviewResult::BrowserStarted
                                                                   : PreviewResult::BrowserNotStarted;
    } else {
        MsgBox(QStringLiteral("Kinetra was unable to find your browser in the path specified."),
               Mb::OkOnly + Mb::Exclamation, QStringLiteral("Kinetra"));
        result = PreviewResult::BrowserMissing;
    }

    // 14.
    QCoreApplication::processEvents();
    SetNormalCursor();
    return result;
}

void PreviewCommand()
{
    SetBusyCursor();
    const PreviewLinks& links = previewLinks();
    if (CommonDialog* dialog = links.commonDialog ? links.commonDialog() : nullptr)
        dialog->FileName.clear();
    const AppletFields fields = links.appletFields ? links.appletFields() : AppletFields();

    [&] {
        // 1. A frame, or at least a background picture, is needed.
        const bool hasFrame = P().gFrameCount > 0;
        if (!hasFrame && IsBlankText(fields.backImage)) {
            MsgBox(QStringLiteral("There is nothing to Preview!"), Mb::OkOnly + Mb::Exclamation);
            return;
        }
        // 2. The browser-choice window runs the preview itself.
        if (IsYes(ReadSetting(kGeneral, QStringLiteral("Choose Browser Before Preview")))) {
            frmBrowser window(links.mainWindow ? links.mainWindow() : nullptr);
            window.exec();
            return;
        }
        // 3. The default browser.
        const QString browser = ReadSetting(kFileLocations, QStringLiteral("Default Browser"));
        if (!browser.isEmpty()) {
            PreviewInBrowser(browser, fields);
            return;
        }
        // 4-5. None yet: ask for one.
        SetNormalCursor();
        G().gDialogResult = MsgBox(QStringLiteral("Please tell Kinetra the location of NetScape, Internet Explorer, "
                                                  "or any other Browser program you want to use."),
                                   Mb::OkCancel + Mb::Information, QStringLiteral("No Default Browser"));
        QCoreApplication::processEvents();
        SetBusyCursor();
        if (G().gDialogResult != Mb::Ok)
            return;
        // 6-8.
        const QString chosen = ChooseDefaultBrowser();
        if (chosen.isEmpty() || !FileExists(chosen))
            return;
        PreviewInBrowser(chosen, fields);
    }();
    SetNormalCursor();
}
