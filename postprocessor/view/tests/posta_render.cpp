// posta_render: opens a job as Posta does and renders the view with given display settings
// straight to a picture file or a DXF drawing (a test and CI tool, not a user feature).
//   posta_render PATH/NAME.SYS OUT.bmp|OUT.gif|OUT.png|OUT.jpg|OUT.dxf [options]
//     --size WxH         picture size (default 800x600)
//     --hide 0|1         hidden-line drawing (default: POSTA.INI's)
//     --nodes            draw the nodes
//     --case N           deformed shape of load case N
//     --mode N           mode shape N
//     --diagram K C N    force diagram of member kind K, component C, load combination N
//     --animate-mode N   the frames of mode N's swing into the temporary folder, then the picture
//     --contour K C N    stress contour of kind K, component C, load combination N (hidden-line drawing)
//     --plan             looking down the Z axis
// Prints the frame's pixel scale, the number of records drawn per kind ("drawn frames N", drawn
// nodes only with --nodes) and the window position of every node ("node N x y"), so a script can
// probe the picture at known nodes and count the entities of a drawing. A DXF drawing goes through
// the view's DXF command: the frame after it is the drawing; a drawing that cannot be written is
// reported (status 1) and leaves no file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DxfExport.h"
#include "ModelStore.h"
#include "PostaDoc.h"
#include "PostaScene.h"
#include "ResultDisplay.h"
#include "Settings.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: posta_render NAME.SYS OUT.bmp|OUT.gif [--size WxH] [--hide 0|1] [--nodes] "
                         "[--case N] [--mode N] [--diagram KIND COMPONENT COMBINATION] [--animate-mode N] "
                         "[--contour KIND COMPONENT COMBINATION] [--plan]\n");
    return 2;
  }
  CPostaDoc doc;
  if (!doc.OnOpenDocument(argv[1])) {
    for (const CString& m : ThePostaUi().messages) std::fprintf(stderr, "message %s\n", m.GetString());
    std::fprintf(stderr, "posta_render: cannot open %s\n", argv[1]);
    return 1;
  }
  PostaScene scene;
  if (!scene.Create()) {
    std::fprintf(stderr, "posta_render: no rendering context\n");
    return 1;
  }
  SetResultView(&scene);
  int width = 800, height = 600;
  DisplayOptions& o = PostaSettings().options;
  ResultDisplay& rd = TheResultDisplay();
  int status = 0;
  auto need = [&](int i, int n) {
    if (i + n >= argc) {
      std::fprintf(stderr, "posta_render: %s needs %d value(s)\n", argv[i], n);
      std::exit(2);
    }
  };
  // --diagram and --contour: KIND COMPONENT CASE, then the display reads its results (status 1
  // when it cannot).
  auto showResult = [&](int& i, auto& display) {
    need(i, 3);
    display.kind = static_cast<uint8_t>(std::atoi(argv[++i]));
    display.component = static_cast<uint8_t>(std::atoi(argv[++i]));
    o.curLoadComb = static_cast<int16_t>(std::atoi(argv[++i]));
    if (!display.Show()) status = 1;
  };
  // The frame size first: results scale their pictures to it.
  for (int i = 3; i < argc; ++i)
    if (!std::strcmp(argv[i], "--size")) {
      need(i, 1);
      if (std::sscanf(argv[i + 1], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
        std::fprintf(stderr, "posta_render: bad size %s\n", argv[i + 1]);
        return 2;
      }
    }
  scene.SetSize(width, height);
  scene.Render(width, height);
  for (int i = 3; i < argc; ++i) {
    const char* a = argv[i];
    if (!std::strcmp(a, "--size")) {
      ++i;
    } else if (!std::strcmp(a, "--hide")) {
      need(i, 1);
      o.hide = static_cast<uint8_t>(std::atoi(argv[++i]) != 0);
    } else if (!std::strcmp(a, "--nodes")) {
      PostaSettings().show.showNode = 1;
    } else if (!std::strcmp(a, "--case")) {
      need(i, 1);
      o.curLoadCase = static_cast<int16_t>(std::atoi(argv[++i]));
      if (!rd.deformed.ShowLoadCase(false)) status = 1;
    } else if (!std::strcmp(a, "--mode") || !std::strcmp(a, "--animate-mode")) {
      need(i, 1);
      const bool animate = !std::strcmp(a, "--animate-mode");
      o.curMode = static_cast<int16_t>(std::atoi(argv[++i]));
      if (!rd.deformed.ShowMode(animate)) status = 1;
      else if (animate) std::printf("frames %d\n", rd.deformed.frameCount);
    } else if (!std::strcmp(a, "--diagram")) {
      showResult(i, rd.diagram);
    } else if (!std::strcmp(a, "--contour")) {
      showResult(i, rd.stress);
    } else if (!std::strcmp(a, "--plan")) {
      const double I[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      PostaSettings().view.SetStandardView(I);
    } else {
      std::fprintf(stderr, "posta_render: unknown option %s\n", a);
      return 2;
    }
  }
  for (const CString& m : ThePostaUi().messages) std::fprintf(stderr, "message %s\n", m.GetString());
  if (status) {
    std::fprintf(stderr, "posta_render: the result cannot be shown\n");
    return 1;
  }
  const std::string out = argv[2];
  const bool dxf = out.size() > 4 && (out.compare(out.size() - 4, 4, ".dxf") == 0 ||
                                      out.compare(out.size() - 4, 4, ".DXF") == 0);
  bool written = false;
  if (dxf) {
    written = ExportViewToDxf(scene, out.c_str()) && scene.Render(width, height) && LastViewDxfOutcome() == 1;
  } else {
    scene.InvalidateScene();
    written = scene.Render(width, height) && SavePicture(scene.Bitmap(), out);
  }
  if (!written) {
    for (const CString& m : ThePostaUi().messages) std::fprintf(stderr, "message %s\n", m.GetString());
    std::fprintf(stderr, "posta_render: cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("scale %.6g\n", PostaSettings().view.GetPixelScale());
  const PostaModelStore& m = ModelStore();
  auto drawn = [](const char* name, const auto& table) {
    int k = 0;
    for (int p = 0; p < table.GetCount(); ++p) k += table.GetAt(p)->mode != 0;
    std::printf("drawn %s %d\n", name, k);
  };
  drawn("frames", m.frames);
  drawn("sframes", m.sframes);
  drawn("trusses", m.trusses);
  drawn("walls", m.walls);
  drawn("shells", m.shells);
  if (PostaSettings().show.showNode) {
    int k = 0;
    for (int p = 0; p < m.nodes.GetCount(); ++p) k += m.nodes.GetAt(p)->visible != 0;
    std::printf("drawn nodes %d\n", k);
  }
  for (int p = 0; p < m.nodes.GetCount(); ++p) {
    const ViewNode* n = m.nodes.GetAt(p);
    std::printf("node %d %d %d\n", n->number, n->winX, n->winY);
  }
  SetResultView(nullptr);
  return 0;
}
