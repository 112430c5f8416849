// Result display state on hand-made data: the filter, contour codes, palette, legend and pixel remap,
// stress measures, plane geometry, steel-check summary and text, force texts and their file.
#include <cmath>
#include <fstream>
#include <sstream>

#include "doc/InfoText.h"
#include "doc/PlaneGeometry.h"
#include "doc/ResultDisplay.h"
#include "doc/tests/fixtures.h"

using fx::PostaTest;

namespace {

using fx::ReadAll;

uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

}  // namespace

TEST(ResultFilter, BandsIntervalsAndEditing) {
  struct Case {
    int mode;
    double v;
    int passes;
  } cases[] = {
      {0, 179.99999, 1}, {0, 200.0000199, 1}, {0, 170, 0},     {0, -190, 1},  // p1 90, p2 100, reference 200
      {1, -0.000005, 1}, {1, 10.000005, 1},   {1, -0.0001, 0},                // inside [0, 10]
      {2, 0.000005, 1},  {2, 9.999995, 1},    {2, 5, 0},                      // outside (0, 10)
  };
  for (const Case& c : cases) {
    ResultFilter f;
    f.enabled = 1;
    f.mode = static_cast<uint8_t>(c.mode);
    EXPECT_EQ(f.Passes(c.v, c.mode == 0 ? 200.0 : 0.0), c.passes) << c.mode << " " << c.v;
  }
  ResultFilter off;
  EXPECT_EQ(off.Passes(-1e9, 0), 1);
  EXPECT_EQ(off.Describe(false), "过滤功能无效");

  ResultFilter edited;
  edited.p1 = 100, edited.p2 = 90, edited.low = 5, edited.high = -5, edited.enabled = 1;
  ResultFilter f;
  f.SetValues(edited);
  EXPECT_EQ(f.p1, 90.0f);
  EXPECT_EQ(f.p2, 100.0f);
  EXPECT_EQ(f.low, -5.0f);
  EXPECT_EQ(f.Describe(false), "过滤功能有效: 绝对值介于最大绝对值的90.0%和100.0%之间");
  f.mode = 2;
  EXPECT_EQ(f.Describe(true), "过滤功能有效: 只要某一截面的数值落在区间(-∞,-5]和[5,+∞)内");
}

TEST(StressContourCodes, GreenCodePaletteAndLegend) {
  ResetPostaSettings();
  StressContour sc;
  sc.Attach(ModelStore(), TheResult(), TheResultDisplay());
  EXPECT_EQ(sc.ValueColour(0.0), Rgb(0, 10, 0));
  EXPECT_EQ(sc.ValueColour(1.0), Rgb(0, 255, 0));
  EXPECT_EQ(sc.ValueColour(0.5), Rgb(0, 132, 0));
  EXPECT_EQ(sc.ValueColour(1.00001), Rgb(0, 255, 0));
  EXPECT_EQ(sc.ValueColour(-0.00002), PostaSettings().colors.colorBack);

  const std::vector<uint32_t> p10 = ContourPalette(10), p20 = ContourPalette(20), p191 = ContourPalette(191);
  ASSERT_EQ(p10.size(), 10u);
  ASSERT_EQ(p20.size(), 20u);
  ASSERT_EQ(p191.size(), 191u);
  EXPECT_EQ(p20[size_t(ContourPaletteIndex(255, 20))], Rgb(255, 0, 0));
  EXPECT_EQ(p20[size_t(ContourPaletteIndex(10, 20))], Rgb(114, 0, 255));
  EXPECT_EQ(ContourPaletteIndex(5, 20), 0);
  EXPECT_EQ(p191[10], Rgb(0, 32, 255));  // base colour 1
  EXPECT_EQ(p191[190], Rgb(255, 0, 0));  // base colour 19
  // Between base 0 (114, 0, 255) and base 1 (0, 32, 255): t = 9 falls short of base 1 in red and green.
  EXPECT_EQ(p191[9], Rgb(114 + int(9 * (-114 * 0.1111111111111111)), int(9 * (32 * 0.1111111111111111)), 255));
  EXPECT_EQ(p10[9], p20[18]);

  // Legend: values from the top (largest) down, ticks between the ends.
  sc.kind = 1, sc.minimum = 0, sc.maximum = 100;
  std::vector<StressContour::LegendSlice> slices;
  std::vector<StressContour::LegendLabel> labels;
  int ticks = 0;
  sc.Legend(p10, 800, 600, 15, slices, labels, ticks);
  EXPECT_EQ(slices.size(), 10u);
  EXPECT_EQ(labels.size(), 11u);
  EXPECT_EQ(ticks, 9);
  EXPECT_EQ(labels.front().text, "100");
  EXPECT_EQ(labels[1].text, "90");
  EXPECT_EQ(labels.back().text, "0");
  EXPECT_EQ(slices.front().colour, p10.back());
  // x0 = 800 / 80 = 10, top 10 + 3 * 15 / 2 = 32, bar height 3 * 600 / 5 = 360.
  EXPECT_EQ(slices[0].x, 10);
  EXPECT_EQ(slices[0].y, 32);
  EXPECT_EQ(slices[1].y, 32 + 36);
  EXPECT_EQ(slices[0].width, 30);
  EXPECT_EQ(labels[0].x, 40);
  EXPECT_EQ(labels[0].y, 32 - 7);
  sc.Legend(p191, 800, 600, 15, slices, labels, ticks);
  EXPECT_EQ(slices.size(), 191u);
  EXPECT_EQ(labels.size(), 21u);
  EXPECT_EQ(labels[10].text, "50");
  // A user range overrides the data's.
  sc.userRange = 1, sc.userMin = -2, sc.userMax = 2;
  EXPECT_DOUBLE_EQ(sc.Normalise(1), 0.75);
  sc.Legend(p20, 800, 600, 15, slices, labels, ticks);
  EXPECT_EQ(labels[10].text, "0");
  EXPECT_EQ(labels[0].text, "2");
}

