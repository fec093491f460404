/*
 * Plays Smacker films for the game on top of the film layer, which does the decoding. SmackOpen
 * checks the header and the table of frame sizes against the file size, opens the film and decodes
 * frame 0. The game then loops on SmackWait, SmackDoFrame and SmackNextFrame or SmackGoto. Reach
 * keeps the layer's decodedFrame in step with FrameNum and carries each new palette into the
 * Smack, which drops any colour remap built from the old palette. SmackDoFrame converts the held
 * frame into the buffer given to SmackToBuffer and times frames on the clock that SmackSetClock
 * stores in the platform record.
 */
#include "platform/smack.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/log.h"
#include "os/files/paths.h"
#include "os/media/audio.h"
#include "os/media/film.h"
#include "platform/platform_state.h"
#include "platform/sound.h"

// A null clock puts back the film layer's own microsecond clock.
void SmackSetClock(SmackClockFn clock) { gPlatformState.smackClock = clock ? clock : osFilmTimeMicros; }

// Brings the film layer to frame `n` (decoding forward, or from the start
// when it lies behind) and takes its palette.
static bool Reach(Smack *smk, int n) {
    // The layer only decodes forward, so a target behind the held frame means rewinding and
    // decoding again from frame 0: with frame 10 held and frame 3 wanted, frames 0 to 3 are
    // decoded.
    if (smk->decodedFrame > n) {
        if (!osFilmRewind(smk->film)) {
            smk->broken = true;
            return false;
        }
        smk->decodedFrame = -1;
    }
    bool newPalette = false;
    while (smk->decodedFrame < n) {
        const bool decoded = osFilmNextFrame(smk->film);
        // Damaged sound is logged once per film and does not stop decoding; only a failed picture
        // decode does.
        if (osFilmSoundDamaged(smk->film) && !smk->soundTold) {
            smk->soundTold = true;
            RefuseGameFile(smk->name, kDamagedFilmSound);
        }
        if (!decoded) {
            smk->broken = true;
            return false;
        }
        ++smk->decodedFrame;
        // A palette change on any frame passed over while catching up still counts, so a jump of
        // several frames takes the newest palette.
        newPalette = newPalette || osFilmPaletteChanged(smk->film);
    }
    smk->NewPalette = newPalette;
    if (newPalette) {
        // 768 bytes are 256 entries of red, green and blue; a remap built from the old palette no
        // longer fits, so indices go out unmapped until SmackColorRemap runs again.
        std::memcpy(smk->Palette, osFilmPalette(smk->film), 768);
        smk->remapValid = false;
    }
    return true;
}

namespace {

constexpr size_t kSmackFrameTable = 104;  // the frame sizes start here
constexpr uint32_t kSmackRingFrame = 1;   // flags: one more frame, the ring frame

// The frames the tables list (with the ring frame); false when the head is
// not a Smacker header.
bool SmackTableFrames(ByteView head, uint64_t *frames) {
    uint32_t n = 0, flags = 0;
    // After the signature, the frame count is read at offset 12 and the flags at 20; a head too
    // short for any of them is no Smacker header.
    if (!BytesMatch(head, 0, "SMK", 3) || !ReadU32Le(head, 12, &n) || !ReadU32Le(head, 20, &flags)) return false;
    *frames = uint64_t(n) + (flags & kSmackRingFrame ? 1 : 0);
    return true;
}

}  // namespace

bool SmackHeaderPlausible(ByteView head, uint64_t fileSize) {
    uint32_t frames, trees = 0;
    // A head that is not a Smacker header, or is too short to give the frame count, passes and is
    // left to the decoders; trees that cannot be read count as 0.
    if (!BytesMatch(head, 0, "SMK", 3) || !ReadU32Le(head, 12, &frames)) return true;
    ReadU32Le(head, 52, &trees);
    // The sum is taken in 64 bits: 1000 frames and 20000 bytes of trees need a file of at least
    // 5000 + 104 + 20000 = 25104 bytes.
    return uint64_t(frames) * 5 + kSmackFrameTable + trees <= fileSize;
}

bool SmackFramesFit(ByteView head, uint64_t fileSize) {
    uint64_t listed = 0;
    uint32_t trees = 0;
    // Without the header, the trees or the whole size table nothing can be judged, so the film
    // counts as whole.
    if (!SmackTableFrames(head, &listed) || !ReadU32Le(head, 52, &trees)) return true;
    if (!BytesHave(head, kSmackFrameTable, size_t(listed) * 4)) return true;
    uint64_t total = kSmackFrameTable + listed * 5 + trees;
    for (uint64_t i = 0; i < listed; ++i) {
        uint32_t size = 0;
        ReadU32Le(head, kSmackFrameTable + size_t(i) * 4, &size);
        // The low two bits of each size are not counted: 2 frames of sizes 1000 and 1003 with no
        // trees need 104 + 10 + 1000 + 1000 = 2114 bytes.
        total += size & ~3u;
    }
    return total <= fileSize;
}

const char kImplausibleFilm[] = "its header claims more frames or trees than the file can hold";
const char kDamagedFilmSound[] = "its sound is damaged; the film plays on without it";

