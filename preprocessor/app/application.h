// application: Vek's application object (CVekApp), its document (CVekDocument), the about box and
// the window side of the model's interaction interface.
//
// Start-up: the settings file $XDG_CONFIG_HOME/KAVEL/Vek.INI, the recent-file list of four, the
// single document template 280 (CVekDocument, CMainFrame, CVekAppView), the project named on the
// command line (".prj" appended when the name holds it nowhere), the main frame shown with the
// owner-drawn menu. The idle processing writes the autosave copy ~JOB.PRJ once the project's
// autosave interval has passed on the process clock (which tests replace with a fake clock).
#pragma once

#include "model/document.h"
#include "model/interaction.h"
#include "model/vekapp.h"
#include "ui/afxwin.h"

// The file named on the command line: ".prj" is appended when the lower-cased name contains
// ".prj" nowhere. The name keeps its case, as names on this system's disks are case-sensitive
// (the project reader then finds JOB.PRJ exactly or without regard to case).
CString ProjectArgument(const CString& arg);

class CVekDocument : public CDocument {
  DECLARE_DYNCREATE(CVekDocument)
 public:
  CVekDocument();
  ~CVekDocument() override;
  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(const char* path) override;
  // Saves under the path; false (and a message) when the name breaks the job-name rule.
  BOOL OnSaveDocument(const char* path);
  // Closing, New, Open and a recent file ask about unsaved edits: Yes saves (Save As for an
  // unnamed project), No discards, Cancel keeps the project and the window.
  BOOL SaveModified() override;
  BOOL DoFileSave() override;
  CString GetTitle() const override { return m_doc.GetTitle(); }
  VekDocument& Model() { return m_doc; }
  // The frame's caption follows the document's title and modified flag.
  void UpdateTitle();

  void OnFileSave();
  void OnFileSaveAs();
  void OnAnalysis();
  void OnStartPosta();
  void OnStartTarpo();
  void OnUpdateStartPosta(CCmdUI* pCmdUI);
  void OnUpdateStartTarpo(CCmdUI* pCmdUI);

 private:
  VekDocument m_doc;  // of the program's model store
  DECLARE_MESSAGE_MAP()
};

// The active CVekDocument (null before the template made it).
CVekDocument* TheVekDocument();

class CVekApp : public CWinApp {
 public:
  CVekApp();
  BOOL InitInstance() override;
  int ExitInstance() override;
  BOOL OnIdle(long lCount) override;
  // The keyboard routing while a modeless parameter dialog is active: the main frame's accelerators
  // (vk the virtual key or the upper-case letter or digit). TRUE when a command ran.
  BOOL TranslateAcceleratorKey(UINT vk, bool ctrl, bool shift);
  // Enter and Esc pressed while a modeless parameter panel is active, its edit fields and grid
  // cells aside: the command line takes them (the selection applied, the input cancelled).
  BOOL PreTranslateMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  CString m_pszHelpFilePath;  // HELP/VEK.CHM beside the program
  AutoSaveTimer m_autoSave;

 protected:
  void OnFileNew();
  void OnAppAbout();
  void OnFilePrintSetup();
  DECLARE_MESSAGE_MAP()
};

// "关于本程序": the icon and "Vek %d.%d.%d 版" of the project version.
class CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
};
extern const DlgTemplate kAboutTemplate;

// The model's questions and reports on the window layer: message boxes through the framework,
// status and progress texts in the main frame's panes, the modified flag on the document, the
// small input dialogs as value dialogs and the one-line input as the input bubble.
class WindowInteraction : public Interaction {
 public:
  int ShowMessageBox(const CString& text, int style = kMbOk) override;
  void ShowStatusText(const CString& text) override;
  void ShowProgress(double fraction) override;
  void SetModelModified(bool modified) override;
  void PumpMessages(int milliseconds) override;
  bool InputValues(const CString& title, const std::vector<CString>& labels, std::vector<double>& values) override;
  bool InputTable(const CString& title, std::vector<std::vector<double>>& rows) override;
  bool InputText(const CString& prompt, CString& text) override;
  // The library import's choice of items (CLibImportDlg), the four-answer merge question
  // (CForceMergeDlg).
  bool ChooseItems(const CString& title, const std::vector<CString>& labels, std::vector<int>& checked) override;
  int AskForceMerge(const CString& text) override;
  // A balloon over the view that goes after its time or a click (the status pane while there is
  // no view).
  void ShowBalloonHint(const CString& text, int milliseconds) override;
  void ShowWarningHint(const CString& text, int milliseconds) override;
  // Information as modeless windows stacked beside the view, the other stacked windows closed
  // first: the parameter display window under the title, the beam-column window 246 "梁柱信息显示"
  // and the wall window 247 "墙单元信息".
  void ShowInfoText(const CString& title, const CString& text) override;
  void ShowInfoWindow(InfoWindow kind, const CString& title, const CString& left, const CString& right) override;
  // The node information's read-only displacement panel (CNodeDispDlg), below the others.
  void ShowNodeDisplacement() override;
};
