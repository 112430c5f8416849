// ReadDoc: opening a job, reading histories, the curve list and the plot ranges.
#include "doc/ReadDoc.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>
#include "doc/HistorySource.h"
#include "dialogs/CurveDialogs.h"

// Binds the shared result reader to a job, turns its responses into curves and keeps the plot
// ranges in step with them. AddCurve and RefreshCurves both fetch points through ReadHistory,
// which picks a component, a magnitude or a mean over all nodes. Changes to the curve list or time
// window are followed by ComputeRanges and then UpdateAllViews, in that order, so views redraw
// with current limits. Settings are stored per user, with curve colours and styles keyed by
// position in the list.
IMPLEMENT_DYNCREATE(CReadDoc, CDocument)

CReadDoc::CReadDoc() = default;

// Yields null when there is no application object, no main frame yet, or a document of another
// class, so callers must test the result.
CReadDoc* GetActiveReadDoc() {
  CFrameWnd* f = AfxGetApp() ? dynamic_cast<CFrameWnd*>(AfxGetApp()->m_pMainWnd) : nullptr;
  return f ? dynamic_cast<CReadDoc*>(f->GetActiveDocument()) : nullptr;
}

BOOL CReadDoc::OnOpenDocument(const char* path) {
  // The curves stay: the same nodes can be compared across two runs after a refresh.
  CHistorySource& r = TracelResult();
  // Binding comes first, since the check for readable kinds below asks this same reader.
  if (!r.SetFileName(path)) return FALSE;
  // A job without a step-by-step run opens (its curves could still be compared after another
  // open), but the user is told why nothing can be drawn.
  if (ReadableHistoryKinds(r) == 0) {
    CString msg;
    msg.Format("结果文件%s中不包含时程分析结果，没有可以显示的曲线！", path);
    AfxMessageBox(HistoryReadFailure(msg), MB_OK | MB_ICONINFORMATION);
  }
  return TRUE;
}

// Both arrays must hold GetStepCount() doubles. Directions 0 to 5 select one component and 6 the
// translation magnitude; any other value gives the mean over all nodes and ignores node. On false
// the arrays may be partly filled and must not be used.
bool CReadDoc::ReadHistory(int node, int direction, int kind, double* times, double* values) {
  CHistorySource& r = TracelResult();
  int S = r.GetStepCount();
  if (S <= 0) return false;
  int k = (kind == 1 || kind == 2) ? kind : 3;
  if (direction >= 0 && direction <= 6) {
    std::vector<double> W((size_t)S * 6);
    if (!r.GetOneNodeAllHist(k, node, W.data(), times)) return false;
    for (int i = 0; i < S; ++i) {
      const double* u = &W[(size_t)i * 6];
      // For direction 6 a translation of (3, 4, 0) gives 5; rotations are left out.
      values[i] = direction <= 5 ? u[direction] : std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    }
    return true;
  }
  // Root mean square over all nodes of the translation magnitude, step by step.
  int N = r.GetNodeCount();
  if (N <= 0) return false;
  std::vector<double> W((size_t)N * 6);
  for (int i = 1; i <= S; ++i) {
    values[i - 1] = 0;
    if (!r.GetOneHist(k, i, W.data(), &times[i - 1])) return false;
    double sum = 0;
    for (int n = 0; n < N; ++n) {
      const double* u = &W[(size_t)n * 6];
      sum += u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
    }
    // With two nodes translated by (3, 4, 0) and (0, 0, 0), sum is 25 and the result is sqrt(25 /
    // 2), about 3.54.
    values[i - 1] = std::sqrt(sum / N);
  }
  return true;
}

// Prefers the reader's own explanation to the general text. It describes the last read, so call
// this before reading anything else.
CString HistoryReadFailure(const CString& usual) {
  const CString fault = TracelResult().LastFault();
  return fault.IsEmpty() ? usual : fault;
}

void SayCurveUnreadable(int node, int direction, int kind) {
  CString msg;
  msg.Format("无法读取%s，可能是当前处理的结果文件中不包含该节点或该响应！",
             CurveLabel(node, direction, kind).GetString());
  AfxMessageBox(HistoryReadFailure(msg), MB_OK | MB_ICONWARNING);
}

