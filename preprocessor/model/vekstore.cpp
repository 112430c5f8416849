// vekstore: the parts of the model store.
#include "model/vekstore.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>

VekStore::VekStore() = default;

// Parts go in the reverse order of their first use, so that a part built while another was
// being built (and maybe referred to by it) outlives it.
VekStore::~VekStore() {
  for (auto it = usedOrder.rbegin(); it != usedOrder.rend(); ++it) {
    Slot& s = slots[*it];
    s.destroy(s.object);
    s.object = nullptr;
  }
}

size_t VekStore::NextPartId() {
  static std::atomic<size_t> next{0};
  return next++;
}

void* VekStore::AddPart(size_t id, Slot slot) {
  if (id >= slots.size()) slots.resize(id + 1);
  slots[id] = slot;
  usedOrder.push_back(id);
  return slot.object;
}

void VekStore::RebuildModelParts(int stage) {
  for (size_t id : usedOrder)
    if (const Slot& s = slots[id]; s.life == PartLife::kModel && s.stage == stage) s.rebuild(s.object);
}

void VekStore::ResetStartupRecords() {
  spectrum = SpectrumData();
  eigen = EigenOptions();
  hiddenLine = 0;
  nodeDispTemplate = NodeDisplacement();
  dispAngleTol = 5;
  dispDirectionToPoint = 0;
  planeTolerance = 0.001;
  cableInput = CableInput();
  history = HistoryData();
  elevations = ElevationSet();
  elevations.current.Normalize();  // assignment copies the coefficients only
  // Snapping on, to nodes, segment ends, grid points, midpoints and perpendicular feet.
  std::memcpy(snapOptions, "YYYYYNNN", sizeof snapOptions);
  std::fill(std::begin(endReleaseInput), std::end(endReleaseInput), 0);
  reinforce = ReinforceOptions();
  currentWindFace = {};
  constructionStages = ConstructionStages();
  nodeLoadInput = NodeLoadInputRecord();
  springInput = SpringInputRecord();
  nodeTemperatureInput = 0;
  nodeTowerInput = 1;
  std::fill(std::begin(nodeRestraintChoice), std::end(nodeRestraintChoice), 2);
  nodeMassInput = Vector6();
  nodeGenerationMode = 1;
  nodeSegmentCount = 2;
  nodeQuadCounts[0] = nodeQuadCounts[1] = 2;
  scaleParams = ScaleParamsRecord();
  copyCount = 1;
}

void VekStore::RebuildSettingsParts() {
  for (size_t id : usedOrder)
    if (const Slot& s = slots[id]; s.life == PartLife::kSettings) s.rebuild(s.object);
}
