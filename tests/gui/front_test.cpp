// The front end on the sample GUI: the page machine with and without its
// films, the keys, the roster's slots and name entry, the timeline's
// confirmations, the launch of a mission and the career after it.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "RES/fonts/font.h"
#include "RES/res_state.h"
#include "common/sample_root.h"
#include "core/core_state.h"
#include "core/files.h"
#include "core/options.h"
#include "gui/front/front.h"
#include "gui/front/front_state.h"
#include "gui/front/timeline.h"
#include "gui/options.h"
#include "gui/shared_state.h"
#include "gui/widgets/docviewer.h"
#include "gui/widgets/widgets_state.h"
#include "gui_fixture.h"
#include "os/files/paths.h"
#include "platform/platform_state.h"
#include "platform/smack.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/mission/settings.h"
#include "script/script.h"
#include "script/script_state.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/shared_state.h"
#include "world/world_state.h"

namespace guitest {
namespace {

int64_t gNow;
int64_t AlwaysDue() { return gNow += 1000000; }

std::vector<std::string> gTitles;
int gQuits;
const FrontShellHooks kShell = {.setWindowTitle = [](const char *t) { gTitles.emplace_back(t); },
                                .quit = [] { ++gQuits; }};

constexpr uint16_t Key(int scan, int character = 0) { return uint16_t(scan << 8 | character); }

class FrontEnd : public GuiTest {
protected:
    std::unique_ptr<ruvotest::SampleRoot> root;
    virtual std::vector<std::string> LeftOut() const { return {}; }
    void SetUp() override {
        GuiTest::SetUp();
        root = std::make_unique<ruvotest::SampleRoot>(LeftOut());
        ResetOptions();
        ResetOptionTable();
        ResetFrontEnd();
        gCoreState.options.language = 0;
        gCoreState.options.optFrontEndStart = 0xFF;
        SmackSetClock(AlwaysDue);
        SetFrontShellHooks(&kShell);
        gTitles.clear();
        gQuits = 0;
        dunResetPools();
        dunResetObjectLists();
        resmanInit();
        InitializeScriptSystem();
        Run("vek\\resource\\scripts\\init\\init.scr");
        guiResetWindows();
        guiInit();
        dunReadStateFile();
        dunReadCaptainSlot();
        gGuiWidgetsState.guiScriptLoading = 1;
        Run("vek\\resource\\scripts\\gui\\test0_x.gui");
        gGuiWidgetsState.guiScriptLoading = 0;
        MarkScriptBaseline();
        frontSetPalette();
        gPlatformState.inFrontEnd = 1;
    }
    void TearDown() override {
        VideoStop();
        FrontClosePageFilm();
        dunFreeTimelines();
        FreeScriptBuffers();
        SoundReleaseAll();
        resmanShutdown();
        DisplayClose();
        // The palettes were the pool's.
        gPlatformState.LastPalette = nullptr;
        gRes.CurrentPalette = nullptr;
        ResetFrontEnd();
        ResetOptionTable();
        ResetOptions();
        SetFrontShellHooks(nullptr);
        SmackSetClock(nullptr);
        gPlatformState.inFrontEnd = 0;
        gCoreState.frame.developerKeys = 0;
        gCoreState.frame.launchRequest = 0;
        gScriptMissionState.followOnMission = 0;
        gPlatformState.VideoPlaying = 0;
        gWorldSharedState.StationId = Station::None;
        root.reset();
        GuiTest::TearDown();
    }
    static void Run(const char *path) {
        ScriptToken *pc = TokeniseScript(path);
        ASSERT_NE(pc, nullptr) << path;
        ScriptProcessor(&pc, 0);
    }
    static void Frame() {
        ++gCoreState.frame.dunFrameCounter;
        guiUpdate();
    }
    static std::string Screen() {
        return gGuiSharedState.guiScreen && gGuiSharedState.guiScreen->name ? gGuiSharedState.guiScreen->name : "";
    }
    static GuiWindow *Window(const char *name) { return guiLiveWindow(GetScriptSymbolValue(name)); }
    static void Activate(const char *name) {
        GuiWindow *w = Window(name);
        ASSERT_NE(w, nullptr) << name;
        ASSERT_NE(w->onActivate, nullptr) << name;
        w->onActivate(w);
    }
    // Frames until the page is stable and its screen shows; the pages seen.
    static std::vector<int> RunPages(int frames) {
        std::vector<int> pages;
        for (int i = 0; i < frames; ++i) {
            Frame();
            if (pages.empty() || pages.back() != gGuiFrontState.frontPage) pages.push_back(gGuiFrontState.frontPage);
        }
        return pages;
    }
};

TEST_F(FrontEnd, PageMachineFollowsTheFilms) {
    EXPECT_EQ(gGuiFrontState.frontPage, 0);
    EXPECT_EQ(gGuiFrontState.frontRequestedPage, 1);
    EXPECT_EQ(RunPages(3), (std::vector<int>{1, 2}));
    EXPECT_EQ(Screen(), "FrontHome");
    // Home to the roster: the film plays for its frames on the home screen,
    // then the roster's page and screen come.
    Activate("FrRosSq");
    int framesOnFour = 0;
    for (int i = 0; i < 30 && gGuiFrontState.frontPage != FrontPage::Roster; ++i) {
        Frame();
        framesOnFour += gGuiFrontState.frontPage == 4;
        EXPECT_TRUE(gGuiFrontState.frontPage != 4 || Screen() == "FrontHome");
    }
    EXPECT_GT(framesOnFour, 3);
    EXPECT_EQ(gGuiFrontState.frontPage, FrontPage::Roster);
    EXPECT_EQ(Screen(), "FrontRoster");
    // The roster's own film loops: the page stays.
    RunPages(40);
    EXPECT_EQ(gGuiFrontState.frontPage, FrontPage::Roster);
}

// Every window of the front end's screens is known to its screen's build
// (the log says none is left to nobody), and the home page's switch turns
// the sound off and back on to the level it had.
TEST_F(FrontEnd, EveryFrontEndWindowHasItsRoutineAndTheSoundSwitchWorks) {
    RunPages(3);
    for (const char *screen :
         {"FrontHome", "FrontRoster", "NewRostSlot", "FrontTime", "Confirm", "FrontCredits", "FrontAction"})
        guiSetScreen(screen);
    guiSetScreen("FrontHome");
    std::FILE *f = std::fopen("debug.txt", "rb");
    std::string said;
    if (f) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) said.append(buf, n);
        std::fclose(f);
    }
    EXPECT_EQ(said.find("no routine of screen"), std::string::npos) << said;
    OptionRecord *level = FindOption("sound_level");
    ASSERT_NE(level, nullptr);
    level->value = 70.0f;
    Activate("FhSound");
    EXPECT_EQ(level->value, 0.0f);
    EXPECT_EQ(gPlatformState.MasterVolume, 0.0f);
    Activate("FhSound");
    EXPECT_EQ(level->value, 70.0f);
    EXPECT_EQ(gPlatformState.MasterVolume, 70.0f);
}

