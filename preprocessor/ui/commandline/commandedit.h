// commandedit: the command line at the right end of the prompt bar (control 1023). It lets the
// engineer type a point instead of picking it, absolute ("#" or just a digit) or relative to the
// last entered point ("@"), Cartesian or polar, in the coordinates of the current work plane;
// and it carries Enter and Esc for every interactive operation wherever the keyboard focus is.
//
// Key protocol (OnChar): Esc leaves typing, or cancels the operation (0x401 to the prompt bar);
// Enter parses the typed coordinate and feeds it to the operation, or finishes the operation
// (0x402); "@" in mode 2 starts a relative coordinate; any other key in mode 1 or 2 starts an
// absolute one. The prompt bar sets the mode after every change of its operation stack and
// reaches back through PromptBarLink() (toolboxsettings.h); this file knows nothing of it.
#pragma once
#include "ui/afxwin.h"

// Messages the command line posts to the prompt bar (its parent).
enum : UINT {
  kMsgCancelInput = 0x401,   // Esc: cancel the current operation (or clear the selection)
  kMsgInputEntered = 0x402,  // Enter: finish or apply the current operation
};

// Input modes of the command line.
enum : BYTE {
  kCmdModeNone = 0,        // no typed coordinates; typed text is a plain value
  kCmdModeAbsolute = 1,    // the operation takes an absolute coordinate ("#")
  kCmdModeBoth = 2,        // absolute ("#") and relative ("@") coordinates
  kCmdModeTypingAbs = 11,  // an absolute coordinate is being typed
  kCmdModeTypingRel = 12,  // a relative coordinate is being typed
};

// Why a typed coordinate was refused.
enum CoordFault { kCoordOk = 0, kCoordNotNumeric = 1, kCoordOutOfRange = 2 };

// Balloon texts of a refused coordinate and how long they show (milliseconds).
extern const char* const kCoordNotNumericHint;  // "存在非数字字符，输入无效"
extern const char* const kCoordOutOfRangeHint;
inline constexpr int kCoordHintMs = 1500;

// Prompts while typing, by work-plane kind 1 plan, 2 elevation, 3 3-D platform.
const char* AbsoluteCoordPrompt(int workPlaneKind);
const char* RelativeCoordPrompt(int workPlaneKind);

class CommandEdit : public CEdit {
  DECLARE_DYNAMIC(CommandEdit)
 public:
  CommandEdit() = default;

  // Takes the place of the dialog's edit control `id` (same id, placement, style and text).
  BOOL SubclassDlgItem(UINT id, CWnd* parent);

  BYTE m_mode = kCmdModeNone;

  void OnChar(UINT ch, UINT repeat, UINT flags);
  // A key-down of Enter or Esc becomes a posted WM_CHAR of the same key to the edit itself and
  // is reported handled; everything else goes on.
  BOOL PreTranslateMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // A read-only command line hands the focus on to the active view at once.
  void OnSetFocus(CWnd* previous);
  bool IsWritable() const { return (GetStyle() & ES_READONLY) == 0; }

  // The grammar of a typed coordinate on the current work plane, on upper-case text:
  //   values  : n numbers (3 on the 3-D platform, else 2), separated by blanks, tabs or commas;
  //             the first character must be a digit, "+", "-", "." or "E";
  //   prefix  : "O=" anywhere (polar: radius, angle in degrees counter-clockwise from the work
  //             plane's x axis, and z on the 3-D platform) takes precedence; otherwise "C="
  //             (absolute) or "R=" (relative) for the kind asked; text before the prefix is
  //             ignored, and so is text after the n numbers.
  // The result is a model point: on the plan platform z is the working height (0 for a
  // relative input); on an elevation the plane coordinates go through the plane and, for a
  // relative input, the plane's origin is taken off again so the result is a model vector;
  // on the 3-D platform the values are model values. Returns 1 on success, 0 on failure, with
  // the reason in *fault when given; a value that overflows is refused as out of range.
  static int ParseCoordinates(double point[3], const char* text, bool relative, CoordFault* fault = nullptr);

 protected:
  void Insert(UINT ch);
  void FocusView();
  DECLARE_MESSAGE_MAP()
};
