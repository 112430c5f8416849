// FilterDlg: the data filter dialog.
#include "app/FilterDlg.h"

#include "app/OptionDlg.h"

// Edits a copy of a result filter in a modal dialog. The constructor fills working fields from the
// filter, DoDataExchange moves them to and from the controls and into the copy, and
// EditResultFilter hands the copy back only after OK.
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
  // A failed field leaves the copy untouched, so it never takes half of an edit.
  if (pDX->m_bSaveAndValidate && !pDX->m_bFailed) {
    m_filter.enabled = static_cast<uint8_t>(m_enabled != 0);
    // A negative mode means no radio button is chosen and is stored as 0.
    m_filter.mode = static_cast<uint8_t>(m_mode < 0 ? 0 : m_mode);
    m_filter.p1 = static_cast<float>(m_p1), m_filter.p2 = static_cast<float>(m_p2);
    m_filter.low = static_cast<float>(m_low), m_filter.high = static_cast<float>(m_high);
  }
}

bool EditResultFilter(ResultFilter& filter, bool allowPercentage, CWnd* parent) {
  CFilterDlg dlg(filter, allowPercentage, parent);
  // On Cancel the caller's filter keeps its values.
  if (dlg.DoModal() != IDOK) return false;
  filter.SetValues(dlg.m_filter);
  return true;
}