TEST(StressContourCodes, RangesAndStressMeasures) {
  ResetPostaSettings();
  StressContour sc;
  sc.Attach(ModelStore(), TheResult(), TheResultDisplay());
  sc.kind = 1;
  sc.nodeValues = {0.0, 5.0, -3.0, 0.0};
  sc.ComputeRange();
  EXPECT_EQ(sc.maximum, 5.0);
  EXPECT_EQ(sc.minimum, -3.0);
  sc.nodeValues = {0.0, 0.0};
  sc.ComputeRange();
  EXPECT_EQ(sc.minimum, 0.0);
  EXPECT_EQ(sc.maximum, 1e-20);
  EXPECT_EQ(sc.Normalise(0.0), 0.0);  // an all-zero field maps to the bottom colour
  sc.kind = 3;
  sc.elementValues[4] = {4, {2, 2, 2, 2}};
  sc.ComputeRange();
  EXPECT_EQ(sc.minimum, 2.0);
  EXPECT_EQ(sc.maximum, 2.0 + 1e-20);

  double tresca, mises;
  StressMeasures(10, 4, 0, tresca, mises);
  EXPECT_DOUBLE_EQ(tresca, 5.0);
  EXPECT_NEAR(mises, std::sqrt(152.0 / 6.0), 1e-12);
  EXPECT_NEAR(mises, 5.0332, 1e-4);
  StressMeasures(0, 10, 4, tresca, mises);  // any order
  EXPECT_DOUBLE_EQ(tresca, 5.0);

  // Plane nodes: component 11 is component 0; components 4, 5 and 8 are not stresses unless the plane
  // kind is 4; the third principal value follows the plane kind.
  const double v[9] = {1, 2, 3, 4, 5, 6, 10, 4, 30};
  sc.kind = 1;
  PostaSettings().options.planeKind = 2;
  sc.component = 11;
  EXPECT_EQ(sc.NodeValue(v), 1.0);
  sc.component = 4;
  EXPECT_EQ(sc.NodeValue(v), 0.0);
  sc.component = 9;
  EXPECT_DOUBLE_EQ(sc.NodeValue(v), 5.0);  // 10, 4, 0
  PostaSettings().options.planeKind = 0;
  EXPECT_DOUBLE_EQ(sc.NodeValue(v), 3.5);  // 10, 4, 3 (hoop stress)
  PostaSettings().options.planeKind = 4;
  sc.component = 4;
  EXPECT_EQ(sc.NodeValue(v), 5.0);
  sc.component = 9;
  EXPECT_DOUBLE_EQ(sc.NodeValue(v), 13.0);  // 30, 10, 4
  sc.kind = 2, sc.component = 9;
  EXPECT_EQ(sc.NodeValue(v), 1.0);  // shells have no measures: component 0
}

