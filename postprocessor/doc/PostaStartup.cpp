// postprocessor/doc/PostaStartup: help path and the command line.
#include "doc/PostaStartup.h"

std::string PostaHelpPath(const std::string& programPath) {
  size_t sep = programPath.find_last_of("/\\");
  std::string folder = sep == std::string::npos ? std::string() : programPath.substr(0, sep);
  if (folder.empty()) folder = ".";
  return folder + "/help/posta.chm";
}

bool OpenFromCommandLine(CPostaDoc& doc, int argc, const char* const* argv) {
  // The first argument that is not a switch ("-...") names the file, as the shell passes it.
  const char* file = nullptr;
  for (int i = 1; i < argc && !file; ++i)
    if (argv[i][0] != '-') file = argv[i];
  if (file && doc.OnOpenDocument(file)) return true;
  doc.OnNewDocument();
  return false;
}
