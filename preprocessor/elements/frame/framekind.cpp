// framekind: the beam-column kind in the whole-model operations (renumbering, deletion of
// unused data, the data check, copies, moves and deletion of the selection).
#include <cmath>
#include <vector>

#include "app/modelkinds.h"
#include "app/storeys.h"
#include "elements/frame/frameedit.h"
#include "elements/frame/frameelement.h"
#include "elements/frame/frameexport.h"
#include "elements/frame/framegen.h"
#include "elements/frame/framesection.h"

namespace {

int RenumberFrames() {
  std::vector<int> map;
  if (!RenumberIDs(FrameTable, map)) return 0;
  RenumberFramesInStoreyLists(map);
  return 1;
}

void CountNodeUses(std::vector<int16_t>& uses) {
  for (int p = 0; p < FrameTable.GetCount(); ++p) {
    const FrameElement* e = FrameTable.GetAt(p);
    for (int n : {e->nodeI, e->nodeJ})
      if (n >= 1 && static_cast<size_t>(n) < uses.size()) ++uses[static_cast<size_t>(n)];
  }
}

void VisitMaterials(const std::function<void(int16_t&)>& fn) {
  for (int p = 0; p < FrameTable.GetCount(); ++p) fn(FrameTable.GetAt(p)->material);
}

int RepairNumbers() {
  int repaired = 0;
  for (int p = 0; p < FrameTable.GetCount(); ++p) {
    FrameElement* e = FrameTable.GetAt(p);
    int id = FrameTable.GetIDAt(p);
    if (e->number != id) e->number = id, ++repaired;
  }
  return repaired;
}

int Check() {
  CheckWindwardElements();
  return CheckFrames() ? 1 : 0;
}

void Purge() {
  PurgeFrameLoads();
  PurgeFrameSections();
  PurgeSteelSections();
}

bool AnySelected() { return AnySelectedIn(FrameTable); }

void ClearSelection() { ClearSelectionIn(FrameTable); }

std::vector<int> SelectedNumbers() { return SelectedNumbersIn(FrameTable); }

// A copy takes the source's properties with its local axes, except the mirror copy, which keeps
// the default axes of its new position; a helical copy of a column turns its rotation with the
// copy and sets the default axes again.
void CopySelected(const CopyRun& run) {
  for (int num : SelectedNumbers())
    for (int j = 1; j <= run.count; ++j) {
      if (!FrameTable.IsValidID(num)) break;
      NodePoint I, J;
      if (!FrameTable.GetByID(num)->GetEnds(I, J) || !run.map(j, I) || !run.map(j, J)) continue;
      int a = AddNode(I), b = AddNode(J);
      if (a <= 0 || b <= 0) continue;
      int f = AddFrameElement(a, b, false);
      if (f <= 0) continue;
      const FrameElement& src = *FrameTable.GetByID(num);
      FrameElement& copy = *FrameTable.GetByID(f);
      copy.CopyProperties(src, run.mode != CopyRun::kMirror);
      if (run.mode == CopyRun::kHelical) {
        if (src.IsColumn()) copy.rotation = static_cast<float>(src.rotation + run.helicalAngle * j * M_PI / 180);
        copy.SetDefaultLocalAxes();
      }
    }
  for (int num : SelectedNumbers()) FrameTable.GetByID(num)->selected = 0;
}

// The selected elements of the source storey's list copied to the target storey: a beam, or an
// element within one storey, at the mapped heights; an element spanning storeys keeps its end
// in the source storey at the mapped height and its other end at the level of the storey it
// reaches (the run's rule), so that it spans the same storeys (or one).
void CopyStorey(const StoreyCopyRun& run) {
  if (!StoreyRecords()) return;
  const NumberList& L = StoreyRecords()[run.source].frames;
  std::vector<int> list;
  for (int i = 0; i < L.GetCount(); ++i) list.push_back(L.GetAt(i));
  for (int num : list) {
    if (!FrameTable.IsValidID(num)) continue;
    const FrameElement src = *FrameTable.GetByID(num);
    NodePoint I, J;
    if (!src.selected || !src.GetEnds(I, J)) continue;
    const int sI = NodeTable.GetByID(src.nodeI)->storey, sJ = NodeTable.GetByID(src.nodeJ)->storey;
    double zI = 0, zJ = 0;
    if (src.IsHorizontal() || sI == sJ) {
      zI = run.MapHeight(I.z), zJ = run.MapHeight(J.z);
    } else if (run.target == 0) {
      continue;
    } else if (sI == run.source) {
      zI = run.MapHeight(I.z);
      zJ = sJ < 0 ? zI + (J.z - I.z) : run.FarLevel(sJ) + zI - run.zT;
    } else if (sJ == run.source) {
      zJ = run.MapHeight(J.z);
      zI = sI < 0 ? zJ - (J.z - I.z) : run.FarLevel(sI) + zJ - run.zT;
    } else {
      continue;
    }
    I.z = zI, J.z = zJ;
    int a = AddNode(I), b = AddNode(J);
    if (a <= 0 || b <= 0) continue;
    int f = AddFrameElement(a, b, false);
    if (f > 0) FrameTable.GetByID(f)->CopyProperties(src, true);
  }
}

void MoveSelected(const PointMap& map) {
  for (int num : SelectedNumbers()) {
    FrameElement& e = *FrameTable.GetByID(num);
    e.selected = 0;
    const ModelNode* A = NodeTable.IsValidID(e.nodeI) ? NodeTable.GetByID(e.nodeI) : nullptr;
    const ModelNode* B = NodeTable.IsValidID(e.nodeJ) ? NodeTable.GetByID(e.nodeJ) : nullptr;
    if (!A || !B || (A->selected && B->selected)) continue;
    NodePoint I, J;
    A->GetPoint(I);
    B->GetPoint(J);
    if (!map(1, I) || !map(1, J)) continue;
    int a = AddNode(I), b = AddNode(J);
    if (a <= 0 || b <= 0 || a == b) continue;
    FrameElement& el = *FrameTable.GetByID(num);
    g_UndoBuffer.Add(new FrameNodesUndo(el));
    LowerNodeCount(el.nodeI);
    LowerNodeCount(el.nodeJ);
    el.nodeI = a;
    el.nodeJ = b;
    RaiseNodeCount(a);
    RaiseNodeCount(b);
  }
}

}  // namespace

void InstallFrameModelHooks() {
  ElementKindHooks h;
  h.kind = kKindFrames;
  h.renumber = RenumberFrames;
  h.countNodeUses = CountNodeUses;
  h.visitMaterials = VisitMaterials;
  h.repairNumbers = RepairNumbers;
  h.check = Check;
  h.purge = Purge;
  h.anySelected = AnySelected;
  h.clearSelection = ClearSelection;
  h.copySelected = CopySelected;
  h.moveSelected = MoveSelected;
  h.deleteSelected = DeleteSelectedFrames;
  h.splitAtNode = SplitFramesAtNode;
  h.copyStorey = CopyStorey;
  SetFrameExportHooks(h);
  RegisterElementKind(h);
}
