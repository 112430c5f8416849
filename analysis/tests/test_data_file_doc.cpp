// The jobs of docs/data-file.md (its fenced blocks marked "kavel-job") run through kavelrun. The example
// building: every program of the chain ends with status 0, and the support reactions of the analysis core
// balance the loads worked out by hand from the example's text (case 1: 10 kN/m on four 6 m beams = 240 kN
// down; case 2: 30 + 15 kN in X). Every other job: status 0, the programs its segments call for, reactions
// that balance the loads, and the results its text promises.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "analysis/tests/kavelrun_job.h"

namespace fs = std::filesystem;
using kjob::balance_row;
using kjob::JobRun;
using kjob::slurp;

namespace {

// The jobs of the document: the text of each block fenced as "```kavel-job", in order.
std::vector<std::string> jobs_from_doc() {
  const std::string doc = slurp(fs::path(KAVEL_TEST_SOURCE_DIR) / "docs/data-file.md");
  std::vector<std::string> jobs;
  const std::string open = "```kavel-job\n";
  for (size_t a = doc.find(open); a != std::string::npos; a = doc.find(open, a + 1)) {
    const size_t b = doc.find("\n```", a + open.size() - 1);
    if (b == std::string::npos) break;
    jobs.push_back(doc.substr(a + open.size(), b + 1 - a - open.size()));
  }
  return jobs;
}

// The first job after the heading of the complete example.
std::string example_from_doc() {
  const std::string doc = slurp(fs::path(KAVEL_TEST_SOURCE_DIR) / "docs/data-file.md");
  const size_t h = doc.find("## A complete example");
  if (h == std::string::npos) return "";
  const size_t a = doc.find("```kavel-job\n", h);
  if (a == std::string::npos) return "";
  const size_t b = doc.find("\n```", a + 12);
  if (b == std::string::npos) return "";
  return doc.substr(a + 13, b + 1 - a - 13);
}

TEST(DataFileReference, ExampleRunsThroughTheChain) {
  const std::string text = example_from_doc();
  ASSERT_NE(text.find("SYSTEM:"), std::string::npos);
  const fs::path dir = fs::temp_directory_path() / ("kavel_docexample_" + std::to_string(::getpid()));
  const JobRun run = kjob::run_job(dir, "EXAMPLE", text);
  const int status = run.status;
  const std::string& out = run.out;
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

// A segment of a job's text, from its header line: it is there when a line starts with the name.
bool has_segment(const std::string& text, const char* name) {
  const std::string n(name);
  return text.compare(0, n.size(), n) == 0 || text.find("\n" + n) != std::string::npos;
}

TEST(DataFileReference, EveryJobOfTheDocumentRuns) {
  const std::vector<std::string> jobs = jobs_from_doc();
  // The response spectrum's frame, the complete example, a shell slab, Lanczos modes with buckling,
  // subspace iteration, a time history.
  ASSERT_EQ(jobs.size(), 6u);
  struct Need {
    const char* segment;
    const char* program;
  } needs[] = {{"RITZ", "vecmodes"},      {"LANCZOS", "krylmodes"}, {"EIGEN", "subspmodes"},
               {"STEP", "timemarch"},     {"SHELL", "plateforce"},  {"FRAME", "beamforce"},
               {"SFRAME", "girderforce"}, {"SFRAME", "garv"},       {"SPEC", "kavelspec"}};
  std::set<std::string> covered;
  for (size_t k = 0; k < jobs.size(); ++k) {
    const std::string& text = jobs[k];
    SCOPED_TRACE("job " + std::to_string(k + 1) + " of the document:\n" + text.substr(0, text.find('\n')));
    const fs::path dir =
        fs::temp_directory_path() / ("kavel_docjob_" + std::to_string(::getpid()) + "_" + std::to_string(k));
    const JobRun run = kjob::run_job(dir, "EXAMPLE", text);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("kavelrun: chain finished\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("## ERROR"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("## WARNING"), std::string::npos) << run.out;
    for (const Need& n : needs)
      if (has_segment(text, n.segment)) {
        EXPECT_NE(run.out.find(std::string("kavelrun: ") + n.program), std::string::npos) << n.program;
        covered.insert(n.segment);
      }
    // Every load case: the reactions balance the loads.
    const std::string cor = slurp(dir / "EXAMPLE.COR");
    for (int c = 1;; ++c) {
      double load[3] = {}, reaction[3] = {};
      if (!balance_row(cor, c, load, reaction)) {
        EXPECT_GT(c, 1) << cor;
        break;
      }
      for (int d = 0; d < 3; ++d) EXPECT_NEAR(load[d] + reaction[d], 0.0, 1e-6 * (1 + std::fabs(load[d])));
    }
    if (has_segment(text, "SHELL")) {  // 80 kN of weight and 80 kN of pressure
      double load[3] = {}, reaction[3] = {};
      ASSERT_TRUE(balance_row(cor, 1, load, reaction));
      EXPECT_NEAR(load[2], -160.0, 1e-6);
    }
    if (has_segment(text, "STABILITY")) {
      EXPECT_NE(cor.find("O V E R A L L   B U C K L I N G   F A C T O R S"), std::string::npos) << cor;
      EXPECT_TRUE(fs::exists(dir / "EXAMPLE.BUC"));
    }
    if (has_segment(text, "STEP")) {
      EXPECT_TRUE(fs::exists(dir / "EXAMPLE.RES"));
    }
    if (has_segment(text, "SPEC")) {  // 4 of the 6 modes combined, the drifts of both directions
      const std::string spr = slurp(dir / "EXAMPLE.SPR");
      EXPECT_NE(spr.find("4 OF THE 6 MODES COMPUTED ARE COMBINED (THE MODES LISTED IN SPEC, K=4)"), std::string::npos)
          << spr;
      EXPECT_NE(spr.find(" EARTHQUAKE DIRECTION    2"), std::string::npos) << spr;
      EXPECT_NE(spr.find("LARGEST DRIFT RATIO Y ="), std::string::npos) << spr;
      // The mass summary the text works out: 80 t of MASS, 56.7 t of the members, 132.2 t moving.
      EXPECT_NE(cor.find("  NODE MASSES (MASS)                   0.800000E+02   0.800000E+02"), std::string::npos);
      EXPECT_NE(cor.find("  ELEMENTS OF GROUP 1 (FRAM)           0.567000E+02   0.567000E+02"), std::string::npos);
      EXPECT_NE(cor.find("  ON THE FREE EQUATIONS                0.132200E+03   0.132200E+03"), std::string::npos);
    }
    if (has_segment(text, "DPRI")) {  // the top node alone in the displacement table
      const size_t t = cor.find("N O D E   D I S P L A C E M E N T S");
      ASSERT_NE(t, std::string::npos);
      const std::string table = cor.substr(t, cor.find("S U P P O R T", t) - t);
      EXPECT_NE(table.find("\n      5 "), std::string::npos) << table;
      EXPECT_EQ(table.find("\n      4 "), std::string::npos) << table;
    }
    fs::remove_all(dir);
  }
  for (const char* s : {"RITZ", "LANCZOS", "EIGEN", "STEP", "SHELL", "FRAME", "SFRAME", "SPEC"})
    EXPECT_TRUE(covered.count(s)) << "no job of the document uses " << s;
}

}  // namespace
