#pragma once
// A JPEG whose EXIF orientation (6) says that the stored picture is to be turned a quarter
// clockwise to be seen the right way up, as phones write their photos.
#include <QBuffer>
#include <QByteArray>
#include <QImage>

inline QByteArray turnedJpeg(const QImage& stored)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    stored.save(&buffer, "JPEG", 95);
    // APP1 right after the start of image: "Exif", two zeros, then a big-endian TIFF header and a
    // directory of one entry, Orientation (0x0112), one SHORT of value 6.
    const QByteArray tiff("MM\x00\x2A\x00\x00\x00\x08"
                          "\x00\x01"
                          "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00"
                          "\x00\x00\x00\x00",
                          26);
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xFF\xE1", 2);
    app1.append(char((body.size() + 2) >> 8)).append(char((body.size() + 2) & 0xFF));
    return jpeg.left(2) + app1 + body + jpeg.mid(2);
}
