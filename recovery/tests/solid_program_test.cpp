// recovery/tests/solid_program_test: hexaforce, quadhexforce, incompforce and blockforce on blocks of
// distorted isoparametric solids
//
// Element files come from the solid_fixture's own shape functions; displacements from a uniform
// strain. Every output point must show the strain's stresses, every node average too, and the
// principal stresses must be the eigenvalues of the stress tensor (closed form of the cubic).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "solid/principal_stress.h"
#include "recovery/tests/solid_fixture.h"

using namespace rtest;

namespace {

struct Kind {
  const char* program;
  const char* word;
  int type;
  Hex hex;
  int nlist;
  const char* segment;
};
const Kind KINDS[] = {{"hexaforce", "SOL8R", 17, Hex::H8, 21, "SOL8RE"},
                      {"quadhexforce", "SOL21", 11, Hex::H20, 21, "SOL21"},
                      {"incompforce", "S16E", 18, Hex::H16, 16, "S16E"}};

std::string data_file(const Kind& k, const std::string& options, const std::string& tail = "") {
  return "SYSTEM\nUNIT=0 U=1\n" + std::string(k.segment) + "\n" + options + "\n" + tail;
}

// Eigenvalues of a symmetric 3 x 3 tensor, descending, by the trigonometric solution of the cubic.
std::array<double, 3> eigenvalues(const Stress& s) {
  const double p1 = s[3] * s[3] + s[4] * s[4] + s[5] * s[5];
  const double q = (s[0] + s[1] + s[2]) / 3;
  const double p2 = (s[0] - q) * (s[0] - q) + (s[1] - q) * (s[1] - q) + (s[2] - q) * (s[2] - q) + 2 * p1;
  const double p = std::sqrt(p2 / 6);
  if (p == 0) return {q, q, q};
  const double b[6] = {(s[0] - q) / p, (s[1] - q) / p, (s[2] - q) / p, s[3] / p, s[4] / p, s[5] / p};
  const double det =
      b[0] * (b[1] * b[2] - b[4] * b[4]) - b[3] * (b[3] * b[2] - b[4] * b[5]) + b[5] * (b[3] * b[4] - b[1] * b[5]);
  const double r = std::clamp(det / 2, -1.0, 1.0), phi = std::acos(r) / 3;
  const double e1 = q + 2 * p * std::cos(phi), e3 = q + 2 * p * std::cos(phi + 2 * M_PI / 3);
  return {e1, 3 * q - e1 - e3, e3};
}

// NAME.U<n> of the point-stress solids: per element the nodes and, per combination, 6 values a node.
struct UElement {
  int number;
  std::vector<int> nodes;
  std::vector<std::vector<double>> comb;
};
std::vector<UElement> read_u(const JobDir& job, const std::string& ext, int elements, int ncomb) {
  auto recs = job.records(ext);
  std::vector<UElement> out;
  std::size_t k = 0;
  for (int e = 0; e < elements && k < recs.size(); ++e) {
    UElement u;
    u.number = recs[k].i();
    const int m = recs[k].i();
    for (int j = 0; j < m; ++j) u.nodes.push_back(recs[k].i());
    ++k;
    for (int c = 0; c < ncomb && k < recs.size(); ++c, ++k) {
      EXPECT_EQ(recs[k].b.size(), 48u * m);
      std::vector<double> v(6 * m);
      for (auto& x : v) x = recs[k].d();
      u.comb.push_back(v);
    }
    out.push_back(u);
  }
  EXPECT_EQ(k, recs.size());
  return out;
}

// NAME.A<n>: value of component k (1..9) of node n (1..) in combination c (1..).
struct AFile {
  std::string bytes;
  int nnode;
  double at(int c, int k, int n) const {
    double v;
    std::memcpy(&v, bytes.data() + 8 * ((static_cast<std::size_t>(c - 1) * 9 + k - 1) * nnode + n - 1), 8);
    return v;
  }
};

// Nodes used by some element.
std::vector<int> used_nodes(const HexMesh& m) {
  std::vector<int> used(m.nnode() + 1, 0);
  for (int e = 0; e < m.elements(); ++e)
    for (int n : m.element_nodes(e)) ++used[n];
  return used;
}

std::string blanks(int n) { return std::string(n, ' '); }
std::string spaced_upper(const std::string& s) {
  std::string r;
  for (char c : s) r += (r.empty() ? "" : " ") + std::string(1, static_cast<char>(std::toupper(c)));
  return r;
}

// The printed principal states: (σ1, α1, β1) of every triple of lines 43X 3E12.3 / 3F12.3 / 3F12.3.
std::vector<std::array<double, 3>> printed_principals(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  std::vector<std::array<double, 3>> out;
  for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.size() != 79 || l.compare(0, 43, blanks(43)) != 0 ||
        (l.find("E+") == std::string::npos && l.find("E-") == std::string::npos))
      continue;
    out.push_back(
        {std::stod(l.substr(43, 12)), std::stod(lines[i + 1].substr(43, 12)), std::stod(lines[i + 2].substr(43, 12))});
  }
  return out;
}

