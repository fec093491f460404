// The 3D view's state that the world reads and sets: the zoom, the
// projection scale and the background flash of the next frame; and the
// state of the cockpit, the script and the HUD that the frame reads.
#include "present/effects.h"
#include "present/p3d.h"
#include "present/views.h"

HudTarget HudAimAtPane(const P3DPane *pane, vt_pixelmap *pixelmap) {
    const HudTarget was = {HudPixelmap, HudViewRect};
    HudPixelmap = pixelmap;
    HudViewRect = {pane->x, pane->y, int16_t(pane->x + pane->w - 1), int16_t(pane->y + pane->h - 1)};
    return was;
}

void HudRestoreTarget(const HudTarget &was) {
    HudPixelmap = was.pixelmap;
    HudViewRect = was.rect;
}

// While the cockpit zooms the camera's zoom factor, else none (0).
float P3DCameraZoom() { return gViewZoomRequest ? gP3D.zoomFactor : 0.0f; }

float P3DViewProjectionScale() { return gP3D.projectionScale; }

// The flash of an event is the clear colour of the next frame: a palette
// index other than the usual one also keeps the sky out of that frame.
void P3DSetFlashBrightness(int32_t brightness) { gP3D.clearColour = uint8_t(brightness); }
