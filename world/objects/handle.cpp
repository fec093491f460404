/*
 * Turns pool records into 32-bit handles and back, and routines into ids in a growing table.
 * dunMakeHandle packs the record's generation, the pool kind and a 12-bit index; dunResolveHandle
 * checks kind, the in-use bit and the generation before giving the record, so a stale handle
 * resolves to null. The typed dunHandleOf and from-handle helpers wrap these two for each pool,
 * finding a pointer's index in its pool array. Routine ids have generation 1 and kind 15 and index
 * gWorldObjectsState.routines, filled on first use; nothing here removes an entry.
 */
#include "world/objects/handle.h"

#include "core/log.h"
#include "world/objects/objects_state.h"

namespace {

// Routine ids carry this kind in bits 12..15, which dunRoutineFromHandle checks.
constexpr uint32_t kRoutineKind = 15;

// A record is live when its index lies inside the pool and bit 0 of its flags is set; Avatars keep
// that bit in flags16.
bool inUse(PoolKind kind, int index) {
    switch (kind) {
    case PoolKind::SceneItem: return index < kMaxSceneItems && (gWorldPoolsState.dunSceneItemPool[index].flags & 1);
    case PoolKind::Avatar: return index < kMaxAvatars && (gWorldPoolsState.dunAvatarPool[index].flags16 & 1);
    case PoolKind::Sim: return index < kMaxSims && (gWorldPoolsState.dunSimPool[index].flags & 1);
    case PoolKind::TDP: return index < kMaxTDPs && (gWorldPoolsState.dunTDPPool[index].flags & 1);
    case PoolKind::Weapon: return index < kMaxWeapons && (gWorldPoolsState.dunWeaponPool[index].flags & 1);
    case PoolKind::ShipInfo: return index < kMaxShipInfos && (gWorldPoolsState.dunShipInfoPool[index].flags & 1);
    case PoolKind::Action: return index < kMaxActions && (gWorldPoolsState.dunActionPool[index].flags & 1);
    }
    return false;
}

// No bound is tested here; callers check the index with inUse first.
void *record(PoolKind kind, int index) {
    switch (kind) {
    case PoolKind::SceneItem: return &gWorldPoolsState.dunSceneItemPool[index];
    case PoolKind::Avatar: return &gWorldPoolsState.dunAvatarPool[index];
    case PoolKind::Sim: return &gWorldPoolsState.dunSimPool[index];
    case PoolKind::TDP: return &gWorldPoolsState.dunTDPPool[index];
    case PoolKind::Weapon: return &gWorldPoolsState.dunWeaponPool[index];
    case PoolKind::ShipInfo: return &gWorldPoolsState.dunShipInfoPool[index];
    case PoolKind::Action: return &gWorldPoolsState.dunActionPool[index];
    }
    return nullptr;
}

// Gives -1 for null or a pointer outside the pool, which dunMakeHandle turns into kNoHandle.
template <class T, int N>
int indexIn(const T (&pool)[N], const T *p) {
    if (!p || p < pool || p >= pool + N) return -1;
    return static_cast<int>(p - pool);
}

}  // namespace

DunHandle dunMakeHandle(PoolKind kind, int index) {
    // Only 12 bits hold the index.
    if (index < 0 || index > 0xFFF) return kNoHandle;
    uint16_t gen = dunPoolGeneration(kind, index);
    // Generation 0 gives no handle, so every handle made has a nonzero top half and never equals
    // kNoHandle.
    if (gen == 0) return kNoHandle;
    // Example: generation 3, a kind of value 2 and index 5 give 0x00032005.
    return (uint32_t(gen) << 16) | (uint32_t(kind) << 12) | uint32_t(index);
}

void *dunResolveHandle(DunHandle handle, PoolKind kind) {
    // A handle of another pool's kind is refused even if the index would be live there.
    if (handle == kNoHandle || ((handle >> 12) & 0xF) != uint32_t(kind)) return nullptr;
    int index = static_cast<int>(handle & 0xFFF);
    if (!inUse(kind, index)) return nullptr;
    // A record released and handed out again carries a new generation, so the old handle no longer
    // matches.
    if (dunPoolGeneration(kind, index) != (handle >> 16)) return nullptr;
    return record(kind, index);
}

DunHandle dunHandleOf(const SceneItem *item) {
    return dunMakeHandle(PoolKind::SceneItem, indexIn(gWorldPoolsState.dunSceneItemPool, item));
}
DunHandle dunHandleOf(const TDP *node) {
    return dunMakeHandle(PoolKind::TDP, indexIn(gWorldPoolsState.dunTDPPool, node));
}
DunHandle dunHandleOf(const Weapon *weapon) {
    return dunMakeHandle(PoolKind::Weapon, indexIn(gWorldPoolsState.dunWeaponPool, weapon));
}
DunHandle dunHandleOf(const ShipInfo *ship) {
    return dunMakeHandle(PoolKind::ShipInfo, indexIn(gWorldPoolsState.dunShipInfoPool, ship));
}

SceneItem *dunItemFromHandle(DunHandle h) { return static_cast<SceneItem *>(dunResolveHandle(h, PoolKind::SceneItem)); }
TDP *dunNodeFromHandle(DunHandle h) { return static_cast<TDP *>(dunResolveHandle(h, PoolKind::TDP)); }
Weapon *dunWeaponFromHandle(DunHandle h) { return static_cast<Weapon *>(dunResolveHandle(h, PoolKind::Weapon)); }
ShipInfo *dunShipInfoFromHandle(DunHandle h) {
    return static_cast<ShipInfo *>(dunResolveHandle(h, PoolKind::ShipInfo));
}

DunHandle dunRoutineHandle(AnyRoutine routine) {
    if (!routine) return kNoHandle;
    // The linear search keeps one id per routine: asking twice gives the same handle.
    for (int i = 0; i < gWorldObjectsState.routineCount; ++i)
        if (gWorldObjectsState.routines[i] == routine) return (1u << 16) | (kRoutineKind << 12) | uint32_t(i);
    // A new routine with the table full is reported through dunFatalError.
    if (gWorldObjectsState.routineCount == kMaxRoutines) dunFatalError("Exceeded max routine ids");
    gWorldObjectsState.routines[gWorldObjectsState.routineCount] = routine;
    return (1u << 16) | (kRoutineKind << 12) | uint32_t(gWorldObjectsState.routineCount++);
}

AnyRoutine dunRoutineFromHandle(DunHandle h) {
    // Only generation 1 with kind 15 is a routine id; an index at or past the count resolves to
    // null.
    if ((h >> 16) != 1 || ((h >> 12) & 0xF) != kRoutineKind) return nullptr;
    int i = static_cast<int>(h & 0xFFF);
    return i < gWorldObjectsState.routineCount ? gWorldObjectsState.routines[i] : nullptr;
}