const Stress UNIAXIAL = {150.0, 0, 0, 0, 0, 0};
const Stress GENERAL = {40.0, -25.0, 10.0, 12.0, -7.0, 5.0};

}  // namespace

// Uniform stress through a distorted 2 x 2 x 1 block: every point of every element, every node average
// and every principal triple equal the field's; unused lattice nodes hold zeros. A uniaxial σ0 gives
// (σ0, 0, 0) with the first direction along X: angles 90 to Z and 0 to X.
TEST(SolidPrograms, UniformStressEveryKind) {
  for (const Kind& k : KINDS) {
    SCOPED_TRACE(k.program);
    HexMesh m;
    m.kind = k.hex, m.nx = 2, m.ny = 2, m.nz = 1;
    SolidJob sj;
    sj.nlist = k.nlist, sj.nstat = 2;
    JobDir job;
    write_solid_job(job, m, sj, k.word, k.type, data_file(k, "O=2"),
                    {all_dofs(m, [](const Vec3& x) { return displacement(UNIAXIAL, x); }),
                     all_dofs(m, [](const Vec3& x) { return displacement(GENERAL, x); })});
    ASSERT_EQ(job.run(k.program), 0) << job.text(std::string(k.program) + ".out");
    const std::string n = std::to_string(k.type);
    const Stress want[2] = {UNIAXIAL, GENERAL};
    auto u = read_u(job, "U" + n, m.elements(), 2);
    ASSERT_EQ(static_cast<int>(u.size()), m.elements());
    for (int e = 0; e < m.elements(); ++e) {
      EXPECT_EQ(u[e].number, e + 1);
      EXPECT_EQ(u[e].nodes, m.element_nodes(e));
      for (int c = 0; c < 2; ++c)
        for (std::size_t j = 0; j < u[e].nodes.size(); ++j)
          for (int q = 0; q < 6; ++q) ASSERT_NEAR(u[e].comb[c][6 * j + q], want[c][q], 1e-8) << "element " << e + 1;
    }
    AFile a{job.bytes("A" + n), m.nnode()};
    ASSERT_EQ(a.bytes.size(), 2u * 72 * m.nnode());
    const auto used = used_nodes(m);
    for (int c = 1; c <= 2; ++c) {
      const auto ev = eigenvalues(want[c - 1]);
      for (int nd = 1; nd <= m.nnode(); ++nd)
        for (int q = 1; q <= 9; ++q) {
          const double v = a.at(c, q, nd);
          const double expect = !used[nd] ? 0.0 : q <= 6 ? want[c - 1][q - 1] : ev[q - 7];
          ASSERT_NEAR(v, expect, 1e-8) << "combination " << c << " node " << nd << " component " << q;
        }
    }
    const std::string f = job.text(job.path("F" + n));
    int uniaxial = 0;
    for (const auto& p : printed_principals(f))
      if (std::abs(p[0] - 150.0) < 0.5) {
        ++uniaxial;
        EXPECT_EQ(p[1], 90.0);
        EXPECT_EQ(p[2], 0.0);
      }
    int nused = 0;
    for (int nd = 1; nd <= m.nnode(); ++nd) nused += used[nd] != 0;
    EXPECT_EQ(uniaxial, nused);
    EXPECT_NE(f.find(" E N D  O F  \" " + spaced_upper(k.program) + " \""), std::string::npos);
  }
}

