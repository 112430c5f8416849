// historysheet: time curve page, node group loading page, wave picker, the sheet command.
#include "analysisdlg/historysheet.h"

#include <algorithm>
#include <cmath>

#include "base/paths.h"
#include "desktop/valueeditdlg.h"
#include "ui/kitresources.h"
#include "view/viewtransform.h"

using namespace dlgitems;

// ---- wave picker ----

BEGIN_MESSAGE_MAP(CWaveSelectDlg, CDialog)
ON_CONTROL_CODE(kListDblClk, kWaveList, OnOK)
END_MESSAGE_MAP()

CWaveSelectDlg::CWaveSelectDlg(CWnd* parent) : CDialog(&kWaveSelectTpl, parent) {}

// The list is created in code at a place given in dialog units, so it follows the dialog's font.
// It carries the id kWaveList, which the message map needs to route a double click to OnOK.
BOOL CWaveSelectDlg::OnInitDialog() {
  m_list.Create(DluToPixels(CRect(8, 18, 292, 174)), this, kWaveList);
  CDialog::OnInitDialog();
  m_list.ResetContent();
  std::vector<std::string> titles;
  // The reader shows its own messages when the library cannot be opened; the list stays empty.
  DynamicLibWaveTitles(ProgramFilePath("dynamic.lib").c_str(), titles);
  // The row position later serves as the wave index for ReadDynamicLibCurve, so the rows must keep
  // the order in which the titles were read.
  for (const std::string& t : titles) m_list.AddString(t.c_str());
  return TRUE;
}

// Reached by the OK button and by a double click in the list. With no row selected the dialog
// still ends with IDOK and m_index is -1, so callers have to test both, as PickDynamicLibCurve
// does.
void CWaveSelectDlg::OnOK() {
  m_index = m_list.GetCurSel();
  EndDialog(IDOK);
}

// False covers three cases: the dialog was cancelled, no wave was selected, or the reader returned
// 0. In the first two the curve has not been touched.
bool PickDynamicLibCurve(TimeCurve& curve, CWnd* parent) {
  CWaveSelectDlg dlg(parent);
  if (dlg.DoModal() != IDOK || dlg.m_index < 0) return false;
  return curve.ReadDynamicLibCurve(ProgramFilePath("dynamic.lib").c_str(), dlg.m_index) != 0;
}

// ---- time curve page ----

BEGIN_MESSAGE_MAP(CTimeCurvePage, CMyPropertyPage)
ON_BN_CLICKED(kTcAdd, OnAdd)
ON_BN_CLICKED(kTcDelete, OnDelete)
ON_CBN_SELCHANGE(kTcCombo, OnSelect)
ON_BN_CLICKED(kTcRefresh, OnRefresh)
ON_BN_CLICKED(kTcImport, OnImport)
ON_BN_CLICKED(kTcLibrary, OnLibrary)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CTimeCurvePage::CTimeCurvePage()
    : CMyPropertyPage(&kTimeCurveTpl, "时间曲线"),
      m_curves(Model().timeCurves),
      m_current(m_curves.empty() ? 0 : m_curves.front().number),
      m_table(0, 0) {}

// Looks the curve up by number, since positions shift when curves are added or deleted. The result
// points into m_curves and is invalid after an insert or erase there, so handlers fetch it anew.
// It is null when there are no curves, because numbers start at 1 and m_current is then 0.
TimeCurve* CTimeCurvePage::Current() {
  for (TimeCurve& c : m_curves)
    if (c.number == m_current) return &c;
  return nullptr;
}

// Walks the curves in ascending order and raises n past each number it meets; the result is wrong
// if the order is not kept. Numbers 1, 2, 4 give 3; 2, 3 give 1; an empty list gives 1.
int CTimeCurvePage::NextFreeNumber() const {
  int n = 1;
  for (const TimeCurve& c : m_curves) {
    // A number above n means n lies in a gap, and with ascending order no later curve can have it.
    if (c.number > n) break;
    if (c.number == n) ++n;
  }
  return n;
}

