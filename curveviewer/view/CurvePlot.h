// CurvePlot: the plot of the document's shown curves on a device rectangle: frame, scale
// lines and labels, curves (polylines or smoothed), point markers and the legend.
#pragma once
#include "gdi/CDC.h"

class CReadDoc;

#include <vector>

// The scale values of a range: the multiples of a round step (1, 2 or 5 times a power of ten)
// that lie within [low, high], the step chosen as the smallest round one that gives at most
// `most` intervals over the range (at least 1 interval is asked for). A value that would print
// as a rounding residue of zero is exactly 0. Empty when the range is empty or not finite.
std::vector<double> RoundScaleValues(double low, double high, int most);

// The plot rectangle inside the device rectangle for text height h (pixels).
CRect PlotRect(const CRect& device, int h);
void DrawCurvePlot(CDC* pDC, const CReadDoc& doc, const CRect& device);
