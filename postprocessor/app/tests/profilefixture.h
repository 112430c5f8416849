// profilefixture: a dialog test with a POSTA.INI of its own in a fresh folder, default display
// settings and the scripted backend installed; everything is put back after the test.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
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
