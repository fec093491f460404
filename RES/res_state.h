// The resource floor's mutable state in one record: the resource manager and
// its pool, the 2D drawing tables, the screenshot and capture counters, the
// library loads under way, the slabs found damaged, the generators and the
// world's shift, and the hook tables the floors above install.
// ResetResState() gives back what a fresh process has.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "RES/draw/gfx2d.h"
#include "RES/fonts/font.h"
#include "RES/pictures/picture.h"
#include "RES/store/resman.h"
#include "RES/util.h"

// The anti-aliased line's ramp of 16 shades, kept for the last colour drawn.
struct ShadeRamp {
    bool built = false;
    const uint8_t *cube = nullptr;
    Rgb colour{0, 0, 0};
    uint8_t ramp[16] = {};
    bool operator==(const ShadeRamp &) const = default;
};

// The header and palette of a PCX picture, read once and kept for the run.
struct KeptPicture {
    bool tried = false;
    bool found = false;
    uint8_t header[128] = {};
    uint8_t palette[768] = {};
    bool operator==(const KeptPicture &) const = default;
};
// The screenshots' header picture, loaded whole the first time it is asked
// for and kept for the run (null when it is not there).
struct KeptHeader {
    bool tried = false;
    PcxImage *image = nullptr;
    bool operator==(const KeptHeader &) const = default;
};

// A library file being read, with the first failure reported during it.
struct LibraryLoad {
    std::string name;
    std::string why;
    bool operator==(const LibraryLoad &) const = default;
};
// Deep enough for a material's map; deeper nesting is the library's own.
inline constexpr int kLibraryLoadDepth = 8;

// The capture ring: one buffer, filled frame by frame and written when full.
inline constexpr int kCaptureRingSize = 1;

struct ResState {
    // The resource manager, and the background picture's buffer.
    ResourceManager RESMAN = {};
    uint8_t *BackgroundRasterBuffer = nullptr;
    uint32_t BackgroundRasterBytes = 0;
    char debugLine[256] = {};
    ResmanModelHooks modelHooks = {};

    // 2D drawing. The palette: 256 entries of (red, green, blue, unused)
    // bytes, or null.
    const uint8_t *CurrentPalette = nullptr;
    // Entry i = i x the pitch of the screen surface, which the display
    // driver's Open sets.
    uint32_t RowOffsets[1024] = {};
    Surface *RowOffsetSurface = nullptr;
    // Light tables: table t, level m, pixel p at t x 4096 + m x 256 + p.
    uint8_t LightTables[65536] = {};
    // Two 128 x 128 glow masks, row after row; mask 0 then mask 1.
    uint8_t GlowMasks[2 * 128 * 128] = {};
    // The clip rectangle of the 3D view being drawn, which the glow crosses
    // keep to; the 3D presentation sets it for each view (the 640 x 480
    // screen until it does).
    ClipRect ViewClipRect = {0, 0, 639, 479};
    ShadeRamp ramp;

    // Screenshots and frame captures.
    KeptPicture standardPicture;
    KeptHeader headerPicture;
    long nextScreenshot = 0;
    long nextCapture = 0;
    uint8_t *ring[kCaptureRingSize] = {};
    size_t ringBytes = 0;
    int ringFilled = 0;
    long captureNumber = 0;
    uint16_t ringWidth[kCaptureRingSize] = {};
    uint16_t ringHeight[kCaptureRingSize] = {};

    // The developer font builder's choice and the font it made last.
    std::string choiceFace = "DejaVu Sans";
    int choiceTenths = 100;
    char chosenName[300] = {};
    BitmapFont *current = nullptr;

    // Library files: the loads under way and the files refused.
    LibraryLoad loads[kLibraryLoadDepth];
    int depth = 0;
    std::set<std::string> refused;
    // The last four damaged slabs told.
    std::string refusals[4];
    int nextRefusal = 0;

    // The random column offsets of glows and triangles, drawn once (from the
    // generator seeded 1, which is left as it stood) when the first glow is.
    uint32_t RandomOffsets[800] = {};
    bool RandomOffsetsReady = false;
    // The half-degree sine and cosine tables, made by InitSineTable.
    float SineTable[720] = {};
    float CosineTable[720] = {};
    uint8_t SineTableReady = 0;

    // The generators, and the world's shift towards the origin.
    uint32_t dunRandomState = 0;
    uint32_t dunRand15State = 1;
    Vec3d WorldOriginOffset = {};
    WorldRecentreHooks recentreHooks = {};

    bool operator==(const ResState &) const = default;
};
extern ResState gRes;

// Frees what the floor holds (the resource pool, the background buffer, the
// screenshots' picture, the capture ring) and gives back a fresh process's
// state.
void ResetResState();
