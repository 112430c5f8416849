// posta_loadjob: loads a job as Posta opens it and prints what the model store holds.
//   posta_loadjob PATH/NAME.SYS [--fallback]
// --fallback hides NAME.DKV, so the model comes from the job files. The path is the terminal's
// (UTF-8) and becomes the system's GBK name at this edge, as Posta takes its command line. Output lines:
//   path dkv|jobfiles, nodes N, elements E (and per kind), unit U, plane kind P,
//   box xmin xmax ymin ymax zmin zmax, elevation active A B C D, messages.
#include <cstdio>
#include <cstring>

#include "doc/ModelStore.h"
#include "doc/PostaDoc.h"
#include "doc/Settings.h"
#include "base/gbk.h"
#include "base/paths.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: posta_loadjob NAME.SYS [--fallback]\n");
    return 2;
  }
  CString path(CommandLineText(argv[1]));
  CString base = JobBasePath(path);
  bool fallback = argc > 2 && std::strcmp(argv[2], "--fallback") == 0;
  std::string dkv = FindJobFile(base, ".DKV");
  std::string hidden = dkv + ".hidden";
  if (fallback && !dkv.empty()) std::rename(dkv.c_str(), hidden.c_str());
  CPostaDoc doc;
  int ok = doc.OnOpenDocument(path);
  if (fallback && !dkv.empty()) std::rename(hidden.c_str(), dkv.c_str());
  for (const CString& m : ThePostaUi().messages) std::printf("message %s\n", m.GetString());
  if (!ok) {
    std::printf("failed\n");
    return 1;
  }
  const PostaModelStore& m = ModelStore();
  const PostaSettingsSet& s = PostaSettings();
  std::printf("path %s\n", !fallback && !dkv.empty() ? "dkv" : "jobfiles");
  std::printf("nodes %d\n", m.nodes.GetCount());
  std::printf(
      "elements %lld frame %d sframe %d vframe %d truss %d cframe %d pipe %d plane %d wall %d shell %d "
      "threed %d sol21 %d sol8r %d s16 %d\n",
      m.ElementCount(), m.frames.GetCount(), m.sframes.GetCount(), m.vframes.GetCount(), m.trusses.GetCount(),
      m.cframes.GetCount(), m.pipes.GetCount(), m.planes.GetCount(), m.walls.GetCount(), m.shells.GetCount(),
      m.threeds.GetCount(), m.sol21s.GetCount(), m.sol8rs.GetCount(), m.s16s.GetCount());
  std::printf("unit %d plane %d\n", s.options.unit, s.options.planeKind);
  const double* b = s.view.box;
  std::printf("box %.6g %.6g %.6g %.6g %.6g %.6g\n", b[0], b[1], b[2], b[3], b[4], b[5]);
  const ElevationFilter& e = s.elevation;
  std::printf("elevation %d %.6g %.6g %.6g %.6g\n", e.active, e.A, e.B, e.C, e.D);
  std::printf("results %s\n", TheResult().IsBound() ? "bound" : "unbound");
  return 0;
}
