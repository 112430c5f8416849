// postprocessor/view/DxfExport: the view as a two-dimensional DXF drawing in window pixels.
//
// The command opens the process-wide DxfWriter and writes everything before the entities (header
// with the viewport as extents, the layer pairs of the object kinds present and shown, the
// viewport table, an empty BLOCKS section); the next frame of the view is drawn as a wire frame
// and every stroke, node marker and text of it also goes into the file on its object's layer
// (ScenePainter); the end of that frame finishes the file, so the drawing holds exactly one frame.
// The writer works on a scratch file beside the chosen path and renames it only when the drawing
// is complete and written without error, so an interrupted or failed output leaves no half file
// (and an older file of that name untouched).
#pragma once

#include "base/CString.h"
#include "gdi/dxfwriter.h"

class PostaScene;

// Command 228 and its save dialog.
enum { kCmdExportDxf = 228 };
extern const char* const kDxfDialogExtension;  // "dxf"
extern const char* const kDxfDialogFilter;     // "AutoCAD DXF格式文件(*.dxf)|*.dxf|所有文件(*.*)|*.*||"

// True while a DXF output is open: the frame is drawn as a wire frame, no element is left out for
// lying outside the window, and the painter mirrors its strokes and texts into the file.
inline bool DxfWriting() { return g_dxfWriter.IsOpen(); }

// The layer pairs of the model in the store under the current display settings.
DxfScreenLayers CurrentScreenLayers();

// The command after its save dialog (`path` empty: cancelled, nothing happens). 1 when the file is
// open and the scene was asked for the frame that writes the entities; 0 after "无法打开文件：%s".
int ExportViewToDxf(PostaScene& scene, const CString& path);

// Called at the end of every frame: finishes an open DXF output and reports the outcome
// ("DXF文件输出完毕!", or "DXF文件输出失败!" with the path and reason in a message box).
// -1 when no output was open, 1 written, 0 failed.
int FinishViewDxf();
// The outcome of the last finished output (1 written, 0 failed, -1 none yet).
int LastViewDxfOutcome();
