// winddraw: the windward-face marks of beam-columns and of walls' upper edges on the view.
//
// In plan an arrow from the element's midpoint along its plan normal on the side the wind of
// that direction comes from (the wind angle plus 90 degrees for an element along the wind),
// turned round for suction (a negative shape coefficient), labelled "storeys:coefficient"; in a
// vertical elevation the loaded band below the element, as deep as the face reaches down from
// the element's storey, cross-hatched and labelled with the coefficient. Nothing on the 3-D
// platform, in an inclined elevation, or for a face number 0 or an empty face. The colour is the
// wind colour of the scheme for direction 1 and that colour XOR 0x555555 for direction 2; the
// background when erased, the selection colour when selected.
#pragma once
#include "gdi/CDC.h"

void DrawWindwardMark(CDC& dc, const double P1[3], const double P2[3], int direction, int number, int storey, bool live,
                      bool selected);
// Installs the mark as the drawing pass's windward hook (scene.h).
void InstallWindwardMarks();
