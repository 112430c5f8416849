// framepick: selection of beam-columns by rectangle, line, polygon and click, on the screen
// positions of their end nodes.
#pragma once

#include "common/elementpick.h"

// Kinds: 'F' every beam-column, 'B' beams only, 'C' elements that are not beams. 'B' and 'C' do
// nothing in a model without storeys. Each returns true when it changed some element.
bool SelectFramesInRect(int left, int top, int right, int bottom, bool toggle, bool storeyRange, char kind);
bool SelectFramesOnLine(int x1, int y1, int x2, int y2, bool toggle, bool storeyRange, char kind);
bool SelectFramesInPolygon(int n, const int* xs, const int* ys, bool toggle, bool storeyRange, char kind);
bool PickFrameAtPoint(int x, int y, bool toggle, bool storeyRange, char kind);
