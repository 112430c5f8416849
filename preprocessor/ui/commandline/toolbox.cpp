// toolbox: the tool box's controls, its refresh operations and its axis symbol.
#include "commandline/toolbox.h"

#include <cmath>
#include <cstring>

#include "desktop/balloon.h"
#include "model/interaction.h"
#include "model/toolstate.h"
#include "commandline/toolboxsettings.h"
#include "desktop/valueeditdlg.h"
#include "viewwindow/viewhelpers.h"
#include "view/viewtransform.h"
#include "ui/kitresources.h"

// Keeps the tool box's controls and the shared command settings in step, in both directions. A
// choice in a list or a click writes the model or tool state, refreshes the controls that depend
// on it and hands the focus back to the view; a new generation method or arc definition also
// restarts the running command through the prompt bar's hooks. The refresh operations go the other
// way, from state to controls, and some correct or derive state as they do so. A change of
// operation is not announced here: an update handler compares the operation code with the last one
// seen. The axis symbol is drawn from the current work plane and view transform.
IMPLEMENT_DYNAMIC(ToolBox, CModelessDialog)

BEGIN_MESSAGE_MAP(ToolBox, CModelessDialog)
ON_CBN_SELCHANGE(kTbGeneration, OnSelchangeGeneration)
ON_CBN_SELCHANGE(kTbCurveKind, OnSelchangeCurveKind)
ON_CBN_SELCHANGE(kTbSelection, OnSelchangeSelection)
ON_CBN_SELCHANGE(kTbPickMode, OnSelchangePickMode)
ON_CBN_SELCHANGE(kTbStorey, OnSelchangeStorey)
ON_CBN_SELCHANGE(kTbLayer, OnSelchangeLayer)
ON_BN_CLICKED(kTbWorkLevel, OnWorkLevel)
ON_BN_CLICKED(kTbStoreyRange, OnStoreyRange)
ON_BN_CLICKED(kTbLoadCase, OnLoadCase)
ON_BN_CLICKED(kTbSnapOn, OnSnapOn)
ON_BN_CLICKED(kTbSnapOptions, OnSnapOptions)
ON_UPDATE_COMMAND_UI(kTbSnapOn, OnUpdateSnapOn)
ON_UPDATE_COMMAND_UI(kTbStoreyRange, OnUpdateStoreyRange)
ON_UPDATE_COMMAND_UI(kTbWorkLevel, OnUpdateWorkLevel)
ON_UPDATE_COMMAND_UI(kTbStorey, OnUpdateStorey)
ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {
// Set by the constructor and cleared by the destructor only while it still names that box, so
// destroying an older box does not lose a newer one.
ToolBox* g_toolBox = nullptr;

// Whether a GBK text holds a word, compared character by character (a byte search could match
// the trail byte of one character and the lead byte of the next).
bool ContainsWord(const CString& text, const char* word) {
  const std::string& s = text.str();
  const size_t n = std::strlen(word);
  // A byte from 0x81 up that has a successor is taken as a lead byte and skipped together with its
  // trail byte; a lead byte cut off at the end counts as one.
  for (size_t i = 0; i + n <= s.size(); i += ((unsigned char)s[i] >= 0x81 && i + 1 < s.size()) ? 2 : 1)
    if (s.compare(i, n, word) == 0) return true;
  return false;
}

// The generation methods each generating operation offers: the entry's text and its method.
struct MethodEntry {
  const char* text;
  int method;
};
// The combo stores only the text, so each text must contain the word that OnSelchangeGeneration
// lists at position method - 1.
const MethodEntry kSingle{"单一生成", 1}, kContinuous{"连续生成", 2}, kWindow{"窗口生成", 3}, kLine{"直线生成", 4},
    kQuad{"四边形生成", 5}, kArc{"圆弧生成", 6}, kCross{"交线生成", 7}, kSinglePoint{"单点生成板壳", 8};
// The order here is the order in the combo. Every list that is not empty must begin with kSingle,
// because UpdateOperationOptions selects entry 0 when it falls back to method 1. An empty list
// hides the combo.
std::vector<MethodEntry> MethodsOf(int code) {
  switch (code) {
    case 40: return {kSingle, kLine, kQuad, kArc, kCross};
    case 80:
    case 120: return {kSingle, kContinuous, kLine, kQuad, kArc};
    case 81: return {kSingle, kWindow, kLine, kQuad, kArc};
    case 160: return {kSingle, kQuad, kSinglePoint};
    case 200:
    case 670: return {kSingle, kQuad};
    default: return {};
  }
}

// The running operation forgets its points (and wants `wanted` when above 0); its prompt follows.
void RestartCurrentOperation(int wanted) {
  if (CurrentOperationCode() == 0) return;
  PromptBarHooks& bar = PromptBarLink();
  // Either hook may be unset. The restart goes first so that the prompt is rebuilt from the
  // restarted operation.
  if (bar.restartOperation) bar.restartOperation(wanted);
  if (bar.updatePrompt) bar.updatePrompt();
}

void InvalidateView() {
  if (VekView().hooks.invalidateScene) VekView().hooks.invalidateScene();
}
}  // namespace

