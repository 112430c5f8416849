// posta-road-driver: Posta's part of the user guide's road, on the Qt backend under a virtual
// screen (a test tool run by scripts/road.sh, not part of the program). The road puts it where
// Vek's menu looks for Posta, so Vek's "后处理POSTA" command starts it on the finished job, as it
// would start Posta: with the job's name, in the job's folder. It opens the job in Posta's own
// application and window, then through Posta's commands and dialogs:
//   - shows the shape of mode 1 (the mode chosen in the parameter panel, then the menu command);
//   - shows the internal forces of the core's walls on the first storey's plan (the force text
//     command, wall kind, after a zoom window round the core by two clicks): the walls reach the
//     analysis as wall elements, whose results are forces per wall, and the stress contour
//     colours only plane, shell and solid elements, so for this job it is off;
//   - writes the calculation report (its options dialog answered with Enter) and checks it
//     against the same data file run by kavelrun in the folder kavelrun/: the largest load-case
//     displacements with their nodes and the period of mode 1;
//   - starts the node pick for the curve viewer and clicks the roof's corner node where the view
//     draws it: Posta starts Tracel on the job and hands it the node, whose response curve
//     Tracel draws (Tracel stays up; the script ends it).
// Before the first picture the floating parameter panel is put beside the view, as a user would
// drag it aside (a screen without a window manager leaves it over the middle of the view).
// The screen is photographed after each step into $ROAD_SHOTS/NN-name.png, numbered on from the
// pictures already there; each line "step NN name" says a step is done. Its output goes to
// $ROAD_LOG (appended); "road posta-done" ends a run that went through.
// Usage: posta-road-driver JOB (started from Vek's menu; the environment as above)
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "doc/ModelStore.h"
#include "app/ParamPanel.h"
#include "app/PostaApp.h"
#include "app/PostaCommands.h"
#include "doc/PostaObjects.h"
#include "app/PostaView.h"
#include "app/ReportOptionDlg.h"
#include "app/ResultDialogs.h"
#include "doc/ResultDisplay.h"
#include "app/MainFrame.h"
#include "doc/Settings.h"
#include "app/TracelHandOver.h"
#include "qt/qtbackend.h"
#include "base/paths.h"
#include "kavelresult/DResult.h"
#include "app/tests/roaddriver.h"
#include "app/tests/roadqt.h"
#include "ui/testhooks.h"

namespace {

CFrameWnd* g_frame = nullptr;

void Must(UINT id) {
  if (!RoadCommand(g_frame, id)) RoadFail("command " + std::to_string(id) + " is disabled");
}

int PicturesIn(const std::string& folder) {
  int n = 0;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(d)) n += std::strstr(e->d_name, ".png") != nullptr;
    ::closedir(d);
  }
  return n;
}

// Mode 1 chosen in the parameter panel, then its shape from the menu.
void ModeOne() {
  ParamPanel* panel = TheParamPanel();
  if (!panel || TheResult().GetModeNum() < 1) RoadFail("no modes in the job");
  panel->Choose(kPanelMode, 0);
  Must(kCmdModeShape);
  if (PostaSettings().options.curMode != 1 || TheResultDisplay().deformed.mode != 3) RoadFail("mode 1 is not shown");
  std::vector<double> shape(size_t(TheResult().GetNodeNum()) * 6);
  double period = 0;
  if (!TheResult().GetEigenDisp(1, shape.data(), period)) RoadFail("mode 1 not readable");
  std::printf("posta mode 1 shown, period %.4f s\n", period);
  RoadStep("mode-1");
  Must(kCmdClearShape);
}

