/*
 * Builds a model on disk and makes it the current one. The constructor stores twelve library
 * solids in one binary shape set, writes ini files that place the requested number of copies, and
 * then points the global settings at the result. Parts() keeps the same shape numbers and
 * placements in memory, so the scene can be rebuilt from model.bin without the ini files. The
 * global pointer is cleared when the object goes, so packages must not overlap in lifetime.
 */
#include "bench/ModelPackage.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BinTools_ShapeSet.hxx>
#include <gp_Ax2.hxx>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/AssemblyFrame.h"
#include "platform/Utility.h"

namespace qmbench {
namespace {

constexpr char kFolder[] = "bench";
constexpr int kLibraryParts = 12;
constexpr double kSpacing = 30;

// Library part k: round solids of a few kinds and sizes (curved faces, so
// meshing them is real work); the tubes have a bore.
TopoDS_Shape LibraryShape(int k) {
  // k % 4 picks both the radius and the kind: k = 2, 6 and 10 each give r = 6 and a torus of radii
  // 10 and 3. At 26 across it is the widest solid and still fits the grid step of 30.
  const double r = 4 + k % 4;
  switch (k % 4) {
    case 0:
      return BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(r, 20).Shape(), BRepPrimAPI_MakeCylinder(r / 2, 20).Shape())
          .Shape();
    case 1:
      return BRepPrimAPI_MakeSphere(r + 2).Shape();
    case 2:
      return BRepPrimAPI_MakeTorus(r + 4, r / 2).Shape();
    default:
      return BRepPrimAPI_MakeCone(r + 3, 1, 18).Shape();
  }
}

std::string Id(int k) { return "lib" + std::to_string(k + 1); }

}  // namespace

ModelPackage::ModelPackage(int parts) {
  ::setenv("XDG_DATA_HOME", m_user.Path().c_str(), 1);
  const std::string pkg = std::string("model/") + kFolder + "/";
  BinTools_ShapeSet set;
  std::vector<int> numbers;
  std::ostringstream library, index;
  library << "[GENERAL]\nNUMMODEL=" << kLibraryParts << "\nNUMREF=0\n";
  index << "[MODEL]\n";
  for (int k = 0; k < kLibraryParts; ++k) {
    // Add numbers the sub-shapes too, so the number it returns cannot be worked out from k and has
    // to be kept.
    numbers.push_back(set.Add(LibraryShape(k)));
    library << "[MODEL" << k + 1 << "]\nFILE=parts/" << Id(k) << ".stp\nID=" << Id(k) << "\nCOLOR=" << 60 + 15 * k
            << ",120,180\nMAT=15\n";
    index << Id(k) << "=" << numbers.back() << "\n";
  }
  {
    std::ofstream out(m_root.Write(pkg + "model.bin", ""), std::ios::binary);
    set.Write(out);
  }
  std::ostringstream model;
  model << "[GENERAL]\nNUMMODEL=" << parts << "\nCOMPONENTNUM=0\n";
  for (int i = 0; i < parts; ++i) {
    // Part i = 300 is library part 0 at (360, 60, 30): column 12, row 2, layer 1.
    const int k = i % kLibraryParts;
    const gp_Vec at(kSpacing * (i % 16), kSpacing * ((i / 16) % 16), kSpacing * (i / 256));
    model << "[MODEL" << i + 1 << "]\nID=" << Id(k) << "*" << i + 1 << "\nMODELTRANS1=TRANS " << at.X() << " " << at.Y()
          << " " << at.Z() << "\n";
    Part part;
    part.shape = numbers[std::size_t(k)];
    part.placement.SetTranslation(at);
    m_parts.push_back(part);
  }
  m_root.Write(pkg + "model.ini", model.str() + index.str());
  m_root.Write(pkg + "library.ini", library.str());
  m_root.Write(pkg + "step1.ini", "[GENERAL]\nSTEPNUM=0\n");
  m_root.Write("model/tool/tool.ini", "[GENERAL]\nMODELNUM=0\n");

  SetLanIniPath(m_root.Path());
  m_settings = std::make_unique<CGlobalInfor>(m_program.Path());
  g_pGlobalInfor = m_settings.get();
  m_settings->m_modelName = kFolder;
  m_settings->m_modelFolder = kFolder;
}

// m_settings is freed after this body, so the global is cleared while its target still exists.
ModelPackage::~ModelPackage() { g_pGlobalInfor = nullptr; }

std::string ModelPackage::ShapeSetPath() const { return m_root.Path() + "/model/" + kFolder + "/model.bin"; }

}  // namespace qmbench
