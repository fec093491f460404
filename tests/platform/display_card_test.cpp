// The 3D-card display driver through the nine slots, with the library's
// output device showing its frames through a recording host plug: the
// environment it sets and puts back, the back buffer as the screen surface,
// the locks, the pointer drawn at present, the palette, and a device that
// fails to begin.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "RES/draw/gfx2d.h"
#include "RES/res_state.h"
#include "core/core_state.h"
#include "core/options.h"
#include "core/progress.h"
#include "os/display/display.h"
#include "platform/display.h"
#include "platform/hooks.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "platform/video.h"
#include "render/drivers/output.h"
#include "render/pmap/pixelmap.h"
#include "render/scene/scene.h"

namespace {

// Records every call the library's output device makes to its host plug. open keeps the size and
// returns the address of screen as a non-null handle, or nullptr when refuse is set; present
// copies width 16-bit pixels from each row, stepping by rowBytes, so shown holds the frame without
// row padding.
struct Host {
    static inline std::vector<std::string> calls;
    static inline bool refuse = false;
    static inline int width = 0, height = 0;
    static inline std::vector<uint16_t> shown;
    static inline char screen;

    static void *open(void *, vt_boolean full, vt_int_32 w, vt_int_32 h) {
        calls.push_back("open " + std::to_string(w) + "x" + std::to_string(h) + (full ? " full" : ""));
        width = w;
        height = h;
        return refuse ? nullptr : &screen;
    }
    static void present(void *, const void *pixels, vt_int_32 rowBytes) {
        calls.push_back("present");
        shown.resize(size_t(width) * height);
        for (int y = 0; y < height; y++)
            std::memcpy(&shown[size_t(y) * width], static_cast<const uint8_t *>(pixels) + ptrdiff_t(y) * rowBytes,
                        size_t(width) * 2);
    }
    static void close(void *) { calls.push_back("close"); }
    static uint16_t At(int x, int y) { return shown[size_t(y) * width + x]; }
};
// The host table in order: name, open, present, close.
vt_output_host gRecordingHost = {"recording", Host::open, Host::present, Host::close};

// What the floors above were asked.
struct Above {
    static inline std::vector<std::string> calls;
    static inline Surface *sprite = nullptr;
    static inline bool station = false, hidden = false;
    static inline ClipRect stationClip{};
};

// The lambdas capture nothing and read Above's static fields, so a test changes what the driver
// sees by setting those fields before it opens or presents.
PlatformHooks AboveHooks() {
    PlatformHooks h{};
    h.pointerSprite = [] { return static_cast<const Surface *>(Above::sprite); };
    h.stationClip = [](ClipRect *c) {
        if (Above::station) *c = Above::stationClip;
        return Above::station;
    };
    h.guiHidden = [] { return Above::hidden; };
    // Records whether optFrontEndStart is set at the moment of shutdown; the first test sets it to
    // 0xFF before opening and expects it clear here.
    h.shutdown3d = [] {
        Above::calls.push_back(std::string("shutdown, front-end start ") +
                               (gCoreState.options.optFrontEndStart ? "set" : "clear"));
    };
    return h;
}

std::string Env(const char *name) {
    const char *v = std::getenv(name);
    return v ? v : "(none)";
}

class CardDisplay : public testing::Test {
protected:
    PlatformHooks hooks = AboveHooks();
    // SetUp installs the hooks and the recording host before selecting the device driver; TearDown
    // undoes them and returns to the full-screen driver at 8-bit depth so later suites start from
    // that.
    void SetUp() override {
        ResetOptions();
        gCoreState.options.PixelDepth = 16;
        gCoreState.options.BytesPerPixel = 2;
        gCoreState.options.CardMode = 0;
        gCoreState.options.ResolutionMode = 0;
        gPlatformState.LastPalette = nullptr;
        gCoreState.loading = 0;
        gPlatformState.VideoPlaying = 0;
        gPlatformState.TheDisplayMode = {640, 480, 8, nullptr, &gPlatformState.ScreenSurface};
        Host::calls.clear();
        Host::shown.clear();
        Host::refuse = false;
        Above::calls.clear();
        Above::sprite = nullptr;
        Above::station = Above::hidden = false;
        SetPlatformHooks(&hooks);
        VtOutputHostSet(&gRecordingHost);
        SelectDeviceDriver();
    }
    void TearDown() override {
        DisplayClose();
        VtOutputHostSet(nullptr);
        SetPlatformHooks(nullptr);
        SelectFullScreenDriver();
        ResetOptions();
        gCoreState.options.PixelDepth = 8;
        gCoreState.options.BytesPerPixel = 1;
        gCoreState.options.CardMode = 0;
        gCoreState.options.ResolutionMode = 0;
        gPlatformState.mouse.x = gPlatformState.mouse.y = 0;
        unsetenv("FX_GLIDE_NO_SPLASH");
    }
    // Writes the size into the shared display mode, whose screen is ScreenSurface, and opens the
    // selected driver with it.
    bool Open(int w, int h) {
        gPlatformState.TheDisplayMode.width = uint16_t(w);
        gPlatformState.TheDisplayMode.height = uint16_t(h);
        return DisplayOpen(&gPlatformState.TheDisplayMode);
    }
    // The byte offset is y times pitch plus x times 2 for 16-bit pixels; memcpy avoids an
    // unaligned uint16_t access.
    static void Put(int x, int y, uint16_t v) {
        std::memcpy(gPlatformState.ScreenSurface.pixels + y * gPlatformState.ScreenSurface.pitch + x * 2, &v, 2);
    }
    static uint16_t Get(int x, int y) {
        uint16_t v;
        std::memcpy(&v, gPlatformState.ScreenSurface.pixels + y * gPlatformState.ScreenSurface.pitch + x * 2, 2);
        return v;
    }
};

TEST_F(CardDisplay, OpensTheLibraryDeviceAndPresentsItsBackBuffer) {
    // Set to 0 here so the test can see the driver make it 1 while open and put the 0 back on
    // close.
    setenv("FX_GLIDE_NO_SPLASH", "0", 1);
    gCoreState.options.optFrontEndStart = 0xFF;
    ASSERT_TRUE(Open(800, 600));
    EXPECT_EQ(Env("VANTOR_PATH"), "vantor\\dll;vantor\\dat");
    EXPECT_EQ(Env("VANTOR_DEVICES"), "ddraw;3dfx_win;myst_win");
    EXPECT_EQ(Env("FX_GLIDE_NO_SPLASH"), "1");
    EXPECT_EQ(Host::calls, std::vector<std::string>{"open 800x600 full"});
    EXPECT_EQ(gCoreState.options.CardMode, 1);
    EXPECT_EQ(gPlatformState.CardTextureFlag, 1);
    EXPECT_EQ(gPlatformState.DirectDrawActive, 1);
    EXPECT_NE(VtSceneDbRoot(), nullptr) << "the library is begun";
    // The back buffer is the screen surface, locked for the game's drawing.
    ASSERT_NE(Display3dBack(), nullptr);
    EXPECT_EQ(gPlatformState.TheDisplayMode.screen, &gPlatformState.ScreenSurface);
    EXPECT_EQ(gPlatformState.ScreenSurface.pixels, Display3dBack()->pixels);
    // 800 pixels of 2 bytes: 1600 bytes a row.
    EXPECT_EQ(gPlatformState.ScreenSurface.pitch, 1600);
    EXPECT_EQ(gPlatformState.ScreenSurface.width, 800);
    EXPECT_EQ(gPlatformState.ScreenSurface.bytesPerPixel, 2);
    EXPECT_TRUE(Display3dBackLocked());
    EXPECT_EQ(Display3dDepth()->type, VT_PMT_DEPTH_16);
    // The same size again keeps the library and its buffers; another size
    // opens anew.
    vt_pixelmap *back = Display3dBack();
    ASSERT_TRUE(Open(800, 600));
    EXPECT_EQ(Display3dBack(), back);
    EXPECT_EQ(Host::calls.size(), 1u);
    ASSERT_TRUE(Open(1024, 768));
    EXPECT_EQ(Host::calls, (std::vector<std::string>{"open 800x600 full", "close", "open 1024x768 full"}));
    ASSERT_TRUE(Open(800, 600));
    // Only the last call, the open at 800 x 600, is kept, so the checks that follow start from it.
    Host::calls.erase(Host::calls.begin(), Host::calls.end() - 1);

    ClearSurface(&gPlatformState.ScreenSurface, 0);
    Put(0, 0, 0xF800);
    Put(799, 599, 0x07E0);
    // Present shows the back buffer through the host, corners included, and leaves it locked for
    // the next frame's drawing.
    DisplayPresent(&gPlatformState.TheDisplayMode);
    EXPECT_EQ(Host::At(0, 0), 0xF800);
    EXPECT_EQ(Host::At(799, 599), 0x07E0);
    EXPECT_EQ(Host::At(400, 300), 0);
    EXPECT_TRUE(Display3dBackLocked());
    DisplayBeginFrame(&gPlatformState.TheDisplayMode);
    // Display3dClear fills the whole back buffer, so the corner drawn earlier now shows 0x001F.
    Display3dClear(0x001F);
    DisplayPresent(&gPlatformState.TheDisplayMode);
    EXPECT_EQ(Host::At(0, 0), 0x001F);

    DisplayClose();
    // Closing runs the shutdown hook with optFrontEndStart already cleared, closes the host
    // device, ends the library, drops the back buffer and the surface's pixels, and restores
    // FX_GLIDE_NO_SPLASH.
    EXPECT_EQ(Above::calls, std::vector<std::string>{"shutdown, front-end start clear"});
    EXPECT_EQ(Host::calls.back(), "close");
    EXPECT_EQ(VtSceneDbRoot(), nullptr) << "the library is ended";
    EXPECT_EQ(Display3dBack(), nullptr);
    EXPECT_EQ(gPlatformState.ScreenSurface.pixels, nullptr);
    EXPECT_EQ(Env("FX_GLIDE_NO_SPLASH"), "0");
}

TEST_F(CardDisplay, LocksTakeOnceAndNoZLockLeavesTheDepthBufferAlone) {
    ASSERT_TRUE(Open(640, 480));
    Display3dLockBack();
    EXPECT_TRUE(Display3dBackLocked());
    Display3dUnlockBack();
    EXPECT_FALSE(Display3dBackLocked());
    // A second unlock of an unlocked back buffer changes nothing, and two locks in a row leave it
    // locked.
    Display3dUnlockBack();
    EXPECT_FALSE(Display3dBackLocked());
    Display3dLockBack();
    Display3dLockBack();
    EXPECT_TRUE(Display3dBackLocked());

    Display3dLockDepth();
    EXPECT_TRUE(Display3dDepthLocked());
    Display3dUnlockDepth();
    EXPECT_FALSE(Display3dDepthLocked());
    // With optNoZLock set the depth lock does nothing and the depth buffer stays unlocked.
    gCoreState.options.optNoZLock = 0xFF;
    Display3dLockDepth();
    EXPECT_FALSE(Display3dDepthLocked());
}

TEST_F(CardDisplay, PointerIsDrawnInItsAreaAndLeavesNoTrail) {
    // An 8 x 8 pointer of palette index 200 with its hotspot in the middle.
    std::vector<uint8_t> image(64, 200);
    Surface sprite = {image.data(), 8, 8, 4, 4, 8, 1};
    Above::sprite = &sprite;
    std::vector<uint8_t> palette(1024, 0);
    // Entry 200 has bytes 0 and 2 at 255 and byte 1 at 0; on the 16-bit screen the test expects it
    // as 0xF81F, the value searched for below.
    palette[200 * 4] = palette[200 * 4 + 2] = 255;
    const uint8_t *savedPalette = gRes.CurrentPalette;
    gRes.CurrentPalette = palette.data();
    const uint16_t pointer = 0xF81F;
    struct Case {
        const char *what;
        int resolution, w, h;
        int x, y;
        bool station, hidden, video, loading;
        int left, top, right, bottom;  // the pointer's pixels on screen; left > right: none
    } const cases[] = {
        {"whole", 0, 640, 480, 100, 50, false, false, false, false, 96, 46, 103, 53},
        {"left of the centred 640 x 480", 1, 800, 600, 82, 300, false, false, false, false, 80, 296, 85, 303},
        {"above it", 2, 1024, 768, 400, 145, false, false, false, false, 396, 144, 403, 148},
        {"station clip", 1, 800, 600, 300, 300, true, false, false, false, 300, 296, 303, 303},
        {"GUI hidden", 0, 640, 480, 100, 50, false, true, false, false, 1, 1, 0, 0},
        {"film playing", 0, 640, 480, 100, 50, false, false, true, false, 1, 1, 0, 0},
        {"loading", 0, 640, 480, 100, 50, false, false, false, true, 1, 1, 0, 0},
    };
    // With the hotspot at 4, 4 a pointer at (100, 50) covers x 96..103 and y 46..53. At 800 x 600
    // the centred 640 x 480 area starts at x 80, so x 78 clips to 80; at 1024 x 768 it starts at y
    // 144, so y 141 clips to 144; the station clip starts at x 300. A hidden GUI, a playing film
    // or loading draws no pointer.
    for (const Case &c : cases) {
        gCoreState.options.ResolutionMode = int16_t(c.resolution);
        ASSERT_TRUE(Open(c.w, c.h)) << c.what;
        Above::station = c.station;
        Above::stationClip = {300, 0, 700, 599};
        Above::hidden = c.hidden;
        gPlatformState.VideoPlaying = c.video;
        gCoreState.loading = c.loading;
        gPlatformState.mouse.x = c.x;
        gPlatformState.mouse.y = c.y;
        ClearSurface(&gPlatformState.ScreenSurface, 0);
        DisplayPresent(&gPlatformState.TheDisplayMode);
        // Bounding box and count of pointer-coloured pixels; the count must equal the box's area,
        // so the pointer shows as a solid rectangle of its colour.
        int count = 0, left = 9999, top = 9999, right = -1, bottom = -1;
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++)
                if (Host::At(x, y) == pointer) {
                    count++;
                    left = std::min(left, x), top = std::min(top, y);
                    right = std::max(right, x), bottom = std::max(bottom, y);
                }
        if (c.left > c.right) {
            EXPECT_EQ(count, 0) << c.what;
        } else {
            EXPECT_EQ((std::vector<int>{left, top, right, bottom}),
                      (std::vector<int>{c.left, c.top, c.right, c.bottom}))
                << c.what;
            EXPECT_EQ(count, (c.right - c.left + 1) * (c.bottom - c.top + 1)) << c.what;
            // The position went into the first record, the next present's
            // into the second.
            EXPECT_EQ(gPlatformState.Display3dPointerAt[0].x, c.x) << c.what;
            DisplayPresent(&gPlatformState.TheDisplayMode);
            EXPECT_EQ(gPlatformState.Display3dPointerAt[1].y, c.y) << c.what;
        }
        // What the game drew is back under the pointer.
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++) ASSERT_EQ(Get(x, y), 0) << c.what << " at " << x << ", " << y;
        DisplayClose();
        // The two position records are cleared so the next case's first present starts from empty
        // records.
        gPlatformState.Display3dPointerAt[0] = gPlatformState.Display3dPointerAt[1] = {};
    }
    gRes.CurrentPalette = savedPalette;
}

