// nodecommands: node attribute commands, node generation, node information and selection.
#include "model/nodecommands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/interaction.h"
#include "model/modelkinds.h"
#include "model/modelstore.h"
#include "model/settings.h"
#include "model/vekstore.h"
#include "kavellib/kavelfunc.h"

// Carries out the node commands on the store's tables. The attribute commands walk the selection
// through ForSelectedNodes, which consumes it, and take their values from input records that the
// store keeps between commands. Those that change fields of the nodes put one undo record per node
// into a single group, each made before its node changes. Load and mass vectors sit in shared
// tables and nodes hold only their numbers, so a grown table gets an undo record of its own.
// Generation goes through AddNode, while picking compares window positions and changes only the
// selected flags.
static bool ModelXY(const ModelNode& n, double& sx, double& sy) {
  sx = n.x, sy = n.y;
  return true;
}
// The window position of nodes: the view's when it installed one, else the model's x and y.
static auto NodeScreenPosition(VekStore& store) {
  // The hook is read at each call, so a view that installs its function later is picked up without
  // any registration here.
  auto* fn = store.hooks.nodeScreenPosition;
  return fn ? fn : ModelXY;
}

// Calls fn on every selected node in table order, after unselecting it (its image is redrawn
// by the view).
template <class F>
static void ForSelectedNodes(VekStore& store, F fn) {
  // The selection is used up: the flag is cleared before fn runs, so fn must not test it, and
  // repeating a command without a new selection changes nothing. A return inside fn ends the work
  // for that node only.
  for (int p = 0; p < store.nodes.GetCount(); ++p) {
    ModelNode* n = store.nodes.GetAt(p);
    if (!n->selected) continue;
    n->selected = 0;
    n->shown = 1;
    fn(*n);
  }
}

// Vectors a command appended to a shared vector table: undo takes them off the end again and
// redo puts them back, so that undo restores the saved project exactly. Records of the group
// that refer to them are undone before it (they were pushed after it).
class NodeVectorsAddedUndo : public UndoRecord {
 public:
  // The record keeps a reference to the table, so the table must outlive it. `before` is the count
  // from before the command and thus the index of the first added vector.
  NodeVectorsAddedUndo(NodeLoadArray& a, int before) : m_array(a), m_before(before) {}
  int Undo() override {
    m_taken.clear();
    // The vectors are copied before the cut because SetSize drops them. With m_before 3 and a
    // count of 5, indices 3 and 4 are kept and the table shrinks to 3.
    for (int i = m_before; i < m_array.GetCount(); ++i) m_taken.push_back(m_array.GetAt(i));
    m_array.SetSize(m_before);
    return 0;
  }
  int Redo() override {
    // Nodes refer to vectors by position, so they go back only when the table has the length Undo
    // left. Appended at any other length they would get other numbers than the nodes' entries
    // hold.
    if (m_array.GetCount() == m_before)
      for (const Vector6& v : m_taken) m_array.Add(v);
    return 0;
  }

 private:
  NodeLoadArray& m_array;
  int m_before;
  std::vector<Vector6> m_taken;
};

// Pushes the record when the table grew since `before`.
static void NoteVectorsAdded(VekStore& store, NodeLoadArray& a, int before) {
  // A command that found all its vectors already in the table has nothing to take back and pushes
  // no record.
  if (a.GetCount() > before) store.undo.Add(new NodeVectorsAddedUndo(a, before));
}

// ---------------------------------------------------------------------------------------------
// Attributes

