// Writes the project image of a new project in a process that did nothing else: what every
// New must give back, whatever project was open before it.
#include <cstdio>
#include <vector>

#include "elements/tests/everykind.h"
#include "model/document.h"
#include "model/projectfile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
    return 2;
  }
  InstallEveryKind();
  VekDocument doc{Model()};
  doc.OnNewDocument();
  const std::vector<uint8_t> image = BuildProjectImage();
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f) return 1;
  const bool ok = std::fwrite(image.data(), 1, image.size(), f) == image.size();
  return std::fclose(f) == 0 && ok ? 0 : 1;
}
