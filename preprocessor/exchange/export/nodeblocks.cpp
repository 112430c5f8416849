// nodeblocks: automatic restraints and the node segments RESTRAINT, JOINT, TEMPERATURE,
// MASTER, TOWER, NDLEVEL, MASS and LOADS of the analysis data file.
//
// During the export the nodes are numbered 1 .. n in table order, so position p holds node
// p + 1 and runs of consecutive numbers are runs of consecutive positions.
#include <cmath>
#include <cstdio>
#include <vector>
#include <analysislib/data_schema.h>

#include "model/interaction.h"
#include "model/modelkinds.h"
#include "model/nodeloads.h"
#include "model/nodes.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/vekstore.h"
#include "export/analysisexport.h"
#include "kavellib/biostream.h"
#include "kavellib/blockvector.h"
#include "kavellib/records.h"

namespace {

// Writes the node data as text lines, in several blocks joining neighbouring nodes of equal value
// into one "first last" line. Some writers also change the model: the restraint functions set bits
// in the nodes, and WriteNodeMasses zeroes masses in restrained directions, so the restraints must
// be settled before it runs. Masters generated for rigid floors are not in the node table; they
// take the numbers after the last node, and their points, levels and masses are held in the export
// context.
ModelNode& NodeAt(int p) { return *Model().nodes.GetAt(p); }
int NodeCount() { return Model().nodes.GetCount(); }

// Writes runs of consecutive nodes with equal key (skip(p) ends a run and writes nothing) as
// "first last KEY=value".
template <class Key, class Skip>
void WriteRuns(FILE* f, const char* fmt, Key key, Skip skip) {
  // For masters 0, 5, 5, 0, 7 the MASTER block gets "2 3 M=5" and "5 5 M=7". The format must take
  // two node numbers and then a value of the type that key returns.
  const int n = NodeCount();
  int p = 0;
  while (p < n) {
    if (skip(p)) {
      ++p;
      continue;
    }
    int q = p;
    while (q + 1 < n && !skip(q + 1) && key(q + 1) == key(p)) ++q;
    std::fprintf(f, fmt, NodeAt(p).number, NodeAt(q).number, key(p));
    p = q + 1;
  }
}

}  // namespace

void PrepareExportRestraints() {
  const int n = NodeCount();
  if (n == 0) return;
  const int H = Model().nodes.LastID();
  std::vector<int> count(static_cast<size_t>(H) + 1, 0);
  for (int p = 0; p < n; ++p) {
    ModelNode& node = NodeAt(p);
    // The element count is only the start: the kinds' hooks below are handed it, and a node that
    // ends at 0 gets its rotations fixed. A node without elements is fixed in all six directions
    // at once.
    count[static_cast<size_t>(node.number)] = node.elementCount;
    if (node.elementCount == 0) node.restraint = 63;
  }
  for (const ElementKindHooks& h : ElementKinds())
    if (h.exportRotationCounts) h.exportRotationCounts(count);
  for (int p = 0; p < Model().springs.GetCount(); ++p) {
    const NodeSpring& s = *Model().springs.GetAt(p);
    if (s.kind == 1 && Model().nodes.IsValidID(s.node1)) ++count[static_cast<size_t>(s.node1)];
  }
  for (int p = 0; p < n; ++p) {
    ModelNode& node = NodeAt(p);
    // Bits 3 to 5 are the rotations: a node with no other restraint gets 56, written as R=0 0 0 1
    // 1 1.
    if (count[static_cast<size_t>(node.number)] == 0) node.restraint |= 8 | 16 | 32;
  }
}

void RestrainShellOnlyNodes() {
  const int n = NodeCount();
  bool any = false;
  for (const ElementKindHooks& h : ElementKinds()) any = any || h.exportRestraintMasks;
  if (n == 0 || !any) return;
  const int H = Model().nodes.LastID();
  std::vector<int> count(static_cast<size_t>(H) + 1, 0);
  // 255 marks a node that has been given no mask; it is left as it is below even when its count is
  // 0. The low six bits of a mask are the restraints to add.
  std::vector<uint8_t> mask(static_cast<size_t>(H) + 1, 255);
  for (int p = 0; p < n; ++p) count[static_cast<size_t>(NodeAt(p).number)] = NodeAt(p).elementCount;
  for (const ElementKindHooks& h : ElementKinds())
    if (h.exportRestraintMasks) h.exportRestraintMasks(count, mask);
  for (int p = 0; p < n; ++p) {
    ModelNode& node = NodeAt(p);
    size_t k = static_cast<size_t>(node.number);
    if (count[k] == 0 && mask[k] != 255) node.restraint |= mask[k] & 63;
  }
}

