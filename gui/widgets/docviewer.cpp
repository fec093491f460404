// The document viewer: loading a page, its layout and draw passes over the
// HTML subset, links, pictures and films, scrolling.
#include "gui/widgets/docviewer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RES/draw/gfx2d.h"
#include "RES/fonts/font.h"
#include "RES/pictures/picture.h"
#include "RES/store/resman.h"
#include "RES/store/slab.h"
#include "core/core_state.h"
#include "core/files.h"
#include "core/game_paths.h"
#include "core/options.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "platform/video.h"
#include "script/compile/compiler.h"
#include "script/mission/mission.h"
#include "world/shared_state.h"

namespace {

constexpr char kDocFolder[] = "vek\\resource\\text\\docs\\";
constexpr char kHome[] = "home.htm";
constexpr char kRestrictedPage[] = "crew\\vosk.htm";
constexpr int kArrowColour = 64, kRuleColour = 255;

const BitmapFont *Named(const char *name) { return guiFont(static_cast<ResourceHandle *>(GetScriptSymbolValue(name))); }
const BitmapFont *Body() { return Named("ConsFont"); }
const BitmapFont *Heading() { return Named("ConsFont1"); }
const BitmapFont *LinkFont() { return Named("ConsFont2"); }

int LineHeight(const BitmapFont *font) { return font ? font->lineHeight : 0; }

// Cut at the buffer's end; names longer than their field are the file's fault.
void Copy(char *to, size_t size, const char *from) {
    if (size == 0) return;
    const size_t n = from ? std::min(std::strlen(from), size - 1) : 0;
    if (n) std::memcpy(to, from, n);
    to[n] = 0;
}

const char *LanguagePrefix() {
    return gCoreState.options.gLanguage == 1 ? "frn_" : gCoreState.options.gLanguage == 2 ? "ger_" : nullptr;
}

void Localise(char *path) {
    if (const char *prefix = LanguagePrefix()) LocaliseTextPath(path, prefix);
}

bool SameText(const char *a, const char *b) {
    for (;; ++a, ++b) {
        const int x = std::tolower(static_cast<unsigned char>(*a)), y = std::tolower(static_cast<unsigned char>(*b));
        if (x != y) return false;
        if (!x) return true;
    }
}

void NewLine() {
    gGuiWidgetsState.gDocViewer.y = int16_t(gGuiWidgetsState.gDocViewer.y + LineHeight(gGuiWidgetsState.docFont));
    gGuiWidgetsState.gDocViewer.x = gGuiWidgetsState.gDocViewer.margin;
}

// ---- Media --------------------------------------------------------------------------

bool DrawPicture(DocMedia *m, bool drawing) {
    const auto *picture = static_cast<const Raster *>(resmanLoad(m->handle));
    if (!picture) return true;
    if (drawing && gGuiWidgetsState.docSurface) {
        const ClipRect &r = gGuiWidgetsState.gDocViewer.rect;
        const int x0 = std::max<int>(gGuiWidgetsState.gDocViewer.x, r.left),
                  y0 = std::max<int>(gGuiWidgetsState.gDocViewer.y, r.top);
        const int x1 = std::min<int>(gGuiWidgetsState.gDocViewer.x + picture->width - 1, r.right);
        const int y1 = std::min<int>(gGuiWidgetsState.gDocViewer.y + picture->height - 1, r.bottom);
        const int bpp = SurfaceBytesPerPixel(gGuiWidgetsState.docSurface);
        if (x1 >= x0 && y1 >= y0 && picture->pixels && bpp == (picture->bytesPerPixel == 2 ? 2 : 1) && x0 >= 0 &&
            y0 >= 0 && x1 < gGuiWidgetsState.docSurface->width && y1 < gGuiWidgetsState.docSurface->height) {
            // Opaque: the picture's dark colours are its own.
            const size_t from = size_t(picture->width) * bpp,
                         to = gGuiWidgetsState.docSurface->pitch > 0 ? size_t(gGuiWidgetsState.docSurface->pitch)
                                                                     : size_t(gGuiWidgetsState.docSurface->width) * bpp;
            for (int y = y0; y <= y1; ++y)
                std::memcpy(gGuiWidgetsState.docSurface->pixels + size_t(y) * to + size_t(x0) * bpp,
                            picture->pixels + size_t(y - gGuiWidgetsState.gDocViewer.y) * from +
                                size_t(x0 - gGuiWidgetsState.gDocViewer.x) * bpp,
                            size_t(x1 - x0 + 1) * bpp);
        }
    }
    gGuiWidgetsState.gDocViewer.y =
        int16_t(gGuiWidgetsState.gDocViewer.y + picture->height + LineHeight(gGuiWidgetsState.docFont));
    gGuiWidgetsState.gDocViewer.x = gGuiWidgetsState.gDocViewer.margin;
    return true;
}

void OpenFilm(DocMedia *m) {
    if (gGuiWidgetsState.docFilm) VideoClose(gGuiWidgetsState.docFilm);
    gGuiWidgetsState.docFilm = nullptr;
    if (!VideoOpenInWindowRaw(&gGuiWidgetsState.docFilm, m->handle->name, 0, 0, 0, 0))
        gGuiWidgetsState.docFilm = nullptr;
}

bool DrawFilm(DocMedia *, bool drawing) {
    if (!drawing) return true;
    const int16_t rect[4] = {gGuiWidgetsState.gDocViewer.rect.left, gGuiWidgetsState.gDocViewer.rect.top,
                             gGuiWidgetsState.gDocViewer.rect.right, gGuiWidgetsState.gDocViewer.rect.bottom};
    if (gGuiWidgetsState.docFilm && VideoFrameToRect(gGuiWidgetsState.docFilm, rect)) return true;
    gGuiWidgetsState.docFilm = nullptr;
    return false;
}

// A full-screen film is named with an "f" for its "k".
void OpenFullScreenFilm(DocMedia *m) {
    char path[sizeof m->handle->name];
    Copy(path, sizeof path, m->handle->name);
    const size_t n = std::strlen(path);
    if (n) path[n - 1] = 'k';
    gPlatformState.VideoPlaying = CurrentVideo()->openFullScreen(path) ? 1 : 0;
}

bool DrawFullScreenFilm(DocMedia *, bool) { return gPlatformState.VideoPlaying != 0; }

bool NeverStays(DocMedia *, bool) { return false; }

struct MediaKind {
    const char *extension;
    uint32_t type;
    void (*open)(DocMedia *);
    bool (*draw)(DocMedia *, bool);
};

const MediaKind kKinds[] = {
    {"pcx", ResPcx2Raster, nullptr, DrawPicture},
    {"smk", ResBrVideo, OpenFilm, DrawFilm},
    {"smf", ResBrVideo, OpenFullScreenFilm, DrawFullScreenFilm},
    {"avi", ResAvi, nullptr, NeverStays},
    {"wav", ResWav2Snd, nullptr, NeverStays},
};

// The kind named by the three characters after the name's first ".".
const MediaKind *KindOf(const char *name) {
    const char *dot = std::strchr(name, '.');
    if (!dot) return nullptr;
    char ext[4] = {};
    for (int i = 0; i < 3 && dot[1 + i]; ++i) ext[i] = char(std::tolower(static_cast<unsigned char>(dot[1 + i])));
    for (const MediaKind &k : kKinds)
        if (!std::strcmp(k.extension, ext)) return &k;
    return nullptr;
}

// The entry of a name, in its stored (cut) form; -1 when there is none.
int FindMedia(const char *name) {
    char stored[kDocMediaNameBytes];
    Copy(stored, sizeof stored, name);
    for (int i = 0; i < gGuiWidgetsState.gDocViewer.mediaCount; ++i)
        if (!std::strcmp(gGuiWidgetsState.gDocViewer.media[i].name, stored)) return i;
    return -1;
}

// The entry of a media name (made when there is none yet and it loads);
// its open routine runs. -1 when there is no entry.
int AddMedia(const char *name) {
    const MediaKind *kind = KindOf(name);
    if (!kind) return -1;
    int at = FindMedia(name);
    if (at < 0) {
        // A name that begins with a backslash is a path from the game's
        // root; any other lies in the documents folder. Neither leaves the
        // game's folder.
        char given[kDocNameBytes + sizeof kDocFolder], path[kGamePathBytes];
        if (name[0] == '\\') Copy(given, sizeof given, name + 1);
        else std::snprintf(given, sizeof given, "%s%s", kDocFolder, name);
        Localise(given);
        if (!ConfineGamePath("Document picture", given, path, sizeof path)) return -1;
        if (gGuiWidgetsState.gDocViewer.mediaCount >= kDocMedia) return -1;
        ResourceHandle *h = resmanRegisterLoad(path, kind->type);
        const bool loaded =
            h && (h->data || ((kind->type == ResBrVideo || kind->type == ResAvi) && resmanFileExists(path)));
        if (!loaded) return -1;
        at = gGuiWidgetsState.gDocViewer.mediaCount++;
        DocMedia &m = gGuiWidgetsState.gDocViewer.media[at];
        Copy(m.name, sizeof m.name, name);
        m.handle = h;
        m.draw = kind->draw;
    }
    if (kind->open) kind->open(&gGuiWidgetsState.gDocViewer.media[at]);
    return at;
}

// ---- Tags ------------------------------------------------------------------------------

bool Delimiter(char c) { return c == ' ' || c == '<' || c == '>' || c == '\r' || c == '\n'; }

char At(size_t i) { return i < gGuiWidgetsState.gDocViewer.pageSize ? gGuiWidgetsState.gDocViewer.page[i] : 0; }

void LinkStart() {
    if (gGuiWidgetsState.gDocViewer.drawing || !gGuiWidgetsState.gDocViewer.linkCount) return;
    DocLink &l = gGuiWidgetsState.gDocViewer.links[gGuiWidgetsState.gDocViewer.linkCount - 1];
    l.x0 = gGuiWidgetsState.gDocViewer.x;
    l.y0 = int16_t(gGuiWidgetsState.gDocViewer.y - LineHeight(gGuiWidgetsState.docFont));
}

void LinkEnd() {
    if (gGuiWidgetsState.gDocViewer.drawing || !gGuiWidgetsState.gDocViewer.linkCount) return;
    DocLink &l = gGuiWidgetsState.gDocViewer.links[gGuiWidgetsState.gDocViewer.linkCount - 1];
    l.x1 = gGuiWidgetsState.gDocViewer.x;
    l.y1 = gGuiWidgetsState.gDocViewer.y;
}

void TagAction(const std::string &tag, bool closing, int lineHeight) {
    const char *t = tag.c_str();
    if (SameText(t, "a")) {
        if (!closing) {
            gGuiWidgetsState.docFont = LinkFont();
            LinkStart();
        } else {
            gGuiWidgetsState.docFont = Body();
            LinkEnd();
        }
    } else if (SameText(t, "p") || SameText(t, "br")) {
        if (!closing) NewLine();
    } else if (SameText(t, "title")) {
        gGuiWidgetsState.gDocViewer.inTitle = closing ? 0 : 1;
    } else if (tag.size() == 2 && (t[0] == 'h' || t[0] == 'H') && t[1] >= '1' && t[1] <= '6') {
        gGuiWidgetsState.gDocViewer.y = int16_t(gGuiWidgetsState.gDocViewer.y + 2 * lineHeight);
        gGuiWidgetsState.gDocViewer.x = gGuiWidgetsState.gDocViewer.margin;
        gGuiWidgetsState.docFont = closing ? Body() : Heading();
    } else if (SameText(t, "hr") && !closing) {
        gGuiWidgetsState.gDocViewer.y = int16_t(gGuiWidgetsState.gDocViewer.y + lineHeight);
        gGuiWidgetsState.gDocViewer.x = gGuiWidgetsState.gDocViewer.margin;
        if (gGuiWidgetsState.gDocViewer.drawing && gGuiWidgetsState.docSurface)
            DrawLineClipped(gGuiWidgetsState.docSurface, gGuiWidgetsState.gDocViewer.rect.left + 12,
                            gGuiWidgetsState.gDocViewer.y, gGuiWidgetsState.gDocViewer.rect.right - 12,
                            gGuiWidgetsState.gDocViewer.y, kRuleColour, &gGuiWidgetsState.gDocViewer.rect);
        gGuiWidgetsState.gDocViewer.y = int16_t(gGuiWidgetsState.gDocViewer.y + lineHeight);
    }
}

void Attribute(const std::string &tag, const std::string &name, std::string value) {
    if (value.size() > 3) value = value.substr(1, value.size() - 2);
    if (SameText(tag.c_str(), "img") && SameText(name.c_str(), "src")) {
        // The layout pass makes the entry; both passes let it take its room.
        const int m = gGuiWidgetsState.gDocViewer.drawing ? FindMedia(value.c_str()) : AddMedia(value.c_str());
        if (m >= 0)
            gGuiWidgetsState.gDocViewer.media[m].draw(&gGuiWidgetsState.gDocViewer.media[m],
                                                      gGuiWidgetsState.gDocViewer.drawing);
    } else if (SameText(tag.c_str(), "a") && SameText(name.c_str(), "href") && !gGuiWidgetsState.gDocViewer.drawing &&
               gGuiWidgetsState.gDocViewer.linkCount < kDocLinks) {
        DocLink &l = gGuiWidgetsState.gDocViewer.links[gGuiWidgetsState.gDocViewer.linkCount++];
        l = DocLink{};
        Copy(l.target, sizeof l.target, value.c_str());
        l.disabled = !std::strcmp(l.target, kRestrictedPage) &&
                     (gWorldSharedState.gCurrentMission == 1 || gWorldSharedState.gCurrentMission > 89);
    }
}

// A tag from its "<"; the position after its ">".
size_t Tag(size_t i, int lineHeight) {
    ++i;
    if (At(i) == '!') {
        while (i < gGuiWidgetsState.gDocViewer.pageSize && At(i) != '>') ++i;
        return i + 1;
    }
    bool closing = false;
    if (At(i) == '/') {
        closing = true;
        ++i;
    }
    std::string tag;
    while (i < gGuiWidgetsState.gDocViewer.pageSize && At(i) != ' ' && At(i) != '>' && At(i) != '\r' && At(i) != '\n')
        tag.push_back(At(i++));
    while (i < gGuiWidgetsState.gDocViewer.pageSize && At(i) != '>') {
        while (i < gGuiWidgetsState.gDocViewer.pageSize && At(i) != '>' && Delimiter(At(i))) ++i;
        std::string name;
        while (i < gGuiWidgetsState.gDocViewer.pageSize && At(i) != '=' && At(i) != ' ' && At(i) != '>')
            name.push_back(At(i++));
        if (At(i) == '=') {
            ++i;
            std::string value;
            while (i < gGuiWidgetsState.gDocViewer.pageSize && !Delimiter(At(i))) value.push_back(At(i++));
            Attribute(tag, name, value);
        }
    }
    TagAction(tag, closing, lineHeight);
    return i + 1;
}

int GlyphWidth(const BitmapFont *font, uint8_t c) {
    const Surface *g = font ? font->glyph[c] : nullptr;
    return g ? g->width : 0;
}

// A word from its first character; the position after it.
size_t Word(size_t i, int spaceWidth) {
    std::string word;
    int width = 0;
    while (i < gGuiWidgetsState.gDocViewer.pageSize && !Delimiter(At(i))) {
        const auto c = static_cast<uint8_t>(At(i++));
        word.push_back(char(c));
        width += GlyphWidth(gGuiWidgetsState.docFont, c) + 1;
    }
    if (gGuiWidgetsState.gDocViewer.rect.right - 4 <= gGuiWidgetsState.gDocViewer.x + width) NewLine();
    int advance = 0;
    for (unsigned char c : word) advance += gGuiWidgetsState.docFont ? gGuiWidgetsState.docFont->advance[c] : 0;
    if (gGuiWidgetsState.gDocViewer.drawing && gGuiWidgetsState.docSurface && gGuiWidgetsState.docFont)
        guiDrawFontText(gGuiWidgetsState.docSurface, gGuiWidgetsState.gDocViewer.x, gGuiWidgetsState.gDocViewer.y,
                        word.c_str(), gGuiWidgetsState.docFont, &gGuiWidgetsState.gDocViewer.rect);
    gGuiWidgetsState.gDocViewer.x = int16_t(gGuiWidgetsState.gDocViewer.x + advance + spaceWidth);
    return i;
}

}  // namespace

