// Pixelmaps: the library's images. Textures, shade and blend tables,
// palettes, screens, back buffers and depth buffers are all pixelmaps; each
// is a device pixelmap object whose first field is its operation table.
#pragma once

#include <cstdarg>

#include "render/fw/types.h"
#include "render/tokens/object.h"

// ---- Pixel types ---------------------------------------------------------

enum : vt_uint_8 {
    // These values index vtPixelmapTypes and are stored in vt_pixelmap::type. The lookups in
    // pixelmap.cpp and VtPixelmapTypeBytes check that the value is below VT_PMT_MAX first.
    VT_PMT_INDEX_1 = 0,
    VT_PMT_INDEX_2,
    VT_PMT_INDEX_4,
    VT_PMT_INDEX_8,
    VT_PMT_RGB_555,
    VT_PMT_RGB_565,
    VT_PMT_RGB_888,
    VT_PMT_RGBX_888,
    VT_PMT_RGBA_8888,
    VT_PMT_YUYV_8888,
    VT_PMT_YUV_888,
    VT_PMT_DEPTH_16,
    VT_PMT_DEPTH_32,
    VT_PMT_ALPHA_8,
    VT_PMT_INDEXA_88,
    // Types 15 to 29 carry no datafile name.
    VT_PMT_INDEXA_88_B = 15,
    VT_PMT_INDEXA_88_C,
    VT_PMT_INDEXA_88_D,
    VT_PMT_ARGB_4444,
    VT_PMT_INDEXA_88_F,
    VT_PMT_INDEXA_88_G,
    VT_PMT_RGB_332 = 21,
    VT_PMT_DEPTH_8 = 22,
    VT_PMT_ARGB_8888 = 23,
    VT_PMT_ALPHA_4 = 24,
    VT_PMT_INDEXA_44 = 25,
    VT_PMT_DEPTH_15 = 26,
    VT_PMT_DEPTH_31 = 27,
    VT_PMT_DEPTH_FP15 = 28,
    VT_PMT_DEPTH_FP16 = 29,
    // Both the size of vtPixelmapTypes and the bound of the type checks.
    VT_PMT_MAX = 30,
};

// Channel classes of a pixel type.
enum : vt_uint_8 {
    // Bit flags: a type's channels field is an OR of these, and VtPixelmapChannels returns it
    // unchanged.
    VT_PMCH_INDEX = 1,
    VT_PMCH_COLOUR = 2,
    VT_PMCH_DEPTH = 4,
    VT_PMCH_ALPHA = 8,
    VT_PMCH_YUV = 16,
};

// One entry per pixel type. VtPixelmapAllocate derives the row size from bits and align, and the
// property queries return bits, file_size and channels as they are.
struct vt_pixelmap_type_info {
    vt_uint_8 bits;      // bits per pixel
    vt_uint_8 file_size; // bytes per pixel in datafiles
    // Rows are padded up to a multiple of this many pixels. VtPixelmapAllocate divides by it, so a
    // value of 0 cannot work.
    vt_uint_16 align;    // row alignment in pixels
    vt_uint_8 channels;  // VT_PMCH_* bits
};

// Indexed by VT_PMT_* value.
extern const vt_pixelmap_type_info vtPixelmapTypes[VT_PMT_MAX];

// Bytes per pixel in memory: 0 for the types under 8 bits.
inline int VtPixelmapTypeBytes(vt_uint_8 type) { return type < VT_PMT_MAX ? vtPixelmapTypes[type].bits / 8 : 0; }

// ---- The record ----------------------------------------------------------

struct vt_device_pixelmap_dispatch;

// Pixelmap flags.
enum : vt_uint_8 {
    // copyRoute reads only this flag, after the device comparison, to choose between the To, From
    // and None paths.
    VT_PMF_DEVICE = 1,          // a driver's pixelmap: selects the copy path
    // VtPixelmapAllocate sets it when the padded row equals width * bits / 8 bytes.
    VT_PMF_LINEAR = 2,          // rows are contiguous
    // VtPixelmapAllocate sets it when row_bytes * 8 is a multiple of the pixel's bits.
    VT_PMF_ROW_WHOLEPIXELS = 4, // a row is a whole number of pixels
};

// Allocation flags of VtPixelmapAllocate.
enum {
    VT_PMAF_INVERTED = 1,  // row 0 is the last row in memory
    VT_PMAF_NO_PIXELS = 2, // leave the pixels pointer null
};

