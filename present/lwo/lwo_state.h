// The shape loader's state in one record: the surface slots, the name of
// the file being read and the loader's last message, the low-detail
// variants found, the texture replacements, the shapes and materials made
// while the library was not running, and the index shade table. Each field
// starts as a fresh process has it, so that assigning a fresh record gives
// the room back as the game found it.
//
// Code reads and writes a field by the record's name (`gPresentLwoState.field`), and a
// file that does includes this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "present/lwo/lwo.h"

struct vt_material;
struct vt_model;
struct vt_pixelmap;

// What the search for a shape's "_LOW" variant found, per slab (the detail
// slab of the mode, then the ordinary shapes): kept until the loaded shapes
// are forgotten.
enum LwoLowState : uint8_t { LowUnknown, LowAbsent, LowPresent };
inline constexpr int kLwoLowSlabs = 2;
struct LwoLowEntry {
    std::string name;
    LwoLowState state[kLwoLowSlabs];
    bool operator==(const LwoLowEntry &) const = default;
};
inline constexpr int kLwoLowCache = 256;

struct PresentLwoState {
    // ---- The file and its surfaces (lwo_file.cpp)
    LwoSurfaceSlot LwoSurfaceSlots[kLwoSlotCount] = {};
    char LwoCurrentObjectName[kLwoObjectNameSize] = {};
    char LwoErrorText[kLwoErrorTextSize] = {};

    // ---- The low-detail variants (lwo_lod.cpp)
    LwoLowEntry lowCache[kLwoLowCache] = {};
    int lowCount = 0;

    // ---- Textures and loose records (lwo_surface.cpp)
    // While set, textures not found say nothing (the nebula loader's own
    // loads).
    uint8_t lwoQuietTextures = 0;
    TextureReplacement *replacements = nullptr;
    // Shapes and materials made while the library is not running have no
    // parent to free them with: they are kept here and given back at the
    // end.
    std::vector<vt_material *> looseMaterials;
    std::vector<vt_model *> looseModels;

    // ---- The index shade table (shade_table.cpp): null before the first
    // generator call of this run of the library.
    vt_pixelmap *shadeTable = nullptr;

    bool operator==(const PresentLwoState &) const = default;
};

extern PresentLwoState gPresentLwoState;

// The room as a fresh process has it: the replacements and the loose
// shapes and materials freed.
void ResetPresentLwoState();

// ---- The names the rest of the game reads, each the record's field --------------------