TEST(PlaneGeometry, PolygonsSegmentsPlanesAngles) {
  const double square[] = {0, 0, 10, 0, 10, 10, 0, 10};
  Polygon2D sq;
  sq.SetPoints(4, square);
  EXPECT_EQ(sq.Contains(0, 0, 7), 7);   // on a vertex
  EXPECT_EQ(sq.Contains(5, 0, 7), 7);   // on a horizontal edge
  EXPECT_EQ(sq.Contains(10, 5, 7), 7);  // on a vertical edge
  EXPECT_EQ(sq.Contains(5, 5, 7), 1);
  EXPECT_EQ(sq.Contains(15, 5, 7), 0);
  EXPECT_EQ(sq.Contains(5, 12, 7), 0);
  const double diamond[] = {5, 0, 10, 5, 5, 10, 0, 5};
  Polygon2D di;
  di.SetPoints(4, diamond);
  EXPECT_EQ(di.Contains(7, 10, 3), 0);  // ray through the top vertex, a local extremum
  EXPECT_EQ(di.Contains(8, 0, 3), 0);   // through the bottom vertex
  EXPECT_EQ(di.Contains(2, 5, 3), 1);   // through the left vertex where the boundary passes
  EXPECT_EQ(di.Contains(2, 5.0001, 3), 1);
  EXPECT_EQ(di.Contains(0.5, 6, 3), 0);
  EXPECT_EQ(sq.EdgeUnderPoint(10, 5, true), 2);
  EXPECT_EQ(sq.EdgeUnderPoint(0, 0, false), 0);
  EXPECT_EQ(sq.Overlaps(di), 1);
  const double far[] = {20, 20, 30, 20, 30, 30};
  Polygon2D tri;
  tri.SetPoints(3, far);
  EXPECT_EQ(sq.Overlaps(tri), 0);

  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
  auto cross = [&](double x, bool ends) {
    const double c[3] = {x, -1, 0}, d[3] = {x, 1, 0};
    double p[3], s, t;
    return IntersectSegments(a, b, c, d, p, &s, &t, false, ends);
  };
  EXPECT_EQ(cross(1.004, true), 1);
  EXPECT_EQ(cross(1.006, true), 0);
  EXPECT_EQ(cross(0.996, false), 0);
  EXPECT_EQ(cross(0.5, false), 1);
  const double c3[3] = {0.5, -1, 0.001}, d3[3] = {0.5, 1, 0.001};  // skew by more than the tolerance
  EXPECT_EQ(IntersectSegments(a, b, c3, d3, nullptr, nullptr, nullptr, false, true), 0);
  const double e3[3] = {0.5, -1, 0.00005}, f3[3] = {0.5, 1, 0.00005};
  EXPECT_EQ(IntersectSegments(a, b, e3, f3, nullptr, nullptr, nullptr, false, true), 1);

  double plane[4];
  std::string msg;
  const double p1[3] = {0, 0, 0}, p2[3] = {1, 1, 1}, p3[3] = {2, 2, 2};
  EXPECT_EQ(MakePlaneFromThreePoints(p1, p2, p3, plane, true, &msg), 0);
  EXPECT_EQ(msg, "给定的点在一条线上, 无法形成一个平面!");
  EXPECT_EQ(MakePlaneFromThreePoints(p1, p2, p3, plane, false), 1);
  EXPECT_EQ(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2], 0.0);
  const double q3[3] = {0, 1, 0};
  ASSERT_EQ(MakePlaneFromThreePoints(p1, b, q3, plane, true), 1);
  EXPECT_DOUBLE_EQ(plane[2], 1.0);

  EXPECT_EQ(ScreenAngle(0, 0, 0, 0), 0.0);
  EXPECT_DOUBLE_EQ(ScreenAngle(0, 0, -1, -1), 225.0);
  EXPECT_DOUBLE_EQ(ScreenAngle(0, 0, 1, -1), 315.0);
  EXPECT_EQ(ScreenAngle(0, 0, 0, 2), 90.0);

  Vector3 v(3.0, 4.0, 0.0);
  EXPECT_EQ(v.Length(), 5.0);
  double borrowed[3] = {1, 2, 3};
  v.Attach(borrowed);
  v *= 2;
  EXPECT_EQ(borrowed[2], 6.0);
  v.Detach();
  v *= 2;
  EXPECT_EQ(borrowed[2], 6.0);
  EXPECT_EQ(v[2], 12.0);
  Vector3 tiny(1e-11, 0.0, 0.0);
  EXPECT_EQ(tiny.Normalize(), 0);
}

