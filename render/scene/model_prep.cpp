// Model preparation: the prepared form a renderer draws, made from a
// model's vertex and face arrays.
//
// Every face corner becomes a prepared vertex unless an equal one exists:
// corners of one material at one position with the same texture
// coordinates and the same smoothed normal are welded (with
// VT_MODF_NO_WELD, corners naming the same vertex with the same normal).
// A corner's normal is the sum of the plane normals of the faces meeting
// at its position that share a smoothing group with its face (and, by
// crease, lie within the crease angle of it).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/scene/scenestate.h"

namespace {

// A plane normal component never goes below this.
constexpr vt_scalar kNormalLow = -0.99999988f;

// Up to this many materials the faces are counted out by material.
constexpr vt_uint_32 kFewMaterials = 8;

// A total order on floats, NaN after every number, so that sorting cannot
// go astray on bad positions.
int cmpf(vt_scalar a, vt_scalar b) {
    bool an = a != a, bn = b != b;
    if (an || bn)
        return an == bn ? 0 : (an ? 1 : -1);
    return a < b ? -1 : (a > b ? 1 : 0);
}

int cmpv(const vt_scalar *a, const vt_scalar *b, int n) {
    for (int i = 0; i < n; i++)
        if (int c = cmpf(a[i], b[i]))
            return c;
    return 0;
}

int cmpp(const void *a, const void *b) {
    auto x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

void facePlane(vt_vector4 *eqn, const vt_vector3 &p0, const vt_vector3 &p1, const vt_vector3 &p2) {
    VtPlaneEquation(eqn, &p0, &p1, &p2);
    for (int i = 0; i < 3; i++)
        eqn->v[i] = std::clamp(eqn->v[i], kNormalLow, 1.0f);
}

// a += b, the sum VtVector3Add makes, in line.
void addTo(vt_vector3 &a, const vt_vector3 &b) {
    for (int i = 0; i < 3; i++)
        a.v[i] += b.v[i];
}

vt_vector3 unitNormal(const vt_vector3 &sum) {
    vt_vector3 n;
    if (!VtVector3Normalise(&n, &sum))
        VtVector3Set(&n, 1, 0, 0);
    return n;
}

vt_vector3 minusPivot(const vt_vector3 &p, const vt_model *m) {
    vt_vector3 r;
    VtVector3Sub(&r, &p, &m->pivot);
    return r;
}

struct corner {
    vt_vector3 nsum;
    vt_uint_32 vertex;
    vt_uint_32 face;
};

// A face normal meeting others at one position, with how often it meets,
// and the first corner of its kind whose normal sum is made (kNoCorner
// while none is).
struct contribution {
    vt_uint_32 mask;
    vt_vector3 n;
    vt_vector3 sum;
    vt_uint_32 summed;
};

constexpr vt_uint_32 kNoCorner = ~vt_uint_32(0);

struct weld_key {
    vt_uint_32 k[8];
    vt_uint_32 vertex;
};

// A vertex's position as three keys of the same order (see sortKey).
struct place_key {
    vt_uint_32 k[3];
    vt_uint_32 vertex;
};

// Float bits turned into an unsigned key of the same order (NaN after
// every number, -0 equal to 0).
vt_uint_32 sortKey(vt_scalar f) {
    if (f != f)
        return 0xFFC00000u;
    if (f == 0)
        f = 0;
    vt_uint_32 b;
    memcpy(&b, &f, sizeof b);
    return (b & 0x80000000u) ? ~b : b | 0x80000000u;
}

struct edge_record {
    vt_uint_32 face;
    vt_uint_32 number;
    vt_int_32 next; // the next record of the same direction, -1 at the end
    vt_uint_32 matched;
};

// The edges not yet matched, by direction (from, to), oldest first: an
// open-addressed table of list heads. Prepared vertex numbers are unique
// across groups, so one table serves every group.
struct edge_slot {
    uint64_t key; // kNoEdge when free
    vt_int_32 head, tail;
};

constexpr uint64_t kNoEdge = ~uint64_t(0);

struct edge_index {
    edge_slot *slots;
    vt_size mask;

    static vt_size capacity(vt_size records) {
        vt_size c = 16;
        while (c < 2 * records)
            c *= 2;
        return c;
    }
    void clear() {
        for (vt_size i = 0; i <= mask; i++)
            slots[i] = edge_slot{kNoEdge, -1, -1};
    }
    edge_slot *find(vt_uint_32 from, vt_uint_32 to, bool add) {
        uint64_t key = uint64_t(from) << 32 | to;
        vt_size i = vt_size((key * 0x9E3779B97F4A7C15ull) >> 40) & mask;
        while (slots[i].key != key) {
            if (slots[i].key == kNoEdge) {
                if (!add)
                    return nullptr;
                slots[i].key = key;
                break;
            }
            i = (i + 1) & mask;
        }
        return &slots[i];
    }
};

// Carves aligned slices out of one scratch block.
struct arena {
    vt_uint_8 *base;
    vt_size used;
    template <class T> T *take(vt_size n) {
        used = (used + alignof(T) - 1) & ~(alignof(T) - 1);
        T *p = reinterpret_cast<T *>(base + used);
        used += n * sizeof(T);
        return p;
    }
    template <class T> static vt_size need(vt_size n) { return n * sizeof(T) + alignof(T); }
};

vt_size align32(vt_size n) { return (n + 31) & ~vt_size(31); }

void computeBounds(vt_model *m) {
    if (m->nvertices == 0) {
        m->radius = 0;
        memset(&m->bounds, 0, sizeof m->bounds);
        return;
    }
    double r2 = 0;
    m->bounds.min = m->bounds.max = m->vertices[0].p;
    for (int i = 0; i < m->nvertices; i++) {
        const vt_vector3 &p = m->vertices[i].p;
        double d = double(p.v[0]) * p.v[0] + double(p.v[1]) * p.v[1] + double(p.v[2]) * p.v[2];
        if (d > r2)
            r2 = d;
        VtBounds3AddPoint(&m->bounds, &p);
    }
    m->radius = vt_scalar(std::sqrt(r2));
}

// Planes from the prepared vertices, then unit vertex normals from the
// planes of the faces that use each vertex.
void refreshPlanesAndNormals(vt_prepared_group &g, bool normals) {
    for (int f = 0; f < g.nfaces; f++) {
        vt_prepared_face &pf = g.faces[f];
        facePlane(&pf.eqn, g.vertices[pf.vertices[0]].p, g.vertices[pf.vertices[1]].p, g.vertices[pf.vertices[2]].p);
    }
    if (!normals)
        return;
    for (int v = 0; v < g.nvertices; v++)
        VtVector3Set(&g.vertices[v].n, 0, 0, 0);
    for (int f = 0; f < g.nfaces; f++) {
        const vt_prepared_face &pf = g.faces[f];
        const vt_vector3 fn = {{pf.eqn.v[0], pf.eqn.v[1], pf.eqn.v[2]}};
        for (int k = 0; k < 3; k++)
            addTo(g.vertices[pf.vertices[k]].n, fn);
    }
    for (int v = 0; v < g.nvertices; v++)
        g.vertices[v].n = unitNormal(g.vertices[v].n);
}

// Patches the prepared form in place. False when it no longer matches the
// arrays (a source number out of range): the caller rebuilds.
bool quickRefresh(vt_model *m, vt_uint_16 flags) {
    vt_prepared_model *pm = m->prepared;
    for (int gi = 0; gi < pm->ngroups; gi++) {
        const vt_prepared_group &g = pm->groups[gi];
        for (int v = 0; v < g.nvertices; v++)
            if (g.vertex_user[v] >= m->nvertices)
                return false;
        for (int f = 0; f < g.nfaces; f++)
            if (g.face_user[f] >= m->nfaces)
                return false;
    }
    bool custom = (m->flags & VT_MODF_CUSTOM_NORMALS) != 0;
    for (int gi = 0; gi < pm->ngroups; gi++) {
        vt_prepared_group &g = pm->groups[gi];
        for (int v = 0; v < g.nvertices; v++) {
            const vt_vertex &src = m->vertices[g.vertex_user[v]];
            vt_prepared_vertex &pv = g.vertices[v];
            if (flags & VT_MODU_VERTEX_POSITIONS)
                pv.p = minusPivot(src.p, m);
            if (flags & VT_MODU_VERTEX_COLOURS)
                g.vertex_colours[v] = VtPackColour(src.index, src.red, src.grn, src.blu);
            if (flags & VT_MODU_VERTEX_MAPPING)
                pv.map = src.map;
            if ((flags & VT_MODU_VERTEX_NORMALS) && custom)
                pv.n = src.n;
        }
        if (flags & VT_MODU_FACE_COLOURS)
            for (int f = 0; f < g.nfaces; f++) {
                const vt_face &src = m->faces[g.face_user[f]];
                g.face_colours[f] = VtPackColour(src.index, src.red, src.grn, src.blu);
            }
        // The planes go first: normals made from the old planes would lag
        // one refresh behind moving vertices.
        if (flags & VT_MODU_VERTEX_POSITIONS)
            refreshPlanesAndNormals(g, !custom);
    }
    return true;
}

// A run of faces of one material and the prepared vertices it owns, with
// the count of its edge numbers.
struct range {
    vt_uint_32 f0, nf, v0, nv, nedges;
};
// The group ranges reuse the contribution area, no longer needed by then.
static_assert(sizeof(range) <= sizeof(contribution), "group ranges fit");

// A build from scratch: the model's arrays and flags, and the slices of one
// scratch block its steps work in, each step leaving what the next reads.
struct build_work {
    vt_model *m;
    vt_face *faces;
    const vt_vertex *verts;
    vt_uint_32 nf, nc, nv;
    bool custom, crease, noWeld;
    double cosCrease;
    vt_uint_8 *block;
    corner *corners;
    vt_uint_32 *order;     // corners by position
    vt_uint_32 *faceOrder; // faces by material
    vt_uint_32 *matRank;   // each face's place among the materials
    vt_uint_32 *matStart;
    place_key *places;   // vertices by position
    vt_uint_32 *posRank; // equal for vertices at one position
    vt_uint_32 *rankStart;
    vt_uint_32 *cornerPv; // prepared vertex of each corner
    vt_uint_32 *pvFirst;  // first corner of each prepared vertex
    vt_uint_32 *edgeNo;   // edge number of each corner's edge
    contribution *contrib;
    weld_key *welds;
    edge_record *edges;
    edge_index open;
    vt_uint_32 npv, ngroups;
    range *ranges;
};

// The scratch block carved into the work's slices, and each face's corners
// set out. False when the block cannot be had.
bool takeScratch(build_work &w) {
    const vt_uint_32 nf = w.nf, nc = w.nc, nv = w.nv;
    vt_size need = arena::need<corner>(nc) + arena::need<vt_uint_32>(nc) * 4 + arena::need<vt_uint_32>(nf) * 2 +
                   arena::need<vt_uint_32>(nf + 1) + arena::need<place_key>(nv) + arena::need<vt_uint_32>(nv) +
                   arena::need<vt_uint_32>(nv + 1) + arena::need<contribution>(nc) + arena::need<weld_key>(nc) +
                   arena::need<edge_record>(nc) + arena::need<edge_slot>(edge_index::capacity(nc));
    w.block = static_cast<vt_uint_8 *>(VtScratchAllocate(need ? need : 1));
    if (w.block == nullptr)
        return false;
    arena a{w.block, 0};
    w.corners = a.take<corner>(nc);
    w.order = a.take<vt_uint_32>(nc);
    w.faceOrder = a.take<vt_uint_32>(nf);
    w.matRank = a.take<vt_uint_32>(nf);
    w.matStart = a.take<vt_uint_32>(nf + 1);
    w.places = a.take<place_key>(nv);
    w.posRank = a.take<vt_uint_32>(nv);
    w.rankStart = a.take<vt_uint_32>(nv + 1);
    w.cornerPv = a.take<vt_uint_32>(nc);
    w.pvFirst = a.take<vt_uint_32>(nc);
    w.edgeNo = a.take<vt_uint_32>(nc);
    w.contrib = a.take<contribution>(nc);
    w.welds = a.take<weld_key>(nc);
    w.edges = a.take<edge_record>(nc);
    w.open = edge_index{a.take<edge_slot>(edge_index::capacity(nc)), edge_index::capacity(nc) - 1};

    for (vt_uint_32 f = 0; f < nf; f++)
        for (int k = 0; k < 3; k++)
            w.corners[3 * f + k] = corner{{{0, 0, 0}}, w.faces[f].vertices[k], f};
    return true;
}

// Faces by material (faceOrder) and each face's material's rank. A model
// has few materials: they are sorted on their own and the faces counted
// out by them, in their order; with many, the faces are sorted.
void facesByMaterial(build_work &w) {
    const vt_uint_32 nf = w.nf;
    const vt_face *const faces = w.faces;
    vt_uint_32 *const faceOrder = w.faceOrder, *const matRank = w.matRank;
    vt_material *few[kFewMaterials];
    vt_uint_32 nfew = 0;
    for (vt_uint_32 f = 0, at = 0; f < nf && nfew <= kFewMaterials; f++) {
        vt_material *mat = faces[f].material;
        if (nfew && few[at] == mat)
            continue;
        for (at = 0; at < nfew && few[at] != mat; at++)
            ;
        if (at == nfew && nfew++ < kFewMaterials)
            few[at] = mat;
    }
    if (nfew <= kFewMaterials) {
        std::sort(few, few + nfew, [](vt_material *x, vt_material *y) { return cmpp(x, y) < 0; });
        vt_uint_32 count[kFewMaterials + 1] = {};
        for (vt_uint_32 f = 0, rank = 0; f < nf; f++) {
            if (few[rank] != faces[f].material)
                for (rank = 0; few[rank] != faces[f].material; rank++)
                    ;
            matRank[f] = rank;
            count[rank + 1]++;
        }
        for (vt_uint_32 r = 0; r < nfew; r++)
            count[r + 1] += count[r];
        for (vt_uint_32 f = 0; f < nf; f++)
            faceOrder[count[matRank[f]]++] = f;
    } else {
        for (vt_uint_32 f = 0; f < nf; f++)
            faceOrder[f] = f;
        std::sort(faceOrder, faceOrder + nf, [&](vt_uint_32 x, vt_uint_32 y) {
            if (int c = cmpp(faces[x].material, faces[y].material))
                return c < 0;
            return x < y;
        });
        for (vt_uint_32 i = 0, rank = 0; i < nf; i++) {
            if (i && faces[faceOrder[i]].material != faces[faceOrder[i - 1]].material)
                rank++;
            matRank[faceOrder[i]] = rank;
        }
    }
}

// Vertices by position (their ranks, equal at one position), then the
// corners in that order (order: a counting sort by the ranks).
void cornersByPosition(build_work &w) {
    const vt_uint_32 nc = w.nc, nv = w.nv;
    const corner *const corners = w.corners;
    place_key *const places = w.places;
    vt_uint_32 *const posRank = w.posRank, *const rankStart = w.rankStart, *const order = w.order;
    for (vt_uint_32 v = 0; v < nv; v++) {
        const vt_scalar *p = w.verts[v].p.v;
        places[v] = place_key{{sortKey(p[0]), sortKey(p[1]), sortKey(p[2])}, v};
    }
    std::sort(places, places + nv, [](const place_key &x, const place_key &y) {
        for (int i = 0; i < 3; i++)
            if (x.k[i] != y.k[i])
                return x.k[i] < y.k[i];
        return x.vertex < y.vertex;
    });
    vt_uint_32 nranks = 0;
    for (vt_uint_32 i = 0; i < nv; i++) {
        if (i && memcmp(places[i].k, places[i - 1].k, sizeof places[i].k) != 0)
            nranks++;
        posRank[places[i].vertex] = nranks;
    }
    if (nv)
        nranks++;
    for (vt_uint_32 r = 0; r <= nranks; r++)
        rankStart[r] = 0;
    for (vt_uint_32 c = 0; c < nc; c++)
        rankStart[posRank[corners[c].vertex] + 1]++;
    for (vt_uint_32 r = 0; r < nranks; r++)
        rankStart[r + 1] += rankStart[r];
    for (vt_uint_32 c = 0; c < nc; c++)
        order[rankStart[posRank[corners[c].vertex]]++] = c;
}

// The normal sums of the corners order[s..e), which meet at one position:
// each face normal meeting there a contribution, each corner the sum of
// those its face's smoothing groups (and, by crease, its normal) take.
void sumNormalsAt(build_work &w, vt_uint_32 s, vt_uint_32 e) {
    const vt_face *const faces = w.faces;
    corner *const corners = w.corners;
    const vt_uint_32 *const order = w.order;
    contribution *const contrib = w.contrib;
    const bool crease = w.crease;
    const double cosCrease = w.cosCrease;
    vt_uint_32 nu = 0;
    vt_uint_32 *own = w.cornerPv; // each corner's contribution; free until the weld
    for (vt_uint_32 i = s; i < e; i++) {
        const vt_face &fd = faces[corners[order[i]].face];
        vt_uint_32 u = 0;
        while (u < nu && !(contrib[u].mask == fd.smoothing && cmpv(contrib[u].n.v, fd.n.v, 3) == 0))
            u++;
        if (u == nu)
            contrib[nu++] = contribution{fd.smoothing, fd.n, {{0, 0, 0}}, kNoCorner};
        addTo(contrib[u].sum, fd.n);
        own[i] = u;
    }
    // A corner's sum depends on its face's smoothing groups alone (by
    // crease, on its face's normal too: on its own contribution), so
    // corners alike take the first one's. Normals equal but for the sign
    // of a zero pass the crease test alike.
    for (vt_uint_32 i = s; i < e; i++) {
        corner &c = corners[order[i]];
        contribution &mine = contrib[own[i]];
        if (mine.summed != kNoCorner) {
            c.nsum = corners[order[mine.summed]].nsum;
            continue;
        }
        const vt_face &fc = faces[c.face];
        vt_vector3 sum = {{0, 0, 0}};
        for (vt_uint_32 u = 0; u < nu; u++) {
            if (!(contrib[u].mask & fc.smoothing))
                continue;
            if (crease && !(std::fabs(double(VtVector3Dot(&contrib[u].n, &fc.n))) > cosCrease))
                continue;
            addTo(sum, contrib[u].sum);
        }
        c.nsum = sum;
        if (crease)
            mine.summed = i;
        else
            for (vt_uint_32 u = 0; u < nu; u++)
                if (contrib[u].mask == fc.smoothing)
                    contrib[u].summed = i;
    }
}

// Normal sums over each run of corners at one position (with custom
// normals, each corner's vertex's own).
void sumNormals(build_work &w) {
    const vt_uint_32 nc = w.nc;
    corner *const corners = w.corners;
    const vt_uint_32 *const order = w.order, *const posRank = w.posRank;
    auto rankOf = [&](vt_uint_32 c) { return posRank[corners[c].vertex]; };
    for (vt_uint_32 s = 0; s < nc;) {
        vt_uint_32 e = s + 1;
        while (e < nc && rankOf(order[e]) == rankOf(order[s]))
            e++;
        if (w.custom) {
            for (vt_uint_32 i = s; i < e; i++)
                corners[order[i]].nsum = w.verts[corners[order[i]].vertex].n;
        } else {
            sumNormalsAt(w, s, e);
        }
        s = e;
    }
}

// Each corner's weld key: the material, then the position and mapping
// (or, unwelded, the vertex itself), then the normal sum.
void weldKeys(build_work &w) {
    for (vt_uint_32 c = 0; c < w.nc; c++) {
        const corner &cn = w.corners[c];
        const vt_vertex &v = w.verts[cn.vertex];
        weld_key &k = w.welds[c];
        k.k[0] = w.matRank[cn.face];
        if (w.noWeld) {
            k.k[1] = cn.vertex;
            k.k[2] = k.k[3] = k.k[4] = 0;
        } else {
            k.k[1] = w.posRank[cn.vertex];
            k.k[2] = sortKey(v.map.v[0]);
            k.k[3] = sortKey(v.map.v[1]);
            k.k[4] = 0;
        }
        k.k[5] = sortKey(cn.nsum.v[0]);
        k.k[6] = sortKey(cn.nsum.v[1]);
        k.k[7] = sortKey(cn.nsum.v[2]);
        k.vertex = cn.vertex;
    }
}

// The corners in key order (then by vertex, then by corner) without
// sorting them all: in the order of the key's second word (welded, the
// position order; unwelded, counted out by vertex), then counted out by
// material, both stably, which leaves only the runs of one material at one
// place to sort, and those are short. Left in edgeNo, free until the edges
// are numbered.
vt_uint_32 *cornersByKey(build_work &w) {
    const vt_uint_32 nc = w.nc, nv = w.nv, nf = w.nf;
    const corner *const corners = w.corners;
    const weld_key *const welds = w.welds;
    vt_uint_32 *const rankStart = w.rankStart, *const matStart = w.matStart;
    const vt_uint_32 *bySecond = w.order;
    if (w.noWeld) {
        vt_uint_32 *byVertex = w.cornerPv; // free until the corners are welded
        for (vt_uint_32 v = 0; v <= nv; v++)
            rankStart[v] = 0;
        for (vt_uint_32 c = 0; c < nc; c++)
            rankStart[corners[c].vertex + 1]++;
        for (vt_uint_32 v = 0; v < nv; v++)
            rankStart[v + 1] += rankStart[v];
        for (vt_uint_32 c = 0; c < nc; c++)
            byVertex[rankStart[corners[c].vertex]++] = c;
        bySecond = byVertex;
    }
    const vt_uint_32 nmats = nf ? w.matRank[w.faceOrder[nf - 1]] + 1 : 0;
    for (vt_uint_32 r = 0; r <= nmats; r++)
        matStart[r] = 0;
    for (vt_uint_32 c = 0; c < nc; c++)
        matStart[welds[c].k[0] + 1]++;
    for (vt_uint_32 r = 0; r < nmats; r++)
        matStart[r + 1] += matStart[r];
    vt_uint_32 *keyOrder = w.edgeNo;
    for (vt_uint_32 i = 0; i < nc; i++)
        keyOrder[matStart[welds[bySecond[i]].k[0]]++] = bySecond[i];
    auto before = [welds](vt_uint_32 x, vt_uint_32 y) {
        for (int i = 2; i < 8; i++)
            if (welds[x].k[i] != welds[y].k[i])
                return welds[x].k[i] < welds[y].k[i];
        if (welds[x].vertex != welds[y].vertex)
            return welds[x].vertex < welds[y].vertex;
        return x < y;
    };
    for (vt_uint_32 s = 0; s < nc;) {
        const weld_key &ws = welds[keyOrder[s]];
        vt_uint_32 e = s + 1;
        while (e < nc && welds[keyOrder[e]].k[0] == ws.k[0] && welds[keyOrder[e]].k[1] == ws.k[1])
            e++;
        if (e - s > 16) {
            std::sort(keyOrder + s, keyOrder + e, before);
        } else {
            for (vt_uint_32 i = s + 1; i < e; i++) {
                vt_uint_32 c = keyOrder[i], j = i;
                for (; j > s && before(c, keyOrder[j - 1]); j--)
                    keyOrder[j] = keyOrder[j - 1];
                keyOrder[j] = c;
            }
        }
        s = e;
    }
    return keyOrder;
}

// Weld: corners of equal keys become one prepared vertex (cornerPv, and
// each one's first corner in pvFirst).
void weldCorners(build_work &w) {
    weldKeys(w);
    const vt_uint_32 *const keyOrder = cornersByKey(w);
    const weld_key *const welds = w.welds;
    vt_uint_32 npv = 0;
    for (vt_uint_32 i = 0; i < w.nc; i++) {
        const vt_uint_32 c = keyOrder[i];
        if (i == 0 || memcmp(welds[keyOrder[i - 1]].k, welds[c].k, sizeof welds[c].k) != 0)
            w.pvFirst[npv++] = c;
        w.cornerPv[c] = npv - 1;
    }
    w.npv = npv;
}

// Groups: runs of faces of one material. Prepared vertices are in
// material order too, so group i owns a contiguous run of them.
void groupRanges(build_work &w) {
    const vt_uint_32 nf = w.nf, npv = w.npv;
    const vt_face *const faces = w.faces;
    const vt_uint_32 *const faceOrder = w.faceOrder;
    vt_uint_32 ngroups = 0;
    for (vt_uint_32 i = 0; i < nf; i++)
        if (i == 0 || faces[faceOrder[i]].material != faces[faceOrder[i - 1]].material)
            ngroups++;
    w.ngroups = ngroups;
    w.ranges = reinterpret_cast<range *>(w.contrib);
    vt_uint_32 g = 0, v = 0;
    for (vt_uint_32 i = 0; i < nf; g++) {
        vt_material *mat = faces[faceOrder[i]].material;
        vt_uint_32 j = i;
        while (j < nf && faces[faceOrder[j]].material == mat)
            j++;
        vt_uint_32 u = v;
        while (u < npv && faces[w.corners[w.pvFirst[u]].face].material == mat)
            u++;
        w.ranges[g] = range{i, j - i, v, u - v, 0};
        i = j;
        v = u;
    }
}

// Edges, numbered per group from 1; an edge met again in the other
// direction by another face takes the first one's number. False where a
// group has more vertices or edges than its 16-bit numbers hold.
bool numberEdges(build_work &w) {
    const vt_face *const faces = w.faces;
    const vt_uint_32 *const faceOrder = w.faceOrder, *const cornerPv = w.cornerPv;
    vt_uint_32 *const edgeNo = w.edgeNo;
    edge_record *const edges = w.edges;
    edge_index &open = w.open;
    open.clear();
    vt_uint_32 nrec = 0;
    for (vt_uint_32 g = 0; g < w.ngroups; g++) {
        range &rg = w.ranges[g];
        vt_uint_32 number = 0;
        for (vt_uint_32 i = rg.f0; i < rg.f0 + rg.nf; i++) {
            vt_uint_32 f = faceOrder[i];
            for (int k = 0; k < 3; k++) {
                vt_uint_32 ci = 3 * f + k;
                if (faces[f].flags & (1u << k)) {
                    edgeNo[ci] = 0;
                    continue;
                }
                vt_uint_32 from = cornerPv[ci], to = cornerPv[3 * f + (k + 1) % 3];
                vt_int_32 match = -1;
                if (edge_slot *back = open.find(to, from, false)) {
                    for (vt_int_32 r = back->head; r >= 0; r = edges[r].next)
                        if (!edges[r].matched && edges[r].face != f) {
                            match = r;
                            break;
                        }
                    if (match >= 0) {
                        edges[match].matched = 1;
                        while (back->head >= 0 && edges[back->head].matched)
                            back->head = edges[back->head].next;
                    }
                }
                if (match >= 0) {
                    edgeNo[ci] = edges[match].number;
                } else {
                    edges[nrec] = edge_record{f, ++number, -1, 0};
                    edge_slot *slot = open.find(from, to, true);
                    if (slot->head < 0)
                        slot->head = vt_int_32(nrec);
                    else
                        edges[slot->tail].next = vt_int_32(nrec);
                    slot->tail = vt_int_32(nrec++);
                    edgeNo[ci] = number;
                }
            }
        }
        rg.nedges = number + 1;
        // Group-relative numbers are 16 bits wide.
        if (rg.nv > 0xFFFF || rg.nedges > 0xFFFF)
            return false;
    }
    return true;
}

// Where each part of the prepared block lies: header, groups, faces,
// vertices, vertex colours, face colours and face flags on 32-byte
// boundaries, then source numbers.
struct prepared_layout {
    vt_size groups, faces, verts, vcol, fcol, fflags, vuser, fuser, size;
};
prepared_layout layoutOf(vt_uint_32 ngroups, vt_uint_32 nf, vt_uint_32 npv) {
    prepared_layout l;
    vt_size off = VT_PREPARED_HEADER;
    l.groups = off;
    off = align32(off + ngroups * sizeof(vt_prepared_group));
    l.faces = off;
    off = align32(off + nf * sizeof(vt_prepared_face));
    l.verts = off;
    off = align32(off + npv * sizeof(vt_prepared_vertex));
    l.vcol = off;
    off = align32(off + npv * sizeof(vt_uint_32));
    l.fcol = off;
    off = align32(off + nf * sizeof(vt_uint_32));
    l.fflags = off;
    off = (off + nf + 1) & ~vt_size(1);
    l.vuser = off;
    off += npv * sizeof(vt_uint_16);
    l.fuser = off;
    off += nf * sizeof(vt_uint_16);
    l.size = off;
    return l;
}

// The model's prepared block, kept where it is large enough, else made
// anew: null (and none kept) where it cannot be had.
vt_prepared_model *preparedBlock(vt_model *m, vt_size size) {
    vt_prepared_model *pm = m->prepared;
    if (pm && pm->size < size) {
        VtResFree(pm);
        pm = nullptr;
    }
    if (pm == nullptr) {
        pm = static_cast<vt_prepared_model *>(VtResAllocate(m, size, VT_RES_PREPARED_MODEL));
        if (pm == nullptr) {
            m->prepared = nullptr;
            return nullptr;
        }
        pm->size = vt_uint_32(size);
    }
    m->prepared = pm;
    return pm;
}

// The prepared form written from the work: its vertices, then each group
// and its faces. False where its block cannot be had.
bool writePrepared(build_work &w) {
    vt_model *const m = w.m;
    const vt_face *const faces = w.faces;
    const vt_uint_32 nf = w.nf, npv = w.npv, ngroups = w.ngroups;
    const vt_uint_32 *const faceOrder = w.faceOrder, *const cornerPv = w.cornerPv, *const edgeNo = w.edgeNo;
    const prepared_layout l = layoutOf(ngroups, nf, npv);
    vt_prepared_model *const pm = preparedBlock(m, l.size);
    if (pm == nullptr)
        return false;
    auto *base = reinterpret_cast<vt_uint_8 *>(pm);
    pm->ngroups = vt_uint_16(ngroups);
    pm->groups = reinterpret_cast<vt_prepared_group *>(base + l.groups);
    auto *pfaces = reinterpret_cast<vt_prepared_face *>(base + l.faces);
    auto *pverts = reinterpret_cast<vt_prepared_vertex *>(base + l.verts);
    auto *vcol = reinterpret_cast<vt_uint_32 *>(base + l.vcol);
    auto *fcol = reinterpret_cast<vt_uint_32 *>(base + l.fcol);
    auto *fflags = base + l.fflags;
    auto *vuser = reinterpret_cast<vt_uint_16 *>(base + l.vuser);
    auto *fuser = reinterpret_cast<vt_uint_16 *>(base + l.fuser);

    for (vt_uint_32 v = 0; v < npv; v++) {
        const corner &c = w.corners[w.pvFirst[v]];
        const vt_vertex &src = w.verts[c.vertex];
        pverts[v].p = minusPivot(src.p, m);
        pverts[v].map = src.map;
        pverts[v].n = w.custom ? c.nsum : unitNormal(c.nsum);
        vcol[v] = VtPackColour(src.index, src.red, src.grn, src.blu);
        vuser[v] = vt_uint_16(c.vertex);
    }
    const vt_vector3 origin = {{0, 0, 0}};
    const bool pivotAtOrigin = memcmp(&m->pivot, &origin, sizeof origin) == 0;
    for (vt_uint_32 g = 0; g < ngroups; g++) {
        const range &r = w.ranges[g];
        vt_prepared_group &pg = pm->groups[g];
        vt_material *mat = faces[faceOrder[r.f0]].material;
        pg.stored = mat ? mat->stored : nullptr;
        pg.faces = pfaces + r.f0;
        pg.face_colours = fcol + r.f0;
        pg.face_user = fuser + r.f0;
        pg.face_flags = fflags + r.f0;
        pg.vertices = pverts + r.v0;
        pg.vertex_colours = vcol + r.v0;
        pg.vertex_user = vuser + r.v0;
        pg.nfaces = vt_uint_16(r.nf);
        pg.nvertices = vt_uint_16(r.nv);
        pg.nedges = vt_uint_16(r.nedges);
        for (vt_uint_32 i = r.f0; i < r.f0 + r.nf; i++) {
            vt_uint_32 f = faceOrder[i];
            const vt_face &src = faces[f];
            vt_prepared_face &pf = pfaces[i];
            for (int k = 0; k < 3; k++) {
                pf.vertices[k] = vt_uint_16(cornerPv[3 * f + k] - r.v0);
                pf.edges[k] = vt_uint_16(edgeNo[3 * f + k]);
            }
            // The plane in the prepared vertices' space (the pivot moved).
            // With the pivot at the origin that is the face's own, just made
            // from the same points: taking away +0 leaves every coordinate
            // as it was, or a signalling NaN quiet as the plane's first
            // arithmetic makes it anyway.
            if (pivotAtOrigin)
                pf.eqn = vt_vector4{{src.n.v[0], src.n.v[1], src.n.v[2], src.d}};
            else
                facePlane(&pf.eqn, pverts[cornerPv[3 * f]].p, pverts[cornerPv[3 * f + 1]].p,
                          pverts[cornerPv[3 * f + 2]].p);
            fcol[i] = VtPackColour(src.index, src.red, src.grn, src.blu);
            fflags[i] = src.flags;
            fuser[i] = vt_uint_16(f);
        }
    }
    return true;
}

// Builds the prepared form from scratch, a step at a time. False after a
// failure report.
bool build(vt_model *m) {
    build_work w{};
    w.m = m;
    w.faces = m->faces;
    w.verts = m->vertices;
    w.nf = m->nfaces;
    w.nc = 3 * w.nf;
    w.nv = m->nvertices;
    w.custom = (m->flags & VT_MODF_CUSTOM_NORMALS) != 0;
    w.crease = (m->flags & VT_MODF_CREASE) != 0;
    w.noWeld = (m->flags & VT_MODF_NO_WELD) != 0;
    w.cosCrease = std::cos(VtAngleToRadian(m->crease_angle));
    if (!takeScratch(w))
        return false;
    facesByMaterial(w);
    cornersByPosition(w);
    sumNormals(w);
    weldCorners(w);
    groupRanges(w);
    if (!numberEdges(w)) {
        VtScratchFree(w.block);
        VtFailure("VtModelUpdate: too many vertices or edges to prepare (%s)",
                  m->identifier ? m->identifier : "<NULL>");
        return false;
    }
    const bool written = writePrepared(w);
    VtScratchFree(w.block);
    return written;
}

void makeStoredGeometry(vt_model *m) {
    vt_geometry *gf = vtScene.format_model;
    if (vtScene.renderer == nullptr || gf == nullptr || m->prepared == nullptr)
        return;
    VtObjectFree(m->stored);
    m->stored = nullptr;
    vt_token_value tv[2] = {{VTT_CAN_SHARE_B, VtValueU32(1)}, {VTT_END, VtValueU32(0)}};
    auto *d = reinterpret_cast<const vt_geometry_v1_model_dispatch *>(gf->dispatch);
    vt_geometry_stored *sg = nullptr;
    if (d->storedNew(gf, vtScene.renderer, &sg, m->prepared, VTT_TRIANGLE, tv) != VT_E_OK || sg == nullptr)
        return;
    m->stored = sg;
    vt_value shared;
    shared.raw = 1;
    auto *o = reinterpret_cast<vt_object *>(sg);
    if (o->dispatch->query && o->dispatch->query(o, &shared, VTT_SHARED_B) == VT_E_OK && !shared.b) {
        VtResFree(m->prepared);
        m->prepared = nullptr;
    }
}

} // namespace

void VtModelUpdate(vt_model *model, vt_uint_16 flags) {
    if (model == nullptr || (model->flags & VT_MODF_PREPREPARED))
        return;
    const char *name = model->identifier ? model->identifier : "<NULL>";
    if (model->faces == nullptr || model->vertices == nullptr) {
        VtFailure("VtModelUpdate: model has no faces or vertices (%s)", name);
        return;
    }
    if (flags & VT_MODU_VERTICES)
        flags |= VT_MODU_VERTEX_POSITIONS;
    if (model->flags & (VT_MODF_KEEP_SOURCE | VT_MODF_KEEP_SOURCE_ALT))
        model->flags |= VT_MODF_UPDATEABLE;
    if (!(model->flags & VT_MODF_CUSTOM_BOUNDS) && (flags & (VT_MODU_VERTEX_POSITIONS | VT_MODU_BOUNDS)))
        computeBounds(model);

    bool quick = model->prepared && !(flags & ~VT_MODU_QUICK) && quickRefresh(model, flags);
    if (!quick) {
        // Every index is checked before anything reads through it.
        bool bad = false;
        for (int f = 0; f < model->nfaces; f++)
            for (int k = 0; k < 3; k++)
                if (model->faces[f].vertices[k] >= model->nvertices) {
                    VtFailure("face references invalid vertex f=%d v=%d", f, k);
                    bad = true;
                }
        if (bad)
            return;
        model->flags &= vt_uint_16(~VT_MODF_UNMATERIALED);
        for (int f = 0; f < model->nfaces; f++) {
            vt_face &fc = model->faces[f];
            if (fc.smoothing == 0)
                fc.smoothing = 0xFFFF;
            vt_vector4 eqn;
            facePlane(&eqn, model->vertices[fc.vertices[0]].p, model->vertices[fc.vertices[1]].p,
                      model->vertices[fc.vertices[2]].p);
            VtVector3Set(&fc.n, eqn.v[0], eqn.v[1], eqn.v[2]);
            fc.d = eqn.v[3];
            if (fc.material == nullptr)
                model->flags |= VT_MODF_UNMATERIALED;
        }
        if (!build(model))
            return;
        if (!(model->flags & VT_MODF_UPDATEABLE)) {
            VtResFree(model->faces);
            VtResFree(model->vertices);
            model->faces = nullptr;
            model->vertices = nullptr;
            model->nfaces = model->nvertices = 0;
        }
    }
    if (!(model->flags & VT_MODF_UPDATEABLE) && (model->flags & VT_MODF_STORED_GEOMETRY))
        makeStoredGeometry(model);
}
