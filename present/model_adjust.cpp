// Small changes made to a library model in place: scaled to a radius or by a
// factor, pushed onto a sphere, moved, mirrored, its axes swapped, or given
// texture coordinates by one of the library's mappings. Each tells the
// library that the model changed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "RES/util.h"
#include "RES/vecmath.h"
#include "core/files.h"
#include "present/effects.h"
#include "present/model_adjust.h"
#include "present/scene.h"
#include "present/sky/planets.h"
#include "present/sky/sky_state.h"
#include "render/vantor.h"
#include "world/flight/collision.h"
#include "world/objects/pools.h"
#include "world/records.h"

namespace {

// This mask is passed to every update here except the sphere projection, which sends kPositions
// alone.
constexpr vt_uint_16 kAllParts = 0x7FFF;
constexpr vt_uint_16 kPositions = 64;

float Length(const vt_vector3 &p) { return std::sqrt(p.v[0] * p.v[0] + p.v[1] * p.v[1] + p.v[2] * p.v[2]); }

template <class F>
void EachVertex(vt_model *model, F f) {
    // A null model or a null vertex array makes every vertex walk a no-op.
    if (!model || !model->vertices) return;
    for (int i = 0; i < model->nvertices; ++i) f(model->vertices[i].p);
}

// Clears the faces' materials when asked, fits the map on two axes and
// applies the mapping with it.
void Map(vt_model *model, int type, int axis0, int axis1, bool clearMaterials) {
    if (!model) return;
    // Materials are cleared before the fit, so the mapping runs on faces without materials.
    if (clearMaterials && model->faces)
        for (int i = 0; i < model->nfaces; ++i) model->faces[i].material = nullptr;
    vt_matrix34 fit;
    // The fit is computed from the current vertex positions on the two axes and then handed to the
    // apply step.
    VtModelFitMap(model, axis0, axis1, &fit);
    VtModelApplyMap(model, type, &fit);
    VtModelUpdate(model, kAllParts);
}

}  // namespace

// A model whose every vertex lies at the origin has no radius to scale
// from: it stays as it is.
void NormaliseModelRadius(vt_model *model, float radius) {
    if (!model) return;
    float largest = 0;
    // largest ends as the farthest vertex's distance from the origin.
    EachVertex(model, [&](const vt_vector3 &p) { largest = std::fmax(largest, Length(p)); });
    if (largest > 0 && radius != 0) {
        // Every coordinate is divided by largest / radius. Largest 50 and radius 10 give q 5, so
        // (50, 0, 0) becomes (10, 0, 0).
        const float q = largest / radius;
        EachVertex(model, [&](vt_vector3 &p) {
            for (float &c : p.v) c /= q;
        });
    }
    // The collision volumes are scaled to the radius even when the vertices were left alone.
    dunScaleCollisionVolumes(dunFindCollisionModel(model), radius);
    VtModelUpdate(model, kAllParts);
}

// This is an untyped entry for callers that hold the model as void*.
void ScaleModelToRadius(void *model, float radius) { NormaliseModelRadius(static_cast<vt_model *>(model), radius); }

void ScaleModelAndCollision(vt_model *model, float factor) {
    if (!model) return;
    EachVertex(model, [&](vt_vector3 &p) {
        for (float &c : p.v) c *= factor;
    });
    // The collision size is multiplied only when a collision model is found: size 10 with factor 2
    // becomes 20.
    if (CollisionModel *c = dunFindCollisionModel(model)) dunScaleCollisionVolumes(c, c->size * factor);
    VtModelUpdate(model, kAllParts);
}

// A vertex at the origin has no direction and stays there.
void ProjectModelOntoSphere(vt_model *model, float radius) {
    if (!model) return;
    EachVertex(model, [&](vt_vector3 &p) {
        const float l = Length(p);
        if (l > 0)
            for (float &c : p.v) c *= radius / l;
    });
    VtModelUpdate(model, kPositions);
}

