// Library import: export -> import into an empty model -> export gives the same files, and the
// store, the selection and the merge rules.
#include <filesystem>

#include "importtest.h"

TEST_F(ImportTest, RoundTripThroughEmptyModelGivesSameFiles) {
  BuildModel();
  const auto first = Export();
  ASSERT_FALSE(first.second.empty());
  std::filesystem::copy_file(dir + "/FIXT.DKV", dir + "/A.DKV");
  EmptyModel();
  ASSERT_EQ(ImportAll(dir + "/A.DKV"), 1) << ui().LastMessage().GetString();
  const auto second = Export();
  EXPECT_EQ(std::string(first.first.begin(), first.first.end()), std::string(second.first.begin(), second.first.end()));
  EXPECT_TRUE(first.second == second.second);
}
