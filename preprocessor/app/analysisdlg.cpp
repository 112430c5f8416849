// analysisdlg: the analysis options window and the analysis run.
#include "app/analysisdlg.h"

#include "model/interaction.h"

namespace {
// Owns the one analysis run; null means none. Returned by reference so that callers can replace or
// reset it.
std::unique_ptr<CAnalysisControl>& Control() {
  static std::unique_ptr<CAnalysisControl> c;
  return c;
}

// Anything but IDOK, a window that failed to open included, counts as cancel.
int RunOptionWindow(CAnalysisOptionDlg& model) {
  CWnd* main = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr;
  CAnalysisOptionWnd dlg(model, main);
  return dlg.DoModal() == IDOK ? kIdOk : kIdCancel;
}
}  // namespace

CAnalysisOptionWnd::CAnalysisOptionWnd(CAnalysisOptionDlg& model, CWnd* parent)
    : CDialog(&kAnalysisOptionTemplate, parent), m_model(model) {}

BOOL CAnalysisOptionWnd::OnInitDialog() {
  // The model goes first: the base call runs DoDataExchange, which copies the model's values into
  // the controls.
  m_model.OnInitDialog();
  CDialog::OnInitDialog();
  const struct {
    UINT id;
    bool enabled;
  } states[] = {{1414, m_model.enabledCases},
                {1415, m_model.enabledDispComb},
                {1122, m_model.enabledForceComb},
                {1466, m_model.enabledNoIteration}};
  for (auto& s : states)
    if (CWnd* w = GetDlgItem(s.id)) {
      w->EnableWindow(s.enabled);
      w->ShowWindow(m_model.iterationShown ? SW_SHOW : SW_HIDE);
    }
  if (CWnd* w = GetDlgItem(1022)) w->ShowWindow(m_model.iterationShown ? SW_SHOW : SW_HIDE);
  return TRUE;
}

void CAnalysisOptionWnd::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, 1422, m_model.memory);
  DDX_Check(pDX, 1414, m_model.iterateCases);
  DDX_Check(pDX, 1415, m_model.iterateDispComb);
  DDX_Check(pDX, 1122, m_model.forceComb);
  DDX_Check(pDX, 1466, m_model.noIteration);
  // Runs only on saving and after the transfers, so the model's OnOK sees the values just entered.
  if (pDX->m_bSaveAndValidate) m_model.OnOK();
}

void InstallAnalysisWindow() { AnalysisControlHooks().runOptionDialog = RunOptionWindow; }

// Returns false while a run is active or when RunAnalysis fails; a failed control is dropped at
// once.
bool StartAnalysis(const CString& path) {
  if (AnalysisRunning()) return false;
  Control() = std::make_unique<CAnalysisControl>();
  if (Control()->RunAnalysis(path)) return true;
  Control().reset();
  return false;
}

void PollAnalysis() {
  if (!Control()) return;
  // Dispatched before the activity test, so what a finished run left pending is delivered before
  // its control is destroyed.
  Control()->DispatchPending();
  if (!Control()->IsActive()) Control().reset();
}

bool AnalysisRunning() { return Control() && Control()->IsActive(); }
