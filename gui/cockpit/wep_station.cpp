// The weapons station's screen: group selection and cycling (a second beam
// press switches rapid fire), the four weapon slots and their icons,
// automatic and forward tracking, ripple fire, the target read-out and the
// gauges of the current weapon.
#include "gui/cockpit/wep_station.h"
#include "gui/cockpit/keys.h"
#include "gui/cockpit/player_control.h"
#include "script/interp/interp.h"
#include "script/story/briefing.h"
#include "world/damage/msghandler.h"
#include "world/objects/messages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "RES/draw/gfx2d.h"
#include "ai/ai_state.h"
#include "ai/combat/combat.h"
#include "ai/combat/contacts.h"
#include "ai/weapons/weapons.h"
#include "core/core_state.h"
#include "core/options.h"
#include "gui/cockpit/autopilot.h"
#include "gui/cockpit/bound.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/nav.h"
#include "gui/feed.h"
#include "gui/gui.h"
#include "gui/screen.h"
#include "gui/shared_state.h"
#include "gui/station.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/main_view.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "present/present_state.h"
#include "present/scene.h"
#include "present/views.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "world/damage/damage_state.h"
#include "world/damage/engineering.h"
#include "world/objects/handle.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objroutines.h"
#include "world/records.h"
#include "world/shared_state.h"

