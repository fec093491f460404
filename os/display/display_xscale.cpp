// Full screen scaled by the display server. Where X has its render and
// shared-memory extensions, the frame is converted at its own size into a
// segment the server reads (as a window's frame is) and the server is asked
// to draw it scaled into the window: the game's present then costs what it
// costs in a window, where writing the desktop-sized picture itself was
// twice the pixels. The X libraries are SDL's, already loaded; they are
// asked for by name so that the game needs no X to start. Anything missing
// or refused leaves the caller to scale the frame itself.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <dlfcn.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "os/display/display.h"
#include "os/os_state.h"

namespace {

struct XCalls {
    int (*sync)(Display *, Bool);
    GC (*createGC)(Display *, Drawable, unsigned long, XGCValues *);
    int (*freeGC)(Display *, GC);
    Pixmap (*createPixmap)(Display *, Drawable, unsigned, unsigned, unsigned);
    int (*freePixmap)(Display *, Pixmap);
    XErrorHandler (*setErrorHandler)(XErrorHandler);
    Status (*windowAttributes)(Display *, Window, XWindowAttributes *);
    Bool (*shmQuery)(Display *);
    XImage *(*shmCreateImage)(Display *, Visual *, unsigned, int, char *, XShmSegmentInfo *, unsigned, unsigned);
    Bool (*shmAttach)(Display *, XShmSegmentInfo *);
    Bool (*shmDetach)(Display *, XShmSegmentInfo *);
    Bool (*shmPut)(Display *, Drawable, GC, XImage *, int, int, int, int, unsigned, unsigned, Bool);
    Bool (*renderQuery)(Display *, int *, int *);
    XRenderPictFormat *(*findVisualFormat)(Display *, const Visual *);
    Picture (*createPicture)(Display *, Drawable, const XRenderPictFormat *, unsigned long,
                             const XRenderPictureAttributes *);
    void (*freePicture)(Display *, Picture);
    void (*setTransform)(Display *, Picture, XTransform *);
    void (*setFilter)(Display *, Picture, const char *, XFixed *, int);
    void (*composite)(Display *, int, Picture, Picture, Picture, int, int, int, int, int, int, unsigned, unsigned);
    void (*fill)(Display *, int, Picture, const XRenderColor *, int, int, unsigned, unsigned);
    XImage *(*getImage)(Display *, Drawable, int, int, unsigned, unsigned, unsigned long, int);
};

template <class F>
bool Find(void *lib, const char *name, F *to) {
    *to = lib ? reinterpret_cast<F>(dlsym(lib, name)) : nullptr;
    return *to != nullptr;
}

bool LoadCalls(XCalls *c) {
    void *x = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    void *ext = dlopen("libXext.so.6", RTLD_LAZY);
    void *render = dlopen("libXrender.so.1", RTLD_LAZY);
    // The handles stay open: SDL holds the X library for the process's
    // life, and the calls are kept.
    return Find(x, "XSync", &c->sync) && Find(x, "XCreateGC", &c->createGC) && Find(x, "XFreeGC", &c->freeGC) &&
           Find(x, "XCreatePixmap", &c->createPixmap) && Find(x, "XFreePixmap", &c->freePixmap) &&
           Find(x, "XSetErrorHandler", &c->setErrorHandler) && Find(x, "XGetWindowAttributes", &c->windowAttributes) &&
           Find(x, "XGetImage", &c->getImage) && Find(ext, "XShmQueryExtension", &c->shmQuery) &&
           Find(ext, "XShmCreateImage", &c->shmCreateImage) && Find(ext, "XShmAttach", &c->shmAttach) &&
           Find(ext, "XShmDetach", &c->shmDetach) && Find(ext, "XShmPutImage", &c->shmPut) &&
           Find(render, "XRenderQueryExtension", &c->renderQuery) &&
           Find(render, "XRenderFindVisualFormat", &c->findVisualFormat) &&
           Find(render, "XRenderCreatePicture", &c->createPicture) &&
           Find(render, "XRenderFreePicture", &c->freePicture) &&
           Find(render, "XRenderSetPictureTransform", &c->setTransform) &&
           Find(render, "XRenderSetPictureFilter", &c->setFilter) && Find(render, "XRenderComposite", &c->composite) &&
           Find(render, "XRenderFillRectangle", &c->fill);
}

}  // namespace

