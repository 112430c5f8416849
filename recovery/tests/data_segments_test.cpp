// recovery/tests/data_segments_test: the output-element list and the combination segment read in process
#include <gtest/gtest.h>

#include <analysislib/job_files.h>
#include <analysislib/run_context.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "framework/load_cases.h"
#include "framework/output_elements.h"

using namespace kavel::recovery;
namespace fs = std::filesystem;

namespace {
// A data file JOB in a fresh folder, open on the data unit of a fresh run.
struct DataJob {
  fs::path dir, old;
  alib::RunScope run;
  explicit DataJob(const std::string& text) {
    old = fs::current_path();
    dir = fs::temp_directory_path() / ("recovdata_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "JOB", std::ios::binary) << text;
    fs::current_path(dir);
    alib::set_job_name("JOB");
    alib::open_data_file();
  }
  ~DataJob() {
    alib::close_all_units();
    fs::current_path(old);
    fs::remove_all(dir);
  }
};
}  // namespace

TEST(DataSegments, OutputElementBlocks) {
  struct Case {
    const char* text;
    std::vector<int> want;
  } cases[] = {
      // ranges with increments, then I entries without repeats; blocks of other types are passed
      {"DELE\nM=2\n1 4\n0\nM=3\n5 9 2 I=1,5\n0\n0\n", {5, 7, 9, 1}},
      // a line with only I entries, as the first line of the first block
      {"DELE\nM=3\nI=4,2\n0\n0\n", {4, 2}},
      // a new M straight after element lines ends the block and is not used: the next line is read
      // for an M and, being an element line, ends the segment
      {"DELE\nM=3\n2\nM=3\n6\n0\n", {2}},
      // no segment: every element printed
      {"FRAME\n", {}},
  };
  for (const Case& c : cases) {
    DataJob job(c.text);
    OutputElements oe = read_output_elements(20, 3);
    EXPECT_EQ(oe.LIST, c.want) << c.text;
  }
}

TEST(DataSegments, TooManyOutputElementsStop) {
  DataJob job("DELE\nM=3\n1 30\n0\n0\n");
  try {
    read_output_elements(20, 3);
    ADD_FAILURE() << "no stop";
  } catch (const alib::RunStop& s) {
    EXPECT_EQ(s.status, 2);
  }
}

// With both segments the force combinations come from FORC; C=1.2 1.4 over three load cases leaves
// the third at 0 and unused.
TEST(DataSegments, ForceSegmentFirst) {
  DataJob job("COMB\n1 C=9\n0\nFORCE\n1 T=4 C=1.2 1.4\n2 C=0,1\n0\n");
  CombinationState cs;
  cs.nstat = 3;
  int n = count_combination_lines(cs, 0);
  ASSERT_EQ(n, 2);
  CombinationScratch sc;
  sc.size(cs, n);
  ASSERT_TRUE(parse_combination_lines(cs, sc, 0));
  finish_combinations(cs, sc, {}, 0, false);
  EXPECT_EQ(cs.VLIST, (std::vector<int>{1, 2}));
  EXPECT_DOUBLE_EQ(cs.multipliers(1)[0], 1.2);
  EXPECT_DOUBLE_EQ(cs.multipliers(1)[1], 1.4);
  EXPECT_EQ(cs.TYPE, (std::vector<int>{4, 0}));
  EXPECT_EQ(count_combination_lines(cs, 1), 1);  // displacement combinations look at COMB first
}
