// Public pixelmap operations: copy dispatch between devices, palettes,
// text and fonts, the generic composite operations and the export image.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "render/dev/image.h"
#include "render/pmap/pixelmap.h"
#include "tests/render/vt_fixture.h"

namespace {

using vttest::VtTest;

// A fixture with no members of its own; the tests use VtTest's set-up and tear-down.
class VtPixelmapOps : public VtTest {};

// A driver's pixelmap: the memory operations, on another device, with the
// copy slots recorded.
struct Recorder {
    // The name of each copy slot called, in call order. It is static, so it persists between tests
    // and is cleared before use.
    static inline std::vector<std::string> calls;
    // Only the address of this field matters: it gives the driver's pixelmaps a device pointer
    // that differs from the memory device's null.
    static inline int deviceTag = 0;
};

// Every pixelmap using this slot reports the same device, so two of them count as one driver.
vt_device *driverDevice(vt_object *) { return reinterpret_cast<vt_device *>(&Recorder::deviceTag); }
// The comma operator records the call first and then returns success.
vt_error recCopy(vt_dpm *, vt_dpm *) { return Recorder::calls.push_back("copy"), VT_E_OK; }
vt_error recCopyTo(vt_dpm *, vt_dpm *) { return Recorder::calls.push_back("copyTo"), VT_E_OK; }
// The "from" slots record their own pixelmap's identifier, so the log shows which side of the copy
// was asked.
vt_error recCopyFrom(vt_dpm *self, vt_dpm *) {
    return Recorder::calls.push_back(std::string("copyFrom:") + self->identifier), VT_E_OK;
}
vt_error recRectCopy(vt_dpm *, vt_point *, vt_dpm *, vt_rectangle *) {
    return Recorder::calls.push_back("rectangleCopy"), VT_E_OK;
}
vt_error recRectCopyTo(vt_dpm *, vt_point *, vt_dpm *, vt_rectangle *) {
    return Recorder::calls.push_back("rectangleCopyTo"), VT_E_OK;
}
vt_error recRectCopyFrom(vt_dpm *self, vt_point *, vt_dpm *, vt_rectangle *) {
    return Recorder::calls.push_back(std::string("rectangleCopyFrom:") + self->identifier), VT_E_OK;
}

// This table is filled in by the palette part of the dispatch test.
vt_device_clut_dispatch clutOps;
// base comes first, so a vt_device_clut pointer from this object can be cast back to Clut.
struct Clut {
    vt_device_clut base;
    vt_colour entries[256];
};
Clut theClut;

// Indexes outside 0..255 are refused without writing.
vt_error clutEntrySet(vt_device_clut *self, vt_int_32 i, vt_colour c) {
    if (i < 0 || i > 255) return VT_E_FAIL;
    reinterpret_cast<Clut *>(self)->entries[i] = c;
    return VT_E_OK;
}
// Individual failures are ignored, and the whole call always reports success.
vt_error clutEntrySetMany(vt_device_clut *self, vt_int_32 i, vt_int_32 n, const vt_colour *c) {
    for (vt_int_32 k = 0; k < n; k++) clutEntrySet(self, i + k, c[k]);
    return VT_E_OK;
}
// Only VTT_CLUT_O is answered, always with theClut; any other token gives VT_E_UNKNOWN.
vt_error queryClut(vt_object *, vt_value *pvalue, vt_token t) {
    if (t != VTT_CLUT_O) return VT_E_UNKNOWN;
    pvalue->o = reinterpret_cast<vt_object *>(&theClut);
    return VT_E_OK;
}

// This starts from the memory dispatch table, so drawing still works on memory, and replaces the
// device, query and six copy slots.
vt_device_pixelmap_dispatch driverOps() {
    vt_device_pixelmap_dispatch d = vtDevicePixelmapMemDispatch;
    d.object.device = driverDevice;
    d.object.query = queryClut;
    d.copy = recCopy;
    d.copyTo = recCopyTo;
    d.copyFrom = recCopyFrom;
    d.rectangleCopy = recRectCopy;
    d.rectangleCopyTo = recRectCopyTo;
    d.rectangleCopyFrom = recRectCopyFrom;
    return d;
}

TEST_F(VtPixelmapOps, CopyDispatchBetweenDevices) {
    // It is static, so the table outlives the pixelmaps that point at it.
    static vt_device_pixelmap_dispatch drv = driverOps();
    vt_pixelmap *mem = VtPixelmapAllocate(VT_PMT_RGB_565, 4, 4, nullptr, 0);
    vt_pixelmap *drvA = VtPixelmapAllocate(VT_PMT_RGB_565, 4, 4, nullptr, 0);
    vt_pixelmap *drvB = VtPixelmapAllocate(VT_PMT_RGB_565, 4, 4, nullptr, 0);
    mem->identifier = "mem";
    drvA->identifier = "drvA";
    drvB->identifier = "drvB";
    drvA->dispatch = drvB->dispatch = &drv;
    drvA->flags |= VT_PMF_DEVICE;
    // DEVICE marks these two as driver pixelmaps rather than memory ones.
    drvB->flags |= VT_PMF_DEVICE;

    Recorder::calls.clear();
    EXPECT_EQ(VtPixelmapCopy(drvA, drvB), VT_E_OK);  // same device: plain
    EXPECT_EQ(VtPixelmapCopy(drvA, mem), VT_E_OK);   // memory source: "to"
    EXPECT_EQ(VtPixelmapCopy(mem, drvA), VT_E_OK);   // driver source: its "from"
    EXPECT_EQ(VtPixelmapRectangleCopy(drvA, 0, 0, drvB, 0, 0, 2, 2), VT_E_OK);
    EXPECT_EQ(VtPixelmapRectangleCopy(drvA, 0, 0, mem, 0, 0, 2, 2), VT_E_OK);
    EXPECT_EQ(VtPixelmapRectangleCopy(mem, 0, 0, drvB, 0, 0, 2, 2), VT_E_OK);
    // Same device uses the plain slot. A memory source uses the destination's "to" slot. A memory
    // destination uses the source's "from" slot, called with the source as self, which is why drvA
    // and then drvB appear.
    EXPECT_EQ(Recorder::calls, (std::vector<std::string>{"copy", "copyTo", "copyFrom:drvA", "rectangleCopy",
                                                         "rectangleCopyTo", "rectangleCopyFrom:drvB"}));
    // Two driver pixelmaps of different devices cannot copy.
    static vt_device_pixelmap_dispatch other = driverOps();
    // A captureless lambda converts to the slot's function pointer and gives a second device
    // address.
    other.object.device = [](vt_object *) { return reinterpret_cast<vt_device *>(&Recorder::calls); };
    drvB->dispatch = &other;
    EXPECT_EQ(VtPixelmapCopy(drvA, drvB), VT_E_UNSUPPORTED);
    EXPECT_EQ(VtPixelmapRectangleStretchCopy(drvA, 0, 0, 1, 1, drvB, 0, 0, 1, 1), VT_E_UNSUPPORTED);

    // A null table is the memory device's.
    vt_pixelmap *bare = VtPixelmapAllocate(VT_PMT_RGB_565, 4, 4, nullptr, 0);
    // The memory dispatch table is put back on first use, so drawing works as before.
    bare->dispatch = nullptr;
    VtPixelmapFill(bare, 0x1234);
    EXPECT_EQ(bare->dispatch, &vtDevicePixelmapMemDispatch);
    EXPECT_EQ(VtPixelmapPixelGet(bare, 3, 3), 0x1234u);

    // Palettes go through the colour lookup table the pixelmap answers.
    clutOps.entrySet = clutEntrySet;
    clutOps.entrySetMany = clutEntrySetMany;
    theClut.base.dispatch = &clutOps;
    memset(theClut.entries, 0, sizeof theClut.entries);
    vt_pixelmap *palette = VtPixelmapAllocate(VT_PMT_RGBX_888, 1, 3, nullptr, 0);
    // This is a 1x3 palette whose row i holds 0x100*(i+1). Setting it writes entries 0..2, so
    // entry 2 becomes 0x300 and entry 3 is left at 0.
    for (int i = 0; i < 3; i++) VtPixelmapPixelSet(palette, 0, i, vt_uint_32(0x100 * (i + 1)));
    EXPECT_EQ(VtPixelmapPaletteSet(drvA, palette), VT_E_OK);
    EXPECT_EQ(theClut.entries[2], 0x300u);
    EXPECT_EQ(theClut.entries[3], 0u);
    EXPECT_EQ(VtPixelmapPaletteEntrySet(drvA, 7, 0xabcdef), VT_E_OK);
    EXPECT_EQ(theClut.entries[7], 0xabcdefu);
    const vt_colour two[2] = {1, 2};
    // Two colours starting at index 9 set entry 9 to 1 and entry 10 to 2.
    EXPECT_EQ(VtPixelmapPaletteEntrySetMany(drvA, 9, 2, two), VT_E_OK);
    EXPECT_EQ(theClut.entries[10], 2u);
    EXPECT_EQ(VtPixelmapPaletteSet(mem, palette), VT_E_FAIL) << "memory pixelmaps have no table";
    for (vt_pixelmap *p : {mem, drvA, drvB, bare, palette}) VtPixelmapFree(p);
}

TEST_F(VtPixelmapOps, TextWidthsAndDrawing) {
    vt_pixelmap *pm = VtPixelmapAllocate(VT_PMT_INDEX_8, 20, 12, nullptr, 0);
    // Two 3-wide glyphs with one blank column between them give 7. An empty string gives -1, which
    // fits that count with no glyphs, and null text measures 3.
    EXPECT_EQ(VtPixelmapTextWidth(pm, VtFontFixed3x5, "ab"), 7);
    EXPECT_EQ(VtPixelmapTextWidth(pm, VtFontFixed3x5, ""), -1);
    EXPECT_EQ(VtPixelmapTextWidth(pm, VtFontFixed3x5, nullptr), 3);
    // With no font given, null text measures 7 and the height is 9.
    EXPECT_EQ(VtPixelmapTextWidth(pm, nullptr, nullptr), 7) << "the default font";
    const vt_font *p = VtFontProp4x6;
    // A proportional font adds each glyph's own width plus one gap between them.
    EXPECT_EQ(VtPixelmapTextWidth(pm, VtFontProp4x6, "I1"), p->width['I'] + 1 + p->width['1']);
    EXPECT_EQ(VtPixelmapTextHeight(pm, nullptr), 9);
    EXPECT_EQ(VtPixelmapTextHeight(pm, VtFontProp4x6), 6);
    // Every printable glyph from 33 to 126 must have a width above zero that fits inside its cell.
    for (const vt_font *f : {VtFontProp7x9, VtFontProp4x6})
        for (int c = 33; c < 127; c++) ASSERT_TRUE(f->width[c] > 0 && f->width[c] <= f->glyph_x) << c;

    // "T" in the fixed font: a full top row, then the middle column.
    VtPixelmapFill(pm, 0);
    // "T" drawn at (1,1) in colour 5 fills its top row from x = 1 to 3, and its stem runs down x =
    // 2 to row 5. The corner (1,5) stays empty.
    VtPixelmapText(pm, 1, 1, 5, VtFontFixed3x5, "T");
    EXPECT_EQ(VtPixelmapPixelGet(pm, 1, 1), 5u);
    EXPECT_EQ(VtPixelmapPixelGet(pm, 3, 1), 5u);
    EXPECT_EQ(VtPixelmapPixelGet(pm, 2, 5), 5u);
    EXPECT_EQ(VtPixelmapPixelGet(pm, 1, 5), 0u);

    // Clipped at the right edge: only what fits, and nothing past the row.
    VtPixelmapFill(pm, 0);
    // Text starting at x = 14 of a 20-wide map is clipped. Every lit pixel must lie at x >= 14 and
    // within the 9 rows 2..10.
    VtPixelmapText(pm, 14, 2, 5, nullptr, "MMMM");
    int lit = 0;
    for (int y = 0; y < 12; y++)
        for (int x = 0; x < 20; x++)
            if (VtPixelmapPixelGet(pm, x, y)) {
                lit++;
                EXPECT_GE(x, 14);
                EXPECT_TRUE(y >= 2 && y < 11);
            }
    EXPECT_GT(lit, 0);
    // Formatting is cut at the scratch text's size.
    std::string longText(5000, 'W');
    // The two 5000-character strings exceed the text buffer. The call must cut the text off rather
    // than write past the buffer, and nothing else is checked.
    VtPixelmapTextF(pm, 0, 0, 1, nullptr, "%s%s", longText.c_str(), longText.c_str());
    vt_rectangle bounds;
    // Three 3-wide glyphs plus two gaps give 11 wide, and the font is 5 high.
    pm->dispatch->textBounds(pm, &bounds, VtFontFixed3x5, "abc");
    EXPECT_EQ(bounds.w, 11);
    EXPECT_EQ(bounds.h, 5);
    VtPixelmapFree(pm);
}

TEST_F(VtPixelmapOps, GenericCompositeOperations) {
    vt_pixelmap *pm = VtPixelmapAllocate(VT_PMT_INDEX_8, 6, 5, nullptr, 0);
    VtPixelmapFill(pm, 0);
    // At (1,1), 4 wide and 3 high, colour 1 draws the top and left edges and colour 2 the bottom
    // and right edges.
    VtPixelmapRectangle2(pm, 1, 1, 4, 3, 1, 2);
    const char *want[] = {
        "......",
        ".1112.",  // the second colour is drawn last at the corners
        ".1..2.", ".2222.", "......",
    };
    // Each pixel is compared with the chart, where '.' stands for 0.
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 6; x++) {
            const vt_uint_32 v = VtPixelmapPixelGet(pm, x, y);
            EXPECT_EQ(v ? char('0' + v) : '.', want[y][x]) << x << "," << y;
        }
    // Dirty rectangles: each one copied to its own place.
    vt_pixelmap *other = VtPixelmapAllocate(VT_PMT_INDEX_8, 6, 5, nullptr, 0);
    VtPixelmapFill(other, 9);
    // Between maps of one size, only the rectangle at (4,3) is copied, clipped to the map, so
    // (5,4) becomes 9 and (3,4) stays 0.
    EXPECT_EQ(VtPixelmapDirtyRectangleCopy(pm, other, 4, 3, 5, 5), VT_E_OK);
    EXPECT_EQ(VtPixelmapPixelGet(pm, 5, 4), 9u);
    EXPECT_EQ(VtPixelmapPixelGet(pm, 3, 4), 0u);
    // With sizes that differ the whole copy, which aligns the first pixels.
    vt_pixelmap *small = VtPixelmapAllocate(VT_PMT_INDEX_8, 2, 2, nullptr, 0);
    VtPixelmapFill(small, 3);
    // The rectangle is ignored: small's 2x2 pixels land at (0,0)..(1,1), so (1,1) becomes 3 and
    // (2,2) keeps 0.
    EXPECT_EQ(VtPixelmapDirtyRectangleCopy(pm, small, 4, 4, 1, 1), VT_E_OK);
    EXPECT_EQ(VtPixelmapPixelGet(pm, 1, 1), 3u);
    EXPECT_EQ(VtPixelmapPixelGet(pm, 2, 2), 0u);
    // The generic copyBits puts bit 0 at the point.
    VtPixelmapFill(pm, 0);
    // 0x40 sets bit 1, counting from the most significant end. The rectangle's bits start at 1 and
    // run 2 wide.
    const vt_uint_8 bits = 0x40;
    vt_point at = {2, 0};
    vt_rectangle r = {1, 0, 2, 1};
    _M_br_device_pixelmap_gen_copyBits(pm, &at, &bits, 1, &r, 4);
    // The generic form adds the bit index to the point, so bit 1 lands at x = 2 + 1 = 3.
    EXPECT_EQ(VtPixelmapPixelGet(pm, 3, 0), 4u);
    VtPixelmapFill(pm, 0);
    // The memory form counts from the rectangle's first bit, so the same bit 1 lands at x = 2.
    _M_br_device_pixelmap_mem_copyBits(pm, &at, &bits, 1, &r, 4);
    EXPECT_EQ(VtPixelmapPixelGet(pm, 2, 0), 4u) << "the memory form puts the first bit there";
    for (vt_pixelmap *p : {pm, other, small}) VtPixelmapFree(p);
}

