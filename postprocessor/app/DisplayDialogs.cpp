// DisplayDialogs: the colour and font dialog and the object display sheet.
#include "app/DisplayDialogs.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "app/LayerDialogs.h"
#include "doc/ModelStore.h"
#include "app/OptionDlg.h"

namespace {

using W = WndKind;
DlgItemTemplate Label(const char* text, int x, int y, int cx, int cy = 10) {
  return {W::Static, 0xFFFF, text, x, y, cx, cy, false, {}};
}
DlgItemTemplate Button(UINT id, const char* text, int x, int y, int cx = 50, int cy = 14) {
  return {W::Button, id, text, x, y, cx, cy, true, {}};
}
DlgItemTemplate Check(UINT id, const char* text, int x, int y, int cx = 130) {
  return {W::CheckBox, id, text, x, y, cx, 10, true, {}};
}
DlgItemTemplate Group(const char* text, int x, int y, int cx, int cy) {
  return {W::GroupBox, 0xFFFF, text, x, y, cx, cy, false, {}};
}

void SheetButtons(DlgTemplate& t, int width, int height) {
  t.items.insert(t.items.begin(), {Button(kSheetTabFirst, "对象是否显示", 4, 2, 70, 12),
                                   Button(kSheetTabFirst + 1, "号码显示范围", 76, 2, 70, 12)});
  t.items.push_back(Button(IDOK, "确定", width - 116, height - 18));
  t.items.push_back(Button(IDCANCEL, "取消", width - 58, height - 18));
}

// The object page's boxes in their places: the kinds' boxes from the kind table, then the node and
// its number, the element numbers and the local axes.
constexpr std::array<ObjectShowBox, kObjectShowBoxes> kShowBoxes = [] {
  using S = ObjectShowSettings;
  constexpr int n = kKindShowBoxes;
  std::array<ObjectShowBox, kObjectShowBoxes> b{};
  std::ranges::copy(kKindBoxes, b.begin());
  b[n] = {n, 1123, "显示节点", S::kNodeFlag, IdRangeSettings::kNode};
  b[n + 1] = {n + 1, 1124, "显示节点号", S::kNodeIdFlag, IdRangeSettings::kNode};
  b[n + 2] = {n + 2, 1125, "显示单元号", S::kElementIdFlag, -1};
  b[n + 3] = {n + 3, 1197, "显示一维单元、墙、板壳的局部坐标", S::kLDirFlag, -1};
  return b;
}();
static_assert(
    [] {
      for (size_t i = 0; i < kShowBoxes.size(); ++i)
        if (kShowBoxes[i].at != static_cast<int>(i) || kShowBoxes[i].flag < 0 || kShowBoxes[i].text == nullptr)
          return false;
      return true;
    }(),
    "each place of the object page holds one box with its flag and text");
static_assert(
    [] {
      for (size_t i = 0; i < kShowBoxes.size(); ++i)
        for (size_t j = 0; j < i; ++j)
          if (kShowBoxes[i].id == kShowBoxes[j].id) return false;
      return std::ranges::none_of(kShowBoxes, [](const ObjectShowBox& b) {
        return b.id == kSheetTabFirst || b.id == kSheetTabFirst + 1 || b.id == IDOK || b.id == IDCANCEL;
      });
    }(),
    "a kind's box takes an id of its own on the object page");

DlgTemplate MakeObjectShow() {
  // The kinds' boxes and the nodes' box two to a row in the first group; the page grows with them.
  constexpr int n = kKindShowBoxes, rows = (n + 2) / 2, bottom = 34 + 12 * rows, height = bottom + 108;
  DlgTemplate t{"单元和节点的显示控制", 330, height, {}};
  t.items.push_back(Group("单元类型", 4, 18, 322, bottom - 18));
  for (int i = 0; i <= n; ++i)
    t.items.push_back(
        Check(kShowBoxes[size_t(i)].id, kShowBoxes[size_t(i)].text, 10 + 160 * (i % 2), 30 + 12 * (i / 2), 150));
  t.items.push_back(Group("文字显示", 4, bottom + 4, 322, 26));
  t.items.push_back(Check(kShowBoxes[n + 1].id, kShowBoxes[n + 1].text, 10, bottom + 16));
  t.items.push_back(Check(kShowBoxes[n + 2].id, kShowBoxes[n + 2].text, 170, bottom + 16));
  t.items.push_back(Group("其它", 4, bottom + 34, 322, 52));
  t.items.push_back(Check(kShowBoxes[n + 3].id, kShowBoxes[n + 3].text, 10, bottom + 46, 300));
  t.items.push_back(
      Label("单元的内力方向与局部坐标有着密切的关系，但是如果您采用手工填写数据，一维单元显示的2、3局部坐标并不一定能"
            "反映您在数据文件中定义的局部坐标！",
            10, bottom + 58, 310, 26));
  SheetButtons(t, 330, height);
  return t;
}

// The number range page's rows: the nodes, then each kind's row at its range.
constexpr std::array<const char*, IdRangeSettings::kKinds> kRangeRows = [] {
  std::array<const char*, IdRangeSettings::kKinds> rows{};
  rows[IdRangeSettings::kNode] = "节点";
  for (const PostaKind& k : kPostaKinds)
    if (k.idRange >= 0) rows[static_cast<size_t>(k.idRange)] = k.rangeRow;
  return rows;
}();
static_assert(std::ranges::none_of(kRangeRows, [](const char* r) { return r == nullptr; }), "a row for each range");

DlgTemplate MakeIdRange() {
  // A row for the nodes and each kind with a number range; the page grows with them.
  constexpr int height = 76 + 16 * IdRangeSettings::kKinds;
  DlgTemplate t{"单元和节点的显示控制", 300, height, {}};
  t.items.push_back(Check(kShowResetIDRange, "打开KAVEL库文件时重置编号显示范围", 8, 18, 200));
  t.items.push_back(Button(kShowResetButton, "重置数据", 220, 16, 60));
  t.items.push_back(Label("显示起始号", 130, 32, 60));
  t.items.push_back(Label("显示终止号", 200, 32, 60));
  for (int k = 0; k < IdRangeSettings::kKinds; ++k) {
    const int y = 44 + 16 * k;
    t.items.push_back(Label(kRangeRows[static_cast<size_t>(k)], 8, y + 2, 120));
    t.items.push_back({W::Edit, RangeEditId(k, 0), "", 130, y, 60, 12, true, {}});
    t.items.push_back({W::Edit, RangeEditId(k, 1), "", 200, y, 60, 12, true, {}});
  }
  SheetButtons(t, 300, height);
  return t;
}

// A colour's button and the swatch beside it that shows the colour.
void ColorButton(DlgTemplate& t, int colour, const char* text, int x, int y) {
  t.items.push_back({W::Button, UINT(kColorButtonFirst + colour), text, x, y, 110, 14, true, {}});
  t.items.push_back({W::Static, UINT(kSwatchFirst + colour), "", x + 116, y + 2, 40, 10, false, {}});
}

// The colour dialog. The first group holds the buttons of what is drawn in a colour of its own, two
// to a row: the kinds' buttons in the kinds' order, then the nodes, the member force diagrams, the
// two principal stress vectors and the integration items (its registry line's text). The group and
// everything below it grow with the rows, so a new kind needs no layout of its own.
DlgTemplate MakeDisplayColor() {
  struct Place {
    int colour;
    const char* text;
  };
  std::vector<Place> grid;
  for (const PostaKind& k : kPostaKinds)
    if (k.type != kIntegrationItems) grid.push_back({k.line, k.colourButton});
  grid.insert(grid.end(), {{kNodeColor, "节点"},
                           {kForceColor, "杆件内力图"},
                           {kPriStr1Color, "平面单元第一主应力向量"},
                           {kPriStr2Color, "平面单元第二主应力向量"},
                           {kIntegralsColor, PostaKindOf(kIntegrationItems)->colourButton}});
  const int rows = static_cast<int>(grid.size() + 1) / 2, bottom = 51 + 17 * rows, height = bottom + 96;
  DlgTemplate t{"结构显示颜色", 380, height, {}};
  t.items.push_back(Group("显示颜色决定于", 4, 4, 372, 26));
  t.items.push_back({W::Radio, kColorSourceFirst, "单元类型（含节点）", 12, 15, 120, 10, true, {}});
  t.items.push_back({W::Radio, kColorSourceFirst + 1, "单元节点所在图层", 140, 15, 120, 10, false, {}});
  t.items.push_back(Button(kLayerColorButton, "图层颜色", 300, 12, 60));
  t.items.push_back(Group("各种对象类型的显示颜色", 4, 34, 372, bottom - 34));
  for (size_t i = 0; i < grid.size(); ++i)
    ColorButton(t, grid[i].colour, grid[i].text, 12 + 182 * int(i % 2), 46 + 17 * int(i / 2));
  t.items.push_back(Group("其它显示颜色", 4, bottom + 4, 372, 66));
  ColorButton(t, kDeformColor, "位移图", 12, bottom + 16);
  ColorButton(t, kPickedColor, "选中状态", 12, bottom + 33);
  ColorButton(t, kBackColor, "背景", 12, bottom + 50);
  t.items.push_back(Button(kFontButton, "文字", 194, bottom + 16));
  t.items.push_back({W::Static, kFontSample, "文本样式", 250, bottom + 16, 118, 48, false, {}});
  t.items.push_back(
      {W::CheckBox, kPrintBlack, "非消隐状态下线条和文字总以黑色打印", 8, bottom + 76, 200, 10, true, {}});
  t.items.push_back(Button(IDOK, "确定", 258, bottom + 76));
  t.items.push_back(Button(IDCANCEL, "取消", 318, bottom + 76));
  return t;
}

// Table counts by id range kind.
int TableCount(int kind) {
  const PostaModelStore& m = ModelStore();
  if (kind == IdRangeSettings::kNode) return m.nodes.GetCount();
  for (const PostaKind& k : kPostaKinds)
    if (k.idRange == kind) return KindRecordCount(m, k);
  return 0;
}

// A page's tab, OK and Cancel: leaving for the other page saves this page first.
bool SheetCommand(CDialog* page, int self, WPARAM wParam) {
  const UINT id = LOWORD(wParam);
  if (HIWORD(wParam) != BN_CLICKED || (id != kSheetTabFirst && id != kSheetTabFirst + 1)) return false;
  if (int(id - kSheetTabFirst) != self && page->UpdateData(TRUE)) page->EndDialog(int(id));
  return true;
}

}  // namespace

