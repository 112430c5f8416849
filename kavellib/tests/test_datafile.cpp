// The analysis data file as the window programs read it.
#include <gtest/gtest.h>

#include "fill.h"
#include "kavellib/datafile.h"

TEST(DataFile, SegmentsLinesAndValues) {
  TempFile f("JOB");
  {
    FILE* fp = std::fopen(f.c_str(), "wb");
    std::fputs("C\r\nC generated\r\nSYSTEM:\r\nN=12 L=1 U=1 0 UNIT=4\r\n\r\nSHELL\r\n3 0 M=2\r\n"
               "C comment inside\r\n7 E=1 H=0.25 0.3 &\r\n G=2 3\r\n\r\n", fp);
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

  EXPECT_FALSE(d.GotoSection("PLANE"));
  ASSERT_TRUE(d.GotoSection("SHEL"));
  ASSERT_TRUE(d.ReadOneLine());
  int lead[3] = {0, 0, -1};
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
