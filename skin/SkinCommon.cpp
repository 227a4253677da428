#include "skin/SkinCommon.h"

#include <tinyxml.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace du {

std::string CutText(std::string_view text, std::size_t max) {
  if (text.size() <= max) return std::string(text);
  std::size_t n = max;
  // Step back over continuation bytes so that no character is split.
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return std::string(text.substr(0, n));
}

int ParseInt(const char* text) {
  if (!text) return 0;
  errno = 0;
  long v = std::strtol(text, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

double ParseReal(const char* text) {
  // Read in the C locale whatever locale the program runs in.
  if (!text) return 0.0;
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  if (*text == '+') ++text;
  double v = 0.0;
  std::from_chars(text, text + std::strlen(text), v);
  return v;
}

std::string FormatReal(double v) {
  char buf[512];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
  return std::string(buf, r.ptr);
}

COLORREF ParseColor(const char* text) {
  int r = 0, g = 0, b = 0;
  if (text) std::sscanf(text, "RGB(%d,%d,%d)", &r, &g, &b);
  return RGB(r, g, b);
}

std::string FormatColor(COLORREF c) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "RGB(%d,%d,%d)", GetRValue(c), GetGValue(c), GetBValue(c));
  return buf;
}

const char* Attr(const TiXmlElement* element, const char* name) {
  if (!element || !name) return nullptr;
  return element->Attribute(name);
}

namespace {
std::mutex g_debugMutex;
DebugSink g_sink = nullptr;
int g_lineCounter = 0;
}  // namespace

void SetDebugSink(DebugSink sink) {
  std::lock_guard<std::mutex> lock(g_debugMutex);
  g_sink = sink;
}

void DebugOutput(const std::string& text) {
  DebugSink sink;
  {
    std::lock_guard<std::mutex> lock(g_debugMutex);
    sink = g_sink;
  }
  if (sink) {
    // The script may start on a thread of its own: one text at a time.
    static std::mutex calls;
    std::lock_guard<std::mutex> lock(calls);
    sink(text);
  }
  if (std::getenv("QM_SKIN_DEBUG")) std::fputs(text.c_str(), stderr);
}

void DebugLine(const std::string& message) {
  int n;
  {
    std::lock_guard<std::mutex> lock(g_debugMutex);
    n = g_lineCounter++;
  }
  DebugOutput("[" + std::to_string(n) + "]" + CutText(message, 511));
}

}  // namespace du