// The walls' internal forces of the current load combination, as texts on the walls of the
// first storey (where they are largest): the storey's plan chosen in the parameter panel (its
// walls seen from above as strips, each text along its wall), a zoom window round the core by
// two clicks, then the force text command with the wall kind.
void WallForces(CPostaView* view) {
  const PostaModelStore& m = ModelStore();
  if (m.walls.GetCount() == 0) RoadFail("no walls in the job");
  CCmdUI contour;
  contour.m_nID = kCmdStressContour;
  contour.DoUpdate(g_frame);
  std::printf("note the stress contour is %s (%d plane, %d shell elements)\n", contour.m_bEnabled ? "on" : "off",
              m.planes.GetCount(), m.shells.GetCount());
  TheParamPanel()->Choose(kPanelStoreyElevation, 1);
  QtProcessEvents(300);
  if (!PostaSettings().elevation.active) RoadFail("no storey plan");
  // The window round the walls' upper corners in the plan, half its size wider on every side.
  int x1 = 1 << 30, y1 = 1 << 30, x2 = -x1, y2 = -y1, shown = 0;
  const ViewWall* first = nullptr;
  for (int p = 0; p < m.walls.GetCount(); ++p) {
    const ViewWall* w = m.walls.GetAt(p);
    if (!w->mode) continue;
    if (!shown++) first = w;
    for (int k : {2, 3}) {
      const ViewNode* n = m.nodes.Lookup(w->nodes[size_t(k)]);
      x1 = std::min(x1, n->winX), y1 = std::min(y1, n->winY), x2 = std::max(x2, n->winX), y2 = std::max(y2, n->winY);
    }
  }
  if (!shown) RoadFail("no wall in the storey plan");
  const double z = m.nodes.Lookup(first->nodes[2])->xyz[2];
  const int margin = std::max(x2 - x1, y2 - y1) / 2;
  Must(kCmdZoomWindow);
  QtClick(view, x1 - margin, y1 - margin, false);
  QtProcessEvents(50);
  QtClick(view, x2 + margin, y2 + margin, false);
  QtProcessEvents(300);
  // The texts are sized in the model's length, so they grew with the zoom: back to about the
  // walls' length (0.8 a step).
  for (int k = 0; k < 5; ++k) Must(kCmdCharSmaller);
  RoadAnswerDialog("wall-forces-options", [](CDialog* d) {
    ClickItem(d, kKindIds[6]);      // walls
    ClickItem(d, kForceModeFirst);  // the current load combination
  });
  Must(kCmdForceText);
  RoadWaitAnswered("the force texts");
  const ForceTextSet& f = TheResultDisplay().forceText;
  std::printf("posta wall forces of %d walls (%d in the plan at z = %g) shown\n", f.forces.GetCount(), shown, z);
  if (f.kind != 7 || f.forces.GetCount() != m.walls.GetCount()) RoadFail("the walls' forces are not shown");
  RoadStep("wall-forces");
  // Back to the whole building in 3-D, the texts cleared.
  Must(kCmdClearForce);
  TheParamPanel()->Choose(kPanelPlatform, 0);
  Must(kCmdShowAll);
  QtProcessEvents(300);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The report's largest displacement of load case 1 along one axis ("Ux=", "Uy=", "Uz=", in mm,
// times 1000) and its node must be kavelrun's: node 1's value, replaced by any node's of strictly
// larger magnitude, in node order.
void CheckLargest(const std::string& text, const std::vector<double>& u, int axis) {
  const size_t block = text.find(" 工况1:");
  const std::string key = std::string("U") + "xyz"[axis] + "=";
  const size_t at = block == std::string::npos ? block : text.find(key, block);
  double value = 0;
  int node = 0;
  if (at == std::string::npos || std::sscanf(text.c_str() + at + key.size(), "%lf %d", &value, &node) != 2)
    RoadFail("the report has no " + key + " of load case 1");
  size_t best = 0;
  for (size_t n = 1; n < u.size() / 6; ++n)
    if (std::fabs(u[6 * n + size_t(axis)]) > std::fabs(u[6 * best + size_t(axis)])) best = n;
  char want[32], got[32];
  std::snprintf(want, sizeof want, "%.3f", u[6 * best + size_t(axis)] * 1000);
  std::snprintf(got, sizeof got, "%.3f", value);
  std::printf("report %s%s at node %d; kavelrun %s at node %zu\n", key.c_str(), got, node, want, best + 1);
  if (std::strcmp(want, got) != 0 || node != int(best) + 1) RoadFail("the report's " + key + " is not kavelrun's");
}

// The calculation report into the file its options dialog proposes, then read back.
void Report() {
  std::string path;
  RoadAnswerDialog("report-options",
                   [&path](CDialog* d) { path = d->GetDlgItem(kReportPath)->GetWindowText().GetString(); });
  Must(kCmdReport);
  RoadWaitAnswered("the report options");
  // The dialog shows the GBK name; the file sits under the file system's own encoding of it.
  const std::string text = ReadFile(NativePath(CString(path.c_str())));
  std::printf("report %zu bytes\n", text.size());
  for (const char* heading : {"KAVEL计算结果报告", "一、", "总体信息", "工况和组合的位移结果", "振型与周期"})
    if (text.find(heading) == std::string::npos) RoadFail(std::string("the report lacks a heading (") + path + ")");
  DResult ref;
  if (!ref.SetFileName("kavelrun/ROAD", 0)) RoadFail("kavelrun's results not readable");
  std::vector<double> u(size_t(ref.GetNodeNum()) * 6);
  if (!ref.GetOneCondDisp(1, u.data())) RoadFail("kavelrun's load case 1 not readable");
  for (int axis = 0; axis < 3; ++axis) CheckLargest(text, u, axis);
  double period = 0;
  if (!ref.GetEigenDisp(1, u.data(), period)) RoadFail("kavelrun's mode 1 not readable");
  char line[64];
  std::snprintf(line, sizeof line, "第1振型: 周期=%.4f (秒)", period);
  if (text.find(line) == std::string::npos) RoadFail("the report's period of mode 1 is not kavelrun's");
  std::printf("report mode 1 period %.4f s as kavelrun's\n", period);
}

// The roof's corner node (the highest, then the largest x + y: the corner the load acts on)
// clicked in the curve viewer's node pick. A Tracel slower to start than the hand-over waits
// drops the node (the hand-over then returns 0): once its window answers the node is picked
// again, as a user would.
void NodeToTracel(CPostaView* view) {
  int handed = 0;
  view->onTracelNode = [&handed](int node) { handed = HandOverNodeToTracel(node, OpenSystemFile()); };
  Must(kCmdPickTracelNode);
  QtProcessEvents(100);
  if (!view->PickRunning(kPickTracel)) RoadFail("the node pick for the curve viewer did not start");
  const ViewNode* target = nullptr;
  const PostaModelStore& m = ModelStore();
  for (int p = 0; p < m.nodes.GetCount(); ++p) {
    const ViewNode* n = m.nodes.GetAt(p);
    if (!n->used) continue;
    if (!target || n->xyz[2] > target->xyz[2] + 1e-6 ||
        (n->xyz[2] > target->xyz[2] - 1e-6 && n->xyz[0] + n->xyz[1] > target->xyz[0] + target->xyz[1]))
      target = n;
  }
  if (!target) RoadFail("no node to pick");
  QtClick(view, target->winX, target->winY, false);
  for (int i = 0; i < 100 && !FindTracelWindow(); ++i) QtProcessEvents(100);
  if (!FindTracelWindow()) RoadFail("no Tracel after the pick");
  if (!handed) {
    QtProcessEvents(500);
    QtClick(view, target->winX, target->winY, false);
  }
  if (!handed) RoadFail("the node did not reach Tracel");
  QtProcessEvents(2000);
  std::printf("posta node %d (%g, %g, %g) handed over to Tracel\n", target->number, target->xyz[0], target->xyz[1],
              target->xyz[2]);
  RoadStep("tracel");
}

}  // namespace

