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

#include "../solid/principal_stress.h"
#include "solid_fixture.h"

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
  const double det = b[0] * (b[1] * b[2] - b[4] * b[4]) - b[3] * (b[3] * b[2] - b[4] * b[5]) +
                     b[5] * (b[3] * b[4] - b[1] * b[5]);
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
    if (l.size() != 79 || l.compare(0, 43, blanks(43)) != 0 || (l.find("E+") == std::string::npos && l.find("E-") == std::string::npos))
      continue;
    out.push_back({std::stod(l.substr(43, 12)), std::stod(lines[i + 1].substr(43, 12)), std::stod(lines[i + 2].substr(43, 12))});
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
