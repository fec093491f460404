// The kill registry and the scoring of hits and kills.
#include "ai/scores/scores.h"

#include <cstring>

#include "RES/util.h"
#include "ai/ai_state.h"
#include "world/damage/msghandler.h"
#include "world/mission_state.h"
#include "world/objects/handle.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"
#include "world/shared_state.h"

namespace {

// Kill points by type code, copied into the live table by dunResetKillPoints; entry n is what a
// kill of a ship with typeCode n is worth before its side weight, and dunSetKillPoints can
// override any entry for the mission.
constexpr int32_t kDefaultKillPoints[kKillTypes] = {200, 50, 25, 5,   50,  500, 150, 50,  50, 100,
                                                    10,  10, 10, 800, 400, 350, 90,  100, 10};
// Side 6 scores as the other sides do: the table once stopped at side 5.
constexpr float kDefaultSideFactors[kScoreSides] = {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
// Any victim whose avatar carries a faction bit is weighted by this side's factor, whatever side
// its record holds.
constexpr int kFactionSide = 2;
// The player ship's flags after too much friendly fire: no side, no
// faction, and every AI ship after it.
constexpr uint32_t kTurncoatKeep = 0xcfffe03f;

bool TypeInRange(int32_t type) { return type >= 0 && type < kKillTypes; }

// Null for a missing object or one without a Sim, so a released or non-ship victim scores nothing.
const ShipInfo *LiveShip(const SceneItem *o) { return o && o->sim ? o->sim->shipInfo : nullptr; }

// With the defaults, 200 points on side 3 give 200, and on side 0 give 0. A record side of 7 or
// more weights the kill at 0, but the kill is still tallied.
float SideFactor(const ScoreRecord &r, const SceneItem *victim) {
    if (victim && victim->avatar && (victim->avatar->flags & AvatarFlag::FactionBits))
        return gAiState.dunSideScoreFactor[kFactionSide];
    return r.side < kScoreSides ? gAiState.dunSideScoreFactor[r.side] : 0.0f;
}

// Runs again on every friendly kill once the total is over the limit: it re-applies the flags,
// clears mission success and posts another delayed feed message from the player ship to itself.
void TurnEveryoneOnPlayer() {
    SceneItem *p = gWorldObjectsState.dunPlayerShip;
    if (!p) return;
    if (p->avatar) p->avatar->flags = (p->avatar->flags & kTurncoatKeep) | AvatarFlag::AttackPlayer;
    gWorldSharedState.dunMissionSuccess = 0;
    dunMsgPost(p->receiverId, p->receiverId, kFriendlyFireDelay, MsgFeedText, 0, nullptr);
}

// The amount a kill of the record scores (negative for a friendly one),
// with the tallies and the friendly-fire consequences.
int32_t KillAmount(const ScoreRecord &r, SceneItem *victim) {
    const ShipInfo *info = LiveShip(victim);
    if (!info || !TypeInRange(r.typeCode)) return 0;
    const int32_t points = gAiState.dunKillPoints[r.typeCode];
    const float f = SideFactor(r, victim);
    auto &t = gAiState.dunWeaponTallies.tally;
    const ShipInfo *player = LiveShip(gWorldObjectsState.dunPlayerShip);
    // Friendly means the victim's live ShipInfo side equals the player ship's, not the side stored
    // in the record. With no player ship, every kill counts as an enemy kill.
    if (player && info->side == player->side) {
        ++t[Tally::FriendlyKills][r.typeCode];
        // The weighted points are truncated and then negated: 50 points at factor 1.0 give -50.
        const int32_t amount = -int32_t(float(points) * f);
        t[Tally::FriendlyPoints][r.typeCode] += amount;
        // The raw, unweighted points are added, so a side factor of 0 still moves the total toward
        // the limit. With 50-point kills the third friendly kill makes 150 and triggers, while the
        // second makes exactly 100 and does not, since the test is strictly above.
        gAiState.dunFriendlyFireTotal += points;
        gAiState.dunFriendlyFireWarning = 0xFF;
        // dunRand15() % 3 + 2 is one of 2, 3 or 4.
        gAiState.dunFriendlyFireVariant = uint8_t(dunRand15() % 3 + 2);
        if (gAiState.dunFriendlyFireTotal > kFriendlyFireLimit) TurnEveryoneOnPlayer();
        return amount;
    }
    ++t[Tally::EnemyKills][r.typeCode];
    // Truncated toward zero: 25 points at factor 0.5 give 12.
    const int32_t amount = int32_t(float(points) * f);
    t[Tally::EnemyPoints][r.typeCode] += amount;
    return amount;
}

}  // namespace

// Serial 1 makes the first key kScoreKeyBase | 1, so no key is 0, and dunFindScoreRecord reads 0
// as an unregistered object. Kill points and side weights are left alone; they have their own
// reset.
void dunResetScores() {
    std::memset(gAiState.dunScoreRecords, 0, sizeof gAiState.dunScoreRecords);
    gAiState.dunScoreRecordCount = 0;
    gAiState.scoreSerial = 1;
    std::memset(gAiState.dunSideKills, 0, sizeof gAiState.dunSideKills);
    gAiState.dunWeaponTallies = WeaponTallies{};
    gAiState.dunFriendlyFireTotal = 0;
    gAiState.dunFriendlyFireWarning = 0;
    gAiState.dunFriendlyFireVariant = 0;
}

// A mission's side weights go with its kill points: the next mission starts
// from the defaults.
void dunResetKillPoints() {
    std::memcpy(gAiState.dunKillPoints, kDefaultKillPoints, sizeof gAiState.dunKillPoints);
    std::memcpy(gAiState.dunSideScoreFactor, kDefaultSideFactors, sizeof gAiState.dunSideScoreFactor);
}

bool dunRegisterScoreObject(SceneItem *object) {
    const ShipInfo *info = LiveShip(object);
    // A nonzero key on the avatar refuses a second registration of the same object.
    if (!info || !object->avatar || object->avatar->scoreRecord != 0) return false;
    if (gAiState.dunScoreRecordCount >= kScoreRecords) return false;
    // Records are only appended, and only dunResetScores removes them, so a record's slot stays
    // put for the mission.
    ScoreRecord &r = gAiState.dunScoreRecords[gAiState.dunScoreRecordCount++];
    r = ScoreRecord{};
    r.key = kScoreKeyBase | gAiState.scoreSerial++;
    r.object = object;
    r.classWord = info->className;
    r.typeCode = info->typeCode;
    r.side = uint16_t(info->side);
    // killed stays 0 from the value-initialisation above until dunScoreKill sets it.
    r.alive[0] = r.alive[1] = 0xFF;
    r.group = info->group;
    r.secondKey = dunHandleOf(object);
    // The avatar keeps the key so that hits and kills on this object find its record.
    object->avatar->scoreRecord = r.key;
    return true;
}

// Linear search over the registered records only. Key 0 is never issued, so it returns null at
// once.
ScoreRecord *dunFindScoreRecord(uint32_t key) {
    if (key == 0) return nullptr;
    for (int i = 0; i < gAiState.dunScoreRecordCount; ++i)
        if (gAiState.dunScoreRecords[i].key == key) return &gAiState.dunScoreRecords[i];
    return nullptr;
}

ScoreRecord *dunFindScoreRecordByKey(uint32_t handle) {
    if (handle == kNoHandle) return nullptr;
    for (int i = 0; i < gAiState.dunScoreRecordCount; ++i)
        if (gAiState.dunScoreRecords[i].secondKey == handle) return &gAiState.dunScoreRecords[i];
    return nullptr;
}

// Gives "" rather than null, so callers can print without a check.
const char *dunScoreRecordText(const ScoreRecord *record) {
    return record && record->classWord ? record->classWord : "";
}

// A victim without a record counts nothing, not even the accuracy hit.
void dunScoreHit(SceneItem *victim, bool munition) {
    ScoreRecord *r = victim && victim->avatar ? dunFindScoreRecord(victim->avatar->scoreRecord) : nullptr;
    if (!r) return;
    ++r->hitCount;
    r->lastEvent = uint32_t(gWorldSharedState.missionClock);
    // Index 0 counts beams and index 1 munitions.
    ++gAiState.dunWeaponTallies.hits[munition ? 1 : 0];
}

void dunScoreKill(uint32_t key) {
    if (gAiState.dunSuspendSwitch) return;
    ScoreRecord *r = dunFindScoreRecord(key);
    // The player ship's own record never scores.
    if (!r || (gWorldObjectsState.dunPlayerShip && r->object == gWorldObjectsState.dunPlayerShip)) return;
    // A kill reported twice scores twice; the world drops repeated
    // destroyed messages before they get here.
    r->killed = 0xFF;
    r->lastEvent = uint32_t(gWorldSharedState.missionClock);
    // If the object has been released, the handle yields null. The record is still marked and the
    // side kill still counted, but KillAmount returns 0.
    SceneItem *victim = dunItemFromHandle(r->secondKey);
    if (r->side < kScoreSides) ++gAiState.dunSideKills[r->side];
    int32_t amount = KillAmount(*r, victim);
    int32_t &score = gAiState.dunWeaponTallies.killPoints;
    score += amount;
    // Only a positive cap clamps, and only upward. With a cap of 1000, a score of 950 and an
    // amount of 200, the score becomes 1150, the amount 50 and the score 1000, so the script
    // symbol gets just what fitted.
    if (gAiState.dunScoreCap > 0 && score > gAiState.dunScoreCap) {
        amount -= score - gAiState.dunScoreCap;
        score = gAiState.dunScoreCap;
    }
    if (gAiState.dunScoreSymbol) *gAiState.dunScoreSymbol += amount;
}

int32_t dunScoreSummary(int what, int killed, intptr_t value) {
    if (what < 0 || what > 3) return 0;
    // Mode 0 with a null value leaves the handle at kNoHandle, which no record matches, so the
    // answer is 0.
    const uint32_t handle = what == 0 && value ? dunHandleOf(reinterpret_cast<SceneItem *>(value)) : kNoHandle;
    int32_t n = 0;
    for (int i = 0; i < gAiState.dunScoreRecordCount; ++i) {
        const ScoreRecord &r = gAiState.dunScoreRecords[i];
        // A nonzero killed counts only killed records; zero counts records hit at least once.
        if (killed ? r.killed == 0 : r.hitCount == 0) continue;
        switch (what) {
        case 0:
            // Stops at the first qualifying record with the object's handle.
            if (handle != kNoHandle && r.secondKey == handle) return 1;
            break;
        case 1: n += r.typeCode == value; break;
        case 2: n += r.side == value; break;
        case 3: n += r.group == value; break;
        }
    }
    return n;
}

void dunEmptyScoreHook() {}

void dunSetKillPoints(int shipClass, int32_t points) {
    // Ids outside 0..18 are ignored.
    if (TypeInRange(shipClass)) gAiState.dunKillPoints[shipClass] = points;
}

void dunSetSideScoreWeight(int side, float weight) {
    if (side >= 0 && side < kScoreSides) gAiState.dunSideScoreFactor[side] = weight;
}

void dunScoreRecordSetType(uint32_t key, int typeCode) {
    // Later kills use the new type code. A code outside the table makes KillAmount score 0.
    if (ScoreRecord *r = dunFindScoreRecord(key)) r->typeCode = typeCode;
}

void dunScoreRecordSetSide(uint32_t key, int side) {
    // A negative side wraps to a large unsigned value, which gets weight 0 and no side-kill count.
    if (ScoreRecord *r = dunFindScoreRecord(key)) r->side = uint16_t(side);
}
