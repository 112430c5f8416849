// framegen: generation of beam-columns, splitting at nodes and crossings, dividing.
#include "frame/framegen.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "model/modelkinds.h"
#include "model/interaction.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/vekstore.h"
#include "frame/frameelement.h"
#include "kavellib/kavelfunc.h"
#include "view/axisgrid.h"
#include "common/elementpick.h"
#include "view/geometry.h"
#include "view/viewtransform.h"

namespace {

using P3 = NodePoint;
// A copy of the coordinates, not a reference into the node table, so a point taken here stays
// usable after nodes are added.
P3 Pt(const ModelNode& n) { return {n.x, n.y, n.z}; }
double Dist(const P3& a, const P3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

}  // namespace

// The last flag of the point test is the reverse of strict: a strict test leaves the segment's
// ends out, a loose one accepts them.
bool NearSegment(const P3& p, const P3& a, const P3& b, bool strict) {
  const double P[3] = {p.x, p.y, p.z}, A[3] = {a.x, a.y, a.z}, B[3] = {b.x, b.y, b.z};
  return IsPointOnSegment(P, A, B, !strict, nullptr);
}

bool StrictlyInside(const P3& p, const P3& a, const P3& b) { return NearSegment(p, a, b, true); }

// Crossing of the segments a1-a2 and b1-b2 (ends included, within the node spacing), solved in
// the plane that drops the largest component of the directions' cross product; the point on b.
bool Crossing(const P3& A1, const P3& A2, const P3& B1, const P3& B2, P3& X) {
  const double a1[3] = {A1.x, A1.y, A1.z}, a2[3] = {A2.x, A2.y, A2.z}, b1[3] = {B1.x, B1.y, B1.z},
               b2[3] = {B2.x, B2.y, B2.z};
  double x[3];
  // X is written on success alone; on false the caller must not use it.
  if (!IntersectLines(a1, a2, b1, b2, x, false, true, Model().drawOptions.NodeSpacing)) return false;
  X = {x[0], x[1], x[2]};
  return true;
}

namespace {

// ---------------------------------------------------------------------------------------------
// Cell grid of the model during a generation command. Cells hold node and element numbers
// whose bounding boxes touch them; an element that gets shorter keeps its old cells, so a query
// gives a superset that the caller tests exactly. Coordinates outside the grid's box are
// clamped to its border cells, which keeps every overlap.

// Each cell heads a chain of entries in one array, so that building and dropping the grid costs
// two allocations, not one per cell.
struct CellChains {
  std::vector<int> head;  // per cell: first entry, -1 none
  struct Entry {
    int number, next;
  };
  std::vector<Entry> entries;
  void Reset(size_t cells, size_t expected) {
    head.assign(cells, -1);
    entries.clear();
    entries.reserve(expected);
  }
  // Puts the entry at the front of the cell's chain. Adding 7 and then 9 to an empty cell of an
  // empty grid gives entries {7, -1} and {9, 0} with head 1, so a walk meets 9 before 7. Links are
  // indices, not pointers, so they survive the growth of entries.
  void Add(size_t cell, int number) {
    entries.push_back({number, head[cell]});
    head[cell] = static_cast<int>(entries.size()) - 1;
  }
};

struct SearchGrid {
  double lo[3] = {}, h = 1;
  int n[3] = {1, 1, 1};
  CellChains nodeCells, frameCells;
  // Per number, the stamp of the query that last returned it; 0 stands for not yet returned, as
  // the first query already runs with stamp 1.
  std::vector<uint32_t> nodeStamp, frameStamp;
  uint32_t stamp = 0;

