// frameedit: editing commands, merging and sorting of beam-columns.
#include "elements/frame/frameedit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/modelkinds.h"
#include "app/interaction.h"
#include "app/othersections.h"
#include "app/settings.h"
#include "app/storeys.h"
#include "app/tables.h"
#include "elements/frame/frameelement.h"
#include "elements/frame/framegen.h"
#include "elements/frame/framepick.h"
#include "elements/frame/framesection.h"

namespace {
template <class F>
void ForSelected(F f) {
  g_UndoBuffer.BeginGroup();
  for (int p = 0; p < FrameTable.GetCount(); ++p) {
    FrameElement* e = FrameTable.GetAt(p);
    if (!e->selected) continue;
    e->selected = 0;
    f(*e);
  }
  g_UndoBuffer.EndGroup();
  UI().SetModelModified(true);
}
double Dist(const NodePoint& a, const NodePoint& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}
// p on the segment a-b, ends included, within the node spacing.
bool OnSegment(const NodePoint& p, const NodePoint& a, const NodePoint& b) {
  const double tol = g_DrawOptions.NodeSpacing;
  double ab[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, ap[3] = {p.x - a.x, p.y - a.y, p.z - a.z};
  double L = std::sqrt(ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2]);
  if (L <= tol) return false;
  double h = (ap[0] * ab[0] + ap[1] * ab[1] + ap[2] * ab[2]) / (L * L), l = tol / L;
  if (h < -l || h > 1 + l) return false;
  double c[3] = {ap[1] * ab[2] - ap[2] * ab[1], ap[2] * ab[0] - ap[0] * ab[2], ap[0] * ab[1] - ap[1] * ab[0]};
  return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / L < tol;
}
}  // namespace

void AssignAxialOnly() {
  const uint8_t choice = static_cast<uint8_t>(g_FrameLoadInput.axialOnlyChoice & 0xFF);
  ForSelected([&](FrameElement& e) {
    g_UndoBuffer.Add(new FrameAxialOnlyUndo(e));
    e.axialOnly = choice;
  });
}

void AssignFrameSection() {
  g_CurrentProperty.Clamp();
  ForSelected([](FrameElement& e) {
    g_UndoBuffer.Add(new FrameSectionUndo(e));
    e.TakeCurrentSection();
  });
}

void AssignColumnRotation() {
  ForSelected([](FrameElement& e) {
    g_UndoBuffer.Add(new FrameRotationUndo(e));
    e.rotation = static_cast<float>(g_ColumnGenParams.angle * 0.017453292519943295);
    e.SetDefaultLocalAxes();
  });
}

void AssignRigidZones() {
  ForSelected([](FrameElement& e) {
    if (!e.RigidZonesFit(g_RigidZoneParams[0], g_RigidZoneParams[1])) {
      UI().ShowMessageBox("刚域尺寸超出单元长度!");
      return;
    }
    g_UndoBuffer.Add(new FrameRigidZoneUndo(e));
    e.rigidZoneI = g_RigidZoneParams[0];
    e.rigidZoneJ = g_RigidZoneParams[1];
    for (int i = 0; i < 4; ++i) e.eccentricity[i] = g_RigidZoneParams[2 + i];
  });
}

void AssignOutputSections() {
  g_ProjectData.outputSectionCount = static_cast<int16_t>(std::clamp<int>(g_ProjectData.outputSectionCount, 2, 11));
  for (int p = 0; p < FrameTable.GetCount(); ++p) {
    FrameElement* e = FrameTable.GetAt(p);
    if (!e->selected) continue;
    e->selected = 0;
    e->outputSections = static_cast<uint8_t>(g_ProjectData.outputSectionCount - 2);
  }
  UI().SetModelModified(true);
}

static bool CableEqual(const CableRecord& a, const CableRecord& b) {
  const double t = g_DrawOptions.NodeSpacing;
  return std::fabs(a.Di - b.Di) <= t && std::fabs(a.Dc - b.Dc) <= t && std::fabs(a.Dj - b.Dj) <= t &&
         std::fabs(a.L - b.L) <= t && std::fabs(a.T - b.T) <= 1e-10;
}
static bool CableEmpty(const CableRecord& c) { return std::fabs(c.T) <= 1e-10 || std::fabs(c.L) <= 1e-10; }

