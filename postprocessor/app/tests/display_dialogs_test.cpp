// The colour and font dialog, the object display sheet and the result dialogs (node values,
// contour, member diagram, force texts) driven by scripts: texts and start values, the kinds the
// model holds, the fallbacks of remembered kinds, OK and Cancel, and the settings kept in the
// profile across a new document.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <analysislib/element_kinds.h>

#include "app/DisplayDialogs.h"
#include "app/FilterDlg.h"
#include "doc/ModelStore.h"
#include "doc/InfoText.h"
#include "doc/PostaKinds.h"
#include "doc/PostaObjects.h"
#include "doc/ReportModel.h"
#include "app/ResultDialogs.h"
#include "doc/ResultDisplay.h"
#include "doc/Settings.h"
#include "app/tests/profilefixture.h"
#include "base/gbk.h"
#include "ui/testhooks.h"

namespace {

struct DisplayDialogs : ScriptedProfileTest {
  void SetUp() override {
    ScriptedProfileTest::SetUp();
    ClearModelStore();
    TheResultDisplay().ClearAll();
    TheResultDisplay().filter = ResultFilter();
  }
  void TearDown() override {
    ClearModelStore();
    TheResultDisplay().ClearAll();
    ScriptedProfileTest::TearDown();
  }
  // A view of 400 x 300 pixels over a volume 40 units wide: 10 pixels per unit.
  void View() {
    ViewState& v = PostaSettings().view;
    v.viewport[0] = 0, v.viewport[1] = 0, v.viewport[2] = 400, v.viewport[3] = 300;
    v.volume[0] = -20, v.volume[1] = 20, v.volume[2] = -15, v.volume[3] = 15;
  }
};

CString Text(CDialog* d, UINT id) { return d->GetDlgItem(id)->GetWindowText(); }
bool Enabled(CDialog* d, UINT id) { return d->GetDlgItem(id)->IsWindowEnabled(); }

template <class T>
void AddRecord(StoreTable<T>& table, int number) {
  T r;
  r.number = number;
  table.Add(r);
}

}  // namespace

