// Beam-columns in the model store: end order, local axes, data and property lines, old project
// records, splitting, merging, dividing, sorting, checks and undo.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "model/modeledit.h"
#include "model/modeltables.h"
#include "model/othersections.h"
#include "model/selectfilter.h"
#include "model/vekstore.h"
#include "model/prjfields.h"
#include "frame/elevationset.h"
#include "frame/framegen.h"
#include "frame/framepick.h"
#include "view/axisgrid.h"
#include "frame/tests/frametest.h"
#include "elements/tests/planprojection.h"
#include "view/viewtransform.h"
#include "kavellib/kavelfunc.h"
#include "kavellib/records.h"

namespace {
double Len(int n) { return FrameData().table.GetByID(n)->Length(); }
// Sampled load of a polyline list at x (right value at a jump), absolute positions.
double ValueAt(const FrameLoadPoints& P, double x, double L) {
  double v = 0;
  for (int i = 0; i + 1 < P.Count(); ++i) {
    double a = P.positions[i], b = P.positions[i + 1];
    if (P.IsRelative()) a = -a * L, b = -b * L;
    if (x >= a && x < b && b > a) v = P.values[i] + (P.values[i + 1] - P.values[i]) * (x - a) / (b - a);
  }
  return v;
}
const FrameLoad& LoadOf(int element, int lc) {
  static const FrameLoad none;
  const LoadCaseEntry* e = FrameData().table.GetByID(element)->loads.FindCase(lc);
  return e && e->GetInt() > 0 ? FrameLoadData().loads.GetAt(e->GetInt() - 1) : none;
}
}  // namespace

using FrameStore = FrameTest;

TEST_F(FrameStore, EndOrderAndAdding) {
  struct Case {
    double a[3], b[3];
    bool aIsI;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 3}, false},                                 // vertical: the upper node is I
      {{0, 0, 3}, {0, 0, 0}, true},  {{5, 0, 0}, {1, 0, 0}, false},  // same height: smaller X
      {{1, 4, 0}, {1, 2, 0}, false},                                 // same X: smaller Y
      {{1, 2, 0}, {1, 4, 0}, true},
  };
  for (const Case& c : cases) {
    ClearModel(Model());
    int a = N(c.a[0], c.a[1], c.a[2]), b = N(c.b[0], c.b[1], c.b[2]);
    int e = AddFrameElement(a, b, false);
    ASSERT_GT(e, 0);
    EXPECT_EQ(F(e).nodeI, c.aIsI ? a : b);
    EXPECT_EQ(F(e).nodeJ, c.aIsI ? b : a);
    // The same pair again, in either order, adds nothing and says nothing.
    ui().Clear();
    EXPECT_EQ(AddFrameElement(b, a, false), 0);
    EXPECT_EQ(AddFrameElement(a, b, false), 0);
    EXPECT_TRUE(ui().messages.empty());
    EXPECT_EQ(Model().nodes.GetByID(a)->elementCount, 1);
  }
  int a = N(10, 0, 0), b = N(10, 0, 0.005);
  EXPECT_EQ(AddFrameElement(a, b, false), 0);
  EXPECT_EQ(ui().LastMessage(), CString("单元长度为0,不能生成单元!"));
}

TEST_F(FrameStore, DefaultLocalAxes) {
  struct Case {
    double I[3], J[3];
    float rotation;
    int kind;
    double v[3];
  } cases[] = {
      {{0, 0, 0}, {6, 0, 0}, 0, 2, {0, 0, 1}},
      {{0, 0, 3}, {0, 0, 0}, 0, 3, {1, 0, 0}},
      {{0, 0, 3}, {0, 0, 0}, static_cast<float>(M_PI / 2), 3, {0, 1, 0}},
      {{4, 0, 3}, {0, 0, 0}, 0, 3, {0, 1, 0}},  // constant Y, larger to smaller X
      {{0, 0, 3}, {4, 0, 0}, 0, 3, {0, -1, 0}},
      {{0, 0, 3}, {4, 3, 0}, 0, 3, {0.6, -0.8, 0}},
  };
  for (const Case& c : cases) {
    ClearModel(Model());
    FrameElement e(N(c.I[0], c.I[1], c.I[2]), N(c.J[0], c.J[1], c.J[2]));
    e.rotation = c.rotation;
    e.SetDefaultLocalAxes();
    EXPECT_EQ(e.axisKind, c.kind);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(e.axisVector[i], c.v[i], 1e-12);
    // Right-handed triad: axis 3 = axis 1 x axis 2.
    double a1[3], a2[3], a3[3];
    ASSERT_TRUE(e.GetAxisVector(1, a1) && e.GetAxisVector(2, a2) && e.GetAxisVector(3, a3));
    EXPECT_NEAR(a1[1] * a2[2] - a1[2] * a2[1], a3[0], 1e-12);
    EXPECT_NEAR(a1[2] * a2[0] - a1[0] * a2[2], a3[1], 1e-12);
    EXPECT_NEAR(a1[0] * a2[1] - a1[1] * a2[0], a3[2], 1e-12);
  }
}

TEST_F(FrameStore, ElementDataLines) {
  MakeProperties();
  int n1 = N(0, 0, 3), n2 = N(6, 0, 3);
  int b = AddFrameElement(n1, n2, false);
  FrameElement& e = F(b);
  e.releases[1] = 100;
  e.releases[4] = 50;
  e.rigidZoneI = 0.25f;
  e.eccentricity[0] = 0.1f;
  e.cables.push_back({1, 0, 6});
  int loads[3] = {2, 0, 1};
  EXPECT_EQ(e.DataLineText(1, 3, loads),
            "1 1 2 M=1 DIR2=0 0 1 T=1 E=0.25 0 R=0 1 0 0 0.5 0 ECC=0.1 0 0 0  &\n MPL=1 0 6 L=2 0 1 ACT=1 \n");
  // A tension-only member without loads: no inner sections, hinged ends; switched off.
  e.axialOnly = 1;
  e.switchedOff = 1;
  e.eccentricity[0] = 0.0001f;
  e.cables.clear();
  int none[3] = {0, 0, 0};
  EXPECT_EQ(e.DataLineText(1, 3, none), "1 1 2 M=1 DIR2=0 0 1 T=0 E=0.25 0 R=1 1 0 1 1 1 EGRF=1E-10 L=0 ACT=1 \n");
  EXPECT_EQ(e.outputSections, 0);
  EXPECT_EQ(e.DataLineText(1, 3, loads).find("T=1 "), std::string("1 1 2 M=1 DIR2=0 0 1 ").size());
  // A steel member writes no cable list.
  e.sectionKind = 1;
  e.cables.push_back({1, 0, 6});
  EXPECT_EQ(e.DataLineText(1, 3, none).find("MPL"), std::string::npos);
  // Many load cases: the list continues with " &" once the pending part passes 120 characters.
  std::vector<int> many(80, 1);
  std::string s = e.DataLineText(1, 80, many.data());
  EXPECT_NE(s.find(" &\n"), std::string::npos);
  std::string list = s.substr(s.find("L="), s.find("ACT=") - s.find("L="));
  int items = 0;
  for (size_t p = 0; p + 1 < list.size(); ++p) items += list[p] == '1' && list[p + 1] == ' ';
  EXPECT_EQ(items, 80);
}

TEST_F(FrameStore, PropertyLines) {
  SectRecord given;
  given.kind = 11;
  std::memset(given.dims, 0, sizeof given.dims);
  given.dims[0] = 0.02, given.dims[4] = 0.01;
  Model().sections.Add(given);
  SectRecord rect;
  rect.kind = 1;
  rect.dims[0] = 0.3, rect.dims[1] = 0.6;
  Model().sections.Add(rect);
  SectRecord ring;
  ring.kind = 7;
  ring.dims[0] = 0.2, ring.dims[1] = 0.25;
  Model().sections.Add(ring);
  VSect taper;
  taper.kind = 1;
  Model().varSections.Add(taper);
  MaterialRecord m;
  m.grade = 30, m.E = 3e7, m.nu = 0.2, m.weight = 25;
  Model().materials.Add(m);
  struct Case {
    PackedItem5 set;
    const char* text;
  } cases[] = {
      {{0, 0, 1}, "A=0.02 S=0.01 \n"},
      {{0, 1, 2}, "N=1 B=0.3 0.6  U=30 G=1.25e+07 W=25 M=0 E=3e+07 C=1.2E-5\n"},
      {{0, 0, 3}, "N=7 B=0.2 0.25 0.05 \n"},
      {{2, 0, 1}, "BI=0.4 DI=0.4 BJ=0.5 DJ=0.5 \n"},
  };
  for (const Case& c : cases) EXPECT_EQ(FramePropertyLineText(c.set), c.text);
}

// ---------------------------------------------------------------------------------------------
// Old project records

