// Record payloads: every record class round-trips through a file, its payload size is what the
// file holds, and the operations that are not field lists give their closed-form answers.
#include <gtest/gtest.h>

#include <cmath>

#include "kavellib/tests/fill.h"
#include "kavellib/blockvector.h"
#include "kavellib/library.h"
#include "kavellib/records.h"
#include "kavellib/steelstr.h"

template <class R>
class RecordRoundTrip : public ::testing::Test {};

using AllRecords =
    ::testing::Types<DLevelBase, DLayerBase, DCommonData, DMaterial, DNodeBase, DNodeLoad, DNodeMass, DNodeSpring,
                     DNodeDisplacement, DFrameSect, DVframeSect, DSframeSect, DPipeSect, DSframeBase, FrameLibRecord,
                     DTrussBase, DCframeBase, DPipeBase, DFrameLoad, DCframeLoad, DTightWire, DWallBase, DWallLoad,
                     DShellBase, DShellLoad, DPlaneBase, DPlaneLoad, DSol21Base, DSol8rBase, DThreedBase, DS16Base,
                     DSol21Load, DEigen, DReinforce, DSpectrum, DSpectrumCurve, DSpectrumDir, DCombFactor, DHistory,
                     DHistoryCurve, DHistoryLoad, DFrameForce, DSpringForce>;
TYPED_TEST_SUITE(RecordRoundTrip, AllRecords);

// One record through its own Serialize, then a table of three records through the table
// stream forms: everything read back compares equal, and the bytes on disk are the payload
// sizes the field list reports.
TYPED_TEST(RecordRoundTrip, SingleAndTable) {
  using R = TypeParam;
  TempFile f("roundtrip.dkv");
  R one = Filled<R>(7);
  std::vector<R> three = {Filled<R>(1), Filled<R>(2), Filled<R>(3)};
  constexpr bool keyed = requires(R r) { r.number; };
  if constexpr (keyed) {
    kavel::SetRecordID(three[0], 3);
    kavel::SetRecordID(three[1], 1);
    kavel::SetRecordID(three[2], 8);
  }
  {
    bofstream out(f.c_str());
    ASSERT_TRUE(out.IsOpen());
    out.WriteHeader();
    WriteRecordSection(out, "ONERECRD", one);
    if constexpr (keyed) {
      CSortedIDVector<R> t(0, 4);
      for (auto& r : three) t.Add(r);
      WriteTableSection(out, "TABLEREC", t);
    } else {
      COrderedVector<R> t(0, 4);
      for (auto& r : three) t.Add(r);
      WriteTableSection(out, "TABLEREC", t);
    }
    EXPECT_TRUE(out.Close());
  }
  long long expected = 12 + 13 + kavel::PayloadSize(one) + 13 + 4;
  for (auto& r : three) expected += kavel::PayloadSize(r);
  EXPECT_EQ(static_cast<long long>(FileBytes(f.str()).size()), expected);

  R back;
  bool sawTable = false;
  DLibraryReader reader;
  reader.AddRecord("ONERECRD", back);
  if constexpr (keyed) {
    CSortedIDVector<R> t(0, 128);
    reader.AddTable("TABLEREC", t, &sawTable);
    ASSERT_EQ(reader.ReadFile(f.c_str()), DLibraryReader::kOk);
    ASSERT_EQ(t.GetCount(), 3);
    // Sorted by number: 1, 3, 8.
    EXPECT_TRUE(*t.GetAt(0) == three[1]);
    EXPECT_TRUE(*t.GetAt(1) == three[0]);
    EXPECT_TRUE(*t.GetAt(2) == three[2]);
  } else {
    COrderedVector<R> t(0, 128);
    reader.AddTable("TABLEREC", t, &sawTable);
    ASSERT_EQ(reader.ReadFile(f.c_str()), DLibraryReader::kOk);
    ASSERT_EQ(t.GetCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(*t.GetAt(i) == three[static_cast<size_t>(i)]);
  }
  EXPECT_TRUE(sawTable);
  EXPECT_TRUE(back == one);
  EXPECT_FALSE(back == R());  // the filler changed every record
}

// Every field's bytes, lists with their lengths: records compared field by field also where a
// damaged float reads as NaN.
class FieldBytes {
 public:
  template <class T>
  FieldBytes& operator&(T& v) {
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
      const auto* p = reinterpret_cast<const unsigned char*>(&v);
      bytes.insert(bytes.end(), p, p + sizeof(T));
    } else if constexpr (std::is_same_v<T, std::string>) {
      size_t n = v.size();
      *this& n;
      bytes.insert(bytes.end(), v.begin(), v.end());
    } else if constexpr (std::is_array_v<T> || kavel::detail::IsStdArray<T>::value) {
      for (auto& e : v) *this& e;
    } else {
      v.Fields(*this);
    }
    return *this;
  }
  template <class... L>
  void ListFields(L&... lists) {
    auto add = [this](auto& l) {
      size_t n = l.size();
      *this& n;
      for (auto& e : l) *this& e;
    };
    (add(lists), ...);
  }
  std::vector<unsigned char> bytes;
};

