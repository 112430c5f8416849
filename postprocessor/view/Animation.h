// postprocessor/view/Animation: the playback position of an animation's frame files.
//
// Frames are 1..N. A time-history displacement animation (mode 15) loops 1, 2, ..., N, 1, 2, ...;
// every other animation swings 1, 2, ..., N, N, N - 1, ..., 1, 2, ... : the position's sign is the
// direction (negative while running backwards), its magnitude the frame shown.
#pragma once

// The position after f (0 before the first frame) for an animation of `mode` with N frames.
// A swing of one frame stays on frame 1: it has no second frame to turn back through.
int NextAnimationFrame(int mode, int frameCount, int f);
