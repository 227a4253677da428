/*
 * Turns menutree.xml into a tree of MenuItem values. ReadMenuTree reads the whole file, parses it
 * with TinyXML as UTF-8 and hands the "Items" element to ReadChildren, which fills one list per
 * level by calling itself. The caller's list is emptied first and filled after the last failure
 * check, so a failure leaves no half-read course.
 */
#include "teaching/MenuTree.h"

#include <tinyxml.h>

#include <charconv>
#include <cstring>

#include "platform/Paths.h"

namespace qm::teaching {

namespace {

std::string Attribute(const TiXmlElement& e, const char* name) {
  const char* v = e.Attribute(name);
  return v ? v : "";
}

// A decimal number with optional sign; anything else is image 0.
int IconNumber(const char* text) {
  int value = 0;
  const char* end = text + std::strlen(text);
  if (*text == '+') ++text;
  auto [ptr, ec] = std::from_chars(text, end, value);
  return ec == std::errc() ? value : 0;
}

void ReadChildren(const TiXmlElement& parent, std::vector<MenuItem>& out) {
  for (const TiXmlElement* e = parent.FirstChildElement("Item"); e; e = e->NextSiblingElement("Item")) {
    const char* icon = e->Attribute("IconIndex");
    if (!icon) continue;
    MenuItem item;
    item.iconIndex = IconNumber(icon);
    item.title = Attribute(*e, "Title");
    item.webAddr = Attribute(*e, "WebAddr");
    if (item.webAddr.empty()) item.webAddr = "welcome.html";
    item.partList = Attribute(*e, "PartList");
    // Children are filled in before the move below, after which item no longer holds them.
    ReadChildren(*e, item.children);
    out.push_back(std::move(item));
  }
}

}  // namespace

bool ReadMenuTree(const std::string& path, std::vector<MenuItem>& roots) {
  roots.clear();
  std::string text;
  if (!ReadWholeFile(path, text)) return false;
  TiXmlDocument doc;
  doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (doc.Error()) return false;
  const TiXmlElement* root = doc.RootElement();
  if (!root || std::strcmp(root->Value(), "XML") != 0) return false;
  // A file without "Items" counts as an empty course: the result is true with no roots.
  if (const TiXmlElement* items = root->FirstChildElement("Items")) ReadChildren(*items, roots);
  return true;
}

}  // namespace qm::teaching
