// promptbar: the operation stack, the reaction of each input kind to a pick, Enter and Esc, and
// the prompt line.
#include "interaction/promptbar.h"
#include "desktop/balloon.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "commandline/dialogstack.h"
#include "gdi/CDC.h"
#include "gdi/CDib.h"
#include "kavellib/kavelfunc.h"
#include "model/interaction.h"
#include "model/selectfilter.h"
#include "model/stringtable.h"
#include "model/toolstate.h"
#include "commandline/toolboxsettings.h"
#include "interaction/selection.h"
#include "interaction/snaptracker.h"
#include "commandline/toolbox.h"
#include "view/viewtransform.h"

// Runs interactive input through a stack of InputOperation objects, of which the top one receives
// picks, typed values, Enter and Esc. StartOperation takes ownership of an operation, InputPoint
// stores picks until enough are there, and the operation's callback then does the work, while
// open-ended kinds wait for OnInputEntered. A callback may itself end its operation, so code after
// CallBack or Finish must heed the result before touching the pointer again. CurrentOperationCode
// follows the top of the stack, and UpdatePrompt derives the prompt and the typing mode from that
// operation's kind and number of picks.
IMPLEMENT_DYNAMIC(PromptBar, CModelessDialog)

BEGIN_MESSAGE_MAP(PromptBar, CModelessDialog)
ON_WM_SIZE()
ON_MESSAGE(kMsgCancelInput, OnCancelInput)
ON_MESSAGE(kMsgInputEntered, OnInputEntered)
ON_BN_CLICKED(kIdApply, OnApply)
ON_UPDATE_COMMAND_UI(kIdApply, OnUpdateApply)
ON_CBN_SELCHANGE(kIdWorkPlaneCombo, OnSelchangeWorkPlane)
ON_CBN_SELCHANGE(kIdElevationCombo, OnSelchangeViewCombo)
END_MESSAGE_MAP()

namespace {
// Not owned here; the bar's destructor clears it, so callers of ThePromptBar have to expect null.
PromptBar* g_bar = nullptr;
int16_t g_lastPercent = 0;  // never reset: the first call with 0 % shows nothing

bool StoreyPlan() { return Model().storeyConfig.storeyCount > 0 && VekView().workPlaneKind == 1; }

void UpdateOptions() {
  // The tool box may not exist, and then there is nothing to refresh.
  if (ToolBox* t = TheToolBox()) t->UpdateOperationOptions(false);
}
void CloseDialogs() { Dialogs().CloseAll(); }
}  // namespace

PromptBar* ThePromptBar() { return g_bar; }
void SetPromptBar(PromptBar* bar) { g_bar = bar; }

void ShowStatusText(const char* text) { UI().ShowStatusText(text ? text : ""); }
void ShowProgress(double fraction) {
  // Progress is cut to whole percents, and a repeated percent is not sent on. 0.251 and 0.258 both
  // give 25, so the second call returns early.
  const int16_t percent = (int16_t)std::trunc(fraction * 100);
  if (percent == g_lastPercent) return;
  g_lastPercent = percent;
  UI().ShowProgress(percent / 100.0);
}

PromptBar::PromptBar(CWnd* parent) : CModelessDialog(&kPromptBarTemplate, parent) {}

PromptBar::~PromptBar() {
  // The bar owns the operations on its stack, and those still waiting are deleted without their
  // callbacks being run.
  for (InputOperation* op : m_stack) delete op;
  m_stack.clear();
  if (g_bar == this) g_bar = nullptr;
  // The hooks set in OnInitDialog capture this bar, so they must be emptied before it is gone.
  PromptBarLink() = PromptBarHooks();
}

BOOL PromptBar::Create(CWnd* parent) {
  if (!CModelessDialog::Create(&kPromptBarTemplate, parent)) return FALSE;
  // The command line starts read-only, and SetPrompt lifts that while a prompt allows typing.
  if (CWnd* e = GetDlgItem(kIdCommandLine)) e->ModifyStyle(0, ES_READONLY | ES_UPPERCASE | ES_AUTOHSCROLL);
  return TRUE;
}

