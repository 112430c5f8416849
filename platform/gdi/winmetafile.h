// gdi/winmetafile: a device context that records its drawing as a Windows metafile (the 16-bit
// format that the plain clipboard metafile and *.wmf files hold).
//
// CWinMetaFileDC takes the same GDI calls as the enhanced recorder (gdi/metafile.h) and keeps
// them as 16-bit metafile records. Little-endian throughout; sizes count 16-bit words:
//
//   placeable header (files only, 22 bytes): key 0x9AC6CDD7, handle 0, bounding box left, top,
//                    right, bottom (int16, logical units), units per inch, reserved 0, and the
//                    checksum: the XOR of the ten 16-bit words before it
//   META_HEADER      type (1 memory, 2 disk), header size 9, version 0x0300, metafile size in
//                    words (the placeable header not counted), the largest number of objects
//                    alive at once, the largest record in words, 0
//   records          size in words (uint32), function (uint16), parameters; coordinates int16,
//                    y before x wherever the format orders them so:
//     META_SETWINDOWORG 0x020B, META_SETWINDOWEXT 0x020C  the picture's frame in pixels
//     META_MOVETO 0x0214, META_LINETO 0x0213, META_POLYLINE 0x0325, META_POLYGON 0x0324,
//     META_RECTANGLE 0x041B, META_ELLIPSE 0x0418, META_SETPIXEL 0x041F
//     META_CREATEPENINDIRECT 0x02FA, META_CREATEBRUSHINDIRECT 0x02FC,
//     META_CREATEFONTINDIRECT 0x02FB (face as GBK bytes, character set GB2312 unless the font
//     names one), META_SELECTOBJECT 0x012D, META_DELETEOBJECT 0x01F0
//     META_SETTEXTCOLOR 0x0209, META_SETBKCOLOR 0x0201, META_SETBKMODE 0x0102,
//     META_SETTEXTALIGN 0x012E
//     META_TEXTOUT 0x0521          the GBK bytes of the text, padded to a word
//     META_EXTTEXTOUT 0x0A32       a solid rectangle: no characters, opaque, over the rectangle
//     META_EOF 0x0000              always last
//
// A created object takes the lowest free slot of the object table, as a player assigns them; the
// object this context made before of that kind is deleted after the new one is selected. Points
// beyond the 16-bit range are clamped. A metafile for a file is written through MetafileTarget:
// whole or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gdi/CDC.h"
#include "gdi/metafile.h"

// Clipboard format of a metafile picture: the 16-byte block (mapping mode, x extent, y extent,
// int32 each, and a handle field written 0) followed by the memory metafile's bytes.
#define CF_METAFILEPICT 3

// A closed Windows metafile: its bytes (with the placeable header when it went to a file) and
// the file it was written to (empty: in memory).
struct CWinMetaFile {
  std::vector<uint8_t> bytes;
  std::string path;
};
using HMETAFILE = CWinMetaFile*;

// Frees the handle; the file of a metafile on disk stays.
BOOL DeleteMetaFile(HMETAFILE h);

// The metafile picture block of the clipboard for a memory metafile drawn in pixels (mapping
// mode 1) over width x height.
std::vector<uint8_t> MetafilePictureBlock(const CWinMetaFile& mf, int width, int height);

class CWinMetaFileDC : public CDC {
 public:
  CWinMetaFileDC() = default;
  ~CWinMetaFileDC() override = default;
  CWinMetaFileDC(const CWinMetaFileDC&) = delete;
  CWinMetaFileDC& operator=(const CWinMetaFileDC&) = delete;

  // Starts the metafile. `ref` is the attribute context (its resolution gives the units per
  // inch; null: 96); `fileName` null keeps the metafile in memory, otherwise the scratch file
  // beside it is made now (FALSE, the reason in LastError, when it cannot be); `frame` (pixels)
  // is the picture's window and bounding box.
  BOOL Create(CDC* ref, const char* fileName, const CRect& frame);
  // META_EOF, the header completed, the file written. The handle (free it with DeleteMetaFile),
  // or null when writing failed (LastError says why; no file is left, an older one is untouched).
  HMETAFILE Close();
  const std::string& LastError() const { return m_error; }

  CPen* SelectObject(CPen* p) override;
  CBrush* SelectObject(CBrush* b) override;
  CFont* SelectObject(CFont* f) override;
  COLORREF SetTextColor(COLORREF c) override;
  COLORREF SetBkColor(COLORREF c) override;
  int SetBkMode(int m) override;
  UINT SetTextAlign(UINT a) override;
  CPoint MoveTo(int x, int y) override;
  BOOL LineTo(int x, int y) override;
  BOOL Polyline(const CPoint* pts, int n) override;
  BOOL Polygon(const CPoint* pts, int n) override;
  BOOL Rectangle(int l, int t, int r, int b) override;
  void FillSolidRect(const CRect& r, COLORREF c) override;
  BOOL TextOut(int x, int y, const CString& s) override;
  BOOL Ellipse(int l, int t, int r, int b) override;
  COLORREF SetPixel(int x, int y, COLORREF c) override;
  int GetDeviceCaps(int index) const override;

 private:
  void Begin(uint16_t function);
  void End();
  void W(int v);  // one 16-bit word (clamped to the int16 range when signed values overflow)
  void U16(uint16_t v);
  void U32(uint32_t v);
  void Poly(uint16_t function, const CPoint* pts, int n);
  // Records the creation of an object of `kind` (0 pen, 1 brush, 2 font) whose parameters the
  // caller wrote after Begin, selects it and deletes the object of that kind made before.
  void Created(int kind);

  std::vector<uint8_t> m_out;  // from META_HEADER on
  size_t m_start = 0;
  uint32_t m_maxRecord = 0;  // words
  bool m_open = false;
  MetafileTarget m_file;
  std::string m_error;
  int m_dpi = 96;
  CRect m_frame;
  std::vector<bool> m_slots;  // object table: slot in use
  size_t m_maxSlots = 0;
  int m_selected[3] = {-1, -1, -1};  // slot of our object selected per kind, -1: none
};
