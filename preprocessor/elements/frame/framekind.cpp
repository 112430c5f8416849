// framekind: the beam-column kind in the whole-model operations (renumbering, deletion of
// unused data, the data check, copies, moves and deletion of the selection).
#include <cmath>
#include <vector>

#include "model/modelkinds.h"
#include "model/selectfilter.h"
#include "model/storeys.h"
#include "model/vekstore.h"
#include "frame/frameedit.h"
#include "frame/frameelement.h"
#include "frame/frameexport.h"
#include "frame/framegen.h"
#include "frame/framepick.h"
#include "frame/framesection.h"

// The hooks the beam-column kind states itself (the table verbs give the rest).
struct FrameHooks : FrameExportHooks {
  // Picks: the beam-columns the filter asks for ('F' both, also in the default selection; 'B'
  // beams, 'C' columns). A beam-column is a line member of the click. On a storey plan a column is
  // tried before a beam, and only a beam's hit keeps the area kinds from being tried.
  static char PickedKind(const PickRun& run) {
    const SelectFilter& f = *run.filter;
    if (run.all || (f.beams && f.columns)) return 'F';
    return f.beams ? 'B' : f.columns ? 'C' : 0;
  }
  static int PickMemberAt(int x, int y, const PickRun& run) {
    const SelectFilter& f = *run.filter;
    if (run.storeyPlan) {
      if ((run.all || f.columns) && PickFrameAtPoint(x, y, run.toggle, run.across, 'C')) return kPickHit;
      if ((run.all || f.beams) && PickFrameAtPoint(x, y, run.toggle, run.across, 'B')) return kPickMember;
      return kPickMissed;
    }
    const char k = PickedKind(run);
    return k && PickFrameAtPoint(x, y, run.toggle, run.across, k) ? kPickMember : kPickMissed;
  }
  static bool PickInRect(int l, int t, int r, int b, const PickRun& run) {
    const char k = PickedKind(run);
    return k && SelectFramesInRect(l, t, r, b, run.toggle, run.across, k);
  }
  static bool PickInPolygon(int n, const int* xs, const int* ys, const PickRun& run) {
    const char k = PickedKind(run);
    return k && SelectFramesInPolygon(n, xs, ys, run.toggle, run.across, k);
  }
  static bool PickOnLine(int x1, int y1, int x2, int y2, const PickRun& run) {
    const char k = PickedKind(run);
    return k && SelectFramesOnLine(x1, y1, x2, y2, run.toggle, run.across, k);
  }
  // The selection by property: beside the shared conditions, a section condition (concrete,
  // steel or variable, each naming its own table), and without a number the scope's beams or
  // columns alone where only one of them is taken.
  static int SelectByProperty(const PropertyQuery& q) {
    if (!q.Common() && !q.AnySection() && !q.material) return 0;
    auto& table = FrameData().table;
    int n = 0;
    for (int p = 0; p < table.GetCount(); ++p) {
      FrameElement& e = *table.GetAt(p);
      if (e.selected) continue;
      if (q.number) {
        if (e.number != q.number) continue;
      } else {
        if (q.displayedOnly && !e.IsShown(true, true)) continue;
        if (!(q.beams && q.columns) && (q.columns ? e.IsHorizontal() : !e.IsHorizontal())) continue;
      }
      if (!q.StoreyLayerMatch(e.storey, e.layer)) continue;
      if (q.section && (e.sectionKind != 0 || e.section != q.section)) continue;
      if (q.steelSection && (e.sectionKind != 1 || e.section != q.steelSection)) continue;
      if (q.varSection && (e.sectionKind != 2 || e.section != q.varSection)) continue;
      if (q.material && e.material != q.material) continue;
      e.selected = 1;
      ++n;
    }
    return n;
  }
  static int Check() {
    CheckWindwardElements();
    return CheckFrames() ? 1 : 0;
  }

  static void Purge() {
    PurgeFrameLoads();
    PurgeFrameSections();
    PurgeSteelSections();
  }

