// Library files as a whole: every section of the export and of the post-processor reads back,
// unknown sections are skipped by their length, and damaged files are refused with every
// table left empty.
#include <gtest/gtest.h>

#include <cstring>

#include "kavellib/tests/fill.h"
#include "kavellib/blockvector.h"
#include "kavellib/library.h"
#include "kavellib/records.h"

namespace {

// One table per section tag, as the import store and the post-processor hold them.
struct Model {
  CSortedIDVector<DLevelBase> levels;
  CSortedIDVector<DLayerBase> layers;
  CSortedIDVector<DMaterial> materials;
  CSortedIDVector<DNodeMass> masses;
  CSortedIDVector<DNodeLoad> nodeLoads;
  CSortedIDVector<DNodeSpring> springs;
  CSortedIDVector<DNodeBase> nodes;
  COrderedVector<DNodeDisplacement> disps;
  CSortedIDVector<DFrameLoad> frameLoads, sframeLoads, vframeLoads;
  CSortedIDVector<DFrameSect> frameSects, trussSects, cframeSects;
  CSortedIDVector<FrameLibRecord> frames, vframes;
  CSortedIDVector<DTightWire> cables;
  CSortedIDVector<DSframeSect> sframeSects;
  CSortedIDVector<DSframeBase> sframes;
  CSortedIDVector<DVframeSect> vframeSects;
  CSortedIDVector<DTrussBase> trusses;
  CSortedIDVector<DCframeBase> cframes;
  CSortedIDVector<DCframeLoad> cframeLoads;
  CSortedIDVector<DPipeBase> pipes;
  CSortedIDVector<DPipeSect> pipeSects;
  CSortedIDVector<DPlaneBase> planes;
  CSortedIDVector<DPlaneLoad> planeLoads;
  CSortedIDVector<DThreedBase> threeds;
  CSortedIDVector<DS16Base> s16s;
  CSortedIDVector<DSol21Load> threedLoads, sol21Loads, sol8rLoads, s16Loads;
  CSortedIDVector<DSol21Base> sol21s;
  CSortedIDVector<DSol8rBase> sol8rs;
  CSortedIDVector<DWallLoad> wallLoads;
  CSortedIDVector<DWallBase> walls;
  CSortedIDVector<DShellLoad> shellLoads;
  CSortedIDVector<DShellBase> shells;
  DSpectrum spectrum;
  COrderedVector<DSpectrumDir> specDirs;
  CSortedIDVector<DSpectrumCurve> specCurves;
  DEigen eigen;
  DReinforce reinforce;
  COrderedVector<DCombFactor> forceComb, dispComb;
  DHistory history;
  CSortedIDVector<DHistoryCurve> histCurves;
  COrderedVector<DHistoryLoad> histLoads;
  DCommonData common;