namespace {

// The weapon type of the LDS interceptor launcher (LDS_SEEK).
constexpr int16_t kLdsiWeaponType = 6;
// Bit masks inside a weapon's mount code, used in pairs by guiWepTrackingArc: when tracking comes
// on the medium mask is swapped for the normal one and the 30 mask for the 60 one, and the swap
// runs the other way when tracking goes off.
constexpr uint16_t kArcMedium = 0x400, kArcNorm = 0x800, kArc30 = 0x40, kArc60 = 0x10;
// Each word table holds one entry per language index 0, 1 and 2, and is read only through Word.
const char *const kTrack[3] = {"TRACK", "PISTER", "FOLGEN"};
const char *const kLocked[3] = {"LOCKED", "VERROU", "VORNE"};
const char *const kRippleWord[3] = {"RIPPLE", "SERIE", "WELLE"};
const char *const kRapidWord[3] = {"RAPID", "RAPIDE", "SCHNELL"};
const char *const kNormal[3] = {"NORMAL", "NORMAL", "NORMAL"};

// A language index of 3 or more falls back to entry 0, so an unknown language still gets the first
// column instead of reading past the table.
const char *Word(const char *const words[3]) {
    return words[gCoreState.options.language < 3 ? gCoreState.options.language : 0];
}
// Null when there is no controlled object; every caller checks this, or the sim it returns, before
// dereferencing.
Sim *Controlled() {
    return gWorldObjectsState.dunControlledObject ? gWorldObjectsState.dunControlledObject->sim : nullptr;
}
Weapon *Current() { return Controlled() ? Controlled()->currentWeapon : nullptr; }
// Group 0 maps to the beam flag and every other group number to the missile flag, so any nonzero
// wepGroup acts as the missile group.
uint32_t GroupFlag(int group) { return group == 0 ? WeaponFlag::Beam : WeaponFlag::Missile; }

// Sets both the sim's current weapon and the cockpit's remembered selection so the two agree; it
// dereferences Controlled() directly, so callers must already know a controlled sim exists.
void MakeCurrent(Weapon *w) {
    Controlled()->currentWeapon = w;
    gGuiCockpitState.wepSelected = w;
}

// The weapon camera sits on the weapon's mount: the weapon view turns
// within that mount's arc. The view keeps it for the ship it was placed for.
void PlaceCamera(const Weapon *w) {
    // With no weapon the mount and the recorded ship are left as they were.
    if (!w) return;
    dunPlaceMount(&gPresentState.weaponMount, w->mountCode);
    gPresentState.mountShip = gWorldObjectsState.dunControlledObject;
}

// Group selection and cycling: the next weapon of the group, not unloaded
// and selectable, of another kind than the current one.
void SelectGroup(int group) {
    // The group is stored before the weapon check, so the mode buttons follow the press even when
    // the ship has no weapons.
    gGuiCockpitState.wepGroup = uint16_t(group);
    Sim *s = Controlled();
    if (!s || !s->weapons) return;
    const uint32_t flag = GroupFlag(group);
    Weapon *current = s->currentWeapon;
    // If the current weapon is in this group, the scan starts just after it so repeated presses
    // cycle; otherwise it starts at the list head. Example: beams A(type 1), B(type 1), C(type 2)
    // with A current: the scan starts at B, skips it as the same type, and picks C.
    Weapon *start = current && (current->flags & flag) && current->next ? current->next : s->weapons;
    Weapon *w = start;
    // The scan wraps from the list end to the head and stops on reaching its start again, so each
    // weapon is looked at once at most.
    do {
        if ((w->flags & flag) && !(w->flags & (WeaponFlag::NotSelectable | WeaponFlag::Empty)) &&
            (!current || w->typeNumber != current->typeNumber)) {
            MakeCurrent(w);
            PlaceCamera(w);
            guiWepFillSlots();
            dunUpdateViewFlag();
            guiWepShowSelection(w);
            return;
        }
        w = w->next ? w->next : s->weapons;
    } while (w != start);
    // Nothing qualified, for example when the group holds only the current weapon's type: the
    // slots are still refilled for the new group and the current weapon, possibly of the other
    // group, is announced again.
    guiWepFillSlots();
    dunUpdateViewFlag();
    if (current) guiWepShowSelection(current);
}

// Reloads only on a real change, so a gauge that holds steady is not rebuilt every frame.
void SetValue(GuiWindow *w, float value, float max) {
    if (w->value == value && w->max == max) return;
    w->value = value;
    w->max = max;
    guiReload(w);
}

// Compares pointers, not contents: a buffer whose text changes in place is not caught here, which
// is why MessageUpdate reloads on its own when its copy changes.
void SetText(GuiWindow *w, const char *text) {
    if (w->text != text) guiReload(w);
    w->text = text;
}

// Does nothing unless the screen declares the standing side view; otherwise it leaves the station,
// stands the arm up, plays the stand-up film, clears the station and only then switches screen.
void LeaveToStand(GuiWindow *) {
    if (!guiSideViewDeclared("WEPStand")) return;
    guiLeaveStation();
    guiComArmStandUp();
    guiPlayCockpitFilm("vek\\resource\\video\\wepstd.smk");
    gWorldSharedState.StationId = Station::None;
    SoundPlay(13, 0, 0, 0, 0);
    guiSetScreen("WEPStand");
}

void SelectPbcButton(GuiWindow *) { guiWepSelectPbc(0); }
void SelectMissileButton(GuiWindow *) { guiWepSelectMissile(0); }
void FireButton(GuiWindow *) { guiWepFire(); }
void ForwardTrackButton(GuiWindow *) { guiWepToggleForwardTrack(); }
void RapidButton(GuiWindow *) { guiWepToggleRapid(); }
void ReaimButton(GuiWindow *) { guiReaimSubTargets(); }

// A change of group lights one button and puts the other out.
int8_t ModeUpdate(GuiWindow *w) {
    // The button's value holds its group number (0 or 1, set in guiBuildWepScreen); a reload is
    // asked for only when the lit state it last drew disagrees with the current group.
    if (w->state != (gGuiCockpitState.wepGroup == uint16_t(w->value) ? 1 : 0)) guiReload(w);
    return guiDefaultHandler(w);
}

void DrawModeButton(GuiWindow *w) {
    // The lit state is worked out at draw time and stored, which is what ModeUpdate compares
    // against on the next frame.
    w->state = gGuiCockpitState.wepGroup == uint16_t(w->value) ? 1 : 0;
    guiDrawButton(w);
    ClipRect r;
    if (w->state && guiGadgetRect(w, &r))
        guiDrawFrame(guiScreen(), GuiColour::Band64, r.left, r.top, r.right, r.bottom);
}

// The icon set's kind of a weapon: the beam cannons', the LDS
// interceptor's, and the seekers' for every other launcher.
int IconKind(const Weapon *w) {
    // Returns the first index into the weapon icon table: 0 for beams, 4 for the LDS interceptor
    // launcher, 3 for every other launcher.
    if (w->flags & WeaponFlag::Beam) return 0;
    return w->typeNumber == kLdsiWeaponType ? 4 : 3;
}

// A mount that faces aft takes the set's aft picture.
int IconFacing(const Weapon *w) {
    // The low four bits of the mount code give the direction; values 4 through 6 take the aft
    // picture (index 1) and every other value the forward one.
    const int direction = w->mountCode & 0xF;
    return direction >= 4 && direction <= 6 ? 1 : 0;
}

const Raster *SlotIcon(const Weapon *w, bool current) {
    // An empty slot gets the empty-slot picture; if that is null too, DrawIcons falls back to
    // DrawPlainIcon's dim frame.
    if (!w) return gGuiSharedState.weaponNullIcon;
    Raster *const(&set)[4][2] = gGuiSharedState.weaponIcons[IconKind(w)];
    const int lit = current ? 1 : 0;
    // A set that lacks the aft picture falls back to its forward picture in the same lit state.
    if (const Raster *icon = set[IconFacing(w)][lit]) return icon;
    return set[0][lit];
}

// Without the set's picture, a mount's arc of fire pointing its way, lit
// for the current weapon; an empty slot a dim frame.
void DrawPlainIcon(Surface *s, const Weapon *wp, bool current, int x0, int y0) {
    // Each plain icon is a 14-pixel square, from x0 to x0 + 13.
    const int x1 = x0 + 13, y1 = y0 + 13;
    if (!wp) {
        guiDrawFrame(s, GuiColour::Outline, x0, y0, x1, y1);
        return;
    }
    const int colour = current ? GuiColour::Band64 : GuiColour::Band97;
    guiDrawFrame(s, colour, x0, y0, x1, y1);
    // The mount's side: a bar on the left or right, a missile a dot in the middle.
    const int cx = wp->mount.x < 0 ? x0 + 3 : wp->mount.x > 0 ? x1 - 3 : (x0 + x1) / 2;
    // Beams draw a vertical bar; launchers draw a 3 by 3 dot centred vertically.
    if (wp->flags & WeaponFlag::Beam) DrawLine(s, cx, y0 + 3, cx, y1 - 3, colour);
    else FillRect(s, colour, cx - 1, (y0 + y1) / 2 - 1, cx + 1, (y0 + y1) / 2 + 1);
}

// The four slots' icons, 16 pixels apart: each weapon's picture of its
// kind and facing, the lit one for the current weapon; an empty slot the
// empty-slot picture.
void DrawIcons(GuiWindow *w) {
    ClipRect r;
    if (!guiGadgetRect(w, &r)) return;
    Surface *s = guiScreen();
    // The whole gadget is cleared to colour 0 first, so a slot that became empty leaves nothing
    // behind.
    FillRect(s, 0, r.left, r.top, r.right, r.bottom);
    const Weapon *current = Current();
    for (int i = 0; i < 4; ++i) {
        // Slot i starts at left + 2 + 16 * i, so slot 3 starts at left + 50 and its 14-pixel icon
        // ends at left + 63.
        const int x0 = r.left + 2 + i * 16, y0 = r.top + 2;
        const Weapon *wp = gGuiCockpitState.wepSlots[i];
        // The current weapon is the only lit slot; a set picture is blitted clipped to the gadget,
        // and only when no picture at all exists is the plain icon drawn.
        if (const Raster *icon = SlotIcon(wp, wp && wp == current)) BlitSpriteClipped(s, AsSurface(icon), &r, x0, y0);
        else DrawPlainIcon(s, wp, wp && wp == current, x0, y0);
    }
    // Clearing the dirty flag stops UpdateIcons from reloading the gadget every frame until a fill
    // or a selection marks it again.
    gGuiCockpitState.wepIconsDirty = 0;
}

int8_t UpdateIcons(GuiWindow *w) {
    // The screen is built before a mission's ships exist: the slots fill
    // once the controlled ship's weapons are there (or have changed).
    const Weapon *head = Controlled() ? Controlled()->weapons : nullptr;
    // wepSlotsFrom is the weapon list head recorded by the last fill, so a new or changed list
    // refills the slots automatically.
    if (head != gGuiCockpitState.wepSlotsFrom) guiWepFillSlots();
    if (gGuiCockpitState.wepIconsDirty) guiReload(w);
    return guiDefaultHandler(w);
}

int8_t AutoUpdate(GuiWindow *w) {
    const Weapon *c = Current();
    // The lit state comes from the current weapon's own tracking flag, not from wepAuto; with no
    // current weapon it reads MAN.
    const uint8_t on = c && (c->flags & WeaponFlag::AutoTracking) ? 1 : 0;
    if (w->state != on) guiReload(w);
    w->state = on;
    w->text = on ? "AUTO" : "MAN";
    return guiDefaultHandler(w);
}

int8_t ReloadUpdate(GuiWindow *w) {
    // Shows the time still to wait, clamped at zero, against the full reload time: reloadTime 4
    // with reloadTimer 1 shows 3 of 4.
    if (const Weapon *c = Current()) SetValue(w, std::max(0.0f, c->reloadTime - c->reloadTimer), c->reloadTime);
    return guiDefaultHandler(w);
}

int8_t SystemUpdate(GuiWindow *w) {
    const Weapon *c = Current();
    // The component's level is scaled by 1000 against a maximum of 1000, so a level of 0.5 fills
    // half the bar.
    if (c && c->component) SetValue(w, c->component->level * 1000, 1000.0f);
    return guiDefaultHandler(w);
}

int8_t MessageUpdate(GuiWindow *w) {
    // The shown buffer keeps the same address, so SetText's pointer check would miss a new
    // message; copying here and reloading on a content change keeps the display current.
    if (std::strcmp(gGuiCockpitState.wepShownMessage, gGuiCockpitState.wepLastMessage) != 0) {
        std::snprintf(gGuiCockpitState.wepShownMessage, sizeof gGuiCockpitState.wepShownMessage, "%s",
                      gGuiCockpitState.wepLastMessage);
        guiReload(w);
    }
    SetText(w, gGuiCockpitState.wepShownMessage);
    return guiDefaultHandler(w);
}

int8_t RacksUpdate(GuiWindow *w) {
    // The window's own maximum is kept; only the value changes.
    if (const Weapon *c = Current()) SetValue(w, guiWepRacks(c), w->max);
    return guiDefaultHandler(w);
}

int8_t RoundsUpdate(GuiWindow *w) {
    if (const Weapon *c = Current()) SetValue(w, guiWepRounds(c), w->max);
    return guiDefaultHandler(w);
}

int8_t TargetUpdate(GuiWindow *w) {
    // The target read-out follows the sim's goal, not its target field.
    const SceneItem *target = Controlled() ? Controlled()->goal : nullptr;
    const auto *shown = static_cast<const Contact *>(w->userPtr);
    // The contact table is scanned again only when the row on show no longer belongs to the goal;
    // the scan keeps the last in-use match, and with no goal the row becomes null.
    if (!shown || shown->object != target) {
        const Contact *row = nullptr;
        for (const Contact &c : gAiState.dunContacts)
            if ((c.flags & ContactFlag::InUse) && target && c.object == target) row = &c;
        if (row != shown) guiReload(w);
        // The matching row is kept in userPtr so that TargetClick can read the same contact.
        w->userPtr = const_cast<Contact *>(row);
    }
    return guiDefaultHandler(w);
}

void TargetClick(GuiWindow *w) {
    Sim *s = Controlled();
    const auto *row = static_cast<const Contact *>(w->userPtr);
    // With no row on show, a click acts on the current contact instead.
    SceneItem *object = row ? row->object : dunCurrentContactObject();
    if (!s || !object) return;
    dunSetWeaponTarget(object);
    gGuiCockpitState.wepChosenContact = dunHandleOf(object);
    // Unless bit 4 of the sim's flags is set, the sim's own target follows the chosen object as
    // well as the weapon target.
    if (!(s->flags & 4)) s->target = object;
    dunSelectTarget(object);
}

int8_t TrackLabelUpdate(GuiWindow *w) {
    SetText(w, guiWepTrackWord());
    return guiDefaultHandler(w);
}

int8_t FireModeLabelUpdate(GuiWindow *w) {
    SetText(w, guiWepFireModeWord());
    return guiDefaultHandler(w);
}

}  // namespace

