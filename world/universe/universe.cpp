// The universe catalogues: the bodies of the star systems (a text table) and
// the 3900 stars (a binary table), read once a run; completion of missing
// orbit data, the lookups, orbit positions and the star map's origin shift.
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "RES/store/resman.h"
#include "RES/util.h"
#include "core/bytes.h"
#include "core/files.h"
#include "core/log.h"
#include "core/progress.h"
#include "world/mission_state.h"
#include "world/services.h"
#include "world/shared_state.h"
#include "world/universe/asteroids.h"
#include "world/universe/belts.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

namespace {

// dunCreateUniverse reads both catalogues from these fixed paths. The parsers use them as the
// report name when called with none.
constexpr const char *kBodiesFile = "vek\\resource\\geog\\excelrichsys.csv";
constexpr const char *kStarsFile = "vek\\resource\\geog\\stars.bin";
// Six map icons, registered again on every dunCreateUniverse call and stored in dunMapIcons in
// this order.
constexpr const char *kIconFiles[6] = {
    "vek\\resource\\art\\icons\\gsv_lp.bbm",  "vek\\resource\\art\\icons\\gsv_lps.bbm",
    "vek\\resource\\art\\icons\\gsv_stc.bbm", "vek\\resource\\art\\icons\\gsv_sts.bbm",
    "vek\\resource\\art\\icons\\gsv_os.bbm",  "vek\\resource\\art\\icons\\gsv_stl.bbm",
};
// A bodies row is exactly 13 fields, numbered 0 to 12. The file's first 13 fields are skipped as
// the header.
constexpr int kColumns = 13;
// The scratch a field is read into holds 89 characters and its terminator.
constexpr size_t kFieldChars = 89;
// Passed on every rebuild of the near orbit ring, at the origin or at a shifted one.
constexpr float kNearRing = 3e17f;

// ---- The bodies file ----------------------------------------------------------------------

struct FieldReader {
    // The reader walks from at to end once. end is the text's end, or the first damaged byte if
    // there is one.
    const char *at;
    const char *end;
    // line counts the newlines consumed, so after a row's last field it already names the next
    // line.
    int line = 1;
    int cutFields = 0;     // fields longer than the scratch, cut
    int firstCutLine = 0;  // the line of the first of them
    // Reads one field into out; false when the end of the text came before
    // any separator (out then holds what was read).
    bool Next(char (&out)[kFieldChars + 1], bool *ended) {
        size_t n = 0;
        bool cut = false;
        *ended = false;
        for (;;) {
            if (at >= end) {
                *ended = true;
                break;
            }
            const char c = *at++;
            if (c == ',') break;
            if (c == '\n') {
                ++line;
                break;
            }
            // Quotes are dropped wherever they stand, and so is the carriage
            // return a text-mode read would have eaten.
            if (c == '"' || c == '\r') continue;
            // Characters past 89 are dropped, not carried into the next field. A 100-character
            // field keeps its first 89 and counts as cut.
            if (n < kFieldChars) out[n++] = c;
            else cut = true;
        }
        out[n] = '\0';
        if (cut && !cutFields++) firstCutLine = line;
        // Returns false only when the end came with nothing read. A last field with text but no
        // separator returns true with ended set.
        return !*ended || n > 0;
    }
};

// "%i": an optional sign, then 0x for hexadecimal or a leading 0 for octal;
// an empty or unreadable field is 0.
int32_t ReadInteger(const char *text) {
    char *end = nullptr;
    // Base 0 follows the prefix rules: "0x1F" gives 31, "010" gives 8 and "12abc" gives 12. Values
    // beyond int32 are clamped, since long may be wider.
    const long v = std::strtol(text, &end, 0);
    if (end == text) return 0;
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int32_t(v);
}

// "%f" in the "C" locale; an empty field is 0, and so is a value that is no
// finite number (it would poison every orbit computed from it).
float ReadReal(const char *text) {
    while (*text == ' ' || *text == '\t') ++text;
    // from_chars takes neither leading blanks nor a plus sign, so both are skipped first: " +2.5"
    // gives 2.5.
    if (*text == '+') ++text;
    const char *end = text + std::strlen(text);
    float v = 0.0f;
    const auto r = std::from_chars(text, end, v);
    // Trailing text is ignored, so "3.1km" gives 3.1. Out-of-range or unreadable text gives 0.
    if (r.ec != std::errc() || !std::isfinite(v)) return 0.0f;
    return v;
}

uint32_t ClassFlags(const char *text) {
    // Only the first character decides, and an empty field or an unlisted letter makes a plain
    // planet. After L, a 4 makes a leading point and anything else a trailing one, so "L5" and "L"
    // both trail.
    switch (text[0]) {
    case 'S': return BodyFlag::Star;
    case 'G': return BodyFlag::Planet | BodyFlag::Generated;
    case 'M': return BodyFlag::Moon;
    case 'B': return BodyFlag::Belt;
    case 'L': return BodyFlag::Lagrange | (text[1] == '4' ? BodyFlag::LeadingPoint : BodyFlag::TrailingPoint);
    default: return BodyFlag::Planet;
    }
}

// Depth first below a node: the node, its children, then its siblings.
BodyRecord *FindBelow(BodyRecord *node, int id) {
    // Siblings are walked in a loop and children by recursion, so the depth of recursion follows
    // the tree's depth. The first match in this order wins.
    for (; node; node = node->nextSibling) {
        if (node->id == id) return node;
        if (BodyRecord *found = FindBelow(node->firstChild, id)) return found;
    }
    return nullptr;
}

void AppendChild(BodyRecord *parent, BodyRecord *child) {
    // Appending at the end of the sibling chain keeps children in file order, at the cost of one
    // walk per append.
    BodyRecord **slot = &parent->firstChild;
    while (*slot) slot = &(*slot)->nextSibling;
    *slot = child;
}

struct Row {
    // A whole row held by value, 13 fields of 90 characters, so rows can be gathered before any
    // record exists.
    char fields[kColumns][kFieldChars + 1];
};

// The default mass of a class, by flags compared whole.
double DefaultMass(uint32_t flags) {
    // Any other flag combination falls to 2.0. dunCompleteBodies scales the result by 0.75 to
    // 1.249.
    switch (flags) {
    case 1: return 1.99e30;
    case 2: return 5.98e24;
    case 4: return 8.9e22;
    default: return 2.0;
    }
}

BodyRecord *BodyById(int id) {
    // A linear scan in vector order; if ids repeat, the first record with the id is returned.
    for (BodyRecord &b : gWorldUniverseState.dunBodies)
        if (b.id == id) return &b;
    return nullptr;
}

}  // namespace

