// The memory device: allocation, pixel access, fills, copies, keyed copies,
// copyBits, match and the hostile-coordinate table.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "render/pmap/pixelmap.h"
#include "tests/render/vt_fixture.h"

namespace {

using vttest::Counting;
using vttest::VtTest;

// A fixture with no members of its own, so every test below runs with VtTest's set-up and
// tear-down.
class VtPixelmap : public VtTest {};

// Expected row sizes per type and width: RGB_888 at 4 pixels uses exactly 12 bytes, while at 5
// pixels its 15 bytes grow to 24; INDEX_1 at 33 pixels needs 5 bytes and gets 8.
TEST_F(VtPixelmap, AllocationRowsAndBlocks) {
    // One allocation case, with the row_bytes the allocator is expected to choose for that type
    // and width.
    struct Case {
        vt_uint_8 type;
        int width, height;
        int row_bytes;
    } cases[] = {
        {VT_PMT_INDEX_8, 5, 2, 8},   {VT_PMT_INDEX_1, 33, 1, 8},  {VT_PMT_RGB_888, 1, 1, 12},
        {VT_PMT_RGB_888, 4, 1, 12},  {VT_PMT_RGB_888, 5, 1, 24},  {VT_PMT_RGB_565, 3, 2, 8},
        {VT_PMT_RGBX_888, 3, 2, 12}, {VT_PMT_DEPTH_16, 5, 1, 16},
    };
    // Each case passes no pixel memory and no flags, so the allocator supplies the block itself.
    for (const Case &c : cases) {
        vt_pixelmap *pm = VtPixelmapAllocate(c.type, c.width, c.height, nullptr, 0);
        ASSERT_NE(pm, nullptr);
        EXPECT_EQ(pm->row_bytes, c.row_bytes) << int(c.type) << " " << c.width;
        // The block holds exactly row_bytes times height bytes, with no extra rows; for example
        // INDEX_8 5x2 gives 8 * 2 = 16.
        EXPECT_EQ(VtResSize(pm->pixels), vt_size(c.row_bytes * c.height));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pm->pixels) % 32, 0u);
        // LINEAR is expected exactly when a row has no padding. RGB_888 at 4 pixels gives 12*8 =
        // 96 bits = 4*24, so it is linear; at 5 pixels 24*8 = 192 is not 5*24 = 120, so it is not.
        EXPECT_EQ(pm->flags & VT_PMF_LINEAR,
                  c.row_bytes * 8 == c.width * vtPixelmapTypes[c.type].bits ? VT_PMF_LINEAR : 0)
            << "rows are contiguous only without padding";
        EXPECT_EQ(pm->dispatch, &vtDevicePixelmapMemDispatch);
        VtPixelmapFree(pm);
    }
    // An inverted allocation stores rows bottom-up: row_bytes is negative and pixels points at the
    // last row, so row 0 has the highest address.
    vt_pixelmap *inv = VtPixelmapAllocate(VT_PMT_INDEX_8, 4, 4, nullptr, VT_PMAF_INVERTED);
    // The start of the block is three rows of 4 bytes before pixels, which is where row 3 begins.
    vt_uint_8 *block = static_cast<vt_uint_8 *>(inv->pixels) - 3 * 4;
    EXPECT_EQ(inv->row_bytes, -4);
    EXPECT_TRUE(VtResIsChild(inv, block)) << "pixels point at row 3 of the block";
    // Writing row 3 must land on the first byte of the block, because inversion puts the last row
    // lowest in memory.
    VtPixelmapPixelSet(inv, 0, 3, 7);
    EXPECT_EQ(block[0], 7) << "row 3 is first in memory";
    VtPixelmapFree(inv);

    // NO_PIXELS builds only the header, so fill must cope with a null pixels pointer.
    vt_pixelmap *bare = VtPixelmapAllocate(VT_PMT_INDEX_8, 4, 4, nullptr, VT_PMAF_NO_PIXELS);
    EXPECT_EQ(bare->pixels, nullptr);
    VtPixelmapFill(bare, 1);  // nothing to touch
    VtPixelmapFree(bare);
    // VT_PMT_MAX is one past the known types, and the allocation is refused.
    EXPECT_EQ(VtPixelmapAllocate(VT_PMT_MAX, 4, 4, nullptr, 0), nullptr);
}

