// wall/wall_model: reading the WALL group.
#include "wall/wall_model.h"

#include <kavellib/records.h>

#include <cmath>
#include <cstdio>
#include <set>

#include "kavelcore/coreerror.h"

namespace kcore {
namespace {

// Turns the lines of a WALL segment into a WallGroup and stops with a coded message on input it
// cannot accept. The header's counts decide how many of the next lines are materials and how many
// are load records; what follows is read as walls, so the order of the lines is part of the
// format. Each wall is filled from its keys, then checked against those counts, the model's nodes
// and its own geometry, and joins the group only after passing.
std::string wall_text(const char* f, int a) {
  char b[256];
  std::snprintf(b, sizeof b, f, a);
  return b;
}
std::string wall_text2(const char* f, int a, int b2) {
  char b[256];
  std::snprintf(b, sizeof b, f, a, b2);
  return b;
}

// A material line: "n [M=mass] [W=weight] [U=poisson] [I=grade] [E=modulus] A=expansion". A concrete
// given by its grade alone takes the grade's modulus and Poisson's ratio 0.2.
WallMaterial read_material(const DataLine& l, int unit) {
  l.known_keys("WALL", alib::schema::kWallMaterial);
  check_material_values(l);
  WallMaterial mat;
  double v = 0, grade = 0;
  if (l.reals("M", &v, 1) > 0) mat.density = v;
  if (l.reals("W", &v, 1) > 0) mat.weight = v;
  if (l.reals("U", &v, 1) > 0) mat.nu = v;
  if (l.reals("I", &v, 1) > 0) grade = v;
  if (l.reals("E", &v, 1) > 0) mat.E = v;
  if (l.reals("A", &v, 1) > 0) mat.alpha = v;
  // A modulus given on the line wins, because the grade's is looked up only while mat.E is not
  // positive. The ratio goes by the presence of U instead, so an explicit U=0 is kept.
  if (grade > 1) {
    if (mat.E <= 0) mat.E = DMaterial::GetElasticModuleFromConcret(grade, unit);
    if (!l.has("U")) mat.nu = 0.2;
  }
  return mat;
}

// A load line: "k 2 3 4 P=S7 S=S1 .. S6".
WallLoadRecord read_load(const DataLine& l) {
  l.known_keys("WALL", alib::schema::kWallLoad);
  WallLoadRecord r;
  double s[6] = {0, 0, 0, 0, 0, 0};
  l.reals("S", s, 6);
  for (int k = 0; k < 6; ++k) r.S[size_t(k)] = s[k];
  l.reals("P", &r.S[6], 1);
  return r;
}

}  // namespace

void read_wall_segment(const Segment& s, int unit, int cases, const WallNodeAccess& nodes, WallGroup& g,
                       std::vector<std::string>& warnings) {
  if (s.lines.empty()) return;
  const DataLine& h = s.lines[0];
  h.known_keys("WALL", alib::schema::kWallHead);
  int nmat = 0, nload = 0, z = 0;
  h.ints("M", &nmat, 1);
  h.ints("L", &nload, 1);
  if (h.ints("Z", &z, 1) > 0 && z == -1) g.self_weight = true;
  // Must precede need(), where a negative count would wrap: with i = 1, i + size_t(-1) is 0 and
  // would pass.
  if (nmat < 0 || nload < 0) core_stop("CORE-01", "WALL header gives a negative count", "WALL 头行的数目为负");
  size_t i = 1;
  // Called while i stands on the first line of a block, so the loops cannot run past the segment.
  // With M=2, L=1 and 3 lines in all, the materials pass (1 + 2 = 3) and the load record stops (3
  // + 1 = 4).
  auto need = [&](int count, const char* en, const char* zh) {
    if (i + size_t(count) > s.lines.size())
      core_stop("CORE-01", std::string("WALL holds fewer ") + en + " lines than its header gives",
                std::string("WALL 的") + zh + "行数少于头行给出的数目");
  };
  need(nmat, "material", "材料");
  for (int k = 0; k < nmat; ++k, ++i) g.materials.push_back(read_material(s.lines[i], unit));
  need(nload, "load", "荷载");
  for (int k = 0; k < nload; ++k, ++i) g.load_records.push_back(read_load(s.lines[i]));

  std::set<int> seen;
  for (; i < s.lines.size(); ++i) {
    const DataLine& l = s.lines[i];
    int lead = 0;
    // Lines without a leading number of at least 1 are skipped, not refused.
    if (l.leading(&lead, 1) < 1 || lead < 1) continue;
    l.known_keys("WALL", alib::schema::kWall);
    Wall w;
    w.number = lead;
    w.line_no = l.line_no;
    const std::string who = wall_text("Wall %d", w.number), zh = wall_text("墙 %d", w.number);
    if (!seen.insert(w.number).second) core_stop_at(l, "CORE-11", who + " is given twice", zh + " 重复");
    l.ints("M", &w.material, 1);
    int q[4] = {0, 0, 0, 0};
    l.ints("Q", q, 4);
    for (int c = 0; c < 4; ++c) w.node[size_t(c)] = q[c];
    l.ints("N", &w.opening_kind, 1);
    l.reals("H", &w.thickness, 1);
    if (w.opening_kind == 2) l.reals("B", w.B.data(), 4);
    int r[2] = {1, 1};
    // The opening kind must be known by now: a wall of kind 2 takes B and keeps its 1 x 1
    // subdivision even if R is given.
    if (l.ints("R", r, 2) > 0 && w.opening_kind != 2) {
      // The pre-processor keeps each count in a byte; more would only exhaust the memory.
      if (r[0] > 255 || r[1] > 255)
        core_stop_at(
            l, "CORE-12",
            wall_text2("Wall %d asks for %d subdivisions (at most 255 along a side)", w.number, std::max(r[0], r[1])),
            wall_text2("墙 %d 的细分数 %d 过大(每边至多 255)", w.number, std::max(r[0], r[1])));
      w.sub_h = std::max(1, r[0]);
      w.sub_v = std::max(1, r[1]);
    }
    l.reals("ECC", &w.eccentricity, 1);
    if (l.has("L")) {
      // The list is cut back to the values actually read, so it can be shorter than the number of
      // load cases.
      std::vector<int> ld(size_t(std::max(cases, 1)), 0);  // one per load case; more are not read
      const int got = l.ints("L", ld.data(), static_cast<int>(ld.size()));
      ld.resize(size_t(std::max(got, 0)));
      w.loads = ld;
    }

    // Checks: the group's own references, then the outline and the opening.
    if (w.material < 1 || w.material > nmat)
      core_stop_at(l, "CORE-03",
                   wall_text2("Wall %d refers to material line %d, which does not exist", w.number, w.material),
                   wall_text2("墙 %d 的材料 %d 不存在", w.number, w.material));
    // The range test stands first so that defined() and xyz() are asked only about numbers from 1
    // to count().
    for (int n : w.node)
      if (n < 1 || n > nodes.count() || !nodes.defined(n))
        core_stop_at(l, "CORE-02", wall_text2("Node %d of wall %d does not exist", n, w.number),
                     wall_text2("墙 %d 的节点 %d 不存在", w.number, n));
    for (int ld : w.loads)
      if (ld < 0 || ld > nload)
        core_stop_at(l, "CORE-03", wall_text2("Wall %d refers to load record %d, which does not exist", w.number, ld),
                     wall_text2("墙 %d 的荷载 %d 不存在", w.number, ld));
    // The negated form also refuses a thickness that is not a number.
    if (!(w.thickness > 0)) core_stop_at(l, "CORE-12", who + " has no thickness", zh + " 厚度为零");
    if (w.opening_kind != 1 && w.opening_kind != 2)
      core_stop_at(l, "CORE-12",
                   wall_text2("Wall %d has the opening kind %d (1 none, 2 one opening)", w.number, w.opening_kind),
                   wall_text2("墙 %d 的洞口类型 %d 无效(1 无洞, 2 一个洞)", w.number, w.opening_kind));
    const auto P1 = nodes.xyz(w.node[0]), P2 = nodes.xyz(w.node[1]), P3 = nodes.xyz(w.node[2]),
               P4 = nodes.xyz(w.node[3]);
    const double L = point_distance(P1, P2), H = point_distance(P1, P3), top = point_distance(P3, P4),
                 right = point_distance(P2, P4);
    // The longest side scales the tolerances, which makes the outline test independent of the
    // length unit.
    const double size = std::max({L, H, top, right});
    // The panel must be a true quadrilateral: no side of zero length and the corners not in a line.
    const double e1[3] = {P2[0] - P1[0], P2[1] - P1[1], P2[2] - P1[2]};
    const double e2[3] = {P3[0] - P1[0], P3[1] - P1[1], P3[2] - P1[2]};
    const double nx = e1[1] * e2[2] - e1[2] * e2[1], ny = e1[2] * e2[0] - e1[0] * e2[2],
                 nz = e1[0] * e2[1] - e1[1] * e2[0];
    // This is twice the area of the triangle N1 N2 N3; N4 is tested only through the side lengths.
    // For a longest side of 10, sides below 1e-5 and values below 1e-4 are refused.
    const double area = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!(size > 0) || std::min({L, H, top, right}) < 1e-6 * size || area < 1e-6 * size * size)
      core_stop_at(l, "CORE-12", who + " has a degenerate outline (coincident or collinear corners)",
                   zh + " 的角点重合或共线");
    if (w.has_opening()) {
      const double b1 = w.B[0], b2 = w.B[1], b3 = w.B[2], b4 = w.B[3], tol = 1e-5;
      // With L = 6 and H = 3, an opening of width 1 at left distance 4 passes (5 < 5.99999), while
      // at distance 5 it reaches the edge and stops.
      if (!(b1 > tol) || !(b2 > tol) || b4 < tol || b4 + b1 > L - tol || b3 < -tol || b3 + b2 > H - tol)
        core_stop_at(
            l, "CORE-12",
            who + ": the opening does not lie inside the wall (it must keep a margin at the sides and the top)",
            zh + ": 洞口不在墙内(两侧和上方须留有墙体)");
      // A sill slightly below the edge but within the tolerance, such as -5e-6, becomes exactly
      // zero.
      if (b3 < 0) w.B[2] = 0;
    }
    g.walls.push_back(std::move(w));
  }
}

}  // namespace kcore
