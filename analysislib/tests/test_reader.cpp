// Data-file segment reader: the worked examples of keyword values, logical lines, and bad lines.
#include "analysislib/tests/test_util.h"

#include <vector>

namespace {

using alibtest::expect_stop;
using alibtest::screen_of;
using alibtest::write_file;

// Tests that need segments, continuation marks or line numbers go through data() and a real file;
// the others hand one logical line straight to set_data_line.
class Reader : public alibtest::JobDir {
 protected:
  // Replaces FRAME1 and opens it anew, so one test may call this more than once; what opening
  // prints is captured and dropped.
  void data(const std::string& text) {
    write_file("FRAME1", text);
    screen_of([] { alib::open_data_file(); });
  }
};

// The size of want is also the capacity given to the reader. The status is the number of values
// stored, 0 for a keyword with nothing after it and -1 for an absent one.
struct ValueCase {
  const char* line;
  const char* key;
  bool real;
  std::vector<double> want;
  int32_t status;
};

TEST_F(Reader, WorkedExamples) {
  const double keep = -77;  // the caller's default, left alone when the keyword is absent
  // Operators run left to right without precedence, E included: 1+2*3 is 3*3 = 9 and 2+3E2 is 5E2
  // = 500. Integer division drops the fraction, so -7/2 gives -3. In 1,3(5),2 the middle item
  // stands for three fives, which makes five values, and the spare sixth slot becomes zero. A
  // blank before a comma already ends the value, so "1 , 2" has an empty one between. A keyword
  // must touch its = and follow a separator, so none of the four P forms in one row matches.
  const ValueCase cases[] = {
      {"V=12 P=3 C=0.01", "V", false, {12}, 1},
      {"V=12 P=3 C=0.01", "C", true, {0.01}, 1},
      {"N=1,3(5),2", "N", false, {1, 5, 5, 5, 2, 0}, 5},
      {"N=2(1,2)", "N", false, {1, 2, 1, 2}, 4},
      {"N=(1,2)", "N", false, {1, 2}, 2},
      {"N=2*3+1", "N", false, {7}, 1},
      {"N=1+2*3", "N", false, {9}, 1},
      {"X=2+3E2", "X", true, {500}, 1},
      {"N=10/4", "N", false, {2}, 1},
      {"N=10/4", "N", true, {2.5}, 1},
      {"N=-3", "N", false, {-3}, 1},
      {"X=1.5E-3", "X", true, {0.0015}, 1},
      {"X=.5", "X", true, {0.5}, 1},
      {"N=1,,3", "N", false, {1, 0, 3}, 3},
      {"N=1,2,,", "N", false, {1, 2, 0}, 2},
      {"N=5 : 7", "N", false, {5, 0}, 1},
      {"M=4", "N", false, {keep, keep}, -1},
      {"N=", "N", false, {0, 0}, 0},
      // Further cases of the same rules.
      {"N=1, 2", "N", false, {1, 2}, 2},
      {"N=1 , 2", "N", false, {1, 0, 2}, 3},
      {"v=12", "V", false, {12}, 1},
      {"XP=4 PP=4 P =4 0.01P=4", "P", false, {keep}, -1},
      {"A=1,P=4", "P", false, {4}, 1},
      {"N=1,2,3,4", "N", false, {1, 2}, 2},
      {"N=3(7)", "N", false, {7, 7}, 2},
      {"N=0(4)", "N", false, {4, 0}, 1},
      {"N=-7/2", "N", false, {-3}, 1},
      {"1 10 3", " ", false, {1, 10, 3}, 3},
      {"U=", "U", false, {0, 0}, 0},
      {"X=2.5(1.5)", "X", true, {1.5, 1.5, 1.5, 0}, 3},
  };
  for (const ValueCase& c : cases) {
    alib::set_data_line(c.line);
    // No row expects 99, so a reader that leaves the status unset fails.
    int32_t st = 99;
    size_t n = c.want.size();
    if (c.real) {
      // Filled with keep beforehand, so a zero in want proves that the reader wrote it.
      std::vector<double> v(n, keep);
      alib::get_real_values(c.key, v.data(), static_cast<int32_t>(n), st);
      for (size_t i = 0; i < n; ++i) EXPECT_DOUBLE_EQ(v[i], c.want[i]) << c.line << " value " << i + 1;
    } else {
      std::vector<int32_t> v(n, static_cast<int32_t>(keep));
      alib::get_int_values(c.key, v.data(), static_cast<int32_t>(n), st);
      for (size_t i = 0; i < n; ++i) EXPECT_EQ(v[i], c.want[i]) << c.line << " value " << i + 1;
    }
    EXPECT_EQ(st, c.status) << c.line;
  }
  // Decimal fractions come out as the nearest double.
  alib::set_data_line("C=0.01 D=1.1");
  double x = 0;
  int32_t st;
  alib::get_real_values("C", &x, 1, st);
  // Exact comparison on purpose: EXPECT_DOUBLE_EQ, used in the loop, would let an error of a few
  // last-place units pass.
  EXPECT_EQ(x, 0.01);
  alib::get_real_values("D", &x, 1, st);
  EXPECT_EQ(x, 1.1);
}

TEST_F(Reader, ContinuationCommentsAndLineNumbers) {
  data("SYSTEM\r\nUNIT=0\r\nRITZ\r\nc a comment line\r\nV=12 &\r\nP=3\\\r\n  ERROR=1E-6\r\n\r\nlast=1\r\n");
  int32_t st = -5;
  alib::find_data_segment("RITZ", st);
  EXPECT_EQ(st, 0);
  std::string out = screen_of([] { alib::read_data_line(); });
  EXPECT_EQ(out, " C A COMMENT LINE\n");  // shown on the screen and skipped
  EXPECT_EQ(alib::data_line_number(), 5);
  // Each continuation mark turns into one blank and the next line keeps its own indentation, hence
  // two blanks before P and three before ERROR.
  EXPECT_EQ(alib::data_line(), "V=12  P=3   ERROR=1E-6");
  int32_t v = 0, p = 0;
  double e = 0;
  alib::get_int_values("V", &v, 1, st);
  alib::get_int_values("P", &p, 1, st);
  alib::get_real_values("ERROR", &e, 1, st);
  EXPECT_EQ(v, 12);
  EXPECT_EQ(p, 3);
  EXPECT_DOUBLE_EQ(e, 1e-6);
  alib::read_data_line();  // blank line: length 0, every keyword absent
  EXPECT_EQ(alib::data_line().size(), 0u);
  alib::get_int_values("V", &v, 1, st);
  EXPECT_EQ(st, -1);
  // Takes "last=1", so that the next read is the one past the end.
  alib::read_data_line();
  alib::read_data_line();  // past the end: all blank
  EXPECT_EQ(alib::data_line().size(), 0u);
  // Segments may be read in any order; only four characters count.
  alib::find_data_segment("SYSTEMX", st);
  EXPECT_EQ(alib::data_line_counter(), 1);
}

TEST_F(Reader, LongLogicalLines) {
  // Seven physical lines of 160 columns each ending in "&" at column 146 keep the mark before 1018.
  std::string phys = std::string(145, ' ') + "&" + std::string(14, ' ');
  std::string text = "SEGM\n";
  // Three blanks are cut from phys to make room for A=1, which keeps the mark in column 146.
  for (int i = 0; i < 6; ++i) text += "A=1" + phys.substr(3) + "\n";
  text += "B=2\n";
  data(text);
  int32_t st;
  alib::find_data_segment("SEGM", st);
  alib::read_data_line();
  int32_t b = 0;
  alib::get_int_values("B", &b, 1, st);
  // B stands only on the last physical line, so it is found only if all the lines were joined.
  EXPECT_EQ(b, 2);

  // Six full lines fill columns 1 to 960; a mark at column 1021 on the seventh line is too late.
  std::string full = std::string(159, 'X') + "&";
  std::string many = "SEGM\n";
  for (int i = 0; i < 6; ++i) many += full + "\n";
  // 960 columns are already filled, so 60 more characters put the mark at 960 + 61 = 1021.
  many += std::string(60, 'X') + "&\nY=1\n";
  data(many);
  alib::find_data_segment("SEGM", st);
  std::string out = expect_stop(2, [] { alib::read_data_line(); });
  EXPECT_NE(out.find("Error appears in Line #     2"), std::string::npos);
  EXPECT_NE(out.find("## ERROR:LIB-41"), std::string::npos);
  EXPECT_NE(out.find("Too Many Continuous Line"), std::string::npos);
}

TEST_F(Reader, BadLinesAreReportedWithTheirLineNumbers) {
  data(
      "SYSTEM\nUNIT=0\nDATA\nC note\nN=2(1,3(2))\nN=1)\nN=4/0\nX=1/0.0\nX=7.0X\nN=2.5\nN=1E3\n"
      "X=0 1E400\nX=1E308*10\nX=1E2147483648\nN=70000*70000\nN=1 3000000000\nN=-2147483647-2\n"
      "X=214748367483647(1 2 3)\nX=INF 1.4\nX=1.2 XYZ T=0\nN=3 ABC\n");
  // Entries pair by position with the bad lines of the text above, so a line added there needs its
  // entry at the same place here. LIB-43 is a nested repeat, LIB-44 a stray closing bracket,
  // LIB-42 a zero divisor, LIB-45 text that is no number of the wanted type, and LIB-46 a value
  // out of range, such as 70000*70000 = 4.9e9 for an int32.
  struct Case {
    const char* code;
    bool real;
  } cases[] = {{"LIB-43", false}, {"LIB-44", false}, {"LIB-42", false}, {"LIB-42", true}, {"LIB-45", true},
               {"LIB-45", false}, {"LIB-45", false}, {"LIB-46", true},  {"LIB-46", true}, {"LIB-46", true},
               {"LIB-46", false}, {"LIB-46", false}, {"LIB-46", false}, {"LIB-46", true}, {"LIB-45", true},
               {"LIB-45", true},  {"LIB-45", false}};
  int32_t st;
  alib::find_data_segment("DATA", st);
  // Three lines of segments and one comment come before the first bad line.
  int line = 5;
  for (const Case& c : cases) {
    // Reading stays outside expect_stop because a bad line is only refused when its values are
    // asked for.
    screen_of([] { alib::read_data_line(); });
    std::string out = expect_stop(2, [&] {
      int32_t v[4];
      double x[4];
      if (c.real)
        alib::get_real_values("X", x, 4, st);
      else
        alib::get_int_values("N", v, 4, st);
    });
    const std::string number = std::to_string(line);
    // The number is right-aligned in six columns: five blanks before 5, four before 10.
    EXPECT_NE(out.find("Error appears in Line #" + std::string(6 - number.size(), ' ') + number), std::string::npos)
        << out;
    EXPECT_NE(out.find(std::string("## ERROR:") + c.code), std::string::npos) << out;
    ++line;
  }
  // A missing segment stops the run; the caller gets no status to test.
  std::string out = expect_stop(2, [&] { alib::find_data_segment("RITZ", st); });
  EXPECT_NE(out.find("Data Segment \"RITZ\" Not Found"), std::string::npos);
}

TEST_F(Reader, TabsCountAsBlanksAndWholeIntegersMayCarryAPoint) {
  data("SYSTEM\nUNIT=0\nDATA\n1\t2\tC=0\t0.5\t3\tN=2.0\t4.\n");
  int32_t st;
  alib::find_data_segment("DATA", st);
  alib::read_data_line();
  int32_t lead[2] = {}, n[2] = {};
  double c[3] = {};
  // A blank key asks for the values that stand before the first keyword.
  alib::get_int_values(" ", lead, 2, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(lead[1], 2);
  alib::get_real_values("C", c, 3, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(c[2], 3.0);
  alib::get_int_values("N", n, 2, st);
  EXPECT_EQ(st, 2);
  // 2.0 and "4." pass as integers because their fraction is zero; 2.5 is refused with LIB-45 in
  // the test above.
  EXPECT_EQ(n[0], 2);
  EXPECT_EQ(n[1], 4);
}

TEST_F(Reader, EchoWritesEightyColumnsPerLine) {
  alib::open_text_unit(10, "FRAME1.OUT", 'w');
  alib::open_null_unit(16);
  alib::set_data_line(std::string(100, 'A'));
  alib::echo_data_line();
  // Closed before the file is read, so that everything written has reached it.
  alib::close_unit(10);
  // 100 characters split into 80 and 20, each line with a leading blank and a CR LF end.
  EXPECT_EQ(alibtest::read_file("FRAME1.OUT"), " " + std::string(80, 'A') + "\r\n " + std::string(20, 'A') + "\r\n");
}

}  // namespace
