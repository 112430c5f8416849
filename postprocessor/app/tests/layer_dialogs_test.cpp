// The layer and storey display dialogs driven by scripts: their texts and columns, clicks,
// the two buttons, OK and Cancel, and the flags kept in the profile across a new document.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/LayerDialogs.h"
#include "app/MainFrame.h"
#include "doc/ModelStore.h"
#include "app/PostaApp.h"
#include "app/PostaCommands.h"
#include "app/tests/profilefixture.h"
#include "doc/PostaDoc.h"
#include "doc/Settings.h"
#include "ui/testhooks.h"

namespace fs = std::filesystem;

namespace {

// Plays the user in the layer and storey display dialogs. A test queues a lambda in
// hooks.m_dialogScripts, then runs the dialog; the lambda clicks and checks controls, and the
// button id it returns becomes the result of DoModal. The fixture refills the shared model store
// before each test, so expected flags and colours follow from Fill. Edits are judged twice: in the
// list rows while the dialog is open, and in the store and settings once it has closed. The last
// test opens both dialogs through the main frame's commands and follows the flags through the
// profile.
class LayerDialogs : public ScriptedProfileTest {
 protected:
  void SetUp() override {
    ScriptedProfileTest::SetUp();
    ::setenv("XDG_CONFIG_HOME", cfg.string().c_str(), 1);
    // The store is shared by the whole process, so it is emptied first; Fill appends, and leftover
    // records would upset the row counts and indexes used below.
    ClearModelStore();
    Fill();
  }
  void TearDown() override {
    ClearModelStore();
    ScriptedProfileTest::TearDown();
  }
  // Three layers and three storey records (record 1: no storey), one node so a closing document
  // keeps its display settings.
  static void Fill() {
    // Numbers start at 1 while rows and indexes start at 0. The colour depends on the index:
    // record 1 gets RGB(10, 20, 30) and record 2 gets RGB(20, 20, 30), the values the tests look
    // for. The shown flag is not set here, so the records keep their default, which is shown.
    PostaModelStore& m = ModelStore();
    const char* names[] = {"柱", "梁", "墙"};
    for (int i = 0; i < 3; ++i) {
      DLayerBase l;
      l.number = static_cast<int16_t>(i + 1);
      l.SetName(names[i]);
      l.colour = RGB(10 * i, 20, 30);
      m.layers.Add(l);
      DLevelBase v;
      v.number = static_cast<int16_t>(i + 1);
      // Gives elevations 0, 3.5 and 7 with heights 0, 3.5 and 3.5; the storey dialog test expects
      // these same numbers as text with four decimals.
      v.elevation = 3.5f * i;
      v.height = i ? 3.5f : 0;
      m.levels.Add(v);
    }
    ViewNode n;
    n.number = 1;
    m.nodes.Add(n);
  }
  // Returns a copy in index order, so a result taken before a dialog can be compared with the
  // store after it.
  static std::vector<int> LayerFlags() {
    std::vector<int> f;
    for (int i = 0; i < ModelStore().layers.GetCount(); ++i) f.push_back(ModelStore().layers.GetAt(i)->shown);
    return f;
  }
  static std::vector<int> LevelFlags() {
    std::vector<int> f;
    for (int i = 0; i < ModelStore().levels.GetCount(); ++i) f.push_back(ModelStore().levels.GetAt(i)->shown);
    return f;
  }
  // The cast is unchecked and the pointer is dereferenced at once, so id must be the list of the
  // dialog that is open: kLayerList for layers, kLevelList for storeys.
  static CDisplayList& ListOf(CDialog* d, UINT id) { return *static_cast<CDisplayList*>(d->GetDlgItem(id)); }
};

}  // namespace

