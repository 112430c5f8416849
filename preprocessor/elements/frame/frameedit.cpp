// frameedit: editing commands, merging and sorting of beam-columns.
#include "frame/frameedit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/modelkinds.h"
#include "model/interaction.h"
#include "model/othersections.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "view/drawhelpers.h"
#include "view/geometry.h"
#include "frame/framedraw.h"
#include "frame/frameelement.h"
#include "frame/framegen.h"
#include "frame/framepick.h"
#include "frame/framesection.h"

namespace {
double Dist(const NodePoint& a, const NodePoint& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}
}  // namespace

void AssignAxialOnly() {
  const uint8_t choice = static_cast<uint8_t>(FrameLoadData().input.axialOnlyChoice & 0xFF);
  Frames::EditSelected([&](FrameElement& e) {
    // The undo record is built from the element before the change, here and in the other edits, so
    // it must stay ahead of the assignment.
    Model().undo.Add(new FrameAxialOnlyUndo(e));
    e.axialOnly = choice;
  });
}

void AssignFrameSection() {
  Model().currentProperty.Clamp();
  Frames::EditSelected([](FrameElement& e) {
    Model().undo.Add(new FrameSectionUndo(e));
    e.TakeCurrentSection();
  });
}

void AssignColumnRotation() {
  Frames::EditSelected([](FrameElement& e) {
    Model().undo.Add(new FrameRotationUndo(e));
    // The angle is entered in degrees and stored in radians: 90 becomes about 1.5708.
    e.rotation = static_cast<float>(FrameData().columnGen.angle * 0.017453292519943295);
    e.SetDefaultLocalAxes();
  });
}

void AssignRigidZones() {
  Frames::EditSelected([](FrameElement& e) {
    // Checked per member and before the undo record, so a member that is too short is reported and
    // left untouched while the others are still processed.
    if (!e.RigidZonesFit(FrameData().rigidZoneParams[0], FrameData().rigidZoneParams[1])) {
      UI().ShowMessageBox("刚域尺寸超出单元长度!");
      return;
    }
    Model().undo.Add(new FrameRigidZoneUndo(e));
    e.rigidZoneI = FrameData().rigidZoneParams[0];
    e.rigidZoneJ = FrameData().rigidZoneParams[1];
    // Entries 0 and 1 of the parameters are the two zone lengths; entries 2 to 5 are the four
    // eccentricities.
    for (int i = 0; i < 4; ++i) e.eccentricity[i] = FrameData().rigidZoneParams[2 + i];
  });
}

void AssignOutputSections() {
  // The clamped count is written back to the project. Each element stores it less 2, so 2 to 11
  // becomes 0 to 9, and 5 is stored as 3.
  Model().project.outputSectionCount = static_cast<int16_t>(std::clamp<int>(Model().project.outputSectionCount, 2, 11));
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    FrameElement* e = FrameData().table.GetAt(p);
    if (!Frames::Addressed(*e)) continue;
    e->selected = 0;
    e->outputSections = static_cast<uint8_t>(Model().project.outputSectionCount - 2);
  }
  UI().SetModelModified(true);
}

// Eccentricities and length count as equal within the model's node spacing, so nearly identical
// input reuses a table entry instead of adding another.
static bool CableEqual(const CableRecord& a, const CableRecord& b) {
  const double t = Model().drawOptions.NodeSpacing;
  return std::fabs(a.Di - b.Di) <= t && std::fabs(a.Dc - b.Dc) <= t && std::fabs(a.Dj - b.Dj) <= t &&
         std::fabs(a.L - b.L) <= t && std::fabs(a.T - b.T) <= 1e-10;
}
static bool CableEmpty(const CableRecord& c) { return std::fabs(c.T) <= 1e-10 || std::fabs(c.L) <= 1e-10; }

void AssignCables(const NodePoint& start, const NodePoint& end) {
  CableInput& in = Model().cableInput;
  // The length comes from the two picked points and must be set before CableEmpty and CableEqual,
  // which both read it. Two coincident points therefore make the cable empty.
  in.cable.L = static_cast<float>(Dist(start, end));
  int number = 0;
  // number is 1-based with 0 for not found, which also ends the search at the first match. A new
  // cable is appended, so its number is the table's new count.
  if (!CableEmpty(in.cable)) {
    for (int i = 0; i < Model().cables.GetCount() && !number; ++i)
      if (CableEqual(Model().cables.GetAt(i), in.cable)) number = i + 1;
    if (!number) {
      if (!Model().cables.Add(in.cable)) return;
      number = Model().cables.GetCount();
    }
  } else if (in.mode == 1) {
    return;
  }
  Model().undo.BeginGroup();
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    FrameElement* e = FrameData().table.GetAt(p);
    NodePoint I, J;
    // Both ends must lie near the line from start to end; a member that only touches or crosses it
    // is passed over.
    if (!e->GetEnds(I, J) || !NearSegment(I, start, end, false) || !NearSegment(J, start, end, false)) continue;
    Model().undo.Add(new FrameCableUndo(*e));
    if (in.mode == 2)
      e->cables.clear();
    else
      e->cables.push_back({number, static_cast<float>(Dist(start, I)), static_cast<float>(Dist(start, J))});
    e->selected = 0;
  }
  Model().undo.EndGroup();
  UI().PumpMessages(500);
  UI().SetModelModified(true);
}

