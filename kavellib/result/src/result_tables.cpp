// kavelresult/result_tables: member forces as record tables, built over the vector queries and the
// member-by-member reads: one combination keyed by member (spring) number, one member over all
// combinations keyed by combination number, and the streamed reads from a caller-owned bifstream.
#include <algorithm>

#include "kavelresult/DResult.h"
#include "result/src/result_recycle.h"

using namespace kresult;

namespace {

// One frame-shaped record: per section the position and the six components in file order (N, V2,
// M2, V3, M3, T). False when the section count does not fit the record's count byte.
bool frame_record(int32_t number, const std::vector<double>& position, const double* force, DFrameForce& f) {
  // 255 sections pass and 256 are refused, before anything in f is changed.
  if (position.size() > 255) return false;
  f.number = number;
  f.sections.resize(position.size());
  for (size_t s = 0; s < position.size(); ++s) {
    // Six doubles belong to each section, so section index 2 starts at force[12]. The caller must
    // supply six values for each position.
    const double* v = force + 6 * s;
    f.sections[s] = {position[s], v[0], v[1], v[2], v[3], v[4], v[5]};
  }
  return true;
}

// Records of the end-force kinds from `values` doubles of one combination.
void end_record(int32_t number, int32_t, const double* v, DTrussForce& r) {
  r.number = number;
  // Only the first value of the member's record is kept; any others are ignored.
  r.force = v[0];
}
void end_record(int32_t number, int32_t, const double* v, DCframeForce& r) {
  r.number = number;
  // Reads 12 doubles unconditionally; the callers compare the member's value count with needed()
  // first.
  std::copy(v, v + 12, r.force.begin());
}
// A straight pipe gives end I and end J (12 values), a bend also the middle (18 values).
void end_record(int32_t number, int32_t values, const double* v, DPipeForce& r) {
  r.number = number;
  // Callers reuse one record for many members, so without this a straight pipe would keep the
  // middle values of the bend before it.
  r.force.fill(0.0);
  r.threeSections = values == 18;
  std::copy(v, v + 6, r.force.begin());
  if (r.threeSections) std::copy(v + 6, v + 12, r.force.begin() + 6);
  // End J is taken from the back of the input and always lands in slots 12 to 17. With 12 values
  // it comes from v[6] on, with 18 from v[12] on; slots 6 to 11 stay zero for a straight pipe.
  std::copy(v + values - 6, v + values, r.force.begin() + 12);
}

// Values per combination each record kind needs: a shorter member record is damaged.
int32_t needed(const DTrussForce*) { return 1; }
// The pointer only selects the overload and is not read. The number must cover what the matching
// end_record copies.
int32_t needed(const DCframeForce*) { return 12; }
int32_t needed(const DPipeForce*) { return 12; }

// Tables are indexed from 0 and records numbered from 1, so record 1 goes to index 0. A number
// below 1 is refused before it can become a negative index.
template <class T>
int store(CSortedIDVector<T>& table, const T& r) {
  return r.number >= 1 && table.SetAt(r.number - 1, r);
}

// Empties the table so that a result of 0 does not leave the records stored before the failure.
template <class T>
int fail(CSortedIDVector<T>& table) {
  table.RemoveAll();
  return 0;
}

// Takes the query's result as `ok` and clears the table before looking at it, so a failed query
// also removes what the caller had in the table.
int frames_of_comb(int ok, const std::vector<DFrameForceResult>& rows, CSortedIDVector<DFrameForce>& table) {
  table.RemoveAll();
  if (!ok) return 0;
  DFrameForce f;
  for (const DFrameForceResult& r : rows)
    if (!frame_record(r.number, r.position, r.force.data(), f) || !store(table, f)) return fail(table);
  return 1;
}

// One member over all combinations, the record number being the combination number.
int frames_of_member(int ok, const DFrameMemberForces& m, CSortedIDVector<DFrameForce>& table) {
  // Clearing comes first here too, and a member without combinations then gives an empty table and
  // a result of 1.
  table.RemoveAll();
  if (!ok) return 0;
  DFrameForce f;
  for (size_t c = 0; c < m.force.size(); ++c)
    if (!frame_record(int32_t(c + 1), m.position, m.force[c].data(), f) || !store(table, f)) return fail(table);
  return 1;
}

// T follows from the caller's table and selects both the needed() and the end_record() overload,
// so a new record kind needs one of each.
template <class T>
int ends_of_comb(int ok, const std::vector<DMemberEndForces>& rows, CSortedIDVector<T>& table) {
  table.RemoveAll();
  if (!ok) return 0;
  T r;
  for (const DMemberEndForces& m : rows) {
    // The first test ensures enough values for the record kind, the second that the array really
    // holds as many as the member claims; end_record checks neither.
    if (m.values < needed(&r) || m.force.size() < size_t(m.values)) return fail(table);
    end_record(m.number, m.values, m.force.data(), r);
    if (!store(table, r)) return fail(table);
  }
  return 1;
}

template <class T>
int ends_of_member(int ok, const DMemberEndForces& m, CSortedIDVector<T>& table) {
  table.RemoveAll();
  if (!ok) return 0;
  T r;
  // needed() is at least 1, so passing this test also rules out a division by zero in the next
  // step.
  if (m.values < needed(&r)) return fail(table);
  // The combination count is derived from the array: 36 doubles at 12 values each make 3
  // combinations, numbered 1 to 3.
  const size_t combinations = m.force.size() / size_t(m.values);
  for (size_t c = 0; c < combinations; ++c) {
    end_record(int32_t(c + 1), m.values, &m.force[c * size_t(m.values)], r);
    if (!store(table, r)) return fail(table);
  }
  return 1;
}

// Reads the next member from the caller's stream and turns it into a table keyed by combination.
// The member's number is handed back separately, since the records carry combination numbers.
int stream_frames(const DResult& r, std::string_view ext, bifstream& in, int& member,
                  CSortedIDVector<DFrameForce>& table) {
  DFrameMemberForces m;
  member = 0;
  const int ok = recycle_frame_member(r, ext, in, m);
  if (ok) member = m.number;
  if (frames_of_member(ok, m, table)) return 1;
  member = 0;
  // A failed read has already closed the stream. This covers a member that was read but did not
  // fit the table, so that reading does not carry on past it.
  if (ok) in.Close();
  return 0;
}

// The end-force counterpart of stream_frames, with the same contract: on 0 the table is empty,
// `member` is 0 and the stream is closed.
template <class T>
int stream_ends(const DResult& r, std::string_view ext, bifstream& in, int& member, CSortedIDVector<T>& table) {
  DMemberEndForces m;
  member = 0;
  const int ok = recycle_end_member(r, ext, in, m);
  if (ok) member = m.number;
  if (ends_of_member(ok, m, table)) return 1;
  member = 0;
  if (ok) in.Close();
  return 0;
}

}  // namespace