TEST_F(LayerDialogs, LayerDialogTextsColumnsAndRows) {
  CLayerDlg dlg;
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    EXPECT_EQ(d->GetWindowText(), CString("图层显示控制对话框"));
    if (!ExpectControls(d, {{kLayerSaveCheck, "关闭文档时保存、打开文档时读取图层显示数据"},
                            {kOnElevationCheck, "图层显示与否在立面下起作用"},
                            {kShowAllButton, "显示所有图层(&A)"},
                            {kInvertButton, "显示<->不显示(&I)"}}))
      return IDCANCEL;
    // The switches start from the settings (both on by default).
    EXPECT_EQ(d->GetDlgItem(kLayerSaveCheck)->m_check, 1);
    EXPECT_EQ(d->GetDlgItem(kOnElevationCheck)->m_check, 1);
    CDisplayList& list = ListOf(d, kLayerList);
    CRect rc;
    list.GetClientRect(&rc);
    const int w = rc.Width();
    // ASSERT_EQ returns without a value, which a script returning int cannot do. The failure is
    // therefore recorded by hand and the script leaves before it indexes missing columns.
    if (list.m_columns.size() != 3u) {
      ADD_FAILURE() << "list.m_columns.size()";
      return IDCANCEL;
    }
    EXPECT_EQ(list.m_columns[0].title, CString("图层名称"));
    EXPECT_EQ(list.m_columns[0].width, w / 2);
    EXPECT_EQ(list.m_columns[1].title, CString("显示颜色"));
    EXPECT_EQ(list.m_columns[1].width, w / 5);
    EXPECT_EQ(list.m_columns[2].title, CString("是否显示"));
    EXPECT_EQ(list.m_columns[2].width, w / 4);
    if (list.m_rows.size() != 3u) {
      ADD_FAILURE() << "list.m_rows.size()";
      return IDCANCEL;
    }
    EXPECT_EQ(list.m_rows[1].texts[0], CString("梁"));
    // The colour column has no text: the colour is kept in the row's data and painted as a swatch.
    EXPECT_EQ(list.m_rows[1].texts[1], CString(""));
    EXPECT_EQ(list.m_rows[1].texts[2], CString("显示"));
    // Image 2 goes with a shown row and image 1 with a hidden one.
    EXPECT_EQ(list.m_rows[1].images[2], 2);
    EXPECT_EQ(list.m_rows[2].data, RGB(20, 20, 30));
    // The swatch: the row's colour in column 1, inset 5 by 2 pixels.
    list.Paint();
    const CRect s = list.SwatchRect(2), cell = list.CellRect(2, 1);
    EXPECT_EQ(s, CRect(cell.left + 5, cell.top + 2, cell.right - 5, cell.bottom - 2));
    EXPECT_EQ(list.m_paintDib.GetPixel(s.CenterPoint().x, s.CenterPoint().y), RGB(20, 20, 30));
    // Two pixels in and one down lies in the margin left by the inset, so this point must not have
    // the swatch colour.
    EXPECT_NE(list.m_paintDib.GetPixel(cell.left + 2, cell.top + 1), RGB(20, 20, 30));
    // A column of 10 pixels or less shows no swatch.
    list.m_columns[1].width = 10;
    // Insets of 5 on both sides use up the whole width: 10 - 5 - 5 = 0.
    EXPECT_TRUE(list.SwatchRect(2).IsRectEmpty());
    return IDCANCEL;
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(hooks.m_dialogsShown.back(), &kLayerDlgTpl);
}

