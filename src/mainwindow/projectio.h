#pragma once
// The project on the main window: its file written from the Properties and Options fields and the
// frame records, read back into them, the Save and New dialog, and the save-changes question.
//
// The project's path is the main window's projectPath() (the caption shows it); it is kept
// exactly as the file dialog returned it.
#include "project/projectfile.h"

#include <QString>

class frmMain;

// The document of the window's fields and of frame records 1..gFrameCount.
ProjectDocument documentFromWindow(const frmMain* window);

// Puts a read document into the fields (a property the file did not give leaves its field alone)
// and the frame records (record 0 and then the document's frames). The strip is not touched.
void applyDocument(frmMain* window, const ProjectDocument& doc);

// Shows the save dialog on cmDlg and writes the project to the chosen file.
// mode 0: "Save", no name offered; 1: "New", no name offered; 2: "Save", the project's path offered.
// Copies zel.class and info.class from the program folder beside the project when that folder lacks
// them. True when the file was written: the project then takes that path and is marked not modified
// and a box says so. False when the dialog was cancelled, the name was refused, or the file could not
// be written (the reason is shown; the old file, the path and the modified mark stay as they were).
bool SaveProject(frmMain* window, int mode);

// Reads the project file at path into the window, which the caller has reset (ClearFields). The
// project takes the path; a file that cannot be read or is no project file gives the message
// "This is not a valid Kinetra Saved File." and a reset, untitled window. Frames read are shown in
// the strip (hooks().RebuildFrameStrip).
void LoadProject(frmMain* window, const QString& path);

// Before New and Open throw the project away: with frames and unsaved changes, asks whether to
// save them. True to go on (No, or Yes and saved, or nothing to ask); false to keep the project
// (Cancel, or Yes and the save did not happen).
bool ConfirmSaveChanges(frmMain* window);

// A line break in a file name would break the lines of the files that hold it: such a name from a
// dialog is refused with a message naming it. True when the name is refused.
bool refuseLineBreakName(const QString& path);

// Installs hooks().SaveProject. With a window given, saves that window's project; without one,
// the main window's of the run (gMainForm) at each call.
void installSaveProject(frmMain* window = nullptr);
