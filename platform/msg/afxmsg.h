// afxmsg: message numbers, notification codes and the message-map macros.
//
// A message map is a static table per class; each entry names a message (or a command id
// range and notification code) and a thunk that casts the target back to the class that
// declared the entry and calls its handler. Lookup walks the class's table, then its base
// class's, so a derived class overrides by declaring the same entry.
#pragma once
#include "base/afxtypes.h"

// Builds, for each class that wants it, a static table that turns messages and commands into calls
// of member functions. The declaring macro adds two functions to the class, the opening macro
// starts the function that holds the table, the ON_ macros each add one row, and the closing macro
// ends the rows and links to the base class's table. These must be used in that order. A row pairs
// its search keys with a captureless lambda, which unpacks wParam, lParam or the extra pointer and
// calls the handler. The constants are the keys and the packed values those lambdas take apart.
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
// In Windows, numbers from here up to 0x7FFF are private to a window class or program, so the same
// value can mean different things to two windows.
#define WM_USER 0x0400
// Focus, visibility, input and owner-drawn menus.
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SHOWWINDOW 0x0018
#define WM_SETCURSOR 0x0020
#define WM_GETMINMAXINFO 0x0024
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_NCHITTEST 0x0084
#define WM_NCACTIVATE 0x0086
#define WM_KEYDOWN 0x0100
#define WM_CHAR 0x0102
#define WM_SYSCOMMAND 0x0112
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUCHAR 0x0120
#define WM_CTLCOLOR 0x0019
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
// wParam: the key state (MK_*) in its low word and the wheel's turn in its high word (120 a
// notch, positive away from the user); lParam: the cursor's client point, as for every mouse
// message of this layer.
#define WM_MOUSEWHEEL 0x020A
// After the right button came up over a window: wParam the window, lParam its client point.
#define WM_CONTEXTMENU 0x007B
#define WM_DROPFILES 0x0233
// To a frame while its menu is open: wParam the command id of the item under the cursor, whose
// prompt the frame shows; the idle message's id (57345) when the menu closes.
#define WM_SETMESSAGESTRING 0x0362
#define AFX_IDS_IDLEMESSAGE 57345

// Virtual keys.
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_ESCAPE 0x1B
// From here on the codes coincide with printable characters: 0x25 is VK_LEFT in a key-down message
// but '%' as a character. Compare them with WM_KEYDOWN's wParam, not with WM_CHAR's.
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F7 0x76
#define VK_F9 0x78
#define VK_F10 0x79

// Mouse-key state in wParam of mouse messages.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// Scroll codes (low word of wParam of WM_HSCROLL / WM_VSCROLL) and bars.
#define SB_LINEUP 0
#define SB_LINELEFT 0
// The horizontal names repeat the vertical values, so one switch cannot have a case for both
// SB_LINEDOWN and SB_LINERIGHT; the compiler rejects the duplicate label.
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8
// These two pick a scroll bar and are a separate number space from the codes above: SB_VERT and
// SB_LINEDOWN are both 1.
#define SB_HORZ 0
#define SB_VERT 1

// System commands (WM_SYSCOMMAND wParam, low four bits masked off).
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060

// Hit-test answers of WM_NCHITTEST.
#define HTCLIENT 1
#define HTCAPTION 2

// Menu-character answers (high word of WM_MENUCHAR's result).
#define MNC_IGNORE 0
#define MNC_EXECUTE 2

// Window styles (the two lowest bits carry the control's own style).
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_CLIPSIBLINGS 0x04000000L
// Two bits, one of which is WS_BORDER (0x00800000). A window with only a border therefore gives a
// nonzero `style & WS_CAPTION`; to test for a caption, compare the masked value with WS_CAPTION
// itself.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_THICKFRAME 0x00040000L
#define WS_TABSTOP 0x00010000L
// Extended styles are a word of their own and must not be or-ed into the normal style:
// WS_EX_NOPARENTNOTIFY has the same value, 4, as ES_MULTILINE.
#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_CLIENTEDGE 0x00000200L
// Control styles sit in the low sixteen bits, below the WS_ values, and mean something only
// together with the kind of control: bit 0x0002 is ES_RIGHT for an edit and SS_RIGHT for a static
// text.
#define ES_RIGHT 0x0002
#define ES_MULTILINE 0x0004
#define ES_UPPERCASE 0x0008
#define ES_AUTOHSCROLL 0x0080
#define ES_READONLY 0x0800
#define ES_WANTRETURN 0x1000
#define SS_RIGHT 0x0002
#define SS_CENTER 0x0001

