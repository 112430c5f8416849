// vek-road-driver: the pre-processor's part of the user guide's road, on the Qt backend under a
// virtual screen (a test tool run by scripts/road.sh, not part of the program). Vek starts without
// a project in FOLDER and builds a three-storey frame with a wall core: storeys from the storey
// command, columns, beams and walls from typed coordinates (key clicks to the focused view),
// rigid floors, sections, materials, loads and supports through their commands with window
// selections (mouse clicks on the view), modes, a spectrum and a ground motion for a time
// history through their dialogs; then it
// saves the project through the file dialog (the path typed), writes the analysis files, runs
// the analysis from the menu (its options window answered by Enter) until "计算完成！" stands on
// the prompt line, and starts Posta from the menu. The screen is photographed after each step
// into SHOTS/NN-name.png; each line "step NN name" on the output says a step is done.
// Usage: vek-road-driver FOLDER SHOTS
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/analysisdlg.h"
#include "commandline/dialogstack.h"
#include "kavelresult/DResult.h"
#include "kavelresult/run_compare.h"
#include "analysisdlg/dynparadlgs.h"
#include "panels/propertypanels.h"
#include "app/application.h"
#include "app/appview.h"
#include "qt/qtbackend.h"
#include "frame/frameelement.h"
#include "frame/frameload.h"
#include "region/region.h"
#include "wall/wallelement.h"
#include "analysisdlg/historysheet.h"
#include "model/timehistory.h"
#include "app/mainfrm.h"
#include "model/modeltables.h"
#include "interaction/promptbar.h"
#include "modeldlg/tabledlgs.h"
#include "app/tests/qtkeys.h"
#include "app/tests/roaddriver.h"
#include "app/tests/roadqt.h"
#include "export/tests/samplebuilding.h"
#include "commandline/toolbox.h"
#include "commandline/toolboxsettings.h"
#include "ui/testhooks.h"
#include "desktop/valueeditdlg.h"
#include "app/tests/vekroadsteps.h"
#include "view/viewtransform.h"
#include "ui/kitresources.h"

