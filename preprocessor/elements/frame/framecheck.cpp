// framecheck: the checks the data check runs over beam-columns, and the clean-up of the load,
// section and cable records no beam-column uses.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/interaction.h"
#include "model/othersections.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "frame/frameedit.h"
#include "frame/frameelement.h"
#include "kavellib/sectionshape.h"

static CString Text(const char* fmt, int a) {
  // Output longer than the buffer is cut off, still terminated. The format must take exactly one
  // int.
  char buf[512];
  std::snprintf(buf, sizeof buf, fmt, a);
  return CString(buf);
}

// References to windwardList are 1-based and 0 means none. The first pass drops bad references and
// marks the entries still used; then the unmarked entries are deleted and the references that
// remain are renumbered to match.
void CheckWindwardElements() {
  const int n = static_cast<int>(Model().windwardList.size());
  if (n == 0) return;
  std::vector<char> used(static_cast<size_t>(n) + 1, 0);
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    FrameElement* e = FrameData().table.GetAt(p);
    // Out-of-range numbers are zeroed first, because these values index used here and newNumber in
    // the last pass without another check.
    if (e->windward1 < 0 || e->windward1 > n) e->windward1 = 0;
    if (e->windward2 < 0 || e->windward2 > n) e->windward2 = 0;
    if (!e->windward1 && !e->windward2) continue;
    const ModelNode* I = Model().nodes.IsValidID(e->nodeI) ? Model().nodes.GetByID(e->nodeI) : nullptr;
    if (e->IsHorizontal() && I && I->storey > 0 && I->onStoreyFloor) {
      // An element with one reference also marks slot 0. That has no effect, as the loops below
      // start at 1 and newNumber[0] stays 0.
      used[static_cast<size_t>(e->windward1)] = used[static_cast<size_t>(e->windward2)] = 1;
    } else {
      UI().ShowMessageBox(Text("%d号单元不是正好处在某楼层上的梁单元, 不能作为迎风单元, 相关数据将被清除!", e->number));
      // Both references go, so an entry that only this element named stays unmarked and is deleted
      // below.
      e->windward1 = e->windward2 = 0;
    }
  }
  // Walls refer to the list too; they keep their own numbers until walls exist in this build.
  std::vector<int> newNumber(static_cast<size_t>(n) + 1, 0);
  int removed = 0;
  // An entry moves down by the number of deleted entries before it: with 1 and 3 used out of 4,
  // the new numbers are 1, 0, 2, 0.
  for (int k = 1; k <= n; ++k) {
    if (!used[static_cast<size_t>(k)]) ++removed;
    newNumber[static_cast<size_t>(k)] = used[static_cast<size_t>(k)] ? k - removed : 0;
  }
  // Erasing from the back keeps the positions of the lower entries, still to be visited, valid.
  for (int k = n; k >= 1; --k)
    if (!used[static_cast<size_t>(k)]) Model().windwardList.erase(Model().windwardList.begin() + (k - 1));
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    FrameElement* e = FrameData().table.GetAt(p);
    e->windward1 = static_cast<int16_t>(newNumber[static_cast<size_t>(e->windward1)]);
    e->windward2 = static_cast<int16_t>(newNumber[static_cast<size_t>(e->windward2)]);
  }
}

