// The resource statements: registering and loading files through the
// resource manager, text slots, rasters cut from pictures, fonts and
// texture-map replacements.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "RES/draw/gfx2d.h"
#include "RES/fonts/font.h"
#include "RES/pictures/picture.h"
#include "RES/store/resman.h"
#include "core/core_state.h"
#include "core/game_paths.h"
#include "core/options.h"
#include "core/progress.h"
#include "present/p3d.h"
#include "script/compile/compiler.h"
#include "script/compile/symbols.h"
#include "script/interp/interp.h"
#include "script/mission/settings.h"
#include "script/script_state.h"
#include "script/statements/statements.h"
#include "script/story/dialogue.h"

namespace {

constexpr uint32_t kRawBlockClass = 1;

uint32_t Code(const ScriptRun &run) { return gScriptCompilerState.scriptTokens[run.statement].code; }

// A conversion keyword: its resource type, or the statement fails.
uint32_t Method(ScriptRun &run, const char *message) {
    const ScriptToken &t = ScriptPeek(run);
    if (t.code < 1 || t.code > Sc::LastMethod) ScriptFail(run, ScriptStatus::BadToken, message);
    ScriptNext(run);
    return t.code - 1;
}

// The language's copy of a file: its path's "text" folder becomes "frn_" or
// "ger_".
void LocalisedPath(const char *path, char *out, size_t size) {
    std::snprintf(out, size, "%s", path);
    if (gCoreState.options.language == 1) LocaliseTextPath(out, "frn_");
    else if (gCoreState.options.language == 2) LocaliseTextPath(out, "ger_");
}

void Give(ScriptSymbol *s, ResourceHandle *handle) {
    ScriptSetSymbolThing(s, handle);
    ScriptSetSymbolThing(gScriptCompilerState.symLastRes, handle);
}

ResourceHandle *Operand(ScriptRun &run, uint32_t mask = SymKind::Resource) {
    return ScriptSymbolResource(DecodeSymbolOperand(run, mask));
}

void Register(ScriptRun &run) {
    ScriptSymbol *s = DecodeSymbolOperand(run, 0);
    const char *name = DecodeTextOperand(run);
    uint32_t type = Method(run, "REGISTER Unrecognized METHOD");
    char step[ResourceNameBytes + 32];
    std::snprintf(step, sizeof step, "RESMAN - Register: %s", name);
    LoadProgressStep(step);
    // A name outside the game's folder leaves the symbol as a missing file
    // would.
    char path[kGamePathBytes];
    Give(s, ScriptGamePath(run, name, path, sizeof path) ? resmanRegisterLoad(path, type) : nullptr);
    if (s->kind == 0) s->kind = SymKind::Resource;
}

void RegLoad(ScriptRun &run) {
    ScriptSymbol *s = DecodeSymbolOperand(run, 0);
    const char *name = DecodeTextOperand(run);
    uint32_t type = Method(run, "REGLOAD Unrecognized METHOD");
    char given[kGamePathBytes], path[kGamePathBytes];
    const bool inside = ScriptGamePath(run, name, given, sizeof given);
    if (type == ResTxt2Txt) LocalisedPath(given, path, sizeof path);
    else std::snprintf(path, sizeof path, "%s", given);
    ResourceHandle *h = inside ? resmanRegisterLoad(path, type) : nullptr;
    Give(s, h);
    if (s->kind == 0) s->kind = SymKind::Resource;
    if (h && Code(run) == Sc::RegloadL) h->flags |= ResourceFlag::Localised;
    const char *text = h && type == ResTxt2Txt ? static_cast<const char *>(h->data) : nullptr;
    if (text && text[0] == '<') dunStartDialogue(h, nullptr, s, nullptr);
}

void Load(ScriptRun &run) { resmanLoad(Operand(run)); }
void Unload(ScriptRun &run) { resmanUnload(Operand(run, SymKind::Resource | SymKind::MustExist)); }
void Lock(ScriptRun &run) { resmanLock(Operand(run)); }
void Unlock(ScriptRun &run) { resmanUnlock(Operand(run)); }

// The numbers of the text, raster and font statements: a slot of the text
// table, a raster's 16-bit sides and the block that holds its pixels (its
// size 32-bit, four bytes a pixel with its sprite), and a font's 16-bit
// spacing. A place on the picture is any: what lies off the picture is
// left 0.
constexpr ScriptRange kTextSlot{"slot", 0, kTextSlots - 1, "the text slots"};
constexpr ScriptRange kPictureX = ScriptAnyInteger("x"), kPictureY = ScriptAnyInteger("y");
constexpr ScriptRange kRasterWidth{"width", 0, 65535, "a raster's 16-bit width"};
constexpr ScriptRange kRasterHeight{"height", 0, 65535, "a raster's 16-bit height"};
constexpr ScriptRange kRasterPixels{"width x height", 0, double((UINT32_MAX - RasterHeaderBytes) / 4),
                                    "the pixels a block's 32-bit size holds"};
constexpr ScriptRange kFontSize{"font spacing", -65535, 65535, "a font's 16-bit spacing"};

void String(ScriptRun &run) {
    const int32_t slot = CheckedInteger(run, kTextSlot);
    const char *name = DecodeTextOperand(run);
    uint32_t type = Method(run, "REGLOAD Unrecognized METHOD");
    if (run.refused) return;
    char given[kGamePathBytes], path[kGamePathBytes];
    const bool inside = ScriptGamePath(run, name, given, sizeof given);
    LocalisedPath(given, path, sizeof path);
    ResourceHandle *h = inside ? resmanRegisterLoad(path, type) : nullptr;
    char *text = h ? static_cast<char *>(h->data) : nullptr;
    gScriptMissionState.textSlots[slot] = text;
    if (!text) return;
    // A trailing CR LF is not part of the text.
    size_t n = std::strlen(text);
    if (n >= 2 && text[n - 2] == '\r') text[n - 2] = 0;
}

void GrabRast(ScriptRun &run) {
    ScriptSymbol *target = DecodeSymbolOperand(run, SymKind::Resource);
    ResourceHandle *source = Operand(run, SymKind::Resource | SymKind::MustExist);
    const int64_t x = CheckedInteger(run, kPictureX);
    const int64_t y = CheckedInteger(run, kPictureY);
    const int w = CheckedInteger(run, kRasterWidth);
    const double h = CheckedNumber(run, kRasterHeight);
    bool sprite = OptionalKeywordInRange(run, Sc::On, Sc::Off) != 1;
    // The size is trunc(w x h): a height with a fraction counts.
    const int64_t area = int64_t(std::trunc(double(w) * h));
    if (!run.refused) ScriptNumberFits(run, double(area), kRasterPixels);
    if (run.refused) return;
    const Raster *picture = static_cast<const Raster *>(resmanLoad(source));
    if (!picture) return;
    const int height = ScriptTrunc(h);
    // A picture of the 16-bit display has two bytes a pixel; its raster has
    // no run-length sprite.
    const int bpp = picture->bytesPerPixel == 2 ? 2 : 1;
    sprite = sprite && bpp == 1;
    // A raster of no pixels is a block of its header alone.
    const int64_t pixels = area * bpp;
    uint32_t size = uint32_t(sprite ? pixels * 4 : pixels);
    ResourceHandle *block = resmanRegisterSized(kRawBlockClass, size + RasterHeaderBytes);
    if (!block || !block->data) return;
    auto *raster = static_cast<Raster *>(block->data);
    *raster = Raster{};
    raster->pixels = reinterpret_cast<uint8_t *>(raster) + RasterHeaderBytes;
    raster->width = uint16_t(w);
    raster->height = uint16_t(height);
    raster->bytesPerPixel = uint16_t(bpp);
    // Only the part of the rectangle that lies on the picture is copied;
    // the rest stays 0. The place is any 32-bit number: its sums with the
    // sides are taken in 64 bits.
    const int64_t sourcePitch = picture->pitch ? picture->pitch : picture->width * bpp;
    for (int row = 0; row < height; ++row) {
        const int64_t sy = y + row;
        if (sy < 0 || sy >= picture->height) continue;
        const int64_t from = x < 0 ? -x : 0;
        const int64_t to = x + w > picture->width ? picture->width - x : w;
        if (from >= to) continue;
        std::memcpy(raster->pixels + (size_t(row) * w + size_t(from)) * bpp,
                    picture->pixels + size_t(sy) * size_t(sourcePitch) + size_t(x + from) * bpp,
                    size_t(to - from) * bpp);
    }
    if (sprite && pixels > 0 && MakeSpriteFromRaster(AsSurface(raster), nullptr, 0) <= size_t(pixels) * 3)
        MakeSpriteFromRaster(AsSurface(raster), raster->pixels + pixels, 0);
    Give(target, block);
}

void SaveRast(ScriptRun &run) {
    ResourceHandle *picture = Operand(run, SymKind::Resource | SymKind::MustExist);
    const char *name = DecodeTextOperand(run);
    char path[kGamePathBytes];
    const Raster *raster = static_cast<const Raster *>(resmanLoad(picture));
    if (raster && ScriptDebugPath(run, name, path, sizeof path)) SaveSurfacePcx(AsSurface(raster), path);
}

void LoadMap(ScriptRun &run) {
    const char *texture = DecodeTextOperand(run);
    const char *file = DecodeTextOperand(run);
    char path[kGamePathBytes];
    if (ScriptGamePath(run, file, path, sizeof path)) LoadTextureReplacement(texture, path);
}

void ClearMap(ScriptRun &) { FreeTextureReplacements(); }

void MapFnt(ScriptRun &run) {
    void *font = resmanLoad(Operand(run));
    auto *a = static_cast<const uint8_t *>(resmanLoad(Operand(run)));
    auto *b = static_cast<const uint8_t *>(resmanLoad(Operand(run)));
    int red = ScriptTrunc(DecodeNumberOperand(run));
    int green = ScriptTrunc(DecodeNumberOperand(run));
    int blue = ScriptTrunc(DecodeNumberOperand(run));
    if (font && a && b) RecolourFontGlyphs(static_cast<BitmapFont *>(font), a, b, red, green, blue);
}

void ChooseFnt(ScriptRun &run) {
    ScriptSymbol *s = DecodeSymbolOperand(run, SymKind::Resource);
    bool alt = KeywordInRange(run, Sc::On, Sc::Off) == 1;
    int a = OptionalCheckedInteger(run, kFontSize);
    int b = OptionalCheckedInteger(run, kFontSize);
    if (run.refused) return;
    BitmapFont *font = alt ? fontBuildAlt(a, b) : fontBuild(a, b);
    ResourceHandle *h = ScriptSymbolResource(s);
    if (!h) {
        h = resmanRegisterSized(kRawBlockClass, 0);
        if (h) ScriptSetSymbolThing(s, h);
    }
    if (h) h->data = font;
}

void SaveFnt(ScriptRun &run) {
    auto *font = static_cast<const BitmapFont *>(resmanLoad(Operand(run)));
    const char *name = DecodeTextOperand(run);
    char path[kGamePathBytes];
    if (font && ScriptDebugPath(run, name, path, sizeof path)) SaveBitmapFont(path, font);
}

}  // namespace

const ScriptStatementRow kResourceStatements[] = {SCRIPT_STATEMENT_ROWS(Resource){0, nullptr}};
