// Setting the 3D system up for a mission and taking it down: the library in
// the software or 3D-card set-up, the find hooks, the effect materials, the
// state of the frame, and the end of the mission.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "RES/library/libload.h"
#include "core/core_state.h"
#include "core/files.h"
#include "core/log.h"
#include "core/options.h"
#include "core/progress.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "platform/video.h"
#include "present/diaghandler.h"
#include "present/frame_passes.h"
#include "present/hooks.h"
#include "present/lwo/lwo.h"
#include "present/lwo/shade.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "present/scene.h"
#include "present/sky/alpha.h"
#include "present/sky/planets.h"
#include "present/sky/sky.h"
#include "present/sky/sky_state.h"
#include "present/views.h"
#include "render/vantor.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/services.h"

namespace {

// Size of the block that CardSetUp allocates and hands to the z-sort renderer. P3DShutdown frees
// it after VtZsEnd.
constexpr int kPrimitiveHeapBytes = 1000000;
// Two search directories joined by ';', given to the library in the software set-up.
constexpr char kVantorPath[] = "vantor\\dll;vantor\\dat";

// A complete material record for each effect material, with its texture
// and tint beside it.
struct EffectTemplate {
    const char *identifier;
    const char *texture;  // below vantor\dat, or null
    uint32_t tint;        // 0xRRGGBB
    // Copied straight into the material's lighting terms.
    float ka, kd, ks, power;
    uint32_t flags;
    uint8_t indexBase, indexRange;
    uint32_t colour;
    uint8_t opacity;
    // A mode of 0 becomes 4 when the material is built.
    uint16_t mode;
};

// Fields follow the struct's order: identifier, texture, tint, ka, kd, ks, power, flags,
// indexBase, indexRange, colour, opacity, mode. Row i fills effectMaterials slot i. Lookups go by
// identifier, so a row's position matters only for its slot.
const EffectTemplate kEffectTemplates[kP3DEffectMaterials] = {
    {"standard", nullptr, 0, 0, 0.67f, 0.75f, 96, 0x5, 16, 31, 0, 0, 0},
    {"nebula_purple", nullptr, 0, 0, 1, 0, 20, 0x6, 176, 31, 0, 0, 0},
    {"laser_tex_navy", "beamnav.pix", 0xFFFF00, 1, 0, 0, 30, 0x1000, 176, 31, 0, 0, 0},
    {"laser_tex_indy", "beamind.pix", 0xFF0000, 0, 0.7f, 0.05f, 30, 0x1000, 176, 31, 0, 0, 0},
    {"laser_tex_aln", "beamaln.pix", 0x00FF00, 0, 0.7f, 0.05f, 30, 0x1000, 176, 31, 0, 0, 0},
    {"laser_tex_newal", "beamnl.pix", 0x0000FF, 0, 0.7f, 0.05f, 30, 0x1000, 176, 31, 0, 0, 0},
    {"Antimo", "antimo.pix", 0, 0, 0.7f, 0.05f, 30, 0, 176, 31, 0, 0, 0},
    {"explo_1", "explo_1.pix", 0, 0, 0.7f, 0.05f, 30, 0x2000, 176, 31, 0, 0, 0},
    {"explo_2", nullptr, 0, 0, 0.7f, 0.05f, 30, 0x2000, 176, 31, 0, 0, 0},
    {"plasmaball", nullptr, 0, 0, 1, 0, 20, 0x6, 144, 31, 0, 0, 0},
    {"plasmavid", "plasma.pix", 0, 0, 0.7f, 0.05f, 30, 0x6, 48, 16, 0, 0, 0},
    {"carbon", nullptr, 0, 0.05f, 0.62f, 0.75f, 96, 0x5, 48, 31, 0, 0, 0},
    {"black", nullptr, 0, 0, 1, 0, 96, 0, 48, 31, 0, 0, 0},
    {"grey_flat", nullptr, 0, 0.05f, 0.62f, 0.75f, 20, 0, 30, 1, 0, 0, 0},
    {"laser_tex_orange", "beamora.pix", 0xFF7A00, 0, 0.7f, 0.05f, 30, 0x1000, 176, 31, 0, 0, 0},
    {"planet1", nullptr, 0, 0.05f, 0.62f, 0.75f, 96, 0x5, 16, 31, 0, 0, 0},
    {"planet2", nullptr, 0, 0.05f, 0.62f, 0.75f, 96, 0x5, 16, 31, 0, 0, 0},
    {"planet3", nullptr, 0, 0.05f, 0.62f, 0.75f, 96, 0x5, 16, 31, 0, 0, 0},
    {"planet4", nullptr, 0, 0.05f, 0.62f, 0.75f, 96, 0x5, 16, 31, 0, 0, 0},
    {"planet5", nullptr, 0, 0.05f, 0.62f, 0.75f, 96, 0x5, 16, 31, 0, 0, 0},
    {"planet6", nullptr, 0, 0.05f, 0.62f, 0.75f, 96, 0x5, 16, 31, 0, 0, 0},
    {"gas_shell", nullptr, 0xFF0000, 1, 0, 0, 96, 0x20024, 48, 32, 0xFFFFFF, 255, 12},
    {"starstuff", nullptr, 0, 1, 0, 0, 96, 0x6, 48, 32, 0xFFFFFF, 255, 12},
};

// The extra-primitive list a template carries: an empty one, which makes
// the material's map a tinted copy of the beam texture.
vt_token_value kEmptyTokens[] = {{0, {}}};

// The set-up's view of the display surface: width, height and pixel type.
vt_uint_8 ScreenType() { return gCoreState.options.PixelDepth == 16 ? VT_PMT_RGB_565 : VT_PMT_INDEX_8; }

// View buffers are sub-pixelmaps of the screen and depth maps, so they are dropped first. All four
// pointers are cleared in both modes.
void FreeTargets() {
    P3DForgetViewBuffers();
    // On the 3D card the back and depth buffers are the display's.
    if (!gCoreState.options.CardMode && gPresentState.p3d.depth) VtPixelmapFree(gPresentState.p3d.depth);
    if (!gCoreState.options.CardMode && gPresentState.p3d.screen) VtPixelmapFree(gPresentState.p3d.screen);
    gPresentState.p3d.screen = gPresentState.p3d.depth = gPresentState.p3d.colourTarget =
        gPresentState.p3d.depthTarget = nullptr;
}

// The screen pixelmap over the display surface's pixels, and a depth
// buffer to match.
void MakeScreenTargets() {
    // Any earlier targets go first, so a second call replaces them. A surface with no pixels or a
    // non-positive size leaves all targets null.
    FreeTargets();
    const Surface &s = gPlatformState.ScreenSurface;
    if (!s.pixels || s.width <= 0 || s.height <= 0) return;
    // 16-bit gives 2 bytes per pixel, 8-bit gives 1.
    const int bytes = gCoreState.options.PixelDepth / 8;
    gPresentState.p3d.screen = VtPixelmapAllocate(ScreenType(), s.width, s.height, s.pixels, 0);
    if (!gPresentState.p3d.screen) return;
    // The surface pitch is used when positive, otherwise width × bytes. For example, 640 wide at
    // 16 bits with no pitch gives 1280.
    gPresentState.p3d.screen->row_bytes = vt_int_16(s.pitch > 0 ? s.pitch : s.width * bytes);
    // The full screen keeps its origin at the top left; view sub-pixelmaps get a centred origin
    // instead.
    gPresentState.p3d.screen->origin_x = gPresentState.p3d.screen->origin_y = 0;
    gPresentState.p3d.depth = VtPixelmapMatch(gPresentState.p3d.screen, VT_PMMATCH_DEPTH_16);
    // The whole screen is the render target until a view window selects its own sub-pixelmaps.
    gPresentState.p3d.colourTarget = gPresentState.p3d.screen;
    gPresentState.p3d.depthTarget = gPresentState.p3d.depth;
}

// The standard palette, registered as a map: the 3D card gives it to 8-bit
// textures without a palette; our renderer sees them through it on 16-bit
// screens.
void LoadStandardPalette() {
    // Registered in the file's load: registering prepares it.
    gPresentState.p3d.standardPalette = LoadLibraryFile(
        "vantor\\dat\\tovstdbr.pal",
        +[](const char *name) {
            // Returns null when the load fails. Otherwise the map is named after its file, with
            // the name duplicated as a resource of the palette, and then registered.
            vt_pixelmap *palette = VtPixelmapLoad(name);
            if (palette) {
                palette->identifier = VtResStrDup(palette, name);
                VtMapAdd(palette);
            }
            return palette;
        },
        +[](vt_pixelmap *palette) {
            // Undoes the loader in reverse order: unregister, then free. The unary + turns each
            // capture-free lambda into a plain function pointer.
            VtMapRemove(palette);
            VtPixelmapFree(palette);
        });
}

// Both set-ups call this, so name lookups by the library for materials, tables and maps go through
// the P3D hooks in either mode.
void InstallHooks() {
    VtDiagHandlerSet(&WindowsDiagHandler);
    VtMaterialFindHook(P3DFindMaterialHook);
    VtTableFindHook(P3DFindTableHook);
    VtMapFindHook(P3DFindMapHook);
}

void SoftwareSetUp() {
    // The library is begun only if it is not already running, and only then is it marked as owned,
    // so P3DShutdown ends it. A new run also needs the beam alpha again. If the begin fails,
    // P3DInitialise stops at its own root check.
    if (!VtSceneDbRoot()) {
        if (VtBeginAll() != VT_E_OK) return;
        gPresentState.p3d.libraryOwned = 1;
        gPresentState.p3d.beamAlphaDone = 0;
    }
    VtSystemConfigSetString(VTT_VANTOR_PATH_STR, kVantorPath);
    InstallHooks();
    MakeScreenTargets();
    // The palette is loaded once and given to the software renderer for 16-bit screens.
    if (gCoreState.options.PixelDepth == 16) {
        if (!gPresentState.p3d.standardPalette) LoadStandardPalette();
        SoftrendPaletteSet(gPresentState.p3d.standardPalette);
    }
    // Uses the same pixel type and 16-bit depth as the targets made above.
    VtZbBegin(ScreenType(), VT_PMT_DEPTH_16);
    gPresentState.p3d.skyColour = 0;
    gPresentState.p3d.detailHigh = 24;
    // detailLow is the smaller of detailHigh / 2.4 and 10: 24 / 2.4 = 10, so it is 10.
    gPresentState.p3d.detailLow = gPresentState.p3d.detailHigh / 2.4f < 10 ? gPresentState.p3d.detailHigh / 2.4f : 10;
}

// The library, the screen and the depth pixelmaps are the 3D-card
// driver's; the set-up adds the z-sort renderer with its primitive heap.
void CardSetUp() {
    // The card set-up does not begin the library or mark it owned, so shutdown leaves the library
    // running.
    InstallHooks();
    // The scene renders into the display's back buffer with its depth.
    gPresentState.p3d.screen = gPresentState.p3d.colourTarget = Display3dBack();
    gPresentState.p3d.depth = gPresentState.p3d.depthTarget = Display3dDepth();
    LoadStandardPalette();
    // The flag stays 0 if either the allocation or VtZsBegin fails. P3DShutdown calls VtZsEnd only
    // when the flag is set.
    if (!gPresentState.p3d.zsortStarted) {
        gPresentState.p3d.primitiveHeap = std::malloc(kPrimitiveHeapBytes);
        if (gPresentState.p3d.primitiveHeap &&
            VtZsBegin(ScreenType(), gPresentState.p3d.primitiveHeap, kPrimitiveHeapBytes) == VT_E_OK)
            gPresentState.p3d.zsortStarted = 1;
    }
    // 24 × 8.25 = 198, and detailLow is the smaller of 19.8 and 10, which is 10.
    gPresentState.p3d.detailHigh = 24 * 8.25f;
    gPresentState.p3d.detailLow = gPresentState.p3d.detailHigh / 10 < 10 ? gPresentState.p3d.detailHigh / 10 : 10;
    gPresentState.p3d.skyRingThreshold = 1260;
    // The card's sky has its colour (its near nebula camera sees the
    // backdrops), also after a software set-up earlier in the run.
    gPresentState.p3d.skyColour = 1;
}

// The beam texture's alpha, once in each run of the library.
void BeamAlpha() {
    // The flag is set only after the alpha is applied, so a failed read or a missing beam map is
    // retried on the next initialisation.
    if (gPresentState.p3d.beamAlphaDone) return;
    vt_pixelmap *beam = VtMapFind("vantor\\dat\\beam28_.pix");
    // The read length is the beam's pixel count, capped at the buffer size. For example, a 64 × 64
    // beam asks for 4096 bytes.
    const size_t pixels = beam ? size_t(beam->width) * size_t(beam->height) : 0;
    if (!P3DReadAlphaFile("vantor\\dat\\beamalpha2.raw", gPresentState.p3d.alpha, sizeof gPresentState.p3d.alpha,
                          pixels < sizeof gPresentState.p3d.alpha ? pixels : sizeof gPresentState.p3d.alpha))
        return;
    if (beam) {
        P3DSetAlpha4444(beam, gPresentState.p3d.alpha, 4095);
        gPresentState.p3d.beamAlphaDone = 1;
    }
}

// A failed allocation leaves that slot as it was. Each other slot gets what VtMaterialAdd returns.
void BuildEffectMaterials() {
    LoadProgressStep("P3D - Loading materials");
    vt_pixelmap *beam28 = VtMapFind("vantor\\dat\\beam28_.pix");
    for (int i = 0; i < kP3DEffectMaterials; ++i) {
        // A copy: the 16-bit laser rows change only this mission's materials.
        EffectTemplate t = kEffectTemplates[i];
        // The 9-character prefix matches all five laser rows: navy, indy, aln, newal and orange.
        const bool laser = std::strncmp(t.identifier, "laser_tex", 9) == 0;
        const bool tokens = gCoreState.options.PixelDepth == 16 && laser;
        if (tokens) {
            t.texture = "beam27_.pix";
            t.colour = 0xFFFFFFFF;
            t.flags = 0x21024;
            t.mode = 4;
        }
        vt_material *m = VtMaterialAllocate(t.identifier);
        if (!m) continue;
        m->colour = t.colour;
        // Opacity is always 255 here, whatever the template says.
        m->opacity = 255;
        m->ka = t.ka;
        m->kd = t.kd;
        m->ks = t.ks;
        m->power = t.power;
        m->flags = t.flags;
        VtMatrix23Identity(&m->map_transform);
        m->mode = t.mode;
        m->index_base = t.indexBase;
        m->index_range = t.indexRange;
        m->colour_map = nullptr;
        m->extra_prim = tokens ? kEmptyTokens : nullptr;
        if (t.texture) {
            char name[64];
            // For example, "beamnav.pix" becomes "vantor\dat\beamnav.pix". snprintf cuts longer
            // names at 63 characters.
            std::snprintf(name, sizeof name, "vantor\\dat\\%s", t.texture);
            m->colour_map = VtMapFind(name);
        }
        if (tokens) {
            // The tint is split into bytes. For example, orange 0xFF7A00 gives 255, 122 and 0. The
            // tinted copy of beam28 replaces any map found above.
            m->colour_map = P3DMakeTintedAlphaMap(beam28, t.tint >> 16 & 0xFF, t.tint >> 8 & 0xFF, t.tint & 0xFF, 1);
            m->mode = 12;
        }
        // For example, "standard", with mode 0, ends up with mode 4.
        if (m->mode == 0) m->mode = 4;
        gPresentState.p3d.effectMaterials[i] = VtMaterialAdd(m);
    }
}

// Rebuild flag set, worlds, lights and cameras forgotten, effect state
// cleared.
void ResetState() {
    // Pointers are only forgotten here. The worlds were already freed by P3DFreeScene, or never
    // existed.
    gPresentState.p3d.rebuild = 0xFF;
    gPresentState.p3d.nebulaOn = 0;
    gPresentState.p3d.mainWorld = gPresentState.p3d.mainCamera = nullptr;
    gPresentState.p3d.light1 = gPresentState.p3d.light2 = gPresentState.p3d.flashLight = nullptr;
    gPresentState.p3d.planetWorld = gPresentState.p3d.starWorld = gPresentState.p3d.planetCamera = nullptr;
    gPresentState.p3d.nebulaWorld = gPresentState.p3d.nebulaCamera = nullptr;
    gPresentState.p3d.celestialSphere = gPresentState.p3d.hardStars = nullptr;
    gPresentState.p3d.cockpitWorld = gPresentState.p3d.cockpitCamera = gPresentState.p3d.panelActor =
        gPresentState.p3d.cockpitLight = nullptr;
    gPresentState.p3d.viewpoint = nullptr;
    gPresentState.p3d.viewWindowCount = 0;
    P3DResetEffectState();
}

// Depth first: each node's children are released before the node itself, then the walk moves to
// its sibling.
void ReleaseTreeActors(TDP *tdp) {
    for (; tdp; tdp = tdp->sibling) {
        ReleaseTreeActors(tdp->child);
        P3DRemoveActor(tdp);
    }
}

}  // namespace