// Cylindrical averages (R = 1) on blocks lying along the X axis and along the Y axis: every node's
// values are the Cartesian tensor turned into (r, θ, z) by the node's own angle; on the positive X axis
// they equal the Cartesian ones, on the positive Y axis RR = YY, θθ = XX, Rθ = -XY, θZ = -XZ, RZ = YZ.
TEST(SolidPrograms, CylindricalAveragesOnTheXAndYAxes) {
  const Kind& k = KINDS[0];
  const Vec3 origins[2] = {{1.0, -1.0, 0.0}, {-1.0, 1.0, 0.0}};
  for (int axis = 0; axis < 2; ++axis) {
    SCOPED_TRACE(axis == 0 ? "X axis" : "Y axis");
    HexMesh m;
    m.nx = m.ny = 2, m.nz = 1, m.origin = origins[axis], m.distort = 0.0;
    SolidJob sj;
    JobDir job;
    write_solid_job(job, m, sj, k.word, k.type, data_file(k, "O=2 R=1"),
                    {all_dofs(m, [](const Vec3& x) { return displacement(GENERAL, x); })});
    ASSERT_EQ(job.run(k.program), 0) << job.text("hexaforce.out");
    AFile a{job.bytes("A17"), m.nnode()};
    const auto ev = eigenvalues(GENERAL);
    const Stress& s = GENERAL;
    int on_axis = 0;
    for (int nd = 1; nd <= m.nnode(); ++nd) {
      const Vec3 x = m.at(nd);
      const double th = std::atan2(x[1], x[0]);
      // rows of the turn: e_r, e_θ, e_z
      const double R[3][3] = {{std::cos(th), std::sin(th), 0}, {-std::sin(th), std::cos(th), 0}, {0, 0, 1}};
      const double T[3][3] = {{s[0], s[3], s[5]}, {s[3], s[1], s[4]}, {s[5], s[4], s[2]}};
      double C[3][3] = {};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          for (int p = 0; p < 3; ++p)
            for (int q = 0; q < 3; ++q) C[i][j] += R[i][p] * T[p][q] * R[j][q];
      const double want[6] = {C[0][0], C[1][1], C[2][2], C[0][1], C[1][2], C[0][2]};
      for (int q = 0; q < 6; ++q) EXPECT_NEAR(a.at(1, q + 1, nd), want[q], 1e-8) << "node " << nd << " component " << q;
      for (int q = 0; q < 3; ++q) EXPECT_NEAR(a.at(1, q + 7, nd), ev[q], 1e-8);
      if (std::abs(x[1 - axis]) < 1e-12) {
        ++on_axis;
        const Stress expect = axis == 0 ? s : Stress{s[1], s[0], s[2], -s[3], -s[5], s[4]};
        for (int q = 0; q < 6; ++q) EXPECT_NEAR(a.at(1, q + 1, nd), expect[q], 1e-8) << "node " << nd;
      }
    }
    EXPECT_EQ(on_axis, 3 * 2);
  }
}

