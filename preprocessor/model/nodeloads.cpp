// nodeloads: wind and floor loads assembled onto the nodes, LOADS, NODELOAD and NODEELEM.
#include "model/nodeloads.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <analysislib/data_schema.h>

#include "model/interaction.h"
#include "model/storeys.h"
#include "model/vekstore.h"
#include "kavellib/biostream.h"
#include "kavellib/records.h"

// Assembles the node loads of an analysis export and writes them out together with the nodes.
// Begin copies load lists and vectors into working arrays, Assemble adds the wind forces reported
// through the hooks and carries the loads of slave nodes to their masters, and the segment writer
// puts the result out as text and as library sections. Points 1 to n are nodes and n + 1 to n + e
// generated master points, stored at index point - 1. Load lists hold 1-based vector indexes, 0
// meaning none. Changed loads are appended as new vectors, because several points may share an old
// one.
WindExportHooks& WindHooks() {
  static WindExportHooks h;
  return h;
}

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

// Reads by position, while other code here indexes by node number, so the export needs nodes
// numbered 1 to n without gaps.
const ModelNode& Node(VekStore& store, int p) { return *store.nodes.GetAt(p - 1); }

// An angle in degrees brought into [0, 360).
double Wrap360(double a) {
  // fmod keeps the sign of its argument: -90 stays -90 here and becomes 270 below.
  a = std::fmod(a, 360.0);
  return a < 0 ? a + 360.0 : a;
}

}  // namespace

// Must run before the other methods, since it sets n and e and sizes the arrays they index.
void NodeLoadAssembly::Begin(const ExportContext& ctx) {
  n = store.nodes.GetCount();
  e = ctx.masters;
  masterPoints.assign(static_cast<size_t>(e), {0, 0, 0});
  masterLevels.assign(static_cast<size_t>(e), 0);
  for (int k = 0; k < e; ++k) {
    // The export may deliver fewer points or levels than masters; the rest keep the zeros assigned
    // above.
    if (static_cast<size_t>(k) < ctx.masterPoints.size())
      masterPoints[static_cast<size_t>(k)] = ctx.masterPoints[static_cast<size_t>(k)];
    if (static_cast<size_t>(k) < ctx.masterLevels.size())
      masterLevels[static_cast<size_t>(k)] = ctx.masterLevels[static_cast<size_t>(k)];
  }
  pointLoads.assign(static_cast<size_t>(n + e), {});
  for (int p = 1; p <= n; ++p) {
    const LoadCaseList& L = Node(store, p).loads;
    PointLoadList& out = pointLoads[static_cast<size_t>(p - 1)];
    out.reserve(static_cast<size_t>(L.GetCount()));
    for (int i = 0; i < L.GetCount(); ++i) out.emplace_back(L.GetAt(i).loadCase, L.GetAt(i).GetInt());
  }
  workVectors.clear();
  workVectors.reserve(static_cast<size_t>(store.nodeLoadVectors.GetCount()));
  // The order of the model's table is kept, so the indexes just copied into pointLoads stay valid.
  for (int i = 0; i < store.nodeLoadVectors.GetCount(); ++i) workVectors.push_back(store.nodeLoadVectors.GetAt(i));
  for (auto& f : forces) f.assign(static_cast<size_t>(n + e), {0, 0, 0});
}

// With n = 10 and e = 2, point 12 reads masterPoints[1]. A number outside 1 .. n + e gives the
// origin.
void NodeLoadAssembly::PointXY(int m, double& x, double& y) const {
  if (m >= 1 && m <= n) {
    x = Node(store, m).x, y = Node(store, m).y;
  } else if (m > n && m <= n + e) {
    x = masterPoints[static_cast<size_t>(m - n - 1)][0], y = masterPoints[static_cast<size_t>(m - n - 1)][1];
  } else {
    x = y = 0;
  }
}

int NodeLoadAssembly::CaseIndex(int p, int c) const {
  for (const auto& [lc, index] : pointLoads[static_cast<size_t>(p - 1)])
    if (lc == c) return index;
  return 0;
}

// The search needs the list sorted by load case, and inserting at the found place keeps it so,
// with one entry per case.
void NodeLoadAssembly::SetCase(int p, int c, int index) {
  PointLoadList& L = pointLoads[static_cast<size_t>(p - 1)];
  auto it = std::lower_bound(L.begin(), L.end(), c, [](const std::pair<int, int>& a, int b) { return a.first < b; });
  if (it != L.end() && it->first == c) {
    if (index)
      it->second = index;
    else
      L.erase(it);
  } else if (index) {
    L.insert(it, {c, index});
  }
}

// Growing may move the storage, so no reference into workVectors may be held across a call;
// Assemble works on copies.
int NodeLoadAssembly::Append(const Vector6& v) {
  workVectors.push_back(v);
  return static_cast<int>(workVectors.size());
}

