#pragma once
// Safe printf-style formatting for texts that come from language files and
// model data. A translation may carry any placeholder; the formatter never
// reads past its arguments and never trusts the placeholder's type: a missing
// argument gives an empty field, a mismatched one is converted.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace qm {

using FormatArg = std::variant<long long, unsigned long long, double, std::string>;
using FormatArgs = std::vector<FormatArg>;

std::string FormatTextV(std::string_view format, const FormatArgs& args);

template <class T>
FormatArg ToFormatArg(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return static_cast<long long>(v);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    return static_cast<long long>(v);
  } else if constexpr (std::is_integral_v<T>) {
    return static_cast<unsigned long long>(v);
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<long long>(v);
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<double>(v);
  } else if constexpr (std::is_same_v<T, FormatArg>) {
    return v;
  } else if constexpr (std::is_pointer_v<T> && std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>) {
    return std::string(v ? v : "");
  } else {
    return std::string(std::string_view(v));
  }
}

template <class... A>
FormatArgs MakeFormatArgs(const A&... a) {
  return FormatArgs{ToFormatArg(a)...};
}

template <class... A>
std::string FormatText(std::string_view format, const A&... a) {
  return FormatTextV(format, MakeFormatArgs(a...));
}

}  // namespace qm