TEST_F(VtPixelmapOps, ObjectQueriesAndAddresses) {
    vt_pixelmap *pm = VtPixelmapAllocate(VT_PMT_RGB_565, 10, 4, nullptr, 0);
    pm->identifier = "screen";
    auto *obj = reinterpret_cast<vt_object *>(pm);
    const vt_object_dispatch &o = pm->dispatch->object;
    vt_value v;
    // Object queries answer width, pixel type and identifier from the pixelmap's own fields.
    ASSERT_EQ(o.query(obj, &v, VTT_WIDTH_I32), VT_E_OK);
    EXPECT_EQ(v.i32, 10);
    ASSERT_EQ(o.query(obj, &v, VTT_PIXEL_TYPE_U8), VT_E_OK);
    EXPECT_EQ(v.u32, VT_PMT_RGB_565);
    ASSERT_EQ(o.query(obj, &v, VTT_IDENTIFIER_CSTR), VT_E_OK);
    EXPECT_STREQ(v.cstr, "screen");
    EXPECT_EQ(o.type(obj), VTT_DEVICE_PIXELMAP);
    EXPECT_TRUE(o.isType(obj, VTT_OBJECT));
    // A memory pixelmap reports no device, which is what the copy dispatch compares against.
    EXPECT_EQ(o.device(obj), nullptr);
    // A 10x4 RGB_565 map has 80 pixel bytes (rows of 20), so its reported space must cover at
    // least the header plus those bytes.
    EXPECT_GE(o.space(obj), vt_int_32(sizeof(vt_pixelmap) + 80));

    vt_point at = {3, 2}, origin = {1, 1};
    void *addr = nullptr;
    vt_uint_32 qual = 99;
    // The address is pixels + y*row_bytes + x*2, so (3,2) gives 2*20 + 3*2 = 46 bytes in.
    ASSERT_EQ(pm->dispatch->pixelAddressQuery(pm, &addr, &qual, &at), VT_E_OK);
    EXPECT_EQ(addr, static_cast<vt_uint_8 *>(pm->pixels) + 2 * 20 + 3 * 2);
    EXPECT_EQ(qual, pm->pixels_qualifier);
    pm->dispatch->originSet(pm, &origin);
    // After the origin is moved to (1,1), the same point reaches stored (4,3); a null qualifier
    // pointer is allowed.
    ASSERT_EQ(pm->dispatch->pixelAddressQuery(pm, &addr, nullptr, &at), VT_E_OK);
    EXPECT_EQ(addr, static_cast<vt_uint_8 *>(pm->pixels) + 3 * 20 + 4 * 2);
    vt_point off = {9, 0};
    // With the origin at 1, x = 9 becomes stored x = 10, past the width, so the query fails.
    EXPECT_EQ(pm->dispatch->pixelAddressQuery(pm, &addr, nullptr, &off), VT_E_FAIL);
    // For memory pixelmaps, lock and unlock give back the same pixelmap.
    EXPECT_EQ(VtPixelmapDirectLock(pm, 1), pm);
    EXPECT_EQ(VtPixelmapDirectUnlock(pm), pm);
    VtPixelmapFree(pm);
}

