// ODMenu: the owner-drawn menu of both main frames. Every item of every pop-up is drawn by
// the program: an icon column with the image of the toolbar button that carries the same
// command (or the check mark or radio dot of a checked item), embossed images and texts for
// disabled items, and the text after a tab (the shortcut) right-aligned. The items of the
// menu bar stay ordinary strings.
//
// The owner window forwards three messages: WM_MEASUREITEM for an item whose id is one of
// this menu's pop-up handles to MeasureItem (other items reach their own pop-up's
// MeasureItem and DrawItem through their item data), WM_INITMENUPOPUP for a pop-up this menu
// owns to that pop-up's SyncMenu after the default handling, and WM_MENUCHAR for a CODMenu
// to FindMnemonic.
#pragma once
#include <string>
#include <vector>
#include "ui/afxwin.h"

// One item's record, in the order of the items in their menu.
class CODMenuData {
 public:
  ~CODMenuData() { delete m_imageList; }
  void SetWideText(const std::u32string& t) { m_text = t; }
  void SetAnsiText(const char* t);
  CString GetAnsiText() const;
  std::u32string m_text;
  int m_imageIndex = -1;              // image of the button in its toolbar bitmap; -1 without
  int m_toolbarId = -1;               // toolbar whose bitmap holds the image; -1 without
  UINT m_flags = 0;                   // flags the item was last appended or modified with
  UINT_PTR m_id = 0;                  // command; a pop-up's handle; 0 for a separator
  int m_inUse = 0;                    // mark while records are matched with the live menu
  CImageList* m_imageList = nullptr;  // the item's single image, owned
};

class CODMenu : public CMenu {
  DECLARE_DYNAMIC(CODMenu)
 public:
  CODMenu() = default;
  ~CODMenu() override;
  virtual void DrawItem(DRAWITEMSTRUCT* dis);
  virtual void MeasureItem(MEASUREITEMSTRUCT* mis);
  virtual BOOL LoadMenu(UINT resourceId);
  virtual BOOL Clear();

  void SetBitmapBackground(COLORREF c) {
    m_bitmapBackground = c;
    m_backgroundSet = 1;
  }
  // Every command of the menu that has a button on the toolbar gets that button's image.
  void AddToolBarImages(UINT toolbarId);
  // Sets one command's text (null: kept) and image.
  BOOL ModifyODMenu(const char* text, UINT id, int toolbarId, int imageIndex);
  BOOL ModifyODMenu(const std::u32string* text, UINT id, int toolbarId, int imageIndex);
  BOOL LoadToolbar(UINT toolbarId);
  BOOL LoadToolbars(const UINT* ids, int n);
  BOOL OwnsSubMenu(HMENU h) const;
  // Re-attaches the records to the live items of this pop-up.
  void SyncMenu();
  // The answer to WM_MENUCHAR: position and MNC_EXECUTE, or 0.
  static LRESULT FindMnemonic(UINT ch, UINT flags, CMenu* menu);
  CODMenu* FindMenuItem(UINT id, int& position);
  BOOL GetItemText(int position, CString& text) const;
  BOOL AppendODMenu(const char* text, UINT flags, UINT_PTR id, int toolbarId, int imageIndex);
  void AlignShortcuts();

  const std::vector<CODMenuData*>& Items() const { return m_items; }

  CImageList* m_checkImageList = nullptr;
  int m_shared = 0;
  int m_selectedCheckBitmap = -1, m_checkBitmap = -1;
  int m_iconWidth = 16, m_iconHeight = 15;
  COLORREF m_bitmapBackground = RGB(192, 192, 192);
  int m_backgroundSet = 0;
  int m_disabledStyle = 0;

 protected:
  bool GetToolBarButtonImage(UINT id, int toolbarId, int& imageIndex);
  int AddBitmapToImageList(CImageList* list, int toolbarId, int imageNumber);
  void MakeImage(CODMenuData* rec);
  void DrawCheckMark(CDC* dc, const CRect& box, bool radio, bool selected);
  void DitherBlt(CDC* dc, int x, int y, const CDib& strip, int srcX);
  std::vector<CODMenuData*> m_items;
  std::vector<CODMenu*> m_popups;
};

// The menu font: the face and height the menus are measured and drawn with.
void SelectMenuFont(CDC* dc);
