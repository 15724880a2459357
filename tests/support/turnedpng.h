#pragma once
// A PNG whose eXIf chunk gives an orientation (1 to 8, as in a JPEG's EXIF): Qt writes the picture,
// the chunk goes in after the header chunk.
#include <QBuffer>
#include <QImage>
#include <QtEndian>

// The CRC-32 that closes a PNG chunk.
inline quint32 pngCrc(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    chunk += type + data;
    const QByteArray crcOver = type + data;
    const quint32 crc = pngCrc(crcOver);
    QByteArray tail(4, '\0');
    qToBigEndian(crc, tail.data());
    return chunk + tail;
}

// bigEndian chooses the EXIF byte order ("MM" or "II").
inline QByteArray turnedPng(const QImage& stored, int orientation, bool bigEndian = true)
{
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        stored.save(&buffer, "PNG");
    }
    const auto u16 = [bigEndian](quint16 v) {
        QByteArray b(2, '\0');
        bigEndian ? qToBigEndian(v, b.data()) : qToLittleEndian(v, b.data());
        return b;
    };
    const auto u32 = [bigEndian](quint32 v) {
        QByteArray b(4, '\0');
        bigEndian ? qToBigEndian(v, b.data()) : qToLittleEndian(v, b.data());
        return b;
    };
    // One directory of two entries: a resolution unit first, then the orientation.
    QByteArray exif = QByteArray(bigEndian ? "MM" : "II") + u16(42) + u32(8) + u16(2);
    exif += u16(0x0128) + u16(3) + u32(1) + u16(2) + u16(0);
    exif += u16(0x0112) + u16(3) + u32(1) + u16(quint16(orientation)) + u16(0);
    exif += u32(0);
    const qsizetype afterHeader = 8 + 4 + 4 + 13 + 4;
    return png.left(afterHeader) + pngChunk("eXIf", exif) + png.mid(afterHeader);
}
