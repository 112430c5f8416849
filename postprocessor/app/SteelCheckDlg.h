// SteelCheckDlg: what the steel-check display shows: the checked quantity and whether its
// largest value or its ratio to the limit is written (or nothing), with the data filter's
// button. It edits copies; OK stores the choice in the display, Cancel leaves it.
#pragma once

#include "doc/SteelCheck.h"
#include "desktop/dialogbases.h"

enum { kSteelTextTemplate = 244, kSteelQuantityFirst = 1232, kSteelKindFirst = 1227, kFilterButton = 1231 };

class CSfrChkTextDlg : public CMyDialog {
 public:
  explicit CSfrChkTextDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnFilter();

  int m_quantity, m_kind;

 protected:
  DECLARE_MESSAGE_MAP()
};

extern const DlgTemplate kSteelTextTpl;

// Picking steel beam-columns by their check ratios (the selection itself is SteelSelection).
enum : UINT { kCmdSteelSelect = 247 };
enum {
  kSteelSelTemplate = 246,
  kSelPickNow = 1234,
  kSelPickedModeFirst = 1235,
  kSelConditionFirst = 1237,
  kSelVal1 = 1239,
  kSelVal2 = 1240
};
// The ids of the seven quantity buttons, in order.
extern const UINT kSelQuantityIds[7];

class CSframeSelDlg : public CMyDialog {
 public:
  explicit CSframeSelDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  // Picks and stays open.
  void OnPickNow();
  SteelSelection m_sel;
  int m_runs = 0;

 protected:
  bool Select();
  DECLARE_MESSAGE_MAP()
};

extern const DlgTemplate kSteelSelTpl;