void docResetMedia() {
    if (gGuiWidgetsState.docFilm) VideoClose(gGuiWidgetsState.docFilm);
    gGuiWidgetsState.docFilm = nullptr;
    gGuiWidgetsState.gDocViewer.mediaCount = 0;
    gGuiWidgetsState.gDocViewer.mediaShown = -1;
}

void docResetViewer() {
    docResetMedia();
    std::free(gGuiWidgetsState.gDocViewer.page);
    gGuiWidgetsState.gDocViewer = DocViewer{};
    gGuiWidgetsState.gDocViewer.mediaShown = -1;
    Copy(gGuiWidgetsState.gDocViewer.requested, sizeof gGuiWidgetsState.gDocViewer.requested, kHome);
    Copy(gGuiWidgetsState.gDocViewer.previous, sizeof gGuiWidgetsState.gDocViewer.previous, "---");
    gGuiWidgetsState.gDocViewerOpen = 0;
    gGuiWidgetsState.docFont = nullptr;
}

namespace {
struct ViewerStart {
    ViewerStart() {
        gGuiWidgetsState.gDocViewer.mediaShown = -1;
        Copy(gGuiWidgetsState.gDocViewer.requested, sizeof gGuiWidgetsState.gDocViewer.requested, kHome);
        Copy(gGuiWidgetsState.gDocViewer.previous, sizeof gGuiWidgetsState.gDocViewer.previous, "---");
    }
} gViewerStart;
}  // namespace

