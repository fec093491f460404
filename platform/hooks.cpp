#include "platform/hooks.h"
#include "platform/platform_state.h"

void SetPlatformHooks(const PlatformHooks *hooks) { gPlatformState.gPlatformHooks = hooks ? *hooks : PlatformHooks{}; }

namespace up {
void MarkRedraw() {
    if (gPlatformState.gPlatformHooks.markRedraw) gPlatformState.gPlatformHooks.markRedraw();
}
void FilmSkipped(uint32_t frame) {
    if (gPlatformState.gPlatformHooks.filmSkipped) gPlatformState.gPlatformHooks.filmSkipped(frame);
}
bool PanelOpen() { return gPlatformState.gPlatformHooks.panelOpen && gPlatformState.gPlatformHooks.panelOpen(); }
bool ClipsFrozen() { return gPlatformState.gPlatformHooks.clipsFrozen && gPlatformState.gPlatformHooks.clipsFrozen(); }
GuiWindow *RootWindow() {
    return gPlatformState.gPlatformHooks.rootWindow ? gPlatformState.gPlatformHooks.rootWindow() : nullptr;
}
bool GuiHidden() { return gPlatformState.gPlatformHooks.guiHidden && gPlatformState.gPlatformHooks.guiHidden(); }
void DrawRaster(GuiWindow *window) {
    if (gPlatformState.gPlatformHooks.drawRaster) gPlatformState.gPlatformHooks.drawRaster(window);
}
uint32_t WindowFlags(const GuiWindow *window) {
    return gPlatformState.gPlatformHooks.windowFlags ? gPlatformState.gPlatformHooks.windowFlags(window) : 0;
}
void PointerMargins(int32_t *x, int32_t *y) {
    *x = *y = 0;
    if (gPlatformState.gPlatformHooks.pointerMargins) gPlatformState.gPlatformHooks.pointerMargins(x, y);
}
double BearingDegrees(double a, double b) {
    return gPlatformState.gPlatformHooks.bearingDegrees ? gPlatformState.gPlatformHooks.bearingDegrees(a, b) : 0.0;
}
void RenderSceneToView(int view) {
    if (gPlatformState.gPlatformHooks.renderSceneToView) gPlatformState.gPlatformHooks.renderSceneToView(view);
}
void IntroEnded() {
    if (gPlatformState.gPlatformHooks.introEnded) gPlatformState.gPlatformHooks.introEnded();
}
const Surface *PointerSprite() {
    return gPlatformState.gPlatformHooks.pointerSprite ? gPlatformState.gPlatformHooks.pointerSprite() : nullptr;
}
bool StationClip(ClipRect *clip) {
    return gPlatformState.gPlatformHooks.stationClip && gPlatformState.gPlatformHooks.stationClip(clip);
}
void Shutdown3d() {
    if (gPlatformState.gPlatformHooks.shutdown3d) gPlatformState.gPlatformHooks.shutdown3d();
}
}  // namespace up
