// libFuzzer target of the library import: any bytes as a library file NAME.DKV, every item
// chosen, merged into a small model with two storeys. A refused file must leave the model as it
// was; an accepted one may add anything but must not break the store.
//   KAVEL_FUZZ_WRITE_SEEDS=corpus-libimport build-fuzz/bin/fuzz_libraryimport   (writes seeds)
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "model/interaction.h"
#include "model/modeltables.h"
#include "model/nodes.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/vekstore.h"
#include "frame/framesection.h"
#include "shell/shell.h"
#include "solid/solid.h"
#include "wall/wallkind.h"
#include "import/librarymodel.h"
#include "kavellib/library.h"

namespace {

// Puts the store into the same small state before each input: two storeys of 3 m with their tops
// at 3 and 6, and two nodes on one vertical. Clearing first keeps the result of an input
// independent of those run before it.
void SmallModel() {
  ClearModel(Model());
  SetDefaultSettings(Model());
  Model().storeyConfig.storeyCount = 2;
  Model().storeyConfig.storeyHeight[0] = Model().storeyConfig.storeyHeight[1] = 3;
  Model().storeyConfig.storeyElevation[0] = 3, Model().storeyConfig.storeyElevation[1] = 6;
  AllocateStoreyRecords(3);
  AddNode({0, 0, 0});
  AddNode({0, 0, 3});
}

// A seed: two storeys, three nodes, a member, a wall, a shell, a solid and parameters.
std::vector<uint8_t> Seed(const std::string& path) {
  {
    // The inner block ends with the file closed, so that the read below finds all of it on disk.
    bofstream s;
    s.Open(path.c_str(), "wb");
    s.WriteHeader();
    COrderedVector<DLevelBase> levels;
    // Storey numbers are stored two higher than the model's, so two storeys take four records: k =
    // 3 is storey 1 at elevation 3, k = 4 is storey 2 at elevation 6.
    for (int k = 1; k <= 4; ++k) {
      DLevelBase d;
      d.number = static_cast<int16_t>(k);
      if (k >= 3) d.elevation = static_cast<float>(3 * (k - 2)), d.height = 3;
      levels.Add(d);
    }
    WriteTableSection(s, "LEVELINF", levels);
    COrderedVector<DNodeBase> nodes;
    // The integer divisions spread the nodes over a unit grid: i = 3 gives (1, 1, 0), i = 7 gives
    // (1, 1, 1) and i = 8 gives (0, 0, 2).
    for (int i = 1; i <= 8; ++i) {
      DNodeBase d;
      d.number = i, d.storey = 3, d.layer = 1, d.xyz = {double(i % 2), double((i / 2) % 2), double(i / 4)};
      // Load case 1 refers to load record 1, which is written to NODELOAD below.
      d.loads.Insert(1, 1);
      nodes.Add(d);
    }
    COrderedVector<DNodeLoad> loads;
    DNodeLoad l;
    l.number = 1, l.value[0] = 1;
    loads.Add(l);
    WriteTableSection(s, "NODELOAD", loads);
    WriteTableSection(s, "NODEELEM", nodes);
    COrderedVector<DMaterial> mats;
    DMaterial m;
    m.number = 1, m.name = "C30", m.E = 3e7f;
    mats.Add(m);
    WriteTableSection(s, "MATERIAL", mats);
    COrderedVector<FrameLibRecord> frames;
    FrameLibRecord f;
    f.number = 1, f.storey = 3, f.layer = 1, f.nodeI = 1, f.nodeJ = 2, f.section = 1, f.material = 1;
    // The member names cable 1, but the seed writes no cable table, so the import also meets a
    // reference without a target.
    f.cables.Add(1, 0, 1);
    frames.Add(f);
    COrderedVector<DFrameSect> sects;
    DFrameSect sect;
    sect.number = 1, sect.name = "R";
    sects.Add(sect);
    WriteTableSection(s, "FRAMESEC", sects);
    WriteTableSection(s, "FRAMEELE", frames);
    COrderedVector<DWallBase> walls;
    DWallBase w;
    w.number = 1, w.nodes = {1, 2, 3, 4};
    walls.Add(w);
    WriteTableSection(s, "WALLELEM", walls);
    COrderedVector<DShellBase> shells;
    DShellBase sh;
    // The 0 in fourth place makes this a three-node shell.
    sh.number = 1, sh.nodes = {1, 2, 3, 0};
    shells.Add(sh);
    WriteTableSection(s, "SHELLELE", shells);
    COrderedVector<DSol8rBase> solids;
    DSol8rBase so;
    so.number = 1, so.nodes = {1, 2, 3, 4, 5, 6, 7, 8};
    solids.Add(so);
    WriteTableSection(s, "SOL8RELE", solids);
    DSpectrum sp;
    WriteRecordSection(s, "SPECDATA", sp);
    COrderedVector<DCombFactor> combs;
    DCombFactor c;
    c.factors.Insert(1, 1.2, 0);
    combs.Add(c);
    WriteTableSection(s, "FORCECOM", combs);
    s.Close();
  }
  FILE* f = std::fopen(path.c_str(), "rb");
  std::vector<uint8_t> b;
  if (!f) return b;
  // An int keeps EOF apart from the byte 0xFF, which a binary file may contain.
  int ch;
  while ((ch = std::fgetc(f)) != EOF) b.push_back(static_cast<uint8_t>(ch));
  std::fclose(f);
  return b;
}

}  // namespace

