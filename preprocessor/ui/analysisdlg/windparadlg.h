// windparadlg: the wind load parameters of the two wind directions (CWindParaDlg): basic
// pressures, angles and windward widths, the building's height and period, the code's
// categories, the switches of the vibration factor and of the shape coefficients' conversion,
// and the table of mode-shape values at points that replaces the code's approximate shape.
// It edits copies; OK stores them and rescales the mode shapes, Cancel changes nothing.
#pragma once

#include "analysisdlg/dlgcommon.h"
#include "wind/wind.h"

enum : UINT {
  kWdConvert1 = 1054,
  kWdConvert2 = 1055,
  kWdVibration = 1056,
  kWdGroundZ = 1057,
  kWdPressure1 = 1058,
  kWdPressure2 = 1059,
  kWdAngle1 = 1060,
  kWdAngle2 = 1061,
  kWdPeriod = 1062,
  kWdTerrainA = 1063,
  kWdTerrainB = 1064,
  kWdTerrainC = 1065,
  kWdBase1 = 1066,
  kWdTop1 = 1067,
  kWdBase2 = 1068,
  kWdTop2 = 1069,
  kWdTerrainD = 1070,
  kWdTable = 1084,
  kWdHeight = 1256,
  kWdEta = 1257,
  kWdMain = 1347,
  kWdCladding = 1348,
  kWdSteel = 1349,
  kWdSteelInfill = 1350,
  kWdConcrete = 1351,
  kWdTower = 1352,
  kWdCodeShape = 1353,
  kWdChain = 1354,
  kWdImport = 1355,
};

class CWindParaDlg : public CRecordDlg<CMyDialog, WindParams> {
 public:
  explicit CWindParaDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // The point table and its controls only without the code's approximate mode shape.
  void UpdateEnabling();
  void OnImport();
  int m_convert[2];
  CTableWnd m_table;

 protected:
  // The parameters, and the two directions' conversion switches kept in the project.
  void Commit() override;
  DECLARE_MESSAGE_MAP()
};

// The view command "输入风荷载参数": true after OK (the model was changed).
bool EditWindParameters(CWnd* parent = nullptr);

extern const DlgTemplate kWindParaTpl;
