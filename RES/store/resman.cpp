/*
 * Keeps a fixed table of resource handles, each registered by name and type, and loads their data
 * on demand into one bump-allocated pool, converting files through the per-type entries of kTypes.
 * resmanInit must run first, because it builds the name-hash table and the pool. Registration only
 * sizes a handle; resmanLoad allocates the handle's block and fills it. resmanMark and
 * resmanRelease work as a stack, dropping the handles and pool bytes added after the mark. Each
 * handle's generation lets the values made by resmanScriptValue detect a released handle. Shapes
 * and wireframes may live outside the pool and are given back through the model hooks.
 */
#include "RES/store/resman.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "RES/draw/gfx2d.h"
#include "RES/fonts/font.h"
#include "RES/library/libmodel.h"
#include "RES/pictures/picture.h"
#include "RES/res_state.h"
#include "RES/store/slab.h"
#include "RES/util.h"
#include "core/core_state.h"
#include "core/files.h"
#include "core/log.h"
#include "core/options.h"
#include "core/progress.h"
#include "os/machine/large_pages.h"

// One row per loader class and one column per language. A null entry means the class is read from
// loose files, which resmanLoad checks exist. Text reads from "frn_" for language 1 and "ger_" for
// language 2.
const char *const ClassSlabTable[LoaderClassCount][3] = {
    {},
    {},
    {},
    {},
    {},
    {},
    {"shapes", "shapes", "shapes"},  // ClassModel
    {"shapes", "shapes", "shapes"},  // ClassWireframe
    {},
    {"text", "frn_", "ger_"},        // ClassText
    {"shapes", "shapes", "shapes"},  // 10: no type uses it
    {},
    {},
    {},
};

namespace {

// Fatal checks name this module and the check that failed.
#define RESMAN_CHECK(cond, text) ((cond) ? (void)0 : dunVerify(text, "RES\\RESMAN", __LINE__))

using SizeQuery = uint32_t (*)(const char *name);

// loaderClass selects the slab row and the release rules. When size is null, fixedSize is the
// block size, and convert fills the block in resmanLoad's default case.
struct TypeInfo {
    int loaderClass;  // -1: not a type that can be registered
    uint32_t fixedSize;
    SizeQuery size;  // when set, asked in place of fixedSize
    ResourceConverter convert;
};

// A size of 0 makes resmanLoad allocate no pool block, so the converter receives a null block and
// supplies its own data.
uint32_t NoSize(const char *) { return 0; }

// Returns null while no presentation has installed the hook.
void *LwoModel(const char *name, void *block, uint32_t *size) {
    return gRes.modelHooks.loadLwoModel ? gRes.modelHooks.loadLwoModel(name, block, size) : nullptr;
}
void *LwoWireframe(const char *name, void *block, uint32_t *size) {
    return gRes.modelHooks.loadLwoWireframe ? gRes.modelHooks.loadLwoWireframe(name, block, size) : nullptr;
}

constexpr int kNoClass = -1;  // not a type that can be registered

// Indexed by the resource type number.
const TypeInfo kTypes[ResLastType + 1] = {
    {kNoClass, 0, nullptr, nullptr},                           // 0 sized blocks
    {ClassPalette, PaletteBytes, nullptr, LoadIffPalette},     // 1 LBM2PALETTE
    {ClassRaster, 0, IffPictureSize, LoadIffPicture},          // 2 LBM2RAST
    {ClassBlock, RasterHeaderBytes, nullptr, nullptr},         // 3
    {ClassPalette, PaletteBytes, nullptr, pcxLoadPalette},     // 4 PCX2PALETTE
    {ClassRaster, 0, PcxRasterSize, LoadPcxRaster},            // 5 PCX2RAST
    {ClassBlock, RasterHeaderBytes, nullptr, nullptr},         // 6 PCX2BACKRAST
    {ClassColourMap, ColourMapBytes, nullptr, LoadColourMap},  // 7 CM2COLOURMAP
    {ClassBitmapFont, 0, FntFontSize, LoadFntFont},            // 8 FNT2RFONT
    {ClassBitmapFont, 0, FonFontSize, LoadFonFont},            // 9 FON2RFONT
    {ClassVectorFont, 0, VectorFontSize, vfontLoad},           // 10 RVF2VFONT
    {ClassModel, 0, NoSize, LoadAsciiMeshModel},               // 11 ASC2BRM
    {ClassModel, 0, NoSize, LoadDatModel},                     // 12 DAT2BRM
    {kNoClass, 0, nullptr, nullptr},                           // 13 SCR2AVT
    {ClassText, 0, nullptr, nullptr},                          // 14 TXT2TXT
    {ClassModel, 0, NoSize, LwoModel},                         // 15 LWO2BRM
    {ClassWireframe, 0, NoSize, LwoWireframe},                 // 16 LWO2WRI
    {ClassVideo, 0, nullptr, nullptr},                         // 17 BRVIDEO
    {ClassAvi, 0, nullptr, nullptr},                           // 18 AVI
    {ClassSound, 0, SoundResourceSize, LoadSoundResource},     // 19 WAV2SND
};

// Returns null for sized blocks, for numbers past ResLastType and for kNoClass rows, which
// resmanRegister treats as fatal.
const TypeInfo *TypeOf(uint32_t type) {
    if (type == ResSized || type > ResLastType || kTypes[type].loaderClass == kNoClass) return nullptr;
    return &kTypes[type];
}

// A language outside 0 to 2 falls back to column 0.
const char *ClassSlab(uint32_t loaderClass) {
    if (loaderClass >= LoaderClassCount) return nullptr;
    uint16_t language = gCoreState.options.language < 3 ? gCoreState.options.language : 0;
    return ClassSlabTable[loaderClass][language];
}

const char *StripBackslash(const char *name) { return name[0] == '\\' ? name + 1 : name; }

// Clears the handle but keeps its generation, so script values issued for the slot's earlier use
// stay stale.
ResourceHandle *TakeSlot() {
    RESMAN_CHECK(gRes.RESMAN.count < ResourceHandleCount, "Out of Resource Handles");
    ResourceHandle *h = &gRes.RESMAN.handles[gRes.RESMAN.count++];
    uint16_t generation = h->generation;
    std::memset(h, 0, sizeof *h);
    h->generation = generation;
    return h;
}

}  // namespace

