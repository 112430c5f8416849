// ParamPanel: the current parameters of the result commands.
#include "app/ParamPanel.h"

#include <cstdio>
#include <cstring>

#include "doc/ModelStore.h"
#include "app/NamedElevationDlg.h"
#include "app/PostaApp.h"
#include "app/PostaResources.h"
#include "doc/PostaObjects.h"
#include "app/PostaView.h"
#include "doc/ResultDisplay.h"
#include "doc/Settings.h"
#include "app/ScreenPlace.h"

namespace {

// The parameter lists: the display option each one sets, the job's count and the refresh.
struct ParameterRow {
  UINT id;
  // The chosen number counts from 1, while list entries count from 0.
  int16_t DisplayOptions::*value;
  int (*count)();
  // Called by OnParameter once the new number is stored.
  void (ResultDisplay::*refresh)();
};

// Guards the counts below: without a bound result they are 0, which leaves the lists empty and
// disabled.
int Bound() { return TheResult().IsBound(); }
// FillSelectors walks this table to fill the lists and OnParameter looks its row up here, so a
// parameter list needs a row both to get entries and to have its choice applied.
const ParameterRow kParameters[] = {
    {kPanelLoadCase, &DisplayOptions::curLoadCase, [] { return Bound() ? (int)TheResult().GetCondNum() : 0; },
     &ResultDisplay::OnLoadCaseChanged},
    {kPanelLoadComb, &DisplayOptions::curLoadComb, [] { return Bound() ? (int)TheResult().GetLoadCombNum() : 0; },
     &ResultDisplay::OnCombinationChanged},
    {kPanelDispComb, &DisplayOptions::curDispComb, [] { return Bound() ? (int)TheResult().GetDispCombNum() : 0; },
     &ResultDisplay::OnDisplacementCombinationChanged},
    {kPanelMode, &DisplayOptions::curMode, [] { return Bound() ? (int)TheResult().GetModeNum() : 0; },
     &ResultDisplay::OnModeChanged},
    {kPanelHistStep, &DisplayOptions::curHistStep, [] { return Bound() ? (int)TheResult().GetHistStepNum() : 0; },
     &ResultDisplay::OnTimeStepChanged},
    {kPanelSpecDir, &DisplayOptions::curSpecDir, [] { return Bound() ? (int)TheResult().GetSpecDirNum() : 0; },
     &ResultDisplay::OnSpectrumDirectionChanged},
    {kPanelBuckle, &DisplayOptions::curBuckle, [] { return Bound() ? (int)TheResult().GetBuckleNum() : 0; },
     &ResultDisplay::OnBucklingIndexChanged},
    {kPanelConstrStep, &DisplayOptions::curConstrStep, [] { return Bound() ? (int)TheResult().GetConstrStepNum() : 0; },
     &ResultDisplay::OnConstructionStepChanged}};

// Null for an id without a row; OnParameter then does nothing.
const ParameterRow* FindParameter(UINT id) {
  for (const ParameterRow& r : kParameters)
    if (r.id == id) return &r;
  return nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(ParamPanel, CDialog)
ON_CBN_SELCHANGE(kPanelLoadCase, OnLoadCase)
ON_CBN_SELCHANGE(kPanelDispComb, OnDispComb)
ON_CBN_SELCHANGE(kPanelLoadComb, OnLoadComb)
ON_CBN_SELCHANGE(kPanelMode, OnMode)
ON_CBN_SELCHANGE(kPanelHistStep, OnHistStep)
ON_CBN_SELCHANGE(kPanelSpecDir, OnSpecDir)
ON_CBN_SELCHANGE(kPanelBuckle, OnBuckle)
ON_CBN_SELCHANGE(kPanelConstrStep, OnConstrStep)
ON_CBN_SELCHANGE(kPanelStoreys, OnStoreys)
ON_CBN_SELCHANGE(kPanelStoreyElevation, OnStoreyElevation)
ON_CBN_SELCHANGE(kPanelPlatform, OnPlatform)
ON_MESSAGE(WM_NCACTIVATE, OnNcActivate)
END_MESSAGE_MAP()

BOOL ParamPanel::OnInitDialog() {
  CDialog::OnInitDialog();
  FillElevationCombo(true);
  FillSelectors();
  PlaceOverView();
  return TRUE;
}

void ParamPanel::PlaceOverView() {
  // Over the view's bottom left corner, keeping the panel's size, so it covers the corner of the
  // picture where the axes are drawn rather than the model. A view of almost no height (a frame
  // squeezed to its bars) has no corner to cover: the panel is minimised, out of the way.
  const CRect area = ViewAreaOnScreen();
  if (area.Height() < 5) {
    ShowWindow(SW_MINIMIZE);
    return;
  }
  const CRect r = GetWindowRect();
  // The rectangle is remembered so that FollowView can tell whether the panel still stands where
  // it was put. For a view from (0,100) to (800,700) and a panel of 200 by 150 it is (0,550) to
  // (200,700).
  m_placed = CRect(area.left, area.bottom - r.Height(), area.left + r.Width(), area.bottom);
  MoveWindow(m_placed, TRUE);
}

// Answering 1 lets the deactivation go ahead without the title bar being redrawn as inactive; 0
// would block the change.
LRESULT ParamPanel::OnNcActivate(WPARAM wParam, LPARAM lParam) {
  // Deactivated, the panel keeps its active look, as the frame does: the two work as one window.
  if (!wParam) return 1;
  return CDialog::DefWindowProc(WM_NCACTIVATE, wParam, lParam);
}

// Moves the panel with the view only while it stands exactly where PlaceOverView last put it. Once
// the user has dragged or resized it, the positions differ and it is left alone.
void ParamPanel::FollowView() {
  if (m_hWnd && !m_placed.IsRectEmpty() && WindowOnScreen(this) == m_placed) PlaceOverView();
}

// Rebuilds the parameter and storey lists from the bound result and the model, so it must run
// again when either changes. A list whose control is missing is skipped.
void ParamPanel::FillSelectors() {
  DisplayOptions& o = PostaSettings().options;
  char text[32];
  for (const ParameterRow& r : kParameters) {
    auto* list = static_cast<CComboBox*>(GetDlgItem(r.id));
    if (!list) continue;
    list->ResetContent();
    const int n = r.count();
    // For buckling, i = 4 gives (4 + 1) / 2 = 2 and (4 + 1) % 2 + 1 = 2, shown as "2-2"; the
    // stored value is still 4.
    for (int i = 1; i <= n; ++i) {
      // Buckling results come in pairs: "1-1", "1-2", "2-1", ...
      if (r.id == kPanelBuckle)
        std::snprintf(text, sizeof text, "%d-%d", (i + 1) / 2, (i + 1) % 2 + 1);
      else
        std::snprintf(text, sizeof text, "%d", i);
      list->AddString(text);
    }
    // A stored 3 selects entry 2, and a stored 0 gives -1, which selects nothing.
    list->SetCurSel(o.*r.value - 1);
    list->EnableWindow(n > 0);
  }
  PostaModelStore& m = ModelStore();
  if (auto* list = static_cast<CComboBox*>(GetDlgItem(kPanelStoreys))) {
    list->ResetContent();
    // Entry 0 stands for all storeys, which puts level p at entry p + 1; OnStoreys relies on this
    // shift.
    list->AddString("所有层都被显示");
    bool any = false;
    for (int p = 0; p < m.levels.GetCount(); ++p) {
      std::snprintf(text, sizeof text, "第%d层(以立体方式显示)", m.levels.GetAt(p)->number - 2);
      list->AddString(text);
      any = any || m.levels.GetAt(p)->shown;
    }
    // When no level is marked as shown, all are switched on, in agreement with entry 0 selected
    // below. UpdateLevelRange follows, as it does wherever this panel changes the marks.
    if (!any && m.levels.GetCount() > 0) {
      for (int p = 0; p < m.levels.GetCount(); ++p) m.levels.GetAt(p)->shown = 1;
      PostaSettings().view.UpdateLevelRange();
    }
    list->SetCurSel(0);
  }
  if (auto* list = static_cast<CComboBox*>(GetDlgItem(kPanelStoreyElevation))) {
    list->ResetContent();
    // Level 0 is left out, so entry i stands for level i + 1, and OnStoreyElevation adds the 1
    // back.
    for (int p = 1; p < m.levels.GetCount(); ++p) {
      std::snprintf(text, sizeof text, "第%d层所在高度被定义成立面", m.levels.GetAt(p)->number - 2);
      list->AddString(text);
    }
    list->SetCurSel(0);
  }
}

// Refilling keeps the first seven entries, which are fixed choices, and appends the names after
// them, so named elevation i is entry 7 + i. OnPlatform depends on that count. Without refill only
// the selection is brought up to date.
void ParamPanel::FillElevationCombo(bool refill) {
  auto* list = static_cast<CComboBox*>(GetDlgItem(kPanelPlatform));
  if (!list) return;
  if (refill) {
    while (list->GetCount() > 7) list->m_items.pop_back();
    for (const NamedElevation& e : PostaSettings().elevation.named) list->m_items.emplace_back(e.name.c_str());
    // The items were changed directly and not through AddString, so the list has to be notified
    // separately.
    list->NotifyState();
  }
  ShowPlatform();
}

// Shows entry 1 while an elevation is active and entry 0 otherwise, whatever entry was picked
// before.
void ParamPanel::ShowPlatform() {
  if (auto* list = static_cast<CComboBox*>(GetDlgItem(kPanelPlatform)))
    list->SetCurSel(PostaSettings().elevation.active ? 1 : 0);
}

// Makes a choice from code as if the user had picked it. SetCurSel alone raises no CBN_SELCHANGE,
// so the message is sent here to run the list's handler before this returns.
void ParamPanel::Choose(UINT id, int index) {
  auto* list = static_cast<CComboBox*>(GetDlgItem(id));
  if (!list) return;
  list->SetCurSel(index);
  SendMessage(WM_COMMAND, MAKEWPARAM((int)id, CBN_SELCHANGE), (LPARAM)list->m_hWnd);
}

void ParamPanel::OnCancel() {
  // Esc in the panel ends the view's current pick operation.
  if (m_view && m_view->m_hWnd) m_view->Picks().Pop();
}

void ParamPanel::Redraw() {
  if (m_view) m_view->InvalidateScene();
}

void ParamPanel::OnParameter(UINT id) {
  const ParameterRow* r = FindParameter(id);
  auto* list = static_cast<CComboBox*>(GetDlgItem(id));
  if (!r || !list || list->GetCurSel() < 0) return;
  // Entry 2 is stored as 3. This must precede the refresh, which is given no argument and would
  // otherwise run with the old number in place.
  PostaSettings().options.*r->value = static_cast<int16_t>(list->GetCurSel() + 1);
  // Takes the keyboard away from the list, where arrow keys would go on changing the selection.
  if (m_view && m_view->m_hWnd) m_view->SetFocus();
  (TheResultDisplay().*r->refresh)();
  Redraw();
}

void ParamPanel::OnStoreys() {
  auto* list = static_cast<CComboBox*>(GetDlgItem(kPanelStoreys));
  if (!list || list->GetCurSel() < 0) return;
  const int k = list->GetCurSel();
  PostaModelStore& m = ModelStore();
  // Choice 0 shows every level; choice 3 shows only the level at index 2.
  for (int p = 0; p < m.levels.GetCount(); ++p) m.levels.GetAt(p)->shown = k == 0 || p == k - 1 ? 1 : 0;
  // Choosing storeys ends an active elevation, and ShowPlatform then moves the platform list back
  // to entry 0.
  PostaSettings().elevation.active = 0;
  ShowPlatform();
  PostaSettings().view.UpdateLevelRange();
  Redraw();
}

void ParamPanel::OnStoreyElevation() {
  auto* list = static_cast<CComboBox*>(GetDlgItem(kPanelStoreyElevation));
  PostaModelStore& m = ModelStore();
  if (!list || list->GetCurSel() < 0 || list->GetCurSel() + 1 >= m.levels.GetCount()) return;
  DLevelBase& level = *m.levels.GetAt(list->GetCurSel() + 1);
  const double z = level.elevation;
  // Three points at the storey's height that do not lie on one line fix a horizontal plane; for z
  // = 3 they are (0,0,3), (10,0,3) and (0,10,3).
  const double pts[3][3] = {{0, 0, z}, {10, 0, z}, {0, 10, z}};
  ElevationFilter& e = PostaSettings().elevation;
  // If no plane can be defined, the method leaves before the storey, the platform or the view is
  // touched.
  if (!e.DefineFromPoints(pts, 3)) return;
  // The storey may have been hidden through the storey list, so it is switched on; the marks of
  // the others stay.
  level.shown = 1;
  e.active = 1;
  // A storey's plan is a plane of its own: the elevation platform's pan and zoom, kept from
  // whatever elevation was looked at before (a frame line, another storey zoomed into), are in
  // that plane's screen units, so the plan starts whole in the view.
  ViewPlatform& plan = PostaSettings().view.Current();
  plan.panX = plan.panY = 0;
  plan.zoom = 1;
  if (PostaSettings().options.perpElev) PostaSettings().view.SetStandardView(32881);
  ShowPlatform();
  PostaSettings().view.UpdateLevelRange();
  Redraw();
}

// Entries 0 and 1 switch the elevation off and on, 2 and 3 send commands to the view, 4 names the
// current elevation, 5 opens the editor and those from 7 on use a named elevation. Entry 6 and an
// empty selection match no branch.
void ParamPanel::OnPlatform() {
  auto* list = static_cast<CComboBox*>(GetDlgItem(kPanelPlatform));
  if (!list) return;
  if (m_view && m_view->m_hWnd) m_view->SetFocus();
  const int k = list->GetCurSel();
  ElevationFilter& e = PostaSettings().elevation;
  // Picking the state already in force causes no redraw.
  if (k == 0 && e.active)
    e.active = 0, Redraw();
  else if (k == 1 && !e.active)
    e.active = 1, Redraw();
  else if ((k == 2 || k == 3) && m_view)
    m_view->SendMessage(WM_COMMAND, MAKEWPARAM(k == 2 ? 115 : 116, 0), 0);
  else if (k == 4)
    NameCurrentElevation();
  else if (k == 5) {
    CNamedElevationDlg dlg(this);
    if (dlg.DoModal() == IDOK) FillElevationCombo(true);
  } else if (k >= 7 && e.UseNamed(k - 7)) {
    if (PostaSettings().options.perpElev) PostaSettings().view.SetStandardView(32881);
    Redraw();
  }
  // The list goes back to showing on or off, so the other entries act as commands and do not stay
  // selected.
  ShowPlatform();
}

void ParamPanel::NameCurrentElevation() {
  CString name;
  void* slot[1] = {&name};
  // The value dialog takes its fields as raw bytes holding addresses, here the address of name,
  // copied in with memcpy. The string must therefore stay alive until DoModal returns.
  unsigned char values[8] = {};
  std::memcpy(values, slot, sizeof(void*));
  const BYTE kinds[1] = {kValueText};
  const char* prompts[1] = {"输入立面(此立面将被保存起来)的名称:"};
  CValueEditDlg dlg(this, kPostaValueEdit);
  dlg.SetFields(values, kinds, 1, "为当前使用的立面命名,以后可通过此名转换到此立面", prompts);
  // An empty name is treated like Cancel.
  if (dlg.DoModal() != IDOK || name.IsEmpty()) return;
  std::string refusal;
  // On refusal the list is not refilled, and a message appears only if a reason was given.
  if (!PostaSettings().elevation.NameCurrent(name.GetString(), &refusal)) {
    if (!refusal.empty()) AfxMessageBox(refusal.c_str(), MB_OK);
    return;
  }
  FillElevationCombo(true);
}
