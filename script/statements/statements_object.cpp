// The object statements: symbols and placement mode, the object list's
// flags, creating objects and cameras, placing, moving and turning them,
// the director's camera, effects and model parts; and the support routines
// the rest of the script system uses.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "RES/draw/gfx2d.h"
#include "RES/res_state.h"
#include "RES/store/resman.h"
#include "RES/util.h"
#include "RES/vecmath.h"
#include "ai/ai_state.h"
#include "ai/brain/brain.h"
#include "ai/combat/contacts.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/game_paths.h"
#include "core/log.h"
#include "core/options.h"
#include "core/progress.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "present/cameras.h"
#include "present/effects.h"
#include "present/effects/particles.h"
#include "present/lwo/lwo.h"
#include "present/model_adjust.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "present/scene.h"
#include "present/sky/sky_state.h"
#include "present/wireframe.h"
#include "script/compile/symbols.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/screens.h"
#include "script/script_state.h"
#include "script/statements/objects.h"
#include "script/statements/statements.h"
#include "script/story/dialogue.h"
#include "world/damage/contact.h"
#include "world/damage/damage_state.h"
#include "world/damage/engineering.h"
#include "world/damage/msghandler.h"
#include "world/flight/collision.h"
#include "world/flight/docking.h"
#include "world/flight/flight.h"
#include "world/flight/step.h"
#include "world/objects/eventhooks.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/objroutines.h"
#include "world/records.h"
#include "world/services.h"
#include "world/shared_state.h"
#include "world/universe/lds.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

// ---- Creation and placement -----------------------------------------------------------

SceneItem *CreateScriptObject(void *model, ControlRoutine control, SimulatorRoutine simulator) {
    // The steps run in a fixed order: the item is linked and given its handlers and sim, then a
    // root part gets the model and joins the scene, and the model radius is refreshed and node
    // transforms updated before the object's radius is computed.
    SceneItem *o = dunCreateSceneItem();
    dunLinkSceneItem(o, 0);
    dunSetMessageHandler(o, dunHandleMessages);
    dunSetControlRoutine(o, control);
    Sim *s = dunAttachSim(o, simulator);
    dunSetDrawRoutines(o, dunCopySimToModel, P3DUpdatePresentation);
    // Every object made here starts with mass 8500 and at rest; statements such as PLANET
    // overwrite the mass afterwards.
    s->mass = 8500.0f;
    s->speed = 0.0f;
    o->avatar->contactHandler = dunCollideShips;
    TDP *root = dunAttachTDP(o);
    root->model = model;
    root->flags |= TDPFlag::HasActor;
    P3DAddToScene(root, model, 0, 0);
    dunRefreshModelRadius(root);
    dunUpdateNodeTransforms(o);
    dunComputeObjectRadius(o);
    return o;
}

// In ABSOLUTE mode the world origin offset is subtracted; in RELATIVE mode the reference's
// position is added, read from its sim's matrix translation or else its avatar: PLACE 5 0 0 around
// a reference at x 1000 gives x 1005.
void ApplyPlacementMode(double *x, double *y, double *z) {
    if (gScriptInterpState.placementMode) {
        *x -= gRes.WorldOriginOffset.x;
        *y -= gRes.WorldOriginOffset.y;
        *z -= gRes.WorldOriginOffset.z;
        return;
    }
    const SceneItem *r = gScriptMissionState.placementReference;
    // With no reference, relative coordinates are used as they stand.
    if (!r) return;
    if (r->sim) {
        *x += r->sim->matrix.m[12];
        *y += r->sim->matrix.m[13];
        *z += r->sim->matrix.m[14];
    } else if (r->avatar) {
        *x += r->avatar->position.x;
        *y += r->avatar->position.y;
        *z += r->avatar->position.z;
    }
}

namespace {
// An object without a sim counts as radius 0 in the clearance sum.
float Radius(const SceneItem *o) { return o->sim ? o->sim->radius : 0.0f; }
}  // namespace

// Keeps the double-precision position and the float matrix translation in step; an object without
// a sim is left untouched.
void SetScriptObjectPosition(SceneItem *o, double x, double y, double z) {
    if (!o->sim) return;
    o->sim->position = {x, y, z};
    o->sim->matrix.m[12] = float(x);
    o->sim->matrix.m[13] = float(y);
    o->sim->matrix.m[14] = float(z);
}

// Pushes the item straight out from each ship it is too near, to 1.5 times the sum of both radii:
// radii 100 and 50 give a clearance of 225, so at distance 150 the scale k is 1.5 and the item
// ends 225 away.
void PushClearOfShips(SceneItem *item) {
    if (!item || !item->sim || !item->avatar) return;
    // A gravity body that uses the gravity-body contact handler is never moved.
    if ((item->avatar->flags16 & AvatarState::GravityBody) && item->avatar->contactHandler == dunContactGravityBody)
        return;
    SceneItem *head = dunSceneListHead();
    // The scene list is circular with a head item, so the walk stops on returning to the head or
    // on a null link.
    for (SceneItem *other = head->next; other && other != head; other = other->next) {
        if (other == item || !other->sim || !other->sim->shipInfo) continue;
        const double clearance = 1.5 * Radius(other) + 1.5 * Radius(item);
        // p refers into the item's sim, so each later ship is checked against the position already
        // pushed.
        const Vec3d &p = item->sim->position, &q = other->sim->position;
        const double dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        // A distance of 0 gives no direction to push along, so that ship is skipped.
        if (d >= clearance || d == 0.0) continue;
        const double k = clearance / d;
        SetScriptObjectPosition(item, p.x + dx * k, p.y + dy * k, p.z + dz * k);
    }
}

// Makes a camera item with no simulator routine, following the target by the chase settings below.
SceneItem *CreateScriptCamera(SceneItem *target, ControlRoutine control) {
    SceneItem *o = dunCreateSceneItem();
    dunLinkSceneItem(o, SceneFlag::Appended);
    dunSetMessageHandler(o, dunHandleMessages);
    dunSetControlRoutine(o, control);
    dunAttachSim(o, nullptr);
    dunSetDrawRoutines(o, dunCopySimToModel, P3DUpdatePresentation);
    o->avatar->cameraTarget = target;
    // The chase law's approach rate (thousandths a second) and least distance.
    o->avatar->lifetimeCounter = 7500;
    o->avatar->cameraMinDistance = 900;
    TDP *root = dunAttachTDP(o);
    // The camera's root part keeps an actor but is never collidable.
    root->flags = (root->flags | TDPFlag::HasActor) & ~TDPFlag::Collidable;
    // These scene flags mark the camera to run late in the control pass and to survive a system
    // clear.
    o->flags |= SceneFlag::LateControl | SceneFlag::SparedBySystemClear;
    return o;
}

