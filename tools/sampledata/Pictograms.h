#pragma once
// The button strips of the in-view bars and their checked and disabled
// forms: 32 x 32 pictograms side by side on the transparent colour.
#include <string>
#include <vector>

#include "tools/sampledata/Image.h"

namespace sample {

struct Strip {
  std::string name;  // file name without ".bmp"
  std::vector<Image> slots;
};

// "operation" (17 slots), "switch" (4) and "explode" (2).
std::vector<Strip> ButtonStrips();

enum class ButtonLook { kNormal, kChecked, kDisabled };
// The strip's slots side by side, in the given look.
Image StripImage(const Strip& strip, ButtonLook look);

}  // namespace sample
