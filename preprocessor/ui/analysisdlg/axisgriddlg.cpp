// axisgriddlg: the axis grid dialog.
#include "analysisdlg/axisgriddlg.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "model/interaction.h"
#include "desktop/valueeditdlg.h"
#include "view/axisgrid.h"
#include "ui/kitresources.h"

using namespace dlgitems;

namespace {
// The inverse of LinesOf: one name text and one spacing text per line. The single flag letters
// applies to the whole family, so numbers and letters are not mixed in one table when it is
// filled.
std::vector<std::pair<std::string, std::string>> RowsOf(const std::vector<std::pair<int, double>>& lines,
                                                        bool letters) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const auto& [n, s] : lines) rows.push_back({AxisLineLabel(n, letters), FormatG(s)});
  return rows;
}

// The rows of a line table as (line number, spacing) in number order. A line is named by a
// positive number or by letters (A = 1, B = 2 ... AA = 27), the family then being lettered; any
// other name (empty, zero, negative, text) is refused: false, with the 1-based row in badRow.
bool LinesOf(CTableWnd& t, std::vector<std::pair<int, double>>& lines, bool& letters, int& badRow) {
  // The outputs are cleared first and filled row by row, so after a refusal they hold only the
  // rows read before the bad one; the caller must drop them.
  lines.clear();
  letters = false;
  char a[80], b[80];
  int row = 0;
  for (int r = 1; r < t.GetRowCount(); ++r) {
    const bool hasA = t.GetCellText(r, 1, a, 79) && a[0];
    const bool hasB = t.GetCellText(r, 2, b, 79) && b[0];
    // A wholly blank row is skipped and not counted in row, so gaps between lines are allowed.
    if (!hasA && !hasB) continue;
    ++row;
    std::string name = hasA ? a : "";
    // For a name of blanks only, both searches give npos: the first erase empties the string and
    // the second, from npos + 1 = 0, has nothing left to remove.
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    int n = AxisLetterOrdinal(name.c_str());
    if (n > 0) {
      letters = true;
    } else {
      char* end = nullptr;
      const long v = std::strtol(name.c_str(), &end, 10);
      // *end refuses trailing text such as "12x". The upper bound also catches a number too long
      // for strtol, which returns LONG_MAX, and keeps the cast to int exact.
      if (name.empty() || *end || v < 1 || v > 100000) {
        badRow = row;
        return false;
      }
      n = static_cast<int>(v);
    }
    lines.push_back({n, hasB ? StrToDoubleC(b, nullptr) : 0.0});
  }
  // Stable, so rows that repeat a line number stay in the order they were typed.
  std::stable_sort(lines.begin(), lines.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  return true;
}
}  // namespace

// The dialog edits its own list m_grids, and m_selected is the entry whose fields are on screen. A
// handler that changes the selection or the list first saves the screen into that entry with
// UpdateData(TRUE), then shows the new one with UpdateData(FALSE).
BEGIN_MESSAGE_MAP(CAxisGridDlg, CMyDialog)
ON_BN_CLICKED(kAgOrtho, OnType)
ON_BN_CLICKED(kAgPolar, OnType)
ON_BN_CLICKED(kAgEccentric, OnType)
ON_CBN_SELCHANGE(kAgCombo, OnSelect)
ON_BN_CLICKED(kAgAdd, OnAdd)
ON_BN_CLICKED(kAgDelete, OnDelete)
END_MESSAGE_MAP()

CAxisGridDlg::CAxisGridDlg(CWnd* parent) : CMyDialog(&kAxisGridTpl, parent), m_lines1(2, 1), m_lines2(2, 1) {}

BOOL CAxisGridDlg::OnInitDialog() {
  bool elevations = false;
  m_grids = ReadAxisGridFields(elevations);
  m_elevations = elevations;
  // -1 stands for no grid; DoDataExchange then shows empty tables.
  m_selected = m_grids.empty() ? -1 : 0;
  if (!PlaceNumberTables(this, {{m_lines1, kAgFrame1, 502, "轴线号", "与前一轴线间距", 0.5},
                                {m_lines2, kAgFrame2, 503, "轴线号", "与前一轴线间距", 0.5}}))
    return TRUE;
  CMyDialog::OnInitDialog();
  FillCombo();
  return TRUE;
}

// The combo is rebuilt in the order of m_grids, so a combo index is also an index into the list.
void CAxisGridDlg::FillCombo() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kAgCombo));
  combo->ResetContent();
  for (const AxisGridFields& g : m_grids) combo->AddString(g.name.c_str());
  combo->SetCurSel(m_selected);
}

void CAxisGridDlg::ShowType(int type) {
  const bool ortho = type == 0;
  GetDlgItem(kAgCaption1)->SetWindowText(ortho ? "X向布置（纵线）" : "径向布置（弧线）");
  GetDlgItem(kAgCaption2)->SetWindowText(ortho ? "Y向布置（横线）" : "弧向布置（放射线）");
  // The eccentricity fields can be typed in for type 2 only; ModifyStyle takes the style to remove
  // first, then the one to add.
  for (UINT id : {kAgDx, kAgDy}) {
    if (type == 2)
      GetDlgItem(id)->ModifyStyle(ES_READONLY, 0);
    else
      GetDlgItem(id)->ModifyStyle(0, ES_READONLY);
  }
}

void CAxisGridDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Check(pDX, kAgElevations, m_elevations);
  // With no grid selected a save succeeds without reading anything, which lets OnAdd and OnOK work
  // on an empty list.
  if (m_selected < 0 || m_selected >= (int)m_grids.size()) {
    if (!pDX->m_bSaveAndValidate) FillTableRows(m_lines1, {}), FillTableRows(m_lines2, {});
    return;
  }
  AxisGridFields& g = m_grids[(size_t)m_selected];
  int type = g.kind;
  if (!pDX->m_bSaveAndValidate) {
    FillTableRows(m_lines1, RowsOf(g.lines1, g.letters1));
    FillTableRows(m_lines2, RowsOf(g.lines2, g.letters2));
    ShowType(type);
  }
  // The controls are exchanged with locals, and g is written only after the fields and both tables
  // have passed, so a refused save leaves the grid as it was.
  double x = g.x, y = g.y, rotation = g.rotation, dx = g.dx, dy = g.dy;
  int visible = g.visible;
  DDX_Radio(pDX, kAgOrtho, type);
  DDX_Text(pDX, kAgX, x);
  DDX_Text(pDX, kAgY, y);
  DDX_Text(pDX, kAgRotation, rotation);
  DDX_Text(pDX, kAgDx, dx);
  DDX_Text(pDX, kAgDy, dy);
  DDX_Check(pDX, kAgShow, visible);
  if (!pDX->m_bSaveAndValidate || pDX->m_bFailed) return;
  std::vector<std::pair<int, double>> lines1, lines2;
  bool letters1 = false, letters2 = false;
  int bad = 0;
  for (auto [table, lines, letters, frame] :
       {std::tuple{&m_lines1, &lines1, &letters1, kAgFrame1}, std::tuple{&m_lines2, &lines2, &letters2, kAgFrame2}})
    if (!LinesOf(*table, *lines, *letters, bad)) {
      UI().ShowMessageBox(FormatC("第%d行的轴线号无效：轴线号应为大于0的整数或字母(如A、B、C)。", bad).c_str());
      pDX->Fail(GetDlgItem(frame));
      return;
    }
  // Another type than the eccentric polar grid keeps the origin and drops the eccentricity.
  g.kind = type < 0 ? 0 : type;
  g.x = x, g.y = y, g.rotation = rotation;
  g.dx = g.kind == 2 ? dx : 0, g.dy = g.kind == 2 ? dy : 0;
  g.visible = visible;
  g.lines1 = lines1, g.letters1 = letters1;
  g.lines2 = lines2, g.letters2 = letters2;
}

// Changes only the captions and the read-only state; the grid's kind is set at the next save.
void CAxisGridDlg::OnType() {
  int type = 0;
  for (auto [id, t] : {std::pair{kAgOrtho, 0}, std::pair{kAgPolar, 1}, std::pair{kAgEccentric, 2}})
    if (GetDlgItem(id)->m_check) type = t;
  ShowType(type);
}

void CAxisGridDlg::OnSelect() {
  const int sel = static_cast<CComboBox*>(GetDlgItem(kAgCombo))->GetCurSel();
  // m_selected still names the old grid here, so its edits are saved there. If they are refused,
  // the combo goes back to it.
  if (!UpdateData(TRUE)) {
    static_cast<CComboBox*>(GetDlgItem(kAgCombo))->SetCurSel(m_selected);
    return;
  }
  m_selected = sel;
  UpdateData(FALSE);
}

void CAxisGridDlg::OnAdd() {
  if ((int)m_grids.size() >= kMaxAxisGrids) {
    AfxMessageBox("轴网总数不能超过20，无法建立新的轴网。");
    return;
  }
  CString name;
  if (!AskTextByValueEdit(this, kVekValueEdit, "输入轴网名对话框", "新建轴网的轴网名：", name) || name.IsEmpty() ||
      !UpdateData(TRUE))
    return;
  m_grids.push_back(NewAxisGridFields(name.GetString()));
  m_selected = (int)m_grids.size() - 1;
  FillCombo();
  UpdateData(FALSE);
}

void CAxisGridDlg::OnDelete() {
  if (m_selected < 0 || m_selected >= (int)m_grids.size()) return;
  const std::string q = FormatC("是否要删除第%d号轴网：%s？", m_selected + 1, m_grids[(size_t)m_selected].name.c_str());
  if (AfxMessageBox(q.c_str(), MB_YESNO) != IDYES || !UpdateData(TRUE)) return;
  m_grids.erase(m_grids.begin() + m_selected);
  // After the last of three grids (index 2) is deleted, the selection becomes 1; after the only
  // one, it becomes -1.
  if (m_selected >= (int)m_grids.size()) m_selected = (int)m_grids.size() - 1;
  FillCombo();
  UpdateData(FALSE);
}

void CAxisGridDlg::OnOK() {
  // The list is stored here alone, after the shown grid passes its checks; otherwise the dialog
  // stays open.
  if (!UpdateData(TRUE)) return;
  StoreAxisGridFields(m_grids, m_elevations != 0);
  EndDialog(IDOK);
}

bool EditAxisGrids(CWnd* parent) {
  CAxisGridDlg dlg(parent);
  return ModalModifies(dlg);
}
