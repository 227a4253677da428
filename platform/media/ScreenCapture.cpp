/*
 * Copies rectangles of the X root window into BGR frames, blends the cursor in, and separately
 * takes the Escape key for the whole screen. ScreenCapture::Grab clears the frame, clips the
 * rectangle to the screen, fetches the pixels through shared memory or a plain XGetImage, converts
 * them and draws the cursor last; it needs a successful Open. InterruptKeys works on its own
 * connection in the order Grab, Poll, Release. Each class keeps its connection in an Impl whose
 * destructor closes it.
 */
#include "platform/media/ScreenCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qm::media {

namespace {

constexpr int kVkEscape = 27;

// The byte shift of a channel mask of a 32-bit pixel.
int MaskShift(unsigned long mask) {
  int shift = 0;
  // A mask of 0xFF0000 gives 16 and 0xFF gives 0; the test for zero keeps an empty mask from
  // looping for ever.
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// The server's reply to a failed request ends only that request.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The key code the server gives the keysym, or 0.
xcb_keycode_t KeycodeOf(xcb_connection_t* connection, xcb_keysym_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
      connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
  if (!map) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
  const int perCode = map->keysyms_per_keycode;
  xcb_keycode_t found = 0;
  // The reply is a flat table with perCode keysyms for each key code. With a lowest code of 8 and
  // 7 keysyms per code, entry 15 belongs to code 8 + 15 / 7 = 10.
  for (int i = 0; i < count * perCode && !found; ++i)
    if (syms[i] == keysym) found = static_cast<xcb_keycode_t>(setup->min_keycode + i / perCode);
  std::free(map);
  return found;
}

// Waits until the server has handled every request sent so far.
void Sync(xcb_connection_t* connection) {
  // The server handles the requests of a connection in order, so a reply to this query, which
  // changes nothing, proves that the earlier ones are done.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

}  // namespace

struct ScreenCapture::Impl {
  Display* display = nullptr;
  Window root = 0;
  int screenWidth = 0;
  int screenHeight = 0;
  bool useShm = false;
  XImage* image = nullptr;
  XShmSegmentInfo shm{};

  ~Impl() {
    FreeImage();
    if (display) XCloseDisplay(display);
  }

  void FreeImage() {
    if (!image) return;
    if (useShm) {
      XShmDetach(display, &shm);
      // The server must have handled the detach before the segment is unmapped here.
      XSync(display, False);
      shmdt(shm.shmaddr);
    }
    XDestroyImage(image);
    image = nullptr;
  }

  // A shared-memory image of w x h, reused while the size stays.
  bool ShmImage(int w, int h) {
    if (image && image->width == w && image->height == h) return true;
    FreeImage();
    const int screen = DefaultScreen(display);
    image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap, nullptr,
                            &shm, w, h);
    if (!image) return false;
    // The size follows Xlib's own row length, which includes any padding, not w times the pixel
    // size.
    shm.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * h, IPC_CREAT | 0600);
    if (shm.shmid < 0) {
      XDestroyImage(image);
      image = nullptr;
      return false;
    }
    shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
    // Marking the segment this early keeps it from outliving the processes if one of them dies;
    // Linux still lets the server attach to a marked segment.
    shmctl(shm.shmid, IPC_RMID, nullptr);  // freed when both sides detach
    shm.readOnly = False;
    if (shm.shmaddr == reinterpret_cast<char*>(-1) || !XShmAttach(display, &shm)) {
      image->data = nullptr;
      XDestroyImage(image);
      image = nullptr;
      return false;
    }
    return true;
  }

