// Ship, weapon and docking statements: the ship classes and their set-up,
// object creation and placement for ships, and the mission-wide words these
// statements set.
#pragma once

#include <cstdint>

#include "script/statements/objects.h"
#include "world/records.h"

struct ScriptSymbol;

// The ship-class keywords CORVETTE .. RING: the class name becomes the
// ship's full name until its own replaces it; the set-up routine is called
// with the object and the class name.
struct ShipClassRow {
    const char *name;
    void (*setup)(SceneItem *item, const char *name);
};
constexpr int kShipClassCount = 19;
extern const ShipClassRow kShipClassTable[kShipClassCount];
void dunHeadlessShipClassSetup(SceneItem *item, const char *name);
void dunMineShipClassSetup(SceneItem *item, const char *name);
void dunStationShipClassSetup(SceneItem *item, const char *name);

// The side index of a ship record from the side bits of an Avatar flag word
// (0x1F80 looked at; NEUTRAL and no bit give 0).
int16_t dunSideFromBits(uint32_t flags);

// The per-mission reset of these words.
void ResetShipStatements();
