// The document viewer: loading a page, its layout and draw passes over the
// HTML subset, links, pictures and films, scrolling.
#include "gui/widgets/docviewer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// Media names that do not begin with a backslash are looked up under this folder (see AddMedia).
constexpr char kDocFolder[] = "vek\\resource\\text\\docs\\";
constexpr char kHome[] = "home.htm";
// A link whose target equals this text exactly is disabled when the current mission is 1 or above
// 89 (see Attribute).
constexpr char kRestrictedPage[] = "crew\\vosk.htm";
constexpr int kArrowColour = 64, kRuleColour = 255;

// The body, heading and link fonts are script symbols whose values are resource handles; each call
// looks the symbol up again, so a script can change the font between draws.
const BitmapFont *Named(const char *name) { return guiFont(static_cast<ResourceHandle *>(GetScriptSymbolValue(name))); }
const BitmapFont *Body() { return Named("ConsFont"); }
const BitmapFont *Heading() { return Named("ConsFont1"); }
const BitmapFont *LinkFont() { return Named("ConsFont2"); }

// Zero for a missing font, so layout still runs without a font and only stops advancing lines.
int LineHeight(const BitmapFont *font) { return font ? font->lineHeight : 0; }

// Cut at the buffer's end; names longer than their field are the file's fault.
void Copy(char *to, size_t size, const char *from) {
    // A null source gives an empty string; a zero size writes nothing at all.
    if (size == 0) return;
    const size_t n = from ? std::min(std::strlen(from), size - 1) : 0;
    if (n) std::memcpy(to, from, n);
    to[n] = 0;
}

const char *LanguagePrefix() {
    // Only language values 1 and 2 pick a prefix; any other value leaves paths unchanged.
    return gCoreState.options.language == 1 ? "frn_" : gCoreState.options.language == 2 ? "ger_" : nullptr;
}

void Localise(char *path) {
    if (const char *prefix = LanguagePrefix()) LocaliseTextPath(path, prefix);
}

// Case-insensitive equality: a mismatch returns false at once, and the texts are equal only when
// both end at the same position.
bool SameText(const char *a, const char *b) {
    for (;; ++a, ++b) {
        const int x = std::tolower(static_cast<unsigned char>(*a)), y = std::tolower(static_cast<unsigned char>(*b));
        if (x != y) return false;
        if (!x) return true;
    }
}

// Moves down by the current font's line height, not by the height fixed at the start of the
// render, so a heading font spaces its own lines.
void NewLine() {
    gGuiWidgetsState.docViewer.y = int16_t(gGuiWidgetsState.docViewer.y + LineHeight(gGuiWidgetsState.docFont));
    gGuiWidgetsState.docViewer.x = gGuiWidgetsState.docViewer.margin;
}

// ---- Media --------------------------------------------------------------------------

bool DrawPicture(DocMedia *m, bool drawing) {
    // The picture is fetched on every pass; a picture that does not load takes no room but still
    // returns true, so the page goes on.
    const auto *picture = static_cast<const Raster *>(resmanLoad(m->handle));
    if (!picture) return true;
    // The layout pass only moves the position; the drawing pass copies rows clipped to the viewer
    // rectangle.
    if (drawing && gGuiWidgetsState.docSurface) {
        const ClipRect &r = gGuiWidgetsState.docViewer.rect;
        const int x0 = std::max<int>(gGuiWidgetsState.docViewer.x, r.left),
                  y0 = std::max<int>(gGuiWidgetsState.docViewer.y, r.top);
        // Example: position x 100, rect.left 104, width 50 gives x0 104 and x1 149, copying from
        // the picture's column 4.
        const int x1 = std::min<int>(gGuiWidgetsState.docViewer.x + picture->width - 1, r.right);
        const int y1 = std::min<int>(gGuiWidgetsState.docViewer.y + picture->height - 1, r.bottom);
        const int bpp = SurfaceBytesPerPixel(gGuiWidgetsState.docSurface);
        // The copy runs only when the surface's bytes per pixel match the picture's (2 for 16-bit
        // pictures, else 1) and the clipped box lies wholly on the surface.
        if (x1 >= x0 && y1 >= y0 && picture->pixels && bpp == (picture->bytesPerPixel == 2 ? 2 : 1) && x0 >= 0 &&
            y0 >= 0 && x1 < gGuiWidgetsState.docSurface->width && y1 < gGuiWidgetsState.docSurface->height) {
            // Opaque: the picture's dark colours are its own.
            const size_t from = size_t(picture->width) * bpp,
                         to = gGuiWidgetsState.docSurface->pitch > 0 ? size_t(gGuiWidgetsState.docSurface->pitch)
                                                                     : size_t(gGuiWidgetsState.docSurface->width) * bpp;
            for (int y = y0; y <= y1; ++y)
                std::memcpy(gGuiWidgetsState.docSurface->pixels + size_t(y) * to + size_t(x0) * bpp,
                            picture->pixels + size_t(y - gGuiWidgetsState.docViewer.y) * from +
                                size_t(x0 - gGuiWidgetsState.docViewer.x) * bpp,
                            size_t(x1 - x0 + 1) * bpp);
        }
    }
    // Text resumes one line below the picture, at the margin.
    gGuiWidgetsState.docViewer.y =
        int16_t(gGuiWidgetsState.docViewer.y + picture->height + LineHeight(gGuiWidgetsState.docFont));
    gGuiWidgetsState.docViewer.x = gGuiWidgetsState.docViewer.margin;
    return true;
}