// Compile-time check that the default detail margin matches kTDPDetailMargin.
static_assert(P3DState{}.detailMargin == kTDPDetailMargin);

void P3DResetStateDefaults() { gPresentState.p3d = P3DState{}; }

void P3DInitialise() {
    LoadProgressStep("P3D - Initialising 3D system");
    // Every sample of the rate ring starts at 20.
    for (float &sample : gPresentState.p3d.rateRing) sample = 20.0f;
    FreeTextureReplacements();
    // A second set-up without the end of the first keeps no worlds of it.
    if (gPresentState.p3d.mainWorld || gPresentState.p3d.planetWorld || gPresentState.p3d.nebulaWorld ||
        gPresentState.p3d.cockpitWorld)
        P3DFreeScene();
    if (gCoreState.options.CardMode) CardSetUp();
    else SoftwareSetUp();
    // A failed software begin leaves no root, and every later step needs the library.
    if (!VtSceneDbRoot()) return;
    // Beam alpha and effect materials must exist before P3DBuildEffectModels, which takes
    // "laser_tex_navy".
    BeamAlpha();
    BuildEffectMaterials();
    ResetState();
    P3DForgetSharedModels();
    P3DForgetDetailModels();
    P3DForgetShadeTable();
    P3DForgetSunModel();
    // The screen-bounds callback goes to whichever renderer the set-up began.
    if (gCoreState.options.CardMode) VtZsSetRenderBoundsCallback(P3DRecordScreenBounds);
    else VtZbSetRenderBoundsCallback(P3DRecordScreenBounds);
    // On the card the shade table is the pixel data of the tovstd.tab map, if that map is found.
    if (gCoreState.options.CardMode)
        if (vt_pixelmap *table = VtMapFind("vek\\resource\\art\\textures\\ships\\tovstd.tab"))
            gPresentState.p3d.standardShadeTable = static_cast<const uint8_t *>(table->pixels);
    P3DBuildEffectModels(P3DEffectMaterial("laser_tex_navy"));
    P3DFindAntiMatterModel();
    P3DLoadFlareShells();
    P3DMakeDoughballs();
    P3DCreateFlareModels();
    P3DClearLightSlots();
    LoadProgressStep("P3D - Done");
}

