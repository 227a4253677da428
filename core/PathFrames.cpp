#include "core/PathFrames.h"

#include <Standard_Failure.hxx>
#include <gp.hxx>
#include <gp_Dir.hxx>

#include <algorithm>
#include <cmath>

#include "core/KvtModel.h"
#include "core/TransformText.h"

namespace KVT {

namespace {
constexpr double kNoTurn = 0.0001;            // radians: below this an atom does not turn
constexpr double kNegligibleShift = 0.00001;  // model units
constexpr double kSameDirection = 0.999;      // cosine
constexpr double kFrameLength = 2.5;          // model units per frame
constexpr int kMinFrames = 5;
constexpr double kFrameDegrees = 10.0;  // degrees per frame
constexpr double kLeastTurn = 0.1;      // degrees; smaller turns are left out of the frames
constexpr double kRadiansToDegrees = 57.29577951308232;

bool AddRotation(ObjectPath& path, const AssemblyObject& object, const gp_Pnt& point, const gp_Vec& direction,
                 const gp_Vec& translation, double angleDegrees) {
  TrafsAtom atom;
  if (!MakeRotationAtom(point, direction, translation, angleDegrees, atom)) {
    ReportModelWarning("对象\"" + object.m_id + "\"的旋转轴没有方向，该旋转被忽略",
                       "The rotation axis of object \"" + object.m_id + "\" has no direction; the rotation is ignored");
    return false;
  }
  path.atoms.push_back(atom);
  return true;
}
}  // namespace

bool TrafsAtom::HasRotation() const { return std::abs(angle) >= kNoTurn; }

TrafsAtom MakeTranslationAtom(const gp_Vec& translation) {
  TrafsAtom atom;
  atom.translation = translation;
  return atom;
}

bool MakeRotationAtom(const gp_Pnt& point, const gp_Vec& direction, const gp_Vec& translation, double angleDegrees,
                      TrafsAtom& out) {
  if (!(direction.Magnitude() > gp::Resolution())) return false;
  try {
    TrafsAtom atom;
    atom.axis = gp_Ax1(point, gp_Dir(direction));
    atom.angle = angleDegrees * kDegreesToRadians;
    atom.translation = translation;
    out = atom;
    return true;
  } catch (const Standard_Failure&) {
    return false;
  }
}

void MergeTranslation(std::vector<TrafsAtom>& atoms, const gp_Vec& v) {
  if (!atoms.empty() && !atoms.back().HasRotation()) {
    gp_Vec& last = atoms.back().translation;
    double lastLength = last.Magnitude();
    double length = v.Magnitude();
    if (lastLength < kNegligibleShift || length < kNegligibleShift) {
      last += v;
      return;
    }
    if (last.Dot(v) / (lastLength * length) > kSameDirection) {
      last += v;
      return;
    }
  }
  atoms.push_back(MakeTranslationAtom(v));
}

int FrameCountOf(const TrafsAtom& atom) {
  double byLength = atom.translation.Magnitude() / kFrameLength;
  double byAngle = std::abs(atom.angle) * kRadiansToDegrees / kFrameDegrees;
  // Bounded so that a damaged value cannot ask for an absurd number of frames.
  constexpr double kMaxFrames = 100000.0;
  double n = std::min(std::max(byLength, byAngle), kMaxFrames);
  if (!(n >= 0.0)) n = 0.0;  // not a number
  return std::max(kMinFrames, static_cast<int>(n));
}

std::vector<gp_Trsf> BuildFrames(const std::vector<TrafsAtom>& atoms) {
  std::vector<gp_Trsf> frames;
  gp_Trsf accumulated;
  for (const TrafsAtom& atom : atoms) {
    int n = FrameCountOf(atom);
    bool turns = std::abs(atom.angle) * kRadiansToDegrees > kLeastTurn;
    gp_Trsf step;
    for (int k = 1; k <= n; ++k) {
      double f = static_cast<double>(k) / n;
      gp_Trsf t;
      t.SetTranslation(atom.translation.Multiplied(f));
      gp_Trsf r;
      if (turns) r.SetRotation(atom.axis, f * atom.angle);
      step = t.Multiplied(r);  // rotation first, then translation
      frames.push_back(step.Multiplied(accumulated));
    }
    accumulated = step.Multiplied(accumulated);
  }
  return frames;
}

gp_Trsf FrameAt(const std::vector<gp_Trsf>& frames, double a, double b) {
  size_t c = frames.size();
  if (c == 0) return gp_Trsf();
  if (!(b > 0.0)) return frames.back();
  double x = a / b;
  if (x < 0.01) return frames.front();
  if (!(x <= 0.99)) return frames.back();
  size_t i = static_cast<size_t>(x * static_cast<double>(c) + 0.5);
  if (i >= c) i = c - 1;
  return frames[i];
}

void BuildPathFrames(AssemblyObject* object) {
  if (object) object->m_assemblyPath.frames = BuildFrames(object->m_assemblyPath.atoms);
}

gp_Trsf PathFrameAt(const AssemblyObject* object, double a, double b) {
  if (!object) return gp_Trsf();
  return FrameAt(object->m_assemblyPath.frames, a, b);
}

// ---------------------------------------------------------------- object paths

void AssemblyObject::AddPathTranslation(const gp_Vec& translation) {
  m_assemblyPath.atoms.push_back(MakeTranslationAtom(translation));
}

bool AssemblyObject::AddPathRotation(const gp_Pnt& point, const gp_Vec& direction, double angleDegrees) {
  return AddRotation(m_assemblyPath, *this, point, direction, gp_Vec(0.0, 0.0, 0.0), angleDegrees);
}

bool AssemblyObject::AddPathRotation(const gp_Pnt& point, const gp_Vec& direction, const gp_Vec& translation,
                                     double angleDegrees) {
  return AddRotation(m_assemblyPath, *this, point, direction, translation, angleDegrees);
}

void AssemblyObject::AddExplodeTranslation(const gp_Vec& translation) {
  MergeTranslation(m_explodePath.atoms, translation);
}

bool AssemblyObject::AddExplodeRotation(const gp_Pnt& point, const gp_Vec& direction, double angleDegrees) {
  return AddRotation(m_explodePath, *this, point, direction, gp_Vec(0.0, 0.0, 0.0), angleDegrees);
}

bool AssemblyObject::AddExplodeRotation(const gp_Pnt& point, const gp_Vec& direction, const gp_Vec& translation,
                                        double angleDegrees) {
  return AddRotation(m_explodePath, *this, point, direction, translation, angleDegrees);
}

void AssemblyObject::BuildExplodeFrames() { m_explodePath.frames = BuildFrames(m_explodePath.atoms); }

gp_Trsf AssemblyObject::ExplodeFrameAt(double a, double b) const { return FrameAt(m_explodePath.frames, a, b); }

}  // namespace KVT
