// vekmodeldlg-showcase: opens the beam-column load dialog on a definition of a uniform load with
// a table of rows, so that the dialog can be looked at on a real screen (and photographed under
// Xvfb). Usage: vekmodeldlg-showcase [SECONDS] (it closes by itself after SECONDS when given).
#include <cstdlib>

#include "qt/qtbackend.h"
#include "modeldlg/frameloaddlg.h"

namespace {

class ShowcaseLoadDlg : public CLoadInputDlg {
 public:
  BOOL OnInitDialog() override {
    CLoadInputDlg::OnInitDialog();
    if (m_seconds > 0) SetTimer(2, static_cast<UINT>(m_seconds * 1000));
    return TRUE;
  }
  void OnTimer(UINT_PTR) { EndDialog(IDCANCEL); }
  int m_seconds = 0;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ShowcaseLoadDlg, CLoadInputDlg)
ON_WM_TIMER()
END_MESSAGE_MAP()

class ShowcaseApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    FrameLoadShape& s = FrameLoadData().input.shape;
    s.type = 1, s.direction = 3, s.operation = 2;
    const double p[3] = {0, -0.5, -1}, v[3] = {-5, -8, -5};
    s.points.SetFromDoubles(3, p, v);
    ShowcaseLoadDlg dlg;
    if (!m_args.empty()) dlg.m_seconds = std::atoi(m_args[0].c_str());
    dlg.DoModal();
    return FALSE;
  }
};

}  // namespace

int main(int argc, char** argv) {
  ShowcaseApp app;
  RunQtApplication(argc, argv, &app);
  return 0;
}
