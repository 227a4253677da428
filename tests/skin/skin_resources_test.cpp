// The resources of the sample skin archive: fonts, cursors, images of every
// format, regions and style groups.
#include "SkinFixtures.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "skin/Resources.h"
#include "skin/Styles.h"

using namespace skintest;

namespace {

// Fixture that opens the sample archive through the window manager's single instance before a test
// and reads its resources from the manager's registry. Expected values come from that archive, so
// a change to the sample means a change here.
class SkinResources : public SkinTest {
 protected:
  // The base set-up runs first. A failed ASSERT here makes GoogleTest skip the test body, so tests
  // can use m_res without checking it.
  void SetUp() override {
    SkinTest::SetUp();
    ASSERT_NE(duWindowManager::Instance()->duOpenSkin(SampleArchive().c_str()), nullptr) << SampleArchive();
    m_res = duWindowManager::Instance()->duGetResManager();
    ASSERT_NE(m_res, nullptr);
  }
  // Null stands both for a name that is not registered under the type and for an object of another
  // class than T, since dynamic_cast passes null through.
  template <class T>
  T* Get(const char* name, int type) {
    return dynamic_cast<T*>(m_res->duGetResObj(name, type));
  }
  // The sample's hand cursor, decoded with its hot spot.
  void ExpectHandCursor() {
    // An ASSERT that fails in this helper returns from the helper alone; the calling test carries
    // on with its next line.
    auto* c = Get<duCursor>("cursor_hand", DU_RES_CURSOR);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->get_value(), "hand.cur");
    ASSERT_NE(c->get_hCursor(), nullptr);
    POINT hot{};
    ASSERT_TRUE(GetCursorHotSpot(c->get_hCursor(), &hot));
    EXPECT_EQ(hot.x, 5);
    EXPECT_EQ(hot.y, 2);
  }
  // Borrowed from the manager and never deleted here. It has to be fetched again when a test
  // destroys and reopens the manager.
  duResManager* m_res = nullptr;
};

TEST_F(SkinResources, FontsKeepTheFirstOfANameAndReadTheirAttributes) {
  auto* f = Get<duFont>("font_default", DU_RES_FONT);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->get_height(), 14);
  EXPECT_EQ(f->get_weight(), 400);
  EXPECT_STREQ(f->get_font(), "DejaVu Sans");
  EXPECT_NE(f->get_hFont(), nullptr);
  auto* t = Get<duFont>("font_title", DU_RES_FONT);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->get_italic());
  EXPECT_FALSE(t->get_underline());
  auto* p = Get<duFont>("font_plain", DU_RES_FONT);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->get_height(), 0);  // missing attributes read as 0, not the defaults
  EXPECT_EQ(p->get_weight(), 0);
  EXPECT_TRUE(p->get_strikeout());  // "TRUE" without regard to case
  // One font of each name (the other layouts of the sample add their own).
  std::set<std::string> names;
  const int fonts = m_res->duGetResObjCount(DU_RES_FONT);
  // The set's insert reports false for a name it already holds, so a second font registered under
  // the same name fails here.
  for (int i = 0; i < fonts; ++i)
    EXPECT_TRUE(names.insert(m_res->duGetResObjByIndex(DU_RES_FONT, i)->get_name()).second);
  EXPECT_EQ(names.count("font_default"), 1u);
  // Indexes run from 0 to count - 1; the count itself is already out of range and gives null
  // instead of an object.
  EXPECT_EQ(m_res->duGetResObjByIndex(DU_RES_FONT, fonts), nullptr);
}

