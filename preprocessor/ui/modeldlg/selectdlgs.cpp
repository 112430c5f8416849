// selectdlgs: selection by property and the tower display.
#include "modeldlg/selectdlgs.h"

#include <cstdlib>
#include <string>

#include "view/coloroptions.h"
#include "view/drawhelpers.h"
#include "frame/framedraw.h"
#include "frame/frameelement.h"
#include "shell/shell.h"
#include "shell/shelldraw.h"
#include "solid/solid.h"
#include "solid/soliddraw.h"
#include "wall/walldraw.h"
#include "wall/wallelement.h"
#include "model/selectfilter.h"
#include "model/vekstore.h"
#include "view/nodedraw.h"
#include "view/viewtransform.h"

namespace {
constexpr const char* kNoCondition = "不需要此条件";

CComboBox* Combo(CWnd* dlg, UINT id) { return static_cast<CComboBox*>(dlg->GetDlgItem(id)); }

// The storey and layer conditions of an object.
bool StoreyLayerMatch(const PropertySelection& s, int storey, int layer) {
  return (s.storey == 0 || storey == s.storey - 2) && (s.layer == 0 || layer == s.layer - 1);
}

// The number and display test of an element of wall, shell or solid kind and the conditions
// every kind shares.
template <class T>
bool ElementMatch(const PropertySelection& s, const T& e) {
  if (s.number ? e.number != s.number : (s.displayedOnly && !e.IsShown(true, true))) return false;
  return StoreyLayerMatch(s, e.storey, e.layer) && (s.material == 0 || e.material == s.material);
}

template <class Table>
int SelectInTable(Table& table, const PropertySelection& s) {
  int n = 0;
  for (int p = 0; p < table.GetCount(); ++p) {
    auto& e = *table.GetAt(p);
    if (e.selected || !ElementMatch(s, e)) continue;
    e.selected = 1;
    ++n;
  }
  return n;
}
}  // namespace

int SelectByProperty(PropertySelection s) {
  const bool sectionCondition = s.section || s.steelSection || s.varSection;
  // A section condition concerns beam-columns: with neither of their scopes checked, both count.
  if (sectionCondition && !s.beams && !s.columns) s.beams = s.columns = 1;
  const bool common = s.number || s.storey || s.layer;
  int n = 0;
  if (s.nodes && common) {
    for (int p = 0; p < Model().nodes.GetCount(); ++p) {
      ModelNode& v = *Model().nodes.GetAt(p);
      if (v.selected) continue;
      if (s.number ? v.number != s.number : (s.displayedOnly && !v.IsShown(true, true))) continue;
      if (!StoreyLayerMatch(s, v.storey, v.layer)) continue;
      v.selected = 1;
      ++n;
    }
  }
  if ((s.beams || s.columns) && (common || sectionCondition || s.material)) {
    auto& table = FrameData().table;
    for (int p = 0; p < table.GetCount(); ++p) {
      FrameElement& e = *table.GetAt(p);
      if (e.selected) continue;
      if (s.number) {
        if (e.number != s.number) continue;
      } else {
        if (s.displayedOnly && !e.IsShown(true, true)) continue;
        if (!(s.beams && s.columns) && (s.columns ? e.IsHorizontal() : !e.IsHorizontal())) continue;
      }
      if (!StoreyLayerMatch(s, e.storey, e.layer)) continue;
      if (s.section && (e.sectionKind != 0 || e.section != s.section)) continue;
      if (s.steelSection && (e.sectionKind != 1 || e.section != s.steelSection)) continue;
      if (s.varSection && (e.sectionKind != 2 || e.section != s.varSection)) continue;
      if (s.material && e.material != s.material) continue;
      e.selected = 1;
      ++n;
    }
  }
  if (common || s.material) {
    if (s.walls) n += SelectInTable(WallData().table, s);
    if (s.shells) n += SelectInTable(ShellData().table, s);
    if (s.solids) n += SelectInTable(SolidData().table, s);
  }
  if (n && VekView().hooks.invalidateScene) VekView().hooks.invalidateScene();
  return n;
}

BEGIN_MESSAGE_MAP(CSelectByPropertyDlg, CDialog)
ON_BN_CLICKED(kSelNow, OnSelectNow)
ON_BN_CLICKED(kSelAndExit, OnSelectAndExit)
END_MESSAGE_MAP()