// A check record of one section with the quantities F1..F15 at their places.
DSframeCheck CheckRecord(int number, const double F[16]) {
  DSframeCheck r;
  r.number = number;
  std::array<double, 20> s{};
  for (int k = 1; k <= 15; ++k) s[size_t(kCheckPlace[k])] = F[k];
  r.sections.push_back(s);
  return r;
}

TEST(SteelCheckText, SummaryVerdictsAndGoldenText) {
  //                   F1   F2    F3   F4   F5 F6 F7   F8   F9  F10 F11  F12 F13 F14 F15
  const double F[16] = {0, 150, 0.25, 160, 0.8, 5, 0, 215, 125, 60, 30, 150, 30, 15, 0, 80};
  CSortedIDVector<DSframeCheck> recs;
  recs.Add(CheckRecord(1, F));
  DSframeCheck empty;
  empty.number = 2;
  recs.Add(empty);  // a combination without sections adds nothing
  double ratios[7], maxima[7];
  SummarizeSteelCheck(recs, ratios, maxima);
  const double wantR[7] = {0.25, 0.8, 0, 0.4, 0.2, 2, 0}, wantM[7] = {150, 160, 5, 60, 30, 30, 0};
  for (int q = 0; q < 7; ++q) {
    EXPECT_DOUBLE_EQ(ratios[q], wantR[q]) << q;
    EXPECT_DOUBLE_EQ(maxima[q], wantM[q]) << q;
  }
  const std::string text = FormatSteelCheckText(7, recs);
  const std::string golden =
      "7号钢梁柱的的校核结果:\r\n"
      "******综合所有组合所有截面的安全系数:******************\r\n"
      "强度正应力/限值:   0.250  [过于安全]\r\n"
      "稳定正应力/限值:   0.800  [满足要求]\r\n"
      " 2向长细比/限值:   0.400  [满足要求]\r\n"
      " 3向长细比/限值:   0.200  [满足要求]\r\n"
      "    宽厚比/限值:   2.000  [不满足要求]\r\n"
      "\r\n******详细校核结果，F1*15的意义为:**********************\r\n"
      "F1=强度正应力 F2=强度正应力比值 F3=稳定正应力     F4=稳定正应力比值\r\n"
      "F5=剪应力     F6=剪应力比值     F7=抗弯强度设计值 F8=抗剪强度设计值\r\n"
      "F9 =2向长细比 F10=3向长细比     F11=长细比限值\r\n"
      "F12=宽厚比    F13=宽厚比限值    F14=高厚比        F15=高厚比限值\r\n"
      "------组合1下的第1个截面:\r\n"
      "F1 = 150.000 F2 =   0.250 F3 = 160.000 F4 =   0.800\r\n"
      "F5 =   0.000 F6 =   0.000 F7 = 215.000 F8 = 125.000\r\n"
      "F9 =  60.000 F10=  30.000 F11= 150.000\r\n"
      "F12=  30.000 F13=  15.000 F14=   0.000 F15=   0.000\r\n";
  EXPECT_EQ(text, golden);

  // A ratio of exactly 1 fails; a slenderness limit of 0 leaves its ratios out.
  double G[16];
  std::copy(F, F + 16, G);
  G[2] = 1.0, G[11] = 0;
  CSortedIDVector<DSframeCheck> one;
  one.Add(CheckRecord(1, G));
  const std::string t2 = FormatSteelCheckText(1, one);
  EXPECT_NE(t2.find("强度正应力/限值:   1.000  [不满足要求]"), std::string::npos);
  EXPECT_EQ(t2.find("长细比/限值"), std::string::npos);
  SummarizeSteelCheck(one, ratios, maxima);
  EXPECT_EQ(ratios[3], 0.0);
  EXPECT_EQ(maxima[3], 60.0);  // the slenderness itself still counts
}

class ForceTexts : public PostaTest {};

