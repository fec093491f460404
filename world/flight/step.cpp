/*
 * Runs one frame of the world: dunSimulationStep does the bookkeeping (ambience, alarm and mission
 * countdowns, stock launches, lights, engineering), then, unless collisions are off, places every
 * part and runs collisions, message handlers and control routines, then always simulators, model
 * updates, late control and sound upkeep. Each pass goes over the scene list through walkObjects,
 * and takesPart decides from the holds and the frozen flag which objects may act. The routine
 * table maps script names to routines, and dunAnimateTree with dunApplyChannel rebuilds each
 * animated part's local matrix every frame.
 */
#include "world/flight/step.h"
#include "world/cockpit_state.h"

#include <cstdlib>

#include "RES/vecmath.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/profiler.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "world/damage/engineering.h"
#include "world/flight/collision.h"
#include "world/flight/docking.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/mission_state.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objroutines.h"
#include "world/services.h"
#include "world/shared_state.h"
#include "world/universe/belts.h"
#include "world/universe/sound_place.h"

namespace {
// The AI's control routines, reached through its table (none in tests).
void dunThinkAi(SceneItem *item) { dunCall(dunAi().think, item); }
void dunThinkAiFree(SceneItem *item) { dunCall(dunAi().thinkFree, item); }
}  // namespace

// Names map to slots and routines; SIM_NULL maps to dunStampSim, so an object with the null
// simulator still gets its time stamp.
const SceneRoutine SceneRoutineTable[kSceneRoutineCount] = {
    {"CONTROL_NULL", RoutineSlot::Control, dunNullRoutine},   {"CONTROL_MAIN", RoutineSlot::Control, dunControlPlayer},
    {"CONTROL_TEST", RoutineSlot::Control, dunControlTest},   {"CONTROL_AI", RoutineSlot::Control, dunThinkAi},
    {"CONTROL_AIFREE", RoutineSlot::Control, dunThinkAiFree}, {"CONTROL_FREE", RoutineSlot::Control, dunControlFree},
    {"SIM_NULL", RoutineSlot::Simulator, dunStampSim},        {"SIM_MAIN", RoutineSlot::Simulator, dunFlyShip},
    {"SIM_ENG", RoutineSlot::Simulator, dunSimSpin},          {"SIM_CHAOS", RoutineSlot::Simulator, dunSimChaos},
    {"SIM_STARGATE", RoutineSlot::Simulator, dunSimStargate},
};

namespace {

bool dialoguePlaying() { return dunCall(dunScript().dialoguePlaying, nullptr); }

// Each pass end is recorded with the profiler and, when an observer is set, reported to it under
// the same name.
void mark(const char *name) {
    ProfilerCheckpoint(gCoreState.profileRecorder, name);
    if (gWorldFlightState.dunStepMarkObserver) gWorldFlightState.dunStepMarkObserver(name);
}

// The two continuous sounds the frame also silences when the simulation
// holds: slots 2 and 0 unless others were put in their place.
void setAmbience(int i, int32_t volume) {
    // An override slot wins; otherwise ambience 0 uses sound slot 2 and ambience 1 slot 0, and a
    // missing slot is skipped.
    SoundSlot *slot =
        gWorldFlightState.dunAmbienceSlots[i] ? gWorldFlightState.dunAmbienceSlots[i] : SoundGetSlot(i == 0 ? 2 : 0);
    if (slot) SoundSetVolume(slot, volume);
}

bool anyHold() { return gWorldFlightState.dunHoldA || gWorldFlightState.dunHoldB || gWorldFlightState.dunHoldC; }

// While frozen only the controlled object moves, and only when it is asked
// to keep moving outside the options screen; no object runs under a hold.
bool takesPart(const SceneItem *item) {
    if (anyHold()) return false;
    if (gCoreState.frame.dunFrozen) {
        const bool options = gWorldSharedState.StationId == Station::Options;
        return item == gWorldObjectsState.dunControlledObject && gCoreState.frame.dunKeepControlledMoving && !options;
    }
    return true;
}

// Every walk fetches the successor before it calls out. A call may still
// take that successor out of the list (deleted or parked); the walk then
// goes on from the current object when that one is still linked. A walk
// given a stop flag ends before the next object once a call has set it.
template <class F>
void walkObjects(F &&visit, const uint8_t *stop = nullptr) {
    SceneItem *head = dunSceneListHead();
    SceneItem *parked = dunParkedListHead();
    // The walk also ends at the parked list's head, so parked objects are never visited.
    for (SceneItem *it = head->next; it && it != head && it != parked && !(stop && *stop);) {
        SceneItem *next = it->next;
        visit(it);
        // A successor whose next is null has been unlinked, so the current object's next is read
        // again; if the current object was unlinked too that is null and the walk ends.
        if (next && next != head && !next->next) next = it->next;
        it = next;
    }
}

const DockingPort *dockedPort(const SceneItem *item) {
    // The first docked port in the chain is the one used.
    if (!item->sim || !item->sim->shipInfo) return nullptr;
    for (const DockingPort *p = item->sim->shipInfo->ports; p; p = p->next)
        if (p->flags & PortFlag::Docked) return p;
    return nullptr;
}

// A docked object slower than its partner flies with the partner's
// performance for its own calls only. Returns the block to put back.
FlightParams *sharePartnerFlight(SceneItem *item) {
    if (!item->sim) return nullptr;
    FlightParams *own = item->sim->flight;
    const DockingPort *port = dockedPort(item);
    // E.g. a docked item at speed 200 on a partner at 300 makes its calls with the partner's
    // block; its own pointer is returned so restoreFlight can put it back.
    if (port && port->partner && port->partner->sim && item->sim->speed < port->partner->sim->speed)
        item->sim->flight = port->partner->sim->flight;
    return own;
}

// An object deleted by its own call keeps its Sim record only until another
// object takes it; its SceneItem is not handed out again this frame.
void restoreFlight(SceneItem *item, FlightParams *own) {
    if ((item->flags & SceneFlag::InUse) && item->sim) item->sim->flight = own;
}

}  // namespace

