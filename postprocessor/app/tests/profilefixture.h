// profilefixture: a dialog test with a POSTA.INI of its own in a fresh folder, default display
// settings and the scripted backend installed; everything is put back after the test.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "doc/Settings.h"
#include "ui/testhooks.h"

class ScriptedProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cfg = std::filesystem::temp_directory_path() / ("postaini_" + std::to_string(::getpid()) + "_" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(cfg);
    std::filesystem::create_directories(cfg);
    oldProfile = PostaProfile().GetPath();
    PostaProfile().SetPath((cfg / "POSTA.INI").string().c_str());
    hooks.m_quiet = true;
    AfxSetBackend(&hooks);
    ResetPostaSettings();
  }
  void TearDown() override {
    ResetPostaSettings();
    AfxSetBackend(nullptr);
    PostaProfile().SetPath(oldProfile);
    std::filesystem::remove_all(cfg);
  }
  std::filesystem::path cfg;
  CString oldProfile;
  CScriptedBackend hooks;
};

// A control of a dialog as a test expects it: its text and, with check >= 0, its check state.
struct ControlText {
  UINT id;
  const char* text;
  int check = -1;
};

// Each control is there with its text and check; a missing one fails by its id. True when every
// control is there.
inline bool ExpectControls(CDialog* d, std::initializer_list<ControlText> controls) {
  bool all = true;
  for (const ControlText& c : controls) {
    CWnd* w = d->GetDlgItem(c.id);
    if (!w) {
      ADD_FAILURE() << c.id;
      all = false;
      continue;
    }
    EXPECT_EQ(w->GetWindowText(), CString(c.text)) << c.id;
    if (c.check >= 0) {
      EXPECT_EQ(w->m_check, c.check) << c.id;
    }
  }
  return all;
}
