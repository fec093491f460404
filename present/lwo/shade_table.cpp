// Generating the index shade table from the palette's ramp layout.
#include <cmath>
#include <cstdint>

#include "RES/draw/gfx2d.h"
#include "core/core_state.h"
#include "core/options.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "present/lwo/lwo_state.h"
#include "present/lwo/shade.h"
#include "present/p3d.h"
#include "render/vantor.h"

namespace {

// Columns are palette indices 0..255 and rows are light levels 0..63; Fill writes every entry.
constexpr int kColumns = 256, kRows = 64;

// The ramp a column of 16..239 lies in, its place in the ramp and the
// distance to the top that the rows above 32 climb.
struct Ramp {
    // base is the ramp's first index, k is the column's offset within it, and top is how far the
    // rows above 32 climb beyond the column itself.
    int base, k, top;
};

// For k of 16 or more, k plus top is 31, so the climb ends on the ramp's last entry. Lower offsets
// climb a fixed 15.
int TopFor(int k) { return k >= 16 ? 31 - k : 15; }

Ramp RampOf(int c) {
    Ramp r;
    if (c >= 240) {
        r.base = 240;
        r.k = c - 240;
    } else {
        // Ramps start at 16, 48, 80 and so on. Column 20 gives base 16 and k 4; column 48 gives
        // base 48 and k 0.
        r.base = ((c + 16) & ~31) - 16;
        r.k = c - r.base;
    }
    r.top = TopFor(r.k);
    return r;
}

int Plain(int row, int c) {
    if (c < 16 || c >= 240) return c;
    const Ramp p = RampOf(c);
    // Row 0 gives the ramp base and row 32 the column itself. The bright half climbs on: column 20
    // at row 63 gives 20 + 31 * 15 / 32 = 34.
    if (row < 32) return p.base + row * p.k / 32;
    return p.base + p.k + (row - 32) * p.top / 32;
}

int Standard(int tint, int strength, int row, int c) {
    // Unlike Plain, this layout also shades the glow entries 240..244.
    if (c < 16 || c >= 245) return c;
    Ramp p = RampOf(c);
    const bool special = tint == -1;
    // The special tint works every column from the ramp at 48, measuring its offset in steps of 32
    // from 16. Columns 240..244 then have k 0..4.
    if (special) {
        p.base = 48;
        p.k = (c - 16) % 32;
        p.top = TopFor(p.k);
    }
    // The lowest eight rows blend from the tint, with m running from 8 at row 0 down to 1. Tint
    // 16, strength 32 and k 4 at row 0 give 16 + 8 * 4 * 32 / 256 = 20.
    if (row < 8) {
        const int m = 8 - row;
        if (!special) {
            if (c < 240) return tint + m * p.k * strength / 256;
            return tint + m * (3 * p.k + 14) * strength / 256;
        }
        if (c < 240) return ((c + 16) & ~31) - 16 + m * p.k * strength / 256;
        static const uint8_t kGlowSteps[11] = {48, 50, 54, 58, 240, 241, 242, 243, 244, 244, 244};
        // With k at most 4 and m at most 8, the index is at most 5 * 8 / 4 = 10, the last step.
        return kGlowSteps[(p.k + 1) * m / 4];
    }
    // Rows 8..63 map to q 0..55, and the column itself is reached at q 28.
    int q = row - 8;
    if (p.base == 176) {
        // The sky's ramp is shown through the star ramp, stretched.
        p.base = 16;
        // Sky columns climb faster and then fall back: q 41 becomes 47, q 42 becomes 49 and q 55
        // becomes 36.
        q = q < 42 ? int(float(q) * 1.166f) : 91 - q;
    }
    if (c < 240) {
        if (q < 28) return p.base + q * p.k / 28;
        return p.base + p.k + (q - 28) * p.top / 28;
    }
    if (special) {
        const int k = 6 * p.k, top = TopFor(k);
        if (q < 28) return 48 + q * k / 28;
        return 48 + k + (q - 28) * top / 28;
    }
    // Non-special glow entries first climb through 48..64 and then step into the glow range. For k
    // 2 the switch comes after q 22, and q 28 gives 242.
    if (q <= 28) {
        const int k3 = 3 * p.k;
        if (q <= 28 - k3) return 48 + q * 16 / (28 - k3);
        return 240 + (q + k3 - 28) / 3;
    }
    return 240 + p.k + (q - 28) * (5 - p.k) / 28;
}

// Ramp columns produce negative values that the uint8_t cast in Fill wraps around 192. For
// example, -64 becomes 192, and offset 31 at row 63 gives -50, which becomes 206.
int Glow(int row, int c) {
    if (c < 16 || c >= 245) return 192;
    const int k = (c - 16) % 32;
    if (c < 240) {
        const int p = row - 4;
        // Rows 0..4 give 192 for every ramp column.
        if (p < 1) return 192;
        const int i = 64 + (k - 16) * p / 16;
        if (i >= 64) return int(std::sqrt(double((i - 64) * 64))) / 4 - 64;
        return -64 - int(std::sqrt(double((64 - i) * 64))) / 4;
    }
    // Columns 240..244 rise from 48 in the same shape as in Standard but never leave the ramp at
    // 48.
    if (row < 29) {
        const int k3 = 3 * k;
        if (row <= 28 - k3) return 48 + row * 16 / (28 - k3);
        return 48 + (row + k3 - 28) / 3;
    }
    return 48 + k + (row - 28) * (5 - k) / 28;
}

// Made on the first call, rewritten (and the library told) on later ones.
template <typename Entry>
void Fill(Entry entry) {
    const bool fresh = gPresentLwoState.shadeTable == nullptr;
    if (fresh) {
        gPresentLwoState.shadeTable = VtPixelmapAllocate(VT_PMT_INDEX_8, kColumns, kRows, nullptr, 0);
        // A failed allocation leaves the table null and fills nothing, so the next call tries
        // again.
        if (!gPresentLwoState.shadeTable) return;
        gPresentLwoState.shadeTable->identifier = VtResStrDup(gPresentLwoState.shadeTable, "index shade table");
    }
    auto *pixels = static_cast<uint8_t *>(gPresentLwoState.shadeTable->pixels);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            pixels[r * gPresentLwoState.shadeTable->row_bytes + c] = uint8_t(entry(r, c));
    // A new table is added to the library, while an existing one is updated in place, so materials
    // already holding it see the new entries.
    if (fresh) VtMapAdd(gPresentLwoState.shadeTable);
    else VtMapUpdate(gPresentLwoState.shadeTable, VT_MAPU_ALL);
}

}  // namespace

