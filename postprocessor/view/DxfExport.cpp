// postprocessor/view/DxfExport: the DXF command of Posta's view.
#include "view/DxfExport.h"

#include "doc/ModelStore.h"
#include "doc/PostaDoc.h"
#include "doc/PostaKinds.h"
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
  DxfScreenLayers l{{"NODE", 220, "NODETXT", 200, m.nodes.GetCount() > 0 && s.showNode != 0}};
  // Each kind's pair, in the kinds' order: declared when the model holds the kind and one of its
  // boxes is on.
  for (const PostaKind& k : kPostaKinds) {
    const bool shown = s.Flag(k.box.flag) || (k.column.flag >= 0 && s.Flag(k.column.flag));
    l.push_back({k.dxf.name, k.dxf.colour, k.dxf.text, k.dxf.textColour, KindRecordCount(m, k) > 0 && shown});
  }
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
