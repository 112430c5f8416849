// Enhanced-metafile output of the view: the sample building's frame recorded as a wire frame,
// read back by the test's own record reader: one line per drawn member between its nodes' window
// positions, node numbers as texts, the header describing the file; the clipboard takes the
// metafile; a failed file output leaves nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "view/MetafileExport.h"
#include "doc/ModelStore.h"
#include "doc/PostaDoc.h"
#include "view/tests/SceneFixture.h"
#include "doc/Settings.h"
#include "base/gbk.h"
#include "platform/tests/emfread.h"
#include "ui/clipboard.h"

using scenefx::SceneTest;
namespace fs = std::filesystem;

namespace {
std::vector<uint8_t> Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}
std::u16string U16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }
}  // namespace

TEST_F(SceneTest, MetafileOfTheSampleBuilding) {
  if (!OpenSample("building", "BUILD3")) GTEST_SKIP() << "analysis chain not built";
  ObjectShowSettings& show = PostaSettings().show;
  show.showNode = 1;
  show.showNodeID = 1;
  PostaSettings().options.hide = 1;  // the metafile is a wire frame all the same
  const int W = 320, H = 240;
  ASSERT_TRUE(scene.Render(W, H));
  const CDib before = scene.Bitmap();

  const fs::path path = dir / "view.emf";
  CMetaFileDC dc;
  ASSERT_TRUE(BeginViewMetafile(dc, scene, path.string().c_str()));
  ASSERT_TRUE(scene.RenderToMetafile(&dc));
  EXPECT_FALSE(fs::exists(path));  // not before the metafile is closed
  ASSERT_TRUE(FinishViewMetafile(dc, false, 0));
  EXPECT_EQ(std::string(ThePostaUi().status), "图形输出完毕！");
  EXPECT_TRUE(ThePostaUi().messages.empty());
  EXPECT_EQ(PostaSettings().options.hide, 1);
  // The screen's picture is untouched.
  ASSERT_EQ(scene.Bitmap().Width(), W);
  EXPECT_TRUE(std::equal(before.Bits(), before.Bits() + W * H, scene.Bitmap().Bits()));

  const emfread::Metafile m = emfread::Read(Slurp(path));
  ASSERT_EQ(m.error, "");
  EXPECT_EQ(m.description, std::u16string(u"EMFfile\0\0", 9));
  EXPECT_EQ(m.frame[2], (W * 2540 + 48) / 96);
  EXPECT_EQ(m.counts.count(0), 0u);

  // Members: one stroke per drawn steel frame between its nodes' window positions.
  const PostaModelStore& st = ModelStore();
  std::vector<std::array<int, 4>> members;
  for (int p = 0; p < st.sframes.GetCount(); ++p) {
    const ViewSframe* s = st.sframes.GetAt(p);
    if (!s->mode) continue;
    const ViewNode* I = st.nodes.Lookup(s->nodeI);
    const ViewNode* J = st.nodes.Lookup(s->nodeJ);
    members.push_back({I->winX, I->winY, J->winX, J->winY});
  }
  ASSERT_GT(members.size(), 10u);
  std::vector<std::array<int, 4>> strokes;
  for (const auto& s : m.segments) strokes.push_back({s.x1, s.y1, s.x2, s.y2});
  int found = 0;
  for (const auto& mb : members) found += int(std::count(strokes.begin(), strokes.end(), mb));
  EXPECT_EQ(found, int(members.size()));
  // Node markers: one ellipse per visible node.
  int visible = 0;
  for (int p = 0; p < st.nodes.GetCount(); ++p) visible += st.nodes.GetAt(p)->visible;
  ASSERT_GT(visible, 10);
  EXPECT_EQ(m.counts.at(42), visible);
  // Node numbers as texts.
  for (int p = 0; p < st.nodes.GetCount(); ++p) {
    const ViewNode* n = st.nodes.GetAt(p);
    if (!n->visible) continue;
    EXPECT_NE(std::find(m.texts.begin(), m.texts.end(), U16(std::to_string(n->number))), m.texts.end()) << n->number;
  }
  // Every stroke lies in the picture's bounds.
  for (const auto& s : m.segments)
    EXPECT_TRUE(std::min(s.x1, s.x2) >= m.bounds[0] && std::max(s.x1, s.x2) <= m.bounds[2] &&
                std::min(s.y1, s.y2) >= m.bounds[1] && std::max(s.y1, s.y2) <= m.bounds[3]);
}

TEST_F(SceneTest, MetafileOnTheClipboardAndFailedFiles) {
  if (!OpenSample("building", "BUILD3")) GTEST_SKIP() << "analysis chain not built";
  ASSERT_TRUE(scene.Render(200, 150));
  {
    CMetaFileDC dc;
    ASSERT_TRUE(BeginViewMetafile(dc, scene, CString()));
    ASSERT_TRUE(scene.RenderToMetafile(&dc));
    ASSERT_TRUE(FinishViewMetafile(dc, true, 0));
    const std::vector<uint8_t>* data = GetClipboardData(CF_ENHMETAFILE);
    ASSERT_NE(data, nullptr);
    const emfread::Metafile m = emfread::Read(*data);
    EXPECT_EQ(m.error, "");
    EXPECT_EQ(m.description, std::u16string(u"EMF\0\0", 5));
    EXPECT_GT(m.segments.size(), 10u);
  }
  {
    // A folder that does not exist: the file cannot be made, said so, nothing written.
    CMetaFileDC dc;
    const fs::path bad = dir / "none" / "x.emf";
    EXPECT_FALSE(BeginViewMetafile(dc, scene, bad.string().c_str()));
    ASSERT_EQ(ThePostaUi().messages.size(), 1u);
    EXPECT_EQ(std::string(ThePostaUi().messages[0]), "无法打开文件：" + bad.string());
  }
  {
    // The target cannot be replaced: failure reported, no scratch file left.
    const fs::path blocked = dir / "blocked.emf";
    fs::create_directories(blocked / "keep");
    CMetaFileDC dc;
    ASSERT_TRUE(BeginViewMetafile(dc, scene, blocked.string().c_str()));
    ASSERT_TRUE(scene.RenderToMetafile(&dc));
    EXPECT_FALSE(FinishViewMetafile(dc, false, 0));
    EXPECT_EQ(std::string(ThePostaUi().status), "图元文件输出失败！");
    EXPECT_TRUE(fs::is_directory(blocked / "keep"));
    for (const auto& e : fs::directory_iterator(dir)) EXPECT_NE(e.path().extension(), ".~wr") << e.path();
  }
}
