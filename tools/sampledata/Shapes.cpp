#include "tools/sampledata/Shapes.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <stdexcept>

namespace sample {

namespace {

constexpr double kPi = 3.14159265358979323846;

TopoDS_Shape Moved(const TopoDS_Shape& s, const gp_Trsf& t) { return BRepBuilderAPI_Transform(s, t, true).Shape(); }

TopoDS_Shape RotatedZ(const TopoDS_Shape& s, double degrees) {
  gp_Trsf t;
  t.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), degrees * kPi / 180.0);
  return Moved(s, t);
}

// Turns a solid built along +Z so that it runs along +X.
TopoDS_Shape AlongX(const TopoDS_Shape& s) {
  gp_Trsf t;
  t.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0)), kPi / 2);
  return Moved(s, t);
}

TopoDS_Shape Translated(const TopoDS_Shape& s, double x, double y, double z) {
  gp_Trsf t;
  t.SetTranslation(gp_Vec(x, y, z));
  return Moved(s, t);
}

TopoDS_Shape Checked(const TopoDS_Shape& s, const char* what) {
  if (s.IsNull()) throw std::runtime_error(std::string("boolean operation failed: ") + what);
  return s;
}

}  // namespace

TopoDS_Shape Box(double x0, double y0, double z0, double x1, double y1, double z1) {
  return BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), gp_Pnt(x1, y1, z1)).Shape();
}

TopoDS_Shape CylinderZ(double x, double y, double z0, double r, double h) {
  return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, z0), gp_Dir(0, 0, 1)), r, h).Shape();
}

TopoDS_Shape HexPrismZ(double acrossFlats, double z0, double h) {
  double r = acrossFlats / std::sqrt(3.0);
  BRepBuilderAPI_MakePolygon poly;
  for (int i = 0; i < 6; ++i) {
    double a = i * kPi / 3.0;
    poly.Add(gp_Pnt(r * std::cos(a), r * std::sin(a), z0));
  }
  poly.Close();
  TopoDS_Face face = BRepBuilderAPI_MakeFace(poly.Wire(), true).Face();
  return BRepPrimAPI_MakePrism(face, gp_Vec(0, 0, h)).Shape();
}

TopoDS_Shape Compound(std::initializer_list<TopoDS_Shape> shapes) {
  BRep_Builder b;
  TopoDS_Compound c;
  b.MakeCompound(c);
  for (const TopoDS_Shape& s : shapes) b.Add(c, s);
  return c;
}

// The tools go in as separate arguments (a compound would count as one
// argument, which must not overlap itself).
TopoDS_Shape Cut(const TopoDS_Shape& a, const TopoDS_Shape& tools) {
  TopTools_ListOfShape args, toolList;
  args.Append(a);
  if (tools.ShapeType() == TopAbs_COMPOUND) {
    for (TopoDS_Iterator it(tools); it.More(); it.Next()) toolList.Append(it.Value());
  } else {
    toolList.Append(tools);
  }
  BRepAlgoAPI_Cut op;
  op.SetArguments(args);
  op.SetTools(toolList);
  op.Build();
  if (!op.IsDone() || op.HasErrors()) return Checked(TopoDS_Shape(), "cut");
  return op.Shape();
}

TopoDS_Shape Fuse(const TopoDS_Shape& a, const TopoDS_Shape& b) {
  BRepAlgoAPI_Fuse op(a, b);
  if (!op.IsDone() || op.HasErrors()) return Checked(TopoDS_Shape(), "fuse");
  op.SimplifyResult();
  return op.Shape();
}