// A node on the Z axis with R = 1: hexaforce stops with the numbered item error; quadhexforce warns
// (SOL21-54), takes θ = 0 there and goes on.
TEST(SolidPrograms, NodeOnTheZAxis) {
  for (int which : {0, 1}) {
    const Kind& k = KINDS[which];
    HexMesh m;
    m.kind = k.hex, m.distort = 0.0;
    SolidJob sj;
    JobDir job;
    write_solid_job(job, m, sj, k.word, k.type, data_file(k, "R=1"),
                    {all_dofs(m, [](const Vec3& x) { return displacement(GENERAL, x); })});
    const int st = job.run(k.program);
    const std::string out = job.text(std::string(k.program) + ".out");
    if (which == 0) {
      EXPECT_EQ(st, 2);
      EXPECT_NE(out.find("  *** Wrong node number     1 with coordinates and zero"), std::string::npos) << out;
      EXPECT_NE(out.find("**ERROR XY.Projection 05* IN  HEXAFORC"), std::string::npos) << out;
    } else {
      EXPECT_EQ(st, 1) << out;
      EXPECT_NE(out.find("  *** Node number =     1"), std::string::npos) << out;
      EXPECT_NE(out.find("SOL21-54"), std::string::npos) << out;
      AFile a{job.bytes("A11"), m.nnode()};
      for (int q = 0; q < 6; ++q) EXPECT_NEAR(a.at(1, q + 1, 1), GENERAL[q], 1e-8);
    }
  }
}

// Two elements stacked along Z with element-load stresses a and 3a and no displacement: the shared
// face's nodes average to 2a, the others keep their element's value. Print selections: DELE picks
// element 2 alone, DPRI "5 9 2" prints nodes 5, 7 and 9 only; NAME.U17 still holds every element.
TEST(SolidPrograms, NodalMeanAndPrintSelections) {
  const Kind& k = KINDS[0];
  HexMesh m;
  m.nx = 1, m.ny = 1, m.nz = 2;
  SolidJob sj;
  sj.load = [](int e, int row, int) { return (row % 6 == 0 ? 10.0 : 1.0) * (e == 1 ? 1.0 : 3.0); };
  JobDir job;
  write_solid_job(job, m, sj, k.word, k.type, data_file(k, "O=2", "DELE\nM=17\n2\n0\n0\nDPRI\n5 9 2\n0\n"),
                  {std::vector<double>(3 * m.nnode(), 0.0)});
  ASSERT_EQ(job.run(k.program), 0) << job.text("hexaforce.out");
  AFile a{job.bytes("A17"), m.nnode()};
  for (int nd = 1; nd <= m.nnode(); ++nd) {
    const double f = nd <= 4 ? 1.0 : nd <= 8 ? 2.0 : 3.0;
    EXPECT_DOUBLE_EQ(a.at(1, 1, nd), 10.0 * f) << nd;
    EXPECT_DOUBLE_EQ(a.at(1, 2, nd), f) << nd;
  }
  EXPECT_EQ(read_u(job, "U17", 2, 1).size(), 2u);
  const std::string f = job.text(job.path("F17"));
  EXPECT_EQ(f.find(" ELEMENT NUMBER =        1"), std::string::npos);
  EXPECT_NE(f.find(" ELEMENT NUMBER =        2"), std::string::npos);
  std::string printed;
  for (int nd = 1; nd <= m.nnode(); ++nd)
    if (f.find(" NODE NUMBER = " + std::string(7 - (nd > 9), ' ') + std::to_string(nd) + "     NUMBER") !=
        std::string::npos)
      printed += std::to_string(nd) + " ";
  EXPECT_EQ(printed, "5 7 9 ");
}