// Pixel writes and reads are checked in memory order, at the edge of the map and through a moved
// origin.
TEST_F(VtPixelmap, PixelsAreOriginRelativeAndClipped) {
    vt_pixelmap *pm = VtPixelmapAllocate(VT_PMT_RGB_888, 4, 3, nullptr, 0);
    VtPixelmapFill(pm, 0);
    // RGB_888 stores its low byte first. 0x123456 at (1,2) sits at 2*row_bytes plus 1*3 bytes, as
    // 56 34 12.
    VtPixelmapPixelSet(pm, 1, 2, 0x123456);
    const vt_uint_8 *p = static_cast<vt_uint_8 *>(pm->pixels) + 2 * pm->row_bytes + 3;
    EXPECT_EQ(p[0], 0x56);
    EXPECT_EQ(p[1], 0x34);
    EXPECT_EQ(p[2], 0x12);
    EXPECT_EQ(VtPixelmapPixelGet(pm, 1, 2), 0x123456u);

    // x = 4 is one past the last column of this 4-pixel-wide map.
    vt_point outside = {4, 0};
    vt_uint_32 colour = 0xabcdef;
    // The raw dispatch slots differ here. pixelSet reports success for a point outside but writes
    // nothing, while pixelQuery reports failure and leaves the caller's colour alone.
    EXPECT_EQ(pm->dispatch->pixelSet(pm, &outside, 9), VT_E_OK);
    EXPECT_EQ(pm->dispatch->pixelQuery(pm, &colour, &outside), VT_E_FAIL);
    EXPECT_EQ(colour, 0xabcdefu) << "left unwritten";
    // The wrapper turns the failed query into 0.
    EXPECT_EQ(VtPixelmapPixelGet(pm, 4, 0), 0u);

    // Points are relative to the origin. With origin (2,1), the point (-1,1) reaches stored pixel
    // (-1+2, 1+1) = (1,2), the one written above.
    pm->origin_x = 2;
    pm->origin_y = 1;
    EXPECT_EQ(VtPixelmapPixelGet(pm, -1, 1), 0x123456u);
    VtPixelmapFree(pm);
}

// A pixelmap over a block of exactly its size, so that the sanitizer sees
// any byte outside; an image model to check every pixel against.
struct Fixture {
    // The pixel type this fixture was built with.
    vt_uint_8 type;
    // Bytes per pixel, used by mask() and by the padding check.
    int bpp;
    // Memory of exactly rows times row_bytes, preset to 0xEE so that any byte an operation should
    // not touch can be seen later.
    std::vector<vt_uint_8> block;
    // A pixelmap that draws into block; the vector must never be resized while it exists.
    vt_pixelmap *pm;
    // The row size is learned from a header-only probe, then a block of exactly that size is
    // handed to the real allocation as its pixel memory.
    Fixture(vt_uint_8 t, int w, int h, int flags = 0) : type(t), bpp(VtPixelmapTypeBytes(t)) {
        // The probe is made without the caller's flags, so its row_bytes stays positive for the
        // block size even when the real map is inverted.
        vt_pixelmap *probe = VtPixelmapAllocate(t, w, h, nullptr, VT_PMAF_NO_PIXELS);
        const int rb = probe->row_bytes;
        VtPixelmapFree(probe);
        block.assign(size_t(rb * h), 0xEE);
        void *px = block.data();
        pm = VtPixelmapAllocate(t, w, h, px, flags);
    }
    // Only the pixelmap is freed here; the vector releases the block after it.
    ~Fixture() { VtPixelmapFree(pm); }
    // A mask of the pixel's width: 2 bytes give 0xffff and 3 bytes give 0xffffff. The 4-byte case
    // is written out because shifting by 32 is undefined.
    vt_uint_32 mask() const { return bpp == 4 ? 0xffffffffu : (1u << (8 * bpp)) - 1; }
};

// Reads every stored pixel in row-major order, subtracting the origin so the same cells are read
// whatever the origin is. Cell (x,y) ends up at index y*width + x.
std::vector<vt_uint_32> snapshot(vt_pixelmap *pm) {
    std::vector<vt_uint_32> v;
    for (int y = 0; y < pm->height; y++)
        for (int x = 0; x < pm->width; x++) v.push_back(VtPixelmapPixelGet(pm, x - pm->origin_x, y - pm->origin_y));
    return v;
}

