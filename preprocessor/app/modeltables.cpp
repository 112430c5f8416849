// modeltables: installation of the store's owners, ClearModel and the default settings.
#include "app/modeltables.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/interaction.h"
#include "app/modeledit.h"
#include "app/modelkinds.h"
#include "app/modelstore.h"
#include "app/nodecommands.h"
#include "app/nodes.h"
#include "app/othersections.h"
#include "app/settings.h"
#include "app/storeymodel.h"
#include "app/storeys.h"
#include "app/tables.h"
#include "base/paths.h"

// Wires the model tables into numbered project sections, then runs the operations that span all of
// them: emptying, defaults, renumbering, purging and checking. Installation happens once, and
// ClearModel and SetDefaultSettings trigger it themselves. Element kinds are reached through their
// registered hooks, and a kind or hook that is absent is skipped. Operations that change numbers
// or remove records also drop the undo history and pass the new numbers on to whatever refers to
// the old ones.
static void WriteProjectData(PrjWriter& w) { g_ProjectData.Write(w); }
// The stream's fail flag is tested once, after the whole record is read; 0 reports a failed
// section to the caller.
static int ReadProjectData(PrjReader& r, int V) {
  g_ProjectData.Read(r, V);
  return r.Fail() ? 0 : 1;
}
static void WriteCurrentProperty(PrjWriter& w) { g_CurrentProperty.Save(w); }
static int ReadCurrentProperty(PrjReader& r, int) {
  g_CurrentProperty.Load(r);
  return r.Fail() ? 0 : 1;
}
static void ClearUndoBuffer() { g_UndoBuffer.Clear(); }

// Time curves applied to nodes follow a renumbering or merge of the nodes (-1, "no node",
// stays).
static void RewriteHistoryNodes(const int* map, int H) {
  // The map is indexed by old number minus one, so node 3 becomes map[2]. Numbers above H have no
  // entry and stay as they are.
  for (HistoryLoad& h : g_HistoryLoadArray)
    if (h.node >= 1 && h.node <= H) h.node = map[h.node - 1];
}

void InstallModelStore() {
  static bool installed = false;
  if (installed) return;
  // Set before the registrations, so that a call arriving from one of the installers below returns
  // at once instead of registering everything twice.
  installed = true;
  ProjectSectionSlot(1) = {"project options", WriteProjectData, ReadProjectData};
  ProjectSectionSlot(2) = {"system configuration", WriteSystemConfiguration, ReadSystemConfiguration};
  ProjectSectionSlot(9) = {"storeys", WriteStoreySection, ReadStoreySection};
  ProjectSectionSlot(10) = {"eigen and spectrum", WriteEigenSpectrumSection, ReadEigenSpectrumSection};
  ProjectSectionSlot(15) = {"steel sections and cables", WriteSteelSection, ReadSteelSection};
  ProjectSectionSlot(18) = {"drawing layers", WriteLayerSection, ReadLayerSection};
  ProjectSectionSlot(22) = {"materials", WriteMaterialSection, ReadMaterialSection};
  ProjectSectionSlot(26) = {"current property", WriteCurrentProperty, ReadCurrentProperty};
  // The section tables scale before the kinds, which may read them.
  RegisterUnitScaler(ScaleSectionTables);
  RegisterUndoClear(ClearUndoBuffer);
  InstallNodeSection();
  InstallNodeCommands();
  InstallStoreyModel();
  NodeReferenceHooks history;
  history.rewrite = RewriteHistoryNodes;
  RegisterNodeReferenceHooks(history);
  // Comes last because it fills only the slots still free; the slots assigned above must be taken
  // by then.
  InstallOtherSections();
}

