// CDC: a raster device context on a CDib: current pen, brush, font, text colour and
// alignment, background mode and the binary raster operation (ROP2) of every stroke.
// Lines follow the classic rules: LineTo draws from the current position up to but not
// including the end point; cosmetic styled pens keep their dash phase along a polyline.
#pragma once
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

#define PATCOPY 0x00F00021
#define SRCCOPY 0x00CC0020

class CDC {
public:
  CDC() = default;
  explicit CDC(CDib* dib) { Attach(dib); }
  void Attach(CDib* dib);
  CDib* GetDib() const { return m_dib; }

  CPen* SelectObject(CPen* p);
  CBrush* SelectObject(CBrush* b);
  CFont* SelectObject(CFont* f);
  int SetROP2(int mode) { int o = m_rop; m_rop = mode; return o; }
  int GetROP2() const { return m_rop; }
  COLORREF SetTextColor(COLORREF c) { COLORREF o = m_textColor; m_textColor = c; return o; }
  COLORREF SetBkColor(COLORREF c) { COLORREF o = m_bkColor; m_bkColor = c; return o; }
  int SetBkMode(int m) { int o = m_bkMode; m_bkMode = m; return o; }
  UINT SetTextAlign(UINT a) { UINT o = m_align; m_align = a; return o; }

  CPoint MoveTo(int x, int y);
  CPoint MoveTo(CPoint p) { return MoveTo(p.x, p.y); }
  BOOL LineTo(int x, int y);
  BOOL LineTo(CPoint p) { return LineTo(p.x, p.y); }
  CPoint GetCurrentPosition() const { return m_pos; }
  BOOL Polyline(const CPoint* pts, int n);
  BOOL Rectangle(int l, int t, int r, int b);
  void FillSolidRect(const CRect& r, COLORREF c);
  void FillRect(const CRect& r, CBrush* b);
  BOOL PatBlt(int x, int y, int w, int h, DWORD rop);
  BOOL TextOut(int x, int y, const CString& s);
  CSize GetTextExtent(const CString& s);
  int GetDeviceCaps(int index) const;
  int GetClipBox(CRect* r) const;
  void SetClipRect(const CRect& r) { m_clip = r; m_hasClip = true; }

  // Printing: device resolution and page size differ from the screen's.
  bool m_bPrinting = false;
  int m_logPixelsY = 96;

private:
  void Plot(int x, int y, COLORREF c);
  void PenDot(int x, int y);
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
  int m_dashPhase = 0;
  CRect m_clip;
  bool m_hasClip = false;
};
