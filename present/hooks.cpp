/*
 * Holds the installed AI, HUD and GUI hook tables as pointers and the camera-view hooks as a copy;
 * the accessors hand back the installed table or, while none is set, one shared empty table of its
 * type.
 */
#include "present/hooks.h"

#include "present/cameras.h"
#include "present/present_state.h"

void P3DSetAiHooks(const PresentAiHooks *hooks) { gPresentState.aiHooks = hooks; }
void P3DSetHudHooks(const PresentHudHooks *hooks) { gPresentState.hudHooks = hooks; }
void P3DSetGuiHooks(const PresentGuiHooks *hooks) { gPresentState.guiHooks = hooks; }
void P3DSetCameraViewHooks(const CameraViewHooks *hooks) {
    // Null resets the copy to a value-initialised table.
    gPresentState.cameraViewHooks = hooks ? *hooks : CameraViewHooks{};
}

namespace {

// An empty table while none is installed: every call through it does nothing.
template <class T>
const T &InstalledOrNone(const T *table) {
    static const T none{};
    return table ? *table : none;
}

}  // namespace

const PresentAiHooks &P3DAi() { return InstalledOrNone(gPresentState.aiHooks); }
const PresentHudHooks &P3DHud() { return InstalledOrNone(gPresentState.hudHooks); }
const PresentGuiHooks &P3DGui() { return InstalledOrNone(gPresentState.guiHooks); }
