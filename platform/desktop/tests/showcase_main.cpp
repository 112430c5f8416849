// vekui-showcase: a test program that opens a dialog holding a grid window, the pop-up of an
// owner-drawn menu as its owner draws it, and a balloon hint, so that the shared window parts
// can be looked at on a real screen (and photographed under Xvfb).
// Usage: vekui-showcase [SECONDS] (the dialog closes by itself after SECONDS when given).
#include <cstdlib>
#include "desktop/balloon.h"
#include "desktop/dialogbases.h"
#include "desktop/odmenu.h"
#include "desktop/tablewnd.h"
#include "qt/qtbackend.h"

namespace {

const DlgTemplate kShowcaseHint = {"", 139, 61, {{WndKind::Static, 1020, "prompt", 8, 8, 123, 20, true, {}}}};
const BalloonResources kShowcaseBalloon = {&kShowcaseHint, 1020};

const UINT kMenuId = 128, kToolbarId = 200;
const UINT ID_NEW = 100, ID_OPEN = 101, ID_SAVE = 102, ID_GRID = 103, ID_EXIT = 104;
const UINT WM_SHOWHINT = WM_USER + 1;

// The pop-up of a menu, every item measured and drawn by the menu as the owner of an open
// pop-up has it done; item 0 is shown selected.
class MenuPane : public CDrawnWnd {
 public:
  CODMenu* m_popup = nullptr;
  void OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, GetSysColor(COLOR_MENU));
    int y = 2;
    for (int pos = 0; m_popup && pos < m_popup->GetMenuItemCount(); ++pos) {
      MEASUREITEMSTRUCT mi;
      mi.itemID = m_popup->GetMenuItemID(pos);
      mi.itemData = m_popup->GetItemData(pos);
      m_popup->MeasureItem(&mi);
      UINT live = m_popup->GetMenuState((UINT)pos, MF_BYPOSITION);
      DRAWITEMSTRUCT di;
      di.itemID = mi.itemID;
      di.itemState = (pos == 0 ? ODS_SELECTED : 0) | ((live & MF_GRAYED) ? ODS_GRAYED : 0) |
                     ((live & MF_CHECKED) ? ODS_CHECKED : 0);
      di.hwndItem = m_popup->m_hMenu;
      di.pDC = &dc;
      di.rcItem = CRect(2, y, rc.right - 2, y + (int)mi.itemHeight);
      di.itemData = mi.itemData;
      m_popup->DrawItem(&di);
      y += (int)mi.itemHeight;
    }
    dc.DrawEdge(rc, EDGE_RAISED, BF_RECT);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MenuPane, CDrawnWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

const DlgTemplate kShowcase = {"表格、菜单与提示",
                               420,
                               220,
                               {{WndKind::Button, IDOK, "确定", 290, 198, 50, 14, true, {}},
                                {WndKind::Button, IDCANCEL, "取消", 350, 198, 50, 14, false, {}}}};

class ShowcaseDlg : public CMyDialog {
 public:
  ShowcaseDlg() : CMyDialog(&kShowcase, nullptr), m_grid(16, 4) {}
  BOOL OnInitDialog() override {
    CMyDialog::OnInitDialog();
    m_grid.CreateGrid(CRect(10, 10, 400, 310), this, 502);
    const char* heads[4] = {"节点", "X (m)", "Y (m)", "Z (m)"};
    for (int c = 0; c < 4; ++c) m_grid.SetCellText(0, c, heads[c]);
    const char* cells[5][4] = {{"1", "0.000", "0.000", "0.000"},
                               {"2", "6.000", "0.000", "0.000"},
                               {"3", "6.000", "4.500", "0.000"},
                               {"4", "0.000", "4.500", "3.600"},
                               {"5", "3.000", "2.250", "7.200"}};
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 4; ++c) {
        m_grid.SetCellText(r + 1, c, cells[r][c]);
        if (c > 0) m_grid.SetCellFormat(r + 1, c, 2);
      }
    // Further nodes up a column line, enough to need the vertical scroll bar.
    for (int r = 6; r < 16; ++r) {
      CString t;
      t.Format("%d", r);
      m_grid.SetCellText(r, 0, t);
      m_grid.SetCellText(r, 1, "3.000");
      m_grid.SetCellText(r, 2, "2.250");
      t.Format("%.3f", 3.6 * (r - 3));
      m_grid.SetCellText(r, 3, t);
      for (int c = 1; c < 4; ++c) m_grid.SetCellFormat(r, c, 2);
    }
    m_menu.SetBitmapBackground(RGB(192, 192, 192));
    m_menu.LoadMenu(kMenuId);
    m_menu.AddToolBarImages(kToolbarId);
    // The states the frame's update handlers would give when the pop-up opens.
    m_menu.EnableMenuItem(ID_SAVE, MF_GRAYED);
    m_menu.CheckMenuItem(ID_GRID, MF_CHECKED);
    m_pane.m_popup = dynamic_cast<CODMenu*>(m_menu.GetSubMenu(0));
    m_pane.CreateDrawn(WS_CHILD | WS_VISIBLE, CRect(420, 10, 620, 10 + 6 * 20 + 14), this, 600);
    m_grid.SetFocus();
    PostMessage(WM_SHOWHINT);  // once the dialog is on the screen
    if (m_seconds > 0) SetTimer(2, (UINT)(m_seconds * 1000));
    return FALSE;
  }
  LRESULT OnShowHint(WPARAM, LPARAM) {
    auto* hint = new CBalloonHint(this, kShowcaseBalloon);
    hint->Show("存在非数字字符，输入无效", this, 1, 600000);
    m_grid.SetFocus();
    return 0;
  }
  void OnTimer(UINT_PTR) { EndDialog(IDCANCEL); }
  CTableWnd m_grid;
  CODMenu m_menu;
  MenuPane m_pane;
  int m_seconds = 0;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ShowcaseDlg, CMyDialog)
ON_MESSAGE(WM_SHOWHINT, OnShowHint)
ON_WM_TIMER()
END_MESSAGE_MAP()

class ShowcaseApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    AfxRegisterMenu(kMenuId, {{0,
                               "文件(&F)",
                               {{ID_NEW, "新建(&N)\tCtrl+N", {}},
                                {ID_OPEN, "打开(&O)...\tCtrl+O", {}},
                                {ID_SAVE, "保存(&S)\tCtrl+S", {}, MF_GRAYED},
                                {0, "", {}},
                                {ID_GRID, "显示轴网(&G)", {}, MF_CHECKED},
                                {ID_EXIT, "退出(&X)", {}}}}});
    // Button images: a white page, a yellow folder, a blue disk on the light-gray background.
    CDib strip(48, 15, RGB(192, 192, 192));
    const COLORREF colors[3] = {RGB(255, 255, 255), RGB(230, 190, 40), RGB(40, 80, 200)};
    for (int i = 0; i < 3; ++i)
      for (int y = 2; y < 13; ++y)
        for (int x = 3; x < 13; ++x)
          strip.SetPixel(16 * i + x, y, (x == 3 || y == 2 || x == 12 || y == 12) ? 0 : colors[i]);
    AfxRegisterToolbar(kToolbarId, ToolbarResource{16, 15, {ID_NEW, ID_OPEN, 0, ID_SAVE}}, strip);
    ShowcaseDlg dlg;
    if (m_args.size() > 0) dlg.m_seconds = std::atoi(m_args[0].c_str());
    dlg.DoModal();
    return FALSE;
  }
};

}  // namespace

int main(int argc, char** argv) {
  ShowcaseApp app;
  RunQtApplication(argc, argv, &app);
  return 0;
}
