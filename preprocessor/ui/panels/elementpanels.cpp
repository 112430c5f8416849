// elementpanels: the element commands' parameter panels.
#include "panels/elementpanels.h"

#include <cmath>

#include "desktop/autoheightedit.h"
#include "commandline/dialogstack.h"
#include "analysisdlg/dlgcommon.h"
#include "frame/frameload.h"
#include "shell/shell.h"
#include "solid/solid.h"
#include "wall/wallelement.h"
#include "model/nodecommands.h"
#include "model/toolstate.h"
#include "modeldlg/modeldlghooks.h"
#include "view/viewtransform.h"
#include "panels/wallpictures.h"

using namespace dlgitems;

// Lets the user set the parameters of the wall, beam-column, shell and solid commands in panels
// that edit shared records directly, without a copy to cancel. DoDataExchange, or the lambda given
// to a CStorePanel, carries values both ways: it loads the controls from the record and, when
// storing, cleans the input before writing it back. The constructors pass ranges of notifications
// and control ids to the base class, while changes that need more work have their own handlers.
// Picks in the view return later, by message for the spring direction and by callback for the
// thickness points. The element information dialogs show text and store nothing.
const char* const kShellKindRefusedText = "立面或立体工作平台下只能采用壳类型，因为膜和板类型必须处在水平面内。";
// Shown alone for the membrane and appended to the longer plate message.
const char* const kMembraneNoteText =
    "如果膜[板]类型的板壳单元的相关节点没有与其它类型的单元(梁柱、壳和墙等)"
    "相连，在这些点上计算出来的位移表面看来会有点异常，这是一种正常的现象！";

namespace {
// Kind 1 is the plan. In any other work plane the shell panel refuses membranes and plates, and
// the solid panel leaves out its storey layout.
bool PlanWorkState() { return VekView().workPlaneKind == 1; }
}  // namespace

// ==== wall pictures ====

BEGIN_TEMPLATE_MESSAGE_MAP(CWallPicture, Base, Base)
ON_WM_PAINT()
END_MESSAGE_MAP()

template <class Base>
void CWallPicture<Base>::OnPaint() {
  // Constructing the paint context also validates the window; without it Windows would keep
  // sending WM_PAINT.
  CPaintDC dc(this);
  DrawWallBitmap(dc, m_bitmap, this->GetItemRect(kWallPicture));
}

// OnPaint is defined in this source file, so a further base class needs its own instantiation here
// or it will not link.
template class CWallPicture<CParamPanel>;
template class CWallPicture<CElementInfoDlg>;

// ==== wall opening ====

CWallHoleDlg::CWallHoleDlg(CWnd* parent)
    : CWallPicture(kWallOpeningBitmap, &kWallHoleTpl, parent,
                   std::vector<StoreRange>{{EN_KILLFOCUS, kWhWidth, kWhDistance}, {BN_CLICKED, kWhLeft, kWhRight}}),
      m_mode(WallData().params.openingPlacement) {}

void CWallHoleDlg::DoDataExchange(CDataExchange* pDX) {
  WallParams& p = WallData().params;
  double* v[4] = {&p.openingWidth, &p.openingHeight, &p.sillHeight, &p.leftDistance};
  // Paired by position with the pointers above; reorder both lists together.
  const UINT ids[4] = {kWhWidth, kWhHeight, kWhSill, kWhDistance};
  // Stops at the first refused field, so the fields after it keep their stored values.
  for (int i = 0; i < 4 && !pDX->m_bFailed; ++i) {
    DDX_Text(pDX, ids[i], *v[i]);
    // The sign is dropped: -1.2 is stored as 1.2.
    if (pDX->m_bSaveAndValidate) *v[i] = std::fabs(*v[i]);
  }
  DDX_Radio(pDX, kWhLeft, m_mode);
  // With no button chosen the mode is -1, which would turn into 255 in the byte, so values outside
  // 0 to 2 leave the stored placement alone.
  if (pDX->m_bSaveAndValidate && m_mode >= 0 && m_mode <= 2) p.openingPlacement = static_cast<uint8_t>(m_mode);
}

// ==== wall load ====

namespace {
// Position i belongs to S[i], both when the template is built and when values are exchanged, so
// the ids themselves need not be consecutive.
const UINT kWallLoadIds[7] = {kWlS1, kWlS2, kWlS3, kWlS4, kWlS5, kWlS6, kWlS7};
}

