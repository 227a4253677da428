// The OpenGL main view's button bars drawn over the sample gear pump: each
// button shows, pixel for pixel, the one 32 x 32 slot of its strip that its
// image names, taken from the strip of its state (normal, checked,
// disabled). A picture of the view with its bars is kept in the build's
// screenshots folder.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "SampleViewFixture.h"
#include "core/GlobalInfor.h"
#include "platform/Paths.h"
#include "platform/Utility.h"
#include "views/LUMOGL.h"
#include "views/QMAssemblyView.h"

namespace {

// One strip of the sample data's pictures, as the view's textures are made.
struct Strip {
  std::vector<unsigned char> rgba;  // bottom row first
  int width = 0;
  int height = 0;
};

const Strip& LoadStrip(const std::string& name) {
  static std::map<std::string, Strip> strips;
  auto it = strips.find(name);
  if (it == strips.end()) {
    Strip strip;
    strip.rgba = CLUMOGL::LoadBmp(qm::JoinPath(GetLanIniPath(), "pic/" + name + ".bmp"), strip.width, strip.height);
    it = strips.emplace(name, std::move(strip)).first;
  }
  return it->second;
}

// What one button must show: the slot of the strip its state picks.
struct Case {
  const char* what;
  std::function<CGLMenuBar&(CAssemblyOpenglView&)> bar;
  int button;
  const char* strip;
  int slot;
};

class ViewBarsTest : public qmtest::SampleViewTest {
 protected:
  void SetUp() override {
    SetUpSample(800, 600);
    if (HasFatalFailure()) return;
    RECT r;
    SetRect(&r, 0, 0, 800, 600);
    ASSERT_TRUE(m_view.Create(m_top, r, &Doc()));
    qm::win::PumpMessages();
  }
  void TearDown() override {
    m_view.Destroy();
    SampleViewTest::TearDown();
  }

  // Texels of the button's slot that are opaque in the strip but show
  // another colour in the view; the transparent ones let the panel show.
  static int Mismatches(const Image_PixMap& image, const CGLMenuBar& bar, const Case& c, std::string& first) {
    const Strip& strip = LoadStrip(c.strip);
    const int w = bar.m_iconWidth, h = bar.m_iconHeight;
    if (strip.rgba.empty() || strip.height != h || strip.width < (c.slot + 1) * w) {
      first = "unusable strip";
      return w * h;
    }
    const int viewHeight = static_cast<int>(image.SizeY());
    // The button's lower-left pixel in OpenGL coordinates (y up).
    const int x0 = bar.m_left + bar.m_gap + c.button * (w + bar.m_gap);
    const int y0 = bar.m_bottom + bar.m_gap;
    int bad = 0;
    for (int ty = 0; ty < h; ++ty)
      for (int tx = 0; tx < w; ++tx) {
        const unsigned char* t = &strip.rgba[(static_cast<std::size_t>(ty) * strip.width + c.slot * w + tx) * 4];
        if (t[3] == 0) continue;
        const Quantity_Color shown = image.PixelColor(x0 + tx, viewHeight - 1 - (y0 + ty)).GetRGB();
        const int rgb[3] = {static_cast<int>(shown.Red() * 255 + 0.5), static_cast<int>(shown.Green() * 255 + 0.5),
                            static_cast<int>(shown.Blue() * 255 + 0.5)};
        if (std::abs(rgb[0] - t[0]) <= 2 && std::abs(rgb[1] - t[1]) <= 2 && std::abs(rgb[2] - t[2]) <= 2) continue;
        if (bad++ == 0)
          first = "texel (" + std::to_string(tx) + ", " + std::to_string(ty) + ") is " + std::to_string(t[0]) + " " +
                  std::to_string(t[1]) + " " + std::to_string(t[2]) + ", shown " + std::to_string(rgb[0]) + " " +
                  std::to_string(rgb[1]) + " " + std::to_string(rgb[2]);
      }
    return bad;
  }

  void ExpectButtons(const std::vector<Case>& cases) {
    Image_PixMap image;
    ASSERT_TRUE(m_view.RenderToImage(image));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::string first;
      EXPECT_EQ(Mismatches(image, c.bar(m_view), c, first), 0) << first;
    }
  }

  static void Save(const Image_PixMap& image, const std::string& file) {
    const int w = static_cast<int>(image.SizeX()), h = static_cast<int>(image.SizeY());
    QImage picture(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Quantity_Color c = image.PixelColor(x, y).GetRGB();
        picture.setPixel(x, y, qRgb(qRound(c.Red() * 255), qRound(c.Green() * 255), qRound(c.Blue() * 255)));
      }
    const std::string folder = std::string(QM_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(picture.save(QString::fromStdString(folder + "/" + file)));
  }

  CAssemblyOpenglView m_view;
};

CGLMenuBar& Operation(CAssemblyOpenglView& v) { return v.OperationBar(); }
CGLMenuBar& Mode(CAssemblyOpenglView& v) { return v.ModeBar(); }
CGLMenuBar& Explode(CAssemblyOpenglView& v) { return v.ExplodeBar(); }

TEST_F(ViewBarsTest, PracticePageButtonsShowTheirSlots) {
  // One operation button disabled, to see the third strip too.
  m_view.OperationBar().m_states[5] = CGLMenuBar::Disabled;
  ExpectButtons({
      {"operation: no mode", Operation, 0, "operation", 0},
      {"operation: window zoom", Operation, 1, "operation", 1},
      {"operation: rotation", Operation, 4, "operation", 4},
      {"operation: fit all, disabled", Operation, 5, "operation_disable", 5},
      {"operation: transparency", Operation, 6, "operation", 6},
      {"operation: top view", Operation, 7, "operation", 14},
      {"operation: left view, the strip's last slot", Operation, 9, "operation", 16},
      {"mode: automatic mode", Mode, 0, "switch", 0},
      {"mode: assembly, checked", Mode, 1, "switch_check", 2},
      {"mode: disassembly", Mode, 2, "switch", 3},
  });
  Image_PixMap image;
  ASSERT_TRUE(m_view.RenderToImage(image));
  Save(image, "view_bars.png");
}

TEST_F(ViewBarsTest, ExplodedPageButtonsShowTheirSlots) {
  g_pGlobalInfor->m_explodedView = true;
  ExpectButtons({
      {"explode: animated, checked", Explode, 0, "explode_check", 0},
      {"explode: static", Explode, 1, "explode", 1},
      {"operation: front view", Operation, 8, "operation", 15},
  });
}

}  // namespace
