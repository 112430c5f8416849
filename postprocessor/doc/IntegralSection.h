// postprocessor/doc/IntegralSection: an integration item against the model: its resultants from the
// job's results (IntegralItem::Recompute, defined here), a new item of a table, the vertical
// rectangle through the solids.
#pragma once

#include "doc/IntegralItem.h"

// Adds the item under a new number (visible, resultants computed) unless an equal item exists.
// Returns the new number, or 0 when an equal item was there (nothing changes).
int CreateIntegralItem(CSortedIDVector<IntegralItem>& table, IntegralItem item);
// A vertical rectangle from a picked line P1 P2 through the solids: the region of the solids' section
// boxes (in the vertical plane through the line) that joins the solid the line touches. 1 with the
// rectangle in `item`; 0 with the message shown (a vertical line, or no solid at the line).
int MakeVerticalRectangle(const double* p1, const double* p2, IntegralItem& item);