void OpenFilm(DocMedia *m) {
    // There is one film slot, so any film already open is closed first; a failed open leaves the
    // slot null.
    if (gGuiWidgetsState.docFilm) VideoClose(gGuiWidgetsState.docFilm);
    gGuiWidgetsState.docFilm = nullptr;
    if (!VideoOpenInWindowRaw(&gGuiWidgetsState.docFilm, m->handle->name, 0, 0, 0, 0))
        gGuiWidgetsState.docFilm = nullptr;
}

bool DrawFilm(DocMedia *, bool drawing) {
    // The layout pass claims the film stays; the drawing pass shows its next frame in the viewer
    // rectangle, and false (no film, or no frame) makes docDrawViewer go back to the previous
    // page.
    if (!drawing) return true;
    const int16_t rect[4] = {gGuiWidgetsState.docViewer.rect.left, gGuiWidgetsState.docViewer.rect.top,
                             gGuiWidgetsState.docViewer.rect.right, gGuiWidgetsState.docViewer.rect.bottom};
    if (gGuiWidgetsState.docFilm && VideoFrameToRect(gGuiWidgetsState.docFilm, rect)) return true;
    gGuiWidgetsState.docFilm = nullptr;
    return false;
}

// A full-screen film is named with an "f" for its "k".
void OpenFullScreenFilm(DocMedia *m) {
    char path[sizeof m->handle->name];
    Copy(path, sizeof path, m->handle->name);
    const size_t n = std::strlen(path);
    // The last character is replaced: "intro.smf" opens "intro.smk". An empty name is passed on
    // unchanged.
    if (n) path[n - 1] = 'k';
    gPlatformState.VideoPlaying = CurrentVideo()->openFullScreen(path) ? 1 : 0;
}

// The entry stays shown for as long as the platform reports a film playing.
bool DrawFullScreenFilm(DocMedia *, bool) { return gPlatformState.VideoPlaying != 0; }

// Kinds with this draw return false at once, so docDrawViewer goes back to the previous page on
// the next frame.
bool NeverStays(DocMedia *, bool) { return false; }

// The extension picks the resource type to register, an optional routine run each time AddMedia is
// called for the name, and the draw routine both passes call.
struct MediaKind {
    const char *extension;
    uint32_t type;
    void (*open)(DocMedia *);
    bool (*draw)(DocMedia *, bool);
};

// Extensions are matched exactly against the lower-cased text, so each entry must be written in
// lower case.
const MediaKind kKinds[] = {
    {"pcx", ResPcx2Raster, nullptr, DrawPicture},
    {"smk", ResBrVideo, OpenFilm, DrawFilm},
    {"smf", ResBrVideo, OpenFullScreenFilm, DrawFullScreenFilm},
    {"avi", ResAvi, nullptr, NeverStays},
    {"wav", ResWav2Snd, nullptr, NeverStays},
};

// The kind named by the three characters after the name's first ".".
const MediaKind *KindOf(const char *name) {
    // Only the first dot counts: "map.PCX" gives "pcx", while "a.b.pcx" gives "b.p" and matches
    // nothing.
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
    // The name is cut the way entries are stored, so long names that share their first
    // kDocMediaNameBytes-1 characters find the same entry.
    char stored[kDocMediaNameBytes];
    Copy(stored, sizeof stored, name);
    for (int i = 0; i < gGuiWidgetsState.docViewer.mediaCount; ++i)
        if (!std::strcmp(gGuiWidgetsState.docViewer.media[i].name, stored)) return i;
    return -1;
}

