// The 6.5.3 numbers of the model files, settings and viewer set-up turned
// into Open CASCADE 7.6 values.
#include "views/OcctTables.h"

#include <gtest/gtest.h>

namespace {

TEST(OcctTables, MaterialsOfTheModelFiles) {
  struct Case {
    int number;
    Graphic3d_NameOfMaterial material;
  };
  const Case cases[] = {
      {0, Graphic3d_NameOfMaterial_Brass},     {6, Graphic3d_NameOfMaterial_Plastified},
      {8, Graphic3d_NameOfMaterial_Steel},     {13, Graphic3d_NameOfMaterial_Ionized},
      {15, Graphic3d_NameOfMaterial_Aluminum}, {17, Graphic3d_NameOfMaterial_Neon},
      {18, Graphic3d_NameOfMaterial_Jade},     {19, Graphic3d_NameOfMaterial_DEFAULT},
  };
  for (const Case& c : cases) {
    // Gold is not an expected result in the table, so a lookup that reports success without
    // storing a value is caught.
    Graphic3d_NameOfMaterial m = Graphic3d_NameOfMaterial_Gold;
    EXPECT_TRUE(qm::MaterialFrom653(c.number, m)) << c.number;
    EXPECT_EQ(m, c.material) << c.number;
  }
  for (int bad : {-1, 21, 24, 1000}) {
    Graphic3d_NameOfMaterial m = Graphic3d_NameOfMaterial_Gold;
    EXPECT_FALSE(qm::MaterialFrom653(bad, m)) << bad;
    // A refused number leaves the output as it was, so a caller can preset a default and keep it
    // on failure.
    EXPECT_EQ(m, Graphic3d_NameOfMaterial_Gold);
  }
}

TEST(OcctTables, ProjectionsOfThePresetsAndTheViewer) {
  struct Case {
    int number;
    V3d_TypeOfOrientation orientation;
  };
  const Case cases[] = {
      {2, V3d_Zpos}, {3, V3d_Xneg}, {4, V3d_Yneg}, {5, V3d_Zneg}, {19, V3d_XposYnegZpos}, {25, V3d_XnegYnegZneg},
  };
  for (const Case& c : cases) {
    // Xpos is likewise absent from the expected values, which makes an unwritten result visible.
    V3d_TypeOfOrientation o = V3d_Xpos;
    EXPECT_TRUE(qm::OrientationFrom653(c.number, o));
    EXPECT_EQ(o, c.orientation) << c.number;
  }
  V3d_TypeOfOrientation o = V3d_Xpos;
  EXPECT_FALSE(qm::OrientationFrom653(26, o));
  EXPECT_FALSE(qm::OrientationFrom653(-1, o));
}

TEST(OcctTables, ViewerSetUpNumbers) {
  Quantity_NameOfColor color = Quantity_NOC_RED;
  EXPECT_TRUE(qm::ColorFrom653(158, color));
  EXPECT_EQ(color, Quantity_NOC_GRAY30);  // a different number in 7.6
  // Shows why a lookup is needed: casting the old number straight to the 7.6 enumeration would
  // pick another colour.
  EXPECT_NE(static_cast<int>(Quantity_NOC_GRAY30), 158);
  EXPECT_FALSE(qm::ColorFrom653(159, color));
  // 159 lies just past the last accepted number, and the colour found before must survive the
  // failed call.
  EXPECT_EQ(color, Quantity_NOC_GRAY30);
  Graphic3d_TypeOfShadingModel shading = Graphic3d_TOSM_UNLIT;
  EXPECT_TRUE(qm::ShadingModelFrom653(3, shading));
  EXPECT_EQ(shading, Graphic3d_TOSM_VERTEX);
  EXPECT_FALSE(qm::ShadingModelFrom653(7, shading));
  // The old number runs opposite to the flag: 1 gives false and 0 gives true. Starting from true,
  // each of the two successful calls has to flip the value, so neither can pass by doing nothing.
  bool immediate = true;
  EXPECT_TRUE(qm::ImmediateUpdateFrom653(1, immediate));
  EXPECT_FALSE(immediate);
  EXPECT_TRUE(qm::ImmediateUpdateFrom653(0, immediate));
  EXPECT_TRUE(immediate);
  EXPECT_FALSE(qm::ImmediateUpdateFrom653(2, immediate));
}

}  // namespace