TEST_F(SkinResources, ImagesOfEveryFormatDecodeExactly) {
  struct Case {
    const char* name;
    int format, w, h;
  } cases[] = {{"img_ramp", qm::kImageFormatPng, 8, 8},   {"img_panel", qm::kImageFormatBmp, 16, 12},
               {"img_mark", qm::kImageFormatGif, 8, 8},   {"img_photo", qm::kImageFormatJpg, 32, 32},
               {"img_logo", qm::kImageFormatIco, 16, 16}, {"img_upper", 0, 8, 8}};
  // Format 0 for img_upper does not mean a failed load: the size is still checked as 8 x 8, so the
  // picture was decoded without a format code.
  for (const auto& c : cases) {
    auto* img = Get<duImage>(c.name, DU_RES_IMAGE);
    ASSERT_NE(img, nullptr) << c.name;
    EXPECT_EQ(img->GetFormat(), c.format) << c.name;
    EXPECT_EQ(img->GetWidth(), c.w) << c.name;
    EXPECT_EQ(img->GetHeight(), c.h) << c.name;
  }
  const qm::Image& ramp = Get<duImage>("img_ramp", DU_RES_IMAGE)->GetImage();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // Coordinates count from the top left, unlike GetRowBits. Pixel (3, 2) must be RGB(96, 64,
      // 128) and opaque, while (4, 2) has alpha 128.
      EXPECT_EQ(ramp.GetPixelColor(x, y), RGB(x * 32, y * 32, 128));
      EXPECT_EQ(ramp.GetPixelAlpha(x, y), x < 4 ? 255 : 128);
    }
  const qm::Image& panel = Get<duImage>("img_panel", DU_RES_IMAGE)->GetImage();
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(panel.GetPixelColor(x, y), RGB(x * 16, y * 16, 200));
  EXPECT_FALSE(panel.HasAlpha());
  const qm::Image& mark = Get<duImage>("img_mark", DU_RES_IMAGE)->GetImage();
  EXPECT_EQ(mark.GetTransparentColor(), RGB(255, 0, 255));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // GetPixelColor reports the stored colour even where it is the transparent one. (1, 3) sums
      // to 4 and holds the key colour, (1, 0) is blue and (5, 0) yellow.
      COLORREF want = (x + y) % 4 == 0 ? RGB(255, 0, 255) : (x < 4 ? RGB(20, 120, 220) : RGB(250, 200, 30));
      EXPECT_EQ(mark.GetPixelColor(x, y), want) << x << "," << y;
    }
  const qm::Image& logo = Get<duImage>("img_logo", DU_RES_IMAGE)->GetImage();
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // The colour is compared on the diagonal too, so decoding has to keep the colour of pixels
      // whose alpha is 0. At (2, 2) that is RGB(32, 223, 60) with alpha 0.
      EXPECT_EQ(logo.GetPixelColor(x, y), RGB(x * 16, 255 - y * 16, 60));
      EXPECT_EQ(logo.GetPixelAlpha(x, y), x == y ? 0 : 255);
    }
  const qm::Image& photo = Get<duImage>("img_photo", DU_RES_IMAGE)->GetImage();
  COLORREF q = photo.GetPixelColor(8, 8);
  // JPEG is lossy, so one pixel is compared within 8 per channel, where the other formats have to
  // match exactly.
  EXPECT_NEAR(GetRValue(q), 230, 8);
  EXPECT_NEAR(GetGValue(q), 40, 8);
  // The missing entry leaves an empty image.
  auto* missing = Get<duImage>("img_missing", DU_RES_IMAGE);
  // The resource object exists although its picture does not. Callers therefore have to expect
  // width 0, null rows and a null clone, not just a null object.
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->GetWidth(), 0);
  EXPECT_EQ(missing->GetRowBits(0), nullptr);
  EXPECT_EQ(missing->CloneImage(), nullptr);
}

TEST_F(SkinResources, ImageRowsAndGreyCopies) {
  auto* panel = Get<duImage>("img_panel", DU_RES_IMAGE);
  // 16 pixels of 3 bytes make 48 bytes a row, already a multiple of 4, so no padding is added: 48
  // * 12 = 576 bytes.
  EXPECT_EQ(panel->GetImageSize(), 48u * 12);
  const std::uint8_t* bottom = panel->GetRowBits(0);  // stored bottom-up
  ASSERT_NE(bottom, nullptr);
  EXPECT_EQ(bottom[2], 0);        // red of (0, 11)
  EXPECT_EQ(bottom[1], 11 * 16);  // green
  EXPECT_EQ(bottom[0], 200);      // blue
  EXPECT_EQ(panel->GetRowBits(12), nullptr);
  // The caller owns the clone. It is not entered in the registry, as the lookup at the end of this
  // test shows, so nothing else would free it.
  std::unique_ptr<duImage> grey(panel->CloneImage());
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(std::strlen(grey->get_name()), 100u);
  const std::uint8_t* g = grey->GetRowBits(0);
  // The weights add up to 1024, so a grey stays within 0 to 255. Here (0 + 105776 + 23400) / 1024
  // gives 126 after the integer division drops the rest.
  int want = (306 * 0 + 601 * 176 + 117 * 200) / 1024;  // red 0, green 176, blue 200
  EXPECT_EQ(g[0], want);
  EXPECT_EQ(g[1], want);
  EXPECT_EQ(g[2], want);
  EXPECT_EQ(m_res->duGetResObj(grey->get_name(), DU_RES_IMAGE), nullptr);
}