int main(int argc, char** argv) {
  const char* shots = std::getenv("ROAD_SHOTS");
  const char* log = std::getenv("ROAD_LOG");
  if (argc != 2 || !shots || !log) {
    std::fprintf(stderr, "usage: ROAD_SHOTS=FOLDER ROAD_LOG=FILE posta-road-driver JOB\n");
    return 2;
  }
  if (!std::freopen(log, "a", stdout)) return 2;
  ::dup2(::fileno(stdout), 2);
  RoadSetShots(shots, PicturesIn(shots));
  QtInitForTests(argc, argv);
  int status = 0;
  {
    CPostaApp app;
    char* args[] = {argv[0], argv[1]};
    app.SetArgs(2, args);
    if (!app.InitInstance()) RoadFail(std::string("Posta did not open ") + argv[1]);
    QtProcessEvents(800);
    g_frame = dynamic_cast<CFrameWnd*>(app.m_pMainWnd);
    if (!g_frame || !dynamic_cast<CPostaView*>(g_frame->GetActiveView()) || ModelStore().nodes.GetCount() == 0)
      RoadFail("the job did not open");
    if (!QtMainWindowVisible()) RoadFail("no Posta window on the screen");
    auto* view = static_cast<CPostaView*>(g_frame->GetActiveView());
    if (ParamPanel* panel = TheParamPanel()) {
      const CRect r = panel->GetWindowRect();
      int x, y, w, h;
      if (QtScreenRect(g_frame, x, y, w, h))
        panel->MoveWindow(CRect(x + w - r.Width(), y + h, x + w, y + h + r.Height()));
      QtProcessEvents(200);
    }
    RoadStep("posta");
    ModeOne();
    WallForces(view);
    Report();
    NodeToTracel(view);
    std::printf("road posta-done\n");
    std::fflush(stdout);
    if (g_frame->m_hWnd) g_frame->SendMessage(WM_CLOSE);
    app.ExitInstance();
  }
  QtShutdownForTests();
  return status;
}
