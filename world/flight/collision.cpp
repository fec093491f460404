#include "world/flight/collision.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <immintrin.h>

#include "core/core_state.h"
#include "core/frame.h"
#include "core/log.h"
#include "os/machine/cpuinfo.h"
#include "platform/sound.h"
#include "world/damage/msghandler.h"
#include "world/flight/docking.h"
#include "world/flight/flight.h"
#include "world/flight/flight_state.h"
#include "world/flight/rays.h"
#include "world/flight/step.h"
#include "world/objects/eventhooks.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/services.h"

namespace {

// Whether the processor has AVX2: asked once, for the rows and the parts'
// frames alike.
bool wideInstructions() { return osCpuHasAvx2(); }

bool live(const SceneItem *item) { return item && (item->flags & SceneFlag::InUse); }

// An object the pair tests can take: in use, with a body and physics.
bool collides(const SceneItem *item) { return live(item) && item->sim && item->avatar && item->avatar->root; }

Vec3 positionDifference(const Vec3d &to, const Vec3d &from) {
    return {float(to.x - from.x), float(to.y - from.y), float(to.z - from.z)};
}

// The successor of a walk's object once a call may have taken objects out
// of the list: the one fetched before the call while it is still linked,
// else the object's own successor, else none.
SceneItem *following(SceneItem *it, SceneItem *fetched) {
    if (fetched && fetched->next) return fetched;
    return it->next;
}

void proximityWarning() {
    if (dunProximityWarningTest(gWorldObjectsState.dunPlayerShip)) {
        gWorldFlightState.dunProximityWarning = 0xFF;
        const char *text = dunCall(dunGui().proximityWarningText);
        if (gWorldFlightState.dunProximityHoldOff == 0 && text) {
            gWorldFlightState.dunProximityHoldOff = 500;
            dunCall(dunGui().displayMessage, text, 200);
            SoundPlay(66, 0, 0, 0, 0);
        } else if (gWorldFlightState.dunProximityHoldOff < 0) {
            gWorldFlightState.dunProximityHoldOff = 0;
        } else if (gWorldFlightState.dunProximityHoldOff > 500) {
            gWorldFlightState.dunProximityHoldOff = 500;
        }
    }
    if (gWorldFlightState.dunProximityHoldOff > 0)
        gWorldFlightState.dunProximityHoldOff -= gCoreState.frame.dunFrameStep;
}

// The contact: both objects hear of it (event 7), then their handlers run,
// the one of the higher collision priority first (A first on a tie).
void contact(SceneItem *A, TDP *a, SceneItem *B, TDP *b, const Vec3 &point) {
    b->flags |= TDPFlag::HitThisStep;
    const HookArgument toA = {point, B, nullptr};
    dunRunEventHooks(A, HookEvent::Collision, &toA);
    const HookArgument toB = {point, A, nullptr};
    dunRunEventHooks(B, HookEvent::Collision, &toB);
    // A hook may have removed either: a freed object gets no handler call,
    // and nothing is posted in its name.
    if (!live(A) || !live(B)) return;
    int16_t handled = 0;
    float p[3] = {point.x, point.y, point.z};
    SceneItem *first = A, *second = B;
    TDP *firstNode = a, *secondNode = b;
    if (A->avatar->collisionPriority < B->avatar->collisionPriority) {
        first = B, second = A;
        firstNode = b, secondNode = a;
    }
    if (ContactHandler h = first->avatar->contactHandler) h(first, firstNode, second, secondNode, &handled, p);
    if (!live(first) || !live(second)) return;
    if (ContactHandler h = second->avatar->contactHandler) h(second, secondNode, first, firstNode, &handled, p);
}

}  // namespace

void dunResetFrameFlags() {
    SceneItem *head = dunSceneListHead();
    int32_t count = 0;
    for (SceneItem *it = head->next; it && it != head; it = it->next) {
        if (it->avatar) it->avatar->flags16 &= uint16_t(~AvatarState::PerStep);
        it->flags &= ~SceneFlag::InGravityWell;
        if (Sim *s = it->sim) {
            if (s->shipInfo) s->shipInfo->current.p8x100 = s->shipInfo->nominal.p8x100;
            if (it->simulator != dunUpdateDocking) s->flags &= ~SimFlag::Carried;
        }
        ++count;
        it->flags &= ~(SceneFlag::TouchingBody | SceneFlag::InGravityWell | SceneFlag::InAtmosphere);
    }
    gWorldFlightState.dunObjectCount = count;
}

void dunResetProximity() {
    SceneItem *head = dunSceneListHead();
    for (SceneItem *it = head->next; it && it != head; it = it->next) {
        if (!it->avatar) continue;
        it->avatar->nearest = nullptr;
        it->avatar->proximity = 2000000.0f;
    }
}

