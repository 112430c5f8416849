// historysheet: the time-history sheet "时程分析参数输入、时间曲线定义以及把时间荷载施加到节点上
// 的对话框": the analysis parameters (dynparadlgs.h), the time curves (CTimeCurvePage) and the
// node group loading (CNodeGroupPage); and the earthquake wave picker over "dynamic.lib"
// (CWaveSelectDlg). The pages edit working copies; the sheet's OK replaces the model's curve
// table and load list by them, Cancel drops them.
#pragma once

#include <vector>

#include "analysisdlg/analysisdlgids.h"
#include "analysisdlg/curvepreview.h"
#include "analysisdlg/dlgcommon.h"
#include "analysisdlg/dynparadlgs.h"
#include "model/timehistory.h"

class CWaveSelectDlg : public CDialog {
 public:
  explicit CWaveSelectDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  CListPane m_list;
  int m_index = -1;  // the chosen wave after OK, -1 when none

 protected:
  DECLARE_MESSAGE_MAP()
};

// The picker, then the chosen wave read into the curve: true when a wave was read.
bool PickDynamicLibCurve(TimeCurve& curve, CWnd* parent = nullptr);

class CTimeCurvePage : public CMyPropertyPage {
 public:
  CTimeCurvePage();
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnSheetOK() override;
  void UpdateControls();
  void FillCombo();
  TimeCurve* Current();
  // The lowest number no curve of the copy has.
  int NextFreeNumber() const;

  void OnAdd();
  void OnDelete();
  void OnSelect();
  void OnRefresh();
  void OnImport();
  void OnLibrary();

  std::vector<TimeCurve> m_curves;  // the working copy, by ascending number
  int m_current = 0;                // the curve shown, 0 none
  CNumberTableWnd m_table;
  // The window that draws the current curve (it deletes itself when its window goes).
  CCurvePreviewDlg* m_preview = nullptr;
  void OnDestroy();
  void Preview(const std::vector<std::pair<float, float>>* points) {
    if (m_preview) m_preview->SetCurve(points);
  }

 protected:
  DECLARE_MESSAGE_MAP()
};

class CNodeGroupPage : public CMyPropertyPage {
 public:
  CNodeGroupPage();
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnSheetOK() override;
  void UpdateControls();
  const std::vector<TimeCurve>& Curves() const;

  void OnAdd();
  void OnDelete();
  void OnSelect();
  void OnCopy();

  std::vector<HistoryLoad> m_loads;  // the working copy
  int m_current = -1;
  CTimeCurvePage* m_curvePage = nullptr;

 protected:
  DECLARE_MESSAGE_MAP()
};

// The view command: the three pages in one sheet; true after OK (the model was changed).
bool EditTimeHistory(CWnd* parent = nullptr);
