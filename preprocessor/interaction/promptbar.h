// promptbar: the prompt bar, Vek's one channel between the interactive commands and the user,
// and the operation stack behind it.
//
// A command hands its InputOperation to StartOperation; from then on the bar owns it. The view
// feeds picked points through InputPoint, the command line typed points and values, Enter
// finishes (message 0x402), Esc cancels (0x401), and the prompt line always says what the top
// operation expects next. An operation started while another runs suspends that one; popping
// it resumes the one below with its rubber band and prompt. CurrentOperationCode() follows the
// top of the stack.
//
// There is one bar per process (ThePromptBar()); the main frame creates it inside the bottom
// docking panel. Headless runs create it without a parent. The completion callbacks run while
// their operation is still on the stack and may themselves start or pop operations.
#pragma once
#include <functional>
#include <vector>

#include "commandline/commandedit.h"  // the command line; kMsgCancelInput (Esc), kMsgInputEntered (Enter)
#include "desktop/dialogbases.h"
#include "interaction/inputoperation.h"
#include "model/vekstore.h"

// Controls of the bar (template 130).
enum PromptBarControl : UINT {
  kIdElevationCombo = 1296,
  kIdWorkPlaneCombo = 1006,
  kIdApply = 1005,
  kIdPromptLine = 1022,
  kIdCommandLine = 1023,
};

// The idle prompt (string 57345).
constexpr UINT kIdleStringId = 57345;

// The elevation commands of the view and their dialogs, which the bar reaches without knowing
// them (unset: nothing). The command line and the tool box reach the bar through
// PromptBarLink(), which the bar sets when it is made.
struct PromptBarPanelHooks {
  static constexpr PartLife kLife = PartLife::kSession;
  std::function<void(int entry)> elevationCommand;  // entries 0..3 of the elevation combo
};
inline PromptBarPanelHooks& PromptPanels() { return Model().part<PromptBarPanelHooks>(); }

class PromptBar : public CModelessDialog {
  DECLARE_DYNAMIC(PromptBar)
 public:
  explicit PromptBar(CWnd* parent = nullptr);
  ~PromptBar() override;
  // Makes the window from template 130 as a child of parent (null: a headless bar).
  BOOL Create(CWnd* parent);
  BOOL OnInitDialog() override;
  void PostNcDestroy() override {}  // a child of the frame: never deletes itself
  // The prompt line reaches to 2 pixels from the right edge, the command line sits 4 pixels from
  // it, 30 wide (it widens over the prompt line while typing is allowed).
  void OnSize(UINT type, int cx, int cy);

  void SetPrompt(const char* text, bool allowTyping, bool remember);
  void SetPromptString(UINT id);
  void ShowTemporaryPrompt(const char* text);
  void RestorePrompt();
  void ShowWorkPlaneKind();
  void FillElevationCombo();

  // 1 when started, 0 when the operation toggled the running one off (op is deleted then).
  int StartOperation(InputOperation* op, bool replaceTop = false, bool cancelOthers = false);
  InputOperation* GetCurrentOperation() const { return m_stack.empty() ? nullptr : m_stack.back(); }
  int StackDepth() const { return (int)m_stack.size(); }
  void PopOperation(bool eraseFirst);
  void CancelAllOperations();
  // The top operation's rubber band drawn into a freshly painted picture (the band is drawn in
  // XOR mode, so the new picture needs it again).
  void DrawCurrentOperation(CDC& dc);
  void UpdatePrompt();
  // One pick for the top operation: a model point and, for view picks, the pixel (null for a
  // typed point).
  void InputPoint(const double world[3], const int* screen);
  // Erases the top operation's band and forgets its points; wanted > 0 is set too (the tool
  // box restarts a command this way when its method changes).
  void RestartOperation(int wanted);

  LRESULT OnCancelInput(WPARAM, LPARAM);
  LRESULT OnInputEntered(WPARAM, LPARAM);
  void OnApply();
  void OnUpdateApply(CCmdUI* ui);
  void OnSelchangeWorkPlane();
  void OnSelchangeViewCombo();

  // The command line: its text, and the input mode UpdatePrompt gives it (0 no typed
  // coordinates, 1 absolute with "#", 2 absolute and relative with "@").
  CString CommandText() const;
  void SetCommandText(const char* text);
  int InputMode() const { return m_commandLine.m_mode; }
  CommandEdit& CommandLine() { return m_commandLine; }
  bool TypingAllowed() const { return m_typingAllowed; }
  CString PromptText() const;

 private:
  // Calls the callback; false when the operation is gone afterwards (the callback ended it).
  bool CallBack(InputOperation* op);
  // The callback, then (unless the operation repeats) its removal; true when it still runs.
  bool Finish(InputOperation* op);
  // Removes op: PopOperation when it is on top, else it is dropped from under the top.
  void Remove(InputOperation* op);
  bool OnStack(const InputOperation* op) const;
  void FirstPointRules(InputOperation* op);
  void EraseBand(InputOperation* op) { op->DrawRubberBand(); }

  std::vector<InputOperation*> m_stack;  // bottom to top; owns the records
  CString m_savedPrompt, m_savedCommandText, m_prompt, m_commandText;
  bool m_savedTyping = false, m_typingAllowed = false;
  // A help text stands in for the prompt (the saved prompt and command text are to come back).
  bool m_temporaryShown = false;
  CommandEdit m_commandLine;
  DECLARE_MESSAGE_MAP()
};

extern const DlgTemplate kPromptBarTemplate;  // 130

// The process-wide bar (null before the frame made one).
PromptBar* ThePromptBar();
void SetPromptBar(PromptBar* bar);

// The status bar's text pane and progress pane (through the program's interaction); a
// string-table text goes there through ShowStatusString (model/interaction.h).
void ShowStatusText(const char* text);
// The percentage of fraction (truncated) when it differs from the one shown last.
void ShowProgress(double fraction);