// The same job in core and in element blocks with a work array that also splits the averaging into
// passes gives byte-identical NAME.U17 and NAME.A17; the block run really reads NAME.K17.
TEST(SolidPrograms, InCoreAndOutOfCoreIdentical) {
  const Kind& k = KINDS[0];
  HexMesh m;
  m.nx = m.ny = m.nz = 5;
  SolidJob sj;
  sj.nstat = 3;
  std::string comb = "COMB\n";
  for (int c = 1; c <= 8; ++c)
    comb += std::to_string(c) + " C=" + std::to_string(0.5 * c) + "," + std::to_string(1.0 - 0.25 * c) + ",0.75\n";
  comb += "0\n";
  std::vector<std::vector<double>> dis;
  for (int v = 0; v < 3; ++v) {
    std::vector<double> d(3 * m.nnode());
    for (std::size_t q = 0; q < d.size(); ++q) d[q] = 1e-4 * std::sin(0.37 * static_cast<double>(q) + v);
    dis.push_back(d);
  }
  JobDir a, b;
  write_solid_job(a, m, sj, k.word, k.type, data_file(k, "O=2", comb), dis);
  write_solid_job(b, m, sj, k.word, k.type, data_file(k, "O=2", comb), dis);
  ASSERT_EQ(a.run(k.program), 0) << a.text("hexaforce.out");
  ASSERT_EQ(b.run(k.program, "/K:98"), 0) << b.text("hexaforce.out");
  EXPECT_EQ(a.bytes("U17"), b.bytes("U17"));
  EXPECT_EQ(a.bytes("A17"), b.bytes("A17"));
  EXPECT_EQ(a.bytes("A17").size(), 8u * 72 * m.nnode());
  // a node is printed once per averaging pass
  auto passes = [](const JobDir& j) {
    const std::string f = j.text(j.path("F17")), key = " NODE NUMBER =        1 ";
    int n = 0;
    for (std::size_t p = f.find(key); p != std::string::npos; p = f.find(key, p + 1)) ++n;
    return n;
  };
  EXPECT_EQ(passes(a), 1);
  EXPECT_EQ(passes(b), 2);
  std::rename(b.path("K17").c_str(), b.path("K17X").c_str());
  EXPECT_EQ(b.run(k.program, "/K:98"), 2);
  EXPECT_EQ(a.run(k.program), 0);
}

namespace {
void put_int(std::vector<unsigned char>& b, std::size_t at, int32_t v) { std::memcpy(&b[at], &v, 4); }
std::vector<Rec> as_recs(const std::vector<RecIn>& in) {
  std::vector<Rec> out;
  for (const RecIn& r : in) {
    Rec x;
    x.b = r.b;
    out.push_back(x);
  }
  return out;
}
}  // namespace

