// FilterDlg: the data filter dialog.
#include "app/FilterDlg.h"

#include "app/OptionDlg.h"

const DlgTemplate kFilterDlgTpl = {
    "数据过滤功能的参数输入对话框",
    300,
    150,
    {{WndKind::CheckBox, kFilterEnabled, "数据过滤功能有效", 8, 8, 200, 10, true, {}},
     {WndKind::Radio,
      kFilterModeFirst,
      "数据的绝对值必须落在所有数据最大绝对值的两个百分比p1和p2之间",
      8,
      26,
      284,
      10,
      true,
      {}},
     {WndKind::Radio, kFilterModeFirst + 1, "数据必须大于等于LOW 并且 小于等于HIGH", 8, 40, 284, 10, false, {}},
     {WndKind::Radio, kFilterModeFirst + 2, "数据必须小于等于LOW 或者 大于等于HIGH", 8, 54, 284, 10, false, {}},
     {WndKind::Static, 0xFFFF, "百分比 p1", 8, 74, 50, 10, false, {}},
     {WndKind::Edit, kFilterP1, "", 60, 72, 60, 12, true, {}},
     {WndKind::Static, 0xFFFF, "百分比 p2", 150, 74, 50, 10, false, {}},
     {WndKind::Edit, kFilterP2, "", 202, 72, 60, 12, true, {}},
     {WndKind::Static, 0xFFFF, "数值 LOW", 8, 92, 50, 10, false, {}},
     {WndKind::Edit, kFilterLow, "", 60, 90, 60, 12, true, {}},
     {WndKind::Static, 0xFFFF, "数值 HIGH", 150, 92, 50, 10, false, {}},
     {WndKind::Edit, kFilterHigh, "", 202, 90, 60, 12, true, {}},
     {WndKind::Button, IDOK, "确定", 180, 128, 50, 14, true, {}},
     {WndKind::Button, IDCANCEL, "取消", 240, 128, 50, 14, true, {}}}};

CFilterDlg::CFilterDlg(const ResultFilter& filter, bool allowPercentage, CWnd* parent)
    : CMyDialog(&kFilterDlgTpl, parent),
      m_filter(filter),
      m_allowPercentage(allowPercentage),
      m_enabled(filter.enabled),
      m_mode(filter.mode),
      m_p1(filter.p1),
      m_p2(filter.p2),
      m_low(filter.low),
      m_high(filter.high) {}

BOOL CFilterDlg::OnInitDialog() {
  CMyDialog::OnInitDialog();
  if (!m_allowPercentage) GetDlgItem(kFilterModeFirst)->EnableWindow(FALSE);
  return TRUE;
}

void CFilterDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Check(pDX, kFilterEnabled, m_enabled);
  DDX_Radio(pDX, kFilterModeFirst, m_mode);
  TextInRange(pDX, kFilterP1, m_p1, 0.0, 100.0);
  TextInRange(pDX, kFilterP2, m_p2, 0.0, 100.0);
  DDX_Text(pDX, kFilterLow, m_low);
  DDX_Text(pDX, kFilterHigh, m_high);
  if (pDX->m_bSaveAndValidate && !pDX->m_bFailed) {
    m_filter.enabled = static_cast<uint8_t>(m_enabled != 0);
    m_filter.mode = static_cast<uint8_t>(m_mode < 0 ? 0 : m_mode);
    m_filter.p1 = static_cast<float>(m_p1), m_filter.p2 = static_cast<float>(m_p2);
    m_filter.low = static_cast<float>(m_low), m_filter.high = static_cast<float>(m_high);
  }
}

bool EditResultFilter(ResultFilter& filter, bool allowPercentage, CWnd* parent) {
  CFilterDlg dlg(filter, allowPercentage, parent);
  if (dlg.DoModal() != IDOK) return false;
  filter.SetValues(dlg.m_filter);
  return true;
}