// Auto tracking and forward tracking start on, rapid beams and ripple fire off; the slots are
// emptied and marked dirty so the icons redraw.
void guiWepReset() {
    gGuiCockpitState.wepGroup = 0;
    gAiState.dunRapidBeamMode = gAiState.dunAutoCycleTargets = 0;
    gGuiCockpitState.wepAuto = gGuiCockpitState.wepForwardTrack = 0xFF;
    for (Weapon *&slot : gGuiCockpitState.wepSlots) slot = nullptr;
    gGuiCockpitState.wepIconsDirty = 0xFF;
    gGuiCockpitState.wepSelected = nullptr;
    gGuiCockpitState.wepChosenContact = 0;
    gGuiCockpitState.wepLastMessage[0] = 0;
    gGuiCockpitState.wepShownMessage[0] = 0;
}

void guiWepShowSelection(const Weapon *w) {
    if (!w) return;
    const char *name = w->name ? w->name : "";
    // The rapid suffix is added only for beams while rapid mode is on; snprintf cuts any longer
    // name to the buffer.
    if (gAiState.dunRapidBeamMode && (w->flags & WeaponFlag::Beam))
        std::snprintf(gGuiCockpitState.wepLastMessage, sizeof gGuiCockpitState.wepLastMessage, "%s - %s", name,
                      Word(kRapidWord));
    else std::snprintf(gGuiCockpitState.wepLastMessage, sizeof gGuiCockpitState.wepLastMessage, "%s", name);
    guiDisplayMessage(gGuiCockpitState.wepLastMessage, 200);
}