// The tables the kind table derives, entry by entry against the values the job loader, the object
// page and the result dialogs were written with; and the kind table against the service library's.
TEST(PostaKinds, DerivedTablesKeepTheirValues) {
  const int loaderTypes[] = {3, 7, 30, 6, 10, 8, 2, 5, 14, 11, 12, 17, 18};
  ASSERT_EQ(kPlKindType.size(), std::size(loaderTypes));
  for (size_t i = 0; i < kPlKindType.size(); ++i) EXPECT_EQ(kPlKindType[i], loaderTypes[i]) << i;

  const unsigned buttonIds[8] = {1194, 1178, 1179, 1180, 1181, 1182, 1183, 1200};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(kKindIds[i], buttonIds[i]) << i;

  ObjectShowSettings s;
  const struct {
    UINT id;
    const uint8_t* flag;
  } boxes[20] = {
      {1108, &s.Of(3)},    {1109, &s.ColumnsOf(3)}, {1110, &s.Of(30)},        {1111, &s.ColumnsOf(30)},
      {1112, &s.Of(8)},    {1113, &s.Of(6)},        {1114, &s.Of(7)},         {1115, &s.Of(10)},
      {1116, &s.Of(2)},    {1117, &s.Of(12)},       {1118, &s.Of(11)},        {1119, &s.Of(17)},
      {1120, &s.Of(18)},   {1121, &s.Of(14)},       {1122, &s.Of(5)},         {1126, &s.Of(kIntegrationItems)},
      {1123, &s.showNode}, {1124, &s.showNodeID},   {1125, &s.showElementID}, {1197, &s.showLDir}};
  ASSERT_EQ(kObjectShowBoxes, 20);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(kObjectShowIds[size_t(i)], boxes[i].id) << i;
    EXPECT_EQ(ObjectShowFlag(s, i), boxes[i].flag) << i;
  }

  // The pick bits, the storey report's lists and the number ranges the lines give, and the names
  // other code speaks of them by, against the numbers picking, the report and the range page were
  // written with.
  const struct {
    int type, pick, report, range;
  } numbers[] = {{3, 0x2, 2, 1},      {30, 0x4, 1, 2},
                 {8, 0x8, 3, 3},      {6, 0x10, 4, 4},
                 {7, 0x20, 5, 5},     {10, 0x40, 6, 6},
                 {2, 0x80, 7, 7},     {12, 0x100, 8, 8},
                 {11, 0x200, 9, 9},   {17, 0x400, 10, 10},
                 {18, 0x800, 11, 11}, {14, 0x1000, 12, 12},
                 {5, 0x2000, 13, 13}, {kIntegrationItems, 0x4000, 0, -1}};
  ASSERT_EQ(std::size(numbers), kPostaKinds.size());
  for (size_t i = 0; i < std::size(numbers); ++i) {
    const PostaKind* k = PostaKindOf(numbers[i].type);
    ASSERT_NE(k, nullptr) << i;
    EXPECT_EQ(k->pick, numbers[i].pick) << i;
    EXPECT_EQ(k->report, numbers[i].report) << i;
    EXPECT_EQ(k->idRange, numbers[i].range) << i;
  }
  // clang-format off
  const int named[][2] = {
      {kPickFrame, 0x2},   {kPickSframe, 0x4},     {kPickTruss, 0x8},    {kPickCframe, 0x10},  {kPickVframe, 0x20},
      {kPickPipe, 0x40},   {kPickPlane, 0x80},     {kPickThreed, 0x100}, {kPickSol21, 0x200},  {kPickSol8r, 0x400},
      {kPickS16, 0x800},   {kPickShell, 0x1000},   {kPickWall, 0x2000},  {kPickIntegral, 0x4000},
      {kReportSframes, 1}, {kReportFrames, 2},     {kReportTrusses, 3},  {kReportCframes, 4},  {kReportVframes, 5},
      {kReportPipes, 6},   {kReportPlanes, 7},     {kReportBricks, 8},   {kReportSol21s, 9},   {kReportSol8rs, 10},
      {kReportS16s, 11},   {kReportShells, 12},    {kReportWalls, 13},   {kReportListCount, 14},
      {IdRangeSettings::kKinds, 14}};
  // clang-format on
  for (const auto& [name, number] : named) EXPECT_EQ(name, number);

  // Every kind with elements of the service library's table has its line here, but for the springs
  // (drawn with their nodes) and the couplings (no element file); and every line's table is its own.
  std::set<int> service, shown;
  for (const alib::ElementKind& k : alib::element_kinds())
    if (k.type != 0 && k.type != 31) service.insert(k.type);
  std::set<const void*> tables;
  for (const PostaKind& k : kPostaKinds) {
    if (k.type == kIntegrationItems) continue;
    shown.insert(k.type);
    WithKindTable(ModelStore(), k.type, [&](const auto& t) { tables.insert(&t); });
  }
  EXPECT_EQ(shown, service);
  EXPECT_EQ(tables.size(), shown.size());
}

