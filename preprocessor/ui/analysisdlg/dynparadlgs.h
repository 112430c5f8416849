// dynparadlgs: the parameter dialogs of the dynamic analyses: natural modes (CEigenParaDlg),
// response spectrum (CSpectrumParaDlg) and the first page of the time-history sheet
// (CHistoryParaPage). Each edits a copy of its record; OK (the sheet's OK for the page)
// stores the copy, Cancel leaves the model as it was.
#pragma once

#include "analysisdlg/analysisdlgids.h"
#include "analysisdlg/dlgcommon.h"
#include "model/settings.h"
#include "model/timehistory.h"

class CEigenParaDlg : public CRecordDlg<CMyDialog, EigenOptions> {
 public:
  explicit CEigenParaDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // Every control but the switch itself is enabled exactly when modes are computed.
  void UpdateEnabling();
  CNumberTableWnd m_table;

 protected:
  DECLARE_MESSAGE_MAP()
};

class CSpectrumParaDlg : public CRecordDlg<CMyDialog, SpectrumData> {
 public:
  explicit CSpectrumParaDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // Enabling, labels and hint by the spectrum kind of the radios.
  void OnKind();
  CNumberTableWnd m_modes, m_curve;

 protected:
  void Commit() override;
  DECLARE_MESSAGE_MAP()
};

class CHistoryParaPage : public CMyPropertyPage {
 public:
  CHistoryParaPage();
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnSheetOK() override;
  void OnMethod();
  HistoryData m_rec;
  CNumberTableWnd m_table;

 protected:
  DECLARE_MESSAGE_MAP()
};

// Run from the view commands: true after OK (the record then holds the new values).
bool EditEigenOptions(CWnd* parent = nullptr);
bool EditSpectrumData(CWnd* parent = nullptr);