  // Cell index along one axis, clamped to the grid. With lo 0, h 2 and n 4, the value 5 gives cell
  // 2, -3 gives -2 and so cell 0, and 100 gives 50 and so cell 3.
  int Cell(int axis, double v) const {
    int c = static_cast<int>(std::floor((v - lo[axis]) / h));
    return std::clamp(c, 0, n[axis] - 1);
  }
  template <class F>
  void ForCells(const P3& a, const P3& b, double pad, F f) const {
    int c0[3], c1[3];
    const double A[3] = {a.x, a.y, a.z}, B[3] = {b.x, b.y, b.z};
    for (int k = 0; k < 3; ++k) {
      c0[k] = Cell(k, std::min(A[k], B[k]) - pad);
      c1[k] = Cell(k, std::max(A[k], B[k]) + pad);
    }
    for (int i = c0[0]; i <= c1[0]; ++i)
      for (int j = c0[1]; j <= c1[1]; ++j)
        for (int k = c0[2]; k <= c1[2]; ++k) f(static_cast<size_t>((k * n[1] + j) * n[0] + i));
  }
  // Entered without a pad, so a node sits in exactly one cell; the tolerance is added by the
  // query, which then reaches neighbouring cells. The number must be valid, which the callers see
  // to.
  void AddNode(int number) {
    const ModelNode* p = Model().nodes.GetByID(number);
    ForCells(Pt(*p), Pt(*p), 0, [&](size_t c) { nodeCells.Add(c, number); });
  }
  void AddFrame(int number) {
    const FrameElement* e = FrameData().table.GetByID(number);
    // An element with a missing end node has no box and stays out of the grid; splitting would
    // refuse it as well.
    if (!Model().nodes.IsValidID(e->nodeI) || !Model().nodes.IsValidID(e->nodeJ)) return;
    ForCells(Pt(*Model().nodes.GetByID(e->nodeI)), Pt(*Model().nodes.GetByID(e->nodeJ)), 0,
             [&](size_t c) { frameCells.Add(c, number); });
  }
  // Numbers of the box's cells, each once, ascending.
  std::vector<int> Query(const CellChains& cells, std::vector<uint32_t>& seen, const P3& a, const P3& b, double pad) {
    // A new stamp makes all earlier marks stale at once, so the seen array need not be cleared
    // between queries. An element lying in several cells is returned at its first entry and
    // skipped at the others.
    ++stamp;
    std::vector<int> out;
    ForCells(a, b, pad, [&](size_t c) {
      for (int k = cells.head[c]; k >= 0; k = cells.entries[static_cast<size_t>(k)].next) {
        int num = cells.entries[static_cast<size_t>(k)].number;
        if (static_cast<size_t>(num) >= seen.size()) seen.resize(static_cast<size_t>(num) * 2 + 16, 0);
        if (seen[static_cast<size_t>(num)] == stamp) continue;
        seen[static_cast<size_t>(num)] = stamp;
        out.push_back(num);
      }
    });
    // Chains run from newest to oldest and depend on the cell layout; sorting makes the order of
    // later splits depend on the numbers alone.
    std::sort(out.begin(), out.end());
    return out;
  }
};

// The grid of the outermost open scope, null outside one. Code that uses it falls back to a walk
// over the whole table when it is null.
SearchGrid* g_grid = nullptr;
std::vector<NodePoint> g_scopeHint;  // picked points of the command that opens the scope

// Installed as the frame store's addedHook while a scope is open, so that elements made during the
// command can be found by later queries of the same command.
void SearchIndexAddFrame(int number) {
  if (g_grid && FrameData().table.IsValidID(number)) g_grid->AddFrame(number);
}

}  // namespace

// Builds the grid in the outermost scope; a nested scope finds g_grid set, owns nothing and leaves
// it alone on destruction. The box covers the nodes, the picked points and the heights from the
// base to the top storey, so that the work to come falls into proper cells and not into the
// clamped border ones.
FrameSearchScope::FrameSearchScope() : owner(g_grid == nullptr) {
  if (!owner) return;
  auto* G = new SearchGrid;
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  auto take = [&](double x, double y, double z) {
    const double v[3] = {x, y, z};
    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], v[k]), hi[k] = std::max(hi[k], v[k]);
  };
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    const ModelNode* n = Model().nodes.GetAt(p);
    take(n->x, n->y, n->z);
  }
  for (const NodePoint& q : g_scopeHint) take(q.x, q.y, q.z);
  if (Model().storeyConfig.storeyCount > 0) {
    // With no node and no picked point yet, lo still exceeds hi; 0 is then taken for x and y so
    // that the storey heights alone give a valid box.
    take(lo[0] > hi[0] ? 0 : lo[0], lo[1] > hi[1] ? 0 : lo[1], Model().storeyConfig.GetElevation(0));
    take(lo[0], lo[1], Model().storeyConfig.GetElevation(Model().storeyConfig.storeyCount));
  }
  if (lo[0] > hi[0]) lo[0] = lo[1] = lo[2] = hi[0] = hi[1] = hi[2] = 0;
  double ext = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
  // The longest side gets about 48 cells, and a cell is at least ten node spacings wide, so a
  // query padded by one spacing touches few neighbours. A box of 96 by 48 by 0 with a small
  // spacing gives h = 2 and 49 x 25 x 1 cells.
  G->h = std::max(ext / 48, 10 * Model().drawOptions.NodeSpacing);
  if (G->h <= 0) G->h = 1;
  for (int k = 0; k < 3; ++k) {
    G->lo[k] = lo[k];
    G->n[k] = std::clamp(static_cast<int>((hi[k] - lo[k]) / G->h) + 1, 1, 64);
  }
  size_t cells = static_cast<size_t>(G->n[0]) * G->n[1] * G->n[2];
  G->nodeCells.Reset(cells, static_cast<size_t>(Model().nodes.GetCount()) + 1024);
  // The expected counts merely reserve room; an element usually takes several entries, hence the
  // factor 3.
  G->frameCells.Reset(cells, 3 * static_cast<size_t>(FrameData().table.GetCount()) + 1024);
  g_grid = G;
  FrameData().addedHook = SearchIndexAddFrame;
  for (int p = 0; p < Model().nodes.GetCount(); ++p) G->AddNode(Model().nodes.GetAt(p)->number);
  for (int p = 0; p < FrameData().table.GetCount(); ++p) G->AddFrame(FrameData().table.GetAt(p)->number);
}

