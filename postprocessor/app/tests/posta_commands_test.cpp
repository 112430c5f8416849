// Posta's job-file, tool, picture and animation commands, from the table beside this file
// (posta_commands.tsv), on the sample building as the application's start builds it: each
// command is held where the table says with its menu text, shows its status-line text, and acts:
// a job file handed to the desktop's program (enabled exactly while the file is there), a tool
// started through the process launcher (replaced here to record the start only), a picture file
// written under the proposed name and read back, a pick of two nodes whose distance fills an
// information window, the animation played and stopped.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/ProcessManager.h"
#include "app/MainFrame.h"
#include "app/ParamPanel.h"
#include "app/PostaApp.h"
#include "app/PostaCommands.h"
#include "app/PostaView.h"
#include "base/gbk.h"
#include "base/paths.h"
#include "doc/InfoText.h"
#include "doc/ModelStore.h"
#include "doc/PostaObjects.h"
#include "doc/ResultDisplay.h"
#include "doc/Settings.h"
#include "ui/clipboard.h"
#include "ui/testhooks.h"
#include "view/PictureExport.h"
#include "view/tests/SceneFixture.h"

namespace fs = std::filesystem;

namespace cmdtable {

// One table line cut into its parts: the five tab-separated cells are id, holders, menu text,
// status text and action. The holder cell is split again at ';', and the action cell at its first
// space, so "start NAME" gives action "start" with argument "NAME".
struct Row {
  UINT id = 0;
  std::vector<std::string> where;  // "menu:POPUP", "toolbar:ID"
  std::string menuText, statusText, action, argument;
};

// The table: UTF-8 in the file, GBK in the program.
std::vector<Row> ReadTable() {
  // A file that cannot be opened ends the loop at once and gives an empty list, which the test's
  // row count then catches.
  std::ifstream in(std::string(KAVEL_TEST_SOURCE_DIR) + "/postprocessor/app/tests/posta_commands.tsv");
  std::vector<Row> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream ss(line);
    // getline drops an empty last cell: a line ending in a tab after its fourth cell yields four
    // cells, not five, and is reported as bad. The split is made on the UTF-8 text before each
    // cell is converted.
    for (std::string cell; std::getline(ss, cell, '\t');) f.push_back(Utf8ToGbk(cell));
    if (f.size() != 5) {
      ADD_FAILURE() << "bad table line: " << line;
      continue;
    }
    Row r;
    r.id = static_cast<UINT>(std::stoul(f[0]));
    std::stringstream where(f[1]);
    for (std::string w; std::getline(where, w, ';');) r.where.push_back(w);
    r.menuText = f[2];
    // "-" stands for "no description"; the empty string makes the test expect the menu text
    // without its mnemonic instead.
    r.statusText = f[3] == "-" ? std::string() : f[3];
    // Only the first space divides, so an argument may itself contain spaces. Without a space,
    // find gives npos, the whole cell becomes the action and the argument stays empty.
    const size_t space = f[4].find(' ');
    r.action = f[4].substr(0, space);
    if (space != std::string::npos) r.argument = f[4].substr(space + 1);
    rows.push_back(r);
  }
  return rows;
}

// The menu text of `id` anywhere under `items`; null when it is not there.
const MenuItem* FindItem(const std::vector<MenuItem>& items, UINT id) {
  // Depth first. An entry that has a submenu is searched but never matched by its own id. The
  // result points into the menu's vectors, so it holds only while the menu is left unchanged.
  for (const MenuItem& it : items) {
    if (!it.sub.empty()) {
      if (const MenuItem* found = FindItem(it.sub, id)) return found;
    } else if (it.id == id) {
      return &it;
    }
  }
  return nullptr;
}

// The text a menu entry shows on the status line when no description is given: the text without
// its mnemonic.
std::string WithoutMnemonic(const std::string& text) {
  // "Open(&O)..." becomes "Open..." and "&Stop" becomes "Stop". Going byte by byte does not cut
  // GBK characters: their second byte is 0x40 or above, while '(', ')' and '&' lie below that.
  std::string s;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(' && i + 1 < text.size() && text[i + 1] == '&') {
      i = text.find(')', i);
      continue;
    }
    if (text[i] != '&') s += text[i];
  }
  return s;
}