namespace {

using Entry = PassEntry;
using Places = PassPlaces;

void read(Entry &e) {
    if (const Sim *s = e.sim) {
        e.position = s->position;
        e.radius = s->radius;
    }
    const SceneItem *it = e.item;
    Avatar *av = it->avatar;
    e.flags = it->flags;
    e.root = av ? av->root : nullptr;
    e.partner = av ? av->partner : nullptr;
    e.avatar = av;
    e.loneRay = e.root && !e.root->child && !e.root->sibling && (e.root->flags & TDPFlag::RayNode);
    e.particle = e.root && (e.root->flags & TDPFlag::Particle);
    // The places are the rows' alone: a pass that tries the sweep's pairs
    // reads none.
    if (!gWorldFlightState.walkEveryPair) return;
    const size_t k = size_t(&e - gWorldFlightState.order);
    PassPlaces &places = gWorldFlightState.places;
    places.x[k] = e.position.x;
    places.y[k] = e.position.y;
    places.z[k] = e.position.z;
    places.radius[k] = e.radius;
    const auto lane = [](bool yes) { return yes ? 1.0 : 0.0; };
    places.pairable[k] = lane(e.sim && e.root);
    places.quietBolt[k] = e.loneRay && !(e.flags & SceneFlag::RecordsNearest);
    places.quietSecond[k] = places.quietBolt[k] && !e.particle;
    places.pairableAfterQuiet[k] = lane(e.sim && e.root && !places.quietSecond[k]);
    places.records[k] = lane(e.flags & SceneFlag::RecordsNearest);
    places.loneRay[k] = lane(e.loneRay);
    places.proximity[k] = av ? av->proximity : 0.0f;
}

// The three places past the last entry (or packed second) from `end` on:
// no place, no radius, never taken.
void padPlaces(PassPlaces &p, int end) {
    for (int k = end; k < end + 3; ++k) {
        p.x[k] = p.y[k] = p.z[k] = NAN;
        p.radius[k] = 0.0f;
        p.quietBolt[k] = p.quietSecond[k] = 0;
        p.pairable[k] = p.pairableAfterQuiet[k] = p.records[k] = p.loneRay[k] = p.proximity[k] = 0.0;
        for (double *figure : {p.at[0], p.at[1], p.at[2], p.stretch, p.length, p.reach, p.slack}) figure[k] = NAN;
    }
}

void takeOrder() {
    SceneItem *head = dunSceneListHead();
    gWorldFlightState.orderCount = 0;
    gWorldFlightState.cursorAt = -1;
    for (SceneItem *it = head->next; it && it != head && gWorldFlightState.orderCount <= kMaxSceneItems;
         it = it->next) {
        if (it == gWorldObjectsState.dunCurrentItem) gWorldFlightState.cursorAt = gWorldFlightState.orderCount;
        Entry &e = gWorldFlightState.order[gWorldFlightState.orderCount++];
        e = {};
        e.item = it;
        e.sim = it->sim;
        read(e);
    }
    if (gWorldFlightState.cursorAt < 0) gWorldFlightState.cursorAt = gWorldFlightState.orderCount;
    padPlaces(gWorldFlightState.places, gWorldFlightState.orderCount);
    ++gWorldFlightState.entriesRead;
    gWorldFlightState.changesSeen = gWorldObjectsState.dunSceneListChanges;
    gWorldFlightState.cursorSeen = gWorldObjectsState.dunCurrentItem;
    gWorldFlightState.candidatesStale = true;
}

// ---- The broad phase ------------------------------------------------------
//
// A pair can pass its first test only when the two are nearer than five
// times their summed radius along every axis, and every pair that fails it
// ends there without a call out. So the pass need not try each pair: a
// sort-and-sweep over the copy finds those that can pass (a few more, never
// fewer), and the pass visits them, and only them, in the order it would
// reach them walking every pair. The candidates hold while the copy holds;
// when the copy is read again they are found again before the next is
// taken. Pairs that can never act (two bolts, say) are no candidates. In a
// crowd, where most pairs come that near (bolts among them, which reach as
// far as they fly in a second), finding them costs more than it saves: a
// pass that follows one where a quarter or more of all pairs came that near
// walks every pair.

// How far an object reaches along an axis, a little farther than any pair
// test measures, so that rounding never drops a pair the test would take.
double reachOf(const Entry &e) {
    const double r = e.radius;
    const Vec3d &p = e.position;
    const double extent = std::max(std::fabs(p.x), std::max(std::fabs(p.y), std::fabs(p.z)));
    return 5.0 * r + 1e-4 * std::fabs(r) + 1e-9 * extent + 1e-6;
}

using Sweep = PassSweep;
using Start = PassStart;
constexpr int kWords = kPassWords;

// A pair the pass can never act on, wherever the two stand: the second
// has no body, or both are bolts (a ray part alone, the second not always
// hit) and neither records its nearest. Its test ends without a call out.
bool idlePair(const Entry &ea, const Entry &eb) {
    return !eb.root ||
           (ea.loneRay && eb.loneRay && !eb.particle && !((ea.flags | eb.flags) & SceneFlag::RecordsNearest));
}

// False for a pair that can never act, which is no candidate.
bool addCandidate(int a, int b) {
    if (a > b) std::swap(a, b);
    // The second of a pair without physics is passed over by the pass.
    if (!gWorldFlightState.order[b].sim || idlePair(gWorldFlightState.order[a], gWorldFlightState.order[b]))
        return false;
    gWorldFlightState.candidates[a][b >> 6] |= uint64_t(1) << (b & 63);
    return true;
}

void findCandidates() {
    gWorldFlightState.candidatesStale = false;
    std::memset(gWorldFlightState.candidates, 0,
                sizeof gWorldFlightState.candidates[0] * size_t(gWorldFlightState.orderCount));
    // Entries whose figures no pair test can pass are left out: a position
    // that is not finite, a radius that is not a number or is minus
    // infinity. A radius so large that a sum of two may overflow reaches
    // every object.
    int n = 0, everywhereCount = 0;
    double mean[3] = {0, 0, 0}, square[3] = {0, 0, 0};
    for (int i = 0; i < gWorldFlightState.orderCount; ++i) {
        const Entry &e = gWorldFlightState.order[i];
        const Vec3d &p = e.position;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || std::isnan(e.radius) ||
            e.radius == -INFINITY)
            continue;
        if (e.radius > 1e37f) {
            gWorldFlightState.everywhere[everywhereCount++] = i;
            continue;
        }
        const double at[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) {
            mean[k] += at[k];
            square[k] += at[k] * at[k];
        }
        gWorldFlightState.starts[n++].entry = i;
    }
    // The sweep runs along the axis the objects spread farthest on.
    int axis = 0;
    double widest = -1;
    for (int k = 0; k < 3; ++k) {
        const double count = n ? double(n) : 1.0;
        const double spread = square[k] / count - (mean[k] / count) * (mean[k] / count);
        if (spread > widest) widest = spread, axis = k;
    }
    auto along = [](const Vec3d &p, int k) { return k == 0 ? p.x : k == 1 ? p.y : p.z; };
    for (int t = 0; t < n; ++t) {
        const Entry &e = gWorldFlightState.order[gWorldFlightState.starts[t].entry];
        gWorldFlightState.starts[t].low = along(e.position, axis) - reachOf(e);
    }
    std::sort(gWorldFlightState.starts, gWorldFlightState.starts + n,
              [](const Start &a, const Start &b) { return a.low < b.low; });
    for (int t = 0; t < n; ++t) {
        const Entry &e = gWorldFlightState.order[gWorldFlightState.starts[t].entry];
        gWorldFlightState.sweep.index[t] = gWorldFlightState.starts[t].entry;
        gWorldFlightState.sweep.low[t] = gWorldFlightState.starts[t].low;
        gWorldFlightState.sweep.reach[t] = reachOf(e);
        for (int k = 0; k < 3; ++k) gWorldFlightState.sweep.at[k][t] = along(e.position, (axis + k) % 3);
    }
    const double *low = gWorldFlightState.sweep.low, *x = gWorldFlightState.sweep.at[0],
                 *y = gWorldFlightState.sweep.at[1], *z = gWorldFlightState.sweep.at[2],
                 *reach = gWorldFlightState.sweep.reach;
    for (int s = 0; s < n; ++s) {
        const double high = x[s] + reach[s];
        for (int t = s + 1; t < n && low[t] < high; ++t) {
            const double r = reach[s] + reach[t];
            if (std::fabs(x[t] - x[s]) < r && std::fabs(y[t] - y[s]) < r && std::fabs(z[t] - z[s]) < r) {
                gWorldFlightState.nearPairs +=
                    addCandidate(gWorldFlightState.sweep.index[s], gWorldFlightState.sweep.index[t]);
            }
        }
    }
    for (int g = 0; g < everywhereCount; ++g) {
        for (int t = 0; t < n; ++t) addCandidate(gWorldFlightState.everywhere[g], gWorldFlightState.sweep.index[t]);
        for (int h = g + 1; h < everywhereCount; ++h)
            addCandidate(gWorldFlightState.everywhere[g], gWorldFlightState.everywhere[h]);
    }
}

using Row = PassRow;

// Vectors of four figures go only between functions inlined into the one
// built for AVX2, always, even in a build that inlines nothing else (the
// warning comes where the templates are made, at the end of the file).
#pragma GCC diagnostic ignored "-Wpsabi"

// Two figures at a time (SSE2's width, and plain code elsewhere), or four
// (AVX2's): the same operations as one at a time, so the same results.
template <int W>
struct Lanes {
    typedef double Figures __attribute__((vector_size(8 * W)));
    typedef int64_t Masks __attribute__((vector_size(8 * W)));
    typedef float Floats __attribute__((vector_size(4 * W)));
};
using Two = Lanes<2>::Figures;

void readFigures();

// Seconds j on.
template <class V, class T>
[[gnu::always_inline]] inline V lanes(const T *a, int j) {
    V v;
    std::memcpy(&v, a + j, sizeof v);
    return v;
}

// Which of the seconds from j on (W of them) the walk must try with first
// object i, and which of those that can pair are near: a pair the test
// would end with no effect is left out. It ends at once when the two are
// farther apart than five times their summed radius along an axis (they are
// not near), or the second cannot pair (no physics or body, a quiet bolt
// after another). Where one records its nearest it changes no figure when
// the test's own estimate of the distance (the same operations) finds the
// figure it may lower (the second's when the first records, the first's
// when the second does) surely no higher, or already nought within the
// sum: most pairs a ship records are that far, and the walk would stop at
// each for nothing. Past that it ends when the two are no nearer than the
// sum (where neither records, along an axis). And a bolt and a body that
// the bolt surely misses (its figures and the body's, by the same
// operations as the pair test's) go no further.
// The first object's figures, read once for its row: a store of the row's
// index may alias anything for all the compiler knows. Its proximity and
// reach are already the sums with nought the pairs' figures take.
struct RowFirst {
    double x, y, z, proximity, stretch, length, reach, slack, at[3];
    float radius;
    bool quietBolt, records, bolt, firstProximity;
};

RowFirst rowFirst(int i) {
    const PassPlaces &p = gWorldFlightState.places;
    return {p.x[i],
            p.y[i],
            p.z[i],
            0.0 + p.proximity[i],
            p.stretch[i],
            p.length[i],
            0.0 + p.reach[i],
            p.slack[i],
            {p.at[0][i], p.at[1][i], p.at[2][i]},
            p.radius[i],
            p.quietBolt[i] != 0,
            p.records[i] > 0,
            p.loneRay[i] > 0,
            p.proximity[i] > 0};
}