TEST_F(VtPixelmapOps, ExportImage) {
    vt_image *img = VtImageFind("BRPMAP1");
    ASSERT_NE(img, nullptr);
    // The image exports 78 functions.
    EXPECT_EQ(img->n_functions, 78u);
    // The names must be strictly ascending, so a duplicate name also fails this check.
    for (vt_uint_32 i = 1; i < img->n_names; i++)
        EXPECT_LT(strcmp(img->names[i - 1], img->names[i]), 0) << img->names[i];
    // Looking up a name gives the address of the exported function.
    EXPECT_EQ(VtImageLookupName(img, "PixelmapPointClip", 0), reinterpret_cast<void *>(&PixelmapPointClip));
    EXPECT_EQ(VtImageLookupName(img, "_M_br_device_pixelmap_mem_fill", 0),
              reinterpret_cast<void *>(&_M_br_device_pixelmap_mem_fill));
    vt_pixelmap *pm = VtPixelmapAllocate(VT_PMT_INDEX_8, 2, 2, nullptr, 0);
    vt_rectangle r = {0, 0, 1, 1};
    // The null device's slots report VT_E_UNSUPPORTED for any call.
    EXPECT_EQ(_M_br_device_pixelmap_null_rectangleFill(pm, &r, 1), VT_E_UNSUPPORTED);
    EXPECT_EQ(_M_br_device_pixelmap_null_resize(pm, 1, 1), VT_E_UNSUPPORTED);
    VtPixelmapFree(pm);
}

}  // namespace
