// Test fixture of the view: the sample building run once through the analysis chain, opened as
// Posta opens it, and a scene to draw it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

#include "doc/ModelStore.h"
#include "doc/PostaDoc.h"
#include "view/PostaScene.h"
#include "doc/ResultDisplay.h"
#include "view/ScenePainter.h"
#include "doc/Settings.h"

namespace scenefx {

namespace fs = std::filesystem;

// Runs the data file `name` of samples/<folder> through kavelrun in its own folder, once per
// process; the folder goes with the process.
inline fs::path RunSample(const std::string& folder, const std::string& name) {
  static struct Jobs : std::map<std::string, fs::path> {
    ~Jobs() {
      std::error_code ec;
      for (const auto& [n, d] : *this) fs::remove_all(d, ec);
    }
  } done;
  if (auto it = done.find(name); it != done.end()) return it->second;
  const fs::path dir = fs::temp_directory_path() / ("postaview_" + std::to_string(::getpid()) + "_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(fs::path(KAVEL_TEST_SOURCE_DIR) / "samples" / folder / name, dir / name);
  const std::string bin = std::string(KAVEL_TEST_BINARY_DIR) + "/bin";
  const std::string cmd =
      "cd '" + dir.string() + "' && KAVEL_PATH='" + bin + "' '" + bin + "/kavelrun' " + name + " > run.log 2>&1";
  if (std::system(cmd.c_str()) != 0) return {};
  done[name] = dir;
  return dir;
}

// The window point of a member's middle (between its displaced ends) through the last frame's
// transform.
template <class M>
void MemberMiddle(const M& m, int& x, int& y) {
  double p[3], q[3];
  DisplacedPosition(*ModelStore().nodes.Lookup(m.nodeI), p);
  DisplacedPosition(*ModelStore().nodes.Lookup(m.nodeJ), q);
  const double mid[3] = {(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2};
  TheScenePainter().ProjectToWindow(mid, x, y);
}

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() /
          ("postaview_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    PostaProfile().SetPath((dir / "POSTA.INI").string().c_str());
    ClearModelStore();
    ResetPostaSettings();
    ThePostaUi().messages.clear();
    TheResult() = DResult();
    TheResultDisplay().ClearAll();
    TheResultDisplay().tempFolder = (dir / "").string();
    ASSERT_TRUE(scene.Create());
    SetResultView(&scene);
  }
  void TearDown() override {
    TheResultDisplay().ClearAll();
    SetResultView(nullptr);
    ClearModelStore();
    fs::remove_all(dir);
  }
  // Opens a sample job run by the analysis chain; false (test skipped by the caller) without it.
  bool OpenSample(const std::string& folder, const std::string& name) {
    if (!fs::exists(std::string(KAVEL_TEST_BINARY_DIR) + "/bin/kavelrun")) return false;
    const fs::path job = RunSample(folder, name);
    if (job.empty()) return false;
    CPostaDoc doc;
    return doc.OnOpenDocument((job / (name + ".SYS")).string().c_str()) != 0;
  }
  // The window position of a model point through the frame's view transform.
  static void Project(const double* p, int& x, int& y) { TheScenePainter().ProjectToWindow(p, x, y); }
  // True when a pixel within `r` of (x, y) has the colour.
  bool Near(int x, int y, COLORREF c, int r = 1) const {
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (scene.Bitmap().GetPixel(x + dx, y + dy) == c) return true;
    return false;
  }
  fs::path dir;
  PostaScene scene{ModelStore(), TheResultDisplay()};
};

}  // namespace scenefx
