// penalty: the couplings of rotational elements to solids and the PENALTY group.
#include "penalty/penalty.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <analysislib/data_schema.h>

#include "model/interaction.h"
#include "model/settings.h"
#include "model/nodes.h"
#include "frame/frameelement.h"
#include "shell/shell.h"
#include "solid/solid.h"
#include "view/geometry.h"
#include "model/vekstore.h"

// Finds nodes shared by solids and other elements, and writes penalty elements that tie each free
// rotation there to the relative displacement of two solid nodes. BuildPenaltyCouplings counts the
// elements at solid nodes, holds rotations that nothing stiffens, gathers candidate nodes from the
// adjacent solids and reduces them to one triangle per coupling. WritePenaltySegment then turns
// each triangle into property groups and element rows. The hooks at the end run both steps inside
// the solid kind's export and share one builder, so the couplings must be built before stages are
// assigned or groups written.
static constexpr uint8_t kTranslations = 1 | 2 | 4;
static const uint8_t kRotationBit[3] = {8, 16, 32};

// Zero, negative and unknown numbers all give null, so callers can pass an empty node slot
// straight in.
static ModelNode* Node(int n) { return n > 0 && Model().nodes.IsValidID(n) ? Model().nodes.GetByID(n) : nullptr; }
// One held direction is enough to rule a node out, because a penalty element needs its two solid
// nodes to move with the solid in whichever direction is chosen later.
static bool HeldInTranslation(int n) {
  const ModelNode* m = Node(n);
  return m && (m->restraint & kTranslations);
}
static bool Point(int n, double p[3]) {
  const ModelNode* m = Node(n);
  if (!m) return false;
  p[0] = m->x, p[1] = m->y, p[2] = m->z;
  return true;
}

// Neighbour positions (0-based) A, B, C of position i; -1 where the table has none. For the
// "P(x) or P(y)" entries the first is taken when its node number is above 0.
//
// Hexahedra and wedges are prisms over a base of m corners (4 and 3): the m lower corners, the m
// upper corners, then for the quadratic forms (5m nodes) the m lower edge middles, the m upper
// edge middles and the m vertical edge middles. Their tables are one table over m.
static void PrismNeighbours(const SolidElement& e, int m, int i, int out[3]) {
  const int n = e.NodeCount();
  auto at = [&](int p) { return p >= 0 && p < n ? e.nodes[static_cast<size_t>(p)] : 0; };
  auto set = [&](int a, int b, int c) { out[0] = a, out[1] = b, out[2] = c; };
  // Quadratic case, for a hexahedron (m = 4): corner 0 gets the middles 16, 8 and 11 of its three
  // edges, and edge middle 8 gets corners 0, 1 and 4.
  if (n >= 5 * m) {
    if (i < m)
      set(i + 4 * m, i + 2 * m, i == 0 ? 3 * m - 1 : i + 2 * m - 1);
    else if (i < 2 * m)
      set(i + 3 * m, i + 2 * m, i == m ? 4 * m - 1 : i + 2 * m - 1);
    else if (i < 4 * m)
      set(i - 2 * m, (i == 3 * m - 1 || i == 4 * m - 1) ? i - (3 * m - 1) : i - (2 * m - 1),
          i < 3 * m ? i - m : i - 3 * m);
    else
      set(i - 4 * m, i - 3 * m, at(i - 2 * m) > 0 ? i - 2 * m : i - (4 * m - 1));
  } else if (i < m) {
    set(i + m, i == 0 ? m - 1 : i - 1, i == m - 1 ? 0 : i + 1);
  } else if (i < 2 * m) {
    set(i - m, i == m ? 2 * m - 1 : i - 1, i == 2 * m - 1 ? m : i + 1);
  }
}

// Positions start at -1, so an element kind or position without a table entry yields no neighbours
// and the caller looks for substitutes instead. A ten-node tetrahedron gives corner 0 the
// positions 7, 4 and 6; a linear one gives each corner the other three.
static void Neighbours(const SolidElement& e, int i, int out[3]) {
  out[0] = out[1] = out[2] = -1;
  if (e.kind == kSolidHexahedron) {
    PrismNeighbours(e, 4, i, out);
  } else if (e.kind == kSolidWedge) {
    PrismNeighbours(e, 3, i, out);
  } else if (e.kind == kSolidTetrahedron) {
    auto set = [&](int a, int b, int c) { out[0] = a, out[1] = b, out[2] = c; };
    if (e.NodeCount() >= 10) {
      if (i <= 2)
        set(i + 7, i + 4, i == 0 ? 6 : i + 3);
      else if (i == 3)
        set(7, 8, 9);
      else if (i <= 6)
        set(i - 4, i == 6 ? 0 : i - 3, 3);
      else
        set(i - 7, i == 7 ? 2 : i - 8, 3);
    } else if (i <= 3) {
      set((i + 1) % 4, (i + 2) % 4, (i + 3) % 4);
    }
  }
}

