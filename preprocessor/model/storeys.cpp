// storeys: per-storey lists, storey commands, storey and layer sections, layer edits.
#include "model/storeys.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/interaction.h"
#include "model/modelkinds.h"
#include "model/settings.h"
#include "model/vekstore.h"
#include "base/CString.h"
#include "kavellib/biostream.h"
#include "kavellib/blockvector.h"
#include "kavellib/records.h"

// Keeps the model's storeys and drawing layers consistent. The storey commands ask for input,
// check it, change the heights, elevations and display flags in the storey configuration and,
// where the count changes, build a new record array. Then they call the hooks that move or delete
// nodes and elements. The storey count and the record array go together: the array has one record
// more than there are storeys, and most list functions do nothing when it is missing. The rest
// reads and writes the storey and layer sections and turns a layer edit into a map from old to new
// layer indices.
StoreyRecord* StoreyRecords() { return Model().storeyRecords.get(); }

// n counts records, not storeys, so a caller passes the storey count plus one to include storey 0.
// The old array is dropped before the new one is requested, so a failed request leaves no records
// and a count of 0.
bool AllocateStoreyRecords(int n) {
  Model().storeyRecords.reset();
  Model().storeyRecordCount = 0;
  if (n <= 0) return true;
  try {
    Model().storeyRecords.reset(new StoreyRecord[static_cast<size_t>(n)]);
  } catch (const std::bad_alloc&) {
    return false;
  }
  Model().storeyRecordCount = n;
  return true;
}

void FreeStoreyRecords() { AllocateStoreyRecords(0); }

NumberList& StoreyList(StoreyRecord& s, int kind) {
  switch (kind) {
    case kStoreyNodes: return s.nodes;
    case kStoreyWalls: return s.walls;
    case kStoreyShells: return s.shells;
    default: return s.frames;
  }
}

// The array exists for a model of count storeys.
static bool HasRecordsFor(int count) {
  // count is a parameter because InsertStorey and DeleteStorey have already changed storeyCount
  // when they ask whether the old array can be copied. With 3 storeys the array must have exactly
  // 4 records.
  return Model().storeyRecords && count > 0 && Model().storeyRecordCount == count + 1;
}

static bool HasStoreyRecords() {
  return Model().storeyRecords && Model().storeyConfig.storeyCount > 0 &&
         Model().storeyRecordCount == Model().storeyConfig.storeyCount + 1;
}

int AddToStorey(int kind, int storey, int number) {
  if (storey < 0 || storey > Model().storeyConfig.storeyCount || !HasStoreyRecords()) return -1;
  if (!StoreyList(Model().storeyRecords[storey], kind).Add(number)) {
    if (kind == kStoreyNodes) UI().ShowMessageBox("层内节点数太多!");
    return -1;
  }
  return storey;
}

void RemoveFromStorey(int kind, int storey, int number) {
  if (storey < 0 || storey > Model().storeyConfig.storeyCount || !HasStoreyRecords()) return;
  CValueArray<int32_t>& l = StoreyList(Model().storeyRecords[storey], kind);
  int i = l.IndexOf(number);
  if (i >= 0) l.RemoveAt(i);
}

// The table is indexed by number less one: entry 3 becomes newNumber[2]. RemoveFromStoreyLists
// differs here, its flags being indexed by the number itself.
void RenumberStoreyLists(int kind, const std::vector<int>& newNumber) {
  if (Model().storeyConfig.storeyCount <= 0 || !Model().storeyRecords) return;
  for (int s = 0; s <= Model().storeyConfig.storeyCount; ++s) {
    NumberList& L = StoreyList(Model().storeyRecords[s], kind);
    for (int i = 0; i < L.GetCount(); ++i) {
      int n = L.GetAt(i);
      if (n >= 1 && static_cast<size_t>(n) <= newNumber.size()) L[i] = newNumber[static_cast<size_t>(n - 1)];
    }
  }
}

void RemoveFromStoreyLists(int kind, const std::vector<char>& deleted) {
  if (Model().storeyConfig.storeyCount <= 0 || !Model().storeyRecords) return;
  auto gone = [&](int n) {
    return n > 0 && static_cast<size_t>(n) < deleted.size() && deleted[static_cast<size_t>(n)];
  };
  for (int s = 0; s <= Model().storeyConfig.storeyCount; ++s) {
    NumberList& L = StoreyList(Model().storeyRecords[s], kind);
    // Compacts the list in place. k never passes i, so no entry is overwritten before it is read,
    // and the order of the survivors is kept: 4, 7, 9 with 7 deleted becomes 4, 9 and the size is
    // cut to 2.
    int k = 0;
    for (int i = 0; i < L.GetCount(); ++i)
      if (!gone(L.GetAt(i))) L[k++] = L.GetAt(i);
    L.SetSize(k);
  }
}