void dunForgetUniverse() {
    // Everything goes, catalogues included. dunUniverseCreated is cleared, so the next
    // dunCreateUniverse reads both files again.
    gWorldUniverseState.dunBodies.clear();
    gWorldUniverseState.bodyNames.clear();
    std::memset(gWorldUniverseState.dunStars, 0, sizeof gWorldUniverseState.dunStars);
    gWorldUniverseState.dunNamedStarCount = gWorldUniverseState.dunVisibleStarCount = 0;
    gWorldUniverseState.dunUniverseCreated = gWorldUniverseState.dunStarCatalogueLoaded = 0;
    std::memset(static_cast<void *>(&gWorldUniverseState.dunStarMap), 0, sizeof gWorldUniverseState.dunStarMap);
    // Reset to -1 after the memset, because 0 would mark the first entry as selected.
    gWorldUniverseState.dunStarMap.selectedEntry = -1;
    gWorldUniverseState.starShift = {0.0, 0.0, 0.0};
    std::memset(gWorldUniverseState.dunMapIcons, 0, sizeof gWorldUniverseState.dunMapIcons);
    dunResetUniverseState();
    dunResetSolarSystemState();
    dunForgetAsteroidModels();
}

void dunParseBodies(const char *text, size_t size, const char *name) {
    if (!name) name = kBodiesFile;
    gWorldUniverseState.dunBodies.clear();
    gWorldUniverseState.bodyNames.clear();
    // A line damaged (bytes that are no text) ends the table: the rows
    // before it are taken.
    size_t damagedAt = size;
    // damagedAt starts at size and bounds the reader. damaged is the faulty line's number for the
    // report, and 0 means no fault.
    const size_t damaged = GameTextFaultLine(reinterpret_cast<const uint8_t *>(text), size, &damagedAt);
    FieldReader reader{text, text + damagedAt};
    char field[kFieldChars + 1];
    bool ended = false;
    // A file shorter than the header sets ended and yields no rows.
    for (int i = 0; i < kColumns && !ended; ++i) reader.Next(field, &ended);
    // The rows first, so that the table is laid out once and the links
    // between its records stay put.
    std::vector<Row> rows;
    int cutRowLine = 0;
    while (!ended) {
        Row row;
        int got = 0;
        bool cut = false;
        // Fields are read across line breaks, so a row is 13 fields, not a line. A line with 12
        // fields takes the next line's first field.
        for (; got < kColumns; ++got) {
            const bool hasText = reader.Next(row.fields[got], &ended);
            if (!ended) continue;
            // The last field of a file without a final line break still
            // counts; anything less is a row cut short.
            if (got == kColumns - 1) ++got;
            else cut = got > 0 || hasText;
            break;
        }
        if (got == kColumns) rows.push_back(row);
        // A cut happens only at the end of the text, so only the last row can be cut.
        if (cut) cutRowLine = reader.line;
    }
    // What of the file was refused, taken empty or used in part, in one line.
    char what[200];
    // At most one report is made, checked in this order: empty, damaged, no whole row, then cut
    // rows or fields.
    if (size == 0) {
        EmptyGameFile(name, "no bodies: no star system has planets, moons or Lagrange points");
    } else if (damaged) {
        std::snprintf(what, sizeof what, "line %zu holds bytes that are no text%s", damaged,
                      rows.empty() ? "" : "; the rows before it are used");
        if (rows.empty()) RefuseGameFile(name, what);
        else ShortGameFile(name, what);
    } else if (rows.empty()) {
        RefuseGameFile(name, "there is no whole row of bodies in it");
    } else if (cutRowLine || reader.cutFields) {
        if (cutRowLine && reader.cutFields)
            std::snprintf(what, sizeof what,
                          "its last row (line %i) is cut short by the end of the file (dropped); %i fields longer "
                          "than 89 characters are cut, the first on line %i",
                          cutRowLine, reader.cutFields, reader.firstCutLine);
        else if (cutRowLine)
            std::snprintf(what, sizeof what, "its last row (line %i) is cut short by the end of the file (dropped)",
                          cutRowLine);
        else
            std::snprintf(what, sizeof what, "%i fields longer than 89 characters are cut, the first on line %i",
                          reader.cutFields, reader.firstCutLine);
        ShortGameFile(name, what);
    }
    // The reserve keeps every parent, firstChild and nextSibling pointer below valid. push_back
    // within the reserved size never moves the records.
    gWorldUniverseState.dunBodies.reserve(rows.size());
    BodyRecord *root = nullptr;
    for (const Row &row : rows) {
        gWorldUniverseState.dunBodies.push_back(BodyRecord{});
        BodyRecord &b = gWorldUniverseState.dunBodies.back();
        // The id is truncated to 16 bits, and its hundreds place also decides the body's system
        // (see dunFindBody).
        b.id = int16_t(ReadInteger(row.fields[0]));
        const size_t length = std::strlen(row.fields[1]);
        // Each name gets its own buffer owned by bodyNames, so it outlives both the row scratch
        // and the file buffer that dunLoadBodies frees.
        gWorldUniverseState.bodyNames.emplace_back(new char[length + 1]);
        std::memcpy(gWorldUniverseState.bodyNames.back().get(), row.fields[1], length + 1);
        b.name = gWorldUniverseState.bodyNames.back().get();
        const int32_t parentId = ReadInteger(row.fields[2]);
        b.flags = ClassFlags(row.fields[3]);
        b.appearance = uint16_t(ReadInteger(row.fields[4]));
        b.surface = ReadReal(row.fields[5]);
        b.mass = ReadReal(row.fields[6]);
        b.radius = ReadReal(row.fields[7]);
        b.orbitRadius = ReadReal(row.fields[8]);
        b.period = ReadReal(row.fields[9]);
        b.longitude = ReadReal(row.fields[10]);
        b.eccentricity = ReadReal(row.fields[11]);
        // The inclination is doubled on reading: 5 in the file becomes 10 degrees, the unit
        // dunOrbitPosition converts.
        b.inclination = ReadReal(row.fields[12]) * 2.0f;
        // A parent of 0, or the body's own id, starts a new tree. A parent is searched only below
        // the latest root and among earlier rows, so it must come first in the same tree, or the
        // body stays without a parent.
        if (parentId == 0 || parentId == b.id) {
            root = &b;
        } else if (BodyRecord *parent = root ? FindBelow(root, parentId) : nullptr) {
            b.parent = parent;
            AppendChild(parent, &b);
        }
        // A body with a parent, a nonzero orbit and an id above 100 is pushed out by 2000 parent
        // radii. A parent radius of 6 and an orbit of 50000 give 62000.
        if (b.parent && b.orbitRadius != 0.0f && b.id > 100)
            b.orbitRadius = b.parent->radius * 1000.0f * 2.0f + b.orbitRadius;
        // An eccentricity above 1 is divided by the orbit radius: 300 with an orbit of 6000 gives
        // 0.05. With no orbit it becomes 0.
        if (b.eccentricity > 1.0f) b.eccentricity = b.orbitRadius != 0.0f ? b.eccentricity / b.orbitRadius : 0.0f;
        // A random starting fraction of a turn, from 0 to 0.999 in steps of 0.001.
        b.phase = float(dunRandom32() % 1000) / 1000.0f;
        if (!b.parent) continue;
        // Lagrange points only mark their parent. Other children set HasChildren and raise
        // outerChildOrbit only when they orbit farther than every earlier child.
        if (b.flags & BodyFlag::Lagrange) {
            b.parent->flags |= BodyFlag::HasLagrange;
        } else if (b.orbitRadius > b.parent->outerChildOrbit) {
            b.parent->outerChildOrbit = b.orbitRadius;
            b.parent->flags |= BodyFlag::HasChildren;
        }
    }
}