bool FilmFilePlausible(const char *hostPath, bool *opened, bool *whole) {
    FILE *in = hostPath ? std::fopen(hostPath, "rb") : nullptr;
    if (opened) *opened = in != nullptr;
    if (whole) *whole = true;
    if (!in) return false;
    // The header and, when the file holds it, the table of frame sizes.
    std::vector<uint8_t> head(kSmackFrameTable);
    size_t n = std::fread(head.data(), 1, head.size(), in);
    // A failed seek or tell gives -1, which is taken as a zero-length file; any Smacker header
    // then fails the checks.
    long size = std::fseek(in, 0, SEEK_END) == 0 ? std::ftell(in) : -1;
    uint64_t frames = 0;
    const uint64_t fileSize = size < 0 ? 0 : uint64_t(size);
    // The size table is read only after a full header, and only when the file is long enough to
    // hold it; otherwise only the header is judged.
    if (n == kSmackFrameTable && SmackTableFrames(BytesOf(head.data(), n), &frames) &&
        kSmackFrameTable + frames * 4 <= fileSize && std::fseek(in, long(kSmackFrameTable), SEEK_SET) == 0) {
        head.resize(kSmackFrameTable + size_t(frames) * 4);
        // A short read adds only the bytes that arrived, and n bounds the view passed to the
        // checks.
        n += std::fread(head.data() + kSmackFrameTable, 1, size_t(frames) * 4, in);
    }
    std::fclose(in);
    const ByteView bytes = BytesOf(head.data(), n);
    if (whole) *whole = SmackFramesFit(bytes, fileSize);
    return SmackHeaderPlausible(bytes, fileSize);
}

Smack *SmackOpen(const char *path, uint32_t flags, int32_t) {
    if (!path) return nullptr;
    std::string host = osResolvePath(path, false);
    bool opened, whole;
    // A file that does not open returns null without a log line; only one that opens but fails the
    // header check is refused by name.
    if (!FilmFilePlausible(host.c_str(), &opened, &whole)) {
        if (opened) RefuseGameFile(path, kImplausibleFilm);
        return nullptr;
    }
    // A film cut short plays as far as its frames go.
    if (!whole) ShortGameFile(path, "its frames run past its end; it plays as far as they go");
    // Sound is decoded only when a track flag is set, sound is on and the audio device is open.
    bool sound = (flags & kSmackAllTracks) && gPlatformState.SoundEnabled && osAudioIsOpen();
    OsFilm *film = osFilmOpen(host.c_str(), sound);
    if (!film) {
        RefuseGameFile(path, "no film the decoders can read");
        return nullptr;
    }
    const OsFilmInfo *info = osFilmGetInfo(film);
    Smack *smk = new Smack{};
    smk->film = film;
    std::snprintf(smk->name, sizeof smk->name, "%s", path);
    smk->Width = uint32_t(info->width);
    smk->Height = uint32_t(info->height);
    smk->Frames = uint32_t(info->frames);
    smk->frameMicros = info->frameMicros;
    smk->decodedFrame = -1;
    // Decoding frame 0 here also takes its palette, so Palette is filled before the first
    // SmackDoFrame.
    if (!Reach(smk, 0)) {
        // Not one frame decodes: as good as no film.
        RefuseGameFile(path, "not one frame of it decodes");
        osFilmClose(film);
        delete smk;
        return nullptr;
    }
    // A count of 0 becomes 1, so the wrap in SmackNextFrame and the clamp to Frames - 1 in
    // SmackGoto both land on frame 0.
    if (smk->Frames == 0) smk->Frames = 1;
    smk->FrameNum = 0;
    smk->dueAt = gPlatformState.smackClock();
    return smk;
}

void SmackClose(Smack *smk) {
    if (!smk) return;
    osFilmClose(smk->film);
    delete smk;
}

int SmackWait(Smack *smk) {
    if (!smk) return 0;
    return gPlatformState.smackClock() >= smk->dueAt ? 0 : 1;
}

void SmackToBuffer(Smack *smk, int32_t left, int32_t top, int32_t pitch, int32_t height, void *pixels, uint32_t flags) {
    if (!smk) return;
    // Only the pointer is kept; SmackDoFrame writes through it later.
    smk->target = static_cast<uint8_t *>(pixels);
    smk->targetLeft = left;
    smk->targetTop = top;
    smk->targetPitch = pitch;
    smk->targetHeight = height;
    smk->targetFlags = flags;
}

void SmackColorRemap(Smack *smk, const uint8_t *palette, int count, int stride) {
    // Each entry is read as three bytes, so a stride under 3 is refused, as are an empty or
    // missing palette.
    if (!smk || !palette || count <= 0 || stride < 3) return;
    for (int i = 0; i < 256; ++i) {
        const uint8_t *c = &smk->Palette[3 * i];
        // Each film colour takes the entry with the least squared RGB distance, the first on a
        // tie: (10,20,30) against (0,0,0) at 1400 and (16,16,16) at 248 takes the second.
        int best = 0, bestDist = 1 << 30;
        for (int k = 0; k < count; ++k) {
            const uint8_t *p = palette + ptrdiff_t(k) * stride;
            int dr = c[0] - p[0], dg = c[1] - p[1], db = c[2] - p[2];
            int d = dr * dr + dg * dg + db * db;
            if (d < bestDist) {
                bestDist = d;
                best = k;
            }
        }
        smk->remap[i] = uint8_t(best);
    }
    smk->remapValid = true;
}

