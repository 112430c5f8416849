// postprocessor/doc/PostaObjects: the process-wide objects of Posta's document side: the
// user-interface routing, the result reader and the process manager.
//
// Everything the document side tells the user goes through PostaUi (message boxes, the status
// text), so that tests run it headless and read what was shown.
#pragma once

#include <vector>

#include "base/CString.h"
#include "kavelresult/DResult.h"

class CProcessManager;

// The user-interface side of the document: message boxes and the status-line text.
class PostaUi {
 public:
  virtual ~PostaUi() = default;
  virtual void MessageBox(const CString& text) { messages.push_back(text); }
  virtual void SetStatusText(const CString& text) { status = text; }
  virtual CString GetStatusText() const { return status; }
  // An information text (CR LF lines) in a new information window, in place of an open one.
  virtual void ShowInfo(const CString& text) { infoTexts.push_back(text); }
  std::vector<CString> messages;
  std::vector<CString> infoTexts;
  CString status;
};

PostaUi& ThePostaUi();
void SetPostaUi(PostaUi* ui);  // null: the built-in recorder
DResult& TheResult();
CProcessManager& TheProcessManager();
