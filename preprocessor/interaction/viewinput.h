// viewinput: the view's mouse and keys routed to the prompt bar's operation stack, and the snap
// candidates collected from what the drawing pass drew.
//
// A left click with no command running starts the default selection (operation 750) at that
// point. For kinds 1 to 4 a click gives a model point: the snap point (on a tracking line the
// typed distance along it); else, on the 3-D platform or with pick mode 0, the nearest shown
// node within the pick tolerance; with pick mode 1 the nearest axis grid point; else on the plan
// and elevation platforms the cursor's point on the work plane, and on the 3-D platform no
// point (balloon "没有捕捉到任何点!"). Kinds 11 and up get the pixel. A move erases the rubber
// band, runs the snap search for kinds 1 to 4, feeds a drag, and redraws the band.
#pragma once
#include "base/geometry.h"
#include "base/afxtypes.h"

void ViewMouseMove(UINT flags, CPoint p);
void ViewLeftDown(UINT flags, CPoint p);
void ViewLeftUp(UINT flags, CPoint p);
// The middle button: a drag of the view (operation 12, repeating) pushed over the running
// command from the pixel; false when refused. Released, the drag ends and the command below
// resumes.
bool ViewMiddleDown(CPoint p);
void ViewMiddleUp(CPoint p);
// A character typed into the view goes to the command line.
void ViewCharTyped(UINT ch);
// Rebuilds the snap candidates: walls' edges and beam-columns, then the nodes that end none,
// then the axis grid points of the current platform.
void CollectSnapCandidates();
// Plugs the operation stack into the view (mouse, keys, rubber band, snap candidates, the
// node pixels of picking). The main frame calls it once it has made the prompt bar.
void InstallInteraction();