// Names follow the table's order, so end points, grid points and tracked perpendiculars give
// "捕捉:端网垂线". The main switch, kSnapEnabled, is not part of the text. The wording has to match
// SnapOptions::Describe().
CString DescribeSnapOptions() {
  static const struct {
    SnapOptionByte b;
    const char* name;
  } kNames[] = {{kSnapEndPoints, "端"},
                {kSnapGridPoints, "网"},
                {kSnapMidPoints, "中"},
                {kSnapPerpendicular, "垂"},
                {kSnapOnLine, "线上"},
                {kSnapIntersection, "交"},
                {kSnapTrackPerpendiculars, "垂线"}};
  CString s = "捕捉:";
  for (const auto& n : kNames)
    if (SnapOptionOn(n.b)) s += n.name;
  return s;
}

void EnableSnapping(bool on) { Model().snapOptions[kSnapEnabled] = on ? 'Y' : 'N'; }

ToolBox* TheToolBox() { return g_toolBox; }

ToolBox::ToolBox(CWnd* parent) : CModelessDialog(&kToolBoxTpl, parent) {
  // The hook registered below captures nothing, so it needs no living box when it runs.
  g_toolBox = this;
  // A new or opened project starts with single generation.
  RegisterDefaultSettingsHook(Model(), [](VekStore&) { GenerationMethod() = 1; });
}

ToolBox::~ToolBox() {
  if (g_toolBox == this) g_toolBox = nullptr;
}

// Without this the combo or button just used would keep the keyboard focus. Nothing happens when
// there is no active view or it has no window yet.
void ToolBox::FocusView() {
  if (CWnd* v = BalloonActiveView(); v && v->m_hWnd) v->SetFocus();
}

BOOL ToolBox::OnInitDialog() {
  CModelessDialog::OnInitDialog();
  GetDlgItem(kTbGeneration)->ShowWindow(SW_HIDE);
  GetDlgItem(kTbCurveKind)->ShowWindow(SW_HIDE);
  FillLayerCombo();
  ShowWorkLevel();
  ShowCurrentLoadCase();
  ShowSnapOptions();
  ShowPickMode();
  ShowSelectMode();
  // False forces the first fill, whatever m_lastCode holds.
  UpdateOperationOptions(false);
  return TRUE;
}

// ---- refresh operations ----

