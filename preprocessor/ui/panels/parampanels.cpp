// parampanels: the modeless parameter panels of the running commands.
#include "panels/parampanels.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "commandline/dialogstack.h"
#include "analysisdlg/dlgcommon.h"
#include "gdi/gifcoder.h"
#include "modeldlg/libentries.h"
#include "frame/frameelement.h"
#include "region/region.h"
#include "wind/wind.h"
#include "model/nodecommands.h"
#include "modeldlg/modeldlghooks.h"
#include "modeldlg/picturepick.h"
#include "commandline/toolboxsettings.h"
#include "view/viewtransform.h"

using namespace dlgitems;

// Runs the small modeless panels that sit beside a command and edit its parameters.
// DoDataExchange, or the exchange function given to a CStorePanel, moves values between the
// controls and a record that lives outside the panel, such as a part of Model(), the local axis
// setting or a structure the caller passed in. Button handlers and pick results go the other way
// round: they change the record first and then call UpdateData(FALSE) to show it. Set-up done in
// OnInitDialog ahead of the base class call must stay there, because the exchange relies on it.
const char* const kUpwardLoadText = "荷载作用方向向上，请确认是否正确！";
const char* const kNegativeColumnText = "输入了负数, 生成的柱子将向上延伸!";

IMPLEMENT_DYNAMIC(CParamPanel, CModelessDialog)
IMPLEMENT_DYNAMIC(CRestraintDlg, CParamPanel)
IMPLEMENT_DYNAMIC(CLocalAxisDlg, CParamPanel)
IMPLEMENT_DYNAMIC(CEndReleaseDlg, CParamPanel)
IMPLEMENT_DYNAMIC(CStorePanel, CParamPanel)
IMPLEMENT_DYNAMIC(CColumnParaDlg, CParamPanel)
IMPLEMENT_DYNAMIC(CWindLoadDlg, CParamPanel)
IMPLEMENT_DYNAMIC(CMultiEditDlg, CParamPanel)
IMPLEMENT_DYNAMIC(CRegionLoadDlg, CParamPanel)

CParamPanel::~CParamPanel() { DirectionPick<CParamPanel>::Forget(this); }

// The pick ends later, when the result arrives at this window as kPickedVectorMessage. The
// destructor withdraws the panel from the pick, so a panel closed in the meantime is not sent a
// result.
void CParamPanel::StartDirectionPick(int code, int count, unsigned promptId) {
  DirectionPick<CParamPanel>::Start(this, kPickedVectorMessage, code, count, promptId);
}

// Only the bottom edge moves; the position and width stay. With the window top at 100, an item
// bottom of 60 and a margin of 10, the new bottom is 170.
void CParamPanel::EndBelow(UINT id, int margin) {
  const CRect item = GetItemRect(id);
  CRect w = GetWindowRect();
  w.bottom = w.top + item.bottom + margin;
  MoveWindow(w, TRUE);
}

// ==== restraints ====

BEGIN_MESSAGE_MAP(CRestraintDlg, CParamPanel)
ON_BN_CLICKED(kRsAll, OnAll)
ON_BN_CLICKED(kRsNone, OnNone)
ON_BN_CLICKED(kRsInvert, OnInvert)
END_MESSAGE_MAP()

CRestraintDlg::CRestraintDlg(CWnd* parent) : CParamPanel(&kRestraintTpl, parent, {{BN_CLICKED, kRsFirst, kRsLast}}) {}

// Box i has the id kRsFirst + i and shows entry i of the record, so the six ids must stay
// consecutive and in the record's order. The int copy lets the same lines serve both directions.
void CRestraintDlg::DoDataExchange(CDataExchange* pDX) {
  for (int i = 0; i < 6; ++i) {
    int v = Model().nodeRestraintChoice[i];
    DDX_Check(pDX, kRsFirst + i, v);
    Model().nodeRestraintChoice[i] = v;
  }
}

// The record is changed before the redisplay, since UpdateData(FALSE) fills the boxes from it; in
// the other order the boxes would show the old state.
void CRestraintDlg::OnAll() {
  for (int32_t& v : Model().nodeRestraintChoice) v = 1;
  UpdateData(FALSE);
}

