// selectdlgs: selection by property and the tower display.
#include "modeldlg/selectdlgs.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "view/coloroptions.h"
#include "view/drawhelpers.h"
#include "common/tower.h"
#include "model/modelkinds.h"
#include "model/selectfilter.h"
#include "model/vekstore.h"
#include "view/nodedraw.h"
#include "view/viewtransform.h"

namespace {
// Serves both as the first item of each combo box and as the text that the number box treats as no
// condition, so the two uses must stay the same string.
constexpr const char* kNoCondition = "不需要此条件";

CComboBox* Combo(CWnd* dlg, UINT id) { return static_cast<CComboBox*>(dlg->GetDlgItem(id)); }
}  // namespace

// Adds to the current selection and clears nothing; the result counts only what was newly
// selected. The conditions come by value, so the scopes switched on below do not reach the
// dialog's checks.
int SelectByProperty(PropertySelection s) {
  const bool sectionCondition = s.section || s.steelSection || s.varSection;
  // A section condition concerns beam-columns: with neither of their scopes checked, both count.
  if (sectionCondition && !s.beams && !s.columns) s.beams = s.columns = 1;
  PropertyQuery q;
  // In these indices 0 means no condition, and a table's entries count from 1.
  q.number = s.number, q.storey = s.storey, q.layer = s.layer, q.material = s.material;
  q.section = s.section, q.steelSection = s.steelSection, q.varSection = s.varSection;
  q.displayedOnly = s.displayedOnly != 0, q.beams = s.beams != 0, q.columns = s.columns != 0;
  int n = 0;
  if (s.nodes && q.Common()) {
    for (int p = 0; p < Model().nodes.GetCount(); ++p) {
      ModelNode& v = *Model().nodes.GetAt(p);
      // Already selected nodes are passed over, so running the same query twice adds 0 the second
      // time.
      if (v.selected) continue;
      // A given number replaces the displayed-only test: asking for node 12 finds it even while it
      // is hidden.
      if (s.number ? v.number != s.number : (s.displayedOnly && !v.IsShown(true, true))) continue;
      // Storey and layer apply in either case, also to a node asked for by its number.
      if (!q.StoreyLayerMatch(v.storey, v.layer)) continue;
      v.selected = 1;
      ++n;
    }
  }
  // The element kinds the dialog's kind checks take, each answering the conditions it knows.
  SelectFilter scope = SelectFilter::Off();
  scope.beams = s.beams, scope.columns = s.columns, scope.walls = s.walls, scope.shells = s.shells,
  scope.solids = s.solids;
  // A kind takes part only if it has both hooks and its filter answers to the checked scopes; it
  // then does its own matching and returns its count.
  for (const ElementKindHooks& h : ElementKinds())
    if (h.selectByProperty && h.filtered && h.filtered(scope)) n += h.selectByProperty(q);
  // The scene is redrawn only when something was newly selected.
  if (n && VekView().hooks.invalidateScene) VekView().hooks.invalidateScene();
  return n;
}

BEGIN_MESSAGE_MAP(CSelectByPropertyDlg, CDialog)
ON_BN_CLICKED(kSelNow, OnSelectNow)
ON_BN_CLICKED(kSelAndExit, OnSelectAndExit)
END_MESSAGE_MAP()

CSelectByPropertyDlg::CSelectByPropertyDlg(CWnd* parent) : CDialog(&kSelectByPropertyTpl, parent) {}

