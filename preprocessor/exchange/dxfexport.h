// dxfexport: the DXF export command of Vek. The file gets the fixed head (HEADER, TABLES with
// the layers that the display switches and the model admit, the viewport of the current view,
// empty BLOCKS), then the entities of one drawing pass over the scene, in model coordinates,
// then ENDSEC and EOF.
#pragma once

#include <functional>

#include "gdi/dxfwriter.h"
#include "model/vekstore.h"

// What the window shell installs for the export, a session part of the model store.
struct DxfExportShellHooks {
  static constexpr PartLife kLife = PartLife::kSession;
  // The scene's drawing pass while the writer holds the file (the view's redraw installs its
  // own; unset: EmitModelEntities).
  std::function<void()> scenePass;
};
inline DxfExportShellHooks& DxfExportHooks() { return Model().part<DxfExportShellHooks>(); }

// The command: layer mode 0 by element type, 1 by the program's drawing layers. 1 when the file
// was written; 0 when it could not be opened ("无法打开文件：%s", nothing written) or a write
// failed ("DXF文件输出失败：%s" with the reason; no file left, an older one kept).
int ExportDxf(const char* path, int layerMode);

// The layers the display switches and the model admit.
DxfLayerConditions CurrentDxfLayerConditions();

// Entities of the shown beam-columns (LINE on "BEAM" or "COLUMN", or on the element's drawing
// layer), walls (3DFACE on "WALL") and shells (3DFACE on "SHELL"), or on their drawing layers,
// through g_dxfWriter.
void EmitModelEntities();
