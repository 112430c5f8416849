// Job loading: a job of our analysis chain by both paths, hand-written job files of every element
// kind, damaged library and element files, planar models, the data file's segments.
#include <fstream>
#include <regex>
#include <sstream>

#include <analysislib/result_files.h>

#include "doc/ReportModel.h"
#include "doc/tests/fixtures.h"
#include "kavellib/tests/fill.h"

using fx::PostaTest;
namespace fs = std::filesystem;

class LoaderTest : public PostaTest {
 protected:
  std::string Sys(const std::string& job = "JOB") const { return Path(job + ".SYS"); }
  bool Load(const std::string& job = "JOB") { return doc.OnOpenDocument(Sys(job).c_str()) != 0; }
  CPostaDoc doc;
};

namespace {

// What the data file itself says: the JOINT coordinates and the member lines of SFRAME
// ("number I J M=..."), read with a plain text scan independent of the program's readers.
struct DataModel {
  int unit = -1;
  std::map<int, std::array<double, 3>> joints;
  std::map<int, std::pair<int, int>> members;
};

DataModel ScanDataFile(const std::string& path) {
  DataModel d;
  std::ifstream in(path, std::ios::binary);
  std::string line, segment;
  std::regex joint(R"(^\s*(\d+)\s+C=(\S+)\s+(\S+)\s+(\S+))"), member(R"(^\s*(\d+)\s+(\d+)\s+(\d+)\s+M=)"),
      unit(R"(UNIT=(\d+))");
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A keyword line starts a segment: a letter first, no value on it.
    if (!line.empty() && std::isalpha(static_cast<unsigned char>(line[0])) && line.find('=') == std::string::npos &&
        line.rfind("C ", 0) != 0 && line != "C")
      segment = line.substr(0, 6);
    std::smatch m;
    if (segment.rfind("SYSTEM", 0) == 0 && std::regex_search(line, m, unit)) d.unit = std::stoi(m[1]);
    if (segment == "JOINT" && std::regex_search(line, m, joint))
      d.joints[std::stoi(m[1])] = {std::stod(m[2]), std::stod(m[3]), std::stod(m[4])};
    if (segment == "SFRAME" && std::regex_search(line, m, member))
      d.members[std::stoi(m[1])] = {std::stoi(m[2]), std::stoi(m[3])};
  }
  return d;
}

// NAME.DKV as the pre-processor writes it, through the record library's writers.
void WriteLibrary(const std::string& path, const DataModel& d) {
  CSortedIDVector<DNodeBase> nodes;
  for (const auto& [n, c] : d.joints) {
    DNodeBase r;
    r.number = n;
    r.xyz = c;
    nodes.Add(r);
  }
  CSortedIDVector<DSframeBase> members;
  for (const auto& [n, e] : d.members) {
    DSframeBase r;
    r.number = n, r.nodeI = e.first, r.nodeJ = e.second;
    members.Add(r);
  }
  CSortedIDVector<DLayerBase> layers;
  DLayerBase layer;
  layer.number = 1;
  layers.Add(layer);
  DCommonData common;
  common.unit = static_cast<uint8_t>(d.unit);
  bofstream s(path.c_str());
  s.WriteHeader();
  WriteRecordSection(s, "COMMDATA", common);
  WriteTableSection(s, "LAYERINF", layers);
  s.WriteTag("VEKOWNXX");  // a section this reader does not know
  s.BeginSection();
  s << int32_t(12345);
  s.EndSection();
  WriteTableSection(s, "NODEELEM", nodes);
  WriteTableSection(s, "SFRAMELE", members);
  ASSERT_TRUE(s.Close());
}

std::string BinDir() { return std::string(KAVEL_TEST_BINARY_DIR) + "/bin"; }

// The report's towers and storeys flattened: each storey's (tower, storey) pair, then its lists.
std::vector<std::vector<int>> ReportStoreyLists() {
  std::vector<std::vector<int>> lists;
  for (const auto& [tn, t] : TheReportModel().towers)
    for (const auto& [sn, s] : t.storeys) {
      lists.push_back({tn, sn});
      for (const auto& l : s.lists) lists.push_back(l);
    }
  return lists;
}

}  // namespace

TEST_F(LoaderTest, ChainJobLoadsByBothPathsAsTheDataFileDescribes) {
  std::string kavelrun = BinDir() + "/kavelrun";
  if (!fs::exists(kavelrun)) GTEST_SKIP() << "analysis chain not built";
  fs::copy_file(std::string(KAVEL_TEST_SOURCE_DIR) + "/samples/building/BUILD3", dir / "BUILD3");
  std::string cmd =
      "cd '" + dir.string() + "' && KAVEL_PATH='" + BinDir() + "' '" + kavelrun + "' BUILD3 > run.log 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  DataModel d = ScanDataFile(Path("BUILD3"));
  ASSERT_EQ(d.joints.size(), 39u);
  ASSERT_GT(d.members.size(), 20u);
  double box[6] = {1e300, -1e300, 1e300, -1e300, 1e300, -1e300};
  int lastAttached = 0;
  for (const auto& [n, e] : d.members) lastAttached = std::max({lastAttached, e.first, e.second});
  for (const auto& [n, c] : d.joints)
    for (int k = 0; k < 3; ++k)
      box[2 * k] = std::min(box[2 * k], c[k]), box[2 * k + 1] = std::max(box[2 * k + 1], c[k]);

  // The job files alone (no library file yet).
  ASSERT_TRUE(Load("BUILD3"));
  PostaModelStore& m = ModelStore();
  EXPECT_TRUE(TheResult().IsBound());
  // The rigid-floor masters 37..39 follow every node a member uses, so the job files drop them.
  EXPECT_EQ(m.nodes.GetCount(), lastAttached);
  EXPECT_EQ(m.sframes.GetCount(), static_cast<int>(d.members.size()));
  EXPECT_EQ(PostaSettings().options.unit, d.unit);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(PostaSettings().view.box[k], box[k], 1e-9) << k;
  EXPECT_EQ(PostaSettings().elevation.active, 0);
  for (const auto& [n, c] : d.joints)
    if (const ViewNode* v = m.nodes.Lookup(n))
      for (int k = 0; k < 3; ++k) EXPECT_NEAR((*v)[k], c[k], 1e-9);
  EXPECT_EQ(m.nodes.Lookup(1)->restraint, 0x3F);   // nodes 1..9 are fixed
  EXPECT_EQ(m.nodes.Lookup(10)->restraint, 0x23);  // X, Y, RZ carried by the master
  EXPECT_EQ(m.layers.GetCount(), 1);
  // The sample has two load cases, load combinations and modes, no construction stages.
  const DisplayOptions& o = PostaSettings().options;
  EXPECT_EQ(o.curLoadCase, 1);
  EXPECT_EQ(o.curLoadComb, 1);
  EXPECT_EQ(o.curMode, 1);
  EXPECT_EQ(o.curHistStep, 0);
  EXPECT_EQ(o.curConstrStep, 10000);
  // The result reader took over the node table the loader read (every node's row, the masters'
  // too): it answers as a reader that reads NAME.ID itself, the floors' slaves carried by their masters.
  DResult own;
  ASSERT_EQ(own.SetFileName(Path("BUILD3").c_str(), TheResult().GetNodeNum()), 1);
  std::vector<double> taken(6 * static_cast<size_t>(TheResult().GetNodeNum()), 1.0), read(taken.size(), 2.0);
  ASSERT_EQ(TheResult().GetOneCondDisp(1, taken.data()), 1);
  ASSERT_EQ(own.GetOneCondDisp(1, read.data()), 1);
  EXPECT_EQ(taken, read);
  EXPECT_NE(taken[6 * 9], 0.0);  // node 10 moves in X
  std::map<int, std::pair<int, int>> viaJobFiles;
  for (int p = 0; p < m.sframes.GetCount(); ++p)
    viaJobFiles[m.sframes.GetAt(p)->number] = {m.sframes.GetAt(p)->nodeI, m.sframes.GetAt(p)->nodeJ};
  EXPECT_EQ(viaJobFiles, d.members);

  // The library file written from the same model: the same model again, masters included.
  WriteLibrary(Path("BUILD3.DKV"), d);
  ThePostaUi().status = "ready";
  ASSERT_TRUE(Load("BUILD3"));
  EXPECT_EQ(ThePostaUi().status, "ready");
  EXPECT_TRUE(TheResult().IsBound());
  EXPECT_EQ(m.nodes.GetCount(), 39);
  EXPECT_EQ(m.sframes.GetCount(), static_cast<int>(d.members.size()));
  EXPECT_EQ(PostaSettings().options.unit, d.unit);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(PostaSettings().view.box[k], box[k], 1e-9) << k;
  std::map<int, std::pair<int, int>> viaLibrary;
  for (int p = 0; p < m.sframes.GetCount(); ++p)
    viaLibrary[m.sframes.GetAt(p)->number] = {m.sframes.GetAt(p)->nodeI, m.sframes.GetAt(p)->nodeJ};
  EXPECT_EQ(viaLibrary, viaJobFiles);
}

