// modeltables: installation of the store's owners, ClearModel and the default settings.
#include "model/modeltables.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "model/interaction.h"
#include "model/modeledit.h"
#include "model/modelkinds.h"
#include "model/modelstore.h"
#include "model/nodecommands.h"
#include "model/nodes.h"
#include "model/promptlink.h"
#include "model/othersections.h"
#include "model/selectfilter.h"
#include "model/settings.h"
#include "model/storeymodel.h"
#include "model/storeys.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "model/prjfields.h"
#include "base/paths.h"

static void WriteProjectData(PrjWriter& w) { SaveRecord(w, Model().project); }
static int ReadProjectData(PrjReader& r, int V) {
  LoadRecord(r, V, Model().project);
  return r.Fail() ? 0 : 1;
}
static void WriteCurrentProperty(PrjWriter& w) { SaveRecord(w, Model().currentProperty); }
static int ReadCurrentProperty(PrjReader& r, int V) {
  LoadRecord(r, V, Model().currentProperty);
  return r.Fail() ? 0 : 1;
}
static void ClearUndoBuffer(VekStore& store) { store.undo.Clear(); }

// Time curves applied to nodes follow a renumbering or merge of the nodes (-1, "no node",
// stays).
static void RewriteHistoryNodes(const int* map, int H) {
  for (HistoryLoad& h : Model().historyLoads)
    if (h.node >= 1 && h.node <= H) h.node = map[h.node - 1];
}

void InstallModelStore(VekStore& store) {
  static bool installed = false;
  if (installed) return;
  installed = true;
  ProjectSectionSlot(store, 1) = {"project options", WriteProjectData, ReadProjectData};
  ProjectSectionSlot(store, 2) = {"system configuration", WriteSystemConfiguration, ReadSystemConfiguration};
  ProjectSectionSlot(store, 9) = {"storeys", WriteStoreySection, ReadStoreySection};
  ProjectSectionSlot(store, 10) = {"eigen and spectrum", WriteEigenSpectrumSection, ReadEigenSpectrumSection};
  ProjectSectionSlot(store, 15) = {"steel sections and cables", WriteSteelSection, ReadSteelSection};
  ProjectSectionSlot(store, 18) = {"drawing layers", WriteLayerSection, ReadLayerSection};
  ProjectSectionSlot(store, 22) = {"materials", WriteMaterialSection, ReadMaterialSection, 600};
  ProjectSectionSlot(store, 26) = {"current property", WriteCurrentProperty, ReadCurrentProperty, 685};
  // The section tables scale before the kinds, which may read them.
  RegisterUnitScaler(store, ScaleSectionTables);
  RegisterUndoClear(store, ClearUndoBuffer);
  InstallNodeSection(store);
  InstallNodeCommands(store);
  InstallStoreyModelHooks();
  NodeReferenceHooks history;
  history.rewrite = RewriteHistoryNodes;
  RegisterNodeReferenceHooks(history);
  InstallOtherSections();
}

// A stage of ClearModel: the clear hooks registered for it, then the store's model parts that
// name it.
static void ClearStage(VekStore& m, int stage) {
  RunClearStage(m, stage);
  m.RebuildModelParts(stage);
}

void ClearModel(VekStore& m) {
  InstallModelStore(m);
  // The autosave copy of the job that is current now (a tilde alone when the job is unnamed).
  std::string autosave = std::string("~") + m.project.jobName + ".PRJ";
  ClearStage(m, kClearWalls);
  ClearStage(m, kClearRegionsSolids);
  ClearStage(m, kClearWindward);
  if (m.project.jobName[0]) {
    CString found = ResolvePathNoCase(CString(autosave));
    std::remove(NativePath(found.IsEmpty() ? CString(autosave) : found).c_str());
  }
  m.materials.SetSize(0);
  ClearStage(m, kClearMaterials);
  ClearStage(m, kClearNodes);
  m.sections.SetSize(0);
  m.varSections.SetSize(0);
  m.steelSections.SetSize(0);
  ClearStage(m, kClearFrames);
  ClearStage(m, kClearShells);
  ClearStage(m, kClearTimeHistory);
  if (m.storeyConfig.storeyCount > 0 || StoreyRecords()) FreeStoreyRecords();
  ClearStage(m, kClearAxisGrids);
  ClearStage(m, kClearGridPoints);
  m.cables.SetSize(0);
  ClearStage(m, kClearLists);
  ClearUndoHistory(m);
  ClearStage(m, kClearUndo);
  ClearStage(m, kClearOperations);
  m.RebuildModelParts(kClearParts);
}

void SetDefaultSettings(VekStore& m) {
  InstallModelStore(m);
  // A new project keeps nothing of the one before: the analysis options and the panels' inputs
  // start again from their values at program start, then the options below from their defaults.
  m.ResetStartupRecords();
  m.project.SetDefaults();
  m.viewSettings.SetDefaults();
  m.storeyConfig.Reset();
  m.drawOptions.SetDefaults();
  m.storeyRange.Reset();
  m.elementFilter.Reset();
  m.currentProperty = CurrentProperty();
  m.viewTransform = ViewTransformData();
  m.layers.Reset();
  m.RebuildSettingsParts();
  RunDefaultSettingsHooks(m);
}