class FrontEndWithoutFilms : public FrontEnd {
    std::vector<std::string> LeftOut() const override { return {"vek/resource/video"}; }
};

TEST_F(FrontEndWithoutFilms, MissingFilmsMoveOnAtOnce) {
    EXPECT_EQ(RunPages(3), (std::vector<int>{1, 2}));
    Activate("FrRosSq");
    EXPECT_EQ(RunPages(4), (std::vector<int>{4, 5}));
    EXPECT_EQ(Screen(), "FrontRoster");
    Activate("RosExit");
    EXPECT_EQ(RunPages(4), (std::vector<int>{6, 2}));
    EXPECT_EQ(Screen(), "FrontHome");
}

TEST_F(FrontEnd, EscapeTakesPagePlusOne) {
    const struct { int page, requested; } cases[] = {{2, 3}, {5, 6}, {10, 11}, {19, 20}, {22, 23}, {4, 4}, {9, 9}};
    for (const auto &c : cases) {
        guiSetScreen("FrontHome");
        gGuiFrontState.frontPage = gGuiFrontState.frontRequestedPage = int16_t(c.page);
        frontKeyHandler(Key(1, 27));
        EXPECT_EQ(gGuiFrontState.frontRequestedPage, c.requested) << c.page;
        EXPECT_TRUE(c.requested == c.page || Screen() == "FrontRoster") << c.page;
    }
}