void ClearModel() {
  InstallModelStore();
  // The autosave copy of the job that is current now (a tilde alone when the job is unnamed).
  std::string autosave = std::string("~") + g_ProjectData.jobName + ".PRJ";
  RunClearStage(kClearWalls);
  RunClearStage(kClearRegionsSolids);
  RunClearStage(kClearWindward);
  // An unnamed job skips the deletion, so no file called just a tilde and the extension is
  // touched. The result of remove is ignored, as there may be no autosave copy.
  if (g_ProjectData.jobName[0]) {
    CString found = ResolvePathNoCase(CString(autosave));
    std::remove(NativePath(found.IsEmpty() ? CString(autosave) : found).c_str());
  }
  g_MaterialArray.SetSize(0);
  RunClearStage(kClearMaterials);
  RunClearStage(kClearNodes);
  g_SectionArray.SetSize(0);
  g_VarSectionArray.SetSize(0);
  g_SteelSectionArray.SetSize(0);
  RunClearStage(kClearFrames);
  RunClearStage(kClearShells);
  RunClearStage(kClearTimeHistory);
  if (g_StoreyConfig.storeyCount > 0 || StoreyRecords()) FreeStoreyRecords();
  RunClearStage(kClearAxisGrids);
  RunClearStage(kClearGridPoints);
  g_CableArray.SetSize(0);
  RunClearStage(kClearLists);
  ClearUndoHistory();
  RunClearStage(kClearUndo);
  RunClearStage(kClearOperations);
}

void SetDefaultSettings() {
  InstallModelStore();
  g_ProjectData.SetDefaults();
  g_ViewSettings.SetDefaults();
  g_StoreyConfig.Reset();
  g_DrawOptions.SetDefaults();
  g_StoreyRange.Reset();
  g_ElementFilter.Reset();
  g_CurrentProperty = CurrentProperty();
  g_ViewTransform = ViewTransformData();
  g_LayerTable.Reset();
  // The registered hooks run after all records are reset, so they work on the default values and
  // can adjust them.
  RunDefaultSettingsHooks();
}

// ---------------------------------------------------------------------------------------------
// Renumbering

