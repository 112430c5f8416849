// Summary lines of the listings written through the module library's units.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <analysislib/analysislib.h>

#include "garv/garv.h"

namespace fs = std::filesystem;
using namespace garv;

// A bending member whose shear stress equals its bending stress (both above the stability stress) still
// gets its summary line on the print file: the bending strength line.
TEST(GarvListings, TieOfStrengthAndShearKeepsTheMember) {
  const fs::path dir = fs::temp_directory_path() / ("garv_list_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    alib::RunScope run;
    ASSERT_TRUE(alib::open_text_unit(alib::kPrintUnit, (dir / "a.SA2").string(), 'w'));
    ASSERT_TRUE(alib::open_text_unit(kSgvUnit, (dir / "a.SGV").string(), 'w'));
    MemberSummary m;
    m.kind = 2;
    m.strength = {120.0, 0.56, 2.5, 1, 1};
    m.shear = {120.0, 0.96, 0.0, 2, 1};
    m.stability = {80.0, 0.37, 2.5, 1, 5};
    print_member_summary(m, 7);
    alib::close_unit(alib::kPrintUnit);
    alib::close_unit(kSgvUnit);
  }
  std::stringstream sa2, sgv;
  sa2 << std::ifstream(dir / "a.SA2").rdbuf();
  sgv << std::ifstream(dir / "a.SGV").rdbuf();
  fs::remove_all(dir);
  EXPECT_EQ(sa2.str(), "      7    受弯构件      满足要求      抗弯强度      0.560      内力组合  1      2.50\r\n");
  // The detail listing always has all three items.
  EXPECT_NE(sgv.str().find("   抗剪强度:  满足要求       0.960"), std::string::npos);
  EXPECT_NE(sgv.str().find("   整体稳定:  满足要求       0.370"), std::string::npos);
}