  // Calls f(tag, table-or-record, isTable) for every section.
  template <class F>
  void Each(F f) {
    // This order is the order of sections in a written file, and SameModel relies on it as well.
    // The comma operators run the calls from left to right, so each visit of a Model meets the
    // same sections at the same positions.
    f("LEVELINF", levels), f("LAYERINF", layers), f("MATERIAL", materials), f("NODEMASS", masses);
    f("NODELOAD", nodeLoads), f("NODESPRI", springs), f("NODEELEM", nodes), f("NODEDISP", disps);
    f("FRAMELOA", frameLoads), f("FRAMESEC", frameSects), f("FRAMEELE", frames), f("FRAMETIW", cables);
    f("SFRAMLOA", sframeLoads), f("SFRAMSEC", sframeSects), f("SFRAMELE", sframes);
    f("VFRAMLOA", vframeLoads), f("VFRAMSEC", vframeSects), f("VFRAMELE", vframes);
    f("TRUSSELE", trusses), f("TRUSSSEC", trussSects), f("CFRAMELE", cframes), f("CFRAMSEC", cframeSects);
    f("CFRAMLOA", cframeLoads), f("PIPEELEM", pipes), f("PIPESECT", pipeSects), f("PLANEELE", planes);
    f("PLANELOA", planeLoads), f("THREEELE", threeds), f("THREELOA", threedLoads), f("SOL21ELE", sol21s);
    f("SOL21LOA", sol21Loads), f("SOL8RELE", sol8rs), f("SOL8RLOA", sol8rLoads), f("S16ELEME", s16s);
    f("S16LOADE", s16Loads), f("WALLLOAD", wallLoads), f("WALLELEM", walls), f("SHELLLOA", shellLoads);
    f("SHELLELE", shells), f("SPECDATA", spectrum), f("SPECTDIR", specDirs), f("SPECCURV", specCurves);
    f("EIGENCOM", eigen), f("REINCOMM", reinforce), f("FORCECOM", forceComb), f("DISPCOMB", dispComb);
    f("HISTCOMM", history), f("HISTCURV", histCurves), f("HISTLOAD", histLoads), f("COMMDATA", common);
  }
};

// RemoveAll tells the tables from the single records such as DSpectrum. The helpers below branch
// on it with if constexpr, because GetCount and Add would not compile for a single record.
template <class T>
concept Table = requires(T& t) {
  t.RemoveAll();
};

// Fills every table with n filled records (numbered 1..n) and every single record.
void FillModel(Model& m, int n) {
  // The seed runs on over all sections, so no two records are filled from the same one, and a
  // value read into the wrong table or position shows up in the comparison.
  unsigned seed = 1;
  m.Each([&](const char*, auto& x) {
    using X = std::remove_reference_t<decltype(x)>;
    if constexpr (Table<X>) {
      using R = std::remove_cvref_t<decltype(*x.GetAt(0))>;
      for (int i = 1; i <= n; ++i) {
        R r = Filled<R>(seed++);
        // The number that Filled produced is overwritten before Add, so a table holds 1..n
        // whatever the seed gave. Record types without a number member are added as filled.
        if constexpr (requires { r.number; }) kavel::SetRecordID(r, i);
        x.Add(r);
      }
    } else {
      x = Filled<X>(seed++);
    }
  });
}

// The reader puts what it reads straight into m's members, so m has to outlive every read made
// through this reader.
void Register(Model& m, DLibraryReader& reader) {
  m.Each([&](const char* tag, auto& x) {
    if constexpr (Table<std::remove_reference_t<decltype(x)>>)
      reader.AddTable(tag, x);
    else
      reader.AddRecord(tag, x);
  });
}

// Writes the model; an unknown section goes after the first `unknownAfter` sections.
void WriteModel(Model& m, const char* path, int unknownAfter = -1) {
  bofstream out(path);
  ASSERT_TRUE(out.IsOpen());
  out.WriteHeader();
  int k = 0;
  m.Each([&](const char* tag, auto& x) {
    // k counts the sections begun so far: 17 puts the extra section in front of the one with index
    // 17, between VFRAMSEC and VFRAMELE. The default -1 never matches, since k starts at 0.
    if (k++ == unknownAfter) {
      out.WriteTag("FUTUREXX");
      out.BeginSection();
      // With the closing NUL that sizeof counts, this is 17 bytes. Taken as a little-endian record
      // count the first four would be negative, so a reader that tried to decode the section
      // instead of skipping it would fail.
      const char junk[] = "\x7f\xff\xff\xff not a table";
      out.Write(junk, sizeof junk);
      out.EndSection();
    }
    if constexpr (Table<std::remove_reference_t<decltype(x)>>)
      WriteTableSection(out, tag, x);
    else
      WriteRecordSection(out, tag, x);
  });
  // A fatal assertion leaves only this helper; the calling test runs on and then fails when it
  // reads the file.
  ASSERT_TRUE(out.Close());
}

bool SameModel(Model& a, Model& b) {
  bool same = true;
  // The two models cannot be walked side by side, so the first pass keeps the addresses of a's
  // members without their types and the second pass looks them up by position.
  std::vector<std::pair<const char*, void*>> xs;
  a.Each([&](const char*, auto& x) { xs.push_back({nullptr, &x}); });
  size_t i = 0;
  b.Each([&](const char* tag, auto& y) {
    using Y = std::remove_reference_t<decltype(y)>;
    // The cast is valid only because Each visits both models in the same order, which makes entry
    // i of xs the member of type Y that is being visited in b.
    Y& x = *static_cast<Y*>(xs[i++].second);
    bool eq;
    if constexpr (Table<Y>) {
      // The counts are compared first, so that the loop below uses positions that exist in both
      // tables.
      eq = x.GetCount() == y.GetCount();
      for (int p = 0; eq && p < x.GetCount(); ++p) eq = *x.GetAt(p) == *y.GetAt(p);
    } else {
      eq = x == y;
    }
    // A non-fatal check with the tag: one differing section does not hide the others.
    EXPECT_TRUE(eq) << tag;
    same = same && eq;
  });
  return same;
}

int TotalRecords(Model& m) {
  int n = 0;
  m.Each([&](const char*, auto& x) {
    // Single records have no count and are left out, so a total of 0 says that the tables are
    // empty and nothing about records such as the spectrum.
    if constexpr (Table<std::remove_reference_t<decltype(x)>>) n += x.GetCount();
  });
  return n;
}

}  // namespace