TEST_F(FrontEnd, HomeMenuGrid) {
    RunPages(3);
    const struct { int scan, node; } steps[] = {{77, 1}, {80, 3}, {75, 2}, {72, 0}, {80, 2}, {77, 3}, {75, 2}};
    for (const auto &s : steps) {
        frontKeyHandler(Key(s.scan));
        EXPECT_EQ(gGuiFrontState.frontHomeNode, s.node) << s.scan;
    }
    frontKeyHandler(Key(28, 13));
    EXPECT_EQ(gGuiFrontState.frontRequestedPage, 18);  // credits
    // The mouse over a square selects its node.
    GuiWindow *square = Window("FrSysSq");
    ASSERT_NE(square, nullptr);
    guiWindowRect(square, nullptr, nullptr);
    gGuiFrontState.frontRequestedPage = gGuiFrontState.frontPage = FrontPage::Home;
    gPlatformState.mouse.x = (square->rect[0] + square->rect[2]) / 2;
    gPlatformState.mouse.y = (square->rect[1] + square->rect[3]) / 2;
    Frame();
    EXPECT_EQ(gGuiFrontState.frontHomeNode, 3);
}

TEST_F(FrontEnd, HiddenSequenceTogglesTheDebugCommands) {
    const int kSequence[] = {47, 18, 38, 20, 19, 30, 45, 23, 31, 2};
    for (int scan : kSequence) frontKeyHandler(Key(scan));
    EXPECT_EQ(gCoreState.frame.developerKeys, 1);
    // A wrong key in the middle starts it over.
    for (int i = 0; i < 5; ++i) frontKeyHandler(Key(kSequence[i]));
    frontKeyHandler(Key(44));
    for (int i = 5; i < 10; ++i) frontKeyHandler(Key(kSequence[i]));
    EXPECT_EQ(gCoreState.frame.developerKeys, 1);
    for (int scan : kSequence) frontKeyHandler(Key(scan));
    EXPECT_EQ(gCoreState.frame.developerKeys, 0);
}

TEST_F(FrontEnd, RosterSlotsWrap) {
    gGuiFrontState.frontPage = gGuiFrontState.frontRequestedPage = FrontPage::Roster;
    guiSetScreen("FrontRoster");
    gScriptCareer.careerState.word[StateWord::Slot] = 5;
    Activate("RosSlotUp");
    EXPECT_EQ(gScriptCareer.careerState.word[StateWord::Slot], 0);
    EXPECT_EQ(gGuiFrontState.frontRequestedPage, 8);
    gGuiFrontState.frontPage = gGuiFrontState.frontRequestedPage = FrontPage::Roster;
    Activate("RosSlotDn");
    EXPECT_EQ(gScriptCareer.careerState.word[StateWord::Slot], 5);
    EXPECT_EQ(gGuiFrontState.frontRequestedPage, 7);
    // The keys do the same; the slots left are saved.
    gGuiFrontState.frontPage = gGuiFrontState.frontRequestedPage = FrontPage::Roster;
    frontKeyHandler(Key(80));
    EXPECT_EQ(gScriptCareer.careerState.word[StateWord::Slot], 0);
    EXPECT_TRUE(GameFileExists("vek\\slot5.sav"));
}