void docOpenHome() {
    Copy(gGuiWidgetsState.gDocViewer.requested, sizeof gGuiWidgetsState.gDocViewer.requested, kHome);
    gGuiWidgetsState.gDocViewerOpen = 1;
}

bool docOpenPage(const char *name) {
    char local[kDocNameBytes];
    Copy(local, sizeof local, name);
    Localise(local);
    if (KindOf(local)) {
        gGuiWidgetsState.gDocViewer.mediaShown = AddMedia(local);
        return gGuiWidgetsState.gDocViewer.mediaShown >= 0;
    }
    char page[kGamePathBytes];
    if (!ConfineGamePath("Document link", local, page, sizeof page)) return false;
    Copy(local, sizeof local, page);
    uint32_t size = 0;
    FILE *f = OpenScriptDocument(local, &size);
    if (!f) return false;
    gGuiWidgetsState.gDocViewer.pageSize =
        std::fread(gGuiWidgetsState.gDocViewer.page, 1, std::min<size_t>(size, kDocPageBytes), f);
    slabClose(f);
    const std::string path = std::strchr(local, '\\') ? local : std::string(ScriptDocFolder()) + "\\" + local;
    if (gGuiWidgetsState.gDocViewer.pageSize == 0) EmptyGameFile(path.c_str(), "the page is blank");
    // A damaged page is refused and shown blank, as a missing one is.
    if (const size_t line = GameTextFaultLine(reinterpret_cast<const uint8_t *>(gGuiWidgetsState.gDocViewer.page),
                                              gGuiWidgetsState.gDocViewer.pageSize)) {
        char why[64];
        GameTextFault(line, why, sizeof why);
        RefuseGameFile(path.c_str(), why);
        gGuiWidgetsState.gDocViewer.pageSize = 0;
        return false;
    }
    return true;
}

