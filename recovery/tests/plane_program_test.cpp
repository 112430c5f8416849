// recovery/tests/plane_program_test: flatstress on plane and axisymmetric patches
//
// Element records are written from the elements' shape functions (4- and 9-node Lagrange
// quadrilaterals, 3-node triangles) in the Y-Z plane, two freedoms a node (uY, uZ). Oracles: a uniform
// strain's stresses at every node, Lamé's thick cylinder, and a plane through three stress-point values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "solid/plane_stresses.h"
#include "solid/principal_stress.h"
#include "recovery/tests/solid_fixture.h"

using namespace rtest;

namespace {

const double LAM = SE * SNU / ((1 + SNU) * (1 - 2 * SNU)), MU = SE / (2 * (1 + SNU));
const double GP = 1.0 / std::sqrt(3.0);
// Stress points of quadrilaterals at (±g, ±g): 1 (+,+), 2 (-,+), 3 (-,-), 4 (+,-).
const double SPX[4] = {1, -1, -1, 1}, SPY[4] = {1, 1, -1, -1};
// Triangle stress points 2, 3, 4 in area coordinates: the point of stress point k + 1 lies across from
// vertex k (its own coordinate A, the other two B).
const double TA = 0.0597158717, TB = 0.4701420641;

struct PNode {
  double Y, Z;
};
struct PElem {
  int shape = 0;          // 1 triangle
  std::vector<int> slot;  // 9 entries, 0 none
  int kind = 1;
  std::vector<double> U = std::vector<double>(16, 0.0);  // unit load stresses
};

struct PlaneJob {
  int pk = 1;
  int nstat = 1;
  std::vector<PNode> nodes;
  std::vector<PElem> elems;
  int work_words = 0;
};

// Strains (rr or YY, zz or ZZ, hoop or XX, engineering shear) to the four stresses of the kind.
std::array<double, 4> stress4(const double e[4]) {
  const double tr = e[0] + e[1] + e[2];
  return {LAM * tr + 2 * MU * e[0], LAM * tr + 2 * MU * e[1], LAM * tr + 2 * MU * e[2], MU * e[3]};
}

// Point positions and the stress rows (4 a point, D·B) of one element; axisymmetric when pk == 0.
void element_rows(const PlaneJob& pj, const PElem& el, std::vector<double>& S, double PY[5], double PZ[5]) {
  std::vector<int> present;
  for (int s = 0; s < 9; ++s)
    if (el.slot[s]) present.push_back(s);
  const int nen = static_cast<int>(present.size()), n = 2 * nen;
  S.assign(16 * n, 0.0);
  std::fill(PY, PY + 5, 0.0);
  std::fill(PZ, PZ + 5, 0.0);
  for (int p = 0; p < 4; ++p) {
    std::vector<double> N(9), Ny(nen, 0.0), Nz(nen, 0.0);
    double y = 0, z = 0;
    if (el.shape == 1) {
      // linear triangle on slots 1..3: constant gradients; point 1 the centroid
      double L[3] = {1.0 / 3, 1.0 / 3, 1.0 / 3};
      if (p > 0) L[0] = L[1] = L[2] = TB, L[p - 1] = TA;
      const PNode a = pj.nodes[el.slot[0] - 1], b = pj.nodes[el.slot[1] - 1], c = pj.nodes[el.slot[2] - 1];
      const double A2 = (b.Y - a.Y) * (c.Z - a.Z) - (c.Y - a.Y) * (b.Z - a.Z);
      const double dY[3] = {(b.Z - c.Z) / A2, (c.Z - a.Z) / A2, (a.Z - b.Z) / A2};
      const double dZ[3] = {(c.Y - b.Y) / A2, (a.Y - c.Y) / A2, (b.Y - a.Y) / A2};
      for (int i = 0; i < 3; ++i) N[i] = L[i], Ny[i] = dY[i], Nz[i] = dZ[i];
      y = L[0] * a.Y + L[1] * b.Y + L[2] * c.Y, z = L[0] * a.Z + L[1] * b.Z + L[2] * c.Z;
    } else {
      double Nx9[9], Ne9[9];
      quad_shape(nen, SPX[p] * GP, SPY[p] * GP, N.data(), Nx9, Ne9);
      double J[2][2] = {};
      for (int i = 0; i < nen; ++i) {
        const PNode q = pj.nodes[el.slot[i] - 1];
        J[0][0] += Nx9[i] * q.Y, J[0][1] += Nx9[i] * q.Z, J[1][0] += Ne9[i] * q.Y, J[1][1] += Ne9[i] * q.Z;
        y += N[i] * q.Y, z += N[i] * q.Z;
      }
      const double det = J[0][0] * J[1][1] - J[0][1] * J[1][0];
      for (int i = 0; i < nen; ++i) {
        Ny[i] = (J[1][1] * Nx9[i] - J[0][1] * Ne9[i]) / det;
        Nz[i] = (-J[1][0] * Nx9[i] + J[0][0] * Ne9[i]) / det;
      }
    }
    PY[p] = y, PZ[p] = z;
    for (int i = 0; i < nen; ++i)
      for (int d = 0; d < 2; ++d) {
        double e[4] = {};
        if (d == 0)
          e[0] = Ny[i], e[3] = Nz[i], e[2] = pj.pk == 0 ? N[i] / y : 0.0;
        else
          e[1] = Nz[i], e[3] = Ny[i];
        const auto s = stress4(e);
        for (int k = 0; k < 4; ++k) S[(2 * i + d) * 16 + 4 * p + k] = s[k];
      }
  }
}

void write_plane_job(JobDir& job, const PlaneJob& pj, const std::string& options,
                     const std::vector<std::vector<double>>& dis, const std::string& tail = "") {
  const int nn = static_cast<int>(pj.nodes.size()), neq = 2 * nn;
  SysSpec s = group_sys(pj.nstat, nn, neq, "PLAN", static_cast<int>(pj.elems.size()), 2);
  if (pj.work_words) s.cw[6] = pj.work_words;
  job.sys(s);
  job.data("SYSTEM\nUNIT=0 U=1\nPLANE\n" + options + "\n" + tail);
  std::vector<Rec> t = {field_record(alib::PlaneFileHeader{pj.pk, GP})}, k;
  int number = 0;
  for (const PElem& el : pj.elems) {
    ++number;
    std::vector<int> eqs;
    std::vector<double> geo;
    for (int sl : el.slot)
      if (sl) {
        eqs.push_back(2 * sl - 1), eqs.push_back(2 * sl);
        geo.push_back(pj.nodes[sl - 1].Y), geo.push_back(pj.nodes[sl - 1].Z);
      }
    geo.resize(18, 0.0);
    const int n = static_cast<int>(eqs.size());
    alib::PlaneHead head;
    head.number = number, head.shape = el.shape, head.count = n, head.kind = el.kind,
    head.eq.assign(eqs.begin(), eqs.end());
    std::copy(el.slot.begin(), el.slot.end(), head.slots.begin());
    t.push_back(field_record(head));
    k.push_back(Rec().i(n).i(0).i(3).is(eqs));
    std::vector<double> S;
    double PY[5], PZ[5];
    element_rows(pj, el, S, PY, PZ);
    if (pj.pk == 4) S.assign(24 * S.size() / 16, 0.0);  // six rows a point; the load stresses carry the state
    if (!head.has_values()) continue;
    alib::PlaneValues values;
    if (el.kind == 1) {
      values.S = S, values.load.assign(pj.nstat, 1.0);
      std::copy(el.U.begin(), el.U.end(), values.U.begin());
    }
    // the occupied slots' pairs, the stress points' y and z, two zeros
    std::copy(geo.begin(), geo.end(), values.geometry.begin());
    std::copy(PY, PY + 5, values.geometry.begin() + 18);
    std::copy(PZ, PZ + 5, values.geometry.begin() + 23);
    t.push_back(field_record(values, head, static_cast<int32_t>(S.size() / std::max(n, 1)), pj.nstat));
  }
  job.seq("T2", t);
  job.seq("K2", k);
  job.direct("DIS", dis, neq);
}

// Node records of NAME.U2: (element, combination, node) -> four values.
struct U2Node {
  int element, comb, node;
  double v[6];
};
std::vector<U2Node> read_u2_nodes(const JobDir& job, int nc = 4) {
  std::vector<U2Node> out;
  for (RecIn r : job.records("U2")) {
    EXPECT_EQ(r.b.size(), 12u + 8 * nc);
    U2Node u{};
    u.element = r.i(), u.comb = r.i(), u.node = r.i();
    for (int k = 0; k < nc; ++k) u.v[k] = r.d();
    out.push_back(u);
  }
  return out;
}

double a_value(const std::string& bytes, int nnode, int c, int k, int node) {
  double v;
  std::memcpy(&v, bytes.data() + 8 * ((static_cast<std::size_t>(c - 1) * 9 + k - 1) * nnode + node - 1), 8);
  return v;
}

// Two distorted quadrilaterals and two triangles on eight nodes.
PlaneJob tension_patch() {
  PlaneJob pj;
  pj.nodes = {{0, 0}, {1.1, -0.1}, {2, 0}, {0, 1}, {0.9, 1.2}, {2.1, 0.9}, {0.1, 2}, {1.8, 2.2}};
  auto quad = [](int a, int b, int c, int d) {
    PElem e;
    e.slot = {a, b, c, d, 0, 0, 0, 0, 0};
    return e;
  };
  auto tri = [](int a, int b, int c) {
    PElem e;
    e.shape = 1;
    e.slot = {a, b, c, 0, 0, 0, 0, 0, 0};
    return e;
  };
  // counter-clockwise corners from (1, 1): slot 1 upper right, 2 upper left, 3 lower left, 4 lower right
  pj.elems = {quad(5, 4, 1, 2), quad(6, 5, 2, 3), tri(4, 5, 7), tri(5, 8, 7)};
  return pj;
}

std::vector<double> uniform_field(const PlaneJob& pj, double eyy, double ezz, double g) {
  std::vector<double> d;
  for (const PNode& n : pj.nodes) d.push_back(eyy * n.Y + g / 2 * n.Z), d.push_back(g / 2 * n.Y + ezz * n.Z);
  return d;
}

}  // namespace

