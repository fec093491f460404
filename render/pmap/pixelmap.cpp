// Pixelmap records and the public operations, which dispatch through each
// pixelmap's operation table.
#include "render/pmap/pixelmap.h"

#include <cstdio>
#include <cstring>

#include "render/dev/device.h"
#include "render/dev/image.h"
#include "render/fw/fw.h"
#include "render/pmap/pixels.h"
#include "render/pmap/pmstate.h"

// Module state shared by the functions below. res is the anchor that VtPixelmapAllocate allocates
// each pixelmap under. VtPixelmapBegin sets it and VtPixelmapEnd zeroes the whole struct, so res
// is null whenever the module is not begun.
vt_pixelmap_state vtPm;

namespace {

// VT_EXPORT_LIST is defined only around the include of builtin_exports.inc and undefined straight
// after, so it reaches that include alone. VtPixelmapBegin then builds exportImage from
// exportFunctions, exportNames, exportOrdinals and kExportCount.
#define VT_EXPORT_LIST "render/pmap/pmap_exports.inc"
#include "render/dev/builtin_exports.inc"
#undef VT_EXPORT_LIST

// VtPixelmapBegin adds these classes in array order and VtPixelmapEnd removes them in reverse.
// VtPixelmapAllocate tags each record VT_RES_PIXELMAP and the pixel buffer it allocates
// VT_RES_PIXELS.
vt_resource_class pixelmapClasses[] = {
    {nullptr, "PIXELMAP", VT_RES_PIXELMAP, nullptr, 0},
    {nullptr, "PIXELS", VT_RES_PIXELS, nullptr, 32},
};

// The table of a pixelmap, the memory device's when none is set.
const vt_device_pixelmap_dispatch *ops(vt_pixelmap *pm) {
    // A null table is replaced in the record itself, not just for this call. After one call,
    // pm->dispatch can be read directly; the copy functions rely on that once copyRoute has run.
    if (pm->dispatch == nullptr)
        pm->dispatch = &vtDevicePixelmapMemDispatch;
    return pm->dispatch;
}

// The device comes from the pixelmap's own table, so a record with a null table answers through
// the memory table.
vt_device *deviceOf(vt_pixelmap *pm) { return ops(pm)->object.device(reinterpret_cast<vt_object *>(pm)); }

// Which table carries out a copy between two pixelmaps: the destination's
// own copy within one device, its copy from memory, the source device's copy
// into memory, or none between two devices.
enum class CopyRoute { Within, To, From, None };

// The checks run in this order. The same device gives Within whatever the flags. A source without
// VT_PMF_DEVICE then gives To. Two device pixelmaps on different devices give None. Otherwise,
// with a device source and a memory destination, the result is From.
CopyRoute copyRoute(vt_pixelmap *dst, vt_pixelmap *src) {
    // Called for their side effect: a null dispatch is filled in on both pixelmaps, so callers may
    // use dst->dispatch and src->dispatch directly once this returns.
    ops(dst);
    ops(src);
    if (deviceOf(dst) == deviceOf(src))
        return CopyRoute::Within;
    if (!(src->flags & VT_PMF_DEVICE))
        return CopyRoute::To;
    if (dst->flags & VT_PMF_DEVICE)
        return CopyRoute::None;
    return CopyRoute::From;
}

} // namespace

// ---- Begin and end ---------------------------------------------------------

void *VtPixelmapAnchor() { return vtPm.res; }

// The order is resource classes, then the anchor, then the export image that shares the device
// operations with drivers. The image is added even when the anchor allocation fails; only the
// return value reports VT_E_NO_MEMORY.
vt_error VtPixelmapBegin() {
    for (vt_resource_class &rc : pixelmapClasses)
        VtResClassAdd(&rc);
    vtPm.res = VtResAllocate(VtFrameworkRoot(), 0, VT_RES_ANCHOR);
    vtPm.mem_template = nullptr;
    vtPm.match_template = nullptr;
    VtImageBuiltinInit(&exportImage, "BRPMAP1", exportFunctions, exportNames, exportOrdinals, kExportCount);
    VtImageAdd(&exportImage);
    return vtPm.res ? VT_E_OK : VT_E_NO_MEMORY;
}