// The table and the preview window must both exist before the base call, because the loading
// exchange it runs fills one and draws in the other. The combo is filled afterwards, as the
// exchange does not touch it.
BOOL CTimeCurvePage::OnInitDialog() {
  const TimeCurve* c = Current();
  // One row more than the curve has points: 3 points give 4 rows, and no curve gives 1.
  m_table.SetRowCount(c ? (int)c->points.size() + 1 : 1);
  if (!PlaceNumberTables(this, {{m_table, kTcTable, 502, "时间(秒)", "幅值(y坐标)", 0.9}})) return TRUE;
  // The number is the key for Current and for the sorting of m_curves, so it is shown but cannot
  // be typed over.
  GetDlgItem(kTcNumber)->ModifyStyle(0, ES_READONLY);
  m_preview = new CCurvePreviewDlg(this);
  if (!m_preview->Create(&kCurvePreviewTpl, this)) {
    // The preview deletes itself only through the end of its window. Without a window it has to be
    // deleted here, and the null pointer turns Preview into a call that does nothing.
    delete m_preview;
    m_preview = nullptr;
  }
  CMyPropertyPage::OnInitDialog();
  FillCombo();
  return TRUE;
}

// Entry i stands for m_curves[i]; OnSelect and OnDelete rely on that, so this must run after every
// change to the list. If no number matches, the selection is cleared with -1.
void CTimeCurvePage::FillCombo() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kTcCombo));
  combo->ResetContent();
  int sel = -1;
  for (size_t i = 0; i < m_curves.size(); ++i) {
    combo->AddString(FormatC("%d号曲线", m_curves[i].number).c_str());
    if (m_curves[i].number == m_current) sel = (int)i;
  }
  combo->SetCurSel(sel);
}

// The Add button is not in the list: it has to stay usable when there are no curves, to create the
// first one.
void CTimeCurvePage::UpdateControls() {
  const BOOL any = !m_curves.empty();
  for (UINT id : {kTcDelete, kTcLibrary, kTcImport, kTcRefresh, kTcPeriodStart, kTcPeriod, kTcA, kTcB, kTcTs, kTcTo,
                  kTcTf, kTcTt})
    GetDlgItem(id)->EnableWindow(any);
  m_table.EnableWindow(any);
}

// The edits are tied directly to the curve in the working copy, without locals as in the parameter
// dialogs. With no current curve, loading clears the page and saving does nothing yet succeeds,
// which lets OnAdd go on from an empty list.
void CTimeCurvePage::DoDataExchange(CDataExchange* pDX) {
  TimeCurve* c = Current();
  if (!c) {
    if (!pDX->m_bSaveAndValidate) {
      Preview(nullptr);
      FillTableRows(m_table, {});
      UpdateControls();
    }
    return;
  }
  if (!pDX->m_bSaveAndValidate) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& [t, v] : c->points) rows.push_back({FormatG(t), FormatG(v)});
    FillTableRows(m_table, rows);
    Preview(&c->points);
    UpdateControls();
  }
  // The number goes through a local that is never written back, so saving cannot change the
  // curve's key.
  int number = c->number;
  DDX_Text(pDX, kTcNumber, number);
  DDX_Text(pDX, kTcPeriod, c->period);
  DDX_Text(pDX, kTcPeriodStart, c->periodStart);
  DDX_Text(pDX, kTcA, c->harmonicA);
  DDX_Text(pDX, kTcB, c->harmonicB);
  DDX_Text(pDX, kTcTs, c->harmonicTs);
  DDX_Text(pDX, kTcTo, c->harmonicTo);
  DDX_Text(pDX, kTcTf, c->harmonicTf);
  DDX_Text(pDX, kTcTt, c->harmonicTt);
  if (pDX->m_bSaveAndValidate && !pDX->m_bFailed) {
    // The points are replaced only when all fields converted. The preview is not redrawn here;
    // OnRefresh does that after a save.
    c->points.clear();
    for (const auto& [t, v] : ReadTableRows(m_table)) c->points.push_back({(float)t, (float)v});
  }
}

void CTimeCurvePage::OnAdd() {
  // Stores the edits of the curve on show before m_current moves on; if they are refused, no curve
  // is added.
  if (!UpdateData(TRUE)) return;
  TimeCurve c;
  c.number = NextFreeNumber();
  m_current = c.number;
  // Inserting at the lower bound keeps the ascending order NextFreeNumber needs: with 1, 2, 4
  // present, the new 3 goes in front of 4.
  m_curves.insert(std::lower_bound(m_curves.begin(), m_curves.end(), c.number,
                                   [](const TimeCurve& a, int n) { return a.number < n; }),
                  std::move(c));
  FillCombo();
  UpdateData(FALSE);
}

