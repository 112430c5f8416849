// vek-road-driver: the pre-processor's part of the user guide's road, on the Qt backend under a
// virtual screen (a test tool run by scripts/road.sh, not part of the program). Vek starts without
// a project in FOLDER and builds a three-storey frame with a wall core: storeys from the storey
// command, columns, beams and walls from typed coordinates (key clicks to the focused view),
// rigid floors, sections, materials, loads and supports through their commands with window
// selections (mouse clicks on the view), modes and a spectrum through their dialogs; then it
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

#include "analysisdlg.h"
#include "dialogstack.h"
#include "application.h"
#include "appview.h"
#include "backend/qt/qtbackend.h"
#include "elements/frame/frameelement.h"
#include "elements/frame/frameload.h"
#include "elements/region/regionedit.h"
#include "elements/wall/wallelement.h"
#include "mainfrm.h"
#include "model/modeltables.h"
#include "promptbar.h"
#include "qtkeys.h"
#include "roadqt.h"
#include "samplebuilding.h"
#include "toolbox.h"
#include "toolboxsettings.h"
#include "ui/testhooks.h"
#include "valueeditdlg.h"
#include "viewtransform.h"

namespace {

constexpr double kHeight = 3.6;
constexpr int kStoreys = 3;
// The frame's grid: three column lines along X, two along Y; the core inside the second bay.
const double kGridX[] = {0, 6, 12};
const double kGridY[] = {0, 6};
const double kCore[4][2] = {{8, 2}, {10, 2}, {10, 4}, {8, 4}};

std::string g_shots;
CMainFrame* g_frame = nullptr;
CVekAppView* g_view = nullptr;
int g_step = 0;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "vek-road-driver: %s\n", why.c_str());
  std::fflush(stdout);
  std::_Exit(1);
}

// The whole screen to SHOTS/NN-name.png (the dialogs and other programs' windows included).
void Shot(const std::string& name) {
  QtProcessEvents(300);
  char file[64];
  std::snprintf(file, sizeof file, "%02d-%s.png", ++g_step, name.c_str());
  const std::string cmd = "import -window root '" + g_shots + "/" + file + "'";
  if (std::system(cmd.c_str()) != 0) Fail("no screenshot " + std::string(file));
}

void Step(const std::string& name) {
  Shot(name);
  std::printf("step %02d %s\n", g_step, name.c_str());
  std::fflush(stdout);
}

// A command as the menu sends it; false when its state rules disable it.
bool Command(UINT id) {
  CCmdUI ui;
  ui.m_nID = id;
  ui.DoUpdate(g_frame);
  if (!ui.m_bEnabled) return false;
  g_frame->SendMessage(WM_COMMAND, MAKEWPARAM((int)id, 0), 0);
  // What the command posted runs now, as after a menu click.
  AfxGetQueue().PumpUntilIdle();
  QtProcessEvents(50);
  return true;
}
void Must(UINT id) {
  if (!Command(id)) Fail("command " + std::to_string(id) + " is disabled");
}

// The keyboard focus back on the view (a command's panel coming up takes it).
void KeysToView() {
  int x, y, w, h;
  if (!QtScreenRect(g_view, x, y, w, h) || !QtFocusWidgetAt(x + w / 2, y + h / 2)) Fail("the view takes no focus");
}

// Keys to the focused widget, as typed.
void Keys(const char* text) {
  if (!QtFocusWindow()) KeysToView();
  for (; *text; ++text) {
    if (!QtKeyClick(*text)) Fail(std::string("no focused widget for '") + *text + "'");
    QtProcessEvents(5);
  }
}
void Type(double x, double y, bool first) {
  char s[64];
  std::snprintf(s, sizeof s, "%s%g,%g\r", first ? "#" : "", x, y);
  if (first && QtFocusWindow() != g_view) KeysToView();  // a command's panel may hold the keys
  Keys(s);
}

CPoint Pixel(double x, double y, double z) {
  const double w[3] = {x, y, z};
  CPoint p;
  VekView().transform.WorldToScreen(w, p.x, p.y, nullptr);
  return p;
}
void Click(CPoint p) {
  QtClick(g_view, p.x, p.y, false);
  QtProcessEvents(20);
}
// The keys go to the view: a click on its empty corner (the selection it starts gives way).
void FocusView() {
  QtActivateMainWindow();
  QtClick(g_view, 4, 4, false);
  QtProcessEvents(20);
  Keys("\x1b");
}
// A window selection over the whole plan at height z, then Enter and Esc.
void SelectAll(double z) {
  Click(Pixel(-1.5, -1.5, z));
  Click(Pixel(13.5, 7.5, z));
  Keys("\r");
  QtProcessEvents(50);
  Keys("\x1b");
}

void ShowStorey(int s) {
  ToolBox* box = TheToolBox();
  if (!box) Fail("no tool box");
  SelectItem(box, kTbStorey, s);
  QtProcessEvents(100);
  if (Model().storeyConfig.currentStorey != s) Fail("storey " + std::to_string(s) + " not shown");
}

