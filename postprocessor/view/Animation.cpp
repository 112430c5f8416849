// postprocessor/view/Animation: playback order of the frame files.
#include "view/Animation.h"

int NextAnimationFrame(int mode, int frameCount, int f) {
  const int N = frameCount;
  if (N <= 1) return 1;
  if (mode == 15) return f + 1 > N ? 1 : f + 1;
  if (f >= 0) return f + 1 > N ? -N : f + 1;
  return f + 1 >= 0 ? 2 : f + 1;
}
