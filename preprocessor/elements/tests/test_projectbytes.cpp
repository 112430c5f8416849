// The project file's bytes held fixed: every shipped and test project loads and saves to the same
// bytes (an old version's file to the newest form, pinned by its length and hash), and every
// record kind, filled field by field with values no default has, writes its golden bytes and
// reads them back to the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "elements/tests/kindstest.h"
#include "frame/frameload.h"
#include "model/prjfields.h"
#include "model/settings.h"
#include "model/tables.h"
#include "model/timehistory.h"
#include "polygon/screenpolygon.h"
#include "wind/wind.h"

namespace {

// The pinned hashes below are compared with this function's result, so a change to either constant
// or to the order of xor and multiply invalidates them all. The product wraps modulo 2^64, which
// unsigned arithmetic defines. Each step feeds the next, so two swapped bytes change the result as
// well as a changed one. An empty vector gives the starting constant.
uint64_t Fnv1a(const std::vector<uint8_t>& b) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t c : b) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Joins with a slash, so the paths given in kProjects must be relative to the source root and
// start without one.
std::string Source(const char* relative) { return std::string(KAVEL_TEST_SOURCE_DIR) + "/" + relative; }

// ---------------------------------------------------------------------------------------------
// Whole files

// A project file and what saving it after loading gives: the file's own bytes for a file of the
// newest version (size 0 here), else an image of that length and hash.
struct ProjectCase {
  // Goes through Source for reading; the test then works on a copy named after the job.
  const char* path;
  // Also the switch between the two checks: 0 makes the test take the job name out of the file and
  // compare bytes, another value makes it use the job OLD and compare length and hash.
  size_t savedSize;
  // Not looked at when savedSize is 0.
  uint64_t savedHash;
};

// Rows with the same length and hash, such as v350, v360 and v370, must save to the same image.
// The length alone does not tell two images apart: v340 also gives 5567 bytes, but with another
// hash.
const ProjectCase kProjects[] = {
    {"samples/building/BUILD3.PRJ", 0, 0},
    {"samples/walls/WALLS2.PRJ", 0, 0},
    {"preprocessor/elements/frame/fuzz/corpus/frames685.prj", 0, 0},
    {"preprocessor/elements/solid/fuzz/corpus/shellsolid685.prj", 0, 0},
    {"preprocessor/elements/wall/fuzz/corpus/walls685.prj", 0, 0},
    {"preprocessor/elements/wind/fuzz/corpus/loads685.prj", 0, 0},
    {"preprocessor/model/fuzz/corpus/v685.prj", 0, 0},
    {"preprocessor/model/fuzz/corpus/v330.prj", 5573, 0xa9ab39efe96e7fbcull},
    {"preprocessor/model/fuzz/corpus/v340.prj", 5567, 0x9ad930e091809858ull},
    {"preprocessor/model/fuzz/corpus/v350.prj", 5567, 0x22bbdeb07093f142ull},
    {"preprocessor/model/fuzz/corpus/v360.prj", 5567, 0x22bbdeb07093f142ull},
    {"preprocessor/model/fuzz/corpus/v370.prj", 5567, 0x22bbdeb07093f142ull},
    {"preprocessor/model/fuzz/corpus/v371.prj", 5567, 0x56347ffebad2c913ull},
    {"preprocessor/model/fuzz/corpus/v372.prj", 5607, 0x2005598e27eff49full},
    {"preprocessor/model/fuzz/corpus/v400.prj", 5607, 0xbc12eba550f1bfe3ull},
    {"preprocessor/model/fuzz/corpus/v460.prj", 5665, 0x41400da1c2757789ull},
    {"preprocessor/model/fuzz/corpus/v470.prj", 5665, 0x41400da1c2757789ull},
    {"preprocessor/model/fuzz/corpus/v480.prj", 5665, 0x6f9076d4aacc1512ull},
    {"preprocessor/model/fuzz/corpus/v490.prj", 5665, 0x6f9076d4aacc1512ull},
    {"preprocessor/model/fuzz/corpus/v500.prj", 5665, 0xba75b537bdc9dd63ull},
    {"preprocessor/model/fuzz/corpus/v520.prj", 5685, 0x47779071fa8b3552ull},
    {"preprocessor/model/fuzz/corpus/v600.prj", 5814, 0xe486df813442d900ull},
    {"preprocessor/model/fuzz/corpus/v610.prj", 5814, 0x1777ae6da315981full},
    {"preprocessor/model/fuzz/corpus/v650.prj", 5924, 0xcdd9c6188b25d76cull},
    {"preprocessor/model/fuzz/corpus/v660.prj", 5924, 0xcdd9c6188b25d76cull},
    {"preprocessor/model/fuzz/corpus/v670.prj", 5924, 0xcdd9c6188b25d76cull},
    {"preprocessor/model/fuzz/corpus/v671.prj", 5924, 0xfe19acfc08b6e4cull},
    {"preprocessor/model/fuzz/corpus/v680.prj", 5924, 0xfe19acfc08b6e4cull},
};