void dunSimulationStep() {
    // Both ambience sounds are muted first, so every early return below leaves them silent.
    setAmbience(0, -10000);
    setAmbience(1, -10000);
    if (gWorldFlightState.dunStopStep) return;
    // The alarm timer runs down even in look-only mode.
    if (gWorldSharedState.dunAlarmTimer > 0) gWorldSharedState.dunAlarmTimer -= gCoreState.frame.dunFrameStep;
    if (gWorldFlightState.dunLookOnly) {
        dunCall(dunPresent().lookUpdate);
        return;
    }
    dunCall(dunScript().selectCurrentObjective);
    // Ambience is raised again only with no hold A, hold C not 2, no dialogue, sound on and the
    // player alive.
    if (!(gWorldFlightState.dunHoldA || gWorldFlightState.dunHoldC == 2 || dialoguePlaying() ||
          !gPlatformState.SoundEnabled || gWorldObjectsState.dunPlayerDestroyed)) {
        setAmbience(0, gWorldFlightState.dunAmbienceVolume);
        setAmbience(1, -1000);
    }
    // Below 1 the countdown is clamped to 0; otherwise it falls by the frame step unless frozen,
    // and the seconds figure is the count divided by 100, e.g. 1234 gives 12.
    if (gWorldSharedState.dunMissionCountdown < 1) {
        gWorldSharedState.dunMissionCountdown = 0;
        gWorldSharedState.dunMissionCountdownSeconds = 0;
    } else if (!gCoreState.frame.dunFrozen) {
        gWorldSharedState.dunMissionCountdown -= gCoreState.frame.dunFrameStep;
        gWorldSharedState.dunMissionCountdownSeconds = gWorldSharedState.dunMissionCountdown / 100;
    }
    dunCall(dunAi().clearStepWords);
    SceneItem *head = dunSceneListHead();
    // Belts, stock launches, stock dialogue and lights run only with a nonempty scene; a pending
    // dialogue request is cleared after it runs.
    if (head->next != head) {
        dunUpdateBelts();
        dunLaunchStockNearby();
        if (gWorldSharedState.dunStockDialogueRequest) {
            dunCall(dunScript().runStockDialogue);
            gWorldSharedState.dunStockDialogueRequest = 0;
        }
        dunCall(dunPresent().updateLights);
    }
    dunCall(dunPresent().actionCameraUpdate);
    dunUpdateEngineering(gWorldObjectsState.dunPlayerShip);

    // The frame step and seconds are saved here and written back after the passes, so any routine
    // that changes them affects only this frame.
    const int32_t frameStep = gCoreState.frame.dunFrameStep;
    const float frameSeconds = gCoreState.frame.dunFrameSeconds;
    // With collisions off, part placement, collisions, message handlers and control routines are
    // all skipped; only lookUpdate runs before the simulators.
    if (!gWorldFlightState.dunNoCollision) {
        dunCall(dunAi().countShipsPerSide);
        dunCall(dunAi().refreshContacts);
        dunResetFrameFlags();
        // The parts' world positions follow their objects before any pair
        // is tested.
        walkObjects([](SceneItem *it) {
            // The next objects' frames and first parts are asked for while
            // this one is placed: the walk would wait on each in turn.
            if (const SceneItem *n = it->next; n && n->next) {
                const SceneItem *m = n->next;
                // Prefetches are hints only; they look up to two objects ahead and change nothing
                // the walk does.
                if (m->sim) __builtin_prefetch(&m->sim->matrix.m[0]), __builtin_prefetch(&m->sim->matrix.m[15]);
                if (m->avatar) __builtin_prefetch(&m->avatar->root);
                if (n->avatar && n->avatar->root)
                    __builtin_prefetch(n->avatar->root), __builtin_prefetch(&n->avatar->root->worldPosition);
            }
            dunUpdateNodeTransforms(it);
        });
        dunCollisionPass();
        mark("COLLISIONS");
        dunCall(dunPresent().lookUpdate);
        dunRunMessageHandlers();
        dunRunControlRoutines();
        mark("CONTROL");
    } else {
        dunCall(dunPresent().lookUpdate);
    }
    dunRunSimulators();
    mark("SIMULATION");
    dunRunModelUpdates();
    dunRunLateControl();
    dunPostSimulationStep();
    gCoreState.frame.dunFrameStep = frameStep;
    gCoreState.frame.dunFrameSeconds = frameSeconds;
    dunMsgEndFrame();
    mark("MESSAGES");
}

