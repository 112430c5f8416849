// ResultDialogs: the node displacement value, stress contour, member force diagram and force text
// dialogs.
#include "app/ResultDialogs.h"

#include "app/FilterDlg.h"
#include "doc/InfoText.h"
#include "doc/ModelStore.h"
#include "doc/PostaObjects.h"
#include "doc/ResultDisplay.h"
#include "doc/Settings.h"

// Builds three dialog layouts in code and runs four dialogs that choose what a result picture
// shows. Each constructor copies the last choice from the shared result display state and steps
// away from sources or kinds without data. Handlers first read the controls into the members with
// UpdateData, then adjust which controls are enabled, and OnOK writes the members back to the
// shared state. Stored kinds and sources count from 1, with 0 for nothing remembered, while the
// dialog members count from 0.
const UINT kContourComponentIds[14] = {1184, 1185, 1186, 1187, 1188, 1189, 1190,
                                       1191, 1192, 1193, 1197, 1195, 1196, 1198};
const char* const kForceFileFilter = "内力结果输出文件(*.txt)|*.txt||";

namespace {

using W = WndKind;
// A true `first` opens a new radio group; DDX_Radio counts its index from that button.
DlgItemTemplate Radio(UINT id, const char* text, int x, int y, bool first, int cx = 200) {
  return {W::Radio, id, text, x, y, cx, 10, first, {}};
}
DlgItemTemplate Group(const char* text, int x, int y, int cx, int cy) {
  return {W::GroupBox, 0xFFFF, text, x, y, cx, cy, false, {}};
}
DlgItemTemplate Label(UINT id, const char* text, int x, int y, int cx, int cy = 10) {
  return {W::Static, id, text, x, y, cx, cy, false, {}};
}
DlgItemTemplate Button(UINT id, const char* text, int x, int y, int cx = 50) {
  return {W::Button, id, text, x, y, cx, 14, true, {}};
}

// The radio buttons of a list of texts, the first opening the group.
void Radios(std::vector<DlgItemTemplate>& items, const UINT* ids, std::initializer_list<const char*> texts, int x,
            int y, int cx = 200) {
  // The loop is bounded by texts alone, so ids must hold at least as many entries. Rows are 12
  // units apart: with y = 8 the third button stands at 32.
  int i = 0;
  for (const char* t : texts) {
    items.push_back(Radio(ids[i], t, x, y + 12 * i, i == 0, cx));
    ++i;
  }
}
// Consecutive(1213, 3) gives 1213, 1214 and 1215. Callers keep the result in a named vector
// because Radios takes a bare pointer into it.
std::vector<UINT> Consecutive(UINT first, int n) {
  std::vector<UINT> v;
  for (int i = 0; i < n; ++i) v.push_back(first + UINT(i));
  return v;
}

const char* const kMemberKinds[] = {"框架(梁柱)单元", "钢框架(梁柱)单元", "桁架单元(只允许轴力)",
                                    "曲梁单元",       "变截面梁单元",     "管道单元"};
const char* const kMemberComponents[] = {
    "轴力", "1-2平面内的剪力", "1-2平面内的弯矩", "1-3平面内的剪力", "1-3平面内的弯矩", "扭矩"};

DlgTemplate MakeContour() {
  DlgTemplate t{"等应力图选项对话框", 420, 250, {}};
  Radios(t.items, kKindIds.data(),
         {"平面单元", "板壳整体坐标系下的应力与内力", "板壳局部坐标系下的应力与内力", "4-21节点三维等参协调单元SOL21",
          "8节点带旋转自由度的三维非协调单元SOL8R", "16节点三维非协调单元S16"},
         8, 8, 200);
  // These captions only fill the template until ShowComponentNames writes the real ones. A
  // component index is a place in kContourComponentIds, not an offset from the first id: index 10
  // is id 1197.
  for (int i = 0; i < 14; ++i)
    t.items.push_back(Radio(kContourComponentIds[i], "无用的应力分量", 214, 8 + 12 * i, i == 0, 200));
  t.items.push_back(Label(0xFFFF,
                          "缺省情况下,板壳单元的局部坐标系被重新定义了,定义方式可在“显示参数设置”对话框中改变。"
                          "可以在“显示参数设置”对话框中设置需要显示的应力的上下限。",
                          8, 184, 404, 30));
  t.items.push_back(Button(IDOK, "确定", 300, 228));
  t.items.push_back(Button(IDCANCEL, "取消", 362, 228));
  return t;
}

DlgTemplate MakeOneDimForce() {
  DlgTemplate t{"一维单元内力图", 330, 170, {}};
  Radios(t.items, kKindIds.data(),
         {kMemberKinds[0], kMemberKinds[1], kMemberKinds[2], kMemberKinds[3], kMemberKinds[4], kMemberKinds[5]}, 8, 8,
         150);
  const std::vector<UINT> comp = Consecutive(kForceComponentFirst, 6);
  Radios(t.items, comp.data(),
         {kMemberComponents[0], kMemberComponents[1], kMemberComponents[2], kMemberComponents[3], kMemberComponents[4],
          kMemberComponents[5]},
         170, 8, 150);
  t.items.push_back(Button(kResultFilterButton, "过滤器", 8, 120, 314));
  t.items.push_back(Button(IDOK, "确定", 210, 148));
  t.items.push_back(Button(IDCANCEL, "取消", 272, 148));
  return t;
}

DlgTemplate MakeForceText() {
  DlgTemplate t{"以文本方式显示内力的控制对话框", 420, 300, {}};
  // Eight kinds here against six in the diagram dialog, so the walls and integration items need
  // ids 6 and 7 of kKindIds.
  Radios(t.items, kKindIds.data(),
         {kMemberKinds[0], kMemberKinds[1], kMemberKinds[2], kMemberKinds[3], kMemberKinds[4], kMemberKinds[5],
          "墙单元(开门洞墙的除外)", "内力积分线和矩形"},
         8, 8, 150);
  const std::vector<UINT> mode = Consecutive(kForceModeFirst, 3);
  Radios(t.items, mode.data(),
         {"显示当前荷载组合下所有截面处的所有内力分量", "显示所有组合下所有截面处某一内力分量绝对值最大的一组内力",
          "显示所有组合下所有截面处某两个内力分量绝对值之和最大的一组内力"},
         164, 8, 250);
  t.items.push_back(Label(0xFFFF, "截面对内力积分线和矩形而言没有意义", 164, 46, 250));
  t.items.push_back(Label(kForcePrompt, "", 164, 60, 250, 30));
  t.items.push_back({W::ComboList, kForceListA, "", 164, 94, 120, 80, true, {}});
  t.items.push_back({W::ComboList, kForceListB, "", 290, 94, 120, 80, true, {}});
  t.items.push_back(Label(0xFFFF, "过滤器只对上述第2、第3种类型所选的一个或两个分量而言：", 8, 120, 404));
  t.items.push_back(Button(kResultFilterButton, "过滤器", 8, 134, 404));
  t.items.push_back(Group("输出到文件中", 8, 156, 404, 44));
  t.items.push_back({W::CheckBox, kForceToFile, "内力输出到文件中", 16, 168, 200, 10, true, {}});
  t.items.push_back({W::CheckBox, kForceOnlyShown, "只把当前被显示的单元输出", 16, 182, 200, 10, true, {}});
  t.items.push_back(Button(IDOK, "确定", 300, 278));
  t.items.push_back(Button(IDCANCEL, "取消", 362, 278));
  return t;
}

bool Has(int count) { return count > 0; }

// Which member kinds (1 frame ... 6 pipe, 7 wall, 8 integration items) the model holds.
bool HoldsMemberKind(int kind) {
  // A button without a kind behind it gives null and counts as not held.
  const PostaKind* k = KindOfButton(kind);
  return k && Has(KindRecordCount(ModelStore(), *k));
}
// Which contour buttons (numbered from 0) the model holds: those of the kinds with records.
bool HoldsContourKind(int index) {
  bool holds = false;
  ForEachKindTable(ModelStore(), [&](const auto& table) {
    using K = KindResults<KindRecordOf<decltype(table)>>;
    // Tables whose kind has no contour button are dropped at compile time. The button numbers
    // count from 1, hence index + 1, and one table can answer for two buttons, its kContour and
    // its kElementContour.
    if constexpr (requires { K::kContour; })
      if ((K::kContour == index + 1 || K::kElementContour == index + 1) && Has(table.GetCount())) holds = true;
  });
  return holds;
}

// A remembered member kind index the model does not hold moves to the next button, wrapping to
// the first, each button tested once in order (the last of `n` wraps to 0).
int MemberFallback(int index, int n) {
  // The index advances together with i, so a single pass can skip several kinds. With only the
  // first kind held, index 2 of 6 goes to 3, 4, 5 and then 0.
  for (int i = 0; i < n; ++i)
    if (index == i && !HoldsMemberKind(i + 1)) index = i + 1 == n ? 0 : i + 1;
  return index;
}

// 0 and 1 both give the first button; 3 gives index 2.
int StoredIndex(int stored) { return stored > 0 ? stored - 1 : 0; }

void SetFilterText(CDialog* d, bool perMember) {
  if (CWnd* b = d->GetDlgItem(kResultFilterButton))
    b->SetWindowText(TheResultDisplay().filter.Describe(perMember).c_str());
}
// The edit goes straight into the filter shared through TheResultDisplay and does not wait for
// this dialog's OK. The button caption is rewritten only when the editor reports acceptance.
void RunFilter(CDialog* d, bool perMember) {
  if (EditResultFilter(TheResultDisplay().filter, true, d)) SetFilterText(d, perMember);
}

}  // namespace