void dunLoadBodies(const char *path) {
    uint8_t *data = nullptr;
    size_t size = 0;
    if (!ReadGameFile(path, &data, &size, kBodiesFileLimit)) {
        char text[300];
        std::snprintf(text, sizeof text, "Can't load planetary systems... (%s)", path ? path : "");
        dunFatalError(text);
    }
    dunParseBodies(reinterpret_cast<const char *>(data), size, path);
    std::free(data);
}

void dunCompleteBodies() {
    for (BodyRecord &b : gWorldUniverseState.dunBodies) {
        // Parents come before their children in dunBodies, so a point reaches this step after its
        // parent is complete. It then copies the parent's final period, orbit and phase.
        if (b.flags & BodyFlag::Lagrange) {
            BodyRecord *parent = b.parent;
            if (!parent || !parent->parent) {
                // A point needs a body and what that body orbits.
                dunDebugPrintf("Body %i (%s): a Lagrange point without a parent's parent is left as it is", b.id,
                               b.name);
            } else {
                // The point moves up to the grandparent and shares the parent's orbit, 60 degrees
                // ahead when leading and behind otherwise. A planet at longitude 100 gives points
                // at 160 and 40.
                b.parent = parent->parent;
                b.period = parent->period;
                b.orbitRadius = parent->orbitRadius;
                b.inclination = parent->inclination;
                b.eccentricity = parent->eccentricity;
                b.phase = parent->phase;
                b.longitude = parent->longitude + ((b.flags & BodyFlag::LeadingPoint) ? 60.0f : -60.0f);
            }
        }
        // For a body with Lagrange points whose grandparent is a star, the phase is rebuilt. It is
        // a random 0 to 0.0249, plus its longitude as a fraction of a turn, plus the parent's
        // phase minus the parent's longitude fraction, plus 0.375.
        if ((b.flags & BodyFlag::HasLagrange) && b.parent && b.parent->parent &&
            (b.parent->parent->flags & BodyFlag::Star)) {
            const BodyRecord *p = b.parent;
            b.phase = float(dunRandom32() % 250) * 0.0001f + b.longitude / 360.0f + (p->phase - p->longitude / 360.0f) +
                      0.375f;
        }
        // A mass below 1 becomes 0.75 to 1.249 times the class default, chosen by the low 16 flag
        // bits. With those bits equal to 2 and a random value of 250, the result is exactly
        // 5.98e24.
        if (b.mass < 1.0f) b.mass = float(double(dunRandom32() % 500 + 750) * DefaultMass(b.flags & 0xFFFF) * 0.001);
        // A radius from 0 up to but not including 1 is derived from the mass: 2.23e15 gives about
        // 10 (1000 raised to 0.3333), times 0.9 to 1.099. A negative radius is kept.
        if (b.radius >= 0.0f && b.radius < 1.0f)
            b.radius = float(std::pow(double(b.mass) / 2.23e12, 0.3333) * double(dunRandom32() % 200 + 900) / 1000.0);
        // A body is complete when it has no parent, or when its orbit and period are both at least
        // 1. Otherwise the missing value is derived from the parent's mass.
        if (!b.parent || (b.orbitRadius >= 1.0f && b.period >= 1.0f)) continue;
        const BodyRecord *p = b.parent;
        // A parent mass below 0.1 falls back to the default for the parent's whole flag word.
        const double m = p->mass < 0.1f ? DefaultMass(p->flags) : double(p->mass);
        double a = b.orbitRadius;
        if (b.orbitRadius < 1.0f) {
            // w is 2 divided by the period, and the orbit is the cube root of m·6.81e-12/w². A
            // period of 2 gives w = 1. The result is then held to at least 200 parent radii and
            // moved out by 2000 more.
            const double w = 2.0 / double(b.period);
            a = std::cbrt(m * 6.81e-12 / (w * w));
            if (p != &b && a < double(p->radius) * 200.0) a = double(p->radius) * 200.0;
            a += double(p->radius) * 1000.0 * 2.0;
            b.orbitRadius = float(a);
        }
        // When both values were missing, the period is derived from the orbit computed just above.
        if (b.period < 1.0f) b.period = float(std::sqrt(4.0 * a * a * a / (m * 6.18e-12)));
    }
}

