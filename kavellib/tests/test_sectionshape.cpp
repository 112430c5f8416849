// The table of section shapes: areas and properties against closed forms, and the refusals.
#include <gtest/gtest.h>

#include <cmath>

#include "kavellib/sectionshape.h"

namespace {
const double kPi = 3.141592653589793;

kavel::SectionShapeProps Props(int code, std::initializer_list<double> dims) {
  double B[6] = {};
  int i = 0;
  for (double d : dims) B[i++] = d;
  kavel::SectionShapeProps p;
  EXPECT_TRUE(kavel::SectionShapeProperties(code, B, p)) << "shape " << code;
  EXPECT_NEAR(p.A, kavel::SectionShapeArea(code, B), 1e-14 * (1 + p.A)) << "shape " << code;
  return p;
}
}  // namespace

TEST(SectionShape, PropertiesAgainstClosedForms) {
  const kavel::SectionShapeProps r = Props(1, {0.6, 0.3});
  EXPECT_NEAR(r.I33, 0.3 * 0.216 / 12, 1e-15);
  EXPECT_NEAR(r.I22, 0.6 * 0.027 / 12, 1e-15);
  // A symmetric I of flanges 0.3 × 0.02 on a web 0.01 × 0.46.
  const kavel::SectionShapeProps i = Props(2, {0.3, 0.01, 0.3, 0.02, 0.46, 0.02});
  EXPECT_NEAR(i.I33, (0.3 * std::pow(0.5, 3) - 0.29 * std::pow(0.46, 3)) / 12, 1e-12);
  const kavel::SectionShapeProps ring = Props(7, {0.2, 0.3});
  EXPECT_NEAR(ring.I33, kPi * (std::pow(0.3, 4) - std::pow(0.2, 4)) / 4, 1e-15);
  // A sector of half-angle 180 degrees is the whole ring.
  const kavel::SectionShapeProps closed = Props(8, {0.2, 0.1, 180});
  EXPECT_NEAR(closed.A, ring.A, 1e-14);
  EXPECT_NEAR(closed.I33, ring.I33, 1e-14);
  EXPECT_NEAR(closed.I22, ring.I22, 1e-14);
  EXPECT_NEAR(closed.J, ring.J, 1e-14);
  // The half ring (half-angle 90): half the ring's inertia about its symmetry axis, and about the
  // other axis half the ring's less A·ȳ², with ȳ = 4(R³ − r³) / (3π(R² − r²)).
  const kavel::SectionShapeProps half = Props(8, {0.2, 0.1, 90});
  const double ybar = 4 * (0.027 - 0.008) / (3 * kPi * (0.09 - 0.04));
  EXPECT_NEAR(half.A, ring.A / 2, 1e-14);
  EXPECT_NEAR(half.I22, ring.I22 / 2, 1e-14);
  EXPECT_NEAR(half.I33, ring.I33 / 2 - half.A * ybar * ybar, 1e-14);
  EXPECT_GT(half.J, 0);
  EXPECT_LT(half.J, ring.J / 10);  // open: far below the closed ring's
}

TEST(SectionShape, TableAndRefusals) {
  for (int code = 1; code <= kavel::kSectionShapeCount; ++code) {
    const kavel::SectionShape* s = kavel::FindSectionShape(code);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->code, code);
    for (int k = 0; k < s->dimensions; ++k) EXPECT_NE(s->names[k], nullptr);
    EXPECT_EQ(s->analysed, code != 5 && code != 10);
  }
  EXPECT_EQ(kavel::FindSectionShape(0), nullptr);
  EXPECT_EQ(kavel::FindSectionShape(12), nullptr);
  EXPECT_EQ(kavel::SectionShapeDimensions(12), 0);
  struct Case {
    int code;
    double B[6];
    bool refused;
  };
  const Case cases[] = {
      {1, {0.6, 0.3}, false},
      {1, {0.6, 0}, true},
      {1, {-0.6, 0.3}, true},
      {7, {0.2, 0.3}, false},
      {7, {0.3, 0.3}, true},
      {7, {0.4, 0.3}, true},
      {8, {0.2, 0.1, 0}, true},
      {8, {0.2, 0.1, 181}, true},
      {9, {0.3, 0.5, 0.3, 0.01}, true},
      {5, {0.1, 0.1, 0.01}, true},
      {10, {0.1, 0.3, 0.01, 0.01}, true},
      {11, {0.05}, false},
      {11, {0, 1, 1, 1}, true},
      {12, {1, 1}, true},
  };
  for (const Case& c : cases) {
    const std::string why = kavel::SectionShapeRefusal(c.code, c.B, "S");
    EXPECT_EQ(!why.empty(), c.refused) << "shape " << c.code << " " << c.B[0] << " " << c.B[1];
  }
}