void dunRunMessageHandlers() {
    walkObjects([](SceneItem *it) {
        // Freezing skips every message handler while the walk itself still runs.
        if (!gCoreState.frame.dunFrozen && it->messageHandler) it->messageHandler(it);
    });
}

void dunRunControlRoutines() {
    walkObjects([](SceneItem *it) {
        if (!takesPart(it)) return;
        // The timer counts down in 16-bit wrapping arithmetic: timer 3 and step 5 give 65534,
        // which reads back as −2. Only positive timers are touched.
        if (it->sim && it->sim->timer > 0)
            it->sim->timer = int16_t(uint16_t(uint16_t(it->sim->timer) - uint16_t(gCoreState.frame.dunFrameStep)));
        FlightParams *own = sharePartnerFlight(it);
        // LateControl objects are skipped here and run in dunRunLateControl.
        if (!(it->flags & SceneFlag::LateControl) && it->control) it->control(it);
        restoreFlight(it, own);
    });
}

void dunRunSimulators() {
    // The timed countdown stops at 0 rather than going negative.
    if (gWorldFlightState.dunTimedStateCountdown > 0.0f) {
        gWorldFlightState.dunTimedStateCountdown -= gCoreState.frame.dunFrameSeconds;
        if (gWorldFlightState.dunTimedStateCountdown < 0.0f) gWorldFlightState.dunTimedStateCountdown = 0.0f;
    }
    gWorldFlightState.dunSimulatedCount = 0;
    walkObjects(
        [](SceneItem *it) {
            // Every object visited is counted, including those takesPart keeps still.
            ++gWorldFlightState.dunSimulatedCount;
            if (Sim *s = it->sim) {
                // The previous matrix is saved for every object with a Sim, moving or not, before
                // its simulator runs.
                s->previous = s->matrix;
                if (s->flags & SimFlag::PlaceNearNav) {
                    double distance = 100000.0;
                    // A one-shot request: the object is placed near a nav point with a distance of
                    // 100000, then the flag is cleared.
                    dunCall(dunAi().placeNearNavPoint, it, &distance, -1, 0);
                    s->flags &= ~SimFlag::PlaceNearNav;
                }
            }
            if (takesPart(it)) {
                FlightParams *own = sharePartnerFlight(it);
                if (it->simulator && it->simulator != dunUpdateDocking) it->simulator(it);
                restoreFlight(it, own);
            }
        },
        &gWorldFlightState.dunStopWalk);
    // A simulator may set dunStopWalk to end the pass early; clearing it here lets the next frame
    // run in full.
    gWorldFlightState.dunStopWalk = 0;
    // Docking places the mover on its host, so it runs after every other
    // object has moved, frozen or held.
    walkObjects([](SceneItem *it) {
        // The docking pass ignores takesPart, so docked objects follow their hosts even while
        // frozen or held.
        if (it->simulator == dunUpdateDocking) it->simulator(it);
    });
}