int WriteRestraintBlock(FILE* f, int E) {
  UI().ShowStatusText("正在生成约束信息...");
  std::fputs("\nRESTRAINT\n", f);
  const int n = NodeCount();
  if (n == 0) return 0;
  // With n = 100 and E = 3 the line covers nodes 101 to 103. They stay free in the two horizontal
  // displacements and the rotation about the vertical axis, the motions of a rigid floor.
  if (E > 0)
    std::fprintf(f, DATA_KEYS(alib::schema::kRestraint, "C 刚性楼板假定形成的主节点\n%d %d R=0  0  1  1  1  0\n"),
                 n + 1, n + E);
  // This step and RestrainShellOnlyNodes change the restraints in the model itself, so both must
  // come before the runs are formed.
  StoreyRecord* storeys = StoreyRecords();
  if (storeys && Model().project.fixLevelZeroNodes) {
    NumberList& list = storeys[0].nodes;
    for (int i = 0; i < list.GetCount(); ++i) {
      int num = list.GetAt(i);
      if (Model().nodes.IsValidID(num) && Model().nodes.GetByID(num)->onStoreyFloor)
        Model().nodes.GetByID(num)->restraint = 63;
    }
  }
  RestrainShellOnlyNodes();
  std::fputs("C 其它节点的约束\n", f);
  int p = 0;
  while (p < n) {
    int q = p;
    const uint8_t r = NodeAt(p).restraint;
    while (q + 1 < n && NodeAt(q + 1).restraint == r) ++q;
    // Free runs are passed over without a line. Nodes 4 to 6 with restraint 56 give "4 6 1 R=0 0 0
    // 1 1 1"; a single node has no second number.
    if (r & 63) {
      std::fprintf(f, "%d ", NodeAt(p).number);
      if (q > p) std::fprintf(f, "%d 1 ", NodeAt(q).number);
      std::fputs(DATA_KEYS(alib::schema::kRestraint, "R="), f);
      for (int b = 0; b < 6; ++b) std::fprintf(f, "%d  ", (r >> b) & 1);
      std::fputs("\n", f);
    }
    p = q + 1;
  }
  return 1;
}

void WriteJointBlock(FILE* f, const ExportContext* ctx) {
  UI().ShowStatusText("正在生成节点坐标信息...");
  std::fputs("\nJOINT\n", f);
  const int n = NodeCount();
  auto line = [&](const ModelNode& node) {
    std::fprintf(f, DATA_KEYS(alib::schema::kJoint, "%d C=%.6f %.6f %.6f\n"), node.number, node.x, node.y, node.z);
  };
  StoreyRecord* storeys = StoreyRecords();
  if (Model().project.SortMode != 8 && storeys) {
    const int H = n ? Model().nodes.LastID() : 0;
    // Marks nodes by number so that each gets one line even if it turns up in several lists:
    // storeys come first, then the element kinds' nodes, then whatever is left.
    std::vector<char> written(static_cast<size_t>(H) + 1, 0);
    for (int s = 0; s <= Model().storeyConfig.storeyCount; ++s) {
      NumberList& list = storeys[s].nodes;
      if (list.GetCount() == 0) continue;
      std::fprintf(f, "C 第%d层上的所有节点\n", s);
      for (int i = 0; i < list.GetCount(); ++i) {
        int num = list.GetAt(i);
        if (!Model().nodes.IsValidID(num) || written[static_cast<size_t>(num)]) continue;
        written[static_cast<size_t>(num)] = 1;
        line(*Model().nodes.GetByID(num));
      }
    }
    bool first = true;
    for (const ElementKindHooks& h : ElementKinds())
      if (h.exportJointNodes)
        h.exportJointNodes([&](int num) {
          if (num < 1 || !Model().nodes.IsValidID(num) || written[static_cast<size_t>(num)]) return;
          if (first) std::fputs("C 不在任何层面上的三维元节点 \n", f), first = false;
          written[static_cast<size_t>(num)] = 1;
          line(*Model().nodes.GetByID(num));
        });
    bool header = false;
    for (int p = 0; p < n; ++p)
      if (!written[static_cast<size_t>(NodeAt(p).number)]) {
        if (!header) std::fputs("C 任何楼层的节点\n", f), header = true;
        line(NodeAt(p));
      }
  } else {
    for (int p = 0; p < n; ++p) line(NodeAt(p));
  }
  if (ctx && ctx->masters > 0) {
    std::fputs("C 刚性楼板假定生成的主节点\n", f);
    // Stops at the points present, so a context whose masterPoints is still empty gives no master
    // lines.
    for (int k = 0; k < ctx->masters && static_cast<size_t>(k) < ctx->masterPoints.size(); ++k) {
      const auto& P = ctx->masterPoints[static_cast<size_t>(k)];
      std::fprintf(f, DATA_KEYS(alib::schema::kJoint, "%d C=%.6f %.6f %.6f\n"), ctx->nodes + k + 1, P[0], P[1], P[2]);
    }
  }
  std::fputs("\n", f);
}