// Only incomplete data and refused sections make the result false. The messages on weight, missing
// steel material, axial-only members and dynamic analysis are warnings that let the check pass.
bool CheckFrameSectionData() {
  int first = 0;
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    FrameElement* e = FrameData().table.GetAt(p);
    // Kind 1, the steel sections, may lack a material here; the warning further down covers that.
    // A missing section number fails for every kind.
    if ((e->sectionKind != 1 && e->material <= 0) || e->section <= 0) {
      e->selected = 1;
      if (!first) first = e->number;
    }
  }
  if (first) UI().ShowMessageBox(Text("%1d号梁柱单元材料或截面数据不全，它被设置成选中状态！", first), kMbIconStop);
  // Sections the analysis cannot take: their elements are selected and the first is reported.
  int refused = 0;
  std::string why;
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    FrameElement* e = FrameData().table.GetAt(p);
    // Section numbers are 1-based, so record number - 1 is read. Other kinds number into other
    // tables and must not be looked up in this one.
    if (e->sectionKind != 0 || e->section <= 0 || e->section > Model().sections.GetCount()) continue;
    const SectRecord& r = Model().sections.GetAt(e->section - 1);
    std::string w = kavel::SectionShapeRefusal(r.kind, r.dims, r.name);
    if (w.empty()) continue;
    e->selected = 1;
    // The reason is stored together with the first refused number, so that the later message pairs
    // the right text with the right element, while all refused elements get selected.
    if (!refused) refused = e->number, why = w;
  }
  // Self-weight is formed from the unit weight alone: a material with a density but no unit weight
  // (a steel entered as mass 7.85, weight 0) gives its members mass and no weight. A warning; the
  // data stay as given.
  if (Model().project.SelfWeightFromMaterials)
    for (int p = 0; p < FrameData().table.GetCount(); ++p) {
      const FrameElement* e = FrameData().table.GetAt(p);
      if (e->material <= 0 || e->material > Model().materials.GetCount()) continue;
      const MaterialRecord& m = Model().materials.GetAt(e->material - 1);
      if (m.density > 1e-10 && std::fabs(m.weight) <= 1e-10) {
        UI().ShowMessageBox(CString("材料\"") + m.name.c_str() +
                            "\"的单位体积质量不为零而单位体积重量为零，使用它的梁柱单元(如" +
                            Text("%1d号单元", e->number) + ")有质量而没有自重！");
        // One example element is enough; further members or materials of the same sort are not
        // reported.
        break;
      }
    }
  // A steel member takes its section from the steel library and its material from the material
  // table; without one it is analysed with the section's stiffness but neither weight nor mass.
  // A warning, since the stiffness is right and the user may add the material at any time.
  if (Model().project.SelfWeightFromMaterials || Model().eigen.computeModes)
    for (int p = 0; p < FrameData().table.GetCount(); ++p) {
      const FrameElement* e = FrameData().table.GetAt(p);
      // A number beyond the material table counts as no material, just as 0 does.
      if (e->sectionKind != 1 || (e->material > 0 && e->material <= Model().materials.GetCount())) continue;
      UI().ShowMessageBox(
          Text("%1d号钢截面梁柱单元没有指定材料，分析中它没有自重和质量！请用梁柱材料命令为它指定钢材。", e->number));
      break;
    }
  if (refused)
    UI().ShowMessageBox(Text("%1d号梁柱单元的截面无法用于分析，它被设置成选中状态！\n", refused) + why.c_str(),
                        kMbIconStop);
  bool axial = false;
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    FrameElement* e = FrameData().table.GetAt(p);
    if (e->sectionKind == 2 && e->axialOnly) {
      UI().ShowMessageBox(
          Text("%1d号梁柱单元为变截面单元，不能把它指定为拉压杆，程序将自动取消其拉压杆特性。", e->number));
      // The flag is cleared before axial is updated below, so a varying section does not by itself
      // trigger the dynamic analysis warning.
      e->axialOnly = 0;
    }
    axial = axial || e->axialOnly;
  }
  if (axial && (Model().spectrum.direction1 || Model().spectrum.direction2 || Model().spectrum.vertical ||
                Model().eigen.computeModes || Model().history.analysisOn))
    UI().ShowMessageBox(
        "当前选择了需要进行振型计算、反应谱分析或时程分析，但是结构中包含拉压杆，这有可能造成以上动力分析结果不太理想"
        "！");
  return first == 0 && refused == 0;
}

