// frameexport: the beam-column groups of the analysis data file and their library sections.
#include "frame/frameexport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <analysislib/data_schema.h>

#include "model/interaction.h"
#include "model/nodes.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "base/CString.h"
#include "frame/frameedit.h"
#include "frame/frameelement.h"
#include "kavellib/biostream.h"
#include "kavellib/blockvector.h"
#include "kavellib/records.h"
#include "kavellib/sectionshape.h"

namespace {

// Each of these tables is indexed by the group number, 0 concrete, 1 steel and 2 variable, which
// is also the value of sectionKind. A change of order in one must be made in all four.
const char* const kGroupKeyword[3] = {"\nFRAME\n", "\nSFRAME\n", "\nVFRAME\n"};
const char* const kGroupStatus[3] = {"正在生成混凝土梁柱数据...", "正在生成钢梁柱数据...", "正在生成变截面梁柱数据..."};
const char* const kLoadTag[3] = {"FRAMELOA", "SFRAMLOA", "VFRAMLOA"};
const char* const kElementTag[3] = {"FRAMEELE", "SFRAMELE", "VFRAMELE"};

// A record whose values and temperatures all vanish and whose lists are empty carries nothing.
bool IsEmptyLoad(const FrameLoad& l) {
  // The tolerance applies to the magnitudes, so small negative values count as zero too. A list
  // that holds points counts as content even if all its values are zero.
  const double t = 0.00001;
  if (std::fabs(l.prestress) > t || std::fabs(l.t1) > t || std::fabs(l.t2) > t || std::fabs(l.t3) > t) return false;
  for (int g = 0; g < 3; ++g)
    for (int d = 0; d < 6; ++d)
      if (l.List(g, d).Count() > 0) return false;
  return true;
}

int GroupOf(const FrameElement& e) { return FrameExportGroupOf(e); }

// The number of the element's load line in case c, counted from 1 within its own group. A case or
// element outside the table gives 0, the same as an element without load, so callers need no range
// check.
int CaseNumber(int c, int element) {
  auto& t = FrameExportData().caseLoads;
  if (c < 1 || static_cast<size_t>(c) > t.size()) return 0;
  auto& row = t[static_cast<size_t>(c - 1)];
  return element >= 1 && static_cast<size_t>(element) <= row.size() ? row[static_cast<size_t>(element - 1)] : 0;
}

}  // namespace

// A kind above 2 is treated as concrete, which keeps the result a valid index into the tables with
// three entries.
int FrameExportGroupOf(const FrameElement& e) { return e.sectionKind <= 2 ? e.sectionKind : 0; }

// Gives equal loads one shared line in the data file. The search is linear over the group's
// distinct loads, and the result counts from 1 because 0 in caseLoads stands for no load.
int FrameExportTables::FindOrAdd(int kind, const FrameLoad& load) {
  auto& t = loads[kind];
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i] == load) return static_cast<int>(i) + 1;
  t.push_back(load);
  return static_cast<int>(t.size());
}

// Drops the loads that no element of their group refers to and renumbers the references. With
// three loads of which 1 and 3 are in use, the marks {1,0,1} become the new numbers {1,0,2}, so an
// element that held 3 now holds 2.
void FrameExportTables::Compact() {
  for (int k = 0; k < 3; ++k) {
    // Serves twice: first as a mark for each used load, then as the new number of each kept one.
    std::vector<int> map(loads[k].size(), 0);
    for (int p = 0; p < FrameData().table.GetCount(); ++p) {
      const FrameElement* e = FrameData().table.GetAt(p);
      // Rows of caseLoads are shared by all groups, but a number in them counts within the
      // element's own group, so elements of other groups must be left out here and in the
      // renumbering below.
      if (GroupOf(*e) != k) continue;
      for (auto& row : caseLoads) {
        int n = e->number >= 1 && static_cast<size_t>(e->number) <= row.size() ? row[static_cast<size_t>(e->number - 1)]
                                                                               : 0;
        if (n >= 1 && static_cast<size_t>(n) <= map.size()) map[static_cast<size_t>(n - 1)] = 1;
      }
    }
    std::vector<FrameLoad> kept;
    for (size_t i = 0; i < map.size(); ++i)
      if (map[i]) kept.push_back(loads[k][i]), map[i] = static_cast<int>(kept.size());
    // Kept loads stay in their order, so if none was dropped every number is still right.
    if (kept.size() == loads[k].size()) continue;
    loads[k] = std::move(kept);
    for (int p = 0; p < FrameData().table.GetCount(); ++p) {
      const FrameElement* e = FrameData().table.GetAt(p);
      if (GroupOf(*e) != k) continue;
      for (auto& row : caseLoads) {
        if (e->number < 1 || static_cast<size_t>(e->number) > row.size()) continue;
        int32_t& n = row[static_cast<size_t>(e->number - 1)];
        if (n >= 1) n = map[static_cast<size_t>(n - 1)];
      }
    }
  }
}