// ---- Frames, steel frames and tapered members ----

int DResult::GetOneCombAllFrameForce(int k, CSortedIDVector<DFrameForce>& table) {
  std::vector<DFrameForceResult> rows;
  // The vector overload fills `rows` while the arguments are evaluated. As `rows` is passed by
  // reference, frames_of_comb sees the filled list whatever the order of evaluation.
  return frames_of_comb(GetOneCombAllFrameForce(k, rows), rows, table);
}
int DResult::GetOneCombAllSframeForce(int k, CSortedIDVector<DFrameForce>& table) {
  std::vector<DFrameForceResult> rows;
  return frames_of_comb(GetOneCombAllSframeForce(k, rows), rows, table);
}
int DResult::GetOneCombAllVframeForce(int k, std::vector<DFrameForceResult>& out) { return CombForces("U7", k, out); }
int DResult::GetOneCombAllVframeForce(int k, CSortedIDVector<DFrameForce>& table) {
  std::vector<DFrameForceResult> rows;
  return frames_of_comb(GetOneCombAllVframeForce(k, rows), rows, table);
}
int DResult::GetOneVframeAllCombForce(int member, DFrameMemberForces& out) { return MemberForces("U7", member, out); }
int DResult::RecycleGetOneVframeForce(std::ifstream& in, DFrameMemberForces& out) { return Recycle("U7", in, out); }

int DResult::GetOneFrameAllCombForce(int member, CSortedIDVector<DFrameForce>& table) {
  DFrameMemberForces m;
  // The table's keys are combination numbers here, not member numbers as in the one-combination
  // queries.
  return frames_of_member(GetOneFrameAllCombForce(member, m), m, table);
}
int DResult::GetOneSframeAllCombForce(int member, CSortedIDVector<DFrameForce>& table) {
  DFrameMemberForces m;
  return frames_of_member(GetOneSframeAllCombForce(member, m), m, table);
}
int DResult::GetOneVframeAllCombForce(int member, CSortedIDVector<DFrameForce>& table) {
  DFrameMemberForces m;
  return frames_of_member(GetOneVframeAllCombForce(member, m), m, table);
}

int DResult::RecycleGetOneFrameForce(bifstream& in, int& member, CSortedIDVector<DFrameForce>& table) {
  // The extension must belong to a frame-shaped file; end-force files go through stream_ends.
  return stream_frames(*this, "U3", in, member, table);
}
int DResult::RecycleGetOneSframeForce(bifstream& in, int& member, CSortedIDVector<DFrameForce>& table) {
  return stream_frames(*this, "U30", in, member, table);
}
int DResult::RecycleGetOneVframeForce(bifstream& in, int& member, CSortedIDVector<DFrameForce>& table) {
  return stream_frames(*this, "U7", in, member, table);
}

