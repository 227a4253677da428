/*
 * Drives CIniFile through its public calls: text is parsed from bytes or from a file, looked up by
 * section and key, changed, and written back as text or in the packed form. Names are matched
 * without regard to case, and positions count from 0, a negative one meaning absent. The write
 * tests read the result into a second object, so that what they compare comes from the stored
 * bytes and not from the first object's memory. The tests share no state; those that touch the
 * disk work in a TempDir of their own.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "platform/IniFile.h"

using qmtest::TempDir;

TEST(IniFile, ReadsCrlfTextWithBomCommentsAndCase) {
  TempDir dir;
  // One text holds several hazards at once: a byte-order mark before the first section, CRLF line
  // ends, blanks around the equals sign and after the number, a comment line and a quoted value. A
  // mark left in place would keep [General] from being found.
  std::string path =
      dir.Write("a.ini", "\xEF\xBB\xBF[General]\r\nNUM = 3 \r\n; note\r\nTitle=\"Pump\"\r\n\r\n[Other]\r\nX=1\r\n");
  CIniFile ini(path);
  ASSERT_TRUE(ini.ReadFile());
  EXPECT_EQ(ini.GetValueI("GENERAL", "num"), 3);
  EXPECT_EQ(ini.GetValue("general", "TITLE"), "\"Pump\"");
  // GetValue keeps the quotes as stored, while GetValueNoMark takes them off.
  EXPECT_EQ(ini.GetValueNoMark("GENERAL", "TITLE"), "Pump");
  EXPECT_EQ(ini.GetValue("OTHER", "X"), "1");
}

TEST(IniFile, MissingSectionOrKeyGivesEmptyText) {
  CIniFile ini;
  ASSERT_TRUE(ini.ReadFromBytes("[A]\nK=v\n"));
  EXPECT_EQ(ini.GetValue("B", "K"), "");
  EXPECT_EQ(ini.GetValue("A", "Q"), "");
  EXPECT_EQ(ini.GetValueI("A", "Q"), 0);
  // Absence is checked as less than zero because 0 is a valid position, that of the first section
  // or key.
  EXPECT_LT(ini.FindKey("B"), 0);
  EXPECT_LT(ini.FindValue("A", "Q"), 0);
}

TEST(IniFile, SetValueWithCreateAddsSectionAndDeleteKeyRemovesIt) {
  CIniFile ini;
  // Without the create flag a missing section makes the call fail, and the failed call must not
  // leave an empty section behind.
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
  // Deleting a section that is already gone is reported as false, so the result tells whether
  // anything was removed.
  EXPECT_FALSE(ini.DeleteKey("NEW"));
}

TEST(IniFile, RgbValuesRoundTrip) {
  CIniFile ini;
  // Three different parts show up any swap of channels: red 32, green 48 and blue 64 must come out
  // in that order as decimal text.
  ini.SetValueRGB("G", "C", RGB(32, 48, 64));
  EXPECT_EQ(ini.GetValue("G", "C"), "32,48,64");
  EXPECT_EQ(ini.GetValueRGB("G", "C"), RGB(32, 48, 64));
  ini.SetValue("G", "D", "RGB(1, 2, 3)");
  EXPECT_EQ(ini.GetValueRGB("G", "D"), RGB(1, 2, 3));
}

TEST(IniFile, RgbValuesAreThreeWholeNumbersOrRefused) {
  struct Case {
    const char* text;
    bool valid;
    COLORREF colour;
  };
  const Case cases[] = {
      {"1,2,3", true, RGB(1, 2, 3)},
      {" 10 , 20 , 30 ", true, RGB(10, 20, 30)},
      {"0 128 255", true, RGB(0, 128, 255)},
      {"RGB( 4,5,6 )", true, RGB(4, 5, 6)},
      {"rgb(7 8 9)", true, RGB(7, 8, 9)},
      {"1,2", false, 0},  // a part missing
      {"1,2,", false, 0},
      {"a,b,c", false, 0},  // not numbers
      {"1,,2,3", false, 0},
      {"1,2,3x", false, 0},  // trailing junk
      {"1,2,3,4", false, 0},
      {"256,0,0", false, 0},  // out of range
      {"-1,0,0", false, 0},
      {"+1,0,0", false, 0},
      {"1.5,2,3", false, 0},
      {"RGB(1,2,3", false, 0},
      {"RGB 1,2,3)", false, 0},
      {"99999999999,0,0", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    CIniFile ini;
    // With the create argument left out the missing section G is still made, so each case starts
    // from an empty object.
    ASSERT_TRUE(ini.SetValue("G", "C", c.text));
    // No case in the table has the colour 9,9,9, so a refusal that wrote to out would be noticed.
    COLORREF out = RGB(9, 9, 9);
    EXPECT_EQ(ini.GetValueRGB("G", "C", out), c.valid) << c.text;
    EXPECT_EQ(out, c.valid ? c.colour : RGB(9, 9, 9)) << c.text;  // a refusal leaves the caller's default
    // The form without an out argument gives 0 for a refusal, which is also RGB(0, 0, 0). A caller
    // that must tell black from a bad value needs the form that returns bool.
    EXPECT_EQ(ini.GetValueRGB("G", "C"), c.colour) << c.text;
  }
  CIniFile empty;
  COLORREF out = RGB(9, 9, 9);
  // An absent value is refused in the same way as a malformed one.
  EXPECT_FALSE(empty.GetValueRGB("G", "C", out));
  EXPECT_EQ(out, RGB(9, 9, 9));
}

// What a setter takes must come back from the file as it was set, so a
// typed text can never add a section or a key of its own.
TEST(IniFile, SettersRefuseWhatWouldNotReadBackAsWritten) {
  struct Case {
    const char* name;
    std::string section, key, value;
  };
  // Each entry would change the structure of the file if written as it is. The first value, for
  // example, would read back as K=x followed by a new section GENERAL with NUMMODEL=0.
  const Case cases[] = {
      {"line feed in value", "A", "K", "x\n[GENERAL]\nNUMMODEL=0"},
      {"carriage return in value", "A", "K", "x\r[B]"},
      {"= in key", "A", "K=1", "v"},
      {"line break in key", "A", "K\nJ", "v"},
      {"key reads as a section", "A", "[B]", "v"},
      {"key reads as a comment", "A", " ;K", "v"},
      {"key reads as a comment (#)", "A", "#K", "v"},
      {"] in section", "A]\nK=1\n[B", "K", "v"},
      {"line break in section", "A\nK=1", "K", "v"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    CIniFile ini(dir / "a.ini");
    // The old value gives the refusal something to spoil: comparing the text before and after
    // shows both an added line and an overwritten value.
    ASSERT_TRUE(ini.SetValue("A", "K", "old"));
    std::string before = ini.ToText();
    EXPECT_FALSE(ini.SetValue(c.section, c.key, c.value)) << c.name;
    EXPECT_EQ(ini.ToText(), before) << c.name;
    ASSERT_TRUE(ini.WriteFile());
    CIniFile back(dir / "a.ini");
    ASSERT_TRUE(back.ReadFile());
    EXPECT_EQ(back.SectionNames(), std::vector<std::string>{"A"}) << c.name;
    EXPECT_EQ(back.KeyNames("A"), std::vector<std::string>{"K"}) << c.name;
  }
  CIniFile ini;
  // These characters stand where they do no harm: an opening bracket inside a section name, a
  // closing one at the end of a key, and an equals sign after the one that ends the key.
  EXPECT_TRUE(ini.SetValue("A [1", "K]", "a = b ; [c] # d"));  // harmless where they stand
  CIniFile back;
  ASSERT_TRUE(back.ReadFromBytes(ini.ToText()));
  EXPECT_EQ(back.GetValue("a [1", "k]"), "a = b ; [c] # d");
}

// A document the size of a large package: every key is found by name
// without regard to case, the later of a repeated key holds, order is kept
// on write and deletions keep the rest reachable.
TEST(IniFile, LargeDocumentKeepsOrderAndFindsEveryKey) {
  constexpr int kSections = 4000;
  constexpr int kKeys = 12;
  std::string text;
  for (int s = 0; s < kSections; ++s) {
    text += "[Model" + std::to_string(s) + "]\n";
    for (int k = 0; k < kKeys; ++k) text += "Key" + std::to_string(k) + "=" + std::to_string(s * 100 + k) + "\n";
    // The repeat differs in case from Key0. For section 20 the text holds Key0=2000 and later
    // KEY0=-20, and a lookup must give -20.
    text += "KEY0=" + std::to_string(-s) + "\n";  // repeated: the later one holds
  }
  CIniFile ini;
  ASSERT_TRUE(ini.ReadFromBytes(text));
  ASSERT_EQ(ini.SectionNames().size(), static_cast<size_t>(kSections));
  EXPECT_EQ(ini.SectionNames()[1234], "Model1234");
  // Thirteen lines make twelve keys: the repeat replaces the value but keeps the place and the
  // spelling of the first, so Key0 stays in front.
  EXPECT_EQ(ini.KeyNames("model7").size(), static_cast<size_t>(kKeys));
  EXPECT_EQ(ini.KeyNames("model7").front(), "Key0");
  for (int s = 0; s < kSections; s += 37) {
    std::string section = "MODEL" + std::to_string(s);
    EXPECT_EQ(ini.FindKey(section), s);
    EXPECT_EQ(ini.GetValueI(section, "key0"), -s);
    EXPECT_EQ(ini.GetValueI(section, "KEY11"), s * 100 + 11);
    // Key5 stays at position 5, which shows that the repeated key took no place of its own.
    EXPECT_EQ(ini.FindValue(section, "key5"), 5);
  }

  ASSERT_TRUE(ini.DeleteKey("model10"));
  ASSERT_TRUE(ini.DeleteValue("model20", "KEY3"));
  // Positions are not stable across deletions. With section 10 gone, the one that was at 11 moves
  // to 10, so a position kept from before a DeleteKey points at the wrong section.
  EXPECT_EQ(ini.FindKey("MODEL11"), 10);
  EXPECT_EQ(ini.GetValueI("MODEL3999", "KEY1"), 399901);
  // The same shift happens among keys: KEY4 moves from 4 to 3 once KEY3 is deleted.
  EXPECT_EQ(ini.FindValue("MODEL20", "KEY4"), 3);
  EXPECT_FALSE(ini.HasValue("MODEL20", "KEY3"));
  // A deleted key that is set again counts as new: it goes to the end and takes the spelling of
  // this call.
  EXPECT_TRUE(ini.SetValue("model20", "key3", "back"));
  EXPECT_EQ(ini.KeyNames("MODEL20").back(), "key3");

  CIniFile back;
  ASSERT_TRUE(back.ReadFromBytes(ini.ToText()));
  EXPECT_EQ(back.SectionNames(), ini.SectionNames());
  EXPECT_EQ(back.KeyNames("MODEL20"), ini.KeyNames("MODEL20"));
  EXPECT_EQ(back.GetValue("MODEL20", "KEY3"), "back");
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

// The reader takes a leading byte-order mark for the file's; a first key
// that starts with one keeps it through a write and a read, whether it was
// read so or set.
TEST(IniFile, AFirstKeyStartingWithTheByteOrderMarkKeepsIt) {
  const std::string bom = "\xEF\xBB\xBF";
  CIniFile read;
  // The first mark is dropped as the file's own and the second stays as part of the key's name.
  // The empty section name reaches keys that stand before any section header.
  ASSERT_TRUE(read.ReadFromBytes(bom + bom + "K=1\n"));
  CIniFile set;
  ASSERT_TRUE(set.SetValue("", bom + "K", "1"));
  for (const CIniFile* ini : {&read, &set}) {
    ASSERT_EQ(ini->KeyNames(""), std::vector<std::string>{bom + "K"});
    CIniFile back;
    // ToText has to put a mark of its own before such a key, otherwise the reader would take the
    // key's mark for the file's and return plain K.
    ASSERT_TRUE(back.ReadFromBytes(ini->ToText()));
    EXPECT_EQ(back.KeyNames(""), std::vector<std::string>{bom + "K"});
    EXPECT_EQ(back.GetValue("", bom + "K"), "1");
  }
  // A file without such a key is written without a mark.
  CIniFile plain;
  ASSERT_TRUE(plain.SetValue("A", "K", "1"));
  EXPECT_FALSE(plain.ToText().starts_with(bom));
}

TEST(IniFile, PackedRoundTripAndDamageIsRefused) {
  TempDir dir;
  CIniFile ini(dir / "model.ini");
  ini.SetValue("GENERAL", "NUMMODEL", "1");
  ini.SetValue("MODEL1", "ID", "\xE8\xBD\xB4");  // UTF-8 text survives
  // The object's path ends in .ini, yet the packed form lands beside it as model.dat.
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
  // An exclusive or with a value other than zero changes the byte whatever it was, so the damage
  // is certain.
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
    // A refused file must leave the object empty, so that a caller does not go on with half of a
    // document.
    EXPECT_TRUE(bad.SectionNames().empty()) << d.name;
  }
}

TEST(IniFile, PackedPathReplacesExtension) {
  EXPECT_EQ(CIniFile::PackedPathFor("/a/b/model.ini"), "/a/b/model.dat");
  // The dot belongs to the folder a.b and not to the file name, so the extension is added and the
  // folder's name stays whole.
  EXPECT_EQ(CIniFile::PackedPathFor("/a.b/step"), "/a.b/step.dat");
}

TEST(IniFile, MissingFileAndFolderAreUnreadable) {
  TempDir dir;
  CIniFile missing(dir / "none.ini");
  EXPECT_FALSE(missing.ReadFile());
  // On Linux a folder can be opened for reading and fails at the read itself, so checking the open
  // alone would not be enough.
  CIniFile folder(dir.path());
  EXPECT_FALSE(folder.ReadFile());
}

TEST(IniFile, PathIsResolvedWithoutRegardToCase) {
  TempDir dir;
  dir.Write("Model/Pump/Library.INI", "[GENERAL]\nNUMMODEL=4\n");
  // The path differs from the stored one in two ways, the case of each part and the backslashes,
  // and both must be resolved.
  CIniFile ini(dir / "model\\pump\\library.ini");
  ASSERT_TRUE(ini.ReadFile());
  EXPECT_EQ(ini.GetValueI("GENERAL", "NUMMODEL"), 4);
}
