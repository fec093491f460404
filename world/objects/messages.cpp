#include "world/objects/messages.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/bytes.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/log.h"
#include "world/objects/handle.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"

namespace {

// Header field offsets.
constexpr uint32_t kReceiverAt = 0;
constexpr uint32_t kSenderAt = 4;
constexpr uint32_t kUnusedAt = 8;
constexpr uint32_t kDueAt = 12;
constexpr uint32_t kTypeAt = 16;
constexpr uint32_t kUnused2At = 18;
constexpr uint32_t kSizeAt = 20;

// Fields are read through the byte reader over the records written so far;
// every record from 0 to the write position is whole, so the reads hold.
ByteView held() { return BytesOf(gWorldObjectsState.buffer, gWorldObjectsState.writePos); }
uint32_t field32(uint32_t at) {
    uint32_t v = 0;
    ReadU32Le(held(), at, &v);
    return v;
}
uint16_t field16(uint32_t at) {
    uint16_t v = 0;
    ReadU16Le(held(), at, &v);
    return v;
}

uint32_t receiverAt(uint32_t pos) { return field32(pos + kReceiverAt); }
void consume(uint32_t pos) { PutU32Le(gWorldObjectsState.buffer, pos + kReceiverAt, kMsgConsumed); }
uint32_t sizeAt(uint32_t pos) { return field32(pos + kSizeAt); }
uint32_t dueAt(uint32_t pos) { return field32(pos + kDueAt); }
uint16_t typeAt(uint32_t pos) { return field16(pos + kTypeAt); }

// Due times are unsigned centiseconds of the game clock.
uint32_t now() { return uint32_t(gCoreState.frame.dunGameClock); }

// Receivers that exist in the table but are not handed out: their records
// must never reach the next owner of the id.
bool freedReceiver(uint32_t id) { return dunMsgIsReceiver(id) && !gWorldObjectsState.receiverInUse[id & 0xFFFF]; }

// Where receiver i's walk for its next record may start.
void remember(int i, uint32_t pos) {
    gWorldObjectsState.firstAt[i] = pos;
    gWorldObjectsState.firstAtCompactions[i] = gWorldObjectsState.compactions;
}

void lowerEarliestDue(uint32_t id, uint32_t due) {
    if (dunMsgIsReceiver(id))
        gWorldObjectsState.earliestDue[id & 0xFFFF] = std::min(gWorldObjectsState.earliestDue[id & 0xFFFF], due);
}

// The ship's name of a receiver, or its id: who a flood came from or went to.
void receiverName(uint32_t id, char *out, size_t size) {
    SceneItem *head = dunSceneListHead();
    for (SceneItem *item = head ? head->next : nullptr; item && item != head; item = item->next) {
        if (item->receiverId != id) continue;
        const ShipInfo *ship = item->sim ? item->sim->shipInfo : nullptr;
        if (ship && ship->name && *ship->name) {
            std::snprintf(out, size, "\"%s\"", ship->name);
            return;
        }
        break;
    }
    std::snprintf(out, size, "0x%X", id);
}

// The most frequent of a count table: its index (the lowest on a tie).
template <size_t N>
size_t mostOf(const uint16_t (&counts)[N]) {
    size_t best = 0;
    for (size_t i = 1; i < N; ++i)
        if (counts[i] > counts[best]) best = i;
    return best;
}

// A full buffer ends the game: the report says what filled it, the type
// most of its waiting records have and the receiver and sender most of
// those have, so that the flood can be found from the log alone.
[[noreturn]] void overflow(uint64_t size) {
    constexpr size_t kTypes = 64;  // the message types; any higher one is counted with the last
    uint16_t byType[kTypes] = {}, byReceiver[kMaxReceivers + 1] = {}, bySender[kMaxReceivers + 1] = {};
    uint32_t waiting = 0;
    for (uint32_t pos = 0; pos < gWorldObjectsState.writePos; pos += sizeAt(pos))
        if (receiverAt(pos) != kMsgConsumed) ++waiting, ++byType[std::min<size_t>(typeAt(pos), kTypes - 1)];
    const size_t type = mostOf(byType);
    // Ids that are no receivers share the last slot.
    auto slot = [](uint32_t id) { return dunMsgIsReceiver(id) ? id & 0xFFFF : uint32_t(kMaxReceivers); };
    for (uint32_t pos = 0; pos < gWorldObjectsState.writePos; pos += sizeAt(pos)) {
        const uint32_t receiver = receiverAt(pos);
        if (receiver == kMsgConsumed || std::min<size_t>(typeAt(pos), kTypes - 1) != type) continue;
        ++byReceiver[slot(receiver)];
        ++bySender[slot(field32(pos + kSenderAt))];
    }
    const size_t to = mostOf(byReceiver), from = mostOf(bySender);
    char toName[64], fromName[64];
    receiverName(to == size_t(kMaxReceivers) ? 0 : uint32_t(to) | kReceiverTag, toName, sizeof toName);
    receiverName(from == size_t(kMaxReceivers) ? 0 : uint32_t(from) | kReceiverTag, fromName, sizeof fromName);
    char text[384];
    std::snprintf(text, sizeof text,
                  "Message Buffer Overflow: a message of %llu bytes finds %u of %u bytes held by %u waiting "
                  "messages, %u of them of type %u (%u to %s, %u from %s)",
                  (unsigned long long)size, gWorldObjectsState.writePos, kMsgBufferSize, waiting,
                  unsigned(byType[type]), unsigned(type), unsigned(byReceiver[to]), toName, unsigned(bySender[from]),
                  fromName);
    dunFatalError(text);
}

}  // namespace