// ---- Trusses, thin-walled members and pipes ----

int DResult::GetOneCombAllTrussForce(int k, CSortedIDVector<DTrussForce>& table) {
  std::vector<DMemberEndForces> rows;
  // The record type is deduced from `table`, and the std::vector argument selects the overload
  // that reads the file.
  return ends_of_comb(GetOneCombAllTrussForce(k, rows), rows, table);
}
int DResult::GetOneCombAllCframeForce(int k, CSortedIDVector<DCframeForce>& table) {
  std::vector<DMemberEndForces> rows;
  return ends_of_comb(GetOneCombAllCframeForce(k, rows), rows, table);
}
int DResult::GetOneCombAllPipeForce(int k, CSortedIDVector<DPipeForce>& table) {
  std::vector<DMemberEndForces> rows;
  return ends_of_comb(GetOneCombAllPipeForce(k, rows), rows, table);
}
int DResult::GetOneTrussAllCombForce(int member, CSortedIDVector<DTrussForce>& table) {
  DMemberEndForces m;
  return ends_of_member(GetOneTrussAllCombForce(member, m), m, table);
}
int DResult::GetOneCframeAllCombForce(int member, CSortedIDVector<DCframeForce>& table) {
  DMemberEndForces m;
  return ends_of_member(GetOneCframeAllCombForce(member, m), m, table);
}
int DResult::GetOnePipeAllCombForce(int member, CSortedIDVector<DPipeForce>& table) {
  DMemberEndForces m;
  return ends_of_member(GetOnePipeAllCombForce(member, m), m, table);
}
int DResult::RecycleGetOneTrussForce(bifstream& in, int& member, CSortedIDVector<DTrussForce>& table) {
  // The extension and the table's record type are chosen separately, so the two must be kept in
  // step in these three methods.
  return stream_ends(*this, "U8", in, member, table);
}
int DResult::RecycleGetOneCframeForce(bifstream& in, int& member, CSortedIDVector<DCframeForce>& table) {
  return stream_ends(*this, "U6", in, member, table);
}
int DResult::RecycleGetOnePipeForce(bifstream& in, int& member, CSortedIDVector<DPipeForce>& table) {
  return stream_ends(*this, "U10", in, member, table);
}

// ---- Steel-check results ----

namespace {

// Builds one record per entry of `recs`, numbered by its place in the list from 1.
int checks_of_member(int ok, const std::vector<DSframeCheckResult>& recs, CSortedIDVector<DSframeCheck>& table) {
  table.RemoveAll();
  if (!ok) return 0;
  DSframeCheck c;
  for (size_t k = 0; k < recs.size(); ++k) {
    // Each station takes 20 values, so 60 doubles give 3 sections. More than 255 sections are
    // refused, the same limit as in frame_record.
    const size_t n = recs[k].station.size() / 20;
    if (n > 255) return fail(table);
    c.number = int32_t(k + 1);
    c.sections.resize(n);
    for (size_t s = 0; s < n; ++s) std::copy_n(&recs[k].station[20 * s], 20, c.sections[s].begin());
    if (!store(table, c)) return fail(table);
  }
  return 1;
}

}  // namespace

int DResult::GetOneSframeAllCombCheck(int member, CSortedIDVector<DSframeCheck>& table) {
  std::vector<DSframeCheckResult> recs;
  return checks_of_member(GetOneSframeAllCombCheck(member, recs), recs, table);
}

int DResult::RecycleGetOneSframeCheck(bifstream& in, int& member, CSortedIDVector<DSframeCheck>& table) {
  std::vector<DSframeCheckResult> recs;
  const int ok = recycle_check(*this, in, member, recs);
  if (checks_of_member(ok, recs, table)) return 1;
  // recycle_check writes straight into the caller's `member`, so the number must be reset when the
  // records do not fit the table.
  member = 0;
  if (ok) in.Close();
  return 0;
}

// ---- Node springs ----

int DResult::GetOneCombAllSpringForce(int k, CSortedIDVector<DSpringForce>& table) {
  // Cleared before the query because a failed query returns at once, without going through fail().
  table.RemoveAll();
  std::vector<DSpringForceResult> rows;
  if (!GetOneCombAllSpringForce(k, rows)) return 0;
  DSpringForce s;
  for (const DSpringForceResult& r : rows) {
    s.number = r.number;
    // A spring has a single force, which takes the first of the six components; the other five are
    // set to zero.
    s.force = {r.force, 0, 0, 0, 0, 0};
    if (!store(table, s)) return fail(table);
  }
  return 1;
}