BOOL PromptBar::OnInitDialog() {
  CModelessDialog::OnInitDialog();
  m_commandLine.SubclassDlgItem(kIdCommandLine, this);
  // What the command line and the tool box ask of the bar.
  PromptBarHooks& link = PromptBarLink();
  link.enteredCount = [this]() { return GetCurrentOperation() ? (int)GetCurrentOperation()->entered : 0; };
  link.lastEnteredPoint = [this](double p[3]) {
    const InputOperation* op = GetCurrentOperation();
    // Relies on the order of the kinds: those up to kTwoPointVector have their picks stored as
    // model points by InputPoint, while the later ones store pixels alone.
    if (!op || op->entered < 1 || op->kind > kTwoPointVector) return false;
    std::copy(op->points[op->entered - 1], op->points[op->entered - 1] + 3, p);
    return true;
  };
  link.restartOperation = [this](int wanted) { RestartOperation(wanted); };
  link.setPrompt = [this](const CString& text, bool typing, bool remember) { SetPrompt(text, typing, remember); };
  link.updatePrompt = [this]() { UpdatePrompt(); };
  // A typed point has no pixel of its own, so null makes InputPoint record the cursor position
  // instead.
  link.inputPoint = [this](const double p[3]) { InputPoint(p, nullptr); };
  if (CWnd* c = GetDlgItem(kIdWorkPlaneCombo)) {
    c->m_curSel = 0;
    c->NotifyState();
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Prompt line and command line

void PromptBar::OnSize(UINT type, int cx, int cy) {
  CModelessDialog::OnSize(type, cx, cy);
  CWnd* line = GetDlgItem(kIdPromptLine);
  CWnd* edit = GetDlgItem(kIdCommandLine);
  // A bar without width keeps its layout.
  if (!line || !edit || cx <= 0) return;
  CRect l = line->GetWindowRect();
  l.right = cx - 2;
  line->MoveWindow(l, FALSE);
  CRect e = edit->GetWindowRect();
  e.right = cx - 4;
  // The command line goes back to its 30 pixel stub at the right end. A width of 800 puts it from
  // 766 to 796, with the prompt line ending at 798.
  e.left = e.right - 30;
  edit->MoveWindow(e, FALSE);
}

CString PromptBar::CommandText() const {
  // The control's text wins, because the user may have typed into it since the last
  // SetCommandText; the member serves while there is no control.
  if (CWnd* e = GetDlgItem(kIdCommandLine)) return e->GetWindowText();
  return m_commandText;
}

void PromptBar::SetCommandText(const char* text) {
  m_commandText = text;
  if (CWnd* e = GetDlgItem(kIdCommandLine)) e->SetWindowText(text);
}

CString PromptBar::PromptText() const {
  if (CWnd* s = GetDlgItem(kIdPromptLine)) return s->GetWindowText();
  return m_prompt;
}

void PromptBar::SetPrompt(const char* text, bool allowTyping, bool remember) {
  // Skipped when typing was off and stays off, as the command line is then already shrunk and
  // read-only.
  if (allowTyping || m_typingAllowed) {
    // The command line follows the prompt text while typing is allowed and shrinks to its
    // right end otherwise; it is emptied either way.
    m_typingAllowed = allowTyping;
    CWnd* e = GetDlgItem(kIdCommandLine);
    CWnd* line = GetDlgItem(kIdPromptLine);
    if (e && line) {
      CRect r = e->GetWindowRect();
      if (allowTyping) {
        // The command line starts 10 pixels after the prompt text as the prompt line shows it,
        // keeping at least 30 pixels.
        int width = AfxGetBackend().TextWidth(line, text ? text : "");
        // A negative width means the backend could not measure the text, so it is measured here
        // with a font on a one-pixel bitmap.
        if (width < 0) {
          CFont font;
          font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
          CDib probe(1, 1);
          CDC dc(&probe);
          dc.SelectObject(&font);
          width = dc.GetTextExtent(text ? text : "").cx;
        }
        // With the prompt line at 2, a text 200 wide and a right end of 796, the command line
        // starts at 212. A text 900 wide would give 912 and is held at 766.
        r.left = std::min(line->GetWindowRect().left + width + 10, r.right - 30);
      } else {
        r.left = r.right - 30;
      }
      e->MoveWindow(r, FALSE);
      e->ModifyStyle(allowTyping ? ES_READONLY : 0, allowTyping ? 0 : ES_READONLY);
      line->Invalidate();
    }
    SetCommandText("");
  }
  m_prompt = text ? text : "";
  if (CWnd* s = GetDlgItem(kIdPromptLine)) s->SetWindowText(m_prompt);
  // A remembered prompt becomes the one RestorePrompt brings back and ends any temporary display.
  // Temporary prompts pass false so that they do not overwrite it.
  if (remember) {
    m_savedTyping = allowTyping;
    m_savedPrompt = m_prompt.Left(100);
    m_temporaryShown = false;
  }
}

void PromptBar::SetPromptString(UINT id) {
  if (const char* s = StringOf(id)) SetPrompt(s, false, true);
}

void PromptBar::ShowTemporaryPrompt(const char* text) {
  // Moving from one menu item to the next shows one help text after another: the command line
  // was emptied by the first, so only that one keeps what the user had typed.
  if (!m_temporaryShown) m_savedCommandText = CommandText().Left(99);
  m_temporaryShown = true;
  SetPrompt(text, false, false);
}

void PromptBar::RestorePrompt() {
  if (!m_temporaryShown) return;
  m_temporaryShown = false;
  const CString saved = m_savedCommandText;
  SetPrompt(m_savedPrompt, m_savedTyping, false);
  // This has to come after SetPrompt, which empties the command line whenever typing is or was
  // allowed.
  SetCommandText(saved);
}

void PromptBar::ShowWorkPlaneKind() {
  if (CWnd* c = GetDlgItem(kIdWorkPlaneCombo)) {
    // Entries 0 to 2 stand for kinds 1 to 3, so kind 2 selects entry 1.
    c->m_curSel = std::clamp(VekView().workPlaneKind, 1, 3) - 1;
    c->NotifyState();
  }
}

void PromptBar::FillElevationCombo() {
  CWnd* c = GetDlgItem(kIdElevationCombo);
  if (!c) return;
  // The first five entries are fixed and the named elevations follow them. Cutting the list back
  // to five before refilling keeps old names from piling up.
  if (c->m_items.size() > 5) c->m_items.resize(5);
  for (const auto& e : Model().elevations.named) c->m_items.push_back(CString(e.name));
  // Entry 4 is neither a command nor a named elevation, and OnSelchangeViewCombo ignores it.
  c->m_curSel = 4;
  c->NotifyState();
}

// ---------------------------------------------------------------------------------------------
// The stack

bool PromptBar::OnStack(const InputOperation* op) const {
  // Compares pointers without following them, so it can be asked about an operation that has
  // already been deleted.
  return std::find(m_stack.begin(), m_stack.end(), op) != m_stack.end();
}

// Takes ownership of op in every case. The result is 1 when op is now on top, and 0 when it was
// deleted as a second copy, after which the caller must not use it.
int PromptBar::StartOperation(InputOperation* op, bool replaceTop, bool cancelOthers) {
  // Giving a repeating command a second time ends it; a second copy of any command is dropped.
  if (!m_stack.empty() && m_stack.back()->opCode == op->opCode && !replaceTop) {
    delete op;
    if (m_stack.back()->repeat) PopOperation(true);
    return 0;
  }
  if (cancelOthers && !m_stack.empty()) {
    uint8_t flags[SelectFilter::kFlagCount];
    // The selection filter is carried across the cancel, so whatever the cancel does to it does
    // not reach the new operation.
    SelectionFilter().SaveTo(flags);
    CancelAllOperations();
    SelectionFilter().RestoreFrom(flags);
  }
  if (!m_stack.empty()) {
    EraseBand(m_stack.back());
    // A replaced operation is deleted without its callback. Otherwise the old top stays underneath
    // with its picks and goes on when PopOperation uncovers it.
    if (replaceTop) {
      delete m_stack.back();
      m_stack.back() = op;
    } else {
      m_stack.push_back(op);
    }
  } else {
    m_stack.push_back(op);
  }
  CurrentOperationCode() = op->opCode;
  if (op->kind == kScreenDrag && op->opCode == kOpRotateDrag) op->DrawRubberBand();
  UpdateOptions();
  UpdatePrompt();
  Snap().EraseMarks();
  return 1;
}

// Deletes the top operation without running its callback. Pass false when the band has been erased
// already, as OnCancelInput does.
void PromptBar::PopOperation(bool eraseFirst) {
  if (!m_stack.empty()) {
    if (eraseFirst) EraseBand(m_stack.back());
    delete m_stack.back();
    m_stack.pop_back();
    if (Snap().markShown == 'Y') Snap().EraseMarks();
    if (!m_stack.empty()) {
      CurrentOperationCode() = m_stack.back()->opCode;
      // The uncovered operation kept its picks, and its band was erased when it was covered, so it
      // is drawn again here.
      m_stack.back()->DrawRubberBand();
      UpdatePrompt();
      return;
    }
  }
  // The code must be 0 before UpdatePrompt runs, which shows the idle text only then.
  CurrentOperationCode() = 0;
  CloseDialogs();
  UpdateOptions();
  UpdatePrompt();
}

void PromptBar::CancelAllOperations() {
  CurrentOperationCode() = 0;
  if (!m_stack.empty()) {
    // The top operation is the only one with a band to erase, since StartOperation erases that of
    // the one it covers.
    EraseBand(m_stack.back());
    for (InputOperation* op : m_stack) delete op;
    m_stack.clear();
    CloseDialogs();
    UpdateOptions();
    if (Snap().markShown == 'Y') Snap().EraseMarks();
  }
  UpdatePrompt();
}

void PromptBar::DrawCurrentOperation(CDC& dc) {
  if (!m_stack.empty()) m_stack.back()->DrawRubberBand(dc);
}

// The top operation goes through PopOperation, so the one below resumes. A callback may have
// started another operation on top, in which case op lies deeper and is taken out without
// disturbing the prompt. A pointer that is not on the stack is ignored.
void PromptBar::Remove(InputOperation* op) {
  if (!m_stack.empty() && m_stack.back() == op) {
    PopOperation(false);
    return;
  }
  auto it = std::find(m_stack.begin(), m_stack.end(), op);
  if (it == m_stack.end()) return;
  delete op;
  m_stack.erase(it);
}

// Returns whether op still exists afterwards. The callback may cancel it or replace it, so on
// false the caller must return without touching op.
bool PromptBar::CallBack(InputOperation* op) {
  if (op->onComplete) op->onComplete(op);
  return OnStack(op);
}

// True means op repeats and is still there, and the caller has to reset its picks for the next
// round. False covers both an operation ended by its callback and one removed here.
bool PromptBar::Finish(InputOperation* op) {
  if (!CallBack(op)) return false;
  if (op->repeat) return true;
  Remove(op);
  return false;
}

// ---------------------------------------------------------------------------------------------
// Picks

// The points of the generation methods that nodes and members share: points along a segment
// (4) take two, a quadrilateral grid (5) four, an arc (6) three; 0 for any other method.
static int SharedMethodPoints(int method) {
  switch (method) {
    case 4: return 2;
    case 5: return 4;
    case 6: return 3;
    default: return 0;
  }
}

// Runs after the first pick of a kPickPoints operation and sets how many picks are needed. Taking
// the number from the generation method at this moment lets the user change the method until the
// first click.
void PromptBar::FirstPointRules(InputOperation* op) {
  int32_t& method = GenerationMethod();
  switch (op->opCode) {
    case kOpNodes:
      if (method == 1)
        op->wanted = 1;
      else if (method == 7)  // the intersection of two lines
        op->wanted = 4;
      else if (const int n = SharedMethodPoints(method))
        op->wanted = static_cast<int16_t>(n);
      break;
    case kOpRelativeNode:
      // The second point is typed relative to the first.
      if (CWnd* e = GetDlgItem(kIdCommandLine)) e->PostMessage(WM_CHAR, '@', 0);
      break;
    case kOpBeams:
    case kOpWalls:
      if (method == 1 || method == 2)
        op->wanted = 2;
      else if (const int n = SharedMethodPoints(method))
        op->wanted = static_cast<int16_t>(n);
      break;
    case kOpColumns:
      if (method == 1)
        op->wanted = 1;
      else if (method == 3) {
        // A window of columns: the click was its first corner.
        op->kind = kScreenWindow;
        // The pick count stays at 1, so the next click is taken as the opposite corner. InputPoint
        // notices the changed kind and skips its own completion test.
        op->wanted = 2;
        op->screenPoints[0][0] = op->cursorX, op->screenPoints[0][1] = op->cursorY;
        op->DrawRubberBand();
      } else if (const int n = SharedMethodPoints(method))
        op->wanted = static_cast<int16_t>(n);
      break;
    case kOpShells:
      if (method == 1)
        op->wanted = (int16_t)Tools().shellCorners;
      else if (method == 5)
        op->wanted = 4;
      else if (method == 8) {
        op->screenPoints[0][0] = op->cursorX, op->screenPoints[0][1] = op->cursorY;
        op->wanted = 1;
      }
      break;
    case kOpSolids: {
      const bool prism = Tools().solidKind == 2 || Tools().solidKind == 4;
      if (method == 5 && prism) {
        UI().ShowBalloonHint("三棱柱单元不能采用四边形生成方式!", 1500);
        // method refers to the shared setting, so this changes it for the tool box too, and the
        // test below then asks for the prism's three corners.
        method = 1;
        UpdateOptions();
      }
      if (method == 1)
        op->wanted = prism ? 3 : 4;
      else if (method == 5)
        op->wanted = 4;
      break;
    }
    default: break;
  }
}

void PromptBar::InputPoint(const double world[3], const int* screen) {
  InputOperation* op = GetCurrentOperation();
  if (!op) return;
  // Writes at index entered and then counts up, so there must be room before it is called. Without
  // a given pixel the cursor position is recorded.
  auto store = [&](bool model) {
    const int i = op->entered;
    if (model) std::copy(world, world + 3, op->points[i]);
    op->screenPoints[i][0] = screen ? screen[0] : op->cursorX;
    op->screenPoints[i][1] = screen ? screen[1] : op->cursorY;
    ++op->entered;
  };
  const SelectFilter& f = SelectionFilter();
  switch (op->kind) {
    case kPickPoints: {
      EraseBand(op);
      if (op->entered >= InputOperation::kMaxPoints) break;
      store(true);
      if (op->entered == 1) {
        FirstPointRules(op);
        if (op->kind != kPickPoints) break;
      }
      if (op->entered >= op->wanted) {
        if (!Finish(op)) return;
        // After a member from P1 to P2, P2 moves to the first slot and one pick counts as made, so
        // the next click at P3 gives a member from P2 to P3.
        if ((op->opCode == kOpWalls || op->opCode == kOpBeams) && GenerationMethod() == 2) {
          // Continuous members: the next one starts where this one ended.
          std::copy(op->points[op->entered - 1], op->points[op->entered - 1] + 3, op->points[0]);
          op->entered = 1;
          op->DrawRubberBand();
        } else {
          op->entered = 0;
        }
      } else {
        op->DrawRubberBand();
      }
      break;
    }
    case kPolyline: {
      if (op->entered >= InputOperation::kMaxPoints) return;
      const DrawOptions& o = Model().drawOptions;
      // The closing click is tested per axis against the node spacings and is not stored. With
      // just two points so far Enter has no effect, so such a click is ignored.
      if (op->entered >= 2 && std::fabs(world[0] - op->points[0][0]) < o.NodeSpacing &&
          std::fabs(world[1] - op->points[0][1]) < o.NodeSpacing &&
          std::fabs(world[2] - op->points[0][2]) < o.VerticalNodeSpacing) {
        // Back on the first point: the polyline closes as if Enter were pressed.
        SendMessage(kMsgInputEntered);
        // The message is handled before SendMessage returns and may have deleted op, so nothing
        // may follow here.
        return;
      }
      if (op->entered > 0) EraseBand(op);
      store(true);
      op->DrawRubberBand();
      break;
    }
    case kTwoPointsOrValue:
      if (op->entered > 0) EraseBand(op);
      store(true);
      if (op->entered >= 2) {
        if (!Finish(op)) return;
        op->entered = 0;
      } else {
        op->DrawRubberBand();
      }
      break;
    case kTwoPointVector:
      if (op->entered > 0) EraseBand(op);
      store(true);
      if (op->entered >= 2) {
        // The callback finds the difference in the first point, the same place a typed vector
        // goes. Picks at (1, 2, 0) and (4, 6, 0) leave (3, 4, 0).
        for (int k = 0; k < 3; ++k) op->points[0][k] = op->points[1][k] - op->points[0][k];
        // Ends after one vector, whether or not the operation is marked as repeating.
        if (CallBack(op)) Remove(op);
        return;
      }
      op->DrawRubberBand();
      break;
    case kPickOne:
      store(false);
      // The object under the click is selected first, so that the callback run by Finish can act
      // on it.
      SelectAtPoint(op->screenPoints[op->entered - 1][0], op->screenPoints[op->entered - 1][1], false);
      if (!Finish(op)) return;
      op->entered = 0;
      break;
    case kSelectObjects: {
      if (op->entered >= InputOperation::kMaxPoints) op->entered = 0;
      store(false);
      const int x = op->screenPoints[op->entered - 1][0], y = op->screenPoints[op->entered - 1][1];
      const int method = SelectionMethod();
      // A click picks a single object when the method is 0, or when a command's filter demands
      // single clicks. An operation that wants the area itself never takes this path.
      const bool single =
          !op->areaToCallback && (method == 0 || (op->opCode != kOpDefaultSelection && f.AnySingleClickKind()));
      if (single) {
        if (SelectAtPoint(x, y, true)) {
          op->entered = 0;
          if (op->callbackPerSelection && !CallBack(op)) return;
          // Without a callback one hit finishes the operation. With one it stays open, so more
          // objects can be added until Enter.
          if (!op->repeat && !op->onComplete) {
            Remove(op);
            return;
          }
        } else if (f.AnySingleClickKind() && op->opCode != kOpDefaultSelection) {
          op->entered = 0;  // a click on nothing is not counted; the operation keeps waiting
        } else {
          // The click was the first corner of a window.
          op->screenPoints[0][0] = x, op->screenPoints[0][1] = y;
          op->entered = 1;
          op->kind = kSelectWindow;
          op->wanted = 2;
          op->DrawRubberBand();
        }
      } else {
        op->screenPoints[0][0] = x, op->screenPoints[0][1] = y;
        op->entered = 1;
        // Method 2 starts a polygon and method 1 a window. An operation wanting the area gets one
        // of these two and never a line. Method 3 gives a line, except that a command whose filter
        // holds nodes alone gets a window instead.
        if (method == 2) {
          op->kind = kSelectPolygon;
          op->wanted = InputOperation::kMaxPoints;
        } else if (method == 1 || op->areaToCallback) {
          op->kind = kSelectWindow;
        } else {
          op->kind = method == 3 && !(f.OnlyNodes() && op->opCode != kOpDefaultSelection) ? kSelectLine : kSelectWindow;
        }
        if (op->kind != kSelectPolygon) op->wanted = 2;
        op->DrawRubberBand();
      }
      break;
    }
    case kSelectWindow:
    case kSelectLine: {
      if (op->entered > 0) EraseBand(op);
      store(false);
      if (op->entered < 2) {
        op->DrawRubberBand();
        break;
      }
      const int* a = op->screenPoints[0];
      const int* b = op->screenPoints[1];
      // When the operation wants the area, the callback reads the two corners itself and the
      // selection is left alone.
      if (op->areaToCallback && op->onComplete) {
        if (!CallBack(op)) return;
      } else {
        const bool hit = op->kind == kSelectWindow ? SelectInRect(a[0], a[1], b[0], b[1], true)
                                                   : SelectOnLine(a[0], a[1], b[0], b[1], true);
        if (hit && op->callbackPerSelection && !CallBack(op)) return;
      }
      // The kind was changed by the first click, so it goes back to kSelectObjects and the next
      // click starts a new selection.
      if (op->repeat || op->onComplete) {
        op->kind = kSelectObjects;
        op->wanted = 1;
        op->entered = 0;
      } else {
        Remove(op);
        return;
      }
      break;
    }
    // Clicks just add corners; the polygon is completed by Enter in OnInputEntered.
    case kSelectPolygon:
      if (op->entered >= InputOperation::kMaxPoints) return;
      if (op->entered > 0) EraseBand(op);
      store(false);
      op->DrawRubberBand();
      break;
    case kScreenTwoPoints:
    case kScreenWindow:
      if (op->entered > 0) EraseBand(op);
      store(false);
      if (op->entered < 2) {
        op->DrawRubberBand();
        break;
      }
      if (!Finish(op)) return;
      op->entered = 0;
      if (CurrentOperationCode() == kOpColumns) {
        // The column window is done: back to picking single columns.
        op->kind = kPickPoints;
        op->wanted = 1;
      }
      break;
    case kScreenDrag: {
      const int sx = screen ? screen[0] : op->cursorX, sy = screen ? screen[1] : op->cursorY;
      // A move of up to 9 pixels in both directions is ignored. From (100, 100), a move to (105,
      // 109) does nothing, while (110, 100) is taken.
      if (op->entered >= 1 && std::abs(sx - op->screenPoints[0][0]) <= 9 && std::abs(sy - op->screenPoints[0][1]) <= 9)
        return;  // jitter
      store(false);
      if (op->entered >= 2) {
        if (!CallBack(op)) return;
        // The end of this step becomes the start of the next, so the callback gets the drag as a
        // chain of small moves.
        op->screenPoints[0][0] = op->screenPoints[1][0], op->screenPoints[0][1] = op->screenPoints[1][1];
        op->entered = 1;
      }
      // Returns instead of breaking, which spares a prompt update at every drag step.
      return;
    }
    default: return;
  }
  if (OnStack(op)) UpdatePrompt();
}

void PromptBar::RestartOperation(int wanted) {
  InputOperation* op = GetCurrentOperation();
  if (!op) return;
  EraseBand(op);
  op->entered = 0;
  // A value of 0 or less keeps the number of picks the operation already wants.
  if (wanted > 0) op->wanted = (int16_t)wanted;
  UpdatePrompt();
}

// ---------------------------------------------------------------------------------------------
// Esc and Enter

LRESULT PromptBar::OnCancelInput(WPARAM, LPARAM) {
  InputOperation* op = GetCurrentOperation();
  if (!op) {
    UI().ShowBalloonHint("所有处于选中状态的对象将被设置成非选中状态", 1000);
    ClearSelection(false);
    return 1;
  }
  // Esc works in two stages for a repeating operation: the first drops the picks made so far, and
  // the next one, with none left, ends the operation.
  if (op->entered > 0 && op->repeat) {
    EraseBand(op);
    op->entered = 0;
    // A window, polygon or line begun by a click turns back into a plain object selection; the
    // test relies on these kinds being neighbours in the enumeration.
    if (op->kind >= kSelectWindow && op->kind <= kSelectLine) {
      op->kind = kSelectObjects;
      op->wanted = 1;
    }
    UpdatePrompt();
  } else {
    EraseBand(op);
    UI().ShowBalloonHint("当前操作被取消", 700);
    PopOperation(false);
  }
  Invalidate();
  return 1;
}

// Completes what picks alone do not: polylines, polygons, typed values, and selections whose
// callback waits for Enter. Input that is still incomplete or cannot be read leaves the operation
// waiting.
LRESULT PromptBar::OnInputEntered(WPARAM, LPARAM) {
  InputOperation* op = GetCurrentOperation();
  if (!op) return 0;
  const CString text = CommandText();
  auto endSelection = [&]() {
    // Enter acts on the current selection through the callback.
    if (op->areaToCallback || op->callbackPerSelection || !op->onComplete) return;
    if (!CallBack(op)) return;
    if (!op->repeat) Remove(op);
  };
  switch (op->kind) {
    case kPickPoints:
      if (Tools().curveKind > 0 && op->entered >= 2 && !text.IsEmpty()) {
        double v;
        if (ExtractDoubles(text, 1, nullptr, &v) == 1) {
          // The angle, chord or radius the prompt asked for, as the third point's x.
          const double p[3] = {v, 0, 0};
          // Going through InputPoint makes the typed value count as the third pick, so the usual
          // completion follows.
          InputPoint(p, nullptr);
        }
      }
      break;
    case kPolyline:
      if (op->entered >= 3) {
        EraseBand(op);
        if (!CallBack(op)) return 1;
        if (op->repeat)
          op->entered = 0;
        else
          Remove(op);
        UpdatePrompt();
      }
      break;
    case kTwoPointsOrValue: {
      double v;
      if (text.IsEmpty() || ExtractDoubles(text, 1, nullptr, &v) != 1) break;
      op->points[0][0] = v;
      // Tells the callback that the first point's x holds a typed distance and that no two points
      // were picked.
      op->valueTyped = 1;
      if (op->entered > 0) EraseBand(op);
      if (!CallBack(op)) return 1;
      if (op->repeat) {
        op->entered = 0;
        UpdatePrompt();
      } else {
        Remove(op);
      }
      break;
    }
    case kTwoPointVector: {
      if (op->entered > 0) {
        EraseBand(op);
        op->entered = 0;
      }
      // An empty command line leaves the zero vector, and the callback still runs with it. Text
      // with too few numbers leaves the switch and the operation stays open.
      double d[3] = {0, 0, 0};
      if (!text.IsEmpty()) {
        if (VekView().workPlaneKind == 2) {
          double e[2];
          if (ExtractDoubles(text, 2, nullptr, e) < 2) break;
          // d1 along the elevation's first in-plane axis, d2 along its second.
          double o[3], a[3], b[3];
          const ViewTransform& t = VekView().transform;
          // Subtracting the mapped origin turns the two unit points into the directions of the
          // plane's axes. Typing 2 and 3 gives twice the first direction plus three times the
          // second.
          t.FromPlaneCoords(0, 0, o);
          t.FromPlaneCoords(1, 0, a);
          t.FromPlaneCoords(0, 1, b);
          for (int k = 0; k < 3; ++k) d[k] = e[0] * (a[k] - o[k]) + e[1] * (b[k] - o[k]);
        } else if (ExtractDoubles(text, 3, nullptr, d) < 3) {
          break;
        }
      }
      std::copy(d, d + 3, op->points[0]);
      if (CallBack(op)) Remove(op);
      break;
    }
    case kSelectObjects: endSelection(); break;
    case kSelectWindow:
    case kSelectLine:
      // With one corner already placed Enter does nothing, and the window or line still waits for
      // its second point.
      if (op->entered == 0) endSelection();
      break;
    case kSelectPolygon:
      // Without any corner Enter applies to the current selection, just as for kSelectObjects.
      if (op->entered == 0 && !op->areaToCallback && !op->callbackPerSelection && op->onComplete) {
        endSelection();
        break;
      }
      if (op->entered < 3) break;
      EraseBand(op);
      if (op->areaToCallback && op->onComplete) {
        if (!CallBack(op)) return 1;
      } else {
        std::vector<int> xs, ys;
        for (int i = 0; i < op->entered; ++i)
          xs.push_back(op->screenPoints[i][0]), ys.push_back(op->screenPoints[i][1]);
        if (SelectInPolygon(op->entered, xs.data(), ys.data(), true) && op->callbackPerSelection && !CallBack(op))
          return 1;
      }
      // As after a window, the operation returns to plain object selection; one that neither
      // repeats nor has a callback is finished.
      if (op->repeat || op->onComplete) {
        op->kind = kSelectObjects;
        op->wanted = 1;
        op->entered = 0;
        UpdatePrompt();
      } else {
        Remove(op);
      }
      break;
    default: break;
  }
  return 1;
}

void PromptBar::OnApply() {
  // Posted rather than sent, so this handler, including the focus change, is done before the input
  // is processed.
  PostMessage(kMsgInputEntered);
  // The keys stay on the view, so that "#" and typed values go on reaching the command line.
  if (CWnd* v = BalloonActiveView(); v && v->m_hWnd) v->SetFocus();
}

void PromptBar::OnUpdateApply(CCmdUI* ui) {
  const InputOperation* op = GetCurrentOperation();
  // The conditions mirror those of endSelection in OnInputEntered, so the button is enabled where
  // a callback waits for confirmation.
  ui->Enable(op && op->kind >= kSelectObjects && op->kind <= kSelectLine && op->onComplete && !op->areaToCallback &&
             !op->callbackPerSelection);
}

void PromptBar::OnSelchangeWorkPlane() {
  CWnd* c = GetDlgItem(kIdWorkPlaneCombo);
  if (!c) return;
  const int kind = std::clamp(c->m_curSel + 1, 1, 3);
  // Choosing the kind already in use does not set the work plane again.
  if (kind == VekView().workPlaneKind) return;
  SetWorkPlaneKind(kind);
}

void PromptBar::OnSelchangeViewCombo() {
  CWnd* c = GetDlgItem(kIdElevationCombo);
  if (!c) return;
  const int entry = c->m_curSel;
  // Entries 0 to 3 are passed on as commands, and 3 also refills the list of names. Entry 4 does
  // nothing, and from 5 on the named elevations follow, so entry 7 is named[2].
  if (entry >= 0 && entry <= 3) {
    if (PromptPanels().elevationCommand) PromptPanels().elevationCommand(entry);
    if (entry == 3) FillElevationCombo();
    return;
  }
  const auto& named = Model().elevations.named;
  if (entry < 5 || entry - 5 >= (int)named.size()) return;
  const auto& e = named[(size_t)(entry - 5)];
  // The plane is stored and normalized before the switch to the elevation kind and the refresh of
  // the transform.
  Model().elevations.current.Set(e.plane[0], e.plane[1], e.plane[2], e.plane[3]);
  Model().elevations.current.Normalize();
  SetWorkPlaneKind(2);
  VekView().transform.Refresh(false, false, false);
  if (VekView().hooks.invalidateScene) VekView().hooks.invalidateScene();
}

// ---------------------------------------------------------------------------------------------
// The prompt of the top operation

void PromptBar::UpdatePrompt() {
  const InputOperation* op = GetCurrentOperation();
  if (!op) {
    m_commandLine.m_mode = kCmdModeNone;
    // A nonzero code without an operation on the stack leaves the present prompt standing.
    if (CurrentOperationCode() == 0) SetPromptString(kIdleStringId);
    return;
  }
  const CString own = op->prompt;
  // An operation's own prompt takes precedence over the default wherever this is used; the arc,
  // drag and kNoInput prompts do not use it.
  auto dflt = [&own](const CString& d) { return own.IsEmpty() ? d : own; };
  const CString filter = SelectionFilter().Describe();
  const bool storeyPlan = StoreyPlan();
  const SelectFilter& f = SelectionFilter();
  CString text = own;
  // Mode 1 goes with prompts that offer absolute coordinates by #, and mode 2 with those that also
  // offer relative ones by @. Prompts for a plain number or vector allow typing but keep mode 0.
  int mode = 0;
  bool typing = false;
  const char* kAbs = "按#可以输入绝对坐标:";
  const char* kAngle = "也可输入圆弧的角度（逆时针为正，单位为度）:";
  CString s;
  switch (op->kind) {
    case kPickPoints: {
      const int curve = Tools().curveKind;
      typing = true;
      // Curve kinds 1 to 3 ask for the start, the centre and then an end point, angle or chord.
      // Kinds 4 to 6 ask for the start, the end and then a point on the arc, an angle or a radius.
      if (curve == 0) {
        if (op->entered == 0) {
          text = dflt("请捕捉一个点。按#可以输入绝对坐标:");
          mode = 1;
        } else {
          // Counts down the picks still missing: with 4 wanted and 1 made, it asks for 3.
          s.Format("请捕捉剩余的%d个点。按#、@可分别输入绝对和相对坐标:", op->wanted - op->entered);
          text = dflt(s);
          mode = 2;
        }
      } else if (op->entered == 0 && curve <= 6) {
        text = "请捕捉圆弧按逆时针顺序的起点(可选择圆弧定义方式)。按#可以输入绝对坐标:";
        mode = 1;
      } else if (curve <= 3 && op->entered == 1) {
        text = CString("请捕捉圆弧的圆心。") + kAbs;
        mode = 1;
      } else if (curve <= 3 && op->entered == 2) {
        if (curve == 1) {
          text = CString("请确定圆弧的终止位置，") + "请捕捉圆弧的终点。" + kAbs;
          mode = 1;
        } else {
          text = CString("请确定圆弧的终止位置，") + (curve == 2 ? kAngle : "也可输入圆弧的弦长（单位取长度单位）:");
        }
      } else if (curve <= 6 && op->entered == 1) {
        text = CString("请捕捉圆弧的终点。") + kAbs;
        mode = 1;
      } else if (curve <= 6 && op->entered == 2) {
        if (curve == 4) {
          text = CString("请捕捉圆弧弧线上一点。") + kAbs;
          mode = 1;
        } else {
          text = CString("请确定圆弧的大小，") + (curve == 5 ? kAngle : "也可输入圆弧的半径（单位取长度单位）:");
        }
      }
      break;
    }
    case kPolyline:
      typing = true;
      if (op->entered == 0) {
        text = dflt("请捕捉一个点。按#可以输入绝对坐标:");
        mode = 1;
      } else {
        s.Format("请捕捉第%d个点，若与第一点重合或按Enter则结束。按#、@可分别输入绝对和相对坐标:", op->entered + 1);
        text = dflt(s);
        mode = 2;
      }
      break;
    case kTwoPointsOrValue:
      if (op->entered == 0) {
        text = dflt("请输入距离值，或者捕捉两个点代替输入:");
        // Typing is offered only before the first pick; after it the prompt asks for the second
        // point.
        typing = true;
      } else {
        text = dflt(CString("请捕捉第二点。") + (f.axisLines ? "轴线间距将取两点之间某个方向的坐标差值" : ""));
      }
      break;
    case kTwoPointVector:
      typing = true;
      // An elevation takes two in-plane distances, other work planes three differences, matching
      // what OnInputEntered reads.
      s = VekView().workPlaneKind == 2 ? "请输入横向和纵向距离值(d1 d2)" : "请输入坐标差值(dx dy dz)";
      s += "也可捕捉两个点代替坐标差值输入:";
      if (op->entered > 0) s += " 继续捕捉第二点。";
      text = dflt(s);
      break;
    case kPickOne:
      text = dflt("请选择" + filter + "，只能采用单个选方式。" +
                  (Model().storeyConfig.storeyCount > 0 && VekView().workPlaneKind == 1 ? "选择层范围不起作用。" : "") +
                  "可按Enter或应用按钮。");
      break;
    case kSelectObjects:
    case kSelectWindow:
    case kSelectPolygon:
    case kSelectLine:
      if (op->areaToCallback) {
        text = dflt("请用鼠标定义一个窗口或者区域。");
      } else if (op->kind == kSelectObjects) {
        s = "选择" + filter;
        if (!f.AnySingleClickKind())
          s += CString("，按鼠标左键之前可以改变选择方式") + (storeyPlan ? "和选择层范围" : "");
        else
          s += CString("，只能采用单个选方式") + (f.regions && storeyPlan ? "，可以改变选择层范围" : "");
        text = dflt(s);
      } else if (op->kind == kSelectWindow) {
        text = dflt("采用窗口方式选择" + filter + "，请捕捉第二点。" + (storeyPlan ? "您可以改变选择层范围" : ""));
      } else if (op->kind == kSelectLine) {
        text =
            dflt("采用交线方式选择" + filter + "，请捕捉线段的另一点。" + (storeyPlan ? "您可以改变选择层范围" : ""));
      } else if (own.IsEmpty()) {
        text.Format("采用区域方式选择%s，请捕捉第%d点，可按Enter确认。", (const char*)filter, op->entered + 1);
        if (storeyPlan) text += "您可以改变选择层范围";
      } else {
        text = own + " 按Enter确认区域。";
      }
      break;
    case kScreenTwoPoints:
    case kScreenWindow:
      s.Format("请捕捉第%d点。", op->entered + 1);
      text = dflt(s);
      break;
    case kScreenDrag:
      text = op->opCode == kOpRotateDrag ? "请按住鼠标左键拖动，圆圈外表示旋转轴垂直屏幕。"
                                         : "请按住鼠标左键拖动图形，按ESC或鼠标右键快捷菜单结束操作。";
      break;
    case kNoInput: text = "请点击相关按钮添加删除剖分区域，然后剖分并生成单元。"; break;
    default: text = ""; break;
  }
  m_commandLine.m_mode = (BYTE)mode;
  // Remembered, so RestorePrompt returns to this text after a temporary one.
  SetPrompt(text, typing, true);
}