bool dunMsgIsReceiver(uint32_t id) { return (id >> 16) == 1 && (id & 0xFFFF) < uint32_t(kMaxReceivers); }

void dunMsgInit() { dunMsgReset(); }

void dunMsgShutdown() { dunMsgReset(); }

void dunMsgReset() {
    std::memset(gWorldObjectsState.buffer, 0, sizeof gWorldObjectsState.buffer);
    gWorldObjectsState.writePos = 0;
    ++gWorldObjectsState.compactions;
    std::memset(gWorldObjectsState.receiverInUse, 0, sizeof gWorldObjectsState.receiverInUse);
    std::memset(gWorldObjectsState.pending, 0, sizeof gWorldObjectsState.pending);
    std::memset(gWorldObjectsState.earliestDue, 0, sizeof gWorldObjectsState.earliestDue);
    gWorldObjectsState.receiverCount = 0;
    gWorldObjectsState.receiverFreeFrom = 0;
    gWorldObjectsState.postedCount = 0;
}

uint32_t dunMsgNewReceiver() {
    const int from = gWorldObjectsState.receiverFreeFrom;
    for (int i = from >= 0 && from < kMaxReceivers ? from : 0; i < kMaxReceivers; ++i) {
        if (!gWorldObjectsState.receiverInUse[i]) {
            gWorldObjectsState.receiverInUse[i] = 255;
            gWorldObjectsState.receiverFreeFrom = i + 1;
            ++gWorldObjectsState.receiverCount;
            return uint32_t(i) | kReceiverTag;
        }
    }
    dunFatalError("Exceeded max RECEIVERs");
}

void dunMsgFreeReceiver(uint32_t id) {
    if (!dunMsgIsReceiver(id)) return;
    const int i = int(id & 0xFFFF);
    dunMsgDropAll(id);
    gWorldObjectsState.pending[i] = 0;
    if (gWorldObjectsState.receiverInUse[i]) {
        gWorldObjectsState.receiverInUse[i] = 0;
        --gWorldObjectsState.receiverCount;
    }
    if (i < gWorldObjectsState.receiverFreeFrom) gWorldObjectsState.receiverFreeFrom = i;
}