// Copy function bits.
enum : vt_uint_16 {
    VT_PMCOPY_KEYED_SOURCE = 1,  // on a source: zero pixels are skipped
    VT_PMCOPY_NO_KEYED_DEST = 2, // on a destination: cannot take a keyed copy
};

// The record shared by memory and device pixelmaps. Its first field is the table, which lets the
// code treat a pixelmap as a vt_object when calling the object slots (device, free, query).
// VtPixelmapAllocate returns it zeroed apart from the fields it sets.
struct vt_pixelmap {
    const vt_device_pixelmap_dispatch *dispatch; // null: the memory table
    const char *identifier;
    void *pixels; // row 0 (the last row in memory when inverted)
    vt_uint_32 pixels_qualifier;
    vt_pixelmap *map; // palette or colour map
    vt_uint_32 src_key_low, src_key_high;
    vt_uint_32 dst_key_low, dst_key_high;
    vt_uint_32 key;
    // Row y starts at pixels + y * row_bytes. VtPixelmapAllocate keeps the magnitude within
    // INT16_MAX.
    vt_int_16 row_bytes; // negative when inverted
    vt_int_16 mip_offset;
    // A VT_PMT_* value; the property queries return 0 for anything at or above VT_PMT_MAX.
    vt_uint_8 type;
    // VT_PMF_* bits.
    vt_uint_8 flags;
    // VT_PMCOPY_* bits.
    vt_uint_16 copy_function;
    // Where the pixelmap's pixels start within the buffer: VtPixelmapPaletteSet reads entry i from
    // row base_y + i, column base_x.
    vt_uint_16 base_x, base_y;
    // Kept in 16 bits; VtPixelmapAllocate rejects sizes above 65535.
    vt_uint_16 width, height;
    // Public coordinates are relative to this origin, so passing -origin_x and -origin_y addresses
    // pixel (0, 0), as VtPixelmapCopy does.
    vt_int_16 origin_x, origin_y;
    void *user;
    void *stored;
};

// Another name for the same record, used in the operation table's slot types.
typedef vt_pixelmap vt_device_pixelmap;

struct vt_point {
    vt_int_32 x, y;
};

// Also carries a bit range for copyBits: x is the first bit, w the bit count and h the number of
// rows.
struct vt_rectangle {
    vt_int_32 x, y, w, h;
};

// ---- Fonts ---------------------------------------------------------------

enum : vt_uint_32 { VT_FONTF_PROPORTIONAL = 1 };

struct vt_font {
    // Only VT_FONTF_PROPORTIONAL is tested. With it and a width table, VtPixelmapTextWidth sums
    // the per-character widths.
    vt_uint_32 flags;
    vt_uint_16 glyph_x, glyph_y; // glyph width and height
    vt_int_16 spacing_x, spacing_y;
    const vt_int_8 *width;      // 256 character widths; null for fixed fonts
    const vt_uint_16 *encoding; // 256 offsets into the glyph data
    const vt_uint_8 *glyphs;    // rows of bits, leftmost pixel in bit 7
};

// Used wherever a null font is passed to text drawing or measuring.
extern vt_font *VtFontProp7x9; // the default font
extern vt_font *VtFontProp4x6;
extern vt_font *VtFontFixed3x5;

// ---- The operation table -------------------------------------------------

typedef vt_pixelmap vt_dpm;

