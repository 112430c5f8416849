// kavelresult/result_members: end forces of thin-walled (U6), truss (U8) and pipe (U10) members.
//
// Layout: alib::ResultCounts; per member alib::LinkForceHead, then one alib::LinkForces record per
// combination (analysislib/result_files.h).
#include "kavelresult/DResult.h"
#include "result/src/job_records.h"
#include "result/src/result_recycle.h"

using namespace kresult;

namespace {

// An extension other than U6 or U8 falls through to the pipe kind, so a new end-force file needs
// its own test here or it is read with the pipe layout.
alib::LinkForceFile file_kind(std::string_view ext) {
  if (ext == "U6") return alib::LinkForceFile::kThinWalled;
  if (ext == "U8") return alib::LinkForceFile::kTruss;
  return alib::LinkForceFile::kPipe;
}

// Reads one end-force file in stream order. member() has to come before the block calls, because
// its value count gives the length of each combination record that follows.
template <class S>
struct EndForceFile : CountedFile<S> {
  using CountedFile<S>::in;
  using CountedFile<S>::bytes;
  using CountedFile<S>::combinations;
  using CountedFile<S>::rec;
  alib::LinkForceFile kind;
  alib::LinkForceHead head;
  alib::LinkForces values;
  EndForceFile(S& s, std::string_view e) : CountedFile<S>(s), kind(file_kind(e)) {}

  // The member header; the whole combination table of the member must still be in the file.
  bool member(DMemberEndForces& m) {
    // framed_bytes counts 8 bytes of framing that are not part of the record's fields, so the
    // length passed on is 8 less.
    if (!read_record_fields(in, rec, uint64_t(alib::framed_bytes(head, kind) - 8), head, kind)) return false;
    m.number = head.number;
    m.values = head.values;
    const int64_t room = bytes - stream_tell(in);
    // Dividing the room avoids a product that a damaged count could overflow. With 250 bytes left
    // and records of 100 bytes the quotient is 2, so a count of 3 is refused here, before
    // all_blocks sizes its array from it.
    return int64_t(combinations) <= room / record_bytes(m.values);
  }
  // A combination's record of n values, framed.
  static int64_t record_bytes(int32_t n) {
    alib::LinkForceHead h;
    h.values = n;
    return alib::framed_bytes(alib::LinkForces{}, h);
  }
  bool block(int32_t n, double* f) {
    alib::LinkForceHead h;
    h.values = n;
    // The record's length depends on n, so the local head h carries n to the field list. The
    // caller's f must have room for the n values.
    if (!read_record_fields(in, rec, uint64_t(record_bytes(n) - 8), values, h)) return false;
    std::copy(values.f.begin(), values.f.end(), f);
    return true;
  }
  bool skip(int64_t blocks, int32_t values) { return stream_seek(in, blocks * record_bytes(values), 1); }
  // Every combination's record of the member just read, combination after combination.
  bool all_blocks(DMemberEndForces& m) {
    m.force.resize(size_t(combinations) * size_t(m.values));
    // Combination c, counted from 0, starts at c times the value count: with 12 values the third
    // one begins at index 24.
    for (int32_t c = 0; c < combinations; ++c)
      if (!block(m.values, &m.force[size_t(c) * size_t(m.values)])) return false;
    return true;
  }
};

}  // namespace

int DResult::CombEndForces(std::string_view ext, int k, std::vector<DMemberEndForces>& out) {
  out.clear();
  if (!m_bound || k < 1) return 0;
  std::ifstream in;
  EndForceFile<std::ifstream> f(in, ext);
  if (!f.header(find_job_file(m_base, ext)) || k > f.combinations) return 0;
  for (int32_t i = 0; i < f.members; ++i) {
    DMemberEndForces m;
    // The stream must end each turn at the next member's head. For k = 3 of 5 combinations this
    // skips 2 records, reads 1 and skips the last 2.
    bool ok = f.member(m) && f.skip(k - 1, m.values);
    if (ok) {
      m.force.resize(size_t(m.values));
      ok = f.block(m.values, m.force.data()) && f.skip(f.combinations - k, m.values);
    }
    if (!ok) {
      // One unreadable member discards those already collected, so a result of 0 comes with an
      // empty list.
      out.clear();
      return 0;
    }
    out.push_back(std::move(m));
  }
  return 1;
}

template <class S>
int kresult::recycle_end_member(const DResult& r, std::string_view ext, S& in, DMemberEndForces& out) {
  // The reader object lasts for one call only; what carries over to the next call is the caller's
  // stream.
  EndForceFile<S> f(in, ext);
  out = DMemberEndForces{};
  return r.IsBound() && recycle_member(r.FileName(ext), f, out);
}
// The template's body is in this source file and the header only declares it, so each stream type
// used elsewhere needs an instantiation here.
template int kresult::recycle_end_member(const DResult&, std::string_view, std::ifstream&, DMemberEndForces&);
template int kresult::recycle_end_member(const DResult&, std::string_view, bifstream&, DMemberEndForces&);

int DResult::RecycleEnd(std::string_view ext, std::ifstream& in, DMemberEndForces& out) {
  return recycle_end_member(*this, ext, in, out);
}

int DResult::MemberEndForces(std::string_view ext, int member, DMemberEndForces& out) {
  // The search reads members through RecycleEnd, the same path as the streamed reads.
  return find_member(member, out, [&](std::ifstream& in, DMemberEndForces& m) { return RecycleEnd(ext, in, m); });
}

int DResult::GetOneCombAllCframeForce(int k, std::vector<DMemberEndForces>& out) { return CombEndForces("U6", k, out); }
int DResult::GetOneCombAllTrussForce(int k, std::vector<DMemberEndForces>& out) { return CombEndForces("U8", k, out); }
int DResult::GetOneCombAllPipeForce(int k, std::vector<DMemberEndForces>& out) { return CombEndForces("U10", k, out); }
int DResult::GetOneCframeAllCombForce(int member, DMemberEndForces& out) { return MemberEndForces("U6", member, out); }
int DResult::GetOneTrussAllCombForce(int member, DMemberEndForces& out) { return MemberEndForces("U8", member, out); }
int DResult::GetOnePipeAllCombForce(int member, DMemberEndForces& out) { return MemberEndForces("U10", member, out); }
int DResult::RecycleGetOneCframeForce(std::ifstream& in, DMemberEndForces& out) { return RecycleEnd("U6", in, out); }
int DResult::RecycleGetOneTrussForce(std::ifstream& in, DMemberEndForces& out) { return RecycleEnd("U8", in, out); }
int DResult::RecycleGetOnePipeForce(std::ifstream& in, DMemberEndForces& out) { return RecycleEnd("U10", in, out); }