void docLoadPage(const char *name) {
    Copy(gGuiWidgetsState.gDocViewer.previous, sizeof gGuiWidgetsState.gDocViewer.previous,
         gGuiWidgetsState.gDocViewer.loaded);
    Copy(gGuiWidgetsState.gDocViewer.loaded, sizeof gGuiWidgetsState.gDocViewer.loaded, name);
    if (!gGuiWidgetsState.gDocViewer.page) {
        gGuiWidgetsState.gDocViewer.page = static_cast<char *>(std::calloc(kDocPageBytes, 1));
        const int16_t cx =
                          int16_t((gGuiWidgetsState.gDocViewer.rect.left + gGuiWidgetsState.gDocViewer.rect.right) / 2),
                      cy =
                          int16_t((gGuiWidgetsState.gDocViewer.rect.top + gGuiWidgetsState.gDocViewer.rect.bottom) / 2);
        gGuiWidgetsState.gDocViewer.lastLink[0] = gGuiWidgetsState.gDocViewer.lastLink[2] = cx;
        gGuiWidgetsState.gDocViewer.lastLink[1] = gGuiWidgetsState.gDocViewer.lastLink[3] = cy;
        if (!gGuiWidgetsState.gDocViewer.page) return;
    }
    gGuiWidgetsState.docFont = Body();
    gGuiWidgetsState.gDocViewer.scroll = 0;
    gGuiWidgetsState.gDocViewer.x = gGuiWidgetsState.gDocViewer.margin =
        int16_t(gGuiWidgetsState.gDocViewer.rect.left + 4);
    gGuiWidgetsState.gDocViewer.y = int16_t(gGuiWidgetsState.gDocViewer.rect.top + 16);
    gGuiWidgetsState.gDocViewer.linkCount = 0;
    if (!docOpenPage(name)) return;
    gGuiWidgetsState.gDocViewer.drawing = 0;
    docRenderPage();
    gGuiWidgetsState.gDocViewer.height = gGuiWidgetsState.gDocViewer.y - gGuiWidgetsState.gDocViewer.rect.top - 12;
}

