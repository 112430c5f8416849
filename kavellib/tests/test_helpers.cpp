// Helper functions and steel designations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kavellib/kavelfunc.h"
#include "kavellib/steelstr.h"

// Checks the free helper functions and the steel designation parser against tables of inputs and
// worked answers. The helpers are called directly, each on its own arguments. For designations,
// the text is first split into typed parts under a pattern index, then areas and moments of
// inertia are compared with values computed here from the shapes' dimensions. Refused input is
// covered as well: it must give a count of zero, false or a zero area.
TEST(Helpers, ExtractNumbers) {
  struct Case {
    const char* text;
    const char* key;
    int n;
    std::vector<double> expect;
  };
  // Reading stops at the first token that is not a plain number, so "12 L=1" without a key gives
  // only 12, and "0x10" does not even give 0. A null or empty key reads from the start of the
  // text.
  const Case cases[] = {
      {"12 L=1 F=0 0 -10 0 0 0", "F=", 6, {0, 0, -10, 0, 0, 0}},
      {"12 L=1 F=0 0 -10 0 0 0", nullptr, 6, {12}},
      {"12 L=1 F=0 0 -10", "L=", 3, {1}},
      {"N=5 DN=7", "N=", 1, {5}},  // key at a token start, not inside "DN="
      {"DN=7 N=5", "N=", 1, {5}},
      {"P=0.5 1/6 1.37", "P=", 3, {0.5, 1.0 / 6, 1.37}},
      {"X=1,2,3", "X=", 5, {1, 2, 3}},
      {"A=1 2 &", "A=", 5, {1, 2}},
      {"V=1 2 3 4", "V=", 2, {1, 2}},  // at most n
      {"T=nan inf 0x10", "T=", 3, {}},
      {"Z=1e3 -2.5E-1", "Z=", 2, {1000, -0.25}},
      {"  7 8", "", 2, {7, 8}},
      {"M=", "Q=", 1, {}},
  };
  for (const Case& c : cases) {
    double d[8] = {};
    // The count must match before the values are compared, since slots beyond it hold nothing that
    // was read.
    ASSERT_EQ(ExtractDoubles(c.text, c.n, c.key, d), static_cast<int>(c.expect.size())) << c.text;
    for (size_t i = 0; i < c.expect.size(); ++i) EXPECT_DOUBLE_EQ(d[i], c.expect[i]) << c.text;
  }
  int k[3];
  // Integers are rounded, not cut off: 2.6 becomes 3.
  ASSERT_EQ(ExtractInts("3 4 2.6", 3, nullptr, k), 3);
  EXPECT_EQ(k[2], 3);
  float f[1];
  ASSERT_EQ(ExtractFloats("H=0.25", 1, "H=", f), 1);
  EXPECT_FLOAT_EQ(f[0], 0.25f);
}

TEST(Helpers, CompressFloatString) {
  struct Case {
    const char* in;
    const char* mode0;
    const char* mode1;
  };
  // The modes differ only for zero, which mode 0 turns into an empty string and mode 1 into "0".
  // Trailing zeros go only after a decimal point, so "10" stays whole. An exponent loses its plus
  // sign and leading zeros, and vanishes when it is zero.
  const Case cases[] = {
      {"1.500", "1.5", "1.5"},     {"2.000", "2", "2"},
      {"-0.000", "", "0"},         {"0.000", "", "0"},
      {"10", "10", "10"},          {"1.200E-05", "1.2E-5", "1.2E-5"},
      {"3.000E+00", "3", "3"},     {"1.000e+10", "1e10", "1e10"},
      {" 0.250 ", "0.25", "0.25"}, {"-12.3400", "-12.34", "-12.34"},
      {"100.", "100", "100"},
  };
  for (const Case& c : cases) {
    // Each mode gets its own writable copy, so the first call cannot affect the input of the
    // second.
    char b0[32], b1[32];
    std::snprintf(b0, sizeof b0, "%s", c.in);
    std::snprintf(b1, sizeof b1, "%s", c.in);
    EXPECT_STREQ(CompressFloatString(b0, 0), c.mode0) << c.in;
    EXPECT_STREQ(CompressFloatString(b1, 1), c.mode1) << c.in;
  }
}