// The colour dialog and the two pages of the object display sheet as they open: each one's caption
// and size, and every control in creation order with its kind, id, rectangle (dialog units), group
// start and text, against the record of the dialogs users know (golden/colour_dialog.txt and
// golden/object_sheet.txt; KAVEL_UPDATE_GOLDEN=1 rewrites them).
TEST_F(DisplayDialogs, ColourDialogAndSheetKeepEveryControlAndPlace) {
  std::ostringstream seen;
  const auto record = [&](int result) {
    hooks.m_dialogScripts.push_back([&seen, result](CDialog* d) {
      const DlgTemplate& t = *d->GetTemplate();
      seen << GbkToUtf8(t.title) << ' ' << t.cx << 'x' << t.cy << '\n';
      for (const DlgItemTemplate& c : t.items) {
        const CRect r = DluToPixels(CRect(c.x, c.y, c.x + c.cx, c.y + c.cy));
        if (c.id != 0xFFFF) EXPECT_EQ(d->GetItemRect(c.id), r) << c.id;
        seen << static_cast<int>(c.kind) << ' ' << c.id << ' ' << c.x << ',' << c.y << ',' << c.cx << ',' << c.cy
             << (c.group ? " group" : "") << (*c.text ? " " : "") << GbkToUtf8(c.text) << '\n';
      }
      return result;
    });
  };
  const auto compare = [&](const char* name) {
    const std::string golden = std::string(KAVEL_TEST_SOURCE_DIR) + "/postprocessor/app/tests/golden/" + name;
    if (std::getenv("KAVEL_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << seen.str();
    std::ifstream in(golden, std::ios::binary);
    EXPECT_EQ(seen.str(), std::string(std::istreambuf_iterator<char>(in), {})) << name;
    seen.str("");
  };
  record(IDCANCEL);
  CDisplayColorDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  compare("colour_dialog.txt");
  record(kSheetTabFirst + 1);
  record(IDCANCEL);
  EXPECT_EQ(RunObjectShowSheet(nullptr), IDCANCEL);
  compare("object_sheet.txt");
}

TEST_F(DisplayDialogs, ColourDialogTextsOkCancelAndTheProfile) {
  View();
  // The buttons' texts by colour: the kinds' in the kinds' order, then the others by name.
  const struct {
    int colour;
    const char* text;
  } texts[] = {{0, "框架单元"},
               {1, "钢框架单元"},
               {2, "桁架单元"},
               {3, "曲梁单元"},
               {4, "变截面梁单元"},
               {5, "管道单元"},
               {6, "平面单元"},
               {7, "八节点三维非协调元"},
               {8, "4-21节点三维等参元"},
               {9, "带旋角的8节点三维元"},
               {10, "16节点三维非协调元"},
               {11, "板壳"},
               {12, "墙"},
               {kNodeColor, "节点"},
               {kDeformColor, "位移图"},
               {kPickedColor, "选中状态"},
               {kBackColor, "背景"},
               {kForceColor, "杆件内力图"},
               {kPriStr1Color, "平面单元第一主应力向量"},
               {kPriStr2Color, "平面单元第二主应力向量"},
               {kIntegralsColor, "积分线和矩形"}};
  PostaSettings().options.fontText.escapement = 450;  // turned text: the dialog straightens it
  {
    CDisplayColorDlg dlg;
    hooks.m_colorAnswers = {0x123456};
    hooks.m_dialogScripts.push_back([&](CDialog* d) {
      EXPECT_EQ(d->GetWindowText(), CString("结构显示颜色"));
      for (const auto& [colour, text] : texts) EXPECT_EQ(Text(d, kColorButtonFirst + colour), CString(text)) << colour;
      EXPECT_EQ(Text(d, kColorSourceFirst), CString("单元类型（含节点）"));
      EXPECT_EQ(Text(d, kColorSourceFirst + 1), CString("单元节点所在图层"));
      EXPECT_EQ(d->GetDlgItem(kColorSourceFirst)->m_check, 1);
      EXPECT_EQ(Text(d, kPrintBlack), CString("非消隐状态下线条和文字总以黑色打印"));
      EXPECT_EQ(d->GetDlgItem(kPrintBlack)->m_check, 1);
      EXPECT_EQ(Text(d, kFontButton), CString("文字"));
      EXPECT_EQ(Text(d, kLayerColorButton), CString("图层颜色"));
      // The swatches show the working colours: the frame's swatch takes the picked colour.
      const CRect r = static_cast<CDialog*>(d)->GetItemRect(kSwatchFirst);
      EXPECT_EQ(d->m_paintDib.GetPixel(r.left + 2, r.top + 2), PostaSettings().colors.Of(3));
      ClickItem(d, kColorButtonFirst);
      EXPECT_EQ(d->m_paintDib.GetPixel(r.left + 2, r.top + 2), 0x123456u);
      ClickItem(d, kColorSourceFirst + 1);
      return IDCANCEL;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
  EXPECT_EQ(PostaSettings().colors.Of(3), ColorSettings().Of(3));
  EXPECT_EQ(PostaSettings().colors.colorToLayer, 0);
  EXPECT_EQ(PostaSettings().options.fontText.escapement, 0);  // straightened on loading
  EXPECT_EQ(PostaSettings().options.charSize, 0.5f);

  // OK: colours, layer colours, the font (and text colour) from the pickers, black printing off;
  // the text height follows the font's pixel height at the current zoom.
  LOGFONT lf{};
  lf.lfHeight = -24;
  lf.lfWeight = 700;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "宋体");
  hooks.m_colorAnswers = {0x00FF00, 0x0000FF, -1};
  hooks.m_fontAnswers.push_back({true, lf, 0x00FFFF});
  {
    CDisplayColorDlg dlg;
    hooks.m_dialogScripts.push_back([](CDialog* d) {
      ClickItem(d, kColorButtonFirst + PostaKindOf(5)->line);  // wall
      ClickItem(d, kColorButtonFirst + kBackColor);
      ClickItem(d, kColorButtonFirst + kNodeColor);  // the picker is cancelled
      ClickItem(d, kFontButton);
      ClickItem(d, kColorSourceFirst + 1);
      ClickItem(d, kPrintBlack);
      return IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
  }
  const PostaSettingsSet& s = PostaSettings();
  EXPECT_EQ(s.colors.Of(5), 0x00FF00u);
  EXPECT_EQ(s.colors.colorBack, 0x0000FFu);
  EXPECT_EQ(s.colors.colorNode, ColorSettings().colorNode);
  EXPECT_EQ(s.colors.colorText, 0x00FFFFu);
  EXPECT_EQ(s.colors.colorToLayer, 1);
  EXPECT_EQ(s.colors.printBlack, 0);
  EXPECT_EQ(s.options.fontText.height, -24);
  EXPECT_EQ(s.options.fontText.weight, 700);
  EXPECT_STREQ(s.options.fontText.faceName, "宋体");
  EXPECT_FLOAT_EQ(s.options.charSize, 2.4f);  // 24 pixels at 10 pixels per unit

  // OK without touching the font still recomputes the height: zoomed in twice as far, the same
  // font is half as tall in model units.
  PostaSettings().view.Current().zoom = 2;
  {
    CDisplayColorDlg dlg;
    hooks.m_dialogScripts.push_back([](CDialog*) { return IDOK; });
    EXPECT_EQ(dlg.DoModal(), IDOK);
  }
  EXPECT_FLOAT_EQ(PostaSettings().options.charSize, 1.2f);

  // Into POSTA.INI, and back after a restart of the settings.
  SavePostaSettings(PostaProfile());
  ResetPostaSettings();
  EXPECT_EQ(PostaSettings().colors.Of(5), ColorSettings().Of(5));
  LoadPostaSettings(CProfile(PostaProfile().GetPath()));
  const PostaSettingsSet& r = PostaSettings();
  EXPECT_EQ(r.colors.Of(5), 0x00FF00u);
  EXPECT_EQ(r.colors.colorBack, 0x0000FFu);
  EXPECT_EQ(r.colors.colorText, 0x00FFFFu);
  EXPECT_EQ(r.colors.colorToLayer, 1);
  EXPECT_EQ(r.colors.printBlack, 0);
  EXPECT_EQ(r.options.fontText.height, -24);
  EXPECT_STREQ(r.options.fontText.faceName, "宋体");
  EXPECT_FLOAT_EQ(r.options.charSize, 1.2f);
}

TEST_F(DisplayDialogs, ObjectPageEnablesByModelAndNodeNumbersShowNodes) {
  AddRecord(ModelStore().nodes, 1);
  AddRecord(ModelStore().frames, 1);
  AddRecord(ModelStore().shells, 1);
  // Each box by its id, its text and whether it is enabled: the frames', the shells', the nodes' and
  // the two that are always on.
  const struct {
    UINT id;
    const char* text;
    bool enabled;
  } boxes[] = {{1108, "框架梁单元", 1},
               {1109, "框架柱/斜柱单元", 1},
               {1110, "钢框架梁单元", 0},
               {1111, "钢框架柱/斜柱单元", 0},
               {1112, "桁架单元", 0},
               {1113, "平面曲梁单元", 0},
               {1114, "变截面梁单元", 0},
               {1115, "管道单元", 0},
               {1116, "平面单元", 0},
               {1117, "八节点三维非协调元", 0},
               {1118, "4-21节点三维等参元", 0},
               {1119, "带旋角的8节点三维元", 0},
               {1120, "16节点三维非协调元", 0},
               {1121, "板壳单元", 1},
               {1122, "墙单元", 0},
               {1126, "内力积分线和矩形", 0},
               {1123, "显示节点", 1},
               {1124, "显示节点号", 1},
               {1125, "显示单元号", 1},
               {1197, "显示一维单元、墙、板壳的局部坐标", 1}};
  hooks.m_dialogScripts.push_back([&](CDialog* d) {
    EXPECT_EQ(d->GetWindowText(), CString("单元和节点的显示控制"));
    EXPECT_EQ(Text(d, kSheetTabFirst), CString("对象是否显示"));
    EXPECT_EQ(Text(d, kSheetTabFirst + 1), CString("号码显示范围"));
    for (const auto& [id, text, enabled] : boxes) {
      const int i = static_cast<int>(std::ranges::find(kObjectShowIds, id) - kObjectShowIds.begin());
      if (i == kObjectShowBoxes) {
        ADD_FAILURE() << id << " is not on the page";
        continue;
      }
      EXPECT_EQ(Text(d, id), CString(text)) << id;
      EXPECT_EQ(Enabled(d, id), enabled) << id;
      EXPECT_EQ(d->GetDlgItem(id)->m_check, *ObjectShowFlag(PostaSettings().show, i)) << id;
    }
    ClickItem(d, kObjectShowIds[0]);                   // frame beams off
    ClickItem(d, kObjectShowIds[kKindShowBoxes + 1]);  // node numbers on, nodes still off
    return IDOK;
  });
  EXPECT_EQ(RunObjectShowSheet(nullptr), IDOK);
  const ObjectShowSettings& s = PostaSettings().show;
  EXPECT_EQ(s.Of(3), 0);
  EXPECT_EQ(s.ColumnsOf(3), 1);
  EXPECT_EQ(s.showNodeID, 1);
  EXPECT_EQ(s.showNode, 1);
  // Cancel on the page itself changes nothing.
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    ClickItem(d, kObjectShowIds[1]);
    return IDCANCEL;
  });
  EXPECT_EQ(RunObjectShowSheet(nullptr), IDCANCEL);
  EXPECT_EQ(PostaSettings().show.ColumnsOf(3), 1);
  // The flags reach the profile and come back.
  SavePostaSettings(PostaProfile());
  ResetPostaSettings();
  LoadPostaSettings(CProfile(PostaProfile().GetPath()));
  EXPECT_EQ(PostaSettings().show.Of(3), 0);
  EXPECT_EQ(PostaSettings().show.showNodeID, 1);
  EXPECT_EQ(PostaSettings().show.showNode, 1);
}

TEST_F(DisplayDialogs, RangePageBoundsResetAndLeavingAPageSavesIt) {
  for (int n : {1, 2, 7}) AddRecord(ModelStore().nodes, n);
  for (int n : {3, 5}) AddRecord(ModelStore().frames, n);
  hooks.m_quiet = true;
  // Page 1: a change, then over to page 2 (page 1 is saved on leaving).
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    ClickItem(d, kObjectShowIds[4]);                   // trusses: disabled here (no trusses), no effect
    ClickItem(d, kObjectShowIds[kKindShowBoxes + 3]);  // local axes on
    return kSheetTabFirst + 1;
  });
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    EXPECT_EQ(Text(d, kShowResetIDRange), CString("打开KAVEL库文件时重置编号显示范围"));
    EXPECT_EQ(Text(d, kShowResetButton), CString("重置数据"));
    // Rows of kinds the model lacks are disabled: pipes (edits 1138, 1139).
    EXPECT_TRUE(Enabled(d, kRangeEditFirst));
    EXPECT_TRUE(Enabled(d, kRangeEditFirst + 3));
    EXPECT_FALSE(Enabled(d, 1138));
    EXPECT_FALSE(Enabled(d, 1139));
    // A node number beyond the last node (7) is refused and the page stays.
    SetItemText(d, kRangeEditFirst + 1, "8");
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_FALSE(d->IsEnded());
    SetItemText(d, kRangeEditFirst + 1, "7");
    SetItemText(d, kRangeEditFirst, "2");
    SetItemText(d, kRangeEditFirst + 3, "5");
    ClickItem(d, kShowResetIDRange);
    return IDOK;
  });
  EXPECT_EQ(RunObjectShowSheet(nullptr), IDOK);
  ASSERT_GE(hooks.m_messages.size(), 1u);
  EXPECT_EQ(hooks.m_messages[0], CString("请输入一个介于 0 和 7 之间的数。"));
  const IdRangeSettings& r = PostaSettings().ranges;
  EXPECT_EQ(PostaSettings().show.showLDir, 1);
  EXPECT_EQ(PostaSettings().show.Of(8), 1);
  EXPECT_EQ(r.start[IdRangeSettings::kNode], 2);
  EXPECT_EQ(r.end[IdRangeSettings::kNode], 7);
  EXPECT_EQ(r.end[IdRangeSettings::Of(3)], 5);
  EXPECT_EQ(r.resetIDRange, 0);

  // "重置数据" with a number out of range: the message, then the reset all the same. Leaving for
  // page 1 saves page 2, and the cancel that follows keeps it.
  hooks.m_messages.clear();
  hooks.m_dialogScripts.push_back([](CDialog*) { return kSheetTabFirst + 1; });
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    SetItemText(d, kRangeEditFirst + 2, "9");  // frames start beyond 5
    ClickItem(d, kShowResetButton);
    EXPECT_EQ(Text(d, kRangeEditFirst), CString("1"));
    EXPECT_EQ(Text(d, kRangeEditFirst + 1), CString("7"));
    EXPECT_EQ(Text(d, kRangeEditFirst + 2), CString("3"));
    EXPECT_EQ(Text(d, kRangeEditFirst + 3), CString("5"));
    ClickItem(d, kShowResetIDRange);
    return kSheetTabFirst;
  });
  hooks.m_dialogScripts.push_back([](CDialog*) { return IDCANCEL; });
  EXPECT_EQ(RunObjectShowSheet(nullptr), IDCANCEL);
  ASSERT_EQ(hooks.m_messages.size(), 1u);
  EXPECT_EQ(hooks.m_messages[0], CString("请输入一个介于 0 和 5 之间的数。"));
  EXPECT_EQ(r.start[IdRangeSettings::kNode], 1);
  EXPECT_EQ(r.start[IdRangeSettings::Of(3)], 3);
  EXPECT_EQ(r.resetIDRange, 1);
  SavePostaSettings(PostaProfile());
  ResetPostaSettings();
  LoadPostaSettings(CProfile(PostaProfile().GetPath()));
  EXPECT_EQ(PostaSettings().ranges.start[IdRangeSettings::Of(3)], 3);
  EXPECT_EQ(PostaSettings().ranges.end[IdRangeSettings::kNode], 7);
  EXPECT_EQ(PostaSettings().show.showLDir, 1);
}

