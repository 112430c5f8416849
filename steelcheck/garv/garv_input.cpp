// garv_input: the run options, section names and member lines of the SFRAME segment, the section table
// NAME.AA2 and the dynamic flags of the load combinations.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <analysislib/analysislib.h>
#include <analysislib/combination_numbers.h>
#include <analysislib/element_files.h>
#include <analysislib/result_files.h>

#include "garv/garv.h"

namespace garv {

namespace {

// The default is put in the slot before the read, so it is the answer whenever get_int_values
// stores nothing. The status is dropped, so a caller cannot tell an absent key from a value equal
// to the default.
int int_value(const char* key, int dflt) {
  int32_t v[1] = {dflt}, st;
  alib::get_int_values(key, v, 1, st);
  return v[0];
}

// The number tells which rule of read_member_properties a member line broke; that reader uses 2 to
// 9.
void data_error(int number) { alib::lib_error_numbered(2, "GARV.ShapeSteel", number); }

// Only capitals and digits belong to a key, so a blank, a comma or a small letter ends the
// backward scan in get_text_value.
bool is_key_char(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'); }

}  // namespace

// The detail line is written before lib_error because a level 2 message does not come back.
void garv_error(const std::string& detail, const char* code, const char* english, const char* chinese) {
  if (!detail.empty()) alib::put_line({alib::kScreen, alib::kPrintUnit, alib::kRunRecordUnit}, detail);
  alib::lib_error(2, code, english, chinese);
  throw alib::RunStop{2};  // not reached: a level-2 message stops the run
}

void force_file_error(int member) {
  garv_error(" *** MEMBER " + std::to_string(member) + " OF " + alib::job_file_path("U30"), "GARV-05",
             "Internal Force File Ends Early Or Is Damaged", "内力文件不完整或已损坏");
}

// The member's head record of NAME.U30 (layout: alib::FrameForceHead). A record too short for its
// counts is damage; the number and the section count are checked before the positions are missed.
int read_member_header(const MemberRecord& m, double* x) {
  alib::RecordIn h;
  alib::FrameForceHead head;
  head.sections = INT32_MIN;  // left so when the record ends before the count
  if (!alib::read_record(kU30Unit, h)) force_file_error(m.number);
  alib::RecordArchive a(h);
  head.fields(a);
  if (head.sections == INT32_MIN) force_file_error(m.number);
  const int32_t number = head.number, T = head.sections;
  // Header records are matched to the member lines one for one, so the caller must ask for members
  // in the order the file holds them.
  if (number != m.number)
    garv_error(" *** MEMBER " + std::to_string(m.number) + " EXPECTED, " + std::to_string(number) + " FOUND", "GARV-01",
               "Member Lines Do Not Match The Internal Force File", "构件数据与内力文件不一致");
  // This bound protects the caller's array: x needs room for kMaxSections values and no more.
  if (T > kMaxSections)
    garv_error(" *** MEMBER " + std::to_string(number) + ", SECTIONS " + std::to_string(T), "GARV-04",
               "More Than 11 Output Sections In A Member", "构件的输出截面数多于11");
  // A negative count is treated as zero: x is left untouched and 0 is returned.
  const int ns = T > 0 ? T : 0;
  // The state of the archive matters only when positions are expected, so a head with no sections
  // passes without them.
  if (ns > 0 && !a.ok()) force_file_error(number);
  std::copy_n(head.position.begin(), ns, x);
  return ns;
}

// The key " " takes the item at the start of the line. When the key is absent, text keeps its old
// value; when the key stands without a value, text becomes empty and the result is still true.
bool get_text_value(const std::string& key, std::string& text, size_t item_length) {
  const std::string_view line = alib::data_line();
  size_t pos = 0;
  if (key != " ") {
    // The first "=" whose run of letters and digits before it equals the key exactly.
    bool found = false;
    for (size_t e = line.find('='); e != std::string_view::npos; e = line.find('=', e + 1)) {
      size_t b = e;
      while (b > 0 && is_key_char(line[b - 1])) --b;
      // Comparing the whole run keeps a short key from matching the tail of a longer one. For key
      // Z in "AZ=1 Z=B2", the first "=" yields "AZ" and is passed over; the second yields "Z", and
      // the text is "B2".
      if (line.substr(b, e - b) == key) {
        pos = e + 1;
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  while (pos < line.size() && line[pos] == ' ') ++pos;
  text.clear();
  while (pos < line.size() && text.size() < item_length) {
    const char ch = line[pos];
    // A comma, blank or colon ends the item, so a name cannot contain one. An item longer than
    // item_length is cut there without a message.
    if (ch == ',' || ch == ' ' || ch == ':') break;
    text += ch;
    ++pos;
  }
  return true;
}

void read_check_options(Run& run) {
  int32_t st;
  alib::find_data_segment("SFRAME", st);
  alib::read_data_line();

  // At least one element is allocated, even when there are no combinations.
  std::vector<int32_t> list(std::max(run.NC, 1));
  // The list starts as 1 to NC, so all combinations are checked when W gives nothing.
  for (int k = 0; k < run.NC; ++k) list[k] = k + 1;
  if (run.NC > 0) alib::get_int_values("W", list.data(), run.NC, st);
  // The list is turned into a table by combination, so its order, repeats and numbers outside 1 to
  // NC have no effect. With NC = 3 and a list of 3, 1, 3 the table becomes 1, 0, 3.
  run.selected.assign(run.NC, 0);
  for (int k = 1; k <= run.NC; ++k)
    if (std::find(list.begin(), list.begin() + run.NC, k) != list.begin() + run.NC) run.selected[k - 1] = k;

  // An absent O reads as 0 and stops the run just as a written zero does.
  if (int_value("O", 0) == 0) {
    const std::initializer_list<int> to = {alib::kScreen, alib::kRunRecordUnit, alib::kPrintUnit};
    alib::put_line(to, "");
    alib::put_line(to, "  *** \"O=2\"必须写在以\"SFRAME\"为引导的第一行数据内");
    alib::lib_error_numbered(2, "InternalForce.Output.Flag", 10);
  }
  double u[2] = {0.0, 0.0};
  alib::get_real_values("U", u, 2, st);
  run.output_level = u[0];

  alib::put_line(alib::kPrintUnit, "");
  alib::put_line(alib::kPrintUnit, "校核详细信息及材料表   将写入文件  ###.SGV");
  alib::put_line(alib::kPrintUnit, "");

  if (!alib::open_text_unit(kSgvUnit, alib::job_file_path("SGV"), 'w') ||
      !alib::open_text_unit(kDgvUnit, alib::job_file_path("DGV"), 'w')) {
    // The units are opened in order and the test stops at the first failure. If SGV is open, DGV
    // must be the one that failed, and its name goes into the message.
    alib::make_job_file_name(alib::unit_is_open(kSgvUnit) ? "DGV" : "SGV");
    alib::lib_error(2, "LIB-18", "Output File Open Error", "输出文件无法打开");
  }
  alib::open_job_file(kFgvUnit, "FGV", 1);

  const int32_t code = alib::get_cw33();
  // Both factors convert by multiplication. A length_factor of 1000 gives fl = 1, lengths already
  // in mm; a factor of 1 gives fl = 1000.
  run.ff = 1000.0 / alib::force_factor(code);
  run.fl = 1000.0 / alib::length_factor(code);
  alib::put_line(alib::kPrintUnit, "                    长度转换系数 =" + fmt_f(run.fl, 9, 2));
  alib::put_line(alib::kPrintUnit, "                      力转换系数 =" + fmt_f(run.ff, 9, 2));
  alib::put_line(alib::kPrintUnit, "");
}

// Dynamic flag of each combination from the type code T of its line in the force-combination segment
// (the segment the force programs combined with: FORC, else COMB). Only the segment's own lines are read,
// up to the line that ends it, and each line flags the combination it names.
// The lines number the combinations 1 to their count, each once, as every program that reads them
// holds them (GARV-12 otherwise).
void read_dynamic_flags(Run& run) {
  // All flags are cleared first, so a run with neither segment returns with every combination
  // static.
  run.dynamic.assign(run.NC, 0.0);
  int32_t flag;
  const char* segment = "FORCE";
  alib::find_header("FORC", flag);
  if (flag != 0) {
    segment = "COMBINATION";
    alib::find_header("COMB", flag);
  }
  if (flag != 0) return;
  std::vector<int> numbers, dynamic;
  while (true) {
    alib::read_data_line();
    const int n = int_value(" ", 0);
    // A line without a combination number reads as 0 and ends the segment.
    if (n == 0) break;
    numbers.push_back(n);
    dynamic.push_back(int_value("T", 0) > 0 ? 1 : 0);
  }
  // This check must come before the flags are set: it guarantees numbers from 1 up, so the loop
  // below needs to test only the upper bound before it subtracts 1 to index.
  if (const auto f = alib::combination_number_fault(numbers)) {
    const alib::CombinationNumberMessage m = alib::combination_number_message(*f, segment);
    alib::lib_error(2, "GARV-12", m.en, m.zh);
  }
  for (size_t k = 0; k < numbers.size(); ++k)
    if (numbers[k] <= run.NC && dynamic[k]) run.dynamic[size_t(numbers[k] - 1)] = 1.0;
}

void read_section_table(Run& run) {
  alib::open_job_file(kAa2Unit, "AA2", 2);
  run.sections.assign(run.M, Section{});
  alib::RecordIn rec;
  alib::SteelSectionRecord r;
  for (int s = 0; s < run.M; ++s) {
    // records of NAME.AA2 (layout: analysislib/element_files.h)
    if (!alib::read_fields(kAa2Unit, rec, r))
      garv_error(" *** SECTION " + std::to_string(s + 1) + " OF " + alib::current_file_name(), "GARV-08",
                 "Section Table Ends Early Or Is Damaged", "截面表文件不完整或已损坏");
    run.sections[s] = Section::from_values(r.values.data(), r.codes.data());
  }
  alib::close_unit(kAa2Unit);
}

// The segment is found again from its start, and the options line is read past before the M
// section lines. A section line without Z leaves an empty name.
void read_section_names(Run& run) {
  int32_t st;
  alib::find_data_segment("SFRAME", st);
  alib::read_data_line();
  run.names.assign(run.M, std::string());
  for (int s = 0; s < run.M; ++s) {
    alib::read_data_line();
    std::string name;
    if (get_text_value("Z", name, 76)) run.names[s] = name;
  }
  // Skipping these L lines leaves the reader just before the first member line.
  // read_member_properties does not position the file itself, so it has to follow this call with
  // no other read between.
  for (int k = 0; k < run.L; ++k) alib::read_data_line();
}

// Each line is read over the values of the line before, checked, completed with defaults and then
// expanded into one or more records. The first line whose number is zero or negative ends the
// input; cross-checks between members follow once all are known.
void read_member_properties(Run& run) {
  // Values that persist from one member line to the next, at their starting defaults.
  double O[3] = {1.0, 1.0, 0.0}, Z[4] = {1, 1, 1, 1}, U[2] = {0.0, 1.0}, Y[2] = {150.0, 250.0};
  double W[5] = {0, 0, 0, 1, 1}, F[3] = {0, 0, 0};
  int32_t Mv = 1, Qv = 0, B[2] = {5, 1}, Dv = 0, K[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  int32_t st;
  run.members.clear();
  run.index.assign(run.Nmax + 1, 0);
  run.connected = false;
  const auto in_range = [&](int k) { return k >= 1 && k <= run.Nmax; };

  while (true) {
    alib::read_data_line();
    // Number, generation data and the C members are cleared for each line, so they are not
    // inherited as the other values are; the same holds for the third O value.
    int32_t n[1] = {0}, G[6] = {0, 0, 0, 0, 0, 0}, C[2] = {0, 0};
    O[2] = 0.0;
    alib::get_int_values(" ", n, 1, st);
    alib::get_real_values("O", O, 3, st);
    alib::get_int_values("M", &Mv, 1, st);
    alib::get_int_values("G", G, 6, st);
    alib::get_int_values("Q", &Qv, 1, st);
    alib::get_real_values("Z", Z, 4, st);
    alib::get_real_values("U", U, 2, st);
    alib::get_real_values("Y", Y, 2, st);
    alib::get_real_values("W", W, 5, st);
    alib::get_int_values("B", B, 2, st);
    alib::get_real_values("F", F, 3, st);
    alib::get_int_values("D", &Dv, 1, st);

    // The force is spread over the length F[1] + 2 F[2]. With ff = fl = 1000 and F = 100, 0.1,
    // 0.05 this is 100000 / 200 = 500 N/mm. Without either length there is nothing to divide by,
    // and Fc is 0.
    const double Fc = (F[1] != 0.0 || F[2] != 0.0) ? F[0] * run.ff / ((F[1] + 2.0 * F[2]) * run.fl) : 0.0;
    // A zero stands for the default here. The replacement is made in the persistent arrays, so
    // following lines inherit it too.
    if (U[1] == 0.0) U[1] = 1.0;
    if (Y[1] == 0.0) Y[1] = 250.0;
    if (O[1] == 0.0) O[1] = 1.0;
    if (W[3] <= 0.0) W[3] = 1.0;
    if (W[4] <= 0.0) W[4] = 1.0;
    const int num = n[0];
    const bool type12 = O[0] == 21 || O[0] == 22 || O[1] == 21 || O[1] == 22;
    const bool type34 = O[0] == 23 || O[0] == 24 || O[1] == 23 || O[1] == 24;
    const bool type56 = O[0] == 25 || O[0] == 26 || O[1] == 25 || O[1] == 26;

    if (num > 0) {
      if (O[0] >= 0 && O[1] >= 0) {
        if (type12) {
          alib::get_int_values("K", K, 8, st);
          alib::get_int_values("C", C, 2, st);
          // A member naming itself in C counts as naming none.
          if (C[0] == num) C[0] = 0;
          if (C[1] == num) C[1] = 0;
          // The first four K entries belong to the first O code and the last four to the second.
          // Each half is bounded only when its own code is 21 or 22; zero or less means no member.
          for (int k = 0; k < 4; ++k)
            if (O[0] == 21 || O[0] == 22) {
              if (K[k] > run.Nmax) data_error(5);
            }
          for (int k = 4; k < 8; ++k)
            if (O[1] == 21 || O[1] == 22) {
              if (K[k] > run.Nmax) data_error(6);
            }
          if (C[0] > run.Nmax || C[1] > run.Nmax) data_error(7);
        } else if (type34 || type56) {
          const int cnt = type34 ? 2 : 3;
          alib::get_int_values("K", K, cnt, st);
          // The third O value was cleared for this line, so leaving it out also gives 1.0.
          if (O[2] <= 0.0 || O[2] > 2.0) O[2] = 1.0;
          bool bad = false;
          for (int a = 0; a < cnt; ++a) {
            bad = bad || !in_range(K[a]);
            for (int b = a + 1; b < cnt; ++b) bad = bad || K[a] == K[b];
          }
          // The list must name distinct members in range and include this one. For member 7 with
          // two segments, 6 and 7 pass, while 7 and 7 or 6 and 8 stop with error 8.
          bad = bad || std::find(K, K + cnt, num) == K + cnt;
          if (bad) data_error(type34 ? 8 : 9);
          // The segment list serves either axis: a stepped-column code given for the 2-axis reads it too.
          for (int a = 0; a < cnt; ++a) K[4 + a] = K[a];
        } else {
          // K persists between lines, so it is cleared here to keep a plain member from carrying
          // an earlier line's list.
          std::fill(K, K + 8, 0);
        }
      } else {
        if (O[0] < 0 && O[1] < 0) data_error(2);
        // The third member is optional and must be given anew, whereas the first two may carry
        // over from the line before.
        K[2] = 0;
        alib::get_int_values("K", K, 3, st);
        if (!in_range(K[0])) data_error(3);
        if (!in_range(K[1])) data_error(4);
        // A third member without its own length value takes the negative one. O = -1.2, 1 with
        // three K members gives O[2] = -1.2.
        if (K[2] != 0 && O[2] == 0.0) O[2] = O[0] < 0 ? O[0] : O[1];
      }
    }

    // Gaps are filled from the first value before the range test. For example 0.9, 0, 0.8, 1.2
    // becomes 0.9, 0.9, 0.8, 1.0.
    if (Z[0] == 0.0) Z[0] = 1.0;
    for (int k = 1; k < 4; ++k)
      if (Z[k] == 0.0) Z[k] = Z[0];
    for (double& z : Z)
      if (z > 1.0 || z <= 0.0) z = 1.0;

    if (num <= 0) break;
    // One such member line sets the flag for the whole run.
    if (O[0] < 0 || O[1] < 0 || (O[0] >= 21 && O[0] <= 26) || (O[1] >= 21 && O[1] <= 26)) run.connected = true;

    MemberRecord m;
    m.AL1 = O[0];
    m.AL2 = O[1];
    m.AL3 = O[2];
    m.U1 = U[0];
    m.U2 = U[1];
    m.Y1 = Y[0];
    m.Y2 = Y[1];
    std::copy(Z, Z + 4, m.Z);
    m.ast = W[0] * run.fl;
    m.h1 = W[1] * run.fl;
    m.a1 = W[2] * run.fl;
    m.kM = W[3];
    m.kV = W[4];
    m.Fc = Fc;
    m.M = Mv;
    m.Q = Qv;
    std::copy(K, K + 8, m.K);
    m.C1 = C[0];
    m.C2 = C[1];
    m.Ibeam = B[0];
    m.Iload = B[1];
    m.D = Dv;
    // G gives the number of further members and the number step, where a step of 0 means 1. Member
    // 5 with G = 3, 2 generates 5, 7, 9 and 11, all with the same K and C lists, which are not
    // shifted.
    const int g1 = std::max(G[0], 0), g2 = G[1] == 0 ? 1 : G[1];
    for (int k = 0; k <= g1; ++k) {
      m.number = num + k * g2;
      run.members.push_back(m);
      // The size after push_back is the 1-based position, leaving 0 free to mean no member. If a
      // number occurs twice, the index points to the later record.
      if (m.number >= 1 && m.number <= run.Nmax) run.index[m.number] = static_cast<int>(run.members.size());
    }
  }

  // Checks the member lines themselves cannot make: every member has a section, and every connected
  // member named in a list has a member line of its own.
  for (const MemberRecord& m : run.members) {
    // These checks wait until all lines are read because a member may name one whose line comes
    // later.
    const std::string who = " *** MEMBER " + std::to_string(m.number);
    if (m.M < 1 || m.M > run.M)
      garv_error(who + ", SECTION " + std::to_string(m.M), "GARV-02", "Section Number Out Of Range", "截面号超出范围");
    auto named = [&](int k) {
      if (k <= 0) return;
      // The bound is tested first, so index is not read past its Nmax + 1 entries.
      if (k > run.Nmax || run.index[k] == 0)
        garv_error(who + ", CONNECTED MEMBER " + std::to_string(k), "GARV-03", "Connected Member Has No Member Line",
                   "相关构件没有构件数据");
    };
    if (m.AL1 < 0 || m.AL2 < 0) {
      named(m.K[0]);
      named(m.K[1]);
      named(m.K[2]);
    }
    for (double o : {m.AL1, m.AL2}) {
      if (o == 21 || o == 22) {
        for (int k = 0; k < 8; ++k) named(m.K[k]);
        named(m.C1);
        if (m.C2 > 0) named(m.C2);
      } else if (o >= 23 && o <= 26) {
        for (int k = 0; k < 3; ++k) named(m.K[k]);
      }
    }
  }
}

}  // namespace garv