void ApplyNodeLoad(VekStore& store) {
  const int lc = store.project.currentLoadCase;
  // The input counts components from 1 to 6 and the array from 0 to 5; clamping keeps an input
  // outside that range from indexing beyond the vector.
  const int c = std::clamp<int>(store.nodeLoadInput.component, 1, 6) - 1;
  store.undo.BeginGroup();
  const int vectorsBefore = store.nodeLoadVectors.GetCount();
  ForSelectedNodes(store, [&](ModelNode& n) {
    Vector6 v;
    // The operation works on a copy of the vector the node has in this load case. An entry whose
    // number lies outside the table is treated like a missing one.
    if (const LoadCaseEntry* e = n.loads.FindCase(lc)) {
      int idx = e->GetInt();
      if (idx >= 1 && idx <= store.nodeLoadVectors.GetCount()) v = store.nodeLoadVectors.GetAt(idx - 1);
    }
    // With a component at 10 and an input of 4, operation 1 gives 4, operation 2 gives 14,
    // operation 3 gives 6 and operation 4 gives 0. Operation 5 clears all components, and any
    // other number leaves the vector as it was.
    switch (store.nodeLoadInput.operation) {
      case 1: v.v[c] = store.nodeLoadInput.value; break;
      case 2: v.v[c] += store.nodeLoadInput.value; break;
      case 3: v.v[c] -= store.nodeLoadInput.value; break;
      case 4: v.v[c] = 0; break;
      case 5: v.Clear(); break;
      default: break;
    }
    // Other nodes may share the old vector, so it is not edited in place: the node is pointed at
    // an equal or newly added one instead.
    int index = FindOrAddNodeLoadVector(v);
    store.undo.Add(new NodeLoadListUndo(n));
    n.loads.SetCaseValue(LoadCaseEntry::WithNumber(lc, index));  // index 0 removes the case
  });
  NoteVectorsAdded(store, store.nodeLoadVectors, vectorsBefore);
  store.undo.EndGroup();
  CommandDone();
}

// A command that sets one attribute of the selected nodes: each node's undo record (Undo),
// then set(node), all in one undo group.
template <class Undo, class Set>
static void ChangeSelectedNodes(VekStore& store, Set set) {
  store.undo.BeginGroup();
  ForSelectedNodes(store, [&](ModelNode& n) {
    // The record must be built before set runs, while the node still has its old value.
    store.undo.Add(new Undo(n));
    set(n);
  });
  store.undo.EndGroup();
  CommandDone();
}

void ApplyNodeTemperature(VekStore& store) {
  ChangeSelectedNodes<NodeTemperatureUndo>(store, [&](ModelNode& n) { n.temperature = store.nodeTemperatureInput; });
}

void ApplyNodeTower(VekStore& store) {
  // Refused before the walk starts, so the selection survives and the command can be repeated with
  // a corrected number.
  if (store.nodeTowerInput < 1) {
    UI().ShowMessageBox("塔号必须大于0！");
    return;
  }
  // The node stores the tower in one byte. An input of 300 becomes 255; the cast alone would wrap
  // it to 44.
  ChangeSelectedNodes<NodeTowerUndo>(
      store, [&](ModelNode& n) { n.tower = static_cast<uint8_t>(std::min<int>(store.nodeTowerInput, 255)); });
}

void ApplyNodeRestraint(VekStore& store) {
  ChangeSelectedNodes<NodeRestraintUndo>(store, [&](ModelNode& n) {
    // Bit j holds restraint j. Choice 1 sets it, 0 clears it and any other value leaves it alone,
    // so nodes with different restraints can be changed in one direction only. Restraint 5 with
    // choice[1] = 1 and choice[2] = 0 becomes 7, then 3.
    for (int j = 0; j < 6; ++j) {
      if (store.nodeRestraintChoice[j] == 1) n.restraint = static_cast<uint8_t>(n.restraint | (1u << j));
      if (store.nodeRestraintChoice[j] == 0) n.restraint = static_cast<uint8_t>(n.restraint & ~(1u << j));
    }
  });
}

void ApplyNodeMass(VekStore& store) {
  const int vectorsBefore = store.nodeMassVectors.GetCount();
  // One lookup serves every selected node, since all get the same mass. It comes before the
  // group's first record, so the growth of the table is already known when NoteVectorsAdded is
  // called.
  const int index = FindOrAddNodeMassVector(store.nodeMassInput);  // the input is made absolute
  store.undo.BeginGroup();
  NoteVectorsAdded(store, store.nodeMassVectors, vectorsBefore);
  ForSelectedNodes(store, [&store, index](ModelNode& n) {
    store.undo.Add(new NodeMassUndo(n));
    n.massIndex = index;
  });
  store.undo.EndGroup();
  CommandDone();
}

