// DXF drawings of the view read back by an independent reader (ezdxf): the layer pairs of the
// kinds present and shown, one LINE per drawn member at the nodes' window positions turned upright,
// one CIRCLE per drawn node, one TEXT per label, the force diagram's strokes; and the command's
// failures (no file, an older file kept, the reason reported).
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "view/DxfExport.h"
#include "view/MemberDraw.h"
#include "view/tests/SceneFixture.h"

using scenefx::SceneTest;
namespace fs = std::filesystem;

namespace {

std::string Python() {
  return std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0 ? "/usr/bin/python3" : "";
}

// The reader's lines for the drawing at `path`.
std::vector<std::string> ReadDrawing(const std::string& path) {
  std::vector<std::string> out;
  const std::string cmd =
      Python() + " " + KAVEL_TEST_SOURCE_DIR + "/postprocessor/view/tests/dxf_view.py '" + path + "' 2>&1";
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) {
      std::string s(buf);
      if (!s.empty() && s.back() == '\n') s.pop_back();
      out.push_back(s);
    }
    ::pclose(p);
  }
  return out;
}

std::string Find(const std::vector<std::string>& v, const std::string& prefix) {
  for (const auto& x : v)
    if (x.rfind(prefix, 0) == 0) return x;
  return "";
}

int Count(const std::vector<std::string>& v, const std::string& type, const std::string& layer) {
  const std::string s = Find(v, "count " + type + " " + layer + " ");
  return s.empty() ? 0 : std::atoi(s.c_str() + 8 + type.size() + layer.size());
}

// The entries with a prefix ("line SFRAME "), sorted.
std::vector<std::string> Entries(const std::vector<std::string>& v, const std::string& prefix) {
  std::vector<std::string> r;
  for (const auto& x : v)
    if (x.rfind(prefix, 0) == 0) r.push_back(x);
  std::sort(r.begin(), r.end());
  return r;
}

std::string Fmt(const char* f, int a, int b, int c, int d = 0) {
  char buf[128];
  std::snprintf(buf, sizeof buf, f, a, b, c, d);
  return buf;
}

}  // namespace

// The sample building drawn into a DXF file with hidden-line drawing on: the frame of the drawing
// is a wire frame, its members and nodes are where the view put them (y measured upwards from
// the bottom of the window), and hidden-line drawing is back on afterwards.
TEST_F(SceneTest, DxfOfTheSampleBuildingReadByEzdxf) {
  if (Python().empty()) GTEST_SKIP() << "python3-ezdxf missing";
  if (!OpenSample("building", "BUILD3")) GTEST_SKIP() << "analysis chain not built";
  ObjectShowSettings& show = PostaSettings().show;
  show.showNode = 1;
  show.showElementID = 1;
  PostaSettings().options.hide = 1;
  const int W = 320, H = 240;
  ASSERT_TRUE(scene.Render(W, H));
  const std::string path = (dir / "view.dxf").string();
  ASSERT_EQ(ExportViewToDxf(scene, path.c_str()), 1);
  EXPECT_TRUE(DxfWriting());
  EXPECT_TRUE(scene.NeedsRebuild());
  EXPECT_EQ(std::string(ThePostaUi().status), "正在形成" + path + "文件......");
  EXPECT_FALSE(fs::exists(path));  // not before the frame is complete
  ASSERT_TRUE(scene.Render(W, H));
  EXPECT_FALSE(DxfWriting());
  EXPECT_EQ(LastViewDxfOutcome(), 1);
  EXPECT_EQ(std::string(ThePostaUi().status), "DXF文件输出完毕!");
  EXPECT_EQ(PostaSettings().options.hide, 1);
  EXPECT_TRUE(ThePostaUi().messages.empty());

  const auto out = ReadDrawing(path);
  ASSERT_FALSE(out.empty());
  // Only the kinds the building has and shows, in the table's order; FORCE always.
  EXPECT_EQ(out[0], "layers NODE NODETXT SFRAME SFRAMETXT FORCE FORCETXT");
  for (const char* c : {"colour NODE 220", "colour NODETXT 200", "colour SFRAME 2", "colour SFRAMETXT 201",
                        "colour FORCE 200", "colour FORCETXT 230"})
    EXPECT_FALSE(Find(out, c).empty()) << c;
  EXPECT_EQ(Find(out, "extmax "), "extmax 320 240");

  const PostaModelStore& m = ModelStore();
  std::vector<std::string> members, nodes;
  for (int p = 0; p < m.sframes.GetCount(); ++p) {
    const ViewSframe* s = m.sframes.GetAt(p);
    if (!s->mode) continue;
    const ViewNode* I = m.nodes.Lookup(s->nodeI);
    const ViewNode* J = m.nodes.Lookup(s->nodeJ);
    members.push_back(Fmt("line SFRAME %d %d %d %d", I->winX, H - I->winY, J->winX, H - J->winY));
  }
  const int size = NodeMarkerSize(PostaSettings().view.Current().zoom);
  for (int p = 0; p < m.nodes.GetCount(); ++p) {
    const ViewNode* n = m.nodes.GetAt(p);
    if (n->visible) nodes.push_back(Fmt("circle NODE %d %d %d", n->winX, H - n->winY, size));
  }
  std::sort(members.begin(), members.end());
  std::sort(nodes.begin(), nodes.end());
  ASSERT_GT(members.size(), 10u);
  ASSERT_GT(nodes.size(), 10u);
  EXPECT_EQ(Entries(out, "line SFRAME "), members);
  EXPECT_EQ(Entries(out, "circle NODE "), nodes);
  // A number label per drawn member and none for the nodes (their numbers are off).
  EXPECT_EQ(Count(out, "TEXT", "SFRAMETXT"), int(members.size()));
  EXPECT_EQ(Count(out, "TEXT", "NODETXT"), 0);
  EXPECT_EQ(Count(out, "LINE", "FORCE"), 0);
}

