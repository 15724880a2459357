#pragma once
// frmArtwork: the store of the program's pictures. It is never shown; other windows copy the
// pictures they need from it by name. Names and array lengths:
//
//   effect-preview stills, 146 x 104 each          arrows, 16 x 16
//     imghscroll       0..10                        imgleftup, imgleftdown    back arrow released / pressed
//     oScrollleft      0..5                         imgRightUp, imgRightDown  forward arrow released / pressed
//     imgOscrollRight  0..5                       marks of the start-position grid
//     imgVScroll       0..7                         imgTick (12 x 13), imgCross (11 x 13)
//     imgOScrollUp     0..3                       imgProperties (96 x 96), imgColor (32 x 32)
//     imgOScrollDown   0..3                       imgBrowse (18 x 16): the small folder of the browse images
//     imgappear        0..1                       icoProgram, icoTutorial (32 x 32): window icons
//     imgrotate        0..4                       toolbar pictures, 32 x 32, by the button's name:
//     imgGrow          0..4                         quatool 0..8 (no picture at 6), cmdImport,
//     imgShrink        0..4                         cmdUpload, cmdCheckIt
//     imgRevealLeft/Right/Up/Down   0..4          guillotine: imgTrashBack (120 x 80), imgTrash 0..5
//     imgWipeLeft/Right/Up/Down     0..4
//
// A single picture is element 0 of its name. The store's pictures never change; the one surface
// that users draw on is picTool.
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

class frmArtwork {
public:
    // Made on first use; lives until the program ends.
    static frmArtwork& instance();

    // Element `index` of the named picture array (0 for a single picture). A null pixmap for a
    // name the store does not hold or an index outside the array. Copies of one element share
    // its cacheKey(), so a user may tell the pictures apart by identity.
    QPixmap picture(const QString& name, int index = 0) const;
    // Number of elements of the named array; 0 for an unknown name.
    int count(const QString& name) const;
    QStringList names() const;

    // picTool: a scratch picture box sized to its picture. setPicToolPicture() puts a copy of a
    // picture into it; picToolDrawRectangle() draws an unfilled dash-dot-dot rectangle from its
    // corner (0, 0) to its width and height in the mask-not-pen mode (the colour beneath AND the
    // inverse of the pen colour). picToolPicture() gives the copy as it was put in,
    // picToolImage() the copy with the drawing.
    void setPicToolPicture(const QPixmap& picture);
    void picToolDrawRectangle(const QColor& colour = Qt::black);
    QPixmap picToolPicture() const { return m_picToolPicture; }
    QPixmap picToolImage() const { return m_picToolImage; }

private:
    frmArtwork();
    QHash<QString, QList<QPixmap>> m_pictures;
    QPixmap m_picToolPicture;
    QPixmap m_picToolImage;
};