void ToolBox::ShowWorkLevel() {
  StoreyConfig& sc = Model().storeyConfig;
  const StoreyRange& range = Model().storeyRange;
  CString s;
  // Without storeys the platform height is only displayed, not changed, and the storey combo keeps
  // its old contents; OnUpdateStorey hides it.
  if (sc.storeyCount <= 0) {
    GetDlgItem(kTbStoreyRange)->SetWindowText("选择层范围无效");
    s.Format("F5:平台高%.6g", VekView().planPlatformHeight);
    GetDlgItem(kTbWorkLevel)->SetWindowText(s);
    return;
  }
  s.Format("选择%d到%d层/%d", range.from, range.to, range.step);
  GetDlgItem(kTbStoreyRange)->SetWindowText(s);
  s.Format("F5:第 %1d 层", sc.currentStorey);
  GetDlgItem(kTbWorkLevel)->SetWindowText(s);
  // More than a display step: the work plane moves to the current storey's elevation, so callers
  // must set currentStorey before they call this.
  VekView().planPlatformHeight = Model().viewSettings.workPlaneZ = sc.GetElevation(sc.currentStorey);
  CComboBox* c = Combo(kTbStorey);
  c->ResetContent();
  // The loop includes storeyCount, so the entry index equals the storey number: three storeys give
  // entries 0 to 3. OnSelchangeStorey relies on this.
  for (int k = 0; k <= sc.storeyCount; ++k) {
    s.Format("%d层", k);
    if (k == 0) s += " 工作层";
    c->AddString(s);
  }
  c->SetCurSel(sc.currentStorey);
}

void ToolBox::ShowSelectMode() {
  // The stored value itself is corrected here, so 7 becomes 0.
  if (SelectionMethod() < 0 || SelectionMethod() > 3) SelectionMethod() = 0;
  Combo(kTbSelection)->SetCurSel(SelectionMethod());
}

void ToolBox::ShowPickMode() {
  // Unlike the selection method, an invalid pick mode stays stored; the combo just shows no
  // selection.
  const int m = PickMode();
  Combo(kTbPickMode)->SetCurSel(m >= 0 && m <= 2 ? m : -1);
}

void ToolBox::ShowCurrentLoadCase() {
  CString s;
  s.Format("工况%d", Model().project.currentLoadCase);
  GetDlgItem(kTbLoadCase)->SetWindowText(s);
}

void ToolBox::ShowSnapOptions() { GetDlgItem(kTbSnapOptions)->SetWindowText(DescribeSnapOptions()); }

void ToolBox::FillLayerCombo() {
  LayerTable& t = Model().layers;
  CComboBox* c = Combo(kTbLayer);
  c->ResetContent();
  // This entry opens the layer manager and shifts the layers by one: layer i is entry i + 1.
  c->AddString("!启动图层维护对话框!");
  const int n = (int)t.layers.GetSize();
  for (int i = 0; i < n; ++i) c->AddString(t.layers[i].name);
  // The upper limit comes first because an empty table makes it -1, which the next line raises to
  // 0. If layer 1 was current and one layer remains, the index becomes 0 and entry 1 is selected.
  if (t.currentLayer >= n) t.currentLayer = n - 1;
  if (t.currentLayer < 0) t.currentLayer = 0;
  c->SetCurSel(t.currentLayer + 1);
}

void ToolBox::UpdateOperationOptions(bool onlyWhenChanged) {
  const int code = CurrentOperationCode();
  // The update handler calls this repeatedly; refilling only on a new code leaves the user's list
  // alone in between.
  if (onlyWhenChanged && m_lastCode == code) return;
  m_lastCode = code;
  CComboBox* c = Combo(kTbGeneration);
  c->ResetContent();
  const std::vector<MethodEntry> list = MethodsOf(code);
  if (!list.empty()) {
    int at = -1;
    for (size_t i = 0; i < list.size(); ++i) {
      c->AddString(list[i].text);
      if (list[i].method == GenerationMethod()) at = (int)i;
    }
    // For example, continuous generation (2) chosen under code 120 becomes single when code 81
    // starts.
    if (at < 0) GenerationMethod() = 1, at = 0;  // a method this command does not offer
    c->SetCurSel(at);
    c->ShowWindow(SW_SHOW);
  } else {
    c->ShowWindow(SW_HIDE);
  }
  // Must come last, as it reads the generation combo's visibility and selected text.
  LayOutCurveKind();
}

