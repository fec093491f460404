// True-colour TGA: the frame captures written at 16 bits per pixel, and a
// reader for checking them (and pictures made by other programs).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "RES/pictures/picture.h"
#include "RES/res_state.h"
#include "core/bytes.h"
#include "core/core_state.h"
#include "core/files.h"
#include "core/options.h"

namespace {

// tgaLoad reads no file larger than this, 64 MiB.
constexpr size_t kTgaFileLimit = 64u << 20;
// Decode refuses any header whose width times height is above this, 16,777,216 pixels.
constexpr size_t kTgaPixelLimit = 4096 * 4096;

}  // namespace

// Writes the 18-byte header and then width x height x 3 bytes of bgr. Type 2 is uncompressed true
// colour, 24 bits per pixel, and descriptor 0x20 puts the first row at the top. Returns false if
// the file will not open, if either write is short, or if closing fails. Once the file is open, it
// is closed in every case.
bool tgaSaveCapture(const char *name, uint16_t width, uint16_t height, const uint8_t *bgr) {
    uint8_t header[18] = {};
    header[2] = 2;
    PutU16Le(header, 12, width);
    PutU16Le(header, 14, height);
    header[16] = 24;
    header[17] = 0x20;
    FILE *f = OpenGameFile(name, "wb");
    if (!f) return false;
    size_t n = size_t(width) * height * 3;
    bool ok = std::fwrite(header, 1, 18, f) == 18 && std::fwrite(bgr, 1, n, f) == n;
    return std::fclose(f) == 0 && ok;
}

// Turns 5-6-5 pixels into blue, green and red bytes, with each field moved to the top of its byte,
// so 0xFFFF gives 0xF8, 0xFC, 0xF8. stride is in bytes, and a step of 2 takes every second pixel
// of every second row.
void tgaCaptureBgr(const uint8_t *pixels, int stride, int w, int h, int step, uint8_t *bgr) {
    for (int y = 0; y < h; ++y) {
        const uint8_t *row = pixels + size_t(y) * step * stride;
        for (int x = 0; x < w; ++x) {
            uint16_t v;
            // memcpy reads the 16-bit pixel whatever the row's alignment.
            std::memcpy(&v, row + size_t(x) * step * 2, 2);
            *bgr++ = uint8_t((v & 31) << 3);
            *bgr++ = uint8_t((v & 0x7E0) >> 3);
            *bgr++ = uint8_t((v & 0xF800) >> 8);
        }
    }
}

void CaptureFrameTga(const char *folder, const Surface *surface) {
    if (!surface || SurfaceBytesPerPixel(surface) != 2 || !surface->pixels || surface->width <= 0 ||
        surface->height <= 0)
        return;
    // Quarter captures halve each side by integer division, so a surface 1 pixel wide gives w 0
    // and nothing is captured.
    const bool quarter = gCoreState.options.optQuarter != 0;
    const int w = quarter ? surface->width / 2 : surface->width;
    const int h = quarter ? surface->height / 2 : surface->height;
    const size_t n = size_t(w) * h;
    if (!n) return;
    // The buffers are reallocated only when a frame needs more bytes than they hold, and a smaller
    // frame reuses them. Any frames already waiting in the ring are dropped.
    if (gRes.ringBytes < n * 3) {
        // The first capture (or a larger display) sizes the ring.
        for (auto &b : gRes.ring) {
            std::free(b);
            b = static_cast<uint8_t *>(std::malloc(n * 3));
        }
        gRes.ringBytes = n * 3;
        gRes.ringFilled = 0;
    }
    // A pitch of zero or less is taken to mean rows packed at 2 bytes per pixel.
    const int pitch = surface->pitch > 0 ? surface->pitch : surface->width * 2;
    tgaCaptureBgr(surface->pixels, pitch, w, h, quarter ? 2 : 1, gRes.ring[gRes.ringFilled]);
    // The header describes the frame as captured, so it always matches the
    // bytes after it.
    gRes.ringWidth[gRes.ringFilled] = uint16_t(w);
    gRes.ringHeight[gRes.ringFilled] = uint16_t(h);
    // With a ring of one slot, each capture is written at once.
    if (++gRes.ringFilled < kCaptureRingSize) return;
    for (int i = 0; i < gRes.ringFilled; ++i) {
        char name[512];
        // Each name is t plus the counter in five digits, so counter 7 gives t00007.tga inside
        // folder. The counter advances even when the write fails.
        std::snprintf(name, sizeof name, "%s\\t%05ld.tga", folder, gRes.captureNumber++);
        // After a failed write the rest of the ring is not written, but the ring is still emptied
        // below.
        if (!tgaSaveCapture(name, gRes.ringWidth[i], gRes.ringHeight[i], gRes.ring[i])) break;
    }
    gRes.ringFilled = 0;
}

