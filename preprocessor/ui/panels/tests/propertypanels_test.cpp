// The material and property panels: their combos from the tables, what a selection stores in
// the current property, and the steel family's own material.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "analysisdlg/dlgcommon.h"
#include "gdi/gifcoder.h"
#include "modeldlg/libdlgs.h"
#include "model/tables.h"
#include "panels/tests/paneltest.h"
#include "panels/propertypanels.h"
#include "pictures/sectionshapes.h"
#include "kavellib/steelstr.h"

namespace {

class PropertyPanels : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    Model().currentProperty = CurrentProperty();
    MaterialRecord a, b;
    a.name = "C30", a.grade = 30, a.E = 3e7, a.nu = 0.2, a.weight = 25, a.density = 2.5, a.alpha = 1e-5;
    b.name = "C40";
    Model().materials.Add(a), Model().materials.Add(b);
    SectRecord s;
    s.name = "B300x600";
    Model().sections.Add(s);
    SfrSect st;
    st.name = "H400";
    Model().steelSections.Add(st);
  }
  static std::vector<CString> Items(CDialog* p, UINT id) { return p->GetDlgItem(id)->m_items; }
};

TEST_F(PropertyPanels, MaterialPanel) {
  Model().currentProperty.material = 1;
  auto* p = Open(new CMaterialParaDlg(true));
  EXPECT_EQ(p->GetWindowText(), CString("材料参数"));
  EXPECT_EQ(Items(p, kMpCombo), (std::vector<CString>{"删除已有材料", "C30", "C40"}));
  EXPECT_EQ(p->GetDlgItem(kMpCombo)->m_curSel, 1);
  EXPECT_EQ(Text(p, kMpText),
            CString("混凝土强度等级:30\r\n弹模:3e+07\r\n泊松比:0.2\r\n比重:25\r\n密度:2.5\r\n热胀系数:1e-05"));
  EXPECT_FALSE(Enabled(p, kMpLibrary));
  SelectItem(p, kMpCombo, 2);
  EXPECT_EQ(Model().currentProperty.material, 2);
  SelectItem(p, kMpCombo, 0);  // "删除已有材料"
  EXPECT_EQ(Model().currentProperty.material, 0);
  EXPECT_EQ(Text(p, kMpText), CString(""));
  p->DestroyWindow();
}

TEST_F(PropertyPanels, PropertyPanelWithSections) {
  auto* p = new CPropertyDlg;
  p->m_withSections = 1;
  Open(p);
  EXPECT_EQ(Items(p, kPpMaterial), (std::vector<CString>{"暂不赋材料", "C30", "C40"}));
  EXPECT_EQ(Items(p, kPpSection), (std::vector<CString>{"暂不赋截面", "B300x600"}));
  SelectItem(p, kPpMaterial, 1);
  SelectItem(p, kPpSection, 1);
  EXPECT_EQ(Model().currentProperty.material, 1);
  EXPECT_EQ(Model().currentProperty.section, 1);
  // Steel: its own table, the material none and locked.
  ClickItem(p, kPpSteel);
  EXPECT_EQ(Model().currentProperty.sectionKind, 1);
  EXPECT_EQ(Items(p, kPpSection), (std::vector<CString>{"暂不赋截面", "H400"}));
  EXPECT_EQ(Model().currentProperty.material, 0);
  EXPECT_FALSE(Enabled(p, kPpMaterial));
  SelectItem(p, kPpSection, 1);
  EXPECT_EQ(Model().currentProperty.steelSection, 1);
  // Back to concrete: the material combo again, no material chosen.
  ClickItem(p, kPpConcrete);
  EXPECT_TRUE(Enabled(p, kPpMaterial));
  EXPECT_EQ(p->GetDlgItem(kPpMaterial)->m_curSel, 0);
  EXPECT_EQ(p->GetDlgItem(kPpSection)->m_curSel, 1);
  Press(p, kPpHint);
  const std::vector<CString> m = Messages();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0], CString(kSteelMaterialHint));
  p->DestroyWindow();
}

TEST_F(PropertyPanels, PropertyPanelMaterialOnly) {
  auto* p = Open(new CPropertyDlg);
  EXPECT_EQ(p->GetWindowRect().Height(), p->GetItemRect(kPpMaterial).bottom + 2);
  ClickItem(p, kPpSteel);  // not shown, and the material stays free
  SelectItem(p, kPpMaterial, 2);
  EXPECT_EQ(Model().currentProperty.material, 2);
  p->DestroyWindow();
}