// Plane strain under a uniform strain: every node of the quadrilaterals and triangles gives the field's
// four stresses, so does every node average; the principal records hold the Mohr circle's extremes and
// the angle of σmax from Y; a node no element has holds zeros.
TEST(Flatstress, UniformTensionQuadrilateralsAndTriangles) {
  PlaneJob pj = tension_patch();
  pj.nodes.push_back({5, 5});  // node 9: no element
  const double eyy = 1e-3, ezz = -4e-4, g = 6e-4;
  const double e[4] = {eyy, ezz, 0, g};
  const auto s = stress4(e);
  JobDir job;
  write_plane_job(job, pj, "S=3 O=2", {uniform_field(pj, eyy, ezz, g)});
  ASSERT_EQ(job.run("flatstress"), 0) << job.text("flatstress.out");
  const auto u = read_u2_nodes(job);
  EXPECT_EQ(u.size(), 4u + 4 + 3 + 3);
  // the triangle's extrapolation rows carry eleven decimals: their sums miss 1 by 2.4e-10
  const double tol = 1e-9 * 208;
  for (const U2Node& r : u)
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(r.v[k], s[k], tol) << "element " << r.element << " node " << r.node;
  const std::string a = job.bytes("A2");
  const int nn = static_cast<int>(pj.nodes.size());
  ASSERT_EQ(a.size(), 72u * nn);
  const double m = (s[0] + s[1]) / 2, R = std::hypot((s[0] - s[1]) / 2, s[3]);
  // the eigenvector of σmax is (s4, σmax - s1)
  const double angle = std::atan2(m + R - s[0], s[3]) * 180 / M_PI;
  for (int nd = 1; nd <= nn; ++nd) {
    const double f = nd == 9 ? 0.0 : 1.0;
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(a_value(a, nn, 1, k + 1, nd), f * s[k], tol) << nd;
    for (int k = 5; k <= 6; ++k) EXPECT_EQ(a_value(a, nn, 1, k, nd), 0.0);
    EXPECT_NEAR(a_value(a, nn, 1, 7, nd), f * (m + R), tol);
    EXPECT_NEAR(a_value(a, nn, 1, 8, nd), f * (m - R), tol);
    EXPECT_NEAR(a_value(a, nn, 1, 9, nd), f * angle, 1e-6);
  }
  EXPECT_FALSE(job.exists("A21"));
  EXPECT_NE(job.text(job.path("F2")).find(" E N D  O F  \" F L A T S T R E S S \""), std::string::npos);
}

