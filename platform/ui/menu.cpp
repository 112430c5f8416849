// menu: the process's menus by handle, menu and toolbar resources, image lists.
#include "ui/menu.h"
#include "ui/afxwin.h"
#include <algorithm>

// Keeps menus as records in a process-wide table keyed by handle, with CMenu objects as thin
// holders of a handle. A pop-up is a separate record whose handle sits in its parent's entry, so
// lookups and destruction recurse through those handles. Each record also points back to its
// attached CMenu, and both sides must be changed together. Further tables hold registered menu,
// toolbar, cursor and accelerator resources by id, while image lists cut strips into single
// images.
IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace {
struct Entry {
  UINT flags;   // MF_ flags without MF_BYPOSITION
  UINT_PTR id;  // command, or the pop-up's handle
  CString text;
  ULONG_PTR data;  // item data of an owner-drawn item
};
struct MenuRec {
  bool popup = false;
  std::vector<Entry> items;
  // Not owned; cleared by Detach and on destruction, so FromHandle does not return an object that
  // has let go of the menu.
  CMenu* attached = nullptr;
};
// A static inside the function is built on first use, so registration from another file's static
// initialiser does not depend on initialisation order.
std::map<HMENU, MenuRec>& Menus() {
  static std::map<HMENU, MenuRec> m;
  return m;
}
// Handles count upward and are not reused on destruction, so a stale handle finds no record. Zero
// stands for no menu.
HMENU g_nextMenu = 0x5000;

// The pointer stays valid while other menus are added, but not after this menu's record is erased.
MenuRec* Rec(HMENU h) {
  auto it = Menus().find(h);
  return it == Menus().end() ? nullptr : &it->second;
}

HMENU NewMenu(bool popup) {
  HMENU h = g_nextMenu++;
  Menus()[h].popup = popup;
  return h;
}

void DestroyTree(HMENU h) {
  MenuRec* r = Rec(h);
  if (!r) return;
  // Sub-handles are copied out because erasing the record frees its items. Erasing before
  // recursing also means a handle met again finds no record and ends there.
  std::vector<HMENU> subs;
  for (const Entry& e : r->items)
    if (e.flags & MF_POPUP) subs.push_back((HMENU)e.id);
  // Zeroes the holder's handle, so its destructor does not try to destroy this menu again.
  if (r->attached) r->attached->m_hMenu = 0;
  Menus().erase(h);
  for (HMENU s : subs) DestroyTree(s);
}

// The item by position, or by command searched through the pop-ups depth-first.
bool Locate(HMENU h, UINT position, UINT flags, HMENU& owner, size_t& index) {
  MenuRec* r = Rec(h);
  if (!r) return false;
  if (flags & MF_BYPOSITION) {
    if (position >= r->items.size()) return false;
    owner = h;
    index = position;
    return true;
  }
  for (size_t i = 0; i < r->items.size(); ++i) {
    const Entry& e = r->items[i];
    if (e.flags & MF_POPUP) {
      if (Locate((HMENU)e.id, position, flags, owner, index)) return true;
    } else if (!(e.flags & MF_SEPARATOR) && e.id == position) {
      owner = h;
      index = i;
      return true;
    }
  }
  return false;
}

Entry MakeEntry(UINT flags, UINT_PTR id, const char* textOrData) {
  // MF_BYPOSITION tells how to find an item, not what it is, so it is not stored.
  Entry e{flags & ~(UINT)MF_BYPOSITION, id, CString(), 0};
  if (flags & MF_OWNERDRAW)
    e.data = (ULONG_PTR)textOrData;
  else if (!(flags & MF_SEPARATOR))
    e.text = textOrData ? textOrData : "";
  return e;
}

std::map<UINT, std::vector<MenuItem>>& MenuResources() {
  static std::map<UINT, std::vector<MenuItem>> m;
  return m;
}
struct TbRes {
  ToolbarResource tb;
  CDib strip;
};
std::map<UINT, TbRes>& Toolbars() {
  static std::map<UINT, TbRes> m;
  return m;
}
}  // namespace

// Destroys the menu still held. A pop-up whose handle was put into another menu must be detached
// first if it is to outlive this object.
CMenu::~CMenu() {
  if (m_hMenu) DestroyMenu();
}

BOOL CMenu::CreateMenu() { return Attach(NewMenu(false)); }
BOOL CMenu::CreatePopupMenu() { return Attach(NewMenu(true)); }