// ShowWindow commands beside those of the backend.
#define SW_SHOWNA 8
#define SW_SHOWMINIMIZED 2
#define SW_MINIMIZE 6
#define SW_RESTORE 9

// WM_NOTIFY header and the focus-loss notification of common controls.
struct NMHDR {
  // The same underlying type as HWND at the end of this header, so a handle can be stored here
  // without a cast.
  uintptr_t hwndFrom;
  uintptr_t idFrom;
  // Signed, because common controls use negative codes, while a map row keeps its code as UINT.
  int code;
};
// In an ON_NOTIFY row this becomes (UINT)-8, which is 0xFFFFFFF8 with a 32-bit UINT. It equals
// NMHDR::code only once that has been converted to unsigned too.
#define NM_KILLFOCUS (-8)
// Registered messages take ids from this range.
#define REGISTERED_MSG_FIRST 0xC000u
// Inclusive, which gives 16384 ids. The first of them doubles as the marker in the nMessage field
// of ON_REGISTERED_MESSAGE rows.
#define REGISTERED_MSG_LAST 0xFFFFu

// Notification codes carried in the high word of WM_COMMAND's wParam.
#define BN_CLICKED 0
#define CBN_SELCHANGE 1
#define EN_CHANGE 0x0300
// An edit lost the keyboard focus (sent to its parent by CWnd::SetFocus).
#define EN_KILLFOCUS 0x0200
// Command routing codes.
#define CN_COMMAND 0
// Wider than any code that fits the high word of wParam (at most 0xFFFF), so update rows can share
// WM_COMMAND with command and notification rows without matching a real notification.
#define CN_UPDATE_COMMAND_UI ((UINT)-1)

#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

// In Windows the block belongs to the sender and is valid only while the message is being handled,
// so a receiver copies what it wants to keep and reads no more than cbData bytes of lpData.
struct COPYDATASTRUCT {
  ULONG_PTR dwData;
  DWORD cbData;
  void* lpData;
};

// Only the size is carried, and both values are 0 unless the creator sets them.
struct CREATESTRUCT {
  int cx = 0, cy = 0;
};

// Each half is cut to 16 bits first, so a negative low half cannot spill into the high one: lo =
// -1, hi = 2 gives 0x0002FFFF. The shift is done unsigned, so a high half with its top bit set is
// not sign-extended into a 64-bit WPARAM. A signed half needs a (short) cast when read back: -120
// is stored as 0xFF88.
inline WPARAM MAKEWPARAM(int lo, int hi) { return (WPARAM)(DWORD)((lo & 0xFFFF) | ((DWORD)(hi & 0xFFFF) << 16)); }

// Names are enough here, since the macro bodies are compiled only where they are expanded. A
// source file that uses a map needs the full definitions of the classes its rows touch, such as
// CWnd for the focus rows.
class CCmdTarget;
class CCmdUI;
class CDC;
class CWnd;

// A plain function pointer, which a lambda converts to only if it captures nothing; that is why
// the handler's name is written into each lambda. The update rows are the ones that read extra,
// which must then point to a CCmdUI.
typedef LRESULT (*AFX_THUNK)(CCmdTarget* target, WPARAM wParam, LPARAM lParam, void* extra);

// The macros fill this by position, so reordering or inserting a field means changing each of
// them. Rows for plain messages leave the code and both ids at 0.
struct AFX_MSGMAP_ENTRY {
  UINT nMessage;         // message, or WM_COMMAND for command entries
  UINT nCode;            // notification / routing code of command entries
  UINT nID;              // first command or control id
  // Inclusive: a row for a single id has nID equal to nLastID.
  UINT nLastID;          // last id of the range
  // A pointer and not the value, because the id is known only at run time and may be assigned
  // after the table was built. The variable must live as long as the static table. Null in the
  // other rows.
  const UINT* pnRegMsg;  // registered message: the variable holding its id
  AFX_THUNK pfn;
};

