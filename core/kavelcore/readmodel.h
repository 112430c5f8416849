// kavelcore/readmodel: builds the model from the segments of the analysis data file.
#pragma once

#include "kavelcore/datasegments.h"
#include "kavelcore/model.h"

namespace kcore {

// Reads every segment the core handles: the node and control segments, then every element segment
// through its kind's reader (element_kinds.h), in the data file's order; segments no kind reads are
// noted in model.warnings and skipped.
// Throws CoreError (level 2) for a missing mandatory segment, a node, property line or load record that
// does not exist, a zero-length member, and section or material data the core cannot use.
void read_model(const DataFile& df, Model& model);

// The parts of read_model: SYSTEM, JOINT, the node segments and the eigen and step segments; a FRAME,
// SFRAME or VFRAME segment into m.groups and m.elements; the spring group (last) and the final checks.
void read_nodes_and_controls(const DataFile& df, Model& m);
void read_frame_segment(const Segment& s, Model& m);
void finish_model(const DataFile& df, Model& m);

// Section properties of a concrete or tapered shape kind from its dimensions B1..B6
// (B1.. along axis 2 and axis 3 as the shape defines). Returns false for a kind the core cannot use.
bool shape_properties(int kind, const std::array<double, 6>& B, SectionProps& p);

}  // namespace kcore
