#pragma once
// Writes the pictures of the sample data root: the library bar's picture
// catalogues with the element pictures and icons, the default picture, the
// tool bars with the tool bitmaps, and the overlay bitmaps of the 3-D views.
#include <string>

namespace sample {

// Renders with an Open CASCADE view, so it needs an X display; throws
// std::runtime_error when a file cannot be made.
void WritePictures(const std::string& root);

}  // namespace sample
