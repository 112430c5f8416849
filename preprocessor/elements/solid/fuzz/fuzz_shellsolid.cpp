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

#include "app/fuzz/projectfuzz.h"
#include "app/interaction.h"
#include "app/modeltables.h"
#include "app/projectfile.h"
#include "app/settings.h"
#include "app/tables.h"
#include "elements/shell/shell.h"
#include "elements/solid/solid.h"

static std::vector<uint8_t> SeedModel() {
  ClearModel();
  SetDefaultSettings();
  std::strcpy(g_ProjectData.jobName, "SEED");
  MaterialRecord m;
  g_MaterialArray.Add(m);
  g_CurrentProperty.material = 1;
  int a = AddNode({0, 0, 0}), b = AddNode({1, 0, 0}), c = AddNode({1, 1, 0}), d = AddNode({0, 1, 0});
  int s = AddShell(a, b, c, d);
  ShellLoad L;
  L.P[0] = 2;
  L.S[3] = 1;
  ShellTable.GetByID(s)->loads.SetCaseValue(LoadCaseEntry::WithNumber(2, FindOrAddShellLoad(L)));
  ShellCaseItem it;
  it.loadCase = 3, it.coef = 0.8f;
  ShellTable.GetByID(s)->shapeCoefs.SetItem(it);
  g_SolidInput.genMode = 3;
  g_SolidInput.layers = 1;
  const int face[4] = {a, b, c, d};
  ExtrudeFace(face);
  SolidLoad P;
  P.P[16] = 5;
  SolidTable.GetAt(0)->loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddSolidLoad(P)));
  return BuildProjectImage();
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallShellKind();
  InstallSolidKind();
  const std::string seeds = FuzzSeedDir();
  EnterFuzzScratchDir("fuzzshs");
  if (!seeds.empty()) {
    WriteFuzzSeed(seeds, "shellsolid685.prj", SeedModel());
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzProjectImage(data, size, [] { return g_ProjectData.jobName[0] || ShellTable.GetCount() || SolidTable.GetCount(); });
}
