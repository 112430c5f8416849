// springdlgs: the ground and link spring panels and the spring manager.
#include "modeldlg/springdlgs.h"

#include <cmath>
#include <cstdlib>

#include "model/interaction.h"
#include "model/selectfilter.h"
#include "model/vekstore.h"
#include "modeldlg/modeldlghooks.h"
#include "modeldlg/placechild.h"
#include "desktop/tablewnd.h"

namespace {

// Spring input: the one record both panels and both spring commands share.
SpringInputRecord& Input() { return Model().springInput; }
}  // namespace

BEGIN_MESSAGE_MAP(CSpringPanel, CInputPanel)
ON_MESSAGE(kPickedDirectionMessage, OnPickedDirection)
ON_BN_CLICKED(kSpringPick, OnPick)
ON_BN_CLICKED(kSpringDelete, OnDelete)
END_MESSAGE_MAP()

CSpringPanel::CSpringPanel(const DlgTemplate* tpl, bool ground, CWnd* parent)
    : CInputPanel(tpl, parent,
                  {{EN_KILLFOCUS, kSpringStiffness, kSpringStiffness},
                   {EN_KILLFOCUS, kSpringDx, kSpringDz},
                   {BN_CLICKED, kSpringStraight, kSpringStraight},
                   {BN_CLICKED, kSpringTorsion, kSpringTorsion},
                   {BN_CLICKED, kSpringBoth, kSpringCompression},
                   {BN_CLICKED, kSpringToPoint, kSpringToPoint},
                   {BN_CLICKED, kSpringAddTo, kSpringReplace}}),
      m_ground(ground) {}

// OnPick hands this panel's pointer to DirectionPick, so the pointer is withdrawn here before the
// object goes.
CSpringPanel::~CSpringPanel() { DirectionPick<CSpringPanel>::Forget(this); }

CGroundSpringDlg::CGroundSpringDlg(CWnd* parent) : CSpringPanel(&kGroundSpringTpl, true, parent) {}
CLinkSpringDlg::CLinkSpringDlg(CWnd* parent) : CSpringPanel(&kLinkSpringTpl, false, parent) {}

BOOL CSpringPanel::OnInitDialog() {
  const UnitNames& u = Model().project.units;
  GetDlgItem(kSpringUnits)
      ->SetWindowText(
          FormatC("直弹簧刚度单位=%s/%s,扭转弹簧刚度单位=%s*%s/弧度", u.force, u.length, u.force, u.length).c_str());
  return CInputPanel::OnInitDialog();
}

// Both panels exchange with the one shared record, so a value entered in one appears in the other.
// The byte fields go through int locals for the radio exchange, and a negative index, no button
// chosen, leaves the stored value alone. The direction, point and mode controls are exchanged for
// the ground panel only.
void CSpringPanel::DoDataExchange(CDataExchange* pDX) {
  SpringInputRecord& in = Input();
  int kind = in.kind, oneWay = in.oneWay;
  DDX_Radio(pDX, kSpringStraight, kind);
  DDX_Text(pDX, kSpringStiffness, in.stiffness);
  DDX_Radio(pDX, kSpringBoth, oneWay);
  if (m_ground) {
    for (int k = 0; k < 3; ++k) DDX_Text(pDX, static_cast<UINT>(kSpringDx + k), in.vector[k]);
    int toPoint = in.toPoint;
    DDX_Check(pDX, kSpringToPoint, toPoint);
    int mode = in.mode;
    DDX_Radio(pDX, kSpringAddTo, mode);
    if (pDX->m_bSaveAndValidate) in.toPoint = toPoint, in.mode = mode >= 0 ? mode : in.mode;
  }
  if (pDX->m_bSaveAndValidate && !pDX->m_bFailed) {
    if (kind >= 0) in.kind = static_cast<uint8_t>(kind);
    // The sign of a typed stiffness is dropped: -500 is stored as 500.
    in.stiffness = std::fabs(in.stiffness);
    // A ground torsion spring has no one-way kind; a link torsion spring keeps the stored one.
    if (in.kind == 1) {
      if (m_ground) in.oneWay = 0;
    } else if (oneWay >= 0) {
      in.oneWay = static_cast<uint8_t>(oneWay);
    }
  }
  // Needed in both directions: kind decides whether the one-way radios are enabled, and the point
  // mode decides the direction labels.
  ApplyState();
}

