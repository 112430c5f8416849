// Shell, wall and solid jobs run by our analysis chain and opened by their job files: the model
// store against a plain scan of the data file, a node's text against the raw displacement file,
// and the node stress contour against the raw averaging file.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "doc/InfoText.h"
#include "doc/ResultDisplay.h"
#include "doc/StressContour.h"
#include "doc/tests/fixtures.h"

namespace fs = std::filesystem;

namespace {

using fx::ReadAll;

// Little-endian words of a byte string.
int32_t I4(const std::string& b, size_t at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= uint32_t(static_cast<unsigned char>(b[at + i])) << (8 * i);
  return static_cast<int32_t>(u);
}
double R8(const std::string& b, size_t at) {
  uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= uint64_t(static_cast<unsigned char>(b[at + i])) << (8 * i);
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}

// Element lines per segment and the joints, by a text scan of the data file.
struct DataCounts {
  int joints = 0;
  std::map<std::string, int> elements;  // segment keyword -> element lines
};

DataCounts ScanData(const std::string& path) {
  DataCounts d;
  std::ifstream in(path, std::ios::binary);
  std::string line, segment;
  const std::regex joint(R"(^\s*\d+\s+C=)"), quad(R"(^\s*\d+\s+M=\d+\s+Q=)"), member(R"(^\s*\d+\s+\d+\s+\d+\s+M=)");
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && std::isalpha(static_cast<unsigned char>(line[0])) && line.find('=') == std::string::npos &&
        line.rfind("C ", 0) != 0 && line != "C")
      segment = line.substr(0, line.find_first_of(" :"));
    if (segment == "JOINT" && std::regex_search(line, joint)) ++d.joints;
    if ((segment == "WALL" || segment == "SHELL") && std::regex_search(line, quad)) ++d.elements[segment];
    if (segment == "FRAME" && std::regex_search(line, member)) ++d.elements[segment];
  }
  return d;
}