TEST_F(SkinResources, CursorsComeFromTheArchiveWithTheirHotSpot) {
  ExpectHandCursor();
  auto* none = Get<duCursor>("cursor_missing", DU_RES_CURSOR);
  // As with images, a cursor whose entry is missing is still registered; only its handle is null.
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->get_hCursor(), nullptr);
  EXPECT_EQ(none->LoadCursor(""), nullptr);
}

TEST_F(SkinResources, CursorsLoadWithoutAWritableTemporaryFolder) {
  // The archive's cursor is decoded from its bytes: a temporary folder
  // that cannot be written does not lose it.
  const char* kept = std::getenv("TMPDIR");
  // The value is copied because the pointer from getenv may no longer be valid once setenv changes
  // the variable.
  const std::string saved = kept ? kept : "";
  setenv("TMPDIR", "/nonexistent/qm-no-temp", 1);
  // SetUp has already loaded the cursor with the normal folder. The manager is destroyed so that
  // the archive is opened again while TMPDIR points to a folder that does not exist.
  duWindowManager::DestroyInstance();
  duWindowManager* wm = duWindowManager::Instance()->duOpenSkin(SampleArchive().c_str());
  if (kept)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
  // Checked only after TMPDIR is restored: a failing ASSERT leaves the test at once and would
  // otherwise pass the bad folder on to later tests in the process.
  ASSERT_NE(wm, nullptr);
  // The pointer from SetUp belonged to the destroyed manager, and the helper below reads through
  // m_res.
  m_res = wm->duGetResManager();
  ExpectHandCursor();
}

TEST_F(SkinResources, RegionsCoverTheirShapes) {
  auto* half = Get<duRgn>("rgn_half", DU_RES_RGN);
  ASSERT_NE(half, nullptr);
  EXPECT_STREQ(half->get_type(), "halfroundrect");
  // GetHRgn takes the last pixel inside the shape, while a Windows region box excludes its right
  // and bottom edge. The corners (0, 0) and (99, 49) therefore give a box ending at 100 and 50.
  HRGN r = half->GetHRgn(0, 0, 99, 49);
  ASSERT_NE(r, nullptr);
  RECT box;
  GetRgnBox(r, &box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 100);
  EXPECT_EQ(box.bottom, 50);
  EXPECT_FALSE(PtInRegion(r, 0, 0));  // round top corners
  EXPECT_FALSE(PtInRegion(r, 99, 0));
  EXPECT_TRUE(PtInRegion(r, 0, 49));  // square bottom corners
  EXPECT_TRUE(PtInRegion(r, 99, 49));
  EXPECT_TRUE(PtInRegion(r, 50, 25));
  EXPECT_FALSE(PtInRegion(r, 100, 25));
  // GetHRgn hands the region over to the caller, who has to delete it.
  DeleteObject(r);
  auto* round = Get<duRgn>("rgn_round", DU_RES_RGN);
  HRGN rr = round->GetHRgn(0, 0, 99, 49);
  ASSERT_NE(rr, nullptr);
  EXPECT_FALSE(PtInRegion(rr, 0, 49));
  EXPECT_TRUE(PtInRegion(rr, 50, 0));
  DeleteObject(rr);
  // Null is a regular result of GetHRgn, here for a resource that yields no shape, so the handle
  // needs a check before use.
  EXPECT_EQ(Get<duRgn>("rgn_other", DU_RES_RGN)->GetHRgn(0, 0, 10, 10), nullptr);
}

