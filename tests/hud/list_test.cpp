// The HUD's list and its per-frame pass: opening and closing, director mode,
// target changes, frozen games, records that leave the list during the
// pass, dead targets, placement and the list's limits.
#include <cmath>
#include <string>

#include "RES/fonts/font.h"
#include "RES/store/resman.h"
#include "ai/ai_state.h"
#include "core/core_state.h"
#include "hud/hud_state.h"
#include "hud_fixture.h"
#include "present/present_state.h"
#include "script/compile/symbols.h"
#include "script/script.h"
#include "script/script_state.h"
#include "world/damage/removal.h"
#include "world/objects/objects_state.h"

namespace hudtest {
namespace {

using ruvotest::FatalError;

// What the pass did to the records, in order.
std::vector<std::string> gCalls;

// Labels are optional; a record without one logs as "?", so each call still leaves an entry in
// gCalls.
std::string Name(const HUD *h) { return h->label ? h->label : "?"; }
void PerFrame(HUD *h) { gCalls.push_back("frame " + Name(h)); }
void Draw(HUD *h) { gCalls.push_back("draw " + Name(h)); }
// Logs whether a target came and which parameter, e.g. "rebuild A target 7", the form the
// target-change tests compare against.
void Rebuild(HUD *h, SceneItem *target, uint32_t parameter) {
    gCalls.push_back("rebuild " + Name(h) + (target ? " target" : " none") + " " + std::to_string(parameter));
}
// Logs like PerFrame, then unregisters its own record in the middle of the pass, to check the pass
// neither draws it nor skips the record that moves into its slot.
void TakesItselfOut(HUD *h) {
    PerFrame(h);
    hudRemove(h);
}

class HudList : public HudTest {
protected:
    // gCalls is a global that outlives each test, so it is emptied after the base fixture's
    // set-up.
    void SetUp() override {
        HudTest::SetUp();
        gCalls.clear();
    }
    // Registers a pool record that logs its draws; the per-frame routine defaults to PerFrame and
    // may be swapped, as TakesItselfOut is.
    HUD *Recording(const char *label, HudRoutine perFrame = PerFrame) {
        HUD *h = Listed();
        h->label = label;
        h->perFrame = perFrame;
        h->draw = Draw;
        return h;
    }
    // One hudDrawAll per frame; with the fixture's frame step of 10, n frames move an opening or
    // closing counter by 10 times n.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) hudDrawAll();
    }
    int Draws() const {
        int n = 0;
        // rfind at position 0 matches only at the start, so this counts entries beginning "draw".
        for (const std::string &c : gCalls) n += c.rfind("draw", 0) == 0;
        return n;
    }
    // The overlay (frame corners) was drawn at the top left.
    bool OverlayDrawn() const { return canvas.At(4, 4) != 0; }
};

TEST_F(HudList, TheFirstRecordOpensTheHudOver100Centiseconds) {
    gHud.hudOpen = 1;
    Recording("A");
    // Registration resets hudOpen even when it was set, and starts the opening at counter 0,
    // direction 1.
    EXPECT_EQ(gHud.hudOpen, 0);
    EXPECT_EQ(gHud.hudAnimDirection, 1);
    EXPECT_EQ(gHud.hudAnimCounter, 0);
    // Ten frames of 10 cs bring the counter to 100, which is not past it.
    Frames(10);
    EXPECT_EQ(Draws(), 0);
    EXPECT_EQ(gHud.hudAnimCounter, 100);
    // The eleventh frame takes the counter past 100, which ends the opening, and that same pass
    // draws A once.
    hudDrawAll();
    EXPECT_EQ(gHud.hudOpen, 1);
    EXPECT_EQ(gHud.hudAnimDirection, 0);
    EXPECT_EQ(Draws(), 1);
    // A second registration does not start the opening again.
    Recording("B");
    EXPECT_EQ(gHud.hudOpen, 1);
}

TEST_F(HudList, TheKeyRestartsAnOpeningAndClosesAnOpenHud) {
    Recording("A");
    Frames(5);
    // Toggling during an opening (counter 50 after five frames) restarts it from 0 rather than
    // closing.
    hudToggleOpen();
    EXPECT_EQ(gHud.hudAnimCounter, 0);
    EXPECT_EQ(gHud.hudAnimDirection, 1);
    Frames(11);
    ASSERT_EQ(gHud.hudOpen, 1);
    gCalls.clear();
    hudToggleOpen();
    // Closing starts the counter at 100 and runs it down, direction -1.
    EXPECT_EQ(gHud.hudOpen, 0);
    EXPECT_EQ(gHud.hudAnimCounter, 100);
    EXPECT_EQ(gHud.hudAnimDirection, -1);
    Frames(10);
    EXPECT_EQ(gHud.hudAnimDirection, -1);  // counter 0: not below it yet
    hudDrawAll();
    EXPECT_EQ(gHud.hudAnimDirection, 0);
    // Once closed the pass runs no draw routine.
    EXPECT_EQ(Draws(), 0);
    // Ignored in the full-screen view and once the mission ends.
    gPresentState.guiFullScreen = 1;
    hudToggleOpen();
    gPresentState.guiFullScreen = 0;
    gScriptMissionState.missionEndState = 1;
    hudToggleOpen();
    // Both toggles were ignored: the direction stays 0 and the HUD stays closed.
    EXPECT_EQ(gHud.hudAnimDirection, 0);
    EXPECT_EQ(gHud.hudOpen, 0);
}

TEST_F(HudList, DirectorModeShowsTheCaptionOnlyAndDeliversATargetChangeAfterwards) {
    HUD *h = Recording("A");
    h->rebuild = Rebuild;
    h->parameter = 7;
    // Untargeted lets a record with a rebuild routine draw without a target.
    h->flags |= HudFlag::Untargeted;
    gHud.hudOpen = 1;
    hudDrawAll();
    ASSERT_TRUE(OverlayDrawn());
    Clear();
    gCalls.clear();
    gPresentState.cinematicView = 1;
    SceneItem *enemy = Ship(0, 0, 50000, 100);
    gAiState.dunCurrentContact = &AddContact(enemy);
    gHud.hudTargetChanged = 1;
    // Cinematic frames run no routine and draw no overlay, and the pending target change waits.
    Frames(2);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_FALSE(OverlayDrawn());
    EXPECT_EQ(gHud.hudTargetChanged, 1);
    gPresentState.cinematicView = 0;
    hudDrawAll();
    // After cinematic view ends, the per-frame and draw routines run first, then the rebuild with
    // the current contact's object and the record's parameter 7, after which the flag clears.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"frame A", "draw A", "rebuild A target 7"}));
    EXPECT_TRUE(OverlayDrawn());
    EXPECT_EQ(gHud.hudTargetChanged, 0);
    gCalls.clear();
    hudDrawAll();
    // With the flag cleared the next pass does not rebuild.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"frame A", "draw A"}));
}

// The mission's end, won or lost, waiting or debriefing, shows its panel
// with nothing of the HUD over it (no "Mission complete" of its own, no
// prompt of the mission's script).
TEST_F(HudList, TheMissionsEndDrawsNothingOfTheHud) {
    Recording("A");
    gHud.hudOpen = 1;
    // Both end states suppress every record and the overlay alike.
    for (int32_t state : {1, 2}) {
        Clear();
        gCalls.clear();
        gScriptMissionState.missionEndState = state;
        hudDrawAll();
        EXPECT_EQ(Draws(), 0) << state;
        EXPECT_FALSE(OverlayDrawn()) << state;
    }
    gScriptMissionState.missionEndState = 0;
    hudDrawAll();
    EXPECT_EQ(Draws(), 1);
    EXPECT_TRUE(OverlayDrawn());
}

TEST_F(HudList, ARecordOnTheControlledObjectRunsButIsNotDrawn) {
    HUD *h = Recording("A");
    h->target = player;
    h->rebuild = Rebuild;
    gHud.hudOpen = 1;
    gHud.hudTargetChanged = 1;
    hudDrawAll();
    // The target change still reaches the rebuild, with no target as no contact is current and
    // parameter 0 as the record's was never set.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"frame A", "rebuild A none 0"}));
}

TEST_F(HudList, AFrozenGameRunsNoPerFrameRoutineButStillDraws) {
    Recording("A");
    gHud.hudOpen = 1;
    // Freezing stops only per-frame routines; drawing goes on.
    gCoreState.frame.dunFrozen = 1;
    hudDrawAll();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"draw A"}));
}