// Only whole-byte types, with 1, 2, 3 and 4 bytes per pixel; sub-byte types are tested apart
// below.
const vt_uint_8 kDepths[] = {VT_PMT_INDEX_8, VT_PMT_RGB_565, VT_PMT_RGB_888, VT_PMT_RGBX_888};

TEST_F(VtPixelmap, FillsAtEveryDepth) {
    for (vt_uint_8 t : kDepths) {
        // Each type is filled both upright and inverted, so negative strides take the same paths.
        for (int flags : {0, int(VT_PMAF_INVERTED)}) {
            Fixture f(t, 7, 5, flags);
            // The colours are cut to the pixel's width; for RGB_565, a = 0xcdef and b = 0x0304.
            const vt_uint_32 a = 0x89abcdef & f.mask(), b = 0x01020304 & f.mask();
            VtPixelmapFill(f.pm, a);
            for (vt_uint_32 v : snapshot(f.pm)) ASSERT_EQ(v, a) << int(t);
            // The rectangle at (2,1), 3 wide and 2 high, covers columns 2..4 of rows 1..2, so
            // want[y*7 + x] is b there and a everywhere else.
            VtPixelmapDirtyRectangleFill(f.pm, 2, 1, 3, 2, b);
            std::vector<vt_uint_32> want(35, a);
            for (int y = 1; y < 3; y++)
                for (int x = 2; x < 5; x++) want[size_t(y * 7 + x)] = b;
            EXPECT_EQ(snapshot(f.pm), want) << int(t);

            // A sub-pixelmap changes only what is inside it.
            vt_pixelmap *sub = VtPixelmapAllocateSub(f.pm, 1, 1, 5, 3);
            // The sub-map at (1,1), 5 by 3, covers columns 1..5 of rows 1..3. Its rows are shorter
            // than the parent's stride, so it must not claim LINEAR.
            ASSERT_NE(sub, nullptr);
            EXPECT_EQ(sub->flags & VT_PMF_LINEAR, 0);
            VtPixelmapFill(sub, 0);
            for (int y = 1; y < 4; y++)
                for (int x = 1; x < 6; x++) want[size_t(y * 7 + x)] = 0;
            EXPECT_EQ(snapshot(f.pm), want) << int(t) << " sub";
            VtPixelmapFree(sub);
            // Row padding keeps its bytes.
            const int used = 7 * f.bpp, rb = std::abs(f.pm->row_bytes);
            for (int y = 0; y < 5; y++)
                for (int i = used; i < rb; i++) EXPECT_EQ(f.block[size_t(y * rb + i)], 0xEE);
        }
    }
}

TEST_F(VtPixelmap, CopiesAtEveryDepth) {
    for (vt_uint_8 t : kDepths) {
        Fixture src(t, 6, 4), dst(t, 6, 4);
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 6; x++)
                VtPixelmapPixelSet(src.pm, x, y, vt_uint_32(0x10203 * (y * 6 + x + 1)) & src.mask());
        VtPixelmapFill(dst.pm, 0);
        EXPECT_EQ(VtPixelmapCopy(dst.pm, src.pm), VT_E_OK);
        EXPECT_EQ(snapshot(dst.pm), snapshot(src.pm)) << int(t);

        // A negative destination point copies the visible part only.
        VtPixelmapFill(dst.pm, 0);
        // The whole 6x4 source placed at (-2,-1) puts source (x+2, y+1) at destination (x,y). Only
        // destination x < 4 and y < 3 receive data; for example, destination (0,0) gets s[1*6 + 2]
        // = s[8].
        EXPECT_EQ(VtPixelmapRectangleCopy(dst.pm, -2, -1, src.pm, 0, 0, 6, 4), VT_E_OK);
        std::vector<vt_uint_32> s = snapshot(src.pm), d = snapshot(dst.pm);
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 6; x++) {
                const vt_uint_32 want = (x < 4 && y < 3) ? s[size_t((y + 1) * 6 + x + 2)] : 0;
                EXPECT_EQ(d[size_t(y * 6 + x)], want) << int(t) << " " << x << "," << y;
            }

        // Inverted destination: same pixels, other memory order.
        Fixture inv(t, 6, 4, VT_PMAF_INVERTED);
        // Copying upright into inverted must match rows by coordinate, not by memory position.
        EXPECT_EQ(VtPixelmapCopy(inv.pm, src.pm), VT_E_OK);
        EXPECT_EQ(snapshot(inv.pm), snapshot(src.pm)) << int(t) << " inverted";
    }
}