// Built once at start-up by a lambda called on the spot. Rows are 14 units apart from 4, so S7
// lands at 4+14*6 = 88 and the unit line follows at 104.
const DlgTemplate kWallLoadTpl = [] {
  DlgTemplate t{"墙荷载(压为正)", 150, 202, {}};
  const char* const labels[7] = {"S1", "S2", "S3", "S4", "S5", "S6", "面力(压为正)S7"};
  for (int i = 0; i < 7; ++i) {
    t.items.push_back(Lbl(labels[i], 4, 4 + 14 * i, 60));
    t.items.push_back(Edt(kWallLoadIds[i], 66, 4 + 14 * i, 60));
  }
  t.items.push_back({WndKind::Static, kWlUnits, "", 4, 104, 142, 20, false, {}});
  t.items.push_back({WndKind::Static, kWallPicture, "", 32, 128, 86, 70, false, {}});
  return t;
}();

CWallLoadDlg::CWallLoadDlg(CWnd* parent)
    : CWallPicture(kWallLoadBitmap, &kWallLoadTpl, parent,
                   std::vector<StoreRange>{{EN_KILLFOCUS, kWlS2, kWlS6}, {EN_KILLFOCUS, kWlS1, kWlS7}}) {}

BOOL CWallLoadDlg::OnInitDialog() {
  const UnitNames& u = Model().project.units;
  // S1 to S6 are loads per length and S7 a load per area, so the text is composed from the
  // project's current units.
  GetDlgItem(kWlUnits)->SetWindowText(
      FormatC("S1-S6的单位为%s/%s,S7的单位为%s/平方%s", u.force, u.length, u.force, u.length).c_str());
  return CParamPanel::OnInitDialog();
}

void CWallLoadDlg::DoDataExchange(CDataExchange* pDX) {
  double* s = WallData().params.load.S;
  // Values are kept with their sign, since positive means compression and a negative entry is
  // meaningful.
  for (int i = 0; i < 7 && !pDX->m_bFailed; ++i) DDX_Text(pDX, kWallLoadIds[i], s[i]);
}

// ==== beam-column temperature and prestress ====

CStorePanel* NewFrameTempPanel(CWnd* parent) {
  // The caller takes over the new panel. The lambda looks the input record up at each exchange, so
  // the panel itself holds no copy of the values.
  return new CStorePanel(
      &kFrameTempTpl, {{EN_KILLFOCUS, kFtT1, kFtPrestress}},
      [](CDataExchange* pDX) {
        FrameLoadInput& in = FrameLoadData().input;
        DDX_Text(pDX, kFtPrestress, in.prestress);
        DDX_Text(pDX, kFtT1, in.t1);
        DDX_Text(pDX, kFtT2, in.t2);
        DDX_Text(pDX, kFtT3, in.t3);
      },
      parent);
}

// ==== shell kind ====

BEGIN_MESSAGE_MAP(CShellTypeDlg, CParamPanel)
ON_CBN_SELCHANGE(kStKind, OnKindChange)
END_MESSAGE_MAP()

CShellTypeDlg::CShellTypeDlg(CWnd* parent)
    : CParamPanel(&kShellTypeTpl, parent, {{BN_CLICKED, kStTriangle, kStQuad}}),
      m_quad(ShellData().settings.cornerCount == 4 ? 1 : 0) {}

BOOL CShellTypeDlg::OnInitDialog() {
  // The kind is corrected in the shared settings before the base initialisation, so that the
  // controls are loaded with the corrected value.
  ShellSettings& s = ShellData().settings;
  // Membranes and plates lie in a horizontal plane: outside the plan the kind starts as shell.
  if (!PlanWorkState() || s.type > 2) s.type = 0;
  if (!m_showNodeCount) {
    GetDlgItem(kStTriangle)->ShowWindow(SW_HIDE);
    GetDlgItem(kStQuad)->ShowWindow(SW_HIDE);
  }
  GetDlgItem(kStTriangle)->EnableWindow(FALSE);
  return CParamPanel::OnInitDialog();
}

void CShellTypeDlg::DoDataExchange(CDataExchange* pDX) {
  // A local copy: storing the panel does not change the kind, which OnKindChange alone writes
  // after its checks.
  int kind = ShellData().settings.type;
  DDX_CBIndex(pDX, kStKind, kind);
  DDX_Radio(pDX, kStTriangle, m_quad);
  if (pDX->m_bSaveAndValidate) ShellData().settings.cornerCount = m_quad == 1 ? 4 : 3;
}

