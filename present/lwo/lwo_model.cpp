// Loading a LightWave object as a library model: the slab of the detail
// level, the triangles of the 3- and 4-sided polygons, map coordinates,
// surface materials, smoothing, welding and the model itself. Every count,
// index and length is checked against the file before it is used: a file
// that does not hold together is refused with the loader's box, never read
// past its end.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "RES/store/slab.h"
#include "RES/util.h"
#include "core/core_state.h"
#include "core/files.h"
#include "core/log.h"
#include "core/options.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "present/lwo/lwo.h"
#include "present/lwo/lwo_detail.h"
#include "present/lwo/lwo_state.h"
#include "render/vantor.h"

namespace lwodetail {

// Formats the message into the loader's error text, refuses the file, shows the box and returns
// false, so a caller can refuse and fail in one `return Refuse(...)`.
bool Refuse(const char *path, const char *why) {
    std::snprintf(gPresentLwoState.LwoErrorText, sizeof gPresentLwoState.LwoErrorText, "%s cannot be used: %s", path,
                  why);
    RefuseGameFile(path, why);
    dunErrorBox(gPresentLwoState.LwoErrorText, "LWOB Loader Error");
    return false;
}

// Slot names point into a file image, so they are cleared before each load and again once its
// image is gone.
void ClearSlotNames() {
    for (LwoSurfaceSlot &slot : gPresentLwoState.LwoSurfaceSlots) slot.name = nullptr;
}

void SetCurrentObjectName(const char *path) {
    std::snprintf(gPresentLwoState.LwoCurrentObjectName, sizeof gPresentLwoState.LwoCurrentObjectName, "%s", path);
}

// Replaces six characters at the first match, which is the length of each folder word passed here
// ("shapes", "Sh_3DX", "Sh_3DH"); returns false when the path holds no `from`.
bool ReplaceFolderWord(std::string &path, const char *from, const char *to) {
    const size_t at = path.find(from);
    if (at == std::string::npos) return false;
    path.replace(at, 6, to);
    return true;
}

// With the card texture flag set, tries the high-definition slab (only under optHiDef), then
// Sh_3DH, then the ordinary shapes slab. Each failed try puts "shapes" back so the next
// replacement can find it, and the path is left naming the folder that opened.
FILE *OpenShape(std::string &path, uint32_t *size) {
    FILE *f = nullptr;
    if (gPlatformState.CardTextureFlag) {
        if (gCoreState.options.optHiDef && ReplaceFolderWord(path, "shapes", "Sh_3DX")) {
            f = slabOpen("Sh_3DX", path.c_str(), size);
            if (!f) ReplaceFolderWord(path, "Sh_3DX", "shapes");
        }
        if (!f && ReplaceFolderWord(path, "shapes", "Sh_3DH")) {
            f = slabOpen("Sh_3DH", path.c_str(), size);
            if (!f) ReplaceFolderWord(path, "Sh_3DH", "shapes");
        }
    }
    if (!f) f = slabOpen("shapes", path.c_str(), size);
    return f;
}

void ReportMissing(const char *path) {
    std::snprintf(gPresentLwoState.LwoErrorText, sizeof gPresentLwoState.LwoErrorText,
                  "Epic disaster! I am <sniffle> unable to find %s ", path);
    dunErrorBox(gPresentLwoState.LwoErrorText, "LWOB Loader Error");
}

// The form view is set only when the whole block was read; a null block is how the caller learns
// the read failed.
Image ReadImage(FILE *f, uint32_t available) {
    Image image;
    uint32_t size = 0;
    image.block.reset(LwoReadFile(f, available, &size));
    if (image.block) image.form = BytesOf(image.block.get(), size);
    return image;
}

// POLS is a run of big-endian words: a count n, n point indices, then a surface number. Example:
// with 5 words and n = 3, w + 2 + 3 = 5 fits exactly. A trailing odd byte is ignored. Walking
// stops with false on an overrun or when the visitor returns false.
bool WalkPolygons(ByteView pols, const std::function<bool(uint16_t n, ByteView points, int16_t surface)> &visit) {
    const size_t words = pols.size / 2;
    size_t w = 0;
    while (w < words) {
        uint16_t n = 0;
        ReadU16Be(pols, 2 * w, &n);
        // Checked before any point or surface word is read, so neither read can pass the chunk.
        if (w + 2 + n > words) return false;
        uint16_t surface = 0;
        ReadU16Be(pols, 2 * (w + 1 + n), &surface);
        ByteView points;
        BytesSub(pols, 2 * (w + 1), 2 * size_t(n), &points);
        if (!visit(n, points, int16_t(surface))) return false;
        w += 2 + n;
    }
    return true;
}

// Names fill slots from 1 up, leaving slot 0 unused, and the zero padding after each name is
// skipped. An empty chunk gives 0, a name without a terminator gives -1, and more names than the
// slots hold gives -2.
int ReadSurfaceNames(ByteView srfs) {
    int n = 0;
    size_t at = 0;
    while (at < srfs.size) {
        const void *nul = std::memchr(srfs.data + at, 0, srfs.size - at);
        if (!nul) return -1;
        if (++n >= kLwoSlotCount) return -2;
        gPresentLwoState.LwoSurfaceSlots[n].name = reinterpret_cast<const char *>(srfs.data + at);
        at = size_t(static_cast<const uint8_t *>(nul) - srfs.data) + 1;
        while (at < srfs.size && srfs.data[at] == 0) ++at;
    }
    return n;
}

// Each slot first gets empty sub-chunks and the default angle, so a surface with no SURF chunk
// still has defined values. When two SURF chunks share a name, the later one wins.
void MatchSurfaces(ByteView form, int surfaces) {
    for (int s = 1; s <= surfaces; ++s) {
        gPresentLwoState.LwoSurfaceSlots[s].subChunks = ByteView{};
        gPresentLwoState.LwoSurfaceSlots[s].smoothingAngle = kLwoDefaultSmoothingAngle;
    }
    LwoWalkChunks(form, [surfaces](ByteView id, ByteView chunk) {
        const void *nul = BytesMatch(id, 0, "SURF", 4) ? std::memchr(chunk.data, 0, chunk.size) : nullptr;
        if (!nul) return true;
        const size_t nameBytes = size_t(static_cast<const uint8_t *>(nul) - chunk.data) + 1;
        // The name and its terminator are padded to an even length. Example: "Hull" plus its nul
        // is 5 bytes, so the sub-chunks start at byte 6.
        const ByteView subChunks = BytesFrom(chunk, nameBytes + (nameBytes & 1));
        const char *name = reinterpret_cast<const char *>(chunk.data);
        for (int s = 1; s <= surfaces; ++s)
            if (gPresentLwoState.LwoSurfaceSlots[s].name &&
                std::strncmp(gPresentLwoState.LwoSurfaceSlots[s].name, name, 256) == 0)
                gPresentLwoState.LwoSurfaceSlots[s].subChunks = subChunks;
        return true;
    });
}

}  // namespace lwodetail

