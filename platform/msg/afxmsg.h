// afxmsg: message numbers, notification codes and the message-map macros.
//
// A message map is a static table per class; each entry names a message (or a command id
// range and notification code) and a thunk that casts the target back to the class that
// declared the entry and calls its handler. Lookup walks the class's table, then its base
// class's, so a derived class overrides by declaring the same entry.
#pragma once
#include "base/afxtypes.h"

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_SIZE 0x0005
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_COPYDATA 0x004A
#define WM_NOTIFY 0x004E
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_TIMER 0x0113
#define WM_USER 0x0400
// Registered messages take ids from this range.
#define REGISTERED_MSG_FIRST 0xC000u
#define REGISTERED_MSG_LAST 0xFFFFu

// Notification codes carried in the high word of WM_COMMAND's wParam.
#define BN_CLICKED 0
#define CBN_SELCHANGE 1
#define EN_CHANGE 0x0300
// Command routing codes.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)-1)

#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

struct COPYDATASTRUCT {
  ULONG_PTR dwData;
  DWORD cbData;
  void* lpData;
};

struct CREATESTRUCT {
  int cx = 0, cy = 0;
};

inline WPARAM MAKEWPARAM(int lo, int hi) { return (WPARAM)(DWORD)((lo & 0xFFFF) | ((DWORD)(hi & 0xFFFF) << 16)); }

class CCmdTarget;
class CCmdUI;
class CDC;
class CWnd;

typedef LRESULT (*AFX_THUNK)(CCmdTarget* target, WPARAM wParam, LPARAM lParam, void* extra);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;      // message, or WM_COMMAND for command entries
  UINT nCode;         // notification / routing code of command entries
  UINT nID;           // first command or control id
  UINT nLastID;       // last id of the range
  const UINT* pnRegMsg;  // registered message: the variable holding its id
  AFX_THUNK pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                        \
protected:                                           \
  static const AFX_MSGMAP* GetThisMessageMap();      \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                 \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap()                              \
  {                                                                            \
    typedef theClass ThisClass;                                                \
    typedef baseClass TheBaseClass;                                            \
    static_assert(sizeof(ThisClass) > 0);                                      \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                      \
  {0, 0, 0, 0, nullptr, nullptr}};                                             \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                        \
  }

#define AFX_T(t) static_cast<ThisClass*>(t)

#define ON_COMMAND(id, fn)                                                            \
  {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), nullptr,                           \
   [](CCmdTarget* t, WPARAM, LPARAM, void*) -> LRESULT { AFX_T(t)->fn(); return 1; }},
#define ON_COMMAND_RANGE(id1, id2, fn)                                                \
  {WM_COMMAND, CN_COMMAND, (UINT)(id1), (UINT)(id2), nullptr,                         \
   [](CCmdTarget* t, WPARAM w, LPARAM, void*) -> LRESULT { AFX_T(t)->fn((UINT)w); return 1; }},
#define ON_UPDATE_COMMAND_UI(id, fn)                                                  \
  {WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(id), nullptr,                 \
   [](CCmdTarget* t, WPARAM, LPARAM, void* e) -> LRESULT { AFX_T(t)->fn((CCmdUI*)e); return 1; }},
#define ON_BN_CLICKED(id, fn)                                                         \
  {WM_COMMAND, BN_CLICKED, (UINT)(id), (UINT)(id), nullptr,                           \
   [](CCmdTarget* t, WPARAM, LPARAM, void*) -> LRESULT { AFX_T(t)->fn(); return 1; }},
#define ON_CBN_SELCHANGE(id, fn)                                                      \
  {WM_COMMAND, CBN_SELCHANGE, (UINT)(id), (UINT)(id), nullptr,                        \
   [](CCmdTarget* t, WPARAM, LPARAM, void*) -> LRESULT { AFX_T(t)->fn(); return 1; }},
#define ON_MESSAGE(msg, fn)                                                           \
  {(UINT)(msg), 0, 0, 0, nullptr,                                                     \
   [](CCmdTarget* t, WPARAM w, LPARAM l, void*) -> LRESULT { return AFX_T(t)->fn(w, l); }},
#define ON_REGISTERED_MESSAGE(var, fn)                                                \
  {REGISTERED_MSG_FIRST, 0, 0, 0, &(var),                                             \
   [](CCmdTarget* t, WPARAM w, LPARAM l, void*) -> LRESULT { return AFX_T(t)->fn(w, l); }},
#define ON_WM_CREATE()                                                                \
  {WM_CREATE, 0, 0, 0, nullptr, [](CCmdTarget* t, WPARAM, LPARAM l, void*) -> LRESULT { \
     return (LRESULT)AFX_T(t)->OnCreate((CREATESTRUCT*)l); }},
#define ON_WM_DESTROY()                                                               \
  {WM_DESTROY, 0, 0, 0, nullptr, [](CCmdTarget* t, WPARAM, LPARAM, void*) -> LRESULT { \
     AFX_T(t)->OnDestroy(); return 0; }},
#define ON_WM_PAINT()                                                                 \
  {WM_PAINT, 0, 0, 0, nullptr, [](CCmdTarget* t, WPARAM, LPARAM, void*) -> LRESULT {  \
     AFX_T(t)->OnPaint(); return 0; }},
#define ON_WM_ERASEBKGND()                                                            \
  {WM_ERASEBKGND, 0, 0, 0, nullptr, [](CCmdTarget* t, WPARAM w, LPARAM, void*) -> LRESULT { \
     return (LRESULT)AFX_T(t)->OnEraseBkgnd((CDC*)w); }},
#define ON_WM_TIMER()                                                                 \
  {WM_TIMER, 0, 0, 0, nullptr, [](CCmdTarget* t, WPARAM w, LPARAM, void*) -> LRESULT { \
     AFX_T(t)->OnTimer((UINT_PTR)w); return 0; }},
#define ON_WM_COPYDATA()                                                              \
  {WM_COPYDATA, 0, 0, 0, nullptr, [](CCmdTarget* t, WPARAM w, LPARAM l, void*) -> LRESULT { \
     return (LRESULT)AFX_T(t)->OnCopyData((HWND)w, (COPYDATASTRUCT*)l); }},

typedef uintptr_t UINT_PTR;
typedef uintptr_t HWND;
