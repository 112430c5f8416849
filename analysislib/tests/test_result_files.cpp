// The result files' field lists: the records written many at a time are their own memory images (so
// write_field_records may hand an array of them over in one call) and the others are not taken for
// one; framed_bytes gives what a reader steps over; a record held elsewhere reads through the same
// list as one read from a unit; a damaged count is refused before it sizes a run.
#include <gtest/gtest.h>

#include <analysislib/result_files.h>

#include "analysislib/tests/field_bytes.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <span>
#include <vector>

TEST(ResultFiles, ImagesAndFramedSizesFollowTheFieldLists) {
  EXPECT_TRUE(alib::field_image<alib::SectionForces>());
  EXPECT_TRUE(alib::field_image<alib::ShellCornerValues>());
  // 18 doubles and a code: 148 bytes on disk, padded to 152 in memory
  EXPECT_FALSE(alib::field_image<alib::CheckSectionRecord>());
  EXPECT_FALSE(alib::field_image<alib::ElementListRecord>());

  struct Size {
    const char* what;
    int64_t framed, encoded;
  };
  alib::LinkForceHead pipe;
  pipe.number = 3, pipe.values = 18;
  alib::LinkForces pipe_values;
  pipe_values.f.assign(18, 1.0);
  const alib::FrameForceHead frame{4, 1, 3, {0, 1, 2}};
  alib::ElementListRecord shell{4, 9, {1, 2, 4, 3}};
  const Size sizes[] = {
      {"counts", alib::framed_bytes(alib::ResultCounts{}), int64_t(encode(alib::ResultCounts{}).size())},
      {"frame head", alib::framed_bytes(frame), int64_t(encode(frame).size())},
      {"section", alib::framed_bytes(alib::SectionForces{}), 48},
      {"pipe head", alib::framed_bytes(pipe, alib::LinkForceFile::kPipe),
       int64_t(encode(pipe, alib::LinkForceFile::kPipe).size())},
      {"truss head", alib::framed_bytes(pipe, alib::LinkForceFile::kTruss), 4},
      {"spring head", alib::framed_bytes(pipe, alib::LinkForceFile::kSpring), 12},
      {"pipe values", alib::framed_bytes(pipe_values, pipe), int64_t(encode(pipe_values, pipe).size())},
      {"wall head", alib::framed_bytes(alib::WallForceHead{}), 20},
      {"check section", alib::framed_bytes(alib::CheckSectionRecord{}), 148},
      {"element list", alib::framed_bytes(shell), int64_t(encode(shell).size())},
  };
  for (const Size& s : sizes) EXPECT_EQ(s.framed, s.encoded + 8) << s.what;
  EXPECT_EQ(encode(shell).size(), 4u * (2 + 4));
}

TEST(ResultFiles, ARecordHeldElsewhereReadsAsOneFromAUnit) {
  const alib::ElementListRecord shell{4, 9, {1, 2, 4, 3}};
  const auto bytes = encode(shell);
  alib::ElementListRecord back;
  alib::RecordArchive a{std::span<const unsigned char>(bytes)};
  back.fields(a);
  EXPECT_TRUE(a.exhausted());
  EXPECT_EQ(back.nodes, shell.nodes);
  EXPECT_EQ(back.number, 9);

  // Through a RecordIn the archive takes the fields from it: what is left stays for the caller.
  alib::RecordIn in;
  in.buffer() = bytes;
  in.buffer().push_back(7);
  alib::RecordArchive b(in);
  back.fields(b);
  EXPECT_TRUE(b.ok());
  EXPECT_FALSE(b.exhausted());
  EXPECT_EQ(in.remaining(), 1u);
}