// The first node of the solid (list order) above 0, free in translation, other than a, b and the
// coupled node itself, and, when a and b are both given, not on their line; 0 when none.
static int FindSubstituteNode(const SolidElement& e, int a, int b, int self) {
  double A[3], B[3];
  // Collinearity can only be tested when both other nodes exist; with one or none given, the first
  // usable node is taken.
  const bool both = a > 0 && b > 0 && Point(a, A) && Point(b, B);
  for (int32_t n : e.nodes) {
    if (n <= 0 || n == a || n == b || n == self || !Node(n) || HeldInTranslation(n)) continue;
    if (both) {
      double P[3], plane[4];
      Point(n, P);
      if (!PlaneFromThreePoints(A, B, P, plane, false)) continue;
    }
    return n;
  }
  return 0;
}

// Expects nonSolidCount to be filled already. Couplings and their candidates are inserted at their
// lower bound, which keeps both lists sorted and free of duplicates when several solids share a
// node.
static void CollectPenaltyCandidates(PenaltyBuilder& b) {
  // H is the size of the count array, one more than the highest node number, so valid numbers
  // satisfy n < H.
  const size_t H = b.nonSolidCount.size();
  std::vector<int16_t> storeyOf(H, -1);
  auto raise = [&](int n, int s) {
    if (n >= 1 && static_cast<size_t>(n) < H)
      storeyOf[static_cast<size_t>(n)] = std::max<int16_t>(storeyOf[static_cast<size_t>(n)], static_cast<int16_t>(s));
  };
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    const FrameElement* f = FrameData().table.GetAt(p);
    raise(f->nodeI, f->storey), raise(f->nodeJ, f->storey);
  }
  for (int p = 0; p < ShellData().table.GetCount(); ++p) {
    const ShellElement* s = ShellData().table.GetAt(p);
    for (int k = 0; k < 4; ++k) raise(s->nodes[k], s->storey);
  }
  for (int p = 0; p < SolidData().table.GetCount(); ++p) {
    const SolidElement& e = *SolidData().table.GetAt(p);
    for (int i = 0; i < e.NodeCount(); ++i) {
      const int n = e.nodes[static_cast<size_t>(i)];
      // Leaves out nodes used by solids alone (0): their rotations are held, so there is nothing
      // to couple.
      if (n <= 0 || static_cast<size_t>(n) >= H || b.nonSolidCount[static_cast<size_t>(n)] < 1) continue;
      auto it = std::lower_bound(b.couplings.begin(), b.couplings.end(), n,
                                 [](const PenaltyCoupling& c, int v) { return c.node < v; });
      if (it == b.couplings.end() || it->node != n) {
        PenaltyCoupling c;
        c.node = n;
        try {
          it = b.couplings.insert(it, c);
        } catch (const std::bad_alloc&) {
          UI().ShowMessageBox("内存不足，无法建立罚关系！");
          continue;
        }
      }
      it->storey = std::max<int16_t>(storeyOf[static_cast<size_t>(n)], e.storey);
      int pos[3], nb[3];
      Neighbours(e, i, pos);
      for (int k = 0; k < 3; ++k) {
        nb[k] = pos[k] >= 0 && pos[k] < e.NodeCount() ? e.nodes[static_cast<size_t>(pos[k])] : 0;
        // A neighbour held in translation is treated like a missing one, so the next loop replaces
        // it.
        if (nb[k] > 0 && HeldInTranslation(nb[k])) nb[k] = 0;
      }
      // Slots are filled in turn, and each search sees the substitutes found before it, which
      // keeps the three nodes distinct and, where possible, off one line.
      for (int k = 0; k < 3; ++k)
        if (nb[k] <= 0) nb[k] = FindSubstituteNode(e, nb[(k + 1) % 3], nb[(k + 2) % 3], n);
      for (int v : nb) {
        if (v <= 0) continue;
        auto c = std::lower_bound(it->candidates.begin(), it->candidates.end(), v);
        if (c == it->candidates.end() || *c != v) it->candidates.insert(c, v);
      }
    }
  }
}

