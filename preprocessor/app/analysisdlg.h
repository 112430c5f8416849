// analysisdlg: the window of the analysis options ("KAVEL分析选项对话框") over the options model of
// the analysis control, and the run of the analysis command: the options, the export, the chain
// through the process manager, and its end message handled on the window's timer.
#pragma once

#include <memory>

#include "export/analysiscontrol.h"
#include "ui/afxwin.h"

// The options model in a dialog: the memory field and the iteration check boxes.
class CAnalysisOptionWnd : public CDialog {
 public:
  CAnalysisOptionWnd(CAnalysisOptionDlg& model, CWnd* parent);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  CAnalysisOptionDlg& m_model;
};
extern const DlgTemplate kAnalysisOptionTemplate;

// Installs the options dialog for the analysis control (the window layer's part).
void InstallAnalysisWindow();

// The analysis command on the project's path: false when nothing was started. While the chain runs,
// PollAnalysis (called on the frame's timer) hands the chain's messages to the control.
bool StartAnalysis(const CString& path);
void PollAnalysis();
bool AnalysisRunning();
