// The cockpit's named ammunition gauges: the gauges bound to one weapon
// share its rounds, each showing its part as the weapon fires.
#include <algorithm>
#include <cstring>

#include "ai/ai_state.h"
#include "ai/scores/scores.h"
#include "ai/weapons/weapons.h"
#include "world/records.h"

namespace {

// Counts rounds as rounds[2] × rounds[1] + rounds[0]; for example {5, 10, 3} gives 3 × 10 + 5 =
// 35.
int32_t TotalRounds(const Weapon *w) { return int32_t(w->rounds[2]) * w->rounds[1] + w->rounds[0]; }

}  // namespace

// Returns null once the pool is full or for a null name. Otherwise the zeroed gauge is appended to
// the list's tail, so list order is creation order, which the share split relies on.
AmmoGauge *dunAddAmmoGauge(const char *name) {
    if (gAiState.ammoGaugeCount >= kAmmoGauges || !name) return nullptr;
    AmmoGauge *g = &gAiState.ammoGauges[gAiState.ammoGaugeCount++];
    *g = AmmoGauge{};
    g->name = name;
    AmmoGauge **end = &gAiState.ammoGaugeList;
    while (*end) end = &(*end)->next;
    *end = g;
    return g;
}

void dunClearAmmoGauges() {
    gAiState.ammoGaugeCount = 0;
    gAiState.ammoGaugeList = nullptr;
}

AmmoGauge *dunAmmoGaugeList() { return gAiState.ammoGaugeList; }

// Every gauge with this name takes the weapon and parameter, but only the last such gauge gets
// extra.
void dunBindAmmoGauge(const char *name, Weapon *weapon, int32_t parameter, ScriptSymbol *extra) {
    if (!name || !weapon) return;
    AmmoGauge *last = nullptr;
    for (AmmoGauge *g = gAiState.ammoGaugeList; g; g = g->next) {
        if (std::strcmp(g->name, name) != 0) continue;
        g->weapon = weapon;
        g->parameter = uint32_t(parameter);
        last = g;
    }
    if (last) last->extra = extra;
    int n = 0;
    for (AmmoGauge *g = gAiState.ammoGaugeList; g; g = g->next) n += g->weapon == weapon;
    if (n == 0) return;
    // Splits at least one round among the weapon's gauges in list order, each taking a part of
    // what is left. For example, 10 rounds over 3 gauges gives shares 3, 3 and 4 with offsets 7, 4
    // and 0.
    int32_t rounds = std::max(1, TotalRounds(weapon));
    for (AmmoGauge *g = gAiState.ammoGaugeList; g && n > 0; g = g->next) {
        if (g->weapon != weapon) continue;
        const int32_t share = rounds / n;
        rounds -= share;
        g->share = g->value = share;
        g->offset = rounds;
        --n;
    }
}

// Each value is the total minus its offset, clamped to 0..share, so the first gauge empties first.
// At 8 rounds, the three gauges above show 1, 3 and 4.
void dunUpdateAmmoGauges() {
    for (AmmoGauge *g = gAiState.ammoGaugeList; g; g = g->next)
        if (g->weapon) g->value = std::clamp(TotalRounds(g->weapon) - g->offset, 0, std::max(0, g->share));
}