// Lamé's thick cylinder (axisymmetric, plane strain along the axis) on sixteen 9-node rings: the averaged
// radial and hoop stresses at every node against σrr = A - B/r², σθθ = A + B/r². A separate element
// touching the axis gives no record for its nodes there, which therefore hold zeros.
TEST(Flatstress, ThickCylinderAgainstLame) {
  PlaneJob pj;
  pj.pk = 0;
  const int ne = 16;
  const double a = 1.0, b = 2.0, h = 0.25;
  // lattice (2 ne + 1) x 3, radius fastest
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i <= 2 * ne; ++i) pj.nodes.push_back({a + (b - a) * i / (2 * ne), h * j / 2});
  auto id = [&](int i, int j) { return 1 + i + (2 * ne + 1) * j; };
  for (int e = 0; e < ne; ++e) {
    const int i = 2 * e;
    PElem el;
    el.slot = {id(i + 2, 2), id(i, 2),     id(i, 0),     id(i + 2, 0), id(i + 1, 2),
               id(i, 1),     id(i + 1, 0), id(i + 2, 1), id(i + 1, 1)};
    pj.elems.push_back(el);
  }
  const int n0 = static_cast<int>(pj.nodes.size());
  for (PNode p : std::vector<PNode>{{0.5, 5}, {0, 5}, {0, 4}, {0.5, 4}}) pj.nodes.push_back(p);
  PElem axis;
  axis.slot = {n0 + 1, n0 + 2, n0 + 3, n0 + 4, 0, 0, 0, 0, 0};
  pj.elems.push_back(axis);
  // u_r = A1 r + B1 / r, u_z = 0
  const double A1 = 1e-4, B1 = 2e-4;
  std::vector<double> d;
  for (int k = 0; k < static_cast<int>(pj.nodes.size()); ++k) {
    const PNode p = pj.nodes[k];
    d.push_back(k < n0 ? A1 * p.Y + B1 / p.Y : 0.0), d.push_back(0.0);
  }
  JobDir job;
  write_plane_job(job, pj, "O=2", {d});
  ASSERT_EQ(job.run("flatstress"), 0) << job.text("flatstress.out");
  const std::string A = job.bytes("A2");
  const int nn = static_cast<int>(pj.nodes.size());
  const double CA = 2 * (LAM + MU) * A1, CB = 2 * MU * B1;
  double worst = 0;
  for (int k = 1; k <= n0; ++k) {
    const double r = pj.nodes[k - 1].Y;
    worst = std::max(worst, std::abs(a_value(A, nn, 1, 1, k) - (CA - CB / (r * r))));
    worst = std::max(worst, std::abs(a_value(A, nn, 1, 3, k) - (CA + CB / (r * r))));
    EXPECT_NEAR(a_value(A, nn, 1, 2, k), 2 * LAM * A1, 1e-3 * CB);
  }
  EXPECT_LT(worst, 2e-3 * CB) << "largest error in σrr, σθθ";
  for (const U2Node& r : read_u2_nodes(job)) EXPECT_NE(r.node, n0 + 2) << "node on the axis";
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(a_value(A, nn, 1, k, n0 + 2), 0.0);
}

