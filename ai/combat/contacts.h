// The contact list: the objects each side knows of, and the nearest threats.
#pragma once

struct SceneItem;
// Forgetting an object: every ship's navigation target (and every weapon's
// target and every ship's goal) that points at it is cleared.
void dunForgetTargetEverywhere(SceneItem *item);
void dunForgetGoalEverywhere(SceneItem *item);
// The contact list's clock starts again (a new star system).
void dunResetContactClock();

#include <cstdint>

struct SceneItem;

void dunRemoveContact(SceneItem *item);
void dunRefreshContacts();

// Clears the 100-entry contact table.
void dunInitContacts();
// True when the object is in the contact table.
bool dunIsContact(const SceneItem *item);
// Ships of a side, not counting those with Avatar flag 8 nor the player's.
int dunCountShipsOfSide(int side);

// ---- The contact table --------------------------------------------------------------------

constexpr int kMaxContacts = 100;

namespace ContactFlag {
constexpr uint16_t InUse = 0x1;
constexpr uint16_t Listed = 0x4;  // shown in the current class's list
constexpr uint16_t Trail = 0x8;   // a HUD trail follows it
}  // namespace ContactFlag

// One contact of the controlled ship's sensors.
struct Contact {
    void *hudLink;         // the HUD element that shows the entry
    int16_t displayIndex;  // row in the sorted list
    int16_t sideTimer;     // centiseconds; 150 when the identified side changes (the HUD flashes it)
    SceneItem *object;
    uint16_t flags;   // ContactFlag
    uint16_t kind;    // class: 0 ships, 1 munitions, 2 debris, 4 gravity bodies, 7 navigation bodies
    uint32_t side;    // identified side bits; 1024 while not identified
    float signal;     // log10 of the signature over the squared distance, at least 0
    float range;      // from the controlled object (the approximate length)
    float sortValue;  // the object's speed; the strength order's tie-break
    bool operator==(const Contact &) const = default;
};
// The cockpit's seven contact rows: pointed at the entries of the window
// (null: the row is empty), and an entry's element link dropped when it
// becomes the current contact. Installed by the screens; null in tests.
struct ContactRowHooks {
    void (*point)(int row, Contact *entry);
    void (*dropLink)(Contact *entry);
};
void dunSetContactRowHooks(const ContactRowHooks *hooks);

// The class of an object by its Avatar flags, -1 for none.
int dunContactClass(const SceneItem *item);
// The object's entry (the one holding it, else the first free one) of class
// k; null for the controlled object, an object that is no contact, or a
// full table.
Contact *dunAddContact(int k, SceneItem *object);
void dunUpdateContactSide(SceneItem *item);
void dunClearContactEntry(Contact *entry);
// Four threats are kept: a fifth replaces the first stored that is farther.
void dunAddThreat(SceneItem *object, float distance);
// The contact list's current entry's object (none: null), stepping it, the
// searches the cockpit's targeting keys make, and the filter's bookkeeping.
SceneItem *dunCurrentContactObject();
void dunPrevTarget();
void dunNextTarget();
// The next hostile contact becomes the player's target.
void dunNextHostileTarget();
// The player's weapon target: the goal of the object the player controls,
// what the fire key shoots at, the reticle locks on and the HUD marks (null:
// none, or no controlled object). Choosing one makes it the selected target
// and the goal together; a new goal ends the former one's lock.
SceneItem *dunPlayerWeaponTarget();
void dunSetWeaponTarget(SceneItem *object);
// The nearest contact the ship's side may target (the faction it is not of
// counts); the nearest enemy ship or mine contact; the next enemy ship in
// the table after the current contact (null when there is no current enemy
// contact or it is the only one).
SceneItem *dunNearestTargetBySide(SceneItem *ship);
SceneItem *dunNearestEnemyContact(SceneItem *ship);
SceneItem *dunNextEnemyContact(SceneItem *ship);
// The contact filter changed: the list shows that class from its top and
// takes the goal or target as its current entry.
void dunContactFilterChanged();
// The engineering shares back to their defaults (the cockpit's centre key).
void dunResetPowerShares();
// Moves an amount of power to the share x from the larger of y and z.
void dunShiftPowerShare(float amount, float *x, float *y, float *z);
// Places the object in slot n of a formation behind the leader (five
// columns a row, spacing apart).
void dunFormationPosition(SceneItem *item, SceneItem *leader, float spacing, int slot);
