// solidgen: solids made by picked points, from the mesh of the work plane's boundaries, and the
// copy of the storey below's nodes onto the current storey.
#include <array>
#include <vector>

#include "model/interaction.h"
#include "model/nodes.h"
#include "model/storeys.h"
#include "model/vekstore.h"
#include "common/workplanemesh.h"
#include "shell/shell.h"
#include "solid/solid.h"
#include "view/geometry.h"

namespace {

// Solids grow from the work plane away from the viewer: not on the 3-D platform, nor downwards
// from the base of a storey model (storey 0 in plan), which has nothing below it.
bool SolidWorkPlaneRefused() {
  if (Model().viewSettings.viewMode == 3) {
    UI().ShowBalloonHint("在立体工作平台下不能生成三维元！", 1000);
    return true;
  }
  if (Model().viewSettings.viewMode == 1 && Model().storeyConfig.storeyCount > 0 &&
      Model().storeyConfig.currentStorey == 0) {
    UI().ShowBalloonHint("不能在0层平面上生成三维元, 除非在把此平面定义为立面。", 1000);
    return true;
  }
  return false;
}

// Solids with rotations at their nodes are 8-node hexahedra only: their group takes no edge
// nodes and no wedges, so a 20-node or wedge mode would export a group the core cannot
// assemble. The generation dialog makes the same choice when the option is on.
void KeepGenerationModeToTheSolidKind() {
  if (Model().project.solidsWithRotations) SolidData().input.genMode = 1;
}

}  // namespace

int GenerateSolidsByPoints(const double P[][3], int count, bool quadMesh) {
  if (SolidWorkPlaneRefused()) return 0;
  KeepGenerationModeToTheSolidKind();
  const int mode = SolidData().input.genMode;
  const int corners = (mode == 2 || mode == 4) ? 3 : 4;
  if (count < corners) return 0;
  const int before = SolidData().table.GetCount();
  Model().undo.BeginGroup();
  if (corners == 4 && !IsConvexPolygon(4, P)) {
    UI().ShowMessageBox("多边形可能不是凸多边形，或者形状很差，单元生成失败！");
  } else if (corners == 4 && quadMesh) {
    double Q[4][3];
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i < 3; ++i) Q[k][i] = P[k][i];
    MeshQuadAndExtrude(Q);
  } else {
    int face[4] = {0, 0, 0, 0};
    bool ok = true;
    for (int k = 0; k < corners && ok; ++k) ok = (face[k] = AddNode({P[k][0], P[k][1], P[k][2]})) > 0;
    if (ok) ExtrudeFace(face);
  }
  Model().undo.EndGroup();
  UI().SetModelModified(true);
  return SolidData().table.GetCount() - before;
}

int GenerateSolidsInBoundaries() {
  if (SolidWorkPlaneRefused()) return 0;
  KeepGenerationModeToTheSolidKind();
  std::vector<std::array<NodePoint, 4>> quads;
  if (!MeshWorkPlaneBoundaries(ShellData().settings.meshSize, true, [&](int, const NodePoint* c) {
        quads.push_back({c[0], c[1], c[2], c[3]});
      }))
    return 0;
  UI().ShowStatusText("正在形成三维实体单元...");
  const int before = SolidData().table.GetCount();
  const int32_t layer = Model().layers.currentLayer;
  if (const int L = GetAutoMeshLayer(false); L >= 0) Model().layers.currentLayer = L;
  // The mesh has quadrilaterals only: wedges give way to hexahedra of the same order.
  uint8_t& mode = SolidData().input.genMode;
  if (mode == 4) mode = 3;
  if (mode == 2) mode = 1;
  ProjectData& pd = Model().project;
  pd.BulkNodeMode = 1, pd.BulkElementMode = 1;
  for (const auto& q : quads) {
    int face[4];
    bool ok = true;
    for (int k = 0; k < 4 && ok; ++k) ok = (face[k] = AddNode(q[static_cast<size_t>(k)])) > 0;
    if (ok) ExtrudeFace(face);
  }
  pd.BulkNodeMode = 0, pd.BulkElementMode = 0;
  Model().layers.currentLayer = layer;
  // Neighbouring cells made their shared nodes each: merged now (the merge ends the undo history,
  // as every node merge does).
  SortNodes(Model(), false, true, nullptr, 0);
  UI().SetModelModified(true);
  UI().ShowStatusText("三维元生成完毕");
  return SolidData().table.GetCount() - before;
}

int CopyLowerStoreyNodes() {
  const StoreyConfig& sc = Model().storeyConfig;
  const int s = sc.currentStorey;
  if (Model().viewSettings.viewMode != 1 || sc.storeyCount <= 0 || s < 1 || s > sc.storeyCount || !StoreyRecords())
    return 0;
  UI().ShowBalloonHint("正在拷贝下一层的节点到本层......", 800);
  const double dz = sc.GetElevation(s) - sc.GetElevation(s - 1);
  // The list is copied: the nodes made go into the lists as they are added.
  const NumberList& below = StoreyList(StoreyRecords()[s - 1], kStoreyNodes);
  std::vector<int> nodes;
  for (int i = 0; i < below.GetCount(); ++i) nodes.push_back(below.GetAt(i));
  int made = 0;
  Model().undo.BeginGroup();
  for (int n : nodes) {
    if (!Model().nodes.IsValidID(n)) continue;
    const ModelNode source = *Model().nodes.GetByID(n);
    const int count = Model().nodes.GetCount();
    const int k = AddNode({source.x, source.y, source.z + dz});
    if (k <= 0) break;
    if (Model().nodes.GetCount() > count) {
      Model().nodes.GetByID(k)->CopyAttributes(source);
      ++made;
    }
  }
  Model().undo.EndGroup();
  if (made) UI().SetModelModified(true);
  return made;
}