using ProjectBytes = KindsTest;

// Each row goes through the disk: the file is copied under the job's name, loaded, saved over that
// copy and read again. A row for an older version then makes a second round from the saved image.
// A failed ASSERT ends the whole test, so the rows after it are not tried.
TEST_F(ProjectBytes, EveryShippedAndTestProjectLoadsAndSavesToItsBytes) {
  for (const ProjectCase& c : kProjects) {
    SCOPED_TRACE(c.path);
    const std::vector<uint8_t> file = ReadBytes(Source(c.path));
    // The job name is read as text from offset 9 below, so a missing or stunted file has to stop
    // here.
    ASSERT_GT(file.size(), 21u);
    // Loaded and saved as the program does: under the job name a file of the newest version
    // holds (that of an older one does not sit there).
    const char* job = c.savedSize == 0 ? reinterpret_cast<const char*>(file.data() + 9) : "OLD";
    // Both calls come before each load, so that nothing the row before put into the model can
    // reach this row's saved bytes.
    ClearModel(Model());
    SetDefaultSettings(Model());
    SetJob(job);
    // The name comes from the model after SetJob, not from job itself, because LoadProjectEx and
    // SaveProject take no path and go by what the model holds.
    const std::string name = std::string(Model().project.jobName) + ".PRJ";
    WriteBytes(name, file);
    ASSERT_EQ(LoadProjectEx(), LoadOutcome::Loaded);
    // Saving replaces the copy just loaded, so the ReadBytes that follows sees the new image under
    // the same name.
    ASSERT_EQ(SaveProject(false), 1);
    const std::vector<uint8_t> saved = ReadBytes(name);
    if (c.savedSize == 0) {
      // A project read from its file is a named one: the view settings' flag (byte 8 of the
      // record after the header and the options) says so in what it saves.
      std::vector<uint8_t> named = file;
      // 9 bytes of header and 196 of options put this byte at index 213. The 196 is the size that
      // the project options test pins; if that record grows, this offset must move with it.
      named[9 + 196 + 8] = 1;
      EXPECT_EQ(saved, named);
      continue;
    }
    EXPECT_EQ(saved.size(), c.savedSize);
    // On a mismatch the message prints the length in decimal and the new hash in hex, in the form
    // the table takes. The length has to be streamed before std::hex.
    EXPECT_EQ(Fnv1a(saved), c.savedHash) << saved.size() << " 0x" << std::hex << Fnv1a(saved);
    // The newest form read back writes itself again.
    ClearModel(Model());
    SetDefaultSettings(Model());
    SetJob(job);
    // Nothing is written between the first save and this load, so it reads the image that save
    // left on disk.
    ASSERT_EQ(LoadProjectEx(), LoadOutcome::Loaded);
    ASSERT_EQ(SaveProject(false), 1);
    // The saved form must be a fixed point: a value that is converted again on each load would
    // pass the hash above and fail here.
    EXPECT_EQ(ReadBytes(name), saved);
  }
}

// ---------------------------------------------------------------------------------------------
// Records

template <class R>
std::vector<uint8_t> Saved(const R& rec) {
  // One writer per call, so the result holds this record's bytes and nothing written before it.
  PrjWriter w;
  SaveRecord(w, rec);
  return w.Take();
}
// True only if the reader accepts the record and uses up the bytes. A loader that skips a trailing
// field therefore fails, even though LoadRecord itself reports success.
template <class R>
bool Loaded(const std::vector<uint8_t>& b, R& rec) {
  // The reader is given the vector's own pointer and length, so b has to outlive it. The version
  // is fixed at kProjectVersion; older layouts are covered by the whole-file test.
  PrjReader r(b.data(), b.size());
  return LoadRecord(r, kProjectVersion, rec) && r.Remaining() == 0;
}

