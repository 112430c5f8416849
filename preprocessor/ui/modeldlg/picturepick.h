// picturepick: the small pop-up that offers the cells of the load pattern picture "lbload.gif"
// at a point of the screen and returns the one clicked (template 189).
#pragma once

#include <cstdint>
#include <memory>

#include "modeldlg/modeldlgids.h"
#include "ui/afxwin.h"

class PictureCellWnd;

class CPicturePickDlg : public CDialog {
 public:
  CPicturePickDlg(int x, int y, CWnd* parent = nullptr);
  ~CPicturePickDlg() override;
  BOOL OnInitDialog() override;
  void OnShowWindow(BOOL show, UINT status);
  LRESULT OnCellClicked(WPARAM index, LPARAM);
  // The 1-based cell chosen; -1 when the dialog was left without a choice.
  int32_t m_result = -1;
  int m_x, m_y;
  std::unique_ptr<PictureCellWnd> m_cells;

 protected:
  DECLARE_MESSAGE_MAP()
};