void SlideModel(vt_model *model, float dx, float dy, float dz) {
    if (!model) return;
    EachVertex(model, [&](vt_vector3 &p) {
        p.v[0] += dx;
        p.v[1] += dy;
        p.v[2] += dz;
    });
    VtModelUpdate(model, kAllParts);
}

void ReflectModel(vt_model *model, int axis) {
    if (!model) return;
    // An axis outside 0..2 changes no vertex, yet the update is still sent.
    if (axis >= 0 && axis <= 2) EachVertex(model, [&](vt_vector3 &p) { p.v[axis] = -p.v[axis]; });
    VtModelUpdate(model, kAllParts);
}

void RotateModelX90(vt_model *model) {
    if (!model) return;
    // For example, (1, 2, 3) becomes (1, 3, 2).
    EachVertex(model, [](vt_vector3 &p) { std::swap(p.v[1], p.v[2]); });
    VtModelUpdate(model, kAllParts);
}

// The sphere and plane maps fit on +X and +Z and clear face materials; the cylinder map fits on +X
// and +Y and keeps them.
void ApplySphereMap(vt_model *model) { Map(model, VT_APPLYMAP_SPHERE, VT_FITMAP_PLUS_X, VT_FITMAP_PLUS_Z, true); }
void ApplyPlaneMap(vt_model *model) { Map(model, VT_APPLYMAP_PLANE, VT_FITMAP_PLUS_X, VT_FITMAP_PLUS_Z, true); }
void ApplyCylinderMap(vt_model *model) { Map(model, VT_APPLYMAP_CYLINDER, VT_FITMAP_PLUS_X, VT_FITMAP_PLUS_Y, false); }

void P3DFlipModelFaces(vt_model *model) {
    if (!model || !model->faces) return;
    // Face 0, 1, 2 becomes 0, 2, 1.
    for (int i = 0; i < model->nfaces; ++i) std::swap(model->faces[i].vertices[1], model->faces[i].vertices[2]);
    VtModelUpdate(model, kAllParts);
}

void P3DSetModelMaterial(vt_model *model, const char *name) {
    if (!model) return;
    // A null name, or one the library does not find, leaves every face with a null material.
    vt_material *material = name ? VtMaterialFind(name) : nullptr;
    if (model->faces)
        for (int i = 0; i < model->nfaces; ++i) model->faces[i].material = material;
    if (model->vertices)
        for (int i = 0; i < model->nvertices; ++i) model->vertices[i].index = 128;
    VtModelUpdate(model, kAllParts);
}

void P3DClearModelMaterials(vt_model *model) { P3DSetModelMaterial(model, nullptr); }

void P3DSaveModelFile(const char *file, vt_model *model) {
    // Nothing is saved when either argument is null.
    if (file && model) VtModelSave(file, model);
}

// Texture coordinates in the upper half of their unit step move on by the
// rest of the step: up past 1, down below it.
void ScrollModelTexture(int slot, float step) {
    if (slot < 0 || slot >= kPlanetPoolMax) return;
    vt_model *model = gPresentSkyState.planetPool.slots[slot].model;
    if (!model || !model->vertices) return;
    // Step 0.25 gives d 0.75, so u 1.6 becomes 2.35 and u 0.7 becomes -0.05.
    const float d = 1 - step;
    for (int i = 0; i < model->nvertices; ++i) {
        float &u = model->vertices[i].map.v[0];
        // fmod keeps the sign of u, so a negative u gives a remainder below 0.5 and is never
        // moved.
        if (std::fmod(u, 1.0f) < 0.5f) continue;
        u = u >= 1.0f ? u + d : u - d;
    }
    VtModelUpdate(model, kAllParts);
}

