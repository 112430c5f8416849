// The solid groups in the analysis core: a block under uniform stress through the core program, the
// stresses S u + SL from its element files NAME.T11 / NAME.T17 read back with a reader of their own; a
// cantilever of solids against beam theory; the input errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <Eigen/Dense>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <analysislib/element_files.h>

#include "kavelcore/tests/job_folder.h"
#include "kavelcore/assemble.h"
#include "kavelcore/coreerror.h"
#include "kavelcore/datasegments.h"
#include "kavelcore/element_kinds.h"
#include "kavelcore/tests/helpers.h"
#include "solid/solid_group.h"
#include "solid/tests/solid_mesh.h"

namespace fs = std::filesystem;

namespace {

struct Folder : kt::JobFolder {
  Folder() : kt::JobFolder("solid_group") {}
};

int run(const std::string& program, const std::string& args, std::string* out = nullptr) {
  std::string o;
  if (FILE* p = ::popen(("LC_ALL=C " + program + " " + args + " 2>&1").c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) o.append(buf, n);
    const int st = ::pclose(p);
    if (out) *out = o;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  return -1;
}

// Unformatted sequential records: a 4-byte length before and after each.
std::vector<std::string> records(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> out;
  int32_t n = 0;
  while (in.read(reinterpret_cast<char*>(&n), 4)) {
    std::string r(static_cast<size_t>(n), '\0');
    in.read(r.data(), n);
    int32_t m = 0;
    in.read(reinterpret_cast<char*>(&m), 4);
    EXPECT_EQ(n, m);
    out.push_back(r);
  }
  return out;
}

// A block of nx x ny x nz hexahedra (20 nodes with quadratic), corners of the unit cells moved inside
// the block; the pre-processor's node order (nodes 1-4 on the upper face). Pressures p[0..2] on the
// faces normal to X, Y and Z (load case 1): sigma = -diag(p).
struct Block {
  int nx, ny, nz;
  bool quadratic, rotations;
  double p[3];
  std::map<std::array<int, 3>, int> ids;  // lattice point (2i, 2j, 2k units) -> node
  std::vector<std::array<double, 3>> xyz;
  int node(int i, int j, int k) {
    auto [it, added] = ids.emplace(std::array<int, 3>{i, j, k}, static_cast<int>(xyz.size()) + 1);
    if (added) {
      std::array<double, 3> x{i * 0.5, j * 0.5, k * 0.5};
      const bool corner = i % 2 == 0 && j % 2 == 0 && k % 2 == 0;
      const bool inside = i > 0 && j > 0 && k > 0 && i < 2 * nx && j < 2 * ny && k < 2 * nz;
      if (corner && inside) {
        x[0] += 0.12 * std::sin(1.7 * i + 0.3 * j);
        x[1] += 0.11 * std::cos(0.9 * j + 1.3 * k);
        x[2] += 0.10 * std::sin(2.3 * k + 0.7 * i);
      }
      xyz.push_back(x);
    }
    return it->second;
  }
  std::string text() {
    // Elements first (they create the nodes), then the file.
    std::ostringstream els, loads;
    int nl = 0;
    std::map<std::string, int> loadno;
    int ne = 0;
    for (int k = 0; k < nz; ++k)
      for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
          // Natural (xi, eta, zeta) -> lattice; zeta = -1 is the upper face.
          auto at = [&](int pos) {
            const auto n = ksolid::node_natural(ksolid::kHexahedron, pos);
            return node(2 * i + 1 + static_cast<int>(n[0]), 2 * j + 1 + static_cast<int>(n[1]),
                        2 * k + 1 - static_cast<int>(n[2]));
          };
          const int nn = quadratic ? 20 : 8;
          // Face pressures of the boundary faces: faces 1/2 at x min/max, 3/4 y, 5 top (z max), 6 bottom.
          std::ostringstream lt;
          auto face = [&](int f, double v) { lt << "P" << f << "=" << v << " " << v << " " << v << " " << v << " "; };
          if (i == 0) face(1, p[0]);
          if (i == nx - 1) face(2, p[0]);
          if (j == 0) face(3, p[1]);
          if (j == ny - 1) face(4, p[1]);
          if (k == nz - 1) face(5, p[2]);
          if (k == 0) face(6, p[2]);
          int ln = 0;
          if (!lt.str().empty()) {
            auto [it, added] = loadno.emplace(lt.str(), nl + 1);
            if (added) loads << ++nl << " " << lt.str() << "\n";
            ln = it->second;
          }
          els << ++ne << " S=1 O=1 J=" << nn << " M=1 0 L=" << ln << " ACT=1\nN=";
          for (int q = 0; q < 8; ++q) els << at(q) << " ";
          if (quadratic) {
            els << "&\nP=";
            for (int q = 8; q < 20; ++q) els << at(q) << " ";
          }
          els << "\n";
        }
    std::ostringstream f;
    f << "SYSTEM\nN=" << xyz.size() << " L=1\n\nJOINT\n";
    for (size_t n = 0; n < xyz.size(); ++n)
      f << n + 1 << " C=" << xyz[n][0] << " " << xyz[n][1] << " " << xyz[n][2] << "\n";
    // Supports that hold the rigid motions only; the solids without rotations need no rotations.
    const int o = node(0, 0, 0), ax = node(2 * nx, 0, 0), ay = node(0, 2 * ny, 0);
    f << "\nRESTRAINT\n";
    const char* rot = rotations ? "" : " 1 1 1";
    f << "1 " << xyz.size() << " R=0 0 0" << (rotations ? " 0 0 0" : rot) << "\n";
    f << o << " R=1 1 1" << (rotations ? " 0 0 0" : rot) << "\n";
    f << ax << " R=0 1 1" << (rotations ? " 0 0 0" : rot) << "\n";
    f << ay << " R=1 0 1" << (rotations ? " 0 0 0" : rot) << "\n";
    f << "\n" << (rotations ? "SOL8R" : "SOL21") << "\nC   control\n1 1 0 " << nl << " E=21 3 I=3 3 O=2 P=1 T=0\n";
    f << "C     materials\n1 1  W=78 M=7.8\n U=0.3 E=2.1e8 A=1.2e-5\n";
    f << "C      loads\n" << loads.str();
    f << "C      points\n1 L=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21\n2 L=1 2 3 4 5 6 7 8 9 10\n"
         "3 L=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\nC       elements\n";
    f << els.str() << "\n";
    return f.str();
  }
};

// Stresses of every output point of every element: S u + SL of load case 1, from the element file and
// the displacement file. Returns the largest deviation from sigma0 relative to its largest component.
double block_stress_error(const std::string& tfile, int neq, const double sigma0[6], int& points) {
  std::ifstream dis("BLOCK.DIS", std::ios::binary);
  std::vector<double> x(neq + 1);
  dis.read(reinterpret_cast<char*>(x.data()), 8 * (neq + 1));
  EXPECT_TRUE(dis.good());
  // Read through the element file's own field lists: each record filled exactly.
  const auto rec = records(tfile);
  EXPECT_GE(rec.size(), 1u);
  auto read = [&](size_t k, auto& r, const auto&... ctx) {
    EXPECT_TRUE(alib::decode_fields(rec[k], r, ctx...)) << tfile << " record " << k + 1;
  };
  alib::SolidFileHeader h;
  read(0, h);
  EXPECT_EQ(h.flag, 1);
  double smax = 0, err = 0;
  for (int r = 0; r < 6; ++r) smax = std::max(smax, std::fabs(sigma0[r]));
  points = 0;
  for (size_t k = 1; k + 1 < rec.size(); k += 2) {
    alib::SolidHead a;
    alib::SolidValues b;
    read(k, a, 21);
    read(k + 1, b, a, 1);  // one static load case
    EXPECT_EQ(a.kind, 1);
    EXPECT_EQ(b.nprt, b.np);
    EXPECT_EQ(b.nc, 0);
    EXPECT_TRUE(alib::check(a, neq, 63));
    EXPECT_TRUE(alib::check(b, a, 1 << 20, 27));
    const int nr = b.nr;
    std::vector<double> s(b.SL.begin(), b.SL.end());
    for (int j = 0; j < a.count; ++j)
      for (int r = 0; r < nr; ++r)
        if (a.eq[j] > 0) s[r] += b.S[static_cast<size_t>(j) * nr + r] * x[a.eq[j] - 1];
    for (int r = 0; r < nr; ++r) err = std::max(err, std::fabs(s[r] - sigma0[r % 6]) / smax);
    points += b.np;
  }
  return err;
}

// Equations of a one-case job: NAME.DIS holds one record of neq + 1 reals.
int equations(const std::string& job) { return static_cast<int>(fs::file_size(job + ".DIS") / 8) - 1; }

}  // namespace

