// wiring: every hook and link of Vek's window program, set in one place.
#include "app/wiring.h"

#include <array>
#include <cstring>
#include <string_view>

#include "export/combinationlib.h"
#include "app/layerdlgs.h"
#include "app/mainfrm.h"
#include "app/modelcmds.h"
#include "model/interaction.h"
#include "model/vekstore.h"
#include "interaction/promptbar.h"
#include "analysisdlg/settingsdlgs.h"
#include "modeldlg/tabledlgs.h"
#include "commandline/toolbox.h"
#include "commandline/toolboxsettings.h"
#include "desktop/valueeditdlg.h"
#include "view/viewtransform.h"
#include "modeldlg/winddlg.h"
#include "windtunnel/windtunnel.h"
#include "app/analysisdlg.h"
#include "desktop/balloon.h"
#include "panels/elementpanels.h"
#include "modeldlg/smalldlgs.h"
#include "app/appview.h"
#include "base/gbk.h"
#include "frame/framedraw.h"
#include "frame/frameelement.h"
#include "frame/framesection.h"
#include "penalty/penalty.h"
#include "wall/wallelement.h"
#include "model/modeledit.h"
#include "model/modelkinds.h"
#include "model/modeltables.h"
#include "model/nodecommands.h"
#include "model/storeys.h"
#include "region/region.h"
#include "shell/shelldraw.h"
#include "solid/soliddraw.h"
#include "wall/walldraw.h"
#include "wall/wallkind.h"
#include "wind/wind.h"
#include "base/paths.h"
#include "commandline/dialogstack.h"
#include "commandline/paramdockbar.h"
#include "interaction/viewinput.h"
#include "model/projectfile.h"
#include "model/settings.h"
#include "app/standin.h"
#include "app/vekresources.h"
#include "view/axisgrid.h"
#include "view/depthdraw.h"

namespace {

CWnd* MainWindow() { return AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr; }

void RedrawView() {
  if (VekView().hooks.invalidateScene) VekView().hooks.invalidateScene();
}

// The tool box's first layer entry: the layer manager, as the view's command 32808 runs it.
bool EditLayersFromToolBox() {
  CLayerDlg dlg(MainWindow());
  if (dlg.DoModal() != IDOK) return false;
  UI().SetModelModified(true);
  RedrawView();
  return true;
}

// The tool box's snap button: the snap options, as the view's command 32800 runs them.
void EditSnapOptionsFromToolBox() {
  if (EditSnapOptions(MainWindow())) UI().SetModelModified(true);
}

// The work plane changed (the view transform's refresh): the prompt bar's combo shows the new
// kind and the tool box redraws its axis symbol.
void ShowWorkPlane(int) {
  if (PromptBar* bar = ThePromptBar()) bar->ShowWorkPlaneKind();
  if (ToolBox* box = TheToolBox(); box && box->m_hWnd) box->Invalidate();
}

// The storeys, the work storey or the shown range changed: the tool box's storey list and its
// F5 button say so (a box not yet made shows them when it is).
void ShowWorkLevel() {
  if (ToolBox* box = TheToolBox(); box && box->m_hWnd) box->ShowWorkLevel();
}

void InstallShellLinks() {
  VekView().hooks.workPlaneChanged = ShowWorkPlane;
  StoreyCommandHooks().workLevelChanged = ShowWorkLevel;
  // An old project (or an imported library) gets the view fitted to its model afresh.
  Model().hooks.viewRefresh = [] { VekView().transform.Refresh(true, true, true); };
  WindTunnelHooks().runDataDialog = RunWindTunnelDataDialog;
  ToolBoxLink().editLayers = EditLayersFromToolBox;
  ToolBoxLink().editSnapOptions = EditSnapOptionsFromToolBox;
  CombinationLibHooks().startDetached = OpenInDesktopEditor;
  PromptPanels().elevationCommand = RunElevationEntry;
}

}  // namespace

