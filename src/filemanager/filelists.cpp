/*
 * Three file-manager widgets that feed one another: the volume shown by DriveList, the folder
 * shown by FolderList and the folder whose files FileList lists. DriveList rebuilds its items from
 * the mounted volumes, and its m_quiet flag keeps driveChanged from firing while it is rebuilt or
 * when the caller asks for quiet. FolderList lists the chain of ancestors down to its folder, then
 * that folder's sub-folders, and moves to any entry that is activated. FileList lists the files
 * that match its patterns and starts its own drag, carrying the folder, the selected names and the
 * current name as this program's drag data.
 */
#include "filelists.h"

#include "project/dragtypes.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStorageInfo>

#include <algorithm>

namespace {

// The folder itself when it exists, otherwise the nearest existing folder above it.
QString nearestExisting(const QString& path)
{
    QString p = QDir::cleanPath(path);
    // Climbs one level at a time; for "/a/b/c" where only "/a" exists, it tries "/a/b/c", then
    // "/a/b", and returns "/a".
    while (!p.isEmpty() && !QFileInfo(p).isDir()) {
        const QString up = QFileInfo(p).path();
        // path() gives back the same string only at the top, so nothing above exists and the loop
        // would never end.
        if (up == p)
            return QString();
        p = up;
    }
    return p;
}

// Absolute and without "." or "..", relative names taken from base; symbolic links are kept.
QString absoluteFolder(const QString& folder, const QString& base)
{
    if (QDir::isAbsolutePath(folder))
        return QDir::cleanPath(folder);
    // With no base, relative names are taken from the process's current directory.
    return QDir::cleanPath(QDir(base.isEmpty() ? QDir::currentPath() : base).absoluteFilePath(folder));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// DriveList

DriveList::DriveList(QWidget* parent)
    : QComboBox(parent)
{
    // Filled before the connection exists, so the first selection raises no signal.
    refresh();
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
        // A long mount point does not fit the box: the whole of it shows on hover.
        setToolTip(drive());
        if (!m_quiet)
            emit driveChanged();
    });
}

QString DriveList::drive() const
{
    // -1 after a refresh that no longer finds the shown volume, so this gives an empty string.
    return currentIndex() >= 0 ? currentData().toString() : QString();
}

int DriveList::indexOfDrive(const QString& root) const
{
    for (int i = 0; i < count(); ++i)
        if (itemData(i).toString() == root)
            return i;
    return -1;
}

void DriveList::refresh()
{
    // Remembered by mount point, not by row, because the rows are rebuilt and re-sorted.
    const QString shown = drive();
    QStringList roots;
    // One mount point can come from several volume entries; each root is added once.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()))
            roots << volume.rootPath();
    std::sort(roots.begin(), roots.end());
    // Saved and restored rather than cleared, so a refresh inside setDriveQuietly stays quiet;
    // clear() and setCurrentIndex would otherwise raise driveChanged.
    const bool wasQuiet = m_quiet;
    m_quiet = true;
    clear();
    for (const QString& root : roots) {
        addItem(root, root);
        setItemData(count() - 1, root, Qt::ToolTipRole);
    }
    // A volume that is gone gives -1, leaving nothing shown.
    setCurrentIndex(indexOfDrive(shown));
    m_quiet = wasQuiet;
}

void DriveList::showPopup()
{
    refresh();
    QComboBox::showPopup();
}

QString DriveList::driveOf(const QString& path)
{
    // A relative path is taken from the current directory, and a missing folder from its nearest
    // existing ancestor.
    const QString existing = nearestExisting(absoluteFolder(path, QString()));
    if (existing.isEmpty())
        return QString();
    const QStorageInfo volume(existing);
    return volume.isValid() ? volume.rootPath() : QString();
}

bool DriveList::setDrive(const QString& path)
{
    const QString root = driveOf(path);
    if (root.isEmpty())
        return false;
    int i = indexOfDrive(root);
    // A volume mounted since the last refresh is found only after the list is read again.
    if (i < 0) {
        refresh();
        i = indexOfDrive(root);
    }
    if (i < 0)
        return false;
    setCurrentIndex(i);   // raises driveChanged only when the volume changes
    return true;
}

bool DriveList::setDriveQuietly(const QString& path)
{
    const bool wasQuiet = m_quiet;
    m_quiet = true;
    const bool done = setDrive(path);
    m_quiet = wasQuiet;
    return done;
}

// ---------------------------------------------------------------------------------------------
// FolderList

FolderList::FolderList(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (item)
            setPath(item->data(Qt::UserRole).toString());
    });
    setPath(QDir::currentPath());
}