// Writes the record, checks its golden length and hash, reads the bytes into a default record
// and writes that again: the same bytes. Every cut of the bytes fails the reader.
template <class R>
void ExpectRecordBytes(const char* name, const R& rec, size_t size, uint64_t hash) {
  SCOPED_TRACE(name);
  const std::vector<uint8_t> b = Saved(rec);
  EXPECT_EQ(b.size(), size);
  EXPECT_EQ(Fnv1a(b), hash) << name << " " << b.size() << " 0x" << std::hex << Fnv1a(b);
  // RecordBytes works out the length apart from the writer, so a field added to one and forgotten
  // in the other shows here.
  EXPECT_EQ(RecordBytes(rec), b.size());
  R back;
  // In a helper, ASSERT returns to the caller and not out of the test: the caller goes on with its
  // next record.
  ASSERT_TRUE(Loaded(b, back));
  EXPECT_EQ(Saved(back), b);
  // For the 59 bytes of a section the cuts are 0, 29 and 58. The last one matters most, as it
  // catches a loader that does not check its final field.
  for (size_t cut : {size_t{0}, b.size() / 2, b.size() - 1}) {
    R part;
    EXPECT_FALSE(Loaded(std::vector<uint8_t>(b.begin(), b.begin() + static_cast<long>(cut)), part)) << cut;
  }
}

// Case 1 refers to load 3 and case 4 to load 7. The gap between the cases and the unequal numbers
// make a swap of case and number visible in the bytes. The beam-column, wall, shell and solid
// records share this list, so a change here moves four golden hashes.
LoadCaseList TwoLoads() {
  LoadCaseList L;
  L.SetCaseValue(LoadCaseEntry::WithNumber(1, 3));
  L.SetCaseValue(LoadCaseEntry::WithNumber(4, 7));
  return L;
}

// Array members get a different value per element, as in 0.1 to 0.6 for the section, so that two
// exchanged elements change the hash although the length stays the same.
TEST_F(ProjectBytes, EveryTableRecordWritesItsGoldenBytesAndReadsBack) {
  SectRecord sect;
  sect.name = "S7";
  sect.kind = 2;
  for (int i = 0; i < 6; ++i) sect.dims[i] = 0.1 * (i + 1);
  ExpectRecordBytes("section", sect, 59, 0x95d586edd04a3a18ull);
  VSect vs;
  vs.name = "V3";
  vs.kind = 2;
  for (int i = 0; i < 6; ++i) vs.dimsI[i] = 0.2 * (i + 1), vs.dimsJ[i] = 0.3 * (i + 1);
  ExpectRecordBytes("tapered section", vs, 104, 0xc565e6be0469fad0ull);
  SfrSect st;
  st.name = "H1";
  std::strcpy(st.designation, "H300*150*6.5*9");
  st.H = 2, st.connection = 1, st.spacing = 0.4f, st.A3 = 0.01f, st.A2 = 0.02f;
  ExpectRecordBytes("steel section by designation", st, 41, 0x429af84eb6a75448ull);
  // The same object goes on with its name and other fields; the kind decides what is written, and
  // the record grows from 41 to 206 bytes.
  st.kind = 2;
  for (int i = 0; i < 44; ++i) st.P[i] = 0.5f * static_cast<float>(i + 1);
  for (int i = 0; i < 4; ++i) st.s[i] = static_cast<int16_t>(81 + i);
  ExpectRecordBytes("steel section by values", st, 206, 0x702af1f5752c4445ull);
  MaterialRecord m;
  m.name = "C40";
  m.grade = 40, m.E = 3.25e7, m.nu = 0.2, m.weight = 25, m.density = 2.5, m.alpha = 1e-5;
  ExpectRecordBytes("material", m, 56, 0xf14b81b31c2a8598ull);
  CableRecord c;
  // The negative Dc makes sure that a sign survives.
  c.Di = 0.1f, c.Dc = -0.3f, c.Dj = 0.2f, c.T = 1500, c.L = 24;
  ExpectRecordBytes("cable", c, 20, 0x87015f05f6c90a30ull);
}

