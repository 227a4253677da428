/*
 * Picks the language for the current index from the language list, then points the two shared text
 * documents at that language's files and reads them. Each accessor hands out the owner's document
 * while its slot is filled and a function-local one otherwise, so callers need no null check. The
 * index counts from 0, the list's keys from 1.
 */
#include "core/LanguageTexts.h"

#include "core/GlobalInfor.h"
#include "platform/Paths.h"
#include "platform/Utility.h"

CIniFile* g_pLangText = nullptr;
CIniFile* g_pModelText = nullptr;

CIniFile& LangText() {
  static CIniFile unowned;
  return g_pLangText ? *g_pLangText : unowned;
}

CIniFile& ModelText() {
  static CIniFile unowned;
  return g_pModelText ? *g_pModelText : unowned;
}

std::string LanguageListPath() { return qm::JoinPath(GetLanIniPath(), "lang/lantool.ini"); }

void LoadLanguageList(bool atStartup) {
  CGlobalInfor* settings = g_pGlobalInfor;
  if (settings && settings->m_openedWithModelFile) g_langIndex = 0;

  std::string code;
  std::string modelFile;
  CIniFile list(LanguageListPath());
  if (list.ReadFile()) {
    int num = list.GetValueI("LANNUMS", "NUM");
    if (g_langIndex >= num || g_langIndex < 0) {
      // Past the list: English when the list has it, else the list's last language.
      g_langIndex = num > 1 ? 1 : 0;
    }
    // With NUM 3, an index of 5 has become 1 here, and the keys read are ICON2 and NAME2.
    std::string n = std::to_string(g_langIndex + 1);
    code = list.GetValue("LANNUMS", "ICON" + n);
    std::string name = qm::ToUpperAscii(list.GetValue("LANNUMS", "NAME" + n));
    if (settings) {
      modelFile = list.GetValue(name, settings->GetModelLanguageKey());
      settings->m_modelLanguageFile = modelFile;
    }
  }

  LangText().SetPath(qm::JoinPath(GetLanIniPath(), "lang/lang_" + code + ".ini"));
  LangText().ReadFile();
  // The read below is skipped when modelFile is empty, so the document is reset on its own first.
  ModelText().Reset();
  ModelText().SetPath(qm::JoinPath(GetLanIniPath(), "lang/" + modelFile));
  if (!modelFile.empty()) ModelText().ReadFile();

  if (atStartup && settings && settings->m_generalIniMissing) {
    settings->m_title = LangText().GetValueNoMark("GLOBALINFOR", "TITLE");
    settings->m_company = LangText().GetValueNoMark("GLOBALINFOR", "COMPANY");
  }
}

std::string GetLanguageName() {
  CIniFile list(LanguageListPath());
  if (!list.ReadFile()) return {};
  return list.GetValue("LANNUMS", "NAME" + std::to_string(g_langIndex + 1));
}