TEST(LibraryFile, EverySectionAndAnUnknownOneReadBackWhole) {
  TempFile f("whole.dkv");
  Model out;
  FillModel(out, 3);
  WriteModel(out, f.c_str(), 17);
  Model in;
  DLibraryReader reader;
  Register(in, reader);
  ASSERT_EQ(reader.ReadFile(f.c_str()), DLibraryReader::kOk);
  EXPECT_TRUE(SameModel(out, in));
}

TEST(LibraryFile, HeaderOnlyAndWrongHeader) {
  TempFile f("header.dkv");
  {
    bofstream out(f.c_str());
    out.WriteHeader();
    out.Close();
  }
  Model in;
  DLibraryReader reader;
  Register(in, reader);
  // Twelve bytes of header, eight letters and a four-byte format number, with no section after
  // them make a valid, empty library.
  EXPECT_EQ(reader.ReadFile(f.c_str()), DLibraryReader::kOk);
  EXPECT_EQ(TotalRecords(in), 0);

  WriteBytes(f.str(), {'N', 'O', 'T', 'A', 'L', 'I', 'B', '!', 1, 0, 0, 0});
  EXPECT_EQ(reader.ReadFile(f.c_str()), DLibraryReader::kBadHeader);
  // The letters are right here, so the format number alone must cause the refusal.
  WriteBytes(f.str(), {'K', 'A', 'V', 'E', 'L', 'D', 'K', 'V', 9, 0, 0, 0});  // a newer format
  EXPECT_EQ(reader.ReadFile(f.c_str()), DLibraryReader::kBadHeader);
  EXPECT_EQ(reader.ReadFile("/nonexistent/x.dkv"), DLibraryReader::kNotOpen);
}

// A file cut at any byte is either read up to a section boundary or refused with every table
// empty; it never reads garbage into a table.
TEST(LibraryFile, TruncatedAtEveryByte) {
  TempFile f("full.dkv");
  Model out;
  // One record per table keeps the file short: the loop below reads it again from the start for
  // every cut, so the work grows with the square of its length.
  FillModel(out, 1);
  WriteModel(out, f.c_str());
  std::vector<unsigned char> bytes = FileBytes(f.str());
  // Section boundaries: the reader may end cleanly exactly there.
  std::vector<size_t> bounds = {12};
  for (size_t p = 12; p < bytes.size();) {
    int32_t len;
    // A section head is 13 bytes: eight letters, a NUL and the four-byte payload length, which
    // therefore lies at p + 9. A section at 12 with 15 bytes of payload ends at 12 + 13 + 15 = 40.
    // The copy avoids reading an int from an unaligned address.
    std::memcpy(&len, &bytes[p + 9], 4);
    p += 13 + static_cast<size_t>(len);
    bounds.push_back(p);
  }
  int refused = 0;
  // Cuts start at 12 because a shorter piece lacks a whole header and would not test the sections.
  // The cut at 12 itself is a boundary, the file without sections.
  for (size_t cut = 12; cut < bytes.size(); cut += 1) {
    Model in;
    DLibraryReader reader;
    Register(in, reader);
    bifstream s;
    // fmemopen presents the first cut bytes as a file, which saves writing a new one for every
    // cut.
    ASSERT_TRUE(s.Attach(fmemopen(bytes.data(), cut, "rb")));
    int r = reader.Read(s);
    bool atBound = std::find(bounds.begin(), bounds.end(), cut) != bounds.end();
    if (atBound) {
      EXPECT_EQ(r, DLibraryReader::kOk) << cut;
    } else {
      // Fatal, so that a broken reader stops at the first bad cut instead of reporting thousands.
      ASSERT_EQ(r, DLibraryReader::kBadSection) << cut;
      // Sections that were read whole before the cut must be emptied too: a file is taken entirely
      // or not at all.
      EXPECT_EQ(TotalRecords(in), 0) << cut;
      ++refused;
    }
  }
  // Guards the test itself: if the writer produced next to nothing, the loop would pass without
  // having tried much.
  EXPECT_GT(refused, 1000);
}