// kBolt and kLowers, where not -1, are the first object's bolt and its two
// records (1 its own, 2 its figure above nought) known before the loop: the
// same figures, chosen once a row instead of once a group. kGate: false,
// with the masks left unset, where no second of the four is near (the rest
// of the figures would list none of them).
template <int W, int kBolt = -1, int kLowers = -1, bool kGate = false>
[[gnu::always_inline]] inline bool rowPairs(const PassPlaces &p, const RowFirst &f, int j,
                                            typename Lanes<W>::Masks *listed, typename Lanes<W>::Masks *near) {
    using V = typename Lanes<W>::Figures;
    using M = typename Lanes<W>::Masks;
    // Inlined always, as every function here that hands four figures on:
    // one made apart would pass them without AVX.
    const auto load = [j](const double *a) __attribute__((always_inline)) { return lanes<V>(a, j); };
    const auto magnitude = [](V v) __attribute__((always_inline)) { return V(M(v) & INT64_MAX); };
    const typename Lanes<W>::Floats radii = lanes<typename Lanes<W>::Floats>(p.radius, j);
    // Four widened by the one instruction (GCC's generic conversion splits
    // them in two halves); only ever inlined where AVX is on. Clang makes
    // the one instruction itself, and will not take a 256-bit operand here.
    V sum;
#if defined(__clang__)
    sum = __builtin_convertvector(f.radius + radii, V);
#else
    if constexpr (W == 4) asm("vcvtps2pd %1, %0" : "=x"(sum) : "x"(f.radius + radii));
    else sum = __builtin_convertvector(f.radius + radii, V);
#endif
    const V reach = sum * 5.0;
    const V ax = magnitude(load(p.x) - f.x), ay = magnitude(load(p.y) - f.y), az = magnitude(load(p.z) - f.z);
    const M isNear = (ax < reach) & (ay < reach) & (az < reach);
    const M takes = load(f.quietBolt ? p.pairableAfterQuiet : p.pairable) > 0.0;
    if constexpr (kGate) {
        const M seen = isNear & takes;
        bool none;
#if defined(__clang__)
        none = !(seen[0] | seen[1] | seen[W - 2] | seen[W - 1]);
#else
        // One test of the four (the lanes' generic reduction takes eight).
        if constexpr (W == 4) asm("vptest %1, %1" : "=@ccz"(none) : "x"(seen));
        else none = !(seen[0] | seen[1]);
#endif
        if (none) return false;
    }
    const M within = (ax < sum) & (ay < sum) & (az < sum);
    const bool records = kLowers < 0 ? f.records : (kLowers & 1) != 0;
    const bool firstProximity = kLowers < 0 ? f.firstProximity : (kLowers & 2) != 0;
    const bool bolt = kBolt < 0 ? f.bolt : kBolt != 0;
    // Where either records, the test goes on to the parts only within the
    // sum by its estimate, which is within it along every axis.
    M lowers = {}, close = within;
    if (records || firstProximity) {
        // lengthEstimate's figure, its exchanges as the processor's larger
        // and smaller of two make them.
        V high, low, highest, middle;
#if defined(__clang__)
        high = ax < ay ? ay : ax, low = ax < ay ? ax : ay;
        highest = high < az ? az : high, middle = high < az ? high : az;
#else
        // Four by the one instruction each, which hands back its second
        // operand where the two do not compare, as the choices here do
        // (GCC makes each choice a compare and a blend).
        if constexpr (W == 4) {
            asm("vmaxpd %1, %2, %0" : "=x"(high) : "x"(ax), "x"(ay));
            asm("vminpd %2, %1, %0" : "=x"(low) : "x"(ax), "x"(ay));
            asm("vmaxpd %1, %2, %0" : "=x"(highest) : "x"(high), "x"(az));
            asm("vminpd %2, %1, %0" : "=x"(middle) : "x"(high), "x"(az));
        } else {
            high = ax < ay ? ay : ax, low = ax < ay ? ax : ay;
            highest = high < az ? az : high, middle = high < az ? high : az;
        }
#endif
        const V d = highest + 0.34375 * low + 0.25 * middle;
        const V room = sum * 25.0 * sum, measure = d * d * (1.0 - 1e-6);
        const M inSum = d < sum, inBand = d < reach;
        // Whether a figure of what the proximity holds may come lower.
        const auto lowered = [&](V held) __attribute__((always_inline)) {
            return (inSum & (held > 0.0)) | (inBand & ~(measure >= held * room));
        };
        const M secondRecords = load(p.records) > 0.0;
        if (records) lowers |= lowered(load(p.proximity));
        // The first's figure is above nought here.
        if (firstProximity) lowers |= secondRecords & (inSum | (inBand & ~(measure >= f.proximity * room)));
        close = records ? inSum : (secondRecords & inSum) | (~secondRecords & within);
    }
    const M boltAndBody = load(p.loneRay) != (bolt ? 1.0 : 0.0);
    V bound;
    if (bolt) bound = f.stretch * (f.length + load(p.reach)) + f.slack + load(p.slack);
    else bound = load(p.stretch) * (load(p.length) + f.reach) + load(p.slack) + f.slack;
    // The offset's sign is the test's when the second is the bolt, and
    // only its square counts.
    const V dx = load(p.at[0]) - f.at[0], dy = load(p.at[1]) - f.at[1], dz = load(p.at[2]) - f.at[2];
    const M misses = (bound < 0.0) | (dx * dx + dy * dy + dz * dz > bound * bound);
    *near = isNear & takes;
    *listed = isNear & takes & (lowers | (close & ~(boltAndBody & misses)));
    return true;
}

// The counts are kept in locals: the row's index could hold them for all
// the compiler knows. kQuiet: down a quiet bolt's seconds, j their place
// among them, and each listed by its entry.
template <int W, bool kQuiet>
[[gnu::always_inline]] inline int listLanes(const RowFirst &first, int j, int &count, int &near) {
    const PassQuietSeconds &quiet = gWorldFlightState.quietSeconds;
    const PassPlaces &places = kQuiet ? quiet.places : gWorldFlightState.places;
    int *index = gWorldFlightState.row.index;
    const int end = kQuiet ? quiet.count : gWorldFlightState.orderCount;
    int listed = count, nearer = near;
    for (; j < end; j += W) {
        typename Lanes<W>::Masks takes, isNear;
        rowPairs<W>(places, first, j, &takes, &isNear);
        for (int l = 0; l < W; ++l) {
            index[listed] = kQuiet ? quiet.index[j + l] : j + l;
            listed += takes[l] != 0;
            nearer += isNear[l] != 0;
        }
    }
    count = listed, near = nearer;
    return j;
}

template <bool kQuiet>
int listRowPlain(const RowFirst &first, int j, int &count, int &near) {
    return listLanes<2, kQuiet>(first, j, count, near);
}

