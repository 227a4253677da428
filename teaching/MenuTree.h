#pragma once
// The course items of a teaching folder's menutree.xml: root "XML", then
// "Items", then nested "Item" elements with the attributes IconIndex, Title,
// WebAddr and PartList.
#include <string>
#include <vector>

namespace qm::teaching {

struct MenuItem {
  std::string title;
  std::string webAddr;  // "welcome.html" when the file gives none
  int iconIndex = 0;
  std::string partList;
  std::vector<MenuItem> children;
};

// The root items in document order. An item without IconIndex is left out
// with everything under it. False (and no items) when the file cannot be
// read or parsed or has no root element "XML".
bool ReadMenuTree(const std::string& path, std::vector<MenuItem>& roots);

}  // namespace qm::teaching