// One link of the chain of maps. The base is held as a function and not as a pointer to its map,
// so building one map does not need the base's map to exist yet.
struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  // No count is stored; the rows run up to the all-zero one that END_MESSAGE_MAP adds.
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Leaves the class in its protected section, so members declared after it are protected unless
// another access specifier follows. The static function must be reachable from derived classes,
// whose maps take its address. The override requires a base with a virtual GetMessageMap.
#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

// The virtual function finds the map of the object's actual class, while the static one names
// exactly this class's map, as a derived map needs for its link. The rows sit inside a member
// function, so private and protected handlers can be named. baseClass should be the direct base:
// naming a more distant one leaves the classes in between out of the chain.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    typedef theClass ThisClass;                                                     \
    typedef baseClass TheBaseClass;                                                 \
    static_assert(sizeof(ThisClass) > 0);                                           \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
// The same for a class template: BEGIN_TEMPLATE_MESSAGE_MAP(CLibDlg, Record, CDialog) opens
// the one map of every CLibDlg<Record>.
#define BEGIN_TEMPLATE_MESSAGE_MAP(theClass, type_name, baseClass) \
  template <class type_name>                                       \
  const AFX_MSGMAP* theClass<type_name>::GetMessageMap() const {   \
    return GetThisMessageMap();                                    \
  }                                                                \
  template <class type_name>                                       \
  const AFX_MSGMAP* theClass<type_name>::GetThisMessageMap() {     \
    typedef theClass<type_name> ThisClass;                         \
    typedef baseClass TheBaseClass;                                \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
// Adds the terminating row, closes the array, and defines the map with its link to the base. Both
// statics are local and last for the whole run, so the returned pointer stays valid. A map without
// any rows still works, as it holds just the terminator.
#define END_MESSAGE_MAP()                                                                       \
  { 0, 0, 0, 0, nullptr, nullptr }                                                              \
  }                                                                                             \
  ;                                                                                             \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                           \
  }

// An unchecked downcast, which also adjusts the address if CCmdTarget is not at the start of the
// object. It relies on a row being run only for a target whose class is ThisClass or derives from
// it.
#define AFX_T(t) static_cast<ThisClass*>(t)

// fn takes no arguments and its result, if any, is dropped; the 1 reports the command as handled
// whatever fn did.
#define ON_COMMAND(id, fn)                                                                                        \
  {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), nullptr, [](CCmdTarget* t, WPARAM, LPARAM, void*) -> LRESULT { \
     AFX_T(t)->fn();                                                                                              \
     return 1;                                                                                                    \
   }},
// wParam is passed on unmasked, so the caller of the thunk must supply the bare id. This matters
// most for ON_CONTROL_RANGE, where the code is not 0: EN_CHANGE from control 1001 is packed as
// 0x030003E9, while fn expects 0x3E9.
#define ON_COMMAND_RANGE(id1, id2, fn)                                                                                \
  {WM_COMMAND, CN_COMMAND, (UINT)(id1), (UINT)(id2), nullptr, [](CCmdTarget* t, WPARAM w, LPARAM, void*) -> LRESULT { \
     AFX_T(t)->fn((UINT)w);                                                                                           \
     return 1;                                                                                                        \
   }},
// The pointer travels as void*, so whoever passes an object of a class derived from CCmdUI must
// convert it to CCmdUI* first; the cast here cannot adjust it.
#define ON_UPDATE_COMMAND_UI(id, fn)                       \
  {WM_COMMAND,                                             \
   CN_UPDATE_COMMAND_UI,                                   \
   (UINT)(id),                                             \
   (UINT)(id),                                             \
   nullptr,                                                \
   [](CCmdTarget* t, WPARAM, LPARAM, void* e) -> LRESULT { \
     AFX_T(t)->fn((CCmdUI*)e);                             \
     return 1;                                             \
   }},
// The update handler of a range of commands; fn reads the command's id from the CCmdUI.
#define ON_UPDATE_COMMAND_UI_RANGE(id1, id2, fn)           \
  {WM_COMMAND,                                             \
   CN_UPDATE_COMMAND_UI,                                   \
   (UINT)(id1),                                            \
   (UINT)(id2),                                            \
   nullptr,                                                \
   [](CCmdTarget* t, WPARAM, LPARAM, void* e) -> LRESULT { \
     AFX_T(t)->fn((CCmdUI*)e);                             \
     return 1;                                             \
   }},