void ApplyEndReleases() {
  Frames::EditSelected([](FrameElement& e) {
    Model().undo.Add(new FrameReleaseUndo(e));
    // Copies six one-byte flags, so both arrays must keep at least six entries in the same order.
    std::memcpy(e.releases, Model().endReleaseInput, 6);
  });
}

void ReverseLocalAxes() {
  Frames::EditSelected([](FrameElement& e) {
    Model().undo.Add(new FrameLocalAxesUndo(e));
    for (double& v : e.axisVector) v = -v;
  });
}

void DefineLocalAxes(int axis, bool pointMode, const double dir[3]) {
  Frames::EditSelected([&](FrameElement& e) {
    NodePoint I, J;
    double a[3];
    if (!e.GetEnds(I, J) || !e.GetAxisVector(1, a)) return;
    double D[3] = {dir[0], dir[1], dir[2]};
    if (pointMode) {
      // In point mode dir is a position, so the member's midpoint is subtracted to get a direction
      // from the member to that point.
      D[0] -= (I.x + J.x) / 2, D[1] -= (I.y + J.y) / 2, D[2] -= (I.z + J.z) / 2;
    }
    // a x (D x a): the part of D square to the axis.
    double da = D[0] * a[0] + D[1] * a[1] + D[2] * a[2];
    double P[3] = {D[0] - da * a[0], D[1] - da * a[1], D[2] - da * a[2]};
    double n = std::sqrt(P[0] * P[0] + P[1] * P[1] + P[2] * P[2]);
    // A direction along the member leaves nothing square to it, and dividing by n would fail.
    // Returning before the undo record leaves the element unchanged.
    if (n <= 1e-10) {
      UI().ShowMessageBox("局部坐标定义错, 2或3轴的方向不能与单元轴向接近.");
      return;
    }
    Model().undo.Add(new FrameLocalAxesUndo(e));
    e.rotation = 0;
    e.axisKind = static_cast<uint8_t>(axis);
    for (int i = 0; i < 3; ++i) e.axisVector[i] = P[i] / n;
  });
}

void ToggleEndRelease(int cx, int cy) {
  Frames::EditSelected([&](FrameElement& e) {
    NodePoint I, J;
    if (!e.GetEnds(I, J)) return;
    const ScreenPoint i = ToScreen(I), j = ToScreen(J);
    Model().undo.Add(new FrameReleaseUndo(e));
    double di = std::hypot(cx - i.x, cy - i.y), dj = std::hypot(cx - j.x, cy - j.y);
    int k = dj > di ? 0 : 1;  // the I end when J is farther, else the J end
    // If either entry of the end is set, both are cleared; otherwise both become 100. The pair k
    // and k + 3 is the one DrawReleaseMarks reads for that end.
    uint8_t v = (e.releases[k] || e.releases[k + 3]) ? 0 : 100;
    e.releases[k] = e.releases[k + 3] = v;
  });
}

void ShowSelectedFrameInfo() {
  FrameElement* e = TakeFirstSelectedIn(FrameData().table);
  if (!e) return;
  CString right;
  CString left = e->InfoText(&right);
  UI().ShowInfoWindow(Interaction::InfoWindow::kFrame, "梁柱信息显示", left, right);
  UI().PumpMessages(500);
}

// ---------------------------------------------------------------------------------------------
// Merging

