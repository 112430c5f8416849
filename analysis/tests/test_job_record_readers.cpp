// The job system record as the service library writes it, read back by the two programs that read it
// outside a run: the result reader (counts) and the process manager (element groups of the chain plan).
#include <gtest/gtest.h>
#include <unistd.h>

#include <analysislib/job_files.h>
#include <analysislib/run_context.h>
#include <analysislib/system_record.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/ProcessManager.h"
#include "kavelresult/DResult.h"

namespace fs = std::filesystem;

namespace {

TEST(JobRecordReaders, RecordWrittenByTheServiceLibraryReadsTheSameEverywhere) {
  const fs::path dir = fs::temp_directory_path() / ("kavelrec_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  {
    alib::RunScope run;
    alib::set_job_name("REC1");
    alib::JobRecord& r = alib::job_record();
    r.int2 = 3;  // static load cases
    r.int3 = 2;  // nodes
    r.int4 = 4;  // groups in use; the fourth holds no element and starts nothing
    r.int5 = 5;  // equations
    r.int7 = 6;  // modes
    const int32_t counts[] = {2, 1, 4, 0}, types[] = {3, 30, 14, 8};
    for (int g = 0; g < 4; ++g) {
      r.group_counts[g] = counts[g];
      r.group_types[g] = types[g];
    }
    // Control words: 1 the static solution finished, 7 and 8 seismic directions and modes, 12 and 13
    // output steps of velocities, 23 and 24 combinations.
    r.cw[0] = 5;
    r.cw[6] = 2;
    r.cw[7] = 4;
    r.cw[11] = 9;
    r.cw[12] = 2;
    r.cw[22] = 7;
    r.cw[23] = 8;
    alib::write_name_sys();
    // Equation numbers of the two nodes (node 1 fixed, node 2 free in five directions).
    const int32_t ID[14] = {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 0, 0, 0};
    alib::open_job_file(3, "ID", 1);
    ASSERT_TRUE(alib::write_record(3, alib::RecordOut().i4(2).i4(7).i4(14)));
    ASSERT_TRUE(alib::write_record(3, alib::RecordOut().ints(ID, 14)));
    alib::close_unit(3);
  }
  fs::current_path(old);

  DResult result;
  ASSERT_EQ(result.SetFileName((dir / "REC1").c_str(), 0), 1);
  EXPECT_EQ(result.GetNodeNum(), 2);
  EXPECT_EQ(result.GetEquationNum(), 5);
  EXPECT_EQ(result.GetCondNum(), 3);
  EXPECT_EQ(result.GetModeNum(), 6);
  EXPECT_EQ(result.GetSpecDirNum(), 2);
  EXPECT_EQ(result.GetSpecModeNum(), 4);
  EXPECT_EQ(result.GetHistStepNum(), 9);
  EXPECT_EQ(result.GetDispCombNum(), 7);
  EXPECT_EQ(result.GetLoadCombNum(), 8);

  const std::vector<std::string> want{"beamforce", "girderforce", "plateforce", "garv"};
  EXPECT_EQ(PlanChainAfterCore(dir.string(), "REC1"), want);
  fs::remove_all(dir);
}

}  // namespace
