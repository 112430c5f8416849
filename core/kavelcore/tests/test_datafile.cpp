// Data-file reader: logical lines, segments and keyword value lists.
#include <gtest/gtest.h>

#include "kavelcore/datasegments.h"

using kcore::DataFile;
using kcore::DataLine;

TEST(DataFile, ValueListsFollowTheLineSyntax) {
  struct Case {
    const char* line;
    const char* key;
    bool real;
    int n;
    std::vector<double> want;
    int status;
  } cases[] = {
      {"V=12 P=3 C=0.01", "V", false, 1, {12}, 1},
      {"V=12 P=3 C=0.01", "C", true, 1, {0.01}, 1},
      {"N=1,3(5),2", "N", false, 6, {1, 5, 5, 5, 2, 0}, 5},
      {"N=2(1,2)", "N", false, 4, {1, 2, 1, 2}, 4},
      {"N=(1,2)", "N", false, 2, {1, 2}, 2},
      {"N=2*3+1", "N", false, 1, {7}, 1},
      {"N=1+2*3", "N", false, 1, {9}, 1},
      {"X=2+3E2", "X", true, 1, {500}, 1},
      {"N=10/4", "N", false, 1, {2}, 1},
      {"N=10/4", "N", true, 1, {2.5}, 1},
      {"X=1.5E-3", "X", true, 1, {0.0015}, 1},
      {"N=1,,3", "N", false, 3, {1, 0, 3}, 3},
      {"N=1 , 2", "N", false, 3, {1, 0, 2}, 3},
      {"N=5 :", "N", false, 2, {5, 0}, 1},
      {"PP=4 P=-0.5 1", "P", true, 2, {-0.5, 1}, 2},
      {"R=1 1 0 1 1 1 EGRF=1E-10", "EGRF", true, 1, {1e-10}, 1},
  };
  for (const Case& c : cases) {
    DataLine l{c.line, 1};
    std::vector<double> v(c.n, -7);
    int st;
    if (c.real)
      st = l.reals(c.key, v.data(), c.n);
    else {
      std::vector<int> iv(c.n, -7);
      st = l.ints(c.key, iv.data(), c.n);
      for (int k = 0; k < c.n; ++k) v[k] = iv[k];
    }
    EXPECT_EQ(st, c.status) << c.line;
    for (int k = 0; k < c.n; ++k) EXPECT_NEAR(v[k], c.want[k], 1e-12) << c.line << " value " << k;
  }
  DataLine l{"M=4", 1};
  int keep[2] = {9, 9};
  EXPECT_EQ(l.ints("N", keep, 2), -1);
  EXPECT_EQ(keep[0], 9);
}

TEST(DataFile, SegmentsContinuationsAndComments) {
  const char* text =
      "C\r\nC header comment\r\nSYSTEM:\r\nN=3 L=2 U=1 0 UNIT=0\r\n\r\nRESTRAINT\r\nC note\r\n1 2 1 R=1  1  1  1  1  1 "
      " \r\n"
      "\r\nJOINT\r\n1 C=0 0 0\r\n2 C=1 0 &\r\n 0\r\n3 c=2 0 0\r\n\r\nCOMBINATION\r\n1 C=1 1\r\n";
  DataFile df;
  df.parse(text);
  ASSERT_EQ(df.segments.size(), 4u);
  EXPECT_EQ(df.segments[0].name, "SYSTEM");
  EXPECT_EQ(df.segments[1].lines.size(), 1u);
  const kcore::Segment* j = df.find("JOINT");
  ASSERT_NE(j, nullptr);
  ASSERT_EQ(j->lines.size(), 3u);
  double c[3] = {9, 9, 9};
  EXPECT_EQ(j->lines[1].reals("C", c, 3), 3);
  EXPECT_EQ(c[0], 1.0);
  EXPECT_EQ(j->lines[1].line_no, 12);
  EXPECT_EQ(j->lines[2].reals("C", c, 3), 3);  // lower-case key upper-cased
  EXPECT_EQ(c[0], 2.0);
  ASSERT_NE(df.find("COMBINATION"), nullptr);
  EXPECT_EQ(df.find("COMB")->lines.size(), 1u);
}