bool docRenderPage() {
    if (gGuiWidgetsState.gDocViewer.mediaShown >= 0 &&
        gGuiWidgetsState.gDocViewer.mediaShown < gGuiWidgetsState.gDocViewer.mediaCount)
        return gGuiWidgetsState.gDocViewer.media[gGuiWidgetsState.gDocViewer.mediaShown].draw(
            &gGuiWidgetsState.gDocViewer.media[gGuiWidgetsState.gDocViewer.mediaShown],
            gGuiWidgetsState.gDocViewer.drawing);
    if (!gGuiWidgetsState.gDocViewer.page) return true;
    const int lineHeight = LineHeight(gGuiWidgetsState.docFont);
    const int spaceWidth = gGuiWidgetsState.docFont ? gGuiWidgetsState.docFont->advance[' '] : 0;
    gGuiWidgetsState.gDocViewer.inTitle = 0;
    for (size_t i = 0; i < gGuiWidgetsState.gDocViewer.pageSize;) {
        const char c = At(i);
        if (c == '<') i = Tag(i, lineHeight);
        else if (!Delimiter(c) && !gGuiWidgetsState.gDocViewer.inTitle) i = Word(i, spaceWidth);
        else ++i;
    }
    return true;
}

void docDrawViewer(Surface *surface, const ClipRect *rect) {
    if (!rect) return;
    gGuiWidgetsState.docSurface = surface;
    gGuiWidgetsState.gDocViewer.rect = *rect;
    if (gGuiWidgetsState.gDocViewer.scroll > gGuiWidgetsState.gDocViewer.height)
        gGuiWidgetsState.gDocViewer.scroll = int16_t(std::min<int32_t>(gGuiWidgetsState.gDocViewer.height, INT16_MAX));
    if (gGuiWidgetsState.gDocViewer.scroll < 0) gGuiWidgetsState.gDocViewer.scroll = 0;
    if (std::strcmp(gGuiWidgetsState.gDocViewer.requested, gGuiWidgetsState.gDocViewer.loaded))
        docLoadPage(gGuiWidgetsState.gDocViewer.requested);
    gGuiWidgetsState.docFont = Body();
    gGuiWidgetsState.gDocViewer.x = gGuiWidgetsState.gDocViewer.margin = int16_t(rect->left + 4);
    gGuiWidgetsState.gDocViewer.y = int16_t(rect->top + 16 - gGuiWidgetsState.gDocViewer.scroll);
    if (surface) FillRect(surface, 0, rect->left, rect->top, rect->right, rect->bottom);
    gGuiWidgetsState.gDocViewer.drawing = 1;
    if (!docRenderPage()) {
        Copy(gGuiWidgetsState.gDocViewer.requested, sizeof gGuiWidgetsState.gDocViewer.requested,
             gGuiWidgetsState.gDocViewer.previous);
        gGuiWidgetsState.gDocViewer.mediaShown = -1;
    }
    gGuiWidgetsState.gDocViewer.drawing = 0;
    const int h = rect->bottom - rect->top + 1;
    gGuiWidgetsState.gDocViewer.upArrow = gGuiWidgetsState.gDocViewer.scroll > 0;
    gGuiWidgetsState.gDocViewer.downArrow = gGuiWidgetsState.gDocViewer.scroll + h < gGuiWidgetsState.gDocViewer.height;
    if (!surface) return;
    const int x0 = rect->right - 22, xm = rect->right - 16, x1 = rect->right - 10;
    if (gGuiWidgetsState.gDocViewer.upArrow) {
        DrawLineClipped(surface, x0, rect->top + 16, xm, rect->top + 10, kArrowColour, rect);
        DrawLineClipped(surface, xm, rect->top + 10, x1, rect->top + 16, kArrowColour, rect);
    }
    if (gGuiWidgetsState.gDocViewer.downArrow) {
        DrawLineClipped(surface, x0, rect->bottom - 22, xm, rect->bottom - 16, kArrowColour, rect);
        DrawLineClipped(surface, xm, rect->bottom - 16, x1, rect->bottom - 22, kArrowColour, rect);
    }
}