BOOL CSelectByPropertyDlg::OnInitDialog() {
  // Item 0 is the no-condition text, so entry i of a table stands at item i + 1. DoDataExchange
  // relies on this when it uses the item index as the 1-based number.
  auto fill = [this](UINT id, const std::vector<std::string>& names) {
    CComboBox* c = Combo(this, id);
    c->ResetContent();
    c->AddString(kNoCondition);
    for (const std::string& n : names) c->AddString(n.c_str());
    c->SetCurSel(0);
  };
  auto names = [](auto& table) {
    std::vector<std::string> v;
    for (int i = 0; i < table.GetCount(); ++i) v.push_back(table.ElementAt(i)->name);
    return v;
  };
  fill(kSelSection, names(Model().sections));
  fill(kSelSteel, names(Model().steelSections));
  fill(kSelVarSection, names(Model().varSections));
  fill(kSelMaterial, names(Model().materials));
  std::vector<std::string> storeys;
  const int count = Model().storeyConfig.storeyCount;
  // With 3 storeys the items after the no-condition text are -1 and storeys 0 to 3, so storey k
  // stands at item k + 2 and item 1 means outside every storey. Without storeys only the
  // no-condition item is offered.
  if (count > 0) {
    storeys.push_back("-1层,即不在任何层范围内");
    for (int k = 0; k <= count; ++k) storeys.push_back(FormatC("第%2d层", k));
  }
  fill(kSelStorey, storeys);
  std::vector<std::string> layers;
  for (int i = 0; i < Model().layers.layers.GetCount(); ++i) layers.push_back(Model().layers.layers.GetAt(i).name);
  fill(kSelLayer, layers);
  return CDialog::OnInitDialog();
}

void CSelectByPropertyDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Check(pDX, kSelDisplayedOnly, m_sel.displayedOnly);
  DDX_Check(pDX, kSelNodes, m_sel.nodes);
  DDX_Check(pDX, kSelBeams, m_sel.beams);
  DDX_Check(pDX, kSelColumns, m_sel.columns);
  DDX_Check(pDX, kSelWalls, m_sel.walls);
  DDX_Check(pDX, kSelShells, m_sel.shells);
  DDX_Check(pDX, kSelSolids, m_sel.solids);
  // The combo boxes and the number box are read but not written back: when values are loaded into
  // the dialog, only the checks are set.
  if (!pDX->m_bSaveAndValidate) return;
  // GetCurSel gives -1 when nothing is picked; it is raised to 0, no condition.
  auto index = [this](UINT id) { return std::max(0, Combo(this, id)->GetCurSel()); };
  m_sel.storey = index(kSelStorey);
  m_sel.layer = index(kSelLayer);
  m_sel.material = index(kSelMaterial);
  m_sel.steelSection = index(kSelSteel);
  m_sel.section = index(kSelSection);
  m_sel.varSection = index(kSelVarSection);
  // The number box: empty or the no-condition text is no condition, anything else the number.
  const CString text = GetDlgItem(kSelNumber)->GetWindowText();
  // atoi gives 0 for text that does not start with a number, which again means no condition.
  m_sel.number = text.IsEmpty() || text == kNoCondition ? 0 : std::atoi(text.GetString());
}

// The dialog stays open, so several queries can be run in turn, each adding to the selection.
void CSelectByPropertyDlg::OnSelectNow() {
  if (UpdateData(TRUE)) SelectByProperty(m_sel);
}

void CSelectByPropertyDlg::OnSelectAndExit() {
  if (!UpdateData(TRUE)) return;
  SelectByProperty(m_sel);
  // The selection has already been made, so IDCANCEL only closes the dialog and undoes nothing.
  EndDialog(IDCANCEL);
}

// ==== selection options ====

namespace {
// The kind checks that the exclusive option clears.
const UINT kKindChecks[] = {kOptGridLines, kOptAxisLines,    kOptBeams,   kOptColumns, kOptBeamColumns, kOptNodes,
                            kOptShells,    kOptSmallRegions, kOptRegions, kOptSolids,  kOptWalls};

// Beams and columns are told apart in the plan of a storey model only.
bool PlanOfStoreyModel() { return VekView().workPlaneKind == 1 && Model().storeyConfig.storeyCount > 0; }
}  // namespace

