#include "app/game.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "RES/draw/gfx2d.h"
#include "RES/draw/text.h"
#include "RES/fonts/font.h"
#include "RES/pictures/picture.h"
#include "RES/store/resman.h"
#include "RES/store/slab.h"
#include "RES/util.h"
#include "RES/vecmath.h"
#include "ai/combat/combat.h"
#include "ai/combat/contacts.h"
#include "ai/states/states.h"
#include "app/app_state.h"
#include "app/clock.h"
#include "app/progress.h"
#include "app/shell.h"
#include "app/shellcall.h"
#include "app/system.h"
#include "core/bytes.h"
#include "core/core_state.h"
#include "core/files.h"
#include "core/log.h"
#include "core/options.h"
#include "core/profiler.h"
#include "gui/cockpit/autopilot.h"
#include "gui/cockpit/bindings.h"
#include "gui/cockpit/cockpit.h"
#include "gui/cockpit/cockpit_state.h"
#include "gui/feed.h"
#include "gui/front/front.h"
#include "gui/front/front_state.h"
#include "gui/gui.h"
#include "gui/options.h"
#include "gui/screen.h"
#include "gui/shared_state.h"
#include "gui/widgets/redraw.h"
#include "gui/widgets/widgets_state.h"
#include "hud/hud_state.h"
#include "hud/maps/maps.h"
#include "hud/overlay/missionlog.h"
#include "platform/display.h"
#include "platform/joystick.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "present/effects.h"
#include "present/p3d.h"
#include "present/scene.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/compile/compiler.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/mission/settings.h"
#include "script/script.h"
#include "script/script_state.h"
#include "script/story/dialogue.h"
#include "world/damage/engineering.h"
#include "world/flight/collision.h"
#include "world/flight/step.h"
#include "world/mission_state.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/records.h"
#include "world/routines.h"
#include "world/shared_state.h"
#include "world/universe/asteroids.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"
#include "world/world_state.h"

static const char kBuildDate[] = __DATE__;

void ResetGameState() {
    gPlatformState.inFrontEnd = gScriptMissionState.missionFromCommandLine = gCoreState.frame.launchRequest =
        gWorldSharedState.missionOver = gScriptMissionState.missionOverNextFrame = 0;
    gCoreState.frame.dunFrameCounter = 0;
    gScriptInterpState.mainScriptPc = nullptr;
    gAppState.keyState = nullptr;
    std::memset(gCoreState.frame.dunPrevKeyTable, 0, sizeof gCoreState.frame.dunPrevKeyTable);
    gCoreState.frame.keyHoldOff = gCoreState.frame.keyHoldOffTime = 0;
    gCoreState.frame.screenshotRequest = gAppState.skipPresent = 0;
    gCoreState.frame.systemTransferPending = 0;
    gCoreState.frame.transferBody = nullptr;
    gScriptMissionState.autoLaunch = gScriptMissionState.followOnMission = 0;
    gCoreState.frame.developerKeys = gCoreState.loading = 0;
    ResetFrontEnd();
}

// The key bindings the game carries: the sample data's key file as the
// program was built (app/default_keys.cpp.in).
extern const char kDefaultKeyBindings[];

