// recovery/tests/shell_program_test: plateforce on patches of distorted shell elements
//
// The element records are written here from the element's own formulation data (material matrices,
// local corner coordinates, local axes); the displacements come from closed-form fields, so every
// corner must show the field's stresses and moments, whatever the element's shape and local axes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "recovery/tests/shell_fixture.h"

using namespace rtest;

namespace {
// Five elements on nine nodes, the middle node pushed off the grid, the upper right quarter cut
// into two triangles; each element has its own local axes.
Mesh patch(bool triangles = true) {
  Mesh m;
  m.nodes = {{0, 0}, {1.1, 0}, {2, 0}, {0, 0.9}, {1.2, 1.15}, {2, 1.1}, {0, 2}, {0.9, 2}, {2, 2}};
  m.elems = {{{1, 2, 5, 4}, 0.3}, {{2, 3, 6, 5}, -0.5}, {{4, 5, 8, 7}, 1.1}};
  if (triangles) {
    m.elems.push_back({{5, 6, 9, 9}, 0.7});
    m.elems.push_back({{5, 9, 8, 8}, 2.0});
  } else {
    m.elems.push_back({{5, 6, 9, 8}, 0.7});
  }
  return m;
}

// Symmetric 2 x 2 tensor (xx, yy, xy) seen from axes turned by alpha.
std::array<double, 3> turn(const std::array<double, 3>& s, double alpha) {
  const double c = std::cos(alpha), n = std::sin(alpha);
  return {c * c * s[0] + n * n * s[1] + 2 * c * n * s[2], n * n * s[0] + c * c * s[1] - 2 * c * n * s[2],
          -c * n * s[0] + c * n * s[1] + (c * c - n * n) * s[2]};
}

std::array<double, 3> membrane_stress(const Field& f) {
  const auto D = plane_stress(1.0);
  return {D[0] * f.ex + D[3] * f.ey, D[3] * f.ex + D[4] * f.ey, D[8] * f.g};
}
std::array<double, 3> moments(const Field& f) {
  const auto D = plane_stress(T * T * T / 12);
  return {D[0] * f.k1 + D[3] * f.k2, D[3] * f.k1 + D[4] * f.k2, D[8] * 2 * f.a};
}

// Per element of NAME.U41/NAME.U42 (O = 1): corner values per combination.
struct Corner {
  int node;
  double v[8];  // s11 s22 s12 Q31 Q32 M11 M22 M12
};
std::vector<std::vector<std::array<Corner, 4>>> read_u4(const JobDir& job, const Mesh& m, int ncomb) {
  auto u41 = job.records("U41");
  auto u42 = job.records("U42");
  std::size_t p = 0, q = 0;
  std::vector<std::vector<std::array<Corner, 4>>> out;
  for (const Elem& e : m.elems) {
    RecIn h = u41[p++];
    EXPECT_EQ(h.i(), e.kind);
    h.i();
    EXPECT_EQ(h.i(), ncomb);
    std::vector<std::array<Corner, 4>> per(ncomb);
    if (e.kind != 2)
      for (int c = 0; c < ncomb; ++c) {
        EXPECT_EQ(u41[p++].i(), c + 1);
        for (int j = 0; j < 4; ++j) {
          RecIn r = u41[p++];
          per[c][j].node = r.i();
          for (int k = 0; k < 3; ++k) per[c][j].v[k] = r.d();
        }
      }
    if (e.kind != 1)
      for (int c = 0; c < ncomb; ++c) {
        EXPECT_EQ(u42[q++].i(), c + 1);
        for (int j = 0; j < 4; ++j) {
          RecIn r = u42[q++];
          per[c][j].node = r.i();
          per[c][j].v[3] = r.d(), per[c][j].v[4] = r.d();
          RecIn s = u42[q++];
          for (int k = 5; k < 8; ++k) per[c][j].v[k] = s.d();
        }
      }
    out.push_back(per);
  }
  return out;
}
}  // namespace