TEST_F(FrontEnd, NameEntryLimits) {
    gGuiFrontState.frontPage = gGuiFrontState.frontRequestedPage = FrontPage::Roster;
    guiSetScreen("FrontRoster");
    Activate("RosNew");
    ASSERT_EQ(gGuiFrontState.frontNameEntry, 1);
    EXPECT_STREQ(gScriptCareer.captainSlot.name, "");
    const BitmapFont *font = guiFont(Window("RosSlot")->font);
    ASSERT_NE(font, nullptr);
    // Narrow letters: the 24th is refused.
    for (int i = 0; i < 30; ++i) frontKeyHandler(Key(23, 'i'));
    const size_t narrow = std::strlen(gScriptCareer.captainSlot.name);
    const int width = guiTextWidth("i", font);
    EXPECT_TRUE(width * 24 >= 180 || narrow == 23u) << narrow;
    // Wide letters: none once the name is 180 pixels wide or more.
    for (int i = 0; i < 30; ++i) frontKeyHandler(Key(14, 8));
    EXPECT_STREQ(gScriptCareer.captainSlot.name, "");
    for (int i = 0; i < 30; ++i) frontKeyHandler(Key(17, 'W'));
    const std::string wide = gScriptCareer.captainSlot.name;
    ASSERT_FALSE(wide.empty());
    EXPECT_LT(guiTextWidth(wide.substr(0, wide.size() - 1).c_str(), font), 180);
    EXPECT_TRUE(wide.size() >= 23 || guiTextWidth(wide.c_str(), font) >= 180) << wide;
    // Control characters are not typed.
    frontKeyHandler(Key(14, 8));
    const std::string before = gScriptCareer.captainSlot.name;
    frontKeyHandler(Key(15, 9));
    EXPECT_EQ(gScriptCareer.captainSlot.name, before);
    // Enter ends it: a name of its own makes the slot used.
    for (int i = 0; i < 30; ++i) frontKeyHandler(Key(14, 8));
    for (char c : std::string("Vara")) frontKeyHandler(Key(30, c));
    frontKeyHandler(Key(28, 13));
    EXPECT_EQ(gGuiFrontState.frontNameEntry, 0);
    EXPECT_STREQ(gScriptCareer.captainSlot.name, "Vara");
    EXPECT_EQ(gScriptCareer.captainNamed, 1);
    EXPECT_EQ(Screen(), "NewRostSlot");
    // The language's default name leaves it unused.
    guiSetScreen("FrontRoster");
    FrontStartNameEntry();
    for (char c : std::string(DefaultCaptainName(0))) frontKeyHandler(Key(30, c));
    frontKeyHandler(Key(28, 13));
    EXPECT_EQ(gScriptCareer.captainNamed, 0);
}

TEST_F(FrontEnd, NewCareerOpensTheTimeline) {
    std::snprintf(gScriptCareer.captainSlot.name, sizeof gScriptCareer.captainSlot.name, "Vara");
    gScriptCareer.captainNamed = 1;
    guiSetScreen("NewRostSlot");
    Activate("NRSSim");
    EXPECT_EQ(gScriptCareer.captainSlot.modeFlags & 3, 2);
    EXPECT_EQ(gCoreState.options.optArcade, 0);
    EXPECT_EQ(Screen(), "FrontRoster");
    EXPECT_EQ(gGuiFrontState.frontRequestedPage, 9);
    guiSetScreen("NewRostSlot");
    Activate("NRSArc");
    EXPECT_EQ(gScriptCareer.captainSlot.modeFlags & 3, 3);
    EXPECT_EQ(gCoreState.options.optArcade, 0xFF);
    // The first mission is the open one, and only "play next" is offered.
    ASSERT_NE(gGuiFrontState.timelineOpen.first, nullptr);
    EXPECT_EQ(gScriptMissionState.careerMission, 1);
    FrontRefreshSelection();
    EXPECT_EQ(gGuiFrontState.frontPlayAvailable[0], 1);
    EXPECT_EQ(gGuiFrontState.frontPlayAvailable[1] | gGuiFrontState.frontPlayAvailable[2], 0);
    EXPECT_EQ(gGuiFrontState.frontScriptPresent, 1);
    // The slot on disk has the name and the style.
    dunReadCaptainSlot();
    EXPECT_STREQ(gScriptCareer.captainSlot.name, "Vara");
    EXPECT_EQ(gScriptCareer.captainSlot.modeFlags & 3, 3);
}