// The result -1 makes ForEachInExportOrder skip its pass over the storey lists and write the
// elements in table order without headings.
int ExportStoreyCount() {
  return Model().project.SortMode != 8 && Model().storeyConfig.storeyCount > 0 && Model().storeyRecords
             ? Model().storeyConfig.storeyCount
             : -1;
}

void PutStoreyHeading(FILE* f, int s) {
  const std::string h = FormatC("C %4d --------------- Level %4d ---------------\n", s, s);
  std::fwrite(h.data(), 1, h.size(), f);
}

StoreyKindHooks& NodeStoreyHooks() {
  static StoreyKindHooks hooks;
  return hooks;
}

StoreyModelHooks& StoreyCommandHooks() {
  static StoreyModelHooks h;
  return h;
}

void ShowWorkLevelChanged() {
  if (StoreyCommandHooks().workLevelChanged) StoreyCommandHooks().workLevelChanged();
}

// The test of a list's numbers: the nodes', or that of the kind keeping the list (none when no
// registered kind keeps it: the list is emptied).
static int (*ListedExists(int list))(int) {
  // Nodes have no entry in the element registry, so their test comes from their own hooks. It may
  // be null, which RebuildStoreyLists treats like a list without a keeper.
  if (list == kStoreyNodes) return NodeStoreyHooks().exists;
  for (const ElementKindHooks& h : ElementKinds())
    if (h.storeyList == list) return h.storeyExists;
  return nullptr;
}

// Stale numbers go first, so that the recomputation works on lists without numbers missing from
// their tables. The recomputation also runs when there are no records.
void RebuildStoreyLists() {
  if (HasStoreyRecords()) {
    for (int s = 0; s <= Model().storeyConfig.storeyCount; ++s)
      for (int list = kStoreyFrames; list <= kStoreyShells; ++list) {
        CValueArray<int32_t>& l = StoreyList(Model().storeyRecords[s], list);
        auto exists = ListedExists(list);
        // Runs from the end because RemoveAt moves the later entries down; those have already been
        // tested, so none is skipped.
        for (int i = l.GetCount() - 1; i >= 0; --i)
          if (!exists || !exists(l.GetAt(i))) l.RemoveAt(i);
      }
  }
  if (NodeStoreyHooks().recompute) NodeStoreyHooks().recompute();
  for (const ElementKindHooks& h : ElementKinds())
    if (h.recomputeStoreys) h.recomputeStoreys();
}

// ---------------------------------------------------------------------------------------------
// Storey commands

// Elevation slot of storey s (1 .. 199); the 200th storey's top is not stored.
static void SetElevation(int s, double e) {
  if (s >= 1 && s <= kMaxStoreys - 1) Model().storeyConfig.storeyElevation[s - 1] = e;
}

// Elevations of storeys from..count as sums of heights from 0.
static void SumElevations(int from) {
  // Expects the elevations below from to be right already and adds the heights from there up. With
  // heights 4, 3, 3 and from = 2 it starts at 4 and stores 7 and 10.
  StoreyConfig& sc = Model().storeyConfig;
  double e = from > 1 ? sc.GetElevation(from - 1) : 0;
  for (int s = std::max(from, 1); s <= sc.storeyCount; ++s) {
    e += sc.storeyHeight[s - 1];
    SetElevation(s, e);
  }
}

static std::vector<double> Elevations() {
  std::vector<double> e;
  for (int s = 0; s <= Model().storeyConfig.storeyCount; ++s) e.push_back(Model().storeyConfig.GetElevation(s));
  return e;
}

// Takes the lowest storey as the measure. With a lowest height of 3 the question comes above about
// 0.151 (3 / 19.9), provided the spacing also exceeds 0.05 in the project's length unit. Refusing
// sets 0.05 * 3 = 0.15, just under the limit, so the same heights do not raise the question again.
void CheckNodeSpacing() {
  StoreyConfig& sc = Model().storeyConfig;
  if (sc.storeyCount <= 0) return;
  double h = 1e300;
  for (int i = 0; i < sc.storeyCount; ++i) h = std::min(h, sc.storeyHeight[i]);
  // Keeps the replacement spacing above zero while heights are still unset.
  h = std::max(h, 1e-10);
  float& v = Model().drawOptions.VerticalNodeSpacing;
  if (v > h / 19.9 && v > 0.05 * DCommonData::DimensionFactor(Model().project.unitSystem)) {
    int a = UI().ShowMessageBox("输入的节点竖向最小间距相对于最小的层高而言可能过大，是否采用您输入的间距？",
                                kMbYesNo | kMbIconQuestion);
    if (a != kIdYes) v = static_cast<float>(0.05 * h);
  }
}

