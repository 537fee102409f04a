// src/win/peer/x11/X11Present.cpp
// Showing framebuffers: one image per window, in shared memory when the server can attach it,
// updated and put only where the window layer says pixels changed.
#include "win/peer/x11/X11Peer.h"

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>

namespace win::peer::x11 {

namespace {

// While the first segment is attached, a refusal of the attach (or of its detach, after a
// refusal) is noted here; other errors go to the handler that was installed before.
constexpr unsigned char kShmAttach = 1, kShmDetach = 2;  // minor codes of MIT-SHM requests
bool gAttachFailed = false;
XErrorHandler gOuterHandler = nullptr;
int CatchAttachError(Display* display, XErrorEvent* error) {
    const bool shm =
        error->request_code >= 128 && (error->minor_code == kShmAttach || error->minor_code == kShmDetach);
    if (!shm) return gOuterHandler ? gOuterHandler(display, error) : 0;
    gAttachFailed = true;
    return 0;
}

RECT Clip(const RECT& r, int width, int height) {
    return {std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, width),
            std::min<LONG>(r.bottom, height)};
}
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// How far a colour channel of 8 bits moves to land in `mask`.
int MaskShift(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}
int MaskBits(unsigned long mask) {
    int bits = 0;
    for (; mask; mask >>= 1) bits += int(mask & 1);
    return bits;
}
unsigned long PlaceChannel(unsigned value8, unsigned long mask) {
    const int bits = MaskBits(mask);
    const unsigned long scaled = bits >= 8 ? (unsigned long)value8 << (bits - 8) : value8 >> (8 - bits);
    return (scaled << MaskShift(mask)) & mask;
}

}  // namespace

WindowImage::WindowImage(Display* display, Visual* visual, int depth, int width, int height, bool shared)
    : FDisplay(display) {
    if (shared) {
        FImage = XShmCreateImage(display, visual, unsigned(depth), ZPixmap, nullptr, &FSegment,
                                 unsigned(width), unsigned(height));
        if (FImage) {
            FSegment.shmid =
                shmget(IPC_PRIVATE, std::size_t(FImage->bytes_per_line) * FImage->height, IPC_CREAT | 0600);
            void* address =
                FSegment.shmid >= 0 ? shmat(FSegment.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
            if (address == reinterpret_cast<void*>(-1)) {
                if (FSegment.shmid >= 0) shmctl(FSegment.shmid, IPC_RMID, nullptr);
                XDestroyImage(FImage);
                FImage = nullptr;
            } else {
                FSegment.shmaddr = FImage->data = static_cast<char*>(address);
                FSegment.readOnly = False;
                XShmAttach(display, &FSegment);
                // Linux keeps a removed segment until the last detach, so a crash leaks nothing.
                shmctl(FSegment.shmid, IPC_RMID, nullptr);
                FShared = true;
            }
        }
    }
    if (!FImage) {
        const int pad = 32;
        FImage = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, nullptr, unsigned(width),
                              unsigned(height), pad, 0);
        if (FImage) {
            FHeap.assign(std::size_t(FImage->bytes_per_line) * FImage->height, 0);
            FImage->data = FHeap.data();
        }
    }
}

WindowImage::~WindowImage() {
    if (!FImage) return;
    if (FShared) {
        XShmDetach(FDisplay, &FSegment);
        shmdt(FSegment.shmaddr);
    }
    FImage->data = nullptr;  // ours, not Xlib's to free
    XDestroyImage(FImage);
}

// Shared memory needs a local server that accepts our segment; a remote display or a server
// in another IPC namespace refuses it, which only a round trip tells. Asked once, with the first
// image that would use it.
void X11Peer::EnsureImage(X11Window& window, int width, int height) {
    if (window.image && window.image->Width() == width && window.image->Height() == height) return;
    WaitForPut(window);
    window.image.reset();
    if (FShm == ShmState::Unknown) {
        FShm = ShmState::Unusable;
        if (XShmQueryExtension(FDisplay)) {
            FShmCompletion = XShmGetEventBase(FDisplay) + ShmCompletion;
            gAttachFailed = false;
            XErrorHandler previous = XSetErrorHandler(CatchAttachError);
            gOuterHandler = previous;
            auto image = std::make_unique<WindowImage>(FDisplay, FVisual, FDepth, width, height, true);
            XSync(FDisplay, False);
            if (image->Shared() && !gAttachFailed) {
                FShm = ShmState::Usable;
                window.image = std::move(image);
            } else {
                image.reset();  // its detach is refused too: the server never attached it
                XSync(FDisplay, False);
            }
            XSetErrorHandler(previous);
            if (window.image) return;
        }
    }
    window.image =
        std::make_unique<WindowImage>(FDisplay, FVisual, FDepth, width, height, FShm == ShmState::Usable);
}