// Repairs what it finds and therefore returns true every time. The two kinds of axis repair share
// one counter: after five messages the repairs go on silently.
bool CheckFrameLocalAxes() {
  int count = 0;
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    FrameElement* e = FrameData().table.GetAt(p);
    NodePoint I, J;
    if (!e->GetEnds(I, J)) continue;
    if (J.z - I.z > Model().drawOptions.VerticalNodeSpacing) std::swap(e->nodeI, e->nodeJ);
    if (e->axisKind == 0) {
      if (count < 5) UI().ShowMessageBox(Text("第%1d号梁柱单元缺局部坐标系，系统将自动定义!", e->number));
      e->SetDefaultLocalAxes();
      ++count;
      continue;
    }
    double a[3];
    if (e->GetAxisVector(1, a)) {
      // The stored axis vector must be perpendicular to axis 1. For unit vectors a product of 0.01
      // is about 0.6 degrees off a right angle.
      double d = a[0] * e->axisVector[0] + a[1] * e->axisVector[1] + a[2] * e->axisVector[2];
      if (std::fabs(d) > 0.01) {
        if (count < 5)
          UI().ShowMessageBox(Text("第%1d号梁柱单元上的节点可能被移动过，局部坐标系需重新定义！", e->number));
        e->SetDefaultLocalAxes();
        ++count;
      }
    }
  }
  return true;
}

bool CheckFrameLoadsAndCables() {
  bool ok = true;
  int first = 0;
  // Every element with a bad load position is selected, but only the first is named.
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    FrameElement* e = FrameData().table.GetAt(p);
    if (!e->LoadPositionsValid()) {
      e->selected = 1;
      if (!first) first = e->number;
    }
  }
  if (first) {
    UI().ShowMessageBox(Text("第%1d号梁柱单元荷载作用位置不合理! 它被设置成选中状态!", first), kMbIconStop);
    ok = false;
  }
  bool steelCables = false;
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    FrameElement* e = FrameData().table.GetAt(p);
    const double L = e->Length();
    // The distance between Pii and Pij must match the member length within 0.001, in either
    // direction: on a member of length 6, positions 0 and 6 pass while 0 and 5.9 fail. Each
    // failing cable gives its own message.
    for (const FrameCable& c : e->cables)
      if (std::fabs(std::fabs(c.Pij - c.Pii) - L) > 0.001) {
        e->selected = 1;
        UI().ShowMessageBox(Text("第%1d号梁柱单元预应力钢索不合理, 请先删除再添加! 它被设置成选中状态!", e->number),
                            kMbIconStop);
        ok = false;
      }
    // Cables on steel members only raise a warning and leave ok unchanged.
    steelCables = steelCables || (e->sectionKind == 1 && !e->cables.empty());
  }
  if (steelCables) UI().ShowMessageBox("钢梁柱上作用的预应力拉索无效！");
  // The distributed loads of all load records are simplified even when a check above failed.
  for (int i = 0; i < FrameLoadData().loads.GetCount(); ++i)
    for (auto& d : FrameLoadData().loads[i].distributed) d.Simplify();
  return ok;
}

bool CheckIsolatedShortFrames() {
  const int n = FrameData().table.GetCount();
  // Without elements there is nothing to check, and the mean length below would divide by zero.
  if (n == 0) return true;
  bool ok = true;
  int first = 0;
  for (int p = 0; p < n; ++p) {
    FrameElement* e = FrameData().table.GetAt(p);
    const ModelNode* I = Model().nodes.IsValidID(e->nodeI) ? Model().nodes.GetByID(e->nodeI) : nullptr;
    const ModelNode* J = Model().nodes.IsValidID(e->nodeJ) ? Model().nodes.GetByID(e->nodeJ) : nullptr;
    // A count of 1 at both ends means that no other element is connected there. A model of just
    // two nodes is exempt, since a single member is then the whole structure.
    if (I && J && I->elementCount == 1 && J->elementCount == 1 && Model().nodes.GetCount() > 2) {
      e->selected = 1;
      if (!first) first = e->number;
    }
  }
  if (first) {
    UI().ShowMessageBox(Text("第%1d号梁柱单元是孤立单元, 此单元将被设置成选中状态!", first), kMbIconQuestion);
    ok = false;
  }
  double sum = 0;
  for (int p = 0; p < n; ++p) sum += FrameData().table.GetAt(p)->Length();
  // Too short means below 5% of the mean length, but at least NodeSpacing: ten members totalling
  // 50 have a mean of 5 and a limit of 0.25, if NodeSpacing is smaller.
  const double limit = std::max(0.05 * sum / n, Model().drawOptions.NodeSpacing);
  for (int p = 0; p < n; ++p) {
    FrameElement* e = FrameData().table.GetAt(p);
    double L = e->Length();
    if (L < limit) {
      e->selected = 1;
      char buf[512];
      std::snprintf(buf, sizeof buf,
                    "第%1d号梁柱单元太短(长%.4f), 此单元将被设置成选中状态! 建议删除或者与其它梁柱合并。", e->number,
                    L);
      UI().ShowMessageBox(buf, kMbIconStop);
      ok = false;
      // Stops at the first short member, so others are found only when the check is run again.
      break;
    }
  }
  return ok;
}