// A distorted block under pressure on its six faces: every output point of every element gives the
// uniform stress, for the 8-node solid with rotations (T17) and the 8- and 20-node solids (T11), read
// from the element file here and averaged at the nodes by the solid programs.
TEST(SolidGroup, BlockUnderUniformStressThroughTheCore) {
  struct Case {
    bool quadratic, rotations;
    const char* tfile;
    int points_per_element;
  };
  for (const Case& c :
       {Case{false, true, "BLOCK.T17", 8}, Case{false, false, "BLOCK.T11", 8}, Case{true, false, "BLOCK.T11", 20}}) {
    Folder f;
    Block b{2, 2, 2, c.quadratic, c.rotations, {10, 20, -5}, {}, {}};
    std::ofstream("BLOCK") << b.text();
    std::string out;
    ASSERT_EQ(run(KAVELCORE, "BLOCK", &out), 0) << out;
    const double sigma0[6] = {-10, -20, 5, 0, 0, 0};
    int points = 0;
    const double err = block_stress_error(c.tfile, equations("BLOCK"), sigma0, points);
    EXPECT_EQ(points, 8 * c.points_per_element);
    EXPECT_LT(err, 1e-8) << c.tfile << (c.quadratic ? " 20" : " 8");
    // The read-ahead file: one record per element, its columns' equations.
    const auto k = records(std::string(c.tfile).replace(6, 1, "K"));
    EXPECT_EQ(k.size(), 8u);
    // Through the chain: the solid program's nodal averages NAME.A17 / NAME.A11 (one direct-access
    // record per component of all nodes, in node order) hold sigma0 at every node.
    const bool r = c.rotations;
    ASSERT_EQ(run(r ? HEXAFORCE : QUADHEXFORCE, "BLOCK", &out), 0) << out;
    std::ifstream af(r ? "BLOCK.A17" : "BLOCK.A11", std::ios::binary);
    const int nn = static_cast<int>(b.xyz.size());
    for (int q = 0; q < 6; ++q) {
      std::vector<double> v(nn);
      af.read(reinterpret_cast<char*>(v.data()), 8 * nn);
      ASSERT_TRUE(af.good());
      for (int nd = 0; nd < nn; ++nd)
        EXPECT_NEAR(v[nd], sigma0[q], 1e-8 * 20) << "node " << nd + 1 << " component " << q;
    }
  }
}

