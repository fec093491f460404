// The developer keys, which act only with the developer option: the
// player's ship destroyed or made indestructible, the script skipped, the
// mission won, a dock, a kill or a jump to the current contact, the debug
// read-outs, and the debug font key (the mission's bitmap fonts in turn as
// the message font).
#include <cstdio>

#include "RES/store/resman.h"
#include "ai/ai_state.h"
#include "ai/combat/contacts.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/keys.h"
#include "gui/feed.h"
#include "gui/shared_state.h"
#include "hud/hud_state.h"
#include "present/model_adjust.h"
#include "present/present_state.h"
#include "present/scene.h"
#include "script/compile/symbols.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "world/damage/engineering.h"
#include "world/damage/msghandler.h"
#include "world/flight/docking.h"
#include "world/flight/step.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objroutines.h"
#include "world/records.h"
#include "world/shared_state.h"
#include "world/universe/lds.h"
#include "world/universe/universe_state.h"

namespace {

// A symbol counts as a mission font only when it is a resource symbol whose handle exists and has
// one of the two bitmap font types; every other symbol is skipped by the font key.
bool IsMissionFont(ScriptSymbol *s) {
    if (s->kind != SymKind::Resource) return false;
    const ResourceHandle *h = ScriptSymbolResource(s);
    return h && (h->type == ResFnt2RFont || h->type == ResFon2RFont);
}

// The text goes into the cockpit state's 96-byte developer message buffer, and snprintf cuts
// longer text to 95 characters. A null name prints as an empty string, so callers may pass a ship
// without a name.
void Message(const char *format, const char *name) {
    char(&text)[96] = gGuiCockpitState.developerMessage;
    std::snprintf(text, sizeof text, format, name ? name : "");
    guiDisplayMessage(text, 200);
}

// The partner is the navigation target, or else the current contact, which then becomes the
// navigation target. That assignment stays even when the dock is given up below for want of a
// player ship or a port.
void CheatDock() {
    SceneItem *partner = gAiState.dunNavTarget;
    if (!partner) {
        partner = dunCurrentContactObject();
        if (partner) gAiState.dunNavTarget = partner;
    }
    SceneItem *player = gWorldObjectsState.dunPlayerShip;
    if (!partner || !player) return;
    DockingPort *p = dunGetDockingPort(partner, 0);
    DockingPort *rear = dunGetDockingPort(player, 1);
    // The player's port 1 is used only when its z lies behind the ship's origin; otherwise port 0
    // is used. Both chosen ports are opened before the ships are docked.
    DockingPort *q = rear && rear->position.z < 0.0f ? rear : dunGetDockingPort(player, 0);
    if (!p || !q) return;
    p->flags |= PortFlag::Open;
    q->flags |= PortFlag::Open;
    dunDockShips(partner, player, p, q, 0);
}

void DestroyContact() {
    SceneItem *contact = dunCurrentContactObject();
    if (!contact || !contact->sim) return;
    DamageRecord record = {};
    // The hit point is the translation part of the contact's matrix (elements 12 to 14), so the
    // destruction is recorded at the contact's centre.
    record.point = {contact->sim->matrix.m[12], contact->sim->matrix.m[13], contact->sim->matrix.m[14]};
    dunRecordDestruction(contact, &record);
    EventCameraTrigger(contact, nullptr, 5);
    dunPostDamageRecord(contact->receiverId, contact->receiverId, 25, MsgDestroyed, &record);
}

void AssumeVelocity() {
    SceneItem *contact = dunCurrentContactObject();
    Sim *p = gWorldObjectsState.dunPlayerShip ? gWorldObjectsState.dunPlayerShip->sim : nullptr;
    if (!contact || !contact->sim || !p) return;
    const Sim *c = contact->sim;
    // Outside Lds only the velocity is copied. An Lds contact instead puts the player into Lds and
    // gives it the contact's matrix and position, while the player's velocity is left as it was.
    if (!(c->flags & SimFlag::Lds)) {
        p->velocity = c->velocity;
        return;
    }
    p->flags |= SimFlag::Lds;
    p->matrix = c->matrix;
    p->position = {c->matrix.m[12], c->matrix.m[13], c->matrix.m[14]};
}

void JumpToContact() {
    SceneItem *contact = dunCurrentContactObject();
    SceneItem *o = gWorldObjectsState.dunControlledObject;
    if (!contact || !contact->sim || !o || !o->sim) return;
    // A planet body's radius is scaled by the body world scale before it is used.
    float theirs = contact->sim->radius;
    if (contact->avatar && (contact->avatar->flags & AvatarFlag::PlanetBody))
        theirs *= gWorldUniverseState.dunBodyWorldScale;
    // The controlled object is placed behind the contact, along its own matrix's third axis, at
    // twice both radii. For radii 10 and 50 that gives back = 2*10 + 2*50 = 120 units.
    const float back = 2.0f * o->sim->radius + 2.0f * theirs;
    const float *f = &o->sim->matrix.m[8];
    Sim *s = o->sim;
    s->position = {contact->sim->position.x - f[0] * back, contact->sim->position.y - f[1] * back,
                   contact->sim->position.z - f[2] * back};
    // The matrix translation must match the new position before the sim is copied to the model, or
    // the model would keep the old place.
    s->matrix.m[12] = float(s->position.x);
    s->matrix.m[13] = float(s->position.y);
    s->matrix.m[14] = float(s->position.z);
    dunCopySimToModel(o);
}

void ExplodePlayer(uint16_t, uint8_t) {
    if (!gWorldObjectsState.dunPlayerShip) return;
    EventCameraTrigger(gWorldObjectsState.dunPlayerShip, nullptr, 5);
    // The ship destroys itself with an empty damage record, so no hit point is given.
    const DamageRecord none = {};
    dunPostDamageRecord(gWorldObjectsState.dunPlayerShip->receiverId, gWorldObjectsState.dunPlayerShip->receiverId, 50,
                        MsgDestroyed, &none);
}

void Indestructible(uint16_t, uint8_t) {
    if (Sim *s = guiKeyControlledSim()) {
        // Each press flips the Protected flag, and the message below reports the state after the
        // flip.
        s->flags ^= SimFlag::Protected;
        const char *name = s->shipInfo ? s->shipInfo->name : nullptr;
        Message(s->flags & SimFlag::Protected ? "%s now indestructible" : "%s now destructible", name);
    }
}

void ScrollTextures(uint16_t, uint8_t) {
    // The scroll step is applied to the texture slots 0, 1 and 2.
    for (int n = 0; n < 3; ++n) ScrollModelTexture(n, gPresentState.textureScrollStep);
}

void ForceSuccess(uint16_t, uint8_t) {
    gWorldSharedState.dunMissionSuccess = 0xFF;
    // The outcome toggles between 1 and 2: a 1 becomes 2, and any other value becomes 1.
    gScriptMissionState.missionOutcome = int16_t(gScriptMissionState.missionOutcome == 1 ? 2 : 1);
    gWorldSharedState.dunMissionEndCountdown = 500;
    guiPostFeedText("Success!!!", 1);
}

void DebugReadout(uint16_t, uint8_t) {
    // The read-out level cycles 0, 1, 2, 3, 0 and is copied into the HUD's debug level.
    gGuiCockpitState.debugReadout = (gGuiCockpitState.debugReadout + 1) % 4;
    gHud.HudDebugLevel = int16_t(gGuiCockpitState.debugReadout);
}

void BodyCount(uint16_t, uint8_t) {
    char text[32];
    std::snprintf(text, sizeof text, "Bodycount %i", int(gWorldObjectsState.dunDeletedObjectCount));
    guiPostFeedText(text, 1);
}

}  // namespace

