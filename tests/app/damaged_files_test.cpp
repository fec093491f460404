// Sample files damaged four ways (empty, cut in half, every byte flipped,
// every seventh byte inverted) and read through the readers the game reads them with: each reader names
// the file in "debug.txt" when it refuses it, takes it empty or falls back to
// defaults ("Refused data file NAME: why", "Empty data file NAME: ..."), or
// ends the game with a report naming it where the game cannot go on without
// it; the few it takes without a word are marked with the reason.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "RES/fonts/font.h"
#include "RES/library/libload.h"
#include "RES/library/libmodel.h"
#include "RES/pictures/picture.h"
#include "RES/store/resman.h"
#include "RES/store/slab.h"
#include "RES/util.h"
#include "common/armed_player.h"
#include "common/damaged_copies.h"
#include "common/fatal_hook.h"
#include "common/sample_root.h"
#include "core/core_state.h"
#include "core/options.h"
#include "gui/front/front.h"
#include "gui/options.h"
#include "gui/widgets/docviewer.h"
#include "os/files/paths.h"
#include "platform/platform_state.h"
#include "platform/smack.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "platform/wave.h"
#include "present/diaghandler.h"
#include "present/lwo/lwo.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "render/fw/fw.h"
#include "render/scene/scene.h"
#include "script/career/career.h"
#include "script/career/career_state.h"
#include "script/career/checkpoints.h"
#include "script/compile/compiler.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/mission/objectives.h"
#include "script/script.h"
#include "script/script_state.h"
#include "script/story/dialogue.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/shared_state.h"
#include "world/universe/universe.h"
#include "world/world_state.h"

namespace fs = std::filesystem;

