/*
 * Interposes on AI and cockpit routines through link-time symbol wrapping. While the switch is on
 * and a WorldFakes recorder is active, each wrapped call is logged to that recorder by name. Most
 * wrappers then return without reaching the real routine. Fire result, side target mask and stick
 * blocked instead answer with values the test preset in the recorder, and think also runs the
 * recorder's onThink hook. Otherwise every wrapper forwards to the real body.
 */
#include "controls_double.h"

#include <string>

#include "ai/weapons/weapons.h"
#include "world/records.h"
#include "world/world_fakes.h"

// Left incomplete: the capsule-jump wrapper only passes a pointer to it through, so its layout is
// never needed.
struct GuiWindow;

namespace {

// Off by default, so every wrapper forwards to the real routine until a test calls
// ControlsDoubleOn(true).
bool gOn = false;

// Yields null either when the switch is off or when WorldFakes::Active() yields null, and in both
// cases the wrapper skips recording and calls the real routine.
WorldFakes *Fakes() { return gOn ? WorldFakes::Active() : nullptr; }

}  // namespace

// Takes effect on the next wrapped call; it touches no recorder state.
void ControlsDoubleOn(bool on) { gOn = on; }

// The linker's names of the wrapped calls: __real_ is the floor's own body,
// __wrap_ the double's (tests/CMakeLists.txt names the symbols).
#define CONTROLS_SYMBOL(kind, mangled) "__" kind "_" mangled
// The asm labels bind Real and Wrap to the linker's __real_ and __wrap_ names, e.g.
// "_Z13guiThrottleUpv" becomes "__wrap__Z13guiThrottleUpv". Recorded must end in its own return to
// replace the real call; if it falls through, the real routine still runs after recording. Args
// must repeat the names in Params, in order.
#define CONTROLS_DOUBLE(Ret, Name, mangled, Params, Args, Recorded)  \
    Ret Real##Name Params __asm__(CONTROLS_SYMBOL("real", mangled)); \
    Ret Wrap##Name Params __asm__(CONTROLS_SYMBOL("wrap", mangled)); \
    Ret Wrap##Name Params {                                          \
        if (WorldFakes *fakes = Fakes()) {                           \
            Recorded                                                 \
        }                                                            \
        return Real##Name Args;                                      \
    }

// Records the ship and the weapon's target, or null when there is no weapon. It answers with the
// recorder's fireResult cast to FireResult, and the target argument itself is ignored.
CONTROLS_DOUBLE(FireResult, FireWeapon, "_Z13dunFireWeaponP9SceneItemS0_P6Weapon",
                (SceneItem * target, SceneItem *ship, Weapon *weapon), (target, ship, weapon), {
                    (void)target;
                    fakes->Record("fireWeapon", ship, weapon ? weapon->target : nullptr);
                    return FireResult(fakes->fireResult);
                })
CONTROLS_DOUBLE(void, PickTargetFiltered, "_Z25dunPickTargetAndSubTargetv", (), (), {
    fakes->Record("pickTargetFiltered");
    return;
})
CONTROLS_DOUBLE(void, Think, "_Z15dunai_ThinkShipP9SceneItem", (SceneItem * ship), (ship), {
    fakes->Record("think", ship);
    if (fakes->onThink) fakes->onThink(ship);
    return;
})
CONTROLS_DOUBLE(uint32_t, SideTargetMask, "_Z20dunai_SideTargetMaskP9SceneItem", (SceneItem * item), (item), {
    fakes->Record("sideTargetMask", item);
    return fakes->sideTargetMask;
})
CONTROLS_DOUBLE(void, PickTargetPoint, "_Z18dunPickTargetPointP9SceneItemijj",
                (SceneItem * item, int mount, uint32_t mask, uint32_t sides), (item, mount, mask, sides), {
                    fakes->Record("pickTargetPoint", item, nullptr, mount, int(mask)).text = std::to_string(sides);
                    return;
                })
CONTROLS_DOUBLE(void, UpdateWeapons, "_Z16dunUpdateWeaponsP9SceneItem", (SceneItem * ship), (ship), {
    fakes->Record("updateWeapons", ship);
    return;
})
CONTROLS_DOUBLE(void, UpdateWeaponsNoOwner, "_Z23dunUpdateWeaponsNoOwnerP9SceneItem", (SceneItem * ship), (ship), {
    fakes->Record("updateWeaponsNoOwner", ship);
    return;
})
CONTROLS_DOUBLE(void, SelectTarget, "_Z15dunSelectTargetP9SceneItem", (SceneItem * item), (item), {
    fakes->Record("selectTarget", item);
    return;
})
CONTROLS_DOUBLE(void, SetInterference, "_Z18guiSetInterferencei", (int32_t value), (value), {
    fakes->Record("setInterference", nullptr, nullptr, value);
    return;
})
CONTROLS_DOUBLE(bool, StickBlocked, "_Z15guiStickBlockedv", (), (), { return fakes->stickBlocked; })
CONTROLS_DOUBLE(void, ThrottleUp, "_Z13guiThrottleUpv", (), (), {
    fakes->Record("throttleUp");
    return;
})
CONTROLS_DOUBLE(void, ThrottleDown, "_Z15guiThrottleDownv", (), (), {
    fakes->Record("throttleDown");
    return;
})
CONTROLS_DOUBLE(void, WepSelectPbc, "_Z15guiWepSelectPbci", (int reserved), (reserved), {
    fakes->Record("wepSelectPbc");
    return;
})
CONTROLS_DOUBLE(void, WepSelectMissile, "_Z19guiWepSelectMissilei", (int reserved), (reserved), {
    fakes->Record("wepSelectMissile");
    return;
})
CONTROLS_DOUBLE(void, ReentryStatus, "_Z19guiSetReentryStatusj", (uint32_t bits), (bits), {
    fakes->Record("reentryStatus", nullptr, nullptr, int(bits));
    return;
})
CONTROLS_DOUBLE(void, CapsuleJump, "_Z14guiCapsuleJumpP9GuiWindow", (GuiWindow * button), (button), {
    fakes->Record("capsuleJump");
    return;
})
CONTROLS_DOUBLE(void, ShowFireResult, "_Z17guiShowFireResulti", (int result), (result), {
    fakes->Record("showFireResult", nullptr, nullptr, result);
    return;
})
