// menu: menus by handle (items with flags, command id or pop-up handle, text or item data),
// owner-draw structures, image lists, and the process's menu, toolbar and bitmap resources.
// The backend shows a frame's menu from its handle; owner-drawn items are measured and drawn
// by their owner through WM_MEASUREITEM and WM_DRAWITEM.
#pragma once
#include <map>
#include <vector>
#include "base/CObject.h"
#include "base/CString.h"
#include "base/geometry.h"
#include "gdi/CDC.h"
#include "gdi/CDib.h"
#include "msg/CWnd.h"

typedef uintptr_t HMENU;

// An item of a menu resource.
struct MenuItem {
  UINT id;                    // 0: separator
  const char* text;           // GBK, "\t" before the accelerator text
  std::vector<MenuItem> sub;  // a popup when not empty (id ignored)
  UINT flags = 0;             // initial state of a menu resource's item: MF_GRAYED, MF_CHECKED
};

#define MF_STRING 0x0000
#define MF_BYCOMMAND 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_CHECKED 0x0008
#define MF_POPUP 0x0010
#define MF_END 0x0080
#define MF_OWNERDRAW 0x0100
#define MF_RADIOCHECK 0x0200
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800

#define ODT_MENU 1
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008

struct MEASUREITEMSTRUCT {
  UINT CtlType = ODT_MENU, CtlID = 0, itemID = 0, itemWidth = 0, itemHeight = 0;
  ULONG_PTR itemData = 0;
};
struct DRAWITEMSTRUCT {
  UINT CtlType = ODT_MENU, CtlID = 0, itemID = 0, itemAction = 0, itemState = 0;
  HMENU hwndItem = 0;  // the menu that holds the item
  CDC* pDC = nullptr;
  CRect rcItem;
  ULONG_PTR itemData = 0;
};

class CMenu : public CObject {
  DECLARE_DYNAMIC(CMenu)
 public:
  CMenu() = default;
  ~CMenu() override;
  HMENU m_hMenu = 0;
  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  BOOL DestroyMenu();  // destroys the pop-ups it holds as well
  BOOL Attach(HMENU h);
  HMENU Detach();
  HMENU GetSafeHmenu() const { return m_hMenu; }
  // The object attached to a handle, or null.
  static CMenu* FromHandle(HMENU h);

  // With MF_OWNERDRAW the last argument is the item data, otherwise the item text.
  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const char* textOrData = nullptr);
  BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR id = 0, const char* textOrData = nullptr);
  BOOL RemoveMenu(UINT position, UINT flags);
  BOOL CheckMenuItem(UINT position, UINT flags);   // MF_CHECKED or not, by command or position
  BOOL EnableMenuItem(UINT position, UINT flags);  // MF_GRAYED or not
  int GetMenuItemCount() const;
  // Command id of the item at pos; (UINT)-1 for a pop-up entry or outside; 0 for a separator.
  UINT GetMenuItemID(int pos) const;
  // The item's flags (MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED ...), (UINT)-1 when absent.
  UINT GetMenuState(UINT position, UINT flags) const;
  int GetMenuString(UINT position, CString& text, UINT flags) const;
  ULONG_PTR GetItemData(int pos) const;
  HMENU GetSubMenuHandle(int pos) const;
  CMenu* GetSubMenu(int pos) const { return FromHandle(GetSubMenuHandle(pos)); }
};

// One image strip per toolbar resource: buttons in order (0 is a separator); the n-th button
// that is not a separator shows image n of the strip (button images cx wide, side by side).
struct ToolbarResource {
  int cx = 16, cy = 15;
  std::vector<UINT> buttons;
};
void AfxRegisterMenu(UINT id, const std::vector<MenuItem>& items);
const std::vector<MenuItem>* AfxFindMenuResource(UINT id);
void AfxRegisterToolbar(UINT id, const ToolbarResource& tb, const CDib& strip);
const ToolbarResource* AfxFindToolbar(UINT id);
// The bitmap of that resource id; false when there is none.
bool AfxLoadBitmap(UINT id, CDib& out);
// Cursor resources: each id of a program's cursor stands for one of the shapes every window system
// offers (the pictures are the system's); the backend shows the shape of the cursor a window set
// (AfxSetCursor). Id 0 and ids never registered are the arrow.
enum class CursorShape { kArrow, kCross, kSizeAll, kSizeWE, kSizeNS, kSizeNWSE, kSizeNESW, kOpenHand, kClosedHand };
void AfxRegisterCursor(UINT id, CursorShape shape);
CursorShape AfxCursorShape(UINT id);

#define ILC_COLOR24 0x0018
#define ILC_MASK 0x0001
#define ILD_TRANSPARENT 0x0001

// A list of equally sized images; pixels of the mask colour are transparent.
class CImageList {
 public:
  BOOL Create(int cx, int cy, UINT flags, int initial, int grow) {
    m_cx = cx;
    m_cy = cy;
    m_images.clear();
    return TRUE;
  }
  // Adds every image of a strip; returns the index of the first, -1 on failure.
  int Add(const CDib& strip, COLORREF mask);
  BOOL Remove(int i);
  int GetImageCount() const { return (int)m_images.size(); }
  BOOL Draw(CDC* dc, int i, CPoint at, UINT style) const;
  int m_cx = 16, m_cy = 15;

 private:
  struct Image {
    CDib dib;
    COLORREF mask;
  };
  std::vector<Image> m_images;
};