void AssignCables(const NodePoint& start, const NodePoint& end) {
  CableInput& in = g_CableInput;
  in.cable.L = static_cast<float>(Dist(start, end));
  int number = 0;
  if (!CableEmpty(in.cable)) {
    for (int i = 0; i < g_CableArray.GetCount() && !number; ++i)
      if (CableEqual(g_CableArray.GetAt(i), in.cable)) number = i + 1;
    if (!number) {
      if (!g_CableArray.Add(in.cable)) return;
      number = g_CableArray.GetCount();
    }
  } else if (in.mode == 1) {
    return;
  }
  g_UndoBuffer.BeginGroup();
  for (int p = 0; p < FrameTable.GetCount(); ++p) {
    FrameElement* e = FrameTable.GetAt(p);
    NodePoint I, J;
    if (!e->GetEnds(I, J) || !OnSegment(I, start, end) || !OnSegment(J, start, end)) continue;
    g_UndoBuffer.Add(new FrameCableUndo(*e));
    if (in.mode == 2)
      e->cables.clear();
    else
      e->cables.push_back({number, static_cast<float>(Dist(start, I)), static_cast<float>(Dist(start, J))});
    e->selected = 0;
  }
  g_UndoBuffer.EndGroup();
  UI().PumpMessages(500);
  UI().SetModelModified(true);
}

void ApplyEndReleases() {
  ForSelected([](FrameElement& e) {
    g_UndoBuffer.Add(new FrameReleaseUndo(e));
    std::memcpy(e.releases, g_EndReleaseInput, 6);
  });
}

void ReverseLocalAxes() {
  ForSelected([](FrameElement& e) {
    g_UndoBuffer.Add(new FrameLocalAxesUndo(e));
    for (double& v : e.axisVector) v = -v;
  });
}

void DefineLocalAxes(int axis, bool pointMode, const double dir[3]) {
  ForSelected([&](FrameElement& e) {
    NodePoint I, J;
    double a[3];
    if (!e.GetEnds(I, J) || !e.GetAxisVector(1, a)) return;
    double D[3] = {dir[0], dir[1], dir[2]};
    if (pointMode) {
      D[0] -= (I.x + J.x) / 2, D[1] -= (I.y + J.y) / 2, D[2] -= (I.z + J.z) / 2;
    }
    // a x (D x a): the part of D square to the axis.
    double da = D[0] * a[0] + D[1] * a[1] + D[2] * a[2];
    double P[3] = {D[0] - da * a[0], D[1] - da * a[1], D[2] - da * a[2]};
    double n = std::sqrt(P[0] * P[0] + P[1] * P[1] + P[2] * P[2]);
    if (n <= 1e-10) {
      UI().ShowMessageBox("局部坐标定义错, 2或3轴的方向不能与单元轴向接近.");
      return;
    }
    g_UndoBuffer.Add(new FrameLocalAxesUndo(e));
    e.rotation = 0;
    e.axisKind = static_cast<uint8_t>(axis);
    for (int i = 0; i < 3; ++i) e.axisVector[i] = P[i] / n;
  });
}

void ToggleEndRelease(int cx, int cy) {
  ForSelected([&](FrameElement& e) {
    NodePoint I, J;
    if (!e.GetEnds(I, J)) return;
    const double a[3] = {I.x, I.y, I.z}, b[3] = {J.x, J.y, J.z};
    int xi, yi, xj, yj;
    g_FrameToScreen(a, xi, yi);
    g_FrameToScreen(b, xj, yj);
    g_UndoBuffer.Add(new FrameReleaseUndo(e));
    double di = std::hypot(cx - xi, cy - yi), dj = std::hypot(cx - xj, cy - yj);
    int k = dj > di ? 0 : 1;  // the I end when J is farther, else the J end
    uint8_t v = (e.releases[k] || e.releases[k + 3]) ? 0 : 100;
    e.releases[k] = e.releases[k + 3] = v;
  });
}

void ShowSelectedFrameInfo() {
  for (int p = 0; p < FrameTable.GetCount(); ++p) {
    FrameElement* e = FrameTable.GetAt(p);
    if (!e->selected) continue;
    e->selected = 0;
    CString right;
    CString left = e->InfoText(&right);
    UI().ShowInfoText("梁柱信息显示", right.IsEmpty() ? left : left + "\r\n" + right);
    UI().PumpMessages(500);
    return;
  }
}

void ShowLocalAxes() {
  for (int p = 0; p < FrameTable.GetCount(); ++p) {
    FrameElement* e = FrameTable.GetAt(p);
    if (!e->selected) continue;
    e->selected = 0;
    if (e->axisKind == 0) {
      UI().ShowMessageBox("单元局部坐标没定义,跳过这单元!");
      continue;
    }
    char buf[160];
    std::snprintf(buf, sizeof buf, "%d\r\n%.4g %.4g %.4g", e->axisKind, e->axisVector[0], e->axisVector[1],
                  e->axisVector[2]);
    UI().ShowInfoText("局部坐标参数", buf);
    UI().PumpMessages(500);
    return;
  }
}

// ---------------------------------------------------------------------------------------------
// Merging

