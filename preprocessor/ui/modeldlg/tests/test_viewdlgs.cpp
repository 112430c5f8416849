// The display colour and font dialog, the select-by-property dialog and the tower display
// driven by scripts: list and switches, colour and font answers, "应用" against Cancel, the
// sample's picture; each selection condition and scope; the tower of an element and the range
// of the tower number.
#include <cstring>
#include <functional>

#include "modeldlg/colorfontdlg.h"
#include "view/coloroptions.h"
#include "modeldlg/tests/dialogtest.h"
#include "frame/framedraw.h"
#include "shell/shell.h"
#include "shell/shelldraw.h"
#include "solid/solid.h"
#include "solid/soliddraw.h"
#include "wall/walldraw.h"
#include "wall/wallkind.h"
#include "model/modelkinds.h"
#include "model/selectfilter.h"
#include "modeldlg/picturepick.h"
#include "modeldlg/selectdlgs.h"
#include "view/viewtransform.h"

namespace {

class ViewDialogs : public DialogTest {
 protected:
  // The shell, solid and wall kinds are installed first, then the drawing parts, and only then
  // does the base fixture set up the model.
  void SetUp() override {
    InstallShellKind();
    InstallSolidKind();
    InstallWallKind();
    // The drawing parts, as the program installs them: the tower display draws through them.
    InstallFrameDrawing();
    InstallShellDrawing();
    InstallWallDrawing();
    InstallSolidDrawing();
    DialogTest::SetUp();
    // The colour options are shared by the whole program and the colour test writes to them, so
    // each test starts from the defaults.
    ViewColors().SetDefaults();
    Model().viewSettings.viewMode = 3;  // every shown object counts as displayed
  }
  // The numbers come in table order and are not sorted, so the expected lists have to follow the
  // order in which the nodes were added.
  static std::vector<int> SelectedNodes() {
    std::vector<int> v;
    for (int p = 0; p < Model().nodes.GetCount(); ++p)
      if (Model().nodes.GetAt(p)->selected) v.push_back(Model().nodes.GetAt(p)->number);
    return v;
  }
  static std::vector<int> SelectedFrames() { return SelectedNumbersIn(FrameData().table); }
  // Covers nodes, frame elements and shells, the kinds this fixture's tests create and select. A
  // test that selects walls or solids would have to clear those as well.
  static void ClearAll() {
    for (int p = 0; p < Model().nodes.GetCount(); ++p) Model().nodes.GetAt(p)->selected = 0;
    ClearSelectionIn(FrameData().table);
    ClearSelectionIn(ShellData().table);
  }
};

TEST_F(ViewDialogs, ColourFontListApplyAndCancel) {
  // A copy, because the dialog writes into the very object that ViewColors() returns; a reference
  // would compare it with itself.
  const ColorOptions before = ViewColors();
  const int32_t item6 = before.items[5];
  // Cancel after changing a colour, the background and a switch: nothing is written.
  {
    CColorFontDlg dlg;
    bool layersOpened = false;
    // Replaces the opening of the layers dialog with a flag, so the button can be tested without a
    // second dialog.
    dlg.m_openLayers = [&] { layersOpened = true; };
    Run(dlg, [&](CDialog* w) {
      EXPECT_EQ(w->GetWindowText(), CString("显示颜色和字体"));
      const CWnd* list = w->GetDlgItem(kColorList);
      EXPECT_EQ(list->m_items.size(), 34u);
      // EXPECT_EQ does not stop the script, and the lines below index up to 33, so a wrong count
      // has to leave here. ASSERT_EQ is no choice in this lambda: it returns without a value, but
      // the script must return an int.
      if (list->m_items.size() != 34u) return IDCANCEL;
      EXPECT_EQ(list->m_items[0], CString("节点单元选中时的颜色"));
      EXPECT_EQ(list->m_items[24], CString("节点约束、质量、弹簧、指定位移的标识颜色"));
      EXPECT_EQ(list->m_items[33], CString("自动剖分边界的颜色"));
      EXPECT_EQ(list->m_curSel, 0);
      EXPECT_FALSE(Enabled(w, kColorApply));
      EXPECT_EQ(w->GetDlgItem(kColorPrintBlack)->m_check, before.printBlack);
      SelectItem(w, kColorList, 5);
      // The answer is queued before the button is pressed, because the press asks for the colour
      // and takes the next answer.
      hooks.m_colorAnswers.push_back(0x123456);
      Press(w, kColorFore);
      EXPECT_TRUE(Enabled(w, kColorApply));
      hooks.m_colorAnswers.push_back(0x0A0B0C);
      Press(w, kColorBack);
      // The sample: the background fill at its corner, the item's colour in its inner frame.
      auto* d = static_cast<CColorFontDlg*>(w);
      CDib dib(200, 100);
      CDC dc(&dib);
      // The sample is painted into a 200 x 100 picture in memory, so single pixels can be read
      // back. It shows the new colours although Cancel later leaves the stored ones as they were:
      // the dialog works on its own copy.
      d->PaintSample(dc, CRect(0, 0, 200, 100));
      EXPECT_EQ(dib.GetPixel(1, 1), COLORREF(0x0A0B0C));
      EXPECT_EQ(dib.GetPixel(20, 50), COLORREF(0x123456)) << "the thin frame 20 pixels in";
      ClickItem(w, kColorLayerCheck);
      Press(w, kColorLayers);
      return IDCANCEL;
    });
    EXPECT_TRUE(layersOpened);
    EXPECT_EQ(ViewColors().items[5], item6);
    EXPECT_EQ(ViewColors().back, before.back);
    EXPECT_EQ(ViewColors().toLayer, before.toLayer);
  }
  // "应用" writes at once and Cancel keeps what was applied; a font of 12 points comes back
  // with a negative height and is kept positive.
  CColorFontDlg dlg;
  Run(dlg, [&](CDialog* w) {
    SelectItem(w, kColorList, 2);
    LOGFONT lf;
    // A negative lfHeight is the character height without the internal leading. At 96 dots per
    // inch, 12 points are 12 * 96 / 72 = 16 pixels, hence -16; the project keeps 16.
    lf.lfHeight = -16;
    std::strcpy(lf.lfFaceName, "黑体");
    // The font answer also carries a colour, which goes to the item selected in the list, here
    // index 2.
    hooks.m_fontAnswers.push_back({true, lf, 0x00FF00});
    Press(w, kColorFont);
    ClickItem(w, kColorPrintBlack);
    Press(w, kColorApply);
    // Once applied there is nothing left to write, so the button goes off again until the next
    // change.
    EXPECT_FALSE(Enabled(w, kColorApply));
    return IDCANCEL;
  });
  EXPECT_EQ(ViewColors().items[2], 0x00FF00);
  EXPECT_EQ(ViewColors().printBlack, before.printBlack ? 0 : 1);
  EXPECT_EQ(Model().project.labelFont.height, 16);
  EXPECT_STREQ(Model().project.labelFont.faceName, "黑体");
  // OK writes the copies back.
  CColorFontDlg ok;
  Run(ok, [&](CDialog* w) {
    // Index 33 is the last of the 34 items, so this also covers the end of the colour table.
    SelectItem(w, kColorList, 33);
    hooks.m_colorAnswers.push_back(0x445566);
    Press(w, kColorFore);
    return IDOK;
  });
  EXPECT_EQ(ViewColors().items[33], 0x445566);
}

TEST_F(ViewDialogs, SelectByPropertyConditionsAndScopes) {
  MakeProperties();
  SectRecord s2;
  s2.name = "B200";
  // MakeProperties has already supplied section 1, so this one becomes number 2. Entry 0 of the
  // list is "no condition", so list index and section number agree.
  Model().sections.Add(s2);
  // A portal frame in the xz plane: columns a-c and b-d, the beam c-d on top, and a shell that
  // fills it.
  const int a = N(0, 0, 0), b = N(6, 0, 0), c = N(0, 0, 3), d = N(6, 0, 3);
  const int colA = AddFrameElement(a, c, false), colB = AddFrameElement(b, d, false);
  const int beam = AddFrameElement(c, d, false);
  F(beam).SetSection(2, 0);
  F(colA).SetSection(1, 0);
  F(colB).SetSection(1, 0);
  // The corners run around the opening; in the order a, b, c, d the edges would cross.
  const int shell = AddShell(a, b, d, c);
  ShellData().table.GetByID(shell)->material = 1;
  // Node d on a hidden layer: not displayed.
  Model().layers.layers.Add(DrawingLayer("隐藏", 'N'));
  // Only node d moves to the new layer, number 1. The beam and the column that end in d stay on
  // layer 0 and still count as displayed, as the cases below expect.
  Model().nodes.GetByID(d)->layer = 1;
  // Taken after the model is complete, for the comparison at the end of the test.
  const std::vector<uint8_t> before = BuildProjectImage();

  struct Case {
    const char* what;
    // Sets the controls of a freshly opened dialog, so anything a case does not touch keeps its
    // default, including the check for displayed objects only.
    std::function<void(CDialog*)> set;
    std::vector<int> nodes, frames;
    bool shell;
  };
  // The displayed check does not hold back a search by number: hidden node d is found although the
  // check is left on. A search by the hidden layer finds d only with the check off.
  const std::vector<Case> cases = {
      {"section 2, all scopes off: the beam-columns of that section",
       [](CDialog* w) {
         SelectItem(w, kSelSection, 2);
         // The checks are written directly instead of clicked, so they end at 0 whatever the
         // default was.
         for (UINT id : {kSelNodes, kSelBeams, kSelColumns, kSelWalls, kSelShells, kSelSolids})
           w->GetDlgItem(id)->m_check = 0;
       },
       {},
       {beam},
       false},
      {"section 1 and only columns",
       [](CDialog* w) {
         SelectItem(w, kSelSection, 1);
         w->GetDlgItem(kSelBeams)->m_check = 0;
       },
       {},
       {colA, colB},
       false},
      {"number of a hidden node",
       [d](CDialog* w) { SetItemText(w, kSelNumber, std::to_string(d).c_str()); },
       {d},
       {},
       false},
      {"layer 0, displayed only", [](CDialog* w) { SelectItem(w, kSelLayer, 1); }, {a, b, c}, {colA, colB, beam}, true},
      {"layer 0, hidden ones too",
       [](CDialog* w) {
         // Entry 0 means no condition, so layer n is entry n + 1: entry 1 is layer 0 and entry 2
         // is the hidden layer.
         SelectItem(w, kSelLayer, 1);
         // Node d is still missing from the result: the check only concerns display, and the layer
         // condition keeps d out.
         w->GetDlgItem(kSelDisplayedOnly)->m_check = 0;
       },
       {a, b, c},
       {colA, colB, beam},
       true},
      {"hidden layer without the displayed check",
       [](CDialog* w) {
         SelectItem(w, kSelLayer, 2);
         w->GetDlgItem(kSelDisplayedOnly)->m_check = 0;
       },
       {d},
       {},
       false},
      {"material: not for nodes", [](CDialog* w) { SelectItem(w, kSelMaterial, 1); }, {}, {colA, colB, beam}, true},
      {"no condition selects nothing", [](CDialog*) {}, {}, {}, false},
  };
  for (const Case& k : cases) {
    ClearAll();
    CSelectByPropertyDlg dlg;
    // Select and exit also ends the dialog with IDCANCEL, so the return value does not tell
    // whether anything was selected. The checks below look at the objects themselves.
    EXPECT_EQ(Run(dlg,
                  [&](CDialog* w) {
                    k.set(w);
                    return kSelAndExit;
                  }),
              IDCANCEL);
    EXPECT_EQ(SelectedNodes(), k.nodes) << k.what;
    EXPECT_EQ(SelectedFrames(), k.frames) << k.what;
    EXPECT_EQ(ShellData().table.GetByID(shell)->selected != 0, k.shell) << k.what;
  }
  // "立即选择但不退出" selects and stays; "退出但不做选择" leaves the selection alone.
  ClearAll();
  CSelectByPropertyDlg dlg;
  Run(dlg, [&](CDialog* w) {
    EXPECT_EQ(w->GetWindowText(), CString("通过对象属性选择对象"));
    EXPECT_EQ(w->GetDlgItem(kSelSection)->m_items[0], CString("不需要此条件"));
    EXPECT_EQ(w->GetDlgItem(kSelSection)->m_items[2], CString("B200"));
    EXPECT_EQ(w->GetDlgItem(kSelStorey)->m_items.size(), 1u) << "no storeys";
    EXPECT_EQ(w->GetDlgItem(kSelLayer)->m_items[2], CString("隐藏"));
    SelectItem(w, kSelSection, 2);
    Press(w, kSelNow);
    EXPECT_FALSE(w->IsEnded());
    EXPECT_EQ(SelectedFrames(), std::vector<int>{beam});
    // A new condition is chosen but not carried out. If leaving the dialog selected anything, the
    // two columns of section 1 would show up in the check after it.
    SelectItem(w, kSelSection, 1);
    return IDCANCEL;
  });
  EXPECT_EQ(SelectedFrames(), std::vector<int>{beam});
  ClearAll();
  EXPECT_EQ(BuildProjectImage(), before) << "selection is not saved";
}

TEST_F(ViewDialogs, StoreyConditionInAStoreyModel) {
  MakeStoreys(2, 3.0);
  // Two storeys of 3.0 reach up to 6, so the node at 10 lies in no storey and gets -1.
  const int a = N(0, 0, 0), b = N(0, 0, 3), free = N(0, 0, 10);
  ASSERT_EQ(Model().nodes.GetByID(free)->storey, -1);
  CSelectByPropertyDlg dlg;
  Run(dlg, [&](CDialog* w) {
    const std::vector<CString> want = {"不需要此条件", "-1层,即不在任何层范围内", "第 0层", "第 1层", "第 2层"};
    EXPECT_EQ(w->GetDlgItem(kSelStorey)->m_items, want);
    // Storey s is entry s + 2, because "no condition" and storey -1 come first; entry 1 is
    // therefore -1.
    SelectItem(w, kSelStorey, 1);
    w->GetDlgItem(kSelDisplayedOnly)->m_check = 0;
    return kSelAndExit;
  });
  EXPECT_EQ(SelectedNodes(), std::vector<int>{free});
  (void)a, (void)b;
}

TEST_F(ViewDialogs, TowersOfElementsAndTheNumberRange) {
  const int a = N(0, 0, 0), b = N(6, 0, 0), c = N(0, 0, 3), d = N(6, 0, 3);
  Model().nodes.GetByID(b)->tower = 2;
  Model().nodes.GetByID(d)->tower = 2;
  const struct {
    int i, j, tower;
  } frames[] = {{a, b, 2}, {b, a, 2}, {a, c, 1}, {c, b, 1}, {b, c, 1}, {a, d, 2}, {a, 999, 1}};
  // On a level element the larger tower wins, in either direction: a-b and b-a give 2. Otherwise
  // the upper end decides: c-b gives 1 from c, and a-d gives 2 from d. With the missing node 999
  // the remaining end a gives 1.
  for (const auto& f : frames) EXPECT_EQ(FrameTower(f.i, f.j), f.tower) << f.i << "-" << f.j;
  const struct {
    std::vector<int32_t> nodes;
    int tower;
  } lists[] = {{{a, b, d, c}, 1}, {{a, b, d}, 2}, {{a, b, c}, 1}, {{b, d, c}, 1}, {{0, a, b}, 2}, {{0, -1}, 0}};
  // The highest node decides, and among equally high ones the last in the list: in a, b, d, c both
  // d and c are at 3, and c gives 1. Numbers of 0 or below are skipped; if none is left the result
  // is 0.
  for (const auto& l : lists) EXPECT_EQ(NodeListTower(l.nodes.data(), static_cast<int>(l.nodes.size())), l.tower);

  AddFrameElement(c, d, false);  // level ends: the larger tower, 2
  AddFrameElement(a, c, false);  // tower 1
  CTowerDisplayDlg dlg;
  Run(dlg, [&](CDialog* w) {
    auto* t = static_cast<CTowerDisplayDlg*>(w);
    EXPECT_EQ(w->GetWindowText(), CString("多塔结构各塔显示对话框"));
    EXPECT_EQ(Text(w, kTowerNumber), CString("1"));
    for (const char* bad : {"0", "101"}) {
      // Cleared for each value, so exactly one message has to come from 0 and one from 101.
      hooks.m_messages.clear();
      SetItemText(w, kTowerNumber, bad);
      Press(w, kTowerShow);
      EXPECT_EQ(hooks.m_messages.size(), 1u) << bad;
    }
    SetItemText(w, kTowerNumber, "2");
    Press(w, kTowerShow);
    // m_drawn[0] counts nodes and m_drawn[1] frame elements. Tower 2 has the nodes b and d and the
    // element c-d; tower 1 has a and c and the element a-c, so the numbers are the same for both.
    EXPECT_EQ(t->m_drawn[0], 2);
    EXPECT_EQ(t->m_drawn[1], 1);
    SetItemText(w, kTowerNumber, "1");
    Press(w, kTowerShow);
    EXPECT_EQ(t->m_drawn[0], 2);
    EXPECT_EQ(t->m_drawn[1], 1);
    return IDOK;
  });
}

TEST_F(ViewDialogs, SelectionOptionsPanel) {
  // The panel changes the program's own filter, not a copy, so the flags are read from it after
  // each click. It is reset here and once more at the end so that no other test inherits it.
  SelectFilter& f = SelectionFilter();
  f = SelectFilter();
  SelectOptions().exclusiveKind = 0;
  VekView().workPlaneKind = 3;
  // The full panel outside a storey plan: beams and columns go together.
  auto* p = new CSelectOptionDlg();
  // Has to be set before Create, which lays out the panel. The second panel below leaves it alone
  // and comes up short.
  p->m_short = 0;
  ASSERT_TRUE(p->Create(nullptr));
  EXPECT_EQ(p->GetWindowText(), CString("对象选择选项"));
  EXPECT_FALSE(Enabled(p, kOptBeams));
  EXPECT_TRUE(Enabled(p, kOptBeamColumns));
  EXPECT_EQ(p->GetDlgItem(kOptBeamColumns)->m_check, 1);
  EXPECT_TRUE(p->GetDlgItem(kOptRegions)->IsWindowVisible());
  // Outside a storey plan one check stands for both kinds, so a single click clears beams and
  // columns together.
  ClickItem(p, kOptBeamColumns);
  EXPECT_FALSE(f.beams || f.columns);
  ClickItem(p, kOptRegions);
  EXPECT_TRUE(f.regions);
  // Exclusive: checking nodes leaves only nodes.
  ClickItem(p, kOptExclusive);
  EXPECT_EQ(SelectOptions().exclusiveKind, 1);
  ClickItem(p, kOptNodes);  // nodes were on: off, then on again
  ClickItem(p, kOptNodes);
  EXPECT_TRUE(f.OnlyNodes()) << f.Describe().GetString();
  // Invert, all (mesh boundaries with it outside operation 600), none.
  ClickItem(p, kOptExclusive);
  // The exclusive mode was switched off just before, with nodes as the only kind on. Inverting
  // therefore turns nodes off and the others on, and the common check for beams and columns
  // follows.
  Press(p, kOptInvert);
  EXPECT_FALSE(f.nodes);
  EXPECT_TRUE(f.beams && f.columns && f.walls && f.shells && f.solids);
  EXPECT_EQ(p->GetDlgItem(kOptBeamColumns)->m_check, 1);
  Press(p, kOptNone);
  EXPECT_FALSE(f.beams || f.nodes || f.regions);
  Model().viewSettings.currentOperation = 600;
  Press(p, kOptAll);
  EXPECT_TRUE(f.nodes && f.beams && f.solids);
  EXPECT_FALSE(f.meshBoundaries);
  Model().viewSettings.currentOperation = 0;
  Press(p, kOptAll);
  EXPECT_TRUE(f.meshBoundaries);
  p->DestroyWindow();

  // The short panel in the plan of a storey model: beams apart from columns, no region kinds.
  MakeStoreys(1, 3.0);
  // Together with the storeys made above this is a storey plan, where beams and columns have
  // separate checks and the common one is disabled.
  VekView().workPlaneKind = 1;
  f = SelectFilter();
  p = new CSelectOptionDlg();
  ASSERT_TRUE(p->Create(nullptr));
  EXPECT_FALSE(p->GetDlgItem(kOptRegions)->IsWindowVisible());
  EXPECT_TRUE(Enabled(p, kOptBeams));
  EXPECT_FALSE(Enabled(p, kOptBeamColumns));
  ClickItem(p, kOptColumns);
  EXPECT_TRUE(f.beams);
  EXPECT_FALSE(f.columns);
  p->DestroyWindow();
  // The work plane kind is shared state too, so it goes back to the value set at the start of the
  // test.
  VekView().workPlaneKind = 3;
  f = SelectFilter();
}

TEST_F(ViewDialogs, PicturePickReturnsTheCellOrNothing) {
  CPicturePickDlg pick(30, 40);
  EXPECT_EQ(Run(pick,
                [](CDialog* w) {
                  EXPECT_EQ(Text(w, IDCANCEL), CString("不做任何选择而退出"));
                  EXPECT_NE(w->GetDlgItem(502), nullptr);
                  // 0x400 is WM_USER. This stands for a click on a cell of the picture grid: the 3
                  // sent comes back as 4 in m_result. The message itself ends the dialog with
                  // IDOK, so the IDCANCEL returned next has no effect.
                  w->SendMessage(0x400 + 10, 3, 0);
                  return IDCANCEL;
                }),
            IDOK);
  EXPECT_EQ(pick.m_result, 4);
  CPicturePickDlg none(0, 0);
  EXPECT_EQ(Run(none, [](CDialog*) { return IDCANCEL; }), IDCANCEL);
  // Leaving without a choice gives -1, so a caller can tell it from a picked cell.
  EXPECT_EQ(none.m_result, -1);
}

}  // namespace