// The section panel over pictures of its own: strips of 16-pixel cells, cell i in the colour
// (10 i + 10, 0, 200), in a folder the test names as the program's.
class SectionPanel : public PropertyPanels {
 protected:
  static constexpr int kCell = 16;
  void SetUp() override {
    PropertyPanels::SetUp();
    char tmpl[] = "/tmp/sectpanel_XXXXXX";
    m_dir = mkdtemp(tmpl);
    ProgramFolder() = m_dir;
  }
  void TearDown() override {
    for (const char* f : {"bigsect.gif", "steelsect.gif"}) std::remove((m_dir + "/" + f).c_str());
    std::remove(m_dir.c_str());
    ProgramFolder().clear();
    PropertyPanels::TearDown();
  }
  void WriteStrip(const char* name, int cells) {
    DibImage strip(cells * kCell, kCell, 8, 2);
    unsigned char r[256] = {}, g[256] = {}, b[256] = {};
    for (int i = 0; i < cells; ++i) r[i] = static_cast<unsigned char>(10 * i + 10), b[i] = 200;
    strip.SetPalette(cells, r, g, b);
    for (int x = 0; x < cells * kCell; ++x)
      for (int y = 0; y < kCell; ++y) strip.SetPixelIndex(x, y, x / kCell);
    ASSERT_TRUE(WritePictureFile(strip, (m_dir + "/" + name).c_str(), 2));
  }
  void WritePictures() {
    WriteStrip("bigsect.gif", 11);
    WriteStrip("steelsect.gif", DSteelStrManager::GetPatternNum() + 1);
  }
  // The colour at the middle of the shape drawn over static 1126 (centred across its top).
  static COLORREF ShapeColour(CSectionParaDlg* p) {
    p->Paint();
    const CRect f = p->GetItemRect(kSpPicture);
    return p->m_paintDib.GetPixel(f.left + (f.Width() - kCell) / 2 + kCell / 2, f.top + kCell / 2);
  }
  static COLORREF CellColour(int cell) { return RGB(10 * cell + 10, 0, 200); }
  std::string m_dir;
};

TEST_F(SectionPanel, FamiliesFillTheComboDescribeAndPicture) {
  WritePictures();
  SectRecord ring;
  ring.name = "R1", ring.kind = 7, ring.dims[0] = 0.3, ring.dims[1] = 0.5, ring.dims[2] = 0.2;
  Model().sections.Add(ring);
  VSect v;
  v.name = "V1";
  Model().varSections.Add(v);
  VSect flat;  // a kind that does not taper: its name and the end captions only
  flat.name = "V5", flat.kind = 5;
  Model().varSections.Add(flat);
  SfrSect custom;
  custom.name = "C2", custom.kind = 2, custom.H = 2, custom.s[0] = 5, custom.s[3] = 7, custom.P[43] = 1.5f;
  Model().steelSections.Add(custom);
  SfrSect unknown;
  unknown.name = "U";
  std::snprintf(unknown.designation, sizeof unknown.designation, "%s", "QQ1*2");
  Model().steelSections.Add(unknown);
  Model().currentProperty.section = 2;

  auto* p = Open(new CSectionParaDlg(false));
  EXPECT_EQ(p->GetWindowText(), CString("截面参数"));
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(Enabled(p, kMpLibrary));
  EXPECT_EQ(Text(p, kMpLibrary), CString("管理所选截面类型库"));
  EXPECT_EQ(p->GetDlgItem(kPpConcrete)->m_check, 1);
  EXPECT_EQ(Items(p, kMpCombo), (std::vector<CString>{"B300x600", "R1"}));
  EXPECT_EQ(p->GetDlgItem(kMpCombo)->m_curSel, 1);
  EXPECT_EQ(Text(p, kMpText), CString("R1\r\nr=0.3\r\nR=0.5"));
  EXPECT_EQ(ShapeColour(p), CellColour(6));
  SelectItem(p, kMpCombo, 0);
  EXPECT_EQ(Model().currentProperty.section, 1);
  EXPECT_EQ(Text(p, kMpText), CString("B300x600\r\nh=0.4\r\nb=0.4"));
  EXPECT_EQ(ShapeColour(p), CellColour(0));

  // Variable sections: none current, so nothing selected, described or drawn.
  ClickItem(p, kPpVariable);
  EXPECT_EQ(Model().currentProperty.sectionKind, 2);
  EXPECT_EQ(Items(p, kMpCombo), (std::vector<CString>{"V1", "V5"}));
  EXPECT_EQ(p->GetDlgItem(kMpCombo)->m_curSel, -1);
  EXPECT_EQ(Text(p, kMpText), CString(""));
  EXPECT_EQ(p->m_strip, nullptr);
  SelectItem(p, kMpCombo, 0);
  EXPECT_EQ(Model().currentProperty.varSection, 1);
  EXPECT_EQ(Text(p, kMpText), CString("V1\r\nI端截面：\r\nh=0.4\r\nb=0.4\r\nJ端截面：\r\nh=0.5\r\nb=0.5"));
  EXPECT_EQ(ShapeColour(p), CellColour(0));
  SelectItem(p, kMpCombo, 1);
  EXPECT_EQ(Text(p, kMpText), CString("V5\r\nI端截面：\r\nJ端截面："));
  EXPECT_EQ(p->m_strip, nullptr);

  // Steel sections: the pattern's cell of the steel picture; the user-defined kind the last.
  ClickItem(p, kPpSteel);
  EXPECT_EQ(Items(p, kMpCombo), (std::vector<CString>{"H400", "C2", "U"}));
  SelectItem(p, kMpCombo, 0);
  EXPECT_EQ(Model().currentProperty.steelSection, 1);
  EXPECT_EQ(Text(p, kMpText), CString("H400\r\nZ=D100*8\r\nH=3"));
  const int pattern = Model().steelSections.GetAt(0).GetPatternIndex();
  ASSERT_GE(pattern, 0);
  EXPECT_EQ(ShapeColour(p), CellColour(pattern));
  SelectItem(p, kMpCombo, 1);
  // H, then the shape integers s3 and s0 of the record.
  EXPECT_EQ(CString(Text(p, kMpText).Left(21)), CString("C2\r\nJ=1.5\r\nH=2 7\r\nK=5"));
  EXPECT_EQ(ShapeColour(p), CellColour(DSteelStrManager::GetPatternNum()));
  // A designation of no known pattern draws nothing and leaves the record as it was.
  SelectItem(p, kMpCombo, 2);
  EXPECT_EQ(p->m_strip, nullptr);
  EXPECT_EQ(Model().steelSections.GetAt(2).kind, 1);

  // Back to concrete: the family's own current section again.
  ClickItem(p, kPpConcrete);
  EXPECT_EQ(Model().currentProperty.sectionKind, 0);
  EXPECT_EQ(p->GetDlgItem(kMpCombo)->m_curSel, 0);
  Press(p, kPpHint);
  EXPECT_EQ(Messages(), (std::vector<CString>{kSteelMaterialHint}));
  p->DestroyWindow();
}

