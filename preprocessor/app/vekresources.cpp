// vekresources: menu 280, accelerators 280, the toolbars and the status texts of Vek's main window.
#include "app/vekresources.h"

#include <map>

namespace {

// Keeps the menu tree, the shortcuts, the button lists and the texts as constant tables, joined to
// each other by command id. RegisterVekResources hands the first three to the framework, while
// tips and status texts are put together on demand from the menu text, kTips and kDescriptions.
// CleanToolbarButtons works on whatever list its caller passes and leaves the registered lists as
// they are. An id of 0 marks a separator or a pop-up title, and the two are told apart by whether
// sub is empty. kSep stands before kMenu because kMenu copies it while being built, and
// initialisers within one file run in order.
const MenuItem kSep = {0, "", {}};

// Texts with "@" mark commands that can be undone, with "*" commands after which the undo list is
// cleared; no code reads the marks.
const std::vector<MenuItem> kMenu = {
    {0,
     "文件(&F)",
     {{57600, "新建(&N)\tCtrl+N", {}},
      {57601, "打开(&O)...\tCtrl+O", {}},
      {57603, "保存(&S)\tCtrl+S", {}},
      {57604, "另存为(&A)...", {}},
      kSep,
      {32843, "*数据检查", {}},
      {32845, "*删除无用数据", {}},
      {32844, "检查是否重叠", {}},
      kSep,
      {0,
       "导出",
       {{32846, "*KAVEL数据和库文件", {}},
        kSep,
        {32822, "DXF图形文件", {}},
        kSep,
        {33000, "剪贴板(位图格式)", {}},
        {32998, "位图文件(BMP)", {}},
        {33017, "GIF格式文件", {}},
        kSep,
        {33001, "剪贴板(增强图元)\tCtrl+C", {}},
        {33004, "Window 增强图元文件(EMF)", {}},
        kSep,
        {33002, "剪贴板(图元文件格式)", {}},
        {33003, "Window 图元文件(WMF)", {}}}},
      {0, "*导入", {{32847, "KAVEL数据库文件", {}}, {32823, "DXF图形文件", {}}}},
      {33038, "@导入风洞实验结果", {}},
      kSep,
      {57607, "打印(&P)...\tCtrl+P", {}},
      {57609, "打印预览(&V)", {}},
      {57606, "打印设置(&R)...", {}},
      kSep,
      {57616, "最近文件", {}, MF_GRAYED},
      kSep,
      {57665, "退出(&X)", {}}}},
    {0,
     "参数(&P)",
     {{32848, "*总层数输入", {}},
      {32849, "*层高输入", {}},
      {32806, "*增加层", {}},
      {32807, "*删除层", {}},
      kSep,
      {32820, "选项设置", {}},
      {32817, "振型计算参数", {}},
      {32821, "时程分析参数", {}},
      {32819, "地震反应谱参数", {}},
      {33015, "配筋参数", {}},
      {32810, "风载参数", {}},
      {32800, "捕捉选项", {}},
      {32801, "*选取单位制", {}},
      {327, "施工模拟参数", {}},
      kSep,
      {33039, "管理材料库", {}},
      {33041, "管理普通截面库", {}},
      {33043, "管理钢截面库", {}},
      {33045, "管理变截面库", {}},
      {33047, "管理弹簧数据库", {}}}},
    {0,
     "几何(&G)",
     {{32812, "添加、删除和编辑轴网", {}},
      {32815, "增加轴线", {}},
      {32816, "移动轴线", {}},
      kSep,
      {32852, "@捕捉生成节点\tCtrl+B", {}},
      {32855, "@绝对坐标生成节点\tCtrl+A", {}},
      {32856, "@相对坐标生成节点\tCtrl+R", {}},
      {32857, "@交线生成节点\tCtrl+J", {}},
      kSep,
      {32858, "@梁柱生成", {}},
      {32859, "@柱生成", {}},
      {32867, "@墙生成", {}},
      {32868, "@板壳手工生成", {}},
      {325, "*区域内自动生成板壳", {}},
      {32869, "*板壳自动生成", {}},
      {32875, "@三维元手工生成", {}},
      {32876, "*三维元自动生成", {}},
      kSep,
      {32771, "@定义与划分刚性区域", {}},
      {32772, "@定义与划分导载区域", {}},
      {32774, "@手工添加小区域", {}}}},
    {0,
     "属性(&X)",
     {{32878, "@梁柱截面", {}},
      {32880, "@梁柱材料", {}},
      {32906, "@定义梁柱局部坐标系", {}},
      {32908, "@梁柱刚域和偏心", {}},
      {333, "梁柱内力计算截面数", {}},
      kSep,
      {32883, "@柱截面", {}},
      {32884, "@柱材料", {}},
      {32887, "@柱转角", {}},
      {32907, "@定义柱局部坐标系", {}},
      {32909, "@柱刚域和偏心", {}},
      {334, "柱内力计算截面数", {}},
      kSep,
      {273, "@指定拉杆或压杆", {}},
      {33050, "@反转梁柱的局部坐标23轴", {}},
      kSep,
      {32889, "@墙开洞", {}},
      {32917, "@墙偏心", {}},
      {32894, "@墙厚度", {}},
      {32896, "@墙材料", {}},
      kSep,
      {32898, "@板壳厚度", {}},
      {32899, "@板壳类型", {}},
      {32900, "@板壳材料", {}},
      kSep,
      {32902, "@三维元材料", {}},
      {32903, "@刚性区<->导载区", {}}}},
    {0,
     "荷载(&H)",
     {{32818, "荷载组合", {}},
      {33014, "位移组合", {}},
      {32904, "@节点集中力", {}},
      {32905, "@节点温度", {}},
      kSep,
      {32910, "@梁柱荷载", {}},
      {32911, "@梁柱弯矩放松", {}},
      {331, "@改变梁柱一端放松情况", {}},
      {32912, "@梁柱单元温度或轴向预应力", {}},
      {32913, "@柱荷载", {}},
      {32914, "@柱弯矩放松", {}},
      {32915, "@柱单元温度或轴向预应力", {}},
      kSep,
      {32811, "@预应力钢索", {}},
      kSep,
      {32916, "@墙荷载", {}},
      {32918, "@小区域荷载", {}},
      {32919, "@板壳荷载", {}},
      {32920, "@三维元荷载", {}},
      kSep,
      {32922, "@1风向的迎[背]风面单元", {}},
      {32923, "@2风向的迎[背]风面单元", {}},
      {33008, "@板壳上的风载体型系数", {}},
      {32924, "*板壳体型系数转换成面荷载", {}},
      {33012, "*放弃体型系数转换成面荷载", {}}}},
    {0,
     "节点(&N)",
     {{32933, "@自由度约束", {}},
      {32934, "@节点质量", {}},
      {32935, "接地弹簧刚度", {}},
      {329, "反转接地弹簧方向", {}},
      {32936, "板壳分布弹簧", {}},
      {32997, "连接两节点的弹簧", {}},
      {32993, "指定节点位移或转角", {}},
      {33010, "@指定节点的塔号", {}},
      kSep,
      {32937, "@节点断梁柱墙", {}},
      {32824, "*节点自动合并", {}},
      {32825, "*选择节点合并", {}}}},
    {0,
     "编辑(&E)",
     {{32956, "@整层拷贝", {}},
      {32957, "@选择层拷贝", {}},
      {32958, "@平移拷贝", {}},
      {32959, "@螺旋式拷贝", {}},
      {32960, "@镜面反射拷贝", {}},
      {32946, "@平移移动", {}},
      {32947, "@螺旋式移动", {}},
      {32961, "@按比例缩放", {}},
      kSep,
      {32971, "按属性选择单元和节点", {}},
      kSep,
      {32963, "@删除节点单元刚性区域等", {}},
      {32950, "@改变单元节点的图层", {}},
      {32992, "@反转或循环板壳节点编号", {}},
      {32951, "@等分梁柱", {}},
      {32952, "@等分墙", {}},
      {32953, "@合并梁柱", {}},
      {32954, "@合并墙", {}},
      {33013, "*排序", {}},
      kSep,
      {57643, "撤销\tCtrl+Z", {}},
      {57644, "重新执行\tCtrl+Y", {}}}},
    {0,
     "显示(&V)",
     {{32802, "显示选项", {}},
      {32805, "号码显示范围", {}},
      {32809, "楼层显示", {}},
      {32808, "图层控制", {}},
      {32773, "选择层范围", {}},
      {32804, "改变工作层\tF5", {}},
      {33009, "显示颜色和字体", {}},
      kSep,
      {353, "拖动旋转", {}},
      {32775, "结构任意视角", {}},
      {0,
       "特殊视角",
       {{32787, "前斜侧投影视图(缺省视图)", {}},
        {32788, "后斜侧投影视图", {}},
        {32789, "左斜侧投影视图", {}},
        {32790, "右斜侧投影视图", {}},
        {32791, "上斜侧投影视图", {}},
        {32792, "下斜侧投影视图", {}},
        kSep,
        {32793, "前正投影视图", {}},
        {32794, "后正投影视图", {}},
        {32795, "左正投影视图", {}},
        {32796, "右正投影视图", {}},
        {32797, "上正投影视图", {}},
        {32798, "下正投影视图", {}}}},
      {0,
       "移动结构图",
       {{32778, "上移结构图\tCtrl+Up", {}},
        {32779, "下移结构图\tCtrl+Down", {}},
        {32780, "左移结构图\tCtrl+Left", {}},
        {32781, "右移结构图\tCtrl+Right", {}},
        {32782, "定向移动\tCtrl+D", {}}}},
      {32840, "拖动图形", {}},
      {32776, "重画\tF10", {}},
      {32777, "显示全图\tF7", {}},
      {352, "实时缩放", {}},
      {32785, "窗口放大\tCtrl+W", {}},
      {32783, "中心放大\tF3", {}},
      {32784, "缩小\tF4", {}},
      kSep,
      {32832, "反转立面显示\tCtrl+F", {}},
      {0,
       "工具栏与状态栏",
       {{219, "常用工具栏", {}},
        {218, "生成工具栏", {}},
        {225, "属性工具栏", {}},
        {227, "荷载工具栏", {}},
        {216, "显示控制工具栏", {}},
        {223, "节点工具栏", {}},
        {241, "编辑工具栏", {}},
        {250, "查看工具栏", {}},
        kSep,
        {kStatusBarCommand, "状态栏", {}}}}}},
    {0,
     "查看(&A)",
     {{32974, "节点信息", {}},
      kSep,
      {32977, "梁柱信息", {}},
      {32978, "梁柱局部坐标", {}},
      {32981, "柱信息", {}},
      {32982, "柱局部坐标", {}},
      kSep,
      {32984, "墙信息", {}},
      {32985, "板壳信息", {}},
      {32986, "三维元信息", {}},
      {32987, "小区域信息", {}},
      {33011, "显示塔组成", {}},
      kSep,
      {32988, "两点间距\tCtrl+L", {}}}},
    {0,
     "其它模块(&O)",
     {{274, "计算与分析(不含拉压杆)", {}}, kSep, {275, "后处理POSTA", {}}, {276, "后处理TARPO", {}}}},
    {0, "帮助(&H)", {{57670, "帮助文档\tF1", {}}, {57664, "关于 Vek(&A)...", {}}}}};

// For character keys: only the first three members are given, so vk and shift keep their defaults.
Accelerator Key(bool ctrl, char key, UINT id) { return Accelerator{ctrl, key, id}; }
// For keys without a character, such as F5 or the arrows: the character member is set to 0 and the
// VK_ code goes into vk.
Accelerator VKey(bool ctrl, UINT vk, UINT id, bool shift = false) { return Accelerator{ctrl, 0, id, vk, shift}; }

// The shortcut printed after the tab in a kMenu text is only text; nothing derives it from this
// table or checks it, so a changed key has to be edited in both places. One key may appear more
// than once if its modifiers differ: F1 gives 57670 and Shift+F1 57669, F3 gives 32783 and Ctrl+F3
// 32831.
const std::vector<Accelerator> kAccel = {
    VKey(true, VK_F2, 32830),   VKey(true, VK_F3, 32831),  VKey(false, VK_F5, 32804),       Key(true, '3', 32829),
    Key(true, '2', 32828),      Key(true, '1', 32827),     VKey(false, VK_F1, 57669, true), VKey(true, VK_DOWN, 32779),
    Key(true, 'Y', 57644),      Key(true, 'Z', 57643),     Key(true, 'N', 57600),           Key(true, 'O', 57601),
    Key(true, 'P', 57607),      Key(true, 'S', 57603),     VKey(false, VK_F1, 57670),       Key(true, 'F', 32832),
    VKey(true, VK_LEFT, 32780), Key(true, 'D', 32782),     Key(true, 'A', 32855),           Key(true, 'B', 32852),
    Key(true, 'R', 32856),      VKey(false, VK_F9, 32826), VKey(false, VK_F10, 32776),      VKey(true, VK_RIGHT, 32781),
    VKey(true, VK_UP, 32778),   Key(true, 'L', 32988),     Key(true, 'W', 32785),           VKey(false, VK_F3, 32783),
    VKey(false, VK_F4, 32784),  VKey(false, VK_F7, 32777)};

// Toolbar resources as loaded (0 a separator). Four of them still hold the plane-element buttons
// 300, 301, 303 and 304, which the frame takes out.
const std::vector<UINT> kBarButtons[8] = {
    {57601, 57603, 57607, 0, 32843, 32846, 32820, 32873, 32874, 0, 57643, 57644},
    {32816, 32815, 0, 32858, 32859, 32867, 0, 32868, 32869, 32875, 32876, 0, 300, 301, 0, 32771, 32772, 32774},
    {32878, 32880, 32883, 32884, 32887, 0, 32889, 32894, 32896, 0, 32898, 32899, 32900, 32902, 32903, 0, 303},
    {32904, 32910, 32913, 32916, 32918, 32919, 32920, 0, 304, 0, 32922, 32923},
    {32933, 32934, 32935, 32936, 0, 32937, 32824, 32825},
    {32802, 32809, 32808, 0, 32776, 32777, 352, 32785, 32783, 32784, 32840, 32778, 32779, 32780, 32781, 32786, 353,
     32775},
    {32974, 0, 32977, 32978, 32981, 32982, 0, 32984, 32985, 32986, 32987, 0, 32988, 0, 300, 301},
    {32956, 32957, 32958, 32959, 32960, 32946, 32947, 0, 32971, 0, 32963, 32950, 32951, 32952, 32953, 32954}};

// Tool tips of the toolbar buttons whose tip is not the menu text.
const std::map<UINT, const char*> kTips = {
    // The keys without a menu item: the selection method, the work planes, the elevations, help.
    {32826, "改变选择方式：单个选、窗口选、区域选、交线选"},
    {32827, "转到平面工作平台"},
    {32828, "转到立面工作平台"},
    {32829, "转到立体工作平台"},
    {32830, "两点定义立面"},
    {32831, "三点定义立面"},
    {57669, "帮助：显示所指对象的说明"},
    {57601, "打开"},
    {57603, "保存"},
    {57607, "打印"},
    {32843, "数据检查"},
    {32846, "KAVEL数据和库文件"},
    {32820, "选项设置"},
    {32873, "字符放大20%"},
    {32874, "字符缩小20%"},
    {57643, "撤消"},
    {57644, "重新执行"},
    {32786, "特殊视角"},
    {32775, "任意视角"},
    {32974, "查看节点信息"},
    {32977, "查看梁柱信息"},
    {32978, "查看梁柱局部坐标"},
    {32981, "查看柱信息"},
    {32982, "查看柱局部坐标"},
    {32984, "查看墙信息"},
    {32985, "查看板壳信息"},
    {32986, "查看三维元信息"},
    {32987, "查看小区域信息"},
    {32988, "查看两点间距"},
    {32963, "删除"},
    {32950, "改变单元节点的图层"},
    {32951, "等分梁柱"},
    {32952, "等分墙"},
    {32953, "合并梁柱"},
    {32954, "合并墙"},
    {32971, "按属性选择"},
    {32933, "自由度约束"},
    {32934, "节点质量"},
    {32935, "接地弹簧"},
    {32802, "显示选项"},
    {32778, "上移"},
    {32779, "下移"},
    {32780, "左移"},
    {32781, "右移"},
    {32776, "重画"},
    {32799, "封闭区域"}};

// Status-line descriptions longer than the menu text, as "description" or
// "description\ntool tip"; a description without its own tool tip keeps the button's.
const std::map<UINT, const char*> kDescriptions = {
    {57643, "撤消最后一步操作。只能撤销菜单前有@的操作，菜单前带*的操作执行后将清除撤销缓冲区\n撤消 Ctrl+Z"},
    {57644,
     "重新执行先前已撤消的操作。只能重新执行菜单前有@的操作，菜单前带*的操作执行后将清除该缓冲区\n重新执行 Ctrl+Y"},
    // nodes
    {33010, "在分层结构中为节点指定塔号，节点的缺省塔号为1"},
    {329, "反转接地弹簧的方向，这会影响单向受力的弹簧，但不会影响能承受拉压的弹簧"},
    {32935, "接地弹簧"},
    {32974, "查看节点信息"},
    {32988, "查看两点间距"},
    {32993, "给节点指定具体位移或转角，如果方向沿着坐标轴，并且数值为0，请使用自由度约束的方式\n节点位移或转角"},
    // editing of the selection
    {32958, "把单元或节点整体平移一定距离而拷贝到新的位置上\n平移拷贝"},
    {32959, "把一些单元或节点围绕一个旋转轴旋转（包括螺旋式旋转）一定角度后拷贝到新的位置上\n螺旋式拷贝"},
    {32960, "以镜面的方式将被选择的单元或节点拷贝到新的位置\n镜面反射拷贝"},
    {32946, "按照直角坐标系移动节点和单元\n平移移动"},
    {32947, "以某个点或某根线为轴心螺旋式移动节点和单元\n螺旋式移动"},
    {32961, "把部分节点的坐标以某个点、轴线或面为中心，按一定比例进行缩放"},
    {32963, "删除单元、节点、刚性\\导载区域、小封闭区域、轴线和轴网等。不能撤销删除的轴网、轴线！\n删除"},
    {32956, "把当前工作层上所有的单元和节点拷贝到其它层上\n整层拷贝"},
    {32957, "选择当前工作层上部分单元和节点，然后把它们拷贝到其它层上\n选择层拷贝"},
    // beam-columns
    {32844, "检查各层梁柱、墙单元是否部分或完全重叠，最好在输入完所有梁柱、墙单元之后检查一次"},
    {32859, "生成向下的柱单元\n柱生成"},
    {32858, "生成梁或梁柱单元\n梁柱生成"},
    {32951, "把梁柱单元均等分成几个梁柱单元\n等分梁柱"},
    {273, "指定只能承受拉力或压力的梁柱，计算过程中两端将成为铰"},
    {32878, "给梁单元或梁柱(包括梁和柱)单元赋截面属性\n梁柱截面"},
    {32883, "给柱单元赋截面属性\n柱截面"},
    {32887, "改变柱子放置的方向，这将影响到柱子局部坐标2和3的方向\n柱转角"},
    {32908, "更改梁柱单元的刚域长度和偏心距离\n梁柱刚域和偏心"},
    {32909, "更改柱单元的刚域长度和偏心距离\n柱刚域和偏心"},
    {333, "改变梁柱单元内力计算的截面数"},
    {334, "改变柱单元内力计算的截面数"},
    {32811, "给梁柱单元施加预应力钢索，一个单元可以施加多根钢索\n预应力钢索"},
    {32953, "把两个被选中并且相连的梁柱单元合并成一个梁柱单元\n合并梁柱"},
    // walls
    {32867, "捕捉两点生成向下延伸的矩形墙单元\n墙生成"},
    {32889, "为墙添加或者删除(洞口高或宽为0)洞口\n墙开洞"},
    {32894, "改变墙的厚度\n墙厚度"},
    {32916, "给墙施加或者删除（荷载值置零）荷载\n墙荷载"},
    {32917, "输入墙单元的偏心值\n墙偏心"},
    {32952, "把墙单元均等分成几个墙单元\n等分墙"},
    {32954, "把两个被选中并且相连的墙单元合并成一个墙单元(允许竖向合并)\n合并墙"}};

// A strip of plain button images, one framed square of its own shade per button.
CDib ButtonStrip(size_t n, int bar) {
  CDib strip;
  // Each button takes a cell 16 wide and 15 high, the size RegisterVekResources declares for the
  // toolbar. A count of 0 still gives one cell, so the strip never gets a width of 0.
  strip.Create(static_cast<int>(16 * (n ? n : 1)), 15, RGB(192, 192, 192));
  for (size_t i = 0; i < n; ++i) {
    const int x0 = static_cast<int>(16 * i);
    // The shade depends on both the button and the bar, so neighbours differ. Button 2 of bar 1
    // gets red (80 + 30) % 200 = 110, green 60 + 50 = 110 and blue 120 + 15 = 135. The remainders
    // keep red below 200 and green below 210, and blue reaches 225 for bar 7, so each part fits in
    // a byte.
    const COLORREF c = RGB((40 * i + 30 * bar) % 200, 60 + (25 * i) % 150, 120 + 15 * bar);
    // Rows 2 to 12 and columns 2 to 13 of the cell are painted, the outermost of them in black as
    // the frame. The margin left around them separates adjacent squares.
    for (int y = 2; y < 13; ++y)
      for (int x = x0 + 2; x < x0 + 14; ++x)
        strip.SetPixel(x, y, y == 2 || y == 12 || x == x0 + 2 || x == x0 + 13 ? 0 : c);
  }
  return strip;
}

// Depth-first search in menu order that returns the first match. The pointer leads into the vector
// passed in, so it holds only as long as that vector lives unchanged.
const MenuItem* FindItem(const std::vector<MenuItem>& items, UINT id) {
  for (const MenuItem& it : items) {
    // An entry with a submenu is only descended into and its own id is never compared, so a pop-up
    // title cannot be the result.
    if (!it.sub.empty()) {
      if (const MenuItem* f = FindItem(it.sub, id)) return f;
    } else if (it.id == id) {
      return &it;
    }
  }
  return nullptr;
}

// The menu text without its mnemonic, accelerator and undo marks.
CString PlainText(const char* text) {
  // Examples: "另存为(&A)..." becomes "另存为", and "保存(&S)\tCtrl+S" becomes "保存". The dots are stripped
  // last, since they stand behind the mnemonic and end the text only once the tab part has been
  // cut off.
  std::string s;
  const char* p = text;
  // Only a mark in the first position is dropped; an "@" or "*" further on belongs to the text.
  if (*p == '@' || *p == '*') ++p;
  for (; *p && *p != '\t'; ++p) {
    // Matches exactly "(&X)" with any one character for X. The tests run from left to right and
    // stop at the terminating zero, so nothing behind the end of the text is read. Skipping 3 here
    // and 1 in the loop header passes over all four characters.
    if (*p == '(' && p[1] == '&' && p[2] && p[3] == ')') {
      p += 3;
      continue;
    }
    // An ampersand outside such a bracket loses only itself, and the letter behind it stays in the
    // text.
    if (*p != '&') s += *p;
  }
  while (!s.empty() && s.back() == '.') s.pop_back();
  return CString(s.c_str());
}

}  // namespace

