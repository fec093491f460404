// Gadgets drawn into 8-bit and 16-bit surfaces, checked by sampled pixels.
#include <cstring>
#include <vector>

#include "RES/pictures/picture.h"
#include "RES/res_state.h"
#include "gui/cockpit/eng_station.h"
#include "gui/widgets/widgets_state.h"
#include "gui_fixture.h"
#include "platform/platform_state.h"

namespace guitest {
namespace {

// Runs every test once per depth given at instantiation, 8 or 16 bits. Each test starts on a
// cleared 640x480 canvas at that depth, with the window pool reset and a root window spanning the
// surface that has no draw routine of its own.
class GadgetTest : public GuiTest, public testing::WithParamInterface<int> {
protected:
    // Every glyph is a 3 x 5 block of index 255, advancing 6 pixels, with a line height of 8. Text
    // widths and baselines in the tests below are worked from these numbers.
    BlockFont font;
    void SetUp() override {
        GuiTest::SetUp();
        // GuiTest::SetUp has already set up an 8-bit canvas; this replaces it with the tested
        // depth.
        UseCanvas(640, 480, GetParam());
        guiResetWindows();
        MakeRoot()->draw = nullptr;
    }
    // The pixel value a palette index shows at this depth.
    unsigned C(int index) const {
        // Lets expectations be written as palette indices: at 8 bits the pixel is the index
        // itself, and at 16 bits it is that palette entry converted to RGB565.
        return GetParam() == 8 ? (unsigned)index : PaletteToRgb565(gRes.CurrentPalette, (unsigned)index);
    }
    unsigned At(int x, int y) const { return canvas.At(x, y); }
    // The defaults give the rectangle 100..139 x 100..129, because the last column and row are x +
    // w - 1 and y + h - 1.
    GuiWindow *Win(GuiDrawProc draw, int16_t x = 100, int16_t y = 100, int16_t w = 40, int16_t h = 30) {
        GuiWindow *win = Make(x, y, w, h, GUI_TOP_L, nullptr, draw);
        win->font = &font.handle;
        return win;
    }
    // Both corners are inclusive. Zero counts as untouched because each canvas starts cleared to
    // 0.
    bool Untouched(int x0, int y0, int x1, int y1) const {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (At(x, y) != 0) return false;
        return true;
    }
};

// With colour 0 the edge midpoints take 47. The corners and the interior stay 0. Once a colour is
// set, the edges take that colour instead.
TEST_P(GadgetTest, BoxFramesWithoutCornersInItsColourOrHighlight) {
    GuiWindow *w = Win(guiDrawBox);  // rect 100..139 x 100..129
    guiDrawBox(w);
    EXPECT_EQ(At(120, 100), C(47));
    EXPECT_EQ(At(139, 110), C(47));
    EXPECT_EQ(At(100, 100), 0u);
    EXPECT_EQ(At(139, 129), 0u);
    EXPECT_EQ(At(120, 110), 0u);
    w->colour = 5;
    guiDrawBox(w);
    EXPECT_EQ(At(120, 129), C(5));
}

// The flags alone choose the frame colour: neither flag gives 24, Hot gives 29, Hot and Held give
// 47, and Held alone falls back to 24. The interior always keeps the window's colour 9.
TEST_P(GadgetTest, RectFillsAndFramesByHoverState) {
    GuiWindow *w = Win(guiDrawRect);
    w->colour = 9;
    struct Case {
        uint32_t flags;
        int frame;
    } const cases[] = {{0, 24}, {GuiFlag::Hot, 29}, {GuiFlag::Hot | GuiFlag::Held, 47}, {GuiFlag::Held, 24}};
    for (const Case &c : cases) {
        // Both bits are cleared before the case's bits are set, so a flag from the previous case
        // cannot carry over.
        w->flags = (w->flags & ~(GuiFlag::Hot | GuiFlag::Held)) | c.flags;
        guiDrawRect(w);
        EXPECT_EQ(At(120, 100), C(c.frame)) << c.flags;
        EXPECT_EQ(At(120, 115), C(9));
    }
    // MakeRoot passes the canvas size minus one, so the root spans 0..638 x 0..478. Both of its
    // far corners take the fill.
    gGuiWidgetsState.guiRoot->colour = 117;
    guiDrawRect(gGuiWidgetsState.guiRoot);
    EXPECT_EQ(At(0, 0), C(117));
    EXPECT_EQ(At(638, 478), C(117));
}

// The lower interior row 126 shows the fill colour for each value. Above the maximum the bar fills
// right up to the top, while a maximum of 0 leaves the whole rectangle untouched. The banded and
// hot kinds order their three colours in opposite directions: 8/10 gives 97 in one and 64 in the
// other at 7.5/10.
TEST_P(GadgetTest, VerticalBarsFillByValueAndBand) {
    struct Case {
        GuiDrawProc draw;
        float value, max;
        int fill;  // colour expected in the lower interior; -1 none drawn there
        bool drawnAtAll;
    } const cases[] = {
        {guiDrawBarVert, 5, 0, -1, false},   // maximum 0: nothing
        {guiDrawBarVert, 20, 10, 64, true},  // above max: full
        {guiDrawBarVert, -3, 10, -1, true},  // negative: empty
        {guiDrawBarVertBanded, 8, 10, 97, true},    {guiDrawBarVertBanded, 7.5f, 10, 160, true},
        {guiDrawBarVertBanded, 2.5f, 10, 64, true}, {guiDrawBarVertHot, 4, 10, 97, true},
        {guiDrawBarVertHot, 5, 10, 160, true},      {guiDrawBarVertHot, 7.5f, 10, 64, true},
    };
    for (const Case &c : cases) {
        // A fresh canvas for each case keeps an earlier bar's pixels out of the drawnAtAll check.
        canvas = Canvas(640, 480, GetParam() / 8);
        gPlatformState.TheDisplayMode.screen = &canvas.s;
        GuiWindow *w = Win(c.draw);
        w->value = c.value;
        w->max = c.max;
        w->redraw = 0;
        c.draw(w);
        // redraw was zeroed just before the draw, so this equality shows that the draw routine
        // itself re-armed it.
        EXPECT_EQ(w->redraw, gGuiWidgetsState.guiRedrawReload);  // meters draw every frame
        EXPECT_EQ(!Untouched(100, 100, 139, 129), c.drawnAtAll) << c.value;
        if (c.fill >= 0) {
            EXPECT_EQ(At(120, 126), C(c.fill)) << c.value << "/" << c.max;
        } else if (c.drawnAtAll) {
            EXPECT_EQ(At(120, 126), C(0)) << c.value;
        }
        // Only the over-maximum case is checked near the top, at row 103, where a full bar must
        // reach.
        if (c.value > c.max && c.fill >= 0) {
            EXPECT_EQ(At(120, 103), C(c.fill));
        }
    }
}

// For 5/10 the frame's top edge is 79, the fill runs from the left edge in 64 (column 101), and
// column 125, past the middle, stays 0. A negative value on the centred bar fills to the left of
// column 219, so 212 is filled and 230 is not. A value of 50 is clamped to 10, so the fill reaches
// the right edge at 237 in 97.
TEST_P(GadgetTest, HorizontalAndCentredBars) {
    GuiWindow *h = Win(guiDrawBarHoriz);  // 100..139
    h->max = 10;
    h->value = 5;
    guiDrawBarHoriz(h);
    EXPECT_EQ(At(120, 100), C(79));
    EXPECT_EQ(At(101, 115), C(64));
    EXPECT_EQ(At(125, 115), C(0));
    GuiWindow *c = Win(guiDrawBarCHoriz, 200);  // 200..239, centre column 219
    c->max = 10;
    c->value = -5;
    guiDrawBarCHoriz(c);
    EXPECT_EQ(At(212, 115), C(64));
    EXPECT_EQ(At(230, 115), C(0));
    // One hundredth of the maximum is 10 / 100 = 0.1, and 0.05 falls within it, so a marker in 133
    // shows at column 220 instead of a fill.
    c->value = 0.05f;  // within one hundredth of the maximum
    guiDrawBarCHoriz(c);
    EXPECT_EQ(At(220, 115), C(133));
    c->value = 50;  // clamped to the maximum
    guiDrawBarCHoriz(c);
    EXPECT_EQ(At(237, 115), C(97));
    // A value equal to the maximum fills upward from the centre row, so row 105 is filled and row
    // 125 below the centre stays empty.
    GuiWindow *v = Win(guiDrawBarCVert, 300);  // rows 100..129, centre row 114
    v->max = 10;
    v->value = 10;
    guiDrawBarCVert(v);
    EXPECT_EQ(At(320, 105), C(97));
    EXPECT_EQ(At(320, 125), C(0));
}

TEST_P(GadgetTest, NumericAndButtonTextPlacement) {
    GuiWindow *n = Win(guiDrawNumeric);
    n->value = 42.9f;
    guiDrawNumeric(n);
    // The baseline is 114 + 4 = 118. The glyph's hot point of 5 puts its five rows at 113..117,
    // which is why row 118 itself is blank.
    EXPECT_EQ(At(104, 115), C(255));  // the first glyph at x0 + 4, baseline (100 + 129) / 2 + 4
    EXPECT_EQ(At(103, 115), C(0));
    EXPECT_EQ(At(104, 118), C(0));
    GuiWindow *b = Win(guiDrawButton, 200, 100, 20, 20);
    // Text wider than the button is not pushed left of the button: its first column is 200, and
    // column 199 stays 0.
    b->text = "WIDE TEXT";  // 54 pixels in a 20-pixel button: starts at its left edge
    guiDrawButton(b);
    EXPECT_EQ(At(200, 110), C(255));
    EXPECT_EQ(At(199, 110), 0u);
    GuiWindow *s = Win(guiDrawString, 300, 100, 60, 20);
    s->text = "AB";
    guiDrawString(s);
    // Here h/2 is 10 and half the line height is 4, so the baseline is 114. The glyph occupies
    // rows 109..113, and row 114 stays clear.
    EXPECT_EQ(At(302, 110), C(255));  // x0 + 2, baseline y0 + h/2 + line height/2 = 114
    EXPECT_EQ(At(302, 113), C(255));
    EXPECT_EQ(At(302, 114), C(0));
}

// State 255 paints the left column in 42 from top to bottom. The up arrow's apex lies 4 rows above
// its centre, and its base corner lies 4 left and 4 below. A hot right arrow reaches the right
// edge at its centre row and the top-left corner in 250.
TEST_P(GadgetTest, DialogueButtonsAndArrows) {
    GuiWindow *d = Win(guiDrawDialogueButton, 100, 100, 12, 12);
    d->state = 255;
    guiDrawDialogueButton(d);
    EXPECT_EQ(At(101, 101), C(42));
    EXPECT_EQ(At(101, 110), C(42));
    GuiWindow *a = Win(guiDrawDialogueArrowA, 200, 100, 12, 12);  // centre 205, 105
    guiDrawDialogueArrowA(a);
    EXPECT_EQ(At(205, 101), C(47));  // the apex points up
    EXPECT_EQ(At(201, 109), C(47));
    GuiWindow *r = Win(guiDrawArrowRight, 300, 100, 12, 12);
    r->flags |= GuiFlag::Hot;
    guiDrawArrowRight(r);
    EXPECT_EQ(At(311, 105), C(250));
    EXPECT_EQ(At(300, 100), C(250));
}

TEST_P(GadgetTest, XYDevOutlineAndViewPanes) {
    // The outline meets the left edge at row 133 and the top edge at column 133, each 16 from the
    // centre line.
    GuiWindow *x = Win(guiDrawXYDev, 100, 100, 100, 100);  // k = 16, centre 149
    guiDrawXYDev(x);
    EXPECT_EQ(At(100, 149 - 16), C(47));
    EXPECT_EQ(At(149 - 16, 100), C(47));
    EXPECT_EQ(At(149, 149), C(133));  // no deviation: the small-value colour
    // The pane's interior is painted in 9 first, so that the 0 afterwards shows the pane cleared
    // its own area. The top edge at column 255 is drawn in 47.
    canvas.Set(250, 250, C(9));
    GuiWindow *p = Win(guiDraw3D, 240, 240, 30, 30);
    guiDraw3D(p);
    EXPECT_EQ(At(250, 250), C(0));  // cleared until a scene renders there
    EXPECT_EQ(At(255, 240), C(47));
}

TEST_P(GadgetTest, RasterIsCentredInItsScaledPlaceAtLargerModes) {
    UseCanvas(800, 600, GetParam());
    guiResetWindows();
    MakeRoot();
    // The block holds a Raster header followed by 64 x 48 zeroed pixels at the depth's bytes per
    // pixel. Only the first pixel is marked, so that its landing place can be found.
    std::vector<uint8_t> block(sizeof(Raster) + 64 * 48 * (GetParam() / 8), 0);
    Raster *r = reinterpret_cast<Raster *>(block.data());
    r->pixels = block.data() + sizeof(Raster);
    r->width = 64;
    r->height = 48;
    r->bytesPerPixel = uint16_t(GetParam() / 8);
    r->pixels[0] = 7;
    GuiWindow *w = guiCreateWindow(GUI_TOP_L, nullptr, r, guiDefaultHandler, guiDrawRaster, 0, 0, 1, 1, 0);
    // A window over the picture's lower right corner, beyond the picture's
    // own size from the window's corner.
    GuiWindow *over = guiCreateWindow(GUI_TOP_L, nullptr, nullptr, guiDefaultHandler, nullptr, 66, 50, 4, 4, 0);
    guiDrawRaster(w);
    // The window takes its scaled place: 800 x 64 / 640, 600 x 48 / 480.
    EXPECT_EQ(w->w, 80);
    EXPECT_EQ(w->h, 60);
    // (800 x 64 / 640 - 64) / 2 = 8, (600 x 48 / 480 - 48) / 2 = 6
    EXPECT_EQ(canvas.At(8, 6), GetParam() == 8 ? 7u : 7u);
    EXPECT_EQ(canvas.At(7, 6), 0u);
    // Drawn again, the picture has the window over it drawn again.
    guiWindowRect(w, nullptr, nullptr);
    guiWindowRect(over, nullptr, nullptr);
    over->redraw = 0;
    guiMarkOverlapping(w);
    EXPECT_NE(over->redraw, 0);
}

// With interference at 100, a string re-arms its redraw every frame unless the window has
// NoInterference set. A plain box never re-arms. Interference is put back to 0 at the end, so
// later draws in this test run are not shaken.
TEST_P(GadgetTest, InterferenceKeepsDamagedWindowsRedrawingUnlessExempt) {
    gGuiWidgetsState.guiInterference = 100;
    GuiWindow *s = Win(guiDrawString);
    s->text = "X";
    s->redraw = 0;
    guiDrawString(s);
    EXPECT_EQ(s->redraw, gGuiWidgetsState.guiRedrawReload);
    s->redraw = 0;
    s->flags |= GuiFlag::NoInterference;
    guiDrawString(s);
    EXPECT_EQ(s->redraw, 0);
    GuiWindow *box = Win(guiDrawBox);
    box->redraw = 0;
    guiDrawBox(box);
    EXPECT_EQ(box->redraw, 0);  // plain boxes take no interference
    gGuiWidgetsState.guiInterference = 0;
}

TEST_P(GadgetTest, WindowOutsideTheSurfaceDrawsNothingOutside) {
    // The window runs past 639 x 479. Drawing is clipped to the surface, yet the surface's last
    // pixel still takes the fill.
    GuiWindow *w = Win(guiDrawRect, 630, 470, 200, 200);
    w->colour = 3;
    guiDrawRect(w);
    EXPECT_EQ(At(639, 479), C(3));
    // With an origin of -300 and a size of 310, only 0..9 on each axis is on screen. A value equal
    // to the maximum fills the bar, so (5, 5) is 64.
    GuiWindow *neg = Win(guiDrawBarVert, -300, -300, 310, 310);
    neg->max = 1;
    neg->value = 1;
    guiDrawBarVert(neg);
    EXPECT_EQ(At(5, 5), C(64));
}

TEST_P(GadgetTest, EveryKindDrawsInsideItsRectangleOnly) {
    // The block is sized for 2 bytes per pixel plus slack, so the same block serves both depths.
    // The memset fills only the pixels the tested depth uses.
    std::vector<uint8_t> block(sizeof(Raster) + 10 * 6 * 2 + 256, 0);
    Raster *bitmap = reinterpret_cast<Raster *>(block.data());
    bitmap->pixels = block.data() + sizeof(Raster);
    bitmap->bytesPerPixel = uint16_t(GetParam() / 8);
    bitmap->width = 10;
    bitmap->height = 6;
    std::memset(bitmap->pixels, 0x21, 10 * 6 * (GetParam() / 8));
    char words[] = "SOME WORDS TO WRAP IN THE BOX";
    ResourceHandle textResource{};
    textResource.data = words;
    static const uint8_t on = 1;
    struct Kind {
        const char *name;
        GuiDrawProc draw;
    } const kinds[] = {
        {"box", guiDrawBox},
        {"rect", guiDrawRect},
        {"raster", guiDrawRaster},
        {"switch", guiDrawSwitch},
        {"image button", guiDrawImageButton},
        {"string", guiDrawString},
        {"label", guiDrawSystemLabel},
        {"button", guiDrawButton},
        {"text button", guiDrawTextButton},
        {"framed", guiDrawFramedButton},
        {"help note", guiDrawHelpNote},
        {"text", guiDrawText},
        {"menu item", guiDrawMenuItem},
        {"bar", guiDrawBarVert},
        {"banded", guiDrawBarVertBanded},
        {"hot", guiDrawBarVertHot},
        {"horizontal", guiDrawBarHoriz},
        {"horizontal banded", guiDrawBarHorizBanded},
        {"centred", guiDrawBarCHoriz},
        {"centred vertical", guiDrawBarCVert},
        {"numeric", guiDrawNumeric},
        {"xy", guiDrawXYDev},
        {"dialogue", guiDrawDialogueButton},
        {"arrow up", guiDrawDialogueArrowA},
        {"arrow down", guiDrawDialogueArrowB},
        {"arrow right", guiDrawArrowRight},
        {"arrow left", guiDrawArrowLeft},
        {"card", guiDrawNavCard},
        {"target", guiDrawTargetLine},
        {"wire icon", guiDrawWireIcon},
        {"profile", guiDrawProfile},
        {"logger", guiDrawLogger},
        {"video", guiDrawVideo},
        {"3d", guiDraw3D},
        {"main view", guiDrawMainViewPane},
        {"wire", guiDraw3DWire},
    };
    for (const Kind &k : kinds) {
        canvas = Canvas(640, 480, GetParam() / 8, 1);  // a background no gadget draws in
        gPlatformState.TheDisplayMode.screen = &canvas.s;
        const unsigned background = canvas.At(0, 0);
        GuiWindow *w = Win(k.draw, 200, 200, 40, 30);
        w->value = 3;
        w->max = 4;
        w->state = 1;
        w->colour = 5;
        w->image = w->imageAlt = bitmap;
        // Only the raster kind gets the picture as user data; every other kind gets null.
        w->userData = (k.draw == guiDrawRaster) ? bitmap : nullptr;
        // The text kind reads a resource handle and the image button reads a pointer to a byte
        // holding 1. Every other kind gets a plain string.
        w->text = k.draw == guiDrawText          ? static_cast<const void *>(&textResource)
                  : k.draw == guiDrawImageButton ? static_cast<const void *>(&on)
                                                 : static_cast<const void *>("LABEL");
        k.draw(w);
        // A non-background pixel counts as inside only within the window's inclusive rectangle.
        // Each kind must draw something inside and nothing outside.
        int inside = 0, outside = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                if (canvas.At(x, y) == background) continue;
                if (x >= w->rect[0] && x <= w->rect[2] && y >= w->rect[1] && y <= w->rect[3]) ++inside;
                else ++outside;
            }
        EXPECT_GT(inside, 0) << k.name;
        EXPECT_EQ(outside, 0) << k.name;
    }
}

// While the cockpit's disruption counts down (DISRUPT), the engineering
// station's ship view shakes as the panels do: its rows move sideways; with
// the count-down run out the view stays still.
TEST_P(GadgetTest, TheEngineeringViewShakesWhileTheCockpitIsDisrupted) {
    // Saved here and restored at the end of the test. The test palette gives each stripe index its
    // own 16-bit value, so a row moved sideways changes the pixels read back.
    const uint8_t *const palette = gRes.CurrentPalette;
    gRes.CurrentPalette = gfxtest::TestPalette();  // stripes of distinct colours at 16 bits too
    GuiWindow *w = Win(guiEngDrawView, 100, 100, 200, 100);
    guiWindowRect(w, nullptr, nullptr);
    // Repaints the stripes before every draw, then reads back the window's 200 x 100 area row by
    // row. Interference is reset straight after the draw, so only this one draw is disrupted.
    const auto drawn = [&](int32_t interference) {
        // A stripe every column, so that a row moved sideways shows.
        for (int x = 0; x < 640; ++x) DrawLine(guiScreen(), x, 0, x, 479, 10 + x % 37);
        gGuiWidgetsState.guiInterference = interference;
        guiEngDrawView(w);
        gGuiWidgetsState.guiInterference = 0;
        std::vector<unsigned> rows;
        for (int y = 100; y < 200; ++y)
            for (int x = 100; x < 300; ++x) rows.push_back(At(x, y));
        return rows;
    };
    // Two undisturbed draws must match, which shows the view is steady without interference. The
    // draw at 250 must differ from them.
    const std::vector<unsigned> still = drawn(0), again = drawn(0), shaken = drawn(250);
    EXPECT_EQ(still, again);
    EXPECT_NE(still, shaken);
    // Only the view moves: the panel beside it is as it was.
    EXPECT_EQ(At(350, 150), C(10 + 350 % 37));
    gRes.CurrentPalette = palette;
}

// The repair teams' read-outs number them 1 to 4: a font whose digits are
// as wide as their value ends each team's title one pixel further right.
TEST_P(GadgetTest, TheRepairTeamsAreNumberedOneToFour) {
    // Every byte of ink is 255. Digit d is d pixels wide, with 0 given a width of 1, and advances
    // 10. Every other character is 1 pixel wide and advances 2.
    uint8_t ink[8];
    std::memset(ink, 255, sizeof ink);
    Surface narrow{ink, 1, 1, 0, 1, 1, 1};
    Surface digits[10];
    BitmapFont numbers{};
    for (int c = 0; c < 256; ++c) {
        numbers.glyph[c] = &narrow;
        numbers.advance[c] = 2;
    }
    for (int d = 0; d < 10; ++d) {
        digits[d] = Surface{ink, int16_t(d ? d : 1), 1, 0, 1, 8, 1};
        numbers.glyph['0' + d] = &digits[d];
        numbers.advance['0' + d] = 10;
    }
    numbers.lineHeight = 8;
    ResourceHandle handle{};
    handle.data = &numbers;
    // A palette in which the read-out's ink shows at 16 bits too.
    const uint8_t *const palette = gRes.CurrentPalette;
    gRes.CurrentPalette = gfxtest::TestPalette();
    int ends[4];
    GuiWindow *w = Win(guiDrawRepairTeam, 100, 100, 200, 60);
    w->font = &handle;
    // Values 0..3 are shown as teams 1..4. Each digit is one pixel wider than the one before, so
    // the last inked column in rows 100..111 should move right by exactly one per team.
    for (int team = 0; team < 4; ++team) {
        w->value = float(team);
        guiDrawRepairTeam(w);
        ends[team] = -1;
        for (int x = 100; x < 300; ++x)
            for (int y = 100; y < 112; ++y)
                if (At(x, y) != C(0)) ends[team] = x;
    }
    gRes.CurrentPalette = palette;
    for (int team = 1; team < 4; ++team) EXPECT_EQ(ends[team], ends[0] + team) << "team " << team + 1;
}

// Every TEST_P in this file runs once at 8 bits and once at 16.
INSTANTIATE_TEST_SUITE_P(Depths, GadgetTest, testing::Values(8, 16));

// Negative ranges show as 0 M, and below 10000 metres the range is given in whole metres. From
// 10000 it is in kilometres with one decimal: 123456789 m is 123456.789 km, which shows as
// 123456.8. From 1e10 it is in millions of kilometres: 1e10 shows as 10.00 M KM, but 1.5e10 shows
// as 15.0 M KM.
TEST(GadgetTables, RangeTextsByMagnitude) {
    struct Case {
        double metres;
        const char *text;
    } const cases[] = {{-5, "0 M"},          {9999, "9999 M"},     {10000, "10.0 KM"}, {123456789, "123456.8 KM"},
                       {1e10, "10.00 M KM"}, {1.5e10, "15.0 M KM"}};
    for (const Case &c : cases) {
        char text[32];
        guiFormatRange(text, sizeof text, c.metres);
        EXPECT_STREQ(text, c.text) << c.metres;
    }
}

// 0x80 alone gives 133, but adding 0x100 gives 64, and 0x1100 gives 42, so the higher bits
// override it. 0x40 gives 97 with or without a card and even alongside 0x800. With no flags, the
// card setting alone picks between 160 and 97.
TEST(GadgetTables, SideColourLastMatchWins) {
    struct Case {
        uint32_t flags;
        bool card;
        int colour;
    } const cases[] = {{0, false, 160},     {0, true, 97},       {0x80, false, 133},  {0x180, false, 64},
                       {0x200, false, 160}, {0x1100, false, 42}, {0x1800, true, 223}, {0x40, false, 97},
                       {0x40, true, 97},    {0x840, false, 97}};
    for (const Case &c : cases) EXPECT_EQ(guiSideColour(c.flags, c.card), c.colour) << std::hex << c.flags;
}

}  // namespace
}  // namespace guitest
