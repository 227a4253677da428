#pragma once
// Checks on the skin description's text made before it is parsed.
#include <cstddef>
#include <string_view>

namespace du {

// The deepest nesting of a description that is parsed: far beyond any
// layout, and shallow enough for the parser's recursion.
constexpr std::size_t kMaxDescriptionDepth = 256;

// How deeply the text's elements nest (a root alone is 1), found by a scan
// that needs no stack of its own. Comments, CDATA sections, declarations
// and quoted attribute values hold no elements; declarations and unknown
// tags end at their first '>', as the parser ends them.
std::size_t ElementDepth(std::string_view text);

}  // namespace du