// A null pointer clears every hook.
void resmanSetModelHooks(const ResmanModelHooks *hooks) { gRes.modelHooks = hooks ? *hooks : ResmanModelHooks{}; }

// Hash entry i keeps i in its low byte and a byte from dunRand15 in bits 8 to 15, so hashes depend
// on the generator's state at this call. Returns the pool capacity in bytes, or 0 after the fatal
// check when free memory is below the headroom.
uint32_t resmanInit() {
    for (uint32_t i = 0; i < 256; ++i) gRes.RESMAN.hashTable[i] = i | (uint32_t(dunRand15() % 256) << 8);
    // The free figure saturates on large machines, so the subtraction here is
    // done wide and only a machine truly short of memory fails.
    int64_t capacity = int64_t(FreeMemoryBytes()) - ResourcePoolHeadroom;
    if (capacity < 0) {
        RESMAN_CHECK(false, "No Available Memory for resource manager");
        return 0;
    }
    // The pool never grows past ResourcePoolLimit, whatever memory is free.
    capacity = std::min<int64_t>(capacity, ResourcePoolLimit);
    // A pool from an earlier call is given back whether or not it was on large pages.
    if (!osLargeFree(gRes.RESMAN.poolBase)) std::free(gRes.RESMAN.poolBase);
    // The pool holds what the frame reads (maps, pictures): on large pages
    // where the system has them.
    gRes.RESMAN.poolBase = static_cast<uint8_t *>(osLargeAllocate(size_t(capacity)));
    // The ordinary allocation is the fallback, with at least 1 byte so that a zero capacity still
    // yields a pointer.
    if (!gRes.RESMAN.poolBase)
        gRes.RESMAN.poolBase = static_cast<uint8_t *>(std::calloc(size_t(capacity) ? size_t(capacity) : 1, 1));
    gRes.RESMAN.poolTop = gRes.RESMAN.poolMark = gRes.RESMAN.poolBase;
    gRes.RESMAN.capacity = uint32_t(capacity);
    gRes.RESMAN.count = gRes.RESMAN.markCount = 0;
    for (auto &h : gRes.RESMAN.handles) h.data = nullptr;
    std::free(gRes.BackgroundRasterBuffer);
    // The buffer holds a 640 x 480 picture: 307,200 bytes at 8 bits per pixel, or 614,400
    // otherwise.
    gRes.BackgroundRasterBytes = gCoreState.options.PixelDepth == 8 ? 640 * 480 : 640 * 480 * 2;
    gRes.BackgroundRasterBuffer = static_cast<uint8_t *>(std::calloc(gRes.BackgroundRasterBytes, 1));
    gRes.RESMAN.backgroundHolder = nullptr;
    return gRes.RESMAN.capacity;
}

