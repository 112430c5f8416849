// A simply supported square slab written by Vek's SHELL segment, run through the analysis core:
// the centre deflection against the series solution of the plate.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "model/tables.h"
#include "model/vekstore.h"
#include "shell/shell.h"
#include "model/tests/jobresults.h"
#include "model/tests/vektest.h"

namespace {

// WriteShellSegment writes to a FILE*, so its output is captured as a string that the test can
// append to the sections it writes itself.
std::string ShellSegmentText() {
  return CaptureFile([](std::FILE* f) { WriteShellSegment(f, nullptr); });
}

}  // namespace

class ShellCore : public VekStoreTest {
 protected:
  void SetUp() override {
    InstallShellKind();
    VekStoreTest::SetUp();
    // Settings are put back to their defaults so that thickness or load values set by one test
    // don't carry over into the next.
    ShellData().settings = ShellSettings();
  }
};

TEST_F(ShellCore, SimplySupportedSlabDeflection) {
  MaterialRecord m;
  m.name = "C30";
  m.grade = 30;
  m.E = 3e7;
  m.nu = 0.2;
  Model().materials.Add(m);
  // Material numbers are 1-based, so the record just added to the list is number 1.
  Model().currentProperty.material = 1;
  // The series value covers the pressure q alone, so weight from the materials must stay out of
  // the load.
  Model().project.SelfWeightFromMaterials = 0;
  ShellData().settings.type = 0;
  const double a = 4, q = 10, h = 0.2;
  for (float& t : ShellData().settings.thickness) t = static_cast<float>(h);
  // An even division puts a node at the centre: the spacing is 4 / 8 = 0.5, so x = y = 2 is a grid
  // point. With an odd n the search below would leave centre at 0.
  const int n = 8;
  const double P[4][3] = {{0, 0, 0}, {a, 0, 0}, {a, a, 0}, {0, a, 0}};
  // The grid generator asks for its divisions through the user interface, so the answer has to be
  // queued before the call.
  ui().textAnswers.push_back(FormatC("%d %d", n, n));
  ASSERT_TRUE(GenerateShellGrid(P));
  ASSERT_EQ(ShellData().table.GetCount(), n * n);
  ShellData().settings.loadDef.kind = 1;
  for (int k = 0; k < 4; ++k) ShellData().settings.loadDef.values[k] = q;
  for (int p = 0; p < ShellData().table.GetCount(); ++p) ShellData().table.GetAt(p)->selected = 1;
  ApplyShellLoad();

  std::string t = FormatC("SYSTEM\nN=%d L=1\n\nJOINT\n", Model().nodes.GetCount());
  int centre = 0;
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    const ModelNode* v = Model().nodes.GetAt(p);
    t += FormatC("%d C=%.10g %.10g %.10g\n", v->number, v->x, v->y, v->z);
    if (std::fabs(v->x - a / 2) < 1e-9 && std::fabs(v->y - a / 2) < 1e-9) centre = v->number;
  }
  // Simple supports on the edges; in-plane freedoms held everywhere (pure bending).
  t += "\nRESTRAINT\n";
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    const ModelNode* v = Model().nodes.GetAt(p);
    const bool edge = v->x < 1e-9 || v->y < 1e-9 || v->x > a - 1e-9 || v->y > a - 1e-9;
    // The two bending rotations are free at every node, and the rotation about the normal is held.
    // Deflection is held on the edges only.
    t += FormatC("%d R=1 1 %d 0 0 1\n", v->number, edge ? 1 : 0);
  }
  t += ShellSegmentText();
  // The temporary stream closes at the end of this statement, so JOB is complete on disk before
  // the core starts.
  std::ofstream("JOB", std::ios::binary) << t;
  const int st = std::system((std::string("LC_ALL=C ") + KAVELCORE + " JOB > run.out 2>&1").c_str());
  // The exit status has a meaning only after a normal exit, so this is tested first. The second
  // check prints the core's output and the job text on failure.
  ASSERT_TRUE(WIFEXITED(st));
  ASSERT_EQ(WEXITSTATUS(st), 0) << SlurpFile("run.out") << t;
  // w = 0.00406 q a^4 / D at the centre of a simply supported square plate.
  const double D = m.E * h * h * h / (12 * (1 - m.nu * m.nu));
  // With these numbers D = 3e7 * 0.008 / (12 * 0.96) = 20833 and w is about 0.000499.
  const double w = 0.00406235 * q * a * a * a * a / D;
  // Only the size is compared, since the sign depends on the load direction. The 3 percent margin
  // leaves room for the error of the 8 by 8 mesh.
  EXPECT_NEAR(std::fabs(JobDisplacement(centre, 2)) / w, 1.0, 0.03);
}
