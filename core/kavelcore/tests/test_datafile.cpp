// Data-file reader: logical lines, segments and keyword value lists.
#include <gtest/gtest.h>

#include "datafile.h"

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
    if (c.real) st = l.reals(c.key, v.data(), c.n);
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
      "C\r\nC header comment\r\nSYSTEM:\r\nN=3 L=2 U=1 0 UNIT=0\r\n\r\nRESTRAINT\r\nC note\r\n1 2 1 R=1  1  1  1  1  1  \r\n"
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
