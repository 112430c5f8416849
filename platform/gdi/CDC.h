// CDC: a raster device context on a CDib: current pen, brush, font, text colour and
// alignment, background mode and the binary raster operation (ROP2) of every stroke.
// Lines follow the classic rules: LineTo draws from the current position up to but not
// including the end point; cosmetic styled pens keep their dash phase along a polyline.
// Every primitive works only over the pixels of its extent that can reach the drawable box
// (the bitmap, cut down to the clip rectangle), so geometry far outside the picture costs
// nothing, and all coordinate arithmetic is 64-bit: any int coordinate is safe.
#pragma once
#include <cstdint>
#include "base/CString.h"
#include "base/geometry.h"
#include "gdi/CDib.h"
#include "gdi/gdiobj.h"

#define R2_BLACK 1
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTXORPEN 10
#define R2_COPYPEN 13
#define R2_WHITE 16

#define TRANSPARENT 1
#define OPAQUE 2

#define TA_LEFT 0
#define TA_TOP 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_BOTTOM 8
#define TA_BASELINE 24

#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define HORZRES 8
#define VERTRES 10

// Edges of DrawEdge: raised and sunken halves of the outer and inner borders.
#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_RECT 0x000F
#define BF_MIDDLE 0x0800
// Text of DrawText: one line, placed in a rectangle.
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_SINGLELINE 0x0020
#define DT_NOCLIP 0x0100

struct TEXTMETRIC {
  int tmHeight = 0, tmAscent = 0, tmDescent = 0, tmAveCharWidth = 0;
};

// The colours and sizes of the desktop scheme the programs draw with.
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWTEXT 8
#define COLOR_MENUTEXT 7
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DLIGHT 22
COLORREF GetSysColor(int index);
#define SM_CYCAPTION 4
#define SM_CYMENU 15
#define SM_CYHSCROLL 3
int GetSystemMetrics(int index);

#define PATCOPY 0x00F00021
#define SRCCOPY 0x00CC0020

class CDC {
 public:
  CDC() = default;
  explicit CDC(CDib* dib) { Attach(dib); }
  // The drawing calls are virtual so that a recording context (gdi/metafile.h) can take them.
  virtual ~CDC() = default;
  CDC(const CDC&) = default;
  CDC& operator=(const CDC&) = default;
  void Attach(CDib* dib);
  CDib* GetDib() const { return m_dib; }

  virtual CPen* SelectObject(CPen* p);
  virtual CBrush* SelectObject(CBrush* b);
  virtual CFont* SelectObject(CFont* f);
  int SetROP2(int mode) {
    int o = m_rop;
    m_rop = mode;
    return o;
  }
  int GetROP2() const { return m_rop; }
  virtual COLORREF SetTextColor(COLORREF c) {
    COLORREF o = m_textColor;
    m_textColor = c;
    return o;
  }
  virtual COLORREF SetBkColor(COLORREF c) {
    COLORREF o = m_bkColor;
    m_bkColor = c;
    return o;
  }
  virtual int SetBkMode(int m) {
    int o = m_bkMode;
    m_bkMode = m;
    return o;
  }
  virtual UINT SetTextAlign(UINT a) {
    UINT o = m_align;
    m_align = a;
    return o;
  }

  virtual CPoint MoveTo(int x, int y);
  CPoint MoveTo(CPoint p) { return MoveTo(p.x, p.y); }
  virtual BOOL LineTo(int x, int y);
  BOOL LineTo(CPoint p) { return LineTo(p.x, p.y); }
  CPoint GetCurrentPosition() const { return m_pos; }
  virtual BOOL Polyline(const CPoint* pts, int n);
  virtual BOOL Rectangle(int l, int t, int r, int b);
  // A closed polygon: the inside (even-odd rule, pixel centres; rows and columns half-open, so
  // that neighbouring polygons share no pixel) in the brush colour, then the outline with the
  // pen, each with the current raster operation. Fewer than two corners draw nothing.
  virtual BOOL Polygon(const CPoint* pts, int n);
  virtual void FillSolidRect(const CRect& r, COLORREF c);
  void FillRect(const CRect& r, CBrush* b);
  BOOL PatBlt(int x, int y, int w, int h, DWORD rop);
  virtual BOOL TextOut(int x, int y, const CString& s);
  // One line of text in r, aligned by DT_ flags; clipped to r unless DT_NOCLIP.
  int DrawText(const CString& s, const CRect& r, UINT format);
  BOOL GetTextMetrics(TEXTMETRIC* tm);
  // 3-D borders: the top-left lines in tl, the bottom-right ones in br.
  void Draw3dRect(const CRect& r, COLORREF tl, COLORREF br);
  BOOL DrawEdge(CRect r, UINT edge, UINT flags);
  // Filled and outlined ellipse in the bounding box (pen and brush as selected).
  virtual BOOL Ellipse(int l, int t, int r, int b);
  virtual COLORREF SetPixel(int x, int y, COLORREF c) {
    Plot(x, y, c);
    return c;
  }
  COLORREF GetPixel(int x, int y) const { return m_dib ? m_dib->GetPixel(x, y) : 0; }
  void ClearClip() { m_hasClip = false; }
  CSize GetTextExtent(const CString& s);
  virtual int GetDeviceCaps(int index) const;
  int GetClipBox(CRect* r) const;
  void SetClipRect(const CRect& r) {
    m_clip = r;
    m_hasClip = true;
  }

  // Printing: device resolution and page size differ from the screen's.
  bool m_bPrinting = false;
  int m_logPixelsY = 96;

 private:
  // The drawable box, half-open: bitmap [0, width) x [0, height) cut to the clip rectangle.
  // False when nothing can be drawn.
  bool DrawBox(int64_t& l, int64_t& t, int64_t& r, int64_t& b) const;
  void Plot(int x, int y, COLORREF c);
  // The pen's square dot centred on (x, y), cut to the drawable box.
  void PenDot(int64_t x, int64_t y);
  // Pixels [l, r) x [t, b) in colour c with the current ROP, cut to the drawable box.
  void FillBox(int64_t l, int64_t t, int64_t r, int64_t b, COLORREF c);
  int FaceIndex() const;
  CDib* m_dib = nullptr;
  CPen m_stockPen{PS_SOLID, 1, 0};
  CBrush m_stockBrush{RGB(255, 255, 255)};
  CFont m_stockFont;
  CPen* m_pen = &m_stockPen;
  CBrush* m_brush = &m_stockBrush;
  CFont* m_font = &m_stockFont;
  int m_rop = R2_COPYPEN;
  COLORREF m_textColor = 0, m_bkColor = RGB(255, 255, 255);
  int m_bkMode = OPAQUE;
  UINT m_align = TA_LEFT | TA_TOP;
  CPoint m_pos;
  int m_dashPhase = 0;  // pixels stepped since MoveTo, kept modulo the common period of the dash patterns
  CRect m_clip;
  bool m_hasClip = false;
};