struct OsXScale {
    XCalls x{};
    Display *display = nullptr;
    Window window = 0;
    XShmSegmentInfo shm{};
    bool attached = false;
    XImage *image = nullptr;
    Pixmap pixmap = 0;
    GC gc = nullptr;
    Picture source = 0, target = 0;
    int frameW = 0, frameH = 0;
    OsFramePlace scaledTo{};  // the place the source's transform is for
};

namespace {

bool gRefused = false;
int NoteRefusal(Display *, XErrorEvent *) {
    gRefused = true;
    return 0;
}

void Drop(OsXScale *s) {
    if (s->display) {
        if (s->source) s->x.freePicture(s->display, s->source);
        if (s->target) s->x.freePicture(s->display, s->target);
        if (s->gc) s->x.freeGC(s->display, s->gc);
        if (s->pixmap) s->x.freePixmap(s->display, s->pixmap);
        if (s->attached) s->x.shmDetach(s->display, &s->shm);
        s->x.sync(s->display, False);
    }
    // The image's pixels are the segment's, not the X library's to free.
    if (s->image) {
        s->image->data = nullptr;
        XDestroyImage(s->image);
    }
    if (s->shm.shmaddr && s->shm.shmaddr != reinterpret_cast<char *>(-1)) shmdt(s->shm.shmaddr);
    delete s;
}

}  // namespace