void CShellTypeDlg::OnKindChange() {
  ShellSettings& s = ShellData().settings;
  const int sel = static_cast<CComboBox*>(GetDlgItem(kStKind))->GetCurSel();
  // The list order is the stored code: 0 shell, 1 membrane, 2 plate. No selection (-1) counts as
  // shell.
  s.type = static_cast<uint8_t>(sel >= 0 && sel <= 2 ? sel : 0);
  if (!PlanWorkState() && s.type != 0) {
    AfxMessageBox(kShellKindRefusedText);
    s.type = 0;
    // Setting the selection from code sends no change notification, so this does not call the
    // handler again.
    static_cast<CComboBox*>(GetDlgItem(kStKind))->SetCurSel(0);
    return;
  }
  if (s.type == 2) {
    AfxMessageBox(
        (std::string(
             "您选中了“板”类型。这种类型是一种理想化的类型，它与通常意义上的板不是一个概念，在实际情况中绝少出现。") +
         "这里的板类型只有弯曲刚度，而平面内刚度（轴向刚度）为0，有点像只能承受弯矩不能承受轴力的梁。" +
         "您最好选用其它两种类型：只有平面内刚度的膜和两种刚度都有的壳。\n" + kMembraneNoteText)
            .c_str());
  } else if (s.type == 1) {
    AfxMessageBox(kMembraneNoteText);
  }
}

// ==== shell node order ====

CStorePanel* NewShellNodeOrderPanel(int32_t* orderMode, CWnd* parent) {
  // The lambda keeps the pointer, not the value, so the order mode must outlive the panel.
  return new CStorePanel(
      &kShellNodeOrderTpl, {{BN_CLICKED, kSoReverse, kSoReverse}, {BN_CLICKED, kSoRotate, kSoRotate}},
      [orderMode](CDataExchange* pDX) {
        // Any nonzero mode shows as the second button; a store then writes back 0 or 1.
        int mode = *orderMode ? 1 : 0;
        DDX_Radio(pDX, kSoReverse, mode);
        if (pDX->m_bSaveAndValidate && mode >= 0) *orderMode = mode;
      },
      parent);
}

// ==== shell distributed spring ====

BEGIN_MESSAGE_MAP(CShellSpringDlg, CParamPanel)
ON_BN_CLICKED(kSsPick, OnPick)
ON_MESSAGE(kPickedVectorMessage, OnPicked)
END_MESSAGE_MAP()

CShellSpringDlg::CShellSpringDlg(CWnd* parent)
    : CParamPanel(&kShellSpringTpl, parent,
                  {{EN_KILLFOCUS, kSsStiffness, kSsStiffness},
                   {EN_KILLFOCUS, kSsDx, kSsDz},
                   {BN_CLICKED, kSsBoth, kSsCompression},
                   {BN_CLICKED, kSsNormal, kSsNormal},
                   {BN_CLICKED, kSsAdd, kSsAdd},
                   {BN_CLICKED, kSsReplace, kSsReplace}}) {}

void CShellSpringDlg::DoDataExchange(CDataExchange* pDX) {
  SpringInputRecord& in = Model().springInput;
  // The choices go through int locals because the record keeps them in other types and forms; they
  // are written back below after a range check.
  int oneWay = in.oneWay, normal = in.shellA ? 1 : 0, mode = in.mode == 1 ? 1 : 0;
  DDX_Text(pDX, kSsStiffness, in.shellValue);
  for (int k = 0; k < 3 && !pDX->m_bFailed; ++k) DDX_Text(pDX, kSsDx + k, in.vector[k]);
  DDX_Radio(pDX, kSsBoth, oneWay);
  DDX_Check(pDX, kSsNormal, normal);
  DDX_Radio(pDX, kSsAdd, mode);
  if (pDX->m_bSaveAndValidate) {
    in.shellValue = std::fabs(in.shellValue);
    if (oneWay >= 0 && oneWay <= 2) in.oneWay = static_cast<uint8_t>(oneWay);
    in.shellA = normal;
    if (mode >= 0) in.mode = mode;
  }
  // Read after the store above, so ticking the box takes effect in the same exchange. A spring
  // along the surface normal needs no typed direction, hence the fields and the pick button are
  // turned off.
  const bool free = !in.shellA;
  for (int k = 0; k < 3; ++k) GetDlgItem(kSsDx + k)->EnableWindow(free);
  GetDlgItem(kSsPick)->ShowWindow(free ? SW_SHOW : SW_HIDE);
  // The one-way choices are open for spring kind 0 alone, and then just when the hooks report
  // one-way iteration.
  const bool oneWayOk = in.kind == 0 && ModelDialogHooks().oneWayIteration;
  for (UINT id = kSsBoth; id <= kSsCompression; ++id) GetDlgItem(id)->EnableWindow(oneWayOk);
}

