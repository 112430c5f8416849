// Test fixture of the model store: an empty model, default settings, scripted answers and a
// fresh working folder per test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/interaction.h"
#include "model/modelstore.h"
#include "model/modeltables.h"
#include "model/nodes.h"
#include "model/projectfile.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "kavellib/biostream.h"

// Everything `write` puts into a scratch file, as text.
inline std::string CaptureFile(const std::function<void(std::FILE*)>& write) {
  std::FILE* f = std::tmpfile();
  write(f);
  std::string s(static_cast<size_t>(std::ftell(f)), '\0');
  std::rewind(f);
  s.resize(std::fread(s.data(), 1, s.size(), f));
  std::fclose(f);
  return s;
}

// Reads the head of the next section of a library file, which must carry `tag`, and begins its
// body (or skips past it, with skip).
inline ::testing::AssertionResult NextSection(bifstream& s, const char* tag, bool skip = false) {
  char got[kavel::kTagBytes] = {};
  int32_t len = 0;
  if (s.ReadSectionHead(got, len) != 1) return ::testing::AssertionFailure() << "no section " << tag;
  if (std::strcmp(got, tag) != 0) return ::testing::AssertionFailure() << "section " << got << ", not " << tag;
  if (skip)
    s.SkipBytes(len);
  else
    s.BeginSection(len);
  return ::testing::AssertionSuccess();
}

// A model of `count` storeys of equal height h; the elevation table holds the tops of all
// storeys but the last (199 entries for at most 200 storeys), the last top being the sum.
inline void MakeTestStoreys(int count, double h) {
  Model().storeyConfig.storeyCount = count;
  for (int i = 0; i < count; ++i) {
    Model().storeyConfig.storeyHeight[i] = h;
    if (i < 199) Model().storeyConfig.storeyElevation[i] = h * (i + 1);
  }
  AllocateStoreyRecords(count + 1);
}

// Asks the export for `modes` modes by subspace iteration (method 1) with `vectors` trial
// vectors (0: the option's own count), the mass factor list emptied for the test to fill.
inline void RequestModes(int modes, int vectors = 0) {
  EigenOptions& e = Model().eigen;
  e.computeModes = 1;
  e.method = 1;
  e.modeCount = modes;
  if (vectors > 0) e.vectorCount = vectors;
  e.massFactors.items.clear();
}

class VekStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vekapp_XXXXXX";
    dir = mkdtemp(tmpl);
    oldDir = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    SetActiveDocument(Model(), nullptr);
    SetInteraction(nullptr);
    ui().Clear();
    std::memset(Model().project.jobName, 0, sizeof Model().project.jobName);
    ClearModel(Model());
    SetDefaultSettings(Model());
    ui().Clear();
  }
  void TearDown() override {
    std::filesystem::current_path(oldDir);
    std::filesystem::remove_all(dir);
    SetActiveDocument(Model(), nullptr);
  }
  static ScriptedInteraction& ui() { return ScriptedUI(); }
  static std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  static void WriteBytes(const std::string& path, const std::vector<uint8_t>& b) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  static void SetJob(const char* job) {
    std::memset(Model().project.jobName, 0, sizeof Model().project.jobName);
    std::strncpy(Model().project.jobName, job, 8);
  }
  // Material 1: grade C30 concrete (E = 3e7 kN/m2, nu = 0.2, 25 kN/m3), made the current one.
  static void AddC30Material() {
    MaterialRecord m;
    m.name = "C30";
    m.grade = 30;
    m.E = 3e7;
    m.nu = 0.2;
    m.weight = 25;
    Model().materials.Add(m);
    Model().currentProperty.material = 1;
  }
  // A model node at (x, y, z); its number.
  static int N(double x, double y, double z) { return AddNode({x, y, z}); }
  static void MakeStoreys(int count, double h) { MakeTestStoreys(count, h); }
  static std::vector<uint8_t> Image() { return BuildProjectImage(); }
  // The offset of the first byte where two images differ (the shorter length when one is a
  // prefix of the other), -1 when they are equal.
  static long FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
      if (a[i] != b[i]) return static_cast<long>(i);
    return a.size() == b.size() ? -1 : static_cast<long>(n);
  }
  // Runs a command in its own undo group; undo must give back the project image before, and
  // redo the image after.
  template <class Command>
  static void ExpectUndoRedoExact(Command command) {
    const std::vector<uint8_t> before = Image();
    Model().undo.BeginGroup();
    command();
    Model().undo.EndGroup();
    const std::vector<uint8_t> after = Image();
    ASSERT_NE(before, after) << "the command changed nothing";
    ASSERT_TRUE(Model().undo.UndoGroup());
    EXPECT_EQ(FirstDifference(Image(), before), -1) << "undo";
    ASSERT_TRUE(Model().undo.RedoGroup());
    EXPECT_EQ(FirstDifference(Image(), after), -1) << "redo";
  }
  std::string dir;
  std::filesystem::path oldDir;
};
