// The pictures of the generated sample data root (build/common): the
// library bar's catalogues with their pictures and drag icons, the tool bars
// with the tool bitmaps, and the overlay bitmaps of the 3-D views, checked as
// files read by the program's image reader and as the library catalogue
// loads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "TempDir.h"
#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "core/LibraryCatalogue.h"
#include "core/ScopedOverride.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Report.h"
#include "platform/Utility.h"
#include "platform/image/Image.h"

namespace {

// Checks the sample pictures in two ways. The SamplePictures tests walk the ini files themselves,
// decode each picture named there with qm::Image and judge size, corner colour and drawn area. The
// LoadedSample tests let the library catalogue load the same root and compare its elements, counts
// and file paths with fixed expectations. Both sides share kRoot and kKinds, while LoadedSample
// also redirects global pointers and the message handler for the length of a test.
const std::string kRoot = QM_TEST_DATA_ROOT;

struct Pixel {
  uint8_t r, g, b;
  bool operator==(const Pixel&) const = default;
  // Orders by red, then green, then blue; the set in Colours needs some strict order, not this one
  // in particular.
  bool operator<(const Pixel& o) const { return std::tie(r, g, b) < std::tie(o.r, o.g, o.b); }
};
// The key colour: a pixel of exactly this value counts as transparent, a near shade counts as
// drawn.
constexpr Pixel kMagenta = {255, 0, 255};

// Decoded pixels, rows from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<Pixel> px;
  // Pixels lie row after row, so in a picture 128 wide the pixel (3, 2) is element 2 * 128 + 3 =
  // 259. The cast widens y before the multiplication.
  Pixel At(int x, int y) const { return px[size_t(y) * width + x]; }
  size_t Count(Pixel p) const { return size_t(std::count(px.begin(), px.end(), p)); }
  size_t Colours() const { return std::set<Pixel>(px.begin(), px.end()).size(); }
};

// A picture decoded by the program's own image reader, in the format its
// name says; the reason in `error` otherwise.
std::optional<Picture> ReadPicture(const std::string& path, int format, std::string& error) {
  std::string bytes;
  // The comma expression stores the reason first and then returns the empty optional.
  if (!qm::ReadWholeFile(path, bytes)) return error = "unreadable", std::nullopt;
  qm::Image image;
  if (!image.Decode(bytes, format)) return error = image.GetLastError(), std::nullopt;
  Picture p{image.GetWidth(), image.GetHeight(), {}};
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      COLORREF c = image.GetPixelColor(x, y);
      p.px.push_back({uint8_t(GetRValue(c)), uint8_t(GetGValue(c)), uint8_t(GetBValue(c))});
    }
  return p;
}

// A drawn picture shows something: more than a few colours.
void ExpectDrawn(const Picture& p, const std::string& what) { EXPECT_GT(p.Colours(), 4u) << what << " is flat"; }

// A keyed bitmap: transparent corners (the cursor and overlays see through
// them) and a shape that covers a visible part of it (thin tools too).
void ExpectKeyedShape(const Picture& p, const std::string& what) {
  // Magenta counts as one of the colours here, so a keyed bitmap needs at least four others.
  ExpectDrawn(p, what);
  for (auto [x, y] : {std::pair{0, 0}, {p.width - 1, 0}, {0, p.height - 1}, {p.width - 1, p.height - 1}})
    EXPECT_EQ(p.At(x, y), kMagenta) << what << " corner " << x << "," << y;
  // The division rounds down: a 48x48 icon has 2304 pixels, 2304 / 25 = 92, so at least 93 must be
  // drawn; for 24x24 it is 24.
  size_t shown = p.px.size() - p.Count(kMagenta);
  EXPECT_GT(shown, p.px.size() / 25) << what;
}

// Failures are recorded without ending the test. An unreadable file gives an empty picture,
// whereas one of the wrong size is still returned with its real dimensions.
Picture Read(const std::string& path, int format, int w, int h) {
  std::string error;
  std::optional<Picture> p = ReadPicture(path, format, error);
  EXPECT_TRUE(p) << path << ": " << error;
  if (!p) return {};
  EXPECT_EQ(p->width, w) << path;
  EXPECT_EQ(p->height, h) << path;
  return *p;
}