using namespace lwodetail;

namespace {

// The largest value a 16-bit signed count holds. Faces keep their surface as int16 and their
// corners as uint16.
constexpr int kLimit = 32767;

// The model registered under exactly this name (the registry's finds take
// patterns, and a path is not one).
vt_model *FindModelNamed(const char *name) {
    struct Search {
        const char *name;
        vt_model *found;
    } search{name, nullptr};
    VtModelEnum(
        "*",
        [](vt_model *m, void *arg) -> int {
            auto *s = static_cast<Search *>(arg);
            // The name is matched without regard to case, and the model found is recorded for the
            // caller.
            if (m->identifier && VtStrICmp(m->identifier, s->name) == 0) {
                s->found = m;
                return 1;
            }
            return 0;
        },
        &search);
    return search.found;
}

// The faces of the 3- and 4-sided polygons, corners reversed; a quad's two
// triangles share their third edge.
bool ReadPolygons(const char *path, ByteView pols, int surfaces, uint32_t points, std::vector<LwoFace> &faces) {
    size_t triangles = 0;
    const char *why = nullptr;
    // The first walk checks the whole chunk and counts triangles, so the face array is sized once.
    // The second walk's result is not needed, because the structure has already been checked.
    const bool whole = WalkPolygons(pols, [&](uint16_t n, ByteView, int16_t) {
        triangles += n == 3 ? 1 : n == 4 ? 2 : 0;
        return true;
    });
    if (!whole) return Refuse(path, "a polygon runs past the end of its chunk");
    if (triangles > kLimit) return Refuse(path, "more than 32767 triangles");
    faces.assign(triangles, LwoFace{});
    size_t next = 0;
    WalkPolygons(pols, [&](uint16_t n, ByteView pts, int16_t surface) {
        // Lines, points and polygons of five or more corners are skipped.
        if (n != 3 && n != 4) return true;
        uint16_t p[4] = {};
        for (int i = 0; i < n; ++i) {
            ReadU16Be(pts, 2 * size_t(i), &p[i]);
            if (p[i] >= points) why = "a polygon names a point the object does not have";
        }
        // A surface word above 32767 turns negative as int16 and is refused here as well.
        if (surface < 1 || surface > surfaces) why = "a polygon names a surface the object does not have";
        // Ends the walk at the first bad polygon, keeping its reason.
        if (why) return false;
        auto make = [&](uint16_t a, uint16_t b, uint16_t c, uint8_t flags) {
            LwoFace &f = faces[next++];
            f.corners[0] = a;
            f.corners[1] = b;
            f.corners[2] = c;
            f.surface = surface;
            f.edgeFlags = flags;
        };
        if (n == 3) {
            make(p[2], p[1], p[0], 0);
        } else {
            // Edge flag 4 marks edge 2 (corner 2 to corner 0). In both triangles that edge is the
            // diagonal p0–p2, run in opposite directions.
            make(p[2], p[1], p[0], 4);
            make(p[0], p[3], p[2], 4);
        }
        return true;
    });
    return why ? Refuse(path, why) : true;
}

// Every point's position and a random (v, u) pair, two draws per point in
// file order, to the corners that use it.
void SetCorners(ByteView pnts, uint32_t points, std::vector<LwoFace> &faces) {
    // Five floats per point: x, y, z and two random hundredths from 0 to 0.99. Every corner index
    // was checked against points, and points is pnts.size / 12, so every read fits.
    std::vector<float> values(size_t(points) * 5);
    for (uint32_t i = 0; i < points; ++i) {
        float *v = &values[size_t(i) * 5];
        for (int k = 0; k < 3; ++k) LwoReadF32BE(pnts, size_t(i) * 12 + size_t(k) * 4, &v[k]);
        v[3] = float(dunRand15() % 100) * 0.01f;
        v[4] = float(dunRand15() % 100) * 0.01f;
    }
    for (LwoFace &f : faces)
        for (int c = 0; c < 3; ++c) {
            const float *v = &values[size_t(f.corners[c]) * 5];
            std::memcpy(f.position[c], v, 3 * sizeof(float));
            f.map[c][0] = v[3];
            f.map[c][1] = v[4];
        }
}

vt_model *BuildModel(const std::string &path, std::vector<LwoFace> &faces, int vertices) {
    vt_model *model = VtModelAllocate(path.c_str(), vertices, int(faces.size()));
    if (!model) return nullptr;
    if (LwoLooseRecords()) LwoNoteLooseModel(model);
    model->flags |= 0x86;
    // Each vertex takes its position and map from the first corner that names it. Welding makes
    // equal corners share a number.
    std::vector<bool> done(size_t(vertices), false);
    for (size_t i = 0; i < faces.size(); ++i) {
        const LwoFace &f = faces[i];
        vt_face &out = model->faces[i];
        for (int c = 0; c < 3; ++c) {
            const uint16_t k = f.corners[c];
            out.vertices[c] = k;
            if (done[k]) continue;
            done[k] = true;
            vt_vertex &v = model->vertices[k];
            // Coordinates are scaled by 100 / kModelScaleDivisor with y negated. Example: with a
            // divisor of 100, the point (1, 2, 3) becomes (1, -2, 3).
            VtVector3Set(&v.p, 100 * f.position[c][0] / kModelScaleDivisor,
                         -100 * f.position[c][1] / kModelScaleDivisor, 100 * f.position[c][2] / kModelScaleDivisor);
            VtVector2Set(&v.map, f.map[c][1], f.map[c][0]);
        }
        out.material = gPresentLwoState.LwoSurfaceSlots[f.surface].material;
        out.flags = uint8_t((out.flags & ~7u) | (f.edgeFlags & 7u));
        // Groups 1 to 15 become one smoothing bit each (group 3 gives 0x4). Any other group,
        // including the no-smoothing group, gives no bit.
        out.smoothing = f.group >= 1 && f.group <= 15 ? uint16_t(1u << (f.group - 1)) : 0;
    }
    VtModelAdd(model);
    VtModelUpdate(model, VT_MODU_ALL);
    return model;
}

}  // namespace

