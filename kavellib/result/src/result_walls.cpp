// kavelresult/result_walls: wall forces of NAME.U5 (layout: alib::WallForceHead and alib::SectionForces
// in analysislib/result_files.h).
//
// A wall's regions are the whole wall and the sub-regions left of, right of, above and below its
// opening; alib::wall_regions gives those of a wall in file order. Each region of a group holds one
// record per combination; the in-plane group gives values 0-5 of the region's block, the out-of-plane
// group values 6-11 (zero without it). The file's region numbers are the blocks of DWallForce.
#include <array>

#include "kavelresult/DResult.h"
#include "result/src/job_records.h"

using namespace kresult;

namespace {

static_assert(int(DWallForce::kWhole) == int(alib::kWallWhole) && int(DWallForce::kLeft) == int(alib::kWallLeft) &&
              int(DWallForce::kRight) == int(alib::kWallRight) && int(DWallForce::kAbove) == int(alib::kWallAbove) &&
              int(DWallForce::kBelow) == int(alib::kWallBelow));

const int64_t kPointRecord = alib::framed_bytes(alib::SectionForces{});
const int64_t kWallHeadRecord = alib::framed_bytes(alib::WallForceHead{});

struct WallHead {
  int32_t number = 0;
  int groups = 0;               // 2: in-plane and out-of-plane; 1: in-plane only
  std::array<int, 5> region{};  // block index of each region of a group, in file order
  int regions = 0;
};

WallHead wall_head(const alib::WallForceHead& w) {
  WallHead h;
  h.number = w.number;
  h.groups = w.groups();
  h.regions = alib::wall_regions(w, h.region);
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
    alib::WallForceHead w;
    if (!read_record_fields(in, rec, uint64_t(kWallHeadRecord - 8), w)) return false;
    h = wall_head(w);
    const int64_t room = bytes - stream_tell(in);
    return int64_t(combinations) <= room / (int64_t(h.groups) * h.regions * kPointRecord);
  }
  // The record of one region of one group for one combination, into the region's block.
  bool point(int group, double* block) {
    alib::SectionForces r;
    if (!read_record_fields(in, rec, uint64_t(kPointRecord - 8), r)) return false;
    std::copy(r.f.begin(), r.f.end(), block + 6 * group);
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
