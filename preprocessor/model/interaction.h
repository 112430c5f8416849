// interaction: everything the model store asks of the user or tells the user.
//
// Message boxes (with their answers), status and progress texts, the modified flag of the
// document, message pumping during long loops and the small input dialogs go through one
// interface. The window shell implements it on the platform layer; tests and headless tools
// use ScriptedInteraction, which answers from a queue and records every text.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "base/CString.h"
#include "model/stringtable.h"

// Message-box styles and answers (the values of the window system).
enum : int {
  kMbOk = 0x0,
  kMbYesNo = 0x4,
  kMbIconStop = 0x10,
  kMbIconQuestion = 0x20,
  kIdOk = 1,
  kIdCancel = 2,
  kIdYes = 6,
  kIdNo = 7,
};

class Interaction {
 public:
  virtual ~Interaction() = default;
  // A message box with the text and style; returns the button pressed.
  virtual int ShowMessageBox(const CString& text, int style = kMbOk) = 0;
  virtual void ShowStatusText(const CString& text) = 0;
  // Fraction 0..1 of a long operation in the progress pane.
  virtual void ShowProgress(double fraction) = 0;
  virtual void SetModelModified(bool modified) = 0;
  virtual void PumpMessages(int milliseconds) {}
  // A hint that closes itself after the given time (the status pane when there is no balloon).
  virtual void ShowBalloonHint(const CString& text, int milliseconds) { ShowStatusText(text); }
  // The same for a refusal or a warning (a typed value that cannot be read), in warning colours.
  virtual void ShowWarningHint(const CString& text, int milliseconds) { ShowBalloonHint(text, milliseconds); }
  // A dialog of labelled number fields (title, labels, values in/out): true on OK.
  virtual bool InputValues(const CString& title, const std::vector<CString>& labels, std::vector<double>& values) = 0;
  // A two-column table (rows of values in/out): true on OK.
  virtual bool InputTable(const CString& title, std::vector<std::vector<double>>& rows) = 0;
  // The one-line input box: the prompt, the text in (the default) and out; true on OK.
  virtual bool InputText(const CString& prompt, CString& text) { return false; }
  // A check list (title, labels, all checked at first): on OK `checked` holds one 0/1 per
  // label in list order and the result is true; false on Cancel.
  virtual bool ChooseItems(const CString& title, const std::vector<CString>& labels, std::vector<int>& checked) {
    checked.assign(labels.size(), 1);
    return true;
  }
  // A titled read-only text (the parameter display dialog).
  virtual void ShowInfoText(const CString& title, const CString& text) { ShowMessageBox(text); }
  // An element's information window: a beam-column's or a wall's, which show the element's data
  // and its loads side by side; where there is no such window the two texts go one below the
  // other into ShowInfoText.
  enum class InfoWindow { kFrame, kWall };
  virtual void ShowInfoWindow(InfoWindow kind, const CString& title, const CString& left, const CString& right) {
    ShowInfoText(title, right.IsEmpty() ? left : left + "\r\n" + right);
  }
  // The current prescribed displacement (the store's displacement template) in its read-only
  // panel, stacked below the windows shown already.
  virtual void ShowNodeDisplacement() {}
  // The force-merge question: 1 "全否", 2 "否", 3 "全是", 4 "是" (closing counts as 2).
  virtual int AskForceMerge(const CString& text) { return ShowMessageBox(text, kMbYesNo) == kIdYes ? 4 : 2; }
};

// Answers from queues, texts recorded. An empty queue answers OK to a plain box and No to a
// Yes/No box, and Cancel to an input dialog, so a test that forgot an answer never agrees to
// something by accident.
class ScriptedInteraction : public Interaction {
 public:
  int ShowMessageBox(const CString& text, int style = kMbOk) override;
  void ShowStatusText(const CString& text) override { statusTexts.push_back(text); }
  void ShowProgress(double fraction) override { lastProgress = fraction; }
  void SetModelModified(bool modified) override { this->modified = modified; }
  void ShowBalloonHint(const CString& text, int) override { hints.push_back(text); }
  void ShowInfoText(const CString& title, const CString& text) override { messages.push_back(title + "\n" + text); }
  void ShowNodeDisplacement() override { ++displacementPanels; }
  // Answers from `answers` (1 .. 4); an empty queue answers 2 ("否").
  int AskForceMerge(const CString& text) override {
    messages.push_back(text);
    if (answers.empty()) return 2;
    int a = answers.front();
    answers.pop_front();
    return a;
  }
  bool InputValues(const CString& title, const std::vector<CString>& labels, std::vector<double>& values) override;
  bool InputTable(const CString& title, std::vector<std::vector<double>>& rows) override;
  // Answers from `textAnswers`; an empty queue is Cancel. The prompt and the default text are
  // recorded in `prompts`.
  bool InputText(const CString& prompt, CString& text) override;
  // Answers from `choiceAnswers` (the check states; a shorter answer leaves the rest checked);
  // an empty queue is Cancel. The title and the labels are recorded in `choiceLabels`.
  bool ChooseItems(const CString& title, const std::vector<CString>& labels, std::vector<int>& checked) override;

  void Clear() {
    choiceAnswers.clear();
    choiceLabels.clear();
    textAnswers.clear();
    prompts.clear();
    messages.clear();
    statusTexts.clear();
    answers.clear();
    valueAnswers.clear();
    tableAnswers.clear();
    hints.clear();
    displacementPanels = 0;
  }
  // The last message box text, or "" when none was shown.
  CString LastMessage() const { return messages.empty() ? CString() : messages.back(); }

  std::deque<int> answers;                                    // message-box answers
  std::deque<std::vector<double>> valueAnswers;               // InputValues: values, empty = Cancel
  std::deque<std::vector<std::vector<double>>> tableAnswers;  // InputTable: rows
  std::deque<CString> textAnswers;                            // InputText: the text typed
  std::vector<CString> prompts;                               // InputText: prompt, then default
  std::deque<std::vector<int>> choiceAnswers;                 // ChooseItems: check states
  std::vector<CString> choiceLabels;                          // ChooseItems: title, then labels
  std::vector<CString> messages;
  std::vector<CString> statusTexts;
  std::vector<CString> hints;
  double lastProgress = 0;
  int displacementPanels = 0;  // read-only displacement panels shown
  bool modified = false;
};

// The process-wide interaction (a ScriptedInteraction until the shell sets its own).
Interaction& UI();
// Replaces it; nullptr puts the built-in scripted one back.
void SetInteraction(Interaction* ui);
// The built-in scripted interaction (for tests).
ScriptedInteraction& ScriptedUI();
// A string-table text in the status bar's text pane (nothing for a number the table lacks).
inline void ShowStatusString(unsigned id) {
  if (const char* s = StringOf(id)) UI().ShowStatusText(s);
}
// The end of a command that changed the model: the model marked modified and string 115 in the
// status bar.
inline void CommandDone() {
  UI().SetModelModified(true);
  ShowStatusString(kStrCommandDone);
}