// Four at a time, each four listed with one store: the lanes' masks as four
// bits, the listed seconds' places in the four packed to the front by a
// table, and the count moved on by how many there are.
alignas(16) constexpr int32_t kPacked[16][4] = {
    {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {2, 0, 0, 0}, {0, 2, 0, 0}, {1, 2, 0, 0}, {0, 1, 2, 0},
    {3, 0, 0, 0}, {0, 3, 0, 0}, {1, 3, 0, 0}, {0, 1, 3, 0}, {2, 3, 0, 0}, {0, 2, 3, 0}, {1, 2, 3, 0}, {0, 1, 2, 3}};

template <int kBolt, int kLowers, bool kQuiet = false>
__attribute__((target("avx2"))) int listRowWideAs(const RowFirst &row, int j, int &count, int &near) {
    // A copy of its own, that no store of the index can reach.
    const RowFirst first = row;
    const PassQuietSeconds &quiet = gWorldFlightState.quietSeconds;
    const PassPlaces &places = kQuiet ? quiet.places : gWorldFlightState.places;
    int *index = gWorldFlightState.row.index;
    const int end = kQuiet ? quiet.count : gWorldFlightState.orderCount;
    int listed = count, nearer = near;
    for (; j < end; j += 4) {
        Lanes<4>::Masks takes, isNear;
        // A body's row meets long runs of bodies that are not near it (the
        // fleets' ships, the system's bodies): those fours are passed over.
        // A bolt's seconds are nearly all near.
        if (!rowPairs<4, kBolt, kLowers, kBolt == 0>(places, first, j, &takes, &isNear)) continue;
        const int bits = _mm256_movemask_pd(__m256d(takes));
        const __m128i order = _mm_load_si128(reinterpret_cast<const __m128i *>(kPacked[bits]));
        __m128i seconds;
        if constexpr (kQuiet)
            seconds = _mm_castps_si128(
                _mm_permutevar_ps(_mm_loadu_ps(reinterpret_cast<const float *>(quiet.index + j)), order));
        else seconds = _mm_add_epi32(_mm_set1_epi32(j), order);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(index + listed), seconds);
        listed += __builtin_popcount(unsigned(bits));
        nearer += __builtin_popcount(unsigned(_mm256_movemask_pd(__m256d(isNear))));
    }
    count = listed, near = nearer;
    return j;
}

// The loop made for the first object's kind, so that a group tests none of
// it. A quiet bolt neither records nor is a body.
__attribute__((target("avx2"))) int listRowWide(const RowFirst &first, int j, int &count, int &near) {
    using List = int (*)(const RowFirst &, int, int &, int &);
    static constexpr List kLists[2][4] = {
        {listRowWideAs<0, 0>, listRowWideAs<0, 1>, listRowWideAs<0, 2>, listRowWideAs<0, 3>},
        {listRowWideAs<1, 0>, listRowWideAs<1, 1>, listRowWideAs<1, 2>, listRowWideAs<1, 3>}};
    if (first.quietBolt)
        return (first.firstProximity ? listRowWideAs<1, 2, true> : listRowWideAs<1, 0, true>)(first, j, count, near);
    return kLists[first.bolt][int(first.records) | int(first.firstProximity) << 1](first, j, count, near);
}

// Kept out of line: the walk asks for the next second far more often than
// a row is listed.
[[gnu::noinline]] void listRow(int i, int from) {
    if (gWorldFlightState.places.figuresRead != gWorldFlightState.entriesRead) readFigures();
    const bool wide = wideInstructions();
    int count = 0, near = 0;
    const RowFirst first = rowFirst(i);
    const bool quiet = first.quietBolt;
    const int start = quiet ? gWorldFlightState.quietSeconds.rank[from] : from;
    (wide && gWorldFlightState.rowsFourWide ? listRowWide
     : quiet                                ? listRowPlain<true>
                                            : listRowPlain<false>)(first, start, count, near);
    gWorldFlightState.row.first = i, gWorldFlightState.row.from = from, gWorldFlightState.row.count = count,
    gWorldFlightState.row.at = 0;
    gWorldFlightState.row.read = gWorldFlightState.entriesRead;
    gWorldFlightState.nearPairs += near;
}

// The first second from j on that passes those steps with object i,
// orderCount for none: every pair that fails them ends there without a
// call out, so the walk of every pair need not visit them.
[[gnu::always_inline]] inline int nextNear(int i, int j) {
    if (gWorldFlightState.row.first != i || gWorldFlightState.row.read != gWorldFlightState.entriesRead ||
        j < gWorldFlightState.row.from) [[unlikely]]
        listRow(i, j);
    gWorldFlightState.row.from = j;
    while (gWorldFlightState.row.at < gWorldFlightState.row.count &&
           gWorldFlightState.row.index[gWorldFlightState.row.at] < j)
        ++gWorldFlightState.row.at;
    return gWorldFlightState.row.at < gWorldFlightState.row.count
               ? gWorldFlightState.row.index[gWorldFlightState.row.at]
               : gWorldFlightState.orderCount;
}

// The next second object the pass must try with first object i, from j on:
// every one up to i itself (the walk reaches those only after the copy was
// taken again), then the candidates (in a crowd, those that pass the first
// test); orderCount for none.
[[gnu::always_inline]] inline int nextPartner(int i, int j) {
    if (j <= i) return j;
    if (gWorldFlightState.walkEveryPair) return nextNear(i, j);
    if (j >= gWorldFlightState.orderCount) return gWorldFlightState.orderCount;
    if (gWorldFlightState.candidatesStale) findCandidates();
    const uint64_t *bits = gWorldFlightState.candidates[i];
    int w = j >> 6;
    uint64_t word = bits[w] & (~uint64_t(0) << (j & 63));
    while (!word) {
        if (++w == kWords) return gWorldFlightState.orderCount;
        word = bits[w];
    }
    return std::min(w * 64 + __builtin_ctzll(word), gWorldFlightState.orderCount);
}

bool orderChanged() {
    return gWorldFlightState.changesSeen != gWorldObjectsState.dunSceneListChanges ||
           gWorldFlightState.cursorSeen != gWorldObjectsState.dunCurrentItem;
}

// The entries from one on, as their objects stand now (the earlier ones are
// not paired again).
void refreshEntries(int from) {
    ++gWorldFlightState.entriesRead;
    for (int i = from; i < gWorldFlightState.orderCount; ++i) {
        Entry &e = gWorldFlightState.order[i];
        const Entry was = e;
        read(e);
        // Figures compared by their bits: one that is not a number is never
        // equal to itself.
        if (std::memcmp(&was.position, &e.position, sizeof e.position) != 0 ||
            std::memcmp(&was.radius, &e.radius, sizeof e.radius) != 0 || was.root != e.root ||
            was.loneRay != e.loneRay || was.particle != e.particle ||
            ((was.flags ^ e.flags) & SceneFlag::RecordsNearest))
            gWorldFlightState.candidatesStale = true;
    }
}

// Where an object stands in the copy: its index, orderCount for none (the
// sentinel, or an object no longer listed).
int indexOf(const SceneItem *it) {
    for (int i = 0; i < gWorldFlightState.orderCount; ++i)
        if (gWorldFlightState.order[i].item == it) return i;
    return gWorldFlightState.orderCount;
}

SceneItem *after(int i) {
    return i + 1 < gWorldFlightState.orderCount ? gWorldFlightState.order[i + 1].item : dunSceneListHead();
}

bool partners(const Entry &ea, const Entry &eb) { return ea.partner == eb.item || eb.partner == ea.item; }

// Two bodies of one ray part each (the bolts) have nothing the tree walk
// could find: a ray is traced only against a part that is no ray. A bolt's
// reach is its speed, so nearly every two bolts in flight come this far.
bool loneRays(const Entry &ea, const Entry &eb) { return ea.loneRay && eb.loneRay && !eb.particle; }

// The narrow phase of a pair; true when it found a hit.
bool narrowHit(const Entry &ea, const Entry &eb) {
    const uint32_t before = gWorldFlightState.hitsFound;
    dunCollideTrees(ea.root, eb.root);
    if (gWorldFlightState.hitsFound == before) return false;
    ++gWorldFlightState.entriesRead;
    return true;
}

// ---- Bolts against bodies ---------------------------------------------------
//
// A bolt's reach in the broad phase is its speed, so nearly every bolt in
// flight comes near every body, while its narrow phase meets a part only
// within the step it sweeps: less than its ray length ahead or behind along
// its axis and within 1.2 times the part's radius across it (by an estimate
// of the length never below 1/sqrt 2 of it). So a part whose centre is
// farther from the bolt than its ray length plus 1.7 times its radius,
// stretched by how far the bolt's axes may shrink a length, is never met;
// and a body none of whose parts can be met is passed over without its
// walk. Every other case (a part always hit, a figure that is not finite,
// axes far from square) takes the walk.

using BoltFigures = PassBoltFigures;
using BodyFigures = PassBodyFigures;

