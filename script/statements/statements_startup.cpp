// The statements of the start-up scripts: symbol declarations, the display
// and its look, data folders, the language, films and the briefing gate.
// The key and joystick bindings, the options' start values and window help
// are the GUI's statements (gui/script_settings.cpp).
#include <cstdio>
#include <cstring>

#include "RES/res_state.h"
#include "RES/store/resman.h"
#include "core/core_state.h"
#include "core/files.h"
#include "core/frame.h"
#include "core/game_paths.h"
#include "core/options.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "present/views.h"
#include "script/compile/compiler.h"
#include "script/compile/symbols.h"
#include "script/interp/conditions.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/mission/settings.h"
#include "script/screens.h"
#include "script/script_state.h"
#include "script/statements/statements.h"
#include "world/flight/flight.h"
#include "world/objects/objlist.h"
#include "world/services.h"
#include "world/shared_state.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

namespace {

constexpr int kMaxDisplaySide = 4096;
constexpr int32_t kFilmLeadIn = 10;

uint32_t Code(const ScriptRun &run) { return gScriptCompilerState.scriptTokens[run.statement].code; }

bool IsSymbolToken(const ScriptToken &t) { return t.code == Sc::Symbol || t.code == Sc::NewSymbol; }
bool AtStatementEnd(const ScriptToken &t) { return t.code == Sc::Do || t.code == Sc::End; }

// Runs the statement again next turn.
void YieldHere(ScriptRun &run) {
    run.pc = run.statement;
    gScriptInterpState.scriptRunStatus = ScriptStatus::Yield;
}

// ---- Declarations --------------------------------------------------------

void Declare(ScriptRun &run) {
    static const struct {
        uint32_t code, kind;
    } kKinds[] = {{Sc::Model, SymKind::Model},         {Sc::Sceneitem, SymKind::SceneItem},
                  {Sc::Part3D, SymKind::Part3D},       {Sc::Var, SymKind::Var},
                  {Sc::Window, SymKind::Window},       {Sc::Resource, SymKind::Resource},
                  {Sc::Ordername, SymKind::OrderName}, {Sc::Model2D, SymKind::Model2D}};
    uint32_t kind = 0;
    for (const auto &k : kKinds)
        if (k.code == Code(run)) kind = k.kind;
    while (!AtStatementEnd(ScriptPeek(run))) {
        const ScriptToken &t = ScriptNext(run);
        ScriptSymbol *s = IsSymbolToken(t) ? ScriptSymbolAt(t.arg) : nullptr;
        if (!s) continue;
        s->kind = kind;
        if (kind == SymKind::SceneItem) {
            ScriptSetSymbolObject(s, nullptr);
            dunCheckSceneList();
        }
    }
}

// DEFINE name value ...: the name takes the value word of the token after it.
void Define(ScriptRun &run) {
    while (!AtStatementEnd(ScriptPeek(run))) {
        const ScriptToken &t = ScriptNext(run);
        ScriptSymbol *s = IsSymbolToken(t) ? ScriptSymbolAt(t.arg) : nullptr;
        if (!s) continue;
        s->kind = SymKind::Define;
        const ScriptToken &v = ScriptPeek(run);
        if (AtStatementEnd(v)) break;
        ScriptNext(run);
        if (v.code == Sc::Data) {
            ScriptSetSymbolThing(s, gScriptCompilerState.scriptData + v.arg);
        } else if (IsSymbolToken(v)) {
            if (ScriptSymbol *from = ScriptSymbolAt(v.arg); from && from != s) {
                s->value = from->value;
                s->object = from->object;
                s->flags = (s->flags & ~SymFlag::Word) | (from->flags & SymFlag::Word);
            }
        } else if ((v.code & 0xFFFF0000u) == Sc::KeyNameTag) {
            ScriptSetSymbolWord(s, int32_t(v.code & 0xFFFF));
        } else {
            ScriptSetSymbolWord(s, int32_t(v.arg));
        }
    }
}

// ---- Display and look ----------------------------------------------------

void SetVid(ScriptRun &run) {
    ResourceHandle *palette = ScriptSymbolResource(DecodeSymbolOperand(run, SymKind::Resource));
    ResourceHandle *picture = ScriptSymbolResource(DecodeSymbolOperand(run, SymKind::Resource));
    int width = ScriptTrunc(DecodeNumberOperand(run));
    int height = ScriptTrunc(DecodeNumberOperand(run));
    if (gCoreState.options.ResolutionMode == 1 || gCoreState.options.ResolutionMode == 2) {
        uint16_t w, h;
        ResolutionSize(gCoreState.options.ResolutionMode, &w, &h);
        width = w;
        height = h;
    }
    gRes.CurrentPalette = static_cast<const uint8_t *>(resmanLoad(palette));
    gScriptMissionState.screenPicture = resmanLoad(picture);
    bool sane = width > 0 && height > 0 && width <= kMaxDisplaySide && height <= kMaxDisplaySide;
    if (!sane || !SetScriptVideoMode(gRes.CurrentPalette, width, height))
        ScriptFail(run, ScriptStatus::Video, "Could not set requested video mode");
}

void FullScreen(ScriptRun &) { SelectFullScreenDriver(); }

void SetPalette(ScriptRun &run) {
    ResourceHandle *palette = ScriptSymbolResource(DecodeSymbolOperand(run, SymKind::Resource));
    gRes.CurrentPalette = static_cast<const uint8_t *>(resmanLoad(palette));
    DisplaySetPalette(gRes.CurrentPalette);
    DisplayLoadPalette(gRes.CurrentPalette);
}

void TransTab(ScriptRun &run) {
    void *a = resmanLoad(ScriptSymbolResource(DecodeSymbolOperand(run, SymKind::Resource)));
    void *b = resmanLoad(ScriptSymbolResource(DecodeSymbolOperand(run, SymKind::Resource)));
    GenerateFlareIcons(nullptr, a, b);
}

// Any gamma: the options page offers 0.5 to 2, but a script may set what
// it likes (a gamma of 0 or less leaves the palette as it is).
constexpr ScriptRange kGamma = ScriptAnyFloat("gamma");

void Gamma(ScriptRun &run) {
    const double gamma = CheckedNumber(run, kGamma);
    if (!run.refused) gPlatformState.DisplayGamma = float(gamma);
}

void PanelCol(ScriptRun &run) {
    for (uint8_t &c : gPresentState.panelColour) c = uint8_t(ScriptTrunc(DecodeNumberOperand(run)));
}

void Genesis(ScriptRun &) {
    gWorldSharedState.dunCurrentSystem = 0;
    dunCreateUniverse();
}

void Engineering(ScriptRun &) { gCoreState.options.optEngineering = gCoreState.options.optEngineering ? 0 : 0xFF; }
void Console(ScriptRun &) { gCoreState.options.optConsole = gCoreState.options.optConsole ? 0 : 0xFF; }

// ---- Folders, options, language --------------------------------------------

// The root and the data folders move only to folders inside the game's
// folder.
void RootDir(ScriptRun &run) {
    const char *given = DecodeTextOperand(run);
    char path[kGamePathBytes];
    if (!ScriptGamePath(run, given, path, sizeof path)) return;
    if (gScriptMissionState.missionShellHooks.setWorkingFolder)
        gScriptMissionState.missionShellHooks.setWorkingFolder(path);
}

void Folder(ScriptRun &run) {
    const uint32_t which = Code(run) - Sc::Videodir;
    char *folder = which == 0   ? gCoreState.files.filmFolder
                   : which == 1 ? gCoreState.files.audioFolder
                   : which == 2 ? gCoreState.files.localAudioFolder
                                : gCoreState.files.screenshotFolder;
    const char *given = DecodeTextOperand(run);
    char path[kFolderBytes - 1];  // a closing backslash still fits after it
    if (!ScriptGamePath(run, given, path, sizeof path)) return;
    // A closing backslash stays: the speech names of the French and German
    // folders follow the folder's name without one of their own.
    const size_t n = std::strlen(given);
    const bool closed = n && (given[n - 1] == '\\' || given[n - 1] == '/');
    std::snprintf(folder, kFolderBytes, "%s%s", path, closed ? "\\" : "");
}

void Language(ScriptRun &run) { gCoreState.options.language = uint16_t(Code(run) - Sc::English); }

// ---- Films -------------------------------------------------------------------

// The exit film lies in the video folder, and stays inside the game's.
void PlayAvi(ScriptRun &run) {
    const char *name = DecodeTextOperand(run);
    char film[kGamePathBytes + 32], path[kGamePathBytes];
    std::snprintf(film, sizeof film, "vek\\resource\\video\\%s", name);
    if (ScriptGamePath(run, film, path, sizeof path))
        std::snprintf(gPresentState.exitFilm, sizeof gPresentState.exitFilm, "%s", name);
}

void PlayVideo(ScriptRun &run) {
    // Once the end is counting down no film starts; the operand is left to
    // run as a token that does nothing.
    if (gWorldSharedState.dunMissionEndCountdown > 0) return;
    if (ScriptHostFlag(&ScriptHostFlags::docViewer) || ScriptHostFlag(&ScriptHostFlags::objectives) ||
        ScriptHostFlag(&ScriptHostFlags::mapScreen) || gScriptInterpState.weaponLoading ||
        gScriptInterpState.restorePending) {
        YieldHere(run);
        return;
    }
    const ScriptToken &t = ScriptPeek(run);
    const char *name = "";
    if (t.code == Sc::Data) {
        name = DecodeTextOperand(run);
    } else {
        ResourceHandle *film = ScriptSymbolResource(DecodeSymbolOperand(run, SymKind::Resource | SymKind::MustExist));
        if (film) name = film->name;
    }
    // A name whose film would lie outside the game's folder is a film that
    // cannot start.
    char path[kGamePathBytes];
    const bool inside = ScriptGamePath(run, MakeVideoPath(name), path, sizeof path);
    SoundPauseAll();
    if (inside && ::PlayVideo(name)) {
        // The main loop plays the film while this is set; the script goes
        // on after it.
        gPlatformState.VideoPlaying = 1;
        if (gScriptMissionState.missionShellHooks.filmLeadIn)
            gScriptMissionState.missionShellHooks.filmLeadIn(kFilmLeadIn);
        gScriptInterpState.scriptRunStatus = ScriptStatus::Yield;
    } else {
        gPlatformState.VideoPlaying = 0;
        SoundResumeAll();
    }
}

// ---- The briefing gate -------------------------------------------------------

void Briefing(ScriptRun &run) {
    if (gCoreState.options.optStartValue > 0) {
        gScriptMissionState.chosenStart = gCoreState.options.optStartValue;
        char name[32];
        std::snprintf(name, sizeof name, "START_%i", gCoreState.options.optStartValue);
        ScriptSymbol *s = FindScriptSymbol(name);
        uint32_t target = s && (s->flags & SymFlag::Label) ? ScriptLabelTarget(s) : 0;
        if (!target) {
            char text[64];
            std::snprintf(text, sizeof text, "Start routine %s not found", name);
            ScriptFail(run, ScriptStatus::BadLabel, text);
        }
        run.pc = target;
        gScriptInterpState.scriptRunStatus = ScriptStatus::Yield;
        return;
    }
    // A briefing past the four a mission can declare would be waited for
    // for ever.
    const int32_t number =
        OptionalCheckedInteger(run, ScriptRange{"briefing", 0, kBriefingCount - 1, "a mission's four briefings"});
    if (run.refused) return;
    gScriptInterpState.briefingNumber = int16_t(number);
    if (gCoreState.options.optNoBrief || gScriptMissionState.missionEnding) return;
    gCoreState.frame.dunTimeScale = 1.0f;
    // A briefing the mission has (its BRF_DECLARE compiled) or has run.
    const bool declared = gScriptInterpState.briefingNumber >= 0 &&
                          gScriptInterpState.briefingNumber < kBriefingCount &&
                          (gScriptBriefingState.briefingDeclared[gScriptInterpState.briefingNumber] ||
                           gScriptCompilerState.briefingDeclare[gScriptInterpState.briefingNumber]);
    if (gScriptBriefingState.briefingDelay > 0) {
        gScriptBriefingState.briefingDelay -= gCoreState.frame.dunFrameStep;
        if (gScriptBriefingState.briefingDelay > 0) {
            YieldHere(run);
            return;
        }
        if (declared) {
            dunCall(ScriptGui().setScreen, "COM");
            gWorldSharedState.StationId = Station::Com;
            gScriptInterpState.briefingOpen = 1;
            // The next turn's events enter it.
            gScriptInterpState.briefingRequest = 1;
            dunCall(ScriptGui().redrawMainView);
            gScriptInterpState.scriptRunStatus = ScriptStatus::Yield;
            return;
        }
    }
    gScriptBriefingState.briefingDelay = 1;
    YieldHere(run);
}

}  // namespace

const ScriptStatementRow kStartupStatements[] = {SCRIPT_STATEMENT_ROWS(Startup){0, nullptr}};
