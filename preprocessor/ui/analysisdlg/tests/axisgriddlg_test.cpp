// The axis grid dialog: loading, switching, types, adding up to twenty, deleting, OK and Cancel.
#include <gtest/gtest.h>

#include "analysisdlg/axisgriddlg.h"
#include "analysisdlg/tests/dlgtest.h"
#include "desktop/valueeditdlg.h"
#include "view/axisgrid.h"
#include "ui/kitresources.h"

namespace {

// Every test starts with two stored grids: A, orthogonal, and B, eccentric polar. A test queues a
// script for the next dialog, opens it, and then compares what the store holds; a script may queue
// further scripts for dialogs it opens itself.
class AxisGridDialog : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    AxisGridFields a = NewAxisGridFields("A"), b = NewAxisGridFields("B");
    // Each pair is a line number and the distance from the line before it, so these lines stand at
    // 0, 6 and 12.
    a.lines1 = {{1, 0}, {2, 6}, {3, 6}};
    a.lines2 = {{1, 0}, {2, 5}};
    // All values differ from zero and from each other, so a field loaded into the wrong box shows
    // up.
    b.kind = 2, b.x = 1, b.y = 2, b.dx = 3, b.dy = 4, b.rotation = 30;
    StoreAxisGridFields({a, b}, false);
  }
  void TearDown() override {
    // The grids are kept outside the fixture, so they are emptied explicitly.
    StoreAxisGridFields({}, false);
    DialogTest::TearDown();
  }
  static CAxisGridDlg* Dlg(CDialog* d) { return static_cast<CAxisGridDlg*>(d); }
  // The grids as the model holds them, for comparing.
  static std::string Snapshot() {
    bool e = false;
    std::string s;
    for (const AxisGridFields& g : ReadAxisGridFields(e)) {
      s += FormatC("%s %d %g %g %g %g %g %d |", g.name.c_str(), g.kind, g.x, g.y, g.rotation, g.dx, g.dy, g.visible);
      // Lines are written as number:spacing, so the lines of grid A read "1:0 2:6 3:6 / 1:0 2:5".
      // %g keeps six significant digits; smaller differences do not show.
      for (const auto& [n, sp] : g.lines1) s += FormatC(" %d:%g", n, sp);
      s += " /";
      for (const auto& [n, sp] : g.lines2) s += FormatC(" %d:%g", n, sp);
      s += "\n";
    }
    // The last character records the elevations switch, so a change of it alone makes the
    // snapshots differ.
    return s + (e ? "E" : "-");
  }
  // Must be called before the press that opens the name dialog, because that press returns only
  // after the dialog has closed.
  void AnswerName(const char* name) {
    Script([name](CDialog* v) {
      EXPECT_EQ(v->GetWindowText(), CString("输入轴网名对话框"));
      SetItemText(v, kVekValueEdit.firstEditId, name);
      return IDOK;
    });
  }
};