// Each public operation calls one slot, after packing its arguments into points and rectangles.
// The ...To and ...From slots are the cross-device forms that copyRoute selects.
struct vt_device_pixelmap_dispatch {
    vt_object_dispatch object; // the first 17 slots
    vt_error (*validSource)(vt_dpm *self, vt_boolean *bp, vt_object *h);
    vt_error (*resize)(vt_dpm *self, vt_int_32 width, vt_int_32 height);
    // tv is a list ended by VTT_END; the new pixelmap is returned through newpm.
    vt_error (*match)(vt_dpm *self, vt_dpm **newpm, vt_token_value *tv);
    vt_error (*allocateSub)(vt_dpm *self, vt_dpm **newpm, vt_rectangle *rect);
    // Whole copy within one device, reached only when both pixelmaps have the same size.
    vt_error (*copy)(vt_dpm *self, vt_dpm *src);
    // Called on the destination when the source is not a device pixelmap.
    vt_error (*copyTo)(vt_dpm *self, vt_dpm *src);
    // Called on a device source to copy into a memory destination, dest.
    vt_error (*copyFrom)(vt_dpm *self, vt_dpm *dest);
    vt_error (*fill)(vt_dpm *self, vt_uint_32 colour);
    vt_error (*doubleBuffer)(vt_dpm *self, vt_dpm *src);
    // The dirty forms take an array of num_rects rectangles; the public wrappers pass exactly one.
    vt_error (*copyDirty)(vt_dpm *self, vt_dpm *src, vt_rectangle *dirty, vt_int_32 num_rects);
    vt_error (*copyToDirty)(vt_dpm *self, vt_dpm *src, vt_rectangle *dirty, vt_int_32 num_rects);
    vt_error (*copyFromDirty)(vt_dpm *self, vt_dpm *dest, vt_rectangle *dirty, vt_int_32 num_rects);
    vt_error (*fillDirty)(vt_dpm *self, vt_uint_32 colour, vt_rectangle *dirty, vt_int_32 num_rects);
    vt_error (*doubleBufferDirty)(vt_dpm *self, vt_dpm *src, vt_rectangle *dirty, vt_int_32 num_rects);
    vt_error (*rectangle)(vt_dpm *self, vt_rectangle *rect, vt_uint_32 colour);
    vt_error (*rectangle2)(vt_dpm *self, vt_rectangle *rect, vt_uint_32 colour_tl, vt_uint_32 colour_br);
    // p is where the copy lands in self, and r is the source rectangle.
    vt_error (*rectangleCopy)(vt_dpm *self, vt_point *p, vt_dpm *src, vt_rectangle *r);
    vt_error (*rectangleCopyTo)(vt_dpm *self, vt_point *p, vt_dpm *src, vt_rectangle *r);
    // Runs on the source, with the destination as dest; p and r keep their meaning.
    vt_error (*rectangleCopyFrom)(vt_dpm *self, vt_point *p, vt_dpm *dest, vt_rectangle *r);
    // d is the destination rectangle in self, and s the source rectangle; their sizes may differ.
    vt_error (*rectangleStretchCopy)(vt_dpm *self, vt_rectangle *d, vt_dpm *src, vt_rectangle *s);
    vt_error (*rectangleStretchCopyTo)(vt_dpm *self, vt_rectangle *d, vt_dpm *src, vt_rectangle *s);
    vt_error (*rectangleStretchCopyFrom)(vt_dpm *self, vt_rectangle *d, vt_dpm *dest, vt_rectangle *s);
    vt_error (*rectangleFill)(vt_dpm *self, vt_rectangle *rect, vt_uint_32 colour);
    vt_error (*pixelSet)(vt_dpm *self, vt_point *p, vt_uint_32 colour);
    vt_error (*line)(vt_dpm *self, vt_point *s, vt_point *e, vt_uint_32 colour);
    // src holds rows s_stride bytes apart. bit_rect selects the bits and rows, as built by
    // VtPixelmapCopyBits.
    vt_error (*copyBits)(vt_dpm *self, vt_point *point, const vt_uint_8 *src, vt_uint_16 s_stride,
                         vt_rectangle *bit_rect, vt_uint_32 colour);
    vt_error (*text)(vt_dpm *self, vt_point *point, vt_font *font, const char *text, vt_uint_32 colour);
    vt_error (*textBounds)(vt_dpm *self, vt_rectangle *rect, vt_font *font, const char *text);
    vt_error (*rowSize)(vt_dpm *self, vt_size *sizep);
    vt_error (*rowQuery)(vt_dpm *self, void *buffer, vt_size buffer_size, vt_uint_32 row);
    vt_error (*rowSet)(vt_dpm *self, void *buffer, vt_size buffer_size, vt_uint_32 row);
    // The colour is written through pcolour; VtPixelmapPixelGet returns 0 when nothing is written.
    vt_error (*pixelQuery)(vt_dpm *self, vt_uint_32 *pcolour, vt_point *p);
    vt_error (*pixelAddressQuery)(vt_dpm *self, void **pptr, vt_uint_32 *pqual, vt_point *p);
    vt_error (*pixelAddressSet)(vt_dpm *self, void *ptr, vt_int_32 *row_bytes);
    vt_error (*originSet)(vt_dpm *self, vt_point *p);
    vt_error (*flush)(vt_dpm *self);
    vt_error (*synchronise)(vt_dpm *self, vt_token sync_type, vt_boolean block);
    vt_error (*directLock)(vt_dpm *self, vt_boolean block);
    vt_error (*directUnlock)(vt_dpm *self);
};

