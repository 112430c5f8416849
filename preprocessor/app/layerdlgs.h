// layerdlgs: the layer manager (CLayerDlg, "图层控制") and the storey display dialog
// (CStoreyDisplayDlg, "楼层显示"). Both work on copies and change the model only on OK.
//
// The layer manager renames, recolours, shows and hides, adds and deletes layers and chooses the
// current one; deleting a layer that existed when the dialog opened deletes its elements and the
// nodes left without elements, and clears the undo list (ApplyLayerEdit). Layer 0 keeps its name
// and cannot be deleted.
#pragma once

#include <vector>

#include "app/vekresources.h"
#include "desktop/dialogbases.h"
#include "desktop/displaylist.h"
#include "model/storeys.h"

// A dialog over a list whose rows each carry a shown switch (a layer, a storey): "show all" turns
// every row's switch on, "invert" flips every one, and each row is shown again.
class CShownRowsDlg : public CDialog {
 public:
  void OnShowAll();
  void OnInvert();

  CDisplayList m_list;

 protected:
  using CDialog::CDialog;
  virtual int RowCount() const = 0;
  virtual void SetShown(int row) = 0;
  virtual void FlipShown(int row) = 0;
  virtual void ShowRow(int row) = 0;
  DECLARE_MESSAGE_MAP()
};

class CLayerDlg : public CShownRowsDlg {
 public:
  explicit CLayerDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  // A click on a row: column 0 renames (not layer 0), 1 picks the colour, 2 shows or hides.
  void OnCellClick(int row, int column);
  void OnSetCurrent();
  void OnAddLayer();
  void OnDeleteLayer();
  // A new name for a row: refused (with the message) when another layer has it in any case.
  bool RenameLayer(int row, const CString& name);

  std::vector<int> m_tableIndex;
  std::vector<DrawingLayer> m_workLayers;
  int m_current = 0;

 protected:
  int RowCount() const override { return static_cast<int>(m_workLayers.size()); }
  void SetShown(int row) override { m_workLayers[static_cast<size_t>(row)].shown = 'Y'; }
  void FlipShown(int row) override;
  void ShowRow(int row) override;
  void ShowCurrent();
  DECLARE_MESSAGE_MAP()
};

class CStoreyDisplayDlg : public CShownRowsDlg {
 public:
  explicit CStoreyDisplayDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCellClick(int row, int column);

  std::vector<uint8_t> m_shownCopy;  // storeys -1 .. storeyCount

 protected:
  int RowCount() const override { return static_cast<int>(m_shownCopy.size()); }
  void SetShown(int row) override { m_shownCopy[static_cast<size_t>(row)] = 1; }
  void FlipShown(int row) override { m_shownCopy[static_cast<size_t>(row)] ^= 1; }
  void ShowRow(int row) override;
};
