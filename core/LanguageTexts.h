#pragma once
// The two program-wide text documents and the language list.
#include <string>

#include "platform/IniFile.h"

// The two documents belong to the program's owner, which installs them in
// these slots; while a slot is empty (tools, tests) its accessor hands out
// a document of its own.
extern CIniFile* g_pLangText;
extern CIniFile* g_pModelText;

// Interface texts of the chosen language: "<root>/lang/lang_<code>.ini".
CIniFile& LangText();
// Model texts: "<root>/lang/<model-language file>".
CIniFile& ModelText();

// Chooses and loads both documents for the current language index. At
// start-up it also takes title and company from the interface texts when
// general.ini could not be read.
void LoadLanguageList(bool atStartup = false);

// "NAME%d" of the current language as the list writes it; empty when the
// list cannot be read.
std::string GetLanguageName();

// Path of the language list of the data root.
std::string LanguageListPath();
