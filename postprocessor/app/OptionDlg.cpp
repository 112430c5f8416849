// OptionDlg: the display parameters dialog.
#include "app/OptionDlg.h"

#include <cmath>
#include <string>

#include "doc/ResultDisplay.h"
#include "doc/Settings.h"
#include "base/CString.h"

// Edits the display parameters as a working copy: the constructor loads the members from the
// display options and the stress contour, DoDataExchange moves them to and from the controls, and
// OnOK writes them back. Nothing is stored until the exchange has passed every range check and the
// shell directions have been repaired. The colour count is held as a list index meanwhile, with
// this table giving the count of each entry and ColorIndex going the other way.
const int kColorCounts[3] = {10, 20, 191};

namespace {

// Entry of the colour list for a stored count (any other count shows the last entry).
int ColorIndex(int count) { return count == 10 ? 0 : count == 20 ? 1 : 2; }

// Sums the absolute components instead of taking the length, which is enough to tell a zero
// direction from a usable one.
bool Tiny(const double* d) { return std::fabs(d[0]) + std::fabs(d[1]) + std::fabs(d[2]) < 0.00001; }
// Tests the cross product of a and b, which vanishes for parallel vectors, opposite ones included:
// (0,0,1) and (0,0,-2) count as parallel. The limit is absolute, so the lengths of the vectors
// affect the result.
bool Parallel(const double* a, const double* b) {
  const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  return std::fabs(c[0]) <= 0.001 && std::fabs(c[1]) <= 0.001 && std::fabs(c[2]) <= 0.001;
}

}  // namespace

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
  // Only negative offsets are accepted; zero is refused as well.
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
  // The directions are checked only while they are in use; with the box cleared they are stored as
  // typed.
  if (m_redefShDir) {
    // Unusable directions fall back to the vertical d1 and the x spare direction.
    if (Tiny(m_shDir)) m_shDir[0] = 0, m_shDir[1] = 0, m_shDir[2] = 1;
    if (Tiny(m_shDir + 3)) m_shDir[3] = 1, m_shDir[4] = 0, m_shDir[5] = 0;
    // This comes after the zero checks because their fallbacks can themselves be parallel to the
    // other direction. With (1,0,0) entered and the second left at zero, the second becomes
    // (1,0,0) too, and here both are replaced by z and x.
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
  // An index outside 0 to 2, such as -1 for no selection, stores the last count, 191, and keeps
  // the table access in range. A stored count other than 10 or 20 therefore also becomes 191 on
  // OK.
  o.wire = b(m_wire), o.legend = b(m_legend),
  o.colornum = static_cast<uint8_t>(kColorCounts[m_colorIndex < 0 || m_colorIndex > 2 ? 2 : m_colorIndex]);
  o.FLenPer = static_cast<int16_t>(m_FLenPer), o.FOnPlane = b(m_FOnPlane), o.forceText = b(m_forceText);
  o.maxFText = b(m_maxFText), o.fTPerpend = b(m_fTPerpend), o.redefShDir = b(m_redefShDir);
  EndDialog(IDOK);
}