BEGIN_MESSAGE_MAP(CSelectOptionDlg, CModelessDialog)
ON_CONTROL_RANGE(BN_CLICKED, kOptBeamColumns, kOptRegions, OnKindClicked)
ON_CONTROL_RANGE(BN_CLICKED, kOptBeams, kOptNodes, OnKindClicked)
ON_BN_CLICKED(kOptAll, OnAll)
ON_BN_CLICKED(kOptInvert, OnInvert)
ON_BN_CLICKED(kOptNone, OnNone)
ON_BN_CLICKED(kOptExclusive, OnExclusive)
END_MESSAGE_MAP()

CSelectOptionDlg::CSelectOptionDlg(CWnd* parent) : CModelessDialog(&kSelectOptionTpl, parent) {}

BOOL CSelectOptionDlg::OnInitDialog() {
  CModelessDialog::OnInitDialog();
  // The short form hides the line and region checks and ends the window just below the solids
  // check.
  if (m_short) {
    for (UINT id : {kOptGridLines, kOptAxisLines, kOptSmallRegions, kOptRegions}) GetDlgItem(id)->ShowWindow(SW_HIDE);
    CRect r = GetWindowRect();
    r.bottom = r.top + GetItemRect(kOptSolids).bottom + 5;
    MoveWindow(r, FALSE);
  }
  UpdateChecks();
  return TRUE;
}

// Either the separate beam and column checks are enabled or the combined one, never both.
// DoDataExchange reads the same side, so the two must use the same test.
void CSelectOptionDlg::UpdateChecks() {
  const bool plan = PlanOfStoreyModel();
  GetDlgItem(kOptBeams)->EnableWindow(plan);
  GetDlgItem(kOptColumns)->EnableWindow(plan);
  GetDlgItem(kOptBeamColumns)->EnableWindow(!plan);
}

// Works directly on the shared selection filter: saving changes it at once, with no OK step.
void CSelectOptionDlg::DoDataExchange(CDataExchange* pDX) {
  SelectFilter& f = SelectionFilter();
  // DDX_Check exchanges an int, so the bool flag goes through one and comes back as true or false.
  auto check = [pDX](UINT id, bool& flag) {
    int v = flag;
    DDX_Check(pDX, id, v);
    flag = v != 0;
  };
  DDX_Check(pDX, kOptExclusive, SelectOptions().exclusiveKind);
  if (!pDX->m_bSaveAndValidate) {
    // A local copy, so that loading does not alter the filter. With beams on and columns off the
    // combined check is shown clear.
    bool both = f.beams && f.columns;
    check(kOptBeamColumns, both);
  } else if (PlanOfStoreyModel()) {
    check(kOptBeams, f.beams);
    check(kOptColumns, f.columns);
  } else {
    // The combined check sets both flags, so outside the plan of a storey model beams and columns
    // end up equal after saving.
    check(kOptBeamColumns, f.beams);
    f.columns = f.beams;
  }
  // Loading only: saving the separate checks here would overwrite what the combined check has just
  // set.
  if (!pDX->m_bSaveAndValidate) {
    check(kOptBeams, f.beams);
    check(kOptColumns, f.columns);
  }
  check(kOptNodes, f.nodes);
  check(kOptShells, f.shells);
  check(kOptSolids, f.solids);
  check(kOptWalls, f.walls);
  // The short form loads its hidden checks but does not save them, so their flags in the shared
  // filter stay as they were.
  if (!m_short || !pDX->m_bSaveAndValidate) {
    check(kOptGridLines, f.gridLines);
    check(kOptAxisLines, f.axisLines);
    check(kOptRegions, f.regions);
    check(kOptSmallRegions, f.smallRegions);
  }
}

void CSelectOptionDlg::OnKindClicked(UINT id) {
  if (id == kOptExclusive) return;
  // With the exclusive option on, the other kinds are cleared in the controls first, and
  // UpdateData then saves them all together. The clicked check keeps its new state, so clicking it
  // off leaves no kind checked.
  if (GetDlgItem(kOptExclusive)->m_check) {
    for (UINT other : kKindChecks)
      if (other != id) GetDlgItem(other)->m_check = 0;
  }
  UpdateData(TRUE);
}