void CRestraintDlg::OnNone() {
  for (int32_t& v : Model().nodeRestraintChoice) v = 0;
  UpdateData(FALSE);
}

// A fixed freedom becomes free and a free one fixed; one left to each node stays so.
void CRestraintDlg::OnInvert() {
  for (int32_t& v : Model().nodeRestraintChoice)
    if (v == 0 || v == 1) v = 1 - v;
  UpdateData(FALSE);
}

// ==== local axes ====

BEGIN_MESSAGE_MAP(CLocalAxisDlg, CParamPanel)
ON_BN_CLICKED(kLaPointFlag, OnPointFlag)
ON_CONTROL_RANGE(BN_CLICKED, kLaAlongX, kLaAlongZ, OnAlong)
ON_BN_CLICKED(kLaPick, OnPick)
ON_MESSAGE(kPickedVectorMessage, OnPicked)
END_MESSAGE_MAP()

CLocalAxisDlg::CLocalAxisDlg(CWnd* parent)
    : CParamPanel(&kLocalAxisTpl, parent, {{EN_KILLFOCUS, kLaX, kLaZ}, {CBN_SELCHANGE, kLaAxis, kLaAxis}}) {}

// The combo box has two entries standing for the kinds 2 and 3: entry 1 stores kind 3, and a
// stored kind other than 3 is shown as entry 0. If no entry is selected, the stored kind is kept.
void CLocalAxisDlg::DoDataExchange(CDataExchange* pDX) {
  LocalAxisSpec& s = CurrentLocalAxis();
  int entry = s.kind == 3 ? 1 : 0, flag = s.flag;
  DDX_CBIndex(pDX, kLaAxis, entry);
  DDX_Check(pDX, kLaPointFlag, flag);
  DDX_Text(pDX, kLaX, s.x);
  DDX_Text(pDX, kLaY, s.y);
  DDX_Text(pDX, kLaZ, s.z);
  if (pDX->m_bSaveAndValidate) {
    if (entry == 0 || entry == 1) s.kind = static_cast<uint8_t>(entry + 2);
    s.flag = static_cast<uint8_t>(flag ? 1 : 0);
  }
  // Done in both directions, so the labels and buttons agree with the flag after a store as well
  // as after a display.
  ApplyPointFlag();
}

// The same three numbers are either a point's coordinates or a direction, depending on the flag.
// The buttons that set a direction along X, Y or Z make no sense for a point and are disabled
// then.
void CLocalAxisDlg::ApplyPointFlag() {
  const bool point = CurrentLocalAxis().flag != 0;
  const char* const pt[3] = {"该点的X坐标", "该点的Y坐标", "该点的Z坐标"};
  const char* const dir[3] = {"方向的X坐标", "方向的Y坐标", "方向的Z坐标"};
  const UINT labels[3] = {kLaLabelX, kLaLabelY, kLaLabelZ};
  for (int i = 0; i < 3; ++i) GetDlgItem(labels[i])->SetWindowText(point ? pt[i] : dir[i]);
  GetDlgItem(kLaPick)->SetWindowText(point ? "捕捉一个点以确定该点的坐标" : "捕捉两个点以确定选定轴的方向");
  for (UINT id = kLaAlongX; id <= kLaAlongZ; ++id) GetDlgItem(id)->EnableWindow(!point);
}

void CLocalAxisDlg::OnPointFlag() { StoreAndRedisplay(this); }

// Each comparison yields 1 or 0, so the result is a unit vector: the Y button gives (0, 1, 0).
void CLocalAxisDlg::OnAlong(UINT id) {
  LocalAxisSpec& s = CurrentLocalAxis();
  s.x = id == kLaAlongX, s.y = id == kLaAlongY, s.z = id == kLaAlongZ;
  UpdateData(FALSE);
}