// Starts the pick and returns; the direction arrives later in OnPicked.
void CShellSpringDlg::OnPick() { StartDirectionPick(403, 2, 161); }

LRESULT CShellSpringDlg::OnPicked(WPARAM wParam, LPARAM) {
  // wParam carries the address of three doubles, which must stay valid while this handler runs;
  // they are copied into the record at once.
  const double* d = reinterpret_cast<const double*>(wParam);
  for (int k = 0; k < 3; ++k) Model().springInput.vector[k] = d[k];
  UpdateData(FALSE);
  return 0;
}

// ==== solid generation ====

void (*CSolidGenDlg::s_restartOperation)() = nullptr;

BEGIN_MESSAGE_MAP(CSolidGenDlg, CParamPanel)
ON_CBN_SELCHANGE(kSgKind, OnKindChange)
ON_BN_CLICKED(kSgCopy, OnCopyNodes)
ON_UPDATE_COMMAND_UI(kSgLayers, OnUpdateLayers)
END_MESSAGE_MAP()

CSolidGenDlg::CSolidGenDlg(SolidInput* options, CWnd* parent)
    : CParamPanel(&kSolidGenTpl, parent, {{EN_KILLFOCUS, kSgLayers, kSgLayers}, {EN_KILLFOCUS, kSgHeight, kSgHeight}}),
      m_options(options) {}

BOOL CSolidGenDlg::OnInitDialog() {
  // ApplyLayout leaves the controls untouched when the layout has not changed, so the button must
  // be hidden here first.
  GetDlgItem(kSgCopy)->ShowWindow(SW_HIDE);
  ApplyLayout();
  return CParamPanel::OnInitDialog();
}

void CSolidGenDlg::ApplyLayout() {
  // In plan with 5 storeys this is 1: the height gives way to the button that copies nodes. In an
  // elevation of the same model it is 0.
  const int storeyLayout = PlanWorkState() && Model().storeyConfig.storeyCount > 0 ? 1 : 0;
  if (storeyLayout == m_layout) return;
  m_layout = storeyLayout;
  GetDlgItem(kSgLayersLabel)->SetWindowText(storeyLayout ? "当前层三维元细分的层数:" : "垂直当前平面向下细分层数:");
  GetDlgItem(kSgHeightLabel)->ShowWindow(storeyLayout ? SW_HIDE : SW_SHOW);
  GetDlgItem(kSgHeight)->ShowWindow(storeyLayout ? SW_HIDE : SW_SHOW);
  GetDlgItem(kSgCopy)->ShowWindow(storeyLayout ? SW_SHOW : SW_HIDE);
}

// The update call serves as a regular check, so the panel follows a change of work plane or
// storeys while it stays open.
void CSolidGenDlg::OnUpdateLayers(CCmdUI*) { ApplyLayout(); }

void CSolidGenDlg::DoDataExchange(CDataExchange* pDX) {
  SolidInput& o = *m_options;
  const bool rotations = Model().project.solidsWithRotations != 0;
  if (!pDX->m_bSaveAndValidate) {
    // Solids with rotations allow mode 1 alone. The same rule is applied again after a store, so a
    // different list choice cannot get past it.
    if (rotations) o.genMode = 1;
    if (o.genMode < 1 || o.genMode > 4) o.genMode = 3;
  }
  // The list counts from 0 and the modes from 1: mode 3 shows entry 2, and storing entry 2 gives 3
  // again.
  int entry = o.genMode - 1;
  DDX_CBIndex(pDX, kSgKind, entry);
  int16_t layers = o.layers;
  DDX_Short(pDX, kSgLayers, layers);
  DDX_Text(pDX, kSgHeight, o.height);
  if (pDX->m_bSaveAndValidate && !pDX->m_bFailed) {
    // The layers live in a byte: a count it cannot hold keeps the stored one.
    if (layers >= 0 && layers <= 255) o.layers = static_cast<uint8_t>(layers);
    o.height = std::fabs(o.height);
    // Tested after the sign is dropped: -3 becomes 3 and is then compared. A height below the
    // vertical node spacing is replaced by 2.
    if (o.height < Model().drawOptions.VerticalNodeSpacing) o.height = 2.0f;
    if (entry >= 0 && entry <= 3) o.genMode = static_cast<uint8_t>(entry + 1);
    if (rotations) o.genMode = 1;
  }
  // The pick of the running generation reads the kind from the tool state: three corners for
  // the prisms, four for the hexahedra.
  Tools().solidKind = o.genMode;
}

