// Fixture of the model dialog tests: the export fixture (an empty store, a saved project in a
// scratch folder, the beam-column kind) with the scripted window backend, and helpers to read
// the analysis core's equilibrium table.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "export/tests/exporttest.h"
#include "modeldlg/modeldlghooks.h"
#include "tests/dialogdriver.h"

class DialogTest : public ScriptedFixture<ExportTest> {
 protected:
  void SetUp() override {
    ScriptedFixture::SetUp();
    ModelDialogHooks() = ModelDialogShellHooks();
  }
  void TearDown() override {
    ModelDialogHooks() = ModelDialogShellHooks();
    ScriptedFixture::TearDown();
  }
  // Runs the dialog with one script; returns DoModal's result.
  template <class D, class F>
  int Run(D& dlg, F script) {
    hooks.m_dialogScripts.push_back(script);
    return dlg.DoModal();
  }

  // Runs kavelcore on the job FIXT in the scratch folder; the print file's text.
  std::string RunCore() {
    const int st = std::system((std::string("LC_ALL=C ") + KAVELCORE + " FIXT > core.txt 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << ReadText(dir + "/core.txt");
    return ReadText(dir + "/FIXT.COR");
  }
};