// Undoes VtPixelmapBegin in reverse order: the export image, then the anchor, then the module
// state, then the resource classes.
vt_error VtPixelmapEnd() {
    VtImageRemove(&exportImage);
    if (vtPm.res)
        VtResFree(vtPm.res);
    // Zeroing leaves vtPm.res null, which is how VtPixelmapAnchor reports that the module is no
    // longer begun.
    memset(&vtPm, 0, sizeof vtPm);
    for (int i = int(sizeof pixelmapClasses / sizeof pixelmapClasses[0]) - 1; i >= 0; i--)
        VtResClassRemove(&pixelmapClasses[i]);
    return VT_E_OK;
}

// ---- Allocation ------------------------------------------------------------

vt_pixelmap *VtPixelmapAllocate(vt_uint_8 type, vt_int_32 width, vt_int_32 height, void *pixels, int flags) {
    // Width and height are later stored in 16-bit fields, so only 0 to 65535 are accepted; zero is
    // allowed.
    if (type >= VT_PMT_MAX || width < 0 || height < 0 || width > 0xffff || height > 0xffff)
        return nullptr;
    const vt_pixelmap_type_info &ti = vtPixelmapTypes[type];
    // The width is rounded up to a multiple of align pixels and then turned into bytes, with
    // 64-bit math keeping the product exact. Example with align 4 and 24 bits: width 10 rounds to
    // 12 pixels, so 12 * 24 / 8 = 36 bytes.
    const int64_t rb = int64_t((width + ti.align - 1) / ti.align) * ti.align * ti.bits / 8;
    // The row size must fit row_bytes, a signed 16-bit field that is also negated for inverted
    // maps. The whole buffer must stay within VtResSizeLimit. Either failure returns null before
    // anything is allocated.
    if (rb > INT16_MAX || rb * height > int64_t(VtResSizeLimit))
        return nullptr;
    auto *pm = static_cast<vt_pixelmap *>(VtResAllocate(vtPm.res, sizeof(vt_pixelmap), VT_RES_PIXELMAP));
    if (pm == nullptr)
        return nullptr;
    // Every field not set below, such as the palette map, keys, base, origin and user data, starts
    // at zero.
    memset(pm, 0, sizeof *pm);
    pm->dispatch = &vtDevicePixelmapMemDispatch;
    pm->type = type;
    // Rows padded to the type's alignment are not contiguous.
    pm->flags = rb == int64_t(width) * ti.bits / 8 ? VT_PMF_LINEAR : 0;
    pm->width = vt_uint_16(width);
    pm->height = vt_uint_16(height);
    pm->row_bytes = vt_int_16(rb);
    // Set when the padded row holds a whole number of pixels: 36 bytes is 288 bits, exactly 12
    // pixels of 24 bits.
    if ((rb * 8) % ti.bits == 0)
        pm->flags |= VT_PMF_ROW_WHOLEPIXELS;
    // With VT_PMAF_NO_PIXELS, pixels stays null whatever was passed. A caller-supplied buffer is
    // used as given and is not allocated here.
    if (!(flags & VT_PMAF_NO_PIXELS)) {
        if (pixels == nullptr) {
            // The buffer is allocated under the record itself and sized for all rows at the padded
            // row size.
            pixels = VtResAllocate(pm, vt_size(rb * height), VT_RES_PIXELS);
            if (pixels == nullptr) {
                // The record is released, so a failed call leaves nothing allocated behind.
                VtResFree(pm);
                return nullptr;
            }
        }
        pm->pixels = pixels;
    }
    pm->pixels_qualifier = vtpix::DataSelector();
    // For an inverted map, pixels moves to the last row in memory and row_bytes is negated, so row
    // y still starts at pixels + y * row_bytes. Example: height 4 with 36-byte rows moves pixels
    // 108 bytes on and sets row_bytes to -36, so row 3 sits at the buffer's start. Height 0 moves
    // nothing.
    if ((flags & VT_PMAF_INVERTED) && pm->pixels) {
        pm->pixels = static_cast<vt_uint_8 *>(pm->pixels) + (height > 0 ? ptrdiff_t(height - 1) * rb : 0);
        pm->row_bytes = vt_int_16(-rb);
    } else if (flags & VT_PMAF_INVERTED) {
        pm->row_bytes = vt_int_16(-rb);
    }
    return pm;
}

// The device's allocateSub builds the sub-pixelmap for the rectangle; any error gives null.
vt_pixelmap *VtPixelmapAllocateSub(vt_pixelmap *pm, vt_int_32 x, vt_int_32 y, vt_int_32 w, vt_int_32 h) {
    vt_rectangle r = {x, y, w, h};
    vt_pixelmap *sub = nullptr;
    if (ops(pm)->allocateSub(pm, &sub, &r) != VT_E_OK)
        return nullptr;
    return sub;
}

