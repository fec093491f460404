// The full-screen films the game starts by itself: a command-line mission's
// opening film, a script's PLAYVIDEO and the remote link's film on the
// command station. Each plays through the main loop to its end, frame by
// frame, while the game waits for it.
#include <fstream>
#include <string>

#include "ai/combat/combat.h"
#include "app/whole_game.h"
#include "gui/gui.h"
#include "platform/video.h"
#include "world/flight/flight_state.h"

namespace {

using namespace wholegame;

// Turns while a film plays (at most 500); the film's name is taken as it
// starts.
int FilmTurns() {
    int turns = 0;
    while (gPlatformState.VideoPlaying && turns < 500) {
        ruvotest::HeadlessTurn(10000);
        ++turns;
    }
    return turns;
}

// The middle of the screen has a picture: more than a few colours.
int ColoursInTheMiddle() {
    const Surface *s = gPlatformState.TheDisplayMode.screen;
    bool seen[256] = {};
    int n = 0;
    for (int y = s->height / 4; y < s->height * 3 / 4; y += 3)
        for (int x = s->width / 4; x < s->width * 3 / 4; x += 3) {
            const uint8_t c = s->pixels[size_t(y) * size_t(s->pitch) + size_t(x)];
            n += !seen[c];
            seen[c] = true;
        }
    return n;
}

// First Blood named on the command line at 640 x 480: the loading is
// followed by the command station's film, played frame by frame while the
// mission's clock stands, and the command station after it. At 800 x 600,
// or with "forcefull", there is no film.
TEST_F(WholeGame, ACommandLineMissionAt640x480OpensWithItsFilm) {
    const struct {
        const char *commandLine;
        bool film;
    } cases[] = {{"-nobrief", true}, {"-nobrief -800x600", false}, {"-nobrief -forcefull", false}};
    for (const auto &c : cases) {
        Launch(8, false, "vek\\resource\\scripts\\missions\\mission01.scr", c.commandLine);
        ASSERT_EQ(gPlatformState.VideoPlaying != 0, c.film) << c.commandLine;
        if (c.film) {
            EXPECT_NE(std::strstr(VideoLastName(), "cmdsit.smk"), nullptr);
            EXPECT_EQ(Screen(), "COM");
            Turn();
            Turn();
            EXPECT_GT(ColoursInTheMiddle(), 8) << "the film's picture";
            Snapshot("cmdsit_film");
            const int32_t clock = gWorldSharedState.missionClock;
            const int turns = FilmTurns();
            EXPECT_GE(turns, 9) << "its frames, one a turn";
            EXPECT_LT(turns, 500);
            EXPECT_EQ(gWorldSharedState.missionClock, clock) << "the flight waits for it";
        }
        EXPECT_TRUE(TurnsUntil([] { return gWorldSharedState.missionClock > 0; }, 50)) << c.commandLine;
        exitMission();
        Stop();
    }
}

// Escape, a key the film player takes, ends the opening film at once.
TEST_F(WholeGame, EscapeEndsTheOpeningFilm) {
    Launch(8, false, "vek\\resource\\scripts\\missions\\mission01.scr", "-nobrief");
    ASSERT_TRUE(gPlatformState.VideoPlaying);
    Turn();
    GetKeyDownTable()[0x01] = 1;
    Key(0x01, 27);
    Turn();
    GetKeyDownTable()[0x01] = 0;
    EXPECT_FALSE(gPlatformState.VideoPlaying);
    EXPECT_TRUE(TurnsUntil([] { return gWorldSharedState.missionClock > 0; }, 50));
    exitMission();
    Stop();
}

// A mission of a captain's ship and a linkable drone, with a film of its
// own a turn into the flight and a mark set after it.
const char kFilmMission[] =
    "SCENEITEM Player Drone CamPly\r\nMODEL CorvetteMd RaiderMd\r\nVAR Seen\r\n"
    "REGISTER CorvetteMd \"vek\\resource\\shapes\\corvette.lwo\" LWO2BRM\r\n"
    "REGISTER RaiderMd \"vek\\resource\\shapes\\raider.lwo\" LWO2BRM\r\n"
    "ABSOLUTE\r\nCREATE_SHIP Player CorvetteMd \"NCS Lantern\" CORVETTE NAVY 0 0 0\r\nCALL CorvetteClass\r\n"
    "PLAYER Player\r\nCAMERA CamPly CAM_PLAYER Player 0 0 0\r\n"
    "CREATE_SHIP Drone RaiderMd \"Drone Wisp\" CORVETTE NAVY 0 0 5000\r\nCALL RaiderClass\r\n"
    "REMOTE_OK Drone ON\r\n"
    "WAIT\r\nPLAYVIDEO \"entry.smk\"\r\nSET Seen 1\r\n"
    "Idle:\r\nWAIT\r\nBRA Idle\r\n#INCLUDE corvette.shp\r\n#INCLUDE raider.shp\r\n";

class WholeGameFilms : public WholeGame {
protected:
    void SetUp() override {
        WholeGame::SetUp();
        root.reset();
        root =
            std::make_unique<ruvotest::SampleRoot>(std::vector<std::string>{"vek/resource/scripts/missions/films.scr"});
        std::ofstream("vek/resource/scripts/missions/films.scr", std::ios::binary) << kFilmMission;
    }
};

// PLAYVIDEO starts its film full screen and yields: the main loop plays the
// film, every frame of it, and the script goes on after it.
TEST_F(WholeGameFilms, AScriptsFilmPlaysAndTheScriptGoesOnAfterIt) {
    Start(8, false, "vek\\resource\\scripts\\missions\\films.scr", "-nobrief");
    ASSERT_TRUE(TurnsUntil([] { return gPlatformState.VideoPlaying != 0; }, 20));
    EXPECT_NE(std::strstr(VideoLastName(), "entry.smk"), nullptr);
    EXPECT_EQ(Var("Seen"), 0);
    // The start-up delay, then the film's frames.
    for (int i = 0; i < 4; ++i) Turn();
    EXPECT_GT(ColoursInTheMiddle(), 8) << "the film's picture";
    Snapshot("playvideo_film");
    const int turns = FilmTurns();
    EXPECT_GE(turns, 9);
    EXPECT_LT(turns, 500);
    EXPECT_EQ(Var("Seen"), 0) << "the script waits for the film";
    EXPECT_TRUE(TurnsUntil([] { return Var("Seen") == 1; }, 5));
    exitMission();
    Stop();
}

// The remote link taken on the command station plays its film through the
// main loop; the drone's view comes after it.
TEST_F(WholeGameFilms, TheRemoteLinkOnTheCommandStationPlaysItsFilm) {
    Start(8, false, "vek\\resource\\scripts\\missions\\films.scr", "-nobrief");
    ASSERT_TRUE(TurnsUntil([] { return gPlatformState.VideoPlaying != 0; }, 20));
    FilmTurns();
    ASSERT_TRUE(TurnsUntil([] { return Var("Seen") == 1; }, 5));
    auto *drone = static_cast<SceneItem *>(GetScriptSymbolValue("Drone"));
    ASSERT_NE(drone, nullptr);
    dunSelectTarget(drone);
    ASSERT_EQ(Screen(), "COM");
    guiOpenRemoteLink();
    ASSERT_EQ(gWorldFlightState.dunRemoteLinked, drone);
    EXPECT_TRUE(gPlatformState.VideoPlaying);
    EXPECT_NE(std::strstr(VideoLastName(), "remlink.smk"), nullptr);
    Turn();
    Turn();
    Snapshot("remote_link_film");
    const int turns = FilmTurns();
    EXPECT_GE(turns, 8);
    EXPECT_LT(turns, 500);
    Turn();
    EXPECT_EQ(gWorldFlightState.dunRemoteLinked, drone);
    EXPECT_EQ(gPresentState.guiFullScreen, 1);
    exitMission();
    Stop();
}

}  // namespace
