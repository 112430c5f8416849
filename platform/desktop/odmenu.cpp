// ODMenu: loading, images, measuring, drawing, re-synchronising and mnemonics.
#include "desktop/odmenu.h"
#include <algorithm>
#include "base/gbk.h"

// Builds menus whose items the program paints itself, with one CODMenuData record per item whose
// address travels as the item's data. LoadMenu flattens a nested template, fills a CODMenu for
// each pop-up and turns the bar's own items back into strings. The toolbar functions then find
// items by command and give their records an image, which MeasureItem and DrawItem use together
// with the text and flags. Positions in the live menu index into m_items, so SyncMenu rebuilds
// that list when the two have drifted apart. The menu that ran LoadMenu owns the pop-ups of every
// depth.
IMPLEMENT_DYNAMIC(CODMenu, CMenu)

namespace {
// The records hold UTF-32 while Utf8ToGbk expects UTF-8, so GetAnsiText passes through here. Each
// code point becomes one to four bytes, by size.
std::string Utf32ToUtf8(const std::u32string& s) {
  std::string o;
  for (char32_t c : s) {
    if (c < 0x80) {
      o += (char)c;
    } else if (c < 0x800) {
      o += (char)(0xC0 | (c >> 6));
      o += (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // Three bytes carry 4, 6 and 6 bits. U+5B8B, for example, splits into 5, 2E and 0B and gives
      // E5 AE 8B.
      o += (char)(0xE0 | (c >> 12));
      o += (char)(0x80 | ((c >> 6) & 0x3F));
      o += (char)(0x80 | (c & 0x3F));
    } else {
      o += (char)(0xF0 | (c >> 18));
      o += (char)(0x80 | ((c >> 12) & 0x3F));
      o += (char)(0x80 | ((c >> 6) & 0x3F));
      o += (char)(0x80 | (c & 0x3F));
    }
  }
  return o;
}

// Works on a copy and folds only A to Z, so Chinese text passes unchanged and the caller's string
// keeps its case.
std::u32string LowerAscii(std::u32string s) {
  for (char32_t& c : s)
    if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
  return s;
}

// One entry of a menu template: flags (MF_POPUP, MF_END on the last item of its level ...),
// command id and text, in the order the standard template lists them.
struct TemplateItem {
  UINT flags;
  UINT id;
  std::string text;
};

// Writes a pop-up directly before its children and the children before the next sibling. A bar
// with File (Open, Exit) and Help becomes File, Open, Exit with MF_END, Help with MF_END.
void Flatten(const std::vector<MenuItem>& items, std::vector<TemplateItem>& out) {
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItem& it = items[i];
    // LoadMenu has no other sign that a level is complete, so the last item of each level must
    // carry this flag.
    UINT end = (i + 1 == items.size()) ? MF_END : 0;
    if (!it.sub.empty()) {
      out.push_back({MF_POPUP | it.flags | end, 0, it.text ? it.text : ""});
      Flatten(it.sub, out);
    } else {
      out.push_back({it.flags | end, it.id, it.text ? it.text : ""});
    }
  }
}
}  // namespace

// Measuring, shortcut alignment and drawing all select their font here; a different font in one of
// them would make widths and columns disagree. The font is created on the first call and kept for
// the whole run.
void SelectMenuFont(CDC* dc) {
  static CFont font;
  static bool made = false;
  if (!made) {
    font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    made = true;
  }
  dc->SelectObject(&font);
}

// Text is kept as UTF-32 so that folding case or searching for a letter cannot hit the trail byte
// of a double-byte character. Null is stored as empty text.
void CODMenuData::SetAnsiText(const char* t) { m_text = GbkToUtf32(t ? t : ""); }
CString CODMenuData::GetAnsiText() const { return CString(Utf8ToGbk(Utf32ToUtf8(m_text))); }

CODMenu::~CODMenu() { Clear(); }