bool finite(const Vec3 &v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const Vec3d &v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// How far a length can shrink through the axes, with room for rounding:
// by the least row sum of the Gram matrix of the axes (Gershgorin), the
// smallest a length comes out of them. Not a number where an axis is longer
// than 2 or not a number, or where the axes may shrink a length to under
// half.
double stretchOfAxes(const float *m) {
    double gram[3][3];
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            gram[a][b] =
                double(m[4 * a]) * m[4 * b] + double(m[4 * a + 1]) * m[4 * b + 1] + double(m[4 * a + 2]) * m[4 * b + 2];
    double least = INFINITY;
    for (int a = 0; a < 3; ++a) {
        if (!(gram[a][a] <= 4.0)) return NAN;
        least = std::min(least, gram[a][a] - std::fabs(gram[a][(a + 1) % 3]) - std::fabs(gram[a][(a + 2) % 3]));
    }
    least -= 1e-9;
    return least >= 0.25 ? 1.01 / std::sqrt(least) : NAN;
}

// The same from the object's memo when its axes are the figures it was
// worked out from, compared by their bits.
double stretchOfAxes(const SceneItem *ray) {
    const float *m = ray->sim->matrix.m;
    const uintptr_t at = reinterpret_cast<uintptr_t>(ray),
                    pool = reinterpret_cast<uintptr_t>(gWorldPoolsState.dunSceneItemPool);
    const uintptr_t slot = (at - pool) / sizeof(SceneItem);
    if (at < pool || slot >= uintptr_t(kMaxSceneItems) || (at - pool) % sizeof(SceneItem) != 0) return stretchOfAxes(m);
    PassAxesMemo &memo = gWorldFlightState.boltAxes[slot];
    float axes[9];
    for (int a = 0; a < 3; ++a) std::memcpy(axes + 3 * a, m + 4 * a, 3 * sizeof(float));
    if (memo.known && std::memcmp(axes, memo.axes, sizeof axes) == 0) return memo.stretch;
    std::memcpy(memo.axes, axes, sizeof axes);
    memo.stretch = stretchOfAxes(m);
    memo.known = true;
    return memo.stretch;
}

[[gnu::noinline]] void workOutBolt(int k) {
    BoltFigures &f = gWorldFlightState.bolts[k];
    f = {};
    f.read = gWorldFlightState.entriesRead;
    const TDP *root = gWorldFlightState.order[k].root;
    const SceneItem *ray = root->owner;
    if ((root->flags & TDPFlag::Particle) || !ray || !ray->sim || !ray->avatar) return;
    const double stretch = stretchOfAxes(ray);
    const Vec3d &p = ray->sim->position;
    if (std::isnan(stretch) || !std::isfinite(ray->avatar->rayLength) || !finite(p)) return;
    f.stretch = stretch;
    f.length = ray->avatar->rayLength;
    f.at = p;
    f.slack = 1e-9 * (std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z));
}

// The parts a bolt's test measures: hit-taking, neither sky nor ray. False
// when the walk must decide (a part always hit, a figure not finite).
bool partReach(const TDP *n, const Vec3d &centre, double *reach) {
    for (; n; n = n->sibling) {
        const uint32_t flags = n->flags & TDPFlag::Collidable ? n->flags : 0;
        if (flags & TDPFlag::Particle) return false;
        if ((flags & TDPFlag::Collidable) && !(flags & (TDPFlag::SkyWorld | TDPFlag::RayNode))) {
            if (!finite(n->worldPosition) || !std::isfinite(n->radius)) return false;
            const double dx = n->worldPosition.x - centre.x, dy = n->worldPosition.y - centre.y,
                         dz = n->worldPosition.z - centre.z;
            *reach = std::max(*reach, std::sqrt(dx * dx + dy * dy + dz * dz) + 1.7 * double(n->radius));
        }
        if (!partReach(n->child, centre, reach)) return false;
    }
    return true;
}

[[gnu::noinline]] void workOutBody(int k) {
    BodyFigures &f = gWorldFlightState.bodies[k];
    f = {};
    f.read = gWorldFlightState.entriesRead;
    const Vec3d &c = gWorldFlightState.order[k].position;
    if (!finite(c)) return;
    f.centre = c;
    f.slack = 1e-3 + 1e-9 * (std::fabs(c.x) + std::fabs(c.y) + std::fabs(c.z));
    double reach = 0;
    if (partReach(gWorldFlightState.order[k].root, c, &reach)) f.reach = reach;
}

// Every entry's figures as the entries stand, side by side for the rows.
// Those of an entry that never pairs as a second are not needed.
void readFigures() {
    PassPlaces &p = gWorldFlightState.places;
    const uint64_t now = gWorldFlightState.entriesRead;
    p.figuresRead = now;
    for (int k = 0; k < gWorldFlightState.orderCount; ++k) {
        if (p.loneRay[k]) {
            if (gWorldFlightState.bolts[k].read != now) workOutBolt(k);
            const BoltFigures &f = gWorldFlightState.bolts[k];
            p.at[0][k] = f.at.x, p.at[1][k] = f.at.y, p.at[2][k] = f.at.z;
            p.stretch[k] = f.stretch, p.length[k] = f.length, p.slack[k] = f.slack;
            p.reach[k] = NAN;
        } else {
            if (gWorldFlightState.order[k].root && gWorldFlightState.bodies[k].read != now) workOutBody(k);
            const BodyFigures &f = gWorldFlightState.bodies[k];
            p.at[0][k] = f.centre.x, p.at[1][k] = f.centre.y, p.at[2][k] = f.centre.z;
            p.reach[k] = f.reach, p.slack[k] = f.slack;
            p.stretch[k] = NAN, p.length[k] = NAN;
        }
    }
    PassQuietSeconds &quiet = gWorldFlightState.quietSeconds;
    PassPlaces &q = quiet.places;
    int n = 0;
    for (int k = 0; k < gWorldFlightState.orderCount; ++k) {
        quiet.rank[k] = n;
        if (!(p.pairableAfterQuiet[k] > 0.0)) continue;
        quiet.index[n] = k;
        q.x[n] = p.x[k], q.y[n] = p.y[k], q.z[n] = p.z[k], q.radius[n] = p.radius[k];
        q.pairable[n] = p.pairable[k], q.pairableAfterQuiet[n] = p.pairableAfterQuiet[k];
        q.records[n] = p.records[k], q.loneRay[n] = p.loneRay[k];
        for (int a = 0; a < 3; ++a) q.at[a][n] = p.at[a][k];
        q.stretch[n] = p.stretch[k], q.length[n] = p.length[k], q.reach[n] = p.reach[k], q.slack[n] = p.slack[k];
        ++n;
    }
    quiet.rank[gWorldFlightState.orderCount] = n;
    quiet.count = n;
    padPlaces(q, n);
    for (int k = n; k < n + 3; ++k) quiet.index[k] = 0;
}

// True when the bolt of a pair of a bolt and a body (entries i and j) can
// meet none of the body's parts this step.
[[gnu::always_inline]] inline bool boltMisses(const Entry &ea, const Entry &eb, int i, int j) {
    const bool firstIsBolt = ea.loneRay;
    if (firstIsBolt == eb.loneRay) return false;
    const int bolt = firstIsBolt ? i : j, body = firstIsBolt ? j : i;
    if (gWorldFlightState.bolts[bolt].read != gWorldFlightState.entriesRead) workOutBolt(bolt);
    if (gWorldFlightState.bodies[body].read != gWorldFlightState.entriesRead) workOutBody(body);
    const BoltFigures &r = gWorldFlightState.bolts[bolt];
    const BodyFigures &b = gWorldFlightState.bodies[body];
    const double bound = r.stretch * (r.length + b.reach) + r.slack + b.slack;
    const double dx = r.at.x - b.centre.x, dy = r.at.y - b.centre.y, dz = r.at.z - b.centre.z;
    return (bound < 0) | (dx * dx + dy * dy + dz * dz > bound * bound);
}

