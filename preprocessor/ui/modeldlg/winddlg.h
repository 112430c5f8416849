// winddlg: the dialog of the wind-tunnel import (template 357 "处理风洞实验的风压分布结果"). It
// asks for the pressure file and the options before the import reads and converts the file; its
// values travel in the import's dialog record (windtunnel.h), which the window fills on OK.
#pragma once

#include "modeldlg/modeldlgids.h"
#include "ui/afxwin.h"
#include "windtunnel/windtunnel.h"

class CWindTunnelDataWnd : public CDialog {
 public:
  CWindTunnelDataWnd(CWindTunnelDataDlg& data, CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  void OnBrowse();
  void OnHelp(UINT id);
  CWindTunnelDataDlg& m_data;
  BYTE m_candidates;

 protected:
  DECLARE_MESSAGE_MAP()
};

// The import's dialog hook: runs the window on the record; kIdOk or kIdCancel.
int RunWindTunnelDataDialog(CWindTunnelDataDlg& data);

// The four explanations of the help buttons, as shown.
extern const char* const kWindStaticFormatText;
extern const char* const kWindDynamicFormatText;
extern const char* const kWindConversionText;
extern const char* const kWindInterpolationText;
