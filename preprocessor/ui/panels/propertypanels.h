// propertypanels: the panels that choose the current material and section, which the generation
// and property commands give to the elements picked next. They only set the current property;
// the commands that open them apply it.
#pragma once

#include <memory>

#include "gdi/dibimage.h"
#include "panels/panelids.h"
#include "panels/parampanels.h"

class AutoHeightEdit;

// "截面参数": the current section family and section, its description and a picture of its shape.
class CSectionParaDlg : public CParamPanel {
 public:
  CSectionParaDlg(bool noLibrary, CWnd* parent = nullptr);
  ~CSectionParaDlg() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnSelect();
  void OnFamily(UINT);
  void OnLibrary();
  void OnHint();
  void OnPaint();
  // The combo from the family's table, the family's current section selected, then Refresh.
  void Fill();
  // The description of the current section and the choice of its picture cell.
  void Refresh();
  bool m_noLibrary;
  int m_family = 0;
  std::unique_ptr<AutoHeightEdit> m_text;
  DibImage m_bigPicture, m_steelPicture;
  bool m_picturesFound = false;
  // The shape shown over static 1126: a cell of one of the two pictures, or none.
  const DibImage* m_strip = nullptr;
  int m_cell = -1;

 protected:
  DECLARE_MESSAGE_MAP()
};

// The description of section `number` (1-based) of the family (0 concrete, 1 steel, 2 variable);
// empty when the number is 0 or beyond the table.
CString SectionDescription(int family, int number);

// "材料参数": the current material ("删除已有材料": none) with its description.
class CMaterialParaDlg : public CParamPanel {
 public:
  CMaterialParaDlg(bool noLibrary, CWnd* parent = nullptr);
  ~CMaterialParaDlg() override;
  BOOL OnInitDialog() override;
  void OnSelect();
  void OnLibrary();
  // The combo from the material table, the current material selected, its description shown.
  void Fill();
  bool m_noLibrary;
  std::unique_ptr<AutoHeightEdit> m_text;

 protected:
  DECLARE_MESSAGE_MAP()
};

// "材料与截面属性": the current material and, with the section part, the family and section.
class CPropertyDlg : public CParamPanel {
 public:
  explicit CPropertyDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnMaterial();
  void OnSection();
  void OnHint();
  void FillSections();
  int m_withSections = 0;  // set by the opener before the window is made

 protected:
  DECLARE_MESSAGE_MAP()
};

// The description of a material in the material panel.
CString MaterialDescription(int number);

extern const char* const kSteelMaterialHint;
