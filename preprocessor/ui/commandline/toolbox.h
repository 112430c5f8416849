// toolbox: the tool box "常用工具与按钮", the small floating window that holds what an
// interactive command consults while it runs: the generation method (and the arc definition
// when the method is an arc), the selection method, the pick mode, the work storey and the
// storey range of selection, the current load case, the object-snap switches and the current
// drawing layer, with a small axis symbol of the current view. There is one per process
// (TheToolBox()); it edits values that live in the model store (toolboxsettings.h), so a command
// reads them whether or not the window exists.
#pragma once
#include <functional>

#include "desktop/dialogbases.h"
#include "model/vekstore.h"

// Control ids of template 132.
enum ToolBoxControl : UINT {
  kTbCurveKind = 1042,
  kTbGeneration = 1041,
  kTbPickMode = 1030,
  kTbStorey = 1341,
  kTbWorkLevel = 1027,
  kTbStoreyRange = 1025,
  kTbSelection = 1026,
  kTbLoadCase = 1037,
  kTbLayer = 1007,
  kTbAxis = 1003,
  kTbSnapOn = 1009,
  kTbSnapOptions = 1008,
};

extern const DlgTemplate kToolBoxTpl;

// What the tool box starts that lives elsewhere. Unset: nothing happens (and the layer manager
// counts as cancelled).
struct ToolBoxHooks {
  static constexpr PartLife kLife = PartLife::kSession;
  // The layer manager dialog, modal; true when confirmed.
  std::function<bool()> editLayers;
  // The object-snap options command of the snap tracker.
  std::function<void()> editSnapOptions;
};
inline ToolBoxHooks& ToolBoxLink() { return Model().part<ToolBoxHooks>(); }

class ToolBox : public CModelessDialog {
  DECLARE_DYNAMIC(ToolBox)
 public:
  explicit ToolBox(CWnd* parent = nullptr);
  ~ToolBox() override;
  BOOL OnInitDialog() override;

  void ShowWorkLevel();
  void ShowSelectMode();
  void ShowPickMode();
  void ShowCurrentLoadCase();
  void ShowSnapOptions();
  void FillLayerCombo();
  // Refills the generation methods for the current operation (only when its code changed, with
  // onlyWhenChanged); a method the list does not offer becomes 1.
  void UpdateOperationOptions(bool onlyWhenChanged);
  // The arc definition 1-6 while its list is shown and has a selection, else 0.
  int GetCurveKind();

  // Handlers.
  void OnSelchangeGeneration();
  void OnSelchangeCurveKind();
  void OnSelchangeSelection();
  void OnSelchangePickMode();
  void OnSelchangeStorey();
  void OnWorkLevel();
  void OnStoreyRange();
  void OnLoadCase();
  void OnSelchangeLayer();
  void OnSnapOn();
  void OnSnapOptions();
  void OnUpdateSnapOn(CCmdUI* ui);
  void OnUpdateStoreyRange(CCmdUI* ui);
  void OnUpdateWorkLevel(CCmdUI* ui);
  void OnUpdateStorey(CCmdUI* ui);
  void OnPaint();

  int m_lastCode = -1;  // the operation code combo 1041 was last filled for

 protected:
  CComboBox* Combo(UINT id) const { return static_cast<CComboBox*>(GetDlgItem(id)); }
  void LayOutCurveKind();
  void FocusView();
  DECLARE_MESSAGE_MAP()
};

// The tool box of the process, or null while there is none.
ToolBox* TheToolBox();
