// Vek's wiring: the application built as main() builds it (no hook installed by the test) sets
// every member of every hook and link struct of the window shell, and every command of its menu,
// toolbars and accelerators acts: it starts an input operation, opens a dialog, a panel or a
// message, or changes the model or the view. Only the commands the program keeps inert on purpose
// may do nothing, each named with its reason, and commands still being wired are listed with their
// owner.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "analysis/ProcessManager.h"
#include "analysislib/element_kinds.h"
#include "app/application.h"
#include "app/tests/vektestrun.h"
#include "panels/elementpanels.h"
#include "panels/propertypanels.h"
#include "frame/frameelement.h"
#include "app/layerdlgs.h"
#include "analysisdlg/settingsdlgs.h"
#include "modeldlg/smalldlgs.h"
#include "modeldlg/selectdlgs.h"
#include "shell/shell.h"
#include "wall/walldata.h"
#include "wall/wallelement.h"
#include "interaction/selection.h"
#include "model/nodes.h"
#include "modeldlg/springdlgs.h"
#include "import/librarymodel.h"
#include "modeldlg/tabledlgs.h"
#include "commandline/toolboxsettings.h"
#include "desktop/valueeditdlg.h"
#include "modeldlg/winddlg.h"
#include "app/appview.h"
#include "commandline/dialogstack.h"
#include "exchange/dxfexport.h"
#include "export/analysiscontrol.h"
#include "export/combinationlib.h"
#include "common/elementpick.h"
#include "app/tests/fieldvisit.h"
#include "view/labeldraw.h"
#include "view/drawhelpers.h"
#include "app/mainfrm.h"
#include "mesher/meshconfirm.h"
#include "app/modelcommandhooks.h"
#include "model/exportcontext.h"
#include "model/modelkinds.h"
#include "model/modelstore.h"
#include "model/nodeloads.h"
#include "model/promptlink.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "modeldlg/modeldlghooks.h"
#include "interaction/promptbar.h"
#include "view/axisgrid.h"
#include "view/coloroptions.h"
#include "mesher/areamesher.h"
#include "interaction/snaptracker.h"
#include "modeldlg/modeldlgids.h"
#include "base/gbk.h"
#include "viewwindow/vekview.h"
#include "desktop/balloon.h"
#include "commandline/toolbox.h"
#include "ui/clipboard.h"
#include "desktop/tablewnd.h"
#include "ui/testhooks.h"
#include "app/vekresources.h"
#include "viewwindow/viewinputhooks.h"
#include "view/viewtransform.h"
#include "windtunnel/windtunnel.h"
#include "ui/kitresources.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSample = fs::path(KAVEL_SOURCE_DIR) / "samples/building/BUILD3.PRJ";
const fs::path kWallsSample = fs::path(KAVEL_SOURCE_DIR) / "samples/walls/WALLS2.PRJ";

// Commands that do nothing on purpose, with the reason.
const std::map<UINT, const char*> kInertByDesign = {
    // The plane-problem meshing toolbar (323): buttons whose handlers are empty; they stay enabled
    // and do nothing.
    {305, "plane-problem meshing button, empty handler"}, {306, "plane-problem meshing button, empty handler"},
    {307, "plane-problem meshing button, empty handler"}, {308, "plane-problem meshing button, empty handler"},
    {309, "plane-problem meshing button, empty handler"}, {311, "plane-problem meshing button, empty handler"},
    {312, "plane-problem meshing button, empty handler"}, {314, "plane-problem meshing button, empty handler"},
    {316, "plane-problem meshing button, empty handler"}, {320, "plane-problem meshing button, empty handler"},
    {321, "plane-problem meshing button, empty handler"}, {322, "plane-problem meshing button, empty handler"},
    {326, "plane-problem meshing button, empty handler"}, {330, "plane-problem meshing button, empty handler"},
};

// Commands still being wired, with their owner. An entry whose command acts makes the test fail,
// so the list only shrinks.
const std::map<UINT, const char*> kPending = {};

// Commands that end or replace the project run last, with unsaved edits, so that each asks its
// question (answered Cancel) instead of closing the test's window.
const std::set<UINT> kRunLast = {57600, 57601, 57665};

struct Snapshot {
  int code = 0;
  const void* top = nullptr;
  size_t dialogs = 0, files = 0, messages = 0, popups = 0, prints = 0, shell = 0, panels = 0;
  std::vector<double> view;
  std::vector<int> tools;            // the tool box's methods, the frame's bars
  std::vector<std::string> written;  // the files of the project's folder, with size and time
  const std::vector<uint8_t>* clipboard = nullptr;
  size_t clipboardSize = 0;
  int plane = 0;
};

}  // namespace

class VekApp : public ::testing::Test, protected ScratchFolder, protected VekSession {
 protected:
  void SetUp() override {
    // No outside program is found, so none is started (their commands stay disabled).
    kavelPath = "/nonexistent";
    Enter("vekwiring_");
    hooks.m_quiet = true;
    AfxSetBackend(&hooks);
  }
  void TearDown() override {
    Stop();
    AfxSetBackend(nullptr);
    Leave();
  }
  // Vek as main() starts it, on a copy of the sample building (or on nothing).
  void Start(bool sample = true) {
    fs::copy_file(kSample, dir / "BUILD3.PRJ", fs::copy_options::overwrite_existing);
    fs::copy_file(kWallsSample, dir / "WALLS2.PRJ", fs::copy_options::overwrite_existing);
    VekSession::Start(sample ? (dir / "BUILD3.PRJ").string() : std::string());
  }
  Snapshot Take() const {
    Snapshot s;
    s.code = CurrentOperationCode();
    s.top = ThePromptBar() ? ThePromptBar()->GetCurrentOperation() : nullptr;
    s.dialogs = hooks.m_dialogsShown.size();
    s.files = hooks.m_fileDialogsShown.size();
    s.messages = hooks.m_messages.size();
    s.popups = hooks.m_popupsShown.size();
    s.prints = hooks.m_printRequests.size();
    s.shell = hooks.m_shellOpened.size();
    for (const DialogStack::Entry& e : Dialogs().below) s.panels += e.Alive();
    const ViewTransform& t = VekView().transform;
    for (const auto& c : t.centre) s.view.insert(s.view.end(), std::begin(c), std::end(c));
    s.view.push_back(t.zoom);
    s.view.insert(s.view.end(), std::begin(t.viewDir), std::end(t.viewDir));
    s.view.push_back(Model().project.textSize);
    s.plane = VekView().workPlaneKind;
    s.tools = {SelectionMethod(), GenerationMethod(), PickMode(), frame->m_statusBarVisible ? 1 : 0};
    for (const CToolBar* bar : frame->m_toolBars) s.tools.push_back(bar->m_visible ? 1 : 0);
    for (const auto& e : fs::recursive_directory_iterator(dir))
      if (e.is_regular_file())
        s.written.push_back(e.path().string() + " " + std::to_string(e.file_size()) + " " +
                            std::to_string(e.last_write_time().time_since_epoch().count()));
    for (UINT format : {2u, 3u, 8u, 14u})
      if (const std::vector<uint8_t>* c = GetClipboardData(format)) s.clipboard = c, s.clipboardSize += c->size();
    return s;
  }
  // What the command did, or "" when it did nothing.
  std::string Acted(const Snapshot& a, const Snapshot& b, bool modified, bool redrawn) const {
    if (a.code != b.code || a.top != b.top) return "operation";
    if (a.dialogs != b.dialogs || a.files != b.files || a.popups != b.popups || a.prints != b.prints) return "dialog";
    if (a.messages != b.messages) return "message";
    if (a.shell != b.shell) return "file opened";
    if (a.panels != b.panels) return "panel";
    if (modified) return "model";
    if (a.written != b.written) return "file written";
    if (a.clipboard != b.clipboard || a.clipboardSize != b.clipboardSize) return "clipboard";
    if (a.view != b.view || a.plane != b.plane || redrawn) return "view";
    if (a.tools != b.tools) return "tools";
    return "";
  }
  // The commands of the menus, the toolbars and the keys, in that order, repeats kept.
  std::vector<UINT> ReachableIds() const {
    std::vector<UINT> ids;
    CollectVekMenuIds(VekMainMenu(), ids);
    for (const VekToolbar& b : kVekToolbars)
      for (UINT id : frame->m_toolBars[&b - kVekToolbars]->m_buttons)
        if (id) ids.push_back(id);
    for (const Accelerator& a : VekAccelerators()) ids.push_back(a.id);
    return ids;
  }
  // Runs the command as the menu does, on each work plane where it is enabled (the update
  // handlers' state rules) until it acts; what it did, or "" (enabled false: disabled in every
  // state, as those rules keep it).
  std::string RunOnEveryPlane(UINT id, bool& enabled) {
    std::string what;
    enabled = false;
    for (int p : {1, 2, 3}) {
      VekView().workPlaneKind = p;
      if (!CommandState(frame, id).m_bEnabled) continue;
      enabled = true;
      TheVekDocument()->Model().SetModifiedFlag(kRunLast.count(id) != 0);
      view->Paint(640, 480);
      const Snapshot before = Take();
      frame->SendMessage(WM_COMMAND, MAKEWPARAM((int)id, 0), 0);
      AfxGetQueue().PumpUntilIdle();
      if (!frame->m_hWnd) return "closed";
      what = Acted(before, Take(), !kRunLast.count(id) && TheVekDocument()->Model().IsModified(), view->IsSceneStale());
      Settle();
      if (!what.empty()) break;
    }
    return what;
  }
  // Two axis grids: G1 (lines at 0, 6, 12 both ways) selected as a whole, and of G2 (0, 5, 10, 15)
  // its second line of the first family.
  static void SelectAxisGridAndLine() {
    auto grid = [](const char* name, std::initializer_list<double> xs) {
      auto g = std::make_unique<AxisGrid>();
      g->name = name;
      int n = 0;
      for (double x : xs) g->lines1.push_back(AxisLine{++n, x}), g->lines2.push_back(AxisLine{n, x});
      return g;
    };
    AxisGrids().grids.clear();
    AxisGrids().grids.push_back(grid("G1", {0, 6, 12}));
    AxisGrids().grids.push_back(grid("G2", {0, 5, 10, 15}));
    RebuildAxisGridPoints();
    AxisGrids().grids[0]->selectState = 'A';
    AxisGrids().grids[1]->lines1[1].selected = 1;
  }
  // What the deletion left of them: G2 alone, its lines after the deleted one a number up, the
  // grid points rebuilt.
  static void ExpectAxisGridAndLineDeleted() {
    ASSERT_EQ(AxisGrids().grids.size(), 1u);
    const AxisGrid& left = *AxisGrids().grids[0];
    EXPECT_EQ(left.name, "G2");
    ASSERT_EQ(left.lines1.size(), 3u);
    EXPECT_EQ(left.lines1[1].number, 2);
    EXPECT_DOUBLE_EQ(left.lines1[1].position, 10);
    EXPECT_EQ(left.lines2.size(), 4u);
    EXPECT_EQ(AxisGrids().points.size(), 12u) << "the grid points follow the grids";
  }
  // Ends what a command left running: operations, panels, a print preview.
  void Settle() {
    AfxGetQueue().PumpUntilIdle();
    if (hooks.m_previewView) hooks.ClosePreview();
    if (PromptBar* bar = ThePromptBar()) bar->CancelAllOperations();
    Dialogs().CloseAll();
    AfxGetQueue().PumpUntilIdle();
  }

  CScriptedBackend hooks;
};

class VekWiring : public VekApp {};

namespace {

// Each member of the hook struct, by name in declaration order; the count must match, so a new
// member cannot go unchecked.
template <class T>
void CheckHooks(const char* name, T& hooks, std::initializer_list<const char*> members,
                std::vector<std::string>& unset) {
  ASSERT_EQ(FieldCount<T>(), members.size()) << name << ": name every member here";
  size_t i = 0;
  ForEachField(hooks, [&](const auto& m) {
    if (!HookIsSet(m)) unset.push_back(std::string(name) + "." + members.begin()[i]);
    ++i;
  });
}

}  // namespace

