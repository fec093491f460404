/*
 * Carries out the launcher's side of the dialog on gInstaller: which controls are live, what each
 * button starts, and the renderer choice. Every call to the machine goes through
 * gInstaller.launcherHost, which is kMachineLauncherHost unless replaced. Install, Uninstall, the
 * two setup buttons and Launch go through RunThenQuit. It releases the single-instance lock,
 * starts the program without waiting and sets quit, which ends the dialog loop. InitInstance takes
 * that lock before the dialog and releases it after.
 */
#include "tools/installer/launcher.h"

#include "os/files/instance.h"
#include "os/files/registry.h"
#include "os/machine/process.h"
#include "os/os.h"
#include "tools/common/setup.h"
#include "tools/installer/installer_state.h"

const char *const kRendererNames[kRendererCount] = {"3Dfx Renderer 640x480", "3Dfx Renderer 800x600",
                                                    "Software Renderer"};

namespace {

// The wait limit and the error text pass straight through, and no pid is asked for.
bool MachineRun(const std::string &commandLine, const char *folder, bool wait, uint32_t waitLimitMs,
                std::string *error) {
    return SetupRunCommandLine(commandLine, folder, wait, waitLimitMs, error);
}

void MachineShellOpen(const char *target) { osShellOpen(target); }
void MachineReleaseInstance() { osReleaseInstanceLock(kInstanceName); }

// Buttons after which the dialog ends: what they start must find the
// single-instance name free, and the lock is let go before they start.
void RunThenQuit(const std::string &commandLine, const char *folder = nullptr) {
    // quit is set even when the start fails, once RunCommandLine has shown the error.
    gInstaller.launcherHost.releaseInstance();
    RunCommandLine(commandLine, false, folder);
    gInstaller.launcher.quit = true;
}

}  // namespace

// Initialised by position, so the order must follow the fields of LauncherHost.
const LauncherHost kMachineLauncherHost = {SetupReadInstallPath, MachineRun,      MachineShellOpen,
                                           osMessageBox,         osWindowsFolder, MachineReleaseInstance};

void OnInitDialog() {
    gInstaller.launcher.rendererChoice = kDefaultRenderer;
    gInstaller.launcher.quit = false;
    UpdateButtonStates();
}

void UpdateButtonStates() {
    std::string path;
    // Only the success of the read is kept; the path itself is discarded.
    gInstaller.launcher.installed = gInstaller.launcherHost.readInstallPath(&path);
}

bool LauncherControlEnabled(int id) {
    switch (id) {
    case IDC_INSTALL: return !gInstaller.launcher.installed;
    case IDC_UNINSTALL:
    case IDC_LAUNCH:
    case IDC_RENDERER: return gInstaller.launcher.installed;
    // Every other id, Cancel included, is always live.
    default: return true;
    }
}

// Choices 0 and 1 differ only by -800x600. Any value out of range gives an empty string, which
// leaves just the program name.
const char *LaunchOptions(int rendererChoice) {
    switch (rendererChoice) {
    case 0: return "-b -16 -french";
    case 1: return "-b -16 -800x600 -french";
    case 2: return "-french";
    default: return "";
    }
}

void RunCommandLine(const std::string &commandLine, bool wait, const char *folder) {
    std::string error;
    // A failure shows the host's error text under the dialog caption, with no retry.
    if (!gInstaller.launcherHost.run(commandLine, folder, wait, kRunWaitLimitMs, &error))
        gInstaller.launcherHost.messageBox(kDialogCaption, error.c_str());
}

void OnLaunchGame() {
    std::string path;
    if (!gInstaller.launcherHost.readInstallPath(&path)) return;
    // The game runs in its installation folder.
    RunThenQuit(std::string("ruvo.exe ") + LaunchOptions(gInstaller.launcher.rendererChoice), path.c_str());
}

void OnRendererChange(int selection) { gInstaller.launcher.rendererChoice = selection; }

void LauncherCommand(int id) {
    // A disabled control does nothing, but Cancel always goes through.
    if (id != IDCANCEL && !LauncherControlEnabled(id)) return;
    switch (id) {
    case IDC_INSTALL: RunThenQuit("setup.exe"); break;
    case IDC_UNINSTALL: {
        std::string path;
        if (!gInstaller.launcherHost.readInstallPath(&path)) path.clear();
        // The program is quoted: either folder may hold blanks.
        RunThenQuit("\"" + std::string(gInstaller.launcherHost.windowsFolder()) + "\\uninst.exe\" -f\"" + path +
                    "\\DeIsL1.isu\"");
        break;
    }
    case IDC_DIRECTX: RunThenQuit("directx\\dxsetup.exe"); break;
    case IDC_DIRECTX_MEDIA: RunThenQuit("directx\\dxmedia.exe -NQ -id:Ruvo"); break;
    case IDC_LAUNCH: OnLaunchGame(); break;
    // The intro is waited for, up to kRunWaitLimitMs, and the dialog stays open afterwards.
    case IDC_INTRO: RunCommandLine("lumaquill.exe", true); break;
    case IDC_WEB_SITE: gInstaller.launcherHost.shellOpen(kWebSite); break;
    case IDC_README: gInstaller.launcherHost.shellOpen("lisez-moi.txt"); break;
    case IDCANCEL: gInstaller.launcher.quit = true; break;
    default: break;
    }
}

int InitInstance(int (*runDialog)()) {
    OsInstanceResult lock = osAcquireInstanceLock(kInstanceName);
    // Another copy of the game or of the tools: nothing to show.
    if (lock == OS_INSTANCE_TAKEN) return 0;
    // Any result other than owned or taken ends with 1 and shows no dialog.
    if (lock != OS_INSTANCE_OWNED) return 1;
    int code = runDialog();
    osReleaseInstanceLock(kInstanceName);
    return code;
}
