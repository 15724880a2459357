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

// The absolute "file://" address the preview page uses, letter case and blanks as they are. A path
// that holds a character beyond plain ASCII is written as file addresses are: its bytes in UTF-8,
// each one beyond ASCII, each blank or control character and each "%", "#" and "?" as a %XX
// escape, so that a browser finds the file whatever encoding it reads the page in.
QString MakePreviewReference(const QString& path);
