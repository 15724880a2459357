#pragma once
// The references that the applet element writes for files on the user's disk: relative to the
// project file's folder, or absolute "file://" addresses. The upload window derives its remote
// folders from the same references.
#include <QString>

// The target as seen from the folder of base (the project file): "../" once per folder to climb,
// then the target's own parts. Empty when the two paths do not differ. Path parts are compared
// exactly; "/" is the only separator.
QString MakeRelativePath(const QString& target, const QString& base);

// The reference of path for a project saved at projectPath (empty: untitled, which gives empty
// text). Relative to the project's folder unless alwaysAbsolute is set; an absolute result is
// "file://" followed by the path. Blanks at both ends are trimmed; letter case is kept.
QString MakeHtmlReference(const QString& path, const QString& projectPath, bool alwaysAbsolute);

// The same for the current project (hooks().projectPath) and the setting
// [General] "Always Use Absolute References" of kinetra.ini.
QString MakeHtmlReference(const QString& path);
bool AlwaysUseAbsoluteReferences();

// The address the applet element writes for path: MakeHtmlReference's choice of a relative or an
// absolute reference, written as an address (EncodeAddressPath, FileAddress), so that a browser
// finds that very file whatever encoding it reads the page in. Blanks at either end are kept when
// the path, so written, exists.
QString MakeHtmlAddress(const QString& path, const QString& projectPath, bool alwaysAbsolute);

// The absolute "file://" address the preview page uses (FileAddress), letter case as it is.
QString MakePreviewReference(const QString& path);
