// A player's ship of the tests' own: a hull, its sim and one launcher,
// with nothing else of a world behind it.
#pragma once

#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"

namespace ruvotest {

// Makes the one player's ship (made afresh on each call) the player's, with
// a launcher of so many rounds; the launcher, for a test to change.
inline Weapon *ArmedPlayerShip(uint16_t rounds) {
    static SceneItem ship;
    static Sim sim;
    static Weapon launcher;
    ship = SceneItem{};
    sim = Sim{};
    launcher = Weapon{};
    launcher.rounds[0] = rounds;
    sim.weapons = &launcher;
    ship.sim = &sim;
    gWorldObjectsState.dunPlayerShip = &ship;
    return &launcher;
}

}  // namespace ruvotest