TEST_F(VekWiring, EveryHookAndLinkIsSetByTheApplication) {
  Start();
  std::vector<std::string> unset;
  CheckHooks("FrameBarHooks", FrameBars(),
             {"createParamBar", "createToolBox", "closeBars", "showMenuPrompt", "exitOperation"}, unset);
  CheckHooks("ModelCommandHooks", ModelCommands(), {"currentOperationCode", "startCommand", "cancelAllOperations"},
             unset);
  CheckHooks("PromptBarPanelHooks", PromptPanels(), {"elevationCommand"}, unset);
  CheckHooks("PromptBarHooks", PromptBarLink(),
             {"enteredCount", "lastEnteredPoint", "restartOperation", "setPrompt", "updatePrompt", "inputPoint"},
             unset);
  CheckHooks("ToolBoxHooks", ToolBoxLink(), {"editLayers", "editSnapOptions"}, unset);
  CheckHooks("ViewInputHooks", ViewInput(),
             {"current", "anySelected", "drawRubberBand", "mouseMove", "leftDown", "leftUp", "charTyped",
              "collectSnapCandidates", "sceneRedrawn", "middleDown", "middleUp", "deleteSelection"},
             unset);
  CheckHooks("ViewHooks", VekView().hooks, {"forEachShownNode", "invalidateScene", "workPlaneChanged"}, unset);
  CheckHooks("WindTunnelShellHooks", WindTunnelHooks(), {"runDataDialog"}, unset);
  CheckHooks("CombinationLibShellHooks", CombinationLibHooks(), {"startDetached"}, unset);
  CheckHooks(
      "ModelDialogShellHooks", ModelDialogHooks(),
      {"startPointPick", "findParaDispPanel", "startSelection", "startOperation", "endOperation", "oneWayIteration"},
      unset);
  CheckHooks("AnalysisControlShellHooks", AnalysisControlHooks(), {"runOptionDialog"}, unset);
  CheckHooks("DxfExportShellHooks", DxfExportHooks(), {"scenePass"}, unset);
  CheckHooks("MeshDialogHooks", MeshDialogs(), {"askSize", "askAccept", "confirm", "preview"}, unset);
  CheckHooks("ModelHooks", Model().hooks, {"viewRefresh", "checkWindParams", "nodeScreenPosition"}, unset);
  CheckHooks("ElementPickHooks", PickHooks(), {"modelToScreen"}, unset);
  CheckHooks("ViewPictureHooks", ViewPicture(), {"acquire", "release", "flush"}, unset);
  CheckHooks("LabelDxfHooks", LabelDxf(), {"label", "segment"}, unset);
  CheckHooks("ViewTransformIO", ViewTransformHooks(), {"save", "load", "scale", "allocateDepthBuffer"}, unset);
  CheckHooks("FloorExportHooks", FloorHooks(),
             {"createMasters", "tieSlaves", "addMasses", "transferLoads", "maxLoadCase"}, unset);
  CheckHooks("StoreyModelHooks", StoreyCommandHooks(),
             {"heightsChanged", "storeyInserted", "deleteStoreyContent", "storeyDeleted", "checkNodeSpacing",
              "workLevelChanged"},
             unset);
  CheckHooks("LayerUserHooks", LayerHooks(), {"relayerElements", "relayerNodes", "deleteSelection"}, unset);
  CheckHooks("WindExportHooks", WindHooks(), {"visitWindEdges", "pressure", "angle"}, unset);
  // The axis grids' links to the window (messages, balloons, the modified flag).
  const AxisGridState& grids = AxisGrids();
  if (!grids.message) unset.push_back("AxisGridState.message");
  if (!grids.balloon) unset.push_back("AxisGridState.balloon");
  if (!grids.modified) unset.push_back("AxisGridState.modified");
  // Members that are set on purpose only for a while or only by tests, with the reason.
  const std::map<std::string, const char*> mayStayUnset = {
      {"ElementPickHooks.modelToScreen", "a test's own projection; unset, the view's projection"},
      {"LabelDxfHooks.label", "set by the DXF export for the length of its drawing pass"},
      {"LabelDxfHooks.segment", "set by the DXF export for the length of its drawing pass"},
      {"StoreyModelHooks.checkNodeSpacing", "a test's replacement; unset, the store's own check"},
  };
  std::vector<std::string> missing;
  for (const std::string& u : unset)
    if (!mayStayUnset.count(u)) missing.push_back(u);
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
  // The balloons and the panels are placed against the frame's view.
  EXPECT_EQ(BalloonActiveView(), frame->GetActiveView());
  // The interaction is the window program's own.
  EXPECT_NE(dynamic_cast<WindowInteraction*>(&UI()), nullptr);
}

// Every element kind of the program has what the whole-model commands ask of it. Each member of a
// kind's record is named here, as one every kind must set or as one a kind may leave empty (the
// command then skips the kind), so a new member or a new kind cannot slip past.
TEST_F(VekWiring, EveryElementKindHasWhatTheWholeModelCommandsAsk) {
  Start();
  struct Member {
    const char* name;
    bool (*set)(const ElementKindHooks&);
    bool everyKind;
  };
  // clang-format off
#define KAVEL_MEMBER(m, every) {#m, [](const ElementKindHooks& h) { return HookIsSet(h.m) && h.m; }, every}
  const Member members[] = {
      KAVEL_MEMBER(kind, true), KAVEL_MEMBER(section, true), KAVEL_MEMBER(checkStatus, true),
      KAVEL_MEMBER(filterSlot, true), KAVEL_MEMBER(rangeLabel, true), KAVEL_MEMBER(lastNumber, true),
      KAVEL_MEMBER(filtered, true), KAVEL_MEMBER(draw, true), KAVEL_MEMBER(largestLoad, true),
      KAVEL_MEMBER(paintRank, true), KAVEL_MEMBER(drawTower, true),
      KAVEL_MEMBER(storeyList, false), KAVEL_MEMBER(storeyExists, false), KAVEL_MEMBER(recomputeStoreys, true),
      KAVEL_MEMBER(pickMemberAt, false), KAVEL_MEMBER(pickAt, false), KAVEL_MEMBER(pickInRect, true),
      KAVEL_MEMBER(pickInPolygon, true), KAVEL_MEMBER(pickOnLine, true),
      KAVEL_MEMBER(renumber, true), KAVEL_MEMBER(countNodeUses, true), KAVEL_MEMBER(visitMaterials, true),
      KAVEL_MEMBER(visitStages, true), KAVEL_MEMBER(visitExportStages, false),
      KAVEL_MEMBER(blocksStability, false), KAVEL_MEMBER(assignMaterial, true), KAVEL_MEMBER(repairNumbers, true),
      KAVEL_MEMBER(check, false), KAVEL_MEMBER(purge, true),
      KAVEL_MEMBER(anySelected, true), KAVEL_MEMBER(clearSelection, true), KAVEL_MEMBER(selectedNumbers, true),
      KAVEL_MEMBER(selectByProperty, true), KAVEL_MEMBER(selectStorey, true), KAVEL_MEMBER(relayer, true),
      KAVEL_MEMBER(layerOf, true), KAVEL_MEMBER(copySelected, true), KAVEL_MEMBER(moveSelected, true),
      KAVEL_MEMBER(deleteSelected, true), KAVEL_MEMBER(copyStorey, false),
      KAVEL_MEMBER(storeyInserted, false), KAVEL_MEMBER(deleteStoreyContent, false), KAVEL_MEMBER(storeyDeleted, false),
      KAVEL_MEMBER(splitAtNode, false),
      KAVEL_MEMBER(exportHasOneWay, false), KAVEL_MEMBER(exportSort, false), KAVEL_MEMBER(exportRotationCounts, false),
      KAVEL_MEMBER(exportRestraintMasks, false), KAVEL_MEMBER(exportMaxLoadCase, false),
      KAVEL_MEMBER(exportPrepare, false), KAVEL_MEMBER(exportJointNodes, false), KAVEL_MEMBER(exportLoadMasses, false),
      KAVEL_MEMBER(exportSectionTables, false), KAVEL_MEMBER(exportGroups, true), KAVEL_MEMBER(exportFinish, false),
  };
#undef KAVEL_MEMBER
  // clang-format on
  ASSERT_EQ(FieldCount<ElementKindHooks>(), std::size(members)) << "name every member of ElementKindHooks here";
  const std::vector<ElementKindHooks>& kinds = ElementKinds();
  std::vector<std::string> missing;
  std::set<int> codes, sections, ranks, storeyLists, slots;
  for (const ElementKindHooks& h : kinds) {
    for (const Member& m : members)
      if (m.everyKind && !m.set(h)) missing.push_back(std::to_string(h.kind) + "." + m.name);
    // The key is a group code of the analysis side; the section holds a writer and a reader.
    EXPECT_NE(alib::element_kind(h.kind), nullptr) << h.kind;
    EXPECT_TRUE(ProjectSectionSlot(Model(), h.section).write && ProjectSectionSlot(Model(), h.section).read) << h.kind;
    EXPECT_NE(h.paintRank, kPaintRegions) << h.kind;
    // A kind's storey list is its own and comes with its test of numbers; a click reaches every
    // kind once, as a line member or as an area.
    EXPECT_EQ(h.storeyList >= 0, h.storeyExists != nullptr) << h.kind;
    EXPECT_TRUE(h.storeyList < 0 || storeyLists.insert(h.storeyList).second) << h.kind;
    EXPECT_NE(h.pickMemberAt != nullptr, h.pickAt != nullptr) << h.kind;
    codes.insert(h.kind), sections.insert(h.section), ranks.insert(h.paintRank);
    // A slot of the number filter of its own, beside the nodes' (the dialogs loop over the slots).
    EXPECT_TRUE(h.filterSlot != ElementFilter::kNodeSlot && h.filterSlot < ElementFilter::kSlots) << h.kind;
    EXPECT_TRUE(slots.insert(h.filterSlot).second) << h.kind;
  }
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
  EXPECT_EQ(codes.size(), kinds.size());
  EXPECT_EQ(sections.size(), kinds.size());
  EXPECT_EQ(ranks.size(), kinds.size());
  // The one order: by project-file section (beam-columns, walls, shells, solids, then any later
  // kind); the edits that take the shells first differ from it in that alone.
  std::vector<int> bySection, order, shellsFirst;
  for (const ElementKindHooks& h : kinds) bySection.push_back(h.section);
  EXPECT_TRUE(std::is_sorted(bySection.begin(), bySection.end())) << ::testing::PrintToString(bySection);
  // Today's kinds among them (a later kind may stand anywhere by its section).
  auto today = [](int kind) {
    return kind == kKindFrames || kind == kKindWalls || kind == kKindShells || kind == kKindSolids;
  };
  for (const ElementKindHooks& h : kinds)
    if (today(h.kind)) order.push_back(h.kind);
  for (const ElementKindHooks* h : ElementKindsShellsFirst())
    if (today(h->kind)) shellsFirst.push_back(h->kind);
  EXPECT_EQ(ElementKindsShellsFirst().size(), kinds.size());
  EXPECT_EQ(order, (std::vector<int>{kKindFrames, kKindWalls, kKindShells, kKindSolids}));
  EXPECT_EQ(shellsFirst, (std::vector<int>{kKindFrames, kKindShells, kKindWalls, kKindSolids}));
}

TEST_F(VekWiring, EveryCommandOfTheMenusToolbarsAndKeysActs) {
  Start();
  const std::vector<UINT> ids = ReachableIds();
  std::set<UINT> seen;
  std::vector<UINT> order, last;
  for (UINT id : ids)
    if (seen.insert(id).second) (kRunLast.count(id) ? last : order).push_back(id);
  order.insert(order.end(), last.begin(), last.end());

  std::vector<std::string> inert, pendingActs;
  for (UINT id : order) {
    bool enabled = false;
    const std::string what = RunOnEveryPlane(id, enabled);
    ASSERT_TRUE(frame->m_hWnd) << "command " << id << " closed the window";
    if (!enabled) continue;
    const bool allowed = kInertByDesign.count(id) != 0;
    if (kPending.count(id)) {
      if (!what.empty()) pendingActs.push_back(std::to_string(id) + " (" + what + ")");
    } else if (what.empty() && !allowed) {
      inert.push_back(std::to_string(id));
    } else if (!what.empty() && allowed) {
      ADD_FAILURE() << "command " << id << " acts (" << what << "): it is listed as inert by design";
    }
  }
  EXPECT_TRUE(inert.empty()) << "commands that do nothing: " << ::testing::PrintToString(inert);
  EXPECT_TRUE(pendingActs.empty()) << "pending commands that act now (remove them from the list): "
                                   << ::testing::PrintToString(pendingActs);
}