// Damaged element files stop the run with FORCE-10 before anything is read out of bounds; a kind-3
// element gives its U record with no nodes and its empty combination records and never borrows the
// element before it.
TEST(SolidPrograms, DamagedElementFilesAndKindThree) {
  struct Case {
    const char* what;
    std::function<void(std::vector<Rec>&)> damage;
  };
  const Case cases[] = {
      {"empty file", [](std::vector<Rec>& r) { r.clear(); }},
      {"64 freedoms", [](std::vector<Rec>& r) { put_int(r[1].b, 0, 64); }},
      {"rows not six a point", [](std::vector<Rec>& r) { put_int(r[2].b, 12, 48); }},
      {"point code beyond the node list", [](std::vector<Rec>& r) { put_int(r[2].b, 16 + 4 * 3, 22); }},
      {"point code on an empty list entry", [](std::vector<Rec>& r) { put_int(r[2].b, 16 + 4 * 3, 12); }},
      {"equation beyond the job", [](std::vector<Rec>& r) { put_int(r[1].b, 12, 100000); }},
      {"short record B", [](std::vector<Rec>& r) { r[2].b.resize(r[2].b.size() - 8); }},
      {"missing record B", [](std::vector<Rec>& r) { r.pop_back(); }},
      {"more points to print than points", [](std::vector<Rec>& r) { put_int(r[2].b, 4, 10); }},
  };
  const Kind& k = KINDS[0];
  HexMesh m;
  m.nx = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JobDir job;
    write_solid_job(job, m, SolidJob{}, k.word, k.type, data_file(k, "O=2"),
                    {std::vector<double>(3 * m.nnode(), 1e-3)});
    auto recs = as_recs(job.records("T17"));
    c.damage(recs);
    job.seq("T17", recs);
    EXPECT_EQ(job.run(k.program), 2);
    const std::string out = job.text("hexaforce.out");
    EXPECT_NE(out.find("FORCE-10"), std::string::npos) << out;
    EXPECT_NE(out.find("Bad Stress(Internal forces)-Displacement file T17"), std::string::npos) << out;
  }
  // kind 3 on the second element
  SolidJob sj;
  sj.kind3 = {2};
  sj.nstat = 2;
  JobDir job;
  write_solid_job(job, m, sj, k.word, k.type, data_file(k, "O=2"),
                  {all_dofs(m, [](const Vec3& x) { return displacement(GENERAL, x); }),
                   all_dofs(m, [](const Vec3& x) { return displacement(UNIAXIAL, x); })});
  ASSERT_EQ(job.run(k.program), 0) << job.text("hexaforce.out");
  auto u = read_u(job, "U17", 2, 2);
  ASSERT_EQ(u.size(), 2u);
  EXPECT_EQ(u[1].number, 2);
  EXPECT_TRUE(u[1].nodes.empty());
  ASSERT_EQ(u[1].comb.size(), 2u);
  EXPECT_TRUE(u[1].comb[0].empty());
  AFile a{job.bytes("A17"), m.nnode()};
  // nodes 3 and 6 belong to element 2 alone: nothing is averaged there
  for (int q = 1; q <= 9; ++q) EXPECT_EQ(a.at(1, q, 3), 0.0);
  EXPECT_NEAR(a.at(1, 1, 2), GENERAL[0], 1e-8);
}

// The header flag: quadhexforce stops with SOL21-51 before reading any element; incompforce prints its
// notice and recovers as usual.
TEST(SolidPrograms, HeaderFlagZero) {
  for (int which : {1, 2}) {
    const Kind& k = KINDS[which];
    HexMesh m;
    m.kind = k.hex;
    SolidJob sj;
    sj.nlist = k.nlist, sj.flag = 0;
    JobDir job;
    write_solid_job(job, m, sj, k.word, k.type, data_file(k, "O=2"),
                    {all_dofs(m, [](const Vec3& x) { return displacement(GENERAL, x); })});
    const int st = job.run(k.program);
    const std::string out = job.text(std::string(k.program) + ".out");
    if (which == 1) {
      EXPECT_EQ(st, 2);
      EXPECT_NE(out.find("SOL21-51"), std::string::npos) << out;
      EXPECT_NE(out.find("    PLEASE EXECUTE \"SOL21\" AND \"quadhexforce\" WITH \"A=1\" IN THE FIRST DATA"),
                std::string::npos);
      EXPECT_EQ(job.bytes("U11").size(), 0u);
    } else {
      EXPECT_EQ(st, 0) << out;
      EXPECT_NE(out.find("  THERE IS NO AVERAGE STRESSES REQUIRED IN THIS JOB. IN THIS"), std::string::npos) << out;
      AFile a{job.bytes("A18"), m.nnode()};
      EXPECT_NEAR(a.at(1, 1, 1), GENERAL[0], 1e-8);
    }
  }
}