// Uniform membrane strain and constant curvature over distorted quadrilaterals and triangles with
// turned local axes: every corner of every element shows the field's stresses and moments in its own
// axes, less the element's initial stresses times its load factor; shears vanish.
TEST(Plateforce, PatchOfDistortedElementsFirstFormulation) {
  Mesh m = patch();
  Material mat;
  mat.factors = {0.5, 0.0};
  for (int g = 0; g < 4; ++g) mat.s0[3 * g] = mat.s0[3 * g + 1] = 4.0;  // isotropic, so axis-free
  Field f;
  f.ex = 1e-3, f.ey = -2e-3, f.g = 1.5e-3, f.om = 0.01, f.k1 = 0.02, f.k2 = -0.01, f.a = 0.004;
  JobDir job;
  write_job(job, m, mat, 2, "O=1", {f.at(m), f.at(m, 2.0)});
  ASSERT_EQ(job.run("plateforce"), 0) << job.text("plateforce.out");
  auto res = read_u4(job, m, 2);
  const auto sg = membrane_stress(f), mg = moments(f);
  for (std::size_t e = 0; e < m.elems.size(); ++e)
    for (int c = 0; c < 2; ++c) {
      const double s = c + 1.0;
      auto sl = turn({s * sg[0], s * sg[1], s * sg[2]}, m.elems[e].alpha);
      auto ml = turn({s * mg[0], s * mg[1], s * mg[2]}, m.elems[e].alpha);
      const double init = c == 0 ? 0.5 * 4.0 : 0.0;
      const int nc = m.elems[e].n[2] == m.elems[e].n[3] ? 3 : 4;
      for (int j = 0; j < nc; ++j) {
        const Corner& k = res[e][c][j];
        EXPECT_EQ(k.node, m.elems[e].n[j]);
        EXPECT_NEAR(k.v[0], sl[0] - init, 1e-9) << "element " << e + 1 << " corner " << j + 1;
        EXPECT_NEAR(k.v[1], sl[1] - init, 1e-9);
        EXPECT_NEAR(k.v[2], sl[2], 1e-9);
        EXPECT_NEAR(k.v[3], 0.0, 1e-9) << "element " << e + 1 << " corner " << j + 1;
        EXPECT_NEAR(k.v[4], 0.0, 1e-9);
        EXPECT_NEAR(k.v[5], ml[0], 1e-10) << "element " << e + 1 << " corner " << j + 1;
        EXPECT_NEAR(k.v[6], ml[1], 1e-10);
        EXPECT_NEAR(k.v[7], ml[2], 1e-10);
      }
    }
  EXPECT_NE(job.text(job.path("F14")).find(" E N D   O F  \" P L A T E F O R C E \"  "), std::string::npos);
}

// The hybrid plate element (flexibilities in the element data, centre freedoms condensed) returns the
// rigidity times the constant curvature at every corner.
TEST(Plateforce, ConstantMomentSecondFormulation) {
  Mesh m = patch(false);
  for (Elem& e : m.elems) e.flag = 1, e.kind = 2;
  Material mat;
  Field f;
  f.k1 = 0.03, f.k2 = 0.01, f.a = -0.005;
  JobDir job;
  write_job(job, m, mat, 1, "O=1", {f.at(m)});
  ASSERT_EQ(job.run("plateforce"), 0) << job.text("plateforce.out");
  auto res = read_u4(job, m, 1);
  const auto mg = moments(f);
  for (std::size_t e = 0; e < m.elems.size(); ++e) {
    auto ml = turn(mg, m.elems[e].alpha);
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(res[e][0][j].v[5 + k], ml[k], 1e-10) << e << " " << j << " " << k;
  }
}