// Keyed copies are checked at every depth, along with the key settings the copy refuses.
TEST_F(VtPixelmap, KeyedCopySkipsZeroAndRefusesAKey) {
    for (vt_uint_8 t : kDepths) {
        Fixture src(t, 2, 1), dst(t, 2, 1);
        VtPixelmapPixelSet(src.pm, 0, 0, 0);
        VtPixelmapPixelSet(src.pm, 1, 0, 5);
        VtPixelmapFill(dst.pm, 9);
        // With the source keyed, source pixels equal to the key (0 here) are skipped. Destination
        // x = 0 keeps 9, and x = 1 takes 5.
        src.pm->copy_function = VT_PMCOPY_KEYED_SOURCE;
        EXPECT_EQ(VtPixelmapCopy(dst.pm, src.pm), VT_E_OK);
        EXPECT_EQ(snapshot(dst.pm), (std::vector<vt_uint_32>{9, 5})) << int(t);

        VtPixelmapFill(dst.pm, 9);
        // A key range that does not start at zero makes the whole copy unsupported.
        src.pm->src_key_low = 1;
        EXPECT_EQ(VtPixelmapCopy(dst.pm, src.pm), VT_E_UNSUPPORTED);
        src.pm->src_key_low = 0;
        // Keying on the destination is refused as well, and the refusal leaves the destination at
        // {9, 9}.
        dst.pm->copy_function = VT_PMCOPY_NO_KEYED_DEST;
        EXPECT_EQ(VtPixelmapRectangleCopy(dst.pm, 0, 0, src.pm, 0, 0, 2, 1), VT_E_UNSUPPORTED);
        EXPECT_EQ(snapshot(dst.pm), (std::vector<vt_uint_32>{9, 9}));
    }
}

// Expanding bitmap rows into a colour, with the bits read from the most significant end of each
// byte.
TEST_F(VtPixelmap, CopyBitsMasks) {
    for (vt_uint_8 t : kDepths) {
        Fixture f(t, 12, 2);
        VtPixelmapFill(f.pm, 1);
        const vt_uint_8 a5 = 0xA5;
        // This draws one byte row at (0,0), using bits 0..7 in colour 7. 0xA5 is 1010 0101, so
        // pixels 0, 2, 5 and 7 change, and pixel 8, past the 8 bits, keeps 1.
        VtPixelmapCopyBits(f.pm, 0, 0, &a5, 1, 0, 8, 1, 7);
        std::vector<vt_uint_32> row = snapshot(f.pm);
        EXPECT_EQ(std::vector<vt_uint_32>(row.begin(), row.begin() + 9),
                  (std::vector<vt_uint_32>{7, 1, 7, 1, 1, 7, 1, 7, 1}))
            << int(t);

        // 16 bits placed 10 pixels left of the edge: the last 6 land at 0..5.
        VtPixelmapFill(f.pm, 0);
        const vt_uint_8 bits[2] = {0xFF, 0xED};  // ... 1110 1101
        // Row 1 of the snapshot starts at index 12. Bits 10..15 of FF ED are 1 0 1 1 0 1, which
        // become 3 0 3 3 0 3 at x = 0..5, and x = 6 lies past the bits and stays 0.
        VtPixelmapCopyBits(f.pm, -10, 1, bits, 2, 0, 16, 1, 3);
        row = snapshot(f.pm);
        EXPECT_EQ(std::vector<vt_uint_32>(row.begin() + 12, row.begin() + 19),
                  (std::vector<vt_uint_32>{3, 0, 3, 3, 0, 3, 0}))
            << int(t);

        // Start and end bits inside one byte, and across bytes.
        VtPixelmapFill(f.pm, 0);
        const vt_uint_8 ones[2] = {0xFF, 0xFF};
        // The bit arguments are a start and an end that is not included, so 3..13 gives 10 bits
        // drawn from x = 0: pixels 0..9 get 2 and pixels 10..11 stay 0.
        VtPixelmapCopyBits(f.pm, 0, 0, ones, 2, 3, 13, 1, 2);
        row = snapshot(f.pm);
        for (int x = 0; x < 12; x++)
            EXPECT_EQ(row[size_t(x)], x < 10 ? 2u : 0u) << "bit rectangle 3..12 starts at the point";
    }
}

