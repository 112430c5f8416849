// vekroadsteps: the steps of Vek's road drivers on the real window.
#include "app/tests/vekroadsteps.h"

#include "qt/qtbackend.h"
#include "commandline/dialogstack.h"
#include "model/vekstore.h"
#include "interaction/promptbar.h"
#include "app/tests/qtkeys.h"
#include "app/tests/roaddriver.h"
#include "app/tests/roadqt.h"
#include "desktop/tablewnd.h"
#include "commandline/toolbox.h"
#include "ui/testhooks.h"
#include "view/viewtransform.h"

namespace {
// Shared by the steps below: RoadSetWindows has to fill both before a command, a view click or a
// focus change to the view, since they start null.
CMainFrame* g_frame = nullptr;
CVekAppView* g_view = nullptr;

// A left click in the middle of a window.
void ClickMiddle(CWnd* w) {
  CRect r;
  w->GetClientRect(&r);
  QtClick(w, r.Width() / 2, r.Height() / 2, false);
  QtProcessEvents(50);
}
}  // namespace

void RoadSetWindows(CMainFrame* frame, CVekAppView* view) {
  g_frame = frame;
  g_view = view;
}
CMainFrame* RoadFrame() { return g_frame; }
CVekAppView* RoadView() { return g_view; }

bool Command(UINT id) { return RoadCommand(g_frame, id); }
void Must(UINT id) {
  if (!Command(id)) RoadFail("command " + std::to_string(id) + " is disabled");
}

void KeysToView() {
  int x, y, w, h;
  if (!QtScreenRect(g_view, x, y, w, h) || !QtFocusWidgetAt(x + w / 2, y + h / 2)) RoadFail("the view takes no focus");
}

void Keys(const char* text) {
  // Focus moves to the view only when nothing holds it, so keys meant for an open field stay in
  // that field.
  if (!QtFocusWindow()) KeysToView();
  for (; *text; ++text) {
    if (!QtKeyClick(*text)) RoadFail(std::string("no focused widget for '") + *text + "'");
    // Events run after each key, so whatever one key triggers, such as a focus change, can take
    // effect before the next is sent.
    QtProcessEvents(5);
  }
}

void Type(double x, double y, bool first) {
  char s[64];
  // Type(3, 4.5, true) sends "#3,4.5" and a carriage return. %g keeps six significant digits, so
  // 1234.567 goes out as 1234.57.
  std::snprintf(s, sizeof s, "%s%g,%g\r", first ? "#" : "", x, y);
  if (first && QtFocusWindow() != g_view) KeysToView();  // a command's panel may hold the keys
  Keys(s);
}

CPoint Pixel(double x, double y, double z) {
  const double w[3] = {x, y, z};
  CPoint p;
  // The pixel holds only for the current view transform; compute it again after a zoom or a storey
  // change.
  VekView().transform.WorldToScreen(w, p.x, p.y, nullptr);
  return p;
}

void Click(CPoint p) {
  QtClick(g_view, p.x, p.y, false);
  QtProcessEvents(20);
}

void FocusView() {
  QtActivateMainWindow();
  QtClick(g_view, 4, 4, false);
  QtProcessEvents(20);
  Keys("\x1b");
}

void Apply() {
  CWnd* b = ThePromptBar()->GetDlgItem(kIdApply);
  if (!b) RoadFail("no apply button");
  ClickMiddle(b);
}

void SelectWindow(double x1, double y1, double x2, double y2, double z) {
  // Both corners are converted just before their own click, so the second follows any view change
  // the first one causes.
  Click(Pixel(x1, y1, z));
  Click(Pixel(x2, y2, z));
  Apply();
  QtProcessEvents(50);
  Keys("\x1b");
}

void ShowStorey(int s) {
  ToolBox* box = TheToolBox();
  if (!box) RoadFail("no tool box");
  SelectItem(box, kTbStorey, s);
  QtProcessEvents(100);
  // Reads the model rather than the list, which proves that the choice took effect.
  if (Model().storeyConfig.currentStorey != s) RoadFail("storey " + std::to_string(s) + " not shown");
}

CDialog* Panel(size_t i) {
  const std::vector<DialogStack::Entry>& b = Dialogs().below;
  // Alive is tested before the cast, because dynamic_cast reads the window object itself.
  return i < b.size() && b[i].Alive() ? dynamic_cast<CDialog*>(b[i].wnd) : nullptr;
}

void SetEdit(CDialog* d, UINT id, const char* text) {
  CWnd* w = d->GetDlgItem(id);
  if (!w) RoadFail("no field " + std::to_string(id));
  w->SetWindowText(text);
}

void TypeInto(CDialog* d, UINT id, const char* text) {
  CWnd* w = d ? d->GetDlgItem(id) : nullptr;
  if (!w) RoadFail("no field " + std::to_string(id));
  ClickMiddle(w);
  // The click comes first because QtTypeText sends to the focused widget, not to w.
  w->SetWindowText("");
  if (!QtTypeText(text)) RoadFail("no focused widget for field " + std::to_string(id));
  QtKeyClick('\t');  // leaving the field stores it
  QtProcessEvents(50);
}

void TypeIntoGrid(CDialog* d, UINT gridId, const char* keys) {
  auto* g = d ? dynamic_cast<CTableWnd*>(d->GetDlgItem(gridId)) : nullptr;
  if (!g) RoadFail("no grid " + std::to_string(gridId));
  // A click on the first cell of the first row (below the header row, right of the row headers).
  QtClick(g, g->ColumnWidth(0) + g->ColumnWidth(1) / 2, g->RowHeight(0) + g->RowHeight(1) / 2, false);
  QtProcessEvents(50);
  // Index 0 is the header in both directions, so the first cell is (1, 1). With widths 40 and 80
  // the click lands at x = 40 + 80 / 2 = 80.
  if (g->CurrentRow() != 1 || g->CurrentColumn() != 1) RoadFail("the click did not reach the grid's first cell");
  if (!QtTypeText(keys)) RoadFail("no focused widget in grid " + std::to_string(gridId));
  QtProcessEvents(50);
}