TEST_F(SkinResources, StyleGroupsReadTheirStyles) {
  auto* g = Get<duStyleGroup>("style_states", DU_RES_STYLEGROUP);
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->GetStyleCount(), 4);  // the unknown "line" is skipped
  EXPECT_EQ(g->GetStyle(0)->GetType(), DU_STYLE_IMAGE);
  EXPECT_EQ(g->GetStyle(0)->get_state(), 1);
  EXPECT_EQ(g->GetStyle(1)->get_state(), 2);
  EXPECT_EQ(g->GetStyle(2)->GetType(), DU_STYLE_RECT);
  // 0x3D00 is the sum of the five checked states: 256 + 1024 + 2048 + 4096 + 8192. The text
  // style's 0x3D1F below adds the five unchecked bits, 0x1F.
  EXPECT_EQ(g->GetStyle(2)->get_state(), 0x3D00);
  auto* rect = static_cast<duRectStyle*>(g->GetStyle(2));
  EXPECT_EQ(rect->get_fillcolor(), RGB(10, 20, 30));
  EXPECT_EQ(rect->get_bordercolor(), RGB(255, 255, 255));  // missing colours are white
  EXPECT_FALSE(rect->get_bborder());
  EXPECT_EQ(rect->get_borderwidth(), 0);
  // The brush is there straight after loading, without the test calling anything to create it.
  EXPECT_NE(rect->GetFillHBrush(), nullptr);
  auto* text = static_cast<duTextStyle*>(g->GetStyle(3));
  EXPECT_EQ(text->GetType(), DU_STYLE_TEXT);
  EXPECT_EQ(text->get_state(), 0x3D1F);
  EXPECT_TRUE(text->get_bsingleline());
  EXPECT_EQ(g->GetStyle(4), nullptr);
  EXPECT_EQ(g->GetStyle(-1), nullptr);
  auto* img = static_cast<duImageStyle*>(Get<duStyleGroup>("style_demo", DU_RES_STYLEGROUP)->GetStyle(0));
  EXPECT_STREQ(img->get_paintmode(), "stretchpartall");
  EXPECT_EQ(img->get_left_part(), 5);
  // By index in the order of their names, up to the count.
  const int groups = m_res->duGetResObjCount(DU_RES_STYLEGROUP);
  // At least two groups are needed, or the loop below would never compare a pair of neighbours.
  ASSERT_GT(groups, 1);
  EXPECT_EQ(m_res->duGetResObjByIndex(DU_RES_STYLEGROUP, groups), nullptr);
  bool demo = false;
  for (int i = 0; i < groups; ++i) {
    const std::string name = m_res->duGetResObjByIndex(DU_RES_STYLEGROUP, i)->get_name();
    demo = demo || name == "style_demo";
    if (i > 0) {
      // Strictly less means sorted and free of duplicates. The comparison is std::string's, byte
      // by byte, so it is sensitive to case.
      EXPECT_LT(std::string(m_res->duGetResObjByIndex(DU_RES_STYLEGROUP, i - 1)->get_name()), name);
    }
  }
  EXPECT_TRUE(demo);
}

TEST_F(SkinResources, TheRegistryAddsFindsAndDeletes) {
  EXPECT_EQ(m_res->duCreateResObj("x", 6), nullptr);
  // Creating does not register. The object stays with the caller, and since the add below is
  // refused, the unique_ptr has to free it.
  std::unique_ptr<duResBase> f(m_res->duCreateResObj("font_default", DU_RES_FONT));
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(m_res->duAddResObj(f.get()));  // the name is taken
  duResBase* fresh = m_res->duCreateResObj("fresh", DU_RES_FONT);
  EXPECT_EQ(m_res->duGetResObj("fresh", DU_RES_FONT), nullptr);  // created, not added
  // Once the add succeeds the test no longer frees the object, which is why it is held by a plain
  // pointer; duDeleteResObj takes it out again.
  EXPECT_TRUE(m_res->duAddResObj(fresh));
  EXPECT_EQ(m_res->duGetResObj("fresh", DU_RES_FONT), fresh);
  // Names are looked up within one type, so a font is not found when an image is asked for.
  EXPECT_EQ(m_res->duGetResObj("fresh", DU_RES_IMAGE), nullptr);
  EXPECT_TRUE(m_res->duDeleteResObj("fresh", DU_RES_FONT));
  EXPECT_FALSE(m_res->duDeleteResObj("fresh", DU_RES_FONT));
  EXPECT_FALSE(m_res->duDeleteResObj("", DU_RES_FONT));
  EXPECT_EQ(m_res->duGetResObj("", DU_RES_FONT), nullptr);
  std::unique_ptr<duStyleBase> s(m_res->duCreateStyle(DU_STYLE_RECT));
  EXPECT_NE(s, nullptr);
  EXPECT_EQ(m_res->duCreateStyle(4), nullptr);
}