void CTimeCurvePage::OnDelete() {
  // The curve goes without a question, and without storing its edits.
  const int pos = static_cast<CComboBox*>(GetDlgItem(kTcCombo))->GetCurSel();
  if (pos < 0 || pos >= (int)m_curves.size()) return;
  m_curves.erase(m_curves.begin() + pos);
  // The curve that moved up into the freed position becomes current, or the new last one if the
  // last was deleted. Of three curves, deleting position 2 selects position 1; deleting the only
  // one gives 0.
  m_current = m_curves.empty() ? 0 : m_curves[(size_t)std::min(pos, (int)m_curves.size() - 1)].number;
  FillCombo();
  UpdateData(FALSE);
}

void CTimeCurvePage::OnSelect() {
  const int pos = static_cast<CComboBox*>(GetDlgItem(kTcCombo))->GetCurSel();
  // The save must come before m_current changes, because the exchange writes to the curve
  // m_current names. In the other order the old curve's values would land in the new one.
  if (!UpdateData(TRUE)) return;
  if (pos >= 0 && pos < (int)m_curves.size()) m_current = m_curves[(size_t)pos].number;
  UpdateData(FALSE);
}

void CTimeCurvePage::OnRefresh() {
  if (!UpdateData(TRUE)) return;
  TimeCurve* c = Current();
  Preview(c ? &c->points : nullptr);
  SetFocus();
}

void CTimeCurvePage::OnImport() {
  // Typed values are stored first, since the redisplay after a successful import would otherwise
  // overwrite them with the old ones.
  if (!UpdateData(TRUE)) return;
  TimeCurve* c = Current();
  if (!c) return;
  CFileDialog fd(TRUE, "txt", nullptr, OFN_HIDEREADONLY | OFN_ENABLESIZING, "文本文件(*.txt)|*.txt|所有文件(*.*)|*.*||",
                 this);
  if (fd.DoModal() != IDOK) return;
  if (c->ImportHistoryCurveFile(NativePath(fd.GetPathName()).c_str())) UpdateData(FALSE);
}

void CTimeCurvePage::OnLibrary() {
  if (!UpdateData(TRUE)) return;
  TimeCurve* c = Current();
  if (c && PickDynamicLibCurve(*c, this)) UpdateData(FALSE);
}

// Clearing the pointer matters because the preview object goes with its window; a later Preview
// call then does nothing.
void CTimeCurvePage::OnDestroy() {
  DestroyIfWindow(m_preview);
  m_preview = nullptr;
}

void CTimeCurvePage::OnSheetOK() { Model().timeCurves = m_curves; }

// ---- node group loading page ----

BEGIN_MESSAGE_MAP(CNodeGroupPage, CMyPropertyPage)
ON_BN_CLICKED(kNgAdd, OnAdd)
ON_BN_CLICKED(kNgDelete, OnDelete)
ON_CBN_SELCHANGE(kNgCombo, OnSelect)
ON_BN_CLICKED(kNgCopy, OnCopy)
END_MESSAGE_MAP()

CNodeGroupPage::CNodeGroupPage()
    : CMyPropertyPage(&kNodeGroupTpl, "加载节点组"),
      m_loads(Model().historyLoads),
      m_current(m_loads.empty() ? -1 : 0) {}

// Taking the curve page's working copy lets a load use a curve added in this sheet before OK.
// Without a linked page the model's table serves.
const std::vector<TimeCurve>& CNodeGroupPage::Curves() const {
  return m_curvePage ? m_curvePage->m_curves : Model().timeCurves;
}

BOOL CNodeGroupPage::OnInitDialog() { return CMyPropertyPage::OnInitDialog(); }