// Every command a user can reach has a status-line description (the frame's prompt of the item).
TEST_F(VekWiring, EveryCommandHasAStatusLineDescription) {
  Start();
  const std::vector<UINT> ids = ReachableIds();
  std::set<UINT> missing;
  for (UINT id : ids) {
    const CString tip = VekCommandTip(id);
    const int nl = tip.Find('\n');
    if ((nl < 0 ? tip : tip.Left(nl)).IsEmpty()) missing.insert(id);
  }
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

// ---------------------------------------------------------------------------------------------
// The window program's own paths, as main() builds it.

class VekShell : public VekApp {
 protected:
  static std::vector<uint8_t> Bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  bool Run(UINT id) {
    if (!Command(frame, id)) return false;
    AfxGetQueue().PumpUntilIdle();
    return true;
  }
  // Mouse input to the view at a pixel.
  void Mouse(UINT msg, int x, int y, UINT flags = 0) { AfxDeliverInput(view, msg, flags, MAKELPARAM(x, y)); }
  void Click(int x, int y) {
    Mouse(WM_MOUSEMOVE, x, y);
    Mouse(WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, x, y);
  }
  CPoint Pixel(double x, double y, double z) const {
    const double w[3] = {x, y, z};
    int sx = 0, sy = 0;
    VekView().transform.WorldToScreen(w, sx, sy, nullptr);
    return CPoint(sx, sy);
  }
};

// Closing, Exit, New, Open and a recent file with unsaved edits ask to save: Yes saves and goes
// on, No goes on without saving, Cancel keeps the project and the window as they were. Without
// unsaved edits nothing is asked.
TEST_F(VekShell, UnsavedEditsAreAskedAboutBeforeTheProjectGoes) {
  enum Way { kClose, kExit, kNew, kOpen, kRecent };
  struct Case {
    Way way;
    int answer;
  };
  const Case cases[] = {{kClose, IDYES},   {kClose, IDNO},  {kClose, IDCANCEL}, {kExit, IDYES}, {kExit, IDCANCEL},
                        {kNew, IDYES},     {kNew, IDNO},    {kNew, IDCANCEL},   {kOpen, IDYES}, {kOpen, IDNO},
                        {kOpen, IDCANCEL}, {kRecent, IDNO}, {kRecent, IDCANCEL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "way " << c.way << " answer " << c.answer);
    Start();
    const fs::path file = dir / "BUILD3.PRJ";
    const std::vector<uint8_t> before = Bytes(file);
    const double x0 = Model().nodes.GetAt(0)->x;
    app->AddToRecentFileList((dir / "WALLS2.PRJ").string().c_str());
    Model().nodes.GetAt(0)->x += 1.5;
    UI().SetModelModified(true);
    hooks.m_messages.clear();
    hooks.m_messageBoxAnswers.push_back(c.answer);
    switch (c.way) {
      case kClose: frame->SendMessage(WM_CLOSE); break;
      case kExit: Run(57665); break;
      case kNew: Run(57600); break;
      case kOpen:
        hooks.m_fileAnswers.push_back((dir / "WALLS2.PRJ").string().c_str());
        Run(57601);
        break;
      case kRecent: Run(57616); break;
    }
    AfxGetQueue().PumpUntilIdle();
    ASSERT_FALSE(hooks.m_messages.empty());
    EXPECT_EQ(hooks.m_messages.front(), "是否保存对 BUILD3.PRJ 的修改？");
    EXPECT_EQ(Bytes(file) != before, c.answer == IDYES) << "saved only on Yes";
    const bool closing = c.way == kClose || c.way == kExit;
    if (c.answer == IDCANCEL) {
      ASSERT_TRUE(frame->m_hWnd) << "Cancel keeps the window";
      EXPECT_EQ(TheVekDocument()->Model().GetTitle(), "BUILD3.PRJ");
      EXPECT_DOUBLE_EQ(Model().nodes.GetAt(0)->x, x0 + 1.5);
      EXPECT_TRUE(TheVekDocument()->Model().IsModified());
    } else if (closing) {
      EXPECT_FALSE(frame->m_hWnd) << "the window went";
    } else {
      ASSERT_TRUE(frame->m_hWnd);
      EXPECT_EQ(TheVekDocument()->Model().GetTitle(), c.way == kNew ? "-----项目还未保存-----" : "WALLS2.PRJ");
      EXPECT_FALSE(TheVekDocument()->Model().IsModified());
    }
    if (c.answer == IDYES && frame->m_hWnd) {
      // What was saved is the edited model: read back, node 1 stands where the edit put it.
      ASSERT_TRUE(app->OpenDocumentFile(file.string().c_str()));
      EXPECT_DOUBLE_EQ(Model().nodes.GetAt(0)->x, x0 + 1.5);
    }
    TearDown();
    SetUp();
  }
  // Nothing to save: New replaces the project without a word.
  Start();
  hooks.m_messages.clear();
  Run(57600);
  EXPECT_TRUE(hooks.m_messages.empty()) << ::testing::PrintToString(hooks.m_messages);
  EXPECT_EQ(TheVekDocument()->Model().GetTitle(), "-----项目还未保存-----");
}

// The interaction of the program is its own windows: the library import's item list, the
// four-answer merge question, the balloon over the view, and information windows stacked beside
// the view.
TEST_F(VekShell, InteractionShowsTheProgramsOwnWindows) {
  Start();
  // The import's choice: every item checked at first; one unchecked comes back as 0.
  hooks.m_dialogScripts.push_back([](CDialog* d) {
    ClickItem(d, kCheckListFirst + 1);
    return IDOK;
  });
  std::vector<int> checked;
  ASSERT_TRUE(UI().ChooseItems("x", {"节点数据", "单元数据", "材料数据"}, checked));
  EXPECT_EQ(hooks.m_dialogsShown.back(), &kLibImportTpl);
  EXPECT_EQ(checked, (std::vector<int>{1, 0, 1}));
  // The merge question keeps its four answers.
  const std::pair<UINT, int> answers[] = {{kMergeNoToAll, 1}, {kMergeNo, 2}, {kMergeYesToAll, 3}, {kMergeYes, 4}};
  for (auto [button, code] : answers) {
    hooks.m_dialogScripts.push_back([button = button](CDialog* d) {
      ClickItem(d, button);
      return IDCANCEL;
    });
    EXPECT_EQ(UI().AskForceMerge("节点3和7同处在12号梁柱单元上"), code);
    EXPECT_EQ(hooks.m_dialogsShown.back(), &kForceMergeTpl);
  }
  // A hint is a balloon over the view, red on yellow; a refusal yellow on red.
  UI().ShowBalloonHint("当前操作被取消", 700);
  UI().ShowWarningHint("存在非数字字符，输入无效", 1500);
  std::vector<CBalloonHint*> balloons;
  for (CWnd* c : view->Children())
    if (auto* b = dynamic_cast<CBalloonHint*>(c)) balloons.push_back(b);
  ASSERT_EQ(balloons.size(), 2u);
  EXPECT_EQ(balloons[0]->m_text, "当前操作被取消");
  EXPECT_EQ(balloons[0]->TextColor(), RGB(255, 0, 0));
  EXPECT_EQ(balloons[1]->TextColor(), RGB(255, 255, 0));
  EXPECT_EQ(balloons[0]->m_period, 700);
  // Information comes as modeless windows in the stack beside the view, one at a time.
  UI().ShowInfoText("节点信息", "节点号:1");
  ASSERT_EQ(Dialogs().below.size(), 1u);
  auto* text = dynamic_cast<CParaDispDlg*>(Dialogs().below[0].wnd);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->GetWindowText(), "节点信息");
  EXPECT_EQ(text->m_text, "节点号:1");
  UI().ShowInfoWindow(Interaction::InfoWindow::kWall, "墙信息显示", "厚度=0.200", "工况1下的荷载:");
  ASSERT_EQ(Dialogs().below.size(), 1u);
  auto* wall = dynamic_cast<CWallInfoDlg*>(Dialogs().below[0].wnd);
  ASSERT_TRUE(wall);
  EXPECT_EQ(wall->GetWindowText(), "墙单元信息");
  EXPECT_EQ(wall->GetDlgItem(kEiRight)->GetWindowText(), "工况1下的荷载:");
}

// The data check says how it ended: in a message when no command runs, clean or with the faulty
// member left selected and a second message saying so; with a command running its prompt comes
// back instead.
TEST_F(VekShell, DataCheckSaysHowItEnded) {
  const char* const kClean = "数据检查完成,没有明显错误";
  const char* const kDone = "数据检查完成!";
  const char* const kSelected = "某些单元和节点处于被选择状态, 按ESC可以取消选中状态。";
  const struct {
    bool fault, running;
    std::vector<std::string> last;  // the messages the check ends with
  } cases[] = {{false, false, {kClean}}, {true, false, {kDone, kSelected}}, {false, true, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "fault " << c.fault << " running " << c.running);
    if (&c != cases) TearDown(), SetUp();
    Start();
    if (c.fault) FrameData().table.GetAt(0)->material = 0, FrameData().table.GetAt(0)->sectionKind = 0;
    if (c.running) ASSERT_TRUE(Run(32858));
    hooks.m_messages.clear();
    ASSERT_TRUE(Run(32843));
    std::vector<std::string> m;
    for (const CString& t : hooks.m_messages) m.emplace_back(t.GetString());
    ASSERT_GE(m.size(), c.last.size());
    EXPECT_EQ(std::vector<std::string>(m.end() - (long)c.last.size(), m.end()), c.last);
    EXPECT_EQ(std::count(m.begin(), m.end(), kClean) + std::count(m.begin(), m.end(), kDone), c.running ? 0 : 1);
    if (c.fault) EXPECT_TRUE(FrameData().table.GetAt(0)->selected);
    if (c.running) {
      EXPECT_EQ(CurrentOperationCode(), 80);
      EXPECT_EQ(ThePromptBar()->PromptText(), "请捕捉一个点。按#可以输入绝对坐标:");
    }
  }
}

// The generation commands open the panels their values are typed into: beam-columns the
// section-and-material panel alone, columns and walls their own parameters and then that panel
// (walls without sections). A beam made next takes the material chosen in the panel.
TEST_F(VekShell, GenerationCommandsOpenTheirPropertyPanels) {
  Start();
  ASSERT_TRUE(Run(32827));  // the storey plan, where columns are made
  const struct {
    UINT id;
    size_t panels;
    int withSections;
  } cases[] = {{32858, 1, 1}, {32859, 2, 1}, {32867, 2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(Run(c.id));
    ASSERT_EQ(Dialogs().below.size(), c.panels);
    auto* property = dynamic_cast<CPropertyDlg*>(Dialogs().below.back().wnd);
    ASSERT_TRUE(property) << "the section-and-material panel comes last";
    EXPECT_EQ(property->m_withSections, c.withSections);
    Settle();
  }
  ASSERT_TRUE(Run(32858));
  auto* property = dynamic_cast<CPropertyDlg*>(Dialogs().below.back().wnd);
  ASSERT_TRUE(property);
  auto* materials = dynamic_cast<CComboBox*>(property->GetDlgItem(kPpMaterial));
  ASSERT_TRUE(materials);
  ASSERT_GE(materials->GetCount(), 2);
  materials->SetCurSel(1);
  property->SendMessage(WM_COMMAND, MAKEWPARAM(kPpMaterial, CBN_SELCHANGE), (LPARAM)materials->m_hWnd);
  const int beams = FrameData().table.GetCount();
  const double a[3] = {101, 0, 3}, b[3] = {107, 0, 3};
  ThePromptBar()->InputPoint(a, nullptr);
  ThePromptBar()->InputPoint(b, nullptr);
  ASSERT_EQ(FrameData().table.GetCount(), beams + 1);
  EXPECT_EQ(FrameData().table.GetAt(beams)->material, 1);
}

// A beam's information reached as the user reaches it: the command, a click on the beam, and the
// window 246 "梁柱信息显示" with the beam's data on the left.
TEST_F(VekShell, BeamInformationOpensItsWindowBesideTheView) {
  Start();
  VekView().workPlaneKind = 3;
  VekView().transform.Refresh(true, true, true);
  view->Paint(640, 480);
  const FrameElement& e = *FrameData().table.GetAt(0);
  NodePoint I, J;
  ASSERT_TRUE(e.GetEnds(I, J));
  ASSERT_TRUE(Run(32977));
  const CPoint p = Pixel((I.x + J.x) / 2, (I.y + J.y) / 2, (I.z + J.z) / 2);
  Click(p.x, p.y);
  ASSERT_EQ(Dialogs().below.size(), 1u);
  auto* info = dynamic_cast<CFrameInfoDlg*>(Dialogs().below[0].wnd);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->GetWindowText(), "梁柱信息显示");
  EXPECT_EQ(info->GetDlgItem(kEiLeft)->GetWindowText().Find("楼层号:"), 0);
}

