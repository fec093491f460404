// The display-driver interface, the full-screen and window drivers, their
// palettes and gamma, and the frame conversion at present (headless: the
// frame is converted into memory and read back).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "RES/draw/gfx2d.h"
#include "RES/res_state.h"
#include "core/core_state.h"
#include "core/options.h"
#include "os/display/display.h"
#include "platform/display.h"
#include "platform/platform_state.h"

namespace {

// Entry i = (i, 255 - i, i / 2, 0).
std::vector<uint8_t> Palette(int salt = 0) {
    // Builds 256 four-byte entries, and the fourth byte of each stays 0 from the vector's zero
    // fill. The salt shifts only the first byte, so Palette(1) and Palette() differ in every
    // entry's first byte and agree elsewhere. The uint8_t cast wraps, so entry 255 with salt 1
    // gets 0.
    std::vector<uint8_t> p(1024);
    for (int i = 0; i < 256; i++) {
        p[i * 4] = uint8_t(i + salt);
        p[i * 4 + 1] = uint8_t(255 - i);
        p[i * 4 + 2] = uint8_t(i / 2);
    }
    return p;
}

// Packs an entry's first three bytes as the red, green and blue of an opaque 32-bit pixel, with
// the first byte highest. Palette()'s entry 100 is (100, 155, 50), which gives 0xFF649B32.
uint32_t Argb(const uint8_t *e) { return 0xFF000000u | (e[0] << 16) | (e[1] << 8) | e[2]; }

// The colour that pixel (x, y) of the last presented frame showed.
uint32_t Shown(int x, int y) {
    // Reads one pixel of the converted frame back, using the pitch the display reports. A 16-bit
    // mode keeps two bytes per pixel; 8- and 24-bit modes are compared as four-byte pixels. memcpy
    // reads the value without assuming its alignment, and 0xDEAD marks that osDisplayLastFrame
    // gave no frame.
    int pitch = 0;
    auto *frame = static_cast<const uint8_t *>(osDisplayLastFrame(&pitch));
    if (!frame) return 0xDEAD;
    if (gCoreState.options.PixelDepth == 16) {
        uint16_t v;
        std::memcpy(&v, frame + y * pitch + x * 2, 2);
        return v;
    }
    uint32_t v;
    std::memcpy(&v, frame + y * pitch + x * 4, 4);
    return v;
}

// Each test starts from an 8-bit 640x480 mode whose screen is ScreenSurface, with gamma 1 and no
// recorded palette. TearDown closes the display and selects the full-screen driver again, so a
// test that switches to the window or device driver leaves the default in place for the next test.
class Display : public testing::Test {
protected:
    void SetUp() override {
        ResetOptions();
        gCoreState.options.PixelDepth = 8;
        gCoreState.options.BytesPerPixel = 1;
        gCoreState.options.CardMode = 0;
        gPlatformState.DisplayGamma = 1.0f;
        gPlatformState.LastPalette = nullptr;
        gPlatformState.TheDisplayMode = {640, 480, 8, nullptr, &gPlatformState.ScreenSurface};
    }
    void TearDown() override {
        DisplayClose();
        SelectFullScreenDriver();
        ResetOptions();
        gCoreState.options.PixelDepth = 8;
        gCoreState.options.BytesPerPixel = 1;
        gCoreState.options.CardMode = 0;
        gPlatformState.DisplayGamma = 1.0f;
    }
    // Only the width and height of the shared mode change here. The pitch tests below show that
    // the depth the surface gets follows gCoreState.options.PixelDepth.
    bool Open(int w, int h) {
        gPlatformState.TheDisplayMode.width = uint16_t(w);
        gPlatformState.TheDisplayMode.height = uint16_t(h);
        return DisplayOpen(&gPlatformState.TheDisplayMode);
    }
};

// A driver that records which slot was called.
std::string gCalls;
// The nine slots are listed in the order the forwarders below call them, and each appends its own
// digit. The first slot, the open slot, also returns true through the comma expression, so
// DisplayOpen reports success.
const DisplayDriver kRecorder = {
    [](DisplayMode *) { return gCalls += "0", true; },
    [] { gCalls += "1"; },
    [](DisplayMode *) { gCalls += "2"; },
    [](DisplayMode *) { gCalls += "3"; },
    [](DisplayMode *) { gCalls += "4"; },
    [] { gCalls += "5"; },
    [](PaletteEntries) { gCalls += "6"; },
    [](PaletteEntries) { gCalls += "7"; },
    [](PaletteEntries) { gCalls += "8"; },
};

TEST_F(Display, ForwardersReachTheirSlots) {
    // The real driver pointer is put back at the end, so the fixture's DisplayClose in TearDown
    // goes through that driver and not through the recorder.
    const DisplayDriver *saved = gPlatformState.CurrentDisplayDriver;
    gPlatformState.CurrentDisplayDriver = &kRecorder;
    gCalls.clear();
    auto pal = Palette();
    EXPECT_TRUE(DisplayOpen(&gPlatformState.TheDisplayMode));
    DisplayClose();
    DisplayBlitWindow(&gPlatformState.TheDisplayMode);
    DisplayPresent(&gPlatformState.TheDisplayMode);
    DisplayBeginFrame(&gPlatformState.TheDisplayMode);
    DisplayEndFrame();
    DisplaySetPaletteHandle(pal.data());
    DisplaySetPalette(pal.data());
    DisplayLoadPalette(pal.data());
    // A null palette stops before the driver, so the two LoadPalette calls add a single 8 to the
    // expected string.
    DisplayLoadPalette(nullptr);
    EXPECT_EQ(gCalls, "012345678");
    gPlatformState.CurrentDisplayDriver = saved;
}

TEST_F(Display, DriverChoiceSetsTablesAndFlags) {
    // The full-screen driver reports success and turns on its full-screen option and the
    // DirectDraw flag. The window driver turns both off and sets software rendering.
    EXPECT_TRUE(SelectFullScreenDriver());
    EXPECT_EQ(gPlatformState.CurrentDisplayDriver, &DDrawDriver);
    EXPECT_EQ(gPlatformState.CurrentVideoBackend, VideoBackendKind::FullScreen);
    EXPECT_EQ(gCoreState.options.FullScreenMode, 1);
    EXPECT_EQ(gPlatformState.DirectDrawActive, 1);
    SelectWindowDriver();  // "w" after the default "f"
    EXPECT_EQ(gPlatformState.CurrentDisplayDriver, &GdiDriver);
    EXPECT_EQ(gPlatformState.CurrentVideoBackend, VideoBackendKind::Window);
    EXPECT_EQ(gCoreState.options.FullScreenMode, 0);
    EXPECT_EQ(gPlatformState.DirectDrawActive, 0);
    EXPECT_EQ(gPlatformState.SoftwareRendering, 1);
    // The device driver sets the card option and the card flag, and clears software rendering
    // again, so these flags follow the last selection.
    SelectDeviceDriver();
    EXPECT_EQ(gPlatformState.CurrentDisplayDriver, &Display3dDriver);
    EXPECT_EQ(gPlatformState.CurrentVideoBackend, VideoBackendKind::Card);
    EXPECT_EQ(gCoreState.options.CardMode, 1);
    EXPECT_EQ(gPlatformState.CardOptionFlag, 1);
    EXPECT_EQ(gPlatformState.SoftwareRendering, 0);
}

TEST_F(Display, NullLoadPaletteDoesNothingForEveryDriver) {
    auto pal = Palette();
    // Each driver in turn holds LastPalette at a known pointer, and a null load must leave it as
    // it was.
    for (const DisplayDriver *d : {&DDrawDriver, &GdiDriver, &Display3dDriver}) {
        gPlatformState.CurrentDisplayDriver = d;
        gPlatformState.LastPalette = pal.data();
        DisplayLoadPalette(nullptr);
        EXPECT_EQ(gPlatformState.LastPalette, pal.data());
    }
}

TEST_F(Display, GammaCorrection) {
    // At gamma 1 every level maps to itself. Level 0 stays 0 even at gamma 0.5.
    for (int c = 0; c < 256; c++) EXPECT_EQ(GammaCorrect(uint8_t(c), 1.0f), c);
    EXPECT_EQ(GammaCorrect(64, 2.0f), 128);  // 256 x sqrt(1/4)
    EXPECT_EQ(GammaCorrect(0, 0.5f), 0);
    auto pal = Palette();
    uint8_t out[1024];
    GammaCorrectPalette(out, pal.data(), 2.0f);
    for (int i = 0; i < 256; i++) {
        // Entries 10 through 245 are gamma-corrected, and the ten entries at each end are copied
        // as given. Only the first three bytes of each entry are compared.
        bool game = i >= 10 && i <= 245;
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(out[i * 4 + c], game ? GammaCorrect(pal[i * 4 + c], 2.0f) : pal[i * 4 + c]);
    }
}

TEST_F(Display, FullScreenPresentsThroughThePalette) {
    ASSERT_TRUE(SelectFullScreenDriver());
    ASSERT_TRUE(Open(640, 480));
    // With the default options the full-screen driver has one buffer. The flip-chain test sets
    // optSysBuf to 0 to get two.
    EXPECT_FALSE(DisplayFlipsTwoBuffers());  // the system buffer is shown as it is
    EXPECT_EQ(gPlatformState.ScreenSurface.width, 640);
    // At 8 bits the pitch equals the width, one byte per pixel.
    EXPECT_EQ(gPlatformState.ScreenSurface.pitch, 640);
    EXPECT_EQ(gPlatformState.TheDisplayMode.screen, &gPlatformState.ScreenSurface);
    auto pal = Palette();
    // Gamma is set before SetPalette, which applies it to the shown colours. LastPalette still
    // keeps the caller's uncorrected array.
    gPlatformState.DisplayGamma = 2.0f;
    DisplaySetPalette(pal.data());
    EXPECT_EQ(gPlatformState.LastPalette, pal.data());
    // The frame is begun before drawing. Offset 640 * 479 + 639 = 307199 is the last byte of the
    // 307200-byte surface, which is pixel (639, 479).
    DisplayBeginFrame(&gPlatformState.TheDisplayMode);
    gPlatformState.ScreenSurface.pixels[0] = 5;
    gPlatformState.ScreenSurface.pixels[1] = 100;
    gPlatformState.ScreenSurface.pixels[640 * 479 + 639] = 250;
    DisplayPresent(&gPlatformState.TheDisplayMode);
    uint8_t corrected[1024];
    GammaCorrectPalette(corrected, pal.data(), 2.0f);
    EXPECT_EQ(Shown(0, 0), Argb(&pal[5 * 4]));  // outside 10..245: as given
    // Index 100 lies inside the corrected band, and the NE check below proves that gamma 2 really
    // changed its colour.
    EXPECT_EQ(Shown(1, 0), Argb(&corrected[100 * 4]));
    EXPECT_NE(Shown(1, 0), Argb(&pal[100 * 4]));
    EXPECT_EQ(Shown(639, 479), Argb(&pal[250 * 4]));
    // SetPaletteHandle: no gamma, LastPalette stays.
    auto other = Palette(1);
    DisplaySetPaletteHandle(other.data());
    EXPECT_EQ(gPlatformState.LastPalette, pal.data());
    DisplayPresent(&gPlatformState.TheDisplayMode);
    // Gamma is still 2 here, yet pixel 1 shows other's entry 100 raw.
    EXPECT_EQ(Shown(1, 0), Argb(&other[100 * 4]));
    // LoadPalette changes the colours and LastPalette.
    gPlatformState.DisplayGamma = 1.0f;
    DisplayLoadPalette(other.data());
    EXPECT_EQ(gPlatformState.LastPalette, other.data());
}

TEST_F(Display, FullScreenSixteenBitsIgnoresLoadPalette) {
    // PixelDepth is set before Open, and opening derives BytesPerPixel 2 and a pitch of 800 * 2 =
    // 1600.
    gCoreState.options.PixelDepth = 16;
    ASSERT_TRUE(SelectFullScreenDriver());
    ASSERT_TRUE(Open(800, 600));
    EXPECT_EQ(gCoreState.options.BytesPerPixel, 2);
    EXPECT_EQ(gPlatformState.ScreenSurface.pitch, 1600);
    auto pal = Palette(), other = Palette(3);
    // At 16 bits, LoadPalette and SetPaletteHandle leave LastPalette null, while SetPalette still
    // records its array.
    DisplayLoadPalette(pal.data());
    EXPECT_EQ(gPlatformState.LastPalette, nullptr);
    DisplaySetPaletteHandle(pal.data());
    EXPECT_EQ(gPlatformState.LastPalette, nullptr);
    DisplaySetPalette(other.data());
    EXPECT_EQ(gPlatformState.LastPalette, other.data());
    uint16_t v = 0xF81F;
    // Pixel (7, 10) starts at byte 1600 * 10 + 2 * 7 = 16014.
    std::memcpy(gPlatformState.ScreenSurface.pixels + 1600 * 10 + 2 * 7, &v, 2);
    DisplayPresent(&gPlatformState.TheDisplayMode);
    EXPECT_EQ(Shown(7, 10), 0xF81Fu);  // RGB565 as it is
}

TEST_F(Display, FlipChainSwapsBuffersAtPresent) {
    // optSysBuf 0 gives the full-screen driver two buffers, which Present swaps.
    gCoreState.options.optSysBuf = 0;
    ASSERT_TRUE(SelectFullScreenDriver());
    ASSERT_TRUE(Open(640, 480));
    EXPECT_EQ(gPlatformState.DirectDrawActive, 1);
    EXPECT_TRUE(DisplayFlipsTwoBuffers());
    // After one Present and BeginFrame the surface points at the other buffer. After a second
    // round it points at the first again, so exactly two buffers alternate.
    uint8_t *first = gPlatformState.ScreenSurface.pixels;
    DisplayPresent(&gPlatformState.TheDisplayMode);
    DisplayBeginFrame(&gPlatformState.TheDisplayMode);
    EXPECT_NE(gPlatformState.ScreenSurface.pixels, first);
    DisplayPresent(&gPlatformState.TheDisplayMode);
    DisplayBeginFrame(&gPlatformState.TheDisplayMode);
    EXPECT_EQ(gPlatformState.ScreenSurface.pixels, first);
}

TEST_F(Display, WindowPaletteKeepsTheSystemColours) {
    // No Open comes first. SetPalette fills the window driver's record, where the entries outside
    // the game's range keep fixed system colours.
    SelectWindowDriver();
    auto pal = Palette();
    DisplaySetPalette(pal.data());
    const uint8_t *rec = GdiPaletteRecord();
    EXPECT_EQ(rec[7 * 4], 192);  // a static colour, not the game's
    EXPECT_EQ(rec[255 * 4 + 1], 255);
    // Entry 100's second byte is 255 - 100 = 155 from Palette(), so the game's entries are copied
    // in.
    EXPECT_EQ(rec[100 * 4 + 1], 155);
    EXPECT_EQ(rec[100 * 4 + 3], 1);  // the game's entries are reserved
    EXPECT_EQ(rec[7 * 4 + 3], 0);
    // LoadPalette before Open changes only the record.
    auto other = Palette(9);
    // Before Open, LoadPalette writes every entry of the record, including the fixed ones. Entry
    // 100's first byte becomes 100 + 9 = 109, and entry 7's becomes 7 + 9 = 16.
    DisplayLoadPalette(other.data());
    EXPECT_EQ(rec[100 * 4], 109);
    EXPECT_EQ(rec[7 * 4], 16);
    ASSERT_TRUE(Open(640, 480));
    // After Open, a LoadPalette reaches the screen only for 10..245.
    DisplaySetPalette(pal.data());
    ASSERT_TRUE(Open(640, 480));
    DisplayLoadPalette(other.data());
    gPlatformState.ScreenSurface.pixels[0] = 3;
    gPlatformState.ScreenSurface.pixels[1] = 100;
    gPlatformState.ScreenSurface.pixels[2] = 250;
    DisplayPresent(&gPlatformState.TheDisplayMode);
    // Indices 3 and 250 fall outside 10..245 and show the fixed colours named here. Index 100
    // shows other's entry.
    const uint8_t olive[3] = {128, 128, 0}, green[3] = {0, 255, 0};
    EXPECT_EQ(Shown(0, 0), Argb(olive));
    EXPECT_EQ(Shown(1, 0), Argb(&other[100 * 4]));
    EXPECT_EQ(Shown(2, 0), Argb(green));
}

TEST_F(Display, WindowPitchFollowsTheDepth) {
    SelectWindowDriver();
    // Open is called again for each depth without a Close. The window pitch is width * depth / 8,
    // so 800 * 24 / 8 = 2400.
    for (int depth : {8, 16, 24}) {
        gCoreState.options.PixelDepth = depth;
        ASSERT_TRUE(Open(800, 600));
        EXPECT_EQ(gPlatformState.ScreenSurface.pitch, 800 * depth / 8);
        ASSERT_NE(gPlatformState.ScreenSurface.pixels, nullptr);
    }
    gCoreState.options.PixelDepth = 24;
    ASSERT_TRUE(Open(640, 480));
    gPlatformState.ScreenSurface.pixels[0] = 0x10;  // blue, green, red
    gPlatformState.ScreenSurface.pixels[1] = 0x20;
    gPlatformState.ScreenSurface.pixels[2] = 0x30;
    DisplayPresent(&gPlatformState.TheDisplayMode);
    // The bytes 0x10, 0x20 and 0x30 read back as red 0x30, green 0x20 and blue 0x10 in the opaque
    // 32-bit pixel.
    EXPECT_EQ(Shown(0, 0), 0xFF302010u);
}

TEST_F(Display, SwitchingDriversAndModes) {
    // Each step selects a driver and reopens without closing, mixing drivers, depths and sizes, so
    // every surface field must follow the latest Open.
    struct {
        bool window;
        int depth, w, h;
    } steps[] = {
        {true, 8, 640, 480}, {false, 8, 800, 600}, {false, 16, 1024, 768}, {true, 16, 1024, 768}, {false, 8, 640, 480}};
    for (auto &s : steps) {
        gCoreState.options.PixelDepth = s.depth;
        if (s.window) SelectWindowDriver();
        else ASSERT_TRUE(SelectFullScreenDriver());
        ASSERT_TRUE(Open(s.w, s.h));
        EXPECT_EQ(gPlatformState.ScreenSurface.width, s.w);
        EXPECT_EQ(gPlatformState.ScreenSurface.height, s.h);
        EXPECT_EQ(gPlatformState.ScreenSurface.bytesPerPixel, s.depth / 8);  // the drawers go by it
        ClearSurface(&gPlatformState.ScreenSurface, 5);                      // the whole new surface is writable
        DisplayPresent(&gPlatformState.TheDisplayMode);
        // Row 10's offset must follow the new pitch. The window step at 1024x768 in 16 bits has a
        // pitch of 1024 * 16 / 8 = 2048, which puts the offset at 20480.
        EXPECT_EQ(gRes.RowOffsets[10], 10u * gPlatformState.ScreenSurface.pitch);
    }
    // Closing frees the surface and closes the system display.
    DisplayClose();
    EXPECT_EQ(gPlatformState.ScreenSurface.pixels, nullptr);
    EXPECT_FALSE(osDisplayIsOpen());
}

TEST_F(Display, SuspendAndResumeLeaveAWorkingDisplay) {
    ASSERT_TRUE(SelectFullScreenDriver());
    ASSERT_TRUE(Open(640, 480));
    auto pal = Palette();
    DisplaySetPalette(pal.data());
    // Suspend closes the system display. Resume opens it again with a usable surface and the
    // palette that was set before the suspend.
    DisplayDDrawSuspend();
    EXPECT_FALSE(osDisplayIsOpen());
    DisplayDDrawResume();
    EXPECT_TRUE(osDisplayIsOpen());
    ASSERT_NE(gPlatformState.ScreenSurface.pixels, nullptr);
    DisplayBeginFrame(&gPlatformState.TheDisplayMode);
    gPlatformState.ScreenSurface.pixels[0] = 100;
    DisplayPresent(&gPlatformState.TheDisplayMode);
    // Gamma is 1 from SetUp, so entry 100 shows unchanged.
    EXPECT_EQ(Shown(0, 0), Argb(&pal[100 * 4]));
}

TEST_F(Display, ResolutionModes) {
    uint16_t w, h;
    const int want[3][2] = {{640, 480}, {800, 600}, {1024, 768}};
    for (int m = 0; m < 3; m++) {
        // Modes 0, 1 and 2 give 640x480, 800x600 and 1024x768.
        ResolutionSize(m, &w, &h);
        EXPECT_EQ(w, want[m][0]);
        EXPECT_EQ(h, want[m][1]);
    }
}

}  // namespace
