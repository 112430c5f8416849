// Posta's window program headless: the view's DXF and clipboard commands through the main frame,
// with the save dialog answered by the scripted backend.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "view/DxfExport.h"
#include "view/MetafileExport.h"
#include "platform/tests/emfread.h"
#include "view/PictureExport.h"
#include "app/PostaApp.h"
#include "doc/ModelStore.h"
#include "doc/PostaDoc.h"
#include "doc/PostaObjects.h"
#include "kavellib/library.h"
#include "app/PostaView.h"
#include "base/profile.h"
#include "view/tests/SceneFixture.h"
#include "doc/Settings.h"
#include "ui/clipboard.h"
#include "ui/testhooks.h"

namespace fs = std::filesystem;

// Posta started on the sample building through the scripted backend, its view painted at 400 x 300;
// each test gets its own settings folder under the job.
class PostaOnSample : public ::testing::Test {
 protected:
  void Start(const char* cfgName) {
    if (!fs::exists(std::string(KAVEL_TEST_BINARY_DIR) + "/bin/kavelrun")) GTEST_SKIP() << "analysis chain not built";
    job = scenefx::RunSample("building", "BUILD3");
    ASSERT_FALSE(job.empty());
    cfg = job / (cfgName + std::to_string(::getpid()));
    ::setenv("XDG_CONFIG_HOME", cfg.string().c_str(), 1);
    fs::create_directories(cfg);
    hooks.m_quiet = true;
    AfxSetBackend(&hooks);
    app = std::make_unique<CPostaApp>();
    const std::string sys = (job / "BUILD3.SYS").string();
    char* argv[] = {(char*)"posta", (char*)sys.c_str()};
    app->SetArgs(2, argv);
    ASSERT_TRUE(app->InitInstance());
    frame = dynamic_cast<CFrameWnd*>(app->m_pMainWnd);
    ASSERT_TRUE(frame);
    view = dynamic_cast<CPostaView*>(frame->GetActiveView());
    ASSERT_TRUE(view);
  }
  void TearDown() override {
    if (frame) frame->SendMessage(WM_CLOSE);
    if (app) app->ExitInstance();
    app.reset();
    SetPostaUi(nullptr);
    AfxSetBackend(nullptr);
  }
  fs::path job, cfg;
  CScriptedBackend hooks;
  std::unique_ptr<CPostaApp> app;
  CFrameWnd* frame = nullptr;
  CPostaView* view = nullptr;
};

TEST_F(PostaOnSample, DxfAndClipboardCommandsOfTheView) {
  Start("cfg_");
  if (IsSkipped() || HasFatalFailure()) return;
  {
    view->Paint(400, 300);
    // 228: the save dialog, then the next paint writes the drawing.
    const std::string out = (cfg / "view.dxf").string();
    fs::create_directories(cfg);
    hooks.m_fileAnswers.push_back(out.c_str());
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(kCmdExportDxf, 0), 0);
    ASSERT_EQ(hooks.m_fileDialogsShown.size(), 1u);
    EXPECT_EQ(std::string(hooks.m_fileDialogsShown[0].m_defExt), "dxf");
    EXPECT_EQ(std::string(hooks.m_fileDialogsShown[0].m_filter), kDxfDialogFilter);
    EXPECT_FALSE(hooks.m_fileDialogsShown[0].m_bOpen);
    EXPECT_TRUE(DxfWriting());
    view->Paint(400, 300);
    EXPECT_FALSE(DxfWriting());
    EXPECT_EQ(LastViewDxfOutcome(), 1);
    EXPECT_EQ(std::string(frame->m_wndStatusBar.GetPaneText(0)), "DXF文件输出完毕!");
    std::ifstream f(out);
    std::string first;
    std::getline(f, first);
    EXPECT_EQ(first, "  0");
    // A cancelled dialog does nothing.
    hooks.m_fileAnswers.push_back("");
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(kCmdExportDxf, 0), 0);
    EXPECT_FALSE(DxfWriting());
    // 32882: the view's picture on the clipboard.
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(kCmdCopyBitmap, 0), 0);
    const std::vector<uint8_t>* dib = GetClipboardData(CF_DIB);
    ASSERT_NE(dib, nullptr);
    ASSERT_GE(dib->size(), 40u);
    EXPECT_EQ((*dib)[4] | (*dib)[5] << 8, 400);
    EXPECT_EQ(std::string(frame->m_wndStatusBar.GetPaneText(0)), "图形输出完毕！");
  }
}

