// postprocessor/view/DxfExport: the DXF command of Posta's view.
#include "view/DxfExport.h"

#include "doc/ModelStore.h"
#include "doc/PostaDoc.h"
#include "view/PostaScene.h"
#include "doc/Settings.h"

const char* const kDxfDialogExtension = "dxf";
const char* const kDxfDialogFilter = "AutoCAD DXF格式文件(*.dxf)|*.dxf|所有文件(*.*)|*.*||";

namespace {
int g_lastOutcome = -1;
CString g_outputPath;  // for the failure message
}  // namespace

DxfScreenLayers CurrentScreenLayers() {
  const PostaModelStore& m = ModelStore();
  const ObjectShowSettings& s = PostaSettings().show;
  DxfScreenLayers l;
  l.node = m.nodes.GetCount() > 0 && s.showNode;
  l.frame = m.frames.GetCount() > 0 && (s.showFrameb || s.showFramec);
  l.sframe = m.sframes.GetCount() > 0 && (s.showSframeb || s.showSframec);
  l.truss = m.trusses.GetCount() > 0 && s.showTruss;
  l.cframe = m.cframes.GetCount() > 0 && s.showCframe;
  l.vframe = m.vframes.GetCount() > 0 && s.showVframe;
  l.pipe = m.pipes.GetCount() > 0 && s.showPipe;
  l.plane = m.planes.GetCount() > 0 && s.showPlane;
  l.threed = m.threeds.GetCount() > 0 && s.showThreed;
  l.sol21 = m.sol21s.GetCount() > 0 && s.showSol21;
  l.sol8r = m.sol8rs.GetCount() > 0 && s.showSol8r;
  l.s16 = m.s16s.GetCount() > 0 && s.showS16;
  l.shell = m.shells.GetCount() > 0 && s.showShell;
  l.wall = m.walls.GetCount() > 0 && s.showWall;
  l.integral = m.integrals.GetCount() > 0 && s.showInte;
  return l;
}

int ExportViewToDxf(PostaScene& scene, const CString& path) {
  if (path.IsEmpty()) return 0;
  DxfWriter& w = g_dxfWriter;
  if (!w.Open(path)) {
    CString msg;
    msg.Format("无法打开文件：%s", path.GetString());
    ThePostaUi().MessageBox(msg);
    return 0;
  }
  g_outputPath = path;
  CString text;
  text.Format("正在形成%s文件......", path.GetString());
  ThePostaUi().SetStatusText(text);
  // Extents: the viewport of the last frame (window pixels); before any frame, the scene's size.
  const int32_t* v = PostaSettings().view.viewport;
  DxfWriter::ScreenRect r;
  if (v[2] > v[0] && v[3] > v[1])
    r.left = v[0], r.top = v[1], r.right = v[2], r.bottom = v[3];
  else
    r.right = scene.Width(), r.bottom = scene.Height();
  w.WriteScreenHeaderSection(r);
  w.WriteScreenTablesSection(CurrentScreenLayers(), r);
  w.WriteBlocksSection();
  w.BeginEntities();
  scene.InvalidateScene();
  return 1;
}

int FinishViewDxf() {
  DxfWriter& w = g_dxfWriter;
  if (!w.IsOpen()) return -1;
  if (!w.Finish()) {
    g_lastOutcome = 0;
    ThePostaUi().SetStatusText("DXF文件输出失败!");
    CString msg;
    msg.Format("DXF文件输出失败：%s\r\n%s", g_outputPath.GetString(), w.LastError().c_str());
    ThePostaUi().MessageBox(msg);
    return 0;
  }
  g_lastOutcome = 1;
  ThePostaUi().SetStatusText("DXF文件输出完毕!");
  return 1;
}

int LastViewDxfOutcome() { return g_lastOutcome; }