// A force diagram's strokes go to FORCE (a base line per station and a line between neighbouring
// stations); hidden kinds have neither layers nor entities.
TEST_F(SceneTest, DxfOfAForceDiagramAndHiddenKinds) {
  if (Python().empty()) GTEST_SKIP() << "python3-ezdxf missing";
  if (!OpenSample("building", "BUILD3")) GTEST_SKIP() << "analysis chain not built";
  ASSERT_TRUE(scene.Render(400, 300));
  MemberForceDiagram& d = TheResultDisplay().diagram;
  d.kind = 2, d.component = 5;
  PostaSettings().options.curLoadComb = 1;
  ASSERT_TRUE(d.Show());
  PostaSettings().options.forceText = 0;
  PostaSettings().show.showNode = 0;
  const std::string path = (dir / "diagram.dxf").string();
  ASSERT_EQ(ExportViewToDxf(scene, path.c_str()), 1);
  ASSERT_TRUE(scene.Render(400, 300));
  ASSERT_EQ(LastViewDxfOutcome(), 1);
  int strokes = 0;
  const PostaModelStore& m = ModelStore();
  for (int p = 0; p < m.sframes.GetCount(); ++p) {
    const ViewSframe* s = m.sframes.GetAt(p);
    auto it = d.entries.find(s->number);
    if (s->mode && it != d.entries.end() && !it->second.stations.empty())
      strokes += (2 * int(it->second.stations.size()) - 1) * (d.envelope == 1 ? 2 : 1);
  }
  ASSERT_GT(strokes, 0);
  const auto out = ReadDrawing(path);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0], "layers SFRAME SFRAMETXT FORCE FORCETXT");
  EXPECT_EQ(Count(out, "LINE", "FORCE"), strokes);
  EXPECT_EQ(Count(out, "CIRCLE", "NODE"), 0);

  // Steel frames hidden: neither their layers nor their lines.
  PostaSettings().show.Of(30) = PostaSettings().show.ColumnsOf(30) = 0;
  d.kind = 0;
  ASSERT_EQ(ExportViewToDxf(scene, path.c_str()), 1);
  ASSERT_TRUE(scene.Render(400, 300));
  const auto hidden = ReadDrawing(path);
  ASSERT_FALSE(hidden.empty());
  EXPECT_EQ(hidden[0], "layers FORCE FORCETXT");
  EXPECT_EQ(Count(hidden, "LINE", "SFRAME"), 0);
}

// The shell and wall sample: hiding shells takes SHELL and SHELLTXT out of the layer table.
TEST_F(SceneTest, DxfLayersFollowTheShowSwitches) {
  if (!OpenSample("walls", "WALLS2")) GTEST_SKIP() << "analysis chain not built";
  auto names = [] {
    std::string s;
    for (const DxfScreenLayer& l : CurrentScreenLayers())
      if (l.on) s += l.name;
    return s;
  };
  EXPECT_EQ(names(), "FRAMESHELLWALL");
  PostaSettings().show.Of(14) = 0;
  EXPECT_EQ(names(), "FRAMEWALL");
  PostaSettings().show.showNode = 1;
  EXPECT_EQ(names(), "NODEFRAMEWALL");
}

