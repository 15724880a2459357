#pragma once
// The file manager's three lists: the drives (mounted volumes), the folders (the shown folder's
// ancestors and sub-folders) and the files of a folder that match a pattern.
#include <QComboBox>
#include <QListWidget>
#include <QPoint>
#include <QStringList>

struct FileListDrag;

// Mounted volumes; a volume is named by its mount point.
class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);

    // The mount point shown.
    QString drive() const;
    // Shows the volume that holds path (the nearest existing folder above it). Raises driveChanged
    // when the shown volume changes. False when no mounted volume holds it.
    bool setDrive(const QString& path);
    // The same without raising driveChanged.
    bool setDriveQuietly(const QString& path);
    // Reads the mounted volumes again, keeping the shown one when it is still mounted.
    void refresh();
    // The mount point of the volume that holds path; empty when none.
    static QString driveOf(const QString& path);

signals:
    void driveChanged();

protected:
    // The list is read again each time it opens: volumes come and go.
    void showPopup() override;

private:
    int indexOfDrive(const QString& root) const;
    bool m_quiet = false;
};

// A folder with its ancestors above it and its sub-folders below it. Activating an entry
// (double-click or Enter) moves to that folder.
class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);

    QString path() const { return m_path; }
    // Moves to folder (relative to the shown folder when not absolute). False, and nothing
    // changes, when it is not a folder that can be read. Raises pathChanged when the folder changes.
    bool setPath(const QString& folder);

signals:
    void pathChanged(const QString& path);

private:
    void fill();
    QString m_path;
};

// The files of a folder that match a pattern, in any letter case. Several rows can be selected
// (Shift and Ctrl). Moving the mouse with a button held down drags the selected files.
class FileList : public QListWidget {
    Q_OBJECT
public:
    explicit FileList(QWidget* parent = nullptr);

    QString path() const { return m_path; }
    void setPath(const QString& folder);
    QString pattern() const { return m_pattern; }
    // One or more name patterns separated by ";"; "*.*" and an empty pattern stand for every file.
    void setPattern(const QString& pattern);
    // Reads the folder again.
    void refresh();

    // The name of the current row; empty when there is none.
    QString currentFileName() const;
    // The names of the selected rows, first to last.
    QStringList selectedFileNames() const;
    // What a drag of the list carries.
    FileListDrag dragContent() const;

signals:
    // A row was clicked, or the current row moved with the keyboard.
    void fileClicked();
    // The Delete key, with or without Shift, Ctrl or Alt.
    void deletePressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    QString m_path;
    QString m_pattern = QStringLiteral("*");
    QPoint m_pressPos;
    bool m_pressed = false;
};
