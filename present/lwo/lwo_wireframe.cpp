// The plan-view wireframe of an object (seen along its y axis), with the
// connected pieces of its edge graph and their rectangles, and the point
// list written as text.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "RES/store/slab.h"
#include "RES/util.h"
#include "core/files.h"
#include "core/log.h"
#include "present/lwo/lwo.h"
#include "present/lwo/lwo_detail.h"
#include "present/lwo/lwo_state.h"
#include "render/vantor.h"

using namespace lwodetail;

namespace {

// Labels the points by connected piece (the larger of two meeting labels
// gives way), then numbers the labels in use from 0 up.
void LabelParts(WireframeModel *w) {
    // Points are first labelled per connected piece, then the labels still in use are renumbered
    // densely, and finally each part's bounding rectangle is gathered.
    const int n = w->pointCount;
    // A label of -1 marks a point that no edge touches. Such points end with part -1 and stay out
    // of every rectangle.
    std::vector<int> label(size_t(n), -1);
    int nextLabel = 0;
    for (int e = 0; e < w->edgeCount; ++e) {
        const int a = w->edges[e][0], b = w->edges[e][1];
        // When neither end is labelled yet, both take a fresh label. Labels are handed out in edge
        // order, and some are later retired by merges.
        if (label[size_t(a)] < 0 && label[size_t(b)] < 0) {
            label[size_t(a)] = label[size_t(b)] = nextLabel++;
        } else if (label[size_t(a)] >= 0 && label[size_t(b)] >= 0) {
            // When both ends are labelled, every point of the larger label is rewritten to the
            // smaller, across the whole list. Edges (0,1), (2,3), (1,2) give points 0 and 1 label
            // 0 and points 2 and 3 label 1; the third edge then turns label 1 into 0.
            const int keep = std::min(label[size_t(a)], label[size_t(b)]);
            const int retire = std::max(label[size_t(a)], label[size_t(b)]);
            if (keep != retire) std::replace(label.begin(), label.end(), retire, keep);
        } else {
            // Exactly one end is labelled and the other holds -1, so the larger of the two is the
            // existing label.
            const int l = std::max(label[size_t(a)], label[size_t(b)]);
            label[size_t(a)] = label[size_t(b)] = l;
        }
    }
    // Retired labels keep -1 here. Only labels some point still holds are marked 0 and then
    // numbered in label order, so labels {0, 2} become parts 0 and 1.
    std::vector<int> number(size_t(nextLabel), -1);
    for (int l : label)
        if (l >= 0) number[size_t(l)] = 0;
    int parts = 0;
    for (int &k : number)
        if (k == 0) k = parts++;
    w->partCount = uint16_t(parts);
    // Each part keeps two bounds, x then y, with minima in lo and maxima in hi.
    std::vector<float> lo(size_t(parts) * 2, 0), hi(size_t(parts) * 2, 0);
    std::vector<bool> seen(size_t(parts), false);
    for (int p = 0; p < n; ++p) {
        // The part number is written into the point's third float, which holds no coordinate after
        // labelling.
        const int part = label[size_t(p)] < 0 ? -1 : number[size_t(label[size_t(p)])];
        w->points[p][2] = float(part);
        if (part < 0) continue;
        for (int k = 0; k < 2; ++k) {
            float &l = lo[size_t(part) * 2 + size_t(k)], &h = hi[size_t(part) * 2 + size_t(k)];
            const float v = w->points[p][k];
            // The first point met in a part sets both bounds; later points only widen them.
            if (!seen[size_t(part)] || v < l) l = v;
            if (!seen[size_t(part)] || v > h) h = v;
        }
        seen[size_t(part)] = true;
    }
    for (int q = 0; q < parts; ++q) {
        // Each part rectangle is its lower corner followed by its width and height. A part whose
        // points share one x, for example, has width 0.
        w->parts[q][0] = lo[size_t(q) * 2];
        w->parts[q][1] = lo[size_t(q) * 2 + 1];
        w->parts[q][2] = hi[size_t(q) * 2] - lo[size_t(q) * 2];
        w->parts[q][3] = hi[size_t(q) * 2 + 1] - lo[size_t(q) * 2 + 1];
    }
}

// One block: the record, then the points, the edges and the parts.
WireframeModel *AllocWireframe(size_t points, size_t edges) {
    // The parts region is sized by the point count. Every part holds at least one point, so parts
    // cannot outnumber points.
    const size_t bytes =
        sizeof(WireframeModel) + points * sizeof(float[3]) + points * sizeof(float[4]) + edges * sizeof(uint16_t[2]);
    auto *w = static_cast<WireframeModel *>(dunAlloc(bytes));
    if (!w) return nullptr;
    // The arrays follow the record in the same block, in the order points, parts, edges, so the
    // record and all its arrays come from one allocation.
    auto *p = reinterpret_cast<uint8_t *>(w + 1);
    w->points = reinterpret_cast<float(*)[3]>(p);
    p += points * sizeof(float[3]);
    w->parts = reinterpret_cast<float(*)[4]>(p);
    p += points * sizeof(float[4]);
    w->edges = reinterpret_cast<uint16_t(*)[2]>(p);
    // Counts are narrowed to 16 bits. BuildWireframe refuses anything larger before it calls here.
    w->pointCount = uint16_t(points);
    w->edgeCount = uint16_t(edges);
    return w;
}

WireframeModel *BuildWireframe(const char *path, ByteView form) {
    if (!LwoChunksFit(form)) return Refuse(path, "a chunk runs past the end of the file"), nullptr;
    ByteView pols, pnts{};
    if (!LwoFindChunk(form, "POLS", &pols)) return RefuseGameFile(path, "it has no polygons"), nullptr;
    // A missing PNTS chunk leaves pnts empty, so the point count is 0 and any polygon vertex is
    // refused as naming an absent point.
    LwoFindChunk(form, "PNTS", &pnts);
    // Each point is three 4-byte floats. Trailing bytes short of a whole point are ignored.
    const size_t points = pnts.size / 12;
    size_t edges = 0;
    bool badPoint = false;
    const bool whole = WalkPolygons(pols, [&](uint16_t n, ByteView pts, int16_t) {
        // A one-point polygon only raises the message box. Loading goes on, and that polygon
        // yields a single edge from the point to itself.
        if (n == 1) dunErrorBox("Single point polygon in WRI object.", "LWOB Loader Error");
        // A polygon of n vertices closes into a loop of n edges, so this first walk counts the
        // exact edge total before anything is allocated.
        edges += n;
        for (uint16_t i = 0; i < n; ++i) {
            uint16_t p = 0;
            ReadU16Be(pts, 2 * size_t(i), &p);
            // The flag only accumulates, so the walk still visits every polygon after a bad index.
            badPoint |= p >= points;
        }
        return true;
    });
    if (!whole) return Refuse(path, "a polygon runs past the end of its chunk"), nullptr;
    if (badPoint) return Refuse(path, "a polygon names a point the object does not have"), nullptr;
    // The limit follows from the 16-bit counts and the 16-bit edge ends of the model.
    if (points > 0xFFFF || edges > 0xFFFF) return Refuse(path, "more than 65535 points or edges"), nullptr;
    WireframeModel *w = AllocWireframe(points, edges);
    if (!w) return nullptr;
    size_t e = 0;
    // The second walk fills the edges. Its result is not checked because the first walk already
    // proved the chunk whole.
    WalkPolygons(pols, [&](uint16_t n, ByteView pts, int16_t) {
        for (uint16_t i = 0; i < n; ++i) {
            ReadU16Be(pts, 2 * size_t(i), &w->edges[e][0]);
            // The modulo wraps the last vertex back to the first: polygon 4, 7, 9 gives edges 4-7,
            // 7-9 and 9-4.
            ReadU16Be(pts, 2 * size_t((i + 1) % n), &w->edges[e][1]);
            ++e;
        }
        return true;
    });
    for (size_t p = 0; p < points; ++p) {
        float x, z;
        LwoReadF32BE(pnts, p * 12, &x);
        LwoReadF32BE(pnts, p * 12 + 8, &z);
        // This is a plan view along y: the stored x is the negated file z, the stored y is the
        // file x, and the file y is never read.
        w->points[p][0] = -z;
        w->points[p][1] = x;
    }
    // Labelling runs last because it reads the plan coordinates of every point and overwrites
    // their third float with the part number.
    LabelParts(w);
    return w;
}

}  // namespace

