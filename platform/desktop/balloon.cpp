// Balloon: hint shape, colours and timer; the input bubble's growth and dragging.
#include "desktop/balloon.h"

// Shows two shaped windows near the program's active view, both cut out with window regions. The
// hint runs from Show through Create to OnInitDialog, which sets shape, colour and timer; the
// timer or a click then ends in Close, which destroys the window and hands the focus to the view.
// The input bubble places itself in OnInitDialog and joins one more ellipse to its region per
// timer tick until the body is there. Both reach the view through the callback installed with
// SetBalloonViewProvider; without one, BalloonActiveView gives null.
IMPLEMENT_DYNAMIC(CBalloonHint, CModelessDialog)
IMPLEMENT_DYNAMIC(CBalloonInputDlg, CDialog)

extern const DlgTemplate kBalloonInputTemplate;  // layout in desktop.rc

namespace {
CWnd* (*g_viewProvider)() = nullptr;

void TextInStatic(CDC& dc, CWnd* st, const CString& text, COLORREF color) {
  CFont font;
  font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(color);
  dc.DrawText(text, st->GetWindowRect(), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The font is local, so it is taken out of the DC, which outlives it, before its destructor
  // runs.
  dc.SelectObject((CFont*)nullptr);
}
}  // namespace

void SetBalloonViewProvider(CWnd* (*provider)()) { g_viewProvider = provider; }
CWnd* BalloonActiveView() { return g_viewProvider ? g_viewProvider() : nullptr; }

// ==== hint ====

BEGIN_MESSAGE_MAP(CBalloonHint, CModelessDialog)
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_PAINT()
END_MESSAGE_MAP()

CBalloonHint::CBalloonHint(CWnd* parent, const BalloonResources& res) : CModelessDialog(res.tpl, parent), m_res(res) {}

BOOL CBalloonHint::Show(const char* text, CWnd* parent, BYTE warning, int periodMs) {
  m_text = text ? text : "";
  m_warning = warning;
  m_period = periodMs;
  if (!parent) parent = BalloonActiveView();
  // Text, colour choice, period and style are all set before Create, because OnInitDialog runs
  // during it and reads them.
  m_style = WS_CHILD | WS_VISIBLE | WS_BORDER;
  return Create(m_res.tpl, parent);
}

BOOL CBalloonHint::OnInitDialog() {
  CModelessDialog::OnInitDialog();
  m_brush.CreateSolidBrush(m_warning ? RGB(255, 0, 0) : RGB(255, 255, 0));
  CRect rc;
  GetClientRect(&rc);
  const int w = rc.Width(), h = rc.Height();
  MoveWindow(CRect(200, 0, 200 + w, h), FALSE);
  // An ellipse over the upper half with a pointer below its left part.
  CRgn body, tail, shape;
  body.CreateEllipticRgn(0, 0, w, h / 2);
  // With w = 200 and h = 120 the ellipse spans y 0 to 60 and the pointer is (50, 40), (25, 80),
  // (100, 40): its base lies inside the ellipse, so the union is one piece, and its tip hangs 20
  // pixels below.
  CPoint tip[3] = {CPoint(w / 4, h / 3), CPoint(w / 8, 2 * h / 3), CPoint(w / 2, h / 3)};
  tail.CreatePolygonRgn(tip, 3, ALTERNATE);
  shape.CombineRgn(&body, &tail, RGN_OR);
  SetWindowRgn(&shape, TRUE);
  if (CWnd* st = GetDlgItem(m_res.staticId)) {
    // The hint's own painting shows the static's text in the hint's colours.
    st->SetWindowText(m_text);
    st->ShowWindow(SW_HIDE);
  }
  SetTimer(1, (UINT)m_period);
  return TRUE;
}

void CBalloonHint::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(rc, m_brush.m_color);
  if (CWnd* st = GetDlgItem(m_res.staticId)) TextInStatic(dc, st, m_text, TextColor());
}

void CBalloonHint::Close() {
  // Fetched into a local first: once DestroyWindow has run, no member of this object may be
  // touched.
  CWnd* view = BalloonActiveView();
  DestroyWindow();  // deletes this object
  if (view && view->m_hWnd) view->SetFocus();
}