TEST(SkinStyles, PlacementAndStateNames) {
  RECT r{0, 0, 100, 50};
  RECT a = PlaceStyleRect(0, 0, 0, 0, 0, 0, r);
  EXPECT_EQ(a.right, 100);
  EXPECT_EQ(a.bottom, 50);
  RECT b = PlaceStyleRect(-20, 0, 0, 0, 16, 0, r);
  // A negative left counts from the right edge: 100 - 20 = 80, and the width 16 ends it at 96. In
  // the next case top is 50 - 20 = 30, and with no height the rectangle runs on to the bottom
  // edge.
  EXPECT_EQ(b.left, 80);
  EXPECT_EQ(b.right, 96);
  RECT c = PlaceStyleRect(0, -20, 0, 0, 0, 0, RECT{0, 0, 100, 50});
  EXPECT_EQ(c.top, 30);
  EXPECT_EQ(c.bottom, 50);
  // The checked bits are not the normal bits shifted by 8: "over" is 2 but "checkedover" is 1024,
  // and 512 belongs to no name here. Case is ignored, and an unknown or null name falls back to
  // normal, 1.
  struct Name {
    const char* name;
    int mask;
  } names[] = {{"normal", 1},
               {"OVER", 2},
               {"press", 4},
               {"focus", 8},
               {"disable", 16},
               {"normalall", 31},
               {"checked", 256},
               {"checkedover", 1024},
               {"checkedpress", 2048},
               {"checkedfocus", 4096},
               {"checkeddisable", 8192},
               {"checkedall", 0x3D00},
               {"all", 0x3D1F},
               {"other", 1},
               {nullptr, 1}};
  for (const auto& n : names) EXPECT_EQ(duStateMaskFromName(n.name), n.mask) << (n.name ? n.name : "null");
  EXPECT_EQ(duStateMaskFromName("checkedall") & 1, 0);
  EXPECT_EQ(duGreyOf(RGB(100, 100, 100)), RGB(100, 100, 100));
  // Red alone carries the weight 306: 306 * 255 / 1024 = 76 after truncation.
  EXPECT_EQ(duGreyOf(RGB(255, 0, 0)), RGB(76, 76, 76));
}

}  // namespace

namespace {

TEST(SkinHls, ConversionRoundTripsWithinRounding) {
  struct Case {
    int r, g, b;
  } cases[] = {{255, 0, 0},     {0, 255, 0}, {0, 0, 255},     {200, 100, 50}, {12, 200, 240},
               {128, 128, 128}, {0, 0, 0},   {255, 255, 255}, {250, 240, 10}};
  for (const auto& c : cases) {
    int h, s, l, r, g, b;
    // Despite the name's order, the arguments are hue, saturation, lightness. The values are whole
    // numbers, so the way there and back may be off by a few steps, hence the tolerance of 3.
    duRgbToHls(c.r, c.g, c.b, h, s, l);
    EXPECT_GE(h, 0);
    EXPECT_LE(h, 255);
    duHlsToRgb(h, s, l, r, g, b);
    EXPECT_NEAR(r, c.r, 3) << c.r << "," << c.g << "," << c.b;
    EXPECT_NEAR(g, c.g, 3) << c.r << "," << c.g << "," << c.b;
    EXPECT_NEAR(b, c.b, 3) << c.r << "," << c.g << "," << c.b;
  }
  int h, s, l;
  duRgbToHls(90, 90, 90, h, s, l);
  // A grey has no hue of its own, yet h is still set, to 170 here. Saturation is 0 and lightness
  // equals the grey value.
  EXPECT_EQ(h, 170);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(l, 90);
}

}  // namespace

