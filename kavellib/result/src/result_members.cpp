// kavelresult/result_members: end forces of thin-walled (U6), truss (U8) and pipe (U10) members.
//
// Layout (framed records): (members, combinations); per member a header, then one record per
// combination. The header holds the member number, and for pipes also the number of values per
// combination record (six per point: 12 for a straight pipe, 18 for a bend). Thin-walled records hold
// 12 values (six at I, six at J), truss records the axial force alone.
#include "kavelresult/DResult.h"
#include "result_files.h"

using namespace kresult;

namespace {

constexpr int32_t kMaxValues = 18;

// Values per combination record fixed by the file kind; 0: the member header says (pipes).
int32_t fixed_values(std::string_view ext) {
  if (ext == "U6") return 12;
  if (ext == "U8") return 1;
  return 0;
}

struct EndForceFile {
  std::ifstream& in;
  std::string_view ext;
  int64_t bytes = 0;
  int32_t members = 0, combinations = 0;
  std::vector<unsigned char> rec;

  EndForceFile(std::ifstream& s, std::string_view e) : in(s), ext(e) {}

  bool header(const std::string& path) {
    bytes = file_bytes(path);
    in.open(path, std::ios::binary);
    if (!in || !read_framed(in, rec, 8) || rec.size() != 8) return false;
    members = get_i4(&rec[0]);
    combinations = get_i4(&rec[4]);
    return members >= 0 && combinations >= 0;
  }
  // The member header; the whole combination table of the member must still be in the file.
  bool member(DMemberEndForces& m) {
    const int32_t fixed = fixed_values(ext);
    const uint64_t size = fixed ? 4 : 8;
    if (!read_framed(in, rec, size) || rec.size() != size) return false;
    m.number = get_i4(&rec[0]);
    m.values = fixed ? fixed : get_i4(&rec[4]);
    if (m.values < 1 || m.values > kMaxValues) return false;
    const int64_t room = bytes - static_cast<int64_t>(in.tellg());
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
    return static_cast<bool>(in.seekg(blocks * record_bytes(values), std::ios::cur));
  }
};

}  // namespace

int DResult::CombEndForces(std::string_view ext, int k, std::vector<DMemberEndForces>& out) {
  out.clear();
  if (!m_bound || k < 1) return 0;
  std::ifstream in;
  EndForceFile f(in, ext);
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

int DResult::RecycleEnd(std::string_view ext, std::ifstream& in, DMemberEndForces& out) {
  out = DMemberEndForces{};
  if (!m_bound) return 0;
  EndForceFile f(in, ext);
  // The members left and the combinations ride in the stream's user words between calls.
  static const int kLeft = std::ios_base::xalloc(), kComb = std::ios_base::xalloc();
  const std::string path = find_job_file(m_base, ext);
  if (!in.is_open()) {
    if (!f.header(path)) {
      in.close();
      return 0;
    }
    in.iword(kLeft) = f.members;
    in.iword(kComb) = f.combinations;
  }
  f.bytes = file_bytes(path);
  f.combinations = static_cast<int32_t>(in.iword(kComb));
  auto fail = [&] {
    in.close();
    out = DMemberEndForces{};
    return 0;
  };
  if (in.iword(kLeft) <= 0 || !f.member(out)) return fail();
  out.force.resize(size_t(f.combinations) * size_t(out.values));
  for (int32_t c = 0; c < f.combinations; ++c)
    if (!f.block(out.values, &out.force[size_t(c) * size_t(out.values)])) return fail();
  --in.iword(kLeft);
  return 1;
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