void FrameExportTables::Clear() {
  for (auto& t : loads) t.clear();
  caseLoads.clear();
  caseLoads.shrink_to_fit();
}

// The highest load case the beam-columns need. Wind conversion raises it to at least 3 for
// direction 1 and 4 for direction 2, provided some element has a windward value for that direction
// and the project converts it.
int FrameMaxLoadCase() {
  int L = 0;
  bool wind1 = false, wind2 = false;
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    const FrameElement* e = FrameData().table.GetAt(p);
    int n = e->loads.GetCount();
    // Looks at the last entry alone, which relies on the list being in ascending order of load
    // case.
    if (n > 0) L = std::max(L, static_cast<int>(e->loads.GetAt(n - 1).loadCase));
    wind1 = wind1 || e->windward1 != 0;
    wind2 = wind2 || e->windward2 != 0;
  }
  if (wind1 && Model().project.windConvertDir1) L = std::max(L, 3);
  if (wind2 && Model().project.windConvertDir2) L = std::max(L, 4);
  return L;
}

// Rebuilds the tables from nothing: one row per load case, one column per element number, each
// cell the number of a load in the element's group. CaseNumber reads them later, so this must run
// before the groups are written. Returns 0 after reporting a failure.
int BuildFrameLoadTables(ExportContext& ctx) {
  FrameExportData().Clear();
  const int L = std::max(ctx.loadCases, 1);
  // Columns follow the highest element number, not the element count, since numbers may have gaps:
  // elements 1, 2 and 7 need seven columns.
  const int H = FrameData().table.GetCount() ? FrameData().table.LastID() : 0;
  try {
    FrameExportData().caseLoads.assign(static_cast<size_t>(L), std::vector<int32_t>(static_cast<size_t>(H), 0));
  } catch (const std::bad_alloc&) {
    FrameExportData().Clear();
    ctx.Fail("内存不够, 无法继续!");
    return 0;
  }
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    const FrameElement& e = *FrameData().table.GetAt(p);
    for (int i = 0; i < e.loads.GetCount(); ++i) {
      const LoadCaseEntry& ent = e.loads.GetAt(i);
      int c = ent.loadCase, num = ent.GetInt();
      // An entry for a case beyond the export, or with a number outside the load table, is passed
      // over without a message.
      if (c < 1 || c > L || num < 1 || num > FrameLoadData().loads.GetCount()) continue;
      // Works on a copy, so turning prestress into temperature below leaves the model's own load
      // as it was.
      FrameLoad load = FrameLoadData().loads.GetAt(num - 1);
      // Replaces a prestress P by the uniform temperature change that gives the same axial force,
      // -P / (E A alpha). With P = 100, E = 2e8, A = 0.01 and alpha = 1e-5 the divisor is 20 and
      // t1 drops by 5. It adds to a t1 already present.
      if (std::fabs(load.prestress) > 0.00001) {
        double A, E, alpha;
        CString message;
        if (e.GetAxialProperties(A, E, alpha, message) && std::fabs(A * E * alpha) > 1e-30)
          load.t1 += static_cast<float>(-load.prestress / (E * A * alpha));
        else if (!message.IsEmpty())
          UI().ShowMessageBox(message);
        load.prestress = 0;
      }
      // Tested after the conversion, since the prestress may have been the load's only content.
      // The cell then keeps its 0.
      if (IsEmptyLoad(load)) continue;
      FrameExportData().caseLoads[static_cast<size_t>(c - 1)][static_cast<size_t>(e.number - 1)] =
          FrameExportData().FindOrAdd(GroupOf(e), load);
    }
  }
  return 1;
}

