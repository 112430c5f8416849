// dxfexport: the DXF export command and the model's entities.
#include "dxfexport.h"

#include "app/interaction.h"
#include "app/nodes.h"
#include "app/settings.h"
#include "app/storeys.h"
#include "app/tables.h"
#include "elements/frame/frameelement.h"
#include "elements/shell/shell.h"
#include "elements/wall/wallelement.h"
#include "labeldraw.h"
#include "viewtransform.h"

std::function<void()> g_DxfScenePass;

namespace {
const char* ProgramLayerName(int layer) {
  if (layer < 0 || layer >= g_LayerTable.layers.GetCount()) layer = 0;
  return g_LayerTable.layers.GetCount() ? g_LayerTable.layers.GetAt(layer).name : "0";
}
bool NodePos(int n, double p[3]) {
  if (!NodeTable.IsValidID(n)) return false;
  const ModelNode& q = *NodeTable.GetByID(n);
  p[0] = q.x, p[1] = q.y, p[2] = q.z;
  return true;
}
}  // namespace

DxfLayerConditions CurrentDxfLayerConditions() {
  const DrawOptions& o = g_DrawOptions;
  DxfLayerConditions c;
  c.nodes = NodeTable.GetCount() > 0 && o.showNodes;
  c.nodeNumbers = o.showNodeNumbers != 0;
  c.loads = o.showLoads != 0;
  c.frames = FrameTable.GetCount() > 0;
  c.beamsShown = o.showBeams != 0;
  c.columnsShown = o.showColumns != 0;
  c.elementNumbers = o.showElementNumbers != 0;
  c.sectionNames = o.showSections != 0;
  c.materialLabels = o.showMaterials != 0;
  c.thicknessLabels = o.showThickness != 0;
  for (int i = 0; i < FrameTable.GetCount() && !c.frameLoads; ++i) c.frameLoads = FrameTable.GetAt(i)->loads.GetCount() > 0;
  c.cables = g_CableArray.GetCount() > 0;
  c.shells = ShellTable.GetCount() > 0 && o.showShells;
  for (int i = 0; i < ShellTable.GetCount() && !c.shellLoads; ++i) c.shellLoads = ShellTable.GetAt(i)->loads.GetCount() > 0;
  c.walls = WallTable.GetCount() > 0 && o.showWalls;
  for (int i = 0; i < WallTable.GetCount() && !c.wallLoads; ++i) c.wallLoads = WallTable.GetAt(i)->loads.GetCount() > 0;
  for (int i = 0; i < g_LayerTable.layers.GetCount(); ++i) c.programLayers.push_back(g_LayerTable.layers.GetAt(i).name);
  return c;
}

void EmitModelEntities() {
  DxfWriter& w = g_dxfWriter;
  if (!w.IsOpen()) return;
  const bool byType = w.layerMode == 0;
  const DrawOptions& o = g_DrawOptions;
  for (int i = 0; i < FrameTable.GetCount(); ++i) {
    const FrameElement& e = *FrameTable.GetAt(i);
    bool column = e.IsColumn();
    if (!(column ? o.showColumns : o.showBeams)) continue;
    double a[3], b[3];
    if (!NodePos(e.nodeI, a) || !NodePos(e.nodeJ, b)) continue;
    w.Line(a, b, byType ? (column ? "COLUMN" : "BEAM") : ProgramLayerName(e.layer));
  }
  if (o.showWalls)
    for (int i = 0; i < WallTable.GetCount(); ++i) {
      const WallElement& e = *WallTable.GetAt(i);
      double c[4][3];
      bool ok = true;
      for (int k = 0; k < 4 && ok; ++k) ok = NodePos(e.nodes[k], c[k]);
      if (ok) w.Face(c[0], c[1], c[2], c[3], byType ? "WALL" : ProgramLayerName(e.layer), 5);
    }
  if (o.showShells)
    for (int i = 0; i < ShellTable.GetCount(); ++i) {
      const ShellElement& e = *ShellTable.GetAt(i);
      double c[4][3];
      if (!e.GetCorners(c)) continue;
      if (e.IsTriangle()) for (int k = 0; k < 3; ++k) c[3][k] = c[2][k];
      w.Face(c[0], c[1], c[2], c[3], byType ? "SHELL" : ProgramLayerName(e.layer), 5);
    }
}

int ExportDxf(const char* path, int layerMode) {
  DxfWriter& w = g_dxfWriter;
  w.layerMode = static_cast<unsigned char>(layerMode ? 1 : 0);
  w.depthBufferFlag = &g_HiddenLine;
  if (!w.Open(path)) {
    CString msg;
    msg.Format("无法打开文件：%s", path);
    UI().ShowMessageBox(msg);
    return 0;
  }
  CString text;
  text.Format("正在形成%s文件...", path);
  UI().ShowStatusText(text);
  for (int k = 0; k < 3; ++k) w.viewDir[k] = g_viewTransform.viewDir[k];
  double centre[3];
  for (int k = 0; k < 3; ++k) centre[k] = (ModelBoxMin[k] + ModelBoxMax[k]) / 2;
  const double viewHeight = g_viewTransform.window[0] - g_viewTransform.window[1] > 0
                                ? g_viewTransform.window[2] - g_viewTransform.window[3]
                                : 0;
  w.WriteHeaderSection();
  w.WriteTablesSection(CurrentDxfLayerConditions(), g_viewTransform.viewDir, centre, viewHeight);
  w.WriteBlocksSection();
  w.BeginEntities();
  // Labels drawn during the pass are written as texts of the label height option.
  const double h = g_ProjectData.textSize;
  g_LabelToDxf = [&w, h](const double p[3], const double n[3], double offset, double angle, const char* t,
                         const char* layer) { w.LocalText(p, n, offset, angle, t, 1, h, 0, nullptr, layer); };
  g_SegmentLabelToDxf = [&w, h](const double a[3], const double b[3], const double n[3], double offset,
                                const char* t, const char* layer) { w.Text(a, b, n, offset, t, 1, h, 0, nullptr, layer); };
  if (g_DxfScenePass) g_DxfScenePass();
  else EmitModelEntities();
  g_LabelToDxf = nullptr;
  g_SegmentLabelToDxf = nullptr;
  // The drawing replaces the file of that name only when every byte of it was written.
  if (!w.Finish()) {
    UI().ShowStatusText("DXF文件输出失败!");
    CString msg;
    msg.Format("DXF文件输出失败：%s\r\n%s", path, w.LastError().c_str());
    UI().ShowMessageBox(msg);
    return 0;
  }
  UI().ShowStatusText("DXF文件输出完毕!");
  return 1;
}