// The entry of a media name (made when there is none yet and it loads);
// its open routine runs. -1 when there is no entry.
int AddMedia(const char *name) {
    // A name with no known extension never gets an entry.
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
        // A path refused by ConfineGamePath returns -1 before the table is checked or anything is
        // registered.
        if (!ConfineGamePath("Document picture", given, path, sizeof path)) return -1;
        if (gGuiWidgetsState.docViewer.mediaCount >= kDocMedia) return -1;
        ResourceHandle *h = resmanRegisterLoad(path, kind->type);
        // A film or AVI counts as loaded when its file exists even if the handle holds no data;
        // other kinds need loaded data.
        const bool loaded =
            h && (h->data || ((kind->type == ResBrVideo || kind->type == ResAvi) && resmanFileExists(path)));
        if (!loaded) return -1;
        // The count grows only for a name that loaded, so failed names are tried again on each
        // call.
        at = gGuiWidgetsState.docViewer.mediaCount++;
        DocMedia &m = gGuiWidgetsState.docViewer.media[at];
        Copy(m.name, sizeof m.name, name);
        m.handle = h;
        m.draw = kind->draw;
    }
    // The open routine runs for a new entry and for an existing one alike, so showing a film again
    // reopens it.
    if (kind->open) kind->open(&gGuiWidgetsState.docViewer.media[at]);
    return at;
}

// ---- Tags ------------------------------------------------------------------------------

bool Delimiter(char c) { return c == ' ' || c == '<' || c == '>' || c == '\r' || c == '\n'; }

// Past the page's end the text reads as 0, so a lookahead such as At(i) after a loop needs no
// bounds check.
char At(size_t i) { return i < gGuiWidgetsState.docViewer.pageSize ? gGuiWidgetsState.docViewer.page[i] : 0; }

void LinkStart() {
    // Links are recorded only in the layout pass. The href attribute is parsed before the tag's
    // action runs, so the newest link is the one this tag opened. Its box starts one line above y,
    // since text sits with y as the line's bottom.
    if (gGuiWidgetsState.docViewer.drawing || !gGuiWidgetsState.docViewer.linkCount) return;
    DocLink &l = gGuiWidgetsState.docViewer.links[gGuiWidgetsState.docViewer.linkCount - 1];
    l.x0 = gGuiWidgetsState.docViewer.x;
    l.y0 = int16_t(gGuiWidgetsState.docViewer.y - LineHeight(gGuiWidgetsState.docFont));
}

void LinkEnd() {
    // The box ends where the closing tag falls; docFollowLink tests clicks against x0..x1 and
    // y0..y1.
    if (gGuiWidgetsState.docViewer.drawing || !gGuiWidgetsState.docViewer.linkCount) return;
    DocLink &l = gGuiWidgetsState.docViewer.links[gGuiWidgetsState.docViewer.linkCount - 1];
    l.x1 = gGuiWidgetsState.docViewer.x;
    l.y1 = gGuiWidgetsState.docViewer.y;
}

// lineHeight is the body font's height taken at the start of the render, not the current font's.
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
        gGuiWidgetsState.docViewer.inTitle = closing ? 0 : 1;
    } else if (tag.size() == 2 && (t[0] == 'h' || t[0] == 'H') && t[1] >= '1' && t[1] <= '6') {
        gGuiWidgetsState.docViewer.y = int16_t(gGuiWidgetsState.docViewer.y + 2 * lineHeight);
        gGuiWidgetsState.docViewer.x = gGuiWidgetsState.docViewer.margin;
        gGuiWidgetsState.docFont = closing ? Body() : Heading();
    } else if (SameText(t, "hr") && !closing) {
        gGuiWidgetsState.docViewer.y = int16_t(gGuiWidgetsState.docViewer.y + lineHeight);
        gGuiWidgetsState.docViewer.x = gGuiWidgetsState.docViewer.margin;
        // The rule is drawn 12 pixels in from each side of the rectangle, with one line of space
        // above and below it.
        if (gGuiWidgetsState.docViewer.drawing && gGuiWidgetsState.docSurface)
            DrawLineClipped(gGuiWidgetsState.docSurface, gGuiWidgetsState.docViewer.rect.left + 12,
                            gGuiWidgetsState.docViewer.y, gGuiWidgetsState.docViewer.rect.right - 12,
                            gGuiWidgetsState.docViewer.y, kRuleColour, &gGuiWidgetsState.docViewer.rect);
        gGuiWidgetsState.docViewer.y = int16_t(gGuiWidgetsState.docViewer.y + lineHeight);
    }
}

