/*
 * Each settings test writes a small ini file into a temporary folder, builds a CGlobalInfor on
 * that folder and checks the fields it loaded. Leaving the scope of the object saves the
 * preferences, so the write-back tests change fields inside a block and read the file again after
 * its closing brace. The language index is not a field but the global g_langIndex, which both
 * loading and saving use. When the program folder or its file cannot be written, the save goes to
 * QMASM under XDG_DATA_HOME, which the fixture points at a second temporary folder.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TempDir.h"
#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "platform/IniFile.h"
#include "platform/Utility.h"

using qmtest::ScopedEnv;
using qmtest::TempDir;

namespace {

// Member order matters: xdg takes its value from user.path(), so user has to be declared, and thus
// built, before it. The fixed LC_ALL makes the system language English, index 1, whatever machine
// runs the tests.
struct SettingsFixture : ::testing::Test {
  TempDir program;
  TempDir user;
  ScopedEnv xdg{"XDG_DATA_HOME", user.path()};
  ScopedEnv lang{"LC_ALL", "en_GB.UTF-8"};
  // g_langIndex outlives a test, so a value left by an earlier one would otherwise show through
  // where no LANG key is read.
  void SetUp() override { g_langIndex = 0; }
};

using Settings = SettingsFixture;

struct RangeCase {
  const char* section;
  const char* key;
  const char* value;
  // A pointer to member lets one table row name the field it checks, read below as s.*(c.field).
  int CGlobalInfor::*field;
  int expected;
};

}  // namespace

TEST_F(Settings, ValuesOutsideTheirRangeTakeTheDefault) {
  // A value out of range is replaced by the default, not clamped: a WIDTH of 2001 gives 320, while
  // 2000 is kept. Whether zero is in range depends on the key: PARTASM and ISPLAYFILE keep it,
  // HEIGHT and PARTROW fall back to 200.
  const RangeCase cases[] = {
      {"GENERAL", "PARTASM", "11", &CGlobalInfor::m_partAsmFrames, 1},
      {"GENERAL", "PARTASM", "-3", &CGlobalInfor::m_partAsmFrames, 1},
      {"GENERAL", "PARTASM", "0", &CGlobalInfor::m_partAsmFrames, 0},
      {"GENERAL", "PARTDISASM", "10", &CGlobalInfor::m_partDisasmFrames, 10},
      {"GENERAL", "COMPASM", "5", &CGlobalInfor::m_compAsmFrames, 5},
      {"GENERAL", "COMPDISASM", "99", &CGlobalInfor::m_compDisasmFrames, 1},
      {"CAM", "WIDTH", "1", &CGlobalInfor::m_camWidth, 320},
      {"CAM", "WIDTH", "2001", &CGlobalInfor::m_camWidth, 320},
      {"CAM", "WIDTH", "2000", &CGlobalInfor::m_camWidth, 2000},
      {"CAM", "HEIGHT", "2", &CGlobalInfor::m_camHeight, 2},
      {"CAM", "HEIGHT", "0", &CGlobalInfor::m_camHeight, 200},
      {"CAM", "ISPLAYFILE", "0", &CGlobalInfor::m_camPlayFile, 0},
      {"CAM", "ISPLAYFILE", "-1", &CGlobalInfor::m_camPlayFile, 1},
      {"CAM", "ISFLASHRECT", "3", &CGlobalInfor::m_camFlashRect, 3},
      {"GENERAL", "PARTROW", "0", &CGlobalInfor::m_partRows, 200},
      {"GENERAL", "CONNROW", "12", &CGlobalInfor::m_connRows, 12},
      {"GENERAL", "COMPROW", "-5", &CGlobalInfor::m_compRows, 60},
  };
  for (const RangeCase& c : cases) {
    // The object of the previous row saves its settings when it goes out of scope, so the file is
    // written again before each load.
    program.Write("config.ini", std::string("[") + c.section + "]\n" + c.key + "=" + c.value + "\n");
    CGlobalInfor s(program.path());
    EXPECT_EQ(s.*(c.field), c.expected) << c.key << "=" << c.value;
  }
}

TEST_F(Settings, LanguageAndFlags) {
  struct Case {
    const char* text;
    int lang;
    bool initLoad, anim;
  };
  // Any nonzero number switches a flag on, negative ones included, and a missing flag counts as
  // on, as the last row shows.
  const Case cases[] = {
      {"LANG=-1\nINITLOADMODEL=0\nANIMINASSEMBLY=-2\n", 1, false, true},  // system language en_GB: 1
      {"LANG=0\nINITLOADMODEL=2\nANIMINASSEMBLY=0\n", 0, true, false},
      {"LANG=3\n", 3, true, true},
  };
  for (const Case& c : cases) {
    // No row expects 9, so a constructor that left the index alone would fail here.
    g_langIndex = 9;
    program.Write("config.ini", std::string("[GENERAL]\n") + c.text);
    CGlobalInfor s(program.path());
    EXPECT_EQ(g_langIndex, c.lang) << c.text;
    EXPECT_EQ(s.m_initLoadModel, c.initLoad) << c.text;
    EXPECT_EQ(s.m_animInAssembly, c.anim) << c.text;
  }
}

TEST_F(Settings, MissingConfigKeepsEveryDefault) {
  CGlobalInfor s(program.path());
  EXPECT_EQ(s.m_bgColorUp, RGB(32, 48, 64));
  EXPECT_EQ(s.m_bgColorDown, RGB(180, 255, 255));
  EXPECT_EQ(s.m_msgWarningColor, RGB(0, 0, 255));
  EXPECT_EQ(s.m_partAsmFrames, 1);
  EXPECT_TRUE(s.m_initLoadModel);
  EXPECT_TRUE(s.m_showTip);
  EXPECT_EQ(s.m_camWidth, 320);
  // Without a file the index stays at 0 although LC_ALL names English; the system language is
  // consulted for LANG=-1, not for a missing file.
  EXPECT_EQ(g_langIndex, 0);
}

TEST_F(Settings, MalformedColoursKeepTheirDefaults) {
  // Three ways to be malformed: a part that is no number, too few parts, and a part above 255. The
  // valid MSGERROR comes last to show that the bad ones do not stop the reading.
  program.Write("config.ini", "[GENERAL]\nBGCOLORUP=12 x 4\nBGCOLORDOWN=1 2\nMSGWARING=256 0 0\nMSGERROR=10 20 30\n");
  CGlobalInfor s(program.path());
  EXPECT_EQ(s.m_bgColorUp, RGB(32, 48, 64));
  EXPECT_EQ(s.m_bgColorDown, RGB(180, 255, 255));
  EXPECT_EQ(s.m_msgWarningColor, RGB(0, 0, 255));
  EXPECT_EQ(s.m_msgErrorColor, RGB(10, 20, 30));
}

TEST_F(Settings, WriteBackKeepsUnrelatedKeysAndNeverWritesLibraryRows) {
  program.Write("config.ini", "[GENERAL]\nPARTROW=7\nCUSTOM=keep me\n[OTHER]\nX=1\n");
  {
    CGlobalInfor s(program.path());
    EXPECT_EQ(s.m_partRows, 7);
    // The row count is read from the file but not saved: 7 has to survive this change, and
    // CONNROW, absent from the file, must not be added.
    s.m_partRows = 99;
    s.m_camPlayFile = 0;
    s.m_bgColorUp = RGB(1, 2, 3);
    g_langIndex = 1;
  }
  CIniFile back(program / "config.ini");
  ASSERT_TRUE(back.ReadFile());
  EXPECT_EQ(back.GetValue("GENERAL", "CUSTOM"), "keep me");
  EXPECT_EQ(back.GetValue("OTHER", "X"), "1");
  EXPECT_EQ(back.GetValue("GENERAL", "PARTROW"), "7");
  EXPECT_FALSE(back.HasValue("GENERAL", "CONNROW"));
  EXPECT_EQ(back.GetValueI("CAM", "ISPLAYFILE"), 0);
  EXPECT_EQ(back.GetValueI("GENERAL", "LANG"), 1);
  EXPECT_EQ(back.GetValueRGB("GENERAL", "BGCOLORUP"), RGB(1, 2, 3));
  EXPECT_FALSE(back.HasValue("GENERAL", "PASSWORD"));
  CGlobalInfor again(program.path());
  EXPECT_EQ(again.m_camPlayFile, 0);  // survives a restart
}

TEST_F(Settings, ReadOnlyProgramFolderWritesToTheUserDataFolder) {
  program.Write("config.ini", "[GENERAL]\nCUSTOM=1\n[CAM]\nWIDTH=640\n");
  {
    CGlobalInfor s(program.path());
    // The check is replaced after loading, so it affects only the save at the end of the block.
    s.SetWritableCheck([&](const std::string& path) { return path != program.path(); });
    s.m_camWidth = 800;
  }
  EXPECT_EQ(program.Read("config.ini"), "[GENERAL]\nCUSTOM=1\n[CAM]\nWIDTH=640\n");  // left alone
  CIniFile copy(user / "QMASM/config.ini");
  ASSERT_TRUE(copy.ReadFile());
  EXPECT_EQ(copy.GetValueI("CAM", "WIDTH"), 800);
  // The copy carries over keys the program does not know, not just the changed width.
  EXPECT_EQ(copy.GetValue("GENERAL", "CUSTOM"), "1");
  CGlobalInfor again(program.path());
  // Both files exist now, with 640 in the program folder and 800 in the user folder; the user copy
  // wins.
  EXPECT_EQ(again.m_camWidth, 800);
}

TEST_F(Settings, ReadOnlyConfigFileWritesToTheUserDataFolder) {
  // The program folder is writable but the file is not.
  program.Write("config.ini", "[CAM]\nWIDTH=640\n");
  {
    CGlobalInfor s(program.path());
    s.SetWritableCheck([&](const std::string& path) { return path != s.ConfigPath(); });
    s.m_camWidth = 700;
  }
  EXPECT_EQ(program.Read("config.ini"), "[CAM]\nWIDTH=640\n");
  CGlobalInfor again(program.path());
  EXPECT_EQ(again.m_camWidth, 700);
}

TEST_F(Settings, GeneralIni) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: no general.ini
    int oem;
    std::string title;
    std::string productFolder;
    int edition;
  };
  // TITLE counts only with OEM=1 and when it is not empty, whereas PRODUCTFOLDERNAME is read in
  // either mode. The edition follows the folder name: machinery gives 2, ASSEMBLY 1, another name
  // 0. An absent file differs from an absent key: title and folder stay empty instead of taking
  // the built-in texts.
  const Case cases[] = {
      {"OEM 1 with title", "[GENERAL]\nOEM=1\nTITLE=Pump Trainer\nPRODUCTFOLDERNAME=machinery\n", 1, "Pump Trainer",
       "machinery", 2},
      {"OEM 1 empty title", "[GENERAL]\nOEM=1\nTITLE=\n", 1, kBuiltInTitle, kBuiltInProductFolder, 1},
      {"OEM 0 ignores title", "[GENERAL]\nOEM=0\nTITLE=Ignored\nPRODUCTFOLDERNAME=ASSEMBLY\n", 0, kBuiltInTitle,
       "ASSEMBLY", 1},
      {"OEM missing", "[GENERAL]\nTITLE=Ignored\nPRODUCTFOLDERNAME=other\n", 0, kBuiltInTitle, "other", 0},
      {"OEM out of range", "[GENERAL]\nOEM=5\n", 0, kBuiltInTitle, kBuiltInProductFolder, 1},
      {"no file", nullptr, 0, "", "", 1},
  };
  for (const Case& c : cases) {
    // A new folder for each row keeps the general.ini of one row from being found by the "no file"
    // row.
    TempDir root;
    if (c.text) root.Write("general.ini", c.text);
    SetLanIniPath(root.path());
    CGlobalInfor s(program.path());
    s.LoadGeneralIni();
    EXPECT_EQ(s.m_oem, c.oem) << c.name;
    EXPECT_EQ(s.m_title, c.title) << c.name;
    EXPECT_EQ(s.m_productFolder, c.productFolder) << c.name;
    EXPECT_EQ(s.m_editionIndex, c.edition) << c.name;
    EXPECT_EQ(s.m_generalIniMissing, c.text == nullptr) << c.name;
    EXPECT_FALSE(s.m_http.empty()) << c.name;
  }
}

TEST(SettingsFunctions, SystemLanguageTable) {
  struct Case {
    const char* locale;
    int index;
  };
  // Region and encoding do not matter for the index, and locales without a language of their own,
  // such as de_DE and C, fall back to English.
  const Case cases[] = {{"zh_CN.UTF-8", 0}, {"zh_TW", 0}, {"en_GB.UTF-8", 1}, {"en_US", 1}, {"ko_KR.UTF-8", 2},
                        {"pl_PL", 3},       {"pt_BR", 4}, {"tr_TR", 5},       {"de_DE", 1}, {"C", 1}};
  for (const Case& c : cases) EXPECT_EQ(LanguageIndexFromId(LanguageIdFromLocale(c.locale)), c.index) << c.locale;
  EXPECT_EQ(LanguageIdFromLocale("en_GB.UTF-8"), 2057);
}

TEST(SettingsFunctions, UserDataDirIsCreated) {
  TempDir user;
  ScopedEnv xdg("XDG_DATA_HOME", user.path());
  EXPECT_EQ(GetUserDataDir(), user / "QMASM");
  // The folder exists only because the call above created it, so the order of these two checks
  // matters.
  EXPECT_TRUE(IsDirectory(user / "QMASM"));
}

TEST_F(Settings, UnwritableProgramFolderFallsBackForEveryUser) {
  // A program folder that cannot be written to (here: gone) sends the
  // preferences to the user data folder, which the next start reads.
  std::string gone = program / "gone";
  {
    CGlobalInfor s(gone);
    s.m_compAsmFrames = 7;
  }
  CIniFile copy(user / "QMASM/config.ini");
  ASSERT_TRUE(copy.ReadFile());
  EXPECT_EQ(copy.GetValueI("GENERAL", "COMPASM"), 7);
  CGlobalInfor again(gone);
  EXPECT_EQ(again.m_compAsmFrames, 7);
}