// On false the list is unchanged, and telling the user is left to the caller.
bool CReadDoc::AddCurve(int node, int direction, int kind) {
  int S = TracelResult().GetStepCount();
  if (S <= 0) return false;
  ResponseCurve c;
  // One buffer serves both arrays: times in the first S places, values in the next S.
  std::vector<double> W((size_t)S * 2);
  if (!ReadHistory(node, direction, kind, W.data(), W.data() + S)) return false;
  c.SetPoints(S, W.data(), W.data() + S);
  c.m_node = node;
  c.m_direction = (signed char)direction;
  c.m_kind = (unsigned char)kind;
  CString key;
  // Keys count from 1, as in SaveSettings, so the third curve added looks up "curve3" and takes
  // over the look last saved for that position.
  key.Format("curve%d", m_curves.GetCount() + 1);
  CString s = AfxGetApp() ? AfxGetApp()->GetProfileString("Settings", key) : CString();
  int color, style;
  // Both numbers are required: "255 2" gives colour 255 and style 2, while "255" alone falls
  // through to a random colour and style 0.
  if (!s.IsEmpty() && sscanf(s, "%d%d", &color, &style) == 2) {
    c.m_color = color;
    c.m_lineStyle = style;
  } else {
    c.m_color = ResponseCurve::RandomColorAgainst(m_bkColor);
    c.m_lineStyle = 0;
  }
  m_curves.Add(c);
  ComputeRanges();
  UpdateAllViews(nullptr);
  return true;
}

void CReadDoc::ComputeRanges() {
  // The limits start inverted so that the first point replaces both. Without any points they stay
  // that way, low above high.
  m_valueLow = 1e40;
  m_valueHigh = -1e40;
  bool window = m_timeWindow != 0;
  if (window) {
    m_timeLow = m_windowStart;
    m_timeHigh = m_windowEnd;
  } else {
    m_timeLow = 1e40;
    m_timeHigh = -1e40;
  }
  for (int i = 0; i < m_curves.GetCount(); ++i) {
    const ResponseCurve& c = m_curves[i];
    for (int k = 0; k < c.GetCount(); ++k) {
      double v = c.Values()[k], t = c.Times()[k];
      // Values count even when their time lies outside the window, so switching the window changes
      // only the time axis.
      if (v < m_valueLow) m_valueLow = v;
      if (v > m_valueHigh) m_valueHigh = v;
      if (!window) {
        if (t < m_timeLow) m_timeLow = t;
        if (t > m_timeHigh) m_timeHigh = t;
      }
    }
  }
  // A window of zero width (possible only from an edited settings file) is widened like a
  // single time, so the plot never divides by zero.
  if (m_timeHigh - m_timeLow < 1e-14) m_timeLow -= 1e-5;
  // A curve constant at 5 gets the range 4.99999 to 5.
  if (m_valueHigh - m_valueLow < 1e-14) m_valueLow -= 1e-5;
}

void CReadDoc::DeleteCurve() {
  if (m_curves.GetCount() == 0) return;
  CCurveDeleteDlg dlg(m_curves);
  if (dlg.DoModal() != IDOK) return;
  // Guards RemoveAt against an index of -1, which an empty selection gives.
  if (dlg.m_selected < 0 || dlg.m_selected >= m_curves.GetCount()) return;
  m_curves.RemoveAt(dlg.m_selected);
  ComputeRanges();
  UpdateAllViews(nullptr);
}