// Counts out of their bounds, each in the record that carries it: refused before a run is sized.
TEST(ResultFiles, DamagedCountsAreRefused) {
  auto refused = [](std::vector<unsigned char> bytes, size_t at, int32_t count, auto r, auto... ctx) {
    std::memcpy(&bytes[at], &count, 4);
    alib::RecordArchive a{std::span<const unsigned char>(bytes)};
    r.fields(a, ctx...);
    return !a.ok();
  };
  const alib::ElementListRecord list{2, 5, {1, 2}};
  EXPECT_TRUE(refused(encode(list), 0, 22, alib::ElementListRecord{}));
  EXPECT_TRUE(refused(encode(list), 0, -1, alib::ElementListRecord{}));
  const alib::FrameForceHead frame{4, 1, 2, {0, 1}};
  EXPECT_TRUE(refused(encode(frame), 8, 1 << 28, alib::FrameForceHead{}));
  alib::LinkForceHead pipe;
  pipe.number = 1, pipe.values = 12;
  EXPECT_TRUE(
      refused(encode(pipe, alib::LinkForceFile::kPipe), 4, 19, alib::LinkForceHead{}, alib::LinkForceFile::kPipe));
  EXPECT_TRUE(refused(encode(alib::ShellCornerHead{3, 4}), 4, 5, alib::ShellCornerHead{}));
  EXPECT_TRUE(refused(encode(alib::CheckMemberHead{3, 1, {0.5}}), 4, 0, alib::CheckMemberHead{}));
  EXPECT_TRUE(refused(encode(alib::ResultCounts{3, 2}), 4, -2, alib::ResultCounts{}));
}

// Element records one after the other in memory, read through one archive: a record with the whole
// node array's bytes still ahead takes the array in one copy, one near the end value by value; both
// leave the archive at the next record. A writer's count beyond the array is refused, not read past.
TEST(ResultFiles, ElementRecordsInARowReadFromMemory) {
  std::vector<alib::ElementListRecord> recs = {{0, 14, {}}, {4, 9, {1, 2, 4, 3}}, {2, 10, {5, 6}}};
  alib::ElementListRecord longest{alib::kMaxListNodes, 11, {}};
  for (int k = 0; k < alib::kMaxListNodes; ++k) longest.nodes[size_t(k)] = 100 + k;
  recs.insert(recs.begin() + 1, longest);
  std::vector<unsigned char> bytes;
  for (const auto& r : recs) {
    const auto b = encode(r);
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  alib::RecordArchive a{std::span<const unsigned char>(bytes)};
  for (const auto& r : recs) {
    alib::ElementListRecord back;
    back.fields(a);
    ASSERT_TRUE(a.ok());
    EXPECT_EQ(back.count, r.count);
    EXPECT_EQ(back.number, r.number);
    for (int i = 0; i < r.count; ++i) EXPECT_EQ(back.nodes[size_t(i)], r.nodes[size_t(i)]) << r.number;
  }
  EXPECT_TRUE(a.exhausted());

  alib::ElementListRecord too_many{alib::kMaxListNodes + 1, 12, {}};
  alib::RecordOut out;
  alib::RecordArchive w(out);
  too_many.fields(w);
  EXPECT_FALSE(w.ok());
}

// The records of the force programs' own files, each against its bytes laid out by hand (little-endian
// int32 and float64, no padding) and read back through the same list to the same bytes.
namespace {
struct Bytes {
  std::vector<unsigned char> b;
  Bytes& i(int32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * k)));
    return *this;
  }
  Bytes& r(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int k = 0; k < 8; ++k) b.push_back(static_cast<unsigned char>(u >> (8 * k)));
    return *this;
  }
  Bytes& rs(std::initializer_list<double> v) {
    for (double x : v) r(x);
    return *this;
  }
};

template <class R, class... Ctx>
void expect_bytes(const char* what, R r, const Bytes& want, const Ctx&... ctx) {
  const std::vector<unsigned char> got = encode(r, ctx...);
  EXPECT_EQ(got, want.b) << what;
  R back{};
  const std::string_view data(reinterpret_cast<const char*>(got.data()), got.size());
  ASSERT_TRUE(alib::decode_fields(data, back, ctx...)) << what;
  EXPECT_EQ(encode(back, ctx...), got) << what << ": read back";
  EXPECT_EQ(alib::framed_bytes(r, ctx...), int64_t(got.size()) + 8) << what;
}
}  // namespace