// The second argument is the number of points to pick: one when its own coordinates are wanted,
// two when they span a direction.
void CLocalAxisDlg::OnPick() {
  if (CurrentLocalAxis().flag)
    StartDirectionPick(401, 1, 153);
  else
    StartDirectionPick(401, 2, 154);
}

// wParam carries the address of three doubles. They are copied into the record here and the
// address is not kept.
LRESULT CLocalAxisDlg::OnPicked(WPARAM wParam, LPARAM) {
  const double* d = reinterpret_cast<const double*>(wParam);
  LocalAxisSpec& s = CurrentLocalAxis();
  s.x = d[0], s.y = d[1], s.z = d[2];
  UpdateData(FALSE);
  return 0;
}

// ==== end releases ====

BEGIN_MESSAGE_MAP(CEndReleaseDlg, CParamPanel)
ON_BN_CLICKED(kErHinged, OnHinged)
ON_BN_CLICKED(kErRigid, OnRigid)
ON_WM_VSCROLL()
END_MESSAGE_MAP()

CEndReleaseDlg::CEndReleaseDlg(CWnd* parent)
    : CParamPanel(&kEndReleaseTpl, parent, {{EN_KILLFOCUS, kErFirst, kErLast}}) {}

// The spin buttons are made before the base class call so that they exist when the values are
// first displayed and their positions set. One that cannot be created is left null; the later
// loops test for that, and its edit still works by typing.
BOOL CEndReleaseDlg::OnInitDialog() {
  // A spin button at the right of each edit, the edit its buddy: 0 .. 100, one per step, ten
  // after a second held and twenty after two.
  const UDACCEL accel[3] = {{0, 1}, {1, 10}, {2, 20}};
  for (int i = 0; i < 6; ++i) {
    const CRect edit = GetItemRect(kErFirst + i);
    // Only the left and right of this rectangle are used. Top and bottom come from the edit
    // itself, which keeps the spin button level with it.
    const CRect r = DluToPixels(CRect(186, 16 + 18 * i, 194, 28 + 18 * i));
    auto& spin = m_spins[static_cast<size_t>(i)];
    spin = std::make_unique<CSpinButtonCtrl>();
    if (!spin->Create(WS_CHILD | WS_VISIBLE, CRect(r.left, edit.top, r.right, edit.bottom), this, kErSpinFirst + i)) {
      spin.reset();
      continue;
    }
    spin->SetRange32(0, 100);
    spin->SetAccel(3, accel);
  }
  CParamPanel::OnInitDialog();
  for (int i = 0; i < 6; ++i)
    if (m_spins[static_cast<size_t>(i)]) m_spins[static_cast<size_t>(i)]->SetBuddy(GetDlgItem(kErFirst + i));
  return TRUE;
}

// A spin step wrote its edit: stored at once, as a loss of focus stores it. The axial and
// torsion releases are all or nothing, so a step of theirs goes all the way in its direction
// (a single step would otherwise snap back to where it started).
void CEndReleaseDlg::OnVScroll(UINT code, UINT) {
  // An up-down control also sends a closing scroll message when the button is released; only the
  // message that carries a new position counts.
  if (code != SB_THUMBPOSITION) return;
  for (int i : {2, 5}) {
    CWnd* edit = GetDlgItem(kErFirst + i);
    // With 100 stored, a step down shows 99, which would round back to 100 when stored; writing 0
    // here makes the step count. Likewise 1 over a stored 0 becomes 100. If the step belonged to
    // another edit, shown and stored are equal and nothing is rewritten.
    const int shown = std::atoi(edit->GetWindowText().GetString()), stored = Model().endReleaseInput[i];
    if (shown != stored) edit->SetWindowText(shown > stored ? "100" : "0");
  }
  StoreAndRedisplay(this);
}

