/*
 * Checks how the language list, the language index and the edition decide which text files are
 * loaded. The fixture writes small ini files into a temporary root and puts its own settings
 * object into the global slot. A test then sets g_langIndex, calls LoadLanguageList and reads the
 * outcome through LangText, ModelText and the settings. The index is global and the load may
 * rewrite it, so each test sets it again before loading.
 */
#include <gtest/gtest.h>
#include <optional>

#include "TempDir.h"
#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "core/ScopedOverride.h"
#include "platform/Utility.h"

using qmtest::ScopedEnv;
using qmtest::TempDir;

namespace {

struct LanguageTexts : ::testing::Test {
  TempDir program;
  TempDir user;
  TempDir root;
  // Declared after user because its initializer reads that folder's path, and members are built in
  // order of declaration.
  ScopedEnv xdg{"XDG_DATA_HOME", user.path()};
  std::unique_ptr<CGlobalInfor> settings;
  std::optional<qm::ScopedOverride<CGlobalInfor>> settingsSlot;

  void SetUp() override {
    SetLanIniPath(root.path());
    settings = std::make_unique<CGlobalInfor>(program.path());
    settingsSlot.emplace(g_pGlobalInfor, settings.get());
    root.Write("lang/lang_cn.ini", "[GLOBALINFOR]\nTITLE=CN title\nCOMPANY=CN co\n[CQMAssemblyView]\nAUTO=Auto-cn\n");
    root.Write("lang/lang_en.ini",
               "[GLOBALINFOR]\nTITLE=EN title\nCOMPANY=EN co\n[CQMAssemblyView]\nAUTO=Automatic\nMANUAL=Manual\n"
               "MYGLMENUMODE1=Assembly\nMYGLMENUMODE2=Disassembly\n");
    // This file has no TITLE, which is why the case with index 2 in a three-language list expects
    // an empty title.
    root.Write("lang/lang_ko.ini", "[X]\nY=ko\n");
    root.Write("lang/model_cn.ini", "[GENERAL]\npump=Gear pump (cn)\n");
    root.Write("lang/model_en.ini", "[GENERAL]\npump=Gear pump\n[pump]\nPART_NAME1=Housing\n");
    root.Write("lang/model_en6.ini", "[GENERAL]\npump=Machinery pump\n");
  }
  // The slot is reset first, while the settings object it refers to still exists.
  void TearDown() override {
    settingsSlot.reset();
    settings.reset();
  }
  // Takes 1 to 3 languages. The names are in lower case but their sections in capitals, and korean
  // gets no section at all.
  void WriteList(int num) {
    std::string t = "[LANNUMS]\nNUM=" + std::to_string(num) + "\n";
    t += "NAME1=chinese\nICON1=cn\n";
    if (num >= 2) t += "NAME2=english\nICON2=en\n";
    if (num >= 3) t += "NAME3=korean\nICON3=ko\n";
    t += "[CHINESE]\nFILENAME5=model_cn.ini\n[ENGLISH]\nFILENAME5=model_en.ini\nFILENAME6=model_en6.ini\n";
    root.Write("lang/lantool.ini", t);
  }
};

}  // namespace

TEST_F(LanguageTexts, IndexPastTheListIsClampedIntoIt) {
  struct Case {
    int num, index, expected;
    const char* title;
  };
  // An index past the end becomes the last one: 3 in a list of two gives 1, and 5 in a list of one
  // gives 0.
  const Case cases[] = {
      {2, 3, 1, "EN title"},                                                // past a two-language list: English
      {2, 2, 1, "EN title"}, {2, 0, 0, "CN title"}, {1, 1, 0, "CN title"},  // a one-language list: its only language
      {1, 5, 0, "CN title"}, {3, 2, 2, ""},
  };
  for (const Case& c : cases) {
    WriteList(c.num);
    g_langIndex = c.index;
    LoadLanguageList();
    // The global index itself is corrected, not just the choice of file.
    EXPECT_EQ(g_langIndex, c.expected) << c.num << "/" << c.index;
    EXPECT_EQ(LangText().GetValue("GLOBALINFOR", "TITLE"), c.title) << c.num << "/" << c.index;
  }
}

TEST_F(LanguageTexts, LowerCaseNameIsLookedUpInCapitalsByEdition) {
  WriteList(2);
  g_langIndex = 1;
  LoadLanguageList();
  EXPECT_EQ(settings->GetModelLanguageFile(), "model_en.ini");
  EXPECT_EQ(ModelText().GetValue("pump", "PART_NAME1"), "Housing");
  EXPECT_EQ(GetLanguageName(), "english");

  // Edition index 2 selects FILENAME6, where the settings' initial edition took FILENAME5. The new
  // choice shows after the list is loaded again.
  settings->m_editionIndex = 2;
  LoadLanguageList();
  EXPECT_EQ(settings->GetModelLanguageFile(), "model_en6.ini");
  settings->SetCurrentModel("pump", "GearPump");
  EXPECT_EQ(settings->GetModelTitle(), "Machinery pump");
  // model_en6.ini has no pump section, so Housing could only be left over from the file loaded
  // before.
  EXPECT_EQ(ModelText().GetValue("pump", "PART_NAME1"), "");  // the old document was emptied
}

TEST_F(LanguageTexts, ModelFileStartForcesLanguageZero) {
  WriteList(2);
  // Index 1 is valid in this list, so the change to 0 comes from the model-file start and not from
  // clamping.
  g_langIndex = 1;
  settings->m_openedWithModelFile = true;
  LoadLanguageList();
  EXPECT_EQ(g_langIndex, 0);
  EXPECT_EQ(LangText().GetValue("GLOBALINFOR", "TITLE"), "CN title");
}

// WriteList is not called here. The text files exist in the root, but without a list none of them
// is chosen.
TEST_F(LanguageTexts, UnreadableListLeavesEveryTextEmpty) {
  g_langIndex = 1;
  LoadLanguageList();
  EXPECT_EQ(LangText().GetValue("GLOBALINFOR", "TITLE"), "");
  EXPECT_TRUE(ModelText().SectionNames().empty());
  EXPECT_EQ(GetLanguageName(), "");
}

TEST_F(LanguageTexts, MissingGeneralIniTakesTitleFromTheTextsAtStartUp) {
  WriteList(2);
  g_langIndex = 1;
  // Must run before the language list is loaded: it sets the missing flag, as nothing has been
  // written to the program folder.
  settings->LoadGeneralIni();
  ASSERT_TRUE(settings->m_generalIniMissing);
  LoadLanguageList(true);
  EXPECT_EQ(settings->m_title, "EN title");
  EXPECT_EQ(settings->m_company, "EN co");
}

// The mode word comes from AUTO or MANUAL, the direction from MYGLMENUMODE1 (assembly) or
// MYGLMENUMODE2 (disassembly).
TEST_F(LanguageTexts, ViewTitleFromModeAndDirection) {
  WriteList(2);
  g_langIndex = 1;
  LoadLanguageList();
  settings->m_modelTitle = "Pump";
  settings->m_autoMode = true;
  settings->m_disassembly = true;
  EXPECT_EQ(settings->GetViewTitle(), "Pump : Automatic-Disassembly");
  settings->m_autoMode = false;
  settings->m_disassembly = false;
  EXPECT_EQ(settings->GetViewTitle(), "Pump : Manual-Assembly");
}