void X11Peer::CopyPixels(WindowImage& image, const Framebuffer& pixels, const RECT& area) const {
    XImage* x = image.Image();
    const int width = area.right - area.left;
    if (FDirectPixels && x->bits_per_pixel == 32) {
        for (int y = area.top; y < area.bottom; ++y)
            std::memcpy(x->data + std::size_t(y) * x->bytes_per_line + std::size_t(area.left) * 4,
                        pixels.Data() + std::size_t(y) * pixels.Width() + area.left, std::size_t(width) * 4);
        return;
    }
    for (int y = area.top; y < area.bottom; ++y)
        for (int px = area.left; px < area.right; ++px) {
            const Pixel p = pixels.At(px, y);
            const unsigned long value = PlaceChannel((p >> 16) & 0xFF, FVisual->red_mask) |
                                        PlaceChannel((p >> 8) & 0xFF, FVisual->green_mask) |
                                        PlaceChannel(p & 0xFF, FVisual->blue_mask);
            XPutPixel(x, px, y, value);
        }
}

void X11Peer::EnsureGc(X11Window& window) {
    if (FGc) return;
    XGCValues values{};
    values.graphics_exposures = False;  // no NoExpose event after every put
    FGc = XCreateGC(FDisplay, window.xid, GCGraphicsExposures, &values);
}

void X11Peer::PutImage(X11Window& window, const RECT& area) {
    EnsureGc(window);
    WindowImage& image = *window.image;
    const auto w = unsigned(area.right - area.left), h = unsigned(area.bottom - area.top);
    if (image.Shared()) {
        XShmPutImage(FDisplay, window.xid, FGc, image.Image(), area.left, area.top, area.left, area.top, w, h,
                     True);
        image.putPending = true;
    } else {
        XPutImage(FDisplay, window.xid, FGc, image.Image(), area.left, area.top, area.left, area.top, w, h);
    }
}

// The server reads a shared image when it gets to the put; writing into it before then would show
// a mix of two frames. Bounded, in case the window went away and no completion comes.
void X11Peer::WaitForPut(X11Window& window) {
    if (!window.image || !window.image->putPending) return;
    struct Match {
        int type;
        Window xid;
    } match{FShmCompletion, window.xid};
    auto isCompletion = [](Display*, XEvent* e, XPointer arg) -> Bool {
        const auto* m = reinterpret_cast<const Match*>(arg);
        return e->type == m->type && reinterpret_cast<XShmCompletionEvent*>(e)->drawable == m->xid;
    };
    const TimePoint deadline = Now() + 100;
    XEvent event;
    while (!XCheckIfEvent(FDisplay, &event, isCompletion, reinterpret_cast<XPointer>(&match))) {
        const TimePoint now = Now();
        if (now >= deadline) break;
        pollfd p{ConnectionNumber(FDisplay), POLLIN, 0};
        poll(&p, 1, int(deadline - now));
    }
    window.image->putPending = false;
}

// The first frame of a window goes to the server straight from the framebuffer: no image to
// allocate and fill, no shared memory to set up, which would cost more than the frame itself
// at start-up. From the second frame on, the window keeps its image (see WindowImage).
void X11Peer::PutFromFramebuffer(X11Window& window, const Framebuffer& pixels, const RECT& area) {
    XImage* image = XCreateImage(FDisplay, FVisual, unsigned(FDepth), ZPixmap, 0,
                                 const_cast<char*>(reinterpret_cast<const char*>(pixels.Data())),
                                 unsigned(pixels.Width()), unsigned(pixels.Height()), 32, pixels.Width() * 4);
    if (!image) return;
    EnsureGc(window);
    XPutImage(FDisplay, window.xid, FGc, image, area.left, area.top, area.left, area.top,
              unsigned(area.right - area.left), unsigned(area.bottom - area.top));
    image->data = nullptr;  // the framebuffer's, not Xlib's to free
    XDestroyImage(image);
}

void X11Peer::Present(PeerWindow w, const Framebuffer& pixels, const RECT& changed) {
    X11Window* window = Find(w);
    if (!window || pixels.Width() <= 0 || pixels.Height() <= 0) return;
    const bool first = !window->presented;
    window->presented = true;
    FPresentedOnce = true;
    if (first && FDirectPixels) {
        const RECT area = Clip(changed, pixels.Width(), pixels.Height());
        if (!Empty(area)) PutFromFramebuffer(*window, pixels, area);
        XFlush(FDisplay);
        return;
    }
    const bool fresh = !window->image || window->image->Width() != pixels.Width() ||
                       window->image->Height() != pixels.Height();
    EnsureImage(*window, pixels.Width(), pixels.Height());
    if (!window->image->Valid()) return;
    const RECT area = Clip(changed, pixels.Width(), pixels.Height());
    WaitForPut(*window);
    // A new image starts empty: it takes the whole framebuffer, so exposures can be answered from it.
    CopyPixels(*window->image, pixels, fresh ? RECT{0, 0, pixels.Width(), pixels.Height()} : area);
    if (Empty(area)) return;
    PutImage(*window, area);
    XFlush(FDisplay);
}

// An exposed part is shown again from the image we keep; only what it does not cover goes to
// the window layer.
bool X11Peer::ReshowExposed(X11Window& window, const RECT& area) {
    if (!window.image || !window.image->Valid()) return false;
    const RECT inside = Clip(area, window.image->Width(), window.image->Height());
    if (!Empty(inside)) {
        WaitForPut(window);
        PutImage(window, inside);
    }
    return inside == area;
}

}  // namespace win::peer::x11