TEST_F(LayerDialogs, LayerClicksButtonsOkAndCancel) {
  const std::vector<int> before = LayerFlags();
  // Cancel after toggling and recolouring: the store and the switches stay.
  {
    CLayerDlg dlg;
    // The answer has to be queued before the click on row 1's colour column, which opens the
    // colour dialog.
    hooks.m_colorAnswers.push_back(RGB(1, 2, 3));
    hooks.m_dialogScripts.push_back([](CDialog* d) {
      CDisplayList& list = ListOf(d, kLayerList);
      list.Click(0, 2);
      list.Click(1, 1);
      ClickItem(d, kLayerSaveCheck);
      ClickItem(d, kInvertButton);
      return IDCANCEL;
    });
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(LayerFlags(), before);
    EXPECT_EQ(ModelStore().layers.GetAt(1)->colour, RGB(10, 20, 30));
    // Still 1 although the script clicked the save box, because switches are stored on OK as the
    // flags are.
    EXPECT_EQ(PostaSettings().options.SLLayerPara, 1);
  }
  // A table of clicks and their outcome on OK.
  struct Case {
    // Names the case in failure messages.
    const char* what;
    std::vector<std::pair<int, int>> clicks;  // row, column
    std::vector<UINT> buttons;
    long colour;  // the colour dialog's answer (-1: Cancel)
    // The flags expected after OK, one per row; colour1 below is the colour expected for row 1,
    // the row that the colour cases click.
    std::vector<int> shown;
    COLORREF colour1;
  } cases[] = {
      {"name column changes nothing", {{0, 0}, {2, 0}}, {}, -1, {1, 1, 1}, RGB(10, 20, 30)},
      {"display column toggles", {{0, 2}, {2, 2}, {2, 2}}, {}, -1, {0, 1, 1}, RGB(10, 20, 30)},
      {"colour column takes the chosen colour", {{1, 1}}, {}, RGB(200, 100, 50), {1, 1, 1}, RGB(200, 100, 50)},
      {"colour dialog cancelled keeps the colour", {{1, 1}}, {}, -1, {1, 1, 1}, RGB(10, 20, 30)},
      {"invert", {{1, 2}}, {kInvertButton}, -1, {0, 1, 0}, RGB(10, 20, 30)},
      {"show all after invert", {}, {kInvertButton, kShowAllButton}, -1, {1, 1, 1}, RGB(10, 20, 30)},
  };
  // Clicks run before buttons, and the expected flags count on it. In the invert case, clicking
  // row 1 gives {1, 0, 1} and the button then gives {0, 1, 0}. In the toggle case row 2 is clicked
  // twice and ends where it began.
  for (const Case& c : cases) {
    // The OK of the previous case wrote its flags and colour to the store, so each case starts
    // from a fresh table.
    ClearModelStore();
    Fill();
    CLayerDlg dlg;
    hooks.m_colorAnswers.push_back(c.colour);
    hooks.m_dialogScripts.push_back([&](CDialog* d) {
      CDisplayList& list = ListOf(d, kLayerList);
      for (auto [r, col] : c.clicks) list.Click(r, col);
      for (UINT b : c.buttons) ClickItem(d, b);
      // The rows follow the records.
      for (size_t i = 0; i < c.shown.size(); ++i) {
        EXPECT_EQ(list.m_rows[i].texts[2], CString(c.shown[i] ? "显示" : "不显示")) << c.what;
        EXPECT_EQ(list.m_rows[i].images[2], c.shown[i] ? 2 : 1) << c.what;
      }
      EXPECT_EQ(list.m_rows[1].data, c.colour1) << c.what;
      return IDOK;
    });
    ASSERT_EQ(dlg.DoModal(), IDOK) << c.what;
    // Cases that do not click the colour column leave their answer unused; without this it could
    // answer a later case's colour dialog.
    hooks.m_colorAnswers.clear();
    EXPECT_EQ(LayerFlags(), c.shown) << c.what;
    EXPECT_EQ(ModelStore().layers.GetAt(1)->colour, c.colour1) << c.what;
    EXPECT_EQ(ModelStore().layers.GetAt(1)->name, "梁") << c.what;
  }
}

TEST_F(LayerDialogs, LevelDialogTextsRowsAndToggles) {
  CLevelDlg dlg;
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    EXPECT_EQ(d->GetWindowText(), CString("楼层显示控制对话框"));
    EXPECT_EQ(d->GetDlgItem(kLevelSaveCheck)->GetWindowText(), CString("关闭文档时保存、打开文档时读取楼层显示数据"));
    EXPECT_EQ(d->GetDlgItem(kOnElevationCheck)->GetWindowText(), CString("楼层显示与否在立面下起作用"));
    EXPECT_EQ(d->GetDlgItem(kShowAllButton)->GetWindowText(), CString("显示所有楼层(&A)"));
    CDisplayList& list = ListOf(d, kLevelList);
    CRect rc;
    list.GetClientRect(&rc);
    const int w = rc.Width();
    const char* titles[] = {"楼层号", "是否显示", "层高", "标高"};
    // In the order of the titles; the integer divisions must match the dialog's own, as the widths
    // are compared exactly.
    const int widths[] = {w / 3, w / 4, w / 6, w / 6};
    if (list.m_columns.size() != 4u) {
      ADD_FAILURE() << "list.m_columns.size()";
      return IDCANCEL;
    }
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(list.m_columns[c].title, CString(titles[c]));
      EXPECT_EQ(list.m_columns[c].width, widths[c]);
    }
    // Record 1 is the storey -1 with the no-storey note; record 2 is storey 0.
    const char* firsts[] = {"第-1层[不属于任何层]", "第0层", "第1层"};
    const char* heights[] = {"0.0000", "3.5000", "3.5000"};
    const char* elevations[] = {"0.0000", "3.5000", "7.0000"};
    if (list.m_rows.size() != 3u) {
      ADD_FAILURE() << "list.m_rows.size()";
      return IDCANCEL;
    }
    for (int r = 0; r < 3; ++r) {
      EXPECT_EQ(list.m_rows[r].texts[0], CString(firsts[r]));
      EXPECT_EQ(list.m_rows[r].texts[1], CString("显示"));
      EXPECT_EQ(list.m_rows[r].texts[2], CString(heights[r]));
      EXPECT_EQ(list.m_rows[r].texts[3], CString(elevations[r]));
    }
    // Column 1 toggles; the other columns do nothing.
    list.Click(1, 1);
    list.Click(0, 0);
    list.Click(2, 2);
    list.Click(2, 3);
    EXPECT_EQ(list.m_rows[1].texts[1], CString("不显示"));
    EXPECT_EQ(list.m_rows[1].images[1], 1);
    // Both dialogs use this control id, but here it sets levDispToElev, while in the layer dialog
    // it sets layDispToElev.
    ClickItem(d, kOnElevationCheck);
    return IDOK;
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(LevelFlags(), (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(PostaSettings().options.levDispToElev, 0);
  EXPECT_EQ(PostaSettings().options.SLLevelPara, 1);
  EXPECT_EQ(PostaSettings().options.layDispToElev, 1);  // the layer switch is the layer dialog's
  // Invert, then Cancel: nothing moves.
  CLevelDlg again;
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    ClickItem(d, kInvertButton);
    // A new dialog takes its switches from the settings, so the box shows the 0 stored by the
    // previous OK.
    EXPECT_EQ(d->GetDlgItem(kOnElevationCheck)->m_check, 0);
    return IDCANCEL;
  });
  ASSERT_EQ(again.DoModal(), IDCANCEL);
  // An applied invert would have given {0, 1, 0}.
  EXPECT_EQ(LevelFlags(), (std::vector<int>{1, 0, 1}));
}