// Nodal averaging of the same patch: NAME.A14 holds the uniform global tensors at every node an
// element touches and zeros at a free node; NAME.A41 returns them to each element's axes; the
// scratch files are gone.
TEST(Plateforce, AveragesOfUniformFieldEqualTheField) {
  Mesh m = patch();
  m.nodes.push_back({3, 3});  // in no element
  Material mat;
  Field f;
  f.ex = 2e-3, f.ey = 1e-3, f.g = -1e-3, f.k1 = -0.01, f.k2 = 0.02, f.a = 0.003;
  JobDir job;
  write_job(job, m, mat, 1, "O=2 S=2", {f.at(m)});
  ASSERT_EQ(job.run("plateforce"), 0) << job.text("plateforce.out");
  const int nn = static_cast<int>(m.nodes.size());
  const std::string a14 = job.bytes("A14");
  ASSERT_EQ(a14.size(), 9u * nn * 8);
  auto comp = [&](int j, int node) {
    double v;
    std::memcpy(&v, &a14[(static_cast<std::size_t>(j) * nn + node) * 8], 8);
    return v;
  };
  const auto sg = membrane_stress(f), mg = moments(f);
  const double want[9] = {sg[0], sg[1], 0, sg[2], 0, 0, mg[0], mg[1], mg[2]};
  for (int nd = 0; nd < nn; ++nd)
    for (int j = 0; j < 9; ++j)
      EXPECT_NEAR(comp(j, nd), nd == nn - 1 ? 0.0 : want[j], 1e-9) << "node " << nd + 1 << " component " << j + 1;
  auto a41 = job.records("A41");
  ASSERT_GE(a41.size(), 1u);
  EXPECT_EQ(a41[0].i(), static_cast<int>(m.elems.size()));
  EXPECT_EQ(a41[0].i(), 1);
  std::size_t k = 1;
  for (const Elem& e : m.elems) {
    RecIn h = a41[k++];
    h.i();
    const int n = h.i();
    EXPECT_EQ(n, e.n[2] == e.n[3] ? 3 : 4);
    auto sl = turn(sg, e.alpha), ml = turn(mg, e.alpha);
    for (int j = 0; j < n; ++j) {
      RecIn r = a41[k++];
      double v[8];
      for (double& x : v) x = r.d();
      const double want_local[8] = {sl[0], sl[1], sl[2], 0, 0, ml[0], ml[1], ml[2]};
      for (int q = 0; q < 8; ++q) EXPECT_NEAR(v[q], want_local[q], 1e-9) << "element " << e.n[0] << " value " << q;
    }
  }
  EXPECT_EQ(k, a41.size());
  for (const char* gone : {"U41", "U42", "U43", "TPF"}) EXPECT_FALSE(job.exists(gone)) << gone;
  EXPECT_NE(job.text(job.path("F14")).find("S H E L L  A V E R A G E   S T R E S S E S"), std::string::npos);
}

// A slab whose lower row of nodes a rigid floor ties to a master node gives the stresses of the
// same slab without the floor, carrying the same displacements node by node. The second element
// reuses the first one's matrices (same shape, shifted) and has no slave corner: it must not take
// over the first element's floor correction.
TEST(Plateforce, RigidFloorGivesTheUnslavedStresses) {
  Mesh free;
  free.nodes = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}, {0.7, -0.4}};
  free.elems = {{{1, 2, 5, 4}, 0.2}, {{5, 6, 9, 8}, 0.2}, {{2, 3, 6, 5}, -0.4}, {{4, 5, 8, 7}, 0.9}};
  free.elems[1].mflag = 3;  // same local corners as element 1
  Mesh floor = free;
  for (int i : {0, 1, 2}) floor.nodes[i].master = 10;
  // any displacements, with the floor nodes moving rigidly with the master in the plane
  const int nn = 10;
  std::vector<double> d(6 * nn);
  for (int q = 0; q < 6 * nn; ++q) d[q] = 1e-3 * std::sin(1.7 * q + 0.3);
  const double um = d[6 * 9], vm = d[6 * 9 + 1], th = d[6 * 9 + 5];
  for (int i : {0, 1, 2}) {
    d[6 * i] = um - (free.nodes[i].Y - free.nodes[9].Y) * th;
    d[6 * i + 1] = vm + (free.nodes[i].X - free.nodes[9].X) * th;
    d[6 * i + 5] = th;
  }
  // the slaved job has no own in-plane equations at the floor nodes: the equations stay numbered as
  // before and hold the same values, so only the element lists differ
  Material mat;
  JobDir a, b;
  write_job(a, free, mat, 1, "O=1", {d});
  write_job(b, floor, mat, 1, "O=1", {d});
  ASSERT_EQ(a.run("plateforce"), 0) << a.text("plateforce.out");
  ASSERT_EQ(b.run("plateforce"), 0) << b.text("plateforce.out");
  auto ra = read_u4(a, free, 1), rb = read_u4(b, floor, 1);
  double biggest = 0;
  for (std::size_t e = 0; e < free.elems.size(); ++e)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 8; ++k) {
        biggest = std::max(biggest, std::abs(ra[e][0][j].v[k]));
        EXPECT_NEAR(rb[e][0][j].v[k], ra[e][0][j].v[k], 1e-9)
            << "element " << e + 1 << " corner " << j + 1 << " value " << k;
      }
  EXPECT_GT(biggest, 1e-3);
}

