// The simulation step: the four profiled phases over the object list, the
// routine slots objects take part through, and the node animation channels.
#pragma once

#include <cstdint>

#include "world/records.h"

struct SoundSlot;

// The four nearest threats of the player, refreshed every step by the
// contact list; the nearest sets the beep's interval.
struct ThreatEntry {
    SceneItem *object;  // none when the entry is empty
    float distance;     // 1e8 when empty
};

// Slot a script keyword selects.
enum class RoutineSlot : uint8_t { Control, Simulator };
struct SceneRoutine {
    const char *keyword;
    RoutineSlot slot;
    void (*routine)(SceneItem *item);
};
constexpr int kSceneRoutineCount = 11;
extern const SceneRoutine SceneRoutineTable[kSceneRoutineCount];

void dunSimulationStep();
void dunRunMessageHandlers();
void dunRunControlRoutines();
void dunRunSimulators();
void dunRunModelUpdates();
void dunRunLateControl();
void dunPostSimulationStep();

void dunAnimateTree(Avatar *avatar, TDP *node);
void dunAnimateNode(Avatar *avatar, TDP *node);
void dunApplyChannel(Avatar *avatar, TDP *node, const NodeChannel *channel, const Mat4 *saved);
NodeChannel *dunAddNodeChannel(TDP *node, uint8_t kind, uint8_t index);

void dunPresentSceneItem(SceneItem *item, void *view);
void dunCopySimToModel(SceneItem *item);
void dunNullRoutine(SceneItem *item);
void dunStampSim(SceneItem *item);

// Observer of the step's profiler marks (profile displays, tests); none by
// default.
using StepMarkObserver = void (*)(const char *mark);
