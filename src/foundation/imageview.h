#pragma once
// The imaging view: shows, measures and saves pictures. Every picture view of the program is one of
// these (the frame view, the thumbnails, the measuring view, the file manager's preview and the three
// views of the image converter).
//
// Reading: GIF, JPEG, PNG, BMP, TIFF and the other formats Qt knows are read through QImageReader;
// PCX, WMF and whatever Qt cannot read go through GraphicsMagick. The format is found from the file's
// content. A file that is missing, empty, truncated or not a picture makes the call return false,
// leaves the view empty and the file values at 0. A picture is shown the way up its file says (the
// EXIF orientation of a photo, a JPEG's or a PNG's), and its width and height are those of the picture so turned. A GIF
// is as large as its logical screen, its first image placed on it where the file says and the rest
// of the screen see-through.
//
// Writing: SaveFile(path, 2, 8, ...) writes an 8-bit GIF (at most 256 colours, full 256-entry colour
// table); SaveFile(path, 10, 24, factor, ...) writes a 24-bit JPEG. The factor runs from 2 (best) to
// 255 (worst) and maps to the JPEG quality q = round((257 - factor) / 2.55), kept within 1..100:
// factor 2 -> 100, 15 -> 95, 53 -> 80, 78 -> 70, 104 -> 60, 129 -> 50, 255 -> 1.
//
// Sharing: ShownBitmap() is a handle of the picture the view shows (0 for none). Setting another
// view's handle shows the same picture without copying its pixels; setting 0 empties the view.
//
// Display rectangle: the picture is drawn at (DisplayLeft, DisplayTop) in an area of DisplayWidth x
// DisplayHeight view pixels. LoadFile shows the picture at its own size at the top left (a view that
// decodes at view size shows it fitted at once); FitToView fits it to an area keeping its proportions;
// SetDisplayRect places it anywhere. When the picture is larger than the view, scroll bars appear and
// moving them (or the wheel) emits Scroll().
#include "picturedecode.h"
#include "picturefiles.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>

class QScrollBar;

class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);
    ~ImageView() override;

    // Loads the file's picture and shows it; false on failure (the view is then empty).
    bool LoadFile(const QString& path, int = 0, int = 0);
    // Why the last LoadFile, LoadDecoded or ReadFileInfo failed, as the user is told (the system's
    // reason when the file could not be opened or read); empty after a success.
    QString LoadError() const { return m_loadError; }
    // LoadFile with a picture decoded ahead (DecodePictureFiles): shows it, or empties the view
    // when it was not decoded, and takes the file values of its header.
    bool LoadDecoded(const DecodedPicture& decoded);
    // Size of the display area in pixels.
    int ViewWidth() const;
    int ViewHeight() const;
    // Scales the shown picture into the area (0, 0, width, height), keeping its proportions, centred.
    void FitToView(double width, double height, int = 0);
    // Reads size, depth and file size of the file into the four file values; false on failure
    // (the values are then 0; the shown picture stays).
    bool ReadFileInfo(const QString& path, int = 0);
    int FileWidth() const { return m_info.width; }
    int FileHeight() const { return m_info.height; }
    int FileBitsPerPixel() const { return m_info.bitsPerPixel; }
    qint64 FileSizeBytes() const { return m_info.sizeBytes; }
    // Handle of the shown picture, 0 when the view is empty.
    int ShownBitmap() const;
    // 0 empties the view; another view's handle shows its picture. False for a handle no view holds
    // (the view is then left as it was).
    bool setShownBitmap(int handle);
    // format 2 with 8 bits: 8-bit GIF; format 10 with 24 bits: 24-bit JPEG at the quality factor.
    // False when the view is empty, the format is another, or the file cannot be written.
    bool SaveFile(const QString& path, int format, int bits, int quality, bool multiPage = false);
    // SaveFile of a given picture; safe on any thread (the caller's copy keeps the pixels alive).
    // A GIF's picture as written (its colour table and indexes) is also given in written.
    // In a GIF, the picture's see-through pixels (alpha below half) get a table entry of their own,
    // which no opaque pixel uses, and the file marks it transparent; its colour is keyColour
    // (red in the lowest byte) when no opaque pixel has that colour, else one no opaque pixel has.
    // In written that entry has alpha 0.
    // The picture is let go as soon as the encoder has its own copy of the pixels.
    // On failure, error (when given) holds the reason.
    static bool SavePicture(QImage picture, const QString& path, int format, int bits, int quality,
                            QImage* written = nullptr, int keyColour = -1, QString* error = nullptr);
    // LoadFile of a file just written from picture (SavePicture's written): shows that picture
    // without decoding the file again; the file values come from its header.
    bool LoadWritten(const QImage& picture, const QString& path);
    // Shows another picture of the same size in place of the shown one (the same file's picture
    // drawn differently): the display rectangle and the file values stay. False when the view is
    // empty or the size differs.
    bool ReplacePicture(const QImage& picture);
    void Repaint();

    // Where the picture is drawn, in view pixels. The "2" readings are the same position.
    double DisplayLeft() const { return m_display.left(); }
    double DisplayTop() const { return m_display.top(); }
    double DisplayLeft2() const { return m_display.left(); }
    double DisplayTop2() const { return m_display.top(); }
    double DisplayWidth() const { return m_display.width(); }
    double DisplayHeight() const { return m_display.height(); }
    void SetDisplayRect(double left, double top, double width, double height);
    void SetDisplayRect2(double left, double top, double width, double height);
    // Kept for the image converter, which sets it around a load; it changes nothing in the view.
    void setLoadingSwitch(bool on) { m_loadingSwitch = on; }
    bool LoadingSwitch() const { return m_loadingSwitch; }

    // The colour shown at a position of the view (red in the lowest byte, then green, then blue):
    // the picture's pixel under it, mapped back through the display rectangle, or the background
    // where no picture is; -1 outside the view.
    int GetPixel(int x, int y) const;
    // The picture's pixel shown at a position of the view; false where the view shows no picture.
    bool PicturePosition(int x, int y, QPoint* at) const;

    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor& color);

    // A thumbnail view decodes pictures at the size they take when fitted to the view and keeps only
    // that; it shows them fitted at once. Off by default (the picture is kept at full size).
    void setDecodeAtViewSize(bool on) { m_decodeAtViewSize = on; }
    bool decodeAtViewSize() const { return m_decodeAtViewSize; }

    // The picture held (full size, or the thumbnail); null when the view is empty.
    QImage picture() const;

signals:
    // button: 1 left, 2 right, 4 middle; shift: 1 Shift, 2 Ctrl, 4 Alt; x, y in view pixels.
    void MouseDown(int button, int shift, int x, int y);
    void MouseUp(int button, int shift, int x, int y);
    // The user moved the picture inside the view.
    void Scroll();
    // The view shows another picture (or none).
    void Change();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

public:
    struct Picture;

private:
    void showPicture(std::shared_ptr<Picture> picture);
    bool showDecoded(QImage image, const PictureFileInfo& info);
    void updateScrollBars();
    void userScrolled();

    std::shared_ptr<Picture> m_picture;
    PictureFileInfo m_info;
    QString m_loadError;
    QRectF m_display;
    QColor m_backColor;
    bool m_loadingSwitch = false;
    bool m_decodeAtViewSize = false;
    bool m_settingBars = false;
    QScrollBar* m_hbar = nullptr;
    QScrollBar* m_vbar = nullptr;
    // The picture scaled to the display size, made once per size.
    QImage m_scaled;
    int m_scaledHandle = 0;
};