// Member frame: x from I to J; with axis kind 2 the reference vector is y and z = x × y, else
// the reference vector is z and y = z × x. Concentrated forces (third group) are summed, the
// distributed loads (first group) integrated with the trapezoid rule; a position -t is the
// fraction t of the length. Lists 4..6 are local components turned into global ones.
void FrameLoadResultant(const FrameElement& e, const FrameLoad& load, double R[3]) {
  R[0] = R[1] = R[2] = 0;
  NodePoint I, J;
  // Without both end nodes, or with a length near zero, the resultant stays zero and the caller
  // adds nothing for the member.
  if (!e.GetEnds(I, J)) return;
  double x[3] = {J.x - I.x, J.y - I.y, J.z - I.z};
  double L = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  if (L < 1e-12) return;
  for (double& v : x) v /= L;
  double r[3] = {e.axisVector[0], e.axisVector[1], e.axisVector[2]};
  double rn = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
  double y[3] = {}, z[3] = {};
  auto cross = [](const double* a, const double* b, double* o) {
    o[0] = a[1] * b[2] - a[2] * b[1], o[1] = a[2] * b[0] - a[0] * b[2], o[2] = a[0] * b[1] - a[1] * b[0];
  };
  // Without a reference vector y and z stay zero, so the local components along them drop out
  // while the global and axial ones still count. The vector is scaled to length 1 but not turned
  // square to x; that is a precondition.
  if (rn > 1e-12) {
    for (double& v : r) v /= rn;
    if (e.axisKind == 2) {
      std::memcpy(y, r, sizeof y);
      cross(x, y, z);
    } else {
      std::memcpy(z, r, sizeof z);
      cross(z, x, y);
    }
  }
  const double* local[3] = {x, y, z};
  double comp[6] = {};
  for (int d = 0; d < 6; ++d) {
    const FrameLoadPoints& f = load.forces[d];
    // Positions play no part here, because only the sum of the forces is wanted, not their moment.
    for (float v : f.values) comp[d] += v;
    const FrameLoadPoints& q = load.distributed[d];
    // Each pair of neighbouring points adds one trapezoid, so a list with a single point adds
    // nothing. Values 10 and 20 at positions 2 and 6 give 0.5 * 30 * 4 = 60.
    for (int k = 1; k < q.Count(); ++k) {
      double p0 = q.positions[static_cast<size_t>(k - 1)], p1 = q.positions[static_cast<size_t>(k)];
      // On a member of length 8 the position -0.25 becomes 2. The small threshold keeps a position
      // of zero, or a rounding error below it, from being read as a fraction.
      if (p0 < -0.00001) p0 = -p0 * L;
      if (p1 < -0.00001) p1 = -p1 * L;
      comp[d] += 0.5 * (q.values[static_cast<size_t>(k - 1)] + q.values[static_cast<size_t>(k)]) * (p1 - p0);
    }
  }
  for (int i = 0; i < 3; ++i) {
    R[i] = comp[i];
    for (int a = 0; a < 3; ++a) R[i] += comp[3 + a] * local[a][i];
  }
}

// Turns the loads of cases with a positive mass factor into nodal mass, half of each resultant to
// either end wherever the load sits on the member. It reads the model's load table directly, not
// the export tables.
void FrameExportHooks::ExportLoadMasses(ExportContext& ctx) {
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    const FrameElement& e = *FrameData().table.GetAt(p);
    for (int i = 0; i < e.loads.GetCount(); ++i) {
      const LoadCaseEntry& ent = e.loads.GetAt(i);
      int num = ent.GetInt();
      if (num < 1 || num > FrameLoadData().loads.GetCount()) continue;
      double f = ctx.MassFactor(ent.loadCase);
      if (f < 0.00001) continue;
      double R[3];
      FrameLoadResultant(e, FrameLoadData().loads.GetAt(num - 1), R);
      const int ends[2] = {e.nodeI, e.nodeJ};
      const double share[2] = {0.5, 0.5};
      ctx.AddResultantMass(R, f, ends, share, 2, -0.00001);
    }
  }
}

