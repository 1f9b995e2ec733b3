#include "x11_pixels.h"

#include <SDL_syswm.h>
#include <dlfcn.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#endif

namespace pc::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// (Xlib.h and XShm.h only for their types.)
struct XCalls {
  int (*flush)(Display*);
  int (*sync)(Display*, Bool);
  GC (*create_gc)(Display*, Drawable, unsigned long, XGCValues*);
  Status (*get_window_attributes)(Display*, Window, XWindowAttributes*);
  XErrorHandler (*set_error_handler)(XErrorHandler);
  char* (*display_string)(Display*);
  Bool (*shm_query)(Display*);
  XImage* (*shm_create_image)(Display*, Visual*, unsigned, int, char*, XShmSegmentInfo*, unsigned, unsigned);
  Bool (*shm_attach)(Display*, XShmSegmentInfo*);
  Bool (*shm_detach)(Display*, XShmSegmentInfo*);
  Bool (*shm_put_image)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned, Bool);
};

// A null library counts as a missing function, so a failed dlopen needs no check of its own.
template <typename Function>
bool find(void* library, const char* name, Function& function) {
  function = library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
  return function != nullptr;
}

// Set while an attach is tried: the server could not take the memory.
bool attach_refused = false;
// Stands in for Xlib's default handler, which would end the process on a refused attach; the
// result Xlib ignores.
int refuse_attach(Display*, XErrorEvent*) {
  attach_refused = true;
  return 0;
}

// A segment's id means the same memory only to a server on this machine.
bool local(const char* display) { return display && (display[0] == ':' || std::strncmp(display, "unix:", 5) == 0); }

}  // namespace

// The display belongs to SDL and is only borrowed; the two library handles and our mapping of the
// segment are released here.
struct X11Pixels::Shared {
  XCalls x{};
  void* x11 = nullptr;
  void* xext = nullptr;
  Display* display = nullptr;
  Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  XImage* image = nullptr;
  XShmSegmentInfo segment{};

  ~Shared() {
    // Must come before the libraries are let go, since XDestroyImage calls through a function
    // pointer in the image that leads into libX11.
    forget_image();
    if (xext) dlclose(xext);
    if (x11) dlclose(x11);
  }

  // Our side of the memory only: the server keeps its own attachment, and
  // the puts it has not carried out yet still read from it.
  void forget_image() {
    if (!image) return;
    shmdt(segment.shmaddr);
    image->data = nullptr;  // not the image's to free
    XDestroyImage(image);
    image = nullptr;
  }

  // The old memory is let go after the puts that read it (the server takes
  // requests in order); the new one is attached and, the one round trip,
  // checked.
  bool make_image(int width, int height) {
    if (image) {
      x.shm_detach(display, &segment);
      forget_image();
    }
    // Created without data because the segment's size depends on the bytes per line that Xlib
    // works out here.
    image = x.shm_create_image(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &segment,
                               static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!image) return false;
    // Pixels are written as whole 32-bit values, and the pitch is given in pixels, so a line must
    // be a whole number of them.
    if (image->bits_per_pixel != 32 || image->byte_order != LSBFirst || image->bytes_per_line % 4 != 0) {
      XDestroyImage(image);
      image = nullptr;
      return false;
    }
    // A 640x480 image with 2560 bytes a line takes 1,228,800 bytes. The cast comes before the
    // multiplication, so the product is not worked out in int.
    segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
    segment.shmaddr =
        segment.shmid < 0 ? reinterpret_cast<char*>(-1) : static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    // shmat reports failure as -1, not null; a shmget that failed is given the same value, so one
    // test covers both.
    if (segment.shmaddr == reinterpret_cast<char*>(-1)) {
      if (segment.shmid >= 0) shmctl(segment.shmid, IPC_RMID, nullptr);
      XDestroyImage(image);
      image = nullptr;
      return false;
    }
    segment.readOnly = False;
    image->data = segment.shmaddr;
    attach_refused = false;
    const XErrorHandler before = x.set_error_handler(refuse_attach);
    // The attach is only queued by its call, so a refusal reaches the handler during the sync; the
    // flag must be read after it and before the old handler returns.
    const bool attached = x.shm_attach(display, &segment) && x.sync(display, False) && !attach_refused;
    x.set_error_handler(before);
    // Removed once both sides let go, whichever way the process ends.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    // Every failure leaves no image, so pixels() gives null and the sizes 0.
    if (!attached) forget_image();
    return attached;
  }
};

// Defined here, where Shared is complete, because unique_ptr must be able to delete it.
X11Pixels::X11Pixels() = default;
X11Pixels::~X11Pixels() = default;