void LoadFaceClassTable() {
    FILE *f = OpenGameFile("vantor\\dat\\triballind.dat", "rb");
    // A missing file leaves the table as it was.
    if (!f) return;
    const size_t got = std::fread(gPresentSkyState.faceClassTable, 1, sizeof gPresentSkyState.faceClassTable, f);
    std::fclose(f);
    // After a short file the rest of the table is zeroed, and class 0 paints those faces black.
    if (got < sizeof gPresentSkyState.faceClassTable)
        std::memset(gPresentSkyState.faceClassTable + got, 0, sizeof gPresentSkyState.faceClassTable - got);
}

// Faces past the table's 1600 keep their materials.
void PaintFaceClassMaterials(int16_t slot) {
    if (slot < 0 || slot >= kPlanetPoolMax) return;
    PlanetPoolSlot &s = gPresentSkyState.planetPool.slots[slot];
    for (vt_material *m : s.material)
        if (m) {
            // Every material present in the slot gets flags 4 and an update with 2 before the
            // faces are painted.
            m->flags = 4;
            VtMaterialUpdate(m, 2);
        }
    if (!s.model || !s.model->faces) return;
    vt_material *black = VtMaterialFind("black");
    // Only the first kFaceClassCount faces are classed.
    const int n = std::min<int>(s.model->nfaces, kFaceClassCount);
    for (int i = 0; i < n; ++i) {
        vt_face &f = s.model->faces[i];
        switch (gPresentSkyState.faceClassTable[i]) {
        case 0: f.material = black; break;
        case 1: f.material = s.material[0]; break;
        case 2: f.material = s.material[1]; break;
        // Classes other than 0..2 leave the face's material unchanged.
        default: break;
        }
    }
    VtModelUpdate(s.model, 16);
}

int PickModelFace(SceneItem *object, const Vec3 *point, Vec3 *centroid, Vec3 *normal) {
    const TDP *root = object && object->avatar ? object->avatar->root : nullptr;
    if (!root) return 0;
    // The second saved model is used when present, else the first.
    const auto *model = static_cast<const vt_model *>(root->savedModel[1] ? root->savedModel[1] : root->savedModel[0]);
    if (!model || !model->faces || !model->vertices || model->nfaces == 0) return 0;
    auto vertex = [model](int face, int k) {
        const vt_vector3 &p = model->vertices[model->faces[face].vertices[k]].p;
        return Vec3{p.v[0], p.v[1], p.v[2]};
    };
    auto centre = [&](int face) {
        const Vec3 a = vertex(face, 0), b = vertex(face, 1), c = vertex(face, 2);
        return Vec3{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
    };
    const Vec3 at = point ? *point : Vec3{0, 0, 0};
    int found = -1;
    Vec3 best{};
    if (at.x == 0 && at.y == 0 && at.z == 0) {
        // A null point, or the origin itself, picks a random face.
        found = dunRand15() % model->nfaces;
        best = centre(found);
    } else {
        float nearest = 1e31f;
        for (int i = 0; i < model->nfaces; ++i) {
            const Vec3 c = centre(i);
            // Distances are approximate lengths. On a tie the earlier face is kept.
            const float d = VecLengthApprox(Vec3{c.x - at.x, c.y - at.y, c.z - at.z});
            if (d < nearest) {
                nearest = d;
                found = i;
                best = c;
            }
        }
    }
    // found stays -1 only if no centroid came nearer than 1e31.
    if (found < 0) return 0;
    if (centroid) *centroid = best;
    const Vec3 a = vertex(found, 0), b = vertex(found, 1), c = vertex(found, 2);
    Vec3 n;
    // The normal is the cross product of (a - c) and (a - b), normalised, so its direction follows
    // the face's winding.
    VecCross(Vec3{a.x - c.x, a.y - c.y, a.z - c.z}, Vec3{a.x - b.x, a.y - b.y, a.z - b.z}, n);
    VecNormalise(n);
    if (normal) *normal = n;
    // The result is 255 when a face is found; every path that returns 0 leaves centroid and normal
    // untouched.
    return 255;
}
