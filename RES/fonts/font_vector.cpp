// Vector fonts: the text file of pen strokes packed into one byte per point.
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "RES/fonts/font.h"
#include "core/files.h"

namespace {

// A stroke file holds at most a few kilobytes of text.
constexpr size_t kVectorFontFileLimit = 1u << 20;

// Reads within [p, end) without needing a terminator. Each reader moves p only when it succeeds.
struct Cursor {
    const char *p, *end;
    void SkipSpace() {
        while (p < end && std::isspace((unsigned char)*p)) ++p;
    }
    bool Int(int *out) {
        const char *q = p;
        bool neg = false;
        // The sign is taken only if a digit follows. q is local, so a failed read leaves p where
        // it was.
        if (q < end && (*q == '-' || *q == '+')) neg = *q++ == '-';
        if (q >= end || !std::isdigit((unsigned char)*q)) return false;
        long v = 0;
        while (q < end && std::isdigit((unsigned char)*q)) {
            // Digits past the bound are consumed but no longer added: "1234567" reads as 123456.
            if (v < 100000) v = v * 10 + (*q - '0');
            ++q;
        }
        p = q;
        *out = (int)(neg ? -v : v);
        return true;
    }
    bool Char(char c) {
        if (p < end && *p == c) {
            ++p;
            return true;
        }
        return false;
    }
};

}  // namespace

// For each code 0..127 in turn the text gives "code,count" and then count tokens, each a pen
// letter followed by "row,col". Each code gets a pointer to its zero-terminated run of packed
// bytes.
VectorFont *vfontParse(const char *text, size_t length, void *block, size_t capacity) {
    if (!text || !block) return nullptr;
    uintptr_t a = ((uintptr_t)block + 7) & ~(uintptr_t)7;
    size_t skip = a - (uintptr_t)block;
    if (capacity < skip + sizeof(VectorFont)) return nullptr;
    VectorFont *font = (VectorFont *)a;
    uint8_t *out = (uint8_t *)a + sizeof(VectorFont);
    uint8_t *limit = (uint8_t *)block + capacity;
    Cursor c{text, text + length};
    for (int i = 0; i < 128; ++i) {
        int code, count;
        c.SkipSpace();
        // Codes must appear exactly in order starting at 0. A gap or a repeat refuses the file.
        if (!c.Int(&code) || !c.Char(',') || !c.Int(&count) || code != i || count < 0) return nullptr;
        font->strokes[i] = out;
        for (int k = 0; k < count; ++k) {
            c.SkipSpace();
            if (c.p >= c.end) return nullptr;
            // The pen is the single character before the numbers; only 'U' sets bit 0.
            char pen = *c.p++;
            int row, col;
            // The packed byte keeps row's low 4 bits on top, col's low 3 bits in bits 1..3 and the
            // pen in bit 0. U 3,5 gives 0x30|0x0A|1 = 0x3B.
            if (!c.Int(&row) || !c.Char(',') || !c.Int(&col)) return nullptr;
            // Each token is one word: anything glued on after the numbers is
            // part of it and ignored.
            while (c.p < c.end && !std::isspace((unsigned char)*c.p)) ++c.p;
            // The strings must stay inside the block, with room for the end.
            if (limit - out < 2) return nullptr;
            *out++ = (uint8_t)(((row << 4) & 0xF0) | ((col << 1) & 0x0E) | (pen == 'U' ? 1 : 0));
        }
        // Each code's run ends in a 0 byte.
        if (limit - out < 1) return nullptr;
        *out++ = 0;
    }
    return font;
}

// Every vector font gets the same block size; the file is never consulted.
uint32_t VectorFontSize(const char *) { return (uint32_t)kVectorFontBlockSize; }

void *vfontLoad(const char *name, void *block, uint32_t *size) {
    if (!block) return nullptr;
    uint8_t *text;
    size_t length;
    if (!ReadGameFile(name, &text, &length, kVectorFontFileLimit)) return nullptr;
    // A null or zero size means the default block. *size then reports the whole capacity, not the
    // bytes used.
    size_t capacity = size && *size ? *size : kVectorFontBlockSize;
    VectorFont *font = vfontParse(reinterpret_cast<const char *>(text), length, block, capacity);
    if (!font) RefuseGameFile(name, "not a vector font of pen strokes, or more strokes than its block holds");
    std::free(text);
    if (font && size) *size = (uint32_t)capacity;
    return font;
}