void MergeFrames(int a, int b) {
  if (!FrameTable.IsValidID(a) || !FrameTable.IsValidID(b) || a == b) return;
  FrameElement* r = FrameTable.GetByID(a);
  FrameElement* s = FrameTable.GetByID(b);
  if (r->storey < s->storey) std::swap(r, s);
  int kind = 0, c0 = 0, c1 = 0, f = 0;
  if (r->nodeI == s->nodeJ) kind = 1, c0 = r->nodeI, c1 = r->nodeJ, f = s->nodeI;
  else if (r->nodeJ == s->nodeI) kind = 2, c0 = r->nodeJ, c1 = r->nodeI, f = s->nodeJ;
  else if (r->nodeI == s->nodeI) kind = 3, c0 = r->nodeI, c1 = r->nodeJ, f = s->nodeJ;
  else if (r->nodeJ == s->nodeJ) kind = 4, c0 = r->nodeJ, c1 = r->nodeI, f = s->nodeI;
  else return;
  if (!NodeTable.IsValidID(c0) || !NodeTable.IsValidID(c1) || !NodeTable.IsValidID(f)) return;
  const ModelNode& C0 = *NodeTable.GetByID(c0);
  NodePoint p0, p1, pf;
  C0.GetPoint(p0);
  NodeTable.GetByID(c1)->GetPoint(p1);
  NodeTable.GetByID(f)->GetPoint(pf);
  // Strictly inside c1-f.
  const double tol = g_DrawOptions.NodeSpacing;
  double L = Dist(p1, pf);
  bool inside = false;
  if (L > tol) {
    double ab[3] = {pf.x - p1.x, pf.y - p1.y, pf.z - p1.z}, ap[3] = {p0.x - p1.x, p0.y - p1.y, p0.z - p1.z};
    double h = (ap[0] * ab[0] + ap[1] * ab[1] + ap[2] * ab[2]) / (L * L);
    double c[3] = {ap[1] * ab[2] - ap[2] * ab[1], ap[2] * ab[0] - ap[0] * ab[2], ap[0] * ab[1] - ap[1] * ab[0]};
    inside = h > tol / L && h < 1 - tol / L && std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / L < tol;
  }
  if (!inside && UI().ShowMessageBox("两单元并非完全在一直线上，是否接强行合并?", kMbYesNo) != kIdYes) return;
  if (C0.elementCount != 2 && UI().ShowMessageBox("公共节点处可能有其它单元相连，是否接强行合并?", kMbYesNo) != kIdYes)
    return;
  const double Lr = r->Length(), Ls = s->Length();
  auto* undo = new FrameSplitUndo(kind, *r, s->number, c0, FrameLoadArray.GetCount());
  LowerNodeCount(c0);
  RaiseNodeCount(f);
  if (kind == 1 || kind == 3)
    r->nodeI = f;
  else
    r->nodeJ = f;
  s->live = 0;
  g_UndoBuffer.Add(undo);
  // Merge the two load lists case by case.
  const FrameLoad empty;
  auto loadOf = [](const LoadCaseEntry& e) -> const FrameLoad* {
    int n = e.GetInt();
    return n >= 1 && n <= FrameLoadArray.GetCount() ? &FrameLoadArray.GetAt(n - 1) : nullptr;
  };
  std::vector<std::pair<int, FrameLoad>> joined;
  int i = 0, j = 0;
  while (i < r->loads.GetCount() || j < s->loads.GetCount()) {
    int cr = i < r->loads.GetCount() ? r->loads.GetAt(i).loadCase : 1 << 30;
    int cs = j < s->loads.GetCount() ? s->loads.GetAt(j).loadCase : 1 << 30;
    const FrameLoad* A = &empty;
    const FrameLoad* B = &empty;
    int lc = std::min(cr, cs);
    if (cr == lc) {
      if (const FrameLoad* x = loadOf(r->loads.GetAt(i))) A = x;
      ++i;
    }
    if (cs == lc) {
      if (const FrameLoad* x = loadOf(s->loads.GetAt(j))) B = x;
      ++j;
    }
    FrameLoad out;
    out.Join(Lr, Ls, *A, *B, kind);
    joined.emplace_back(lc, out);
  }
  LoadCaseList merged;
  for (auto& [lc, ld] : joined) {
    int n = FindOrAddFrameLoad(ld);
    if (n > 0) merged.SetCaseValue(LoadCaseEntry::WithNumber(lc, n));
  }
  FrameTable.GetByID(undo->e)->loads = merged;
  NotifyElementsJoined(kKindFrames, undo->e, undo->f, undo->e);
}

