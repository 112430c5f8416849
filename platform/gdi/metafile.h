// gdi/metafile: a device context that records its drawing as an enhanced metafile.
//
// CMetaFileDC takes the GDI calls of a painter (lines, polylines, polygons, rectangles,
// ellipses, pixels, texts, pens, brushes, fonts, colours, background mode, text alignment) and
// keeps them as records of the enhanced-metafile format in memory. The byte stream is the
// standard one, little-endian throughout, every record a multiple of 4 bytes long:
//
//   EMR_HEADER (type 1)          bounds (inclusive pixels drawn), frame (0.01 mm), " EMF",
//                                version 0x10000, file size, record count, handle count,
//                                description (UTF-16, "text\0\0"), device size in pixels and mm,
//                                the size in micrometres
//   EMR_MOVETOEX 27, EMR_LINETO 54, EMR_POLYLINE16 87, EMR_POLYGON16 86, EMR_RECTANGLE 43,
//   EMR_ELLIPSE 42, EMR_SETPIXELV 15
//   EMR_CREATEPEN 38, EMR_CREATEBRUSHINDIRECT 39, EMR_EXTCREATEFONTINDIRECTW 82 (a LOGFONTW),
//   EMR_SELECTOBJECT 37, EMR_DELETEOBJECT 40
//   EMR_SETTEXTCOLOR 24, EMR_SETBKCOLOR 25, EMR_SETBKMODE 18, EMR_SETTEXTALIGN 22
//   EMR_EXTTEXTOUTW 84           UTF-16 text (converted from the system's GBK), one advance
//                                per character; a solid rectangle is an opaque empty text
//   EMR_EOF 14                   always last
//
// Selecting a pen, brush or font creates an object in the handle table, selects it and deletes
// the one this context made before (an object is never deleted while selected). The header is
// filled in when the metafile is closed.
//
// A metafile made for a file is written on Close to a scratch file beside the target and renamed
// over it only when every byte is written (MetafileTarget), so a failed output leaves no half file
// and an older file of that name untouched. The context only records: it draws no pixels of its own, while
// its pen, brush, font, colours and position follow the calls as a raster context's would.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/wholefile.h"
#include "gdi/CDC.h"

// Clipboard format of an enhanced metafile (the bytes of the metafile).
#define CF_ENHMETAFILE 14

// The file of a metafile, written whole or not at all (WholeFileWriter): Open makes the scratch
// file beside the target, so that a target that cannot be written is refused before anything is
// drawn; Commit writes the bytes and renames the scratch file over the target (a device is written
// in place, every write checked). A target never committed keeps its old contents, and the scratch
// file goes with the object.
class MetafileTarget {
 public:
  MetafileTarget() = default;
  ~MetafileTarget() { Abandon(); }
  MetafileTarget(const MetafileTarget&) = delete;
  MetafileTarget& operator=(const MetafileTarget&) = delete;
  // False, the reason in `error`, when the name is empty or the scratch file cannot be made.
  bool Open(const char* fileName, std::string& error);
  // False, the reason in `error`, when a byte could not be written; nothing is left behind then.
  bool Commit(const std::vector<uint8_t>& bytes, std::string& error);
  void Abandon();
  bool IsOpen() const { return m_file.IsOpen(); }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
  WholeFileWriter m_file;
};

// A closed enhanced metafile: its bytes, and the file it was written to (empty: in memory).
struct CEnhMetaFile {
  std::vector<uint8_t> bytes;
  std::string path;
};
using HENHMETAFILE = CEnhMetaFile*;

// Frees the handle; the file of a metafile on disk stays.
BOOL DeleteEnhMetaFile(HENHMETAFILE h);

class CMetaFileDC : public CDC {
 public:
  CMetaFileDC() = default;
  ~CMetaFileDC() override;
  CMetaFileDC(const CMetaFileDC&) = delete;
  CMetaFileDC& operator=(const CMetaFileDC&) = delete;

  // Starts the metafile. `ref` is the attribute context (its resolution and size describe the
  // device; null: 96 pixels per inch, 1024 x 768); `fileName` null keeps the metafile in memory,
  // otherwise the scratch file beside it is created now (FALSE, the reason in LastError, when it
  // cannot be); `bounds` (pixels) is the picture's frame, null: the bounds of what is drawn.
  BOOL CreateEnhanced(CDC* ref, const char* fileName, const CRect* bounds, const char* description);
  // Ends the recording: EMR_EOF, the header completed, the file written and renamed into place.
  // The handle (free it with DeleteEnhMetaFile), or null when writing failed (LastError says why;
  // no file is left at the target, an older one is untouched).
  HENHMETAFILE Close();
  const std::string& LastError() const { return m_error; }
  // Records so far, the header included.
  uint32_t RecordCount() const { return m_records; }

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
  void Begin(uint32_t type);
  void End();
  void U32(uint32_t v);
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void U16(uint16_t v);
  void Grow(int x, int y);
  void Poly16(uint32_t type, const CPoint* pts, int n);
  // Creates the object of `kind` (0 pen, 1 brush, 2 font) by the record the caller writes into
  // a new handle, selects it and deletes the previous object of that kind.
  void Replace(int kind, uint32_t handle);
  uint32_t NewHandle();

  std::vector<uint8_t> m_out;
  size_t m_start = 0;  // where the record being written begins
  uint32_t m_records = 0;
  bool m_open = false;
  MetafileTarget m_file;
  std::string m_error;
  std::string m_description;
  int m_devW = 1024, m_devH = 768, m_dpi = 96;
  bool m_hasFrame = false;
  CRect m_frame;
  int m_l = 0, m_t = 0, m_r = -1, m_b = -1;  // bounds drawn (inclusive); empty while r < l
  uint32_t m_selected[3] = {0, 0, 0};        // handle of our object selected per kind, 0: none
  std::vector<uint32_t> m_free;              // deleted handle indices, reused
  uint32_t m_handles = 1;                    // handle table size (index 0 is the metafile)
  UINT m_textAlign = TA_LEFT | TA_TOP;
};