// These templates are built during static initialisation. The id and text arrays they read are
// constants, so they are ready by then.
const DlgTemplate kContourCompTpl = MakeContour();
const DlgTemplate kOneDimForceTpl = MakeOneDimForce();
const DlgTemplate kForceTextTpl = MakeForceText();

// ---------------------------------------------------------------------------------------------
// Node displacement values

BEGIN_MESSAGE_MAP(CDispTextDlg, CMyDialog)
ON_BN_CLICKED(kResultFilterButton, OnFilter)
END_MESSAGE_MAP()

CDispTextDlg::CDispTextDlg(CWnd* parent) : CMyDialog(&kDispTextTpl, parent) {
  const NodeDisplacementContour& c = TheResultDisplay().nodeContour;
  m_component = c.component;
  m_source = StoredIndex(c.source);
  DResult& R = TheResult();
  const bool bound = R.IsBound();
  // The order of the tests lets one pass skip several empty sources: with no results bound, source
  // 0 moves to 1, 2, 3 and back to 0. The bound test comes first in each condition, so the counts
  // are read only from bound results. Construction steps need at least two to be offered.
  if ((!bound || R.GetCondNum() == 0) && m_source == 0) m_source = 1;
  if ((!bound || R.GetDispCombNum() == 0) && m_source == 1) m_source = 2;
  if ((!bound || R.GetSpecDirNum() == 0) && m_source == 2) m_source = 3;
  if ((!bound || R.GetConstrStepNum() < 2) && m_source == 3) m_source = 0;
}

