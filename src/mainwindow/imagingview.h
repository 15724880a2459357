#pragma once
// The imaging control of the main window (the frame picture, the thumbnails and the measuring
// control). Until the imaging view of the foundation is in place, a label stands in for it.
#include <QLabel>

using ImagingView = QLabel;

// Empties the picture shown by an imaging control.
inline void clearImagingView(ImagingView* view)
{
    if (view)
        view->clear();
}
