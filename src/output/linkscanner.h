#pragma once
// The scanner of the link checker: collects the file references of every APPLET element of a
// page (the class file of its code attribute, its code base, the pictures and sounds among its
// parameter values), reading the page's markup as a browser reads it.
#include <QString>
#include <QStringList>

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

// Fills gLinkList from every APPLET element of the page text. Attribute and element names are read
// in any case; a value runs to its closing quote (double or single) or, unquoted, to a blank or
// ">"; values are taken with their character references decoded. Of a parameter value, one that
// holds ".class" in any case is collected whole, one that holds ".gif", ".jpg", ".jpeg" or ".au" in
// any case by its first comma piece; a code attribute's class file is collected below the
// element's code base. Nothing inside a comment or inside the text of a script, style, textarea,
// title and the like counts; the page's first <base href> goes to gPageBase.
void ScanAppletReferences(const QString& text);
