// axisgriddlg: the axis grid dialog (CAxisGridDlg): every grid of the model at once in working
// copies, one shown at a time with its type, placement, visibility and two tables of axis
// lines. Grids are added (at most 20) and deleted in the copies; OK replaces the model's grids
// by them, Cancel leaves the model's grids as they were.
#pragma once

#include "analysisdlg/analysisdlgids.h"
#include "analysisdlg/axisgridfields.h"
#include "analysisdlg/dlgcommon.h"

class CAxisGridDlg : public CMyDialog {
 public:
  explicit CAxisGridDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnType();
  void OnSelect();
  void OnAdd();
  void OnDelete();
  void FillCombo();
  // Captions and the eccentricity edits by the type of the radios.
  void ShowType(int type);

  std::vector<AxisGridFields> m_grids;
  int m_selected = -1;
  int m_type = -1;
  int m_elevations = 0;
  CNumberTableWnd m_lines1, m_lines2;

 protected:
  DECLARE_MESSAGE_MAP()
};

// The view command: true after OK.
bool EditAxisGrids(CWnd* parent = nullptr);