// Records the pool top and the handle count that resmanRelease returns to. A new mark replaces the
// old one.
void resmanMark() {
    gRes.RESMAN.poolMark = gRes.RESMAN.poolTop;
    gRes.RESMAN.markCount = gRes.RESMAN.count;
}

void resmanRelease() {
    // Handles that stay (registered before the mark) may have been loaded
    // after it: their data lies in the memory given back here and must not
    // be used again, so they load afresh next time.
    for (int i = 0; i < gRes.RESMAN.markCount; ++i) {
        ResourceHandle &h = gRes.RESMAN.handles[i];
        uint8_t *d = static_cast<uint8_t *>(h.data);
        // Only pointers inside the released part of the pool are cleared; data outside the pool
        // stays.
        if (d && d >= gRes.RESMAN.poolMark && d < gRes.RESMAN.poolBase + gRes.RESMAN.capacity) h.data = nullptr;
    }
    for (int i = gRes.RESMAN.markCount; i < gRes.RESMAN.count; ++i) {
        ResourceHandle &h = gRes.RESMAN.handles[i];
        // A wireframe plan lives outside the pool: it goes with its handle.
        if (h.data && h.type == ResLwo2Wri && gRes.modelHooks.freeLoaded) gRes.modelHooks.freeLoaded(h.type, h.data);
        h.data = nullptr;
        // The generation bump makes resmanFromScript reject values issued for this slot.
        ++h.generation;
    }
    // A current palette that went with the released resources is current no more.
    const uint8_t *palette = gRes.CurrentPalette;
    // Same range test as above.
    if (palette && palette >= gRes.RESMAN.poolMark && palette < gRes.RESMAN.poolBase + gRes.RESMAN.capacity)
        gRes.CurrentPalette = nullptr;
    gRes.RESMAN.poolTop = gRes.RESMAN.poolMark;
    gRes.RESMAN.count = gRes.RESMAN.markCount;
    gRes.RESMAN.backgroundHolder = nullptr;
}

// After this, no handle holds data and the pool is gone, so resmanInit must run before resources
// are used again.
void resmanShutdown() {
    // Shapes and wireframes live outside the pool; the presentation that
    // made them takes them back.
    if (gRes.modelHooks.freeLoaded)
        for (int i = 0; i < gRes.RESMAN.count; ++i) {
            ResourceHandle &h = gRes.RESMAN.handles[i];
            if (h.data && (h.type == ResLwo2Brm || h.type == ResLwo2Wri)) gRes.modelHooks.freeLoaded(h.type, h.data);
            // Model and wireframe data are cleared even without a hook to free them, because they
            // may not lie in the pool.
            if (h.loaderClass == ClassModel || h.loaderClass == ClassWireframe) h.data = nullptr;
        }
    // The current palette is a resource too.
    gRes.CurrentPalette = nullptr;
    // osLargeFree returns false for a block it did not allocate, which then goes to free.
    if (!osLargeFree(gRes.RESMAN.poolBase)) std::free(gRes.RESMAN.poolBase);
    std::free(gRes.BackgroundRasterBuffer);
    gRes.RESMAN.poolBase = gRes.RESMAN.poolTop = gRes.RESMAN.poolMark = nullptr;
    gRes.RESMAN.capacity = 0;
    gRes.RESMAN.count = gRes.RESMAN.markCount = 0;
    gRes.RESMAN.backgroundHolder = nullptr;
    gRes.BackgroundRasterBuffer = nullptr;
    gRes.BackgroundRasterBytes = 0;
    for (auto &h : gRes.RESMAN.handles) h.data = nullptr;
}

