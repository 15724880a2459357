#pragma once
// The imaging control of the main window: the frame picture, the thumbnails and the measuring
// control are all views of the foundation's imaging view.
#include "foundation/imageview.h"

using ImagingView = ImageView;

// Empties the picture shown by an imaging control.
inline void clearImagingView(ImagingView* view)
{
    if (view)
        view->setShownBitmap(0);
}
