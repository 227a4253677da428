#pragma once
// How the core's readers and rules word their reports: texts of section
// "AssemblyDoc" of the interface texts, filled by the safe formatter and
// handed to the frame interface as finished texts.
#include <string>

#include "core/AssemblyFrame.h"
#include "core/LanguageTexts.h"
#include "platform/Format.h"

namespace coremsg {

// The text of a key of section "AssemblyDoc", unfilled.
inline std::string Tip(const char* key) { return LangText().GetValueNoMark("AssemblyDoc", key); }

// The same text, or a built-in one when the language file lacks the key.
inline std::string TipOr(const char* key, const char* builtIn) {
  std::string text = Tip(key);
  return text.empty() ? std::string(builtIn) : text;
}

// A warning row (type 2) of the filled format.
template <class... A>
void Warn(const std::string& format, const A&... args) {
  if (g_pAssemblyFrame) g_pAssemblyFrame->Warning("%s", qm::FormatText(format, args...));
}

// A normal row (type 1) of the filled format.
template <class... A>
void Note(const std::string& format, const A&... args) {
  if (g_pAssemblyFrame) g_pAssemblyFrame->Normal("%s", qm::FormatText(format, args...));
}

}  // namespace coremsg