namespace {
// One element record in the form of an old version.
void OldElement(PrjWriter& w, int V, int number, int I, int J, int32_t section, int32_t material, int32_t releaseMask,
                std::vector<int32_t> sets) {
  w.I16(-1);
  if (V >= 460) w.I16(0);
  w.I32(number), w.I32(I), w.I32(J);
  w.I32(section), w.I32(material);
  w.U8(2);
  if (V < 600) w.Zeros(8);
  w.F64(0), w.F64(0), w.F64(0);
  if (V <= 600) w.Zeros(2);
  w.F64(0), w.F64(0), w.F64(1);
  if (V < 480) {
    w.I32(releaseMask);
  } else {
    for (int k = 0; k < 6; ++k) w.U8(releaseMask & (1 << k) ? 100 : 0);
  }
  if (V < 520) {
    sets.resize((V > 360 && V <= 400) ? 5 : 10, 0);
    for (int32_t s : sets) w.I32(s);
    w.U8(0);
    return;
  }
  w.I32(static_cast<int32_t>(sets.size()));
  for (size_t k = 0; k < sets.size(); ++k) w.I16(static_cast<int16_t>(k + 1)), w.I32(sets[k]);
  for (int k = 0; k < 4; ++k) w.F32(0);
  w.I32(0), w.I32(0);
  w.I16(0);
}
void OldHead(PrjWriter& w, int V) {
  for (int k = 0; k < (V >= 460 && V < 600 ? 2 : 1); ++k) {
    if (V < 600)
      w.Zeros(48);
    else
      w.Zeros(12);
    if (V >= 600) w.Str("");
    w.I32(1);
    w.Zeros(48);  // an old section record
    if (V < 520)
      w.Zeros(52);
    else {
      w.Zeros(4);
      w.I16(0);
    }
  }
}
}  // namespace

TEST_F(FrameStore, OldRecordsAndLoadTables) {
  int n1 = N(0, 0, 3), n2 = N(6, 0, 3), n3 = N(6, 0, 0);
  // Version 479: release mask 5, old load sets in int16.
  {
    PrjWriter w;
    OldHead(w, 479);
    w.I32(1);
    OldElement(w, 479, 7, n1, n2, 0, 0, 5, {});
    w.I32(0);            // materials
    w.I32(0);            // sections
    w.I32(0), w.I32(0);  // load items, load sets
    PrjReader r(w.Data().data(), w.Size());
    ASSERT_EQ(LoadFrames(r, 479), 1);
    EXPECT_EQ(r.Remaining(), 0u);
    ASSERT_EQ(FrameData().table.GetCount(), 1);
    const FrameElement& e = *FrameData().table.GetAt(0);
    EXPECT_EQ(e.number, 1);  // renumbered by position
    const uint8_t want[6] = {100, 0, 100, 0, 0, 0};
    EXPECT_EQ(std::memcmp(e.releases, want, 6), 0);
  }
  // Version 500: two elements with equal old sets share one load; a concentrated force set.
  FrameData().table.Clear();
  {
    PrjWriter w;
    OldHead(w, 500);
    w.I32(2);
    OldElement(w, 500, 1, n1, n2, 1, 1, 0, {1, 3});
    OldElement(w, 500, 2, n2, n3, 1, 1, 0, {2});
    w.I32(0), w.I32(0);
    w.I32(2);  // items: uniform global Z, and a force along local 2 at 2.0
    for (auto d : {std::array<double, 6>{0, 0, -10, 0, 0, 0}, std::array<double, 6>{2, 0, 5, 0, 0, 0}}) {
      w.I32(0);
      for (double x : d) w.F64(x);
    }
    w.I32(3);  // sets: item 1 by code 0 (twice), item 2 by code 8
    for (int s = 0; s < 3; ++s)
      for (int code = 0; code < 13; ++code) w.I32(s < 2 ? (code == 0 ? 1 : 0) : (code == 8 ? 2 : 0));
    PrjReader r(w.Data().data(), w.Size());
    ASSERT_EQ(LoadFrames(r, 500), 1);
    EXPECT_EQ(r.Remaining(), 0u);
    ASSERT_EQ(FrameLoadData().loads.GetCount(), 3);  // element 2 (length 3) has a load of its own length
    const FrameLoad& u = LoadOf(1, 1);
    EXPECT_EQ(u.distributed[2].Count(), 2);
    EXPECT_NEAR(u.distributed[2].positions[1], 6, 1e-6);
    EXPECT_NEAR(u.distributed[2].values[0], -10, 1e-6);
    const FrameLoad& f = LoadOf(1, 2);
    ASSERT_EQ(f.forces[4].Count(), 1);
    EXPECT_NEAR(f.forces[4].positions[0], 2, 1e-6);
    EXPECT_NEAR(f.forces[4].values[0], 5, 1e-6);
    EXPECT_NEAR(LoadOf(2, 1).distributed[2].positions[1], 3, 1e-6);
  }
  // Equal lengths share: a second model with two 6 m beams.
  FrameData().table.Clear();
  FrameLoadData().loads.SetSize(0);
  int n4 = N(12, 0, 3);
  {
    PrjWriter w;
    OldHead(w, 500);
    w.I32(2);
    OldElement(w, 500, 1, n1, n2, 1, 1, 0, {1});
    OldElement(w, 500, 2, n2, n4, 1, 1, 0, {2});
    w.I32(0), w.I32(0);
    w.I32(1);
    w.I32(0);
    for (double x : {0.0, 0.0, -10.0, 0.0, 0.0, 0.0}) w.F64(x);
    w.I32(2);
    for (int s = 0; s < 2; ++s)
      for (int code = 0; code < 13; ++code) w.I32(code == 0 ? 1 : 0);
    PrjReader r(w.Data().data(), w.Size());
    ASSERT_EQ(LoadFrames(r, 500), 1);
    EXPECT_EQ(FrameLoadData().loads.GetCount(), 1);
    EXPECT_EQ(F(2).loads.FindCase(1)->GetInt(), 1);
  }
  // Version 610: a negative section is a steel section without material; loads lack prestress.
  FrameData().table.Clear();
  FrameLoadData().loads.SetSize(0);
  {
    PrjWriter w;
    OldHead(w, 610);
    w.I32(1);
    OldElement(w, 610, 5, n1, n2, -3, 2, 0, {1});
    w.I32(0);  // sections
    w.I32(1);  // loads
    w.F32(4), w.F32(0), w.F32(0);
    for (int k = 0; k < 18; ++k) w.I16(0);
    PrjReader r(w.Data().data(), w.Size());
    ASSERT_EQ(LoadFrames(r, 610), 1);
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_EQ(F(5).sectionKind, 1);
    EXPECT_EQ(F(5).section, 3);
    EXPECT_EQ(F(5).material, 0);
    EXPECT_EQ(FrameLoadData().loads.GetAt(0).prestress, 0);
    EXPECT_EQ(FrameLoadData().loads.GetAt(0).t1, 4);
  }
}

TEST_F(FrameStore, SaveLoadRoundTripAndCutFiles) {
  MakeProperties();
  SetJob("FRM");
  int a = N(0, 0, 3), b = N(6, 0, 3), c = N(6, 0, 0);
  int e1 = AddFrameElement(a, b, false), e2 = AddFrameElement(b, c, false);
  F(e1).cables.push_back({1, 0, 6});
  FrameLoad L;
  L.t1 = 3;
  double p[2] = {0, -1}, v[2] = {-2, -2};
  L.distributed[2].AddPolyline(2, p, v, 0);
  F(e2).loads.SetCaseValue(LoadCaseEntry::WithNumber(2, FindOrAddFrameLoad(L)));
  Model().viewSettings.projectNamed = 1;  // as after a read
  std::vector<uint8_t> before = Image();
  ASSERT_EQ(ReadProjectImage(before.data(), before.size()), LoadOutcome::Loaded);
  EXPECT_EQ(FrameData().table.GetCount(), 2);
  std::vector<uint8_t> after = Image();
  ASSERT_EQ(after.size(), before.size());
  size_t at = 0;
  while (at < after.size() && after[at] == before[at]) ++at;
  EXPECT_EQ(at, after.size());
  // Every cut of the file is refused and leaves an empty model.
  for (size_t cut = before.size() - 1; cut > before.size() - 400; cut -= 7) {
    ui().Clear();
    EXPECT_NE(ReadProjectImage(before.data(), cut), LoadOutcome::Loaded);
    EXPECT_EQ(FrameData().table.GetCount(), 0);
  }
  // The second element's record carrying the first one's number: refused, not merged into one.
  ASSERT_EQ(ReadProjectImage(before.data(), before.size()), LoadOutcome::Loaded);
  PrjWriter w2, w1;
  SaveRecord(w2, F(e2));
  FrameElement twin = F(e2);
  twin.number = e1;
  SaveRecord(w1, twin);
  std::vector<uint8_t> rec2 = w2.Data(), rec1 = w1.Data();
  auto where = std::search(before.begin(), before.end(), rec2.begin(), rec2.end());
  ASSERT_NE(where, before.end());
  std::vector<uint8_t> damaged = before;
  std::copy(rec1.begin(), rec1.end(), damaged.begin() + (where - before.begin()));
  ui().Clear();
  EXPECT_NE(ReadProjectImage(damaged.data(), damaged.size()), LoadOutcome::Loaded);
  EXPECT_EQ(FrameData().table.GetCount(), 0);
  // A number far beyond the table's records, whose number map would take 200 MB, is refused the same
  // way; one within the read limit (2^20) loads.
  for (int32_t number : {50000000, 1 << 20}) {
    FrameElement stray = twin;  // the second element's record, as saved
    stray.number = number;
    PrjWriter w;
    SaveRecord(w, stray);
    std::vector<uint8_t> bytes = before;
    std::copy(w.Data().begin(), w.Data().end(), bytes.begin() + (where - before.begin()));
    ui().Clear();
    EXPECT_EQ(ReadProjectImage(bytes.data(), bytes.size()) == LoadOutcome::Loaded, number == 1 << 20) << number;
    EXPECT_EQ(FrameData().table.IsValidID(number) != 0, number == 1 << 20) << number;
  }
}

