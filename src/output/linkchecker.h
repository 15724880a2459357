#pragma once
// The link checker behind the toolbar's Check-It: it asks for an HTML page, collects the files
// named by every APPLET element of the page (the class file of its code attribute, its code base,
// the pictures and sounds among its parameter values) and reports each one that is missing on disk
// and each class file whose name on disk is not all lower case.
#include <QString>
#include <QStringList>
#include <functional>

class CommonDialog;

// The references collected by the last scan. ResetLinkList() leaves two empty slots, 0 and 1; every
// reference goes into the last slot and a new empty slot follows, so after n references slots 1..n
// hold them in the order found and slots 0 and n + 1 are empty.
extern QStringList gLinkList;
// The references of gLinkList that came from a code-base attribute (they may name a folder).
extern QStringList gCodeBaseLinks;
// The address of the page's first <base> element with an href (empty when it has none), against
// which a browser reads the page's relative references.
extern QString gPageBase;

void ResetLinkList();
// Puts the text into the last slot and adds a new empty one.
void AppendLink(const QString& text);
// Appends the text unless an equal entry (letter case included, the empty slots included) is there.
// Looks the text up in a hash beside the list, so that many references stay quick.
void AddUniqueLink(const QString& text);

// The text with its character references replaced by their characters, as a browser reads them in
// an attribute: &quot; &lt; &gt; &amp; and the Latin-1 names (&nbsp; to &yuml;, such as &eacute;),
// also without their ";" before a character that cannot go on a name; the other names of HTML 4
// (&euro; &rsquo; &ndash; ...); numeric ones (&#34; &#x22;, with or without ";"), 128 to 159 as
// the Windows-1252 characters. A "&" that starts no such reference stays as it is.
QString decodeCharacterReferences(QStringView text);

// The text trimmed of blanks, then of one leading and one trailing double quote.
QString UnquoteValue(const QString& text);
// The value written after name and "=" in the text (the text is trimmed of blanks in place). A name
// that occurs without "=" after it has no value. The name is matched with the given case rule.
QString ExtractAttributeValue(QString& text, const QString& name,
                              Qt::CaseSensitivity cs = Qt::CaseSensitive);
// Collects every value of the attribute in the text (which is used up in place). With a base, each
// value is collected as a reference below that base (the class file below its code base). Values
// are collected with their character references decoded. Returns the values found, unresolved.
QStringList CollectAttributeValues(QString& text, const QString& name,
                                   Qt::CaseSensitivity cs = Qt::CaseSensitive,
                                   const QString& base = QString());
// Collects the file references among the values of "name" (the parameter values, the name in any
// case): a value holding ".class" whole; a value holding ".gif", ".jpg", ".jpeg" or ".au" in any
// case by its first comma piece. Values are taken with their character references decoded.
void CollectParamFileValues(QString& text, const QString& name);
// Fills gLinkList from every APPLET element of the page text.
void ScanAppletReferences(const QString& text);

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