namespace {

ShipInfo *ShipOf(SceneItem *o) { return o && o->sim ? o->sim->shipInfo : nullptr; }

// The numbers of the object statements that go into fields of their own or
// would not fit the records they make: the sky's 16-bit star count and kind
// (0 the player's system; a negative one a special sky), a planet whose
// mass a float holds, a body's scale and a formation slot (32 bits), a
// part's colour, a schematic node's colour and tag, and a vent's life in
// ticks (16 bits each), and a belt's pieces (the object pool's 400 at
// most); its density is any, the cloud taking the points it holds.
constexpr ScriptRange kStarCount{"star count", -32768, 32767, "the sky's 16-bit star count"};
constexpr ScriptRange kSkyKind{"sky kind", -32768, 32768, "the sky's 16-bit kind"};
// (size / 2 x 1000) cubed x 3.14159 x 5500 stays below a float's greatest.
constexpr double kMaxPlanetSize = 5.4e8;
constexpr ScriptRange kPlanetSize{"size", -kMaxPlanetSize, kMaxPlanetSize, "a planet whose mass a float holds"};
constexpr ScriptRange kBodyScale = ScriptAnyInteger("scale");
constexpr ScriptRange kFormationSlot = ScriptAnyInteger("formation slot");
constexpr ScriptRange kMotor = ScriptAnyInteger("motor");
constexpr ScriptRange kColourIndex{"colour", 0, 65535, "a part's 16-bit colour"};
constexpr ScriptRange kTag{"tag", 0, 65535, "a schematic node's 16-bit tag"};
constexpr ScriptRange kVentLife{"life", 0, 65535, "a vent's 16-bit life"};
constexpr ScriptRange kBeltDensity = ScriptAnyInteger("density");
// Keeps the wording of the pieces' range notice in step with the pool's size.
static_assert(kMaxSceneItems == 400, "the pieces' notice names the object pool's size");
constexpr ScriptRange kBeltPieces = ScriptAtMost("pieces", kMaxSceneItems, "the object pool's", "400 at most");
// A model is reflected in one of its three axes; the nebula's colour is
// three bytes and a schematic node's a 16-bit pixel.
constexpr ScriptRange kAxis{"axis", 0, 2, "a model's three axes"};
constexpr ScriptRange kColourByte{"colour", 0, 255, "the nebula's colour bytes"};
constexpr ScriptRange kNodeColour{"colour", 0, 65535, "a schematic node's 16-bit colour"};

// 0xFF makes ApplyPlacementMode subtract the world origin offset and ignore the reference.
void StAbsolute(ScriptRun &) { gScriptInterpState.placementMode = 0xFF; }

void StRelative(ScriptRun &run) {
    SceneItem *o = DecodeObjectOperand(run, true);
    gScriptInterpState.placementMode = 0;
    // A missing object keeps the previous reference while still switching to relative mode.
    if (o) gScriptMissionState.placementReference = o;
}

// The camera keywords: their routine and the slot the camera fills.
enum Slot { PlayerSlot, WeaponSlot, ViewSlot, SpareSlot };
struct CameraRow {
    ControlRoutine routine;
    Slot slot;
};
// Indexed by the keyword's position counted from CamFixed, so the rows must stay in keyword order;
// DIRECTOR reads only the routine.
const CameraRow kCameras[] = {{dunNullRoutine, PlayerSlot}, {CameraTrack, SpareSlot},  {CameraChase, WeaponSlot},
                              {CameraPlayer, PlayerSlot},   {CameraContact, ViewSlot}, {CameraChase, SpareSlot},
                              {CameraWeapon, PlayerSlot}};
constexpr uint32_t kCamFirst = Sc::CamFixed, kCamLast = Sc::CamWeapon;

void StCamera(ScriptRun &run) {
    ScriptSymbol *symbol = DecodeSymbolOperand(run, SymKind::SceneItem);
    const CameraRow &row = kCameras[KeywordInRange(run, kCamFirst, kCamLast)];
    SceneItem *target = DecodeObjectOperand(run, false);
    double x = DecodeNumberOperand(run), y = DecodeNumberOperand(run), z = DecodeNumberOperand(run);
    // A symbol named CamWep always gets the weapon-camera routine, whatever keyword is given.
    const ControlRoutine routine = std::strcmp(symbol->name, "CamWep") == 0 ? CameraWeapon : row.routine;
    // Without a target no camera is made and the symbol is left as it was.
    if (!target) return;
    SceneItem *camera = CreateScriptCamera(target, routine);
    ApplyPlacementMode(&x, &y, &z);
    SetScriptObjectPosition(camera, x, y, z);
    dunCopySimToModel(camera);
    ScriptSetSymbolObject(symbol, camera);
    // The camera links back to its symbol.
    camera->linkRecord = symbol;
    gScriptMissionState.lastScriptCamera = camera;
    switch (row.slot) {
    case PlayerSlot: gWorldObjectsState.dunPlayerCamera = camera; break;
    case WeaponSlot: gPresentState.dunWeaponCamera = camera; break;
    case ViewSlot: gPresentState.dunViewCamera = camera; break;
    case SpareSlot: break;
    }
    // A weapon routine also takes the weapon-camera slot: the CamWeapon row is a PlayerSlot row,
    // so that camera becomes both the player camera and the weapon camera.
    if (routine == CameraWeapon) gPresentState.dunWeaponCamera = camera;
}

// PLAYER (an object statement): the object becomes the player's ship.
void StPlayer(ScriptRun &run) {
    SceneItem *o = DecodeObjectOperand(run, true);
    if (!o) return;
    // The one object becomes the player ship, the engineering ship, the controlled object and the
    // placement reference, so later RELATIVE placement measures from it.
    gWorldObjectsState.dunPlayerShip = gWorldDamageState.dunEngineeringShip = gWorldObjectsState.dunControlledObject =
        gScriptMissionState.placementReference = o;
    ScriptSetSymbolObject(gScriptCompilerState.symGleamHead, o);
    ScriptSetSymbolObject(gScriptCompilerState.symGleamBody, o);
    if (o->sim) o->sim->flightMode = 1;
    o->control = dunControlPlayer;
    // Engineering is reset for the new ship, and the mission's success, failure, loss, end word
    // and score are cleared.
    dunResetEngineering();
    gWorldSharedState.dunMissionSuccess = 0;
    gScriptMissionState.failedAfterSuccess = 0;
    gScriptMissionState.vitalLost = 0;
    gWorldSharedState.dunMissionEndWord = 0;
    gScriptMissionState.missionScore = 0;
    // The hook only when the mission has the film: each takes an Action of
    // a small pool.
    if (const void *video = GetScriptSymbolValue("SS209Vid")) {
        HookActionRef action;
        action.video = static_cast<const ResourceHandle *>(video);
        dunAddEventHook(o, 0, 2, action);
    }
    if (ShipInfo *s = ShipOf(o)) s->accuracy = 75;
    // With the director option on, the player ship gets a demo attack order and flies on
    // autopilot.
    if (ShipInfo *info = gCoreState.options.optDirector ? ShipOf(o) : nullptr) {
        info->programLabel = "Player Demo Attack";
        dunai_SetOrder(info, 1, 0, 0, 0, 1, dunai_EvalDefault, 80, 0);
        dunai_SetOrderState(info, 1, 34, 0, 0, 0);
        dunai_StartOrder(o, 1);
        o->sim->flags |= SimFlag::Autopilot;
    }
}

constexpr uint32_t kOn = Sc::On, kOff = Sc::Off;

// An optional ON/OFF: absent reads as on.
bool SwitchOn(ScriptRun &run) { return OptionalKeywordInRange(run, kOn, kOff) != 1; }

// Decodes an object operand with the flag true, as most object statements here do.
SceneItem *Object(ScriptRun &run) { return DecodeObjectOperand(run, true); }

// The model a model symbol names, loaded.
void *ModelOperand(ScriptRun &run) {
    ScriptSymbol *s = DecodeSymbolOperand(run, SymKind::Model | SymKind::MustExist);
    ResourceHandle *h = ScriptSymbolResource(s);
    return h ? resmanLoad(h) : nullptr;
}

// Control routines (CONTROL_NULL .. CONTROL_FREE) and simulators (SIM_NULL ..
// SIM_STARGATE), one table.
const ControlRoutine kRoutines[11] = {dunNullRoutine,  dunControlPlayer, dunControlTest, dunai_ThinkShip,
                                      dunai_ThinkFree, dunControlFree,   dunStampSim,    dunFlyShip,
                                      dunSimSpin,      dunSimChaos,      dunSimStargate};
// A control keyword's index i selects kRoutines[i]; a simulator keyword's index j selects
// kRoutines[6 + j], so the first simulator gives dunStampSim and the fifth dunSimStargate.
constexpr uint32_t kControlNull = Sc::ControlNull, kSimNull = Sc::SimNull;

// ---- Symbols and placement mode -------------------------------------------------------------

// The first symbol takes the second one's value.
void CopySymbol(ScriptRun &run, uint32_t kind) {
    ScriptSymbol *to = DecodeSymbolOperand(run, kind);
    ScriptSymbol *from = DecodeSymbolOperand(run, kind | SymKind::MustExist);
    to->value = from->value;
    to->object = from->object;
    to->flags = (to->flags & ~SymFlag::Word) | (from->flags & SymFlag::Word);
}

void CopyScn(ScriptRun &run) { CopySymbol(run, SymKind::SceneItem); }
void CopySym(ScriptRun &run) { CopySymbol(run, SymKind::Any); }

// Copies through the integer accessors, so only the source's integer value reaches the target.
void CopyVar(ScriptRun &run) {
    ScriptSymbol *to = DecodeSymbolOperand(run, SymKind::Any);
    ScriptSymbol *from = DecodeSymbolOperand(run, SymKind::Any | SymKind::MustExist);
    ScriptSetSymbolInt(to, ScriptSymbolInt(from));
}

// ---- Object list and flags --------------------------------------------------------------------

void Passive(ScriptRun &run) {
    if (SceneItem *item = Object(run)) dunMoveNextToCurrent(item);
}

void SimPriority(ScriptRun &run) {
    if (SceneItem *item = Object(run)) dunMoveToFront(item);
}

// ON or OFF is required here; ON sets bit 16 of the item's flags and OFF clears it.
void Permanent(ScriptRun &run) {
    SceneItem *item = Object(run);
    const bool on = KeywordInRange(run, kOn, kOff) == 0;
    if (!item) return;
    if (on) item->flags |= 16;
    else item->flags &= ~16u;
}

void Indestruct(ScriptRun &run) {
    SceneItem *item = Object(run);
    const bool on = SwitchOn(run);
    if (!item || !item->sim) return;
    // ON sets Protected and the item's 0x200 flag; OFF clears only Protected and leaves 0x200 set.
    if (on) {
        item->sim->flags |= SimFlag::Protected;
        item->flags |= 0x200;
    } else {
        item->sim->flags &= ~SimFlag::Protected;
    }
}

void Traceable(ScriptRun &run) {
    // The object is decoded with the flag false, as the camera's target is.
    SceneItem *item = DecodeObjectOperand(run, false);
    const bool on = SwitchOn(run);
    if (!item) return;
    // ON makes the object traceable by clearing Untraceable.
    if (on) item->flags &= ~SceneFlag::Untraceable;
    else item->flags |= SceneFlag::Untraceable;
}

void DShield(ScriptRun &run) {
    SceneItem *item = Object(run);
    const bool on = SwitchOn(run);
    if (!item || !item->sim) return;
    if (on) item->sim->flags |= SimFlag::Shielded;
    else item->sim->flags &= ~SimFlag::Shielded;
}

// ---- Creation ---------------------------------------------------------------------------------

void Create(ScriptRun &run) {
    ScriptSymbol *name = DecodeSymbolOperand(run, SymKind::SceneItem);
    ScriptSymbol *part = DecodeSymbolOperand(run, SymKind::Part3D);
    void *model = ModelOperand(run);
    const int32_t control = OptionalKeywordInRange(run, kControlNull, Sc::ControlFree);
    if (control < 0) ScriptFail(run, ScriptStatus::Stack, "CREATE Expected CONTROL Routine");
    const int32_t sim = OptionalKeywordInRange(run, kSimNull, Sc::SimStargate);
    if (sim < 0) ScriptFail(run, ScriptStatus::Stack, "CREATE Expected SIMULATOR Routine");
    // Both symbols, the last-ship symbol and the last-part symbol all receive the new object or
    // its root part.
    SceneItem *item = CreateScriptObject(model, kRoutines[control], kRoutines[6 + sim]);
    ScriptSetSymbolObject(name, item);
    ScriptSetSymbolObject(gScriptCompilerState.symLastShip, item);
    item->linkRecord = name;
    // The object belongs to the system current when it is made.
    item->systemNumber = gWorldSharedState.dunCurrentSystem;
    ScriptSetSymbolThing(gScriptCompilerState.symLast3dp, item->avatar->root);
    ScriptSetSymbolThing(part, item->avatar->root);
    dunCopySimToModel(item);
}

// Switches an object's control routine, decoded from the control keywords only.
void Control(ScriptRun &run) {
    SceneItem *item = Object(run);
    // Only control routines: another keyword would index past the table.
    const int32_t index = OptionalKeywordInRange(run, kControlNull, Sc::ControlFree);
    if (index < 0) ScriptFail(run, ScriptStatus::Stack, "CONTROL Expected CONTROL Routine");
    if (!item) return;
    // The drive's ramp, target and demand are zeroed unless the ship is in the drive at the time.
    if (item->sim && !(item->sim->flags & SimFlag::Lds)) {
        item->sim->ldsRamp = 0;
        item->sim->ldsTarget = item->sim->ldsDemand = 0.0f;
    }
    // The scratch word is reset so the new routine starts from zero.
    item->controlScratch = 0;
    item->control = kRoutines[index];
}

void SetModel(ScriptRun &run) {
    SceneItem *item = Object(run);
    void *model = ModelOperand(run);
    if (!item) return;
    P3DSetObjectModel(item, model);
    // After the swap the root's collision model is looked up for the new model and the docking
    // ports are placed again.
    item->avatar->root->collision = dunFindCollisionModel(model);
    dunPlaceDockingPorts(item);
}

// ---- Placement and motion ---------------------------------------------------------------------

void Place(ScriptRun &run) {
    // The kind bits before marking decide the form: a scene item reads three coordinates, a 2D
    // node reads two, and any other symbol reads none.
    ScriptSymbol *s = DecodeSymbolOperand(run, SymKind::MustExist);
    const uint32_t kind = s->kind;
    // The symbol is marked as both a scene item and a 2D object whichever form is taken.
    s->kind |= SymKind::SceneItem | 512;
    if (kind & SymKind::SceneItem) {
        double x = DecodeNumberOperand(run), y = DecodeNumberOperand(run), z = DecodeNumberOperand(run);
        SceneItem *item = ScriptSymbolObject(s);
        if (!item || !item->sim) return;
        ApplyPlacementMode(&x, &y, &z);
        SetScriptObjectPosition(item, x, y, z);
        // Pushed clear of ships first, so the gravity well is found for the final position.
        PushClearOfShips(item);
        dunFindGravityWell(item);
        dunCopySimToModel(item);
    } else if (kind & 512) {
        const float x = DecodeNumberOperand(run), y = DecodeNumberOperand(run);
        if (auto *node = static_cast<WireframeNode *>(ScriptSymbolThing(s))) {
            node->x = x;
            // A node's y is stored negated.
            node->y = -y;
        }
    }
}

// Turns and moves a into b's frame: a's matrix is post-multiplied by b's, and a's world position
// (the origin offset added back) and its velocity go through b's transposed matrix.
void Orient(ScriptRun &run) {
    SceneItem *a = Object(run);
    SceneItem *b = Object(run);
    if (!a || !b || !a->sim || !b->sim) return;
    const Mat4 &m = b->sim->matrix;
    MatPostMultiply(a->sim->matrix, m);
    const Vec3d &o = gRes.WorldOriginOffset;
    Vec3 p{float(a->sim->position.x + o.x), float(a->sim->position.y + o.y), float(a->sim->position.z + o.z)};
    MatTransformPointTransposed(p, p, m);
    // The origin offset is removed again, in float precision.
    SetScriptObjectPosition(a, float(p.x - o.x), float(p.y - o.y), float(p.z - o.z));
    MatTransformPointTransposed(a->sim->velocity, a->sim->velocity, m);
}

void PlaceRandom(ScriptRun &run) {
    SceneItem *item = Object(run);
    const float radius = DecodeNumberOperand(run);
    if (!item || !item->sim) return;
    // Each axis takes a value from -500 to 499 before the vector is normalised into a random
    // direction.
    Vec3 d{float(dunRand15() % 1000 - 500), float(dunRand15() % 1000 - 500), float(dunRand15() % 1000 - 500)};
    VecNormalise(d);
    // The radius operand counts hundreds of units: radius 10 places the item 1000 units from the
    // placement origin.
    double x = d.x * radius * 100, y = d.y * radius * 100, z = d.z * radius * 100;
    ApplyPlacementMode(&x, &y, &z);
    SetScriptObjectPosition(item, x, y, z);
    PushClearOfShips(item);
    dunFindGravityWell(item);
    dunCopySimToModel(item);
}

void Vel(ScriptRun &run) {
    SceneItem *item = Object(run);
    Vec3 v{DecodeNumberOperand(run), DecodeNumberOperand(run), DecodeNumberOperand(run)};
    if (!item || !item->sim) return;
    // In relative mode the reference's velocity is added, so 0 0 0 makes the item move with the
    // reference.
    if (!gScriptInterpState.placementMode && gScriptMissionState.placementReference &&
        gScriptMissionState.placementReference->sim) {
        const Vec3 &r = gScriptMissionState.placementReference->sim->velocity;
        v = {v.x + r.x, v.y + r.y, v.z + r.z};
    }
    item->sim->velocity = v;
    item->sim->speed = VecLengthApprox(v);
}

void Rot(ScriptRun &run) {
    SceneItem *item = Object(run);
    // Angles are read as y, x, z and applied about Z, then X, then Y; the three optional spins set
    // both the item's spin fields and the sim's turn rates.
    const float y = DecodeNumberOperand(run), x = DecodeNumberOperand(run), z = DecodeNumberOperand(run);
    const float ys = OptionalNumberOperand(run), xs = OptionalNumberOperand(run), zs = OptionalNumberOperand(run);
    if (!item || !item->sim) return;
    MatRotateZ(z, item->sim->matrix);
    MatRotateX(x, item->sim->matrix);
    MatRotateY(y, item->sim->matrix);
    item->pitchSpin = xs;
    item->yawSpin = ys;
    item->rollSpin = zs;
    item->sim->turnRates = {xs, ys, zs};
}

// DIRECTOR object second kind hold: the script's own camera row cuts to the
// object and holds the camera against other events.
void Director(ScriptRun &run) {
    SceneItem *item = Object(run);
    SceneItem *second = nullptr;
    // The second operand is peeked: a scene-item symbol is consumed as the second object, anything
    // else is read as an integer and dropped.
    const ScriptToken &t = ScriptPeek(run);
    ScriptSymbol *s = t.code == Sc::Symbol ? ScriptSymbolAt(t.arg) : nullptr;
    if (s && (s->kind & SymKind::SceneItem)) {
        ScriptNext(run);
        second = ScriptSymbolObject(s);
    } else {
        DecodeIntegerOperand(run);
    }
    const int32_t kind = KeywordInRange(run, kCamFirst, kCamLast);
    const int32_t hold = DecodeIntegerOperand(run);
    if (!item) return;
    // Only the script's own camera-event row is rewritten, with the routine of the kind's kCameras
    // row.
    CameraEventRow &row = gPresentState.cameraEvents[kScriptCameraRow];
    row.routine = kCameras[kind].routine;
    row.hold = hold;
    if (gPresentState.cameraViewHooks.enterCinematic) gPresentState.cameraViewHooks.enterCinematic();
    // The external view is on before the trigger: without it a cut to any
    // object but the player's ship is refused.
    gPresentState.cinematicView = 1;
    // The lock is released just for the trigger and set again after it.
    gPresentState.cameraLock = 0;
    EventCameraTrigger(item, second, kScriptCameraRow);
    gPresentState.cameraLock = 1;
}

void NoContact(ScriptRun &run) {
    // The symbol may name a scene item or a 2D object.
    ScriptSymbol *s = DecodeSymbolOperand(run, SymKind::SceneItem | 512 | SymKind::MustExist);
    const bool on = SwitchOn(run);
    SceneItem *item = ScriptSymbolObject(s);
    if (!item || !item->avatar) return;
    if (on) {
        item->avatar->flags16 |= AvatarState::NoContact;
        // ON also takes the item off the contact list; OFF stamps the list as changed at the
        // current game clock instead.
        dunRemoveContact(item);
    } else {
        item->avatar->flags16 &= ~AvatarState::NoContact;
        gAiState.dunContactListChanged = gCoreState.frame.dunGameClock;
    }
}

// PLACE_BETWEEN object a b distance [switch]: a distance beyond either end
// keeps a's radius clear of it.
void PlaceBetween(ScriptRun &run) {
    SceneItem *item = Object(run);
    SceneItem *a = Object(run);
    SceneItem *b = Object(run);
    // The distance operand counts hundreds of units.
    float d = DecodeNumberOperand(run) * 100.0f;
    const bool on = SwitchOn(run);
    if (!item || !a || !b || !item->sim || !a->sim || !b->sim) return;
    float r = a->sim->radius;
    // A planet body counts with half its radius.
    if (a->avatar && (a->avatar->flags & AvatarFlag::PlanetBody)) r /= 2;
    // Distances above 1 grow by a's radius and negative ones shrink by it, while 0 to 1 stay:
    // operand 5 with r 200 gives 500 + 200 = 700.
    if (d > 1.0f) d += r;
    else if (d < 0.0f) d -= r;
    const Vec3d p =
        on ? dunRandomPointBetween(&item->sim->matrix, a, b, d) : dunRandomPlacement(&item->sim->matrix, a, b, d);
    SetScriptObjectPosition(item, p.x, p.y, p.z);
    dunFindGravityWell(item);
    dunCopySimToModel(item);
}

void PlaceInOrbit(ScriptRun &run) {
    SceneItem *item = Object(run);
    SceneItem *centre = Object(run);
    SceneItem *ref = Object(run);
    const float altitude = DecodeNumberOperand(run);
    if (!item || !centre || !ref || !item->sim || !centre->sim || !ref->sim) return;
    // Distance from the centre is half its radius plus altitude times 100000: radius 2000 and
    // altitude 0.5 give 1000 + 50000 = 51000.
    const float d = centre->sim->radius / 2.0f + altitude * 100000.0f;
    const Mat4 &c = centre->sim->matrix, &r = ref->sim->matrix;
    Vec3 u{r.m[12] - c.m[12], r.m[13] - c.m[13], r.m[14] - c.m[14]};
    VecNormalise(u);
    Vec3 side;
    // The side vector is the cross product of the centre-to-reference direction with world up, so
    // the item sits beside that line; velocity and gravity well are left unchanged.
    VecCross(u, Vec3{0, 1, 0}, side);
    SetScriptObjectPosition(item, c.m[12] + side.x * d, c.m[13] + side.y * d, c.m[14] + side.z * d);
}

void AttachSink(ScriptRun &run) {
    SceneItem *item = Object(run);
    if (!item || !item->avatar) return;
    // The object is given free targeting control, collision priority 60 and the bounce contact.
    item->control = dunControlFreeTargeting;
    item->avatar->collisionPriority = 60;
    item->avatar->contactHandler = dunContactBounce;
}

void Shatter(ScriptRun &run) {
    SceneItem *item = Object(run);
    const bool on = SwitchOn(run);
    // ON passes 0 and OFF 0xFF as the fifth argument of dunBreakOffDebris.
    if (item) dunBreakOffDebris(item, 0, 0, 0, on ? 0 : uint8_t(0xFF), 0);
}

void Vent(ScriptRun &run) {
    SceneItem *item = Object(run);
    const int32_t a = ScriptTrunc(DecodeNumberOperand(run)), b = ScriptTrunc(DecodeNumberOperand(run));
    // The offset counts hundreds of units in the object's own frame and is turned by the object's
    // matrix before the rupture is added.
    Vec3 offset{DecodeNumberOperand(run) * 100, DecodeNumberOperand(run) * 100, DecodeNumberOperand(run) * 100};
    // The optional life must fit 16 bits, or the statement is refused.
    const int32_t c = OptionalCheckedInteger(run, kVentLife);
    if (run.refused || !item || !item->sim) return;
    MatTransformPointTransposed(offset, offset, item->sim->matrix);
    AddHullRupture(item, a, b, &offset, c);
}

// CORPSE object, then one operand skipped unread (even a keyword).
void Corpse(ScriptRun &run) {
    SceneItem *item = Object(run);
    // The next token is consumed without being decoded.
    ScriptNext(run);
    if (item) P3DMakeWreck(item);
}

void ChaosEffect(ScriptRun &run) {
    SceneItem *item = Object(run);
    if (item && item->sim)
        CreateParticleSystem(item, &item->sim->matrix, 0, 0x200000, 100, 49, 240, 13500.0f, 70, 15.0f);
}

void Colour(ScriptRun &run) {
    auto *part = ScriptSymbolPart(DecodeSymbolOperand(run, SymKind::Part3D));
    const int32_t n = CheckedInteger(run, kColourIndex);
    // A colour outside 0..65535 refuses and leaves the part's colour as it was.
    if (part && !run.refused) part->colourIndex = uint16_t(n);
}

void Wireframe(ScriptRun &run) {
    auto *part = ScriptSymbolPart(DecodeSymbolOperand(run, SymKind::Part3D | SymKind::MustExist));
    if (part) part->flags |= TDPFlag::Edges;
}

void AddChild(ScriptRun &run) {
    auto *parent = ScriptSymbolPart(DecodeSymbolOperand(run, SymKind::Part3D | SymKind::MustExist));
    ScriptSymbol *child = DecodeSymbolOperand(run, SymKind::Part3D);
    void *model = ModelOperand(run);
    const float x = DecodeNumberOperand(run), y = DecodeNumberOperand(run), z = DecodeNumberOperand(run);
    if (!parent) return;
    // The child is made at the offset under the parent; both the child symbol and the last-part
    // symbol then name it.
    TDP *node = dunAddChildTDP(parent, model, x, y, z);
    ScriptSetSymbolThing(child, node);
    ScriptSetSymbolThing(gScriptCompilerState.symLast3dp, node);
    // The child keeps an actor but is never collidable.
    node->flags = (node->flags | TDPFlag::HasActor) & ~TDPFlag::Collidable;
    dunRefreshModelRadius(node);
}

void NebModel(ScriptRun &run) { P3DSetCelestialSphere(static_cast<vt_model *>(ModelOperand(run))); }

void Convert2Pts(ScriptRun &run) {
    const char *input = DecodeTextOperand(run);
    const char *output = DecodeTextOperand(run);
    char from[kGamePathBytes], to[kGamePathBytes];
    // The input is resolved as a game path and the output as a debug path; if either fails nothing
    // is saved and no box is shown.
    if (!ScriptGamePath(run, input, from, sizeof from) || !ScriptDebugPath(run, output, to, sizeof to)) return;
    LwoSavePoints(from, to);
    dunErrorBox("LWO Points save completed", "SCRIPT Processor");
}

// ---- Level of detail, planets and the sky --------------------------------------------------

// LOD_SWAP near far [margin]: the switch sizes and margin of the detail
// choice (the margin 0 when left out).
void LodSwap(ScriptRun &run) {
    // Near and far sizes go straight to the low and high detail thresholds.
    const float nearSize = DecodeNumberOperand(run), farSize = DecodeNumberOperand(run);
    const float margin = OptionalNumberOperand(run);
    gPresentState.p3d.detailLow = nearSize;
    gPresentState.p3d.detailHigh = farSize;
    gPresentState.p3d.detailMargin = margin;
}

// PLANET name texture size [x] [ON]: a sun from the sun model with ON, a
// textured planet otherwise; either a gravity body of the sky world.
void Planet(ScriptRun &run) {
    ScriptSymbol *symbol = DecodeSymbolOperand(run, SymKind::SceneItem);
    const char *texture = DecodeTextOperand(run);
    const float size = float(CheckedNumber(run, kPlanetSize));
    OptionalNumberOperand(run);  // read and not used
    // Only ON makes a sun; OFF or no keyword makes a planet.
    const bool sun = OptionalKeywordInRange(run, kOn, kOff) == 0;
    if (run.refused) return;
    SceneItem *o;
    if (sun) {
        o = CreateScriptObject(dunLoadSunModel(), dunNullRoutine, dunStampSim);
        dunSetDrawRoutines(o, dunCopySimToModel, P3DPlaceSkyBodyFull);
    } else {
        o = CreateScriptObject(nullptr, dunNullRoutine, dunStampSim);
        // A planet is given no model; its look comes from the texture request and P3DPlaceSkyBody.
        gPresentSkyState.planetTextureRequest = 1;
        dunLoadPlanetTexture();
        dunSetDrawRoutines(o, dunCopySimToModel, P3DPlaceSkyBody);
    }
    // The body is moved next to the current item in the object list.
    dunMoveNextToCurrent(o);
    Avatar *a = o->avatar;
    a->flags16 |= AvatarState::GravityBody;
    a->contactHandler = dunContactGravityBody;
    a->collisionPriority = 88;
    TDP *root = a->root;
    root->flags |= TDPFlag::SkyWorld;
    root->materialName = texture;
    // The avatar's scale keeps the size's integer part.
    a->scale = int32_t(size);
    // The radius is size times 100000; the mass is that of a sphere of radius size/2 x 1000 at
    // 5500: size 10 gives radius 1000000 and mass 5000 cubed x 3.14159 x 5500, about 2.16e15.
    const float radius = size / 2 * 100000 * 2.0f;
    o->sim->radius = radius;
    root->radius = radius;
    const float r = size / 2 * 1000;
    o->sim->mass = r * r * r * 3.14159f * 5500.0f;
    dunCopySimToModel(o);
    gScriptMissionState.currentPlanet = o;
    ScriptSetSymbolObject(symbol, o);
    o->linkRecord = symbol;
}

// FIND_PLANET name body [n]: the named body of the current system; a body
// that may be approached conventionally takes the scale n.
void FindPlanet(ScriptRun &run) {
    ScriptSymbol *symbol = DecodeSymbolOperand(run, SymKind::SceneItem);
    const char *name = DecodeTextOperand(run);
    const int32_t n = OptionalCheckedInteger(run, kBodyScale);
    if (run.refused) return;
    SceneItem *body = dunFindNamedBody(name);
    ScriptSetSymbolObject(symbol, body);
    if (!body) return;
    // Only a body flagged LagrangeTurned takes the scale.
    if (body->avatar && (body->avatar->flags & AvatarFlag::LagrangeTurned)) body->avatar->scale = n;
    body->linkRecord = symbol;
}

// STARFIELD count ON|OFF [kind [m]]: the stars, the nebula switch and the
// sky of the player's system (kind 0) or of the kind given.
void Starfield(ScriptRun &run) {
    const int32_t count = DecodeIntegerOperand(run);
    const bool on = KeywordInRange(run, kOn, kOff) == 0;
    if (!ScriptNumberFits(run, count, kStarCount)) return;
    // The sky's kind and angle come after; a kind it cannot use leaves the
    // sky as it was.
    const uint32_t rest = run.pc;
    const int32_t kind = OptionalCheckedInteger(run, kSkyKind);
    if (run.refused) return;
    // The kind was only checked; rewinding lets it be read again after the starfield is built.
    run.pc = rest;
    P3DGenerateStarfield(count);
    gPresentState.p3d.nebulaOn = on ? 0xFF : 0;
    // Outside the front end the screen is cleared, shown if it has pixels, and the loading flag
    // dropped.
    if (!gPlatformState.inFrontEnd) {
        ClearSurface(&gPlatformState.ScreenSurface, 0);
        if (gPlatformState.ScreenSurface.pixels) DisplayPresent(&gPlatformState.TheDisplayMode);
        gCoreState.loading = 0;
    }
    P3DBuildBackgroundScenes();
    int32_t sky = kind;
    OptionalNumberOperand(run);
    if (sky == 0) {
        if (gWorldObjectsState.dunPlayerShip)
            P3DSetSkyForSystem(int16_t(gWorldObjectsState.dunPlayerShip->systemNumber));
    } else {
        const float m = DecodeNumberOperand(run);
        // Positive kinds lose 1 and negative kinds keep their value: kind 3 gives sky 2, kind -2
        // gives sky -2, kind -1 gives sky -1.
        if (sky < 0) ++sky;
        P3DSetSkyColours(int16_t(sky - 1), 26.0f, m);
    }
    // The no-nebula render option overrides the switch.
    if (gPresentState.renderOptions.noNebula) gPresentState.p3d.nebulaOn = 0;
    gScriptDialogueState.dialogueHoldOff = 0;
    dunClearDialogue();
}

void NebCol(ScriptRun &run) {
    uint8_t colour[3];
    for (uint8_t &c : colour) {
        const int32_t v = DecodeIntegerOperand(run);
        // A byte out of range refuses the statement; the check at the end then keeps the sky light
        // unchanged.
        if (ScriptNumberFits(run, v, kColourByte)) c = uint8_t(v);
    }
    if (run.refused) return;
    for (int i = 0; i < 3; ++i) gPresentState.p3d.skyLight[i] = colour[i];
}

// ---- Placement and motion that the AI and the drive share ---------------------------------

// PLACE_BEHIND object leader spacing counter: the next slot of a formation
// behind the leader; the counter literal counts on in the script's data.
// Without both objects the spacing and counter run as no-op tokens.
void PlaceBehind(ScriptRun &run) {
    SceneItem *item = Object(run);
    SceneItem *leader = Object(run);
    if (!item || !leader) return;
    const float spacing = DecodeNumberOperand(run) * 100.0f;
    // The counter is read before it is advanced in the data, so successive runs take slots 0, 1, 2
    // and so on.
    const float counter = PostIncrementOperand(run);
    if (!ScriptNumberFits(run, counter, kFormationSlot)) return;
    dunFormationPosition(item, leader, spacing, ScriptTrunc(counter));
}

// VEL_TOWARDS object target speed [ON]: turned to face the target, then
// flying at it (the drive's speed and limit with ON).
void VelTowards(ScriptRun &run) {
    SceneItem *item = Object(run);
    SceneItem *target = Object(run);
    const float speed = DecodeNumberOperand(run) * 100.0f;
    const bool lds = OptionalKeywordInRange(run, kOn, kOff) == 0;
    if (!item || !target || !item->sim || !target->sim) return;
    Sim *s = item->sim;
    const Vec3d &p = s->position, &q = target->sim->position;
    Vec3 u{float(q.x - p.x), float(q.y - p.y), float(q.z - p.z)};
    VecNormalise(u);
    MatLookAlong(u, nullptr, s->matrix);
    // Turning the player under autopilot stops the navigation program through the GUI hook first.
    if (item == gWorldObjectsState.dunPlayerShip && (s->flags & SimFlag::Autopilot))
        dunCall(ScriptGui().navStopProgram);
    // With ON the ship enters the drive at the speed and its velocity is left alone; without it
    // the velocity is set along the facing and every drive setting is cleared.
    if (lds) {
        s->thrust.z = s->ldsTarget = speed;
        s->flags |= SimFlag::Lds;
        s->speed = speed;
    } else {
        s->velocity = {u.x * speed, u.y * speed, u.z * speed};
        s->ldsRamp = 0;
        s->ldsTarget = s->ldsDemand = 0.0f;
        s->thrust.z = 0.0f;
        s->flags &= ~SimFlag::Lds;
        s->speed = VecLengthApprox(s->velocity);
    }
}

// ROT_REL object a b c: turned about its own axes, by b about X, then a
// about Y, then c about Z.
void RotRel(ScriptRun &run) {
    SceneItem *item = Object(run);
    const float a = DecodeNumberOperand(run), b = DecodeNumberOperand(run), c = DecodeNumberOperand(run);
    if (!item || !item->sim) return;
    MatRotateX(b, item->sim->matrix);
    MatRotateY(a, item->sim->matrix);
    MatRotateZ(c, item->sim->matrix);
}

void AddMotor(ScriptRun &run) {
    SceneItem *item = Object(run);
    auto *part = ScriptSymbolPart(DecodeSymbolOperand(run, SymKind::Part3D | SymKind::MustExist));
    const int32_t n = CheckedInteger(run, kMotor);
    if (run.refused || !item || !part || !item->avatar) return;
    dunAddNodeChannel(part, 10, 3);
    dunAddNodeChannel(part, 13, 3);
    // Two channels are added to the part before the object's motor number is stored.
    item->avatar->motor = n;
}

// ---- Model editing -----------------------------------------------------------------------

// The library model of a model symbol, its handle's name hash cleared
// first so that a later registration of the file loads a fresh copy.
vt_model *EditedModel(ScriptSymbol *s) {
    ResourceHandle *h = ScriptSymbolResource(s);
    if (!h) return nullptr;
    // Clearing the hash also means edits in SIZE, SCALE and the others apply to the library model
    // itself.
    h->nameHash = 0;
    return static_cast<vt_model *>(resmanLoad(h));
}
// Decodes a model symbol without requiring that it already exist.
vt_model *EditedModel(ScriptRun &run) { return EditedModel(DecodeSymbolOperand(run, SymKind::Model)); }

void Flip(ScriptRun &run) {
    SceneItem *item = Object(run);
    if (item && item->avatar && item->avatar->root)
        P3DFlipModelFaces(static_cast<vt_model *>(item->avatar->root->model));
}

// SIZE symbol radius: an object's radius, or a model scaled to it.
void Size(ScriptRun &run) {
    ScriptSymbol *s = DecodeSymbolOperand(run, SymKind::Any | SymKind::MustExist);
    const float radius = DecodeNumberOperand(run);
    if (s->kind & SymKind::SceneItem) {
        // An object's sim radius is set directly and no model is touched.
        if (SceneItem *item = ScriptSymbolObject(s); item && item->sim) item->sim->radius = radius;
        return;
    }
    // Any symbol that is not a scene item is treated as a model.
    if (vt_model *m = EditedModel(s)) NormaliseModelRadius(m, radius);
}

void Scale(ScriptRun &run) {
    vt_model *m = EditedModel(DecodeSymbolOperand(run, SymKind::Model | SymKind::MustExist));
    const float percent = DecodeNumberOperand(run);
    // The percent operand becomes a factor: 50 halves the model and its collision shape.
    if (m) ScaleModelAndCollision(m, percent / 100.0f);
}

// SCALE_ONCE: the statement's own tokens become no-op tokens, so that the
// shared model of a class is scaled once however many ships are made.
void ScaleOnce(ScriptRun &run) {
    // run.statement is the statement's first token and run.pc is past its last operand once Scale
    // returns, so exactly this statement's tokens become remarks.
    const uint32_t first = run.statement;
    Scale(run);
    for (uint32_t i = first; i < run.pc; ++i) gScriptCompilerState.scriptTokens[i] = {Sc::Remark, 0};
}

void Slide(ScriptRun &run) {
    vt_model *m = EditedModel(run);
    const float x = DecodeNumberOperand(run), y = DecodeNumberOperand(run), z = DecodeNumberOperand(run);
    if (m) SlideModel(m, x, y, z);
}

void Reflect(ScriptRun &run) {
    vt_model *m = EditedModel(run);
    const int32_t axis = DecodeIntegerOperand(run);
    // An axis outside 0..2 refuses; a model that fails to load skips the reflect.
    if (ScriptNumberFits(run, axis, kAxis) && m) ReflectModel(m, axis);
}

void RotX90(ScriptRun &run) {
    if (vt_model *m = EditedModel(run)) RotateModelX90(m);
}
void SphMap(ScriptRun &run) {
    if (vt_model *m = EditedModel(run)) ApplySphereMap(m);
}
void CylMap(ScriptRun &run) {
    if (vt_model *m = EditedModel(run)) ApplyCylinderMap(m);
}
void PlnMap(ScriptRun &run) {
    if (vt_model *m = EditedModel(run)) ApplyPlaneMap(m);
}

void Materl(ScriptRun &run) {
    auto *part = ScriptSymbolPart(DecodeSymbolOperand(run, SymKind::Part3D));
    const char *name = DecodeTextOperand(run);
    // The part's own model takes the material, shared by any other part that uses it.
    if (part) P3DSetModelMaterial(static_cast<vt_model *>(part->model), name);
}

void SaveModel(ScriptRun &run) {
    vt_model *m = EditedModel(run);
    const char *file = DecodeTextOperand(run);
    char path[kGamePathBytes];
    // The model is saved only if it loads and the file resolves as a debug path.
    if (m && ScriptDebugPath(run, file, path, sizeof path)) P3DSaveModelFile(path, m);
}

// ---- Bodies, fields and effects ----------------------------------------------------------

// The script's wire globe, one for the mission: made by the first MACROOB
// or ATTACH_LDS_FIELD round its object.
void MakeScriptHud(SceneItem *item, Vec3 centre, Vec3 radii) {
    // Only the first call in a mission makes the globe; later calls are ignored even for other
    // objects.
    if (gScriptMissionState.scriptHud) return;
    gScriptMissionState.scriptHud = dunAllocHUD();
    dunCall(ScriptHud().addScriptHud, gScriptMissionState.scriptHud, item, centre, radii);
}

// A field's centre, extents and spread: any number a float holds.
constexpr ScriptRange kFieldNumbers[7] = {ScriptAnyFloat("centre"), ScriptAnyFloat("centre"), ScriptAnyFloat("centre"),
                                          ScriptAnyFloat("extent"), ScriptAnyFloat("extent"), ScriptAnyFloat("extent"),
                                          ScriptAnyFloat("spread")};

void MacroOb(ScriptRun &run) {
    const int32_t kind = DecodeIntegerOperand(run);
    float v[7];
    // The seven floats are centre x y z, extent x y z and spread, in that order.
    for (int i = 0; i < 7; ++i) v[i] = float(CheckedNumber(run, kFieldNumbers[i]));
    // Pieces above the pool's size refuse the statement before any body is made.
    const int32_t density = CheckedInteger(run, kBeltDensity), pieces = CheckedInteger(run, kBeltPieces);
    if (run.refused) return;
    SceneItem *body = dunCreateSolarBody(kind, Vec3{v[0], v[1], v[2]}, Vec3{v[3], v[4], v[5]}, v[6], density, pieces);
    // The globe is made only when a body is made.
    if (body) MakeScriptHud(body, Vec3{v[0], v[1], v[2]}, Vec3{v[3], v[4], v[5]});
}

// ATTACH_LDS_FIELD object [ON]: the object's reach six times larger, a
// scripted contact instead of the ship collision.
void AttachLdsField(ScriptRun &run) {
    SceneItem *item = Object(run);
    const bool on = SwitchOn(run);
    if (!item || !item->sim || !item->avatar || !item->avatar->root) return;
    TDP *root = item->avatar->root;
    if (on) {
        // ON multiplies both radii by 6 (500 becomes 3000, the globe's radii 3000) and OFF divides
        // both by 6.
        item->sim->radius *= 6;
        root->radius *= 6;
        const float r = root->radius;
        MakeScriptHud(item, Vec3{0, 0, 0}, Vec3{r, r, r});
        item->avatar->collisionPriority = 0;
        item->avatar->contactHandler = dunContactScripted;
        // ON sets the root's 0x8000 flag and clears the item's 0x200 flag; OFF reverses both and
        // also sets 0x100 on the globe if one exists.
        root->flags |= 0x8000;
        item->flags &= ~0x200u;
    } else {
        item->sim->radius /= 6;
        root->radius /= 6;
        if (gScriptMissionState.scriptHud) gScriptMissionState.scriptHud->flags |= 0x100;
        item->avatar->contactHandler = dunCollideShips;
        root->flags &= ~0x8000u;
        item->flags |= 0x200;
    }
}

void ExpPrim(ScriptRun &) {
    // Nothing is spawned when there is no player ship.
    if (gWorldObjectsState.dunPlayerShip)
        P3DSpawnFlareShell(gWorldObjectsState.dunPlayerShip, 0, 0, 0, 2, 1, 100, 150, 240, 50, 30);
}

// ---- The engineering schematic's 2D objects ------------------------------------------------

constexpr uint32_t k2DObject = 512;

// The operand's symbol must be a 2D object; its stored node is returned.
WireframeNode *NodeOperand(ScriptRun &run) {
    return static_cast<WireframeNode *>(ScriptSymbolThing(DecodeSymbolOperand(run, k2DObject)));
}

// The plan of a 2D model symbol, loaded.
void *PlanOperand(ScriptRun &run) {
    ResourceHandle *h = ScriptSymbolResource(DecodeSymbolOperand(run, SymKind::Model2D));
    return h ? resmanLoad(h) : nullptr;
}

void Obj2D(ScriptRun &run) {
    ScriptSymbol *symbol = DecodeSymbolOperand(run, k2DObject);
    void *plan = PlanOperand(run);
    const int32_t colour = DecodeIntegerOperand(run);
    if (!ScriptNumberFits(run, colour, kNodeColour)) return;
    // A plan that fails to load leaves the symbol set to null.
    ScriptSetSymbolThing(symbol, plan ? WireframeNodeCreate(plan, colour) : nullptr);
}

// The schematic's root is the first node linked without a parent.
void LinkUnder(WireframeNode *parent, WireframeNode *node) {
    if (!node) return;
    // With no parent and a root already set, the node is appended under the root.
    if (!parent && !gPresentState.wireframeView.root) gPresentState.wireframeView.root = node;
    else WireframeListAppend(parent ? parent : gPresentState.wireframeView.root, node);
}

void LinkObj(ScriptRun &run) {
    WireframeNode *node = NodeOperand(run);
    // The parent is any optional symbol value, read as a node.
    void *parent = OptionalSymbolValue(run);
    LinkUnder(static_cast<WireframeNode *>(parent), node);
}

void ViewObj(ScriptRun &run) {
    WireframeNode *node = NodeOperand(run);
    const float dx = DecodeNumberOperand(run), dy = DecodeNumberOperand(run);
    WireframeSetOffsets(node, dx, dy);
}

void RelocObj(ScriptRun &run) { WireframeCentre(NodeOperand(run)); }

// SCHEMATIC colour file component [tag]: the component's plan, linked both
// ways with it, under the schematic's root.
void Schematic(ScriptRun &run) {
    const int32_t colour = DecodeIntegerOperand(run);
    // The result is not checked here; a refusal stops the statement at the run.refused test below.
    ScriptNumberFits(run, colour, kNodeColour);
    const char *file = DecodeTextOperand(run);
    const char *name = DecodeTextOperand(run);
    const int32_t tag = OptionalCheckedInteger(run, kTag);
    if (run.refused) return;
    // The component is looked up on the engineering ship, which PLAYER sets.
    EngComponent *component = dunFindComponentByName(gWorldDamageState.dunEngineeringShip, name);
    if (!component) return;
    char path[kGamePathBytes];
    // The file is registered as an LWO wireframe resource and loaded.
    ResourceHandle *h = ScriptGamePath(run, file, path, sizeof path) ? resmanRegister(path, ResLwo2Wri) : nullptr;
    void *plan = h ? resmanLoad(h) : nullptr;
    if (!plan) return;
    WireframeNode *node = WireframeNodeCreate(plan, colour);
    if (!node) return;
    // Node and component point at each other, and the optional tag becomes the node's mask.
    node->component = component;
    component->screenWidget = node;
    node->mask = uint16_t(tag);
    LinkUnder(nullptr, node);
    WireframeCentre(node);
}

// Reads no operands and does nothing.
void Nothing(ScriptRun &) {}

}  // namespace

// The rows come from SCRIPT_STATEMENT_ROWS(Object), ended by a row with a zero code and a null
// routine.
const ScriptStatementRow kObjectStatements[] = {SCRIPT_STATEMENT_ROWS(Object){0, nullptr}};
