// OptionDlg: the display parameters dialog: text height, hidden lines, animation, deformed shape,
// elevation drawing rules, element boundaries, the contour's range, colours and legend, member
// force diagrams and the redefined shell axes. It edits a copy of the values; OK stores them in
// the display settings and the contour, Cancel leaves everything as it was.
#pragma once

#include <string>
#include <type_traits>

#include "base/CString.h"
#include "desktop/dialogbases.h"

// A number of a dialog with its allowed range: outside it the exchange fails with the range
// message and the dialog stays open.
template <class T>
void TextInRange(CDataExchange* pDX, UINT id, T& value, T low, T high) {
  DDX_Text(pDX, id, value);
  if (!pDX->m_bSaveAndValidate || pDX->m_bFailed || (value >= low && value <= high)) return;
  const std::string a = std::is_integral_v<T> ? FormatC("%d", int(low)) : FormatC("%g", double(low));
  const std::string b = std::is_integral_v<T> ? FormatC("%d", int(high)) : FormatC("%g", double(high));
  AfxMessageBox(FormatC("请输入一个介于 %s 和 %s 之间的数。", a.c_str(), b.c_str()).c_str(), MB_ICONWARNING);
  pDX->Fail(pDX->m_pDlgWnd->GetDlgItem(id));
}

enum : UINT { kCmdDisplayOptions = 118 };

enum {
  kOptCharSize = 1159,
  kOptHide = 1158,
  kOptTimeG = 1163,
  kOptPicD = 1162,
  kOptMaxD = 1161,
  kOptDispCurve = 1218,
  kOptOrgStruct = 1225,
  kOptFoutside = 1177,
  kOptPerpElev = 1164,
  kOptColumnRect = 1197,
  kOptWallLine = 1202,
  kOptWire = 1160,
  kOptWireOffset = 1201,
  kOptUserRange = 1226,
  kOptUserMin = 1198,
  kOptUserMax = 1199,
  kOptLegend = 1196,
  kOptColorNum = 1195,
  kOptFLenPer = 1203,
  kOptFOnPlane = 1206,
  kOptForceText = 1207,
  kOptMaxFText = 1208,
  kOptFTPerpend = 1240,
  kOptRedefShDir = 1217,
  kOptShDir = 1219,  // 1219..1224
};

class COptionDlg : public CMyDialog {
 public:
  explicit COptionDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  // The diagram length setting when the dialog was made (a change rescales a shown diagram).
  int m_oldFLenPer;

  double m_charSize, m_wireOffset, m_userMin, m_userMax, m_shDir[6];
  int m_hide, m_timeG, m_picD, m_maxD, m_dispCurve, m_orgStruct, m_foutside, m_perpElev, m_columnRect, m_wallLine,
      m_wire, m_userRange, m_legend, m_colorIndex, m_FLenPer, m_FOnPlane, m_forceText, m_maxFText, m_fTPerpend,
      m_redefShDir;

 protected:
  DECLARE_MESSAGE_MAP()
};

extern const DlgTemplate kOptionDlgTpl;
// The colour counts of the list's entries.
extern const int kColorCounts[3];
