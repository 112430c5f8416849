// Element forming and element loads on several threads: the same bits as on one thread.
//
// A distorted shell slab, a block of solids with rotations and a frame building, each with element
// loads, self-weight and prescribed displacements, are formed with KAVEL_THREADS = 1, 2, 3 and 8: the
// load vectors, the masses, every element's equations and matrix and the load resultants of the
// equilibrium check must be equal byte for byte; of two faulty elements the first in element order is reported whatever
// the count. The whole core run on the solid block and the slab, where the stiffness is summed and the
// element files written on the run's threads, leaves the same job files for every count, the factor
// kept for a job with modes included.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kavelcore/tests/helpers.h"
#include "kavelcore/tests/job_folder.h"

namespace {

// Slab of n x n quadrilaterals with moved inner corners, Z held on the edges and pushed down by 1 mm at
// the nodes of the first edge; pressure and self-weight in case 1, pressure in case 2.
std::string slab(int n) {
  const int n1 = n + 1;
  std::string t;
  char b[256];
  std::snprintf(b, sizeof b, "SYSTEM:\nN=%d L=2 U=1 0 UNIT=0\n\nJOINT\n", n1 * n1);
  t += b;
  for (int j = 0; j < n1; ++j)
    for (int i = 0; i < n1; ++i) {
      const bool inner = i > 0 && j > 0 && i < n && j < n;
      const double dx = inner ? 0.08 * std::sin(1.3 * i + 0.7 * j) : 0,
                   dy = inner ? 0.07 * std::cos(0.9 * i + 1.9 * j) : 0;
      std::snprintf(b, sizeof b, "%d C=%.12g %.12g 0\n", j * n1 + i + 1, 0.5 * i + dx, 0.5 * j + dy);
      t += b;
    }
  t += "\nRESTRAINT\n1 R=1 1 1 0 0 0\n2 R=0 1 1 0 0 0\n";
  std::string disp;
  for (int j = 0; j < n1; ++j)
    for (int i = 0; i < n1; ++i)
      if ((i == 0 || i == n || j == 0 || j == n) && j * n1 + i + 1 > 2) {
        std::snprintf(b, sizeof b, "%d R=0 0 1 0 0 0\n", j * n1 + i + 1);
        t += b;
        if (j == 0) {
          std::snprintf(b, sizeof b, "%d DIR1=0 0 1 T=1 U=-0.001 -0.002\n", j * n1 + i + 1);
          disp += b;
        }
      }
  t += "\nDISPLACEMENT\n" + disp;
  t += "\nSHELL\nM=1 L=2 S=2 O=2 I=0\n1 U=0.2 E=3E7 A=1E-5 W=25\n1 1 2 3 4 P=-10 -11 -12 -13\n"
       "2 1 2 3 4 P=-4 -4 -5 -5\n";
  int e = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int c1 = j * n1 + i + 1;
      std::snprintf(b, sizeof b, "%d M=1 Q=%d %d %d %d E=0 H=0.2 0.2 O=1 L=%d %d ACT=1\n", ++e, c1, c1 + 1, c1 + n1,
                    c1 + n1 + 1, 1 + (i + j) % 2, 2);
      t += b;
    }
  return t + "\n";
}

// Block of n x n x n 8-node solids with rotations: base held and lifted by 1 mm, self-weight, pressure on
// the top face.
std::string block(int n) {
  const int n1 = n + 1, per = n1 * n1;
  std::string t;
  char b[256];
  std::snprintf(b, sizeof b, "SYSTEM:\nN=%d L=1 U=1 0 UNIT=0\n\nJOINT\n", per * n1);
  t += b;
  for (int k = 0; k < n1; ++k)
    for (int j = 0; j < n1; ++j)
      for (int i = 0; i < n1; ++i) {
        const bool inner = i > 0 && j > 0 && k > 0 && i < n && j < n && k < n;
        const double d = inner ? 0.05 * std::sin(1.7 * i + 0.3 * j + 2.1 * k) : 0;
        std::snprintf(b, sizeof b, "%d C=%.12g %.12g %.12g\n", k * per + j * n1 + i + 1, 0.5 * i + d, 0.5 * j - d,
                      0.5 * k + d);
        t += b;
      }
  std::snprintf(b, sizeof b, "\nRESTRAINT\n1 %d 1 R=1 1 1 0 0 0\n%d %d 1 R=0 0 0 0 0 0\n\nDISPLACEMENT\n", per, per + 1,
                per * n1);
  t += b;
  for (int q = 1; q <= per; q += 3) {
    std::snprintf(b, sizeof b, "%d DIR1=0 0 1 T=1 U=0.001\n", q);
    t += b;
  }
  t += "\nSOL8R\n1 1 0 1 E=21 3 I=3 3 Z=-1 O=2 P=1 T=0\n1 1  W=25 M=2.5\n U=0.2 E=3e+07 A=1e-05\n1 P5=10 11 12 13\n"
       "1 L=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21\n";
  int e = 0;
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const int lo = k * per + j * n1 + i + 1, hi = lo + per;
        std::snprintf(b, sizeof b, "%d S=1 O=1 J=8 M=1 0 L=%d ACT=1\nN=%d %d %d %d %d %d %d %d\n", ++e,
                      k == n - 1 ? 1 : 0, hi, hi + 1, hi + n1 + 1, hi + n1, lo, lo + 1, lo + n1 + 1, lo + n1);
        t += b;
      }
  return t + "\n";
}