void CSpringPanel::ApplyState() {
  const SpringInputRecord& in = Input();
  if (m_ground) {
    GetDlgItem(kSpringDirText)
        ->SetWindowText(in.toPoint ? "Dx Dy Dz表示弹簧方向所指向的点的坐标:"
                                   : "Dx Dy Dz表示弹簧所在方向的三个坐标投影:");
    GetDlgItem(kSpringPick)->SetWindowText(in.toPoint ? "捕捉该点" : "捕捉方向");
  }
  // The one-way choice is open only to straight springs (kind 0), and only while the
  // oneWayIteration hook is set.
  const bool oneWay = in.kind == 0 && ModelDialogHooks().oneWayIteration;
  for (UINT id = kSpringBoth; id <= kSpringCompression; ++id) GetDlgItem(id)->EnableWindow(oneWay);
}

// The pick ends in a kPickedDirectionMessage to this panel, handled by OnPickedDirection. The
// point mode selects the pick variant.
void CSpringPanel::OnPick() {
  const bool toPoint = Input().toPoint != 0;
  DirectionPick<CSpringPanel>::Start(this, kPickedDirectionMessage, 407, toPoint ? 1 : 2, toPoint ? 167 : 168);
}

// wParam carries the address of three doubles. They are copied into the shared record before
// returning, and the reload then shows them in the fields.
LRESULT CSpringPanel::OnPickedDirection(WPARAM wParam, LPARAM) {
  const double* d = reinterpret_cast<const double*>(wParam);
  for (int k = 0; k < 3; ++k) Input().vector[k] = d[k];
  UpdateData(FALSE);
  return 0;
}

namespace {
// A spring with node2 above 0 is a link spring, any other a ground spring. With node 7 selected,
// the link pass removes a spring 3-7 as well as 7-9, while the ground pass removes only springs
// whose node1 is 7 and that have no second node. Each selected node is deselected even if it has
// no spring.
void DeleteSpringsOfSelectedNodes(bool link) {
  auto& springs = Model().springs;
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    ModelNode& n = *Model().nodes.GetAt(p);
    if (!n.selected) continue;
    n.selected = 0;
    // Runs from the end so that a removal does not shift the entries still to be visited.
    for (int q = springs.GetCount() - 1; q >= 0; --q) {
      const NodeSpring& s = *springs.GetAt(q);
      const bool hit =
          link ? s.node2 > 0 && (s.node1 == n.number || s.node2 == n.number) : s.node2 <= 0 && s.node1 == n.number;
      if (hit) springs.RemoveID(s.number);
    }
  }
  UI().SetModelModified(true);
}
}  // namespace

void DeleteGroundSpringsOfSelectedNodes() { DeleteSpringsOfSelectedNodes(false); }
void DeleteLinkSpringsOfSelectedNodes() { DeleteSpringsOfSelectedNodes(true); }

// Ground springs go at once, by the current selection. Link springs first start a selection
// command, which receives the delete function to apply; without the startSelection hook the button
// does nothing for them.
void CSpringPanel::OnDelete() {
  if (m_ground) {
    DeleteGroundSpringsOfSelectedNodes();
  } else if (ModelDialogHooks().startSelection) {
    SelectionFilter().EnableNodes(true);  // the springs are found by their nodes
    ModelDialogHooks().startSelection(59, 169, StringOf(169), DeleteLinkSpringsOfSelectedNodes);
  }
}

// ==== spring manager ====

