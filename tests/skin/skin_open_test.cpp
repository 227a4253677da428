// Opening skin archives: the archive, the description, the theme and the
// plugin list, and the registries the manager keeps.
#include "SkinFixtures.h"

#include <dlfcn.h>
#include <tinyxml.h>

#include <cctype>
#include <filesystem>

#include "skin/Description.h"
#include "skin/Resources.h"

using namespace skintest;

namespace {

// Checks how the manager opens a skin archive, refuses a broken one and swaps one skin for
// another. The tests write small zip files into a temporary folder, open them through the single
// manager instance and look at what it then holds: the archive, the skin folder, resources, plugin
// procedures, modules and script objects. That instance keeps its first archive, so a test that
// tries several archives in a loop destroys it before each try. This description has the parts an
// open needs, and many tests share it as their valid case.
const std::string kGoodXml = Description("<duwindow name=\"w\" width=\"10\" height=\"10\" />", StandardPlugins());

class SkinOpen : public SkinTest {};

TEST_F(SkinOpen, OpensAGoodArchiveAndFindsEntriesWithoutRegardToCase) {
  std::string path = Archive("good.zip", {{"config.xml", kGoodXml}, {"Images/Pic.PNG", "png bytes"}});
  duWindowManager* mgr = duWindowManager::Instance();
  // A successful open returns the manager itself and a failed one returns null.
  ASSERT_EQ(mgr->duOpenSkin(path.c_str()), mgr);
  // The skin path is the archive's folder with a closing slash, not the archive's own path.
  EXPECT_EQ(std::string(mgr->duGetSkinPath()), m_dir.path() + "/");
  ASSERT_NE(mgr->duGetResManager(), nullptr);
  EXPECT_NE(mgr->duGetPluginProc("duwindow"), nullptr);
  std::string bytes;
  // Lookup treats a backslash like a slash and ignores case, so this finds Images/Pic.PNG.
  EXPECT_TRUE(mgr->duReadSkinFile("images\\pic.png", bytes));
  EXPECT_EQ(bytes, "png bytes");
  EXPECT_TRUE(mgr->duReadSkinFile("CONFIG.XML", bytes));
  EXPECT_FALSE(mgr->duReadSkinFile("missing.png", bytes));
  EXPECT_FALSE(mgr->duReadSkinFile("", bytes));
}

TEST_F(SkinOpen, EntryNamesOfAnyLengthAreFound) {
  // Stored names of every length up to the format's 64 KiB, each read back
  // by a name that differs in case and separators; the first of two names
  // alike wins, as a walk of the directory would find it.
  std::vector<std::pair<std::string, std::string>> entries{{"config.xml", kGoodXml}};
  // The values sit on both sides of 1024, and 65535 is the largest length that a zip entry's
  // 16-bit name field can state.
  const std::size_t lengths[] = {1, 1023, 1024, 1025, 5000, 65535};
  std::vector<std::string> stored;
  for (std::size_t n : lengths) {
    // The text built here is longer than n, and keeping its last n characters gives the exact
    // length. For 1023 it has 4 + 1015 + 8 = 1027 characters and loses "Dir/"; for 1 only "g" is
    // left.
    std::string name = "Dir/" + std::string(n > 8 ? n - 8 : 0, 'x') + "/End.png";
    name = name.substr(name.size() - n);
    stored.push_back(name);
    entries.emplace_back(name, "bytes of " + std::to_string(n));
  }
  entries.emplace_back("dup.TXT", "first");
  entries.emplace_back("DUP.txt", "second");
  duWindowManager* mgr = duWindowManager::Instance();
  ASSERT_EQ(mgr->duOpenSkin(Archive("long.zip", entries).c_str()), mgr);
  for (std::size_t i = 0; i < stored.size(); ++i) {
    std::string wanted = stored[i];
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : wanted) c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string bytes;
    EXPECT_TRUE(mgr->duReadSkinFile(wanted.c_str(), bytes)) << lengths[i];
    EXPECT_EQ(bytes, "bytes of " + std::to_string(lengths[i]));
  }
  std::string bytes;
  EXPECT_TRUE(mgr->duReadSkinFile("Dup.Txt", bytes));
  EXPECT_EQ(bytes, "first");
}

