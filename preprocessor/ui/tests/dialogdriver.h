// dialogdriver: what the dialog and panel tests share: the scripted window backend installed for
// the test, the readers of a control's state, a button press, the message boxes shown since the
// last look, and a script of clicks and typed texts given as a table.
#pragma once

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ui/testhooks.h"

class DialogDriver {
 protected:
  void InstallBackend() {
    hooks.m_quiet = true;
    AfxSetBackend(&hooks);
  }
  static void RemoveBackend() { AfxSetBackend(nullptr); }
  // The next modal dialog runs this script; it returns the button it presses.
  void Script(std::function<int(CDialog*)> s) { hooks.m_dialogScripts.push_back(std::move(s)); }

  static CString Text(CDialog* d, UINT id) { return d->GetDlgItem(id)->GetWindowText(); }
  static bool Enabled(CDialog* d, UINT id) { return d->GetDlgItem(id)->IsWindowEnabled(); }
  static bool Visible(CDialog* d, UINT id) { return d->GetDlgItem(id)->IsWindowVisible(); }
  static int Check(CDialog* d, UINT id) { return d->GetDlgItem(id)->m_check; }
  static void Press(CDialog* d, UINT id) { d->SendMessage(WM_COMMAND, MAKEWPARAM((int)id, BN_CLICKED), 0); }

  // One step of a user's input: with a text the edit is given it, without one the button, check
  // box or radio button is clicked. The steps run in the order given.
  struct Step {
    UINT id;
    const char* text = nullptr;
  };
  static void Apply(CDialog* d, std::initializer_list<Step> steps) {
    for (const Step& s : steps) s.text ? SetItemText(d, s.id, s.text) : ClickItem(d, s.id);
  }

  // A control's caption and check state as the dialog shows them.
  struct Shown {
    UINT id;
    const char* text;
    int check;
  };
  static void ExpectShown(CDialog* d, std::initializer_list<Shown> controls) {
    for (const Shown& c : controls) {
      EXPECT_EQ(Text(d, c.id), CString(c.text)) << c.id;
      EXPECT_EQ(Check(d, c.id), c.check) << c.id;
    }
  }
  // The texts of edits or labels as the dialog shows them.
  static void ExpectTexts(CDialog* d, std::initializer_list<Step> controls) {
    for (const Step& c : controls) EXPECT_EQ(Text(d, c.id), CString(c.text)) << c.id;
  }

  // The texts of the message boxes shown since the last call.
  std::vector<CString> Messages() {
    std::vector<CString> m = hooks.m_messages;
    hooks.m_messages.clear();
    return m;
  }
  CScriptedBackend hooks;
};

// A test fixture over the fixture Base with the scripted backend installed while each test runs.
template <class Base>
class ScriptedFixture : public Base, protected DialogDriver {
 protected:
  void SetUp() override {
    Base::SetUp();
    InstallBackend();
  }
  void TearDown() override {
    RemoveBackend();
    Base::TearDown();
  }
};