// Runs again from the destructor, so it leaves empty lists and a null pointer behind, on which a
// second pass frees nothing.
BOOL CODMenu::Clear() {
  for (CODMenu* p : m_popups) {
    p->Clear();
    delete p;
  }
  m_popups.clear();
  for (CODMenuData* d : m_items) delete d;
  m_items.clear();
  // Pop-ups only borrow this list from the menu that loaded them; deleting it there as well would
  // free it twice.
  if (!m_shared) delete m_checkImageList;
  m_checkImageList = nullptr;
  return DestroyMenu();
}

// ==== loading ====

BOOL CODMenu::LoadMenu(UINT resourceId) {
  // The resource is looked up before Clear, so an unknown or empty id leaves the present menu as
  // it was.
  const std::vector<MenuItem>* res = AfxFindMenuResource(resourceId);
  if (!res || res->empty()) return FALSE;
  Clear();
  if (!CreateMenu()) return FALSE;
  std::vector<TemplateItem> tpl;
  Flatten(*res, tpl);
  // The stack holds the menus being filled, from the bar down to the innermost pop-up. The vector
  // beside it, always of equal length, holds 1 for a level whose last entry has been met.
  std::vector<CODMenu*> stack{this};
  std::vector<int> ends{0};
  for (const TemplateItem& t : tpl) {
    if (stack.empty()) break;
    UINT flags = t.flags & ~(UINT)MF_END;
    bool end = (t.flags & MF_END) != 0;
    if (flags & MF_POPUP) {
      // The parent level is only marked here. It must stay on the stack until the children that
      // follow have been added to this pop-up.
      if (end) ends.back() = 1;
      auto* sub = new CODMenu;
      sub->m_shared = 1;
      sub->m_selectedCheckBitmap = m_selectedCheckBitmap;
      sub->m_checkBitmap = m_checkBitmap;
      sub->m_checkImageList = m_checkImageList;
      // The pop-up needs its handle now, because the handle is passed on as the item's id and
      // SyncMenu later finds the record by it.
      sub->CreatePopupMenu();
      stack.back()->AppendODMenu(t.text.c_str(), flags, sub->m_hMenu, -1, -1);
      stack.push_back(sub);
      ends.push_back(0);
      // Nested pop-ups also go into the loading menu's list, so Clear and OwnsSubMenu reach every
      // depth from there.
      m_popups.push_back(sub);
      continue;
    }
    stack.back()->AppendODMenu(t.text.c_str(), flags, t.id, -1, -1);
    if (end) ends.back() = 1;
    // One item can close several levels: the last item of a pop-up that was itself the last entry
    // of its parent ends both. Shortcuts are aligned at this point because the widest label is
    // known only when the level is full.
    while (!stack.empty() && ends.back()) {
      stack.back()->AlignShortcuts();
      stack.pop_back();
      ends.pop_back();
    }
  }
  // The menu bar's own items are ordinary strings again.
  for (int pos = 0; pos < (int)m_items.size(); ++pos) {
    // The records stay after the live items have gone back to plain text, so GetItemText still
    // works for the bar. For a pop-up m_id is its handle, which keeps the sub-menu attached when
    // the item is modified.
    CODMenuData* d = m_items[(size_t)pos];
    CString text = d->GetAnsiText();
    if (d->m_flags & MF_POPUP) {
      d->m_flags = MF_BYPOSITION | MF_POPUP;
      ModifyMenu((UINT)pos, MF_BYPOSITION | MF_POPUP | MF_STRING, d->m_id, text);
    } else {
      d->m_flags = MF_BYPOSITION;
      ModifyMenu((UINT)pos, MF_BYPOSITION | MF_STRING, d->m_id, text);
    }
  }
  return TRUE;
}

BOOL CODMenu::AppendODMenu(const char* text, UINT flags, UINT_PTR id, int toolbarId, int imageIndex) {
  // Id 0 makes a separator whatever flags were passed. Any other value is a command or a pop-up's
  // handle.
  if (id == 0)
    flags = MF_SEPARATOR | MF_OWNERDRAW;
  else
    flags |= MF_OWNERDRAW;
  auto* d = new CODMenuData;
  d->SetAnsiText(text);
  d->m_toolbarId = toolbarId;
  if (toolbarId >= 0) {
    d->m_imageIndex = imageIndex;
    // The index must be settled before MakeImage reads it. A command without a button on the
    // toolbar keeps the index the caller gave.
    GetToolBarButtonImage((UINT)id, toolbarId, d->m_imageIndex);
    MakeImage(d);
  }
  d->m_flags = flags;
  d->m_id = id;
  m_items.push_back(d);
  // For an owner-drawn item the last argument is not text but the item's data, which comes back in
  // the measure and draw structures.
  return AppendMenu(flags, id, (const char*)d);
}