TEST_F(ProjectBytes, ProjectOptionsWriteTheirGoldenBytesAndReadBack) {
  // 200000 does not fit in 16 bits, where 3392 would be left of it, and 321 does not fit in a
  // byte, so narrowing either field changes the bytes.
  ProjectData p;
  std::strcpy(p.jobName, "OPTS");
  p.undoLimit = 321, p.autoSaveInterval = 200000, p.prestressLoadCase = 3, p.reserved0 = 5;
  p.BulkNodeMode = 1, p.BulkElementMode = 1, p.NoSplitAtNodes = 1, p.ShellOrientCCW = 1;
  p.SetUnitSystem(2, false);
  p.allowWallVerticalMerge = 1, p.splitStoreyWallsOnly = 1, p.autoPan = 1;
  p.temperatureLoadCase = 4, p.outputSectionCount = 7, p.solidsWithRotations = 1, p.loadDisplayScale = 2.5f;
  p.bucklingAnalysis = 1, p.SplitAtAutoMeshNodes = 1, p.WallSubdivH = 3, p.WallSubdivV = 2;
  // Reserved bytes are filled with distinct values too, which pins their place and order in the
  // record.
  for (int i = 0; i < 51; ++i) p.reserved51[i] = static_cast<uint8_t>(i);
  p.reservedFactor = 1.5f, p.commonCase1 = 2, p.commonCase2 = 6, p.OutputElementForces = 0, p.SortMode = 2;
  p.zoomRatio = 0.6, p.formCombinations = 0, p.fixLevelZeroNodes = 0, p.commonFactor1 = 1.2f;
  p.commonFactor2 = 1.4f, p.axisGridCount = 9, p.axisGridsOn = 1, p.commonByte = 2, p.reservedByte = 3;
  p.hingedBeamsBoundRegions = 1, p.SelfWeightFromMaterials = 0, p.windConvertDir1 = 2, p.reservedSwitch = 4;
  p.windConvertDir2 = 3;
  for (int i = 0; i < 4; ++i) p.reserved4[i] = 10 + i;
  p.currentLoadCase = 5, p.textSize = 0.75;
  // Done by hand rather than through ExpectRecordBytes, whose default record has no job name set
  // and so would not write the same bytes again.
  const std::vector<uint8_t> b = Saved(p);
  EXPECT_EQ(b.size(), 196u);
  EXPECT_EQ(Fnv1a(b), 0x2813c0f3d8d9b2b1ull);
  // The job name is taken from the file's name, not from the record: the rest reads back.
  ProjectData back;
  std::strcpy(back.jobName, "OPTS");
  ASSERT_TRUE(Loaded(b, back));
  EXPECT_EQ(Saved(back), b);
}

// The records with lists get at least one list of two entries, so that the count and the step from
// one entry to the next are both tested.
TEST_F(ProjectBytes, EveryElementRecordWritesItsGoldenBytesAndReadsBack) {
  FrameElement f;
  f.storey = 2, f.layer = 1, f.number = 17, f.nodeI = 3, f.nodeJ = 4, f.axialOnly = 1, f.sectionKind = 2;
  f.section = 5, f.material = 6, f.axisKind = 1, f.rigidZoneI = 0.1f, f.rigidZoneJ = 0.2f, f.rotation = 0.3f;
  f.axisVector[0] = 0.5, f.axisVector[1] = -0.5, f.axisVector[2] = 0.7;
  for (int k = 0; k < 6; ++k) f.releases[k] = static_cast<uint8_t>(10 * k);
  for (int k = 0; k < 4; ++k) f.eccentricity[k] = 0.01f * static_cast<float>(k + 1);
  f.windward1 = 1, f.windward2 = 2, f.stage = 3, f.outputSections = 4;
  f.cables.push_back({1, 0.5f, 2.5f});
  f.cables.push_back({2, 1.5f, 3.5f});
  f.loads = TwoLoads();
  ExpectRecordBytes("beam-column", f, 130, 0x30fd455b2e377a40ull);

  WallElement w;
  w.storey = 1, w.layer = 2, w.number = 9;
  for (int k = 0; k < 4; ++k) w.nodes[k] = 11 + k;
  w.material = 3, w.thickness = 0.25, w.openingKind = 2, w.eCode = 1, w.pFlag = 0;
  for (int k = 0; k < 4; ++k) w.opening[k] = 0.5 * (k + 1);
  w.windward1 = 3, w.windward2 = 4, w.eccentricity = 0.05f, w.stage = 2;
  w.loads = TwoLoads();
  ExpectRecordBytes("wall", w, 95, 0x962dbe0818a95b59ull);

  ShellElement s;
  s.storey = 1, s.layer = 2, s.number = 8, s.type = 2, s.material = 4, s.stage = 3;
  // Nodes run from 21 to 24 and thicknesses from 0.1 to 0.4, pairing each corner with its own
  // value.
  for (int k = 0; k < 4; ++k) s.nodes[k] = 21 + k, s.thickness[k] = 0.1f * static_cast<float>(k + 1);
  s.loads = TwoLoads();
  s.shapeCoefs.SetItem({2, 0.8f, 1});
  s.shapeCoefs.SetItem({5, -0.5f, 0});
  ExpectRecordBytes("shell", s, 80, 0x5447ddc4003905bfull);

  SolidElement b;
  b.number = 6, b.storey = 2, b.layer = 1, b.kind = kSolidWedge, b.material = 2, b.stage = 4;
  // Six nodes to match the wedge kind set above; change the two together.
  b.nodes = {1, 2, 3, 4, 5, 6};
  b.loads = TwoLoads();
  ExpectRecordBytes("solid", b, 54, 0x4355f61a19a54b99ull);

  FloorRegion g;
  g.number = 3, g.kind = 1, g.storey = 2, g.masterNode = 40;
  g.outline.nodes = {1, 2, 3, 4};
  g.massCentre[0] = 1.5, g.massCentre[1] = 2.5, g.massCentre[2] = 3;
  g.nodes = {5}, g.frames = {7, 8}, g.walls = {9};
  SmallRegion sr;
  sr.number = 1, sr.storey = 2, sr.nodes = {1, 2, 3}, sr.mode = 3;
  sr.loads.Set(1, 2.5f);
  sr.loads.Set(3, 4.5f);
  g.smallRegions.push_back(sr);
  // push_back stored a copy, so the first panel keeps its values. The loads are not reset: the
  // second panel carries the same cases 1 and 3.
  sr.number = 2, sr.nodes = {1, 3, 4}, sr.mode = 1;
  g.smallRegions.push_back(sr);
  ExpectRecordBytes("small region", sr, 33, 0x10d3e050cba7dc85ull);
  ExpectRecordBytes("region", g, 152, 0x1484cac8abf92676ull);
}

