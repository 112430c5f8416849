// Reading WALL groups and meshing wall panels.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "wall/tests/wall_fixture.h"

using namespace kcore;

namespace {

const char* kMaterial = "1 W=25 U=0.2 E=3E7 A=1E-5\n";

// Side ratio of a cell in metres.
double ratio(const WallMeshSet& s, const wt::Nodes& n, const WallMesh::Cell& c) {
  auto d = [&](int a, int b) {
    const auto p = wt::at(s, n, a), q = wt::at(s, n, b);
    return std::hypot(std::hypot(p[0] - q[0], p[1] - q[1]), p[2] - q[2]);
  };
  const double w = d(c.node[0], c.node[1]), h = d(c.node[0], c.node[3]);
  return std::max(w, h) / std::min(w, h);
}

}  // namespace

TEST(WallModel, ReadsMaterialsLoadsAndElementLines) {
  wt::Nodes n;
  n.add(0, 0, 0), n.add(6, 0, 0), n.add(0, 0, 3), n.add(6, 0, 3);
  const WallGroup g = wt::read(
      "M=2 L=1 Z=-1 I=0 0 0 O=2 T=0\n"
      "1 W=25 U=0.2 E=3E7 A=1E-5\n"
      "2 I=30 A=1.2E-5\n"
      "1 2 3 4 P=2.50 S=1.00 2.00 3.00 4.00 5.00 6.00\n"
      "C    1 --------------- Level    1 ---------------\n"
      "1 M=2 Q=1 2 3 4 N=2 E=0 P=1 H=0.2 B=1.5 1.8 0.9 2 ECC=0.05 L=0 1 ACT=1\n",
      n);
  ASSERT_EQ(g.materials.size(), 2u);
  EXPECT_DOUBLE_EQ(g.materials[0].E, 3e7);
  EXPECT_DOUBLE_EQ(g.materials[0].nu, 0.2);
  EXPECT_GT(g.materials[1].E, 1e7);  // the grade's modulus
  EXPECT_DOUBLE_EQ(g.materials[1].nu, 0.2);
  EXPECT_TRUE(g.self_weight);
  ASSERT_EQ(g.load_records.size(), 1u);
  EXPECT_DOUBLE_EQ(g.load_records[0].S[0], 1.0);
  EXPECT_DOUBLE_EQ(g.load_records[0].S[6], 2.5);
  ASSERT_EQ(g.walls.size(), 1u);
  const Wall& w = g.walls[0];
  EXPECT_EQ(w.material, 2);
  EXPECT_EQ(w.node, (std::array<int, 4>{1, 2, 3, 4}));
  EXPECT_TRUE(w.has_opening());
  EXPECT_FALSE(w.is_door());
  EXPECT_DOUBLE_EQ(w.B[3], 2.0);
  EXPECT_DOUBLE_EQ(w.thickness, 0.2);
  EXPECT_EQ(w.loads, (std::vector<int>{0, 1}));
}

