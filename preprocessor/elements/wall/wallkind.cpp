// wallkind: the wall kind in the model store (project section, clearing, units, node
// references, storeys) and in the whole-model operations (renumbering, deletion of unused data,
// the data check, selection, copies, moves, deletion, storey commands, cuts at nodes).
#include "wall/wallkind.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/modelkinds.h"
#include "model/modelstore.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/vekstore.h"
#include "common/elementpick.h"
#include "frame/framesection.h"
#include "wall/wallcmd.h"
#include "wall/walldata.h"
#include "wall/wallexport.h"
#include "wall/wallpick.h"
#include "wall/wallelement.h"

namespace {

const ModelNode* Node(int n) { return Model().nodes.IsValidID(n) ? Model().nodes.GetByID(n) : nullptr; }

}  // namespace

void WallTraits::ScaleUnits(double F, double M, double L) {
  for (int p = 0; p < WallData().table.GetCount(); ++p) WallData().table.GetAt(p)->Scale(L);
  for (int i = 0; i < WallData().loads.GetCount(); ++i) WallData().loads[i].ConvertUnits(F, L);
  WallData().params.ConvertUnits(F, M, L);
}

void WallTraits::UpdateStorey(WallElement& w) {
  const ModelNode* N3 = Node(w.nodes[2]);
  w.storey = static_cast<int16_t>(N3 ? N3->storey : -1);
}

// The hooks the wall kind states itself (the table verbs give the rest).
struct WallHooks : AreaPickHooks<SelectWallsInRect, SelectWallsInPolygon, SelectWallsOnLine> {
  // A wall is a line member of the click; on a storey plan its hit keeps the area kinds from being
  // tried, elsewhere it does not.
  static int PickMemberAt(int x, int y, const PickRun& run) {
    if (!PickWall(x, y, run.toggle, run.across)) return kPickMissed;
    return run.storeyPlan ? kPickMember : kPickHit;
  }
  static bool BlocksStability() {
    for (int p = 0; p < WallData().table.GetCount(); ++p)
      if (WallData().table.GetAt(p)->HasOpening()) return true;
    return false;
  }
  // Copies keep the source's properties; the corners go through the map and AddWall orients the
  // copy again (a mirror copy may reverse it).
  static void CopySelected(const CopyRun& run) {
    for (int num : Walls::SelectedNumbers())
      for (int j = 1; j <= run.count; ++j) {
        if (!WallData().table.IsValidID(num)) break;
        NodePoint P[4];
        if (!WallData().table.GetByID(num)->GetCorners(P)) continue;
        bool ok = true;
        for (NodePoint& q : P) ok = ok && run.map(j, q);
        if (!ok) continue;
        int c[4];
        for (int k = 0; k < 4; ++k) c[k] = AddNode(P[k]);
        if (c[0] <= 0 || c[1] <= 0 || c[2] <= 0 || c[3] <= 0) continue;
        int w = AddWall(c[0], c[1], c[2], c[3], false);
        if (w > 0) WallData().table.GetByID(w)->CopyProperties(*WallData().table.GetByID(num), false);
      }
    for (int num : Walls::SelectedNumbers()) WallData().table.GetByID(num)->selected = 0;
  }

  static void MoveSelected(const PointMap& map) {
    for (int num : Walls::SelectedNumbers()) {
      WallElement& w = *WallData().table.GetByID(num);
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
      WallElement& el = *WallData().table.GetByID(num);
      Model().undo.Add(new WallNodesUndo(el));
      for (int k = 0; k < 4; ++k) {
        LowerNodeCount(el.nodes[k]);
        el.nodes[k] = c[k];
        RaiseNodeCount(c[k]);
      }
    }
  }

  // A wall of the source storey at the target: the upper corners at the mapped height; the lower
  // corners at the mapped height too when they lie in the source storey, else at the level the
  // run keeps for the storey they reach (so that the copy spans the same storeys, or one).
  static void CopyStorey(const StoreyCopyRun& run) {
    if (run.target == 0) return;
    Walls::ForSelectedOfStorey(run.source, [&](const WallElement& src) {
      NodePoint P[4];
      if (!src.GetCorners(P)) return;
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
      if (zUp <= zLow) return;
      int c[4];
      for (int k = 0; k < 4; ++k) c[k] = AddNode(P[k]);
      if (c[0] <= 0 || c[1] <= 0 || c[2] <= 0 || c[3] <= 0) return;
      int w = AddWall(c[0], c[1], c[2], c[3], false);
      if (w > 0) WallData().table.GetByID(w)->CopyProperties(src, false);
    });
  }

  // Storey k + 1 of height h was inserted: walls above k belong one storey higher, and a wall
  // above the new storey whose lower corners stayed at storey k hangs from nodes h higher.
  static void StoreyInserted(int k, double h) {
    for (int p = 0; p < WallData().table.GetCount(); ++p) {
      WallElement& w = *WallData().table.GetAt(p);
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
        LowerNodeCount(w.nodes[c]);
        w.nodes[c] = m;
        RaiseNodeCount(m);
      }
    }
  }

  static void DeleteStoreyContent(int s, double B, double T) {
    const double vt = Model().drawOptions.VerticalNodeSpacing;
    for (int p = 0; p < WallData().table.GetCount(); ++p) {
      WallElement& w = *WallData().table.GetAt(p);
      bool inside = w.storey == s;
      for (int n : w.nodes) {
        const ModelNode* N = Node(n);
        inside = inside || (N && N->z > B + vt && N->z < T - vt);
      }
      if (inside) w.live = 0;
    }
    Walls::DeleteMarked(true);
  }

  static void StoreyDeleted(int s) {
    for (int p = 0; p < WallData().table.GetCount(); ++p) {
      WallElement& w = *WallData().table.GetAt(p);
      if (w.storey > s) --w.storey;
    }
  }

  static void SplitAtNode(int node) { SplitWallsAtNode(node); }
  static int Check() { return CheckWalls(); }
  static void Purge() { PurgeWallLoads(); }
};

void InstallWallKind() {
  static bool done = false;
  InstallFrameKind();  // the store's sections and the beam-column kind that walls cut and split
  ProjectSectionSlot(Model(), WallTraits::kSection) = {"walls", SaveWalls, LoadWalls};
  if (done) return;
  done = true;
  Walls::InstallStoreHooks();
  ElementKindHooks h = Walls::Hooks<WallHooks>();
  SetWallExportHooks(h);
  RegisterElementKind(h);
}