// ---------------------------------------------------------------------------------------------
// Renumbering

int RenumberModel(VekStore& store) {
  bool changed = false;
  std::vector<int> map;
  if (store.nodes.GetCount() > 0 && RenumberIDs(store.nodes, map)) {
    changed = true;
    RewriteNodeReferences(store, map.data(), static_cast<int>(map.size()));
  }
  for (const ElementKindHooks& h : ElementKinds())
    if (h.renumber && h.renumber()) changed = true;
  // Springs: nothing refers to them.
  if (store.springs.GetCount() > 0 && RenumberIDs(store.springs, map)) changed = true;
  if (changed) {
    ClearUndoHistory(store);
    UI().SetModelModified(true);
  }
  return changed ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Unused data

void DeleteUnusedMaterials(VekStore& store) {
  const int n = store.materials.GetCount();
  if (n < 1) return;
  std::vector<char> used(static_cast<size_t>(n) + 1, 0);
  auto visitAll = [](const std::function<void(int16_t&)>& fn) {
    for (const ElementKindHooks& h : ElementKinds())
      if (h.visitMaterials) h.visitMaterials(fn);
  };
  visitAll([&](int16_t& k) {
    if (k > n)
      k = 0;
    else if (k >= 1)
      used[static_cast<size_t>(k)] = 1;
  });
  std::vector<int16_t> fresh(static_cast<size_t>(n) + 1, 0);
  int unused = 0;
  for (int k = 1; k <= n; ++k) {
    if (!used[static_cast<size_t>(k)])
      ++unused;
    else
      fresh[static_cast<size_t>(k)] = static_cast<int16_t>(k - unused);
  }
  for (int k = n; k >= 1; --k)
    if (!used[static_cast<size_t>(k)]) store.materials.RemoveAt(k - 1);
  visitAll([&](int16_t& k) {
    if (k > 0 && k <= n) k = fresh[static_cast<size_t>(k)];
  });
  store.currentProperty.Clamp();
}

void DeleteUnusedData(VekStore& store) {
  UI().ShowStatusText("正在删除无用信息...");
  ClearUndoHistory(store);
  DeleteUnusedMaterials(store);
  PurgeNodeLoadVectors();
  for (const ElementKindHooks& h : ElementKinds())
    if (h.purge) h.purge();
  UI().ShowStatusText("完成无用信息的删除");
}

// ---------------------------------------------------------------------------------------------
// Data check

// Spectrum or time-history mode lists: numbers above the mode count go, each with the entry of
// the same index of its companion list. True when any went.
template <class C>
static bool DropModesAbove(std::vector<int16_t>& modes, std::vector<C>& companion, int count) {
  bool removed = false;
  for (size_t i = modes.size(); i-- > 0;)
    if (modes[i] > count) {
      modes.erase(modes.begin() + static_cast<long>(i));
      if (companion.size() > i) companion.erase(companion.begin() + static_cast<long>(i));
      removed = true;
    }
  return removed;
}

void CheckModelConsistency(VekStore& store) {
  // 1. Record numbers against the table keys.
  int repaired = 0;
  for (int p = 0; p < store.nodes.GetCount(); ++p) {
    ModelNode* n = store.nodes.GetAt(p);
    int key = store.nodes.GetIDAt(p);
    if (n->number != key) n->number = key, ++repaired;
  }
  for (const ElementKindHooks& h : ElementKinds())
    if (h.repairNumbers) repaired += h.repairNumbers();
  if (repaired) UI().ShowMessageBox("某些单元的ID号与存储位置不一致，程序已经自动作了修复。");

  // 2-3. Modes for the response spectrum and a time history by modal superposition.
  SpectrumData& sp = store.spectrum;
  HistoryData& th = store.history;
  const bool historyOn = th.analysisOn != 0;
  const bool modalHistory = historyOn && th.method == 1;
  if ((sp.HasDirection() || modalHistory) && !store.eigen.computeModes) {
    store.eigen.computeModes = 1;
    UI().ShowMessageBox("如果要进行地震反应谱计算或时程分析，必须进行振型计算，系统将自动设置振型计算参数！");
  }
  if (sp.HasDirection()) {
    if (sp.modeNumbers.empty())
      UI().ShowMessageBox("地震反应谱计算中需要用到振型数据，但是没有输入参与计算的振型编号，请输入相关数据！");
    if (DropModesAbove(sp.modeNumbers, sp.damping, store.eigen.modeCount))
      UI().ShowMessageBox("地震反应谱中参与计算的振型编号大于振型计算个数，系统将作自动删除这些振型编号！");
  }

  // 4. Time history: the superposed modes, the curves and their applications.
  if (historyOn) {
    if (modalHistory) {
      if (th.modeNumbers.empty())
        UI().ShowMessageBox("采用了振型迭加法作时程分析，但是没有输入需要迭加的振型编号，请输入相关参数！");
      if (DropModesAbove(th.modeNumbers, th.modeDamping, store.eigen.modeCount))
        UI().ShowMessageBox(
            "时程分析参数中的振型迭加法所用的某些振型号大于振型计算个数，系统将删除这些振型号和对应的阻尼项！");
    }
    const bool noCurve = store.timeCurves.empty(), noUse = store.historyLoads.empty();
    if (noCurve || noUse) {
      std::string text;
      if (noCurve) text += "没有输入时程分析的荷载曲线或加速度曲线，";
      if (noUse) text += "没有为任何节点指定荷载曲线或加速度曲线，";
      text += "系统将作自动取消时程分析功能！";
      UI().ShowMessageBox(CString(text));
      th.analysisOn = 0;
    }
    auto curveExists = [&](int c) {
      for (const TimeCurve& t : store.timeCurves)
        if (t.number == c) return true;
      return false;
    };
    for (size_t i = store.historyLoads.size(); i-- > 0;) {
      const HistoryLoad& h = store.historyLoads[i];
      if (h.curve >= 1 && !curveExists(h.curve)) {
        UI().ShowMessageBox(CString(
            FormatC("时程分析参数中作用在%d号节点上的%d号时间曲线并不存在，系统将删除相关内容！", h.node, h.curve)));
        store.historyLoads.erase(store.historyLoads.begin() + static_cast<long>(i));
      } else if (h.node != -1 && !store.nodes.IsValidID(h.node)) {
        UI().ShowMessageBox(CString(
            FormatC("时程分析参数中%d号时间曲线作用的%d号节点上并不存在，系统将删除相关内容！", h.curve, h.node)));
        store.historyLoads.erase(store.historyLoads.begin() + static_cast<long>(i));
      }
    }
  }

  // 5. The overall stability analysis takes neither solids nor walls with openings.
  if (store.project.bucklingAnalysis) {
    static const struct {
      int kind;
      const char* text;
    } kRefusals[] = {{kKindSolids, "KAVEL的整体稳定性计算目前不能支持三维实体元，系统将取消此选项！"},
                     {kKindWalls, "KAVEL的整体稳定性计算目前不支持开洞的墙单元，系统将取消此选项！"}};
    for (const auto& r : kRefusals) {
      const ElementKindHooks* h = FindElementKind(r.kind);
      if (!h || !h->blocksStability || !h->blocksStability()) continue;
      UI().ShowMessageBox(r.text);
      store.project.bucklingAnalysis = 0;
      break;
    }
  }

  // 6. Prescribed displacements of missing nodes.
  for (int i = store.nodeDisps.GetCount() - 1; i >= 0; --i) {
    int node = store.nodeDisps.GetAt(i).node;
    if (store.nodes.IsValidID(node)) continue;
    UI().ShowMessageBox(
        CString(FormatC("给某个不存在的节点(节点号为%d)指定了任意方向的位移或转角，系统将删除相应项！", node)));
    store.nodeDisps.RemoveAt(i);
  }
}

int CheckData(VekStore& store) {
  // Whether a command was running when the check was asked for (the checks below may set the
  // code for their own work).
  const bool running = store.viewSettings.currentOperation != 0;
  ClearUndoHistory(store);
  RebuildStoreyLists();
  SortNodes(store, false, true, nullptr, 0);
  CheckSupports(store);
  OfferDeleteFreeNodes();
  CheckModelConsistency(store);
  if (store.hooks.checkWindParams) store.hooks.checkWindParams();
  bool clean = true;
  for (const ElementKindHooks* h : ElementKindsShellsFirst()) {
    if (!h->check) continue;
    if (h->checkStatus) UI().ShowStatusText(h->checkStatus);
    if (!h->check()) clean = false;
  }
  if (!RunDataCheckHooks()) clean = false;
  CheckNodeSprings();
  // The outcome: with a command running, its prompt comes back; otherwise the engineer is told in
  // a message, which a status line overwritten by the next prompt would not do.
  const char* const outcome = clean ? "数据检查完成,没有明显错误" : "数据检查完成!";
  UI().ShowStatusText(outcome);
  if (running) {
    if (store.part<PromptBarHooks>().updatePrompt) store.part<PromptBarHooks>().updatePrompt();
  } else {
    UI().ShowMessageBox(outcome);
  }
  if (clean) return 1;
  UI().ShowMessageBox("某些单元和节点处于被选择状态, 按ESC可以取消选中状态。");
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Material commands

void AssignCurrentMaterial(VekStore& m) {
  const int32_t shown = m.drawOptions.showMaterials;
  m.drawOptions.showMaterials = 1;
  const int count = m.materials.GetCount();
  int16_t& current = m.currentProperty.material;
  if (current < 0 || current > count) current = static_cast<int16_t>(count);
  const SelectFilter& f = m.part<SelectFilter>();
  m.undo.BeginGroup();
  for (const ElementKindHooks& h : ElementKinds())
    if (h.filtered && h.filtered(f) && h.assignMaterial) h.assignMaterial(current);
  m.undo.EndGroup();
  m.drawOptions.showMaterials = shown;
  UI().SetModelModified(true);
}