// INDEX_4 maps are checked: drawing, copying and reading leave their memory untouched.
TEST_F(VtPixelmap, SubByteTypesChangeNothing) {
    vt_pixelmap *pm = VtPixelmapAllocate(VT_PMT_INDEX_4, 8, 2, nullptr, 0);
    vt_pixelmap *other = VtPixelmapAllocate(VT_PMT_INDEX_4, 8, 2, nullptr, 0);
    // The first 8 pixel bytes get a marker, which every later operation must leave as it is.
    memset(pm->pixels, 0x5A, 8);
    const vt_uint_8 ff = 0xFF;
    VtPixelmapFill(pm, 3);
    VtPixelmapPixelSet(pm, 1, 1, 3);
    VtPixelmapLine(pm, 0, 0, 7, 1, 3);
    VtPixelmapCopyBits(pm, 0, 0, &ff, 1, 0, 8, 1, 3);
    // The copy reports success even though nothing changes.
    EXPECT_EQ(VtPixelmapCopy(pm, other), VT_E_OK);
    for (int i = 0; i < 8; i++) EXPECT_EQ(static_cast<vt_uint_8 *>(pm->pixels)[i], 0x5A);
    // Reading gives 0, not the stored nibble 5 or A.
    EXPECT_EQ(VtPixelmapPixelGet(pm, 0, 0), 0u);
    EXPECT_EQ(VtPixelmapMatch(pm, VT_PMMATCH_DEPTH_16), nullptr) << "no whole bytes to count its rows by";
    VtPixelmapFree(pm);
    VtPixelmapFree(other);
}

// Refusals must allocate nothing.
TEST_F(VtPixelmap, StretchAndOutsideSubAreRefused) {
    vt_pixelmap *a = VtPixelmapAllocate(VT_PMT_INDEX_8, 8, 8, nullptr, 0);
    vt_pixelmap *b = VtPixelmapAllocate(VT_PMT_INDEX_8, 4, 4, nullptr, 0);
    // The memory device has no stretch copy, even between maps of the same type.
    EXPECT_EQ(VtPixelmapRectangleStretchCopy(a, 0, 0, 8, 8, b, 0, 0, 4, 4), VT_E_UNSUPPORTED);
    // The live allocation count is taken before the refused sub-maps and compared after.
    const int live = Counting::live;
    // A sub-map at x = 8 starts just past an 8-wide map, and one at (-4,-4) of size 4 ends before
    // row and column 0; both lie wholly outside.
    EXPECT_EQ(VtPixelmapAllocateSub(a, 8, 0, 4, 4), nullptr);
    EXPECT_EQ(VtPixelmapAllocateSub(a, -4, -4, 4, 4), nullptr);
    EXPECT_EQ(Counting::live, live) << "nothing allocated";
    VtPixelmapFree(a);
    VtPixelmapFree(b);
}

