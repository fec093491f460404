// The effects room's state in one record: the beam models and the explosion
// quad, the animated effects' rows, the plasma ball's model, film and
// animation, the particle systems' shared counters and cursor, the inverse
// palette the colour ramps are looked up in, the puff and ribbon tables, the
// flare jitter and icons, and the observer of the recipes. Each field starts
// as a fresh process has it, so that assigning a fresh record gives the room
// back as the game found it.
//
// Code reads and writes a field by the record's name (`gPresentEffectsState.field`), and a
// file that does includes this header.
#pragma once

#include <cstdint>

#include "present/effects.h"
#include "present/effects/effect_models.h"
#include "present/p3d.h"
#include "world/objects/pools.h"

struct Smack;
struct vt_model;

// The animated effects' material names: one object each, so that records
// made in any file compare equal.
inline constexpr char kAnimatedExplosion1[] = "explo_1";
inline constexpr char kAnimatedExplosion2[] = "explo_2";

// The inverse palette, filled a cell at a time as ramps ask for them: the
// nearest palette colour (by squared distance) to the cell's low corner.
struct ParticleInversePalette {
    uint8_t madeFrom[1024];
    bool valid;
    uint8_t table[65536];
    uint8_t known[65536 / 8];

    // False without a palette; forgets every cell when the palette changed.
    bool Current();
    uint8_t At(unsigned cell);
    bool operator==(const ParticleInversePalette &) const = default;
};

// A pool slot's points by index. The update lists the points it leaves
// alive, and the scene's projection gathers only those; the projection
// then lists, in the same place, the points worth the particle pass's
// look: live, and on the screen's near side or with a last streak place to
// forget (local.z). The pass walks only these, in their order, when they
// were listed after the system's update of the same frame; any other point
// it would pass over unchanged.
struct ParticleShown {
    const ParticleSystem *system;
    uint32_t listed;  // the frame the list was made in
    bool hasList, hasLive;
    int16_t count;  // the system's count when listed
    int16_t n;
    uint8_t index[kLargeParticleCount];
    bool operator==(const ParticleShown &) const = default;
};
static_assert(kLargeParticleCount <= 256 && kSmallParticleCount <= kLargeParticleCount);

struct PresentEffectsState {
    // ---- The beam models and the animated effects (beams.cpp)
    // The beam models: [set 0..6][variant][copy]; at 8 bits only copy 0.
    vt_model *beamModels[kBeamSets][kBeamVariants][kBeamCopies] = {};
    vt_model *explosionQuad = nullptr;
    AnimatedEffectRow animatedEffects[2] = {{kAnimatedExplosion1, 12, 0, 0, 1.0f / 12},
                                            {kAnimatedExplosion2, 29, 0, 0, 1.0f / 29}};

    // ---- Plasma balls (effect_models.cpp)
    // The animation state shared by every ball, its model (looked up once
    // and kept), and the plasma film, opened once a run.
    PlasmaBallState plasmaBall = {};
    vt_model *plasmaModel = nullptr;
    Smack *plasmaVideo = nullptr;
    bool plasmaVideoTried = false;

    // ---- The recipes' observer (explosions.cpp)
    EffectObserver effectObserver = nullptr;

    // ---- Light tables and flares (light_tables.cpp)
    uint8_t flareJitter[300] = {};
    uint8_t flareIcons[kFlareIcons][kFlareIconSide * kFlareIconSide] = {};

    // ---- Nav lights (nav_lights.cpp)
    // The phase base every light written by ParticleInit takes; drawn
    // (0..89) once per preset and per new system of AddNavLight. The nav
    // lights hold still while the cockpit's view-mode word is not zero.
    uint16_t navPhaseBase = 0;
    int32_t guiViewModeToggle = 0;

    // ---- Drawing the particles (particle_draw.cpp, particle_geometry.cpp)
    // Squared sprite sizes of the frame's particle pass (its fill cost), and
    // the model software systems show in the scene, made once a set-up.
    uint32_t particleFillCounter = 0;
    vt_model *dummy = nullptr;
    // By pool slot: the large pool's, then the small pool's.
    ParticleShown shown[kMaxLargeParticleSystems + kMaxSmallParticleSystems] = {};
    // The puff colour and size tables by age, and the ribbons' fade tables
    // (chain systems, the rest), filled at set-up by the flare shells'
    // loader.
    uint32_t puffColours[96] = {};
    float puffSizes[96] = {};
    uint32_t ribbonFade[2][96] = {};

    // ---- The particle systems (particle_systems.cpp)
    // Per cent of the 3D card's puff points that are drawn as flares; the
    // shared cursor of the emitters that start points at hull vertices; the
    // inverse palette.
    float flareChance = 5.0f;
    uint16_t hullVertexCursor = 0;
    ParticleInversePalette inverse = {};

    bool operator==(const PresentEffectsState &) const = default;
};

extern PresentEffectsState gPresentEffectsState;

// The room as a fresh process has it: the plasma film closed.
void ResetPresentEffectsState();

// ---- The names the rest of the game reads, each the record's field --------------------
