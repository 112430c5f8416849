// vekanalysisdlg-showcase: opens the load combination dialog on three combinations and the
// groups of a small combination library, then, in front of it, the factor dialog of the first
// combination with its table, so that both can be looked at on a real screen (and photographed
// under Xvfb). Usage: vekanalysisdlg-showcase [SECONDS] (it closes by itself after SECONDS).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "qt/qtbackend.h"
#include "analysisdlg/combinationdlg.h"
#include "export/analysisexport.h"

namespace {

const UINT WM_SHOWFACTORS = WM_USER + 1;

class ShowcaseFactorDlg : public CCombFactorDlg {
 public:
  BOOL OnInitDialog() override {
    const BOOL r = CCombFactorDlg::OnInitDialog();
    if (m_seconds > 0) SetTimer(2, static_cast<UINT>(m_seconds * 1000));
    return r;
  }
  void OnTimer(UINT_PTR) { EndDialog(IDCANCEL); }
  int m_seconds = 0;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ShowcaseFactorDlg, CCombFactorDlg)
ON_WM_TIMER()
END_MESSAGE_MAP()

class ShowcaseCombinationDlg : public CCombinationDlg {
 public:
  BOOL OnInitDialog() override {
    CCombinationDlg::OnInitDialog();
    m_list.SetCurSel(0);
    if (m_seconds > 0) SetTimer(2, static_cast<UINT>((m_seconds + 1) * 1000));
    PostMessage(WM_SHOWFACTORS);  // once the dialog is on the screen
    return TRUE;
  }
  LRESULT OnShowFactors(WPARAM, LPARAM) {
    Combination c;
    ParseCombination(c, m_list.GetText(0).GetString());
    ShowcaseFactorDlg dlg;
    dlg.m_seconds = m_seconds;
    dlg.m_E1 = c.E[0], dlg.m_E2 = c.E[1], dlg.m_E3 = c.E[2];
    dlg.m_items = c.items.items;
    dlg.DoModal();
    return 0;
  }
  void OnTimer(UINT_PTR) { EndDialog(IDCANCEL); }
  int m_seconds = 0;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ShowcaseCombinationDlg, CCombinationDlg)
ON_MESSAGE(WM_SHOWFACTORS, OnShowFactors)
ON_WM_TIMER()
END_MESSAGE_MAP()

class ShowcaseApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("vekcomb_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder);
    {
      std::ofstream f(folder + "/Force.lib", std::ios::binary);
      f << "[基本组合] 恒载与活载\r\nC=1.2 1.4\r\nC=1.35 0.98\r\n\r\n[抗震组合] 重力荷载代表值与水平地震\r\nC=1.2 0.6 "
           "E=1.3\r\n";
    }
    ProgramFolder() = folder;
    const char* texts[3] = {"C=1.2 1.4 1.4", "C=1.35 0.98", "C=1.2 0.6 E=1.3 0 0"};
    for (const char* t : texts) {
      Combination c;
      ParseCombination(c, t);
      Model().loadCombinations.push_back(c);
    }
    ShowcaseCombinationDlg dlg;
    if (!m_args.empty()) dlg.m_seconds = std::atoi(m_args[0].c_str());
    dlg.DoModal();
    std::filesystem::remove_all(folder);
    return FALSE;
  }
};

}  // namespace

int main(int argc, char** argv) {
  ShowcaseApp app;
  RunQtApplication(argc, argv, &app);
  return 0;
}
