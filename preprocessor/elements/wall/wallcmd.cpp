// wallcmd: wall commands, generation, cutting, division and joining.
#include "wall/wallcmd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/interaction.h"
#include "model/modelkinds.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/vekstore.h"
#include "frame/frameelement.h"
#include "frame/framegen.h"
#include "wall/walldata.h"
#include "wall/wallelement.h"
#include "view/geometry.h"

namespace {

// Gives null for a number that is not in the table, so each use has to test the result before
// reading it.
const ModelNode* Node(int n) { return Model().nodes.IsValidID(n) ? Model().nodes.GetByID(n) : nullptr; }

// An unknown number yields the origin, not an error. Where a real corner matters, test Node first,
// as SplitWallAtNode does with both ends of the edge.
NodePoint Point(int n) {
  NodePoint p{};
  if (const ModelNode* N = Node(n)) N->GetPoint(p);
  return p;
}

double Dist(const NodePoint& a, const NodePoint& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// A negative h raises the point; SplitWallAtNode uses that to get from a lower edge to the upper
// one.
NodePoint Lowered(const NodePoint& p, double h) { return {p.x, p.y, p.z - h}; }

// The node at a point, found or created, and whether it is new.
int NodeAt(const NodePoint& p, bool& isNew) {
  // AddNode returns a number in both cases, so a change in the table's count is what tells a
  // created node from a found one.
  int before = Model().nodes.GetCount();
  int n = AddNode(p);
  isNew = n > 0 && Model().nodes.GetCount() != before;
  return n;
}

// Returns numbers by value, so a command can clear the selected flags while it walks the list.
std::vector<int> SelectedWalls() { return SelectedNumbersIn(WallData().table); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Property commands

void ApplyWallOpening() {
  const WallParams& P = WallData().params;
  // Kind 2 means the wall has an opening. A width or height of practically zero selects kind 1,
  // which is how the command takes an opening away.
  const int kind = (std::fabs(P.openingWidth) < 1e-7 || std::fabs(P.openingHeight) < 1e-7) ? 1 : 2;
  Model().undo.BeginGroup();
  for (int num : SelectedWalls()) {
    WallElement& w = *WallData().table.GetByID(num);
    w.selected = 0;
    // The record has to be built before the kind and the four values below are overwritten.
    Model().undo.Add(new WallOpeningUndo(w));
    w.openingKind = static_cast<uint8_t>(kind);
    w.opening[0] = P.openingWidth, w.opening[1] = P.openingHeight, w.opening[2] = P.sillHeight;
    const double L = w.Length();
    // opening[3] is the distance from the left end (nodes 0 and 2) to the opening. Placement 1
    // centres it: a 6 m wall with a width of 1.2 gives 2.4. Placement 2 measures leftDistance from
    // the right end instead: with 0.5 the result is 6 - 1.2 - 0.5 = 4.3.
    if (kind == 2 && P.openingPlacement == 1)
      w.opening[3] = (L - w.opening[0]) * 0.5;
    else if (kind == 2 && P.openingPlacement == 2)
      w.opening[3] = L - w.opening[0] - P.leftDistance;
    else
      w.opening[3] = P.leftDistance;
    // Runs last because the position above depends on this wall's own length, so the same
    // parameters can give each selected wall different values.
    w.CheckOpening();
  }
  Model().undo.EndGroup();
  CommandDone();
}

namespace {

// A value command over the selected walls: each is deselected, its old value kept for undo and
// the new one set, with the value's display switched on while the command runs.
template <class ValueUndo, class Flag, class Set>
void ApplyToSelectedWalls(Flag& shown, Set set) {
  const Flag saved = shown;
  shown = 1;
  Model().undo.BeginGroup();
  for (int num : SelectedWalls()) {
    WallElement& w = *WallData().table.GetByID(num);
    w.selected = 0;
    // ValueUndo reads the old value from the wall, so it must be created before set changes it.
    Model().undo.Add(new ValueUndo(w));
    set(w);
  }
  Model().undo.EndGroup();
  shown = saved;
  CommandDone();
}

}  // namespace

void ApplyWallThickness() {
  ApplyToSelectedWalls<WallThicknessUndo>(Model().drawOptions.showThickness,
                                          [](WallElement& w) { w.thickness = WallData().params.thickness; });
}

void ApplyWallLoad() {
  const int32_t saved = Model().drawOptions.showLoads;
  Model().drawOptions.showLoads = 1;
  Model().undo.BeginGroup();
  // Read before FindOrAddWallLoad, which may append a record. With 3 records and a new load, the
  // first undo record gets 3 and the later ones get 4, so one step alone accounts for the appended
  // record.
  const int before = WallData().loads.GetCount();
  const int index = FindOrAddWallLoad(WallData().params.load);
  const int lc = Model().project.currentLoadCase;
  bool first = true;
  for (int num : SelectedWalls()) {
    WallElement& w = *WallData().table.GetByID(num);
    w.selected = 0;
    // The first record takes back the load record the command appended.
    Model().undo.Add(new WallLoadsUndo(w, first ? before : WallData().loads.GetCount()));
    first = false;
    // The wall stores the number of the shared load record under the current load case, not the
    // load values themselves.
    w.loads.SetCaseValue(LoadCaseEntry::WithNumber(lc, index));
  }
  Model().undo.EndGroup();
  Model().drawOptions.showLoads = saved;
  CommandDone();
}

// ---------------------------------------------------------------------------------------------
// Generation

int AddWallDownFromEdge(int a, int b, double h, bool partOfLarger) {
  const double vt = Model().drawOptions.VerticalNodeSpacing;
  // A height within the tolerance means "not given": the default height for the storey of node a
  // is used, and if that is also about zero no wall is made.
  if (std::fabs(h) <= vt) {
    const ModelNode* A = Node(a);
    h = WallData().params.GetWallHeight(A ? A->storey : -1);
    if (std::fabs(h) <= vt) return 0;
  }
  int A = AddNode(Lowered(Point(a), h));
  int B = AddNode(Lowered(Point(b), h));
  if (A <= 0 || B <= 0) return 0;
  // AddWall takes the lower pair first, then the upper pair, left before right. With a negative h
  // the new nodes lie above a and b, so a-b becomes the lower edge.
  if (h > 0) return AddWall(A, B, a, b, partOfLarger);
  return AddWall(a, b, A, B, partOfLarger);
}

void AddWallsAlongSegments(int a, int b) {
  const ModelNode* NA = Node(a);
  const ModelNode* NB = Node(b);
  if (!NA || !NB || a == b) return;
  const double vt = Model().drawOptions.VerticalNodeSpacing, pt = Model().drawOptions.NodeSpacing;
  // Walls are built on level edges, so a segment whose ends differ in height is dropped without a
  // message. AddWallsOnGrid passes its grid lines here without checking this itself.
  if (std::fabs(NA->z - NB->z) > vt) return;
  // Once storeys are defined, the start node has to belong to one, since the wall height is looked
  // up by storey.
  if (Model().storeyConfig.storeyCount > 0 && NA->storey <= 0) return;
  const double h = WallData().params.GetWallHeight(NA->storey);
  if (std::fabs(h) <= vt) return;
  // The coordinates are copied before more nodes are added, and NA and NB are not used after this
  // point.
  const NodePoint Pa = Point(a), Pb = Point(b);
  const int a2 = AddNode(Lowered(Pa, h));
  const int b2 = AddNode(Lowered(Pb, h));
  if (a2 <= 0 || b2 <= 0) return;
  const NodePoint Pa2 = Point(a2), Pb2 = Point(b2);
  // With splitting switched off, one wall spans the whole segment whatever nodes or members lie on
  // it.
  if (Model().project.NoSplitAtNodes) {
    AddWallDownFromEdge(a, b, h, false);
    return;
  }
  // A point where the new wall run is divided: the upper node and its distance from a, which is
  // the sort key.
  struct Cut {
    int node;
    double distance;
  };
  std::vector<Cut> cuts{{a, 0.0}};
  // The limit counts the start node a. The end node b is added after the cap is applied, so at
  // most 100 walls are made and the last one still ends at b.
  constexpr size_t kMaxCuts = 100;
  // A value of -1 turns the layer test in the loop off, so auto-mesh nodes divide the walls too;
  // otherwise nodes on that layer are passed over.
  const int autoLayer = Model().project.SplitAtAutoMeshNodes ? -1 : GetAutoMeshLayer(true);
  const double zUp = Pa.z, zLow = Pa2.z;
  // Nodes on the upper segment, and above nodes on the lower one.
  const int nodeCount = Model().nodes.GetCount();
  // The bound was taken before the loop because the loop itself adds nodes; nodes appended here do
  // not lengthen the scan.
  for (int p = 0; p < nodeCount && cuts.size() < kMaxCuts; ++p) {
    const ModelNode* N = Model().nodes.GetAt(p);
    if (autoLayer >= 0 && N->layer == autoLayer) continue;
    NodePoint P;
    N->GetPoint(P);
    if (std::fabs(P.z - zUp) <= vt && N->number != a && N->number != b && StrictlyInside(P, Pa, Pb)) {
      cuts.push_back({N->number, Dist(P, Pa)});
    } else if (std::fabs(P.z - zLow) <= vt && N->number != a2 && N->number != b2 && StrictlyInside(P, Pa2, Pb2)) {
      bool isNew = false;
      // A node on the lower edge divides the wall as well, so its partner is made h higher: for h
      // = 3, a node at z = 0 gives one at z = 3.
      NodePoint Q{P.x, P.y, P.z + h};
      int m = NodeAt(Q, isNew);
      // The isNew test stops a node that already stood there from being listed twice, once here
      // and once by the upper-level test.
      if (m > 0 && isNew) cuts.push_back({m, Dist(Point(m), Pa)});
    }
  }
  // An edge A-B on the upper level crossing the upper segment, or on the lower level crossing the
  // lower segment, is split at a node made at the crossing: a new upper node is a cut, and a new
  // lower node gives the node h above it as one.
  auto splitAtCrossing = [&](const NodePoint& A, const NodePoint& B, auto split) {
    NodePoint X;
    const bool upper = std::fabs(A.z - zUp) <= vt && std::fabs(B.z - zUp) <= vt && Crossing(Pa, Pb, A, B, X);
    // The lower segment is tried when the upper test fails, and Crossing then fills X anew, so
    // from here on X belongs to whichever level matched.
    if (!upper && !(std::fabs(A.z - zLow) <= vt && std::fabs(B.z - zLow) <= vt && Crossing(Pa2, Pb2, A, B, X))) return;
    bool isNew = false;
    const int m = NodeAt(X, isNew);
    if (m <= 0) return;
    if (isNew && upper) {
      cuts.push_back({m, Dist(Point(m), Pa)});
    } else if (isNew) {
      bool upNew = false;
      NodePoint Q = Point(m);
      Q.z += h;
      const int u = NodeAt(Q, upNew);
      if (u > 0 && upNew) cuts.push_back({u, Dist(Point(u), Pa)});
    }
    // Runs for an existing node too: that node may already be listed as a cut while the crossing
    // member still passes through it undivided.
    split(m);
  };
  // Beam-columns crossing either segment at its own level.
  for (int p = 0; p < FrameData().table.GetCount() && cuts.size() < kMaxCuts; ++p) {
    const FrameElement* e = FrameData().table.GetAt(p);
    const ModelNode* I = Node(e->nodeI);
    const ModelNode* J = Node(e->nodeJ);
    if (!I || !J) continue;
    NodePoint PI, PJ;
    I->GetPoint(PI);
    J->GetPoint(PJ);
    // The number and both end points are copied because the split changes the frame table that e
    // points into.
    const int number = e->number;
    splitAtCrossing(PI, PJ, [number](int m) { SplitFrameAtNode(number, m); });
  }
  // Walls whose upper edge crosses either segment.
  for (int p = 0; p < WallData().table.GetCount() && cuts.size() < kMaxCuts; ++p) {
    const WallElement* w = WallData().table.GetAt(p);
    // Nodes 2 and 3 are the left and right upper corners. The split goes by node, not by this
    // wall's number, so it can also cut walls stacked above or below.
    splitAtCrossing(Point(w->nodes[2]), Point(w->nodes[3]), [](int m) { SplitWallsAtNode(m); });
  }
  if (cuts.size() > kMaxCuts) cuts.resize(kMaxCuts);
  cuts.push_back({b, Dist(Pa, Pb)});
  std::sort(cuts.begin(), cuts.end(), [pt](const Cut& x, const Cut& y) { return x.distance < y.distance - pt; });
  // Neighbouring cuts become the upper edges of the walls: distances 0, 2 and 6 give one wall of 2
  // m and one of 4 m. Passing h keeps every piece at the height worked out for the whole run.
  for (size_t k = 0; k + 1 < cuts.size(); ++k)
    if (cuts[k].node != cuts[k + 1].node) AddWallDownFromEdge(cuts[k].node, cuts[k + 1].node, h, false);
}

void AddWallsAlongLineDivided(const NodePoint& P1, const NodePoint& P2) {
  Model().undo.BeginGroup();
  int first = AddNode(P1), last = AddNode(P2);
  if (first > 0 && last > 0) {
    // Repeats until a positive count is entered or the prompt is cancelled; both ways out leave
    // through the EndGroup below, so the undo group is closed.
    for (;;) {
      CString text;
      text.Format("%d", WallData().lineCount);
      if (!UI().InputText("请输入沿着捕捉的线段生成墙单元数目:", text)) break;
      int n = 0;
      if (std::sscanf(text.GetString(), "%d", &n) != 1 || n <= 0) {
        UI().ShowMessageBox("单元生成数必须大于0！");
        continue;
      }
      // Kept as the default text of the next prompt.
      WallData().lineCount = n;
      int prev = first;
      for (int i = 1; i <= n; ++i) {
        // Computed from P1 each time, so rounding does not build up. A 6 m line with n = 3 gives
        // points at 2, 4 and 6 m, the last of them being P2.
        NodePoint Q{P1.x + i * (P2.x - P1.x) / n, P1.y + i * (P2.y - P1.y) / n, P1.z + i * (P2.z - P1.z) / n};
        int m = AddNode(Q);
        // A failed node ends the run, while the walls made so far stay in the undo group.
        if (m <= 0) break;
        AddWallsAlongSegments(prev, m);
        prev = m;
      }
      break;
    }
  }
  Model().undo.EndGroup();
  CommandDone();
}

void AddWallsOnGrid(const NodePoint& P1, const NodePoint& P2, const NodePoint& P3, const NodePoint& P4) {
  int c12 = 0, c23 = 0;
  for (;;) {
    CString text;
    text.Format("%d %d", WallData().gridCounts[0], WallData().gridCounts[1]);
    // Cancelling returns before the undo group is opened and before the stored counts change.
    if (!UI().InputText("输入沿边1-2和2-3生成的单元数（数字表示捕捉时第几个点）:", text)) return;
    // Cleared on each pass so that incomplete input fails the test below: entering "5" alone
    // leaves c23 at 0 and the prompt comes back.
    c12 = c23 = 0;
    std::sscanf(text.GetString(), "%d %d", &c12, &c23);
    // The second count must be at least 1 as well: a grid of no rows has no segments.
    if (c12 <= 0 || c23 <= 0) {
      UI().ShowMessageBox("单元生成数必须大于0！");
      continue;
    }
    break;
  }
  WallData().gridCounts[0] = c12, WallData().gridCounts[1] = c23;
  std::vector<int> grid;
  try {
    // Holds nodes, one more than the cells in each direction: counts 3 and 2 need 3 rows of 4, so
    // 12 entries. The product is formed in size_t, and a failed allocation is reported before the
    // model is touched.
    grid.assign(static_cast<size_t>(c23 + 1) * static_cast<size_t>(c12 + 1), 0);
  } catch (...) {
    UI().ShowMessageBox("内存不够, 无法继续!");
    return;
  }
  // Row i runs along side 2-3 and column j along side 1-2, stored row by row.
  auto at = [&](int i, int j) -> int& {
    return grid[static_cast<size_t>(i) * static_cast<size_t>(c12 + 1) + static_cast<size_t>(j)];
  };
  Model().undo.BeginGroup();
  bool ok = true;
  for (int i = 0; i <= c23 && ok; ++i) {
    const double t = static_cast<double>(i) / c23;
    // S lies on side 1-4 and E on side 2-3 at the same fraction t; the row's nodes are spaced
    // evenly between them, which also fits quadrilaterals that are not rectangles.
    NodePoint S{P1.x + t * (P4.x - P1.x), P1.y + t * (P4.y - P1.y), P1.z + t * (P4.z - P1.z)};
    NodePoint E{P2.x + t * (P3.x - P2.x), P2.y + t * (P3.y - P2.y), P2.z + t * (P3.z - P2.z)};
    for (int j = 0; j <= c12; ++j) {
      const double s = static_cast<double>(j) / c12;
      at(i, j) = AddNode({S.x + s * (E.x - S.x), S.y + s * (E.y - S.y), S.z + s * (E.z - S.z)});
      if (at(i, j) <= 0) {
        UI().ShowMessageBox("单元生成过程中节点生成失败！");
        ok = false;
        break;
      }
    }
  }
  // Walls are started once the whole grid of nodes exists, because each segment needs both of its
  // ends.
  if (ok)
    for (int i = 0; i <= c23; ++i)
      for (int j = 0; j <= c12; ++j) {
        // Each node starts the segment to its right and the one to the next row, so no segment is
        // visited twice. Counts 3 and 2 give 9 + 8 = 17 segments.
        if (j < c12) AddWallsAlongSegments(at(i, j), at(i, j + 1));
        if (i < c23) AddWallsAlongSegments(at(i, j), at(i + 1, j));
      }
  Model().undo.EndGroup();
  CommandDone();
}

void OnGenerateWalls(int curveKind, const std::vector<NodePoint>& pts) {
  // Other curve kinds, or too few points, fall through and do nothing. This branch opens its own
  // undo group; the two generators called below open theirs.
  if ((curveKind == 1 || curveKind == 2) && pts.size() >= 2) {
    Model().undo.BeginGroup();
    int a = AddNode(pts[0]), b = AddNode(pts[1]);
    if (a > 0 && b > 0) AddWallsAlongSegments(a, b);
    Model().undo.EndGroup();
    CommandDone();
  } else if (curveKind == 4 && pts.size() >= 2) {
    AddWallsAlongLineDivided(pts[0], pts[1]);
  } else if (curveKind == 5 && pts.size() >= 4) {
    const double q[4][3] = {{pts[0].x, pts[0].y, pts[0].z},
                            {pts[1].x, pts[1].y, pts[1].z},
                            {pts[2].x, pts[2].y, pts[2].z},
                            {pts[3].x, pts[3].y, pts[3].z}};
    // The grid is interpolated between opposite sides, so the four points must run round a convex
    // outline in order.
    if (IsConvexPolygon(4, q))
      AddWallsOnGrid(pts[0], pts[1], pts[2], pts[3]);
    else
      UI().ShowMessageBox("多边形可能不是凸多边形，或者形状很差，单元生成失败！");
  }
}

// ---------------------------------------------------------------------------------------------
// Cutting and division

int SplitWallAtNode(int wn, int m, bool onUpperEdge) {
  // A result of 0 means no cut was possible; otherwise it is the node on the opposite edge. That
  // node is also returned when AddWall refuses the second half, so callers compare the wall count
  // to learn whether a cut took place.
  if (!WallData().table.IsValidID(wn) || !Model().nodes.IsValidID(m)) return 0;
  WallElement& w0 = *WallData().table.GetByID(wn);
  w0.selected = 0;
  const int e1 = onUpperEdge ? w0.nodes[2] : w0.nodes[0], e2 = onUpperEdge ? w0.nodes[3] : w0.nodes[1];
  const NodePoint Pm = Point(m);
  // A node that is already a corner is refused. This also ends repeated searches, since after a
  // cut m is a corner of both halves.
  if (m == e1 || m == e2 || !Node(e1) || !Node(e2)) return 0;
  if (std::fabs(Pm.z - Point(e1).z) > Model().drawOptions.VerticalNodeSpacing) return 0;
  if (!StrictlyInside(Pm, Point(e1), Point(e2))) return 0;
  const double H = Point(w0.nodes[2]).z - Point(w0.nodes[0]).z;
  // From the upper edge the partner node lies H lower; from the lower edge the negative value puts
  // it H higher.
  const int k = AddNode(Lowered(Pm, onUpperEdge ? H : -H));
  if (k <= 0) return 0;
  // A full copy, because AddWall may change the table's storage: w0 is not used after it, and both
  // walls are fetched again by number. The copy also serves the undo record.
  const WallElement before = *WallData().table.GetByID(wn);
  const int N2 = before.nodes[1], N4 = before.nodes[3];
  int f = 0;
  {
    MemberEventPause pause;  // the second half is reported with the split
    // The new wall is the right half, from the cut to the old right corners; the old wall keeps
    // its number and becomes the left half.
    f = onUpperEdge ? AddWall(k, N2, m, N4, true) : AddWall(m, N2, k, N4, true);
  }
  if (f <= 0) return k;
  WallElement& w = *WallData().table.GetByID(wn);
  WallElement& nw = *WallData().table.GetByID(f);
  const WallElement added = nw;
  const int cutLow = onUpperEdge ? k : m, cutUp = onUpperEdge ? m : k;
  // The old wall gives up its right corners and takes the cut nodes, so its share of their element
  // counts moves too. MergeWalls relies on these counts to see whether other elements share a
  // corner.
  LowerNodeCount(N2);
  LowerNodeCount(N4);
  RaiseNodeCount(cutLow);
  RaiseNodeCount(cutUp);
  w.nodes[1] = cutLow;
  w.nodes[3] = cutUp;
  nw.CopyProperties(w, false);
  if (w.openingKind == 2) {
    // Length now measures the left half, since the corners were changed above. An opening that
    // starts beyond it goes to the new wall, one that ends before it stays with the old.
    const double L1 = w.Length();
    double* B = w.opening;
    if (B[3] >= L1) {
      nw.opening[3] -= L1;
      w.ClearOpening();
    } else if (B[3] + B[0] <= L1) {
      nw.ClearOpening();
    } else {
      // The cut runs through the opening, so each half gets a part with 0.1 of wall beside the
      // cut. For a width of 1.2 at 2.4 and a cut at 3: the left part is 3 - 0.1 - 2.4 = 0.5 wide,
      // the right part 1.2 - 0.7 = 0.5, starting at 0.1. B[0] must be set first, as the next line
      // uses it.
      B[0] = L1 - 0.1 - B[3];
      nw.opening[0] = nw.opening[0] - (B[0] + 0.2);
      nw.opening[3] = 0.1;
      w.CheckOpening();
      nw.CheckOpening();
    }
  }
  // Kind 0 marks a split; MergeWalls records its joins as 1 to 5. The last two arguments are the
  // right corners the old wall gave up, upper then lower.
  Model().undo.Add(new WallJoinUndo(0, before, added, N4, N2));
  NotifyElementSplit(kKindWalls, wn, wn, f, cutUp);
  return k;
}

// Cuts walls whose given edge holds m; each cut's opposite node carries the cut on. A cut whose
// new wall was refused (its upper edge exists already) changes nothing and ends the search.
static int CutStack(int m, bool upperEdge, bool stopAfterFirst) {
  int last = 0;
  bool again = true;
  while (again) {
    again = false;
    for (int p = 0; p < WallData().table.GetCount(); ++p) {
      const int count = WallData().table.GetCount();
      int k = SplitWallAtNode(WallData().table.GetAt(p)->number, m, upperEdge);
      if (k <= 0 || WallData().table.GetCount() == count) continue;
      last = k;
      if (stopAfterFirst) return last;
      // The search goes on from the node on the opposite edge, so cutting by upper edges walks
      // down the stack and by lower edges walks up. The scan restarts because both the node and
      // the table have changed.
      m = k;
      again = true;
      break;
    }
  }
  return last;
}

int SplitWallsAtNode(int m) {
  const int before = WallData().table.GetCount();
  const bool storeyOnly = Model().project.splitStoreyWallsOnly != 0;
  int last = CutStack(m, true, storeyOnly);
  if (storeyOnly && WallData().table.GetCount() != before) return last;
  // CutStack takes its node by value, so the upward pass starts again from the original m. The
  // result is the last node reached going up, or failing that the last one going down.
  int up = CutStack(m, false, false);
  return up ? up : last;
}

void DivideSelectedWalls() {
  const int n = FrameData().divideCount;
  if (n <= 1) return;
  Model().undo.BeginGroup();
  const int count = WallData().table.GetCount();
  std::vector<int> chosen;
  for (int p = 0; p < count; ++p)
    if (WallData().table.GetAt(p)->selected) chosen.push_back(WallData().table.GetAt(p)->number);
  for (int num : chosen) {
    if (!WallData().table.IsValidID(num)) continue;
    WallElement& w = *WallData().table.GetByID(num);
    w.selected = 0;
    // Copied up front: the splits below move this wall's right corners, and the division points
    // must come from the undivided edge.
    const NodePoint P3 = Point(w.nodes[2]), P4 = Point(w.nodes[3]);
    // Runs from the right corner to the left one. For 6 m and n = 3 the points lie 4, 2 and 0 m
    // from the left end; the last is the corner itself, which does not cut this wall.
    for (int i = 1; i <= n; ++i) {
      int m = AddNode({P4.x + i * (P3.x - P4.x) / n, P4.y + i * (P3.y - P4.y) / n, P4.z + i * (P3.z - P4.z) / n});
      if (m <= 0) break;
      SplitWallsAtNode(m);
    }
  }
  Model().undo.EndGroup();
  CommandDone();
}

// ---------------------------------------------------------------------------------------------
// Joining

void MergeWalls(int an, int bn) {
  if (!WallData().table.IsValidID(an) || !WallData().table.IsValidID(bn) || an == bn) return;
  // Makes a the upper wall when the heights differ, which the stacked test below depends on: it
  // compares a's lower corners with b's upper ones.
  if (Point(WallData().table.GetByID(an)->nodes[0]).z + Model().drawOptions.VerticalNodeSpacing <
      Point(WallData().table.GetByID(bn)->nodes[0]).z)
    std::swap(an, bn);
  WallElement& a = *WallData().table.GetByID(an);
  WallElement& b = *WallData().table.GetByID(bn);
  const WallElement before = a;
  if (Model().project.allowWallVerticalMerge && a.nodes[0] == b.nodes[2] && a.nodes[1] == b.nodes[3]) {
    LowerNodeCount(a.nodes[0]);
    LowerNodeCount(a.nodes[1]);
    RaiseNodeCount(b.nodes[0]);
    RaiseNodeCount(b.nodes[1]);
    if (a.openingKind == 2) {
      // The sill is measured from the wall's lower edge, which drops to b's: a sill of 0.9 over a
      // 3 m wall becomes 3.9. An opening taken from b needs no change, as b's lower edge stays the
      // lower edge.
      a.opening[2] += b.Height();
    } else if (b.openingKind == 2) {
      for (int k = 0; k < 4; ++k) a.opening[k] = b.opening[k];
      a.openingKind = 2;
    }
    Model().undo.Add(new WallJoinUndo(5, before, b, before.nodes[0], before.nodes[1]));
    a.nodes[0] = b.nodes[0];
    a.nodes[1] = b.nodes[1];
    // b is marked, not removed, so its number and the reference stay usable; MergeSelectedWalls
    // deletes the marked walls once all pairs are done.
    b.live = 0;
    NotifyElementsJoined(kKindWalls, an, bn, an);
    return;
  }
  // Kinds 1 and 2: b continues a to the left or right in the same direction. Kinds 3 and 4: the
  // walls run in opposite directions and share their left or their right ends.
  int kind = 0;
  if (a.nodes[2] == b.nodes[3] && a.nodes[0] == b.nodes[1])
    kind = 1;
  else if (a.nodes[3] == b.nodes[2] && a.nodes[1] == b.nodes[0])
    kind = 2;
  else if (a.nodes[2] == b.nodes[2] && a.nodes[0] == b.nodes[0])
    kind = 3;
  else if (a.nodes[3] == b.nodes[3] && a.nodes[1] == b.nodes[1])
    kind = 4;
  if (!kind) return;
  // Shared corners, and b's far corners that a grows towards.
  const int sharedUp = (kind == 1 || kind == 3) ? a.nodes[2] : a.nodes[3];
  const int sharedLow = (kind == 1 || kind == 3) ? a.nodes[0] : a.nodes[1];
  const int farUp = (kind == 1 || kind == 4) ? b.nodes[2] : b.nodes[3];
  const int farLow = (kind == 1 || kind == 4) ? b.nodes[0] : b.nodes[1];
  const int aFarUp = (kind == 1 || kind == 3) ? a.nodes[3] : a.nodes[2];
  // The shared upper corner must lie on the line between the two far ends; otherwise joining would
  // straighten a bend, so the user is asked.
  if (!StrictlyInside(Point(sharedUp), Point(aFarUp), Point(farUp)) &&
      UI().ShowMessageBox("两单元并非完全在一直线上，是否接强行合并?", kMbYesNo) != kIdYes)
    return;
  const ModelNode* SU = Node(sharedUp);
  const ModelNode* SL = Node(sharedLow);
  // A count of 2 means just these two walls meet at the corner. With any other count something
  // else may be attached there, and a joined wall would no longer hold that node.
  if (((SU && SU->elementCount != 2) || (SL && SL->elementCount != 2)) &&
      UI().ShowMessageBox("公共节点处可能有其它单元相连，是否接强行合并?", kMbYesNo) != kIdYes)
    return;
  // Lengths and opening flags are read before the corners and the opening kind change, because the
  // cases below work with the original walls.
  const double La = a.Length(), Lb = b.Length();
  const bool hasA = a.openingKind == 2, hasB = b.openingKind == 2;
  double* A = a.opening;
  const double* B = b.opening;
  // Takes over b's width, height and sill, with the position restated from the left end of the
  // joined wall.
  auto takeB = [&](double b4) {
    for (int k = 0; k < 4; ++k) A[k] = B[k];
    A[3] = b4;
  };
  switch (kind) {
    case 1:
      // Two openings become one, from the outer edge of the left one to the outer edge of the
      // right one. With Lb = 4, B[3] = 1, A[3] = 0.5 and A[0] = 1.2 the width is 4.7, starting at
      // 1. The width is computed first because it needs the old A[3].
      if (hasA && hasB)
        A[0] = Lb - B[3] + A[3] + A[0], A[3] = B[3];
      else if (hasA)
        A[3] += Lb;
      else if (hasB)
        takeB(B[3]);
      break;
    case 2:
      // a keeps its left end, so A[3] stands and the width alone grows.
      if (hasA && hasB)
        A[0] = La - A[3] + B[3] + B[0];
      else if (hasB)
        takeB(La + B[3]);
      break;
    case 3:
      if (hasA && hasB) {
        // b runs the other way, so its opening is mirrored: for Lb = 4, a position of 1 and a
        // width of 1.2, it starts 1.8 from the new left end.
        double b4 = Lb - B[3] - B[0];
        A[0] = B[0] + B[3] + A[3] + A[0], A[3] = b4;
      } else if (hasA) {
        A[3] += Lb;
      } else if (hasB) {
        takeB(Lb - B[3] - B[0]);
      }
      break;
    case 4:
      // b's mirrored opening ends at La + Lb - B[3], and taking off A[3] leaves the width: lengths
      // of 4 and 4 with positions 1 and 1.5 give 5.5.
      if (hasA && hasB)
        A[0] = La + Lb - A[3] - B[3];
      else if (hasB)
        takeB(Lb + La - B[0] - B[3]);
      break;
    default: break;
  }
  if (hasA || hasB) a.openingKind = 2;
  // Moves a's share of the element counts from the shared corners to the far ones.
  LowerNodeCount(sharedUp);
  LowerNodeCount(sharedLow);
  RaiseNodeCount(farUp);
  RaiseNodeCount(farLow);
  if (kind == 1 || kind == 3)
    a.nodes[2] = farUp, a.nodes[0] = farLow;
  else
    a.nodes[3] = farUp, a.nodes[1] = farLow;
  b.live = 0;
  Model().undo.Add(new WallJoinUndo(kind, before, b, sharedUp, sharedLow));
  NotifyElementsJoined(kKindWalls, an, bn, an);
}

void MergeSelectedWalls() {
  Model().undo.BeginGroup();
  std::vector<int> sel = SelectedWalls();
  for (size_t i = 0; i < sel.size(); ++i) {
    if (!WallData().table.IsValidID(sel[i])) continue;
    WallElement* p = WallData().table.GetByID(sel[i]);
    if (!p->live || !p->selected) continue;
    p->selected = 0;
    for (size_t j = i + 1; j < sel.size(); ++j) {
      if (!WallData().table.IsValidID(sel[j]) || !WallData().table.IsValidID(sel[i])) continue;
      const WallElement* q = WallData().table.GetByID(sel[j]);
      // MergeWalls may swap its two walls, so sel[i] can be the one marked dead; its live flag is
      // therefore read again for every partner.
      if (q->selected && q->live && WallData().table.GetByID(sel[i])->live) MergeWalls(sel[i], sel[j]);
    }
  }
  // Deletion waits until the loops are done, and stays inside the undo group so that the joins and
  // the removals are undone together.
  Walls::DeleteMarked(true);
  Model().undo.EndGroup();
  CommandDone();
}