// Housing: a block with the figure-eight gear chamber open towards the
// cover (z = 0 .. 30), a back wall with blind bearing bores, the inlet and
// outlet ports on the sides, four bolt holes, two dowel holes and the
// drain-plug hole on the top face (+Y).
TopoDS_Shape PumpHousing() {
  TopoDS_Shape body = Box(-35, -55, kHousingBack, 35, 55, kCoverZ);
  const double g = kGearCentre;
  gp_Trsf up;  // a cylinder along +Y for the drain-plug hole
  up.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), -kPi / 2);
  TopoDS_Shape plugHole = Translated(Moved(CylinderZ(0, 0, 0, 3, 18), up), 0, 38, 15);
  TopoDS_Shape tools = Compound({
      CylinderZ(0, g, 0, 20.5, 31),
      CylinderZ(0, -g, 0, 20.5, 31),  // gear chamber
      CylinderZ(0, g, -8, 6.2, 8.5),
      CylinderZ(0, -g, -8, 6.2, 8.5),  // bearing bores
      CylinderZ(25, 45, -13, 4.5, 44),
      CylinderZ(-25, 45, -13, 4.5, 44),  // bolt holes
      CylinderZ(25, -45, -13, 4.5, 44),
      CylinderZ(-25, -45, -13, 4.5, 44),  //
      CylinderZ(28, 25, 22, 3, 9),
      CylinderZ(-28, -25, 22, 3, 9),                              // dowel holes
      Translated(AlongX(CylinderZ(0, 0, 0, 6, 31)), -40, 0, 15),  // inlet port
      Translated(AlongX(CylinderZ(0, 0, 0, 6, 31)), 9, 0, 15),    // outlet port
      plugHole,
  });
  return Cut(body, tools);
}

// Cover, local z = 0 (inner face) .. 12 (outer face).
TopoDS_Shape PumpCover() {
  TopoDS_Shape body = Box(-35, -55, 0, 35, 55, 12);
  const double g = kGearCentre;
  TopoDS_Shape tools = Compound({
      CylinderZ(0, g, -1, 6.2, 14),                                       // drive shaft passage
      CylinderZ(0, g, 8, 9.2, 5),                                         // gland spigot seat
      CylinderZ(0, -g, -1, 6.2, 9),                                       // driven shaft bearing bore
      CylinderZ(25, 45, -1, 4.5, 14), CylinderZ(-25, 45, -1, 4.5, 14),    // bolt holes
      CylinderZ(25, -45, -1, 4.5, 14), CylinderZ(-25, -45, -1, 4.5, 14),  //
      CylinderZ(28, 25, -1, 3, 9), CylinderZ(-28, -25, -1, 3, 9),         // dowel holes
      CylinderZ(12.5, g, 4, 2.5, 9), CylinderZ(-12.5, g, 4, 2.5, 9),      // tapped holes of the gland screws
  });
  return Cut(body, tools);
}

// Drive shaft, local z = 0 .. 98 on the Z axis: keyway for the gear at
// z = 17 .. 29 and a coupling keyway at the outer end.
TopoDS_Shape DriveShaft() {
  TopoDS_Shape shaft = CylinderZ(0, 0, 0, 6, 98);
  return Cut(shaft, Compound({Box(-2, 3.5, 17, 2, 6.5, 29), Box(-2, 3.5, 70, 2, 6.5, 95)}));
}

TopoDS_Shape DrivenShaft() { return CylinderZ(0, 0, 0, 6, 46); }

// Spur gear, 12 teeth, tip radius 20, root radius 16, face width 29.6.
TopoDS_Shape SpurGear(bool withKeyway) {
  TopoDS_Shape gear = CylinderZ(0, 0, 0, 16, 29.6);
  BRep_Builder b;
  TopoDS_Compound teeth;
  b.MakeCompound(teeth);
  for (int i = 0; i < 12; ++i) b.Add(teeth, RotatedZ(Box(15, -1.9, 0, 20, 1.9, 29.6), i * 30.0));
  gear = Fuse(gear, teeth);
  TopoDS_Shape bore = CylinderZ(0, 0, -1, 6, 31.6);
  if (withKeyway) bore = Fuse(bore, Box(-2, 5, -1, 2, 7.7, 30.6));
  return Cut(gear, bore);
}

// Parallel key 4 x 4 x 12, centred on the origin.
TopoDS_Shape ParallelKey() { return Box(-2, -2, -6, 2, 2, 6); }