// ---- The stars ----------------------------------------------------------------------------

namespace {

// Every bit a star's flag word may carry.
constexpr uint32_t kStarFlagBits = 0x1FF;

// A record that can be a star: finite coordinates inside the galaxy's
// reach, a finite colour and magnitude, a name of text padded with zeros,
// and no flag the table knows nothing of.
bool StarRecordWhole(ByteView v, size_t at) {
    uint32_t words[5] = {}, flags = 0;
    // The float words are x, y and z at bytes 0, 4 and 8, and colour and magnitude at 32 and 36.
    // The name is bytes 12 to 31, the system is the byte at 40 and the flags start at 41.
    for (int k = 0; k < 5; ++k) ReadU32Le(v, at + (k < 3 ? 4 * size_t(k) : 32 + 4 * size_t(k - 3)), &words[k]);
    for (int k = 0; k < 5; ++k) {
        float f;
        std::memcpy(&f, &words[k], 4);
        // Coordinates must also lie within 1e30; colour and magnitude need only be finite.
        if (!std::isfinite(f) || (k < 3 && std::fabs(f) > 1e30f)) return false;
    }
    bool ended = false;
    // The 20 name bytes must be printable up to the first zero and zero after it. "Sol" followed
    // by 17 zeros passes, but a zero followed by a letter fails.
    for (size_t i = 0; i < 20; ++i) {
        uint8_t c = 0;
        ReadU8(v, at + 12 + i, &c);
        if (c == 0) ended = true;
        else if (ended || c < 0x20 || c == 0x7F) return false;
    }
    ReadU32Le(v, at + 41, &flags);
    // A set bit above 0x1FF refuses the record.
    return !(flags & ~kStarFlagBits);
}

}  // namespace