CSelectByPropertyDlg::CSelectByPropertyDlg(CWnd* parent) : CDialog(&kSelectByPropertyTpl, parent) {}

BOOL CSelectByPropertyDlg::OnInitDialog() {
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
  if (!pDX->m_bSaveAndValidate) return;
  auto index = [this](UINT id) { return std::max(0, Combo(this, id)->GetCurSel()); };
  m_sel.storey = index(kSelStorey);
  m_sel.layer = index(kSelLayer);
  m_sel.material = index(kSelMaterial);
  m_sel.steelSection = index(kSelSteel);
  m_sel.section = index(kSelSection);
  m_sel.varSection = index(kSelVarSection);
  // The number box: empty or the no-condition text is no condition, anything else the number.
  const CString text = GetDlgItem(kSelNumber)->GetWindowText();
  m_sel.number = text.IsEmpty() || text == kNoCondition ? 0 : std::atoi(text.GetString());
}

void CSelectByPropertyDlg::OnSelectNow() {
  if (UpdateData(TRUE)) SelectByProperty(m_sel);
}

void CSelectByPropertyDlg::OnSelectAndExit() {
  if (!UpdateData(TRUE)) return;
  SelectByProperty(m_sel);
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
  if (m_short) {
    for (UINT id : {kOptGridLines, kOptAxisLines, kOptSmallRegions, kOptRegions}) GetDlgItem(id)->ShowWindow(SW_HIDE);
    CRect r = GetWindowRect();
    r.bottom = r.top + GetItemRect(kOptSolids).bottom + 5;
    MoveWindow(r, FALSE);
  }
  UpdateChecks();
  return TRUE;
}

void CSelectOptionDlg::UpdateChecks() {
  const bool plan = PlanOfStoreyModel();
  GetDlgItem(kOptBeams)->EnableWindow(plan);
  GetDlgItem(kOptColumns)->EnableWindow(plan);
  GetDlgItem(kOptBeamColumns)->EnableWindow(!plan);
}

void CSelectOptionDlg::DoDataExchange(CDataExchange* pDX) {
  SelectFilter& f = SelectionFilter();
  auto check = [pDX](UINT id, bool& flag) {
    int v = flag;
    DDX_Check(pDX, id, v);
    flag = v != 0;
  };
  DDX_Check(pDX, kOptExclusive, SelectOptions().exclusiveKind);
  if (!pDX->m_bSaveAndValidate) {
    bool both = f.beams && f.columns;
    check(kOptBeamColumns, both);
  } else if (PlanOfStoreyModel()) {
    check(kOptBeams, f.beams);
    check(kOptColumns, f.columns);
  } else {
    check(kOptBeamColumns, f.beams);
    f.columns = f.beams;
  }
  if (!pDX->m_bSaveAndValidate) {
    check(kOptBeams, f.beams);
    check(kOptColumns, f.columns);
  }
  check(kOptNodes, f.nodes);
  check(kOptShells, f.shells);
  check(kOptSolids, f.solids);
  check(kOptWalls, f.walls);
  if (!m_short || !pDX->m_bSaveAndValidate) {
    check(kOptGridLines, f.gridLines);
    check(kOptAxisLines, f.axisLines);
    check(kOptRegions, f.regions);
    check(kOptSmallRegions, f.smallRegions);
  }
}

void CSelectOptionDlg::OnKindClicked(UINT id) {
  if (id == kOptExclusive) return;
  if (GetDlgItem(kOptExclusive)->m_check) {
    for (UINT other : kKindChecks)
      if (other != id) GetDlgItem(other)->m_check = 0;
  }
  UpdateData(TRUE);
}

void CSelectOptionDlg::OnAll() {
  SelectionFilter().SelectAll();
  if (Model().viewSettings.currentOperation != 600) SelectionFilter().EnableMeshBoundaries(false);
  UpdateData(FALSE);
}

void CSelectOptionDlg::OnNone() {
  SelectionFilter().Clear();
  UpdateData(FALSE);
}

void CSelectOptionDlg::OnInvert() {
  UpdateData(TRUE);
  SelectFilter& f = SelectionFilter();
  for (bool* flag : {&f.beams, &f.columns, &f.nodes, &f.walls, &f.shells, &f.solids}) *flag = !*flag;
  UpdateData(FALSE);
}