// The first pass finds the widest label including one space, the second pads each label before a
// tab with spaces up to that width. At 6 pixels a character, "Save As" sets 48 pixels and "Open"
// gets four spaces. Run it once on a set of texts, since another run widens the labels by a
// further space.
void CODMenu::AlignShortcuts() {
  CDib probe(1, 1);
  CDC dc(&probe);
  SelectMenuFont(&dc);
  int widest = 0;
  for (CODMenuData* d : m_items) {
    CString t = d->GetAnsiText();
    int tab = t.Find('\t');
    CString head = (tab >= 0 ? t.Left(tab) : t) + " ";
    widest = std::max(widest, dc.GetTextExtent(head).cx);
  }
  for (CODMenuData* d : m_items) {
    CString t = d->GetAnsiText();
    int tab = t.Find('\t');
    if (tab < 0) continue;
    CString head = t.Left(tab);
    while (dc.GetTextExtent(head).cx < widest) head += " ";
    d->SetAnsiText(head + t.Mid(tab));
  }
}

// ==== images ====

bool CODMenu::GetToolBarButtonImage(UINT id, int toolbarId, int& imageIndex) {
  const ToolbarResource* tb = AfxFindToolbar((UINT)toolbarId);
  if (!tb) return false;
  int image = 0;
  for (UINT b : tb->buttons) {
    // Entries of 0 have no picture in the bitmap and are not counted: with buttons 10, 0, 11 the
    // command 11 has image 1.
    if (b == 0) continue;
    if (b == id) {
      if (image > 0) imageIndex = image;
      return true;
    }
    ++image;
  }
  return false;
}

// Adds the whole strip, then removes all its images but the wanted one; a negative imageNumber
// keeps them all. The result is the index of the first image, or -1 on failure.
int CODMenu::AddBitmapToImageList(CImageList* list, int toolbarId, int imageNumber) {
  CDib strip;
  if (!AfxLoadBitmap((UINT)toolbarId, strip)) return -1;
  COLORREF mask = m_backgroundSet ? m_bitmapBackground : GetSysColor(COLOR_BTNFACE);
  int first = list->Add(strip, mask);
  if (first < 0 || imageNumber < 0) return first;
  int n = list->GetImageCount();
  // Goes backwards because removing an image shifts those after it. With four images and number 2,
  // images 3, 1 and 0 go and the wanted one ends at index 0.
  for (int i = n - 1; i >= first; --i)
    if (i != first + imageNumber) list->Remove(i);
  return first;
}

void CODMenu::MakeImage(CODMenuData* d) {
  delete d->m_imageList;
  d->m_imageList = new CImageList;
  d->m_imageList->Create(m_iconWidth, m_iconHeight, ILC_COLOR24 | ILC_MASK, 1, 1);
  if (AddBitmapToImageList(d->m_imageList, d->m_toolbarId, d->m_imageIndex) < 0) {
    // No bitmap: the item stays without an image.
    delete d->m_imageList;
    d->m_imageList = nullptr;
    // DrawItem decides by m_toolbarId whether there is an image, so it has to be reset together
    // with the list.
    d->m_toolbarId = -1;
    d->m_imageIndex = -1;
  }
}

void CODMenu::AddToolBarImages(UINT toolbarId) {
  const ToolbarResource* tb = AfxFindToolbar(toolbarId);
  if (!tb) return;
  int image = 0;
  for (UINT b : tb->buttons) {
    if (b == 0) continue;
    // Counted before the lookup, so a button whose command is not in the menu still uses up its
    // image number.
    int number = image++;
    int pos = -1;
    CODMenu* m = FindMenuItem(b, pos);
    if (!m) continue;
    CODMenuData* d = (pos >= 0 && pos < (int)m->m_items.size()) ? m->m_items[(size_t)pos] : nullptr;
    if (!d) {
      d = new CODMenuData;
      m_items.push_back(d);
    }
    d->m_toolbarId = (int)toolbarId;
    d->m_id = b;
    d->m_imageIndex = number;
    d->m_flags = MF_OWNERDRAW;
    MakeImage(d);
    ModifyMenu(b, MF_BYCOMMAND | MF_OWNERDRAW, b, (const char*)d);
  }
}

