#pragma once
// The link checker behind the toolbar's Check-It: it asks for an HTML page, collects the files
// named by every APPLET element of the page (the class file of its code attribute, its code base,
// the pictures and sounds among its parameter values) and reports each one that is missing on disk
// and each class file whose name on disk is not all lower case.
#include "linkscanner.h"

#include <QString>
#include <QStringList>
#include <functional>

class CommonDialog;

// How the check lists the file names of a folder it looks into (each folder once a check);
// tests wrap it to count the listings.
using FolderLister = std::function<QStringList(const QString& folder)>;
FolderLister& LinkCheckFolderLister();

// The whole check, on the shared dialog: asks for the page (initDir: the default folder), reads it,
// scans it and reports. Returns the number of problems found, or -1 when the check did not run
// to its report (cancelled, or the page could not be read).
int RunLinkCheck(CommonDialog& dialog, const QString& initDir);

// Installs the check as the toolbar's Check-It command (hooks().checkIt). dialog gives the main
// window's shared common dialog; defaultFolder the text of the Options tab's default folder.
void installLinkChecker(std::function<CommonDialog&()> dialog, std::function<QString()> defaultFolder);
// The same on the main window of the run (gMainForm()): its cmDlg and its txtOptions(0); does
// nothing while there is no main window.
void installLinkChecker();