TEST_F(ForceTexts, StationsOfATrussAndTheGoverningSetFile) {
  ResultDisplay& rd = TheResultDisplay();
  rd.ClearAll();
  rd.filter = ResultFilter();
  ForceTextSet& ft = rd.forceText;
  ft.kind = 3, ft.mode = 0;
  DFrameForce truss;
  truss.number = 4;
  truss.sections = {{0, 0.05, 0, 0, 0, 0, 0}, {2.5, -12.345, 0, 0, 0, 0, 0}};
  ft.forces.Add(truss);
  std::vector<std::string> lines;
  ft.DrawMemberForceText(4, lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "-12");  // last station first, one value per truss station
  EXPECT_EQ(lines[1], "0.05");
  lines.clear();
  ft.DrawMemberForceText(5, lines);
  EXPECT_TRUE(lines.empty());

  // Governing sets of a steel frame by the 1-2 moment, each with its combination.
  ft.Clear();
  ft.kind = 2, ft.mode = 1, ft.componentA = 2, ft.largest = 20.125;
  DFrameForce a, b;
  a.number = 3, a.sections = {{2, 1.5, -2.25, 10, 0, 0, 0.5}};
  b.number = 5, b.sections = {{1, -3, 4, -20.125, 0, 0, 0}};
  ft.forces.Add(a), ft.forces.Add(b);
  lines.clear();
  ft.DrawMemberForceText(5, lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "-3 4 -20 0 0 0");
  EXPECT_EQ(lines[1], "组合1:");

  ASSERT_EQ(ft.WriteFile(Path("f.txt").c_str(), false), 1);
  EXPECT_EQ(ReadAll(Path("f.txt")),
            "“钢框架”所有组合所有截面处“1-2平面内的弯矩”最大所对应的一组内力\r\n"
            "内力输出顺序为:轴力 1-2平面内的剪力 1-2平面内的弯矩 1-3平面内的剪力 1-3平面内的弯矩 扭矩\r\n"
            "3号对象(最大值发生在组合2)\r\n"
            "       1.5000    -2.2500    10.0000     0.0000     0.0000     0.5000\r\n"
            "5号对象(最大值发生在组合1)\r\n"
            "      -3.0000     4.0000   -20.1250     0.0000     0.0000     0.0000\r\n");
  // A Chinese file name (GBK in the program) is the file system's own (UTF-8) name on disk.
  ASSERT_EQ(ft.WriteFile(Path("钢框架内力.txt").c_str(), false), 1);
  EXPECT_TRUE(std::filesystem::exists(dir / std::filesystem::path(u8"钢框架内力.txt")));
  EXPECT_FALSE(std::filesystem::exists(Path("钢框架内力.txt"))) << "no file under the GBK bytes";
  // The filter (signed governing value inside [0, 15]) keeps member 3 only, on the model and in the file.
  rd.filter.enabled = 1, rd.filter.mode = 1, rd.filter.low = 0, rd.filter.high = 15;
  lines.clear();
  ft.DrawMemberForceText(5, lines);
  EXPECT_TRUE(lines.empty());
  ASSERT_EQ(ft.WriteFile(Path("g.txt").c_str(), false), 1);
  const std::string g = ReadAll(Path("g.txt"));
  EXPECT_NE(g.find("3号对象"), std::string::npos);
  EXPECT_EQ(g.find("5号对象"), std::string::npos);
  // Only shown members: neither is in the store, so only the headings remain.
  ASSERT_EQ(ft.WriteFile(Path("h.txt").c_str(), true), 1);
  EXPECT_EQ(ReadAll(Path("h.txt")).find("号对象"), std::string::npos);
  EXPECT_EQ(ft.WriteFile((dir / "no" / "such" / "x.txt").string().c_str(), false), 0);
  EXPECT_EQ(ft.Describe(), "内力分量1-2平面内的弯矩绝对值最大所对应的一组内力");
  rd.filter = ResultFilter();
  ft.Clear();
  EXPECT_EQ(ft.WriteFile(Path("off.txt").c_str(), false), 0);
  EXPECT_FALSE(std::filesystem::exists(Path("off.txt")));
}