TEST_F(LoaderTest, EveryElementKindOfTheElementFile) {
  std::vector<fx::Node> nodes;
  for (int k = 0; k < 30; ++k) nodes.push_back({double(k % 5), double(k / 5 % 3), double(k / 15), k < 2 ? 0x3F : 0});
  auto seq = [](int a, int n) {
    std::vector<int32_t> v;
    for (int i = 0; i < n; ++i) v.push_back(a + i);
    return v;
  };
  std::vector<fx::PlRecord> pl = {
      {3, 1, {1, 2}},
      {7, 2, {2, 3}},
      {30, 3, {3, 4}},
      {6, 4, {4, 5}},
      {10, 5, {5, 6}},
      {8, 6, {6, 7}},
      {99, 1, {1, 2, 3}},                   // an unknown type is passed over
      {2, 7, {1, 2, 3, 4, 5, 6, 7, 8, 9}},  // nine nodes: as given
      {2, 8, {1, 2, 3, 4, 5, 6, 7, 8, 0}},  // fewer: rearranged
      {5, 9, {1, 2, 3, 4}},                 // wall: 3 and 4 swap
      {14, 10, {1, 2, 3, 4}},
      {14, 11, {1, 2, 3, 3}},                                               // shell; a triangle
      {11, 12, {1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 9, 10}},                // 10-node tetrahedron
      {11, 13, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 13, 14, 15}},  // 15-node wedge
      {11, 14, seq(1, 21)},
      {11, 20, {1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 9, 10}},  // shorter after longer: no stale nodes
      {2, 21, {1, 2, 3, 4}},                                  // four nodes after nine moved ones
      {12, 15, seq(1, 8)},
      {17, 16, seq(1, 8)},
      {18, 17, seq(1, 16)},
      {3, 18, {25, 27}},  // node 25 stays unattached before node 27, 28..30 after it are dropped
      {3, 19, {1, 500}},  // a node beyond the job is not counted (and does not crash)
  };
  fx::WriteJobFiles(Path("JOB"), nodes, pl);
  ASSERT_TRUE(Load());
  PostaModelStore& m = ModelStore();
  EXPECT_EQ(m.frames.GetCount(), 3);
  EXPECT_EQ(
      m.vframes.GetCount() + m.sframes.GetCount() + m.cframes.GetCount() + m.pipes.GetCount() + m.trusses.GetCount(),
      5);
  EXPECT_EQ(m.trusses.Lookup(6)->nodeJ, 7);
  // A vertical member takes (1, 0, 0) as its reference; a horizontal one (0, 0, 1).
  EXPECT_EQ(m.frames.Lookup(18)->axis, (std::array<float, 3>{0, 0, 1}));
  EXPECT_EQ(m.planes.Lookup(7)->nodes, (std::array<int32_t, 9>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(m.planes.Lookup(8)->nodes, (std::array<int32_t, 9>{1, 3, 7, 2, 5, 4, 0, 8, 0}));
  EXPECT_EQ(m.walls.Lookup(9)->nodes, (std::array<int32_t, 4>{1, 2, 4, 3}));
  EXPECT_EQ(m.shells.Lookup(10)->nodes, (std::array<int32_t, 4>{1, 2, 4, 3}));
  EXPECT_TRUE(m.shells.Lookup(11)->IsTriangle());
  const ViewSol21* tet = m.sol21s.Lookup(12);
  EXPECT_EQ(tet->kind, 2);
  EXPECT_EQ(tet->nodeCount, 10);
  EXPECT_EQ(tet->nodes[4], 5);
  EXPECT_EQ(tet->nodes[9], 10);
  EXPECT_EQ(m.sol21s.Lookup(13)->kind, 3);
  EXPECT_EQ(m.sol21s.Lookup(13)->nodeCount, 15);
  EXPECT_EQ(m.sol21s.Lookup(13)->nodes[14], 15);
  EXPECT_EQ(m.sol21s.Lookup(14)->nodeCount, 21);
  EXPECT_EQ(m.sol21s.Lookup(20)->nodes, m.sol21s.Lookup(12)->nodes);
  EXPECT_EQ(m.planes.Lookup(21)->nodes, (std::array<int32_t, 9>{1, 3, 0, 2, 0, 4, 0, 0, 0}));
  EXPECT_EQ(m.threeds.Lookup(15)->nodes[7], 8);
  EXPECT_EQ(m.sol8rs.Lookup(16)->kind, 1);
  EXPECT_EQ(m.s16s.Lookup(17)->nodes[15], 16);
  EXPECT_EQ(m.nodes.GetCount(), 27);
  // Shown number ranges follow the tables on open.
  EXPECT_EQ(PostaSettings().ranges.start[IdRangeSettings::kNode], 1);
  EXPECT_EQ(PostaSettings().ranges.end[IdRangeSettings::kNode], 27);
  EXPECT_EQ(PostaSettings().ranges.start[IdRangeSettings::Of(11)], 12);
  EXPECT_EQ(PostaSettings().ranges.end[IdRangeSettings::Of(11)], 20);
  EXPECT_EQ(PostaSettings().ranges.end[IdRangeSettings::Of(10)], 5);
  EXPECT_EQ(m.nodes.Lookup(25)->elementCount, 1);
  EXPECT_EQ(m.nodes.Lookup(26)->elementCount, 0);
  EXPECT_EQ(m.nodes.Lookup(1)->restraint, 0x3F);
  EXPECT_EQ(m.nodes.Lookup(3)->restraint, 0);
  EXPECT_EQ(m.layers.Lookup(1)->name, "固定图层");
  EXPECT_EQ(m.levels.GetCount(), 1);
  EXPECT_EQ(ThePostaUi().status, "由于不存在DKV文件,杆件局部坐标系、内力方向可能不对，部分统计结果也无法输出.");
  EXPECT_EQ(PostaSettings().options.unit, 0);  // no data file
  EXPECT_EQ(PostaSettings().options.planeKind, 2);

  // The report's storeys, sorted at loading from the tables' numbers alone, are those a pass over
  // every record gives: one storey holding every node and element in number order, no node on a
  // floor, every node's first step the job's.
  auto nodeFacts = [&m] {
    std::vector<int> v;
    m.nodes.ForEachInOrder([&v](const ViewNode& n) { v.insert(v.end(), {n.number, n.firstStep, n.onFloor}); });
    return v;
  };
  const auto atLoad = ReportStoreyLists();
  const auto nodesAtLoad = nodeFacts();
  ASSERT_EQ(atLoad.size(), 1u + kReportListCount);
  EXPECT_EQ(atLoad[1 + kReportNodes].size(), 27u);
  EXPECT_EQ(atLoad[1 + kReportSol21s], (std::vector<int>{12, 13, 14, 20}));
  m.nodes.ForEachInOrder([](ViewNode& n) { n.firstStep = 99, n.onFloor = 1; });
  TheReportModel().BuildStoreys();  // a second build walks the records
  EXPECT_EQ(ReportStoreyLists(), atLoad);
  EXPECT_EQ(nodeFacts(), nodesAtLoad);
}

// A library file's report storeys sorted at loading from the tables' numbers (when its readers met
// no storey, tower or earlier stage) are those a pass over every record gives; a model with any of
// them takes the pass. Each case is checked for job step counts 0, 1 and 3.
TEST_F(LoaderTest, LibraryFileStoreysAtLoadingMatchAPassOverTheRecords) {
  std::vector<fx::Node> nodes = {{0, 0, 0, 0x3F}, {6, 0, 0, 0x3F}, {0, 0, 3, 0}, {6, 0, 3, 0}, {0, 5, 3, 0}};
  fx::WriteJobFiles(Path("JOB"), nodes, {{30, 1, {1, 3}}, {30, 2, {2, 4}}, {3, 3, {3, 4}}, {3, 4, {3, 5}}});
  struct Case {
    const char* what;
    bool plain;
    int nodeStorey, nodeTower, elementStorey, elementStage;  // given to node 3 / element 4
    int lastNumber;                                          // element 4's number
  } cases[] = {
      {"no storeys", true, 0, 0, 0, 1, 4},
      {"storey 1 is no storey", true, 1, 1, 1, 2, 4},
      {"a node on a storey floor", false, 2, 0, 0, 1, 4},
      {"a node in tower 2", false, 0, 2, 0, 1, 4},
      {"an element in storey 3", false, 0, 0, 3, 1, 4},
      {"an element of stage 0", false, 0, 0, 0, 0, 4},
      {"beam numbers with a gap", true, 0, 0, 0, 1, 7},
  };
  PostaModelStore& m = ModelStore();
  auto nodeFacts = [&m] {
    std::vector<int> v;
    m.nodes.ForEachInOrder([&v](const ViewNode& n) { v.insert(v.end(), {n.number, n.firstStep, n.onFloor}); });
    return v;
  };
  for (const Case& c : cases) {
    CSortedIDVector<DNodeBase> nodeTable;
    for (int k = 0; k < 5; ++k) {
      DNodeBase r;
      r.number = k + 1;
      r.xyz = {nodes[size_t(k)].x, nodes[size_t(k)].y, nodes[size_t(k)].z};
      if (k == 2) r.storey = int16_t(c.nodeStorey), r.tower = uint8_t(c.nodeTower);
      nodeTable.Add(r);
    }
    CSortedIDVector<DSframeBase> columns;
    CSortedIDVector<FrameLibRecord> beams;
    for (int e = 1; e <= 4; ++e) {
      FrameLibRecord r;
      r.number = e == 4 ? c.lastNumber : e, r.nodeI = e <= 2 ? e : 3, r.nodeJ = e <= 2 ? e + 2 : e + 1;
      if (e == 4) r.storey = int16_t(c.elementStorey), r.stage = int16_t(c.elementStage);
      if (e <= 2)
        columns.Add(static_cast<DSframeBase&>(r));
      else
        beams.Add(r);
    }
    {
      bofstream out(Path("JOB.DKV").c_str());
      out.WriteHeader();
      WriteTableSection(out, "NODEELEM", nodeTable);
      WriteTableSection(out, "SFRAMELE", columns);
      WriteTableSection(out, "FRAMEELE", beams);
      ASSERT_TRUE(out.Close());
    }
    for (int steps : {0, 1, 3}) {
      ASSERT_TRUE(Load()) << c.what;
      ASSERT_EQ(m.frames.GetCount(), 2) << c.what;
      EXPECT_EQ(m.ReadPlacementsPlain(), c.plain) << c.what;
      // The records as read (the load's own build ran for the job's step count), the flag as the
      // loader sets it, then the build at loading for this step count.
      m.nodes.ForEachInOrder([](ViewNode& n) { n.firstStep = ViewNode().firstStep, n.onFloor = 0; });
      m.plainRecords = m.ReadPlacementsPlain();
      TheReportModel().BuildStoreys(steps);
      const auto atLoad = ReportStoreyLists();
      const auto nodesAtLoad = nodeFacts();
      m.nodes.ForEachInOrder([](ViewNode& n) { n.firstStep = 99, n.onFloor = 7; });
      TheReportModel().BuildStoreys(steps);  // a pass over every record
      EXPECT_EQ(ReportStoreyLists(), atLoad) << c.what << ", steps " << steps;
      EXPECT_EQ(nodeFacts(), nodesAtLoad) << c.what << ", steps " << steps;
    }
  }
}

// A job larger than the reader's windows on its files (node columns are taken 8,192 rows at a
// time, the element file 256 KiB at a time), its element file cut inside the last record: every
// node and member read back as written. A smaller job loaded next into the same store shows
// nothing of the first.
TEST_F(LoaderTest, AJobLargerThanTheReadWindowsAndASmallerOneAfterIt) {
  const int n = 20000;
  std::vector<fx::Node> nodes;
  for (int k = 0; k < n; ++k) nodes.push_back({0.5 * k, double(k % 7), double(k / 100), k % 3 == 0 ? 0x3F : 0x05});
  std::vector<fx::PlRecord> pl;
  for (int e = 1; e < n; ++e) pl.push_back({e % 2 ? 3 : 30, e, {e, e + 1}});
  fx::WriteJobFiles(Path("BIG"), nodes, pl);
  {
    std::ofstream cut(Path("BIG.PL"), std::ios::binary | std::ios::app);
    cut.write("\x10\0\0\0\x02\0\0\0\x50\xC3\0\0\x01\0", 14);  // a torn record: dropped
  }
  ASSERT_TRUE(Load("BIG"));
  PostaModelStore& m = ModelStore();
  ASSERT_EQ(m.nodes.GetCount(), n);
  ASSERT_EQ(m.frames.GetCount() + m.sframes.GetCount(), n - 1);
  for (int k = 1; k <= n; ++k) {
    const ViewNode* v = m.nodes.Lookup(k);
    ASSERT_TRUE(v) << k;
    const fx::Node& w = nodes[static_cast<size_t>(k - 1)];
    ASSERT_EQ((*v)[0], w.x) << k;
    ASSERT_EQ((*v)[1], w.y) << k;
    ASSERT_EQ((*v)[2], w.z) << k;
    ASSERT_EQ(v->restraint, w.restraint) << k;
    ASSERT_EQ(v->elementCount, k == 1 || k == n ? 1 : 2) << k;
  }
  for (int e = 1; e < n; ++e) {
    const DSframeBase* r = e % 2 ? static_cast<const DSframeBase*>(m.frames.Lookup(e)) : m.sframes.Lookup(e);
    ASSERT_TRUE(r) << e;
    ASSERT_EQ(r->nodeI, e) << e;
    ASSERT_EQ(r->nodeJ, e + 1) << e;
  }

  fx::WriteJobFiles(Path("SMALL"), {{0, 0, 0, 0x3F}, {0, 0, 3, 0}, {4, 0, 3, 0}}, {{3, 7, {1, 2}}, {3, 8, {2, 3}}});
  ASSERT_TRUE(Load("SMALL"));
  EXPECT_EQ(m.nodes.GetCount(), 3);
  EXPECT_EQ(m.nodes.LastID(), 3);
  EXPECT_EQ(m.frames.GetCount(), 2);
  EXPECT_EQ(m.sframes.GetCount(), 0);
  EXPECT_FALSE(m.frames.Lookup(1));
  EXPECT_EQ(m.frames.Lookup(8)->nodeI, 2);
  EXPECT_EQ((*m.nodes.Lookup(3))[0], 4);
  EXPECT_EQ(m.nodes.Lookup(2)->elementCount, 2);
  EXPECT_EQ(m.nodes.Lookup(1)->restraint, 0x3F);
  EXPECT_EQ(m.nodes.Lookup(2)->restraint, 0);
  const double box[6] = {0, 4, 0, 0, 0, 3};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(PostaSettings().view.box[k], box[k]) << k;
}

// The nodes of a job-file model start at the construction step a build over the records gives
// them (step 0, the job having no construction steps), with and without an unusable stage file
// beside the job.
// Both paths give the node records the first construction step as they are written when the job
// has no construction-stage file, so the storey build at loading makes no pass over them.
TEST_F(LoaderTest, NodesOfEitherPathStartAtTheStepABuildOverTheRecordsGives) {
  const std::vector<fx::Node> nodes = {{0, 0, 0, 0x3F}, {0, 0, 3, 0}, {4, 0, 3, 0}};
  fx::WriteJobFiles(Path("JOB"), nodes, {{3, 1, {1, 2}}, {3, 2, {2, 3}}});
  PostaModelStore& m = ModelStore();
  auto steps = [&m] {
    std::vector<int> v;
    m.nodes.ForEachInOrder([&v](const ViewNode& n) { v.push_back(n.firstStep); });
    return v;
  };
  for (bool library : {false, true}) {
    fs::remove(dir / "JOB.CST");
    if (library) {
      DataModel d;
      d.unit = 1;
      for (int k = 0; k < 3; ++k) d.joints[k + 1] = {nodes[size_t(k)].x, nodes[size_t(k)].y, nodes[size_t(k)].z};
      d.members = {{1, {1, 2}}, {2, {2, 3}}};
      WriteLibrary(Path("JOB.DKV"), d);
    }
    for (bool stageFile : {false, true}) {
      if (stageFile) std::ofstream(Path("JOB.CST"), std::ios::binary) << "no stages";
      ASSERT_TRUE(Load()) << library << stageFile;
      ASSERT_EQ(m.sframes.GetCount(), library ? 2 : 0);
      ASSERT_EQ(TheResult().GetConstrStepNum(), 0);
      const std::vector<int> atLoad = steps();
      m.nodes.ForEachInOrder([](ViewNode& n) { n.firstStep = 99; });
      m.plainRecords = true;
      TheReportModel().BuildStoreys();
      EXPECT_EQ(atLoad, steps()) << library << stageFile;
      EXPECT_EQ(atLoad, std::vector<int>(3, 0)) << library << stageFile;
    }
  }
}

// The loader reads NAME.PL in place; the element records of these tests are the bytes the core writes
// through its field list (alib::ElementListRecord), type records included.
TEST_F(LoaderTest, ElementListBytesAreTheCoresFieldList) {
  std::vector<fx::Node> nodes(4, fx::Node{0, 0, 0, 0});
  nodes[1].x = 1, nodes[2].y = 1, nodes[3].z = 1;
  const std::vector<fx::PlRecord> pl = {{3, 1, {1, 2}}, {3, 2, {2, 3}}, {14, 5, {1, 2, 4, 3}}};
  fx::WriteJobFiles(Path("JOB"), nodes, pl);
  std::string written;
  auto put = [&](alib::ElementListRecord r) {
    alib::RecordOut out;
    alib::RecordArchive a(out);
    r.fields(a);
    const int32_t n = static_cast<int32_t>(out.size());
    written.append(reinterpret_cast<const char*>(&n), 4);
    written.append(reinterpret_cast<const char*>(out.data().data()), out.size());
    written.append(reinterpret_cast<const char*>(&n), 4);
  };
  put({0, 3, {}});
  put({2, 1, {1, 2}});
  put({2, 2, {2, 3}});
  put({0, 14, {}});
  put({4, 5, {1, 2, 4, 3}});
  EXPECT_EQ(fx::ReadAll(dir / "JOB.PL"), written);
  ASSERT_TRUE(Load());
  EXPECT_EQ(ModelStore().frames.GetCount() + ModelStore().sframes.GetCount(), 2);
}

TEST_F(LoaderTest, DamagedElementFilesAreRefusedWithAMessage) {
  std::vector<fx::Node> nodes(3, fx::Node{0, 0, 0, 0});
  nodes[1].x = 1, nodes[2].y = 1;
  struct Case {
    const char* what;
    std::vector<fx::PlRecord> pl;
    int made;
    const char* message;
  } cases[] = {
      {"22 nodes", {{11, 1, std::vector<int32_t>(22, 1)}}, -1, "单元信息文件(扩展名为PL)中有节点数超过21个的单元！"},
      {"more nodes to make than the job has", {{3, 1, {1, 2}}}, 4, "分析结果系统文件中的节点数不对！"},
  };
  for (const Case& c : cases) {
    ThePostaUi().messages.clear();
    fx::WriteJobFiles(Path("JOB"), nodes, c.pl, c.made);
    EXPECT_FALSE(Load()) << c.what;
    ASSERT_EQ(ThePostaUi().messages.size(), 1u) << c.what;
    EXPECT_EQ(ThePostaUi().messages[0], c.message) << c.what;
    EXPECT_EQ(ModelStore().nodes.GetCount(), 0) << c.what;
  }
  // A record whose length word disagrees with its count.
  fx::WriteJobFiles(Path("JOB"), nodes, {{3, 1, {1, 2}}});
  std::vector<unsigned char> pl;
  fx::Framed(pl, {0, 3});
  fx::put32(pl, 16), fx::put32(pl, 5), fx::put32(pl, 1), fx::put32(pl, 1), fx::put32(pl, 2), fx::put32(pl, 16);
  fx::WriteBytes(Path("JOB.PL"), pl);
  ThePostaUi().messages.clear();
  EXPECT_FALSE(Load());
  EXPECT_EQ(ThePostaUi().messages.at(0), "单元信息文件(扩展名为PL)的格式不对！");
  // Short ID or XYZ files: no message, no model.
  fx::WriteJobFiles(Path("JOB"), nodes, {{3, 1, {1, 2}}});
  fs::resize_file(dir / "JOB.XYZ", 60);
  EXPECT_FALSE(Load());
}

TEST_F(LoaderTest, DamagedLibraryFilesFallBackAndAFailedOpenLeavesNothingBound) {
  std::vector<fx::Node> nodes = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 1, 0}};
  fx::WriteJobFiles(Path("JOB"), nodes, {{3, 1, {1, 2}}, {3, 2, {2, 3}}, {3, 3, {3, 4}}});
  DataModel d;
  d.unit = 2;
  for (int k = 0; k < 4; ++k) d.joints[k + 1] = {nodes[k].x, nodes[k].y, nodes[k].z};
  d.members = {{1, {1, 2}}, {2, {2, 3}}, {3, {3, 4}}};
  WriteLibrary(Path("JOB.DKV"), d);
  ASSERT_TRUE(Load());
  EXPECT_EQ(PostaSettings().options.unit, 2);  // from COMMDATA
  EXPECT_EQ(ModelStore().frames.GetCount() + ModelStore().sframes.GetCount(), 3);
  EXPECT_EQ(ModelStore().sframes.GetCount(), 3);

  std::vector<unsigned char> good;
  {
    std::ifstream in(Path("JOB.DKV"), std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Offset of the NODEELEM length word in the file.
  size_t at = 0;
  for (size_t i = 0; i + 9 <= good.size(); ++i)
    if (std::memcmp(&good[i], "NODEELEM", 9) == 0) at = i + 9;
  ASSERT_GT(at, 0u);
  auto withLength = [&](int32_t len, int extra) {
    std::vector<unsigned char> b = good;
    int32_t old;
    std::memcpy(&old, &b[at], 4);
    for (int i = 0; i < 4; ++i)
      b[at + i] = static_cast<unsigned char>(static_cast<uint32_t>(len == INT32_MIN ? old + extra : len) >> (8 * i));
    if (extra) b.insert(b.begin() + at + 4 + old, static_cast<size_t>(extra), 0);
    return b;
  };
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"negative length", withLength(-8, 0)},
      {"length past the end", withLength(1 << 30, 0)},
      {"section longer than its table", withLength(INT32_MIN, 4)},
      {"bad header", std::vector<unsigned char>(good.begin() + 1, good.end())},
  };
  for (const Case& c : cases) {
    fx::WriteBytes(Path("JOB.DKV"), c.bytes);
    ThePostaUi().messages.clear();
    ASSERT_TRUE(Load()) << c.what;  // the job files take over
    EXPECT_EQ(ThePostaUi().messages.size(), 1u) << c.what;
    EXPECT_EQ(PostaSettings().options.unit, 0) << c.what;
    EXPECT_EQ(ModelStore().sframes.GetCount(), 0) << c.what;
    EXPECT_EQ(ModelStore().frames.GetCount(), 3) << c.what;
  }

  // A job that cannot be opened after a loaded one: nothing of either stays, no results are bound.
  fx::WriteBytes(Path("JOB.DKV"), good);
  ASSERT_TRUE(Load());
  EXPECT_TRUE(TheResult().IsBound());
  fx::WriteJobFiles(Path("BAD"), nodes, {{3, 1, {1, 2}}});
  fs::remove(dir / "BAD.PL");
  ThePostaUi().messages.clear();
  EXPECT_FALSE(Load("BAD"));
  EXPECT_EQ(ThePostaUi().messages.at(0), "无法找到分析结果产生的单元信息文件(扩展名为PL)！");
  EXPECT_EQ(ModelStore().nodes.GetCount(), 0);
  EXPECT_FALSE(TheResult().IsBound());
  // The settings of the first job went to the profile when it was closed.
  EXPECT_TRUE(fs::exists(dir / "POSTA.INI"));
  // A path that does not exist: nothing said, nothing changed.
  ThePostaUi().messages.clear();
  EXPECT_FALSE(doc.OnOpenDocument(Path("NONE.SYS").c_str()));
  EXPECT_TRUE(ThePostaUi().messages.empty());
  // An existing file of a job without NAME.SYS.
  fx::WriteBytes(Path("LONE.DKV"), good);
  EXPECT_FALSE(doc.OnOpenDocument(Path("LONE.DKV").c_str()));
  EXPECT_EQ(ThePostaUi().messages.at(0), "分析结果系统文件不存在！");
}

