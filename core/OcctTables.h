#pragma once
// Numbers that model files hold for Open CASCADE (material indices of the
// older library) and colours as the files write them, mapped onto 7.6.
#include <Graphic3d_NameOfMaterial.hxx>
#include <Quantity_Color.hxx>

#include "platform/Color.h"

// The material of an index 0 to 20 as model files number them; false for
// any other index (the context's default material then applies).
bool MaterialFromIndex(int index, Graphic3d_NameOfMaterial& out);

// A file colour (bytes 0-255) as an sRGB colour.
Quantity_Color ColorFromRef(COLORREF color);