// Each held line keeps only its own columns: lines of very different lengths one after the other (a
// long continued line between short ones, read into the reader's one line and copied) keep their
// values, and what lies past a line's end reads as blank: the values not given are 0.
TEST(DataFile, HeldLinesOfEveryLengthKeepTheirValues) {
  std::string longline = "2 V=";
  for (int k = 1; k <= 150; ++k) longline += std::to_string(k) + (k % 25 == 0 && k < 150 ? " &\n" : " ");
  const std::string text = "SPEC\n1 V=7 8\n" + longline + "\n3 V=9\n";
  DataFile df;
  ASSERT_TRUE(df.parse(text));
  const kcore::Segment* s = df.find("SPEC");
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->lines.size(), 3u);
  const struct {
    size_t line;
    int given;
    double first, last;
  } cases[] = {{0, 2, 7, 8}, {1, 150, 1, 150}, {2, 1, 9, 9}};
  for (const auto& c : cases) {
    std::vector<double> v(160, -1.0);
    EXPECT_EQ(s->lines[c.line].reals("V", v.data(), 160), c.given) << c.line;
    EXPECT_EQ(v[0], c.first) << c.line;
    EXPECT_EQ(v[size_t(c.given - 1)], c.last) << c.line;
    EXPECT_EQ(v[size_t(c.given)], 0.0) << c.line;
    EXPECT_EQ(s->lines[c.line].text.size(), s->lines[c.line].line.text().size()) << c.line;
  }
}

// ---------------------------------------------------------------------------------------------------
// One grammar: the core, the modules' routines and the window programs' reader give the same values.

#include <analysislib/analysislib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "kavelcore/tests/helpers.h"
#include "kavellib/datafile.h"

namespace {

std::string temp_file(const std::string& tag, const std::string& text) {
  const std::string p =
      (std::filesystem::temp_directory_path() / ("kvdf_" + tag + "_" + std::to_string(::getpid()))).string();
  std::ofstream(p, std::ios::binary) << text;
  return p;
}

}  // namespace

TEST(DataFile, TheThreeReadersAgree) {
  struct Case {
    const char* line;
    const char* key;
    bool real;
    int n;
  } cases[] = {
      {"N=10/4 M=7/2", "N", false, 1},  // integer division, not a rounded real
      {"M=-7/2", "M", false, 1},
      {"X=0.3 2.675 1.5E-3 0.1+0.2", "X", true, 4},  // each the nearest double of its decimal text
      {"E=2.06E+08 G=7.9231E+07", "G", true, 1},
      {"N=2.0 4.", "N", false, 2},  // whole numbers written with a point
      {"L=3(1,2) 5", "L", false, 7},
      {"1\t10\t3\tM=1", " ", false, 3},  // tabs are blanks; the leading list
  };
  for (const Case& c : cases) {
    std::vector<double> core(c.n, -9), mod(c.n, -9), win(c.n, -9);
    kcore::DataLine l(c.line, 1);
    {
      alib::RunScope run;
      alib::set_data_line(c.line);
      int32_t st;
      if (c.real) {
        l.reals(c.key, core.data(), c.n);
        alib::get_real_values(c.key, mod.data(), c.n, st);
      } else {
        std::vector<int> a(c.n, -9);
        std::vector<int32_t> b(c.n, -9);
        l.ints(c.key, a.data(), c.n);
        alib::get_int_values(c.key, b.data(), c.n, st);
        for (int k = 0; k < c.n; ++k) core[k] = a[k], mod[k] = b[k];
      }
    }
    const std::string f = temp_file("agree", std::string("SEG\n") + c.line + "\n");
    DKavelDataFile d;
    ASSERT_TRUE(d.Open(f.c_str(), 1));
    ASSERT_TRUE(d.GotoSection("SEG"));
    ASSERT_TRUE(d.ReadOneLine());
    const char* key = c.key[0] == ' ' ? nullptr : c.key;
    if (c.real) {
      ASSERT_TRUE(d.ExtractDoubles(key, c.n, win.data())) << c.line;
    } else {
      std::vector<int> a(c.n, -9);
      ASSERT_TRUE(d.ExtractInts(key, c.n, a.data())) << c.line;
      for (int k = 0; k < c.n; ++k) win[k] = a[k];
    }
    std::remove(f.c_str());
    for (int k = 0; k < c.n; ++k) {
      EXPECT_EQ(core[k], mod[k]) << c.line << " value " << k;
      EXPECT_EQ(win[k], mod[k]) << c.line << " value " << k;
    }
    if (c.real && std::string(c.key) == "X") {
      EXPECT_EQ(mod[0], std::strtod("0.3", nullptr));
      EXPECT_EQ(mod[1], std::strtod("2.675", nullptr));
      EXPECT_EQ(mod[2], std::strtod("1.5E-3", nullptr));
    }
    if (!c.real && std::string(c.key) == "N" && c.n == 1) EXPECT_EQ(mod[0], 2);
  }

  // Comment lines: any line whose first character is C, whatever follows it; a header word that
  // begins with C is a segment only when it names one.
  const std::string text =
      "SYSTEM:\nN=3 L=1\n\nJOINT\n1 C=0 0 0\nCTOP NODES\nc lower case\nC\n2 C=1 0 0\nCNODES\n3 C=2 0 0\n";
  kcore::DataFile df;
  df.parse(text);
  const kcore::Segment* j = df.find("JOINT");
  ASSERT_NE(j, nullptr);
  ASSERT_EQ(j->lines.size(), 3u);
  EXPECT_EQ(j->lines[2].line_no, 11);
  const std::string f = temp_file("comments", text);
  DKavelDataFile d;
  ASSERT_TRUE(d.Open(f.c_str(), 1));
  ASSERT_TRUE(d.GotoSection("JOINT"));
  std::vector<int> win;
  while (d.ReadOneLine() && !d.IsBlankLine()) win.push_back(d.GetLineNumber());
  std::remove(f.c_str());
  EXPECT_EQ(win, (std::vector<int>{5, 9, 11}));
}