// A stress state the Jacobi solution cannot settle (not a number): hexaforce warns (SOL8R-57) and goes
// on, where the console program waited for the operator; quadhexforce stops with SOL21-57.
TEST(SolidPrograms, JacobiWithoutConvergence) {
  for (int which : {0, 1}) {
    const Kind& k = KINDS[which];
    HexMesh m;
    m.kind = k.hex;
    SolidJob sj;
    sj.load = [](int, int row, int) { return row % 6 == 3 ? std::nan("") : 0.0; };
    JobDir job;
    write_solid_job(job, m, sj, k.word, k.type, data_file(k, "O=2"), {std::vector<double>(3 * m.nnode(), 0.0)});
    const int st = job.run(k.program);
    const std::string out = job.text(std::string(k.program) + ".out");
    EXPECT_EQ(st, which == 0 ? 1 : 2) << out;
    EXPECT_NE(out.find(which == 0 ? "SOL8R-57" : "SOL21-57"), std::string::npos) << out;
  }
}

TEST(SolidPrograms, PrincipalStressKernel) {
  using kavel::recovery::principal_stress_point;
  const double zero[6] = {};
  auto p = principal_stress_point(zero);
  EXPECT_EQ(p.alpha[0], 0.0);
  EXPECT_EQ(p.alpha[1], 90.0);
  EXPECT_EQ(p.beta[0], 90.0);
  EXPECT_EQ(p.beta[1], 0.0);
  const double ten[6] = {10, 0, 0, 0, 0, 0};
  p = principal_stress_point(ten);
  EXPECT_EQ(p.sigma[0], 10.0);
  EXPECT_NEAR(p.alpha[0], 90.0, 1e-6);
  EXPECT_EQ(p.beta[0], 0.0);
  p = principal_stress_point(GENERAL.data());
  const auto ev = eigenvalues(GENERAL);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p.sigma[i], ev[i], 1e-10);
}

namespace {
// NAME.T12 of a block of 8-node bricks: face points at the centres of the bottom (code 5) and top
// (code 6) faces; elements listed in `one_face` carry the bottom point only.
void write_brick_job(JobDir& job, const HexMesh& m, const std::vector<int>& one_face, const std::vector<int>& kind3,
                     const std::string& options, const std::vector<std::vector<double>>& dis, int work_words) {
  const int nn = m.nnode(), neq = 3 * nn, nstat = static_cast<int>(dis.size());
  SysSpec sys = group_sys(nstat, nn, neq, "THRE", m.elements(), 12);
  if (work_words) sys.cw[6] = work_words;
  job.sys(sys);
  job.data("SYSTEM\nUNIT=0 U=1\nTHREED\n" + options + "\n");
  std::vector<Rec> t, k;
  for (int e = 0; e < m.elements(); ++e) {
    const auto nodes = m.element_nodes(e);
    std::vector<int> eqs;
    std::vector<Vec3> X;
    for (int n : nodes) {
      for (int d = 0; d < 3; ++d) eqs.push_back(3 * (n - 1) + d + 1);
      X.push_back(m.at(n));
    }
    const bool k3 = std::find(kind3.begin(), kind3.end(), e + 1) != kind3.end();
    alib::BrickHead head;
    head.number = e + 1, head.count = 24, head.kind = k3 ? 3 : 1, head.eq.assign(eqs.begin(), eqs.end());
    t.push_back(field_record(head));
    k.push_back(Rec().i(24).i(0).i(3).is(eqs));
    if (k3) continue;
    const bool one = std::find(one_face.begin(), one_face.end(), e + 1) != one_face.end();
    const int NR = one ? 6 : 12;
    std::vector<double> S(NR * 24);
    for (int p = 0; p < NR / 6; ++p) {
      const auto Sp = hex_stress_matrix(Hex::H8, X, {0, 0, p == 0 ? -1.0 : 1.0});
      for (int c = 0; c < 24; ++c)
        for (int r = 0; r < 6; ++r) S[c * NR + 6 * p + r] = Sp[6 * c + r];
    }
    alib::BrickValues values;
    values.faces = {5, 6}, values.rows = NR, values.S = S, values.SL.assign(NR * nstat, 0.0);
    t.push_back(field_record(values, head, nstat));
  }
  job.seq("T12", t);
  job.seq("K12", k);
  job.direct("DIS", dis, neq);
}
}  // namespace