// Frame building of `storeys` storeys of bays x bays bays: columns, and beams under a member load and
// self-weight; the bases held, every third one settling by 1 mm.
std::string building(int storeys, int bays) {
  const int n1 = bays + 1, per = n1 * n1;
  std::string t;
  char b[256];
  std::snprintf(b, sizeof b, "SYSTEM:\nN=%d L=1 U=1 0 UNIT=0\n\nRESTRAINT\n1 %d 1 R=1  1  1  1  1  1  \n\nJOINT\n",
                per * (storeys + 1), per);
  t += b;
  for (int s = 0; s <= storeys; ++s)
    for (int j = 0; j < n1; ++j)
      for (int i = 0; i < n1; ++i) {
        std::snprintf(b, sizeof b, "%d C=%.6f %.6f %.6f\n", s * per + j * n1 + i + 1, 6.0 * i + 0.01 * j, 6.0 * j,
                      3.6 * s + 0.02 * i);
        t += b;
      }
  t += "\nDISPLACEMENT\n";
  for (int q = 1; q <= per; q += 3) {
    std::snprintf(b, sizeof b, "%d DIR1=0 0 1 T=1 U=-0.001\n", q);
    t += b;
  }
  t += "\nFRAME\n2 1 2 Z=-1 O=2 \n1 N=1 B=0.6 0.6 U=30 W=25 C=1.2e-05\n2 N=1 B=0.6 0.3 U=30 W=25 C=1.2e-05\n"
       "1 PZ=0 -20 -1 -20  \n";
  int e = 0;
  for (int s = 1; s <= storeys; ++s) {
    for (int k = 0; k < per; ++k) {
      std::snprintf(b, sizeof b, "%d %d %d M=1 DIR3=1 0 0 T=0 E=0 0 R=0  0  0  0  0  0  L=0 ACT=1 \n", ++e,
                    s * per + k + 1, (s - 1) * per + k + 1);
      t += b;
    }
    for (int j = 0; j < n1; ++j)
      for (int i = 0; i < bays; ++i) {
        const int a = s * per + j * n1 + i + 1;
        std::snprintf(b, sizeof b, "%d %d %d M=2 DIR2=0 0 1 T=3 E=0 0 R=0  0  0  0  0  0  L=1 ACT=1 \n", ++e, a, a + 1);
        t += b;
        const int c = s * per + i * n1 + j + 1;
        std::snprintf(b, sizeof b, "%d %d %d M=2 DIR2=0 0 1 T=3 E=0 0 R=0  0  0  0  0  0  L=1 ACT=1 \n", ++e, c,
                      c + n1);
        t += b;
      }
  }
  return t + "\n";
}

// Everything the element groups formed, as bytes.
std::string formed_bytes(const std::string& text) {
  kcore::Model m;
  kcore::Assembly a;
  kt::load(text, m, a);
  std::string out;
  auto put = [&](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
  for (const auto& r : a.rhs) put(r.data(), 8 * r.size());
  put(a.mass.data(), 8 * a.mass.size());
  std::vector<int> eq;
  std::vector<double> Ke;
  for (const auto& g : a.groups) {
    for (size_t k = 0; k < g->matrices(); ++k) {
      const auto& e = g->equations(k);
      put(e.data(), 4 * e.size());
      g->stiffness(k, eq, Ke);
      put(Ke.data(), 8 * Ke.size());
    }
    // The applied loads of the equilibrium check (node forces of a zero displacement field).
    const std::vector<double> x(a.dofs.neq, 0.0);
    for (int c = 0; c < m.cases; ++c) {
      std::vector<std::array<double, 6>> F(m.nodes + 1, {0, 0, 0, 0, 0, 0});
      std::array<double, 3> load{0, 0, 0};
      g->node_forces(m, a, x, c, F, load);
      put(load.data(), sizeof load);
      put(F.data(), sizeof(F[0]) * F.size());
    }
  }
  return out;
}

// KAVEL_THREADS for the scope.
struct Threads {
  explicit Threads(int n) { setenv("KAVEL_THREADS", std::to_string(n).c_str(), 1); }
  ~Threads() { unsetenv("KAVEL_THREADS"); }
};

}  // namespace

