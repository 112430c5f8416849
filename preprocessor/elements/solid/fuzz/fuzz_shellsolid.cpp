// libFuzzer target: a project file of arbitrary bytes read into the model store with the shell
// and solid sections in place. The reader must accept or refuse it (leaving an empty, unnamed
// model) without reading out of bounds or allocating absurdly; an accepted file is written
// again, read again and written once more to the same bytes. With KAVEL_FUZZ_WRITE_SEEDS=DIR
// the target writes a small model (a loaded slab with a shape coefficient, a loaded 20-node
// solid) into DIR and exits.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/fuzz/projectfuzz.h"
#include "model/interaction.h"
#include "model/modeltables.h"
#include "model/projectfile.h"
#include "model/settings.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "shell/shell.h"
#include "solid/solid.h"

static std::vector<uint8_t> SeedModel() {
  StartSeedModel();
  int a = AddNode({0, 0, 0}), b = AddNode({1, 0, 0}), c = AddNode({1, 1, 0}), d = AddNode({0, 1, 0});
  int s = AddShell(a, b, c, d);
  ShellLoad L;
  L.P[0] = 2;
  L.S[3] = 1;
  ShellData().table.GetByID(s)->loads.SetCaseValue(LoadCaseEntry::WithNumber(2, FindOrAddShellLoad(L)));
  ShellCaseItem it;
  it.loadCase = 3, it.coef = 0.8f;
  ShellData().table.GetByID(s)->shapeCoefs.SetItem(it);
  SolidData().input.genMode = 3;
  SolidData().input.layers = 1;
  const int face[4] = {a, b, c, d};
  ExtrudeFace(face);
  SolidLoad P;
  P.P[16] = 5;
  SolidData().table.GetAt(0)->loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddSolidLoad(P)));
  return BuildProjectImage();
}

static void InstallKinds() {
  InstallShellKind();
  InstallSolidKind();
}

KAVEL_PROJECT_FUZZ_TARGET(InstallKinds, "fuzzshs", "shellsolid685.prj", SeedModel, [] {
  return Model().project.jobName[0] || ShellData().table.GetCount() || SolidData().table.GetCount();
})
