// materialgrade: what a concrete grade gives a material besides its modulus: the unit weight and
// unit mass of reinforced concrete, in the units of the project's unit system.
#pragma once

#include "model/tables.h"

// Reinforced concrete's unit weight (24.5 kN/m3) and unit mass (2.5 t/m3) in the force, mass
// and length units of the unit system code.
double ConcreteUnitWeight(int unitSystem);
double ConcreteUnitMass(int unitSystem);
// A concrete material (grade above 1) whose unit weight or unit mass is zero takes that of
// reinforced concrete: the values the material dialog says come from the grade, without which
// the members of the material would have no self weight and no mass. Values given stay.
void FillWeightFromGrade(MaterialRecord& m, int unitSystem);