template <class R>
std::vector<unsigned char> BytesOf(R& r) {
  FieldBytes b;
  b& r;
  return b.bytes;
}

// Records are read through the stream's buffer in one go where they lie whole in it (by their runs
// where the class has them), else field by field. The two must agree on everything: the fields,
// the position, the failure and end states, whether the bytes run out (a truncated file at every
// length, a section limit at every length), a count or length is damaged, or a run of records
// crosses the buffer's refills; with lists filled, and with every other record's lists empty (the
// run decoders' short way).
TYPED_TEST(RecordRoundTrip, BufferedReadMatchesFieldByField) {
  using R = TypeParam;
  auto payload = [](int n, unsigned seed, bool someEmpty) {
    TempFile f("payload.bin");
    {
      bofstream out(f.c_str());
      for (int i = 0; i < n; ++i) Filled<R>(seed + static_cast<unsigned>(i), someEmpty && i % 2 == 0).Serialize(out);
      EXPECT_TRUE(out.Close());
    }
    return FileBytes(f.str());
  };
  // Reads n records from the bytes (limited to `limit` bytes by a section when limit >= 0) both
  // ways and compares.
  auto compare = [](std::vector<unsigned char> bytes, int n, long long limit, const char* what) {
    if (bytes.empty()) bytes.push_back(0);  // fmemopen needs a buffer; the limit then hides it
    FILE* fa = fmemopen(bytes.data(), bytes.size(), "rb");
    FILE* fb = fmemopen(bytes.data(), bytes.size(), "rb");
    ASSERT_TRUE(fa && fb);
    bifstream a, b;
    ASSERT_TRUE(a.Attach(fa) && b.Attach(fb));
    if (limit >= 0) a.BeginSection(static_cast<int32_t>(limit)), b.BeginSection(static_cast<int32_t>(limit));
    for (int i = 0; i < n; ++i) {
      R ra = Filled<R>(900), rb = Filled<R>(900);  // stale values, as in a reused slot
      ra.Serialize(a);
      rb.Fields(b);
      ASSERT_EQ(BytesOf(ra), BytesOf(rb)) << what << " record " << i;
      ASSERT_EQ(a.Tell(), b.Tell()) << what << " record " << i;
      ASSERT_EQ(a.Fail(), b.Fail()) << what << " record " << i;
      ASSERT_EQ(a.Eof(), b.Eof()) << what << " record " << i;
    }
  };
  for (bool someEmpty : {false, true}) {
    const std::vector<unsigned char> three = payload(3, 11, someEmpty);
    for (size_t len = 0; len <= three.size(); ++len) {
      compare(std::vector<unsigned char>(three.begin(), three.begin() + static_cast<long>(len)), 3, -1, "truncated");
      compare(three, 3, static_cast<long long>(len), "section limit");
    }
    // Damaged bytes: each position in turn set to 0xFF (negative or huge counts and lengths).
    for (size_t at = 0; at < three.size(); ++at) {
      std::vector<unsigned char> bad = three;
      bad[at] = 0xFF;
      compare(bad, 3, -1, "damaged");
    }
    // A long run: the buffer is refilled many times, with records across its refills.
    compare(payload(3000, 5, someEmpty), 3000, -1, "long run");
  }
}