void dunMsgDropAll(uint32_t id) {
    const bool tagged = dunMsgIsReceiver(id);
    // A receiver's count is its records' own (the buffer cannot hold more
    // than the count can say): with none waiting there is nothing to walk
    // for, as when a shot that never had a message goes.
    if (tagged && gWorldObjectsState.pending[id & 0xFFFF] == 0) return;
    for (uint32_t pos = 0; pos < gWorldObjectsState.writePos; pos += sizeAt(pos)) {
        if (receiverAt(pos) == id) {
            consume(pos);
            if (tagged && gWorldObjectsState.pending[id & 0xFFFF]) --gWorldObjectsState.pending[id & 0xFFFF];
        }
    }
}

bool dunMsgPost(uint32_t sender, uint32_t receiver, uint32_t delay, uint16_t type, uint32_t length,
                const void *payload) {
    if (gCoreState.frame.dunFrozen) return false;
    // A message to a receiver that has been freed would wait for whichever
    // object gets the id next: drop it.
    if (freedReceiver(receiver)) return false;
    if (length > kMsgBufferSize - kMsgHeaderSize) overflow(uint64_t(length) + kMsgHeaderSize);
    const uint32_t size = kMsgHeaderSize + length;
    // A handler may forward a payload that still lies in the buffer; take
    // a copy before compaction can move it.
    static uint8_t local[kMsgBufferSize];
    const uint8_t *src = static_cast<const uint8_t *>(payload);
    if (src && length && src >= gWorldObjectsState.buffer &&
        src < gWorldObjectsState.buffer + sizeof gWorldObjectsState.buffer) {
        std::memcpy(local, src, length);
        src = local;
    }
    ++gWorldObjectsState.postedCount;
    const uint32_t due = now() + delay;
    if (dunMsgIsReceiver(receiver)) {
        ++gWorldObjectsState.pending[receiver & 0xFFFF];
        lowerEarliestDue(receiver, due);
    }
    if (size > kMsgBufferSize - gWorldObjectsState.writePos) {
        dunMsgCompact();
        if (size > kMsgBufferSize - gWorldObjectsState.writePos) overflow(size);
    }
    uint8_t *h = gWorldObjectsState.buffer + gWorldObjectsState.writePos;
    PutU32Le(h, kReceiverAt, receiver);
    PutU32Le(h, kSenderAt, sender);
    PutU32Le(h, kUnusedAt, 0);
    PutU32Le(h, kDueAt, due);
    PutU16Le(h, kTypeAt, type);
    PutU16Le(h, kUnused2At, 0);
    PutU32Le(h, kSizeAt, size);
    if (length) {
        if (src) std::memcpy(h + kMsgHeaderSize, src, length);
        else std::memset(h + kMsgHeaderSize, 0, length);
    }
    gWorldObjectsState.writePos += size;
    return true;
}

namespace {

// The walk for a receiver with records waiting, kept apart: nearly every
// handler asks with none waiting, and that answer then saves no registers.
[[gnu::noinline]] bool receiveWaiting(uint32_t id, MsgRecord *record) {
    const int i = int(id & 0xFFFF);
    uint32_t earliest = UINT32_MAX;
    // The first of its records passed over as not yet due, if any: the
    // next walk starts there.
    uint32_t waiting = UINT32_MAX;
    const bool known = gWorldObjectsState.firstAtCompactions[i] == gWorldObjectsState.compactions;
    for (uint32_t pos = known ? gWorldObjectsState.firstAt[i] : 0; pos < gWorldObjectsState.writePos;
         pos += sizeAt(pos)) {
        if (receiverAt(pos) != id) continue;
        const uint32_t due = dueAt(pos);
        if (due <= now()) {
            record->header = dunMsgReadHeader(gWorldObjectsState.buffer + pos);
            record->bytes = gWorldObjectsState.buffer + pos;
            consume(pos);
            --gWorldObjectsState.pending[i];
            remember(i, std::min(waiting, pos + record->header.size));
            return true;
        }
        earliest = std::min(earliest, due);
        waiting = std::min(waiting, pos);
    }
    // Every record of the receiver was seen, none due.
    gWorldObjectsState.earliestDue[i] = earliest;
    remember(i, std::min(waiting, gWorldObjectsState.writePos));
    return false;
}

}  // namespace