bool FolderList::setPath(const QString& folder)
{
    // A name holding a NUL character is refused before it reaches the file system.
    if (folder.isEmpty() || folder.contains(QChar(0)))
        return false;
    // A relative name is taken from the folder shown now, so "sub" or ".." steps from there.
    const QString target = absoluteFolder(folder, m_path);
    const QFileInfo info(target);
    // Execute permission is needed to enter the folder and list it.
    if (!info.isDir() || !info.isReadable() || !info.isExecutable())
        return false;
    // Moving to the folder already shown succeeds without refilling the list or raising
    // pathChanged.
    if (target == m_path)
        return true;
    m_path = target;
    fill();
    emit pathChanged(m_path);
    return true;
}

void FolderList::fill()
{
    clear();
    // The ancestors, from the root down to the folder itself, each indented one step further.
    QStringList chain;
    // For "/home/u" the chain becomes "/", "/home", "/home/u"; the root's parent is itself, which
    // ends the loop.
    for (QString p = m_path;;) {
        chain.prepend(p);
        const QString up = QFileInfo(p).path();
        if (up == p || p == QLatin1String("/"))
            break;
        p = up;
    }
    int depth = 0;
    QListWidgetItem* shown = nullptr;
    for (const QString& p : chain) {
        const QString name = p == QLatin1String("/") ? p : QFileInfo(p).fileName();
        // Two spaces per level: in that example the sub-folders come after three levels and get
        // six spaces.
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(Qt::UserRole, p);
        shown = item;
        ++depth;
    }
    QDir dir(m_path);
    const QStringList subs = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : subs) {
        // A link is listed here only when it leads to a folder; a link to a device or a pipe is
        // no folder.
        if (!QFileInfo(dir.absoluteFilePath(name)).isDir())
            continue;
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(Qt::UserRole, dir.absoluteFilePath(name));
    }
    // The current row is the last ancestor, the shown folder itself.
    setCurrentItem(shown);
}

// ---------------------------------------------------------------------------------------------
// FileList

FileList::FileList(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Pressing on one of several selected rows keeps the others selected, so that all of them
    // can be dragged; the drag itself is started here, not by the view.
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { emit fileClicked(); });
}

void FileList::setPath(const QString& folder)
{
    m_path = folder;
    refresh();
}

void FileList::setPattern(const QString& pattern)
{
    m_pattern = pattern;
    refresh();
}

void FileList::refresh()
{
    clear();
    if (m_path.isEmpty())
        return;
    QStringList filters;
    // "*.png; *.*" gives the filters "*.png" and "*".
    for (const QString& part : m_pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString p = part.trimmed();
        if (p == QLatin1String("*.*"))
            filters << QStringLiteral("*");
        else if (!p.isEmpty())
            filters << p;
    }
    if (filters.isEmpty())
        filters << QStringLiteral("*");
    // No QDir::CaseSensitive: the patterns match names in any letter case.
    const QDir dir(m_path);
    addItems(dir.entryList(filters, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

QString FileList::currentFileName() const
{
    const QListWidgetItem* item = currentItem();
    return item ? item->text() : QString();
}

QStringList FileList::selectedFileNames() const
{
    QStringList names;
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            names << item(i)->text();
    return names;
}

FileListDrag FileList::dragContent() const
{
    return FileListDrag{m_path, selectedFileNames(), currentFileName()};
}

void FileList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        event->accept();
        emit deletePressed();
        return;
    }
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    // Only a key that moved the current row counts as a click; a key press that moves nothing
    // raises no signal.
    if (currentRow() != before && currentRow() >= 0)
        emit fileClicked();
}

void FileList::mousePressEvent(QMouseEvent* event)
{
    m_pressPos = event->position().toPoint();
    m_pressed = true;
    QListWidget::mousePressEvent(event);
}

void FileList::mouseMoveEvent(QMouseEvent* event)
{
    // With no button held, any earlier press is over and the view handles the move as usual.
    if (event->buttons() == Qt::NoButton) {
        m_pressed = false;
        QListWidget::mouseMoveEvent(event);
        return;
    }
    // Small moves after a press are swallowed, so a click with a slight slip stays a click.
    if (m_pressed && (event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    m_pressed = false;
    // The base class never sees a move with a button held, so dragging does not extend the
    // selection; it drags the rows already selected.
    startDrag(Qt::CopyAction);
}

void FileList::startDrag(Qt::DropActions)
{
    auto* drag = new QDrag(this);
    // The list's own data replaces the view's item data, whatever actions were asked for; exec
    // runs until the drop has ended.
    drag->setMimeData(fileListMimeData(dragContent()));
    drag->exec(Qt::CopyAction);
}