// Golden bytes of one small file: the layout is fixed here, not only self-consistent.
// A library file read on threads, a thread a table: the tables, the seen flags and, for a damaged
// file, the result and the failed tag (the first failure in file order) are the section-after-
// section read's, also for a tag met twice (its later section is the one kept).
TEST(LibraryReader, ThreadedReadIsTheSerialRead) {
  TempFile f("threaded.dkv"), back("threaded_back.dkv");
  {
    bofstream s(f.c_str());
    s.WriteHeader();
    WriteNumberedTable<DNodeBase>(s, "NODEELEM", 300, 1);
    WriteNumberedTable<DSframeBase>(s, "SFRAMELE", 2500, 1000);
    WriteNumberedTable<DLayerBase>(s, "LAYERINF", 4, 5000);
    s.WriteTag("OTHERTAG");
    s.BeginSection();
    s << int32_t(7);
    s.EndSection();
    WriteNumberedTable<DNodeBase>(s, "NODEELEM", 2000, 2000);
    WriteNumberedTable<DShellBase>(s, "SHELLELE", 1500, 3000);
    ASSERT_TRUE(s.Close());
  }
  const std::vector<unsigned char> good = FileBytes(f.str());
  // The count word of the n-th section with this tag, raised by one: that table runs short.
  auto refused = [&good](std::vector<unsigned char> b, const char* tag, int nth) {
    for (size_t i = 0; i + 9 <= good.size(); ++i)
      if (std::memcmp(&good[i], tag, 9) == 0 && nth-- == 0) ++b[i + 13];
    return b;
  };
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    int result;
    const char* failedTag;
  } cases[] = {
      {"sound", good, DLibraryReader::kOk, ""},
      {"the last table refused", refused(good, "SHELLELE", 0), DLibraryReader::kBadSection, "SHELLELE"},
      {"two tables refused", refused(refused(good, "SHELLELE", 0), "NODEELEM", 1), DLibraryReader::kBadSection,
       "NODEELEM"},
      {"a torn head at the end",
       [&] {
         auto b = good;
         b.insert(b.end(), 5, 'X');
         return b;
       }(),
       DLibraryReader::kBadSection, ""},
  };
  for (const Case& c : cases) {
    WriteBytes(f.str(), c.bytes);
    std::vector<unsigned char> serial;
    for (int threads : {1, 2, 4}) {
      CSortedIDVector<DNodeBase> nodes(0, 128);
      CSortedIDVector<DSframeBase> members(0, 128);
      CSortedIDVector<DLayerBase> layers(0, 128);
      CSortedIDVector<DShellBase> shells(0, 128);
      bool seen[4] = {};
      DLibraryReader reader;
      reader.AddTable("NODEELEM", nodes, &seen[0]);
      reader.AddTable("SFRAMELE", members, &seen[1]);
      reader.AddTable("LAYERINF", layers, &seen[2]);
      reader.AddTable("SHELLELE", shells, &seen[3]);
      EXPECT_EQ(reader.ReadFile(f.c_str(), threads), c.result) << c.what << ", threads " << threads;
      EXPECT_EQ(reader.FailedTag(), c.failedTag) << c.what << ", threads " << threads;
      EXPECT_EQ(nodes.GetCount(), c.result == DLibraryReader::kOk ? 2000 : 0) << c.what;
      {
        bofstream s(back.c_str());
        WriteTableSection(s, "NODEELEM", nodes);
        WriteTableSection(s, "SFRAMELE", members);
        WriteTableSection(s, "LAYERINF", layers);
        WriteTableSection(s, "SHELLELE", shells);
        s << int32_t(seen[0] | seen[1] << 1 | seen[2] << 2 | seen[3] << 3);
        ASSERT_TRUE(s.Close());
      }
      if (threads == 1)
        serial = FileBytes(back.str());
      else
        EXPECT_TRUE(FileBytes(back.str()) == serial) << c.what << ", threads " << threads;
    }
  }
}

