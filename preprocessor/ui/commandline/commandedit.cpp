// commandedit: key protocol and coordinate grammar of the command line.
#include "commandline/commandedit.h"

#include <cmath>
#include <cstring>
#include <string>

#include "desktop/balloon.h"
#include "kavellib/kavelfunc.h"
#include "model/interaction.h"
#include "commandline/toolboxsettings.h"
#include "view/viewtransform.h"

IMPLEMENT_DYNAMIC(CommandEdit, CWnd)

BEGIN_MESSAGE_MAP(CommandEdit, CWnd)
ON_WM_CHAR()
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

const char* const kCoordNotNumericHint = "存在非数字字符，输入无效";
const char* const kCoordOutOfRangeHint = "坐标值超出范围，输入无效";

// A kind other than 2 or 3 gets the plan wording, matching the fallback branch of
// ParseCoordinates.
const char* AbsoluteCoordPrompt(int kind) {
  if (kind == 2) return "输入立面坐标系下的绝对坐标(格式为[C=]X' Y' 或 O=R A):";
  if (kind == 3) return "输入绝对坐标(格式为[C=]X Y Z 或 O=R A Z):";
  return "输入绝对坐标(格式为[C=]X Y 或 O=R A):";
}

const char* RelativeCoordPrompt(int kind) {
  if (kind == 2) return "输入立面坐标系下的相对坐标(格式为[R=]Dx' Dy' 或 O=R A):";
  if (kind == 3) return "输入相对坐标(格式为[R=]Dx Dy Dz 或 O=R A Z):";
  return "输入相对坐标(格式为[R=]Dx Dy 或 O=R A):";
}

// ---- grammar ----

int CommandEdit::ParseCoordinates(double point[3], const char* text, bool relative, CoordFault* fault) {
  // The local stands in when the caller passes no fault pointer. Starting from kCoordNotNumeric
  // lets the early returns below report the right reason without setting it.
  CoordFault dummy;
  CoordFault& why = fault ? *fault : dummy;
  why = kCoordNotNumeric;
  if (!text) return 0;
  const int kind = VekView().workPlaneKind;
  const int n = kind == 3 ? 3 : 2;

  const char* values = text;
  bool polar = false;
  if (const char* o = std::strstr(text, "O=")) {
    values = o + 2;
    polar = true;
  } else if (const char* c = std::strstr(text, relative ? "R=" : "C=")) {
    values = c + 2;
  }
  // No blank is skipped after the prefix, so "C=5 6" passes while "C= 5 6" is refused. Empty text
  // fails here too.
  const char c0 = values[0];
  if (!((c0 >= '0' && c0 <= '9') || c0 == '+' || c0 == '-' || c0 == '.' || c0 == 'E')) return 0;

  double v[3] = {0, 0, 0};
  if (ExtractDoubles(values, n, nullptr, v) < n) return 0;

  if (polar) {
    // Degrees to radians with the constant the program has always used.
    const double a = v[1] * 0.017453292519943295, r = v[0];
    // For "O=2 90" the radius is 2 and the angle about 1.5708, giving roughly (0, 2). A third
    // value stays in v[2] as z.
    v[0] = r * std::cos(a);
    v[1] = r * std::sin(a);
  }

  double p[3];
  if (kind == 2) {
    VekView().transform.FromPlaneCoords(v[0], v[1], p);
    // Taking the origin off turns the point into an offset. If the origin is (10, 0, 0) and the
    // plane maps the input to (13, 0, 2), the result is (3, 0, 2).
    if (relative) SubVector(p, Model().elevations.current.origin, p);
  } else if (kind == 3) {
    CopyVector(p, v);
  } else {
    p[0] = v[0];
    p[1] = v[1];
    // A zero height keeps the last entered point's z when the caller adds the offset to it.
    p[2] = relative ? 0.0 : VekView().planPlatformHeight;
  }
  // A value past the range of a double (1E999) reads as infinity; a node there would wreck every
  // later drawing and the data file, so it is refused like text.
  for (double x : p)
    if (!std::isfinite(x)) {
      why = kCoordOutOfRange;
      return 0;
    }
  // The caller's array is written only on success, so a refused input leaves it unchanged.
  CopyVector(point, p);
  why = kCoordOk;
  return 1;
}

// ---- window ----

BOOL CommandEdit::SubclassDlgItem(UINT id, CWnd* parent) {
  CWnd* old = parent ? parent->GetDlgItem(id) : nullptr;
  if (!old) return FALSE;
  // Style, text, placement and state are read while the old window still exists, since
  // DestroyWindow takes them away with its handle.
  const CRect r = old->GetWindowRect();
  const DWORD style = old->GetStyle(), exStyle = old->GetExStyle();
  const CString text = old->GetWindowText();
  const bool visible = old->IsWindowVisible();
  const bool enabled = old->IsWindowEnabled();
  old->DestroyWindow();
  m_style = style;
  m_exStyle = exStyle;
  m_rcTemplate = old->m_rcTemplate;
  SetClientSize(r.Width(), r.Height());
  MoveWindow(r, FALSE);
  if (!CreateHandle(parent, id, WndKind::Edit, text)) return FALSE;
  // Hiding and disabling need a window handle, so the old state is restored after creation.
  if (!visible) ShowWindow(SW_HIDE);
  if (!enabled) EnableWindow(FALSE);
  return TRUE;
}

