// The data-file lines of a small frame read back by the analysis core's own reader.
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>

#include "kavelcore/coreerror.h"
#include "kavelcore/datasegments.h"
#include "frame/tests/coremodel.h"
#include "frame/tests/frametest.h"
#include "kavelcore/readmodel.h"
#include "kavellib/sectionshape.h"
#include "model/vekstore.h"

namespace {
// The FRAME group of the frame elements, framed as the export frames it: header, property
// lines, load lines, element lines.
std::string FrameGroup(int cases, int kind, const char* name) {
  std::vector<PackedItem5> sets;
  std::vector<int> loadNumbers;  // table numbers of the distinct loads, in first use
  std::string elements;
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    FrameElement& e = *FrameData().table.GetAt(p);
    if (e.sectionKind != kind) continue;
    PackedItem5 s{e.sectionKind, e.material, e.section};
    auto it = std::find(sets.begin(), sets.end(), s);
    int m = static_cast<int>(it - sets.begin()) + 1;
    if (it == sets.end()) sets.push_back(s);
    std::vector<int> perCase(static_cast<size_t>(cases), 0);
    for (int c = 1; c <= cases; ++c) {
      const LoadCaseEntry* ent = e.loads.FindCase(c);
      if (!ent || ent->GetInt() <= 0) continue;
      auto lt = std::find(loadNumbers.begin(), loadNumbers.end(), ent->GetInt());
      perCase[static_cast<size_t>(c - 1)] = static_cast<int>(lt - loadNumbers.begin()) + 1;
      if (lt == loadNumbers.end()) loadNumbers.push_back(ent->GetInt());
    }
    elements += e.DataLineText(m, cases, perCase.data());
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s\n%d %d 20\n", name, static_cast<int>(sets.size()),
                static_cast<int>(loadNumbers.size()));
  std::string s = buf;
  for (size_t i = 0; i < sets.size(); ++i) s += std::to_string(i + 1) + " " + FramePropertyLineText(sets[i]);
  for (size_t i = 0; i < loadNumbers.size(); ++i)
    s += std::to_string(i + 1) + " " + FrameLoadData().loads.GetAt(loadNumbers[i] - 1).DataLineText();
  return s + elements + "\n";
}

std::string DataFile(int cases) {
  std::string s =
      "SYSTEM\nN=" + std::to_string(Model().nodes.GetCount()) + " L=" + std::to_string(cases) + " UNIT=0\n\n";
  s += "RESTRAINT\n";
  for (int p = 0; p < Model().nodes.GetCount(); ++p)
    if (Model().nodes.GetAt(p)->z < 1e-9) s += std::to_string(Model().nodes.GetAt(p)->number) + " R=1 1 1 1 1 1\n";
  s += "\nJOINT\n";
  char buf[128];
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    const ModelNode* n = Model().nodes.GetAt(p);
    std::snprintf(buf, sizeof buf, "%d C=%.10g %.10g %.10g\n", n->number, n->x, n->y, n->z);
    s += buf;
  }
  return s + "\n" + FrameGroup(cases, 0, "FRAME") + FrameGroup(cases, 1, "SFRAME");
}
}  // namespace

class FrameCore : public FrameTest {
 protected:
  // A 3 m column of section s (added to the table) and the last material (C30 when there is none).
  void OneColumn(const SectRecord& s) {
    Model().sections.Add(s);
    if (Model().materials.GetCount() == 0) AddC30Material();
    Model().currentProperty.material = static_cast<int16_t>(Model().materials.GetCount());
    Model().currentProperty.section = static_cast<int16_t>(Model().sections.GetCount());
    Model().currentProperty.sectionKind = 0;
    AddFrameSplitAtNodes(N(0, 0, 3), N(0, 0, 0));
  }
};