// Hand-made damaged sections: each is refused and leaves the tables empty.
TEST(LibraryFile, BadLengthsAndCounts) {
  TempFile f("bad.dkv");
  auto head = [] { return std::vector<unsigned char>{'K', 'A', 'V', 'E', 'L', 'D', 'K', 'V', 1, 0, 0, 0}; };
  // Appends a section head: t must have at least eight letters, and the length goes out low byte
  // first. It is made unsigned before the shifts, so -4 becomes fc ff ff ff.
  auto tag = [](std::vector<unsigned char>& b, const char* t, int32_t len) {
    for (int i = 0; i < 9; ++i) b.push_back(static_cast<unsigned char>(i < 8 ? t[i] : 0));
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(static_cast<uint32_t>(len) >> (8 * i)));
  };
  auto i32 = [](std::vector<unsigned char>& b, int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i)));
  };
  // A good level section first, so that "empty afterwards" means something.
  auto good = [&] {
    auto b = head();
    // The payload is the four-byte record count and one level record of 2 + 4 + 4 + 1 bytes.
    tag(b, "LEVELINF", 4 + 11);
    i32(b, 1);
    // Number 1, then the floats 1.0 (00 00 80 3f) for the elevation and 3.0 (00 00 40 40) for the
    // height, then a one-byte field. The end of the test checks both floats.
    b.insert(b.end(), {1, 0, 0, 0, 0x80, 0x3f, 0, 0, 0x40, 0x40, 1});
    return b;
  };
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  };
  std::vector<Case> cases;
  {
    auto b = good();
    tag(b, "NODEELEM", -4);
    cases.push_back({"negative section length", b});
  }
  {
    auto b = good();
    // Skipping by length alone would not notice this, since a file position may be set beyond the
    // end without an error.
    tag(b, "FUTUREXX", 1000);
    b.insert(b.end(), 10, 0);
    cases.push_back({"unknown section longer than the file", b});
  }
  {
    auto b = good();
    // The length agrees with the eight bytes that follow, so the section's frame is sound and the
    // count is the only thing wrong.
    tag(b, "NODEELEM", 8);
    i32(b, 0x7fffffff);
    i32(b, 0);
    cases.push_back({"absurd record count", b});
  }
  {
    auto b = good();
    tag(b, "NODEELEM", 8);
    i32(b, -1);
    i32(b, 0);
    cases.push_back({"negative record count", b});
  }
  {
    auto b = good();
    // Count, two-byte number, name length and eight letters: 18 bytes, of which the name length
    // claims far more than are left.
    tag(b, "LAYERINF", 4 + 2 + 4 + 8);
    i32(b, 1);
    b.insert(b.end(), {1, 0});
    i32(b, 1 << 30);  // name length
    b.insert(b.end(), 8, 'x');
    cases.push_back({"absurd string length", b});
  }
  {
    auto b = good();
    // A node whose load list claims a million entries within a short section.
    DNodeBase n;
    n.number = 1;
    long long sz = kavel::PayloadSize(n);
    tag(b, "NODEELEM", static_cast<int32_t>(4 + sz));
    i32(b, 1);
    // The payload of a node without loads ends in the four-byte count of its load list. The record
    // is built without those last four bytes, all zero but for number 1, and the false count is
    // appended in their place.
    std::vector<unsigned char> rec(static_cast<size_t>(sz - 4), 0);
    rec[0] = 1;
    b.insert(b.end(), rec.begin(), rec.end());
    i32(b, 1000000);
    cases.push_back({"absurd list count", b});
  }
  {
    auto b = good();
    tag(b, "LEVELINF", 4 + 11);
    i32(b, 2);  // two records announced, one present: the second would run past the section
    b.insert(b.end(), {2, 0, 0, 0, 0x80, 0x3f, 0, 0, 0x40, 0x40, 1});
    // This section supplies 13 + 4 = 17 more bytes, enough for another 11-byte level record. The
    // end of the file therefore does not stop the second record; only the limit of its own section
    // does.
    tag(b, "LAYERINF", 4);
    i32(b, 0);
    cases.push_back({"record running past its section", b});
  }
  {
    auto b = good();
    for (int i = 0; i < 9; ++i) b.push_back('A');  // tag without its NUL
    // A zero length completes a head that would otherwise pass as an unknown, empty section,
    // leaving the missing NUL as the only reason to refuse it.
    i32(b, 0);
    cases.push_back({"unterminated tag", b});
  }
  {
    auto b = good();
    tag(b, "NODEELEM", 4 + 10);
    i32(b, 1);
    b.insert(b.end(), {0, 0, 0, 0x04});  // number 0x04000000: beyond any sane table
    b.insert(b.end(), 6, 0);
    cases.push_back({"record number beyond the number limit", b});
  }
  for (const Case& c : cases) {
    WriteBytes(f.str(), c.bytes);
    // A fresh model and reader for each case, so that nothing left from one can hide a failure in
    // the next.
    Model in;
    DLibraryReader reader;
    Register(in, reader);
    EXPECT_EQ(reader.ReadFile(f.c_str()), DLibraryReader::kBadSection) << c.what;
    EXPECT_EQ(TotalRecords(in), 0) << c.what;
  }
  // The good prefix alone reads.
  WriteBytes(f.str(), good());
  // The control for the cases above: since the shared prefix is accepted, their refusals come from
  // the damage added to it.
  Model in;
  DLibraryReader reader;
  Register(in, reader);
  EXPECT_EQ(reader.ReadFile(f.c_str()), DLibraryReader::kOk);
  ASSERT_EQ(in.levels.GetCount(), 1);
  EXPECT_FLOAT_EQ(in.levels.GetAt(0)->elevation, 1.0f);
  EXPECT_FLOAT_EQ(in.levels.GetAt(0)->height, 3.0f);
}

