// The DXF writer's file handling: the drawing replaces its target only when complete, a failed
// or abandoned output leaves no file and keeps an older one, and a full file system is reported.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "gdi/dxfwriter.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
  fs::path dir;
  Folder() {
    dir = fs::temp_directory_path() / ("dxfwriter_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Folder() { fs::remove_all(dir); }
  std::string operator/(const char* name) const { return (dir / name).string(); }
  size_t Count() const { return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator())); }
};

std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void Spit(const std::string& path, const char* text) { std::ofstream(path, std::ios::binary) << text; }

// One small drawing: header, layers, a line, the end.
void WriteDrawing(DxfWriter& w, int lines) {
  DxfWriter::ScreenRect r;
  r.right = 100, r.bottom = 80;
  w.WriteScreenHeaderSection(r);
  w.WriteScreenTablesSection(DxfScreenLayers(), r);
  w.WriteBlocksSection();
  w.BeginEntities();
  for (int i = 0; i < lines; ++i) w.ScreenLine(0, 0, 10, i, "FORCE");
}

TEST(DxfWriterFile, ScratchFileRenamedOnlyWhenComplete) {
  Folder f;
  const std::string path = f / "view.dxf";
  Spit(path, "OLD");
  DxfWriter w;
  ASSERT_EQ(w.Open(path.c_str()), 1);
  WriteDrawing(w, 3);
  // While the drawing is written the old file is untouched and the scratch file sits beside it.
  EXPECT_EQ(Slurp(path), "OLD");
  EXPECT_TRUE(fs::exists(path + ".~wr"));
  ASSERT_TRUE(w.Finish());
  EXPECT_FALSE(w.IsOpen());
  const std::string text = Slurp(path);
  EXPECT_EQ(text.rfind("  0\nSECTION\n  2\nHEADER\n", 0), 0u);
  const std::string end = "  0\nENDSEC\n  0\nEOF\n";
  ASSERT_GT(text.size(), end.size());
  EXPECT_EQ(text.substr(text.size() - end.size()), end);
  EXPECT_NE(text.find("  0\nLINE\n  8\nFORCE\n 10\n0\n 20\n80\n 11\n10\n 21\n78\n"), std::string::npos);
  EXPECT_EQ(f.Count(), 1u);
  EXPECT_TRUE(w.Finish());  // nothing open: nothing to do
}

TEST(DxfWriterFile, AbandonedOutputsLeaveNoFile) {
  Folder f;
  const std::string a = f / "a.dxf", b = f / "b.dxf";
  Spit(a, "OLD");
  {
    DxfWriter w;
    ASSERT_EQ(w.Open(a.c_str()), 1);
    WriteDrawing(w, 2);
    // Opening again drops the first output unfinished: no half drawing replaces the old file.
    ASSERT_EQ(w.Open(b.c_str()), 1);
    EXPECT_EQ(Slurp(a), "OLD");
    WriteDrawing(w, 1);
  }  // the writer goes with the output still open
  EXPECT_FALSE(fs::exists(b));
  EXPECT_EQ(f.Count(), 1u);
  int depth = 1;
  DxfWriter w;
  w.depthBufferFlag = &depth;
  ASSERT_EQ(w.Open(b.c_str()), 1);
  EXPECT_EQ(depth, 0);
  w.Abandon();
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(f.Count(), 1u);
}

TEST(DxfWriterFile, TargetsThatCannotBeWrittenAreRefused) {
  Folder f;
  fs::create_directories(f.dir / "sub");
  DxfWriter w;
  for (const std::string& p : {f / "missing/x.dxf", f / "sub", std::string("/dev/null"), std::string("")}) {
    EXPECT_EQ(w.Open(p.c_str()), 0) << p;
    EXPECT_FALSE(w.IsOpen());
    EXPECT_FALSE(w.LastError().empty()) << p;
  }
  if (::geteuid() != 0) {  // root writes read-only files anyway
    const std::string ro = f / "ro.dxf";
    Spit(ro, "OLD");
    ::chmod(ro.c_str(), 0444);
    EXPECT_EQ(w.Open(ro.c_str()), 0);
    EXPECT_EQ(Slurp(ro), "OLD");
  }
  EXPECT_FALSE(fs::exists(f.dir / "sub.~wr"));
  EXPECT_TRUE(fs::exists("/dev/null"));
}

TEST(DxfWriterFile, LinkIsFollowedToTheFileItNames) {
  Folder f;
  const std::string real = f / "real.dxf", link = f / "link.dxf";
  Spit(real, "OLD");
  fs::create_symlink(real, link);
  DxfWriter w;
  ASSERT_EQ(w.Open(link.c_str()), 1);
  WriteDrawing(w, 1);
  ASSERT_TRUE(w.Finish());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_NE(Slurp(real).find("EOF"), std::string::npos);
}

// A file-size limit makes the writes fail as a full disk does (EFBIG instead of ENOSPC). The
// drawing runs in a child so that the limit does not touch the test process.
TEST(DxfWriterFile, FailedWriteIsReportedAndLeavesTheOldFile) {
  Folder f;
  const std::string path = f / "big.dxf";
  Spit(path, "OLD");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit lim{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    DxfWriter w;
    if (w.Open(path.c_str()) != 1) ::_exit(3);
    WriteDrawing(w, 2000);
    const bool ok = w.Finish();
    ::_exit(ok ? 0 : w.LastError().find("write") == 0 ? 1 : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(Slurp(path), "OLD");
  EXPECT_EQ(f.Count(), 1u);
}

}  // namespace
