// ReportOptionDlg: the report options dialog.
#include "app/ReportOptionDlg.h"

#include "desktop/tablewnd.h"

// Edits the caller's ReportOptionData in place through a reference, so that data must outlive the
// dialog. The load-case grid is created before the base initialisation because the first data
// exchange fills it, and later exchanges carry rows, radio choices, path and detail flag in either
// direction.
BEGIN_MESSAGE_MAP(CReportOptionDlg, CMyDialog)
ON_BN_CLICKED(kReportBrowse, OnBrowse)
END_MESSAGE_MAP()

CReportOptionDlg::CReportOptionDlg(ReportOptionData& data, CWnd* parent)
    : CMyDialog(&kReportOptionTpl, parent), m_data(data) {}

// Defaulted here, where CNumberTableWnd is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete.
CReportOptionDlg::~CReportOptionDlg() = default;

BOOL CReportOptionDlg::OnInitDialog() {
  m_grid = std::make_unique<CNumberTableWnd>(2, 1);
  CRect r = GetDlgItem(kReportGridFrame)->GetWindowRect();
  r.DeflateRect(1, 1);
  if (!m_grid->CreateGrid(r, this, kReportGrid)) {
    // With m_grid null, DoDataExchange skips the grid steps.
    m_grid.reset();
    AfxMessageBox("内存不够, 无法继续!");
    EndDialog(IDCANCEL);
    return TRUE;
  }
  m_grid->SetCellText(0, 1, "工况号");
  m_grid->SetCellText(0, 2, "重力荷载系数");
  m_grid->SetColumnRatio(0.6);
  CMyDialog::OnInitDialog();
  if (!m_data.detailEnabled) GetDlgItem(kReportDetail)->EnableWindow(FALSE);
  return TRUE;
}

void CReportOptionDlg::DoDataExchange(CDataExchange* pDX) {
  const bool save = pDX->m_bSaveAndValidate;
  if (!save && m_grid) {
    m_grid->m_values.clear();
    for (const auto& [lc, factor] : m_data.rows) {
      GridLine g;
      g.number = lc;
      g.value = factor;
      m_grid->m_values.push_back(g);
    }
  }
  DDX_Radio(pDX, kDriftAverage, m_data.driftMethod);
  DDX_Radio(pDX, kCentreWeight, m_data.centreMethod);
  DDX_Text(pDX, kReportPath, m_data.path);
  if (m_grid) m_grid->ExchangeValues(save);
  DDX_Check(pDX, kReportDetail, m_data.detail);
  if (save && m_grid) {
    // The rows are rebuilt from the grid, so ExchangeValues has to run first to bring m_values up
    // to date.
    m_data.rows.clear();
    for (const GridLine& g : m_grid->m_values) m_data.rows.emplace_back(g.number, g.value);
  }
}

void CReportOptionDlg::OnBrowse() {
  CFileDialog fd(FALSE, "txt", GetDlgItem(kReportPath)->GetWindowText().GetString(),
                 OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLESIZING, "计算报告文件(*.txt)|*.txt||", this);
  if (fd.DoModal() == IDOK) GetDlgItem(kReportPath)->SetWindowText(fd.GetPathName());
}
