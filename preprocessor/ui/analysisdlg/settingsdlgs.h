// settingsdlgs: the settings dialogs of Vek: object snap switches (CSnapOptionsDlg), the
// unit system (CUnitSystemDlg), what the view displays (CDisplayOptionsDlg), the shown number
// ranges (CNumberRangeDlg), the general options (CSettingsDlg) and the reinforcement
// parameters (CReinforceParaDlg). Each exchanges plain fields; the Edit functions load them
// from the model and store them on OK only, so Cancel changes nothing.
#pragma once

#include <array>

#include "analysisdlg/analysisdlgids.h"
#include "analysisdlg/dlgcommon.h"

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

// The rows of the number-range dialog, one a slot of the display's number filter
// (ElementFilter::ranges): the nodes' and each registered element kind's, with the label of its
// row and the last record number of its table (0 for an empty table, or a slot no kind holds).
struct NumberRangeRow {
  const char* label = nullptr;
  int last = 0;
};
std::array<NumberRangeRow, ElementFilter::kSlots> NumberRangeRows();

class CNumberRangeDlg : public CDialog {
 public:
  explicit CNumberRangeDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnReset();
  NumberRange m_ranges[ElementFilter::kSlots];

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
