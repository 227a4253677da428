// The demo program shows the showcase dialog on the X server and saves a
// picture of it in the build's screenshots folder, which is kept as an
// artefact of the test run.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QProcess>
#include <filesystem>
#include <set>
#include <string>

namespace {

TEST(UiDemoTest, TheDemoShowsTheShowcaseDialogAndItsScreenshotIsKept) {
  const std::string folder = std::string(QM_BINARY_DIR) + "/screenshots";
  std::filesystem::create_directories(folder);
  const std::string shot = folder + "/ui_demo.png";
  std::filesystem::remove(shot);
  QProcess demo;
  demo.start(QString::fromStdString(std::string(QM_BINARY_DIR) + "/bin/qm_ui_demo"),
             {"--screenshot", QString::fromStdString(shot)});
  ASSERT_TRUE(demo.waitForFinished(60000));
  EXPECT_EQ(demo.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
  QImage img(QString::fromStdString(shot));
  ASSERT_FALSE(img.isNull());
  // The showcase template is 240 x 172 dialog units.
  EXPECT_GT(img.width(), 300);
  EXPECT_GT(img.height(), 200);
  std::set<QRgb> colours;
  for (int y = 0; y < img.height(); y += 3)
    for (int x = 0; x < img.width(); x += 3) colours.insert(img.pixel(x, y));
  EXPECT_GT(colours.size(), 8u);  // controls drawn, not an empty window
}

}  // namespace