TEST_F(SkinResources, HlsAdjustmentsApplyToTheFirstColours) {
  auto* img = Get<duImage>("img_panel", DU_RES_IMAGE);
  // AdjustHLS works on colours that ToHLS has to store first; without them it refuses.
  EXPECT_FALSE(img->AdjustHLS(10, 0, 0));  // no HLS buffer yet
  ASSERT_TRUE(img->ToHLS());
  // AdjustHLS rewrites the image's own pixels, so the bytes are copied out to compare with later.
  std::vector<std::uint8_t> original(img->GetRowBits(0), img->GetRowBits(0) + img->GetImageSize());
  ASSERT_TRUE(img->AdjustHLS(0, 0, 0));
  for (std::size_t i = 0; i < original.size(); ++i) ASSERT_NEAR(img->GetRowBits(0)[i], original[i], 3) << i;
  ASSERT_TRUE(img->AdjustHLS(10, 0, 0));
  std::vector<std::uint8_t> once(img->GetRowBits(0), img->GetRowBits(0) + img->GetImageSize());
  ASSERT_TRUE(img->AdjustHLS(10, 0, 0));
  // The same adjustment twice gives identical bytes, because each call starts from the colours
  // ToHLS kept and not from the last result. Hue shifts therefore do not add up.
  EXPECT_EQ(std::vector<std::uint8_t>(img->GetRowBits(0), img->GetRowBits(0) + img->GetImageSize()), once);
  EXPECT_NE(once, original);
  ASSERT_TRUE(img->AdjustHLS(0, 0, 255));  // full lightness: white
  EXPECT_EQ(img->GetImage().GetPixelColor(3, 3), RGB(255, 255, 255));
  img->FreeHLS();
  EXPECT_FALSE(img->HasHLS());
  EXPECT_FALSE(img->AdjustHLS(0, 0, 0));
}

TEST_F(SkinResources, ANewPictureDropsTheColoursKeptOfTheOld) {
  auto* img = Get<duImage>("img_missing", DU_RES_IMAGE);
  std::string panel;
  ASSERT_TRUE(duWindowManager::Instance()->duReadSkinFile("panel.bmp", panel));
  // LoadFile reads from disk, so the archive's entry is first written to the test folder.
  const std::string file = m_dir.Write("panel.bmp", panel);
  // The ramp and the mark have the same size: stale colours would fit.
  const std::function<void()> changes[] = {[&] { img->put_value("mark.gif"); },
                                           [&] { ASSERT_TRUE(img->LoadFile(file.c_str())); }};
  for (const auto& change : changes) {
    // Each round starts from the ramp with its colours kept, so the change is what has to drop
    // them.
    img->put_value("ramp.png");
    ASSERT_TRUE(img->ToHLS());
    change();
    EXPECT_FALSE(img->HasHLS());
    std::vector<std::uint8_t> now(img->GetRowBits(0), img->GetRowBits(0) + img->GetImageSize());
    ASSERT_TRUE(img->ToHLS());
    ASSERT_TRUE(img->AdjustHLS(0, 0, 0));
    // An adjustment of zero writes the kept colours back. Had those of the ramp survived the
    // change, the ramp would reappear here in place of the new picture.
    for (std::size_t i = 0; i < now.size(); ++i) ASSERT_NEAR(img->GetRowBits(0)[i], now[i], 3) << i;
  }
}

TEST_F(SkinResources, ImagesReloadFromValueAndFiles) {
  auto* img = Get<duImage>("img_missing", DU_RES_IMAGE);
  img->put_value("Mark.GIF");  // found without regard to case; upper-case extension: code 0 decides by content
  EXPECT_EQ(img->GetFormat(), 0);
  EXPECT_EQ(img->GetWidth(), 8);
  img->put_value("photo.jpeg");
  // The format follows the name's extension even though the entry does not exist, so a format code
  // is no proof of a picture. The earlier picture is gone as well: the width falls from 8 to 0.
  EXPECT_EQ(img->GetFormat(), qm::kImageFormatJpg);
  EXPECT_EQ(img->GetWidth(), 0);  // no such entry
  std::string path = m_dir.Write("pic.bmp", std::string());
  EXPECT_FALSE(img->LoadFile(path.c_str()));  // empty file
  EXPECT_FALSE(img->LoadFile(""));
  EXPECT_FALSE(img->LoadFile((m_dir / "none.bmp").c_str()));
  std::string bytes;
  ASSERT_TRUE(duWindowManager::Instance()->duReadSkinFile("panel.bmp", bytes));
  // Writes to the same name as the empty file above, so the load now succeeds because of the
  // content alone.
  path = m_dir.Write("pic.bmp", bytes);
  EXPECT_TRUE(img->LoadFile(path.c_str()));
  EXPECT_EQ(img->GetWidth(), 16);
  EXPECT_FALSE(img->LoadBitmap(nullptr));
  EXPECT_FALSE(img->LoadIcon(nullptr));
}
