// Putting the program's 0x00RRGGBB pixels straight into X windows. They go
// out in strips through one small shared-memory buffer (MIT-SHM), which the
// server reads without a copy through the socket; without it (a remote
// display) Xlib sends them from where they lie.
#include "host/sdl/x11canvas.h"
#include "host/sdl/x11wm.h"

// Before Xlib, whose X.h takes the name CursorShape for a macro.
#include "host/sdl/blit.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <vector>

// 2 MiB: a whole frame goes out about as fast as through a window-sized
// buffer, and a scaled row of the widest window (16384 pixels at scale 3) fits.
#define STRIP_PIXELS (512 * 1024)

struct X11Canvas {
    Display* display = nullptr;
    Visual* visual = nullptr;  // of the first window drawn into; the others match it
    GC gc = nullptr;
    XShmSegmentInfo shm{};
    uint32_t* shared = nullptr;   // STRIP_PIXELS pixels the server reads, or null
    std::vector<uint32_t> strip;  // scaled rows on their way out without shared memory
};

static bool shmFailed = false;

static int noteShmFailure(Display*, XErrorEvent*) {
    shmFailed = true;
    return 0;
}

// The server refuses (BadAccess) when it cannot see our memory: a remote display.
static bool attachShared(X11Canvas* c) {
    if (!XShmQueryExtension(c->display)) return false;
    int id = shmget(IPC_PRIVATE, STRIP_PIXELS * sizeof(uint32_t), IPC_CREAT | 0600);
    if (id < 0) return false;
    void* at = shmat(id, nullptr, 0);
    if (at != (void*)-1) {
        c->shm.shmid = id;
        c->shm.shmaddr = (char*)at;
        c->shm.readOnly = True;
        XSync(c->display, False);
        shmFailed = false;
        XErrorHandler old = XSetErrorHandler(noteShmFailure);
        bool attached = XShmAttach(c->display, &c->shm) && (XSync(c->display, False), !shmFailed);
        XSetErrorHandler(old);
        if (attached)
            c->shared = (uint32_t*)at;
        else
            shmdt(at);
    }
    shmctl(id, IPC_RMID, nullptr);  // gone once both sides let go of it
    return c->shared != nullptr;
}

X11Canvas* x11CanvasCreate(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!x11WindowOf(window, &display, &xwindow)) return nullptr;
    X11Canvas* canvas = new X11Canvas;
    canvas->display = display;
    attachShared(canvas);
    return canvas;
}

void x11CanvasDestroy(X11Canvas* canvas) {
    if (!canvas) return;
    if (canvas->shared) {
        XShmDetach(canvas->display, &canvas->shm);
        XSync(canvas->display, False);
        shmdt(canvas->shm.shmaddr);
    }
    if (canvas->gc) XFreeGC(canvas->display, canvas->gc);
    delete canvas;
}

static bool pixelsAre32Bits(Display* d, int depth) {
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(d, &count);
    bool found = false;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth) found = formats[i].bits_per_pixel == 32;
    if (formats) XFree(formats);
    return found;
}

// SDL gives its windows a DirectColor visual where there is one, with a
// colour map of straight ramps: then too a pixel is its colour. A depth-32
// visual would take the unused top byte as alpha, so only 24.
static bool takesXrgb(Display* d, const XWindowAttributes& a) {
    const Visual* v = a.visual;
    bool direct = v && (v->c_class == TrueColor || v->c_class == DirectColor);
    return a.depth == 24 && direct && v->red_mask == 0xFF0000 && v->green_mask == 0xFF00 && v->blue_mask == 0xFF &&
           pixelsAre32Bits(d, a.depth);
}

unsigned long x11CanvasWindow(X11Canvas* canvas, SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!canvas || !x11WindowOf(window, &display, &xwindow) || display != canvas->display) return 0;
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(display, xwindow, &attrs) || !takesXrgb(display, attrs)) return 0;
    if (canvas->visual && canvas->visual->visualid != attrs.visual->visualid) return 0;
    if (!canvas->gc) {
        canvas->visual = attrs.visual;
        canvas->gc = XCreateGC(canvas->display, xwindow, 0, nullptr);  // serves every window alike
    }
    return xwindow;
}

void x11CanvasFill(X11Canvas* canvas, unsigned long xwindow, int x, int y, int width, int height, uint32_t rgb) {
    if (width <= 0 || height <= 0) return;
    XSetForeground(canvas->display, canvas->gc, rgb);  // a pixel is its colour
    XFillRectangle(canvas->display, xwindow, canvas->gc, x, y, (unsigned)width, (unsigned)height);
}

static int nativeByteOrder() {
    const uint16_t one = 1;
    return *(const uint8_t*)&one ? LSBFirst : MSBFirst;
}

// Sent through the socket from where the pixels lie; Xlib is done with them on return.
static void putPlain(X11Canvas* c, Window xwindow, const uint32_t* pixels, int stride, int width, int height, int x,
                     int y) {
    XImage* image = XCreateImage(c->display, c->visual, 24, ZPixmap, 0, (char*)pixels, (unsigned)width,
                                 (unsigned)height, 32, stride * 4);
    if (!image) return;
    image->byte_order = nativeByteOrder();  // Xlib swaps for a server of the other order
    XPutImage(c->display, xwindow, c->gc, image, 0, 0, x, y, (unsigned)width, (unsigned)height);
    image->data = nullptr;  // the pixels are the caller's
    XDestroyImage(image);
}

// The shared strip is read by the server later: it is not written again
// before the server has finished with it.
static void putShared(X11Canvas* c, Window xwindow, int width, int height, int x, int y) {
    XImage* image = XShmCreateImage(c->display, c->visual, 24, ZPixmap, (char*)c->shared, &c->shm, (unsigned)width,
                                    (unsigned)height);
    if (!image) return;
    XShmPutImage(c->display, xwindow, c->gc, image, 0, 0, x, y, (unsigned)width, (unsigned)height, False);
    XSync(c->display, False);
    image->data = nullptr;
    XDestroyImage(image);
}

void x11CanvasPut(X11Canvas* canvas, unsigned long xwindow, const uint32_t* pixels, int stride, int width, int height,
                  int x, int y, int scale) {
    if (width <= 0 || height <= 0 || !canvas->gc) return;
    if (!canvas->shared && scale == 1) {
        putPlain(canvas, xwindow, pixels, stride, width, height, x, y);
        return;
    }
    int outWidth = width * scale;
    int rows = std::max(1, STRIP_PIXELS / (outWidth * scale));
    bool shared = canvas->shared && (size_t)outWidth * scale <= STRIP_PIXELS;
    if (!shared) canvas->strip.resize((size_t)outWidth * rows * scale);
    uint32_t* strip = shared ? canvas->shared : canvas->strip.data();
    for (int row = 0; row < height; row += rows) {
        int n = std::min(rows, height - row);
        blitScaled(pixels + (size_t)row * stride, stride, strip, outWidth, width, n, scale);
        if (shared)
            putShared(canvas, xwindow, outWidth, n * scale, x, y + row * scale);
        else
            putPlain(canvas, xwindow, strip, outWidth, outWidth, n * scale, x, y + row * scale);
    }
}

void x11CanvasFlush(X11Canvas* canvas) {
    XSync(canvas->display, False);
}