void CSelectOptionDlg::OnAll() {
  SelectionFilter().SelectAll();
  // SelectAll switches on the mesh boundaries too; they stay on only during operation 600.
  if (Model().viewSettings.currentOperation != 600) SelectionFilter().EnableMeshBoundaries(false);
  UpdateData(FALSE);
}

void CSelectOptionDlg::OnNone() {
  SelectionFilter().Clear();
  UpdateData(FALSE);
}

void CSelectOptionDlg::OnInvert() {
  // The checks are saved first, so the inversion starts from what the dialog shows.
  UpdateData(TRUE);
  SelectFilter& f = SelectionFilter();
  // Only these six kinds are inverted; grid lines, axis lines and regions keep their state.
  for (bool* flag : {&f.beams, &f.columns, &f.nodes, &f.walls, &f.shells, &f.solids}) *flag = !*flag;
  UpdateData(FALSE);
}

// Only stores the option. Kinds already checked stay so until the next click on a kind clears the
// others.
void CSelectOptionDlg::OnExclusive() { UpdateData(TRUE); }

// ==== towers ====

void DrawTower(int t, CDC* dc, int (&drawn)[ElementFilter::kSlots]) {
  // Slots of kinds without a tower drawing function would otherwise keep numbers from an earlier
  // call.
  std::fill(std::begin(drawn), std::end(drawn), 0);
  std::vector<const ElementKindHooks*> kinds;
  for (const ElementKindHooks& h : ElementKinds())
    if (h.drawTower) kinds.push_back(&h);
  // Lower ranks are painted first and may be covered by later ones; the stable sort keeps kinds of
  // equal rank in their listed order.
  std::stable_sort(kinds.begin(), kinds.end(),
                   [](const ElementKindHooks* a, const ElementKindHooks* b) { return a->paintRank < b->paintRank; });
  for (const ElementKindHooks* h : kinds) drawn[h->filterSlot] = h->drawTower(dc, t);
  // Nodes come after all sorted kinds, so they are painted on top of the elements.
  drawn[ElementFilter::kNodeSlot] = DrawTowerRecords(
      Model().nodes, t, dc, [](const ModelNode& n) { return n.tower; },
      [](CDC& d, const ModelNode& n) { DrawNode(d, n); });
}

BEGIN_MESSAGE_MAP(CTowerDisplayDlg, CDialog)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(kTowerShow, OnShow)
END_MESSAGE_MAP()

CTowerDisplayDlg::CTowerDisplayDlg(CWnd* parent) : CDialog(&kTowerDisplayTpl, parent) {}

void CTowerDisplayDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, kTowerNumber, m_tower);
  // A tower number outside 1 to 100 makes UpdateData fail, and OnShow then draws nothing.
  DDV_MinMaxByte(pDX, m_tower, 1, 100);
}

void CTowerDisplayDlg::OnShowWindow(BOOL show, UINT) {
  // Out of the way of the picture: the top-left corner of the screen.
  if (!show) return;
  const CRect w = GetWindowRect();
  MoveWindow(CRect(0, 0, w.Width(), w.Height()), FALSE);
}

void CTowerDisplayDlg::OnShow() {
  if (!UpdateData(TRUE)) return;
  // The picture lasts until the view is next repainted: it is drawn straight over the view's.
  ViewDCLock lock;
  CDC* dc = lock.Get();
  // Without a device context the fill and the flush are skipped, but DrawTower still runs and
  // refills m_drawn.
  if (dc) {
    const ViewRect& v = VekView().viewport;
    dc->FillSolidRect(CRect(v.left, v.top, v.right, v.bottom), static_cast<COLORREF>(ViewColors().back));
  }
  DrawTower(m_tower, dc, m_drawn);
  if (dc) lock.Flush();
}