// BN_CLICKED and CN_COMMAND are both 0, so this row is the same as one from ON_COMMAND: a button
// and a menu item with the same id reach the same handler, and one map should not hold both forms
// for one id.
#define ON_BN_CLICKED(id, fn)                                                                                     \
  {WM_COMMAND, BN_CLICKED, (UINT)(id), (UINT)(id), nullptr, [](CCmdTarget* t, WPARAM, LPARAM, void*) -> LRESULT { \
     AFX_T(t)->fn();                                                                                              \
     return 1;                                                                                                    \
   }},
// The code 0x0200 keeps this row apart from a click or command row for the same id. fn is not told
// which control sent it; use ON_CONTROL_RANGE to share one handler between several edits.
#define ON_EN_KILLFOCUS(id, fn)                                                                                     \
  {WM_COMMAND, EN_KILLFOCUS, (UINT)(id), (UINT)(id), nullptr, [](CCmdTarget* t, WPARAM, LPARAM, void*) -> LRESULT { \
     AFX_T(t)->fn();                                                                                                \
     return 1;                                                                                                      \
   }},
// A notification code from any control of an id range; fn gets the control's id.
#define ON_CONTROL_RANGE(code, id1, id2, fn)               \
  {WM_COMMAND,                                             \
   (UINT)(code),                                           \
   (UINT)(id1),                                            \
   (UINT)(id2),                                            \
   nullptr,                                                \
   [](CCmdTarget* t, WPARAM w, LPARAM, void*) -> LRESULT { \
     AFX_T(t)->fn((UINT)w);                                \
     return 1;                                             \
   }},
// Neither the id nor the new selection is passed, so fn has to ask the control for it.
#define ON_CBN_SELCHANGE(id, fn)                                                                                     \
  {WM_COMMAND, CBN_SELCHANGE, (UINT)(id), (UINT)(id), nullptr, [](CCmdTarget* t, WPARAM, LPARAM, void*) -> LRESULT { \
     AFX_T(t)->fn();                                                                                                 \
     return 1;                                                                                                       \
   }},
// fn receives both parameters untouched and its result becomes the message's result. Not usable
// for WM_COMMAND or WM_NOTIFY, since the zero code and ids would describe only code 0 from id 0.
#define ON_MESSAGE(msg, fn) \
  {(UINT)(msg), 0,       0, \
   0,           nullptr, [](CCmdTarget* t, WPARAM w, LPARAM l, void*) -> LRESULT { return AFX_T(t)->fn(w, l); }},
// nMessage is only the marker 0xC000, the same in each such row; the id to match is read through
// the pointer. If var holds 0xC012, the row stands for 0xC012. var must be a UINT variable with
// static lifetime, not a constant.
#define ON_REGISTERED_MESSAGE(var, fn)                                                              \
  {REGISTERED_MSG_FIRST, 0, 0, 0, &(var), [](CCmdTarget* t, WPARAM w, LPARAM l, void*) -> LRESULT { \
     return AFX_T(t)->fn(w, l);                                                                     \
   }},
// OnCreate's result is returned as it is; by the Windows convention -1 abandons the creation and 0
// lets it go on.
#define ON_WM_CREATE()                                                                  \
  {WM_CREATE, 0, 0, 0, nullptr, [](CCmdTarget* t, WPARAM, LPARAM l, void*) -> LRESULT { \
     return (LRESULT)AFX_T(t)->OnCreate((CREATESTRUCT*)l);                              \
   }},
// Returns 0 although the handler ran, as do most message rows, so unlike the 1 of command rows the
// result does not show whether a row was found.
#define ON_WM_DESTROY()                                                                \
  {WM_DESTROY, 0, 0, 0, nullptr, [](CCmdTarget* t, WPARAM, LPARAM, void*) -> LRESULT { \
     AFX_T(t)->OnDestroy();                                                            \
     return 0;                                                                         \
   }},
#define ON_WM_PAINT()                                                                \
  {WM_PAINT, 0, 0, 0, nullptr, [](CCmdTarget* t, WPARAM, LPARAM, void*) -> LRESULT { \
     AFX_T(t)->OnPaint();                                                            \
     return 0;                                                                       \
   }},
// wParam is taken as a pointer to a CDC object, not as a device context handle, so the sender has
// to pass a CDC*. A nonzero result means that the background has been drawn.
#define ON_WM_ERASEBKGND()                                                                  \
  {WM_ERASEBKGND, 0, 0, 0, nullptr, [](CCmdTarget* t, WPARAM w, LPARAM, void*) -> LRESULT { \
     return (LRESULT)AFX_T(t)->OnEraseBkgnd((CDC*)w);                                       \
   }},