// Takes members that pass no bending to their nodes, the axial-only ones and those with pinned
// ends, off the count of both end nodes. The vector is indexed by the node number itself, so entry
// 0 is not touched.
void FrameExportHooks::ExportRotationCounts(std::vector<int>& count) {
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    const FrameElement& e = *FrameData().table.GetAt(p);
    if (!e.axialOnly && !e.HasPinnedEnds(true)) continue;
    for (int n : {e.nodeI, e.nodeJ})
      if (n >= 1 && static_cast<size_t>(n) < count.size()) --count[static_cast<size_t>(n)];
  }
}

bool FrameExportHooks::ExportHasOneWay() {
  for (int p = 0; p < FrameData().table.GetCount(); ++p)
    if (FrameData().table.GetAt(p)->axialOnly) return true;
  return false;
}

void FrameExportHooks::ExportSort() { Frames::Sort(); }

namespace {

// Orientation of a member in its library record: 1 horizontal, 2 vertical, 3 inclined.
uint8_t Orientation(const FrameElement& e) {
  NodePoint I, J;
  if (!e.GetEnds(I, J)) return 3;
  // The height test comes first, so a very short member that meets both tolerances is reported as
  // horizontal.
  if (std::fabs(I.z - J.z) < Model().drawOptions.VerticalNodeSpacing) return 1;
  double h = Model().drawOptions.NodeSpacing;
  if (std::fabs(I.x - J.x) < h && std::fabs(I.y - J.y) < h) return 2;
  return 3;
}

// Fills the part of the library record that all three groups share. Load numbers come from the
// export tables, not from the element's own list, so those tables must be final by now.
void FillLibraryRecord(const FrameElement& e, int L, DSframeBase& r) {
  r.number = e.number;
  // The shift keeps the default storey of -1 positive: -1 is stored as 1 and storey 0 as 2. Layers
  // move by one in the same way.
  r.storey = static_cast<int16_t>(e.storey + 2);
  r.layer = static_cast<int16_t>(e.layer + 1);
  r.nodeI = e.nodeI;
  r.nodeJ = e.nodeJ;
  double a[3] = {};
  // Asks for axis 2 whatever axisKind the element has, so the reader needs no axis kind to
  // interpret the vector.
  e.GetAxisVector(2, a);
  for (int i = 0; i < 3; ++i) r.axis[static_cast<size_t>(i)] = static_cast<float>(a[i]);
  r.section = e.section;
  r.material = e.material;
  r.stiffness = {e.rigidZoneI, e.rigidZoneJ};
  for (int i = 0; i < 4; ++i) r.offsets[static_cast<size_t>(i)] = e.eccentricity[i];
  for (int i = 0; i < 6; ++i) r.releases[static_cast<size_t>(i)] = e.releases[i];
  // The character 'd' has the code 100, a full hinge on the percentage scale of releases. Index 2,
  // the axial release, is skipped and keeps the element's own value, because the axial force is
  // what such a member carries.
  if (e.axialOnly)
    for (int i : {0, 1, 3, 4, 5}) r.releases[static_cast<size_t>(i)] = 'd';
  r.orientation = Orientation(e);
  r.outputSections = e.outputSections;
  r.stage = e.stage;
  r.loads.Clear();
  for (int c = 1; c <= L; ++c)
    if (int n = CaseNumber(c, e.number); n > 0) r.loads.Insert(c, n);
}

}  // namespace