TEST(ResultFiles, ForceProgramRecordsHoldTheirBytes) {
  const std::array<double, 12> R{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  auto axes = [](Bytes b) -> Bytes { return b.rs({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}); };
  expect_bytes("U41 head", alib::ShellForceHead{3, 17, 2, 0.25, R}, axes(Bytes().i(3).i(17).i(2).r(0.25)));
  expect_bytes("U43 head", alib::ShellMergedHead{1, 17, 0.25, R}, axes(Bytes().i(1).i(17).r(0.25)));
  expect_bytes("combination", alib::CombinationRecord{5}, Bytes().i(5));
  expect_bytes("membrane corner", alib::MembraneCorner{9, {1.5, -2, 3}}, Bytes().i(9).rs({1.5, -2, 3}));
  expect_bytes("plate shear", alib::PlateCornerShear{9, {0.5, 4}}, Bytes().i(9).rs({0.5, 4}));
  expect_bytes("plate moments", alib::PlateCornerMoments{{7, 8, 9}}, Bytes().rs({7, 8, 9}));
  expect_bytes("I14 element", alib::ShellSideElement{17, 3}, Bytes().i(17).i(3));
  expect_bytes("I14 membrane side", alib::ShellSideForces{{4, 5}, {1, 2, 0}}, Bytes().i(4).i(5).rs({1, 2}), 2);
  expect_bytes("I14 plate side", alib::ShellSideForces{{4, 5}, {1, 2, 3}}, Bytes().i(4).i(5).rs({1, 2, 3}), 3);
  alib::ShellPlotHead plot{{1, 2, 3, 3}, 0.2, {}, R};
  for (int k = 0; k < 15; ++k) plot.geo[size_t(k)] = k;
  Bytes pb = Bytes().i(1).i(2).i(3).i(3).r(0.2);
  for (int k = 0; k < 15; ++k) pb.r(k);
  expect_bytes("P14 head", plot, axes(pb));
  expect_bytes("TPF", alib::ShellAxesRecord{R, {1, 2, 3, 4}, 17, 0.3}, axes(Bytes()).i(1).i(2).i(3).i(4).i(17).r(0.3));
  alib::PlaneStressRecord plane{6, 2, 11, 0.1, 0.2, {1, 2, 3, 4, 5, 6}};
  expect_bytes("U2 at a node", plane, Bytes().i(6).i(2).i(11).rs({1, 2, 3, 4}), alib::PlanePoint::kNode, 4);
  expect_bytes("U2 at a point", plane, Bytes().i(6).i(2).rs({0.1, 0.2, 1, 2, 3, 4, 5, 6}),
               alib::PlanePoint::kStressPoint, 6);
  alib::SolidForceHead solid{8, 2, {}};
  solid.nodes[0] = 31, solid.nodes[1] = 32;
  expect_bytes("U17 head", solid, Bytes().i(8).i(2).i(31).i(32));
  expect_bytes("U17 values", alib::SolidForceValues{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
               Bytes().rs({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), solid);
  expect_bytes("U12 element", alib::BrickElementRecord{4}, Bytes().i(4));
  expect_bytes("U12 point", alib::BrickPointStresses{2, {1, 2, 3, 4, 5, 6}, {7, 8, 9}},
               Bytes().i(2).rs({1, 2, 3, 4, 5, 6, 7, 8, 9}));
  alib::ReinDesignRecord design;
  design.grade = 2, design.fy = 3e5, design.fyc = 3e5, design.fyv = 2.1e5;
  expect_bytes("RN head", design,
               Bytes().i(2).rs({3e5, 3e5, 0.544, 0.544, 0.35, 0.004, 0.8, 0, 2, 0, 2, 2.1e5, 1.2, 0.7}));
  expect_bytes("RN member",
               alib::ReinMemberRecord{0.1, 0.2, 0.035, 0.035, 1, {1, 1, 1, 1}, 5, {1, 2, 3, 4, 5, 6}, 3, 1, 1},
               Bytes().rs({0.1, 0.2, 0.035, 0.035}).i(1).rs({1, 1, 1, 1, 5, 1, 2, 3, 4, 5, 6, 3, 1, 1}));
  expect_bytes("RN type", alib::ReinTypeRecord{3}, Bytes().i(3));
  alib::FrameStressTables tables{{2, 7, 3}, {}, {2e8, 1e8}};
  tables.values.assign(12, 0.5);
  Bytes tb = Bytes().i(2).i(7).i(3);
  for (int k = 0; k < 12; ++k) tb.r(0.5);
  expect_bytes("T3 stress tables", tables, tb.rs({2e8, 1e8}), int32_t(1));

  // Counts out of their bounds are refused before they size anything.
  EXPECT_FALSE(alib::decode_fields(std::string_view("\x01\0\0\0\x1c\0\0\0", 8), solid));  // 28 points
  alib::FrameStressTables none;
  EXPECT_FALSE(alib::decode_fields(std::string_view("\x01\0\0\0", 4), none, int32_t(1)));  // short table
  alib::ShellForceHead head;
  EXPECT_FALSE(alib::decode_fields(std::string(116, '\xff'), head));  // negative combinations
}