void guiWepFillSlots() {
    const uint32_t flag = GroupFlag(gGuiCockpitState.wepGroup);
    // The list head is recorded before filling, so UpdateIcons can tell when the controlled ship's
    // weapons appear or change.
    gGuiCockpitState.wepSlotsFrom = Controlled() ? Controlled()->weapons : nullptr;
    int n = 0;
    // The first four weapons in list order that carry the group's flag fill the slots; any slots
    // left over become null.
    for (Weapon *w = Controlled() ? Controlled()->weapons : nullptr; w && n < 4; w = w->next)
        if (w->flags & flag) gGuiCockpitState.wepSlots[n++] = w;
    while (n < 4) gGuiCockpitState.wepSlots[n++] = nullptr;
    gGuiCockpitState.wepIconsDirty = 0xFF;
}

void guiWepSelectPbc(int) {
    // In the beam group a press first turns rapid mode on and keeps the current weapon, unless the
    // weapon forbids it; the next press turns rapid off and moves to the next beam kind. From the
    // missile group a beam press switches groups with rapid mode unchanged.
    if (gGuiCockpitState.wepGroup == 0) {
        const Weapon *c = Current();
        if (!gAiState.dunRapidBeamMode && (!c || !(c->flags & WeaponFlag::NoRapid))) {
            gAiState.dunRapidBeamMode = 0xFF;
            if (c) guiWepShowSelection(c);
            return;
        }
        gAiState.dunRapidBeamMode = 0;
    }
    SelectGroup(0);
}