bool osXScaleStart(void *sdlWindow, int frameW, int frameH) {
    osXScaleStop();
    if (!sdlWindow || frameW <= 0 || frameH <= 0) return false;
    if (const char *own = std::getenv("RUVO_OWN_SCALE"); own && *own && std::strcmp(own, "0") != 0) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(static_cast<SDL_Window *>(sdlWindow), &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    auto *s = new OsXScale;
    s->display = info.info.x11.display;
    s->window = info.info.x11.window;
    s->frameW = frameW;
    s->frameH = frameH;
    XCalls &x = s->x;
    int event = 0, error = 0;
    XWindowAttributes a{};
    if (!LoadCalls(&x) || !x.shmQuery(s->display) || !x.renderQuery(s->display, &event, &error) ||
        !x.windowAttributes(s->display, s->window, &a)) {
        s->display = nullptr;
        Drop(s);
        return false;
    }
    // The frame is written as 0x..RRGGBB words: anything else is left to
    // the caller's own conversion.
    s->image = x.shmCreateImage(s->display, a.visual, unsigned(a.depth), ZPixmap, nullptr, &s->shm, unsigned(frameW),
                                unsigned(frameH));
    const XRenderPictFormat *format = x.findVisualFormat(s->display, a.visual);
    if (!s->image || !format || s->image->bits_per_pixel != 32 || s->image->byte_order != LSBFirst ||
        s->image->red_mask != 0xFF0000 || s->image->green_mask != 0xFF00 || s->image->blue_mask != 0xFF ||
        s->image->bytes_per_line < frameW * 4) {
        Drop(s);
        return false;
    }
    s->shm.shmid = shmget(IPC_PRIVATE, size_t(s->image->bytes_per_line) * size_t(frameH), IPC_CREAT | 0600);
    if (s->shm.shmid < 0) {
        Drop(s);
        return false;
    }
    s->shm.shmaddr = s->image->data = static_cast<char *>(shmat(s->shm.shmid, nullptr, 0));
    s->shm.readOnly = False;
    if (s->shm.shmaddr == reinterpret_cast<char *>(-1)) {
        shmctl(s->shm.shmid, IPC_RMID, nullptr);
        s->image->data = nullptr;
        Drop(s);
        return false;
    }
    // A server on another machine cannot reach the segment and says so
    // only later: the answer is waited for here.
    gRefused = false;
    const XErrorHandler before = x.setErrorHandler(NoteRefusal);
    s->attached = x.shmAttach(s->display, &s->shm);
    s->pixmap = x.createPixmap(s->display, s->window, unsigned(frameW), unsigned(frameH), unsigned(a.depth));
    s->gc = x.createGC(s->display, s->pixmap, 0, nullptr);
    s->source = x.createPicture(s->display, s->pixmap, format, 0, nullptr);
    s->target = x.createPicture(s->display, s->window, format, 0, nullptr);
    if (s->source) x.setFilter(s->display, s->source, FilterNearest, nullptr, 0);
    x.sync(s->display, False);
    x.setErrorHandler(before);
    // Marked for removal now: it goes when both sides have let go of it.
    shmctl(s->shm.shmid, IPC_RMID, nullptr);
    if (gRefused || !s->attached || !s->pixmap || !s->gc || !s->source || !s->target) {
        if (gRefused) s->attached = false;
        Drop(s);
        return false;
    }
    gOs.screen.xscale = s;
    return true;
}

void osXScaleStop() {
    if (gOs.screen.xscale) Drop(gOs.screen.xscale);
    gOs.screen.xscale = nullptr;
}

void osXScaleRowsShown(int srcY0, int srcY1, int srcH, int dstH, int *dstY0, int *dstY1) {
    // Every output row whose centre falls in the frame rows, with a 32nd of
    // a frame row and a window row to spare each way: the server's scale is
    // fixed-point, a little off ours.
    const int64_t num = 32 * int64_t(srcH);
    const int64_t low = (int64_t(32 * srcY0 - 1) * dstH) / num, high = (int64_t(32 * srcY1 + 1) * dstH + num - 1) / num;
    *dstY0 = int(std::max<int64_t>(0, low - 1));
    *dstY1 = int(std::min<int64_t>(dstH, high + 1));
}

bool osXScaleShow(const void *frame, int pitch, bool rgb565, const OsFramePlace &place, int windowW, int windowH,
                  const uint8_t *changedRows, bool whole) {
    OsXScale *s = gOs.screen.xscale;
    if (!s || place.w <= 0 || place.h <= 0) return false;
    XCalls &x = s->x;
    if (!(place == s->scaledTo)) {
        XTransform t{};
        t.matrix[0][0] = XDoubleToFixed(double(s->frameW) / place.w);
        t.matrix[1][1] = XDoubleToFixed(double(s->frameH) / place.h);
        t.matrix[2][2] = XDoubleToFixed(1);
        x.setTransform(s->display, s->source, &t);
        s->scaledTo = place;
        whole = true;
    }
    constexpr int kRuns = 16;
    OsFramePlace runs[kRuns];
    const int count = osScaleFrame(frame, pitch, s->frameW, s->frameH, rgb565,
                                   reinterpret_cast<uint32_t *>(s->image->data), s->image->bytes_per_line,
                                   {0, 0, s->frameW, s->frameH}, whole ? nullptr : changedRows, runs, kRuns);
    if (whole) {
        const XRenderColor black{0, 0, 0, 0xFFFF};
        x.fill(s->display, PictOpSrc, s->target, &black, 0, 0, unsigned(windowW), unsigned(windowH));
    }
    for (int i = 0; i < count; i++) {
        const OsFramePlace &r = runs[i];
        x.shmPut(s->display, s->pixmap, s->gc, s->image, 0, r.y, 0, r.y, unsigned(r.w), unsigned(r.h), False);
        int y0 = 0, y1 = 0;
        osXScaleRowsShown(r.y, r.y + r.h, s->frameH, place.h, &y0, &y1);
        x.composite(s->display, PictOpSrc, s->source, 0, s->target, 0, y0, 0, 0, place.x, place.y + y0,
                    unsigned(place.w), unsigned(y1 - y0));
    }
    // The segment is written again next frame: the server has read it when
    // it answers.
    if (count > 0 || whole) x.sync(s->display, False);
    return true;
}

bool osXScaleReadShown(int wx, int wy, uint32_t *rgb) {
    OsXScale *s = gOs.screen.xscale;
    if (!s || !rgb) return false;
    XImage *one = s->x.getImage(s->display, s->window, wx, wy, 1, 1, AllPlanes, ZPixmap);
    if (!one) return false;
    *rgb = uint32_t(XGetPixel(one, 0, 0)) & 0xFFFFFF;
    XDestroyImage(one);
    return true;
}
