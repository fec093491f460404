/*
 * Keeps one copy of the hook table in the platform state and wraps each hook, so a missing one is
 * harmless: actions do nothing and queries give false, null or 0. The table is copied on install,
 * so the caller's struct need not outlive the call, and null installs an all-empty table.
 */
#include "platform/hooks.h"
#include "platform/platform_state.h"

void SetPlatformHooks(const PlatformHooks *hooks) { gPlatformState.platformHooks = hooks ? *hooks : PlatformHooks{}; }

namespace up {
void MarkRedraw() {
    if (gPlatformState.platformHooks.markRedraw) gPlatformState.platformHooks.markRedraw();
}
void FilmSkipped(uint32_t frame) {
    if (gPlatformState.platformHooks.filmSkipped) gPlatformState.platformHooks.filmSkipped(frame);
}
bool PanelOpen() { return gPlatformState.platformHooks.panelOpen && gPlatformState.platformHooks.panelOpen(); }
bool ClipsFrozen() { return gPlatformState.platformHooks.clipsFrozen && gPlatformState.platformHooks.clipsFrozen(); }
GuiWindow *RootWindow() {
    return gPlatformState.platformHooks.rootWindow ? gPlatformState.platformHooks.rootWindow() : nullptr;
}
bool GuiHidden() { return gPlatformState.platformHooks.guiHidden && gPlatformState.platformHooks.guiHidden(); }
void DrawRaster(GuiWindow *window) {
    if (gPlatformState.platformHooks.drawRaster) gPlatformState.platformHooks.drawRaster(window);
}
uint32_t WindowFlags(const GuiWindow *window) {
    return gPlatformState.platformHooks.windowFlags ? gPlatformState.platformHooks.windowFlags(window) : 0;
}
// Both margins are zeroed first, so a missing hook, or one that writes only one margin, leaves 0.
void PointerMargins(int32_t *x, int32_t *y) {
    *x = *y = 0;
    if (gPlatformState.platformHooks.pointerMargins) gPlatformState.platformHooks.pointerMargins(x, y);
}
// Without a hook the bearing is 0, which ffHitDirection turns into direction 0.
double BearingDegrees(double a, double b) {
    return gPlatformState.platformHooks.bearingDegrees ? gPlatformState.platformHooks.bearingDegrees(a, b) : 0.0;
}
void RenderSceneToView(int view) {
    if (gPlatformState.platformHooks.renderSceneToView) gPlatformState.platformHooks.renderSceneToView(view);
}
void IntroEnded() {
    if (gPlatformState.platformHooks.introEnded) gPlatformState.platformHooks.introEnded();
}
const Surface *PointerSprite() {
    return gPlatformState.platformHooks.pointerSprite ? gPlatformState.platformHooks.pointerSprite() : nullptr;
}
bool StationClip(ClipRect *clip) {
    return gPlatformState.platformHooks.stationClip && gPlatformState.platformHooks.stationClip(clip);
}
void Shutdown3d() {
    if (gPlatformState.platformHooks.shutdown3d) gPlatformState.platformHooks.shutdown3d();
}
}  // namespace up