// Element records of the current layouts (version 685, and 650 without the output-section
// byte) with 0 to 3 load entries and 0 to 2 cables read back whole; cut anywhere, or with
// counts that do not fit, they fail the reader. A negative cable count means no cables.
TEST_F(FrameStore, RecordsOfTheCurrentLayouts) {
  for (int V : {650, 685})
    for (int k : {0, 1, 3})
      for (int c : {0, 2}) {
        SCOPED_TRACE(testing::Message() << V << " " << k << " " << c);
        FrameElement e;
        e.storey = 3, e.layer = 2, e.number = 41, e.nodeI = 7, e.nodeJ = 9, e.axialOnly = 1, e.sectionKind = 1;
        e.section = 4, e.material = 2, e.axisKind = 3, e.rigidZoneI = 0.25f, e.rigidZoneJ = 0.5f, e.rotation = 0.75f;
        e.axisVector[0] = 0.6, e.axisVector[2] = -0.8;
        e.releases[1] = 100, e.releases[5] = 50;
        for (int i = 0; i < 4; ++i) e.eccentricity[i] = 0.1f * (i + 1);
        e.windward1 = 5, e.windward2 = -6, e.stage = 7, e.outputSections = 3;
        for (int i = 1; i <= k; ++i) e.loads.SetCaseValue(LoadCaseEntry::WithNumber(2 * i, 20 + i));
        for (int i = 1; i <= c; ++i) e.cables.push_back({i, 0.5f * i, 1.5f * i});
        PrjWriter w;
        SaveRecord(w, e);
        std::vector<uint8_t> bytes = w.Data();
        std::vector<uint8_t> newest = bytes;
        // The newest form written here field by field.
        PrjWriter f;
        f.I16(3), f.I16(2), f.I32(41), f.I32(7), f.I32(9), f.U8(1), f.U8(1), f.I16(4), f.I16(2), f.U8(3);
        f.F32(0.25f), f.F32(0.5f), f.F32(0.75f), f.F64(0.6), f.F64(0), f.F64(-0.8);
        for (uint8_t r : {0, 100, 0, 0, 0, 50}) f.U8(r);
        f.I32(k);
        for (int i = 1; i <= k; ++i) f.I16(static_cast<int16_t>(2 * i)), f.I32(20 + i);
        for (int i = 0; i < 4; ++i) f.F32(0.1f * (i + 1));
        f.I16(5), f.I16(-6), f.I16(7), f.U8(3), f.I16(static_cast<int16_t>(c));
        for (int i = 1; i <= c; ++i) f.I32(i), f.F32(0.5f * i), f.F32(1.5f * i);
        EXPECT_EQ(newest, f.Data());
        // The field list run by the writing archive: the bytes the runs moved whole.
        PrjWriter g;
        PrjSave a(g);
        e.Fields(a, kProjectVersion);
        EXPECT_EQ(g.Data(), newest);
        EXPECT_EQ(RecordBytes(e), newest.size());
        if (V < 661) {
          bytes.erase(bytes.end() - 12 * c - 3);  // the output-section byte: 1 when absent
          newest[newest.size() - 12 * c - 3] = 1;
        }
        ASSERT_EQ(bytes.size(), (V < 661 ? 93u : 94u) + 6u * k + 12u * c);
        FrameElement back;
        back.cables.push_back({9, 9, 9});  // a record read over keeps nothing of the one before
        back.loads.SetCaseValue(LoadCaseEntry::WithNumber(1, 1));
        back.live = 0, back.selected = 1, back.switchedOff = 1;  // transient: start anew
        PrjReader r(bytes.data(), bytes.size());
        LoadRecord(r, V, back);
        ASSERT_FALSE(r.Fail());
        EXPECT_EQ(r.Remaining(), 0u);
        EXPECT_EQ(back.live, 1);
        EXPECT_EQ(back.selected, 0);
        EXPECT_EQ(back.switchedOff, 0);
        EXPECT_EQ(back.axisKind, 3);
        EXPECT_EQ(back.rotation, 0.75f);
        EXPECT_EQ(back.releases[5], 50);
        EXPECT_EQ(back.eccentricity[3], 0.4f);
        EXPECT_EQ(back.stage, 7);
        EXPECT_EQ(back.outputSections, V < 661 ? 1 : 3);
        EXPECT_EQ(back.cables.size(), static_cast<size_t>(c));
        PrjWriter again;
        SaveRecord(again, back);
        EXPECT_EQ(again.Data(), newest);
        // The field list run by the checked reader reads what the measured decoding reads.
        FrameElement listed;
        PrjReader rl(bytes.data(), bytes.size());
        PrjLoad<PrjReader> l(rl);
        listed.Fields(l, V);
        EXPECT_FALSE(rl.Fail());
        EXPECT_EQ(rl.Remaining(), 0u);
        PrjWriter lw;
        SaveRecord(lw, listed);
        EXPECT_EQ(lw.Data(), newest);
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
          std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
          PrjReader rc(part.data(), part.size());
          LoadRecord(rc, V, back);
          ASSERT_TRUE(rc.Fail()) << cut;
        }
      }
  FrameElement e;
  PrjWriter w;
  SaveRecord(w, e);
  std::vector<uint8_t> bad = w.Data();
  for (int32_t count : {-1, 1}) {  // the load count: negative, or an entry past the end
    std::memcpy(bad.data() + 65, &count, 4);
    PrjReader r(bad.data(), bad.size());
    LoadRecord(r, 685, e);
    EXPECT_TRUE(r.Fail()) << count;
  }
  bad = w.Data();
  for (int16_t count : {1, -1}) {  // the cable count: past the end, or none
    std::memcpy(bad.data() + bad.size() - 2, &count, 2);
    PrjReader r(bad.data(), bad.size());
    LoadRecord(r, 685, e);
    EXPECT_EQ(r.Fail(), count > 0) << count;
    EXPECT_TRUE(e.cables.empty());
  }
  // A load list out of case order, with a case repeated and a zero entry (a file not of this
  // program's writing), reads as its entries set one by one in file order.
  const struct {
    int16_t loadCase;
    int32_t value;
  } entries[] = {{5, 50}, {2, 20}, {5, 51}, {3, 0}, {2, 0}, {7, 70}, {1, 10}};
  LoadCaseList expected;
  for (const auto& en : entries) expected.SetCaseValue(LoadCaseEntry::WithNumber(en.loadCase, en.value));
  FrameElement seven;
  for (int i = 0; i < 7; ++i) seven.loads.SetCaseValue(LoadCaseEntry::WithNumber(10 + i, 1));
  PrjWriter w7;
  SaveRecord(w7, seven);
  std::vector<uint8_t> odd = w7.Data();
  for (int i = 0; i < 7; ++i) {
    std::memcpy(odd.data() + 69 + 6 * i, &entries[i].loadCase, 2);
    std::memcpy(odd.data() + 71 + 6 * i, &entries[i].value, 4);
  }
  PrjReader r7(odd.data(), odd.size());
  FrameElement back;
  LoadRecord(r7, 685, back);
  ASSERT_FALSE(r7.Fail());
  ASSERT_EQ(back.loads.GetCount(), expected.GetCount());
  for (int i = 0; i < expected.GetCount(); ++i) EXPECT_EQ(back.loads.GetAt(i), expected.GetAt(i)) << i;
}

// ---------------------------------------------------------------------------------------------
// Splitting, dividing, merging

TEST_F(FrameStore, NewBeamSplitsAtNodesAndCrossings) {
  int a = N(0, 0, 0), m1 = N(2, 0, 0), m2 = N(5, 0, 0), b = N(8, 0, 0);
  (void)m1, (void)m2;
  AddFrameSplitAtNodes(a, b);
  ASSERT_EQ(FrameData().table.GetCount(), 3);
  EXPECT_NEAR(Len(1), 2, 1e-12);
  EXPECT_NEAR(Len(2), 3, 1e-12);
  EXPECT_NEAR(Len(3), 3, 1e-12);
  // A crossing beam: four elements out of two.
  ClearModel(Model());
  AddFrameSplitAtNodes(N(0, 0, 0), N(4, 0, 0));
  AddFrameSplitAtNodes(N(2, -2, 0), N(2, 2, 0));
  EXPECT_EQ(FrameData().table.GetCount(), 4);
  for (int p = 0; p < 4; ++p) EXPECT_NEAR(FrameData().table.GetAt(p)->Length(), 2, 1e-12);
  int centre = FindNodeAt({2, 0, 0});
  ASSERT_GT(centre, 0);
  EXPECT_EQ(Model().nodes.GetByID(centre)->elementCount, 4);
  // Without splitting: one element.
  ClearModel(Model());
  Model().project.NoSplitAtNodes = 1;
  int x = N(0, 0, 0), y = N(8, 0, 0);
  N(4, 0, 0);
  AddFrameSplitAtNodes(x, y);
  EXPECT_EQ(FrameData().table.GetCount(), 1);
}