static void AfterStoreyChange() {
  if (StoreyCommandHooks().checkNodeSpacing)
    StoreyCommandHooks().checkNodeSpacing();
  else
    CheckNodeSpacing();
}

void ApplyStoreyDisplay(const std::vector<uint8_t>& shown) {
  StoreyConfig& sc = Model().storeyConfig;
  // Entry i belongs to storey i - 1, so 3 storeys use entries 0 to 4. A shorter vector leaves the
  // remaining flags as they were.
  for (size_t i = 0; i < shown.size() && i < sizeof sc.storeyShown && static_cast<int>(i) <= sc.storeyCount + 1; ++i)
    sc.storeyShown[i] = shown[i];
  // Tested after the copy, so it sees the new flag of the current storey.
  if (sc.storeyCount > 0 && !sc.storeyShown[sc.currentStorey + 1]) {
    Model().storeyRange.from = Model().storeyRange.to = sc.currentStorey;
    Model().storeyRange.step = 1;
    ShowWorkLevelChanged();
  }
}

bool SetStoreyCount() {
  StoreyConfig& sc = Model().storeyConfig;
  if (sc.storeyCount > 0 &&
      UI().ShowMessageBox("之前已经输入了总层数，最好通过其它菜单增加或删除层，是否需重在此新修改总层数吗？",
                          kMbYesNo) != kIdYes)
    return false;
  int n = 0;
  for (;;) {
    std::vector<double> v{static_cast<double>(sc.storeyCount)};
    if (!UI().InputValues("总层数输入", {"总层数:"}, v) || v.empty()) return false;
    if (v[0] >= 1 && v[0] <= kMaxStoreys && v[0] == std::floor(v[0])) {
      n = static_cast<int>(v[0]);
      break;
    }
    UI().ShowMessageBox("总层数必须在1-200之间，请重新输入!");
  }
  // The new array is obtained before the model is touched, so running out of memory leaves the
  // storeys as they were.
  std::unique_ptr<StoreyRecord[]> fresh;
  try {
    fresh.reset(new StoreyRecord[static_cast<size_t>(n) + 1]);
  } catch (const std::bad_alloc&) {
    UI().ShowMessageBox("内存不够, 无法继续!");
    return false;
  }
  // Must come before storeyCount changes, because HasStoreyRecords compares the array's size with
  // the current count. Going from 3 to 5 storeys copies records 0 to 3 and leaves 4 and 5 empty.
  if (HasStoreyRecords())
    for (int s = 0; s <= std::min(n, sc.storeyCount); ++s) fresh[s] = Model().storeyRecords[s];
  Model().storeyRecords = std::move(fresh);
  Model().storeyRecordCount = n + 1;
  sc.storeyCount = n;
  sc.currentStorey = std::min(sc.currentStorey, n);
  ClearUndoHistory(Model());
  ShowWorkLevelChanged();
  return true;
}

