// settingsdlgs: the settings dialogs of Vek: object snap switches (CSnapOptionsDlg), the
// unit system (CUnitSystemDlg), what the view displays (CDisplayOptionsDlg), the shown number
// ranges (CNumberRangeDlg), the general options (CSettingsDlg) and the reinforcement
// parameters (CReinforceParaDlg). Each exchanges plain fields; the Edit functions load them
// from the model and store them on OK only, so Cancel changes nothing.
#pragma once

#include "analysisdlg/dlgcommon.h"

enum : UINT {
  kSnapFirst = 1029,  // 1029 .. 1035
  kUnitFirst = 1031,
  kUnitConvert = 1036,  // radios 1031 .. 1035
  kDispNodes = 1029,
  kDispNodeNumbers = 1039,
  kDispLabelNames = 1404,
  kRangeNodeLabel = 1042,
  kRangeFirst = 1043,
  kRangeReset = 1402,  // edits 1043 + 4k .. 1045 + 4k
  kSetTextSize = 1110,
  kSetLoadScale = 1111,
  kSetTarget = 1112,
  kSetZoom = 1113,
  kSetAutosave = 1114,
  kSetNodeH = 1115,
  kSetNodeV = 1116,
  kSetTolerance = 1117,
  kSetTempCase = 1119,
  kSetFixLevel0 = 1120,
  kSetPrestressCase = 1121,
  kSetFormComb = 1122,
  kSetOutputForces = 1123,
  kSetSplit = 1124,
  kSetSplitMesh = 1125,
  kSetSplitStorey = 1126,
  kSetWallMerge = 1127,
  kSetShellCcw = 1128,
  kSetSol8r = 1129,
  kSetBuckling = 1130,
  kSetSelfWeight = 1131,
  kSetAutoPan = 1132,
  kSetHingedRegions = 1133,
  kSetUndo = 1403,
  kSetSubdivH = 1476,
  kSetSubdivV = 1477,
  kRfForm = 1121,
  kRfTensile = 1398,
  kRfCompressive = 1310,
  kRfBeamZone = 1400,
  kRfColumnZone = 1401,
  kRfSeismicZone = 1402,
  kRfMinRatio = 1072,
  kRfAxialRatio = 1073,
  kRfBeamDia = 1405,
  kRfBeamLegs = 1406,
  kRfColumnDia = 1407,
  kRfColumnLegs = 1408,
  kRfStirrup = 1403,
  kRfTorsion = 1063,
  kRfTorque = 1062,
};

class CSnapOptionsDlg : public CDialog {
 public:
  explicit CSnapOptionsDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  int m_check[7] = {};
};
// Loads the seven snap switches ('Y'/'N'), stores them on OK.
bool EditSnapOptions(CWnd* parent = nullptr);

class CUnitSystemDlg : public CDialog {
 public:
  explicit CUnitSystemDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  int m_code = -1;
  int m_convert = 0;
};
// Presets the current system and conversion on; on OK sets the chosen system, converting the
// model's quantities when asked.
bool EditUnitSystem(CWnd* parent = nullptr);

class CDisplayOptionsDlg : public CDialog {
 public:
  explicit CDisplayOptionsDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  static constexpr int kChecks = 26;
  int m_check[kChecks] = {};
  int m_labelMode = 0;
};
bool EditDisplayOptions(CWnd* parent = nullptr);

// The last record number of a shown kind (0 nodes, 1 beam-columns, 2 walls, 3 shells, 4
// solids); 0 for an empty table.
int LastRecordNumber(int kind);

class CNumberRangeDlg : public CDialog {
 public:
  explicit CNumberRangeDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnReset();
  NumberRange m_ranges[5];

 protected:
  DECLARE_MESSAGE_MAP()
};
// On OK the ranges are stored (a step of 0 becomes 1, a range given backwards is turned round)
// and the model is marked modified.
bool EditNumberRanges(CWnd* parent = nullptr);

class CSettingsDlg : public CDialog {
 public:
  explicit CSettingsDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  // Working copies, stored on OK.
  ProjectData m_project;
  DrawOptions m_draw;
  double m_tolerance;
};
bool EditSettings(CWnd* parent = nullptr);

class CReinforceParaDlg : public CRecordDlg<CDialog, ReinforceOptions> {
 public:
  explicit CReinforceParaDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  int m_form = 0;
};
bool EditReinforceOptions(CWnd* parent = nullptr);

extern const DlgTemplate kSnapOptionsTpl, kUnitSystemTpl, kDisplayOptionsTpl, kNumberRangeTpl, kSettingsTpl,
    kReinforceParaTpl;