// A linear scan that skips empty or unnamed slots and returns the first exact match. With no match
// the result is null.
vt_material *P3DEffectMaterial(const char *identifier) {
    for (vt_material *m : gPresentState.p3d.effectMaterials)
        if (m && m->identifier && std::strcmp(m->identifier, identifier) == 0) return m;
    return nullptr;
}

void P3DFreeScene() {
    // Parts keep no actors of the worlds that go now.
    if (VtSceneDbRoot()) {
        // The scene list is a ring with a head entry. The walk starts after the head and stops on
        // returning to it, or on null.
        SceneItem *head = dunSceneListHead();
        for (SceneItem *it = head->next; it && it != head; it = it->next)
            if (it->avatar) ReleaseTreeActors(it->avatar->root);
    }
    if (gPresentState.p3d.light1) VtLightDisable(gPresentState.p3d.light1);
    if (gPresentState.p3d.light2) VtLightDisable(gPresentState.p3d.light2);
    // Each world is freed if present, and its slot is cleared either way.
    for (vt_actor **world : {&gPresentState.p3d.mainWorld, &gPresentState.p3d.planetWorld, &gPresentState.p3d.starWorld,
                             &gPresentState.p3d.nebulaWorld, &gPresentState.p3d.cockpitWorld}) {
        if (*world) VtActorFree(*world);
        *world = nullptr;
    }
    // Cameras and lights went with their worlds.
    gPresentState.p3d.mainCamera = gPresentState.p3d.planetCamera = gPresentState.p3d.nebulaCamera =
        gPresentState.p3d.cockpitCamera = nullptr;
    gPresentState.p3d.light1 = gPresentState.p3d.light2 = gPresentState.p3d.flashLight =
        gPresentState.p3d.cockpitLight = gPresentState.p3d.panelActor = nullptr;
    gPresentState.p3d.celestialSphere = gPresentState.p3d.hardStars = gPresentState.p3d.viewpoint = nullptr;
    gPresentSkyState.sky.sphere = nullptr;
    // Freeing null does nothing. Clearing the loaded flag makes the effect textures load again.
    std::free(gPresentState.p3d.effectAlpha);
    gPresentState.p3d.effectAlpha = nullptr;
    gPresentState.p3d.effectTexturesLoaded = 0;
    gPresentState.p3d.rebuild = 0xFF;
}

