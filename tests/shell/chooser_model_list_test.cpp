// The model list reader: tags, attributes and character data as the list
// files write them, the attribute lookup, loading from a file, and the
// folder paths the model index builds from "pdir" and "dir".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "shell/ModelList.h"

namespace {

// The element tree as text: tag[attributes]{text}(children...).
std::string Dump(const CXmlElement& e) {
  std::string out = e.GetTagName();
  if (!e.GetAttributes().empty()) out += "[" + e.GetAttributes() + "]";
  if (!e.GetText().empty()) out += "{" + e.GetText() + "}";
  if (e.HasChildren()) {
    out += "(";
    for (std::size_t i = 0; i < e.GetChildCount(); ++i) {
      if (i) out += ",";
      out += Dump(*e.GetChild(i));
    }
    out += ")";
  }
  return out;
}

TEST(ChooserModelList, ParsesTheListsAsWritten) {
  const struct {
    const char* text;
    const char* tree;
  } cases[] = {
      {R"(<list><m name="a" dir="m1"/></list>)", R"(list(m[name="a" dir="m1"]))"},
      {R"(<?xml version="1.0"?>  <list><f name="f"><m name="a"/></f></list>)", R"(list(f[name="f"](m[name="a"])))"},
      // Comments and declarations followed by blanks add nothing.
      {R"(<list><!-- a comment -->   <m/></list>)", "list(m)"},
      // Later character data replaces the earlier; the empty element keeps none.
      {"<list><a>x<b/>y</a></list>", "list(a{y}(b))"},
      {"<list><a>  padded  </a></list>", "list(a{padded})"},
      // Closing tags are not matched against names.
      {"<list><a><b></x></y><c/></list>", "list(a(b),c)"},
      // A '>' in character data ends an empty tag that becomes current and
      // takes the character data around it.
      {"<list><a>1 > 0</a></list>", "list(a({1  0}))"},
      // A content without a blank is all tag name.
      {"<list><model/></list>", "list(model)"},
      {"", ""},
      {"just text", ""},
      // A closing tag before the root goes nowhere; the first tag is the root.
      {"</list><a/><b/>", "a(b)"},
  };
  for (const auto& c : cases) {
    CXmlDocument doc;
    ASSERT_TRUE(doc.Parse(c.text)) << c.text;
    EXPECT_EQ(Dump(doc.GetRoot()), c.tree) << c.text;
  }
}

TEST(ChooserModelList, ClassifiesTags) {
  using K = CXmlDocument::TagKind;
  const struct {
    const char* tag;
    K kind;
    const char* content;
  } cases[] = {
      {"<a b=\"1\">", K::Opening, "a b=\"1\""},
      {"</a>", K::Closing, "a"},
      {"<a/>", K::SelfClosing, "a"},
      {"<a b=\"1\" />", K::SelfClosing, "a b=\"1\" "},
      {"<!-- x -->", K::Skipped, ""},
      {"<?xml?>", K::Skipped, ""},
      {">", K::Opening, ""},
      {"</>", K::Closing, ""},
      {"<>", K::Opening, ""},
  };
  for (const auto& c : cases) {
    std::string content = "old";
    EXPECT_EQ(CXmlDocument::ClassifyTag(c.tag, content), c.kind) << c.tag;
    EXPECT_EQ(content, c.content) << c.tag;
  }
}

TEST(ChooserModelList, AttributesMatchWholeNames) {
  const struct {
    const char* attributes;
    const char* name;
    const char* value;
  } cases[] = {
      {R"(name="gp" dir="m1" img="3")", "dir", "m1"},
      // "dir" is never read out of "pdir", whichever comes first.
      {R"(pdir="model" dir="lathe")", "dir", "lathe"},
      {R"(pdir="model" dir="lathe")", "pdir", "model"},
      {R"(pdir="model")", "dir", ""},
      {R"(name="a"dir="b")", "dir", "b"},
      {R"(xdir="a" dir="b")", "dir", "b"},
      {R"(name="gp")", "img", ""},
      {R"(name="")", "name", ""},
      // A value without its closing quote runs to the end.
      {R"(name="open)", "name", "open"},
      // Texts that end at or right after the equals sign.
      {"name=", "name", ""},
      {"name=\"", "name", ""},
      // Single quotes and blanks around the equals sign read wrong or empty.
      {"name='gp' dir=\"x\"", "name", "gp' dir="},
      {"name = \"gp\"", "name", ""},
      {"", "name", ""},
  };
  for (const auto& c : cases) {
    CXmlDocument doc;
    ASSERT_TRUE(doc.Parse(std::string("<list><m ") + c.attributes + "/></list>"));
    const CXmlElement* m = doc.GetRoot().GetChild(0);
    ASSERT_NE(m, nullptr) << c.attributes;
    EXPECT_EQ(m->GetAttribute(c.name), c.value) << c.attributes << " / " << c.name;
  }
}

TEST(ChooserModelList, DeepNestingFailsInsteadOfOverflowing) {
  std::string text = "<list>";
  for (int i = 0; i < 100000; ++i) text += "<a>";
  CXmlDocument doc;
  EXPECT_FALSE(doc.Parse(text));
  EXPECT_EQ(doc.GetRoot().GetChildCount(), 0u);
  std::string fits = "<list>";
  for (int i = 0; i < CXmlDocument::kMaxDepth; ++i) fits += "<a>";
  EXPECT_TRUE(doc.Parse(fits));
}

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("chooser_list_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::filesystem::path dir_;
};

using ChooserModelListFile = TempFolder;

TEST_F(ChooserModelListFile, LoadsWithLineBreaksAndTabsRemoved) {
  std::string path = Write("list.xml",
                           "<list>\r\n\t<folder name=\"f\"\r\n\t\tdir=\"lathe\"\n pdir=\"model\">\n"
                           "\t\t<m name=\"a\"/>\n\t</folder>\n</list>\n");
  CXmlDocument doc;
  ASSERT_TRUE(doc.Load(path));
  EXPECT_EQ(doc.GetSource().find_first_of("\r\n\t"), std::string::npos);
  const CXmlElement* folder = doc.GetRoot().GetChild(0);
  ASSERT_NE(folder, nullptr);
  // The line breaks inside the tag are removed, not made blanks, and the
  // attributes still read.
  EXPECT_EQ(folder->GetAttribute("dir"), "lathe");
  EXPECT_EQ(folder->GetAttribute("pdir"), "model");
  EXPECT_EQ(folder->GetAttributes(), "name=\"f\"dir=\"lathe\" pdir=\"model\"");
  EXPECT_EQ(Dump(doc.GetRoot()), R"(list(folder[name="f"dir="lathe" pdir="model"](m[name="a"])))");
}

TEST_F(ChooserModelListFile, TheTextEndsAtItsFirstZeroByte) {
  std::string bytes = "<list><a/>";
  bytes += '\0';
  bytes += "<b/></list>";
  CXmlDocument doc;
  ASSERT_TRUE(doc.Load(Write("zero.xml", bytes)));
  EXPECT_EQ(Dump(doc.GetRoot()), "list(a)");
}

TEST_F(ChooserModelListFile, AMissingFileFails) {
  CXmlDocument doc;
  EXPECT_FALSE(doc.Load((dir_ / "missing.xml").string()));
}

// A tree of items given by their parents, for the folder walk.
struct FakeTree {
  std::map<HTREEITEM, HTREEITEM> parents;
  HTREEITEM Item(int n) { return reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(n)); }
  CModelIndex::ParentOf ParentOf() {
    return [this](HTREEITEM item) {
      auto it = parents.find(item);
      return it == parents.end() ? nullptr : it->second;
    };
  }
};