// Gives at most the first n bytes: gcount trims the string for a shorter file, and a file that
// cannot be opened gives an empty string.
std::string Head(const fs::path& p, size_t n) {
  std::ifstream in(p, std::ios::binary);
  std::string s(n, '\0');
  in.read(s.data(), static_cast<std::streamsize>(n));
  s.resize(static_cast<size_t>(in.gcount()));
  return s;
}

// One recorded launch; the starter set in SetUp fills it in place of running anything.
struct Start {
  std::string path, folder;
  std::vector<std::string> args;
};

}  // namespace cmdtable

using namespace cmdtable;

// Runs the sample job, points the settings and program folders into a scratch folder, replaces the
// backend and the process starter, and only then starts the application, so that its start already
// sees the replacements. The backend, the starter, the model store and the display are global, so
// they are cleared before the start and the replacements are taken back in TearDown.
class PostaCommandTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // First used only to look for the analysis program; from RunSample on, job is the folder with
    // the finished run.
    job = std::string(KAVEL_TEST_BINARY_DIR) + "/bin/kavelrun";
    if (!fs::exists(job)) GTEST_SKIP() << "analysis chain not built";
    job = scenefx::RunSample("building", "BUILD3");
    if (job.empty()) GTEST_SKIP() << "analysis chain not built";
    // The process id keeps test processes running side by side out of each other's folder.
    scratch = fs::temp_directory_path() / ("postacmd_" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch / "cfg");
    fs::create_directories(scratch / "bin");
    ::setenv("XDG_CONFIG_HOME", (scratch / "cfg").c_str(), 1);
    // Stays empty when SetUp skips earlier, which tells TearDown that kavelPath was not replaced.
    savedPath = kavelPath;
    // This folder starts out empty, so the tools count as missing until MakeProgram puts one
    // there.
    kavelPath = (scratch / "bin").string();
    SetDetachedProgramStarter(
        [this](const std::string& path, const std::vector<std::string>& args, const std::string& folder) {
          starts.push_back({path, folder, args});
          return true;
        });
    hooks.m_quiet = true;
    AfxSetBackend(&hooks);
    ClearModelStore();
    ResetPostaSettings();
    TheResultDisplay().ClearAll();

    app = std::make_unique<CPostaApp>();
    sys = (job / "BUILD3.SYS").string();
    char* argv[] = {(char*)"posta", sys.data()};
    app->SetArgs(2, argv);
    ASSERT_TRUE(app->InitInstance());
    frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_TRUE(frame);
    view = dynamic_cast<CPostaView*>(frame->GetActiveView());
    ASSERT_TRUE(view);
    // Joining with "" leaves a separator at the end of the path, so a file name can be appended
    // directly.
    TheResultDisplay().tempFolder = (scratch / "").string();
    view->Paint(480, 360);
  }
  // googletest calls this even after SetUp skipped or failed, hence the checks for null and empty.
  // The window is closed and the application destroyed while the backend is still set; the starter
  // is reset because its lambda holds this fixture.
  void TearDown() override {
    if (frame && frame->m_hWnd) frame->SendMessage(WM_CLOSE);
    if (app) app->ExitInstance();
    app.reset();
    SetPostaUi(nullptr);
    AfxSetBackend(nullptr);
    SetDetachedProgramStarter(nullptr);
    if (!savedPath.empty()) kavelPath = savedPath;
    if (!scratch.empty()) fs::remove_all(scratch);
  }
  // Asks the frame anew at each call, so the enabled and checked states are those of this moment.
  CCmdUI State(UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(frame);
    return ui;
  }
  // Runs the command as its menu entry or button sends it; false when it is disabled.
  bool Run(UINT id) {
    if (!State(id).m_bEnabled) return false;
    // A high word of 0 and a zero last parameter are how a menu entry's WM_COMMAND looks, as
    // opposed to a control's notification.
    frame->SendMessage(WM_COMMAND, MAKEWPARAM((int)id, 0), 0);
    return true;
  }
  void MakeProgram(const std::string& name) {
    // The temporary stream is closed at the end of its statement, so the file exists before its
    // permissions are set. Its content does not matter, since the starter only records.
    const fs::path p = scratch / "bin" / name;
    std::ofstream(p) << "#!/bin/sh\n";
    fs::permissions(p, fs::perms::owner_all);
  }

  fs::path job, scratch;
  std::string sys, savedPath;
  CScriptedBackend hooks;
  std::unique_ptr<CPostaApp> app;
  // Plain pointers into the running application, found by SetUp; they stay null if it stops early.
  CMainFrame* frame = nullptr;
  CPostaView* view = nullptr;
  std::vector<Start> starts;
};