void CSolidGenDlg::OnKindChange() {
  // Stored first, so that the restarted operation reads the new kind. The restart is optional, as
  // its pointer starts out null.
  StoreAndRedisplay(this);
  if (s_restartOperation) s_restartOperation();
}

void CSolidGenDlg::OnCopyNodes() { CopyLowerStoreyNodes(); }

// ==== element information ====

CElementInfoDlg::CElementInfoDlg(const DlgTemplate* tpl, CWnd* parent)
    : CParamPanel(tpl, parent), m_left(new AutoHeightEdit), m_right(new AutoHeightEdit) {}

CElementInfoDlg::~CElementInfoDlg() = default;

CWallInfoDlg::CWallInfoDlg(CWnd* parent) : CWallPicture(kWallLoadBitmap, &kWallInfoTpl, parent) {}
CFrameInfoDlg::CFrameInfoDlg(CWnd* parent) : CElementInfoDlg(&kFrameInfoTpl, parent) {}

void CElementInfoDlg::DoDataExchange(CDataExchange* pDX) {
  // The exchange can run many times, but a control may be subclassed just once, so an edit that
  // already has a window is skipped.
  if (!m_right->GetSafeHwnd()) m_right->SubclassDlgItem(kEiRight, this);
  if (!m_left->GetSafeHwnd()) m_left->SubclassDlgItem(kEiLeft, this);
  for (UINT id : {kEiLeft, kEiRight}) GetDlgItem(id)->ModifyStyle(0, ES_READONLY);
}

void CElementInfoDlg::SetTexts(const char* left, const char* right) {
  // Both edits must be attached by then, so the first data exchange has to come before this call.
  m_left->SetText(left);
  m_right->SetText(right);
  if (!right || !*right) {
    CRect w = GetWindowRect();
    // Without a right text the panel is cut just past the left edit: a window at x = 100 whose
    // left edit ends at 200 gets its right edge at 303.
    w.right = w.left + GetItemRect(kEiLeft).right + 3;
    MoveWindow(w, TRUE);
  }
}

// ==== member behaviour ====

CStorePanel* NewAxisForceTypePanel(CWnd* parent) {
  return new CStorePanel(
      &kAxisForceTypeTpl, {{BN_CLICKED, kAfOrdinary, kAfCompression}},
      [](CDataExchange* pDX) {
        int32_t& choice = FrameLoadData().input.axialOnlyChoice;
        // A stored choice outside 0 to 2 shows as the first button, and the next store replaces
        // it.
        int v = choice >= 0 && choice <= 2 ? choice : 0;
        DDX_Radio(pDX, kAfOrdinary, v);
        if (pDX->m_bSaveAndValidate && v >= 0) choice = v;
      },
      parent);
}

// ==== shell thickness ====

namespace {
// Indexed by the expanded state: 0 offers to open the interpolation part, 1 to close it.
const char* const kThicknessToggle[2] = {"插值  >>", "插值  <<"};
// The panel that last started a point pick. It may have closed before the points arrive, so it is
// used only after a live entry of the dialog stack matches it.
CShellThickDlg* g_thicknessPanel = nullptr;
}  // namespace

BEGIN_MESSAGE_MAP(CShellThickDlg, CParamPanel)
ON_CONTROL_RANGE(EN_KILLFOCUS, kThFirst, kThLast, OnThickness)
ON_BN_CLICKED(kThToggle, OnToggle)
ON_BN_CLICKED(kThPick, OnPick)
END_MESSAGE_MAP()

CShellThickDlg::CShellThickDlg(bool meshSize, CWnd* parent)
    : CParamPanel(&kShellThickTpl, parent,
                  {{BN_CLICKED, kThEqual, kThEqual},
                   {BN_CLICKED, kThInterpolate, kThInterpolate},
                   {EN_KILLFOCUS, kThMesh, kThMesh},
                   {EN_KILLFOCUS, kThPointFirst, kThPointLast}}),
      m_meshSize(meshSize) {}