TEST(ChooserModelIndex, FolderPathsRunFromPdirThroughEachDir) {
  FakeTree tree;
  HTREEITEM lathe = tree.Item(1), m1 = tree.Item(2), m2 = tree.Item(3), sub = tree.Item(4), deep = tree.Item(5),
            bare = tree.Item(6), bareModel = tree.Item(7), loose = tree.Item(8), looseParent = tree.Item(9);
  tree.parents = {{m1, lathe}, {sub, lathe}, {deep, sub}, {bareModel, bare}, {loose, looseParent}};
  CModelIndex index;
  index.Add({"lathe", lathe, "lathe", "model"});
  index.Add({"m1", m1, "m1", "ignored"});
  index.Add({"m2", m2, "m2", "model"});
  index.Add({"sub", sub, "sub", ""});
  index.Add({"deep", deep, "deep", ""});
  index.Add({"bare", bare, "bare", ""});
  index.Add({"bareModel", bareModel, "gp", ""});
  index.Add({"loose", loose, "x", "model"});  // its top-level parent has no entry
  const struct {
    HTREEITEM item;
    const char* folder;
  } cases[] = {
      {m1, "model\\lathe\\m1"},  {m2, "model\\m2\\"},       {deep, "model\\lathe\\sub\\deep"},
      {lathe, "model\\lathe\\"}, {bareModel, "\\bare\\gp"}, {loose, ""},
      {tree.Item(99), ""},  // no entry on the way: passed over, no top level reached
  };
  for (const auto& c : cases) EXPECT_EQ(index.FolderOf(c.item, tree.ParentOf()), c.folder) << c.folder;
  EXPECT_EQ(index.FolderOf(nullptr, tree.ParentOf()), "");
}

