// The sky as the player sees it, in whole games started headless: the first
// mission's background stars from the universe's star catalogue, every
// sample mission's backdrops on the 3D card, and the special system's
// flashing background and the lamp that travels with the viewer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/headless_mission.h"
#include "common/sample_root.h"
#include "core/core_state.h"
#include "core/options.h"
#include "gui/screen.h"
#include "gui/widgets/widgets_state.h"
#include "gui/widgets/window.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "present/sky/sky.h"
#include "present/sky/sky_state.h"
#include "present/sky/stars.h"
#include "present/views.h"
#include "render/scene/scene.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/shared_state.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

namespace {

const char *const k8[] = {"-w"}, *const kCard[] = {"-b", "-16"};

// A start in one display mode as fresh as a new process's, into a sample
// mission's flight (not its briefing).
bool FreshMission(const char *mission, const char *const *switches, size_t count) {
    ruvotest::FreshStart(switches, count);
    gCoreState.options.optNoBrief = 0xFF;
    return ruvotest::StartHeadlessMission(("vek\\resource\\scripts\\missions\\" + std::string(mission)).c_str());
}

void EndMission() {
    ruvotest::StopHeadlessMission();
    ruvotest::BackToDefaultDriver();
}

void Turns(int n) {
    for (int i = 0; i < n; ++i) ruvotest::HeadlessTurn();
}

bool Jump(const char *star, const char *body) {
    if (!MoveToSystem(star, body)) return false;
    const Vec3d none = {0.0, 0.0, 0.0};
    dunClearSystemObjects(gWorldSharedState.dunCurrentSystem, &none, &none);
    return true;
}

// The main view drawn once more over the frame the game showed; the
// screen's pixels of the view, row by row.
std::vector<unsigned> DrawMainView() {
    std::vector<unsigned> out;
    GuiWindow *view = gGuiWidgetsState.guiMainView;
    const Surface &s = *gPlatformState.TheDisplayMode.screen;
    if (!view || !s.pixels) return out;
    DisplayBeginFrame(&gPlatformState.TheDisplayMode);
    guiRunViewPane(view, P3DDrawViewWindow);
    guiWindowRect(view, nullptr, nullptr);
    for (int y = view->rect[1]; y <= view->rect[3]; ++y)
        for (int x = view->rect[0]; x <= view->rect[2]; ++x) {
            const uint8_t *row = s.pixels + size_t(y) * s.pitch;
            if (gCoreState.options.PixelDepth == 8) {
                out.push_back(row[x]);
            } else {
                uint16_t v;
                std::memcpy(&v, row + 2 * x, 2);
                out.push_back(v);
            }
        }
    return out;
}

// The share of the main view that the backdrops draw: the view drawn with
// the nebula world and without it.
double BackdropShare() {
    const std::vector<unsigned> with = DrawMainView();
    const uint8_t on = gPresentState.p3d.nebulaOn;
    gPresentState.p3d.nebulaOn = 0;
    const std::vector<unsigned> without = DrawMainView();
    gPresentState.p3d.nebulaOn = on;
    if (with.empty() || with.size() != without.size()) return 0;
    size_t differ = 0;
    for (size_t i = 0; i < with.size(); ++i) differ += with[i] != without[i];
    return double(differ) / double(with.size());
}

// The backdrops in the nebula world and whether each carries its picture.
struct Backdrops {
    int count = 0, pictured = 0;
};
Backdrops NebulaBackdrops() {
    Backdrops b;
    if (!gPresentState.p3d.nebulaWorld) return b;
    for (vt_actor *a = gPresentState.p3d.nebulaWorld->children; a; a = a->next) {
        if (!a->model || a == gPresentState.p3d.hardStars) continue;
        ++b.count;
        b.pictured += a->material && a->material->colour_map;
    }
    return b;
}

// The first mission's background stars are the star catalogue's: the first
// points where the catalogue's first record seen in the sky points, and the
// field is full.
TEST(SkyView, FirstBloodsStarsComeFromTheCatalogue) {
    ruvotest::SampleRoot root;
    ASSERT_TRUE(FreshMission("mission01.scr", k8, 1));
    Turns(3);
    ASSERT_TRUE(gWorldUniverseState.dunStarCatalogueLoaded);
    int first = 1;
    while (first < kStarCount && !(gWorldUniverseState.dunStars[first].flags & StarFlag::Visible)) ++first;
    ASSERT_LT(first, kStarCount);
    const StarRecord &s = gWorldUniverseState.dunStars[first];
    const double length = std::sqrt(double(s.x) * s.x + double(s.y) * s.y + double(s.z) * s.z);
    const float *d = gPresentSkyState.stars.direction[0];
    const double dl = std::sqrt(double(d[0]) * d[0] + double(d[1]) * d[1] + double(d[2]) * d[2]);
    ASSERT_GT(dl, 0);
    EXPECT_GT((d[0] * s.x + d[1] * s.y + d[2] * s.z) / (dl * length), 0.999999);
    EXPECT_EQ(gPresentSkyState.stars.brightness[0], P3DStarBrightness(s.magnitude));
    EXPECT_EQ(gPresentSkyState.stars.count, 1200);
    // The sample sky has many dim stars and a few bright ones.
    int dim = 0, bright = 0;
    for (int i = 0; i < gPresentSkyState.stars.count; ++i) {
        dim += gPresentSkyState.stars.brightness[i] < 16;
        bright += gPresentSkyState.stars.brightness[i] >= 28;
    }
    EXPECT_GT(dim, bright);
    EXPECT_GT(bright, 20);
    EndMission();
}

// On the 3D card every sample mission's sky shows its backdrop with its
// picture behind the scene, and so does the second system of Deep Patrol.
TEST(SkyView, EveryMissionShowsItsBackdropOnTheCard) {
    for (const char *mission :
         {"mission01.scr", "mission02.scr", "mission03.scr", "mission04.scr", "mission05.scr", "mission06.scr"}) {
        ruvotest::SampleRoot root;
        ASSERT_TRUE(FreshMission(mission, kCard, 2)) << mission;
        Turns(3);
        const Backdrops b = NebulaBackdrops();
        EXPECT_GE(b.count, 1) << mission;
        EXPECT_EQ(b.pictured, b.count) << mission;
        EXPECT_GT(BackdropShare(), 0.1) << mission;
        if (std::string(mission) == "mission03.scr") {
            // Vessar's red galaxy in place of Kelvar's two blue ones.
            EXPECT_EQ(b.count, 2);
            ASSERT_TRUE(Jump("Vessar", "Vessar L5"));
            Turns(3);
            const Backdrops v = NebulaBackdrops();
            EXPECT_EQ(v.count, 1);
            EXPECT_EQ(v.pictured, 1);
            ASSERT_NE(gPresentSkyState.sky.sphere, nullptr);
            EXPECT_NE(std::string(gPresentSkyState.sky.sphere->model->identifier).find("SpiderGal"), std::string::npos);
            EXPECT_GT(BackdropShare(), 0.1);
        }
        EndMission();
    }
}

// Every backdrop of the table is in the sample data with its picture, and
// every star system's sky row shows on the card; the special system's sky
// is the flash of its background instead.
TEST(SkyView, EverySkyRowShowsOnTheCard) {
    ruvotest::SampleRoot root;
    ASSERT_TRUE(FreshMission("mission01.scr", kCard, 2));
    Turns(2);
    for (const SkyBackdrop &backdrop : kSkyBackdrops) {
        P3DFreeSkyResources();
        EXPECT_EQ(P3DLoadNebula(backdrop.name, 26, 0, 0), 2) << backdrop.name;
        const Backdrops b = NebulaBackdrops();
        EXPECT_EQ(b.pictured, 1) << backdrop.name;
        EXPECT_GT(BackdropShare(), 0.02) << backdrop.name;
    }
    for (const P3DSkyRow *row = kSkyRows; row->system != -1; ++row) {
        P3DFreeSkyResources();
        P3DSetSkyForSystem(row->system);
        int triples = 0;
        while (triples < 3 && row->backdrops[triples][0] >= 0) ++triples;
        const Backdrops b = NebulaBackdrops();
        EXPECT_EQ(b.count, triples) << "system " << row->system;
        EXPECT_EQ(b.pictured, triples) << "system " << row->system;
        if (row->system == kSpecialSystem) {
            EXPECT_NE(gPresentState.p3d.backgroundFlash, 0);
            EXPECT_EQ(BackdropShare(), 0) << "the flash keeps the sky out";
        } else {
            EXPECT_GT(BackdropShare(), 0.02) << "system " << row->system;
        }
    }
    P3DSetSkyForSystem(1);
    EXPECT_EQ(gPresentState.p3d.backgroundFlash, 0);
    EndMission();
}

// Deep Patrol's ship moved on to the special system: the view's background
// flashes in the colours 190 to 194 as the viewer turns, the first light is
// a dim lamp at the viewer, and back in Kelvar both end.
TEST(SkyView, TheSpecialSystemFlashesItsBackgroundAndLightsALamp) {
    ruvotest::SampleRoot root;
    ASSERT_TRUE(FreshMission("mission03.scr", k8, 1));
    Turns(3);
    ASSERT_EQ(gWorldSharedState.dunCurrentSystem, 1);
    EXPECT_EQ(gPresentState.p3d.backgroundFlash, 0);
    ASSERT_TRUE(Jump("Morrow", "L4"));
    Turns(3);
    EXPECT_EQ(gWorldSharedState.dunCurrentSystem, kSpecialSystem);
    EXPECT_EQ(gWorldObjectsState.dunPlayerShip->systemNumber, kSpecialSystem);
    EXPECT_NE(gPresentState.p3d.backgroundFlash, 0);
    const SceneItem *viewer = gPresentState.p3d.viewObject;
    ASSERT_TRUE(viewer && viewer->sim);
    const std::vector<unsigned> view = DrawMainView();
    ruvotest::SnapshotScreen("sky_special_system");
    const unsigned flash = unsigned(std::fabs(viewer->sim->matrix.m[8]) * 4 + 190);
    ASSERT_GE(flash, 190u);
    ASSERT_LE(flash, 194u);
    size_t flashed = 0;
    for (unsigned v : view) flashed += v == flash;
    EXPECT_GT(flashed, view.size() / 2) << "the background is the flash's colour " << flash;
    ASSERT_NE(gPresentState.p3d.light1, nullptr);
    const auto *lamp = static_cast<const vt_light *>(gPresentState.p3d.light1->type_data);
    EXPECT_EQ(lamp->type, VT_LIGHT_POINT);
    EXPECT_FLOAT_EQ(lamp->attenuation_c, 0.025f);
    EXPECT_NEAR(gPresentState.p3d.light1->t.t.mat.m[3][0], viewer->avatar->matrix.m[12], 1.0f);
    EXPECT_NEAR(gPresentState.p3d.light1->t.t.mat.m[3][2], viewer->avatar->matrix.m[14], 1.0f);
    ASSERT_TRUE(Jump("Kelvar", "L4"));
    Turns(3);
    EXPECT_EQ(gPresentState.p3d.backgroundFlash, 0);
    EXPECT_EQ(lamp->type, VT_LIGHT_DIRECT);
    const std::vector<unsigned> back = DrawMainView();
    size_t still = 0;
    for (unsigned v : back) still += v >= 190 && v <= 194;
    EXPECT_LT(still, back.size() / 10);
    EndMission();
}

}  // namespace