TEST(RecordLayout, GoldenLayerSection) {
  TempFile f("golden.dkv");
  DLayerBase L;
  L.number = 3;
  L.SetName("ab");
  L.shown = 1;
  L.colour = 0x00FF8000;
  CSortedIDVector<DLayerBase> t(0, 128);
  t.Add(L);
  {
    bofstream out(f.c_str());
    out.WriteHeader();
    WriteTableSection(out, "LAYERINF", t);
    ASSERT_TRUE(out.Close());
  }
  const std::vector<unsigned char> expect = {'K',  'A',  'V',  'E', 'L', 'D', 'K', 'V', 1, 0, 0, 0,  // header
                                             'L',  'A',  'Y',  'E', 'R', 'I', 'N', 'F', 0,           // tag
                                             18,   0,    0,    0,                                    // payload length
                                             1,    0,    0,    0,                                    // record count
                                             3,    0,                                                // number (int16)
                                             3,    0,    0,    0,   'a', 'b', 0,  // name: length with NUL, bytes
                                             1,                                   // shown
                                             0x00, 0x80, 0xFF, 0x00};             // colour
  EXPECT_EQ(FileBytes(f.str()), expect);
}

// A member load's eighteen point lists keep their order and widths.
TEST(RecordLayout, FrameLoadListsAndWidths) {
  DFrameLoad d;
  const double pos[] = {0.0, -1.0}, val[] = {-10.0, -10.0};
  d.List(DFrameLoad::kDistributed, 2).SetPoints(2, pos, val);
  d.List(DFrameLoad::kForces, 4).SetPoints(1, pos, val);
  // number + 3 floats + 18 int16 counts + 2 x 8 bytes + 1 x 8 bytes
  EXPECT_EQ(kavel::PayloadSize(d), 4 + 12 + 18 * 2 + 16 + 8);
  EXPECT_EQ(kavel::PayloadSize(DNodeBase()), 4 + 2 + 2 + 24 + 1 + 1 + 4 + 1 + 4 + 4 + 1 + 4);
}

// Load and cable lists are held by a pointer: a copy has lists of its own, an emptied list reads
// back as empty, and the bytes written are those of a list held inline.
TEST(RecordOps, CopiedRecordsOwnTheirLists) {
  FrameLibRecord a;
  a.number = 7;
  a.loads.Insert(1, 3);
  a.loads.Insert(2, 5);
  a.cables.Add(4, 0.5, 1.5);
  FrameLibRecord b = a;
  b.loads[0].number = 9;
  b.cables.Clear();
  EXPECT_EQ(a.loads[0].number, 3);
  EXPECT_EQ(a.cables.Entries(), 1);
  EXPECT_NE(a, b);
  b = a;
  EXPECT_EQ(a, b);
  FrameLibRecord moved = std::move(b);
  EXPECT_EQ(moved, a);
  // 2 entries of (int16, int32) and one cable of (int32, float, float) after the empty record.
  EXPECT_EQ(kavel::PayloadSize(a), kavel::PayloadSize(FrameLibRecord()) + 2 * 6 + 12);
  a.loads.Clear();
  EXPECT_EQ(a.loads.Entries(), 0);
  EXPECT_EQ(a.loads, DElementLoad());
}

TEST(RecordOps, ShellCornersAndThickness) {
  DShellBase s;
  s.nodes = {1, 2, 3, 4};
  EXPECT_EQ(s.GetNodeNum(), 4);
  s.nodes[3] = 3;
  EXPECT_EQ(s.GetNodeNum(), 3);
  s.nodes[3] = 0;
  EXPECT_TRUE(s.IsTriangle());
  s.SetThick(0.2, 0.3);
  double t1, t2;
  s.GetAverageThick(t1, t2);
  EXPECT_FLOAT_EQ(t1, 0.2f);
  EXPECT_FLOAT_EQ(t2, 0.3f);
}