bool CheckFrames() {
  UI().ShowStatusText("正在检查梁柱单元数据...");
  // The results are stored before they are combined; calling the checks inside the && expression
  // would skip the later ones, with their repairs and messages, after the first failure.
  bool a = CheckFrameSectionData();
  bool b = CheckFrameLocalAxes();
  bool c = CheckFrameLoadsAndCables();
  bool d = CheckIsolatedShortFrames();
  return a && b && c && d;
}

// Old number k -> new number (0 when deleted) after deleting the unmarked items.
static std::vector<int> Renumbering(const std::vector<char>& used) {
  // Slot 0 stays 0, so "none" maps to itself. With items 1 and 3 of 3 marked, the result is 0, 1,
  // 0, 2.
  std::vector<int> out(used.size(), 0);
  int removed = 0;
  for (size_t k = 1; k < used.size(); ++k) {
    if (!used[k]) ++removed;
    out[k] = used[k] ? static_cast<int>(k) - removed : 0;
  }
  return out;
}

void PurgeFrameLoads() {
  Frames::PurgeLoads(FrameLoadData().loads, [](const FrameLoad& l) { return l.IsZero(); });
}

// Deletes the records of one section table that no element of the matching kind uses, then
// renumbers the elements. The table and kind must belong together, since a section number has
// meaning only within its kind's table.
template <class Table>
static void PurgeSectionKind(Table& table, int kind) {
  const int n = table.GetCount();
  if (n == 0) return;
  std::vector<char> used(static_cast<size_t>(n) + 1, 0);
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    FrameElement* e = FrameData().table.GetAt(p);
    if (e->sectionKind != kind || e->section <= 0) continue;
    if (e->section > n)
      e->SetSection(0, 0);
    else
      used[static_cast<size_t>(e->section)] = 1;
  }
  // The map is built before any record is removed, from the same marks that steer the removal, so
  // that both agree on the new numbers.
  std::vector<int> map = Renumbering(used);
  // Backwards, because RemoveAt shifts the records behind the removed one.
  for (int k = n; k >= 1; --k)
    if (!used[static_cast<size_t>(k)]) table.RemoveAt(k - 1);
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    FrameElement* e = FrameData().table.GetAt(p);
    if (e->sectionKind == kind && e->section > 0)
      e->section = static_cast<int16_t>(map[static_cast<size_t>(e->section)]);
  }
}

void PurgeFrameSections() {
  PurgeSectionKind(Model().sections, 0);
  PurgeSectionKind(Model().varSections, 2);
  // The tables may have become shorter, so the current property is clamped after both purges.
  Model().currentProperty.Clamp();
}

void PurgeSteelSections() {
  PurgeSectionKind(Model().steelSections, 1);
  const int n = Model().cables.GetCount();
  if (n > 0) {
    // The cable table gets the same mark, remove and renumber treatment, but its users are the
    // cables held by each element, so all of those lists are walked twice.
    std::vector<char> used(static_cast<size_t>(n) + 1, 0);
    for (int p = 0; p < FrameData().table.GetCount(); ++p)
      for (FrameCable& c : FrameData().table.GetAt(p)->cables) {
        // Invalid numbers become 0 here, which the renumbering below skips; otherwise they would
        // index past the map.
        if (c.cable < 1 || c.cable > n)
          c.cable = 0;
        else
          used[static_cast<size_t>(c.cable)] = 1;
      }
    std::vector<int> map = Renumbering(used);
    for (int k = n; k >= 1; --k)
      if (!used[static_cast<size_t>(k)]) Model().cables.RemoveAt(k - 1);
    for (int p = 0; p < FrameData().table.GetCount(); ++p)
      for (FrameCable& c : FrameData().table.GetAt(p)->cables)
        if (c.cable > 0) c.cable = map[static_cast<size_t>(c.cable)];
  }
  Model().currentProperty.Clamp();
}