bool EditStoreyHeights() {
  StoreyConfig& sc = Model().storeyConfig;
  const int count = sc.storeyCount;
  if (count <= 0) {
    UI().ShowMessageBox("没有输入总层数!");
    return false;
  }
  // Compact rows: (s, h) means "from storey s on the height is h". Storeys all of one height
  // show as the one row (storey count, h), as the dialog's note has it; otherwise the first row
  // is (1, h1), so that every row names the storey its run starts at (naming the first run by
  // its last storey read as if that run ended where the next one starts). Both read back to the
  // same heights.
  std::vector<std::vector<double>> rows;
  double h1 = sc.storeyHeight[0];
  if (std::fabs(h1) > 0.00001) {
    // last ends as the number of storeys from the bottom up that share the first height. Four
    // storeys of height 3 give the single row (4, 3); heights 4, 3, 3, 3 give (1, 4) here and (2,
    // 3) from the loop below.
    int last = 1;
    while (last < count && std::fabs(sc.storeyHeight[last] - h1) <= 0.00001) ++last;
    rows.push_back({static_cast<double>(last == count ? count : 1), h1});
  }
  // A row is added where the height differs from the last row shown. Storeys whose height is
  // practically zero get no row, so a model without heights starts with an empty table.
  for (int s = 2; s <= count; ++s) {
    double h = sc.storeyHeight[s - 1];
    double prev = rows.empty() ? 0 : rows.back()[1];
    if (std::fabs(h - prev) > 0.00001 && std::fabs(h) > 0.00001) rows.push_back({static_cast<double>(s), h});
  }
  // Each round starts again from rows, which is replaced only by a table that passed the checks. A
  // rejected edit is therefore dropped and the dialog shows the earlier rows again.
  for (;;) {
    std::vector<std::vector<double>> edit = rows;
    if (!UI().InputTable("输入或改变各层层高", edit)) return false;
    if (edit.empty()) {
      UI().ShowMessageBox("没有输入任何层高数据！");
      continue;
    }
    int bad = 0;
    for (size_t i = 0; i < edit.size() && !bad; ++i)
      if (edit[i].size() < 2 || edit[i][0] < 1 || edit[i][0] > count) bad = static_cast<int>(i) + 1;
    if (bad) {
      UI().ShowMessageBox(CString(FormatC("第%d行层号越界!", bad)));
      continue;
    }
    // A storey of no or negative height would put a floor at or below the one beneath it.
    for (size_t i = 0; i < edit.size() && !bad; ++i)
      if (!(edit[i][1] > 0.00001)) bad = static_cast<int>(i) + 1;
    if (bad) {
      UI().ShowMessageBox(CString(FormatC("第%d行的层高必须大于0!", bad)));
      continue;
    }
    rows = edit;
    break;
  }
  // Taken before the heights are overwritten, since the heightsChanged hook needs old and new
  // elevations together to work out the shifts.
  std::vector<double> oldE = Elevations();
  double oldTop = sc.GetElevation(count);
  for (size_t i = 0; i < rows.size(); ++i) {
    int s = static_cast<int>(rows[i][0]);
    double h = rows[i][1];
    // The first row also fills the storeys below it, which is how (count, h) comes to mean one
    // height throughout. With 5 storeys, the rows (1, 4), (2, 3), (4, 3.5) give heights 4, 3, 3,
    // 3.5, 3.5 and tops 4, 7, 10, 13.5, 17.
    if (i == 0)
      for (int k = 1; k <= s; ++k) sc.storeyHeight[k - 1] = h;
    int end = i + 1 < rows.size() ? static_cast<int>(rows[i + 1][0]) - 1 : count;
    for (int k = s; k <= end; ++k) sc.storeyHeight[k - 1] = h;
  }
  SumElevations(1);
  // When the old top is practically at zero, heights are being given for the first time and there
  // are no old storey positions to shift from.
  if (oldTop > 0.1 && StoreyCommandHooks().heightsChanged)
    StoreyCommandHooks().heightsChanged(Model(), oldE, Elevations());
  Model().viewSettings.workPlaneZ = sc.GetElevation(1);
  sc.currentStorey = 1;
  Model().storeyRange.from = Model().storeyRange.to = Model().storeyRange.step = 1;
  Model().viewSettings.maxZ = sc.GetElevation(count);
  ClearUndoHistory(Model());
  AfterStoreyChange();
  ShowWorkLevelChanged();
  return true;
}

