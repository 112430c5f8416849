// vekanalysisdlg-showcase: opens the load combination dialog on three combinations and the
// groups of a small combination library, then, in front of it, the factor dialog of the first
// combination with its table, so that both can be looked at on a real screen (and photographed
// under Xvfb). Usage: vekanalysisdlg-showcase [SECONDS] (it closes by itself after SECONDS).
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "analysisdlg/combinationdlg.h"
#include "export/analysisexport.h"
#include "tests/showcase.h"

namespace {

const UINT WM_SHOWFACTORS = WM_USER + 1;

// The library dialog closes a second after its factor dialog.
class ShowcaseCombinationDlg : public CTimedShowcase<CCombinationDlg> {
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
    CTimedShowcase<CCombFactorDlg> dlg;
    dlg.m_seconds = m_seconds;
    dlg.m_E1 = c.E[0], dlg.m_E2 = c.E[1], dlg.m_E3 = c.E[2];
    dlg.m_items = c.items.items;
    dlg.DoModal();
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ShowcaseCombinationDlg, CTimedShowcase<CCombinationDlg>)
ON_MESSAGE(WM_SHOWFACTORS, OnShowFactors)
END_MESSAGE_MAP()

}  // namespace

int main(int argc, char** argv) {
  return RunShowcase(argc, argv, [](int seconds) {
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
    dlg.m_seconds = seconds;
    dlg.DoModal();
    std::filesystem::remove_all(folder);
  });
}
