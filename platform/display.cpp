// The display state, the forwarding operations and the driver choice.
#include "platform/display.h"

#include <cmath>
#include <cstring>

#include "RES/draw/gfx2d.h"
#include "core/core_state.h"
#include "core/options.h"
#include "platform/platform_state.h"

// The driver whose Open last succeeded: a driver chosen after it was opened
// closes it first, so that switching never leaves a second display behind.
bool DisplayOpen(DisplayMode *mode) {
    if (!mode) return false;
    const DisplayDriver *&opened = gPlatformState.openDriver;
    // A driver opened earlier but no longer current is closed before the new one opens: the window
    // driver opened, then SelectDeviceDriver, then DisplayOpen closes the window driver first.
    if (opened && opened != gPlatformState.CurrentDisplayDriver) {
        opened->close();
        opened = nullptr;
    }
    bool ok = gPlatformState.CurrentDisplayDriver->open(mode);
    // A failed open records no driver, so a later switch does not close it.
    opened = ok ? gPlatformState.CurrentDisplayDriver : nullptr;
    return ok;
}

void DisplayClose() {
    // The current driver is closed even when its open failed or never ran; the one last opened is
    // closed as well when a switch came between.
    gPlatformState.CurrentDisplayDriver->close();
    const DisplayDriver *&opened = gPlatformState.openDriver;
    if (opened && opened != gPlatformState.CurrentDisplayDriver) opened->close();
    opened = nullptr;
}

void DisplayBlitWindow(DisplayMode *mode) { gPlatformState.CurrentDisplayDriver->blitWindow(mode); }
void DisplayPresent(DisplayMode *mode) { gPlatformState.CurrentDisplayDriver->present(mode); }
void DisplayBeginFrame(DisplayMode *mode) { gPlatformState.CurrentDisplayDriver->beginFrame(mode); }
void DisplayEndFrame() { gPlatformState.CurrentDisplayDriver->endFrame(); }
void DisplaySetPaletteHandle(PaletteEntries handle) { gPlatformState.CurrentDisplayDriver->setPaletteHandle(handle); }
void DisplaySetPalette(PaletteEntries entries) { gPlatformState.CurrentDisplayDriver->setPalette(entries); }

void DisplayLoadPalette(PaletteEntries entries) {
    if (!entries) return;
    gPlatformState.CurrentDisplayDriver->loadPalette(entries);
}

bool SelectFullScreenDriver() {
    // A failed probe leaves the window driver selected, with its flags, and reports false.
    if (!DDrawProbe()) {
        SelectWindowDriver();
        return false;
    }
    gPlatformState.CurrentDisplayDriver = &DDrawDriver;
    gPlatformState.CurrentVideoBackend = VideoBackendKind::FullScreen;
    gPlatformState.DirectDrawActive = 1;
    gCoreState.options.FullScreenMode = 1;
    gPlatformState.SoftwareRendering = 1;
    return true;
}

void SelectWindowDriver() {
    gPlatformState.CurrentDisplayDriver = &GdiDriver;
    gPlatformState.CurrentVideoBackend = VideoBackendKind::Window;
    gPlatformState.DirectDrawActive = 0;
    gCoreState.options.FullScreenMode = 0;
    gPlatformState.SoftwareRendering = 1;
}

void SelectDeviceDriver() {
    gPlatformState.CurrentDisplayDriver = &Display3dDriver;
    gPlatformState.CurrentVideoBackend = VideoBackendKind::Card;
    gPlatformState.DirectDrawActive = 0;
    gCoreState.options.FullScreenMode = 0;
    gPlatformState.SoftwareRendering = 0;
    // Only this choice sets CardMode and CardOptionFlag; neither of the other two choices clears
    // them.
    gCoreState.options.CardMode = 1;
    gPlatformState.CardOptionFlag = 1;
}

void ResolutionSize(int resolutionMode, uint16_t *width, uint16_t *height) {
    static const uint16_t kSizes[3][2] = {{640, 480}, {800, 600}, {1024, 768}};
    // Out-of-range modes fall back to 0: mode 5 gives 640 x 480. A null out-pointer is skipped.
    int m = resolutionMode >= 0 && resolutionMode <= 2 ? resolutionMode : 0;
    if (width) *width = kSizes[m][0];
    if (height) *height = kSizes[m][1];
}

uint8_t GammaCorrect(uint8_t c, float gamma) {
    // Zero, negative or NaN gamma, and gamma 1, leave the channel as it is.
    if (!(gamma > 0.0f) || gamma == 1.0f) return c;
    // Example: c = 64 with gamma 2 gives 256 x sqrt(0.25) = 128; c = 255 gives about 255.5, which
    // is clamped to 255 below.
    double v = 256.0 * std::pow(c / 256.0, 1.0 / double(gamma));
    return v >= 255.0 ? 255 : uint8_t(v);
}

void GammaCorrectPalette(uint8_t out[1024], const uint8_t *entries, float gamma) {
    // The spare fourth byte of every entry stays zero; only red, green and blue are copied.
    std::memset(out, 0, 1024);
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++) out[i * 4 + c] = entries[i * 4 + c];
    // Entries 0..9 and 246..255 keep their colours unchanged.
    for (int i = 10; i <= 245; i++)
        for (int c = 0; c < 3; c++) out[i * 4 + c] = GammaCorrect(out[i * 4 + c], gamma);
}