TopoDS_Shape DowelPin() { return CylinderZ(0, 0, 0, 3, 16); }

TopoDS_Shape PlainWasher() { return Cut(CylinderZ(0, 0, 0, 8, 1.6), CylinderZ(0, 0, -1, 4.3, 3.6)); }

// M8 x 65 hex bolt: head 13 across flats on z = 0 .. 5.5, shank below.
TopoDS_Shape HexBolt() { return Fuse(HexPrismZ(13, 0, 5.5), CylinderZ(0, 0, -65, 4, 65.01)); }

// M8 hex nut, z = 0 .. 6.5.
TopoDS_Shape HexNut() { return Cut(HexPrismZ(13, 0, 6.5), CylinderZ(0, 0, -1, 4, 8.5)); }

// Seal gland: a flange on z = 0 .. 6 with a spigot below it, the shaft bore
// and two screw holes at x = +-12.5.
TopoDS_Shape SealGland() {
  TopoDS_Shape body = Fuse(CylinderZ(0, 0, 0, 17, 6), CylinderZ(0, 0, -4, 9, 4.01));
  return Cut(body, Compound({CylinderZ(0, 0, -5, 6.2, 12), CylinderZ(12.5, 0, -1, 2.75, 8),
                             CylinderZ(-12.5, 0, -1, 2.75, 8)}));
}

// M5 x 12 socket head cap screw: head z = 0 .. 5 with a 4 mm hex socket.
TopoDS_Shape CapScrew() {
  TopoDS_Shape screw = Fuse(CylinderZ(0, 0, 0, 4.25, 5), CylinderZ(0, 0, -12, 2.5, 12.01));
  return Cut(screw, HexPrismZ(4, 2, 4));
}

// Drain plug: 10 mm hex head on z = 0 .. 5, threaded part below.
TopoDS_Shape DrainPlug() { return Fuse(HexPrismZ(10, 0, 5), CylinderZ(0, 0, -10, 3, 10.01)); }

TopoDS_Shape RefDisc(double r, double h) { return CylinderZ(0, 0, 0, r, h); }

TopoDS_Shape RefCoverPlate() { return Box(-35, -55, 0, 35, 55, 12); }

TopoDS_Shape RefKey() { return Box(-2, -2, -6, 2, 2, 6); }

TopoDS_Shape RefGearPair() { return Fuse(CylinderZ(0, kGearCentre, 0, 20, 30), CylinderZ(0, -kGearCentre, 0, 20, 30)); }

TopoDS_Shape RefDrivenUnit() { return CylinderZ(0, -kGearCentre, 0, 20, 30); }

// Double open-end wrench 13 x 10, 5 mm thick, lying in the XY plane.
TopoDS_Shape OpenEndWrench() {
  TopoDS_Shape body = Fuse(CylinderZ(0, 0, -2.5, 14, 5), Box(0, -6, -2.5, 120, 6, 2.5));
  body = Fuse(body, CylinderZ(120, 0, -2.5, 11, 5));
  return Cut(body, Compound({Box(-20, -6.5, -3, 7.6, 6.5, 3), Box(114.2, -5, -3, 140, 5, 3)}));
}

// 4 mm hex key: short leg z = 0 .. 27, long leg along +X at z = 25.
TopoDS_Shape AllenKey() {
  TopoDS_Shape shortLeg = HexPrismZ(4, 0, 27);
  TopoDS_Shape longLeg = Translated(AlongX(HexPrismZ(4, -2, 72)), 0, 0, 25);
  return Fuse(shortLeg, longLeg);
}

// Fitter's hammer: head z = 0 .. 80, handle along +X at z = 50; the hand
// holds it at x = 200.
TopoDS_Shape Hammer() {
  TopoDS_Shape head = Box(-12, -12, 0, 12, 12, 80);
  TopoDS_Shape handle = Translated(AlongX(CylinderZ(0, 0, 0, 8, 230)), 0, 0, 50);
  return Fuse(head, handle);
}

}  // namespace sample