void CSelectOptionDlg::OnExclusive() { UpdateData(TRUE); }

// ==== towers ====

namespace {
// A node that exists, or null: elements may name nodes that are gone.
const ModelNode* NodeOf(int number) {
  return Model().nodes.IsValidID(number) ? Model().nodes.GetByID(number) : nullptr;
}
}  // namespace

int FrameTower(int nodeI, int nodeJ) {
  const ModelNode* a = NodeOf(nodeI);
  const ModelNode* b = NodeOf(nodeJ);
  if (!a || !b) return a ? a->tower : b ? b->tower : 0;
  if (std::abs(a->z - b->z) <= 0.001) return std::max(a->tower, b->tower);
  return a->z > b->z ? a->tower : b->tower;
}

int NodeListTower(const int32_t* nodes, int count) {
  const ModelNode* first = nullptr;
  for (int i = 0; i < count && !first; ++i) first = NodeOf(nodes[i]);
  if (!first) return 0;
  bool level = true;
  int highest = first->tower;
  const ModelNode* lastAbove = nullptr;
  for (int i = 0; i < count; ++i) {
    const ModelNode* v = NodeOf(nodes[i]);
    if (!v) continue;
    if (std::abs(v->z - first->z) > 0.001) level = false;
    highest = std::max<int>(highest, v->tower);
    if (v->z > first->z + 0.001) lastAbove = v;
  }
  if (level) return highest;
  return lastAbove ? lastAbove->tower : first->tower;
}

namespace {
// The tower of each kind of object, and its drawing, by overload.
int ObjectTower(const ShellElement& e) { return NodeListTower(e.nodes, 4); }
int ObjectTower(const SolidElement& e) { return NodeListTower(e.nodes.data(), e.NodeCount()); }
int ObjectTower(const WallElement& e) { return NodeListTower(e.nodes, 4); }
int ObjectTower(const FrameElement& e) { return FrameTower(e.nodeI, e.nodeJ); }
int ObjectTower(const ModelNode& n) { return n.tower; }
void DrawObject(CDC& dc, const ShellElement& e) { DrawShell(dc, e); }
void DrawObject(CDC& dc, const SolidElement& e) { DrawSolid(dc, e); }
void DrawObject(CDC& dc, const WallElement& e) { DrawWall(dc, e); }
void DrawObject(CDC& dc, const FrameElement& e) { DrawFrame(dc, e); }
void DrawObject(CDC& dc, const ModelNode& n) { DrawNode(dc, n); }

// Draws (without a DC only counts) the objects of the table in tower t; `drawn` counts them.
template <class Table>
void DrawTowerObjects(const Table& table, int t, CDC* dc, int& drawn) {
  for (int p = 0; p < table.GetCount(); ++p) {
    const auto& e = *table.GetAt(p);
    if (ObjectTower(e) != t) continue;
    if (dc) DrawObject(*dc, e);
    ++drawn;
  }
}
}  // namespace

BEGIN_MESSAGE_MAP(CTowerDisplayDlg, CDialog)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(kTowerShow, OnShow)
END_MESSAGE_MAP()

CTowerDisplayDlg::CTowerDisplayDlg(CWnd* parent) : CDialog(&kTowerDisplayTpl, parent) {}

void CTowerDisplayDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, kTowerNumber, m_tower);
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
  if (dc) {
    const ViewRect& v = VekView().viewport;
    dc->FillSolidRect(CRect(v.left, v.top, v.right, v.bottom), static_cast<COLORREF>(ViewColors().back));
  }
  const int t = m_tower;
  std::fill(std::begin(m_drawn), std::end(m_drawn), 0);
  // Drawn back to front: shells and solids, walls, beam-columns, then the nodes on top.
  DrawTowerObjects(ShellData().table, t, dc, m_drawn[3]);
  DrawTowerObjects(SolidData().table, t, dc, m_drawn[4]);
  DrawTowerObjects(WallData().table, t, dc, m_drawn[2]);
  DrawTowerObjects(FrameData().table, t, dc, m_drawn[1]);
  DrawTowerObjects(Model().nodes, t, dc, m_drawn[0]);
  if (dc) lock.Flush();
}