TEST(DataFile, TabsUnknownKeysAndLinesOutsideSegments) {
  const std::string text =
      "SYSTEM:\nN=2 L=1 U=1 0 UNIT=0\n\nRESTRAINT\n1 R=1 1 1 1 1 1\n\nJOINT\n1 C=0 0 0\n2\tC=4\t0\t1.5\n\n"
      "FRAME\n1 0 0 O=2\n1 N=1 B=0.5 0.3 E=3E7 C=0\n1 1 2 M=1 DIR2=0 0 1 FF=10 T=0 E=0 0 R=0 0 0 0 0 0 L=0\n";
  alib::RunScope run;
  kcore::Model m;
  kcore::Assembly a;
  kt::load(text, m, a);
  EXPECT_EQ(m.node[2].xyz[0], 4.0);
  EXPECT_EQ(m.node[2].xyz[2], 1.5);
  EXPECT_EQ(alib::last_message_level(), 1);  // the warning about FF

  // A data line after the empty line that ends a segment is reported, and the run stops.
  kcore::DataFile df;
  df.parse("SYSTEM:\nN=2 L=1\n\nJOINT\n1 C=0 0 0\n\n2 C=4 0 0\n");
  EXPECT_EQ(df.bad_lines(), 1);
  EXPECT_THROW(df.stop_on_bad_lines(), kcore::CoreError);
}

// A line's keywords held against its schema: a keyword of no schema, and one the schema holds for the
// post-processor or the pre-processor alone, are warned about (the analysis does not take them); the
// keywords the analysis takes pass without a message.
TEST(DataFile, KeywordsHeldAgainstTheLinesSchema) {
  namespace ds = alib::schema;
  struct Case {
    const char* line;
    const ds::LineSchema& schema;
    int level;
  } cases[] = {
      {"5 M=1 Q=1 2 4 3 E=3 H=0.2 0.2 L=1 ACT=0", ds::kShell, 0},
      {"5 M=1 Q=1 2 4 3 E=3 H=0.2 0.2 G=2 3", ds::kShell, 1},  // generation: the post-processor's only
      {"T=200 1 D=0.02 P=0.5 0.25 0 O=10 S=0", ds::kStepHead, 0},
      {"T=200 1 D=0.02 W=1 1 0", ds::kStepHead, 1},      // written by the pre-processor, taken by none
      {"V=12 C=1E-6 STURM=1 ITE=1", ds::kSubspace, 0},   // as the pre-processor writes it
      {"1 M=1 Q=1 2 3 4 N=1 H=0.2 HH=3", ds::kWall, 1},  // a keyword of no schema
  };
  for (const Case& c : cases) {
    alib::RunScope run;
    DataFile df;
    ASSERT_TRUE(df.parse(std::string("SEG\n") + c.line + "\n"));
    ASSERT_NE(df.find("SEG"), nullptr);
    df.find("SEG")->lines[0].known_keys("SEG", c.schema);
    EXPECT_EQ(alib::last_message_level(), c.level) << c.line;
  }
}
