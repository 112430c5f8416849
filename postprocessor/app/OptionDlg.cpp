// OptionDlg: the display parameters dialog.
#include "app/OptionDlg.h"

#include <cmath>
#include <string>

#include "doc/ResultDisplay.h"
#include "doc/Settings.h"
#include "base/CString.h"

const int kColorCounts[3] = {10, 20, 191};

namespace {

using W = WndKind;
DlgItemTemplate Label(const char* text, int x, int y, int cx, int cy = 10) {
  return {W::Static, 0xFFFF, text, x, y, cx, cy, false, {}};
}
DlgItemTemplate Check(UINT id, const char* text, int x, int y, int cx) {
  return {W::CheckBox, id, text, x, y, cx, 10, true, {}};
}
DlgItemTemplate Edit(UINT id, int x, int y, int cx = 50) { return {W::Edit, id, "", x, y, cx, 12, true, {}}; }

// Entry of the colour list for a stored count (any other count shows the last entry).
int ColorIndex(int count) { return count == 10 ? 0 : count == 20 ? 1 : 2; }

bool Tiny(const double* d) { return std::fabs(d[0]) + std::fabs(d[1]) + std::fabs(d[2]) < 0.00001; }
bool Parallel(const double* a, const double* b) {
  const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  return std::fabs(c[0]) <= 0.001 && std::fabs(c[1]) <= 0.001 && std::fabs(c[2]) <= 0.001;
}

}  // namespace

const DlgTemplate kOptionDlgTpl = {
    "显示参数设置对话框",
    420,
    330,
    {Label("字符大小(单位为当前长度单位)", 8, 8, 130),
     Edit(kOptCharSize, 140, 6),
     Check(kOptHide, "消除隐藏线和面(显示速度会变慢)", 200, 8, 210),
     Label("动画间隔(毫秒)", 8, 24, 130),
     Edit(kOptTimeG, 140, 22),
     Label("模拟动画的画面数", 8, 40, 130),
     Edit(kOptPicD, 140, 38),
     Label("最大位移对应的屏幕象素点数", 8, 56, 130),
     Edit(kOptMaxD, 140, 54),
     Check(kOptDispCurve, "曲线绘制梁柱变形(弯矩放松时不正确)", 200, 24, 210),
     Check(kOptOrgStruct, "显示结构变形之前的结构", 200, 40, 210),
     Check(kOptFoutside, "在立面工作平台下，三维实体必须处在立面的背后才能显示三维实体的某个面", 8, 74, 404),
     Check(kOptPerpElev, "切换到立面时自动把视角调整为垂直于立面", 8, 88, 404),
     Check(kOptColumnRect, "上端节点处在立面上的一维单元显示成矩形框", 8, 102, 404),
     Check(kOptWallLine, "上端两个节点处在立面上的墙显示成线条状", 8, 116, 404),
     Check(kOptWire, "显示单元填充的边界", 8, 130, 120),
     Label("边界移动的深度值", 140, 130, 80),
     Edit(kOptWireOffset, 222, 128, 80),
     Label(
         "深度值必须为负数,如果本该被隐藏的边界被显示了,可调大此数(绝对值变小)；如果本该显示的边界没被显示,可调小此数。"
         "工具栏上有两个相应的按钮。",
         8, 144, 404, 20),
     Check(kOptUserRange, "设置应力云图显示应力值的范围", 8, 168, 150),
     Label("最小值", 160, 168, 30),
     Edit(kOptUserMin, 192, 166),
     Label("最大值", 250, 168, 30),
     Edit(kOptUserMax, 282, 166),
     Check(kOptLegend, "显示颜色－数值对照表", 8, 184, 150),
     Label("所用的颜色数：", 160, 184, 60),
     {W::ComboList, kOptColorNum, "", 222, 182, 60, 40, true, {"10种颜色", "20种颜色", "191种颜色"}},
     Label("最大尺寸对应于结构最大跨度的百分比:", 8, 202, 160),
     Edit(kOptFLenPer, 170, 200, 40),
     Check(kOptFOnPlane, "立面工作平台下,内力图画在立面内", 220, 202, 190),
     Check(kOptForceText, "标上内力值", 8, 216, 80),
     Check(kOptMaxFText, "只标上绝对值最大的内力值", 92, 216, 130),
     Check(kOptFTPerpend, "文字垂直于一维单元", 226, 216, 120),
     Check(kOptRedefShDir, "重新定义局部坐标系", 8, 234, 120),
     Label("d1的方向坐标", 8, 248, 70),
     Edit(kOptShDir, 80, 246, 40),
     Edit(kOptShDir + 1, 124, 246, 40),
     Edit(kOptShDir + 2, 168, 246, 40),
     Label("备用方向", 214, 248, 40),
     Edit(kOptShDir + 3, 256, 246, 40),
     Edit(kOptShDir + 4, 300, 246, 40),
     Edit(kOptShDir + 5, 344, 246, 40),
     Label("提示:方向d1在板壳上的投影就是1方向,与之垂直的方向为2方向,3方向保持不变。若d1垂直板壳,则d1选用备用方向。"
           "两个方向不能相同。",
           8, 264, 404, 20),
     {W::Button, IDOK, "确定", 300, 310, 50, 14, true, {}},
     {W::Button, IDCANCEL, "取消", 360, 310, 50, 14, true, {}}}};

BEGIN_MESSAGE_MAP(COptionDlg, CMyDialog)
END_MESSAGE_MAP()

