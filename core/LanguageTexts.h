#pragma once
// The two program-wide text documents and the language list.
#include <string>

#include "platform/IniFile.h"

// Interface texts of the chosen language: "<root>/lang/lang_<code>.ini".
extern CIniFile g_langText;
// Model texts: "<root>/lang/<model-language file>".
extern CIniFile g_modelText;

// Chooses and loads both documents for the current language index. At
// start-up it also takes title and company from the interface texts when
// general.ini could not be read.
void LoadLanguageList(bool atStartup = false);

// "NAME%d" of the current language as the list writes it; empty when the
// list cannot be read.
std::string GetLanguageName();

// Path of the language list of the data root.
std::string LanguageListPath();