BOOL CDispTextDlg::OnInitDialog() {
  CMyDialog::OnInitDialog();
  DResult& R = TheResult();
  const bool bound = R.IsBound();
  // These conditions mirror the constructor's, in the order of the m_source index. Change both
  // together, or a source could be preselected while its button is disabled.
  const bool on[4] = {bound && R.GetCondNum() > 0, bound && R.GetDispCombNum() > 0, bound && R.GetSpecDirNum() > 0,
                      bound && R.GetConstrStepNum() > 1};
  for (int i = 0; i < 4; ++i) GetDlgItem(kDispSourceFirst + i)->EnableWindow(on[i]);
  SetFilterText(this, false);
  return TRUE;
}

void CDispTextDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Radio(pDX, kDispSourceFirst, m_source);
  DDX_Radio(pDX, kDispComponentFirst, m_component);
}

void CDispTextDlg::OnFilter() { RunFilter(this, false); }

void CDispTextDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  NodeDisplacementContour& c = TheResultDisplay().nodeContour;
  // A radio group with nothing checked gives -1, which is taken as the first button. Without the
  // clamp, a component of -1 would be stored as 255.
  c.source = static_cast<uint8_t>((m_source < 0 ? 0 : m_source) + 1);
  c.component = static_cast<uint8_t>(m_component < 0 ? 0 : m_component);
  EndDialog(IDOK);
}

