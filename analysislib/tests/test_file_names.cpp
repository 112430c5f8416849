// File names: exact spelling first, then without regard to case; ASCII letters fold, the bytes of a
// two-byte GBK character never do.
#include "analysislib/tests/test_util.h"

#include <analysislib/file_names.h>

#include <sys/stat.h>

namespace {

TEST(FileNames, OnlyAsciiLettersFoldAndGbkCharactersStayWhole) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"FRAME1.SYS", "frame1.sys", true},
      {"Frame1.Sys", "FRAME1.SYS", true},
      {"FRAME1.SYS", "FRAME2.SYS", false},
      {"FRAME1.SYS", "FRAME1.SY", false},
      {"[A]", "{a}", false},                    // brackets are not letters
      {"\x81\x61.SYS", "\x81\x41.SYS", false},  // GBK characters whose trail byte looks like a / A
      {"\xB0\x61\xB0\x41", "\xB0\x41\xB0\x61", false},
      {"\x81\x61.sys", "\x81\x61.SYS", true},  // letters after a GBK character still fold
      {"\xD6\xD0\xCE\xC4"
       "a",
       "\xD6\xD0\xCE\xC4"
       "A",
       true},                    // GBK text then a letter
      {"a\x81", "A\x81", true},  // a lead byte with nothing after it
      {"\xE4\xB8\xAD"
       "a.sys",
       "\xE4\xB8\xAD"
       "A.SYS",
       true},                           // UTF-8: every ASCII byte is a character
      {"\xC3\xA9", "\xC3\x89", false},  // non-ASCII letters keep their case
  };
  for (const Case& c : cases) {
    EXPECT_EQ(alib::same_file_name(c.a, c.b), c.same) << c.a << " | " << c.b;
    EXPECT_EQ(alib::same_file_name(c.b, c.a), c.same) << c.b << " | " << c.a;
  }
  // Ordering as strcmp on the folded text.
  EXPECT_LT(alib::compare_nocase_gbk("abc", "ABD"), 0);
  EXPECT_GT(alib::compare_nocase_gbk("abc", "AB"), 0);
  EXPECT_EQ(alib::compare_nocase_gbk("\x81\x61x", "\x81\x61X"), 0);
  EXPECT_NE(alib::compare_nocase_gbk("\x81\x61", "\x81\x41"), 0);
}

class FileLookup : public alibtest::JobDir {};

TEST_F(FileLookup, ExactNameFirstThenWithoutRegardToCase) {
  for (const char* f : {"JOB.SYS", "job.sys", "Plan.Dat", "\x81\x61.DAT", "\xB0\x41\xB0\x61"})
    alibtest::write_file(f, "x");
  ::mkdir("DIR.SYS", 0755);
  const std::string here = dir_.string() + "/";
  struct Case {
    std::string want, found;
  };
  const Case cases[] = {
      {"JOB.SYS", "JOB.SYS"},  // exact spellings win
      {"job.sys", "job.sys"},
      {"Job.Sys", "JOB.SYS"},  // several in other case: the first in byte order
      {"PLAN.DAT", "Plan.Dat"},
      {here + "plan.dat", here + "Plan.Dat"},  // the folder part as written
      {"\x81\x61.dat", "\x81\x61.DAT"},
      {"\x81\x41.DAT", ""},  // another GBK character, not another case
      {"\xB0\x61\xB0\x41", ""},
      {"dir.sys", ""},  // folders are not files
      {"DIR.SYS", ""},
      {"NONE.SYS", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(alib::find_file_nocase(c.want), c.found) << c.want;
}

}  // namespace
