// Saves that fail on a full disk (no byte may be written: the process's file
// size limit at 0 stands in for a disk with no room left): each is said at
// once on stderr and on the message line, "debug.txt" (which cannot grow
// either) goes to stderr, the files on disk stay as they were, and the game
// keeps what it holds: a slot read back gives the captain in memory, the
// chooser lists the checkpoint, and the next save with room writes them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/file_bytes.h"
#include "common/temp_dir.h"
#include "core/files.h"
#include "gui/feed.h"
#include "gui/options.h"
#include "gui/shared_state.h"
#include "os/files/paths.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/career/checkpoints.h"
#include "script/mission/mission.h"
#include "script/script_state.h"
#include "world/shared_state.h"

namespace {

std::string Text(const char *path) {
    const std::vector<uint8_t> b = ruvotest::ReadBytes(path);
    return std::string(b.begin(), b.end());
}

// No room on the disk, and stderr read through a pipe (no file can take
// it) while it lasts.
class FullDisk {
public:
    FullDisk() {
        oldSignal_ = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        std::fflush(stderr);
        savedErr_ = dup(2);
        if (pipe(pipe_) == 0) {
            fcntl(pipe_[0], F_SETFL, O_NONBLOCK);
            fcntl(pipe_[1], F_SETFL, O_NONBLOCK);
            dup2(pipe_[1], 2);
        }
        rlimit none = old_;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    // Room again; what was said on stderr.
    std::string End() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::fflush(stderr);
        dup2(savedErr_, 2);
        close(savedErr_);
        close(pipe_[1]);
        std::string said;
        char buffer[4096];
        for (ssize_t n; (n = read(pipe_[0], buffer, sizeof buffer)) > 0;) said.append(buffer, size_t(n));
        close(pipe_[0]);
        signal(SIGXFSZ, oldSignal_);
        return said;
    }

private:
    rlimit old_{};
    int savedErr_ = -1;
    int pipe_[2] = {-1, -1};
    void (*oldSignal_)(int) = SIG_DFL;
};

TEST(FailedSave, OnAFullDiskEachSaveIsSaidAndWhatTheGameHoldsIsKept) {
    ruvotest::TempDir dir;
    std::filesystem::create_directory("vek");
    osFlushPathCache();
    ResetOptionTable();
    guiInstallSaveFailureNotice();
    guiClearMessageLine();
    // A career, a checkpoint and the settings on disk, as a last run left them.
    gScriptMissionState.missionFromCommandLine = 0;
    gScriptCareer.captainSlotRead = 1;
    gWorldSharedState.currentMission = 1;
    gScriptCareer.careerState.word[StateWord::Slot] = 0;
    std::snprintf(gScriptCareer.captainSlot.name, sizeof gScriptCareer.captainSlot.name, "%s", "Old Hand");
    dunWriteCaptainSlot();
    dunWriteStateFile();
    dunSaveGame("Start gate", 1);
    ruvotest::WriteBytes("Marrowgleam.ini",
                         {'\t', 'I', 'N', 'I', 'T', '_', 'V', 'A', 'R', ' ', '"', 'x', '"', ',', '1', '\n'});
    const char *const kFiles[] = {"vek/slot0.sav", "vek/state.inf", "vek/slot_d0.sav", "vek/slot_s0.sav",
                                  "Marrowgleam.ini"};
    std::vector<std::string> before;
    for (const char *f : kFiles) before.push_back(Text(f));
    std::remove("debug.txt");

    // This run's career, saved with no room left; then a new captain in
    // the next slot.
    std::snprintf(gScriptCareer.captainSlot.name, sizeof gScriptCareer.captainSlot.name, "%s", "Ilsa Merrow");
    gScriptCareer.captainSlot.played[1] = -1;
    FullDisk full;
    dunWriteCaptainSlot();
    dunWriteStateFile();
    dunSaveGame("Kestrel hailed", 2);
    const bool settingsSaved = frontSaveOptions("Marrowgleam.ini");
    gScriptCareer.careerState.word[StateWord::Slot] = 1;
    std::snprintf(gScriptCareer.captainSlot.name, sizeof gScriptCareer.captainSlot.name, "%s", "Second Mate");
    dunNewCaptainSlot();
    const std::string said = full.End();

    EXPECT_FALSE(settingsSaved);
    for (const char *name :
         {"vek\\slot0.sav", "vek\\state.inf", "vek\\slot_d0.sav", "Marrowgleam.ini", "vek\\slot1.sav"})
        EXPECT_NE(said.find(std::string("ruvo: Cannot write ") + name + ": "), std::string::npos) << name << "\n"
                                                                                                  << said;
    // The log could not grow: its lines came to stderr (each said once).
    EXPECT_NE(said.find("ruvo (debug.txt cannot grow): Cannot Save Options"), std::string::npos) << said;
    EXPECT_EQ(said.find("cannot grow): Cannot write"), std::string::npos) << said;
    EXPECT_EQ(Text("debug.txt"), "");
    // The message line says the last of them, in the player's words.
    EXPECT_NE(std::string(gGuiSharedState.messageText).find("could not be saved"), std::string::npos)
        << gGuiSharedState.messageText;
    // Nothing on disk changed, and nothing of a save was left behind.
    for (size_t i = 0; i < std::size(kFiles); ++i) EXPECT_EQ(Text(kFiles[i]), before[i]) << kFiles[i];
    EXPECT_FALSE(std::filesystem::exists("vek/slot1.sav"));
    for (const auto &e : std::filesystem::directory_iterator("vek"))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();

    // What the game holds: the first slot read back is this run's captain,
    // the second the new one, and the chooser lists the checkpoint.
    gScriptCareer.careerState.word[StateWord::Slot] = 0;
    dunReadCaptainSlot();
    EXPECT_STREQ(gScriptCareer.captainSlot.name, "Ilsa Merrow");
    EXPECT_EQ(gScriptCareer.captainSlot.played[1], -1);
    int32_t ids[4];
    char titles[4][kSaveTitleBytes];
    ASSERT_EQ(dunListSaveGames(1, 0, ids, titles, 4), 3);
    EXPECT_STREQ(titles[2], " Kestrel hailed");

    // The next save with room writes all of it.
    dunWriteStateFile();
    dunSaveGame("Raider gone", 3);
    EXPECT_TRUE(frontSaveOptions("Marrowgleam.ini"));
    CaptainSlot disk{};
    const std::vector<uint8_t> slot0 = ruvotest::ReadBytes("vek/slot0.sav"),
                               slot1 = ruvotest::ReadBytes("vek/slot1.sav");
    DecodeCaptainSlot(slot0.data(), slot0.size(), &disk);
    EXPECT_STREQ(disk.name, "Ilsa Merrow");
    DecodeCaptainSlot(slot1.data(), slot1.size(), &disk);
    EXPECT_STREQ(disk.name, "Second Mate");
    const std::string d = Text("vek/slot_d0.sav");
    for (const char *title : {":1_0_1 Start gate", ":1_0_2 Kestrel hailed", ":1_0_3 Raider gone"})
        EXPECT_NE(d.find(title), std::string::npos) << title << "\n" << d;
    EXPECT_NE(Text("Marrowgleam.ini"), before[4]);

    gWorldSharedState.currentMission = 0;
    SetSaveFailedHook(nullptr);
    guiClearMessageLine();
}

}  // namespace
