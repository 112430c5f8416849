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

class CLayerDlg : public CDialog {
 public:
  explicit CLayerDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  // A click on a row: column 0 renames (not layer 0), 1 picks the colour, 2 shows or hides.
  void OnCellClick(int row, int column);
  void OnSetCurrent();
  void OnShowAll();
  void OnInvert();
  void OnAddLayer();
  void OnDeleteLayer();
  // A new name for a row: refused (with the message) when another layer has it in any case.
  bool RenameLayer(int row, const CString& name);

  CDisplayList m_list;
  std::vector<int> m_tableIndex;
  std::vector<DrawingLayer> m_workLayers;
  int m_current = 0;

 protected:
  void ShowRow(int row);
  void ShowCurrent();
  DECLARE_MESSAGE_MAP()
};

class CStoreyDisplayDlg : public CDialog {
 public:
  explicit CStoreyDisplayDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCellClick(int row, int column);
  void OnShowAll();
  void OnInvert();

  CDisplayList m_list;
  std::vector<uint8_t> m_shownCopy;  // storeys -1 .. storeyCount

 protected:
  void ShowRow(int row);
  DECLARE_MESSAGE_MAP()
};