// Besides enabling, this rebuilds both combos. It runs in every loading exchange, so load
// descriptions and curve names follow the latest edits, including those on the curve page.
void CNodeGroupPage::UpdateControls() {
  const BOOL any = !m_loads.empty();
  std::vector<UINT> ids = {kNgDelete, kNgCopy, kNgNode, kNgCurve};
  // These controls are addressed as a first id plus an offset, so the ids of each run must stay
  // consecutive.
  for (UINT first : {kNgDisp, kNgVel, kNgAcc, kNgDamp})
    for (UINT i = 0; i < 6; ++i) ids.push_back(first + i);
  for (UINT first : {kNgForce, kNgMoment, kNgAccDir, kNgCentre, kNgAngular})
    for (UINT i = 0; i < 3; ++i) ids.push_back(first + i);
  for (UINT id : ids) GetDlgItem(id)->EnableWindow(any);
  auto* list = static_cast<CComboBox*>(GetDlgItem(kNgCombo));
  list->ResetContent();
  for (const HistoryLoad& h : m_loads)
    list->AddString(h.curve < 1 ? FormatC("%d号节点的初始位移、速度和加速度", h.node).c_str()
                                : FormatC("作用在%d号节点的%d号加载曲线", h.node, h.curve).c_str());
  list->SetCurSel(m_current);
  // Entry 0 means no curve, so the curve at position i is entry i + 1. DoDataExchange uses the
  // same shift in both directions.
  auto* curves = static_cast<CComboBox*>(GetDlgItem(kNgCurve));
  curves->ResetContent();
  curves->AddString("不作用荷载曲线(仅指定初始状态)");
  for (const TimeCurve& c : Curves()) curves->AddString(FormatC("%d号荷载曲线", c.number).c_str());
}

namespace {
// Ties N edits with consecutive ids to N consecutive floats; v must have room for N values.
template <size_t N>
void FloatRun(CDataExchange* pDX, UINT first, float* v) {
  for (size_t i = 0; i < N; ++i) DDX_Text(pDX, first + (UINT)i, v[i]);
}
}  // namespace

void CNodeGroupPage::DoDataExchange(CDataExchange* pDX) {
  if (m_current < 0 || m_current >= (int)m_loads.size()) {
    if (!pDX->m_bSaveAndValidate) UpdateControls();
    return;
  }
  HistoryLoad& h = m_loads[(size_t)m_current];
  const std::vector<TimeCurve>& curves = Curves();
  int angular[3] = {h.angularAccel[0], h.angularAccel[1], h.angularAccel[2]};
  int curveIndex = 0;
  if (!pDX->m_bSaveAndValidate) {
    // A load refers to its curve by number, the combo by position. With curves 1 and 3, a load on
    // curve 3 gets entry 2. A number not found leaves entry 0, no curve.
    for (size_t i = 0; i < curves.size(); ++i)
      if (curves[i].number == h.curve) curveIndex = (int)i + 1;
    // Must run before DDX_CBIndex below: it empties and refills the curve combo, which would lose
    // a selection made earlier.
    UpdateControls();
  }
  int node = h.node;
  DDX_Text(pDX, kNgNode, node);
  // Six values from kNgForce on: three for the force and three for the moment, whose edits must
  // therefore follow directly.
  FloatRun<6>(pDX, kNgForce, h.forceDir.data());
  FloatRun<6>(pDX, kNgDisp, h.initialDisp.data());
  FloatRun<6>(pDX, kNgVel, h.initialVel.data());
  FloatRun<6>(pDX, kNgAcc, h.initialAcc.data());
  FloatRun<6>(pDX, kNgDamp, h.nonPropDamping.data());
  FloatRun<3>(pDX, kNgAccDir, h.accelDir.data());
  FloatRun<3>(pDX, kNgCentre, h.rotationCentre.data());
  for (int i = 0; i < 3; ++i) DDX_Check(pDX, kNgAngular + (UINT)i, angular[i]);
  DDX_CBIndex(pDX, kNgCurve, curveIndex);
  if (!pDX->m_bSaveAndValidate || pDX->m_bFailed) return;
  // The force and the moment give directions only; the acceleration direction also scales.
  // Each direction to length 1; one shorter than 1e-10 stays as it is.
  NormalizeVectorSafe(h.forceDir.data());
  // The moment is scaled apart from the force, so the size of one does not affect the other: (3,
  // 4, 0) becomes (0.6, 0.8, 0) in either.
  NormalizeVectorSafe(h.forceDir.data() + 3);
  // A warning only: the number is stored all the same. -1 is accepted without a lookup, while 0,
  // anything below -1 and a positive number the model does not have are reported.
  if (node < -1 || node == 0 || (node > 0 && !Model().nodes.IsValidID(node)))
    AfxMessageBox("输入的节点号不存在，必须对它进行修改！");
  h.node = node;
  for (int i = 0; i < 3; ++i) h.angularAccel[(size_t)i] = (uint8_t)(angular[i] != 0);
  // Turns the combo entry back into a curve number; entry 0 or one beyond the list stores 0.
  h.curve = curveIndex >= 1 && curveIndex <= (int)curves.size() ? curves[(size_t)curveIndex - 1].number : 0;
}