TEST_F(LayerDialogs, MenuCommandsRunTheDialogsAndTheFlagsSurviveANewDocument) {
  CPostaApp app;
  // Just the program name, so no job file is passed to the start.
  char* argv[] = {(char*)"posta"};
  app.SetArgs(1, argv);
  ASSERT_TRUE(app.InitInstance());
  auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
  ASSERT_TRUE(frame);
  // Filled after InitInstance, so the flags below are measured on the three known rows.
  ClearModelStore();
  Fill();
  hooks.m_colorAnswers.push_back(RGB(0, 0, 255));
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    ListOf(d, kLayerList).Click(2, 2);
    ListOf(d, kLayerList).Click(0, 1);
    ClickItem(d, kOnElevationCheck);
    return IDOK;
  });
  frame->SendMessage(WM_COMMAND, MAKEWPARAM((int)kCmdLayerDialog, 0), 0);
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    // The display column is column 1 in the storey list but column 2 in the layer list.
    ListOf(d, kLevelList).Click(0, 1);
    return IDOK;
  });
  frame->SendMessage(WM_COMMAND, MAKEWPARAM((int)kCmdLevelDialog, 0), 0);
  ASSERT_EQ(hooks.m_dialogsShown.size(), 2u);
  EXPECT_EQ(hooks.m_dialogsShown[0], &kLayerDlgTpl);
  EXPECT_EQ(hooks.m_dialogsShown[1], &kLevelDlgTpl);
  EXPECT_EQ(LayerFlags(), (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(LevelFlags(), (std::vector<int>{0, 1, 1}));
  // Closing the document writes the settings to the profile; a new one reads them back onto a
  // fresh table.
  CPostaDoc doc;
  doc.DeleteContents();
  ASSERT_TRUE(fs::exists(PostaProfile().GetPath().GetString()));
  // Puts the settings in memory back to their defaults, so what is checked after loading must come
  // from the profile.
  ResetPostaSettings();
  Fill();
  EXPECT_EQ(LayerFlags(), (std::vector<int>{1, 1, 1}));
  // Loading comes after Fill because the saved flags and colours are applied to records already in
  // the table.
  LoadPostaSettings(CProfile(PostaProfile().GetPath()));
  EXPECT_EQ(LayerFlags(), (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(LevelFlags(), (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(ModelStore().layers.GetAt(0)->colour, RGB(0, 0, 255));
  EXPECT_EQ(PostaSettings().options.layDispToElev, 0);
  // With the save switch off, a new document keeps the table's own flags.
  PostaSettings().options.SLLayerPara = 0;
  // The switch itself is saved even when it is off. Storey flags have their own switch, still 1,
  // so after loading the layers show {1, 1, 1} while the storeys return as {0, 1, 1}.
  SavePostaSettings(PostaProfile());
  ClearModelStore();
  ResetPostaSettings();
  Fill();
  LoadPostaSettings(CProfile(PostaProfile().GetPath()));
  EXPECT_EQ(PostaSettings().options.SLLayerPara, 0);
  EXPECT_EQ(LayerFlags(), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(LevelFlags(), (std::vector<int>{0, 1, 1}));
  if (frame->m_hWnd) frame->SendMessage(WM_CLOSE);
  app.ExitInstance();
  // The app is local to this test, so the process-wide UI pointer is cleared before the app is
  // destroyed.
  SetPostaUi(nullptr);
}
