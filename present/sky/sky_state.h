// The sky room's state in one record: the star list and its streaks, the
// sky's backdrop state, palette and sphere tokens, the planet pool, its
// generator and the sun model, the flare shells, the lens flares and the
// dynamic lights. Each field starts as a fresh process has it, so that
// assigning a fresh record gives the room back as the game found it.
//
// Code reads and writes a field by the record's name (`gPresentSkyState.field`), and a
// file that does includes this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RES/vecmath.h"
#include "present/sky/flares.h"
#include "present/sky/planets.h"
#include "present/sky/sky.h"
#include "present/sky/stars.h"
#include "render/vantor.h"

struct SceneItem;
struct TDP;
struct vt_material;
struct vt_model;

// A flare shell laid over a ship for a moment.
struct FlareShell {
    TDP *tdp;  // null: free
    int32_t kind;
    float scale;
    vt_material *material;
    int32_t life, initialLife;
    int32_t spare[2];
    int32_t strength;
    uint32_t flags;
    Mat4 orientation;
    bool operator==(const FlareShell &) const = default;
};
inline constexpr int kShellPool = 32;
inline constexpr int kShellKinds = 3;

// The sky sphere's two-pair list: summed blending, and its opacity step.
// The library keeps a pointer to it on the sphere's material.
struct SkySphereTokens {
    vt_token_value list[3] = {{VTT_BLEND_B, {}}, {VTT_OPACITY_X, {}}, {VTT_END, {}}};
    bool operator==(const SkySphereTokens &o) const {
        for (int i = 0; i < 3; ++i)
            if (list[i].t != o.list[i].t || list[i].v.raw != o.list[i].v.raw) return false;
        return true;
    }
};

struct PresentSkyState {
    // ---- The stars (stars.cpp)
    StarList stars = {};
    // The streak counter: the GUI sets it before the views are drawn to the
    // number of 3D views while the star-streaks option is on (else 0); each
    // star pass counts it down one (wrapping) and draws streaks only at 0,
    // so only the last view drawn shows them.
    uint16_t starStreakCounter = 0;
    // Set whenever the view jumps: the next pass takes the stars' current
    // places as their last ones; the viewer of the last pass.
    uint8_t starResetStreaks = 0;
    const SceneItem *lastViewer = nullptr;

    // ---- The sky (sky.cpp)
    SkyState sky = {1, 0, nullptr, 0};
    // The model the world simulation and the set-up show antimatter with.
    vt_model *antiMatterModel = nullptr;
    SkySphereTokens skyTokens = {};
    // The palette the sky gradients write (the current palette's copy).
    uint8_t skyPalette[1024] = {};
    // The never-culled model the sun hangs its glare and lens flares on.
    vt_model *starDummy = nullptr;
    // The backdrops said to be without their picture, once a run each.
    std::vector<std::string> backdropsSaidMissing;

    // ---- Planets and the sun (planets.cpp)
    PlanetPool planetPool = {kPlanetPoolMax, {}, 0, 1};
    // One face class a face of the pool sphere: 0 black, 1 the first half's
    // material, 2 the second's.
    uint8_t faceClassTable[kFaceClassCount] = {};
    // The generator's 16-bit state, shared by all generation.
    uint16_t planetRandom = 0;
    // The planet textures of the current system are asked for.
    uint8_t planetTextureRequest = 0;
    // The sun model, loaded once a set-up.
    vt_model *sunModel = nullptr;
    bool sunLoaded = false;

    // ---- Flare shells, lens flares and lights (shells.cpp, flares.cpp,
    // lights.cpp)
    FlareShell shells[kShellPool] = {};
    vt_model *shellModels[kShellKinds] = {};
    LightEffects lightFx = {};
    // Cleared by the sky set-up, so that the sun light is aimed again.
    uint8_t sunPlaced = 0;

    bool operator==(const PresentSkyState &) const = default;
};

extern PresentSkyState gPresentSkyState;

// The room as a fresh process has it.
void ResetPresentSkyState();

// ---- The names the rest of the game reads, each the record's field --------------------