Picture Bmp(const std::string& path, int w, int h) { return Read(path, qm::kImageFormatBmp, w, h); }
Picture Png(const std::string& path, int w, int h) { return Read(path, qm::kImageFormatPng, w, h); }

struct Kind {
  const char* folder;
  std::set<std::string> ids;
};
// The order matters: the catalogue numbers its kinds from 1, and
// CatalogueLoadsEveryElementWithItsCount looks up kind k at index k - 1.
const Kind kKinds[] = {
    {"parts", {"housing", "cover", "drive_shaft", "key", "drive_gear", "driven_shaft", "driven_gear", "gland", "plug"}},
    {"connections", {"pin", "washer", "bolt", "nut", "capscrew"}},
    {"components", {"drive_unit", "driven_unit", "gear_set"}},
};

std::string Catalogue(const char* folder) { return kRoot + "/pictures/gearpump/" + folder + "/model.ini"; }

}  // namespace

TEST(SamplePictures, EveryCatalogueEntryHasItsPictureAndIcon) {
  // Declared outside the loop so that a picture id must be unique across all three catalogues, not
  // just within one.
  std::set<int> pictureIds;
  for (const Kind& kind : kKinds) {
    CIniFile ini(Catalogue(kind.folder));
    ASSERT_TRUE(ini.ReadFile()) << ini.GetPath();
    int n = ini.GetValueI("GENERAL", "NUM");
    std::set<std::string> ids;
    for (int e = 0; e < n; ++e) {
      std::string s = "ENT" + std::to_string(e);
      std::string id = ini.GetValue(s, "ID"), name = ini.GetValue(s, "PICNAME");
      ids.insert(id);
      EXPECT_FALSE(name.empty()) << s;
      EXPECT_FALSE(ini.GetValue(s, "PICID").empty()) << s;
      EXPECT_TRUE(pictureIds.insert(ini.GetValueI(s, "PICID")).second) << "picture id of " << id << " twice";
      std::string folder = kRoot + "/pictures/gearpump/" + kind.folder;
      Picture picture = Png(folder + "/" + name + ".png", 128, 128);
      ExpectDrawn(picture, id + ".png");
      // The top left pixel is taken as the background colour. Of 128 * 128 = 16384 pixels more
      // than 1638 must differ from it. A picture that failed to load has no such pixel and was
      // already reported by Read.
      if (!picture.px.empty()) {  // the shape, not the background, fills a fair part
        size_t background = picture.Count(picture.At(0, 0));
        EXPECT_GT(picture.px.size() - background, picture.px.size() / 10) << id << ".png";
      }
      ExpectKeyedShape(Bmp(folder + "/icon/" + name + ".bmp", 48, 48), id + " icon");
    }
    // Comparing whole sets catches a missing entry as well as an unexpected one.
    EXPECT_EQ(ids, kind.ids) << kind.folder;
  }
  Picture fallback = Png(kRoot + "/pictures/default.png", 128, 128);
  ExpectDrawn(fallback, "default.png");
}