void ApplyGroundSpring(VekStore& store) {
  ForSelectedNodes(store, [&](ModelNode& n) {
    NodeSpring s;
    s.kind = store.springInput.kind;
    s.oneWay = store.springInput.oneWay;
    s.stiffness = store.springInput.stiffness;
    s.node1 = n.number;
    // With toPoint the input vector is a target point and each node gets its own direction towards
    // it: a node at (1, 2, 3) with target (1, 2, 10) gets (0, 0, 7). Otherwise all nodes share the
    // vector as typed.
    const double at[3] = {n.x, n.y, n.z};
    for (int i = 0; i < 3; ++i)
      s.direction[i] = store.springInput.toPoint ? store.springInput.vector[i] - at[i] : store.springInput.vector[i];
    AddOrMergeSpring(s, store.springInput.mode == 1);
  });
  CommandDone();
}

void ApplyLinkSpring(VekStore& store, const NodePoint& a, const NodePoint& b) {
  // Works on two picked points and ignores the selection. A result below 1 means that no node was
  // found at the point.
  int first = FindNodeAt(a), second = FindNodeAt(b);
  if (first < 1 || second < 1) {
    UI().ShowMessageBox("没有捕捉到节点！");
    return;
  }
  NodeSpring s;
  s.kind = store.springInput.kind;
  s.oneWay = store.springInput.oneWay;
  s.stiffness = store.springInput.stiffness;
  s.node1 = first;
  s.node2 = second;
  AddOrMergeSpring(s, true);
  CommandDone();
}

void ReverseGroundSprings(VekStore& store) {
  ForSelectedNodes(store, [&](ModelNode& n) {
    for (int p = 0; p < store.springs.GetCount(); ++p) {
      NodeSpring* s = store.springs.GetAt(p);
      // A node2 of 0 or less marks a spring to the ground; springs linking two nodes keep their
      // direction. As a spring has one node1, it is reversed once per command at most.
      if (s->node2 <= 0 && s->node1 == n.number)
        for (double& d : s->direction) d = -d;
    }
  });
  CommandDone();
}

void ApplyPrescribedDisplacement(VekStore& store) {
  // Checked before the walk, so that an incomplete template does not cost the user the selection.
  if (!store.nodeDispTemplate.IsComplete()) {
    UI().ShowMessageBox("指定节点位移的数据不全，可能没有输入位移或者没有输入方向！");
    return;
  }
  ForSelectedNodes(store, [&](ModelNode& n) {
    // Each node starts from a fresh copy. Subtracting positions in the template itself would carry
    // one node's offset over to the next.
    NodeDisplacement d = store.nodeDispTemplate;
    d.node = n.number;
    if (store.dispDirectionToPoint) {
      const double at[3] = {n.x, n.y, n.z};
      for (int i = 0; i < 3; ++i) d.direction[i] = static_cast<float>(store.nodeDispTemplate.direction[i] - at[i]);
    }
    // An entry that IsSameDirection matches is overwritten in place; otherwise a new one is added,
    // so a node can hold displacements in several directions.
    for (int i = 0; i < store.nodeDisps.GetCount(); ++i)
      if (store.nodeDisps.GetAt(i).IsSameDirection(d)) {
        *store.nodeDisps.ElementAt(i) = d;
        return;
      }
    store.nodeDisps.Add(d);
  });
  CommandDone();
}