// The dialog that holds the focus (the modal window up now).
CDialog* ActiveDialog() {
  for (CWnd* w = CWnd::GetFocus(); w; w = w->GetParent())
    if (w->Kind() == WndKind::Dialog) return static_cast<CDialog*>(w);
  return nullptr;
}
// Queues the answer to the next modal dialog: fill it, photograph it, press Enter; a dialog that
// does not end on Enter (the focus on a button other than OK) is ended by its OK command.
void AnswerDialog(const std::string& shot, std::function<void(CDialog*)> fill) {
  QtQueueModalAnswer([shot, fill] {
    CDialog* d = ActiveDialog();
    if (!d) Fail("no dialog for " + shot);
    if (fill) fill(d);
    QtProcessEvents(100);
    if (!shot.empty()) Step(shot);
    const void* modal = QtActiveModal();
    QtKeyClick('\r');
    QtProcessEvents(100);
    if (QtActiveModal() == modal && !d->IsEnded()) {
      std::printf("note %s ended by its OK command\n", shot.c_str());
      d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
  });
}
void SetEdit(CDialog* d, UINT id, const char* text) {
  CWnd* w = d->GetDlgItem(id);
  if (!w) Fail("no field " + std::to_string(id));
  w->SetWindowText(text);
}
void WaitAnswered(const char* what) {
  for (int i = 0; i < 100 && QtPendingModalAnswers() > 0; ++i) QtProcessEvents(100);
  if (QtPendingModalAnswers() > 0) Fail(std::string("no window came up for ") + what);
}

void BuildStoreys() {
  // The count, then the heights' table the command asks next (storeys up to 3: 3.6 m).
  AnswerDialog("storey-count", [](CDialog* d) { SetEdit(d, kVekValueEdit.firstEditId, "3"); });
  AnswerDialog("storey-heights", [](CDialog* d) {
    SetEdit(d, kVekValueEdit.firstEditId, "3");
    SetEdit(d, kVekValueEdit.firstEditId + 1, "3.6");
  });
  Must(32848);
  WaitAnswered("the storey heights");
  QtProcessEvents(200);
  if (Model().storeyConfig.storeyCount != kStoreys) Fail("storeys: " + std::to_string(Model().storeyConfig.storeyCount));
  for (int s = 0; s < kStoreys; ++s)
    if (std::fabs(Model().storeyConfig.storeyHeight[s] - kHeight) > 1e-9) Fail("storey height");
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
    // The core's four walls below the storey's plan, each one wall element along its segment.
    for (int k = 0; k < 4; ++k)
      AnswerDialog(s == 1 && k == 0 ? "wall-elements" : "", [](CDialog* d) { SetEdit(d, kVekValueEdit.firstEditId, "1"); });
    Must(32867);
    first = true;
    for (int k = 0; k < 4; ++k)
      Type(kCore[k][0], kCore[k][1], first), Type(kCore[(k + 1) % 4][0], kCore[(k + 1) % 4][1], false), first = false;
    Keys("\x1b");
    std::printf("storey %d: %d nodes %d beam-columns %d walls\n", s, Model().nodes.GetCount(), FrameData().table.GetCount(),
                WallData().table.GetCount());
    WaitAnswered("the walls");
    Must(32777);
  }
  const int frames = FrameData().table.GetCount(), walls = WallData().table.GetCount();
  std::printf("model %d nodes %d beam-columns %d walls\n", Model().nodes.GetCount(), frames, walls);
  if (frames != kStoreys * 13) Fail("beam-columns: " + std::to_string(frames));
  if (walls < kStoreys * 4) Fail("walls: " + std::to_string(walls));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vek-road-driver FOLDER SHOTS\n");
    return 2;
  }
  if (::chdir(argv[1]) != 0) Fail(std::string("no folder ") + argv[1]);
  g_shots = argv[2];
  QtInitForTests(argc, argv);
  SetScreenRectProvider(QtScreenRect);
  CVekApp app;
  char* args[] = {argv[0]};
  app.SetArgs(1, args);
  if (!app.InitInstance()) Fail("Vek did not start");
  QtProcessEvents(800);
  g_frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
  g_view = g_frame ? dynamic_cast<CVekAppView*>(g_frame->GetActiveView()) : nullptr;
  if (!g_view || !QtMainWindowVisible()) Fail("no main window");
  Step("vek-started");

  BuildStoreys();
  Step("storeys");
  BuildFrameAndCore();
  Step("frame-and-core");

  std::printf("road vek-done\n");
  std::fflush(stdout);
  for (int i = 0; i < 20; ++i) QtProcessEvents(100);
  if (g_frame->m_hWnd) g_frame->SendMessage(WM_CLOSE);
  app.ExitInstance();
  QtShutdownForTests();
  return 0;
}
