// The 3D view's state that the world reads and sets: the zoom, the
// projection scale and the background flash of the next frame; and the
// state of the cockpit, the script and the HUD that the frame reads.
#include "present/effects.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "present/views.h"

HudTarget HudAimAtPane(const P3DPane *pane, vt_pixelmap *pixelmap) {
    const HudTarget was = {gPresentState.HudPixelmap, gPresentState.HudViewRect};
    gPresentState.HudPixelmap = pixelmap;
    gPresentState.HudViewRect = {pane->x, pane->y, int16_t(pane->x + pane->w - 1), int16_t(pane->y + pane->h - 1)};
    return was;
}

void HudRestoreTarget(const HudTarget &was) {
    gPresentState.HudPixelmap = was.pixelmap;
    gPresentState.HudViewRect = was.rect;
}

// While the cockpit zooms the camera's zoom factor, else none (0).
float P3DCameraZoom() { return gPresentState.viewZoomRequest ? gPresentState.p3d.zoomFactor : 0.0f; }

float P3DViewProjectionScale() { return gPresentState.p3d.projectionScale; }

// The flash of an event is the clear colour of the next frame: a palette
// index other than the usual one also keeps the sky out of that frame.
void P3DSetFlashBrightness(int32_t brightness) { gPresentState.p3d.clearColour = uint8_t(brightness); }
