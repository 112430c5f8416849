// libFuzzer target: a library file of arbitrary bytes read into every kind of table. The reader
// must refuse or accept it without reading out of bounds, overflowing or allocating absurdly.
#include <cstdint>
#include <cstdio>

#include "kavellib/blockvector.h"
#include "kavellib/library.h"
#include "kavellib/records.h"

namespace {

// Feeds one block of arbitrary bytes to the library reader and checks what it accepted. The tables
// and single records are registered under their section tags, the bytes are opened as an in-memory
// file, and one serial Read fills whatever sections it finds. An accepted file is then walked for
// consistency, and a mismatch traps so that the fuzzer reports a crash.
struct Tables {
  CSortedIDVector<DLevelBase> levels{0, 128};
  CSortedIDVector<DLayerBase> layers{0, 128};
  CSortedIDVector<DMaterial> materials{0, 128};
  CSortedIDVector<DNodeBase> nodes{0, 128};
  CSortedIDVector<DNodeLoad> nodeLoads{0, 128};
  CSortedIDVector<DNodeMass> masses{0, 128};
  CSortedIDVector<DNodeSpring> springs{0, 128};
  COrderedVector<DNodeDisplacement> disps{0, 128};
  CSortedIDVector<DFrameLoad> frameLoads{0, 128};
  CSortedIDVector<DFrameSect> frameSects{0, 128};
  CSortedIDVector<FrameLibRecord> frames{0, 128};
  CSortedIDVector<DTightWire> cables{0, 128};
  CSortedIDVector<DSframeSect> sframeSects{0, 128};
  CSortedIDVector<DSframeBase> sframes{0, 128};
  CSortedIDVector<DVframeSect> vframeSects{0, 128};
  CSortedIDVector<DTrussBase> trusses{0, 128};
  CSortedIDVector<DCframeBase> cframes{0, 128};
  CSortedIDVector<DCframeLoad> cframeLoads{0, 128};
  CSortedIDVector<DPipeBase> pipes{0, 128};
  CSortedIDVector<DPipeSect> pipeSects{0, 128};
  CSortedIDVector<DPlaneBase> planes{0, 128};
  CSortedIDVector<DPlaneLoad> planeLoads{0, 128};
  CSortedIDVector<DThreedBase> threeds{0, 128};
  CSortedIDVector<DS16Base> s16s{0, 128};
  CSortedIDVector<DSol21Load> solidLoads{0, 128};
  CSortedIDVector<DSol21Base> sol21s{0, 128};
  CSortedIDVector<DSol8rBase> sol8rs{0, 128};
  CSortedIDVector<DWallLoad> wallLoads{0, 128};
  CSortedIDVector<DWallBase> walls{0, 128};
  CSortedIDVector<DShellLoad> shellLoads{0, 128};
  CSortedIDVector<DShellBase> shells{0, 128};
  COrderedVector<DSpectrumDir> specDirs{0, 128};
  CSortedIDVector<DSpectrumCurve> specCurves{0, 128};
  COrderedVector<DCombFactor> combs{0, 128};
  CSortedIDVector<DHistoryCurve> histCurves{0, 128};
  COrderedVector<DHistoryLoad> histLoads{0, 128};
  CSortedIDVector<DFrameForce> forces{0, 128};
  DSpectrum spectrum;
  DEigen eigen;
  DReinforce reinforce;
  DHistory history;
  DCommonData common;

  // The reader fills and clears these members through its entries, so this object must stay alive
  // and in place while the reader is used. A section whose tag is not registered is only skipped
  // by its length, so a new kind of table needs both a member and a tag here to have its decoding
  // exercised.
  void Register(DLibraryReader& r) {
    r.AddTable("LEVELINF", levels), r.AddTable("LAYERINF", layers), r.AddTable("MATERIAL", materials);
    r.AddTable("NODEELEM", nodes), r.AddTable("NODELOAD", nodeLoads), r.AddTable("NODEMASS", masses);
    r.AddTable("NODESPRI", springs), r.AddTable("NODEDISP", disps), r.AddTable("FRAMELOA", frameLoads);
    r.AddTable("FRAMESEC", frameSects), r.AddTable("FRAMEELE", frames), r.AddTable("FRAMETIW", cables);
    r.AddTable("SFRAMSEC", sframeSects), r.AddTable("SFRAMELE", sframes), r.AddTable("VFRAMSEC", vframeSects);
    r.AddTable("TRUSSELE", trusses), r.AddTable("CFRAMELE", cframes), r.AddTable("CFRAMLOA", cframeLoads);
    r.AddTable("PIPEELEM", pipes), r.AddTable("PIPESECT", pipeSects), r.AddTable("PLANEELE", planes);
    r.AddTable("PLANELOA", planeLoads), r.AddTable("THREEELE", threeds), r.AddTable("S16ELEME", s16s);
    r.AddTable("SOL21LOA", solidLoads), r.AddTable("SOL21ELE", sol21s), r.AddTable("SOL8RELE", sol8rs);
    r.AddTable("WALLLOAD", wallLoads), r.AddTable("WALLELEM", walls), r.AddTable("SHELLLOA", shellLoads);
    r.AddTable("SHELLELE", shells), r.AddTable("SPECTDIR", specDirs), r.AddTable("SPECCURV", specCurves);
    r.AddTable("FORCECOM", combs), r.AddTable("HISTCURV", histCurves), r.AddTable("HISTLOAD", histLoads);
    r.AddTable("FORCEREC", forces);
    // These tags go with one object each instead of a table, but the reader finds them by the same
    // tag search.
    r.AddRecord("SPECDATA", spectrum), r.AddRecord("EIGENCOM", eigen), r.AddRecord("REINCOMM", reinforce);
    r.AddRecord("HISTCOMM", history), r.AddRecord("COMMDATA", common);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The cast only satisfies fmemopen's parameter type; mode "rb" does not write to the fuzzer's
  // input, which must stay unchanged.
  FILE* fp = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!fp) return 0;
  bifstream s;
  if (!s.Attach(fp)) return 0;
  // Fresh tables for each input keep one run's records from affecting the next. They are declared
  // before the reader and so are destroyed after it.
  Tables t;
  DLibraryReader reader;
  t.Register(reader);
  // Read works on the attached stream and stays on this thread; the threaded path of ReadFile,
  // which opens the file again by path, is not exercised here.
  int r = reader.Read(s);
  // Only an accepted file is walked. Refusal is a normal result for arbitrary bytes, and after a
  // bad section the reader has already emptied the registered tables.
  if (r == DLibraryReader::kOk) {
    // Walk what was read: positions, numbers and lists must be consistent.
    for (int p = 0; p < t.nodes.GetCount(); ++p) {
      const DNodeBase* n = t.nodes.GetAt(p);
      // The lookup by number must lead back to the very record found by position. Two records with
      // the same number would fail this, since one lookup cannot return both.
      if (t.nodes.GetByID(n->number) != n) __builtin_trap();
    }
    // Positions and values are parallel lists: code that walks one and indexes the other relies on
    // equal lengths.
    for (int p = 0; p < t.frameLoads.GetCount(); ++p)
      for (const auto& l : t.frameLoads.GetAt(p)->lists)
        if (l.pos.size() != l.val.size()) __builtin_trap();
  }
  // Accepted and refused inputs both end with 0; a failure shows itself only as a trap, a crash or
  // a sanitizer report.
  return 0;
}
