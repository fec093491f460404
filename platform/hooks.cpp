#include "platform/hooks.h"

void SetPlatformHooks(const PlatformHooks *hooks) { gPlatformHooks = hooks ? *hooks : PlatformHooks{}; }

namespace up {
void MarkRedraw() {
    if (gPlatformHooks.markRedraw) gPlatformHooks.markRedraw();
}
void FilmSkipped(uint32_t frame) {
    if (gPlatformHooks.filmSkipped) gPlatformHooks.filmSkipped(frame);
}
bool PanelOpen() { return gPlatformHooks.panelOpen && gPlatformHooks.panelOpen(); }
bool ClipsFrozen() { return gPlatformHooks.clipsFrozen && gPlatformHooks.clipsFrozen(); }
GuiWindow *RootWindow() { return gPlatformHooks.rootWindow ? gPlatformHooks.rootWindow() : nullptr; }
bool GuiHidden() { return gPlatformHooks.guiHidden && gPlatformHooks.guiHidden(); }
void DrawRaster(GuiWindow *window) {
    if (gPlatformHooks.drawRaster) gPlatformHooks.drawRaster(window);
}
uint32_t WindowFlags(const GuiWindow *window) {
    return gPlatformHooks.windowFlags ? gPlatformHooks.windowFlags(window) : 0;
}
void PointerMargins(int32_t *x, int32_t *y) {
    *x = *y = 0;
    if (gPlatformHooks.pointerMargins) gPlatformHooks.pointerMargins(x, y);
}
double BearingDegrees(double a, double b) {
    return gPlatformHooks.bearingDegrees ? gPlatformHooks.bearingDegrees(a, b) : 0.0;
}
void RenderSceneToView(int view) {
    if (gPlatformHooks.renderSceneToView) gPlatformHooks.renderSceneToView(view);
}
void IntroEnded() {
    if (gPlatformHooks.introEnded) gPlatformHooks.introEnded();
}
const Surface *PointerSprite() { return gPlatformHooks.pointerSprite ? gPlatformHooks.pointerSprite() : nullptr; }
bool StationClip(ClipRect *clip) { return gPlatformHooks.stationClip && gPlatformHooks.stationClip(clip); }
void Shutdown3d() {
    if (gPlatformHooks.shutdown3d) gPlatformHooks.shutdown3d();
}
}  // namespace up
