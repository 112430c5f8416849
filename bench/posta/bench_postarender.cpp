// bench_postarender: one frame of Posta's view of the generated building (50,000 nodes, 100,000
// elements) at 1280 x 1024 through the off-screen OpenGL renderer: wire frame (GDI strokes) and
// hidden-line drawing (OpenGL), beside the reference of one vertex array of every member drawn by
// OpenGL with no per-record work (the floor of any drawing of these lines).
// The renderer's threads follow LP_NUM_THREADS: run once with LP_NUM_THREADS=1 and once without.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "doc/ModelStore.h"
#include "doc/PostaDoc.h"
#include "view/PostaScene.h"
#include "doc/Settings.h"
#include "posta/building_scene.h"

namespace {

constexpr int W = 1280, H = 1024;

using postabench::Loaded;
using postabench::Scene;

void Frame(benchmark::State& state, int hide) {
  if (!Loaded() || !Scene().IsCreated()) {
    state.SkipWithError("no building or no rendering context");
    return;
  }
  PostaSettings().options.hide = static_cast<uint8_t>(hide);
  for (auto _ : state) Scene().Render(W, H);
  // What was drawn: the members shown in the last frame.
  int shown = 0;
  for (int p = 0; p < ModelStore().frames.GetCount(); ++p) shown += ModelStore().frames.GetAt(p)->mode != 0;
  for (int p = 0; p < ModelStore().sframes.GetCount(); ++p) shown += ModelStore().sframes.GetAt(p)->mode != 0;
  state.counters["members"] = shown;
  state.counters["threads"] = std::getenv("LP_NUM_THREADS") ? std::atoi(std::getenv("LP_NUM_THREADS")) : 0;
}
void BM_FrameWire(benchmark::State& s) { Frame(s, 0); }
void BM_FrameHidden(benchmark::State& s) { Frame(s, 1); }

// Reference: the members' displaced end points in one array, drawn as GL_LINES into the same
// bitmap with the frame's matrices.
void BM_PlainLines(benchmark::State& state) {
  if (!Loaded() || !Scene().IsCreated()) {
    state.SkipWithError("no building or no rendering context");
    return;
  }
  PostaSettings().options.hide = 1;
  Scene().Render(W, H);
  std::vector<double> v;
  const PostaModelStore& m = ModelStore();
  auto add = [&](int a, int b) {
    for (int n : {a, b}) {
      const ViewNode* p = m.nodes.Lookup(n);
      v.insert(v.end(), p->xyz.begin(), p->xyz.end());
    }
  };
  for (int p = 0; p < m.frames.GetCount(); ++p) add(m.frames.GetAt(p)->nodeI, m.frames.GetAt(p)->nodeJ);
  for (int p = 0; p < m.sframes.GetCount(); ++p) add(m.sframes.GetAt(p)->nodeI, m.sframes.GetAt(p)->nodeJ);
  CDib dib(W, H);
  CDC dc(&dib);
  PIXELFORMATDESCRIPTOR pfd;
  pfd.dwFlags = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_BITMAP;
  SetPixelFormat(&dc, ChoosePixelFormat(&dc, &pfd), &pfd);
  HGLRC rc = wglCreateContext(&dc);
  wglMakeCurrent(&dc, rc);
  ApplySceneMatrices(Scene().Matrices(), W, H);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_DOUBLE, 0, v.data());
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3ub(255, 255, 0);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(v.size() / 3));
    glFinish();
  }
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(rc);
}

}  // namespace

BENCHMARK(BM_PlainLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameHidden)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWire)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  postabench::Building();  // generated once, before any timing
  benchmark::RunSpecifiedBenchmarks();
  std::filesystem::remove_all(postabench::Building().dir);
  return 0;
}
