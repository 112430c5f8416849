// Helpers of the drawing-exchange tests: the reference reader and writer scripts beside the
// tests, run through python3 with ezdxf when the machine has it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

inline std::string Src(const char* f) {
  return std::string(KAVEL_TEST_SOURCE_DIR) + "/preprocessor/exchange/tests/" + f;
}

// The python3 that can import ezdxf; empty when there is none (the tests that need it skip).
inline std::string Python() {
  for (const char* p : {"/usr/bin/python3", "python3"}) {
    std::string cmd = std::string(p) + " -c 'import ezdxf' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) == 0) return p;
  }
  return "";
}

// The output lines of a shell command (stderr included), without their line ends.
inline std::vector<std::string> Lines(const std::string& cmd) {
  std::vector<std::string> out;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  while (fgets(buf, sizeof buf, p)) {
    std::string s(buf);
    if (!s.empty() && s.back() == '\n') s.pop_back();
    out.push_back(s);
  }
  pclose(p);
  return out;
}

// The file at `path` as the reference reader lists it, one entity or table entry a line.
inline std::vector<std::string> ReadBack(const std::string& path) {
  std::string py = Python();
  if (py.empty()) return {};
  return Lines(py + " " + Src("dxf_read.py") + " " + path);
}

inline bool Has(const std::vector<std::string>& v, const std::string& s) {
  for (const auto& x : v)
    if (x == s) return true;
  return false;
}
