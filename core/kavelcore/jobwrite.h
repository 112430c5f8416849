// kavelcore/jobwrite: the job files the analysis chain reads, written through the service library's
// job-file layer (NAME.<ext> in the current directory).
#pragma once

#include <vector>

#include "assemble.h"
#include "frame_group.h"
#include "model.h"

namespace kcore {

// NAME.ID (nodes x 7 integers: the equations of X..RZ, column 7 the master node), NAME.XYZ (nodes x 3),
// NAME.MAS (equations x 1).
void write_array_files(const Model& m, const Assembly& a);

// NAME.PL: the element list the post-processor rebuilds a model from when there is no library file.
// Unformatted sequential records (int32 count, int32 id, count int32 node numbers): a record of count 0
// opens a group and its id is the element type of the records that follow (3 FRAME, 30 SFRAME, 7 VFRAME,
// 14 SHELL ...); every element is then one record with its number and its nodes (a member: I and J).
void write_element_list(const Model& m);

// NAME.DIS: direct access, records of 8 (neq + 1) bytes; record c holds the neq displacements of vector
// c (job numbering) and one filler real: the static load cases, then the displacement combinations
// (kavellib/jobseries.h).
void write_displacements(const Assembly& a, const std::vector<std::vector<double>>& x);

// The element files of every group, in group order (each group writes its own).
void write_element_files(const Model& m, const Assembly& a);
// NAME.T3, NAME.T30 or NAME.T7 of one frame group and its read-ahead file NAME.K<n>.
void write_frame_element_file(const Model& m, const Assembly& a, const FrameElements& g);

// NAME.AA2: the steel section table of the SFRAME group (one record per property line).
void write_steel_sections(const Model& m);

// The stress-displacement rows of a member over its element-file equations (6 x eq.size(), column by
// column): the end moments about axis 3 at I and J, the axial force (tension positive), the end moments
// about axis 2 at I and J, and the torque, as the frame recovery forms its end forces from them.
void member_stress_rows(const MemberCalc& mc, std::vector<int>& eq, std::vector<double>& S);

// The nine or twelve span-load values of a member for one load case.
std::vector<double> member_span_values(const Model& m, const Assembly& a, const MemberCalc& mc, int c);

}  // namespace kcore