void dunParseStars(const uint8_t *data, size_t size, const char *name) {
    if (!name) name = kStarsFile;
    std::memset(gWorldUniverseState.dunStars, 0, sizeof gWorldUniverseState.dunStars);
    gWorldUniverseState.dunNamedStarCount = gWorldUniverseState.dunVisibleStarCount = 0;
    const ByteView v = BytesOf(data, size);
    int read = 0, refused = 0;
    // Records keep their index, so a refused record leaves a zeroed gap and later stars keep their
    // slots. Reading stops at the first record the data can't hold whole.
    for (; read < kStarCount; ++read) {
        const size_t at = size_t(read) * kStarRecordBytes;
        if (!BytesHave(v, at, kStarRecordBytes)) break;
        // What is not a star stays an empty record.
        if (!StarRecordWhole(v, at)) {
            ++refused;
            continue;
        }
        StarRecord &s = gWorldUniverseState.dunStars[read];
        uint32_t words[3] = {}, colour = 0, magnitude = 0;
        for (int k = 0; k < 3; ++k) ReadU32Le(v, at + 4 * size_t(k), &words[k]);
        std::memcpy(&s.x, &words[0], 4);
        std::memcpy(&s.y, &words[1], 4);
        std::memcpy(&s.z, &words[2], 4);
        BytesCopy(v, at + 12, s.name, 20);
        // The 21st byte terminates a name that fills all 20.
        s.name[20] = '\0';
        ReadU32Le(v, at + 32, &colour);
        ReadU32Le(v, at + 36, &magnitude);
        std::memcpy(&s.colour, &colour, 4);
        std::memcpy(&s.magnitude, &magnitude, 4);
        ReadU8(v, at + 40, &s.system);
        ReadU32Le(v, at + 41, &s.flags);
        // Visited is never taken from the file; every load starts each star unvisited.
        s.flags &= ~StarFlag::Visited;
        if (s.flags & StarFlag::Visible) ++gWorldUniverseState.dunVisibleStarCount;
        if (s.name[0]) ++gWorldUniverseState.dunNamedStarCount;
    }
    // Every record, whether read, refused or beyond the data, gets namePointer aimed at its own
    // name buffer.
    for (int i = 0; i < kStarCount; ++i)
        gWorldUniverseState.dunStars[i].namePointer = gWorldUniverseState.dunStars[i].name;
    // What of the file was refused, taken empty or used in part, in one line.
    char what[160];
    if (size == 0) {
        EmptyGameFile(name, "no stars: the star map and the sky's catalogue stars are empty");
    } else if (refused == read) {
        RefuseGameFile(name, "no record in it is a star");
    } else if (refused || read < kStarCount) {
        std::snprintf(what, sizeof what, "%i of its %i records are stars (of %i); the rest are left empty",
                      read - refused, read, kStarCount);
        ShortGameFile(name, what);
    }
    // Marked loaded when any record was read, even if all were refused.
    gWorldUniverseState.dunStarCatalogueLoaded = read > 0;
}