void MergeSelectedFrames() {
  g_UndoBuffer.BeginGroup();
  for (int p = 0; p < FrameTable.GetCount(); ++p) {
    FrameElement* e = FrameTable.GetAt(p);
    if (!e->selected || !e->live) continue;
    e->selected = 0;
    const int pn = e->number;
    for (int q = p + 1; q < FrameTable.GetCount(); ++q) {
      FrameElement* o = FrameTable.GetAt(q);
      if (o->selected && o->live && FrameTable.IsValidID(pn) && FrameTable.GetByID(pn)->live) MergeFrames(pn, o->number);
    }
  }
  DeleteMarkedFrames(true);
  g_UndoBuffer.EndGroup();
  UI().SetModelModified(true);
}

// ---------------------------------------------------------------------------------------------
// Sorting

// Ranks of the values in runs: a run starts at a value and takes every later value within the
// tolerance of its first, so equal-within-tolerance coordinates compare equal and the order is
// a strict weak order whatever the data.
static std::vector<int> RunRanks(const std::vector<double>& v, double tol) {
  std::vector<size_t> idx(v.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  std::sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return v[a] < v[b]; });
  std::vector<int> rank(v.size());
  int run = -1;
  double start = 0;
  for (size_t k = 0; k < idx.size(); ++k) {
    double x = v[idx[k]];
    if (run < 0 || x - start > tol) ++run, start = x;
    rank[idx[k]] = run;
  }
  return rank;
}

void SortFrames() {
  const int n = FrameTable.GetCount();
  if (n == 0) return;
  struct Key {
    int number, group;
    int r[3];
  };
  std::vector<Key> keys(static_cast<size_t>(n));
  std::vector<double> mid[3];
  for (auto& m : mid) m.resize(static_cast<size_t>(n));
  const int mode = g_ProjectData.SortMode;
  for (int p = 0; p < n; ++p) {
    const FrameElement* e = FrameTable.GetAt(p);
    Key& k = keys[static_cast<size_t>(p)];
    k.number = e->number;
    if (mode == 20)
      k.group = e->sectionKind == 2 ? 2 : e->sectionKind == 1 ? 1 : 0;
    else if (mode == 8 || g_StoreyConfig.storeyCount <= 0)
      k.group = e->layer;
    else
      k.group = e->storey;
    NodePoint I{}, J{};
    e->GetEnds(I, J);
    mid[0][p] = (I.x + J.x) / 2, mid[1][p] = (I.y + J.y) / 2, mid[2][p] = (I.z + J.z) / 2;
  }
  UI().ShowStatusText("正在排序梁柱单元...");
  int axes[3] = {2, 0, 1};  // Z, X, Y
  switch (mode) {
    case 2: axes[0] = 2, axes[1] = 1, axes[2] = 0; break;
    case 3: axes[0] = 0, axes[1] = 1, axes[2] = 2; break;
    case 4: axes[0] = 0, axes[1] = 2, axes[2] = 1; break;
    case 5: axes[0] = 1, axes[1] = 0, axes[2] = 2; break;
    case 6: axes[0] = 1, axes[1] = 2, axes[2] = 0; break;
    default: break;
  }
  for (int a = 0; a < 3; ++a) {
    std::vector<int> rk = RunRanks(mid[axes[a]], g_DrawOptions.NodeSpacing);
    for (int p = 0; p < n; ++p) keys[static_cast<size_t>(p)].r[a] = rk[static_cast<size_t>(p)];
  }
  auto less = [mode](const Key& x, const Key& y) {
    if (mode == 20) return x.group != y.group ? x.group < y.group : x.number < y.number;
    if (mode == 7 || mode == 8) {
      bool nx = x.group < 0, ny = y.group < 0;
      if (nx != ny) return ny;
      return x.group != y.group ? x.group < y.group : x.number < y.number;
    }
    for (int a = 0; a < 3; ++a)
      if (x.r[a] != y.r[a]) return x.r[a] < y.r[a];
    return x.number < y.number;
  };
  std::sort(keys.begin(), keys.end(), less);
  bool ordered = true;
  for (int p = 0; p < n && ordered; ++p) ordered = keys[static_cast<size_t>(p)].number == p + 1;
  if (ordered) return;
  std::vector<FrameElement> records;
  records.reserve(static_cast<size_t>(n));
  std::vector<int> table(static_cast<size_t>(FrameTable.LastID()), 0);
  for (int p = 0; p < n; ++p) {
    const Key& k = keys[static_cast<size_t>(p)];
    records.push_back(*FrameTable.GetByID(k.number));
    records.back().number = p + 1;
    table[static_cast<size_t>(k.number - 1)] = p + 1;
  }
  RenumberFramesInStoreyLists(table);
  FrameTable.Clear();
  for (FrameElement& e : records) FrameTable.Add(e);
  g_UndoBuffer.Clear();
  UI().SetModelModified(true);
}
