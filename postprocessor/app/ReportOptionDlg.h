// ReportOptionDlg: the options asked before the calculation report is written: the gravity
// factor per load case (a two-column number grid), the storey drift method, the centre-of-gravity
// method, the detail flag and the report's file name. It edits a ReportOptionData that the
// caller loaded from the report model and saves back on OK.
#pragma once

#include <memory>

#include "doc/ReportOptions.h"
#include "desktop/dialogbases.h"

class CNumberTableWnd;

enum {
  kReportOptionTemplate = 241,
  kReportGridFrame = 1163,
  kReportGrid = 502,
  kDriftAverage = 1220,
  kDriftColumns = 1221,
  kCentreWeight = 1222,
  kCentreGravity = 1223,
  kReportPath = 1224,
  kReportBrowse = 1225,
  kReportDetail = 1197,
};

class CReportOptionDlg : public CMyDialog {
 public:
  CReportOptionDlg(ReportOptionData& data, CWnd* parent = nullptr);
  ~CReportOptionDlg() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnBrowse();
  CNumberTableWnd* Grid() const { return m_grid.get(); }

  ReportOptionData& m_data;

 protected:
  std::unique_ptr<CNumberTableWnd> m_grid;
  DECLARE_MESSAGE_MAP()
};

extern const DlgTemplate kReportOptionTpl;