// VecLengthApproxDouble's figure with its two exchanges made without a
// branch: in a crowd the larger of two offsets is a coin toss, and a branch
// on it would mispredict half the time. Each side of an exchange is the
// processor's own larger or smaller of two (which, like the choice here,
// hands back the second when the two do not compare).
struct Exchanged {
    double high, low;
};
[[gnu::always_inline]] inline Exchanged exchange(double a, double b) {
    const __m128d x = _mm_set_sd(a), y = _mm_set_sd(b);
    // a < b ? b : a, and a < b ? a : b.
    return {_mm_cvtsd_f64(_mm_max_sd(y, x)), _mm_cvtsd_f64(_mm_min_sd(x, y))};
}
double lengthEstimate(double x, double y, double z) {
    const double a = std::fabs(x), b = std::fabs(y), c = std::fabs(z);
    const Exchanged first = exchange(a, b);
    const Exchanged second = exchange(first.high, c);
    return second.high + 0.34375 * first.low + 0.25 * second.low;
}

// One pair of the broad phase, as the copy holds the two; true when the
// narrow phase found a hit, after which anything may have moved. The cheap
// tests come first: most pairs end at the first. A pair the walk of every
// pair listed has passed them already (the row takes only those), so it
// starts past them.
[[gnu::always_inline]] inline bool pairTest(const Entry &ea, int i, int j, bool listed) {
    const Entry &eb = gWorldFlightState.order[j];
    const float sum = ea.radius + eb.radius;
    const double dx = eb.position.x - ea.position.x, dy = eb.position.y - ea.position.y,
                 dz = eb.position.z - ea.position.z;
    if (!listed) {
        if (!eb.sim) return false;
        // Farther than 5 x the sum along any axis: farther by the
        // approximate length too, so neither the proximity nor the axis
        // test can pass.
        const double reach = 5.0 * sum;
        if (!(std::fabs(dx) < reach && std::fabs(dy) < reach && std::fabs(dz) < reach)) return false;
        if (idlePair(ea, eb)) return false;
    }
    if (!((ea.flags | eb.flags) & SceneFlag::RecordsNearest)) {
        // A listed pair where neither records is already known that near.
        if (!listed && !(std::fabs(dx) < sum && std::fabs(dy) < sum && std::fabs(dz) < sum)) return false;
        if (!eb.root || partners(ea, eb) || loneRays(ea, eb) || boltMisses(ea, eb, i, j)) return false;
        return narrowHit(ea, eb);
    }
    if (!eb.root) return false;
    SceneItem *a = ea.item, *b = eb.item;
    const double d = lengthEstimate(dx, dy, dz);
    Avatar *toB = (ea.flags & SceneFlag::RecordsNearest) && eb.partner != a ? eb.avatar : nullptr;
    Avatar *toA = (eb.flags & SceneFlag::RecordsNearest) && ea.partner != b ? ea.avatar : nullptr;
    if (d < sum) {
        // Within the sum the figure is nought.
        if (toB && toB->proximity > 0.0f) {
            toB->proximity = 0.0f;
            gWorldFlightState.places.proximity[j] = 0.0f;
            toB->nearest = a;
        }
        if (toA && toA->proximity > 0.0f) {
            toA->proximity = 0.0f;
            gWorldFlightState.places.proximity[i] = 0.0f;
            toA->nearest = b;
        }
    } else if (d < 5.0 * sum && (toB || toA)) {
        // Beyond the sum the figure is (d / 5 sum) squared. Where that is
        // surely no lower than what either holds (by far more than its
        // roundings), it changes nothing and needs no division.
        const double room = 25.0 * double(sum) * double(sum), measure = d * d * (1.0 - 1e-6);
        const bool changes =
            (toB && !(measure >= toB->proximity * room)) || (toA && !(measure >= toA->proximity * room));
        if (changes) {
            const float ratio = float(d / (5.0 * sum));
            const float p = ratio * ratio;
            if (toB && toB->proximity > p) {
                toB->proximity = p;
                gWorldFlightState.places.proximity[j] = p;
                toB->nearest = a;
            }
            if (toA && toA->proximity > p) {
                toA->proximity = p;
                gWorldFlightState.places.proximity[i] = p;
                toA->nearest = b;
            }
        }
    }
    if (!(d < sum) || partners(ea, eb) || loneRays(ea, eb) || boltMisses(ea, eb, i, j)) return false;
    return narrowHit(ea, eb);
}

// Down the listed row of first object i from its second j on, as the walk
// of every pair meets them: the second of the first pair that hit,
// orderCount for none.
int walkRow(int i, int j) {
    PassRow &row = gWorldFlightState.row;
    // The first's entry stays as it is until a pair hits: a copy of it is
    // known to change with none of the records the pairs write.
    const Entry first = gWorldFlightState.order[i];
    const int count = row.count;
    int at = row.at;
    for (;;) {
        if (pairTest(first, i, j, true)) break;
        if (++at >= count) {
            j = gWorldFlightState.orderCount;
            break;
        }
        j = row.index[at];
    }
    row.at = at, row.from = j;
    return j;
}

}  // namespace

void dunCollisionPass() {
    // Which way this pass goes, by how crowded the last one was: the order
    // of the pairs met is the same either way.
    gWorldFlightState.walkEveryPair =
        gWorldFlightState.lastPairs > 0 && gWorldFlightState.lastNear * 4 >= gWorldFlightState.lastPairs;
    dunResetProximity();
    takeOrder();
    gWorldFlightState.nearPairs = 0;
    // First partners come from the ordinary section only (before the
    // cursor): two appended objects are never paired.
    for (int i = 0; i < gWorldFlightState.cursorAt;) {
        SceneItem *a = gWorldFlightState.order[i].item;
        SceneItem *nextA = after(i);
        if (collides(a)) {
            for (int j = nextPartner(i, i + 1); j < gWorldFlightState.orderCount;) {
                if (gWorldFlightState.walkEveryPair && j > i) {
                    j = walkRow(i, j);
                    if (j >= gWorldFlightState.orderCount) break;
                } else if (!pairTest(gWorldFlightState.order[i], i, j, false)) {
                    j = nextPartner(i, j + 1);
                    continue;
                }
                // An object taken in by a docking is skipped by the rest.
                if (!live(a)) break;
                if (!orderChanged()) {
                    // A contact may have moved objects (it pushes both apart).
                    refreshEntries(i);
                    j = nextPartner(i, j + 1);
                    continue;
                }
                SceneItem *resume = following(gWorldFlightState.order[j].item, after(j));
                takeOrder();
                j = indexOf(resume);
                // The object's own entry has moved with the copy; a parked
                // object has left the list and pairs no more.
                i = indexOf(a);
                if (i == gWorldFlightState.orderCount) break;
                j = nextPartner(i, j);
            }
        }
        if (orderChanged() || i >= gWorldFlightState.orderCount || gWorldFlightState.order[i].item != a) {
            SceneItem *resume = following(a, nextA);
            takeOrder();
            i = indexOf(resume);
        } else {
            ++i;
        }
    }
    gWorldFlightState.lastNear = gWorldFlightState.nearPairs;
    gWorldFlightState.lastPairs = int64_t(gWorldFlightState.orderCount) * (gWorldFlightState.orderCount - 1) / 2;
    proximityWarning();
}

void dunCollideTrees(TDP *a, TDP *b) {
    if (!a || !b) return;
    if (!live(a->owner) || !live(b->owner)) return;
    if ((a->flags & TDPFlag::Collidable) && dunCollideNodes(a, b)) {
        a->flags |= TDPFlag::HitThisStep;
        return;
    }
    dunCollideTrees(a->child, b);
    dunCollideTrees(a->sibling, b);
}