// The view's mouse and keys: the wheel zooms about the cursor (the model point under it stays), the
// middle button pans over a running command, which goes on with its points, the right button
// shows the menu of the moment, and Delete deletes the selection (one undo brings it back).
TEST_F(VekShell, WheelMiddleButtonContextMenuAndDeleteWorkInTheView) {
  Start();
  VekView().workPlaneKind = 1;
  VekView().transform.Refresh(true, true, true);
  view->Paint(640, 480);
  ViewTransform& t = VekView().transform;
  // Wheel: one notch towards the user zooms out by the zoom step, about the cursor.
  double before[3], after[3];
  t.PixelToWorld(200, 150, before);
  const double zoom = t.zoom;
  AfxDeliverInput(view, WM_MOUSEWHEEL, MAKEWPARAM(0, -120), MAKELPARAM(200, 150));
  t.PixelToWorld(200, 150, after);
  EXPECT_NEAR(t.zoom, zoom * VekView().zoomStepRatio, 1e-12);
  for (int k = 0; k < 2; ++k) EXPECT_NEAR(after[k], before[k], 1e-9);
  AfxDeliverInput(view, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(200, 150));
  EXPECT_NEAR(t.zoom, zoom, 1e-12);

  // Middle button during beam generation with one point entered: the view follows the drag by
  // its pixels; the generation goes on with its point.
  PickMode() = 2;
  ASSERT_TRUE(Run(32858));
  Click(100, 300);
  ASSERT_EQ(ThePromptBar()->GetCurrentOperation()->entered, 1);
  double a[3], b[3];
  t.PixelToWorld(320, 240, a);
  Mouse(WM_MBUTTONDOWN, 200, 200, MK_MBUTTON);
  EXPECT_EQ(CurrentOperationCode(), 12);
  EXPECT_EQ(CWnd::GetCapture(), view);
  EXPECT_EQ(view->m_cursor, kCursorPan);
  Mouse(WM_MOUSEMOVE, 250, 230, MK_MBUTTON);
  Mouse(WM_MBUTTONUP, 250, 230);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  t.PixelToWorld(370, 270, b);
  for (int k = 0; k < 2; ++k) EXPECT_NEAR(b[k], a[k], 1e-9) << "the model moved with the mouse";
  ASSERT_EQ(CurrentOperationCode(), 80);
  EXPECT_EQ(ThePromptBar()->GetCurrentOperation()->entered, 1);
  ThePromptBar()->CancelAllOperations();

  // Right button with nothing running and nothing selected: only the deselection item.
  AfxDeliverInput(view, WM_CONTEXTMENU, view->m_hWnd, MAKELPARAM(300, 200));
  ASSERT_FALSE(hooks.m_popupsShown.empty());
  ASSERT_EQ(hooks.m_popupsShown.back().size(), 1u);
  EXPECT_STREQ(hooks.m_popupsShown.back()[0].text, "取消被选对象的选中状态\tEsc");
  // With a node selected: the whole selection menu; its deletion item deletes the node.
  const int nodes = Model().nodes.GetCount();
  int shown = 0;
  while (shown < nodes && !Model().nodes.GetAt(shown)->IsShown(true, false)) ++shown;
  ASSERT_LT(shown, nodes);
  const ModelNode& n = *Model().nodes.GetAt(shown);
  const CPoint np = Pixel(n.x, n.y, n.z);
  PickMode() = 0;
  Click(np.x, np.y);
  ThePromptBar()->CancelAllOperations();
  ASSERT_TRUE(n.selected);
  hooks.m_popupAnswers.push_back(32963);
  AfxDeliverInput(view, WM_CONTEXTMENU, view->m_hWnd, MAKELPARAM(np.x, np.y));
  ASSERT_EQ(hooks.m_popupsShown.back().size(), 10u);
  EXPECT_STREQ(hooks.m_popupsShown.back()[8].text, "@删除所选对象");
  AfxGetQueue().PumpUntilIdle();
  EXPECT_EQ(Model().nodes.GetCount(), nodes - 1);
  ASSERT_TRUE(Run(57643));
  ASSERT_EQ(Model().nodes.GetCount(), nodes);
  // Delete key on a selection: the same deletion; without a selection nothing happens.
  ThePromptBar()->CancelAllOperations();
  AfxDeliverInput(view, WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(Model().nodes.GetCount(), nodes);
  Click(np.x, np.y);
  ThePromptBar()->CancelAllOperations();
  TheVekDocument()->Model().SetModifiedFlag(false);
  AfxDeliverInput(view, WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(Model().nodes.GetCount(), nodes - 1);
  EXPECT_TRUE(TheVekDocument()->Model().IsModified());
  ASSERT_TRUE(Run(57643));
  EXPECT_EQ(Model().nodes.GetCount(), nodes);
}

// A running polyline of three points offers to close the region from the right button's menu.
TEST_F(VekShell, ContextMenuClosesARegionBeingDrawn) {
  Start();
  VekView().workPlaneKind = 1;
  view->Paint(640, 480);
  PickMode() = 2;
  ASSERT_TRUE(Run(32774));
  Click(100, 100), Click(300, 100), Click(300, 300);
  hooks.m_popupAnswers.push_back(kCmdCloseRegion);
  AfxDeliverInput(view, WM_CONTEXTMENU, view->m_hWnd, MAKELPARAM(300, 300));
  ASSERT_EQ(hooks.m_popupsShown.back().size(), 2u);
  EXPECT_STREQ(hooks.m_popupsShown.back()[0].text, "结束区域定义(&E)\tEnter");
  AfxGetQueue().PumpUntilIdle();
  EXPECT_EQ(ThePromptBar()->GetCurrentOperation() ? ThePromptBar()->GetCurrentOperation()->entered : 0, 0)
      << "the polyline was finished";
}

// Ctrl+F2 and Ctrl+F3: an elevation by two points (vertical, through them) or three; a vertical
// pair or three points on a line are refused with their messages. The prompt bar's combo names the
// current elevation and switches back to it.
TEST_F(VekShell, ElevationsByTwoOrThreePointsAndByName) {
  Start();
  VekView().workPlaneKind = 1;
  view->Paint(640, 480);
  auto typed = [](double x, double y, double z) {
    const double p[3] = {x, y, z};
    ThePromptBar()->InputPoint(p, nullptr);
  };
  // By the accelerator's command: two points along y = x.
  ASSERT_TRUE(Run(32830));
  EXPECT_EQ(CurrentOperationCode(), 700);
  EXPECT_EQ(ThePromptBar()->PromptText(), "请捕捉立面上的两个点，立面将垂直于XY平面，两点的连线不能平行于Z轴");
  typed(0, 0, 0), typed(5, 5, 0);
  EXPECT_EQ(VekView().workPlaneKind, 2);
  EXPECT_EQ(CurrentOperationCode(), 0) << "no repeat";
  const ElevationPlane& e = Model().elevations.current;
  EXPECT_NEAR(std::fabs(e.a), std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(e.a + e.b, 0, 1e-12);
  EXPECT_NEAR(e.c, 0, 1e-12);
  EXPECT_NEAR(e.d, 0, 1e-12);
  // On the elevation a new definition starts with the balloon; a vertical pair is refused.
  ASSERT_TRUE(Run(32830));
  typed(1, 1, 0), typed(1, 1, 7);
  EXPECT_EQ(hooks.m_messages.back(), "定义立面的两点形成的直线不能和Z轴平行!");
  EXPECT_NEAR(e.a + e.b, 0, 1e-12) << "the elevation stays";
  // Three points: the plane z = 2 (a horizontal elevation); three on a line are refused.
  ASSERT_TRUE(Run(32831));
  EXPECT_EQ(CurrentOperationCode(), 701);
  typed(0, 0, 2), typed(1, 0, 2), typed(0, 1, 2);
  EXPECT_NEAR(std::fabs(e.c), 1, 1e-12);
  EXPECT_NEAR(e.c * 2 + e.d, 0, 1e-12);
  ASSERT_TRUE(Run(32831));
  typed(0, 0, 0), typed(1, 1, 1), typed(2, 2, 2);
  EXPECT_EQ(hooks.m_messages.back(), "给定的点在一条线上, 无法形成一个平面!");
  // One definition replaces the other.
  ASSERT_TRUE(Run(32830));
  ASSERT_TRUE(Run(32831));
  EXPECT_EQ(ThePromptBar()->StackDepth(), 1);
  ThePromptBar()->CancelAllOperations();

  // Named: entry 2 asks the name; the list and the combo hold it; a second of that name is refused.
  CWnd* combo = ThePromptBar()->GetDlgItem(kIdElevationCombo);
  ASSERT_TRUE(combo);
  const size_t named = Model().elevations.named.size();
  for (int round = 0; round < 2; ++round) {
    hooks.m_dialogScripts.push_back([](CDialog* d) {
      SetItemText(d, kVekValueEdit.firstEditId, "Z2平面");
      return IDOK;
    });
    SelectItem(ThePromptBar(), kIdElevationCombo, 2);
  }
  ASSERT_EQ(Model().elevations.named.size(), named + 1);
  EXPECT_STREQ(Model().elevations.named.back().name, "Z2平面");
  EXPECT_EQ(hooks.m_messages.back(), "已经存在相同名称的立面，请重新输入其它的名称");
  EXPECT_EQ(combo->m_items.back(), "Z2平面");
  // Elsewhere, then back to it by its entry.
  ASSERT_TRUE(Run(32830));
  typed(0, 0, 0), typed(0, 5, 0);
  SelectItem(ThePromptBar(), kIdElevationCombo, (int)combo->m_items.size() - 1);
  EXPECT_NEAR(std::fabs(Model().elevations.current.c), 1, 1e-12);
  // Entry 3: the named-elevation dialog.
  SelectItem(ThePromptBar(), kIdElevationCombo, 3);
  EXPECT_EQ(hooks.m_dialogsShown.back(), &kNamedElevationTpl);
}

// F9 steps the selection method round; Ctrl+J starts node generation on intersections, or only
// switches the method of a running node generation. The tool box shows both.
TEST_F(VekShell, SelectionMethodKeyAndIntersectionNodeKey) {
  Start();
  ASSERT_TRUE(TheToolBox());
  SelectionMethod() = 0;
  for (int k = 1; k <= 4; ++k) {
    ASSERT_TRUE(Run(32826));
    EXPECT_EQ(SelectionMethod(), k % 4);
    EXPECT_EQ(TheToolBox()->GetDlgItem(kTbSelection)->m_curSel, k % 4);
  }
  GenerationMethod() = 1;
  ASSERT_TRUE(Run(32857));
  EXPECT_EQ(CurrentOperationCode(), 40);
  EXPECT_EQ(GenerationMethod(), 7);
  EXPECT_EQ(TheToolBox()->GetDlgItem(kTbGeneration)->m_curSel, 4);
  ThePromptBar()->CancelAllOperations();
  GenerationMethod() = 1;
  ASSERT_TRUE(Run(32852));
  ASSERT_TRUE(Run(32857));
  EXPECT_EQ(ThePromptBar()->StackDepth(), 1) << "the running generation only switched its method";
  EXPECT_EQ(GenerationMethod(), 7);
  EXPECT_EQ(TheToolBox()->GetDlgItem(kTbGeneration)->m_curSel, 4);
}

// The tool box follows the storeys as the commands change them: a new project has a platform
// height, the storey count and heights make storeys 1 and 2 (the work storey 1), F5 moves to
// storey 2, a storey inserted below the roof lengthens the list, and an opened project shows its
// own storeys.
TEST_F(VekShell, ToolBoxShowsTheStoreysTheCommandsMake) {
  Start(false);
  ASSERT_TRUE(TheToolBox());
  const auto text = [](UINT id) { return std::string(TheToolBox()->GetDlgItem(id)->GetWindowText().GetString()); };
  const auto entries = [] { return TheToolBox()->GetDlgItem(kTbStorey)->m_items.size(); };
  EXPECT_EQ(text(kTbWorkLevel), "F5:平台高0");
  struct Step {
    UINT command;
    std::vector<std::string> answers;  // one value field each, or a storey table "storey height" rows
    const char* workLevel;
    const char* range;
    size_t storeys;
  };
  const Step steps[] = {
      {32848, {"2", "1 4.2", "2 3.3"}, "F5:第 1 层", "选择1到1层/1", 3},
      {32804, {"2"}, "F5:第 2 层", "选择2到2层/1", 3},
      {32806, {"1", "3"}, "F5:第 2 层", "选择2到2层/1", 4},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.command);
    std::vector<std::string> values, rows;
    for (const std::string& a : st.answers) (a.find(' ') == std::string::npos ? values : rows).push_back(a);
    hooks.m_dialogScripts.push_back([values](CDialog* d) {
      for (size_t i = 0; i < values.size(); ++i) SetItemText(d, kVekValueEdit.firstEditId + (UINT)i, values[i].c_str());
      return IDOK;
    });
    if (!rows.empty())
      hooks.m_dialogScripts.push_back([rows](CDialog* d) {
        auto* g = static_cast<CTableWnd*>(d->GetDlgItem(502));
        for (size_t r = 0; r < rows.size(); ++r) {
          const size_t sp = rows[r].find(' ');
          g->SetCellText((int)r + 1, 1, rows[r].substr(0, sp).c_str());
          g->SetCellText((int)r + 1, 2, rows[r].substr(sp + 1).c_str());
        }
        return IDOK;
      });
    ASSERT_TRUE(Run(st.command));
    EXPECT_TRUE(hooks.m_dialogScripts.empty());
    hooks.m_dialogScripts.clear();
    EXPECT_EQ(text(kTbWorkLevel), st.workLevel);
    EXPECT_EQ(text(kTbStoreyRange), st.range);
    EXPECT_EQ(entries(), st.storeys);
    EXPECT_EQ(TheToolBox()->GetDlgItem(kTbStorey)->m_curSel, Model().storeyConfig.currentStorey);
  }
  // The work plane is the work storey's floor: storey 2 stands at 4.2 + 3 after the insertion.
  EXPECT_NEAR(VekView().planPlatformHeight, 7.2, 1e-12);
  // An opened project: its own storey count.
  TheVekDocument()->Model().SetModifiedFlag(false);
  ASSERT_TRUE(app->OpenDocumentFile((dir / "BUILD3.PRJ").string().c_str()));
  EXPECT_EQ(entries(), (size_t)Model().storeyConfig.storeyCount + 1);
  CString level;
  level.Format("F5:第 %1d 层", Model().storeyConfig.currentStorey);
  EXPECT_EQ(text(kTbWorkLevel), level.GetString());
}

// The tool box's layer entry and snap button open their dialogs; the measured wind pressures open
// theirs; the combination library is handed to the desktop's editor.
TEST_F(VekShell, ToolBoxButtonsWindTunnelAndCombinationLibraryReachTheirWindows) {
  Start();
  ToolBox* box = TheToolBox();
  ASSERT_TRUE(box);
  SelectItem(box, kTbLayer, 0);
  EXPECT_EQ(hooks.m_dialogsShown.back(), &kLayerDlgTemplate);
  ClickItem(box, kTbSnapOptions);
  EXPECT_EQ(hooks.m_dialogsShown.back(), &kSnapOptionsTpl);
  ASSERT_TRUE(Run(33038));
  EXPECT_EQ(hooks.m_dialogsShown.back(), &kWindTunnelTpl);
  fs::create_directories(dir / "Vek");
  std::ofstream(dir / "Vek" / "Force.lib") << "[GROUP]\n";
  ASSERT_TRUE(EditCombinationLibrary((dir / "Vek").string()));
  ASSERT_EQ(hooks.m_shellOpened.size(), 1u);
  EXPECT_EQ(hooks.m_shellOpened[0], (dir / "Vek" / "Force.lib").string().c_str());
}

// Sorting by the command: the dialog opens on the project's numbering order; the key chosen there
// becomes the numbering order and renumbers the nodes, or the members, by it; every member keeps
// its ends, and what was not chosen keeps its numbers.
TEST_F(VekShell, SortCommandRenumbersByTheChosenKey) {
  Start();
  Model().project.SortMode = 1;
  auto ends = [] {
    std::multiset<std::vector<double>> e;
    for (int p = 0; p < FrameData().table.GetCount(); ++p) {
      const FrameElement& f = *FrameData().table.GetAt(p);
      const ModelNode& a = *Model().nodes.GetByID(f.nodeI);
      const ModelNode& b = *Model().nodes.GetByID(f.nodeJ);
      e.insert({a.x, a.y, a.z, b.x, b.y, b.z});
    }
    return e;
  };
  auto nodeAt = [](int k) {
    const ModelNode& n = *Model().nodes.GetByID(k);
    return std::vector<double>{n.x, n.y, n.z};
  };
  auto memberMid = [&nodeAt](int k) {
    const FrameElement& f = *FrameData().table.GetByID(k);
    const std::vector<double> a = nodeAt(f.nodeI), b = nodeAt(f.nodeJ);
    return std::vector<double>{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
  };
  const struct {
    int key;  // 3: by X first, 5: by Y first
    bool members;
    int shown;  // the order the dialog opens on
  } cases[] = {{3, false, 1}, {5, true, 3}};
  const double tol = Model().drawOptions.NodeSpacing;
  const int nodes = Model().nodes.GetCount(), members = FrameData().table.GetCount();
  ASSERT_GT(nodes, 4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const auto before = ends();
    std::vector<std::vector<double>> nodesBefore, midsBefore;
    for (int k = 1; k <= nodes; ++k) nodesBefore.push_back(nodeAt(k));
    for (int k = 1; k <= members; ++k) midsBefore.push_back(memberMid(k));
    int shown = -1;
    hooks.m_dialogScripts.push_back([&shown, c](CDialog* d) {
      for (UINT k = 0; k < 8; ++k)
        if (d->GetDlgItem(kSortFirst + k)->m_check) shown = (int)k + 1;
      ClickItem(d, kSortFirst + (UINT)c.key - 1);
      ClickItem(d, c.members ? 1386u : (UINT)kSortNodes);
      return IDOK;
    });
    ASSERT_TRUE(Run(33013));
    EXPECT_TRUE(hooks.m_dialogScripts.empty());
    EXPECT_EQ(hooks.m_dialogsShown.back(), &kSortModeTpl);
    EXPECT_EQ(shown, c.shown) << "the dialog shows the project's numbering order";
    EXPECT_EQ(Model().project.SortMode, c.key);
    ASSERT_EQ(Model().nodes.GetCount(), nodes);
    ASSERT_EQ(FrameData().table.GetCount(), members);
    const int axis = c.key == 3 ? 0 : 1;
    if (c.members) {
      for (int k = 1; k <= nodes; ++k) EXPECT_EQ(nodeAt(k), nodesBefore[(size_t)k - 1]) << "node " << k;
      for (int k = 2; k <= members; ++k) EXPECT_GE(memberMid(k)[axis], memberMid(k - 1)[axis] - tol) << "member " << k;
    } else {
      for (int k = 2; k <= nodes; ++k) EXPECT_GE(nodeAt(k)[axis], nodeAt(k - 1)[axis] - tol) << "node " << k;
    }
    // The sample was not in that order: the sort renumbered something.
    std::vector<std::vector<double>> after;
    for (int k = 1; k <= (c.members ? members : nodes); ++k) after.push_back(c.members ? memberMid(k) : nodeAt(k));
    EXPECT_NE(after, c.members ? midsBefore : nodesBefore);
    EXPECT_EQ(ends(), before);
    EXPECT_TRUE(TheVekDocument()->Model().IsModified());
  }
}

// The spring library manager shows every spring in its table and replaces the table on OK.
TEST_F(VekShell, SpringManagerReplacesTheSpringTable) {
  Start();
  Model().springs.RemoveAll();
  NodeSpring s;
  s.number = 1, s.node1 = 1, s.node2 = 0, s.kind = 0, s.stiffness = 1000, s.direction[2] = 1;
  Model().springs.Add(s);
  s.number = 2, s.node1 = 2, s.node2 = 3, s.kind = 1, s.stiffness = 50;
  Model().springs.Add(s);
  std::string first;
  hooks.m_dialogScripts.push_back([&first](CDialog* d) {
    auto* g = static_cast<CTableWnd*>(d->GetDlgItem(502));
    first = g->GetCellTextPtr(1, 5);
    g->SetCellText(1, 5, "2500");  // the ground spring stiffer
    g->SetCellText(2, 1, "");      // the link spring removed
    return IDOK;
  });
  ASSERT_TRUE(Run(33047));
  EXPECT_TRUE(hooks.m_dialogScripts.empty());
  EXPECT_EQ(first, "1000");
  ASSERT_EQ(Model().springs.GetCount(), 1);
  const NodeSpring& t = *Model().springs.GetAt(0);
  EXPECT_EQ(t.node1, 1);
  EXPECT_EQ(t.node2, 0);
  EXPECT_DOUBLE_EQ(t.stiffness, 2500);
  EXPECT_DOUBLE_EQ(t.direction[2], 1);
  EXPECT_TRUE(TheVekDocument()->Model().IsModified());
}

// Merging selected nodes through the command: two members each made zero-length by moving one
// end onto the other. The question comes for each such pair: "是" and "否" answer that pair only,
// "全是" and "全否" answer the rest of the pass as well. Coincident nodes of no common member merge
// without a question.
TEST_F(VekShell, NodeMergeAsksForNodesOfOneMember) {
  const struct {
    std::vector<UINT> buttons;
    int merged;
  } cases[] = {{{kMergeYes, kMergeNo}, 1},
               {{kMergeNo, kMergeYes}, 1},
               {{kMergeYes, kMergeYes}, 2},
               {{kMergeYesToAll}, 2},
               {{kMergeNoToAll}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "first answer " << c.buttons[0]);
    if (&c != cases) TearDown(), SetUp();
    Start();
    // Two members with four distinct ends.
    const FrameElement* a = FrameData().table.GetAt(0);
    const FrameElement* b = nullptr;
    for (int p = 1; p < FrameData().table.GetCount() && !b; ++p) {
      const FrameElement* f = FrameData().table.GetAt(p);
      if (f->nodeI != a->nodeI && f->nodeI != a->nodeJ && f->nodeJ != a->nodeI && f->nodeJ != a->nodeJ) b = f;
    }
    ASSERT_TRUE(b);
    for (int p = 0; p < Model().nodes.GetCount(); ++p) Model().nodes.GetAt(p)->selected = 0;
    for (const FrameElement* f : {a, b}) {
      ModelNode& i = *Model().nodes.GetByID(f->nodeI);
      ModelNode& j = *Model().nodes.GetByID(f->nodeJ);
      j.x = i.x, j.y = i.y, j.z = i.z;
      i.selected = j.selected = 1;
    }
    // And two nodes of no common member, made coincident too: merged without a question.
    std::set<int> used = {a->nodeI, a->nodeJ, b->nodeI, b->nodeJ};
    auto shareMember = [](int u, int v) {
      for (int p = 0; p < FrameData().table.GetCount(); ++p) {
        const FrameElement& f = *FrameData().table.GetAt(p);
        if ((f.nodeI == u && f.nodeJ == v) || (f.nodeI == v && f.nodeJ == u)) return true;
      }
      return false;
    };
    auto apart = [&used](const ModelNode& n) {
      for (int k : used) {
        const ModelNode& m = *Model().nodes.GetByID(k);
        if (std::fabs(n.x - m.x) + std::fabs(n.y - m.y) + std::fabs(n.z - m.z) < 1) return false;
      }
      return true;
    };
    ModelNode *free1 = nullptr, *free2 = nullptr;
    for (int p = 0; p < Model().nodes.GetCount() && !free2; ++p) {
      ModelNode* n = Model().nodes.GetAt(p);
      if (used.count(n->number) || !apart(*n)) continue;
      if (!free1)
        free1 = n;
      else if (!shareMember(free1->number, n->number))
        free2 = n;
    }
    ASSERT_TRUE(free2);
    free2->x = free1->x, free2->y = free1->y, free2->z = free1->z;
    free1->selected = free2->selected = 1;
    const int nodes = Model().nodes.GetCount() - 1;
    const size_t shown = hooks.m_dialogsShown.size();
    for (UINT button : c.buttons)
      hooks.m_dialogScripts.push_back([button](CDialog* d) {
        ClickItem(d, button);
        return IDCANCEL;
      });
    ASSERT_TRUE(Run(32825));
    EXPECT_EQ(CurrentOperationCode(), 44);
    ClickItem(ThePromptBar(), kIdApply);
    AfxGetQueue().PumpUntilIdle();
    EXPECT_TRUE(hooks.m_dialogScripts.empty()) << "asked once per answer given";
    EXPECT_EQ(hooks.m_dialogsShown.size() - shown, c.buttons.size());
    for (size_t k = shown; k < hooks.m_dialogsShown.size(); ++k) EXPECT_EQ(hooks.m_dialogsShown[k], &kForceMergeTpl);
    EXPECT_EQ(Model().nodes.GetCount(), nodes - c.merged);
    int collapsed = 0;
    for (int p = 0; p < FrameData().table.GetCount(); ++p)
      collapsed += FrameData().table.GetAt(p)->nodeI == FrameData().table.GetAt(p)->nodeJ;
    EXPECT_EQ(collapsed, c.merged);
    ThePromptBar()->CancelAllOperations();
  }
}

// Importing a library file: the item list appears with every kind the file holds, and only the
// kinds left checked reach the model.
TEST_F(VekShell, LibraryImportTakesOnlyTheCheckedKinds) {
  Start();
  const int nodes = Model().nodes.GetCount();
  ASSERT_GT(FrameData().table.GetCount(), 0);
  ASSERT_TRUE(Run(32846));
  const fs::path lib = dir / "BUILD3.DKV";
  ASSERT_TRUE(fs::exists(lib));
  TheVekDocument()->Model().SetModifiedFlag(false);
  ASSERT_TRUE(Run(57600));
  ASSERT_EQ(Model().nodes.GetCount(), 0);
  std::vector<std::string> listed;
  hooks.m_dialogScripts.push_back([&listed](CDialog* d) {
    auto* dlg = static_cast<CLibImportDlg*>(d);
    for (int i = 0; i < dlg->m_list.GetCount(); ++i) {
      listed.push_back(dlg->m_list.GetText(i).GetString());
      for (int k : {LibraryModel::kFrames, LibraryModel::kSteelFrames})  // the members, of either kind
        if (dlg->m_list.GetText(i) == CString(LibraryModel::ItemLabel(k))) ClickItem(d, kCheckListFirst + (UINT)i);
    }
    return IDOK;
  });
  hooks.m_fileAnswers.push_back(lib.string().c_str());
  ASSERT_TRUE(Run(32847));
  EXPECT_TRUE(hooks.m_dialogScripts.empty());
  EXPECT_EQ(hooks.m_dialogsShown.back(), &kLibImportTpl);
  // The sample's members are steel ones.
  EXPECT_NE(std::find(listed.begin(), listed.end(), LibraryModel::ItemLabel(LibraryModel::kSteelFrames)), listed.end());
  EXPECT_NE(std::find(listed.begin(), listed.end(), LibraryModel::ItemLabel(LibraryModel::kNodes)), listed.end());
  EXPECT_EQ(Model().nodes.GetCount(), nodes);
  EXPECT_EQ(FrameData().table.GetCount(), 0) << "the unchecked members stay out";
  EXPECT_TRUE(TheVekDocument()->Model().IsModified());
  EXPECT_FALSE(Model().undo.CanUndo()) << "an import cannot be undone";
}

// A wall's information reached as the user reaches it: the command, a click on the wall, and the
// window 247 "墙单元信息" with the wall's storey, thickness and opening on the left.
TEST_F(VekShell, WallInformationOpensItsWindowForTheClickedWall) {
  Start();
  TheVekDocument()->Model().SetModifiedFlag(false);
  hooks.m_fileAnswers.push_back((dir / "WALLS2.PRJ").string().c_str());
  ASSERT_TRUE(Run(57601));
  ASSERT_GT(WallData().table.GetCount(), 0);
  VekView().workPlaneKind = 3;
  VekView().transform.Refresh(true, true, true);
  view->Paint(640, 480);
  const WallElement& w = *WallData().table.GetAt(0);
  double c[3] = {};
  for (int k = 0; k < 4; ++k) {
    const ModelNode& n = *Model().nodes.GetByID(w.nodes[k]);
    c[0] += n.x / 4, c[1] += n.y / 4, c[2] += n.z / 4;
  }
  ASSERT_TRUE(Run(32984));
  const CPoint p = Pixel(c[0], c[1], c[2]);
  Click(p.x, p.y);
  ASSERT_EQ(Dialogs().below.size(), 1u);
  auto* info = dynamic_cast<CWallInfoDlg*>(Dialogs().below[0].wnd);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->GetWindowText(), "墙单元信息");
  const CString left = info->GetDlgItem(kEiLeft)->GetWindowText();
  char expected[64];
  std::snprintf(expected, sizeof expected, "楼层号:%d ", w.storey);
  EXPECT_EQ(left.Find(expected), 0) << left.GetString();
  std::snprintf(expected, sizeof expected, "厚度=%.3f", w.thickness);
  EXPECT_GE(left.Find(expected), 0) << left.GetString();
  EXPECT_EQ(w.selected, 0) << "the shown wall is no longer selected";
}

// The layer change of a selection: the command opens the selection options, the members and
// nodes selected then take the current drawing layer on Enter, and one undo gives every one its
// old layer back.
TEST_F(VekShell, LayerChangeMovesTheSelectionAndOneUndoRestoresIt) {
  Start();
  ASSERT_GE(FrameData().table.GetCount(), 3);
  ASSERT_GE(Model().nodes.GetCount(), 3);
  ClearSelection(false);
  ASSERT_TRUE(Run(32950));
  ASSERT_FALSE(Dialogs().below.empty());
  EXPECT_TRUE(dynamic_cast<CSelectOptionDlg*>(Dialogs().below.back().wnd));
  // Members 1 and 3 and nodes 1 and 2 selected; member 2 and node 3 not.
  FrameElement* m[3] = {FrameData().table.GetAt(0), FrameData().table.GetAt(1), FrameData().table.GetAt(2)};
  ModelNode* n[3] = {Model().nodes.GetAt(0), Model().nodes.GetAt(1), Model().nodes.GetAt(2)};
  m[0]->layer = 0, m[1]->layer = 0, m[2]->layer = 1;
  n[0]->layer = 1, n[1]->layer = 0, n[2]->layer = 0;
  const int16_t target = 2;
  Model().layers.currentLayer = target;
  m[0]->selected = m[2]->selected = 1;
  n[0]->selected = n[1]->selected = 1;
  ClickItem(ThePromptBar(), kIdApply);
  AfxGetQueue().PumpUntilIdle();
  const struct {
    int16_t* layer;
    int16_t after, before;
  } objects[] = {{&m[0]->layer, target, 0}, {&m[1]->layer, 0, 0},      {&m[2]->layer, target, 1},
                 {&n[0]->layer, target, 1}, {&n[1]->layer, target, 0}, {&n[2]->layer, 0, 0}};
  for (size_t k = 0; k < std::size(objects); ++k) EXPECT_EQ(*objects[k].layer, objects[k].after) << k;
  EXPECT_FALSE(m[0]->selected || m[2]->selected || n[0]->selected || n[1]->selected) << "the selection is released";
  EXPECT_TRUE(TheVekDocument()->Model().IsModified());
  Settle();
  ASSERT_TRUE(Run(57643));
  for (size_t k = 0; k < std::size(objects); ++k) EXPECT_EQ(*objects[k].layer, objects[k].before) << k;
}

// The shell editing commands on a quadrilateral and a triangle, each by its command and panel:
// the type, the thickness, the corner order reversed (the normal turns over) and cycled (it
// stays), the wind shape coefficient of the current load case, and the distributed spring,
// lumped so that each shell's springs add up to its stiffness per area times its area.
TEST_F(VekShell, ShellEditingCommandsChangeTheSelectedShells) {
  Start();
  VekView().workPlaneKind = 1;  // the plan: every shell type may be chosen
  const double z = 100;
  auto node = [z](double x, double y) { return AddNode(NodePoint{x, y, z}); };
  const int q = AddShell(node(0, 0), node(2, 0), node(2, 1), node(0, 1));  // area 2
  const int t = AddShell(node(3, 0), node(5, 0), node(3, 1), 0);           // area 1
  ASSERT_GT(q, 0);
  ASSERT_GT(t, 0);
  ASSERT_EQ(ShellData().table.GetByID(t)->CornerCount(), 3);
  Model().springs.RemoveAll();
  auto nodes = [](int s) {
    const ShellElement& e = *ShellData().table.GetByID(s);
    return std::vector<int>(e.nodes, e.nodes + e.CornerCount());
  };
  auto normalZ = [](int s) {
    double d[3];
    ShellData().table.GetByID(s)->GetNormal(d);
    return d[2];
  };
  auto type = [](int s) { return (int)ShellData().table.GetByID(s)->type; };
  using Nodes = std::vector<int>;
  const struct Case {
    const char* name;
    UINT id;
    std::function<void(CDialog*)> answer;
    std::function<void(int shell, const Nodes& before, double normalBefore)> check;
  } cases[] = {
      {"type", 32899, [](CDialog* d) { SelectItem(d, kStKind, 0); },
       [&](int s, const Nodes&, double) { EXPECT_EQ(type(s), 0); }},
      {"plate type", 32899, [](CDialog* d) { SelectItem(d, kStKind, 2); },
       [&](int s, const Nodes&, double) { EXPECT_EQ(type(s), 2); }},
      {"thickness", 32898,
       [](CDialog* d) {
         for (UINT id = kThFirst; id <= kThLast; ++id) {
           d->GetDlgItem(id)->SetFocus();
           SetItemText(d, id, "0.35");
         }
         d->GetDlgItem(kThFirst)->SetFocus();
       },
       [](int s, const Nodes&, double) {
         const ShellElement& e = *ShellData().table.GetByID(s);
         for (int k = 0; k < e.CornerCount(); ++k) EXPECT_FLOAT_EQ(e.thickness[k], 0.35f) << k;
       }},
      {"reverse", 32992, [](CDialog* d) { ClickItem(d, kSoReverse); },
       [&](int s, const Nodes& b, double nz) {
         Nodes r = b;
         std::reverse(r.begin() + 1, r.end());
         EXPECT_EQ(nodes(s), r);
         EXPECT_NEAR(normalZ(s), -nz, 1e-9);
       }},
      {"cycle", 32992, [](CDialog* d) { ClickItem(d, kSoRotate); },
       [&](int s, const Nodes& b, double nz) {
         Nodes r = b;
         std::rotate(r.begin(), r.begin() + 1, r.end());
         EXPECT_EQ(nodes(s), r);
         EXPECT_NEAR(normalZ(s), nz, 1e-9);
       }},
      {"wind shape coefficient", 33008,
       [this](CDialog* d) {
         d->GetDlgItem(kScValue)->SetFocus();
         SetItemText(d, kScValue, "-0.8");
         view->SetFocus();
       },
       [](int s, const Nodes&, double) {
         const ShellCaseItem* it = ShellData().table.GetByID(s)->shapeCoefs.FindCase(Model().project.currentLoadCase);
         ASSERT_TRUE(it);
         EXPECT_FLOAT_EQ(it->coef, -0.8f);
       }},
      {"springs", 32936,
       [](CDialog* d) {
         d->GetDlgItem(kSsStiffness)->SetFocus();
         SetItemText(d, kSsStiffness, "100");
         d->GetDlgItem(kSsDx)->SetFocus();
         ClickItem(d, kSsReplace);
       },
       [&](int s, const Nodes& b, double) {
         const double area = s == q ? 2 : 1;
         double sum = 0;
         for (int p = 0; p < Model().springs.GetCount(); ++p) {
           const NodeSpring& g = *Model().springs.GetAt(p);
           if (std::find(b.begin(), b.end(), g.node1) == b.end()) continue;
           sum += g.stiffness;
           EXPECT_EQ(g.node2, 0);
           EXPECT_NEAR(std::fabs(g.direction[2]), 1, 1e-9);
         }
         EXPECT_NEAR(sum, 100 * area, 1e-6);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearSelection(false);
    ASSERT_TRUE(Run(c.id));
    ASSERT_FALSE(Dialogs().below.empty());
    auto* panel = dynamic_cast<CDialog*>(Dialogs().below.back().wnd);
    ASSERT_TRUE(panel);
    c.answer(panel);
    const Nodes before[2] = {nodes(q), nodes(t)};
    const double normals[2] = {normalZ(q), normalZ(t)};
    ShellData().table.GetByID(q)->selected = ShellData().table.GetByID(t)->selected = 1;
    ClickItem(ThePromptBar(), kIdApply);
    AfxGetQueue().PumpUntilIdle();
    c.check(q, before[0], normals[0]);
    c.check(t, before[1], normals[1]);
    Settle();
  }
  EXPECT_EQ(Model().springs.GetCount(), 7) << "one grounded spring per corner node";
}

// ---------------------------------------------------------------------------------------------
// The commands and their descriptions as the tables beside this test list them.

namespace {

// A table line's text: "\t", "\n" and "\\" stand for a tab, a line feed and a backslash; the
// file is UTF-8, the program's texts GBK.
std::string TableText(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
  }
  return Utf8ToGbk(out);
}

// The tab-separated rows of a table beside this test (comment lines left out), texts unescaped.
std::vector<std::vector<std::string>> ReadTable(const char* name) {
  std::ifstream f(fs::path(KAVEL_SOURCE_DIR) / "preprocessor/app/tests" / name);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> row;
    size_t at = 0;
    for (size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1)
      row.push_back(TableText(line.substr(at, tab - at)));
    row.push_back(TableText(line.substr(at)));
    rows.push_back(row);
  }
  return rows;
}

// The item of the command under the menu path ("a/b": the pop-up titles), or null.
const MenuItem* MenuItemAt(const std::vector<MenuItem>& menu, const std::string& path, UINT id) {
  const std::vector<MenuItem>* items = &menu;
  size_t at = 0;
  while (at <= path.size()) {
    const size_t slash = std::min(path.find('/', at), path.size());
    const std::string title = path.substr(at, slash - at);
    const std::vector<MenuItem>* next = nullptr;
    for (const MenuItem& it : *items)
      if (!it.sub.empty() && title == it.text) next = &it.sub;
    if (!next) return nullptr;
    items = next;
    at = slash + 1;
  }
  for (const MenuItem& it : *items)
    if (it.sub.empty() && it.id == id) return &it;
  return nullptr;
}

// "Ctrl+F2", "Shift+F1", "F5", "Ctrl+Down", "Ctrl+3", "Ctrl+Y" as the accelerator table's key.
bool ParseKey(std::string key, UINT& vk, bool& ctrl, bool& shift) {
  ctrl = key.rfind("Ctrl+", 0) == 0;
  if (ctrl) key = key.substr(5);
  shift = key.rfind("Shift+", 0) == 0;
  if (shift) key = key.substr(6);
  static const std::map<std::string, UINT> named = {
      {"Up", VK_UP}, {"Down", VK_DOWN}, {"Left", VK_LEFT}, {"Right", VK_RIGHT}};
  if (named.count(key)) {
    vk = named.at(key);
  } else if (key.size() > 1 && key[0] == 'F') {
    vk = VK_F1 + std::stoi(key.substr(1)) - 1;
  } else if (key.size() == 1) {
    vk = static_cast<unsigned char>(key[0]);
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Every command of the main window is held where the table says (the menu path and the item's
// text, the toolbar and the button's tool tip, the accelerator's key, the view's context menus
// and its Delete key), and every one acts in the program as main() builds it. The commands of the
// context menus act on a running input (a selection of nodes, a translation of the selected
// column).
TEST_F(VekWiring, EveryCommandIsHeldWhereTheTableSaysAndActs) {
  Start();
  const auto rows = ReadTable("vekcommands.tsv");
  ASSERT_GT(rows.size(), 300u);
  std::vector<UINT> ids;
  std::set<UINT> popupOnly, elsewhere;
  std::vector<std::string> misplaced;
  for (const auto& r : rows) {
    ASSERT_GE(r.size(), 3u);
    const UINT id = static_cast<UINT>(std::stoul(r[0]));
    const std::string& place = r[1];
    const std::string& holder = r[2];
    const std::string text = r.size() > 3 ? r[3] : std::string();
    const std::string where = std::to_string(id) + " " + place + " " + GbkToUtf8(holder);
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    (place == "popup" ? popupOnly : elsewhere).insert(id);
    if (place == "menu") {
      const MenuItem* it = MenuItemAt(VekMainMenu(), holder, id);
      if (!it || text != it->text) misplaced.push_back(where);
    } else if (place == "toolbar") {
      bool held = false;
      for (int i = 0; i < 8; ++i)
        if (std::to_string(kVekToolbars[i].id) == holder)
          for (UINT b : frame->m_toolBars[i]->m_buttons) held |= b == id;
      const CString tip = VekCommandTip(id);
      const std::string shown = tip.Find('\n') >= 0 ? tip.Mid(tip.Find('\n') + 1).GetString() : "";
      if (!held || shown.rfind(text, 0) != 0) misplaced.push_back(where);
    } else if (place == "key") {
      UINT vk = 0;
      bool ctrl = false, shift = false;
      if (!ParseKey(holder, vk, ctrl, shift) || AfxFindAccelerator(VekAccelerators(), vk, ctrl, shift) != id)
        misplaced.push_back(where);
    } else if (place == "popup") {
      // Menu 210 while an input runs (a polyline of three points, a selection with its callback),
      // menu 293 over a selection.
      std::vector<std::pair<UINT, CString>> items;
      if (holder == "210") {
        ViewOperation polyline, selection;
        polyline.code = 3, polyline.kind = 2, polyline.points = 3;
        selection.code = 45, selection.kind = 12, selection.hasCallback = true;
        for (const ViewOperation* op : {&polyline, &selection})
          for (const auto& it : ViewContextMenuItems(op, true)) items.push_back(it);
      } else {
        items = ViewContextMenuItems(nullptr, true);
      }
      bool held = false;
      for (const auto& [cmd, label] : items) held |= cmd == id && text == label.GetString();
      if (!held) misplaced.push_back(where);
    } else if (place != "viewkey") {
      misplaced.push_back(where + " (unknown place)");
    }
  }
  EXPECT_TRUE(misplaced.empty()) << ::testing::PrintToString(misplaced);

  // Every command acts: from the menu, a toolbar or a key the same command message; the ones of
  // the context menus only alone, on a running translation of the first column.
  // The context menus' own commands first, while the command line holds no typing of an earlier
  // command (Esc would end the typing before the input).
  std::stable_partition(ids.begin(), ids.end(), [&](UINT id) { return popupOnly.count(id) && !elsewhere.count(id); });
  std::vector<std::string> inert;
  std::vector<UINT> last;
  for (UINT id : ids) {
    if (kRunLast.count(id)) {
      last.push_back(id);
      continue;
    }
    if (popupOnly.count(id) && !elsewhere.count(id)) {
      // The deselection item (Esc on the command line) on a running selection of nodes, the
      // others on a translation being typed.
      VekView().workPlaneKind = 3;
      ClearSelection(false);
      if (id != kCmdDeselect) FrameData().table.GetAt(0)->selected = 1;
      ASSERT_TRUE(Command(frame, id == kCmdDeselect ? 32904 : 32958));
      ASSERT_EQ(CurrentOperationCode(), id == kCmdDeselect ? 45 : 404);
      const Snapshot before = Take();
      frame->SendMessage(WM_COMMAND, MAKEWPARAM((int)id, 0), 0);
      AfxGetQueue().PumpUntilIdle();
      const std::string what = Acted(before, Take(), false, false);
      const int code = CurrentOperationCode();
      Settle();
      if (what.empty()) inert.push_back(std::to_string(id) + " (operation " + std::to_string(code) + ")");
      continue;
    }
    bool enabled = false;
    const std::string what = RunOnEveryPlane(id, enabled);
    ASSERT_TRUE(frame->m_hWnd) << "command " << id << " closed the window";
    if (enabled && what.empty() && !kInertByDesign.count(id)) inert.push_back(std::to_string(id));
  }
  for (UINT id : last) {
    bool enabled = false;
    if (RunOnEveryPlane(id, enabled).empty() && enabled) inert.push_back(std::to_string(id));
    ASSERT_TRUE(frame->m_hWnd) << "command " << id << " closed the window";
  }
  EXPECT_TRUE(inert.empty()) << "commands that do nothing: " << ::testing::PrintToString(inert);

  // The deletion from each of its places, with an axis grid and an axis line of another grid
  // selected: both go (the menu, the toolbar and the context menu send the one command).
  for (const auto& r : rows) {
    if (r[0] != "32963") continue;
    SCOPED_TRACE(r[1] + " " + r[2]);
    Settle();
    VekView().workPlaneKind = 1;
    SelectAxisGridAndLine();
    if (r[1] == "viewkey")
      AfxDeliverInput(view, WM_KEYDOWN, VK_DELETE, 0);
    else
      ASSERT_TRUE(Command(frame, 32963));
    AfxGetQueue().PumpUntilIdle();
    ExpectAxisGridAndLineDeleted();
  }
}

// The status-line description of each command, and its tool tip, are the texts the table gives.
TEST_F(VekWiring, StatusLineDescriptionsAreTheTablesTexts) {
  Start();
  const auto rows = ReadTable("vekdescriptions.tsv");
  ASSERT_GT(rows.size(), 50u);
  std::vector<std::string> wrong;
  for (const auto& r : rows) {
    ASSERT_EQ(r.size(), 3u);
    const UINT id = static_cast<UINT>(std::stoul(r[0]));
    const CString tip = VekCommandTip(id);
    const int nl = tip.Find('\n');
    const std::string status = nl >= 0 ? tip.Left(nl).GetString() : tip.GetString();
    const std::string shown = nl >= 0 ? tip.Mid(nl + 1).GetString() : "";
    const std::string got = r[1] == "full" ? std::string(tip.GetString()) : r[1] == "status" ? status : shown;
    if (got != r[2]) wrong.push_back(r[0] + ": " + GbkToUtf8(got));
  }
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
  // The menu's hover shows the description on the prompt bar; the idle prompt comes back after.
  frame->SendMessage(WM_SETMESSAGESTRING, 32963, 0);
  EXPECT_EQ(ThePromptBar()->PromptText(),
            CString("删除单元、节点、刚性\\导载区域、小封闭区域、轴线和轴网等。不能撤销删除的轴网、轴线！"));
  frame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
  EXPECT_EQ(ThePromptBar()->PromptText(), VekString(kStringIdlePrompt));
}

// Deleting the selection takes a selected axis grid and a selected line of another grid with the
// elements: from the menu over an existing selection and by the Delete key over the view. The
// other grid's lines after the deleted one move up a number; undo brings the elements back but not
// the grids, as the command's description warns.
TEST_F(VekShell, DeletionTakesSelectedAxisGridsAndAxisLines) {
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "Delete key" : "menu");
    Start();
    VekView().workPlaneKind = 1;
    view->Paint(640, 480);
    SelectAxisGridAndLine();
    const int frames = FrameData().table.GetCount();
    FrameData().table.GetAt(0)->selected = 1;
    TheVekDocument()->Model().SetModifiedFlag(false);
    if (byKey)
      AfxDeliverInput(view, WM_KEYDOWN, VK_DELETE, 0);
    else
      ASSERT_TRUE(Run(32963));
    AfxGetQueue().PumpUntilIdle();
    ExpectAxisGridAndLineDeleted();
    EXPECT_EQ(FrameData().table.GetCount(), frames - 1);
    EXPECT_TRUE(TheVekDocument()->Model().IsModified());
    ASSERT_TRUE(Run(57643));
    EXPECT_EQ(FrameData().table.GetCount(), frames);
    EXPECT_EQ(AxisGrids().grids.size(), 1u);
    EXPECT_EQ(AxisGrids().grids[0]->lines1.size(), 3u);
    TearDown();
    SetUp();
  }
}

// Node information on a node with two prescribed displacements: the node's text, then one
// read-only displacement panel per displacement below it, each showing its own values.
TEST_F(VekShell, NodeInformationShowsThePrescribedDisplacementsReadOnly) {
  Start();
  const int node = Model().nodes.GetAt(0)->number;
  for (double v : {0.01, 0.02}) {
    NodeDisplacement d;
    d.node = node;
    d.kind = v < 0.015 ? 1 : 0;
    d.values[0] = v;
    d.direction[v < 0.015 ? 0 : 2] = 1;
    Model().nodeDisps.Add(d);
  }
  VekView().workPlaneKind = 3;
  VekView().transform.Refresh(true, true, true);
  view->Paint(640, 480);
  ASSERT_TRUE(Run(32974));
  const ModelNode& n = *Model().nodes.GetAt(0);
  const CPoint np = Pixel(n.x, n.y, n.z);
  Click(np.x, np.y);
  AfxGetQueue().PumpUntilIdle();
  std::vector<CNodeDispDlg*> panels;
  bool info = false;
  for (const DialogStack::Entry& e : Dialogs().below) {
    if (!e.Alive()) continue;
    if (auto* p = dynamic_cast<CNodeDispDlg*>(e.wnd)) panels.push_back(p);
    info |= dynamic_cast<CParaDispDlg*>(e.wnd) != nullptr;
  }
  EXPECT_TRUE(info);
  ASSERT_EQ(panels.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(panels[i]->m_editable, 0);
    EXPECT_FALSE(panels[i]->GetDlgItem(kDispX)->IsWindowEnabled());
    EXPECT_FALSE(panels[i]->GetDlgItem(kDispDelete)->IsWindowVisible());
    EXPECT_NE(panels[i]->GetDlgItem(kDispText)->GetWindowText().Find(i == 0 ? "1  0.01000" : "1  0.02000"), -1);
  }
}

// The local axes of a beam-column: the description of its defined axis in the parameter window
// and the three arrows over the picture, which stay until the picture is drawn afresh; an
// element without defined axes is only deselected, with its message.
TEST_F(VekShell, LocalAxesAreDescribedAndDrawn) {
  Start();
  VekView().workPlaneKind = 3;
  VekView().transform.Refresh(true, true, true);
  view->Paint(640, 480);
  FrameElement& e = *FrameData().table.GetAt(0);
  e.axisKind = 2;
  e.axisVector[0] = 0, e.axisVector[1] = 1, e.axisVector[2] = 0;
  auto greens = [this] {
    int n = 0;
    const CDib& d = view->SceneBitmap();
    for (int y = 0; y < d.Height(); ++y)
      for (int x = 0; x < d.Width(); ++x) n += d.GetPixel(x, y) == RGB(0, 128, 0);
    return n;
  };
  NodePoint I, J;
  ASSERT_TRUE(e.GetEnds(I, J));
  const CPoint mid = Pixel((I.x + J.x) / 2, (I.y + J.y) / 2, (I.z + J.z) / 2);
  const int before = greens();
  ASSERT_TRUE(Run(32978));
  Click(mid.x, mid.y);
  AfxGetQueue().PumpUntilIdle();
  EXPECT_GT(greens(), before + 40) << "the three arrows";
  ASSERT_FALSE(Dialogs().below.empty());
  auto* text = dynamic_cast<CParaDispDlg*>(Dialogs().below[0].wnd);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->GetWindowText(), "局部坐标参数");
  EXPECT_EQ(text->m_text, "2轴的方向为：\r\ndirx=0.0000\r\ndiry=1.0000\r\ndirz=0.0000");
  EXPECT_EQ(e.selected, 0);
  // Without defined axes: the message, and the element deselected.
  Settle();
  e.axisKind = 0;
  ASSERT_TRUE(Run(32978));
  hooks.m_messages.clear();
  Click(mid.x, mid.y);
  AfxGetQueue().PumpUntilIdle();
  ASSERT_EQ(hooks.m_messages.size(), 1u);
  EXPECT_EQ(hooks.m_messages[0], "单元局部坐标没定义,跳过这单元!");
  EXPECT_EQ(e.selected, 0);
}

// The mouse over the view shows the model point under it in the coordinate pane: the cursor on
// the plan, the snapped node while a point input has one.
TEST_F(VekShell, MouseMovesShowTheCursorsCoordinates) {
  Start();
  VekView().workPlaneKind = 1;
  VekView().transform.Refresh(true, true, true);
  view->Paint(640, 480);
  Mouse(WM_MOUSEMOVE, 200, 150);
  double w[3];
  VekView().transform.PixelToWorld(200, 150, w);
  CString want;
  want.Format("%5.4f, %5.4f, %5.4f", w[0], w[1], w[2]);
  EXPECT_EQ(frame->GetPaneText(0), want);
  // A beam generation snaps to the node under the cursor.
  PickMode() = 0;
  Snap().throttle = false;
  ASSERT_TRUE(Run(32858));
  view->Paint(640, 480);
  const ModelNode* shown = nullptr;
  for (int p = 0; p < Model().nodes.GetCount() && !shown; ++p)
    if (Model().nodes.GetAt(p)->IsShown(true, false)) shown = Model().nodes.GetAt(p);
  ASSERT_TRUE(shown);
  const CPoint np = Pixel(shown->x, shown->y, shown->z);
  Mouse(WM_MOUSEMOVE, np.x + 1, np.y + 1);
  // The node, not the cursor a pixel beside it (on the plan a column's nodes share the pixel).
  want.Format("%5.4f, %5.4f, ", shown->x, shown->y);
  EXPECT_EQ(frame->GetPaneText(0).Find(want), 0) << (const char*)frame->GetPaneText(0);
  // On the 3-D platform with nothing snapped: the platform's name.
  Settle();
  VekView().workPlaneKind = 3;
  Mouse(WM_MOUSEMOVE, 5, 5);
  EXPECT_EQ(frame->GetPaneText(0), "立体工作平台");
}

// The cursor over the view is chosen where the mouse last moved: with edge panning on, the edge
// and corner arrows in the band along the border, the cross inside; without it the cross
// everywhere.
TEST_F(VekShell, CursorOverTheViewShowsTheEdgePanning) {
  Start();
  view->Paint(640, 480);
  auto cursorAt = [&](int x, int y) {
    Mouse(WM_MOUSEMOVE, x, y);
    view->SendMessage(WM_SETCURSOR, (WPARAM)view->m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return (int)AfxGetCursor();
  };
  Model().project.autoPan = 1;
  EXPECT_EQ(cursorAt(320, 240), kCursorCross);
  EXPECT_EQ(cursorAt(2, 240), kCursorLeftEdge);
  EXPECT_EQ(cursorAt(637, 477), kCursorBottomRight);
  Model().project.autoPan = 0;
  EXPECT_EQ(cursorAt(2, 240), kCursorCross);
}

// A drawing imported from the menu becomes members of the model: the sample written by the
// drawing export and read back into an empty project.
TEST_F(VekShell, DrawingImportFromTheMenuBuildsTheMembers) {
  Start();
  ASSERT_GT(FrameData().table.GetCount(), 0);
  const fs::path dxf = dir / "plan.dxf";
  hooks.m_fileAnswers.push_back(dxf.string().c_str());
  ASSERT_TRUE(Run(32822));
  ASSERT_TRUE(fs::exists(dxf));
  TheVekDocument()->Model().SetModifiedFlag(false);
  ASSERT_TRUE(Run(57600));
  ASSERT_EQ(FrameData().table.GetCount(), 0);
  hooks.m_fileAnswers.push_back(dxf.string().c_str());
  ASSERT_TRUE(Run(32823));
  EXPECT_GT(FrameData().table.GetCount(), 0);
  EXPECT_TRUE(TheVekDocument()->Model().IsModified());
  EXPECT_FALSE(Model().undo.CanUndo()) << "an import cannot be undone";
}

// With the sections' texts chosen for the labels, a steel member is labelled with its steel
// section's text (the sample's is user-defined) in place of its name: the drawing export writes
// the labels as texts.
TEST_F(VekShell, SteelMembersAreLabelledWithTheirDesignation) {
  Start();
  const FrameElement* steel = nullptr;
  for (int p = 0; p < FrameData().table.GetCount() && !steel; ++p)
    if (FrameData().table.GetAt(p)->sectionKind == 1 && FrameData().table.GetAt(p)->section > 0)
      steel = FrameData().table.GetAt(p);
  ASSERT_TRUE(steel);
  const SfrSect& section = Model().steelSections.GetAt(steel->section - 1);
  Model().drawOptions.showSections = 1;
  const std::string label = section.FormatSfrSectText().GetString();
  for (int mode : {0, 1}) {
    Model().drawOptions.sectionLabelMode = (uint8_t)mode;
    const fs::path dxf = dir / ("labels" + std::to_string(mode) + ".dxf");
    hooks.m_fileAnswers.push_back(dxf.string().c_str());
    ASSERT_TRUE(Run(32822));
    const std::vector<uint8_t> bytes = Bytes(dxf);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find(label) != std::string::npos, mode == 1) << "label mode " << mode;
  }
}

// A menu looked through while a point is being typed: the items' descriptions stand in for the
// prompt, and when the menu closes the input's prompt comes back with the text typed so far.
TEST_F(VekShell, MenuHoverGivesBackThePromptAndTheTypedText) {
  Start();
  VekView().workPlaneKind = 1;
  ASSERT_TRUE(Run(32858));
  PromptBar* bar = ThePromptBar();
  for (char c : std::string("1,2")) bar->CommandLine().SendMessage(WM_CHAR, (WPARAM)c, 0);
  const CString prompt = bar->PromptText(), typed = bar->CommandText();
  ASSERT_FALSE(typed.IsEmpty());
  ASSERT_TRUE(bar->TypingAllowed());
  frame->SendMessage(WM_SETMESSAGESTRING, 32963, 0);
  frame->SendMessage(WM_SETMESSAGESTRING, 32858, 0);
  EXPECT_NE(bar->PromptText(), prompt);
  EXPECT_FALSE(bar->TypingAllowed());
  frame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
  EXPECT_EQ(bar->PromptText(), prompt);
  EXPECT_EQ(bar->CommandText(), typed);
  EXPECT_TRUE(bar->TypingAllowed());
  bar->CancelAllOperations();
  // Without an input running, the idle prompt.
  frame->SendMessage(WM_SETMESSAGESTRING, 32963, 0);
  frame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
  EXPECT_EQ(bar->PromptText(), VekString(kStringIdlePrompt));
}

// The rubber band of a running input is drawn again into a freshly painted picture: after the
// first end of a beam a repaint shows the band from that end to the cursor.
TEST_F(VekShell, RubberBandIsDrawnIntoARepaintedPicture) {
  Start();
  VekView().workPlaneKind = 1;
  VekView().transform.Refresh(true, true, true);
  view->Paint(640, 480);
  PickMode() = 0;
  Snap().throttle = false;
  ASSERT_TRUE(Run(32858));
  const ModelNode* shown = nullptr;
  for (int p = 0; p < Model().nodes.GetCount() && !shown; ++p)
    if (Model().nodes.GetAt(p)->IsShown(true, false)) shown = Model().nodes.GetAt(p);
  ASSERT_TRUE(shown);
  const CPoint np = Pixel(shown->x, shown->y, shown->z);
  Click(np.x, np.y);
  ASSERT_EQ(ThePromptBar()->GetCurrentOperation()->entered, 1);
  Mouse(WM_MOUSEMOVE, np.x > 320 ? np.x - 200 : np.x + 200, np.y > 240 ? np.y - 150 : np.y + 150);
  auto repaint = [this] {
    view->InvalidateScene();
    view->Paint(640, 480);
    const CDib& d = view->SceneBitmap();
    std::vector<COLORREF> px;
    for (int y = 0; y < d.Height(); ++y)
      for (int x = 0; x < d.Width(); ++x) px.push_back(d.GetPixel(x, y));
    return px;
  };
  const std::vector<COLORREF> withBand = repaint();
  ThePromptBar()->CancelAllOperations();
  const std::vector<COLORREF> without = repaint();
  ASSERT_EQ(withBand.size(), without.size());
  int differ = 0;
  for (size_t i = 0; i < withBand.size(); ++i) differ += withBand[i] != without[i];
  EXPECT_GT(differ, 50) << "the band, some 250 pixels long, dotted";
}

// An automatic mesh is drawn over the view before the engineer is asked to accept it.
TEST_F(VekShell, AutomaticMeshIsShownBeforeTheQuestion) {
  Start(false);
  VekView().workPlaneKind = 1;
  VekView().transform.Refresh(true, true, true);
  view->Paint(640, 480);
  const COLORREF mesh = static_cast<COLORREF>(ViewColors().items[33]);
  auto meshPixels = [this, mesh] {
    int n = 0;
    const CDib& d = view->SceneBitmap();
    for (int y = 0; y < d.Height(); ++y)
      for (int x = 0; x < d.Width(); ++x) n += d.GetPixel(x, y) == mesh;
    return n;
  };
  const int before = meshPixels();
  int atQuestion = -1;
  hooks.m_dialogScripts.push_back([&](CDialog*) {
    atQuestion = meshPixels();
    return IDCANCEL;
  });
  AreaMesher mesher;
  const double s = 4;
  mesher.AddBoundarySegment(0, 0, s, 0), mesher.AddBoundarySegment(s, 0, s, s);
  mesher.AddBoundarySegment(s, s, 0, s), mesher.AddBoundarySegment(0, s, 0, 0);
  mesher.targetSize = 1;
  EXPECT_FALSE(RunAutoMesh(mesher, true, false)) << "declined";
  EXPECT_GT(atQuestion, before + 50) << "the mesh lines were on the picture when the question came";
}

// An entry added in any library and kept with OK is a change of the project: opening another
// project right after asks to save it. OK without a change and Cancel ask nothing.
TEST_F(VekShell, AnEntryAddedToALibraryIsAskedAboutBeforeTheProjectGoes) {
  const struct {
    UINT command;
    bool add;
    int button;
  } cases[] = {{33039, true, IDOK}, {33041, true, IDOK},     {33043, true, IDOK},
               {33045, true, IDOK}, {33039, true, IDCANCEL}, {33039, false, IDOK}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.command << (c.add ? " add " : " ") << c.button);
    Start();
    ASSERT_FALSE(TheVekDocument()->Model().IsModified());
    hooks.m_dialogScripts.push_back([&](CDialog* d) {
      if (c.add) {
        hooks.m_dialogScripts.push_front([](CDialog* name) {
          SetItemText(name, kVekValueEdit.firstEditId, "NEW1");
          return IDOK;
        });
        ClickItem(d, kLibAdd);
        EXPECT_TRUE(hooks.m_dialogScripts.empty()) << "no name asked";
      }
      return c.button;
    });
    Run(c.command);
    EXPECT_TRUE(hooks.m_dialogScripts.empty());
    hooks.m_messages.clear();
    hooks.m_messageBoxAnswers.push_back(IDNO);
    hooks.m_fileAnswers.push_back((dir / "WALLS2.PRJ").string().c_str());
    Run(57601);
    AfxGetQueue().PumpUntilIdle();
    if (c.add && c.button == IDOK) {
      ASSERT_FALSE(hooks.m_messages.empty());
      EXPECT_EQ(hooks.m_messages.front(), "是否保存对 BUILD3.PRJ 的修改？");
    } else {
      EXPECT_TRUE(hooks.m_messages.empty()) << ::testing::PrintToString(hooks.m_messages);
      hooks.m_messageBoxAnswers.clear();
    }
    EXPECT_EQ(TheVekDocument()->Model().GetTitle(), "WALLS2.PRJ");
    TearDown();
    SetUp();
  }
}

// A project opened by a name relative to the working folder goes into the recent-file list with
// its folder: the entry opens it again from anywhere.
TEST_F(VekShell, RecentFilesAreKeptWithTheirFolder) {
  Start();
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  hooks.m_fileAnswers.push_back("WALLS2.PRJ");
  Run(57601);
  EXPECT_EQ(TheVekDocument()->Model().GetTitle(), "WALLS2.PRJ");
  ASSERT_FALSE(app->m_recent.empty());
  EXPECT_EQ(app->m_recent.front().GetString()[0], '/') << app->m_recent.front().GetString();
  Run(57600);
  fs::current_path("/");
  Run(57616);
  fs::current_path(old);
  EXPECT_EQ(TheVekDocument()->Model().GetTitle(), "WALLS2.PRJ");
}
