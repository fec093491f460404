// The checkpoint files: what a save writes under its key, what a restore
// reads back, the other keys' lines kept, the chooser's list, and files
// that are damaged or do not match the ship.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ai/ai_state.h"
#include "ai/scores/scores.h"
#include "core/core_state.h"
#include "core/files.h"
#include "core/log.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/career/checkpoints.h"
#include "script/interp/conditions.h"
#include "script/mission/mission.h"
#include "script/mission/objectives.h"
#include "script/script_state.h"
#include "script_fixture.h"
#include "world/objects/objects_state.h"
#include "world/objects/pools.h"
#include "world/shared_state.h"

using namespace scripttest;

namespace {

std::vector<std::string> gLog;

class Checkpoints : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        std::system("mkdir -p vek");
        osFlushPathCache();
        gWorldSharedState.currentMission = 5;
        gScriptCareer.careerState.word[StateWord::Slot] = 1;
        gScriptCheckpointState.chosenCheckpoint = -1;
        gAiState.dunWeaponTallies = WeaponTallies{};
        gLog.clear();
        gCoreState.options.optDebug = 0xFF;
        dunSetDebugSink([](const char *text) { gLog.emplace_back(text); });
    }
    void TearDown() override {
        dunSetDebugSink(nullptr);
        gScriptCareer.careerState = CareerState{};
        gWorldSharedState.currentMission = 0;
        gScriptCheckpointState.chosenCheckpoint = -1;
        gAiState.dunWeaponTallies = WeaponTallies{};
        gWorldObjectsState.dunPlayerShip = nullptr;
        ScriptTest::TearDown();
    }
    static std::string File(char kind) {
        std::ifstream f(std::string("vek/slot_") + kind + "1.sav", std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    static void Put(char kind, const std::string &text) { WriteText(std::string("vek/slot_") + kind + "1.sav", text); }
    // The player's ship with a beam weapon (a level) and a launcher (two
    // counters).
    static SceneItem *Player() {
        SceneItem *ship = MakeObject("Player");
        gWorldObjectsState.dunPlayerShip = ship;
        Weapon *beam = dunAllocWeapon(), *launcher = dunAllocWeapon();
        beam->flags |= WeaponFlag::AutoFire | WeaponFlag::Charge;
        beam->charge = 7.0f;
        launcher->rounds[0] = 3;
        launcher->rounds[2] = 4;
        beam->next = launcher;
        launcher->prev = beam;
        ship->sim->weapons = beam;
        return ship;
    }
};

TEST_F(Checkpoints, ASaveWritesItsKeysLinesInEveryFile) {
    Player();
    Start("VAR Kills Ready\nDEFINE Limit 9\nSET Kills 4\n");
    Sym("Limit")->kind |= SymKind::Var;
    ParseObjectives("a\r\nb\r\n", 6);
    dunSetObjectiveState(0, ObjectiveState::Done);
    dunSetObjectiveState(1, ObjectiveState::Failed);
    dunShowObjective(1, 0);
    gAiState.dunWeaponTallies.tally[Tally::EnemyKills][0] = 2;
    gAiState.dunWeaponTallies.tally[Tally::FriendlyPoints][18] = -40;
    gAiState.dunWeaponTallies.killPoints = 160;
    gScriptMissionState.missionScore = 260;
    dunSaveGame("At the gate", 2);

    const std::string d = File('d');
    EXPECT_EQ(d.substr(0, d.find('\n') + 1), ":5_1_2 At the gate\n");
    EXPECT_NE(d.find("@5_1_2 Kills 4\n"), std::string::npos);
    EXPECT_NE(d.find("@5_1_2 Ready 0\n"), std::string::npos);
    // A VAR that is also a DEFINE is not saved; the built-in variables are.
    EXPECT_EQ(d.find(" Limit "), std::string::npos);
    EXPECT_NE(d.find("@5_1_2 BEAM_TOGGLE "), std::string::npos);
    const std::string o = File('o');
    const std::string entries = ":5_1_2 0 100 tvd\n:5_1_2 1 100 tf\n:5_1_2 2 ";
    EXPECT_EQ(o.substr(0, entries.size()), entries);
    EXPECT_EQ(std::count(o.begin(), o.end(), '\n'), kObjectives);
    EXPECT_EQ(File('w'), ":5_1_2 0 7\n:5_1_2 3 4\n");
    const std::string k = File('k');
    const std::string enemy = ":5_1_2 ek 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    EXPECT_EQ(k.substr(0, enemy.size()), enemy);
    EXPECT_NE(k.find(":5_1_2 fs 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 -40\n"), std::string::npos);
    EXPECT_NE(k.find(":5_1_2 sc 260 160\n"), std::string::npos);
}

// Saving a key again replaces its lines, after every other key's, and
// keys are compared whole: 5_1_21 is not 5_1_2.
TEST_F(Checkpoints, SavingAKeyTwiceKeepsOneSetAfterTheOthers) {
    Put('d', ":5_1_2 Old\r\n@5_1_2 X 1\r\n:5_1_21 Later\n\n:4_1_2 Other mission\n");
    dunSaveGame("First", 2);
    dunSaveGame("Second", 2);
    const std::string d = File('d');
    EXPECT_EQ(d.substr(0, d.find(":5_1_2 ")), ":5_1_21 Later\n:4_1_2 Other mission\n");
    EXPECT_EQ(d.find("Old"), std::string::npos);
    EXPECT_EQ(d.find("First"), std::string::npos);
    EXPECT_NE(d.find(":5_1_2 Second\n"), std::string::npos);
    std::string copied;
    const char kOld[] = ":5_1_2 a\n:5_1_2x b\r:6_1_2 c\0:5_1_2";
    dunCopyOtherSaveKeys(&copied, kOld, sizeof kOld - 1, "5_1_2");
    EXPECT_EQ(copied, ":5_1_2x b\n:6_1_2 c\n");
}

TEST_F(Checkpoints, WithoutWeaponsTheWeaponFileIsLeftAlone) {
    gWorldObjectsState.dunPlayerShip = MakeObject("Player");
    Put('w', ":5_1_2 9 9\n");
    dunSaveGame("Unarmed", 2);
    EXPECT_EQ(File('w'), ":5_1_2 9 9\n");
}

TEST_F(Checkpoints, ARestoreBringsBackVariablesObjectivesTalliesAndScore) {
    Start("VAR Kills Untouched\nSET Untouched 11\n");
    ParseObjectives("a\r\nb\r\nc\r\n", 9);
    Put('d', ":5_1_3 Checkpoint\n@5_1_3 Kills 6\n@5_1_4 Untouched 99\n");
    Put('o',
        ":5_1_3 0 250 tvd\n:5_1_3 1 80 tf\n:5_1_3 2 100 t\n"
        // damaged lines: an index outside the table, no numbers
        ":5_1_3 15 999 tvd\n:5_1_3 -1 999 tvd\n:5_1_3 x y tvd\n");
    Put('k', ":5_1_2 ek 9\n:5_1_3 ek 1 2\n:5_1_3 fk 0 0 3\n:5_1_3 es 50\n:5_1_3 fs 0 -10\n:5_1_3 sc 340 40\n");
    gScriptMissionState.missionScore = 0;
    gScriptCheckpointState.chosenCheckpoint = 3;
    dunLoadGame();
    EXPECT_EQ(Var("Kills"), 6);
    EXPECT_EQ(Var("Untouched"), 11);
    EXPECT_EQ(gScriptMissionState.objectives[0].state, ObjectiveState::Done);
    EXPECT_EQ(gScriptMissionState.objectives[0].shown, 0xFF);
    EXPECT_EQ(gScriptMissionState.objectives[0].score, 250);
    EXPECT_EQ(gScriptMissionState.objectives[1].state, ObjectiveState::Failed);
    EXPECT_EQ(gScriptMissionState.objectives[1].shown, 0);
    EXPECT_EQ(gScriptMissionState.objectives[2].shown, 0);
    EXPECT_EQ(gAiState.dunWeaponTallies.tally[Tally::EnemyKills][1], 2);
    EXPECT_EQ(gAiState.dunWeaponTallies.tally[Tally::FriendlyKills][2], 3);
    EXPECT_EQ(gAiState.dunWeaponTallies.tally[Tally::FriendlyPoints][1], -10);
    // The done objective's points come first; the tallies' line then sets
    // the score.
    EXPECT_EQ(gScriptMissionState.missionScore, 340);
    EXPECT_EQ(gAiState.dunWeaponTallies.killPoints, 40);
}

TEST_F(Checkpoints, TheWeaponValuesFillTheWeaponsInOrderAndCountMismatchesAreLogged) {
    SceneItem *ship = Player();
    Weapon *beam = ship->sim->weapons, *launcher = beam->next;
    gScriptCheckpointState.chosenCheckpoint = 2;
    // The set's other files carry the checkpoint too.
    Put('d', ":5_1_2 Gate\n");
    Put('o', ":5_1_2 0 0 t\n");
    Put('k', ":5_1_2 ek\n");
    Put('w', ":5_1_2 0 0\n:5_1_2 0 0\n:5_1_2 1 1\n");
    dunLoadWeaponValues();
    EXPECT_EQ(beam->charge, 0.0f);
    EXPECT_TRUE(beam->flags & WeaponFlag::Empty);
    EXPECT_EQ(launcher->rounds[0], 0);
    EXPECT_TRUE(launcher->flags & WeaponFlag::Empty);
    EXPECT_EQ(gLog, std::vector<std::string>{"Attempt to load more weapon values than needed. [5_1_2]"});
    gLog.clear();
    Put('w', ":5_1_2 0 5\n");
    dunLoadWeaponValues();
    EXPECT_EQ(beam->charge, 5.0f);
    EXPECT_EQ(gLog, std::vector<std::string>{"Not enough weapon values loaded. [5_1_2]"});
}

TEST_F(Checkpoints, TheChooserListsTheMissionStartThenTheCheckpointsByNumber) {
    int32_t ids[8];
    char titles[8][kSaveTitleBytes];
    EXPECT_EQ(dunListSaveGames(5, 1, ids, titles, 8), 1);
    EXPECT_EQ(ids[0], -1);
    EXPECT_STREQ(titles[0], "Mission Start");
    Put('d', ":5_1_3 Third\n@5_1_3 X 1\n:5_1_1 First\n:4_1_2 Other\n:5_2_7 Slot two\n:5_1_2 Second\n");
    Put('o', ":5_1_3 0 0 t\n:5_1_1 0 0 t\n:4_1_2 0 0 t\n:5_2_7 0 0 t\n:5_1_2 0 0 t\n");
    Put('k', ":5_1_3 ek\n:5_1_1 ek\n:4_1_2 ek\n:5_2_7 ek\n:5_1_2 ek\n");
    ASSERT_EQ(dunListSaveGames(5, 1, ids, titles, 8), 4);
    EXPECT_EQ((std::vector<int32_t>(ids, ids + 4)), (std::vector<int32_t>{-1, 1, 2, 3}));
    EXPECT_STREQ(titles[1], " First");
    EXPECT_STREQ(titles[3], " Third");
    // No more entries than there is room for.
    EXPECT_EQ(dunListSaveGames(5, 1, ids, titles, 2), 2);
    EXPECT_EQ(ids[1], 1);
    EXPECT_EQ(dunListSaveGames(5, 1, ids, titles, 0), 0);
    gCoreState.options.language = 2;
    dunListSaveGames(5, 1, ids, titles, 8);
    EXPECT_STREQ(titles[0], "Mission Beginnen");
    gCoreState.options.language = 0;
}

// The chooser's start: the checkpoint's start routine, then its save, and
// its load routine asked for.
TEST_F(Checkpoints, AMissionStartsFromTheChosenCheckpoint) {
    ScriptToken *pc = Compile("VAR Kills Where\nIdle:\nWAIT\nBRA Idle\nSTART_2:\nSET Where 2\nRETURN\n");
    ScriptProcessor(&pc, 0);
    Put('d', ":5_1_2 Gate\n@5_1_2 Kills 8\n");
    Put('o', ":5_1_2 0 0 t\n");
    Put('k', ":5_1_2 ek\n");
    gScriptInterpState.restorePending = 1;
    dunRunMissionStart(2);
    EXPECT_EQ(Var("Where"), 2);
    EXPECT_EQ(Var("Kills"), 8);
    EXPECT_EQ(gScriptCheckpointState.chosenCheckpoint, 2);
    EXPECT_EQ(gScriptInterpState.loadPending, 1);
    EXPECT_EQ(gScriptInterpState.loadNumber, 2);
    EXPECT_EQ(gScriptInterpState.restorePending, 0);
}

// A set whose files are not all of one save (one put back from an older
// save, one cut, one missing its checkpoint's lines) restores nothing of it,
// lists none of it, says so once naming the file, and is left as it is.
TEST_F(Checkpoints, AMixedOrPartialSetIsRefusedByNameAndLeftAsItIs) {
    Start("VAR Kills\nSET Kills 4\n");
    dunSaveGame("First", 2);
    const std::string older = File('k');
    gScriptMissionState.missionScore = 900;
    Start("VAR Kills\nSET Kills 7\n");
    dunSaveGame("Second", 2);
    const std::string kept = File('d');
    const std::string whole = File('o');
    struct Case {
        const char *how;
        char kind;
        std::string bytes;
    };
    const Case cases[] = {
        {"an older save's", 'k', older},
        {"cut", 'o', whole.substr(0, whole.size() / 2)},
        {"emptied", 'd', ""},
    };
    for (const Case &c : cases) {
        const std::string good = File(c.kind);
        Put(c.kind, c.bytes);
        gLog.clear();
        ScriptSetSymbolInt(Sym("Kills"), 0);
        gScriptMissionState.missionScore = 0;
        gScriptCheckpointState.chosenCheckpoint = 2;
        dunLoadGame();
        dunLoadGame();
        int32_t ids[4];
        char titles[4][kSaveTitleBytes];
        EXPECT_EQ(dunListSaveGames(5, 1, ids, titles, 4), 1) << c.how;
        EXPECT_EQ(Var("Kills"), 0) << c.how;
        EXPECT_EQ(gScriptMissionState.missionScore, 0) << c.how;
        const std::string name = std::string("vek\\slot_") + c.kind + "1.sav";
        ASSERT_EQ(gLog.size(), 1u) << c.how;
        EXPECT_EQ(gLog[0].rfind("Refused data file " + name + ": ", 0), 0u) << c.how << ": " << gLog[0];
        EXPECT_EQ(File(c.kind), c.bytes) << c.how;
        if (c.kind != 'd') {
            EXPECT_EQ(File('d'), kept) << c.how;
        }
        Put(c.kind, good);
    }
    // Files from before sets had a marker: a checkpoint that the tallies'
    // file does not carry is partial.
    std::remove("vek/slot_s1.sav");
    Put('k', ":5_1_9 ek\n");
    gLog.clear();
    dunLoadGame();
    EXPECT_EQ(Var("Kills"), 0);
    ASSERT_EQ(gLog.size(), 1u);
    EXPECT_EQ(gLog[0].rfind("Refused data file vek\\slot_k1.sav: it has no lines of checkpoint 5_1_2", 0), 0u)
        << gLog[0];
    // Whole again, it restores.
    Put('k', ":5_1_2 ek\n:5_1_2 fk\n:5_1_2 es\n:5_1_2 fs\n:5_1_2 sc 11 0\n");
    dunLoadGame();
    EXPECT_EQ(Var("Kills"), 7);
    EXPECT_EQ(gScriptMissionState.missionScore, 11);
}

}  // namespace

