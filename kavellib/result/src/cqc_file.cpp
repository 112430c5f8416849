// kavelresult/cqc_file: writing and reading NAME.CQC (layout in cqc_file.h).
#include "kavelresult/cqc_file.h"

#include <cstring>
#include <fstream>

#include "result_files.h"

namespace kresult {
namespace {

// Record sizes in bytes, in file order.
struct CqcSizes {
  uint64_t head, modes, factors, rho;
  CqcSizes(int64_t nm, int64_t ne)
      : head(8), modes(4 * uint64_t(nm)), factors(8 * uint64_t(nm) * uint64_t(ne)), rho(8 * uint64_t(nm) * uint64_t(nm)) {}
};

void put_i4(std::vector<unsigned char>& b, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int k = 0; k < 4; ++k) b.push_back(static_cast<unsigned char>(u >> (8 * k)));
}
void put_r8(std::vector<unsigned char>& b, double v) {
  uint64_t u;
  std::memcpy(&u, &v, 8);
  for (int k = 0; k < 8; ++k) b.push_back(static_cast<unsigned char>(u >> (8 * k)));
}

bool put_record(std::ofstream& out, const std::vector<unsigned char>& data) {
  std::vector<unsigned char> len;
  put_i4(len, static_cast<int32_t>(data.size()));
  out.write(reinterpret_cast<const char*>(len.data()), 4);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  out.write(reinterpret_cast<const char*>(len.data()), 4);
  return static_cast<bool>(out);
}

}  // namespace

uint64_t cqc_file_bytes(int64_t nm, int64_t ne) {
  const CqcSizes s(nm, ne);
  return s.head + s.modes + s.factors + s.rho + 4 * 8;
}

bool write_cqc_file(const std::string& path, const CqcFile& f) {
  const size_t nm = f.VecRecords.size();
  if (nm == 0 || f.Q.empty() || f.Q.size() % nm != 0 || f.Rho.size() != nm * nm) return false;
  const CqcSizes s(int64_t(nm), int64_t(f.Q.size() / nm));
  if (s.rho > 0x7fffffffu || s.factors > 0x7fffffffu) return false;  // beyond the int32 framing
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  std::vector<unsigned char> b;
  put_r8(b, f.head);
  if (!put_record(out, b)) return false;
  b.clear();
  for (int32_t r : f.VecRecords) put_i4(b, r);
  if (!put_record(out, b)) return false;
  b.clear();
  for (double v : f.Q) put_r8(b, v);
  if (!put_record(out, b)) return false;
  b.clear();
  for (double v : f.Rho) put_r8(b, v);
  if (!put_record(out, b)) return false;
  out.close();
  return static_cast<bool>(out);
}

bool read_cqc_file(const std::string& path, int64_t nm, int64_t ne, CqcFile& f) {
  if (nm < 1 || ne < 1) return false;
  const CqcSizes s(nm, ne);
  if (s.factors > 0x7fffffffu || s.rho > 0x7fffffffu) return false;
  const int64_t have = file_bytes(path);
  if (have < 0 || uint64_t(have) < cqc_file_bytes(nm, ne)) return false;
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> rec;
  if (!read_framed(in, rec, s.head) || rec.size() != s.head) return false;
  f.head = get_r8(rec.data());
  if (!read_framed(in, rec, s.modes) || rec.size() != s.modes) return false;
  f.VecRecords.resize(size_t(nm));
  for (size_t i = 0; i < f.VecRecords.size(); ++i) f.VecRecords[i] = get_i4(&rec[4 * i]);
  if (!read_framed(in, rec, s.factors) || rec.size() != s.factors) return false;
  f.Q.resize(size_t(nm * ne));
  for (size_t k = 0; k < f.Q.size(); ++k) f.Q[k] = get_r8(&rec[8 * k]);
  if (!read_framed(in, rec, s.rho) || rec.size() != s.rho) return false;
  f.Rho.resize(size_t(nm * nm));
  for (size_t k = 0; k < f.Rho.size(); ++k) f.Rho[k] = get_r8(&rec[8 * k]);
  return true;
}

}  // namespace kresult
