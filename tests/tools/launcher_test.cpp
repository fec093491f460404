// The launcher's logic through a recording host: which buttons are live,
// what each starts, where and how, and when the single-instance lock goes.
#include <gtest/gtest.h>

#include <signal.h>

#include "os/files/instance.h"
#include "os/machine/process.h"
#include "tools/common/setup.h"
#include "tools/installer/installer_state.h"
#include "tools/installer/launcher.h"
#include "tools_fixture.h"

namespace {

// One start as FakeRun saw it; lockGiven is copied from the recorder at the moment of the call, so
// it shows whether FakeRelease had already run.
struct Started {
    std::string commandLine;
    std::string folder;  // "" for the current folder
    bool wait;
    uint32_t limit;
    bool lockGiven;  // the instance lock was given up before the start
};

// Everything the fake host reads and writes; the fakes reach it only through gRec, which each test
// points at its own copy. installed and path feed FakeReadPath, and runFails makes FakeRun report
// a failure.
struct Recorder {
    bool installed = false;
    std::string path = "/opt/ruvo";
    bool runFails = false;
    bool lockGiven = false;
    std::vector<Started> started;
    std::vector<std::string> opened;
    std::vector<std::string> boxes;
} * gRec;

// Writes the path only when installed; without an installation it returns false and leaves *path
// as it was.
bool FakeReadPath(std::string *path) {
    if (gRec->installed) *path = gRec->path;
    return gRec->installed;
}
// Records every call, failing ones too, with a null folder kept as "". On failure it gives the
// error text that the dialog is expected to show in a box.
bool FakeRun(const std::string &cmd, const char *folder, bool wait, uint32_t limit, std::string *error) {
    gRec->started.push_back({cmd, folder ? folder : "", wait, limit, gRec->lockGiven});
    if (gRec->runFails) *error = "No such file or directory";
    return !gRec->runFails;
}
void FakeOpen(const char *target) { gRec->opened.push_back(target); }
void FakeBox(const char *, const char *text) { gRec->boxes.push_back(text); }
// The fixed folder that appears at the front of the uninstall command line.
const char *FakeWindows() { return "/my win"; }
// Only sets the flag; nothing clears it but a fresh Recorder.
void FakeRelease() { gRec->lockGiven = true; }

class Launcher : public ::testing::Test {
protected:
    Recorder rec;
    // gRec must point at rec before the host is installed, since every fake reads and writes
    // through it.
    void SetUp() override {
        gRec = &rec;
        gInstaller.launcherHost = {FakeReadPath, FakeRun, FakeOpen, FakeBox, FakeWindows, FakeRelease};
    }
    // Puts the machine host back so that later tests in the process start real programs.
    void TearDown() override { gInstaller.launcherHost = kMachineLauncherHost; }
    // installed is set before OnInitDialog, because the dialog reads the path through the host
    // while it decides which buttons are live.
    void Start(bool installed) {
        rec.installed = installed;
        OnInitDialog();
    }
};

// live[i] belongs to ids[i]: Install is live only without an installation, and Uninstall, Launch
// and the renderer only with one. Both starts leave the renderer choice at 2.
TEST_F(Launcher, ButtonsFollowTheInstallation) {
    const int ids[] = {IDC_INSTALL, IDC_UNINSTALL, IDC_DIRECTX,  IDC_DIRECTX_MEDIA, IDC_LAUNCH,
                       IDC_INTRO,   IDC_WEB_SITE,  IDC_RENDERER, IDC_README,        IDCANCEL};
    const struct {
        bool installed;
        bool live[10];
    } cases[] = {
        {false, {true, false, true, true, false, true, true, false, true, true}},
        {true, {false, true, true, true, true, true, true, true, true, true}},
    };
    for (const auto &c : cases) {
        Start(c.installed);
        EXPECT_EQ(gInstaller.launcher.rendererChoice, 2);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(LauncherControlEnabled(ids[i]), c.live[i]) << ids[i] << " installed " << c.installed;
    }
}

TEST_F(Launcher, EachButtonStartsItsCommand) {
    const struct {
        int id;
        const char *commandLine;  // null: nothing is started
        const char *folder;
        bool wait;
        bool quits;
    } cases[] = {
        {IDC_INSTALL, "setup.exe", "", false, true},
        {IDC_UNINSTALL, "\"/my win\\uninst.exe\" -f\"/opt/my ruvo\\DeIsL1.isu\"", "", false, true},
        {IDC_DIRECTX, "directx\\dxsetup.exe", "", false, true},
        {IDC_DIRECTX_MEDIA, "directx\\dxmedia.exe -NQ -id:Ruvo", "", false, true},
        {IDC_LAUNCH, "ruvo.exe -french", "/opt/my ruvo", false, true},
        {IDC_INTRO, "lumaquill.exe", "", true, false},
        {IDC_WEB_SITE, nullptr, "", false, false},
        {IDC_README, nullptr, "", false, false},
        {IDCANCEL, nullptr, "", false, true},
    };
    for (const auto &c : cases) {
        // A fresh recorder for each row, so that no earlier start or lock flag carries over; the
        // path has a blank so that the quoting can be checked.
        rec = Recorder{};
        rec.path = "/opt/my ruvo";
        // Install is live only without an installation.
        Start(c.id != IDC_INSTALL);
        LauncherCommand(c.id);
        EXPECT_EQ(gInstaller.launcher.quit, c.quits) << c.id;
        if (!c.commandLine) {
            EXPECT_TRUE(rec.started.empty()) << c.id;
            continue;
        }
        ASSERT_EQ(rec.started.size(), 1u) << c.id;
        const Started &s = rec.started[0];
        EXPECT_EQ(s.commandLine, c.commandLine);
        EXPECT_EQ(s.folder, c.folder);
        EXPECT_EQ(s.wait, c.wait);
        EXPECT_EQ(s.limit, 1800000u);
        // What the dialog ends for must find the name free; the intro runs
        // while the dialog keeps it.
        EXPECT_EQ(s.lockGiven, c.quits) << c.id;
    }
    // The web site and readme buttons open their targets instead of starting anything, and in the
    // order they were pressed.
    rec = Recorder{};
    Start(true);
    LauncherCommand(IDC_WEB_SITE);
    LauncherCommand(IDC_README);
    EXPECT_EQ(rec.opened, (std::vector<std::string>{kWebSite, "lisez-moi.txt"}));
}

TEST_F(Launcher, BlanksInFoldersStayInsideTheirWords) {
    Start(true);
    rec.path = "/opt/my ruvo";
    LauncherCommand(IDC_UNINSTALL);
    ASSERT_EQ(rec.started.size(), 1u);
    EXPECT_EQ(osSplitCommandLine(rec.started[0].commandLine.c_str()),
              (std::vector<std::string>{"/my win\\uninst.exe", "-f/opt/my ruvo\\DeIsL1.isu"}));
}

// Choices 0 and 1 add options before -french, 2 adds nothing more, and 3 or -1 leave only the
// program name and a trailing blank. The folder stays the recorder's default path.
TEST_F(Launcher, TheRendererChoiceGivesTheGameItsOptions) {
    const struct {
        int choice;
        const char *commandLine;
    } cases[] = {
        {0, "ruvo.exe -b -16 -french"},
        {1, "ruvo.exe -b -16 -800x600 -french"},
        {2, "ruvo.exe -french"},
        {3, "ruvo.exe "},
        {-1, "ruvo.exe "},
    };
    for (const auto &c : cases) {
        // Only the starts are cleared, so rec.path keeps "/opt/ruvo" for the folder check.
        rec.started.clear();
        Start(true);
        // The choice is made after Start, because initialising the dialog sets it back to 2.
        OnRendererChange(c.choice);
        LauncherCommand(IDC_LAUNCH);
        ASSERT_EQ(rec.started.size(), 1u);
        EXPECT_EQ(rec.started[0].commandLine, c.commandLine);
        EXPECT_EQ(rec.started[0].folder, "/opt/ruvo");
    }
}

// Without an installation Launch and Uninstall are not live, so pressing them does nothing, and
// the lock is never given up.
TEST_F(Launcher, WithoutAnInstallationNothingStarts) {
    Start(false);
    LauncherCommand(IDC_LAUNCH);
    LauncherCommand(IDC_UNINSTALL);
    // Even called directly, the launch needs the installation folder.
    OnLaunchGame();
    EXPECT_TRUE(rec.started.empty());
    EXPECT_FALSE(gInstaller.launcher.quit);
    EXPECT_FALSE(rec.lockGiven);
}

// Both failing rows show the host's error text; the intro row keeps the dialog open, while the
// install row still ends it after the failure.
TEST_F(Launcher, AFailedStartShowsTheSystemTextAndFollowsItsRow) {
    Start(false);
    rec.runFails = true;
    LauncherCommand(IDC_INTRO);
    EXPECT_EQ(rec.boxes, std::vector<std::string>{"No such file or directory"});
    EXPECT_FALSE(gInstaller.launcher.quit);
    LauncherCommand(IDC_INSTALL);
    EXPECT_EQ(rec.boxes.size(), 2u);
    EXPECT_TRUE(gInstaller.launcher.quit);
}

// Counted and checked inside the dialog, so the test sees the lock state while the dialog runs.
int gDialogRuns;
bool gHeldDuringDialog;
int FakeDialog() {
    ++gDialogRuns;
    gHeldDuringDialog = osInstanceLockHeld(kInstanceName);
    return 0;
}

// With the lock owned by this process, InitInstance returns 0 and shows no dialog. Once it is
// free, the dialog runs holding the lock, and the lock is gone afterwards.
TEST(LauncherInstance, AnotherCopyRunningEndsItSilently) {
    toolstest::Sandbox box;
    gDialogRuns = 0;
    ASSERT_EQ(osAcquireInstanceLock(kInstanceName), OS_INSTANCE_OWNED);
    EXPECT_EQ(InitInstance(FakeDialog), 0);
    EXPECT_EQ(gDialogRuns, 0);
    osReleaseInstanceLock(kInstanceName);

    EXPECT_EQ(InitInstance(FakeDialog), 0);
    EXPECT_EQ(gDialogRuns, 1);
    EXPECT_TRUE(gHeldDuringDialog);
    EXPECT_FALSE(osInstanceLockHeld(kInstanceName));

    // A lock that cannot be made at all is a failure.
    setenv("XDG_RUNTIME_DIR", (box.path() + "/missing").c_str(), 1);
    EXPECT_EQ(InitInstance(FakeDialog), 1);
    EXPECT_EQ(gDialogRuns, 1);
}

// This process holds the lock while the real installer starts, so that copy must end by itself
// with status 0 and show nothing.
TEST(LauncherInstance, TheProgramShowsNothingWhileTheGameRuns) {
    toolstest::Sandbox box;
    ASSERT_EQ(osAcquireInstanceLock(kInstanceName), OS_INSTANCE_OWNED);
    // Set before the start so that the child inherits the dummy driver; this process then uses
    // offscreen.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string err;
    int pid = osStartProcess({INSTALLER_PROGRAM}, RUVO_DISC_DIR, &err);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_GT(pid, 0) << err;
    // Generous for sanitizer builds on a loaded machine; a shown dialog
    // would never end by itself.
    EXPECT_EQ(osWaitProcess(pid, 20000), 0);
    // The lock is given back first; a child that is still running is killed and reaped.
    osReleaseInstanceLock(kInstanceName);
    if (osWaitProcess(pid, 0) == OS_WAIT_TIMEOUT) kill(pid, SIGKILL), osWaitProcess(pid, 5000);
}

}  // namespace
