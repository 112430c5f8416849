// The result tables of the print file NAME.COR, read back from the text: a cantilever against its closed
// forms (tip displacement PL³/3EI, support force P and moment PL), the DPRI selection of printed nodes,
// and the sample building with storey loads (reaction sums against the load sums, storey drifts against
// the differences of the master displacements, drift ratios against the storey heights).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <sstream>

#include "kavelcore/tests/job_folder.h"

namespace fs = std::filesystem;

namespace {

int run_core(const std::string& job) {
  const int st = std::system(("LC_ALL=C " + std::string(KAVELCORE) + " " + job + " > core.out 2>&1").c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

std::string slurp(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The numeric rows of one load case of a table: the lines after " LOAD CASE n" below the table's
// heading up to the next empty line, each as its first word (node, tower or "SUM") and its numbers.
struct Table {
  std::vector<std::pair<std::string, std::vector<double>>> rows;
  std::vector<std::string> keys() const {
    std::vector<std::string> k;
    for (const auto& r : rows) k.push_back(r.first);
    return k;
  }
  std::vector<double> operator[](const std::string& key) const {
    for (const auto& r : rows)
      if (r.first == key) return r.second;
    return {};
  }
};
Table table(const std::string& cor, const std::string& title, int load_case) {
  Table t;
  size_t k = cor.find(title);
  if (k == std::string::npos) return t;
  char mark[32];
  std::snprintf(mark, sizeof mark, " LOAD CASE%5d\r\n", load_case);
  k = cor.find(mark, k);
  if (k == std::string::npos) return t;
  std::istringstream in(cor.substr(k));
  std::string line;
  std::getline(in, line);  // the case line
  std::getline(in, line);  // empty
  std::getline(in, line);  // column heads
  while (std::getline(in, line) && line != "\r") {
    std::istringstream w(line);
    std::string key;
    w >> key;
    std::vector<double> v;
    for (double d; w >> d;) v.push_back(d);
    t.rows.emplace_back(key, v);
  }
  return t;
}

// Load sums (X, Y, Z) of one case from the equilibrium table.
std::array<double, 3> load_sums(const std::string& cor, int load_case) {
  std::istringstream in(cor.substr(cor.find("SUM OF LOADS")));
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream w(line);
    int c = 0;
    std::array<double, 3> s{};
    if (w >> c >> s[0] >> s[1] >> s[2] && c == load_case) return s;
  }
  return {NAN, NAN, NAN};
}

struct Folder : kt::JobFolder {
  Folder() : kt::JobFolder("kavelcore_tables") {}
};

// A cantilever of length 4 along X, fixed at node 1; axis 2 along Z. Case 1: 10 down at the tip;
// case 2: 5 along Y. Bending without shear deformation (S=0 0), I33 about the 3-axis, I22 about the 2-axis.
const double L = 4, E = 3e7, I33 = 0.003125, I22 = 0.001125, Pz = 10, Py = 5;
std::string cantilever(const std::string& dpri) {
  return "SYSTEM:\r\nN=3 L=2 U=1 0 UNIT=0\r\n\r\nRESTRAINT\r\n1 R=1 1 1 1 1 1\r\n\r\n" + dpri +
         "LOADS\r\n3 L=1 F=0 0 -10 0 0 0\r\n3 L=2 F=0 5 0 0 0 0\r\n\r\n"
         "JOINT\r\n1 C=0 0 0\r\n2 C=2 0 0\r\n3 C=4 0 0\r\n\r\nFRAME\r\n1 0 0 O=2\r\n"
         "1 A=0.15 I=0.003125 0.001125 J=0.002 S=0 0 E=3E7 G=1.2E7\r\n"
         "1 1 2 M=1 DIR2=0 0 1 T=0 E=0 0 R=0 0 0 0 0 0 L=0 0\r\n"
         "2 2 3 M=1 DIR2=0 0 1 T=0 E=0 0 R=0 0 0 0 0 0 L=0 0\r\n\r\n";
}

TEST(CoreResultTables, CantileverTipDisplacementAndSupportForcesMatchClosedForms) {
  Folder f;
  std::ofstream("CANT", std::ios::binary) << cantilever("");
  ASSERT_EQ(run_core("CANT"), 0) << slurp("core.out");
  const std::string cor = slurp("CANT.COR");
  // Case 1: tip U(Z) = -PL³/3EI33, R(Y) = PL²/2EI33; support F(Z) = P, M(Y) = -PL (the support's moment
  // on the beam balances the load's moment (L,0,0) x (0,0,-P) = (0, PL, 0)).
  const Table d1 = table(cor, "N O D E   D I S P L A C E M E N T S", 1);
  ASSERT_EQ(d1.keys(), (std::vector<std::string>{"2", "3"})) << cor;  // the fixed node has no line
  ASSERT_EQ(d1["3"].size(), 6u) << cor;
  EXPECT_NEAR(d1["3"][2], -Pz * L * L * L / (3 * E * I33), 1e-4 * Pz * L * L * L / (3 * E * I33));
  EXPECT_NEAR(d1["3"][4], Pz * L * L / (2 * E * I33), 1e-4 * Pz * L * L / (2 * E * I33));
  EXPECT_NEAR(d1["2"][2], -Pz * 2 * 2 * (3 * L - 2) / (6 * E * I33), 1e-4 * 1e-3);  // Px²(3L-x)/6EI
  const Table r1 = table(cor, "S U P P O R T   R E A C T I O N S", 1);
  ASSERT_EQ(r1["1"].size(), 6u) << cor;
  const double want1[6] = {0, 0, Pz, 0, -Pz * L, 0};
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(r1["1"][k], want1[k], 1e-4 * Pz * L) << "case 1 component " << k;
    EXPECT_NEAR(r1["SUM"][k], want1[k], 1e-4 * Pz * L) << "case 1 sum " << k;
  }
  // Case 2: tip U(Y) = PL³/3EI22; support F(Y) = -P, M(Z) = -PL.
  const Table d2 = table(cor, "N O D E   D I S P L A C E M E N T S", 2);
  EXPECT_NEAR(d2["3"][1], Py * L * L * L / (3 * E * I22), 1e-4 * Py * L * L * L / (3 * E * I22));
  const Table r2 = table(cor, "S U P P O R T   R E A C T I O N S", 2);
  const double want2[6] = {0, -Py, 0, 0, 0, -Py * L};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(r2["1"][k], want2[k], 1e-4 * Py * L) << "case 2 component " << k;
  // No rigid floor, no storey table; every line of the file ends in CR LF.
  EXPECT_EQ(cor.find("S T O R E Y"), std::string::npos);
  for (size_t k = cor.find('\n'); k != std::string::npos; k = cor.find('\n', k + 1)) ASSERT_EQ(cor[k - 1], '\r');
}

// Node runs "first last step" in MASS and LOADS act on every node of the run, as in the other node
// segments: the run writes the same job files as one line a node, and the support carries the sum.
TEST(CoreResultTables, MassAndLoadRunsActOnEveryNodeOfTheRun) {
  Folder f;
  auto job = [](const std::string& mass, const std::string& loads) {
    return "SYSTEM:\r\nN=3 L=1 U=1 0 UNIT=0\r\n\r\nRESTRAINT\r\n1 R=1 1 1 1 1 1\r\n\r\nMASS\r\n" + mass +
           "\r\nLOADS\r\n" + loads +
           "\r\nJOINT\r\n1 C=0 0 0\r\n2 C=2 0 0\r\n3 C=4 0 0\r\n\r\nFRAME\r\n1 0 0 O=2\r\n"
           "1 A=0.15 I=0.003125 0.001125 J=0.002 S=0 0 E=3E7 G=1.2E7\r\n"
           "1 1 2 M=1 DIR2=0 0 1 T=0 E=0 0 R=0 0 0 0 0 0 L=0 0\r\n"
           "2 2 3 M=1 DIR2=0 0 1 T=0 E=0 0 R=0 0 0 0 0 0 L=0 0\r\n\r\n";
  };
  std::ofstream("RUN", std::ios::binary) << job("2 3 M=1.5 1.5 1.5 0 0 0\r\n", "2 3 1 L=1 F=0 0 -5 0 0 0\r\n");
  std::ofstream("ONE", std::ios::binary) << job("2 M=1.5 1.5 1.5 0 0 0\r\n3 M=1.5 1.5 1.5 0 0 0\r\n",
                                                "2 L=1 F=0 0 -5 0 0 0\r\n3 L=1 F=0 0 -5 0 0 0\r\n");
  ASSERT_EQ(run_core("RUN"), 0) << slurp("core.out");
  ASSERT_EQ(run_core("ONE"), 0) << slurp("core.out");
  for (const char* ext : {".MAS", ".DIS"}) {
    ASSERT_TRUE(fs::exists(std::string("RUN") + ext)) << ext;
    EXPECT_EQ(slurp(std::string("RUN") + ext), slurp(std::string("ONE") + ext)) << ext;
  }
  // Support: F(Z) = 2 × 5, M(Y) = -(5 × 2 + 5 × 4).
  const Table r = table(slurp("RUN.COR"), "S U P P O R T   R E A C T I O N S", 1);
  ASSERT_EQ(r["1"].size(), 6u);
  EXPECT_NEAR(r["1"][2], 10, 1e-6);
  EXPECT_NEAR(r["1"][4], -30, 1e-6);
}

TEST(CoreResultTables, DpriSelectsThePrintedNodes) {
  struct Case {
    const char* dpri;
    std::vector<std::string> nodes;
    int status;
  } cases[] = {
      {"DPRI\r\n3\r\n\r\n", {"3"}, 0},
      {"DPRI\r\n1 3 2\r\n\r\n", {"3"}, 0},  // node 1 is fixed: no line
      {"DPRI\r\n0\r\n\r\n", {}, 0},         // a first of 0 ends the list: the heading alone
      {"DPRI\r\n2 9\r\n\r\n", {}, 2},       // a node above N stops the run before anything is written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpri);
    Folder f;
    std::ofstream("CANT", std::ios::binary) << cantilever(c.dpri);
    ASSERT_EQ(run_core("CANT"), c.status) << slurp("core.out");
    const std::string cor = slurp("CANT.COR");
    if (c.status != 0) {
      EXPECT_NE(cor.find("LIB-32"), std::string::npos) << cor;
      EXPECT_FALSE(fs::exists("CANT.DIS"));
      continue;
    }
    for (int lc = 1; lc <= 2; ++lc) {
      EXPECT_EQ(table(cor, "N O D E   D I S P L A C E M E N T S", lc).keys(), c.nodes) << cor;
    }
    // The support table does not depend on the selection.
    EXPECT_EQ(table(cor, "S U P P O R T   R E A C T I O N S", 1)["1"].size(), 6u);
  }
}

TEST(CoreResultTables, SampleBuildingReactionsBalanceLoadsAndDriftsFollowTheMasters) {
  const fs::path sample = fs::path(KAVEL_TEST_SOURCE_DIR) / "samples" / "building" / "BUILD3";
  Folder f;
  // The sample building and, in its second load case, storey forces at the floor masters 37-39.
  std::string text = slurp(sample);
  ASSERT_FALSE(text.empty());
  text += "\r\nLOADS\r\n37 L=2 F=100 40 0 0 0 0\r\n38 L=2 F=200 80 0 0 0 0\r\n39 L=2 F=300 120 0 0 0 0\r\n\r\n";
  std::ofstream("BUILD3", std::ios::binary) << text;
  ASSERT_EQ(run_core("BUILD3"), 0) << slurp("core.out");
  const std::string cor = slurp("BUILD3.COR");
  for (int lc = 1; lc <= 2; ++lc) {
    SCOPED_TRACE("load case " + std::to_string(lc));
    const std::array<double, 3> load = load_sums(cor, lc);
    if (lc == 2) {
      EXPECT_NEAR(load[0], 600, 1e-3);
      EXPECT_NEAR(load[1], 240, 1e-3);
    }
    const Table r = table(cor, "S U P P O R T   R E A C T I O N S", lc);
    ASSERT_EQ(r.rows.size(), 10u) << cor;  // the nine column bases and the sum
    std::array<double, 6> sum{};
    for (const auto& [node, v] : r.rows)
      if (node != "SUM")
        for (int k = 0; k < 6; ++k) sum[k] += v[k];
    const double scale = std::fabs(load[0]) + std::fabs(load[1]) + std::fabs(load[2]);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(r["SUM"][k], -load[k], 1e-4 * scale) << "direction " << k;
      EXPECT_NEAR(sum[k], r["SUM"][k], 1e-4 * scale) << "direction " << k;  // the rows add up to the sum
    }

    // Storeys: masters 37, 38, 39 at 3.6, 7.2, 10.8 m, each 3.6 m above the one below (the lowest
    // above the bases at 0). Columns: tower, master, Z, height, U(X), U(Y), R(Z), drifts X, Y, ratios X, Y.
    const Table s = table(cor, "S T O R E Y   D R I F T S", lc);
    ASSERT_EQ(s.rows.size(), 3u) << cor;
    double below[2] = {0, 0}, umax = 0;
    for (const auto& row : s.rows) umax = std::max({umax, std::fabs(row.second[3]), std::fabs(row.second[4])});
    for (size_t i = 0; i < 3; ++i) {
      const std::vector<double>& v = s.rows[i].second;
      ASSERT_EQ(v.size(), 10u) << cor;
      EXPECT_EQ(v[0], 37 + static_cast<int>(i));
      EXPECT_NEAR(v[1], 3.6 * (i + 1), 1e-3);
      EXPECT_NEAR(v[2], 3.6, 1e-3);
      for (int d = 0; d < 2; ++d) {
        EXPECT_NEAR(v[6 + d], v[3 + d] - below[d], 1e-3 * umax + 1e-30) << "storey " << i + 1 << " drift " << d;
        // The ratio is printed to three figures (half a unit in the last is up to 5e-3 of it); a drift at
        // rounding level in a direction the case does not load counts against the largest displacement.
        EXPECT_NEAR(v[8 + d], v[6 + d] / 3.6, 5e-3 * std::fabs(v[6 + d] / 3.6) + 1e-9 * umax / 3.6)
            << "storey " << i + 1;
        below[d] = v[3 + d];
      }
    }
    if (lc == 2) {
      // The storey forces push the building along +X and +Y, the roof furthest.
      EXPECT_GT(s.rows[0].second[3], 0);
      EXPECT_GT(s.rows[2].second[3], s.rows[1].second[3]);
      EXPECT_GT(s.rows[1].second[3], s.rows[0].second[3]);
    }
  }
}

}  // namespace
