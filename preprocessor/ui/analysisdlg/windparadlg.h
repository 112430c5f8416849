// windparadlg: the wind load parameters of the two wind directions (CWindParaDlg): basic
// pressures, angles and windward widths, the building's height and period, the code's
// categories, the switches of the vibration factor and of the shape coefficients' conversion,
// and the table of mode-shape values at points that replaces the code's approximate shape.
// It edits copies; OK stores them and rescales the mode shapes, Cancel changes nothing.
#pragma once

#include "analysisdlg/analysisdlgids.h"
#include "analysisdlg/dlgcommon.h"
#include "wind/wind.h"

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
