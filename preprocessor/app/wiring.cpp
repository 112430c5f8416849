// wiring: every hook and link of Vek's window program, set in one place.
#include "app/wiring.h"

#include <cstring>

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
#include "view/bytestream.h"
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
// others take their layer's new index; then the nodes likewise, a node that still carries elements
// going to the nearest surviving layer before its own.
template <class Kind>
void RelayerKind(const LayerRemap& m) {
  auto& T = Kind::Records();
  for (int p = 0; p < T.GetCount(); ++p) {
    auto& e = *T.GetAt(p);
    const int layer = m.ElementLayer(e.layer);
    e.selected = layer < 0;
    if (layer >= 0) e.layer = static_cast<int16_t>(layer);
  }
}

void RelayerElements(const LayerRemap& m) {
  RelayerKind<Frames>(m);
  RelayerKind<Shells>(m);
  RelayerKind<Walls>(m);
  RelayerKind<Solids>(m);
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
void SaveViewTransform(PrjWriter& w) {
  ByteWriter b;
  VekView().transform.Save(b);
  w.Bytes(b.Bytes().data(), b.Bytes().size());
}

void LoadViewTransform(PrjReader& r, int version) {
  // 272 and 256 bytes of old layouts the transform skips; 185 up to version 670 (one byte
  // between the rows and the direction, no right vector); 208 since.
  const size_t n = version < 400 ? 272 : version < 480 ? 256 : version <= 670 ? 185 : 208;
  std::vector<unsigned char> block(n);
  g_storedView = false;
  if (!r.Bytes(block.data(), n)) return;
  ByteReader b(block);
  ViewTransform& t = VekView().transform;
  if (!t.Load(b, version) || version < 480) return;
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

void InstallVekKinds() {
  InstallFrameKind();
  InstallShellKind();
  InstallWallKind();
  InstallSolidKind();
  InstallFrameDrawing();
  InstallShellDrawing();
  InstallWallDrawing();
  InstallSolidDrawing();
  InstallPenaltyExport();  // after the solids, whose export it wraps
  InstallWind();           // wind parameters in the project, wind pressures in the export
  InstallRegionKind();
  InstallNodeCommands(Model());
  InstallAxisGridSection();  // the grids in the project, their count in its options
  LayerHooks().relayerElements = RelayerElements;
  LayerHooks().relayerNodes = RelayerNodes;
  LayerHooks().deleteSelection = [] { DeleteSelection(Model()); };
  InstallAnalysisWindow();
  InstallModelCommands();
  InstallInteraction();
  InstallFrameBars();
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
