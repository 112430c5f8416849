// stability/geometric_stiffness: the geometric stiffness of the beam-columns under their axial forces.
//
// Member axes, node freedoms u1 u2 u3 r1 r2 r3 at I then J (as the member stiffness). With the axial
// force N (tension positive) and the length L between the nodes, the consistent geometric stiffness of
// the cubic bending shapes is, in the 1-2 plane over (u2 I, r3 I, u2 J, r3 J),
//
//     N / (30 L) [  36   3L  -36   3L ]
//                [  3L  4L2  -3L  -L2 ]
//                [ -36  -3L   36  -3L ]
//                [  3L  -L2  -3L  4L2 ]
//
// and in the 1-3 plane over (u3 I, r2 I, u3 J, r2 J) the same with the signs of the terms that couple a
// translation with a rotation reversed (there the slope du3/dx is -r2). A member whose bending moments
// in one plane are released at both ends is a straight bar in that plane: N / L [1 -1; -1 1] over the
// two translations. Compression (N < 0) makes the matrix negative: it softens the member. The matrix is
// formed between the member's ends and reaches the nodes through the end offsets, as the stiffness does.
#include <algorithm>
#include <cmath>

#include "frame/frame_group.h"
#include "stability/stability.h"

namespace kcore {
namespace {

// Combined displacements of a member's twelve node freedoms, global axes.
Vec12 member_displacements(const MemberCalc& mc, const Assembly& a, const std::vector<double>& x,
                           const std::vector<double>& factors) {
  Vec12 u = member_equation_displacements(mc, x);
  for (size_t c = 0; c < factors.size(); ++c) add_prescribed_displacements(mc, a, c, factors[c], u);
  return u;
}

double axial_force(const MemberCalc& mc, const Assembly& a, const std::vector<double>& x,
                   const std::vector<double>& factors) {
  const Vec12 ug = member_displacements(mc, a, x, factors);
  Vec12 ul;
  mc.fm.to_local(ug, ul);
  const Mat12 K = mc.fm.k_local();
  // Forces on the member from its nodes along axis 1: -N at I, +N at J.
  double fI = 0.0, fJ = 0.0;
  for (int j = 0; j < 12; ++j) {
    fI += K[0][j] * ul[j];
    fJ += K[6][j] * ul[j];
  }
  for (size_t c = 0; c < factors.size() && c < mc.fixed_local.size(); ++c) {
    fI += factors[c] * mc.fixed_local[c][0];
    fJ += factors[c] * mc.fixed_local[c][6];
  }
  return 0.5 * (fJ - fI);
}

// Geometric stiffness in member axes.
Mat12 local_geometric(double N, double L, const std::array<double, 6>& release) {
  Mat12 G{};
  auto released = [&](int k) { return release[static_cast<size_t>(k)] >= 0.999; };
  auto plane = [&](int t1, int r1, int t2, int r2, double sgn, bool bar) {
    const int d[4] = {t1, r1, t2, r2};
    if (bar) {
      const double k = N / L;
      G[t1][t1] += k;
      G[t2][t2] += k;
      G[t1][t2] -= k;
      G[t2][t1] -= k;
      return;
    }
    const double c = N / (30.0 * L), s = sgn * 3.0 * L, LL = L * L;
    const double g[4][4] = {{36, s, -36, s}, {s, 4 * LL, -s, -LL}, {-36, -s, 36, -s}, {s, -LL, -s, 4 * LL}};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) G[d[i]][d[j]] += c * g[i][j];
  };
  // Release fractions: M3 at I, M3 at J, axial, M2 at I, M2 at J, torsion.
  plane(1, 5, 7, 11, 1.0, released(0) && released(1));
  plane(2, 4, 8, 10, -1.0, released(3) && released(4));
  return G;
}

}  // namespace

void ElementMatrices::multiply(const double* x, double* y, double sign) const {
  std::vector<double> xe;
  for (size_t k = 0; k < eq.size(); ++k) {
    const std::vector<int>& e = eq[k];
    const size_t n = e.size();
    xe.resize(n);
    for (size_t j = 0; j < n; ++j) xe[j] = x[e[j] - 1];
    const double* Kk = K[k].data();
    for (size_t i = 0; i < n; ++i) {
      double s = 0.0;
      for (size_t j = 0; j < n; ++j) s += Kk[i * n + j] * xe[j];
      y[e[i] - 1] += sign * s;
    }
  }
}

double member_axial_force(const Model&, const Assembly& a, size_t member, const std::vector<double>& x,
                          const std::vector<double>& factors) {
  return axial_force(*frame_members(a)[member], a, x, factors);
}

ElementMatrices geometric_stiffness(const Model&, const Assembly& a, const std::vector<double>& x,
                                    const std::vector<double>& factors) {
  ElementMatrices out;
  for (const MemberCalc* mc : frame_members(a)) {
    const double N = axial_force(*mc, a, x, factors);
    if (N == 0.0 || mc->map.eq.empty()) continue;
    const Mat12 Gl = mc->fm.at_nodes(local_geometric(N, mc->fm.length(), mc->member->release));
    // Global axes: G = T^T Gl T, T block-diagonal with the rows of the member axes.
    const auto& R = mc->fm.axes();
    Mat12 Gg{};
    for (int bi = 0; bi < 4; ++bi)
      for (int bj = 0; bj < 4; ++bj)
        for (int p = 0; p < 3; ++p)
          for (int q = 0; q < 3; ++q) {
            double s = 0.0;
            for (int k = 0; k < 3; ++k)
              for (int l = 0; l < 3; ++l) s += R[k][p] * Gl[3 * bi + k][3 * bj + l] * R[l][q];
            Gg[3 * bi + p][3 * bj + q] = s;
          }
    out.eq.push_back(mc->map.eq);
    out.K.push_back(reduce_to_equations(mc->map, &Gg[0][0], 12));
  }
  return out;
}

}  // namespace kcore