namespace {

constexpr int kScreenshotSavedText = 262;

Surface *Screen() { return gPlatformState.TheDisplayMode.screen; }

// Equal names, ASCII letters in either case.
bool SameName(const char *a, const char *b) {
    for (;; ++a, ++b) {
        unsigned char x = (unsigned char)*a, y = (unsigned char)*b;
        if (x >= 'A' && x <= 'Z') x = (unsigned char)(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = (unsigned char)(y - 'A' + 'a');
        if (x != y) return false;
        if (!x) return true;
    }
}

void ClearScreen() {
    if (Screen()) CALL(ClearSurface, Screen(), 0);
}

// Tokenises a script and runs it to its end; false when the file is missing.
bool RunScriptFile(const char *path) {
    gScriptInterpState.mainScriptPc = CALL(TokeniseScript, path);
    if (!gScriptInterpState.mainScriptPc) return false;
    CALL(ScriptProcessor, &gScriptInterpState.mainScriptPc, 0);
    return true;
}

enum class PlayersFile { Ran, Missing, SetAside };

// Runs a file the player keeps and the game rewrites (the settings, the key
// bindings). One that cannot be run (not a script's text, or a tokenise or
// syntax error in it; an empty one where it must bind something) is set
// aside as NAME.bad with one line saying why, and the game starts on the
// defaults: what the file set before it failed is taken back by the caller.
PlayersFile RunPlayersFile(const char *name, bool emptyIsDamaged) {
    std::string why;
    {
        ScriptFailureGuard guard;
        try {
            gScriptCompilerState.scriptLastFileRead = ScriptFileRead::Text;
            gScriptInterpState.mainScriptPc = CALL(TokeniseScript, name);
            if (!gScriptInterpState.mainScriptPc) return PlayersFile::Missing;
            if (gScriptCompilerState.scriptLastFileRead == ScriptFileRead::NotText) why = "it is not a script's text";
            else if (gScriptCompilerState.scriptLastFileRead == ScriptFileRead::Empty && emptyIsDamaged)
                why = "it is empty";
            else CALL(ScriptProcessor, &gScriptInterpState.mainScriptPc, 0);
        } catch (const ScriptFailure &failure) {
            why = failure.text.empty() ? "it cannot be run" : failure.text;
            // What the script began is dropped where it stood.
            gScriptInterpState.mainScriptPc = nullptr;
            gScriptInterpState.scriptRunStatus = 0;
        }
    }
    if (why.empty()) {
        if (gScriptCompilerState.scriptLastFileRead == ScriptFileRead::Empty) EmptyGameFile(name, "nothing in it runs");
        return PlayersFile::Ran;
    }
    // A script's report spans lines: said here on one.
    std::string line;
    for (char c : why) {
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
        if (c != ' ' || (!line.empty() && line.back() != ' ')) line += c;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    SetGameFileAside(name, line.c_str());
    return PlayersFile::SetAside;
}

// The settings file; a damaged one gives way to the options' start values
// and a new file of them.
void RunSettingsFile() {
    std::vector<float> before;
    for (const OptionRecord *o = gGuiFrontState.options.rows; o->name; ++o) before.push_back(o->value);
    if (RunPlayersFile(kSettingsFile, false) != PlayersFile::SetAside) return;
    size_t i = 0;
    for (const OptionRecord *o = gGuiFrontState.options.rows; o->name; ++o, ++i)
        frontSetOptionByName(OptionStoredName(*o).c_str(), before[i]);
    const std::string fresh = RewriteSettings(ByteView{}, gCoreState.options.CardMode != 0);
    if (WriteGameFileWhole(kSettingsFile, fresh.data(), fresh.size())) SaveSucceeded(SaveKind::Settings, kSettingsFile);
    else SaveFailed(SaveKind::Settings, kSettingsFile, errno);
}

// The key bindings; a damaged key file gives way to the bindings the game
// carries, written as a new key file. False when there is no key file.
bool RunKeyFile(const char *name) {
    PlayersFile run = RunPlayersFile(name, true);
    if (run == PlayersFile::Missing) return false;
    // A file whose words were damaged into others runs without a fault, each
    // unknown word skipped, and would leave the player without a single key.
    if (run == PlayersFile::Ran && !guiAnyKeyBound()) {
        SetGameFileAside(name, "it binds no key");
        run = PlayersFile::SetAside;
    }
    if (run == PlayersFile::SetAside) {
        ResetBindings();
        const size_t size = std::strlen(kDefaultKeyBindings);
        gScriptInterpState.mainScriptPc =
            TokeniseScriptBytes(name, reinterpret_cast<const uint8_t *>(kDefaultKeyBindings), size);
        if (gScriptInterpState.mainScriptPc) ScriptProcessor(&gScriptInterpState.mainScriptPc, 0);
        if (!WriteGameFileWhole(name, kDefaultKeyBindings, size))
            dunUserNotice("Cannot write %s: the game's own key bindings stand for this run", name);
    }
    return true;
}

void DrawBuildDate() {
    if (gCoreState.options.optDemo || !gCoreState.frame.developerKeys || !Screen()) return;
    char text[64];
    std::snprintf(text, sizeof text, "Build Date %s", kBuildDate);
    int x = 20, y = 470;
    ClipRect clip = {0, 0, 639, 479};
    CALL(dunDrawText, Screen(), &x, &y, text, gAppState.GFont, 247, &clip);
}

void LoadScreenPicture() { CALL(DrawLoadPicture, gAppState.loadScreenPalette); }

void ShowLoadScreen() {
    LoadScreenPicture();
    DrawBuildDate();
    CALL(DisplayLoadPalette, gAppState.loadScreenPalette);
    CALL(DisplayPresent, &gPlatformState.TheDisplayMode);
    PumpMessages();
    if (gCoreState.options.FullScreenMode || gCoreState.options.PixelDepth == 16) {
        // The picture goes into the next buffer as well.
        CALL(DisplayBeginFrame, &gPlatformState.TheDisplayMode);
        ClearScreen();
        LoadScreenPicture();
        DrawBuildDate();
        CALL(DisplayPresent, &gPlatformState.TheDisplayMode);
        PumpMessages();
    }
}

bool PlayIntroFromCd() {
    gPlatformState.TheDisplayMode.width = 640;
    gPlatformState.TheDisplayMode.height = 480;
    gPlatformState.TheDisplayMode.pixelBits = (uint16_t)gCoreState.options.PixelDepth;
    CALL(DisplayOpen, &gPlatformState.TheDisplayMode);
    ClearScreen();
    CALL(DisplayPresent, &gPlatformState.TheDisplayMode);
    CALL(DisplayBeginFrame, &gPlatformState.TheDisplayMode);
    // The film window keeps the list for the whole intro.
    auto &path = gAppState.introPath;
    static const char *const list[2] = {gAppState.introPath, nullptr};
    for (int i = 0; i < gAppState.cdCount; ++i) {
        std::snprintf(path, sizeof path, "%c:\\intro.avi", gAppState.cdLetters[i]);
        FILE *f = CALL(OpenGameFile, path, "rb");
        if (!f) continue;
        CALL(fclose, f);
        CALL(VideoWindowPlayWait, list);
        gPlatformState.VideoPlaying = 1;
        return true;
    }
    return false;
}

// The number of a mission script is in the two characters before ".scr";
// a name too short to have them has none.
void TakeMissionNumber(const char *name) {
    size_t len = std::strlen(name);
    int number = 0;
    if (len >= 6 && std::sscanf(name + len - 6, "%2d", &number) == 1) {
        gWorldSharedState.currentMission = gScriptMissionState.careerMission = number;
        return;
    }
    gWorldSharedState.currentMission = gScriptMissionState.careerMission = 0;
    char row[260];
    std::snprintf(row, sizeof row, "%s", name);
    size_t n = std::strlen(row);
    if (n >= 4 && SameName(row + n - 4, ".scr")) row[n - 4] = 0;
    const char *slash = std::strrchr(row, '\\');
    std::snprintf(gScriptCareer.missionTable[0].name, sizeof gScriptCareer.missionTable[0].name, "%.79s",
                  slash ? slash + 1 : row);
}

// The start cannot go on without the file: the user is told which.
void ReportMissingStartUpScript(const char *name) {
    char text[400];
    std::snprintf(text, sizeof text, "Missing start-up script %s", name);
    CALL(dunReportFailure, text, "STARTUP ERROR!!!");
}

// A mission script named on the command line that is not there: the front
// end starts instead, and the user is told why.
void ReportMissingMissionScript(const char *name) {
    dunUserAlert("Can't find your command-line script %s: starting at the front end", name);
}

bool SimulationHeld() {
    return gPlatformState.inFrontEnd || gScriptMissionState.scriptPause || gGuiWidgetsState.docViewerOpen ||
           gGuiWidgetsState.objectivesOpen || gGuiWidgetsState.localSpaceOpen || gHud.starMapOpen ||
           gHud.solarMapOpen || gHud.mapOverlayOpen || gGuiWidgetsState.guiSaveListOpen;
}

}  // namespace

int gameInit() {
    // The world reaches the subsystems above it through their tables.
    P3DInstallWorldHooks();
    dunai_InstallWorldHooks();
    dunScriptInstallWorldHooks();
    guiInstallWorldHooks();
    hudInstallWorldHooks();
    // And the presentation and the mission script reach the AI and the
    // screens through theirs (the script's statement table takes the GUI's
    // statements when the script system starts).
    dunai_InstallPresentHooks();
    hudInstallPresentHooks();
    guiInstallPresentHooks();
    hudInstallScriptHooks();
    guiInstallScriptHooks();
    // The "hardlines" switch sends the HUD's lines through the library.
    gHud.HudOwnLines = gCoreState.options.optOwnLines;
    // A save that fails is said on the message line too.
    guiInstallSaveFailureNotice();
    // A mission script named on the command line flies for no career: it is
    // known before the career files are read, so that they are left alone.
    if (!gCoreState.options.optFrontEndStart && gAppState.missionScriptName[0])
        gScriptMissionState.missionFromCommandLine = 1;
    if (gCoreState.options.optDemo) {
        gCoreState.options.optFrontEndStart = 0;
        gScriptMissionState.missionFromCommandLine = 1;
        std::snprintf(gAppState.missionScriptName, sizeof gAppState.missionScriptName, "%s",
                      "vek\\resource\\scripts\\missions\\New_Demo_mission15.scr");
    }
    SetLoadProgressDisplay(ShowLoadProgressStep);
    CALL(JoystickInit);
    CALL(resmanInit);
    // The world as a fresh process has it (no belts among it), whatever a
    // game before this one in the process left.
    ResetWorldState();
    CALL(SoundInit);
    CALL(dunMsgInit);
    CALL(dunResetPools);
    CALL(InitSineTable);
    gAppState.keyState = CALL(GetKeyDownTable);
    static const ScriptHostFlags kHostFlags = {.videoPlaying = &gPlatformState.VideoPlaying,
                                               .quit = &gAppState.quit,
                                               .docViewer = &gGuiWidgetsState.docViewerOpen,
                                               .objectives = &gGuiWidgetsState.objectivesOpen,
                                               .mapScreen = &gHud.starMapOpen,
                                               .autopilotCommand = nullptr,
                                               .checkpointPicker = &gGuiWidgetsState.guiSaveListOpen};
    ScriptSetHostFlags(&kHostFlags);
    CALL(InitializeScriptSystem);
    CALL(FindCdDrives);

    if (gCoreState.options.optIntro) return PlayIntroFromCd() ? 1 : 0;

    CALL(frontLoadInitTable);
    CALL(ReadInstallPaths);
    RunSettingsFile();
    if (gCoreState.options.optFontMake) {
        BitmapFont *font = (BitmapFont *)CALL(dunAlloc, sizeof(BitmapFont));
        if (font) {
            CALL(LoadGlyphFont, font, "vek\\resource\\fonts\\smallfnt");
            CALL(fontMake, "vek\\resource\\fonts\\tiny.fnt", font);
            CALL(FreeGlyphFont, font);
            CALL(dunFree, font);
        }
    }
    uint32_t paletteSize = sizeof gAppState.standardPalette;
    CALL(pcxLoadPalette, "vek\\resource\\art\\tovstd.pcx", gAppState.standardPalette, &paletteSize);

    static const char *const kInit[3] = {"vek\\resource\\scripts\\init\\init.scr",
                                         "vek\\resource\\scripts\\init\\init_frn.scr",
                                         "vek\\resource\\scripts\\init\\init_ger.scr"};
    const char *init = kInit[gCoreState.options.language < 3 ? gCoreState.options.language : 0];
    if (!RunScriptFile(init)) {
        ReportMissingStartUpScript(init);
        return 0;
    }
    const char *keys =
        gCoreState.options.optOldKeys ? "vek\\resource\\scripts\\init\\keybind.scr" : "vek\\resource\\keybind.ini";
    // The old bindings are the game's own (in its scripts' archive); the key
    // file is the player's.
    if (gCoreState.options.optOldKeys ? !RunScriptFile(keys) : !RunKeyFile(keys)) {
        ReportMissingStartUpScript(keys);
        return 0;
    }

    struct {
        const char *name;
        BitmapFont **font;
        bool demoToo;
    } const kFonts[] = {{"RFont", &gAppState.RFont, true},          {"BFont", &gAppState.BFont, true},
                        {"GFont", &gAppState.GFont, true},          {"MidFont", &gAppState.MidFont, true},
                        {"ConsFont", &gAppState.ConsFont, true},    {"ConsFont1", &gAppState.ConsFont1, true},
                        {"ConsFont2", &gAppState.ConsFont2, true},  {"HFont", &gAppState.HFont, true},
                        {"DimFont", &gAppState.DimFont, true},      {"A2Font", &gAppState.A2Font, false},
                        {"A2DimFont", &gAppState.A2DimFont, false}, {"VFont", &gAppState.VFont, true}};
    for (const auto &f : kFonts)
        if (f.demoToo || !gCoreState.options.optDemo) {
            // The start-up script registered each font as a resource.
            auto *handle = static_cast<ResourceHandle *>(CALL(GetScriptSymbolValue, f.name));
            *f.font = handle ? static_cast<BitmapFont *>(handle->data) : nullptr;
        }

    ClearScreen();
    CALL(DisplayPresent, &gPlatformState.TheDisplayMode);
    CALL(DisplayBeginFrame, &gPlatformState.TheDisplayMode);
    ShowLoadScreen();

    CALL(BuildRowOffsetTable);
    CALL(dunai_InitStateRegistry);
    CALL(dunResetObjectLists);
    CALL(guiResetWindows);
    CALL(guiInit);
    CALL(dunBuildShipSystems);
    CALL(dunInitContacts);
    CALL(SoundLoadAll);
    if (gCoreState.options.optEngineering) CALL(guiEngSelectReactor);
    CALL(dunReadStateFile);
    CALL(dunReadCaptainSlot);

    static const char *const kGui[3] = {"vek\\resource\\scripts\\gui\\test0_x.gui",
                                        "vek\\resource\\scripts\\gui\\test0_x_frn.gui",
                                        "vek\\resource\\scripts\\gui\\test0_x_ger.gui"};
    gGuiWidgetsState.guiScriptLoading = 1;
    RunScriptFile(kGui[gCoreState.options.language < 3 ? gCoreState.options.language : 0]);
    gGuiWidgetsState.guiScriptLoading = 0;

    CALL(MarkScriptBaseline);
    CALL(ResetScriptForMission);
    CALL(resmanMark);
    CALL(resmanRelease);
    gPlatformState.SoundInitDone = 1;
    gScriptInterpState.mainScriptPc = nullptr;
    CALL(dunSaveComponentTable);

    if (!gCoreState.options.optFrontEndStart) {
        // Only a mission script named on the command line makes the program
        // end after its mission: options alone start the front end, which
        // comes back after every mission.
        gScriptMissionState.missionFromCommandLine = 1;
        FILE *f =
            gAppState.missionScriptName[0] ? CALL(slabOpen, "scripts", gAppState.missionScriptName, nullptr) : nullptr;
        if (f) {
            CALL(slabClose, f);
        } else {
            if (gAppState.missionScriptName[0]) ReportMissingMissionScript(gAppState.missionScriptName);
            gCoreState.options.optFrontEndStart = 0xFF;
            gScriptMissionState.missionFromCommandLine = 0;
        }
    }
    if (gCoreState.options.optFrontEndStart) {
        CALL(frontSetPalette);
        gPlatformState.inFrontEnd = 1;
        CALL(dunReadCaptainSlot);
    } else {
        gCoreState.loading = 1;
        gCoreState.loadProgress = 0;
        CALL(P3DInitialise);
        RunScriptFile("vek\\resource\\scripts\\init\\stock.scr");
        gScriptInterpState.mainScriptPc = CALL(TokeniseScript, gAppState.missionScriptName);
        if (!gScriptInterpState.mainScriptPc || CALL(ScriptIsEmpty, gScriptInterpState.mainScriptPc)) {
            // A mission script that cannot be read, or has nothing in it, is
            // a failure, not a normal end (an empty one would leave a black
            // cockpit for ever): the user is told which file.
            // One refused for bytes that are no script's text says why.
            const char *refused = std::strstr(ScriptDamageNote(), " was refused: ");
            std::string why = gScriptInterpState.mainScriptPc ? " (it has no statements)" : "";
            if (gScriptInterpState.mainScriptPc && refused &&
                gScriptCompilerState.scriptLastFileRead == ScriptFileRead::NotText)
                why = std::string(" (it was refused: ") + (refused + std::strlen(" was refused: ")) + ")";
            char text[400];
            std::snprintf(text, sizeof text, "Can't find your command-line script %s%s", gAppState.missionScriptName,
                          why.c_str());
            CALL(dunReportFailure, text, "STARTUP ERROR!!!");
            dunTerminate(text, 1);
        }
        TakeMissionNumber(gAppState.missionScriptName);
        CALL(ScriptProcessor, &gScriptInterpState.mainScriptPc, 0);
        gCoreState.loading = 0;
        if (!gCoreState.options.optForceFull && !gGuiCockpitState.panelOpen) {
            if (gPlatformState.TheDisplayMode.width == 640 && gPlatformState.TheDisplayMode.height == 480)
                if (CALL(PlayVideo, "vek\\resource\\video\\cmdsit.smk")) gPlatformState.VideoPlaying = 1;
            CALL(guiSetScreen, "COM");
            gWorldSharedState.StationId = Station::Com;
        }
        if (gCoreState.options.optPowers) gCoreState.frame.developerKeys = 1;
        CALL(startMission);
        if (gCoreState.options.optForceFull) {
            CALL(guiEnterFullScreen);
            for (int i = 0; i < 4; ++i) CALL(guiCycleCamera, gGuiCockpitState.currentCamera);
        }
    }

    gHud.missionLogCursor = kMissionLogNoEntry;
    ClearScreen();
    CALL(DisplayPresent, &gPlatformState.TheDisplayMode);
    gCoreState.loading = 0;
    CALL(guiResetTextFeed);
    return 1;
}

int gameFrame() {
    if (gCoreState.options.optIntro) return 0;
    gAppState.keyState = CALL(GetKeyDownTable);
    if (gCoreState.frame.launchRequest) {
        CALL(frontLaunchMission, 0);
        gCoreState.frame.launchRequest = 0;
    }
    if (gWorldSharedState.missionOver) {
        CALL(exitMission);
        return 0;
    }
    if (gScriptMissionState.missionOverNextFrame) {
        gWorldSharedState.missionOver = 1;
        gScriptMissionState.missionOverNextFrame = 0;
        return 0;
    }
    ValueRecorder *rec = gCoreState.profileRecorder;
    ProfilerStart(rec);
    double frameStart = ProfilerLastTime(rec);

    if (gCoreState.frame.systemTransferPending == 1) {
        gCoreState.frame.systemTransferPending = 0;
        if (gCoreState.frame.transferBody) {
            // The transfer's body is the destination the jump goes to.
            gWorldSharedState.dunTargetLpBody = static_cast<BodyRecord *>(gCoreState.frame.transferBody);
            gWorldSharedState.dunTargetLpStar = gWorldUniverseState.dunPendingStarSystem;
            gGuiCockpitState.guiSystemJumpRequest = 1;
            CALL(guiGoToSelectedSystem);
            CALL(SpawnArrivalBurst, gWorldObjectsState.dunPlayerShip);
            CALL(EventCameraTrigger, gWorldObjectsState.dunPlayerShip, nullptr, 11);
            if (gWorldObjectsState.dunPlayerShip && gWorldObjectsState.dunPlayerShip->sim)
                gWorldObjectsState.dunPlayerShip->sim->flags &= ~0x01000000u;
        }
    }
    CALL(guiGoToSelectedSystem);
    ++gCoreState.frame.dunFrameCounter;

    CALL(UpdateMissionTimers);
    bool scriptHeld = (gWorldObjectsState.dunPlayerShip && gWorldObjectsState.dunPlayerShip->avatar &&
                       (gWorldObjectsState.dunPlayerShip->avatar->flags & 0x40000000u)) ||
                      gHud.mapOverlayOpen || gScriptInterpState.weaponLoading;
    if (!scriptHeld) CALL(ScriptProcessor, &gScriptInterpState.mainScriptPc, -1);
    if (gPlatformState.VideoPlaying) return 1;

    if (gCoreState.options.optLoadTest) {
        gScriptMissionState.autoLaunch -= gCoreState.frame.dunFrameStep;
        if (gScriptMissionState.autoLaunch < 0) {
            if (gPlatformState.inFrontEnd) gCoreState.frame.launchRequest = 1;
            else gWorldSharedState.missionOver = 1;
        }
    }
    if (gScriptMissionState.followOnMission) {
        gScriptMissionState.autoLaunch -= gCoreState.frame.dunFrameStep;
        if (gScriptMissionState.autoLaunch < 0 && gPlatformState.inFrontEnd) gCoreState.frame.launchRequest = 1;
    }

    if (!SimulationHeld()) {
        CALL(dunSimulationStep);
        if (gPlatformState.VideoPlaying) return 1;
        CALL(dunRandomAmbientEvent);
    } else {
        CALL(JoystickPoll);
        SoundSlot *engine = CALL(SoundGetSlot, 2);
        SoundSlot *ambience = CALL(SoundGetSlot, 0);
        CALL(SoundSetVolume, engine, -10000);
        CALL(SoundSetVolume, ambience, -10000);
    }

    CALL(DisplayBeginFrame, &gPlatformState.TheDisplayMode);
    CALL(guiDrawComArm);
    if (!gCoreState.frame.dunFrozen || gCoreState.frame.developerKeys) CALL(dunUpdateDialogue);
    CALL(guiUpdate);

    if (gCoreState.frame.keyHoldOff > 0 || gCoreState.frame.keyHoldOffTime > 0) {
        if (gCoreState.frame.keyHoldOff > 0) --gCoreState.frame.keyHoldOff;
        gCoreState.frame.keyHoldOffTime -= gCoreState.frame.rawStep;
        while (CALL(KeyQueueCount)) CALL(KeyQueueGet);
    } else {
        while (CALL(KeyQueueCount)) {
            uint16_t key = CALL(KeyQueueGet);
            if (gGuiSharedState.keyHandler) ShellCall("gKeyHandler", [&] { return gGuiSharedState.keyHandler(key); });
        }
    }
    ProfilerCheckpoint(rec, "OTHER");
    CALL(WorldRecentreStep);
    if (gCoreState.options.optDisplayShades)
        CALL(DrawShadeTablePanel, "vek\\resource\\art\\textures\\ships\\tovstd.tab");
    if (!gAppState.skipPresent) CALL(DisplayPresent, &gPlatformState.TheDisplayMode);
    gAppState.skipPresent = 0;
    if (gCoreState.frame.screenshotRequest || gCoreState.frame.fixedStep) {
        CALL(DisplayBeginFrame, &gPlatformState.TheDisplayMode);
        CALL(DisplayBeginFrame, &gPlatformState.TheDisplayMode);
        // The screenshot key's answer (not the capture mode's every frame),
        // after the shot so that it is not in it.
        const bool saved = Screen() && CALL(SaveScreenshotPcx, Screen());
        if (saved && gCoreState.frame.screenshotRequest && !gCoreState.frame.fixedStep && !gPlatformState.inFrontEnd)
            CALL(guiDisplayMessage, ScriptTextSlot(kScreenshotSavedText), 200);
        gCoreState.frame.screenshotRequest = 0;
    }
    ProfilerCheckpoint(rec, "UPDATING");
    ProfilerSetLastTime(rec, frameStart);
    ProfilerCheckpoint(rec, "TOTAL");
    if (gWorldSharedState.missionOver) CALL(exitMission);
    if (gAppState.keyState)
        std::memcpy(gCoreState.frame.dunPrevKeyTable, gAppState.keyState, sizeof gCoreState.frame.dunPrevKeyTable);
    return 1;
}

void gameShutdown() {
    if (gCoreState.options.optFrontEndStart) CALL(showLoadScreen);
    // Only a chosen captain's career is written back: a run ended before
    // the slot was read (or flying a command-line mission) has none, and
    // writing would put an empty captain over the one on disk.
    if (!gCoreState.options.optIntro && CareerFilesWritable()) {
        CALL(dunWriteCaptainSlot);
        CALL(dunWriteStateFile);
    }
    CALL(SoundShutdown);
    CALL(dunFreeTimelines);
    CALL(guiFreeTextFeed);
    // A game ended in the middle of a mission never reached the mission's
    // end, where the cockpit's state goes: the engineering schematic's
    // nodes hold wire plans that go with the resources, and a second game
    // in the process would draw them.
    CALL(guiResetCockpit);
    CALL(resmanShutdown);
    // The pointer's icon was a resource: a later start in the process (the
    // tests') must not have the card's present draw it before it is loaded.
    gGuiSharedState.cursorIcon = nullptr;
    CALL(dunMsgShutdown);
    CALL(FreeScriptBuffers);
    CALL(ShutdownInputAndDisplay);
}

void launchFileByExtension(const char *path) {
    size_t len = path ? std::strlen(path) : 0;
    if (len < 3) return;
    const char *ext = path + len - 3;
    if (SameName(ext, "LWO")) {
        ResourceHandle *h = CALL(resmanRegisterLoad, path, 15);
        void *model = h ? h->data : nullptr;
        if (!model || !gWorldObjectsState.dunPlayerShip) return;
        CALL(P3DSetObjectModel, gWorldObjectsState.dunPlayerShip, model);
        CALL(dunRefreshModelCollision, gWorldObjectsState.dunPlayerShip, model);
        if (gWorldObjectsState.dunPlayerShip->sim) gWorldObjectsState.dunPlayerShip->sim->flags |= 0x20;
    } else if (SameName(ext, "SMK")) {
        if (CALL(PlayVideo, path)) gPlatformState.VideoPlaying = 1;
    } else if (SameName(ext, "SCR")) {
        CALL(dunResetWorld);
        CALL(dunInitContacts);
        CALL(ResetScriptForMission);
        CALL(resmanRelease);
        CALL(P3DFreeScene);
        if (!RunScriptFile(path)) return;
        CALL(startMission);
    }
}
