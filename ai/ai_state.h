// The AI floor's state in one record: the contact table and the player's
// targets, the sub-target, the score registry and the shooting record, the
// wing, the power shares, the weapons' and the reticle's words, the
// ammunition gauges and the state registry. Each field starts as a fresh
// process has it, so that `gAiState = AiState{}` gives the floor back as the
// game found it. The fields keep the names the floor's words had.
//
// Code reads and writes a field by the record's name (`gAiState.field`), and a
// file that does includes this header.
#pragma once

#include <cstdint>
#include <string>

#include "RES/vecmath.h"
#include "ai/brain/wing.h"
#include "ai/combat/contacts.h"
#include "ai/scores/scores.h"
#include "ai/states/states.h"

struct HitBox;
struct SceneItem;
struct Surface;
struct Weapon;

struct AiState {
    // ---- Contacts
    Contact dunContacts[kMaxContacts] = {};
    // The selected contact (none: null), the one the HUD last saw selected,
    // and the class the list shows (0 ships, 1 munitions, 2 debris, 7
    // navigation).
    Contact *dunCurrentContact = nullptr;
    Contact *dunLastCurrentContact = nullptr;
    uint32_t dunTargetingMode = 0;
    // The listed contacts of the current class in display order, then
    // nulls; how many, the rows of the seven-row window that are filled, the
    // window's top and the current contact's position.
    Contact *dunContactDisplay[kMaxContacts] = {};
    uint16_t dunContactsInMode = 0, dunContactRowsVisible = 0, dunContactTotal = 0;
    uint16_t dunContactClassCounts[8] = {};
    int16_t dunContactWindowTop = 0, dunContactCurrentIndex = 0;
    // The cockpit's contact filter: 0, 1, 2 or 7, the class the list shows.
    int32_t dunContactFilter = 0;
    // Which flag mask filters the ships (an index 0..5 of the mask table;
    // any other value filters nothing), the refresh interval in centiseconds
    // and the clock of the next refresh; the refreshed-this-frame flag
    // (255); the auto-select flag.
    uint32_t dunContactFilterIndex = 0;
    // The list's order, which the cockpit's stations choose as the player
    // sits down: 1 by distance (command and navigation), 2 by strength
    // (weapons); the contact panels name it.
    uint16_t dunContactSortMode = 1;
    int32_t dunContactInterval = 50;
    uint32_t dunNextContactRefresh = 0;
    uint8_t dunContactsRefreshed = 0;
    uint8_t dunContactAutoSelect = 0;
    // Threats stored in the world's threat list (world/flight/step.h) this refresh.
    uint16_t dunThreatCount = 0;
    // The clock and frame when the selection last changed.
    uint32_t dunSelectionStamps[2] = {};
    // Set (255) when a target is selected; the HUD's contact drawing
    // animates the selection box and clears it.
    uint8_t dunTargetSelected = 0;
    // The game clock when the contact list last changed.
    uint32_t dunContactListChanged = 0;
    // The player's own choice of target, kept apart from the controlled
    // object's goal (which scripts, the autopilot and the remote link also
    // write) so that it can be put back there when they are done.
    SceneItem *dunSelectedTarget = nullptr;
    // The player's navigation target: the copy the controlled object's
    // target is set from.
    SceneItem *dunNavTarget = nullptr;
    uint8_t dunDetectInfinite = 0;
    // The cockpit's seven contact rows, installed by the screens.
    const ContactRowHooks *dunContactRowHooks = nullptr;

    // ---- The sub-target
    // The sub-target volume of the selected target the player aims at, or
    // null; the object the cursor is tied to and its box centre.
    HitBox *dunCurrentSubTarget = nullptr;
    SceneItem *dunSubTargetOwner = nullptr;
    Vec3 dunSubTargetCentrePoint = {};