uint8_t dunCollideNodes(TDP *a, TDP *b) {
    if (!a || !b) return 0;
    SceneItem *A = a->owner, *B = b->owner;
    if (!collides(A) || !collides(B)) return 0;
    if (b->flags & TDPFlag::Collidable) {
        bool hit = false;
        Vec3 point = {};
        if (b->flags & TDPFlag::Particle) {
            hit = true;
        } else if ((a->flags ^ b->flags) & TDPFlag::RayNode) {
            hit = (a->flags & TDPFlag::RayNode) ? dunRayHitsNode(A, b, &point) != nullptr
                                                : dunRayHitsNode(B, a, &point) != nullptr;
        } else if (!(a->flags & TDPFlag::RayNode)) {
            Vec3 s = a == A->avatar->root && b == B->avatar->root
                         ? positionDifference(B->sim->position, A->sim->position)
                         : Vec3{b->worldPosition.x - a->worldPosition.x, b->worldPosition.y - a->worldPosition.y,
                                b->worldPosition.z - a->worldPosition.z};
            if (VecLengthApprox(s) < a->radius + b->radius) {
                if ((a->flags | b->flags) & (TDPFlag::SkyWorld | TDPFlag::SpheresOnly)) {
                    hit = true;
                } else if (dunCollideBoxes(b, &B->sim->matrix, a, &A->sim->matrix, &s)) {
                    hit = true;
                    const Vec3d &at = B->sim->radius < A->sim->radius ? B->sim->position : A->sim->position;
                    point = {float(at.x), float(at.y), float(at.z)};
                }
            }
        }
        if (hit) {
            ++gWorldFlightState.hitsFound;
            // Docking consumes the contact, but it still counts as a hit.
            if (A->sim->shipInfo && B->sim->shipInfo && dunTryDockOnContact(A, B)) return 0xFF;
            contact(A, a, B, b, point);
            return 0xFF;
        }
    }
    if (dunCollideNodes(a, b->child) || dunCollideNodes(a, b->sibling)) return 0xFF;
    return 0;
}

uint8_t dunCollideBoxes(TDP *b, const Mat4 *bMatrix, TDP *a, const Mat4 *aMatrix, Vec3 *s) {
    if (!a->collision || !b->collision) return 0;
    TDP *larger = a, *smaller = b;
    const Mat4 *largerMatrix = aMatrix, *smallerMatrix = bMatrix;
    if (b->radius > a->radius) {
        larger = b, smaller = a;
        largerMatrix = bMatrix, smallerMatrix = aMatrix;
        *s = {-s->x, -s->y, -s->z};
    }
    if (!larger->collision->boxes) return 0;
    return dunPointsInHitBoxes(smaller, larger, smallerMatrix, largerMatrix, larger->collision->boxes, s);
}

uint8_t dunPointsInHitBoxes(TDP *smaller, TDP *larger, const Mat4 *smallerMatrix, const Mat4 *largerMatrix,
                            HitBox *boxes, const Vec3 *s) {
    const CollisionModel *model = smaller->collision;
    if (!model) return 0;
    const int count = model->pointCount < 0 ? 0 : model->pointCount > 16 ? 16 : model->pointCount;
    uint32_t largerMask = 0, smallerMask = 0;
    bool hit = false;
    for (int i = 0; i < count; ++i) {
        Vec3 q;
        MatTransformPointTransposed(q, model->points[i], *smallerMatrix);
        q = {q.x + s->x, q.y + s->y, q.z + s->z};
        MatTransformPoint(q, q, *largerMatrix);
        bool solid = false, hollow = false;
        for (const HitBox *box = boxes; box; box = box->next) {
            if (!(box->lower.x < q.x && q.x < box->upper.x && box->lower.y < q.y && q.y < box->upper.y &&
                  box->lower.z < q.z && q.z < box->upper.z))
                continue;
            largerMask |= box->flags & 0x1FF00u;
            if (box->flags & 4u) hollow = true;
            else solid = true;
        }
        if (solid && !hollow) {
            hit = true;
            smallerMask |= model->pointMasks[i];
        }
    }
    if (larger->owner && larger->owner->avatar) larger->owner->avatar->contactPartMask = largerMask;
    if (smaller->owner && smaller->owner->avatar) smaller->owner->avatar->contactPartMask = smallerMask;
    return hit ? 0xFF : 0;
}

float dunBoxExtentAlong(float x, float y, float z, SceneItem *item) {
    // A body without a collision shape has no box to reach out with.
    const TDP *root = item && item->avatar ? item->avatar->root : nullptr;
    if (!root || !root->collision || !item->sim) return 0.0f;
    Vec3 d = {x, y, z};
    MatTransformPoint(d, d, item->sim->matrix);
    VecNormalise(d);
    const CollisionModel *m = root->collision;
    const Vec3 e = {(m->boundsUpper.x - m->boundsLower.x) * d.x, (m->boundsUpper.y - m->boundsLower.y) * d.y,
                    (m->boundsUpper.z - m->boundsLower.z) * d.z};
    return float(VecLength(e));
}

uint8_t dunProximityWarningTest(SceneItem *p) {
    if (!gWorldFlightState.dunProximityWarningOption || !p || !p->sim || !p->avatar) return 0;
    SceneItem *n = p->avatar->nearest;
    if (!live(n) || !n->sim) return 0;
    if (p->simulator == dunUpdateDocking || n->simulator == dunUpdateDocking) return 0;
    const float ratio = p->sim->mass / n->sim->mass;
    if (!(ratio <= 3.0f) || (p->sim->flags & (SimFlag::Lds | SimFlag::Autopilot))) return 0;
    Vec3 rel = positionDifference(n->sim->position, p->sim->position);
    const float D = VecNormalise(rel);
    Vec3 v = {p->sim->velocity.x - n->sim->velocity.x, p->sim->velocity.y - n->sim->velocity.y,
              p->sim->velocity.z - n->sim->velocity.z};
    const float S = VecNormalise(v);
    if (S < 5000.0f) return 0;
    const float cosine = float(VecDot(v, rel));
    if (cosine <= 0.0f) return 0;
    const float t = D / S * cosine;
    if (t > 8.0f) return 0;
    const Vec3 apart = positionDifference(n->sim->position, p->sim->position);
    const Vec3 o = {apart.x - t * S * v.x, apart.y - t * S * v.y, apart.z - t * S * v.z};
    const float miss = float(VecLength(o));
    // Passing through the other's centre is a collision whatever the boxes
    // (a zero offset has no direction to measure them along).
    if (miss == 0.0f) return 0xFF;
    const float reach = dunBoxExtentAlong(o.x, o.y, o.z, p) + dunBoxExtentAlong(o.x, o.y, o.z, n);
    return miss - reach < 0.0f ? 0xFF : 0;
}

float dunNodeTreeRadius(TDP *node, float x, float y, float z) {
    if (!node) return 13.0f;
    const Vec3 d = {node->worldPosition.x - x, node->worldPosition.y - y, node->worldPosition.z - z};
    float r = float(VecLength(d)) + node->radius;
    const float child = dunNodeTreeRadius(node->child, x, y, z);
    const float sibling = dunNodeTreeRadius(node->sibling, x, y, z);
    if (child > r) r = child;
    if (sibling > r) r = sibling;
    return r;
}

void dunComputeObjectRadius(SceneItem *item) {
    if (!item || !item->sim || !item->avatar || !item->avatar->root) return;
    const float *m = item->sim->matrix.m;
    const float r = dunNodeTreeRadius(item->avatar->root, m[12], m[13], m[14]);
    // A radius a script or a creator set stays.
    if (item->sim->radius == 0.0f) item->sim->radius = r;
}