void dunRunModelUpdates() {
    walkObjects([](SceneItem *it) {
        // LateControl objects get no modelUpdate or animation here; dunRunLateControl gives them
        // modelUpdate after their control, though their part trees are not animated.
        if (!takesPart(it) || (it->flags & SceneFlag::LateControl) || !it->avatar) return;
        if (it->avatar->modelUpdate) it->avatar->modelUpdate(it);
        dunAnimateTree(it->avatar, it->avatar->root);
    });
}

void dunRunLateControl() {
    walkObjects([](SceneItem *it) {
        // This pass ignores takesPart; modelUpdate runs for every in-use object, not only late
        // ones, so objects that took part in dunRunModelUpdates get it twice a frame, and the
        // InUse check skips objects their control just deleted.
        if ((it->flags & SceneFlag::LateControl) && it->control) it->control(it);
        if ((it->flags & SceneFlag::InUse) && it->avatar && it->avatar->modelUpdate) it->avatar->modelUpdate(it);
    });
}

void dunPostSimulationStep() {
    walkObjects([](SceneItem *it) {
        if (!it->avatar || !it->avatar->engineSound) return;
        EngineSoundSlot *engine = it->avatar->engineSound;
        if (!engine->slot) return;
        int32_t volume = -10000, pan = 0;
        const double distance = SoundPositionFromCamera(it, &volume, &pan);
        // Objects sharing an engine slot compete for it: an unowned slot goes to the first object
        // visited, and a closer object takes it from the owner, whose recorded distance refreshes
        // each frame.
        if (!engine->owner || (engine->owner != it && distance < engine->distance)) engine->owner = it;
        if (engine->owner != it) return;
        engine->distance = float(distance);
        // Volume is doubled and floored at −10000: −3000 becomes −6000, −6000 becomes −10000.
        volume *= 2;
        if (volume < -10000) volume = -10000;
        // Holds, skipped frames and dialogue mute the engine instead.
        if (!(gWorldFlightState.dunHoldA || gWorldFlightState.dunHoldC == 2 || gCoreState.frame.dunFrameSkipCount > 0 ||
              dialoguePlaying())) {
            SoundSetVolume(engine->slot, volume);
            if (volume > -10000) {
                SoundSetPan(engine->slot, pan);
                int32_t frequency = 0;
                SoundParamsForObject(it, &frequency, 0.5f);
                SoundSetFrequency(engine->slot, frequency);
            }
        } else {
            SoundSetVolume(engine->slot, -10000);
        }
    });

    if (gWorldFlightState.dunBeepTimer > 0) {
        gWorldFlightState.dunBeepTimer -= gCoreState.frame.dunFrameStep;
        // Sound 44 plays once when the timer falls below 1, and the timer rests at 0.
        if (gWorldFlightState.dunBeepTimer < 1) {
            gWorldFlightState.dunBeepTimer = 0;
            SoundPlay(44, 0, 0, 0, 0);
        }
    }
    const ThreatEntry *nearest = nullptr;
    for (const ThreatEntry &t : gWorldFlightState.dunNearestThreats)
        if (t.object && t.distance < 1000000.0f && (!nearest || t.distance < nearest->distance)) nearest = &t;
    if (nearest) {
        // interval = distance / 100, so a threat at 250000 gives 2500 and closer threats give
        // shorter gaps.
        const int32_t interval = int32_t(nearest->distance / 100.0f);
        // A running timer already below the new interval is left alone, so a nearer threat
        // shortens the wait but a farther one never delays a pending beep; at 0 the timer
        // restarts, so the beep repeats.
        if (!(gWorldFlightState.dunBeepTimer > 0 && gWorldFlightState.dunBeepTimer < interval))
            gWorldFlightState.dunBeepTimer = interval;
    }
}

// Siblings and children are animated before the node itself, one stack frame per link along each
// chain.
void dunAnimateTree(Avatar *avatar, TDP *node) {
    if (!node) return;
    dunAnimateTree(avatar, node->sibling);
    dunAnimateTree(avatar, node->child);
    dunAnimateNode(avatar, node);
}

