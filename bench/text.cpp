// Text hot paths against baselines measured side by side in the same
// iterations: a screenful of one-colour text against a fill of as many of
// the screen's pixels as the glyphs' boxes hold ("x_fill", the floor) and,
// as a regression guard, against blitting the same glyphs at the same
// places directly ("x_glyphs"), word-wrapped text the same way, and
// parsing a font file against memcpy of its bytes into the parse's own
// block ("x_memcpy", the floor).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "RES/draw/gfx2d.h"
#include "RES/draw/text.h"
#include "RES/fonts/font.h"
#include "core/options.h"
#include "os/media/glyphs.h"

#include "core/core_state.h"
#include "timing.h"

namespace {

BitmapFont *TheFont() {
    static BitmapFont *font = [] {
        GlyphFace *face = osGlyphFaceOpen("DejaVu Sans", 80);
        BitmapFont *f = fontBuildFromFace(face, true, 1, 0);
        osGlyphFaceClose(face);
        return f;
    }();
    return font;
}

const std::string &Paragraph() {
    static const std::string text = [] {
        std::string t;
        while (t.size() < 2000)
            t += "Gr\xF6\xDF"
                 "e aus der Station, \xE9t\xE9 \xE0 l'\xE9"
                 "cole. The quick brown fox. ";
        return t;
    }();
    return text;
}

struct Screen {
    std::vector<uint8_t> px = std::vector<uint8_t>(640 * 480);
    Surface s{px.data(), 640, 480, 0, 0, 640, 1};
    ClipRect all{0, 0, 639, 479};
};

// With fillAt, the floor: a fill of fillBytes from there (the screen the
// text is drawn on).
template <class Op, class Base>
void Compare(benchmark::State &state, const char *counter, Op op, Base base, uint8_t *fillAt = nullptr,
             size_t fillBytes = 0) {
    double opTime = 0, baseTime = 0, fillTime = 0;
    uint8_t shade = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        op();
        benchmark::ClobberMemory();
        auto t1 = Clock::now();
        base();
        benchmark::ClobberMemory();
        auto t2 = Clock::now();
        if (fillAt) std::memset(fillAt, ++shade, fillBytes);
        benchmark::ClobberMemory();
        auto t3 = Clock::now();
        opTime += Seconds(t0, t1);
        baseTime += Seconds(t1, t2);
        fillTime += Seconds(t2, t3);
    }
    state.counters[counter] = Ratio(opTime, baseTime);
    if (fillAt) {
        // The glyphs' own blits are the drawer's work: that ratio guards
        // against regressions; the fill of the glyphs' boxes is the floor.
        state.counters["x_fill"] = Ratio(opTime, fillTime);
        state.SetLabel("floor: a fill of the glyphs' " + std::to_string(fillBytes) + " box pixels on the screen; " +
                       counter + " is a regression guard, not a floor");
    }
}

// The pixels of the glyphs' boxes: what a fill of the same size writes.
size_t GlyphBoxes(const BitmapFont *f, const std::string &text) {
    size_t n = 0;
    for (unsigned char c : text)
        if (c != ' ' && c != '\n' && f->glyph[c]) n += size_t(f->glyph[c]->width) * f->glyph[c]->height;
    return n;
}

// The baseline: each glyph of the text blitted at the place the text drawer
// puts it, without any of the drawer's own work.
std::vector<int> PenPositions(const BitmapFont *f, const std::string &text, int width) {
    std::vector<int> xy;
    int x = 0, y = f->lineHeight;
    for (unsigned char c : text) {
        if (x + f->advance[c] > width) x = 0, y += f->lineHeight;
        xy.push_back(x), xy.push_back(y);
        x += f->advance[c];
    }
    return xy;
}

void BM_DrawText(benchmark::State &state) {
    gCoreState.options.PixelDepth = 8, gCoreState.options.BytesPerPixel = 1;
    BitmapFont *f = TheFont();
    Screen sc;
    const std::string &t = Paragraph();
    // Lines of the screen's width so both sides draw the same glyphs.
    std::string lines;
    int x = 0;
    for (unsigned char c : t) {
        if (x + f->advance[c] > 640) lines += '\n', x = 0;
        lines += (char)c, x += f->advance[c];
    }
    std::vector<int> xy = PenPositions(f, t, 640);
    Compare(
        state, "x_glyphs",
        [&] {
            int px = 0, py = f->lineHeight;
            dunDrawText(&sc.s, &px, &py, lines.c_str(), f, 255, &sc.all);
        },
        [&] {
            for (size_t i = 0; i < t.size(); ++i)
                if (t[i] != ' ')
                    BlitGlyph(&sc.s, f->glyph[(unsigned char)t[i]], &sc.all, xy[2 * i], xy[2 * i + 1], 255);
        },
        sc.px.data(), std::min(GlyphBoxes(f, t), sc.px.size()));
}
BENCHMARK(BM_DrawText);

void BM_DrawTextInRect(benchmark::State &state) {
    gCoreState.options.PixelDepth = 8, gCoreState.options.BytesPerPixel = 1;
    BitmapFont *f = TheFont();
    Screen sc;
    const std::string &t = Paragraph();
    std::vector<int> xy = PenPositions(f, t, 640);
    Compare(
        state, "x_glyphs",
        [&] {
            int px = 0, py = f->lineHeight;
            dunDrawTextInRect(&sc.s, &px, &py, t.c_str(), f, &sc.all);
        },
        [&] {
            for (size_t i = 0; i < t.size(); ++i)
                BlitGlyphClipped(&sc.s, f->glyph[(unsigned char)t[i]], &sc.all, xy[2 * i], xy[2 * i + 1], 1);
        },
        sc.px.data(), std::min(GlyphBoxes(f, t), sc.px.size()));
}
BENCHMARK(BM_DrawTextInRect);

void BM_ParseFont(benchmark::State &state) {
    // A font file made by the game's own writer, read back into memory.
    const char *path = "ruvo_bench_font.fon";
    std::vector<uint8_t> file;
    if (SaveBitmapFont(path, TheFont())) {
        if (FILE *fp = std::fopen(path, "rb")) {
            uint8_t buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) file.insert(file.end(), buf, buf + n);
            std::fclose(fp);
        }
        std::remove(path);
    }
    if (file.empty()) {
        state.SkipWithError("no font file");
        return;
    }
    std::vector<uint8_t> block(fontParsedSize(file.size()));
    const size_t copied = std::min(file.size(), block.size());
    Compare(
        state, "x_memcpy",
        [&] { benchmark::DoNotOptimize(fontParseFon(file.data(), file.size(), block.data(), block.size())); },
        [&] {
            std::memcpy(block.data(), file.data(), copied);
            benchmark::DoNotOptimize(block.data());
        });
    state.SetLabel("floor: memcpy of the file's bytes into the parse's own block");
}
BENCHMARK(BM_ParseFont);

}  // namespace
