/*
 * Translates stored integers into Open CASCADE enumeration values and an update flag through small
 * constant tables. Each function returns whether the number is known and hands the result back
 * through `out`; apart from materials, which go to the core's table, they share one lookup.
 */
#include "views/OcctTables.h"

#include "core/OcctTables.h"

#include <array>
#include <utility>

namespace qm {
namespace {

template <typename T, std::size_t N>
bool Lookup(const std::array<std::pair<int, T>, N>& table, int number, T& out) {
  // A linear search over explicit pairs, so numbers need not be contiguous; without a match `out`
  // keeps the caller's value.
  for (const auto& [from, to] : table) {
    if (from == number) {
      out = to;
      return true;
    }
  }
  return false;
}

// Numbers 0 to 5 are the axis views, 6 to 17 the twelve edge views and 18 to 25 the eight corner
// views.
const std::array<std::pair<int, V3d_TypeOfOrientation>, 26> kOrientations{{
    {0, V3d_Xpos},          {1, V3d_Ypos},          {2, V3d_Zpos},          {3, V3d_Xneg},
    {4, V3d_Yneg},          {5, V3d_Zneg},          {6, V3d_XposYpos},      {7, V3d_XposZpos},
    {8, V3d_YposZpos},      {9, V3d_XnegYneg},      {10, V3d_XnegYpos},     {11, V3d_XnegZneg},
    {12, V3d_XnegZpos},     {13, V3d_YnegZneg},     {14, V3d_YnegZpos},     {15, V3d_XposYneg},
    {16, V3d_XposZneg},     {17, V3d_YposZneg},     {18, V3d_XposYposZpos}, {19, V3d_XposYnegZpos},
    {20, V3d_XposYposZneg}, {21, V3d_XnegYposZpos}, {22, V3d_XposYnegZneg}, {23, V3d_XnegYposZneg},
    {24, V3d_XnegYnegZpos}, {25, V3d_XnegYnegZneg},
}};

// Any number other than 0 and 158 is reported as unknown.
const std::array<std::pair<int, Quantity_NameOfColor>, 2> kColors{{
    {0, Quantity_NOC_BLACK},
    {158, Quantity_NOC_GRAY30},
}};

const std::array<std::pair<int, Graphic3d_TypeOfShadingModel>, 1> kShading{{
    {3, Graphic3d_TOSM_VERTEX},  // Gouraud, the viewer default
}};

// The sense is inverted: 0 means update at once, 1 means do not.
const std::array<std::pair<int, bool>, 2> kUpdate{{{0, true}, {1, false}}};

}  // namespace

// The core's table, which the model readers use as well.
bool MaterialFrom653(int number, Graphic3d_NameOfMaterial& out) { return MaterialFromIndex(number, out); }
bool OrientationFrom653(int number, V3d_TypeOfOrientation& out) { return Lookup(kOrientations, number, out); }
bool ColorFrom653(int number, Quantity_NameOfColor& out) { return Lookup(kColors, number, out); }
bool ShadingModelFrom653(int number, Graphic3d_TypeOfShadingModel& out) { return Lookup(kShading, number, out); }
bool ImmediateUpdateFrom653(int number, bool& out) { return Lookup(kUpdate, number, out); }

}  // namespace qm
