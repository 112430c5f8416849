// kavelresult/result_walls: wall forces of NAME.U5 (layout in DResult.h).
//
// A wall's regions are the whole wall and the sub-regions left of, right of, above and below its
// opening. The file lists them per group as
//   P = 1: the whole wall;  P = 3 (door): left, right, above;  P = 5 (window): whole, left, right,
//   above, below.
// Each region of a group holds one framed record of six doubles per combination; the in-plane group
// gives values 0-5 of the region's block, the out-of-plane group values 6-11 (zero without it).
#include <array>

#include "kavelresult/DResult.h"
#include "result_files.h"

using namespace kresult;

namespace {

constexpr int64_t kPointRecord = 4 + 48 + 4;

struct WallHead {
  int32_t number = 0;
  int groups = 0;                 // 2: in-plane and out-of-plane; 1: in-plane only
  std::array<int, 5> region{};    // block index of each region of a group, in file order
  int regions = 0;
};

WallHead wall_head(const unsigned char* I) {
  WallHead h;
  h.number = get_i4(I);
  const int32_t I2 = get_i4(I + 4), I3 = get_i4(I + 8), I4 = get_i4(I + 12), I5 = get_i4(I + 16);
  h.groups = I3 == 0 ? 2 : 1;
  if (I2 != 1 && I4 > 0) {
    h.region = {DWallForce::kLeft, DWallForce::kRight, DWallForce::kAbove};
    h.regions = 3;
  } else if (I2 != 1 && I5 > 0) {
    h.region = {DWallForce::kWhole, DWallForce::kLeft, DWallForce::kRight, DWallForce::kAbove, DWallForce::kBelow};
    h.regions = 5;
  } else {
    h.region = {DWallForce::kWhole};
    h.regions = 1;
  }
  return h;
}

// One wall over all combinations: record c - 1 of recs is combination c.
struct WallMember {
  WallHead h;
  std::vector<DWallForce> recs;
};

struct WallFile : CountedFile<bifstream> {
  explicit WallFile(bifstream& s) : CountedFile<bifstream>(s) {}

  bool member(WallMember& m) { return head(m.h); }
  bool all_blocks(WallMember& m) { return all(m.h, m.recs); }
  // The wall's head; every record of the wall must still be in the file.
  bool head(WallHead& h) {
    if (!read_framed(in, rec, 20) || rec.size() != 20) return false;
    h = wall_head(rec.data());
    const int64_t room = bytes - stream_tell(in);
    return int64_t(combinations) <= room / (int64_t(h.groups) * h.regions * kPointRecord);
  }
  // The record of one region of one group for one combination, into the region's block.
  bool point(int group, double* block) {
    if (!read_framed(in, rec, 48) || rec.size() != 48) return false;
    for (int c = 0; c < 6; ++c) block[6 * group + c] = get_r8(&rec[8 * size_t(c)]);
    return true;
  }
  bool skip(int64_t records) { return stream_seek(in, records * kPointRecord, 1); }

  // Every combination of one wall: record c - 1 of recs is combination c.
  bool all(const WallHead& h, std::vector<DWallForce>& recs) {
    recs.assign(size_t(combinations), DWallForce{});
    std::array<double, 12> block{};
    for (int g = 0; g < h.groups; ++g)
      for (int p = 0; p < h.regions; ++p)
        for (int32_t c = 0; c < combinations; ++c) {
          DWallForce& w = recs[size_t(c)];
          const int r = h.region[size_t(p)];
          if (g == 0) w.SetBlock(r, block.data());  // zero block, present
          if (!point(g, w.blocks[size_t(r)].data())) return false;
        }
    for (int32_t c = 0; c < combinations; ++c) recs[size_t(c)].number = c + 1;
    return true;
  }
  // Combination k of one wall.
  bool one(const WallHead& h, int k, DWallForce& w) {
    w = DWallForce{};
    w.number = h.number;
    const std::array<double, 12> zero{};
    for (int p = 0; p < h.regions; ++p) w.SetBlock(h.region[size_t(p)], zero.data());
    for (int g = 0; g < h.groups; ++g)
      for (int p = 0; p < h.regions; ++p)
        if (!skip(k - 1) || !point(g, w.blocks[size_t(h.region[size_t(p)])].data()) || !skip(combinations - k))
          return false;
    return true;
  }
};

int fail(CSortedIDVector<DWallForce>& table) {
  table.RemoveAll();
  return 0;
}

}  // namespace

int DResult::GetOneCombAllWallForce(int k, CSortedIDVector<DWallForce>& table) {
  table.RemoveAll();
  if (!m_bound || k < 1) return 0;
  bifstream in;
  WallFile f(in);
  if (!f.header(FileName("U5")) || k > f.combinations) return 0;
  WallHead h;
  DWallForce w;
  for (int32_t i = 0; i < f.members; ++i)
    if (!f.head(h) || !f.one(h, k, w) || w.number < 1 || !table.SetAt(w.number - 1, w)) return fail(table);
  return 1;
}

int DResult::RecycleGetOneWallForce(bifstream& in, int& wall, CSortedIDVector<DWallForce>& table) {
  wall = 0;
  table.RemoveAll();
  WallFile f(in);
  WallMember m;
  if (!m_bound || !recycle_member(FileName("U5"), f, m)) return 0;
  for (const DWallForce& w : m.recs)
    if (!table.SetAt(w.number - 1, w)) {
      in.Close();
      return fail(table);
    }
  wall = m.h.number;
  return 1;
}

// Walls before the one asked for are passed over by their record counts.
int DResult::GetOneWallAllCombForce(int wall, CSortedIDVector<DWallForce>& table) {
  table.RemoveAll();
  if (!m_bound) return 0;
  bifstream in;
  WallFile f(in);
  WallMember m;
  if (!f.header(FileName("U5"))) return 0;
  for (int32_t i = 0; i < f.members; ++i) {
    if (!f.member(m)) return 0;
    if (m.h.number != wall) {
      if (!f.skip(int64_t(m.h.groups) * m.h.regions * f.combinations)) return 0;
      continue;
    }
    if (!f.all_blocks(m)) return 0;
    for (const DWallForce& w : m.recs)
      if (!table.SetAt(w.number - 1, w)) return fail(table);
    return 1;
  }
  return 0;
}