// A damaged NAME.XYZ: a node coordinate that is not a number lies nowhere, so the members at that node
// are left out of the drawing; one at the float extreme is drawn towards its far-off end. Every other
// member is drawn as before and every coordinate in the file is a finite window position.
TEST_F(SceneTest, DxfLeavesOutMembersAtANodeThatIsNotANumber) {
  if (Python().empty()) GTEST_SKIP() << "python3-ezdxf missing";
  if (!OpenSample("building", "BUILD3")) GTEST_SKIP() << "analysis chain not built";
  PostaModelStore& m = ModelStore();
  ASSERT_GT(m.sframes.GetCount(), 2);
  const int lost = m.sframes.GetAt(0)->nodeJ, far = m.sframes.GetAt(m.sframes.GetCount() - 1)->nodeJ;
  ASSERT_NE(lost, far);
  m.nodes.Lookup(lost)->xyz[0] = std::nan("");
  m.nodes.Lookup(far)->xyz[2] = 3.4028235e38;
  PostaSettings().show.showNode = 1;
  ASSERT_TRUE(scene.Render(320, 240));
  const std::string path = (dir / "damaged.dxf").string();
  ASSERT_EQ(ExportViewToDxf(scene, path.c_str()), 1);
  ASSERT_TRUE(scene.Render(320, 240));
  ASSERT_EQ(LastViewDxfOutcome(), 1);
  int drawn = 0;
  for (int p = 0; p < m.sframes.GetCount(); ++p) {
    const ViewSframe* s = m.sframes.GetAt(p);
    if (s->mode && s->nodeI != lost && s->nodeJ != lost) ++drawn;
  }
  const auto out = ReadDrawing(path);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(Count(out, "LINE", "SFRAME"), drawn);
  for (const std::string& line : Entries(out, "line ")) {
    std::istringstream in(line.substr(line.find(' ', 5)));
    double v;
    while (in >> v) EXPECT_LE(std::fabs(v), double(1 << 30)) << line;
  }
}

// A path in a missing folder is refused before anything is written; a second command while one
// output is open drops the first (no half file); a drawing that fails while the frame is written
// is reported and leaves an older file of the name as it was.
TEST_F(SceneTest, DxfFailuresLeaveNoHalfFile) {
  ASSERT_TRUE(scene.Render(64, 48));
  const std::string missing = (dir / "no-such-folder" / "v.dxf").string();
  EXPECT_EQ(ExportViewToDxf(scene, missing.c_str()), 0);
  ASSERT_EQ(ThePostaUi().messages.size(), 1u);
  EXPECT_EQ(std::string(ThePostaUi().messages[0]), "无法打开文件：" + missing);
  EXPECT_FALSE(DxfWriting());
  EXPECT_EQ(ExportViewToDxf(scene, ""), 0);  // cancelled dialog
  EXPECT_EQ(ThePostaUi().messages.size(), 1u);

  const std::string first = (dir / "first.dxf").string(), second = (dir / "second.dxf").string();
  { std::ofstream(first) << "OLD"; }
  ASSERT_EQ(ExportViewToDxf(scene, first.c_str()), 1);
  ASSERT_EQ(ExportViewToDxf(scene, second.c_str()), 1);
  ASSERT_TRUE(scene.Render(64, 48));
  std::stringstream old;
  old << std::ifstream(first).rdbuf();
  EXPECT_EQ(old.str(), "OLD");
  EXPECT_TRUE(fs::exists(second));
  EXPECT_FALSE(fs::exists(first + ".~wr"));

  // A file-size limit makes the frame's writes fail as a full disk does; it is lifted again at once.
  ThePostaUi().messages.clear();
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  void (*oldHandler)(int) = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(ExportViewToDxf(scene, first.c_str()), 1);
  rlimit small = saved;
  small.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  scene.Render(64, 48);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(LastViewDxfOutcome(), 0);
  EXPECT_EQ(std::string(ThePostaUi().status), "DXF文件输出失败!");
  ASSERT_EQ(ThePostaUi().messages.size(), 1u);
  EXPECT_EQ(std::string(ThePostaUi().messages[0]).rfind("DXF文件输出失败：" + first, 0), 0u);
  std::stringstream after;
  after << std::ifstream(first).rdbuf();
  EXPECT_EQ(after.str(), "OLD");
  EXPECT_FALSE(fs::exists(first + ".~wr"));
}