TEST(SamplePictures, ToolBarsNameToolsWithBitmaps) {
  CIniFile bars(kRoot + "/pic/toolbar.ini");
  ASSERT_TRUE(bars.ReadFile());
  CIniFile tools(kRoot + "/model/tool/tool.ini");
  ASSERT_TRUE(tools.ReadFile());
  std::set<std::string> toolIds;
  // Tools are numbered from 1, unlike the catalogue entries and tool bars, which start at 0:
  // WRENCHNUM gives the count, and the sections are WRENCH1, WRENCH2 and so on.
  for (const char* kind : {"WRENCH", "ALLENKEY", "HAMMER"})
    for (int i = 1; i <= tools.GetValueI("GENERAL", std::string(kind) + "NUM"); ++i)
      toolIds.insert(tools.GetValue(kind + std::to_string(i), "ID"));

  int n = bars.GetValueI("GENERAL", "TOOLBAENUM");
  ASSERT_GE(n, 1);
  ASSERT_LE(n, kToolBarCount);
  std::set<std::string> onBars;
  for (int t = 0; t < n; ++t) {
    std::string s = "TOOLBAR" + std::to_string(t);
    int count = bars.GetValueI(s, "NUM");
    EXPECT_GE(count, 1) << s;
    for (int k = 0; k < count; ++k) {
      // A lookup in two steps within one section: ID0 gives a tool id, and that id is in turn the
      // key that holds the bitmap name.
      std::string id = bars.GetValue(s, "ID" + std::to_string(k)), bitmap = bars.GetValue(s, id);
      EXPECT_TRUE(toolIds.count(id)) << id << " is no tool of tool.ini";
      onBars.insert(id);
      ASSERT_FALSE(bitmap.empty()) << id;
      ExpectKeyedShape(Bmp(kRoot + "/pictures/tools/" + bitmap + ".bmp", 48, 48), bitmap);
      // Drawn over the lower half of an element icon.
      ExpectKeyedShape(Bmp(kRoot + "/pictures/tools/Icon/" + bitmap + ".bmp", 24, 24), bitmap + " icon");
    }
  }
  // Ids unknown to tool.ini were reported above; equality adds that no tool is left off the bars.
  EXPECT_EQ(onBars, toolIds);
}

TEST(SamplePictures, OverlayBitmapsOfTheViews) {
  for (const char* logo : {"logo", "previewicon"})
    ExpectKeyedShape(Bmp(kRoot + "/pic/" + logo + ".bmp", 128, 128), logo);
  // Strips of 32-pixel slots: every slot the bars show holds a pictogram.
  const std::map<std::string, int> strips = {{"operation", 17}, {"switch", 4}, {"explode", 2}};
  for (const auto& [name, slots] : strips) {
    Picture looks[3];
    int v = 0;
    for (const char* suffix : {"", "_check", "_disable"}) {
      std::string file = name + suffix;
      // Bound by reference so that each look stays in the array for the comparison after the loop;
      // index 0 is the plain strip.
      Picture& p = looks[v++] = Bmp(kRoot + "/pic/" + file + ".bmp", 32 * slots, 32);
      if (p.px.empty()) continue;
      for (int k = 0; k < slots; ++k) {
        int drawn = 0;
        // Slot k starts at x = 32 * k, so slot 2 covers columns 64 to 95. At least 30 of its 1024
        // pixels must not be magenta.
        for (int y = 0; y < 32; ++y)
          for (int x = 0; x < 32; ++x) drawn += p.At(32 * k + x, y) == kMagenta ? 0 : 1;
        EXPECT_GE(drawn, 30) << file << " slot " << k << " is empty";
      }
    }
    // The three looks of the strip differ from one another.
    EXPECT_NE(looks[0].px, looks[1].px) << name;
    EXPECT_NE(looks[0].px, looks[2].px) << name;
  }
}

namespace {

// Gives the catalogue a complete set of globals owned by the fixture. Members are destroyed in
// reverse order, so the slots go before the CIniFile objects they refer to. The settings slot is
// optional because its object exists only once SetUp has built it.
struct LoadedSample : ::testing::Test {
  qmtest::TempDir program;
  qmtest::TempDir user;
  qmtest::ScopedEnv xdg{"XDG_DATA_HOME", user.path()};
  CIniFile langText, modelText;
  qm::ScopedOverride<CIniFile> langSlot{g_pLangText, &langText};
  qm::ScopedOverride<CIniFile> modelSlot{g_pModelText, &modelText};
  std::unique_ptr<CGlobalInfor> settings;
  std::optional<qm::ScopedOverride<CGlobalInfor>> settingsSlot;
  std::vector<std::string> messages;
  qm::SystemMessageHandler previousHandler;