// Both accessors return a reference to the table itself, not a copy. The tables are filled during
// static initialisation, so initialisers of globals in other source files must not rely on them.
const std::vector<MenuItem>& VekMainMenu() { return kMenu; }
const std::vector<Accelerator>& VekAccelerators() { return kAccel; }

void RegisterVekResources() {
  // A repeated call does nothing once both the menu and the first toolbar are found; that one
  // toolbar answers for all eight. If either lookup fails, everything is registered again.
  if (AfxFindMenuResource(kVekResource) && AfxFindToolbar(kVekToolbars[0].id)) return;
  AfxRegisterMenu(kVekResource, kMenu);
  AfxRegisterAccelerators(kVekResource, kAccel);
  for (int i = 0; i < 8; ++i) {
    size_t n = 0;
    // Counts the buttons without the separators, because separators have no image in the strip.
    // The plane-element buttons do count: bar 1 has 18 entries, 4 of them 0, which gives 14 images
    // and a strip 224 pixels wide.
    for (UINT id : kBarButtons[i]) n += id != 0;
    // The index i alone pairs id, button list and shade, so kBarButtons must keep the order of
    // kVekToolbars. That order is not the one in the menu: index 4 is 223 with the node buttons
    // and index 5 is 216 with the display buttons.
    AfxRegisterToolbar(kVekToolbars[i].id, ToolbarResource{16, 15, kBarButtons[i]}, ButtonStrip(n, i));
  }
}

