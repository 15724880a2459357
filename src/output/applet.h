#pragma once
// The APPLET element that plays the animation with zel.class: built from the Properties and Options
// fields and the frame records, one CR LF-terminated line each.
#include "project/model.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

// A picture's width and height in pixels; 0x0 when the file cannot be read.
using PictureMeasure = std::function<QSize(const QString& path)>;

// Reads the size from the picture file's header (never decodes the picture); 0x0 when unreadable.
QSize MeasurePictureSize(const QString& path);

// True only while the preview builds its page: every reference is then an absolute file:// address.
extern bool gPreviewMode;

// The fields of the Properties and Options tabs that the element reads, as the window holds them.
struct AppletFields {
    QString classFolder;    // txtOptions_2; no code base when empty
    QString width;          // txtWidth, as typed
    QString height;         // txtHeight, as typed
    int centerIndex = 0;    // cmbCenter's selected index: 0 ("Yes") gives "true", any other "false"
    QString repeat;         // txtRepeat
    QString colour;         // txtColour
    QString backImage;      // txtBackImage
    int tiledIndex = 1;     // cmbTiled's selected index, like centerIndex
    QStringList targets{QStringLiteral("_Self"), QStringLiteral("_Blank"), QStringLiteral("_Top"),
                        QStringLiteral("_Parent")}; // cmbTarget's entries, indexed by FrameInfo::Target
};

// What else the build depends on.
struct AppletContext {
    int maxFrameWidth = 0;       // gMaxFrameWidth: the width of an empty width field
    int maxFrameHeight = 0;      // gMaxFrameHeight
    bool previewMode = false;    // gPreviewMode
    QString projectPath;         // the project file; empty while untitled
    bool alwaysAbsolute = false; // [General] "Always Use Absolute References"
    PictureMeasure measure;      // empty: MeasurePictureSize
};

struct AppletOutput {
    std::optional<QString> html;      // the element; nothing when the build failed
    std::optional<QString> newWidth;  // text for txtWidth when it was empty (also after a failure)
    std::optional<QString> newHeight; // text for txtHeight when it was empty
    QString refusal;                  // why there is no element, for the user; empty when built
};

// Builds the element over frames[1..frameCount] (element 0 is no frame) and sets StartX and StartY
// of each of them. Every number is written in plain digits: the width and height as the 16-bit
// pixel counts they convert to, the repeat, speed, delay and rotate values as the numbers they
// read as in the locale. The build fails (no html, a refusal for the user) when the width or
// height is not a number within 0..32767, with frames or without, when one of the other numbers
// reads as none, or when frameCount does not fit the frame list (no frame fits any list, the empty
// list of a reset included).
AppletOutput BuildAppletHtml(const AppletFields& fields, const AppletContext& context,
                             QVector<FrameInfo>& frames, int frameCount);

// Where a picture of width w and height h starts for start cell `cell` in an applet of the given
// width and height; nothing for a cell outside 0..20. Halves are rounded to the even neighbour.
std::optional<std::pair<qint64, qint64>> startOffsets(int cell, qint64 appletWidth, qint64 appletHeight,
                                                      qint64 w, qint64 h);

// Measures the frame's picture and sets its StartX and StartY from its StartPos. A cell outside
// 0..20 leaves both as they were, and so does an offset outside the 16-bit range for its coordinate.
void ComputeStartOffsets(FrameInfo& frame, qint16 appletWidth, qint16 appletHeight,
                         const PictureMeasure& measure = MeasurePictureSize);

// For the windows: the context of the running program (P()'s largest frame size, gPreviewMode,
// hooks().projectPath, the settings file), and the build over P()'s frames.
AppletContext currentAppletContext();
AppletOutput BuildAppletHtml(const AppletFields& fields);
// Frame n of P(); a frame number outside 1..gFrameCount does nothing.
void ComputeStartOffsets(int frame, qint16 appletWidth, qint16 appletHeight);
