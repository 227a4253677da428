// Loading and showing a generated package of 100, 1,000 and 3,000 parts:
// the document's load sequence and showing every part in a 3-D window,
// against bare Open CASCADE reading the shape set and showing the located
// shapes.
#include <Graphic3d_GraphicDriver.hxx>

#include <cstdio>

#include "bench/ModelScene.h"

int main(int argc, char** argv) {
  qmbench::StartOnDisplay(argc, argv);
  const int pairs = qmbench::PairsFromArgs(argc, argv);
  for (int parts : {100, 1000, 3000}) {
    qmbench::ModelPackage package(parts);
    qmbench::ProgramScene program;
    qmbench::BareScene bare(program.Doc());
    bool loaded = true;
    qmbench::Compare(
        "load_display " + std::to_string(parts) + " parts", pairs, [&] { loaded = loaded && program.LoadAndShow(); },
        [&] { bare.LoadAndShow(package); });
    if (!loaded) {
      std::fprintf(stderr, "load_display: the package did not load\n");
      return 1;
    }
  }
  return 0;
}
