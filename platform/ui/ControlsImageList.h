#pragma once
// For platform code only (it names Qt types): what the list and tree views
// need of an image list. The framework's image list derives from this and
// hands out a pointer to it as its HIMAGELIST.
#include <QImage>

#include "platform/ui/ControlsApi.h"

struct _IMAGELIST {
  virtual ~_IMAGELIST() = default;
  virtual int ImageCount() const = 0;
  virtual SIZE ImageSize() const = 0;
  // The image with its mask applied (masked pixels have alpha 0); a null
  // image for an index out of range.
  virtual QImage Image(int index) const = 0;
};
