// A process saving a checkpoint over and over is killed at random moments,
// between the writing of a file and its renaming over the old one among
// them; every checkpoint file is then the old or the new version, whole,
// and the lines of the other keys are all there. And a save killed at each
// of its steps in turn leaves the four files of the old save or of the new
// one, never some of each, as the chooser and the restore see them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "common/armed_player.h"
#include "common/kill_writer.h"
#include "common/temp_dir.h"
#include "core/options.h"
#include "os/files/paths.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/career/checkpoints.h"
#include "script/mission/mission.h"
#include "script/mission/objectives.h"
#include "script/script_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/shared_state.h"

namespace {

using ruvotest::FileBytes;

// Two versions of checkpoint 5_0_2 that differ in every file but the
// weapons' (the ship has none).
void Version(int v) {
    for (int i = 0; i < kObjectives; ++i) gScriptMissionState.objectives[i].score = v ? 700 : 300;
    gScriptMissionState.missionScore = v ? 1234 : 56;
}

const char *Title(int v) { return v ? "Second" : "First"; }

TEST(CheckpointFiles, KilledWhileSavingLeavesEveryFileOldOrNew) {
    ruvotest::TempDir dir;
    std::system("mkdir -p vek");
    osFlushPathCache();
    ResetOptions();
    gWorldSharedState.currentMission = 5;
    gScriptCareer.careerState = CareerState{};
    // Another key's lines are there before any save.
    const char *const kFiles[3] = {"vek/slot_d0.sav", "vek/slot_o0.sav", "vek/slot_k0.sav"};
    for (const char *name : kFiles) {
        FILE *f = std::fopen(name, "wb");
        std::fputs(":4_0_1 kept\n", f);
        std::fclose(f);
    }
    std::string versions[2][3];
    for (int v = 0; v < 2; ++v) {
        Version(v);
        dunSaveGame(Title(v), 2);
        for (int k = 0; k < 3; ++k) versions[v][k] = FileBytes(kFiles[k]);
    }
    int mixed = 0;
    ruvotest::KillWhileWriting(
        4321, 40,
        [](int v) {
            Version(v);
            dunSaveGame(Title(v), 2);
        },
        [&](int round) {
            int newer = 0;
            for (int k = 0; k < 3; ++k) {
                const std::string now = FileBytes(kFiles[k]);
                const bool old = now == versions[0][k], fresh = now == versions[1][k];
                EXPECT_TRUE(old || fresh) << "torn " << kFiles[k] << " in round " << round << ":\n" << now;
                EXPECT_EQ(now.rfind(":4_0_1 kept\n", 0), 0u) << kFiles[k];
                newer += fresh;
            }
            mixed += newer != 0 && newer != 3;
        });
    // Not a condition of the test, only a sign that kills landed between
    // the files rather than always at the same place.
    RecordProperty("KilledBetweenFiles", mixed);
    gWorldSharedState.currentMission = 0;
}

// The slot's folder, file by file.
std::map<std::string, std::string> Folder() {
    std::map<std::string, std::string> files;
    for (const auto &e : std::filesystem::directory_iterator("vek"))
        files[e.path().filename().string()] = FileBytes(e.path().string().c_str());
    return files;
}

void PutFolder(const std::map<std::string, std::string> &files) {
    std::filesystem::remove_all("vek");
    std::filesystem::create_directory("vek");
    for (const auto &[name, bytes] : files) {
        FILE *f = std::fopen(("vek/" + name).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    osFlushPathCache();
}

// The four files of slot 0, as read after whatever a reader finishes.
std::map<std::string, std::string> SetFiles() {
    std::map<std::string, std::string> set;
    for (const char *kind : {"d", "o", "w", "k"})
        set[kind] = FileBytes((std::string("vek/slot_") + kind + "0.sav").c_str());
    return set;
}

TEST(CheckpointFiles, AKillAtEachStepOfASaveLeavesTheOldSetOrTheNew) {
    ruvotest::TempDir dir;
    std::filesystem::create_directory("vek");
    osFlushPathCache();
    ResetOptions();
    gWorldSharedState.currentMission = 5;
    gScriptCareer.careerState = CareerState{};
    // The player's ship with a launcher, so that every file of the set
    // changes from one save to the next.
    Weapon &launcher = *ruvotest::ArmedPlayerShip(0);
    const auto save = [&launcher](int v) {
        Version(v);
        launcher.rounds[0] = uint16_t(v ? 9 : 4);
        dunSaveGame(Title(v), 2);
    };
    // The slot's first save, then a save over a whole older set.
    for (const bool first : {true, false}) {
        PutFolder({});
        if (!first) save(0);
        const std::map<std::string, std::string> before = Folder(), oldSet = SetFiles();
        save(1);
        const std::map<std::string, std::string> newSet = SetFiles();
        int steps = 0;
        for (;; ++steps) {
            PutFolder(before);
            const bool killed = ruvotest::KillAtStep(steps, SetCheckpointStepHook, [&] { save(1); });
            // What the chooser lists and a restore brings back.
            int32_t ids[4];
            char titles[4][kSaveTitleBytes];
            const int listed = dunListSaveGames(5, 0, ids, titles, 4);
            gScriptMissionState.missionScore = -1;
            gScriptCheckpointState.chosenCheckpoint = 2;
            dunLoadGame();
            gScriptCheckpointState.chosenCheckpoint = -1;
            const std::map<std::string, std::string> now = SetFiles();
            const bool isOld = now == oldSet, isNew = now == newSet;
            EXPECT_TRUE(isOld || isNew) << "killed at step " << steps << (first ? " of the first save" : "");
            if (isNew) {
                EXPECT_EQ(listed, 2) << steps;
                EXPECT_STREQ(titles[1], " Second") << steps;
                EXPECT_EQ(gScriptMissionState.missionScore, 1234) << steps;
            } else if (first) {
                // Nothing of a save that never ended is offered.
                EXPECT_EQ(listed, 1) << steps;
                EXPECT_EQ(gScriptMissionState.missionScore, -1) << steps;
            } else {
                EXPECT_EQ(listed, 2) << steps;
                EXPECT_STREQ(titles[1], " First") << steps;
                EXPECT_EQ(gScriptMissionState.missionScore, 56) << steps;
            }
            // The reader left no file of the cut save behind.
            for (const auto &[name, bytes] : Folder()) EXPECT_EQ(name.find(".new"), std::string::npos) << name;
            if (!killed) break;
        }
        // The four new files, the marker, the four renames.
        EXPECT_GE(steps, 9);
    }
    gWorldObjectsState.dunPlayerShip = nullptr;
    gWorldSharedState.currentMission = 0;
    gScriptMissionState.missionScore = 0;
}

}  // namespace