int dunLoadStars(const char *path) {
    // Counts and the loaded mark are cleared before opening. A file that can't be opened returns 0
    // with the records left as they were.
    gWorldUniverseState.dunNamedStarCount = gWorldUniverseState.dunVisibleStarCount = 0;
    gWorldUniverseState.dunStarCatalogueLoaded = 0;
    FILE *f = OpenGameFile(path, "rb");
    if (!f) return 0;
    // At most kStarsFileBytes are read, and the extra fgetc tells a longer file from one of the
    // exact size.
    std::vector<uint8_t> data(kStarsFileBytes);
    const size_t got = std::fread(data.data(), 1, data.size(), f);
    // A longer file keeps its 3,900 records: what follows them is not read.
    const bool longer = got == data.size() && std::fgetc(f) != EOF;
    std::fclose(f);
    dunParseStars(data.data(), got, path);
    if (longer) {
        char what[80];
        std::snprintf(what, sizeof what, "bytes after its %i records, not read", kStarCount);
        ShortGameFile(path, what);
    }
    // 1 means only that the file opened, whatever the parse found.
    return 1;
}

// ---- Creation ------------------------------------------------------------------------------

void dunResetUniverseState() {
    // A per-mission reset: the catalogues stay, and only visits, body objects, map selection and
    // belt counts go.
    std::memset(gWorldUniverseState.dunSystemVisited, 0, sizeof gWorldUniverseState.dunSystemVisited);
    // The bodies' objects went with the mission's world, and the
    // Lagrange-point destination was the mission's choice.
    for (BodyRecord &b : gWorldUniverseState.dunBodies) b.object = nullptr;
    gWorldSharedState.dunTargetLpBody = nullptr;
    gWorldSharedState.dunTargetLpStar = 0;
    gWorldUniverseState.dunStarMap.entryCount = 0;
    gWorldUniverseState.dunStarMap.shownSystem = 0;
    gWorldUniverseState.dunStarMap.selectedStar = nullptr;
    gWorldUniverseState.dunStarMap.selectedEntry = -1;
    gWorldUniverseState.dunBeltCount = 0;
    gWorldUniverseState.dunBeltObjectCount = 0;
    // The models the presentation made for this mission go with it.
    dunForgetPresentationModels();
}

