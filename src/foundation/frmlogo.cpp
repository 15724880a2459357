/*
 * Converts the splash logos from Drawings to pixmaps once, on first use, and hands them out by
 * index; a post routine deletes the holder at application exit.
 */
#include "frmlogo.h"
#include "drawings.h"

#include <QCoreApplication>

namespace {
frmLogo* g_logo = nullptr;
void releaseLogo()
{
    delete g_logo;
    g_logo = nullptr;
}
} // namespace

frmLogo& frmLogo::instance()
{
    if (!g_logo) {
        g_logo = new frmLogo;
        qAddPostRoutine(releaseLogo);
    }
    return *g_logo;
}

frmLogo::frmLogo()
{
    for (int i = 0; i < kLogoCount; ++i)
        m_logos.append(QPixmap::fromImage(Drawings::logo(i)));
}

QPixmap frmLogo::imgLogo(int index) const
{
    return index >= 0 && index < m_logos.size() ? m_logos.at(index) : QPixmap();
}