// A colour lookup table object (what a pixelmap answers to CLUT_O).
struct vt_device_clut;
// The table of the object a pixelmap returns for VTT_CLUT_O. VtPixelmapPaletteSet and
// VtPixelmapPaletteEntrySet call entrySet, and VtPixelmapPaletteEntrySetMany calls entrySetMany.
struct vt_device_clut_dispatch {
    vt_object_dispatch object;
    vt_error (*entrySet)(vt_device_clut *self, vt_int_32 index, vt_colour entry);
    vt_error (*entryQuery)(vt_device_clut *self, vt_colour *entry, vt_int_32 index);
    vt_error (*entrySetMany)(vt_device_clut *self, vt_int_32 index, vt_int_32 count, const vt_colour *entries);
    vt_error (*entryQueryMany)(vt_device_clut *self, vt_colour *entries, vt_int_32 index, vt_int_32 count);
};
// Like a pixelmap, the object starts with its table.
struct vt_device_clut {
    const vt_device_clut_dispatch *dispatch;
};

// The operation tables of the memory device and of the refusing null set.
extern const vt_device_pixelmap_dispatch vtDevicePixelmapMemDispatch;

// ---- Begin and end -------------------------------------------------------

vt_error VtPixelmapBegin();
// Reverses VtPixelmapBegin; afterwards VtPixelmapAnchor returns null.
vt_error VtPixelmapEnd();
// The module's anchor resource (null while the module is not begun).
void *VtPixelmapAnchor();

// ---- Public operations ---------------------------------------------------

vt_pixelmap *VtPixelmapAllocate(vt_uint_8 type, vt_int_32 width, vt_int_32 height, void *pixels, int flags);
// Null when the device's allocateSub fails.
vt_pixelmap *VtPixelmapAllocateSub(vt_pixelmap *pm, vt_int_32 x, vt_int_32 y, vt_int_32 w, vt_int_32 h);
// If this pixelmap is the device's last begun pixelmap, that is cleared first; the pixelmap is
// then freed through its table.
void VtPixelmapFree(vt_pixelmap *pm);
// Returns pm on success and null when the table's resize fails.
vt_pixelmap *VtPixelmapResize(vt_pixelmap *pm, vt_int_32 width, vt_int_32 height);

// Match types of VtPixelmapMatch.
enum {
    // Each value indexes matchPairs in pixelmap.cpp, so the order here and there must agree.
    VT_PMMATCH_OFFSCREEN = 0,
    VT_PMMATCH_DEPTH_16,
    VT_PMMATCH_DEPTH,
    VT_PMMATCH_HIDDEN,
    VT_PMMATCH_HIDDEN_BUFFER,
    VT_PMMATCH_NO_RENDER,
    VT_PMMATCH_DEPTH_8,
    VT_PMMATCH_DEPTH_32,
    VT_PMMATCH_DEPTH_15,
    VT_PMMATCH_DEPTH_31,
    VT_PMMATCH_DEPTH_FP15,
    VT_PMMATCH_DEPTH_FP16,
};
vt_pixelmap *VtPixelmapMatch(vt_pixelmap *pm, vt_uint_8 match_type);
// These variants add WIDTH_I32 and HEIGHT_I32, PIXEL_TYPE_U8, or all three to the token list that
// VtPixelmapMatch sends.
vt_pixelmap *VtPixelmapMatchSized(vt_pixelmap *pm, vt_uint_8 match_type, vt_int_32 width, vt_int_32 height);
vt_pixelmap *VtPixelmapMatchTyped(vt_pixelmap *pm, vt_uint_8 match_type, vt_uint_8 pixel_type);
vt_pixelmap *VtPixelmapMatchTypedSized(vt_pixelmap *pm, vt_uint_8 match_type, vt_uint_8 pixel_type, vt_int_32 width,
                                       vt_int_32 height);

// The void drawing calls discard the table's result.
void VtPixelmapFill(vt_pixelmap *pm, vt_uint_32 colour);
void VtPixelmapRectangle(vt_pixelmap *pm, vt_int_32 x, vt_int_32 y, vt_int_32 w, vt_int_32 h, vt_uint_32 colour);
void VtPixelmapRectangle2(vt_pixelmap *pm, vt_int_32 x, vt_int_32 y, vt_int_32 w, vt_int_32 h, vt_uint_32 colour_tl,
                          vt_uint_32 colour_br);
