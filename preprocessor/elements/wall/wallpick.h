// wallpick: selection of walls on the screen. A shown wall (WallElement::IsShown with the view
// tests) is taken by its corners' pixels: in the plan view by its upper edge N3-N4, in the other
// views by the quadrilateral N1 -> N2 -> N4 -> N3. Points are projected as ToScreen does (elementpick.h).
#pragma once

// The nearest shown wall within 200 pixels of the click (plan: distance to the upper edge;
// other views: inside the quadrilateral, distance to its centre) becomes selected (unselected
// again only with toggle). otherStoreys: the displayed storey range counts, and in the plan of a
// storey model the walls of the other storeys on the same upper edge go along. True when a wall
// was picked.
bool PickWall(int x, int y, bool toggle, bool otherStoreys);
// Window, polygon and line selection; true when any wall changed.
bool SelectWallsInRect(int left, int top, int right, int bottom, bool toggle, bool anyStoreyInRange);
bool SelectWallsInPolygon(int n, const int* xs, const int* ys, bool toggle, bool anyStoreyInRange);
bool SelectWallsOnLine(int x1, int y1, int x2, int y2, bool toggle, bool anyStoreyInRange);
