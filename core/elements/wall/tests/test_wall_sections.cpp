// Section forces of walls against stress fields in equilibrium whose resultants are known in closed form.
#include <gtest/gtest.h>

#include <cmath>

#include "wall/tests/wall_fixture.h"
#include "wall/wall_sections.h"

using namespace kcore;

namespace {

// A plane stress field in equilibrium without body forces, in wall axes (x along axis 1 from the
// N1-N3 side, y up from the lower edge): s11 = p + k1 (y - yc), s22 = s + k2 (x - xc), s12 = 0.
struct Field {
  double p = 0, k1 = 0, yc = 0, s = 0, k2 = 0, xc = 0;
  double s11(double, double y) const { return p + k1 * (y - yc); }
  double s22(double x, double) const { return s + k2 * (x - xc); }
  double s12(double, double) const { return 0; }
};

}  // namespace

// The piers and the whole wall are checked against a field of vertical stress (free vertical sides),
// the parts above and below an opening against a field of horizontal stress (free horizontal sides):
// the cuts then see only the stress on the cut itself, so the sums are exact.
TEST(WallSections, ResultantsOfAStressFieldInEveryRegion) {
  const double t = 0.25, L = 6, H = 3, ang = 0.5;  // an oblique wall in plan
  const std::array<double, 3> e1{std::cos(ang), std::sin(ang), 0}, e2{0, 0, 1};
  for (const char* opening : {"N=1", "N=2 B=1.5 1.2 0.9 2.1", "N=2 B=1.2 2.4 0 1.8"}) {
    wt::Nodes n;
    auto add = [&](double x, double y) { return n.add(5 + x * e1[0], 7 + x * e1[1], 2 + y); };
    add(0, 0), add(L, 0), add(0, H), add(L, H);
    const WallGroup g =
        wt::read(std::string("M=1\n1 E=3E7 U=0.2 A=0\n1 M=1 Q=1 2 3 4 ") + opening + " H=0.25 L=0 ACT=1\n", n);
    WallMeshSet set;
    mesh_walls(g, n, set);
    const Wall& w = g.walls[0];
    const WallMesh& m = set.mesh[0];
    const auto axes = wall_axes(w, n);
    auto local = [&](int ref) {
      const auto P = wt::at(set, n, ref);
      const auto P1 = n.xyz(1);
      const double d[3] = {P[0] - P1[0], P[1] - P1[1], P[2] - P1[2]};
      return std::array<double, 2>{d[0] * e1[0] + d[1] * e1[1] + d[2] * e1[2],
                                   d[0] * e2[0] + d[1] * e2[1] + d[2] * e2[2]};
    };
    // Consistent node forces of the boundary tractions of each cell (2-point Gauss along each side).
    auto forces_of = [&](const Field& f) {
      return wall_section_forces(
          w, m, axes, [&](int ref) { return wt::at(set, n, ref); },
          [&](size_t c, double* F) {
            std::fill(F, F + 24, 0.0);
            const auto& cell = m.cells[c];
            std::array<std::array<double, 2>, 4> X;
            for (int k = 0; k < 4; ++k) X[size_t(k)] = local(cell.node[size_t(k)]);
            const int side[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
            for (const auto& sd : side) {
              const auto A = X[size_t(sd[0])], B = X[size_t(sd[1])];
              const double len = std::hypot(B[0] - A[0], B[1] - A[1]);
              const double nx = (B[1] - A[1]) / len, ny = -(B[0] - A[0]) / len;  // outward (counter-clockwise cell)
              for (double gp : {-1 / std::sqrt(3.0), 1 / std::sqrt(3.0)}) {
                const double x = A[0] + (B[0] - A[0]) * (1 + gp) / 2, y = A[1] + (B[1] - A[1]) * (1 + gp) / 2;
                const double tx = f.s11(x, y) * nx + f.s12(x, y) * ny, ty = f.s12(x, y) * nx + f.s22(x, y) * ny;
                const double Na[2] = {(1 - gp) / 2, (1 + gp) / 2};
                for (int e = 0; e < 2; ++e) {
                  double* Fn = F + 6 * sd[e];
                  for (int q = 0; q < 3; ++q) Fn[q] += Na[e] * t * len / 2 * (tx * e1[size_t(q)] + ty * e2[size_t(q)]);
                }
              }
            }
          });
    };
    const Field vert{0, 0, 0, -2.0, 0.8, L / 2}, horiz{1.5, 0.7, H / 2, 0, 0, 0};
    const WallSectionForces rv = forces_of(vert), rh = forces_of(horiz);

    const double i0 = w.B[3], i1 = w.B[3] + w.B[0], j0 = w.B[2], j1 = w.B[2] + w.B[1];
    // Horizontal cut [a, b]: N = int s22, Q = 0, M33 = int (x - xm) s22 (moment of the +2 face's stress).
    auto horizontal_cut = [&](double a, double b) {
      const double s = vert.s, k = vert.k2, c = vert.xc;
      return std::array<double, 3>{t * (s * (b - a) + k * ((b - c) * (b - c) - (a - c) * (a - c)) / 2), 0.0,
                                   t * k * (b - a) * (b - a) * (b - a) / 12};
    };
    // Vertical cut [a, b]: N = int s11, Q = 0, M33 = -int (y - ym) s11 (axis 2 x axis 1 = -axis 3).
    auto vertical_cut = [&](double a, double b) {
      const double p = horiz.p, k = horiz.k1, c = horiz.yc;
      return std::array<double, 3>{t * (p * (b - a) + k * ((b - c) * (b - c) - (a - c) * (a - c)) / 2), 0.0,
                                   -t * k * (b - a) * (b - a) * (b - a) / 12};
    };
    struct Want {
      int region;
      const WallSectionForces* got;
      std::array<double, 3> v;
    };
    const Want want[] = {{kWallWhole, &rv, horizontal_cut(0, L)},
                         {kWallLeft, &rv, horizontal_cut(0, i0)},
                         {kWallRight, &rv, horizontal_cut(i1, L)},
                         {kWallAbove, &rh, vertical_cut(j1, H)},
                         {kWallBelow, &rh, vertical_cut(0, j0)}};
    const std::vector<int> regions = wall_regions(w);
    for (const Want& wt : want) {
      const bool listed = std::find(regions.begin(), regions.end(), wt.region) != regions.end();
      ASSERT_EQ(wt.got->present[size_t(wt.region)], listed) << opening << " region " << wt.region;
      if (!listed) continue;
      const auto& B = wt.got->block[size_t(wt.region)];
      for (int end = 0; end < 2; ++end) {
        for (int c = 0; c < 3; ++c)
          EXPECT_NEAR(B[size_t(3 * end + c)], wt.v[size_t(c)], 1e-9)
              << opening << " region " << wt.region << " end " << end << " component " << c;
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(B[size_t(6 + 3 * end + c)], 0.0, 1e-9);
      }
    }
  }
}