void MergeFrames(int a, int b) {
  if (!FrameData().table.IsValidID(a) || !FrameData().table.IsValidID(b) || a == b) return;
  FrameElement* r = FrameData().table.GetByID(a);
  FrameElement* s = FrameData().table.GetByID(b);
  // r is the member that survives, so after the swap it is the one with the higher storey number;
  // on a tie it stays a.
  if (r->storey < s->storey) std::swap(r, s);
  // c0 is the shared node, c1 the far end of r and f the far end of s. For r = 5-6 and s = 6-9,
  // kind is 2, c0 = 6, c1 = 5, f = 9, and r becomes 5-9.
  int kind = 0, c0 = 0, c1 = 0, f = 0;
  if (r->nodeI == s->nodeJ)
    kind = 1, c0 = r->nodeI, c1 = r->nodeJ, f = s->nodeI;
  else if (r->nodeJ == s->nodeI)
    kind = 2, c0 = r->nodeJ, c1 = r->nodeI, f = s->nodeJ;
  else if (r->nodeI == s->nodeI)
    kind = 3, c0 = r->nodeI, c1 = r->nodeJ, f = s->nodeJ;
  else if (r->nodeJ == s->nodeJ)
    kind = 4, c0 = r->nodeJ, c1 = r->nodeI, f = s->nodeI;
  else
    return;
  if (!Model().nodes.IsValidID(c0) || !Model().nodes.IsValidID(c1) || !Model().nodes.IsValidID(f)) return;
  const ModelNode& C0 = *Model().nodes.GetByID(c0);
  NodePoint p0, p1, pf;
  C0.GetPoint(p0);
  Model().nodes.GetByID(c1)->GetPoint(p1);
  Model().nodes.GetByID(f)->GetPoint(pf);
  // Strictly inside c1-f.
  const double P0[3] = {p0.x, p0.y, p0.z}, P1[3] = {p1.x, p1.y, p1.z}, PF[3] = {pf.x, pf.y, pf.z};
  const bool inside = IsPointOnSegment(P0, P1, PF, false, nullptr);
  if (!inside && UI().ShowMessageBox("两单元并非完全在一直线上，是否接强行合并?", kMbYesNo) != kIdYes) return;
  // A count of 2 means only these two members meet at the shared node; any other count needs the
  // user's consent.
  if (C0.elementCount != 2 && UI().ShowMessageBox("公共节点处可能有其它单元相连，是否接强行合并?", kMbYesNo) != kIdYes)
    return;
  // Lengths and undo data must be taken before r gets its new node; the load count is likewise the
  // one before joined loads are added.
  const double Lr = r->Length(), Ls = s->Length();
  auto* undo = new FrameSplitUndo(kind, *r, s->number, c0, FrameLoadData().loads.GetCount());
  // r leaves c0 and joins f, so one count moves between them. The node uses of s are not touched
  // here.
  LowerNodeCount(c0);
  RaiseNodeCount(f);
  if (kind == 1 || kind == 3)
    r->nodeI = f;
  else
    r->nodeJ = f;
  s->live = 0;
  Model().undo.Add(undo);
  // Merge the two load lists case by case.
  const FrameLoad empty;
  auto loadOf = [](const LoadCaseEntry& e) -> const FrameLoad* {
    int n = e.GetInt();
    return n >= 1 && n <= FrameLoadData().loads.GetCount() ? &FrameLoadData().loads.GetAt(n - 1) : nullptr;
  };
  std::vector<std::pair<int, FrameLoad>> joined;
  int i = 0, j = 0;
  // Walks both lists together, which relies on each being in ascending load case order; 1 << 30
  // stands for a finished list. Cases 1, 3 and 2, 3 give 1, 2, 3, with case 3 joined from both
  // members and the empty load filling in elsewhere.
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
    // A joined load that gets no valid number is left out of the merged list.
    if (n > 0) merged.SetCaseValue(LoadCaseEntry::WithNumber(lc, n));
  }
  FrameData().table.GetByID(undo->e)->loads = merged;
  NotifyElementsJoined(kKindFrames, undo->e, undo->f, undo->e);
}

void MergeSelectedFrames() {
  Model().undo.BeginGroup();
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    FrameElement* e = FrameData().table.GetAt(p);
    if (!e->selected || !e->live) continue;
    e->selected = 0;
    const int pn = e->number;
    for (int q = p + 1; q < FrameData().table.GetCount(); ++q) {
      FrameElement* o = FrameData().table.GetAt(q);
      // The first member is checked again for every partner, because MergeFrames may have kept the
      // partner instead. A surviving partner is still selected and gets its own turn later in the
      // outer loop.
      if (o->selected && o->live && FrameData().table.IsValidID(pn) && FrameData().table.GetByID(pn)->live)
        MergeFrames(pn, o->number);
    }
  }
  // Removal waits until both loops are done, since they run over table positions, and it stays
  // inside the undo group so that the whole merge is one step.
  Frames::DeleteMarked(true);
  Model().undo.EndGroup();
  UI().SetModelModified(true);
}
