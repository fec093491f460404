// The object list: one circular, doubly linked list of SceneItems with a
// sentinel head, split by the cursor into ordinary objects and appended
// objects; the parked list; object creation, part trees and the lists'
// own part of the reset.
#pragma once

#include <cstdint>

#include "world/records.h"

// The sentinel heads (never objects themselves).
SceneItem *dunSceneListHead();
SceneItem *dunParkedListHead();

// Weights of the mission's destruction total by ShipInfo type code.
constexpr int kKillValueCount = 20;
extern const float dunKillValues[kKillValueCount];

// List
SceneItem *dunLinkSceneItem(SceneItem *item, uint32_t flags);
void dunMoveNextToCurrent(SceneItem *item);
void dunMoveToFront(SceneItem *item);
bool dunCheckSceneList();
bool dunIsInSceneList(const SceneItem *item);
// The first object whose Avatar flags hold every bit of the mask, and the
// next one after a given object; null at the end of the list.
SceneItem *dunFirstObjectWithFlags(uint32_t mask);
SceneItem *dunNextObjectWithFlags(SceneItem *item, uint32_t mask);
void dunParkSceneItem(SceneItem *item, double dx, double dy, double dz);
void dunTranslateSceneItem(SceneItem *item, double dx, double dy, double dz);
void dunReleaseTreeActors(TDP *node);

// Creation
SceneItem *dunCreateSceneItem();
Sim *dunAttachSim(SceneItem *item, SimulatorRoutine simulator);
void dunSetControlRoutine(SceneItem *item, ControlRoutine routine);
void dunSetDrawRoutines(SceneItem *item, ModelUpdateRoutine modelUpdate, PresentationRoutine presentation);
uint32_t dunSetMessageHandler(SceneItem *item, MessageHandler handler);
TDP *dunNewTDP();
TDP *dunAttachTDP(SceneItem *item);
TDP *dunAddChildTDP(TDP *parent, void *model, float x, float y, float z);
TDP *dunAddSiblingTDP(TDP *node, void *model, float x, float y, float z);
TDP *dunAppendTDP(TDP *node, void *model, float x, float y, float z);
// The flight blocks' set-up (dunInitFlightParams) is the flight room's
// (world/flight/flight.h).
void dunScaleShipPerformance(SceneItem *item);

// Trees and queries
int CountNodeInTree(const TDP *root, const TDP *node);
// The node of the item's tree whose first-child or next-sibling link is the
// given node; slot receives that link's address (null for the root itself).
TDP *FindNodeById(SceneItem *item, TDP *node, TDP ***slot);
double ObjectDistance(const SceneItem *a, const SceneItem *b, Vec3 *difference);
void dunComputeModelRadius(TDP *node);
void dunDetachNode(TDP *node);

// Deletion and reset: deleting an object (dunDeleteSceneItem) is the
// damage room's (world/damage/removal.h), the world's reset
// (dunResetObjectLists, dunResetWorld) world/world_state.h's.
void dunReleaseTree(SceneItem *item, TDP *node);
// Takes the object out of its ring, a change of the lists' links.
void dunUnlinkSceneItem(SceneItem *item);
// The objects room's part of the lists' reset: both rings emptied, the
// player's, controlled, protected and last launched objects forgotten, the
// deletion count cleared and the re-centring hooks installed.
void dunEmptyObjectLists();
bool dunCheckFloat(float value);