int RenumberModel() {
  bool changed = false;
  std::vector<int> map;
  if (NodeTable.GetCount() > 0 && RenumberIDs(NodeTable, map)) {
    changed = true;
    // Applied before the map is reused: the spring pass below hands the same vector to
    // RenumberIDs.
    RewriteNodeReferences(map.data(), static_cast<int>(map.size()));
  }
  for (int kind : {kKindFrames, kKindShells, kKindWalls, kKindSolids})
    if (const ElementKindHooks* h = FindElementKind(kind); h && h->renumber && h->renumber()) changed = true;
  // Springs: nothing refers to them.
  if (NodeSpringTable.GetCount() > 0 && RenumberIDs(NodeSpringTable, map)) changed = true;
  // When every number was already in place, the undo history and the modified flag are left alone.
  if (changed) {
    ClearUndoHistory();
    UI().SetModelModified(true);
  }
  return changed ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Unused data

void DeleteUnusedMaterials() {
  const int n = g_MaterialArray.GetCount();
  if (n < 1) return;
  std::vector<char> used(static_cast<size_t>(n) + 1, 0);
  // The visitor receives each material reference by int16_t&, so the same walk serves first to
  // mark the used numbers and later to rewrite them.
  auto visitAll = [](const std::function<void(int16_t&)>& fn) {
    for (int kind : {kKindFrames, kKindShells, kKindWalls, kKindSolids})
      if (const ElementKindHooks* h = FindElementKind(kind); h && h->visitMaterials) h->visitMaterials(fn);
  };
  visitAll([&](int16_t& k) {
    // A reference past the end of the table is reset to 0. Zero and negative values mark nothing
    // and are left alone.
    if (k > n)
      k = 0;
    else if (k >= 1)
      used[static_cast<size_t>(k)] = 1;
  });
  // Maps old numbers to new ones. With four materials of which 1 and 3 are used, fresh[1] is 1 and
  // fresh[3] is 2, since one unused material precedes it.
  std::vector<int16_t> fresh(static_cast<size_t>(n) + 1, 0);
  int unused = 0;
  for (int k = 1; k <= n; ++k) {
    if (!used[static_cast<size_t>(k)])
      ++unused;
    else
      fresh[static_cast<size_t>(k)] = static_cast<int16_t>(k - unused);
  }
  // Runs from the back so that a removal does not shift the entries still to be examined. Numbers
  // count from 1, array positions from 0.
  for (int k = n; k >= 1; --k)
    if (!used[static_cast<size_t>(k)]) g_MaterialArray.RemoveAt(k - 1);
  visitAll([&](int16_t& k) {
    if (k > 0 && k <= n) k = fresh[static_cast<size_t>(k)];
  });
  // The table may have become shorter, so the current property is brought back into range.
  g_CurrentProperty.Clamp();
}

void DeleteUnusedData() {
  UI().ShowStatusText("正在删除无用信息...");
  ClearUndoHistory();
  DeleteUnusedMaterials();
  PurgeNodeLoadVectors();
  for (int kind : {kKindFrames, kKindShells, kKindWalls, kKindSolids})
    if (const ElementKindHooks* h = FindElementKind(kind); h && h->purge) h->purge();
  UI().ShowStatusText("完成无用信息的删除");
}

// ---------------------------------------------------------------------------------------------
// Data check

// Spectrum or time-history mode lists: numbers above the mode count go, each with the entry of
// the same index of its companion list. True when any went.
template <class C>
static bool DropModesAbove(std::vector<int16_t>& modes, std::vector<C>& companion, int count) {
  bool removed = false;
  // Going backwards keeps the remaining indices valid after an erase. The companion list may be
  // shorter: with modes 1, 5, 3, one companion entry and a count of 3, mode 5 goes and the
  // companion stays untouched.
  for (size_t i = modes.size(); i-- > 0;)
    if (modes[i] > count) {
      modes.erase(modes.begin() + static_cast<long>(i));
      if (companion.size() > i) companion.erase(companion.begin() + static_cast<long>(i));
      removed = true;
    }
  return removed;
}

void CheckModelConsistency() {
  // 1. Record numbers against the table keys.
  int repaired = 0;
  for (int p = 0; p < NodeTable.GetCount(); ++p) {
    ModelNode* n = NodeTable.GetAt(p);
    int key = NodeTable.GetIDAt(p);
    // The table key wins over the number stored in the record.
    if (n->number != key) n->number = key, ++repaired;
  }
  for (int kind : {kKindFrames, kKindShells, kKindWalls, kKindSolids})
    if (const ElementKindHooks* h = FindElementKind(kind); h && h->repairNumbers) repaired += h->repairNumbers();
  if (repaired) UI().ShowMessageBox("某些单元的ID号与存储位置不一致，程序已经自动作了修复。");

  // 2-3. Modes for the response spectrum.
  SpectrumData& sp = g_SpectrumData;
  HistoryData& th = g_HistoryData;
  // Read once up front, so the applications below are still checked after analysisOn has been
  // switched off for a missing curve or use.
  const bool historyOn = th.analysisOn != 0;
  if ((sp.HasDirection()) && !g_EigenOptions.computeModes) {
    g_EigenOptions.computeModes = 1;
    UI().ShowMessageBox("如果要进行地震反应谱计算或时程分析，必须进行振型计算，系统将自动设置振型计算参数！");
  }
  if (sp.HasDirection()) {
    // An empty list only brings a message; the spectrum settings stay as they are.
    if (sp.modeNumbers.empty())
      UI().ShowMessageBox("地震反应谱计算中需要用到振型数据，但是没有输入参与计算的振型编号，请输入相关数据！");
    if (DropModesAbove(sp.modeNumbers, sp.damping, g_EigenOptions.modeCount))
      UI().ShowMessageBox("地震反应谱中参与计算的振型编号大于振型计算个数，系统将作自动删除这些振型编号！");
  }

  // 4. Time history: curves and their applications.
  if (historyOn) {
    const bool noCurve = g_TimeCurveTable.empty(), noUse = g_HistoryLoadArray.empty();
    if (noCurve || noUse) {
      std::string text;
      if (noCurve) text += "没有输入时程分析的荷载曲线或加速度曲线，";
      if (noUse) text += "没有为任何节点指定荷载曲线或加速度曲线，";
      text += "系统将作自动取消时程分析功能！";
      UI().ShowMessageBox(CString(text));
      th.analysisOn = 0;
    }
    auto curveExists = [](int c) {
      for (const TimeCurve& t : g_TimeCurveTable)
        if (t.number == c) return true;
      return false;
    };
    for (size_t i = g_HistoryLoadArray.size(); i-- > 0;) {
      // This reference dies with the erase, so each message is built before its entry is removed.
      const HistoryLoad& h = g_HistoryLoadArray[i];
      // Curve numbers below 1 are not looked up, and such an entry goes on to the node test, where
      // -1 counts as no node and passes.
      if (h.curve >= 1 && !curveExists(h.curve)) {
        UI().ShowMessageBox(CString(FormatC("时程分析参数中作用在%d号节点上的%d号时间曲线并不存在，系统将删除相关内容！", h.node, h.curve)));
        g_HistoryLoadArray.erase(g_HistoryLoadArray.begin() + static_cast<long>(i));
      } else if (h.node != -1 && !NodeTable.IsValidID(h.node)) {
        UI().ShowMessageBox(CString(FormatC("时程分析参数中%d号时间曲线作用的%d号节点上并不存在，系统将删除相关内容！", h.curve, h.node)));
        g_HistoryLoadArray.erase(g_HistoryLoadArray.begin() + static_cast<long>(i));
      }
    }
  }

  // 6. Prescribed displacements of missing nodes.
  for (int i = NodeDispArray.GetCount() - 1; i >= 0; --i) {
    int node = NodeDispArray.GetAt(i).node;
    if (NodeTable.IsValidID(node)) continue;
    UI().ShowMessageBox(CString(FormatC("给某个不存在的节点(节点号为%d)指定了任意方向的位移或转角，系统将删除相应项！", node)));
    NodeDispArray.RemoveAt(i);
  }
}

// While null, CheckData skips the wind parameter step.
void (*g_CheckWindParamsHook)() = nullptr;

// Returns 1 only when every kind's check and the data check hooks pass. Repairs made by the
// earlier steps do not affect the result, and neither does the node spring check.
int CheckData() {
  ClearUndoHistory();
  RebuildStoreyLists();
  SortNodes(false, true, nullptr, 0);
  CheckSupports();
  OfferDeleteFreeNodes();
  CheckModelConsistency();
  if (g_CheckWindParamsHook) g_CheckWindParamsHook();
  bool clean = true;
  static const char* const kStatus[] = {"正在检查梁柱单元数据...", "正在检查板壳单元数据...", "正在检查墙单元数据...",
                                        "正在检查小封闭区域数据..."};
  int step = 0;
  for (int kind : {kKindFrames, kKindShells, kKindWalls, kKindSolids}) {
    const ElementKindHooks* h = FindElementKind(kind);
    // Counted before a kind can be skipped, so the status texts stay aligned with the kind list:
    // without walls, solids still show the fourth text.
    ++step;
    if (!h || !h->check) continue;
    UI().ShowStatusText(kStatus[step - 1]);
    // A failure does not end the loop, so one run covers the remaining kinds and the hooks as
    // well.
    if (!h->check()) clean = false;
  }
  if (!RunDataCheckHooks()) clean = false;
  CheckNodeSprings();
  if (clean) {
    UI().ShowStatusText("数据检查完成,没有明显错误");
    return 1;
  }
  UI().ShowStatusText("数据检查完成!");
  UI().ShowMessageBox("某些单元和节点处于被选择状态, 按ESC可以取消选中状态。");
  return 0;
}
