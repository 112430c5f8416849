// steellibdlg: the steel section library dialog (template 180 "钢截面库维护对话框"). It keeps the
// library rules of the other section dialogs (working copy, add, rename, export, OK and Cancel);
// a standard section's designation is edited through a row of controls built for its pattern
// (fixed texts, catalogue lists and number boxes) and composed again from them.
#pragma once

#include <memory>
#include <vector>

#include "analysisdlg/analysisdlgids.h"
#include "gdi/dibimage.h"
#include "model/tables.h"
#include "modeldlg/libentries.h"
#include "ui/afxwin.h"

class PictureCellWnd;

class CSteelSectionLibDlg : public CLibraryDlg<SfrSect> {
 public:
  explicit CSteelSectionLibDlg(CWnd* parent = nullptr);
  ~CSteelSectionLibDlg() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnExport();
  void OnCustom();
  void OnPaint();
  LRESULT OnCellClicked(WPARAM index, LPARAM);
  // Builds the designation editor of the selected pattern again.
  void RebuildEditor();
  // The designation the editor's controls compose.
  CString ComposeDesignation() const;

  int m_pattern = -1;
  int m_grade = 2, m_lacing = 0;
  std::vector<int> m_fieldTypes;
  std::vector<std::unique_ptr<CWnd>> m_fields;
  std::unique_ptr<PictureCellWnd> m_cells;
  DibImage m_picture;
  bool m_pictureLoaded = false;

 protected:
  DECLARE_MESSAGE_MAP()
};
