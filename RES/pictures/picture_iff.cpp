// IFF "FORM" / "PBM " pictures and palettes (big-endian chunks).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "RES/draw/gfx2d.h"
#include "RES/draw/surface.h"
#include "RES/pictures/picture.h"
#include "RES/res_state.h"
#include "core/bytes.h"
#include "core/core_state.h"
#include "core/files.h"
#include "core/options.h"

namespace {

// Each reader here passes this to ReadGameFile as the largest file it will take: 64 MB.
constexpr size_t kIffFileLimit = 64u << 20;

// Only the two tags are compared. The form length at bytes 4..7 is never read, so the chunk walk
// goes by the file's real size.
bool IsPbm(ByteView file) { return BytesMatch(file, 0, "FORM", 4) && BytesMatch(file, 8, "PBM ", 4); }

// One chunk as ForEachChunk hands it out. data.size is below length exactly when the file ends
// inside the chunk, which NameCutFile tests.
struct Chunk {
    ByteView head;    // identifier and length
    ByteView data;    // cut to what the file holds
    uint32_t length;  // as the chunk's header gives it
};

// Walks the chunks after the form header; a chunk whose length runs past the
// file is cut at the file's end and ends the walk. Only the low 24 bits of a
// chunk's length count.
template <typename Fn>
void ForEachChunk(ByteView file, Fn fn) {
    // Offset 12 is past "FORM", its 32-bit length and "PBM ".
    size_t at = 12;
    Chunk c;
    // Reading 3 bytes at offset 5 of the 8-byte head takes bytes 5..7 of the big-endian length,
    // its low 24 bits. The walk stops when fewer than 8 bytes remain for a head.
    while (BytesSub(file, at, 8, &c.head) && ReadU24Be(c.head, 5, &c.length)) {
        ByteView rest = BytesFrom(file, at + 8);
        bool cut = !BytesSub(rest, 0, c.length, &c.data);
        if (cut) c.data = rest;
        fn(c);
        if (cut) return;
        // Odd-length chunks are followed by one pad byte. For example, a chunk at 12 with length 5
        // puts the next head at 12 + 8 + 5 + 1 = 26.
        at += 8 + size_t(c.length) + (c.length & 1);
    }
}

// A picture whose file ends inside a chunk (a file cut short) is used as far
// as it goes; the log names it, and where it ends.
void NameCutFile(const char *name, ByteView file) {
    // With no chunks at all, `last` stays zeroed, so 0 >= 0 and nothing is logged.
    Chunk last{};
    ForEachChunk(file, [&](const Chunk &c) { last = c; });
    if (last.data.size >= last.length) return;
    char id[5] = {};
    for (size_t i = 0; i < 4; ++i) {
        uint8_t b = 0;
        ReadU8(last.head, i, &b);
        // Non-printable tag bytes become '?' so the log line stays readable text.
        id[i] = b >= 0x20 && b < 0x7F ? char(b) : '?';
    }
    char what[128];
    std::snprintf(what, sizeof what, "it ends inside its \"%s\" chunk, after %zu of the chunk's %u bytes", id,
                  last.data.size, unsigned(last.length));
    ShortGameFile(name, what);
}

bool Is(const Chunk &c, const char *id) { return BytesMatch(c.head, 0, id, 4); }

// Yields 0 when ReadU16Be does not fill `x`, as with a too-short chunk.
uint16_t Be16At(ByteView v, size_t at) {
    uint16_t x = 0;
    ReadU16Be(v, at, &x);
    return x;
}

// Unpacks a BODY into width x height 8-bit pixels (rows of an odd width carry
// one pad byte in the file). Pixels past `capacity` are dropped.
void UnpackBody(const Chunk &body, uint32_t width, uint32_t height, uint8_t compression, uint8_t *pixels,
                size_t capacity) {
    // File rows are padded to an even width. For width 5, srcRow is 6: the sixth byte of each row
    // advances `pos` but is dropped, since x == 5 is not below width.
    const uint64_t srcRow = width + (width & 1);
    const uint64_t total = srcRow * height;
    uint64_t pos = 0;
    // Writes `count` copies of one value, stopping at `total` so a run never spills past the
    // picture. Writes past `capacity` are skipped but still counted.
    auto put = [&](uint8_t v, uint64_t count) {
        while (count-- && pos < total) {
            uint64_t y = pos / srcRow, x = pos % srcRow;
            uint64_t at = y * width + x;
            if (x < width && at < capacity) pixels[at] = v;
            ++pos;
        }
    };
    const uint8_t *p = body.data.data, *end = body.data.data + body.data.size;
    if (compression == 0) {
        while (p < end && pos < total) put(*p++, 1);
        return;
    }
    // ByteRun1: a header n from 0 to 127 copies n + 1 literal bytes. A negative n repeats the next
    // byte 1 - n times, so n = -3 gives 4 copies.
    while (p < end && pos < total) {
        int8_t n = int8_t(*p++);
        if (n < 0) {
            // A repeat header that is the BODY's last byte has no value to repeat, so decoding
            // ends there.
            if (p >= end) return;
            put(*p++, uint64_t(1 - n));
        } else {
            for (int i = 0; i <= n && p < end; ++i) put(*p++, 1);
        }
    }
}

// Why a file that does not decode was refused: not a picture at all, or
// without the chunk that was wanted of it.
const char *IffProblem(ByteView file, const char *wanted) {
    // Called only after a failed decode, to give RefuseGameFile its reason.
    if (!IsPbm(file)) return "not an IFF PBM picture";
    // A BMHD counts only with at least 11 bytes, since iffDecodeBytes reads the compression byte
    // at offset 10.
    const bool header = !std::memcmp(wanted, "BMHD", 4);
    bool found = false;
    ForEachChunk(file, [&](const Chunk &c) { found = found || (Is(c, wanted) && (!header || c.data.size >= 11)); });
    if (found) return nullptr;
    return header ? "no whole BMHD chunk" : "no CMAP chunk";
}

}  // namespace

