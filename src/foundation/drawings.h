#pragma once
// The program's own pictures, drawn in code: the splash logos, the effect-preview stills, the
// arrows, marks, toolbar pictures and the guillotine animation. frmLogo and frmArtwork hold them.
#include <QImage>
#include <QString>

namespace Drawings {

constexpr int kLogoWidth = 190, kLogoHeight = 270;
constexpr int kStillWidth = 146, kStillHeight = 104;

// Logo picture 0 to 4 of the splash; 4 is the finished logo.
QImage logo(int index);

// The sample picture the effect stills show (a day landscape) and the picture it replaces
// (the same landscape at night).
QImage samplePicture();
QImage previousPicture();

// Still `index` of the effect-preview array `arrayName` (imghscroll, oScrollleft, ...);
// a null image for an unknown name or index.
QImage effectStill(const QString& arrayName, int index);
// How many stills the array has; 0 for an unknown name.
int effectStillCount(const QString& arrayName);

// Arrows of the frame navigation, 16 x 16: left or right, released or pressed.
QImage arrow(bool right, bool pressed);
QImage tick();        // 12 x 13
QImage cross();       // 11 x 13
QImage properties();  // decoration of the Properties tab and the tutorial prompt
QImage colourChoice();
QImage browse();      // the small folder picture of the browse images
QImage programIcon();
QImage tutorialIcon();

// Toolbar pictures by command: "Preview", "New", "Open", "Save", "Add", "Edit", "Output",
// "Upload", "Check-It", "Quit", "Help".
QImage toolbar(const QString& command);

// The guillotine: its beaker amid splashes (120 x 80) and its six animation pictures.
QImage trashBack();
QImage trash(int index);

} // namespace Drawings
