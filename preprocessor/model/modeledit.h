// modeledit: editing of the whole selection (copies, moves, scaling, deletion, storey copy)
// and the support check.
//
// The commands act on the selected nodes and the selected elements of every kind at once, one
// undo group per command. New nodes come from AddNode, which reuses a node within the node
// tolerances; new elements come from the kinds' add operations (ElementKindHooks), which number
// them, list them in their storeys and push their undo records. The maps of the helical and
// mirror commands are the view's geometry: they arrive here as point maps.
#pragma once

#include <vector>

#include "model/modelkinds.h"
#include "model/nodes.h"

// Input of the scale command: factor and centre (0 a point, 1 a line through two points,
// 2 the plane A x + B y + C z + D = 0). Not saved.
struct ScaleParamsRecord {
  double factor = 1.0;
  int32_t centerKind = 0;
  double center[3] = {0, 0, 0};
  double axisP1[3] = {0, 0, 0};
  double axisP2[3] = {0, 0, 1};
  double plane[4] = {1, 0, 0, 0};
  // A negative factor becomes its absolute value; false for a factor below 1e-7, a line of
  // two points closer than 1e-6, a plane whose normal sums below 1e-6 in absolute value.
  bool Validate();
  // c + factor (p - c) with c the centre for p (the point, the foot of the perpendicular on
  // the line, the projection on the plane); false, p unchanged, when there is no centre.
  bool Apply(NodePoint& p) const;
};

// The number of copies from the input box ("请输入拷贝的份数:"), 0 for none.
int AskCopyCount(VekStore& store);

// Copies of the selection: nodes, then the kinds in the order of the command. The copied
// records are left unselected.
void CopySelection(VekStore& store, const CopyRun& run);
// Translation copy by v, AskCopyCount copies at v, 2v, ...
void OnTranslationCopy(VekStore& store, const NodePoint& v);
// Moves the selection with the map of copy 1.
void MoveSelection(VekStore& store, const PointMap& map);
void OnTranslationMove(VekStore& store, const NodePoint& v);
// Scales the selected nodes with store.scaleParams; elements follow their nodes.
void ScaleSelectedNodes(VekStore& store);
// Deletes the selected elements of every kind, then the selected nodes left without elements.
void DeleteSelection(VekStore& store);

// Moves the selected beam-columns, shells, walls, solids and nodes (in this order) to the
// current drawing layer, one undo group with a LayerUndo per object; the selection is cleared.
// An empty selection still records its (empty) group and shows the hint.
void ChangeSelectionLayer(VekStore& store);

// The undo record of a layer change: the object's kind (an element kind, or kNode), its number
// and the other layer. Undo and redo exchange that layer with the object's; nothing when the
// object is gone.
class LayerUndo : public UndoRecord {
 public:
  enum : int { kFrame = kKindFrames, kShell = kKindShells, kWall = kKindWalls, kSolid = kKindSolids, kNode = -1 };
  LayerUndo(VekStore& store, int kind, int32_t number, int16_t layer)
      : store(store), kind(kind), number(number), layer(layer) {}
  int Undo() override;
  int Redo() override { return Undo(); }
  VekStore& store;
  int kind;
  int32_t number;
  int16_t layer;
};

// Copies the selected objects of the current storey to storey T.
void CopyStorey(VekStore& store, int T, bool keepSpan);
// The storey copy to each checked storey (0 .. storeyCount), then the selection is cleared.
void OnStoreyCopy(VekStore& store, const std::vector<int>& targets, bool keepSpan);

// Recounts every node's element count, then reports each global direction in which nothing
// restrains the model. True when every direction is restrained (or the check does not apply).
bool CheckSupports(VekStore& store);
