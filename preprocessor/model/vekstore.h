// vekstore: the one model store of Vek.
//
// Everything the open project holds lives in one object, reached through Model(): the option
// records, the node, section and material tables, the time-history and combination lists, the
// panels' input records, the undo buffer, and the hooks through which the window shell plugs
// into the model. ClearModel (modeltables.h) empties the model's tables, SetDefaultSettings
// returns the option records to their defaults; nothing of the model is held anywhere else.
//
// The folders above the store (the view, the element kinds, the exchange code) keep their
// state in the store too, as parts: a part is a default-constructible struct that its owner
// declares in its own header and reaches as Model().part<FrameState>() (usually through a
// one-line inline accessor beside the struct). The store knows nothing of a part's type:
//   - A part is built, default-constructed, on its first use, and lives as long as the store.
//     Its address never changes, so a reference to it stays good across ClearModel.
//   - What resets it is told by an optional `static constexpr PartLife kLife`:
//       PartLife::kModel (when omitted): model content; ClearModel rebuilds it (destroys it
//         and default-constructs it in place) at its clear stage;
//       PartLife::kSettings: option records; SetDefaultSettings rebuilds it, before the
//         registered default-settings hooks run;
//       PartLife::kSession: the window shell's hooks and preferences; never rebuilt.
//   - A model part may name its stage of ClearModel by an optional
//     `static constexpr int kClearStage` (a ClearStage of modelstore.h); it is rebuilt right
//     after the clear hooks of that stage ran. Without one it is rebuilt after every stage.
//     Parts of one stage are rebuilt in the order they were first used.
//   - Project-file sections, unit scaling and undo clearing stay with the registries of
//     modelstore.h: a part is only storage.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/modeledit.h"
#include "model/modelstore.h"
#include "model/nodecommands.h"
#include "model/nodes.h"
#include "model/noncopyable.h"
#include "model/othersections.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/tables.h"
#include "model/timehistory.h"
#include "model/undo.h"

enum class PartLife { kModel, kSettings, kSession };

// After the last clear stage: the stage of a model part that names none.
inline constexpr int kClearParts = kClearOperations + 1;

// Function pointers through which the window shell and the view reach into the model's
// commands. Each has a working default or is checked for null where it is called.
struct ModelHooks {
  // Refreshes the view transform over the model after an old file was read (null: nothing).
  void (*viewRefresh)() = nullptr;
  // The wind data check that CheckData runs before the element checks (null: none).
  void (*checkWindParams)() = nullptr;
  // The window position of a node, false when it is off the view (null: the model's x and y).
  bool (*nodeScreenPosition)(const ModelNode& n, double& sx, double& sy) = nullptr;
};

class VekStore : NonCopyable {
 public:
  VekStore();
  ~VekStore();

  // ---- Option records (project sections 1, 2, 10 and 26) -----------------------------------
  ProjectData project;
  ViewSettings viewSettings;
  ViewTransformData viewTransform;
  StoreyConfig storeyConfig;
  DrawOptions drawOptions;
  StoreyRange storeyRange;
  ElementFilter elementFilter;
  SpectrumData spectrum;
  EigenOptions eigen;
  CurrentProperty currentProperty;
  int32_t hiddenLine = 0;  // hidden-line drawing switch, saved with the spectrum
  LayerTable layers;
  // The per-storey records (node and element lists), storeys 0 .. count - 1; emptied by
  // ClearModel with the storey count.
  std::unique_ptr<StoreyRecord[]> storeyRecords;
  int storeyRecordCount = 0;
  // The version of the project file being read; the program's own version outside a read.
  int16_t readVersion = kProjectVersion;

  // ---- Nodes and their attribute tables -----------------------------------------------------
  CSortedIDVector<ModelNode> nodes{500, 1000};
  NodeLoadArray nodeLoadVectors{0, 128};
  NodeLoadArray nodeMassVectors{0, 128};
  CSortedIDVector<NodeSpring> springs{0, 128};
  CValueArray<NodeDisplacement> nodeDisps{0, 128};
  NodeDisplacement nodeDispTemplate;
  int16_t dispAngleTol = 5;          // degrees
  int32_t dispDirectionToPoint = 0;  // the panel's direction-from-node-to-point flag
  double planeTolerance = 0.001;     // of points on planes and of the plan working height

