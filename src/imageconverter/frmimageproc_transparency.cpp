#include "frmimageproc.h"
#include "frmimageproc_p.h"
#include "imageconverter/gifblocks.h"

#include <QCheckBox>
#include <QPainter>
#include <QPainterPath>

#include <cstring>

// The "Transparent GIF" frame: the swatch, the eye-dropper and "Make Transparent", and the GIF
// view showing what Save &Gif writes with them.

// The eye-dropper: a glass pipette with a rubber bulb, drawn diagonally, its tip at the bottom
// left (the pointer's hot spot).
QPixmap eyeDropperPicture(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size / 32.0;
    p.scale(s, s);
    p.translate(16, 16);
    p.rotate(45);
    // Bulb.
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(QColor(170, 30, 30));
    p.drawRoundedRect(QRectF(-3.5, -17, 7, 9), 3, 3);
    // Collar.
    p.setBrush(QColor(60, 60, 60));
    p.drawRect(QRectF(-4.5, -8.5, 9, 3));
    // Glass tube.
    p.setBrush(QColor(225, 240, 250));
    QPainterPath tube;
    tube.moveTo(-2.5, -5.5);
    tube.lineTo(2.5, -5.5);
    tube.lineTo(2.5, 9);
    tube.lineTo(0.6, 15.5);
    tube.lineTo(-0.6, 15.5);
    tube.lineTo(-2.5, 9);
    tube.closeSubpath();
    p.drawPath(tube);
    // A drop of colour in the tube.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 90, 200));
    p.drawRect(QRectF(-1.6, 4, 3.2, 5));
    return pixmap;
}

ColourSwatch::ColourSwatch(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}

void ColourSwatch::setFillColor(int colour)
{
    m_colour = colour & 0xFFFFFF;
    update();
}

void ColourSwatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(m_colour & 0xFF, (m_colour >> 8) & 0xFF, (m_colour >> 16) & 0xFF));
}

// ---- Transparent colour -----------------------------------------------------------------------

void frmImageProc::imgEyeDropper_Click()
{
    if (cmdlgPic.FileName.isEmpty())
        return;
    gEyeDropperArmed = true;
    setCursor(QCursor(eyeDropperPicture(32), 3, 28));
}

void frmImageProc::ldGif_MouseUp(int, int, int x, int y)
{
    if (!gEyeDropperArmed)
        return;
    // The colour under the pointer; where the view shows no picture, its background. Outside the
    // view there is none, and picking stays armed.
    int colour = ldGif->GetPixel(x, y);
    if (colour < 0)
        return;
    // On the picture, the colour is the pixel the GIF view holds there: the GIF working file's
    // picture as written, so a see-through pixel gives its own table entry's colour.
    QPoint at;
    if (ldGif->PicturePosition(x, y, &at)) {
        const QRgb pixel = ldGif->picture().pixel(at);
        colour = qRed(pixel) | (qGreen(pixel) << 8) | (qBlue(pixel) << 16);
    }
    shpTransColour->setFillColor(colour);
    m_swatchFromPicture = false;
    unsetCursor();
    chkTransparent->setChecked(true);
    gEyeDropperArmed = false;
    showGifAsSaved();
}

void frmImageProc::chkTransparent_Click()
{
    if (cmdlgPic.FileName.isEmpty()) {
        chkTransparent->setChecked(false);
        return;
    }
    shpTransColour->setVisible(chkTransparent->isChecked());
    showGifAsSaved();
}

int frmImageProc::swatchEntry() const
{
    if (m_gifWritten.format() != QImage::Format_Indexed8)
        return -1;
    const int colour = shpTransColour->FillColor();
    const QRgb wanted = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    const QList<QRgb> table = m_gifWritten.colorTable();
    for (int i = 0; i < table.size(); ++i)
        if ((table[i] | 0xFF000000u) == wanted)
            return i;
    return -1;
}

bool frmImageProc::swatchJoinsSeeThrough() const
{
    const int entry = swatchEntry();
    if (entry < 0)
        return false;
    const QList<QRgb> table = m_gifWritten.colorTable();
    bool seeThrough = false;
    for (int i = 0; i < table.size(); ++i)
        seeThrough = seeThrough || (i != entry && qAlpha(table[i]) == 0);
    if (!seeThrough || qAlpha(table[entry]) == 0)
        return false;
    for (int y = 0; y < m_gifWritten.height(); ++y) {
        const uchar* line = m_gifWritten.constScanLine(y);
        if (std::memchr(line, entry, size_t(m_gifWritten.width())))
            return true;
    }
    return false;
}

void frmImageProc::showGifAsSaved()
{
    if (m_gifWritten.format() != QImage::Format_Indexed8 || ldGif->picture().size() != m_gifWritten.size())
        return;
    QImage saved = m_gifWritten;
    const int entry = chkTransparent->isChecked() ? swatchEntry() : -1;
    if (entry >= 0) {
        // Save &Gif makes that entry the transparent one, or gives its pixels the picture's own
        // transparent entry: either way they are see-through.
        QList<QRgb> table = saved.colorTable();
        table[entry] &= 0x00FFFFFFu;
        saved.setColorTable(table);
    }
    ldGif->ReplacePicture(saved);
}
