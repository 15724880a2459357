#pragma once
// What the program's own drags carry: the file manager's file list dragged onto the thumbnail
// strip, and a thumbnail dragged along the strip or onto the guillotine. The drop side accepts only
// these types, and only from this process; anything else is ignored.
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
// Reads the data back. False when the type is missing, its content is not ours, or it comes from
// another run of the program.
bool readFileListMimeData(const QMimeData* data, FileListDrag& drag);

inline constexpr char kThumbnailMimeType[] = "application/x-kinetra-thumbnail";

// A thumbnail of the strip: its control index in the main window's ledframe.
QMimeData* thumbnailMimeData(int index);
// The control index carried; false when the type is missing, the content is not ours, or it comes
// from another run of the program.
bool readThumbnailMimeData(const QMimeData* data, int& index);
