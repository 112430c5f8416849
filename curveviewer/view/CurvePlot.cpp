// CurvePlot: drawing of the curve plot. Integer arithmetic truncates toward zero, as the
// layout of the plot is defined in whole pixels.
#include "view/CurvePlot.h"
#include <vector>
#include "doc/ReadDoc.h"
#include "view/CurveSpline.h"

CRect PlotRect(const CRect& d, int h)
{
  int W = d.right - d.left;
  int left = d.left + W / 9;
  int right = d.right - W / 14;
  int L = right - left;
  int t = (d.bottom - L / 2 - d.top) / 2;
  if (t < h) t = h;
  return CRect(left, d.top + 3 * t / 2, right, d.bottom - t / 2);
}

void DrawCurvePlot(CDC* pDC, const CReadDoc& doc, const CRect& d)
{
  const auto& curves = doc.m_curves;
  if (curves.GetCount() == 0) return;
  int dpi = pDC->GetDeviceCaps(LOGPIXELSY);
  int h = MulDiv(doc.m_textHeight, dpi, 72);
  int s = MulDiv(2, dpi, 72);
  CFont font;
  font.CreateFont(h, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Courier New");
  CFont* oldFont = pDC->SelectObject(&font);

  int W = d.right - d.left;
  CRect p = PlotRect(d, h);
  double tLow = doc.m_timeLow, tHigh = doc.m_timeHigh, vLow = doc.m_valueLow, vHigh = doc.m_valueHigh;
  double xs = (p.right - p.left) / (tHigh - tLow);
  double ys = (p.bottom - p.top) / (vHigh - vLow);

  CPen frame(PS_SOLID, 1, (COLORREF)doc.m_axisColor);
  CPen* oldPen = pDC->SelectObject(&frame);
  pDC->SetTextColor((COLORREF)doc.m_textColor);
  pDC->SetBkMode(TRANSPARENT);

  int nh = doc.m_scaleLines ? 5 : 1;
  pDC->SetTextAlign(TA_RIGHT | TA_BOTTOM);
  for (int i = 0; i <= nh; ++i) {
    int y = p.top + i * (p.bottom - p.top) / nh;
    pDC->MoveTo(p.left, y);
    pDC->LineTo(p.right, y);
    CString lab;
    lab.Format("%.4g", vHigh + i * (vLow - vHigh) / nh);
    pDC->TextOut(p.left, y + h / 2, lab);
  }
  int nv = doc.m_scaleLines ? 8 : 1;
  pDC->SetTextAlign(TA_CENTER | TA_TOP);
  for (int i = 0; i <= nv; ++i) {
    int x = p.left + i * (p.right - p.left) / nv;
    pDC->MoveTo(x, p.bottom);
    pDC->LineTo(x, p.top);
    CString lab;
    lab.Format("%.4g", tLow + i * (tHigh - tLow) / nv);
    if (i == nv) lab += "(秒)";
    pDC->TextOut(x, p.bottom, lab);
  }

  auto px = [&](double t) { return p.left + (int)((t - tLow) * xs); };
  auto py = [&](double v) { return p.bottom - (int)((v - vLow) * ys); };
  pDC->SetTextAlign(TA_LEFT | TA_TOP);
  int row = 0;
  for (int c = 0; c < curves.GetCount(); ++c) {
    const ResponseCurve& rc = curves[c];
    if (!rc.m_shown) continue;
    CPen pen(rc.m_lineStyle, 1, (COLORREF)rc.m_color);
    pDC->SelectObject(&pen);
    CBrush mark((COLORREF)rc.m_color);
    int n = rc.GetCount();
    const double* T = rc.Times();
    const double* V = rc.Values();
    bool started = false;
    auto point = [&](int x, int y, bool marker) {
      if (!started) pDC->MoveTo(x, y);
      else pDC->LineTo(x, y);
      started = true;
      if (marker) pDC->FillRect(CRect(x - s, y - s, x + s, y + s), &mark);
    };
    if (!doc.m_smooth) {
      for (int k = 0; k < n; ++k)
        if (T[k] >= tLow && T[k] <= tHigh) point(px(T[k]), py(V[k]), doc.m_markPoints != 0);
    } else if (n >= 2) {
      std::vector<double> M((size_t)n);
      SplineSlopes(n, T, V, M.data());
      for (int j = 0; j + 1 < n; ++j) {
        double step = 0.1 * (T[j + 1] - T[j]);
        double x = T[j];
        for (int i = 0; i <= 10; ++i, x += step) {
          // The first sub-point outside the range ends this interval.
          if (x < tLow || x > tHigh) break;
          double v = HermiteValue(x, T[j], T[j + 1], V[j], V[j + 1], M[(size_t)j], M[(size_t)j + 1]);
          point(px(x), py(v), i == 0 && doc.m_markPoints != 0);
        }
      }
    }
    int y = 2 * h + row * h + h / 2;
    pDC->MoveTo(W / 3, y);
    pDC->LineTo(W / 3 + 4 * h, y);
    pDC->TextOut(W / 3 + 5 * h, 2 * h + row * h, rc.GetLabel());
    pDC->SelectObject(&frame);
    ++row;
  }
  pDC->SelectObject(oldPen);
  pDC->SelectObject(oldFont);
}
