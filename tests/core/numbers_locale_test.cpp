// The numbers the core reads from and writes to its files stay in the C
// locale while the user's desktop runs a German one (decimal comma, "." as
// thousands separator) under a running application object.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "GermanLocale.h"
#include "PackageFixture.h"
#include "core/AssemblyModel.h"
#include "core/AssemblyState.h"
#include "core/GlobalInfor.h"
#include "core/KvtModel.h"
#include "core/PackageReaders.h"
#include "core/TransformText.h"

namespace {

struct GermanDesktop : ::testing::Test {
  qmtest::GermanLocale german;
  qmtest::CoreEnvironment env;

  void SetUp() override {
    QM_REQUIRE_GERMAN_LOCALE(german);
    // The process really writes decimal commas now.
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    ASSERT_EQ(std::string(text), "1,5");
  }
};

}  // namespace

TEST_F(GermanDesktop, ViewStatesReadCLocaleNumbers) {
  AssemblyModel model;
  env.WritePackage("viewstate.ini",
                   "[GENERAL]\nNUMVIEW=1\n[VIEW1]\nNAME=Front\nID=v1\n"
                   "DATA=1.5 -2.25 1e-3 0 0 2.5 0.5 -1.5 -1.25 1.5 1.25 0.125 -0.5 10.75\n");
  ASSERT_TRUE(ReadViewStates(model, env.Package()));
  ASSERT_EQ(model.m_viewStates.size(), 1u) << env.AllMessages().at(0).text;
  const std::array<double, 14> expected = {1.5, -2.25, 1e-3, 0, 0, 1, 0.5, -1.5, -1.25, 1.5, 1.25, 0.125, -0.5, 10.75};
  std::array<double, 14> numbers = model.m_viewStates[0]->GetNumbers();
  for (size_t k = 0; k < expected.size(); ++k) EXPECT_FLOAT_EQ(numbers[k], expected[k]) << k;
  EXPECT_TRUE(env.AllMessages().empty());
}

TEST_F(GermanDesktop, TransformsReadCLocaleNumbers) {
  gp_Trsf moved;
  ASSERT_EQ(ParsePlacementStep("TRANS 1.5 0 0", PlacementKind::Object, moved), StepStatus::Ok);
  EXPECT_DOUBLE_EQ(moved.TranslationPart().X(), 1.5);
  PathStep step;
  ASSERT_EQ(ParsePathStep("ROTTRANS 0 0 0 0 0 1 22.5 0.25 0 0", PathKind::Assembly, step), StepStatus::Ok);
  EXPECT_DOUBLE_EQ(step.angleDegrees, 22.5);
  EXPECT_DOUBLE_EQ(step.translation.X(), 0.25);
  // A decimal comma is no number of the files.
  double n[3];
  EXPECT_EQ(ReadStepNumbers("1,5 2", n, 3), 0);
}

TEST_F(GermanDesktop, WrittenNumbersAreUngroupedAndReadBack) {
  // A saved state of more than a thousand parts.
  AssemblyModel model;
  for (int i = 0; i < 1234; ++i)
    model.m_parts.push_back(new KVT::ModelPart("P" + std::to_string(i), "Part", "", nullptr, 0, 0, nullptr));
  std::string text = AssemblyStateText(model);
  EXPECT_NE(text.find("PARTNUM=1234\n"), std::string::npos);
  EXPECT_EQ(text.find("1.234"), std::string::npos);

  // The settings: written and read back the same.
  env.settings->m_bgColorUp = RGB(12, 234, 56);
  env.settings->m_partAsmFrames = 7;
  env.settings->m_camWidth = 1280;
  env.settings->SaveGlobalSettings();
  CGlobalInfor again(env.program.path());
  EXPECT_EQ(again.m_bgColorUp, RGB(12, 234, 56));
  EXPECT_EQ(again.m_partAsmFrames, 7);
  EXPECT_EQ(again.m_camWidth, 1280);
  std::string written = env.program.Read("config.ini");
  EXPECT_NE(written.find("WIDTH=1280"), std::string::npos) << written;
  EXPECT_EQ(written.find("1.280"), std::string::npos) << written;
}
