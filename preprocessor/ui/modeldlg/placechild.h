// placechild: the child window of a dialog (a grid, a strip of picture cells) made over the inside
// of a frame control when the dialog starts, or the dialog cancelled when it cannot be made.
#pragma once

#include "model/interaction.h"
#include "ui/afxwin.h"

// Hands the frame control's rectangle less a pixel each side to `create`, which makes the child
// there and says whether it could. When it could not, the out-of-memory message is shown and the
// dialog ends with IDCANCEL; false then comes back, for OnInitDialog to return at once.
template <class Create>
bool PlaceInFrame(CDialog* dlg, UINT frameId, Create create) {
  CRect r = dlg->GetItemRect(frameId);
  r.DeflateRect(1, 1);
  if (create(r)) return true;
  UI().ShowMessageBox("内存不够, 无法继续!");
  dlg->EndDialog(IDCANCEL);
  return false;
}

// A grid (CTableWnd, CNumberTableWnd) with child id `childId`; a missing grid counts as not made.
template <class Grid>
bool PlaceGrid(CDialog* dlg, UINT frameId, Grid* grid, UINT childId = 502) {
  return PlaceInFrame(dlg, frameId, [&](const CRect& r) { return grid && grid->CreateGrid(r, dlg, childId); });
}

// A number grid (CNumberTableWnd, child 502) with its two column captions and the ratio of its
// first two columns.
template <class Grid>
bool PlaceNumberGrid(CDialog* dlg, UINT frameId, Grid* grid, const char* key, const char* value, double ratio) {
  if (!PlaceGrid(dlg, frameId, grid)) return false;
  grid->SetCellText(0, 1, key);
  grid->SetCellText(0, 2, value);
  grid->SetColumnRatio(ratio);
  return true;
}

// A bordered strip of picture cells (PictureCellWnd), child 502.
template <class Cells>
bool PlacePictureCells(CDialog* dlg, UINT frameId, Cells* cells) {
  return PlaceInFrame(dlg, frameId, [&](const CRect& r) {
    return cells && cells->CreateDrawn(WS_CHILD | WS_VISIBLE | WS_BORDER, r, dlg, 502);
  });
}