TEST(WallModel, RefusesWhatCannotBeBuilt) {
  wt::Nodes n;
  n.add(0, 0, 0), n.add(6, 0, 0), n.add(0, 0, 3), n.add(6, 0, 3), n.add(12, 0, 0);
  const std::string head = std::string("M=1\n") + kMaterial;
  const char* bad[] = {
      "1 M=2 Q=1 2 3 4 N=1 H=0.2 L=0 ACT=1\n",                                       // material line missing
      "1 M=1 Q=1 2 3 9 N=1 H=0.2 L=0 ACT=1\n",                                       // node missing
      "1 M=1 Q=1 2 3 4 N=1 H=0 L=0 ACT=1\n",                                         // no thickness
      "1 M=1 Q=1 2 5 4 N=1 H=0.2 L=0 ACT=1\n",                                       // corners in a line
      "1 M=1 Q=1 2 3 4 N=2 H=0.2 B=1 1 0.5 5.5 L=0 ACT=1\n",                         // opening past the right side
      "1 M=1 Q=1 2 3 4 N=2 H=0.2 B=1 2.5 0.5 2 L=0 ACT=1\n",                         // opening through the top
      "1 M=1 Q=1 2 3 4 N=1 H=0.2 L=1 ACT=1\n",                                       // load record missing
      "1 M=1 Q=1 2 3 4 N=1 H=0.2 L=0 ACT=1\n1 M=1 Q=1 2 3 4 N=1 H=0.2 L=0 ACT=1\n",  // twice
      "1 M=1 Q=1 2 3 4 N=1 H=0.2 R=100000 2 L=0 ACT=1\n",                            // a subdivision no byte holds
      "1 M=1 Q=1 2 3 4 N=3 H=0.2 L=0 ACT=1\n",                                       // no such opening kind
  };
  for (const char* b : bad) EXPECT_THROW(wt::read(head + b, n), CoreError) << b;
  EXPECT_THROW(wt::read("M=2\n" + std::string(kMaterial), n), CoreError);  // fewer material lines
  // A load list as long as the load cases, however many.
  std::string list = "L=";
  for (int c = 1; c <= 80; ++c) list += std::string(c == 80 ? "1 " : "0 ") + (c % 30 == 0 ? "&\n" : "");
  const WallGroup g = wt::read(std::string("M=1 L=1\n") + kMaterial + "1 2 3 4 P=1 S=0 0 0 0 0 0\n" +
                                   "1 M=1 Q=1 2 3 4 N=1 H=0.2 " + list + "ACT=1\n",
                               n, 80);
  ASSERT_EQ(g.walls[0].loads.size(), 80u);
  EXPECT_EQ(g.walls[0].loads[79], 1);
}

TEST(WallMesh, OpeningsAndSubdivisionsSetTheGrid) {
  struct Case {
    const char* line;
    int cells;
    double max_ratio;
  };
  const Case cases[] = {
      {"1 M=1 Q=1 2 3 4 N=1 H=0.2 L=0 ACT=1\n", 1, 2.0},                      // 6 x 3: one cell
      {"1 M=1 Q=1 2 3 4 N=1 H=0.2 R=3 2 L=0 ACT=1\n", 6, 2.0},                // requested 3 x 2
      {"1 M=1 Q=1 2 3 4 N=2 H=0.2 B=1.5 1.5 0.9 2.25 L=0 ACT=1\n", -1, 2.0},  // window
      {"1 M=1 Q=1 2 3 4 N=2 H=0.2 B=1.2 2.4 0 0.6 L=0 ACT=1\n", -1, 2.0},     // door
  };
  for (const Case& c : cases) {
    wt::Nodes n;
    n.add(0, 0, 0), n.add(6, 0, 0), n.add(0, 0, 3), n.add(6, 0, 3);
    const WallGroup g = wt::read(std::string("M=1\n") + kMaterial + c.line, n);
    WallMeshSet s;
    mesh_walls(g, n, s);
    const WallMesh& m = s.mesh[0];
    if (c.cells > 0) {
      EXPECT_EQ(static_cast<int>(m.cells.size()), c.cells) << c.line;
    }
    double area = 0;
    for (const WallMesh::Cell& cell : m.cells) {
      EXPECT_LE(ratio(s, n, cell), c.max_ratio + 1e-9) << c.line;
      area += (m.u[size_t(cell.i + 1)] - m.u[size_t(cell.i)]) * 6 * (m.v[size_t(cell.j + 1)] - m.v[size_t(cell.j)]) * 3;
      for (int r : cell.node) EXPECT_NE(r, 0);
    }
    const Wall& w = g.walls[0];
    const double hole = w.has_opening() ? w.B[0] * w.B[1] : 0.0;
    EXPECT_NEAR(area, 18.0 - hole, 1e-9) << c.line;  // the cells cover the panel less the opening
    if (w.has_opening()) {
      EXPECT_NEAR(m.u[size_t(m.i_open[0])] * 6, w.B[3], 1e-9);
      EXPECT_NEAR(m.u[size_t(m.i_open[1])] * 6, w.B[3] + w.B[0], 1e-9);
      EXPECT_NEAR(m.v[size_t(m.j_open[0])] * 3, w.B[2], 1e-9);
      EXPECT_NEAR(m.v[size_t(m.j_open[1])] * 3, w.B[2] + w.B[1], 1e-9);
    }
  }
}

