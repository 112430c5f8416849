// Area mesher: the boundary subdivision rules, the Delaunay and area invariants on squares,
// holes and random polygons with holes, the size rule at the end of refinement, the bound, and
// the pairing into quadrilaterals.
#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include <string>
#include <vector>
#include "mesher/areamesher.h"

namespace {
// Meshes small outlines and compares each result with values worked out separately: the region's
// area from its corner loops, triangle orientation, the circumcircle condition and the returned
// status. Each case builds its own mesher, feeds it through AddLoop, sets a target size where it
// wants one, then calls Generate. Pairing calls come after Generate because they consume its
// triangles. CheckMesh serves the unsmoothed runs, Generate(0, 0); smoothed or paired meshes are
// checked mainly by summed area.
const double kPi = 3.14159265358979323846;
using Loop = std::vector<std::pair<double, double>>;

// The modulo joins the last corner to the first, so callers don't repeat the starting point. A
// hole is simply another loop.
void AddLoop(AreaMesher& m, const Loop& loop) {
  for (size_t i = 0; i < loop.size(); ++i) {
    const auto& a = loop[i];
    const auto& b = loop[(i + 1) % loop.size()];
    m.AddBoundarySegment(a.first, a.second, b.first, b.second);
  }
}
// Shoelace sum; the absolute value makes the loop's direction irrelevant. The L outline of the
// smoothing test gives |0+24+15+15+24+0| / 2 = 39.
double LoopArea(const Loop& l) {
  double s = 0;
  for (size_t i = 0; i < l.size(); ++i) {
    const auto& a = l[i];
    const auto& b = l[(i + 1) % l.size()];
    s += a.first * b.second - b.first * a.second;
  }
  return std::fabs(s) / 2;
}
// Positive for counter-clockwise corners. The sign is kept so that CheckMesh can detect an
// inverted triangle.
double SignedArea(const MeshPoint* a, const MeshPoint* b, const MeshPoint* c) {
  return ((b->x - a->x) * (c->y - a->y) - (b->y - a->y) * (c->x - a->x)) / 2;
}
// Largest amount by which a neighbour's far vertex lies inside a triangle's circumcircle, over all
// inner edges, less twice the mesher's cocircularity tolerance of 1e-6 length units (<= 0: Delaunay).
double WorstDelaunay(const AreaMesher& m) {
  // A mesh without inner edges returns this start value and passes; callers look only at the sign.
  double worst = -1;
  for (const MeshTriangle* t : m.triangles)
    for (int k = 0; k < 3; ++k) {
      const MeshTriangle* n = t->nb[k];
      // Bit k of constrained marks the edge from v[k] to the next corner. The circumcircle
      // condition isn't demanded across such an edge, nor where there is no neighbour.
      if (!n || (t->constrained >> k & 1)) continue;
      const MeshPoint* d = nullptr;
      for (const MeshPoint* v : n->v)
        if (v != t->v[k] && v != t->v[(k + 1) % 3]) d = v;
      double dist = std::hypot(d->x - t->cx, d->y - t->cy);
      // The second allowance grows with the circle, since rounding in a large radius would
      // otherwise count as a violation.
      worst = std::max(worst, (t->radius - dist) - 2e-6 - 1e-9 * t->radius);
    }
  return worst;
}
// Checks the invariants of a finished triangle mesh of the region given by loops.
void CheckMesh(const AreaMesher& m, double area) {
  double sum = 0;
  for (const MeshTriangle* t : m.triangles) {
    double a = SignedArea(t->v[0], t->v[1], t->v[2]);
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_GT(a, 0) << "inverted or flat triangle";
    sum += a;
    EXPECT_EQ(m.PointInRegion(t->gx, t->gy), 1);
  }
  // With every triangle positive and inside the region, a matching sum excludes overlaps and gaps.
  // The tolerance is relative because areas here range from about 2 to millions.
  EXPECT_NEAR(sum, area, 1e-9 * area);
  EXPECT_LE(WorstDelaunay(m), 0);
  EXPECT_EQ(m.maxNeedAfterRefinement, 0);
}

TEST(AreaMesher, SquareOfTenWithSizeOne) {
  AreaMesher m;
  AddLoop(m, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  m.targetSize = 1;
  ASSERT_EQ(m.Generate(0, 0), 1);
  EXPECT_EQ(m.status, AreaMesher::kOk);
  // Every side cut into ten edges of length one.
  ASSERT_EQ(m.boundaryEdges.size(), 40u);
  for (const MeshEdge* e : m.boundaryEdges)
    EXPECT_NEAR(std::hypot(e->end->x - e->start->x, e->end->y - e->start->y), 1, 1e-9);
  CheckMesh(m, 100);
  // Equilateral triangles of side 1 cover 0.433 each, so about 231 would fill the square; the
  // limits bracket that loosely.
  EXPECT_GT(m.triangles.size(), 150u);
  EXPECT_LT(m.triangles.size(), 400u);
}

TEST(AreaMesher, SubdivisionThresholdsAndAutomaticSize) {
  // A side of 1.4 target lengths stays whole (4 edges), one of 1.6 is halved (8 edges).
  for (double f : {1.4, 1.6}) {
    AreaMesher m;
    AddLoop(m, {{0, 0}, {f, 0}, {f, f}, {0, f}});
    m.targetSize = 1;
    m.sizeTransition = 0;
    ASSERT_EQ(m.Generate(0, 0), 1);
    EXPECT_EQ(m.boundaryEdges.size(), f < 1.5 ? 4u : 8u) << f;
    CheckMesh(m, f * f);
  }
  AreaMesher a;
  AddLoop(a, {{0, 0}, {20, 0}, {20, 10}, {0, 10}});
  ASSERT_EQ(a.Generate(0, 0), 1);
  // No size was set, so Generate derives one: each extent enlarged by a tenth, 22 and 11, gives
  // about 1.556.
  EXPECT_NEAR(a.targetSize, 0.1 * std::sqrt(22.0 * 11.0), 1e-9);
  CheckMesh(a, 200);
}

TEST(AreaMesher, HoleIsRemovedAndFixedPointsAreOne) {
  AreaMesher m;
  AddLoop(m, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  AddLoop(m, {{4, 4}, {6, 4}, {6, 6}, {4, 6}});
  MeshPoint* p = m.AddPoint(2, 2);
  // A point within the tolerance returns the existing object, and (10, 10) finds the outline's
  // corner. That leaves 4 + 4 corners and one inner point, 9 in all.
  EXPECT_EQ(m.AddPoint(2, 2 + 5e-7), p);
  EXPECT_EQ(m.AddPoint(10, 10)->boundary, 1);
  EXPECT_EQ(m.points.size(), 9u);
  m.targetSize = 1;
  ASSERT_EQ(m.Generate(0, 0), 1);
  CheckMesh(m, 96);
  for (const MeshTriangle* t : m.triangles) EXPECT_FALSE(t->gx > 4 && t->gx < 6 && t->gy > 4 && t->gy < 6);
  // Compared by pointer: the fixed point itself must be a corner of some triangle, not a copy at
  // its place.
  bool used = false;
  for (const MeshTriangle* t : m.triangles)
    for (const MeshPoint* v : t->v) used = used || v == p;
  EXPECT_TRUE(used);
}

TEST(AreaMesher, ClosePointsWarnAndShrinkSizes) {
  for (int transition : {1, 0}) {
    AreaMesher m;
    std::vector<std::string> said;
    m.messageBox = [&](const char* t) { said.push_back(t); };
    AddLoop(m, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    MeshPoint* a = m.AddPoint(5, 5);
    MeshPoint* b = m.AddPoint(5.01, 5);
    m.targetSize = 1;
    m.sizeTransition = (unsigned char)transition;
    ASSERT_EQ(m.Generate(0, 0), 1);
    // With the transition on, both sizes shrink to twice the 0.01 gap; with it off, the size stays
    // at the target and no message appears.
    if (transition) {
      ASSERT_EQ(said.size(), 1u);
      EXPECT_EQ(said[0], "区域内存在距离过近的两个点，这有可能造成剖分失败！");
      EXPECT_NEAR(a->size, 0.02, 1e-12);
      EXPECT_NEAR(b->size, 0.02, 1e-12);
    } else {
      EXPECT_TRUE(said.empty());
      EXPECT_DOUBLE_EQ(a->size, 1);
    }
    CheckMesh(m, 100);
  }
}

TEST(AreaMesher, RefinementIsBoundedAndReports) {
  AreaMesher m;
  std::string said;
  m.messageBox = [&](const char* t) { said = t; };
  AddLoop(m, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  // This size would need thousands of points, so the bound of 50 insertions is certain to stop the
  // run.
  m.targetSize = 0.1;
  m.maxInsertions = 50;
  EXPECT_EQ(m.Generate(0, 0), 0);
  EXPECT_EQ(m.status, AreaMesher::kBoundReached);
  EXPECT_EQ(m.insertions, 50);
  // rfind from position 0 tests the beginning only, leaving the rest of the message free.
  EXPECT_EQ(said.rfind("剖分失败！", 0), 0u);
  AreaMesher none;
  EXPECT_EQ(none.Generate(1, 10), 0);
  EXPECT_EQ(none.status, AreaMesher::kNoBoundary);
  AreaMesher flat;
  flat.AddBoundarySegment(0, 0, 0, 0);
  EXPECT_EQ(flat.Generate(1, 10), 0);
  EXPECT_EQ(flat.status, AreaMesher::kDegenerate);
}

// Random star-shaped outlines with one or two holes, and size targets of several scales.
TEST(AreaMesher, RandomPolygonsWithHoles) {
  // The fixed seed repeats the same polygons each run, so a reported trial number can be
  // reproduced.
  std::mt19937 rng(2024);
  std::uniform_real_distribution<double> U(0, 1);
  for (int trial = 0; trial < 12; ++trial) {
    AreaMesher m;
    int n = 5 + trial % 9;
    Loop outer;
    double scale = trial % 3 == 0 ? 1000 : 10;
    for (int i = 0; i < n; ++i) {
      // The jitter is below one angular step, so corners keep their order around the origin and
      // the outline can't cross itself.
      double a = 2 * kPi * (i + 0.3 * U(rng)) / n, r = scale * (0.6 + 0.4 * U(rng));
      outer.push_back({r * std::cos(a), r * std::sin(a)});
    }
    AddLoop(m, outer);
    double area = LoopArea(outer);
    int holes = 1 + trial % 2;
    for (int h = 0; h < holes; ++h) {
      // Small triangles or squares well inside the kernel of the star.
      double cx = (h == 0 ? -0.12 : 0.12) * scale, cy = 0.05 * scale * (U(rng) - 0.5), r = 0.08 * scale;
      Loop hole;
      int k = 3 + (trial + h) % 3;
      for (int i = 0; i < k; ++i)
        hole.push_back({cx + r * std::cos(2 * kPi * i / k), cy + r * std::sin(2 * kPi * i / k)});
      AddLoop(m, hole);
      // Two holes lie at least 0.08 scale apart, so their areas can be subtracted separately.
      area -= LoopArea(hole);
    }
    m.targetSize = scale * (0.03 + 0.1 * U(rng));
    ASSERT_EQ(m.Generate(0, 0), 1) << trial;
    ASSERT_TRUE(m.conforming);
    CheckMesh(m, area);
  }
}

TEST(AreaMesher, SmoothingKeepsOutlineAndArea) {
  AreaMesher m;
  Loop l = {{0, 0}, {8, 0}, {8, 3}, {3, 3}, {3, 8}, {0, 8}};
  AddLoop(m, l);
  m.targetSize = 0.7;
  ASSERT_EQ(m.Generate(1, 10), 1);
  double sum = 0;
  for (const MeshTriangle* t : m.triangles) sum += SignedArea(t->v[0], t->v[1], t->v[2]);
  // Moving inner points can't change a signed sum; a difference from 39 would mean the outline
  // moved.
  EXPECT_NEAR(sum, LoopArea(l), 1e-9);
  for (const MeshPoint* p : m.points) {
    // No inner fixed points were added, so every immovable point must lie on the outline, reported
    // as -1.
    if (!p->movable) {
      EXPECT_EQ(m.PointInRegion(p->x, p->y), -1);
    }
  }
}

TEST(MeshPairing, SquareRhombusAndSplits) {
  {
    AreaMesher m;
    AddLoop(m, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    m.targetSize = 1;
    ASSERT_EQ(m.Generate(0, 0), 1);
    ASSERT_EQ(m.triangles.size(), 2u);
    ASSERT_EQ(m.MergeTrianglePairs(80, 10, 1, 10), 1);
    EXPECT_EQ(m.quadrilaterals.size(), 1u);
    EXPECT_TRUE(m.triangles.empty());
  }
  // The rhombus has quality 0.36. At 80 percent the thresholds fall from 0.9 to 0.2 and the pair
  // is taken at 0.3; at 5 percent 5 * 10 * 0.01 = 0.5, so no round runs.
  for (int percent : {80, 5}) {
    AreaMesher m;
    double h = std::sqrt(3.0) / 2;
    AddLoop(m, {{0, 0}, {1, 0}, {1.5, h}, {0.5, h}});
    m.targetSize = 1;
    ASSERT_EQ(m.Generate(0, 0), 1);
    ASSERT_EQ(m.triangles.size(), 2u);
    ASSERT_EQ(m.MergeTrianglePairs(percent, 10, 0, 0), 1);
    EXPECT_EQ(m.quadrilaterals.size(), percent == 80 ? 1u : 0u);
  }
  {
    AreaMesher m;
    AddLoop(m, {{0, 0}, {1, 0}, {0, 1}});
    m.targetSize = 1;
    ASSERT_EQ(m.Generate(0, 0), 1);
    ASSERT_EQ(m.SplitTrianglePairsToQuads(80, 10, 1, 10), 1);
    // A lone triangle is split through its centroid and side midpoints into three.
    EXPECT_EQ(m.quadrilaterals.size(), 3u);
    EXPECT_TRUE(m.triangles.empty());
  }
  {
    AreaMesher m;
    AddLoop(m, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    m.targetSize = 1;
    ASSERT_EQ(m.Generate(0, 0), 1);
    ASSERT_EQ(m.SplitTrianglePairsToQuads(80, 10, 1, 10), 1);
    ASSERT_EQ(m.quadrilaterals.size(), 4u);
    // The four side midpoints stay on the boundary through smoothing.
    int onSide = 0;
    for (const MeshPoint* p : m.points) {
      // Exact comparison with 0 and 1 works because these midpoints are averages of exact corners
      // and must not move.
      bool mid = (std::fabs(p->x - 0.5) < 1e-12 && (p->y == 0 || p->y == 1)) ||
                 (std::fabs(p->y - 0.5) < 1e-12 && (p->x == 0 || p->x == 1));
      if (mid) {
        ++onSide;
        EXPECT_EQ(p->movable, 0);
      }
    }
    EXPECT_EQ(onSide, 4);
    double sum = 0;
    for (const MeshQuad* q : m.quadrilaterals)
      sum += SignedArea(q->v[0], q->v[1], q->v[2]) + SignedArea(q->v[0], q->v[2], q->v[3]);
    EXPECT_NEAR(sum, 1, 1e-12);
  }
  {
    // Mixed mode on a larger region: quadrilaterals and triangles together cover the area.
    AreaMesher m;
    AddLoop(m, {{0, 0}, {6, 0}, {6, 4}, {0, 4}});
    m.targetSize = 0.5;
    ASSERT_EQ(m.Generate(1, 10), 1);
    std::vector<double> before;
    for (const MeshPoint* p : m.points) before.push_back(p->x);
    // Zero passes must leave every coordinate exactly as it was.
    m.SmoothTriangles(0);
    for (size_t i = 0; i < m.points.size(); ++i) EXPECT_EQ(m.points[i]->x, before[i]);
    ASSERT_EQ(m.MergeTrianglePairs(80, 10, 1, 10), 1);
    EXPECT_GT(m.quadrilaterals.size(), m.triangles.size());
    double sum = 0;
    for (const MeshQuad* q : m.quadrilaterals)
      sum += SignedArea(q->v[0], q->v[1], q->v[2]) + SignedArea(q->v[0], q->v[2], q->v[3]);
    for (const MeshTriangle* t : m.triangles) sum += SignedArea(t->v[0], t->v[1], t->v[2]);
    EXPECT_NEAR(sum, 24, 1e-9);
  }
}
}  // namespace
