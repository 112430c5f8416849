// vek-make-pictures: writes the section pictures Vek shows (bigsect.gif, smallsect.gif,
// steelsect.gif, selfdefsteel.gif) into a folder, drawn by sectionshapes. The build runs it for the program's
// picture folder beside vek.
// Usage: vek-make-pictures FOLDER
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "pictures/sectionshapes.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vek-make-pictures FOLDER\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(argv[1], ec);
  std::string failed;
  if (!WriteSectionPictures(argv[1], failed)) {
    std::fprintf(stderr, "vek-make-pictures: cannot write %s\n", failed.c_str());
    return 1;
  }
  return 0;
}