const std::array<UINT, kObjectShowBoxes> kObjectShowIds = [] {
  std::array<UINT, kObjectShowBoxes> ids{};
  for (size_t i = 0; i < ids.size(); ++i) ids[i] = kShowBoxes[i].id;
  return ids;
}();

uint8_t* ObjectShowFlag(ObjectShowSettings& s, int i) { return &s.Flag(kShowBoxes[static_cast<size_t>(i)].flag); }

uint32_t* ColorOfButton(ColorSettings& c, int i) {
  // The element kinds' buttons first, in the kinds' order, then the other colours; the
  // integration items' button comes last.
  if (i >= 0 && i < kPlKinds) return &c.kinds[static_cast<size_t>(i)];
  uint32_t* others[kColorCount - kPlKinds] = {&c.colorNode,    &c.colorDeform,          &c.colorPicked,
                                              &c.colorBack,    &c.colorForce,           &c.colorPriStr1,
                                              &c.colorPriStr2, &c.Of(kIntegrationItems)};
  static_assert(kIntegralsColor - kNodeColor == std::size(others) - 1, "the integration items' colour is last");
  return others[i - kNodeColor];
}

int LastRecordNumber(int kind) {
  const PostaModelStore& m = ModelStore();
  auto last = [](const auto& table) { return table.GetCount() ? int(table.GetAt(table.GetCount() - 1)->number) : 0; };
  if (kind == IdRangeSettings::kNode) return last(m.nodes);
  int n = 0;
  for (const PostaKind& k : kPostaKinds)
    if (k.idRange == kind) WithKindTable(m, k.type, [&](const auto& table) { n = last(table); });
  return n;
}

