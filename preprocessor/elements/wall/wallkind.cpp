// wallkind: the wall kind in the model store (project section, clearing, units, node
// references, storeys) and in the whole-model operations (renumbering, deletion of unused data,
// the data check, selection, copies, moves, deletion, storey commands, cuts at nodes).
#include "elements/wall/wallkind.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/modelkinds.h"
#include "app/modelstore.h"
#include "app/settings.h"
#include "app/storeys.h"
#include "elements/frame/framesection.h"
#include "elements/wall/wallcmd.h"
#include "elements/wall/walldata.h"
#include "elements/wall/wallexport.h"
#include "elements/wall/wallelement.h"

namespace {

const ModelNode* Node(int n) { return NodeTable.IsValidID(n) ? NodeTable.GetByID(n) : nullptr; }

void ClearWalls() {
  WallTable.Clear();
  WallLoadArray.SetSize(0);
}

void ScaleWallUnits(double F, double M, double L) {
  for (int p = 0; p < WallTable.GetCount(); ++p) WallTable.GetAt(p)->Scale(L);
  for (int i = 0; i < WallLoadArray.GetCount(); ++i) WallLoadArray[i].ConvertUnits(F, L);
  g_WallParams.ConvertUnits(F, M, L);
}

// A corner whose number the map does not cover (above H, or mapped to 0) points at no node
// afterwards: keeping the old number would let it name whatever node is given that number.
void RewriteWallNodes(const int* map, int H) {
  for (int p = 0; p < WallTable.GetCount(); ++p)
    for (int32_t& n : WallTable.GetAt(p)->nodes) n = (n >= 1 && n <= H) ? map[n - 1] : 0;
}

bool WallWithBoth(int a, int b, CString& text) {
  for (int p = 0; p < WallTable.GetCount(); ++p) {
    const WallElement* w = WallTable.GetAt(p);
    bool hasA = false, hasB = false;
    for (int n : w->nodes) hasA = hasA || n == a, hasB = hasB || n == b;
    if (hasA && hasB) {
      text = FormatC("%d号墙", w->number);
      return true;
    }
  }
  return false;
}

int WallExists(int n) { return WallTable.IsValidID(n) ? 1 : 0; }

// A wall belongs to the storey of N3.
void RecomputeWallStoreys() {
  StoreyRecord* recs = StoreyRecords();
  if (recs)
    for (int s = 0; s <= g_StoreyConfig.storeyCount; ++s) recs[s].walls.RemoveAll();
  for (int p = 0; p < WallTable.GetCount(); ++p) {
    WallElement* w = WallTable.GetAt(p);
    const ModelNode* N3 = Node(w->nodes[2]);
    w->storey = static_cast<int16_t>(N3 ? N3->storey : -1);
    if (recs && w->storey >= 0) AddToStorey(kStoreyWalls, w->storey, w->number);
  }
}

int RenumberWalls() {
  std::vector<int> map;
  if (!RenumberIDs(WallTable, map)) return 0;
  RenumberWallRefs(map);
  return 1;
}

void CountNodeUses(std::vector<int16_t>& uses) {
  for (int p = 0; p < WallTable.GetCount(); ++p)
    for (int n : WallTable.GetAt(p)->nodes)
      if (n >= 1 && static_cast<size_t>(n) < uses.size()) ++uses[static_cast<size_t>(n)];
}

void VisitMaterials(const std::function<void(int16_t&)>& fn) {
  for (int p = 0; p < WallTable.GetCount(); ++p) fn(WallTable.GetAt(p)->material);
}

int RepairNumbers() {
  int repaired = 0;
  for (int p = 0; p < WallTable.GetCount(); ++p) {
    WallElement* w = WallTable.GetAt(p);
    int id = WallTable.GetIDAt(p);
    if (w->number != id) w->number = id, ++repaired;
  }
  return repaired;
}

bool AnySelected() { return AnySelectedIn(WallTable); }

void ClearSelection() { ClearSelectionIn(WallTable); }

std::vector<int> SelectedNumbers() { return SelectedNumbersIn(WallTable); }

// Copies keep the source's properties; the corners go through the map and AddWall orients the
// copy again (a mirror copy may reverse it).
void CopySelected(const CopyRun& run) {
  for (int num : SelectedNumbers())
    for (int j = 1; j <= run.count; ++j) {
      if (!WallTable.IsValidID(num)) break;
      NodePoint P[4];
      if (!WallTable.GetByID(num)->GetCorners(P)) continue;
      bool ok = true;
      for (NodePoint& q : P) ok = ok && run.map(j, q);
      if (!ok) continue;
      int c[4];
      for (int k = 0; k < 4; ++k) c[k] = AddNode(P[k]);
      if (c[0] <= 0 || c[1] <= 0 || c[2] <= 0 || c[3] <= 0) continue;
      int w = AddWall(c[0], c[1], c[2], c[3], false);
      if (w > 0) WallTable.GetByID(w)->CopyProperties(*WallTable.GetByID(num), false);
    }
  for (int num : SelectedNumbers()) WallTable.GetByID(num)->selected = 0;
}

void MoveSelected(const PointMap& map) {
  for (int num : SelectedNumbers()) {
    WallElement& w = *WallTable.GetByID(num);
    w.selected = 0;
    bool all = true;
    NodePoint P[4];
    if (!w.GetCorners(P)) continue;
    for (int n : w.nodes) all = all && Node(n)->selected;
    if (all) continue;
    bool ok = true;
    for (NodePoint& q : P) ok = ok && map(1, q);
    if (!ok) continue;
    int c[4];
    for (int k = 0; k < 4; ++k) c[k] = AddNode(P[k]);
    if (c[0] <= 0 || c[1] <= 0 || c[2] <= 0 || c[3] <= 0 || c[0] == c[1] || c[2] == c[3]) continue;
    WallElement& el = *WallTable.GetByID(num);
    g_UndoBuffer.Add(new WallNodesUndo(el));
    for (int k = 0; k < 4; ++k) {
      LowerWallNodeCount(el.nodes[k]);
      el.nodes[k] = c[k];
      RaiseWallNodeCount(c[k]);
    }
  }
}

// A wall of the source storey at the target: the upper corners at the mapped height; the lower
// corners at the mapped height too when they lie in the source storey, else at the level the
// run keeps for the storey they reach (so that the copy spans the same storeys, or one).
void CopyStorey(const StoreyCopyRun& run) {
  if (!StoreyRecords() || run.target == 0) return;
  const NumberList& L = StoreyRecords()[run.source].walls;
  std::vector<int> list(L.GetData(), L.GetData() + L.GetCount());
  for (int num : list) {
    if (!WallTable.IsValidID(num)) continue;
    const WallElement src = *WallTable.GetByID(num);
    NodePoint P[4];
    if (!WallTable.GetByID(num)->selected || !src.GetCorners(P)) continue;
    const int sLow = Node(src.nodes[0])->storey;
    const double zUp = run.MapHeight(P[2].z);
    double zLow;
    if (sLow == run.source)
      zLow = run.MapHeight(P[0].z);
    else if (sLow < 0)
      zLow = zUp - (P[2].z - P[0].z);
    else
      zLow = run.FarLevel(sLow) + zUp - run.zT;
    P[0].z = P[1].z = zLow;
    P[2].z = P[3].z = zUp;
    if (zUp <= zLow) continue;
    int c[4];
    for (int k = 0; k < 4; ++k) c[k] = AddNode(P[k]);
    if (c[0] <= 0 || c[1] <= 0 || c[2] <= 0 || c[3] <= 0) continue;
    int w = AddWall(c[0], c[1], c[2], c[3], false);
    if (w > 0) WallTable.GetByID(w)->CopyProperties(src, false);
  }
}

// Storey k + 1 of height h was inserted: walls above k belong one storey higher, and a wall
// above the new storey whose lower corners stayed at storey k hangs from nodes h higher.
void StoreyInserted(int k, double h) {
  for (int p = 0; p < WallTable.GetCount(); ++p) {
    WallElement& w = *WallTable.GetAt(p);
    if (w.storey <= k) continue;
    ++w.storey;
    for (int c = 0; c < 2; ++c) {
      const ModelNode* N = Node(w.nodes[c]);
      if (!N || N->storey > k || N->storey < 0) continue;
      NodePoint q;
      N->GetPoint(q);
      q.z += h;
      int m = AddNode(q);
      if (m <= 0) continue;
      LowerWallNodeCount(w.nodes[c]);
      w.nodes[c] = m;
      RaiseWallNodeCount(m);
    }
  }
}

void DeleteStoreyContent(int s, double B, double T) {
  const double vt = g_DrawOptions.VerticalNodeSpacing;
  for (int p = 0; p < WallTable.GetCount(); ++p) {
    WallElement& w = *WallTable.GetAt(p);
    bool inside = w.storey == s;
    for (int n : w.nodes) {
      const ModelNode* N = Node(n);
      inside = inside || (N && N->z > B + vt && N->z < T - vt);
    }
    if (inside) w.live = 0;
  }
  DeleteSelectedWalls(true);
}

void StoreyDeleted(int s) {
  for (int p = 0; p < WallTable.GetCount(); ++p) {
    WallElement& w = *WallTable.GetAt(p);
    if (w.storey > s) --w.storey;
  }
}

void SplitAtNode(int node) { SplitWallsAtNode(node); }

void DeleteSelected() { MarkAndDeleteSelectedWalls(); }

}  // namespace

