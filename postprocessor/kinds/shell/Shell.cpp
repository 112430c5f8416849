// postprocessor/kinds/shell/Shell: a shell's information text, weight and element-load sums.
#include "kinds/shell/Shell.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "doc/ElementWeights.h"
#include "doc/InfoText.h"
#include "doc/ModelGeometry.h"
#include "doc/PostaObjects.h"
#include "base/CString.h"

// Reports a shell's corner results as text and reduces the shell to a weight and per-case load
// sums. KindInfoText goes through ShellText when results are bound; that takes its thickness from
// ShellThick and extends each corner's eight stored values with the six from SurfaceStresses.
// Weight and loads work on the model store instead and need no results.
void SurfaceStresses(const std::array<double, 8>& v, double t, double out[6]) {
  for (int j = 0; j < 3; ++j) {
    // With membrane value 10, moment 2 and t 0.5, w is 6 * 2 / 0.25 = 48, giving 58 and -38. A
    // thickness near zero drops the bending part rather than dividing by it.
    const double w = t > 1e-10 ? 6.0 * v[size_t(5 + j)] / (t * t) : 0.0;
    out[j] = v[size_t(j)] + w;
    out[3 + j] = v[size_t(j)] - w;
  }
}

double ShellThick(const DShellBase& s) {
  if (s.surfaceThick > 0) return s.surfaceThick;
  double t1 = 0, t2 = 0;
  s.GetAverageThick(t1, t2);
  return s.type == 1 ? t1 : s.type == 0 ? 0.5 * (t1 + t2) : t2;
}

namespace {

std::string ShellText(const ViewShell& e) {
  std::string s = NodeList(e.nodes.data(), 4);
  CSortedIDVector<DShellForce> t;
  if (!TheResult().GetOneShellAllCombForce(e.number, t)) return s;
  const char* names[14];
  GetComponentNames(4, names, false);
  s += "\r\n应[内]力:";
  for (const char* n : names) s += std::string(n ? n : "") + " ";
  s += " （具体意义可参考应力云图的对话框）";
  std::string detail;
  double best[14] = {};
  const double th = ShellThick(e);
  for (int p = 0; p < t.GetCount(); ++p) {
    const DShellForce& f = *t.GetAt(p);
    detail += FormatC("\r\n组合%d各节点的应力与内力：", f.number);
    for (const auto& c : f.corners) {
      double row[14];
      std::copy(c.begin(), c.end(), row);
      // The eight stored values fill columns 0 to 7 and the surface stresses 8 to 13, which makes
      // the 14 columns named in the heading.
      SurfaceStresses(c, th, row + 8);
      detail += "\r\n";
      for (double v : row) detail += FormatC(" %6.4f", v);
      KeepLargest(best, row, 14);
    }
  }
  // The maxima stand before the per-combination lines but are known only after the loop, which is
  // why those lines were gathered in detail.
  s += "\r\n最大值：";
  for (double v : best) s += FormatC("%6.4f ", v);
  return s + detail;
}

}  // namespace

std::string KindInfoText(const ViewShell& e) {
  return TheResult().IsBound() ? ShellText(e) : NodeList(e.nodes.data(), 4);
}

// Uses the mean thicknesses by type and leaves surfaceThick out, so this thickness can differ from
// the one ShellThick gives for stresses.
MemberWeight GetWeight(PostaModelStore& m, const ViewShell& e) {
  const int n = e.GetNodeNum();
  double t1 = 0, t2 = 0;
  e.GetAverageThick(t1, t2);
  const double t = e.type == 1 ? t1 : e.type == 0 ? (t1 + t2) / 2 : t2;
  return Weigh(m, e.material, t * GetFaceArea(e.nodes.data(), n), e.nodes.data(), n);
}

void GetGravityLoad(PostaModelStore& m, const ViewShell& e, double (*sums)[6], int caseCount) {
  if (e.loads.Entries() == 0) return;
  const int n = e.GetNodeNum();
  V3 P[4], edge[4], dir[4];
  for (int i = 0; i < n; ++i) P[i] = At(m, e.nodes[size_t(i)]);
  for (int i = 0; i < n; ++i) edge[i] = P[(i + 1) % n] - P[i], dir[i] = edge[i].Unit();
  // The normal runs against the right-hand rule: corners counter-clockwise seen from +Z give -Z,
  // and positive pressure pushes that way.
  const V3 normal = edge[1].Cross(edge[0]).Unit();
  double area = edge[0].Cross(edge[1]).Length() / 2;
  // A quadrilateral is two triangles, corners 0-1-2 and 2-3-0; a three-node shell has only the
  // first.
  if (n == 4) area += edge[2].Cross(edge[3]).Length() / 2;
  ForEachLoad(e.loads, caseCount, [&](int c, int r) {
    const DShellLoad* l = LoadTable<ViewShell>(m).Lookup(r);
    if (!l) return;
    double* first = sums[c - 1];
    // A row holds three force components, then three moment components.
    double* second = sums[c - 1] + 3;
    double q = 0, g = 0;
    for (int i = 0; i < n; ++i) {
      q += l->P[size_t(i)], g += l->PD[size_t(i)];
      if (l->G > 1e-8) q += Hydro(l->C, l->N, l->G, P[i]);
    }
    // q is a sum over the corners, so q / n is their mean: pressures 1, 1, 3, 3 on area 2 give 8 /
    // 4 * 2 = 4.
    if (std::fabs(q) > 1e-7) Add(first, normal * (q / n * area));
    // The directional surface load is a force per area along its direction: it joins the forces
    // (and so the gravity load of a slab loaded downwards), never the moments.
    const V3 d{l->dir[0], l->dir[1], l->dir[2]};
    if (std::fabs(g) > 1e-7) Add(first, d.Unit() * (g / n * area));
    for (int i = 0; i < n; ++i) {
      const double L = edge[i].Length();
      auto mean = [i](const std::array<float, 8>& set) { return (set[size_t(2 * i)] + set[size_t(2 * i + 1)]) / 2.0; };
      const double s = mean(l->S), t = mean(l->T), qn = mean(l->Q), b = mean(l->B);
      if (std::fabs(s) > 1e-7) Add(first, dir[i].Cross(normal).Unit() * (s * L));
      if (std::fabs(t) > 1e-7) Add(first, dir[i] * (t * L));
      if (std::fabs(qn) > 1e-7) Add(first, normal * (-qn * L));
      if (std::fabs(b) > 1e-7) Add(second, dir[i] * (b * L));
    }
  });
}