TEST_F(FrameStore, ColumnsBelowStoreyNodes) {
  MakeStoreys(2, 3);
  Model().storeyConfig.currentStorey = 2;
  GenerateColumns({{0, 0, 6}});
  ASSERT_EQ(FrameData().table.GetCount(), 1);
  NodePoint I, J;
  F(1).GetEnds(I, J);
  EXPECT_NEAR(J.z, 3, 1e-12);
  ClearModel(Model());
  MakeStoreys(2, 3);
  Model().storeyConfig.currentStorey = 2;
  // Spanning five storeys from storey 2: one column per storey down to the base (two here),
  // with a node on the floor between them, never one member over both storeys.
  FrameData().columnGen.storeysSpanned = 5;
  GenerateColumns({{0, 0, 6}});
  ASSERT_EQ(FrameData().table.GetCount(), 2);
  for (int p = 0; p < 2; ++p) {
    FrameData().table.GetAt(p)->GetEnds(I, J);
    EXPECT_NEAR(I.z - J.z, 3, 1e-12);
    EXPECT_EQ(FrameData().table.GetAt(p)->storey, static_cast<int>(std::lround(I.z / 3)));
  }
  const int floorNode = FindNodeAt({0, 0, 3});
  ASSERT_GT(floorNode, 0);
  EXPECT_EQ(Model().nodes.GetByID(floorNode)->storey, 1);
  EXPECT_EQ(Model().nodes.GetByID(floorNode)->elementCount, 2);
  EXPECT_EQ(FrameData().columnGen.storeysSpanned, 5) << "the panel's value is kept";
  EXPECT_GT(FindNodeAt({0, 0, 0}), 0);
  // A grid of columns: 3 x 2 points.
  ClearModel(Model());
  MakeStoreys(2, 3);
  Model().storeyConfig.currentStorey = 1;
  Model().nodeGenerationMode = 5;
  ui().textAnswers.push_back("1 1");  // refused: asked again
  ui().textAnswers.push_back("3 2");
  GenerateColumns({{0, 0, 3}, {6, 0, 3}, {6, 4, 3}, {0, 4, 3}});
  EXPECT_EQ(FrameData().table.GetCount(), 6);
  EXPECT_NE(std::find(ui().messages.begin(), ui().messages.end(), CString("生成的柱单元数目必须都大于等于2！")),
            ui().messages.end());
  for (int p = 0; p < 6; ++p) EXPECT_TRUE(FrameData().table.GetAt(p)->IsColumn());
}

// The window form of the column generation: with the pick mode on the axis grids, a column
// below every grid intersection inside the window; otherwise below every node shown inside it.
TEST_F(FrameStore, ColumnsInAWindowStandOnGridPointsOrShownNodes) {
  MakeStoreys(2, 3);
  Model().storeyConfig.currentStorey = 2;
  Model().viewSettings.viewMode = 1;
  Model().viewSettings.workPlaneZ = VekView().planPlatformHeight = 6;
  VekView().workPlaneKind = 1;
  // Ten pixels a metre, y up the screen.
  PickHooks().modelToScreen = [](const double p[3], int& x, int& y) {
    x = static_cast<int>(std::lround(p[0] * 10));
    y = static_cast<int>(std::lround(-p[1] * 10));
  };
  AxisGrids().points = {{0, 0}, {6, 0}, {12, 0}, {0, 7.2}, {6, 7.2}, {12, 7.2}};
  Model().viewSettings.pickMode = 1;
  // The window takes x 0 and 6 (pixels 0, 60) and y 0 and 7.2 (pixels 0, -72), not x 12.
  GenerateColumnsInWindow(65, -80, -5, 5);
  ASSERT_EQ(FrameData().table.GetCount(), 4);
  for (int p = 0; p < 4; ++p) {
    NodePoint I, J;
    const FrameElement& c = *FrameData().table.GetAt(p);
    c.GetEnds(I, J);
    EXPECT_TRUE(c.IsColumn());
    EXPECT_EQ(I.z, 6);
    EXPECT_EQ(J.z, 3);
    EXPECT_LE(I.x, 6);
  }
  // A window on the edge of a point does not take it (strictly inside).
  GenerateColumnsInWindow(120, 0, 130, 10);
  EXPECT_EQ(FrameData().table.GetCount(), 4);
  // On screen points: the nodes shown inside the window, here one made at x 12 on storey 2.
  Model().viewSettings.pickMode = 2;
  N(12, 7.2, 6);
  GenerateColumnsInWindow(100, -100, 130, 10);
  EXPECT_EQ(FrameData().table.GetCount(), 5);
  EXPECT_GT(FindNodeAt({12, 7.2, 3}), 0);
  // Refused on storey 0 and off the plan, as every column generation.
  Model().storeyConfig.currentStorey = 0;
  GenerateColumnsInWindow(-1000, -1000, 1000, 1000);
  EXPECT_EQ(ui().LastMessage(), CString("0层已下不能有柱！"));
  EXPECT_EQ(FrameData().table.GetCount(), 5);
  AxisGrids().points.clear();
}

TEST_F(FrameStore, DivideByThreeKeepsZonesCablesAndLoads) {
  MakeProperties();
  int e = AddFrameElement(N(0, 0, 0), N(9, 0, 0), false);
  F(e).rigidZoneI = 0.3f;
  F(e).rigidZoneJ = 0.4f;
  F(e).cables.push_back({1, 1, 10});
  FrameLoad L;
  double p[3] = {0, 4.5, 9}, v[3] = {0, 9, 0};
  L.distributed[4].AddPolyline(3, p, v, 0);
  double fp = 7, fv = -5;
  L.forces[5].AddConcentrated(1, &fp, &fv);
  F(e).loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddFrameLoad(L)));
  F(e).selected = 1;
  FrameData().divideCount = 3;
  DivideSelectedFrames();
  ASSERT_EQ(FrameData().table.GetCount(), 3);
  double total = 0, force = 0;
  float zoneI = 0, zoneJ = 0;
  for (int q = 0; q < 3; ++q) {
    const FrameElement& x = *FrameData().table.GetAt(q);
    EXPECT_NEAR(x.Length(), 3, 1e-9);
    NodePoint I, J;
    x.GetEnds(I, J);
    if (I.x < 1e-9) {
      zoneI = x.rigidZoneI;
      EXPECT_EQ(x.rigidZoneJ, 0);
    } else if (J.x > 9 - 1e-9) {
      zoneJ = x.rigidZoneJ;
      EXPECT_EQ(x.rigidZoneI, 0);
    } else {
      EXPECT_TRUE(x.rigidZoneI == 0 && x.rigidZoneJ == 0);
    }
    // Each piece's cable entry spans its own length from the cable's start.
    ASSERT_EQ(x.cables.size(), 1u);
    EXPECT_NEAR(x.cables[0].Pii, 1 + I.x, 1e-5);
    EXPECT_NEAR(x.cables[0].Pij, 1 + J.x, 1e-5);
    // The pieces carry the load the element carried, sampled along its length.
    const FrameLoad& l = LoadOf(x.number, 1);
    for (double s = 0.05; s < 3; s += 0.5) {
      double X = I.x + s, want = X < 4.5 ? 2 * X : 2 * (9 - X);
      EXPECT_NEAR(ValueAt(l.distributed[4], s, 3), want, 1e-4) << "at " << X;
    }
    for (int k = 0; k < l.forces[5].Count(); ++k)
      force += l.forces[5].values[k], total += I.x + l.forces[5].positions[k];
  }
  EXPECT_FLOAT_EQ(zoneI, 0.3f);
  EXPECT_FLOAT_EQ(zoneJ, 0.4f);
  EXPECT_NEAR(force, -5, 1e-6);
  EXPECT_NEAR(total, 7, 1e-5);
}

TEST_F(FrameStore, MergeWithCablesAndLoads) {
  MakeProperties();
  int a = N(0, 0, 0), b = N(4, 0, 0), c = N(10, 0, 0);
  int e1 = AddFrameElement(a, b, false), e2 = AddFrameElement(b, c, false);
  FrameLoad L1, L2;
  double p[2] = {0, -1}, v1[2] = {3, 3}, v2[2] = {5, 5};
  L1.distributed[2].AddPolyline(2, p, v1, 0);
  L2.distributed[2].AddPolyline(2, p, v2, 0);
  L2.t1 = 10;
  F(e1).loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddFrameLoad(L1)));
  F(e2).loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddFrameLoad(L2)));
  F(e2).loads.SetCaseValue(LoadCaseEntry::WithNumber(3, FindOrAddFrameLoad(L1)));
  F(e2).cables.push_back({1, 4, 10});
  F(e1).selected = F(e2).selected = 1;
  MergeSelectedFrames();
  ASSERT_EQ(FrameData().table.GetCount(), 1);
  const FrameElement& m = *FrameData().table.GetAt(0);
  EXPECT_EQ(m.nodeI, a);
  EXPECT_EQ(m.nodeJ, c);
  EXPECT_EQ(Model().nodes.GetByID(b)->elementCount, 0);
  EXPECT_EQ(Model().nodes.GetByID(c)->elementCount, 1);
  const FrameLoad& j = LoadOf(m.number, 1);
  for (double x = 0.1; x < 10; x += 0.7) EXPECT_NEAR(ValueAt(j.distributed[2], x, 10), x < 4 ? 3 : 5, 1e-5);
  EXPECT_FLOAT_EQ(j.t1, 5);  // the temperatures are averaged
  const FrameLoad& k = LoadOf(m.number, 3);
  for (double x = 0.1; x < 10; x += 0.7) EXPECT_NEAR(ValueAt(k.distributed[2], x, 10), x < 4 ? 0 : 3, 1e-5);
  EXPECT_TRUE(m.cables.empty());  // the kept element's cables; the other's are dropped
  // Undo gives back both elements with their loads.
  ASSERT_TRUE(Model().undo.UndoGroup());
  EXPECT_EQ(FrameData().table.GetCount(), 2);
  EXPECT_EQ(F(e1).nodeJ, b);
  EXPECT_EQ(Model().nodes.GetByID(b)->elementCount, 2);
  EXPECT_FLOAT_EQ(LoadOf(e1, 1).distributed[2].values[0], 3);
  EXPECT_EQ(F(e2).cables.size(), 1u);
}

