// The AI's side of the presentation's calls: the weapon camera's mounts,
// the contact table the cameras read, and the power shares the look keys
// move.
#include "ai/ai_state.h"
#include "ai/combat/contacts.h"
#include "ai/scores/scores.h"
#include "ai/weapons/weapons.h"
#include "present/hooks.h"

void dunai_InstallPresentHooks() {
    static const PresentAiHooks hooks = {
        .placeMount = dunPlaceMount,
        .chooseMount = dunChooseMount,
        .currentContactObject =
            [] { return gAiState.dunCurrentContact ? gAiState.dunCurrentContact->object : nullptr; },
        .isContact =
            [](const SceneItem *item) {
                for (const Contact &c : gAiState.dunContacts)
                    if ((c.flags & ContactFlag::InUse) && c.object == item) return true;
                return false;
            },
        .powerShares = [] { return gAiState.dunPowerShares; },
        .shiftPowerShare = dunShiftPowerShare,
    };
    P3DSetAiHooks(&hooks);
}