TEST(RecordOps, SolidAndPlaneNodes) {
  DSol21Base s;
  int list[25];
  for (int i = 0; i < 25; ++i) list[i] = i + 1;
  s.SetNodes(list, 25, 1);  // more than 21 nodes: clamped, nothing overruns
  EXPECT_EQ(s.nodeCount, 21);
  EXPECT_EQ(s.nodes[20], 21);
  s.SetNodes(list, 10, 2);
  EXPECT_EQ(s.nodeCount, 10);
  EXPECT_EQ(s.nodes[10], 0);

  DPlaneBase p;
  const int quad[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  p.SetQuadNodes(quad);
  int c[4];
  ASSERT_EQ(p.GetVertex(c), 4);
  EXPECT_EQ(std::vector<int>(c, c + 4), (std::vector<int>{1, 3, 9, 7}));
  const int tri[9] = {1, 2, 3, 4, 5, 6, 0, 0, 0};
  p.SetQuadNodes(tri);
  EXPECT_EQ(p.GetVertex(c), 3);
}

// Unit factors of the five unit systems: mass = force / length, and one metre of steel
// weighs 76.9 kN whatever the units.
TEST(RecordOps, UnitFactors) {
  struct Row {
    int code;
    double force, length, mass;
  };
  const Row rows[] = {{0, 1, 1, 1}, {1, 1, 100, 0.01}, {2, 1000, 1, 1000}, {3, 1e6, 1000, 1000}, {4, 1000, 1000, 1}};
  for (const Row& r : rows) {
    EXPECT_DOUBLE_EQ(DCommonData::ForceFactor(r.code), r.force) << r.code;
    EXPECT_DOUBLE_EQ(DCommonData::DimensionFactor(r.code), r.length) << r.code;
    EXPECT_DOUBLE_EQ(DCommonData::MassFactor(r.code), r.mass) << r.code;
    EXPECT_DOUBLE_EQ(DCommonData::Gravity(r.code), 9.8 * r.length) << r.code;
  }
  EXPECT_DOUBLE_EQ(76.9 * DCommonData::ForceFactor(4) / std::pow(DCommonData::DimensionFactor(4), 3), 7.69e-5);
}

// Concrete modulus: tabulated grades, linear between them, ends held; units follow the code.
TEST(RecordOps, ConcreteModulus) {
  EXPECT_DOUBLE_EQ(DMaterial::GetElasticModuleFromConcret(30, 0), 3.0e7);       // kN/m2
  EXPECT_DOUBLE_EQ(DMaterial::GetElasticModuleFromConcret(30, 4), 3.0e4);       // N/mm2
  EXPECT_DOUBLE_EQ(DMaterial::GetElasticModuleFromConcret(30, 2), 3.0e10);      // N/m2
  EXPECT_NEAR(DMaterial::GetElasticModuleFromConcret(32.5, 0), 3.075e7, 1e-3);  // halfway C30-C35
  EXPECT_DOUBLE_EQ(DMaterial::GetElasticModuleFromConcret(10, 0), 2.2e7);
  EXPECT_DOUBLE_EQ(DMaterial::GetElasticModuleFromConcret(100, 0), 3.8e7);
}

// Section areas by kind against the shapes' own geometry.
TEST(RecordOps, SectionAreas) {
  DFrameSect r;
  r.kind = 1, r.dims = {0.3f, 0.5f, 0, 0, 0, 0};
  EXPECT_NEAR(r.GetSectArea(), 0.15, 1e-7);
  r.kind = 7, r.dims = {0.1f, 0.2f, 0, 0, 0, 0};  // ring of radii 0.1 and 0.2
  EXPECT_NEAR(r.GetSectArea(), M_PI * (0.04 - 0.01), 1e-7);
  r.kind = 9, r.dims = {0.4f, 0.6f, 0.02f, 0.01f, 0, 0};  // box 0.4 wide, 0.6 high
  EXPECT_NEAR(r.GetSectArea(), 0.4 * 0.6 - 0.38 * 0.56, 1e-7);
  r.kind = 40;
  EXPECT_EQ(r.GetSectArea(), 0.0);

  DSframeSect s;
  s.kind = 1;
  s.SetDesignation("D100*8");
  EXPECT_NEAR(s.GetSectArea(0), M_PI / 4 * (0.1 * 0.1 - 0.084 * 0.084), 1e-12);
  s.kind = 2;
  s.data.fill(0);
  s.SetUserValue(15, 0.0123f);
  EXPECT_NEAR(s.GetSectArea(0), 0.0123, 1e-9);
  s.SetUserValue(15, 0.0f);
  s.A3 = 0.002f, s.A2 = 0.001f;
  EXPECT_NEAR(s.GetSectArea(0), 0.003, 1e-9);
}