// low sums the table entries of each byte, and pair sums the products of neighbouring entries.
// Bits 8 to 15 of pair are ORed into bits 24 to 31. For "ab", low is t['a'] + t['b'] and pair is
// t['a'] x t['b']. An empty name hashes to 0.
uint32_t resmanHashName(const char *name) {
    const uint32_t *t = gRes.RESMAN.hashTable;
    uint32_t low = 0, pair = 0;
    const unsigned char *c = reinterpret_cast<const unsigned char *>(name);
    for (size_t i = 0; c[i]; ++i) {
        low += t[c[i]];
        if (c[i + 1]) pair += t[c[i]] * t[c[i + 1]];
    }
    return low | ((pair & 0xFF00) << 16);
}

ResourceHandle *resmanRegister(const char *name, uint32_t type) {
    RESMAN_CHECK(gRes.RESMAN.count < ResourceHandleCount, "Out of Resource Handles");
    name = StripBackslash(name);
    // A name that does not fit with its terminator is refused with null, not a fatal check.
    if (std::strlen(name) >= size_t(ResourceNameBytes)) {
        dunDebugPrintf("Resource name too long: %.100s...", name);
        return nullptr;
    }
    const TypeInfo *info = TypeOf(type);
    RESMAN_CHECK(info, "Unidentfied Resource type");
    uint32_t hash = resmanHashName(name);
    // Fonts skip the search, so each registration of a font gets a new handle.
    if (type != ResFnt2RFont && type != ResFon2RFont) {
        // Different names can share a hash: the name and type decide.
        for (int i = 0; i < gRes.RESMAN.count; ++i) {
            ResourceHandle &h = gRes.RESMAN.handles[i];
            if (h.nameHash == hash && h.type == type && !std::strcmp(h.name, name)) return &h;
        }
    }
    ResourceHandle *h = TakeSlot();
    std::strcpy(h->name, name);
    h->type = type;
    h->nameHash = hash;
    h->loaderClass = uint32_t(info->loaderClass);
    if (type == ResTxt2Txt) {
        const char *slab = ClassSlab(h->loaderClass);
        uint32_t entry = (slab && !gCoreState.options.optNoSlab) ? slabEntrySize(slab, h->name) : 0;
        // A slab entry gets one extra byte for the terminating zero resmanLoad writes. Without a
        // slab, or when the entry is not found, the loose file's size is used.
        h->size = entry ? entry + 1 : TextFileSize(h->name);
    } else {
        h->size = info->size ? info->size(h->name) : info->fixedSize;
    }
    // These types load again on every resmanLoad.
    if (type == ResBlock16 || type == ResPcx2BackRaster) h->reloadNeeded = 255;
    return h;
}

// Sized blocks are locked and arrive zeroed from the pool. Returns null when the pool cannot hold
// size bytes.
ResourceHandle *resmanRegisterSized(uint32_t loaderClass, uint32_t size) {
    ResourceHandle *h = TakeSlot();
    std::strcpy(h->name, "Sized");
    h->nameHash = resmanHashName(h->name);
    h->type = ResSized;
    h->locked = 255;
    h->loaderClass = loaderClass;
    h->size = size;
    if (!resmanPoolFits(size)) return nullptr;
    void *block = resmanPoolAlloc(size);
    std::memset(block, 0, size);
    h->data = block;
    return h;
}

// Answers 255 or 0, with any leading backslash dropped as in registration.
uint8_t resmanFileExists(const char *name) { return GameFileExists(StripBackslash(name)) ? 255 : 0; }

ResourceHandle *resmanRegisterLoad(const char *name, uint32_t type) {
    ResourceHandle *h = resmanRegister(name, type);
    resmanLoad(h);
    return h;
}

ResourceHandle *resmanRegisterReload(const char *name, uint32_t type) {
    ResourceHandle *h = resmanRegister(name, type);
    // Forces the converter to run again into the handle's existing block on each load.
    if (h) h->reloadNeeded = 255;
    resmanLoad(h);
    return h;
}