// A 6-node triangle whose stress points carry a linear field (element-load stresses, no displacement):
// every vertex and mid-side node gets the field's value, the value of the plane through the three
// stress points.
TEST(Flatstress, TriangleExtrapolation) {
  PlaneJob pj;
  pj.nodes = {{0.2, 0.1}, {2.3, 0.4}, {0.7, 1.9}, {1.25, 0.25}, {1.5, 1.15}, {0.45, 1.0}};
  PElem el;
  el.shape = 1;
  el.slot = {1, 2, 3, 4, 5, 6, 0, 0, 0};
  auto f = [](double y, double z, int k) { return (k + 1) * (3.0 + 2.0 * y - 1.5 * z) + k; };
  const PNode V[3] = {pj.nodes[0], pj.nodes[1], pj.nodes[2]};
  for (int p = 1; p < 4; ++p) {
    double L[3] = {TB, TB, TB};
    L[p - 1] = TA;
    const double y = L[0] * V[0].Y + L[1] * V[1].Y + L[2] * V[2].Y, z = L[0] * V[0].Z + L[1] * V[1].Z + L[2] * V[2].Z;
    for (int k = 0; k < 4; ++k) el.U[4 * p + k] = f(y, z, k);
  }
  pj.elems = {el};
  JobDir job;
  write_plane_job(job, pj, "S=1 O=1", {std::vector<double>(12, 0.0)});
  ASSERT_EQ(job.run("flatstress"), 0) << job.text("flatstress.out");
  const auto u = read_u2_nodes(job);
  ASSERT_EQ(u.size(), 6u);
  const int order[6] = {1, 4, 2, 6, 5, 3};
  for (int j = 0; j < 6; ++j) {
    EXPECT_EQ(u[j].node, order[j]);
    const PNode p = pj.nodes[u[j].node - 1];
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(u[j].v[k], f(p.Y, p.Z, k), 1e-8 * (k + 1) * 10) << "node " << u[j].node;
  }
}

