// postprocessor/doc/DriftTables: the report's displacement and storey drift table of one result
// or of the whole time history (ReportModel::WriteDisplacements).
//
// Work values of a storey (12 doubles, one result or one time-history step):
//   [0..2]  largest floor displacement X, Y, Z (the signed value of largest magnitude)
//   [3..5]  average floor displacement X, Y, Z (sums until the storey is finished)
//   [6..7]  average drift X, Y: average minus the storey below's
//   [8..9]  member drift X, Y: top minus bottom of a vertical member or wall edge (kNoPair until
//           a pair is found)
//   [10]    storey rotation about Z (radians), [11] minus the storey below's
// Displacements print in thousandths of the length unit, rotations in hundredths of a degree.
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <set>

#include "doc/ModelStore.h"
#include "doc/PostaObjects.h"
#include "doc/ReportModel.h"
#include "doc/Settings.h"

namespace {

const double kNoPair = 1e40;
const double kDegree = 0.017453292519943295;         // radians per degree
const double kHundredthDegree = 5729.5779513082325;  // hundredths of a degree per radian

// Integer part of a ratio for the "1/n" columns; a ratio beyond int prints as the largest int.
int RatioInt(double r) { return r >= double(INT_MAX) ? INT_MAX : r <= double(INT_MIN) ? INT_MIN : int(r); }

double LevelElevation(const PostaModelStore& m, int storey) {
  const DLevelBase* lv = m.levels.Lookup(storey);
  return lv ? lv->elevation : 0.0;
}

// A frame or steel member is horizontal when its ends differ in z by less than the elevation
// filter's tolerance.
template <class R>
bool IsHorizontal(const PostaModelStore& m, const R& e) {
  const ViewNode* a = m.nodes.Lookup(e.nodeI);
  const ViewNode* b = m.nodes.Lookup(e.nodeJ);
  return a && b && std::fabs(a->xyz[2] - b->xyz[2]) < PostaSettings().elevation.tolerance;
}

// Candidate (node, node) pairs of a storey's vertical members and wall edges.
std::vector<std::pair<int, int>> MemberPairs(PostaModelStore& m, const StoreyWeight& s) {
  std::vector<std::pair<int, int>> p;
  for (int n : s.lists[kReportSframes])
    if (const ViewSframe* e = m.sframes.Lookup(n); e && !IsHorizontal(m, *e)) p.emplace_back(e->nodeI, e->nodeJ);
  for (int n : s.lists[kReportFrames])
    if (const ViewFrame* e = m.frames.Lookup(n); e && !IsHorizontal(m, *e)) p.emplace_back(e->nodeI, e->nodeJ);
  auto all = [&p](const auto& table, const std::vector<int>& list) {
    for (int n : list)
      if (const auto* e = table.Lookup(n)) p.emplace_back(e->nodeI, e->nodeJ);
  };
  all(m.trusses, s.lists[kReportTrusses]);
  all(m.cframes, s.lists[kReportCframes]);
  all(m.vframes, s.lists[kReportVframes]);
  all(m.pipes, s.lists[kReportPipes]);
  for (int n : s.lists[kReportWalls])
    if (const ViewWall* e = m.walls.Lookup(n))
      p.emplace_back(e->nodes[3], e->nodes[0]), p.emplace_back(e->nodes[2], e->nodes[1]);
  return p;
}

// "1/n" and `end` with the integer part of a ratio below 999999 (wide) or 99999, else "1/" and stars.
void PrintRatio(FILE* f, double r, bool wide, const char* end) {
  if (wide) {
    if (r < 999999)
      std::fprintf(f, "1/%-6d%s", RatioInt(r), end);
    else
      std::fprintf(f, "1/******%s", end);
  } else {
    if (r < 99999)
      std::fprintf(f, "1/%-5d%s", RatioInt(r), end);
    else
      std::fprintf(f, "1/*****%s", end);
  }
}

// The summary's ratio columns ("1/%-9d"). A ratio the storey lines would print as stars (a drift
// of round-off size or none at all, as in the direction a load case does not push) prints as
// stars across the field: its integer part would be a meaningless 1/2147483647 or 1/115881131.
void PrintSummaryRatio(FILE* f, double r, const char* end) {
  if (r < 999999)
    std::fprintf(f, "1/%-9d%s", RatioInt(r), end);
  else
    std::fprintf(f, "1/*********%s", end);
}

// |largest / average| of a storey ("%4.1f"): 1 when both are zero (round-off of the result's
// largest displacement `noise` counts as zero), stars when only the average is zero, so a floor
// whose average lies at round-off level prints no ratio of millions.
void PrintPeakRatio(FILE* f, double largest, double average, double noise) {
  const double zero = std::max(1e-15, noise);
  if (std::fabs(average) >= zero)
    std::fprintf(f, "%4.1f ", std::fabs(largest / average));
  else if (std::fabs(largest) < zero)
    std::fprintf(f, "%4.1f ", 1.0);
  else
    std::fprintf(f, "**** ");
}

}  // namespace

