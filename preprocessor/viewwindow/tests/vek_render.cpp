// vek_render: reads a project file as Vek does and draws the model with given display settings
// straight to a picture file (a test and CI tool, not a user feature). BMP or GIF by the output's
// extension, EMF for .emf. Prints the picture's pixel scale and, with --node-positions, the
// window position of every shown node ("node N x y") so that a script can probe the picture.
// Paths on the command line are the terminal's (UTF-8) and are turned into the system's GBK names
// at this edge, as Vek takes its command line. The picture is written whole or not at all: a file
// that cannot be written (a full disk or device) ends with status 1 and the reason.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analysislib/job_files.h"
#include "base/gbk.h"
#include "view/coloroptions.h"
#include "view/depthdraw.h"
#include "gdi/dibimage.h"
#include "viewwindow/drawmodel.h"
#include "viewwindow/tests/drawnkinds.h"
#include "frame/framedraw.h"
#include "frame/framesection.h"
#include "region/region.h"
#include "shell/shelldraw.h"
#include "solid/soliddraw.h"
#include "wall/walldraw.h"
#include "wall/wallkind.h"
#include "gdi/CDib.h"
#include "gdi/metafile.h"
#include "gdi/gifcoder.h"
#include "model/document.h"
#include "model/interaction.h"
#include "model/vekstore.h"
#include "view/scene.h"
#include "view/viewtransform.h"

namespace {
void Usage(FILE* f) {
  std::fputs(
      "usage: vek_render NAME.PRJ OUT.bmp|OUT.gif|OUT.emf [options]\n"
      "  --size WxH          picture size (default 800x600)\n"
      "  --view plan|3d|front|side   work platform and direction (default 3d, oblique)\n"
      "  --level Z           height of the plan platform (default 0)\n"
      "  --hide 0|1          hidden lines with the depth buffer on the 3-D platform (default 0)\n"
      "  --loads             draw the loads of the current load case\n"
      "  --case N            the current load case (default the project's)\n"
      "  --numbers           node and element numbers\n"
      "  --node-positions    print \"node N x y\" for every shown node\n",
      f);
}
}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (!std::strcmp(argv[i], "--help")) return Usage(stdout), 0;
  if (argc < 3) return Usage(stderr), 2;
  int w = 800, h = 600, hide = 0, loadCase = 0;
  bool loads = false, numbers = false, positions = false;
  std::string view = "3d";
  double level = 0;
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--size" && more && std::sscanf(argv[i + 1], "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 20000 &&
        h <= 20000)
      ++i;
    else if (a == "--view" && more)
      view = argv[++i];
    else if (a == "--level" && more)
      level = std::atof(argv[++i]);
    else if (a == "--hide" && more)
      hide = std::atoi(argv[++i]) != 0;
    else if (a == "--case" && more)
      loadCase = std::atoi(argv[++i]);
    else if (a == "--loads")
      loads = true;
    else if (a == "--numbers")
      numbers = true;
    else if (a == "--node-positions")
      positions = true;
    else
      return std::fprintf(stderr, "vek_render: bad option %s\n", a.c_str()), Usage(stderr), 2;
  }
  if (view != "plan" && view != "3d" && view != "front" && view != "side")
    return std::fprintf(stderr, "vek_render: --view must be plan, 3d, front or side\n"), 2;
  InstallDrawnKinds();
  SetInteraction(nullptr);
  VekDocument doc{Model()};
  doc.OnOpenDocument(CString(CommandLineText(argv[1])));
  if (doc.GetPathName().IsEmpty()) {
    for (const CString& m : ScriptedUI().messages)
      std::fprintf(stderr, "%s\n", alib::screen_text(m.GetString()).c_str());
    std::fprintf(stderr, "vek_render: cannot read %s\n", argv[1]);
    return 1;
  }
  DrawOptions& o = Model().drawOptions;
  o.showLoads = loads;
  o.showNodeNumbers = o.showElementNumbers = numbers;
  if (loadCase > 0) Model().project.currentLoadCase = loadCase;
  Scene().depthBufferEnabled = hide;
  VekView().planPlatformHeight = level;
  const int kind = view == "plan" ? 1 : 3;
  FitViewToModel(w, h, kind);
  if (view == "front") VekView().transform.SetStandardView(0, false);
  if (view == "side") VekView().transform.SetStandardView(3, false);
  const std::string out = argv[2];
  const std::string ext = out.size() > 4 ? out.substr(out.size() - 4) : "";
  bool ok = false;
  std::string why = "the picture could not be made";
  if (ext == ".emf" || ext == ".EMF") {
    CMetaFileDC dc;
    const CRect bounds(0, 0, w, h);
    if (dc.CreateEnhanced(nullptr, CommandLineText(out).c_str(), &bounds, "EMFfile")) {
      Scene().dc = &dc;
      DrawModel(dc, false);
      Scene().dc = nullptr;
      HENHMETAFILE m = dc.Close();
      ok = m != nullptr;
      if (m) DeleteEnhMetaFile(m);
    }
    if (!dc.LastError().empty()) why = dc.LastError();
  } else {
    CDib picture(w, h, (COLORREF)ViewColors().back);
    CDC dc(&picture);
    Scene().dc = &dc;
    DrawModel(dc, false);
    Scene().dc = nullptr;
    DibImage pic;
    const bool gif = ext == ".gif" || ext == ".GIF";
    ok = pic.FromBitmap(picture) && (!gif || pic.Bits() <= 8 || pic.ConvertDepth(8)) &&
         WritePictureFile(pic, out.c_str(), gif ? 2 : 1, &why);
  }
  if (!ok) return std::fprintf(stderr, "vek_render: cannot write %s: %s\n", out.c_str(), why.c_str()), 1;
  std::printf("scale %.6f\n", VekView().transform.PixelsPerUnit());
  if (positions) {
    auto& T = Model().nodes;
    for (int p = 0; p < T.GetCount(); ++p) {
      const ModelNode& n = *T.GetAt(p);
      if (!n.IsShown(true, false)) continue;
      const double q[3] = {n.x, n.y, n.z};
      int x, y;
      VekView().transform.WorldToScreen(q, x, y, nullptr);
      if (x >= 0 && y >= 0 && x < w && y < h) std::printf("node %d %d %d\n", n.number, x, y);
    }
  }
  return 0;
}