// Returns VT_E_UNSUPPORTED between device pixelmaps on two different devices.
vt_error VtPixelmapRectangleCopy(vt_pixelmap *dst, vt_int_32 dx, vt_int_32 dy, vt_pixelmap *src, vt_int_32 sx,
                                 vt_int_32 sy, vt_int_32 w, vt_int_32 h);
vt_error VtPixelmapRectangleStretchCopy(vt_pixelmap *dst, vt_int_32 dx, vt_int_32 dy, vt_int_32 dw, vt_int_32 dh,
                                        vt_pixelmap *src, vt_int_32 sx, vt_int_32 sy, vt_int_32 sw, vt_int_32 sh);
// Pixelmaps of equal size use a whole-map copy; any other pair copies the source's full extent to
// the destination's pixel (0, 0).
vt_error VtPixelmapCopy(vt_pixelmap *dst, vt_pixelmap *src);
// These three pass one rectangle to the table's dirty form.
vt_error VtPixelmapDirtyRectangleCopy(vt_pixelmap *dst, vt_pixelmap *src, vt_int_32 x, vt_int_32 y, vt_int_32 w,
                                      vt_int_32 h);
vt_error VtPixelmapDirtyRectangleFill(vt_pixelmap *pm, vt_int_32 x, vt_int_32 y, vt_int_32 w, vt_int_32 h,
                                      vt_uint_32 colour);
vt_error VtPixelmapDirtyRectangleDoubleBuffer(vt_pixelmap *dst, vt_pixelmap *src, vt_int_32 x, vt_int_32 y, vt_int_32 w,
                                              vt_int_32 h);
void VtPixelmapPixelSet(vt_pixelmap *pm, vt_int_32 x, vt_int_32 y, vt_uint_32 colour);
// Outside the pixelmap: 0.
vt_uint_32 VtPixelmapPixelGet(vt_pixelmap *pm, vt_int_32 x, vt_int_32 y);
void VtPixelmapLine(vt_pixelmap *pm, vt_int_32 x1, vt_int_32 y1, vt_int_32 x2, vt_int_32 y2, vt_uint_32 colour);
void VtPixelmapDoubleBuffer(vt_pixelmap *dst, vt_pixelmap *src);
// A stride outside 0 to 65535 draws nothing.
void VtPixelmapCopyBits(vt_pixelmap *pm, vt_int_32 x, vt_int_32 y, const vt_uint_8 *bits, vt_int_32 stride,
                        vt_int_32 start_bit, vt_int_32 end_bit, vt_int_32 nrows, vt_uint_32 colour);

void VtPixelmapText(vt_pixelmap *pm, vt_int_32 x, vt_int_32 y, vt_uint_32 colour, vt_font *font, const char *text);
// Formats into the 512-character scratch text (cut there), then draws.
void VtPixelmapTextF(vt_pixelmap *pm, vt_int_32 x, vt_int_32 y, vt_uint_32 colour, vt_font *font, const char *format,
                     ...) VT_PRINTF(6, 7);
// pm is not used. A null font means VtFontProp7x9, a null text gives one glyph width, and an empty
// text gives -1.
vt_int_32 VtPixelmapTextWidth(vt_pixelmap *pm, vt_font *font, const char *text);
// The font's glyph_y, or the default font's when font is null.
vt_int_32 VtPixelmapTextHeight(vt_pixelmap *pm, vt_font *font);

// These three return 0 for a type at or above VT_PMT_MAX.
vt_uint_16 VtPixelmapPixelSize(vt_pixelmap *pm);
vt_uint_16 VtPixelmapFileSize(vt_pixelmap *pm);
vt_uint_16 VtPixelmapChannels(vt_pixelmap *pm);

// The palette must be a 4-byte-per-pixel type with pixels, giving one entry per row. VT_E_FAIL
// comes back otherwise, or when pm has no colour table.
vt_error VtPixelmapPaletteSet(vt_pixelmap *pm, vt_pixelmap *palette);
vt_error VtPixelmapPaletteEntrySet(vt_pixelmap *pm, vt_int_32 index, vt_colour colour);
vt_error VtPixelmapPaletteEntrySetMany(vt_pixelmap *pm, vt_int_32 index, vt_int_32 ncolours, const vt_colour *colours);

