// fuzz_postaload: libFuzzer target of Posta's job loading (library file, job files, data file).
//
// An input is a job folder: a presence byte (bit k: file k is given), then for each given file a
// little-endian uint16 length and that many bytes (cut at the end of the input). Files in bit order:
// NAME.SYS, NAME.ID, NAME.XYZ, NAME.PL, NAME.DKV, NAME (the data file). The job is opened as the
// document opens it; the store must hold only records whose node lists the job can give, and a failed
// open must leave an empty store and an unbound result reader.
//   KAVEL_FUZZ_WRITE_SEEDS=dir fuzz_postaload   writes well-formed jobs of both paths into dir.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <analysislib/system_record.h>

#include "base/CString.h"
#include "doc/ModelStore.h"
#include "doc/PostaDoc.h"
#include "doc/Settings.h"
#include "kavellib/library.h"

namespace {

const char* const kExt[6] = {".SYS", ".ID", ".XYZ", ".PL", ".DKV", ""};

std::string Folder() {
  static std::string dir = [] {
    char tmpl[] = "/tmp/fuzz_postaload.XXXXXX";
    const char* d = mkdtemp(tmpl);
    if (!d) std::abort();
    return std::string(d);
  }();
  return dir;
}

void Put32(std::vector<unsigned char>& b, int32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i)));
}
void Put64(std::vector<unsigned char>& b, double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<unsigned char>(u >> (8 * i)));
}
void Framed(std::vector<unsigned char>& out, const std::vector<int32_t>& w) {
  Put32(out, static_cast<int32_t>(4 * w.size()));
  for (int32_t x : w) Put32(out, x);
  Put32(out, static_cast<int32_t>(4 * w.size()));
}

// A four-node job: two frame members, a shell, as job files, as a library file and a data file.
std::vector<std::vector<unsigned char>> SeedFiles() {
  const int n = 4;
  std::vector<std::vector<unsigned char>> f(6);
  alib::JobRecord job;
  job.int3 = n, job.int5 = job.int6 = 6 * n, job.trailer1 = n;
  const auto record = alib::encode_job_record(job);
  Put32(f[0], alib::kJobRecordBytes);
  f[0].insert(f[0].end(), record.begin(), record.end());
  Put32(f[0], alib::kJobRecordBytes);
  Framed(f[1], {n, 7, 7 * n});
  Put32(f[1], 28 * n);
  for (int d = 0; d < 7; ++d)
    for (int k = 0; k < n; ++k) Put32(f[1], d < 6 ? 6 * k + d + 1 : 0);
  Put32(f[1], 28 * n);
  const double xyz[4][3] = {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}};
  Framed(f[2], {n, 3, 3 * n});
  Put32(f[2], 24 * n);
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < n; ++k) Put64(f[2], xyz[k][c]);
  Put32(f[2], 24 * n);
  Framed(f[3], {0, 3});
  Framed(f[3], {2, 1, 1, 4});
  Framed(f[3], {2, 2, 2, 3});
  Framed(f[3], {0, 14});
  Framed(f[3], {4, 3, 1, 2, 3, 4});
  {
    CSortedIDVector<DNodeBase> nodes;
    for (int k = 0; k < n; ++k) {
      DNodeBase r;
      r.number = k + 1;
      r.xyz = {xyz[k][0], xyz[k][1], xyz[k][2]};
      nodes.Add(r);
    }
    CSortedIDVector<DShellBase> shells;
    DShellBase s;
    s.number = 3;
    s.nodes = {1, 2, 3, 4};
    shells.Add(s);
    COrderedVector<DSpectrumDir> dirs;
    dirs.Add(DSpectrumDir());
    DCommonData common;
    std::string path = Folder() + "/seed.dkv";
    bofstream out(path.c_str());
    out.WriteHeader();
    WriteRecordSection(out, "COMMDATA", common);
    WriteTableSection(out, "NODEELEM", nodes);
    WriteTableSection(out, "SHELLELE", shells);
    WriteTableSection(out, "SPECTDIR", dirs);
    out.Close();
    FILE* fp = std::fopen(path.c_str(), "rb");
    for (int c; (c = std::fgetc(fp)) != EOF;) f[4].push_back(static_cast<unsigned char>(c));
    std::fclose(fp);
  }
  const char* data =
      "SYSTEM\r\nN=4 L=1 UNIT=1\r\n\r\nSHELL\r\n1 0\r\nM line\r\n3 E=1 H=0.2 0.3 G=1 2\r\n\r\n"
      "SPECTRUM\r\nI=8 2 N=1 U=1 K=2 V=1 2\r\n1 3 2\r\nT=0.1 1 A=0.2 0.4\r\nT=3 A=0.1\r\nD=1 0 0 1 M=1\r\nE=0 0 "
      "D=0.05\r\n";
  f[5].assign(data, data + std::strlen(data));
  return f;
}

