// The material and section library dialogs driven by scripts: start values and labels, adding,
// renaming with the duplicate rule, editing, the export file, OK and Cancel.
#include <fstream>
#include <string>
#include <vector>

#include "modeldlg/tests/dialogtest.h"
#include "modeldlg/libdlgs.h"

namespace {

// The name dialog's answer (the value dialog's first edit is 103).
void Name(CScriptedBackend& h, const char* name, int button = IDOK) {
  h.m_dialogScripts.push_front([name, button](CDialog* w) {
    SetItemText(w, 103, name);
    return button;
  });
}

class LibraryDialogs : public DialogTest {
 protected:
  // Adds an entry named Ring to a section library dialog, picks the ring's picture cell (its
  // second label becomes the outer radius) and types R and r into the edits from `first`.
  void AddRing(CDialog* w, UINT first, const char* outer, const char* inner) {
    Name(hooks, "Ring");
    Press(w, kLibAdd);
    w->SendMessage(0x400 + 10, 6, 0);
    EXPECT_EQ(Text(w, kSectLabel0 + 1), CString("外半径R"));
    SetItemText(w, first, outer);
    SetItemText(w, first + 1, inner);
  }
  // Adds a section named S1 and gives it the kind of picture cell `cell`.
  void AddSection(CDialog* w, int cell) {
    Name(hooks, "S1");
    Press(w, kLibAdd);
    w->SendMessage(0x400 + 10, static_cast<WPARAM>(cell), 0);
  }
};

TEST_F(LibraryDialogs, MaterialsAddRenameEditExportOkAndCancel) {
  AddC30Material();
  const RecordArray<MaterialRecord> before = Model().materials;
  // Cancel after adding, renaming and editing: nothing changes.
  {
    CMaterialLibDlg dlg;
    Run(dlg, [this](CDialog* w) {
      EXPECT_EQ(w->GetWindowText(), CString("材料数据维护对话框"));
      const UnitNames& u = Model().project.units;
      EXPECT_EQ(Text(w, kMatELabel), CString(FormatC("弹性模量(%s/平%s)E:", u.force, u.length).c_str()));
      EXPECT_EQ(Text(w, kMatMassLabel), CString(FormatC("单位体积质量(%s/立方%s):", u.mass, u.length).c_str()));
      EXPECT_EQ(w->GetDlgItem(kMatCombo)->m_curSel, 0);
      EXPECT_EQ(Text(w, kMatGrade), CString("30"));
      SetItemText(w, kMatNu, "0.3");
      Name(hooks, "C40");
      Press(w, kLibAdd);
      Name(hooks, "C45");
      Press(w, kMatRename);
      return IDCANCEL;
    });
    EXPECT_EQ(Model().materials.GetCount(), before.GetCount());
    EXPECT_EQ(Model().materials.ElementAt(0)->nu, before.GetAt(0).nu);
  }
  CMaterialLibDlg dlg;
  ASSERT_EQ(Run(dlg,
                [this](CDialog* w) {
                  SetItemText(w, kMatNu, "1.2");
                  Name(hooks, "C40");
                  Press(w, kLibAdd);  // the shown values go back first: the ratio warning
                  EXPECT_EQ(ui().LastMessage(), CString("泊松比大于1.0!"));
                  EXPECT_EQ(w->GetDlgItem(kMatCombo)->m_curSel, 1);
                  EXPECT_EQ(Text(w, kMatGrade), CString("30")) << "a new material has grade 30";
                  SetItemText(w, kMatE, "3.25e7");
                  // A duplicate name is refused; the entry's own name is accepted.
                  ui().Clear();
                  Name(hooks, "C40");
                  Press(w, kLibAdd);
                  EXPECT_EQ(ui().LastMessage(), CString("输入的材料标识名称已经存在!"));
                  Name(hooks, Model().materials.ElementAt(0)->name.c_str());
                  Press(w, kMatRename);
                  EXPECT_EQ(ui().messages.size(), 2u);
                  Name(hooks, "C40");
                  Press(w, kMatRename);
                  EXPECT_EQ(ui().messages.size(), 2u) << "its own name";
                  Name(hooks, "C35");
                  Press(w, kMatRename);
                  EXPECT_EQ(w->GetDlgItem(kMatCombo)->m_items[1], CString("C35"));
                  // Back to the first entry: the second keeps its modulus.
                  SelectItem(w, kMatCombo, 0);
                  EXPECT_EQ(Text(w, kMatNu), CString("1.2"));
                  hooks.m_fileAnswers.push_back((dir + "/mat.txt").c_str());
                  Press(w, kLibExport);
                  return IDOK;
                }),
            IDOK);
  ASSERT_EQ(Model().materials.GetCount(), 2);
  EXPECT_EQ(Model().materials.ElementAt(1)->name, "C35");
  EXPECT_DOUBLE_EQ(Model().materials.ElementAt(1)->E, 3.25e7);
  EXPECT_DOUBLE_EQ(Model().materials.ElementAt(0)->nu, 1.2);
  EXPECT_EQ(Model().currentProperty.material, 1);
  ASSERT_EQ(hooks.m_fileDialogsShown.size(), 1u);
  EXPECT_EQ(hooks.m_fileDialogsShown[0].m_fileName, CString("material.txt"));
  const std::string file = ReadText(dir + "/mat.txt");
  const std::string want = std::string("材料名称，混凝土标号，弹性模量，泊松比，比重，密度，热胀系数\r\n") +
                           Model().materials.ElementAt(0)->name +
                           FormatC(",30.0,%.3e,1.20,", Model().materials.ElementAt(0)->E);
  EXPECT_EQ(file.substr(0, want.size()), want);
  // The new concrete took the unit weight and mass of its grade.
  EXPECT_NE(file.find("C35,30.0,3.250e+07,0.00,2.450e+01,2.500e+00,0.000e+00\r\n"), std::string::npos) << file;
}

// A concrete added to the library carries the unit weight and unit mass of reinforced concrete in
// the project's units (a frame of it then has self weight and mass); a weight or mass typed stays
// as typed, and a material without a grade is left alone.
// A new material named as a steel starts from steel's values in the unit system; any other name
// from the default concrete.
TEST_F(LibraryDialogs, NewSteelNamedMaterialCarriesSteelsValues) {
  const struct {
    const char* name;
    bool steel;
  } names[] = {{"Q345", true}, {"钢材", true}, {"Steel-1", true}, {"q235b", true}, {"C40", false}, {"mat", false}};
  for (int unit : {0, 2}) {
    const double F = unit == 2 ? 1000 : 1;  // N and kg against kN and t
    Model().project.unitSystem = static_cast<uint8_t>(unit);
    for (const auto& n : names) {
      SCOPED_TRACE(n.name);
      Model().materials.RemoveAll();
      CMaterialLibDlg dlg;
      ASSERT_EQ(Run(dlg,
                    [&](CDialog* w) {
                      Name(hooks, n.name);
                      Press(w, kLibAdd);
                      EXPECT_EQ(Text(w, kMatGrade), CString(n.steel ? "0" : "30"));
                      return IDOK;
                    }),
                IDOK);
      ASSERT_EQ(Model().materials.GetCount(), 1);
      const MaterialRecord& m = *Model().materials.ElementAt(0);
      if (!n.steel) {
        EXPECT_EQ(m.grade, 30);
        continue;
      }
      EXPECT_EQ(m.grade, 0);
      EXPECT_NEAR(m.E, 2.06e8 * F, 1e-6 * F);
      EXPECT_NEAR(m.nu, 0.3, 1e-15);
      EXPECT_NEAR(m.weight, 78.5 * F, 1e-9 * F);
      EXPECT_NEAR(m.density, 7.85 * F, 1e-9 * F);
      EXPECT_NEAR(m.alpha, 1.2e-5, 1e-18);
    }
  }
  Model().project.unitSystem = 0;
}

// A modulus, unit weight, unit mass or grade below zero is refused when the values are taken; the
// record keeps its values and the corrected entry is taken.
TEST_F(LibraryDialogs, NegativeMaterialValuesAreRefused) {
  const struct {
    UINT edit;
    const char* message;
  } cases[] = {{kMatE, "弹性模量不能为负数!"},
               {kMatWeight, "单位体积重量不能为负数!"},
               {kMatMass, "单位体积质量不能为负数!"},
               {kMatGrade, "混凝土强度等级不能为负数!"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    Model().materials.RemoveAll();
    ui().Clear();
    CMaterialLibDlg dlg;
    ASSERT_EQ(Run(dlg,
                  [&](CDialog* w) {
                    Name(hooks, "m1");
                    Press(w, kLibAdd);
                    SetItemText(w, c.edit, "-3");
                    EXPECT_FALSE(w->UpdateData(TRUE));
                    EXPECT_EQ(ui().LastMessage(), CString(c.message));
                    EXPECT_GE(dlg.m_table.ElementAt(0)->E, 0);
                    SetItemText(w, c.edit, "3");
                    EXPECT_TRUE(w->UpdateData(TRUE));
                    return IDOK;
                  }),
              IDOK);
    ASSERT_EQ(Model().materials.GetCount(), 1);
  }
}

TEST_F(LibraryDialogs, NewLibraryConcreteCarriesItsGradesWeightAndMass) {
  const struct {
    int unitSystem;
    double weight, mass;  // 24.5 kN/m3 and 2.5 t/m3 in the system's units
  } cases[] = {{0, 24.5, 2.5}, {1, 24.5e-6, 2.5e-8}, {2, 24500, 2500}, {3, 24.5e-3, 2.5e-6}, {4, 24.5e-6, 2.5e-9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unitSystem);
    Model().materials.RemoveAll();
    Model().project.unitSystem = static_cast<uint8_t>(c.unitSystem);
    CMaterialLibDlg dlg;
    ASSERT_EQ(Run(dlg,
                  [this](CDialog* w) {
                    Name(hooks, "C30");
                    Press(w, kLibAdd);
                    Name(hooks, "given");
                    Press(w, kLibAdd);
                    SetItemText(w, kMatWeight, "20");
                    Name(hooks, "steel");
                    Press(w, kLibAdd);
                    SetItemText(w, kMatGrade, "0");
                    SetItemText(w, kMatMass, "0");
                    SetItemText(w, kMatWeight, "0");
                    return IDOK;
                  }),
              IDOK);
    ASSERT_EQ(Model().materials.GetCount(), 3);
    const MaterialRecord& m = *Model().materials.ElementAt(0);
    EXPECT_EQ(m.grade, 30);
    EXPECT_NEAR(m.weight, c.weight, c.weight * 1e-12);
    EXPECT_NEAR(m.density, c.mass, c.mass * 1e-12);
    EXPECT_EQ(Model().materials.ElementAt(1)->weight, 20);
    EXPECT_NEAR(Model().materials.ElementAt(1)->density, c.mass, c.mass * 1e-12);
    EXPECT_EQ(Model().materials.ElementAt(2)->weight, 0);
    EXPECT_EQ(Model().materials.ElementAt(2)->density, 0);
  }
  Model().project.unitSystem = 0;
}

// Every dimension of a section is a size: a negative one is refused with a message when the
// dialog's values are taken, and the library keeps what it had (the dialog is left open: here
// the script's OK is refused and the dialog cancelled).
TEST_F(LibraryDialogs, NegativeSectionDimensionsAreRefused) {
  const struct {
    const char* name;
    int cell;  // shape picture cell: kind - 1
    UINT edit;
    const char* value;
    bool refused;
  } cases[] = {{"width", 0, kSectValue0 + 1, "-0.3", true},  {"height", 0, kSectValue0, "-0.6", true},
               {"radius", 6, kSectValue0 + 1, "-0.5", true}, {"flange", 1, kSectValue0 + 5, "-0.01", true},
               {"zero", 0, kSectValue0 + 1, "0", false},     {"good", 0, kSectValue0 + 1, "0.3", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Model().sections.RemoveAll();
    ui().Clear();
    CSectionLibDlg dlg;
    const int result = Run(dlg, [&](CDialog* w) {
      AddSection(w, c.cell);
      SetItemText(w, c.edit, c.value);
      return IDOK;
    });
    EXPECT_EQ(result, c.refused ? IDCANCEL : IDOK);
    EXPECT_EQ(Model().sections.GetCount(), c.refused ? 0 : 1);
    EXPECT_EQ(ui().LastMessage(), c.refused ? CString("截面尺寸参数不能为负数!") : CString());
  }
}

// Sizes that contradict each other are refused when the values are taken, with the section's own
// message, and stay correctable: the boxes past the shape's count (a ring's greyed thickness,
// negative while r > R) are not judged, so the corrected entry is taken.
TEST_F(LibraryDialogs, ContradictingSectionSizesAreRefusedAndCorrectable) {
  const struct {
    const char* name;
    int cell;
    std::vector<const char*> bad, good;
    const char* message;  // part of the refusal
  } cases[] = {
      {"ring r > R", 6, {"0.5", "0.3"}, {"0.5", "0.6"}, "内半径r必须小于外半径R"},
      {"ring r = R", 6, {"0.3", "0.3"}, {"0", "0.3"}, "内半径r必须小于外半径R"},
      {"box plates", 8, {"0.3", "0.5", "0.3", "0.01"}, {"0.3", "0.5", "0.02", "0.01"}, "构不成截面"},
      {"sector angle", 7, {"0.2", "0.1", "200"}, {"0.2", "0.1", "90"}, "180度"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Model().sections.RemoveAll();
    ui().Clear();
    CSectionLibDlg dlg;
    const int result = Run(dlg, [&](CDialog* w) {
      AddSection(w, c.cell);
      for (size_t i = 0; i < c.bad.size(); ++i) SetItemText(w, kSectValue0 + static_cast<UINT>(i), c.bad[i]);
      EXPECT_FALSE(w->UpdateData(TRUE));
      EXPECT_NE(std::string(ui().LastMessage().GetString()).find(c.message), std::string::npos)
          << ui().LastMessage().GetString();
      for (size_t i = 0; i < c.good.size(); ++i) SetItemText(w, kSectValue0 + static_cast<UINT>(i), c.good[i]);
      ui().Clear();
      EXPECT_TRUE(w->UpdateData(TRUE));
      return IDOK;
    });
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(Model().sections.GetCount(), 1);
    EXPECT_TRUE(ui().messages.empty());
    const SectRecord& r = *Model().sections.ElementAt(0);
    if (r.kind == 7) EXPECT_NEAR(r.dims[2], r.dims[1] - r.dims[0], 1e-12);
  }
}

TEST_F(LibraryDialogs, SectionsKindsLabelsAndDerivedValues) {
  // An empty table opens with no selection; adding the first entry selects it.
  CSectionLibDlg dlg;
  ASSERT_EQ(Run(dlg,
                [this](CDialog* w) {
                  EXPECT_EQ(w->GetWindowText(), CString("截面库维护对话框"));
                  EXPECT_EQ(w->GetDlgItem(kSectCombo)->m_curSel, -1);
                  EXPECT_FALSE(w->GetDlgItem(kSectPlacement)->IsWindowVisible());
                  Name(hooks, "B300");
                  Press(w, kLibAdd);
                  EXPECT_EQ(w->GetDlgItem(kSectCombo)->m_curSel, 0);
                  EXPECT_EQ(Text(w, kSectLabel0), CString("截面高h"));
                  EXPECT_EQ(Text(w, kSectValue0 + 1), CString("0.4"));
                  EXPECT_FALSE(Enabled(w, kSectValue0 + 2));
                  // Kind 11 by its picture cell: six values, J from I33 + I22 when zero.
                  w->SendMessage(0x400 + 10, 10, 0);
                  EXPECT_EQ(Text(w, kSectLabel0 + 1), CString("抗扭刚度因子J[I33+I22]"));
                  EXPECT_TRUE(Enabled(w, kSectValue0 + 5));
                  SetItemText(w, kSectValue0 + 1, "0");
                  SetItemText(w, kSectValue0 + 2, "0.002");
                  SetItemText(w, kSectValue0 + 3, "0.001");
                  AddRing(w, kSectValue0, "0.3", "0.5");
                  return IDOK;
                }),
            IDOK);
  ASSERT_EQ(Model().sections.GetCount(), 2);
  const SectRecord& a = *Model().sections.ElementAt(0);
  EXPECT_EQ(a.kind, 11);
  EXPECT_NEAR(a.dims[1], 0.003, 1e-15);
  const SectRecord& r = *Model().sections.ElementAt(1);
  EXPECT_EQ(r.kind, 7);
  EXPECT_NEAR(r.dims[2], 0.2, 1e-15);
  EXPECT_EQ(Model().currentProperty.section, 2);
  // Every kind's label count.
  const int counts[12] = {0, 2, 6, 4, 4, 3, 4, 2, 3, 4, 4, 6};
  for (int k = 0; k <= 11; ++k) EXPECT_EQ(SectionKindLabels(k).size(), static_cast<size_t>(counts[k])) << k;
}

TEST_F(LibraryDialogs, VariableSectionsKindsEndsExportAndCancel) {
  const std::vector<uint8_t> before = BuildProjectImage();
  {
    CVarSectionLibDlg dlg;
    Run(dlg, [this](CDialog* w) {
      EXPECT_EQ(w->GetWindowText(), CString("变截面库维护对话框"));
      EXPECT_EQ(w->GetDlgItem(kSectCombo)->m_curSel, -1);
      Name(hooks, "T1");
      Press(w, kLibAdd);
      EXPECT_EQ(Text(w, kVarValueJ0), CString("0.5"));
      return IDCANCEL;
    });
    EXPECT_EQ(BuildProjectImage(), before);
  }
  CVarSectionLibDlg dlg;
  ASSERT_EQ(Run(dlg,
                [this](CDialog* w) {
                  // The name dialog of a new variable section, and its default ends.
                  Name(hooks, "T1");
                  Press(w, kLibAdd);
                  EXPECT_EQ(Text(w, kSectLabel0), CString("截面高h"));
                  EXPECT_EQ(Text(w, kVarValueI0), CString("0.4"));
                  EXPECT_EQ(Text(w, kVarValueJ0 + 1), CString("0.5"));
                  EXPECT_FALSE(Enabled(w, kVarValueJ0 + 2));
                  // Cells of unsupported shapes fall back to kind 1 with a message.
                  w->SendMessage(0x400 + 10, 4, 0);
                  EXPECT_EQ(ui().LastMessage(), CString("目前不支持这种类型的变截面！"));
                  EXPECT_EQ(Text(w, kSectLabel0 + 1), CString("截面宽b"));
                  w->SendMessage(0x400 + 10, 1, 0);
                  EXPECT_TRUE(Enabled(w, kVarValueI0 + 5));
                  EXPECT_TRUE(Enabled(w, kVarValueJ0 + 5));
                  // A ring: the wall thickness at both ends is R - r.
                  AddRing(w, kVarValueI0, "0.2", "0.5");
                  SetItemText(w, kVarValueJ0, "0.1");
                  SetItemText(w, kVarValueJ0 + 1, "0.4");
                  ui().Clear();
                  Name(hooks, "T1");
                  Press(w, kSectRename);
                  EXPECT_EQ(ui().LastMessage(), CString("输入的截面标识名称已经存在!"));
                  hooks.m_fileAnswers.push_back((dir + "/v.txt").c_str());
                  Press(w, kLibExport);
                  return IDOK;
                }),
            IDOK);
  ASSERT_EQ(Model().varSections.GetCount(), 2);
  EXPECT_EQ(Model().varSections.ElementAt(0)->kind, 2);
  const VSect& r = *Model().varSections.ElementAt(1);
  EXPECT_EQ(r.name, "Ring");
  EXPECT_EQ(r.kind, 7);
  EXPECT_NEAR(r.dimsI[2], 0.3, 1e-15);
  EXPECT_NEAR(r.dimsJ[2], 0.3, 1e-15);
  EXPECT_EQ(Model().currentProperty.varSection, 2);
  ASSERT_EQ(hooks.m_fileDialogsShown.size(), 1u);
  EXPECT_EQ(hooks.m_fileDialogsShown[0].m_fileName, CString("vsection.txt"));
  // Written as the working copy stood: the ring's shown values were not yet transferred.
  EXPECT_EQ(
      ReadText(dir + "/v.txt"),
      "变截面名称，变截面种类，变截面参数BI1  BI2  BI3  BI4  BI5  BI6  BJ1  BJ2  BJ3  BJ4  BJ5  BJ6\r\n"
      "T1,2,0.40000,0.40000,0.00000,0.00000,0.00000,0.00000,0.50000,0.50000,0.00000,0.00000,0.00000,0.00000\r\n"
      "Ring,7,0.40000,0.40000,0.00000,0.00000,0.00000,0.00000,0.50000,0.50000,0.00000,0.00000,0.00000,0.00000\r\n");
}

}  // namespace