TEST(Helpers, InterpolationAndGeometry) {
  const double xs[] = {0, 1, 3}, ys[] = {0, 10, 30};
  // Between (1, 10) and (3, 30), x = 2 lies halfway and gives 20.
  EXPECT_DOUBLE_EQ(GetYToXOnSomeData(2, xs, ys, 3, 0, 0), 20);
  EXPECT_DOUBLE_EQ(GetYToXOnSomeData(3, xs, ys, 3, 0, 0), 30);
  EXPECT_DOUBLE_EQ(GetYToXOnSomeData(-1, xs, ys, 3, 0, 0), 0);
  // The fifth argument governs x below the table: 0 holds the first value, 1 extends the first
  // segment, here 0 - 1 * 10 = -10.
  EXPECT_DOUBLE_EQ(GetYToXOnSomeData(-1, xs, ys, 3, 1, 0), -10);
  // The sixth argument governs x above the table: 1 extends the last segment to 30 + 10 = 40, 2
  // gives zero and 0 holds 30.
  EXPECT_DOUBLE_EQ(GetYToXOnSomeData(4, xs, ys, 3, 0, 1), 40);
  EXPECT_DOUBLE_EQ(GetYToXOnSomeData(4, xs, ys, 3, 0, 2), 0);
  EXPECT_DOUBLE_EQ(GetYToXOnSomeData(4, xs, ys, 3, 0, 0), 30);
  EXPECT_DOUBLE_EQ(GetYToXOnSomeData(4, xs, ys, 0, 0, 0), 0);
  const double a[3] = {1, 2, 3}, b[3] = {4, 6, 15};
  EXPECT_DOUBLE_EQ(GetDistance(a, b), 13);
  EXPECT_DOUBLE_EQ(GetDistance(0, 0, 3, 4), 5);
  // A tiny negative argument, as rounding can leave, gives 0 instead of NaN.
  EXPECT_EQ(Sqrt(-1e-18), 0.0);
  const int n1[] = {1, 2, 3, 4}, n2[] = {3, 4, 1, 2}, n3[] = {1, 2, 3, 5};
  // The same numbers in a different order count as equal.
  EXPECT_TRUE(IsEqual(n1, n2, 4));
  EXPECT_FALSE(IsEqual(n1, n3, 4));
  EXPECT_FALSE(FileExist("/nonexistent/file"));
  EXPECT_FALSE(FileExist("/tmp"));  // a folder is not a file
  EXPECT_LT(CombinationError, 1e-3);
}