// The best triangle of three candidates around the node's projection; false (after its
// message) when the projection falls inside none.
static bool ChoosePenaltyTriangle(PenaltyCoupling& c) {
  const std::vector<int32_t>& K = c.candidates;
  const int k = static_cast<int>(K.size());
  double X[3];
  if (!Point(c.node, X)) return false;
  double best = -10;
  int bi = -1, bj = -1, bl = -1;
  // The drawing option for node spacing doubles as the tolerance of the inside test below.
  const double tol = Model().drawOptions.NodeSpacing;
  for (int i = 0; i < k; ++i)
    for (int j = i + 1; j < k; ++j)
      for (int l = j + 1; l < k; ++l) {
        double V[3][3], plane[4];
        if (!Point(K[static_cast<size_t>(i)], V[0]) || !Point(K[static_cast<size_t>(j)], V[1]) ||
            !Point(K[static_cast<size_t>(l)], V[2]) || !PlaneFromThreePoints(V[0], V[1], V[2], plane, false))
          continue;
        // With a unit normal in plane[0..2], h is the signed distance of the node from the plane,
        // and stepping back by h along the normal gives the projection.
        const double h = plane[0] * X[0] + plane[1] * X[1] + plane[2] * X[2] + plane[3];
        const double Xp[3] = {X[0] - h * plane[0], X[1] - h * plane[1], X[2] - h * plane[2]};
        bool outside = false;
        // The projection lies outside when its line to a corner meets the edge opposite that
        // corner.
        for (int v = 0; v < 3 && !outside; ++v) {
          double Y[3];
          outside = IntersectLines(Xp, V[v], V[(v + 1) % 3], V[(v + 2) % 3], Y, false, false, tol);
        }
        if (outside) continue;
        const double D = std::max({std::fabs(plane[0]), std::fabs(plane[1]), std::fabs(plane[2])});
        double G = 0;
        for (int v : {i, j, l}) G += Node(K[static_cast<size_t>(v)])->elementCount;
        // The first term favours planes square to an axis: D runs from 0.57735 (1/√3) to 1 and is
        // scaled to 0..1. The second adds 0.125 for each element beyond one per corner. An
        // axis-aligned triangle whose corners have 8, 2 and 2 elements scores 1 + 0.125 * 9 =
        // 2.125.
        const double score = (D - 0.57735) * 2.366023896841358 + 0.125 * (G - 3);
        // The strict comparison keeps the first of equal triangles, so the result depends on the
        // ascending order of the candidates.
        if (score > best) {
          best = score, bi = i, bj = j, bl = l;
          // The search grows with the cube of k, so for more than eight candidates a good enough
          // triangle ends it early.
          if (k > 8 && score > 1.4) goto done;
        }
      }
done:
  if (bi < 0) {
    UI().ShowMessageBox(
        FormatC("无法为节点%d形成罚关系，可能是因为该节点周围的单元形状不合理，或者该节点周围存在过多的受约束的节点！",
                c.node));
    return false;
  }
  // K refers to this same vector; the braces copy the three numbers before the assignment
  // overwrites it. Since bi < bj < bl, the result stays sorted.
  c.candidates = {K[static_cast<size_t>(bi)], K[static_cast<size_t>(bj)], K[static_cast<size_t>(bl)]};
  return true;
}