namespace {

// The picture, or null and why not.
TgaImage *Decode(const uint8_t *file, size_t size, const char **why) {
    const ByteView bytes = BytesOf(file, size);
    *why = "shorter than a TGA header";
    // The header fields are read at their fixed offsets, and any read past the end of the file
    // fails the first check.
    uint8_t idLength, colourMapType, type, mapBits, bits, descriptor;
    uint16_t mapLength, width, height;
    if (!ReadU8(bytes, 0, &idLength) || !ReadU8(bytes, 1, &colourMapType) || !ReadU8(bytes, 2, &type) ||
        !ReadU16Le(bytes, 5, &mapLength) || !ReadU8(bytes, 7, &mapBits) || !ReadU16Le(bytes, 12, &width) ||
        !ReadU16Le(bytes, 14, &height) || !ReadU8(bytes, 16, &bits) || !ReadU8(bytes, 17, &descriptor))
        return nullptr;
    // With bit 0x20 set, rows run from the top down; otherwise the first row stored is the bottom
    // one.
    const bool topFirst = descriptor & 0x20;
    *why = "not a true-colour picture of 24 or 32 bits";
    // Type 2 is raw pixels and type 10 is run-length packets. A colour-map type above 1 is
    // refused.
    if ((type != 2 && type != 10) || (bits != 24 && bits != 32) || colourMapType > 1) return nullptr;
    const size_t bpp = bits / 8;
    // Pixels start after the 18-byte header, the ID field and any colour map. Map entries round up
    // to whole bytes, so 15-bit entries take 2 bytes each.
    size_t at = 18 + size_t(idLength) + (colourMapType ? size_t(mapLength) * ((mapBits + 7u) / 8u) : 0);
    const size_t count = size_t(width) * height;
    // Run-length packets give at most 128 pixels for 1 + bpp bytes.
    *why = "its header promises more pixels than the file holds";
    if (at > size || count > (size - at) * 128 || count > kTgaPixelLimit) return nullptr;
    // The +1 keeps the allocation non-zero for a 0 x 0 picture.
    TgaImage *image = new TgaImage{width, height, static_cast<uint8_t *>(std::calloc(count * 3 + 1, 1))};
    const uint8_t *p = file + at, *end = file + size;
    size_t i = 0;
    // Stores pixel i at its row and column, mirroring the row for bottom-first files, and swaps
    // blue-green-red into red-green-blue. The fourth byte of a 32-bit pixel is not used.
    auto put = [&](const uint8_t *px) {
        // The guard avoids dividing by zero. With width 0 the count is 0, so put is never called.
        size_t y = i / (width ? width : 1), x = i % (width ? width : 1);
        if (!topFirst) y = height - 1 - y;
        uint8_t *d = image->rgb + (y * width + x) * 3;
        d[0] = px[2];
        d[1] = px[1];
        d[2] = px[0];
        ++i;
    };
    bool ok = true;
    while (i < count) {
        if (type == 2) {
            if (size_t(end - p) < bpp) {
                ok = false;
                break;
            }
            put(p);
            p += bpp;
            continue;
        }
        if (p >= end) {
            ok = false;
            break;
        }
        uint8_t packet = *p++;
        // The low seven bits plus one give the packet's pixel count, 1 to 128, so packet 0x85 is a
        // run of 6 copies of one pixel.
        size_t n = (packet & 0x7F) + 1;
        if (packet & 0x80) {
            if (size_t(end - p) < bpp) {
                ok = false;
                break;
            }
            // A run that would pass the last pixel is cut at count.
            for (size_t k = 0; k < n && i < count; ++k) put(p);
            p += bpp;
        } else {
            for (size_t k = 0; k < n && i < count; ++k) {
                if (size_t(end - p) < bpp) {
                    ok = false;
                    break;
                }
                put(p);
                p += bpp;
            }
            if (!ok) break;
        }
    }
    // The partly filled picture is freed, and the reason is kept for the caller.
    if (!ok) {
        *why = "its pixels are cut short";
        tgaFree(image);
        return nullptr;
    }
    *why = nullptr;
    return image;
}

}  // namespace

// Decodes a picture already in memory, dropping the reason for any refusal.
TgaImage *tgaLoadBytes(const uint8_t *file, size_t size) {
    const char *why;
    return Decode(file, size, &why);
}

TgaImage *tgaLoad(const char *name) {
    uint8_t *file;
    size_t size;
    // A file that cannot be read returns null without a refusal. A file that fails to decode is
    // refused with Decode's reason.
    if (!ReadGameFile(name, &file, &size, kTgaFileLimit)) return nullptr;
    const char *why;
    TgaImage *image = Decode(file, size, &why);
    if (!image) RefuseGameFile(name, why);
    std::free(file);
    return image;
}

// Null is allowed. The pixel buffer is freed before the record that holds it.
void tgaFree(TgaImage *image) {
    if (!image) return;
    std::free(image->rgb);
    delete image;
}
