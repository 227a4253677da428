#include "skin/Description.h"

#include <algorithm>

namespace du {

namespace {

// The position after `end` found from `from`, or the text's end.
std::size_t After(std::string_view text, std::size_t from, std::string_view end) {
  std::size_t at = text.find(end, from);
  return at == std::string_view::npos ? text.size() : at + end.size();
}

}  // namespace

std::size_t ElementDepth(std::string_view text) {
  std::size_t depth = 0, deepest = 0;
  std::size_t i = text.find('<');
  while (i < text.size()) {
    std::string_view rest = text.substr(i);
    if (rest.starts_with("<!--")) {
      i = After(text, i + 4, "-->");
    } else if (rest.starts_with("<![CDATA[")) {
      i = After(text, i + 9, "]]>");
    } else if (rest.starts_with("<!") || rest.starts_with("<?")) {
      // Declarations and unknown tags end at the first '>'.
      i = After(text, i + 2, ">");
    } else if (rest.starts_with("</")) {
      depth = depth > 0 ? depth - 1 : 0;
      i = After(text, i + 2, ">");
    } else {
      // A start tag; '>' and '/' inside quoted values do not end it.
      std::size_t j = i + 1;
      char quote = 0;
      for (; j < text.size(); ++j) {
        char c = text[j];
        if (quote) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          break;
        }
      }
      deepest = std::max(deepest, depth + 1);
      const bool empty = j < text.size() && text[j - 1] == '/';
      if (!empty) ++depth;
      i = j + 1;
    }
    i = text.find('<', i);
  }
  return deepest;
}

}  // namespace du
