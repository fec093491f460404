// The document viewer over arbitrary page bytes: laid out and drawn into a
// small surface, links followed, with pages, links and media names of any
// length.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "RES/draw/gfx2d.h"
#include "RES/store/resman.h"
#include "gui/widgets/docviewer.h"
#include "gui/widgets/widgets_state.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static std::vector<uint8_t> pixels(160 * 120);
    // The media each page registers go when the page does, as a mission's
    // go at its end: thousands of pages' names would otherwise fill the
    // resource handles.
    static bool marked = (resmanMark(), true);
    (void)marked;
    Surface surface{};
    surface.pixels = pixels.data();
    surface.width = 160;
    surface.height = 120;
    surface.pitch = 160;
    surface.bytesPerPixel = 1;
    const ClipRect rect{10, 10, 149, 109};
    docResetViewer();
    gGuiWidgetsState.docViewer.page = static_cast<char *>(std::calloc(kDocPageBytes, 1));
    gGuiWidgetsState.docViewer.pageSize = size < kDocPageBytes ? size : kDocPageBytes;
    if (gGuiWidgetsState.docViewer.pageSize)
        std::memcpy(gGuiWidgetsState.docViewer.page, data, gGuiWidgetsState.docViewer.pageSize);
    gGuiWidgetsState.docViewer.rect = rect;
    std::strcpy(gGuiWidgetsState.docViewer.loaded, gGuiWidgetsState.docViewer.requested);
    gGuiWidgetsState.docViewer.drawing = 0;
    docRenderPage();
    if (gGuiWidgetsState.docViewer.linkCount < 0 || gGuiWidgetsState.docViewer.linkCount > kDocLinks) std::abort();
    if (gGuiWidgetsState.docViewer.mediaCount < 0 || gGuiWidgetsState.docViewer.mediaCount > kDocMedia) std::abort();
    for (int i = 0; i < gGuiWidgetsState.docViewer.linkCount; ++i)
        if (!std::memchr(gGuiWidgetsState.docViewer.links[i].target, 0, kDocNameBytes)) std::abort();
    docDrawViewer(&surface, &rect);
    for (int i = 0; i < gGuiWidgetsState.docViewer.linkCount && i < 4; ++i) {
        gPlatformState.mouse.x = (gGuiWidgetsState.docViewer.links[i].x0 + gGuiWidgetsState.docViewer.links[i].x1) / 2;
        gPlatformState.mouse.y = (gGuiWidgetsState.docViewer.links[i].y0 + gGuiWidgetsState.docViewer.links[i].y1) / 2;
        docFollowLink();
    }
    docResetViewer();
    resmanRelease();
    return 0;
}