// Bits 16 to 30 hold the low 15 bits of the generation, and the low 16 bits hold index + 1. Index
// 4 at generation 3 gives 0x00030005. Null gives 0, which resmanFromScript rejects because its
// index is -1.
int32_t resmanScriptValue(const ResourceHandle *handle) {
    if (!handle) return 0;
    int index = int(handle - gRes.RESMAN.handles);
    return int32_t((uint32_t(handle->generation & 0x7FFF) << 16) | uint32_t(index + 1));
}

ResourceHandle *resmanFromScript(int32_t value) {
    int index = int(value & 0xFFFF) - 1;
    if (index < 0 || index >= gRes.RESMAN.count) return nullptr;
    ResourceHandle *h = &gRes.RESMAN.handles[index];
    // A value issued before the slot was released or reused carries an older generation and yields
    // null.
    return (h->generation & 0x7FFF) == ((uint32_t(value) >> 16) & 0x7FFF) ? h : nullptr;
}

int32_t resmanRegisterScript(const char *name, uint32_t type) {
    return resmanScriptValue(resmanRegisterLoad(name, type));
}

namespace {

// PCX2BACKRAST: the picture goes into the one background buffer; the block
// is only the raster header pointing at it.
void *LoadBackgroundRaster(ResourceHandle *h) {
    Raster *raster = static_cast<Raster *>(h->data);
    // Without a header block or a background buffer there is nothing to decode into.
    if (!raster || !gRes.BackgroundRasterBuffer) return nullptr;
    const uint32_t bpp = gCoreState.options.BytesPerPixel == 2 ? 2 : 1;
    raster->bytesPerPixel = uint16_t(bpp);
    // Decoding happens only when a different handle takes the buffer; the same handle reuses the
    // pixels already there.
    if (gRes.RESMAN.backgroundHolder != h) {
        gRes.RESMAN.backgroundHolder = h;
        raster->pitch = 0;
        if (!pcxDecode(h->name, raster, nullptr, gRes.BackgroundRasterBuffer, gRes.BackgroundRasterBytes)) {
            gRes.RESMAN.backgroundHolder = nullptr;
            return nullptr;
        }
        // A picture bigger than the buffer is shown as far as the buffer holds it.
        uint32_t pitch = raster->width * bpp;
        // Width is clamped before height. At 1 byte per pixel with a 307,200-byte buffer, an 800 x
        // 600 picture keeps its width, and 800 x 600 = 480,000 exceeds the buffer, so height
        // becomes 307,200 / 800 = 384.
        if (pitch > gRes.BackgroundRasterBytes) raster->width = uint16_t(gRes.BackgroundRasterBytes / bpp);
        pitch = raster->width * bpp;
        if (pitch && uint64_t(pitch) * raster->height > gRes.BackgroundRasterBytes)
            raster->height = uint16_t(gRes.BackgroundRasterBytes / pitch);
    }
    raster->pixels = gRes.BackgroundRasterBuffer;
    raster->pitch = uint16_t(raster->width * bpp);
    return raster;
}

}  // namespace

