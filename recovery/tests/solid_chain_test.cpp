// recovery/tests/solid_chain_test: the analysis core, then hexaforce and quadhexforce, on a block of solids
//
// A 2 x 2 x 1 block pressed on its six faces is in a uniform stress state; the core writes the element
// files of the solid groups and the displacements, and the recovery programs must return that state at
// every node average.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "recovery/tests/job_fixture.h"

using namespace rtest;

namespace {

// Natural coordinates of the local corner positions 1..8 of the core's hexahedron; ζ = -1 is the upper face.
const int NAT[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                       {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

std::string block_text(bool rotations, const double p[3], int& nodes) {
  const int nx = 2, ny = 2, nz = 1;
  std::map<std::array<int, 3>, int> ids;
  std::vector<std::array<int, 3>> xyz;
  auto node = [&](int i, int j, int k) {
    auto [it, added] = ids.emplace(std::array<int, 3>{i, j, k}, static_cast<int>(xyz.size()) + 1);
    if (added) xyz.push_back({i, j, k});
    return it->second;
  };
  std::ostringstream els, loads;
  std::map<std::string, int> loadno;
  int ne = 0, nl = 0;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        std::ostringstream lt;
        auto face = [&](int f, double v) { lt << "P" << f << "=" << v << " " << v << " " << v << " " << v << " "; };
        if (i == 0) face(1, p[0]);
        if (i == nx - 1) face(2, p[0]);
        if (j == 0) face(3, p[1]);
        if (j == ny - 1) face(4, p[1]);
        if (k == nz - 1) face(5, p[2]);
        if (k == 0) face(6, p[2]);
        auto [it, added] = loadno.emplace(lt.str(), nl + 1);
        if (added) loads << ++nl << " " << lt.str() << "\n";
        els << ++ne << " S=1 O=1 J=8 M=1 0 L=" << it->second << " ACT=1\nN=";
        for (const auto& n : NAT) els << node(i + (n[0] + 1) / 2, j + (n[1] + 1) / 2, k + (1 - n[2]) / 2) << " ";
        els << "\n";
      }
  nodes = static_cast<int>(xyz.size());
  std::ostringstream f;
  f << "SYSTEM\nN=" << nodes << " L=1\n\nJOINT\n";
  for (int n = 0; n < nodes; ++n) f << n + 1 << " C=" << xyz[n][0] << " " << xyz[n][1] << " " << xyz[n][2] << "\n";
  const int o = node(0, 0, 0), ax = node(nx, 0, 0), ay = node(0, ny, 0);
  const char* rest = rotations ? " 0 0 0" : " 1 1 1";
  f << "\nRESTRAINT\n1 " << nodes << " R=0 0 0" << rest << "\n";
  f << o << " R=1 1 1" << rest << "\n" << ax << " R=0 1 1" << rest << "\n" << ay << " R=1 0 1" << rest << "\n";
  f << "\n" << (rotations ? "SOL8R" : "SOL21") << "\nC   control\n1 1 0 " << nl << " E=21 3 I=3 3 O=2 P=1 T=0\n";
  f << "C     materials\n1 1  W=78 M=7.8\n U=0.3 E=2.1e8 A=1.2e-5\n";
  f << "C      loads\n" << loads.str();
  f << "C      points\n1 L=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21\n2 L=1 2 3 4 5 6 7 8 9 10\n"
       "3 L=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\nC       elements\n";
  f << els.str() << "\n";
  return f.str();
}

}  // namespace

// Every node average of both solid programs equals the pressures' uniform stress (compression
// negative), with the principal stresses in descending order.
TEST(SolidChain, PressedBlockThroughTheCore) {
  const double p[3] = {10, 20, -5};
  const double sigma[6] = {-10, -20, 5, 0, 0, 0}, principal[3] = {5, -10, -20};
  for (bool rotations : {true, false}) {
    SCOPED_TRACE(rotations ? "SOL8R" : "SOL21");
    JobDir job("BLOCK");
    int nodes = 0;
    std::ofstream(job.path(""), std::ios::binary) << block_text(rotations, p, nodes);
    ASSERT_EQ(job.run("kavelcore"), 0) << job.text("kavelcore.out");
    const char* program = rotations ? "hexaforce" : "quadhexforce";
    ASSERT_EQ(job.run(program), 0) << job.text(std::string(program) + ".out");
    const std::string a = job.bytes(rotations ? "A17" : "A11");
    ASSERT_EQ(a.size(), 72u * nodes);
    for (int n = 1; n <= nodes; ++n)
      for (int k = 0; k < 9; ++k) {
        double v;
        std::memcpy(&v, a.data() + 8 * (static_cast<std::size_t>(k) * nodes + n - 1), 8);
        EXPECT_NEAR(v, k < 6 ? sigma[k] : principal[k - 6], 1e-7) << "node " << n << " component " << k + 1;
      }
  }
}