// The first six kind buttons, each reading the kind chosen again (the force text dialog has two more).
#define ON_KIND_BUTTONS(fn)      \
  ON_BN_CLICKED(kKindIds[0], fn) \
  ON_BN_CLICKED(kKindIds[1], fn) \
  ON_BN_CLICKED(kKindIds[2], fn) \
  ON_BN_CLICKED(kKindIds[3], fn) \
  ON_BN_CLICKED(kKindIds[4], fn) \
  ON_BN_CLICKED(kKindIds[5], fn)

// ---------------------------------------------------------------------------------------------
// Stress contour

BEGIN_MESSAGE_MAP(CContourCompDlg, CMyDialog)
ON_KIND_BUTTONS(OnKind)
END_MESSAGE_MAP()

CContourCompDlg::CContourCompDlg(int envelope, CWnd* parent)
    : CMyDialog(&kContourCompTpl, parent), m_envelope(envelope) {
  const StressContour& s = TheResultDisplay().stress;
  m_kind = StoredIndex(s.kind);
  // Missing plane elements lead to the shells in local axes, index 2, not to index 1. The test of
  // button 1 then answers for both shell buttons. With only the kind of button 4 in the model, 0
  // goes to 2, 3 and 4 and stays there.
  if (!HoldsContourKind(0) && m_kind == 0) m_kind = 2;
  if (!HoldsContourKind(1) && (m_kind == 1 || m_kind == 2)) m_kind = 3;
  if (!HoldsContourKind(3) && m_kind == 3) m_kind = 4;
  if (!HoldsContourKind(4) && m_kind == 4) m_kind = 5;
  if (!HoldsContourKind(5) && m_kind == 5) m_kind = 0;
  m_component = s.component;
}

BOOL CContourCompDlg::OnInitDialog() {
  CMyDialog::OnInitDialog();
  for (int i = 0; i < 6; ++i) GetDlgItem(kKindIds[i])->EnableWindow(HoldsContourKind(i));
  // Here the envelope code only selects the title: 1 for the largest value over all combinations,
  // 2 for the largest absolute value, anything else for the current combination.
  SetWindowText(m_envelope == 1   ? "需要显示哪种单元哪个分量在所有组合下数值最大的应力云图"
                : m_envelope == 2 ? "需要显示哪种单元哪个分量在所有组合下绝对值最大的应力云图"
                                  : "需要显示哪种单元哪个分量在当前组合下的应力云图");
  ShowComponentNames();
  return TRUE;
}

void CContourCompDlg::ShowComponentNames() {
  // Name sets: plane elements 1, shells in global axes 3, in local axes 4, the solids 2.
  static const int kSets[6] = {1, 3, 4, 2, 2, 2};
  const char* names[14];
  // The index is checked before the table is read, so -1 or a value above 5 uses the plane element
  // set. Kind 2 gives set 4. The array starts uninitialised and relies on this call to fill all
  // fourteen entries; a null entry marks a component the kind lacks, and its button is disabled.
  GetComponentNames(kSets[m_kind < 0 || m_kind > 5 ? 0 : m_kind], names, true);
  for (int i = 0; i < 14; ++i) {
    CWnd* b = GetDlgItem(kContourComponentIds[i]);
    b->SetWindowText(names[i] ? names[i] : "无用的应力分量");
    b->EnableWindow(names[i] != nullptr);
  }
}

void CContourCompDlg::OnKind() {
  // ShowComponentNames reads m_kind, which still holds the previous kind until this exchange.
  UpdateData(TRUE);
  ShowComponentNames();
}

void CContourCompDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Radio(pDX, kKindFirst, m_kind);
  DDX_Radio(pDX, kContourComponentIds[0], m_component);
}

void CContourCompDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  StressContour& s = TheResultDisplay().stress;
  // Button 2 is stored as 3, which StoredIndex turns back into 2 when the dialog next opens.
  s.kind = static_cast<uint8_t>((m_kind < 0 ? 0 : m_kind) + 1);
  s.component = static_cast<uint8_t>(m_component < 0 ? 0 : m_component);
  EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------------
// Member force diagram

BEGIN_MESSAGE_MAP(COneDimForceDlg, CMyDialog)
ON_KIND_BUTTONS(OnKind)
ON_BN_CLICKED(kResultFilterButton, OnFilter)
END_MESSAGE_MAP()

COneDimForceDlg::COneDimForceDlg(int envelope, CWnd* parent)
    : CMyDialog(&kOneDimForceTpl, parent), m_envelope(envelope) {
  const MemberForceDiagram& d = TheResultDisplay().diagram;
  m_kind = MemberFallback(StoredIndex(d.kind), 6);
  // Set after the fallback, since that may itself land on the truss, index 2, which has only
  // component 0.
  m_component = m_kind == 2 ? 0 : d.component;
}

BOOL COneDimForceDlg::OnInitDialog() {
  CMyDialog::OnInitDialog();
  for (int i = 0; i < 6; ++i) GetDlgItem(kKindIds[i])->EnableWindow(HoldsMemberKind(i + 1));
  SetWindowText(m_envelope == 1 ? "需要显示哪种单元哪个分量在所有组合下数值最小和最大的内力包络图"
                : m_envelope == 2 ? "需要显示哪种单元哪个分量在所有组合下绝对值最大的内力包络图"
                                  : "需要显示哪种单元哪个分量在当前组合下的内力图");
  EnableComponents();
  SetFilterText(this, true);
  return TRUE;
}

void COneDimForceDlg::EnableComponents() {
  // A truss carries the axial force only.
  for (int i = 1; i < 6; ++i) GetDlgItem(kForceComponentFirst + i)->EnableWindow(m_kind != 2);
}

void COneDimForceDlg::OnKind() {
  UpdateData(TRUE);
  if (m_kind == 2) {
    m_component = 0;
    // Moves the check mark to the axial force before the other five buttons are disabled;
    // otherwise a disabled button would remain checked.
    UpdateData(FALSE);
  }
  EnableComponents();
}

void COneDimForceDlg::OnFilter() { RunFilter(this, true); }

void COneDimForceDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Radio(pDX, kKindFirst, m_kind);
  DDX_Radio(pDX, kForceComponentFirst, m_component);
}

void COneDimForceDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  MemberForceDiagram& d = TheResultDisplay().diagram;
  d.kind = static_cast<uint8_t>((m_kind < 0 ? 0 : m_kind) + 1);
  // The truss rule is applied again here, so a truss is stored with component 0 whatever
  // m_component holds.
  d.component = static_cast<uint8_t>(m_kind == 2 || m_component < 0 ? 0 : m_component);
  EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------------
// Force texts

BEGIN_MESSAGE_MAP(CForceTextDlg, CMyDialog)
ON_KIND_BUTTONS(OnKind)
ON_BN_CLICKED(kKindIds[6], OnKind)
ON_BN_CLICKED(kKindIds[7], OnKind)
ON_BN_CLICKED(kForceModeFirst, OnMode)
ON_BN_CLICKED(kForceModeFirst + 1, OnMode)
ON_BN_CLICKED(kForceModeFirst + 2, OnMode)
ON_BN_CLICKED(kResultFilterButton, OnFilter)
END_MESSAGE_MAP()

CForceTextDlg::CForceTextDlg(CWnd* parent) : CMyDialog(&kForceTextTpl, parent) {
  const ForceTextSet& f = TheResultDisplay().forceText;
  m_kind = MemberFallback(StoredIndex(f.kind), 8);
  m_mode = f.mode;
  m_componentA = f.componentA;
  m_componentB = f.componentB;
}

