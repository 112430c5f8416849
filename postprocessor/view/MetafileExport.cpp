// postprocessor/view/MetafileExport: the EMF commands of Posta's view.
#include "view/MetafileExport.h"

#include "doc/ModelStore.h"
#include "doc/PostaDoc.h"
#include "view/PostaScene.h"
#include "doc/ResultDisplay.h"
#include "view/SceneTransform.h"
#include "view/ScenePainter.h"
#include "doc/Settings.h"
#include "ui/clipboard.h"

// Records the view as an enhanced metafile, on disk or for the clipboard. BeginViewMetafile opens
// the recording, and FinishViewMetafile closes it, copies it if asked and releases the handle.
// Each successful begin therefore needs one finish, with the drawing in between.
const char* const kEmfDialogExtension = "emf";
const char* const kEmfDefaultName = "图片1.emf";
const char* const kEmfDialogFilter = "Window 增强型图元文件(*.emf)|*.emf||";
const char* const kEmfClipboardDescription = "EMF";
const char* const kEmfFileDescription = "EMFfile";

bool BeginViewMetafile(CMetaFileDC& dc, const PostaScene& scene, const CString& path) {
  // The view's bitmap stands for the window as the attribute context: its size is the device's.
  CDib& bitmap = const_cast<CDib&>(scene.Bitmap());
  CDC ref(&bitmap);
  const CRect frame(0, 0, scene.Width(), scene.Height());
  const bool file = !path.IsEmpty();
  // An empty path passes a null file name, which makes the metafile live in memory.
  if (dc.CreateEnhanced(&ref, file ? path.GetString() : nullptr, &frame,
                        file ? kEmfFileDescription : kEmfClipboardDescription))
    return true;
  CString msg;
  msg.Format("无法打开文件：%s", path.GetString());
  ThePostaUi().MessageBox(msg);
  return false;
}

bool FinishViewMetafile(CMetaFileDC& dc, bool clipboard, HWND owner) {
  HENHMETAFILE h = dc.Close();
  if (!h) {
    ThePostaUi().SetStatusText("图元文件输出失败！");
    CString msg;
    msg.Format("图元文件输出失败：%s", dc.LastError().c_str());
    ThePostaUi().MessageBox(msg);
    return false;
  }
  bool ok = true;
  if (clipboard) {
    ok = OpenClipboard(owner) != FALSE;
    if (ok) {
      // The clipboard must be emptied before new data is placed; if that fails, nothing is set,
      // but the clipboard is still closed.
      ok = EmptyClipboard() && SetClipboardData(CF_ENHMETAFILE, h->bytes);
      CloseClipboard();
    }
  }
  // Released before ok is examined, so a failed copy does not leak the handle.
  DeleteEnhMetaFile(h);
  if (!ok) {
    ThePostaUi().SetStatusText("图元文件输出失败！");
    ThePostaUi().MessageBox("无法打开剪贴板，图形没有复制到剪贴板。");
    return false;
  }
  ThePostaUi().SetStatusText("图形输出完毕！");
  return true;
}