// libFuzzer calls this once, before the first input. The element kinds are registered here because
// the import looks them up and the checks below walk their tables. Seeds are written only when the
// environment variable names a folder.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallFrameKind();
  InstallWallKind();
  InstallShellKind();
  InstallSolidKind();
  if (const char* seeds = std::getenv("KAVEL_FUZZ_WRITE_SEEDS")) {
    std::error_code ec;
    // The overload with an error code does not throw if the folder cannot be made.
    std::filesystem::create_directories(seeds, ec);  // the seed folder may not exist yet
    const std::string path = std::string(seeds) + "/seed.DKV";
    Seed(path);
  }
  return 0;
}

// The importer takes a path, so the bytes go through a file. The model is then rebuilt, the import
// run and the store checked; a trap ends the process, which libFuzzer reports as a crash together
// with the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The process number keeps parallel workers off each other's file; within one process the file
  // is overwritten for each input.
  static const std::string path = "/tmp/fuzz_libimport_" + std::to_string(getpid()) + ".DKV";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  SmallModel();
  // Answers left over from an earlier input would otherwise be used up by this import.
  ScriptedUI().Clear();
  ScriptedUI().choiceAnswers.push_back({});
  // Taken after the rebuild and before the import, as the state a refused file has to leave
  // behind.
  const int storeys = Model().storeyConfig.storeyCount, nodes = Model().nodes.GetCount();
  LibraryModel store;
  if (!store.ImportLibraryFile(path.c_str()) &&
      (Model().nodes.GetCount() != nodes || Model().storeyConfig.storeyCount != storeys))
    __builtin_trap();
  // Every element names existing nodes.
  for (int p = 0; p < ShellData().table.GetCount(); ++p)
    for (int i = 0; i < ShellData().table.GetAt(p)->CornerCount(); ++i)
      if (!Model().nodes.IsValidID(ShellData().table.GetAt(p)->nodes[i])) __builtin_trap();
  // Unlike a shell's used corners, a solid's node list may hold 0 for an empty position, so only
  // nonzero numbers must exist.
  for (int p = 0; p < SolidData().table.GetCount(); ++p)
    for (int32_t n : SolidData().table.GetAt(p)->nodes)
      if (n != 0 && !Model().nodes.IsValidID(n)) __builtin_trap();
  // The store and the scripted answers outlive the call, so both are emptied to keep memory from
  // building up over many inputs.
  ScriptedUI().Clear();
  ClearModel(Model());
  return 0;
}
