// analysis/tests/kavelrun_job: a job run through kavelrun in a folder of its own, and the core's
// equilibrium table read back from its print file.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kjob {

inline std::string slurp(const std::filesystem::path& f) {
  std::ifstream in(f, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The built programs.
inline const std::string kBin = std::string(KAVEL_TEST_BINARY_DIR) + "/bin";

// A scratch folder of one test under the temporary folder: the name carries the process id, so two
// test programs running at once never share one; emptied on entry, removed on exit.
struct ScratchFolder {
  std::filesystem::path dir;
  explicit ScratchFolder(const std::string& name) {
    dir = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~ScratchFolder() { std::filesystem::remove_all(dir); }
};

struct JobRun {
  int status = -1;
  std::string out;  // kavelrun's screen output, the programs' included
};

// kavelrun NAME in a fresh folder dir holding text as the data file NAME.
inline JobRun run_job(const std::filesystem::path& dir, const std::string& name, const std::string& text) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary) << text;
  const std::string cmd =
      "cd '" + dir.string() + "' && '" + std::string(KAVEL_TEST_BINARY_DIR) + "/bin/kavelrun' " + name + " 2>&1";
  JobRun r;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  return r;
}

// Sums of loads and of reactions of one load case from the core's equilibrium table (its rows follow the
// heading line up to the first line that is no row).
inline bool balance_row(const std::string& cor, int load_case, double load[3], double reaction[3]) {
  const size_t h = cor.find("SUM OF LOADS");
  if (h == std::string::npos) return false;
  std::istringstream in(cor.substr(h));
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream row(line);
    int c = 0;
    double v[6];
    if (!(row >> c >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5])) return false;
    if (c != load_case) continue;
    for (int k = 0; k < 3; ++k) load[k] = v[k], reaction[k] = v[3 + k];
    return true;
  }
  return false;
}

}  // namespace kjob
