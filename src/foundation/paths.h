#pragma once
// Building, taking apart and testing POSIX paths.
#include <QString>
#include <QStringList>

QString JoinPath(const QString& folder, const QString& name);
QString GetDirectory(const QString& path);
QString GetFileName(const QString& path);
// Both work on the file name (after the last "/") and split it at its last dot.
QString StripExtension(const QString& name);
QString GetExtension(const QString& name);
bool FileExists(const QString& name);
bool PathExists(const QString& name);
// True when path is folder itself or lies below it, step by step: "/a/bc" is not below "/a/b".
// Both are compared as written (clean and absolute, a final "/" on the folder allowed).
bool IsWithinFolder(const QString& path, const QString& folder);
// A picture named by a relative path lies in folder: the path is made to start there. A blank or
// absolute path stays as it is. The path is not cleaned ("." and ".." are left to the system), so
// it names the same file the system would open from folder.
QString AnchorRelativePath(const QString& folder, const QString& path);

// Addresses, written and read the way a browser reads them, so that a reference leads to exactly
// the file it was written for in a page of any encoding.
// The address text of a path or relative reference: its UTF-8 bytes, with "%", "#", "?", a backslash, ",",
// control characters, every byte beyond ASCII and a blank at either end written as %XX escapes,
// and in a relative reference a ":" before the first "/" as well (it would read as a scheme).
// Every other character stays as it is, so an ordinary name is written unchanged.
QString EncodeAddressPath(const QString& path, bool relative);
// The "file://" address of an absolute path.
QString FileAddress(const QString& path);
// The local path an address found in the page stands for, read as a browser reads it: blanks and
// control characters at its ends dropped, tabs and line breaks dropped, a backslash read as "/", the path
// ended by "?" or "#", "." and ".." steps resolved, and each %XX escape with two hex digits of the
// address read as a byte of the name in UTF-8 (any other "%" is an ordinary character).
// "file:///x", "file://localhost/x" and "file:/x" name /x; any other reference is resolved against
// the page's own address, in which the page's path stands as it is, or, given the address of the
// page's <base> element (base), against that address resolved against the page's. Empty when the
// address names no file on this machine: one with a scheme other than "file:" (a web address),
// "file://" with another host, or a relative reference under a base on the web.
QString AddressToPath(const QString& page, const QString& reference, const QString& base = QString());
// The names of the files in the pattern's folder that match its name ("*" and "?"), as on disk; a
// pattern whose extension has 3 characters or more keeps only names whose extension is as long.
// The pattern is cut at a NUL.
QStringList ListMatchingFiles(QString& pattern);
QString StripColonSuffix(const QString& text);
// Deletes path when it is a regular file; never a folder, and a symbolic link is not followed.
bool DeleteRegularFile(const QString& path);