// 32885 through the save dialog (extension, default name, filter, overwrite prompt), cancel, and
// 32884 onto the clipboard; both files read back by the test's record reader.
TEST_F(PostaOnSample, ClosingTheWindowLetsTheJobGo) {
  Start("cfg_close_");
  if (IsSkipped() || HasFatalFailure()) return;
  ASSERT_GT(ModelStore().nodes.GetCount(), 0);
  const std::string ini = PostaProfile().GetPath().GetString();
  fs::remove(ini);
  // The main window closed as a user would: the document keeps the display settings for the next
  // start and releases the model it read.
  frame->SendMessage(WM_CLOSE);
  EXPECT_FALSE(frame->m_hWnd);
  frame = nullptr;
  EXPECT_EQ(ModelStore().nodes.GetCount(), 0);
  EXPECT_FALSE(std::string(CProfile(ini.c_str()).GetString("Settings", "CurPlane")).empty());
}

TEST_F(PostaOnSample, MetafileCommandsOfTheView) {
  Start("cfgemf_");
  if (IsSkipped() || HasFatalFailure()) return;
  {
    view->Paint(400, 300);
    const fs::path out = cfg / "view.emf";
    hooks.m_fileAnswers.push_back(out.string().c_str());
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(kCmdExportMetafile, 0), 0);
    ASSERT_EQ(hooks.m_fileDialogsShown.size(), 1u);
    const CFileDialog& fd = hooks.m_fileDialogsShown[0];
    EXPECT_EQ(std::string(fd.m_defExt), "emf");
    EXPECT_EQ(std::string(fd.m_fileName), "图片1.emf");
    EXPECT_EQ(std::string(fd.m_filter), "Window 增强型图元文件(*.emf)|*.emf||");
    EXPECT_TRUE(fd.m_flags & OFN_OVERWRITEPROMPT);
    EXPECT_FALSE(fd.m_bOpen);
    EXPECT_EQ(std::string(frame->m_wndStatusBar.GetPaneText(0)), "图形输出完毕！");
    std::ifstream f(out, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(f), {}};
    const emfread::Metafile m = emfread::Read(bytes);
    ASSERT_EQ(m.error, "");
    EXPECT_EQ(m.description, std::u16string(u"EMFfile\0\0", 9));
    EXPECT_GT(m.segments.size(), 10u);
    EXPECT_EQ(m.frame[2], (400 * 2540 + 48) / 96);
    // Cancel: nothing written.
    fs::remove(out);
    hooks.m_fileAnswers.push_back("");
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(kCmdExportMetafile, 0), 0);
    EXPECT_FALSE(fs::exists(out));
    // 32884: the clipboard holds the metafile.
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(kCmdCopyMetafile, 0), 0);
    const std::vector<uint8_t>* clip = GetClipboardData(CF_ENHMETAFILE);
    ASSERT_NE(clip, nullptr);
    const emfread::Metafile c = emfread::Read(*clip);
    EXPECT_EQ(c.error, "");
    EXPECT_EQ(c.description, std::u16string(u"EMF\0\0", 5));
    EXPECT_EQ(c.segments.size(), m.segments.size());
  }
}