TEST_F(SectionPanel, DescriptionTextOfEveryConcreteKind) {
  const struct {
    int kind;
    const char* text;
  } cases[] = {
      {1, "S\r\nh=1\r\nb=2"},
      {2, "S\r\nb1=1\r\nb2=2\r\nb3=3\r\nd1=4\r\nd2=5\r\nd3=6"},
      {3, "S\r\nb1=1\r\nb2=2\r\nd1=3\r\nd2=4"},
      {4, "S\r\nb1=1\r\nb2=2\r\nd1=3\r\nd2=4"},
      {5, "S\r\nb=1\r\na=2\r\nt=3"},
      {6, "S\r\nb1=1\r\nb2=2\r\nh=3\r\nt=4"},
      {7, "S\r\nr=1\r\nR=2"},
      {8, "S\r\nr=1\r\nt=2\r\nα=3"},
      {9, "S\r\nb=1\r\nh=2\r\nt1=3\r\nt2=4"},
      {10, "S\r\nb=1\r\nh=2\r\ntw=3\r\ntf=4"},
      {11, "S\r\nA=1\r\nJ=2\r\nI33=3\r\nI22=4\r\nA2=5\r\nA3=6"},
      {12, "S"},
  };
  Model().sections.RemoveAll();
  for (const auto& c : cases) {
    SectRecord r;
    r.name = "S", r.kind = c.kind;
    for (int i = 0; i < 6; ++i) r.dims[i] = i + 1;
    Model().sections.Add(r);
  }
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
    EXPECT_EQ(SectionDescription(0, i + 1), CString(cases[i].text)) << cases[i].kind;
  // Outside the table or none: nothing.
  for (int family : {0, 1, 2}) {
    EXPECT_EQ(SectionDescription(family, 0), CString(""));
    EXPECT_EQ(SectionDescription(family, 99), CString(""));
  }
}