// Walls that share an edge (stacked, side by side, at a corner) meet node to node, however their
// openings differ; a model node on a wall's edge is a node of its mesh.
TEST(WallMesh, NeighboursMeetNodeToNode) {
  wt::Nodes n;
  // Two storeys of a 6 m wall line, a 4 m wall beside it and a wall at right angles at x = 10.
  const int a = n.add(0, 0, 0), b = n.add(6, 0, 0), c = n.add(0, 0, 3), d = n.add(6, 0, 3);
  const int e = n.add(0, 0, 6), f = n.add(6, 0, 6), g1 = n.add(10, 0, 0), g2 = n.add(10, 0, 3);
  const int h1 = n.add(10, 5, 0), h2 = n.add(10, 5, 3);
  const int mid = n.add(8, 0, 3);  // a beam node on the top edge of the 4 m wall
  char text[2048];
  std::snprintf(text, sizeof text,
                "M=1\n%s"
                "1 M=1 Q=%d %d %d %d N=2 H=0.2 B=1.5 1.5 0.9 2.25 L=0 ACT=1\n"
                "2 M=1 Q=%d %d %d %d N=2 H=0.2 B=1 2.1 0 0.7 L=0 ACT=1\n"
                "3 M=1 Q=%d %d %d %d N=1 H=0.2 L=0 ACT=1\n"
                "4 M=1 Q=%d %d %d %d N=2 H=0.2 B=2 1.2 1.2 1.5 L=0 ACT=1\n",
                kMaterial, a, b, c, d, c, d, e, f, b, g1, d, g2, g1, h1, g2, h2);
  const WallGroup g = wt::read(text, n);
  WallMeshSet s;
  mesh_walls(g, n, s);

  // No two mesh nodes at one place, and every cell corner of one wall that lies on another wall's
  // edge is a node of that wall as well.
  std::map<std::array<long long, 3>, std::set<int>> at;
  for (const WallMesh& m : s.mesh)
    for (const WallMesh::Cell& cell : m.cells)
      for (int r : cell.node) {
        const auto p = wt::at(s, n, r);
        at[{std::llround(p[0] * 1e6), std::llround(p[1] * 1e6), std::llround(p[2] * 1e6)}].insert(r);
      }
  for (const auto& [p, refs] : at) EXPECT_EQ(refs.size(), 1u) << p[0] << " " << p[1] << " " << p[2];

  // The shared edges carry the same points from both sides.
  auto edge_points = [&](int w, bool horizontal, int line) {
    const WallMesh& m = s.mesh[size_t(w)];
    std::set<int> r;
    if (horizontal) {
      for (int i = 0; i < m.nu(); ++i)
        if (m.at(i, line)) r.insert(m.at(i, line));
    } else {
      for (int j = 0; j < m.nv(); ++j)
        if (m.at(line, j)) r.insert(m.at(line, j));
    }
    return r;
  };
  EXPECT_EQ(edge_points(0, true, s.mesh[0].nv() - 1).size(), s.mesh[0].u.size());
  // The door's threshold has no nodes of the upper wall, the wall below holds all of them.
  const std::set<int> top0 = edge_points(0, true, s.mesh[0].nv() - 1), bottom1 = edge_points(1, true, 0);
  for (int r : bottom1) EXPECT_TRUE(top0.count(r)) << r;
  const std::set<int> right0 = edge_points(0, false, s.mesh[0].nu() - 1), left2 = edge_points(2, false, 0);
  EXPECT_EQ(right0, left2);
  const std::set<int> right2 = edge_points(2, false, s.mesh[2].nu() - 1), left3 = edge_points(3, false, 0);
  EXPECT_EQ(right2, left3);
  EXPECT_TRUE(edge_points(2, true, s.mesh[2].nv() - 1).count(mid));
}