TEST_F(FrontEnd, ConfirmationReturnsToItsScreen) {
    std::snprintf(gScriptCareer.captainSlot.name, sizeof gScriptCareer.captainSlot.name, "Vara");
    gScriptCareer.captainSlot.totalScore = 40;
    guiSetScreen("FrontTime");
    Activate("TimDelete");
    EXPECT_EQ(Screen(), "Confirm");
    EXPECT_EQ(gGuiFrontState.frontConfirmCode, 97);
    Activate("CnfCancel");
    EXPECT_EQ(Screen(), "FrontTime");
    EXPECT_EQ(gScriptCareer.captainSlot.totalScore, 40);
    Activate("TimDelete");
    Activate("CnfOK");
    EXPECT_EQ(Screen(), "FrontTime");
    EXPECT_EQ(gScriptCareer.captainSlot.totalScore, 0);
    EXPECT_STREQ(gScriptCareer.captainSlot.name, "Vara");
    // A new captain on a slot that holds one (a history, or a name alone)
    // asks first, and comes back to the roster; a free slot does not ask.
    struct {
        int16_t history;
        uint8_t named;
        bool asks;
    } const cases[] = {{1, 0, true}, {0, 1, true}, {0, 0, false}};
    for (const auto &c : cases) {
        std::snprintf(gScriptCareer.captainSlot.name, sizeof gScriptCareer.captainSlot.name, "Vara");
        gScriptCareer.captainSlot.historyCount = c.history;
        gScriptCareer.captainNamed = c.named;
        gGuiFrontState.frontNameEntry = 0;
        guiSetScreen("FrontRoster");
        gGuiFrontState.frontPage = FrontPage::Roster;
        Activate("RosNew");
        EXPECT_EQ(Screen(), c.asks ? "Confirm" : "FrontRoster") << c.history << " " << int(c.named);
        if (!c.asks) {
            EXPECT_EQ(gGuiFrontState.frontNameEntry, 1);
            continue;
        }
        EXPECT_EQ(gGuiFrontState.frontNameEntry, 0);
        // No keeps the captain; yes starts the name entry.
        Activate("CnfCancel");
        EXPECT_EQ(Screen(), "FrontRoster");
        EXPECT_EQ(gGuiFrontState.frontNameEntry, 0);
        EXPECT_STREQ(gScriptCareer.captainSlot.name, "Vara");
        Activate("RosNew");
        Activate("CnfOK");
        EXPECT_EQ(Screen(), "FrontRoster");
        EXPECT_EQ(gGuiFrontState.frontNameEntry, 1);
        EXPECT_STREQ(gScriptCareer.captainSlot.name, "");
    }
}

// ---- After a mission ---------------------------------------------------------------

struct ExitCase {
    int mission;
    int16_t mode;
    bool success;
    int16_t score, outcome;
    int32_t time;
    // What the slot and the state hold afterwards.
    int16_t played;
    int16_t history;
    int32_t total;
    int32_t share;
    int32_t best;
    int32_t bestTime;
};