// clang-format off
const GuiKeyRow kDeveloperKeys[] = {
    {R_EXPLODE_PLAYER,     ExplodePlayer},
    {R_SCRIPT_CONT,        GUI_KEY(gScriptInterpState.scriptSkip = 1)},
    {R_PLAYER_INDESTRUCT,  Indestructible},
    {R_CAPSULE_JUMP,       GUI_KEY(guiCapsuleJump(nullptr))},
    {R_CHOOSE_FONT,        ScrollTextures},
    {R_SAVE_MOVIE,         GUI_KEY(gCoreState.frame.fixedStep = gCoreState.frame.fixedStep ? 0 : 1)},
    {R_FORCE_SUCCESS,      ForceSuccess},
    {R_DETECT_INFINIITE,   GUI_KEY(gAiState.dunDetectInfinite = gAiState.dunDetectInfinite ? 0 : 1)},
    {R_CHEAT_DOCK,         GUI_KEY(CheatDock())},
    {R_DESTROY_CONTACT,    GUI_KEY(DestroyContact())},
    {R_ASSUME_VEL,         GUI_KEY(AssumeVelocity())},
    {R_JUMP_TO_CONTACT,    GUI_KEY(JumpToContact())},
    {R_DEBUG_SCRIPT,       DebugReadout},
    {R_PROFILE,            GUI_KEY(gGuiCockpitState.profilerDisplay = gGuiCockpitState.profilerDisplay ? 0 : 1)},
    {R_FREEZE_AI,          GUI_KEY(gCoreState.frame.dunFrozen = gCoreState.frame.dunFrozen ? 0 : 1)},
    {R_TEST_DIALOGUE,      GUI_KEY(SelectNextScriptFont())},
    {R_REPAIR_SHIP,        GUI_KEY(dunRestoreAllComponents())},
    {R_BODY_COUNT,         BodyCount},
    {0, nullptr},
};
// clang-format on

void guiRunDeveloperKey(uint16_t command, uint8_t scan) {
    // Without the developer option every key is ignored.
    if (!gCoreState.frame.developerKeys) return;
    // The table ends at the row with a null handler. Only the first row whose command matches is
    // run.
    for (const GuiKeyRow *r = kDeveloperKeys; r->run; ++r)
        if (r->command == command) {
            r->run(command, scan);
            return;
        }
}

// The loop walks only the mission's own symbols, from the baseline count onward, and takes the
// first font after the one in use. With fonts A, B and C and B in use, C is chosen. With C in use,
// or with a current font that is not found, the choice wraps to A. If the mission has no fonts,
// nothing changes.
void SelectNextScriptFont() {
    const ResourceHandle *current = hudMessageFont();
    ScriptSymbol *first = nullptr, *next = nullptr;
    bool passedCurrent = false;
    for (int32_t i = ScriptBaselineSymbolCount(); i < gScriptCompilerState.scriptSymbolCount; ++i) {
        ScriptSymbol *s = &gScriptCompilerState.scriptSymbols[i];
        if (!IsMissionFont(s)) continue;
        if (!first) first = s;
        if (passedCurrent) {
            next = s;
            break;
        }
        passedCurrent = ScriptSymbolResource(s) == current;
    }
    if (!next) next = first;
    if (!next) return;
    hudSetMessageFont(ScriptSymbolResource(next));
    // A sample line in the new font, when the mission has one to show.
    if (ScriptSymbol *line = FindScriptSymbol("TEST_DIALOGUE"); line && ScriptSymbolResource(line))
        PlayDialogueLine(line, nullptr, nullptr, nullptr);
    // The font's name stays on screen for the remaining message time when that is over 500, and
    // otherwise for 1000.
    guiDisplayMessage(next->name, gGuiSharedState.messageRemaining > 500 ? gGuiSharedState.messageRemaining : 1000);
}