  void SetUp() override {
    SetLanIniPath(QM_TEST_DATA_ROOT);
    settings = std::make_unique<CGlobalInfor>(program.path());
    settingsSlot.emplace(g_pGlobalInfor, settings.get());
    settings->LoadGeneralIni();
    g_langIndex = 1;
    LoadLanguageList();
    settings->SetCurrentModel("gearpump", ".\\gearpump\\");
    // Installed after the settings and language loads, so messages holds only what the catalogue
    // calls report. The lambda captures this and must be replaced before the fixture dies, which
    // TearDown does.
    previousHandler = qm::SetSystemMessageHandler([this](const std::string& t) { messages.push_back(t); });
    InitLibraryCatalogue();
  }
  // Undoes SetUp backwards: the catalogue is freed while the settings are still in place, and the
  // slot is dropped before the object it points to.
  void TearDown() override {
    FreeLibraryCatalogue();
    qm::SetSystemMessageHandler(previousHandler);
    settingsSlot.reset();
    settings.reset();
  }
};

}  // namespace

TEST_F(LoadedSample, CatalogueLoadsEveryElementWithItsCount) {
  LoadPictureCatalogues();
  // The streamed part is evaluated only when the check fails, so front() is never called on an
  // empty vector.
  EXPECT_TRUE(messages.empty()) << messages.front();
  const std::map<std::string, int> totals = {
      {"housing", 1},      {"cover", 1},       {"drive_shaft", 1}, {"key", 1},      {"drive_gear", 1},
      {"driven_shaft", 1}, {"driven_gear", 1}, {"gland", 1},       {"plug", 1},     {"pin", 2},
      {"washer", 4},       {"bolt", 4},        {"nut", 4},         {"capscrew", 2}, {"drive_unit", 1},
      {"driven_unit", 1},  {"gear_set", 1},
  };
  for (int kind = 1; kind <= 3; ++kind) {
    const ElementList& list = CatalogueElements(kind);
    EXPECT_EQ(list.size(), kKinds[kind - 1].ids.size()) << "kind " << kind;
    for (const auto& e : list) {
      // Ends the test on an unknown id, since totals.at would throw for it.
      ASSERT_TRUE(totals.count(e->m_id)) << e->m_id;
      EXPECT_EQ(e->m_total, totals.at(e->m_id)) << e->m_id;
      // Nothing has been placed yet, so the full count remains; only kind 3, the components,
      // starts locked.
      EXPECT_EQ(e->m_remaining, e->m_total) << e->m_id;
      EXPECT_EQ(e->m_locked, kind == 3) << e->m_id;
      EXPECT_FALSE(e->m_displayName.empty()) << e->m_id;
      EXPECT_TRUE(qm::PathExists(e->m_picturePath)) << e->m_picturePath;
      EXPECT_TRUE(qm::PathExists(IconPathForPicture(e->m_picturePath))) << e->m_id;
      EXPECT_TRUE(qm::PathExists(e->m_defaultPicturePath)) << e->m_defaultPicturePath;
    }
  }
  // The id of a copy resolves like its base id: "bolt*3" is found as "bolt" among the connections,
  // kind 2.
  EXPECT_EQ(GetElementKind("bolt*3"), 2);
  EXPECT_EQ(GetElementKind("drive_gear"), 1);
  EXPECT_EQ(GetElementKind("gear_set"), 3);
  EXPECT_EQ(GetElementRemaining("bolt"), 4);
}

TEST_F(LoadedSample, ToolBarsLoadWithCaptionsAndBitmaps) {
  LoadToolbarCatalogue();
  const std::vector<std::string>& captions = ToolBarCaptions();
  ASSERT_EQ(captions.size(), 3u);
  for (const std::string& c : captions) EXPECT_FALSE(c.empty());
  std::set<std::string> tools;
  for (int bar = 0; bar < 3; ++bar)
    for (const CPartElement& t : ToolBarElements(bar)) {
      tools.insert(t.m_id);
      EXPECT_TRUE(qm::PathExists(t.m_toolBitmapPath)) << t.m_toolBitmapPath;
      EXPECT_TRUE(qm::PathExists(t.m_toolIconPath)) << t.m_toolIconPath;
    }
  EXPECT_EQ(tools, (std::set<std::string>{"wrench", "allenkey", "hammer"}));
  // Bars are numbered 0 to 2; an index just past them yields an empty list.
  EXPECT_TRUE(ToolBarElements(3).empty());
}