void dunInitStarMapState() {
    gWorldUniverseState.dunStarMap.mode = 'G';
    gWorldUniverseState.dunStarMap.starFilter = 130;
    gWorldUniverseState.dunStarMap.selectedEntry = -1;
    for (Vec3d &p : gWorldUniverseState.dunStarMap.reference) p = {0.0, 0.0, 0.0};
    // The near ring starts at the origin; the shift functions below move it.
    dunCall(dunHud().buildOrbitRing, 0.0f, 0.0f, 0.0f, kNearRing);
}

void dunCreateUniverse() {
    // The reset and the icon registration run on every call. The files are read only on the first,
    // and later calls only lay the bodies out again.
    dunResetUniverseState();
    for (int i = 0; i < 6; ++i) gWorldUniverseState.dunMapIcons[i] = resmanRegisterLoad(kIconFiles[i], 2);
    if (gWorldUniverseState.dunUniverseCreated) {
        dunCall(dunHud().layoutBodies);
        return;
    }
    LoadProgressStep("CREATING UNIVERSE...\n");
    dunLoadBodies(kBodiesFile);
    // Completion works only on the records just loaded, so it must follow dunLoadBodies.
    dunCompleteBodies();
    LoadProgressStep("CREATING STARS...\n");
    dunLoadStars(kStarsFile);
    dunInitStarMapState();
    LoadProgressStep("UNIVERSE CREATED...\n");
    // Set only once both catalogues and the map state are ready. dunForgetUniverse clears it.
    gWorldUniverseState.dunUniverseCreated = 1;
}

// ---- Lookups -------------------------------------------------------------------------------

BodyRecord *dunFindBody(int32_t system, const char *text) {
    // Each system owns 100 ids: system 3 covers 200 to 299.
    const int low = (system - 1) * 100, high = system * 100;
    if (!text) {
        // No text: the system's root, the body the system's transfers go to.
        for (BodyRecord &b : gWorldUniverseState.dunBodies)
            if (b.id >= low && b.id < high) return &b;
        return nullptr;
    }
    // A leading digit switches to a lookup by id over every system. "305" finds body 305 even when
    // system is 1.
    if (text[0] >= '0' && text[0] <= '9') return BodyById(ReadInteger(text));
    // A name must match exactly, case included, and only within the system's range.
    for (BodyRecord &b : gWorldUniverseState.dunBodies)
        if (b.id >= low && b.id < high && !std::strcmp(b.name, text)) return &b;
    return nullptr;
}

const char *dunBodyNameByNumber(const char *text) {
    // Null for null text or an unknown id. The id is read as ReadInteger does, so "0x10" looks for
    // 16.
    const BodyRecord *b = text ? BodyById(ReadInteger(text)) : nullptr;
    return b ? b->name : nullptr;
}

StarRecord *dunFindStar(const char *text, int limit) {
    // The text NULL is treated like a null pointer.
    if (!text || !std::strcmp(text, "NULL")) return nullptr;
    if (limit > kStarCount) limit = kStarCount;
    const bool number = text[0] >= '0' && text[0] <= '9';
    const int32_t system = number ? ReadInteger(text) : 0;
    for (int i = 0; i < limit; ++i) {
        StarRecord &s = gWorldUniverseState.dunStars[i];
        // Text starting with a digit is a system number, compared with each record's system byte;
        // any other text is an exact name.
        if (number ? s.system == system : !std::strcmp(s.name, text)) return &s;
    }
    return nullptr;
}

const char *dunStarNameByCode(int32_t system) {
    // Scans the first dunNamedStarCount records and skips those without a name. An unmatched
    // system gives an empty string, never null.
    for (int i = 0; i < gWorldUniverseState.dunNamedStarCount; ++i)
        if (gWorldUniverseState.dunStars[i].name[0] && gWorldUniverseState.dunStars[i].system == system)
            return gWorldUniverseState.dunStars[i].name;
    return "";
}

void dunShiftStarOrigin(float x, float y, float z) {
    // The stored shift is replaced, not accumulated; dunRestoreStarOrigin adds back exactly this
    // vector.
    gWorldUniverseState.starShift = {x, y, z};
    for (int i = 0; i < gWorldUniverseState.dunNamedStarCount; ++i) {
        gWorldUniverseState.dunStars[i].x -= x;
        gWorldUniverseState.dunStars[i].y -= y;
        gWorldUniverseState.dunStars[i].z -= z;
    }
    for (Vec3d &p : gWorldUniverseState.dunStarMap.reference) p = {p.x - x, p.y - y, p.z - z};
    // The near ring is rebuilt at (-x, -y, -z), where the old origin now lies.
    dunCall(dunHud().buildOrbitRing, -x, -y, -z, kNearRing);
}