// Damaged input and bad options stop with coded messages.
TEST(Plateforce, BadInputStopsWithCodedMessages) {
  struct Case {
    const char* name;
    std::function<void(Mesh&, Material&, std::string&)> spoil;
    std::function<void(JobDir&)> after;
    const char* code;
  };
  const std::vector<Case> cases = {
      {"unknown averaging switch", [](Mesh&, Material&, std::string& o) { o = "S=5"; }, nullptr, "LIB-03"},
      {"clockwise quadrilateral", [](Mesh& m, Material&, std::string&) { std::swap(m.elems[0].n[1], m.elems[0].n[3]); },
       nullptr, "SHELL-54"},
      {"clockwise triangle",
       [](Mesh& m, Material&, std::string&) {
         m.elems[3].kind = 2;
         std::swap(m.elems[3].n[1], m.elems[3].n[2]);
         m.elems[3].n[3] = m.elems[3].n[2];
       },
       nullptr, "SHELL-57"},
      {"zero plate thickness", [](Mesh&, Material& mat, std::string&) { mat.t = 0; }, nullptr, "FORCE-10"},
      {"first element reuses matrices", [](Mesh& m, Material&, std::string&) { m.elems[0].mflag = 3; }, nullptr,
       "FORCE-10"},
      {"singular hybrid blocks",
       [](Mesh& m, Material& mat, std::string&) {
         m.elems[0].flag = 1;
         mat.Ds = {0, 0, 0, 0};
       },
       nullptr, "FORCE-10"},
      {"element file cut short", nullptr,
       [](JobDir& job) {
         std::string t = job.bytes("T14");
         std::ofstream(job.path("T14"), std::ios::binary).write(t.data(), static_cast<std::streamsize>(t.size() / 2));
       },
       "FORCE-10"},
  };
  for (const Case& c : cases) {
    Mesh m = patch();
    Material mat;
    std::string options = "O=2";
    if (c.spoil) c.spoil(m, mat, options);
    JobDir job;
    write_job(job, m, mat, 1, options, {std::vector<double>(6 * m.nodes.size(), 1e-3)});
    if (c.after) c.after(job);
    EXPECT_EQ(job.run("plateforce"), 2) << c.name << "\n" << job.text("plateforce.out");
    EXPECT_NE(job.text("plateforce.out").find(c.code), std::string::npos) << c.name << "\n"
                                                                          << job.text("plateforce.out");
  }
}

// A work array too small for all vectors takes the elements in blocks from NAME.K14, and averages
// one combination per pass; the files must hold the same bytes.
TEST(Plateforce, OutOfCoreGivesIdenticalFiles) {
  Mesh m;
  const int n = 9;  // n x n elements
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) m.nodes.push_back({i + 0.1 * std::sin(i * j), j + 0.1 * std::cos(i + j)});
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = j * (n + 1) + i + 1;
      m.elems.push_back({{a, a + 1, a + n + 2, a + n + 1}, 0.1 * i});
    }
  Material mat;
  mat.factors = {0.1, 0.2, 0.3};
  for (int g = 0; g < 12; ++g) mat.s0[g] = g;
  const std::size_t neq = 6 * m.nodes.size();
  std::vector<std::vector<double>> dis(3, std::vector<double>(neq));
  for (int v = 0; v < 3; ++v)
    for (std::size_t q = 0; q < neq; ++q) dis[v][q] = 1e-3 * std::sin(0.37 * q + v);
  JobDir in, out;
  write_job(in, m, mat, 3, "O=2 I=1", dis);
  write_job(out, m, mat, 3, "O=2 I=1", dis);
  ASSERT_EQ(in.run("plateforce"), 0) << in.text("plateforce.out");
  // 3584 words: the three vectors alone would take 3600, and the averaging holds one combination
  // per pass
  ASSERT_EQ(out.run("plateforce", "/K:14"), 0) << out.text("plateforce.out");
  for (const char* ext : {"P14", "I14", "A14", "A41"}) {
    EXPECT_GT(in.bytes(ext).size(), 100u) << ext;
    EXPECT_EQ(in.bytes(ext), out.bytes(ext)) << ext;
  }
}