// Both links are cut before the tree goes. Objects attached to the pop-ups inside lose their
// handles in DestroyTree.
BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  HMENU h = m_hMenu;
  m_hMenu = 0;
  if (MenuRec* r = Rec(h)) r->attached = nullptr;
  DestroyTree(h);
  return TRUE;
}

BOOL CMenu::Attach(HMENU h) {
  MenuRec* r = Rec(h);
  if (!r) return FALSE;
  m_hMenu = h;
  r->attached = this;
  return TRUE;
}

// The record stays in the table, so the menu lives on and the caller has to keep the handle.
HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  if (MenuRec* r = Rec(h))
    if (r->attached == this) r->attached = nullptr;
  m_hMenu = 0;
  return h;
}

CMenu* CMenu::FromHandle(HMENU h) {
  MenuRec* r = Rec(h);
  return r ? r->attached : nullptr;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, const char* textOrData) {
  MenuRec* r = Rec(m_hMenu);
  if (!r) return FALSE;
  r->items.push_back(MakeEntry(flags, id, textOrData));
  return TRUE;
}

// Replaces the whole entry, so state not passed in flags is lost: a checked item modified with
// MF_STRING alone becomes unchecked. A pop-up entry stays a pop-up when the same handle is given
// again as id.
BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR id, const char* textOrData) {
  HMENU owner;
  size_t i;
  if (!Locate(m_hMenu, position, flags, owner, i)) return FALSE;
  Entry& e = Rec(owner)->items[i];
  Entry n = MakeEntry(flags, id, textOrData);
  // A pop-up entry keeps its pop-up unless a new one is named.
  if ((e.flags & MF_POPUP) && !(n.flags & MF_POPUP) && !(flags & MF_SEPARATOR) && id == e.id) n.flags |= MF_POPUP;
  e = n;
  return TRUE;
}

// Removes the entry only. A pop-up it named keeps its record and can still be used by handle.
BOOL CMenu::RemoveMenu(UINT position, UINT flags) {
  HMENU owner;
  size_t i;
  if (!Locate(m_hMenu, position, flags, owner, i)) return FALSE;
  auto& v = Rec(owner)->items;
  v.erase(v.begin() + (long)i);
  return TRUE;
}

BOOL CMenu::CheckMenuItem(UINT position, UINT flags) {
  HMENU owner;
  size_t i;
  if (!Locate(m_hMenu, position, flags, owner, i)) return FALSE;
  Entry& e = Rec(owner)->items[i];
  // Only the check bit changes: 0x0001 with flags 0x0408 becomes 0x0009, so a grayed item stays
  // grayed.
  e.flags = (e.flags & ~(UINT)MF_CHECKED) | (flags & MF_CHECKED);
  return TRUE;
}

