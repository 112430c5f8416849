// meshconfirm: one run of the area mesher for an automatic generation: mesh, pair the triangles,
// keep the usable quadrilaterals, report the counts and let the user accept the mesh.
#pragma once

#include <functional>

#include "base/CString.h"
#include "model/vekstore.h"

class AreaMesher;

// The dialogs of a meshing run. The mesher and the element generations that drive it sit below
// the dialogs, so the application installs them here. While one is unset the run asks with a
// plain Yes/No box and meshes at the size its caller gave.
struct MeshDialogHooks {
  static constexpr PartLife kLife = PartLife::kSession;
  // The mesh size dialog on the global size and the size transition flag; false on Cancel.
  std::function<bool(double& size, unsigned char& transition)> askSize;
  // The two-button question with the mesh's counts; true when the mesh is accepted.
  std::function<bool(const CString& text)> askAccept;
  // The whole confirmation of an automatic generation on the work plane: the boundaries lying
  // on it and the nodes inside them given to the mesher in the view's work-plane coordinates,
  // the size asked, the mesh made, shown and put to the user; true when accepted. Unset, the
  // generations feed the mesher themselves and ask through the two hooks above.
  std::function<bool(AreaMesher& mesher, bool quadsOnly)> confirm;
  // The mesh just made drawn over the view for inspection, before it is put to the user (unset:
  // nothing is drawn).
  std::function<void(AreaMesher& mesher)> preview;
};
inline MeshDialogHooks& MeshDialogs() { return Model().part<MeshDialogHooks>(); }

// Runs the mesher on the boundary segments and fixed points already given to it (in work-plane
// or region-plane coordinates; its target size set by the caller): Generate (1, 10), then
// SplitTrianglePairsToQuads (quadsOnly) or MergeTrianglePairs, both (80, 10, 1, 10). Every
// quadrilateral is turned counter-clockwise (corners 2 and 4 exchanged) and one that is then not
// convex is dropped. Unless noDialogs the status text "自动剖分完毕！" is shown; the mesh is drawn
// over the view (MeshDialogs().preview), and unless noDialogs the counts
// are put to the user ("三角形个数:%d，四边形个数:%d。" or "四边形个数:%d。", with the note on
// dropped quadrilaterals) through MeshDialogs().askAccept or a Yes/No box, Yes accepting. False
// when meshing failed or the mesh was declined; the mesher's lists then hold nothing to be used.
bool RunAutoMesh(AreaMesher& mesher, bool quadsOnly, bool noDialogs);