namespace {

constexpr double kHeight = 3.6;
constexpr int kStoreys = 3;
// The frame's grid: three column lines along X, two along Y; the core inside the second bay.
const double kGridX[] = {0, 6, 12};
const double kGridY[] = {0, 6};
const double kCore[4][2] = {{8, 2}, {10, 2}, {10, 4}, {8, 4}};

// A window selection over the whole plan at height z, then Enter and Esc.
void SelectAll(double z) { SelectWindow(-1.5, -1.5, 13.5, 7.5, z); }

// Text typed into the storey height dialog's grid, which holds the keys when it comes up: a
// storey number, Tab, its height, Tab to the next row's storey number, and so on.
void TypeStoreyRows(CDialog* d, const char* keys) {
  if (!dynamic_cast<CStoreyHeightDlg*>(d)) RoadFail("not the storey height dialog");
  TypeIntoGrid(d, 502, keys);
}

void BuildStoreys() {
  // The count, then the storey height dialog the command asks next (storeys up to 3: 3.6 m).
  RoadAnswerDialog("storey-count", [](CDialog* d) { SetEdit(d, kVekValueEdit.firstEditId, "3"); });
  RoadAnswerDialog("storey-heights", [](CDialog* d) { TypeStoreyRows(d, "3\t3.6"); });
  Must(32848);
  RoadWaitAnswered("the storey heights");
  QtProcessEvents(200);
  if (Model().storeyConfig.storeyCount != kStoreys)
    RoadFail("storeys: " + std::to_string(Model().storeyConfig.storeyCount));
  for (int s = 0; s < kStoreys; ++s)
    if (std::fabs(Model().storeyConfig.storeyHeight[s] - kHeight) > 1e-9) RoadFail("storey height");
}

void BuildFrameAndCore() {
  Must(32827);  // the storey plan
  SelectItem(TheToolBox(), kTbSelection, 1);
  PickMode() = 2;
  for (int s = 1; s <= kStoreys; ++s) {
    ShowStorey(s);
    Must(32777);  // all of the storey in the view
    FocusView();
    // Typed points: '#' opens the command line on the first, the rest follow as typed.
    Must(32859);  // columns, one point each
    bool first = true;
    for (double x : kGridX)
      for (double y : kGridY) Type(x, y, first), first = false;
    Keys("\x1b");
    Must(32858);  // beams, two points each
    first = true;
    for (double y : kGridY)
      for (int i = 0; i + 1 < 3; ++i) Type(kGridX[i], y, first), Type(kGridX[i + 1], y, false), first = false;
    for (double x : kGridX) Type(x, kGridY[0], false), Type(x, kGridY[1], false);
    Keys("\x1b");
    // The core's four walls below the storey's plan, one wall element along each segment (the
    // single method of the tool box).
    Must(32867);
    first = true;
    for (int k = 0; k < 4; ++k)
      Type(kCore[k][0], kCore[k][1], first), Type(kCore[(k + 1) % 4][0], kCore[(k + 1) % 4][1], false), first = false;
    Keys("\x1b");
    std::printf("storey %d: %d nodes %d beam-columns %d walls\n", s, Model().nodes.GetCount(),
                FrameData().table.GetCount(), WallData().table.GetCount());
    Must(32777);
  }
  const int frames = FrameData().table.GetCount(), walls = WallData().table.GetCount();
  std::printf("model %d nodes %d beam-columns %d walls\n", Model().nodes.GetCount(), frames, walls);
  if (frames != kStoreys * 13) RoadFail("beam-columns: " + std::to_string(frames));
  if (walls < kStoreys * 4) RoadFail("walls: " + std::to_string(walls));
}

// Runs a selection command on the plan of each storey in turn: the storey shown, the command
// started, its panel set (a family button, an item of its list), a window over the whole plan,
// Enter.
void OnEveryStorey(UINT id, UINT family = 0, int item = -1) {
  for (int s = 1; s <= kStoreys; ++s) {
    ShowStorey(s);
    FocusView();
    Must(id);
    if (CDialog* p = Panel()) {
      if (family) ClickItem(p, family);
      if (item >= 0) SelectItem(p, kMpCombo, item);
      QtProcessEvents(50);
    }
    SelectAll(Model().storeyConfig.GetElevation(s));
  }
}

// Rigid floors: the region command on each storey's plan with a window round the plan (two clicks);
// the floor goes on every storey of the displayed range, so a storey that has one already is
// passed over.
void RigidFloors() {
  const std::vector<FloorRegion>& regions = RegionData().regions;
  for (int s = 1; s <= kStoreys; ++s) {
    bool has = false;
    for (const FloorRegion& r : regions) has = has || r.storey == s;
    if (has) continue;
    ShowStorey(s);
    FocusView();
    Must(32771);
    const double z = Model().storeyConfig.GetElevation(s);
    Click(Pixel(-0.5, -0.5, z));
    Click(Pixel(12.5, 6.5, z));
    Keys("\x1b");
    std::printf("model %zu rigid floors after the plan of storey %d\n", regions.size(), s);
  }
  int floors = 0;
  for (int s = 1; s <= kStoreys; ++s) {
    int n = 0;
    for (const FloorRegion& r : regions) n += r.storey == s && r.kind == 0;
    floors += n == 1;
  }
  std::printf("model %d rigid floors\n", int(regions.size()));
  if (floors != kStoreys || regions.size() != size_t(kStoreys))
    RoadFail("rigid floors: " + std::to_string(regions.size()));
  RoadView()->InvalidateScene();
}

// Steel Q235 with the column and beam sections (the library panels' records), concrete C30 for
// the walls; assigned through the commands with window selections.
void SectionsAndMaterials() {
  AddSampleSteelAndSections();
  MaterialRecord concrete;
  concrete.name = "C30";
  concrete.E = 3.0e7, concrete.nu = 0.2, concrete.weight = 25, concrete.density = 2.5, concrete.alpha = 1e-5;
  Model().materials.Add(concrete);
  Model().currentProperty.material = 1;
  Model().currentProperty.sectionKind = 1;
  Model().currentProperty.steelSection = 1;
  OnEveryStorey(32883, kPpSteel, 0);  // column sections: steel, the first
  OnEveryStorey(32884, 0, 1);         // column material: steel (item 0 is none)
  OnEveryStorey(32878, kPpSteel, 1);  // beam sections: steel, the second
  OnEveryStorey(32880, 0, 1);         // beam material
  WallData().params.thickness = 0.25;
  OnEveryStorey(32894);        // wall thickness
  OnEveryStorey(32896, 0, 2);  // wall material: concrete
  // Every member steel with a section of the two; the count of each kind that has the other
  // kind's section is reported (the window over a storey plan reaches members of that plan only).
  int astray = 0;
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    const FrameElement& e = *FrameData().table.GetAt(p);
    if (e.sectionKind != 1 || e.section < 1 || e.section > 2 || e.material != 1)
      RoadFail("beam-column " + std::to_string(e.number) + " without its section or material (kind " +
               std::to_string(e.sectionKind) + ", section " + std::to_string(e.section) + ", material " +
               std::to_string(e.material) + ")");
    if (e.section != (e.IsHorizontal() ? 2 : 1)) {
      ++astray;
      std::printf("note member %d (%s) has section %d\n", e.number, e.IsHorizontal() ? "beam" : "column", e.section);
    }
  }
  std::printf("model %d members with the other kind's section\n", astray);
  for (int p = 0; p < WallData().table.GetCount(); ++p) {
    const WallElement& w = *WallData().table.GetAt(p);
    if (w.material != 2 || std::fabs(w.thickness - 0.25) > 1e-9)
      std::printf("note wall %d: material %d, thickness %g\n", w.number, w.material, w.thickness);
  }
}