BOOL CODMenu::ModifyODMenu(const char* text, UINT id, int toolbarId, int imageIndex) {
  // The cast picks the overload for wide text; a bare nullptr would fit both.
  if (!text) return ModifyODMenu((const std::u32string*)nullptr, id, toolbarId, imageIndex);
  std::u32string w = GbkToUtf32(text);
  return ModifyODMenu(&w, id, toolbarId, imageIndex);
}

BOOL CODMenu::ModifyODMenu(const std::u32string* text, UINT id, int toolbarId, int imageIndex) {
  int pos = -1;
  CODMenu* m = FindMenuItem(id, pos);
  CODMenuData* d = (m && pos >= 0 && pos < (int)m->m_items.size()) ? m->m_items[(size_t)pos] : nullptr;
  if (!d) {
    d = new CODMenuData;
    m_items.push_back(d);
  }
  if (text) d->SetWideText(*text);
  // With a negative toolbarId the record shows no image, even if an older image list is still
  // attached, because DrawItem goes by m_toolbarId.
  d->m_imageIndex = -1;
  d->m_toolbarId = toolbarId;
  if (toolbarId >= 0) {
    d->m_imageIndex = imageIndex;
    GetToolBarButtonImage(id, toolbarId, d->m_imageIndex);
    MakeImage(d);
  }
  d->m_id = id;
  d->m_flags = MF_OWNERDRAW;
  return ModifyMenu(id, MF_BYCOMMAND | MF_OWNERDRAW, id, (const char*)d);
}

BOOL CODMenu::LoadToolbar(UINT toolbarId) {
  const ToolbarResource* tb = AfxFindToolbar(toolbarId);
  if (!tb) return FALSE;
  for (UINT b : tb->buttons) {
    int pos = -1;
    // The lookup keeps commands that are not in this menu away from ModifyODMenu, which would add
    // a record for them.
    if (b != 0 && FindMenuItem(b, pos)) ModifyODMenu((const char*)nullptr, b, (int)toolbarId, 0);
  }
  return TRUE;
}

// A missing toolbar does not stop the others from being loaded; it only turns the result to FALSE.
BOOL CODMenu::LoadToolbars(const UINT* ids, int n) {
  BOOL ok = TRUE;
  for (int i = 0; i < n; ++i)
    if (!LoadToolbar(ids[i])) ok = FALSE;
  return ok;
}

BOOL CODMenu::OwnsSubMenu(HMENU h) const {
  for (CODMenu* p : m_popups)
    if (p->m_hMenu == h) return TRUE;
  return FALSE;
}

// Searches depth first. The position counts within the returned menu, which may be a pop-up and
// not this one; on failure it is -1.
CODMenu* CODMenu::FindMenuItem(UINT id, int& position) {
  int n = GetMenuItemCount();
  for (int pos = 0; pos < n; ++pos) {
    HMENU sub = GetSubMenuHandle(pos);
    if (sub) {
      // Every pop-up is a CODMenu attached to its handle.
      if (auto* p = dynamic_cast<CODMenu*>(CMenu::FromHandle(sub)))
        if (CODMenu* found = p->FindMenuItem(id, position)) return found;
    } else if (GetMenuItemID(pos) == id) {
      position = pos;
      return this;
    }
  }
  position = -1;
  return nullptr;
}

BOOL CODMenu::GetItemText(int position, CString& text) const {
  if (position < 0 || position >= (int)m_items.size()) return FALSE;
  text = m_items[(size_t)position]->GetAnsiText();
  return TRUE;
}

// ==== measuring and drawing ====

