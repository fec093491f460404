// Vector font text: parsed into its block, then drawn plain and scaled.
#include <cstdint>
#include <vector>

#include "RES/draw/text.h"
#include "RES/fonts/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Inputs over 1 MiB are skipped.
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> block(kVectorFontBlockSize);
    VectorFont *font = vfontParse((const char *)data, size, block.data(), block.size());
    if (!font) return 0;
    static uint8_t pixels[80 * 60];
    Surface s{pixels, 80, 60, 0, 0, 80, 1};
    ClipRect clip = {0, 0, 79, 59};
    // Each of the first 128 stroke entries is drawn at the same point, whatever the font defined
    // for it.
    for (int c = 0; c < 128; ++c) vfontDrawGlyph(&s, font->strokes[c], 30, 30, &clip, 255);
    // x starts at -5, so the text begins left of the clip rectangle and the left-edge clipping
    // runs.
    int x = -5, y = 20;
    vfontDrawTextScaled(&s, 27.0f, &x, &y, "AZ09 \xE9\n#?", font, &clip, 255);
    return 0;
}
