// The worlds of the space view: the main world with its camera and lights,
// and the background worlds (planets, stars, nebula, the 3D card's cockpit)
// with the celestial sphere.
#include <cstring>

#include "RES/draw/gfx2d.h"
#include "RES/res_state.h"
#include "RES/store/resman.h"
#include "core/core_state.h"
#include "core/log.h"
#include "core/options.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "present/frame_passes.h"
#include "present/lwo/lwo.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "present/views.h"
#include "render/vantor.h"
#include "world/services.h"

namespace {

constexpr float kSkyBound = 1e32f;
// Token list for the starstuff material, ended by VTT_END. It lives at file scope because the
// material keeps a pointer to it after P3DBuildBackgroundScenes returns. The value of entry 0 is
// filled in just before the list is attached.
vt_token_value kBestAntialiasing[] = {{VTT_ANTIALIASING_T, {}}, {VTT_END, {}}};

// A bare actor with no type is the root of each world. It is null if allocation fails.
vt_actor *World() { return VtActorAllocate(VT_ACTOR_NONE, nullptr); }

// Returns null before touching any field if allocation fails. Aspect is always 1. The camera is
// added to the parent only when a parent is given.
vt_actor *Camera(vt_actor *parent, uint8_t type, vt_angle fov, float hither, float yon) {
    vt_actor *a = VtActorAllocate(VT_ACTOR_CAMERA, nullptr);
    if (!a) return nullptr;
    auto *c = static_cast<vt_camera *>(a->type_data);
    c->type = type;
    c->field_of_view = fov;
    c->hither_z = hither;
    c->yon_z = yon;
    c->aspect = 1;
    if (parent) VtActorAdd(parent, a);
    return a;
}

// A light of the type (-1: the library's default), turned about Y, then Z.
vt_actor *Light(vt_actor *parent, int type, int turnY, int turnZ) {
    vt_actor *a = VtActorAllocate(VT_ACTOR_LIGHT, nullptr);
    if (!a) return nullptr;
    // A negative type keeps whatever type the library gave the new light.
    if (type >= 0) static_cast<vt_light *>(a->type_data)->type = uint8_t(type);
    // The transform must be a matrix before the turns below, because both act on t.t.mat.
    a->t.type = VT_TRANSFORM_MATRIX34;
    // With both turns zero the matrix stays as allocated. Otherwise the Y turn comes first and the
    // Z turn is applied after it; swapping the order gives a different direction.
    if (turnY || turnZ) {
        VtMatrix34RotateY(&a->t.t.mat, vt_angle(turnY));
        P3DRotateAboutZ(&a->t.t.mat, turnZ);
    }
    VtActorAdd(parent, a);
    return a;
}

// Palette entries are four bytes each, and only the first three are read, as red, green and blue.
// For example, index 207 reads bytes 828 to 830 and packs them as 0xRRGGBB. The resource palette
// wins over the platform's last palette, and with neither the result is 0.
vt_colour PaletteColour(int index) {
    const uint8_t *p = gRes.CurrentPalette ? gRes.CurrentPalette : gPlatformState.LastPalette;
    if (!p) return 0;
    return vt_colour(p[4 * index]) << 16 | vt_colour(p[4 * index + 1]) << 8 | p[4 * index + 2];
}

// Sky models keep custom bounds so that nothing culls them.
void SkyBounds(vt_model *m) {
    // With custom bounds set, these ±1e32 limits on every axis stand in for the model's own
    // extent.
    m->flags |= VT_MODF_CUSTOM_BOUNDS;
    for (int k = 0; k < 3; ++k) {
        m->bounds.min.v[k] = -kSkyBound;
        m->bounds.max.v[k] = kSkyBound;
    }
}

// The model and material may be null; PanelModel gives null for a bad panel. The actor is still
// created and added.
vt_actor *ModelActor(vt_actor *parent, vt_model *model, vt_material *material) {
    vt_actor *a = VtActorAllocate(VT_ACTOR_MODEL, nullptr);
    if (!a) return nullptr;
    a->model = model;
    a->material = material;
    VtActorAdd(parent, a);
    return a;
}

// An octahedron with its poles given twice: the sphere until the script
// sets one.
vt_model *CelestialSphereModel() {
    vt_model *m = VtModelAllocate("celestial_sph", 8, 8);
    if (!m) return nullptr;
    static const float kPoints[8][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0},
                                        {0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}};
    // Faces 0 to 3 meet at vertex 2 and faces 4 to 7 meet at vertex 3, so the eight triangles
    // cover the eight octants of the unit octahedron.
    static const uint16_t kFaces[8][3] = {{0, 2, 4}, {4, 2, 1}, {1, 2, 5}, {5, 2, 0},
                                          {0, 4, 3}, {4, 1, 3}, {1, 5, 3}, {5, 0, 3}};
    for (int i = 0; i < 8; ++i) {
        VtVector3Set(&m->vertices[i].p, kPoints[i][0], kPoints[i][1], kPoints[i][2]);
        // Copies the three 16-bit indices of face i, six bytes in all.
        std::memcpy(m->faces[i].vertices, kFaces[i], sizeof kFaces[i]);
    }
    m->flags |= 6;
    return VtModelAdd(m);
}

