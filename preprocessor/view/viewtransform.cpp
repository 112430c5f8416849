// viewtransform: projection, inverse, model window, pan, zoom, rotation, planes and vectors.
#include "view/viewtransform.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "model/prjfields.h"
#include "model/settings.h"

namespace {
const double kDegToRad = 0.017453292519943295;
const double kRadToDeg = 57.29577951308232;
// Two components of kObliqueC and one of kObliqueE form a direction of length 1 (0.0704 + 0.0704 +
// 0.8592 = 1), so the oblique views built from them differ in heading, not in length.
const double kObliqueC = 0.26534633, kObliqueE = 0.926921;

// The hook is tested first because a headless run leaves it unset, and calling an empty
// std::function throws.
void Invalidate() {
  if (VekView().hooks.invalidateScene) VekView().hooks.invalidateScene();
}
int ViewW() { return VekView().viewport.right - VekView().viewport.left; }
int ViewH() { return VekView().viewport.bottom - VekView().viewport.top; }
// Dividing by 2.0 keeps the half pixel of an odd-sized viewport: left 0 and right 801 give 400.5.
double MidX() { return (VekView().viewport.left + VekView().viewport.right) / 2.0; }
double MidY() { return (VekView().viewport.top + VekView().viewport.bottom) / 2.0; }
}  // namespace

// ---------------------------------------------------------------- vectors