// Writes one group to the data file and to the library file with the same numbering in both. A
// group without elements writes nothing and returns 1; incomplete data is reported through
// ctx.Fail and returns 0.
int WriteFrameGroup(ExportContext& ctx, int kind) {
  FILE* f = ctx.data;
  const int L = ctx.loadCases;
  bool any = false;
  for (int p = 0; p < FrameData().table.GetCount() && !any; ++p) any = GroupOf(*FrameData().table.GetAt(p)) == kind;
  if (!any) return 1;
  std::fputs(kGroupKeyword[kind], f);
  UI().ShowStatusText(kGroupStatus[kind]);

  // Property types in order of first use. An element without material (concrete, tapered) or
  // without section fails the export: a group cut short would analyse another structure.
  std::vector<PackedItem5> types;
  // Indexed by table position, not by element number, and holds the property line's number counted
  // from 1.
  std::vector<int> typeOf(static_cast<size_t>(FrameData().table.GetCount()), 0);
  char msg[128];
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    const FrameElement& e = *FrameData().table.GetAt(p);
    if (GroupOf(e) != kind) continue;
    int sections = kind == 0   ? Model().sections.GetCount()
                   : kind == 1 ? Model().steelSections.GetCount()
                               : Model().varSections.GetCount();
    // Steel members are exempt from the material check; they need only a valid section.
    if (kind != 1 && (e.material < 1 || e.material > Model().materials.GetCount())) {
      std::snprintf(msg, sizeof msg, "第%1d号梁柱单元的材料数据不全!", e.number);
      ctx.Fail(msg);
      return 0;
    }
    if (e.section < 1 || e.section > sections) {
      std::snprintf(msg, sizeof msg, "第%1d号梁柱单元的截面数据不全!", e.number);
      ctx.Fail(msg);
      return 0;
    }
    // A section the analysis cannot take (a shape whose principal axes are turned from the
    // member's, or sizes that make no section) fails here, before the core would stop on it.
    if (kind == 0) {
      const SectRecord& r = Model().sections.GetAt(e.section - 1);
      const std::string why = kavel::SectionShapeRefusal(r.kind, r.dims, r.name);
      if (!why.empty()) {
        std::snprintf(msg, sizeof msg, "第%1d号梁柱单元: ", e.number);
        ctx.Fail((msg + why).c_str());
        return 0;
      }
    }
    // Elements with the same kind, material and section share a property line. Material and
    // section pairs (1,3), (1,4), (1,3) give the types 1, 2, 1.
    PackedItem5 t{e.sectionKind, e.material, e.section};
    auto it = std::find(types.begin(), types.end(), t);
    // push_back may move the vector's storage, so the iterator is taken afresh before the index is
    // computed from it.
    if (it == types.end()) types.push_back(t), it = types.end() - 1;
    typeOf[static_cast<size_t>(p)] = static_cast<int>(it - types.begin()) + 1;
  }

  const auto& loads = FrameExportData().loads[kind];
  // The longest point list among the group's loads, 0 when there are none; it goes into the head
  // line as the third count.
  int maxPoints = 0;
  for (const FrameLoad& l : loads)
    for (int g = 0; g < 3; ++g)
      for (int d = 0; d < 6; ++d) maxPoints = std::max(maxPoints, l.List(g, d).Count());
  std::fprintf(f, "%d %d %d ", static_cast<int>(types.size()), static_cast<int>(loads.size()), maxPoints);
  if (Model().project.SelfWeightFromMaterials) std::fputs(DATA_KEYS(alib::schema::kFrameHead, "Z=-1 "), f);
  if (Model().project.OutputElementForces) std::fputs(DATA_KEYS(alib::schema::kFrameHead, "O=2 "), f);
  // The same condition decides whether the cable table follows below, so the count announced here
  // matches the lines written there.
  if (kind != 1 && Model().cables.GetCount() > 0) {
    std::fprintf(f, DATA_KEYS(alib::schema::kFrameHead, "PRE=%d "), Model().cables.GetCount());
    WritePVector(f, 30);
  }
  std::fputs("\n", f);
  for (size_t i = 0; i < types.size(); ++i) {
    std::fprintf(f, "%d ", static_cast<int>(i) + 1);
    WriteFramePropertyLine(types[i], f);
  }
  // The line number is the vector index plus one, which is what FindOrAdd handed out and what the
  // element lines refer to.
  for (size_t i = 0; i < loads.size(); ++i) {
    std::fprintf(f, "%d ", static_cast<int>(i) + 1);
    loads[i].WriteDataLine(f);
  }
  if (kind != 1) WriteCableTable(ctx);

  if (!loads.empty()) {
    COrderedVector<DFrameLoad> recs;
    for (size_t i = 0; i < loads.size(); ++i) {
      DFrameLoad r;
      ToLibraryRecord(loads[i], static_cast<int>(i) + 1, r);
      recs.Add(r);
    }
    ctx.lib->WriteTag(kLoadTag[kind]);
    ctx.lib->BeginSection();
    recs.Write(*ctx.lib);
    ctx.lib->EndSection();
  }

  // Element lines, storey by storey, then the rest in table order.
  std::vector<int32_t> cases(static_cast<size_t>(L), 0);
  // Takes a table position because typeOf is indexed that way. The cases buffer is refilled in
  // full for each element, so nothing carries over from the line before.
  auto writeLine = [&](int p) {
    FrameElement& e = *FrameData().table.GetAt(p);
    for (int c = 1; c <= L; ++c) cases[static_cast<size_t>(c - 1)] = CaseNumber(c, e.number);
    e.WriteDataLine(f, typeOf[static_cast<size_t>(p)], L, cases.data());
  };
  // Guards against writing an element twice when storey lists repeat it, and tells the last pass
  // which elements are still to come.
  std::vector<char> written(static_cast<size_t>(FrameData().table.GetCount()), 0);
  // Maps an element number to its table position, -1 where the number is unused. Elements 2 and 5
  // need six entries, with position[2] = 0 and position[5] = 1.
  std::vector<int> position(static_cast<size_t>(FrameData().table.GetCount() ? FrameData().table.LastID() + 1 : 1), -1);
  for (int p = 0; p < FrameData().table.GetCount(); ++p)
    position[static_cast<size_t>(FrameData().table.GetIDAt(p))] = p;
  StoreyRecord* storeys = StoreyRecords();
  // In sort mode 8, or without storey records, this pass is skipped and the last loop writes the
  // whole group. The loop runs up to storeyCount inclusive, so the array must hold one entry more
  // than that.
  if (Model().project.SortMode != 8 && storeys) {
    for (int s = 0; s <= Model().storeyConfig.storeyCount; ++s) {
      NumberList& list = storeys[s].frames;
      if (list.GetCount() == 0) continue;
      // The heading appears for a storey with any listed beam-column, even if none of them belongs
      // to this group.
      std::fprintf(f, "C %1d --------------- Level %1d ---------------\n", s, s);
      for (int i = 0; i < list.GetCount(); ++i) {
        int num = list.GetAt(i);
        // A storey list may name an element the table does not hold, and position must not be read
        // for such a number.
        if (!FrameData().table.IsValidID(num)) continue;
        int p = position[static_cast<size_t>(num)];
        if (p < 0 || written[static_cast<size_t>(p)] || GroupOf(*FrameData().table.GetAt(p)) != kind) continue;
        written[static_cast<size_t>(p)] = 1;
        writeLine(p);
      }
    }
  }
  std::fputs("C ----- Frame elements with no level or List by layer -------\n", f);
  for (int p = 0; p < FrameData().table.GetCount(); ++p)
    if (!written[static_cast<size_t>(p)] && GroupOf(*FrameData().table.GetAt(p)) == kind) writeLine(p);
  std::fputs("\n", f);

  // Library element records in table order.
  ctx.lib->WriteTag(kElementTag[kind]);
  ctx.lib->BeginSection();
  int count = 0;
  // The count precedes the records, so it is taken in a pass of its own. Both loops must use the
  // same group test, or the count would not match the records.
  for (int p = 0; p < FrameData().table.GetCount(); ++p) count += GroupOf(*FrameData().table.GetAt(p)) == kind;
  *ctx.lib << static_cast<int32_t>(count);
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    const FrameElement& e = *FrameData().table.GetAt(p);
    if (GroupOf(e) != kind) continue;
    // Steel members use the base record without cables, in line with the cable table, which is
    // left out for that group as well.
    if (kind == 1) {
      DSframeBase r;
      FillLibraryRecord(e, L, r);
      r.Serialize(*ctx.lib);
    } else {
      FrameLibRecord r;
      FillLibraryRecord(e, L, r);
      for (const FrameCable& c : e.cables) r.cables.Add(c.cable, c.Pii, c.Pij);
      r.Serialize(*ctx.lib);
    }
  }
  ctx.lib->EndSection();
  return 1;
}