// Fills panelModels slots 0 to 3 in the order Cmd, Nav, Wep, Eng. A failed load stores null, so a
// stale model from an earlier load never stays in its slot.
void LoadPanels() {
    static const char *const kPanels[4] = {"vek\\resource\\shapes\\PanelCmd.lwo", "vek\\resource\\shapes\\PanelNav.lwo",
                                           "vek\\resource\\shapes\\PanelWep.lwo",
                                           "vek\\resource\\shapes\\PanelEng.lwo"};
    for (int i = 0; i < 4; ++i) {
        vt_model *m = static_cast<vt_model *>(LwoLoadModel(kPanels[i], nullptr, nullptr));
        gPresentState.p3d.panelModels[i] = m;
        if (!m) continue;
        for (int f = 0; f < m->nfaces; ++f)
            if (vt_material *mat = m->faces[f].material) {
                mat->flags &= ~0x20020u;
                VtMaterialUpdate(mat, VT_MATU_ALL);
            }
    }
}

// Accepts 0 to 3 only. A negative or larger panel, such as a negative guiPanel, gives null.
vt_model *PanelModel(int panel) { return panel >= 0 && panel < 4 ? gPresentState.p3d.panelModels[panel] : nullptr; }

}  // namespace

void P3DBuildMainScene() {
    // Freeing the old world first makes a rebuild replace the whole main scene instead of adding a
    // second world.
    if (gPresentState.p3d.mainWorld) VtActorFree(gPresentState.p3d.mainWorld);
    gPresentState.p3d.mainWorld = World();
    if (!gPresentState.p3d.mainWorld) return;
    gPresentState.p3d.mainCamera = Camera(gPresentState.p3d.mainWorld, VT_CAMERA_PERSPECTIVE, 0,
                                          1000 / kP3DWorldDivisor, 10000000 / kP3DWorldDivisor);
    if (gPresentState.p3d.mainCamera) {
        auto *c = static_cast<vt_camera *>(gPresentState.p3d.mainCamera->type_data);
        c->width = c->height = 80000;
        // 32760 × 0.0000958738 ≈ 3.1408 radians, just short of half a turn. With cos ≈ −1, the
        // camera's Y and Z columns are nearly negated.
        P3DRotateAboutX(&gPresentState.p3d.mainCamera->t.t.mat, 32760);
    }
    if (gCoreState.options.CardMode) {
        // Only the card's z-sort renderer gets an order table, and it is attached to the main
        // world.
        gPresentState.p3d.orderTable = VtZsOrderTableAllocate(1024, 1, 4);
        VtZsActorOrderTableSet(gPresentState.p3d.mainWorld, gPresentState.p3d.orderTable);
    }
    // The default-type light is enabled only in software mode. On the card it exists but stays
    // off, and light2 lights the scene instead.
    gPresentState.p3d.light1 = Light(gPresentState.p3d.mainWorld, -1, 16380, 60076);
    if (gPresentState.p3d.light1 && !gCoreState.options.CardMode) VtLightEnable(gPresentState.p3d.light1);
    if (gCoreState.options.CardMode) {
        gPresentState.p3d.light2 = Light(gPresentState.p3d.mainWorld, VT_LIGHT_DIRECT, 49156, 5460);
        if (gPresentState.p3d.light2) {
            // The sky's light colour is used when the sky has colour; otherwise palette entry 207
            // is used.
            static_cast<vt_light *>(gPresentState.p3d.light2->type_data)->colour =
                gPresentState.p3d.skyColour
                    ? vt_colour(gPresentState.p3d.skyLight[0]) << 16 | vt_colour(gPresentState.p3d.skyLight[1]) << 8 |
                          gPresentState.p3d.skyLight[2]
                    : PaletteColour(207);
            VtLightEnable(gPresentState.p3d.light2);
        }
    }
    // A point light at the world origin with linear attenuation 0.00004. It is not enabled here.
    gPresentState.p3d.flashLight = Light(gPresentState.p3d.mainWorld, VT_LIGHT_POINT, 0, 0);
    if (gPresentState.p3d.flashLight)
        static_cast<vt_light *>(gPresentState.p3d.flashLight->type_data)->attenuation_l = 0.00004f;
}