void CEndReleaseDlg::DoDataExchange(CDataExchange* pDX) {
  uint8_t* r = Model().endReleaseInput;
  // Read into a copy: a value out of 0 .. 100 shows the range message and changes nothing.
  int v[6];
  for (int i = 0; i < 6; ++i) {
    v[i] = r[i];
    DDX_Text(pDX, kErFirst + i, v[i]);
    DDV_MinMaxInt(pDX, v[i], 0, 100);
    if (pDX->m_bFailed) return;
  }
  if (pDX->m_bSaveAndValidate) {
    // Axial force and torsion are released fully or not at all.
    v[2] = v[2] < 50 ? 0 : 100;
    // A typed 49 is stored as 0 and 50 as 100. The edit shows the rounded number once the panel is
    // redisplayed.
    v[5] = v[5] < 50 ? 0 : 100;
    // The narrowing cast loses nothing, because all six values have passed the 0 to 100 check by
    // now.
    for (int i = 0; i < 6; ++i) r[i] = static_cast<uint8_t>(v[i]);
  }
  // The spin positions follow the values.
  for (int i = 0; i < 6; ++i)
    if (m_spins[static_cast<size_t>(i)]) m_spins[static_cast<size_t>(i)]->SetPos32(r[i]);
}

// All releases but the axial one at index 2 are set. The values at 2 and 5 must be 0 or 100 here
// too, since this path skips the rounding in DoDataExchange.
void CEndReleaseDlg::OnHinged() {
  const uint8_t hinged[6] = {100, 100, 0, 100, 100, 100};
  std::copy(hinged, hinged + 6, Model().endReleaseInput);
  UpdateData(FALSE);
}

void CEndReleaseDlg::OnRigid() {
  std::fill(Model().endReleaseInput, Model().endReleaseInput + 6, 0);
  UpdateData(FALSE);
}

// ==== node load ====

namespace {
void ExchangeNodeLoad(CDataExchange* pDX) {
  NodeLoadInputRecord& in = Model().nodeLoadInput;
  // The record counts components and operations from 1, the radio groups from 0, so component 3,
  // the Z force, is button 2. A group without a selection gives -1 and leaves the record's choice
  // alone on storing.
  int type = in.component - 1, mode = in.operation - 1;
  double value = in.value;
  DDX_Radio(pDX, kNlFx, type);
  DDX_Radio(pDX, kNlReplace, mode);
  DDX_Text(pDX, kNlValue, value);
  if (!pDX->m_bSaveAndValidate || pDX->m_bFailed) return;
  // Both comparisons need the old record and so must come before it is overwritten. The warning is
  // then given once per edit: a new 5 is questioned, while the next store finds 5 already there
  // and stays silent. Changing only the component or operation does not ask either.
  const bool sameChoice = type + 1 == in.component && mode + 1 == in.operation;
  const bool valueEdited = value != in.value;
  if (type >= 0 && type < 6) in.component = static_cast<uint8_t>(type + 1);
  if (mode >= 0 && mode < 5) in.operation = static_cast<uint8_t>(mode + 1);
  in.value = value;
  // An upward Z force typed for a replacing or adding command is more often a slip of the sign.
  if (sameChoice && valueEdited && (in.operation == 1 || in.operation == 2) && in.component == 3 && in.value > 0.00001)
    AfxMessageBox(kUpwardLoadText, MB_ICONQUESTION);
}
}  // namespace

// The force and moment buttons have ids in two separate runs, 1067 to 1069 and 1204 to 1206, so
// they need two ranges.
CStorePanel* NewNodeLoadPanel(CWnd* parent) {
  return new CStorePanel(&kNodeLoadTpl,
                         {{BN_CLICKED, kNlFx, kNlFz},
                          {BN_CLICKED, kNlMx, kNlMz},
                          {BN_CLICKED, kNlReplace, kNlDeleteAll},
                          {EN_KILLFOCUS, kNlValue, kNlValue}},
                         ExchangeNodeLoad, parent);
}

// ==== column parameters ====

namespace {
// The callback is a plain function with no panel pointer, so it looks for the live column panel in
// the dialog stack. If that has been closed since the pick began, the angle is dropped.
void ColumnAnglePicked(const double (*points)[3], int count) {
  if (count < 2) return;
  for (const DialogStack::Entry& e : Dialogs().below) {
    if (!e.Alive() || !e.wnd->IsKindOf(RUNTIME_CLASS(CColumnParaDlg))) continue;
    auto* panel = static_cast<CColumnParaDlg*>(e.wnd);
    panel->m_data->angle = PlaneLineAngleDeg(points[0], points[1]);
    panel->UpdateData(FALSE);
    return;
  }
}
}  // namespace