    // ---- Scores
    // The registry and the score state of the mission, and the serial of the
    // next record's key.
    ScoreRecord dunScoreRecords[kScoreRecords] = {};
    int32_t dunScoreRecordCount = 0;
    uint32_t scoreSerial = 1;
    int32_t dunKillPoints[kKillTypes] = {};
    float dunSideScoreFactor[kScoreSides] = {};
    uint16_t dunSideKills[kScoreSides] = {};
    int32_t dunFriendlyFireTotal = 0;
    int32_t dunScoreCap = 0;             // 0 or less: none
    uint8_t dunFriendlyFireWarning = 0;  // 255 after a friendly kill
    uint8_t dunFriendlyFireVariant = 0;  // 2..4: which warning text
    // Set by the script: wing commands and additions do nothing, kills score
    // nothing.
    uint8_t dunSuspendSwitch = 0;
    // The script symbol that receives every scored amount (SCORE); installed
    // by the mission runtime, null in tests that give none.
    int32_t *dunScoreSymbol = nullptr;
    // The mission's shooting record.
    WeaponTallies dunWeaponTallies = {};

    // ---- The wing
    WingSlot dunWing[kWingSlots] = {};
    // The wingman the next command goes to: -1 all of them.
    int16_t dunWingSelected = -1;
    // Set to 300 by every command; the HUD counts it down while it shows the
    // confirmation.
    int32_t dunWingDisplayTimer = 0;
    // The last confirmation or refusal, and the wing's read-out.
    char dunWingText[kWingTextBytes] = {};
    std::string wingList;

    // ---- The player's ship: power, deflections, fire modes and shots
    // The three power-distribution shares (0..1, a sum of at most 1) and the
    // values derived from them for the engineering model.
    float dunPowerShares[3] = {};
    float dunPowerDerived[3] = {};
    // The deflections (lower, upper half), and the view's display level,
    // 0x7F just after the controlled object deflected a hit.
    uint16_t dunPlayerDeflections[2] = {};
    uint8_t dunDeflectDisplayLevel = 0xB0;
    // The fire modes the weapons station switches: rapid beam fire, moving
    // to the next hostile after each shot, and the view switch that takes
    // the aim error away.
    uint8_t dunRapidBeamMode = 0;
    uint8_t dunAutoCycleTargets = 0;
    uint8_t dunPlayerViewSwitch = 0;
    // The HUD's verdict that the selected sub-target is too far to aim at.
    uint8_t dunSubTargetOutOfRange = 0;
    // The player's beam shots and launches.
    int32_t dunPlayerBeamShots = 0;
    int32_t dunPlayerMunitionShots = 0;
    // How head-on the last bolt was to the camera: its direction from the
    // camera, and its own axis, against the camera's forward axis.
    float dunHeadOn[2] = {};
    // Beam weapons made on the player's ship, and the last weapon made.
    int32_t dunPlayerPbcCount = 0;
    Weapon *dunLastWeapon = nullptr;

    // ---- Weapons and the reticle
    // Set while a shot ignores the range (the fire control's own shots).
    uint8_t dunIgnoreRange = 0;
    // Ships counted by side (0..6) once a step.
    uint16_t dunShipsPerSide[7] = {};
    // The reticle's scale in percent (1000 on a new target, easing to 100),
    // its in-arc verdict of the last frame, its off switch, and the surface
    // it draws on (null: the screen).
    float dunReticleScale = 100.0f;
    uint8_t dunReticleInArc = 0;
    uint8_t dunReticleOff = 0;
    Surface *dunReticleSurface = nullptr;
    // The cockpit's named ammunition gauges: the pool, how many are taken,
    // and the first of their list.
    AmmoGauge ammoGauges[kAmmoGauges] = {};
    int ammoGaugeCount = 0;
    AmmoGauge *ammoGaugeList = nullptr;

    // ---- Steering and states
    // Set: AI ships do not steer clear of their approach object.
    uint8_t dunai_AvoidanceOff = 0;
    // The distance to the first look-ahead point of the last
    // dunai_SteerTowards.
    float dunai_LastSteerDistance = 0.0f;
    // The state registry, by state id; zero where nothing is registered.
    StateHandler AiStateHandlers[kStateIds] = {};
    const char *AiStateNames[kStateIds] = {};
    uint32_t AiStateFlags[kStateIds] = {};

    bool operator==(const AiState &) const = default;
};

extern AiState gAiState;

// The floor as a fresh process has it.
void ResetAiState();

// ---- The names the floors above read --------------------------------------------------
// (the HUD, the screens and their tests), each the record's field.
