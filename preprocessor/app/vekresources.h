// vekresources: the resources of Vek's main window: the main menu 280, the accelerator table 280,
// the eight toolbars with their button images, the texts of the status bar panes, and the control
// ids of the window's layer manager and storey display, stated once for their layouts (vekapp.rc)
// and the dialogs' code.
//
// The resources are registered with the platform layer once (RegisterVekResources) and loaded from
// there by id, as the frame, the owner-drawn menu and the tests do.
#pragma once

#include <vector>

#include "ui/afxwin.h"
#include "ui/menu.h"

enum : UINT {
  kVekResource = 280,  // menu, accelerators, icon and document strings of the main window
  kVekParamBar = 101,  // the docking parameter bar
  kPaneCoordinates = 149,
  kPaneStatus = 140,
  kPaneProgress = 150,
  kStatusBarCommand = 59393,
  kStringIdlePrompt = 57345,
  // the layer manager and the storey display (layerdlgs)
  kLayerList = 1066,
  kCurrentLayerText = 1046,
  kSetCurrentLayer = 1047,
  kShowAllRows = 1067,
  kInvertRows = 1068,
  kAddLayer = 1049,
  kDeleteLayer = 1048,
  kStoreyList = 1051,
};
extern const DlgTemplate kLayerDlgTemplate, kStoreyDisplayTemplate;

// The eight toolbars in the frame's order: id, title.
struct VekToolbar {
  UINT id;
  const char* title;
};
inline constexpr VekToolbar kVekToolbars[8] = {{219, "常用工具栏"}, {218, "生成工具栏"}, {225, "属性工具栏"},
                                               {227, "荷载工具栏"}, {223, "节点工具栏"}, {216, "显示控制工具栏"},
                                               {250, "查看工具栏"}, {241, "编辑工具栏"}};

// Plane-element commands that some toolbar resources still carry; the frame removes their buttons.
inline constexpr UINT kPlaneElementButtons[4] = {300, 301, 303, 304};

void RegisterVekResources();
const std::vector<MenuItem>& VekMainMenu();
const std::vector<Accelerator>& VekAccelerators();
// The tool tip and status text of a command ("status text\ntool tip"), empty when it has none.
CString VekCommandTip(UINT id);
// "坐标显示，立面下为局部坐标" for 149, " " for 140 and 150 (the status panes' first texts);
// the idle prompt for 57345.
CString VekString(UINT id);

// Every command id of a menu tree, pop-ups walked (separators and pop-up titles left out).
void CollectVekMenuIds(const std::vector<MenuItem>& items, std::vector<UINT>& ids);

// A toolbar's buttons with the plane-element buttons taken out, then, scanning from the last button
// to the first, every separator dropped that a separator or the end follows (the frame's clean-up of
// a loaded toolbar): no two separators stay together and none ends the bar.
std::vector<UINT> CleanToolbarButtons(const std::vector<UINT>& buttons);