COptionDlg::COptionDlg(CWnd* parent) : CMyDialog(&kOptionDlgTpl, parent) {
  const DisplayOptions& o = PostaSettings().options;
  const StressContour& s = TheResultDisplay().stress;
  m_oldFLenPer = o.FLenPer;
  m_charSize = o.charSize;
  m_wireOffset = o.wireOffset;
  m_userMin = s.userMin;
  m_userMax = s.userMax;
  for (int i = 0; i < 6; ++i) m_shDir[i] = o.ShDir[i];
  m_hide = o.hide, m_timeG = o.timeG, m_picD = o.picD, m_maxD = o.maxD, m_dispCurve = o.dispCurve;
  m_orgStruct = o.orgStruct, m_foutside = o.foutside, m_perpElev = o.perpElev, m_columnRect = o.columnRect;
  m_wallLine = o.wallLine, m_wire = o.wire, m_userRange = s.userRange, m_legend = o.legend;
  m_colorIndex = ColorIndex(o.colornum), m_FLenPer = o.FLenPer, m_FOnPlane = o.FOnPlane, m_forceText = o.forceText;
  m_maxFText = o.maxFText, m_fTPerpend = o.fTPerpend, m_redefShDir = o.redefShDir;
}

void COptionDlg::DoDataExchange(CDataExchange* pDX) {
  TextInRange(pDX, kOptCharSize, m_charSize, 1e-8, 10000000.0);
  DDX_Check(pDX, kOptHide, m_hide);
  TextInRange(pDX, kOptTimeG, m_timeG, 0, 500);
  TextInRange(pDX, kOptPicD, m_picD, 2, 20);
  // Kept in 16 bits: a larger count would wrap.
  TextInRange(pDX, kOptMaxD, m_maxD, 0, 32767);
  DDX_Check(pDX, kOptDispCurve, m_dispCurve);
  DDX_Check(pDX, kOptOrgStruct, m_orgStruct);
  DDX_Check(pDX, kOptFoutside, m_foutside);
  DDX_Check(pDX, kOptPerpElev, m_perpElev);
  DDX_Check(pDX, kOptColumnRect, m_columnRect);
  DDX_Check(pDX, kOptWallLine, m_wallLine);
  DDX_Check(pDX, kOptWire, m_wire);
  TextInRange(pDX, kOptWireOffset, m_wireOffset, -1e50, -0.00001);
  DDX_Check(pDX, kOptUserRange, m_userRange);
  DDX_Text(pDX, kOptUserMin, m_userMin);
  DDX_Text(pDX, kOptUserMax, m_userMax);
  DDX_Check(pDX, kOptLegend, m_legend);
  DDX_CBIndex(pDX, kOptColorNum, m_colorIndex);
  TextInRange(pDX, kOptFLenPer, m_FLenPer, 1, 200);
  DDX_Check(pDX, kOptFOnPlane, m_FOnPlane);
  DDX_Check(pDX, kOptForceText, m_forceText);
  DDX_Check(pDX, kOptMaxFText, m_maxFText);
  DDX_Check(pDX, kOptFTPerpend, m_fTPerpend);
  DDX_Check(pDX, kOptRedefShDir, m_redefShDir);
  for (int i = 0; i < 6; ++i) DDX_Text(pDX, kOptShDir + i, m_shDir[i]);
}

void COptionDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_userMin > m_userMax) std::swap(m_userMin, m_userMax);
  if (m_redefShDir) {
    // Unusable directions fall back to the vertical d1 and the x spare direction.
    if (Tiny(m_shDir)) m_shDir[0] = 0, m_shDir[1] = 0, m_shDir[2] = 1;
    if (Tiny(m_shDir + 3)) m_shDir[3] = 1, m_shDir[4] = 0, m_shDir[5] = 0;
    if (Parallel(m_shDir, m_shDir + 3)) {
      const double d[6] = {0, 0, 1, 1, 0, 0};
      std::copy(d, d + 6, m_shDir);
    }
  }
  DisplayOptions& o = PostaSettings().options;
  StressContour& s = TheResultDisplay().stress;
  auto b = [](int v) { return static_cast<uint8_t>(v != 0); };
  o.charSize = static_cast<float>(m_charSize);
  o.wireOffset = m_wireOffset;
  s.userMin = m_userMin, s.userMax = m_userMax, s.userRange = b(m_userRange);
  for (int i = 0; i < 6; ++i) o.ShDir[i] = m_shDir[i];
  o.hide = b(m_hide), o.timeG = static_cast<int16_t>(m_timeG), o.picD = static_cast<int16_t>(m_picD);
  o.maxD = static_cast<int16_t>(m_maxD), o.dispCurve = b(m_dispCurve), o.orgStruct = b(m_orgStruct);
  o.foutside = b(m_foutside), o.perpElev = b(m_perpElev), o.columnRect = b(m_columnRect), o.wallLine = b(m_wallLine);
  o.wire = b(m_wire), o.legend = b(m_legend),
  o.colornum = static_cast<uint8_t>(kColorCounts[m_colorIndex < 0 || m_colorIndex > 2 ? 2 : m_colorIndex]);
  o.FLenPer = static_cast<int16_t>(m_FLenPer), o.FOnPlane = b(m_FOnPlane), o.forceText = b(m_forceText);
  o.maxFText = b(m_maxFText), o.fTPerpend = b(m_fTPerpend), o.redefShDir = b(m_redefShDir);
  EndDialog(IDOK);
}
