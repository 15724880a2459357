#pragma once
// Picture files: what a file's header tells without decoding the picture, and the imaging set-up.
// GIF, JPEG, PNG, BMP, TIFF and the other formats Qt knows are read through QImageReader; PCX, WMF
// and whatever Qt cannot read go through GraphicsMagick. The format is found from the file's
// content. The size is that of the picture turned the way up its file says (the EXIF orientation of
// a JPEG or a PNG); a GIF is as large as its logical screen.
#include <QString>
#include <QtGlobal>

// Start GraphicsMagick once for the whole program; safe to call from any thread, any number of times.
void InitializeImaging();

// Pictures with more pixels than this (64 x 2^20, "64 million") are not decoded, whatever their depth.
inline constexpr qint64 MaxPicturePixels = qint64(64) * 1024 * 1024;

// The JPEG quality (1..100) that SaveFile uses for a quality factor (2 best .. 255 worst).
int JpegQualityForFactor(int factor);

// What the header of a picture file tells, read without decoding the picture.
struct PictureFileInfo {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;     // the stored depth: GIF colour-table depth, 24 colour JPEG, 8 grey JPEG
    qint64 sizeBytes = 0;
};
// False (and every value 0) when the file is missing, empty or not a picture; why (when given) then
// holds what the user is told: the system's reason when the file could not be opened or read.
bool ReadPictureFileInfo(const QString& path, PictureFileInfo* info, QString* why = nullptr);