const DlgTemplate kObjectShowTpl = MakeObjectShow();
const DlgTemplate kIdRangeTpl = MakeIdRange();
const DlgTemplate kDisplayColorTpl = MakeDisplayColor();

// ---------------------------------------------------------------------------------------------
// Colours and font

BEGIN_MESSAGE_MAP(CDisplayColorDlg, CMyDialog)
ON_WM_PAINT()
ON_BN_CLICKED(kFontButton, OnFont)
ON_BN_CLICKED(kLayerColorButton, OnLayerColors)
END_MESSAGE_MAP()

namespace {
// The fields a text font and the dialog's font have in common, each pair once: pair(font field,
// dialog field) copies one way or the other. The face names are copied apart (a fixed array).
template <class Pair>
void FontFields(TextFont& f, LOGFONT& l, Pair pair) {
  pair(f.height, l.lfHeight), pair(f.width, l.lfWidth), pair(f.escapement, l.lfEscapement);
  pair(f.orientation, l.lfOrientation), pair(f.weight, l.lfWeight), pair(f.italic, l.lfItalic);
  pair(f.underline, l.lfUnderline), pair(f.strikeOut, l.lfStrikeOut), pair(f.charSet, l.lfCharSet);
  pair(f.outPrecision, l.lfOutPrecision), pair(f.clipPrecision, l.lfClipPrecision), pair(f.quality, l.lfQuality);
  pair(f.pitchAndFamily, l.lfPitchAndFamily);
}
}  // namespace