// Side resultants of a rectangle along its local axes under a uniform field: each side carries the
// stress (or moment) across it times its length, and the files each option keeps.
TEST(Plateforce, SideResultantsAndOptionFileSets) {
  Mesh m;
  m.nodes = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
  m.elems = {{{1, 2, 3, 4}, 0.0}};
  Material mat;
  Field f;
  f.ex = 1e-3, f.ey = 2e-3, f.g = 5e-4, f.k1 = 0.01, f.k2 = 0.02, f.a = 0.002;
  JobDir job;
  write_job(job, m, mat, 1, "I=1 O=0", {f.at(m)});
  ASSERT_EQ(job.run("plateforce"), 0) << job.text("plateforce.out");
  const auto s = membrane_stress(f), mo = moments(f);
  auto recs = job.records("I14");
  ASSERT_EQ(recs.size(), 1u + 1 + 5 + 5);
  EXPECT_EQ(recs[0].i(), 1);
  EXPECT_EQ(recs[0].i(), 1);
  const double L[4] = {2, 1, 2, 1};
  const int ends[4][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}};
  for (int side = 0; side < 4; ++side) {
    RecIn r = recs[3 + side];
    EXPECT_EQ(r.i(), ends[side][0]);
    EXPECT_EQ(r.i(), ends[side][1]);
    EXPECT_NEAR(r.d(), (side % 2 == 0 ? s[1] : s[0]) * T * L[side], 1e-12);
    EXPECT_NEAR(r.d(), s[2] * T * L[side], 1e-12);
    RecIn p = recs[8 + side];
    p.i(), p.i();
    EXPECT_NEAR(p.d(), (side % 2 == 0 ? mo[1] : mo[0]) * L[side], 1e-12);
    EXPECT_NEAR(p.d(), mo[2] * L[side], 1e-12);
    EXPECT_NEAR(p.d(), 0.0, 1e-12);
  }
  for (const char* none : {"U41", "U42", "A14", "A41"}) EXPECT_FALSE(job.exists(none)) << none;
  // NAME.P14: corner nodes, tm, geometry and axes, then the corner stresses of each combination
  auto p14 = job.records("P14");
  ASSERT_EQ(p14.size(), 2u);
  ASSERT_EQ(p14[0].b.size(), 16u + 8 + 120 + 96);
  for (int j = 0; j < 4; ++j) EXPECT_EQ(p14[0].i(), j + 1);
  EXPECT_EQ(p14[0].d(), T);
  ASSERT_EQ(p14[1].b.size(), 96u);
  for (int j = 0; j < 4; ++j)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p14[1].d(), s[k], 1e-12);
  // a negative I prints the side legend and leaves an empty NAME.I14 beside the averages
  {
    JobDir j2;
    write_job(j2, m, mat, 1, "I=-1 S=2", {f.at(m)});
    ASSERT_EQ(j2.run("plateforce"), 0) << j2.text("plateforce.out");
    EXPECT_TRUE(j2.exists("I14") && j2.bytes("I14").empty());
    EXPECT_TRUE(j2.exists("A14") && j2.exists("A41"));
    EXPECT_NE(j2.text(j2.path("F14")).find("  SIDE#"), std::string::npos);
  }
  // averaging output by S: global only, local only
  for (int S : {0, 1}) {
    JobDir j2;
    write_job(j2, m, mat, 1, "S=" + std::to_string(S), {f.at(m)});
    ASSERT_EQ(j2.run("plateforce"), 0) << j2.text("plateforce.out");
    EXPECT_EQ(j2.exists("A14"), S == 0);
    EXPECT_EQ(j2.exists("A41"), S == 1);
    EXPECT_FALSE(j2.exists("TPF"));
    EXPECT_FALSE(j2.exists("I14"));
  }
}
