#pragma once
// Paths of motion: an object's assembly path and its exploded-view path are
// lists of atoms (a rotation about an axis and/or a translation), turned once
// into a list of per-frame transforms that the animations pick from.
#include <gp_Ax1.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <vector>

namespace KVT {

class AssemblyObject;

// One element of a path. A translation atom has its axis through the origin
// along +Z and angle 0.
struct TrafsAtom {
  gp_Ax1 axis;         // point and unit direction
  double angle = 0.0;  // radians
  gp_Vec translation{0.0, 0.0, 0.0};

  // The atom turns (|angle| of 0.0001 radians or more).
  bool HasRotation() const;
};

// One path of an object: its atoms and the frames built from them.
struct ObjectPath {
  std::vector<TrafsAtom> atoms;
  std::vector<gp_Trsf> frames;

  void Clear() {
    atoms.clear();
    frames.clear();
  }
};

// Degrees to radians as the model files need it.
constexpr double kDegreesToRadians = 0.017453292519943295;

// A translation atom.
TrafsAtom MakeTranslationAtom(const gp_Vec& translation);
// A rotation atom: direction normalised, angle converted to radians. False
// (and `out` untouched) when the direction has no length.
bool MakeRotationAtom(const gp_Pnt& point, const gp_Vec& direction, const gp_Vec& translation, double angleDegrees,
                      TrafsAtom& out);

// Appends v to a path the way the exploded-view editor does: onto the last
// atom when that one does not turn and points the same way (or either
// translation is negligible), else as a new atom.
void MergeTranslation(std::vector<TrafsAtom>& atoms, const gp_Vec& v);

// The per-frame transforms of a list of atoms. Each atom gets
// max(5, |t| / 2.5, |angle in degrees| / 10) frames; a turn of 0.1 degree or
// less is left out of the frames. The last frame is the whole path.
std::vector<gp_Trsf> BuildFrames(const std::vector<TrafsAtom>& atoms);
// Number of frames BuildFrames makes for one atom.
int FrameCountOf(const TrafsAtom& atom);

// The frame for the fraction a / b of the motion: the identity without
// frames, the first frame below 0.01, the last above 0.99 (and for b <= 0),
// else the nearest frame.
gp_Trsf FrameAt(const std::vector<gp_Trsf>& frames, double a, double b);

// Assembly path of an object: rebuild its frames, pick a frame.
void BuildPathFrames(AssemblyObject* object);
gp_Trsf PathFrameAt(const AssemblyObject* object, double a, double b);

}  // namespace KVT