TEST_F(ProjectBytes, EveryLoadAndInputRecordWritesItsGoldenBytesAndReadsBack) {
  FrameLoad fl;
  fl.prestress = 100, fl.t1 = 10, fl.t2 = 20, fl.t3 = 30;
  // The temporary vectors die at the end of the statement, so the record saved later relies on Set
  // having taken the values by then. Only slot 2 here and slot 4 of forces are set; the other
  // slots stay as constructed, which mixes filled and untouched lists.
  fl.distributed[2].Set(2, std::vector<float>{0, -1}.data(), std::vector<float>{5, 6}.data());
  fl.forces[4].Set(1, std::vector<float>{1.5f}.data(), std::vector<float>{-8}.data());
  ExpectRecordBytes("beam-column load", fl, 76, 0xd749d68e223623f2ull);
  FrameLoadInput fi;
  fi.t1 = 1, fi.t2 = 2, fi.t3 = 3;
  fi.shape.type = 2, fi.shape.direction = 5, fi.shape.basis = 1, fi.shape.operation = 3;
  fi.shape.points.Set(1, std::vector<float>{0.5f}.data(), std::vector<float>{7}.data());
  fi.shape.interpolate = 1;
  for (int k = 0; k < 3; ++k) fi.shape.point1[k] = k + 1, fi.shape.point2[k] = k + 4;
  fi.shape.value1 = 9, fi.shape.value2 = 10;
  ExpectRecordBytes("beam-column load input", fi, 83, 0x1a8141f42f5f7fbull);

  WallParams wp;
  wp.openingWidth = 1, wp.openingHeight = 2, wp.sillHeight = 0.9, wp.leftDistance = 0.5, wp.thickness = 0.3;
  wp.storeysDown = 2, wp.heightDown = 3.3f, wp.eccentricityValue = 0.04f;
  for (int k = 0; k < 7; ++k) wp.load.S[k] = k + 0.5;
  ExpectRecordBytes("wall input", wp, 108, 0xb6ac5dfde8b92ec5ull);

  ShellLoad sl;
  // Fifty values of four bytes make up the whole 200 bytes, so this record has no room for a count
  // or a header.
  for (int k = 0; k < 50; ++k) sl.Values()[k] = 0.25f * static_cast<float>(k + 1);
  ExpectRecordBytes("shell load", sl, 200, 0x4fdf1c188afa5ca6ull);
  ShellSettings ss;
  for (int k = 0; k < 4; ++k) ss.thickness[k] = 0.1f + 0.01f * static_cast<float>(k);
  ss.interpolate = 1, ss.nodeOrderMode = 1, ss.type = 2;
  // The two point sets differ in the sign of the step: for k = 2, j = 1 the settings hold 2.1 and
  // the load definition 1.9. If the two sets were written in the wrong order, the hash would
  // change.
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 3; ++j) ss.points[k][j] = k + 0.1 * j, ss.loadDef.points[k][j] = k - 0.1 * j;
  ss.loadDef.kind = 9, ss.loadDef.projected = 1, ss.loadDef.mode = 1;
  for (int k = 0; k < 8; ++k) ss.loadDef.values[k] = k * 1.5;
  ExpectRecordBytes("shell input", ss, 282, 0x5ccd20acae19d4c6ull);

  SolidLoad bl;
  // The pieces add up to the pinned size without padding: 96 bytes for P, 6 for water, 4 for G and
  // 12 each for C and N make 130.
  for (int k = 0; k < 24; ++k) bl.P[k] = static_cast<float>(k);
  for (int k = 0; k < 6; ++k) bl.water[k] = static_cast<uint8_t>(k & 1);
  bl.G = 10;
  for (int k = 0; k < 3; ++k) bl.C[k] = static_cast<float>(k), bl.N[k] = static_cast<float>(-k);
  ExpectRecordBytes("solid load", bl, 130, 0xe226614c613e8612ull);
  SolidInput bi;
  bi.genMode = 4, bi.layers = 5, bi.height = 1.5f;
  bi.definition.kind = 3, bi.definition.mode = 1;
  for (int k = 0; k < 7; ++k) bi.definition.values[k] = k * 0.5;
  // k * 3 + j numbers the coordinates 0 to 11 point by point, so writing them axis by axis would
  // change the bytes.
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 3; ++j) bi.definition.points[k][j] = k * 3 + j;
  ExpectRecordBytes("solid input", bi, 160, 0xd41fd205f73ee6dull);
}