std::vector<unsigned char> Pack(const std::vector<std::vector<unsigned char>>& files, unsigned mask) {
  std::vector<unsigned char> b{static_cast<unsigned char>(mask)};
  for (int k = 0; k < 6; ++k) {
    if (!(mask >> k & 1)) continue;
    size_t len = std::min<size_t>(files[static_cast<size_t>(k)].size(), 0xFFFF);
    b.push_back(static_cast<unsigned char>(len)), b.push_back(static_cast<unsigned char>(len >> 8));
    b.insert(b.end(), files[static_cast<size_t>(k)].begin(),
             files[static_cast<size_t>(k)].begin() + static_cast<long>(len));
  }
  return b;
}

void Check(bool loaded) {
  const PostaModelStore& m = ModelStore();
  if (!loaded) {
    if (m.nodes.GetCount() || m.ElementCount() || TheResult().IsBound()) std::abort();
    return;
  }
  for (int p = 0; p < m.nodes.GetCount(); ++p)
    if (m.nodes.GetAt(p)->number < 1) std::abort();
  for (int p = 0; p < m.sol21s.GetCount(); ++p)
    if (m.sol21s.GetAt(p)->nodeCount > 21) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  PostaProfile().SetPath((Folder() + "/POSTA.INI").c_str());
  if (const char* seeds = std::getenv("KAVEL_FUZZ_WRITE_SEEDS")) {
    auto files = SeedFiles();
    const unsigned masks[] = {0x2F, 0x3F, 0x31, 0x0F};  // job files; everything; library file only; no data file
    for (unsigned mask : masks) {
      std::vector<unsigned char> b = Pack(files, mask);
      std::string p = std::string(seeds) + "/seed_" + std::to_string(mask);
      FILE* fp = std::fopen(p.c_str(), "wb");
      if (fp) std::fwrite(b.data(), 1, b.size(), fp), std::fclose(fp);
    }
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string base = Folder() + "/JOB";
  unsigned mask = data[0];
  size_t pos = 1;
  for (int k = 0; k < 6; ++k) {
    std::string path = base + kExt[k];
    std::remove(path.c_str());
    if (!(mask >> k & 1)) continue;
    size_t len = 0;
    if (pos + 2 <= size) len = data[pos] | (static_cast<size_t>(data[pos + 1]) << 8), pos += 2;
    len = std::min(len, size - std::min(pos, size));
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp) std::abort();
    if (len) std::fwrite(data + pos, 1, len, fp);
    std::fclose(fp);
    pos += len;
  }
  CPostaDoc doc;
  bool loaded = doc.OnOpenDocument((base + ".SYS").c_str()) != 0;
  Check(loaded);
  ClearModelStore();
  TheResult() = DResult();
  ThePostaUi().messages.clear();
  return 0;
}

// Job loading hands no file to the desktop. The job-file and report commands that do are compiled in
// with their sources, so they link this stand-in for the window layer's desktop opener.
void AfxShellOpen(const CString&) {}
