// ParamPanel: the modeless panel "当前公共参数". It chooses the working platform (3-D or an
// elevation), the storeys shown, and the current load case, combinations, mode, time-history
// step, spectrum direction, buckling mode and construction step the result commands use. Each
// choice stores the parameter (counted from 1), gives the focus back to the view and lets the
// result display refresh what it shows.
#pragma once

#include "ui/afxwin.h"

class CPostaView;

enum {
  kPanelPlatform = 1160,
  kPanelStoreys = 1202,
  kPanelStoreyElevation = 1203,
  kPanelLoadCase = 1162,
  kPanelDispComb = 1164,
  kPanelLoadComb = 1165,
  kPanelMode = 1166,
  kPanelHistStep = 1167,
  kPanelSpecDir = 1168,
  kPanelBuckle = 1169,
  kPanelConstrStep = 1170
};

extern const DlgTemplate kParamPanelTemplate;

class ParamPanel : public CDialog {
 public:
  explicit ParamPanel(CPostaView* view) : CDialog(&kParamPanelTemplate, nullptr), m_view(view) {}
  BOOL OnInitDialog() override;
  // Fills the eight parameter lists from the job's counts and the storey lists from the storey
  // records; lists of count 0 are disabled.
  void FillSelectors();
  // Entries from 7 on: the named elevations; then the entry of the active platform.
  void FillElevationCombo(bool refill);
  // The platform list shows the active platform (after a command changed it).
  void ShowPlatform();
  // Selects entry `index` of list `id` as the user would (the handler runs).
  void Choose(UINT id, int index);
  void OnOK() override {}
  void OnCancel() override;
  // Over the view's bottom left corner (screen coordinates), keeping the panel's size; minimised
  // when the view is less than 5 pixels high.
  void PlaceOverView();
  // The view changed its size or place: a panel still where PlaceOverView put it follows the
  // corner (the frame's first placement arrives after the panel's on some window systems); one
  // the user moved stays where it was put.
  void FollowView();
  // Entry 4: the current elevation saved under a name the user gives (a name in use is refused).
  void NameCurrentElevation();

 protected:
  void OnParameter(UINT id);
  void OnLoadCase() { OnParameter(kPanelLoadCase); }
  void OnDispComb() { OnParameter(kPanelDispComb); }
  void OnLoadComb() { OnParameter(kPanelLoadComb); }
  void OnMode() { OnParameter(kPanelMode); }
  void OnHistStep() { OnParameter(kPanelHistStep); }
  void OnSpecDir() { OnParameter(kPanelSpecDir); }
  void OnBuckle() { OnParameter(kPanelBuckle); }
  void OnConstrStep() { OnParameter(kPanelConstrStep); }
  void OnStoreys();
  void OnStoreyElevation();
  void OnPlatform();
  // Deactivated, the panel keeps its active look (answered without the default handling).
  LRESULT OnNcActivate(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void Redraw();
  CPostaView* m_view;
  CRect m_placed;  // where PlaceOverView last put the panel (empty: never)
};