namespace {

// The project last read carried a view of its own (see LoadViewTransform).
bool g_storedView = false;

// The layer dialog's deletion: elements on a deleted layer are selected (and then deleted), the
// others take their layer's new index (each kind's relayer); then the nodes likewise, a node that
// still carries elements going to the nearest surviving layer before its own.
void RelayerElements(const LayerRemap& m) {
  for (const ElementKindHooks& h : ElementKinds())
    if (h.relayer) h.relayer(m);
}

void RelayerNodes(const LayerRemap& m) {
  auto& T = Model().nodes;
  for (int p = 0; p < T.GetCount(); ++p) {
    ModelNode& n = *T.GetAt(p);
    const int layer = m.NodeLayer(n.layer, n.elementCount > 0);
    n.selected = layer < 0;
    if (layer >= 0) n.layer = static_cast<int16_t>(layer);
  }
}

// The frame's parameter bar along its foot, with the prompt bar as its panel; the floating tool
// box. Both live from the frame's creation to its closing.
ParamDockBar* g_paramBar = nullptr;
constexpr UINT kParamBarId = 101;

bool MakeParamBar(CFrameWnd* frame) {
  auto* dock = new ParamDockBar;
  if (!dock->Create(frame, kParamBarId)) {
    delete dock;
    return false;
  }
  auto* bar = new PromptBar(dock);
  if (!bar->Create(dock)) {
    delete bar;
    delete dock;
    return false;
  }
  g_paramBar = dock;
  SetPromptBar(bar);
  dock->SetPanel(bar);
  // Along the frame's foot: as wide as the frame's client area (at least the prompt bar), as
  // high as its tallest window.
  CRect client, panel;
  frame->GetClientRect(&client);
  bar->GetClientRect(&panel);
  const CSize size = dock->CalcFixedLayout(TRUE, TRUE);
  const int top = std::max(0, client.bottom - size.cy);
  dock->MoveWindow(CRect(0, top, std::max<int>(size.cx, panel.Width()), top + size.cy), FALSE);
  bar->SetPromptString(kIdleStringId);
  return true;
}

void MakeToolBox() {
  if (TheToolBox()) return;
  auto* box = new ToolBox(nullptr);  // deletes itself with its window
  if (!box->Create(&kToolBoxTpl, nullptr)) {
    delete box;
    return;
  }
  Dialogs().LoadPosition();
  Dialogs().ShowAtSavedPosition(box);
}

// Closing: the running operations end, the stacked dialogs and the tool box go (their corners
// kept in the profile), then the parameter bar's windows and its panel, the prompt bar.
void CloseBars() {
  PromptBar* p = ThePromptBar();
  if (p) p->CancelAllOperations();
  Dialogs().SavePosition();
  if (g_paramBar) {
    g_paramBar->DestroyDialogList();
    g_paramBar->DestroyWindowList();
    g_paramBar->panel = nullptr;  // the prompt bar is destroyed and freed below
  }
  SetPromptBar(nullptr);
  if (p) {
    if (p->m_hWnd) p->DestroyWindow();
    delete p;
  }
  delete g_paramBar;
  g_paramBar = nullptr;
}

// The project's view block is the view's own transform: saved as the engineer left it (pan
// centre of each platform, zoom, rotation and direction) and read back, so that a project reopens
// as it was saved; a change of units scales it with the model.
void SaveViewTransform(PrjWriter& w) { VekView().transform.Save(w); }

void LoadViewTransform(PrjReader& r, int version) {
  g_storedView = false;
  ViewTransform& t = VekView().transform;
  if (!t.Load(r, version) || version < 480) return;
  // A block with an empty model window was never written by a view (a project made without
  // one): the view is fitted to the model instead.
  bool window = false;
  for (double v : t.window) window = window || v != 0;
  g_storedView = window && std::isfinite(t.zoom) && t.zoom > 0;
}

void InstallFrameBars() {
  FrameBarHooks& h = FrameBars();
  h.createParamBar = MakeParamBar;
  h.createToolBox = MakeToolBox;
  h.closeBars = CloseBars;
  h.exitOperation = [] {
    if (PromptBar* p = ThePromptBar(); p && p->GetCurrentOperation()) p->PopOperation(true);
  };
  h.showMenuPrompt = [](const char* text) {
    PromptBar* p = ThePromptBar();
    if (!p) return;
    if (text)
      p->ShowTemporaryPrompt(text);
    else if (CurrentOperationCode() != 0)
      p->RestorePrompt();  // the running input's prompt and what was typed on the command line
    else
      p->SetPromptString(kIdleStringId);
  };
}

}  // namespace