CSpringManageDlg::CSpringManageDlg(CWnd* parent)
    : CMyDialog(&kSpringManageTpl, parent), m_grid(std::make_unique<CTableWnd>(Model().springs.GetCount() + 1, 9)) {}

// Defined here because the header only declares CTableWnd, and the unique_ptr needs the complete
// type to delete it.
CSpringManageDlg::~CSpringManageDlg() = default;

// Row 0 holds the headings and spring p stands in row p + 1. The column order here must match the
// one OnOK reads: nodes in 1 and 2, one-way kind in 3, spring kind in 4, stiffness in 5, direction
// in 6 to 8.
BOOL CSpringManageDlg::OnInitDialog() {
  if (!PlaceGrid(this, kSpringGridFrame, m_grid.get())) return TRUE;
  const char* heads[8] = {"起始节点", "终端节点",   "拉压特性",   "弹簧类型",
                          "弹簧刚度", "弹簧方向dx", "弹簧方向dy", "弹簧方向dz"};
  for (int c = 0; c < 8; ++c) m_grid->SetCellText(0, c + 1, heads[c]);
  for (int p = 0; p < Model().springs.GetCount(); ++p) {
    const NodeSpring& s = *Model().springs.GetAt(p);
    const int row = p + 1;
    m_grid->SetCellText(row, 1, FormatC("%d", s.node1).c_str());
    m_grid->SetCellText(row, 2, FormatC("%d", s.node2).c_str());
    m_grid->SetCellText(row, 3, FormatC("%d", s.oneWay).c_str());
    m_grid->SetCellText(row, 4, FormatC("%d", s.kind).c_str());
    m_grid->SetCellText(row, 5, FormatC("%g", s.stiffness).c_str());
    for (int k = 0; k < 3; ++k) m_grid->SetCellText(row, 6 + k, FormatC("%g", s.direction[k]).c_str());
  }
  return CMyDialog::OnInitDialog();
}

// Rebuilds the whole spring table from the grid, so a row whose first cell is blank is a deleted
// spring.
void CSpringManageDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Gives "0" for an empty cell and reports in present whether there was text; has therefore
  // refers to the cell read last.
  auto cell = [&](int row, int col, bool& present) {
    const char* t = m_grid->GetCellTextPtr(row, col);
    present = t && *t;
    return present ? std::string(t) : std::string("0");
  };
  Model().springs.RemoveAll();
  for (int row = 1; row < m_grid->GetRowCount(); ++row) {
    bool has = false;
    const std::string first = cell(row, 1, has);
    if (!has) continue;
    NodeSpring s;
    s.node1 = std::atoi(first.c_str());
    s.node2 = std::atoi(cell(row, 2, has).c_str());
    const int oneWay = std::atoi(cell(row, 3, has).c_str());
    // A blank or out-of-range entry falls back to 0; the spring kind below is treated the same
    // way, with the range 0 .. 1.
    s.oneWay = static_cast<uint8_t>(has && oneWay >= 0 && oneWay <= 2 ? oneWay : 0);
    const int kind = std::atoi(cell(row, 4, has).c_str());
    s.kind = static_cast<uint8_t>(has && kind >= 0 && kind <= 1 ? kind : 0);
    s.stiffness = StrToDoubleC(cell(row, 5, has).c_str(), nullptr);
    for (int k = 0; k < 3; ++k) s.direction[k] = StrToDoubleC(cell(row, 6 + k, has).c_str(), nullptr);
    if (s.IsNull()) continue;
    if (s.kind == 1) s.oneWay = 0;
    // Numbers are given anew after the rejected rows are skipped, so they run from 1 without gaps:
    // if grid rows 1, 2 and 4 are kept, they become springs 1, 2 and 3.
    s.number = Model().springs.GetCount() + 1;
    Model().springs.Add(s);
  }
  UI().SetModelModified(true);
  EndDialog(IDOK);
}
