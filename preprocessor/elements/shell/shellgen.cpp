// shellgen: shells made by picked points and from the mesh of the work plane's boundaries.
#include <array>
#include <cmath>
#include <vector>

#include "model/interaction.h"
#include "model/nodes.h"
#include "model/storeys.h"
#include "model/vekstore.h"
#include "common/workplanemesh.h"
#include "shell/shell.h"
#include "view/geometry.h"

int GenerateShellsByPoints(int mode, const double P[][3], int count) {
  if (mode != 1 && mode != 5) return 0;
  const int corners = ShellData().settings.cornerCount == 3 ? 3 : 4;
  if (count < corners) return 0;
  if (!IsConvexPolygon(corners, P)) {
    UI().ShowMessageBox("多边形可能不是凸多边形，或者形状很差，单元生成失败！");
    return 0;
  }
  const int before = ShellData().table.GetCount();
  if (mode == 5 && corners == 4) {
    GenerateShellGrid(P);
    return ShellData().table.GetCount() - before;
  }
  Model().undo.BeginGroup();
  int n[4] = {0, 0, 0, 0};
  bool ok = true;
  for (int k = 0; k < corners && ok; ++k) ok = (n[k] = AddNode({P[k][0], P[k][1], P[k][2]})) > 0;
  if (ok) AddShell(n[0], n[1], n[2], n[3]);
  Model().undo.EndGroup();
  UI().SetModelModified(true);
  return ShellData().table.GetCount() - before;
}

int GenerateShellOnMembers(const int corners[4]) {
  bool found = corners && corners[0] > 0 && corners[1] > 0 && corners[2] > 0;
  if (found && corners[3] > 0) {
    // Four corners must lie in one plane: the fourth within the node tolerance of the plane of
    // the first three.
    double c[4][3];
    for (int k = 0; k < 4 && found; ++k) {
      found = Model().nodes.IsValidID(corners[k]);
      if (!found) break;
      const ModelNode* m = Model().nodes.GetByID(corners[k]);
      c[k][0] = m->x, c[k][1] = m->y, c[k][2] = m->z;
    }
    if (found) {
      const double u[3] = {c[1][0] - c[0][0], c[1][1] - c[0][1], c[1][2] - c[0][2]};
      const double v[3] = {c[2][0] - c[0][0], c[2][1] - c[0][1], c[2][2] - c[0][2]};
      const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      const double L = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
      const double off =
          L > 0 ? ((c[3][0] - c[0][0]) * w[0] + (c[3][1] - c[0][1]) * w[1] + (c[3][2] - c[0][2]) * w[2]) / L : 1e300;
      found = std::fabs(off) <= Model().drawOptions.NodeSpacing;
    }
  }
  if (!found) {
    UI().ShowBalloonHint("无法在鼠标按键点附近找到由梁和墙围成的凸四边形！", 1500);
    return 0;
  }
  Model().undo.BeginGroup();
  const int made = AddShell(corners[0], corners[1], corners[2], corners[3]);
  Model().undo.EndGroup();
  UI().SetModelModified(true);
  return made;
}

int GenerateShellsFromMesh() {
  // The mesh is made and accepted first; the status line then follows the generation.
  std::vector<std::array<NodePoint, 4>> quads, triangles;
  if (!MeshWorkPlaneBoundaries(ShellData().settings.meshSize, false, [&](int count, const NodePoint* c) {
        (count == 4 ? quads : triangles).push_back({c[0], c[1], c[2], count == 4 ? c[3] : c[2]});
      }))
    return 0;
  UI().ShowStatusText("正在形成板壳单元...");
  const int32_t layer = Model().layers.currentLayer;
  if (const int L = GetAutoMeshLayer(false); L >= 0) Model().layers.currentLayer = L;
  const auto bulk = Model().project.BulkNodeMode;
  Model().project.BulkNodeMode = 1;
  int made = 0;
  auto add = [&](const std::array<NodePoint, 4>& c, int count) {
    int n[4] = {0, 0, 0, 0};
    for (int k = 0; k < count; ++k)
      if ((n[k] = AddNode(c[static_cast<size_t>(k)])) <= 0) return;
    if (AddShell(n[0], n[1], n[2], n[3]) > 0) ++made;
  };
  for (const auto& q : quads) add(q, 4);
  for (const auto& t : triangles) add(t, 3);
  Model().project.BulkNodeMode = bulk;
  Model().layers.currentLayer = layer;
  // The mesh's shared corners were made once per cell: merged now (the merge ends the undo
  // history, as every node merge does).
  SortNodes(Model(), false, true, nullptr, 0);
  UI().SetModelModified(true);
  UI().ShowStatusText("板壳单元生成完毕");
  return made;
}