// Status is written only when the file cannot be opened. On every refusal the result is null and
// status is left as it was.
void *LwoLoadWireframe(const char *path, void *, uint32_t *status) {
    if (!path) return nullptr;
    ClearSlotNames();
    uint32_t available = 0;
    FILE *f = slabOpen("shapes", path, &available);
    if (!f) {
        ReportMissing(path);
        if (status) *status = 0;
        return nullptr;
    }
    SetCurrentObjectName(path);
    const Image image = ReadImage(f, available);
    slabClose(f);
    if (!image.block) {
        RefuseGameFile(path, "it is shorter than its header says");
        return nullptr;
    }
    return BuildWireframe(path, image.form);
}

bool LwoSavePoints(const char *path, const char *outputPath) {
    if (!path || !outputPath) return false;
    ClearSlotNames();
    uint32_t available = 0;
    FILE *f = slabOpen("shapes", path, &available);
    if (!f) {
        std::snprintf(gPresentLwoState.LwoErrorText, sizeof gPresentLwoState.LwoErrorText,
                      "Slight problem. The file %s cannot be opened.", path);
        dunErrorBox(gPresentLwoState.LwoErrorText, "LWOB Pnts Loader Error");
        return false;
    }
    SetCurrentObjectName(path);
    const Image image = ReadImage(f, available);
    slabClose(f);
    if (!image.block) return false;
    ByteView pnts{};
    // A chunk table that does not fit, or one without PNTS, still produces an output file, holding
    // just the line end.
    if (LwoChunksFit(image.form)) LwoFindChunk(image.form, "PNTS", &pnts);
    // A list that cannot be written is a failure, not a success.
    FILE *out = OpenGameFile(outputPath, "wb");
    if (!out) return false;
    for (size_t p = 0; p < pnts.size / 12; ++p) {
        float x, y, z;
        LwoReadF32BE(pnts, p * 12, &x);
        LwoReadF32BE(pnts, p * 12 + 4, &y);
        LwoReadF32BE(pnts, p * 12 + 8, &z);
        // Each point is written rounded to whole numbers, with y negated and a trailing comma and
        // space: (1.4, 2, -3.6) becomes "1,-2,-4, ".
        std::fprintf(out, "%.0f,%.0f,%.0f, ", double(x), double(-y), double(z));
    }
    // All points share one line, ended with CR LF.
    std::fputs("\r\n", out);
    // Closing flushes the buffered text, so a failed write surfaces here as a false result.
    return std::fclose(out) == 0;
}