BOOL CShellThickDlg::OnInitDialog() {
  if (!m_meshSize) {
    GetDlgItem(kThMesh)->ShowWindow(SW_HIDE);
    GetDlgItem(kThMeshLabel)->ShowWindow(SW_HIDE);
  }
  CParamPanel::OnInitDialog();
  // Sets the button text and the panel's height from the remembered expanded state.
  ApplyLayout();
  return TRUE;
}

void CShellThickDlg::DoDataExchange(CDataExchange* pDX) {
  ShellSettings& s = ShellData().settings;
  for (int i = 0; i < 4 && !pDX->m_bFailed; ++i) DDX_Text(pDX, kThFirst + i, s.thickness[i]);
  DDX_Check(pDX, kThEqual, ShellPanels().equalThickness);
  int interpolate = s.interpolate;
  DDX_Check(pDX, kThInterpolate, interpolate);
  if (pDX->m_bSaveAndValidate) s.interpolate = static_cast<uint8_t>(interpolate ? 1 : 0);
  // Without meshing the field is hidden and left out, so the stored mesh size is not touched.
  if (m_meshSize && !pDX->m_bFailed) DDX_Text(pDX, kThMesh, s.meshSize);
  // Twelve fields in a row fill four points of three coordinates: field 7 goes to points[2][1],
  // the Y of the third point.
  for (int i = 0; i < 12 && !pDX->m_bFailed; ++i) DDX_Text(pDX, kThPointFirst + i, s.points[i / 3][i % 3]);
  ApplyEnabling();
}

void CShellThickDlg::OnThickness(UINT id) {
  // When an entry is refused, the stored values are loaded back over the bad text.
  if (!UpdateData(TRUE)) {
    UpdateData(FALSE);
    return;
  }
  // Equal thickness: the value just entered holds for all four corners.
  ShellSettings& s = ShellData().settings;
  // The control id tells which corner was edited: 0.2 typed in the second field is copied to all
  // four. This is why the thickness fields have their own handler and are not in the constructor's
  // ranges.
  if (ShellPanels().equalThickness)
    for (float& h : s.thickness) h = s.thickness[id - kThFirst];
  // Reloads the fields so that the copied thicknesses show.
  UpdateData(FALSE);
}

void CShellThickDlg::ApplyEnabling() {
  const bool on = ShellData().settings.interpolate != 0;
  for (UINT id = kThPointFirst; id <= kThPointLast; ++id) GetDlgItem(id)->EnableWindow(on);
  GetDlgItem(kThPick)->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

void CShellThickDlg::ApplyLayout() {
  const bool expanded = ShellPanels().thicknessExpanded;
  GetDlgItem(kThToggle)->SetWindowText(kThicknessToggle[expanded ? 1 : 0]);
  // The panel ends below its last visible part: the note when expanded, otherwise the mesh field,
  // or the toggle button if there is no mesh field.
  EndBelow(expanded ? kThNote : m_meshSize ? kThMesh : kThToggle, 5);
}

void CShellThickDlg::OnToggle() {
  // Kept outside the panel, so the next thickness panel opens in the same state.
  ShellPanels().thicknessExpanded = !ShellPanels().thicknessExpanded;
  ApplyLayout();
}

void CShellThickDlg::OnPick() {
  // Remembered before the pick starts, because the callback receives the points but not the panel
  // that asked.
  g_thicknessPanel = this;
  StartPointPick(402, 4, 0, ShellThicknessPointsPicked);
}

void ShellThicknessPointsPicked(const double (*points)[3], int count) {
  // An incomplete pick changes nothing. Points beyond the fourth are ignored.
  if (count < 4) return;
  // The points go to the shared settings even if the panel has closed meanwhile; an open panel is
  // just refreshed from them.
  ShellSettings& s = ShellData().settings;
  for (int p = 0; p < 4; ++p)
    for (int k = 0; k < 3; ++k) s.points[p][k] = points[p][k];
  // Shown when the panel that asked is still the one in the stack.
  for (const DialogStack::Entry& e : Dialogs().below)
    if (e.Alive() && e.wnd == g_thicknessPanel) g_thicknessPanel->UpdateData(FALSE);
}

// ==== shape factor ====

CStorePanel* NewShapeCoefPanel(CWnd* parent) {
  // The factor is stored as typed, with its sign.
  return new CStorePanel(
      &kShapeCoefTpl, {{EN_KILLFOCUS, kScValue, kScValue}},
      [](CDataExchange* pDX) { DDX_Text(pDX, kScValue, ShellPanels().shapeCoef); }, parent);
}
