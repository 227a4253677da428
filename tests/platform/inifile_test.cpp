#include <gtest/gtest.h>

#include "TempDir.h"
#include "platform/IniFile.h"

using qmtest::TempDir;

TEST(IniFile, ReadsCrlfTextWithBomCommentsAndCase) {
  TempDir dir;
  std::string path =
      dir.Write("a.ini", "\xEF\xBB\xBF[General]\r\nNUM = 3 \r\n; note\r\nTitle=\"Pump\"\r\n\r\n[Other]\r\nX=1\r\n");
  CIniFile ini(path);
  ASSERT_TRUE(ini.ReadFile());
  EXPECT_EQ(ini.GetValueI("GENERAL", "num"), 3);
  EXPECT_EQ(ini.GetValue("general", "TITLE"), "\"Pump\"");
  EXPECT_EQ(ini.GetValueNoMark("GENERAL", "TITLE"), "Pump");
  EXPECT_EQ(ini.GetValue("OTHER", "X"), "1");
}

TEST(IniFile, MissingSectionOrKeyGivesEmptyText) {
  CIniFile ini;
  ASSERT_TRUE(ini.ReadFromBytes("[A]\nK=v\n"));
  EXPECT_EQ(ini.GetValue("B", "K"), "");
  EXPECT_EQ(ini.GetValue("A", "Q"), "");
  EXPECT_EQ(ini.GetValueI("A", "Q"), 0);
  EXPECT_LT(ini.FindKey("B"), 0);
  EXPECT_LT(ini.FindValue("A", "Q"), 0);
}

TEST(IniFile, SetValueWithCreateAddsSectionAndDeleteKeyRemovesIt) {
  CIniFile ini;
  EXPECT_FALSE(ini.SetValue("NEW", "K", "1", false));
  EXPECT_LT(ini.FindKey("NEW"), 0);
  EXPECT_TRUE(ini.SetValue("NEW", "K", "1", true));
  EXPECT_EQ(ini.FindKey("new"), 0);
  EXPECT_TRUE(ini.SetValueI("NEW", "N", -7));
  EXPECT_EQ(ini.GetValueI("NEW", "N"), -7);
  EXPECT_TRUE(ini.DeleteValue("NEW", "K"));
  EXPECT_EQ(ini.GetValue("NEW", "K"), "");
  EXPECT_TRUE(ini.DeleteKey("NEW"));
  EXPECT_LT(ini.FindKey("NEW"), 0);
  EXPECT_FALSE(ini.DeleteKey("NEW"));
}

TEST(IniFile, RgbValuesRoundTrip) {
  CIniFile ini;
  ini.SetValueRGB("G", "C", RGB(32, 48, 64));
  EXPECT_EQ(ini.GetValue("G", "C"), "32,48,64");
  EXPECT_EQ(ini.GetValueRGB("G", "C"), RGB(32, 48, 64));
  ini.SetValue("G", "D", "RGB(1, 2, 3)");
  EXPECT_EQ(ini.GetValueRGB("G", "D"), RGB(1, 2, 3));
}

TEST(IniFile, TextRoundTripKeepsOrderAndValues) {
  TempDir dir;
  CIniFile ini(dir / "b.ini");
  ini.SetValue("GENERAL", "NUMMODEL", "2");
  ini.SetValue("MODEL1", "ID", "Shaft");
  ini.SetValue("MODEL1", "MODELTRANS1", "TRANS(1,2,3) ROT(0,0,0,0,0,1,90)");
  ASSERT_TRUE(ini.WriteFile());
  CIniFile back(dir / "b.ini");
  ASSERT_TRUE(back.ReadFile());
  EXPECT_EQ(back.SectionNames(), (std::vector<std::string>{"GENERAL", "MODEL1"}));
  EXPECT_EQ(back.GetValue("MODEL1", "MODELTRANS1"), "TRANS(1,2,3) ROT(0,0,0,0,0,1,90)");
}

TEST(IniFile, PackedRoundTripAndDamageIsRefused) {
  TempDir dir;
  CIniFile ini(dir / "model.ini");
  ini.SetValue("GENERAL", "NUMMODEL", "1");
  ini.SetValue("MODEL1", "ID", "\xE8\xBD\xB4");  // UTF-8 text survives
  ASSERT_TRUE(ini.WriteFileB());
  std::string packed = dir.Read("model.dat");
  ASSERT_FALSE(packed.empty());
  EXPECT_EQ(packed.find("NUMMODEL"), std::string::npos);  // not the text form

  CIniFile back(dir / "model.dat");
  ASSERT_TRUE(back.ReadFile());
  EXPECT_EQ(back.GetValue("MODEL1", "ID"), "\xE8\xBD\xB4");

  struct Damage {
    const char* name;
    std::string bytes;
  };
  std::string flipped = packed;
  flipped[flipped.size() - 3] ^= 0x5A;
  std::string badCrc = packed;
  badCrc[12] ^= 1;
  const Damage cases[] = {
      {"truncated", packed.substr(0, packed.size() / 2)},
      {"header only", packed.substr(0, 16)},
      {"short header", packed.substr(0, 10)},
      {"flipped body", flipped},
      {"wrong crc", badCrc},
  };
  for (const Damage& d : cases) {
    dir.Write("bad.dat", d.bytes);
    CIniFile bad(dir / "bad.dat");
    EXPECT_FALSE(bad.ReadFile()) << d.name;
    EXPECT_TRUE(bad.SectionNames().empty()) << d.name;
  }
}

TEST(IniFile, PackedPathReplacesExtension) {
  EXPECT_EQ(CIniFile::PackedPathFor("/a/b/model.ini"), "/a/b/model.dat");
  EXPECT_EQ(CIniFile::PackedPathFor("/a.b/step"), "/a.b/step.dat");
}

TEST(IniFile, MissingFileAndFolderAreUnreadable) {
  TempDir dir;
  CIniFile missing(dir / "none.ini");
  EXPECT_FALSE(missing.ReadFile());
  CIniFile folder(dir.path());
  EXPECT_FALSE(folder.ReadFile());
}

TEST(IniFile, PathIsResolvedWithoutRegardToCase) {
  TempDir dir;
  dir.Write("Model/Pump/Library.INI", "[GENERAL]\nNUMMODEL=4\n");
  CIniFile ini(dir / "model\\pump\\library.ini");
  ASSERT_TRUE(ini.ReadFile());
  EXPECT_EQ(ini.GetValueI("GENERAL", "NUMMODEL"), 4);
}