TEST_F(CardDisplay, PaletteReachesTheDeviceAsBlueGreenRed) {
    ASSERT_TRUE(Open(640, 480));
    std::vector<uint8_t> pal(1024);
    for (int i = 0; i < 256; i++) {
        pal[i * 4] = uint8_t(i);
        pal[i * 4 + 1] = uint8_t(255 - i);
        pal[i * 4 + 2] = uint8_t(i / 2);
    }
    // Both entry points must store the palette pointer in LastPalette and load the device's colour
    // table.
    for (auto set : {DisplaySetPalette, DisplayLoadPalette}) {
        gPlatformState.LastPalette = nullptr;
        set(pal.data());
        EXPECT_EQ(gPlatformState.LastPalette, pal.data());
        vt_value v;
        // The device's colour table is fetched through its object dispatch query.
        ASSERT_EQ(
            Display3dScreen()->dispatch->object.query(reinterpret_cast<vt_object *>(Display3dScreen()), &v, VTT_CLUT_O),
            VT_E_OK);
        auto *clut = reinterpret_cast<vt_device_clut *>(v.o);
        // No gamma and no reserved entries.
        for (int i : {0, 5, 100, 250}) {
            vt_colour c = 0;
            ASSERT_EQ(clut->dispatch->entryQuery(clut, &c, i), VT_E_OK);
            // Byte 0 of each entry lands in bits 16..23, byte 1 in 8..15 and byte 2 in 0..7,
            // values unchanged.
            EXPECT_EQ(c, vt_colour(i) << 16 | vt_colour(255 - i) << 8 | vt_colour(i / 2)) << i;
        }
    }
}

