// The material and property panels: their combos from the tables, what a selection stores in
// the current property, and the steel family's own material.
#include "model/tables.h"
#include "paneltest.h"
#include "propertypanels.h"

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
  EXPECT_EQ(Text(p, kMpText), CString("混凝土强度等级:30\r\n弹模:3e+07\r\n泊松比:0.2\r\n比重:25\r\n密度:2.5\r\n热胀系数:1e-05"));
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

}  // namespace
