#pragma once
// GIF transparency patch: makes one colour of a GIF file the transparent colour of its first image
// by inserting or rewriting that image's graphic control extension. Everything after the first
// image is copied unchanged, so the other frames of an animated GIF stay as they were.
#include "imageconverter/gifblocks.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// A colour value as the windows keep it: red in the lowest byte, then green, then blue.
struct ColourParts {
    int blue = 0;
    int green = 0;
    int red = 0;
};
ColourParts SplitColourValue(qint64 colour);

// Index of the first 3-byte entry of table equal to colour (red, green, blue), or -1.
int FindPaletteIndex(const QByteArray& colour, const QByteArray& table);

// Writes head followed by tail as the whole new content of the file at path, through a temporary
// file that replaces the old one only when everything was written. True on success; on failure the
// old file is left as it was.
bool WriteSingleGifFile(const QString& path, QByteArrayView head, QByteArrayView tail = {});

// Makes colour (red in the lowest byte, then green, then blue) the transparent colour of the first
// image of the GIF file at path, looking the colour up in the colour table that image uses. The
// control extensions that apply to the image get the transparency flag and the colour's index
// (one is inserted right before the image when none applies; one that is not laid out as the
// format has it is replaced by one that is); the file is rewritten with the signature "GIF89a".
// Returns true when the file was rewritten. False, leaving the file untouched: when the colour is
// not in that table, when no pixel of the image has the colour's index (nothing would become
// transparent), or when no image follows; after the message "An error has occured reading the
// file.", when the file is not a GIF, cannot be read or ends inside the first image; and when the
// writing failed.
bool MakeGifTransparent(qint64 colour, const QString& path);
