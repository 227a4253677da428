#pragma once
// Shared vocabulary of the skin engine: window types, state bits, type codes
// and the small text helpers every part uses.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/SharedIds.h"
#include "platform/win/WinApi.h"

class TiXmlElement;

// Device contexts come with the drawing layer; the handle type is declared
// here so that the object model does not depend on it.
struct HDC__;
using HDC = HDC__*;

// Resource types.
constexpr int DU_RES_IMAGE = 1;
constexpr int DU_RES_FONT = 2;
constexpr int DU_RES_CURSOR = 3;
constexpr int DU_RES_RGN = 4;
constexpr int DU_RES_STYLEGROUP = 5;

// Attribute (property) type codes.
constexpr int DU_PROPERTY_LONG = 1;
constexpr int DU_PROPERTY_FLOAT = 2;
constexpr int DU_PROPERTY_DOUBLE = 3;
constexpr int DU_PROPERTY_COLOR = 4;
constexpr int DU_PROPERTY_STRING = 5;
constexpr int DU_PROPERTY_BOOL = 6;
constexpr int DU_PROPERTY_STYLEGROUP = 16;
constexpr int DU_PROPERTY_IMAGE = 18;
constexpr int DU_PROPERTY_RGN = 20;

// Script type codes.
constexpr int DU_SCRIPT_NONE = 0;
constexpr int DU_SCRIPT_INT = 3;
constexpr int DU_SCRIPT_FLOAT = 4;
constexpr int DU_SCRIPT_OBJECT = 9;
constexpr int DU_SCRIPT_BOOL = 0x11;
constexpr int DU_SCRIPT_STRING = 0xE0;

// The left or top value that centres a control ("center" in the description).
constexpr int DU_POS_CENTER = 0x0FFFFFFF;

namespace du {

// Name fields hold at most this many bytes of text.
constexpr std::size_t kNameMax = 127;

// The text cut to at most `max` bytes, never inside a UTF-8 sequence.
std::string CutText(std::string_view text, std::size_t max = kNameMax);

// Decimal integer as the C library reads it: leading blanks, a sign, digits;
// anything else ends the number; no digits give 0. Saturates at the int range.
int ParseInt(const char* text);
// A real as the C library reads it (0 for no number).
double ParseReal(const char* text);
// "%f" in the C locale.
std::string FormatReal(double v);
// "RGB(r,g,b)": parts that cannot be read are 0.
COLORREF ParseColor(const char* text);
std::string FormatColor(COLORREF c);

// An attribute's text, or null when the element or the attribute is missing.
const char* Attr(const TiXmlElement* element, const char* name);

// Writes one numbered line to the debugger output: "[%d]%s" with a counter
// that counts every line, the message cut to 511 bytes.
void DebugLine(const std::string& message);
// Plain debugger output (stderr when QM_SKIN_DEBUG is set, always to the
// recorder a test may install).
void DebugOutput(const std::string& text);
using DebugSink = void (*)(const std::string& text);
void SetDebugSink(DebugSink sink);

}  // namespace du