FrameSearchScope::~FrameSearchScope() {
  if (!owner) return;
  FrameData().addedHook = nullptr;
  delete g_grid;
  g_grid = nullptr;
}

// Does nothing without an open grid or for an invalid number, so it can be called without testing
// first.
void SearchIndexAddNode(int number) {
  if (g_grid && Model().nodes.IsValidID(number)) g_grid->AddNode(number);
}

// A node at the point (kept in the search grid while one is open).
static int MakeNode(const NodePoint& p) {
  int before = Model().nodes.GetCount();
  int n = AddNode(p);
  // AddNode can return a node that already exists, which the grid holds already; the count tells
  // whether one was really added. A result of 0 or less is treated as failure by the callers.
  if (n > 0 && Model().nodes.GetCount() != before) SearchIndexAddNode(n);
  return n;
}

// How the running generation takes its points: the tool box's generation method (1 one point
// for a column, two for a beam; 2 continuous; 3 a window; 4 a segment with a count; 5 four
// corners; 6 an arc), which the store keeps as its generation mode.
static int GenerationShape() { return Model().nodeGenerationMode; }

// ---------------------------------------------------------------------------------------------
// Splitting

void SplitFrameAtNode(int number, int n) {
  if (!FrameData().table.IsValidID(number) || !Model().nodes.IsValidID(n)) return;
  {
    const FrameElement* e = FrameData().table.GetByID(number);
    if (n == e->nodeI || n == e->nodeJ || !Model().nodes.IsValidID(e->nodeI) || !Model().nodes.IsValidID(e->nodeJ))
      return;
    if (!StrictlyInside(Pt(*Model().nodes.GetByID(n)), Pt(*Model().nodes.GetByID(e->nodeI)),
                        Pt(*Model().nodes.GetByID(e->nodeJ))))
      return;
  }
  const int oldJ = FrameData().table.GetByID(number)->nodeJ;
  int f = 0;
  {
    MemberEventPause pause;  // the second half is reported with the split
    f = AddFrameElement(n, oldJ, true);
  }
  // Nothing of the old element has been changed up to here, so a failed insertion needs no repair.
  if (f == 0) return;
  FrameElement* E = FrameData().table.GetByID(number);
  FrameElement* F = FrameData().table.GetByID(f);
  const int loadCount = FrameLoadData().loads.GetCount();
  // Must be made while E is still whole and before split loads are appended: it takes the
  // undivided element and the length of the load table at this moment.
  auto* undo = new FrameSplitUndo(0, *E, f, n, loadCount);
  const double L0 = E->Length();
  LowerNodeCount(E->nodeJ);
  E->nodeJ = n;
  RaiseNodeCount(n);
  F->CopyProperties(*E, true);
  E->rigidZoneJ = 0;
  F->rigidZoneI = 0;
  const double L1 = E->Length();
  for (size_t k = 0; k < E->cables.size(); ++k) {
    FrameCable& c = E->cables[k];
    float oldPij = c.Pij;
    // The cable's end values differ by the element length, rising or falling, so the value at the
    // cut is L1 away from Pii. With Pii 0, Pij 6 and L1 = 2, E gets 0 to 2 and F 2 to 6; with 6
    // and 0, E gets 6 to 4 and F 4 to 0.
    c.Pij = static_cast<float>(c.Pij > c.Pii ? c.Pii + L1 : c.Pii - L1);
    if (k < F->cables.size()) {
      F->cables[k].Pii = c.Pij;
      F->cables[k].Pij = oldPij;
    }
  }
  Model().undo.Add(undo);
  // Load records are referred to by 1-based number. The original record is left as it is, and its
  // two parts are looked up or appended as records of their own, one for each half. Entries
  // without a valid case or number are passed over.
  for (int i = 0; i < E->loads.GetCount(); ++i) {
    LoadCaseEntry ent = E->loads.GetAt(i);
    int num = ent.GetInt();
    if (ent.loadCase < 1 || num < 1 || num > FrameLoadData().loads.GetCount()) continue;
    FrameLoad first, second;
    FrameLoadData().loads.GetAt(num - 1).Split(L0, L1, first, second);
    int a = FindOrAddFrameLoad(first);
    int b = FindOrAddFrameLoad(second);
    // Fetched again after the load table may have grown, rather than carried over from before the
    // calls.
    E = FrameData().table.GetByID(number);
    F = FrameData().table.GetByID(f);
    E->loads[i].SetInt(a);
    for (int j = 0; j < F->loads.GetCount(); ++j)
      if (F->loads.GetAt(j).loadCase == ent.loadCase) F->loads[j].SetInt(b);
  }
  // Reported last, when both halves have their nodes, properties, cables and loads.
  NotifyElementSplit(kKindFrames, number, number, f, n);
}

