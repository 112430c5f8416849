// Test fixtures of the document side: job files written byte by byte as the analysis lays them out.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "doc/ModelStore.h"
#include "doc/PostaDoc.h"
#include "doc/Settings.h"
#include "kavellib/library.h"

namespace fx {

inline void put32(std::vector<unsigned char>& b, int32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i)));
}
inline void put64(std::vector<unsigned char>& b, double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<unsigned char>(u >> (8 * i)));
}
// The whole file as bytes (empty when it cannot be read).
inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& b) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}
// An unformatted sequential record: length, data, length.
inline void Framed(std::vector<unsigned char>& out, const std::vector<int32_t>& words) {
  put32(out, static_cast<int32_t>(4 * words.size()));
  for (int32_t w : words) put32(out, w);
  put32(out, static_cast<int32_t>(4 * words.size()));
}

struct Node {
  double x, y, z;
  int restraint;  // bit d restrained
};
struct PlRecord {
  int type;  // element type (a group record is written before a change of type)
  int id;
  std::vector<int32_t> nodes;
};

// NAME.SYS (nodes n at byte 684, nodes to create m at byte 924), NAME.ID, NAME.XYZ and NAME.PL.
inline void WriteJobFiles(const std::string& base, const std::vector<Node>& nodes, const std::vector<PlRecord>& pl,
                          int made = -1) {
  const int n = static_cast<int>(nodes.size());
  std::vector<unsigned char> sys(936, 0);
  auto at = [&sys](size_t off, int32_t v) {
    for (int i = 0; i < 4; ++i) sys[off + i] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i));
  };
  // Equation numbers node by node over the free directions.
  std::vector<int32_t> eq(static_cast<size_t>(n) * 6, 0);
  int neq = 0;
  for (int k = 0; k < n; ++k)
    for (int d = 0; d < 6; ++d)
      if (!((nodes[static_cast<size_t>(k)].restraint >> d) & 1)) eq[static_cast<size_t>(k) * 6 + d] = ++neq;
  at(0, 928), at(932, 928), at(684, n), at(692, neq), at(696, neq), at(924, made < 0 ? n : made);
  WriteBytes(base + ".SYS", sys);

  std::vector<unsigned char> id;
  Framed(id, {n, 7, 7 * n});
  put32(id, 28 * n);
  for (int d = 0; d < 7; ++d)
    for (int k = 0; k < n; ++k) put32(id, d < 6 ? eq[static_cast<size_t>(k) * 6 + d] : 0);
  put32(id, 28 * n);
  WriteBytes(base + ".ID", id);

  std::vector<unsigned char> xyz;
  Framed(xyz, {n, 3, 3 * n});
  put32(xyz, 24 * n);
  for (int c = 0; c < 3; ++c)
    for (const Node& v : nodes) put64(xyz, c == 0 ? v.x : c == 1 ? v.y : v.z);
  put32(xyz, 24 * n);
  WriteBytes(base + ".XYZ", xyz);

  std::vector<unsigned char> plb;
  int type = -1;
  for (const PlRecord& r : pl) {
    if (r.type != type) Framed(plb, {0, r.type}), type = r.type;
    std::vector<int32_t> w = {static_cast<int32_t>(r.nodes.size()), r.id};
    w.insert(w.end(), r.nodes.begin(), r.nodes.end());
    Framed(plb, w);
  }
  WriteBytes(base + ".PL", plb);
}

// Runs a data file through kavelrun in its own folder (once per process, prefix and job name);
// the job folders live for the whole test run and go with it. Empty when the chain fails.
inline std::filesystem::path RunChainJob(const std::string& prefix, const std::string& name, const std::string& data) {
  namespace fs = std::filesystem;
  static struct Jobs : std::map<std::string, fs::path> {
    ~Jobs() {
      std::error_code ec;
      for (const auto& [n, d] : *this) fs::remove_all(d, ec);
    }
  } done;
  if (auto it = done.find(prefix + name); it != done.end()) return it->second;
  const fs::path dir = fs::temp_directory_path() / (prefix + std::to_string(::getpid()) + "_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary) << data;
  const std::string bin = std::string(KAVEL_TEST_BINARY_DIR) + "/bin";
  const std::string cmd =
      "cd '" + dir.string() + "' && KAVEL_PATH='" + bin + "' '" + bin + "/kavelrun' " + name + " > run.log 2>&1";
  if (std::system(cmd.c_str()) != 0) return {};
  done[prefix + name] = dir;
  return dir;
}

// A fresh folder per test, and an empty store, settings and profile.
class PostaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process number keeps runs of two build trees on one machine out of each other's folders.
    dir = std::filesystem::temp_directory_path() /
          ("postadoc_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    PostaProfile().SetPath((dir / "POSTA.INI").string().c_str());
    ClearModelStore();
    ResetPostaSettings();
    ThePostaUi().messages.clear();
    ThePostaUi().infoTexts.clear();
    ThePostaUi().status = "";
    TheResult() = DResult();
  }
  void TearDown() override {
    ClearModelStore();
    std::filesystem::remove_all(dir);
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  std::filesystem::path dir;
};

}  // namespace fx
