#pragma once
// The toolbar's commands: Preview, New, Open, Save, Add, Edit, Output, Upload, Check-It, Quit (the
// window's exit prompt, frmMain::QueryUnload), Help, and F1 help on every button.
class frmMain;

// Connects every button's click, as one of the window's commands (frmMain::connectCommand), and its
// F1 help. The window calls it once.
void connectToolbar(frmMain* window);

// The command of quatool(index), 0..5, 7 and 8. Shows the busy pointer while it runs and the
// default pointer on every way out.
void quatool_Click(frmMain* window, int index);
void cmdImport_Click(frmMain* window);
void cmdUpload_Click(frmMain* window);
void cmdCheckIt_Click(frmMain* window);

// F1 on a toolbar button: the help file at the button's help-context number. "Kinx.hlp" of the
// program folder for the Edit button, the program's current help file for the others.
void toolbarHelp(frmMain* window, int helpContext, bool editButton);

// Output's message once the element is on the clipboard.
inline constexpr char kOutputDoneText[] =
    "Your HTML Code for your animation has been placed in the Clipboard. Use the Paste function in your "
    "editor to add this code to your HTML document. Make sure you have a copy of the files zel.class, and  "
    "info.class in the same directory as your HTML document.";
