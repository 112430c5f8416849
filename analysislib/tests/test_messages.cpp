// Coded messages: layout on the three units, levels, languages, the numbered reporter, the run record.
#include "analysislib/tests/test_util.h"

#include <limits>
#include <vector>

namespace {

using alibtest::expect_stop;
using alibtest::read_file;
using alibtest::screen_of;

class Messages : public alibtest::JobDir {
 protected:
  // Opens the run record and a print file so that every destination exists.
  void open_units() {
    alib::start_run("VECMODES", 1);
    alib::open_text_unit(10, "FRAME1.OUT", 'w');
  }
};

TEST_F(Messages, LevelsDecideDestinationsAndStops) {
  struct Case {
    int level;
    int status;  // 0: returns
    const char* heading;
  } cases[] = {{1, 0, "## WARNING:LIB-14 (VECMODES)"},
               {2, 2, "## ERROR:LIB-14 (VECMODES)"},
               {3, 3, "## FATAL ERROR:LIB-14 (VECMODES)"},
               {0, 0, nullptr},
               {7, 0, nullptr}};
  screen_of([&] { open_units(); });
  for (const Case& c : cases) {
    auto call = [&] { alib::lib_error(c.level, "LIB-14", "Old File Open Error", "旧文件无法打开"); };
    std::string out = c.status ? expect_stop(c.status, call) : screen_of(call);
    EXPECT_EQ(alib::last_message_level(), c.level);
    if (c.heading)
      EXPECT_EQ(out, std::string("\n") + c.heading + "\nOld File Open Error\n");
    else
      EXPECT_EQ(out, "");
  }
  alib::flush_units();
  std::string rcd = read_file("FRAME1.RCD"), prt = read_file("FRAME1.OUT");
  for (const std::string& f : {rcd, prt}) {
    EXPECT_NE(f.find("\r\n## WARNING:LIB-14 (VECMODES)\r\nOld File Open Error\r\n"), std::string::npos);
    EXPECT_NE(f.find("\r\n## FATAL ERROR:LIB-14 (VECMODES)\r\nOld File Open Error\r\n"), std::string::npos);
  }
}

TEST_F(Messages, ChineseTextIsWrittenAsGbkAndScreenOnlyVariantSkipsFiles) {
  screen_of([&] { open_units(); });
  alib::set_language(1);
  ::setenv("LC_ALL", "C", 1);
  std::string out = expect_stop(2, [] { alib::lib_error(2, "LIB-14", "Old File Open Error", "旧文件无法打开"); });
  ::unsetenv("LC_ALL");
  // GBK bytes of the text (this file's literals are compiled to GBK as the library's are).
  EXPECT_EQ(out, "\n## ERROR:LIB-14 (VECMODES)\n旧文件无法打开\n");
  EXPECT_EQ(std::string("旧"), "\xBE\xC9");
  alib::flush_units();
  EXPECT_NE(read_file("FRAME1.RCD").find("旧文件无法打开\r\n"), std::string::npos);

  expect_stop(
      2, [] { alib::lib_error_screen(2, "LIB-04", "Can Not Write SYSTEM File To Disk", "不能写磁盘文件 SYSTEM"); });
  alib::flush_units();
  EXPECT_EQ(read_file("FRAME1.RCD").find("LIB-04"), std::string::npos);
}

TEST_F(Messages, ScreenConvertsGbkToUtf8UnderAUtf8Locale) {
  ::setenv("LC_ALL", "C.UTF-8", 1);
  std::string s = alib::screen_text("内存不够");
  ::unsetenv("LC_ALL");
  EXPECT_EQ(s, "\xE5\x86\x85\xE5\xAD\x98\xE4\xB8\x8D\xE5\xA4\x9F");  // UTF-8 of the same four characters
  EXPECT_EQ(alib::screen_text("plain"), "plain");
}

// Bytes that are not GBK pass as '?', also when they come just as the output room runs out (a
// damaged data line echoed to the screen once looped there for ever).
TEST_F(Messages, ScreenPassesBytesThatAreNotGbkAsQuestionMarks) {
  ::setenv("LC_ALL", "C.UTF-8", 1);
  const std::string line = "1 C=1.2x" + std::string(9, '\x80') + "\x84";
  const std::string s = alib::screen_text(line);
  std::string many;
  for (int k = 0; k < 200; ++k) many += "\xC4\xDA" + std::string(k % 7, '\xFF');  // 内 and stray bytes
  const std::string m = alib::screen_text(many);
  ::unsetenv("LC_ALL");
  EXPECT_EQ(s.substr(0, 8), "1 C=1.2x");
  EXPECT_EQ(s.back(), '?');  // the cut lead byte at the end
  size_t marks = 0, chars = 0;
  for (size_t k = 0; k < m.size(); ++k) {
    if (m[k] == '?') ++marks;
    if (m.compare(k, 3, "\xE5\x86\x85") == 0) ++chars;
  }
  EXPECT_EQ(chars, 200u);
  EXPECT_EQ(marks, 594u);  // the sum of k % 7 over k < 200
}

TEST_F(Messages, ProgramNameIsCutToEightInMessagesButWholeInTheRunLine) {
  std::string out = expect_stop(2, [] {
    alib::start_run("QUADHEXFORCE", 1);
    alib::lib_error(2, "FORCE-01", "x", "y");
  });
  EXPECT_NE(out.find("## ERROR:FORCE-01 (QUADHEXF)"), std::string::npos);
  alib::flush_units();
  std::string rcd = read_file("FRAME1.RCD");
  ASSERT_GE(rcd.size(), 46u);
  EXPECT_EQ(rcd.substr(0, 18), std::string(15, ' ') + "AT ");
  EXPECT_EQ(rcd[20], '-');
  EXPECT_EQ(rcd.substr(26, 5), "     ");
  EXPECT_EQ(rcd.substr(33, 1), ":");
  EXPECT_EQ(rcd.substr(39, 22), " --- QUADHEXFORCE\r\n\r\n#");
}

TEST_F(Messages, TwoRunsAppendAndAHeadingStartsAfresh) {
  screen_of([] {
    alib::start_run("ONE", 1);
    alib::close_unit(11);
    alib::start_run("TWO", 1);
    alib::close_unit(11);
  });
  std::string rcd = read_file("FRAME1.RCD");
  EXPECT_NE(rcd.find("--- ONE\r\n"), std::string::npos);
  EXPECT_NE(rcd.find("--- TWO\r\n"), std::string::npos);
  alib::start_run("KAV", 0);
  rcd = read_file("FRAME1.RCD");
  EXPECT_EQ(rcd.substr(0, 84),
            "  * * * *  RUNNING HISTROY OF FRAME1      Version 6.0, Released in January 2003   \r\n");
  EXPECT_EQ(rcd.find("--- ONE"), std::string::npos);
  EXPECT_NE(rcd.find("\r\n\r\n         START AT "), std::string::npos);
  EXPECT_FALSE(alib::unit_is_open(11));
}

TEST_F(Messages, NumberedReporter) {
  screen_of([&] { open_units(); });
  std::string out = screen_of([] { alib::lib_error_numbered(1, "ABC", 7); });
  EXPECT_EQ(out, "  **WARNING ABC 07* IN VECMODES\n\n");
  EXPECT_EQ(alib::last_message_level(), 1);
  out = expect_stop(2, [] { alib::lib_error_numbered(2, "MEMBER", 123); });
  EXPECT_EQ(out, "  **ERROR MEMBER123* IN  VECMODES\n");
  out = expect_stop(3, [] { alib::lib_error_numbered(3, "X", 0); });
  EXPECT_EQ(out, "  **FATAL ERROR X 00* IN  VECMODES\n");
}

}  // namespace

namespace {

// A result set with an infinity or a NaN anywhere stops the run with LIB-47 naming the set and the
// first bad value; a finite set, the largest and smallest doubles included, passes.
TEST_F(Messages, NonFiniteResultStopsWithItsSetAndPosition) {
  screen_of([&] { open_units(); });
  const double big = std::numeric_limits<double>::max(), tiny = std::numeric_limits<double>::denorm_min();
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<double> v;
    int64_t first;  // 0: all finite
  } cases[] = {
      {{}, 0}, {{0.0, -big, big, tiny, -0.0}, 0}, {{1.0, inf}, 2}, {{nan, 1.0}, 1}, {{1.0, 2.0, -inf, nan}, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(alib::first_non_finite(c.v), c.first);
    auto call = [&] { alib::check_finite(c.v, "Displacements Of Load Case", 4); };
    if (c.first == 0) {
      EXPECT_EQ(screen_of(call), "");
    } else {
      const std::string out = expect_stop(2, call);
      EXPECT_NE(
          out.find("## ERROR:LIB-47 (VECMODES)\nResult Is Not A Finite Number: Displacements Of Load Case 4, Value " +
                   std::to_string(c.first) + "\n"),
          std::string::npos)
          << out;
    }
  }
}

}  // namespace