namespace {

using ruvotest::GameName;
using ruvotest::PutGameFile;

std::vector<uint8_t> Bytes(const std::string &path) { return ruvotest::ReadBytes(path); }

// What the game does with a damaged copy.
enum class Told {
    Named,  // a debug.txt line or an ending report names the file
    Taken,  // may be taken without a word, for the reason the row gives
};

struct Row {
    const char *path;
    std::function<void(const char *name)> read;
    Told empty, half, flipped, seventh;
    const char *why;  // for the damages taken without a word
    // The good file, for one the sample tree has not (the game writes it).
    std::vector<uint8_t> (*good)() = nullptr;
};

std::vector<uint8_t> NewCaptainSlot() {
    std::vector<uint8_t> bytes(kSlotFileBytes);
    CaptainSlot slot{};
    std::snprintf(slot.name, sizeof slot.name, "%s", "Captain Vey");
    EncodeCaptainSlot(slot, bytes.data());
    return bytes;
}

void LoadShape(const char *);

// The corvette's smoothing cache, as its first load writes it.
std::vector<uint8_t> MadeCache() {
    std::remove("vek/resource/shapes/corvette.smg");
    LoadShape(nullptr);
    return Bytes("vek/resource/shapes/corvette.smg");
}

std::vector<uint8_t> NewCareerState() {
    std::vector<uint8_t> bytes(kStateFileBytes);
    EncodeCareerState(CareerState{}, bytes.data());
    return bytes;
}

// Reads a resource the way the resource manager does for its type.
std::function<void(const char *)> Resource(uint32_t type) {
    return [type](const char *name) {
        // A resource manager of its own: the scripts run before registered
        // names of their own.
        resmanShutdown();
        resmanInit();
        resmanRegisterLoad(name, type);
    };
}

// The same for a loose file that a slab would otherwise stand in for (as
// with "noslab").
std::function<void(const char *)> Loose(uint32_t type) {
    return [type](const char *name) {
        gCoreState.options.optNoSlab = 0xFF;
        Resource(type)(name);
        gCoreState.options.optNoSlab = 0;
    };
}

// A script compiled and run to its end, as the start-up runs them.
void RunScript(const char *name) {
    ScriptToken *pc = TokeniseScript(name);
    if (pc) ScriptProcessor(&pc, 0);
}

void *Keep(void *p) { return p; }

// The corvette's shape, loaded afresh (with its cache and hit box) and let go.
void LoadShape(const char *) {
    auto *model = static_cast<vt_model *>(LwoLoadModel("vek\\resource\\shapes\\corvette.lwo", nullptr, nullptr));
    if (!model) return;
    VtModelRemove(model);
    VtModelFree(model);
}

constexpr Told N = Told::Named, T = Told::Taken;
constexpr char kShorterScript[] =
    "a script cut between its lines is a shorter script, and one with letters changed into others holds other "
    "words: nothing in either is wrong until it runs, and what fails then is said where it runs";
constexpr char kFewerRows[] = "a table cut between its rows has fewer rows, and nothing in it is wrong";

const Row kRows[] = {
    // Scripts: an empty one is said to be empty, one with a byte no text
    // holds is refused; one cut short is a shorter script, whose last
    // statement, when cut through, is reported where it runs (by the file and
    // line). Flipped, a script is still text (its bytes are letters above
    // 127): its one long word is said, by its file and line, as a statement
    // no script has.
    {"vek/resource/scripts/init/init.scr", RunScript, N, T, N, T, kShorterScript},
    {"vek/resource/scripts/init/startup.scr", RunScript, N, T, N, T, kShorterScript},
    {"vek/resource/scripts/init/stock.scr", RunScript, N, T, N, T, kShorterScript},
    {"vek/resource/scripts/missions/mission01.scr", RunScript, N, T, N, T, kShorterScript},
    {"vek/resource/scripts/gui/test0_x.gui", RunScript, N, T, N, T, kShorterScript},
    {"vek/resource/scripts/gui/screens.gui", RunScript, N, T, N, T, kShorterScript},
    {"vek/resource/scripts/ships/corvette.shp", RunScript, N, T, N, T, kShorterScript},
    {"vek/resource/keybind.ini", RunScript, N, T, N, T, kShorterScript},
    {"Marrowgleam.ini", RunScript, N, T, N, T, kShorterScript},
    // Tables.
    {"vek/resource/scripts/precedence.csv", [](const char *) { dunLoadPrecedence(); }, N, T, N, N, kFewerRows},
    {"vek/resource/text/docs/initTable.txt",
     [](const char *) {
         ResetOptionCaptions();
         frontLoadInitTable();
     },
     N, T, N, N, kFewerRows},
    {"vek/resource/text/ratings.txt", [](const char *) { frontLoadRatings(); }, N, T, N, N, kFewerRows},
    // Pictures.
    {"vek/resource/art/tovstd.pcx", Resource(ResPcx2Palette), N, N, N, N, ""},
    {"vek/resource/art/loadscrn.pcx", Resource(ResPcx2Raster), N, N, N, N, ""},
    {"vek/resource/art/screens/header.pcx", [](const char *n) { pcxFree(pcxLoad(n)); }, N, N, N, N, ""},
    {"vek/resource/art/nav0.pcx", Resource(ResPcx2Raster), N, N, N, N, ""},
    {"vek/resource/art/gui/comarm_a0.bbm", Resource(ResLbm2Raster), N, N, N, N, ""},
    {"vek/resource/art/gui/panel.bbm", Resource(ResLbm2Raster), N, N, N, N, ""},
    {"vek/resource/art/icons/S_CORVETTE.BBM", Resource(ResLbm2Raster), N, N, N, N, ""},
    {"vek/resource/art/tovstd.cm", Resource(ResCm2ColourMap), N, N, T, T,
     "a colour map has no header: any 65,536 bytes are a map"},
    // Fonts.
    {"vek/resource/fonts/rfont.fon", Resource(ResFon2RFont), N, N, N, N, ""},
    {"vek/resource/fonts/consfont.fnt", Resource(ResFnt2RFont), N, N, N, N, ""},
    {"vek/resource/fonts/vfont.rvf", Resource(ResRvf2VFont), N, N, N, N, ""},
    // Sound and films.
    {"vek/resource/sounds/10.wav",
     [](const char *n) {
         uint32_t size;
         WaveFormat *format;
         uint8_t *samples;
         WaveLoadFile(n, &size, nullptr, &format, &samples);
         WaveFree(format);
         WaveFree(samples);
     },
     N, N, N, N, ""},
    {"vek/resource/video/cmdsit.smk", [](const char *n) { SmackClose(SmackOpenByName(n)); }, N, N, N, N, ""},
    {"vek/resource/video/intro.mpg", [](const char *n) { PlayMpegFile(n); }, N, T, N, N,
     "an MPEG film holds no table of its frames: cut, it plays as far as it goes"},
    // Shapes, with their smoothing caches and hit boxes.
    {"vek/resource/shapes/corvette.lwo", LoadShape, N, N, N, N, ""},
    {"vek/resource/shapes/corvette.smg", LoadShape, N, N, N, N, "", MadeCache},
    {"vek/resource/shapes/corvette_BOX.lwo", LoadShape, N, N, N, N, ""},
    {"vek/resource/shapes/beacon.asc", Resource(ResAsc2Brm), N, N, N, N, ""},
    // The rendering library's data files, by the game's own hooks.
    {"vek/resource/art/textures/ships/corvhull.pix", [](const char *n) { Keep(P3DFindMapHook(n)); }, N, N, N, N, ""},
    {"vantor/dat/gasshell.dat", [](const char *n) { Keep(LoadDatModel(n, nullptr, nullptr)); }, N, N, N, N, ""},
    {"vantor/dat/tovstdbr.pal", [](const char *n) { Keep(P3DFindMapHook(n)); }, N, N, N, N, ""},
    {"vek/resource/art/textures/ships/tovstd.tab", [](const char *n) { Keep(P3DFindTableHook(n)); }, N, N, N, N, ""},
    {"vantor/dat/ExpUnlitAlpha.raw",
     [](const char *) {
         P3DFreeScene();
         P3DLoadEffectTextures();
     },
     N, N, T, T, "an alpha file has no header: any bytes of its length are alpha"},
    // Texts.
    {"vek/resource/text/debrief/dbf_01_0.txt",
     [](const char *) {
         gCoreState.options.optNoSlab = 0xFF;
         MissionRecord m{};
         m.missionNumber = 1;
         m.index = 1;
         dunFree(frontLoadDebrief(&m, 0));
     },
     N, T, N, N, "a text cut between its lines is a shorter text"},
    {"vek/resource/text/docs/home.htm", [](const char *) { docLoadPage("home.htm"); }, N, T, N, N,
     "a page cut short is a shorter page"},
    {"vek/resource/text/d01/t001.txt", Loose(ResTxt2Txt), N, T, N, N,
     "a dialogue text cut short is found out when it is played"},
    {"vek/resource/text/obj01.txt", Loose(ResTxt2Txt), N, T, N, N, "a text cut between its lines is a shorter text"},
    {"vek/resource/text.slb", [](const char *) { slabEntrySize("text", "vek\\resource\\text\\obj01.txt"); }, N, N, N, N,
     ""},
    // The slabs of scripts and shapes, last: the rows above read their files
    // loose, and these put the slabs back.
    {"vek/resource/scripts.slb",
     [](const char *) {
         uint32_t size = 0;
         slabClose(slabOpen("scripts", "vek\\resource\\scripts\\missions\\mission01.scr", &size));
     },
     N, N, N, N, ""},
    {"vek/resource/shapes.slb",
     [](const char *) { slabClose(slabOpen("shapes", "vek\\resource\\shapes\\corvette.lwo", nullptr)); }, N, N, N, N,
     ""},
    // The career (a damaged one is set aside).
    {"vek/slot0.sav", [](const char *) { dunReadCaptainSlot(); }, N, N, N, N, "", NewCaptainSlot},
    {"vek/state.inf", [](const char *) { dunReadStateFile(); }, N, N, N, N, "", NewCareerState},
};

// ---- The twelve kinds: every reader the game reads each with -------------------

// The player's ship with a launcher of so many rounds, in the first
// mission of the first slot.
void ArmedPlayerInTheFirstMission(uint16_t rounds) {
    ruvotest::ArmedPlayerShip(rounds);
    gWorldSharedState.currentMission = 1;
    gScriptCareer.careerState.word[StateWord::Slot] = 0;
}

// The checkpoint set a first mission's save writes (with the player's ship
// armed, so that every file of it holds lines), and the bytes of one file.
std::vector<uint8_t> SavedCheckpointFile(char kind) {
    ArmedPlayerInTheFirstMission(4);
    gScriptMissionState.missionScore = 250;
    dunSaveGame("Kestrel hailed", 1);
    gWorldObjectsState.dunPlayerShip = nullptr;
    return Bytes(std::string("vek/slot_") + kind + "0.sav");
}

// The chooser's list and the restore of the saved checkpoint (its
// variables, objectives and tallies, then its weapons).
void RestoreCheckpoint(const char *) {
    ArmedPlayerInTheFirstMission(0);
    int32_t ids[8];
    char titles[8][kSaveTitleBytes];
    dunListSaveGames(1, 0, ids, titles, 8);
    gScriptCheckpointState.chosenCheckpoint = 1;
    dunLoadGame();
    dunLoadWeaponValues();
    gScriptCheckpointState.chosenCheckpoint = -1;
    gWorldObjectsState.dunPlayerShip = nullptr;
    dunResetObjectives();
}

std::vector<uint8_t> (*const kSavedCheckpoint[4])() = {
    [] { return SavedCheckpointFile('d'); }, [] { return SavedCheckpointFile('o'); },
    [] { return SavedCheckpointFile('w'); }, [] { return SavedCheckpointFile('k'); }};

// The mission's objectives as DEC_OBJV reads them: the text resource, then
// its lines.
void ReadObjectives(const char *name) {
    resmanShutdown();
    resmanInit();
    gCoreState.options.optNoSlab = 0xFF;
    ResourceHandle *h = resmanRegisterLoad(name, ResTxt2Txt);
    gCoreState.options.optNoSlab = 0;
    dunLoadObjectives(h);
    dunResetObjectives();
}

// A mission script that includes the class file, compiled as the mission's
// start compiles it.
void IncludeClass(const char *) {
    static const char kMission[] = "#INCLUDE corvette.shp\r\n";
    TokeniseScriptBytes("vek\\resource\\scripts\\missions\\mission01.scr", reinterpret_cast<const uint8_t *>(kMission),
                        sizeof kMission - 1);
}

struct Kind {
    const char *path;
    // Each road the game reads the file by, in the order of a start.
    std::vector<std::function<void(const char *name)>> reads;
    std::vector<uint8_t> (*good)() = nullptr;
    // A script: a copy whose bytes are still all a text's (flipped, or with
    // letters changed into others) is read as the words it holds, and said
    // only where a statement of it fails to run.
    bool script = false;
};

const Kind kKinds[] = {
    {"vek/resource/geog/excelrichsys.csv", {[](const char *n) { dunLoadBodies(n); }}},
    {"vek/resource/geog/stars.bin", {[](const char *n) { dunLoadStars(n); }}},
    {"vek/slot_d0.sav", {RestoreCheckpoint}, kSavedCheckpoint[0]},
    {"vek/slot_o0.sav", {RestoreCheckpoint}, kSavedCheckpoint[1]},
    {"vek/slot_w0.sav", {RestoreCheckpoint}, kSavedCheckpoint[2]},
    {"vek/slot_k0.sav", {RestoreCheckpoint}, kSavedCheckpoint[3]},
    {"vek/resource/scripts/precedence.csv", {[](const char *) { dunLoadPrecedence(); }}},
    {"vek/resource/text/docs/initTable.txt", {[](const char *) {
         ResetOptionCaptions();
         frontLoadInitTable();
     }}},
    {"vek/resource/text/ratings.txt", {[](const char *) { frontLoadRatings(); }}},
    {"vek/resource/text/obj01.txt", {ReadObjectives}},
    {"vek/resource/scripts/ships/corvette.shp", {IncludeClass}, nullptr, true},
    // The standard palette's picture: the start-up reads its palette, and
    // the start-up script registers it as a palette and as a picture.
    {"vek/resource/art/tovstd.pcx",
     {[](const char *n) {
          uint8_t palette[1024];
          uint32_t size = sizeof palette;
          pcxLoadPalette(n, palette, &size);
      },
      Resource(ResPcx2Palette), Resource(ResPcx2Raster)}},
};

class DamagedFiles : public testing::Test {
protected:
    std::unique_ptr<ruvotest::SampleRoot> root;
    void SetUp() override {
        std::vector<std::string> without;
        for (const Row &r : kRows) without.emplace_back(r.path);
        for (const Kind &k : kKinds) without.emplace_back(k.path);
        root = std::make_unique<ruvotest::SampleRoot>(without);
        // The scripts and shapes are damaged as loose files, which the game
        // reads only where no slab holds them.
        ASSERT_TRUE(ruvotest::UnpackSlab(root->path(), "scripts", without));
        ASSERT_TRUE(ruvotest::UnpackSlab(root->path(), "shapes", without));
        ResetOptions();
        dunMsgInit();
        dunResetWorld();
        InitializeScriptSystem();
        resmanInit();
        LibraryLoadForgetRefusals();
        ASSERT_EQ(VtBeginAll(), VT_E_OK);
        VtDiagHandlerSet(&WindowsDiagHandler);
        gPlatformState.SoundEnabled = 0;
    }
    void TearDown() override {
        VtDiagHandlerSet(nullptr);
        VtEndAll();
        // The effect textures one row made live in the library just ended:
        // the next test's frames must not reach them through these.
        std::memset(gPresentState.p3d.effectMaterials, 0, sizeof gPresentState.p3d.effectMaterials);
        std::memset(gPresentState.p3d.explosionMaterials, 0, sizeof gPresentState.p3d.explosionMaterials);
        gPresentState.p3d.unlitMaterial = gPresentState.p3d.potBlack = nullptr;
        gPresentState.p3d.primUnlit[0] = gPresentState.p3d.primUnlit[1] = gPresentState.p3d.primUnlit[2] = nullptr;
        gPresentState.p3d.whiteAlphaMap = gPresentState.p3d.capsuleMap = nullptr;
        gPresentState.p3d.gasShell = nullptr;
        LibraryLoadForgetRefusals();
        resmanShutdown();
        FreeScriptBuffers();
        dunResetWorld();
        ResetOptions();
        root.reset();
    }
};

// What reading a damaged copy left: the log, the report that ended the
// game on it (if one did), and how many lines of the log name the file
// ("Refused data file NAME: why", "Empty data file NAME: ...", "Short data
// file NAME: ...", "Damaged file NAME (why)").
struct Reading {
    std::string log, ending;
    int lines = 0;
};

Reading ReadDamaged(const char *path, const std::vector<uint8_t> &bytes, const std::string &name,
                    const std::function<void()> &read) {
    PutGameFile(path, bytes);
    LibraryLoadForgetRefusals();
    std::remove("debug.txt");
    Reading got;
    try {
        read();
    } catch (const ruvotest::FatalError &e) {
        got.ending = e.what();
    }
    std::stringstream s;
    s << std::ifstream("debug.txt", std::ios::binary).rdbuf();
    got.log = s.str();
    for (const std::string &mark : {" data file " + name + ":", "Damaged file " + name + " "})
        for (size_t at = got.log.find(mark); at != std::string::npos; at = got.log.find(mark, at + 1)) ++got.lines;
    return got;
}

TEST_F(DamagedFiles, EachReaderNamesWhatItRefusesOrTakesEmpty) {
    for (const Row &r : kRows) {
        const std::string sampleBytes = ruvotest::SampleFileText(r.path);
        const std::vector<uint8_t> good =
            r.good ? r.good() : std::vector<uint8_t>(sampleBytes.begin(), sampleBytes.end());
        ASSERT_FALSE(good.empty()) << r.path;
        const Told told[] = {r.empty, r.half, r.flipped, r.seventh};
        std::vector<ruvotest::DamagedCopy> damages = ruvotest::DamagedCopies(good);
        damages.push_back(ruvotest::SeventhByteInverted(good));
        const std::string name = GameName(r.path);
        for (size_t i = 0; i < damages.size(); ++i) {
            const ruvotest::DamagedCopy &d = damages[i];
            const Reading got = ReadDamaged(r.path, d.bytes, name, [&] { r.read(name.c_str()); });
            const std::string &log = got.log, &ending = got.ending;
            const int lines = got.lines;
            // A script's text is said where it runs, by its file and line.
            const bool named = lines > 0 || ending.find(name) != std::string::npos ||
                               (r.why == kShorterScript && log.find(name + "(") != std::string::npos);
            if (told[i] == Told::Named) {
                EXPECT_TRUE(named) << r.path << " " << d.how << ":\n" << log << ending;
            }
            // Said at most once.
            EXPECT_LE(lines, 1) << r.path << " " << d.how << ":\n" << log;
        }
        PutGameFile(r.path, good);
    }
}

// Each of the twelve kinds damaged four ways and read by every road the
// game reads it, twice over (as a second mission or a second visit to a page
// would): the file is named exactly once, in one line that says what was
// refused, taken empty or used in part, or by the report that ends the game
// on it. A class file damaged into other letters is read as its words: only
// a statement of it that fails says so, where it runs.
TEST_F(DamagedFiles, EveryKindIsNamedOnceWhateverReadsIt) {
    for (const Kind &k : kKinds) {
        const std::string sampleBytes = ruvotest::SampleFileText(k.path);
        const std::vector<uint8_t> good =
            k.good ? k.good() : std::vector<uint8_t>(sampleBytes.begin(), sampleBytes.end());
        ASSERT_FALSE(good.empty()) << k.path;
        const std::string name = GameName(k.path);
        std::vector<ruvotest::DamagedCopy> damages = ruvotest::DamagedCopies(good);
        damages.push_back(ruvotest::SeventhByteInverted(good));
        for (const ruvotest::DamagedCopy &d : damages) {
            const Reading got = ReadDamaged(k.path, d.bytes, name, [&] {
                for (int twice = 0; twice < 2; ++twice)
                    for (const auto &read : k.reads) read(name.c_str());
            });
            const std::string &log = got.log, &ending = got.ending;
            const int lines = got.lines;
            const bool words =
                k.script && d.bytes.size() == good.size() && !ScriptForeignByteLine(d.bytes.data(), d.bytes.size());
            if (lines == 0) {
                if (!words) {
                    EXPECT_NE(ending.find(name), std::string::npos) << k.path << " " << d.how << ":\n" << log << ending;
                }
            } else {
                EXPECT_EQ(lines, 1) << k.path << " " << d.how << ":\n" << log;
            }
        }
        PutGameFile(k.path, good);
    }
}

}  // namespace