TEST_F(DisplayDialogs, ContourDialogFallsBackNamesItsComponentsAndStoresTheChoice) {
  // Each row: the model's kinds (plane, shell, SOL21, SOL8R, S16), the stored kind, the button
  // the dialog opens on.
  const struct {
    bool kinds[5];
    int stored, index;
  } rows[] = {{{0, 1, 0, 0, 0}, 0, 2},  // no plane elements: shells in local axes
              {{0, 1, 0, 0, 0}, 2, 1},
              {{1, 0, 0, 0, 0}, 3, 0},  // shells gone: on to the solids, then round to the plane
              {{0, 0, 1, 0, 0}, 6, 0},
              {{0, 0, 0, 1, 0}, 4, 4}};
  for (const auto& row : rows) {
    ClearModelStore();
    if (row.kinds[0]) AddRecord(ModelStore().planes, 1);
    if (row.kinds[1]) AddRecord(ModelStore().shells, 1);
    if (row.kinds[2]) AddRecord(ModelStore().sol21s, 1);
    if (row.kinds[3]) AddRecord(ModelStore().sol8rs, 1);
    if (row.kinds[4]) AddRecord(ModelStore().s16s, 1);
    TheResultDisplay().stress.kind = static_cast<uint8_t>(row.stored);
    CContourCompDlg dlg(0);
    EXPECT_EQ(dlg.m_kind, row.index) << row.stored;
  }
  ClearModelStore();
  AddRecord(ModelStore().shells, 1);
  TheResultDisplay().stress.kind = 2;
  TheResultDisplay().stress.component = 3;
  for (int envelope = 0; envelope < 3; ++envelope) {
    const char* titles[3] = {"需要显示哪种单元哪个分量在当前组合下的应力云图",
                             "需要显示哪种单元哪个分量在所有组合下数值最大的应力云图",
                             "需要显示哪种单元哪个分量在所有组合下绝对值最大的应力云图"};
    CContourCompDlg dlg(envelope);
    hooks.m_dialogScripts.push_back([&](CDialog* d) {
      EXPECT_EQ(d->GetWindowText(), CString(titles[envelope]));
      if (envelope) return IDCANCEL;
      EXPECT_FALSE(Enabled(d, kKindIds[0]));
      EXPECT_TRUE(Enabled(d, kKindIds[1]));
      EXPECT_TRUE(Enabled(d, kKindIds[2]));
      EXPECT_FALSE(Enabled(d, kKindIds[3]));
      // Shells in global axes: nine names, the rest unused and disabled.
      EXPECT_EQ(Text(d, kContourComponentIds[0]), CString("x向中面正应力σxx"));
      EXPECT_EQ(d->GetDlgItem(kContourComponentIds[3])->m_check, 1);
      EXPECT_EQ(Text(d, kContourComponentIds[9]), CString("无用的应力分量"));
      EXPECT_FALSE(Enabled(d, kContourComponentIds[9]));
      // Local axes: fourteen names.
      ClickItem(d, kKindIds[2]);
      EXPECT_EQ(Text(d, kContourComponentIds[13]), CString("12平面内下表面剪应力τ12d"));
      EXPECT_TRUE(Enabled(d, kContourComponentIds[13]));
      ClickItem(d, kContourComponentIds[13]);
      return IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), envelope ? IDCANCEL : IDOK);
  }
  EXPECT_EQ(TheResultDisplay().stress.kind, 3);
  EXPECT_EQ(TheResultDisplay().stress.component, 13);
}