void SplitFramesAtNode(int n) {
  if (!Model().nodes.IsValidID(n)) return;
  if (g_grid) {
    P3 p = Pt(*Model().nodes.GetByID(n));
    // Query returns its own list, so elements that the splits add to the grid do not disturb this
    // loop.
    for (int num : g_grid->Query(g_grid->frameCells, g_grid->frameStamp, p, p, Model().drawOptions.NodeSpacing))
      SplitFrameAtNode(num, n);
    return;
  }
  // The table can grow during this walk. A new half that comes up later has n as an end and is
  // left alone.
  for (int pos = 0; pos < FrameData().table.GetCount(); ++pos)
    SplitFrameAtNode(FrameData().table.GetAt(pos)->number, n);
}

// ---------------------------------------------------------------------------------------------
// Adding with splits

void AddFrameSplitAtNodes(int a, int b) {
  if (Model().project.NoSplitAtNodes) {
    AddFrameElement(a, b, false);
    return;
  }
  if (!Model().nodes.IsValidID(a) || !Model().nodes.IsValidID(b) || a == b) return;
  const ModelNode& A = *Model().nodes.GetByID(a);
  const ModelNode& B = *Model().nodes.GetByID(b);
  const P3 pa = Pt(A), pb = Pt(B);
  // Which nodes may split the line: 1 those of the same storey (or of the work plane without
  // storeys), 2 those in the elevation plane, 3 any node.
  int mode = 3;
  if ((A.storey == B.storey && A.storey >= 0) || (A.IsOnWorkPlane() && B.IsOnWorkPlane()))
    mode = 1;
  else if (Model().viewSettings.viewMode == 2 && NodeInElevationPlane(A) && NodeInElevationPlane(B))
    mode = 2;
  const bool storeys = Model().storeyConfig.storeyCount > 0;
  // Nodes on the automatic mesh layer are skipped unless the project allows splitting at them; a
  // negative value switches this filter off.
  const int autoLayer = Model().project.SplitAtAutoMeshNodes ? -2 : GetAutoMeshLayer(true);
  const int storeyA = A.storey;
  // The split list: node and distance from a (grows as needed).
  std::vector<std::pair<int, double>> list{{a, 0.0}};
  auto consider = [&](const ModelNode& q) {
    if (q.number == a || q.number == b) return;
    if (mode == 1 && (storeys ? q.storey != storeyA : !q.IsOnWorkPlane())) return;
    if (mode == 2 && !NodeInElevationPlane(q)) return;
    if (autoLayer >= 0 && q.layer == autoLayer) return;
    P3 p = Pt(q);
    if (!StrictlyInside(p, pa, pb)) return;
    list.emplace_back(q.number, Dist(p, pa));
  };
  if (g_grid) {
    for (int num : g_grid->Query(g_grid->nodeCells, g_grid->nodeStamp, pa, pb, Model().drawOptions.NodeSpacing))
      if (Model().nodes.IsValidID(num)) consider(*Model().nodes.GetByID(num));
  } else if (mode == 1 && storeys && storeyA >= 0 && StoreyRecords() && storeyA <= Model().storeyConfig.storeyCount) {
    // Mode 1 would refuse nodes of other storeys anyway, so the storey's own list is enough. It is
    // sorted to give the same ascending order as a grid query.
    const NumberList& L = StoreyRecords()[storeyA].nodes;
    std::vector<int> nums(L.GetCount());
    for (int i = 0; i < L.GetCount(); ++i) nums[i] = L.GetAt(i);
    std::sort(nums.begin(), nums.end());
    for (int num : nums)
      if (Model().nodes.IsValidID(num)) consider(*Model().nodes.GetByID(num));
  } else {
    for (int p = 0; p < Model().nodes.GetCount(); ++p) consider(*Model().nodes.GetAt(p));
  }
  list.emplace_back(b, Dist(pb, pa));
  // Elements present now that cross a-b.
  std::vector<int> present;
  if (g_grid) {
    present = g_grid->Query(g_grid->frameCells, g_grid->frameStamp, pa, pb, Model().drawOptions.NodeSpacing);
  } else {
    present.reserve(static_cast<size_t>(FrameData().table.GetCount()));
    for (int p = 0; p < FrameData().table.GetCount(); ++p) present.push_back(FrameData().table.GetAt(p)->number);
  }
  for (int num : present) {
    if (!FrameData().table.IsValidID(num)) continue;
    const FrameElement* e = FrameData().table.GetByID(num);
    if (!Model().nodes.IsValidID(e->nodeI) || !Model().nodes.IsValidID(e->nodeJ)) continue;
    if (e->nodeI == a || e->nodeI == b || e->nodeJ == a || e->nodeJ == b) {
      // Sharing an end: a crossing can only be that end, which the node scan has seen.
      continue;
    }
    P3 X;
    if (!Crossing(pa, pb, Pt(*Model().nodes.GetByID(e->nodeI)), Pt(*Model().nodes.GetByID(e->nodeJ)), X)) continue;
    // Can return a nearby existing node instead of a new one. The mode and layer filters do not
    // apply here, so a node they skipped can still enter the list as the end of a touching
    // element.
    int c = MakeNode({X.x, X.y, X.z});
    if (c <= 0) continue;
    e = FrameData().table.GetByID(num);
    if (c != e->nodeI && c != e->nodeJ) SplitFrameAtNode(num, c);
    // Several elements may meet at the same point, and the node scan may have found it already; a
    // second entry is avoided. The distance is measured to the node itself, which may lie slightly
    // off X.
    if (c != a && c != b && std::none_of(list.begin(), list.end(), [&](const auto& q) { return q.first == c; }))
      list.emplace_back(c, Dist(Pt(*Model().nodes.GetByID(c)), pa));
  }
  std::stable_sort(list.begin(), list.end(), [](const auto& x, const auto& y) { return x.second < y.second; });
  for (size_t i = 0; i + 1 < list.size(); ++i)
    if (list[i].first != list[i + 1].first) AddFrameElement(list[i].first, list[i + 1].first, false);
}