BOOL CMenu::EnableMenuItem(UINT position, UINT flags) {
  HMENU owner;
  size_t i;
  if (!Locate(m_hMenu, position, flags, owner, i)) return FALSE;
  Entry& e = Rec(owner)->items[i];
  // Both bits are replaced together, so passing neither enables the item.
  e.flags = (e.flags & ~(UINT)(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return TRUE;
}

int CMenu::GetMenuItemCount() const {
  MenuRec* r = Rec(m_hMenu);
  return r ? (int)r->items.size() : -1;
}

UINT CMenu::GetMenuItemID(int pos) const {
  MenuRec* r = Rec(m_hMenu);
  if (!r || pos < 0 || pos >= (int)r->items.size()) return (UINT)-1;
  const Entry& e = r->items[(size_t)pos];
  if (e.flags & MF_POPUP) return (UINT)-1;
  if (e.flags & MF_SEPARATOR) return 0;
  return (UINT)e.id;
}

// Zero is a valid state, that of a plain enabled item, so test for absence with (UINT)-1.
UINT CMenu::GetMenuState(UINT position, UINT flags) const {
  HMENU owner;
  size_t i;
  if (!Locate(m_hMenu, position, flags, owner, i)) return (UINT)-1;
  return Rec(owner)->items[i].flags;
}

// A result of 0 means either no such item or one without text, such as a separator or an
// owner-drawn item.
int CMenu::GetMenuString(UINT position, CString& text, UINT flags) const {
  HMENU owner;
  size_t i;
  text.Empty();
  if (!Locate(m_hMenu, position, flags, owner, i)) return 0;
  text = Rec(owner)->items[i].text;
  return text.GetLength();
}

ULONG_PTR CMenu::GetItemData(int pos) const {
  MenuRec* r = Rec(m_hMenu);
  if (!r || pos < 0 || pos >= (int)r->items.size()) return 0;
  return r->items[(size_t)pos].data;
}

HMENU CMenu::GetSubMenuHandle(int pos) const {
  MenuRec* r = Rec(m_hMenu);
  if (!r || pos < 0 || pos >= (int)r->items.size()) return 0;
  const Entry& e = r->items[(size_t)pos];
  return (e.flags & MF_POPUP) ? (HMENU)e.id : 0;
}

// Copies the items but not the characters behind their text pointers, so the strings must outlive
// the registration. Registering an id again replaces its items.
void AfxRegisterMenu(UINT id, const std::vector<MenuItem>& items) { MenuResources()[id] = items; }

const std::vector<MenuItem>* AfxFindMenuResource(UINT id) {
  auto it = MenuResources().find(id);
  return it == MenuResources().end() ? nullptr : &it->second;
}

void AfxRegisterToolbar(UINT id, const ToolbarResource& tb, const CDib& strip) { Toolbars()[id] = TbRes{tb, strip}; }

namespace {
std::map<UINT, CursorShape>& Cursors() {
  static std::map<UINT, CursorShape> m;
  return m;
}
}  // namespace

void AfxRegisterCursor(UINT id, CursorShape shape) { Cursors()[id] = shape; }

CursorShape AfxCursorShape(UINT id) {
  auto it = Cursors().find(id);
  return it == Cursors().end() ? CursorShape::kArrow : it->second;
}

const ToolbarResource* AfxFindToolbar(UINT id) {
  auto it = Toolbars().find(id);
  return it == Toolbars().end() ? nullptr : &it->second.tb;
}

bool AfxLoadBitmap(UINT id, CDib& out) {
  auto it = Toolbars().find(id);
  if (it == Toolbars().end()) return false;
  out = it->second.strip;
  return true;
}

// Cuts whole images only: a strip 50 wide with m_cx 16 gives images at 0, 16 and 32, and the last
// 2 columns are dropped. Each image starts filled with the mask colour, so rows missing from a
// short strip stay transparent.
int CImageList::Add(const CDib& strip, COLORREF mask) {
  if (m_cx <= 0 || m_cy <= 0 || strip.Width() < m_cx) return -1;
  int first = (int)m_images.size();
  for (int x0 = 0; x0 + m_cx <= strip.Width(); x0 += m_cx) {
    Image im{CDib(m_cx, m_cy, mask), mask};
    for (int y = 0; y < m_cy && y < strip.Height(); ++y)
      for (int x = 0; x < m_cx; ++x) im.dib.SetPixel(x, y, strip.GetPixel(x0 + x, y));
    m_images.push_back(std::move(im));
  }
  return first;
}

// Images after the removed one move down by one, so indices held by callers shift.
BOOL CImageList::Remove(int i) {
  if (i < 0 || i >= (int)m_images.size()) return FALSE;
  m_images.erase(m_images.begin() + i);
  return TRUE;
}

BOOL CImageList::Draw(CDC* dc, int i, CPoint at, UINT style) const {
  if (i < 0 || i >= (int)m_images.size()) return FALSE;
  const Image& im = m_images[(size_t)i];
  for (int y = 0; y < m_cy; ++y)
    for (int x = 0; x < m_cx; ++x) {
      COLORREF c = im.dib.GetPixel(x, y);
      // Without ILD_TRANSPARENT the mask colour is painted like any other.
      if ((style & ILD_TRANSPARENT) && c == im.mask) continue;
      dc->SetPixel(at.x + x, at.y + y, c);
    }
  return TRUE;
}

namespace {
std::map<UINT, std::vector<Accelerator>>& AcceleratorResources() {
  static std::map<UINT, std::vector<Accelerator>> tables;
  return tables;
}
}  // namespace

void AfxRegisterAccelerators(UINT id, const std::vector<Accelerator>& table) { AcceleratorResources()[id] = table; }

UINT AfxFindAccelerator(const std::vector<Accelerator>& table, UINT vk, bool ctrl, bool shift) {
  for (const Accelerator& a : table) {
    // An entry without a virtual key matches by character code, so 'S' compares as 83. The cast
    // keeps codes above 127 from turning into huge values through sign extension.
    const UINT key = a.vk ? a.vk : (UINT)(unsigned char)a.key;
    // Modifiers must match exactly: a Ctrl+S entry does not fire while Shift is held too. The
    // first match wins.
    if (key == vk && a.ctrl == ctrl && a.shift == shift) return a.id;
  }
  return 0;
}
