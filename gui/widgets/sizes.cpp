// The GUI grows with the display. At 800x600 and 1024x768 the windows grow
// by the screen's ratio, and the text with them: every font the start-up
// registered from "vek\resource\fonts" is drawn in the font of the same
// file name in the screen size's folder ("...\fonts\1024x768\"), where the
// data has one. The HUD's fonts are the HUD's and stay as they are.
#include <cstdio>
#include <cstring>

#include "RES/fonts/font.h"
#include "RES/res_state.h"
#include "RES/store/resman.h"
#include "core/files.h"
#include "gui/screen.h"
#include "gui/widgets/gadgets.h"
#include "gui/widgets/widgets_state.h"

namespace {

constexpr int kMaxSizedFonts = kGuiMaxSizedFonts;
constexpr char kFontFolder[] = "vek\\resource\\fonts\\";

using SizedFont = GuiSizedFont;

bool IsFont(const ResourceHandle &h) { return h.type == ResFon2RFont || h.type == ResFnt2RFont; }

// The handle's file name when it lies directly in the fonts' folder.
const char *FontFileName(const ResourceHandle &h) {
    const size_t n = sizeof kFontFolder - 1;
    if (std::strncmp(h.name, kFontFolder, n) != 0) return nullptr;
    const char *file = h.name + n;
    return *file && !std::strchr(file, '\\') ? file : nullptr;
}

const SizedFont *Find(const ResourceHandle *font) {
    for (int i = 0; i < gGuiWidgetsState.sizedFontCount; ++i) {
        const SizedFont &s = gGuiWidgetsState.sizedFonts[i];
        // A handle given back since (a new start-up) holds another resource.
        if (s.font == font)
            return s.font->generation == s.fontGeneration && s.sized->generation == s.sizedGeneration ? &s : nullptr;
    }
    return nullptr;
}

}  // namespace

void guiChooseFontSet() {
    gGuiWidgetsState.sizedFontCount = 0;
    const Surface *screen = guiScreen();
    if (!screen || (screen->width == 640 && screen->height == 480)) return;
    char folder[32];
    std::snprintf(folder, sizeof folder, "%dx%d", screen->width, screen->height);
    // Only the fonts registered so far: the larger ones join the list below.
    const int count = gRes.RESMAN.count;
    for (int i = 0; i < count && gGuiWidgetsState.sizedFontCount < kMaxSizedFonts; ++i) {
        ResourceHandle &h = gRes.RESMAN.handles[i];
        const char *file = IsFont(h) ? FontFileName(h) : nullptr;
        if (!file) continue;
        char path[ResourceNameBytes];
        const int n = std::snprintf(path, sizeof path, "%s%s\\%s", kFontFolder, folder, file);
        if (n <= 0 || n >= (int)sizeof path || !GameFileExists(path)) continue;
        // Loaded now, with the start-up's resources, so that a mission's
        // release keeps it as it keeps the font it stands for.
        ResourceHandle *sized = resmanRegisterLoad(path, h.type);
        if (!sized || !sized->data) continue;
        gGuiWidgetsState.sizedFonts[gGuiWidgetsState.sizedFontCount++] = {&h, h.generation, sized, sized->generation};
    }
}

BitmapFont *guiFont(ResourceHandle *font) {
    if (!font) return nullptr;
    if (const SizedFont *s = Find(font)) return static_cast<BitmapFont *>(resmanLoad(s->sized));
    return static_cast<BitmapFont *>(resmanLoad(font));
}

int guiScaleToScreen(int length) {
    const Surface *screen = guiScreen();
    return screen && screen->width > 640 ? length * screen->width / 640 : length;
}
