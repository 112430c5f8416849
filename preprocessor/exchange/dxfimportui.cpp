// dxfimportui: the DXF import's questions and notices through the interaction interface.
#include "model/interaction.h"
#include "exchange/dxfimport.h"

DxfImportOptions InteractiveDxfImportOptions() {
  DxfImportOptions o;
  o.askYesNo = [](const char* q) { return UI().ShowMessageBox(CString(q), kMbYesNo | kMbIconQuestion) == kIdYes; };
  o.message = [](const char* t) { UI().ShowMessageBox(CString(t)); };
  o.status = [](const char* t) { UI().ShowStatusText(CString(t)); };
  return o;
}