CDisplayColorDlg::CDisplayColorDlg(CWnd* parent) : CMyDialog(&kDisplayColorTpl, parent) {}

BOOL CDisplayColorDlg::OnInitDialog() {
  CMyDialog::OnInitDialog();
  Paint();
  return TRUE;
}

void CDisplayColorDlg::DoDataExchange(CDataExchange* pDX) {
  if (!pDX->m_bSaveAndValidate) {
    // The working copies are taken when the dialog loads its data; the font's angle goes to 0 on
    // the setting itself.
    ColorSettings& c = PostaSettings().colors;
    TextFont& f = PostaSettings().options.fontText;
    m_colorToLayer = c.colorToLayer;
    m_printBlack = c.printBlack;
    for (int i = 0; i < kColorCount; ++i) m_colors[i] = *ColorOfButton(c, i);
    m_textColor = c.colorText;
    f.SetAngleDegrees(0);
    FontFields(f, m_font,
               [](const auto& from, auto& to) { to = static_cast<std::remove_cvref_t<decltype(to)>>(from); });
    std::memcpy(m_font.lfFaceName, f.faceName, sizeof m_font.lfFaceName);
  }
  DDX_Radio(pDX, kColorSourceFirst, m_colorToLayer);
  DDX_Check(pDX, kPrintBlack, m_printBlack);
}

void CDisplayColorDlg::OnPaint() {
  CPaintDC dc(this);
  for (int i = 0; i < kColorCount; ++i) dc.FillSolidRect(GetItemRect(UINT(kSwatchFirst + i)), m_colors[i]);
  const CRect r = GetItemRect(kFontSample);
  dc.FillSolidRect(r, m_colors[kBackColor]);
  CFont font;
  font.CreateFontIndirect(&m_font);
  CFont* old = dc.SelectObject(&font);
  dc.SetTextColor(m_textColor);
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(r.left, r.top, "文本样式");
  dc.SelectObject(old);
}

bool CDisplayColorDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && id >= kColorButtonFirst && id < UINT(kColorButtonFirst + kColorCount)) {
    OnColorButton(id);
    return true;
  }
  return CMyDialog::OnCommand(wParam, lParam);
}

void CDisplayColorDlg::OnColorButton(UINT id) {
  uint32_t& c = m_colors[id - kColorButtonFirst];
  CColorDialog dlg(c, CC_FULLOPEN, this);
  if (dlg.DoModal() != IDOK) return;
  c = dlg.GetColor();
  Paint();
  Invalidate();
}

void CDisplayColorDlg::OnFont() {
  CFontDialog dlg(&m_font, CF_SCREENFONTS | CF_EFFECTS, this);
  dlg.m_color = m_textColor;
  if (dlg.DoModal() != IDOK) return;
  dlg.GetCurrentFont(&m_font);
  m_textColor = dlg.GetColor();
  Paint();
  Invalidate();
}

void CDisplayColorDlg::OnLayerColors() {
  CLayerDlg dlg(this);
  dlg.DoModal();
}

void CDisplayColorDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  PostaSettingsSet& s = PostaSettings();
  ColorSettings& c = s.colors;
  c.colorToLayer = static_cast<uint8_t>(m_colorToLayer > 0 ? 1 : 0);
  for (int i = 0; i < kColorCount; ++i) *ColorOfButton(c, i) = m_colors[i];
  c.colorText = m_textColor;
  TextFont& f = s.options.fontText;
  FontFields(f, m_font, [](auto& to, const auto& from) { to = static_cast<std::remove_cvref_t<decltype(to)>>(from); });
  std::memcpy(f.faceName, m_font.lfFaceName, sizeof f.faceName);
  f.faceName[sizeof f.faceName - 1] = 0;
  // The font's pixel height in model units at the current zoom. Without a drawn view (no pixel
  // scale) the text height stays as it was rather than becoming infinite.
  const double scale = s.view.GetPixelScale();
  if (scale > 0) s.options.charSize = static_cast<float>(std::abs(m_font.lfHeight) / scale);
  c.printBlack = static_cast<uint8_t>(m_printBlack != 0);
  EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------------