// Writes the cables to both files. Cable i + 1 is the number that FrameCable::cable holds, so the
// whole table goes out in order, including cables that no element uses.
void WriteCableTable(ExportContext& ctx) {
  if (Model().cables.GetCount() == 0) return;
  COrderedVector<DTightWire> recs;
  for (int i = 0; i < Model().cables.GetCount(); ++i) {
    const CableRecord& c = Model().cables.GetAt(i);
    std::fprintf(ctx.data, DATA_KEYS(alib::schema::kFrameCable, "%1d D=%.5g %.5g %.5g T=%.5g L=%.5g\n"), i + 1, c.Di,
                 c.Dc, c.Dj, c.T, c.L);
    DTightWire w;
    w.number = i + 1, w.Ti = c.Di, w.Tc = c.Dc, w.Tj = c.Dj, w.tension = c.T, w.length = c.L;
    recs.Add(w);
  }
  ctx.lib->WriteTag("FRAMETIW");
  ctx.lib->BeginSection();
  recs.Write(*ctx.lib);
  ctx.lib->EndSection();
}

// One section table of the library file: its tag, the count, then record i + 1 made by fill from
// entry i; nothing where the table is empty.
template <class Record, class Table, class Fill>
static void WriteLibrarySectionTable(bofstream& s, const char* tag, const Table& table, Fill fill) {
  const int n = table.GetCount();
  if (n == 0) return;
  s.WriteTag(tag);
  s.BeginSection();
  s << static_cast<int32_t>(n);
  for (int i = 0; i < n; ++i) {
    Record r;
    // An element's section number also counts from 1 in table order, so the two agree only while
    // no entry is skipped.
    r.number = static_cast<int16_t>(i + 1);
    fill(table.GetAt(i), r);
    r.Serialize(s);
  }
  s.EndSection();
}