BEGIN_MESSAGE_MAP(CColumnParaDlg, CParamPanel)
ON_BN_CLICKED(kCpPick, OnPick)
END_MESSAGE_MAP()

CColumnParaDlg::CColumnParaDlg(ColumnGenParams* data, bool editable, CWnd* parent)
    : CParamPanel(&kColumnParaTpl, parent, {{EN_KILLFOCUS, kCpAngle, kCpSecond}}), m_data(data), m_editable(editable) {}

BOOL CColumnParaDlg::OnInitDialog() {
  // Must be settled before the base class call, because DoDataExchange uses it to decide whether
  // the second field takes part.
  m_generation = CurrentOperationCode() == 81;
  if (m_generation) {
    GetDlgItem(kCpSecondLabel)->SetWindowText(Model().storeyConfig.storeyCount > 0 ? "向下的层数：" : "向下的高度：");
  } else {
    GetDlgItem(kCpSecondLabel)->ShowWindow(SW_HIDE);
    GetDlgItem(kCpSecond)->ShowWindow(SW_HIDE);
  }
  if (!m_editable) {
    GetDlgItem(kCpAngle)->ModifyStyle(0, ES_READONLY);
    GetDlgItem(kCpSecond)->ModifyStyle(0, ES_READONLY);
  }
  CParamPanel::OnInitDialog();
  // Outside the generation command the second field is hidden, so the panel is cut off below the
  // angle.
  if (!m_generation) EndBelow(kCpAngle, 10);
  return TRUE;
}

// A read-only panel displays but never stores. The second field is a storey count in a model with
// storeys and a length otherwise. Zero storeys become 1, and a length shorter than the vertical
// node spacing, in either direction, becomes 3. Negative values are kept after a notice: -2
// storeys stays -2.
void CColumnParaDlg::DoDataExchange(CDataExchange* pDX) {
  if (pDX->m_bSaveAndValidate && !m_editable) return;
  ColumnGenParams& d = *m_data;
  DDX_Text(pDX, kCpAngle, d.angle);
  if (!m_generation || pDX->m_bFailed) return;
  if (Model().storeyConfig.storeyCount > 0) {
    DDX_Short(pDX, kCpSecond, d.storeysSpanned);
    if (!pDX->m_bSaveAndValidate || pDX->m_bFailed) return;
    if (d.storeysSpanned == 0) d.storeysSpanned = 1;
    if (d.storeysSpanned < 0) AfxMessageBox(kNegativeColumnText);
  } else {
    DDX_Text(pDX, kCpSecond, d.columnLength);
    if (!pDX->m_bSaveAndValidate || pDX->m_bFailed) return;
    if (std::fabs(d.columnLength) < Model().drawOptions.VerticalNodeSpacing) d.columnLength = 3.0f;
    if (d.columnLength < 0) AfxMessageBox(kNegativeColumnText);
  }
}

void CColumnParaDlg::OnPick() { StartPointPick(90, 2, 156, ColumnAnglePicked); }

// ==== wind data ====

CWindLoadDlg::CWindLoadDlg(WindFace* face, CWnd* parent)
    : CParamPanel(&kWindLoadTpl, parent, {{EN_KILLFOCUS, kWlStoreys, kWlShape}}), m_face(face) {}

// Both values are read into locals and written to the face only after both have passed, so a
// refused count of 256 also leaves the shape factor unchanged.
void CWindLoadDlg::DoDataExchange(CDataExchange* pDX) {
  int storeys = m_face->storeys;
  DDX_Text(pDX, kWlStoreys, storeys);
  // The face keeps its storeys in a byte: a count it cannot hold is refused, not wrapped.
  DDV_MinMaxInt(pDX, storeys, 0, 255);
  if (pDX->m_bFailed) return;
  float shape = m_face->shapeCoef;
  DDX_Text(pDX, kWlShape, shape);
  if (!pDX->m_bSaveAndValidate || pDX->m_bFailed) return;
  m_face->storeys = static_cast<uint8_t>(storeys);
  m_face->shapeCoef = shape;
}