// The same job in core and in element blocks, with the averaging in one combination a pass: NAME.U2 and
// NAME.A2 byte for byte the same; the block run reads NAME.K2.
TEST(Flatstress, InCoreAndOutOfCoreIdentical) {
  PlaneJob pj;
  const int side = 6;
  for (int j = 0; j <= side; ++j)
    for (int i = 0; i <= side; ++i) pj.nodes.push_back({i + 0.1 * std::sin(i * j), j + 0.1 * std::cos(i + j)});
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      const int a = j * (side + 1) + i + 1;
      PElem e;
      e.slot = {a + side + 2, a + side + 1, a, a + 1, 0, 0, 0, 0, 0};
      pj.elems.push_back(e);
    }
  pj.nstat = 6;
  std::vector<std::vector<double>> dis;
  for (int v = 0; v < 6; ++v) {
    std::vector<double> d(2 * pj.nodes.size());
    for (std::size_t q = 0; q < d.size(); ++q) d[q] = 1e-4 * std::sin(0.37 * static_cast<double>(q) + v);
    dis.push_back(d);
  }
  const std::string comb = "COMB\n1 C=1,0.5,0,0,0,1\n2 C=0,1,1,1,0,0\n3 C=0,0,0,0,2,-1\n4 C=1,1,1,1,1,1\n0\n";
  JobDir a, b;
  write_plane_job(a, pj, "S=1 O=2", dis, comb);
  pj.work_words = 1127;
  write_plane_job(b, pj, "S=1 O=2", dis, comb);
  ASSERT_EQ(a.run("flatstress"), 0) << a.text("flatstress.out");
  ASSERT_EQ(b.run("flatstress"), 0) << b.text("flatstress.out");
  EXPECT_EQ(a.bytes("U2"), b.bytes("U2"));
  EXPECT_EQ(a.bytes("A2"), b.bytes("A2"));
  EXPECT_EQ(a.bytes("A2").size(), 4u * 72 * pj.nodes.size());
  std::rename(b.path("K2").c_str(), b.path("K2X").c_str());
  EXPECT_EQ(b.run("flatstress"), 2);
}

