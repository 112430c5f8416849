// CCmdTarget: an object with a message map; commands are routed to it by id.
#pragma once
#include "base/CObject.h"
#include "base/CString.h"
#include "msg/afxmsg.h"

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  // Runs the handler of (nID, nCode) from this class's map chain; true when one ran.
  // With probe set, only reports whether there is one.
  virtual bool OnCmdMsg(UINT nID, int nCode, void* pExtra, bool probe = false);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;

 public:
  // The entry for a window message (not WM_COMMAND), or null.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;
};

// CCmdUI: the state of one command's user-interface element (menu item, bar button).
// The backend fills one per element, lets the command target update it, then applies it.
class CCmdUI {
 public:
  UINT m_nID = 0;
  bool m_bEnabled = true;
  int m_nCheck = -1;  // -1: not set by the handler
  bool m_bEnableChanged = false;
  virtual ~CCmdUI() = default;
  virtual void Enable(BOOL on = TRUE) {
    m_bEnabled = on != 0;
    m_bEnableChanged = true;
  }
  virtual void SetCheck(int check = 1) { m_nCheck = check; }
  // A new text for a menu item (bar buttons keep theirs).
  virtual void SetText(const char* text) {
    m_text = text;
    m_bTextChanged = true;
  }
  CString m_text;
  bool m_bTextChanged = false;
  // Asks the target chain; without any handler for the id the element is disabled.
  void DoUpdate(CCmdTarget* target);
};

// Ids of registered messages: the same name gives the same id in every process of the
// system (case-insensitive name hash into 0xC000..0xFFFF, probing past collisions).
UINT RegisterWindowMessageA(const char* name);
#define RegisterWindowMessage RegisterWindowMessageA