void Attribute(const std::string &tag, const std::string &name, std::string value) {
    // The first and last characters (the quotes) are dropped only from values longer than three
    // characters: "\"a.htm\"" becomes a.htm, but "\"x\"" keeps its quotes.
    if (value.size() > 3) value = value.substr(1, value.size() - 2);
    if (SameText(tag.c_str(), "img") && SameText(name.c_str(), "src")) {
        // The layout pass makes the entry; both passes let it take its room.
        const int m = gGuiWidgetsState.docViewer.drawing ? FindMedia(value.c_str()) : AddMedia(value.c_str());
        if (m >= 0)
            gGuiWidgetsState.docViewer.media[m].draw(&gGuiWidgetsState.docViewer.media[m],
                                                     gGuiWidgetsState.docViewer.drawing);
    } else if (SameText(tag.c_str(), "a") && SameText(name.c_str(), "href") && !gGuiWidgetsState.docViewer.drawing &&
               gGuiWidgetsState.docViewer.linkCount < kDocLinks) {
        // Links beyond kDocLinks are not recorded.
        DocLink &l = gGuiWidgetsState.docViewer.links[gGuiWidgetsState.docViewer.linkCount++];
        l = DocLink{};
        Copy(l.target, sizeof l.target, value.c_str());
        l.disabled = !std::strcmp(l.target, kRestrictedPage) &&
                     (gWorldSharedState.currentMission == 1 || gWorldSharedState.currentMission > 89);
    }
}

// A tag from its "<"; the position after its ">".
size_t Tag(size_t i, int lineHeight) {
    ++i;
    // "<!" tags are skipped to the next ">" with no action.
    if (At(i) == '!') {
        while (i < gGuiWidgetsState.docViewer.pageSize && At(i) != '>') ++i;
        return i + 1;
    }
    bool closing = false;
    if (At(i) == '/') {
        closing = true;
        ++i;
    }
    std::string tag;
    // The tag name ends at a space, ">", CR or LF; attributes follow until ">".
    while (i < gGuiWidgetsState.docViewer.pageSize && At(i) != ' ' && At(i) != '>' && At(i) != '\r' && At(i) != '\n')
        tag.push_back(At(i++));
    while (i < gGuiWidgetsState.docViewer.pageSize && At(i) != '>') {
        while (i < gGuiWidgetsState.docViewer.pageSize && At(i) != '>' && Delimiter(At(i))) ++i;
        std::string name;
        while (i < gGuiWidgetsState.docViewer.pageSize && At(i) != '=' && At(i) != ' ' && At(i) != '>')
            name.push_back(At(i++));
        if (At(i) == '=') {
            ++i;
            std::string value;
            while (i < gGuiWidgetsState.docViewer.pageSize && !Delimiter(At(i))) value.push_back(At(i++));
            Attribute(tag, name, value);
        }
    }
    TagAction(tag, closing, lineHeight);
    // At the page's end this can pass pageSize, which ends the render loop.
    return i + 1;
}

int GlyphWidth(const BitmapFont *font, uint8_t c) {
    // Zero for a missing font or glyph, so unknown characters take no width in the wrap test.
    const Surface *g = font ? font->glyph[c] : nullptr;
    return g ? g->width : 0;
}