// ---------------------------------------------------------------------------------------------
// Columns

int CreateNodeBelow(int n) {
  if (!Model().nodes.IsValidID(n)) return 0;
  const ModelNode& N = *Model().nodes.GetByID(n);
  double h = 0;
  if (Model().storeyConfig.storeyCount <= 0) {
    h = FrameData().columnGen.columnLength;
  } else if (N.storey > 0) {
    int s = N.storey;
    int t = std::clamp(s - FrameData().columnGen.storeysSpanned, 0, Model().storeyConfig.storeyCount);
    h = Model().storeyConfig.GetElevation(s) - Model().storeyConfig.GetElevation(t);
  }
  if (std::fabs(h) < Model().drawOptions.VerticalNodeSpacing) return 0;
  NodePoint p{N.x, N.y, N.z - h};
  int lower = MakeNode(p);
  if (lower <= 0) return 0;
  if (!Model().project.NoSplitAtNodes) {
    // Elements already passing through either end are cut there, so that the column is connected
    // to them.
    SplitFramesAtNode(n);
    SplitFramesAtNode(lower);
  }
  return lower;
}

void AddColumnBelowNode(int n) {
  int16_t& span = FrameData().columnGen.storeysSpanned;
  if (Model().storeyConfig.storeyCount <= 0 || (span >= -1 && span <= 1)) {
    if (int lower = CreateNodeBelow(n)) AddFrameSplitAtNodes(n, lower);
    return;
  }
  // A column reaching over several storeys is made storey by storey, with a node on every floor
  // it passes, so that each storey holds its own column (storey lists, drifts, floors that later
  // take the node) instead of one member whose middle no floor can reach. It stops at the base
  // (or at the top storey when it reaches up).
  const int16_t wanted = span, step = span > 0 ? 1 : -1;
  // CreateNodeBelow reads the span from the store, so it is set to one storey for the loop and
  // must be put back afterwards, also when the loop stops early. A span of 3 from storey 2 gives
  // the columns 2-1 and 1-0 and then ends at the base.
  span = step;
  for (int k = 0, top = n; k != wanted; k += step) {
    const int lower = CreateNodeBelow(top);
    if (!lower) break;
    AddFrameSplitAtNodes(top, lower);
    top = lower;
  }
  span = wanted;
}

