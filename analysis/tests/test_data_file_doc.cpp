// The example building of docs/data-file.md runs through kavelrun: every program of the chain ends with
// status 0 or 1, and the support reactions of the analysis core balance the loads worked out by hand
// from the example's text (case 1: 10 kN/m on four 6 m beams = 240 kN down; case 2: 30 + 15 kN in X).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The first fenced block after the heading of the example.
std::string example_from_doc() {
  const std::string doc = slurp(fs::path(KAVEL_TEST_SOURCE_DIR) / "docs/data-file.md");
  const size_t h = doc.find("## A complete example");
  if (h == std::string::npos) return "";
  const size_t a = doc.find("```\n", h);
  const size_t b = doc.find("```", a + 4);
  if (a == std::string::npos || b == std::string::npos) return "";
  return doc.substr(a + 4, b - a - 4);
}

// Sums of loads and of reactions of one load case from the core's equilibrium table.
bool balance_row(const std::string& cor, int load_case, double load[3], double reaction[3]) {
  std::istringstream in(cor);
  std::string line;
  bool table = false;
  while (std::getline(in, line)) {
    if (line.find("SUM OF LOADS") != std::string::npos) table = true;
    if (!table) continue;
    std::istringstream row(line);
    int c = 0;
    if (!(row >> c) || c != load_case) continue;
    return static_cast<bool>(row >> load[0] >> load[1] >> load[2] >> reaction[0] >> reaction[1] >> reaction[2]);
  }
  return false;
}

TEST(DataFileReference, ExampleRunsThroughTheChain) {
  const std::string text = example_from_doc();
  ASSERT_NE(text.find("SYSTEM:"), std::string::npos);
  const fs::path dir = fs::temp_directory_path() / ("kavel_docexample_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "EXAMPLE", std::ios::binary) << text;

  const std::string cmd = "cd '" + dir.string() + "' && '" + std::string(KAVEL_TEST_BINARY_DIR) +
                          "/bin/kavelrun' EXAMPLE 2>&1";
  std::string out;
  int status = -1;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int st = ::pclose(p);
    status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("kavelrun: chain finished\n"), std::string::npos) << out;  // nothing missing
  for (const char* program : {"kavelcore", "vecmodes", "girderforce", "garv"})
    EXPECT_NE(out.find(std::string("kavelrun: ") + program), std::string::npos) << program;
  EXPECT_EQ(out.find(" - chain stopped"), std::string::npos) << out;
  EXPECT_EQ(out.find("## ERROR"), std::string::npos) << out;

  const std::string cor = slurp(dir / "EXAMPLE.COR");
  const double want[2][3] = {{0, 0, -240}, {45, 0, 0}};
  for (int c = 1; c <= 2; ++c) {
    double load[3] = {}, reaction[3] = {};
    ASSERT_TRUE(balance_row(cor, c, load, reaction)) << cor;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(load[k], want[c - 1][k], 1e-6) << "case " << c << " direction " << k;
      EXPECT_NEAR(reaction[k], -want[c - 1][k], 1e-6) << "case " << c << " direction " << k;
    }
  }
  fs::remove_all(dir);
}

}  // namespace