void ToolBox::LayOutCurveKind() {
  CComboBox* gen = Combo(kTbGeneration);
  CComboBox* arc = Combo(kTbCurveKind);
  bool show;
  if (gen->IsWindowVisible()) {
    CString text;
    gen->GetLBText(gen->GetCurSel(), text);
    show = ContainsWord(text, "圆弧");
  } else {
    // Operation 806 has no method list but still needs an arc definition.
    show = CurrentOperationCode() == 806;
  }
  arc->ShowWindow(show ? SW_SHOW : SW_HIDE);
  // An earlier choice is kept; only a combo with no selection gets the first definition.
  if (show && arc->GetCurSel() < 0) arc->SetCurSel(0);
  // Stored after visibility and selection are settled, since GetCurveKind depends on both.
  Tools().curveKind = GetCurveKind();  // what the operations' arcs read
}

// Returns 0 while the combo is hidden or has no selection, otherwise the entry's index plus 1, so
// the fourth entry gives 4.
int ToolBox::GetCurveKind() {
  CComboBox* arc = Combo(kTbCurveKind);
  if (!arc->IsWindowVisible() || arc->GetCurSel() < 0) return 0;
  return arc->GetCurSel() + 1;
}

// ---- handlers ----

void ToolBox::OnSelchangeGeneration() {
  CComboBox* c = Combo(kTbGeneration);
  CString text;
  c->GetLBText(c->GetCurSel(), text);
  // The method is found by text because positions differ between operations: entry 1 is line
  // generation for code 40 but window generation for 81. The word's index plus 1 is the method, so
  // "单点生成板壳" matches index 7 and gives 8.
  static const char* const kWords[8] = {"单一", "连续", "窗口", "直线", "四边形", "圆弧", "交线", "单点"};
  for (int i = 0; i < 8; ++i)
    if (ContainsWord(text, kWords[i])) {
      GenerationMethod() = i + 1;
      break;
    }
  const int m = GenerationMethod();
  // Window (3), arc (6) and single point (8) are refused on the 3-D platform. The method is
  // already written by now, so both the combo and the method are set back to single.
  if (VekView().workPlaneKind == 3 && (m == 3 || m == 6 || m == 8)) {
    UI().ShowMessageBox("立体工作平台下不能使用这种生成方式！");
    for (int i = 0; i < c->GetCount(); ++i) {
      c->GetLBText(i, text);
      if (ContainsWord(text, "单一")) c->SetCurSel(i);
    }
    GenerationMethod() = 1;
  }
  // Runs after the refusal, so a rejected arc does not bring up the arc definitions.
  LayOutCurveKind();
  RestartCurrentOperation(1);  // the running command starts its element afresh, wanting 1
  FocusView();
}

void ToolBox::OnSelchangeCurveKind() {
  Tools().curveKind = GetCurveKind();
  RestartCurrentOperation(0);
  FocusView();
}

void ToolBox::OnSelchangeSelection() {
  const int i = Combo(kTbSelection)->GetCurSel();
  if (i >= 0 && i <= 3) SelectionMethod() = i;
  FocusView();
}

void ToolBox::OnSelchangePickMode() {
  const int i = Combo(kTbPickMode)->GetCurSel();
  // Anything but entries 0 and 1, including no selection, stores 2.
  PickMode() = i == 0 ? 0 : i == 1 ? 1 : 2;
  FocusView();
}

void ToolBox::OnSelchangeStorey() {
  const int i = Combo(kTbStorey)->GetCurSel();
  StoreyConfig& sc = Model().storeyConfig;
  if (i >= 0 && i <= sc.storeyCount) {
    sc.currentStorey = i;
    // Must follow the new currentStorey and precede ShowWorkLevel, which prints the range. The
    // result is kept because the view is redrawn for a change in the shown storeys or, on plane
    // kind 1, for the moved platform.
    const bool shownChanged = Model().storeyRange.SelectLevels() != 0;
    ShowWorkLevel();
    if (shownChanged || VekView().workPlaneKind == 1) InvalidateView();
  }
  FocusView();
}