TEST(ChooserModelIndex, AnItemWithoutEntryIsPassedOver) {
  FakeTree tree;
  HTREEITEM top = tree.Item(1), middle = tree.Item(2), leaf = tree.Item(3);
  tree.parents = {{middle, top}, {leaf, middle}};
  CModelIndex index;
  index.Add({"top", top, "t", "model"});
  index.Add({"leaf", leaf, "l", ""});
  EXPECT_EQ(index.FolderOf(leaf, tree.ParentOf()), "model\\t\\l");
}

TEST(ChooserModelIndex, AbsoluteAndParentFoldersAreRefused) {
  const struct {
    const char* dir;
    const char* pdir;
    bool safe;
  } cases[] = {
      {"m1", "model", true},        {"a/b", "model\\x", true},    {"..", "model", false},   {"m1", "..", false},
      {"a\\..\\b", "model", false}, {"m1", "model/../..", false}, {"/etc", "model", false}, {"m1", "\\root", false},
      {"m1", "C:\\data", false},    {"..hidden", "model", true},  {"m1", "", true},
  };
  for (const auto& c : cases) {
    FakeTree tree;
    HTREEITEM top = tree.Item(1), leaf = tree.Item(2);
    tree.parents = {{leaf, top}};
    CModelIndex index;
    index.Add({"top", top, "top", c.pdir});
    index.Add({"leaf", leaf, c.dir, ""});
    const std::string folder = index.FolderOf(leaf, tree.ParentOf());
    EXPECT_EQ(!folder.empty(), c.safe) << c.dir << " " << c.pdir << " -> " << folder;
  }
}

TEST(ChooserModelIndex, NamesCompareWithoutCaseAndTheLastMatchWins) {
  FakeTree tree;
  CModelIndex index;
  index.Add({"GearPump", tree.Item(1), "a", "model"});
  index.Add({"valve", tree.Item(2), "b", "model"});
  index.Add({"gearpump", tree.Item(3), "c", "model"});
  ASSERT_NE(index.FindByName("GEARPUMP"), nullptr);
  EXPECT_EQ(index.FindByName("GEARPUMP")->dir, "c");
  EXPECT_EQ(index.FindByName("none"), nullptr);
  EXPECT_EQ(index.FindByItem(tree.Item(2))->name, "valve");
  EXPECT_EQ(index.FindByItem(nullptr), nullptr);
}

}  // namespace
