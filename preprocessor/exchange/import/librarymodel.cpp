// librarymodel: reading a library file into the import store, the selection of the items, the
// storey and layer merge and the order of the converters.
#include "import/librarymodel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/interaction.h"
#include "model/othersections.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/undo.h"
#include "model/vekstore.h"
#include "kavellib/library.h"

namespace {

// Indexed directly by the Item enum, so the order here must follow the enum's. The array size is
// fixed by kItemCount: a label left out would not fail to compile but leave a null pointer at the
// end.
const char* const kItemLabels[LibraryModel::kItemCount] = {
    "楼层和图层数据",
    "材料数据",
    "节点数据(含质量/弹簧/指定位移等)",
    "梁柱数据(含截面)",
    "钢梁柱数据(含钢截面)",
    "钢梁柱数据(含钢截面)",
    "墙单元数据",
    "板壳单元数据",
    "4-21节点三维元数据",
    "8节点带旋转自由度三维元数据",
    "平面单元数据",
    "地震反应谱数据",
    "振型计算数据",
    "配筋数据",
    "内力组合数据",
    "位移组合数据",
    "时程分析数据",
};

// Highest number of a sorted table (0 when empty).
template <class T>
int Highest(const CSortedIDVector<T>& t) {
  // LastID is asked only of a table with records. The result sizes the number maps, so an empty
  // table gives an empty map and no reference into it can resolve.
  return t.GetCount() ? t.LastID() : 0;
}

}  // namespace

// Any number outside 0 to kItemCount - 1 gives an empty string, so a caller never gets a null
// pointer or reads past the table.
const char* LibraryModel::ItemLabel(int item) { return item >= 0 && item < kItemCount ? kItemLabels[item] : ""; }

LibraryModel::LibraryModel() = default;
LibraryModel::~LibraryModel() = default;

// ---------------------------------------------------------------------------------------------
// Reading