bool X11Pixels::open(SDL_Window* window) {
  // Dropped first, so a failed open leaves the object closed even if it was open before.
  shared_.reset();
  if constexpr (std::endian::native != std::endian::little) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  auto shared = std::make_unique<Shared>();
  Shared& s = *shared;
  // RTLD_NOLOAD gives a handle only if the library is already in the process, and null otherwise.
  s.x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  s.xext = dlopen("libXext.so.6", RTLD_LAZY | RTLD_NOLOAD);
  XCalls& x = s.x;
  if (!find(s.x11, "XFlush", x.flush) || !find(s.x11, "XSync", x.sync) || !find(s.x11, "XCreateGC", x.create_gc) ||
      !find(s.x11, "XGetWindowAttributes", x.get_window_attributes) ||
      !find(s.x11, "XSetErrorHandler", x.set_error_handler) || !find(s.x11, "XDisplayString", x.display_string) ||
      !find(s.xext, "XShmQueryExtension", x.shm_query) || !find(s.xext, "XShmCreateImage", x.shm_create_image) ||
      !find(s.xext, "XShmAttach", x.shm_attach) || !find(s.xext, "XShmDetach", x.shm_detach) ||
      !find(s.xext, "XShmPutImage", x.shm_put_image)) {
    return false;
  }
  s.display = info.info.x11.display;
  s.window = info.info.x11.window;
  if (!local(x.display_string(s.display)) || !x.shm_query(s.display)) return false;
  XWindowAttributes attributes{};
  if (!x.get_window_attributes(s.display, s.window, &attributes) || !attributes.visual) return false;
  const Visual& visual = *attributes.visual;
  if (visual.red_mask != 0xFF0000 || visual.green_mask != 0x00FF00 || visual.blue_mask != 0x0000FF ||
      (attributes.depth != 24 && attributes.depth != 32)) {
    return false;
  }
  s.visual = attributes.visual;
  s.depth = attributes.depth;
  s.gc = x.create_gc(s.display, s.window, 0, nullptr);
  if (!s.gc) return false;
  // Handed over only after every check has passed; until then an early return frees all of it
  // through the local pointer.
  shared_ = std::move(shared);
  return true;
}

bool X11Pixels::is_open() const { return shared_ != nullptr; }

// Nothing is asked of the server: like the window, what it holds for us
// goes with the connection when the process ends.
void X11Pixels::close() { shared_.reset(); }

// The same size keeps the image and its contents. Another size replaces it, so pointers taken from
// pixels() earlier are no longer valid, even when this returns false.
bool X11Pixels::fit(int width, int height) {
  if (!shared_ || width <= 0 || height <= 0) return false;
  const XImage* image = shared_->image;
  if (image && image->width == width && image->height == height) return true;
  return shared_->make_image(width, height);
}

std::uint32_t* X11Pixels::pixels() const {
  return shared_ && shared_->image ? reinterpret_cast<std::uint32_t*>(shared_->image->data) : nullptr;
}

int X11Pixels::width() const { return shared_ && shared_->image ? shared_->image->width : 0; }

int X11Pixels::height() const { return shared_ && shared_->image ? shared_->image->height : 0; }

int X11Pixels::pitch() const { return shared_ && shared_->image ? shared_->image->bytes_per_line / 4 : 0; }

void X11Pixels::send(const SDL_Rect* rects, int count) {
  if (!shared_ || !shared_->image) return;
  Shared& s = *shared_;
  const int width = s.image->width, height = s.image->height;
  for (int i = 0; i < count; ++i) {
    // Clipped to the image: in one 640 wide, a rectangle at x = 630 with w = 20 is sent as 10
    // columns, and one at x = -10 with w = 30 as columns 0 to 19.
    const int left = std::max(rects[i].x, 0), top = std::max(rects[i].y, 0);
    const int right = std::min(rects[i].x + rects[i].w, width), bottom = std::min(rects[i].y + rects[i].h, height);
    if (left >= right || top >= bottom) continue;
    // Source and target positions are the same, as the image maps one to one onto the window; the
    // final False asks for no completion event.
    s.x.shm_put_image(s.display, s.window, s.gc, s.image, left, top, left, top, static_cast<unsigned>(right - left),
                      static_cast<unsigned>(bottom - top), False);
  }
  s.x.flush(s.display);
}

#else  // no X11 in this SDL: SDL's own surface always

// Empty, but still needed as a complete type for the unique_ptr member.
struct X11Pixels::Shared {};
X11Pixels::X11Pixels() = default;
X11Pixels::~X11Pixels() = default;
bool X11Pixels::open(SDL_Window*) { return false; }
bool X11Pixels::is_open() const { return false; }
void X11Pixels::close() {}
bool X11Pixels::fit(int, int) { return false; }
std::uint32_t* X11Pixels::pixels() const { return nullptr; }
int X11Pixels::width() const { return 0; }
int X11Pixels::height() const { return 0; }
int X11Pixels::pitch() const { return 0; }
void X11Pixels::send(const SDL_Rect*, int) {}

#endif

}  // namespace pc::sdl
