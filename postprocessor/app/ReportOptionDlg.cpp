// ReportOptionDlg: the report options dialog.
#include "app/ReportOptionDlg.h"

#include "desktop/tablewnd.h"

const DlgTemplate kReportOptionTpl = {
    "计算报告形成选项",
    300,
    236,
    {{WndKind::Static,
      0xFFFF,
      "计算重力荷载时各工况应成的系数，重力荷载=单元总重量+各工况的竖向荷载×相应系数",
      8,
      6,
      284,
      18,
      false,
      {}},
     {WndKind::Static, kReportGridFrame, "", 8, 26, 140, 110, false, {}},
     {WndKind::GroupBox, 0xFFFF, "层间位移的计算方法(只对分层结构有效)", 156, 26, 136, 50, false, {}},
     {WndKind::Radio, kDriftAverage, "取各层节点位移平均值的差值", 162, 38, 126, 12, true, {}},
     {WndKind::Radio, kDriftColumns, "取各层柱和墙上下位移差的最大值", 162, 54, 126, 12, false, {}},
     {WndKind::GroupBox, 0xFFFF, "重心计算方法", 156, 82, 136, 50, false, {}},
     {WndKind::Radio, kCentreWeight, "按单元重量计算重心", 162, 94, 126, 12, true, {}},
     {WndKind::Radio, kCentreGravity, "按重力荷载计算重心", 162, 110, 126, 12, false, {}},
     {WndKind::Static, 0xFFFF, "报告的文件名：", 8, 144, 80, 10, false, {}},
     {WndKind::Edit, kReportPath, "", 8, 156, 220, 12, true, {}},
     {WndKind::Button, kReportBrowse, "浏览文件名...", 232, 155, 60, 14, true, {}},
     {WndKind::CheckBox, kReportDetail, "输出各层的详细结果", 8, 178, 200, 10, true, {}},
     {WndKind::Button, IDOK, "确定", 184, 212, 50, 14, true, {}},
     {WndKind::Button, IDCANCEL, "取消", 242, 212, 50, 14, true, {}}}};

BEGIN_MESSAGE_MAP(CReportOptionDlg, CMyDialog)
ON_BN_CLICKED(kReportBrowse, OnBrowse)
END_MESSAGE_MAP()

CReportOptionDlg::CReportOptionDlg(ReportOptionData& data, CWnd* parent)
    : CMyDialog(&kReportOptionTpl, parent), m_data(data) {}

CReportOptionDlg::~CReportOptionDlg() = default;

BOOL CReportOptionDlg::OnInitDialog() {
  m_grid = std::make_unique<CNumberTableWnd>(2, 1);
  CRect r = GetDlgItem(kReportGridFrame)->GetWindowRect();
  r.DeflateRect(1, 1);
  if (!m_grid->CreateGrid(r, this, kReportGrid)) {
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
    m_data.rows.clear();
    for (const GridLine& g : m_grid->m_values) m_data.rows.emplace_back(g.number, g.value);
  }
}

void CReportOptionDlg::OnBrowse() {
  CFileDialog fd(FALSE, "txt", GetDlgItem(kReportPath)->GetWindowText().GetString(),
                 OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLESIZING, "计算报告文件(*.txt)|*.txt||", this);
  if (fd.DoModal() == IDOK) GetDlgItem(kReportPath)->SetWindowText(fd.GetPathName());
}
