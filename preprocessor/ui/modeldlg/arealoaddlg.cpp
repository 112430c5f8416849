// arealoaddlg: the shell and solid load panels and input dialogs.
#include "modeldlg/arealoaddlg.h"

#include <algorithm>
#include <cmath>

#include "desktop/autoheightedit.h"
#include "gdi/gifcoder.h"
#include "model/interaction.h"
#include "model/vekstore.h"
#include "modeldlg/modeldlghooks.h"
#include "modeldlg/placechild.h"
#include "viewwindow/scrollingwnd.h"

// Shows a plate, shell or solid load definition in a panel and edits it in a modal dialog, one
// pair of classes serving both families. Facts that differ, such as type counts, labels and
// special types, come from the AreaLoadFamily tables. The panel hands its definition over as an
// AreaLoadValues copy, and only a confirmed dialog is stored back and shown again. Open panels
// enter themselves in a shared list, through which the four-point pick finds the definition that
// receives its points.
IMPLEMENT_DYNAMIC(CAreaLoadInputDlg, CDialog)
IMPLEMENT_DYNAMIC(CAreaLoadDisp, CModelessDialog)

namespace {

// Read from the project at each call, so labels and titles built later follow a change of units.
const char* Force() { return Model().project.units.force; }
const char* Length() { return Model().project.units.length; }

// The format must match the flag: with twice set it takes the index two times before the unit
// names, otherwise once. For i = 3 the first shell format yields corner 3 and P3.
void Repeat(std::vector<CString>& out, int n, const char* fmt, bool twice) {
  for (int i = 1; i <= n; ++i)
    out.push_back(twice ? FormatC(fmt, i, i, Force(), Length()).c_str() : FormatC(fmt, i, Force(), Length()).c_str());
}
// These follow four load values, so the cosines land in value fields 4 to 6, the ones
// DoDataExchange normalises.
void Cosines(std::vector<CString>& out) {
  for (char c : {'X', 'Y', 'Z'}) out.push_back(FormatC("荷载作用方向余弦%c:", c).c_str());
}
// Seven labels in the order of the value array: C in 0 to 2, N in 3 to 5 and the unit weight in 6.
void Water(std::vector<CString>& out) {
  for (char c : {'x', 'y', 'z'}) out.push_back(FormatC("液面某点C的坐标C%c:", c).c_str());
  for (char c : {'x', 'y', 'z'}) out.push_back(FormatC("N点坐标N%c[C-N连线垂直液面]:", c).c_str());
  out.push_back(FormatC("液体重度G(%s/立方%s):", Force(), Length()).c_str());
}

CString ShellTitle(int type) {
  static const char* const kTitles[] = {"请选择荷载类型!",
                                        "面外垂直分布荷载(压为正)",
                                        "任意方向的面外分布荷载",
                                        "面内边法向线荷载(垂直边界向内压为正)",
                                        "面内边切向线荷载(沿着边界12341为正)",
                                        "面外边界线荷载(垂直板壳压为正)",
                                        "面外边界分布弯矩(沿着边界12341为正)",
                                        "静水压(C->N为深度方向, 作用效果为压板壳)",
                                        "四点插值形成面外垂直分布荷载(压为正)",
                                        "四点插值形成任意方向的面外分布荷载"};
  // A type outside 1 to 9 falls back to entry 0, the request to choose a type.
  return kTitles[type >= 1 && type <= 9 ? type : 0];
}

// The number of labels also decides how many value fields are enabled: type 2 gives 4 + 3 = 7, so
// the eighth is disabled, and an unknown type disables them all.
std::vector<CString> ShellLabels(int type) {
  std::vector<CString> v;
  switch (type) {
    case 1: Repeat(v, 4, "分布荷载在角点%d的值P%d(%s/平%s):", true); break;
    case 2: Repeat(v, 4, "分布荷载在角点%d的值PD%d(%s/平%s):", true), Cosines(v); break;
    case 3: Repeat(v, 8, "侧向线荷载在S%d的值(%s/%s):", false); break;
    case 4: Repeat(v, 8, "分布剪力在T%d的值(%s/%s):", false); break;
    case 5: Repeat(v, 8, "垂直线荷载在Q%d的值(%s/%s):", false); break;
    case 6:
      for (int i = 1; i <= 8; ++i)
        v.push_back(FormatC("分布弯矩在B%d的值(%s*%s/%s):", i, Force(), Length(), Length()).c_str());
      break;
    case 7: Water(v); break;
    case 8: Repeat(v, 4, "分布荷载在点%d的值(%s/平%s):", false); break;
    case 9: Repeat(v, 4, "分布荷载在点%d的值(%s/平%s):", false), Cosines(v); break;
    default: break;
  }
  return v;
}

CString SolidTitle(int type) {
  static const char* const kTitles[] = {"请选择荷载类型!", "三维实体单元分布荷载(向内压为正)",
                                        "静水压(C->N为深度方向, 作用效果为向内压)", "四点插值形成分布荷载(向内压为正)"};
  return kTitles[type >= 1 && type <= 3 ? type : 0];
}

std::vector<CString> SolidLabels(int type) {
  std::vector<CString> v;
  if (type == 1) Repeat(v, 4, "分布荷载在角点%d的值P%d(%s/平%s):", true);
  if (type == 2) Water(v);
  if (type == 3) Repeat(v, 4, "分布荷载在点%d的值(%s/平%s):", false);
  return v;
}

}  // namespace