// The depth is counted on the raw text, before any parsing. Angle brackets inside quotes,
// comments, CDATA, declarations and the DOCTYPE must not count. Surplus closing tags do not take
// the depth below zero, so "</a></a><a><b>" still gives 2, and a tag cut off at the end counts as
// opened.
TEST(SkinDescription, ElementDepthCountsOnlyRealElements) {
  const struct {
    const char* text;
    std::size_t depth;
  } cases[] = {
      {"", 0},
      {"<a/>", 1},
      {"<a><b></b><b><c/></b></a>", 3},
      {"<a x=\"/>\"><b/></a>", 2},
      {"<a x='<b><c>'><b/></a>", 2},
      {"<a><!-- <b><c> --></a>", 1},
      {"<a><![CDATA[<b><c>]]></a>", 1},
      {"<?xml version=\"1.0\"?><!DOCTYPE a><a/>", 1},
      {"<!DOCTYPE a [<!ENTITY e 'x'>]><a><b/></a>", 2},
      {"</a></a><a><b>", 2},
      {"<a><b", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(du::ElementDepth(c.text), c.depth) << c.text;
}

// A description whose control tree nests to the given total depth.
std::string NestedDescription(std::size_t depth) {
  // The two outer elements, ruriveri and ducontrol, make up the first two levels, so the loop adds
  // depth - 2 more: for 5 it adds three. A depth below 2 still yields 2.
  std::string open, close;
  for (std::size_t i = 2; i < depth; ++i) {
    open += "<b>";
    close += "</b>";
  }
  return "<ruriveri><theme/><dsplugin/><ducontrol>" + open + close + "</ducontrol></ruriveri>";
}

TEST_F(SkinOpen, ADescriptionNestedTooDeeplyIsRefusedWithAMessage) {
  // Static because the message function is a lambda without captures, which can reach only
  // variables of static storage.
  static std::vector<std::string> shown;
  const struct {
    // The limit itself must open and one more must not. The last depth is far beyond it: TinyXML
    // parses nested elements recursively, so the refusal has to come before the parser runs, or
    // the stack could overflow.
    std::size_t depth;
    bool opens;
  } cases[] = {{du::kMaxDescriptionDepth, true}, {du::kMaxDescriptionDepth + 1, false}, {200000, false}};
  for (const auto& c : cases) {
    // A manager that already holds an archive would keep it, and the later cases would not be
    // tested.
    duWindowManager::DestroyInstance();
    shown.clear();
    duWindowManager::SetMessageFunction([](const char* text, const char*) { shown.push_back(text); });
    std::string path = Archive("deep" + std::to_string(c.depth) + ".zip", {{"config.xml", NestedDescription(c.depth)}});
    duWindowManager* mgr = duWindowManager::Instance();
    EXPECT_EQ(mgr->duOpenSkin(path.c_str()) == mgr, c.opens) << c.depth;
    // A refusal is reported exactly once, and a good archive causes no message.
    ASSERT_EQ(shown.size(), c.opens ? 0u : 1u) << c.depth;
    if (!c.opens) {
      EXPECT_NE(shown[0].find("nested deeper"), std::string::npos) << shown[0];
    }
  }
}

// The rows leave out or spoil one thing an open depends on: the description, its content, its
// root, its theme, its plugin list or the zip format. The result is null in each row.
TEST_F(SkinOpen, RefusesBrokenSkins) {
  std::string noTheme = "<ruriveri><dsplugin /><ducontrol /></ruriveri>";
  std::string noPlugins = "<ruriveri><theme /><ducontrol /></ruriveri>";
  std::string noRoot = "<other><theme /><dsplugin /></other>";
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> entries;
    bool notZip = false;
  } cases[] = {
      {"no config.xml", {{"RuriveRI.js", "var a;"}}}, {"empty config.xml", {{"config.xml", ""}}},
      {"no theme", {{"config.xml", noTheme}}},        {"no dsplugin", {{"config.xml", noPlugins}}},
      {"no ruriveri root", {{"config.xml", noRoot}}}, {"not a zip", {}, true},
  };
  for (const auto& c : cases) {
    // An open that fails on the description can leave the archive open, so the next row needs a
    // fresh manager.
    duWindowManager::DestroyInstance();
    std::string path = c.notZip ? m_dir.Write("plain.zip", "this is not a zip archive") : Archive("bad.zip", c.entries);
    EXPECT_EQ(duWindowManager::Instance()->duOpenSkin(path.c_str()), nullptr) << c.what;
  }
  duWindowManager::DestroyInstance();
  // An empty path and a null path are refused like a bad archive.
  EXPECT_EQ(duWindowManager::Instance()->duOpenSkin(""), nullptr);
  EXPECT_EQ(duWindowManager::Instance()->duOpenSkin(nullptr), nullptr);
}

TEST_F(SkinOpen, ReportsAnArchiveThatCannotBeOpened) {
  static std::vector<std::string> shown;
  shown.clear();
  duWindowManager::SetMessageFunction(
      [](const char* text, const char* caption) { shown.push_back(std::string(caption) + ":" + text); });
  EXPECT_EQ(duWindowManager::Instance()->duOpenSkin((m_dir / "none.zip").c_str()), nullptr);
  ASSERT_EQ(shown.size(), 1u);
  // The recorded text joins caption and message, so both are checked in one comparison.
  EXPECT_EQ(shown[0], "zivad:Zip File Open Failed\r\n");
  EXPECT_FALSE(duWindowManager::Instance()->IsArchiveOpen());
}

TEST_F(SkinOpen, ParsesADescriptionThatEndsAtItsLastByte) {
  // No newline, no terminating zero in the entry: the parser works on a
  // terminated copy and still sees the whole tree.
  std::string xml = "<ruriveri><theme><dsfont><f name=\"f1\" height=\"9\"/></dsfont></theme><dsplugin>" +
                    StandardPlugins() + "</dsplugin><ducontrol><duwindow name=\"last\"/></ducontrol></ruriveri>";
  // Guards the test's own input: with anything after the last tag, the end of the buffer would not
  // be tested.
  ASSERT_EQ(xml.back(), '>');
  duWindowManager* mgr = OpenDescription(xml);
  ASSERT_NE(mgr, nullptr);
  // The window is the last element and the font lies near the start, so finding both shows that
  // the whole text was parsed.
  EXPECT_NE(mgr->FindWindowElement("last"), nullptr);
  EXPECT_NE(mgr->duGetResManager()->duGetResObj("f1", DU_RES_FONT), nullptr);
}

TEST_F(SkinOpen, SecondOpenKeepsTheFirstArchive) {
  std::string first = Archive("first.zip", {{"config.xml", kGoodXml}, {"only-in-first.txt", "1"}});
  std::string second = Archive("second.zip", {{"config.xml", kGoodXml}, {"only-in-second.txt", "2"}});
  duWindowManager* mgr = duWindowManager::Instance();
  ASSERT_NE(mgr->duOpenSkin(first.c_str()), nullptr);
  // The second open also reports success, yet reads still go to the first archive. Replacing a
  // skin takes ChangeSkin.
  ASSERT_NE(mgr->duOpenSkin(second.c_str()), nullptr);
  std::string bytes;
  EXPECT_TRUE(mgr->duReadSkinFile("only-in-first.txt", bytes));
  EXPECT_FALSE(mgr->duReadSkinFile("only-in-second.txt", bytes));
}

TEST_F(SkinOpen, APathWithoutSeparatorOpensTheArchiveButFails) {
  std::string path = Archive("rel.zip", {{"config.xml", kGoodXml}});
  // The working directory belongs to the whole process and has to be put back for later tests. The
  // checks in between are EXPECTs, since a failing ASSERT would return before the restore.
  std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(m_dir.path());
  duWindowManager* mgr = duWindowManager::Instance();
  // The bare name resolves through the working directory, so the archive opens, but the call still
  // returns null. A null result therefore does not mean that no archive is held.
  EXPECT_EQ(mgr->duOpenSkin("rel.zip"), nullptr);
  EXPECT_TRUE(mgr->IsArchiveOpen());
  std::filesystem::current_path(cwd);
}

TEST_F(SkinOpen, LoadsThePluginListFirstEntryWinsAndEachLibraryOnce) {
  // The list mixes valid entries with a repeated type, a missing procedure, a missing library and
  // an empty type. Bad entries are skipped and the skin still opens.
  std::string plugins =
      "<p type=\"duwindow\" dll=\"qmasm\" proc=\"duCreateObject\" />"
      "<p type=\"button\" dll=\"qmasm\" proc=\"skintest_CreateObject\" />"
      "<p type=\"button\" dll=\"qmasm\" proc=\"skintest_OtherCreateObject\" />"
      "<p type=\"static\" dll=\"libz.so.1\" proc=\"skintest_CreateObject\" />"
      "<p type=\"slider\" dll=\"libz.so.1\" proc=\"zlibVersion\" />"
      "<p type=\"edit\" dll=\"libnothere.so\" proc=\"duCreateObject\" />"
      "<p type=\"\" dll=\"qmasm\" proc=\"duCreateObject\" />";
  duWindowManager* mgr = OpenDescription(Description("", plugins));
  ASSERT_NE(mgr, nullptr);
  EXPECT_EQ(mgr->duGetPluginProc("button"), &skintest_CreateObject);
  EXPECT_EQ(mgr->duGetPluginProc("static"), nullptr);  // no such procedure in that library
  // Only the lookup is checked. The symbol is a real function of zlib but no control factory, so
  // it must not be called through this entry.
  EXPECT_NE(mgr->duGetPluginProc("slider"), nullptr);
  EXPECT_EQ(mgr->duGetPluginProc("edit"), nullptr);  // no such library
  // The three are duwindow, button and slider; the repeated, unresolved and unnamed entries add
  // nothing.
  EXPECT_EQ(mgr->GetPluginTypeCount(), 3);
  EXPECT_EQ(mgr->GetModuleCount(), 2);  // "qmasm" and libz, each once
  duPlugin* b = mgr->duCreatePlugin("button");
  ASSERT_NE(b, nullptr);
  EXPECT_NE(dynamic_cast<RecordingPlugin*>(b), nullptr);
  ASSERT_NE(b->GetItem(), nullptr);
  // Control and item must point at each other, since other code goes from either one to the other.
  EXPECT_EQ(b->GetItem()->GetPlugin(), b);
  EXPECT_STREQ(b->get_name(), "");
  // This control was never put into a tree, so no root would free it.
  duDestroyPlugin(b);
}

TEST_F(SkinOpen, PluginAndModuleRegistriesRefuseBadEntries) {
  duWindowManager* mgr = duWindowManager::Instance();
  EXPECT_FALSE(mgr->duAddPlugin("", skintest_CreateObject));
  EXPECT_FALSE(mgr->duAddPlugin("x", nullptr));
  EXPECT_TRUE(mgr->duAddPlugin("x", skintest_CreateObject));
  // The first registration stays. A type has to be removed before another procedure can take its
  // name.
  EXPECT_FALSE(mgr->duAddPlugin("x", skintest_OtherCreateObject));
  EXPECT_EQ(mgr->duGetPluginProc("x"), &skintest_CreateObject);
  EXPECT_TRUE(mgr->duRemovePlugin("x"));
  EXPECT_FALSE(mgr->duRemovePlugin("x"));
  EXPECT_EQ(mgr->duCreatePlugin("x"), nullptr);
  // The manager releases its modules: hand it real library handles.
  void* module = dlopen("libz.so.1", RTLD_NOW);
  ASSERT_NE(module, nullptr);
  EXPECT_FALSE(mgr->duAddModule("", module));
  EXPECT_FALSE(mgr->duAddModule("m", nullptr));
  EXPECT_TRUE(mgr->duAddModule("m", module));
  // dlopen returns the same handle again and raises its count. The refused call does not take that
  // reference over, so the test closes it itself; the one added before is left to the manager.
  void* again = dlopen("libz.so.1", RTLD_NOW);
  EXPECT_FALSE(mgr->duAddModule("m", again));
  dlclose(again);
  EXPECT_EQ(mgr->FindModule("m"), module);
  EXPECT_TRUE(mgr->CheckName("a"));
  EXPECT_FALSE(mgr->CheckName(""));
  EXPECT_FALSE(mgr->CheckName(nullptr));
}

TEST_F(SkinOpen, StartsTheScriptWithTheEngineNames) {
  std::string path = Archive("s.zip", {{"config.xml", kGoodXml}, {"RuriveRI.js", "function f() {}"}});
  duWindowManager* mgr = duWindowManager::Instance();
  ASSERT_NE(mgr->duOpenSkin(path.c_str()), nullptr);
  // The engine registers its own two objects when the script starts, in this order.
  EXPECT_EQ(ScriptNamedItems(), (std::vector<std::string>{"winManager", "resManager"}));
  // Named objects need a running script and a fresh name.
  duResManager extra;
  EXPECT_TRUE(mgr->duAddNamedObject("extra", &extra));
  EXPECT_FALSE(mgr->duAddNamedObject("extra", &extra));
  EXPECT_FALSE(mgr->duAddNamedObject("", &extra));
  EXPECT_FALSE(mgr->duAddNamedObject("other", nullptr));
  EXPECT_EQ(mgr->FindNamedObject("extra"), &extra);
  // Object names are compared by case, unlike archive entries. The lookup above returns the very
  // pointer that was added.
  EXPECT_EQ(mgr->FindNamedObject("Extra"), nullptr);
}

TEST_F(SkinOpen, WithoutAScriptNamedObjectsAreRefused) {
  // Without a factory no script host can be made. The skin still opens, and only named objects and
  // script calls are refused.
  duSetScriptHostFactory(nullptr);
  duWindowManager::DestroyInstance();
  duWindowManager* mgr = OpenDescription(kGoodXml);
  ASSERT_NE(mgr, nullptr);
  duResManager extra;
  EXPECT_FALSE(mgr->duAddNamedObject("extra", &extra));
  EXPECT_FALSE(mgr->duCallScript("f", {}));
}

TEST_F(SkinOpen, FailedSkinChangeKeepsTheOldSkin) {
  std::string theme = "<theme><dsfont><f name=\"old\" height=\"9\"/></dsfont></theme>";
  std::string oldXml = Description("", StandardPlugins(), theme);
  // The old skin lies deeper than any fixed-size path field would hold.
  std::string folder;
  // Four folder names of 100 letters and a slash each add 404 characters to the path.
  for (int i = 0; i < 4; ++i) folder += std::string(100, static_cast<char>('a' + i)) + "/";
  std::string path = Archive(folder + "old.zip", {{"config.xml", oldXml}, {"old.txt", "old"}});
  duWindowManager* mgr = duWindowManager::Instance();
  ASSERT_NE(mgr->duOpenSkin(path.c_str()), nullptr);
  duResManager* res = mgr->duGetResManager();
  // Copied into a string, so that the later comparisons use the value from before the attempts.
  std::string skinPath = mgr->duGetSkinPath();
  EXPECT_EQ(skinPath, m_dir / folder);
  std::string noTheme = Archive("new/no-theme.zip", {{"config.xml", "<ruriveri><dsplugin/></ruriveri>"}});
  std::string notZip = m_dir.Write("new/not.zip", "garbage");
  std::string deep = Archive("new/deep.zip", {{"config.xml", NestedDescription(100000)}});
  // These fail at different points: a missing theme, a file that is no zip, nesting that is too
  // deep, a file that does not exist and an empty path. After each one the resource manager, the
  // path and the archive must be the old ones, so the new skin has to be checked in full before
  // the old one is released.
  for (const std::string& bad : {noTheme, notZip, deep, m_dir / "new/missing.zip", std::string()}) {
    EXPECT_FALSE(mgr->ChangeSkin(bad.c_str(), FALSE)) << bad;
    EXPECT_EQ(mgr->duGetResManager(), res);
    EXPECT_EQ(mgr->duGetSkinPath(), skinPath);
    std::string bytes;
    EXPECT_TRUE(mgr->duReadSkinFile("old.txt", bytes)) << bad;
  }
}

TEST_F(SkinOpen, SkinChangeTellsTheScriptWhileTheOldResourcesExist) {
  std::string oldXml = Description("", StandardPlugins(), "<theme><dsfont><f name=\"a\"/></dsfont></theme>");
  // The new description lists no plugins, so the button type found at the end can only come from
  // the first skin.
  std::string newXml = Description("", "", "<theme><dsfont><f name=\"b\"/></dsfont></theme>");
  duWindowManager* mgr = duWindowManager::Instance();
  ASSERT_NE(mgr->duOpenSkin(Archive("a.zip", {{"config.xml", oldXml}}).c_str()), nullptr);
  duResManager* old = mgr->duGetResManager();
  // Drops earlier calls so that only those made by the change are counted.
  ScriptCalls().clear();
  std::string next = Archive("next/b.zip", {{"config.xml", newXml}, {"RuriveRI.js", "x"}});
  ASSERT_TRUE(mgr->ChangeSkin(next.c_str(), TRUE));
  ASSERT_EQ(ScriptCalls().size(), 1u);
  EXPECT_EQ(ScriptCalls()[0].function, "OnSkinChange");
  ASSERT_EQ(ScriptCalls()[0].args.size(), 1u);
  // The script is handed the old resource manager. The pointer is only compared here, because the
  // change has replaced that object by now.
  EXPECT_EQ(ScriptCalls()[0].args[0].object, old);
  // The new theme replaces the old one and is not merged with it: "b" is found and "a" is gone.
  EXPECT_NE(mgr->duGetResManager()->duGetResObj("b", DU_RES_FONT), nullptr);
  EXPECT_EQ(mgr->duGetResManager()->duGetResObj("a", DU_RES_FONT), nullptr);
  EXPECT_EQ(std::string(mgr->duGetSkinPath()), m_dir.path() + "/next/");
  // The plugin registry stays as it was.
  EXPECT_NE(mgr->duGetPluginProc("button"), nullptr);
}

}  // namespace