// The z-sort renderer ends before its heap is freed and before the scene goes. Software ends the
// z-buffer only while the library runs, and the library is ended only if this code began it.
// Cached material and model pointers are then cleared, because they belonged to the library.
void P3DShutdown() {
    dunCall(P3DGui().viewImagesGone);
    if (gCoreState.options.CardMode && gPresentState.p3d.zsortStarted) {
        VtZsEnd();
        gPresentState.p3d.zsortStarted = 0;
    }
    P3DFreeScene();
    if (gCoreState.options.CardMode) {
        std::free(gPresentState.p3d.primitiveHeap);
        gPresentState.p3d.primitiveHeap = nullptr;
    } else if (VtSceneDbRoot()) {
        VtZbEnd();
    }
    if (VtSceneDbRoot()) FreeTargets();
    if (gPresentState.p3d.libraryOwned) {
        LwoDropLooseStores();
        VtEndAll();
        gPresentState.p3d.libraryOwned = 0;
        gPresentState.p3d.beamAlphaDone = 0;
    }
    std::memset(gPresentState.p3d.effectMaterials, 0, sizeof gPresentState.p3d.effectMaterials);
    std::memset(gPresentState.p3d.explosionMaterials, 0, sizeof gPresentState.p3d.explosionMaterials);
    std::memset(gPresentState.p3d.doughballs, 0, sizeof gPresentState.p3d.doughballs);
    gPresentState.p3d.unlitMaterial = gPresentState.p3d.potBlack = nullptr;
    gPresentState.p3d.primUnlit[0] = gPresentState.p3d.primUnlit[1] = gPresentState.p3d.primUnlit[2] = nullptr;
    gPresentState.p3d.whiteAlphaMap = gPresentState.p3d.capsuleMap = nullptr;
    gPresentState.p3d.gasShell = nullptr;
    gPresentState.p3d.standardPalette = nullptr;
    SoftrendPaletteSet(nullptr);
    P3DForgetSharedModels();
    P3DForgetDetailModels();
    P3DForgetShadeTable();
    P3DForgetSunModel();
    P3DResetPlanetPool();
    // A non-empty exit film is played from the video folder, and then the program exits.
    if (gPresentState.exitFilm[0]) {
        char path[300];
        std::snprintf(path, sizeof path, "vek\\resource\\video\\%s", gPresentState.exitFilm);
        PlayMpegFile(path);
        dunExitProgram();
    }
}

void P3DSetMaterialAmbient(float ka) {
    gPresentState.p3d.cardMaterial[0] = ka;
    if (!gCoreState.options.CardMode || !gPresentState.p3d.screen) return;
    // Only on the card with a screen: every material gets all four card terms. Slots 1 to 3 keep
    // whatever values were stored before.
    VtMaterialEnum(
        "*",
        [](vt_material *m, void *) -> int {
            m->ka = gPresentState.p3d.cardMaterial[0];
            m->kd = gPresentState.p3d.cardMaterial[1];
            m->ks = gPresentState.p3d.cardMaterial[2];
            m->power = gPresentState.p3d.cardMaterial[3];
            VtMaterialUpdate(m, VT_MATU_ALL);
            return 0;
        },
        nullptr);
}