namespace {
// A part's place: its parent's, and its offset turned by the frame (the
// transposed rotation's figures, inline).
[[gnu::always_inline]] inline void placePart(TDP *node, const Mat4 &frame, const Vec3 &position) {
    Vec3 offset;
    MatRotateVector(frame, node->offset, offset);
    node->worldPosition = {position.x + offset.x, position.y + offset.y, position.z + offset.z};
}

// MatPreMultiply's product of a part's own turn and its parent's frame,
// into a third matrix: each row of the result the sum of the frame's rows,
// in double, in the same order, rounded once; the four columns side by
// side with AVX2 (the same operations on each, so the same figures). The
// operands stand in the product's own order, the turn's figure and the sum
// so far first: where both are not numbers, the first is the one kept, and
// a compiler would take either.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256d productOf(__m256d a, __m256d b) {
    __m256d r;
    asm("vmulpd %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
    return r;
}
[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256d sumOf(__m256d a, __m256d b) {
    __m256d r;
    asm("vaddpd %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
    return r;
}

__attribute__((target("avx2"))) void partFrameWide(const Mat4 &local, const Mat4 &frame, Mat4 &out) {
    const __m256d r0 = _mm256_cvtps_pd(_mm_loadu_ps(frame.m)), r1 = _mm256_cvtps_pd(_mm_loadu_ps(frame.m + 4)),
                  r2 = _mm256_cvtps_pd(_mm_loadu_ps(frame.m + 8)), r3 = _mm256_cvtps_pd(_mm_loadu_ps(frame.m + 12));
    for (int row = 0; row < 4; ++row) {
        const float *l = local.m + 4 * row;
        __m256d sum = productOf(_mm256_set1_pd(l[0]), r0);
        sum = sumOf(sum, productOf(_mm256_set1_pd(l[1]), r1));
        sum = sumOf(sum, productOf(_mm256_set1_pd(l[2]), r2));
        sum = sumOf(sum, productOf(_mm256_set1_pd(l[3]), r3));
        _mm_storeu_ps(out.m + 4 * row, _mm256_cvtpd_ps(sum));
    }
}

void partFrame(const Mat4 &local, const Mat4 &frame, Mat4 &out) {
    if (wideInstructions()) {
        partFrameWide(local, frame, out);
        return;
    }
    out = local;
    MatPreMultiply(out, frame);
}
}  // namespace

void dunPartFrame(const Mat4 &local, const Mat4 &frame, Mat4 &out) { partFrame(local, frame, out); }

void dunPropagateNodeTransform(TDP *node, const Mat4 *frame, const Vec3 *position) {
    if (!node) return;
    dunPropagateNodeTransform(node->sibling, frame, position);
    // The parent's position already holds the parent's own offset, so only
    // the frame's turn applies: the frame's translation row is that same
    // offset turned, and adding it as well would put every part two levels
    // down one parent offset away from where its actor is drawn.
    placePart(node, *frame, *position);
    // Most parts are leaves: their frame would turn nothing.
    if (!node->child) return;
    Mat4 childFrame;
    partFrame(node->local, *frame, childFrame);
    dunPropagateNodeTransform(node->child, &childFrame, &node->worldPosition);
}

void dunUpdateNodeTransforms(SceneItem *item) {
    if (!item || !item->avatar || !item->avatar->root || !item->sim) return;
    const Mat4 &matrix = item->sim->matrix;
    const Vec3 position = {matrix.m[12], matrix.m[13], matrix.m[14]};
    TDP *root = item->avatar->root;
    // Most objects are one part (the bolts, the rocks): placed here, with
    // the rotation's figures read where they stand.
    if (!root->sibling && !root->child) {
        placePart(root, matrix, position);
        return;
    }
    Mat4 frame = matrix;
    frame.m[12] = frame.m[13] = frame.m[14] = 0.0f;
    dunPropagateNodeTransform(root, &frame, &position);
}

void dunRefreshSceneTransforms() {
    SceneItem *head = dunSceneListHead();
    for (SceneItem *it = head->next; it && it != head; it = it->next) {
        dunUpdateNodeTransforms(it);
        dunComputeObjectRadius(it);
    }
}

void dunRefreshModelRadius(TDP *node) {
    if (!node || node->radius != 0.0f) return;
    if (node->collision) node->radius = node->collision->size;
    else dunComputeModelRadius(node);
}

namespace {
void refreshTreeRadii(TDP *node) {
    if (!node) return;
    dunRefreshModelRadius(node);
    refreshTreeRadii(node->child);
    refreshTreeRadii(node->sibling);
}
}  // namespace

void dunRefreshAllModelRadii() {
    SceneItem *head = dunSceneListHead();
    for (SceneItem *it = head->next; it && it != head; it = it->next)
        if (it->avatar) refreshTreeRadii(it->avatar->root);
}

void dunRefreshModelCollision(SceneItem *item, void *model) {
    if (!item || !item->avatar || !item->avatar->root) return;
    TDP *root = item->avatar->root;
    root->collision = dunFindCollisionModel(model);
    root->radius = 0.0f;
    dunRefreshModelRadius(root);
    dunUpdateNodeTransforms(item);
    if (item->sim) {
        item->sim->radius = 0.0f;
        dunComputeObjectRadius(item);
    }
}

TDP *dunReplaceNode(TDP *root, const Mat4 *parentFrame, TDP *oldNode, TDP *newNode) {
    if (!root || !oldNode) return nullptr;
    if (root->sibling == oldNode) {
        root->sibling = newNode;
        return oldNode;
    }
    if (root->child == oldNode) {
        root->child = newNode;
        return oldNode;
    }
    // Every branch is searched, not only the last sibling's children: a part
    // under a part that has a sibling is found too.
    if (TDP *found = dunReplaceNode(root->child, parentFrame, oldNode, newNode)) return found;
    return dunReplaceNode(root->sibling, parentFrame, oldNode, newNode);
}

namespace {
void ownTree(TDP *node, SceneItem *owner) {
    if (!node) return;
    node->owner = owner;
    ownTree(node->child, owner);
    ownTree(node->sibling, owner);
}
}  // namespace

SceneItem *dunSpawnScene(SceneItem *item, TDP *n) {
    if (!n) dunFatalError("dunSpawnScene - TDPPtr==NULL");
    if (!item || !item->avatar || !item->sim) return item;
    TDP *root = item->avatar->root;
    if ((n == root && !n->sibling) || (n->flags & TDPFlag::Joint)) return item;
    // The placeholder is taken once the part is known to be in the tree, so
    // a failed search leaves no node behind.
    if (n != root && !CountNodeInTree(root, n)) return item;
    TDP *x = dunNewTDP();
    x->flags = (x->flags & ~TDPFlag::Collidable) | TDPFlag::Joint;
    x->owner = item;
    x->sibling = n->sibling;
    if (n == root) item->avatar->root = x;
    else dunReplaceNode(root, &item->sim->matrix, n, x);
    n->sibling = nullptr;

    SceneItem *s = dunCreateSceneItem();
    dunLinkSceneItem(s, 0);
    dunSetControlRoutine(s, nullptr);
    Sim *sim = dunAttachSim(s, dunSimSpawnedNode);
    dunSetDrawRoutines(s, dunCopySimToModel, dunPresent().presentation);
    s->receiverId = dunMsgNewReceiver();
    s->messageHandler = item->messageHandler;
    s->avatar->contactHandler = item->avatar->contactHandler;
    s->avatar->root = n;
    // The part and everything under it now belong to the new object, so
    // that its deletion releases them.
    n->owner = s;
    ownTree(n->child, s);
    sim->matrix = n->local;
    sim->matrix.m[12] = n->worldPosition.x;
    sim->matrix.m[13] = n->worldPosition.y;
    sim->matrix.m[14] = n->worldPosition.z;
    sim->matrix.m[15] = 1.0f;
    sim->position = {n->worldPosition.x, n->worldPosition.y, n->worldPosition.z};
    MatIdentity(n->local);
    s->avatar->matrix = sim->matrix;
    sim->previous = sim->matrix;
    n->offset = {0.0f, 0.0f, 0.0f};
    dunUpdateNodeTransforms(s);
    dunComputeObjectRadius(s);
    return s;
}

void dunAddHullPoint(TDP *node, float x, float y, float z) {
    if (!node || !node->collision) return;
    CollisionModel *m = node->collision;
    if (m->pointCount < 0 || m->pointCount >= 16) return;
    for (int i = 0; i < m->pointCount; ++i)
        if (m->points[i].x == x && m->points[i].y == y && m->points[i].z == z) return;
    m->points[m->pointCount++] = {x, y, z};
}

void dunScaleCollisionVolumes(CollisionModel *model, float size) {
    if (!model) return;
    // A shape without a size has no scale to go from.
    if (model->size != 0.0f) {
        const float k = size / model->size;
        for (HitBox *b = model->boxes; b; b = b->next) {
            b->upper = {b->upper.x * k, b->upper.y * k, b->upper.z * k};
            b->lower = {b->lower.x * k, b->lower.y * k, b->lower.z * k};
        }
    }
    model->size = size;
}