// ==== generic values ====

CMultiEditDlg::CMultiEditDlg(CWnd* parent)
    : CParamPanel(&kMultiEditTpl, parent,
                  {{EN_KILLFOCUS, kMeFirstEdit, kMeFirstEdit + CMultiEditDlg::kMaxFields - 1}}) {}

// The value pointers are kept, not the values, so the caller's variables must outlive the panel's
// use of them. Each kind must match the type behind its pointer, because DoDataExchange casts on
// the strength of it; without kinds, all fields are doubles. Call this before the window is
// created, as OnInitDialog reads the titles, labels and count.
void CMultiEditDlg::SetFields(const char* title, int count, const char* const* labels, void* const* values,
                              const int* kinds, int editable) {
  m_title = title ? title : "";
  m_count = count < 0 ? 0 : count > kMaxFields ? kMaxFields : count;
  for (int i = 0; i < m_count; ++i) {
    m_labels[i] = labels && labels[i] ? labels[i] : "";
    m_values[i] = values ? values[i] : nullptr;
    m_kinds[i] = kinds ? kinds[i] : kDouble;
  }
  m_editable = editable;
}

BOOL CMultiEditDlg::OnInitDialog() {
  GetDlgItem(kMeTitle)->SetWindowText(m_title);
  // The edit ids start at 1202 and the label ids at 1208, so there is room for six rows before the
  // two runs would overlap.
  for (int i = 0; i < kMaxFields; ++i) {
    CWnd* label = GetDlgItem(kMeFirstLabel + i);
    CWnd* edit = GetDlgItem(kMeFirstEdit + i);
    if (i < m_count) {
      label->SetWindowText(m_labels[i]);
      if (!m_editable) edit->ModifyStyle(0, ES_READONLY);
    } else {
      label->ShowWindow(SW_HIDE);
      edit->ShowWindow(SW_HIDE);
    }
  }
  CParamPanel::OnInitDialog();
  // The panel ends below the last used edit, id 1204 for three fields, or below the title when
  // there are none.
  EndBelow(m_count > 0 ? kMeFirstEdit + m_count - 1 : kMeTitle, 5);
  return TRUE;
}

// Fields without a value pointer are skipped. Values are written straight to the caller's
// variables and the loop stops at the first failure, so fields ahead of the failing one are
// already stored.
void CMultiEditDlg::DoDataExchange(CDataExchange* pDX) {
  if (m_count == 0 || (pDX->m_bSaveAndValidate && !m_editable)) return;
  for (int i = 0; i < m_count && !pDX->m_bFailed; ++i) {
    void* v = m_values[i];
    if (!v) continue;
    const UINT id = kMeFirstEdit + i;
    switch (m_kinds[i]) {
      case kFloat: DDX_Text(pDX, id, *static_cast<float*>(v)); break;
      case kInt: DDX_Text(pDX, id, *static_cast<int*>(v)); break;
      case kShort: DDX_Short(pDX, id, *static_cast<int16_t*>(v)); break;
      case kString: DDX_Text(pDX, id, *static_cast<CString*>(v)); break;
      default: DDX_Text(pDX, id, *static_cast<double*>(v)); break;
    }
  }
}

// ==== small-region load ====

// The distribution picture takes the top of the panel; the title and the table stand below it.
BEGIN_MESSAGE_MAP(CRegionLoadDlg, CParamPanel)
ON_NOTIFY(NM_KILLFOCUS, kRlTable, OnTableKillFocus)
ON_WM_SHOWWINDOW()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CRegionLoadDlg::CRegionLoadDlg(bool editable, CWnd* parent)
    : CParamPanel(&kRegionLoadTpl, parent), m_editable(editable), m_table(2, 3) {
  ReadPictureFile(m_picture, ProgramFilePath("lbload.gif").c_str(), 2);
}