// Object display page

BEGIN_MESSAGE_MAP(CDlgObjectShow, CMyDialog)
END_MESSAGE_MAP()

CDlgObjectShow::CDlgObjectShow(CWnd* parent) : CMyDialog(&kObjectShowTpl, parent) {
  ObjectShowSettings& s = PostaSettings().show;
  for (int i = 0; i < kObjectShowBoxes; ++i) m_flags[i] = *ObjectShowFlag(s, i);
}

BOOL CDlgObjectShow::OnInitDialog() {
  CMyDialog::OnInitDialog();
  for (int i = 0; i < kObjectShowBoxes; ++i) {
    const int t = kShowBoxes[static_cast<size_t>(i)].table;
    const bool on = t < 0 || (t == kShowIntegrals ? ModelStore().integrals.GetCount() > 0 : TableCount(t) > 0);
    GetDlgItem(kObjectShowIds[i])->EnableWindow(on);
  }
  return TRUE;
}

void CDlgObjectShow::DoDataExchange(CDataExchange* pDX) {
  for (int i = 0; i < kObjectShowBoxes; ++i) DDX_Check(pDX, kObjectShowIds[i], m_flags[i]);
  if (!pDX->m_bSaveAndValidate) return;
  // Node numbers are drawn at nodes: asking for them shows the nodes too.
  if (m_flags[kKindShowBoxes + 1]) m_flags[kKindShowBoxes] = 1;
  ObjectShowSettings& s = PostaSettings().show;
  for (int i = 0; i < kObjectShowBoxes; ++i) *ObjectShowFlag(s, i) = static_cast<uint8_t>(m_flags[i] != 0);
}

bool CDlgObjectShow::OnCommand(WPARAM wParam, LPARAM lParam) {
  return SheetCommand(this, 0, wParam) || CMyDialog::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------------------------------------
// Number range page

BEGIN_MESSAGE_MAP(CDlgIDRange, CMyDialog)
ON_BN_CLICKED(kShowResetButton, OnReset)
END_MESSAGE_MAP()

CDlgIDRange::CDlgIDRange(CWnd* parent) : CMyDialog(&kIdRangeTpl, parent) {
  m_resetIDRange = PostaSettings().ranges.resetIDRange;
}

BOOL CDlgIDRange::OnInitDialog() {
  CMyDialog::OnInitDialog();
  for (int k = 0; k < IdRangeSettings::kKinds; ++k) {
    const bool on = TableCount(k) > 0;
    GetDlgItem(RangeEditId(k, 0))->EnableWindow(on);
    GetDlgItem(RangeEditId(k, 1))->EnableWindow(on);
  }
  return TRUE;
}

void CDlgIDRange::DoDataExchange(CDataExchange* pDX) {
  IdRangeSettings& r = PostaSettings().ranges;
  DDX_Check(pDX, kShowResetIDRange, m_resetIDRange);
  // Straight into the settings, each number as it is validated.
  for (int k = 0; k < IdRangeSettings::kKinds; ++k) {
    const int last = LastRecordNumber(k);
    int start = r.start[k], end = r.end[k];
    TextInRange(pDX, RangeEditId(k, 0), start, 0, last);
    if (pDX->m_bSaveAndValidate && !pDX->m_bFailed) r.start[k] = start;
    TextInRange(pDX, RangeEditId(k, 1), end, 0, last);
    if (pDX->m_bSaveAndValidate && !pDX->m_bFailed) r.end[k] = end;
  }
  if (pDX->m_bSaveAndValidate) r.resetIDRange = static_cast<uint8_t>(m_resetIDRange != 0);
}

void CDlgIDRange::OnReset() {
  // What was typed is saved first (a refused number shows its message); the reset then replaces
  // every range all the same.
  UpdateData(TRUE);
  PostaSettings().ranges.ResetToModel();
  UpdateData(FALSE);
}

bool CDlgIDRange::OnCommand(WPARAM wParam, LPARAM lParam) {
  return SheetCommand(this, 1, wParam) || CMyDialog::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------------------------------------

int RunObjectShowSheet(CWnd* parent) {
  int page = 0;
  for (;;) {
    int result;
    if (page == 0) {
      CDlgObjectShow p(parent);
      result = p.DoModal();
    } else {
      CDlgIDRange p(parent);
      result = p.DoModal();
    }
    if (result == kSheetTabFirst || result == kSheetTabFirst + 1) {
      page = result - kSheetTabFirst;
      continue;
    }
    return result;
  }
}