// Both return pm on success and null on failure.
vt_pixelmap *VtPixelmapDirectLock(vt_pixelmap *pm, vt_boolean block);
vt_pixelmap *VtPixelmapDirectUnlock(vt_pixelmap *pm);

// Datafiles of pixelmaps (".pix").
vt_pixelmap *VtPixelmapLoad(const char *filename);
vt_uint_32 VtPixelmapLoadMany(const char *filename, vt_pixelmap **pixelmaps, vt_uint_16 num);
vt_uint_32 VtPixelmapSave(const char *filename, vt_pixelmap *pm);

// ---- Device operations (shared with drivers through the export image) ----

// Clipping. Coordinates are relative to the pixelmap's origin; results are
// in pixel coordinates of the pixelmap. 0: nothing visible.
int PixelmapPointClip(vt_point *out, const vt_point *in, const vt_pixelmap *pm);
int PixelmapLineClip(vt_point *s_out, vt_point *e_out, const vt_point *s_in, const vt_point *e_in,
                     const vt_pixelmap *pm);
int PixelmapRectangleClip(vt_rectangle *out, const vt_rectangle *in, const vt_pixelmap *pm);
int PixelmapRectangleClipTwo(vt_rectangle *r_out, vt_point *p_out, const vt_rectangle *r_in, const vt_point *p_in,
                             const vt_pixelmap *pm_dst, const vt_pixelmap *pm_src);
// Clips each rectangle of a dirty list (copied to the same place in the
// destination); the visible ones are stored compacted. The number stored.
int PixelmapRectanglesClipTwo(vt_rectangle *r_out, vt_point *p_out, const vt_rectangle *r_in, vt_int_32 n,
                              const vt_pixelmap *pm_dst, const vt_pixelmap *pm_src);
int PixelmapCopyBitsClip(vt_rectangle *r_out, vt_point *p_out, const vt_rectangle *r_in, const vt_point *p_in,
                         const vt_pixelmap *pm);

// Draws the clipped line (pixel coordinates) with the symmetric double
// step, calling plot for every pixel.
template <class Plot> void PixelmapLineSteps(vt_int_32 x0, vt_int_32 y0, vt_int_32 x1, vt_int_32 y1, Plot plot);

#include "render/pmap/line_steps.inc"

// Memory device operations.
vt_error _M_br_device_pixelmap_mem_allocateSub(vt_dpm *self, vt_dpm **newpm, vt_rectangle *rect);
vt_error _M_br_device_pixelmap_mem_resize(vt_dpm *self, vt_int_32 width, vt_int_32 height);
vt_error _M_br_device_pixelmap_mem_match(vt_dpm *self, vt_dpm **newpm, vt_token_value *tv);
vt_error _M_br_device_pixelmap_mem_copyTo(vt_dpm *self, vt_dpm *src);
vt_error _M_br_device_pixelmap_mem_copyFrom(vt_dpm *self, vt_dpm *dest);
vt_error _M_br_device_pixelmap_mem_fill(vt_dpm *self, vt_uint_32 colour);
vt_error _M_br_device_pixelmap_mem_rectangleCopyTo(vt_dpm *self, vt_point *p, vt_dpm *src, vt_rectangle *r);
vt_error _M_br_device_pixelmap_mem_rectangleCopyFrom(vt_dpm *self, vt_point *p, vt_dpm *dest, vt_rectangle *r);
vt_error _M_br_device_pixelmap_mem_rectangleStretchCopyTo(vt_dpm *self, vt_rectangle *d, vt_dpm *src, vt_rectangle *s);
vt_error _M_br_device_pixelmap_mem_rectangleStretchCopyFrom(vt_dpm *self, vt_rectangle *d, vt_dpm *dest,
                                                            vt_rectangle *s);
vt_error _M_br_device_pixelmap_mem_rectangleFill(vt_dpm *self, vt_rectangle *rect, vt_uint_32 colour);
vt_error _M_br_device_pixelmap_mem_pixelSet(vt_dpm *self, vt_point *p, vt_uint_32 colour);
vt_error _M_br_device_pixelmap_mem_line(vt_dpm *self, vt_point *s, vt_point *e, vt_uint_32 colour);
vt_error _M_br_device_pixelmap_mem_copyBits(vt_dpm *self, vt_point *point, const vt_uint_8 *src, vt_uint_16 s_stride,
                                            vt_rectangle *bit_rect, vt_uint_32 colour);