namespace {

// The model as loaded: every table the library file fills written back in number order, each
// node's storey-builder fields, the unit, the placements and the result binding.
std::string ModelSnapshot(const std::string& path) {
  PostaModelStore& m = ModelStore();
  {
    bofstream s(path.c_str());
    WriteTableSection(s, "LAYERINF", m.layers);
    WriteTableSection(s, "MATERIAL", m.materials);
    WriteTableSection(s, "NODEELEM", m.nodes);
    WriteTableSection(s, "SFRAMELE", m.sframes);
    WriteTableSection(s, "SFRAMSEC", SectionTable<ViewSframe>(m));
    WriteTableSection(s, "FRAMEELE", m.frames);
    WriteTableSection(s, "SHELLELE", m.shells);
    WriteTableSection(s, "PLANEELE", m.planes);
    EXPECT_TRUE(s.Close());
  }
  std::ostringstream o;
  o << fx::ReadAll(path) << '|' << int(PostaSettings().options.unit) << ' ' << m.plainRecords << ' '
    << m.ReadPlacementsPlain() << ' ' << TheResult().IsBound() << ' ' << TheResult().GetNodeNum();
  m.nodes.ForEachInOrder([&o](const ViewNode& n) { o << ' ' << n.firstStep << ' ' << int(n.onFloor); });
  return o.str();
}

// The run's thread count for the scope (KAVEL_THREADS), put back at its end.
struct ThreadCount {
  explicit ThreadCount(int n) {
    if (const char* v = std::getenv("KAVEL_THREADS")) saved = v, had = true;
    setenv("KAVEL_THREADS", std::to_string(n).c_str(), 1);
  }
  ~ThreadCount() {
    if (had)
      setenv("KAVEL_THREADS", saved.c_str(), 1);
    else
      unsetenv("KAVEL_THREADS");
  }
  std::string saved;
  bool had = false;
};

}  // namespace

