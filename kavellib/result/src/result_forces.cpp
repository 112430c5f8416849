// kavelresult/result_forces: frame member forces of the force programs' files (U3, U30, U7).
//
// Layout: alib::ResultCounts, then per member alib::FrameForceHead followed by combinations x n
// records of alib::SectionForces, combination-major (analysislib/result_files.h). Members are read one
// at a time: a combination's block is read, the others are skipped by seeking.
#include <algorithm>

#include "kavelresult/DResult.h"
#include "result/src/job_records.h"
#include "result/src/result_recycle.h"

using namespace kresult;

namespace {

// One framed section record.
const int64_t kForceRecord = alib::framed_bytes(alib::SectionForces{});

template <class S>
struct ForceFile : CountedFile<S> {
  using CountedFile<S>::in;
  using CountedFile<S>::bytes;
  using CountedFile<S>::combinations;
  using CountedFile<S>::rec;
  explicit ForceFile(S& s) : CountedFile<S>(s) {}

  // The member record; the section count is bounded by what the file can still hold.
  bool member(DFrameMemberForces& m) {
    const int64_t left = bytes - stream_tell(in);
    alib::FrameForceHead h;
    if (left < 0 || !read_record_fields(in, rec, static_cast<uint64_t>(left), h)) return false;
    m.number = h.number;
    m.code = h.code;
    m.position = std::move(h.position);
    const int32_t n = h.sections;
    // The whole force block must be there before any of it is used (by division: a damaged count
    // must not overflow the product). A member without sections has an empty block per combination;
    // it takes no bytes, so its combination count is held to the file's size.
    const int64_t room = bytes - stream_tell(in);
    if (n == 0) return int64_t(combinations) <= bytes;
    return int64_t(combinations) <= room / (int64_t(n) * kForceRecord);
  }
  bool block(size_t n, std::vector<double>& f) {
    f.resize(n * 6);
    alib::SectionForces r;
    for (size_t s = 0; s < n; ++s) {
      if (!read_record_fields(in, rec, kForceRecord - 8, r)) return false;
      std::copy(r.f.begin(), r.f.end(), f.begin() + 6 * std::ptrdiff_t(s));
    }
    return true;
  }
  bool skip(int64_t blocks, size_t n) { return stream_seek(in, blocks * int64_t(n) * kForceRecord, 1); }
  // Every combination's block of the member just read.
  bool all_blocks(DFrameMemberForces& m) {
    m.force.resize(size_t(combinations));
    for (auto& b : m.force)
      if (!block(m.position.size(), b)) return false;
    return true;
  }
};

}  // namespace

int DResult::CombForces(std::string_view ext, int k, std::vector<DFrameForceResult>& out) {
  out.clear();
  if (!m_bound || k < 1) return 0;
  std::ifstream in;
  ForceFile<std::ifstream> f(in);
  if (!f.header(find_job_file(m_base, ext)) || k > f.combinations) return 0;
  DFrameMemberForces m;
  for (int32_t i = 0; i < f.members; ++i) {
    DFrameForceResult r;
    if (!f.member(m) || !f.skip(k - 1, m.position.size())) {
      out.clear();
      return 0;
    }
    r.number = m.number;
    r.code = m.code;
    r.position = m.position;
    if (!f.block(r.position.size(), r.force) || !f.skip(f.combinations - k, r.position.size())) {
      out.clear();
      return 0;
    }
    out.push_back(std::move(r));
  }
  return 1;
}

template <class S>
int kresult::recycle_frame_member(const DResult& r, std::string_view ext, S& in, DFrameMemberForces& out) {
  ForceFile<S> f(in);
  out = DFrameMemberForces{};
  return r.IsBound() && recycle_member(r.FileName(ext), f, out);
}
template int kresult::recycle_frame_member(const DResult&, std::string_view, std::ifstream&, DFrameMemberForces&);
template int kresult::recycle_frame_member(const DResult&, std::string_view, bifstream&, DFrameMemberForces&);

int DResult::Recycle(std::string_view ext, std::ifstream& in, DFrameMemberForces& out) {
  return recycle_frame_member(*this, ext, in, out);
}

int DResult::MemberForces(std::string_view ext, int member, DFrameMemberForces& out) {
  return find_member(member, out, [&](std::ifstream& in, DFrameMemberForces& m) { return Recycle(ext, in, m); });
}

int DResult::GetOneCombAllFrameForce(int k, std::vector<DFrameForceResult>& out) { return CombForces("U3", k, out); }
int DResult::GetOneCombAllSframeForce(int k, std::vector<DFrameForceResult>& out) { return CombForces("U30", k, out); }
int DResult::GetOneCombAllTaperForce(int k, std::vector<DFrameForceResult>& out) { return CombForces("U7", k, out); }
int DResult::GetOneFrameAllCombForce(int member, DFrameMemberForces& out) { return MemberForces("U3", member, out); }
int DResult::GetOneSframeAllCombForce(int member, DFrameMemberForces& out) { return MemberForces("U30", member, out); }
int DResult::RecycleGetOneFrameForce(std::ifstream& in, DFrameMemberForces& out) { return Recycle("U3", in, out); }
int DResult::RecycleGetOneSframeForce(std::ifstream& in, DFrameMemberForces& out) { return Recycle("U30", in, out); }