TEST_F(HudList, ARecordThatLeavesDuringThePassIsNeitherDrawnNorSkipsTheNext) {
    Recording("A");
    HUD *b = Recording("B", TakesItselfOut);
    Recording("C", TakesItselfOut);
    Recording("D");
    gHud.hudOpen = 1;
    hudDrawAll();
    // B and C each remove themselves; C, moved into B's slot, still runs, as does D after it, and
    // only A and D draw, leaving two records.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"frame A", "draw A", "frame B", "frame C", "frame D", "draw D"}));
    EXPECT_EQ(gHud.hudCount, 2);
    EXPECT_FALSE(b->flags & HudFlag::InUse);
    // The same through the placement of a record whose target died.
    gCalls.clear();
    SceneItem *gone = Object(0, 0, 10000);
    HUD *e = Listed();
    e->label = "E";
    e->target = gone;
    // hudPlaceOnTarget logs nothing, so E's absence and F still running show the placement dropped
    // E without skipping the record that took its slot.
    e->perFrame = hudPlaceOnTarget;
    e->draw = Draw;
    Recording("F");
    dunDeleteSceneItem(gone);
    hudDrawAll();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"frame A", "draw A", "frame D", "draw D", "frame F", "draw F"}));
}

TEST_F(HudList, ADeadTargetDropsTheRecordButTheOutlineKeepsItsRecord) {
    SceneItem *target = Ship(0, 0, 10000, 100);
    HUD *marker = Listed();
    hudInitMarker(marker, "M", target, 0);
    HUD *outline = Listed();
    hudInitTargetOutline(outline, target, 0);
    HUD *gnomon = Listed();
    hudInitGnomon(gnomon, target, 0);
    gnomon->perFrame = nullptr;  // kept by the live-ship test alone
    dunDeleteSceneItem(target);
    gHud.hudOpen = 1;
    hudDrawAll();
    // The marker goes and its target is cleared; the outline and the gnomon stay and close up to
    // slots 0 and 1.
    EXPECT_EQ(gHud.hudCount, 2);
    EXPECT_FALSE(marker->flags & HudFlag::InUse);
    EXPECT_EQ(marker->target, nullptr);
    EXPECT_TRUE(outline->flags & HudFlag::InUse);
    EXPECT_EQ(gHud.hudList[0], outline);
    EXPECT_EQ(gHud.hudList[1], gnomon);
}