// ---------------------------------------------------------------------------------------------
// Settings records and the blocks of the settings sections

SpectrumData FillSpectrum() {
  SpectrumData s;
  s.angle1 = 15, s.angle2 = 105, s.direction1 = 1, s.direction2 = 2, s.vertical = 1, s.seismicGrade = 3;
  s.intensity = 8, s.frequency = 2, s.alphaMax = 0.16f, s.siteCategory = 3, s.designGroup = 2, s.Tg = 0.45f;
  s.periodReduction = 0.85f, s.curveKind = 2, s.combination = 1, s.beta = 2.5f, s.Ck = 0.01f, s.Cm = 0.02f;
  s.modeNumbers = {1, 3, 5}, s.damping = {0.05f, 0.04f, 0.03f};
  s.curve = {{0.1f, 0.2f}, {0.5f, 0.6f}};
  return s;
}
EigenOptions FillEigen() {
  EigenOptions e;
  e.computeModes = 1, e.method = 2, e.negativeZOnly = 0, e.sturmCheck = 0;
  // The factors go in as 3 and then 1, so the golden bytes also fix the order in which the list is
  // written.
  e.massFactors.AddItem(3, 0.5f);
  e.massFactors.AddItem(1, 1.2f);
  return e;
}
TimeCurve FillCurve() {
  TimeCurve c;
  c.number = 7, c.points = {{0, 0}, {0.5f, 1.5f}, {1, -2}};
  c.period = 2, c.periodStart = 0.25f, c.harmonicA = 3, c.harmonicB = 4, c.harmonicTs = 5, c.harmonicTo = 6;
  c.harmonicTf = 7, c.harmonicTt = 8;
  return c;
}
WindParams FillWind() {
  WindParams w;
  w.angle[0] = 10, w.angle[1] = 100, w.basicPressure[0] = 0.55f, w.basicPressure[1] = 0.6f, w.height = 48;
  w.baseWidth[0] = 20, w.baseWidth[1] = 25, w.topWidth[0] = 15, w.topWidth[1] = 18, w.period = 1.2f;
  w.heightCorrection = 1.1f, w.terrain = 2, w.vibration = 0, w.groundZ = -1.5f, w.cladding = 1;
  w.structureKind = 1, w.tower = 1, w.codeModeShape = 0, w.pointChain = 0;
  w.modePoints = {{1, 2, 3, 0.1f, 0.2f}, {4, 5, 6, 0.7f, 0.8f}};
  w.modeScale[0] = 1.25f, w.modeScale[1] = 1.5f;
  return w;
}
// Fills the model instead of returning a value, because the section writer reads from there. The
// record test and section 14 both use it and expect the same 280 bytes, so a change here moves
// both hashes.
void FillHistory() {
  HistoryData& h = Model().history;
  h.outputPoints = 30, h.outputStartStep = 2, h.stepCount = 1500, h.timeStep = 0.02f, h.dampingOn = 1;
  h.rayleighCk = 0.003f, h.rayleighCm = 0.04f, h.modeDamping = {0.05f, 0.02f}, h.modeNumbers = {2, 4, 6};
  h.analysisOn = 1, h.method = 4, h.outputKind = 3;
  Model().timeCurves = {FillCurve()};
  HistoryLoad a = InitHistoryLoad();
  // Curve 7 is the number FillCurve gives its curve; keep the two in step.
  a.node = 12, a.curve = 7;
  for (int k = 0; k < 6; ++k) a.forceDir[k] = 0.5f * k, a.initialDisp[k] = k, a.initialVel[k] = -k;
  for (int k = 0; k < 6; ++k) a.initialAcc[k] = 2.0f * k, a.nonPropDamping[k] = 0.1f * k;
  a.accelDir = {1, 0, -1}, a.angularAccel = {1, 0, 1}, a.rotationCentre = {3, 4, 5};
  Model().historyLoads = {a};
}
// Two load combinations and a displacement combination. Their golden bytes were packed by hand
// from the layout: per list an int32 count, then per combination int32 n, n x (int16 case,
// float32 factor) in case order, three float32 E and float32 cact.
Combination MakeCombination(std::initializer_list<std::pair<int16_t, float>> items, std::array<float, 3> E,
                            float cact) {
  Combination c;
  for (const auto& [k, f] : items) c.items.AddItem(k, f);
  std::copy(E.begin(), E.end(), c.E);
  c.cact = cact;
  return c;
}
void FillCombinations() {
  // The 98 bytes by the layout above: a combination takes 4 + 6n + 16. This list is 4 + 32 + 26 =
  // 62, the displacement list 4 + 32 = 36.
  Model().loadCombinations = {MakeCombination({{1, 1.2f}, {2, 1.4f}}, {0.5f, 0, 0}, 0.85f),
                              MakeCombination({{3, -1.0f}}, {0, 0.25f, 1}, 0)};
  // Case 12 is given before case 1, so the golden bytes show that the items are put in case order.
  Model().dispCombinations = {MakeCombination({{12, 0.5f}, {1, 1.0f}}, {0, 0, 0}, 1.5f)};
}
// The empty boundary in the middle must keep its place. With four-byte counts the size is 4 for
// the list, 3 times 4 for the boundaries and 4 points of 24 bytes, together 112.
void FillBoundaries() { Model().meshBoundaries = {{{0, 0, 0}, {1, 0, 0.5}, {1, 2, 0}}, {}, {{-1, -2, -3}}}; }
// The numbers are there to tell the fields apart and need not be states a user could reach.
// Reading has to take them unchanged, as a clamped value would break the comparison after the
// second write.
void FillView() {
  ViewSettings& v = Model().viewSettings;
  v.viewState0 = 1, v.viewState1 = 2, v.projectNamed = 1, v.viewState2 = 3, v.selectMode = 4, v.viewState3 = 5;
  v.viewState4 = 6, v.pickMode = 7, v.viewState5 = 8, v.viewMode = 9, v.inputState0 = 10, v.inputState1 = 11;
  v.maxX = 1.5, v.maxY = 2.5, v.maxZ = 3.5, v.minX = -1, v.minY = -2, v.minZ = -3, v.viewStateD0 = 0.25;
  v.viewStateD1 = 0.75, v.workPlaneZ = 4.5, v.viewStateD2 = 5.5;
  for (int k = 0; k < 6; ++k) v.restraintInput[k] = 20 + k;
  ViewTransformData& t = Model().viewTransform;
  for (int k = 0; k < 3; ++k) t.centre[k] = k + 0.5, t.viewDir[k] = k - 0.5, t.viewRight[k] = 2 * k;
  t.zoom = 1.75;
  // The loops over rows and window follow the arrays' own lengths, so a longer array is filled to
  // its end without a change here.
  for (size_t k = 0; k < std::size(t.rows); ++k) t.rows[k] = 0.1 * static_cast<double>(k);
  for (size_t k = 0; k < std::size(t.window); ++k) t.window[k] = 10.0 + static_cast<double>(k);
  Model().storeyConfig.storeyCount = 2, Model().storeyConfig.currentStorey = 1;
  Model().storeyConfig.storeyHeight[0] = 3, Model().storeyConfig.storeyHeight[1] = 3.3;
  DrawOptions& d = Model().drawOptions;
  // The options from here to showMaterials take 1 to 25, each once, so exchanging two of them in
  // the file shows in the hash.
  d.showNodeNumbers = 1, d.showElementNumbers = 2, d.showAxisLabels = 3, d.reserved0 = 4, d.sectionLabelMode = 5;
  d.showTowerNumbers = 6, d.showSupports = 7, d.showOrientation = 8, d.showShellWindCoefficients = 9;
  d.showDoubleLines = 10, d.ShowEccentricity = 11, d.showWalls = 12, d.showBeams = 13, d.showColumns = 14;
  d.showShells = 15, d.showSmallRegions = 16, d.showAxisGrids = 17, d.showLoads = 18, d.showRegions = 19;
  d.showNodes = 20, d.showReleases = 21, d.showSolids = 22, d.showThickness = 23, d.showSections = 24;
  d.showMaterials = 25;
  for (int k = 0; k < 4; ++k) d.reserved4[k] = static_cast<uint8_t>(30 + k);
  d.NodeSpacing = 0.125, d.VerticalNodeSpacing = 0.004f, d.showWindDir1 = 1, d.showWindDir2 = 2;
  Model().storeyRange.from = 1, Model().storeyRange.to = 2, Model().storeyRange.step = 1;
  for (int k = 0; k < 5; ++k) Model().elementFilter.ranges[k] = {k, k + 10, k + 1};
}