void guiWepSelectMissile(int) { SelectGroup(1); }

void guiWepSelectSlot(GuiWindow *window) {
    // The slot number was stored in value when the screen was built; clamping keeps any other
    // value inside the four slots.
    const int slot = std::clamp(int(window->value), 0, 3);
    Weapon *w = gGuiCockpitState.wepSlots[slot];
    // An empty slot, or no controlled ship, ignores the click.
    if (!w || !Controlled()) return;
    MakeCurrent(w);
    guiWepShowSelection(w);
    PlaceCamera(w);
    dunUpdateViewFlag();
    gGuiCockpitState.wepIconsDirty = 0xFF;
}

uint16_t guiWepTrackingArc(uint16_t code, bool tracking) {
    // Turning tracking on maps medium to normal and 30 to 60; turning it off maps them back. Each
    // pair is swapped only when its from-mask is set, so a code with neither comes back unchanged.
    const uint16_t from[2] = {uint16_t(tracking ? kArcMedium : kArcNorm), uint16_t(tracking ? kArc30 : kArc60)};
    const uint16_t to[2] = {uint16_t(tracking ? kArcNorm : kArcMedium), uint16_t(tracking ? kArc60 : kArc30)};
    for (int i = 0; i < 2; ++i)
        if (code & from[i]) code = uint16_t((code & ~from[i]) | to[i]);
    return code;
}

