// The result files' field lists: the records written many at a time are their own memory images (so
// write_field_records may hand an array of them over in one call) and the others are not taken for
// one; framed_bytes gives what a reader steps over; a record held elsewhere reads through the same
// list as one read from a unit; a damaged count is refused before it sizes a run.
#include <gtest/gtest.h>

#include <analysislib/result_files.h>

#include "field_bytes.h"

#include <cstring>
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
