// propertypanels: the panels that choose the current material and section, which the generation
// and property commands give to the elements picked next. They only set the current property;
// the commands that open them apply it.
#pragma once

#include <memory>

#include "parampanels.h"

class AutoHeightEdit;

enum : UINT {
  kMpText = 1012, kMpCombo = 1064, kMpLibrary = 1149,
  kPpMaterial = 1293, kPpSection = 1291, kPpConcrete = 1387, kPpSteel = 1068, kPpVariable = 1069, kPpHint = 1436,
};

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
extern const DlgTemplate kMaterialParaTpl, kPropertyTpl;