// Damaged plane element files stop with FORCE-10; O = 2 with stress points is PLANE-04 and no averages.
TEST(Flatstress, DamagedFilesAndOptionConflict) {
  struct Case {
    const char* what;
    std::function<void(std::vector<Rec>&)> damage;
  };
  auto put = [](std::vector<unsigned char>& b, std::size_t at, int32_t v) { std::memcpy(&b[at], &v, 4); };
  const Case cases[] = {
      {"no header", [](std::vector<Rec>& r) { r.clear(); }},
      {"28 freedoms", [&](std::vector<Rec>& r) { put(r[1].b, 44, 28); }},
      {"slot beyond the nodes", [&](std::vector<Rec>& r) { put(r[1].b, 8, 99); }},
      {"short record B", [](std::vector<Rec>& r) { r[2].b.resize(r[2].b.size() - 8); }},
      {"missing record B", [](std::vector<Rec>& r) { r.resize(2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlaneJob pj = tension_patch();
    JobDir job;
    write_plane_job(job, pj, "O=2", {uniform_field(pj, 1e-3, 0, 0)});
    std::vector<Rec> recs;
    for (const RecIn& r : job.records("T2")) {
      Rec x;
      x.b = r.b;
      recs.push_back(x);
    }
    c.damage(recs);
    job.seq("T2", recs);
    EXPECT_EQ(job.run("flatstress"), 2);
    EXPECT_NE(job.text("flatstress.out").find("Bad Stress(Internal forces)-Displacement file T2"), std::string::npos)
        << job.text("flatstress.out");
  }
  PlaneJob pj = tension_patch();
  JobDir job;
  write_plane_job(job, pj, "S=4 O=2", {uniform_field(pj, 1e-3, 0, 0)});
  EXPECT_EQ(job.run("flatstress"), 1);
  EXPECT_NE(job.text("flatstress.out").find("PLANE-04"), std::string::npos);
  EXPECT_FALSE(job.exists("A2"));
  EXPECT_EQ(job.records("U2").size(), 4u * 4);
}

// NAME.U2 on a full disk: its records never reach the file, so the node averages read back from it
// cannot be formed. The run stops with LIB-07 (status 2) and writes no averages, never zeros.
TEST(Flatstress, FullDiskForTheStressRecordsStopsTheRun) {
  PlaneJob pj = tension_patch();
  JobDir job;
  write_plane_job(job, pj, "S=3 O=2", {uniform_field(pj, 1e-3, 0, 0)});
  std::filesystem::create_symlink("/dev/full", job.path("U2"));
  EXPECT_EQ(job.run("flatstress"), 2) << job.text("flatstress.out");
  const std::string out = job.text("flatstress.out");
  EXPECT_NE(out.find("## ERROR:LIB-07"), std::string::npos) << out;
  EXPECT_EQ(out.find("P L A N E    A V E R A G E"), std::string::npos) << out;
  EXPECT_FALSE(job.exists("A2"));
}

TEST(Flatstress, PrincipalKernels) {
  using kavel::recovery::plane_principal_2d;
  struct Case {
    double s[4], smax, smin, angle;
  } cases[] = {{{0, 0, 0, 5}, 5, -5, 45}, {{3, 1, 0, 0}, 3, 1, 0}, {{1, 3, 0, 0}, 3, 1, 90}, {{0, 0, 7, 0}, 0, 0, 0}};
  for (const Case& c : cases) {
    auto p = kavel::recovery::plane_principal_2d(c.s);
    EXPECT_NEAR(p.smax, c.smax, 1e-12);
    EXPECT_NEAR(p.smin, c.smin, 1e-12);
    EXPECT_NEAR(p.angle, c.angle, 1e-6);
  }
  // a tensor turned by known angles: eigenvalues and directions come back
  const double lam[3] = {5.0, -1.0, 2.5};
  const double a1 = 0.4, a2 = -0.7;
  const double Rz[3][3] = {{std::cos(a1), -std::sin(a1), 0}, {std::sin(a1), std::cos(a1), 0}, {0, 0, 1}};
  const double Rx[3][3] = {{1, 0, 0}, {0, std::cos(a2), -std::sin(a2)}, {0, std::sin(a2), std::cos(a2)}};
  double Q[3][3] = {}, T[9] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) Q[i][j] += Rz[i][k] * Rx[k][j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) T[3 * i + j] += Q[i][k] * lam[k] * Q[j][k];
  double v[9], s[3];
  kavel::recovery::jacobi_principal_3d(T, v, s);
  EXPECT_NEAR(s[0], 5.0, 1e-9);
  EXPECT_NEAR(s[1], 2.5, 1e-9);
  EXPECT_NEAR(s[2], -1.0, 1e-9);
  const int col[3] = {0, 2, 1};  // which column of Q belongs to σ1, σ2, σ3
  for (int i = 0; i < 3; ++i) {
    double dot = 0;
    for (int k = 0; k < 3; ++k) dot += v[3 * k + i] * Q[k][col[i]];
    EXPECT_NEAR(std::abs(dot), 1.0, 1e-9);
  }
}

// Plane kind 4 (six components, radius-weighted): a uniform state from the element-load stresses gives
// the same state at every node off the axis, the hoop shears 0, and the averages' principal stresses
// are the tensor's eigenvalues in (r, z, θ); the kind-3 element (geometry only) gives no records.
TEST(Flatstress, AxisymmetricSixComponentsAndGeometryOnlyRecords) {
  PlaneJob pj = tension_patch();
  pj.pk = 4;
  for (PNode& n : pj.nodes) n.Y += 1.0;          // off the axis
  const double st[4] = {30.0, -12.0, 8.0, 5.0};  // rr zz θθ rz
  for (PElem& e : pj.elems)
    for (int p = 0; p < 4; ++p)
      for (int k = 0; k < 4; ++k) e.U[4 * p + k] = st[k];
  pj.elems[1].kind = 3;
  JobDir job;
  write_plane_job(job, pj, "S=3 O=2", {std::vector<double>(2 * pj.nodes.size(), 0.0)});
  ASSERT_EQ(job.run("flatstress"), 0) << job.text("flatstress.out");
  const auto u = read_u2_nodes(job, 6);
  EXPECT_EQ(u.size(), 4u + 3 + 3);
  for (const U2Node& r : u) {
    EXPECT_NE(r.element, 2);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(r.v[k], st[k], 1e-7);
    EXPECT_EQ(r.v[4], 0.0);
    EXPECT_EQ(r.v[5], 0.0);
  }
  const double m = (st[0] + st[1]) / 2, R = std::hypot((st[0] - st[1]) / 2, st[3]);
  const double ev[3] = {m + R, st[2], m - R};
  const std::string a = job.bytes("A2");
  const int nn = static_cast<int>(pj.nodes.size());
  for (int nd : {1, 4, 5, 7})
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a_value(a, nn, 1, 7 + k, nd), ev[k], 1e-7) << nd;
  // node 3 and node 6 belong to the geometry-only element alone
  EXPECT_EQ(a_value(a, nn, 1, 1, 6), 0.0);
}
