// combinationdlg: the load and displacement combination dialog (CCombinationDlg) and the
// factor dialog of one combination (CCombFactorDlg). The list of the dialog holds the
// combinations in their text form; OK parses them back into the model's list (and into the
// other list too when "the same combinations" is checked), Cancel leaves both lists.
#pragma once

#include "analysisdlg/analysisdlgids.h"
#include "analysisdlg/dlgcommon.h"
#include "model/othersections.h"

class CCombFactorDlg : public CMyDialog {
 public:
  explicit CCombFactorDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  float m_E1 = 0, m_E2 = 0, m_E3 = 0, m_cact = 0;
  CNumberTableWnd m_table;
  std::vector<std::pair<int16_t, float>> m_items;  // (load case, factor) in and out
};

// The factors of one combination edited in CCombFactorDlg: true after OK (c then holds them).
bool EditCombination(Combination& c, CWnd* parent = nullptr);
// No load case factor and no earthquake or construction-stage factor above 0.00001.
bool IsEmptyCombination(const Combination& c);
// The information tip of item `index`: "组合1=工况1×1.20+2向地震×1.30".
CString CombinationTip(const Combination& c, int index);

class CCombinationDlg : public CDialog {
 public:
  // mode 1: load combinations, 0: displacement combinations.
  explicit CCombinationDlg(int mode = 1, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  std::vector<Combination>& Edited();
  std::vector<Combination>& Other();

  void OnAdd();
  void OnModify();
  void OnDelete();
  void OnClear();
  void OnLibrary();
  void OnNotepad();

  CListPane m_list;
  int m_same = 0;
  int m_mode = 1;

 protected:
  DECLARE_MESSAGE_MAP()
};

// The view commands: true after OK (the model was changed).
bool EditCombinations(int mode, CWnd* parent = nullptr);
