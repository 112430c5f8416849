// postprocessor/doc/ResultOverlays: the result pictures drawn over the members and elements of the
// view: the member force diagram and the plane elements' principal-stress crosses.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "doc/ModelStore.h"
#include "doc/PlaneGeometry.h"
#include "doc/ResultDisplay.h"
#include "doc/Settings.h"
#include "gdi/CDC.h"
#include "kavellib/kavelfunc.h"

namespace {

const DisplayOptions& Opt() { return PostaSettings().options; }
const ElevationFilter& Elev() { return PostaSettings().elevation; }
const ColorSettings& Colours() { return PostaSettings().colors; }

// Means of a plane element's principal stresses in field f over its nine node slots (nodes of m) (0: empty): first and
// second principal stress, angle of the first principal direction with the Y axis in degrees (each
// node's angle brought within 90 degrees of the first node's by adding or subtracting 180 before
// averaging), and the mean of the nodes' displaced positions. 0 when the principal-stress field has
// no value for any of the element's nodes.
int PrincipalMeans(const PrincipalStressField& f, const PostaModelStore& m, const int* slots, double& s1, double& s2,
                   double& angle, double* centre) {
  s1 = s2 = angle = 0;
  double first = 0;
  int n = 0;
  double c[3] = {0, 0, 0};
  for (int slot = 0; slot < 9; ++slot) {
    const ViewNode* v = slots[slot] > 0 ? m.nodes.Lookup(slots[slot]) : nullptr;
    const size_t i = v ? size_t(v->number) - 1 : 0;
    if (!v || 3 * i + 2 >= f.points.size()) continue;
    const double* p = &f.points[3 * i];
    double a = p[2];
    if (n == 0)
      first = a;
    else if (a > first + 90)
      a -= 180;
    else if (a < first - 90)
      a += 180;
    s1 += p[0], s2 += p[1], angle += a;
    double q[3];
    DisplacedPosition(*v, q);
    for (int d = 0; d < 3; ++d) c[d] += q[d];
    ++n;
  }
  if (n == 0) return 0;
  s1 /= n, s2 /= n, angle /= n;
  for (int d = 0; d < 3; ++d) centre[d] = c[d] / n;
  return 1;
}

}  // namespace

// The principal-stress cross at the element's centre (plane elements lie in the global Y-Z
// plane): the first principal stress along (0, cos a, sin a), the second across it, each arm
// |stress| x charSize / largest x 2 long on either side, drawn as arrows away from the centre for
// tension and towards it for compression.
void PrincipalStressField::DrawOn(PictureCanvas& canvas, const PictureObject& object, const PicturePlace& place) const {
  double s1, s2, a, C[3];
  if (object.type != PictureObject::kPlane || !on || largest <= 0 ||
      !PrincipalMeans(*this, Tables(), place.nodes, s1, s2, a, C))
    return;
  const double L = Opt().charSize / largest * 2, th = a * M_PI / 180;
  const double dir[2][3] = {{0, std::cos(th), std::sin(th)}, {0, -std::sin(th), std::cos(th)}};
  const double stress[2] = {s1, s2};
  const COLORREF colour[2] = {Colours().colorPriStr1, Colours().colorPriStr2};
  int cx, cy;
  canvas.ProjectToWindow(C, cx, cy);
  for (int k = 0; k < 2; ++k) {
    const double len = std::fabs(stress[k]) * L;
    for (double side : {-1.0, 1.0}) {
      double end[3];
      for (int d = 0; d < 3; ++d) end[d] = C[d] + side * len * dir[k][d];
      int x, y;
      canvas.ProjectToWindow(end, x, y);
      if (stress[k] > 0)
        canvas.DrawArrow(cx, cy, x, y, colour[k], "PLANE");
      else
        canvas.DrawArrow(x, y, cx, cy, colour[k], "PLANE");
    }
  }
}

// Texts are charSize high in model units, and a value takes up to about eight characters of 0.6
// charSize. (No station yet: the range is still inverted and the diagram reaches nowhere.)
double MemberForceDiagram::Reach() const {
  if (!kind || !(maximum >= minimum)) return 0.0;
  double reach = scale * std::max(std::fabs(maximum), std::fabs(minimum));
  if (Opt().forceText) reach += 5 * std::max(Opt().charSize, 0.0f);
  return std::isfinite(reach) ? reach : 0.0;
}