void NodeLoadAssembly::AddWindOnEdge(int d, int a, int b, double h, double coefficient) {
  const WindExportHooks& W = WindHooks();
  if (!W.pressure || a < 1 || a > n || b < 1 || b > n) return;
  const ModelNode& A = Node(store, a);
  const ModelNode& B = Node(store, b);
  if (A.storey != B.storey) return;
  // The face normal (yB − yA, xA − xB) and the wind angle: the force acts along the normal on
  // the side the wind blows to, or across the wind when the face lies along it.
  const double phi = Wrap360(std::atan2(A.x - B.x, B.y - A.y) / kDeg);
  const double omega = W.angle ? W.angle(d) : 0;
  double delta = Wrap360(omega - phi);
  // Folds the difference into 0 .. 180, so 350 degrees apart counts as 10.
  if (delta > 180) delta = 360 - delta;
  // For A (0, 0) and B (0, 5) the normal is (5, 0) and phi is 0. Wind at 0 gives theta 0, wind at
  // 180 gives theta -180, and wind at 90 falls into the narrow middle case and gives theta 180.
  const double theta = delta > 90.5 ? phi - 180 : delta > 89.5 ? omega + 90 : phi;
  // The pressure of the band below the edge, taken at its mid-height.
  const double M[3] = {(A.x + B.x) / 2, (A.y + B.y) / 2, (A.z + B.z) / 2 - h / 2};
  const double p = W.pressure(d, M, coefficient);
  const double L = std::sqrt((B.x - A.x) * (B.x - A.x) + (B.y - A.y) * (B.y - A.y) + (B.z - A.z) * (B.z - A.z));
  // The share of one end: pressure 0.5, length 6 and band height 3 give 4.5 at each end, 9
  // together.
  const double F = p * L * h / 2;
  const double Fx = F * std::cos(theta * kDeg), Fy = F * std::sin(theta * kDeg);
  auto& out = forces[d - 1];
  for (const ModelNode* N : {&A, &B}) {
    const int m = N->master;
    // Wind on a slave is booked at its master at once, so the floor transfer in Assemble does not
    // find it on the slave and carry it a second time. A node that is its own master keeps the
    // force.
    if (m > 0 && m != N->number && m <= n + e) {
      double xm, ym;
      PointXY(m, xm, ym);
      auto& fm = out[static_cast<size_t>(m - 1)];
      fm[0] += Fx;
      fm[1] += Fy;
      // Moment of the force about the master: an Fy of 10 acting 2 to the right of it adds 20.
      fm[2] += (ym - N->y) * Fx + (N->x - xm) * Fy;
    } else {
      auto& fn = out[static_cast<size_t>(N->number - 1)];
      fn[0] += Fx;
      fn[1] += Fy;
    }
  }
}

// Wind comes first, so that forces booked on plain nodes also pass through the restraint step.
void NodeLoadAssembly::Assemble() {
  const WindExportHooks& W = WindHooks();
  if (W.visitWindEdges && W.pressure)
    W.visitWindEdges([&](int d, int a, int b, double h, double c) {
      if (d == 1 || d == 2) AddWindOnEdge(d, a, b, h, c);
    });

  // Wind direction 1 into load case 3, direction 2 into load case 4, added to what the user
  // applied there.
  for (int d = 1; d <= 2; ++d) {
    const int c = d == 1 ? 3 : 4;
    for (int p = 1; p <= n + e; ++p) {
      const auto& f = forces[d - 1][static_cast<size_t>(p - 1)];
      // Points without wind are skipped and go on sharing their old vector.
      if (f[0] == 0 && f[1] == 0 && f[2] == 0) continue;
      Vector6 v;
      if (int i = CaseIndex(p, c); i >= 1 && i <= static_cast<int>(workVectors.size()))
        v = workVectors[static_cast<size_t>(i - 1)];
      v.v[0] += f[0];
      v.v[1] += f[1];
      v.v[5] += f[2];
      SetCase(p, c, Append(v));
    }
  }

  // Floor transfer and restraints.
  for (int p = 1; p <= n; ++p) {
    const ModelNode& N = Node(store, p);
    // A copy, because SetCase on p may erase or change entries of the very list being walked.
    const PointLoadList entries = pointLoads[static_cast<size_t>(p - 1)];
    for (const auto& [c, i] : entries) {
      if (c < 1 || i < 1 || i > static_cast<int>(workVectors.size())) continue;
      Vector6 v = workVectors[static_cast<size_t>(i - 1)];
      const int m = N.master;
      if (m > 0 && m != p && m <= n + e) {
        // Only Fx, Fy and Mz are carried to the master; Fz, Mx and My are not.
        Vector6 t;
        t.v[0] = v.v[0], t.v[1] = v.v[1], t.v[5] = v.v[5];
        if (!t.IsZero()) {
          Vector6 mv;
          if (int k = CaseIndex(m, c); k >= 1 && k <= static_cast<int>(workVectors.size()))
            mv = workVectors[static_cast<size_t>(k - 1)];
          mv.Add(t);
          double xm, ym;
          PointXY(m, xm, ym);
          mv.v[5] += (ym - N.y) * t.v[0] + (N.x - xm) * t.v[1];
          // When the sum cancels out, index 0 removes the master's entry instead of leaving it on
          // a zero vector.
          SetCase(m, c, mv.IsZero() ? 0 : Append(mv));
        }
      }
      for (int k = 0; k < 6; ++k)
        if (N.restraint & (1u << k)) v.v[k] = 0;
      // A restraint that alters nothing beyond the tolerance of IsEqual appends no vector.
      if (!v.IsEqual(workVectors[static_cast<size_t>(i - 1)])) SetCase(p, c, v.IsZero() ? 0 : Append(v));
    }
  }
}