void VtPixelmapFree(vt_pixelmap *pm) {
    // The device must not keep a freed screen as its last begun pixelmap.
    if (VtDevLastBeginQuery() == pm)
        VtDevLastBeginSet(nullptr);
    // Freeing goes through the object slot of the pixelmap's own table, so each device releases
    // its own records.
    ops(pm)->object.free(reinterpret_cast<vt_object *>(pm));
}

vt_pixelmap *VtPixelmapResize(vt_pixelmap *pm, vt_int_32 width, vt_int_32 height) {
    // The same pointer comes back on success; null means the table's resize returned an error.
    return ops(pm)->resize(pm, width, height) == VT_E_OK ? pm : nullptr;
}

// ---- Match -----------------------------------------------------------------

namespace {

// One row of matchPairs: the token sent as USE_T and, when non-zero, a PIXEL_BITS_I32 value.
struct match_pair {
    vt_token use;
    vt_int_32 bits; // 0: no PIXEL_BITS_I32 pair
};

// Indexed by VT_PMMATCH_* value, so the rows must stay in that enum's order. For example,
// VT_PMMATCH_DEPTH_16 (1) sends DEPTH with 16 bits, while VT_PMMATCH_DEPTH (2) sends DEPTH with no
// bit count.
const match_pair matchPairs[] = {
    {VTT_OFFSCREEN, 0},     {VTT_DEPTH, 16},    {VTT_DEPTH, 0},       {VTT_HIDDEN, 0},
    {VTT_HIDDEN_BUFFER, 0}, {VTT_NO_RENDER, 0}, {VTT_DEPTH, 8},       {VTT_DEPTH, 32},
    {VTT_DEPTH_15, 16},     {VTT_DEPTH_31, 32}, {VTT_DEPTH_FP15, 16}, {VTT_DEPTH_FP16, 16},
};

// Builds the token list USE_T, then an optional PIXEL_BITS_I32, then the caller's extras, then
// END, and hands it to the pixelmap's match. Example: VtPixelmapMatchSized(pm,
// VT_PMMATCH_DEPTH_16, 320, 200) sends USE_T DEPTH, PIXEL_BITS 16, WIDTH 320, HEIGHT 200, END.
vt_pixelmap *matchWith(vt_pixelmap *pm, vt_uint_8 match_type, const vt_token_value *extra, int nextra) {
    // The callers in this file write at most 1 + 1 + 3 + 1 = 6 entries, within these 8 slots.
    vt_token_value tv[8];
    int n = 0;
    // An out-of-range match type is still sent, as USE_T 0 with no bit count.
    const bool known = match_type < sizeof matchPairs / sizeof matchPairs[0];
    tv[n++] = {VTT_USE_T, VtValueU32(known ? matchPairs[match_type].use : 0)};
    if (known && matchPairs[match_type].bits)
        tv[n++] = {VTT_PIXEL_BITS_I32, VtValueI32(matchPairs[match_type].bits)};
    for (int i = 0; i < nextra; i++)
        tv[n++] = extra[i];
    tv[n] = {VTT_END, VtValueU32(0)};
    vt_pixelmap *newpm = nullptr;
    if (ops(pm)->match(pm, &newpm, tv) != VT_E_OK)
        return nullptr;
    return newpm;
}

} // namespace

vt_pixelmap *VtPixelmapMatch(vt_pixelmap *pm, vt_uint_8 match_type) { return matchWith(pm, match_type, nullptr, 0); }

vt_pixelmap *VtPixelmapMatchSized(vt_pixelmap *pm, vt_uint_8 match_type, vt_int_32 width, vt_int_32 height) {
    const vt_token_value extra[] = {{VTT_WIDTH_I32, VtValueI32(width)}, {VTT_HEIGHT_I32, VtValueI32(height)}};
    return matchWith(pm, match_type, extra, 2);
}

vt_pixelmap *VtPixelmapMatchTyped(vt_pixelmap *pm, vt_uint_8 match_type, vt_uint_8 pixel_type) {
    const vt_token_value extra[] = {{VTT_PIXEL_TYPE_U8, VtValueU32(pixel_type)}};
    return matchWith(pm, match_type, extra, 1);
}

