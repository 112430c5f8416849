// posta_render: opens a job as Posta does and renders the view with given display settings
// straight to a picture file, an animated GIF or a DXF drawing (a test and CI tool, not a user
// feature). `posta_render --help` prints the options with the kinds and components by name.
//
// Prints the frame's pixel scale and the number of records drawn per kind ("drawn frames N", drawn
// nodes only with --nodes); with --node-positions also the window position of every node
// ("node N x y"), so a script can probe the picture at known nodes. A DXF drawing goes through the
// view's DXF command: the frame after it is the drawing; a drawing that cannot be written is
// reported (status 1) and leaves no file. With --animate-mode and a .gif output the file is the
// animated GIF of the swing (the view's animation export: frames 1..N..2, 8 bits per pixel, the
// frame delay from --interval). Text for the terminal (usage, messages) is converted to its
// encoding; the program itself works in GBK, and the paths on the command line (the terminal's
// UTF-8) become the system's GBK names at this edge, as Posta takes its command line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <analysislib/job_files.h>

#include "base/gbk.h"

#include "view/DxfExport.h"
#include "doc/InfoText.h"
#include "doc/ModelStore.h"
#include "view/PictureExport.h"
#include "doc/PostaDoc.h"
#include "view/PostaScene.h"
#include "doc/ResultDisplay.h"
#include "doc/Settings.h"