TEST_F(HudList, DrawOneSkipsWhatHasNothingToShow) {
    SceneItem *ship = Ship(0, 0, 10000, 100), *rock = Object(0, 0, 10000);
    // Each row gives the flags, whether a rebuild routine is set, the target, and whether
    // hudDrawOne should call draw.
    struct Case {
        uint32_t flags;
        bool rebuild;
        SceneItem *target;
        bool drawn;
    } const cases[] = {
        {0, false, nullptr, true},
        {HudFlag::Hidden, false, ship, false},
        {0, true, nullptr, false},
        {HudFlag::Untargeted, true, nullptr, true},
        {HudFlag::Untargeted2, true, nullptr, true},
        {0, true, ship, true},
        {HudFlag::LiveShip, false, ship, true},
        {HudFlag::LiveShip, false, rock, false},
        {HudFlag::LiveShip, false, nullptr, false},
    };
    // A record never registered: hudDrawOne is called directly, and each row overwrites its flags,
    // rebuild and target.
    HUD h{};
    h.label = "X";
    h.draw = Draw;
    for (const Case &c : cases) {
        gCalls.clear();
        h.flags = c.flags;
        h.rebuild = c.rebuild ? Rebuild : nullptr;
        h.target = c.target;
        hudDrawOne(&h);
        EXPECT_EQ(gCalls.size(), c.drawn ? 1u : 0u) << c.flags << " " << c.rebuild;
    }
}

TEST_F(HudList, RemovalsShowingAndHiding) {
    HUD *a = Recording("A");
    HUD stray{};
    // Removing a record that is not listed returns 0 and leaves the count alone.
    EXPECT_EQ(hudRemove(&stray), 0);
    EXPECT_EQ(gHud.hudCount, 1);
    HUD *b = Recording("B");
    // Hiding closes the HUD and marks each record Hidden; showing reopens and clears the mark.
    hudHideAll();
    EXPECT_EQ(gHud.hudOpen, 0);
    EXPECT_TRUE(a->flags & HudFlag::Hidden);
    EXPECT_TRUE(b->flags & HudFlag::Hidden);
    hudShowAll();
    EXPECT_EQ(gHud.hudOpen, 1);
    EXPECT_FALSE(b->flags & HudFlag::Hidden);
    // A removal returns 1 and moves later records down, B into slot 0.
    EXPECT_EQ(hudRemove(a), 1);
    EXPECT_EQ(gHud.hudList[0], b);
    EXPECT_FALSE(a->flags & HudFlag::InUse);
    // Clearing the list also releases each record's InUse flag.
    hudClearList();
    EXPECT_EQ(gHud.hudCount, 0);
    EXPECT_FALSE(b->flags & HudFlag::InUse);
}