vt_pixelmap *VtPixelmapMatchTypedSized(vt_pixelmap *pm, vt_uint_8 match_type, vt_uint_8 pixel_type, vt_int_32 width,
                                       vt_int_32 height) {
    const vt_token_value extra[] = {{VTT_PIXEL_TYPE_U8, VtValueU32(pixel_type)},
                                    {VTT_WIDTH_I32, VtValueI32(width)},
                                    {VTT_HEIGHT_I32, VtValueI32(height)}};
    return matchWith(pm, match_type, extra, 3);
}

// ---- Drawing ---------------------------------------------------------------

void VtPixelmapFill(vt_pixelmap *pm, vt_uint_32 colour) { ops(pm)->fill(pm, colour); }

void VtPixelmapRectangle(vt_pixelmap *pm, vt_int_32 x, vt_int_32 y, vt_int_32 w, vt_int_32 h, vt_uint_32 colour) {
    vt_rectangle r = {x, y, w, h};
    ops(pm)->rectangle(pm, &r, colour);
}

void VtPixelmapRectangle2(vt_pixelmap *pm, vt_int_32 x, vt_int_32 y, vt_int_32 w, vt_int_32 h, vt_uint_32 colour_tl,
                          vt_uint_32 colour_br) {
    vt_rectangle r = {x, y, w, h};
    ops(pm)->rectangle2(pm, &r, colour_tl, colour_br);
}

// p is where the copy lands and r the source rectangle. copyRoute picks the table that runs the
// copy; pixelmaps on two different devices give VT_E_UNSUPPORTED.
vt_error VtPixelmapRectangleCopy(vt_pixelmap *dst, vt_int_32 dx, vt_int_32 dy, vt_pixelmap *src, vt_int_32 sx,
                                 vt_int_32 sy, vt_int_32 w, vt_int_32 h) {
    vt_point p = {dx, dy};
    vt_rectangle r = {sx, sy, w, h};
    switch (copyRoute(dst, src)) {
    case CopyRoute::Within:
        return dst->dispatch->rectangleCopy(dst, &p, src, &r);
    case CopyRoute::To:
        return dst->dispatch->rectangleCopyTo(dst, &p, src, &r);
    case CopyRoute::From:
        // The source's table runs the copy, with the destination passed as its dest argument.
        return src->dispatch->rectangleCopyFrom(src, &p, dst, &r);
    default:
        return VT_E_UNSUPPORTED;
    }
}

vt_error VtPixelmapRectangleStretchCopy(vt_pixelmap *dst, vt_int_32 dx, vt_int_32 dy, vt_int_32 dw, vt_int_32 dh,
                                        vt_pixelmap *src, vt_int_32 sx, vt_int_32 sy, vt_int_32 sw, vt_int_32 sh) {
    vt_rectangle d = {dx, dy, dw, dh}, s = {sx, sy, sw, sh};
    switch (copyRoute(dst, src)) {
    case CopyRoute::Within:
        return dst->dispatch->rectangleStretchCopy(dst, &d, src, &s);
    case CopyRoute::To:
        return dst->dispatch->rectangleStretchCopyTo(dst, &d, src, &s);
    case CopyRoute::From:
        return src->dispatch->rectangleStretchCopyFrom(src, &d, dst, &s);
    default:
        return VT_E_UNSUPPORTED;
    }
}

vt_error VtPixelmapCopy(vt_pixelmap *dst, vt_pixelmap *src) {
    // Only an exact size match uses the whole-map copy slots; any other pair goes through a
    // rectangle copy.
    if (dst->width == src->width && dst->height == src->height) {
        switch (copyRoute(dst, src)) {
        case CopyRoute::Within:
            return dst->dispatch->copy(dst, src);
        case CopyRoute::To:
            return dst->dispatch->copyTo(dst, src);
        case CopyRoute::From:
            return src->dispatch->copyFrom(src, dst);
        default:
            return VT_E_UNSUPPORTED;
        }
    }
    // Coordinates are relative to each origin, so -origin addresses pixel (0, 0). For example,
    // with origin_x 160, dx -160 is column 0. The whole source lands at the destination's top-left
    // pixel.
    return VtPixelmapRectangleCopy(dst, -dst->origin_x, -dst->origin_y, src, -src->origin_x, -src->origin_y, src->width,
                                   src->height);
}