  // Fetches the on-screen part (x, y, w, h) into image; false when refused.
  bool Fetch(int x, int y, int w, int h) {
    if (useShm) {
      if (!ShmImage(w, h)) return false;
      return XShmGetImage(display, root, image, x, y, AllPlanes);
    }
    FreeImage();
    // XGetImage makes a new image on each call, hence the release just before. It refuses a
    // rectangle that reaches outside the screen, so callers must clip first.
    image = XGetImage(display, root, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
    return image != nullptr;
  }

  // Puts the fetched w x h pixels at (dx, dy) of the frame, counted from its top left corner. The
  // caller's clipping guarantees that they fit, as nothing is checked here.
  void CopyInto(Frame24& frame, int dx, int dy, int w, int h) const {
    const int rs = MaskShift(image->red_mask), gs = MaskShift(image->green_mask), bs = MaskShift(image->blue_mask);
    // Only 32-bit pixels with the low byte first are read straight from memory; other layouts take
    // the slower XGetPixel, which knows the image's depth and byte order.
    const bool fast = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
    for (int y = 0; y < h; ++y) {
      std::uint8_t* out = frame.Row(dy + y) + dx * 3;
      const auto* in =
          reinterpret_cast<const std::uint32_t*>(image->data + static_cast<std::size_t>(y) * image->bytes_per_line);
      for (int x = 0; x < w; ++x) {
        const unsigned long p = fast ? in[x] : XGetPixel(image, x, y);
        out[3 * x] = static_cast<std::uint8_t>(p >> bs);
        out[3 * x + 1] = static_cast<std::uint8_t>(p >> gs);
        out[3 * x + 2] = static_cast<std::uint8_t>(p >> rs);
      }
    }
  }

  void DrawCursor(Frame24& frame, int left, int top) const {
    XFixesCursorImage* cursor = XFixesGetCursorImage(display);
    if (!cursor) return;
    // The image is placed so that its hot spot falls on the pointer: with the pointer at 100, a
    // hot spot of 4 and left at 90, it starts at frame column 6. It may start at a negative
    // column, so each pixel is clipped below.
    const int ox = cursor->x - cursor->xhot - left;
    const int oy = cursor->y - cursor->yhot - top;
    for (int cy = 0; cy < cursor->height; ++cy) {
      const int y = oy + cy;
      if (y < 0 || y >= frame.height) continue;
      std::uint8_t* row = frame.Row(y);
      for (int cx = 0; cx < cursor->width; ++cx) {
        const int x = ox + cx;
        if (x < 0 || x >= frame.width) continue;
        // Premultiplied ARGB.
        const unsigned long p = cursor->pixels[cy * cursor->width + cx];
        const unsigned a = (p >> 24) & 0xFF;
        if (a == 0) continue;
        const unsigned src[3] = {static_cast<unsigned>(p & 0xFF), static_cast<unsigned>((p >> 8) & 0xFF),
                                 static_cast<unsigned>((p >> 16) & 0xFF)};
        for (int c = 0; c < 3; ++c) {
          // The cursor's colour already contains its alpha, so only the background is scaled; 127
          // rounds to the nearest value. Colour 64 with alpha 128 over 200 gives 64 + 100 = 164.
          // The minimum catches colours brighter than their alpha allows.
          const unsigned v = src[c] + (row[3 * x + c] * (255 - a) + 127) / 255;
          row[3 * x + c] = static_cast<std::uint8_t>(std::min(v, 255u));
        }
      }
    }
    XFree(cursor);
  }
};

ScreenCapture::ScreenCapture() = default;
ScreenCapture::~ScreenCapture() = default;

bool ScreenCapture::Open() {
  // Xlib's default handler ends the process on an error. With this one a refused request shows as
  // a null or false result instead; the setting holds for the whole process.
  XSetErrorHandler(IgnoreXError);
  auto impl = std::make_unique<Impl>();
  impl->display = XOpenDisplay(nullptr);
  if (!impl->display) {
    error_ = "cannot open the display";
    return false;
  }
  const int screen = DefaultScreen(impl->display);
  impl->root = RootWindow(impl->display, screen);
  impl->screenWidth = DisplayWidth(impl->display, screen);
  impl->screenHeight = DisplayHeight(impl->display, screen);
  impl->useShm = XShmQueryExtension(impl->display);
  // Taken over only when complete, so a failed Open leaves an earlier connection usable.
  impl_ = std::move(impl);
  return true;
}

int ScreenCapture::ScreenWidth() const { return impl_ ? impl_->screenWidth : 0; }
int ScreenCapture::ScreenHeight() const { return impl_ ? impl_->screenHeight : 0; }

bool ScreenCapture::Grab(int left, int top, Frame24& frame, bool drawCursor) {
  if (!impl_) {
    error_ = "no display";
    return false;
  }
  auto& m = *impl_;
  // The copy touches only on-screen pixels; the rest would otherwise keep the previous picture.
  std::fill(frame.bits.begin(), frame.bits.end(), 0);
  // For left = -10 and a width of 100, columns 0 to 89 of the screen are fetched and land at frame
  // column 10. A rectangle wholly off the screen fetches nothing and still succeeds.
  const int x0 = std::max(left, 0), y0 = std::max(top, 0);
  const int x1 = std::min(left + frame.width, m.screenWidth), y1 = std::min(top + frame.height, m.screenHeight);
  if (x1 > x0 && y1 > y0) {
    // The server may offer the extension and yet be unable to attach, as over a network. The first
    // failure turns shared memory off for this connection and tries once more without it.
    if (!m.Fetch(x0, y0, x1 - x0, y1 - y0) && !(m.useShm && (m.useShm = false, m.Fetch(x0, y0, x1 - x0, y1 - y0)))) {
      error_ = "the X server refused the screen image";
      return false;
    }
    m.CopyInto(frame, x0 - left, y0 - top, x1 - x0, y1 - y0);
  }
  if (drawCursor) m.DrawCursor(frame, left, top);
  return true;
}

// The grab runs on a connection of its own through XCB, whose checked
// requests report their own errors: the refusal of a grab another client
// holds is never mixed up with errors of other connections of the process,
// which Xlib hands all to one process-wide handler.
struct InterruptKeys::Impl {
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0;
  xcb_keycode_t escape = 0;
  bool grabbed = false;