void dunRestoreStarOrigin() {
    // Undoes the stored shift on the same records and map references, then returns the ring to the
    // origin.
    const Vec3d d = gWorldUniverseState.starShift;
    for (int i = 0; i < gWorldUniverseState.dunNamedStarCount; ++i) {
        gWorldUniverseState.dunStars[i].x += float(d.x);
        gWorldUniverseState.dunStars[i].y += float(d.y);
        gWorldUniverseState.dunStars[i].z += float(d.z);
    }
    for (Vec3d &p : gWorldUniverseState.dunStarMap.reference) p = {p.x + d.x, p.y + d.y, p.z + d.z};
    gWorldUniverseState.starShift = {0.0, 0.0, 0.0};
    dunCall(dunHud().buildOrbitRing, 0.0f, 0.0f, 0.0f, kNearRing);
}

void dunOrbitPosition(Vec3d *out, const BodyRecord *body, float time, float scale) {
    // A period below 0.0001 is raised to 0.0001, so a zero period can't divide by zero.
    const double period = body->period < 0.0001f ? 0.0001 : double(body->period);
    const double turns = double(time) / period;
    // Only the fraction of the current turn counts, plus the phase. Time 250, period 100 and phase
    // 0.25 give 0.5 + 0.25 = 0.75 turn, or 270 degrees.
    const double angle = 2.0 * M_PI * ((turns - std::floor(turns)) + double(body->phase));
    const double a = body->orbitRadius, c = a * double(body->eccentricity);
    // An ellipse in the x-z plane, offset by c = a·e along x. At 270 degrees, x = c·scale and z =
    // -(a - c)·scale.
    double x = (std::cos(angle) * a + c) * scale, y = 0.0, z = std::sin(angle) * (a - c) * scale;
    const double i = double(body->inclination) * M_PI / 180.0;
    // Tilts by the inclination about the x axis; since y starts at 0, this gives y1 = z·sin i.
    const double y1 = y * std::cos(i) + z * std::sin(i), z1 = z * std::cos(i) - y * std::sin(i);
    y = y1;
    z = z1;
    const double l = double(body->longitude) * M_PI / 180.0;
    // Turns by the longitude about the y axis.
    const double x2 = x * std::cos(l) + z * std::sin(l), z2 = z * std::cos(l) - x * std::sin(l);
    x = x2;
    z = z2;
    // The orbit is relative to the parent only when the parent has a map entry, which only
    // dunBuildSystemBodyTable gives. Otherwise it circles the origin.
    if (body->parent && body->parent->mapPosition) {
        x += body->parent->mapPosition->x;
        y += body->parent->mapPosition->y;
        z += body->parent->mapPosition->z;
    }
    *out = {x, y, z};
}

int dunBuildSystemBodyTable(int system) {
    // Clearing every map link first keeps positions from an earlier system out of this one.
    for (BodyRecord &b : gWorldUniverseState.dunBodies) b.mapPosition = nullptr;
    gWorldUniverseState.dunStarMap.entryCount = 0;
    gWorldUniverseState.dunStarMap.shownSystem = int16_t(system);
    gWorldUniverseState.dunStarMap.selectedEntry = -1;
    const int low = (system - 1) * 100, high = system * 100;
    for (BodyRecord &b : gWorldUniverseState.dunBodies) {
        // Bodies outside the system's 100 ids are skipped, and bodies past kMaxSystemBodies
        // entries are dropped without a report.
        if (b.id < low || b.id >= high || gWorldUniverseState.dunStarMap.entryCount >= kMaxSystemBodies) continue;
        NavMapBodyEntry &e = gWorldUniverseState.dunStarMap.entries[gWorldUniverseState.dunStarMap.entryCount++];
        e = NavMapBodyEntry{};
        e.body = &b;
        // Parents precede their children, so a parent in this system already has its map position
        // when a child is placed, and the child is placed relative to it. The entries are a fixed
        // array, so mapPosition stays valid until the next build.
        dunOrbitPosition(&e.position, &b, 0.0f, 10.0f);
        b.mapPosition = &e.position;
    }
    dunCall(dunHud().buildSystemMeshes, system);
    return gWorldUniverseState.dunStarMap.entryCount;
}