  // A copy takes the source's properties with its local axes, except the mirror copy, which keeps
  // the default axes of its new position; a helical copy of a column turns its rotation with the
  // copy and sets the default axes again.
  static void CopySelected(const CopyRun& run) {
    for (int num : Frames::SelectedNumbers())
      for (int j = 1; j <= run.count; ++j) {
        if (!FrameData().table.IsValidID(num)) break;
        NodePoint I, J;
        if (!FrameData().table.GetByID(num)->GetEnds(I, J) || !run.map(j, I) || !run.map(j, J)) continue;
        int a = AddNode(I), b = AddNode(J);
        if (a <= 0 || b <= 0) continue;
        int f = AddFrameElement(a, b, false);
        if (f <= 0) continue;
        const FrameElement& src = *FrameData().table.GetByID(num);
        FrameElement& copy = *FrameData().table.GetByID(f);
        copy.CopyProperties(src, run.mode != CopyRun::kMirror);
        if (run.mode == CopyRun::kHelical) {
          if (src.IsColumn()) copy.rotation = static_cast<float>(src.rotation + run.helicalAngle * j * M_PI / 180);
          copy.SetDefaultLocalAxes();
        }
      }
    for (int num : Frames::SelectedNumbers()) FrameData().table.GetByID(num)->selected = 0;
  }

  // The selected elements of the source storey's list copied to the target storey: a beam, or an
  // element within one storey, at the mapped heights; an element spanning storeys keeps its end
  // in the source storey at the mapped height and its other end at the same place relative to
  // the level of the storey it reaches (the run's rule), so that it spans the same storeys (or
  // one). The far end is placed by its own height, not by the near end's: the lower half of an
  // X-brace ends at a crossing node inside the storey and still lands on the floor beneath.
  static void CopyStorey(const StoreyCopyRun& run) {
    Frames::ForSelectedOfStorey(run.source, [&](const FrameElement& src) {
      NodePoint I, J;
      if (!src.GetEnds(I, J)) return;
      const int sI = Model().nodes.GetByID(src.nodeI)->storey, sJ = Model().nodes.GetByID(src.nodeJ)->storey;
      double zI = 0, zJ = 0;
      if (src.IsHorizontal() || sI == sJ) {
        zI = run.MapHeight(I.z), zJ = run.MapHeight(J.z);
      } else if (run.target == 0) {
        return;
      } else if (sI == run.source) {
        zI = run.MapHeight(I.z);
        zJ = sJ < 0 ? zI + (J.z - I.z) : run.FarHeight(sJ, J.z);
      } else if (sJ == run.source) {
        zJ = run.MapHeight(J.z);
        zI = sI < 0 ? zJ - (J.z - I.z) : run.FarHeight(sI, I.z);
      } else {
        return;
      }
      I.z = zI, J.z = zJ;
      int a = AddNode(I), b = AddNode(J);
      if (a <= 0 || b <= 0) return;
      int f = AddFrameElement(a, b, false);
      if (f > 0) FrameData().table.GetByID(f)->CopyProperties(src, true);
    });
  }

  static void MoveSelected(const PointMap& map) {
    for (int num : Frames::SelectedNumbers()) {
      FrameElement& e = *FrameData().table.GetByID(num);
      e.selected = 0;
      const ModelNode* A = Model().nodes.IsValidID(e.nodeI) ? Model().nodes.GetByID(e.nodeI) : nullptr;
      const ModelNode* B = Model().nodes.IsValidID(e.nodeJ) ? Model().nodes.GetByID(e.nodeJ) : nullptr;
      if (!A || !B || (A->selected && B->selected)) continue;
      NodePoint I, J;
      A->GetPoint(I);
      B->GetPoint(J);
      if (!map(1, I) || !map(1, J)) continue;
      int a = AddNode(I), b = AddNode(J);
      if (a <= 0 || b <= 0 || a == b) continue;
      FrameElement& el = *FrameData().table.GetByID(num);
      Model().undo.Add(new FrameNodesUndo(el));
      LowerNodeCount(el.nodeI);
      LowerNodeCount(el.nodeJ);
      el.nodeI = a;
      el.nodeJ = b;
      RaiseNodeCount(a);
      RaiseNodeCount(b);
    }
  }
  static void SplitAtNode(int node) { SplitFramesAtNode(node); }
};

void InstallFrameModelHooks() { RegisterElementKind(Frames::Hooks<FrameHooks>()); }