void *LwoLoadModel(const char *callerPath, void *, uint32_t *status) {
    if (!callerPath) return nullptr;
    // An already registered model is returned as it is, and its collision boxes are attached
    // again.
    if (vt_model *known = FindModelNamed(callerPath)) {
        // Its collision record may have gone with a mission's end.
        LwoAttachHitBoxes(callerPath, known);
        return known;
    }
    ClearSlotNames();
    // The folder word is changed on a copy: the caller's text stays as it was.
    std::string path = callerPath;
    uint32_t available = 0;
    FILE *f = OpenShape(path, &available);
    if (!f) {
        ReportMissing(path.c_str());
        // Status is written only when the file cannot be found.
        if (status) *status = 0;
        return nullptr;
    }
    SetCurrentObjectName(path.c_str());
    const Image image = ReadImage(f, available);
    slabClose(f);
    if (!image.block) {
        RefuseGameFile(path.c_str(), "it is shorter than its header says");
        return nullptr;
    }
    const ByteView form = image.form;
    vt_model *model = nullptr;
    // The lambda gives every refusal an early return while the slot names are still cleared
    // afterwards.
    [&] {
        if (!LwoChunksFit(form)) return (void)Refuse(path.c_str(), "a chunk runs past the end of the file");
        ByteView pols, pnts{}, srfs{};
        // This refusal and the short-image one above skip the loader's box that Refuse shows.
        if (!LwoFindChunk(form, "POLS", &pols)) return RefuseGameFile(path.c_str(), "it has no polygons");
        LwoFindChunk(form, "PNTS", &pnts);
        LwoFindChunk(form, "SRFS", &srfs);
        const uint32_t points = uint32_t(pnts.size / 12);
        if (points > kLimit) return (void)Refuse(path.c_str(), "more than 32767 points");
        const int surfaces = ReadSurfaceNames(srfs);
        if (surfaces == -1) return (void)Refuse(path.c_str(), "a surface name is not terminated");
        if (surfaces < 0) return (void)Refuse(path.c_str(), "more than 255 surfaces");
        std::vector<LwoFace> faces;
        if (!ReadPolygons(path.c_str(), pols, surfaces, points, faces)) return;
        // Lines and points alone make no shape the library can prepare.
        if (faces.empty()) return (void)Refuse(path.c_str(), "no polygon of three or four corners");
        // Positions come before materials because LwoMakeMaterial may map the corners again from
        // them. MatchSurfaces must come first, because material making reads each slot's
        // sub-chunks.
        SetCorners(pnts, points, faces);
        MatchSurfaces(form, surfaces);
        const int count = int(faces.size());
        for (int s = 1; s <= surfaces; ++s) {
            gPresentLwoState.LwoSurfaceSlots[s].material = nullptr;
            // LwoMakeMaterial also resets and reads each slot's smoothing angle, which neighbour
            // linking uses, so materials must precede smoothing.
            LwoMakeMaterial(s, faces.data(), count);
        }
        LwoFaceNormals(faces.data(), count);
        // Saved groups are used when present; otherwise they are computed from neighbours and
        // saved for the next load.
        if (!LwoLoadSmoothing(faces.data(), count, path.c_str())) {
            LwoFindNeighbours(faces.data(), count);
            LwoAssignSmoothingGroups(faces.data(), count);
            LwoSaveSmoothing(faces.data(), count, path.c_str());
        }
        // Welding renumbers the corners from point indices to vertex numbers, so the edge search
        // must already be done.
        const int vertices = LwoWeldVertices(faces.data(), count);
        if (vertices > kLimit) return (void)Refuse(path.c_str(), "more than 32767 vertices");
        model = BuildModel(path, faces, vertices);
    }();
    // Slot names point into the image, which goes now.
    ClearSlotNames();
    if (model) LwoAttachHitBoxes(path.c_str(), model);
    return model;
}
