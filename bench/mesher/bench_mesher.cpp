// bench_mesher: time to mesh a region of about n triangles, ours beside CGAL's 2-D constrained
// Delaunay mesher with refinement, on one outline (a 100 x 60 plate with two openings) and one
// size target h. Our mesher refines until every edge is shorter than 1.5 times the mean size of
// its ends; CGAL is given that edge length, 1.5 h, as its size bound and its default shape bound.
// Counters report the triangles made and the triangles made per second.
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>
#include "mesher/areamesher.h"
#ifdef KAVEL_HAVE_CGAL
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Delaunay_mesh_size_criteria_2.h>
#include <CGAL/Delaunay_mesher_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#endif

namespace {
using Loop = std::vector<std::pair<double, double>>;
const std::vector<Loop>& Outline() {
  static const std::vector<Loop> loops = {{{0, 0}, {100, 0}, {100, 60}, {0, 60}},
                                          {{20, 20}, {35, 20}, {35, 40}, {20, 40}},
                                          {{60, 25}, {80, 25}, {80, 35}, {60, 35}}};
  return loops;
}
const double kArea = 100 * 60 - 15 * 20 - 20 * 10;
// Size target that gives about n triangles (an equilateral mesh of edge 1.2 h).
double SizeFor(double n) { return std::sqrt(kArea / n / (0.433 * 1.2 * 1.2)); }

void BM_Ours(benchmark::State& st) {
  double h = SizeFor((double)st.range(0));
  size_t tris = 0;
  for (auto _ : st) {
    AreaMesher m;
    for (const Loop& l : Outline())
      for (size_t i = 0; i < l.size(); ++i) {
        const auto& a = l[i];
        const auto& b = l[(i + 1) % l.size()];
        m.AddBoundarySegment(a.first, a.second, b.first, b.second);
      }
    m.targetSize = h;
    m.sizeTransition = 0;
    if (!m.Generate(0, 0)) st.SkipWithError("mesher failed");
    tris = m.triangles.size();
    benchmark::DoNotOptimize(tris);
  }
  st.counters["triangles"] = (double)tris;
  st.counters["triangles_per_s"] = benchmark::Counter((double)tris, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Ours)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

#ifdef KAVEL_HAVE_CGAL
using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Triangulation_vertex_base_2<K>;
using Fb = CGAL::Delaunay_mesh_face_base_2<K>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using CDT = CGAL::Constrained_Delaunay_triangulation_2<K, Tds>;
using Criteria = CGAL::Delaunay_mesh_size_criteria_2<CDT>;

void BM_Cgal(benchmark::State& st) {
  double h = SizeFor((double)st.range(0));
  size_t tris = 0;
  for (auto _ : st) {
    CDT cdt;
    for (const Loop& l : Outline())
      for (size_t i = 0; i < l.size(); ++i) {
        const auto& a = l[i];
        const auto& b = l[(i + 1) % l.size()];
        cdt.insert_constraint(CDT::Point(a.first, a.second), CDT::Point(b.first, b.second));
      }
    std::vector<CDT::Point> seeds = {CDT::Point(27, 30), CDT::Point(70, 30)};
    CGAL::refine_Delaunay_mesh_2(cdt, seeds.begin(), seeds.end(), Criteria(0.125, 1.5 * h));
    tris = 0;
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
      if (f->is_in_domain()) ++tris;
    benchmark::DoNotOptimize(tris);
  }
  st.counters["triangles"] = (double)tris;
  st.counters["triangles_per_s"] = benchmark::Counter((double)tris, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Cgal)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
#endif
}  // namespace

BENCHMARK_MAIN();