TEST_F(DisplayDialogs, DiagramAndForceTextDialogsKeepTheTrussToItsAxialForce) {
  AddRecord(ModelStore().trusses, 1);
  AddRecord(ModelStore().walls, 1);
  // Diagram: a remembered frame kind falls to the truss, whose component is the axial force.
  TheResultDisplay().diagram.kind = 1;
  TheResultDisplay().diagram.component = 4;
  {
    COneDimForceDlg dlg(1);
    hooks.m_dialogScripts.push_back([](CDialog* d) {
      EXPECT_EQ(d->GetWindowText(), CString("需要显示哪种单元哪个分量在所有组合下数值最小和最大的内力包络图"));
      EXPECT_EQ(Text(d, kKindIds[2]), CString("桁架单元(只允许轴力)"));
      EXPECT_EQ(d->GetDlgItem(kKindIds[2])->m_check, 1);
      EXPECT_FALSE(Enabled(d, kKindIds[0]));
      EXPECT_EQ(d->GetDlgItem(kForceComponentFirst)->m_check, 1);
      for (int c = 1; c < 6; ++c) EXPECT_FALSE(Enabled(d, kForceComponentFirst + c)) << c;
      EXPECT_EQ(Text(d, kForceComponentFirst + 2), CString("1-2平面内的弯矩"));
      EXPECT_EQ(Text(d, kResultFilterButton), CString(TheResultDisplay().filter.Describe(true).c_str()));
      return IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
  }
  EXPECT_EQ(TheResultDisplay().diagram.kind, 3);
  EXPECT_EQ(TheResultDisplay().diagram.component, 0);

  // Force texts on walls, mode 2 with two components; then the truss: only "轴力", mode 1.
  ForceTextSet& f = TheResultDisplay().forceText;
  f.kind = 7, f.mode = 2, f.componentA = 2, f.componentB = 4;
  CForceTextDlg dlg;
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    EXPECT_EQ(d->GetWindowText(), CString("以文本方式显示内力的控制对话框"));
    EXPECT_EQ(d->GetDlgItem(kKindIds[6])->m_check, 1);
    auto* a = static_cast<CComboBox*>(d->GetDlgItem(kForceListA));
    auto* b = static_cast<CComboBox*>(d->GetDlgItem(kForceListB));
    EXPECT_EQ(a->GetCount(), 6);
    CString name;
    a->GetLBText(0, name);
    EXPECT_EQ(name, CString("轴力N22"));
    EXPECT_EQ(a->GetCurSel(), 2);
    EXPECT_EQ(b->GetCurSel(), 4);
    EXPECT_TRUE(a->IsWindowEnabled());
    EXPECT_TRUE(b->IsWindowEnabled());
    EXPECT_EQ(
        Text(d, kForcePrompt),
        CString("请选择依据哪两个内力分量之和的最大值来显示，下面的过滤功能也根据这两个内力分量的绝对值之和来过滤"));
    // Mode 0: neither list nor the filter.
    ClickItem(d, kForceModeFirst);
    EXPECT_FALSE(a->IsWindowEnabled());
    EXPECT_FALSE(d->GetDlgItem(kResultFilterButton)->IsWindowEnabled());
    EXPECT_EQ(Text(d, kForcePrompt), CString(""));
    ClickItem(d, kForceModeFirst + 2);
    // The truss: one name in both lists, mode 2 becomes 1.
    ClickItem(d, kKindIds[2]);
    EXPECT_EQ(a->GetCount(), 1);
    EXPECT_EQ(b->GetCount(), 1);
    EXPECT_EQ(d->GetDlgItem(kForceModeFirst + 1)->m_check, 1);
    EXPECT_FALSE(b->IsWindowEnabled());
    ClickItem(d, kForceToFile);
    return IDOK;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(f.kind, 3);
  EXPECT_EQ(f.mode, 1);
  EXPECT_EQ(f.componentA, 0);
  EXPECT_EQ(f.componentB, 0);
  EXPECT_EQ(dlg.m_toFile, 1);
}

TEST_F(DisplayDialogs, NodeValueDialogWithoutResultsAndItsCancel) {
  TheResult().Unbind();
  // Without a bound job no source is offered; the stored choice wraps round to the load case.
  TheResultDisplay().nodeContour.source = 4;
  TheResultDisplay().nodeContour.component = 6;
  CDispTextDlg dlg;
  EXPECT_EQ(dlg.m_source, 0);
  const char* sources[] = {"当前工况位移", "当前位移组合的位移", "当前地震方向反应谱计算位移",
                           "当前施工模拟步号对应的位移"};
  const char* components[] = {"X方向平动位移",
                              "Y方向平动位移",
                              "Z方向平动位移",
                              "X方向转角",
                              "Y方向转角",
                              "Z方向转角",
                              "X、Y、Z三个方向平动位移的平方和开方"};
  hooks.m_dialogScripts.push_back([&](CDialog* d) {
    EXPECT_EQ(d->GetWindowText(), CString("位移数值显示控制"));
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(Text(d, kDispSourceFirst + i), CString(sources[i]));
      EXPECT_FALSE(Enabled(d, kDispSourceFirst + i));
    }
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(Text(d, kDispComponentFirst + i), CString(components[i]));
      EXPECT_EQ(d->GetDlgItem(kDispComponentFirst + i)->m_check, i == 6);
    }
    ClickItem(d, kDispComponentFirst + 1);
    return IDCANCEL;
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(TheResultDisplay().nodeContour.source, 4);
  EXPECT_EQ(TheResultDisplay().nodeContour.component, 6);
}