bool dunMsgReceive(uint32_t id, MsgRecord *record) {
    // Only tagged ids: 0 or 0xFFFFFFFF would otherwise take receiver 0's
    // count or consumed records.
    if (!dunMsgIsReceiver(id)) return false;
    const int i = int(id & 0xFFFF);
    if (gWorldObjectsState.pending[i] == 0 || now() < gWorldObjectsState.earliestDue[i]) return false;
    return receiveWaiting(id, record);
}

MessageHeader dunMsgReadHeader(const uint8_t *bytes) {
    const ByteView v = BytesOf(bytes, kMsgHeaderSize);
    MessageHeader h{};
    ReadU32Le(v, kReceiverAt, &h.receiver);
    ReadU32Le(v, kSenderAt, &h.sender);
    ReadU32Le(v, kUnusedAt, &h.unused);
    ReadU32Le(v, kDueAt, &h.due);
    ReadU16Le(v, kTypeAt, &h.type);
    ReadU16Le(v, kUnused2At, &h.unused2);
    ReadU32Le(v, kSizeAt, &h.size);
    return h;
}

void dunMsgCopyPayload(const MsgRecord *record, void *destination) {
    if (record->header.size > kMsgHeaderSize)
        std::memcpy(destination, dunMsgPayload(record), dunMsgPayloadLength(record));
}

namespace {
// The record's payload as a view: empty for a missing or headless record, so
// a field past the payload reads as absent.
ByteView payloadView(const MsgRecord *record) {
    if (!record || !record->bytes || record->header.size < kMsgHeaderSize) return ByteView{};
    return BytesOf(dunMsgPayload(record), dunMsgPayloadLength(record));
}
}  // namespace

bool dunMsgPayloadU32(const MsgRecord *record, uint32_t offset, uint32_t *value) {
    *value = 0;
    return ReadU32Le(payloadView(record), offset, value);
}

bool dunMsgPayloadF32(const MsgRecord *record, uint32_t offset, float *value) {
    uint32_t bits;
    const bool ok = dunMsgPayloadU32(record, offset, &bits);
    std::memcpy(value, &bits, 4);
    return ok;
}

bool dunMsgPayloadU16(const MsgRecord *record, uint32_t offset, uint16_t *value) {
    *value = 0;
    return ReadU16Le(payloadView(record), offset, value);
}

void dunPayloadPutU32(uint8_t *payload, uint32_t offset, uint32_t value) { PutU32Le(payload, offset, value); }
void dunPayloadPutU16(uint8_t *payload, uint32_t offset, uint16_t value) { PutU16Le(payload, offset, value); }
void dunPayloadPutF32(uint8_t *payload, uint32_t offset, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    PutU32Le(payload, offset, bits);
}

SceneItem *dunMsgPayloadItem(const MsgRecord *record, uint32_t offset) {
    uint32_t h;
    return dunMsgPayloadU32(record, offset, &h) ? dunItemFromHandle(h) : nullptr;
}

TDP *dunMsgPayloadNode(const MsgRecord *record, uint32_t offset) {
    uint32_t h;
    return dunMsgPayloadU32(record, offset, &h) ? dunNodeFromHandle(h) : nullptr;
}

int16_t dunMsgDelayType(SceneItem *item, uint32_t delay, uint16_t type) {
    int16_t count = 0;
    if (!item) return 0;
    const uint32_t id = item->receiverId;
    for (uint32_t pos = 0; pos < gWorldObjectsState.writePos; pos += sizeAt(pos)) {
        if (receiverAt(pos) == id && typeAt(pos) == type) {
            ++count;
            if (int32_t(dueAt(pos) - now()) < int32_t(delay)) {
                PutU32Le(gWorldObjectsState.buffer, pos + kDueAt, now() + delay);
                lowerEarliestDue(id, now() + delay);
            }
        }
    }
    return count;
}

