// libFuzzer target of the picture readers: KAVEL_FUZZ_KIND=BMP or GIF holds every input to one
// reader; otherwise the first byte chooses (even BMP, odd GIF) and the rest is the file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "gdi/gifcoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* kind = std::getenv("KAVEL_FUZZ_KIND");
  bool gif;
  if (kind && std::strcmp(kind, "BMP") == 0)
    gif = false;
  else if (kind && std::strcmp(kind, "GIF") == 0)
    gif = true;
  else {
    if (size == 0) return 0;
    gif = data[0] & 1;
    ++data;
    --size;
  }
  DibImage pic;
  if (gif) {
    for (int frame : {0, 1}) {
      GifLzwCoder g;
      g.frame = frame;
      if (g.ReadGif(data, size) && (size_t)g.Width() * g.Height() <= (1u << 20)) {
        // Whatever was read must be a consistent picture that can be written again (small ones:
        // writing a huge true-colour picture is slow, not wrong).
        std::vector<unsigned char> out;
        GifLzwCoder w;
        w.WriteGif(out, g);
        volatile COLORREF c = g.GetPixelColor(g.Width() - 1, g.Height() - 1);
        (void)c;
      }
    }
  } else if (pic.ReadBmp(data, size)) {
    std::vector<unsigned char> out = pic.BmpBytes();
    volatile COLORREF c = pic.GetPixelColor(pic.Width() - 1, 0);
    (void)c;
    if (pic.Width() * (size_t)pic.Height() < 4096) pic.ConvertDepth(8);
  }
  return 0;
}