TEST_F(CardDisplay, ADeviceThatFailsToBeginSaysSoAndOpenFails) {
    struct Case {
        const char *what;
        int depth;
        bool refuse;
        size_t opens;
    } const cases[] = {{"the host has no screen", 16, true, 1}, {"8-bit colour", 8, false, 0}};
    // A refusing host gets exactly one open call, while an 8-bit depth fails before the host is
    // asked at all; both must print the loading error to stderr, leave no device screen and end
    // the library again.
    for (const Case &c : cases) {
        Host::calls.clear();
        Host::refuse = c.refuse;
        gCoreState.options.PixelDepth = c.depth;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Open(640, 480)) << c.what;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("Veltraxis Loading Error"), std::string::npos) << c.what;
        EXPECT_NE(err.find("A problem has been detected during Vantor initialisation.\n\nPlease see the Readme file "
                           "for details on how to fix this problem"),
                  std::string::npos)
            << c.what;
        EXPECT_EQ(Host::calls.size(), c.opens) << c.what;
        EXPECT_EQ(Display3dScreen(), nullptr) << c.what;
        EXPECT_EQ(VtSceneDbRoot(), nullptr) << c.what << ": the library is ended again";
    }
}

TEST_F(CardDisplay, TheGameDisplayShowsTheFrames) {
    // CardOutputHost replaces the recording host, so presents go to the layer's own display, whose
    // last frame is read back.
    VtOutputHostSet(&CardOutputHost);
    ASSERT_TRUE(Open(640, 480));
    EXPECT_TRUE(osDisplayIsOpen());
    Put(10, 20, 0xABCD);
    DisplayPresent(&gPlatformState.TheDisplayMode);
    int pitch = 0;
    auto *frame = static_cast<const uint8_t *>(osDisplayLastFrame(&pitch));
    ASSERT_NE(frame, nullptr);
    uint16_t v;
    // The frame keeps 16-bit pixels: pixel 10, 20 sits 20 rows of pitch plus 10 times 2 bytes in.
    std::memcpy(&v, frame + 20 * pitch + 10 * 2, 2);
    EXPECT_EQ(v, 0xABCD);
    DisplayClose();
    EXPECT_FALSE(osDisplayIsOpen());
}

}  // namespace
