// MainFrame: menus, toolbars, status line and the frame's own commands.
#include "app/MainFrame.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "app/DisplayDialogs.h"
#include "view/DxfExport.h"
#include "app/ResultDialogs.h"
#include "doc/InfoText.h"
#include "app/LayerDialogs.h"
#include "app/OptionDlg.h"
#include "doc/ResultDisplay.h"
#include "view/MetafileExport.h"
#include "doc/ModelStore.h"
#include "app/PickStack.h"
#include "doc/PostaObjects.h"
#include "view/PictureExport.h"
#include "app/PostaCommands.h"
#include "app/PostaView.h"
#include "app/ReportOptionDlg.h"
#include "app/ResponseTypeDlg.h"
#include "app/PostaApp.h"
#include "doc/ReportText.h"
#include "app/SteelCheckDlg.h"
#include "doc/Settings.h"
#include "app/TracelHandOver.h"
#include "app/ScreenPlace.h"
#include "app/WindowStack.h"

namespace {

// Static tables here give the frame its menu, keys, toolbars and tips, and the rest answers the
// frame's own commands. The menu tree is registered as a resource, walked for tips and command
// ids, and searched for the pop-ups that a right click or a toolbar button brings up. The
// constructor fills what needs no window; OnCreate then places the frame and loads the bars, which
// have to be registered before that. The handlers of the display dialogs have the view rebuild its
// scene after OK, and the frame's layout is written when WM_CLOSE arrives, before the base class
// acts on it.
const std::vector<MenuItem> kMenu = {{0,
                                      "文件(&F)",
                                      {{ID_FILE_OPEN, "读取结果文件(&O)\tCtrl+O", {}},
                                       {0, "", {}},
                                       {kCmdExportDxf, "输出DXF文件(AutoCAD格式)", {}},
                                       {kCmdCopyBitmap, "复制到剪贴板(位图格式)", {}},
                                       {kCmdCopyMetafile, "复制到剪贴板(增强图元格式)", {}},
                                       {kCmdExportMetafile, "输出增强型图元文件(EMF)", {}},
                                       {kCmdSaveBmp, "输出BMP格式的文件", {}},
                                       {kCmdSaveGif, "输出GIF格式的文件", {}},
                                       {kCmdSavePng, "输出PNG格式的文件", {}},
                                       {kCmdSaveJpg, "输出JPG格式的文件", {}},
                                       {kCmdSaveAnimatedGif, "动画输出(Gif动画)", {}},
                                       {0, "", {}},
                                       {ID_FILE_PRINT_PREVIEW, "打印预览(&V)", {}},
                                       {ID_FILE_PRINT_SETUP, "打印设置(&R)...", {}},
                                       {0, "", {}},
                                       {ID_FILE_MRU_FILE1, "最近的文件", {}},
                                       {0, "", {}},
                                       {ID_APP_EXIT, "退出(&X)", {}}}},
                                     {0,
                                      "位移",
                                      {{kCmdLoadCaseShape, "当前工况的位移图", {}},
                                       {kCmdLoadCaseAnimation, "形成当前工况位移动画", {}},
                                       {kCmdDispCombShape, "当前位移组合的位移图", {}},
                                       {kCmdDispCombAnimation, "形成当前组合位移动画", {}},
                                       {0, "", {}},
                                       {kCmdModeShape, "当前振型号的振型图", {}},
                                       {kCmdModeAnimation, "形成当前振型号的振型图动画", {}},
                                       {kCmdSpectrumShape, "当前地震方向的响应图", {}},
                                       {kCmdSpectrumAnimation, "形成当前地震方向响应图动画", {}},
                                       {kCmdBucklingShape, "当前失稳模态图", {}},
                                       {kCmdBucklingAnimation, "形成失稳模态图动画", {}},
                                       {kCmdConstrStepShape, "当前施工模拟步的位移图", {}},
                                       {kCmdConstrStepAnimation, "形成当前施工模拟步位移动画", {}},
                                       {0, "", {}},
                                       {kCmdHistDisp, "当前时程响应的位移响应图", {}},
                                       {kCmdHistVel, "当前时程响应的速度响应图", {}},
                                       {kCmdHistAcc, "当前时程响应的加速度响应图", {}},
                                       {kCmdHistDispAnimation, "形成时程分析位移响应图动画", {}},
                                       {kCmdHistVelAnimation, "形成时程分析速度响应图动画", {}},
                                       {kCmdHistAccAnimation, "形成时程分析加速度响应图动画", {}},
                                       {0, "", {}},
                                       {ID_PLAY_ANIMATION, "播放动画", {}},
                                       {ID_STOP_ANIMATION, "停止 ESC", {}},
                                       {kCmdClearShape, "取消位移图显示", {}},
                                       {0, "", {}},
                                       {kCmdNodeValues, "节点位移的数值显示", {}},
                                       {kCmdClearNodeValues, "取消节点位移的数值显示", {}}}},
                                     {0,
                                      "内力与应力",
                                      {{kCmdMemberForce, "一维单元的内力图", {}},
                                       {kCmdForceEnvelope, "所有荷载组合数值最小和最大的内力包络图", {}},
                                       {kCmdForceAbsEnvelope, "所有荷载组合绝对值最大的内力包络图", {}},
                                       {kCmdForceText, "内力的文字显示或文件输出", {}},
                                       {kCmdClearForce, "取消内力图显示或内力的文字显示", {}},
                                       {0, "", {}},
                                       {kCmdStressContour, "当前荷载组合的应力云图", {}},
                                       {kCmdStressEnvelope, "所有荷载组合数值最大的应力云图", {}},
                                       {kCmdStressAbsEnvelope, "所有荷载组合绝对值最大的应力云图", {}},
                                       {kCmdClearContour, "取消应力云图的显示", {}},
                                       {kCmdPrincipalField, "显示或不显示平面单元主应力向量场", {}},
                                       {0, "", {}},
                                       {kCmdSteelCheckPick, "查看钢梁柱校核结果", {}},
                                       {kCmdSteelCheckValues, "显示钢结构校核的最大值", {}},
                                       {kCmdSteelSelect, "改变钢梁柱选中状态", {}}}},
                                     {0,
                                      "查看",
                                      {{kCmdNodeInfo, "节点信息", {}},
                                       {kCmdElementInfo, "所有单元类型的单元信息", {}},
                                       {kCmdFrameInfo, "框架（梁柱）信息", {}},
                                       {kCmdSframeInfo, "钢框架（钢梁柱）信息", {}},
                                       {kCmdTrussInfo, "桁架信息", {}},
                                       {kCmdCframeInfo, "曲梁单元信息", {}},
                                       {kCmdVframeInfo, "变截面梁柱信息", {}},
                                       {kCmdPipeInfo, "管道单元信息", {}},
                                       {kCmdPlaneInfo, "平面单元信息", {}},
                                       {kCmdShellInfo, "板壳信息", {}},
                                       {kCmdWallInfo, "墙信息", {}},
                                       {kCmdSolidInfo, "各种三维实体单元信息", {}},
                                       {kCmdIntegralInfo, "内力积分线与面", {}},
                                       {0, "", {}},
                                       {kCmdPointDistance, "两点间距", {}}}},
                                     {0,
                                      "结果分析(&A)",
                                      {{kCmdIntegralLine, "生成内力积分线", {}},
                                       {kCmdIntegralRectangle, "由矩形框生成内力积分面", {}},
                                       {kCmdVerticalRectangle, "由线段生成内力积分面", {}},
                                       {kCmdIntegralDelete, "删除内力积分线和矩形", {}},
                                       {kCmdIntegralSave, "积分线和矩形保存到文件", {}},
                                       {kCmdIntegralLoad, "从文件读入积分线和矩形", {}},
                                       {0, "", {}},
                                       {kCmdReport, "计算报告", {}},
                                       {0, "", {}},
                                       {kCmdStartTracel, "启动时程分析专用程序", {}},
                                       {kCmdPickTracelNode, "捕捉输出响应的节点", {}},
                                       {0, "", {}},
                                       {31100, "启动KAVEL配筋程序段", {}},
                                       {31101, "启动钢结构校核程序&GARV", {}},
                                       {31102, "启动FULCRA程序计算工况支座反力", {}}}},
                                     {0,
                                      "显示控制",
                                      {{kCmdRedraw, "重画结构图\tF10", {}},
                                       {kCmdShowAll, "显示全图\tF7", {}},
                                       {kCmdZoomIn, "中心放大\tF3", {}},
                                       {kCmdZoomOut, "缩小\tF4", {}},
                                       {kCmdZoomDrag, "实时缩放", {}},
                                       {kCmdRotateDrag, "拖动旋转", {}},
                                       {kCmdPanDrag, "拖动图形", {}},
                                       {kCmdZoomWindow, "窗口放大\tCtrl+W", {}},
                                       {kCmdDirectedMove, "定向移动\tCtrl+D", {}},
                                       {kCmdPanUp, "上移结构图\tCtrl+Up", {}},
                                       {kCmdPanDown, "下移结构图\tCtrl+Down", {}},
                                       {kCmdPanLeft, "左移结构图\tCtrl+Left", {}},
                                       {kCmdPanRight, "右移结构图\tCtrl+Right", {}},
                                       {0,
                                        "特殊视角",
                                        {{32869, "前斜侧投影视图(缺省视图)", {}},
                                         {32870, "后斜侧投影视图", {}},
                                         {32871, "左斜侧投影视图", {}},
                                         {32872, "右斜侧投影视图", {}},
                                         {32873, "上斜侧投影视图", {}},
                                         {32874, "下斜侧投影视图", {}},
                                         {32875, "前正投影视图", {}},
                                         {32876, "后正投影视图", {}},
                                         {32877, "左正投影视图", {}},
                                         {32878, "右正投影视图", {}},
                                         {32879, "上正投影视图", {}},
                                         {32880, "下正投影视图", {}},
                                         {kCmdPerpendicularView, "视角垂直立面", {}}}},
                                       {kCmdPlatform3d, "立体", {}},
                                       {kCmdPlatformElevation, "立面", {}},
                                       {0, "", {}},
                                       {kCmdCharLarger, "字符放大20%", {}},
                                       {kCmdCharSmaller, "字符缩小20%", {}},
                                       {kCmdWireForward, "单元边界前移", {}},
                                       {kCmdWireBackward, "单元边界后移", {}},
                                       {0, "", {}},
                                       {kCmdDisplayOptions, "显示参数设置", {}},
                                       {kCmdFilter, "过滤器", {}},
                                       {kCmdColorDialog, "显示颜色与字体", {}},
                                       {kCmdObjectShow, "对象是否显示", {}},
                                       {kCmdLayerDialog, "图层显示控制", {}},
                                       {kCmdLevelDialog, "楼层显示控制", {}},
                                       {0, "", {}},
                                       {0,
                                        "工具栏与状态栏",
                                        {{kToolbarCommon, "常用工具栏", {}},
                                         {kToolbarDisplay, "显示控制工具栏", {}},
                                         {0, "", {}},
                                         {AFX_IDW_STATUS_BAR, "状态栏", {}}}}}},
                                     {0,
                                      "结果文件(&R)",
                                      {{30999, "KAVEL数据文件(&D)", {}},
                                       {0, "", {}},
                                       {31000, "位移和组合下的反力(&D)", {}},
                                       {31029, "工况支座反力文件(&R)", {}},
                                       {0, "", {}},
                                       {31001, "框架(梁柱)单元内力(&F)", {}},
                                       {31025, "钢框架(梁柱)单元内力(&S)", {}},
                                       {31002, "桁架单元内力(&T)", {}},
                                       {31005, "平面曲梁单元内力(&C)", {}},
                                       {31006, "变截面直梁单元内力(&V)", {}},
                                       {31007, "管道单元内力(&P)", {}},
                                       {31026, "弹簧单元内力(&R)", {}},
                                       {31003, "平面单元应力(&F)", {}},
                                       {31010, "板壳单元应力和内力(&B)", {}},
                                       {31011, "墙单元的内力(&W)", {}},
                                       {31004, "三维等(次)单元应力(&S)", {}},
                                       {31008, "八节点非协调元应力(&T)", {}},
                                       {31009, "16节点非协调元应力(&1)", {}},
                                       {31012, "SOL8R单元的应力(&8)", {}},
                                       {0, "", {}},
                                       {31013, "子空间法计算结果(&E)", {}},
                                       {31014, "&Ritz向量法计算结果", {}},
                                       {31015, "&Lanczos法计算结果", {}},
                                       {31016, "逐步积分法计算结果(&S)", {}},
                                       {31017, "振型迭加法计算结果(&D)", {}},
                                       {31018, "地震反应谱位移响应(&E)", {}},
                                       {31024, "随机地震响应分析(&P)", {}},
                                       {31020, "整体稳定性结果(&W)", {}},
                                       {31021, "考虑流固耦合位移结果(&L)", {}},
                                       {31022, "考虑流固耦合应力结果(&T)", {}},
                                       {0, "", {}},
                                       {31019, "钢结构校核总体结果(&8)", {}},
                                       {31027, "钢结构校核详细信息(&D)", {}},
                                       {31028, "KAVEL配筋程序结果(&I)", {}},
                                       {0, "", {}},
                                       {31023, "计算的历史纪录文件(&H)", {}}}},
                                     {0, "帮助(&H)", {{kCmdAbout, "关于 Posta(&A)...", {}}}}};

// A 0 stands for a gap between groups and has no image. This bar has ten entries, three of them
// gaps, so its strip holds seven images.
const std::vector<UINT> kCommonButtons = {
    ID_FILE_OPEN,       0, kCmdCopyBitmap, ID_FILE_PRINT_PREVIEW, 0, kCmdNodeInfo, kCmdElementInfo,
    kCmdSteelCheckPick, 0, kCmdAbout};
// Twelve buttons and two gaps. The image order follows the order of the non-zero ids, so a button
// added here also moves the images of those behind it.
const std::vector<UINT> kDisplayButtons = {kCmdRedraw,
                                           kCmdShowAll,
                                           kCmdZoomIn,
                                           kCmdZoomOut,
                                           kCmdZoomDrag,
                                           kCmdRotateDrag,
                                           kCmdPanDrag,
                                           0,
                                           kCmdStandardViewButton,
                                           kCmdPlatform3d,
                                           kCmdPlatformElevation,
                                           0,
                                           kCmdCharLarger,
                                           kCmdCharSmaller};
// The titles, kBarIds, the button lists in RegisterPostaToolbars and m_bars share one index: 0 is
// the common bar, 1 the display bar. OnCmdMsg relies on the same order, so change them together.
const char* const kBarTitles[2] = {"常用工具栏", "显示控制工具栏"};
const UINT kBarIds[2] = {kToolbarCommon, kToolbarDisplay};

// A strip of plain button images: each button a framed square of its own shade.
CDib ButtonStrip(size_t n) {
  CDib strip;
  // A strip for no buttons is still one tile wide, so the bitmap is not created with zero width.
  // Seven buttons give 112 by 15 pixels.
  strip.Create(static_cast<int>(16 * (n ? n : 1)), 15, RGB(192, 192, 192));
  for (size_t i = 0; i < n; ++i) {
    const int x0 = static_cast<int>(16 * i);
    // Red runs through five values and green through six, so a pair of shades comes back only
    // after 30 buttons. Button 0 has red 0 and green 80, button 5 red 0 and green 205, button 6
    // red 40 and green 80.
    const COLORREF c = RGB((40 * i) % 200, 80 + (25 * i) % 150, 160);
    // The square covers rows 2 to 12 and columns 2 to 13 of its 16 by 15 tile, which leaves two
    // pixels of grey on each side. Its outermost pixels are black and the inside has the shade.
    for (int y = 2; y < 13; ++y)
      for (int x = x0 + 2; x < x0 + 14; ++x)
        strip.SetPixel(x, y, y == 2 || y == 12 || x == x0 + 2 || x == x0 + 13 ? 0 : c);
  }
  return strip;
}

// The text of a menu item without its mnemonic and accelerator.
std::string PlainText(const char* text) {
  // "打印设置(&R)..." becomes "打印设置": the bracketed mnemonic is skipped, then the dots at the end are
  // dropped. "中心放大\tF3" stops at the tab. In "启动钢结构校核程序&GARV" only the & goes, and "(AutoCAD格式)"
  // stays whole because no & follows its bracket.
  std::string s;
  for (const char* p = text; *p && *p != '\t'; ++p) {
    if (*p == '(' && p[1] == '&') {
      // Without a closing bracket nothing is skipped: the opening bracket is kept as text and the
      // & is dropped below.
      const char* q = std::strchr(p, ')');
      if (q) {
        // p is left on the closing bracket, and the loop's own step then moves past it.
        p = q;
        continue;
      }
    }
    if (*p != '&') s += *p;
  }
  while (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// An item with a sub-menu is a pop-up and gives only its children's texts; one with neither
// sub-menu nor id is a separator and gives nothing. A tip has two parts with a line break between
// them, a long text and a short one. Here both are the plain menu text, until the constructor puts
// a fuller one in its place.
void CollectTexts(const std::vector<MenuItem>& items, std::map<UINT, CString>& tips) {
  for (const MenuItem& it : items) {
    if (!it.sub.empty())
      CollectTexts(it.sub, tips);
    else if (it.id)
      tips[it.id] = CString((PlainText(it.text) + "\n" + PlainText(it.text)).c_str());
  }
}

}  // namespace

// Letters are given as a character, the other keys as a virtual key code with the character left
// 0. The first field asks for Ctrl, so F3 alone zooms in while Ctrl+F3 is the elevation through
// three points. The table is built at the first call and shared by later ones.
const std::vector<Accelerator>& PostaAccelerators() {
  // Every key the menu texts and the platform list name: Ctrl+O, Ctrl+W, Ctrl+D, F10, F7, F3, F4,
  // Ctrl+arrows, and the elevation through two or three points (Ctrl+F2, Ctrl+F3).
  static const std::vector<Accelerator> keys = {
      {true, 'O', ID_FILE_OPEN},       {true, 'W', kCmdZoomWindow},       {true, 'D', kCmdDirectedMove},
      {false, 0, kCmdRedraw, VK_F10},  {false, 0, kCmdShowAll, VK_F7},    {false, 0, kCmdZoomIn, VK_F3},
      {false, 0, kCmdZoomOut, VK_F4},  {true, 0, kCmdPanUp, VK_UP},       {true, 0, kCmdPanDown, VK_DOWN},
      {true, 0, kCmdPanLeft, VK_LEFT}, {true, 0, kCmdPanRight, VK_RIGHT}, {true, 0, kCmdElevation2, VK_F2},
      {true, 0, kCmdElevation3, VK_F3}};
  return keys;
}

const std::vector<MenuItem>& PostaMenuResource() {
  // The initialiser of a local static runs once, so the menu is registered at the first call and
  // later calls only return it. The reference is to the static tree, so pointers into it, such as
  // those from FindPopupByText, stay valid while the program runs. Do not call this from the
  // construction of another file's globals, as kMenu may not be built by then.
  static const bool registered = [] {
    AfxRegisterMenu(kPostaMenu, kMenu);
    return true;
  }();
  (void)registered;
  return kMenu;
}

// Appends the command ids depth first, in menu order. The vector is not cleared first, an id that
// occurs twice is added twice, and separators and the pop-ups themselves are left out.
void CollectMenuIds(const std::vector<MenuItem>& items, std::vector<UINT>& ids) {
  for (const MenuItem& it : items) {
    if (!it.sub.empty())
      CollectMenuIds(it.sub, ids);
    else if (it.id)
      ids.push_back(it.id);
  }
}

void RegisterPostaToolbars() {
  // Both callers, OnCreate and BuildOwnerDrawMenu, may come first, so a repeated call does nothing
  // once both bars are found. If either is missing, both are registered.
  if (AfxFindToolbar(kToolbarCommon) && AfxFindToolbar(kToolbarDisplay)) return;
  const std::vector<UINT>* buttons[2] = {&kCommonButtons, &kDisplayButtons};
  for (int i = 0; i < 2; ++i) {
    size_t n = 0;
    // Counts the real buttons only, since the strip has no tile for a gap: 7 for the common bar
    // and 12 for the display bar.
    for (UINT id : *buttons[i]) n += id != 0;
    AfxRegisterToolbar(kBarIds[i], ToolbarResource{16, 15, *buttons[i]}, ButtonStrip(n));
  }
}

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_MESSAGE(WM_DROPFILES, OnDropFiles)
ON_COMMAND(kCmdAbout, OnAbout)
ON_COMMAND(kCmdReport, OnReport)
ON_COMMAND(kCmdLayerDialog, OnLayerDialog)
ON_COMMAND(kCmdDisplayOptions, OnDisplayOptions)
ON_COMMAND(kCmdLevelDialog, OnLevelDialog)
ON_COMMAND(kCmdColorDialog, OnColorDialog)
ON_COMMAND(kCmdObjectShow, OnObjectShow)
ON_COMMAND(kCmdStandardViewButton, OnStandardViewButton)
ON_UPDATE_COMMAND_UI(kCmdReport, OnUpdateReport)
ON_UPDATE_COMMAND_UI(kCmdLevelDialog, OnUpdateLevelDialog)
ON_COMMAND(kCmdStartTracel, OnStartTracel)
ON_COMMAND(kCmdPickTracelNode, OnPickTracelNode)
ON_UPDATE_COMMAND_UI(kCmdStartTracel, OnUpdateStartTracel)
ON_UPDATE_COMMAND_UI(kCmdPickTracelNode, OnUpdatePickTracelNode)
ON_MESSAGE(WM_NCACTIVATE, OnNcActivate)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() {
  m_title = "Posta";
  m_menu = PostaMenuResource();
  // This has to come before the assignments below, which replace some of the texts taken from the
  // menu. Called after them, it would overwrite them with the short ones.
  CollectTexts(m_menu, m_tips);
  m_tips[kCmdSteelSelect] = "依据钢结构校核结果改变钢梁柱的选中状态\n改变钢梁柱选中状态";
  m_tips[kCmdColorDialog] = "设置结构的显示颜色与文字字体\n颜色与字体";
  m_tips[kCmdObjectShow] = "设置不同类型的单元和节点是否显示、编号显示范围以及显示的方式等\n是否显示和显示方式";
  // This command is on the toolbar but not in the menu tree, so CollectTexts finds no text for it
  // and this line is its only source.
  m_tips[kCmdStandardViewButton] = "特殊视角\n特殊视角";
  m_tips[kCmdLayerDialog] = "控制图层是否显示以及显示的颜色\n图层";
  m_tips[kCmdLevelDialog] = "控制楼层是否显示\n楼层";
  m_tips[kCmdExportDxf] = "把当前图形输出成二维Dxf格式的文件，您可以在AutoCAD中读取此文件\n输出DXF文件";
  m_tips[kCmdCopyBitmap] = "把当前窗口的内容以位图格式复制到剪贴板内\n复制位图";
  m_tips[kCmdSaveBmp] = "把当前窗口的内容拷贝到一个BMP格式的文件内\n输出BMP格式的文件";
  m_tips[kCmdSaveGif] = "把当前窗口的内容拷贝到一个GIF格式的文件内\n输出GIF格式的文件";
  m_tips[kCmdSavePng] = "把当前窗口的内容拷贝到一个PNG格式的文件内\n输出PNG格式的文件";
  m_tips[kCmdSaveJpg] = "把当前窗口的内容拷贝到一个JPG格式的文件内\n输出JPG格式的文件";
  m_tips[kCmdSaveAnimatedGif] = "把前一次形成的动画输出到文件中，该文件格式为GIF格式\n动画输出(Gif动画)";
  m_tips[ID_PLAY_ANIMATION] = "播放最近一次形成的动画\n播放动画";
  m_tips[ID_STOP_ANIMATION] = "停止动画\n停止";
  m_tips[kCmdPointDistance] = "查看两个节点之间的间距\n两点间距";
  m_tips[kCmdReport] = "形成各种计算结果的报告，对分层结构，计算报告会更详细些\n计算报告";
  m_tips[ID_FILE_OPEN] = "读取KAVEL分析结果文件，若存在相应的库文件，将自动读取该文件\n读取结果";
  m_tips[kCmdIntegralLine] = "生成板壳单元、平面单元的内力积分线，立面下可以通过捕捉屏幕点实现\n内力积分线";
  m_tips[kCmdIntegralRectangle] = "在立面状态下通过捕捉矩形框生成三维实体单元的内力积分面\n矩形生成内力积分面";
  m_tips[kCmdIntegralInfo] = "查看积分线和面(矩形)的内力结果\n内力积分线与面";
  m_tips[kCmdIntegralDelete] = "删除原先生成的内力积分线和矩形(面)\n删除积分线和面";
  m_tips[kCmdVerticalRectangle] = "通过捕捉一条线段生成竖向的三维实体单元的内力积分面\n线段生成内力积分面";
  m_accel = PostaAccelerators();
  m_acceptFiles = true;
  // There is no status bar yet; OnCreate puts this text into the pane once the bar has been set
  // up.
  m_statusText = kIdlePrompt;
}

CMainFrame::~CMainFrame() = default;

// A result of -1 makes the creation of the window fail, which happens when a toolbar or the status
// bar cannot be set up.
int CMainFrame::OnCreate(CREATESTRUCT*) {
  CWinApp* app = AfxGetApp();
  // A restored placement gives the frame its saved rectangle; a maximised one is shown so.
  m_placement = LoadWindowPlacement();
  // Both sides must exceed 100 pixels, so a saved rectangle 90 wide is passed over and the frame
  // stays where it was created. The comma makes the move and the mark one statement under the
  // condition. SaveLayout later reads m_placed to tell a frame placed here from one that was not.
  if (m_placement.showCmd != SW_SHOWMAXIMIZED && m_placement.normal.Width() > 100 && m_placement.normal.Height() > 100)
    MoveWindow(m_placement.normal, FALSE), m_placed = true;
  // The bars are loaded by id just below, so their resources have to be registered by now.
  RegisterPostaToolbars();
  m_toolBars.clear();
  for (int i = 0; i < 2; ++i) {
    if (!m_bars[i].LoadToolBar(kBarIds[i])) return -1;
    m_bars[i].SetWindowText(kBarTitles[i]);
    // The list only points at the frame's own m_bars, so it has nothing to delete. It is cleared
    // before the loop so that it holds each bar once.
    m_toolBars.push_back(&m_bars[i]);
  }
  static const UINT indicators[] = {0};
  m_wndStatusBar.m_owner = this;
  if (!m_wndStatusBar.SetIndicators(indicators, 1)) return -1;
  m_wndStatusBar.SetPaneText(0, m_statusText);
  // The bytes are kept as read, and SaveLayout writes m_barLayout back when the frame closes.
  if (app) app->GetProfileBinary("Settings", "TBstate", m_barLayout);
  WindowStack::LoadWindowPositions();
  return 0;
}

// Null brings back the idle prompt. Before the window exists the text is only remembered and 0 is
// returned; OnCreate shows it later. With a window, the pane and the frame are refreshed and 1 is
// returned.
int CMainFrame::SetStatusText(const char* text) {
  m_statusText = text ? text : kIdlePrompt;
  if (!m_hWnd) return 0;
  m_wndStatusBar.SetPaneText(0, m_statusText);
  Invalidate();
  return 1;
}

HMENU CMainFrame::BuildOwnerDrawMenu() {
  // The menu and the toolbars are loaded by id below, so both are registered first. That makes
  // this usable before OnCreate has run, and a repeated registration costs next to nothing.
  PostaMenuResource();
  RegisterPostaToolbars();
  // The member is reused, so what an earlier call loaded is dropped first. The button images come
  // last because they are matched to items that must already be in the menu.
  m_odMenu.Clear();
  m_odMenu.SetBitmapBackground(RGB(192, 192, 192));
  if (!m_odMenu.LoadMenu(kPostaMenu)) return 0;
  // Every command with a button on the two toolbars shows that button's image in the menu.
  const UINT toolbars[] = {kToolbarCommon, kToolbarDisplay};
  m_odMenu.LoadToolbars(toolbars, 2);
  return m_odMenu.GetSafeHmenu();
}

WindowPlacement CMainFrame::LoadWindowPlacement() {
  // This is the answer when there is no application object or when the profile text can be read in
  // neither form.
  WindowPlacement wp = FirstStartPlacement(1280, 800);
  CWinApp* app = AfxGetApp();
  if (!app) return wp;
  const CString pos = app->GetProfileString("Settings", "WindowPos", "");
  int l, t, r, b;
  char more;
  // The full form is tried first, then plain text of four numbers. The extra %c catches anything
  // behind them: "10,20,810,620" converts exactly four values and is taken, "10,20,810,620,1"
  // converts five and is refused. An empty text converts none.
  if (!ParseWindowPlacement(pos.GetString(), wp) &&
      std::sscanf(pos.GetString(), "%d,%d,%d,%d%c", &l, &t, &r, &b, &more) == 4) {
    wp.flags = 0;
    wp.showCmd = SW_SHOWNORMAL;
    // The four numbers are edges, not a size: 10,20,810,620 is a window 800 wide and 600 high.
    wp.normal = CRect(l, t, r, b);
  }
  return wp;
}

void CMainFrame::SaveLayout() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  // A restored frame keeps where it stands now; a maximised one its placement as it came,
  // unless it was since restored and placed elsewhere.
  const CRect r = GetWindowRect();
  // Any difference from m_shown counts as moved, a change of size as well as one of position.
  const bool moved = !(r == m_shown);
  // A frame placed by OnCreate has its rectangle renewed. One that was not placed but has moved
  // since also becomes a normal window at that place. One that was neither keeps m_placement as
  // loaded, so a maximised frame comes back maximised. A rectangle of 100 pixels or less on either
  // side is not stored, because OnCreate would not use it.
  if ((m_placed || moved) && r.Width() > 100 && r.Height() > 100) {
    if (!m_placed) m_placement.flags = 0, m_placement.showCmd = SW_SHOWNORMAL;
    m_placement.normal = r;
  }
  app->WriteProfileString("Settings", "WindowPos", FormatWindowPlacement(m_placement));
  // An empty layout is not written, so a value already in the profile stays as it is.
  if (!m_barLayout.empty()) app->WriteProfileBinary("Settings", "TBstate", m_barLayout.data(), int(m_barLayout.size()));
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The frame's closing is the one place where the information windows' place, the toolbar
  // layout and the window placement are written.
  if (message == WM_CLOSE && m_hWnd) {
    // Both have to be saved before the base class gets the message, as closing normally destroys
    // the window and SaveLayout still needs its rectangle.
    WindowStack::SaveWindowPositions();
    SaveLayout();
  }
  return CFrameWnd::WindowProc(message, wParam, lParam);
}

LRESULT CMainFrame::OnDropFiles(WPARAM wParam, LPARAM) {
  // The message carries a pointer to a DropFiles structure. It is only read here and not freed.
  // Null or an empty list is ignored, and so are the paths after the first.
  const auto* files = reinterpret_cast<const DropFiles*>(wParam);
  // The first dropped file is opened, as the open command would.
  if (files && !files->paths.empty() && AfxGetApp()) AfxGetApp()->OpenDocumentFile(files->paths.front());
  return 0;
}

void CMainFrame::OnAbout() {
  CDialog about(&kAboutTemplate, this);
  about.DoModal();
}

void CMainFrame::OnReport() {
  // The options (and the report file) from the options dialog; Cancel writes nothing.
  WriteCalculationReport(ModelStore(), TheResult(), [this](ReportOptionData& o) {
    CReportOptionDlg dlg(o, this);
    return dlg.DoModal() == IDOK;
  });
}

// Without nodes there is no model to report on, so the command is greyed.
void CMainFrame::OnUpdateReport(CCmdUI* pCmdUI) { pCmdUI->Enable(ModelStore().nodes.GetCount() > 0); }
// The storey display lists the model's storeys: nothing to choose without them.
void CMainFrame::OnUpdateLevelDialog(CCmdUI* pCmdUI) { pCmdUI->Enable(ModelStore().levels.GetCount() > 0); }

// Gives the full path of the open document, or an empty string when there is no application, main
// frame, active document or path. OnStartTracel passes the result on as it is, empty or not.
CString OpenSystemFile() {
  CWinApp* app = AfxGetApp();
  auto* f = dynamic_cast<CFrameWnd*>(app ? app->m_pMainWnd : nullptr);
  CDocument* doc = f ? f->GetActiveDocument() : nullptr;
  if (!doc || doc->GetPathName().IsEmpty()) return CString();
  std::string path = doc->GetPathName().GetString();
  char cwd[PATH_MAX];
  // A path that does not begin with a slash is taken from the working directory at the time of
  // this call: "job/a" in "/home/work" becomes "/home/work/job/a". If the directory cannot be
  // read, the relative path is returned. The test of the first character is valid because an empty
  // path has already been turned away.
  if (path[0] != '/' && ::getcwd(cwd, sizeof cwd)) path = std::string(cwd) + "/" + path;
  return CString(path.c_str());
}

namespace {
bool HasHistories() {
  // The order matters: the kind and the step count are asked for only once a result is bound. The
  // two history commands are enabled by this test.
  return TheResult().IsBound() && TheResult().GetHistKind() != 0 && TheResult().GetHistStepNum() > 0;
}
}  // namespace

void CMainFrame::OnLayerDialog() {
  CLayerDlg dlg(this);
  // After OK the dialog has already copied its records into the model store, so only the view is
  // left to bring up to date.
  if (dlg.DoModal() != IDOK) return;
  // The cast gives null when no view is active or when it is of another class, and the redraw is
  // then left out. The other dialog handlers do the same.
  if (auto* view = dynamic_cast<CPostaView*>(GetActiveView())) view->InvalidateScene();
}

void CMainFrame::OnDisplayOptions() {
  COptionDlg dlg(this);
  if (dlg.DoModal() != IDOK) return;
  // A shown force diagram takes the new length setting at once.
  MemberForceDiagram& d = TheResultDisplay().diagram;
  // The scale is worked out again only if the length setting differs from the one the dialog kept
  // and a diagram with entries is there. It is done before the scene is invalidated, so that the
  // next drawing uses the new scale.
  if (dlg.m_oldFLenPer != PostaSettings().options.FLenPer && d.kind != 0 && !d.entries.empty()) d.ComputeScale();
  if (auto* view = dynamic_cast<CPostaView*>(GetActiveView())) view->InvalidateScene();
}

void CMainFrame::OnColorDialog() {
  CDisplayColorDlg dlg(this);
  if (dlg.DoModal() != IDOK) return;
  if (auto* view = dynamic_cast<CPostaView*>(GetActiveView())) view->InvalidateScene();
}

void CMainFrame::OnObjectShow() {
  if (RunObjectShowSheet(this) != IDOK) return;
  if (auto* view = dynamic_cast<CPostaView*>(GetActiveView())) view->InvalidateScene();
}

// Looks only at the items directly under the top menus and returns the first pop-up whose text
// contains the given one, or null. The callers pass literal texts, so renaming such a pop-up in
// the menu table means changing them too. The result points into the static tree and must not be
// deleted.
const MenuItem* FindPopupByText(const char* text) {
  for (const MenuItem& top : PostaMenuResource())
    for (const MenuItem& it : top.sub)
      if (!it.sub.empty() && std::strstr(it.text, text)) return &it;
  return nullptr;
}

const MenuItem* StandardViewPopup() { return FindPopupByText("特殊视角"); }

bool CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, bool probe) {
  // The base class routes the command first, so the code below sees only what nothing else has
  // handled.
  if (CFrameWnd::OnCmdMsg(nID, nCode, pExtra, probe)) return true;
  // Each toolbar and the status bar: shown or hidden by its entry, checked while shown.
  bool* shown = nID == kToolbarCommon       ? &m_bars[0].m_visible
                : nID == kToolbarDisplay    ? &m_bars[1].m_visible
                : nID == AFX_IDW_STATUS_BAR ? &m_wndStatusBar.m_visible
                                            : nullptr;
  // Null means the id belongs to none of the three bars, so the command is reported as not
  // handled.
  if (!shown) return false;
  // A probe only asks whether the command has a handler, so it is answered before anything is
  // switched.
  if (probe) return true;
  if (nCode == (int)CN_UPDATE_COMMAND_UI) {
    // pExtra is a CCmdUI only under this notification code, so the cast must stay inside this
    // branch.
    auto* ui = static_cast<CCmdUI*>(pExtra);
    ui->Enable(TRUE);
    ui->SetCheck(*shown ? 1 : 0);
  } else if (nCode == CN_COMMAND) {
    *shown = !*shown;
    NotifyState();
  }
  // Any other notification for a bar's id also counts as handled, although nothing is done for it.
  return true;
}

