// The test fixture of Vek's window program run headless: the application started through the
// scripted backend in a scratch folder, with the helpers the window tests share.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <typeindex>
#include <typeinfo>
#include <string>

#include "app/application.h"
#include "app/tests/vektestrun.h"
#include "app/wiring.h"
#include "app/appview.h"
#include "base/clock.h"
#include "app/cmdstate.h"
#include "commandline/dialogstack.h"
#include "app/layerdlgs.h"
#include "app/mainfrm.h"
#include "model/modeltables.h"
#include "model/nodecommands.h"
#include "model/projectfile.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "panels/parampanels.h"
#include "analysisdlg/axisgriddlg.h"
#include "analysisdlg/combinationdlg.h"
#include "view/axisgrid.h"
#include "export/analysisexport.h"
#include "app/analysisdlg.h"
#include "analysisdlg/historysheet.h"
#include "frame/frameload.h"
#include "region/region.h"
#include "kavelresult/DResult.h"
#include "commandline/paramdockbar.h"
#include "export/tests/samplebuilding.h"
#include "desktop/valueeditdlg.h"
#include "interaction/promptbar.h"
#include "wind/wind.h"
#include "model/nodeloads.h"
#include "solid/solid.h"
#include "panels/elementpanels.h"
#include "modeldlg/meshdlgs.h"
#include "mesher/meshconfirm.h"
#include "app/modelcmds.h"
#include "model/selectfilter.h"
#include "model/stringtable.h"
#include "modeldlg/selectdlgs.h"
#include "modeldlg/smalldlgs.h"
#include "modeldlg/arealoaddlg.h"
#include "modeldlg/cabledlg.h"
#include "modeldlg/frameloaddlg.h"
#include "desktop/autoheightedit.h"
#include "desktop/balloon.h"
#include "desktop/tablewnd.h"
#include "shell/shell.h"
#include "panels/propertypanels.h"
#include "analysisdlg/scaledlg.h"
#include "analysisdlg/settingsdlgs.h"
#include "modeldlg/springdlgs.h"
#include "modeldlg/tabledlgs.h"
#include "modeldlg/winddlg.h"
#include "commandline/toolbox.h"
#include "commandline/toolboxsettings.h"
#include "model/toolstate.h"
#include "frame/frameedit.h"
#include "frame/frameelement.h"
#include "wall/wallcmd.h"
#include "wall/walldata.h"
#include "wall/wallelement.h"
#include "base/profile.h"
#include "ui/testhooks.h"
#include "app/vekresources.h"
#include "app/viewdirdlg.h"
#include "view/viewtransform.h"
#include "ui/kitresources.h"

namespace fs = std::filesystem;

// The edit of the input bubble (CBalloonInputDlg).
inline constexpr UINT kBalloonInputEdit = 1019;

inline std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// A point typed on the command line for the running operation.
inline void TypePoint(double x, double y, double z) {
  const double p[3] = {x, y, z};
  ThePromptBar()->InputPoint(p, nullptr);
}

inline const fs::path kSample = fs::path(KAVEL_SOURCE_DIR) / "samples/building/BUILD3.PRJ";
inline const fs::path kWallsSample = fs::path(KAVEL_SOURCE_DIR) / "samples/walls/WALLS2.PRJ";

// Vek started through the scripted backend in a scratch folder with a settings folder of its own.
class VekWindow : public ::testing::Test, protected ScratchFolder, protected VekSession {
 protected:
  void SetUp() override {
    Enter("vekwin_");
    hooks.m_quiet = true;
    AfxSetBackend(&hooks);
    ModelCommands() = ModelCommandHooks();
    MeshDialogs() = MeshDialogHooks();
    FrameBars() = FrameBarHooks();
    InstallVekKinds();
    ClearModel(Model());
    SetDefaultSettings(Model());
    VekView().workPlaneKind = 1;
    CurrentOperationCode() = 0;
  }
  void TearDown() override {
    Stop();
    SetClock(nullptr);
    ModelCommands() = ModelCommandHooks();
    MeshDialogs() = MeshDialogHooks();
    AfxSetBackend(nullptr);
    Leave();
  }
  // Saves the project from the menu and reads back the bytes of the sample's file.
  std::vector<uint8_t> SavedSample() {
    EXPECT_TRUE(Command(frame, 57603));
    return ReadBytes(dir / "BUILD3.PRJ");
  }
  // Saves the project from the menu, ends the session and opens the saved file in a new one.
  void ReopenSavedSample() {
    ASSERT_TRUE(Command(frame, 57603));
    Stop();
    Start((dir / "BUILD3.PRJ").string());
  }
  // Esc until no command runs.
  static void EndCommands() {
    while (CurrentOperationCode() != 0) ThePromptBar()->SendMessage(kMsgCancelInput);
  }
  // A left click in the view where the model point (x, y, z) appears.
  void ClickAt(double x, double y, double z) {
    const double w[3] = {x, y, z};
    int sx = 0, sy = 0;
    VekView().transform.WorldToScreen(w, sx, sy, nullptr);
    AfxDeliverInput(view, WM_MOUSEMOVE, 0, MAKELPARAM(sx, sy));
    AfxDeliverInput(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(sx, sy));
    AfxDeliverInput(view, WM_LBUTTONUP, 0, MAKELPARAM(sx, sy));
  }
  // The sample project copied into the scratch folder.
  std::string Sample() {
    fs::copy_file(kSample, dir / "BUILD3.PRJ", fs::copy_options::overwrite_existing);
    return (dir / "BUILD3.PRJ").string();
  }
  CScriptedBackend hooks;
};