void TransformVector(const double rows[3][3], const double v[3], double out[3], bool transposed) {
  // The result is gathered in r before out is written, so out may be the same array as v.
  // RotateDragCallback and RotateAboutAxis transform vectors in place and rely on this.
  double r[3];
  for (int i = 0; i < 3; ++i)
    r[i] = transposed ? rows[0][i] * v[0] + rows[1][i] * v[1] + rows[2][i] * v[2]
                      : rows[i][0] * v[0] + rows[i][1] * v[1] + rows[i][2] * v[2];
  out[0] = r[0];
  out[1] = r[1];
  out[2] = r[2];
}
void AddVector(const double a[3], const double b[3], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = a[i] + b[i];
}
void SubVector(const double a[3], const double b[3], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}
void ScaleVector(double v[3], double s) {
  v[0] *= s;
  v[1] *= s;
  v[2] *= s;
}
double DotProduct(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void CrossProduct(const double a[3], const double b[3], double out[3]) {
  // All three components are computed before the first write, since out may be a or b.
  double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  out[0] = r[0];
  out[1] = r[1];
  out[2] = r[2];
}
double VectorLength(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
double VectorLengthF(const float v[3]) {
  return std::sqrt((double)v[0] * v[0] + (double)v[1] * v[1] + (double)v[2] * v[2]);
}
bool NormalizeVector(double v[3]) {
  double l = VectorLength(v);
  // A vector this short has no usable direction. It is left unchanged and the caller gets false
  // instead of a division by nearly zero.
  if (l <= 1e-10) return false;
  v[0] /= l;
  v[1] /= l;
  v[2] /= l;
  return true;
}
bool NormalizeVectorSafe(float v[3]) {
  double l = VectorLengthF(v);
  if (l <= 1e-10) return false;
  v[0] = (float)(v[0] / l);
  v[1] = (float)(v[1] / l);
  v[2] = (float)(v[2] / l);
  return true;
}
void CopyVector(double out[3], const double v[3]) {
  out[0] = v[0];
  out[1] = v[1];
  out[2] = v[2];
}
// Two edges from p1 span a parallelogram whose area is the length of their cross product; the
// triangle is half of it. Collinear points give 0.
double TriangleArea(const double p1[3], const double p2[3], const double p3[3]) {
  double a[3], b[3], c[3];
  SubVector(p2, p1, a);
  SubVector(p3, p1, b);
  CrossProduct(a, b, c);
  return VectorLength(c) / 2;
}
void MirrorPointAcrossPlane(const double p[3], double out[3], const double pl[4]) {
  // pl holds the coefficients of ax + by + cz + d = 0 and need not be normalised, so dist is still
  // scaled by the normal's length here.
  double dist = pl[0] * p[0] + pl[1] * p[1] + pl[2] * p[2] + pl[3];
  double n[3] = {pl[0], pl[1], pl[2]};
  double len = VectorLength(n);
  // A point on the plane is its own mirror image, and a zero normal defines no plane. Both return
  // p unchanged, which also keeps the divisions by len below valid.
  if (std::fabs(dist) < 0.0001 || len <= 0) {
    CopyVector(out, p);
    return;
  }
  // Dividing by len once for the distance and once for the normal removes the scale. For the plane
  // (0, 0, 2, -4), that is z = 2, and z = 5: dist is 6, len is 2, and the result is 5 - 2 * 3 * 1
  // = -1.
  for (int i = 0; i < 3; ++i) out[i] = p[i] - 2 * (dist / len) * (n[i] / len);
}
double VectorAngle2D(double x, double y) {
  // A nearly vertical vector is settled by the sign of y, without dividing by x. When both
  // components are tiny the angle is taken as 0.
  if (std::fabs(x) < 1e-6) {
    if (y > 1e-6) return std::numbers::pi / 2;
    if (y < -1e-6) return 3 * std::numbers::pi / 2;
    return 0;
  }
  // atan covers only the right half plane, so the sign of x and then of y moves the result into
  // the range from 0 to 2 pi. (-1, -1) gives pi/4 + pi = 5 pi/4, and (1, -1) gives -pi/4 + 2 pi =
  // 7 pi/4.
  double t = std::atan(y / x);
  if (x < 0)
    t += std::numbers::pi;
  else if (y < 0)
    t += 2 * std::numbers::pi;
  return t;
}
void RotateAboutAxis(const double axis[3], double angleDeg, const double in[3], double out[3], bool axisIsUnit) {
  double u[3] = {axis[0], axis[1], axis[2]};
  // The matrix below is a rotation only for an axis of length 1; a caller that passes axisIsUnit
  // vouches for that.
  if (!axisIsUnit) NormalizeVector(u);
  double th = angleDeg * kDegToRad, c = std::cos(th), s = std::sin(th), t = 1 - c;
  // This is the axis-angle rotation matrix, right-handed: 90 degrees about z takes (1, 0, 0) to
  // (0, 1, 0).
  double R[3][3] = {{c + t * u[0] * u[0], t * u[0] * u[1] - s * u[2], t * u[0] * u[2] + s * u[1]},
                    {t * u[0] * u[1] + s * u[2], c + t * u[1] * u[1], t * u[1] * u[2] - s * u[0]},
                    {t * u[0] * u[2] - s * u[1], t * u[1] * u[2] + s * u[0], c + t * u[2] * u[2]}};
  TransformVector(R, in, out, false);
}
double LineAngleDeg(double x1, double y1, double x2, double y2) { return VectorAngle2D(x2 - x1, y2 - y1) * kRadToDeg; }
// Both y values are negated because pixels grow downwards while the angle is measured
// counterclockwise with y up.
double ScreenLineAngleDeg(double x1, double y1, double x2, double y2) { return LineAngleDeg(x1, -y1, x2, -y2); }
double PlaneLineAngleDeg(const double p1[3], const double p2[3]) {
  double a1, b1, a2, b2;
  VekView().transform.ToPlaneCoords(p1, a1, b1);
  VekView().transform.ToPlaneCoords(p2, a2, b2);
  return LineAngleDeg(a1, b1, a2, b2);
}
void BuildLocalAxes(const double d[3], double X[3], double Y[3], double Z[3], bool faceViewer) {
  double z[3] = {d[0], d[1], d[2]};
  if (faceViewer) {
    double n[3];
    VekView().transform.GetPlaneNormal(n);
    // A direction pointing away from the side the plane normal faces is reversed, so Z ends up on
    // the viewer's side.
    if (DotProduct(n, d) < 0) ScaleVector(z, -1);
  }
  NormalizeVector(z);
  // The reference h is the vertical, so X = h x Z comes out horizontal and Y points as far upwards
  // as Z allows. Z = (0, -1, 0) gives X = (1, 0, 0) and Y = (0, 0, 1).
  double h[3] = {0, 0, 1};
  // When Z is nearly vertical, h x Z would almost vanish, so the model y axis takes over as
  // reference. Z = (0, 0, 1) then gives X = (1, 0, 0) and Y = (0, 1, 0), the plain plan axes.
  if (std::fabs(z[0]) < 1.0 / 64 && std::fabs(z[1]) < 1.0 / 64) {
    h[1] = 1;
    h[2] = 0;
  }
  double x[3], y[3];
  CrossProduct(h, z, x);
  NormalizeVector(x);
  // z and x are perpendicular unit vectors, so their product already has length 1.
  CrossProduct(z, x, y);
  CopyVector(X, x);
  CopyVector(Y, y);
  CopyVector(Z, z);
}
bool ScreenDirection(double v[3]) {
  // Projecting the origin as well and subtracting it cancels the pan and viewport offsets, leaving
  // the pure direction. It is in pixels, with y downwards.
  double o[3] = {0, 0, 0}, a[2], b[2];
  VekView().transform.WorldToView(v, a, nullptr);
  VekView().transform.WorldToView(o, b, nullptr);
  v[0] = a[0] - b[0];
  v[1] = a[1] - b[1];
  v[2] = 0;
  // False means that v points along the line of sight and has no direction on the screen; v has
  // been overwritten by then.
  return NormalizeVector(v);
}

// ---------------------------------------------------------------- planes

NamedElevation::NamedElevation() {
  Clear();
  SetName("立面名称");
}
void NamedElevation::Assign(const NamedElevation& o) {
  ElevationPlane::Assign(o);
  std::memcpy(name, o.name, sizeof name);
}
void NamedElevation::SetName(const char* text) {
  // strncpy writes no NUL when the text fills all 28 bytes, so the 29th byte is set separately. A
  // null text becomes an empty name.
  std::strncpy(name, text ? text : "", 28);
  name[28] = 0;
}
void NamedElevation::Save(PrjWriter& w) const {
  w.F64(a);
  w.F64(b);
  w.F64(c);
  w.F64(d);
  w.Str(name);
}
bool NamedElevation::Load(PrjReader& r) {
  double A = r.F64(), B = r.F64(), C = r.F64(), D = r.F64();
  int32_t n = r.Count(1);
  // The coefficients and the name are replaced only after the numbers and the length have been
  // read successfully.
  if (r.Fail()) return false;
  Set(A, B, C, D);
  std::memset(name, 0, sizeof name);
  int keep = std::min<int>(n, 28);
  r.Bytes(name, keep);
  // The rest of a long name is skipped so that the reader stands at the end of this record. With n
  // = 40, 28 bytes are kept and 12 skipped.
  r.Skip(n - keep);
  name[28] = 0;
  return !r.Fail();
}

// ---------------------------------------------------------------- transform

int ViewTransform::Kind() const {
  // Work plane kinds 1 to 3 become the row index 0 to 2 of centre; other values fall back to row
  // 0.
  const int k = VekView().workPlaneKind - 1;
  return k < 0 || k > 2 ? 0 : k;
}
ViewTransform::ViewTransform() {
  // 1e20 marks a centre as not yet set. Refresh tests for values above 1e9 and then puts the
  // centre in the middle of the window.
  for (auto& c : centre) c[0] = c[1] = 1e20;
  zoom = 1;
  std::memset(rows, 0, sizeof rows);
  // This object is a member of the state that VekView() returns, so its construction must not call
  // VekView(). SetViewDirection keeps to that by passing faceViewer as false to BuildLocalAxes.
  SetViewDirection(kObliqueC, -kObliqueE, kObliqueC);
  SetAxesFromDirection();
  // A window with a real width keeps PixelsPerUnit from dividing by zero before the first Refresh.
  window[0] = 50;
  window[1] = 0;
  window[2] = 50;
  window[3] = 0;
}
// A bytewise copy is enough because the members are plain arrays and doubles. A member that owns
// memory would need a real copy here.
void ViewTransform::CopyFrom(const ViewTransform& o) { std::memcpy(this, &o, sizeof *this); }

// At zoom 1 the window spans the smaller viewport side. ComputeViewExtents makes the window
// square, so its x extent serves both directions. An 800 x 600 viewport with window 0 to 50 gives
// 600 / 50 = 12 pixels per unit.
double ViewTransform::PixelsPerUnit() const { return zoom * std::min(ViewW(), ViewH()) / (window[0] - window[1]); }

void ViewTransform::WorldToView(const double p[3], double out[2], double* depth) const {
  WorldToViewXY(p, out[0], out[1], depth);
}
void ViewTransform::WorldToViewXY(const double p[3], double& X, double& Y, double* depth) const {
  // Every point of a redraw passes here: the view state is looked up once, and the arithmetic
  // is that of PixelsPerUnit, Kind, MidX and MidY term for term (the same bits).
  const VekViewState& v = VekView();
  const ViewRect& vp = v.viewport;
  const double s = zoom * std::min(vp.right - vp.left, vp.bottom - vp.top) / (window[0] - window[1]);
  double q[3] = {p[0], p[1], p[2]}, r[3];
  const int k = v.workPlaneKind < 1 || v.workPlaneKind > 3 ? 0 : v.workPlaneKind - 1;
  // On the 3-D platform the model turns about the middle of its box. ComputeViewExtents subtracts
  // the same point, and the two must agree or the fitted window would miss the model.
  if (v.workPlaneKind == 3)
    for (int i = 0; i < 3; ++i) q[i] -= (v.modelBoxMax[i] + v.modelBoxMin[i]) / 2;
  TransformVector(rows, q, r, false);
  // centre is the view-axis position shown at the middle of the viewport. With s = 12, r[0] = 30,
  // centre 25 and middle 400, X is 12 * 5 + 400 = 460.
  X = s * (r[0] - centre[k][0]) + (vp.left + vp.right) / 2.0;
  Y = (vp.top + vp.bottom) / 2.0 - s * (r[1] - centre[k][1]);
  // Depth is scaled to pixels like X and Y, and grows towards the viewer.
  if (depth) *depth = s * r[2];
}
// Clamping comes before the cast because converting a double outside the range of int is undefined
// behaviour.
int PixelOf(double v) {
  if (!(v > -kPixelLimit)) return -kPixelLimit;  // a NaN as well
  if (v > kPixelLimit) return kPixelLimit;
  return static_cast<int>(v);
}
void ViewTransform::WorldToScreen(const double p[3], int& X, int& Y, double* depth) const {
  double x, y;
  WorldToViewXY(p, x, y, depth);
  X = PixelOf(x), Y = PixelOf(y);
}
void ViewTransform::PixelToWorld(double px, double py, double out[3]) const {
  double s = PixelsPerUnit();
  int k = Kind();
  // These are the formulas of WorldToViewXY solved for the view-axis coordinates: pixel 460 with
  // middle 400, s = 12 and centre 25 gives 5 + 25 = 30.
  double a = (px - MidX()) / s + centre[k][0], b = (MidY() - py) / s + centre[k][1];
  // A pixel fixes two coordinates only, and the third comes from the working plane. On the plan
  // the view axes are the model's x and y, so a and b are used directly at the platform height.
  if (VekView().workPlaneKind == 1) {
    out[0] = a;
    out[1] = b;
    out[2] = VekView().planPlatformHeight;
    return;
  }
  for (int i = 0; i < 3; ++i) out[i] = Model().elevations.current.origin[i] + a * rows[0][i] + b * rows[1][i];
}
void ViewTransform::PixelToPlane(double px, double py, double& a, double& b) const {
  double p[3];
  PixelToWorld(px, py, p);
  ToPlaneCoords(p, a, b);
}
void ViewTransform::ToPlaneCoords(const double p[3], double& a, double& b) const {
  // On an elevation the plane coordinates are the projections on the screen's right and up axes.
  // Otherwise they are the model x and y, and the height is dropped.
  if (VekView().workPlaneKind == 2) {
    a = DotProduct(rows[0], p);
    b = DotProduct(rows[1], p);
  } else {
    a = p[0];
    b = p[1];
  }
}
void ViewTransform::FromPlaneCoords(double a, double b, double out[3]) const {
  if (VekView().workPlaneKind == 2) {
    for (int i = 0; i < 3; ++i) out[i] = Model().elevations.current.origin[i] + a * rows[0][i] + b * rows[1][i];
  } else {
    out[0] = a;
    out[1] = b;
    out[2] = VekView().planPlatformHeight;
  }
}
void ViewTransform::PlaneToView(double a, double b, double& X, double& Y, double* depth) const {
  double p[3];
  FromPlaneCoords(a, b, p);
  WorldToViewXY(p, X, Y, depth);
}
void ViewTransform::PlaneToScreen(double a, double b, int& X, int& Y, double* depth) const {
  double p[3];
  FromPlaneCoords(a, b, p);
  WorldToScreen(p, X, Y, depth);
}
void ViewTransform::GetPlaneNormal(double n[3]) const {
  if (VekView().workPlaneKind == 1) {
    n[0] = 0;
    n[1] = 0;
    n[2] = 1;
  } else if (VekView().workPlaneKind == 2)
    Model().elevations.current.GetNormal(n);
  else
    CopyVector(n, viewDir);
}
void ViewTransform::SetViewDirection(double x, double y, double z) {
  double v[3] = {x, y, z};
  NormalizeVector(v);
  CopyVector(viewDir, v);
  double X[3], Y[3], Z[3];
  // Only viewDir and viewRight change here. rows keeps the old rotation until SetAxesFromDirection
  // runs, directly or through Refresh.
  BuildLocalAxes(viewDir, X, Y, Z, false);
  CopyVector(viewRight, X);
}
void ViewTransform::SetAxesFromDirection() {
  CopyVector(rows[0], viewRight);
  CopyVector(rows[2], viewDir);
  // With right and towards-viewer perpendicular and of length 1, this product is the up axis and
  // completes a right-handed set.
  CrossProduct(rows[2], rows[0], rows[1]);
}

void ViewTransform::ComputeViewExtents() {
  double& xMax = window[0];
  double& xMin = window[1];
  double& yMax = window[2];
  double& yMin = window[3];
  // The plan needs no rotation, so the box's x and y limits are the extents. The other platforms
  // use rows, which must be up to date before this call.
  if (VekView().workPlaneKind == 1) {
    xMax = VekView().modelBoxMax[0];
    xMin = VekView().modelBoxMin[0];
    yMax = VekView().modelBoxMax[1];
    yMin = VekView().modelBoxMin[1];
  } else {
    xMax = yMax = -1e10;
    xMin = yMin = 1e10;
    double o[3] = {0, 0, 0};
    if (VekView().workPlaneKind == 3)
      for (int i = 0; i < 3; ++i) o[i] = (VekView().modelBoxMax[i] + VekView().modelBoxMin[i]) / 2;
    // The extremes of a rotated box lie at its corners, so testing the eight is enough. The bits
    // of c choose max or min per axis: c = 5 takes max x, min y, max z.
    for (int c = 0; c < 8; ++c) {
      double p[3] = {(c & 1) ? VekView().modelBoxMax[0] : VekView().modelBoxMin[0],
                     (c & 2) ? VekView().modelBoxMax[1] : VekView().modelBoxMin[1],
                     (c & 4) ? VekView().modelBoxMax[2] : VekView().modelBoxMin[2]},
             q[3], r[3];
      SubVector(p, o, q);
      TransformVector(rows, q, r, false);
      xMax = std::max(xMax, r[0]);
      xMin = std::min(xMin, r[0]);
      yMax = std::max(yMax, r[1]);
      yMin = std::min(yMin, r[1]);
    }
  }
  // A margin of 2.5 % goes on each side: 0 to 100 becomes -2.5 to 102.5. A model flat in this
  // direction gets 0.1 instead, so the extent never becomes zero.
  double mx = (xMax - xMin) * 0.025;
  if (mx < 1e-8) mx = 0.1;
  xMax += mx;
  xMin -= mx;
  double my = (yMax - yMin) * 0.025;
  if (my < 1e-8) my = 0.1;
  yMax += my;
  yMin -= my;
  // The shorter extent is widened evenly on both sides until the window is square. For x 40 wide
  // and y 100 high, h is 30 and x grows to 100. A negative h widens y, hence the reversed signs in
  // the else branch.
  double h = ((yMax - yMin) - (xMax - xMin)) / 2;
  if (h > 0) {
    xMax += h;
    xMin -= h;
  } else {
    yMax -= h;
    yMin += h;
  }
}

// The order of the steps matters: the box feeds the extents, rows must be rebuilt before the
// extents are projected, and the centre is taken from the finished window.
void ViewTransform::Refresh(bool recomputeBox, bool resetDirection, bool resetCentre) {
  if (recomputeBox) {
    for (int i = 0; i < 3; ++i) {
      VekView().modelBoxMin[i] = 1e30;
      VekView().modelBoxMax[i] = -1e30;
    }
    if (VekView().hooks.forEachShownNode)
      VekView().hooks.forEachShownNode([](const double p[3]) {
        for (int i = 0; i < 3; ++i) {
          VekView().modelBoxMin[i] = std::min(VekView().modelBoxMin[i], p[i]);
          VekView().modelBoxMax[i] = std::max(VekView().modelBoxMax[i], p[i]);
        }
      });
    // The minimum still at its start value means that no node was visited; a default box of 0 to
    // 50 stands in.
    if (VekView().modelBoxMin[0] > 1e29)
      for (int i = 0; i < 3; ++i) {
        VekView().modelBoxMin[i] = 0;
        VekView().modelBoxMax[i] = 50;
      }
  }
  if (VekView().workPlaneKind == 3) {
    if (resetDirection) SetViewDirection(kObliqueC, -kObliqueE, kObliqueC);
    // rows is rebuilt from the stored viewDir and viewRight, so a roll made by RotateDragCallback
    // survives a refresh.
    SetAxesFromDirection();
  } else if (VekView().workPlaneKind == 1) {
    double up[3] = {0, 0, 1};
    BuildLocalAxes(up, rows[0], rows[1], rows[2], false);
  } else {
    double n[3];
    Model().elevations.current.GetNormal(n);
    BuildLocalAxes(n, rows[0], rows[1], rows[2], false);
  }
  ComputeViewExtents();
  int k = Kind();
  // A centre that was never set is placed without touching zoom, which the three platforms share;
  // only an explicit reset returns zoom to 1.
  if (centre[k][0] > 1e9 || resetCentre) {
    centre[k][0] = (window[0] + window[1]) / 2;
    centre[k][1] = (window[2] + window[3]) / 2;
    if (resetCentre) zoom = 1;
  }
  // The hook runs last, when the transform is consistent, and on each refresh, not just after a
  // change of platform.
  if (VekView().hooks.workPlaneChanged) VekView().hooks.workPlaneChanged(VekView().workPlaneKind);
}

// Centres and window are lengths and follow a change of length unit, while zoom and the rotation
// have none. The 1e20 mark survives ordinary factors: times 0.001 it is 1e17, still above the 1e9
// test.
void ViewTransform::Scale(double f) {
  for (auto& c : centre) {
    c[0] *= f;
    c[1] *= f;
  }
  for (double& w : window) w *= f;
}

template <class A>
void ViewTransform::Fields(A& a, int V) {
  ViewTransformFields(a, V, *this);
  // The step applies to loading only. SetViewDirection also brings the stored direction back to
  // length 1.
  if constexpr (A::kLoading)
    if (V >= 480 && V <= 670 && !a.Fail()) SetViewDirection(viewDir[0], viewDir[1], viewDir[2]);
}
PRJ_RECORD_FIELDS(ViewTransform)

void ViewTransform::Save(PrjWriter& w) const { SaveRecord(w, *this); }
bool ViewTransform::Load(PrjReader& r, int version) {
  // Reading goes into a copy that starts from the current values, so a failed read leaves this
  // object untouched.
  ViewTransform t;
  t.CopyFrom(*this);
  if (!LoadRecord(r, version, t)) return false;
  CopyFrom(t);
  return true;
}

void ViewTransform::ZoomIn() {
  // The step ratio is below 1, so dividing enlarges: 0.8 makes the picture 1.25 times as large.
  zoom /= VekView().zoomStepRatio;
  Invalidate();
}
void ViewTransform::ZoomOut() {
  zoom = std::max(0.05, zoom * VekView().zoomStepRatio);
  Invalidate();
}
void ViewTransform::ZoomByWheel(int delta, double cx, double cy) {
  double b;
  if (delta < 0) {
    // Zooming out stops here, close to the 0.05 floor that ZoomOut applies.
    if (zoom < 0.06) return;
    b = VekView().zoomStepRatio;
  } else {
    b = 1 / VekView().zoomStepRatio;
  }
  // The scale is taken before zoom changes, since the shift below is worked out from the old
  // scale.
  double s = PixelsPerUnit();
  int k = Kind();
  zoom *= b;
  // The shift keeps the model point under the cursor in place. With b = 1.25, e is 0.2; a cursor
  // 120 pixels right of the middle at s = 12 is 10 units away, so the centre moves 2 units. At the
  // new scale of 15 the point is 8 units away, again 120 pixels.
  double e = (b - 1) / b;
  centre[k][0] -= e * (MidX() - cx) / s;
  centre[k][1] += e * (MidY() - cy) / s;
  Invalidate();
}
void ViewTransform::PanUp() {
  // Lowering the centre moves the picture up. Dividing by the scale makes the step an eighth of
  // the viewport height at whatever zoom.
  centre[Kind()][1] -= ViewH() / 8.0 / PixelsPerUnit();
  Invalidate();
}
void ViewTransform::PanDown() {
  centre[Kind()][1] += ViewH() / 8.0 / PixelsPerUnit();
  Invalidate();
}
void ViewTransform::PanLeft() {
  // Moving the centre right shifts the picture left, by a ninth of the viewport width.
  centre[Kind()][0] += ViewW() / 9.0 / PixelsPerUnit();
  Invalidate();
}
void ViewTransform::PanRight() {
  centre[Kind()][0] -= ViewW() / 9.0 / PixelsPerUnit();
  Invalidate();
}
void ViewTransform::FitAll() {
  // The box is measured again, the view direction is kept, and centre and zoom are reset.
  Refresh(true, false, true);
  Invalidate();
}

bool ViewTransform::SetStandardView(int index, bool oblique) {
  // Each direction points from the model towards the viewer. The largest component of an oblique
  // entry lies on the axis of the plain entry with the same index.
  static const double kOblique[6][3] = {{kObliqueC, -kObliqueE, kObliqueC},  {-kObliqueC, kObliqueE, kObliqueC},
                                        {-kObliqueE, -kObliqueC, kObliqueC}, {kObliqueE, kObliqueC, kObliqueC},
                                        {kObliqueC, -kObliqueC, kObliqueE},  {-kObliqueC, kObliqueC, -kObliqueE}};
  static const double kPlain[6][3] = {{0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  if (VekView().workPlaneKind != 3 || index < 0 || index > 5) return false;
  const double* d = oblique ? kOblique[index] : kPlain[index];
  SetViewDirection(d[0], d[1], d[2]);
  // resetDirection must stay false, or Refresh would replace the direction just set with the
  // default oblique one.
  Refresh(false, false, true);
  Invalidate();
  return true;
}

// ---------------------------------------------------------------- callbacks

void PanCallback(double x1, double y1, double x2, double y2) {
  ViewTransform& t = VekView().transform;
  double s = t.PixelsPerUnit();
  int k = std::clamp(VekView().workPlaneKind - 1, 0, 2);
  // The centre moves against the drag, so the model follows the pointer: 24 pixels to the right at
  // s = 12 lower the centre by 2 units.
  t.centre[k][0] -= (x2 - x1) / s;
  t.centre[k][1] -= (y1 - y2) / s;
  Invalidate();
}

bool ZoomWindowCallback(double x1, double y1, double x2, double y2) {
  // A window without width or height has no zoom factor: ignore it.
  if (x1 == x2 || y1 == y2) return false;
  ViewTransform& t = VekView().transform;
  double s = t.PixelsPerUnit();
  int k = std::clamp(VekView().workPlaneKind - 1, 0, 2);
  // The middle of the rectangle becomes the centre, using the scale from before the zoom.
  t.centre[k][0] += ((x1 + x2) / 2 - MidX()) / s;
  t.centre[k][1] += (MidY() - (y1 + y2) / 2) / s;
  double fx = std::fabs(ViewW() / (x1 - x2)), fy = std::fabs(ViewH() / (y1 - y2));
  // The smaller factor keeps the whole rectangle visible. In an 800 x 600 viewport a 200 x 100
  // rectangle gives 4 and 6, and 4 is used.
  t.zoom *= std::min(fx, fy);
  Invalidate();
  return true;
}

void ZoomDragCallback(double x1, double y1, double x2, double y2) {
  ViewTransform& t = VekView().transform;
  double d = std::fabs(x2 - x1) + std::fabs(y2 - y1);
  // The cap of 0.9 keeps the factor 1 - c positive on long drags. A drag of 100 pixels gives c =
  // 0.55: downwards zoom is multiplied by 0.45, otherwise by 1.55.
  double c = std::min(0.005 * d + 0.05, 0.9);
  t.zoom *= (y1 < y2) ? (1 - c) : (1 + c);
  t.zoom = std::max(t.zoom, 0.05);
  Invalidate();
}

void RotateDragCallback(double x1, double y1, double x2, double y2) {
  ViewTransform& t = VekView().transform;
  double mx = MidX(), my = MidY();
  double W = ViewW(), H = ViewH();
  double R[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // A drag that starts in the outer part of the viewport rolls the picture about the line of
  // sight; one that starts nearer the middle tumbles the model.
  if (std::fabs(x1 - mx) > W / 3 || std::fabs(y1 - my) > H / 3) {
    double th = (ScreenLineAngleDeg(mx, my, x2, y2) - ScreenLineAngleDeg(mx, my, x1, y1)) * -std::numbers::pi / 180;
    double c = std::cos(th), s = std::sin(th);
    double r[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
    std::memcpy(R, r, sizeof R);
  } else {
    // The axis lies in the screen plane, perpendicular to the drag. A drag of no length has no
    // axis and changes nothing.
    double a[3] = {y1 - y2, x1 - x2, 0};
    if (!NormalizeVector(a)) return;
    // Dragging across the smaller viewport side turns 540 degrees, so 100 of 600 pixels turn 90.
    double ang = std::hypot(x2 - x1, y2 - y1) / std::min(W, H) * 540;
    for (auto& row : R) RotateAboutAxis(a, ang, row, row, true);
  }
  // R holds the new axes in old view coordinates. The transposed rows take them back to model
  // axes, so rows must still be the old rotation here; Refresh rebuilds it afterwards on the 3-D
  // platform.
  for (auto& row : R) TransformVector(t.rows, row, row, true);
  CopyVector(t.viewRight, R[0]);
  CopyVector(t.viewDir, R[2]);
  t.Refresh(false, false, false);
  Invalidate();
}

bool SetWorkPlaneKind(int kind) {
  if (kind < 1 || kind > 3 || VekView().workPlaneKind == kind) return false;
  VekView().workPlaneKind = kind;
  // Each platform has its own centre, so returning to one restores its pan position; an unset
  // centre is placed by Refresh.
  VekView().transform.Refresh(false, false, false);
  Invalidate();
  return true;
}

int DefineElevation(const double* pts, int count) {
  double p[3][3];
  std::memcpy(p, pts, sizeof(double) * 3 * std::min(count, 3));
  if (count == 2) {
    // Two points one above the other would leave the third, added below, on the same line, and no
    // plane would follow.
    if (std::fabs(p[0][0] - p[1][0]) < 0.0002 && std::fabs(p[0][1] - p[1][1]) < 0.0002) return 1;
    // The third point lies 10 above the first, which makes the plane vertical. (0, 0, 0) and (5,
    // 0, 0) give the normal (0, -1, 0).
    p[2][0] = p[0][0];
    p[2][1] = p[0][1];
    p[2][2] = p[0][2] + 10;
  }
  double u[3], v[3], n[3];
  SubVector(p[1], p[0], u);
  SubVector(p[2], p[0], v);
  CrossProduct(u, v, n);
  if (!NormalizeVector(n)) return 2;
  // The last coefficient makes the plane pass through the first point. Both error returns come
  // before this, so a failure leaves the current elevation as it was.
  Model().elevations.current.Set(n[0], n[1], n[2], -DotProduct(n, p[0]));
  Model().elevations.current.Normalize();
  // The centre belonged to the previous elevation; marking it unset makes Refresh centre on the
  // new one.
  VekView().transform.centre[1][0] = VekView().transform.centre[1][1] = 1e20;
  // The kind is set before Refresh, which chooses its axes by it.
  VekView().workPlaneKind = 2;
  VekView().transform.Refresh(false, false, false);
  Invalidate();
  return 0;
}

bool DiscToDirection(double dx, double dy, double radius, double dir[3]) {
  double rho = std::sqrt(dx * dx + dy * dy);
  if (radius <= 0 || rho > radius + 1) return false;
  // The distance from the disc's centre is the angle from straight up: the centre is +z, half the
  // radius horizontal, the rim -z. With radius 100, (50, 0) gives (1, 0, 0). The pixel of
  // tolerance beyond the rim is held at pi.
  double d = std::min(rho / radius * std::numbers::pi, std::numbers::pi), e = std::numbers::pi / 2 - d,
         a = VectorAngle2D(dx, dy);
  dir[0] = std::cos(a) * std::cos(e);
  dir[1] = std::sin(a) * std::cos(e);
  dir[2] = std::sin(e);
  return true;
}

void DirectionToDisc(const double dir[3], double radius, int& mx, int& my) {
  // dir is expected to have length 1; the clamp absorbs rounding that would make asin return NaN.
  double e = std::asin(std::clamp(dir[2], -1.0, 1.0)), c = std::cos(e), a = 0;
  // A vertical direction has no heading, so a stays 0 and the division by c is avoided. Straight
  // down puts the marker at the right end of the rim.
  if (std::fabs(c) > 1e-8) {
    a = std::asin(std::clamp(dir[1] / c, -1.0, 1.0));
    // asin reaches only the right half of the disc; directions with negative x are mirrored to the
    // left.
    if (dir[0] < 0) a = std::numbers::pi - a;
  }
  double rho = (0.5 - e / std::numbers::pi) * radius;
  mx = (int)(std::cos(a) * rho);
  my = (int)(std::sin(a) * rho);
}