void SplitElementsAtNodes(VekStore& store) {
  UI().ShowStatusText("正在拆分单元...");
  store.undo.BeginGroup();
  ForSelectedNodes(store, [&](ModelNode& n) {
    // Walls first, then the beam-columns through the node: the kinds from the registry's end.
    const std::vector<ElementKindHooks>& kinds = ElementKinds();
    // Kinds that have no splitAtNode function are passed over. The node goes in by number, not by
    // reference.
    for (auto h = kinds.rbegin(); h != kinds.rend(); ++h)
      if (h->splitAtNode) h->splitAtNode(n.number);
  });
  store.undo.EndGroup();
  CommandDone();
}

void ShowNodeInfo(VekStore& store) {
  ModelNode* n = TakeFirstSelectedIn(store.nodes);
  if (!n) return;
  n->ShowInfo();
  // Each prescribed displacement of the node in a read-only displacement panel of its own.
  for (int i = 0; i < store.nodeDisps.GetCount(); ++i)
    if (store.nodeDisps.GetAt(i).node == n->number) {
      // The panel's data goes through the command's own input template, which afterwards keeps the
      // last displacement shown.
      store.nodeDispTemplate = store.nodeDisps.GetAt(i);
      UI().ShowNodeDisplacement();
    }
  UI().PumpMessages(500);
}

void ShowPointDistance(VekStore& store, const NodePoint& a, const NodePoint& b) {
  // The differences are signed, second point minus first; only the distance is independent of the
  // picking order.
  const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  char text[256];
  std::snprintf(text, sizeof text, "距离=%.6g\r\nX坐标差值=%.6g\r\nY坐标差值=%.6g\r\nZ坐标差值=%.6g",
                std::sqrt(dx * dx + dy * dy + dz * dz), dx, dy, dz);
  UI().ShowInfoText("两点间距与坐标差", text);
}

// ---------------------------------------------------------------------------------------------
// Generation

// Closest points of the lines P + s (Q - P) and R + t (S - R): false for parallel lines.
static bool ClosestOnLines(const NodePoint& P, const NodePoint& Q, const NodePoint& R, const NodePoint& S, double& s,
                           double& t, double& gap) {
  const double u[3] = {Q.x - P.x, Q.y - P.y, Q.z - P.z}, v[3] = {S.x - R.x, S.y - R.y, S.z - R.z};
  const double w[3] = {P.x - R.x, P.y - R.y, P.z - R.z};
  auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  const double a = dot(u, u), b = dot(u, v), c = dot(v, v), d = dot(u, w), e = dot(v, w);
  // This is |u|²|v|² times the squared sine of the angle between the lines, hence 0 when they are
  // parallel.
  const double den = a * c - b * b;
  // Comparing with a * c makes the parallel test independent of the lines' lengths: it refuses
  // angles below about 1e-6 radians. The tests of a and c refuse lines whose two points coincide.
  // On false, s, t and gap are not set.
  if (a < 1e-20 || c < 1e-20 || den <= 1e-12 * a * c) return false;
  // Neither parameter is limited to 0 .. 1. For P (0,0,0), Q (4,0,0), R (1,-1,0), S (1,1,0): a =
  // 16, b = 0, c = 4, d = -4, e = 2, den = 64, so s = 0.25 and t = 0.5, both at (1,0,0) with gap
  // 0.
  s = (b * e - c * d) / den;
  t = (a * e - b * d) / den;
  NodePoint x = Lerp(P, Q, s), y = Lerp(R, S, t);
  gap = std::sqrt((x.x - y.x) * (x.x - y.x) + (x.y - y.y) * (x.y - y.y) + (x.z - y.z) * (x.z - y.z));
  return true;
}

// Whether the segments P-Q and R-S cross (within the tolerance, ends included).
static bool SegmentsCross(double tolerance, const NodePoint& P, const NodePoint& Q, const NodePoint& R,
                          const NodePoint& S) {
  double s, t, gap;
  // Parallel segments count as not crossing, even when they overlap.
  if (!ClosestOnLines(P, Q, R, S, s, t, gap)) return false;
  return gap <= tolerance && s >= 0 && s <= 1 && t >= 0 && t <= 1;
}