// The tables are told apart by address, so dialogs and panels must be given these objects
// themselves and not copies. The entries are positional and must keep the member order of
// AreaLoadFamily.
const AreaLoadFamily kShellLoadFamily = {&kShellLoadInputTpl,
                                         &kShellLoadDispTpl,
                                         "shellload.gif",
                                         "无法找到板壳荷载示意图图形文件!",
                                         9,
                                         8,
                                         1,
                                         7,
                                         {8, 9},
                                         true,
                                         ShellTitle,
                                         ShellLabels};
// Only type 3 uses interpolation points here, so it fills both slots of pointTypes.
const AreaLoadFamily kSolidLoadFamily = {&kSolidLoadInputTpl,
                                         &kTslabLoadDispTpl,
                                         "tslabload.gif",
                                         "无法找到三维元荷载示意图图形文件!",
                                         3,
                                         7,
                                         3,
                                         2,
                                         {3, 3},
                                         false,
                                         SolidTitle,
                                         SolidLabels};

// The four points are copied as twelve consecutive doubles, so both sides must keep the 4 by 3
// layout.
AreaLoadValues ToAreaValues(const ShellLoadDef& d) {
  AreaLoadValues v;
  v.type = d.kind, v.area = d.projected, v.action = d.mode;
  std::copy(d.values, d.values + 8, v.values);
  std::copy(&d.points[0][0], &d.points[0][0] + 12, &v.points[0][0]);
  return v;
}
void FromAreaValues(const AreaLoadValues& v, ShellLoadDef& d) {
  d.kind = static_cast<uint8_t>(v.type), d.projected = static_cast<uint8_t>(v.area),
  d.mode = static_cast<uint8_t>(v.action);
  std::copy(v.values, v.values + 8, d.values);
  std::copy(&v.points[0][0], &v.points[0][0] + 12, &d.points[0][0]);
}
// Solids have seven values and no area mode; the eighth value and area keep their zero defaults.
AreaLoadValues ToAreaValues(const SolidLoadDef& d) {
  AreaLoadValues v;
  v.type = d.kind, v.action = d.mode;
  std::copy(d.values, d.values + 7, v.values);
  std::copy(&d.points[0][0], &d.points[0][0] + 12, &v.points[0][0]);
  return v;
}
// The area mode and the eighth value have no place in a solid definition and are dropped.
void FromAreaValues(const AreaLoadValues& v, SolidLoadDef& d) {
  d.kind = static_cast<uint8_t>(v.type), d.mode = static_cast<uint8_t>(v.action);
  std::copy(v.values, v.values + 7, d.values);
  std::copy(&v.points[0][0], &v.points[0][0] + 12, &d.points[0][0]);
}

