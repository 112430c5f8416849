// CurvePlot: the plot of the document's shown curves on a device rectangle: frame, scale
// lines and labels, curves (polylines or smoothed), point markers and the legend.
#pragma once
#include "gdi/CDC.h"

class CReadDoc;

// The plot rectangle inside the device rectangle for text height h (pixels).
CRect PlotRect(const CRect& device, int h);
void DrawCurvePlot(CDC* pDC, const CReadDoc& doc, const CRect& device);