void WriteTemperatureBlock(FILE* f) {
  const int n = NodeCount();
  bool header = false;
  int p = 0;
  while (p < n) {
    const double T = NodeAt(p).temperature;
    if (std::fabs(T) <= 0.00001) {
      ++p;
      continue;
    }
    // Compared with the first node's T, not the neighbour's, so small steps cannot add up.
    // Temperatures 20, 20, 0, 15 give "1 2 1 T=20 20" and "4 4 1 T=15 15".
    int q = p;
    while (q + 1 < n && std::fabs(NodeAt(q + 1).temperature - T) <= 0.00001) ++q;
    if (!header) std::fputs("\nTEMPERATURE\n", f), header = true;
    std::fprintf(f, DATA_KEYS(alib::schema::kTemperature, "%d %d 1 T=%.5g %.5g\n"), NodeAt(p).number, NodeAt(q).number,
                 T, T);
    p = q + 1;
  }
}

void WriteMasterBlock(FILE* f) {
  std::fputs("\nMASTER\n", f);
  WriteRuns(
      f, DATA_KEYS(alib::schema::kMaster, "%d %d M=%1d\n"), [](int p) { return NodeAt(p).master; },
      [](int p) { return NodeAt(p).master <= 0; });
}

void WriteTowerBlock(FILE* f) {
  std::fputs("\nTOWER\n", f);
  // Tower 0 becomes 1 in the model itself, so the value stays changed after this block.
  for (int p = 0; p < NodeCount(); ++p)
    if (NodeAt(p).tower == 0) NodeAt(p).tower = 1;
  WriteRuns(
      f, DATA_KEYS(alib::schema::kTower, "%d %d T=%1d\n"), [](int p) { return static_cast<int>(NodeAt(p).tower); },
      [](int) { return false; });
}

void WriteNodeLevelBlock(FILE* f, const ExportContext* ctx) {
  if (!StoreyRecords()) return;
  std::fputs("\nNDLEVEL\n", f);
  WriteRuns(
      f, DATA_KEYS(alib::schema::kNodeLevel, "%d %d L=%1d\n"), [](int p) { return static_cast<int>(NodeAt(p).storey); },
      [](int) { return false; });
  if (ctx && ctx->masters > 0) {
    std::fputs("C ------------- Level of master nodes ----------------\n", f);
    for (int k = 0; k < ctx->masters && static_cast<size_t>(k) < ctx->masterLevels.size(); ++k)
      std::fprintf(f, DATA_KEYS(alib::schema::kNodeLevel, "%d L=%1d\n"), ctx->nodes + k + 1,
                   ctx->masterLevels[static_cast<size_t>(k)]);
  }
  std::fputs("\n", f);
}

// ---------------------------------------------------------------------------------------------
// Node masses