// Load case 1: 15 kN/m down on every beam (the beam load panel's record), 10 kN along X at the
// roof corner (12, 6); the base nodes fixed.
void LoadsAndSupports() {
  FrameLoadShape& shape = FrameLoadData().input.shape;
  shape.SetDefaults();
  shape.type = 1, shape.direction = 3, shape.operation = 1;
  double at[2] = {0, -1}, q[2] = {-15, -15};
  shape.points.Clear();
  shape.points.AddPolyline(2, at, q, 0);
  OnEveryStorey(32910);
  Model().nodeLoadInput.component = 1;
  Model().nodeLoadInput.operation = 1;
  Model().nodeLoadInput.value = 10;
  ShowStorey(kStoreys);
  FocusView();
  Must(32904);
  const double top = Model().storeyConfig.GetElevation(kStoreys);
  Click(Pixel(11.5, 5.5, top));
  Click(Pixel(12.5, 6.5, top));
  Apply();
  Keys("\x1b");
  ShowStorey(0);
  for (int j = 0; j < 6; ++j) Model().nodeRestraintChoice[j] = 1;
  FocusView();
  Must(32933);
  SelectAll(0);
  int fixed = 0;
  for (int p = 0; p < Model().nodes.GetCount(); ++p) fixed += Model().nodes.GetAt(p)->restraint == 63;
  std::printf("model %d fixed nodes\n", fixed);
  if (fixed != 10) RoadFail("fixed base nodes: " + std::to_string(fixed));
}

// Twelve modes by Ritz vectors, and the building code's spectrum along X and Y, through their
// dialogs.
void ModesAndSpectrum() {
  RoadAnswerDialog("modes", [](CDialog* d) {
    if (!static_cast<CButton*>(d->GetDlgItem(kEigCompute))->GetCheck()) ClickItem(d, kEigCompute);
    SetItemText(d, kEigCount, "12");
  });
  Must(32817);
  RoadWaitAnswered("the modes");
  RoadAnswerDialog("spectrum", [](CDialog* d) {
    for (UINT id : {kSpDir1, kSpDir2})
      if (!static_cast<CButton*>(d->GetDlgItem(id))->GetCheck()) ClickItem(d, id);
  });
  Must(32819);
  RoadWaitAnswered("the spectrum");
  std::printf("model %d modes, spectrum along %d %d\n", Model().eigen.modeCount, Model().spectrum.direction1,
              Model().spectrum.direction2);
  if (!Model().eigen.computeModes || Model().eigen.modeCount != 12 || !Model().spectrum.HasDirection())
    RoadFail("modes or spectrum not set");
}

