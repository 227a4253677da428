/*
 * Converts between fourteen stored view numbers and a live Graphic3d_Camera, and moves from one
 * stored view to another by weighted steps. ApplyStoredCamera turns a window measured from a
 * reference point into camera centre, distance and scale or field of view; ReadStoredCamera does
 * the reverse for a reference point the caller supplies. ViewCamera keeps that point between the
 * two, so Apply has to record it for a later Read to give back matching window limits. A flight
 * step is a Read, a weighted mix with the target and an Apply, and IsAt tells when the target is
 * reached.
 */
#include "views/StoredCamera.h"

#include "core/KvtModel.h"
#include "views/ViewZoom.h"

#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace qm {
namespace {

constexpr double kTwoPi = 2.0 * M_PI;
constexpr double kTiny = 1e-12;

gp_XYZ Xyz(const double v[3]) { return gp_XYZ(v[0], v[1], v[2]); }

void Store(double out[3], const gp_XYZ& v) {
  out[0] = v.X();
  out[1] = v.Y();
  out[2] = v.Z();
}

// Screen Y axis of a view-plane normal for a reference up vector; false
// when the two are parallel.
bool ReferenceUp(const gp_XYZ& normal, const gp_XYZ& refUp, gp_XYZ& yAxis) {
  // With normal (0,-1,0) and refUp (0,0,1), x becomes (1,0,0) and yAxis (0,0,1). Parallel inputs
  // give a zero cross product, which is tested before Normalize because a zero vector cannot be
  // normalized.
  gp_XYZ x = refUp.Crossed(normal);
  if (x.Modulus() <= 1e-9) return false;
  x.Normalize();
  yAxis = normal.Crossed(x);
  if (yAxis.Modulus() <= 1e-9) return false;
  yAxis.Normalize();
  return true;
}

// TwistOf and UpForTwist both start from this axis; a change to the order of the tries would alter
// the twist of views along world Z.
gp_XYZ ReferenceUpOf(const gp_XYZ& normal) {
  gp_XYZ y;
  if (ReferenceUp(normal, gp_XYZ(0, 0, 1), y)) return y;
  if (ReferenceUp(normal, gp_XYZ(0, 1, 0), y)) return y;
  ReferenceUp(normal, gp_XYZ(1, 0, 0), y);
  return y;
}

// std::fmod keeps the sign of its argument, so a negative angle is shifted up once. A tiny
// negative one can round to exactly 2 pi in that addition, and the last test brings it back to 0.
double Wrap(double a) {
  a = std::fmod(a, kTwoPi);
  if (a < 0) a += kTwoPi;
  if (a >= kTwoPi) a -= kTwoPi;
  return a;
}

// A zero stored normal is replaced by the direction from reference point to eye, and by world Z
// when those coincide too, so callers get a unit vector.
gp_XYZ NormalOf(const StoredCamera& s) {
  gp_XYZ n = Xyz(s.vpn);
  if (n.Modulus() > kTiny) return n.Normalized();
  n = Xyz(s.eye) - Xyz(s.vrp);
  if (n.Modulus() > kTiny) return n.Normalized();
  return gp_XYZ(0, 0, 1);
}

}  // namespace

StoredCamera FromViewState(const KVT::ViewState& v) {
  // In the array both minima come before both maxima: umin, vmin, umax, vmax. ToViewState must
  // keep the same order.
  const std::array<double, 14> n = v.GetNumbers();
  StoredCamera s;
  for (int i = 0; i < 3; ++i) {
    s.vrp[i] = n[i];
    s.vpn[i] = n[3 + i];
    s.eye[i] = n[11 + i];
  }
  s.twist = n[6];
  s.umin = n[7];
  s.vmin = n[8];
  s.umax = n[9];
  s.vmax = n[10];
  return s;
}

void ToViewState(const StoredCamera& s, KVT::ViewState& v) {
  v.SetNumbers({s.vrp[0], s.vrp[1], s.vrp[2], s.vpn[0], s.vpn[1], s.vpn[2], s.twist, s.umin, s.vmin, s.umax, s.vmax,
                s.eye[0], s.eye[1], s.eye[2]});
}

double WindowWidth(const StoredCamera& s) { return std::fabs(s.umax - s.umin); }
double WindowHeight(const StoredCamera& s) { return std::fabs(s.vmax - s.vmin); }

// A window 4 wide and 2 high needs height 4 at aspect 1, but stays at 2 at aspect 3. The negated
// test also catches a NaN aspect.
double FittedWindowHeight(double width, double height, double aspect) {
  if (!(aspect > 0)) return height;
  return std::max(height, width / aspect);
}

double TwistOf(const gp_Dir& planeNormal, const gp_Dir& up) {
  const gp_XYZ n = planeNormal.XYZ();
  const gp_XYZ y = ReferenceUpOf(n);
  // The sine is signed by the normal, so atan2 tells a left turn from a right one; the cosine
  // alone could not.
  const double sinA = y.Crossed(up.XYZ()).Dot(n);
  const double cosA = y.Dot(up.XYZ());
  return Wrap(std::atan2(sinA, cosA));
}