TEST_F(FrontEnd, MissionExitBookkeeping) {
    const ExitCase cases[] = {
        // new start, success: recorded, scored, best score and time
        {3, 1, true, 50, 1, 5000, -1, 1, 150, 50, 50, 5000},
        // new start, failed: only saved
        {3, 1, false, 50, 1, 5000, 0, 0, 100, 30, 500, kNewBestTime},
        // a replay won: nothing of the career kept, but the time it beat
        // is the mission's best time
        {3, 2, true, 50, 1, 5000, 0, 0, 100, 30, 500, 5000},
        // a replay lost: nothing kept
        {3, 2, false, 50, 1, 5000, 0, 0, 100, 30, 500, kNewBestTime},
        // the resumable start: the old score of the mission is taken off
        {3, 4, true, 60, 0, 400000, 0, 0, 130, 60, 500, kNewBestTime},
        // the action mission counts when failed too, adds nothing to the
        // total, and a longer time is the better one
        {99, 4, false, 70, 0, 9000, 0, 0, 100, 70, 500, 9000},
    };
    for (const ExitCase &c : cases) {
        gScriptCareer.captainSlot = CaptainSlot{};
        gScriptCareer.captainSlot.totalScore = 100;
        gScriptCareer.captainSlot.resultShare[c.mission] = 30;
        for (int32_t &t : gScriptCareer.careerState.bestTime) t = kNewBestTime;
        gScriptCareer.careerState.bestTime[99] = 100;
        gScriptCareer.careerState.bestResult[c.mission] = c.mission == 3 && c.mode == 1 && c.success ? 0 : 500;
        gScriptCareer.careerState.word[StateWord::Slot] = 2;
        gScriptCareer.careerState.word[StateWord::Success] = c.success ? -1 : 0;
        gScriptCareer.careerState.word[StateWord::Score] = c.score;
        gScriptCareer.careerState.word[StateWord::Outcome] = c.outcome;
        gWorldSharedState.missionClock = c.time;
        gScriptMissionState.careerMission = c.mission;
        gGuiFrontState.frontStartMode = c.mode;
        frontMissionExit();
        const CaptainSlot &s = gScriptCareer.captainSlot;
        const int m = c.mission;
        EXPECT_EQ(s.played[m], c.played) << m << "/" << c.mode;
        EXPECT_EQ(s.historyCount, c.history) << m << "/" << c.mode;
        EXPECT_EQ(s.totalScore, c.total) << m << "/" << c.mode;
        EXPECT_EQ(s.resultShare[m], c.share) << m << "/" << c.mode;
        EXPECT_EQ(gScriptCareer.careerState.bestResult[m], c.best) << m << "/" << c.mode;
        EXPECT_EQ(gScriptCareer.careerState.bestTime[m], c.bestTime) << m << "/" << c.mode;
        const bool kept = c.mode == 4 || (c.mode == 1 && c.success);
        if (kept) {
            EXPECT_EQ(s.resultValue[m], c.outcome);
            EXPECT_EQ(CaptainMissionTime(m), c.time);
        }
        EXPECT_TRUE(!kept || c.best != c.score || gScriptCareer.bestResultSlot[m] == 2) << m;
        EXPECT_TRUE(!kept || c.bestTime != c.time || gScriptCareer.bestTimeSlot[m] == 2) << m;
    }
    // The slot on disk holds the last case.
    dunReadCaptainSlot();
    EXPECT_EQ(gScriptCareer.captainSlot.resultShare[99], 70);
    EXPECT_EQ(CaptainMissionTime(99), 9000);
}