// Does not empty b.couplings, so the builder must arrive cleared. It also changes the restraints
// of the model itself, which the caller has to restore.
void BuildPenaltyCouplings(PenaltyBuilder& b) {
  if (SolidData().table.GetCount() == 0 || Model().project.solidsWithRotations) return;
  UI().ShowStatusText("正在形成保证协调连接的罚关系");
  const int H = Model().nodes.GetCount() ? Model().nodes.LastID() : 0;
  b.nonSolidCount.assign(static_cast<size_t>(H) + 1, -1);
  for (int p = 0; p < SolidData().table.GetCount(); ++p)
    for (int32_t n : SolidData().table.GetAt(p)->nodes) {
      ModelNode* m = Node(n);
      if (!m || n > H) continue;
      int16_t& c = b.nonSolidCount[static_cast<size_t>(n)];
      // The first solid at a node replaces -1 by the total element count, then each solid takes
      // one off. A node with four solids and one column goes from 5 to 1.
      if (c == -1) c = m->elementCount;
      --c;
    }
  // Membranes attached to solids leave the node no bending (Rx, Ry), plates no drilling (Rz).
  for (int p = 0; p < ShellData().table.GetCount(); ++p) {
    const ShellElement* s = ShellData().table.GetAt(p);
    if (s->type == 0) continue;
    for (int k = 0; k < s->CornerCount(); ++k) {
      const int n = s->nodes[k];
      if (n < 1 || n > H || b.nonSolidCount[static_cast<size_t>(n)] == -1) continue;
      ModelNode* m = Node(n);
      if (m) m->restraint |= s->type == 1 ? (8 | 16) : 32;
    }
  }
  bool any = false;
  for (int n = 1; n <= H; ++n) {
    const int16_t c = b.nonSolidCount[static_cast<size_t>(n)];
    // Only solids meet here and they give no rotational stiffness, so free rotations would leave
    // the equations singular.
    if (c == 0) {
      if (ModelNode* m = Node(n)) m->restraint |= 8 | 16 | 32;
    }
    any = any || c > 0;
  }
  if (!any) return;
  CollectPenaltyCandidates(b);
  const int count = static_cast<int>(b.couplings.size());
  // Runs backwards so that erasing a coupling does not shift those still to be visited.
  for (int p = count - 1; p >= 0; --p) {
    if (!ChoosePenaltyTriangle(b.couplings[static_cast<size_t>(p)])) b.couplings.erase(b.couplings.begin() + p);
    UI().ShowProgress(static_cast<double>(count - p) / count);
  }
}

// The property groups of one coupling, numbered from s; the count written.
static int WritePenaltyGroups(PenaltyCoupling& c, int s, std::string& out) {
  double Q[3][3];
  for (int i = 0; i < 3; ++i) Point(c.candidates[static_cast<size_t>(i)], Q[i]);
  const double tol = Model().drawOptions.VerticalNodeSpacing + 1e-8;
  int pair[3][2];
  // For each axis d, picks two candidates that lie apart along d. The pair (d, d + 1) is kept
  // unless its distance is below the tolerance; then the other pairs are tried and a larger
  // distance wins.
  for (int d = 0; d < 3; ++d) {
    int first = d, second = (d + 1) % 3;
    double diff = std::fabs(Q[second][d] - Q[first][d]);
    if (diff < tol)
      for (int step = 0; step < 2; ++step) {
        const int next = (second + 1) % 3;
        const double dn = std::fabs(Q[next][d] - Q[second][d]);
        if (dn > diff) first = second, second = next, diff = dn;
      }
    pair[d][0] = first, pair[d][1] = second;
  }
  const ModelNode* m = Node(c.node);
  const uint8_t R = m ? m->restraint : 0;
  int written = 0;
  for (int k = 0; k < 3; ++k) {
    if (R & kRotationBit[k]) continue;
    const int a = (k + 1) % 3, b = (k + 2) % 3;
    int cx, o;
    // For the rotation about k, the pair is separated along cx and its relative displacement is
    // measured along o, the remaining axis. The second choice of cx is used when the candidates
    // coincide along a.
    if (std::fabs(Q[pair[a][1]][a] - Q[pair[a][0]][a]) < tol)
      cx = b, o = a;
    else
      cx = a, o = b;
    const int f = pair[cx][0], g = pair[cx][1];
    c.pairs[k][0] = c.candidates[static_cast<size_t>(g)];
    c.pairs[k][1] = c.candidates[static_cast<size_t>(f)];
    double v[3] = {Q[g][0] - Q[f][0], Q[g][1] - Q[f][1], Q[g][2] - Q[f][2]};
    // Drops the part of the offset along o, since a small rotation moves points along o only
    // through their offset across it.
    v[o] = 0;
    const double L = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    double e[3] = {0, 0, 0};
    e[o] = 1;
    // w is the unit vector of v x e, and L * w gives the relative displacement along o per unit
    // rotation. For v = (0, 2, 0) and o = Z, w = (1, 0, 0) and L = 2, so the row for the coupled
    // node gets -2 at Rx.
    double w[3] = {v[1] * e[2] - v[2] * e[1], v[2] * e[0] - v[0] * e[2], v[0] * e[1] - v[1] * e[0]};
    const double wl = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    if (wl > 0)
      for (double& x : w) x /= wl;
    // Counts the rotation terms that will be non-zero; the 2 added below stands for the +1 and -1
    // of the two solid nodes.
    int t = 0;
    for (int j = 0; j < 3; ++j)
      if (!(R & kRotationBit[j]) && std::fabs(w[j]) > 1e-8) ++t;
    out += FormatC("%d 3 %d\n", s + written, t + 2);
    std::string zeros;
    for (int i = 0; i < o; ++i) zeros += "0 ";
    out += DATA_KEYS(alib::schema::kPenaltyCoefficients, "1 G=") + zeros +
           DATA_KEYS(alib::schema::kPenaltyCoefficients, "1 \n2 G=") + zeros +
           DATA_KEYS(alib::schema::kPenaltyCoefficients, "-1 \n3 G=0 0 0 ");
    for (int j = 0; j < 3; ++j)
      out += (!(R & kRotationBit[j]) && std::fabs(w[j]) > 1e-8) ? FormatC("%.5g ", -L * w[j]) : std::string("0 ");
    out += "\n";
    ++written;
  }
  return written;
}

