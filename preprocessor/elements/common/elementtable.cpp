// elementtable: what the element tables' template needs out of line.
#include "common/elementtable.h"

int FailSection(PrjReader& r, const char* message) {
  UI().ShowMessageBox(message);
  r.SetFail();
  return 0;
}