void CRegionLoadDlg::OnPaint() {
  CPaintDC dc(this);
  const int choice = RegionData().loadList.mode;
  // Modes 1 to 5 select cells 0 to 4 of the picture strip. For another mode, or while the square
  // is empty because the picture did not load, nothing is drawn.
  if (choice >= 1 && choice <= 5 && !m_square.IsRectEmpty()) DrawCellAtTop(dc, m_picture, choice - 1, m_square);
}

// A click on the picture (editable) offers the distributions at the picture's place on screen.
void CRegionLoadDlg::OnLButtonDown(UINT, CPoint p) {
  if (!m_editable || !m_square.PtInRect(p)) return;
  const CRect w = GetWindowRect();
  CPicturePickDlg pick(w.left + m_square.left, w.top + m_square.top, this);
  if (pick.DoModal() == IDOK) SetChoice(pick.m_result);
}

BOOL CRegionLoadDlg::PreTranslateMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  BOOL r = FALSE;
  // The table's key handling gets the message first; the base class sees only what it leaves.
  if (GridKeyRule(message, wParam, lParam, r)) return r;
  return CParamPanel::PreTranslateMessage(message, wParam, lParam);
}

BOOL CRegionLoadDlg::OnInitDialog() {
  // The table has to exist before the base class call at the end, because displaying the values
  // fills its rows.
  if (!PlaceNumberTable(this, m_table, kRlFrame, kRlTable, "工况", "面荷载", 0.5)) {
    DestroyWindow();
    return FALSE;
  }
  const UnitNames& u = Model().project.units;
  GetDlgItem(kRlTitle)->SetWindowText(
      FormatC("小区域荷载(与当前工况无关,-Z向为正,单位:%s/平方%s)", u.force, u.length).c_str());
  m_table.EnableWindow(m_editable);
  // The picture's square: a cell as wide as the strip is high, centred, 3 pixels from the top.
  if (m_picture.IsValid()) {
    CRect client;
    GetClientRect(&client);
    const int side = m_picture.Height(), width = client.Width();
    // With a client width of 200 and a strip 60 high, the square runs from 70 to 130 across and
    // from 3 to 63 down.
    m_square = CRect((width - side) / 2, 3, (width - side) / 2 + side, 3 + side);
  }
  return CParamPanel::OnInitDialog();
}

void CRegionLoadDlg::OnShowWindow(BOOL show, UINT status) {
  CModelessDialog::OnShowWindow(show, status);
  // The window handle is tested because a show message may come before the table has been created.
  if (show && m_table.m_hWnd) m_table.SetFocus();
}

void CRegionLoadDlg::OnTableKillFocus(NMHDR*, LRESULT*) { StoreAndRedisplay(this); }

// The mode is not part of DoDataExchange: it is written here directly, and the repaint makes
// OnPaint draw the new cell.
void CRegionLoadDlg::SetChoice(int choice) {
  if (!m_editable || choice < 1 || choice > 5) return;
  RegionData().loadList.mode = choice;
  Invalidate(TRUE);
}

void CRegionLoadDlg::DoDataExchange(CDataExchange* pDX) {
  RegionLoadSetting& s = RegionData().loadList;
  if (!pDX->m_bSaveAndValidate) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& [loadCase, value] : s.loads.items) rows.push_back({FormatC("%d", loadCase), FormatG(value)});
    FillTableRows(m_table, rows);
    return;
  }
  if (!m_editable) return;
  // Closes a cell still being edited, so that its text is among the rows read below.
  m_table.EndEdit(true);
  // The list is rebuilt from the table, which is how a row the user emptied disappears from the
  // record.
  s.loads.items.clear();
  for (const auto& [loadCase, value] : ReadTableRows(m_table)) {
    // Load cases are small positive numbers; a row naming none is dropped with the empty ones.
    if (loadCase < 1 || loadCase > 32767) continue;
    s.loads.Set(static_cast<uint16_t>(loadCase), static_cast<float>(value));
  }
}