void docScrollBy(int pixels) {
    gGuiWidgetsState.gDocViewer.scroll =
        int16_t(std::clamp<int>(gGuiWidgetsState.gDocViewer.scroll + pixels, INT16_MIN, INT16_MAX));
}

void docScrollArrows() {
    if (!gPlatformState.KeyDownTable[KEY_LEFT_BUTTON]) return;
    const int mx = gPlatformState.gMouse.x, my = gPlatformState.gMouse.y;
    const ClipRect &r = gGuiWidgetsState.gDocViewer.rect;
    const bool inX = mx > r.right - 22 && mx < r.right - 10;
    if (gGuiWidgetsState.gDocViewer.upArrow && inX && my > r.top + 10 && my < r.top + 16) docScrollBy(-4);
    if (gGuiWidgetsState.gDocViewer.downArrow && inX && my > r.bottom - 22 && my < r.bottom - 16) docScrollBy(4);
}

void docFollowLink() {
    if (gGuiWidgetsState.gDocViewer.mediaShown >= 0) {
        Copy(gGuiWidgetsState.gDocViewer.requested, sizeof gGuiWidgetsState.gDocViewer.requested,
             gGuiWidgetsState.gDocViewer.previous);
        gGuiWidgetsState.gDocViewer.mediaShown = -1;
        if (gGuiWidgetsState.docFilm) VideoClose(gGuiWidgetsState.docFilm);
        gGuiWidgetsState.docFilm = nullptr;
        return;
    }
    const int mx = gPlatformState.gMouse.x, my = gPlatformState.gMouse.y + gGuiWidgetsState.gDocViewer.scroll;
    for (int i = 0; i < gGuiWidgetsState.gDocViewer.linkCount; ++i) {
        const DocLink &l = gGuiWidgetsState.gDocViewer.links[i];
        if (l.disabled) continue;
        if (mx > l.x0 && mx < l.x1 && my > l.y0 && my < l.y1) {
            gGuiWidgetsState.gDocViewer.lastLink[0] = l.x0;
            gGuiWidgetsState.gDocViewer.lastLink[1] = l.y0;
            gGuiWidgetsState.gDocViewer.lastLink[2] = l.x1;
            gGuiWidgetsState.gDocViewer.lastLink[3] = l.y1;
            Copy(gGuiWidgetsState.gDocViewer.requested, sizeof gGuiWidgetsState.gDocViewer.requested, l.target);
            return;
        }
    }
}
