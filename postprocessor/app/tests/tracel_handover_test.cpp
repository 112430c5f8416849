// The hand-over of picked nodes to the curve viewer, with both programs running: Posta finds no
// Tracel, starts one (the start is redirected to the headless viewer beside the tests), sends it
// the job and the node, and the viewer draws that node's curve of the chosen direction and kind.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "doc/PostaObjects.h"
#include "app/TracelHandOver.h"
#include "ipc/ipc.h"
#include "tools/SampleJob.h"

namespace fs = std::filesystem;

TEST(TracelHandOver, ResponseKindMovesToOneTheJobHolds) {
  struct Row {
    int kind, flags, expected;
  };
  const Row rows[] = {{1, 7, 1}, {2, 7, 2}, {3, 7, 3}, {1, 6, 2}, {2, 5, 3},
                      {2, 1, 1}, {3, 3, 1}, {1, 4, 3}, {3, 2, 1}};
  for (const Row& r : rows) EXPECT_EQ(AdjustResponseKind(r.kind, r.flags), r.expected) << r.kind << " " << r.flags;
}

TEST(TracelHandOver, PickedNodeStartsTracelWhichDrawsItsCurve) {
  const std::string peer = std::string(KAVEL_TEST_BINARY_DIR) + "/bin/tracel_peer";
  if (!fs::exists(peer)) GTEST_SKIP() << "the headless curve viewer is not built";
  const fs::path dir = fs::temp_directory_path() / ("postatracel_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "ipc");
  fs::permissions(dir / "ipc", fs::perms::owner_all);
  ::setenv("KAVEL_IPC_DIR", (dir / "ipc").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (dir / "cfg").c_str(), 1);
  SampleJobSpec spec;
  spec.kinds = 7;
  ASSERT_TRUE(WriteSampleJob(dir.string(), "SAMPLE", spec));
  const std::string sys = (dir / "SAMPLE.SYS").string();
  const std::string out = (dir / "peer.out").string();
  ::setenv("POSTA_PEER_OUT", out.c_str(), 1);

  ASSERT_EQ(FindTracelWindow(), 0u) << "no viewer runs yet";
  std::vector<std::string> starts;
  pid_t child = -1;
  SetProgramStarter([&](const std::string& program, const std::string& argument) {
    starts.push_back(program + " " + argument);
    child = ::fork();
    if (child == 0) {
      ::execl(peer.c_str(), peer.c_str(), argument.c_str(), (char*)nullptr);
      ::_exit(127);
    }
    return child > 0;
  });
  // X, Y, Z translations' root sum of squares, accelerations: lParam (3 << 16) | 6.
  TheResponseChoice() = {6, 3};
  int sent = HandOverNodeToTracel(4, CString(sys.c_str()));
  // A viewer slower than the 300 ms wait drops the first node; the next pick finds it running.
  for (int i = 0; i < 100 && !sent; ++i) {
    ::usleep(50000);
    if (FindTracelWindow()) sent = HandOverNodeToTracel(4, CString(sys.c_str()));
  }
  SetProgramStarter(nullptr);
  EXPECT_EQ(sent, 1);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0], (fs::path(KAVEL_TEST_BINARY_DIR) / "bin" / "tracel").string() + " " + sys);
  int status = -1;
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::ifstream in(out);
  int node = 0, direction = -1, kind = 0, points = 0;
  std::string path;
  in >> node >> direction >> kind >> points >> path;
  EXPECT_EQ(node, 4);
  EXPECT_EQ(direction, 6);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(points, spec.steps);
  EXPECT_EQ(path, sys);
  ::unsetenv("KAVEL_IPC_DIR");
  ::unsetenv("POSTA_PEER_OUT");
  fs::remove_all(dir);
}
