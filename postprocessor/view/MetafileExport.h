// postprocessor/view/MetafileExport: the view as an enhanced metafile, on the clipboard or in a
// file.
//
// The frame is drawn once more with GDI onto a recording context (gdi/metafile.h) as a wire
// frame: every stroke, node marker and text of the painter becomes a metafile record in window
// pixels; the scene bitmap on the screen is left as it is. The clipboard gets the metafile's bytes
// as CF_ENHMETAFILE; a file is written through a scratch name and renamed into place, so a failed
// output leaves no file.
#pragma once

#include "base/CString.h"
#include "base/afxtypes.h"
#include "gdi/metafile.h"
#include "msg/afxmsg.h"

class PostaScene;

// 32884: the view on the clipboard as an enhanced metafile; 32885: in a file.
enum { kCmdCopyMetafile = 32884, kCmdExportMetafile = 32885 };
extern const char* const kEmfDialogExtension;       // "emf"
extern const char* const kEmfDefaultName;           // "图片1.emf"
extern const char* const kEmfDialogFilter;          // "Window 增强型图元文件(*.emf)|*.emf||"
extern const char* const kEmfClipboardDescription;  // "EMF"
extern const char* const kEmfFileDescription;       // "EMFfile"

// Starts the recording for the scene's last frame size (`path` empty: in memory, for the
// clipboard). False after "无法打开文件：%s" when the file cannot be made.
bool BeginViewMetafile(CMetaFileDC& dc, const PostaScene& scene, const CString& path);
// Closes the recording; for the clipboard opens it (owned by `owner`), empties it and puts the
// metafile on it. "图形输出完毕！" on the status line and true, or false after a message naming
// the file (or the clipboard) and the reason.
bool FinishViewMetafile(CMetaFileDC& dc, bool clipboard, HWND owner);