void P3DBuildBackgroundScenes() {
    // Runs once per scene: it does nothing if the planet world already exists, and nothing before
    // the library is running.
    if (gPresentState.p3d.planetWorld || !VtSceneDbRoot()) return;
    gPresentState.p3d.planetWorld = World();
    gPresentState.p3d.starWorld = World();
    if (!gPresentState.p3d.planetWorld || !gPresentState.p3d.starWorld) return;
    gPresentState.p3d.planetCamera = Camera(gPresentState.p3d.planetWorld, VT_CAMERA_PERSPECTIVE, 8190,
                                            1000000 / kP3DSkyDivisor, 1e14f / kP3DSkyDivisor);
    if (gCoreState.options.CardMode) {
        gPresentState.p3d.cockpitWorld = World();
        gPresentState.p3d.cockpitCamera = Camera(gPresentState.p3d.cockpitWorld, VT_CAMERA_PARALLEL,
                                                 vt_angle(gPresentState.p3d.fieldOfView * 182), 1000, 10000000);
        if (gPresentState.p3d.cockpitCamera) {
            auto *c = static_cast<vt_camera *>(gPresentState.p3d.cockpitCamera->type_data);
            c->width = 64000;
            c->height = 48000;
            vt_matrix34 &m = gPresentState.p3d.cockpitCamera->t.t.mat;
            // Negating Y and Z together keeps the determinant +1. The result is a half turn about
            // X, not a mirror.
            VtMatrix34Identity(&m);
            m.m[1][1] = -1;
            m.m[2][2] = -1;
        }
        // Must run before PanelModel below, which reads the slots it fills.
        LoadPanels();
        gPresentState.p3d.panelActor =
            ModelActor(gPresentState.p3d.cockpitWorld, PanelModel(gPresentState.guiPanel), nullptr);
        if (gPresentState.p3d.panelActor) {
            gPresentState.p3d.panelActor->t.type = VT_TRANSFORM_MATRIX34;
            // Row 3 is the translation. The panel sits at half the camera's 64000 × 48000 width
            // and height, 100000 away in Z.
            float *at = gPresentState.p3d.panelActor->t.t.mat.m[3];
            at[0] = 32000;
            at[1] = 24000;
            at[2] = 100000;
        }
        // Starts white; P3DRenderSceneToView later sets its colour from panelColour before each
        // render.
        gPresentState.p3d.cockpitLight = Light(gPresentState.p3d.cockpitWorld, VT_LIGHT_DIRECT, 0, 0);
        if (gPresentState.p3d.cockpitLight) {
            static_cast<vt_light *>(gPresentState.p3d.cockpitLight->type_data)->colour = 0xFFFFFF;
            P3DRotateAboutX(&gPresentState.p3d.cockpitLight->t.t.mat, 32760);
            VtLightEnable(gPresentState.p3d.cockpitLight);
        }
    }
    gPresentState.p3d.nebulaWorld = World();
    // The near and far planes depend on the mode. A coloured sky gives 1e4 to 1e13. Otherwise the
    // card gives 1e6 to 1e15 and software gives 1e6 to 1e11.
    gPresentState.p3d.nebulaCamera = Camera(gPresentState.p3d.nebulaWorld, VT_CAMERA_PERSPECTIVE, 8190,
                                            gPresentState.p3d.skyColour ? 10000.0f : 1000000.0f,
                                            gPresentState.p3d.skyColour   ? 1e13f
                                            : gCoreState.options.CardMode ? 1e15f
                                                                          : 1e11f);
    // Registers the placeholder model; its return value is not kept.
    CelestialSphereModel();
    if (gPresentState.p3d.nebulaOn && !gPresentState.p3d.skyColour) {
        // A missing "SphMd" handle or a failed load leaves celestialSphere null, and
        // P3DSetCelestialSphere then refuses every model.
        auto *handle = static_cast<ResourceHandle *>(dunCall(dunScript().symbolValue, "SphMd"));
        vt_model *sphere = handle ? static_cast<vt_model *>(resmanLoad(handle)) : nullptr;
        if (sphere) {
            // A sphere whose X bound already reaches 1e8 skips shading and resizing. It still gets
            // sky bounds below.
            if (sphere->bounds.max.v[0] < 100000000.0f) {
                // 8-bit screens shade over indices 0 to 255; other depths shade over 176 to 207.
                P3DShadeModelVertices(sphere, gCoreState.options.PixelDepth == 8 ? 0 : 176,
                                      gCoreState.options.PixelDepth == 8 ? 255 : 207, nullptr);
                NormaliseModelRadius(sphere, gCoreState.options.CardMode ? 20000.0f : 1e10f);
            }
            SkyBounds(sphere);
            gPresentState.p3d.celestialSphere =
                ModelActor(gPresentState.p3d.nebulaWorld, sphere, P3DEffectMaterial("nebula_purple"));
            // 4732 × 0.0000958738 ≈ 0.454 radians of tilt about X.
            if (gPresentState.p3d.celestialSphere) P3DRotateAboutX(&gPresentState.p3d.celestialSphere->t.t.mat, 4732);
        }
    }
    if (gCoreState.options.optHardStars) {
        if (vt_model *shell = P3DBuildStarShell(500, 18000)) {
            SkyBounds(shell);
            if (vt_material *stuff = P3DEffectMaterial("starstuff")) {
                // Writes into the shared static list on every build, so every material that points
                // at it sees the same value.
                kBestAntialiasing[0].v = VtValueU32(VTT_BEST_QUALITY);
                stuff->extra_prim = kBestAntialiasing;
                VtMaterialUpdate(stuff, VT_MATU_EXTRA_PRIM);
            }
            gPresentState.p3d.hardStars =
                ModelActor(gPresentState.p3d.nebulaWorld, shell, P3DEffectMaterial("starstuff"));
        }
    }
}

// Only the software nebula has a sphere actor; without one the script's
// sphere has nothing to go on.
void P3DSetCelestialSphere(vt_model *model) {
    if (!gPresentState.p3d.celestialSphere || !model) {
        dunDebugPrint("P3DSetCelestialSphere: no celestial sphere in this set-up\n");
        return;
    }
    // The old model is freed only when it differs from the new one. Passing the current model
    // again just re-shades it.
    if (vt_model *old = gPresentState.p3d.celestialSphere->model; old && old != model) {
        VtModelRemove(old);
        VtModelFree(old);
    }
    // Shading follows the first face's colour map. There is no map if the model has no faces or
    // that face has no material.
    vt_pixelmap *map = model->nfaces && model->faces[0].material ? model->faces[0].material->colour_map : nullptr;
    P3DShadeModelVertices(model, 0, 255, map);
    // Always 1e10 here, whatever the mode, unlike the card's 20000 used in
    // P3DBuildBackgroundScenes.
    NormaliseModelRadius(model, 1e10f);
    SkyBounds(model);
    gPresentState.p3d.celestialSphere->model = model;
}

vt_model *P3DPanelModel(int panel) { return PanelModel(panel); }
