// Fixture of the export tests: the beam-column fixture with a saved project (the export needs
// the project's folder and job name) and helpers to read the files back.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/vekstore.h"
#include "export/analysisexport.h"
#include "frame/tests/frametest.h"

// A memory text file; Text() closes it and returns what was written.
struct MemFile {
  char* buf = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&buf, &size);
  std::string Text() {
    std::fclose(f);
    std::string s(buf, size);
    std::free(buf);
    return s;
  }
};

class ExportTest : public FrameTest {
 public:
  // The data file as written (CR LF) and with plain line ends.
  static std::string ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

 protected:
  void SetUp() override {
    FrameTest::SetUp();
    doc.SetProjectPath((dir + "/FIXT.PRJ").c_str(), false);
    SetActiveDocument(Model(), &doc);
    Model().eigen = EigenOptions();
  }
  void TearDown() override {
    SetActiveDocument(Model(), nullptr);
    FrameTest::TearDown();
  }
  static std::string Plain(std::string s) {
    std::string out;
    for (char c : s)
      if (c != '\r') out += c;
    return out;
  }
  std::string Data() { return Plain(ReadText(dir + "/FIXT")); }
  // The analysis core's equilibrium table of a print file: per load case the load sums and the
  // reaction sums (X, Y, Z).
  static std::vector<std::array<double, 6>> Balance(const std::string& print) {
    std::vector<std::array<double, 6>> rows;
    size_t k = print.find("S T A T I C   E Q U I L I B R I U M");
    if (k == std::string::npos) return rows;
    k = print.find("LOAD CASE", k);
    std::istringstream in(print.substr(print.find('\n', k) + 1));
    std::string line;
    while (std::getline(in, line)) {
      int c;
      std::array<double, 6> r;
      if (std::sscanf(line.c_str(), "%d %lf %lf %lf %lf %lf %lf", &c, &r[0], &r[1], &r[2], &r[3], &r[4], &r[5]) != 7)
        break;
      rows.push_back(r);
    }
    return rows;
  }
  // The text of one segment (the lines after its keyword line up to the next empty line).
  static std::string Segment(const std::string& text, const std::string& key) {
    size_t k = text.find("\n" + key + "\n");
    if (k == std::string::npos) return "<none>";
    k += key.size() + 2;
    size_t e = text.find("\n\n", k);
    return text.substr(k, e == std::string::npos ? std::string::npos : e - k + 1);
  }
  VekDocument doc{Model()};
};