TEST_F(FrameStore, UndoOfSplitsRestoresTheProjectBytes) {
  MakeProperties();
  SetJob("UND");
  int e = AddFrameElement(N(0, 0, 3), N(9, 0, 3), false);
  F(e).rigidZoneJ = 0.5f;
  F(e).cables.push_back({1, 0, 9});
  FrameLoad L;
  double p[2] = {1, 8}, v[2] = {2, 4};
  L.distributed[2].AddPolyline(2, p, v, 0);
  F(e).loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddFrameLoad(L)));
  Model().undo.Clear();
  const std::vector<uint8_t> before = Image();
  // Divide into three, then a crossing beam splits the middle piece once more.
  F(e).selected = 1;
  FrameData().divideCount = 3;
  DivideSelectedFrames();
  const std::vector<uint8_t> divided = Image();
  Model().nodeGenerationMode = 2;
  GenerateFrames({{4, -2, 3}, {4, 2, 3}});
  EXPECT_EQ(FrameData().table.GetCount(), 6);
  const std::vector<uint8_t> crossed = Image();
  ASSERT_TRUE(Model().undo.UndoGroup());
  EXPECT_EQ(Image(), divided);
  ASSERT_TRUE(Model().undo.UndoGroup());
  EXPECT_EQ(Image(), before);
  ASSERT_TRUE(Model().undo.RedoGroup());
  EXPECT_EQ(Image(), divided);
  ASSERT_TRUE(Model().undo.RedoGroup());
  EXPECT_EQ(Image(), crossed);
}

TEST_F(FrameStore, SortModes) {
  MakeStoreys(2, 3);
  SectRecord s;
  Model().sections.Add(s);
  VSect t;
  Model().varSections.Add(t);
  int n1 = N(0, 0, 3), n2 = N(6, 0, 3), n3 = N(6, 0, 6), n4 = N(0, 0, 6);
  int a = AddFrameElement(n3, n4, false);  // storey 2
  int b = AddFrameElement(n1, n2, false);  // storey 1
  int c = AddFrameElement(n2, n3, false);  // column of storey 2
  F(a).SetSection(1, 2);
  F(c).SetSection(1, 0);
  F(b).SetSection(1, 0);
  Model().project.SortMode = 20;  // by section kind, then number
  Frames::Sort();
  EXPECT_EQ(F(1).nodeI, b == 2 ? n1 : F(1).nodeI);
  EXPECT_EQ(F(3).sectionKind, 2);
  EXPECT_EQ(F(1).sectionKind, 0);
  EXPECT_LT(F(1).Length(), 10);
  // The storey lists follow the new numbers.
  const NumberList& L2 = StoreyRecords()[2].frames;
  for (int i = 0; i < L2.GetCount(); ++i) EXPECT_EQ(F(L2.GetAt(i)).storey, 2);
  // Sorted already: the undo history stays.
  Model().undo.BeginGroup();
  Model().undo.Add(new FrameAxialOnlyUndo(F(1)));
  Model().undo.EndGroup();
  Frames::Sort();
  EXPECT_TRUE(Model().undo.CanUndo());
  // Mode 1 (Z, X, Y of the midpoints): the lower beam first.
  Model().project.SortMode = 1;
  Frames::Sort();
  EXPECT_NEAR(F(1).Length(), 6, 1e-12);
  NodePoint I, J;
  F(1).GetEnds(I, J);
  EXPECT_NEAR(I.z, 3, 1e-12);
}

// ---------------------------------------------------------------------------------------------
// Checks

TEST_F(FrameStore, ChecksSelectAndReport) {
  MakeProperties();
  int a = N(0, 0, 0), b = N(6, 0, 0), c = N(6, 0, 3), d = N(20, 0, 0), e = N(30, 0, 0);
  int beam = AddFrameElement(a, b, false);
  int col = AddFrameElement(b, c, false);
  Model().currentProperty.material = 0;
  int loose = AddFrameElement(d, e, false);  // isolated, no material
  // Sections and materials: the element without material is selected and reported.
  EXPECT_FALSE(CheckFrameSectionData());
  EXPECT_EQ(ui().LastMessage(), CString("3号梁柱单元材料或截面数据不全，它被设置成选中状态！"));
  EXPECT_TRUE(F(loose).selected && !F(beam).selected);
  // A steel element needs no material.
  F(loose).SetSection(1, 1);
  Model().steelSections.Add(SfrSect());
  F(loose).selected = 0;
  EXPECT_TRUE(CheckFrameSectionData());
  // Variable section and tension-only: the mark goes, with its message only (the steel element gets
  // its material, whose lack is warned once modes are asked).
  F(loose).material = 1;
  Model().varSections.Add(VSect());
  F(col).SetSection(1, 2);
  F(col).axialOnly = 1;
  Model().eigen.computeModes = 1;
  ui().Clear();
  CheckFrameSectionData();
  EXPECT_EQ(F(col).axialOnly, 0);
  ASSERT_EQ(ui().messages.size(), 1u);
  // Local axes: ends swapped by hand come back; missing axes are defined, five messages at most.
  std::swap(F(col).nodeI, F(col).nodeJ);
  F(col).axisKind = 0;
  ui().Clear();
  EXPECT_TRUE(CheckFrameLocalAxes());
  EXPECT_EQ(F(col).nodeI, c);
  EXPECT_EQ(F(col).axisKind, 3);
  ClearModel(Model());
  for (int k = 0; k < 7; ++k) AddFrameElement(N(0, 10.0 * k, 0), N(5, 10.0 * k, 0), false);
  for (int p = 0; p < 7; ++p) FrameData().table.GetAt(p)->axisKind = 0;
  ui().Clear();
  CheckFrameLocalAxes();
  EXPECT_EQ(ui().messages.size(), 5u);
  for (int p = 0; p < 7; ++p) EXPECT_EQ(FrameData().table.GetAt(p)->axisKind, 2);
  // Isolated elements: one message, all selected; short elements: the first only.
  ui().Clear();
  EXPECT_FALSE(CheckIsolatedShortFrames());
  EXPECT_EQ(ui().messages.size(), 1u);
  for (int p = 0; p < 7; ++p) EXPECT_TRUE(FrameData().table.GetAt(p)->selected);
  ClearModel(Model());
  int p0 = N(0, 0, 0), p1 = N(10, 0, 0), p2 = N(10.1, 0, 0), p3 = N(10.2, 0, 0), p4 = N(20, 0, 0);
  AddFrameElement(p0, p1, false);
  int s1 = AddFrameElement(p1, p2, false), s2 = AddFrameElement(p2, p3, false);
  AddFrameElement(p3, p4, false);
  ui().Clear();
  EXPECT_FALSE(CheckIsolatedShortFrames());
  EXPECT_TRUE(F(s1).selected);
  EXPECT_FALSE(F(s2).selected);
  // Cables: one exact, one 0.002 short.
  ClearModel(Model());
  int q = AddFrameElement(N(0, 0, 0), N(5, 0, 0), false);
  F(q).cables.push_back({1, 0, 5});
  ui().Clear();
  EXPECT_TRUE(CheckFrameLoadsAndCables());
  F(q).cables.push_back({1, 0, 4.998f});
  EXPECT_FALSE(CheckFrameLoadsAndCables());
  EXPECT_TRUE(F(q).selected);
}

TEST_F(FrameStore, WindwardMarksAndPurges) {
  MakeStoreys(1, 3);
  int a = N(0, 0, 3), b = N(6, 0, 3), c = N(6, 0, 0);
  int beam = AddFrameElement(a, b, false), col = AddFrameElement(b, c, false);
  Model().windwardList.push_back({1, 0, 0, 0, 0});
  Model().windwardList.push_back({2, 0, 0, 0, 0});
  F(beam).windward1 = 2;
  F(col).windward2 = 1;
  CheckWindwardElements();
  EXPECT_EQ(F(col).windward2, 0);
  EXPECT_EQ(F(beam).windward1, 1);
  ASSERT_EQ(Model().windwardList.size(), 1u);
  EXPECT_EQ(Model().windwardList[0][0], 2);
  // Unused loads and sections go; references follow.
  FrameLoad x, y;
  x.t1 = 1, y.t1 = 2;
  FindOrAddFrameLoad(x);
  F(beam).loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddFrameLoad(y)));
  PurgeFrameLoads();
  EXPECT_EQ(FrameLoadData().loads.GetCount(), 1);
  EXPECT_EQ(F(beam).loads.FindCase(1)->GetInt(), 1);
  SectRecord s1, s2;
  s2.dims[0] = 0.5;
  Model().sections.Add(s1);
  Model().sections.Add(s2);
  F(beam).SetSection(2, 0);
  F(col).SetSection(7, 0);  // beyond the table: becomes none
  PurgeFrameSections();
  EXPECT_EQ(Model().sections.GetCount(), 1);
  EXPECT_EQ(F(beam).section, 1);
  EXPECT_EQ(F(col).section, 0);
  // Overlapping collinear beams: sharing 1 m overlaps, sharing a point does not.
  int d = N(5, 0, 3), e = N(9, 0, 3);
  Model().project.NoSplitAtNodes = 1;
  AddFrameElement(d, e, false);
  EXPECT_FALSE(CheckOverlappingBeamsWalls());
  ClearModel(Model());
  MakeStoreys(1, 3);
  AddFrameElement(N(0, 0, 3), N(6, 0, 3), false);
  AddFrameElement(N(6, 0, 3), N(9, 0, 3), false);
  EXPECT_TRUE(CheckOverlappingBeamsWalls());
}

