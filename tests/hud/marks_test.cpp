// The cockpit marks over the test view: the side colours, the weapon sight's
// aim point, clamp and mirror, the centre cross or the target sight with its
// pointer, the lead marker's conditions and the zoom symbol's colour.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "RES/pictures/picture.h"
#include "ai/ai_state.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/cockpit/wep_station.h"
#include "gui/screen.h"
#include "gui/shared_state.h"
#include "hud/hud_state.h"
#include "hud/overlay/overlay.h"
#include "hud_fixture.h"
#include "present/present_state.h"
#include "script/script_state.h"

namespace hudtest {
namespace {

class CockpitMarks : public HudTest {
protected:
    Weapon *weapon = nullptr;
    void SetUp() override {
        HudTest::SetUp();
        weapon = dunAllocWeapon();
        weapon->flags = WeaponFlag::InUse | WeaponFlag::AutoFire;
        player->sim->weapons = player->sim->currentWeapon = weapon;
        gGuiCockpitState.wepForwardTrack = 0xFF;
        gAiState.dunPlayerPbcCount = 0;
        gScriptMissionState.beamToggle = 0;
    }
    void TearDown() override {
        gGuiCockpitState.wepForwardTrack = 0xFF;
        gAiState.dunPlayerPbcCount = 0;
        gScriptMissionState.beamToggle = 0;
        gGuiSharedState.sightIcon = nullptr;
        HudTest::TearDown();
    }
    // An enemy ship at a place, the controlled ship's weapon target.
    SceneItem *Target(double x, double y, double z, uint32_t side = 0x800) {
        SceneItem *t = Ship(x, y, z, 1000);
        t->avatar->flags |= side;
        player->sim->goal = t;
        return t;
    }
    // Pixels of a colour in a square round a point.
    int Around(unsigned colour, int x, int y, int r = 8) const {
        return CountIn(colour, std::max(0, x - r), std::max(0, y - r), std::min(639, x + r), std::min(479, y + r));
    }
};

TEST_F(CockpitMarks, TheSideColourRule) {
    // Each test that holds overwrites the colour, in this order.
    const struct {
        uint32_t flags;
        int colour;
    } cases[] = {{0, 97},      {0x40, 97},   {0x80, 133},   {0x100, 64},  {0x180, 64},   {0x200, 160},     {0x400, 160},
                 {0x1000, 42}, {0x800, 223}, {0x1800, 223}, {0x1600, 42}, {0x0980, 223}, {0x30001FC0, 223}};
    for (const auto &c : cases) EXPECT_EQ(hudSideColour(c.flags), c.colour) << std::hex << c.flags;
}

TEST_F(CockpitMarks, TheWeaponSightAimsAlongTheMountAndStaysInsideTheView) {
    struct Case {
        const char *what;
        uint16_t mountCode;
        Vec3 offset;
        bool target;
        double targetZ;
        int x, y, colour;
    } const cases[] = {
        {"ahead, no target: 100000 out", 0, {0, 0, 0}, false, 0, 320, 240, 97},
        {"a target far ahead: its side colour", 0, {0, 0, 0}, true, 300000, 320, 240, 223},
        // A target at 10000 still puts the point 22000 out.
        {"offset mount, near target", 0, {10000, -5000, 0}, true, 10000, 320 + 145, 240 - 73, 223},
        {"offset mount, no target", 0, {10000, 0, 0}, false, 0, 320 + 32, 240, 97},
        // Along +x the point lies in the viewer's plane: the centre.
        {"mount to the right", 7, {0, 0, 0}, false, 0, 319, 239, 97},
        {"far off the view: clamped", 0, {1e6f, 1e6f, 0}, false, 0, 639 - 7, 479 - 7, 97},
        {"far to the left and up: clamped", 0, {-1e6f, -1e6f, 0}, false, 0, 7, 7, 97},
    };
    for (const Case &c : cases) {
        player->sim->goal = nullptr;
        weapon->mountCode = c.mountCode;
        weapon->mount = c.offset;
        if (c.target) Target(0, 0, c.targetZ);
        HudSightMark m{};
        ASSERT_TRUE(hudWeaponSight(&m)) << c.what;
        EXPECT_EQ(m.x, c.x) << c.what;
        EXPECT_EQ(m.y, c.y) << c.what;
        EXPECT_EQ(m.colour, c.colour) << c.what;
    }
    // No sight: the switch off, a weapon that is not auto-fire, no weapon,
    // a target gone from the world (the default colour then).
    HudSightMark m{};
    gGuiCockpitState.wepForwardTrack = 0;
    EXPECT_FALSE(hudWeaponSight(&m));
    gGuiCockpitState.wepForwardTrack = 0xFF;
    weapon->flags = WeaponFlag::InUse | WeaponFlag::Missile;
    EXPECT_FALSE(hudWeaponSight(&m));
    weapon->flags = WeaponFlag::InUse | WeaponFlag::AutoFire;
    SceneItem *gone = Target(0, 0, 300000);
    gone->flags &= ~SceneFlag::InUse;
    ASSERT_TRUE(hudWeaponSight(&m));
    EXPECT_EQ(m.colour, 97);
    player->sim->weapons = player->sim->currentWeapon = nullptr;
    EXPECT_FALSE(hudWeaponSight(&m));
}

TEST_F(CockpitMarks, TheMirroredSight) {
    const struct {
        int x, beams;
        int32_t toggle;
        int mirror;
    } cases[] = {{400, 3, 1, 2 * 319 - 1 - 400},
                 {200, 4, 7, 2 * 319 - 1 - 200},
                 {326, 3, 1, -1},
                 {327, 3, 1, 2 * 319 - 1 - 327},
                 {400, 2, 1, -1},
                 {400, 3, 0, -1}};
    for (const auto &c : cases) EXPECT_EQ(hudMirroredSightX(c.x, 319, c.beams, c.toggle), c.mirror) << c.x;
    // Drawn: brackets at the mark and at its mirror, in the sight's colour.
    weapon->mount = {10000, 0, 0};  // 32 pixels right of the centre
    gAiState.dunPlayerPbcCount = 3;
    gScriptMissionState.beamToggle = 1;
    hudDrawCockpitMarks();
    // Four brackets of two 5-pixel strokes meeting at the corner, and the
    // centre pixel.
    EXPECT_EQ(Around(C(97), 352, 240), 4 * 9 + 1);
    EXPECT_EQ(Around(C(97), 2 * 319 - 1 - 352, 240), 4 * 9 + 1);
    Clear();
    gScriptMissionState.beamToggle = 0;
    hudDrawCockpitMarks();
    EXPECT_GT(Around(C(97), 352, 240), 0);
    EXPECT_EQ(Around(C(97), 2 * 319 - 1 - 352, 240), 0);
}

TEST_F(CockpitMarks, TheCentreShowsACrossOrTheTargetSightWithItsPointer) {
    player->sim->weapons = player->sim->currentWeapon = nullptr;  // no sight
    hudDrawCockpitMarks();
    // The cross: four strokes of five pixels and the centre.
    EXPECT_EQ(Around(C(gHud.HudColour), 319, 239), 4 * 5 + 1);
    // With a contact: its side colour, the sight sprite and no cross.
    static uint8_t ink[25];
    std::fill(ink, ink + 25, 200);
    static Raster sight{ink, 5, 5, 2, 2, 5, 1};
    gGuiSharedState.sightIcon = &sight;
    SceneItem *enemy = Ship(0, 0, 50000, 100);
    gAiState.dunCurrentContact = &AddContact(enemy, 0, 0x800);
    gHud.hudSelectedMarkX = 0, gHud.hudSelectedMarkY = 0;
    Clear();
    hudDrawCockpitMarks();
    EXPECT_EQ(CountIn(C(223), 317, 237, 321, 241), 25);
    EXPECT_EQ(Around(C(gHud.HudColour), 319, 239), 0);
    // A mark 100 pixels right: a stroke 15 to 20 pixels out toward it.
    gHud.hudSelectedMarkX = 100;
    Clear();
    hudDrawCockpitMarks();
    EXPECT_EQ(CountIn(C(223), 319 + 15, 239, 319 + 20, 239), 6);
    // Targeting mode 7 shows the default colour.
    gAiState.dunTargetingMode = 7;
    Clear();
    hudDrawCockpitMarks();
    EXPECT_EQ(CountIn(C(97), 317, 237, 321, 241), 25);
}

TEST_F(CockpitMarks, TheLeadMarkerShowsWhereTheBoltMeetsAMovingTarget) {
    struct Case {
        const char *what;
        bool sightOn;
        double x, z;
        Vec3 velocity;
        bool drawn;
        int lx;
    } const cases[] = {
        // 600000 away: one second of flight; 300000 across in it.
        {"crossing", true, 0, 600000, {300000, 0, 0}, true, 320 + 160},
        {"switch off", false, 0, 600000, {300000, 0, 0}, false, 0},
        {"target off the view", true, 2000000, 600000, {-300000, 0, 0}, false, 0},
        {"standing still: inside its box", true, 0, 600000, {0, 0, 0}, false, 0},
        {"racing away past the side", true, 0, 600000, {1e7f, 0, 0}, false, 0},
        {"coming on to behind the viewer", true, 0, 600000, {0, 0, -1e6f}, false, 0},
    };
    for (const Case &c : cases) {
        gGuiCockpitState.wepForwardTrack = c.sightOn ? 0xFF : 0;
        SceneItem *t = Target(c.x, 0, c.z);
        t->sim->velocity = c.velocity;
        int x = -1, y = -1;
        EXPECT_EQ(hudLeadMarker(&x, &y), c.drawn) << c.what;
        if (c.drawn) {
            EXPECT_EQ(x, c.lx) << c.what;
            EXPECT_EQ(y, 240) << c.what;
        }
    }
    // Without a weapon target there is none.
    player->sim->goal = nullptr;
    int x, y;
    EXPECT_FALSE(hudLeadMarker(&x, &y));
}

TEST_F(CockpitMarks, TheLeadMarkerIsADiamondOfFourStrokes) {
    // The crossing raider's lead point: (480, 240), in its side colour.
    Target(0, 0, 600000)->sim->velocity = {300000, 0, 0};
    hudDrawCockpitMarks();
    const unsigned c = C(223);
    const int x = 480, y = 240;
    EXPECT_EQ(Around(c, x, y), 4 * 5);
    // One stroke in each quarter, from 3 to 7 pixels out on both axes.
    for (int sx : {-1, 1})
        for (int sy : {-1, 1})
            for (int k = 0; k <= 4; ++k)
                EXPECT_EQ(canvas.At(x + sx * (3 + k), y + sy * (7 - k)), c) << sx << "," << sy << " " << k;
    // Open at its four tips and round the point it marks.
    for (const auto &p : {std::pair{7, 0}, {-7, 0}, {0, 7}, {0, -7}, {0, 0}, {5, 0}, {0, 5}})
        EXPECT_EQ(canvas.At(x + p.first, y + p.second), 0u) << p.first << "," << p.second;
}

TEST_F(CockpitMarks, TheLineSwitchSendsTheMarksToTheirRoad) {
    // The view's pixelmap with memory of its own, apart from the screen:
    // the own rasteriser draws on the screen, the library's line into it.
    vt_pixelmap *pm = VtPixelmapAllocate(VT_PMT_INDEX_8, 640, 480, nullptr, 0);
    ASSERT_NE(pm, nullptr);
    pm->origin_x = 320;
    pm->origin_y = 240;
    gPresentState.HudPixelmap = pm;
    auto pmInk = [&] {
        int n = 0;
        for (int y = 0; y < 480; ++y) {
            const uint8_t *row = static_cast<const uint8_t *>(pm->pixels) + ptrdiff_t(y) * pm->row_bytes;
            for (int x = 0; x < 640; ++x) n += row[x] != 0;
        }
        return n;
    };
    player->sim->weapons = player->sim->currentWeapon = nullptr;
    const struct {
        uint8_t own;
        bool onScreen;
    } cases[] = {{0xFF, true}, {0, false}};
    for (const auto &c : cases) {
        gHud.HudOwnLines = c.own;
        Clear();
        VtPixelmapFill(pm, 0);
        // The frame corners and the cross (view lines), and an edge of a HUD
        // record in the view (a line in a pixelmap).
        hudDrawCockpitMarks();
        hudDrawLineIn(pm, -100, 100, 100, 100, 97);
        const int screenCorner = CountIn(C(64), 4, 4, 20, 4), pmCorner = [&] {
            const uint8_t *row = static_cast<const uint8_t *>(pm->pixels) + 4 * pm->row_bytes;
            return int(std::count(row + 4, row + 21, uint8_t(64)));
        }();
        const int screenEdge = CountIn(C(97), 220, 340, 420, 340);
        if (c.onScreen) {
            EXPECT_EQ(screenCorner, 17);
            EXPECT_EQ(screenEdge, 201);
            EXPECT_EQ(pmInk(), 0);
        } else {
            EXPECT_EQ(screenCorner, 0);
            EXPECT_EQ(screenEdge, 0);
            EXPECT_EQ(pmCorner, 17);
            EXPECT_GT(pmInk(), 8 * 17);
        }
    }
    gHud.HudOwnLines = 0xFF;
    gPresentState.HudPixelmap = &view;
    VtPixelmapFree(pm);
}

TEST_F(CockpitMarks, TheZoomSymbolsColour) {
    const struct {
        int mark;
        float zoom;
        int colour;
    } cases[] = {{64, 1.1f, 48}, {64, 5.0f, 64}, {97, 5.0f, 96}, {97, 3.0f, 88}, {223, 2.0f, 212}};
    for (const auto &c : cases) EXPECT_EQ(hudZoomSymbolColour(c.mark, c.zoom), c.colour) << c.mark << " " << c.zoom;
}

}  // namespace
}  // namespace hudtest