void guiWepToggleAuto(GuiWindow *) {
    gGuiCockpitState.wepAuto = gGuiCockpitState.wepAuto ? 0 : 0xFF;
    // The weapon camera's routine is switched only while the player sits at the weapons station.
    if (gWorldSharedState.StationId == Station::Wep && gPresentState.dunWeaponCamera)
        gPresentState.dunWeaponCamera->control = gGuiCockpitState.wepAuto ? CameraPlayer : CameraWeapon;
    for (Weapon *w = Controlled() ? Controlled()->weapons : nullptr; w; w = w->next) {
        // Each weapon's tracking flag is flipped with XOR, not set from wepAuto, and its mount
        // code's arcs are then rewritten to match.
        w->flags ^= WeaponFlag::AutoTracking;
        w->mountCode = guiWepTrackingArc(w->mountCode, (w->flags & WeaponFlag::AutoTracking) != 0);
    }
    // The arcs changed with the tracking: the view takes the current mount's.
    PlaceCamera(Current());
    dunUpdateViewFlag();
}

void guiWepToggleForwardTrack() {
    // Forward tracking can be toggled only while auto tracking is on.
    if (gGuiCockpitState.wepAuto) gGuiCockpitState.wepForwardTrack = gGuiCockpitState.wepForwardTrack ? 0 : 0xFF;
}

void guiWepToggleRapid() {
    // Ripple toggles only at the weapons station, and the arcade option forces it off whatever the
    // toggle did.
    if (gWorldSharedState.StationId == Station::Wep)
        gAiState.dunAutoCycleTargets = gAiState.dunAutoCycleTargets ? 0 : 0xFF;
    if (gCoreState.options.optArcade) gAiState.dunAutoCycleTargets = 0;
}

const char *guiWepTrackWord() { return gGuiCockpitState.wepForwardTrack ? Word(kTrack) : Word(kLocked); }

const char *guiWepFireModeWord() {
    // In the missile group only ripple or normal shows; in the beam group rapid mode takes
    // precedence over ripple.
    if (gGuiCockpitState.wepGroup == 1) return gAiState.dunAutoCycleTargets ? Word(kRippleWord) : Word(kNormal);
    if (gAiState.dunRapidBeamMode) return Word(kRapidWord);
    return gAiState.dunAutoCycleTargets ? Word(kRippleWord) : Word(kNormal);
}

float guiWepRacks(const Weapon *w) {
    if (!w) return 0;
    // For beams the rack reading is the reload time still to wait; for launchers it is the third
    // entry of rounds; negative results read as zero.
    const float v = (w->flags & WeaponFlag::Beam) ? w->reloadTime - w->reloadTimer : float(w->rounds[2]);
    return std::max(0.0f, v);
}

float guiWepRounds(const Weapon *w) {
    if (!w) return 0;
    // For launchers the rounds reading is rounds[0] + rounds[1] * rounds[2]: entries 2, 3 and 4
    // give 2 + 12 = 14.
    const float v =
        (w->flags & WeaponFlag::Beam) ? w->reloadTime : float(w->rounds[0]) + float(w->rounds[1]) * float(w->rounds[2]);
    return std::max(0.0f, v);
}

int8_t guiLoggerUpdate(GuiWindow *w) {
    // A panel's logger is made with its component: it shows that
    // component's history.
    for (int i = 0; i < gWorldDamageState.dunComponentTableCount && i < kEngTableSize; ++i)
        if (gWorldDamageState.dunComponentTable[i] && w->userPtr == gWorldDamageState.dunComponentTable[i])
            w->userPtr = gWorldDamageState.dunComponentTable[i]->recorder;
    // The logger is reloaded on every frame, whether or not anything changed.
    guiReload(w);
    return guiDefaultHandler(w);
}

int8_t guiProfileUpdate(GuiWindow *w) {
    guiReload(w);
    return guiDefaultHandler(w);
}