// Writes the three section tables whole, used or not, so that the section numbers in the element
// records need no translation.
void WriteSectionTables(ExportContext& ctx) {
  bofstream& s = *ctx.lib;
  WriteLibrarySectionTable<DSframeSect>(s, "SFRAMSEC", Model().steelSections, [](const SfrSect& x, DSframeSect& r) {
    r.kind = x.kind;
    r.SetName(x.name);
    // Kind 1 is described by its designation alone; other kinds carry their 44 values, followed by
    // the block s. The offset 176 is 44 * 4, the room that 44 four-byte values take, so a change
    // in the number of values must change both.
    if (x.kind == 1) {
      r.SetDesignation(x.designation);
    } else {
      for (int k = 0; k < 44; ++k) r.SetUserValue(k, x.P[k]);
      std::memcpy(r.data.data() + 176, x.s, sizeof x.s);
    }
    r.grade = x.H;
    r.connection = x.connection;
    r.spacing = x.spacing, r.A3 = x.A3, r.A2 = x.A2;
  });
  WriteLibrarySectionTable<DFrameSect>(s, "FRAMESEC", Model().sections, [](const SectRecord& x, DFrameSect& r) {
    // Kinds 1 to 11 pass unchanged and everything else becomes 40: 7 stays 7, 11 stays 11, while 0
    // and 12 turn into 40.
    r.kind = static_cast<uint8_t>(x.kind < 1 || x.kind > 10 ? (x.kind == 11 ? 11 : 40) : x.kind);
    for (int k = 0; k < 6; ++k) r.dims[static_cast<size_t>(k)] = static_cast<float>(x.dims[k]);
    r.SetName(x.name);
  });
  WriteLibrarySectionTable<DVframeSect>(s, "VFRAMSEC", Model().varSections, [](const VSect& x, DVframeSect& r) {
    r.kind = x.kind;
    for (int k = 0; k < 6; ++k)
      r.dimsI[static_cast<size_t>(k)] = static_cast<float>(x.dimsI[k]),
      r.dimsJ[static_cast<size_t>(k)] = static_cast<float>(x.dimsJ[k]);
    r.SetName(x.name);
  });
}

// Concrete, steel and variable groups follow in that order, and the first failure ends the export
// of the rest. A model without beam-columns counts as success.
int FrameExportHooks::ExportGroups(ExportContext& ctx) {
  if (FrameData().table.GetCount() == 0) return 1;
  for (int k = 0; k < 3; ++k)
    if (!WriteFrameGroup(ctx, k)) return 0;
  return 1;
}
