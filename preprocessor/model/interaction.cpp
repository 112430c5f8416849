// interaction: the scripted implementation and the process-wide routing point.
#include "model/interaction.h"

int ScriptedInteraction::ShowMessageBox(const CString& text, int style) {
  messages.push_back(text);
  if (!answers.empty()) {
    int a = answers.front();
    answers.pop_front();
    return a;
  }
  return (style & 0xF) == kMbYesNo ? kIdNo : kIdOk;
}

bool ScriptedInteraction::InputValues(const CString& title, const std::vector<CString>&, std::vector<double>& values) {
  messages.push_back(title);
  if (valueAnswers.empty()) return false;
  std::vector<double> a = valueAnswers.front();
  valueAnswers.pop_front();
  if (a.empty()) return false;
  values = a;
  return true;
}

bool ScriptedInteraction::InputTable(const CString& title, std::vector<std::vector<double>>& rows) {
  messages.push_back(title);
  if (tableAnswers.empty()) return false;
  rows = tableAnswers.front();
  tableAnswers.pop_front();
  return true;
}

bool ScriptedInteraction::ChooseItems(const CString& title, const std::vector<CString>& labels,
                                      std::vector<int>& checked) {
  choiceLabels.clear();
  choiceLabels.push_back(title);
  for (const CString& l : labels) choiceLabels.push_back(l);
  if (choiceAnswers.empty()) return false;
  checked.assign(labels.size(), 1);
  const std::vector<int> a = choiceAnswers.front();
  choiceAnswers.pop_front();
  for (size_t i = 0; i < a.size() && i < checked.size(); ++i) checked[i] = a[i] ? 1 : 0;
  return true;
}

bool ScriptedInteraction::InputText(const CString& prompt, CString& text) {
  prompts.push_back(prompt);
  prompts.push_back(text);
  if (textAnswers.empty()) return false;
  text = textAnswers.front();
  textAnswers.pop_front();
  return true;
}

namespace {
// The interaction in use, for the whole session: the window shell's, or the scripted one that
// serves the headless tools and tests. It is the program's way to the user, not part of any
// project, so it lives as long as the program.
struct InteractionRoute {
  ScriptedInteraction scripted;
  Interaction* ui = &scripted;
};
InteractionRoute& Route() {
  static InteractionRoute route;
  return route;
}
}  // namespace

Interaction& UI() { return *Route().ui; }
void SetInteraction(Interaction* ui) {
  InteractionRoute& p = Route();
  p.ui = ui ? ui : &p.scripted;
}
ScriptedInteraction& ScriptedUI() { return Route().scripted; }