// Appends in menu order to what ids already holds; it neither clears the vector nor removes
// duplicates. The recursion passes the same vector down, so the ids of a submenu land between
// those of its neighbours.
void CollectVekMenuIds(const std::vector<MenuItem>& items, std::vector<UINT>& ids) {
  for (const MenuItem& it : items) {
    if (!it.sub.empty())
      CollectVekMenuIds(it.sub, ids);
    else if (it.id)
      ids.push_back(it.id);
  }
}

// Builds the pair in two stages: first from the menu text and kTips, then a description, if there
// is one, replaces the status half or the whole pair.
CString VekCommandTip(UINT id) {
  auto t = kTips.find(id);
  const MenuItem* it = FindItem(kMenu, id);
  CString tip;
  if (t != kTips.end() || it) {
    // Reading t->second is valid here: without a menu item, the condition above holds only if
    // kTips has the id.
    const CString menu = it ? PlainText(it->text) : CString(t->second);
    // The menu text is the status half and kTips the tool tip, each filling in for the other if it
    // is missing. 32977 gives "梁柱信息\n查看梁柱信息", while 32873, which has no menu item, gives its tip
    // twice.
    tip = menu + "\n" + (t != kTips.end() ? CString(t->second) : menu);
  } else {
    for (const VekToolbar& b : kVekToolbars)
      if (b.id == id) tip = CString(b.title) + "\n" + b.title;
  }
  auto d = kDescriptions.find(id);
  if (d == kDescriptions.end()) return tip;
  const CString text(d->second);
  // A line break inside the description means it brings its own tool tip, so the pair built above
  // is dropped entirely.
  if (text.Find('\n') >= 0) return text;
  const int nl = tip.Find('\n');
  // Keeps the tool tip from the first stage behind the longer status text: 333 gets its
  // description, then "梁柱内力计算截面数" from the menu. If the first stage found nothing, the description
  // serves as both halves.
  return text + "\n" + (nl >= 0 ? tip.Mid(nl + 1) : text);
}