// The timeline's information box names the chosen mission and shows the
// captain's own score and time for it, as his career keeps them: the
// game's records in the state file, another captain's among them, are not
// his, and a replay, which his career does not keep, changes nothing there.
TEST_F(FrontEnd, TheInformationBoxShowsTheCaptainsOwnRecords) {
    ASSERT_TRUE(dunLoadPrecedence());
    char lines[kFrontRecordLines][kFrontRecordLineBytes];
    EXPECT_FALSE(FrontRecordLines(-1, lines));
    auto fly = [](int16_t mode, int32_t clock) {
        gScriptMissionState.careerMission = 6;
        gGuiFrontState.frontStartMode = mode;
        gScriptCareer.careerState.word[StateWord::Success] = -1;
        gScriptCareer.careerState.word[StateWord::Score] = 400;
        gWorldSharedState.missionClock = clock;
        frontMissionExit();
    };
    auto shows = [&](const char *score, const char *time) {
        ASSERT_TRUE(FrontRecordLines(6, lines));
        EXPECT_STREQ(lines[0], "Drone Run");
        EXPECT_TRUE(std::string(lines[1]).ends_with(score)) << lines[1];
        EXPECT_TRUE(std::string(lines[2]).ends_with(time)) << lines[2];
    };
    gScriptCareer.captainSlot = CaptainSlot{};
    shows(": 0  0%", ": -");
    // The first captain wins it in 2:49 (Drone Run's maximum is 500).
    fly(1, 16900);
    shows(": 400  80%", ": 2:49");
    // He flies it again, faster: a replay is not his career's.
    fly(2, 14000);
    shows(": 400  80%", ": 2:49");
    // A second captain has none of it.
    gScriptCareer.captainSlot = CaptainSlot{};
    shows(": 0  0%", ": -");
}

// ---- Launching -------------------------------------------------------------------------

TEST_F(FrontEnd, LaunchWithoutItsScriptDoesNothing) {
    gScriptCareer.missionTable[3].missionNumber = 77;
    gScriptMissionState.careerMission = 3;
    gWorldSharedState.StationId = Station::None;
    const int16_t before = gScriptCareer.careerState.word[StateWord::Mission];
    frontLaunchMission(0);
    EXPECT_EQ(gGuiFrontState.frontScriptPresent, 0);
    EXPECT_EQ(gWorldSharedState.StationId, Station::None);
    EXPECT_EQ(gPlatformState.inFrontEnd, 1);
    EXPECT_EQ(gScriptCareer.careerState.word[StateWord::Mission], before);
    EXPECT_TRUE(gTitles.empty());
    // A follow-on mission whose script is missing launches nothing either,
    // and is not tried again.
    gScriptMissionState.followOnMission = 3;
    frontLaunchMission(0);
    EXPECT_EQ(gPlatformState.inFrontEnd, 1);
    EXPECT_EQ(gScriptMissionState.followOnMission, 0);
    EXPECT_TRUE(gTitles.empty());
}

