/*
 * Paints a plain panel with centred text over an Xlib connection of its own, opened at the first
 * call and kept for later ones.
 */
#include "NativePanel.h"

#include <X11/Xlib.h>

#include <cstring>

namespace skinviewer {

void PaintNativePanel(unsigned long window, unsigned long rgb, const char* text) {
  static Display* display = XOpenDisplay(nullptr);
  if (!display || !window) return;
  XSetWindowBackground(display, window, rgb);
  XClearWindow(display, window);
  XWindowAttributes attributes;
  if (text && XGetWindowAttributes(display, window, &attributes)) {
    GC gc = XCreateGC(display, window, 0, nullptr);
    XSetForeground(display, gc, 0xFFFFFF);
    const int length = static_cast<int>(std::strlen(text));
    // Estimate of 6 pixels a character, used if the font query fails: 13 characters give 78.
    int width = length * 6;
    if (XFontStruct* font = XQueryFont(display, XGContextFromGC(gc))) {
      width = XTextWidth(font, text, length);
      XFreeFontInfo(nullptr, font, 1);
    }
    XDrawString(display, window, gc, (attributes.width - width) / 2, attributes.height / 2, text, length);
    XFreeGC(display, gc);
  }
  // Xlib buffers requests, and no event loop here would send them.
  XFlush(display);
}

}  // namespace skinviewer