// One pass over the chunks. A BODY is unpacked only if a usable BMHD came before it, so a BODY
// placed first is ignored. A null raster turns this into a size query at 1 byte per pixel.
bool iffDecodeBytes(const uint8_t *file, size_t fileSize, Raster *raster, uint8_t *pixels, size_t capacity,
                    uint32_t *pixelBytes) {
    const ByteView bytes = BytesOf(file, fileSize);
    if (!IsPbm(bytes)) return false;
    bool haveHeader = false;
    uint32_t width = 0, height = 0;
    uint8_t compression = 0;
    ByteView cmap;
    ForEachChunk(bytes, [&](const Chunk &c) {
        if (Is(c, "BMHD") && ReadU8(c.data, 10, &compression)) {
            width = Be16At(c.data, 0);
            height = Be16At(c.data, 2);
            haveHeader = true;
            if (raster) {
                raster->width = uint16_t(width);
                raster->height = uint16_t(height);
            }
        } else if (Is(c, "BODY") && haveHeader && raster && pixels) {
            UnpackBody(c, width, height, compression, pixels, capacity);
        } else if (Is(c, "GRAB") && BytesHave(c.data, 0, 4) && raster) {
            raster->hotspotX = Be16At(c.data, 0);
            raster->hotspotY = Be16At(c.data, 2);
        } else if (Is(c, "CMAP")) {
            cmap = c.data;
        }
    });
    // A BODY without any BMHD still fails here.
    if (!haveHeader) return false;
    const size_t bpp = raster && raster->bytesPerPixel == 2 ? 2 : 1;
    const uint64_t count = uint64_t(width) * height;
    if (pixelBytes) *pixelBytes = uint32_t(count * bpp);
    // Expansion is in place. Indices were unpacked at the front of `pixels`, and going from the
    // last pixel down means pixel i's two bytes at 2i only overwrite indices already converted.
    // Limiting n to capacity / 2 keeps the writes inside the block.
    if (raster && pixels && bpp == 2) {
        // Shown at 16 bits through the palette current now (else the file's own).
        uint8_t own[PaletteBytes] = {};
        // Each 3-byte CMAP entry goes into a 4-byte entry. Entries a short or absent CMAP lacks
        // stay black.
        for (size_t i = 0; i < 256; ++i)
            if (!BytesCopy(cmap, i * 3, own + i * 4, 3)) break;
        const uint8_t *palette = gRes.CurrentPalette ? gRes.CurrentPalette : own;
        uint64_t n = std::min<uint64_t>(count, capacity / 2);
        for (uint64_t i = n; i-- > 0;) {
            uint16_t v = PaletteRgb565(palette, pixels[i]);
            std::memcpy(pixels + 2 * i, &v, 2);
        }
    }
    return true;
}