  // ---- Section, material and cable tables ---------------------------------------------------
  RecordArray<SectRecord> sections{0, 128};
  RecordArray<VSect> varSections{0, 128};
  RecordArray<SfrSect> steelSections{0, 128};
  RecordArray<MaterialRecord> materials{0, 128};
  RecordArray<CableRecord> cables{0, 128};
  CableInput cableInput;

  // ---- Analysis lists and options -----------------------------------------------------------
  HistoryData history;
  std::vector<TimeCurve> timeCurves;  // by ascending number, at most one curve per number
  std::vector<HistoryLoad> historyLoads;
  ElevationSet elevations;
  std::vector<Combination> loadCombinations;
  std::vector<Combination> dispCombinations;
  char snapOptions[8] = {'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N'};
  uint8_t endReleaseInput[6] = {};
  ReinforceOptions reinforce;
  std::vector<std::array<uint8_t, 5>> windwardList;  // uint8 storeys, float32 coefficient
  std::array<uint8_t, 5> currentWindFace{};
  std::vector<std::vector<std::array<double, 3>>> meshBoundaries;
  ConstructionStages constructionStages;

  // ---- Input panels of the node commands and of the model edits -----------------------------
  NodeLoadInputRecord nodeLoadInput;
  SpringInputRecord springInput;
  double nodeTemperatureInput = 0;
  int16_t nodeTowerInput = 1;
  // Per freedom Ux .. Rz: 1 fixes it, 0 frees it, any other value leaves it.
  int32_t nodeRestraintChoice[6] = {2, 2, 2, 2, 2, 2};
  Vector6 nodeMassInput;
  // 1 single point, 4 points along a segment, 5 grid in a quadrilateral, 6 points along an arc,
  // 7 intersection of two lines; the last counts of modes 4 and 5.
  int32_t nodeGenerationMode = 1;
  int32_t nodeSegmentCount = 2;
  int32_t nodeQuadCounts[2] = {2, 2};
  ScaleParamsRecord scaleParams;
  int32_t copyCount = 1;

  // ---- Undo history and hooks ---------------------------------------------------------------
  UndoBuffer undo{project};
  ModelHooks hooks;

  // The part of type P (see the header comment), built on its first use.
  template <class P>
  P& part() {
    const size_t id = PartId<P>();
    if (id < slots.size() && slots[id].object) [[likely]]
      return *static_cast<P*>(slots[id].object);
    return *static_cast<P*>(AddPart(id, Slot::For<P>()));
  }

  // Rebuilds the model parts of one clear stage (ClearModel calls it after the stage's hooks).
  void RebuildModelParts(int stage);
  // Rebuilds the settings parts (SetDefaultSettings calls it).
  void RebuildSettingsParts();
  // Returns the records that ClearModel leaves (the eigen, spectrum and time-history options,
  // the named elevations, the construction stages, the reinforcement, snap and end-release
  // options, the panels' input records) to their values at program start. SetDefaultSettings
  // runs it, so that a new project (New, a failed read, a drawing imported over the model)
  // starts from what a fresh program start gives and keeps nothing of the project before; a
  // project read overwrites these records from its file.
  void ResetStartupRecords();

 private:
  struct Slot {
    void* object = nullptr;
    void (*destroy)(void*) = nullptr;
    void (*rebuild)(void*) = nullptr;
    PartLife life = PartLife::kModel;
    int stage = kClearParts;
    template <class P>
    static Slot For() {
      Slot s;
      s.object = new P();
      s.destroy = [](void* p) { delete static_cast<P*>(p); };
      s.rebuild = [](void* p) {
        std::destroy_at(static_cast<P*>(p));
        std::construct_at(static_cast<P*>(p));
      };
      if constexpr (requires { P::kLife; }) s.life = P::kLife;
      if constexpr (requires { P::kClearStage; }) s.stage = P::kClearStage;
      return s;
    }
  };
  static size_t NextPartId();
  template <class P>
  static size_t PartId() {
    static const size_t id = NextPartId();
    return id;
  }
  void* AddPart(size_t id, Slot slot);

  std::vector<Slot> slots;        // by part id
  std::vector<size_t> usedOrder;  // part ids in the order of first use
};

// The store of the process.
inline VekStore& Model() {
  static VekStore store;
  return store;
}