// Designations: parts, areas against the shapes' geometry, and the refusals.
TEST(SteelDesignations, ParseAndProperties) {
  int pattern, n, types[DSteelStrManager::kMaxFields];
  char texts[DSteelStrManager::kMaxFields][DSteelStrManager::kFieldChars];
  ASSERT_TRUE(DSteelStrManager::DetachInfoFromString("D100*8", pattern, n, texts, types));
  EXPECT_EQ(pattern, 0);
  // The separator takes a slot too, which is why the second dimension is at index 3.
  ASSERT_EQ(n, 4);
  EXPECT_STREQ(texts[1], "100");
  EXPECT_EQ(types[1], 6);
  EXPECT_STREQ(texts[3], "8");
  ASSERT_TRUE(DSteelStrManager::DetachInfoFromString("I20a", pattern, n, texts, types));
  EXPECT_EQ(pattern, 3);
  EXPECT_STREQ(texts[1], "20a");
  EXPECT_EQ(types[1], 3);
  // The form is that of "I20a", yet this size is refused and the pattern index is set to -1.
  EXPECT_FALSE(DSteelStrManager::DetachInfoFromString("I21", pattern, n, texts, types));
  EXPECT_EQ(pattern, -1);
  EXPECT_FALSE(DSteelStrManager::DetachInfoFromString("D100*", pattern, n, texts, types));
  EXPECT_FALSE(DSteelStrManager::DetachInfoFromString("Dnan*8", pattern, n, texts, types));
  ASSERT_TRUE(DSteelStrManager::DetachInfoFromPatternIndex(1, n, texts, types));
  EXPECT_EQ(n, 8);
  EXPECT_STREQ(texts[0], "H");
  EXPECT_STREQ(texts[1], "0");
  EXPECT_EQ(DSteelStrManager::GetPatternNum(), 9);
  // Only a dimension that is zero as a whole counts, not the zeros within 400 or 200.
  EXPECT_EQ(DSteelStrManager::StringIncludeZero("H400*200*0*12"), 1);
  EXPECT_EQ(DSteelStrManager::StringIncludeZero("H400*200*8*12"), 0);

  struct Case {
    const char* d;
    double A, I33, I22;  // mm units, from the shapes' geometry
  };
  const double h = 400, b = 200, tw = 8, tf = 12, hw = h - 2 * tf;
  // Inner sizes are the outer ones less two walls: 100 - 2 * 8 = 84 for the tube, and 300 - 2 * 12
  // = 276 by 200 - 2 * 10 = 180 for the box. Zero inertias in the last two rows mean that only the
  // area is compared.
  const Case cases[] = {
      {"D100*8", M_PI / 4 * (100 * 100 - 84 * 84), M_PI / 64 * (1e8 - std::pow(84, 4)),
       M_PI / 64 * (1e8 - std::pow(84, 4))},
      {"H400*200*8*12", 2 * b * tf + hw * tw, (b * h * h * h - (b - tw) * hw * hw * hw) / 12,
       2 * tf * b * b * b / 12 + hw * tw * tw * tw / 12},
      {"B300*200*10*12", 300 * 200 - 276 * 180, (200 * 27e6 - 180 * std::pow(276, 3)) / 12,
       (300 * 8e6 - 276 * std::pow(180, 3)) / 12},
      {"R30", M_PI * 225, M_PI * std::pow(30, 4) / 64, M_PI * std::pow(30, 4) / 64},
      {"P200*10", 2000, 10 * 8e6 / 12, 200 * 1000 / 12.0},
      {"I20a", 3557.8, 0, 0},
      {"[20a", 2883.7, 0, 0},
  };
  for (const Case& c : cases) {
    SteelSectionProps p;
    ASSERT_TRUE(DSteelStrManager::GetSteelProperties(c.d, 4, p)) << c.d;  // N-mm units
    EXPECT_NEAR(p.A, c.A, 1e-6 * c.A) << c.d;
    if (c.I33 > 0) {
      EXPECT_NEAR(p.I33, c.I33, 1e-6 * c.I33) << c.d;
    }
    if (c.I22 > 0) {
      EXPECT_NEAR(p.I22, c.I22, 1e-6 * c.I22) << c.d;
    }
    // The same section in metres.
    EXPECT_NEAR(DSteelStrManager::GetSteelArea(c.d, 0), c.A * 1e-6, 1e-12 * c.A) << c.d;
  }
  // Tee: centroid from the flange top, inertia by parallel axes.
  SteelSectionProps t;
  ASSERT_TRUE(DSteelStrManager::GetSteelProperties("T200*150*10*20", 4, t));
  // The web is 200 - 20 = 180 high with its centre at 20 + 90 = 110, so yc = (30000 + 198000) /
  // 4800 = 47.5.
  double Af = 150 * 20, Aw = 180 * 10, yc = (Af * 10 + Aw * 110) / (Af + Aw);
  double I = 150 * 8000 / 12.0 + Af * (10 - yc) * (10 - yc) + 10 * std::pow(180, 3) / 12 + Aw * (110 - yc) * (110 - yc);
  EXPECT_NEAR(t.I33, I, 1e-6 * I);
  // The inner diameter would be 10 - 12 = -2, whose square is positive, so the plain ring formula
  // would still yield an area.
  EXPECT_EQ(DSteelStrManager::GetSteelArea("D10*6", 0), 0.0);  // wall thicker than the radius
  EXPECT_EQ(DSteelStrManager::GetSteelArea("garbage", 0), 0.0);
}