void MemberForceDiagram::DrawOn(PictureCanvas& canvas, const PictureObject& object, const PicturePlace& place) const {
  if (object.type != PictureObject::kMember || object.kind != kind) return;
  auto found = entries.find(object.number);
  if (found == entries.end()) return;
  const DiagramEntry& e = found->second;
  if (Elev().active && place.mode == 2) return;
  const ResultFilter& filter = Display().filter;
  const bool envelope1 = envelope == 1;
  const size_t n = e.stations.size();
  if (n == 0) return;
  if (filter.enabled) {
    const double R = std::max(std::fabs(maximum), std::fabs(minimum));
    bool all = true, any = false;
    for (const DiagramStation& s : e.stations) {
      const bool p1 = filter.Passes(s.y, R) != 0;
      const bool p2 = !envelope1 || filter.Passes(s.z, R) != 0;
      all = all && p1 && p2;
      any = any || filter.Passes(s.y, R) || (envelope1 && filter.Passes(s.z, R));
    }
    if (filter.mode == 1 ? !all : !any) return;
  }
  double P[3], Q[3];
  DisplacedPosition(*place.I, P);
  DisplacedPosition(*place.J, Q);
  Vector3 e1 = Vector3::FromPoints(P, Q);
  e1.Normalize();
  const float* reference = place.reference;
  const Vector3 r(reference[0], reference[1], reference[2]);
  Vector3 d = component <= 2 ? r : e1.Cross(r);
  const ElevationFilter& ef = Elev();
  if (ef.active && Opt().FOnPlane) {
    Vector3 nrm(ef.A, ef.B, ef.C);
    nrm.Normalize();
    if (std::fabs(nrm.Dot(d)) > 0.001) d = nrm.Cross(e1);
  }
  d.Normalize();
  std::vector<int> B(2 * n), T1(2 * n), T2(2 * n);
  for (size_t i = 0; i < n; ++i) {
    const DiagramStation& s = e.stations[i];
    const Vector3 base = Vector3(P) + e1 * s.x;
    double b[3], t1[3], t2[3];
    base.CopyTo(b);
    (base - d * (scale * s.y)).CopyTo(t1);
    (base - d * (scale * s.z)).CopyTo(t2);
    canvas.ProjectToWindow(b, B[2 * i], B[2 * i + 1]);
    canvas.ProjectToWindow(t1, T1[2 * i], T1[2 * i + 1]);
    canvas.ProjectToWindow(t2, T2[2 * i], T2[2 * i + 1]);
  }
  const DisplayOptions& o = Opt();
  double angle = 0;
  bool reversed = false;
  size_t only = n;  // the one station with text under maxFText
  if (o.forceText) {
    angle = ScreenAngle(B[0], -B[1], B[2 * (n - 1)], -B[2 * (n - 1) + 1]);
    if (o.fTPerpend) angle += 90;
    if (angle >= 360) angle -= 360;
    if (angle > 90.1 && angle <= 269.9) angle -= 180, reversed = true;
    if (o.maxFText) {
      double best = -1;
      for (size_t i = 0; i < n; ++i) {
        const double v = std::max(std::fabs(e.stations[i].y), envelope1 ? std::fabs(e.stations[i].z) : 0.0);
        if (v > best) best = v, only = i;
      }
    }
  }
  const COLORREF pen = Colours().colorForce, textColour = Colours().colorText;
  auto value = [](double v) { return std::fabs(v) < 1e-8 ? std::string("0") : FormatC("%.4g", v); };
  const int passes = envelope1 ? 2 : 1;
  for (size_t i = 0; i < n; ++i) {
    const bool first = i == 0, last = i == n - 1;
    UINT align;
    const UINT vert = o.fTPerpend ? TA_TOP : TA_BOTTOM;
    if (first && !last)
      align = reversed ? (TA_RIGHT | vert) : (TA_LEFT | vert);
    else if (first && last)
      align = TA_RIGHT | vert;
    else if (last)
      align = reversed ? (TA_LEFT | TA_BOTTOM) : (TA_RIGHT | TA_BOTTOM);
    else
      align = TA_CENTER | TA_BOTTOM;
    for (int pass = 0; pass < passes; ++pass) {
      const std::vector<int>& T = pass == 0 ? T1 : T2;
      const double w = pass == 0 ? e.stations[i].y : e.stations[i].z;
      canvas.DrawWindowLine(B[2 * i], B[2 * i + 1], T[2 * i], T[2 * i + 1], PS_SOLID, 0, pen, "FORCE");
      if (i > 0)
        canvas.DrawWindowLine(T[2 * i], T[2 * i + 1], T[2 * (i - 1)], T[2 * (i - 1) + 1], PS_SOLID, 0, pen, "FORCE");
      if (o.forceText && (!o.maxFText || i == only))
        canvas.DrawWindowText(T[2 * i], T[2 * i + 1], value(w), angle, align, canvas.TextHeight(), textColour,
                              "FORCETXT");
    }
  }
}
