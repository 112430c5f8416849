// Section and material tables: areas, equality, texts, the add rule, old forms.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "model/tables.h"
#include "model/vekstore.h"
#include "model/tests/vektest.h"
#include "model/prjfields.h"

namespace {

using Tables = VekStoreTest;

TEST(SectionRecords, AreasAgainstClosedForms) {
  SectRecord s;
  EXPECT_DOUBLE_EQ(s.GetArea(), 0.16);
  EXPECT_EQ(s.FormatSectText(), "0.4X0.4");
  SectRecord pipe;
  pipe.kind = 7;
  pipe.dims[0] = 0.1, pipe.dims[1] = 0.2;  // inner and outer radius
  EXPECT_NEAR(pipe.GetArea(), M_PI * (0.04 - 0.01), 1e-15);
  SectRecord i;
  i.kind = 2;  // I section: three plates (width x thickness)
  double B[6] = {0.2, 0.5, 0.3, 0.01, 0.008, 0.012};
  std::copy(B, B + 6, i.dims);
  EXPECT_NEAR(i.GetArea(), 0.2 * 0.01 + 0.5 * 0.008 + 0.3 * 0.012, 1e-15);
  SectRecord g;
  g.kind = 11;
  g.dims[0] = 2, g.dims[1] = 3;
  EXPECT_EQ(g.GetArea(), 2);
  EXPECT_EQ(g.FormatSectText().Left(7), "自定义 ");
  g.ScaleUnits(10);
  EXPECT_EQ(g.dims[0], 200);
  EXPECT_EQ(g.dims[1], 30000);
}

TEST(SectionRecords, EqualityToleranceAndBlank) {
  SectRecord a, b;
  a.kind = b.kind = 2;
  for (int k = 0; k < 6; ++k) a.dims[k] = b.dims[k] = 0.1 * (k + 1);
  b.dims[5] += 5e-7;
  EXPECT_TRUE(a == b);
  b.dims[5] += 1.5e-6;
  EXPECT_FALSE(a == b);
  SectRecord z;
  z.dims[0] = z.dims[1] = 0;
  EXPECT_TRUE(z.IsBlank());
  SfrSect blank;
  blank.designation[0] = 0;
  EXPECT_TRUE(blank.IsBlank());
  EXPECT_FALSE(SfrSect().IsBlank());
}

TEST_F(Tables, AddRuleNamesReusesAndSkips) {
  SectRecord one;
  one.name = "截面1";
  SectRecord three = one;
  three.name = "截面3";
  three.dims[0] = 0.5;
  Model().sections.Add(one);
  Model().sections.Add(three);
  SectRecord fresh;
  fresh.dims[0] = 0.7;
  EXPECT_EQ(AddSect(fresh, 0, 0, 0), 3);
  EXPECT_EQ(Model().sections.GetAt(2).name, "截面4");
  SectRecord blank;
  blank.dims[0] = blank.dims[1] = 0;
  EXPECT_EQ(AddSect(blank, 0, 0, 1), 0);
  EXPECT_EQ(Model().sections.GetCount(), 3);
  SectRecord same = three;
  same.dims[0] = 9;
  EXPECT_EQ(AddSect(same, 1, 1, 1), 2);  // same name: that entry, unchanged
  EXPECT_EQ(Model().sections.GetAt(1).dims[0], 0.5);
  SectRecord equal = three;
  equal.name = "other";
  EXPECT_EQ(AddSect(equal, 0, 1, 0), 2);  // equal dimensions
  EXPECT_EQ(AddMaterial(MaterialRecord(), 0, 0, 0), 1);
  EXPECT_EQ(Model().materials.GetAt(0).name, "材料1");
}

TEST_F(Tables, OldSectionFormsAreRearranged) {
  PrjWriter w;
  w.I32(1);
  for (double v : {0.3, 0.6, 0.0, 0.0, 0.0, 0.0}) w.F64(v);
  w.I32(2);
  for (double v : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}) w.F64(v);
  PrjReader r(w.Data().data(), w.Size());
  SectRecord a, b;
  LoadRecord(r, 500, a);
  LoadRecord(r, 500, b);
  EXPECT_EQ(a.dims[0], 0.6);
  EXPECT_EQ(a.dims[1], 0.3);
  const double want[6] = {1, 3, 5, 2, 4, 6};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(b.dims[k], want[k]);
}

TEST(SteelSections, TextsOfTheDefaultAndAUserSection) {
  SfrSect d;
  EXPECT_EQ(d.DataFileText(), "Z=D100*8 H=3 C=1.2E-5 L=0 0 0 0 ");
  EXPECT_EQ(d.FormatSfrSectText(), "钢 Z=D100*8 H=3");
  SfrSect u;
  u.kind = 2;
  u.P[43] = 1.5f;
  u.s[0] = 81;
  u.s[1] = 2;
  std::string t = u.DataFileText().str();
  EXPECT_EQ(t.substr(0, 25), "J=1.5 H=3 0 K=81 2 0 T=0 ");
  EXPECT_NE(t.find("&\n "), std::string::npos);
  EXPECT_EQ(u.FormatSfrSectText(), "自定义钢截面");
  // A solid-web user section: its plates go out as the analysis reads them, t1 b1 t b h tw hw,
  // not in the block's order (TD b1 t1 b t tw b0), which would give the steel check a section
  // as high as a flange is thick.
  SfrSect w;
  w.kind = 2;
  w.s[0] = 1;
  const float block[] = {0.009f, 0.2f, 0.014f, 0.21f, 0.016f, 0.008f, 0.2f};
  std::copy(std::begin(block), std::end(block), w.P);
  w.P[21] = 0.3f, w.P[22] = 0.27f;
  const std::string wt = w.DataFileText().str();
  EXPECT_NE(wt.find("T=0.014 0.2 0.016 0.21 0.3 0.008 0.27 "), std::string::npos) << wt;
  SfrSect bad;
  bad.kind = 5;
  EXPECT_EQ(bad.GetPatternIndex(), -1);
  EXPECT_EQ(bad.Describe(), "sfrSect\r\n无效的钢截面参数");
  // A user section scales its values by their powers of the length factor.
  u.P[0] = 1, u.P[15] = 1, u.P[7] = 1, u.P[17] = 1;
  u.ScaleUnits(10);
  EXPECT_FLOAT_EQ(u.P[0], 10);
  EXPECT_FLOAT_EQ(u.P[15], 100);
  EXPECT_FLOAT_EQ(u.P[7], 1000);
  EXPECT_FLOAT_EQ(u.P[17], 10000);
}

}  // namespace
