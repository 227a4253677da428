#pragma once
// Solid builders for the sample product and the hand tools. Every shape is
// made in its own local frame (millimetres); the package files place it.
#include <TopoDS_Shape.hxx>

namespace sample {

// Primitives.
TopoDS_Shape Box(double x0, double y0, double z0, double x1, double y1, double z1);
// A cylinder along +Z with its base centre at (x, y, z0).
TopoDS_Shape CylinderZ(double x, double y, double z0, double r, double h);
// A regular hexagonal prism along +Z, centred on the Z axis, with two flats
// parallel to the X axis ("across flats" s).
TopoDS_Shape HexPrismZ(double acrossFlats, double z0, double h);
TopoDS_Shape Cut(const TopoDS_Shape& a, const TopoDS_Shape& tools);
TopoDS_Shape Fuse(const TopoDS_Shape& a, const TopoDS_Shape& b);
// Several shapes as one compound (tools of a single boolean operation).
TopoDS_Shape Compound(std::initializer_list<TopoDS_Shape> shapes);

// Parts of the gear pump.
TopoDS_Shape PumpHousing();
TopoDS_Shape PumpCover();
TopoDS_Shape DriveShaft();
TopoDS_Shape DrivenShaft();
TopoDS_Shape SpurGear(bool withKeyway);
TopoDS_Shape ParallelKey();
TopoDS_Shape DowelPin();
TopoDS_Shape PlainWasher();
TopoDS_Shape HexBolt();
TopoDS_Shape HexNut();
TopoDS_Shape SealGland();
TopoDS_Shape CapScrew();
TopoDS_Shape DrainPlug();

// Reference shapes (where a part goes; clicked to place it).
TopoDS_Shape RefDisc(double r, double h);
TopoDS_Shape RefCoverPlate();
TopoDS_Shape RefKey();
TopoDS_Shape RefGearPair();    // in model coordinates
TopoDS_Shape RefDrivenUnit();  // in model coordinates

// Hand tools: each lies with its working point at the origin.
TopoDS_Shape OpenEndWrench();  // 13 mm jaw at the origin, 10 mm jaw at (120, 0, 0)
TopoDS_Shape AllenKey();       // tip at the origin pointing -Z, long leg along +X
TopoDS_Shape Hammer();         // striking face at z = 0 facing -Z, handle along +X at z = 50

// Placement constants shared by the product tables.
constexpr double kGearCentre = 18.0;  // drive gear at y = +18, driven gear at y = -18
constexpr double kCoverZ = 30.0;      // cover's inner face
constexpr double kCoverTop = 42.0;    // cover's outer face
constexpr double kHousingBack = -12.0;

}  // namespace sample