TEST_F(HudList, OffSystemMarkersLeaveTheListAdjacentOnesToo) {
    SceneItem *here = Object(0, 0, 1), *away = Object(0, 0, 2), *away2 = Object(0, 0, 3), *kept = Object(0, 0, 4),
              *gone = Object(0, 0, 5);
    // The fixture starts the run in system 1, so three targets sit in another system; only kept
    // carries the flag to stay.
    away->systemNumber = away2->systemNumber = kept->systemNumber = 3;
    kept->flags |= SceneFlag::KeepAcrossSystems;
    HUD *m[5];
    SceneItem *targets[5] = {here, away, away2, gone, kept};
    for (int i = 0; i < 5; ++i) {
        m[i] = Listed();
        hudInitMarker(m[i], "M", targets[i], 0);
    }
    HUD *other = Recording("other");
    other->target = away;
    dunDeleteSceneItem(gone);
    // The markers on away, away2 and gone, three in a row, leave; here and kept stay, and "other"
    // stays though its target is away, as it is not a marker. Order is kept: m0, m4, other.
    hudRemoveOffSystemMarkers();
    ASSERT_EQ(gHud.hudCount, 3);
    EXPECT_EQ(gHud.hudList[0], m[0]);
    EXPECT_EQ(gHud.hudList[1], m[4]);
    EXPECT_EQ(gHud.hudList[2], other);
}

TEST_F(HudList, TheWorldsShiftMovesOnlyWorldAnchoredRecords) {
    HUD *anchored = Listed(), *plain = Listed();
    anchored->flags |= HudFlag::WorldAnchored;
    anchored->pointCount = plain->pointCount = 2;
    anchored->points[1].world = plain->points[1].world = {1, 2, 3};
    // The shift is added to the world points of WorldAnchored records only: 1+10 gives 11, 3+30
    // gives 33.
    hudShiftPositions(10, 20, 30);
    EXPECT_FLOAT_EQ(anchored->points[1].world.x, 11);
    EXPECT_FLOAT_EQ(anchored->points[1].world.z, 33);
    EXPECT_FLOAT_EQ(plain->points[1].world.x, 1);
}

TEST_F(HudList, PlacementTurnsAndMovesThePointsWithTheTarget) {
    // An x of 1e9 checks the placement adds in double: the expected value is 1e9 plus the turned
    // offset, rounded to float once.
    SceneItem *t = Object(1e9, 2.5, -3);
    MatRotationY(90, t->sim->matrix);
    HUD *h = Listed();
    h->target = t;
    h->pointCount = 1;
    h->points[0].local = {100, 0, 0};
    hudPlaceOnTarget(h);
    Vec3 turned;
    MatTransformPointTransposed(turned, {100, 0, 0}, t->sim->matrix);
    EXPECT_FLOAT_EQ(h->points[0].world.x, float(1e9 + turned.x));
    EXPECT_FLOAT_EQ(h->points[0].world.y, 2.5f + turned.y);
    EXPECT_NEAR(h->points[0].world.z, -3 + turned.z, 1e-3);
    EXPECT_NEAR(std::fabs(turned.z), 100, 1e-3);  // the point was turned
}

// The player's place going to another ship takes the records that
// followed the one along to the other.
TEST_F(HudList, TheRecordsOfOneShipGoToAnother) {
    SceneItem *from = Object(0, 0, 0), *to = Object(5, 0, 0), *third = Object(9, 0, 0);
    HUD *a = Listed(), *b = Listed(), *c = Listed();
    a->target = from;
    b->target = third;
    c->target = from;
    // Every record on from moves to to; b, on third, is left.
    hudMoveRecord(from, to);
    EXPECT_EQ(a->target, to);
    EXPECT_EQ(b->target, third);
    EXPECT_EQ(c->target, to);
    // A null source moves nothing: a stays on to.
    hudMoveRecord(nullptr, third);
    EXPECT_EQ(a->target, to);
}