void WritePenaltySegment(PenaltyBuilder& b, FILE* f) {
  if (b.couplings.empty() || Model().project.solidsWithRotations) return;
  // The header needs the total in advance, so this must skip the same held rotations as the group
  // and element loops do.
  int count = 0;
  for (const PenaltyCoupling& c : b.couplings) {
    const ModelNode* m = Node(c.node);
    for (uint8_t bit : kRotationBit) count += !(m && (m->restraint & bit));
  }
  std::string s = FormatC("\nPENALTY\n%d 3 4\n", count);
  int group = 1;
  // Must come before the element rows, because it also fills the pairs they print.
  for (PenaltyCoupling& c : b.couplings) group += WritePenaltyGroups(c, group, s);
  int m = 0;
  for (const PenaltyCoupling& c : b.couplings) {
    const ModelNode* node = Node(c.node);
    for (int k = 0; k < 3; ++k) {
      if (node && (node->restraint & kRotationBit[k])) continue;
      // Groups and elements are both numbered by coupling and then by axis, so element m uses
      // group m.
      ++m;
      s += FormatC(DATA_KEYS(alib::schema::kPenalty, "%d M=%d N=%d %d %d U=0.0 ACT=%d\n"), m, m, c.pairs[k][0],
                   c.pairs[k][1], c.node, c.stage);
    }
  }
  std::fwrite(s.data(), 1, s.size(), f);
}

// ---------------------------------------------------------------------------------------------
// Export

#include "model/exportcontext.h"
#include "model/modelkinds.h"

namespace {

PenaltyBuilder g_ExportPenalty;
ElementKindHooks g_SolidHooks;  // the solid kind's own hooks, wrapped below

// Clearing first drops couplings left from an earlier export, which would otherwise mix with the
// new ones.
void PenaltyRestraintMasks(std::vector<int>& count, std::vector<uint8_t>& mask) {
  if (g_SolidHooks.exportRestraintMasks) g_SolidHooks.exportRestraintMasks(count, mask);
  g_ExportPenalty.Clear();
  BuildPenaltyCouplings(g_ExportPenalty);
}

int PenaltyGroups(ExportContext& ctx) {
  // A failure of the solid group is passed on, and no PENALTY group is written after it.
  if (g_SolidHooks.exportGroups && !g_SolidHooks.exportGroups(ctx)) return 0;
  WritePenaltySegment(g_ExportPenalty, ctx.data);
  return 1;
}

// Hands out each stage by reference; the value stored there is what ACT= prints, so this has to
// run before the groups are written.
void PenaltyStages(const std::function<void(int, int16_t&)>& fn) {
  for (PenaltyCoupling& c : g_ExportPenalty.couplings) fn(c.storey, c.stage);
}

void PenaltyFinish() {
  if (g_SolidHooks.exportFinish) g_SolidHooks.exportFinish();
  g_ExportPenalty.Clear();
}

}  // namespace

void InstallPenaltyExport() {
  const ElementKindHooks* s = FindElementKind(kKindSolids);
  // Does nothing without a registered solid kind. Wrapping twice would save these functions as the
  // solid's own hooks, and they would then call themselves without end.
  if (!s || s->exportGroups == PenaltyGroups) return;
  g_SolidHooks = *s;
  ElementKindHooks h = *s;
  h.exportRestraintMasks = PenaltyRestraintMasks;
  h.exportGroups = PenaltyGroups;
  h.exportFinish = PenaltyFinish;
  h.visitExportStages = PenaltyStages;
  RegisterElementKind(h);
}