// A word from its first character; the position after it.
size_t Word(size_t i, int spaceWidth) {
    std::string word;
    int width = 0;
    while (i < gGuiWidgetsState.docViewer.pageSize && !Delimiter(At(i))) {
        const auto c = static_cast<uint8_t>(At(i++));
        word.push_back(char(c));
        width += GlyphWidth(gGuiWidgetsState.docFont, c) + 1;
    }
    // Example: x 200 and rect.right 300 with width 97 gives 296 <= 297, so a new line. The test
    // runs before drawing, so a word wider than a line is still drawn, on a line of its own.
    if (gGuiWidgetsState.docViewer.rect.right - 4 <= gGuiWidgetsState.docViewer.x + width) NewLine();
    int advance = 0;
    for (unsigned char c : word) advance += gGuiWidgetsState.docFont ? gGuiWidgetsState.docFont->advance[c] : 0;
    if (gGuiWidgetsState.docViewer.drawing && gGuiWidgetsState.docSurface && gGuiWidgetsState.docFont)
        guiDrawFontText(gGuiWidgetsState.docSurface, gGuiWidgetsState.docViewer.x, gGuiWidgetsState.docViewer.y,
                        word.c_str(), gGuiWidgetsState.docFont, &gGuiWidgetsState.docViewer.rect);
    gGuiWidgetsState.docViewer.x = int16_t(gGuiWidgetsState.docViewer.x + advance + spaceWidth);
    return i;
}

}  // namespace

void docResetMedia() {
    // A mediaShown of -1 means the page text, not a media entry, is shown.
    if (gGuiWidgetsState.docFilm) VideoClose(gGuiWidgetsState.docFilm);
    gGuiWidgetsState.docFilm = nullptr;
    gGuiWidgetsState.docViewer.mediaCount = 0;
    gGuiWidgetsState.docViewer.mediaShown = -1;
}

void docResetViewer() {
    docResetMedia();
    // The page buffer is freed before the record is reset, since the reset drops the pointer.
    std::free(gGuiWidgetsState.docViewer.page);
    gGuiWidgetsState.docViewer = DocViewer{};
    gGuiWidgetsState.docViewerOpen = 0;
    gGuiWidgetsState.docFont = nullptr;
}

void docOpenHome() {
    // Only the request is set; the next docDrawViewer loads it because it differs from the loaded
    // name.
    Copy(gGuiWidgetsState.docViewer.requested, sizeof gGuiWidgetsState.docViewer.requested, kHome);
    gGuiWidgetsState.docViewerOpen = 1;
}

bool docOpenPage(const char *name) {
    char local[kDocNameBytes];
    Copy(local, sizeof local, name);
    Localise(local);
    // A name with a media extension is shown as that media instead of a page; success means it has
    // an entry.
    if (KindOf(local)) {
        gGuiWidgetsState.docViewer.mediaShown = AddMedia(local);
        return gGuiWidgetsState.docViewer.mediaShown >= 0;
    }
    char page[kGamePathBytes];
    if (!ConfineGamePath("Document link", local, page, sizeof page)) return false;
    Copy(local, sizeof local, page);
    uint32_t size = 0;
    FILE *f = OpenScriptDocument(local, &size);
    if (!f) return false;
    // Read aside: a page refused below leaves the old page's text to draw.
    std::vector<char> text(std::min<size_t>(size, kDocPageBytes));
    const size_t got = std::fread(text.data(), 1, text.size(), f);
    slabClose(f);
    const std::string path = std::strchr(local, '\\') ? local : std::string(ScriptDocFolder()) + "\\" + local;
    // A blank page is reported but still accepted, with a page size of 0.
    if (got == 0) EmptyGameFile(path.c_str(), "the page is blank");
    if (const size_t line = GameTextFaultLine(reinterpret_cast<const uint8_t *>(text.data()), got)) {
        char why[64];
        GameTextFault(line, why, sizeof why);
        RefuseGameFile(path.c_str(), why);
        return false;
    }
    // The page buffer must already exist; docLoadPage allocates it before calling.
    if (got) std::memcpy(gGuiWidgetsState.docViewer.page, text.data(), got);
    gGuiWidgetsState.docViewer.pageSize = got;
    return true;
}

