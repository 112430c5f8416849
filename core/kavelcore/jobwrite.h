// kavelcore/jobwrite: the job files the analysis chain reads, written through the service library's
// job-file layer (NAME.<ext> in the current directory).
#pragma once

#include <analysislib/element_files.h>
#include <array>
#include <string>
#include <vector>

#include "kavelcore/assemble.h"
#include "frame/frame_group.h"
#include "kavelcore/model.h"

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

// The unit every element group writes its element files on.
inline constexpr int kElementUnit = 3;
// CORE-08 naming the current file: a job file could not be written.
void write_error();
// One record of an element file through its field list (analysislib/element_files.h) on kElementUnit.
template <class R, class... Ctx>
void put_fields(R& r, const Ctx&... ctx) {
  if (!alib::write_fields(kElementUnit, r, ctx...)) write_error();
}
// NAME.K<n> (ext): the read-ahead file of an element group's out-of-core recovery, one record per element
// with its equations (analysislib/element_files.h). Opens and closes unit 3.
void write_read_ahead_file(const std::string& ext, const std::vector<std::vector<int>>& eqs);

// NAME.AA2: the steel section table of the SFRAME group (one record per property line): 44 section
// values in mm units and the integers grade, 0, shape code, 1, 0, 0.
void write_steel_sections(const Model& m);
// The shape code by which the steel check picks its rules: K= of a section given by its values, else
// the class of the designation (welded I 5, box 14, tube 15, tee 17); a section given by its values
// without K= is a rolled I, code 1 for b/h <= 0.8 and 4 above.
int steel_shape_code(const Property& p);
// The 44 section values of one property line in mm, mm², mm³, mm⁴.
std::array<double, 44> steel_check_values(const Property& p, int unit);

// The stress-displacement rows of a member over its element-file equations (6 x eq.size(), column by
// column): the end moments about axis 3 at I and J, the axial force (tension positive), the end moments
// about axis 2 at I and J, and the torque, as the frame recovery forms its end forces from them.
void member_stress_rows(const MemberCalc& mc, std::vector<int>& eq, std::vector<double>& S);

// The nine or twelve span-load values of a member for one load case.
std::vector<double> member_span_values(const Model& m, const Assembly& a, const MemberCalc& mc, int c);

}  // namespace kcore