// A later CMAP overwrites an earlier one. Entries past a short CMAP, and each entry's fourth byte,
// keep what `palette` already held.
bool iffPaletteBytes(const uint8_t *file, size_t fileSize, uint8_t *palette) {
    const ByteView bytes = BytesOf(file, fileSize);
    if (!IsPbm(bytes)) return false;
    bool found = false;
    ForEachChunk(bytes, [&](const Chunk &c) {
        if (!Is(c, "CMAP")) return;
        found = true;
        for (size_t i = 0; i < 256; ++i)
            if (!BytesCopy(c.data, i * 3, palette + i * 4, 3)) break;
    });
    return found;
}

void *LoadIffPalette(const char *name, void *block, uint32_t *size) {
    if (!block) return nullptr;
    uint8_t *file;
    size_t fileSize;
    if (!ReadGameFile(name, &file, &fileSize, kIffFileLimit)) return nullptr;
    bool ok = iffPaletteBytes(file, fileSize, static_cast<uint8_t *>(block));
    // A palette that decoded may still come from a cut file, and NameCutFile logs where it ends.
    if (!ok) RefuseGameFile(name, IffProblem(BytesOf(file, fileSize), "CMAP"));
    else NameCutFile(name, BytesOf(file, fileSize));
    std::free(file);
    if (!ok) return nullptr;
    if (size) *size = PaletteBytes;
    return block;
}

void *LoadIffPicture(const char *name, void *block, uint32_t *size) {
    return LoadIffPictureForDepth(name, block, size, gCoreState.options.BytesPerPixel);
}

// The block is a Raster header followed by the pixels, so the decoder's capacity excludes the
// header.
void *LoadIffPictureForDepth(const char *name, void *block, uint32_t *size, int bytesPerPixel) {
    if (!block || !size || *size < RasterHeaderBytes) return nullptr;
    uint8_t *file;
    size_t fileSize;
    if (!ReadGameFile(name, &file, &fileSize, kIffFileLimit)) return nullptr;
    Raster *raster = static_cast<Raster *>(block);
    uint8_t *pixels = static_cast<uint8_t *>(block) + RasterHeaderBytes;
    raster->pixels = pixels;
    // Reset because only a GRAB chunk sets the hotspot.
    raster->hotspotX = raster->hotspotY = 0;
    raster->bytesPerPixel = bytesPerPixel == 2 ? 2 : 1;
    uint32_t bytes = 0;
    bool ok = iffDecodeBytes(file, fileSize, raster, pixels, *size - RasterHeaderBytes, &bytes);
    if (!ok) RefuseGameFile(name, IffProblem(BytesOf(file, fileSize), "BMHD"));
    else NameCutFile(name, BytesOf(file, fileSize));
    std::free(file);
    if (!ok) return nullptr;
    *size = RasterHeaderBytes + bytes;
    return block;
}

uint32_t IffPictureSize(const char *name) { return IffPictureSizeForDepth(name, gCoreState.options.BytesPerPixel); }

uint32_t IffPictureSizeForDepth(const char *name, int bytesPerPixel) {
    uint8_t *file;
    size_t fileSize;
    if (!ReadGameFile(name, &file, &fileSize, kIffFileLimit)) return 0;
    uint32_t pixelCount = 0;
    // With a null raster the count comes back at 1 byte per pixel, and it is scaled by the
    // requested depth below.
    bool ok = iffDecodeBytes(file, fileSize, nullptr, nullptr, 0, &pixelCount);
    if (!ok) RefuseGameFile(name, IffProblem(BytesOf(file, fileSize), "BMHD"));
    else NameCutFile(name, BytesOf(file, fileSize));
    std::free(file);
    return ok ? RasterHeaderBytes + pixelCount * (bytesPerPixel == 2 ? 2 : 1) : 0;
}