TEST_F(FrameStore, LoadCommandAndInfoText) {
  MakeProperties();
  int e = AddFrameElement(N(0, 0, 0), N(3, 0, 3), false);  // inclined at 45 degrees
  FrameLoadShape& s = FrameLoadData().input.shape;
  s.type = 1, s.direction = 3, s.basis = 1, s.operation = 1;
  double p[2] = {0, -1}, v[2] = {10, 10};
  s.points.SetFromDoubles(2, p, v);
  F(e).selected = 1;
  ApplyFrameLoads();
  EXPECT_NEAR(LoadOf(e, 1).distributed[2].values[0], 10 * std::sqrt(0.5), 1e-5);
  // Subtracting the same load (per element length) empties the case.
  s.basis = 0, s.operation = 3;
  s.points.SetFromDoubles(2, p, v);
  double f = std::sqrt(0.5);
  double pv[2] = {10 * f, 10 * f};
  s.points.SetFromDoubles(2, p, pv);
  F(e).selected = 1;
  ApplyFrameLoads();
  EXPECT_EQ(F(e).loads.GetCount(), 0);
  // Undo gives the load back.
  ASSERT_TRUE(Model().undo.UndoGroup());
  EXPECT_EQ(F(e).loads.GetCount(), 1);
  CString right;
  CString left = F(e).InfoText(&right);
  EXPECT_NE(std::string(left.GetString()).find("截面:B300x600"), std::string::npos);
  EXPECT_NE(std::string(right.GetString()).find("工况1下的荷载:"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Display filter and picking (plan of a model without storeys, 10 pixels per unit)

TEST_F(FrameStore, DisplayFilterAndPicking) {
  PickHooks().modelToScreen = PlanProjection;
  Model().viewSettings.viewMode = 1;
  Model().viewSettings.workPlaneZ = 0;
  int a = N(0, 0, 0), b = N(5, 0, 0), c = N(0, 5, 0), d = N(5, 5, 0), e = N(20, 0, 0), f = N(25, 0, 0);
  int A = AddFrameElement(a, b, false), B = AddFrameElement(c, d, false);
  Model().layers.layers.Add(DrawingLayer("hidden", 'N'));
  Model().layers.currentLayer = 1;
  int C = AddFrameElement(e, f, false);
  Model().layers.currentLayer = 0;
  EXPECT_TRUE(F(A).IsShown(true, false));
  EXPECT_FALSE(F(C).IsShown(false, false));  // hidden layer
  Model().elementFilter.ranges[1].from = 2;
  EXPECT_FALSE(F(A).IsShown(false, false));  // outside the number range
  Model().elementFilter.ranges[1].from = 1;
  Model().drawOptions.showBeams = 0;
  EXPECT_FALSE(F(B).IsShown(false, false));
  Model().drawOptions.showBeams = 1;
  // Rectangle: both ends strictly inside.
  EXPECT_TRUE(SelectFramesInRect(-1, -10, 51, 10, false, false, 'F'));
  EXPECT_TRUE(F(A).selected && !F(B).selected);
  EXPECT_FALSE(SelectFramesInRect(-1, -10, 51, 10, false, false, 'F'));  // already selected
  EXPECT_TRUE(SelectFramesInRect(-1, -10, 51, 10, true, false, 'F'));    // toggled off
  EXPECT_FALSE(F(A).selected);
  EXPECT_FALSE(SelectFramesInRect(0, -10, 51, 10, false, false, 'F'));  // an end on the edge
  // Line across B only; the hidden element is never taken.
  EXPECT_TRUE(SelectFramesOnLine(25, -60, 25, -40, false, false, 'F'));
  EXPECT_TRUE(F(B).selected && !F(A).selected);
  EXPECT_FALSE(SelectFramesOnLine(225, -10, 225, 10, false, false, 'F'));
  // Polygon around everything: A joins, C stays out.
  const int xs[4] = {-10, 300, 300, -10}, ys[4] = {-100, -100, 10, 10};
  EXPECT_TRUE(SelectFramesInPolygon(4, xs, ys, false, false, 'F'));
  EXPECT_TRUE(F(A).selected && !F(C).selected);
  // Clicks: 250 pixels from every element selects nothing; near A toggles A.
  EXPECT_FALSE(PickFrameAtPoint(25, 250, true, false, 'F'));
  EXPECT_TRUE(PickFrameAtPoint(25, 3, true, false, 'F'));
  EXPECT_FALSE(F(A).selected);
  // Beams-only selection does nothing without storeys.
  EXPECT_FALSE(SelectFramesInRect(-100, -100, 300, 100, false, false, 'B'));
}

// ---------------------------------------------------------------------------------------------
// Elevation set

TEST_F(FrameStore, ElevationSetSection) {
  auto read = [](int V, const double plane[4], bool withTolerance, double tol, const char* name) {
    PrjWriter w;
    for (int i = 0; i < 4; ++i) w.F64(plane[i]);
    if (withTolerance) {
      if (V < 520) w.Zeros(24);
      w.F64(tol);
    }
    if (V >= 600) {
      w.I32(name ? 1 : 0);
      if (name) {
        for (int i = 0; i < 4; ++i) w.F64(plane[i]);
        w.Str(name);
      }
    }
    PrjReader r(w.Data().data(), w.Size());
    EXPECT_EQ(ProjectSectionSlot(Model(), 13).read(r, V), 1);
    EXPECT_EQ(r.Remaining(), 0u);
  };
  const double p1[4] = {0, 2, 0, -4};
  read(685, p1, true, 0.002, "A");
  double o[3];
  Model().elevations.current.GetOrigin(o);
  EXPECT_DOUBLE_EQ(Model().elevations.current.b, 1);
  EXPECT_DOUBLE_EQ(Model().elevations.current.d, -2);
  EXPECT_DOUBLE_EQ(o[1], 2);
  EXPECT_DOUBLE_EQ(Model().elevations.tolerance, 0.002);
  ASSERT_EQ(Model().elevations.named.size(), 1u);
  EXPECT_STREQ(Model().elevations.named[0].name, "A");
  // Written back: the name "A" is stored with length 2.
  PrjWriter w;
  ProjectSectionSlot(Model(), 13).write(w);
  ASSERT_EQ(w.Size(), 5 * 8 + 4 + 4 * 8 + 4 + 2u);
  int32_t len;
  std::memcpy(&len, w.Data().data() + 5 * 8 + 4 + 4 * 8, 4);
  EXPECT_EQ(len, 2);
  // A zero plane stays zero, its origin at the model origin.
  const double zero[4] = {0, 0, 0, 0};
  read(685, zero, true, 0.001, nullptr);
  Model().elevations.current.GetOrigin(o);
  EXPECT_EQ(Model().elevations.current.b, 0);
  EXPECT_EQ(o[0] + o[1] + o[2], 0);
  // Version 500 skips 24 bytes before its tolerance; version 350 keeps the tolerance it had.
  read(500, p1, true, 0.004, nullptr);
  EXPECT_DOUBLE_EQ(Model().elevations.tolerance, 0.004);
  read(350, p1, false, 0, nullptr);
  EXPECT_DOUBLE_EQ(Model().elevations.tolerance, 0.004);
  // Membership of a beam in the plane y = 2.
  int a = N(0, 2, 0), b = N(5, 2, 0);
  int e = AddFrameElement(a, b, false);
  EXPECT_TRUE(ElevationContainsFrame(F(e)));
  NodePoint off{0, 2.01, 0};
  EXPECT_FALSE(ElevationContains(off));
  // A plane whose normal is not of length 1 in the file reads back, once normalised, to the same
  // bytes at every further write and read.
  const double slanted[4] = {0.3, 0.7, 0.1, -5};
  read(685, slanted, true, 0.001, nullptr);
  PrjWriter first;
  ProjectSectionSlot(Model(), 13).write(first);
  PrjReader again(first.Data().data(), first.Size());
  ASSERT_EQ(ProjectSectionSlot(Model(), 13).read(again, 685), 1);
  PrjWriter second;
  ProjectSectionSlot(Model(), 13).write(second);
  EXPECT_EQ(first.Data(), second.Data());
}

// ---------------------------------------------------------------------------------------------
// Property commands

TEST_F(FrameStore, PropertyCommands) {
  PickHooks().modelToScreen = PlanProjection;
  MakeProperties();
  int a = N(0, 0, 0), b = N(4, 0, 0), c = N(10, 0, 0);
  int e1 = AddFrameElement(a, b, false), e2 = AddFrameElement(b, c, false);
  // A cable along both collinear beams: one entry each, measured from the line's start.
  Model().cableInput.cable.T = 500;
  Model().cableInput.mode = 1;
  AssignCables({-1, 0, 0}, {10, 0, 0});
  ASSERT_EQ(F(e1).cables.size(), 1u);
  ASSERT_EQ(F(e2).cables.size(), 1u);
  EXPECT_FLOAT_EQ(F(e1).cables[0].Pii, 1);
  EXPECT_FLOAT_EQ(F(e1).cables[0].Pij, 5);
  EXPECT_FLOAT_EQ(F(e2).cables[0].Pii, 5);
  EXPECT_FLOAT_EQ(F(e2).cables[0].Pij, 11);
  EXPECT_EQ(Model().cables.GetCount(), 1);
  EXPECT_FLOAT_EQ(Model().cables.GetAt(0).L, 11);
  AssignCables({-1, 0, 0}, {10, 0, 0});  // the same cable again: a second entry, same record
  EXPECT_EQ(F(e1).cables.size(), 2u);
  EXPECT_EQ(Model().cables.GetCount(), 1);
  Model().cableInput.mode = 2;
  AssignCables({0, 0, 0}, {4, 0, 0});  // delete along the first beam: all of its entries go
  EXPECT_TRUE(F(e1).cables.empty());
  EXPECT_EQ(F(e2).cables.size(), 2u);
  // Output sections: the count is kept within 2..11.
  struct {
    int16_t count;
    int16_t stored;
    int inner;
  } oc[] = {{15, 11, 9}, {1, 2, 0}, {5, 5, 3}};
  for (auto& k : oc) {
    Model().project.outputSectionCount = k.count;
    F(e1).selected = 1;
    AssignOutputSections();
    EXPECT_EQ(Model().project.outputSectionCount, k.stored);
    EXPECT_EQ(F(e1).outputSections, k.inner);
  }
  // Rigid zones longer together than the element are refused for that element only.
  FrameData().rigidZoneParams[0] = 2.5f, FrameData().rigidZoneParams[1] = 2;
  F(e1).selected = F(e2).selected = 1;
  ui().Clear();
  AssignRigidZones();
  EXPECT_EQ(F(e1).rigidZoneI, 0);
  EXPECT_FLOAT_EQ(F(e2).rigidZoneI, 2.5f);
  EXPECT_EQ(ui().LastMessage(), CString("刚域尺寸超出单元长度!"));
  // Toggling an end whose releases are 0 and 50 makes both 0; the cursor nearer I toggles I;
  // exactly midway the J end.
  F(e1).releases[0] = 0, F(e1).releases[3] = 50;
  F(e1).selected = 1;
  ToggleEndRelease(5, 0);
  EXPECT_EQ(F(e1).releases[0] + F(e1).releases[3], 0);
  F(e1).selected = 1;
  ToggleEndRelease(20, 0);
  EXPECT_EQ(F(e1).releases[1], 100);
  EXPECT_EQ(F(e1).releases[4], 100);
  ASSERT_TRUE(Model().undo.UndoGroup());
  EXPECT_EQ(F(e1).releases[1], 0);
  // Local axes: a vertical column cannot take axis 2 along Z; along X it can; a point on the
  // member's line is refused.
  int top = N(0, 0, 3);
  int col = AddFrameElement(top, a, false);
  const double up[3] = {0, 0, 1}, x[3] = {1, 0, 0}, onLine[3] = {0, 0, 10};
  F(col).selected = 1;
  ui().Clear();
  DefineLocalAxes(2, false, up);
  EXPECT_EQ(ui().LastMessage(), CString("局部坐标定义错, 2或3轴的方向不能与单元轴向接近."));
  F(col).selected = 1;
  DefineLocalAxes(2, false, x);
  EXPECT_EQ(F(col).axisKind, 2);
  EXPECT_DOUBLE_EQ(F(col).axisVector[0], 1);
  F(col).selected = 1;
  ui().Clear();
  DefineLocalAxes(3, true, onLine);
  EXPECT_EQ(F(col).axisKind, 2);
  EXPECT_FALSE(ui().messages.empty());
  ReverseLocalAxes();  // nothing selected: nothing changes
  EXPECT_DOUBLE_EQ(F(col).axisVector[0], 1);
}

// A beam command on a storey model acts on the selected beams alone and a column command on the
// selected columns: a member of the other kind left selected (a default selection before the
// command) keeps its section, material and load, and stays selected. Without storeys both are
// beam-columns.
TEST_F(FrameStore, CommandsActOnTheirKindOfMember) {
  FrameLoadShape& shape = FrameLoadData().input.shape;
  shape.SetDefaults();
  shape.type = 1, shape.direction = 3, shape.operation = 1;
  double at[2] = {0, -1}, q[2] = {-15, -15};
  shape.points.AddPolyline(2, at, q, 0);
  const struct Case {
    const char* what;
    void (*command)();
    bool (*changed)(const FrameElement&);
  } commands[] = {
      {"section", AssignFrameSection, [](const FrameElement& e) { return e.section == 2; }},
      {"material", [] { AssignCurrentMaterial(Model()); }, [](const FrameElement& e) { return e.material == 2; }},
      {"load", ApplyFrameLoads, [](const FrameElement& e) { return e.loads.FindCase(1) != nullptr; }},
  };
  const struct {
    int storeys;
    bool beams, columns;  // the filter
    bool beamChanged, columnChanged;
  } filters[] = {{1, true, false, true, false},
                 {1, false, true, false, true},
                 {0, true, true, true, true},
                 {0, true, false, true, true}};
  for (const auto& f : filters)
    for (const Case& c : commands) {
      SCOPED_TRACE(std::string(c.what) + " storeys " + std::to_string(f.storeys) + " beams " + std::to_string(f.beams));
      ClearModel(Model());
      MakeStoreys(f.storeys, 3);
      MakeProperties();
      SectRecord second = Model().sections.GetAt(0);
      second.name = "B200x400";
      Model().sections.Add(second);
      MaterialRecord steel;
      steel.name = "Q235";
      Model().materials.Add(steel);
      Model().project.currentLoadCase = 1;
      const int a = N(0, 0, 0), b = N(0, 0, 3), c2 = N(6, 0, 3);
      const int column = AddFrameElement(b, a, false), beam = AddFrameElement(b, c2, false);
      ASSERT_TRUE(F(column).IsColumn());
      ASSERT_TRUE(F(beam).IsHorizontal());
      Model().currentProperty.section = 2, Model().currentProperty.material = 2;
      SelectionFilter() = SelectFilter::Off();
      SelectionFilter().beams = f.beams, SelectionFilter().columns = f.columns;
      F(column).selected = F(beam).selected = 1;
      c.command();
      EXPECT_EQ(c.changed(F(beam)), f.beamChanged);
      EXPECT_EQ(c.changed(F(column)), f.columnChanged);
      EXPECT_EQ(F(beam).selected != 0, !f.beamChanged);
      EXPECT_EQ(F(column).selected != 0, !f.columnChanged);
    }
}

TEST_F(FrameStore, LibraryRecordOfALoad) {
  FrameLoad L;
  L.t1 = 2, L.t3 = -1;
  double p[2] = {0, -1}, v[2] = {4, 6};
  L.distributed[4].AddPolyline(2, p, v, 0);
  double fp = 1.5, fv = 3;
  L.forces[2].AddConcentrated(1, &fp, &fv);
  DFrameLoad d;
  ToLibraryRecord(L, 7, d);
  EXPECT_EQ(d.number, 7);
  EXPECT_EQ(d.t1, 2);
  EXPECT_EQ(d.t3, -1);
  EXPECT_EQ(d.List(DFrameLoad::kDistributed, 4).pos, L.distributed[4].positions);
  EXPECT_EQ(d.List(DFrameLoad::kForces, 2).val, L.forces[2].values);
  int listed = 0;
  for (const auto& l : d.lists) listed += l.GetCount() > 0;
  EXPECT_EQ(listed, 2);
}

TEST_F(FrameStore, UnitChangeNodeRenumberingAndColumnRotation) {
  int a = N(5, 0, 0), b = N(0, 0, 0);
  int e = AddFrameElement(a, b, false);
  F(e).rigidZoneI = 0.5f;
  F(e).cables.push_back({1, 0, 5});
  FrameLoad L;
  double p[2] = {1, 5}, v[2] = {10, 10};
  L.distributed[2].AddPolyline(2, p, v, 0);
  L.prestress = 3;
  F(e).loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddFrameLoad(L)));
  Model().project.SetUnitSystem(1, true);  // kN-m to kN-cm
  EXPECT_FLOAT_EQ(F(e).rigidZoneI, 50);
  EXPECT_FLOAT_EQ(F(e).cables[0].Pij, 500);
  const FrameLoad& s = FrameLoadData().loads.GetAt(0);
  EXPECT_FLOAT_EQ(s.distributed[2].positions[1], 500);
  EXPECT_FLOAT_EQ(s.distributed[2].values[0], 0.1f);
  EXPECT_FLOAT_EQ(s.prestress, 3);
  EXPECT_NEAR(F(e).Length(), 500, 1e-9);
  EXPECT_FLOAT_EQ(FrameData().columnGen.columnLength, 300);
  // Renumbered nodes: the element keeps its ends in space.
  NodePoint I0, J0, I1, J1;
  F(e).GetEnds(I0, J0);
  Model().project.SortMode = 3;
  SortNodes(Model(), true, false, nullptr, 0);
  F(e).GetEnds(I1, J1);
  EXPECT_EQ(I0.x, I1.x);
  EXPECT_EQ(J0.x, J1.x);
  EXPECT_EQ(F(e).nodeI, 1);
  // A column generated with a rotation of 90 degrees has local axis 3 along Y.
  ClearModel(Model());
  Model().project.SetUnitSystem(0, false);
  FrameData().columnGen.columnLength = 3;
  FrameData().columnGen.angle = 90;
  GenerateColumns({{0, 0, 0}});
  ASSERT_EQ(FrameData().table.GetCount(), 1);
  EXPECT_EQ(F(1).axisKind, 3);
  EXPECT_DOUBLE_EQ(F(1).axisVector[1], 1);
  EXPECT_NEAR(F(1).Length(), 3.0, 1e-6);  // the column length of a model without storeys
}

TEST_F(FrameStore, StoreyListsRebuilt) {
  MakeStoreys(2, 3);
  int a = N(0, 0, 3), b = N(6, 0, 3), c = N(6, 0, 6);
  int beam = AddFrameElement(a, b, false), col = AddFrameElement(c, b, false);
  EXPECT_EQ(F(beam).storey, 1);
  EXPECT_EQ(F(col).storey, 2);
  // The first floor comes down to 2: the beam's nodes now lie in storey 2 with the column.
  Model().storeyConfig.storeyElevation[0] = 2;
  Model().storeyConfig.storeyHeight[0] = 2;
  Model().storeyConfig.storeyHeight[1] = 4;
  RebuildStoreyLists();
  EXPECT_EQ(F(beam).storey, 2);
  EXPECT_EQ(F(col).storey, 2);
  EXPECT_EQ(StoreyRecords()[2].frames.GetCount(), 2);
  EXPECT_EQ(StoreyRecords()[1].frames.GetCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// The beam-column kind in the whole-model operations

TEST_F(FrameStore, WholeModelOperations) {
  MakeProperties();
  SetJob("OPS");
  int a = N(0, 0, 0), b = N(5, 0, 0), c = N(10, 0, 0);
  int e1 = AddFrameElement(a, b, false), e2 = AddFrameElement(b, c, false);
  // Renumbering after a deletion closes the gap.
  F(e1).selected = 1;
  Frames::DeleteSelected();
  ASSERT_EQ(FrameData().table.GetCount(), 1);
  EXPECT_EQ(FrameData().table.GetAt(0)->number, e2);
  EXPECT_EQ(RenumberModel(Model()), 1);
  EXPECT_EQ(FrameData().table.GetAt(0)->number, 1);
  // Unused loads go with the unused data.
  FrameLoad unused;
  unused.t1 = 9;
  FindOrAddFrameLoad(unused);
  DeleteUnusedData(Model());
  EXPECT_EQ(FrameLoadData().loads.GetCount(), 0);
  // A translated copy (two copies) and its undo.
  Model().viewSettings.projectNamed = 1;
  Model().undo.Clear();
  // Undoing an addition cuts the display range back to the highest number left: start there.
  Model().elementFilter.ranges[1].to = FrameData().table.LastID();
  const std::vector<uint8_t> before = Image();
  FrameData().table.GetAt(0)->selected = 1;
  CopyRun run;
  run.count = 2;
  run.map = [](int j, NodePoint& p) {
    p.y += 4.0 * j;
    return true;
  };
  CopySelection(Model(), run);
  EXPECT_EQ(FrameData().table.GetCount(), 3);
  for (int p = 0; p < 3; ++p) EXPECT_NEAR(FrameData().table.GetAt(p)->Length(), 5, 1e-12);
  EXPECT_EQ(FrameData().table.GetAt(2)->section, 1);
  ASSERT_TRUE(Model().undo.UndoGroup());
  EXPECT_EQ(Image(), before);
  // A move of the element without its nodes detaches it onto new nodes; undo puts it back.
  FrameData().table.GetAt(0)->selected = 1;
  MoveSelection(Model(), [](int, NodePoint& p) {
    p.z += 3;
    return true;
  });
  NodePoint I, J;
  FrameData().table.GetAt(0)->GetEnds(I, J);
  EXPECT_DOUBLE_EQ(I.z, 3);
  EXPECT_EQ(Model().nodes.GetByID(b)->elementCount, 0);
  ASSERT_TRUE(Model().undo.UndoGroup());
  EXPECT_EQ(Image(), before);
  // The data check runs the beam-column checks: an element without material is reported.
  Model().currentProperty.material = 0;
  AddFrameElement(N(0, 5, 0), N(5, 5, 0), false);
  ui().Clear();
  EXPECT_EQ(CheckData(Model()), 0);
  bool reported = false;
  for (const CString& m : ui().messages)
    reported = reported || std::string(m.GetString()).find(std::string(CString("材料或截面数据不全").GetString())) !=
                               std::string::npos;
  EXPECT_TRUE(reported);
}

TEST_F(FrameStore, StoreyCopyOfBeamsAndColumns) {
  MakeStoreys(3, 3);
  int a = N(0, 0, 3), b = N(6, 0, 3), c = N(6, 0, 0);
  int beam = AddFrameElement(a, b, false), col = AddFrameElement(b, c, false);
  F(col).rotation = 0.5f;
  Model().storeyConfig.currentStorey = 1;
  F(beam).selected = F(col).selected = 1;
  for (int n : {a, b}) Model().nodes.GetByID(n)->selected = 1;
  Model().undo.BeginGroup();
  CopyStorey(Model(), 3, true);
  CopyStorey(Model(), 0, true);
  Model().undo.EndGroup();
  // Storey 3: the beam at 9 and the column from 9 down to 6; storey 0: the beam only.
  ASSERT_EQ(FrameData().table.GetCount(), 5);
  int beams = 0, columns = 0;
  for (int p = 2; p < 5; ++p) {
    const FrameElement& e = *FrameData().table.GetAt(p);
    NodePoint I, J;
    e.GetEnds(I, J);
    if (e.IsHorizontal()) {
      ++beams;
      EXPECT_TRUE(I.z == 9 || I.z == 0) << I.z;
    } else {
      ++columns;
      EXPECT_DOUBLE_EQ(I.z, 9);
      EXPECT_DOUBLE_EQ(J.z, 6);
      EXPECT_FLOAT_EQ(e.rotation, 0.5f);
      EXPECT_EQ(e.storey, 3);
    }
  }
  EXPECT_EQ(beams, 2);
  EXPECT_EQ(columns, 1);
}

// A storey of columns and an X-brace (the crossing node made by the generation) copied to
// storeys of other heights: every copied member lies where the source's lies relative to its
// storey, the brace ends on the target's floor and the one beneath, the crossing node at the
// same fraction of the target's height, and no copied node is joined to one member only.
TEST_F(FrameStore, StoreyCopyOfBracesAcrossHeights) {
  struct Case {
    int source, target;
    bool keepSpan;
  } cases[] = {{1, 2, true}, {1, 3, false}, {2, 1, true}, {3, 2, true}, {2, 3, false}};
  const double heights[3] = {4.5, 3.6, 4.0};
  for (const Case& c : cases) {
    ClearModel(Model());
    MakeStoreys(3, 1);
    StoreyConfig& sc = Model().storeyConfig;
    double z = 0;
    for (int i = 0; i < 3; ++i) sc.storeyHeight[i] = heights[i], sc.storeyElevation[i] = z += heights[i];
    const double lo = sc.GetElevation(c.source - 1), hi = sc.GetElevation(c.source);
    for (double x : {0.0, 8.0}) AddFrameElement(N(x, 0, hi), N(x, 0, lo), false);
    AddFrameElement(N(0, 0, hi), N(8, 0, hi), false);
    AddFrameSplitAtNodes(N(0, 0, lo), N(8, 0, hi));
    AddFrameSplitAtNodes(N(8, 0, lo), N(0, 0, hi));
    const double fraction = 0.5;
    ASSERT_GT(FindNodeAt({4, 0, lo + fraction * (hi - lo)}), 0) << "the crossing node";
    ASSERT_EQ(FrameData().table.GetCount(), 7);
    sc.currentStorey = c.source;
    for (int i = 0; i < StoreyRecords()[c.source].nodes.GetCount(); ++i)
      Model().nodes.GetByID(StoreyRecords()[c.source].nodes.GetAt(i))->selected = 1;
    for (int i = 0; i < StoreyRecords()[c.source].frames.GetCount(); ++i)
      F(StoreyRecords()[c.source].frames.GetAt(i)).selected = 1;
    Model().undo.BeginGroup();
    CopyStorey(Model(), c.target, c.keepSpan);
    Model().undo.EndGroup();
    SCOPED_TRACE(testing::Message() << "storey " << c.source << " to " << c.target);
    ASSERT_EQ(FrameData().table.GetCount(), 14);
    const double tLo = sc.GetElevation(c.target - 1), tHi = sc.GetElevation(c.target);
    const int crossing = FindNodeAt({4, 0, tLo + fraction * (tHi - tLo)});
    ASSERT_GT(crossing, 0);
    EXPECT_EQ(Model().nodes.GetByID(crossing)->elementCount, 4);
    for (int p = 7; p < 14; ++p) {
      const FrameElement& e = *FrameData().table.GetAt(p);
      NodePoint I, J;
      e.GetEnds(I, J);
      EXPECT_EQ(e.storey, c.target);
      for (int n : {e.nodeI, e.nodeJ}) {
        const ModelNode& node = *Model().nodes.GetByID(n);
        const bool onFloor = std::fabs(node.z - tLo) < 1e-9 || std::fabs(node.z - tHi) < 1e-9;
        EXPECT_TRUE(onFloor || n == crossing) << node.x << " " << node.z;
        EXPECT_GE(node.elementCount, 2) << node.x << " " << node.z;
      }
    }
  }
}
