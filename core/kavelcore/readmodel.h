// kavelcore/readmodel: builds the model from the segments of the analysis data file.
#pragma once

#include "datafile.h"
#include "model.h"

namespace kcore {

// Reads every segment the core handles; unknown segments are noted in model.warnings and skipped.
// Throws CoreError (level 2) for a missing mandatory segment, a node, property line or load record that
// does not exist, a zero-length member, and section or material data the core cannot use.
void read_model(const DataFile& df, Model& model);

// Section properties of a concrete or tapered shape kind from its dimensions B1..B6
// (B1.. along axis 2 and axis 3 as the shape defines). Returns false for a kind the core cannot use.
bool shape_properties(int kind, const std::array<double, 6>& B, SectionProps& p);

}  // namespace kcore