// A library file whose large tables are each read on a thread of their own: the model, record by
// record, is the one-thread model for any thread count. A table refusing its section late in the
// file, or a torn head after the last section, gives the one-thread message and job-file model.
TEST_F(LoaderTest, LibraryFileTablesOnThreadsGiveTheSerialModel) {
  const int n = 3000;
  std::vector<fx::Node> nodes;
  for (int k = 0; k < n; ++k)
    nodes.push_back({double(k % 50), double(k / 50 % 10), double(k / 500), k < 50 ? 0x3F : 0});
  std::vector<fx::PlRecord> pl;
  for (int e = 1; e < n; ++e) pl.push_back({e % 2 ? 3 : 30, e, {e, e + 1}});
  fx::WriteJobFiles(Path("JOB"), nodes, pl);
  std::vector<unsigned char> good;
  {
    bofstream s(Path("JOB.DKV").c_str());
    s.WriteHeader();
    DCommonData common = Filled<DCommonData>(7);
    common.unit = 1;
    WriteRecordSection(s, "COMMDATA", common);
    WriteNumberedTable<ViewNode>(s, "NODEELEM", n, 100000);
    WriteNumberedTable<DLayerBase>(s, "LAYERINF", 12, 1);
    WriteNumberedTable<ViewSframe>(s, "SFRAMELE", 2500, 200000);
    WriteNumberedTable<DMaterial>(s, "MATERIAL", 5, 2);
    WriteNumberedTable<ViewFrame>(s, "FRAMEELE", 2500, 300000);
    WriteNumberedTable<ViewSframeSect>(s, "SFRAMSEC", 40, 3);
    WriteNumberedTable<ViewPlane>(s, "PLANEELE", 900, 400000);
    WriteNumberedTable<ViewShell>(s, "SHELLELE", 1500, 500000);
    ASSERT_TRUE(s.Close());
    std::ifstream in(Path("JOB.DKV"), std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The shell table's count, the last section's first payload word, one more than it holds.
  std::vector<unsigned char> refused = good;
  size_t count = 0;
  for (size_t i = 0; i + 9 <= good.size(); ++i)
    if (std::memcmp(&good[i], "SHELLELE", 9) == 0) count = i + 13;
  ASSERT_GT(count, 0u);
  refused[count] = static_cast<unsigned char>(refused[count] + 1);
  std::vector<unsigned char> torn = good;
  torn.insert(torn.end(), {'N', 'O', 'D', 'E'});
  struct Case {
    const char* what;
    const std::vector<unsigned char>& bytes;
    bool library;  // the model comes from the library file
  } cases[] = {{"sound", good, true}, {"a late table refused", refused, false}, {"a torn last head", torn, false}};
  for (const Case& c : cases) {
    fx::WriteBytes(Path("JOB.DKV"), c.bytes);
    std::string serial;
    std::vector<CString> said;
    for (int threads : {1, 2, 3, 8}) {
      ThreadCount scope(threads);
      ThePostaUi().messages.clear();
      ASSERT_TRUE(Load()) << c.what << ", threads " << threads;
      EXPECT_EQ(ModelStore().shells.GetCount(), c.library ? 1500 : 0) << c.what;
      const std::string model = ModelSnapshot(Path("model.bin"));
      if (threads == 1) {
        serial = model, said = ThePostaUi().messages;
        EXPECT_TRUE(TheResult().IsBound()) << c.what;
        EXPECT_EQ(said.size(), c.library ? 0u : 1u) << c.what;
      } else {
        EXPECT_TRUE(model == serial) << c.what << ", threads " << threads;
        EXPECT_EQ(ThePostaUi().messages, said) << c.what << ", threads " << threads;
      }
    }
  }
}

TEST_F(LoaderTest, PlanarModelsOpenOnTheirPlane) {
  struct Case {
    int axis;  // the coordinate all nodes share
    double A, B, C, D;
  } cases[] = {{0, 1, 0, 0, -2.5}, {1, 0, -1, 0, 2.5}, {2, 0, 0, 1, -2.5}};
  for (const Case& c : cases) {
    std::vector<fx::Node> nodes;
    for (int k = 0; k < 4; ++k) {
      double p[3] = {double(k % 2), double(k / 2), double(k)};
      p[c.axis] = 2.5;
      nodes.push_back({p[0], p[1], p[2], 0});
    }
    fx::WriteJobFiles(Path("JOB"), nodes, {{3, 1, {1, 2}}, {3, 2, {3, 4}}, {3, 3, {2, 3}}});
    ResetPostaSettings();
    ASSERT_TRUE(Load());
    const ElevationFilter& e = PostaSettings().elevation;
    EXPECT_EQ(e.active, 1) << c.axis;
    EXPECT_EQ(e.A, c.A);
    EXPECT_EQ(e.B, c.B);
    EXPECT_EQ(e.C, c.C);
    EXPECT_EQ(e.D, c.D);
    for (int p = 0; p < ModelStore().nodes.GetCount(); ++p) EXPECT_TRUE(e.IsNodeOnPlane(*ModelStore().nodes.GetAt(p)));
    // The elevation platform now looks along the plane's normal.
    const double* R = PostaSettings().view.plat2d.rot;
    EXPECT_NEAR(R[2] * c.A + R[6] * c.B + R[10] * c.C, 1.0, 1e-12) << c.axis;
  }
}

TEST_F(LoaderTest, DataFileGivesUnitThicknessesAndSpectrum) {
  std::vector<fx::Node> nodes;
  for (int k = 0; k < 9; ++k) nodes.push_back({double(k % 3), double(k / 3), 0, 0});
  fx::WriteJobFiles(Path("JOB"), nodes,
                    {{2, 1, {1, 2, 5, 4, 0, 0, 0, 0, 0}},
                     {2, 2, {2, 3, 6, 5}},
                     {2, 3, {4, 5, 8, 7}},
                     {14, 5, {5, 6, 9, 8}},
                     {14, 6, {1, 2, 5, 4}},
                     {14, 7, {2, 3, 6, 5}}});
  std::ofstream(Path("JOB"), std::ios::binary)
      << "SYSTEM\r\nN=9 L=1 UNIT=4\r\n\r\n"
         "PLANE\r\n1 0 3 0\r\n1 1\r\nproperty line\r\n1 H=0.25 G=1 2\r\n3 H=0.4\r\n\r\n"
         "SHELL\r\n1 0\r\nproperty line\r\n5 E=1 H=0.2 0.3\r\n6 G=1 2\r\n\r\n"
         "SPECTRUM\r\nI=8 2 ALFA=0.16 M=3 1 T=0.45 N=1 U=3 K=2 V=1 3\r\n"
         "0 2 5\r\nT=0.1 0.2 A=0.5 0.6\r\n"
         "4 3 2\r\nT=0.1 1 A=0.2 0.4\r\nT=3 A=0.1\r\n"
         "6 12 8\r\nT=0 .1 .2 .3 .4 .5 .6 .7 .8 .9 A=1 1 1 1 1 1 1 1 1 .5\r\nT=1 2 A=.4 .3\r\n"
         "D=1 0 0 0.85 M=4\r\nE=0.1 0.2 D=0.04\r\n";
  ASSERT_TRUE(Load());
  PostaModelStore& m = ModelStore();
  EXPECT_EQ(PostaSettings().options.unit, 4);
  EXPECT_EQ(PostaSettings().options.planeKind, 3);
  EXPECT_FLOAT_EQ(m.planes.Lookup(1)->thick, 0.25f);
  EXPECT_FLOAT_EQ(m.planes.Lookup(2)->thick, 0.25f);  // generated by G=1 2
  EXPECT_FLOAT_EQ(m.planes.Lookup(3)->thick, 0.4f);
  double t1, t2;
  m.shells.Lookup(5)->GetAverageThick(t1, t2);
  EXPECT_NEAR(t1, 0.2, 1e-7);
  EXPECT_NEAR(t2, 0.3, 1e-7);
  EXPECT_EQ(m.shells.Lookup(5)->type, 1);
  m.shells.Lookup(7)->GetAverageThick(t1, t2);  // kept from the line before, generated from 6
  EXPECT_NEAR(t2, 0.3, 1e-7);
  EXPECT_EQ(m.shells.Lookup(7)->type, 0);

  CPostaDoc::ReadSpectrumSegment(JobBasePath(Sys().c_str()));
  EXPECT_TRUE(m.spectrum.valid);
  EXPECT_FLOAT_EQ(m.spectrum.intensity, 8);
  EXPECT_EQ(m.spectrum.designGroup, 1);
  EXPECT_FLOAT_EQ(m.spectrum.Tg, 0.45f);
  EXPECT_FLOAT_EQ(m.spectrum.alphaMax, 0.16f);  // ALFA=, as the pre-processor writes the first kind
  // Curve 0 is passed over with its point line; curve 4 keeps its three points.
  // Curve 6 announces 8 values a line but holds 10 on its first: all 12 points are read.
  ASSERT_EQ(m.specCurves.GetCount(), 2);
  const DSpectrumCurve* c = m.specCurves.Lookup(4);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->period, (std::vector<float>{0.1f, 1, 3}));
  EXPECT_EQ(c->value, (std::vector<float>{0.2f, 0.4f, 0.1f}));
  const DSpectrumCurve* c6 = m.specCurves.Lookup(6);
  ASSERT_NE(c6, nullptr);
  ASSERT_EQ(c6->period.size(), 12u);
  EXPECT_FLOAT_EQ(c6->period[9], 0.9f);
  EXPECT_FLOAT_EQ(c6->value[9], 0.5f);
  EXPECT_FLOAT_EQ(c6->period[11], 2.0f);
  EXPECT_FLOAT_EQ(c6->value[11], 0.3f);
  ASSERT_EQ(m.specDirs.GetCount(), 1);
  EXPECT_FLOAT_EQ(m.specDirs[0].factor, 0.85f);
  EXPECT_EQ(m.specDirs[0].curve, 4);
  ASSERT_EQ(m.spectrum.damping.Entries(), 2);
  EXPECT_EQ(m.spectrum.damping[1].index, 3);
  EXPECT_FLOAT_EQ(m.spectrum.damping[0].value, 0.04f);
  EXPECT_FLOAT_EQ(m.spectrum.damping[1].value, 0.05f);
  EXPECT_FLOAT_EQ(m.spectrum.Cm, 0.2f);
}

// The spectrum head as the pre-processor writes the other kinds: the largest coefficient AH= and the
// characteristic period TG= (ALFA= and T= belong to the first kind).
TEST_F(LoaderTest, SpectrumOfTheOtherKindsTakesAhAndTg) {
  std::ofstream(Path("JOB"), std::ios::binary)
      << "SYSTEM\r\nN=9 L=1 UNIT=0\r\n\r\n"
         "SPEC\r\nN=1 F=0.9 Q=1 I=8 M=2 BETA=0.05 S=2 AH=0.24 TG=0.4 K=1 V=1\r\nD=1 0 0 M=0\r\nE=0 0 D=0.05\r\n";
  CPostaDoc::ReadSpectrumSegment(JobBasePath(Sys().c_str()));
  const PostaModelStore& m = ModelStore();
  EXPECT_TRUE(m.spectrum.valid);
  EXPECT_FLOAT_EQ(m.spectrum.alphaMax, 0.24f);
  EXPECT_FLOAT_EQ(m.spectrum.Tg, 0.4f);
  EXPECT_FLOAT_EQ(m.spectrum.periodReduction, 0.9f);
  EXPECT_EQ(m.spectrum.curveKind, 2);
  ASSERT_EQ(m.specDirs.GetCount(), 1);
}

namespace {

// A table's records in number order.
template <class R>
std::vector<R> Records(const StoreTable<R>& t) {
  std::vector<R> v;
  t.ForEachInOrder([&v](const R& r) { v.push_back(r); });
  return v;
}

// Two tables' records alike: the library fields (the records' own comparison) and the view fields.
template <class R>
bool SameRecords(const std::vector<R>& x, const std::vector<R>& y) {
  auto view = [](const R& a, const R& b) {
    if constexpr (std::is_same_v<R, ViewNode>)
      return a.winX == b.winX && a.winY == b.winY && a.depth == b.depth && a.visible == b.visible &&
             a.picked == b.picked && a.onFloor == b.onFloor && a.used == b.used && a.firstStep == b.firstStep &&
             std::equal(a.disp, a.disp + 3, b.disp);
    else
      return a.mode == b.mode && a.picked == b.picked && a.winX == b.winX && a.winY == b.winY && a.depth == b.depth;
  };
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i)
    if (!(x[i] == y[i]) || !view(x[i], y[i])) return false;
  return true;
}

}  // namespace

