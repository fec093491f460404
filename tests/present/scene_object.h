// A scene object for the presentation's tests and its frame bench.
#pragma once

#include "present/scene.h"
#include "world/flight/step.h"
#include "world/objects/objlist.h"
#include "world/records.h"

namespace presenttest {

// A scene object at (x, y, z) facing +z, presented by the standard
// routine, whose root part shows the model.
inline SceneItem *SceneObject(vt_model *model, float x, float y, float z, float radius) {
    SceneItem *item = dunCreateSceneItem();
    dunLinkSceneItem(item, 0);
    Sim *sim = dunAttachSim(item, nullptr);
    TDP *root = dunAttachTDP(item);
    dunSetDrawRoutines(item, dunCopySimToModel, P3DUpdatePresentation);
    sim->position = {x, y, z};
    sim->matrix.m[12] = x;
    sim->matrix.m[13] = y;
    sim->matrix.m[14] = z;
    dunCopySimToModel(item);
    root->model = model;
    root->radius = radius;
    root->flags |= TDPFlag::HasActor;
    return item;
}

}  // namespace presenttest