// The rows run in table order on one application, so each branch has to leave a state the next
// rows can use. The play row must come before the stop row, because stop is expected to be enabled
// only while the animation runs.
TEST_F(PostaCommandTable, EveryCommandIsHeldWhereTheTableSaysAndActs) {
  const std::vector<Row> rows = ReadTable();
  ASSERT_EQ(rows.size(), 44u);
  // Every command of the job-file menu and of the tools is a row.
  for (UINT id = kCmdFirstJobFile; id <= kCmdLastJobFile; ++id)
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [id](const Row& r) { return r.id == id; }), 1) << id;
  // Exactly one row per id: a missing row and a doubled one both fail.
  for (UINT id = kCmdFirstTool; id <= kCmdLastTool; ++id)
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [id](const Row& r) { return r.id == id; }), 1) << id;

  // An animation of the current load case (its frames in the scratch folder), stopped again.
  TheParamPanel()->Choose(kPanelLoadCase, 0);
  EXPECT_FALSE(State(ID_PLAY_ANIMATION).m_bEnabled);
  EXPECT_FALSE(State(kCmdSaveAnimatedGif).m_bEnabled) << "no animation formed yet";
  ASSERT_TRUE(Run(kCmdLoadCaseAnimation));
  // The messages queued by the command are worked off before the frames are counted.
  AfxGetQueue().PumpUntilIdle();
  ASSERT_GT(TheResultDisplay().deformed.frameCount, 1);
  // Playing disables the play command, so without this stop the play row could not run.
  ASSERT_TRUE(Run(ID_STOP_ANIMATION));

  const std::string jobName = TheProcessManager().m_JobName;
  ASSERT_EQ(jobName, "BUILD3");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    // Where it is held, and its texts.
    ASSERT_FALSE(r.where.empty());
    for (const std::string& w : r.where) {
      if (w.rfind("menu:", 0) == 0) {
        const std::string popup = w.substr(5);
        const MenuItem* top = nullptr;
        // The popup is matched by its full text, mnemonic included, in GBK as the table was
        // converted.
        for (const MenuItem& it : frame->m_menu)
          if (popup == it.text) top = &it;
        ASSERT_TRUE(top) << "no menu " << GbkToUtf8(popup);
        const MenuItem* item = FindItem(top->sub, r.id);
        ASSERT_TRUE(item) << "not in the menu " << GbkToUtf8(popup);
        EXPECT_EQ(std::string(item->text), r.menuText);
      } else if (w.rfind("toolbar:", 0) == 0) {
        // The id after "toolbar:" selects the bar: kToolbarCommon is the first, any other number
        // is looked up on the second.
        const UINT bar = static_cast<UINT>(std::stoul(w.substr(8)));
        CToolBar& tb = frame->m_bars[bar == kToolbarCommon ? 0 : 1];
        EXPECT_NE(std::find(tb.m_buttons.begin(), tb.m_buttons.end(), r.id), tb.m_buttons.end()) << "not on " << bar;
      } else {
        ADD_FAILURE() << "unknown holder " << w;
      }
    }
    const std::string status = r.statusText.empty() ? WithoutMnemonic(r.menuText) : r.statusText;
    ASSERT_TRUE(frame->m_tips.count(r.id)) << "no status-line text";
    const std::string tip = frame->m_tips.at(r.id).GetString();
    // The stored text may carry a tooltip after a line break; only the part before it is the
    // status text. Without a break the whole text is compared.
    EXPECT_EQ(tip.substr(0, tip.find('\n')), status);
    EXPECT_TRUE(frame->OnCmdMsg(r.id, CN_COMMAND, nullptr, true)) << "no handler";

    // What it does.
    if (r.action == "open") {
      const fs::path file = job / (jobName + r.argument);
      // A file the job did not write is used to see the command disabled first, then made so that
      // it can be opened.
      if (!fs::exists(file)) {
        EXPECT_FALSE(State(r.id).m_bEnabled) << "enabled without " << file;
        std::ofstream(file) << "placeholder\r\n";
      }
      hooks.m_shellOpened.clear();
      ASSERT_TRUE(Run(r.id)) << file;
      ASSERT_EQ(hooks.m_shellOpened.size(), 1u);
      EXPECT_EQ(fs::path(hooks.m_shellOpened[0].GetString()), file);
    } else if (r.action == "start") {
      // Disabled while the program is missing; the reinforcement program also wants frame members.
      EXPECT_FALSE(State(r.id).m_bEnabled);
      MakeProgram(r.argument);
      if (r.id == kCmdFirstTool) {
        EXPECT_FALSE(State(r.id).m_bEnabled) << "no frame member";
        ViewFrame f;
        f.number = 1;
        ModelStore().frames.Add(f);
      }
      starts.clear();
      ASSERT_TRUE(Run(r.id));
      // The made-up member goes again at once, so the later rows draw and pick on the sample's own
      // model.
      ModelStore().frames.RemoveAll();
      ASSERT_EQ(starts.size(), 1u);
      EXPECT_EQ(fs::path(starts[0].path), scratch / "bin" / r.argument);
      EXPECT_EQ(starts[0].args, std::vector<std::string>{jobName});
      EXPECT_EQ(fs::path(starts[0].folder), job);
    } else if (r.action == "report") {
      hooks.m_dialogScripts.push_back([](CDialog*) { return IDOK; });
      hooks.m_shellOpened.clear();
      ASSERT_TRUE(Run(r.id));
      ASSERT_EQ(hooks.m_shellOpened.size(), 1u);
      const fs::path report = NativePath(hooks.m_shellOpened[0]);
      // The literal joins a GBK job name, and the whole is converted to UTF-8 for the name on
      // disk.
      EXPECT_EQ(report, job / GbkToUtf8(jobName + "的计算报告.txt"));
      EXPECT_GT(fs::file_size(report), 1000u);
    } else if (r.action == "pick") {
      ASSERT_TRUE(Run(r.id));
      EXPECT_EQ(view->Picks().GetCurrentCode(), std::stoi(r.argument));
      EXPECT_EQ(State(r.id).m_nCheck, 1);
      ASSERT_TRUE(view->Picks().Top());
      EXPECT_TRUE(view->Picks().Top()->mask & kPickNode) << "the points snap to nodes";
      // Two nodes clicked where the frame draws them: their difference and distance.
      view->Paint(480, 360);
      const PostaModelStore& m = ModelStore();
      const ViewNode *a = nullptr, *b = nullptr;
      for (int p = 0; p < m.nodes.GetCount(); ++p) {
        const ViewNode* n = m.nodes.GetAt(p);
        // Only nodes at least 20 pixels inside the 480 by 360 picture are used. The first becomes
        // a; b is the last one more than 80 pixels away, counted as horizontal plus vertical
        // distance: from (100,100), a node at (130,140) gives 70 and is passed over, one at
        // (160,130) gives 90 and is taken.
        if (n->winX < 20 || n->winY < 20 || n->winX > 460 || n->winY > 340) continue;
        if (!a)
          a = n;
        else if (std::abs(n->winX - a->winX) + std::abs(n->winY - a->winY) > 80)
          b = n;
      }
      ASSERT_TRUE(a && b);
      const size_t infos = ThePostaUi().infoTexts.size();
      // The order matters: the expected difference is b minus a, so clicking b first would turn
      // the signs.
      for (const ViewNode* n : {a, b}) {
        AfxDeliverInput(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(n->winX, n->winY));
        AfxDeliverInput(view, WM_LBUTTONUP, 0, MAKELPARAM(n->winX, n->winY));
      }
      ASSERT_EQ(ThePostaUi().infoTexts.size(), infos + 1);
      const double d[3] = {(*b)[0] - (*a)[0], (*b)[1] - (*a)[1], (*b)[2] - (*a)[2]};
      char expected[200];
      // Differences of 3, 4 and 0 read "3.0000 4.0000 0.0000" with a length of 5.0000.
      std::snprintf(expected, sizeof expected, "坐标差:%.4f %.4f %.4f\r\n长度: %.4f", d[0], d[1], d[2],
                    std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
      EXPECT_EQ(std::string(ThePostaUi().infoTexts.back().GetString()), expected);
      EXPECT_EQ(InfoWindows().size(), 1u);
      EXPECT_EQ(view->Picks().GetCurrentCode(), std::stoi(r.argument)) << "the pick repeats";
      // The repeating pick is cancelled until none is left, so that no later row starts with one
      // pending.
      view->SendMessage(WM_CANCEL_OPERATION);
      view->SendMessage(WM_CANCEL_OPERATION);
      EXPECT_EQ(view->Picks().Depth(), 0u);
      EXPECT_EQ(State(r.id).m_nCheck, 0);
    } else if (r.action == "clipboard") {
      // Emptied first, so a picture found afterwards can only come from this command and not from
      // an earlier row.
      OpenClipboard(frame->m_hWnd);
      EmptyClipboard();
      CloseClipboard();
      ASSERT_TRUE(Run(r.id));
      EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    } else if (r.action == "file") {
      const size_t shown = hooks.m_fileDialogsShown.size();
      // Cancel writes nothing; OK writes the picture under the name the dialog proposed.
      hooks.m_fileAnswers.push_back("");
      ASSERT_TRUE(Run(r.id));
      ASSERT_EQ(hooks.m_fileDialogsShown.size(), shown + 1);
      // Refers into the list of shown dialogs, so it is read before the second run adds another
      // one.
      const CFileDialog& dlg = hooks.m_fileDialogsShown.back();
      EXPECT_EQ(std::string(dlg.m_fileName.GetString()), r.argument);
      EXPECT_FALSE(dlg.m_bOpen);
      const fs::path file = scratch / GbkToUtf8(r.argument);
      EXPECT_FALSE(fs::exists(file));
      hooks.m_fileAnswers.push_back(Utf8ToGbk(file.string()).c_str());
      ASSERT_TRUE(Run(r.id));
      ASSERT_TRUE(fs::exists(file));
      EXPECT_EQ(std::string(ThePostaUi().status.GetString()), "图形输出完毕！");
      // The comparison is case-sensitive and follows the proposed names: ".PNG" is checked,
      // whereas ".png" would match none of the branches. "GIF8" covers both GIF87a and GIF89a, and
      // the PNG check skips the signature's non-text first byte.
      const std::string ext = file.extension().string();
      const std::string head = Head(file, 4);
      if (ext == ".bmp") EXPECT_EQ(head.substr(0, 2), "BM");
      if (ext == ".gif") EXPECT_EQ(head.substr(0, 4), "GIF8");
      if (ext == ".PNG") EXPECT_EQ(head.substr(1, 3), "PNG");
      if (ext == ".jpg") EXPECT_EQ(head.substr(0, 2), "\xFF\xD8");
      view->Paint(480, 360);  // the bitmap the view keeps still paints
    } else if (r.action == "play") {
      ASSERT_TRUE(Run(r.id));
      EXPECT_TRUE(TheResultDisplay().deformed.playing);
      EXPECT_FALSE(State(r.id).m_bEnabled) << "playing";
    } else if (r.action == "stop") {
      ASSERT_TRUE(Run(r.id));
      EXPECT_FALSE(TheResultDisplay().deformed.playing);
      EXPECT_FALSE(State(r.id).m_bEnabled) << "stopped";
    } else {
      // A misspelt action fails here instead of passing with nothing tried.
      ADD_FAILURE() << "unknown action " << r.action;
    }
  }
}