TEST_F(FrontEnd, LaunchThenFollowOnThenBack) {
    gScriptMissionState.careerMission = 2;
    // The captain's time is his; the game's record may be another captain's.
    SetCaptainMissionTime(2, 4321);
    gScriptCareer.careerState.bestTime[2] = 1234;
    gScriptCareer.careerState.word[StateWord::Launch2] = gScriptCareer.careerState.word[StateWord::Launch8] = 7;
    frontLaunchMission(0);
    EXPECT_EQ(gGuiFrontState.frontScriptPresent, 1);
    ASSERT_EQ(gTitles.size(), 1u);
    EXPECT_EQ(gTitles[0], "Kelv - Mission 2 - Convoy Watch");
    EXPECT_EQ(Screen(), "COM");
    EXPECT_EQ(gWorldSharedState.StationId, Station::Com);
    EXPECT_EQ(gPlatformState.inFrontEnd, 0);
    EXPECT_NE(gScriptInterpState.mainScriptPc, nullptr);
    EXPECT_EQ(gWorldSharedState.currentMission, 2);
    EXPECT_EQ(gScriptMissionState.bestTime, 4321);
    EXPECT_EQ(gScriptMissionState.missionResultMax, 1320);
    EXPECT_EQ(gScriptCareer.careerState.word[StateWord::Mission], 2);
    EXPECT_EQ(gScriptCareer.careerState.word[StateWord::Launch2], 0);
    EXPECT_EQ(gScriptCareer.careerState.word[StateWord::Launch8], 0);
    EXPECT_EQ(gScriptCareer.careerState.word[StateWord::FullScreen], gCoreState.options.FullScreenMode ? 1 : 0);
    EXPECT_EQ(gScriptMissionState.followOnMission, 5);  // the row's follow-on
    EXPECT_EQ(gPlatformState.VideoPlaying, 1);          // "entry.smk"
    // The state file on disk names the mission.
    const int16_t saved = gScriptCareer.careerState.word[StateWord::Mission];
    gScriptCareer.careerState.word[StateWord::Mission] = 0;
    dunReadStateFile();
    EXPECT_EQ(gScriptCareer.careerState.word[StateWord::Mission], saved);
    VideoStop();
    // Back in the front end after a success: the follow-on comes next, and
    // without "entry.smk".
    gWorldSharedState.dunMissionSuccess = 0xFF;
    gGuiFrontState.frontStartMode = 1;
    exitMission();
    EXPECT_EQ(gPlatformState.inFrontEnd, 1);
    EXPECT_EQ(Screen(), "FrontTime");
    EXPECT_EQ(gScriptCareer.captainSlot.played[2], -1);
    EXPECT_EQ(gScriptMissionState.followOnMission, 5);
    frontLaunchMission(0);
    EXPECT_EQ(gScriptMissionState.careerMission, 5);
    EXPECT_EQ(gGuiFrontState.frontFollowOnLaunch, 1);
    EXPECT_EQ(gScriptMissionState.followOnMission, 0);
    EXPECT_EQ(gPlatformState.VideoPlaying, 0);
    ASSERT_EQ(gTitles.size(), 2u);
    EXPECT_EQ(gTitles[1], "Kelv - Mission 5 - Convoy Escort");
    gWorldSharedState.dunMissionSuccess = 0;
    exitMission();
    EXPECT_EQ(Screen(), "FrontTime");
}

TEST_F(FrontEnd, LoadTestSkipsEmptyRowsAndWraps) {
    gCoreState.options.optLoadTest = 0xFF;
    gGuiFrontState.frontLoadTestCursor = 98;
    frontLaunchMission(0);
    EXPECT_EQ(gScriptMissionState.careerMission, 1);
    EXPECT_EQ(gGuiFrontState.frontLoadTestCursor, 2);
    EXPECT_EQ(gPlatformState.VideoPlaying, 0);  // no "entry.smk" in the load test
    exitMission();
    frontLaunchMission(0);
    EXPECT_EQ(gScriptMissionState.careerMission, 2);
    EXPECT_EQ(gGuiFrontState.frontLoadTestCursor, 3);
    exitMission();
}

TEST_F(FrontEnd, PlayButtonsRequestTheLaunch) {
    std::snprintf(gScriptCareer.captainSlot.name, sizeof gScriptCareer.captainSlot.name, "Vara");
    gScriptCareer.captainNamed = 1;
    dunNewCaptainSlot();
    dunRebuildAvailableMissions();
    FrontRefreshSelection();
    guiSetScreen("FrontTime");
    gGuiFrontState.frontPage = gGuiFrontState.frontRequestedPage = FrontPage::Time;
    Activate("TimPlayMA");  // not offered for a new mission
    EXPECT_EQ(gCoreState.frame.launchRequest, 0);
    frontKeyHandler(Key(28, 13));  // Enter: the first one offered
    EXPECT_EQ(gCoreState.frame.launchRequest, 1);
    EXPECT_EQ(gGuiFrontState.frontStartMode, 1);
    // A slot without a captain gets the default captain's call instead.
    gCoreState.frame.launchRequest = 0;
    gScriptCareer.captainNamed = 0;
    gGuiFrontState.defaultCaptainCalls = 0;
    Activate("TimPlayMN");
    EXPECT_EQ(gCoreState.frame.launchRequest, 0);
    EXPECT_EQ(gGuiFrontState.defaultCaptainCalls, 1);
}

}  // namespace
}  // namespace guitest