TEST_F(VtPixelmap, MatchTypes) {
    // An inverted screen with an origin, to see which properties the matched maps inherit.
    vt_pixelmap *screen = VtPixelmapAllocate(VT_PMT_RGB_565, 320, 200, nullptr, VT_PMAF_INVERTED);
    screen->origin_x = 3;
    struct Case {
        vt_uint_8 match;
        int type;  // -1: refused
    } cases[] = {
        {VT_PMMATCH_OFFSCREEN, VT_PMT_RGB_565},
        {VT_PMMATCH_DEPTH_16, VT_PMT_DEPTH_16},
        {VT_PMMATCH_DEPTH, VT_PMT_DEPTH_8},
        {VT_PMMATCH_HIDDEN, VT_PMT_RGB_565},
        {VT_PMMATCH_HIDDEN_BUFFER, VT_PMT_RGB_565},
        {VT_PMMATCH_NO_RENDER, VT_PMT_RGB_565},
        {VT_PMMATCH_DEPTH_8, VT_PMT_DEPTH_8},
        {VT_PMMATCH_DEPTH_32, VT_PMT_DEPTH_32},
        {VT_PMMATCH_DEPTH_15, -1},
        {VT_PMMATCH_DEPTH_31, -1},
        {VT_PMMATCH_DEPTH_FP15, -1},
        {VT_PMMATCH_DEPTH_FP16, -1},
        {12, -1},
    };
    for (const Case &c : cases) {
        // A refused match gives null; every other match must have the screen's size and inversion
        // and the listed type.
        vt_pixelmap *m = VtPixelmapMatch(screen, c.match);
        if (c.type < 0) {
            EXPECT_EQ(m, nullptr) << int(c.match);
            continue;
        }
        ASSERT_NE(m, nullptr) << int(c.match);
        EXPECT_EQ(m->type, c.type);
        EXPECT_EQ(m->width, 320);
        EXPECT_EQ(m->height, 200);
        EXPECT_LT(m->row_bytes, 0) << "inverted like the screen";
        // Filling proves that the matched map has usable pixels.
        VtPixelmapFill(m, 1);
        VtPixelmapFree(m);
    }
    // Depth buffers must keep the screen's origin_x of 3.
    vt_pixelmap *depth = VtPixelmapMatch(screen, VT_PMMATCH_DEPTH_16);
    EXPECT_EQ(depth->origin_x, 3) << "a depth buffer shares the origin";
    VtPixelmapFree(depth);

    // The depth rows hold as many pixels as the map's rows.
    vt_pixelmap *rgb = VtPixelmapAllocate(VT_PMT_RGB_888, 5, 2, nullptr, 0);
    // A 5-pixel row of 2-byte depth needs 10 bytes and gets 16, as in the DEPTH_16 allocation
    // case, so the depth map is not linear.
    depth = VtPixelmapMatch(rgb, VT_PMMATCH_DEPTH_16);
    EXPECT_EQ(depth->row_bytes, 16);
    EXPECT_EQ(depth->flags & VT_PMF_LINEAR, 0);
    VtPixelmapFree(depth);
    // An explicit token list, terminated by a zero token, that asks for a depth buffer of 24 pixel
    // bits; the match slot reports failure for it.
    vt_token_value bad[] = {{VTT_USE_T, VtValueU32(VTT_DEPTH)}, {VTT_PIXEL_BITS_I32, VtValueI32(24)}, {0, {}}};
    vt_pixelmap *none = nullptr;
    EXPECT_EQ(rgb->dispatch->match(rgb, &none, bad), VT_E_FAIL);
    // The typed, sized match takes its type and size from the arguments, not from rgb.
    vt_pixelmap *sized = VtPixelmapMatchTypedSized(rgb, VT_PMMATCH_OFFSCREEN, VT_PMT_RGBX_888, 9, 7);
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->type, VT_PMT_RGBX_888);
    EXPECT_EQ(sized->width, 9);
    EXPECT_EQ(sized->height, 7);
    VtPixelmapFree(sized);
    VtPixelmapFree(rgb);
    VtPixelmapFree(screen);
}

TEST_F(VtPixelmap, DoubleBufferAndResize) {
    Fixture back(VT_PMT_RGB_565, 5, 3), front(VT_PMT_RGB_565, 5, 3);
    VtPixelmapFill(back.pm, 0x1234);
    VtPixelmapLine(back.pm, 0, 0, 4, 2, 0xF800);
    // Maps of the same size turn the double buffer into a plain copy, so front becomes back's
    // pixels.
    VtPixelmapDoubleBuffer(front.pm, back.pm);
    EXPECT_EQ(snapshot(front.pm), snapshot(back.pm));
    // Different sizes take the stretch copy, which memory refuses.
    Fixture small(VT_PMT_RGB_565, 2, 2);
    VtPixelmapFill(small.pm, 0);
    // Different sizes need the stretch copy, which memory refuses, so small keeps its zeros; the
    // dirty-rectangle form reports the refusal.
    VtPixelmapDoubleBuffer(small.pm, back.pm);
    EXPECT_EQ(snapshot(small.pm), std::vector<vt_uint_32>(4, 0));
    EXPECT_EQ(VtPixelmapDirtyRectangleDoubleBuffer(small.pm, back.pm, 0, 0, 1, 1), VT_E_UNSUPPORTED);

    vt_pixelmap *pm = VtPixelmapAllocate(VT_PMT_RGB_888, 3, 3, nullptr, VT_PMAF_INVERTED);
    // Resizing works in place, so the same pointer comes back. For 9 RGB_888 pixels, 27 bytes
    // round up to 36, and the row size stays negative because the map is inverted.
    ASSERT_EQ(VtPixelmapResize(pm, 9, 4), pm);
    EXPECT_EQ(pm->row_bytes, -36);
    VtPixelmapFill(pm, 0x123456);
    // Filling after the resize reaches the new far corner (8,3).
    EXPECT_EQ(VtPixelmapPixelGet(pm, 8, 3), 0x123456u);
    VtPixelmapFree(pm);
}