void ToolBox::OnWorkLevel() {
  if (EditWorkLevel()) ShowWorkLevel();
  FocusView();
}

void ToolBox::OnStoreyRange() {
  if (EditStoreyRange()) ShowWorkLevel();
  FocusView();
}

void ToolBox::OnLoadCase() {
  unsigned char slot[8] = {};
  int32_t lc = Model().project.currentLoadCase;
  // The dialog edits raw bytes, so the number is copied in and is copied back only on OK;
  // cancelling leaves the load case alone.
  std::memcpy(slot, &lc, 4);
  const BYTE kinds[1] = {kValueInt};
  const char* prompts[1] = {"后续施加荷载放置的当前荷载工况"};
  CValueEditDlg dlg(this, kVekValueEdit);
  dlg.SetFields(slot, kinds, 1, "请输入当前荷载工况", prompts);
  if (dlg.DoModal() == IDOK) {
    std::memcpy(&lc, slot, 4);
    // A number out of range falls back to case 1, not to the previous case: entering 70000 while
    // case 3 is current gives 1.
    if (lc < 1 || lc > 65535) {
      UI().ShowMessageBox("工况号必须在1-65535之间!");
      lc = 1;
    }
    Model().project.currentLoadCase = lc;
    ShowCurrentLoadCase();
    if (Model().drawOptions.showLoads) InvalidateView();
  }
  FocusView();
}

void ToolBox::OnSelchangeLayer() {
  const int i = Combo(kTbLayer)->GetCurSel();
  LayerTable& t = Model().layers;
  if (i == 0) {
    ToolBoxHooks& h = ToolBoxLink();
    // A confirmed edit may have changed the table, so the list is refilled and the current index
    // clamped. With no hook the choice counts as cancelled.
    if (h.editLayers && h.editLayers())
      FillLayerCombo();
    else
      Combo(kTbLayer)->SetCurSel(t.currentLayer + 1);  // cancelled: the current layer again
  } else if (i > 0) {
    t.currentLayer = i - 1;
  }
  FocusView();
}

void ToolBox::OnSnapOn() {
  EnableSnapping(GetDlgItem(kTbSnapOn)->m_check == BST_CHECKED);
  FocusView();
}

void ToolBox::OnSnapOptions() {
  if (ToolBoxLink().editSnapOptions) ToolBoxLink().editSnapOptions();
  ShowSnapOptions();
  FocusView();
}

void ToolBox::OnUpdateSnapOn(CCmdUI* ui) {
  ui->SetCheck(SnapOptionOn(kSnapEnabled) ? 1 : 0);
  // This handler doubles as the poll for a changed operation; without it the method list would not
  // follow a newly started command.
  UpdateOperationOptions(true);
}

void ToolBox::OnUpdateStoreyRange(CCmdUI* ui) {
  ui->Enable(Model().storeyConfig.storeyCount > 0 && VekView().workPlaneKind == 1);
}

void ToolBox::OnUpdateWorkLevel(CCmdUI* ui) { ui->Enable(VekView().workPlaneKind == 1); }