// ==== input dialog ====

BEGIN_MESSAGE_MAP(CAreaLoadInputDlg, CDialog)
ON_MESSAGE(kPictureCellMessage, OnCellClicked)
ON_BN_CLICKED(kAreaPickPoints, OnPickPoints)
END_MESSAGE_MAP()

CAreaLoadInputDlg::CAreaLoadInputDlg(const AreaLoadFamily& family, const AreaLoadValues& values, CWnd* parent)
    : CDialog(family.inputTpl, parent),
      m_family(family),
      m_values(values),
      m_cells(std::make_unique<PictureCellWnd>()) {}

CAreaLoadInputDlg::~CAreaLoadInputDlg() = default;

BOOL CAreaLoadInputDlg::OnInitDialog() {
  // The picture cells: one column for shells, three across for solids; a click on a cell
  // arrives as kPictureCellMessage.
  if (!PlacePictureCells(this, kAreaLoadPicture, m_cells.get())) return TRUE;
  m_cells->SetColumns(m_family.cellsPerRow);
  m_cells->LoadPicture(ProgramFilePath(m_family.picture).c_str());
  return CDialog::OnInitDialog();
}

// What was typed is saved under the old type first, because the sign rule and the normalising
// depend on the type. Only then does the new type take effect and the controls get refilled. Cell
// 4 selects type 5.
LRESULT CAreaLoadInputDlg::OnCellClicked(WPARAM index, LPARAM) {
  const int cell = static_cast<int>(index & 0xFF);
  if (cell >= m_family.typeCount) return 0;  // 255: no cell
  UpdateData(TRUE);
  m_values.type = cell + 1;
  UpdateData(FALSE);
  return 0;
}

// Runs in both directions. The action and the values pass through local copies and reach m_values
// only when a save has not failed, while the area mode and the points are bound directly.
void CAreaLoadInputDlg::DoDataExchange(CDataExchange* pDX) {
  const bool save = pDX->m_bSaveAndValidate;
  AreaLoadValues& v = m_values;
  // The radio group counts from 0 and the stored action from 1, so action 2 is radio 1.
  int action = v.action - 1;
  DDX_Radio(pDX, kAreaAdd, action);
  if (m_family.hasArea) DDX_Radio(pDX, kAreaPerElement, v.area);
  const bool negate = m_family.hasArea && v.type == 5;  // shell edge loads are kept opposite to what is typed
  double shown[8];
  // With the sign reversed, a stored -12 is shown as 12, and a typed 12 is stored as -12.
  for (int i = 0; i < 8; ++i) shown[i] = negate ? -v.values[i] : v.values[i];
  for (int i = 0; i < m_family.valueCount; ++i) DDX_Text(pDX, static_cast<UINT>(kAreaValue0 + i), shown[i]);
  // Row by row: k = 7 is point 2, coordinate 1, which is the y of the third point.
  for (int k = 0; k < 12; ++k) DDX_Text(pDX, static_cast<UINT>(kAreaPoint0 + k), v.points[k / 3][k % 3]);
  if (save && !pDX->m_bFailed) {
    v.action = action + 1;
    for (int i = 0; i < m_family.valueCount; ++i) v.values[i] = negate ? -shown[i] : shown[i];
    // Only shell types 2 and 9 carry a direction. It is kept as a unit vector in values 4 to 6:
    // typed 3, 0, 4 becomes 0.6, 0, 0.8.
    if (m_family.hasArea && (v.type == 2 || v.type == 9)) {
      double* c = v.values + 4;
      const double len = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
      // Too short a vector has no usable direction and dividing by its length would fail, so it is
      // replaced by straight down.
      if (len < 1e-10) {
        UI().ShowMessageBox("荷载方向余弦不能全为0, 系统将把荷载方向调整为向下!");
        c[0] = c[1] = 0, c[2] = -1;
      } else {
        for (int k = 0; k < 3; ++k) c[k] /= len;
      }
    }
    // The unit weight of the liquid: shell type 7, solid type 2.
    if (v.type == m_family.replaceOnlyType) v.values[6] = std::fabs(v.values[6]);
  }
  // Needed after loading as well as saving, since labels, title and enabling all follow the type.
  UpdateControls();
}