void CommandEdit::FocusView() {
  if (CWnd* v = BalloonActiveView(); v && v->m_hWnd) v->SetFocus();
}

void CommandEdit::OnSetFocus(CWnd*) {
  if (!IsWritable()) FocusView();
}

BOOL CommandEdit::PreTranslateMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Handling both keys here keeps the dialog from treating them as its default OK and Cancel.
  // Posting them as WM_CHAR brings them to OnChar.
  if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
    PostMessage(WM_CHAR, wParam, 0);
    return TRUE;
  }
  return FALSE;
}

void CommandEdit::Insert(UINT ch) {
  if (!IsWritable()) return;
  std::string s = GetWindowText().str();
  if (ch == 8) {
    // Back space takes one character, both bytes of a double-byte one.
    size_t last = 0;
    // The walk starts at the front because a trail byte can also be 0x81 or above, so the last
    // byte alone does not tell where its character begins. For "A" followed by a double-byte
    // character, last ends at 1 and erasing from there leaves "A".
    for (size_t i = 0; i < s.size(); i += ((unsigned char)s[i] >= 0x81 && i + 1 < s.size()) ? 2 : 1) last = i;
    if (!s.empty()) s.erase(last);
  } else if (ch >= 0x20) {
    // The edit converts letters to upper case.
    s.push_back(ch >= 'a' && ch <= 'z' ? (char)(ch - 'a' + 'A') : (char)ch);
  } else {
    // Other control characters are dropped, leaving the text unchanged.
    return;
  }
  SetWindowText(s.c_str());
}

// Esc and Enter are handled first, in whatever mode, and both end by giving the focus to the view.
// Then come the keys that start a coordinate, and what remains is plain text for Insert. The
// callbacks in the prompt bar link may be unset, so each is tested before it is called.
void CommandEdit::OnChar(UINT ch, UINT, UINT) {
  PromptBarHooks& bar = PromptBarLink();
  CWnd* promptBar = GetParent();
  const int kind = VekView().workPlaneKind;
  const bool typing = m_mode == kCmdModeTypingAbs || m_mode == kCmdModeTypingRel;

  if (ch == 27) {
    if (typing) {
      m_mode = kCmdModeNone;
      CWnd::ReleaseCapture();
      SetWindowText("");
      if (CurrentOperationCode() == 41) {
        // Typed-coordinate node generation is cancelled as a whole.
        if (promptBar) promptBar->PostMessage(kMsgCancelInput);
      } else {
        // Node generation by a relative coordinate also forgets its first point.
        if (CurrentOperationCode() == 42 && bar.restartOperation) bar.restartOperation(0);
        if (bar.updatePrompt) bar.updatePrompt();
      }
    } else {
      m_mode = kCmdModeNone;
      if (promptBar) promptBar->PostMessage(kMsgCancelInput);
    }
    FocusView();
    return;
  }

  if (ch == 13) {
    if (typing) {
      CWnd::ReleaseCapture();
      CString text = GetWindowText();
      // ParseCoordinates looks for upper-case prefixes and Insert converts only the characters it
      // adds itself, so the whole text is converted again.
      text.MakeUpper();
      const bool relative = m_mode == kCmdModeTypingRel;
      double p[3];
      CoordFault fault;
      if (ParseCoordinates(p, text, relative, &fault)) {
        double last[3];
        // An offset (3, 4, 0) after the last point (1, 2, 3) becomes (4, 6, 3). With no earlier
        // point, the offset is passed on as it is and so counts from the model origin.
        if (relative && bar.enteredCount && bar.enteredCount() > 0 && bar.lastEnteredPoint &&
            bar.lastEnteredPoint(last))
          AddVector(p, last, p);
        if (bar.inputPoint) bar.inputPoint(p);
      } else {
        // The operation and the text stay, so the engineer can correct it and press Enter again.
        UI().ShowWarningHint(fault == kCoordOutOfRange ? kCoordOutOfRangeHint : kCoordNotNumericHint, kCoordHintMs);
      }
    } else if (promptBar) {
      promptBar->PostMessage(kMsgInputEntered);
    }
    FocusView();
    return;
  }

  if (ch == '@' && m_mode == kCmdModeBoth) {
    m_mode = kCmdModeTypingRel;
    if (bar.setPrompt) bar.setPrompt(RelativeCoordPrompt(kind), true, true);
    if (promptBar) promptBar->SetCapture();
    SetFocus();
    return;
  }

  // The mode changes first, so later keys skip this branch and go to the Insert at the end. "#"
  // only opens the input, while a key such as "5" also becomes its first character.
  if (m_mode == kCmdModeAbsolute || m_mode == kCmdModeBoth) {
    m_mode = kCmdModeTypingAbs;
    if (bar.setPrompt) bar.setPrompt(AbsoluteCoordPrompt(kind), true, true);
    if (promptBar) promptBar->SetCapture();
    SetFocus();
    if (ch != '#') Insert(ch);
    return;
  }
  // Reached in mode 0 and in both typing modes; Insert itself ignores the key when the line is
  // read-only.
  Insert(ch);
}