void P3DMakeShadeTable(int tintBase, int tintStrength) {
    // The nofill option forces the plain layout whatever tint is asked for.
    if (tintBase == 0 || gCoreState.options.optNoFill) Fill([](int r, int c) { return Plain(r, c); });
    else Fill([=](int r, int c) { return Standard(tintBase, tintStrength, r, c); });
}

void P3DMakeGlowShadeTable() {
    Fill([](int r, int c) { return Glow(r, c); });
}

vt_pixelmap *P3DShadeTable() { return gPresentLwoState.shadeTable; }

void P3DForgetShadeTable() { gPresentLwoState.shadeTable = nullptr; }

// The table on the screen for a look at it: row r at y = r, each entry two
// pixels wide.
void DrawShadeTablePanel(const char *name) {
    // The generated table is preferred; only when none exists is the named map looked up.
    vt_pixelmap *table = gPresentLwoState.shadeTable ? gPresentLwoState.shadeTable : name ? VtMapFind(name) : nullptr;
    if (!table || !table->pixels || table->width < kColumns || table->row_bytes < kColumns) return;
    const auto *pixels = static_cast<const uint8_t *>(table->pixels);
    const int rows = table->height < kRows ? table->height : kRows;
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < kColumns; ++i) {
            const uint8_t entry = pixels[size_t(r) * size_t(table->row_bytes) + size_t(i)];
            // Each entry fills two neighbouring pixels, making the panel 512 pixels wide.
            PutPixel(&gPlatformState.ScreenSurface, entry, 2 * i, r);
            PutPixel(&gPlatformState.ScreenSurface, entry, 2 * i + 1, r);
        }
}
