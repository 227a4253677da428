#include "platform/Format.h"

#include <locale.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace qm {
namespace {

// Switches the calling thread to the C locale for the life of the object:
// formatted and read numbers always use "." and no grouping.
class CLocaleScope {
 public:
  CLocaleScope() : m_old(uselocale(CLocale())) {}
  ~CLocaleScope() {
    if (m_old) uselocale(m_old);
  }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  static locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    return c;
  }
  locale_t m_old;
};

// A double as an integer: saturated at the ends of the range, 0 for NaN.
long long Saturated(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 0x1p63) return std::numeric_limits<long long>::max();
  if (v < -0x1p63) return std::numeric_limits<long long>::min();
  return static_cast<long long>(v);
}

long long AsSigned(const FormatArg& a) {
  if (auto p = std::get_if<long long>(&a)) return *p;
  if (auto p = std::get_if<unsigned long long>(&a)) return static_cast<long long>(*p);
  if (auto p = std::get_if<double>(&a)) return Saturated(*p);
  return std::strtoll(std::get<std::string>(a).c_str(), nullptr, 10);
}

double AsDouble(const FormatArg& a) {
  if (auto p = std::get_if<long long>(&a)) return static_cast<double>(*p);
  if (auto p = std::get_if<unsigned long long>(&a)) return static_cast<double>(*p);
  if (auto p = std::get_if<double>(&a)) return *p;
  return std::strtod(std::get<std::string>(a).c_str(), nullptr);
}

std::string AsString(const FormatArg& a) {
  if (auto p = std::get_if<std::string>(&a)) return *p;
  if (auto p = std::get_if<long long>(&a)) return std::to_string(*p);
  if (auto p = std::get_if<unsigned long long>(&a)) return std::to_string(*p);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", std::get<double>(a));
  return buf;
}

// Formats one number with a checked conversion spec built by us, so the
// library's printf only ever sees a spec and an argument that agree.
template <class T>
std::string Snprintf(const std::string& spec, T value) {
  char buf[512];
  int n = std::snprintf(buf, sizeof buf, spec.c_str(), value);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), spec.c_str(), value);
  out.resize(static_cast<size_t>(n));
  return out;
}

// The flags without a defined meaning for the conversion removed.
std::string FlagsFor(std::string flags, char conv) {
  const char* dropped = (conv == 's' || conv == 'S') ? "+ #0" : std::strchr("diu", conv) ? "#" : "";
  std::erase_if(flags, [dropped](char f) { return std::strchr(dropped, f) != nullptr; });
  return flags;
}

}  // namespace

std::string FormatTextV(std::string_view format, const FormatArgs& args) {
  CLocaleScope cLocale;
  std::string out;
  out.reserve(format.size() + 16);
  size_t next = 0;
  size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    size_t start = i++;
    if (i < format.size() && format[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    std::string flags;
    while (i < format.size() && std::strchr("-+ #0", format[i])) flags += format[i++];
    std::string width;
    while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) width += format[i++];
    if (width.size() > 3) width = width.substr(0, 3);
    std::string precision;
    if (i < format.size() && format[i] == '.') {
      ++i;
      precision = ".";
      std::string digits;
      while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) digits += format[i++];
      if (digits.size() > 3) digits = digits.substr(0, 3);
      precision += digits;
    }
    // Length modifiers carry no meaning here: every argument knows its type.
    while (i < format.size() && std::strchr("hlLqjzt", format[i])) ++i;
    if (i >= format.size()) {
      out.append(format.substr(start));  // a lone "%" at the end stays as it is
      break;
    }
    char conv = format[i++];
    const FormatArg* arg = next < args.size() ? &args[next] : nullptr;
    std::string spec = "%" + FlagsFor(flags, conv) + width + precision;
    switch (conv) {
      case 'd':
      case 'i':
        ++next;
        if (arg) out += Snprintf(spec + "lld", AsSigned(*arg));
        break;
      case 'u':
      case 'x':
      case 'X':
      case 'o':
        ++next;
        if (arg) out += Snprintf(spec + "ll" + conv, static_cast<unsigned long long>(AsSigned(*arg)));
        break;
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
        ++next;
        if (arg) out += Snprintf(spec + conv, AsDouble(*arg));
        break;
      case 'c':
        ++next;
        if (arg) {
          if (auto s = std::get_if<std::string>(arg))
            out += s->substr(0, 1);
          else
            out += static_cast<char>(AsSigned(*arg));
        }
        break;
      case 's':
      case 'S':
        ++next;
        if (arg) out += Snprintf(spec + "s", AsString(*arg).c_str());
        break;
      case 'p':
      case 'n':
        ++next;  // never written through nor printed
        break;
      default:
        out.append(format.substr(start, i - start));  // not a placeholder: keep the text
        break;
    }
  }
  return out;
}

}  // namespace qm
