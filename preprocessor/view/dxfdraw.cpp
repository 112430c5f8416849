// dxfdraw: layers of the drawing pass's DXF output.
#include "view/dxfdraw.h"

#include "model/vekstore.h"

const char* DxfOutlineLayer(const char* kindLayer, int programLayer) {
  if (g_dxfWriter.layerMode == 0) return kindLayer;
  const auto& L = Model().layers.layers;
  if (L.GetCount() == 0) return "0";
  if (programLayer < 0 || programLayer >= L.GetCount()) programLayer = 0;
  return L.GetAt(programLayer).name;
}