vt_error _M_br_device_pixelmap_mem_pixelQuery(vt_dpm *self, vt_uint_32 *pcolour, vt_point *p);
vt_error _M_br_device_pixelmap_mem_pixelAddressQuery(vt_dpm *self, void **pptr, vt_uint_32 *pqual, vt_point *p);
vt_error _M_br_device_pixelmap_mem_pixelAddressSet(vt_dpm *self, void *ptr, vt_int_32 *row_bytes);
vt_error _M_br_device_pixelmap_mem_originSet(vt_dpm *self, vt_point *p);

// Generic operations: composite operations in terms of the primitive ones.
vt_error _M_br_device_pixelmap_gen_copy(vt_dpm *self, vt_dpm *src);
vt_error _M_br_device_pixelmap_gen_copyTo(vt_dpm *self, vt_dpm *src);
vt_error _M_br_device_pixelmap_gen_copyFrom(vt_dpm *self, vt_dpm *dest);
vt_error _M_br_device_pixelmap_gen_fill(vt_dpm *self, vt_uint_32 colour);
vt_error _M_br_device_pixelmap_gen_doubleBuffer(vt_dpm *self, vt_dpm *src);
vt_error _M_br_device_pixelmap_gen_copyDirty(vt_dpm *self, vt_dpm *src, vt_rectangle *dirty, vt_int_32 n);
vt_error _M_br_device_pixelmap_gen_copyToDirty(vt_dpm *self, vt_dpm *src, vt_rectangle *dirty, vt_int_32 n);
vt_error _M_br_device_pixelmap_gen_copyFromDirty(vt_dpm *self, vt_dpm *dest, vt_rectangle *dirty, vt_int_32 n);
vt_error _M_br_device_pixelmap_gen_fillDirty(vt_dpm *self, vt_uint_32 colour, vt_rectangle *dirty, vt_int_32 n);
vt_error _M_br_device_pixelmap_gen_doubleBufferDirty(vt_dpm *self, vt_dpm *src, vt_rectangle *dirty, vt_int_32 n);
vt_error _M_br_device_pixelmap_gen_rectangle(vt_dpm *self, vt_rectangle *rect, vt_uint_32 colour);
vt_error _M_br_device_pixelmap_gen_rectangle2(vt_dpm *self, vt_rectangle *rect, vt_uint_32 colour_tl,
                                              vt_uint_32 colour_br);
vt_error _M_br_device_pixelmap_gen_line(vt_dpm *self, vt_point *s, vt_point *e, vt_uint_32 colour);
vt_error _M_br_device_pixelmap_gen_copyBits(vt_dpm *self, vt_point *point, const vt_uint_8 *src, vt_uint_16 s_stride,
                                            vt_rectangle *bit_rect, vt_uint_32 colour);
vt_error _M_br_device_pixelmap_gen_text(vt_dpm *self, vt_point *point, vt_font *font, const char *text,
                                        vt_uint_32 colour);
vt_error _M_br_device_pixelmap_gen_textBounds(vt_dpm *self, vt_rectangle *rect, vt_font *font, const char *text);
vt_error _M_br_device_pixelmap_gen_directLock(vt_dpm *self, vt_boolean block);
vt_error _M_br_device_pixelmap_gen_directUnlock(vt_dpm *self);
vt_error _M_br_device_pixelmap_gen_flush(vt_dpm *self);
vt_error _M_br_device_pixelmap_gen_synchronise(vt_dpm *self, vt_token sync_type, vt_boolean block);

