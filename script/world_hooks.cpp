// The mission script's side of the world's calls.
#include "script/compile/symbols.h"
#include "script/mission/mission.h"
#include "script/mission/objectives.h"
#include "script/story/dialogue.h"
#include "world/services.h"

// Builds one table of callbacks through which the world layer reaches the mission script
// (dialogues, waypoints, vital objects, symbol lookups, objectives, hit counting) and hands its
// address to WorldSetScriptHooks. Lambdas adapt signatures where the world passes untyped
// pointers, casting a void symbol or an item's linkRecord back to a ScriptSymbol.
void dunScriptInstallWorldHooks() {
    // Static, so the address given to WorldSetScriptHooks stays valid after this returns.
    static const WorldScriptHooks hooks = {
        .clearDialogue = dunClearDialogue,
        .createWaypoint =
            [](double x, double y, double z, int system, const char *name) {
                SceneItem *w = CreateScriptWaypoint(x, y, z, nullptr, -1, 0, name);
                // CreateScriptWaypoint may return null; only a made waypoint gets the system
                // number, cut to 16 bits.
                if (w) w->systemNumber = uint16_t(system);
                return w;
            },
        // The object's script symbol is its link record.
        .removeVitalObject = [](SceneItem *item) { RemoveVitalObject(static_cast<ScriptSymbol *>(item->linkRecord)); },
        .missileHitPlayer = dunMissileHitPlayer,
        .launchStockShips = [](TrackNode *node) { dunLaunchStockShips(0, node); },
        .symbolValue = GetScriptSymbolValue,
        .symbolObject = [](void *symbol) { return ScriptSymbolObject(static_cast<ScriptSymbol *>(symbol)); },
        .cancelDialogue = dunCancelDialogueById,
        .resetDialogueQueue = dunResetDialogueQueue,
        .dialoguePlaying = dunIsDialoguePlaying,
        .runStockDialogue = [] { dunRunStockDialogue(0); },
        .defaultShipClassSetup = dunDefaultShipClassSetup,
        .selectCurrentObjective = dunSelectCurrentObjective,
        .countScriptHit = CountScriptHit,
        .objectNamed =
            [](const char *name) {
                ScriptSymbol *s = FindScriptSymbol(name);
                // Only a symbol whose kind has the SceneItem bit gives an object;
                // ScriptSymbolObject clears a symbol whose handle no longer leads to its item, so
                // a stale name yields null.
                return s && (s->kind & SymKind::SceneItem) ? ScriptSymbolObject(s) : nullptr;
            },
        // The object's back-link is its symbol, while the symbol still holds it.
        .nameOfObject = [](const SceneItem *item) -> const char * {
            auto *s = static_cast<ScriptSymbol *>(item->linkRecord);
            // The comparison rejects a link record whose symbol now holds another object or none.
            return s && ScriptSymbolObject(s) == item ? s->name : nullptr;
        },
    };
    WorldSetScriptHooks(&hooks);
}
