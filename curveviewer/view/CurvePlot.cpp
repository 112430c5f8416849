// CurvePlot: drawing of the curve plot. Integer arithmetic truncates toward zero, as the
// layout of the plot is defined in whole pixels.
#include "view/CurvePlot.h"
#include <algorithm>
#include <cmath>
#include <vector>
#include "doc/ReadDoc.h"
#include "view/CurveSpline.h"

std::vector<double> RoundScaleValues(double low, double high, int most) {
  std::vector<double> values;
  const double span = high - low;
  if (!(span > 0) || !std::isfinite(span)) return values;
  const double raw = span / std::max(most, 1);
  // step = m × 10^e with m in {1, 2, 5}: the smallest such step not below raw.
  int e = (int)std::floor(std::log10(raw));
  int m = 10;
  for (int c : {1, 2, 5, 10})
    if (c * std::pow(10.0, e) >= raw * (1 - 1e-12)) {
      m = c;
      break;
    }
  if (m == 10) m = 1, ++e;
  // A value is k·m·10^e, formed by one multiplication or division by an exact power of ten so
  // that 0.1 steps print as 0.3, not 0.30000000000000004.
  const double scale = std::pow(10.0, std::abs(e));
  auto value = [&](double k) { return k == 0 ? 0.0 : e >= 0 ? k * m * scale : k * m / scale; };
  const double step = e >= 0 ? m * scale : m / scale;
  const double first = std::ceil(low / step - 1e-9), last = std::floor(high / step + 1e-9);
  for (double k = first; k <= last && values.size() < 1000; ++k) values.push_back(value(k));
  return values;
}

CRect PlotRect(const CRect& d, int h) {
  int W = d.right - d.left;
  int left = d.left + W / 9;
  int right = d.right - W / 14;
  int L = right - left;
  int t = (d.bottom - L / 2 - d.top) / 2;
  if (t < h) t = h;
  return CRect(left, d.top + 3 * t / 2, right, d.bottom - t / 2);
}

void DrawCurvePlot(CDC* pDC, const CReadDoc& doc, const CRect& d) {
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
  auto px = [&](double t) { return p.left + (int)((t - tLow) * xs); };
  auto py = [&](double v) { return p.bottom - (int)((v - vLow) * ys); };
  auto hLine = [&](int y, double value) {
    pDC->MoveTo(p.left, y);
    pDC->LineTo(p.right, y);
    CString lab;
    lab.Format("%.4g", value);
    pDC->SetTextAlign(TA_RIGHT | TA_BOTTOM);
    pDC->TextOut(p.left, y + h / 2, lab);
  };
  auto vLine = [&](int x, double time, bool last) {
    pDC->MoveTo(x, p.bottom);
    pDC->LineTo(x, p.top);
    CString lab;
    lab.Format("%.4g", time);
    if (last) lab += "(秒)";
    pDC->SetTextAlign(TA_CENTER | TA_TOP);
    pDC->TextOut(x, p.bottom, lab);
  };
  if (!doc.m_scaleLines) {
    // The bare frame, labelled with the ends of both ranges at its corners.
    hLine(p.top, vHigh);
    hLine(p.bottom, vLow);
    vLine(p.left, tLow, false);
    vLine(p.right, tHigh, true);
  } else {
    // The frame, then scale lines at round values (at most 5 intervals up, 8 across), each
    // labelled; the frame's edges carry no label of their own, so no odd range end is printed.
    pDC->MoveTo(p.left, p.top);
    pDC->LineTo(p.right, p.top);
    pDC->LineTo(p.right, p.bottom);
    pDC->LineTo(p.left, p.bottom);
    pDC->LineTo(p.left, p.top);
    for (double v : RoundScaleValues(vLow, vHigh, 5)) hLine(std::clamp(py(v), (int)p.top, (int)p.bottom), v);
    const std::vector<double> times = RoundScaleValues(tLow, tHigh, 8);
    for (size_t i = 0; i < times.size(); ++i)
      vLine(std::clamp(px(times[i]), (int)p.left, (int)p.right), times[i], i + 1 == times.size());
  }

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
      if (!started)
        pDC->MoveTo(x, y);
      else
        pDC->LineTo(x, y);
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
