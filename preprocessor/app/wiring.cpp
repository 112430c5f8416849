// wiring: every hook and link of Vek's window program, set in one place.
#include "app/wiring.h"

#include <cstring>

#include "app/application.h"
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
#include "ui/valueeditdlg.h"
#include "view/viewtransform.h"
#include "modeldlg/winddlg.h"
#include "windtunnel/windtunnel.h"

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

void InstallShellLinks() {
  VekView().hooks.workPlaneChanged = ShowWorkPlane;
  // An old project (or an imported library) gets the view fitted to its model afresh.
  Model().hooks.viewRefresh = [] { VekView().transform.Refresh(true, true, true); };
  WindTunnelHooks().runDataDialog = RunWindTunnelDataDialog;
  ToolBoxLink().editLayers = EditLayersFromToolBox;
  ToolBoxLink().editSnapOptions = EditSnapOptionsFromToolBox;
  CombinationLibHooks().startDetached = OpenInDesktopEditor;
  PromptPanels().elevationCommand = RunElevationEntry;
}

}  // namespace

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
