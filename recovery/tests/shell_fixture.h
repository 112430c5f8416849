// recovery/tests/shell_fixture: shell element jobs written from the element's own formulation data
//
// write_job writes NAME.T14 (element records: corner nodes, equation list, local corner coordinates,
// material matrices, local axes, condensation coefficients), NAME.K14, NAME.ID, NAME.XYZ, NAME.SYS
// and NAME.DIS for a mesh of flat elements in the global XY plane; Field gives closed-form nodal
// displacements (uniform membrane strain, constant curvature without transverse shear).
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "recovery/tests/job_fixture.h"

namespace rtest {

inline const char* SHELL_DATA_HEAD = "SYSTEM\nUNIT=0 U=1\n";
constexpr double E = 200.0, NU = 0.3, T = 0.2;

struct Node {
  double X, Y;
  int master = 0;  // rigid-floor master node, 0 for none
};
struct Elem {
  int n[4];
  double alpha;  // local axis 1 turned from global X about Z
  int kind = 0, flag = 0, mflag = 0;
};
struct Mesh {
  std::vector<Node> nodes;
  std::vector<Elem> elems;
  int eq(int node, int dof) const {  // dof 0..5: X Y Z RX RY RZ
    const Node& nd = nodes[node - 1];
    if (nd.master && (dof == 0 || dof == 1 || dof == 5)) return 6 * (nd.master - 1) + dof + 1;
    return 6 * (node - 1) + dof + 1;
  }
};

inline std::vector<double> plane_stress(double s) {  // 3 x 3 column by column, times s
  const double c = E / (1 - NU * NU) * s;
  return {c, c * NU, 0, c * NU, c, 0, 0, 0, c * (1 - NU) / 2};
}

struct Material {
  std::vector<double> Dm = plane_stress(1.0), Db = plane_stress(T * T * T / 12), Ds;
  std::vector<double> s0 = std::vector<double>(12, 0.0);
  std::vector<double> factors = {0.0};
  double t = T;
  Material() {
    const double k = 5.0 / 6 * E / (2 * (1 + NU)) * T;
    Ds = {k, 0, 0, k};
  }
};

// Inverse of [[a, b, 0], [b, a, 0], [0, 0, c]] (the hybrid element reads flexibilities).
inline std::vector<double> flexibility(const std::vector<double>& D) {
  const double a = D[0], b = D[3], det = a * a - b * b;
  return {a / det, -b / det, 0, -b / det, a / det, 0, 0, 0, 1 / D[8]};
}

inline void write_job(JobDir& job, const Mesh& m, const Material& mat, int nstat, const std::string& options,
                      const std::vector<std::vector<double>>& dis, int work_words = 0) {
  const int nn = static_cast<int>(m.nodes.size()), neq = 6 * nn;
  SysSpec s = group_sys(nstat, nn, neq, "SHEL", static_cast<int>(m.elems.size()), 14);
  if (work_words > 0) s.cw[6] = work_words;
  job.sys(s);
  job.data(std::string(SHELL_DATA_HEAD) + "SHELL\n" + options + "\n");
  std::vector<double> xyz(3 * nn, 0.0);
  std::vector<int> id(7 * nn, 0);
  for (int i = 0; i < nn; ++i) {
    xyz[i] = m.nodes[i].X, xyz[nn + i] = m.nodes[i].Y;
    for (int k = 0; k < 6; ++k) id[k * nn + i] = m.eq(i + 1, k);
    id[6 * nn + i] = m.nodes[i].master;
  }
  job.seq("XYZ", {Rec().i(nn).i(3).i(3 * nn), Rec().ds(xyz)});
  job.seq("ID", {Rec().i(nn).i(7).i(7 * nn), Rec().is(id)});
  std::vector<Rec> t14, k14;
  int number = 0;
  for (const Elem& e : m.elems) {
    ++number;
    std::vector<int> eqs(24);
    for (int i = 0; i < 4; ++i) {
      eqs[3 * i] = m.eq(e.n[i], 0), eqs[3 * i + 1] = m.eq(e.n[i], 1), eqs[3 * i + 2] = m.eq(e.n[i], 5);
      eqs[12 + 3 * i] = m.eq(e.n[i], 3), eqs[12 + 3 * i + 1] = m.eq(e.n[i], 4), eqs[12 + 3 * i + 2] = m.eq(e.n[i], 2);
    }
    t14.push_back(
        Rec().i(e.kind).i(e.flag).i(24).is({e.n[0], e.n[1], e.n[2], e.n[3]}).i(0).i(e.mflag).i(number).is(eqs));
    k14.push_back(Rec().i(24).i(0).i(3).is(eqs));
    if (e.mflag == 3) continue;
    const double c = std::cos(e.alpha), sn = std::sin(e.alpha);
    double cx = 0, cy = 0;
    for (int i = 0; i < 4; ++i) cx += m.nodes[e.n[i] - 1].X / 4, cy += m.nodes[e.n[i] - 1].Y / 4;
    std::vector<double> geo(15, 0.0), xl(4), yl(4);
    for (int i = 0; i < 4; ++i) {
      const double dx = m.nodes[e.n[i] - 1].X - cx, dy = m.nodes[e.n[i] - 1].Y - cy;
      xl[i] = geo[3 * i] = c * dx + sn * dy;
      yl[i] = geo[3 * i + 1] = -sn * dx + c * dy;
    }
    std::vector<double> R = {c, sn, 0, 0, -sn, c, 0, 0, 0, 0, 1, 0};
    std::vector<double> Tp(36, 0.0);
    if (e.flag != 0) {
      // centre of the hybrid element: mean rotations, and the deflection a quadratic field has at the
      // mean of the corners, w_c = mean w_i + 1/8 sum grad w_i . (c - P_i) with grad w = (-thy, thx)
      const double mx = (xl[0] + xl[1] + xl[2] + xl[3]) / 4, my = (yl[0] + yl[1] + yl[2] + yl[3]) / 4;
      for (int i = 0; i < 4; ++i) {
        Tp[3 * (3 * i) + 0] = 0.25;
        Tp[3 * (3 * i + 1) + 1] = 0.25;
        Tp[3 * (3 * i + 2) + 2] = 0.25;
        Tp[3 * (3 * i) + 2] = (my - yl[i]) / 8;
        Tp[3 * (3 * i + 1) + 2] = -(mx - xl[i]) / 8;
      }
    }
    std::vector<double> Db = e.flag != 0 ? flexibility(mat.Db) : mat.Db;
    std::vector<double> Ds = e.flag != 0 ? std::vector<double>{1 / mat.Ds[0], 0, 0, 1 / mat.Ds[3]} : mat.Ds;
    t14.push_back(Rec()
                      .ds(geo)
                      .d(T)
                      .d(mat.t)
                      .ds(mat.Dm)
                      .ds(Db)
                      .ds(mat.s0)
                      .ds(Ds)
                      .ds(R)
                      .ds(std::vector<double>(48, 0.0))
                      .ds(Tp)
                      .ds(mat.factors));
  }
  job.seq("T14", t14);
  job.seq("K14", k14);
  job.direct("DIS", dis, neq);
}

// Linear in-plane field (strains ex, ey, gxy and a rigid turn w) and quadratic deflection
// w = -(k1 X^2 + k2 Y^2)/2 - a X Y with the rotations of zero transverse shear.
struct Field {
  double ex = 0, ey = 0, g = 0, om = 0, k1 = 0, k2 = 0, a = 0;
  std::vector<double> at(const Mesh& m, double scale = 1.0) const {
    std::vector<double> d(6 * m.nodes.size(), 0.0);
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
      const double X = m.nodes[i].X, Y = m.nodes[i].Y;
      double* v = &d[6 * i];
      v[0] = ex * X + (g / 2 - om) * Y;
      v[1] = (g / 2 + om) * X + ey * Y;
      v[5] = om;
      v[2] = -(k1 * X * X + k2 * Y * Y) / 2 - a * X * Y;
      const double wx = -k1 * X - a * Y, wy = -k2 * Y - a * X;
      v[3] = wy;   // rotation about X
      v[4] = -wx;  // rotation about Y
    }
    for (double& x : d) x *= scale;
    return d;
  }
};

}  // namespace rtest