// Two plan segments share a length on one line.
static bool Overlap(const NodePoint& A1, const NodePoint& A2, const NodePoint& B1, const NodePoint& B2) {
  // The extents must share more than a point: 0 to 3 and 3 to 6 do not overlap. When both have no
  // extent, as the y values of two beams along x, they must be equal instead, because the strict
  // comparison would reject them.
  auto range = [](double a1, double a2, double b1, double b2) {
    if (a1 == a2 && b1 == b2) return a1 == b1;
    return std::min(a1, a2) < std::max(b1, b2) && std::max(a1, a2) > std::min(b1, b2);
  };
  if (!range(A1.x, A2.x, B1.x, B2.x) || !range(A1.y, A2.y, B1.y, B2.y)) return false;
  const double t = 1e-8;
  // A segment with constant x has no slope and would divide by zero below, so it is handled first:
  // both segments must then lie at the same x.
  if (std::fabs(B1.x - B2.x) < t) return std::fabs(A1.x - A2.x) < t && std::fabs(A1.x - B1.x) < t;
  // B's line is y = k x + c and both ends of A must lie on it. For B from (0,0) to (4,4), k = 1
  // and c = 0, so A from (2,2) to (6,6) passes, and the ranges above already overlap.
  double k = (B2.y - B1.y) / (B2.x - B1.x), c = B1.y - k * B1.x;
  return std::fabs(A1.y - k * A1.x - c) < t && std::fabs(A2.y - k * A2.x - c) < t;
}

bool CheckOverlappingBeamsWalls() {
  UI().ShowStatusText("正在检查重叠的墙梁单元...");
  const int S = Model().storeyConfig.storeyCount;
  bool found = false;
  int messages = 0;
  // Storeys count from 1. Without storey records the loop does not run and the check passes.
  for (int s = 1; s <= S && StoreyRecords() && messages <= 5; ++s) {
    UI().ShowProgress(static_cast<double>(s) / S);
    const NumberList& L = StoreyRecords()[s].frames;
    // Listed numbers that name no element are skipped, as are members that are not horizontal.
    std::vector<FrameElement*> beams;
    for (int i = 0; i < L.GetCount(); ++i)
      if (FrameData().table.IsValidID(L.GetAt(i)) && FrameData().table.GetByID(L.GetAt(i))->IsHorizontal())
        beams.push_back(FrameData().table.GetByID(L.GetAt(i)));
    bool stop = false;
    // Starting j after i tests each pair once. Overlap sees only x and y, so pairs are formed
    // within one storey's list; beams standing above each other on different floors would
    // otherwise match.
    for (size_t i = 0; i < beams.size() && !stop; ++i)
      for (size_t j = i + 1; j < beams.size() && !stop; ++j) {
        NodePoint a1, a2, b1, b2;
        if (!beams[i]->GetEnds(a1, a2) || !beams[j]->GetEnds(b1, b2) || !Overlap(a1, a2, b1, b2)) continue;
        beams[i]->selected = beams[j]->selected = 1;
        found = true;
        char buf[256];
        std::snprintf(buf, sizeof buf, "第%1d层梁单元%1d和%1d有重叠部分, 它被设置成选中状态!", s, beams[i]->number,
                      beams[j]->number);
        UI().ShowMessageBox(buf);
        // The sixth message ends the search, here for this storey and through the outer loop's
        // condition for the rest. Overlaps not reached by then are neither reported nor selected.
        if (++messages > 5) stop = true;
      }
  }
  if (found) UI().ShowMessageBox("梁或墙单元的部分重叠会导致刚性[导载]区域自动划分小区域失败.");
  UI().ShowStatusText("单元重叠检查完毕。");
  return !found;
}