// Tests the first four points in plan, z being ignored: the turn at all four corners must have the
// same sign. Either direction round the quadrilateral passes; a crossed order fails by mixed
// signs, and collinear or repeated points, like a vertical quadrilateral, fail by a turn near
// zero. The caller must supply at least four points.
static bool ConvexQuad(const std::vector<NodePoint>& p) {
  double sign = 0;
  for (int i = 0; i < 4; ++i) {
    const NodePoint &a = p[i], &b = p[(i + 1) % 4], &c = p[(i + 2) % 4];
    double cz = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    if (std::fabs(cz) < 1e-12) return false;
    if (sign == 0)
      sign = cz;
    else if ((cz > 0) != (sign > 0))
      return false;
  }
  return true;
}

// Asks for a pair of counts in the input bubble ("%d %d", the last pair offered), again after the
// refusal while either is below least; false on cancel.
static bool AskPair(const char* prompt, int least, const char* refusal, int& c1, int& c2) {
  for (;;) {
    CString text = FormatC("%d %d", c1, c2);
    if (!UI().InputText(prompt, text)) return false;
    int v[2] = {0, 0};
    ExtractInts(text, 2, nullptr, v);
    if (v[0] >= least && v[1] >= least) {
      c1 = v[0], c2 = v[1];
      return true;
    }
    UI().ShowMessageBox(refusal);
  }
}
static bool AskCount(const char* prompt, int least, const char* refusal, int& c) {
  for (;;) {
    CString text = FormatC("%d", c);
    if (!UI().InputText(prompt, text)) return false;
    int v = 0;
    ExtractInts(text, 1, nullptr, &v);
    if (v >= least) {
      c = v;
      return true;
    }
    UI().ShowMessageBox(refusal);
  }
}

// The refusals of the column generation: no column below storey 0, and columns only on the plan.
static bool ColumnsRefused() {
  if (Model().storeyConfig.storeyCount > 0 && Model().storeyConfig.currentStorey == 0) {
    UI().ShowMessageBox("0层已下不能有柱！");
    return true;
  }
  if (Model().viewSettings.viewMode != 1) {
    UI().ShowMessageBox("只能在平面工作平台下生成柱单元！");
    return true;
  }
  return false;
}

