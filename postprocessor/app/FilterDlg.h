// FilterDlg: the data filter's parameters: on or off, the rule (a percentage band of the largest
// magnitude, inside a value band, outside a value band) and its bounds. It edits a copy; OK
// hands the copy to the filter (bounds given the wrong way round are swapped there).
#pragma once

#include "doc/ResultDisplay.h"
#include "desktop/dialogbases.h"

enum {
  kFilterTemplate = 242,
  kFilterEnabled = 1197,
  kFilterModeFirst = 1227,
  kFilterP1 = 1230,
  kFilterP2 = 1231,
  kFilterLow = 1232,
  kFilterHigh = 1233,
};

class CFilterDlg : public CMyDialog {
 public:
  // allowPercentage 0: the percentage rule is not offered (its button disabled).
  CFilterDlg(const ResultFilter& filter, bool allowPercentage, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  ResultFilter m_filter;
  bool m_allowPercentage;
  int m_enabled, m_mode;
  double m_p1, m_p2, m_low, m_high;
};

// Runs the dialog on the filter; true after OK (the filter then holds the new values).
bool EditResultFilter(ResultFilter& filter, bool allowPercentage, CWnd* parent = nullptr);

extern const DlgTemplate kFilterDlgTpl;