int LibraryModel::ReadLibraryFile(const char* path) {
  // The tests run left to right: a null path is never opened, and the header is read only from a
  // stream that did open.
  bifstream s;
  if (!path || !s.Open(path) || !s.ReadHeader()) {
    UI().ShowMessageBox("选择的文件并不是KAVEL库文件！");
    return 0;
  }
  UI().ShowStatusText("正在读取KAVEL库文件内容......");
  // Flags of an earlier read must not survive. They are set again only after the whole file has
  // been read, so a malformed section leaves them all at zero and offers nothing for selection.
  std::memset(flags, 0, sizeof flags);

  // Each section sets the flag of its item; the seen flags are gathered per item afterwards.
  bool seen[36] = {};
  DLibraryReader r;
  // k gives each registration its slot in seen, and kItemOf below is read with the same slot.
  // Adding or moving a section here means the same change there and in both array sizes; FRAMETIW,
  // for instance, is slot 11, and kItemOf[11] is kFrames.
  int k = 0;
  r.AddTable("LEVELINF", levels, &seen[k++]);
  r.AddTable("LAYERINF", layers, &seen[k++]);
  r.AddTable("MATERIAL", materials, &seen[k++]);
  r.AddTable("NODEMASS", nodeMasses, &seen[k++]);
  r.AddTable("NODELOAD", nodeLoads, &seen[k++]);
  r.AddTable("NODESPRI", nodeSprings, &seen[k++]);
  r.AddTable("NODEELEM", nodes, &seen[k++]);
  r.AddTable("NODEDISP", nodeDisps, &seen[k++]);
  r.AddTable("FRAMELOA", frameLoads, &seen[k++]);
  r.AddTable("FRAMESEC", frameSects, &seen[k++]);
  r.AddTable("FRAMEELE", frames, &seen[k++]);
  // The cable table may come after either member group; both go to the one table, so a
  // second section adds to the first instead of emptying it.
  r.AddSection(
      "FRAMETIW",
      [this](bifstream& st) {
        // The section is read into a table of its own first, so a failed read returns before a
        // single cable of it has been added to the shared one.
        CSortedIDVector<DTightWire> more(0, 128);
        if (!more.Read(st)) return false;
        for (int p = 0; p < more.GetCount(); ++p) cables.Add(*more.GetAt(p));
        return true;
      },
      [this] { cables.RemoveAll(); }, &seen[k++]);
  r.AddTable("SFRAMLOA", steelLoads, &seen[k++]);
  r.AddTable("SFRAMSEC", steelSects, &seen[k++]);
  r.AddTable("SFRAMELE", steelFrames, &seen[k++]);
  r.AddTable("VFRAMLOA", taperedLoads, &seen[k++]);
  r.AddTable("VFRAMSEC", taperedSects, &seen[k++]);
  r.AddTable("VFRAMELE", taperedFrames, &seen[k++]);
  r.AddTable("WALLLOAD", wallLoads, &seen[k++]);
  r.AddTable("WALLELEM", walls, &seen[k++]);
  r.AddTable("SHELLLOA", shellLoads, &seen[k++]);
  r.AddTable("SHELLELE", shells, &seen[k++]);
  r.AddTable("SOL21LOA", sol21Loads, &seen[k++]);
  r.AddTable("SOL21ELE", sol21, &seen[k++]);
  r.AddTable("SOL8RLOA", sol8rLoads, &seen[k++]);
  r.AddTable("SOL8RELE", sol8r, &seen[k++]);
  r.AddRecord("SPECDATA", spectrum, &seen[k++]);
  r.AddTable("SPECTDIR", spectrumDirs, &seen[k++]);
  r.AddTable("SPECCURV", spectrumCurves, &seen[k++]);
  r.AddRecord("EIGENCOM", eigen, &seen[k++]);
  r.AddRecord("REINCOMM", reinforce, &seen[k++]);
  r.AddTable("FORCECOM", loadCombinations, &seen[k++]);
  r.AddTable("DISPCOMB", dispCombinations, &seen[k++]);
  r.AddRecord("HISTCOMM", history, &seen[k++]);
  r.AddTable("HISTCURV", historyCurves, &seen[k++]);
  r.AddTable("HISTLOAD", historyLoads, &seen[k++]);

  // The reader reads the header again from the start.
  s.Seek(0, 0);
  const int result = r.Read(s);
  if (result != DLibraryReader::kOk) {
    // A malformed section: the reader has emptied every table, nothing half-read survives.
    UI().ShowMessageBox("选择的文件并不是KAVEL库文件！");
    return 0;
  }
  // Item of each section, in the registration order above.
  static const int kItemOf[36] = {kStoreysLayers,
                                  kStoreysLayers,
                                  kMaterials,
                                  kNodes,
                                  kNodes,
                                  kNodes,
                                  kNodes,
                                  kNodes,
                                  kFrames,
                                  kFrames,
                                  kFrames,
                                  kFrames,
                                  kSteelFrames,
                                  kSteelFrames,
                                  kSteelFrames,
                                  kTaperedFrames,
                                  kTaperedFrames,
                                  kTaperedFrames,
                                  kWalls,
                                  kWalls,
                                  kShells,
                                  kShells,
                                  kSolids21,
                                  kSolids21,
                                  kSolids8R,
                                  kSolids8R,
                                  kSpectrum,
                                  kSpectrum,
                                  kSpectrum,
                                  kEigen,
                                  kReinforce,
                                  kLoadCombinations,
                                  kDispCombinations,
                                  kHistory,
                                  kHistory,
                                  kHistory};
  // Several sections fold into one item, and one of them is enough: a file with LAYERINF but no
  // LEVELINF still offers the storeys and layers item.
  for (int i = 0; i < 36; ++i)
    if (seen[i]) flags[kItemOf[i]] = 1;
  UI().ShowStatusText("KAVEL库文件读取完毕！");
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Selection

int LibraryModel::SelectImportItems() {
  // Only items present in the file are offered, so a position in this list is not an item number.
  // The answers in checked are matched back by counting the set flags again in the same order.
  std::vector<CString> labels;
  for (int i = 0; i < kItemCount; ++i)
    if (flags[i]) labels.push_back(kItemLabels[i]);
  std::vector<int> checked;
  if (!UI().ChooseItems("选择需要从KAVEL库文件中导入的项", labels, checked)) return 0;
  size_t pos = 0;
  for (int i = 0; i < kItemCount; ++i) {
    if (!flags[i]) continue;
    // With items 0, 2 and 6 present, checked[2] is the answer for item 6. An item whose answer is
    // missing because checked is shorter than the list stays selected.
    if (pos < checked.size() && !checked[pos]) flags[i] = 0;
    ++pos;
  }

  // Dependencies: what the chosen data cannot do without.
  if (flags[kHistory] && nodes.GetCount() > 0) flags[kNodes] = 1;
  if (flags[kSolids21] && flags[kSolids8R]) {
    UI().ShowMessageBox("两种类型的三维元只能导入其中一种类型！");
    // The kind with more elements wins; on equal counts, say 10 and 10, the comparison is false
    // and kSolids21 is dropped.
    if (sol21.GetCount() > sol8r.GetCount())
      flags[kSolids8R] = 0;
    else
      flags[kSolids21] = 0;
  }
  bool anyElement = false;
  // This relies on the enum keeping the element kinds together from kFrames to kPlanes; a kind
  // placed outside that range would not pull in its nodes, layers and materials.
  for (int i = kFrames; i <= kPlanes; ++i) anyElement = anyElement || flags[i];
  if (anyElement) {
    if (nodes.GetCount() > 0) flags[kNodes] = 1;
    if (levels.GetCount() > 0 || layers.GetCount() > 0) flags[kStoreysLayers] = 1;
    if (materials.GetCount() > 0) flags[kMaterials] = 1;
  }
  // Nodes chosen without any element need this as well, because ConvertNodes reads both the storey
  // map and the layer map.
  if (flags[kNodes] && (levels.GetCount() > 0 || layers.GetCount() > 0)) flags[kStoreysLayers] = 1;
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Maps

void LibraryModel::BuildMaps(Maps& m) const {
  // These defaults stay in force when the storey or layer item is not converted. The storey
  // default is -1 because 0 is a valid result: the second level of a file maps to storey 0.
  m.storey.assign(static_cast<size_t>(Highest(levels)), -1);
  m.layer.assign(static_cast<size_t>(Highest(layers)), 0);
  m.material.assign(static_cast<size_t>(Highest(materials)), 0);
  // A number without a record of its own maps to nothing: an element that names it is
  // skipped rather than hung on whatever model node or cable carries that number.
  m.node.assign(static_cast<size_t>(Highest(nodes)), 0);
  for (int p = 0; p < nodes.GetCount(); ++p) {
    const int n = nodes.GetIDAt(p);
    // Numbers may have gaps: nodes 3 and 7 give a map of size 7 with m.node[2] = 3, m.node[6] = 7
    // and 0 elsewhere.
    m.node[static_cast<size_t>(n - 1)] = n;
  }
  m.cable.assign(static_cast<size_t>(Highest(cables)), 0);
  for (int p = 0; p < cables.GetCount(); ++p) {
    const int n = cables.GetIDAt(p);
    m.cable[static_cast<size_t>(n - 1)] = n;
  }
}

// ---------------------------------------------------------------------------------------------
// Storeys and layers

int LibraryModel::ConvertStoreysAndLayers(std::vector<int>& storeyMap, std::vector<int>& layerMap) {
  // Runs in three steps: check the file's levels, adopt them if the model has no storeys, then
  // merge the layers. A file without levels passes the checks and goes straight to the layers.
  StoreyConfig& sc = Model().storeyConfig;
  const int n = levels.GetCount();
  const int m = sc.storeyCount;
  storeyMap.assign(static_cast<size_t>(n), -1);

  // The checks come first, so that a refused file changes nothing.
  for (int i = 0; i < n; ++i) {
    // The first two levels map to -1 and 0, and real storeys start with the third. Five levels
    // give -1, 0, 1, 2, 3, that is n - 2 = 3 storeys.
    storeyMap[static_cast<size_t>(i)] = i - 1;
    if (levels.GetAt(i)->number != i + 1) {
      UI().ShowMessageBox("KAVEL库文件中的楼层数据不合理，所有的楼层ID号应该从1开始连续分布，无法进行本次导入！");
      return 0;
    }
  }
  // The model holds at most kMaxStoreys storeys: a file with more cannot be taken either.
  if (n - 2 > kMaxStoreys) {
    UI().ShowMessageBox("KAVEL库文件中的楼层数据不合理，所有的楼层ID号应该从1开始连续分布，无法进行本次导入！");
    return 0;
  }
  // A model that has storeys keeps them; the file's are only compared. The file may have fewer
  // storeys than the model, in which case just the lower ones are checked.
  if (m > 0 && n > 1) {
    if (n - 2 > m) {
      UI().ShowMessageBox("库文件中的楼层数大于现有模型中的楼层数，无法进行导入！");
      return 0;
    }
    const double tol = Model().drawOptions.VerticalNodeSpacing;
    for (int j = 0; j <= n - 3; ++j) {
      const float e = levels.GetAt(j + 2)->elevation;
      // Written as a negated <= so that a NaN elevation, for which every comparison is false, is
      // refused instead of slipping through. For j = 0 the third level is compared with storey 1.
      if (!(std::fabs(static_cast<double>(e) - sc.GetElevation(j + 1)) <= tol)) {
        UI().ShowMessageBox("库文件中各楼层的高度与现有模型中各楼层的高度不一致，无法进行导入！");
        return 0;
      }
    }
  }
  if (m <= 0 && n > 2) {
    const int count = n - 2;
    // Allocation comes before the layer merge, so a failure here returns with the layer list still
    // untouched.
    if (!AllocateStoreyRecords(count + 1)) {
      sc.storeyCount = 0;
      UI().ShowMessageBox("内存不够, 无法继续!");
      return 0;
    }
    sc.storeyCount = count;
    for (int i = 0; i < n; ++i) {
      const DLevelBase& d = *levels.GetAt(i);
      if (i >= 2) {
        const int s = i - 1;
        sc.storeyHeight[s - 1] = d.height;
        // Record i = 2 is storey 1 and fills index 0 of both arrays. The elevation is written only
        // below index kMaxStoreys - 1, so in a full model the top storey sets its height but no
        // elevation.
        if (s - 1 < kMaxStoreys - 1) sc.storeyElevation[s - 1] = d.elevation;
      }
      sc.storeyShown[i] = d.shown;
    }
    sc.baseElevation = 0.0;
    sc.currentStorey = 1;
    Model().storeyRange.from = Model().storeyRange.to = Model().storeyRange.step = 1;
    Model().viewSettings.viewMode = 3;
  }

  // Layers merge by name (ignoring case); "0" is the fixed layer.
  layerMap.assign(static_cast<size_t>(Highest(layers)), 0);
  for (int p = 0; p < layers.GetCount(); ++p) {
    const DLayerBase& d = *layers.GetAt(p);
    // The count taken before the call tells an appended layer from a found one: with 4 layers, a
    // new one gets index 4 and the count becomes 5. A layer already in the model keeps its own
    // colour and shown flag.
    const int before = Model().layers.layers.GetCount();
    int index = FindOrAddLayer(d.name.c_str());
    // A layer that could be neither found nor added falls back to the fixed layer, so the map
    // never holds a negative index.
    if (index < 0) index = 0;
    // A layer the import appended takes the file's shown flag and colour.
    if (Model().layers.layers.GetCount() > before && index == before) {
      DrawingLayer& added = Model().layers.layers[index];
      added.shown = d.shown ? 'Y' : 'N';
      added.colour = static_cast<int32_t>(d.colour);
    }
    layerMap[static_cast<size_t>(d.number - 1)] = index;
  }
  // From here on storeys and layers are known only through the two maps. BuildMaps must therefore
  // have run earlier; called after this point it would return both of them empty.
  levels.RemoveAll();
  layers.RemoveAll();
  return 1;
}

// ---------------------------------------------------------------------------------------------
// The import

int LibraryModel::ImportLibraryFile(const char* path) {
  if (!ReadLibraryFile(path)) return 0;
  if (!SelectImportItems()) {
    UI().ShowStatusText("中止KAVEL库文件导入！");
    return 0;
  }
  UI().ShowStatusText("正在进行数据转换...");
  Maps m;
  // Must precede all converters: it sizes the maps and sets their starting values, which the
  // storey, cable, material and node steps are then handed for updating.
  BuildMaps(m);
  int merged = 1;
  if (flags[kStoreysLayers] && !ConvertStoreysAndLayers(m.storey, m.layer)) merged = 0;
  if (merged) {
    // Cables, materials and nodes go first because the element converters take the maps as const
    // and can only look numbers up. Cables are converted when either member group is chosen, since
    // both share the one table.
    if (flags[kFrames] || flags[kTaperedFrames]) ConvertCables(m.cable);
    if (flags[kMaterials]) ConvertMaterials(m.material);
    if (flags[kNodes]) ConvertNodes(m.node, m.storey, m.layer);
    if (flags[kFrames]) ConvertFrames(m);
    if (flags[kSteelFrames]) ConvertSteelFrames(m);
    if (flags[kTaperedFrames]) ConvertTaperedFrames(m);
    if (flags[kWalls]) ConvertWalls(m);
    if (flags[kShells]) ConvertShells(m);
    if (flags[kSolids21]) ConvertSolids21(m);
    if (flags[kSolids8R]) ConvertSolids8R(m);
    if (flags[kSpectrum]) ConvertSpectrum();
    if (flags[kEigen]) ConvertEigen();
    if (flags[kReinforce]) ConvertReinforcement();
    if (flags[kLoadCombinations]) ConvertLoadCombinations();
    if (flags[kDispCombinations]) ConvertDisplacementCombinations();
    // Takes the node map after ConvertNodes has had it, which is why selecting the history also
    // selects the nodes when the file has any.
    if (flags[kHistory]) ConvertTimeHistory(m.node);
  }
  UI().ShowStatusText("KAVEL库文件导入完毕！");
  if (merged) RunViewRefresh(Model());
  return merged;
}

int ImportLibraryCommand(const char* path) {
  // The store lives for this one call, so each import starts with empty tables and cleared flags.
  LibraryModel store;
  const int r = store.ImportLibraryFile(path);
  if (r == 1) {
    UI().SetModelModified(true);
    Model().undo.Clear();
  }
  return r;
}