void ReportModel::WriteDisplacements(FILE* f, const double* disp, int nodeCount, bool history) {
  PostaModelStore& m = *m_store;
  const bool storeyed = IsStoreyed();

  // Global maxima: set from node 1 of the first block considered (a single result, or the first
  // time-history step that can be read).
  double gmax[3] = {0, 0, 0};
  int gnode[3] = {1, 1, 1};
  bool gset = false;

  // The printed values: per storey of every tower, the values of the result, or for the time
  // history the one of largest magnitude over all steps, value by value.
  std::map<int, std::map<int, std::vector<double>>> copy;
  std::map<std::pair<int, int>, double> memberHeight;  // height of the first member pair

  auto step = [&](const double* block, int count) {
    auto value = [block, count](int node, int d) {
      return node >= 1 && node <= count ? block[6 * size_t(node - 1) + size_t(d)] : 0.0;
    };
    if (!gset) {
      for (int d = 0; d < 3; ++d) gmax[d] = value(1, d), gnode[d] = 1;
      gset = true;
    }
    AllocWork(12);
    for (auto& [tn, t] : towers) {
      const StoreyWeight* below = nullptr;
      for (auto& [sn, s] : t.storeys) {
        double* w = s.work.data();
        const bool all = sn == 1 || !storeyed;
        std::vector<const ViewNode*> nodes;
        for (int n : s.lists[kReportNodes])
          if (const ViewNode* v = m.nodes.Lookup(n); v && (all || v->onFloor)) nodes.push_back(v);
        for (const ViewNode* v : nodes)
          for (int d = 0; d < 3; ++d) {
            const double u = value(v->number, d);
            if (std::fabs(u) > std::fabs(gmax[d])) gmax[d] = u, gnode[d] = v->number;
            if (std::fabs(u) > std::fabs(w[d])) w[d] = u;
            w[3 + d] += u;
          }
        if (all) continue;
        if (nodes.empty()) {
          s.work.clear();
          continue;
        }
        for (int d = 0; d < 3; ++d) w[3 + d] /= double(nodes.size());
        double rot = 0;
        int terms = 0;
        for (const ViewNode* v : nodes) {
          bool any = false;
          if (std::fabs(s.centre[1] - v->xyz[1]) > 1e-8)
            rot += (value(v->number, 0) - w[3]) / (s.centre[1] - v->xyz[1]), any = true;
          if (std::fabs(v->xyz[0] - s.centre[0]) > 1e-8)
            rot += (value(v->number, 1) - w[4]) / (v->xyz[0] - s.centre[0]), any = true;
          terms += any;
        }
        w[10] = terms > 1 ? rot / terms : rot;
        if (below) {
          w[6] = w[3] - below->work[3], w[7] = w[4] - below->work[4];
          w[11] = w[10] - below->work[10];
        }
        w[8] = w[9] = kNoPair;
        if (driftMethod == 1) {
          bool found = false;
          for (const auto& [a, b] : MemberPairs(m, s)) {
            const ViewNode* na = m.nodes.Lookup(a);
            const ViewNode* nb = m.nodes.Lookup(b);
            if (!na || !nb || !na->onFloor || !nb->onFloor) continue;
            if (std::fabs(na->xyz[2] - nb->xyz[2]) < 0.001) continue;
            if (std::fabs(na->xyz[0] - nb->xyz[0]) + std::fabs(na->xyz[1] - nb->xyz[1]) > 0.01) continue;
            const ViewNode* u = na->storey == sn ? na : nb->storey == sn ? nb : nullptr;
            if (!u) continue;
            const ViewNode* l = u == na ? nb : na;
            if (below ? l->storey != below->number : l->storey >= sn) continue;
            const double dx = value(u->number, 0) - value(l->number, 0);
            const double dy = value(u->number, 1) - value(l->number, 1);
            if (!found) {
              w[8] = dx, w[9] = dy;
              memberHeight[{tn, sn}] = u->xyz[2] - l->xyz[2];
              found = true;
            } else {
              if (std::fabs(dx) > std::fabs(w[8])) w[8] = dx;
              if (std::fabs(dy) > std::fabs(w[9])) w[9] = dy;
            }
          }
        }
        std::vector<double>& c = copy[tn][sn];
        if (c.empty()) {
          c = s.work;
        } else {
          for (size_t k = 0; k < 12; ++k)
            if (std::fabs(w[k]) > std::fabs(c[k])) c[k] = w[k];
        }
        below = &s;
      }
    }
  };

  if (!history) {
    step(disp, nodeCount);
  } else {
    DResult& r = *m_results;
    std::vector<double> buf(size_t(std::max(r.GetNodeNum(), 0)) * 6);
    for (int k = 1; k <= r.GetHistStepNum() && !buf.empty(); ++k) {
      double time = 0;
      if (r.GetOneHistResDisp(k, buf.data(), time)) step(buf.data(), r.GetNodeNum());
    }
  }

  if (storeyed) {
    std::set<int> excluded;
    for (int p = 0; p < m.sol21s.GetCount(); ++p)
      if (m.sol21s.GetAt(p)->storey > 2) excluded.insert(m.sol21s.GetAt(p)->storey);
    for (int p = 0; p < m.sol8rs.GetCount(); ++p)
      if (m.sol8rs.GetAt(p)->storey > 2) excluded.insert(m.sol8rs.GetAt(p)->storey);

    // Round-off level of this result: a billionth of its largest translation.
    const double noise = 1e-9 * std::max({std::fabs(gmax[0]), std::fabs(gmax[1]), std::fabs(gmax[2])});
    int count = 0;
    double sum[2] = {0, 0}, big[2] = {0, 0}, ratioSum[2] = {0, 0}, ratioMin[2] = {1e30, 1e30};
    const bool several = towers.size() > 1;
    for (const auto& [tn, t] : towers) {
      if (detail && several) std::fprintf(f, "    %d号塔:\n", tn);
      const std::map<int, std::vector<double>>& storeys = copy[tn];
      const std::vector<double>* below = nullptr;
      int belowNumber = 0;
      for (const auto& [sn, c] : storeys) {
        if (c.empty() || sn == 1) continue;
        const double H = LevelElevation(m, sn);
        const double h = below ? H - LevelElevation(m, belowNumber) : 0.0;
        if (detail) {
          std::fprintf(f, "%3d %5.1f %5.1f %5.1f | ", sn - 2, c[0] * 1000, c[1] * 1000, c[2] * 1000);
          std::fprintf(f, "%5.1f %5.1f %5.1f | ", c[3] * 1000, c[4] * 1000, c[5] * 1000);
          for (int d = 0; d < 3; ++d) PrintPeakRatio(f, c[size_t(d)], c[3 + size_t(d)], noise);
          std::fprintf(f, "| ");
          if (H > 1e-6) {
            for (int d = 0; d < 3; ++d) PrintRatio(f, H / (std::fabs(c[size_t(d)]) + 1e-20), true, " ");
            std::fprintf(f, "| ");
          } else {
            std::fprintf(f, "                           | ");
          }
        }
        // The drift this line prints, when it prints one.
        const double* drift = nullptr;
        double height = 0;
        if (driftMethod == 1) {
          if (c[8] != kNoPair) drift = &c[8], height = below ? h : memberHeight[{tn, sn}];
        } else if (below) {
          drift = &c[6], height = h;
        }
        if (detail) {
          if (drift) {
            std::fprintf(f, "%6.3f %6.3f ", drift[0] * 1000, drift[1] * 1000);
            for (int d = 0; d < 2; ++d) PrintRatio(f, height / (std::fabs(drift[d]) + 1e-20), true, " ");
            std::fprintf(f, "| ");
          } else {
            std::fprintf(f, "                                | ");
          }
          std::fprintf(f, "%6.2f ", c[10] * kHundredthDegree);
          if (below)
            std::fprintf(f, "%6.2f ", c[11] * kHundredthDegree);
          else
            std::fprintf(f, "       ");
          if (H > 1e-6)
            PrintRatio(f, H / (std::fabs(c[10]) + 1e-20) * kDegree, false, " ");
          else
            std::fprintf(f, "       ");
          if (below)
            PrintRatio(f, h / (std::fabs(c[11]) + 1e-20) * kDegree, false, "\n");
          else
            std::fprintf(f, "       \n");
        }
        if (drift && !excluded.count(sn)) {
          ++count;
          for (int d = 0; d < 2; ++d) {
            sum[d] += drift[d];
            if (std::fabs(drift[d]) > std::fabs(big[d])) big[d] = drift[d];
            const double r = height / (std::fabs(drift[d]) + 1e-20);
            ratioSum[d] += r;
            ratioMin[d] = std::min(ratioMin[d], r);
          }
        }
        below = &c, belowNumber = sn;
      }
    }
    if (count > 0) {
      std::fprintf(f, "--------------------------------------\n");
      for (int d = 0; d < 2; ++d) {
        const double avg = sum[d] / count, avgRatio = ratioSum[d] / count;
        std::fprintf(f, d == 0 ? "              X向层间位移                        X向层间相对位移  \n"
                               : "              Y向层间位移                        Y向层间相对位移  \n");
        std::fprintf(f, "平均值(*1000)   最大值   最大值/平均值      平均值     最大值     最大值/平均值\n");
        std::fprintf(f, "%10.4f  %10.4f %10.4f         ", avg * 1000, big[d] * 1000,
                     std::fabs(avg) <= std::max(1e-15, noise) ? 1.0 : big[d] / avg);
        PrintSummaryRatio(f, avgRatio, "  ");
        PrintSummaryRatio(f, ratioMin[d], "   ");
        // The spread of the ratios means nothing once one of them is out of range.
        if (avgRatio >= 999999 || ratioMin[d] >= 999999)
          std::fprintf(f, "******\n");
        else
          std::fprintf(f, "%.4f\n", std::fabs(ratioMin[d]) <= 1e-5 ? 1.0 : avgRatio / ratioMin[d]);
      }
    }
  }

  std::fprintf(f, "--------------------------------------\n    最大位移(*1000)  所在节点号        相应的坐标\n");
  for (int d = 0; d < 3; ++d) {
    const ViewNode* v = m.nodes.Lookup(gnode[d]);
    std::fprintf(f, "      U%c=%-10.3f  %5d      x=%-10.3f y=%-10.3f z=%-10.3f\n", "xyz"[d], gmax[d] * 1000, gnode[d],
                 v ? v->xyz[0] : 0.0, v ? v->xyz[1] : 0.0, v ? v->xyz[2] : 0.0);
  }
  FreeWork();
}
