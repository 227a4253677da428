// A full redraw of the shown 1,000-part model: the program's 3-D window
// against a bare Open CASCADE view of the same parts.
#include <Graphic3d_GraphicDriver.hxx>

#include <cstdio>

#include "bench/ModelScene.h"

int main(int argc, char** argv) {
  qmbench::StartOnDisplay(argc, argv);
  const int pairs = qmbench::PairsFromArgs(argc, argv);
  qmbench::ModelPackage package(1000);
  qmbench::ProgramScene program;
  qmbench::BareScene bare(program.Doc());
  if (!program.LoadAndShow()) {
    std::fprintf(stderr, "redraw: the package did not load\n");
    return 1;
  }
  bare.LoadAndShow(package);
  constexpr int kRedraws = 5;
  qmbench::Compare(
      "redraw 1000 parts", pairs,
      [&] {
        for (int i = 0; i < kRedraws; ++i) program.Redraw();
      },
      [&] {
        for (int i = 0; i < kRedraws; ++i) bare.Redraw();
      });
  return 0;
}