#define ON_WM_TIMER()                                                                  \
  {WM_TIMER, 0, 0, 0, nullptr, [](CCmdTarget* t, WPARAM w, LPARAM, void*) -> LRESULT { \
     AFX_T(t)->OnTimer((UINT_PTR)w);                                                   \
     return 0;                                                                         \
   }},
// wParam holds the handle of the other window in the change: here the one that loses the focus, in
// WM_KILLFOCUS the one that gains it.
#define ON_WM_SETFOCUS()                                                                  \
  {WM_SETFOCUS, 0, 0, 0, nullptr, [](CCmdTarget* t, WPARAM w, LPARAM, void*) -> LRESULT { \
     AFX_T(t)->OnSetFocus(CWnd::FromHandle((HWND)w));                                     \
     return 0;                                                                            \
   }},
#define ON_WM_KILLFOCUS()                                                                  \
  {WM_KILLFOCUS, 0, 0, 0, nullptr, [](CCmdTarget* t, WPARAM w, LPARAM, void*) -> LRESULT { \
     AFX_T(t)->OnKillFocus(CWnd::FromHandle((HWND)w));                                     \
     return 0;                                                                             \
   }},
// The low word of lParam is the repeat count and the high word the flags: 0x40480003 gives a count
// of 3 and flags 0x4048. The mask after the shift removes the bits that a negative 64-bit lParam
// would extend.
#define ON_WM_KEYDOWN()                                                                    \
  {WM_KEYDOWN, 0, 0, 0, nullptr, [](CCmdTarget* t, WPARAM w, LPARAM l, void*) -> LRESULT { \
     AFX_T(t)->OnKeyDown((UINT)w, (UINT)(l & 0xFFFF), (UINT)((l >> 16) & 0xFFFF));         \
     return 0;                                                                             \
   }},
#define ON_WM_CHAR()                                                                    \
  {WM_CHAR, 0, 0, 0, nullptr, [](CCmdTarget* t, WPARAM w, LPARAM l, void*) -> LRESULT { \
     AFX_T(t)->OnChar((UINT)w, (UINT)(l & 0xFFFF), (UINT)((l >> 16) & 0xFFFF));         \
     return 0;                                                                          \
   }},
// The casts to short keep coordinates signed. With the mouse captured, a point 5 pixels left of
// the window has a low word of 0xFFFB, which would read as 65531 instead of -5.
#define AFX_MOUSE_ENTRY(msg, fn)                                                    \
  {msg, 0, 0, 0, nullptr, [](CCmdTarget* t, WPARAM w, LPARAM l, void*) -> LRESULT { \
     AFX_T(t)->fn((UINT)w, CPoint((short)LOWORD(l), (short)HIWORD(l)));             \
     return 0;                                                                      \
   }},
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
// The first argument is the whole wParam, a set of MK_ bits: 0x0009 means that the left button and
// Ctrl are held during the move.
#define ON_WM_MOUSEMOVE() AFX_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_MBUTTONDOWN() AFX_MOUSE_ENTRY(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_MOUSE_ENTRY(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
// OnMouseWheel(key state, turn, client point) returns whether the wheel was used.
#define ON_WM_MOUSEWHEEL()                                                                     \
  {WM_MOUSEWHEEL, 0, 0, 0, nullptr, [](CCmdTarget* t, WPARAM w, LPARAM l, void*) -> LRESULT {  \
     return (LRESULT)AFX_T(t)->OnMouseWheel((UINT)LOWORD((LPARAM)w), (short)HIWORD((LPARAM)w), \
                                            CPoint((short)LOWORD(l), (short)HIWORD(l)));       \
   }},
// OnContextMenu(window clicked, its client point).
#define ON_WM_CONTEXTMENU()                                                                          \
  {WM_CONTEXTMENU, 0, 0, 0, nullptr, [](CCmdTarget* t, WPARAM w, LPARAM l, void*) -> LRESULT {       \
     AFX_T(t)->OnContextMenu(CWnd::FromHandle((HWND)w), CPoint((short)LOWORD(l), (short)HIWORD(l))); \
     return 0;                                                                                       \
   }},
