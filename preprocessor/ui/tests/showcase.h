// showcase: what the showcase programs share, which show a dialog on the real toolkit so that it
// can be looked at (and photographed under Xvfb): the dialog closing itself after the seconds of
// the program's first argument (without one it stays until it is closed).
#pragma once

#include <cstdlib>
#include <functional>
#include <utility>

#include "qt/qtbackend.h"
#include "ui/afxwin.h"

template <class Dlg>
class CTimedShowcase : public Dlg {
 public:
  BOOL OnInitDialog() override {
    const BOOL r = Dlg::OnInitDialog();
    if (m_seconds > 0) this->SetTimer(2, static_cast<UINT>(m_seconds * 1000));
    return r;
  }
  void OnTimer(UINT_PTR) { this->EndDialog(IDCANCEL); }
  int m_seconds = 0;
  DECLARE_MESSAGE_MAP()
};

BEGIN_TEMPLATE_MESSAGE_MAP(CTimedShowcase, Dlg, Dlg)
ON_WM_TIMER()
END_MESSAGE_MAP()

// The showcase program: `show` runs with the seconds of the first argument (0 without one), on
// the toolkit, and the program ends when it returns.
inline int RunShowcase(int argc, char** argv, std::function<void(int seconds)> show) {
  class App : public CWinApp {
   public:
    explicit App(std::function<void(int)> s) : m_show(std::move(s)) {}
    BOOL InitInstance() override {
      m_show(m_args.empty() ? 0 : std::atoi(m_args[0].c_str()));
      return FALSE;
    }
    std::function<void(int)> m_show;
  } app(std::move(show));
  RunQtApplication(argc, argv, &app);
  return 0;
}