// blockforce under uniform stresses (two load cases): two face points for the first element, one for
// the second, each with the field's stresses and the tensor's eigenvalues; a kind-3 element keeps its
// place in the file with one zero record of face code 0 a combination. In core and in element blocks
// (a work array of 300 words holds one element's 24 equations a block) the file is the same.
TEST(SolidPrograms, BrickFacesUnderUniformStress) {
  HexMesh m;
  m.nx = 3;
  const Stress want[2] = {GENERAL, UNIAXIAL};
  std::string u12[2];
  for (int run = 0; run < 2; ++run) {
    JobDir job;
    write_brick_job(job, m, {2}, {3}, "O=1",
                    {all_dofs(m, [](const Vec3& x) { return displacement(GENERAL, x); }),
                     all_dofs(m, [](const Vec3& x) { return displacement(UNIAXIAL, x); })},
                    run ? 300 : 0);
    ASSERT_EQ(job.run("blockforce"), 0) << job.text("blockforce.out");
    u12[run] = job.bytes("U12");
    auto recs = job.records("U12");
    if (run) {
      std::rename(job.path("K12").c_str(), job.path("K12X").c_str());
      EXPECT_EQ(job.run("blockforce"), 2) << "the block run reads NAME.K12";
    }
    ASSERT_EQ(recs.size(), 1u + 3 + 2 * (2 + 1 + 1)) << "header, element records, points";
    EXPECT_EQ(recs[0].i(), 3);
    EXPECT_EQ(recs[0].i(), 2);
    std::size_t r = 1;
    const int points[3] = {2, 1, 1};
    for (int e = 0; e < 3; ++e) {
      EXPECT_EQ(recs[r++].i(), e + 1);
      for (int c = 0; c < 2; ++c) {
        const auto ev = eigenvalues(want[c]);
        for (int p = 0; p < points[e]; ++p) {
          RecIn& x = recs[r++];
          ASSERT_EQ(x.b.size(), 76u);
          const int face = x.i();
          if (e == 2) {
            EXPECT_EQ(face, 0);
            for (int q = 0; q < 9; ++q) EXPECT_EQ(x.d(), 0.0);
            continue;
          }
          EXPECT_EQ(face, 5 + p);
          for (int q = 0; q < 6; ++q) EXPECT_NEAR(x.d(), want[c][q], 1e-8);
          for (int q = 0; q < 3; ++q) EXPECT_NEAR(x.d(), ev[q], 1e-8);
        }
      }
    }
    if (!run) {
      const std::string f = job.text(job.path("F12"));
      EXPECT_NE(f.find("        8 - N O D E   B R I C K   E L E M E N T   S T R E S S E S"), std::string::npos);
      EXPECT_NE(f.find(" E N D  O F  \" B L O C K F O R C E \""), std::string::npos);
    }
  }
  EXPECT_EQ(u12[0], u12[1]);
}

// A work array that holds the element phase but not one combination of the nodal averages: the run
// stops with the memory message instead of averaging in passes of no combination.
TEST(SolidPrograms, AveragingWithoutRoomForOneCombination) {
  const Kind& k = KINDS[0];
  HexMesh m;
  m.nx = m.ny = m.nz = 10;
  m.distort = 0.0;
  JobDir job;
  write_solid_job(job, m, SolidJob{}, k.word, k.type, data_file(k, "O=2"),
                  {all_dofs(m, [](const Vec3& x) { return displacement(GENERAL, x); })});
  // element phase: about 22,700 words of element arrays and 8,000 of vectors; averages: 34,600
  EXPECT_EQ(job.run(k.program, "/K:125"), 3);
  const std::string out = job.text("hexaforce.out");
  EXPECT_NE(out.find("LIB-00"), std::string::npos) << out;
  EXPECT_EQ(read_u(job, "U17", m.elements(), 1).size(), static_cast<std::size_t>(m.elements()));
}
