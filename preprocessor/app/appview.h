// appview: the view of Vek's window program. CVekAppView adds to CVekView (drawing, printing,
// picture export) the command handlers of the menus, toolbars and accelerators: viewing, display,
// parameters, files, undo and redo, and the model commands; and the one update handler that
// enables, checks and renames their items by the state rules (cmdstate.h).
//
// The model commands are started as input operations by the interaction part of the program,
// which plugs itself in through ModelCommandHooks (modelcommandhooks.h); commands whose dialog
// stands alone run it here.
#pragma once

#include <map>
#include <vector>

#include "app/modelcommandhooks.h"
#include "viewwindow/vekview.h"

class CVekAppView : public CVekView {
  DECLARE_DYNCREATE(CVekAppView)
 public:
  CVekAppView();
  bool OnCmdMsg(UINT nID, int nCode, void* pExtra, bool probe = false) override;
  // Every command id the view handles.
  static std::vector<UINT> HandledCommands();
  // The commands that open a stand-in in place of a dialog not yet built, with the dialog's title.
  static const std::map<UINT, const char*>& StandInCommands();

  // The whole model in the view on the current work plane (now, or at the first size when the
  // window has none yet).
  // keepView: the project brought its own view (direction, pan centres and zoom), which stays.
  void FitToModel(bool keepView = false);
  void OnSize(UINT type, int cx, int cy);
  // After the view's own handling, the main frame's coordinate pane shows the point under the
  // cursor: the snapped point while a point input has one, else the cursor on the work plane.
  void OnMouseMove(UINT flags, CPoint p);
  // The window's size reaches the view transform before each screen picture (the window layer
  // paints at the current size without a separate size message).
  void OnDraw(CDC* pDC) override;

  // Undo and redo of one command's group; the document is marked modified and the scene redrawn.
  void OnEditUndo();
  void OnEditRedo();

 private:
  // Runs the command; when it emptied an undo history that held steps, the user is told.
  void Run(UINT id);
  void RunCommand(UINT id);
  bool Update(UINT id, CCmdUI* ui);
  // Marks the document modified and, when asked, redraws the scene.
  void Changed(bool redraw = true);
  void RunModelCommand(UINT id);
  bool m_fitPending = true;
  bool m_keepView = false;
  DECLARE_MESSAGE_MAP()
};
