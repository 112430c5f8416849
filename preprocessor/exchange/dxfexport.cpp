// dxfexport: the DXF export command and the model's entities.
#include "exchange/dxfexport.h"

#include "model/interaction.h"
#include "model/nodes.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "frame/frameelement.h"
#include "shell/shell.h"
#include "wall/wallelement.h"
#include "view/labeldraw.h"
#include "view/viewtransform.h"

namespace {
// Writes the current model to a DXF file through the shared g_dxfWriter. ExportDxf sets the writer
// up, opens it, writes the sections in their fixed order, runs one drawing pass for the entities
// and finishes the file. The pass is the installed scene hook or, without one, EmitModelEntities,
// which takes node positions from the model and puts each element on a layer named by its type or
// by its drawing layer. A layer index out of range falls back to the first drawing layer, and to
// "0" when the model has none. While the pass runs, the label hooks send drawn labels to the
// writer as texts.
const char* ProgramLayerName(int layer) {
  if (layer < 0 || layer >= Model().layers.layers.GetCount()) layer = 0;
  return Model().layers.layers.GetCount() ? Model().layers.layers.GetAt(layer).name : "0";
}
bool NodePos(int n, double p[3]) {
  if (!Model().nodes.IsValidID(n)) return false;
  const ModelNode& q = *Model().nodes.GetByID(n);
  p[0] = q.x, p[1] = q.y, p[2] = q.z;
  return true;
}
}  // namespace

// Display switches and model contents are combined for some entries and passed separately for
// others: frames tells only that elements exist, with beamsShown and columnsShown beside it, while
// walls and shells need both at once. The load searches stop at the first element that carries a
// load.
DxfLayerConditions CurrentDxfLayerConditions() {
  const DrawOptions& o = Model().drawOptions;
  DxfLayerConditions c;
  c.nodes = Model().nodes.GetCount() > 0 && o.showNodes;
  c.nodeNumbers = o.showNodeNumbers != 0;
  c.loads = o.showLoads != 0;
  c.frames = FrameData().table.GetCount() > 0;
  c.beamsShown = o.showBeams != 0;
  c.columnsShown = o.showColumns != 0;
  c.elementNumbers = o.showElementNumbers != 0;
  c.sectionNames = o.showSections != 0;
  c.materialLabels = o.showMaterials != 0;
  c.thicknessLabels = o.showThickness != 0;
  for (int i = 0; i < FrameData().table.GetCount() && !c.frameLoads; ++i)
    c.frameLoads = FrameData().table.GetAt(i)->loads.GetCount() > 0;
  c.cables = Model().cables.GetCount() > 0;
  c.shells = ShellData().table.GetCount() > 0 && o.showShells;
  for (int i = 0; i < ShellData().table.GetCount() && !c.shellLoads; ++i)
    c.shellLoads = ShellData().table.GetAt(i)->loads.GetCount() > 0;
  c.walls = WallData().table.GetCount() > 0 && o.showWalls;
  for (int i = 0; i < WallData().table.GetCount() && !c.wallLoads; ++i)
    c.wallLoads = WallData().table.GetAt(i)->loads.GetCount() > 0;
  for (int i = 0; i < Model().layers.layers.GetCount(); ++i)
    c.programLayers.push_back(Model().layers.layers.GetAt(i).name);
  return c;
}

void EmitModelEntities() {
  DxfWriter& w = g_dxfWriter;
  if (!w.IsOpen()) return;
  const bool byType = w.layerMode == 0;
  const DrawOptions& o = Model().drawOptions;
  for (int i = 0; i < FrameData().table.GetCount(); ++i) {
    const FrameElement& e = *FrameData().table.GetAt(i);
    bool column = e.IsColumn();
    if (!(column ? o.showColumns : o.showBeams)) continue;
    double a[3], b[3];
    // NodePos fails on an invalid node number, and an element with such an end is left out while
    // the pass goes on with the next one.
    if (!NodePos(e.nodeI, a) || !NodePos(e.nodeJ, b)) continue;
    w.Line(a, b, byType ? (column ? "COLUMN" : "BEAM") : ProgramLayerName(e.layer));
  }
  if (o.showWalls)
    for (int i = 0; i < WallData().table.GetCount(); ++i) {
      const WallElement& e = *WallData().table.GetAt(i);
      double c[4][3];
      bool ok = true;
      for (int k = 0; k < 4 && ok; ++k) ok = NodePos(e.nodes[k], c[k]);
      if (ok) w.Face(c[0], c[1], c[2], c[3], byType ? "WALL" : ProgramLayerName(e.layer), 5);
    }
  if (o.showShells)
    for (int i = 0; i < ShellData().table.GetCount(); ++i) {
      const ShellElement& e = *ShellData().table.GetAt(i);
      double c[4][3];
      if (!e.GetCorners(c)) continue;
      // Face takes four corners, so a triangle repeats its third as the fourth; ImportDxfText
      // turns such a face back into three corners.
      if (e.IsTriangle())
        for (int k = 0; k < 3; ++k) c[3][k] = c[2][k];
      w.Face(c[0], c[1], c[2], c[3], byType ? "SHELL" : ProgramLayerName(e.layer), 5);
    }
}

int ExportDxf(const char* path, int layerMode) {
  DxfWriter& w = g_dxfWriter;
  w.layerMode = static_cast<unsigned char>(layerMode ? 1 : 0);
  // The writer gets the address of the model's flag, not its value at this moment. The layer mode
  // must be set before the entities are written, as EmitModelEntities reads it back from the
  // writer.
  w.depthBufferFlag = &Model().hiddenLine;
  if (!w.Open(path)) {
    CString msg;
    msg.Format("无法打开文件：%s", path);
    UI().ShowMessageBox(msg);
    return 0;
  }
  CString text;
  text.Format("正在形成%s文件...", path);
  UI().ShowStatusText(text);
  for (int k = 0; k < 3; ++k) w.viewDir[k] = VekView().transform.viewDir[k];
  double centre[3];
  for (int k = 0; k < 3; ++k) centre[k] = (VekView().modelBoxMin[k] + VekView().modelBoxMax[k]) / 2;
  const double viewHeight = VekView().transform.window[0] - VekView().transform.window[1] > 0
                                ? VekView().transform.window[2] - VekView().transform.window[3]
                                : 0;
  w.WriteHeaderSection();
  // The layer table precedes the entities, so the conditions are gathered now, from the same
  // switches that the drawing pass obeys.
  w.WriteTablesSection(CurrentDxfLayerConditions(), VekView().transform.viewDir, centre, viewHeight);
  w.WriteBlocksSection();
  w.BeginEntities();
  // Labels drawn during the pass are written as texts of the label height option.
  const double h = Model().project.textSize;
  // Both callbacks hold h, a local of this function, by reference. They are therefore cleared
  // right after the pass; left installed, a later label would read a variable that no longer
  // exists.
  LabelDxf().label = [&w, h](const double p[3], const double n[3], double offset, double angle, const char* t,
                             const char* layer) { w.LocalText(p, n, offset, angle, t, 1, h, 0, nullptr, layer); };
  LabelDxf().segment = [&w, h](const double a[3], const double b[3], const double n[3], double offset, const char* t,
                               const char* layer) { w.Text(a, b, n, offset, t, 1, h, 0, nullptr, layer); };
  if (auto& pass = DxfExportHooks().scenePass)
    pass();
  else
    EmitModelEntities();
  LabelDxf().label = nullptr;
  LabelDxf().segment = nullptr;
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