void guiBuildWepScreen() {
    // Standing up acts as the button goes down.
    guiBindPress("WEPQuit", LeaveToStand);
    // Clicking either view selects the current contact as target.
    if (GuiWindow *w = guiBindDraw("WEPRealV", MainViewDraw)) w->onPress = guiViewClick;
    if (GuiWindow *w = guiBindDraw("WEPRealVR", guiDrawMainViewPane)) w->onPress = guiViewClick;
    if (GuiWindow *w = guiBindDraw("WpIcons", DrawIcons)) w->update = UpdateIcons;
    static const char *const kSlots[4] = {"WpSlot0", "WpSlot1", "WpSlot2", "WpSlot3"};
    for (int i = 0; i < 4; ++i)
        if (GuiWindow *w = guiBindActivate(kSlots[i], guiWepSelectSlot)) w->value = float(i);
    if (GuiWindow *w = guiBindActivate("WpMd0", SelectPbcButton)) {
        // The group number in value is what ModeUpdate and DrawModeButton compare with wepGroup.
        w->value = 0;
        w->draw = DrawModeButton;
        w->update = ModeUpdate;
    }
    if (GuiWindow *w = guiBindActivate("WpMd1", SelectMissileButton)) {
        w->value = 1;
        w->draw = DrawModeButton;
        w->update = ModeUpdate;
    }
    if (GuiWindow *w = guiBindActivate("WEPAuto", guiWepToggleAuto)) w->update = AutoUpdate;
    guiBindActivate("WEPFire", FireButton);
    guiBindUpdate("WEPState", ReloadUpdate);
    guiBindUpdate("WEPMags", RacksUpdate);
    guiBindUpdate("WEPShots", RoundsUpdate);
    // The target read-out draws like a contact row, and both an event and an activation run
    // TargetClick.
    if (GuiWindow *w = guiBindUpdate("WEPTarget", TargetUpdate)) {
        w->draw = guiDrawContactSlot;
        w->onEvent = TargetClick;
        w->onActivate = TargetClick;
    }
    if (GuiWindow *w = guiBindUpdate("WEPStatL", SystemUpdate)) w->draw = guiDrawBarHorizBanded;
    // The right bar reuses the reload gauge, drawn as a banded bar.
    if (GuiWindow *w = guiBindUpdate("WEPStatR", ReloadUpdate)) w->draw = guiDrawBarHorizBanded;
    guiBindUpdate("WEPMagL", MessageUpdate);
    guiBindUpdate("WEPMagR", RoundsUpdate);
    if (GuiWindow *w = guiBindActivate("WEPBotR1", ForwardTrackButton)) w->update = TrackLabelUpdate;
    if (GuiWindow *w = guiBindActivate("WEPBotR2", RapidButton)) w->update = FireModeLabelUpdate;
    guiBindActivate("WEPULDA", ReaimButton);
    guiBindActivate("WEPLLDA", ReaimButton);
    guiBindUpdate("WMseX", guiNavMouseXUpdate);
    guiBindUpdate("WMseY", guiNavMouseYUpdate);
    // The orb draws the radar sphere with 1 passed as its second argument and hides while the arm
    // covers it.
    if (GuiWindow *w = guiBindDraw("WOrb", [](GuiWindow *orb) { guiDrawRadarSphere(orb, 1); })) {
        w->update = guiNavOrbUpdate;
        w->flags |= GuiFlag::HideUnderArm;
    }
    guiBindContactPanel("W", kGuiContactRows);
    guiBindComArmSet("Wp");
    // Filling now may find no weapons yet; UpdateIcons refills once the controlled ship's list
    // exists.
    guiWepFillSlots();
}

// ---- The station's keys -------------------------------------------------------------