// A short ground motion along X for a step-by-step time history, so that Posta can hand a node's
// response over to Tracel, through the time-history sheet (one modal window per page, a tab
// button going to the next): the parameters (Wilson θ, 600 steps of 0.005 s, 150 output points),
// one acceleration curve (its points set into the page's table), and the curve's application to
// every node along X (the page's add button, then the curve chosen in its list); OK.
void TimeHistory() {
  auto page = [](const std::string& shot, std::function<void(CDialog*)> fill, UINT leave) {
    QtQueueModalAnswer([shot, fill, leave] {
      CDialog* d = RoadActiveDialog();
      if (!d) RoadFail("no page for " + shot);
      fill(d);
      QtProcessEvents(100);
      RoadStep(shot);
      ClickItem(d, leave);
      QtProcessEvents(100);
    });
  };
  page(
      "history-parameters",
      [](CDialog* d) {
        if (!static_cast<CButton*>(d->GetDlgItem(kHiOn))->GetCheck()) ClickItem(d, kHiOn);
        ClickItem(d, kHiWilsonLow);
        SetEdit(d, kHiSteps, "600");
        SetEdit(d, kHiStep, "0.005");
        SetEdit(d, kHiOutPoints, "150");
        SetEdit(d, kHiOutStart, "1");
      },
      kSheetTabFirst + 1);
  page(
      "time-curve",
      [](CDialog* d) {
        auto* p = dynamic_cast<CTimeCurvePage*>(d);
        if (!p) RoadFail("not the time curve page");
        ClickItem(d, kTcAdd);
        FillTableRows(p->m_table, {{"0", "0"},
                                   {"0.1", "1.5"},
                                   {"0.2", "-2"},
                                   {"0.35", "2.5"},
                                   {"0.5", "-1"},
                                   {"0.6", "0.5"},
                                   {"0.8", "-0.3"},
                                   {"1", "0"},
                                   {"3", "0"}});
      },
      kSheetTabFirst + 2);
  // A new application takes the model's curve count as its curve, and the curve entered on the
  // other page reaches the model only with the sheet's OK: the curve is chosen in the page's list.
  page(
      "history-nodes",
      [](CDialog* d) {
        ClickItem(d, kNgAdd);
        SelectItem(d, kNgCurve, 1);
      },
      IDOK);
  Must(32821);
  RoadWaitAnswered("the time-history sheet");
  const HistoryData& h = Model().history;
  std::printf("model time history: %d steps of %g s, %zu curve of %zu points, %zu application (curve %d)\n",
              h.stepCount, h.timeStep, Model().timeCurves.size(),
              Model().timeCurves.empty() ? size_t(0) : Model().timeCurves[0].points.size(), Model().historyLoads.size(),
              Model().historyLoads.empty() ? 0 : Model().historyLoads[0].curve);
  if (!h.analysisOn || h.method != 2 || h.stepCount != 600 || Model().timeCurves.size() != 1 ||
      Model().timeCurves[0].points.size() != 9 || Model().historyLoads.size() != 1 ||
      Model().historyLoads[0].node != -1 || Model().historyLoads[0].curve != 1)
    RoadFail("the time history is not as entered");
}

// Save as ROAD.PRJ through the file dialog: the path typed into its name field, then Enter.
void Save(const std::string& folder) {
  const std::string path = folder + "/ROAD.PRJ";
  QtQueueModalAnswer([path] {
    RoadStep("save-as");
    QtTypeText(path.c_str());
    QtKeyClick('\r');
  });
  Must(57604);
  RoadWaitAnswered("the file dialog");
  if (::access((folder + "/ROAD.PRJ").c_str(), F_OK) != 0) RoadFail("ROAD.PRJ not written");
}

// The analysis from the menu: the options window answered by Enter, then the process manager's
// chain until its end message reaches the frame's timer.
void Analyse() {
  RoadAnswerDialog("analysis-options", nullptr);
  Must(274);
  // The frame's analysis timer ticks as the layer's timer queue gives it (sent here in its pace).
  for (int i = 0; i < 1200 && (AnalysisRunning() || QtPendingModalAnswers() > 0); ++i) {
    QtProcessEvents(100);
    RoadFrame()->SendMessage(WM_TIMER, kAnalysisTimer, 0);
  }
  RoadFrame()->SendMessage(WM_TIMER, kAnalysisTimer, 0);
  QtProcessEvents(500);
  const CString prompt = ThePromptBar()->PromptText();
  std::printf("analysis %s\n", AnalysisRunning() ? "running" : "ended");
  if (AnalysisRunning() || prompt != CString("计算完成！")) RoadFail("the analysis did not end with its message");
}