BOOL CForceTextDlg::OnInitDialog() {
  CMyDialog::OnInitDialog();
  for (int i = 0; i < 8; ++i) GetDlgItem(kKindIds[i])->EnableWindow(HoldsMemberKind(i + 1));
  // The lists start empty, so they are filled before the exchange that follows can select the
  // remembered components. ApplyModeRule comes after both because FillLists may lower m_mode.
  FillLists();
  UpdateData(FALSE);
  ApplyModeRule();
  SetFilterText(this, false);
  return TRUE;
}

void CForceTextDlg::FillLists() {
  for (UINT id : {UINT(kForceListA), UINT(kForceListB)}) {
    auto* list = static_cast<CComboBox*>(GetDlgItem(id));
    // Read before ResetContent clears the selection, so the user's choice survives a change of
    // kind. An empty list gives -1, which becomes entry 0 below.
    const int keep = list->GetCurSel();
    list->ResetContent();
    if (m_kind == 2) {
      list->AddString("轴力");
      list->SetCurSel(0);
      continue;
    }
    // Walls, index 6, take their component names from set 7; the other kinds here take set 1.
    for (int c = 0; c < 6; ++c) list->AddString(ForceComponentName(m_kind == 6 ? 7 : 1, c));
    list->SetCurSel(keep < 0 ? 0 : keep);
  }
  if (m_kind == 2) {
    m_componentA = m_componentB = 0;
    // Mode 2 ranks by the sum of two components and a truss has one, so it drops to mode 1.
    if (m_mode > 1) m_mode = 1;
  }
}

// Mode 0 shows all components and needs neither list nor filter, mode 1 uses list A, and mode 2
// uses both lists. It works from m_mode alone, so callers must have that up to date.
void CForceTextDlg::ApplyModeRule() {
  GetDlgItem(kForceListA)->EnableWindow(m_mode >= 1);
  GetDlgItem(kForceListB)->EnableWindow(m_mode == 2);
  GetDlgItem(kResultFilterButton)->EnableWindow(m_mode >= 1);
  GetDlgItem(kForcePrompt)
      ->SetWindowText(
          m_mode == 1 ? "请选择依据哪个内力分量的最大值来显示，下面的过滤功能也根据此内力分量来过滤"
          : m_mode == 2
              ? "请选择依据哪两个内力分量之和的最大值来显示，下面的过滤功能也根据这两个内力分量的绝对值之和来过滤"
              : "");
}

void CForceTextDlg::OnKind() {
  UpdateData(TRUE);
  FillLists();
  // Sends back what FillLists changed in the members. When a truss is chosen in mode 2, this moves
  // the check mark to mode 1 and ApplyModeRule then disables list B.
  UpdateData(FALSE);
  ApplyModeRule();
}

void CForceTextDlg::OnMode() {
  UpdateData(TRUE);
  ApplyModeRule();
}

void CForceTextDlg::OnFilter() { RunFilter(this, false); }

void CForceTextDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Radio(pDX, kKindFirst, m_kind);
  DDX_Radio(pDX, kForceModeFirst, m_mode);
  DDX_CBIndex(pDX, kForceListA, m_componentA);
  DDX_CBIndex(pDX, kForceListB, m_componentB);
  // The two file flags start at 0 each time the dialog is built, and OnOK does not put them in the
  // display state. They have to be read from the dialog object.
  DDX_Check(pDX, kForceToFile, m_toFile);
  DDX_Check(pDX, kForceOnlyShown, m_onlyShown);
}

void CForceTextDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  ForceTextSet& f = TheResultDisplay().forceText;
  const bool truss = m_kind == 2;
  f.kind = static_cast<uint8_t>((m_kind < 0 ? 0 : m_kind) + 1);
  // A truss in mode 2 is stored as mode 1, and -1 as mode 0; other modes pass unchanged.
  f.mode = static_cast<uint8_t>(truss && m_mode > 1 ? 1 : m_mode < 0 ? 0 : m_mode);
  f.componentA = static_cast<uint8_t>(truss || m_componentA < 0 ? 0 : m_componentA);
  f.componentB = static_cast<uint8_t>(truss || m_componentB < 0 ? 0 : m_componentB);
  EndDialog(IDOK);
}