gp_Dir UpForTwist(const gp_Dir& planeNormal, double twist) {
  gp_Dir up(ReferenceUpOf(planeNormal.XYZ()));
  gp_Trsf rot;
  rot.SetRotation(gp_Ax1(gp::Origin(), planeNormal), twist);
  return up.Transformed(rot);
}

void ApplyStoredCamera(const StoredCamera& s, Graphic3d_Camera& camera) {
  const gp_XYZ n = NormalOf(s);
  const gp_XYZ up = UpForTwist(gp_Dir(n), s.twist).XYZ();
  const gp_XYZ right = n.Reversed().Crossed(up);  // screen x: direction x up
  const double uc = 0.5 * (s.umin + s.umax);
  const double vc = 0.5 * (s.vmin + s.vmax);
  // The window need not be centred on the reference point: limits 1 to 5 across put the camera's
  // centre 3 units to the right of it.
  const gp_XYZ center = Xyz(s.vrp) + right * uc + up * vc;

  const gp_XYZ toEye = Xyz(s.eye) - Xyz(s.vrp);
  // Only the eye's distance along the normal counts; its sideways offset is dropped. An eye behind
  // the plane falls back to its full distance, and one on the reference point to the window's
  // larger side, at least 1.
  double dist = toEye.Dot(n);
  if (dist <= kTiny) dist = toEye.Modulus();
  if (dist <= kTiny) dist = std::max({WindowWidth(s), WindowHeight(s), 1.0});

  camera.SetUp(gp_Dir(up));
  camera.SetEyeAndCenter(gp_Pnt(center + n * dist), gp_Pnt(center));
  camera.SetUp(gp_Dir(up));

  const double h = FittedWindowHeight(WindowWidth(s), WindowHeight(s), camera.Aspect());
  if (!(h > kTiny)) return;
  if (camera.IsOrthographic()) {
    camera.SetScale(h);
  } else {
    // The angle under which a height h is seen from dist: h = 2 at dist = 1 gives 90 degrees. The
    // clamp keeps extreme windows away from 0 and 180 degrees, where the projection breaks down.
    double fovy = 2.0 * std::atan(0.5 * h / dist) * 180.0 / M_PI;
    camera.SetFOVy(std::clamp(fovy, 0.01, 179.0));
  }
}

StoredCamera ReadStoredCamera(const Graphic3d_Camera& camera, const gp_Pnt& reference) {
  StoredCamera s;
  const gp_XYZ dir = camera.Direction().XYZ();
  const gp_XYZ n = dir.Reversed();
  const gp_XYZ up = camera.Up().XYZ();
  const gp_XYZ right = dir.Crossed(up);
  const gp_XYZ center = camera.Center().XYZ();
  const double dist = camera.Distance();

  // Splits the way from the reference to the centre into screen parts. Taking them off the centre
  // moves the reference along the view direction only, so it stays at the same place on the
  // screen.
  const gp_XYZ offset = center - reference.XYZ();
  const double ou = offset.Dot(right);
  const double ov = offset.Dot(up);
  const gp_XYZ vrp = center - right * ou - up * ov;

  double h = camera.IsOrthographic() ? camera.Scale() : 2.0 * dist * std::tan(0.5 * camera.FOVy() * M_PI / 180.0);
  const double w = h * camera.Aspect();

  Store(s.vrp, vrp);
  Store(s.vpn, n);
  s.twist = TwistOf(gp_Dir(n), gp_Dir(up));
  s.umin = ou - 0.5 * w;
  s.umax = ou + 0.5 * w;
  s.vmin = ov - 0.5 * h;
  s.vmax = ov + 0.5 * h;
  Store(s.eye, vrp + n * dist);
  return s;
}

// The remainder lies between -2 pi and 2 pi, so one correction is enough: 0.1 - 6.2 = -6.1 becomes
// about 0.18. Exactly -pi turns into pi.
double AngleDifference(double a, double b) {
  double d = std::fmod(a - b, kTwoPi);
  if (d <= -M_PI) d += kTwoPi;
  if (d > M_PI) d -= kTwoPi;
  return d;
}

bool IsAtStoredCamera(const StoredCamera& c, const StoredCamera& t, double tol) {
  auto near = [tol](double a, double b) { return std::fabs(a - b) <= tol; };
  if (!near(0.5 * (c.umin + c.umax), 0.5 * (t.umin + t.umax))) return false;
  if (!near(0.5 * (c.vmin + c.vmax), 0.5 * (t.vmin + t.vmax))) return false;
  const double cw = WindowWidth(c), ch = WindowHeight(c);
  const double tw = WindowWidth(t), th = WindowHeight(t);
  double ew = tw, eh = th;
  // The target is enlarged on one side to the current aspect before the sizes are compared. A 4 x
  // 2 target is expected as 6 x 2 at aspect 3 and as 4 x 4 at aspect 1.
  if (ch > 0 && th > 0) {
    const double r = cw / ch;
    if (r > tw / th) {
      eh = th;
      ew = r * th;
    } else {
      ew = tw;
      eh = tw / r;
    }
  }
  if (!near(cw, ew) || !near(ch, eh)) return false;
  for (int i = 0; i < 3; ++i) {
    if (!near(c.eye[i], t.eye[i]) || !near(c.vrp[i], t.vrp[i])) return false;
  }
  return std::fabs(AngleDifference(c.twist, t.twist)) <= tol;
}

