// libFuzzer target of the DXF import: the input is the text of a drawing; every question is
// answered Yes, so that the storey, column and face paths run.
#include <cstdint>
#include <string>
#include "exchange/dxfimport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DxfImportOptions opt;
  opt.existingStoreys = {3.0};
  DxfImportResult r = ImportDxfText(std::string(reinterpret_cast<const char*>(data), size), opt);
  (void)r;
  return 0;
}
