// postprocessor/doc/ShellAxes: the plane of a plate or shell element, its default and user local
// axes, and the turning of its corner forces from the default axes into the user's axes.
//
// Default axes (the axes of the shell results): with corners P0..P3 (P3 = P2 for a triangle)
// e1 = (P1 + P2)/2 - (P0 + P3)/2 normalised, e3 = e1 x (P2 - P1) normalised, e2 = e3 x e1.
// User axes from a direction d: e3 = the unit normal of the plane through P0, P1, P2, e1 = d
// projected onto the shell and normalised (the spare direction when d is within 0.999 of the
// normal), e2 = e3 x e1.
#pragma once

#include "doc/ModelStore.h"

// Plane a x + b y + c z + d = 0 through the first three corners, normal (N1 - N0) x (N2 - N0)
// normalised when its length is at least 1e-10. 0 when a corner node is missing.
int GetPlane(const ViewShell& e, double plane[4]);
int GetDefaultAxes(const ViewShell& e, double e1[3], double e2[3], double e3[3]);
// Without d: the default axes when the user's shell direction is off, else that direction.
int GetUserAxes(const ViewShell& e, const double* d, double e1[3], double e2[3], double e3[3]);
// Turns every corner's (N1, N2, N12, Q1, Q2, M1, M2, M12) from the default axes into the user
// axes of d (or of the user's direction when d is null and that direction is on); nothing else.
void TransformForces(const ViewShell& e, DShellForce& record, const double* d);