void CAreaLoadInputDlg::UpdateControls() {
  const int t = m_values.type;
  if (m_family.hasArea) {
    const bool area = t == 2 || t == 9;
    GetDlgItem(kAreaPerElement)->EnableWindow(area);
    GetDlgItem(kAreaPerProjection)->EnableWindow(area);
  }
  CWnd* add = GetDlgItem(kAreaAdd);
  add->EnableWindow(t != m_family.replaceOnlyType);
  // Add is disabled for this type, so a checked Add moves on to Replace. Only the radio changes
  // here; m_values.action follows at the next save.
  if (t == m_family.replaceOnlyType && add->m_check) SelectRadio(GetDlgItem(kAreaReplace));
  const bool points = t == m_family.pointTypes[0] || t == m_family.pointTypes[1];
  for (int k = 0; k < 12; ++k) GetDlgItem(static_cast<UINT>(kAreaPoint0 + k))->EnableWindow(points);
  GetDlgItem(kAreaPickPoints)->EnableWindow(points);
  SetWindowText(m_family.title(t));
  const std::vector<CString> labels = m_family.labels(t);
  // Fields without a label are blanked and disabled. Shell type 8 has four labels, which leaves
  // fields 4 to 7 off.
  for (int i = 0; i < m_family.valueCount; ++i) {
    const bool on = i < static_cast<int>(labels.size());
    CWnd* label = GetDlgItem(static_cast<UINT>(kAreaLabel0 + i));
    label->SetWindowText(on ? labels[static_cast<size_t>(i)] : CString());
    label->EnableWindow(on);
    GetDlgItem(static_cast<UINT>(kAreaValue0 + i))->EnableWindow(on);
  }
}

// Closes with OK, not Cancel, so that OnChange stores what has been typed; the callback replaces
// just the points in the panel's definition.
void CAreaLoadInputDlg::OnPickPoints() {
  const bool shell = &m_family == &kShellLoadFamily;
  StartPointPick(0, 4, 157, shell ? ShellLoadPointsPicked : SolidLoadPointsPicked);
  OnOK();
}

// ==== panel ====

namespace {
// The pointers are not owned. A panel enters in OnInitDialog and must leave in its destructor, or
// FindAreaLoadPanel would follow a dangling pointer.
std::vector<CAreaLoadDisp*>& OpenPanels() {
  static std::vector<CAreaLoadDisp*> panels;
  return panels;
}
}  // namespace

BEGIN_MESSAGE_MAP(CAreaLoadDisp, CModelessDialog)
ON_WM_PAINT()
ON_BN_CLICKED(kAreaLoadChange, OnChange)
END_MESSAGE_MAP()

CAreaLoadDisp::CAreaLoadDisp(const AreaLoadFamily& family, int mayChange, CWnd* parent)
    : CModelessDialog(family.panelTpl, parent), m_family(family), m_mayChange(mayChange) {
  // Read once here; a failure is only remembered, and OnInitDialog reports it.
  m_pictureLoaded = ReadPictureFile(m_picture, ProgramFilePath(family.picture).c_str(), 2);
}

