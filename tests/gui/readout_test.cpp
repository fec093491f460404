// The station read-outs drawn into 8-bit and 16-bit surfaces: what they
// read (contacts, the engineering network, repair teams, weapons, the
// checkpoint list) and where, checked by sampled pixels.
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "RES/res_state.h"
#include "ai/ai_state.h"
#include "ai/combat/contacts.h"
#include "core/core_state.h"
#include "gui/cockpit/cockpit.h"
#include "gui/widgets/widgets_state.h"
#include "gui_fixture.h"
#include "platform/platform_state.h"
#include "world/damage/damage_state.h"
#include "world/damage/engineering.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"

namespace guitest {
namespace {

class ReadoutTest : public GuiTest, public testing::WithParamInterface<int> {
protected:
    BlockFont font;
    SceneItem ship{}, other{};
    Sim shipSim{}, otherSim{};
    ShipInfo otherInfo{};
    Weapon weapons[3]{};
    EngComponent parts[4]{};
    Contact contact{};
    void SetUp() override {
        GuiTest::SetUp();
        UseCanvas(640, 480, GetParam());
        guiResetWindows();
        MakeRoot()->draw = nullptr;
        ship.sim = &shipSim;
        other.sim = &otherSim;
        otherInfo.name = "Kestrel";
        otherSim.shipInfo = &otherInfo;
        otherSim.approxSpeed = 12300;
        otherSim.hull = 70;
        for (int i = 0; i < 3; ++i) {
            weapons[i].name = "PBC";
            weapons[i].next = i < 2 ? &weapons[i + 1] : nullptr;
        }
        weapons[2].mountCode = 5;  // faces aft
        shipSim.weapons = weapons;
        shipSim.weaponCount = 3;
        const float health[4] = {1.0f, 0.7f, 0.3f, 0.1f};
        for (int i = 0; i < 4; ++i) {
            parts[i].names[0] = parts[i].names[1] = parts[i].names[2] = "PART";
            parts[i].health = health[i];
            gWorldDamageState.dunComponentTable[i] = &parts[i];
        }
        gWorldDamageState.dunComponentTableCount = 4;
        gWorldObjectsState.dunPlayerShip = gWorldDamageState.dunEngineeringShip = &ship;
        contact.object = &other;
        contact.flags = ContactFlag::InUse;
        contact.side = 0x100;  // colour 64, filled in 53
    }
    void TearDown() override {
        gWorldObjectsState.dunPlayerShip = gWorldDamageState.dunEngineeringShip = nullptr;
        gWorldDamageState.dunComponentTableCount = 0;
        for (EngComponent *&c : gWorldDamageState.dunComponentTable) c = nullptr;
        for (RepairTeam &t : gWorldDamageState.dunRepairTeams) t = RepairTeam{};
        gGuiWidgetsState.guiSaveCount = 0;
        gGuiWidgetsState.guiSaveChosen = -1;
        gGuiWidgetsState.guiEngFocus = nullptr;
        gGuiWidgetsState.guiEngViewMask = 0x3F;
        gGuiWidgetsState.guiEngTeam = 1;
        GuiTest::TearDown();
    }
    unsigned C(int index) const {
        return GetParam() == 8 ? (unsigned)index : PaletteToRgb565(gRes.CurrentPalette, (unsigned)index);
    }
    unsigned At(int x, int y) const { return canvas.At(x, y); }
    GuiWindow *Win(GuiDrawProc draw, int16_t x = 100, int16_t y = 100, int16_t w = 200, int16_t h = 20) {
        GuiWindow *win = Make(x, y, w, h, GUI_TOP_L, nullptr, draw);
        win->font = &font.handle;
        return win;
    }
};

// A speed too wide for its column pushes the damage to the row's right end
// and is cut before it: "16515 M/DMG 0" is never written.
TEST_P(ReadoutTest, AWideSpeedNeverRunsUnderTheDamage) {
    GuiWindow *row = Win(guiDrawContactRow, 100, 100, 150, 20);  // 100..249; damage column at 210
    row->userPtr = &contact;
    otherSim.approxSpeed = 1651500;  // "16515 M/S", 54 pixels from 169
    guiDrawContactRow(row);
    auto inked = [&](int x) {
        for (int y = 100; y < 120; ++y)
            if (At(x, y) == C(255)) return true;
        return false;
    };
    // "DMG 30" right-aligned: 36 pixels ending 3 before the frame.
    EXPECT_TRUE(inked(210 + 6));
    for (int x = 213; x < 216; ++x) EXPECT_FALSE(inked(x)) << x;
    // A speed that fits leaves the damage in its column.
    otherSim.approxSpeed = 1200;
    guiDrawContactRow(row);
    EXPECT_TRUE(inked(210));
    EXPECT_FALSE(inked(216 - 1));
}

// A script may set any hull percentage (SHIP_SYSKILL's with 3e9 is the
// least 32-bit number): the damage shown, 100 less the hull, saturates at
// the top of the range instead of overflowing. The test font draws each
// letter as 15 pixels.
TEST_P(ReadoutTest, TheDamageOfAnyHullIsShownWithoutOverflow) {
    GuiWindow *row = Win(guiDrawContactRow, 100, 100, 400, 20);
    row->userPtr = &contact;
    const auto ink = [&] {
        int n = 0;
        for (int y = 101; y < 119; ++y)
            for (int x = 166; x < 499; ++x) n += At(x, y) == C(255);
        return n;
    };
    otherSim.hull = 70;  // "DMG 30"
    guiDrawContactRow(row);
    const int thirty = ink();
    const struct {
        int32_t hull;
        int letters;  // more than "DMG 30" has
    } cases[] = {{INT32_MIN, 8}, {INT32_MIN + 100, 8}, {-5, 1}, {INT32_MAX, 9}};
    for (const auto &c : cases) {
        otherSim.hull = c.hull;  // 2147483647, 2147483647, 105, -2147483547
        guiDrawContactRow(row);
        EXPECT_EQ(ink() - thirty, c.letters * 15) << c.hull;
    }
    otherSim.hull = 70;
}

TEST_P(ReadoutTest, ContactRowsBlinkInTheirSideColourAndSlotsClearWithoutOne) {
    GuiWindow *row = Win(guiDrawContactRow);  // 100..299 x 100..119
    row->userPtr = &contact;
    guiDrawContactRow(row);
    EXPECT_EQ(At(200, 100), C(64));  // frame
    EXPECT_EQ(At(165, 110), C(64));  // divider 65 pixels in
    EXPECT_EQ(At(180, 117), C(53));  // fill
    // While the side count-down runs, the row is filled only in the second
    // half of each 20 centiseconds.
    contact.sideTimer = 25;
    guiDrawContactRow(row);
    EXPECT_EQ(At(180, 117), C(0));
    contact.sideTimer = 35;
    guiDrawContactRow(row);
    EXPECT_EQ(At(180, 117), C(53));
    // Debris is drawn in 97.
    contact.sideTimer = 0;
    contact.kind = 2;
    guiDrawContactRow(row);
    EXPECT_EQ(At(200, 100), C(97));
    GuiWindow *slot = Win(guiDrawContactSlot, 100, 200);
    guiDrawContactSlot(slot);
    EXPECT_EQ(At(200, 200), C(0));
    slot->userPtr = &contact;
    guiDrawContactSlot(slot);
    EXPECT_EQ(At(200, 200), C(97));
    contact.flags = 0;  // gone from the table
    guiDrawContactSlot(slot);
    EXPECT_EQ(At(200, 200), C(0));
}

// A row names its contact: a ship by its name (else its class), a beacon,
// a Lagrange point or a body, which have no ship record, by their label.
// The test font draws every letter (a space is none) as a block of 15
// pixels.
TEST_P(ReadoutTest, ContactRowsNameShipsBeaconsAndLagrangePoints) {
    GuiWindow *row = Win(guiDrawContactRow);  // 100..299 x 100..119
    row->userPtr = &contact;
    Avatar avatar{};
    ShipInfo classOnly{};
    classOnly.className = "CORVETTE";
    const struct {
        const char *what;
        ShipInfo *info;
        const char *label;
        int letters;
    } cases[] = {{"ship", &otherInfo, nullptr, 7},
                 {"class only", &classOnly, nullptr, 8},
                 {"beacon", nullptr, "Beacon A", 7},
                 {"Lagrange point", nullptr, "L4", 2},
                 {"no name at all", nullptr, nullptr, 0}};
    for (const auto &k : cases) {
        otherSim.shipInfo = k.info;
        avatar.waypointName = k.label;
        other.avatar = &avatar;
        guiDrawContactRow(row);
        int ink = 0;
        for (int y = 101; y < 119; ++y)
            for (int x = 101; x < 165; ++x) ink += At(x, y) == C(255);
        EXPECT_EQ(ink, k.letters * 15) << k.what;
    }
    other.avatar = nullptr;
    otherSim.shipInfo = &otherInfo;
}

TEST_P(ReadoutTest, LevelBarsTakeTheHealthBandsOfTheShipsComponents) {
    GuiWindow *bars = Win(guiDrawLevelBars, 100, 100, 41, 40);  // four bars of 10 pixels
    guiDrawLevelBars(bars);
    const int colours[4] = {97, 160, 64, 58};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(At(105 + i * 10, 138), C(colours[i])) << i;
    // Fuller bars reach higher: the intact one near the top, the worst low.
    EXPECT_EQ(At(105, 103), C(97));
    EXPECT_EQ(At(135, 120), C(0));
    // Another ship's network is not shown.
    canvas = Canvas(640, 480, GetParam() / 8);
    gPlatformState.TheDisplayMode.screen = &canvas.s;
    gWorldDamageState.dunEngineeringShip = &other;
    guiDrawLevelBars(bars);
    EXPECT_EQ(At(105, 138), 0u);
}

TEST_P(ReadoutTest, EngineeringListButtonsAndRepairTeams) {
    gGuiWidgetsState.guiEngFocus = &parts[1];
    GuiWindow *list = Win(guiDrawComponentList, 100, 100, 200, 100);  // rows of 10 from 102
    guiDrawComponentList(list);
    EXPECT_EQ(At(150, 112), C(47));  // the focus framed
    EXPECT_EQ(At(150, 102), C(0));
    GuiWindow *sys = Win(guiDrawSystemButton, 100, 300, 60, 20);
    sys->text = "HULL";
    sys->value = 2;
    guiDrawSystemButton(sys);
    EXPECT_EQ(sys->state, 1);
    EXPECT_EQ(At(130, 300), C(64));
    gGuiWidgetsState.guiEngViewMask = 0x3F & ~4;
    guiDrawSystemButton(sys);
    EXPECT_EQ(sys->state, 0);
    gGuiWidgetsState.guiEngTeam = 3;
    GuiWindow *team = Win(guiDrawTeamButton, 0, 400, 60, 20);
    team->text = "T";
    guiDrawTeamButton(team);
    EXPECT_EQ(team->x, 2 * 98 + 50);
    EXPECT_EQ(team->rect[0], 246);
    // A repair team at work shows its component; a free one is ready.
    gWorldDamageState.dunRepairTeams[0].component = &parts[2];
    GuiWindow *repair = Win(guiDrawRepairTeam, 400, 100, 200, 40);
    guiDrawRepairTeam(repair);
    int ink = 0;
    for (int y = 100; y < 140; ++y)
        for (int x = 400; x < 600; ++x) ink += At(x, y) == C(64);
    EXPECT_GT(ink, 100);
}

TEST_P(ReadoutTest, CheckpointChooserRowsStayApartAndFollowTheMouse) {
    GuiWindow *chooser = Win(guiDrawSaveList, 100, 50, 300, 120);
    gGuiWidgetsState.guiSaveListOpen = 1;
    guiDrawSaveList(chooser);  // no checkpoint: the hold ends
    EXPECT_EQ(gGuiWidgetsState.guiSaveListOpen, 0);
    EXPECT_EQ(gGuiWidgetsState.guiSaveListShown, 0);
    // Many checkpoints in a short window: rows one pixel apart at least.
    gGuiWidgetsState.guiSaveCount = 12;
    for (int i = 0; i < 12; ++i) std::snprintf(gGuiWidgetsState.guiSaveNames[i], kGuiSaveNameBytes, "Point %d", i);
    const int lh = 8, boxX = 100 + 2 * lh + 15, firstBase = 50 + lh + 65;
    gPlatformState.mouse.x = boxX + 20;
    gPlatformState.mouse.y = firstBase + (lh + 1) * 3 - 2;  // on the fourth row
    guiDrawSaveList(chooser);
    EXPECT_EQ(gGuiWidgetsState.guiSaveListShown, 1);
    EXPECT_EQ(gGuiWidgetsState.guiSaveChosen, 3);
    EXPECT_EQ(At(boxX + 3, firstBase + (lh + 1) * 3 - 3), C(159));  // chosen box
    EXPECT_EQ(At(boxX + 3, firstBase - 3), C(55));
    EXPECT_EQ(At(120, 50 + 50), C(166));  // the rule under the title
}

// The chooser's title in each language, read back through a font that
// inks capitals alone: each 6-pixel cell of the line is inked where the
// title has a capital letter.
TEST_P(ReadoutTest, CheckpointChooserTitleInEachLanguage) {
    for (int c = 0; c < 256; ++c)
        if (!(c >= 'A' && c <= 'Z')) font.font.glyph[c] = nullptr;
    GuiWindow *chooser = Win(guiDrawSaveList, 100, 50, 300, 120);
    gGuiWidgetsState.guiSaveCount = 1;
    std::snprintf(gGuiWidgetsState.guiSaveNames[0], kGuiSaveNameBytes, "start");
    const int lh = 8, x0 = 100 + 2 * lh + 12, baseline = 50 + lh + 20;
    const char *const titles[3] = {"Choose Starting Point", "Choix du Point de Depart", "Startpunkt"};
    const uint16_t language = gCoreState.options.language;
    for (int l = 0; l < 3; ++l) {
        gCoreState.options.language = uint16_t(l);
        guiDrawSaveList(chooser);
        std::string want, seen;
        for (int i = 0; i < 26; ++i) {
            const char c = i < int(std::strlen(titles[l])) ? titles[l][i] : ' ';
            want += c >= 'A' && c <= 'Z' ? 'X' : '.';
            bool inked = false;
            for (int y = baseline - 8; y <= baseline; ++y) inked = inked || At(x0 + 6 * i + 1, y) == C(255);
            seen += inked ? 'X' : '.';
        }
        EXPECT_EQ(seen, want) << titles[l];
    }
    gCoreState.options.language = language;
}

TEST_P(ReadoutTest, ScrollBarMountsCellsAndViewsDrawInsideTheirWindows) {
    GuiWindow *bar = Win(guiDrawScrollBar, 100, 100, 10, 102);  // 100 pixels of track
    bar->font = nullptr;                                        // no track picture: a cleared track
    bar->max = 40;
    bar->state = 10;
    bar->value = 30;  // the last page: the thumb at the bottom
    guiDrawScrollBar(bar);
    EXPECT_EQ(At(105, 195), C(29));
    EXPECT_EQ(At(105, 110), C(0));
    struct Kind {
        const char *name;
        GuiDrawProc draw;
    } const kinds[] = {{"mounts", guiDrawWeaponMounts},
                       {"cells", guiDrawCellRow},
                       {"station view", guiDrawStationView},
                       {"contact view", guiDrawContactView},
                       {"list", guiDrawComponentList},
                       {"repair", guiDrawRepairTeam},
                       {"row", guiDrawContactRow}};
    shipSim.goal = &other;
    gAiState.dunCurrentContact = &contact;
    for (const Kind &k : kinds) {
        canvas = Canvas(640, 480, GetParam() / 8, 1);
        gPlatformState.TheDisplayMode.screen = &canvas.s;
        const unsigned background = canvas.At(0, 0);
        GuiWindow *w = Win(k.draw, 200, 200, 150, 40);
        w->value = 3;
        w->max = 6;
        w->userPtr = &contact;
        k.draw(w);
        int inside = 0, outside = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                if (canvas.At(x, y) == background) continue;
                if (x >= w->rect[0] && x <= w->rect[2] && y >= w->rect[1] && y <= w->rect[3]) ++inside;
                else ++outside;
            }
        EXPECT_GT(inside, 0) << k.name;
        EXPECT_EQ(outside, 0) << k.name;
    }
    gAiState.dunCurrentContact = nullptr;
    // The mount facing aft points its triangle down: its tip is low.
    canvas = Canvas(640, 480, GetParam() / 8);
    gPlatformState.TheDisplayMode.screen = &canvas.s;
    GuiWindow *mounts = Win(guiDrawWeaponMounts, 0, 0, 300, 60);
    guiDrawWeaponMounts(mounts);
    // On the top row the forward mount shows its tip, the aft one its base.
    int forward = 0, aft = 0;
    for (int x = 2; x < 98; ++x) forward += At(x, 4) == C(242);
    for (int x = 202; x < 298; ++x) aft += At(x, 4) == C(242);
    EXPECT_EQ(forward, 1);
    EXPECT_GT(aft, 40);
}

// A contact row the pass draws keeps its pixels (a mark on its frame stays)
// until something it shows changes: each field of what it shows is tried.
TEST_P(ReadoutTest, AContactRowInThePassDrawsAgainWhenAnythingItShowsChanges) {
    static char name[] = "Kestrel";
    otherInfo.name = name;
    const Contact contactWas = contact;
    const Sim simWas = otherSim;
    struct Case {
        const char *what;
        void (*change)(Contact &c, Sim &s, char *name);
        bool drawn;
    } const cases[] = {
        {"nothing", [](Contact &, Sim &, char *) {}, false},
        {"speed", [](Contact &, Sim &s, char *) { s.approxSpeed += 100; }, true},
        {"speed within a metre", [](Contact &, Sim &s, char *) { s.approxSpeed += 10; }, false},
        {"hull", [](Contact &, Sim &s, char *) { s.hull -= 1; }, true},
        {"side", [](Contact &c, Sim &, char *) { c.side = 0x80; }, true},
        {"blink", [](Contact &c, Sim &, char *) { c.sideTimer = 25; }, true},
        {"name", [](Contact &, Sim &, char *n) { n[0] = 'X'; }, true},
        {"missile", [](Contact &, Sim &s, char *) { s.kind = 1; }, true},
        {"debris", [](Contact &c, Sim &, char *) { c.kind = 2; }, true},
        {"gone", [](Contact &c, Sim &, char *) { c.flags = 0; }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        contact = contactWas;
        otherSim = simWas;
        std::strcpy(name, "Kestrel");
        GuiWindow *row = Win(guiDrawContactRow);  // 100..299 x 100..119
        row->userPtr = &contact;
        for (int i = 0; i < 4; ++i) guiUpdate();
        canvas.Set(200, 100, 0x55);
        guiUpdate();
        ASSERT_EQ(At(200, 100), 0x55u);
        c.change(contact, otherSim, name);
        guiUpdate();
        EXPECT_EQ(At(200, 100) != 0x55u, c.drawn);
        guiMarkForDelete(row);
        guiUpdate();
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, ReadoutTest, testing::Values(8, 16));

// A scripted ship's short name is the last word of its full name: the
// read-outs say the full name once, and a class name without the ship's
// own name still gets it.
TEST(ShipName, TheShortNameIsNotSaidTwice) {
    struct Case {
        const char *full, *shortName, *shown;
    };
    const Case cases[] = {
        {"Raider Kestrel", "Kestrel", "Raider Kestrel"},
        {"Kestrel", "Kestrel", "Kestrel"},
        {"Corvette", "Kestrel", "Corvette Kestrel"},
        {"Raider Kestrels", "Kestrel", "Raider Kestrels Kestrel"},
        {"", "Kestrel", " Kestrel"},
        {nullptr, nullptr, ""},
    };
    for (const Case &c : cases) {
        ShipInfo info{};
        Sim sim{};
        SceneItem item{};
        info.className = c.full;
        info.name = c.shortName;
        sim.shipInfo = &info;
        item.sim = &sim;
        char out[32];
        guiFormatShipName(out, sizeof out, &item);
        EXPECT_STREQ(out, c.shown) << (c.full ? c.full : "(none)");
    }
    char out[8] = "x";
    guiFormatShipName(out, sizeof out, nullptr);
    EXPECT_STREQ(out, "");
    // A name longer than its room is cut as snprintf cuts it.
    ShipInfo info{};
    Sim sim{};
    SceneItem item{};
    info.className = "Corvette";
    info.name = "Kestrel";
    sim.shipInfo = &info;
    item.sim = &sim;
    for (int size : {1, 2, 8, 9, 10, 16, 17}) {
        char want[32], got[32];
        std::memset(got, 'x', sizeof got);
        std::snprintf(want, size_t(size), "%s %s", info.className, info.name);
        guiFormatShipName(got, size, &item);
        EXPECT_STREQ(got, want) << size;
    }
}

// The read-outs' numbers are printf's "%i", cut as snprintf cuts.
TEST(ReadoutNumbers, IntTextIsPrintfs) {
    struct Case {
        const char *prefix;
        int value;
        const char *suffix;
    } const cases[] = {
        {"", 0, " M/S"},      {"", 7, " m/s"},      {"DMG ", -7, ""},      {"D\xC9G ", 100, ""},
        {"", 16515, " M/S"},  {"", INT_MAX, " kg"}, {"SCH ", INT_MIN, ""}, {"", -1000000000, " kg"},
        {"", 1000000000, ""}, {"", 999999999, ""},
    };
    for (const Case &c : cases)
        for (int size : {1, 2, 5, 8, 32}) {
            char want[32], got[32];
            std::memset(got, 'x', sizeof got);
            std::snprintf(want, size_t(size), "%s%i%s", c.prefix, c.value, c.suffix);
            guiIntText(got, size, c.prefix, c.value, c.suffix);
            EXPECT_STREQ(got, want) << c.value << " in " << size;
        }
}

}  // namespace
}  // namespace guitest
