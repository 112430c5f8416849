// gifcoder: the GIF coder, and picture files of either format (BMP or GIF) read and written
// by type.
#pragma once
#include <cstddef>
#include <string>
#include <vector>
#include "gdi/dibimage.h"

// GIF reading (GIF87a, GIF89a: one frame, interlace, transparency, frame composition) and
// GIF89a writing with LZW-coded data; pictures of more than 8 bits are written as true-colour
// tiles of 17 x 15 pixels, each with its own local colour table.
class GifLzwCoder : public DibImage {
 public:
  GifLzwCoder() : DibImage(2) {}
  std::string comment;
  int loopCount = 0;
  int disposal = 0;

  // Reads frame `frame` of a GIF file held in memory into this picture.
  bool ReadGif(const unsigned char* data, size_t n);
  // Writes `pic` as a GIF file.
  bool WriteGif(std::vector<unsigned char>& out, const DibImage& pic);
  void SetLoopCount(int n) { loopCount = n; }
  void WriteLoopBlock(std::vector<unsigned char>& out) const;
  // LZW codes of the palette indexes of pic (top row first) in sub-blocks, preceded by the
  // minimum code size byte and followed by the block terminator.
  void Encode(int initBits, std::vector<unsigned char>& out, const DibImage& pic, int x0 = 0, int y0 = 0, int w = -1,
              int h = -1, const std::vector<unsigned char>* indexes = nullptr);
  void PutCode(int code);

 private:
  std::vector<unsigned char>* m_out = nullptr;
  unsigned char m_sub[256];
  int m_subLen = 0;
  uint32_t m_accum = 0;
  int m_bits = 0, m_width = 0;
  void FlushSub();
};

// A picture file read into `pic`; type hint 1 BMP, 2 GIF, other: try BMP then GIF. A GIF reads
// frame `pic.frame` and sets `pic.frameCount`; a failed read leaves the reason in `pic.lastError`.
bool ReadPictureFile(DibImage& pic, const char* path, int typeHint);
bool ReadPictureBytes(DibImage& pic, const unsigned char* data, size_t n, int typeHint);
// Writes `pic` as a file of type 1 BMP or 2 GIF (the path the file system's), whole or not at all
// (WholeFileWriter); false, the reason in `error` when given, for another type or when the file
// fails.
bool WritePictureFile(const DibImage& pic, const char* path, int type, std::string* error = nullptr);

// Animated GIF of the frame files named (BMP or GIF each): the first frame's palette is the
// global table; every frame is written with the delay of `delayCs` hundredths of a second and
// loops forever. False (the file left empty) without names.
bool WriteAnimatedGif(const char* path, const std::vector<std::string>& names, int delayCs);