// The painter's window primitives in a drawing: a label's lines stacked downwards as on the screen
// (also when turned), its justification from the alignment, an arrow as shaft and head edges, a
// filled quadrilateral by its boundary even without an outline.
TEST_F(SceneTest, PainterPrimitivesInADrawing) {
  if (Python().empty()) GTEST_SKIP() << "python3-ezdxf missing";
  ASSERT_TRUE(scene.Render(200, 100));
  ScenePainter& sp = TheScenePainter();
  sp.fontHeight = 10;
  // Identity matrices: model x and y from -1 to 1 span the window.
  const double I[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  sp.Capture(200, 100, I, I, 1);
  const std::string path = (dir / "prims.dxf").string();
  DxfWriter& w = g_dxfWriter;
  ASSERT_EQ(w.Open(path.c_str()), 1);
  DxfWriter::ScreenRect r;
  r.right = 200, r.bottom = 100;
  w.WriteScreenHeaderSection(r);
  w.WriteScreenTablesSection(DxfScreenLayers(), r);
  w.WriteBlocksSection();
  w.BeginEntities();
  sp.DrawRotatedLabel(50, 40, {"a", "b"}, 0, TA_CENTER | TA_BOTTOM, 0, "FRAMETXT");
  sp.DrawRotatedLabel(150, 40, {"c", "d"}, 270, TA_RIGHT | TA_TOP, 0, "FRAMETXT");  // drawn at 90
  sp.DrawArrow(10, 90, 50, 90, 0, "PLANE");
  const double q[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  sp.FillPolygon(q, false, 0, true, RGB(1, 2, 3), "WALL");
  ASSERT_TRUE(w.Finish());
  const auto out = ReadDrawing(path);
  ASSERT_FALSE(out.empty());
  EXPECT_FALSE(Find(out, "text FRAMETXT a 50 60 0 10 1").empty());
  EXPECT_FALSE(Find(out, "text FRAMETXT b 50 50 0 10 1").empty());
  // Turned to 90 degrees the second line lies one height to the right of the first.
  EXPECT_FALSE(Find(out, "text FRAMETXT c 150 60 90 10 2").empty());
  EXPECT_FALSE(Find(out, "text FRAMETXT d 160 60 90 10 2").empty());
  EXPECT_EQ(Count(out, "LINE", "PLANE"), 4);
  EXPECT_FALSE(Find(out, "line PLANE 10 10 40 10").empty());  // shaft to the head's base (head 10)
  EXPECT_EQ(Count(out, "LINE", "WALL"), 4);
  EXPECT_FALSE(Find(out, "line WALL 200 50 200 100").empty());  // (1, 0) to (1, 1), upright
}

namespace {
template <class T>
void AddFirstRecord(StoreTable<T>& table) {
  T r;
  r.number = 1;
  table.Add(r);
}
}  // namespace

// The layer table of a drawing, byte for byte: a model holding every kind with all of them shown,
// then with every second kind's box off and the nodes shown. The golden file was written before
// the layer names and colours moved to the kinds' lines.
TEST(DxfLayerTable, KindsLayersKeepTheirBytes) {
  ClearModelStore();
  PostaModelStore& m = ModelStore();
  ViewNode n;
  n.number = 1;
  m.nodes.Add(n);
  for (const PostaKind& k : kPostaKinds) WithKindTable(m, k.type, [](auto& table) { AddFirstRecord(table); });
  IntegralItem item;
  item.id = 1;
  m.integrals.Add(item);
  ObjectShowSettings& show = PostaSettings().show;
  const ObjectShowSettings keep = show;
  const std::string path = (fs::temp_directory_path() / ("layers" + std::to_string(::getpid()) + ".dxf")).string();
  DxfWriter w;
  ASSERT_EQ(w.Open(path.c_str()), 1);
  show = ObjectShowSettings();
  w.WriteScreenLayerTable(CurrentScreenLayers());
  for (const PostaKind& k : kPostaKinds)
    if (k.line % 2) show.Flag(k.box.flag) = 0;
  show.showNode = 1;
  w.WriteScreenLayerTable(CurrentScreenLayers());
  ASSERT_TRUE(w.Finish());
  show = keep;
  ClearModelStore();
  auto slurp = [](const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  };
  const std::string golden = slurp(KAVEL_TEST_SOURCE_DIR + std::string("/postprocessor/view/tests/golden/layers.dxf"));
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(slurp(path), golden);
  fs::remove(path);
}