StoredCamera StepTowards(const StoredCamera& c, const StoredCamera& t, double w) {
  StoredCamera s = c;
  for (int i = 0; i < 3; ++i) {
    s.vrp[i] = c.vrp[i] + w * (t.vrp[i] - c.vrp[i]);
    s.eye[i] = (1 - w) * c.eye[i] + w * t.eye[i];
  }
  const gp_XYZ n = Xyz(s.eye) - Xyz(s.vrp);
  // When eye and reference point meet on the way, the current normal stays, as a zero vector has
  // no direction.
  if (n.Modulus() > kTiny) Store(s.vpn, n.Normalized());

  double tw = c.twist;
  // Shifts the start angle by a full turn when the direct way is longer than half a turn. From 6.0
  // to 0.2 the start becomes about -0.28, so the twist passes through 0; the result may lie
  // outside 0 to 2 pi.
  if (tw + M_PI < t.twist)
    tw += kTwoPi;
  else if (t.twist + M_PI < tw)
    tw -= kTwoPi;
  s.twist = w * t.twist + (1 - w) * tw;

  // The window keeps the current aspect; its larger side moves from the
  // current one towards the target's fitted to that aspect.
  const double cw = WindowWidth(c), ch = WindowHeight(c);
  const double aspect = (cw > 0 && ch > 0) ? cw / ch : 1.0;
  const double gh = FittedWindowHeight(WindowWidth(t), WindowHeight(t), aspect);
  // For a current window of 4 x 2 and a target of 6 x 6, gh is 6 and g is 12. At w = 0.5 the
  // larger side becomes 8 and the new window 8 x 4.
  const double g = aspect >= 1 ? gh * aspect : gh;
  const double size = w * g + (1 - w) * std::max(cw, ch);
  const double nw = aspect >= 1 ? size : size * aspect;
  const double nh = aspect >= 1 ? size / aspect : size;
  const double uc = w * 0.5 * (t.umin + t.umax) + (1 - w) * 0.5 * (c.umin + c.umax);
  const double vc = w * 0.5 * (t.vmin + t.vmax) + (1 - w) * 0.5 * (c.vmin + c.vmax);
  s.umin = uc - 0.5 * nw;
  s.umax = uc + 0.5 * nw;
  s.vmin = vc - 0.5 * nh;
  s.vmax = vc + 0.5 * nh;
  return s;
}

ViewCamera::ViewCamera(const Handle(V3d_View) & view) : m_view(view) { ResetReference(); }

void ViewCamera::ResetReference() {
  if (!m_view.IsNull()) m_reference = m_view->Camera()->Center();
}

void ViewCamera::Apply(const StoredCamera& s) {
  if (m_view.IsNull()) return;
  ApplyStoredCamera(s, *m_view->Camera());
  // Read measures the window limits from this point; with the old one they would come back shifted
  // although the picture is right.
  m_reference = gp_Pnt(s.vrp[0], s.vrp[1], s.vrp[2]);
  m_view->AutoZFit();
  if (UpdatesImmediately(m_view)) m_view->Update();
}

StoredCamera ViewCamera::Read() const {
  if (m_view.IsNull()) return StoredCamera();
  return ReadStoredCamera(*m_view->Camera(), m_reference);
}

bool ViewCamera::IsAt(const StoredCamera& target, double tolerance) const {
  return !m_view.IsNull() && IsAtStoredCamera(Read(), target, tolerance);
}

// The qualified name is needed because this member hides the free function of the same name.
void ViewCamera::StepTowards(const StoredCamera& target, double w) { Apply(qm::StepTowards(Read(), target, w)); }

std::string FormatStoredCamera(const StoredCamera& s) {
  const double v[14] = {s.vrp[0], s.vrp[1], s.vrp[2], s.vpn[0], s.vpn[1], s.vpn[2], s.twist,
                        s.umin,   s.vmin,   s.umax,   s.vmax,   s.eye[0], s.eye[1], s.eye[2]};
  // In the C locale whatever the process locale is: a decimal point, no
  // digit grouping. The buffer holds the largest double written out.
  std::string out;
  // The largest double has 309 digits before the point; with sign, point and three decimals that
  // is 314 characters, so to_chars does not run out of room.
  char buf[400];
  for (int i = 0; i < 14; ++i) {
    if (i) out += ' ';
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v[i], std::chars_format::fixed, 3);
    out.append(buf, r.ptr);
  }
  return out;
}

}  // namespace qm