fs::path RunJob(const std::string& name, const fs::path& source) {
  const fs::path dir = fs::temp_directory_path() / ("postakinds_" + std::to_string(::getpid()) + "_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(source, dir / name);
  const std::string bin = std::string(KAVEL_TEST_BINARY_DIR) + "/bin";
  const std::string cmd =
      "cd '" + dir.string() + "' && KAVEL_PATH='" + bin + "' '" + bin + "/kavelrun' " + name + " > run.log 2>&1";
  if (std::system(cmd.c_str()) != 0) return {};
  return dir;
}

// Load case 1 of a node's text against NAME.DIS record 1 through the equation numbers of NAME.ID.
void CheckNodeText(const fs::path& job, const std::string& name, int node) {
  const std::string id = ReadAll(job / (name + ".ID")), dis = ReadAll(job / (name + ".DIS"));
  ASSERT_GE(id.size(), 24u);
  const int jobNodes = I4(id, 4), cols = I4(id, 8);
  ASSERT_EQ(cols, 7);
  const size_t idData = 24;  // framed header (4 + 12 + 4 bytes), then the column record's length word
  ASSERT_GE(id.size(), idData + size_t(28) * jobNodes);
  int neq = 0;
  for (int k = 0; k < 6 * jobNodes; ++k) neq = std::max(neq, I4(id, idData + 4 * size_t(k)));
  ASSERT_GT(neq, 0);
  ASSERT_GE(dis.size(), size_t(8) * (neq + 1));
  double expected[6];
  for (int dof = 0; dof < 6; ++dof) {
    const int eq = I4(id, idData + 4 * (size_t(dof) * jobNodes + node - 1));
    expected[dof] = eq > 0 ? R8(dis, 8 * size_t(eq - 1)) : 0.0;
  }
  EXPECT_GT(std::fabs(expected[0]) + std::fabs(expected[1]) + std::fabs(expected[2]), 0.0);
  const std::string text = NodeInfoText(node);
  const std::string head = "工况1的位移: Ux Uy Uz Rx Ry Rz";
  const size_t at = text.find(head);
  ASSERT_NE(at, std::string::npos) << text;
  std::istringstream row(text.substr(at + head.size()));
  for (int dof = 0; dof < 6; ++dof) {
    double shown = 0;
    ASSERT_TRUE(row >> shown) << dof;
    // Printed with three significant digits.
    EXPECT_NEAR(shown, expected[dof], 0.006 * std::fabs(expected[dof]) + 1e-30) << "dof " << dof;
  }
}

// Node stresses of combination 1: every component's contour equals the averaging file's record
// 9 (c - 1) + j (records of every job node), and its range is that of the nonzero values.
void CheckNodeContour(const fs::path& job, const std::string& name, const std::string& ext, int kind, int nodes) {
  const std::string file = ReadAll(job / (name + "." + ext)), id = ReadAll(job / (name + ".ID"));
  ASSERT_GE(id.size(), 8u);
  const int jobNodes = I4(id, 4);
  const int combs = TheResult().GetLoadCombNum();
  ASSERT_GE(combs, 1);
  ASSERT_EQ(file.size(), size_t(8) * jobNodes * 9 * combs);
  StressContour sc;
  sc.Attach(ModelStore(), TheResult(), TheResultDisplay());
  sc.kind = static_cast<uint8_t>(kind);
  PostaSettings().options.curLoadComb = 1;
  for (int comp = 0; comp <= 8; ++comp) {
    sc.component = static_cast<uint8_t>(comp);
    ASSERT_TRUE(sc.Show()) << comp;
    // One value per node of the model; further job nodes (inside walls) are not drawn.
    ASSERT_EQ(sc.nodeValues.size(), size_t(nodes));
    double lo = 1e300, hi = -1e300;
    int compared = 0;
    for (int n = 0; n < nodes; ++n) {
      const double v = R8(file, 8 * (size_t(comp) * jobNodes + n));
      EXPECT_EQ(sc.nodeValues[size_t(n)], v) << "component " << comp << " node " << n + 1;
      if (v != 0.0) lo = std::min(lo, v), hi = std::max(hi, v), ++compared;
    }
    if (comp == 0) ASSERT_GT(compared, 0);
    if (compared == 0) {  // e.g. the out-of-plane stress of level slabs: an empty range
      EXPECT_EQ(sc.minimum, 0.0);
      EXPECT_EQ(sc.maximum, 1e-20);
      continue;
    }
    EXPECT_EQ(sc.minimum, lo) << comp;
    EXPECT_EQ(sc.maximum, std::max(hi, lo + 1e-20)) << comp;
  }
}

class KindsChain : public fx::PostaTest {
 protected:
  void SetUp() override {
    fx::PostaTest::SetUp();
    if (!fs::exists(std::string(KAVEL_TEST_BINARY_DIR) + "/bin/kavelrun")) GTEST_SKIP() << "analysis chain not built";
    TheResultDisplay().ClearAll();
    TheResultDisplay().tempFolder = (dir / "").string();
  }
  void TearDown() override {
    TheResultDisplay().ClearAll();
    if (!job.empty()) fs::remove_all(job);
    fx::PostaTest::TearDown();
  }
  fs::path job;
};

}  // namespace

TEST_F(KindsChain, WallsAndShellSlabsLoadWithTheirDisplacementsAndStresses) {
  job = RunJob("WALLS2", fs::path(KAVEL_TEST_SOURCE_DIR) / "samples/walls/WALLS2");
  ASSERT_FALSE(job.empty()) << "the chain failed on the walls sample";
  const DataCounts d = ScanData((job / "WALLS2").string());
  ASSERT_EQ(d.joints, 50);
  CPostaDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument((job / "WALLS2.SYS").string().c_str()));
  PostaModelStore& m = ModelStore();
  EXPECT_TRUE(TheResult().IsBound());
  EXPECT_EQ(m.nodes.GetCount(), d.joints);
  EXPECT_EQ(m.walls.GetCount(), d.elements.at("WALL"));
  EXPECT_EQ(m.shells.GetCount(), d.elements.at("SHELL"));
  EXPECT_EQ(m.frames.GetCount(), d.elements.at("FRAME"));
  EXPECT_EQ(m.sframes.GetCount() + m.planes.GetCount() + m.sol8rs.GetCount() + m.sol21s.GetCount(), 0);

  CheckNodeText(job, "WALLS2", 43);
  CheckNodeContour(job, "WALLS2", "A14", 2, d.joints);
}