// Refusals come before the undo group is opened, so they leave no trace. The picked points must be
// in g_scopeHint before the scope is built, since its box is laid out from them; the current
// operation is changed for the duration and then restored.
void GenerateColumns(const std::vector<NodePoint>& pts) {
  if (ColumnsRefused()) return;
  g_scopeHint = pts;
  const int saved = Model().viewSettings.currentOperation;
  Model().viewSettings.currentOperation = 81;
  Model().undo.BeginGroup();
  {
    FrameSearchScope scope;
    if (GenerationShape() == 1 && !pts.empty()) {
      if (int n = MakeNode(pts[0])) AddColumnBelowNode(n);
    } else if (GenerationShape() == 4 && pts.size() >= 2) {
      int c = FrameData().columnGen.segmentColumns;
      if (AskCount("请输入沿着捕捉的线段生成柱单元数目（含两端）：", 2, "生成的柱单元数目必须大于等于2！", c)) {
        FrameData().columnGen.segmentColumns = c;
        // The ends are included, so c columns leave c - 1 gaps: c = 3 gives the fractions 0, 0.5
        // and 1. The least count of 2 keeps the divisor from being zero.
        for (int k = 0; k < c; ++k)
          if (int n = MakeNode(Lerp(pts[0], pts.back(), static_cast<double>(k) / (c - 1)))) AddColumnBelowNode(n);
      }
    } else if (GenerationShape() == 5 && pts.size() >= 4) {
      if (!ConvexQuad(pts)) {
        UI().ShowMessageBox("多边形可能不是凸多边形，或者形状很差，单元生成失败！");
      } else {
        int c1 = FrameData().columnGen.gridColumns1, c2 = FrameData().columnGen.gridColumns2;
        if (AskPair("输入沿边1-2和2-3生成的柱单元数（含端点，数字表示捕捉时第几个点）:", 2,
                    "生成的柱单元数目必须都大于等于2！", c1, c2)) {
          FrameData().columnGen.gridColumns1 = c1;
          FrameData().columnGen.gridColumns2 = c2;
          for (int i = 0; i < c2; ++i) {
            // Ai moves along the side from point 1 to 4 and Bi from 2 to 3; the columns are spaced
            // evenly between them. Counts of 4 and 3 give 12 columns. A failed node is reported
            // and the remaining ones are still made.
            NodePoint Ai = Lerp(pts[0], pts[3], static_cast<double>(i) / (c2 - 1));
            NodePoint Bi = Lerp(pts[1], pts[2], static_cast<double>(i) / (c2 - 1));
            for (int j = 0; j < c1; ++j) {
              int n = MakeNode(Lerp(Ai, Bi, static_cast<double>(j) / (c1 - 1)));
              if (n <= 0)
                UI().ShowMessageBox("单元生成过程中节点生成失败！");
              else
                AddColumnBelowNode(n);
            }
          }
        }
      }
    }
  }
  Model().undo.EndGroup();
  Model().viewSettings.currentOperation = saved;
  g_scopeHint.clear();
  UI().SetModelModified(true);
}

// Accepts the window's corners in either order; points on its border do not count. The column tops
// are gathered in full before the first column is made, otherwise the lower nodes created on the
// way could be taken as tops themselves.
void GenerateColumnsInWindow(int x1, int y1, int x2, int y2) {
  if (ColumnsRefused()) return;
  const int left = std::min(x1, x2), right = std::max(x1, x2), top = std::min(y1, y2), bottom = std::max(y1, y2);
  auto inside = [&](const NodePoint& p) {
    const ScreenPoint q = ToScreen(p);
    return q.x > left && q.x < right && q.y > top && q.y < bottom;
  };
  // The column tops: with the pick mode on the axis grids (and grids to pick), every grid
  // intersection at the height of the work level; otherwise the nodes shown.
  std::vector<NodePoint> tops;
  std::vector<int> nodes;
  const AxisGridState& grids = AxisGrids();
  if (Model().viewSettings.pickMode == 1 && !grids.points.empty()) {
    for (const auto& g : grids.points) {
      double w[3];
      VekView().transform.FromPlaneCoords(g.first, g.second, w);
      const NodePoint p{w[0], w[1], Model().viewSettings.workPlaneZ};
      if (inside(p)) tops.push_back(p);
    }
  } else {
    for (int q = 0; q < Model().nodes.GetCount(); ++q) {
      const ModelNode& m = *Model().nodes.GetAt(q);
      if (m.IsShown(true, false) && inside({m.x, m.y, m.z})) nodes.push_back(m.number);
    }
  }
  g_scopeHint = tops;
  const int saved = Model().viewSettings.currentOperation;
  Model().viewSettings.currentOperation = 81;
  Model().undo.BeginGroup();
  {
    FrameSearchScope scope;
    for (const NodePoint& p : tops)
      if (int n = MakeNode(p)) nodes.push_back(n);
    for (int n : nodes) AddColumnBelowNode(n);
  }
  Model().undo.EndGroup();
  Model().viewSettings.currentOperation = saved;
  g_scopeHint.clear();
  UI().SetModelModified(true);
}