TEST_F(SectionPanel, MissingPicturesAndEmptyTableStillOpen) {
  Model().sections.RemoveAll();
  Model().currentProperty.section = 3;  // beyond the table
  auto* p = Open(new CSectionParaDlg(true));
  EXPECT_EQ(Messages(), (std::vector<CString>{"无法找到梁柱截面图形描述文件!"}));
  EXPECT_FALSE(Enabled(p, kMpLibrary));
  EXPECT_TRUE(Items(p, kMpCombo).empty());
  EXPECT_EQ(Text(p, kMpText), CString(""));
  EXPECT_EQ(p->m_strip, nullptr);
  p->DestroyWindow();
}

TEST_F(SectionPanel, LibraryOkRefreshesTheCombo) {
  WritePictures();
  // The library dialog gets a ring section, picked, and OK.
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    auto* lib = dynamic_cast<CSectionLibDlg*>(d);
    if (!lib) return IDCANCEL;
    SectRecord added;
    added.name = "NEW", added.kind = 7, added.dims[0] = 0.3, added.dims[1] = 0.5;  // r < R
    lib->m_table.Add(added);
    lib->m_selected = lib->m_table.GetCount() - 1;
    lib->UpdateData(FALSE);
    return IDOK;
  });
  auto* p = Open(new CSectionParaDlg(false));
  Press(p, kMpLibrary);
  EXPECT_EQ(Items(p, kMpCombo), (std::vector<CString>{"B300x600", "NEW"}));
  EXPECT_EQ(Model().currentProperty.section, 2);
  EXPECT_EQ(p->GetDlgItem(kMpCombo)->m_curSel, 1);
  EXPECT_EQ(p->m_cell, 6);
  p->DestroyWindow();
}

}  // namespace

// The pictures the build draws into the program's picture folder beside the programs: the
// section panel finds them without a message and draws the current section's shape; each strip
// (the user-defined steel types' among them) has its count of square cells, every one with ink and fill on paper and no
// two alike.
TEST_F(PropertyPanels, ShippedSectionPictures) {
  ProgramFolder().clear();
  for (SectionStrip s :
       {SectionStrip::kConcreteLarge, SectionStrip::kConcreteSmall, SectionStrip::kSteel, SectionStrip::kCustomSteel}) {
    SCOPED_TRACE(SectionStripFile(s));
    DibImage strip;
    ASSERT_TRUE(ReadPictureFile(strip, ProgramFilePath(SectionStripFile(s)).c_str(), 2))
        << ProgramFilePath(SectionStripFile(s));
    const int h = strip.Height(), cells = SectionStripCells(s);
    EXPECT_EQ(h, SectionStripCellSide(s));
    EXPECT_EQ(strip.Width(), cells * h);
    EXPECT_EQ(cells, s == SectionStrip::kSteel         ? DSteelStrManager::GetPatternNum() + 1
                     : s == SectionStrip::kCustomSteel ? 29  // the solid-web types 1..28 and the lattice
                                                       : 11);
    std::vector<std::vector<COLORREF>> seen;
    for (int c = 0; c < cells; ++c) {
      std::vector<COLORREF> px;
      std::set<COLORREF> colours;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < h; ++x) px.push_back(strip.GetPixelColor(c * h + x, y)), colours.insert(px.back());
      EXPECT_TRUE(colours.count(RGB(255, 255, 255)) && colours.count(RGB(0, 0, 0))) << "cell " << c;
      EXPECT_GE(colours.size(), 3u) << "cell " << c;
      for (size_t k = 0; k < seen.size(); ++k) EXPECT_NE(seen[k], px) << "cells " << k << " and " << c;
      seen.push_back(px);
    }
  }
  // The panel over a concrete I section, then a steel tube.
  Model().sections.ElementAt(0)->kind = 2;
  Model().currentProperty.section = 1;
  auto* p = Open(new CSectionParaDlg(false));
  EXPECT_TRUE(Messages().empty());
  ASSERT_TRUE(p->m_picturesFound);
  auto drawnColours = [p] {
    p->Paint();
    const CRect f = p->GetItemRect(kSpPicture);
    std::set<COLORREF> colours;
    for (int y = f.top; y < f.bottom; ++y)
      for (int x = f.left; x < f.right; ++x) colours.insert(p->m_paintDib.GetPixel(x, y));
    return colours;
  };
  EXPECT_EQ(p->m_cell, 1);
  EXPECT_GE(drawnColours().size(), 3u);
  ClickItem(p, kPpSteel);
  SelectItem(p, kMpCombo, 0);
  EXPECT_EQ(p->m_cell, Model().steelSections.GetAt(0).GetPatternIndex());
  EXPECT_GE(drawnColours().size(), 3u);
  p->DestroyWindow();
}