void CBalloonHint::OnTimer(UINT_PTR) { Close(); }
void CBalloonHint::OnLButtonDown(UINT, CPoint) { Close(); }

// ==== input bubble ====

BEGIN_MESSAGE_MAP(CBalloonInputDlg, CDialog)
ON_WM_TIMER()
ON_WM_NCHITTEST()
ON_WM_PAINT()
END_MESSAGE_MAP()

CBalloonInputDlg::CBalloonInputDlg(const char* prompt, const char* initial, CWnd* parent)
    : CDialog(&kBalloonInputTemplate, parent), m_text(initial ? initial : ""), m_prompt(prompt ? prompt : "") {}

void CBalloonInputDlg::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, 1019, m_text); }

BOOL CBalloonInputDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The prompt is the window's name too (no caption shows it), by which window tools find it.
  SetWindowText(m_prompt);
  // The template has to contain 1020 for the prompt and 1019 for the edit; both are used directly.
  GetDlgItem(1020)->SetWindowText(m_prompt);
  GetDlgItem(1019)->ModifyStyle(0, ES_AUTOHSCROLL | ES_UPPERCASE);
  GetDlgItem(1019)->SetFocus();
  CRect rc;
  GetClientRect(&rc);
  const int w = rc.Width(), h = rc.Height();
  // Centred on the view horizontally, its bottom edge on the view's bottom edge.
  if (CWnd* view = BalloonActiveView()) {
    CRect v = view->GetWindowRect();
    // A view at left 100 and 800 wide with a box 300 wide gives 100 + 500 / 2 = 350.
    int left = v.left + (v.Width() - w) / 2;
    MoveWindow(CRect(left, v.bottom - h, left + w, v.bottom), FALSE);
  }
  // For a client area of 500 by 500 this first bubble is 20 pixels across, with its corner at
  // (400, 460).
  m_shape[0].CreateEllipticRgn(4 * w / 5, 23 * h / 25, 4 * w / 5 + w / 25, 24 * h / 25);
  // OnTimer builds the next step on this copy, not on the region handed to SetWindowRgn.
  m_shapeCopy[0].CopyRgn(&m_shape[0]);
  SetWindowRgn(&m_shape[0], TRUE);
  m_step = 0;
  m_timer = SetTimer(1, 30);
  return TRUE;
}

void CBalloonInputDlg::OnTimer(UINT_PTR) {
  // Slot 0 was filled in OnInitDialog and the arrays end at slot 4, so a tick that still arrives
  // after the fourth step must not advance m_step.
  if (m_step >= 4) return;
  const int k = ++m_step;
  CRect rc;
  GetClientRect(&rc);
  const int w = rc.Width(), h = rc.Height();
  CRgn add;
  switch (k) {
    case 1: add.CreateEllipticRgn(5 * w / 7, 6 * h / 7, 5 * w / 7 + w / 14, 6 * h / 7 + h / 17); break;
    case 2: add.CreateEllipticRgn(3 * w / 5, 5 * h / 7, 3 * w / 5 + w / 7, 5 * h / 7 + h / 10); break;
    case 3: add.CreateEllipticRgn(5 * w / 11, 6 * h / 11, 5 * w / 11 + w / 4, 6 * h / 11 + h / 7); break;
    default:
      add.CreateEllipticRgn(0, 0, w, h / 2);
      KillTimer(m_timer);
      break;
  }
  // Each step adds to the one before, so the earlier bubbles stay visible as the chain grows.
  m_shape[k].CombineRgn(&m_shapeCopy[k - 1], &add, RGN_OR);
  m_shapeCopy[k].CopyRgn(&m_shape[k]);
  SetWindowRgn(&m_shape[k], TRUE);
}

// Answering HTCAPTION lets the system move the window from such a point as if by a title bar.
LRESULT CBalloonInputDlg::OnNcHitTest(CPoint p) {
  // Inside the edit the box behaves normally; anywhere else it is the caption.
  CWnd* e = GetDlgItem(1019);
  return e && e->GetWindowRect().PtInRect(p) ? HTCLIENT : HTCAPTION;
}

void CBalloonInputDlg::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(rc, m_brush.m_color);
  TextInStatic(dc, GetDlgItem(1020), m_prompt, RGB(255, 0, 0));
}