namespace {

// Cantilever along X (length 10, section 1 x 1, nu = 0) of nx x 1 x nz hexahedra, clamped at x = 0, a
// tip load P along -Z shared equally by the tip nodes; the mean tip deflection.
double cantilever(bool rotations, bool quadratic, int nx, int nz) {
  Block b{nx, 1, nz, quadratic, rotations, {0, 0, 0}, {}, {}};
  // The block generator's mesh (one element across the width: no interior corner is moved), its
  // coordinates stretched to a 10 x 1 x 1 beam.
  std::string text = b.text();
  kcore::Model m;
  kcore::Assembly a;
  std::ostringstream joints;
  for (size_t n = 0; n < b.xyz.size(); ++n)
    joints << n + 1 << " C=" << b.xyz[n][0] * 10.0 / nx << " " << b.xyz[n][1] << " " << b.xyz[n][2] / nz << "\n";
  const size_t j0 = text.find("JOINT\n") + 6, j1 = text.find("\nRESTRAINT");
  text.replace(j0, j1 - j0, joints.str());
  // Supports: every node at x = 0 held; the solids without rotations hold none of their own.
  std::ostringstream rs;
  const char* rot = rotations ? " 0 0 0" : " 1 1 1";
  rs << "\nRESTRAINT\n1 " << b.xyz.size() << " R=0 0 0" << rot << "\n";
  std::ostringstream loads;
  std::vector<int> tip;
  for (const auto& [ijk, n] : b.ids) {
    if (ijk[0] == 0) rs << n << " R=1 1 1" << rot << "\n";
    if (ijk[0] == 2 * nx) tip.push_back(n);
  }
  for (int n : tip) loads << n << " L=1 F=0 0 " << -1.0 / tip.size() << " 0 0 0\n";
  const size_t r0 = text.find("\nRESTRAINT"), r1 = text.find("\n\n", r0 + 1);
  text.replace(r0, r1 - r0, rs.str() + "\nLOADS\n" + loads.str());
  const size_t m0 = text.find(" U=0.3 E=2.1e8");
  text.replace(m0, 14, " U=0 E=1000");
  kt::load(text, m, a);
  const auto x = kt::dense_solve(a);
  const auto u = kcore::node_displacements(m, a, x[0], 0);
  double w = 0;
  for (int n : tip) w += u[n][2];
  return -w / tip.size();
}

}  // namespace

