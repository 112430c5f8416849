// garv: the steel member check program: shared records of the driver, the input readers, the
// effective-length rules and the listings.
//
// Units: GARV's own files on fixed units: 1 detail listing NAME.SGV, 2 check-detail file NAME.DGV,
// 3 result file NAME.FGV (unformatted), 4 scratch axial forces NAME.SAT (direct), 7 section table
// NAME.AA2, 8 member forces NAME.U30, 10 print file NAME.SA2.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/steel_check.h"

namespace garv {

inline constexpr int kSgvUnit = 1;
inline constexpr int kDgvUnit = 2;
inline constexpr int kFgvUnit = 3;
inline constexpr int kSatUnit = 4;
inline constexpr int kAa2Unit = 7;
inline constexpr int kU30Unit = 8;
inline constexpr int kMaxSections = 11;  // two ends and at most nine sections between them

// One generated member: its values as the member lines give them (lengths already in mm where noted).
struct MemberRecord {
  double AL1 = 1, AL2 = 1, U1 = 0, U2 = 1, Y1 = 150, Y2 = 250, Z[4] = {1, 1, 1, 1}, AL3 = 0;
  double length = 0;                                       // mm, from the first pass over the member forces
  double ast = 0, h1 = 0, Fc = 0, kM = 1, kV = 1, a1 = 0;  // ast, h1, a1 in mm; Fc in N/mm
  int number = 0;
  int M = 1, Q = 0, K[8] = {0, 0, 0, 0, 0, 0, 0, 0}, C1 = 0, C2 = 0, Ibeam = 5, Iload = 1, D = 0;
};

// What the whole run shares.
struct Run {
  int NE = 0, NC = 0, M = 0, L = 0, Nmax = 0, Nspec = 1, dim = 3;
  double ff = 1000, fl = 1000;  // model force -> N, model length -> mm
  double output_level = 0;
  std::vector<double> dynamic;        // per combination: 1.0 dynamic, else 0.0
  std::vector<int> selected;          // per combination: its number when checked, else 0
  std::vector<Section> sections;      // section numbers 1..M (index 0..M-1)
  std::vector<std::string> names;     // section names (key Z of the section lines)
  std::vector<MemberRecord> members;  // in generation order
  std::vector<int> index;             // member number -> 1-based position (0: no member), size Nmax+1
  bool connected = false;             // some member uses connected-member lists or negative lengths
};

// ---- garv_input.cpp -----------------------------------------------------------------------------
void read_check_options(Run& run);
void read_dynamic_flags(Run& run);
void read_section_table(Run& run);
void read_section_names(Run& run);
void read_member_properties(Run& run);
// The first item of key's text value on the current data line; false when the key is absent.
bool get_text_value(const std::string& key, std::string& text, size_t item_length);
// Coded message of the check program: the detail line first, then the message (level 2 stops).
[[noreturn]] void garv_error(const std::string& detail, const char* code, const char* english, const char* chinese);
// The member force file ended early or is damaged at this member.
[[noreturn]] void force_file_error(int member);
// Reads a member header of the member force file (member number, code, T, T positions) and checks it
// against the member lines: the same member number in the same order, at most 11 sections.
int read_member_header(const MemberRecord& m, double* x);

// ---- garv_length.cpp ----------------------------------------------------------------------------
void build_axial_force_file(Run& run);
// Leaves the factor of the axis (code 8: AL1, code 9: AL2) in its working value.
void effective_length_factor(const Run& run, const MemberRecord& m, int axis, double& AL2w, double& AL1w,
                             double length_mm, int comb);

// ---- garv_listings.cpp --------------------------------------------------------------------------
struct Maxima {
  double s = 0, r = 0, pos = 0;
  int comb = 0, code = 1;
};
struct MemberSummary {
  Maxima strength, stability, shear;
  int kind = 0;
};
void write_headings(const Run& run);
void print_member_summary(const MemberSummary& m, int number);
// N > 0: the member is compressed in some checked combination (the compression limit Y1 applies);
// N < 0: only tension (Y2); N = 0: no axial force, nothing is written.
void print_slenderness_summary(double lam2, double lam3, double N, const MemberRecord& m);
void print_local_stability_summary(const CheckContext& c, double flange_ratio, double flange_limit, double web_limit,
                                   double web_stability_ratio, int gov_kind, int shape);
void print_material_tables(const Run& run, const std::vector<double>& length_m, const std::vector<double>& weight_kg,
                           const std::vector<double>& section_length, double total_weight);
void dashes(int unit, int n);

// ---- garv_run.cpp -------------------------------------------------------------------------------
void steel_check_members(Run& run);

}  // namespace garv