void ToolBox::OnUpdateStorey(CCmdUI* ui) {
  const bool show = Model().storeyConfig.storeyCount > 0 && VekView().workPlaneKind == 1;
  // Shows or hides the combo directly and does not read ui, so a null pointer works here.
  GetDlgItem(kTbStorey)->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// ---- axis symbol ----

void ToolBox::OnPaint() {
  CPaintDC dc(this);
  CWnd* st = GetDlgItem(kTbAxis);
  if (!st) return;
  const CRect r = st->GetWindowRect();
  dc.FillSolidRect(r, RGB(0, 0, 0));
  CPen pen(PS_SOLID, 1, RGB(255, 255, 0));
  CFont font;
  font.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New");  // 12 points
  dc.SelectObject(&pen);
  dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(255, 0, 0));
  const int kind = VekView().workPlaneKind;
  if (kind != 3) {
    // A fixed corner: y up the left side, x along the bottom, each with a 3-pixel head.
    const int ox = r.left + 6, oy = r.bottom - 6;
    dc.MoveTo(ox, r.top + 2);
    dc.LineTo(ox, oy);
    dc.LineTo(r.right - 6, oy);
    dc.MoveTo(ox - 3, r.top + 5), dc.LineTo(ox, r.top + 2), dc.LineTo(ox + 4, r.top + 6);
    dc.MoveTo(r.right - 9, oy - 3), dc.LineTo(r.right - 6, oy), dc.LineTo(r.right - 10, oy + 4);
    CBrush black(RGB(0, 0, 0)), yellow(RGB(255, 255, 0));
    // Drawn after the arms so that the black disc covers their corner; the small yellow disc then
    // marks its middle.
    dc.SelectObject(&black);
    dc.Ellipse(r.left + 2, r.bottom - 10, r.left + 11, r.bottom - 1);
    dc.SelectObject(&yellow);
    dc.Ellipse(r.left + 5, r.bottom - 7, r.left + 8, r.bottom - 4);
    const bool plan = kind == 1;
    dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    dc.TextOut(r.right - 6, oy, plan ? "X" : "x'");
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.TextOut(ox + 4, r.top + 2, plan ? "Y" : "y'");
    dc.SetTextAlign(TA_LEFT | TA_BOTTOM);
    dc.TextOut(ox, oy, plan ? "Z" : "z'");
  } else {
    // The three model axes as the view projects them, from the symbol's centre.
    const ViewTransform& t = VekView().transform;
    const int h = r.Height();
    const double ppu = t.PixelsPerUnit();
    // The model length that spans half the symbol's height on screen, which keeps the symbol's
    // size independent of zoom: height 40 at 10 pixels per unit gives 2 units, or 20 pixels. A
    // scale of zero or less gives length 0 instead of a division by zero.
    const double L = ppu > 0 ? h * 0.5 / ppu : 0;
    const CPoint c = r.CenterPoint();
    const double zero[3] = {0, 0, 0};
    double X0, Y0;
    // Subtracting the projected origin leaves only the axis directions, so panning the view does
    // not move the symbol.
    t.WorldToViewXY(zero, X0, Y0, nullptr);
    // Threshold for placing the labels. At height 40 it is 10: a tip 20 pixels right of the centre
    // gets its label to the left, inside the symbol, while one 5 pixels right gets it to the
    // right.
    const double rr = h / 4.0;
    static const char* const kNames[3] = {"X", "Y", "Z"};
    for (int a = 0; a < 3; ++a) {
      double e[3] = {0, 0, 0}, X, Y;
      e[a] = L;
      t.WorldToViewXY(e, X, Y, nullptr);
      const int ex = c.x + (int)std::lround(X - X0), ey = c.y + (int)std::lround(Y - Y0);
      dc.MoveTo(c.x, c.y);
      dc.LineTo(ex, ey);
      // Right-aligned far to the right or just left of (or level with) the centre; bottom-aligned
      // far below or just above (or level with) it; the other sides otherwise.
      const UINT hz = (ex > c.x + rr || (ex <= c.x && ex >= c.x - rr)) ? TA_RIGHT : TA_LEFT;
      const UINT vt = (ey > c.y + rr || (ey <= c.y && ey >= c.y - rr)) ? TA_BOTTOM : TA_TOP;
      dc.SetTextAlign(hz | vt);
      dc.TextOut(ex, ey, kNames[a]);
    }
  }
  // The pen and font are destroyed before dc, which was declared first, so they are deselected
  // while they still exist.
  dc.SelectObject((CPen*)nullptr);
  dc.SelectObject((CFont*)nullptr);
}