// An id outside the cases gives an empty string, which differs from the single space of the two
// status panes.
CString VekString(UINT id) {
  switch (id) {
    case kPaneCoordinates: return "坐标显示，立面下为局部坐标";
    case kPaneStatus:
    case kPaneProgress: return " ";
    case kStringIdlePrompt: return "通过菜单、热键和按钮等方式进行各种操作，操作过程中按ESC或右键快捷菜单可以退出";
    default: return CString();
  }
}

std::vector<UINT> CleanToolbarButtons(const std::vector<UINT>& buttons) {
  // Plane-element buttons have to go before the separators are looked at, since taking them out is
  // what brings separators together or leaves one at the end. In bar 1, removing 300 and 301
  // leaves two zeros side by side.
  std::vector<UINT> kept;
  for (UINT id : buttons) {
    bool plane = false;
    for (UINT p : kPlaneElementButtons) plane |= id == p;
    if (!plane) kept.push_back(id);
  }
  // From the last button to the first; `separatorFollows` starts set, so a trailing separator goes.
  std::vector<UINT> out;
  bool separatorFollows = true;
  // The index is tested before it is decremented, so the unsigned counter stops after element 0
  // and an empty list skips the loop. For {32876, 0, 0, 32771}, 32771 clears the flag, the second
  // 0 is kept and sets it, the first 0 is dropped, and 32876 clears it again. A separator at the
  // very front stays if a button follows it; a list of zeros alone comes out empty.
  for (size_t i = kept.size(); i-- > 0;) {
    if (kept[i] != 0) {
      separatorFollows = false;
      out.push_back(kept[i]);
    } else if (!separatorFollows) {
      separatorFollows = true;
      out.push_back(0);
    }
  }
  // The buttons were collected from back to front, so the reverse iterators restore the toolbar's
  // order.
  return std::vector<UINT>(out.rbegin(), out.rend());
}
