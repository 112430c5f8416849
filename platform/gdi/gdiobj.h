// gdiobj: pens, brushes and fonts of the raster device.
#pragma once
#include "base/CString.h"
#include "base/afxtypes.h"

#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5

#define FW_NORMAL 400
#define FW_BOLD 700
#define DEFAULT_CHARSET 1
#define GB2312_CHARSET 134

class CGdiObject {
 public:
  virtual ~CGdiObject() = default;
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF c) { CreatePen(style, width, c); }
  BOOL CreatePen(int style, int width, COLORREF c) {
    m_style = style;
    m_width = width < 1 ? 1 : width;
    m_color = c;
    return TRUE;
  }
  int m_style = PS_SOLID;
  int m_width = 1;
  COLORREF m_color = 0;
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF c) { CreateSolidBrush(c); }
  BOOL CreateSolidBrush(COLORREF c) {
    m_color = c;
    m_null = false;
    return TRUE;
  }
  COLORREF m_color = RGB(255, 255, 255);
  bool m_null = false;
};

// The description of a font, compared byte for byte by those that share fonts.
struct LOGFONT {
  int32_t lfHeight = 0, lfWidth = 0, lfEscapement = 0, lfOrientation = 0, lfWeight = 0;
  BYTE lfItalic = 0, lfUnderline = 0, lfStrikeOut = 0, lfCharSet = 0;
  BYTE lfOutPrecision = 0, lfClipPrecision = 0, lfQuality = 0, lfPitchAndFamily = 0;
  char lfFaceName[32] = {};
};

// A font by face name (GBK) and height: a positive height is the cell height (ascent plus
// descent) in pixels, a negative one the character (em) height.
class CFont : public CGdiObject {
 public:
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                  BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                  BYTE pitchAndFamily, const char* faceName) {
    m_height = height;
    m_weight = weight;
    m_escapement = escapement;
    m_face = faceName ? faceName : "";
    return TRUE;
  }
  BOOL CreateFontIndirect(const LOGFONT* lf) {
    m_log = *lf;
    m_log.lfFaceName[sizeof m_log.lfFaceName - 1] = 0;
    m_height = lf->lfHeight ? lf->lfHeight : 16;
    m_weight = lf->lfWeight ? lf->lfWeight : FW_NORMAL;
    m_escapement = lf->lfEscapement;
    m_face = m_log.lfFaceName;
    return TRUE;
  }
  int GetLogFont(LOGFONT* lf) const {
    *lf = m_log;
    return 1;
  }
  int m_height = 16;
  int m_weight = FW_NORMAL;
  int m_escapement = 0;  // tenths of a degree, counter-clockwise: the text's baseline direction
  CString m_face;
  LOGFONT m_log;
};