void WriteLoadComponents(VekStore& store, const Vector6& v, FILE* f, int pointNumber) {
  // Master points lie above the node count and have no node to look up, so nothing is zeroed for
  // them.
  const uint8_t fixed =
      pointNumber >= 1 && pointNumber <= store.nodes.GetCount() ? store.nodes.GetAt(pointNumber - 1)->restraint : 0;
  for (int k = 0; k < 6; ++k) std::fprintf(f, "%.6g ", (fixed & (1u << k)) ? 0.0 : v.v[k]);
}

void WriteNodeLoadSegment(ExportContext& ctx) {
  UI().ShowStatusText("正在形成风载和节点荷载...");
  NodeLoadAssembly A{ctx.store};
  A.Begin(ctx);
  A.Assemble();
  const int n = A.n, e = A.e;
  FILE* f = ctx.data;

  bool any = false;
  for (const PointLoadList& L : A.pointLoads) any = any || !L.empty();
  if (any) {
    std::fputs("\nLOADS\n", f);
    for (int p = 1; p <= n + e; ++p)
      for (const auto& [c, i] : A.pointLoads[static_cast<size_t>(p - 1)]) {
        if (i < 1 || i > static_cast<int>(A.workVectors.size())) continue;
        std::fprintf(f, DATA_KEYS(alib::schema::kLoads, "%d L=%1d F="), p, c);
        WriteLoadComponents(ctx.store, A.workVectors[static_cast<size_t>(i - 1)], f, p);
        std::fputs("\n", f);
      }
  }

  bofstream& s = *ctx.lib;
  if (!A.workVectors.empty()) {
    s.WriteTag("NODELOAD");
    s.BeginSection();
    s << static_cast<int32_t>(A.workVectors.size());
    for (size_t k = 0; k < A.workVectors.size(); ++k) {
      DNodeLoad r;
      // Numbered from 1 in array order, which makes these numbers agree with the indexes in the
      // load lists of NODEELEM.
      r.number = static_cast<int32_t>(k + 1);
      for (int j = 0; j < 6; ++j) r.value[static_cast<size_t>(j)] = static_cast<float>(A.workVectors[k].v[j]);
      r.Serialize(s);
    }
    s.EndSection();
  }

  if (n + e == 0) return;
  auto massOf = [&](int p) {
    return p >= 1 && static_cast<size_t>(p) <= ctx.massMap.size() ? ctx.massMap[static_cast<size_t>(p - 1)] : 0;
  };
  auto loadsOf = [&](int p, DNodeBase& r) {
    r.loads.Clear();
    for (const auto& [c, i] : A.pointLoads[static_cast<size_t>(p - 1)]) r.loads.Insert(c, i);
  };
  // A master point takes the tower of its slaves; if they differ the highest numbered slave
  // decides, and without slaves it stays 1.
  std::vector<uint8_t> masterTower(static_cast<size_t>(e), 1);
  s.WriteTag("NODEELEM");
  s.BeginSection();
  s << static_cast<int32_t>(n + e);
  for (int p = 1; p <= n; ++p) {
    const ModelNode& N = *ctx.store.nodes.GetAt(p - 1);
    DNodeBase r;
    r.number = p;
    r.storey = static_cast<int16_t>(N.storey + 2);
    r.layer = static_cast<int16_t>(N.layer + 1);
    r.xyz = {N.x, N.y, N.z};
    r.elementCount = static_cast<uint8_t>(N.elementCount & 0xFF);
    r.restraint = N.restraint;
    r.master = N.master;
    r.hasMaster = N.master > 0 ? 1 : 0;
    r.mass = massOf(p);
    r.temperature = static_cast<float>(N.temperature);
    r.tower = N.tower;
    loadsOf(p, r);
    r.Serialize(s);
    if (N.master > n && N.master <= n + e) masterTower[static_cast<size_t>(N.master - n - 1)] = N.tower;
  }
  for (int k = 1; k <= e; ++k) {
    DNodeBase r;
    r.number = n + k;
    r.storey = static_cast<int16_t>(A.masterLevels[static_cast<size_t>(k - 1)] + 2);
    // One past the last model layer: with 4 layers the nodes are written with 1 .. 4 and the
    // master points with 5.
    r.layer = static_cast<int16_t>(ctx.store.layers.layers.GetCount() + 1);
    const auto& P = A.masterPoints[static_cast<size_t>(k - 1)];
    r.xyz = {P[0], P[1], P[2]};
    r.restraint = 28;  // Uz, Rx and Ry: the floor moves in its own plane
    r.mass = massOf(n + k);
    r.tower = masterTower[static_cast<size_t>(k - 1)];
    loadsOf(n + k, r);
    r.Serialize(s);
  }
  s.EndSection();
}