// Width and height are read as signed 16-bit values, which limits them to 32767.
#define ON_WM_SIZE()                                                                    \
  {WM_SIZE, 0, 0, 0, nullptr, [](CCmdTarget* t, WPARAM w, LPARAM l, void*) -> LRESULT { \
     AFX_T(t)->OnSize((UINT)w, (short)LOWORD(l), (short)HIWORD(l));                     \
     return 0;                                                                          \
   }},
// The low word is the scroll code and the high word the thumb position: 0x012C0005 is
// SB_THUMBTRACK at 300. The position is unsigned here, unlike mouse coordinates, so -10 arrives as
// 65526. lParam is dropped, so the handler does not learn which scroll bar control sent the
// message.
#define AFX_SCROLL_ENTRY(msg, fn)                                                 \
  {msg, 0, 0, 0, nullptr, [](CCmdTarget* t, WPARAM w, LPARAM, void*) -> LRESULT { \
     AFX_T(t)->fn((UINT)LOWORD((LPARAM)w), (UINT)HIWORD((LPARAM)w));              \
     return 0;                                                                    \
   }},
#define ON_WM_HSCROLL() AFX_SCROLL_ENTRY(WM_HSCROLL, OnHScroll)
#define ON_WM_VSCROLL() AFX_SCROLL_ENTRY(WM_VSCROLL, OnVScroll)
#define ON_WM_ENABLE()                                                                  \
  {WM_ENABLE, 0, 0, 0, nullptr, [](CCmdTarget* t, WPARAM w, LPARAM, void*) -> LRESULT { \
     AFX_T(t)->OnEnable((BOOL)w);                                                       \
     return 0;                                                                          \
   }},
#define ON_WM_SHOWWINDOW()                                                                    \
  {WM_SHOWWINDOW, 0, 0, 0, nullptr, [](CCmdTarget* t, WPARAM w, LPARAM l, void*) -> LRESULT { \
     AFX_T(t)->OnShowWindow((BOOL)w, (UINT)l);                                                \
     return 0;                                                                                \
   }},
// wParam is not masked here. A value such as 0xF063 equals SC_CLOSE only after `& 0xFFF0`.
#define ON_WM_SYSCOMMAND()                                                                    \
  {WM_SYSCOMMAND, 0, 0, 0, nullptr, [](CCmdTarget* t, WPARAM w, LPARAM l, void*) -> LRESULT { \
     AFX_T(t)->OnSysCommand((UINT)w, l);                                                      \
     return 0;                                                                                \
   }},
// The answer goes back to the sender, so OnNcHitTest must return one of the HT codes for points it
// does not treat specially as well.
#define ON_WM_NCHITTEST()                                                                  \
  {WM_NCHITTEST, 0, 0, 0, nullptr, [](CCmdTarget* t, WPARAM, LPARAM l, void*) -> LRESULT { \
     return (LRESULT)AFX_T(t)->OnNcHitTest(CPoint((short)LOWORD(l), (short)HIWORD(l)));    \
   }},
// The result starts at 0, so a handler that never writes through its second argument answers 0.
// The pointer may lead to a larger structure that begins with an NMHDR; which one depends on the
// code, and the handler casts accordingly.
#define ON_NOTIFY(code, id, fn)                                                                                      \
  {WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(id), nullptr, [](CCmdTarget* t, WPARAM, LPARAM l, void*) -> LRESULT { \
     LRESULT r = 0;                                                                                                  \
     AFX_T(t)->fn((NMHDR*)l, &r);                                                                                    \
     return r;                                                                                                       \
   }},
// The sender is passed as a raw handle, not as a CWnd as in the focus rows, and OnCopyData's
// result is the answer the sender sees.
#define ON_WM_COPYDATA()                                                                    \
  {WM_COPYDATA, 0, 0, 0, nullptr, [](CCmdTarget* t, WPARAM w, LPARAM l, void*) -> LRESULT { \
     return (LRESULT)AFX_T(t)->OnCopyData((HWND)w, (COPYDATASTRUCT*)l);                     \
   }},

// C++ allows a typedef to be repeated if it names the same type, so these can stand beside an
// equal definition in another header, while a differing one stops the build. The macros above may
// use both names because they are expanded later. With HWND an integer, wParam converts to it by a
// plain cast.
typedef uintptr_t UINT_PTR;
typedef uintptr_t HWND;
