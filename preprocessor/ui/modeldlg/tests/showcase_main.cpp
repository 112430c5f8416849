// vekmodeldlg-showcase: opens the beam-column load dialog on a definition of a uniform load with
// a table of rows, so that the dialog can be looked at on a real screen (and photographed under
// Xvfb). Usage: vekmodeldlg-showcase [SECONDS] (it closes by itself after SECONDS when given).
#include "modeldlg/frameloaddlg.h"
#include "tests/showcase.h"

int main(int argc, char** argv) {
  return RunShowcase(argc, argv, [](int seconds) {
    FrameLoadShape& s = FrameLoadData().input.shape;
    s.type = 1, s.direction = 3, s.operation = 2;
    const double p[3] = {0, -0.5, -1}, v[3] = {-5, -8, -5};
    s.points.SetFromDoubles(3, p, v);
    CTimedShowcase<CLoadInputDlg> dlg;
    dlg.m_seconds = seconds;
    dlg.DoModal();
  });
}