// Copies the decoded frame to the target, clipped to the target's rows and
// pitch: a film larger than its target never writes outside it.
void SmackDoFrame(Smack *smk) {
    if (!smk) return;
    // When the frame cannot be reached, nothing is drawn and the schedule does not move.
    if (smk->decodedFrame != int(smk->FrameNum) && !Reach(smk, int(smk->FrameNum))) return;
    // After an open or a SmackGoto the schedule restarts from now, so time spent before the first
    // frame is not caught up.
    if (!smk->shownOnce) smk->dueAt = gPlatformState.smackClock();
    smk->shownOnce = true;
    // Each deadline is the last deadline plus frameMicros rather than now plus frameMicros, so one
    // late frame does not push the later ones back.
    smk->dueAt += smk->frameMicros;
    if (!smk->target || smk->targetPitch <= 0) return;
    int pitch;
    const uint8_t *src = osFilmPixels(smk->film, &pitch);
    const OsFilmInfo *info = osFilmGetInfo(smk->film);
    const bool rgb = (smk->targetFlags & kSmackBufferRgb565) != 0;
    const int bpp = rgb ? 2 : 1;
    // A 640-byte pitch holds 320 RGB565 pixels or 640 indexed ones.
    const int rowPixels = smk->targetPitch / bpp;
    int x0 = smk->targetLeft, y0 = smk->targetTop;
    int sx = 0, sy = 0, w = int(smk->Width), h = int(smk->Height);
    // Negative offsets skip source columns or rows: left -10 on a film 320 wide copies source
    // columns 10 to 319 into target columns 0 to 309.
    if (x0 < 0) {
        sx = -x0;
        w += x0;
        x0 = 0;
    }
    if (y0 < 0) {
        sy = -y0;
        h += y0;
        y0 = 0;
    }
    if (x0 + w > rowPixels) w = rowPixels - x0;
    if (y0 + h > smk->targetHeight) h = smk->targetHeight - y0;
    if (w <= 0 || h <= 0) return;
    const uint8_t *pal = smk->Palette;
    for (int y = 0; y < h; ++y) {
        uint8_t *d = smk->target + ptrdiff_t(y0 + y) * smk->targetPitch + ptrdiff_t(x0) * bpp;
        const uint8_t *s = src + ptrdiff_t(sy + y) * pitch;
        for (int x = 0; x < w; ++x) {
            uint8_t c;
            if (info->paletted) {
                c = s[sx + x];
                if (rgb) {
                    const uint8_t *e = &pal[3 * c];
                    // A palette entry becomes RGB565, written low byte first: (255,128,0) gives
                    // 31<<11 | 32<<5 | 0 = 0xFC00, so the bytes are 0x00 and then 0xFC.
                    uint16_t v = uint16_t((e[0] >> 3) << 11 | (e[1] >> 2) << 5 | (e[2] >> 3));
                    d[2 * x] = uint8_t(v);
                    d[2 * x + 1] = uint8_t(v >> 8);
                    continue;
                }
                d[x] = smk->remapValid ? smk->remap[c] : c;
            } else {
                // An unpaletted source has three bytes per pixel: red, green, blue.
                const uint8_t *e = &s[3 * (sx + x)];
                uint16_t v = uint16_t((e[0] >> 3) << 11 | (e[1] >> 2) << 5 | (e[2] >> 3));
                if (rgb) {
                    d[2 * x] = uint8_t(v);
                    d[2 * x + 1] = uint8_t(v >> 8);
                } else {
                    // An 8-bit target gets the colour packed 3-3-2: (255,128,0) gives 7<<5 | 4<<2
                    // | 0 = 0xF0.
                    d[x] = uint8_t(((e[0] >> 5) << 5) | ((e[1] >> 5) << 2) | (e[2] >> 6));
                }
            }
        }
    }
}

void SmackNextFrame(Smack *smk) {
    if (!smk) return;
    uint32_t next = smk->FrameNum + 1;
    if (next >= smk->Frames) next = 0;  // past the last frame the player wraps
    smk->FrameNum = next;
    // NewPalette is cleared first so a failed step leaves no stale flag; a successful Reach sets
    // it again.
    smk->NewPalette = 0;
    Reach(smk, int(next));
}

void SmackGoto(Smack *smk, uint32_t frame) {
    if (!smk) return;
    if (frame >= smk->Frames) frame = smk->Frames - 1;
    smk->FrameNum = frame;
    smk->NewPalette = 0;
    // The next SmackDoFrame restarts the schedule from the jump.
    smk->shownOnce = false;
    Reach(smk, int(frame));
}