bool InsertStorey() {
  StoreyConfig& sc = Model().storeyConfig;
  std::vector<double> v{static_cast<double>(sc.currentStorey), 3.0};
  if (!UI().InputValues("输入增加层参数", {CString(FormatC("哪层之上增加层[0-%d]", sc.storeyCount)), "增加层的层高"},
                        v) ||
      v.size() < 2)
    return false;
  // k is the storey below the new one, which becomes storey k + 1; 0 puts it directly on the base.
  // The comparison with v[0] below turns away fractions.
  int k = static_cast<int>(v[0]);
  double h = v[1];
  if (v[0] != k || k < 0 || k > sc.storeyCount) {
    UI().ShowMessageBox("输入的层号不在有效的范围内!", kMbIconStop);
    return false;
  }
  // A storey of no or negative height would lie on or below the storey it is put on.
  if (!(h > 0)) {
    UI().ShowMessageBox("增加层的层高必须大于0!", kMbIconStop);
    return false;
  }
  if (sc.storeyCount >= kMaxStoreys) {
    UI().ShowMessageBox("总层数必须在1-200之间，请重新输入!", kMbIconStop);
    return false;
  }
  // The factor scales the limits 0.1 and 100 to the project's length unit. Heights outside them
  // are unusual but allowed once confirmed.
  double f = DCommonData::DimensionFactor(Model().project.unitSystem);
  if ((h < 0.1 * f || h > 100 * f) &&
      UI().ShowMessageBox("层高非常小或非常大! 是否采用输入的层高值？", kMbYesNo | kMbIconQuestion) != kIdYes)
    return false;
  std::unique_ptr<StoreyRecord[]> fresh;
  const int oldCount = sc.storeyCount, newCount = oldCount + 1;
  try {
    fresh.reset(new StoreyRecord[static_cast<size_t>(newCount) + 1]);
  } catch (const std::bad_alloc&) {
    UI().ShowMessageBox("内存不够, 无法继续!");
    return false;
  }
  ClearUndoHistory(Model());
  sc.storeyCount = newCount;
  // Goes from the top down so that each value is copied before its slot is overwritten. With
  // heights 4, 3, 3, k = 1 and h = 5 the result is 4, 5, 3, 3, and the sums from storey 2 on are
  // 9, 12, 15. Flags sit one slot higher than storey numbers, hence the offset of 2 for storey k +
  // 1.
  for (int s = oldCount; s >= k + 1; --s) {
    sc.storeyShown[s + 2] = sc.storeyShown[s + 1];
    sc.storeyHeight[s] = sc.storeyHeight[s - 1];
  }
  sc.storeyShown[k + 2] = 1;
  sc.storeyHeight[k] = h;
  SumElevations(k + 1);
  // Records up to k keep their place and those above move up by one, leaving record k + 1 empty
  // for the new storey. The old count is passed because storeyCount is already the new one.
  if (HasRecordsFor(oldCount))
    for (int s = 0; s <= oldCount; ++s) fresh[s <= k ? s : s + 1] = Model().storeyRecords[s];
  Model().storeyRecords = std::move(fresh);
  Model().storeyRecordCount = newCount + 1;
  if (StoreyCommandHooks().storeyInserted) StoreyCommandHooks().storeyInserted(Model(), k, h);
  AfterStoreyChange();
  UI().SetModelModified(true);
  ShowWorkLevelChanged();
  return true;
}

