// MainFrm: bars, menus and the hand-over messages of the curve viewer's main window.
#include "app/MainFrm.h"
#include <cstring>
#include "doc/ReadDoc.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

// Registered before the application object runs, so both programs agree on the ids.
UINT g_msgAreYouTracel = RegisterWindowMessageA("ARE_YOU_TRACEL");
UINT g_msgAcceptNode = RegisterWindowMessageA("TRACELACCEPTNODE");

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_COPYDATA()
ON_REGISTERED_MESSAGE(g_msgAreYouTracel, OnAreYouTracel)
ON_REGISTERED_MESSAGE(g_msgAcceptNode, OnAcceptNode)
END_MESSAGE_MAP()

extern const DlgTemplate kDialogBarTemplate;
const DlgTemplate& DialogBarTemplate() { return kDialogBarTemplate; }

CMainFrame::CMainFrame() {
  m_title = "Tracel";
  m_menu = {{0,
             "打印(&P)",
             {{ID_FILE_PRINT, "打印(&P)...\tCtrl+P", {}},
              {ID_FILE_PRINT_PREVIEW, "打印预览(&V)", {}},
              {ID_FILE_PRINT_SETUP, "打印设置(&R)...", {}},
              {0, "", {}},
              {ID_FILE_MRU_FILE1, "最近文件", {}},
              {0, "", {}},
              {ID_APP_EXIT, "退出(&X)", {}}}},
            {0, "输出(&O)", {{32773, "单个节点响应(&R)", {}}, {32774, "所有节点最大响应(&M)", {}}}},
            {0, "存取(&C)", {{32775, "保存信息", {}}, {32776, "读取信息", {}}}},
            {32777, "显示设置", {}}};
  m_accel = {{true, 'O', ID_FILE_OPEN}, {true, 'P', ID_FILE_PRINT}};
  m_tips = {{57601, "选择一个包含时程分析结果的KAVEL系统文件"},
            {1001, "\n增加新的显示项目：节点和方向"},
            {1002, "\n删除现有的显示项目：节点和方向"},
            {1007, "\n清除当前显示的所有曲线"},
            {1008, "\n刷新当前显示的曲线，重新读取节点曲线数据（节点响应）"},
            {1011, "\n控制时间区间段是否有效"},
            {1013, "\n输入曲线显示的时间区间段，区间是否有效还依赖于旁边的复选框"},
            {32773, "把某个节点某方向的响应数据输出到某个文件中"},
            {32774, "把所有节点的最大响应值和对应时间以及结构最大响应输出到某个文件中"},
            {32775, "保存当前显示的曲线节点、颜色等信息"},
            {32776, "读取先前保存的曲线节点、颜色等信息"},
            {32777, "设置显示方式"}};
}

int CMainFrame::OnCreate(CREATESTRUCT*) {
  static const UINT indicators[] = {0, 101};
  m_wndStatusBar.m_owner = this;
  if (!m_wndStatusBar.SetIndicators(indicators, 2)) return -1;
  m_wndStatusBar.SetPaneInfo(1, 101, 0, 200);
  m_wndStatusBar.SetPaneText(1, "没有打开任何结果文件");
  if (!m_wndDlgBar.Create(this, &DialogBarTemplate(), AFX_IDW_DIALOGBAR)) return -1;
  return 0;
}

LRESULT CMainFrame::OnAreYouTracel(WPARAM, LPARAM) { return (LRESULT)g_msgAreYouTracel; }

BOOL CMainFrame::OnCopyData(HWND, COPYDATASTRUCT* cds) {
  if (!cds || cds->dwData != 1) return (BOOL)DefWindowProc(WM_COPYDATA, 0, (LPARAM)cds);
  // The path ends at its NUL or at the end of the block, whichever comes first.
  const char* p = (const char*)cds->lpData;
  CString path = p ? CString(p, (int)strnlen(p, cds->cbData)) : CString();
  CDocument* doc = GetActiveDocument();
  if (!path.IsEmpty() && (!doc || doc->GetPathName().CompareNoCase(path) != 0)) AfxGetApp()->OpenDocumentFile(path);
  return TRUE;
}

LRESULT CMainFrame::OnAcceptNode(WPARAM wParam, LPARAM lParam) {
  CReadDoc* doc = GetActiveReadDoc();
  const int node = (int)wParam, direction = LOWORD(lParam), kind = HIWORD(lParam);
  // A node handed over from another program is said to be missing, not dropped in silence.
  if (doc && !doc->AddCurve(node, direction, kind)) SayCurveUnreadable(node, direction, kind);
  return 0;
}