void CODMenu::MeasureItem(MEASUREITEMSTRUCT* mis) {
  auto* d = (CODMenuData*)mis->itemData;
  if (!d || (d->m_flags & MF_SEPARATOR)) {
    mis->itemWidth = 0;
    mis->itemHeight = (UINT)(GetSystemMetrics(SM_CYMENU) / 2);
    return;
  }
  CDib probe(1, 1);
  CDC dc(&probe);
  SelectMenuFont(&dc);
  CSize ext = dc.GetTextExtent(d->GetAnsiText());
  // The text width includes the shortcut; two icon widths and a pixel are added, so 60 pixels of
  // text with 16-pixel icons ask for 93.
  mis->itemWidth = (UINT)(ext.cx + 2 * m_iconWidth + 1);
  mis->itemHeight = (UINT)std::max(GetSystemMetrics(SM_CYMENU), m_iconHeight + 4);
}

void CODMenu::DrawCheckMark(CDC* dc, const CRect& box, bool radio, bool selected) {
  dc->FillSolidRect(box, GetSysColor(selected ? COLOR_MENU : COLOR_3DLIGHT));
  dc->DrawEdge(box, BDR_SUNKENOUTER, BF_RECT);
  COLORREF ink = GetSysColor(COLOR_MENUTEXT);
  if (radio) {
    CPen pen(PS_SOLID, 1, ink);
    CBrush brush(ink);
    CPen* op = dc->SelectObject(&pen);
    CBrush* ob = dc->SelectObject(&brush);
    dc->Ellipse(box.left + 5, box.top + 4, box.left + 12, box.top + 11);
    // The old pen and brush go back before the local ones are destroyed, so the DC is not left
    // with dead objects.
    dc->SelectObject(op);
    dc->SelectObject(ob);
    return;
  }
  int x = box.left + 4, y = box.top + 4;
  const int px[][2] = {{0, 2}, {0, 3}, {0, 4}, {1, 3}, {1, 4}, {1, 5}, {2, 4}};
  for (auto& p : px) dc->SetPixel(x + p[0], y + p[1], ink);
  // The right arm climbs from (2, 5) at i = 0 to (5, 2) at i = 3; the two single pixels after the
  // loop finish its end in column 6.
  for (int i = 0; i < 4; ++i) {
    dc->SetPixel(x + i + 2, y - i + 5, ink);
    dc->SetPixel(x + i + 2, y - i + 6, ink);
    dc->SetPixel(x + i + 3, y - i + 3, ink);
  }
  dc->SetPixel(x + 6, y + 1, ink);
  dc->SetPixel(x + 6, y + 2, ink);
}

void CODMenu::DitherBlt(CDC* dc, int x, int y, const CDib& strip, int srcX) {
  // Foreground: every pixel that is neither button face nor button highlight.
  COLORREF face = GetSysColor(COLOR_BTNFACE), hi = GetSysColor(COLOR_BTNHIGHLIGHT), sh = GetSysColor(COLOR_BTNSHADOW);
  COLORREF bg = m_backgroundSet ? m_bitmapBackground : face;
  auto fg = [&](int i, int j) {
    COLORREF c = strip.GetPixel(srcX + i, j);
    return c != face && c != hi && c != bg;
  };
  dc->FillSolidRect(CRect(x, y, x + m_iconWidth, y + m_iconHeight), face);
  // The highlight copy lies one pixel right and down and the shadow copy is painted over it, so
  // only a light rim stays visible.
  for (int j = 0; j < m_iconHeight; ++j)
    for (int i = 0; i < m_iconWidth; ++i)
      if (fg(i, j)) dc->SetPixel(x + i + 1, y + j + 1, hi);
  for (int j = 0; j < m_iconHeight; ++j)
    for (int i = 0; i < m_iconWidth; ++i)
      if (fg(i, j)) dc->SetPixel(x + i, y + j, sh);
}