BOOL CMainFrame::PreTranslateMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // A right click on a toolbar, the status bar or the frame itself (the window system hands the
  // bars' clicks to the frame) shows the bars' pop-up "工具栏与状态栏" at the cursor; a right
  // click on the view or a panel is theirs.
  if (message == WM_RBUTTONDOWN && AfxInputTarget() == this) {
    // When the menu has no such pop-up, the click goes on to the base class like any other
    // message.
    if (const MenuItem* bars = FindPopupByText("工具栏与状态栏")) {
      const UINT id = AfxGetBackend().TrackPopup(bars->sub, -1, -1);
      // TrackPopup gives the chosen command, or 0 when the menu was closed without a choice.
      // Sending it as WM_COMMAND takes the same way as a choice from the main menu, so the bar is
      // switched in OnCmdMsg. The click counts as used up in either case.
      if (id) SendMessage(WM_COMMAND, MAKEWPARAM((int)id, 0), 0);
      return TRUE;
    }
  }
  return CFrameWnd::PreTranslateMessage(message, wParam, lParam);
}

// For a deactivation, the result 1 lets the change of active window go ahead, while skipping the
// default handling keeps the caption from being drawn inactive. An activation gets the default
// drawing.
LRESULT CMainFrame::OnNcActivate(WPARAM wParam, LPARAM lParam) {
  // Deactivated, the frame keeps its active look, so that it does not look out of use while the
  // parameter panel or an information window has the keys.
  if (!wParam) return 1;
  return CFrameWnd::DefWindowProc(WM_NCACTIVATE, wParam, lParam);
}