void dunAnimateNode(Avatar *avatar, TDP *node) {
    // A part without channels keeps its local matrix untouched.
    if (!node->channels) return;
    const Mat4 saved = node->local;
    // The local matrix is rebuilt from identity each frame by applying the channels in list order;
    // last frame's matrix is reachable only through saved.
    MatIdentity(node->local);
    for (const NodeChannel *c = node->channels; c; c = c->next) dunApplyChannel(avatar, node, c, &saved);
    const Vec3 move = {node->offsetVelocity.x * gCoreState.frame.dunFrameSeconds,
                       node->offsetVelocity.y * gCoreState.frame.dunFrameSeconds,
                       node->offsetVelocity.z * gCoreState.frame.dunFrameSeconds};
    // offset accumulates offsetVelocity × seconds, and the same step goes into local's
    // translation.
    node->offset.x += move.x;
    node->offset.y += move.y;
    node->offset.z += move.z;
    MatTranslate(move.x, move.y, move.z, node->local);
}

namespace {

// The aim channel: look from the aim object along the line to its goal.
void aimAtGoal(Avatar *avatar, TDP *node, const Mat4 *saved) {
    SceneItem *aim = avatar->objectA;
    SceneItem *goal = aim && aim->sim ? aim->sim->goal : nullptr;
    // Without an aim object, a goal or a goal Sim the part keeps last frame's matrix.
    if (!aim || !goal || !goal->sim) {
        node->local = *saved;
        return;
    }
    const Vec3 world = {float(goal->sim->position.x - aim->sim->position.x),
                        float(goal->sim->position.y - aim->sim->position.y),
                        float(goal->sim->position.z - aim->sim->position.z)};
    Vec3 local;
    MatTransformPoint(local, world, aim->sim->matrix);
    // A goal on the aim object itself has no direction: keep the last aim.
    if (VecNormalise(local) == 0.0f) {
        node->local = *saved;
        return;
    }
    MatLookAlong(local, nullptr, node->local);
}

}  // namespace

void dunApplyChannel(Avatar *avatar, TDP *node, const NodeChannel *channel, const Mat4 *saved) {
    constexpr int kValues = int(sizeof avatar->channelValues / sizeof avatar->channelValues[0]);
    // Indexes come from scripts: one past the array reads as 0.
    int32_t value = channel->index < kValues ? avatar->channelValues[channel->index] : 0;
    if (node->flags & TDPFlag::ReversedAnimation) value = -value;
    // amount = value × 15 × seconds: value 4 at 0.02 seconds gives 1.2; ReversedAnimation flips
    // the sign first.
    const float amount = float(value) * 15.0f * gCoreState.frame.dunFrameSeconds;
    Mat4 &m = node->local;
    // Kinds 3–5 add to the translation, 6–9 scale, 10 restores last frame's matrix, 11–13 rotate,
    // 14 hides the part while the value is nonzero and 23 aims; any other kind does nothing. Each
    // acts on the matrix built so far, so channel order matters.
    switch (channel->kind) {
    case 3: m.m[12] += amount; break;
    case 4: m.m[13] += amount; break;
    case 5: m.m[14] += amount; break;
    case 6: MatScale(amount, m); break;
    case 7: MatScaleX(amount, m); break;
    case 8: MatScaleY(amount, m); break;
    case 9: MatScaleZ(amount, m); break;
    case 10: m = *saved; break;
    case 11: MatRotateY(amount, m); break;
    case 12: MatRotateX(amount, m); break;
    case 13: MatRotateZ(amount, m); break;
    case 14:
        if (value != 0) node->flags |= TDPFlag::Hidden;
        else node->flags &= ~TDPFlag::Hidden;
        break;
    case 23: aimAtGoal(avatar, node, saved); break;
    default: break;
    }
}

NodeChannel *dunAddNodeChannel(TDP *node, uint8_t kind, uint8_t index) {
    // calloc zeroes the node, so next starts null; the channel goes to the tail so it applies
    // after existing ones, and null comes back if allocation fails.
    auto *c = static_cast<NodeChannel *>(std::calloc(1, sizeof(NodeChannel)));
    if (!c) return nullptr;
    c->kind = kind;
    c->index = index;
    NodeChannel **tail = &node->channels;
    while (*tail) tail = &(*tail)->next;
    *tail = c;
    return c;
}

void dunCopySimToModel(SceneItem *item) {
    // Copies position, matrix and velocity only when both records exist.
    if (!item->sim || !item->avatar) return;
    item->avatar->position = item->sim->position;
    item->avatar->matrix = item->sim->matrix;
    item->avatar->velocity = item->sim->velocity;
}

void dunNullRoutine(SceneItem *) {}

void dunStampSim(SceneItem *item) {
    // The game clock is stored truncated to 32 bits.
    if (item->sim) item->sim->timeStamp = uint32_t(gCoreState.frame.dunGameClock);
}
