// dibimage: the in-memory picture of the pre- and post-processor, a device-independent bitmap
// of 1, 4, 8 or 24 bits per pixel, and its BMP form. The GIF coder and the picture files of
// either format are in gifcoder.h.
//
// Block layout (one allocation, as a packed DIB): the 40-byte information header (size 40,
// width, height, planes 1, bits, compression 0, image size, pixels per metre x and y, colours
// used, colours important), the palette (4 bytes per colour: blue, green, red, 0) and the pixel
// rows, bottom row first, each row padded to a multiple of 4 bytes.
//
// Everything read from a file is checked before use: sizes, counts and offsets must fit the data
// that is there, and no picture larger than kMaxPictureBytes is allocated.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include "base/afxtypes.h"
#include "base/geometry.h"
#include "msg/afxmsg.h"

class CDib;
class CDC;

struct BitmapInfoHeader {
  int32_t size = 40, width = 0, height = 0;
  int16_t planes = 1, bits = 0;
  int32_t compression = 0, imageSize = 0, xPelsPerMeter = 0, yPelsPerMeter = 0, colorsUsed = 0, colorsImportant = 0;
};

class DibImage {
 public:
  static const size_t kMaxPictureBytes = size_t(256) << 20;

  explicit DibImage(int type = 0);
  DibImage(int width, int height, int bits, int type);
  virtual ~DibImage();
  DibImage(const DibImage&) = delete;
  DibImage& operator=(const DibImage&) = delete;

  // Frees the old block; bits become 1, 4, 8 or 24. False (and no picture) when the size is not
  // positive or the picture would exceed kMaxPictureBytes.
  bool Create(int width, int height, int bits, int type);
  void CopyFrom(const DibImage& other, bool copyPixels);
  void TakeOver(DibImage& other);
  void FreeBits();
  // The platform's 32-bit DIB as a 24-bit picture.
  bool FromBitmap(const CDib& dib);
  // Draws the source rectangle of the picture (picture pixels, y counting from the top image row;
  // none: the whole picture) stretched onto the destination (x, y, width, height) of the DC's
  // picture, each destination pixel taking the source pixel its position scales down to
  // (colour on colour). A negative width or height is the picture's own; nothing happens without
  // pixels or a DC, with a zero size, or when the picture is not enabled. Only the part inside
  // the DC's clip box and the clip rectangle (when given) is drawn; pixels of the transparent
  // index leave the destination as it was.
  void Draw(CDC* dc, int x, int y, int width, int height, const CRect* source, const CRect* clip) const;
  void DrawInRect(CDC* dc, const CRect& dest, const CRect* source, const CRect* clip) const {
    Draw(dc, dest.left, dest.top, dest.Width(), dest.Height(), source, clip);
  }

  // BMP file bytes: file header, information header, palette, rows.
  std::vector<unsigned char> BmpBytes() const;
  // Puts the picture on the clipboard as CF_DIB (information header, palette and rows in one
  // block) for the window `owner`, when opening and emptying the clipboard succeed. 0 when the
  // owner is no longer a window or the picture is empty, else the result of closing the clipboard.
  int CopyToClipboard(HWND owner) const;
  bool ReadBmp(const unsigned char* data, size_t n);

  bool IsValid() const { return !m_block.empty(); }
  int Width() const { return m_head.width; }
  int Height() const { return m_head.height; }
  int Bits() const { return m_head.bits; }
  int Colors() const { return m_head.colorsUsed; }
  int BytesPerRow() const { return m_bytesPerRow; }
  int Type() const { return m_type; }
  const BitmapInfoHeader& Header() const { return m_head; }
  unsigned char* Row(int storedRow);  // stored order: 0 is the bottom image row
  const unsigned char* Row(int storedRow) const;
  const std::vector<unsigned char>& Block() const { return m_block; }

  bool IsInside(int x, int y) const { return x >= 0 && y >= 0 && x < Width() && y < Height(); }
  COLORREF GetPaletteColor(int index) const;
  int GetPixelIndex(int x, int y) const;  // y counts from the top image row
  COLORREF GetPixelColor(int x, int y) const;
  void SetPixelIndex(int x, int y, int index);
  void SetPixelColor(int x, int y, COLORREF c);
  int NearestIndex(COLORREF c);
  void SetPalette(int count, const unsigned char* red, const unsigned char* green = nullptr,
                  const unsigned char* blue = nullptr);
  void SetPaletteEntries(int count, const unsigned char* rgbQuads);
  // Converts an uncompressed picture to another depth; false when nothing changed.
  bool ConvertDepth(int bits);
  // Copies the source's palette indexes onto this picture, source pixel (x + j, y + i) onto
  // pixel (j, i), skipping the source's transparent index (a frame placed at (fx, fy) is pasted
  // with x = -fx, y = -fy).
  void PasteTransparent(const DibImage& src, int x, int y);

  // Fields the coders use.
  int transparentIndex = -1;
  COLORREF backgroundColor = 0;
  int frame = 0;
  int frameCount = 0;
  int delay = 0;
  int xDpi = 96, yDpi = 96;
  unsigned char enabled = 1;
  int frameLeft = 0, frameTop = 0;
  int codingMode = 2;
  int cancel = 0;
  std::string lastError;  // internal reason of the last failed read

 protected:
  unsigned char* Palette() { return m_block.data() + 40; }
  const unsigned char* Palette() const { return m_block.data() + 40; }
  void SyncHeader();
  std::vector<unsigned char> m_block;
  BitmapInfoHeader m_head;
  int m_bytesPerRow = 0;
  size_t m_pixelOffset = 0;
  int m_type = 0;
  // nearest-colour cache
  COLORREF m_lastColor = 0;
  int m_lastIndex = 0;
  bool m_cacheValid = false;
};