  ~Impl() {
    Ungrab();
    if (connection) xcb_disconnect(connection);
  }

  void Ungrab() {
    if (!grabbed) return;
    xcb_ungrab_key(connection, escape, root, XCB_MOD_MASK_ANY);
    Sync(connection);  // the key is free for others once this returns
    grabbed = false;
  }
};

InterruptKeys::InterruptKeys() = default;
InterruptKeys::~InterruptKeys() = default;

bool InterruptKeys::Grab() {
  if (impl_ && impl_->grabbed) return true;
  auto impl = std::make_unique<Impl>();
  int screen = 0;
  impl->connection = xcb_connect(nullptr, &screen);
  // xcb_connect returns an object even when it fails, so the error has to be asked for.
  if (xcb_connection_has_error(impl->connection)) return false;
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(impl->connection));
  // The display name selects the screen; the roots come as a list that can only be walked.
  for (int i = 0; i < screen && it.rem; ++i) xcb_screen_next(&it);
  if (!it.rem) return false;
  impl->root = it.data->root;
  impl->escape = KeycodeOf(impl->connection, XK_Escape);
  if (!impl->escape) return false;
  // Any modifier is accepted, since Shift or Num Lock would otherwise keep the key from matching.
  // The asynchronous modes let keyboard and pointer events flow on during the grab.
  xcb_generic_error_t* refused =
      xcb_request_check(impl->connection, xcb_grab_key_checked(impl->connection, 0, impl->root, XCB_MOD_MASK_ANY,
                                                               impl->escape, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
  if (refused) {  // another client holds the key
    std::free(refused);
    return false;
  }
  // Set only now, so that the destructor of a failed attempt does not ungrab.
  impl->grabbed = true;
  impl_ = std::move(impl);
  return true;
}

int InterruptKeys::Poll() {
  if (!impl_ || !impl_->grabbed) return 0;
  int code = 0;
  // Empties the whole queue, so several presses between two calls count as one. The mask drops the
  // bit that marks events sent by other clients.
  while (xcb_generic_event_t* event = xcb_poll_for_event(impl_->connection)) {
    if ((event->response_type & 0x7f) == XCB_KEY_PRESS &&
        reinterpret_cast<xcb_key_press_event_t*>(event)->detail == impl_->escape)
      code = kVkEscape;
    std::free(event);
  }
  return code;
}

void InterruptKeys::Release() { impl_.reset(); }

bool InterruptKeys::Grabbed() const { return impl_ && impl_->grabbed; }

}  // namespace qm::media