namespace {

struct SaveSaid {
    SaveKind kind;
    std::string name;
    int failedTries;
};
std::vector<SaveSaid> gSaveSaid;

// The lines of "debug.txt" that hold the part.
size_t Count(const std::string &part) {
    std::ifstream f("debug.txt", std::ios::binary);
    size_t n = 0;
    for (std::string line; std::getline(f, line);) n += line.find(part) != std::string::npos;
    return n;
}

// A save that fails at every try (here its folder is a file: nothing can be
// written in it, whoever runs the game) is said once when it starts failing
// and once when it is written again, with the tries that failed between;
// the failures between are not said at all.
TEST_F(Checkpoints, AFailingSaveIsSaidWhenItStartsFailingAndWhenItIsWrittenAgain) {
    Player();
    gSaveSaid.clear();
    SetSaveFailedHook([](SaveKind kind, const char *name, int tries) {
        gSaveSaid.push_back({kind, name ? name : "", tries});
    });
    std::remove("debug.txt");
    std::filesystem::remove_all("vek");
    WriteText("vek", "not a folder");
    for (int i = 0; i < 300; ++i) dunSaveGame("Checkpoint", 1);
    EXPECT_EQ(Count("Cannot write vek\\slot_d1.sav"), 1u);
    EXPECT_EQ(Count("Cannot write"), 1u);
    ASSERT_EQ(gSaveSaid.size(), 1u);
    EXPECT_EQ(gSaveSaid[0].kind, SaveKind::Checkpoint);
    EXPECT_EQ(gSaveSaid[0].failedTries, 0);
    // Room again: the next save writes the set and says so, once.
    std::filesystem::remove("vek");
    std::filesystem::create_directory("vek");
    osFlushPathCache();
    dunSaveGame("Checkpoint", 1);
    dunSaveGame("Checkpoint", 2);
    EXPECT_EQ(Count("Wrote vek\\slot_d1.sav again after 300 failed tries"), 1u);
    EXPECT_EQ(Count("again after"), 1u);
    ASSERT_EQ(gSaveSaid.size(), 2u);
    EXPECT_EQ(gSaveSaid[1].name, "vek\\slot_d1.sav");
    EXPECT_EQ(gSaveSaid[1].failedTries, 300);
    EXPECT_NE(File('d').find("5_1_2 Checkpoint"), std::string::npos) << File('d');
    // Failing again later is a new start, said again.
    std::filesystem::remove_all("vek");
    WriteText("vek", "not a folder");
    dunSaveGame("Checkpoint", 3);
    EXPECT_EQ(Count("Cannot write"), 2u);
    std::filesystem::remove("vek");
    std::filesystem::create_directory("vek");
    osFlushPathCache();
    dunSaveGame("Checkpoint", 3);
    EXPECT_EQ(Count("Wrote vek\\slot_d1.sav again after 1 failed try"), 1u);
    SetSaveFailedHook(nullptr);
}

}  // namespace