void WriteNodeMasses(ExportContext& ctx) {
  const int N = ctx.N();
  // Filled before the early return, so that without modes every node still maps to 0, meaning no
  // mass record.
  ctx.massMap.assign(static_cast<size_t>(N), 0);
  if (!Model().eigen.computeModes) return;
  FILE* f = ctx.data;
  std::fputs("\nMASS\n", f);
  // Per node number: the masses along x, y and z, then the rotational inertia about z.
  ctx.massAcc.assign(static_cast<size_t>(N), {0, 0, 0, 0});
  ctx.masterPoints.resize(static_cast<size_t>(ctx.masters));
  if (FloorHooks().addMasses) FloorHooks().addMasses(ctx);

  // Loads of the load cases turned into mass.
  for (int p = 0; p < NodeCount(); ++p) {
    const ModelNode& node = NodeAt(p);
    for (int i = 0; i < node.loads.GetCount(); ++i) {
      const LoadCaseEntry& e = node.loads.GetAt(i);
      int v = e.GetInt();
      double fac = ctx.MassFactor(e.loadCase);
      if (v < 1 || v > Model().nodeLoadVectors.GetCount() || fac < 0.00001) continue;
      const Vector6& F = Model().nodeLoadVectors.GetAt(v - 1);
      const double R[3] = {F.v[0], F.v[1], F.v[2]};
      const double share = 1;
      ctx.AddResultantMass(R, fac, &node.number, &share, 1);
    }
  }
  for (const ElementKindHooks& h : ElementKinds())
    if (h.exportLoadMasses) h.exportLoadMasses(ctx);

  // Entered masses of tied nodes go to their master with the inertia about its point.
  auto masterXY = [&](int m, double& x, double& y) {
    // Generated masters lie past the model's nodes: with 100 nodes, master 102 reads
    // masterPoints[1].
    if (m > ctx.nodes && static_cast<size_t>(m - ctx.nodes - 1) < ctx.masterPoints.size()) {
      x = ctx.masterPoints[static_cast<size_t>(m - ctx.nodes - 1)][0];
      y = ctx.masterPoints[static_cast<size_t>(m - ctx.nodes - 1)][1];
      return true;
    }
    if (!Model().nodes.IsValidID(m)) return false;
    x = Model().nodes.GetByID(m)->x, y = Model().nodes.GetByID(m)->y;
    return true;
  };
  for (int p = 0; p < NodeCount(); ++p) {
    const ModelNode& node = NodeAt(p);
    if (node.master < 1 || node.master > N || node.massIndex < 1 || node.massIndex > Model().nodeMassVectors.GetCount())
      continue;
    const Vector6& m = Model().nodeMassVectors.GetAt(node.massIndex - 1);
    double x, y;
    if (!masterXY(node.master, x, y)) continue;
    double dx = x - node.x, dy = y - node.y;
    auto& a = ctx.massAcc[static_cast<size_t>(node.master - 1)];
    a[0] += m.v[0];
    a[1] += m.v[1];
    // Parallel axis rule: with dx = 3, dy = 4 and a mass of 2 both ways, the master gains 9 * 2 +
    // 16 * 2 = 50 on top of the node's own inertia. The vertical mass is not moved.
    a[3] += m.v[5] + dx * dx * m.v[1] + dy * dy * m.v[0];
  }

  COrderedVector<DNodeMass> records;
  int next = 0;
  auto emit = [&](int number, const double v[6], uint8_t restraint) {
    DNodeMass rec;
    rec.number = ++next;
    std::fprintf(f, DATA_KEYS(alib::schema::kMass, "%d M="), number);
    for (int k = 0; k < 6; ++k) {
      double x = (restraint >> k) & 1 ? 0.0 : v[k];
      std::fprintf(f, "%.6g ", x);
      rec.value[static_cast<size_t>(k)] = static_cast<float>(x);
    }
    std::fputs("\n", f);
    records.Add(rec);
    // Record numbers count from 1 without gaps, unlike the node numbers written; massMap leads
    // from a node to its record.
    ctx.massMap[static_cast<size_t>(number - 1)] = next;
  };
  for (int p = 0; p < NodeCount(); ++p) {
    const ModelNode& node = NodeAt(p);
    const auto& a = ctx.massAcc[static_cast<size_t>(node.number - 1)];
    bool entry = node.massIndex >= 1 && node.massIndex <= Model().nodeMassVectors.GetCount();
    // An entered mass gets a record even if its values are all zero; without one the accumulated
    // sum must reach 0.00001.
    if (!entry && a[0] + a[1] + a[2] + a[3] < 0.00001) continue;
    double v[6] = {};
    if (entry)
      for (int k = 0; k < 6; ++k) v[k] = Model().nodeMassVectors.GetAt(node.massIndex - 1).v[k];
    // The loop over tied nodes adds these three to the master, so keeping them here would count
    // them twice. An entry of 5 5 5 0 0 2 leaves 0 0 5 0 0 0 before the accumulated part is added.
    if (node.master > 0) v[0] = v[1] = v[5] = 0;
    v[0] += a[0], v[1] += a[1], v[2] += a[2], v[5] += a[3];
    emit(node.number, v, node.restraint);
  }
  for (int m = ctx.nodes + 1; m <= N; ++m) {
    const auto& a = ctx.massAcc[static_cast<size_t>(m - 1)];
    if (a[0] + a[1] + a[3] < 0.00001) continue;
    // Mass goes only to the directions that the RESTRAINT block leaves free for generated masters,
    // so emit gets restraint 0.
    const double v[6] = {a[0], a[1], 0, 0, 0, a[3]};
    emit(m, v, 0);
  }
  // Written even when no node has mass; without modes the early return leaves the tag out.
  ctx.lib->WriteTag("NODEMASS");
  ctx.lib->BeginSection();
  records.Write(*ctx.lib);
  ctx.lib->EndSection();
}

// ---------------------------------------------------------------------------------------------
// Node loads and node records

void WriteNodeLoads(ExportContext& ctx) { WriteNodeLoadSegment(ctx); }
