#pragma once
// What the parts of the image converter window share.
#include <QPixmap>
#include <QString>

inline const QString kProduct = QStringLiteral("Kinetra");

// The eye-dropper: the window's icon, the picture of the colour picker and its pointer.
QPixmap eyeDropperPicture(int size);