int16_t dunMsgCountType(const SceneItem *item, uint16_t type) {
    int16_t count = 0;
    if (!item || !dunMsgIsReceiver(item->receiverId)) return 0;
    for (uint32_t pos = 0; pos < gWorldObjectsState.writePos; pos += sizeAt(pos))
        if (receiverAt(pos) == item->receiverId && typeAt(pos) == type) ++count;
    return count;
}

bool dunMsgTakeType(const SceneItem *item, uint16_t type, MsgRecord *record) {
    if (!item || !dunMsgIsReceiver(item->receiverId)) return false;
    for (uint32_t pos = 0; pos < gWorldObjectsState.writePos; pos += sizeAt(pos)) {
        if (receiverAt(pos) != item->receiverId || typeAt(pos) != type) continue;
        record->header = dunMsgReadHeader(gWorldObjectsState.buffer + pos);
        record->bytes = gWorldObjectsState.buffer + pos;
        consume(pos);
        --gWorldObjectsState.pending[item->receiverId & 0xFFFF];
        return true;
    }
    return false;
}

bool dunMsgHasRoom(uint32_t length, uint32_t reserve) {
    const uint64_t wanted = uint64_t(kMsgHeaderSize) + length + reserve;
    if (wanted > kMsgBufferSize) return false;
    uint32_t held = gWorldObjectsState.writePos;
    // Consumed records are room that the next compaction gives back; the
    // buffer is not compacted here, so that a record taken earlier stays
    // readable.
    if (wanted > kMsgBufferSize - held)
        for (uint32_t pos = 0; pos < gWorldObjectsState.writePos; pos += sizeAt(pos))
            if (receiverAt(pos) == kMsgConsumed) held -= sizeAt(pos);
    return wanted <= kMsgBufferSize - held;
}

void dunMsgBroadcast(uint32_t sender, uint32_t delay, uint16_t type, uint32_t length, const void *payload) {
    SceneItem *head = dunSceneListHead();
    for (SceneItem *item = head->next, *next; item && item != head; item = next) {
        next = item->next;
        if (item->sim && item->sim->shipInfo && item->receiverId != sender)
            dunMsgPost(sender, item->receiverId, delay, type, length, payload);
    }
}

void dunMsgCompact() {
    ++gWorldObjectsState.compactions;
    uint32_t pos = 0;
    while (pos < gWorldObjectsState.writePos) {
        const uint32_t len = sizeAt(pos);
        if (receiverAt(pos) == kMsgConsumed) {
            std::memmove(gWorldObjectsState.buffer + pos, gWorldObjectsState.buffer + pos + len,
                         gWorldObjectsState.writePos - pos - len);
            gWorldObjectsState.writePos -= len;
        } else {
            pos += len;
        }
    }
}

void dunMsgEndFrame() {
    for (uint32_t pos = 0; pos < gWorldObjectsState.writePos; pos += sizeAt(pos)) {
        const uint32_t receiver = receiverAt(pos);
        if (receiver != kMsgConsumed && (!dunMsgIsReceiver(receiver) || freedReceiver(receiver))) consume(pos);
    }
    dunMsgCompact();
}

uint32_t dunMsgBytesUsed() { return gWorldObjectsState.writePos; }
uint16_t dunMsgPendingCount(uint32_t id) { return dunMsgIsReceiver(id) ? gWorldObjectsState.pending[id & 0xFFFF] : 0; }
uint16_t dunMsgReceiverCount() { return gWorldObjectsState.receiverCount; }
uint32_t dunMsgPostedCount() { return gWorldObjectsState.postedCount; }
