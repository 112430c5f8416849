// The analysis data file as the window programs read it.
#include <gtest/gtest.h>

#include "kavellib/tests/fill.h"
#include "kavellib/datafile.h"

// Checks that the data file reader finds sections by name, steps through their lines and picks
// numbers out of the current line by key, for files with either kind of line ending. The calls
// build on one another: a section is found, a line is read, and the extract calls then work on
// that line until the next read. Each reader holds its own position, line number and fault text,
// so two can be used in turn.
TEST(DataFile, SegmentsLinesAndValues) {
  TempFile f("JOB");
  {
    FILE* fp = std::fopen(f.c_str(), "wb");
    std::fputs(
        "C\r\nC generated\r\nSYSTEM:\r\nN=12 L=1 U=1 0 UNIT=4\r\n\r\nSHELL\r\n3 0 M=2\r\n"
        "C comment inside\r\n7 E=1 H=0.25 0.3 &\r\n G=2 3\r\n\r\n",
        fp);
    std::fclose(fp);
  }
  DKavelDataFile d;
  ASSERT_TRUE(d.Open(f.c_str(), 1));
  ASSERT_TRUE(d.GotoSection("SYSTEM"));
  ASSERT_TRUE(d.ReadOneLine());
  int unit = -1;
  ASSERT_TRUE(d.ExtractInts("UNIT", 1, &unit));
  EXPECT_EQ(unit, 4);
  int u[3] = {9, 9, 9};
  ASSERT_TRUE(d.ExtractInts("U=", 3, u));
  EXPECT_EQ(d.GetLastCount(), 2);
  EXPECT_EQ(u[0], 1);
  EXPECT_EQ(u[1], 0);
  EXPECT_EQ(u[2], 9);  // a value not given keeps its content
  EXPECT_FALSE(d.ExtractInts("Q", 1, u));

  // A section that is not found does not spoil the reader: the next search still succeeds, and
  // "SHEL" is enough to find "SHELL".
  EXPECT_FALSE(d.GotoSection("PLANE"));
  ASSERT_TRUE(d.GotoSection("SHEL"));
  ASSERT_TRUE(d.ReadOneLine());
  int lead[3] = {0, 0, -1};
  // With no key the numbers are taken from the start of the line and end at "M=", so lead[2] stays
  // -1.
  ASSERT_TRUE(d.ExtractInts(nullptr, 3, lead));
  EXPECT_EQ(d.GetLastCount(), 2);
  EXPECT_EQ(lead[0], 3);
  EXPECT_EQ(lead[1], 0);
  ASSERT_TRUE(d.ReadOneLine());  // the comment line is passed over, the continuation joined
  float h[2] = {};
  ASSERT_TRUE(d.ExtractFloats("H=", 2, h));
  EXPECT_FLOAT_EQ(h[0], 0.25f);
  EXPECT_FLOAT_EQ(h[1], 0.3f);
  int g[2] = {};
  ASSERT_TRUE(d.ExtractInts("G", 2, g));
  EXPECT_EQ(g[1], 3);
  EXPECT_FALSE(d.IsBlankLine());
  ASSERT_TRUE(d.ReadOneLine());
  EXPECT_TRUE(d.IsBlankLine());
  EXPECT_FALSE(d.ReadOneLine());  // end of file
  d.Close();
  EXPECT_FALSE(d.Open("/nonexistent/JOB", 1));
  EXPECT_FALSE(d.GotoSection("SYSTEM"));
}

TEST(DataFile, TwoFilesOpenAtOnceAndBadLinesReturnZero) {
  TempFile a("JOBA"), b("JOBB");
  {
    FILE* fp = std::fopen(a.c_str(), "wb");
    std::fputs("SYSTEM:\nN=3 L=1\n\nJOINT\n1 C=0 0 0\n2 C=1 0 0\n3\tC=2\t0\t0\n", fp);
    std::fclose(fp);
    fp = std::fopen(b.c_str(), "wb");
    std::fputs("SYSTEM:\nN=7 L=2\n\nJOINT\n1 C=5 0 0\n2 C=7.0X 0 0\n3 C=2(1,3(2))\n", fp);
    std::fclose(fp);
  }
  DKavelDataFile da, db;
  ASSERT_TRUE(da.Open(a.c_str(), 1));
  ASSERT_TRUE(db.Open(b.c_str(), 1));
  ASSERT_TRUE(da.GotoSection("JOINT"));
  ASSERT_TRUE(db.GotoSection("SYSTEM"));
  ASSERT_TRUE(da.ReadOneLine());
  ASSERT_TRUE(db.ReadOneLine());
  int n = 0;
  ASSERT_TRUE(db.ExtractInts("N", 1, &n));
  EXPECT_EQ(n, 7);
  ASSERT_TRUE(da.ReadOneLine());  // each file keeps its own position
  ASSERT_TRUE(da.ReadOneLine());
  double c[3] = {9, 9, 9};
  ASSERT_TRUE(da.ExtractDoubles("C", 3, c));  // tabs are blanks
  EXPECT_EQ(c[0], 2.0);
  EXPECT_EQ(c[2], 0.0);
  EXPECT_EQ(da.GetLineNumber(), 7);

  ASSERT_TRUE(db.GotoSection("JOIN"));
  ASSERT_TRUE(db.ReadOneLine());
  ASSERT_TRUE(db.ReadOneLine());
  EXPECT_FALSE(db.ExtractDoubles("C", 3, c));  // "7.0X" is no number
  EXPECT_NE(db.GetFaultText().find("Line #6: 2 C=7.0X 0 0"), std::string::npos) << db.GetFaultText();
  EXPECT_NE(db.GetFaultText().find("LIB-45"), std::string::npos);
  ASSERT_TRUE(db.ReadOneLine());
  EXPECT_FALSE(db.ExtractDoubles("C", 3, c));
  EXPECT_NE(db.GetFaultText().find("LIB-43"), std::string::npos);
  // The faults of db leave da's text empty.
  EXPECT_EQ(da.GetFaultText(), "");
}
