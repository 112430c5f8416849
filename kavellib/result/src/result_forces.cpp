// kavelresult/result_forces: frame member forces of the force programs' files (U3, U30, U7).
//
// Layout (framed records): (members, combinations); then per member (number, code, sections n,
// n positions) followed by combinations x n records of six doubles, combination-major. Members are
// read one at a time: a combination's block is read, the others are skipped by seeking.
#include <algorithm>

#include "kavelresult/DResult.h"
#include "result_files.h"
#include "result_recycle.h"

using namespace kresult;

namespace {

constexpr int64_t kForceRecord = 4 + 48 + 4;  // one framed section record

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
    if (left < 0 || !read_framed(in, rec, static_cast<uint64_t>(left)) || rec.size() < 12) return false;
    m.number = get_i4(&rec[0]);
    m.code = get_i4(&rec[4]);
    const int32_t n = get_i4(&rec[8]);
    if (n < 0 || rec.size() != 12 + 8 * size_t(n)) return false;
    m.position.resize(size_t(n));
    for (int32_t s = 0; s < n; ++s) m.position[s] = get_r8(&rec[12 + 8 * size_t(s)]);
    // The whole force block must be there before any of it is used (by division: a damaged count
    // must not overflow the product). A member without sections has an empty block per combination;
    // it takes no bytes, so its combination count is held to the file's size.
    const int64_t room = bytes - stream_tell(in);
    if (n == 0) return int64_t(combinations) <= bytes;
    return int64_t(combinations) <= room / (int64_t(n) * kForceRecord);
  }
  bool block(size_t n, std::vector<double>& f) {
    f.resize(n * 6);
    for (size_t s = 0; s < n; ++s) {
      if (!read_framed(in, rec, 48) || rec.size() != 48) return false;
      for (int c = 0; c < 6; ++c) f[s * 6 + c] = get_r8(&rec[8 * size_t(c)]);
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
  // Each spring takes 20 bytes and 16 per combination: the whole table must be there.
  if (int64_t(f.combinations) > f.bytes / 16 || int64_t(f.members) > (f.bytes - 16) / (20 + 16 * int64_t(f.combinations)))
    return 0;
  std::vector<unsigned char> rec;
  for (int32_t i = 0; i < f.members; ++i) {
    DSpringForceResult s;
    if (!read_framed(in, rec, 12) || rec.size() != 12) break;
    s.number = get_i4(&rec[0]);
    s.nodeI = get_i4(&rec[4]);
    s.nodeJ = get_i4(&rec[8]);
    if (!in.seekg(int64_t(k - 1) * 16, std::ios::cur) || !read_framed(in, rec, 8) || rec.size() != 8) break;
    s.force = get_r8(&rec[0]);
    if (!in.seekg(int64_t(f.combinations - k) * 16, std::ios::cur)) break;
    out.push_back(s);
  }
  if (static_cast<int32_t>(out.size()) != f.members) {
    out.clear();
    return 0;
  }
  return 1;
}

// The checker writes a member's header (8 + 8 n bytes, never 148) and then its section records (18
// doubles and a code: 148 bytes), as many as it checked combinations; the next header ends the run.
template <class S>
int kresult::recycle_check(const DResult& r, S& in, int& member, std::vector<DSframeCheckResult>& out) {
  constexpr uint64_t kCheckBytes = 18 * 8 + 4;
  member = 0;
  out.clear();
  if (!r.IsBound()) return 0;
  const std::string path = r.FileName("FGV");
  const int64_t bytes = file_bytes(path);
  std::vector<unsigned char> rec;
  auto fail = [&] {
    stream_close(in);
    member = 0;
    out.clear();
    return 0;
  };
  if (!stream_is_open(in) && (!stream_open(in, path) || !read_framed(in, rec, 8) || rec.size() != 8)) return fail();
  const int64_t left = bytes - stream_tell(in);
  if (left <= 0 || !read_framed(in, rec, static_cast<uint64_t>(left)) || rec.size() < 8) return fail();
  const int32_t n = get_i4(&rec[4]);
  if (n <= 0 || rec.size() != 8 + 8 * size_t(n)) return fail();
  member = get_i4(&rec[0]);
  std::vector<double> x(static_cast<size_t>(n));
  for (int32_t s = 0; s < n; ++s) x[s] = get_r8(&rec[8 + 8 * size_t(s)]);
  // Section records follow while the next length word is that of a section record.
  for (;;) {
    const int64_t at = stream_tell(in);
    unsigned char len[4];
    const bool more = at + 4 <= bytes && stream_read(in, len, 4);
    if (!stream_seek(in, at, 0)) return fail();
    if (!more || static_cast<uint64_t>(get_i4(len)) != kCheckBytes) break;
    DSframeCheckResult c;
    c.station.assign(size_t(n) * 20, 0.0);
    for (int32_t s = 0; s < n; ++s) {
      if (!read_framed(in, rec, kCheckBytes) || rec.size() != kCheckBytes) return fail();
      double* st = &c.station[size_t(s) * 20];
      st[0] = x[s];
      for (int k = 0; k < 18; ++k) st[1 + k] = get_r8(&rec[8 * size_t(k)]);
      st[19] = get_i4(&rec[144]);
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