TEST_F(FrameCore, DataLinesReadByTheCore) {
  MakeProperties();
  // A portal of two columns and a beam split at its middle node, then a brace.
  int a = N(0, 0, 0), b = N(0, 0, 3.6), c = N(6.4, 0, 3.6), d = N(6.4, 0, 0), m = N(3.2, 0, 3.6);
  (void)m;
  AddFrameSplitAtNodes(b, a);
  AddFrameSplitAtNodes(c, d);
  AddFrameSplitAtNodes(b, c);
  Model().currentProperty.material = 0;
  Model().currentProperty.sectionKind = 1;
  SfrSect steel;
  std::strcpy(steel.designation, "H400*200*8*13");
  Model().steelSections.Add(steel);
  Model().currentProperty.steelSection = 1;
  int brace = AddFrameElement(a, c, false);
  ASSERT_EQ(FrameData().table.GetCount(), 5);
  // End conditions and loads.
  FrameElement& beam = *FrameData().table.GetByID(3);
  beam.releases[0] = 100;
  beam.releases[3] = 100;
  beam.rigidZoneJ = 0.25f;
  FrameLoad u, w;
  double p[2] = {0, 3.2}, v[2] = {-12.5, -12.5};
  u.distributed[2].AddPolyline(2, p, v, 0);
  double fp = 1.1, fv = 7;
  u.forces[4].AddConcentrated(1, &fp, &fv);
  w.t1 = 20;
  w.t2 = 1.5;
  std::vector<double> lp, lv;  // a long polyline: its line continues
  for (int i = 0; i <= 30; ++i) lp.push_back(-i / 30.0), lv.push_back(std::sin(i * 0.2));
  w.distributed[4].AddPolyline(static_cast<int>(lp.size()), lp.data(), lv.data(), 0);
  for (int p2 = 0; p2 < FrameData().table.GetCount(); ++p2) {
    FrameElement& e = *FrameData().table.GetAt(p2);
    if (e.IsHorizontal()) e.loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddFrameLoad(u)));
  }
  FrameData().table.GetByID(brace)->axialOnly = 1;
  // A load in case 70 only: the load list of the element line runs over continuation lines.
  const int cases = 70;
  FrameData().table.GetByID(brace)->loads.SetCaseValue(LoadCaseEntry::WithNumber(cases, FindOrAddFrameLoad(w)));

  const std::string text = DataFile(cases);
  ASSERT_NE(text.find(" &\n"), std::string::npos);
  kcore::Model model;
  ASSERT_TRUE(ReadCoreModel(text, model));
  ASSERT_EQ(model.groups.size(), 2u);
  EXPECT_TRUE(model.warnings.empty()) << model.warnings.front();
  const kcore::FrameGroup& g = model.groups[0];
  ASSERT_EQ(g.members.size(), 4u);
  ASSERT_EQ(g.props.size(), 1u);
  EXPECT_NEAR(g.props[0].at_i.A, 0.3 * 0.6, 1e-12);
  EXPECT_NEAR(g.props[0].mat.E, 3e7, 1e-6);
  const kcore::FrameGroup& sg = model.groups[1];
  ASSERT_EQ(sg.members.size(), 1u);
  EXPECT_TRUE(sg.props[0].steel);
  EXPECT_GT(sg.props[0].at_i.A, 0);
  ASSERT_EQ(g.loads.size(), 1u);
  ASSERT_EQ(sg.loads.size(), 1u);
  for (const kcore::FrameGroup* gp : {&g, &sg})
    for (size_t k = 0; k < gp->members.size(); ++k) {
      const kcore::FrameGroup& g = *gp;
      const kcore::Member& mm = g.members[k];
      const FrameElement& e = *FrameData().table.GetByID(mm.number);
      EXPECT_EQ(mm.node_i, e.nodeI);
      EXPECT_EQ(mm.node_j, e.nodeJ);
      EXPECT_EQ(mm.axis_kind, e.axisKind);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(mm.axis_vec[i], e.axisVector[i], 1e-4);
      EXPECT_NEAR(mm.rigid_j, e.rigidZoneJ, 1e-6);
      for (int r = 0; r < 6; ++r)
        EXPECT_NEAR(mm.release[r], e.axialOnly ? (r == 2 ? 0 : 1) : e.releases[r] * 0.01, 1e-12);
      ASSERT_EQ(mm.loads.size(), static_cast<size_t>(cases));
      for (int c = 1; c <= cases; ++c) {
        const LoadCaseEntry* ent = e.loads.FindCase(c);
        const int got = mm.loads[static_cast<size_t>(c - 1)];
        ASSERT_EQ(got > 0, ent != nullptr);
        if (!ent) continue;
        // The record the core reads is the one the element refers to, point by point.
        const FrameLoad& want = FrameLoadData().loads.GetAt(ent->GetInt() - 1);
        const kcore::MemberLoad& ld = g.loads[static_cast<size_t>(got - 1)];
        EXPECT_NEAR(ld.t1, want.t1, 1e-9);
        EXPECT_NEAR(ld.t2, want.t2, 1e-9);
        size_t item = 0;
        for (int grp = 0; grp < 3; ++grp)
          for (int dir = 0; dir < 6; ++dir) {
            const FrameLoadPoints& P = want.List(grp, dir);
            if (P.Count() == 0) continue;
            ASSERT_LT(item, ld.items.size());
            const auto& pv = ld.items[item++].pv;
            ASSERT_EQ(pv.size(), 2u * P.Count());
            for (int i = 0; i < P.Count(); ++i) {
              EXPECT_NEAR(pv[2 * i], P.positions[i], 5e-4);
              EXPECT_NEAR(pv[2 * i + 1], P.values[i], 5e-4);
            }
          }
        EXPECT_EQ(item, ld.items.size());
      }
    }
  // The load that reaches end J of its 3.2 m beam ends exactly there.
  EXPECT_DOUBLE_EQ(g.loads[0].items[0].pv[2], 3.2);
}