// The dirty-rectangle wrappers pass a single rectangle (count 1) straight to the first pixelmap's
// table, with no route choice.
vt_error VtPixelmapDirtyRectangleCopy(vt_pixelmap *dst, vt_pixelmap *src, vt_int_32 x, vt_int_32 y, vt_int_32 w,
                                      vt_int_32 h) {
    vt_rectangle r = {x, y, w, h};
    return ops(dst)->copyDirty(dst, src, &r, 1);
}

vt_error VtPixelmapDirtyRectangleFill(vt_pixelmap *pm, vt_int_32 x, vt_int_32 y, vt_int_32 w, vt_int_32 h,
                                      vt_uint_32 colour) {
    vt_rectangle r = {x, y, w, h};
    return ops(pm)->fillDirty(pm, colour, &r, 1);
}

vt_error VtPixelmapDirtyRectangleDoubleBuffer(vt_pixelmap *dst, vt_pixelmap *src, vt_int_32 x, vt_int_32 y, vt_int_32 w,
                                              vt_int_32 h) {
    vt_rectangle r = {x, y, w, h};
    return ops(dst)->doubleBufferDirty(dst, src, &r, 1);
}

void VtPixelmapPixelSet(vt_pixelmap *pm, vt_int_32 x, vt_int_32 y, vt_uint_32 colour) {
    vt_point p = {x, y};
    ops(pm)->pixelSet(pm, &p, colour);
}

vt_uint_32 VtPixelmapPixelGet(vt_pixelmap *pm, vt_int_32 x, vt_int_32 y) {
    vt_point p = {x, y};
    // Starts at 0 so that 0 comes back whenever pixelQuery writes nothing.
    vt_uint_32 colour = 0;
    ops(pm)->pixelQuery(pm, &colour, &p);
    return colour;
}

void VtPixelmapLine(vt_pixelmap *pm, vt_int_32 x1, vt_int_32 y1, vt_int_32 x2, vt_int_32 y2, vt_uint_32 colour) {
    vt_point s = {x1, y1}, e = {x2, y2};
    ops(pm)->line(pm, &s, &e, colour);
}

void VtPixelmapDoubleBuffer(vt_pixelmap *dst, vt_pixelmap *src) { ops(dst)->doubleBuffer(dst, src); }

void VtPixelmapCopyBits(vt_pixelmap *pm, vt_int_32 x, vt_int_32 y, const vt_uint_8 *bits, vt_int_32 stride,
                        vt_int_32 start_bit, vt_int_32 end_bit, vt_int_32 nrows, vt_uint_32 colour) {
    // stride goes on as a 16-bit value, so anything outside 0 to 65535 draws nothing.
    if (stride < 0 || stride > 0xffff)
        return;
    vt_point p = {x, y};
    // The bit range travels as a rectangle: x is the first bit, w the bit count and h the row
    // count. Example: start_bit 3, end_bit 11 and nrows 5 give {3, 0, 8, 5}. The subtraction is
    // done in 64 bits before narrowing.
    vt_rectangle r = {start_bit, 0, vt_int_32(int64_t(end_bit) - start_bit), nrows};
    ops(pm)->copyBits(pm, &p, bits, vt_uint_16(stride), &r, colour);
}

// ---- Text ------------------------------------------------------------------

void VtPixelmapText(vt_pixelmap *pm, vt_int_32 x, vt_int_32 y, vt_uint_32 colour, vt_font *font, const char *text) {
    vt_point p = {x, y};
    // A null font selects VtFontProp7x9.
    ops(pm)->text(pm, &p, font ? font : VtFontProp7x9, text, colour);
}

void VtPixelmapTextF(vt_pixelmap *pm, vt_int_32 x, vt_int_32 y, vt_uint_32 colour, vt_font *font, const char *format,
                     ...) {
    // The text is formatted into the shared scratch string and drawn from there.
    char *ss = VtScratchString();
    va_list args;
    va_start(args, format);
    // Bounded by the scratch text area: longer texts are cut.
    vsnprintf(ss, VtScratchStringSize(), format, args);
    va_end(args);
    VtPixelmapText(pm, x, y, colour, font, ss);
}