TEST_F(ForceTexts, DeformedShapeMaximaAndCaptions) {
  PostaSettings().view.box[0] = 0, PostaSettings().view.box[1] = 20;
  // Rotations only: a quarter of the span per radian.
  const std::vector<double> rot = {0, 0, 0, 0.01, -0.02, 0, 0, 0, 0, 0, 0, 0.005};
  EXPECT_NEAR(DeformedShape::FieldMaximum(rot, 1e-20), 0.25 * 20 * 0.02, 1e-15);
  const std::vector<double> tr = {0, -0.3, 0, 5, 0, 0};
  EXPECT_EQ(DeformedShape::FieldMaximum(tr, 1e-20), 0.3);
  // A model without extent and a field of rotations: a largest value of 0, never divided by.
  PostaSettings().view.box[1] = 0;
  EXPECT_EQ(DeformedShape::FieldMaximum(rot, 1e-20), 0.0);
  struct Scale : ResultView {
    double PixelsPerModelLength() const override { return 4.0; }
  } view;
  SetResultView(&view);
  DeformedShape z;
  z.Attach(ModelStore(), TheResult(), TheResultDisplay());
  z.mode = 1, z.maxAbs = 0;
  z.UpdateScale();
  EXPECT_EQ(z.scale, 0.0);
  z.maxAbs = 0.5;
  z.UpdateScale();
  EXPECT_EQ(z.scale, (40 / 0.5) / 4.0);
  SetResultView(nullptr);
  PostaSettings().view.box[1] = 20;

  DeformedShape d;

  d.Attach(ModelStore(), TheResult(), TheResultDisplay());
  d.mode = 8, d.lambda[0] = 2.5, d.lambda[1] = -1.5;
  PostaSettings().options.curBuckle = 3;
  EXPECT_EQ(d.Describe(), "荷载组合2的第1个荷载比例因子λ=2.5，取值范围:-1.5<λ<2.5");
  PostaSettings().options.curBuckle = 4;
  EXPECT_EQ(d.Describe(), "荷载组合2的第2个荷载比例因子λ=-1.5，取值范围:-1.5<λ<2.5");
  d.lambda[0] = 2, d.lambda[1] = 3;
  EXPECT_NE(d.Describe().find("取值范围:λ<2"), std::string::npos);
  d.mode = 1, d.maxAbs = 0.0125;
  PostaSettings().options.curLoadCase = 2;
  EXPECT_EQ(d.Describe(), "工况2的位移图  最大绝对值=0.0125");

  // A failed read: message 143 and the shape stays off (no job is bound).
  ThePostaUi().messages.clear();
  TheResultDisplay().ClearAll();
  EXPECT_EQ(TheResultDisplay().deformed.ShowLoadCase(false), 0);
  EXPECT_EQ(TheResultDisplay().deformed.mode, 0);
  ASSERT_EQ(ThePostaUi().messages.size(), 1u);
  EXPECT_EQ(ThePostaUi().messages[0], kResultReadFailed);
  EXPECT_EQ(TheResultDisplay().diagram.Show(), 0);
  EXPECT_EQ(TheResultDisplay().diagram.kind, 0);
  EXPECT_EQ(TheResultDisplay().Caption(), "");

  // Component names: the plane kind decides the plane table; unknown kinds fill nothing.
  const char* names[14];
  PostaSettings().options.planeKind = 4;
  ASSERT_EQ(GetComponentNames(1, names, true), 1);
  EXPECT_STREQ(names[8], "第三主应力σ3");
  EXPECT_STREQ(names[10], "Von Misses应力");
  PostaSettings().options.planeKind = 2;
  GetComponentNames(1, names, true);
  EXPECT_EQ(names[8], nullptr);
  EXPECT_EQ(names[4], nullptr);
  GetComponentNames(4, names, false);
  EXPECT_STREQ(names[13], "τ12d");
  EXPECT_EQ(GetComponentNames(5, names, true), 0);
  EXPECT_EQ(names[0], nullptr);
  const double p[3] = {1, 2, 3}, q[3] = {4, 6, 3};
  EXPECT_EQ(PointDistanceText(p, q), "坐标差:3.0000 4.0000 0.0000\r\n长度: 5.0000");
}

