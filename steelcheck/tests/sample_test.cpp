// The sample building through the analysis core, girderforce and garv: every steel member of the model
// is in the result file NAME.FGV, and the governing numbers of the print file NAME.SA2 and the
// per-member lines of the detail listing NAME.SGV are the result file's numbers to the printed digits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "steelcheck/tests/garv_results.h"
#include "recovery/tests/job_fixture.h"

using namespace rtest;
using garvtest::rd;
using garvtest::tokens;
namespace fs = std::filesystem;

namespace {

// Largest stress of one check item over a member's sections and combinations, with the ratio,
// combination and position that came with it (the first section wins a tie, as in the listings).
struct Gov {
  double s = 0, r = 0, pos = 0;
  int comb = 0;
  void take(double stress, double ratio, int c, double x) {
    if (stress > s) s = stress, r = ratio, comb = c, pos = x;
  }
};

struct MemberResult {
  Gov strength, stability, shear;
};

bool is_int(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

// A printed number equals the value when they differ by no more than half a unit of its last digit.
void expect_printed(const std::string& text, double value, int digits, const std::string& what) {
  const double half = 0.5 * std::pow(10.0, -digits) + 1e-9 * std::fabs(value);
  EXPECT_LE(std::fabs(std::stod(text) - value), half) << what << ": printed " << text << ", result file " << value;
}

void expect_gov(const std::vector<std::string>& t, size_t at, const Gov& g, const std::string& what) {
  // at: the ratio's token; "内力组合", combination and position follow.
  ASSERT_GE(t.size(), at + 4) << what;
  expect_printed(t[at], g.r, 3, what + " ratio");
  EXPECT_EQ(t[at + 1], "内力组合") << what;
  EXPECT_EQ(std::stoi(t[at + 2]), g.comb) << what;
  expect_printed(t[at + 3], g.pos, 2, what + " position");
}

}  // namespace

TEST(GarvSample, ListingsQuoteTheResultFileForEverySteelMember) {
  const fs::path sample = fs::path(KAVEL_TEST_SOURCE_DIR) / "samples" / "building" / "BUILD3";
  if (!fs::exists(sample)) GTEST_SKIP() << "no sample building";
  JobDir job("BUILD3");
  fs::copy_file(sample, job.path(""));
  ASSERT_EQ(job.run("kavelcore"), 0) << job.text("kavelcore.out");
  ASSERT_EQ(job.run("girderforce"), 0) << job.text("girderforce.out");
  ASSERT_EQ(job.run("garv"), 0) << job.text("garv.out");

  // Result file: (NE, NC); per member a header (number, T, T positions) and, per selected combination
  // and section, 18 reals and the governing-item code (148 bytes).
  const auto recs = job.records("FGV");
  ASSERT_FALSE(recs.empty());
  ASSERT_EQ(recs[0].b.size(), 8u);
  int32_t ne, nc;
  std::memcpy(&ne, &recs[0].b[0], 4);
  std::memcpy(&nc, &recs[0].b[4], 4);
  EXPECT_EQ(ne, 63);  // the sample's steel-frame members: 27 columns and 36 beams
  ASSERT_GT(nc, 0);

  std::map<int, MemberResult> fgv;
  for (size_t k = 1; k < recs.size();) {
    const RecIn& h = recs[k];
    ASSERT_GE(h.b.size(), 8u);
    int32_t number, T;
    std::memcpy(&number, &h.b[0], 4);
    std::memcpy(&T, &h.b[4], 4);
    ASSERT_EQ(h.b.size(), 8u + 8u * T) << "header of member " << number;
    ASSERT_FALSE(fgv.count(number)) << "member " << number << " twice";
    std::vector<double> x(T);
    std::memcpy(x.data(), &h.b[8], 8 * T);
    MemberResult& m = fgv[number];
    size_t j = 0;
    for (++k; k < recs.size() && recs[k].b.size() == 148; ++k, ++j) {
      const RecIn& s = recs[k];
      const int comb = static_cast<int>(j / T) + 1, sec = static_cast<int>(j % T);
      m.strength.take(rd(s, 0), rd(s, 1), comb, x[sec]);
      m.stability.take(rd(s, 3), rd(s, 4), comb, x[sec]);
      m.shear.take(rd(s, 5), rd(s, 6), comb, x[sec]);
    }
    // The sample checks every combination at every section of every member.
    EXPECT_EQ(j, static_cast<size_t>(nc) * T) << "sections of member " << number;
  }
  ASSERT_EQ(fgv.size(), static_cast<size_t>(ne));
  for (int n = 1; n <= ne; ++n) EXPECT_TRUE(fgv.count(n)) << "member " << n << " missing from the result file";

  // Print file: one governing line per member, "number kind verdict item ratio 内力组合 comb position".
  std::set<int> in_sa2;
  {
    std::istringstream in(job.bytes("SA2"));
    for (std::string line; std::getline(in, line);) {
      const auto t = tokens(line);
      if (t.size() != 8 || !is_int(t[0]) || t[5] != "内力组合") continue;
      const int n = std::stoi(t[0]);
      ASSERT_TRUE(fgv.count(n)) << line;
      EXPECT_TRUE(in_sa2.insert(n).second) << "member " << n << " twice in the print file";
      const MemberResult& m = fgv[n];
      const std::string& item = t[3];
      const bool bending = t[1] == "受弯构件";
      const Gov& g = item == "整体稳定" ? m.stability : item == "抗剪强度" ? m.shear : m.strength;
      if (item != "整体稳定" && item != "抗剪强度") {
        EXPECT_TRUE(item == "强度" || item == "抗弯强度") << line;
      }
      // The line names the item of the largest stress.
      EXPECT_GE(g.s, m.strength.s) << line;
      EXPECT_GE(g.s, m.stability.s) << line;
      if (bending) {
        EXPECT_GE(g.s, m.shear.s) << line;
      }
      expect_gov(t, 4, g, "SA2 member " + std::to_string(n) + " " + item);
    }
  }
  EXPECT_EQ(in_sa2.size(), static_cast<size_t>(ne)) << "members without a governing line in the print file";

  // Detail listing: per member the strength, stability and (beams) shear lines,
  // "label stress item: verdict ratio 内力组合 comb position".
  std::map<int, int> sgv_lines;
  {
    std::istringstream in(job.bytes("SGV"));
    int member = 0;
    for (std::string line; std::getline(in, line);) {
      auto t = tokens(line);
      if (t.size() >= 2 && is_int(t[0]) && (t[1] == "轴力构件" || t[1] == "受弯构件" || t[1] == "偏心受力构件")) {
        member = std::stoi(t[0]);
        t.erase(t.begin(), t.begin() + 2);
      }
      if (t.size() != 8 || t[5] != "内力组合" || member == 0) continue;
      const std::string& label = t[0];
      if (label != "强度正应力" && label != "稳定正应力" && label != "剪应力") continue;
      ASSERT_TRUE(fgv.count(member)) << line;
      const MemberResult& m = fgv[member];
      const Gov& g = label == "稳定正应力" ? m.stability : label == "剪应力" ? m.shear : m.strength;
      const std::string what = "SGV member " + std::to_string(member) + " " + label;
      expect_printed(t[1], g.s, 2, what + " stress");
      expect_gov(t, 4, g, what);
      ++sgv_lines[member];
    }
  }
  for (int n = 1; n <= ne; ++n) EXPECT_GE(sgv_lines[n], 1) << "member " << n << " missing from the detail listing";
}
