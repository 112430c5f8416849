// vekroadsteps: the steps Vek's road drivers take on the real window, as an engineer does: menu
// commands, keys to the focused widget, points typed on the command line, clicks in the view at
// the pixels of model points, the prompt bar's apply button, the tool box's storeys, and fields
// of a panel or dialog typed into.
#pragma once

#include <string>

#include "app/appview.h"
#include "app/mainfrm.h"
#include "ui/afxwin.h"

// The program's frame and view, set once Vek is up.
void RoadSetWindows(CMainFrame* frame, CVekAppView* view);
CMainFrame* RoadFrame();
CVekAppView* RoadView();

// A menu command; Must fails the road when its enable rule disables it.
bool Command(UINT id);
void Must(UINT id);
// The keyboard focus on the view (a command's panel coming up takes it).
void KeysToView();
// Keys to the focused widget (the view when nothing has the focus), as typed.
void Keys(const char* text);
// A point typed on the command line: "#" opens it on the first point, "x,y" and Enter.
void Type(double x, double y, bool first);
// The view's pixel of a model point, and a left click there.
CPoint Pixel(double x, double y, double z);
void Click(CPoint p);
// The keys to the view: a click on its empty corner, then Esc (the selection it starts gives way).
void FocusView();
// The prompt bar's apply button, clicked.
void Apply();
// A window selection from (x1, y1) to (x2, y2) at height z (two clicks), applied, then Esc.
void SelectWindow(double x1, double y1, double x2, double y2, double z);
// The work storey chosen in the tool box's storey list.
void ShowStorey(int s);
// The i-th panel stacked beside the view, or null.
CDialog* Panel(size_t i = 0);
// A field's text set, and a field typed into: clicked, its text replaced by the keys, then left
// (the panel stores what it holds when a field loses the focus).
void SetEdit(CDialog* d, UINT id, const char* text);
void TypeInto(CDialog* d, UINT id, const char* text);
// Keys typed into a grid of a dialog (child id): clicked, then the keys.
void TypeIntoGrid(CDialog* d, UINT gridId, const char* keys);
