// libFuzzer target: a project file of arbitrary bytes read into the model store with the
// beam-column section in place. The reader must accept or refuse it (leaving an empty, unnamed
// model) without reading out of bounds, overflowing or allocating absurdly; an accepted file is
// written again, read again and written once more to the same bytes. With
// KAVEL_FUZZ_WRITE_SEEDS=DIR the target writes a small frame model (columns, a beam with a
// cable, releases and a load) into DIR and exits.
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
#include "frame/frameelement.h"
#include "frame/framegen.h"
#include "frame/framesection.h"

static std::vector<uint8_t> SeedModel() {
  StartSeedModel();
  SectRecord s;
  Model().sections.Add(s);
  Model().currentProperty.section = 1;
  int a = AddNode({0, 0, 0}), b = AddNode({0, 0, 3}), c = AddNode({6, 0, 3});
  AddFrameSplitAtNodes(a, b);
  int e = AddFrameElement(b, c, false);
  FrameElement& f = *FrameData().table.GetByID(e);
  f.cables.push_back({1, 0, 6});
  f.releases[1] = 100;
  FrameLoad L;
  L.t1 = 5;
  double p[3] = {0, 2, 6}, v[3] = {1, 3, 1};
  L.distributed[2].AddPolyline(3, p, v, 0);
  f.loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddFrameLoad(L)));
  return BuildProjectImage();
}

KAVEL_PROJECT_FUZZ_TARGET(InstallFrameKind, "fuzzfrm", "frames685.prj", SeedModel,
                          [] { return Model().project.jobName[0] || FrameData().table.GetCount() != 0; })