CAreaLoadDisp::~CAreaLoadDisp() {
  auto& v = OpenPanels();
  // Also correct for a panel that was never initialised: nothing matches and the list stays as it
  // is.
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

BOOL CAreaLoadDisp::OnInitDialog() {
  const bool shell = &m_family == &kShellLoadFamily;
  if (!m_pictureLoaded && shell) UI().ShowMessageBox(m_family.missingPicture);
  CModelessDialog::OnInitDialog();
  if (!m_pictureLoaded && !shell) UI().ShowMessageBox(m_family.missingPicture);
  // The static serves only as a place marker: CellRect takes its rectangle and OnPaint draws
  // there.
  GetDlgItem(kAreaLoadPicture)->ShowWindow(SW_HIDE);
  if (!m_mayChange) GetDlgItem(kAreaLoadChange)->EnableWindow(FALSE);
  ShowDefinition();
  OpenPanels().push_back(this);
  return TRUE;
}

void CAreaLoadDisp::ShowDefinition() {
  AutoHeightEdit edit;
  if (edit.SubclassDlgItem(kAreaLoadText, this)) edit.SetText(Describe());
  // The type may have changed with the definition, so the picture must be repainted too.
  Invalidate();
}

// The square is as large as the picture is high and centred on the static. With the centre at x =
// 100 and a height of 240 it would start at -20, so the side shrinks to 200 and it spans 0 to 200.
CRect CAreaLoadDisp::CellRect() const {
  if (!m_pictureLoaded || m_picture.Height() <= 0) return CRect();
  const CRect frame = GetItemRect(kAreaLoadPicture);
  int side = m_picture.Height();
  const CPoint c((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
  if (c.x - side / 2 < 0) side = 2 * c.x;  // shrunk evenly to start at the left edge
  return CRect(c.x - side / 2, c.y - side / 2, c.x - side / 2 + side, c.y - side / 2 + side);
}

void CAreaLoadDisp::OnPaint() {
  // Created before the early return, because it validates the window; otherwise WM_PAINT would
  // keep coming.
  CPaintDC dc(this);
  const int t = Type();
  if (t < 1 || t > m_family.typeCount || !m_pictureLoaded) return;
  const int h = m_picture.Height();
  // The picture is a row of square cells, one for each type: with a height of 120, type 3 is cut
  // from x = 240 to 360.
  const CRect source((t - 1) * h, 0, t * h, h);
  m_picture.DrawInRect(&dc, CellRect(), &source, nullptr);
}

// The dialog works on a copy, so cancelling leaves the definition untouched.
void CAreaLoadDisp::OnChange() {
  CAreaLoadInputDlg dlg(m_family, Values(), this);
  if (dlg.DoModal() != IDOK) return;
  Store(dlg.m_values);
  ShowDefinition();
}

// The family is matched by address, and panels that have no window are passed over.
CAreaLoadDisp* FindAreaLoadPanel(const AreaLoadFamily& family) {
  for (CAreaLoadDisp* p : OpenPanels())
    if (&p->m_family == &family && p->GetSafeHwnd()) return p;
  return nullptr;
}

namespace {
// Does nothing when no panel of the family is open or fewer than four points arrive. Otherwise it
// starts from the panel's current values, so type, action and loads survive and only the points
// change.
void PointsPicked(const AreaLoadFamily& family, const double (*points)[3], int count) {
  CAreaLoadDisp* panel = FindAreaLoadPanel(family);
  if (!panel || count < 4) return;
  AreaLoadValues v = panel->Values();
  for (int k = 0; k < 4; ++k)
    for (int c = 0; c < 3; ++c) v.points[k][c] = points[k][c];
  panel->Store(v);
  panel->ShowDefinition();
}
}  // namespace

// The callback signature carries no family, so each family has its own entry point.
void ShellLoadPointsPicked(const double (*points)[3], int count) { PointsPicked(kShellLoadFamily, points, count); }
void SolidLoadPointsPicked(const double (*points)[3], int count) { PointsPicked(kSolidLoadFamily, points, count); }