// A cantilever of solids through the core against beam theory with shear (E = 1000, G = 500, nu = 0):
// the 8-node solid with rotations (one element layer per half height) and the 20-node solid come within a
// few percent; neither locks.
TEST(SolidGroup, CantileverAgainstBeamTheory) {
  const double beam = 1000.0 / (3 * 1000.0 / 12) + 10.0 / (5.0 / 6 * 500.0);
  const double r8 = cantilever(true, false, 10, 2) / beam, r20 = cantilever(false, true, 10, 2) / beam;
  EXPECT_NEAR(r8, 1.0, 0.03);
  EXPECT_NEAR(r20, 1.0, 0.03);
  std::printf("cantilever tip / beam theory through the core: SOL8R %.4f  SOL21 (20 nodes) %.4f\n", r8, r20);
}

// Faulty solid input stops the run with its coded message, the element named.
TEST(SolidGroup, RefusesFaultyInput) {
  Block b{2, 2, 2, false, false, {10, 20, -5}, {}, {}};
  const std::string good = b.text();
  struct Case {
    std::string from, to, code;
  };
  const Case cases[] = {
      {"1 S=1 O=1", "1 S=4 O=1", "CORE-21"},             // unknown kind
      {"J=8 M=1 0 L=1", "J=8 M=2 0 L=1", "CORE-03"},     // material line missing
      {"L=1 ACT=1\nN=", "L=99 ACT=1\nN=", "CORE-09"},    // load record missing
      {"2 S=1 O=1", "1 S=1 O=1", "CORE-11"},             // element given twice
      {"U=0.3 E=2.1e8", "U=0.5 E=2.1e8", "CORE-22"},     // incompressible material
      {"J=8 M=1", "J=7 M=1", "CORE-21"},                 // fewer nodes than corners
      {"E=21 3 I=3 3 O=2", "E=21 3 I=3 3 O=2 Q=1", ""},  // an unknown key warns only
      // A liquid on face 1: a unit weight that does not press, a surface point on the point inside.
      {"\n1 P1=", "\n1 WATER=1 G=-10 C=0 0 1 N=0 0 0 P1=", "CORE-18"},
      {"\n1 P1=", "\n1 WATER=1 G=10 C=0 0 1 N=0 0 1 P1=", "CORE-18"},
      {"\n1 P1=", "\n1 WATER=1 G=10 C=0 0 1 N=0 0 0 P1=", ""},
  };
  for (const Case& c : cases) {
    std::string text = good;
    const size_t p = text.find(c.from);
    ASSERT_NE(p, std::string::npos) << c.from;
    text.replace(p, c.from.size(), c.to);
    kcore::Model m;
    kcore::Assembly a;
    try {
      kt::load(text, m, a);
      EXPECT_EQ(c.code, "") << c.to;
    } catch (const kcore::CoreError& e) {
      EXPECT_EQ(e.code, c.code) << c.to << ": " << e.english;
    }
  }
  // A node that does not exist; a tangled element (two corners swapped); a flat one.
  auto element1 = [&](const std::string& nodes) {
    std::string text = good;
    const size_t p = text.find("\nN=", text.find("1 S=1 O=1")) + 3;
    text.replace(p, text.find('\n', p) - p, nodes);
    kcore::Model m;
    kcore::Assembly a;
    try {
      kt::load(text, m, a);
    } catch (const kcore::CoreError& e) {
      return e.code;
    }
    return std::string();
  };
  const std::string n1 = good.substr(good.find("\nN=", good.find("1 S=1 O=1")) + 3);
  std::istringstream in(n1.substr(0, n1.find('\n')));
  std::vector<int> v(8);
  for (int& x : v) in >> x;
  auto join = [](const std::vector<int>& w) {
    std::string s;
    for (int x : w) s += std::to_string(x) + " ";
    return s;
  };
  EXPECT_EQ(element1(join({v[0], v[1], v[2], v[3], v[4], v[5], v[6], 999})), "CORE-02");
  EXPECT_EQ(element1(join({v[1], v[0], v[2], v[3], v[4], v[5], v[6], v[7]})), "CORE-21");
  EXPECT_EQ(element1(join({v[0], v[1], v[2], v[3], v[0], v[1], v[2], v[7]})), "CORE-21");
  EXPECT_EQ(element1(join({v[4], v[5], v[6], v[7], v[0], v[1], v[2], v[3]})), "");  // the other turning sense
}

