// vektestrun: what Vek's application tests share: a scratch folder that is the current folder and
// holds the settings, Vek started as main() starts it and closed with the test's edits given up,
// and a command run as the menu runs it.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/application.h"
#include "app/appview.h"
#include "app/mainfrm.h"

// A fresh folder under the temporary folder, named by the prefix, the process and the running
// test, with a settings folder "cfg" of its own; the current folder from Enter to Leave.
struct ScratchFolder {
  void Enter(const std::string& prefix) {
    namespace fs = std::filesystem;
    dir = fs::temp_directory_path() /
          (prefix + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "cfg");
    oldDir = fs::current_path();
    fs::current_path(dir);
    ::setenv("XDG_CONFIG_HOME", (dir / "cfg").string().c_str(), 1);
  }
  void Leave() {
    std::filesystem::current_path(oldDir);
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir, oldDir;
};

// Vek's application with its main window and view, from Start to Stop.
struct VekSession {
  // Starts Vek with one command-line argument (none when empty) and paints the view once.
  void Start(const std::string& arg = std::string()) {
    app = std::make_unique<CVekApp>();
    char* argv[] = {(char*)"vek", (char*)arg.c_str()};
    app->SetArgs(arg.empty() ? 1 : 2, argv);
    ASSERT_TRUE(app->InitInstance());
    frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_TRUE(frame);
    view = dynamic_cast<CVekAppView*>(frame->GetActiveView());
    ASSERT_TRUE(view);
    view->Paint(640, 480);
  }
  // A test's edits are given up, so closing asks no question that nobody would answer.
  void Stop() {
    if (CVekDocument* d = TheVekDocument()) {
      d->Model().SetModifiedFlag(false);
      d->UpdateTitle();
    }
    if (frame && frame->m_hWnd) frame->SendMessage(WM_CLOSE);
    if (app) app->ExitInstance();
    app.reset();
    frame = nullptr;
    view = nullptr;
  }
  std::unique_ptr<CVekApp> app;
  CMainFrame* frame = nullptr;
  CVekAppView* view = nullptr;
};

// The state the update handlers give a command, as the menu asks for it.
inline CCmdUI CommandState(CFrameWnd* f, UINT id) {
  CCmdUI ui;
  ui.m_nID = id;
  ui.DoUpdate(f);
  return ui;
}

// Runs a command as the menu does; false when it is disabled.
inline bool Command(CFrameWnd* f, UINT id) {
  if (!CommandState(f, id).m_bEnabled) return false;
  f->SendMessage(WM_COMMAND, MAKEWPARAM((int)id, 0), 0);
  return true;
}