// ---- Hostile coordinates -------------------------------------------------

TEST_F(VtPixelmap, HostileCoordinatesStayInside) {
    // The extremes of a 32-bit coordinate.
    const vt_int_32 big = INT32_MAX, small = INT32_MIN;
    // Values near the 16-bit limits, the edges of a 7-pixel map (6 and 7), small negatives, and
    // both 32-bit extremes.
    const vt_int_32 xs[] = {small, -70000, -65536, -9, -1, 0, 3, 6, 7, 65535, 65536, big};
    for (vt_uint_8 t : kDepths) {
        // f is the target, g a same-size source, and k a keyed source of a different size.
        Fixture f(t, 7, 5), g(t, 7, 5), k(t, 9, 3);
        k.pm->copy_function = VT_PMCOPY_KEYED_SOURCE;
        VtPixelmapFill(k.pm, 1);
        const vt_uint_8 bits[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        // Origins at the 16-bit extremes, negated for y, so that origin plus coordinate overflows
        // in either direction.
        for (int origin : {0, -32768, 32767}) {
            f.pm->origin_x = vt_int_16(origin);
            f.pm->origin_y = vt_int_16(-origin);
            // Every pair of values goes through every operation. No results are checked: the test
            // passes if no access leaves the exact-size blocks, which the sanitizer watches.
            for (vt_int_32 a : xs)
                for (vt_int_32 b : xs) {
                    VtPixelmapPixelSet(f.pm, a, b, 1);
                    VtPixelmapPixelGet(f.pm, a, b);
                    VtPixelmapLine(f.pm, a, b, b, a, 2);
                    VtPixelmapLine(f.pm, a, 0, b, 4, 2);
                    VtPixelmapDirtyRectangleFill(f.pm, a, b, b, a, 3);
                    VtPixelmapDirtyRectangleFill(f.pm, a, 1, b, 2, 3);
                    VtPixelmapRectangle(f.pm, a, b, 5, 5, 4);
                    VtPixelmapRectangleCopy(f.pm, a, b, g.pm, b, a, a, b);
                    VtPixelmapRectangleCopy(f.pm, a, 1, g.pm, b, 0, 7, 5);
                    VtPixelmapRectangleCopy(g.pm, 0, a, f.pm, 1, b, 9, 9);
                    VtPixelmapRectangleCopy(f.pm, a, b, k.pm, b, a, 9, 9);
                    VtPixelmapRectangleCopy(f.pm, a, 1, k.pm, 0, b, a, b);
                    VtPixelmapRectangleStretchCopy(f.pm, a, b, b, a, g.pm, b, a, a, b);
                    VtPixelmapRectangle2(f.pm, a, b, b, a, 4, 5);
                    VtPixelmapDirtyRectangleCopy(f.pm, g.pm, a, b, b, a);
                    VtPixelmapDirtyRectangleDoubleBuffer(f.pm, g.pm, a, b, b, a);
                    VtPixelmapCopyBits(f.pm, a, b, bits, 1, 0, 8, 4, 5);
                    // A negative starting bit and a 16-bit end, with rows 2 bytes apart.
                    VtPixelmapCopyBits(f.pm, a, 1, bits, 2, -9, 16, 2, 5);
                    VtPixelmapText(f.pm, a, b, 6, nullptr, "Ab");
                    // Sub-map allocation may refuse these rectangles; only a map it returns is
                    // filled and freed.
                    if (vt_pixelmap *sub = VtPixelmapAllocateSub(f.pm, a, b, b, a)) {
                        VtPixelmapFill(sub, 7);
                        VtPixelmapFree(sub);
                    }
                }
            VtPixelmapCopy(f.pm, k.pm);  // keyed, and of another size
        }
    }
}

}  // namespace