void InstallViewTransformIO() {
  ViewTransformIO& io = ViewTransformHooks();
  io.save = SaveViewTransform;
  io.load = LoadViewTransform;
  // The box of the shown nodes grows with them: the 3-D projection is taken about its centre,
  // so a box left in the old unit would move the picture off the model until the next refit.
  io.scale = [](double f) {
    VekView().transform.Scale(f);
    for (int i = 0; i < 3; ++i) VekView().modelBoxMax[i] *= f, VekView().modelBoxMin[i] *= f;
  };
  io.allocateDepthBuffer = [] { return Depth().buffer.Allocate() ? 1 : 0; };
}

namespace {

// The layer manager's links into the model: the elements' and the nodes' layers after a
// deletion of layers, and the deletion of what stood on a deleted layer.
void InstallLayerLinks() {
  LayerHooks().relayerElements = RelayerElements;
  LayerHooks().relayerNodes = RelayerNodes;
  LayerHooks().deleteSelection = [] { DeleteSelection(Model()); };
}

// The parts of Vek in their install order, each naming the parts it needs installed before it
// (the compiler checks the order against the needs below). An element kind is one line: its
// folder's install registers the kind's tables, project section and whole-model hooks on the
// kind registry, and its drawing (which the analysis-side tools do not link) completes the
// kind's registry entry with its picture, its place in the painter's order and its tower display.
struct VekPart {
  const char* name;
  void (*install)();
  void (*drawing)();                 // null for a part that draws nothing of its own
  std::array<const char*, 2> needs;  // null: no further need
};
constexpr VekPart kVekParts[] = {
    // The store's own sections, tables and node table. The unit change runs its scalers in the
    // order they are registered: the section tables first, since the kinds' scalers read them.
    {"model store", [] { InstallModelStore(Model()); }, nullptr, {}},
    // The element kinds.
    {"beam-columns", InstallFrameKind, InstallFrameDrawing, {"model store"}},
    {"shells", InstallShellKind, InstallShellDrawing, {"model store"}},
    {"walls", InstallWallKind, InstallWallDrawing, {"model store", "beam-columns"}},  // walls cut and split them
    {"solids", InstallSolidKind, InstallSolidDrawing, {"model store"}},
    // The penalty couplings wrap the solids' export hooks, which they find in the registry.
    {"penalty couplings", InstallPenaltyExport, nullptr, {"solids"}},
    // The wind parameters in the project (a unit scaler), the wind pressures in the export.
    {"wind", InstallWind, nullptr, {"model store"}},
    // The floor regions (their member lists follow the beam-columns' and walls' numbers through
    // the member events, whatever the install order).
    {"floor regions", InstallRegionKind, nullptr, {"model store"}},
    {"node commands", [] { InstallNodeCommands(Model()); }, nullptr, {"model store"}},
    // The grids in the project, their count in its options section.
    {"axis grids", InstallAxisGridSection, nullptr, {"model store"}},
    // The layer manager relayers every kind in the registry when it runs.
    {"layer links", InstallLayerLinks, nullptr, {}},
    {"analysis window", InstallAnalysisWindow, nullptr, {}},
    {"model commands", InstallModelCommands, nullptr, {}},
    {"window interaction", InstallInteraction, nullptr, {}},
    {"frame bars", InstallFrameBars, nullptr, {}},
};

// Every part's needs stand before it in the list, and no two parts share a name.
constexpr bool SameName(const char* a, const char* b) { return std::string_view(a) == std::string_view(b); }
consteval bool NeedsComeFirst() {
  for (size_t i = 0; i < std::size(kVekParts); ++i) {
    for (size_t j = 0; j < i; ++j)
      if (SameName(kVekParts[j].name, kVekParts[i].name)) return false;
    for (const char* need : kVekParts[i].needs) {
      bool earlier = need == nullptr;
      for (size_t j = 0; j < i && !earlier; ++j) earlier = SameName(kVekParts[j].name, need);
      if (!earlier) return false;
    }
  }
  return true;
}
static_assert(NeedsComeFirst(), "a part of Vek is listed before a part it needs");

}  // namespace

void InstallVekKinds() {
  for (const VekPart& part : kVekParts) {
    part.install();
    if (part.drawing) part.drawing();
  }
}

bool ProjectCarriedItsView() { return g_storedView; }
void ForgetProjectView() { g_storedView = false; }

int OpenInDesktopEditor(const std::vector<std::string>& argv) {
  if (argv.size() < 2) return 1;
  AfxGetBackend().ShellOpen(CString(argv.back()));
  return 0;
}

void InstallVekApplication() {
  InstallVekKinds();
  InstallViewTransformIO();
  InstallShellLinks();
}
