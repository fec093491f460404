// The script interpreter over arbitrary bytes: compiled, then run as a
// mission's main script for 40 turns with its events, in a world of its own
// (no presentation or screens: their hooks are not installed). The sample's
// pictures, fonts, texts and sounds are there to register, so that the
// statements that cut, recolour and show them run on real data; its models
// and films are not (they need the 3D system and the film player). A script
// may end the game with its own report; nothing may crash, hang or leak, and
// no turn may go on for ever.
#include <cstdint>
#include <filesystem>

#include "RES/store/resman.h"
#include "core/core_state.h"
#include "core/counter.h"
#include "core/frame.h"
#include "core/options.h"
#include "fuzz_files.h"
#include "fuzz_game.h"
#include "platform/sound.h"
#include "script/compile/compiler.h"
#include "script/compile/symbols.h"
#include "script/interp/interp.h"
#include "script/mission/mission.h"
#include "script/script.h"
#include "script/script_state.h"
#include "script_mutator.h"
#include "world/objects/messages.h"
#include "world/objects/objlist.h"
#include "world/world_state.h"

namespace {

// The sample's folders of pictures, fonts, texts and sounds, linked file by
// file into the private root (the folder the target started in is the
// build's, holding the sample tree).
void LinkSampleResources() {
    namespace fs = std::filesystem;
    const fs::path build = fs::current_path();
    fuzzfiles::EnterDataRoot();
    for (const char *folder : {"art", "fonts", "text", "sounds", "frn_", "ger_"})
        for (const char *tree : {"data", "data-unpacked"}) {
            const fs::path from = build / tree / "vek" / "resource" / folder;
            std::error_code ec;
            if (!fs::is_directory(from, ec)) continue;
            fs::create_directories(fs::path("vek/resource") / folder, ec);
            fuzzgame::LinkTree(from, fs::path("vek/resource") / folder);
        }
    osFlushPathCache();
}

// The game's counter, moving 10 ms a reading: a turn that loops without a
// WAIT is cut after its second at the same statement in every run, in a
// hundred readings, where the real clock would hold every such input for
// forty seconds.
uint64_t gTicks = 0;
uint64_t SteppingCounter() { return gTicks += 10000; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool ready = [] {
        LinkSampleResources();
        gCoreState.options.optDemo = 1;  // no log lines for the brace messages
        SetFrameCounter(SteppingCounter, 1000000);
        InitializeScriptSystem();
        return true;
    }();
    (void)ready;
    resmanInit();
    dunMsgInit();
    dunResetWorld();
    ResetScriptForMission();
    gCoreState.frame.dunFrameCounter = 1;
    gCoreState.frame.dunFrameStep = 10;
    try {
        ScriptToken *pc = TokeniseScriptBytes("fuzz.scr", data, size);
        ScriptProcessor(&pc, 0);
        for (int turn = 0; turn < 40 && pc; ++turn) {
            ++gCoreState.frame.dunFrameCounter;
            ScriptProcessor(&pc, -1);
        }
    } catch (const fuzzfiles::Fatal &) {
        // its own report: the game would end here
    }
    // The mission's end lets go of what it made; the rest of the resources
    // and the text slots that point into them go with the manager.
    dunResetWorld();
    ReleaseMissionResources();
    ResetScriptForMission();
    for (const char *&slot : gScriptMissionState.textSlots) slot = nullptr;
    SoundReleaseAll();
    resmanShutdown();
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t maxSize, unsigned int seed) {
    return fuzzscript::Mutate(data, size, maxSize, seed);
}
