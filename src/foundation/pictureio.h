#pragma once
// What the picture-file readers, the decoding, the GIF writer and the imaging view share inside
// src/foundation; nothing outside it includes this.
#include "picturefiles.h"

#include <QFile>
#include <QImage>
#include <QImageIOHandler>
#include <QIODevice>
#include <QRect>
#include <QSizeF>
#include <string>

namespace Magick {
class Image;
}

namespace pictureio {

// Files larger than this are read from the disk as they are decoded rather than taken into memory
// first; the formats GraphicsMagick reads (which need the whole file) are not read beyond it.
constexpr qint64 MaxPictureFileBytes = qint64(512) * 1024 * 1024;

// Puts plain libtiff message handlers back before a read through Qt (picturefiles.cpp).
void restoreTiffHandlers();

// ---- Header readers (picturefiles.cpp)

bool isGif(const QByteArray& head);
bool isJpeg(const QByteArray& head);
bool isBmp(const QByteArray& head);
// Walks a GIF up to its first picture: its depth, with wholeFirstImage that its data is complete,
// its place on the logical screen.
bool walkGif(QIODevice& d, int* bitsPerPixel, bool wholeFirstImage, QRect* place = nullptr);
// An uncompressed BMP is complete when its pixel rows fit in the file.
bool bmpComplete(const QByteArray& data, qint64 fileSize);
// The GraphicsMagick coder for a picture Qt cannot read; empty when none.
std::string magickCoder(const QByteArray& head, const QString& path);
bool magickRead(Magick::Image& image, const QByteArray& data, const std::string& coder, bool ping);
// True when the orientation turns the picture a quarter; the picture turned the way up it says.
bool turnsQuarter(QImageIOHandler::Transformations orientation);
QImage oriented(QImage picture, QImageIOHandler::Transformations orientation);

// What a header read tells beyond the file values: how the picture is turned, and how it will be
// decoded (for the memory its decode takes).
struct HeaderDetail {
    QImageIOHandler::Transformations orientation = QImageIOHandler::TransformationNone;
    bool qtReads = false;                          // Qt's readers decode it
    QImage::Format decodedFormat = QImage::Format_Invalid;
    bool scalesWhileReading = false;               // its reader decodes straight at a smaller size
    bool deepPng = false;                          // a PNG of 16 bits a channel (readDeepPngScaled)
    bool interlaced = false;                       // a PNG whose rows come in passes
};

// Reads the header of an open picture file; the size is that of the picture turned the way up its
// file says.
bool readHeader(QIODevice& d, const QString& path, PictureFileInfo* info, HeaderDetail* detail = nullptr);

// ---- Opening a picture file, and what the user is told when it cannot be read (picturefiles.cpp)

bool openPictureFile(const QString& path, QFile& file, QString* why);
void setWhy(QString* why, const QString& text);
QString tooLargeText(const QString& path, const PictureFileInfo& header);
QString readFailure(const QString& path, const QFile& file);

// ---- Decoding (picturedecode.cpp)

// Reads and decodes a picture file; with a valid fitTo, decodes it no larger than fitted there.
// On failure `why` holds what the user is told.
bool decodePicture(const QString& path, QSizeF fitTo, QImage* out, PictureFileInfo* info, QString* why = nullptr);
// decodePicture; a large picture asked for on the window's thread is decoded on a worker thread
// while the window thread goes on painting.
bool decodeKeepingWindowPainting(const QString& path, QSizeF fitTo, QImage* out, PictureFileInfo* info, QString* why);
// The size a picture is decoded at for fitTo: the fitted size when smaller than the picture.
QSize decodeTarget(QSize full, QSizeF fitTo);

} // namespace pictureio