// The data file Vek wrote, run again by kavelrun in a folder of its own: the displacements of
// every load case and the shapes and periods of every mode equal the menu's run to 1e-9.
void CompareWithKavelrun(const std::string& folder) {
  const std::string ref = folder + "/kavelrun";
  const std::string cmd = "mkdir -p '" + ref + "' && cp '" + folder + "/ROAD' '" + ref + "/' && cd '" + ref + "' && '" +
                          std::string(std::getenv("KAVEL_PATH") ? std::getenv("KAVEL_PATH") : ".") +
                          "/kavelrun' ROAD > run.log 2>&1";
  if (std::system(cmd.c_str()) != 0) RoadFail("kavelrun on the data file failed");
  DResult a, b;
  if (!a.SetFileName((folder + "/ROAD").c_str(), 0) || !b.SetFileName((ref + "/ROAD").c_str(), 0))
    RoadFail("results not readable");
  const RunComparison c = CompareRuns(a, b);
  if (!c.error.empty()) RoadFail(c.error);
  if (c.modes[0] > 0) std::printf("result mode 1 period %.6f s\n", c.period1[0]);
  std::printf("result %d nodes, %d load cases, %d modes; largest difference %.3g (largest value %.4g)\n", c.nodes[0],
              c.cases[0], c.modes[0], c.worst, c.largest);
  if (!(c.worst <= 1e-9) || c.largest == 0) RoadFail("the menu's run and kavelrun's differ");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vek-road-driver FOLDER SHOTS\n");
    return 2;
  }
  const std::string folder = argv[1], shots = argv[2];
  if (::chdir(folder.c_str()) != 0) RoadFail("no folder " + folder);
  RoadSetShots(shots, 0);
  QtInitForTests(argc, argv);
  SetScreenRectProvider(QtScreenRect);
  CVekApp app;
  char* args[] = {argv[0]};
  app.SetArgs(1, args);
  if (!app.InitInstance()) RoadFail("Vek did not start");
  QtProcessEvents(800);
  auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
  RoadSetWindows(frame, frame ? dynamic_cast<CVekAppView*>(frame->GetActiveView()) : nullptr);
  if (!RoadView() || !QtMainWindowVisible()) RoadFail("no main window");
  RoadStep("vek-started");
  // A message nobody asked for is shown, logged and taken by Enter.
  QtSetDefaultModalAnswer([] {
    std::printf("note a message came up and was answered by Enter\n");
    RoadShot("message");
    QtKeyClick('\r');
  });

  BuildStoreys();
  RoadStep("storeys");
  BuildFrameAndCore();
  RoadStep("frame-and-core");
  RigidFloors();
  RoadStep("rigid-floors");
  SectionsAndMaterials();
  RoadStep("sections-materials");
  LoadsAndSupports();
  RoadStep("loads-supports");
  ModesAndSpectrum();
  TimeHistory();
  Save(folder);
  RoadStep("saved");
  Must(32846);
  if (::access("ROAD", F_OK) != 0) RoadFail("no analysis data file ROAD");
  RoadStep("analysis-files");
  Analyse();
  RoadStep("analysis-done");
  CompareWithKavelrun(folder);
  // Posta from the menu, on the finished job (the script watches for its window).
  Must(275);
  std::printf("road posta-started\n");

  std::printf("road vek-done\n");
  std::fflush(stdout);
  for (int i = 0; i < 20; ++i) QtProcessEvents(100);
  // The road's edits after its last save are given up, so closing asks no question.
  if (CVekDocument* d = TheVekDocument()) {
    d->Model().SetModifiedFlag(false);
    d->UpdateTitle();
  }
  if (RoadFrame()->m_hWnd) RoadFrame()->SendMessage(WM_CLOSE);
  app.ExitInstance();
  QtShutdownForTests();
  return 0;
}