TEST_F(ProjectBytes, EverySettingsRecordWritesItsGoldenBytesAndReadsBack) {
  ExpectRecordBytes("response spectrum", FillSpectrum(), 90, 0x8d7c64aaed30daf4ull);
  ExpectRecordBytes("time curve", FillCurve(), 64, 0xad62fbf14d7495f7ull);
  ExpectRecordBytes("wind parameters", FillWind(), 107, 0x7ce9fe2a892b0156ull);
  // Must come before the next line, which saves the record straight out of the model.
  FillHistory();
  ExpectRecordBytes("time history", Model().history, 280, 0x556374cc4c63538cull);
  PointList L;
  const PointList::Point p[2] = {{1, 2, 3}, {-4, 5.5, 0}};
  L.Set(2, p);
  // A four-byte count and two points of 24 bytes: 52.
  ExpectRecordBytes("point list", L, 52, 0xad06128ba9c6c792ull);

  // The eigen options head their block with a tag: bytes without it are an absent block, which
  // the reader leaves where they are, the record keeping its values.
  const EigenOptions e = FillEigen();
  // ExpectRecordBytes does not suit this record: it wants the cut to zero bytes to fail, while
  // input without the tag counts as a successful load here.
  const std::vector<uint8_t> b = Saved(e);
  EXPECT_EQ(b.size(), 32u);
  EXPECT_EQ(Fnv1a(b), 0x677b23d44bf9dc42ull);
  EigenOptions back;
  ASSERT_TRUE(Loaded(b, back));
  EXPECT_EQ(Saved(back), b);
  EXPECT_EQ(back.massFactors.items, e.massFactors.items);
  // Two ways to lack the tag: the block without its first byte, and three zero bytes.
  for (const std::vector<uint8_t>& other : {std::vector<uint8_t>(b.begin() + 1, b.end()), std::vector<uint8_t>(3)}) {
    // Starts from the filled options and not from defaults, so any field the reader overwrites
    // shows in the comparison with b.
    EigenOptions kept = e;
    PrjReader r(other.data(), other.size());
    EXPECT_TRUE(LoadRecord(r, kProjectVersion, kept));
    EXPECT_EQ(r.Pos(), 0u);
    EXPECT_EQ(Saved(kept), b);
  }
  EigenOptions cut;
  // The first 16 of the 32 bytes still begin with the tag, so this is a damaged block and has to
  // fail, unlike the absent ones above.
  PrjReader r(b.data(), b.size() / 2);
  EXPECT_FALSE(LoadRecord(r, kProjectVersion, cut));
}

