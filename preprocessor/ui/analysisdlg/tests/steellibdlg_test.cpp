// The steel section library dialog and the user-defined section pages driven by scripts: the
// designation editor per pattern, the composed designation and its notices, grade and lacing,
// the user-defined cell, the export file, OK and Cancel; the pages' type choice and defaults.
#include "analysisdlg/tests/dlgtest.h"
#include "kavellib/steelstr.h"
#include "analysisdlg/steelcustom.h"
#include "analysisdlg/steellibdlg.h"
#include "modeldlg/libdlgs.h"

namespace {

class SteelLibrary : public DialogTest {
 protected:
  // The name dialog's answer (the value dialog's first edit is 103), run before the next script.
  void Name(const char* name) {
    hooks.m_dialogScripts.push_front([name](CDialog* w) {
      SetItemText(w, 103, name);
      return IDOK;
    });
  }
  static void Cell(CDialog* w, int c) { w->SendMessage(0x400 + 10, static_cast<WPARAM>(c), 0); }
  // The editor's controls by kind and text, in order: "S:" statics, "E:" edits, "L:" lists.
  static std::string Editor(CSteelSectionLibDlg* d) {
    std::string s;
    for (const auto& c : d->m_fields) {
      CString t = c->GetWindowText();
      if (c->Kind() == WndKind::ComboList) static_cast<CComboBox*>(c.get())->GetLBText(c->m_curSel, t);
      s += c->Kind() == WndKind::Static ? "S:" : c->Kind() == WndKind::Edit ? "E:" : "L:";
      s += t.GetString();
      s += ' ';
    }
    return s;
  }
};

TEST_F(SteelLibrary, PatternsComposeDesignationsAndCancelKeepsTheModel) {
  const std::vector<uint8_t> before = BuildProjectImage();
  CSteelSectionLibDlg cancel;
  Script([&](CDialog* w) {
    auto* d = static_cast<CSteelSectionLibDlg*>(w);
    EXPECT_EQ(w->GetWindowText(), CString("钢截面库维护对话框"));
    // An empty table: nothing selected, no editor, the user-defined button off.
    EXPECT_EQ(w->GetDlgItem(kSteelCombo)->m_curSel, -1);
    EXPECT_EQ(Text(w, kSteelTypeText), CString(""));
    EXPECT_FALSE(Enabled(w, kSteelCustom));
    EXPECT_FALSE(w->GetDlgItem(kSectPlacement)->IsWindowVisible());
    Name("S1");
    Press(w, kLibAdd);
    EXPECT_EQ(Editor(d), "S:D E:100 S:* E:8 ");
    EXPECT_EQ(Text(w, kSteelTypeText), CString("圆钢管"));
    EXPECT_EQ(Check(w, kSteelGrade0 + 2), 1) << "a new section is of grade 3";
    return IDCANCEL;
  });
  EXPECT_EQ(cancel.DoModal(), IDCANCEL);
  EXPECT_EQ(BuildProjectImage(), before);

  CSteelSectionLibDlg dlg;
  Script([&](CDialog* w) {
    auto* d = static_cast<CSteelSectionLibDlg*>(w);
    Name("H1");
    Press(w, kLibAdd);
    // Another pattern shows its defaults: number boxes "0", the first catalogue items.
    Cell(w, 1);
    EXPECT_EQ(Editor(d), "S:H E:0 S:* E:0 S:* E:0 S:* E:0 ");
    EXPECT_EQ(Text(w, kSteelTypeText), CString("焊接工字钢"));
    for (int k : {1, 3, 5}) SetItemText(w, kSteelField0 + k, k == 1 ? "400" : k == 3 ? "200" : "8");
    SetItemText(w, kSteelField0 + 7, "");  // an empty box is written "0": a notice, the value kept
    ui().Clear();
    ClickItem(w, kSteelGrade0);
    ClickItem(w, kSteelLacing0 + 1);
    SetItemText(w, kSteelSpacing, "0.5");
    SetItemText(w, kSteelA3, "0.002");
    Name("I1");
    Press(w, kLibAdd);
    EXPECT_EQ(ui().LastMessage(), CString("截面的参数中包含小于等于0的数, 请修改刚才输入的截面！"));
    // A rolled I beam: a catalogue list showing the first item until saved.
    Cell(w, 3);
    EXPECT_EQ(Editor(d), "S:I L:10 ");
    SelectItem(w, kSteelField0 + 1, 5);
    // The user-defined cell: block cleared, its button enabled.
    Name("U1");
    Press(w, kLibAdd);
    Cell(w, DSteelStrManager::GetPatternNum());
    EXPECT_TRUE(Enabled(w, kSteelCustom));
    EXPECT_EQ(Editor(d), "");
    // Back to the first: its designation comes back into the editor.
    SelectItem(w, kSteelCombo, 0);
    EXPECT_EQ(Editor(d), "S:H E:400 S:* E:200 S:* E:8 S:* E:0 ");
    EXPECT_EQ(Check(w, kSteelGrade0), 1);
    EXPECT_EQ(Check(w, kSteelLacing0 + 1), 1);
    hooks.m_fileAnswers.push_back((dir + "/steel.txt").c_str());
    Press(w, kLibExport);
    return IDOK;
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  ASSERT_EQ(Model().steelSections.GetCount(), 3);
  const SfrSect& h = *Model().steelSections.ElementAt(0);
  EXPECT_STREQ(h.designation, "H400*200*8*0");
  EXPECT_EQ(h.H, 1);
  EXPECT_EQ(h.connection, 1);
  EXPECT_FLOAT_EQ(h.spacing, 0.5f);
  EXPECT_FLOAT_EQ(h.A3, 0.002f);
  EXPECT_STREQ(Model().steelSections.ElementAt(1)->designation, "I20a");
  EXPECT_EQ(Model().steelSections.ElementAt(2)->kind, 2);
  EXPECT_EQ(Model().currentProperty.steelSection, 1);
  ASSERT_EQ(hooks.m_fileDialogsShown.size(), 1u);
  EXPECT_EQ(hooks.m_fileDialogsShown[0].m_fileName, CString("sfrSect.txt"));
  std::string want = "钢材名称，钢材类型，钢材参数\r\n";
  for (int i = 0; i < 3; ++i) {
    std::string line = Model().steelSections.ElementAt(i)->FormatLine().GetString();
    want += line.substr(0, line.size() - 1) + "\r\n";
  }
  EXPECT_EQ(ReadText(dir + "/steel.txt"), want);
}

TEST_F(SteelLibrary, NoticesAndDuplicateNames) {
  SfrSect s;
  s.name = "A";
  Model().steelSections.Add(s);
  Model().currentProperty.steelSection = 1;
  CSteelSectionLibDlg dlg;
  Script([&](CDialog* w) {
    EXPECT_EQ(w->GetDlgItem(kSteelCombo)->m_curSel, 0);
    Name("A");
    Press(w, kLibAdd);
    EXPECT_EQ(ui().LastMessage(), CString("输入的钢截面标识名称已经存在!"));
    // A negative size is noticed on OK and kept.
    Cell(w, 0);
    SetItemText(w, kSteelField0 + 1, "-5");
    return IDOK;
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(ui().LastMessage(), CString("截面的参数中包含小于等于0的数, 请修改刚才输入的截面！"));
  EXPECT_STREQ(Model().steelSections.ElementAt(0)->designation, "D-5*8");
  EXPECT_EQ(Model().steelSections.GetCount(), 1);
}

TEST_F(SteelLibrary, UserDefinedPagesTypesAndDefaults) {
  SfrSect s;
  s.kind = 2;
  // Solid-web type 3 from the picture of 5 shapes: net moduli, b, t, hw and h0 from the others.
  Script([&](CDialog* w) {
    EXPECT_EQ(w->GetWindowText(), CString("[]内的数值为缺省值，单位依赖于当前单位制"));
    EXPECT_EQ(Text(w, kCustomHint), CString("请选择截面类型！"));
    Cell(w, 2);
    EXPECT_EQ(Text(w, kCustomHint), CString("选择了第3种实腹式的截面，通过“实腹式截面参数”对话框输入相关参数，不需要输"
                                            "入“格构式截面参数”对话框中的参数！"));
    SetItemText(w, kCustomTD, "8");
    ClickItem(w, kCustomSteel0 + 2);
    return (int)kSheetTabFirst + 2;
  });
  Script([&](CDialog* w) {
    const struct {
      UINT id;
      const char* value;
    } v[] = {{1140, "200"}, {1062, "10"}, {1181, "500"}, {1183, "80"}, {1019, "300"}, {1016, "12"}};
    for (const auto& e : v) SetItemText(w, e.id, e.value);
    return IDOK;
  });
  ASSERT_TRUE(EditCustomSteelSection(s, nullptr, 5));
  EXPECT_EQ(s.s[0], 3);
  EXPECT_EQ(s.s[3], 2);
  const struct {
    int index;
    float value;
  } want[] = {{5, 8},    {3, 200},  {4, 12},  {6, 200}, {8, 500},  {9, 80},  {10, 80},
              {11, 500}, {12, 500}, {13, 80}, {14, 80}, {22, 278}, {23, 278}};
  for (const auto& w : want) EXPECT_FLOAT_EQ(s.P[w.index], w.value) << "P" << w.index;

  // The last cell is a lattice column; like I-section limbs make it 82; A2 defaults to A1.
  Script([&](CDialog* w) {
    Cell(w, 4);
    EXPECT_EQ(Text(w, kCustomHint), CString("选择了格构式类型的截面，通过“格构式截面参数”对话框输入相关参数，不需要输入"
                                            "“实腹式截面参数”对话框中的参数！"));
    return (int)kSheetTabFirst + 1;
  });
  Script([&](CDialog* w) {
    ClickItem(w, kLimb1First + 2);
    ClickItem(w, kLimb2First + 2);
    SetItemText(w, 1185, "0.01");
    return IDOK;
  });
  ASSERT_TRUE(EditCustomSteelSection(s, nullptr, 5));
  EXPECT_EQ(s.s[0], kLatticeLikeIType);
  EXPECT_EQ(s.s[1], 5);
  EXPECT_EQ(s.s[2], 5);
  EXPECT_FLOAT_EQ(s.P[36], 0.01f);
  // Channels back to back: codes of opposite sign, type 81; Cancel keeps the block.
  const SfrSect kept = s;
  Script([](CDialog*) { return (int)kSheetTabFirst + 1; });
  Script([](CDialog* w) {
    ClickItem(w, kLimb1First + 4);
    ClickItem(w, kLimb2First + 4);
    return IDCANCEL;
  });
  EXPECT_FALSE(EditCustomSteelSection(s, nullptr, 5));
  EXPECT_EQ(s, kept);
  for (int r = 0; r < 6; ++r) {
    EXPECT_EQ(LimbRadio(1, LimbCode(1, r)), r);
    EXPECT_EQ(LimbRadio(2, LimbCode(2, r)), r);
  }
  EXPECT_EQ(LimbCode(1, 4), 28);
  EXPECT_EQ(LimbCode(2, 4), -28);
  EXPECT_EQ(LimbRadio(1, 99), 5);
}

}  // namespace