// A distorted block of 15-node wedges, or of 10-node tetrahedra, held at every boundary node and heated
// uniformly: the displacements vanish and the stress is -E alpha dT / (1 - 2 nu) in every direction at
// every output point (the held stresses of the element file), through the core and quadhexforce.
TEST(SolidGroup, HeatedHeldBlockOfWedgesAndTetrahedra) {
  for (int kind : {ksolid::kWedge, ksolid::kTetrahedron}) {
    Folder f;
    soltest::Lattice L{2};
    const auto cells = soltest::make_cells(L, kind, true);
    const int nl = L.side() * L.side() * L.side();
    std::vector<char> used(nl, 0);
    for (const auto& c : cells)
      for (int id : c.lattice) used[id] = 1;
    std::ostringstream t;
    t << "SYSTEM\nN=" << nl << " L=1\n\nJOINT\n";
    for (int id = 0; id < nl; ++id) {
      const auto x = L.x(id, 0.1);
      t << id + 1 << " C=" << x[0] << " " << x[1] << " " << x[2] << "\n";
    }
    t << "\nRESTRAINT\n1 " << nl << " R=0 0 0 1 1 1\n";
    for (int id = 0; id < nl; ++id)
      if (L.boundary(id) || !used[id]) t << id + 1 << " R=1 1 1 1 1 1\n";
    t << "\nTEMPERATURE\n1 " << nl << " T=30\n\nSOL21\n1 1 0 0 E=21 3 I=3 3 O=2 P=1 T=1\n1 1\n U=0.3 E=2.1e8 A=1.2e-5\n"
      << "1 L=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21\n2 L=1 2 3 4 5 6 7 8 9 10\n"
         "3 L=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n";
    const int nc = ksolid::corner_count(kind);
    int e = 0;
    for (const auto& c : cells) {
      t << ++e << " S=" << kind << " O=" << kind << " J=" << c.pos.size() << " M=1 0 L=0 ACT=1\nN=";
      for (int q = 0; q < nc; ++q) t << c.lattice[q] + 1 << " ";
      t << "&\nP=";
      for (size_t q = nc; q < c.pos.size(); ++q) t << c.lattice[q] + 1 << " ";
      t << "\n";
    }
    std::ofstream("BLOCK") << t.str() << "\n";
    std::string out;
    ASSERT_EQ(run(KAVELCORE, "BLOCK", &out), 0) << out;
    const double s = -2.1e8 * 1.2e-5 * 30 / (1 - 2 * 0.3);
    const double sigma0[6] = {s, s, s, 0, 0, 0};
    int points = 0;
    EXPECT_LT(block_stress_error("BLOCK.T11", equations("BLOCK"), sigma0, points), 1e-8) << kind;
    EXPECT_EQ(points, static_cast<int>(cells.size() * cells[0].pos.size()));
    ASSERT_EQ(run(QUADHEXFORCE, "BLOCK", &out), 0) << out;
    std::ifstream af("BLOCK.A11", std::ios::binary);
    std::vector<double> v(nl);
    af.read(reinterpret_cast<char*>(v.data()), 8 * nl);
    ASSERT_TRUE(af.good());
    for (int id = 0; id < nl; ++id) {
      if (!used[id]) continue;
      EXPECT_NEAR(v[id], s, 1e-8 * std::fabs(s)) << "node " << id + 1;
    }
  }
}