void InstallWallKind() {
  static bool done = false;
  InstallFrameKind();  // the store's sections and the beam-column kind that walls cut and split
  ProjectSectionSlot(5) = {"walls", SaveWalls, LoadWalls};
  if (done) return;
  done = true;
  RegisterClearHook(kClearWalls, ClearWalls);
  RegisterUnitScaler(ScaleWallUnits);
  NodeReferenceHooks r;
  r.rewrite = RewriteWallNodes;
  r.elementWithBoth = WallWithBoth;
  RegisterNodeReferenceHooks(r);
  StoreyHooks(kStoreyWalls).exists = WallExists;
  StoreyHooks(kStoreyWalls).recompute = RecomputeWallStoreys;
  ElementKindHooks h;
  h.kind = kKindWalls;
  h.renumber = RenumberWalls;
  h.countNodeUses = CountNodeUses;
  h.visitMaterials = VisitMaterials;
  h.repairNumbers = RepairNumbers;
  h.check = CheckWalls;
  h.purge = PurgeWallLoads;
  h.anySelected = AnySelected;
  h.clearSelection = ClearSelection;
  h.copySelected = CopySelected;
  h.moveSelected = MoveSelected;
  h.deleteSelected = DeleteSelected;
  h.copyStorey = CopyStorey;
  h.storeyInserted = StoreyInserted;
  h.deleteStoreyContent = DeleteStoreyContent;
  h.storeyDeleted = StoreyDeleted;
  h.splitAtNode = SplitAtNode;
  SetWallExportHooks(h);
  RegisterElementKind(h);
}
