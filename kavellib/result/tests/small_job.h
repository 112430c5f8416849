// kavelresult tests: a small job folder (three nodes, four equations) whose files the tests write.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "result/tests/result_bytes.h"

namespace fs = std::filesystem;

namespace {

// Three nodes, four equations: node 1 free in X, Y, Z and RZ, node 2 the slave of node 1 on a rigid
// floor, node 3 restrained. Control words as given; the node table and coordinates as given or
// these.
constexpr int kNodes = 3, kNeq = 4;

std::vector<int32_t> default_id() {
  // columns X, Y, Z, RX, RY, RZ, master
  return {1, 0, 0, 2, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 1, 0};
}

struct Job {
  fs::path dir;
  Job() {
    std::string t = (fs::temp_directory_path() / "damagedXXXXXX").string();
    dir = mkdtemp(t.data());
  }
  ~Job() { fs::remove_all(dir); }
  std::string base() const { return (dir / "JOB").string(); }
  void write(const std::string& ext, const std::string& bytes) const {
    std::ofstream(base() + "." + ext, std::ios::binary) << bytes;
  }
  // The job record: words at their file offsets (nodes 684, equations 692, control word k at
  // 704 + 4 (k - 1)).
  void sys(std::map<int, int32_t> words) const {
    std::vector<int32_t> w(232, 0);
    words.emplace(684, kNodes);
    words.emplace(692, kNeq);
    words.emplace(704, 5);
    for (auto [off, v] : words) w[size_t(off - 4) / 4] = v;
    Bytes r;
    r.raw(w.data(), w.size() * 4);
    write("SYS", framed(r));
  }
  void id(const std::vector<int32_t>& ID) const {
    Bytes h, v;
    h.i(kNodes).i(7).i(7 * kNodes);
    for (int32_t x : ID) v.i(x);
    write("ID", framed(h) + framed(v));
  }
  void xyz() const {
    Bytes h, v;
    h.i(kNodes).i(3).i(3 * kNodes);
    for (double x : {0.0, 1.0, 2.0, 0.0, 0.5, 0.0, 0.0, 0.0, 0.0}) v.d(x);
    write("XYZ", framed(h) + framed(v));
  }
};

int cw(int k) { return 704 + 4 * (k - 1); }

}  // namespace
