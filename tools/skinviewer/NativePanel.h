#pragma once
// Draws the viewer's native child windows straight through Xlib: the window
// layer leaves native windows to their owners (the program's 3-D views draw
// them with OpenGL). Kept apart from the other sources, since Xlib's macros
// clash with their names.

namespace skinviewer {

// Fills the X window with the colour (0xRRGGBB) and writes the text at its
// middle in white; nothing without a display.
void PaintNativePanel(unsigned long window, unsigned long rgb, const char* text);

}  // namespace skinviewer
