// Fixture of the export tests: the beam-column fixture with a saved project (the export needs
// the project's folder and job name) and helpers to read the files back.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/document.h"
#include "export/analysisexport.h"
#include "frametest.h"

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
    SetActiveDocument(&doc);
    g_EigenOptions = EigenOptions();
  }
  void TearDown() override {
    SetActiveDocument(nullptr);
    FrameTest::TearDown();
  }
  static std::string Plain(std::string s) {
    std::string out;
    for (char c : s)
      if (c != '\r') out += c;
    return out;
  }
  std::string Data() { return Plain(ReadText(dir + "/FIXT")); }
  // The text of one segment (the lines after its keyword line up to the next empty line).
  static std::string Segment(const std::string& text, const std::string& key) {
    size_t k = text.find("\n" + key + "\n");
    if (k == std::string::npos) return "<none>";
    k += key.size() + 2;
    size_t e = text.find("\n\n", k);
    return text.substr(k, e == std::string::npos ? std::string::npos : e - k + 1);
  }
  VekDocument doc;
};
