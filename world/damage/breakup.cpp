// Wreck break-up: a part's mesh cut into pieces by the seeds nearest each
// vertex (or by a plane through the impact point), each piece a new library
// model with its inside shown in the shared "carbon" material, flying off
// from the part's centre as the parts of one debris object or as objects
// of their own.
#include <cmath>
#include <cstring>
#include <vector>

#include "RES/util.h"
#include "core/log.h"
#include "render/vantor.h"
#include "world/damage/contact.h"
#include "world/damage/msghandler.h"
#include "world/damage/wreck.h"
#include "world/flight/flight.h"
#include "world/flight/step.h"
#include "world/objects/messages.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/records.h"
#include "world/services.h"

namespace {

// Upper bound on seeds per break: dunBreakSeeds clamps its count to it and callers size their seed
// arrays by it, so one cut yields at most this many pieces.
constexpr int kMaxSeeds = 64;
// dunRandomHullVertex tests at most this many vertices per call, or fewer when the model has
// fewer, which bounds the cost of each lookup.
constexpr int kHullTries = 45;
// Size of the halves array in dunBreakNearestIntoSceneItems; only its first two entries are ever
// paired as partners.
constexpr int kMaxPartners = 32;
// Outward divides both speeds by the broken item's radius, so they act as speed times radius: 2e8
// over a radius of 100000 gives 2000.
constexpr float kDebrisSpeed = 2e8f;
constexpr float kPieceSpeed = 2e7f;
// Floor on that radius: smaller items divide by 35000, so 2e8 gives at most about 5714.
constexpr float kLeastRadius = 35000;
// The shared material that the insides and caps of pieces are drawn in; dunCarbonMaterial finds it
// and sets it up once.
constexpr char kCarbon[] = "carbon";
constexpr char kColdMap[] = "vek\\resource\\art\\textures\\ships\\cold.pix";
// The carbon material's lighting: the grey ramp of the game palette.
constexpr uint8_t kCarbonIndexBase = 16;

// Axis-aligned bounds: lo holds each axis's least coordinate and hi its greatest.
struct Box {
    Vec3 lo, hi;
};

Vec3 At(const vt_vertex &v) { return {v.p.v[0], v.p.v[1], v.p.v[2]}; }
// Axis and SetAxis index a vector by 0, 1 and 2 for x, y and z; any other k falls to z.
float Axis(const Vec3 &v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }
void SetAxis(Vec3 &v, int k, float f) { (k == 0 ? v.x : k == 1 ? v.y : v.z) = f; }

// The first vertex sets both corners on every axis and the others widen them; with n zero the box
// stays at the origin.
Box Bounds(const vt_vertex *v, int n) {
    Box b = {{0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            const float c = v[i].p.v[k];
            if (i == 0 || c < Axis(b.lo, k)) SetAxis(b.lo, k, c);
            if (i == 0 || c > Axis(b.hi, k)) SetAxis(b.hi, k, c);
        }
    return b;
}

// Raises r to the whole power |e|, then inverts the result for a negative e; a zero product gives
// 0 instead of a division by zero. Example: r = -0.5 and e = 3 give -0.125, the odd power keeping
// the sign; e = -2 gives 4.
float WholePower(float r, int e) {
    float p = 1;
    for (int i = 0; i < (e < 0 ? -e : e); ++i) p *= r;
    if (e >= 0) return p;
    return p != 0 ? 1 / p : 0;
}

// How a break cut the part's model: each face's piece and border mark.
struct Cut {
    // Per face, the piece it goes to: a seed index for CutNearest, 0 or 1 for CutByPlane.
    std::vector<uint16_t> piece;
    // Per face, 255 when its corners lie in different pieces and 0 when all three agree;
    // BuildPiece marks the corners of such faces.
    std::vector<uint8_t> border;
};

// Each face takes the piece two of its corners share (the last pair
// tested), else that of a corner drawn at random.
void AssignFaces(const vt_model *m, const std::vector<uint16_t> &vertexPiece, Cut *cut) {
    cut->piece.resize(m->nfaces);
    cut->border.resize(m->nfaces);
    for (int f = 0; f < m->nfaces; ++f) {
        const uint16_t *c = m->faces[f].vertices;
        const uint16_t p[3] = {vertexPiece[c[0]], vertexPiece[c[1]], vertexPiece[c[2]]};
        // The random corner is drawn for every face, even when a pair is found, so each face uses
        // one draw. The three checks then override in order: with corners in pieces 2, 5, 2 only
        // the last check matches, and the face goes to 2.
        uint16_t piece = p[dunRand15() % 3];
        if (p[0] == p[1]) piece = p[0];
        if (p[1] == p[2]) piece = p[1];
        if (p[2] == p[0]) piece = p[2];
        cut->piece[f] = piece;
        cut->border[f] = p[0] == p[1] && p[1] == p[2] ? 0 : 255;
    }
}

// Each vertex goes to its nearest seed by approximate distance. Only a strictly smaller distance
// replaces the best, so a tie keeps the lower seed index; with count zero every vertex stays in
// piece 0.
Cut CutNearest(const vt_model *m, const Vec3 *seeds, int count) {
    std::vector<uint16_t> vertexPiece(m->nvertices, 0);
    for (int v = 0; v < m->nvertices; ++v) {
        const Vec3 p = At(m->vertices[v]);
        float best = 0;
        for (int s = 0; s < count; ++s) {
            const float d = VecLengthApprox({p.x - seeds[s].x, p.y - seeds[s].y, p.z - seeds[s].z});
            if (s == 0 || d < best) {
                best = d;
                vertexPiece[v] = uint16_t(s);
            }
        }
    }
    Cut cut;
    AssignFaces(m, vertexPiece, &cut);
    return cut;
}

// Vertices whose dot product with the normal is at most d, on or behind the plane, go to piece 1;
// those beyond it go to piece 0.
Cut CutByPlane(const vt_model *m, const Vec3 &normal, float d) {
    std::vector<uint16_t> vertexPiece(m->nvertices, 0);
    for (int v = 0; v < m->nvertices; ++v) vertexPiece[v] = VecDot(At(m->vertices[v]), normal) <= d ? 1 : 0;
    Cut cut;
    AssignFaces(m, vertexPiece, &cut);
    return cut;
}

// Planar texture coordinates from the piece's box: x across, and y or z
// (the box's deeper side) down.
void Planar(vt_vertex &v, const Box &b) {
    // u is the fraction of the way across x. v is the fraction along y, or along z when the box is
    // deeper in z than tall in y. A flat extent gives 0. Example: for a box with x from 0 to 10, a
    // vertex at x = 4 gets u = 0.4.
    const float w = b.hi.x - b.lo.x, h = b.hi.y - b.lo.y, depth = b.hi.z - b.lo.z;
    v.map.v[0] = w > 0 ? (v.p.v[0] - b.lo.x) / w : 0;
    if (depth <= h) v.map.v[1] = h > 0 ? (v.p.v[1] - b.lo.y) / h : 0;
    else v.map.v[1] = depth > 0 ? (v.p.v[2] - b.lo.z) / depth : 0;
}

// Unnormalised cross product (b - a) x (c - a): its direction follows the face's winding and its
// length is twice the face's area. BuildPiece only uses its sign against the cut normal.
Vec3 FaceNormal(const vt_model *m, const vt_face &f) {
    const Vec3 a = At(m->vertices[f.vertices[0]]), b = At(m->vertices[f.vertices[1]]),
               c = At(m->vertices[f.vertices[2]]);
    Vec3 n;
    VecCross({b.x - a.x, b.y - a.y, b.z - a.z}, {c.x - a.x, c.y - a.y, c.z - a.z}, n);
    return n;
}

// One piece of a cut as a registered "Shrapnel" model moved so that its
// vertices' mean is the origin (that mean, in the part's frame, in centre).
// side: -1 no planar cut, else the half (0 or 1) with the cut's normal.
vt_model *BuildPiece(const vt_model *src, const Cut &cut, int piece, int side, const Vec3 &normal, vt_material *carbon,
                     Vec3 *centre) {
    std::vector<int> faces;
    for (int f = 0; f < src->nfaces; ++f)
        if (cut.piece[f] == piece) faces.push_back(f);
    // A piece that no face went to builds nothing; the callers skip null results.
    if (faces.empty()) return nullptr;
    // Maps each source vertex index to the piece's own index, -1 until first met, so a shared
    // corner is copied only once.
    std::vector<int> remap(src->nvertices, -1);
    std::vector<vt_vertex> vertices;
    for (int f : faces)
        for (uint16_t c : src->faces[f].vertices) {
            if (remap[c] < 0) {
                remap[c] = int(vertices.size());
                vertices.push_back(src->vertices[c]);
                // index starts at 0 and becomes 1 for any vertex on a border face;
                // dunNextUnusedHullVertex later picks only vertices whose index is 0.
                vertices.back().index = 0;
            }
            if (cut.border[f]) vertices[remap[c]].index = 1;
        }
    const int nv = int(vertices.size()), nf = int(faces.size());
    const bool planar = side >= 0;
    // Leaves room for every vertex and face twice, for the inside copy or the cap, plus the cap's
    // centre vertex when planar; the counts are trimmed below to what is used.
    vt_model *m = VtModelAllocate("Shrapnel", 2 * nv + (planar ? 1 : 0), 2 * nf);
    if (!m) return nullptr;
    m->flags |= 6;
    for (int i = 0; i < nv; ++i) m->vertices[i] = vertices[i];
    for (int j = 0; j < nf; ++j) {
        // Faces keep the material and flags of the source; only their corners are renumbered
        // through remap.
        m->faces[j] = src->faces[faces[j]];
        for (uint16_t &c : m->faces[j].vertices) c = uint16_t(remap[c]);
    }
    // Bounds of the outer vertices only; they give the texture coordinates of the inside and the
    // cap.
    const Box box = Bounds(m->vertices, nv);
    int usedVertices = nv, usedFaces = nf;
    if (!planar) {
        // The inside: every vertex again behind the first, every face again
        // turned round, in carbon.
        for (int i = 0; i < nv; ++i) {
            // Inside copy i sits at nv + i, at the same position, with planar texture coordinates
            // and a random index below 191.
            vt_vertex &v = m->vertices[nv + i];
            v = m->vertices[i];
            Planar(v, box);
            v.index = uint8_t(dunRand15() % 191);
        }
        for (int j = 0; j < nf; ++j) {
            vt_face &f = m->faces[nf + j];
            f = m->faces[j];
            const uint16_t *c = m->faces[j].vertices;
            // Taking the corners in reverse turns the copy's winding round, so it faces inward;
            // the face is then moved to carbon.
            f.vertices[0] = uint16_t(c[2] + nv);
            f.vertices[1] = uint16_t(c[1] + nv);
            f.vertices[2] = uint16_t(c[0] + nv);
            f.material = carbon;
            f.flags = uint8_t(f.flags * 2);
        }
        usedVertices = 2 * nv;
        usedFaces = 2 * nf;
    } else {
        // The cap: the edge of the cut (vertices of fewer than 6 faces)
        // closed to its mean.
        std::vector<int> uses(nv, 0);
        // Counts how many faces use each vertex; a vertex used by fewer than 6 faces is taken to
        // lie on the cut's edge.
        for (int j = 0; j < nf; ++j)
            for (uint16_t c : m->faces[j].vertices) ++uses[c];
        Vec3 mean = {0, 0, 0};
        int edges = 0;
        for (int i = 0; i < nv; ++i)
            if (uses[i] < 6) {
                const Vec3 p = At(m->vertices[i]);
                mean = {mean.x + p.x, mean.y + p.y, mean.z + p.z};
                ++edges;
            }
        // With no edge vertex no cap is built, and the piece keeps only its outer faces.
        if (edges > 0) {
            vt_vertex &e = m->vertices[nv];
            // The centre vertex copies vertex 0's other fields, then takes the edge mean as its
            // position, index 191 and planar texture coordinates.
            e = m->vertices[0];
            e.p.v[0] = mean.x / float(edges);
            e.p.v[1] = mean.y / float(edges);
            e.p.v[2] = mean.z / float(edges);
            e.index = 191;
            Planar(e, box);
            usedVertices = nv + 1;
            // Each face with at least two edge corners adds one fan triangle from its first two
            // edge corners to the centre; a face with three edge corners still adds only one. The
            // bound on usedFaces keeps the fan within the allocation.
            for (int j = 0; j < nf && usedFaces < 2 * nf; ++j) {
                int edge[3], k = 0;
                for (uint16_t c : m->faces[j].vertices)
                    if (uses[c] < 6) edge[k++] = c;
                if (k < 2) continue;
                vt_face &f = m->faces[usedFaces];
                f = m->faces[j];
                f.vertices[0] = uint16_t(edge[0]);
                f.vertices[1] = uint16_t(edge[1]);
                f.vertices[2] = uint16_t(nv);
                f.material = carbon;
                const float along = float(VecDot(FaceNormal(m, f), normal));
                // Piece 0 holds the vertices beyond the plane, so its cap is turned to face
                // against the normal, toward the other half; piece 1's cap faces along the normal.
                // A zero dot product leaves the winding as it is.
                if ((side == 0 && along > 0) || (side == 1 && along < 0)) std::swap(f.vertices[0], f.vertices[1]);
                ++usedFaces;
            }
        }
    }
    m->nvertices = uint16_t(usedVertices);
    m->nfaces = uint16_t(usedFaces);
    // The mean covers every used vertex. The cap's centre vertex pulls it, but the inside copies
    // sit on the outer vertices and leave it at the outer mean.
    Vec3 c = {0, 0, 0};
    for (int i = 0; i < usedVertices; ++i) {
        const Vec3 p = At(m->vertices[i]);
        c = {c.x + p.x, c.y + p.y, c.z + p.z};
    }
    c = {c.x / float(usedVertices), c.y / float(usedVertices), c.z / float(usedVertices)};
    // Shifting by the mean centres the model on its origin; the caller places the node at centre,
    // so the piece shows where it was.
    for (int i = 0; i < usedVertices; ++i) {
        m->vertices[i].p.v[0] -= c.x;
        m->vertices[i].p.v[1] -= c.y;
        m->vertices[i].p.v[2] -= c.z;
    }
    *centre = c;
    return VtModelAdd(m);
}

struct Piece {
    vt_model *model;
    // Set from BuildPiece's mean, before the shift.
    Vec3 centre;  // in the part's frame
};

// An item without a simulation counts as radius 0, which Outward raises to kLeastRadius.
float Radius(const SceneItem *item) { return item->sim ? item->sim->radius : 0; }

// The outward velocity of a piece from the part's centre.
Vec3 Outward(const Vec3 &centre, float speedConstant, const SceneItem *broken) {
    // Points from the part's origin to the piece's centre, scaled so that smaller items throw
    // their pieces faster: speedConstant 2e7 and radius 50000 give 400.
    Vec3 d = centre;
    VecNormalise(d);
    const float r = Radius(broken);
    const float speed = speedConstant / (r > kLeastRadius ? r : kLeastRadius);
    return {d.x * speed, d.y * speed, d.z * speed};
}

// The part back on its given detail slot's model.
void ShowSlot(TDP *part, int slot, bool onlyFromFar) {
    vt_model *model = static_cast<vt_model *>(part->savedModel[slot]);
    if (!model) return;
    // With onlyFromFar, the switch happens only while the actor shows slot 2's model.
    if (onlyFromFar && !(part->actor && part->actor->model == part->savedModel[2])) return;
    if (part->actor) part->actor->model = model;
    part->model = model;
}

bool Belongs(SceneItem *item, TDP *part) {
    // True only for a non-null part that is found in the item's avatar tree.
    return item->avatar && item->avatar->root && part && CountNodeInTree(item->avatar->root, part);
}

// The pieces of the part's model cut by n seeds about the impact.
std::vector<Piece> NearestPieces(TDP *part, int n, const Vec3 &impact, float exponent, uint32_t carbonFlags) {
    std::vector<Piece> pieces;
    const auto *model = static_cast<const vt_model *>(part->model);
    if (!model || !model->vertices || !model->faces || model->nfaces == 0) return pieces;
    Vec3 seeds[kMaxSeeds];
    // Gives at most one piece per seed; seeds whose piece got no faces are dropped.
    const int count = dunBreakSeeds(model, impact, n, exponent, seeds);
    if (count == 0) return pieces;
    const Cut cut = CutNearest(model, seeds, count);
    vt_material *carbon = dunCarbonMaterial(carbonFlags);
    for (int s = 0; s < count; ++s) {
        Piece p{};
        p.model = BuildPiece(model, cut, s, -1, {0, 0, 0}, carbon, &p.centre);
        if (p.model) pieces.push_back(p);
    }
    return pieces;
}

void RemoveBroken(SceneItem *item) {
    // The item stops colliding and handling contacts at once, before the remove message it posts
    // to itself is handled.
    if (item->avatar->root) item->avatar->root->flags &= ~TDPFlag::Collidable;
    item->avatar->contactHandler = nullptr;
    dunMsgPost(item->receiverId, item->receiverId, 0, MsgRemove, 0, nullptr);
}

// Shows a piece's model on a part that owns it (it goes with the part).
void ShowPiece(TDP *node, vt_model *model) {
    node->model = model;
    node->savedModel[0] = model;
    node->flags |= TDPFlag::HasActor | TDPFlag::OwnsModel;
    dunCall(dunPresent().addToScene, node, static_cast<void *>(model), 3, 0);
}

// The debris object the pieces fly apart on: the broken object's place
// and motion, drifting, its pieces parts chained after its root.
SceneItem *DebrisObject(SceneItem *broken, TDP *part, const std::vector<Piece> &pieces, float speedConstant) {
    SceneItem *d = dunCreateSceneItem();
    dunLinkSceneItem(d, SceneFlag::Appended);
    Sim *s = dunAttachSim(d, dunSimDrift);
    dunSetDrawRoutines(d, dunCopySimToModel, dunPresent().presentation);
    TDP *root = dunAttachTDP(d);
    // The root is a joint with no actor and no collision; the pieces are the visible parts.
    root->flags = (root->flags & ~(TDPFlag::HasActor | TDPFlag::Collidable)) | TDPFlag::Joint;
    root->materialName = broken->avatar->root ? broken->avatar->root->materialName : nullptr;
    for (int k = 3; k <= 4; ++k) d->avatar->channelValues[k] = int32_t(float(dunRand15()) * 6 / 32768 - 3);
    // The debris starts with the broken object's place, motion, mass and radius; without a sim
    // these keep their defaults.
    if (const Sim *b = broken->sim) {
        s->matrix = b->matrix;
        s->previous = b->previous;
        s->velocity = b->velocity;
        s->mass = b->mass;
        s->position = b->position;
        s->radius = b->radius;
    }
    d->systemNumber = broken->systemNumber;
    dunSetMessageHandler(d, dunHandleMessages);
    d->avatar->contactHandler = dunCollideShips;
    dunCopySimToModel(d);
    // The pieces are chained through sibling after the root, and the debris object owns each one.
    TDP *previous = root;
    for (const Piece &p : pieces) {
        TDP *t = dunNewTDP();
        t->owner = d;
        previous->sibling = t;
        previous = t;
        // The piece sits where it was on the part.
        Vec3 at;
        // The part's local matrix rotates and translates the piece's centre into the object's
        // frame.
        MatRotateVector(part->local, p.centre, at);
        at = {at.x + part->local.m[12], at.y + part->local.m[13], at.z + part->local.m[14]};
        t->offset = at;
        MatTranslate(at.x, at.y, at.z, t->local);
        t->offsetVelocity = Outward(p.centre, speedConstant, broken);
        t->flags = (t->flags | TDPFlag::HasActor) & ~TDPFlag::Collidable;
        t->materialName = part->materialName;
        dunAddNodeChannel(t, 10, 3);
        dunAddNodeChannel(t, 11, 3);
        dunAddNodeChannel(t, 12, 4);
        // About half of the pieces, going by the draw, run their animation reversed.
        if (dunRand15() >= 16385) t->flags |= TDPFlag::ReversedAnimation;
        t->model = p.model;
        // The radius comes from the model just set, before the piece is shown.
        dunComputeModelRadius(t);
        ShowPiece(t, p.model);
    }
    return d;
}

int SpinFrom(float spin) {
    // The spin is truncated, and a positive value is raised by one so the draw can reach it: spin
    // 2.7 gives 0, 1 or 2. Any value between -1 and 1 gives 0 without a draw.
    int m = int(spin);
    if (m > 0) ++m;
    return m == 0 ? 0 : dunRand15() % m;
}

}  // namespace

int dunBreakSeeds(const vt_model *model, Vec3 impact, int count, float exponent, Vec3 *seeds) {
    // A null model, no vertices, or a count of zero or less gives no seeds.
    if (!model || !model->vertices || count <= 0) return 0;
    if (count > kMaxSeeds) count = kMaxSeeds;
    const Box b = Bounds(model->vertices, model->nvertices);
    // A fractional power of a negative draw has no value: the exponent is
    // taken as a whole number.
    const int e = int(exponent);
    // Each coordinate moves from the impact toward the box's hi side by the fraction r when r is
    // positive, and toward lo by |r| when r is negative. Example: impact x = 0, box x from -10 to
    // 20, draw 0.5 and exponent 3 give r = 0.125 and x = 2.5. Larger exponents pull the seeds
    // toward the impact.
    for (int s = 0; s < count; ++s)
        for (int k = 0; k < 3; ++k) {
            const float r = WholePower(float(dunRand15()) / 32767 * 2 - 1, e);
            const float p = Axis(impact, k);
            SetAxis(seeds[s], k, r > 0 ? p + (Axis(b.hi, k) - p) * r : p + (p - Axis(b.lo, k)) * r);
        }
    return count;
}

vt_material *dunCarbonMaterial(uint32_t flags) {
    // A missing material comes back null. A material that already has a colour map is returned
    // unchanged, so the flags of the first call that set it up stay.
    vt_material *m = VtMaterialFind(kCarbon);
    if (!m || m->colour_map) return m;
    m->colour_map = VtMapFind(kColdMap);
    m->index_base = kCarbonIndexBase;
    m->flags = flags;
    VtMaterialUpdate(m, 0x7fff);
    return m;
}

SceneItem *dunBreakNearest(SceneItem *item, TDP *part, int n, float x, float y, float z, float exponent) {
    // A null item is fatal; a part outside its tree returns null and breaks nothing.
    if (!item) dunFatalError("dunBreakNearest");
    if (!Belongs(item, part)) return nullptr;
    // Switching the part's model first means the cut is made on slot 1's model whenever that
    // switch applies.
    ShowSlot(part, 1, true);
    const std::vector<Piece> pieces = NearestPieces(part, n, {x, y, z}, exponent, 6);
    // When no piece could be made, the item is left as it was.
    if (pieces.empty()) return nullptr;
    // The debris is built before the item is removed because it copies the item's sim and root
    // material.
    SceneItem *debris = DebrisObject(item, part, pieces, kDebrisSpeed);
    RemoveBroken(item);
    return debris;
}

SceneItem *dunBreakIntoWreck(SceneItem *item) {
    if (!item || !item->avatar || !item->avatar->root) return nullptr;
    TDP *root = item->avatar->root;
    // One seed gives one piece: the whole root model with its inside added, placed on a debris
    // object. The item itself is not removed here.
    const std::vector<Piece> pieces = NearestPieces(root, 1, {0, 0, 0}, 3.0f, 6);
    if (pieces.empty()) return nullptr;
    return DebrisObject(item, root, pieces, kDebrisSpeed);
}

SceneItem *dunBreakNearestIntoSceneItems(SceneItem *item, TDP *part, int n, float x, float y, float z, float exponent,
                                         uint8_t planar, uint8_t explode) {
    // The part goes back to slot 0's model before the item is checked, and the cut is made on that
    // model.
    if (part) ShowSlot(part, 0, false);
    if (!item) dunFatalError("dunBreakNearestIntoSceneItems");
    if (!Belongs(item, part)) return nullptr;
    const auto *model = static_cast<const vt_model *>(part->model);
    if (!model || !model->vertices || !model->faces || model->nfaces == 0) return nullptr;
    Vec3 seeds[kMaxSeeds];
    // Seeds are drawn even for a planar cut, which then ignores them.
    const int count = dunBreakSeeds(model, {x, y, z}, n, exponent, seeds);
    vt_material *carbon = dunCarbonMaterial(5);
    std::vector<Piece> pieces;
    Vec3 normal = {0, 0, 0};
    // The plane passes through the impact point, with its normal taken from the part's -y axis
    // through its local matrix; pieces 0 and 1 become the two halves.
    if (planar) {
        Vec3 impact;
        MatTransformPoint(impact, {x, y, z}, part->local);
        MatTransformPoint(normal, {0, -1, 0}, part->local);
        VecNormalise(normal);
        const Cut cut = CutByPlane(model, normal, float(VecDot(normal, impact)));
        for (int side = 0; side < 2; ++side) {
            Piece p{};
            p.model = BuildPiece(model, cut, side, side, normal, carbon, &p.centre);
            if (p.model) pieces.push_back(p);
        }
    } else if (count > 0) {
        const Cut cut = CutNearest(model, seeds, count);
        for (int s = 0; s < count; ++s) {
            Piece p{};
            p.model = BuildPiece(model, cut, s, -1, normal, carbon, &p.centre);
            if (p.model) pieces.push_back(p);
        }
    }
    if (pieces.empty()) return nullptr;
    const Avatar *av = item->avatar;
    const Sim *bs = item->sim;
    const TDP *brokenRoot = av->root;
    SceneItem *first = nullptr;
    SceneItem *halves[kMaxPartners] = {};
    int made = 0;
    // Each piece becomes a scene item of its own that starts from the broken item's motion and
    // matrix.
    for (const Piece &p : pieces) {
        SceneItem *o = dunCreateSceneItem();
        dunLinkSceneItem(o, SceneFlag::RecordsNearest);
        dunMoveNextToCurrent(o);
        dunSetMessageHandler(o, dunHandleMessages);
        Sim *s = dunAttachSim(o, dunSimSpawnedNode);
        dunSetDrawRoutines(o, dunCopySimToModel, dunPresent().presentation);
        o->avatar->contactHandler = dunCollideShips;
        o->avatar->flags = av->flags;
        o->systemNumber = item->systemNumber;
        TDP *root = dunAttachTDP(o);
        root->flags |= TDPFlag::HasActor | TDPFlag::Collidable;
        root->materialName = part->materialName;
        root->model = p.model;
        ShowPiece(root, p.model);
        // The collision data is shared with the broken root.
        root->collision = brokenRoot ? brokenRoot->collision : nullptr;
        // The ship's record is copied so that each piece acts as a ship of its own; its damage
        // starts over at 0 of 10 and its flight parameters are cleared.
        if (bs && bs->shipInfo) {
            ShipInfo *info = dunAllocShipInfo();
            if (info) {
                *info = *bs->shipInfo;
                // What the ship owned stays with it: ports, attached
                // objects, the group's leadership.
                info->flags = (info->flags | ShipFlag::InUse) & ~ShipFlag::GroupHolder;
                info->ports = nullptr;
                info->attached = nullptr;
                info->damage.mask = 0xFFFF;
                info->damage.maximum = 10;
                info->damage.damage = 0;
                info->current = FlightParams{};
                s->shipInfo = info;
                s->flight = &info->current;
            }
        }
        dunComputeModelRadius(root);
        // The sim's radius follows the piece's own model, not the broken item's.
        s->radius = root->radius;
        if (bs) {
            s->velocity = bs->velocity;
            s->matrix = bs->matrix;
            s->previous = bs->previous;
            s->position = bs->position;
        }
        Vec3 w;
        const Vec3 out = Outward(p.centre, kPieceSpeed, item);
        // The outward velocity, worked out in the part's frame, is carried into the world by the
        // transpose of the item's matrix.
        MatTransformPointTransposed(w, out, bs ? bs->matrix : av->matrix);
        if (!planar) {
            Vec3 offset = {w.x * 250, w.y * 250, w.z * 250};
            const float r2 = 2 * Radius(item);
            const float length = float(VecLength(offset));
            // A piece pushed out less than twice the item's radius is set at exactly that
            // distance: radius 1000 and a push of 500 become 2000. A zero push goes along z.
            if (length < r2) {
                Vec3 d = offset;
                if (VecNormalise(d) == 0) d = {0, 0, 1};
                offset = {d.x * r2, d.y * r2, d.z * r2};
            }
            s->position = {s->position.x + offset.x, s->position.y + offset.y, s->position.z + offset.z};
            o->yawSpin = float(SpinFrom(item->yawSpin));
            o->pitchSpin = float(SpinFrom(item->pitchSpin));
        } else {
            s->velocity = {s->velocity.x + w.x * 250, s->velocity.y + w.y * 250, s->velocity.z + w.z * 250};
            s->speed = VecLengthApprox(s->velocity);
            Vec3 at;
            MatTransformPointTransposed(at, p.centre, bs ? bs->matrix : av->matrix);
            s->position = {s->position.x + at.x, s->position.y + at.y, s->position.z + at.z};
            // Halves spin faster the lower the break generation: generation 2 gives a factor of 1
            // and spins between -2 and 2.
            const float faster = float(3 - av->breakGeneration);
            o->yawSpin = (float(dunRand15()) * 4 / 32767 - 2) * faster;
            o->pitchSpin = (float(dunRand15()) * 4 / 32767 - 2) * faster;
        }
        // The matrix's translation is set from the position so the two agree before the model is
        // updated.
        s->matrix.m[12] = float(s->position.x);
        s->matrix.m[13] = float(s->position.y);
        s->matrix.m[14] = float(s->position.z);
        o->avatar->secondHandler = av->secondHandler;
        // Each piece is one generation below the broken item.
        o->avatar->breakGeneration = int8_t(av->breakGeneration - 1);
        dunCopySimToModel(o);
        if (explode) {
            const DamageRecord none = {};
            // explode posts a MsgDestroyed record to the piece itself, with a value of 500 plus a
            // draw below 100.
            dunPostDamageRecord(o->receiverId, o->receiverId, uint32_t(500 + dunRand15() % 100), MsgDestroyed, &none);
        }
        if (planar) {
            dunCall(dunPresent().spawnDebrisBurst, o, 10000);
            // Only planar halves are recorded; the first two become each other's partners.
            if (made < kMaxPartners) halves[made] = o;
        }
        if (!first) first = o;
        ++made;
    }
    if (planar && made >= 2) {
        halves[0]->avatar->partner = halves[1];
        halves[1]->avatar->partner = halves[0];
    }
    // The item is removed only after every piece has read its avatar and sim.
    RemoveBroken(item);
    return first;
}

// Starting at cursor and wrapping round, finds the first vertex whose index is 0 and returns the
// cursor just past it. Example: with 5 vertices, cursor 3 and vertex 4 as the first match, out is
// vertex 4 and 0 comes back. With no match, out stays zero and the cursor is returned.
uint16_t dunNextUnusedHullVertex(Vec3 *out, const TDP *part, uint16_t cursor) {
    *out = {0, 0, 0};
    const auto *m = part ? static_cast<const vt_model *>(part->model) : nullptr;
    if (!m || !m->vertices || m->nvertices == 0) return 0;
    const int n = m->nvertices;
    // A cursor past the end starts again at 0.
    if (cursor >= n) cursor = 0;
    for (int k = 0; k < n; ++k) {
        const int i = (cursor + k) % n;
        if (m->vertices[i].index != 0) continue;
        *out = At(m->vertices[i]);
        return uint16_t((i + 1) % n);
    }
    return cursor;
}

// Starts from cursor, or from a random vertex when cursor is negative. It tests at most kHullTries
// vertices for a z strictly between zLow and zHigh and returns the index after the first hit. With
// no hit, the cursor moves on by the number tested: 100 vertices and cursor 90 give 35, so the
// next call looks further on.
int32_t dunRandomHullVertex(Vec3 *out, const TDP *part, int32_t cursor, float zLow, float zHigh) {
    *out = {0, 0, 0};
    const auto *m = part ? static_cast<const vt_model *>(part->model) : nullptr;
    // A null part or an empty model gives 0, with out left at zero.
    if (!m || !m->vertices || m->nvertices == 0) return 0;
    const int n = m->nvertices;
    if (cursor < 0) cursor = dunRand15() % n;
    cursor %= n;
    const int tries = n < kHullTries ? n : kHullTries;
    for (int k = 0; k < tries; ++k) {
        const int i = (cursor + k) % n;
        const float z = m->vertices[i].p.v[2];
        if (!(zLow < z && z < zHigh)) continue;
        *out = At(m->vertices[i]);
        return (i + 1) % n;
    }
    return (cursor + tries) % n;
}
