// materialgrade: what a concrete grade gives a material besides its modulus: the unit weight and
// unit mass of reinforced concrete, in the units of the project's unit system.
#pragma once

#include <string>

#include "model/tables.h"

// Reinforced concrete's unit weight (24.5 kN/m3) and unit mass (2.5 t/m3) in the force, mass
// and length units of the unit system code.
double ConcreteUnitWeight(int unitSystem);
double ConcreteUnitMass(int unitSystem);
// A concrete material (grade above 1) whose unit weight or unit mass is zero takes that of
// reinforced concrete: the values the material dialog says come from the grade, without which
// the members of the material would have no self weight and no mass. Values given stay.
void FillWeightFromGrade(MaterialRecord& m, int unitSystem);
// A material named as a steel: "钢" in the name, "steel" in any case, or a structural steel grade
// (Q235, Q345, Q390, Q420).
bool NamesSteel(const std::string& name);
// Structural steel's values in the unit system: no concrete grade, E = 2.06e8 kN/m2, Poisson's
// ratio 0.3, unit weight 78.5 kN/m3, unit mass 7.85 t/m3, thermal expansion 1.2e-5.
void FillSteelValues(MaterialRecord& m, int unitSystem);
