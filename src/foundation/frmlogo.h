#pragma once
// frmLogo: the never-shown holder of the splash's five logo pictures, 190 x 270 each.
#include <QList>
#include <QPixmap>

class frmLogo {
public:
    static constexpr int kLogoCount = 5;

    // Made the first time the splash asks for a picture; lives until the program ends.
    static frmLogo& instance();

    // Logo picture 0 to 4; a null pixmap for any other index.
    QPixmap imgLogo(int index) const;

private:
    frmLogo();
    QList<QPixmap> m_logos;
};