void docLoadPage(const char *name) {
    // The old name is kept so a failed draw can go back to it. The new name counts as loaded even
    // when it fails to open, so docDrawViewer does not retry it every frame.
    Copy(gGuiWidgetsState.docViewer.previous, sizeof gGuiWidgetsState.docViewer.previous,
         gGuiWidgetsState.docViewer.loaded);
    Copy(gGuiWidgetsState.docViewer.loaded, sizeof gGuiWidgetsState.docViewer.loaded, name);
    if (!gGuiWidgetsState.docViewer.page) {
        // On the first load the buffer is made and the last-link box is set to a point at the
        // rectangle's centre.
        gGuiWidgetsState.docViewer.page = static_cast<char *>(std::calloc(kDocPageBytes, 1));
        const int16_t cx = int16_t((gGuiWidgetsState.docViewer.rect.left + gGuiWidgetsState.docViewer.rect.right) / 2),
                      cy = int16_t((gGuiWidgetsState.docViewer.rect.top + gGuiWidgetsState.docViewer.rect.bottom) / 2);
        gGuiWidgetsState.docViewer.lastLink[0] = gGuiWidgetsState.docViewer.lastLink[2] = cx;
        gGuiWidgetsState.docViewer.lastLink[1] = gGuiWidgetsState.docViewer.lastLink[3] = cy;
        if (!gGuiWidgetsState.docViewer.page) return;
    }
    gGuiWidgetsState.docFont = Body();
    gGuiWidgetsState.docViewer.scroll = 0;
    gGuiWidgetsState.docViewer.x = gGuiWidgetsState.docViewer.margin =
        int16_t(gGuiWidgetsState.docViewer.rect.left + 4);
    gGuiWidgetsState.docViewer.y = int16_t(gGuiWidgetsState.docViewer.rect.top + 16);
    // Links are cleared before the open, so a refused page keeps the old text but no links.
    gGuiWidgetsState.docViewer.linkCount = 0;
    if (!docOpenPage(name)) return;
    gGuiWidgetsState.docViewer.drawing = 0;
    docRenderPage();
    // The layout pass runs from the top with no scroll; for example rect.top 20 and a final y of
    // 620 give a height of 588.
    gGuiWidgetsState.docViewer.height = gGuiWidgetsState.docViewer.y - gGuiWidgetsState.docViewer.rect.top - 12;
}

bool docRenderPage() {
    // A shown media entry replaces the page, and its draw result is the return value; the page
    // itself always returns true.
    if (gGuiWidgetsState.docViewer.mediaShown >= 0 &&
        gGuiWidgetsState.docViewer.mediaShown < gGuiWidgetsState.docViewer.mediaCount)
        return gGuiWidgetsState.docViewer.media[gGuiWidgetsState.docViewer.mediaShown].draw(
            &gGuiWidgetsState.docViewer.media[gGuiWidgetsState.docViewer.mediaShown],
            gGuiWidgetsState.docViewer.drawing);
    if (!gGuiWidgetsState.docViewer.page) return true;
    const int lineHeight = LineHeight(gGuiWidgetsState.docFont);
    const int spaceWidth = gGuiWidgetsState.docFont ? gGuiWidgetsState.docFont->advance[' '] : 0;
    // One loop serves both passes: the drawing flag decides whether anything is painted and
    // whether links and media entries are recorded. Words inside a title are skipped.
    gGuiWidgetsState.docViewer.inTitle = 0;
    for (size_t i = 0; i < gGuiWidgetsState.docViewer.pageSize;) {
        const char c = At(i);
        if (c == '<') i = Tag(i, lineHeight);
        else if (!Delimiter(c) && !gGuiWidgetsState.docViewer.inTitle) i = Word(i, spaceWidth);
        else ++i;
    }
    return true;
}