void GenerateNodes(VekStore& store, const std::vector<NodePoint>& pts) {
  store.undo.BeginGroup();
  // The cases leave by break, not return, so that the undo group opened above is closed on every
  // path, cancelled input included.
  switch (store.nodeGenerationMode) {
    case 1:
      if (!pts.empty()) AddNode(pts[0]);
      break;
    case 4: {
      if (pts.size() < 2) break;
      CString text = FormatC("%d", store.nodeSegmentCount);
      if (!UI().InputText("请输入沿线段生成的节点数（含两端点）:", text)) break;
      int count = 0;
      if (ExtractInts(text, 1, nullptr, &count) < 1 || count < 2) {
        UI().ShowMessageBox("输入的数字错误：小于2");
        break;
      }
      // Stored only once it has passed the check, so a refused or cancelled input leaves the old
      // count as the next proposal.
      store.nodeSegmentCount = count;
      // A count of 5 gives the fractions 0, 0.25, 0.5, 0.75 and 1. The check for at least 2 also
      // keeps the divisor from being 0.
      for (int k = 0; k < count; ++k) AddNode(Lerp(pts[0], pts[1], double(k) / (count - 1)));
      break;
    }
    case 5:
      if (pts.size() < 4) break;
      // The corners must run around the quadrilateral. Only the two pairs of opposite edges are
      // tested, as neighbouring edges meet at a corner anyway.
      if (SegmentsCross(store.planeTolerance, pts[0], pts[3], pts[1], pts[2]) ||
          SegmentsCross(store.planeTolerance, pts[0], pts[1], pts[2], pts[3])) {
        UI().ShowMessageBox("四边形的两条边相交,节点生成失败!");
        break;
      }
      GenerateQuadNodes(store, pts[0], pts[1], pts[2], pts[3]);
      break;
    case 7: {
      if (pts.size() < 4) break;
      double s, t, gap;
      // The lines are taken as unlimited, so the node may lie on an extension of either one. Where
      // they miss each other within the tolerance, it is placed on the first line.
      if (ClosestOnLines(pts[0], pts[1], pts[2], pts[3], s, t, gap) && gap <= store.planeTolerance)
        AddNode(Lerp(pts[0], pts[1], s));
      break;
    }
    default: break;
  }
  store.undo.EndGroup();
  UI().SetModelModified(true);
}

void GenerateQuadNodes(VekStore& store, const NodePoint& A, const NodePoint& B, const NodePoint& C,
                       const NodePoint& D) {
  int c12 = 0, c23 = 0;
  for (;;) {
    CString text = FormatC("%d %d", store.nodeQuadCounts[0], store.nodeQuadCounts[1]);
    // Cancelling adds nothing. The undo group belongs to GenerateNodes, which closes it after this
    // return.
    if (!UI().InputText("输入沿边1-2和2-3生成的节点数（含两端点，数字表示捕捉时第几个点）:", text)) return;
    // The zeros make an input with fewer than two numbers fail the test below and ask again.
    int c[2] = {0, 0};
    ExtractInts(text, 2, nullptr, c);
    if (c[0] >= 2 && c[1] >= 2) {
      c12 = c[0], c23 = c[1];
      break;
    }
    UI().ShowMessageBox("两边生成的节点数必须同时大于2");
  }
  store.nodeQuadCounts[0] = c12, store.nodeQuadCounts[1] = c23;
  // Each pass lays one row from edge 1-4 to edge 2-3, both ends first, then the points between.
  // Counts 4 and 3 give rows at 0, 0.5 and 1, each with inner nodes at 1/3 and 2/3: 12 points in
  // all.
  for (int i = 0; i < c23; ++i) {
    const double f = double(i) / (c23 - 1);
    NodePoint P = Lerp(A, D, f), Q = Lerp(B, C, f);
    // A failed AddNode stops the generation; the nodes added so far stay, inside the caller's undo
    // group.
    if (!AddNode(P) || !AddNode(Q)) {
      UI().ShowMessageBox("内存不够, 无法继续!");
      return;
    }
    for (int j = 1; j <= c12 - 2; ++j)
      if (!AddNode(Lerp(P, Q, double(j) / (c12 - 1)))) {
        UI().ShowMessageBox("内存不够, 无法继续!");
        return;
      }
  }
}