// A picture made outside the display takes part by its registration alone: a rival switches it off,
// showing it switches its rivals off, its text joins the end of the caption and a new combination
// reaches it. It stays registered (off) for the rest of the run.
TEST_F(PostaTest, ARegisteredPictureTakesPartInExclusionCaptionAndSources) {
  struct Mark : ResultPicture {
    int on = 0, remade = 0;
    bool IsShown() const override { return on != 0; }
    void Clear() override { on = 0; }
    unsigned ExclusionGroups() const override { return kElementValuesGroup; }
    bool SourceChanged(ResultSource s) override {
      if (s != ResultSource::kCombination || !on) return false;
      ++remade;
      return true;
    }
    std::string Describe() const override { return on ? "[mark]" : ""; }
  };
  static Mark mark;
  ResultDisplay& rd = TheResultDisplay();
  static const bool registered = (rd.Register(mark), true);
  ASSERT_TRUE(registered);
  struct Count : ResultView {
    void Redraw() override { ++redraws; }
    int redraws = 0;
  } view;
  SetResultView(&view);
  rd.ClearAll();

  mark.on = 1;
  rd.deformed.mode = 1;  // another group: both stay
  rd.SwitchOffRivals(rd.deformed);
  EXPECT_TRUE(mark.IsShown());
  rd.SwitchOffRivals(rd.steel);
  EXPECT_FALSE(mark.IsShown());

  mark.on = 1, rd.steel.kind = 2, rd.nodeContour.source = 1;
  rd.SwitchOffRivals(mark);
  EXPECT_EQ(rd.steel.kind, 0);
  EXPECT_EQ(rd.nodeContour.source, 1);
  EXPECT_EQ(rd.deformed.mode, 1);
  rd.nodeContour.source = 0, rd.deformed.mode = 0;
  EXPECT_EQ(rd.Caption(), "[mark]");

  rd.OnLoadCaseChanged();
  EXPECT_EQ(mark.remade, 0);
  EXPECT_EQ(view.redraws, 0);
  rd.OnCombinationChanged();
  EXPECT_EQ(mark.remade, 1);
  EXPECT_EQ(view.redraws, 1);

  rd.ClearAll();
  EXPECT_FALSE(mark.IsShown());
  SetResultView(nullptr);
}

// Without results, an area or solid element's text is its number, its kind's short name and the
// nodes of its node list above 0, each kind reached from its pick bit alone.
TEST_F(PostaTest, AreaAndSolidElementTextsListTheirNodes) {
  PostaModelStore& m = ModelStore();
  ViewPlane plane;
  plane.number = 3, plane.nodes = {31, 32, 33, 0, 0, 0, 0, 0, 0};
  m.planes.Add(plane);
  ViewShell shell;
  shell.number = 4, shell.nodes = {41, 42, 43, 0};
  m.shells.Add(shell);
  ViewWall wall;
  wall.number = 5, wall.nodes = {51, 52, 53, 54};
  m.walls.Add(wall);
  ViewThreed brick;
  brick.number = 6, brick.nodes = {61, 62, 63, 64, 65, 66, 67, 68};
  m.threeds.Add(brick);
  ViewSol21 sol21;
  sol21.number = 7, sol21.nodes[0] = 71, sol21.nodes[1] = 72, sol21.nodes[2] = 73, sol21.nodes[3] = 74;
  sol21.nodes[20] = 75;
  m.sol21s.Add(sol21);
  ViewSol8r sol8r;
  sol8r.number = 8, sol8r.nodes = {81, 82, 83, 84, 0, 0, 0, 0};
  m.sol8rs.Add(sol8r);
  ViewS16 s16;
  s16.number = 9, s16.nodes[0] = 91, s16.nodes[15] = 92;
  m.s16s.Add(s16);
  const struct {
    int pick, number;
    const char* name;
    const char* nodes;
  } cases[] = {
      {kPickPlane, 3, "平面单元", " 31 32 33"},
      {kPickShell, 4, "板壳", " 41 42 43"},
      {kPickWall, 5, "墙", " 51 52 53 54"},
      {kPickThreed, 6, "8节点非协调元", " 61 62 63 64 65 66 67 68"},
      {kPickSol21, 7, "4-21节点协调元", " 71 72 73 74 75"},
      {kPickSol8r, 8, "8节点带转角非协调元", " 81 82 83 84"},
      {kPickS16, 9, "16节点非协调元", " 91 92"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ElementInfoText(c.pick, c.number),
              std::to_string(c.number) + "号" + c.name + "包含的节点有:\r\n" + c.nodes);
    EXPECT_EQ(ElementInfoText(c.pick, c.number + 100), "");
  }
}