// The job files loaded on one thread and on several give the same model record by record, the
// same result binding and the same outcome for a damaged or cut element file. The job's element
// file spans several slices; its records come in runs of every kind (the members rising through
// their numbers, the walls not: a number 0 and a number given twice), and a run of solids whose
// node lists read as framed records themselves (each 16 bytes of a node list is a whole record of
// count 0), where a slice's first record can only be found by reading the slice before it.
TEST_F(LoaderTest, ElementFileReadOnSeveralThreadsGivesTheSameModel) {
  const int n = 6000;
  std::vector<fx::Node> nodes;
  for (int k = 0; k < n; ++k)
    nodes.push_back({1.5 * (k % 30), 2.0 * (k / 30 % 20), 3.0 * (k / 600), k < 600 ? 0x3F : 0});
  std::vector<fx::PlRecord> pl;
  int id = 0;
  const std::vector<int32_t> frames = {8, 0, 5, 8, 8, 0, 5, 8, 8, 0, 5, 8, 8, 0, 5, 8, 8, 0, 5, 8, 9};
  for (int round = 0; round < 12; ++round) {
    for (int e = 0; e < 300; ++e) pl.push_back({round % 2 ? 3 : 30, ++id, {e + 1 + 30 * round, e + 31 + 30 * round}});
    for (int e = 0; e < 40; ++e) pl.push_back({14, ++id, {e + 1, e + 2, e + 32, e + 31}});
    for (int e = 0; e < 20; ++e) pl.push_back({5, e == 3 ? 0 : e == 7 ? id - 1 : ++id, {e + 1, e + 2, e + 32, e + 31}});
    for (int e = 0; e < 400; ++e) pl.push_back({11, ++id, frames});
    pl.push_back({2, ++id, {1, 2, 3, 4, 5, 6, 7, 8, 0}});
    pl.push_back({99, ++id, {1, 2}});  // not shown
  }
  fx::WriteJobFiles(Path("JOB"), nodes, pl);
  const auto plBytes = fs::file_size(dir / "JOB.PL");
  ASSERT_GT(plBytes, 8u << 16);  // eight slices of 64 KiB at least

  auto load = [&](int threads) {
    ThreadCount t(threads);
    return Load();
  };
  ASSERT_TRUE(load(1));
  PostaModelStore& m = ModelStore();
  ASSERT_EQ(m.walls.GetCount(), 12 * 19);  // a number given twice replaces, a 0 takes the next free
  ASSERT_GT(m.sol21s.GetCount(), 0);
  const auto serialNodes = Records(m.nodes);
  const auto serialFrames = Records(m.frames);
  const auto serialSframes = Records(m.sframes);
  const auto serialShells = Records(m.shells);
  const auto serialWalls = Records(m.walls);
  const auto serialSol21s = Records(m.sol21s);
  const auto serialPlanes = Records(m.planes);
  auto shape = [&m] {
    return std::vector<int>{m.nodes.GetMapSize(),  m.frames.GetMapSize(),   m.sframes.GetMapSize(),
                            m.shells.GetMapSize(), m.walls.GetMapSize(),    m.sol21s.GetMapSize(),
                            m.frames.LastID(),     TheResult().GetNodeNum()};
  };
  const std::vector<int> serialShape = shape();
  for (int threads = 2; threads <= 9; ++threads) {
    ASSERT_TRUE(load(threads)) << threads;
    EXPECT_TRUE(SameRecords(Records(m.nodes), serialNodes)) << threads;
    EXPECT_TRUE(SameRecords(Records(m.frames), serialFrames)) << threads;
    EXPECT_TRUE(SameRecords(Records(m.sframes), serialSframes)) << threads;
    EXPECT_TRUE(SameRecords(Records(m.shells), serialShells)) << threads;
    EXPECT_TRUE(SameRecords(Records(m.walls), serialWalls)) << threads;
    EXPECT_TRUE(SameRecords(Records(m.sol21s), serialSol21s)) << threads;
    EXPECT_TRUE(SameRecords(Records(m.planes), serialPlanes)) << threads;
    EXPECT_EQ(shape(), serialShape) << threads;
  }

  // Damage late in the file (the last record's count above 21), early and late together (a
  // length word in the first slice that disagrees with its count: the first in file order is the
  // one reported), a cut inside a record (the torn record is dropped): the same outcome on one
  // thread and on several, and nothing stays of a failed load.
  const std::string good = fx::ReadAll(dir / "JOB.PL");
  const size_t lastCount = plBytes - 20, tenthLength = 16 + 24 * 10;
  struct Case {
    const char* what;
    std::vector<std::pair<size_t, int32_t>> words;  // written over the file's
    size_t cut;                                     // the file's length (0: whole)
    const char* message;
  } cases[] = {
      {"late damage", {{lastCount, 22}}, 0, "单元信息文件(扩展名为PL)中有节点数超过21个的单元！"},
      {"early and late damage", {{lastCount, 22}, {tenthLength, 12}}, 0, "单元信息文件(扩展名为PL)的格式不对！"},
      {"cut inside a record", {}, plBytes * 5 / 8 + 2, nullptr},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    for (const auto& [at, word] : c.words) std::memcpy(&bytes[at], &word, 4);
    if (c.cut) bytes.resize(c.cut);
    fx::WriteBytes(Path("JOB.PL"), std::vector<unsigned char>(bytes.begin(), bytes.end()));
    std::vector<std::vector<int>> outcomes;
    for (int threads : {1, 8}) {
      ThePostaUi().messages.clear();
      const bool ok = load(threads);
      ASSERT_EQ(ok, c.message == nullptr) << c.what << ", threads " << threads;
      if (!ok) EXPECT_EQ(m.nodes.GetCount() + m.ElementCount(), 0) << c.what;
      ASSERT_EQ(ThePostaUi().messages.size(), c.message ? 1u : 0u) << c.what;
      if (c.message) EXPECT_EQ(ThePostaUi().messages[0], c.message) << c.what;
      std::vector<int> o = shape();
      o.insert(o.end(), {m.nodes.GetCount(), m.frames.GetCount(), m.sframes.GetCount(), m.walls.GetCount(),
                         m.sol21s.GetCount()});
      outcomes.push_back(o);
    }
    EXPECT_EQ(outcomes[0], outcomes[1]) << c.what;
  }
}