bool CReadDoc::RefreshCurves() {
  CHistorySource& r = TracelResult();
  int N = r.GetNodeCount(), S = r.GetStepCount();
  if (N <= 0 || S <= 0) {
    AfxMessageBox("没有读取结果文件，或者结果文件中不包含时程分析结果，刷新失败！");
    UpdateAllViews(nullptr);
    return false;
  }
  std::vector<double> W((size_t)S * 2);
  for (int i = 0; i < m_curves.GetCount(); ++i) {
    ResponseCurve& c = m_curves[i];
    // W is reused for each curve, and SetPoints runs only after a complete read. A curve that
    // fails keeps its old points and the loop goes on, so the function still returns true.
    if (ReadHistory(c.m_node, c.m_direction, c.m_kind, W.data(), W.data() + S)) {
      c.SetPoints(S, W.data(), W.data() + S);
    } else {
      CString msg;
      msg.Format("无法更新%s，可能是当前处理的结果文件中不包含该节点！", c.GetLabel().GetString());
      AfxMessageBox(HistoryReadFailure(msg));
    }
  }
  ComputeRanges();
  UpdateAllViews(nullptr);
  return true;
}

void CReadDoc::SetTimeWindowFlag(int on) {
  m_timeWindow = on ? 1 : 0;
  ComputeRanges();
  UpdateAllViews(nullptr);
}

bool CReadDoc::SetTimeWindow(double start, double end) {
  // Written as a negation so that NaN is refused along with equal or reversed times. An accepted
  // window is stored even while the flag is off and takes effect once it is set.
  if (!(start < end)) return false;
  m_windowStart = start;
  m_windowEnd = end;
  ComputeRanges();
  UpdateAllViews(nullptr);
  return true;
}

namespace {
double ProfileDouble(CWinApp* app, const char* key, double def) {
  std::vector<unsigned char> b;
  // The value is the raw 8 bytes of a double as SaveSettings writes them; an entry of another
  // length yields the default.
  if (!app->GetProfileBinary("Settings", key, b) || b.size() != 8) return def;
  double v;
  memcpy(&v, b.data(), 8);
  return v;
}
}  // namespace

void CReadDoc::LoadSettings() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  m_bkColor = app->GetProfileInt("Settings", "bkc", 0);
  // Colours are COLORREF values with red in the low byte: 16777215 is white, and 255 below is pure
  // red.
  m_axisColor = app->GetProfileInt("Settings", "axisc", 16777215);
  m_textColor = app->GetProfileInt("Settings", "textc", 255);
  m_textHeight = (short)app->GetProfileInt("Settings", "texth", 12);
  m_scaleLines = (unsigned char)app->GetProfileInt("Settings", "scale", 1);
  m_markPoints = (unsigned char)app->GetProfileInt("Settings", "resp", 0);
  m_smooth = (unsigned char)app->GetProfileInt("Settings", "smooth", 0);
  m_timeWindow = app->GetProfileInt("Settings", "range", 0);
  m_windowStart = ProfileDouble(app, "rangex", 0.0);
  m_windowEnd = ProfileDouble(app, "rangey", 1.0);
  // A window that is empty, reversed or not a number (an edited or damaged settings file)
  // falls back to the default window instead of giving a zero-width plot.
  if (!std::isfinite(m_windowStart) || !std::isfinite(m_windowEnd) || !(m_windowStart < m_windowEnd)) {
    m_windowStart = 0.0;
    m_windowEnd = 1.0;
  }
}

void CReadDoc::SaveSettings() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  app->WriteProfileInt("Settings", "bkc", m_bkColor);
  app->WriteProfileInt("Settings", "axisc", m_axisColor);
  app->WriteProfileInt("Settings", "textc", m_textColor);
  app->WriteProfileInt("Settings", "texth", m_textHeight);
  app->WriteProfileInt("Settings", "scale", m_scaleLines);
  app->WriteProfileInt("Settings", "resp", m_markPoints);
  app->WriteProfileInt("Settings", "smooth", m_smooth);
  app->WriteProfileInt("Settings", "range", m_timeWindow);
  app->WriteProfileBinary("Settings", "rangex", &m_windowStart, 8);
  app->WriteProfileBinary("Settings", "rangey", &m_windowEnd, 8);
  // Only colour and style are saved, not the points or node. Entries for positions beyond the
  // current count are left as they were.
  for (int i = 0; i < m_curves.GetCount(); ++i) {
    CString key, val;
    key.Format("curve%d", i + 1);
    val.Format("%d %d", m_curves[i].m_color, m_curves[i].m_lineStyle);
    app->WriteProfileString("Settings", key, val);
  }
}
