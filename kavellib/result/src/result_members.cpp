// kavelresult/result_members: end forces of thin-walled (U6), truss (U8) and pipe (U10) members.
//
// Layout (framed records): (members, combinations); per member a header, then one record per
// combination. The header holds the member number, and for pipes also the number of values per
// combination record (six per point: 12 for a straight pipe, 18 for a bend). Thin-walled records hold
// 12 values (six at I, six at J), truss records the axial force alone.
#include "kavelresult/DResult.h"
#include "result_files.h"
#include "result_recycle.h"

using namespace kresult;

namespace {

constexpr int32_t kMaxValues = 18;

// Values per combination record fixed by the file kind; 0: the member header says (pipes).
int32_t fixed_values(std::string_view ext) {
  if (ext == "U6") return 12;
  if (ext == "U8") return 1;
  return 0;
}

template <class S>
struct EndForceFile : CountedFile<S> {
  using CountedFile<S>::in;
  using CountedFile<S>::bytes;
  using CountedFile<S>::combinations;
  using CountedFile<S>::rec;
  std::string_view ext;
  EndForceFile(S& s, std::string_view e) : CountedFile<S>(s), ext(e) {}

  // The member header; the whole combination table of the member must still be in the file.
  bool member(DMemberEndForces& m) {
    const int32_t fixed = fixed_values(ext);
    const uint64_t size = fixed ? 4 : 8;
    if (!read_framed(in, rec, size) || rec.size() != size) return false;
    m.number = get_i4(&rec[0]);
    m.values = fixed ? fixed : get_i4(&rec[4]);
    if (m.values < 1 || m.values > kMaxValues) return false;
    const int64_t room = bytes - stream_tell(in);
    return int64_t(combinations) <= room / record_bytes(m.values);
  }
  static int64_t record_bytes(int32_t values) { return 8 + 8 * int64_t(values); }
  bool block(int32_t values, double* f) {
    const uint64_t size = 8 * uint64_t(values);
    if (!read_framed(in, rec, size) || rec.size() != size) return false;
    for (int32_t c = 0; c < values; ++c) f[c] = get_r8(&rec[8 * size_t(c)]);
    return true;
  }
  bool skip(int64_t blocks, int32_t values) {
    return stream_seek(in, blocks * record_bytes(values), 1);
  }
  // Every combination's record of the member just read, combination after combination.
  bool all_blocks(DMemberEndForces& m) {
    m.force.resize(size_t(combinations) * size_t(m.values));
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
    bool ok = f.member(m) && f.skip(k - 1, m.values);
    if (ok) {
      m.force.resize(size_t(m.values));
      ok = f.block(m.values, m.force.data()) && f.skip(f.combinations - k, m.values);
    }
    if (!ok) {
      out.clear();
      return 0;
    }
    out.push_back(std::move(m));
  }
  return 1;
}

template <class S>
int kresult::recycle_end_member(const DResult& r, std::string_view ext, S& in, DMemberEndForces& out) {
  EndForceFile<S> f(in, ext);
  out = DMemberEndForces{};
  return r.IsBound() && recycle_member(r.FileName(ext), f, out);
}
template int kresult::recycle_end_member(const DResult&, std::string_view, std::ifstream&, DMemberEndForces&);
template int kresult::recycle_end_member(const DResult&, std::string_view, bifstream&, DMemberEndForces&);

int DResult::RecycleEnd(std::string_view ext, std::ifstream& in, DMemberEndForces& out) {
  return recycle_end_member(*this, ext, in, out);
}

int DResult::MemberEndForces(std::string_view ext, int member, DMemberEndForces& out) {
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