void CODMenu::DrawItem(DRAWITEMSTRUCT* dis) {
  auto* d = (CODMenuData*)dis->itemData;
  CDC* dc = dis->pDC;
  if (!d || !dc) return;
  CRect r = dis->rcItem;
  const COLORREF menu = GetSysColor(COLOR_MENU);
  if (d->m_flags & MF_SEPARATOR) {
    CRect line(r.left, r.top + r.Height() / 2, r.right, r.bottom);
    dc->DrawEdge(line, EDGE_ETCHED, BF_TOP);
    return;
  }
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  const bool grayed = (dis->itemState & ODS_GRAYED) != 0;
  const bool checked = (dis->itemState & ODS_CHECKED) != 0;
  const bool hasImage = d->m_toolbarId >= 0;
  COLORREF textColor;
  if (selected) {
    CRect hl = r;
    // The highlight starts after the icon column, at 21 pixels for 16-pixel icons, and leaves the
    // button frame or check box on its own ground.
    if (hasImage || checked) hl.left = r.left + m_iconWidth + 5;
    dc->FillSolidRect(hl, GetSysColor(COLOR_HIGHLIGHT));
    textColor = GetSysColor(COLOR_HIGHLIGHTTEXT);
  } else {
    dc->FillSolidRect(r, menu);
    dc->Draw3dRect(r, menu, menu);
    textColor = GetSysColor(COLOR_MENUTEXT);
  }
  // Centres the icon box, which is 4 pixels higher than the icon: in a row of 23 pixels with a
  // 15-pixel icon the offset is 2.
  int dy = (r.Height() - m_iconHeight - 4) / 2;
  if (dy < 0) dy = 0;
  CRect iconBox(r.left, r.top + dy, r.left + m_iconWidth + 4, r.top + dy + m_iconHeight + 4);
  if (hasImage) {
    CRect inner(r.left + 1, r.top + dy + 1, r.left + m_iconWidth + 3, r.top + dy + m_iconHeight + 3);
    dc->Draw3dRect(inner, menu, menu);
    if (grayed) {
      CDib strip;
      if (AfxLoadBitmap((UINT)d->m_toolbarId, strip)) {
        dc->Draw3dRect(iconBox, menu, menu);
        // The dithered form reads raw pixels from the whole toolbar strip, so the image is found
        // by offset: image 2 starts at 32.
        DitherBlt(dc, r.left + 2, r.top + dy + 2, strip, m_iconWidth * d->m_imageIndex);
      }
    } else {
      if (selected) {
        dc->FillSolidRect(inner, menu);
        if (checked)
          dc->Draw3dRect(iconBox, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        else
          dc->Draw3dRect(iconBox, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
      } else if (checked) {
        dc->FillSolidRect(inner, GetSysColor(COLOR_3DLIGHT));
        dc->Draw3dRect(iconBox, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
      } else {
        dc->FillSolidRect(inner, menu);
        dc->Draw3dRect(iconBox, menu, menu);
      }
      if (d->m_imageList) d->m_imageList->Draw(dc, 0, CPoint(r.left + 2, r.top + dy + 2), ILD_TRANSPARENT);
    }
  } else if (checked) {
    CRect box(r.left + 1, r.top + dy + 2, r.left + m_iconWidth + 1, r.top + dy + m_iconHeight + 2);
    DrawCheckMark(dc, box, (d->m_flags & MF_RADIOCHECK) != 0, selected);
  }
  // Text: after the icon column, the shortcut right-aligned short of the right edge.
  r.left = r.left + m_iconWidth + 9;
  CRect tr(r.left, r.top - 1, r.right, r.bottom - 1);
  SelectMenuFont(dc);
  dc->SetBkMode(TRANSPARENT);
  CString text = d->GetAnsiText();
  // The label ends at the first tab and the shortcut starts after the last one, so anything
  // between two tabs is not drawn.
  int first = text.Find('\t'), last = text.ReverseFind('\t');
  auto put = [&](const CRect& rc, COLORREF c) {
    dc->SetTextColor(c);
    if (first >= 0) {
      dc->DrawText(text.Left(first), rc, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
      CRect right = rc;
      right.right -= m_iconWidth;
      dc->DrawText(text.Mid(last + 1), right, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    } else {
      dc->DrawText(text, rc, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
  };
  if (!grayed) {
    put(tr, textColor);
  } else if (selected) {
    put(tr, menu);
  } else {
    CRect shifted(tr.left + 1, tr.top + 1, tr.right + 1, tr.bottom + 1);
    put(shifted, GetSysColor(COLOR_BTNHIGHLIGHT));
    put(tr, GetSysColor(COLOR_GRAYTEXT));
  }
}

// ==== pop-up initialisation and mnemonics ====

void CODMenu::SyncMenu() {
  for (CODMenuData* d : m_items) d->m_inUse = 0;
  std::vector<CODMenuData*> list;
  // Marking a record as taken lets equal ids, such as several separators with 0, each get their
  // own record in the old order.
  auto take = [&](auto match) -> CODMenuData* {
    for (CODMenuData* d : m_items)
      if (!d->m_inUse && match(d)) {
        d->m_inUse = 1;
        return d;
      }
    return nullptr;
  };
  int n = GetMenuItemCount();
  for (int pos = 0; pos < n; ++pos) {
    UINT state = GetMenuState((UINT)pos, MF_BYPOSITION);
    CString live;
    GetMenuString((UINT)pos, live, MF_BYPOSITION);
    CODMenuData* d = nullptr;
    if (state & MF_POPUP) {
      HMENU sub = GetSubMenuHandle(pos);
      d = take([&](CODMenuData* x) { return x->m_id == sub; });
      if (d) {
        // An empty live string means the menu has no text to offer, so the recorded one is kept.
        if (!live.IsEmpty()) d->SetAnsiText(live);
      } else {
        d = new CODMenuData;
        d->SetAnsiText(live);
        d->m_id = sub;
        d->m_flags = MF_BYPOSITION | MF_OWNERDRAW | MF_POPUP;
        d->m_inUse = 1;
        ModifyMenu((UINT)pos, MF_BYPOSITION | MF_OWNERDRAW | MF_POPUP, sub, (const char*)d);
      }
    } else if (state & MF_SEPARATOR) {
      d = take([&](CODMenuData* x) { return x->m_id == 0; });
      if (!d) {
        d = new CODMenuData;
        d->m_flags = MF_BYPOSITION | MF_OWNERDRAW | MF_SEPARATOR;
        d->m_inUse = 1;
      }
      ModifyMenu((UINT)pos, MF_BYPOSITION | MF_OWNERDRAW | MF_SEPARATOR, 0, (const char*)d);
    } else {
      UINT id = GetMenuItemID(pos);
      d = take([&](CODMenuData* x) { return x->m_id == id && !(x->m_flags & MF_SEPARATOR); });
      // The state bits read from the item go back with the new flags; without them ModifyMenu
      // would drop a check mark or the grayed state.
      UINT flags = (state & ~(UINT)MF_OWNERDRAW) | MF_BYPOSITION | MF_OWNERDRAW;
      if (!d) {
        d = new CODMenuData;
        d->SetAnsiText(live);
        d->m_id = id;
        d->m_inUse = 1;
      } else if (!live.IsEmpty()) {
        d->SetAnsiText(live);
      }
      d->m_flags = flags;
      ModifyMenu((UINT)pos, flags, id, (const char*)d);
    }
    list.push_back(d);
  }
  for (CODMenuData* d : m_items)
    if (!d->m_inUse) delete d;
  m_items = std::move(list);
}

// Looks for the ampersand followed by the typed letter, without regard to case: F finds the item
// whose text contains "(&F)". The first match wins.
LRESULT CODMenu::FindMnemonic(UINT ch, UINT, CMenu* menu) {
  auto* od = dynamic_cast<CODMenu*>(menu);
  if (!od) return 0;
  std::u32string key = U"&";
  key += LowerAscii(std::u32string(1, (char32_t)(ch & 0xFF)));
  // The answer is a position in the live menu, so differing counts call for a new match of the
  // records first.
  if (od->GetMenuItemCount() != (int)od->m_items.size()) od->SyncMenu();
  for (size_t pos = 0; pos < od->m_items.size(); ++pos)
    if (LowerAscii(od->m_items[pos]->m_text).find(key) != std::u32string::npos)
      return MAKELPARAM((int)pos, MNC_EXECUTE);
  return 0;
}