bool AddNodeAtTypedPoint(VekStore& store, const NodePoint& p) {
  // The result is true whatever AddNode did with the point.
  AddNodeAtRelativePoint(store, p);
  return true;
}

void AddNodeAtRelativePoint(VekStore& store, const NodePoint& p) {
  store.undo.BeginGroup();
  // The point is used as given; no offset to a reference point is added here.
  AddNode(p);
  store.undo.EndGroup();
  UI().SetModelModified(true);
}

// ---------------------------------------------------------------------------------------------
// Selection

// Calls fn(node, sx, sy) for every node shown in the view (IsShown with the view test) that has
// a window position.
template <class Fn>
static void ForShownNodesOnScreen(VekStore& store, bool storeyRange, Fn fn) {
  const auto screen = NodeScreenPosition(store);
  for (int p = 0; p < store.nodes.GetCount(); ++p) {
    ModelNode* n = store.nodes.GetAt(p);
    double sx, sy;
    // The order matters: sx and sy have no value until screen has returned true.
    if (n->IsShown(true, storeyRange) && screen(*n, sx, sy)) fn(*n, sx, sy);
  }
}

bool SelectNodesInRect(VekStore& store, double ax, double ay, double bx, double by, bool toggle, bool storeyRange) {
  // The corners may come in any order, so the rectangle can be dragged in any direction.
  const double x0 = std::min(ax, bx), x1 = std::max(ax, bx), y0 = std::min(ay, by), y1 = std::max(ay, by);
  bool hit = false;
  ForShownNodesOnScreen(store, storeyRange, [&](ModelNode& n, double sx, double sy) {
    // The comparisons are strict: a node exactly on the border is outside, and a rectangle without
    // width or height hits nothing.
    if (!(sx > x0 && sx < x1 && sy > y0 && sy < y1)) return;
    // Set for every node inside, even one that stays as it was or gets unselected: the result
    // tells of a hit, not of a change.
    hit = true;
    if (!n.selected)
      n.selected = 1;
    else if (toggle)
      n.selected = 0;
  });
  return hit;
}

bool PickNode(VekStore& store, double x, double y, bool toggle, double pickTarget) {
  const double r = 3 * pickTarget;
  ModelNode* best = nullptr;
  // Starting at r turns the square of the quick test into a circle: a node in the square's corner,
  // farther away than r, is not taken. Of nodes equally near, the first in table order wins.
  double bestD = r;
  ForShownNodesOnScreen(store, false, [&](ModelNode& n, double sx, double sy) {
    if (!(std::fabs(sx - x) < r && std::fabs(sy - y) < r)) return;
    double d = std::hypot(sx - x, sy - y);
    if (d < bestD) best = &n, bestD = d;
  });
  if (!best) return false;
  // Unselects only a node that was selected while toggle is set; in all other cases the node ends
  // up selected.
  best->selected = best->selected && toggle ? 0 : 1;
  return true;
}

// ---------------------------------------------------------------------------------------------

static void ScaleInputs(VekStore& store, double F, double, double L) {
  // Stiffness is force per length: with F = 1000 and L = 1000 the number stays the same.
  store.springInput.stiffness *= F / L;
  // Components 1 to 3 scale as forces, 4 to 6 as moments: with F = 1000 and L = 1000 a moment
  // grows by 1e6. The input has to follow the units, as the next ApplyNodeLoad uses it
  // unconverted.
  store.nodeLoadInput.value *= store.nodeLoadInput.component <= 3 ? F : F * L;
}

void InstallNodeCommands(VekStore& store) { RegisterUnitScaler(store, ScaleInputs); }