// Follows the same frame as the column generation: hint, undo group, search scope, then the points
// by generation method. Elements go through AddFrameSplitAtNodes, so they are also joined to what
// is already on their line.
void GenerateFrames(const std::vector<NodePoint>& pts) {
  g_scopeHint = pts;
  Model().undo.BeginGroup();
  {
    FrameSearchScope scope;
    if ((GenerationShape() == 1 || GenerationShape() == 2) && pts.size() >= 2) {
      int a = MakeNode(pts[0]), b = MakeNode(pts[1]);
      if (a > 0 && b > 0) AddFrameSplitAtNodes(a, b);
    } else if (GenerationShape() == 4 && pts.size() >= 2) {
      int a = MakeNode(pts[0]), b = MakeNode(pts.back());
      int c = FrameData().columnGen.segmentFrames;
      if (a > 0 && b > 0 && AskCount("请输入沿着捕捉的线段生成梁柱单元数目:", 1, "单元生成数必须大于0！", c)) {
        FrameData().columnGen.segmentFrames = c;
        int prev = a;
        // Starts at the first point, with k = c falling on the last one: c = 4 gives 0.25, 0.5,
        // 0.75 and 1. The least count of 1 keeps the division valid.
        for (int k = 1; k <= c; ++k) {
          int n = MakeNode(Lerp(pts[0], pts.back(), static_cast<double>(k) / c));
          if (n > 0) AddFrameSplitAtNodes(prev, n);
          prev = n;
        }
      }
    } else if (GenerationShape() == 5 && pts.size() >= 4) {
      if (!ConvexQuad(pts)) {
        UI().ShowMessageBox("多边形可能不是凸多边形，或者形状很差，单元生成失败！");
      } else {
        int m1 = FrameData().columnGen.gridFrames1, m2 = FrameData().columnGen.gridFrames2;
        if (AskPair("输入沿边1-2和2-3生成的单元数（数字表示捕捉时第几个点）:", 1, "单元生成数必须大于0！", m1, m2)) {
          FrameData().columnGen.gridFrames1 = m1;
          FrameData().columnGen.gridFrames2 = m2;
          // The nodes are stored row by row, m1 + 1 to a row, and are all made before the first
          // element. For m1 = 3 and m2 = 2 there are 12 nodes, 9 spans along side 1-2 and 8 along
          // side 2-3. If a node fails, no element of the grid is added, though nodes made before
          // it stay.
          std::vector<int> nodes(static_cast<size_t>(m1 + 1) * (m2 + 1));
          bool ok = true;
          for (int i = 0; i <= m2 && ok; ++i) {
            NodePoint Ai = Lerp(pts[0], pts[3], static_cast<double>(i) / m2);
            NodePoint Bi = Lerp(pts[1], pts[2], static_cast<double>(i) / m2);
            for (int j = 0; j <= m1 && ok; ++j) {
              int n = MakeNode(Lerp(Ai, Bi, static_cast<double>(j) / m1));
              if (n <= 0) {
                UI().ShowMessageBox("单元生成过程中节点生成失败！");
                ok = false;
              }
              nodes[static_cast<size_t>(i) * (m1 + 1) + j] = n;
            }
          }
          for (int i = 0; i <= m2 && ok; ++i)
            for (int j = 0; j <= m1; ++j) {
              int n = nodes[static_cast<size_t>(i) * (m1 + 1) + j];
              if (j < m1) AddFrameSplitAtNodes(n, nodes[static_cast<size_t>(i) * (m1 + 1) + j + 1]);
              if (i < m2) AddFrameSplitAtNodes(n, nodes[static_cast<size_t>(i + 1) * (m1 + 1) + j]);
            }
        }
      }
    }
  }
  Model().undo.EndGroup();
  g_scopeHint.clear();
  UI().SetModelModified(true);
}

// Divides the selected elements into divideCount equal parts and clears their selection. The
// numbers are collected first because the splits add elements to the table being walked.
void DivideSelectedFrames() {
  if (FrameData().divideCount < 2) return;
  std::vector<int> chosen;
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    FrameElement* e = FrameData().table.GetAt(p);
    if (e->selected) {
      e->selected = 0;
      chosen.push_back(e->number);
    }
  }
  Model().undo.BeginGroup();
  for (int num : chosen) {
    if (!FrameData().table.IsValidID(num)) continue;
    NodePoint I, J;
    // The ends are copied before the first split, so the fractions refer to the original length
    // while the element itself gets shorter.
    if (!FrameData().table.GetByID(num)->GetEnds(I, J)) continue;
    for (int k = 1; k <= FrameData().divideCount; ++k) {
      int n = MakeNode(Lerp(J, I, static_cast<double>(k) / FrameData().divideCount));
      if (n <= 0) break;
      SplitFrameAtNode(num, n);
    }
  }
  Model().undo.EndGroup();
  UI().SetModelModified(true);
}