void *resmanLoad(ResourceHandle *h) {
    if (!h) return nullptr;
    // Data already loaded is returned as it is unless a reload is due.
    if (!h->reloadNeeded && h->data) return h->data;
    // Slab and video classes skip this check; any other class must exist as a loose file, or an
    // error box is shown and null is returned.
    if (h->loaderClass != ClassVideo && !ClassSlab(h->loaderClass)) {
        if (!GameFileExists(h->name)) {
            char text[ResourceNameBytes + 64];
            std::snprintf(text, sizeof text, "Could not find resource '%s'", h->name);
            dunErrorBox(text, "RESMAN error");
            return nullptr;
        }
    }
    if (h->loaderClass != ClassText && h->type != ResLbm2Raster) {
        std::snprintf(gRes.debugLine, sizeof gRes.debugLine, "RESMAN - Loading: '%s' Size: %d\n", h->name,
                      int(h->size));
        LoadProgressStep(gRes.debugLine);
    }
    // A reload that already has data reuses its block, and a size of 0 gets no block. A full pool
    // returns null before reloadNeeded is cleared.
    if (!(h->reloadNeeded && h->data) && h->size != 0) {
        if (!resmanPoolFits(h->size)) return nullptr;
        void *block = resmanPoolAlloc(h->size);
        std::memset(block, 0, h->size);
        h->data = block;
    }
    h->reloadNeeded = 0;
    uint32_t size = h->size;
    switch (h->type) {
    case ResBlock16: break;
    case ResPcx2BackRaster:
        h->data = LoadBackgroundRaster(h);
        // Setting the flag again makes every load re-run LoadBackgroundRaster, because another
        // handle may have taken the buffer.
        h->reloadNeeded = 255;
        break;
    case ResTxt2Txt: {
        const char *slab = ClassSlab(ClassText);
        // The slab entry fills all but the last byte, which becomes the terminator. Otherwise the
        // loose file is read and its size replaces h->size.
        if (slab && !gCoreState.options.optNoSlab && h->data && slabReadEntry(slab, h->name, h->data, h->size - 1)) {
            static_cast<char *>(h->data)[h->size - 1] = 0;
        } else {
            h->data = LoadTextFile(h->name, h->data, &size);
            if (h->data) h->size = size;
        }
        // A text damaged (bytes no text holds) counts as missing: shown, it
        // would be garbage on the screen.
        if (const char *text = static_cast<const char *>(h->data)) {
            // A nonzero line marks the first fault, and the text is refused and dropped.
            if (const size_t line = GameTextFaultLine(reinterpret_cast<const uint8_t *>(text), std::strlen(text))) {
                char why[64];
                GameTextFault(line, why, sizeof why);
                RefuseGameFile(h->name, why);
                h->data = nullptr;
            }
        }
        break;
    }
    case ResAsc2Brm:
    case ResDat2Brm:
    case ResLwo2Brm:
    case ResLwo2Wri:
        // The result may lie outside the pool, and the handle is locked.
        h->data = kTypes[h->type].convert(h->name, h->data, &size);
        if (h->type == ResLwo2Brm && h->data && gRes.modelHooks.loadLwoShapeWithLod)
            gRes.modelHooks.loadLwoShapeWithLod(h->data);
        h->locked = 255;
        break;
    case ResBrVideo:
    case ResAvi: h->data = nullptr; break;
    default: {
        const TypeInfo *info = TypeOf(h->type);
        RESMAN_CHECK(info && info->convert, "Unidentfied Resource type");
        // For palettes, pictures, fonts and sounds, the converter fills the pool block or returns
        // null on failure.
        h->data = info->convert(h->name, h->data, &size);
        break;
    }
    }
    return h->data;
}

void resmanUnload(ResourceHandle *h) {
    // Model and sound data stay until release or shutdown.
    if (h && h->loaderClass != ClassModel && h->loaderClass != ClassSound) h->data = nullptr;
}

void resmanLock(ResourceHandle *h) {
    if (h) h->locked = 255;
}

void resmanUnlock(ResourceHandle *h) {
    if (h) h->locked = 0;
}

// Because the test is strict, the last byte of the pool is never handed out. A size of 13 rounds
// to 16.
int resmanPoolFits(uint32_t size) {
    // The same rounded size the allocation takes, so a block that fits is
    // always handed out.
    uint64_t rounded = (uint64_t(size) + 7) & ~uint64_t(7);
    uint64_t used = uint64_t(gRes.RESMAN.poolTop - gRes.RESMAN.poolBase);
    return gRes.RESMAN.poolBase && used + rounded < gRes.RESMAN.capacity ? 1 : 0;
}

void *resmanPoolAlloc(uint32_t size) {
    // Blocks start on 8 bytes: converted resources begin with records that
    // hold pointers.
    uint64_t rounded = (uint64_t(size) + 7) & ~uint64_t(7);
    uint64_t used = uint64_t(gRes.RESMAN.poolTop - gRes.RESMAN.poolBase);
    // Same test as resmanPoolFits, so it fails exactly when that answers 0.
    if (!gRes.RESMAN.poolBase || used + rounded >= gRes.RESMAN.capacity) return nullptr;
    uint8_t *block = gRes.RESMAN.poolTop;
    gRes.RESMAN.poolTop += rounded;
    return block;
}
