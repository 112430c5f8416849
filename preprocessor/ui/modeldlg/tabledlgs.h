// tabledlgs: the dialogs that edit a list in a grid: the storey heights (template 212), the
// prescribed displacement panel with its values per load case (templates 258 and 259), the
// construction stages (template 328) and the named elevations (template 252).
#pragma once

#include <memory>
#include <vector>

#include "desktop/dialogbases.h"
#include "model/vekstore.h"
#include "modeldlg/inputpanel.h"
#include "modeldlg/modeldlgids.h"

class CNumberTableWnd;
class CTableWnd;

class CStoreyHeightDlg : public CMyDialog {
 public:
  explicit CStoreyHeightDlg(CWnd* parent = nullptr);
  ~CStoreyHeightDlg() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnShowWindow(BOOL show, UINT status);
  // (storey, height) rows: filled by the caller before DoModal, read after OK.
  std::vector<std::vector<double>> m_rows;
  std::unique_ptr<CNumberTableWnd> m_table;

 protected:
  DECLARE_MESSAGE_MAP()
};

// The storey height question of the storey command answered by the dialog.
bool StoreyHeightsByDialog(std::vector<std::vector<double>>& rows);

class CNodeDispDlg : public CInputPanel {
 public:
  CNodeDispDlg(int editable, CWnd* parent = nullptr);
  ~CNodeDispDlg() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnValues();
  void OnPick();
  void OnDelete();
  LRESULT OnPickedDirection(WPARAM wParam, LPARAM);
  // The description pane and the labels after a transfer out.
  void Refresh();
  int m_editable;

 protected:
  DECLARE_MESSAGE_MAP()
};

class CNodeDispValuesDlg : public CMyDialog {
 public:
  explicit CNodeDispValuesDlg(CWnd* parent = nullptr);
  ~CNodeDispValuesDlg() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  std::unique_ptr<CNumberTableWnd> m_table;
};

class CConstructActDlg : public CMyDialog {
 public:
  explicit CConstructActDlg(CWnd* parent = nullptr);
  ~CConstructActDlg() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnMode(UINT id);
  void ApplyEnabling();
  int m_on, m_mode;
  BYTE m_perStep;
  std::vector<int16_t> m_steps;
  std::unique_ptr<CTableWnd> m_grid;

 protected:
  DECLARE_MESSAGE_MAP()
};

class CNamedElevationDlg : public CMyDialog {
 public:
  explicit CNamedElevationDlg(CWnd* parent = nullptr);
  ~CNamedElevationDlg() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  std::unique_ptr<CTableWnd> m_grid;
};

// Removes every prescribed displacement of the selected nodes and deselects them.
void DeleteNodeDispsOfSelectedNodes();