// Every section shape the section dialog offers, one member each: Vek's area is the shared
// table's and a hand-computed one; a shape the analysis takes goes through the core's reader with
// that area, and one it cannot take is refused by the data check with a message naming it.
TEST_F(FrameCore, EverySectionShapeIsAnalysedWithItsAreaOrRefused) {
  const double pi = 3.141592653589793;
  struct Case {
    int kind;
    double B[6];
    double area;  // closed form
    bool analysed;
  };
  const Case cases[] = {
      {1, {0.6, 0.3}, 0.18, true},
      {2, {0.3, 0.01, 0.2, 0.02, 0.5, 0.015}, 0.3 * 0.02 + 0.01 * 0.5 + 0.2 * 0.015, true},
      {3, {0.4, 0.2, 0.1, 0.5}, 0.4 * 0.1 + 0.2 * 0.5, true},
      {4, {0.2, 0.4, 0.5, 0.1}, 0.2 * 0.5 + 0.4 * 0.1, true},
      {5, {0.1, 0.08, 0.008}, 0.008 * (0.1 + 0.08 - 0.008), false},
      {6, {0.1, 0.1, 0.3, 0.01}, 0.01 * (0.1 + 0.1 + 0.3), true},
      {7, {0.2, 0.3}, pi * (0.09 - 0.04), true},
      // Annular sector: half-angle 90 degrees is the half ring, area π/2·((r+t)² − r²).
      {8, {0.2, 0.1, 90}, 0.5 * pi * (0.09 - 0.04), true},
      {9, {0.3, 0.5, 0.02, 0.01}, 0.3 * 0.5 - 0.28 * 0.46, true},
      {10, {0.1, 0.3, 0.008, 0.01}, 2 * 0.1 * 0.01 + 0.008 * (0.3 - 0.02), false},
      {11, {0.05, 0, 2e-4, 1e-4, 0, 0}, 0.05, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("shape " + std::to_string(c.kind));
    ClearModel(Model());
    ui().Clear();
    SectRecord s;
    s.name = "S" + std::to_string(c.kind);
    s.kind = c.kind;
    std::copy(std::begin(c.B), std::end(c.B), s.dims);
    EXPECT_NEAR(s.GetArea(), kavel::SectionShapeArea(c.kind, c.B), 1e-15);
    EXPECT_NEAR(s.GetArea(), c.area, 1e-12);
    OneColumn(s);
    ASSERT_EQ(FrameData().table.GetCount(), 1);
    EXPECT_EQ(CheckFrameSectionData(), c.analysed);
    if (!c.analysed) {
      ASSERT_EQ(ui().messages.size(), 1u);
      EXPECT_NE(std::string(ui().LastMessage().GetString()).find("截面\"" + s.name + "\""), std::string::npos);
      EXPECT_TRUE(FrameData().table.GetAt(0)->selected);
      continue;
    }
    EXPECT_TRUE(ui().messages.empty()) << ui().LastMessage().GetString();
    kcore::Model model;
    ASSERT_TRUE(ReadCoreModel(DataFile(1), model));
    ASSERT_EQ(model.groups.size(), 1u);
    EXPECT_NEAR(model.groups[0].props[0].at_i.A, c.area, 1e-12);
  }
}

// A ring whose inner radius reaches the outer makes no section: the data check refuses it.
TEST_F(FrameCore, RingWithInnerRadiusAtTheOuterIsRefused) {
  SectRecord s;
  s.name = "ring";
  s.kind = 7;
  s.dims[0] = 0.3, s.dims[1] = 0.3;
  OneColumn(s);
  EXPECT_FALSE(CheckFrameSectionData());
  EXPECT_NE(std::string(ui().LastMessage().GetString()).find("内半径r必须小于外半径R"), std::string::npos);
}

// A steel entered by its density alone (unit weight 0) gives its members mass and no weight: the
// data check warns, and so does the core when the group forms self-weight.
TEST_F(FrameCore, DensityWithoutUnitWeightIsWarned) {
  MaterialRecord steel;
  steel.name = "Q345";
  steel.grade = 0;
  steel.E = 2.06e8;
  steel.density = 7.85;
  Model().materials.Add(steel);
  SectRecord s;
  s.kind = 1;
  s.dims[0] = 0.3, s.dims[1] = 0.2;
  OneColumn(s);
  EXPECT_TRUE(CheckFrameSectionData());
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_NE(std::string(ui().LastMessage().GetString()).find("有质量而没有自重"), std::string::npos);
  std::string text = DataFile(1);
  ASSERT_NE(text.find(" W=0 M=7.85"), std::string::npos) << text;
  const std::string header = "FRAME\n1 0 20\n";
  ASSERT_NE(text.find(header), std::string::npos);
  kcore::Model model;
  ASSERT_TRUE(ReadCoreModel(text, model));
  EXPECT_TRUE(model.warnings.empty());  // no self-weight asked: nothing lost
  text.replace(text.find(header), header.size(), "FRAME\n1 0 20 Z=-1\n");
  kcore::Model weighed;
  ASSERT_TRUE(ReadCoreModel(text, weighed));
  ASSERT_EQ(weighed.warnings.size(), 1u);
  EXPECT_NE(weighed.warnings[0].find("no self-weight"), std::string::npos);
}

// A steel member left without a material (the property panel greys the material box once a steel
// section is chosen) is analysed with neither weight nor mass: the data check says so whenever
// self-weight or modes are asked, and is silent once the member has its steel.
TEST_F(FrameCore, SteelMemberWithoutMaterialIsWarned) {
  SfrSect steel;
  std::strcpy(steel.designation, "H400*200*8*13");
  Model().steelSections.Add(steel);
  Model().currentProperty.material = 0;
  Model().currentProperty.sectionKind = 1;
  Model().currentProperty.steelSection = 1;
  const int member = AddFrameElement(N(0, 0, 3), N(0, 0, 0), false);
  FrameElement& e = *FrameData().table.GetByID(member);
  ASSERT_EQ(e.sectionKind, 1);
  ASSERT_EQ(e.material, 0);
  struct Case {
    bool selfWeight, modes;
    int material;
    bool warned;
  };
  const Case cases[] = {
      {true, false, 0, true}, {false, true, 0, true}, {false, false, 0, false}, {true, true, 1, false}};
  for (const Case& c : cases) {
    Model().project.SelfWeightFromMaterials = c.selfWeight;
    Model().eigen.computeModes = c.modes;
    if (c.material > 0 && Model().materials.GetCount() == 0) AddC30Material();
    e.material = static_cast<int16_t>(c.material);
    ui().messages.clear();
    EXPECT_TRUE(CheckFrameSectionData());
    const bool warned = !ui().messages.empty() &&
                        std::string(ui().LastMessage().GetString()).find("没有自重和质量") != std::string::npos;
    EXPECT_EQ(warned, c.warned) << c.selfWeight << c.modes << c.material;
  }
}
