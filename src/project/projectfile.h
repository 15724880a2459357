#pragma once
// The project file (".zel"): what it stores, its writer and its reader. Pure: no windows here.
// The window side fills a ProjectDocument from the Properties and Options controls and the frame
// records before a save, and puts a read document back into them after an open.
//
// The file: UTF-8 text, every line ended by CR LF, each line a fixed label followed at once by
// its value. Lines 1 to 9 always; the frame-count line and eight lines per frame only when there
// are frames.
#include "project/model.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QVector>
#include <optional>

struct ProjectDocument {
    // Applet-wide properties, in the file's order. The texts are the controls' texts as typed.
    // A property the file did not give (it ended before that line) is left empty (nullopt): the
    // control keeps what it holds. For a save, an empty optional is written as an empty text
    // (lists: -1, no selection).
    std::optional<QString> CodeBase;  // line 2 "Code Base :   "  txtOptions element 2 (class-files folder)
    std::optional<QString> Width;     // line 3 "Width :       "  txtWidth
    std::optional<QString> Height;    // line 4 "Height :      "  txtHeight
    std::optional<qint16> Center;     // line 5 "Center :      "  cmbCenter selection index (-1 none)
    std::optional<QString> Repeat;    // line 6 "Repeat :      "  txtRepeat
    std::optional<QString> BgColour;  // line 7 "BG Color :    "  txtColour ("r,g,b"); read empty -> "255,255,255"
    std::optional<QString> BgImage;   // line 8 "BG Image :    "  txtBackImage
    std::optional<qint16> Tiled;      // line 9 "Tiled  :      "  cmbTiled selection index (-1 none)

    // The frames, a plain list: Frames[0] is frame 1, Frames.size() is the frame count.
    // The model's AnimationInfo::Frames has an unused element 0 in front: its frames 1..gFrameCount
    // are Frames.mid(1, gFrameCount) here. Stored per frame: ImageFile, StartPos, Url, Target,
    // Effect, Speed, RotateCount, Delay (StartX and StartY are not stored; read frames have them 0).
    // StartPos, Target and Effect are kept as the file gives them, in range or not: users check.
    QVector<FrameInfo> Frames;
};

// Entries of the lists cmbCenter and cmbTiled ("Yes", "No"). A read index outside -1..1 is
// treated like a text that is not a number: the property stays unset.
inline constexpr int kProjectListEntries = 2;

// The text of the file for the document, lines ended by CR LF. Refuses (nullopt, and the reason in
// *error) when a value holds a CR or LF, which would shift every following line of the file, or a
// path (class-files folder, background image, a frame's picture) holds a control character.
std::optional<QString> ProjectFileText(const ProjectDocument& doc, QString* error = nullptr);

// Writes the document to path through a temporary file that replaces the old one only once it is
// complete. On failure (a value with a line break, a folder that cannot be written, a full disk)
// the old file is left as it was, and the reason goes into *error.
bool SaveProjectFile(const QString& path, const ProjectDocument& doc, QString* error = nullptr);

// Reads a project file. False (and the reason in *error) when the file is not a regular file, cannot
// be read, its first line is not a project title or a line is far longer than any the program
// writes; then doc is left untouched. Line ends CR LF, LF and CR are accepted. The title is checked
// before anything else is read, and only the lines the count asks for are read. Reading stops at
// the end of the file: a file that ends early gives the properties it has and only the frames it
// holds whole, whatever count it announces. A file that is not valid UTF-8 is read as Windows-1252.
bool ReadProjectFile(const QString& path, ProjectDocument& doc, QString* error = nullptr);
// The same on the file's bytes.
bool ParseProjectFile(const QByteArray& bytes, ProjectDocument& doc, QString* error = nullptr);

// The swatch colour of a colour text: three numbers separated by commas, each made of the digits
// of its piece (other characters passed over), missing 0, above 255 taken as 255.
QColor ColourFromText(const QString& text);