// 57607 and 57609 through the main frame onto the scripted backend's A4 page at 100 dpi (827 x
// 1169, another aspect than the 400 x 300 window). Hidden-line drawing prints through the bitmap
// on white paper; the print ends with a new frame asked for. The preview takes the bitmap width
// from the window, resizing during it asks for no frame, and closing it asks for one.
TEST_F(PostaOnSample, PrintAndPrintPreviewOfTheView) {
  Start("cfgprint_");
  if (IsSkipped() || HasFatalFailure()) return;
  {
    PostaSettings().options.hide = 1;
    PostaSettings().colors.colorBack = RGB(10, 20, 30);
    view->Paint(400, 300);
    ASSERT_FALSE(view->Scene().NeedsRebuild());

    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT, 0), 0);
    ASSERT_EQ(hooks.m_printRequests, std::vector<int>{0});
    ASSERT_EQ(hooks.m_printedPage.Width(), 827);
    EXPECT_EQ(hooks.m_printedPage.GetPixel(2, 2), RGB(255, 255, 255));
    // The page's bitmap is half the page wide (the memory budget of any test machine is larger).
    EXPECT_EQ(view->Scene().Bitmap().Width(), 827 / 2);
    EXPECT_TRUE(view->Scene().NeedsRebuild());
    EXPECT_EQ(PostaSettings().options.hide, 1);
    view->Paint(400, 300);
    EXPECT_EQ(view->m_backing.GetPixel(2, 2), RGB(10, 20, 30));

    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT_PREVIEW, 0), 0);
    ASSERT_EQ(hooks.m_printRequests, (std::vector<int>{0, 1}));
    EXPECT_TRUE(view->InPrintPreview());
    EXPECT_EQ(view->Scene().Bitmap().Width(), 400);
    EXPECT_EQ(view->Scene().Bitmap().Height(), 400 * 1169 / 827);
    EXPECT_FALSE(view->Scene().NeedsRebuild());
    view->SendMessage(WM_SIZE, 0, MAKELPARAM(500, 350));
    EXPECT_FALSE(view->Scene().NeedsRebuild());
    hooks.ClosePreview();
    EXPECT_FALSE(view->InPrintPreview());
    EXPECT_TRUE(view->Scene().NeedsRebuild());
    view->Paint(500, 350);
    ASSERT_FALSE(view->Scene().NeedsRebuild());
    view->SendMessage(WM_SIZE, 0, MAKELPARAM(400, 300));
    EXPECT_TRUE(view->Scene().NeedsRebuild());
  }
}

// Posta started from Vek or the desktop on a job whose system file is damaged: the coded message in a
// message box (not only a line on the terminal) and a window. With the library file the model comes
// up without results; without it the job cannot be read and the program comes up empty.
TEST(PostaStart, DamagedSystemFileIsToldInAMessageBoxAndAWindowComesUp) {
  if (!fs::exists(std::string(KAVEL_TEST_BINARY_DIR) + "/bin/kavelrun")) GTEST_SKIP() << "analysis chain not built";
  const fs::path sample = scenefx::RunSample("building", "BUILD3");
  ASSERT_FALSE(sample.empty());
  for (const bool library : {true, false}) {
    const fs::path job = fs::temp_directory_path() / ("posta_damaged_sys_" + std::to_string(::getpid()));
    fs::remove_all(job);
    fs::copy(sample, job);
    fs::resize_file(job / "BUILD3.SYS", 100);
    if (library) {
      // A library file of one node: the model Posta shows without the job's record.
      CSortedIDVector<DNodeBase> nodes;
      DNodeBase node;
      node.number = 1;
      nodes.Add(node);
      bofstream s((job / "BUILD3.DKV").string().c_str());
      s.WriteHeader();
      WriteTableSection(s, "NODEELEM", nodes);
      ASSERT_TRUE(s.Close());
    }
    ::setenv("XDG_CONFIG_HOME", (job / "cfg").string().c_str(), 1);
    CScriptedBackend hooks;
    hooks.m_quiet = true;
    AfxSetBackend(&hooks);
    {
      CPostaApp app;
      const std::string sys = (job / "BUILD3.SYS").string();
      char* argv[] = {(char*)"posta", (char*)sys.c_str()};
      app.SetArgs(2, argv);
      ASSERT_TRUE(app.InitInstance()) << library;
      auto* frame = dynamic_cast<CFrameWnd*>(app.m_pMainWnd);
      ASSERT_TRUE(frame) << library;
      EXPECT_NE(hooks.m_shownCmd, -1) << library << ": the main window is shown";
      ASSERT_EQ(hooks.m_messages.size(), 1u) << library;
      EXPECT_EQ(hooks.m_messages[0].str(),
                "LIB-09 不正确的 NAME.SYS 文件: " + sys + "\n分析结果系统文件或方程号文件已损坏，无法读取分析结果！")
          << library;
      EXPECT_EQ(ModelStore().nodes.GetCount() > 0, library);
      EXPECT_FALSE(TheResult().IsBound()) << library;
      frame->SendMessage(WM_CLOSE);
      app.ExitInstance();
    }
    SetPostaUi(nullptr);
    AfxSetBackend(nullptr);
    fs::remove_all(job);
  }
}