// Memory operations that are the generic ones under the memory family's
// name, and the ones with nothing to do.
vt_error _M_br_device_pixelmap_mem_validSource(vt_dpm *self, vt_boolean *bp, vt_object *h);
vt_error _M_br_device_pixelmap_mem_doubleBuffer(vt_dpm *self, vt_dpm *src);
vt_error _M_br_device_pixelmap_mem_copyDirty(vt_dpm *self, vt_dpm *src, vt_rectangle *dirty, vt_int_32 n);
vt_error _M_br_device_pixelmap_mem_copyToDirty(vt_dpm *self, vt_dpm *src, vt_rectangle *dirty, vt_int_32 n);
vt_error _M_br_device_pixelmap_mem_copyFromDirty(vt_dpm *self, vt_dpm *dest, vt_rectangle *dirty, vt_int_32 n);
vt_error _M_br_device_pixelmap_mem_fillDirty(vt_dpm *self, vt_uint_32 colour, vt_rectangle *dirty, vt_int_32 n);
vt_error _M_br_device_pixelmap_mem_doubleBufferDirty(vt_dpm *self, vt_dpm *src, vt_rectangle *dirty, vt_int_32 n);
vt_error _M_br_device_pixelmap_mem_rowSize(vt_dpm *self, vt_size *sizep);
vt_error _M_br_device_pixelmap_mem_rowQuery(vt_dpm *self, void *buffer, vt_size buffer_size, vt_uint_32 row);
vt_error _M_br_device_pixelmap_mem_rowSet(vt_dpm *self, void *buffer, vt_size buffer_size, vt_uint_32 row);
vt_error _M_br_device_pixelmap_mem_flush(vt_dpm *self);
vt_error _M_br_device_pixelmap_mem_synchronise(vt_dpm *self, vt_token sync_type, vt_boolean block);
vt_error _M_br_device_pixelmap_mem_directLock(vt_dpm *self, vt_boolean block);
vt_error _M_br_device_pixelmap_mem_directUnlock(vt_dpm *self);

// Null operations: every one refuses with VT_E_UNSUPPORTED.
vt_error _M_br_device_pixelmap_null_resize(vt_dpm *self, vt_int_32 width, vt_int_32 height);
vt_error _M_br_device_pixelmap_null_copyTo(vt_dpm *self, vt_dpm *src);
vt_error _M_br_device_pixelmap_null_copyFrom(vt_dpm *self, vt_dpm *dest);
vt_error _M_br_device_pixelmap_null_fill(vt_dpm *self, vt_uint_32 colour);
vt_error _M_br_device_pixelmap_null_doubleBuffer(vt_dpm *self, vt_dpm *src);
vt_error _M_br_device_pixelmap_null_copyDirty(vt_dpm *self, vt_dpm *src, vt_rectangle *dirty, vt_int_32 n);
vt_error _M_br_device_pixelmap_null_copyToDirty(vt_dpm *self, vt_dpm *src, vt_rectangle *dirty, vt_int_32 n);
vt_error _M_br_device_pixelmap_null_copyFromDirty(vt_dpm *self, vt_dpm *dest, vt_rectangle *dirty, vt_int_32 n);
vt_error _M_br_device_pixelmap_null_fillDirty(vt_dpm *self, vt_uint_32 colour, vt_rectangle *dirty, vt_int_32 n);
vt_error _M_br_device_pixelmap_null_doubleBufferDirty(vt_dpm *self, vt_dpm *src, vt_rectangle *dirty, vt_int_32 n);
vt_error _M_br_device_pixelmap_null_rectangleCopyTo(vt_dpm *self, vt_point *p, vt_dpm *src, vt_rectangle *r);
vt_error _M_br_device_pixelmap_null_rectangleCopyFrom(vt_dpm *self, vt_point *p, vt_dpm *dest, vt_rectangle *r);
vt_error _M_br_device_pixelmap_null_rectangleStretchCopyTo(vt_dpm *self, vt_rectangle *d, vt_dpm *src, vt_rectangle *s);
vt_error _M_br_device_pixelmap_null_rectangleStretchCopyFrom(vt_dpm *self, vt_rectangle *d, vt_dpm *dest,
                                                             vt_rectangle *s);
vt_error _M_br_device_pixelmap_null_rectangleFill(vt_dpm *self, vt_rectangle *rect, vt_uint_32 colour);
vt_error _M_br_device_pixelmap_null_pixelSet(vt_dpm *self, vt_point *p, vt_uint_32 colour);
vt_error _M_br_device_pixelmap_null_copyBits(vt_dpm *self, vt_point *point, const vt_uint_8 *src, vt_uint_16 s_stride,
                                             vt_rectangle *bit_rect, vt_uint_32 colour);
vt_error _M_br_device_pixelmap_null_pixelQuery(vt_dpm *self, vt_uint_32 *pcolour, vt_point *p);
vt_error _M_br_device_pixelmap_null_pixelAddressQuery(vt_dpm *self, void **pptr, vt_uint_32 *pqual, vt_point *p);
vt_error _M_br_device_pixelmap_null_pixelAddressSet(vt_dpm *self, void *ptr, vt_int_32 *row_bytes);