// A unit cube of one 8-node solid with rotations (upper face first), fixed at its base and pressed on its top.
TEST_F(KindsChain, SolidBlockLoadsWithItsDisplacementsAndStresses) {
  const std::string data =
      "SYSTEM\nN=8 L=1\n\nJOINT\n1 C=0 0 0\n2 C=1 0 0\n3 C=0 1 0\n4 C=1 1 0\n5 C=0 0 1\n6 C=1 0 1\n"
      "7 C=0 1 1\n8 C=1 1 1\n\nRESTRAINT\n1 8 R=0 0 0 0 0 0\n1 4 R=1 1 1 1 1 1\n\nSOL8R\nC   control\n"
      "1 1 0 1 E=21 3 I=3 3 O=2 P=1 T=0\nC     materials\n1 1  W=78 M=7.8\n U=0.3 E=2.1e8 A=1.2e-5\n"
      "C      loads\n1 P5=10 10 10 10\nC      points\n1 L=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21\n"
      "2 L=1 2 3 4 5 6 7 8 9 10\n3 L=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\nC       elements\n"
      "1 S=1 O=1 J=8 M=1 0 L=1 ACT=1\nN=5 6 8 7 1 2 4 3\n\n";
  const fs::path source = dir / "BLOCK";
  std::ofstream(source, std::ios::binary) << data;
  job = RunJob("BLOCK", source);
  ASSERT_FALSE(job.empty()) << "the chain failed on the solid block";
  CPostaDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument((job / "BLOCK.SYS").string().c_str()));
  PostaModelStore& m = ModelStore();
  EXPECT_EQ(m.nodes.GetCount(), 8);
  EXPECT_EQ(m.sol8rs.GetCount(), 1);
  EXPECT_EQ(m.shells.GetCount() + m.walls.GetCount() + m.frames.GetCount() + m.sol21s.GetCount(), 0);
  CheckNodeText(job, "BLOCK", 8);
  CheckNodeContour(job, "BLOCK", "A17", 5, 8);
}

// The member kinds' information texts over the samples' results (a frame, a steel building, a
// truss, a tapered member, a pipe): the first, middle and last record of each member kind, byte for
// byte against the golden file the texts wrote before their code moved (KAVEL_UPDATE_GOLDEN=1
// rewrites it).
TEST_F(KindsChain, MemberTextsOfTheSamplesKeepTheirBytes) {
  const char* const samples[] = {"link/LINK1", "building/BUILD3", "truss/PRATT1", "tapered/TAPER1", "pipe/PIPE1"};
  std::string text;
  for (const char* sample : samples) {
    const std::string name = fs::path(sample).filename().string();
    job = RunJob(name, fs::path(KAVEL_TEST_SOURCE_DIR) / "samples" / sample);
    ASSERT_FALSE(job.empty()) << "the chain failed on " << sample;
    CPostaDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument((job / (name + ".SYS")).string().c_str())) << sample;
    ASSERT_TRUE(TheResult().IsBound()) << sample;
    int members = 0;
    for (const PostaKind& k : kPostaKinds) {
      if (k.pass != kMemberPass) continue;
      WithKindTable(ModelStore(), k.type, [&](const auto& table) {
        const int n = table.GetCount();
        members += n;
        for (int p : n > 0 ? std::set<int>{0, n / 2, n - 1} : std::set<int>{}) {
          const int number = table.GetAt(p)->number;
          text += "== " + name + " " + k.key + " " + std::to_string(number) + "\r\n" + ElementInfoText(k.pick, number) +
                  "\r\n";
        }
      });
    }
    EXPECT_GT(members, 0) << sample;
    fs::remove_all(job);
    job.clear();
  }
  const std::string golden = std::string(KAVEL_TEST_SOURCE_DIR) + "/postprocessor/doc/tests/golden/member_texts.txt";
  if (std::getenv("KAVEL_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << text;
  EXPECT_EQ(text, ReadAll(golden));
}
