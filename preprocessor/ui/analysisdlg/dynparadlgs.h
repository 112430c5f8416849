// dynparadlgs: the parameter dialogs of the dynamic analyses: natural modes (CEigenParaDlg),
// response spectrum (CSpectrumParaDlg) and the first page of the time-history sheet
// (CHistoryParaPage). Each edits a copy of its record; OK (the sheet's OK for the page)
// stores the copy, Cancel leaves the model as it was.
#pragma once

#include "analysisdlg/dlgcommon.h"
#include "model/settings.h"
#include "model/timehistory.h"

enum : UINT {
  // eigen, template 165
  kEigCompute = 1080,
  kEigNegZ = 1081,
  kEigCount = 1082,
  kEigRitz = 1083,
  kEigTable = 1084,
  kEigSubspace = 1085,
  kEigLanczos = 1086,
  kEigSturm = 1087,
  // spectrum, template 168
  kSpAngle1 = 1092,
  kSpAngle2 = 1093,
  kSpIntensity = 1094,
  kSpTg = 1095,
  kSpBeta = 1096,
  kSpGrade = 1097,
  kSpReduction = 1098,
  kSpCk = 1099,
  kSpCm = 1100,
  kSpSrss = 1101,
  kSpCqc = 1102,
  kSpDir1 = 1103,
  kSpDir2 = 1104,
  kSpVertical = 1105,
  kSpBuilding = 1106,
  kSpHydraulic = 1107,
  kSpUser = 1388,
  kSpFrequent = 1389,
  kSpRare = 1390,
  kSpAlphaMax = 1391,
  kSpSite = 1392,
  kSpGroup = 1393,
  kSpModeTable = 1394,
  kSpCurveTable = 1395,
  kSpAlphaLabel = 1474,
  kSpTgLabel = 1475,
  kSpHint = 1022,
  // time-history parameters, template 186
  kHiOutPoints = 1186,
  kHiOutStart = 1187,
  kHiSteps = 1194,
  kHiStep = 1195,
  kHiOn = 1196,
  kHiDamping = 1197,
  kHiCk = 1099,
  kHiCm = 1100,
  kHiModal = 1101,
  kHiWilsonLow = 1102,
  kHiWilsonHigh = 1103,
  kHiNewmark = 1104,
  kHiOutDisp = 1105,
  kHiOutVel = 1106,
  kHiOutAcc = 1107,
  kHiTable = 1084,
};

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

extern const DlgTemplate kEigenParaTpl, kSpectrumParaTpl, kHistoryParaTpl;
