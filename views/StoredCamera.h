#pragma once
// The stored camera: the fourteen numbers a model package and the camera
// text keep for a view (view reference point, view-plane normal, twist,
// window limits, eye), applied to an Open CASCADE camera and read back.
// See views/README.md for how the numbers map onto Graphic3d_Camera.
#include <Graphic3d_Camera.hxx>
#include <V3d_View.hxx>
#include <gp_Pnt.hxx>

#include <string>

namespace KVT {
class ViewState;
}

namespace qm {

struct StoredCamera {
  double vrp[3] = {0, 0, 0};                        // view reference point
  double vpn[3] = {0, 0, 1};                        // view-plane normal (towards the eye)
  double twist = 0;                                 // radians about the normal
  double umin = -1, vmin = -1, umax = 1, vmax = 1;  // window limits
  double eye[3] = {0, 0, 1};
};

// The fourteen numbers of a stored view state and back (its ID and NAME
// stay; the view state keeps its first six numbers in single precision).
StoredCamera FromViewState(const KVT::ViewState& v);
void ToViewState(const StoredCamera& s, KVT::ViewState& v);

// Width and height of the window limits, always positive.
double WindowWidth(const StoredCamera& s);
double WindowHeight(const StoredCamera& s);

// The view height that shows the whole stored window in a view whose
// width / height is `aspect` (the smaller side of the view just holds
// the window's side).
double FittedWindowHeight(double width, double height, double aspect);

// The twist of a camera direction and up vector, in [0, 2 pi): the angle
// about the view-plane normal from the reference up vector (world Z
// projected onto the view plane; world Y, then X, when looking along it)
// to the camera's up vector. This is the convention of V3d_View::Twist.
double TwistOf(const gp_Dir& planeNormal, const gp_Dir& up);

// The up vector for a view-plane normal and a twist (inverse of TwistOf).
gp_Dir UpForTwist(const gp_Dir& planeNormal, double twist);

// Puts the stored view into the camera. The projection type stays as it
// is; the camera's aspect decides how the window limits fit the view.
void ApplyStoredCamera(const StoredCamera& s, Graphic3d_Camera& camera);

// Reads the camera back as a stored view whose reference point is
// `reference` moved onto the plane through the camera's centre.
StoredCamera ReadStoredCamera(const Graphic3d_Camera& camera, const gp_Pnt& reference);

// The difference of two angles in (-pi, pi].
double AngleDifference(double a, double b);

// True when the camera described by `current` shows `target`: window
// centres, sizes (target fitted to the aspect of `current`), eye,
// reference point and twist (modulo 2 pi) each within `tolerance`.
bool IsAtStoredCamera(const StoredCamera& current, const StoredCamera& target, double tolerance = 0.001);

// One frame of a camera flight: moves `current` by the weight w (0..1)
// towards `target`: reference point and eye linearly, twist the shorter
// way round, window size and centre linearly with the target's size fitted
// to the current window's aspect. The normal follows the eye.
StoredCamera StepTowards(const StoredCamera& current, const StoredCamera& target, double w);

// The stored camera of one view: the view's camera together with the
// reference point of the view last applied (the camera's centre until
// then), from which the window limits are read back.
class ViewCamera {
 public:
  explicit ViewCamera(const Handle(V3d_View) & view);

  // Puts the stored view into the view's camera and redraws when the view
  // updates immediately.
  void Apply(const StoredCamera& s);
  StoredCamera Read() const;
  bool IsAt(const StoredCamera& target, double tolerance = 0.001) const;
  // One flight frame with weight w towards the target.
  void StepTowards(const StoredCamera& target, double w);
  // Forgets the reference point: the camera's centre becomes it.
  void ResetReference();

 private:
  Handle(V3d_View) m_view;
  gp_Pnt m_reference;
};

// The fourteen numbers as the camera text: each "%.3lf", one blank apart.
std::string FormatStoredCamera(const StoredCamera& s);

}  // namespace qm
