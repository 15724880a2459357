#pragma once
// What the file manager's file list carries when its files are dragged onto the thumbnail strip.
// The drop side accepts only this type (and its own thumbnails); anything else is ignored.
#include <QString>
#include <QStringList>

class QMimeData;

inline constexpr char kFileListMimeType[] = "application/x-kinetra-files";

struct FileListDrag {
    QString folder;          // the folder the file list shows
    QStringList selected;    // names of the selected rows, first row to last
    QString current;         // name of the current row (the row with the focus); empty when none
};

// The drag's data: kFileListMimeType holding the fields above.
QMimeData* fileListMimeData(const FileListDrag& drag);
// Reads the data back. False when the type is missing or its content is not ours.
bool readFileListMimeData(const QMimeData* data, FileListDrag& drag);
