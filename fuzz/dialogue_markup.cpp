// Dialogue markup over arbitrary bytes: parsed within the text, played to
// its end or a reply, answered and cleared; the only way out is the report
// of unbalanced brackets.
#include <cstdlib>
#include <cstring>
#include <string>

#include "RES/store/resman.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "fuzz_files.h"
#include "hud/overlay/missionlog.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "script/script_state.h"
#include "script/story/dialogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzfiles::EnterDataRoot();
    gPlatformState.SoundEnabled = 0;  // no speech samples to look for
    gCoreState.frame.rawStep = 20;
    std::string text(reinterpret_cast<const char *>(data), size);
    ResourceHandle handle{};
    std::snprintf(handle.name, sizeof handle.name, "%s", "vek\\resource\\text\\d01\\t001.txt");
    handle.data = text.data();
    handle.type = ResTxt2Txt;
    try {
        dunStartDialogue(&handle, nullptr, nullptr, nullptr);
    } catch (const fuzzfiles::Fatal &e) {
        if (std::strcmp(e.what(), "Dialogue parse error - Number of brackets in dialogue is wrong.")) std::abort();
        return 0;
    }
    for (int frame = 0; frame < 3000 && gScriptDialogueState.dialogueQueue; ++frame) {
        dunUpdateDialogue();
        if (gScriptDialogueState.dialogueQueue &&
            (gScriptDialogueState.dialogueQueue->state & DialogueState::Waiting)) {
            if (!gScriptDialogueState.dialogueChoices) break;
            dunSelectDialogueSpeaker(gScriptDialogueState.dialogueChoices->addressee);
            dunPlayDialogueChoice(gScriptDialogueState.dialogueChoiceSlots[0]
                                      ? gScriptDialogueState.dialogueChoiceSlots[0]
                                      : gScriptDialogueState.dialogueChoices);
        }
    }
    dunClearDialogue();
    MissionLogReset();
    return 0;
}
