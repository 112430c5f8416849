// dxfdraw: what the drawing routines write beside their pixels while a DXF export runs (the
// writer g_dxfWriter holds an open file between the export's head and its closing groups). The
// entities are in model coordinates: the drawing pass of the view is the export.
//
// Outlines of elements go to their kind's layer ("NODE", "BEAM", "COLUMN", "SHELL", "WALL",
// "TSLAB") when the export names layers by element type, and to the element's own drawing layer
// when it names them by the program's layers; labels and loads keep their own layers in both.
#pragma once
#include "gdi/dxfwriter.h"

// Whether a DXF export is running.
inline bool DxfRunning() { return g_dxfWriter.IsOpen(); }
// The layer of an element outline: kindLayer by element type, else the name of the drawing layer
// programLayer (0-based index of the model's layer table; an index out of range is layer 0).
const char* DxfOutlineLayer(const char* kindLayer, int programLayer);