namespace {

void PutBe16(std::vector<uint8_t> &v, uint32_t x) {
    v.resize(v.size() + 2);
    PutU16Be(v.data(), v.size() - 2, x);
}
void PutBe32(std::vector<uint8_t> &v, uint32_t x) {
    v.resize(v.size() + 4);
    PutU32Be(v.data(), v.size() - 4, x);
}
// Writes the tag, a 32-bit big-endian length, then the data. For an odd size it adds a pad byte
// not counted in the length, which is the byte ForEachChunk skips.
void PutChunk(std::vector<uint8_t> &out, const char *id, const std::vector<uint8_t> &data) {
    out.insert(out.end(), id, id + 4);
    PutBe32(out, uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() & 1) out.push_back(0);
}

// ByteRun1 of one row: literal groups of up to 128 bytes, repeats of 2..128.
void PackRow(const uint8_t *row, size_t n, std::vector<uint8_t> &out) {
    size_t x = 0;
    while (x < n) {
        size_t run = 1;
        while (x + run < n && run < 128 && row[x + run] == row[x]) ++run;
        if (run >= 2) {
            // The header is 1 - run. For example, a run of 5 becomes -4 (0xFC), and UnpackBody
            // turns that back into 1 - (-4) = 5 copies.
            out.push_back(uint8_t(int8_t(1 - int(run))));
            out.push_back(row[x]);
            x += run;
            continue;
        }
        size_t start = x, lit = 0;
        // Literals are gathered until a byte that starts a pair of equal bytes, which the next
        // pass packs as a repeat. At most 128 are taken per group.
        while (x < n && lit < 128 && !(x + 1 < n && row[x + 1] == row[x])) {
            ++x;
            ++lit;
        }
        if (lit == 0) continue;
        // A literal header holds the count minus one, from 0 to 127.
        out.push_back(uint8_t(lit - 1));
        out.insert(out.end(), row + start, row + start + lit);
    }
}

}  // namespace

// `pixels` holds width x height bytes with no row padding. The palette uses 4-byte entries, of
// which the first three are written. The BMHD built below is 20 bytes.
bool SaveIffPicture(const char *name, const uint8_t *pixels, uint16_t width, uint16_t height, const uint8_t *palette,
                    bool compress, uint16_t hotspotX, uint16_t hotspotY) {
    std::vector<uint8_t> bmhd;
    PutBe16(bmhd, width);
    PutBe16(bmhd, height);
    PutBe32(bmhd, 0);   // origin
    bmhd.push_back(8);  // planes
    bmhd.push_back(0);  // masking
    bmhd.push_back(compress ? 1 : 0);
    bmhd.push_back(0);  // pad
    PutBe16(bmhd, 0);   // transparent colour
    bmhd.push_back(1);  // aspect
    bmhd.push_back(1);
    PutBe16(bmhd, width);  // page size
    PutBe16(bmhd, height);
    std::vector<uint8_t> cmap;
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) cmap.push_back(palette ? palette[i * 4 + c] : 0);
    std::vector<uint8_t> body;
    // The row buffer is zeroed once and each memcpy covers only `width`, so the pad byte of an
    // odd-width row is always 0.
    const size_t srcRow = size_t(width) + (width & 1);
    std::vector<uint8_t> row(srcRow, 0);
    for (size_t y = 0; y < height; ++y) {
        std::memcpy(row.data(), pixels + y * width, width);
        // Each row is packed on its own, so no run crosses a row boundary, matching how UnpackBody
        // maps positions to rows.
        if (compress) PackRow(row.data(), srcRow, body);
        else body.insert(body.end(), row.begin(), row.end());
    }
    std::vector<uint8_t> form;
    form.insert(form.end(), {'P', 'B', 'M', ' '});
    PutChunk(form, "BMHD", bmhd);
    PutChunk(form, "CMAP", cmap);
    if (hotspotX || hotspotY) {
        std::vector<uint8_t> grab;
        PutBe16(grab, hotspotX);
        PutBe16(grab, hotspotY);
        PutChunk(form, "GRAB", grab);
    }
    PutChunk(form, "BODY", body);
    std::vector<uint8_t> file;
    // The whole form is wrapped as one chunk, so the FORM length equals the form's size and the
    // file is 8 bytes longer.
    PutChunk(file, "FORM", form);
    FILE *f = OpenGameFile(name, "wb");
    if (!f) return false;
    bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    // fclose's result counts because buffered bytes are only flushed there. The result is false
    // when opening, writing or closing fails.
    return std::fclose(f) == 0 && ok;
}