// Each section's golden bytes, and the bytes read back write themselves again.
TEST_F(ProjectBytes, SettingsSectionsWriteTheirGoldenBytesAndReadBack) {
  struct Case {
    int section;
    // A plain function pointer: each fill writes into the global model, from which the section's
    // slot then writes.
    void (*fill)();
    size_t size;
    uint64_t hash;
  };
  const Case cases[] = {
      {2, FillView, 3928, 0x5f3484d412c7b28aull},
      {14, FillHistory, 280, 0x556374cc4c63538cull},
      {17, FillCombinations, 98, 0xc4d41e7ee88167a6ull},
      {24, FillBoundaries, 112, 0x8c13a90190be707aull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    ClearModel(Model());
    SetDefaultSettings(Model());
    c.fill();
    PrjWriter w;
    ProjectSectionSlot(Model(), c.section).write(w);
    const std::vector<uint8_t> b = w.Take();
    EXPECT_EQ(b.size(), c.size);
    EXPECT_EQ(Fnv1a(b), c.hash) << b.size() << " 0x" << std::hex << Fnv1a(b);
    // Clearing between writing and reading makes sure that the second image can come only from the
    // bytes read, not from what fill left behind.
    ClearModel(Model());
    SetDefaultSettings(Model());
    PrjReader r(b.data(), b.size());
    ASSERT_EQ(ProjectSectionSlot(Model(), c.section).read(r, kProjectVersion), 1);
    // A section must use exactly its own bytes; one left over would shift whatever is read after
    // it.
    EXPECT_EQ(r.Remaining(), 0u);
    // The writer is used a second time, so the comparison depends on Take having emptied it.
    ProjectSectionSlot(Model(), c.section).write(w);
    EXPECT_EQ(w.Take(), b);
    // Comes last because a failed read may already have stored part of the section; the next case
    // clears the model before it fills it.
    PrjReader cut(b.data(), b.size() - 1);
    EXPECT_EQ(ProjectSectionSlot(Model(), c.section).read(cut, kProjectVersion), 0);
  }
}

}  // namespace