// pm is not used. A null text gives one glyph width. Fixed fonts, and proportional ones without a
// width table, count glyph_x plus a one-pixel gap per character, minus the trailing gap: with
// glyph_x 3, "abc" is 3 * 4 - 1 = 11. An empty string gives -1 on either path.
vt_int_32 VtPixelmapTextWidth(vt_pixelmap *, vt_font *font, const char *text) {
    if (font == nullptr)
        font = VtFontProp7x9;
    if (text == nullptr)
        return font->glyph_x;
    if (!(font->flags & VT_FONTF_PROPORTIONAL) || font->width == nullptr)
        return vt_int_32(strlen(text)) * (font->glyph_x + 1) - 1;
    vt_int_32 w = 0;
    for (; *text; text++)
        w += font->width[vt_uint_8(*text)] + 1;
    return w - 1;
}

vt_int_32 VtPixelmapTextHeight(vt_pixelmap *, vt_font *font) { return (font ? font : VtFontProp7x9)->glyph_y; }

// ---- Properties ------------------------------------------------------------

vt_uint_16 VtPixelmapPixelSize(vt_pixelmap *pm) { return pm->type < VT_PMT_MAX ? vtPixelmapTypes[pm->type].bits : 0; }
// As with VtPixelmapPixelSize, an out-of-range type gives 0 instead of reading past
// vtPixelmapTypes.
vt_uint_16 VtPixelmapFileSize(vt_pixelmap *pm) {
    return pm->type < VT_PMT_MAX ? vtPixelmapTypes[pm->type].file_size : 0;
}
vt_uint_16 VtPixelmapChannels(vt_pixelmap *pm) {
    return pm->type < VT_PMT_MAX ? vtPixelmapTypes[pm->type].channels : 0;
}

// ---- Palettes --------------------------------------------------------------

namespace {

// The palette is whatever the pixelmap's table answers to VTT_CLUT_O. v is zeroed first, and any
// query error gives null.
vt_device_clut *clutOf(vt_pixelmap *pm) {
    vt_value v;
    v.raw = 0;
    if (ops(pm)->object.query(reinterpret_cast<vt_object *>(pm), &v, VTT_CLUT_O) != VT_E_OK)
        return nullptr;
    return reinterpret_cast<vt_device_clut *>(v.o);
}

} // namespace

// Entry i is read from row i of the palette at column base_x, so entries 0 to height - 1 are set.
// Example: with base 0 and row_bytes 4, entry 2 comes from byte offset 8. The signed row_bytes
// makes an inverted palette read in row order too.
vt_error VtPixelmapPaletteSet(vt_pixelmap *pm, vt_pixelmap *palette) {
    vt_device_clut *clut = clutOf(pm);
    if (clut == nullptr || palette == nullptr || palette->pixels == nullptr)
        return VT_E_FAIL;
    // Entries are 32-bit colours, one per row.
    if (VtPixelmapTypeBytes(palette->type) != 4)
        return VT_E_FAIL;
    for (vt_int_32 i = 0; i < palette->height; i++) {
        vt_colour c;
        // memcpy reads the four bytes without any alignment need on the source address.
        memcpy(&c,
               static_cast<vt_uint_8 *>(palette->pixels) + ptrdiff_t(palette->base_y + i) * palette->row_bytes +
                   ptrdiff_t(palette->base_x) * 4,
               4);
        // The first non-zero error stops the loop and is returned; entries already set stay set.
        if (vt_error r = clut->dispatch->entrySet(clut, i, c))
            return r;
    }
    return VT_E_OK;
}

vt_error VtPixelmapPaletteEntrySet(vt_pixelmap *pm, vt_int_32 index, vt_colour colour) {
    vt_device_clut *clut = clutOf(pm);
    // A pixelmap without a colour table gives VT_E_FAIL, as in the many-entry form below.
    return clut ? clut->dispatch->entrySet(clut, index, colour) : VT_E_FAIL;
}

vt_error VtPixelmapPaletteEntrySetMany(vt_pixelmap *pm, vt_int_32 index, vt_int_32 ncolours, const vt_colour *colours) {
    vt_device_clut *clut = clutOf(pm);
    return clut ? clut->dispatch->entrySetMany(clut, index, ncolours, colours) : VT_E_FAIL;
}

// ---- Direct access ---------------------------------------------------------

vt_pixelmap *VtPixelmapDirectLock(vt_pixelmap *pm, vt_boolean block) {
    // Returns pm when the lock succeeds and null otherwise; the unlock below works the same way.
    return ops(pm)->directLock(pm, block) == VT_E_OK ? pm : nullptr;
}

vt_pixelmap *VtPixelmapDirectUnlock(vt_pixelmap *pm) { return ops(pm)->directUnlock(pm) == VT_E_OK ? pm : nullptr; }