// A section that occurs twice replaces what the first one read; a reader that leaves bytes of
// its section unread does not lose the next section.
TEST(LibraryFile, RepeatedSectionAndSectionEnd) {
  TempFile f("twice.dkv");
  CSortedIDVector<DTightWire> a(0, 128), b(0, 128);
  DTightWire w;
  w.number = 1, w.tension = 5;
  a.Add(w);
  w.number = 2, w.tension = 7;
  b.Add(w);
  b.Add(DTightWire{});  // gets number 1
  {
    bofstream out(f.c_str());
    out.WriteHeader();
    WriteTableSection(out, "FRAMETIW", a);
    WriteTableSection(out, "FRAMETIW", b);
    out.WriteTag("EXTRAPAD");  // an extended record: the reader reads the first int only
    out.BeginSection();
    // The payload is eight bytes and the callback below takes four. Unless the reader moves on to
    // the section's end by its length, it would take the 43 for the start of the next tag.
    out << int32_t{42} << int32_t{43};
    out.EndSection();
    // The tag only selects the table registered under it, so wire records may stand under LAYERINF
    // as long as the reading side registers a wire table there too.
    WriteTableSection(out, "LAYERINF", a);  // any table, read after the padded section
    ASSERT_TRUE(out.Close());
  }
  CSortedIDVector<DTightWire> cables(0, 128), layersAsCables(0, 128);
  int32_t first = 0;
  DLibraryReader reader;
  reader.AddTable("FRAMETIW", cables);
  reader.AddSection(
      "EXTRAPAD",
      [&](bifstream& s) {
        s >> first;
        return true;
      },
      [] {});
  reader.AddTable("LAYERINF", layersAsCables);
  ASSERT_EQ(reader.ReadFile(f.c_str()), DLibraryReader::kOk);
  // The two records of b alone; adding them to the one from a would have given three.
  EXPECT_EQ(cables.GetCount(), 2);
  EXPECT_FLOAT_EQ(cables.GetByID(2)->tension, 7);
  EXPECT_EQ(first, 42);
  EXPECT_EQ(layersAsCables.GetCount(), 1);
}

TEST(Streams, ClosedStreamWritesNothingAndRawAccess) {
  bofstream none;
  EXPECT_FALSE(none.IsOpen());
  // Writing to a stream that was never opened reports 0 bytes and sets the failure state.
  EXPECT_EQ(none.Write("x", 1), 0);
  EXPECT_TRUE(none.Fail());

  TempFile f("raw.bin");
  {
    bofstream out(f.c_str());
    // Nine bytes, with the values at offsets 0, 4 and 8, which the seeks below use.
    out << int32_t{1} << int32_t{2} << uint8_t{3};
    ASSERT_TRUE(out.Close());
  }
  {
    // The mode r+b keeps the existing contents; opening with wb would empty the file and lose the
    // values at 0 and 8.
    bofstream upd(f.c_str(), "r+b");  // rewrite the second int in place
    ASSERT_TRUE(upd.Seek(4, 0));
    upd << int32_t{-7};
    ASSERT_TRUE(upd.Close());
  }
  bifstream in(f.c_str());
  ASSERT_FALSE(!in);
  int32_t a, b;
  uint8_t c;
  ASSERT_TRUE(in.Seek(4, 0));
  in >> b;
  // Origin 1 counts from the current position: reading b ended at 8, so -8 leads back to the
  // start. Origin 0 counts from the beginning.
  ASSERT_TRUE(in.Seek(-8, 1));
  in >> a;
  ASSERT_TRUE(in.Seek(8, 0));
  in >> c;
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, -7);
  EXPECT_EQ(c, 3);
  // Reading the last byte does not yet set the end state; only the read below, which finds nothing
  // left, does.
  EXPECT_FALSE(in.Eof());
  char more[2];
  EXPECT_EQ(in.Read(more, 2), 0);
  EXPECT_TRUE(in.Eof());
}