void CNodeGroupPage::OnAdd() {
  if (!UpdateData(TRUE)) return;
  m_loads.push_back(InitHistoryLoad());
  m_current = (int)m_loads.size() - 1;
  UpdateData(FALSE);
}

void CNodeGroupPage::OnDelete() {
  if (m_current < 0 || m_current >= (int)m_loads.size()) return;
  m_loads.erase(m_loads.begin() + m_current);
  // The next load moves into the deleted position and becomes current. After the last one is
  // deleted the index steps back, reaching -1 when the list is empty, the value that stands for no
  // load.
  if (m_current >= (int)m_loads.size()) --m_current;
  UpdateData(FALSE);
}

void CNodeGroupPage::OnSelect() {
  const int sel = static_cast<CComboBox*>(GetDlgItem(kNgCombo))->GetCurSel();
  // The save goes to the load m_current still names, so it must precede the switch. The selection
  // was read before it, as the later loading exchange rebuilds the combo.
  if (!UpdateData(TRUE)) return;
  if (sel >= 0 && sel < (int)m_loads.size()) m_current = sel;
  UpdateData(FALSE);
}

void CNodeGroupPage::OnCopy() {
  if (m_current < 0 || m_current >= (int)m_loads.size()) return;
  int32_t v[3][2] = {{1, 0}, {1, 0}, {1, 0}};
  const BYTE kinds[3] = {kValueInt, kValueInt, kValueInt};
  const char* prompts[3] = {"起始节点号：", "终止节点号：", "节点号增量："};
  CValueEditDlg dlg(this, kVekValueEdit);
  dlg.SetFields(v, kinds, 3, "需要把当前加载组参数拷贝到哪些节点上？", prompts);
  if (dlg.DoModal() != IDOK) return;
  const int first = v[0][0], last = v[1][0], step = v[2][0];
  // An increment below 1 would never reach the last node: refused like a bad node number.
  if (first < 1 || last < 1 || step < 1) {
    AfxMessageBox("节点号输入错误，不能输入小于1的数字");
    return;
  }
  // Saved only after the prompt is accepted, so that the copies carry the values now typed on the
  // page.
  if (!UpdateData(TRUE)) return;
  // A copy by value, not a reference: push_back in the loop can move the vector's storage and
  // leave a reference dangling.
  const HistoryLoad entry = m_loads[(size_t)m_current];
  // Nodes 5 to 12 with increment 3 give copies for 5, 8 and 11; a first node above the last gives
  // none. The wide counter keeps n += step from overflowing when the last node is near the int
  // limit. The source load stays, and the last copy becomes current.
  for (long long n = first; n <= last; n += step) {
    HistoryLoad copy = entry;
    copy.node = (int32_t)n;
    m_loads.push_back(copy);
    m_current = (int)m_loads.size() - 1;
  }
  UpdateData(FALSE);
}

void CNodeGroupPage::OnSheetOK() { Model().historyLoads = m_loads; }

// ---- the sheet ----

bool EditTimeHistory(CWnd*) {
  // Each page takes its working copy from the model in its constructor. The curve page is declared
  // before the node group page, which holds a pointer to it, and so outlives it.
  CHistoryParaPage params;
  CTimeCurvePage curves;
  CNodeGroupPage groups;
  groups.m_curvePage = &curves;
  CMyPropertySheet sheet("时程分析参数输入、时间曲线定义以及把时间荷载施加到节点上的对话框");
  sheet.AddPage(&params);
  sheet.AddPage(&curves);
  sheet.AddPage(&groups);
  if (sheet.DoModal() != IDOK) return false;
  UI().SetModelModified(true);
  return true;
}