int DResult::GetOneCombAllSpringForce(int k, std::vector<DSpringForceResult>& out) {
  out.clear();
  if (!m_bound || k < 1) return 0;
  const std::string path = find_job_file(m_base, "U31");
  std::ifstream in;
  ForceFile<std::ifstream> f(in);
  if (!f.header(path) || k > f.combinations) return 0;
  // Layout: alib::LinkForceHead and alib::LinkForces of a spring file. Each spring takes its head and
  // a record per combination: the whole table must be there.
  constexpr auto kSpring = alib::LinkForceFile::kSpring;
  alib::LinkForceHead h;
  h.values = alib::link_force_values(kSpring);
  alib::LinkForces value;
  const int64_t head = alib::framed_bytes(h, kSpring), one = alib::framed_bytes(value, h);
  if (int64_t(f.combinations) > f.bytes / one ||
      int64_t(f.members) > (f.bytes - one) / (head + one * int64_t(f.combinations)))
    return 0;
  for (int32_t i = 0; i < f.members; ++i) {
    DSpringForceResult s;
    if (!read_record_fields(in, f.rec, head - 8, h, kSpring)) break;
    s.number = h.number;
    s.nodeI = h.nodes[0];
    s.nodeJ = h.nodes[1];
    if (!in.seekg(int64_t(k - 1) * one, std::ios::cur) || !read_record_fields(in, f.rec, one - 8, value, h)) break;
    s.force = value.f[0];
    if (!in.seekg(int64_t(f.combinations - k) * one, std::ios::cur)) break;
    out.push_back(s);
  }
  if (static_cast<int32_t>(out.size()) != f.members) {
    out.clear();
    return 0;
  }
  return 1;
}

// The checker writes a member's head (alib::CheckMemberHead: 8 + 8 n bytes, never 148) and then its
// section records (alib::CheckSectionRecord: 148 bytes), as many as it checked combinations; the next
// head ends the run.
template <class S>
int kresult::recycle_check(const DResult& r, S& in, int& member, std::vector<DSframeCheckResult>& out) {
  static const uint64_t kCheckBytes = alib::framed_bytes(alib::CheckSectionRecord{}) - 8;
  member = 0;
  out.clear();
  if (!r.IsBound()) return 0;
  const std::string path = r.FileName("FGV");
  const int64_t bytes = file_bytes(path);
  alib::RecordIn rec;
  auto fail = [&] {
    stream_close(in);
    member = 0;
    out.clear();
    return 0;
  };
  int32_t members = 0, combinations = 0;
  if (!stream_is_open(in) && (!stream_open(in, path) || !read_counts(in, members, combinations))) return fail();
  const int64_t left = bytes - stream_tell(in);
  alib::CheckMemberHead head;
  if (left <= 0 || !read_record_fields(in, rec, static_cast<uint64_t>(left), head)) return fail();
  const int32_t n = head.sections;
  member = head.number;
  const std::vector<double>& x = head.position;
  // Section records follow while the next length word is that of a section record.
  for (;;) {
    const int64_t at = stream_tell(in);
    unsigned char len[4];
    const bool more = at + 4 <= bytes && stream_read(in, len, 4);
    if (!stream_seek(in, at, 0)) return fail();
    if (!more || static_cast<uint64_t>(get_i4(len)) != kCheckBytes) break;
    DSframeCheckResult c;
    c.station.assign(size_t(n) * 20, 0.0);
    alib::CheckSectionRecord v;
    for (int32_t s = 0; s < n; ++s) {
      if (!read_record_fields(in, rec, kCheckBytes, v)) return fail();
      double* st = &c.station[size_t(s) * 20];
      st[0] = x[size_t(s)];
      std::copy(v.v.begin(), v.v.end(), st + 1);
      st[19] = v.code;
    }
    out.push_back(std::move(c));
  }
  return 1;
}
template int kresult::recycle_check(const DResult&, std::ifstream&, int&, std::vector<DSframeCheckResult>&);
template int kresult::recycle_check(const DResult&, bifstream&, int&, std::vector<DSframeCheckResult>&);

int DResult::RecycleGetOneSframeCheck(std::ifstream& in, int& member, std::vector<DSframeCheckResult>& out) {
  return recycle_check(*this, in, member, out);
}

int DResult::GetOneSframeAllCombCheck(int member, std::vector<DSframeCheckResult>& out) {
  std::ifstream in;
  int number = 0;
  while (RecycleGetOneSframeCheck(in, number, out))
    if (number == member) return 1;
  out.clear();
  return 0;
}
