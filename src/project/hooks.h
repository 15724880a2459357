#pragma once
// Calls that go from a lower area of the program to a higher one. The higher area installs its
// routine at start-up; until then a call does nothing (or answers the value given here).
#include <QPixmap>
#include <QString>
#include <functional>
#include <optional>

class CommonDialog;
class QWidget;

struct Hooks {
    // Main window and editor.
    std::function<void()> ClearFields;                 // reset the main window for a new project
    std::function<void(int)> ShowFrame;                // load a frame record into the Effects tab
    std::function<void(int)> tabMain_Click;            // the tab-change routine
    std::function<bool(int)> SaveProject;              // save; true when it saved
    std::function<void(bool)> setOptionsTutorialSwitch; // tick chkOptions(2) on the main window
    std::function<QString()> projectPath;              // the current project's file, empty when untitled
    std::function<void(const QString&)> setProjectPath; // set it (empty: untitled); the caption follows
    std::function<void()> Setup_StartPos;              // redraw the start-position grid
    std::function<void(int)> Set_StartPos;             // a start-position click on a cell
    // Foundation windows and pictures the main window uses.
    std::function<void()> showTutorial;                // the tutorial window, modal
    std::function<QPixmap(const QString&)> storePicture; // a picture of the picture store by name
    // File manager.
    std::function<void(const QString&)> setFileManagerStatus; // lblFile's caption
    // What the file manager needs of the main window, the editor and the frame list.
    std::function<QWidget*()> mainWindow;              // gMainForm; null when there is none
    std::function<QString()> defaultFolder;            // the Options tab's default folder, txtOptions(0)
    std::function<bool()> saveFirstTest;               // untitled project: ask and save; true when files may be added
    std::function<void(const QString&)> AddFrameFile;  // append a picture file as the last frame
    std::function<void()> afterFileManagerAdd;         // after each added file: redraw the start grid, clicks refused
    // Frame list.
    std::function<void()> RebuildFrameStrip;           // the thumbnails of every frame record, after a read
    // Toolbar commands of the later windows.
    std::function<void()> preview;
    // The applet element of the main window's fields and frames, for Output; nothing when it
    // cannot be built. Writes an empty width or height back into its field.
    std::function<std::optional<QString>()> buildAppletHtml;
    std::function<void()> openFileManager;
    std::function<void()> openImageConverter;
    std::function<void()> openUpload;
    std::function<void()> checkIt;
    // Fields of the main window that the upload window reads.
    std::function<QString()> backImageText;            // txtBackImage's text
    std::function<QString()> classFilesFolder;         // txtOptions(2)'s text
    std::function<CommonDialog*()> sharedFileDialog;   // the main window's cmDlg
    // Browser preview: empties and refills the temp folder of the preview pages; true when every step succeeded.
    std::function<bool()> PrepareTempFolder;
};

Hooks& hooks();

// Calls a hook when it is installed.
template <typename F, typename... Args>
void callHook(const F& hook, Args&&... args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}