bool DeleteStorey() {
  StoreyConfig& sc = Model().storeyConfig;
  std::vector<double> v{static_cast<double>(sc.currentStorey)};
  if (!UI().InputValues("输入需删除的层号", {CString(FormatC("删除哪一层[1-%d]:", sc.storeyCount))}, v) || v.empty())
    return false;
  int s = static_cast<int>(v[0]);
  if (v[0] != s || s < 1 || s > sc.storeyCount) return false;
  ClearUndoHistory(Model());
  // Read before the heights are shifted: the content hook needs the storey's old bounds, and
  // storeyDeleted needs its height to lower what stood above.
  const double T = sc.GetElevation(s), B = sc.GetElevation(s - 1), h = sc.storeyHeight[s - 1];
  if (StoreyCommandHooks().deleteStoreyContent) StoreyCommandHooks().deleteStoreyContent(Model(), s, B, T);
  const int oldCount = sc.storeyCount, newCount = oldCount - 1;
  std::unique_ptr<StoreyRecord[]> fresh;
  // Deleting the last remaining storey leaves fresh null, and the model ends without records.
  if (newCount > 0) {
    try {
      fresh.reset(new StoreyRecord[static_cast<size_t>(newCount) + 1]);
    } catch (const std::bad_alloc&) {
      UI().ShowMessageBox("内存不够, 无法继续!");
      return false;
    }
  }
  // Goes upwards, so each slot is read before it is overwritten. Deleting storey 2 from heights 4,
  // 5, 3 gives 4, 3 with the freed slot set to 0; the tops become 4 and 7.
  for (int k = s; k < oldCount; ++k) sc.storeyHeight[k - 1] = sc.storeyHeight[k];
  sc.storeyHeight[oldCount - 1] = 0;
  // Cleared here because SumElevations works with the reduced count and no longer reaches this
  // slot.
  SetElevation(oldCount, 0);
  for (int k = s; k < oldCount; ++k) sc.storeyShown[k + 1] = sc.storeyShown[k + 2];
  sc.storeyCount = newCount;
  SumElevations(s);
  if (fresh && HasRecordsFor(oldCount)) {
    for (int k = 0; k <= oldCount; ++k)
      if (k != s) fresh[k < s ? k : k - 1] = Model().storeyRecords[k];
    // nodes still listed in the deleted storey go to the storey below
    CValueArray<int32_t>& gone = Model().storeyRecords[s].nodes;
    // s is at least 1, so the record below exists. This has to happen before the old array is
    // replaced, since gone refers into it.
    for (int i = 0; i < gone.GetCount(); ++i) fresh[s - 1].nodes.Add(gone.GetAt(i));
  }
  Model().storeyRecords = std::move(fresh);
  Model().storeyRecordCount = newCount > 0 ? newCount + 1 : 0;
  if (StoreyCommandHooks().storeyDeleted) StoreyCommandHooks().storeyDeleted(Model(), s, h);
  // Numbers at or above the deleted storey move down by one. Deleting storey 2 turns a range of 1
  // to 3 into 1 to 2, and a current storey 2 into 1.
  for (int32_t* x : {&Model().storeyRange.from, &Model().storeyRange.to, &sc.currentStorey})
    if (*x >= s && *x > 0) --*x;
  CommandDone();
  ShowWorkLevelChanged();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Storey section

void WriteStoreySection(PrjWriter& w) {
  const int n = Model().storeyConfig.storeyCount;
  if (n <= 0) return;
  UI().ShowStatusText("正在存入层的信息...");
  for (int i = 0; i <= n; ++i) {
    // Without a matching array, zero counts are still written for each storey, so that
    // ReadStoreySection finds the n + 1 records it expects.
    static const StoreyRecord empty;
    const StoreyRecord& s = HasStoreyRecords() ? Model().storeyRecords[i] : empty;
    // This order, frames, walls, nodes, shells, is the file's and differs from StoreyListKind.
    // ReadStoreySection uses the same one, so the two must change together.
    const CValueArray<int32_t>* L[4] = {&s.frames, &s.walls, &s.nodes, &s.shells};
    for (auto* l : L) w.I32(l->GetCount());
    for (auto* l : L) w.I32Array(l->GetData(), static_cast<size_t>(l->GetCount()));
    UI().ShowProgress(static_cast<double>(i) / n);
  }
}

// The storey count must already be in the model, because the section itself does not store it and
// the loop relies on it.
int ReadStoreySection(PrjReader& r, int V) {
  FreeStoreyRecords();
  const int n = Model().storeyConfig.storeyCount;
  if (n <= 0) return 1;
  UI().ShowStatusText("正装入层信息...");
  if (!AllocateStoreyRecords(n + 1)) {
    UI().ShowMessageBox("内存不够, 无法继续!");
    return 0;
  }
  // Bytes per listed number: 16-bit entries before version 490, 32-bit from then on. The counts
  // change width at the same version.
  const size_t w = V < 490 ? 2 : 4;
  for (int i = 0; i <= n && !r.Fail(); ++i) {
    // Files before version 520 carry a fifth count, whose numbers follow the frames directly.
    // Adding it to nF reads both runs into the frame list: 3 and 2 give 5 frames.
    int64_t nF, nX = 0, nW, nN, nS;
    if (V < 490) {
      nF = r.I16(), nX = r.I16(), nW = r.I16(), nN = r.I16(), nS = r.I16();
    } else {
      nF = r.I32();
      if (V < 520) nX = r.I32();
      nW = r.I32(), nN = r.I32(), nS = r.I32();
    }
    nF += nX;
    int64_t counts[4] = {nF, nW, nN, nS};
    int64_t total = 0;
    for (int64_t c : counts) {
      if (c < 0) r.SetFail();
      total += c;
    }
    // Compares the size of the lists with what is left of the file before memory is requested, so
    // a damaged count ends the reading instead of causing a huge allocation. Counts 3, 0, 2, 0 at
    // 2 bytes each need 10 bytes. The 64-bit sum cannot overflow.
    if (r.Fail() || static_cast<uint64_t>(total) * w > r.Remaining()) {
      r.SetFail();
      break;
    }
    StoreyRecord& s = Model().storeyRecords[i];
    NumberList* L[4] = {&s.frames, &s.walls, &s.nodes, &s.shells};
    for (int k = 0; k < 4 && !r.Fail(); ++k) {
      if (counts[k] == 0) continue;
      int32_t* at = L[k]->Extend(static_cast<int>(counts[k]));
      if (!at) {
        UI().ShowMessageBox("内存不够, 无法继续!");
        r.SetFail();
      } else if (w == 4) {
        r.I32Array(at, static_cast<size_t>(counts[k]));
      } else {
        for (int64_t j = 0; j < counts[k]; ++j) at[j] = r.I16();
      }
    }
  }
  // A failure partway drops the storeys already read too, so the model never keeps a half-filled
  // array.
  if (r.Fail()) {
    FreeStoreyRecords();
    return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Layers

void DrawingLayer::SetName(const char* n) {
  // Clearing the whole field ends the name with a NUL even when it is cut to 20 bytes, and leaves
  // no old bytes behind, which matters because WriteLayerSection stores the full 21 bytes.
  std::memset(name, 0, sizeof name);
  std::strncpy(name, n ? n : "", sizeof name - 1);
}

bool DrawingLayer::NameEquals(const char* n) const { return StrICmpGbk(name, n ? n : "") == 0; }

bool DrawingLayer::operator==(const DrawingLayer& o) const {
  return NameEquals(o.name) && shown == o.shown && colour == o.colour;
}

void LayerTable::Reset() {
  currentLayer = 0;
  layers.RemoveAll();
  layers.Add(DrawingLayer("固定图层", 'Y'));
}

int FindOrAddLayer(const char* name) {
  if (std::strcmp(name, "0") == 0) return 0;
  CValueArray<DrawingLayer>& L = Model().layers.layers;
  for (int i = 0; i < L.GetCount(); ++i)
    if (L.GetAt(i).NameEquals(name)) return i;
  // The limit matches ReadLayerSection, which refuses a table of more than 32767 layers.
  if (L.GetCount() >= 32767 || !L.Add(DrawingLayer(name, 'Y'))) return -1;
  return L.GetCount() - 1;
}

int GetAutoMeshLayer(bool doNotCreate) {
  static const char* kName = "自动剖分的图层";
  CValueArray<DrawingLayer>& L = Model().layers.layers;
  for (int i = 0; i < L.GetCount(); ++i)
    if (L.GetAt(i).NameEquals(kName)) return i;
  if (doNotCreate || !L.Add(DrawingLayer(kName, 'Y'))) return -1;
  return L.GetCount() - 1;
}

void WriteLayerSection(PrjWriter& w) {
  const CValueArray<DrawingLayer>& L = Model().layers.layers;
  w.I32(Model().layers.currentLayer);
  w.I32(L.GetCount());
  for (int i = 0; i < L.GetCount(); ++i) {
    const DrawingLayer& d = L.GetAt(i);
    // The full field is written whatever the name's length, so records have a fixed size: 21 + 1 +
    // 4 = 26 bytes, the size ReadLayerSection assumes from version 600.
    w.Bytes(d.name, 21);
    w.U8(static_cast<uint8_t>(d.shown));
    w.I32(d.colour);
  }
}

int ReadLayerSection(PrjReader& r, int V) {
  LayerTable& t = Model().layers;
  t.layers.RemoveAll();
  // For these versions nothing is read from the file and the fixed layer alone is set up.
  if (V < 460) {
    t.Reset();
    return 1;
  }
  int32_t current = r.I32();
  // The argument is the size of one layer record, 26 bytes with the colour and 22 in files before
  // version 600. Layers from those older files keep the default colour.
  int32_t n = r.Count(V >= 600 ? 26 : 22);
  if (n > 32767 || !t.layers.SetCapacity(std::max(n, 1))) r.SetFail();
  for (int32_t i = 0; i < n && !r.Fail(); ++i) {
    DrawingLayer d;
    r.Bytes(d.name, 21);
    d.name[20] = 0;  // a name from the file is cut to the field, never left open
    d.shown = static_cast<char>(r.U8());
    if (V >= 600) d.colour = r.I32();
    t.layers.Add(d);
  }
  if (r.Fail()) {
    t.Reset();
    return 0;
  }
  if (t.layers.GetCount() == 0) t.Reset();  // layer 0 always exists
  // Needs at least one layer, which the line before ensures; otherwise the upper bound would be
  // -1, below the lower one, which std::clamp does not allow.
  t.currentLayer = std::clamp(current, 0, t.layers.GetCount() - 1);
  return 1;
}

void WriteLevelLayerLibrary(bofstream& s) {
  StoreyConfig& sc = Model().storeyConfig;
  if (sc.storeyCount < 0) sc.storeyCount = 0;
  const int n = sc.storeyCount + 2;
  CSortedIDVector<DLevelBase> levels(n, 128);
  // Level k stands for storey k - 2, so levels 1 and 2 are storeys -1 and 0. A model of 3 storeys
  // writes 5 levels, the last being storey 3.
  for (int k = 1; k <= n; ++k) {
    DLevelBase d;
    d.number = static_cast<int16_t>(k);
    int storey = k - 2;
    d.shown = sc.storeyShown[storey + 1];
    // Storeys -1 and 0 have no height entry, and storey - 1 would index before the array, so those
    // levels keep the defaults of DLevelBase.
    if (k >= 3) {
      d.elevation = static_cast<float>(sc.GetElevation(storey));
      d.height = static_cast<float>(sc.storeyHeight[storey - 1]);
    }
    levels.SetAt(k - 1, d);
  }
  s.WriteTag("LEVELINF");
  s.BeginSection();
  levels.Write(s);
  s.EndSection();

  const CValueArray<DrawingLayer>& L = Model().layers.layers;
  // One place more than the table has, for the master node layer added at the end. Library numbers
  // start at 1, so table index 0 becomes layer 1.
  CSortedIDVector<DLayerBase> layers(L.GetCount() + 1, 128);
  for (int i = 0; i < L.GetCount(); ++i) {
    DLayerBase d;
    d.number = static_cast<int16_t>(i + 1);
    d.shown = L.GetAt(i).shown == 'Y' ? 1 : 0;
    d.colour = static_cast<uint32_t>(L.GetAt(i).colour);
    d.SetName(L.GetAt(i).name);
    layers.SetAt(i, d);
  }
  DLayerBase master;
  master.number = static_cast<int16_t>(L.GetCount() + 1);
  master.shown = 1;
  master.colour = static_cast<uint32_t>(L.GetCount() > 0 ? L.GetAt(0).colour : 0xFFFF00);
  master.SetName("主节点图层");
  layers.SetAt(L.GetCount(), master);
  s.WriteTag("LAYERINF");
  s.BeginSection();
  layers.Write(s);
  s.EndSection();
}

// ---------------------------------------------------------------------------------------------
// Layer edits

int LayerRemap::ElementLayer(int old) const {
  // An index outside the old table has no entry in the map and is handed back unchanged.
  if (old < 0 || old >= static_cast<int>(newIndex.size())) return old;
  return deleted[static_cast<size_t>(old)] ? -1 : newIndex[static_cast<size_t>(old)];
}

int LayerRemap::NodeLayer(int old, bool connected) const {
  if (old < 0 || old >= static_cast<int>(newIndex.size())) return old;
  if (!deleted[static_cast<size_t>(old)]) return newIndex[static_cast<size_t>(old)];
  // newIndex holds the number of surviving layers before the old one, so one less is the last of
  // these. Deleting layer 2 of 5 gives newIndex 0, 1, 2, 2, 3: a connected node on layer 2 goes to
  // 1, while objects on layer 3 go to 2.
  return connected ? std::max(newIndex[static_cast<size_t>(old)] - 1, 0) : -1;
}

LayerRemap ComputeLayerRemap(const std::vector<int>& tableIndex, const std::vector<DrawingLayer>& workLayers) {
  const CValueArray<DrawingLayer>& L = Model().layers.layers;
  const int n = L.GetCount();
  LayerRemap m;
  // Each layer counts as deleted until a row of the edited list names it. newIndex allows for
  // deletions alone, so the surviving rows must keep their earlier order.
  m.deleted.assign(static_cast<size_t>(n), 1);
  m.newIndex.assign(static_cast<size_t>(n), 0);
  for (size_t row = 0; row < tableIndex.size(); ++row) {
    int j = tableIndex[row];
    if (j < 0 || j >= n) continue;
    m.deleted[static_cast<size_t>(j)] = 0;
    if (row < workLayers.size() && workLayers[row].shown != L.GetAt(j).shown) m.shownChanged = true;
  }
  if (n > 0) m.deleted[0] = 0;  // the fixed layer stays whatever the list says
  int gone = 0;
  for (int j = 0; j < n; ++j) {
    // Stored before gone is raised, so a deleted layer does not count itself.
    m.newIndex[static_cast<size_t>(j)] = j - gone;
    if (m.deleted[static_cast<size_t>(j)]) ++gone, m.anyDeleted = true;
  }
  return m;
}

LayerUserHooks& LayerHooks() {
  static LayerUserHooks h;
  return h;
}

LayerRemap ApplyLayerEdit(const std::vector<int>& tableIndex, const std::vector<DrawingLayer>& workLayers,
                          int current) {
  // Must come before the table is replaced, because ComputeLayerRemap compares the edit with the
  // layers still in the model.
  LayerRemap m = ComputeLayerRemap(tableIndex, workLayers);
  LayerTable& t = Model().layers;
  t.layers.RemoveAll();
  for (const DrawingLayer& d : workLayers) t.layers.Add(d);
  if (t.layers.GetCount() == 0) t.Reset();
  t.currentLayer = std::clamp(current, 0, t.layers.GetCount() - 1);
  if (m.anyDeleted) {
    LayerUserHooks& h = LayerHooks();
    // Elements go first and are deleted before the nodes are treated, because NodeLayer depends on
    // whether a node still carries elements. Each step makes its own selection, so deleteSelection
    // follows both.
    if (h.relayerElements) h.relayerElements(m);
    if (h.deleteSelection) h.deleteSelection();
    ClearUndoHistory(Model());
    if (h.relayerNodes) h.relayerNodes(m);
    if (h.deleteSelection) h.deleteSelection();
    ClearUndoHistory(Model());
  }
  return m;
}