void docDrawViewer(Surface *surface, const ClipRect *rect) {
    if (!rect) return;
    gGuiWidgetsState.docSurface = surface;
    // The rectangle is stored before any load, so the layout pass measures against the current
    // rectangle.
    gGuiWidgetsState.docViewer.rect = *rect;
    // Scroll is held to 0..height, so the last screen can show little more than the page's end.
    if (gGuiWidgetsState.docViewer.scroll > gGuiWidgetsState.docViewer.height)
        gGuiWidgetsState.docViewer.scroll = int16_t(std::min<int32_t>(gGuiWidgetsState.docViewer.height, INT16_MAX));
    if (gGuiWidgetsState.docViewer.scroll < 0) gGuiWidgetsState.docViewer.scroll = 0;
    if (std::strcmp(gGuiWidgetsState.docViewer.requested, gGuiWidgetsState.docViewer.loaded))
        docLoadPage(gGuiWidgetsState.docViewer.requested);
    gGuiWidgetsState.docFont = Body();
    gGuiWidgetsState.docViewer.x = gGuiWidgetsState.docViewer.margin = int16_t(rect->left + 4);
    gGuiWidgetsState.docViewer.y = int16_t(rect->top + 16 - gGuiWidgetsState.docViewer.scroll);
    if (surface) FillRect(surface, 0, rect->left, rect->top, rect->right, rect->bottom);
    gGuiWidgetsState.docViewer.drawing = 1;
    // When the shown entry does not stay, the previous page is requested again and loads on the
    // next frame.
    if (!docRenderPage()) {
        Copy(gGuiWidgetsState.docViewer.requested, sizeof gGuiWidgetsState.docViewer.requested,
             gGuiWidgetsState.docViewer.previous);
        gGuiWidgetsState.docViewer.mediaShown = -1;
    }
    gGuiWidgetsState.docViewer.drawing = 0;
    const int h = rect->bottom - rect->top + 1;
    gGuiWidgetsState.docViewer.upArrow = gGuiWidgetsState.docViewer.scroll > 0;
    // Example: rect 100..299 (h 200), height 588, scroll 400: 600 < 588 fails, so there is no down
    // arrow.
    gGuiWidgetsState.docViewer.downArrow = gGuiWidgetsState.docViewer.scroll + h < gGuiWidgetsState.docViewer.height;
    if (!surface) return;
    // The arrows are chevrons from 22 to 10 pixels in from the right edge; docScrollArrows tests
    // the same spans.
    const int x0 = rect->right - 22, xm = rect->right - 16, x1 = rect->right - 10;
    if (gGuiWidgetsState.docViewer.upArrow) {
        DrawLineClipped(surface, x0, rect->top + 16, xm, rect->top + 10, kArrowColour, rect);
        DrawLineClipped(surface, xm, rect->top + 10, x1, rect->top + 16, kArrowColour, rect);
    }
    if (gGuiWidgetsState.docViewer.downArrow) {
        DrawLineClipped(surface, x0, rect->bottom - 22, xm, rect->bottom - 16, kArrowColour, rect);
        DrawLineClipped(surface, xm, rect->bottom - 16, x1, rect->bottom - 22, kArrowColour, rect);
    }
}

void docScrollBy(int pixels) {
    gGuiWidgetsState.docViewer.scroll =
        int16_t(std::clamp<int>(gGuiWidgetsState.docViewer.scroll + pixels, INT16_MIN, INT16_MAX));
}

void docScrollArrows() {
    // It acts on every frame the left button is held, 4 pixels each time, and the strict tests
    // exclude the chevrons' outer edges.
    if (!gPlatformState.KeyDownTable[KEY_LEFT_BUTTON]) return;
    const int mx = gPlatformState.mouse.x, my = gPlatformState.mouse.y;
    const ClipRect &r = gGuiWidgetsState.docViewer.rect;
    const bool inX = mx > r.right - 22 && mx < r.right - 10;
    if (gGuiWidgetsState.docViewer.upArrow && inX && my > r.top + 10 && my < r.top + 16) docScrollBy(-4);
    if (gGuiWidgetsState.docViewer.downArrow && inX && my > r.bottom - 22 && my < r.bottom - 16) docScrollBy(4);
}

void docFollowLink() {
    // A click while media is shown goes back to the previous page and closes any film.
    if (gGuiWidgetsState.docViewer.mediaShown >= 0) {
        Copy(gGuiWidgetsState.docViewer.requested, sizeof gGuiWidgetsState.docViewer.requested,
             gGuiWidgetsState.docViewer.previous);
        gGuiWidgetsState.docViewer.mediaShown = -1;
        if (gGuiWidgetsState.docFilm) VideoClose(gGuiWidgetsState.docFilm);
        gGuiWidgetsState.docFilm = nullptr;
        return;
    }
    // Adding the scroll maps the mouse into layout coordinates, where links were recorded with no
    // scroll; the first enabled link hit wins.
    const int mx = gPlatformState.mouse.x, my = gPlatformState.mouse.y + gGuiWidgetsState.docViewer.scroll;
    for (int i = 0; i < gGuiWidgetsState.docViewer.linkCount; ++i) {
        const DocLink &l = gGuiWidgetsState.docViewer.links[i];
        if (l.disabled) continue;
        if (mx > l.x0 && mx < l.x1 && my > l.y0 && my < l.y1) {
            gGuiWidgetsState.docViewer.lastLink[0] = l.x0;
            gGuiWidgetsState.docViewer.lastLink[1] = l.y0;
            gGuiWidgetsState.docViewer.lastLink[2] = l.x1;
            gGuiWidgetsState.docViewer.lastLink[3] = l.y1;
            // Only the request is set; docDrawViewer loads the page on its next call.
            Copy(gGuiWidgetsState.docViewer.requested, sizeof gGuiWidgetsState.docViewer.requested, l.target);
            return;
        }
    }
}