namespace {

// The fire key skips the briefing's text while it holds the mission.
void FireKey(uint16_t, uint8_t) {
    // Outside a briefing the key fires; during one it only skips the briefing text.
    if (!gScriptInterpState.briefingOpen) {
        guiWepFire();
        return;
    }
    // The text feed is cleared and the skip flag is raised with no text marked as shown.
    guiResetTextFeed();
    gScriptBriefingState.briefingSkip = 1;
    gScriptBriefingState.briefingTextShown = 0;
}

// The shield of a ship of type 0 with two weapons or more goes up for a
// time; a second press takes it down.
void InstantShieldKey(uint16_t, uint8_t) {
    SceneItem *o = gWorldObjectsState.dunControlledObject;
    Sim *s = guiKeyControlledSim();
    // Only a controlled sim whose ship type code is 0 may use the key.
    if (!s || !s->shipInfo || s->shipInfo->typeCode != 0) return;
    // A shield already up is taken down at once by clearing its flag.
    if (s->flags & SimFlag::TimedState) {
        s->flags &= ~SimFlag::TimedState;
        return;
    }
    // The weapon count is read from the player ship, while the raise message is posted from the
    // controlled object to itself.
    if (gWorldObjectsState.dunPlayerShip && gWorldObjectsState.dunPlayerShip->sim &&
        gWorldObjectsState.dunPlayerShip->sim->weaponCount >= 2) {
        dunMsgPost(o->receiverId, o->receiverId, 0, MsgTimedStateOn, 0, nullptr);
        SoundPlay(62, 0, 0, 0, 0);
    }
}

// The ship that last hit the player's becomes the target, while there is a
// current contact.
void LastAttackerKey(uint16_t, uint8_t) {
    // The attacker comes from the player ship's avatar, not from the controlled object.
    SceneItem *attacker = gWorldObjectsState.dunPlayerShip && gWorldObjectsState.dunPlayerShip->avatar
                              ? gWorldObjectsState.dunPlayerShip->avatar->attacker
                              : nullptr;
    // Nothing happens without both a current contact and a recorded attacker.
    if (!dunCurrentContactObject() || !attacker) return;
    guiKeySetTarget(attacker);
    dunSelectTarget(attacker);
}

// The nearest target by side, the nearest hostile contact, or the next one.
void FindTargetKey(uint16_t command, uint8_t) {
    // R_TARG_NEAREST searches by side, R_TARG_NEAR_WEP finds the nearest hostile contact, and any
    // other command, here R_TARG_NEXT_ENEMY, steps to the next hostile contact.
    SceneItem *found = command == R_TARG_NEAREST    ? dunNearestTargetBySide(gWorldObjectsState.dunControlledObject)
                       : command == R_TARG_NEAR_WEP ? dunNearestEnemyContact(gWorldObjectsState.dunControlledObject)
                                                    : dunNextEnemyContact(gWorldObjectsState.dunControlledObject);
    if (!found) return;
    dunSelectTarget(found);
    guiKeySetTarget(found);
}

void LdsiMissileKey(uint16_t, uint8_t) {
    // The interceptor fires only at the controlled sim's current target; with none set the key
    // does nothing.
    if (const Sim *s = guiKeyControlledSim(); s && s->target)
        dunFireLDSI(gWorldObjectsState.dunControlledObject, s->target);
}

}  // namespace

// clang-format off
const GuiKeyRow kWepKeys[] = {
    {R_TARG_XHAIR,         GUI_KEY(dunTargetLockSound())},
    {R_TARG_LAST_ENG,      LastAttackerKey},
    {R_TARG_NEAREST,       FindTargetKey},
    {R_MAKE_CONTACT_TARG,  GUI_KEY(if (SceneItem *contact = dunCurrentContactObject()) guiKeySetTarget(contact))},
    {R_TARG_NEAR_WEP,      FindTargetKey},
    {R_TARG_NEXT_ENEMY,    FindTargetKey},
    {R_FIRE,               FireKey},
    {R_SELECT_PBC,         GUI_KEY(guiWepSelectPbc(0))},
    {R_SELECT_MISSILE,     GUI_KEY(guiWepSelectMissile(0))},
    {R_TOGGLE_RAPID,       GUI_KEY(guiWepToggleRapid())},
    {R_TOGGLE_RAPID_2,     GUI_KEY(guiWepToggleRapid())},
    {R_INSTANT_SHIELD,     InstantShieldKey},
    {R_LDSI_MISSILE,       LdsiMissileKey},
    {R_FLARE,              GUI_KEY(dunDropECMFlare(gWorldObjectsState.dunControlledObject))},
    {R_TOGGLE_WEP_FWDTRK,  GUI_KEY(if (gWorldSharedState.StationId == Station::Wep) guiWepToggleForwardTrack())},
    {0, nullptr},
};
// clang-format on