void CMainFrame::OnStandardViewButton() {
  // The pop-up "特殊视角" of the menu at the button; nothing when the menu has none.
  const MenuItem* popup = StandardViewPopup();
  if (!popup) return;
  const UINT id = AfxGetBackend().TrackPopup(popup->sub, -1, -1);
  // The button has no view of its own to set: the choice goes out as the menu's own command and is
  // handled where that command is. Closing the pop-up without a choice gives 0, and nothing is
  // sent.
  if (id) SendMessage(WM_COMMAND, MAKEWPARAM((int)id, 0), 0);
}

void CMainFrame::OnLevelDialog() {
  CLevelDlg dlg(this);
  // The dialog writes the new shown flags into the model store on OK, so the level range is worked
  // out only after that, and before the scene is invalidated.
  if (dlg.DoModal() != IDOK) return;
  // The storeys shown bound the level range of the view.
  PostaSettings().view.UpdateLevelRange();
  if (auto* view = dynamic_cast<CPostaView*>(GetActiveView())) view->InvalidateScene();
}

void CMainFrame::OnStartTracel() { StartTracel(OpenSystemFile()); }

void CMainFrame::OnPickTracelNode() {
  auto* view = dynamic_cast<CPostaView*>(GetActiveView());
  if (!view) return;
  // The state has to be read before BeginPick, which ends a pick of the same kind that is already
  // running. Afterwards the two readings tell the cases apart: not running then running means a
  // new pick, and only this one gets the window. A pick that was running before, or one that did
  // not start, ends at the test below.
  const bool running = view->PickRunning(kPickTracel);
  view->BeginPick(kPickTracel, kPickNode);
  // The pick started (given again, the command ends it): the response-type window comes up in
  // the pick stack's window list, so it closes when the picking ends.
  if (running || !view->PickRunning(kPickTracel)) return;
  auto* dlg = new ResponseTypeDlg(TheResult().GetHistKind(), this);
  if (!dlg->Create(&kResponseTypeTemplate, this)) return;
  WindowStack::ShowWindowInStack(dlg, ViewAreaOnScreen());
  // The new window may have taken the focus; giving it back lets the keys go to the view during
  // the pick.
  view->SetFocus();
}

void CMainFrame::OnUpdateStartTracel(CCmdUI* pCmdUI) { pCmdUI->Enable(HasHistories()); }

void CMainFrame::OnUpdatePickTracelNode(CCmdUI* pCmdUI) {
  auto* view = dynamic_cast<CPostaView*>(GetActiveView());
  pCmdUI->Enable(HasHistories());
  // The entry is checked while the pick runs, which shows that choosing it again will end the
  // pick. Without a view of the expected class it is unchecked.
  pCmdUI->SetCheck(view && view->PickRunning(kPickTracel) ? 1 : 0);
}
