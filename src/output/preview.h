#pragma once
// The browser preview: the temporary page in the program folder's "temp" folder, shown by the
// user's browser over DDE or by starting the browser with the page; the temp folder's preparation;
// and the toolbar's Preview command.
#include "output/applet.h"

#include <QString>
#include <QTime>
#include <functional>

class CommonDialog;
class QWidget;
class frmMain;

// What the preview needs of the main window. The window's side installs it once (installPreview);
// every member may be left empty, which reads as empty fields, no parent window and a dialog of the
// preview's own.
struct PreviewLinks {
    std::function<AppletFields()> appletFields;            // the Properties, Options and Effects fields
    std::function<void(const QString&)> setWidthText;      // txtWidth, when the build filled it
    std::function<void(const QString&)> setHeightText;     // txtHeight, likewise
    std::function<QString()> defaultFolder;                // the Options tab's txtOptions_0
    std::function<CommonDialog*()> commonDialog;           // the main window's shared cmDlg
    std::function<QWidget*()> mainWindow;                  // the parent of the browser choice
    std::function<void(const QString&)> setDefaultBrowser; // txtOptions_1, once a default browser is chosen
};
PreviewLinks& previewLinks();

// Sets hooks().preview to the toolbar's Preview command and hooks().PrepareTempFolder to
// PrepareTempFolder, and keeps the links.
void installPreview(const PreviewLinks& links);

// installPreview with the links read from the main window's controls: txtOptions_2, txtWidth,
// txtHeight, cmbCenter, txtRepeat, txtColour, txtBackImage, cmbTiled and cmbTarget's entries; the
// width and height written back into txtWidth and txtHeight; txtOptions_0; cmDlg; a chosen default
// browser shown in txtOptions_1.
void installPreview(frmMain* window);

// The program folder's "temp" folder, where the preview pages go.
QString PreviewTempFolder();

// Readies the temp folder: every regular file in it is deleted (symbolic links and sub-folders
// stay, nothing outside it is touched; a "temp" that is itself a symbolic link or no folder is left
// alone), the folder is made when missing, and zel.class and info.class are copied into it from the
// program folder. Points gPreviewFolder at it. After start-up a failing step is skipped and the next
// one runs; during start-up (gStartingUp) the first failing step ends the preparation. True when
// every step succeeded.
bool PrepareTempFolder();

enum class PreviewResult {
    NothingBuilt,      // the element could not be built: no page, no browser
    PageNotWritten,    // the page could not be written: reported, no browser
    ShownOverDde,      // the browser answered the conversation and took the page
    DdeRefused,        // the browser answered but refused the page: reported; the next preview starts it
    BrowserStarted,    // the browser program was started with the page
    BrowserNotStarted, // the browser program exists but could not be started (not reported)
    BrowserMissing,    // no file at the browser's path: reported
};

// Shows the animation in the browser at browserPath: deletes the earlier preview pages, builds the
// element in preview mode from the fields, writes the page "ov" + hhmmss + ".htm" in the temp folder,
// and hands it to the browser over DDE or starts the browser with the page as its one argument.
// Sets gPreviewFolder and, once the page text is made, gAppletHtml.
PreviewResult PreviewInBrowser(const QString& browserPath, const AppletFields& fields);
// The same with the fields of the installed window links.
PreviewResult PreviewInBrowser(const QString& browserPath);

// The path of the page a preview at `time` writes.
QString PreviewPagePath(const QTime& time);
// The page text around an element.
QString PreviewPageText(const QString& appletHtml);
// The DDE service name of a browser: its file name cut before the first ".".
QString DdeServiceName(const QString& browserPath);

// The toolbar's Preview command: checks there is something to show, then previews with the browser
// chosen in the browser-choice window, with the default browser, or with one the user names now.
void PreviewCommand();
