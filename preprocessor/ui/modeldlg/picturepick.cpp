// picturepick: the load pattern picker.
#include "modeldlg/picturepick.h"

#include "model/interaction.h"
#include "modeldlg/modeldlghooks.h"
#include "modeldlg/placechild.h"
#include "viewwindow/scrollingwnd.h"

BEGIN_MESSAGE_MAP(CPicturePickDlg, CDialog)
ON_WM_SHOWWINDOW()
ON_MESSAGE(0x400 + 10, OnCellClicked)
END_MESSAGE_MAP()

CPicturePickDlg::CPicturePickDlg(int x, int y, CWnd* parent)
    : CDialog(&kPicturePickTpl, parent), m_x(x), m_y(y), m_cells(std::make_unique<PictureCellWnd>()) {}

// Defined here, where PictureCellWnd is a complete type, as the unique_ptr needs to delete it.
CPicturePickDlg::~CPicturePickDlg() = default;

BOOL CPicturePickDlg::OnInitDialog() {
  // On failure the dialog has already been ended with IDCANCEL, so nothing more is set up.
  if (!PlacePictureCells(this, kPickFrame, m_cells.get())) return TRUE;
  m_cells->SetColumns(2);
  m_cells->LoadPicture(ProgramFilePath("lbload.gif").c_str());
  return CDialog::OnInitDialog();
}

void CPicturePickDlg::OnShowWindow(BOOL show, UINT) {
  if (!show) return;
  const CRect w = GetWindowRect();
  // Moves the window to the requested point and keeps its size.
  MoveWindow(CRect(m_x, m_y, m_x + w.Width(), m_y + w.Height()), FALSE);
}

LRESULT CPicturePickDlg::OnCellClicked(WPARAM index, LPARAM) {
  // The cell index counts from 0, the result from 1: the first cell gives 1.
  m_result = static_cast<int32_t>(index) + 1;
  EndDialog(IDOK);
  return 0;
}