TEST_F(HudList, The257thRegistrationIsFatal) {
    HUD records[2];
    // The same two records are registered again and again: the list counts entries, and this fills
    // it to kMaxHudElements.
    for (int i = 0; i < kMaxHudElements; ++i) hudRegister(&records[i % 2]);
    try {
        // One past the limit goes to the fatal hook, which the test harness turns into a
        // FatalError carrying the message; the count stays at the limit.
        hudRegister(&records[0]);
        FAIL() << "no fatal error";
    } catch (const FatalError &e) {
        EXPECT_STREQ(e.what(), "Exceeded Max no. of HUDs");
    }
    EXPECT_EQ(gHud.hudCount, kMaxHudElements);
    // Empties the full list so TearDown and later tests start clean.
    hudClearList();
}

// The game's fonts are read from their resources at every pass: a mission's
// release empties the resource, and the HUD holds no freed font.
TEST_F(HudList, TheFontsFollowTheirResources) {
    // Sets up the symbol table through which the HUD finds the "BFont" resource.
    InitializeScriptSystem();
    BitmapFont first{}, second{};
    ResourceHandle handle{};
    handle.data = &first;
    ScriptSetSymbolThing(AddScriptSymbol("BFont", nullptr, 0), &handle);
    // Registration reads the font at once, before any pass.
    Recording("A");
    EXPECT_EQ(gHud.HudFont, &first);
    handle.data = nullptr;  // released
    hudDrawAll();
    EXPECT_EQ(gHud.HudFont, nullptr);
    handle.data = &second;  // loaded again
    hudDrawAll();
    EXPECT_EQ(gHud.HudFont, &second);
    // A new mission's world forgets them.
    hudClearList();
    // Clearing the list forgets the font along with the records.
    EXPECT_EQ(gHud.HudFont, nullptr);
    FreeScriptBuffers();
}

TEST_F(HudList, NoHudLeavesTheOverlayOnly) {
    Recording("A");
    gHud.hudOpen = 1;
    // optNoHud skips every record's routines, but the overlay's frame corners still draw.
    gCoreState.options.optNoHud = 1;
    hudDrawAll();
    EXPECT_TRUE(gCalls.empty());
    EXPECT_TRUE(OverlayDrawn());
}

TEST_F(HudList, AViewWindowsRecordIsProjectedWithTheViewsFactorAndDrawnThere) {
    // The orb is allocated but not registered; hudDrawInView draws it alone.
    HUD *orb = dunAllocHUD();
    hudInitOrbSphere(orb, nullptr, 0, 6500);
    // The window spans screen pixels 100 to 299 with its origin at 100, so its centre is screen
    // point (200, 200).
    gPresentState.p3d.viewRect[0] = 100, gPresentState.p3d.viewRect[1] = 100, gPresentState.p3d.viewRect[2] = 299,
    gPresentState.p3d.viewRect[3] = 299;
    vt_pixelmap window{};
    window.base_x = 100, window.base_y = 100, window.width = 200, window.height = 200;
    window.origin_x = window.origin_y = 100;
    gPresentState.p3d.colourTarget = &window;
    gPresentState.p3d.projectionScale = 345.244f;
    hudDrawInView(orb);
    // The sphere (radius 1000 at 6500) lies round the window's centre.
    const float r = 1000 * 345.244f / 6500;
    EXPECT_GT(InkIn(100, 100, 299, 299), 100);
    // No ink above the window: the draw stays inside the view's rectangle.
    EXPECT_EQ(InkIn(0, 0, 639, 99), 0);
    EXPECT_EQ(InkIn(197, 200 - int(r) - 4, 203, 200 - int(r) - 3), 0);
    EXPECT_NE(InkIn(197, 200 - int(r) - 1, 203, 200 - int(r) + 1), 0);
    // The view's state is as it was.
    EXPECT_EQ(gPresentState.HudPixelmap, &view);
    EXPECT_EQ(gPresentState.HudViewRect.left, 0);
    // Nothing without a controlled object.
    Clear();
    // Without a controlled object nothing is drawn anywhere on the screen.
    gWorldObjectsState.dunControlledObject = nullptr;
    hudDrawInView(orb);
    EXPECT_EQ(InkIn(0, 0, 639, 479), 0);
}

}  // namespace
}  // namespace hudtest