TEST(ElementThreads, FormedGroupsAreTheSameForEveryThreadCount) {
  // 2,304 shells, 2,197 solids and 2,250 members: at least 256 elements for each of 8 threads.
  for (const std::string& text : {slab(48), block(13), building(10, 8)}) {
    std::string one;
    {
      Threads t(1);
      one = formed_bytes(text);
    }
    ASSERT_GT(one.size(), 1000u);
    for (int n : {2, 3, 8}) {
      Threads t(n);
      const std::string many = formed_bytes(text);
      ASSERT_EQ(many.size(), one.size()) << n << " threads";
      EXPECT_TRUE(std::memcmp(many.data(), one.data(), one.size()) == 0) << n << " threads";
    }
  }
}

TEST(ElementThreads, FirstFaultyElementIsReported) {
  // Elements 301 and 2001 of the slab collapsed onto a line (their third and fourth corners on the first
  // two): element 301 is named for every thread count.
  std::string text = slab(48);
  auto collapse = [&](int number) {
    const std::string head = "\n" + std::to_string(number) + " M=1 Q=";
    const size_t p = text.find(head) + head.size();
    int c[4];
    ASSERT_EQ(std::sscanf(text.c_str() + p, "%d %d %d %d", &c[0], &c[1], &c[2], &c[3]), 4);
    const size_t q = text.find(" E=0", p);
    text.replace(
        p, q - p,
        std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[0]) + " " + std::to_string(c[1]));
  };
  collapse(301);
  collapse(2001);
  for (int n : {1, 2, 3, 8}) {
    Threads t(n);
    kcore::Model m;
    kcore::Assembly a;
    try {
      kt::load(text, m, a);
      ADD_FAILURE() << "faulty elements accepted with " << n << " threads";
    } catch (const kcore::CoreError& e) {
      EXPECT_EQ(e.code, "CORE-16");
      const size_t at = e.english.find("SHELL element 301");
      ASSERT_NE(at, std::string::npos) << n << " threads: " << e.english;
      EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(e.english[at + 17]))) << n << " threads: " << e.english;
    }
  }
}

// The job files of the whole run (all but the print file and the run record, which carry the date):
// the solver files, the displacements, the solids' element file and its read-ahead file.
TEST(ElementThreads, CoreRunWritesTheSameJobFilesForEveryThreadCount) {
  namespace fs = std::filesystem;
  auto files = [](const std::string& text, int n) {
    kt::JobFolder f("core_threads");
    std::ofstream("JOB", std::ios::binary) << text;
    const std::string cmd = "KAVEL_THREADS=" + std::to_string(n) + " " KAVELCORE " JOB > out.txt 2>&1";
    const int status = std::system(cmd.c_str());  // 1: ended with a warning
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << n << " threads";
    std::map<std::string, std::string> bytes;
    for (const auto& e : fs::directory_iterator(f.dir)) {
      const std::string name = e.path().filename().string();
      if (name == "JOB" || name == "out.txt" || name == "JOB.COR" || name == "JOB.RCD") continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      bytes[name] = ss.str();
    }
    return bytes;
  };
  // The slab again with modes asked for: the factor kept in NAME.KX and its pivots in NAME.TIA.
  for (const std::string& text : {block(13), slab(48), slab(48) + "LANCZOS\nP=5\n\n"}) {
    const auto one = files(text, 1);
    if (text.find("LANCZOS") != std::string::npos) ASSERT_TRUE(one.count("JOB.TIA"));
    ASSERT_TRUE(one.count("JOB.KX") && one.count("JOB.DIS")) << "no solver files";
    if (text.find("SOL8R") != std::string::npos) ASSERT_TRUE(one.count("JOB.T17") && one.count("JOB.K17"));
    for (int n : {2, 3, 8}) {
      const auto many = files(text, n);
      ASSERT_EQ(many.size(), one.size()) << n << " threads";
      for (const auto& [name, b] : one) {
        const auto it = many.find(name);
        ASSERT_NE(it, many.end()) << name << ", " << n << " threads";
        EXPECT_TRUE(it->second == b) << name << " differs on " << n << " threads";
      }
    }
  }
}