namespace {

// One line to a stream in the terminal's encoding.
void Say(FILE* f, const std::string& gbk) { std::fputs((alib::screen_text(gbk) + "\n").c_str(), f); }

// Stress contour kinds 1..6 and the name set of their components.
const char* const kContourKinds[6] = {
    "平面单元",  "壳单元(整体坐标)", "壳单元(局部坐标)", "4-21节点三维等参协调单元", "8节点带转角非协调元",
    "16节点单元"};
int ContourNameSet(int kind) { return kind == 1 ? 1 : kind == 2 ? 3 : kind == 3 ? 4 : 2; }

// Component c of a contour kind by its long name; null when the kind has no such component (a
// slot without a name holds no stress: the plane kinds' unused values, past the last index).
const char* ContourComponentName(int kind, int c) {
  const char* names[14] = {};
  if (kind < 1 || kind > 6 || c < 0 || c > 13 || !GetComponentNames(ContourNameSet(kind), names, true)) return nullptr;
  return names[c];
}

// Member force diagram kinds 1..6; trusses carry the axial force only.
const char* DiagramComponentName(int kind, int c) {
  if (kind < 1 || kind > 6 || c < 0 || c > (kind == 3 ? 0 : 5)) return nullptr;
  return ForceComponentName(kind, c);
}

void Usage(FILE* f) {
  std::string u =
      "usage: posta_render NAME.SYS OUT.bmp|OUT.gif|OUT.png|OUT.jpg|OUT.dxf [options]\n"
      "  --size WxH          picture size (default 800x600)\n"
      "  --hide 0|1          hidden-line drawing (default: POSTA.INI's)\n"
      "  --nodes             draw the nodes\n"
      "  --node-positions    print \"node N x y\", the window position of every node\n"
      "  --case N            deformed shape of load case N\n"
      "  --mode N            mode shape N\n"
      "  --animate-mode N    the swing of mode N; a .gif OUT is written as its animated GIF\n"
      "  --interval MS       animation interval in milliseconds (frame delay MS/10 hundredths)\n"
      "  --diagram KIND COMPONENT COMBINATION   member force diagram of load combination COMBINATION\n"
      "  --contour KIND COMPONENT COMBINATION   stress contour (hidden-line drawing)\n"
      "  --plan              looking down the Z axis\n"
      "  --help              this text\n"
      "diagram KIND: ";
  for (int k = 1; k <= 6; ++k) u += std::to_string(k) + " " + MemberKindName(k) + (k < 6 ? ", " : "\n");
  u += "diagram COMPONENT (truss: 0 only): ";
  for (int c = 0; c <= 5; ++c) u += std::to_string(c) + " " + ForceComponentName(1, c) + (c < 5 ? ", " : "\n");
  u += "contour KIND and COMPONENT:";
  for (int k = 1; k <= 6; ++k) {
    u += std::string("\n  ") + std::to_string(k) + " " + kContourKinds[k - 1] + ":";
    for (int c = 0; c <= 13; ++c)
      if (const char* n = ContourComponentName(k, c)) u += " " + std::to_string(c) + " " + n;
  }
  u += "\n  (plane elements: components 4, 5 and 8 exist for the job's plane kind 4 only)";
  for (size_t a = 0, b; a < u.size(); a = b + 1) {
    b = u.find('\n', a);
    if (b == std::string::npos) b = u.size();
    Say(f, u.substr(a, b - a));
  }
}

// A whole number within [lo, hi]; otherwise the reason on stderr and status 2.
int WholeNumber(const char* option, const char* what, const char* text, int lo, int hi) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < lo || v > hi) {
    std::fprintf(stderr, "posta_render: %s: %s must be a whole number from %d to %d, not \"%s\"\n", option, what, lo,
                 hi, text);
    std::exit(2);
  }
  return static_cast<int>(v);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      Usage(stdout);
      return 0;
    }
  if (argc < 3) {
    Usage(stderr);
    return 2;
  }
  CPostaDoc doc;
  if (!doc.OnOpenDocument(CommandLineText(argv[1]).c_str())) {
    for (const CString& m : ThePostaUi().messages) Say(stderr, std::string("message ") + m.GetString());
    std::fprintf(stderr, "posta_render: cannot open %s\n", argv[1]);
    return 1;
  }
  PostaScene scene(ModelStore(), TheResultDisplay());
  if (!scene.Create()) {
    std::fprintf(stderr, "posta_render: no rendering context\n");
    return 1;
  }
  SetResultView(&scene);
  int width = 800, height = 600;
  DisplayOptions& o = PostaSettings().options;
  ResultDisplay& rd = TheResultDisplay();
  int status = 0;
  bool animated = false, positions = false;
  auto need = [&](int i, int n) {
    if (i + n >= argc) {
      std::fprintf(stderr, "posta_render: %s needs %d value(s)\n", argv[i], n);
      std::exit(2);
    }
  };
  // --diagram and --contour: KIND COMPONENT COMBINATION, checked against the kinds, their
  // components and the job's load combinations before the display reads its results (status 1
  // when it cannot).
  auto showResult = [&](int& i, auto& display, bool contour) {
    need(i, 3);
    const char* option = argv[i];
    const int kind = WholeNumber(option, "KIND", argv[i + 1], 1, 6);
    const int component = WholeNumber(option, "COMPONENT", argv[i + 2], 0, 13);
    const char* name = contour ? ContourComponentName(kind, component) : DiagramComponentName(kind, component);
    if (!name) {
      Say(stderr, std::string("posta_render: ") + option + ": " +
                      (contour ? kContourKinds[kind - 1] : MemberKindName(kind)) + " has no component " +
                      std::to_string(component) + " (posta_render --help lists them)");
      std::exit(2);
    }
    const int combinations = TheResult().GetLoadCombNum();
    if (combinations < 1) {
      std::fprintf(stderr, "posta_render: %s: the job has no load combinations\n", option);
      std::exit(2);
    }
    const int combination = WholeNumber(option, "COMBINATION", argv[i + 3], 1, combinations);
    i += 3;
    display.kind = static_cast<uint8_t>(kind);
    display.component = static_cast<uint8_t>(component);
    o.curLoadComb = static_cast<int16_t>(combination);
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
      o.hide = static_cast<uint8_t>(WholeNumber(a, "the value", argv[++i], 0, 1));
    } else if (!std::strcmp(a, "--nodes")) {
      PostaSettings().show.showNode = 1;
    } else if (!std::strcmp(a, "--node-positions")) {
      positions = true;
    } else if (!std::strcmp(a, "--interval")) {
      need(i, 1);
      o.timeG = static_cast<int16_t>(WholeNumber(a, "MS", argv[++i], 0, 32767));
    } else if (!std::strcmp(a, "--case")) {
      need(i, 1);
      o.curLoadCase = static_cast<int16_t>(WholeNumber(a, "N", argv[++i], 1, 32767));
      if (!rd.deformed.ShowLoadCase(false)) status = 1;
    } else if (!std::strcmp(a, "--mode") || !std::strcmp(a, "--animate-mode")) {
      need(i, 1);
      animated = !std::strcmp(a, "--animate-mode");
      o.curMode = static_cast<int16_t>(WholeNumber(a, "N", argv[++i], 1, 32767));
      if (!rd.deformed.ShowMode(animated))
        status = 1;
      else if (animated)
        std::printf("frames %d\n", rd.deformed.frameCount);
    } else if (!std::strcmp(a, "--diagram")) {
      showResult(i, rd.diagram, false);
    } else if (!std::strcmp(a, "--contour")) {
      showResult(i, rd.stress, true);
    } else if (!std::strcmp(a, "--plan")) {
      const double I[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      PostaSettings().view.SetStandardView(I);
    } else {
      std::fprintf(stderr, "posta_render: unknown option %s (posta_render --help lists them)\n", a);
      return 2;
    }
  }
  for (const CString& m : ThePostaUi().messages) Say(stderr, std::string("message ") + m.GetString());
  if (status) {
    std::fprintf(stderr, "posta_render: the result cannot be shown\n");
    return 1;
  }
  const std::string out = argv[2];
  const int format = PictureFormatOfPath(out);
  const bool dxf =
      out.size() > 4 && (out.compare(out.size() - 4, 4, ".dxf") == 0 || out.compare(out.size() - 4, 4, ".DXF") == 0);
  bool written = false;
  if (dxf) {
    written = ExportViewToDxf(scene, CString(CommandLineText(out))) && scene.Render(width, height) &&
              LastViewDxfOutcome() == 1;
  } else if (animated && format == kPictureGif) {
    written = ExportAnimatedGif(out) == 1;
  } else {
    scene.InvalidateScene();
    written = scene.Render(width, height) && SavePicture(scene.Bitmap(), out);
  }
  if (!written) {
    for (const CString& m : ThePostaUi().messages) Say(stderr, std::string("message ") + m.GetString());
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
  if (positions)
    for (int p = 0; p < m.nodes.GetCount(); ++p) {
      const ViewNode* n = m.nodes.GetAt(p);
      std::printf("node %d %d %d\n", n->number, n->winX, n->winY);
    }
  SetResultView(nullptr);
  return 0;
}