TEST_F(AxisGridDialog, LoadsSwitchesTypesAndCancelKeepsTheGrids) {
  const std::string before = Snapshot();
  Script([&](CDialog* d) {
    EXPECT_EQ(d->GetWindowText(), CString("轴网编辑对话框"));
    auto* combo = static_cast<CComboBox*>(d->GetDlgItem(kAgCombo));
    EXPECT_EQ(combo->GetCount(), 2);
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_EQ(Check(d, kAgOrtho), 1);
    EXPECT_EQ(Text(d, kAgCaption1), CString("X向布置（纵线）"));
    EXPECT_EQ(Text(d, kAgCaption2), CString("Y向布置（横线）"));
    EXPECT_TRUE(d->GetDlgItem(kAgDx)->GetStyle() & ES_READONLY);
    EXPECT_EQ(Dlg(d)->m_lines1.GetCellTextPtr(0, 2), std::string("与前一轴线间距"));
    EXPECT_EQ(Rows(Dlg(d)->m_lines1),
              (std::vector<std::pair<std::string, std::string>>{{"1", "0"}, {"2", "6"}, {"3", "6"}}));
    // The second grid, eccentric polar.
    SelectItem(d, kAgCombo, 1);
    EXPECT_EQ(Check(d, kAgEccentric), 1);
    EXPECT_EQ(Text(d, kAgDy), CString("4"));
    EXPECT_EQ(Text(d, kAgRotation), CString("30"));
    EXPECT_EQ(Text(d, kAgCaption1), CString("径向布置（弧线）"));
    EXPECT_FALSE(d->GetDlgItem(kAgDx)->GetStyle() & ES_READONLY);
    // To orthogonal: the origin stays, the eccentricity goes.
    ClickItem(d, kAgOrtho);
    EXPECT_TRUE(d->GetDlgItem(kAgDx)->GetStyle() & ES_READONLY);
    // Going to the first grid and back makes the dialog reload the second one, so the values
    // checked next come from its working copy and not from controls left as they were. The
    // eccentricity was 3 before.
    SelectItem(d, kAgCombo, 0);
    SelectItem(d, kAgCombo, 1);
    EXPECT_EQ(Text(d, kAgX), CString("1"));
    EXPECT_EQ(Text(d, kAgDx), CString("0"));
    // Add and delete, then Cancel.
    AnswerName("C");
    Press(d, kAgAdd);
    EXPECT_EQ(combo->GetCount(), 3);
    // The answer is queued before the press, since the question is asked and answered within it.
    hooks.m_messageBoxAnswers.push_back(IDYES);
    Press(d, kAgDelete);
    EXPECT_EQ(Messages(), std::vector<CString>{"是否要删除第3号轴网：C？"});
    return IDCANCEL;
  });
  EXPECT_FALSE(EditAxisGrids());
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(AxisGridDialog, AddUpToTwentyDeleteAndOk) {
  Script([&](CDialog* d) {
    auto* combo = static_cast<CComboBox*>(d->GetDlgItem(kAgCombo));
    // Edits the first grid before others are added; the check on g[0] after OK shows that moving
    // the selection away kept these rows.
    SetRows(Dlg(d)->m_lines2, {{"1", "0"}, {"2", "7.5"}});
    // Two grids exist already, so eighteen additions reach the limit of twenty.
    for (int i = 3; i <= 20; ++i) {
      AnswerName(FormatC("G%d", i).c_str());
      Press(d, kAgAdd);
    }
    EXPECT_EQ(combo->GetCount(), 20);
    EXPECT_EQ(combo->GetCurSel(), 19);
    EXPECT_EQ(Rows(Dlg(d)->m_lines1).size(), 0u);
    // No name is scripted here: the limit is reported before a name is asked for.
    Press(d, kAgAdd);
    EXPECT_EQ(Messages(), std::vector<CString>{"轴网总数不能超过20，无法建立新的轴网。"});
    // Deleting the last grid selects the new last one; No keeps it.
    Press(d, kAgDelete);
    EXPECT_EQ(combo->GetCount(), 20);
    hooks.m_messageBoxAnswers.push_back(IDYES);
    Press(d, kAgDelete);
    EXPECT_EQ(combo->GetCurSel(), 18);
    // One question from the press answered No and one from the press answered Yes; the earlier
    // limit message was already taken by the previous Messages() call.
    EXPECT_EQ(Messages().size(), 2u);
    ClickItem(d, kAgElevations);
    return IDOK;
  });
  EXPECT_TRUE(EditAxisGrids());
  bool elevations = false;
  const std::vector<AxisGridFields> g = ReadAxisGridFields(elevations);
  ASSERT_EQ(g.size(), 19u);
  EXPECT_TRUE(elevations);
  EXPECT_EQ(g[0].lines2, (std::vector<std::pair<int, double>>{{1, 0}, {2, 7.5}}));
  // A, B and G3 to G19 make nineteen grids, so G19 has index 18 and G20 is the one deleted.
  EXPECT_EQ(g[18].name, "G19");
}

TEST_F(AxisGridDialog, DeletingTheOnlyGridLeavesNoSelection) {
  StoreAxisGridFields({NewAxisGridFields("A")}, false);
  Script([&](CDialog* d) {
    hooks.m_messageBoxAnswers.push_back(IDYES);
    Press(d, kAgDelete);
    // With nothing left the selection is -1 and the table is empty, and OK must still work in that
    // state and store an empty list.
    EXPECT_EQ(Dlg(d)->m_selected, -1);
    EXPECT_EQ(Rows(Dlg(d)->m_lines1).size(), 0u);
    return IDOK;
  });
  EXPECT_TRUE(EditAxisGrids());
  bool e = false;
  EXPECT_TRUE(ReadAxisGridFields(e).empty());
}

// Lines are named by positive numbers or by letters (A = 1, B = 2 ...; the family is then
// lettered and shows letters again); rows come in any order and are taken in name order; a name
// that is neither (zero, negative, text with digits) is refused with the row's number and the
// grids stay as they were.
TEST_F(AxisGridDialog, LinesAreNamedByNumbersOrLettersAndOtherNamesAreRefused) {
  // The common tail of the message; the row number is put in front of it when comparing.
  const char* refused = "的轴线号无效：轴线号应为大于0的整数或字母(如A、B、C)。";
  const struct {
    std::vector<std::pair<const char*, const char*>> rows;
    int badRow;  // 0: accepted
    size_t lines;
    double last;  // position of the last line
    bool letters;
  } cases[] = {
      {{{"A", "0"}, {"B", "7.2"}, {"C", "7.2"}, {"D", "7.2"}}, 0, 4, 21.6, true},
      {{{"c", "7.2"}, {"a", "0"}, {"b", "6"}}, 0, 3, 13.2, true},
      {{{"1", "0"}, {"2", "6"}, {"3", "6"}}, 0, 3, 12, false},
      {{{"A", "0"}, {"0", "6"}}, 2, 0, 0, false},
      {{{"-2", "0"}}, 1, 0, 0, false},
      {{{"A1", "0"}}, 1, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows.front().first);
    // Taken anew for each case, because accepted cases store their lines and the next case starts
    // from them.
    const std::string before = Snapshot();
    ui().Clear();
    Script([&](CDialog* d) {
      SetRows(Dlg(d)->m_lines1, c.rows);
      return IDOK;
    });
    CAxisGridDlg dlg;
    const int result = dlg.DoModal();
    if (c.badRow) {
      EXPECT_NE(result, IDOK);
      EXPECT_EQ(ui().LastMessage(), CString(FormatC("第%d行", c.badRow).c_str()) + refused);
      EXPECT_EQ(Snapshot(), before);
      continue;
    }
    ASSERT_EQ(result, IDOK);
    const AxisGrid& g = *AxisGrids().grids.at(0);
    ASSERT_EQ(g.lines1.size(), c.lines);
    // Compared with a tolerance because sums of 7.2 are not exact in binary.
    EXPECT_NEAR(g.lines1.back().position, c.last, 1e-12);
    for (const AxisLine& l : g.lines1) EXPECT_EQ(l.flag, c.letters ? kAxisLineLettered : kAxisLineNumbered);
    bool e = false;
    EXPECT_EQ(ReadAxisGridFields(e).at(0).letters1, c.letters);
  }
}
}  // namespace
