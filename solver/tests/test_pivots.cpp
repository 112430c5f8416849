// Pivot checks: rigid-body zero pivots of a free frame, the Sturm count of K − σM against LAPACK,
// the pivot modes, and symbolic data that must stop the run.
#include <gtest/gtest.h>

#include <analysislib/run_context.h>

#include <array>
#include <functional>

#include "solver/tests/support.h"

#ifdef KAVEL_HAVE_LAPACK
// Drives the sparse factorization over small models whose pivots are known beforehand and checks
// what it leaves in the solver state. In the pivot tests, sym::prepare lays out the equations, a
// StiffnessValues collects the entries, and a Loaded run factors them, leaving reciprocal pivots
// in st.DIA and the rejected ones in zero_count and zero_list. Equation numbers are one-based
// while DIA is indexed from zero, hence the shifts by one throughout. The last test never factors:
// it spoils copies of good symbolic records and expects load_symbolic to stop the run.
extern "C" void dsygv_(const int* itype, const char* jobz, const char* uplo, const int* n, double* a, const int* lda,
                       double* b, const int* ldb, double* w, double* work, const int* lwork, int* info);
#endif

namespace {

using namespace kt;

// 3-D frame of straight members on a lattice nx×ny×nz (spacing 3 m), 6 equations per node, no
// supports: Euler-Bernoulli beams with axial, torsion and two bending stiffnesses.
struct Frame {
  Model model;
  std::vector<std::array<double, 3>> xyz;
  std::vector<std::array<int, 2>> members;
};

// Couplings run only towards the next node in x, y and z, so each member is entered once: 3×3×3
// gives 27 nodes, 54 members and 162 equations. The members join all nodes into one body, which is
// what limits the free motions to six.
Frame lattice(int nx, int ny, int nz) {
  Frame f;
  // Must number nodes in the order the first loops push coordinates, x fastest: in a 3×3×3
  // lattice, node (1, 2, 1) is (1·3 + 2)·3 + 1 = 16.
  auto id = [&](int i, int j, int k) { return (k * ny + j) * nx + i; };
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) f.xyz.push_back({3.0 * i, 3.0 * j, 3.0 * k});
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        if (i + 1 < nx) f.members.push_back({id(i, j, k), id(i + 1, j, k)});
        if (j + 1 < ny) f.members.push_back({id(i, j, k), id(i, j + 1, k)});
        if (k + 1 < nz) f.members.push_back({id(i, j, k), id(i, j, k + 1)});
      }
  f.model.graph.width.assign(f.xyz.size(), 6);
  for (auto& m : f.members) {
    f.model.graph.couple(m[0], m[1]);
    f.model.elements.push_back({m[0], m[1]});
  }
  return f;
}

// Global 12×12 stiffness of a member (column-major).
std::vector<double> beam(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  const double E = 2.0e8, G = 8.0e7, A = 0.01, Iy = 1.0e-4, Iz = 2.0e-4, J = 1.5e-4;
  double ex[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double L = std::sqrt(ex[0] * ex[0] + ex[1] * ex[1] + ex[2] * ex[2]);
  for (double& v : ex) v /= L;
  double up[3] = {0, 0, 1};
  // A member along z would be parallel to the default up vector, making the cross product and its
  // length zero and the division below produce NaN. Such members take global x instead: ex =
  // (0,0,1) gives ez = (0,1,0) and ey = (1,0,0), still right-handed.
  if (std::fabs(ex[2]) > 0.9) {
    up[0] = 1;
    up[2] = 0;
  }
  double ez[3] = {ex[1] * up[2] - ex[2] * up[1], ex[2] * up[0] - ex[0] * up[2], ex[0] * up[1] - ex[1] * up[0]};
  const double nz = std::sqrt(ez[0] * ez[0] + ez[1] * ez[1] + ez[2] * ez[2]);
  for (double& v : ez) v /= nz;
  double ey[3] = {ez[1] * ex[2] - ez[2] * ex[1], ez[2] * ex[0] - ez[0] * ex[2], ez[0] * ex[1] - ez[1] * ex[0]};
  double k[12][12] = {};
  // Mirrors off-diagonal terms, so each coupled pair is put once; a diagonal term is added a
  // single time.
  auto put = [&](int i, int j, double v) {
    k[i][j] += v;
    if (i != j) k[j][i] += v;
  };
  const double ea = E * A / L, gj = G * J / L;
  put(0, 0, ea);
  put(6, 6, ea);
  put(0, 6, -ea);
  put(3, 3, gj);
  put(9, 9, gj);
  put(3, 9, -gj);
  // bending in the x-y plane (v, θz) and the x-z plane (w, θy)
  for (int plane = 0; plane < 2; ++plane) {
    const double I = plane == 0 ? Iz : Iy;
    const int v = plane == 0 ? 1 : 2, t = plane == 0 ? 5 : 4;
    // A positive turn about y lowers w along the member, whereas one about z raises v, so the
    // coupling terms change sign between the planes. With the wrong sign a rigid rotation would
    // cost force. In the x-y plane, turning by θ moves the far end by Lθ, and the first row gives
    // −c1·L + 2·c2 = −12EI/L² + 12EI/L² = 0.
    const double s = plane == 0 ? 1.0 : -1.0;
    const double c1 = 12 * E * I / (L * L * L), c2 = 6 * E * I / (L * L), c3 = 4 * E * I / L, c4 = 2 * E * I / L;
    put(v, v, c1);
    put(v + 6, v + 6, c1);
    put(v, v + 6, -c1);
    put(v, t, s * c2);
    put(v, t + 6, s * c2);
    put(v + 6, t, -s * c2);
    put(v + 6, t + 6, -s * c2);
    put(t, t, c3);
    put(t + 6, t + 6, c3);
    put(t, t + 6, c4);
  }
  double R[3][3] = {{ex[0], ex[1], ex[2]}, {ey[0], ey[1], ey[2]}, {ez[0], ez[1], ez[2]}};
  std::vector<double> T(144, 0.0), out(144, 0.0);
  // The rows of R are the local axes in global components, so T takes global displacements to
  // local ones. The same R serves the translations and the rotations of both ends, hence four
  // blocks, and the global stiffness is TᵀkT.
  for (int blk = 0; blk < 4; ++blk)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) T[(3 * blk + i) * 12 + 3 * blk + j] = R[i][j];  // T[row*12+col]
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j) {
      double s = 0;
      for (int p = 0; p < 12; ++p)
        for (int q = 0; q < 12; ++q) s += T[p * 12 + i] * k[p][q] * T[q * 12 + j];
      out[size_t(j) * 12 + i] = s;
    }
  return out;
}

// A connected frame without supports can move as a rigid body in six ways, so six pivots vanish
// whatever the elimination order or the number of blocks in core.
TEST(SparsePivots, FreeFrameHasExactlySixZeroPivots) {
  alib::RunScope scope;
  const Frame f = lattice(3, 3, 3);
  for (auto ordering : {sym::Ordering::Metis, sym::Ordering::Natural}) {
    sym::SymbolicOptions opt;
    opt.ordering = ordering;
    opt.block_reals = 700;
    const auto d = sym::prepare(f.model.graph, opt);
    sym::StiffnessValues K(d);
    for (const auto& m : f.members) {
      const auto ke = beam(f.xyz[m[0]], f.xyz[m[1]]);
      int eqs[12];
      for (int q = 0; q < 6; ++q) {
        eqs[q] = d.first_eq[m[0]] + q + 1;
        eqs[6 + q] = d.first_eq[m[1]] + q + 1;
      }
      K.add_element(eqs, 12, ke.data());
    }
    for (int C : {30, 2}) {
      Loaded run(d, K, C, C);
      testing::internal::CaptureStdout();
      run.factor();
      testing::internal::GetCapturedStdout();
      EXPECT_EQ(run.st.zero_count, 6) << "C " << C;
      int zeros = 0;
      // Exact comparison is meant: a pivot judged to be zero gets a stored reciprocal of 0.0, even
      // if rounding left a tiny remainder.
      for (int e = 0; e < d.neq; ++e) zeros += run.st.DIA[e] == 0.0;
      EXPECT_EQ(zeros, 6);
      for (int k = 0; k < 6; ++k) EXPECT_EQ(run.st.DIA[run.st.zero_list[k] - 1], 0.0);
    }
  }
}

#ifdef KAVEL_HAVE_LAPACK
// By Sylvester's law of inertia, K − σM has as many negative pivots as there are eigenvalues of Kx
// = λMx below σ.
TEST(SparsePivots, NegativePivotsOfShiftedMatrixCountEigenvaluesBelowShift) {
  alib::RunScope scope;
  const Model m = grid(4, 3, 3, 0, 17);
  sym::SymbolicOptions opt;
  opt.block_reals = 300;
  const auto d = sym::prepare(m.graph, opt);
  sym::StiffnessValues K(d);
  fill(m, d, K, 0.05);
  const int n = d.neq;
  std::vector<double> mass(n);
  std::mt19937 rng(3);
  for (auto& x : mass) x = std::uniform_real_distribution<double>(0.5, 2.0)(rng);
  auto A = dense(d, K);
  std::vector<double> B(size_t(n) * n, 0.0), lam(n);
  for (int i = 0; i < n; ++i) B[size_t(i) * n + i] = mass[i];
  int itype = 1, lwork = 8 * n, info = 0;
  std::vector<double> work(lwork);
  // Overwrites both A and B, which is harmless because the solver works from K. The eigenvalues
  // come back in ascending order, which the choice of shifts below relies on.
  dsygv_(&itype, "N", "L", &n, A.data(), &n, B.data(), &n, lam.data(), work.data(), &lwork, &info);
  ASSERT_EQ(info, 0);
  const auto inv = d.invpn();
  std::vector<double> mass_solver(n);
  // The masses were drawn in input order, but factor takes them in elimination order; inv gives
  // each equation's one-based place there.
  for (int e = 0; e < n; ++e) mass_solver[inv[e] - 1] = mass[e];
  for (int below : {1, 7, n / 2, n - 3}) {
    // Halfway between two neighbouring eigenvalues, so exactly `below` of them are smaller: below
    // = 1 puts σ between lam[0] and lam[1]. It also keeps σ off an eigenvalue, where a pivot would
    // vanish.
    const double sigma = 0.5 * (lam[below - 1] + lam[below]);
    Loaded run(d, K, 2, 2);
    testing::internal::CaptureStdout();
    run.factor(mass_solver.data(), -sigma);
    testing::internal::GetCapturedStdout();
    int negative = 0;
    // A reciprocal has the sign of its pivot. A rejected pivot is stored as 0.0 and would escape
    // this count, so zero_count is checked as well.
    for (int e = 0; e < n; ++e) negative += run.st.DIA[e] < 0.0;
    EXPECT_EQ(run.st.zero_count, 0);
    EXPECT_EQ(negative, below) << "sigma " << sigma;
  }
}
#endif

// Two coupled single equations: K = [d1 a; a d2] in the natural order.
struct Pair {
  sym::SymbolicData d;
  // Held by pointer because it can be built only after the constructor body has filled d.
  std::unique_ptr<sym::StiffnessValues> K;
  Pair(double d1, double a, double d2) {
    sym::GroupGraph g;
    g.width = {1, 1};
    g.couple(0, 1);
    sym::SymbolicOptions opt;
    // Keeps equation 1 first, so the pivots are d1 and then d2 − a²/d1, as the table of cases
    // assumes.
    opt.ordering = sym::Ordering::Natural;
    d = sym::prepare(g, opt);
    K = std::make_unique<sym::StiffnessValues>(d);
    K->add(1, 1, d1);
    K->add(2, 1, a);
    K->add(2, 2, d2);
  }
};

TEST(SparsePivots, PivotModesTable) {
  struct Case {
    const char* what;
    double d1, a, d2;
    int mode;
    int count;         // zero-pivot count after the factorization
    double dia2;       // reciprocal pivot of equation 2
    bool stops;        // the run ends with XSOLVE-05
    const char* line;  // a report line that must appear
  };
  const double a9 = std::sqrt(1.0e12 - 1.0e3);  // pivot 2 = 1e6 − a²/1e6 = 1e-3: nine figures lost
  // The second pivot of the negative cases is 1 − 2²/1 = −3: mode 0 accepts it and stores −1/3,
  // while mode 2 counts it, stores 0 and stops. For the lossy pivot of 1e-3, modes 0 and 1 store
  // 0, but mode 2 keeps the reciprocal 1e3 although it counts the pivot and stops.
  const Case cases[] = {
      {"nine figures lost, mode 0", 1e6, a9, 1e6, 0, 1, 0.0, false, ""},
      {"nine figures lost, mode 1", 1e6, a9, 1e6, 1, 1, 0.0, false, ""},
      {"nine figures lost, mode 2", 1e6, a9, 1e6, 2, 1, 1e3, true, "FIGURES LOST"},
      {"negative pivot, mode 0", 1.0, 2.0, 1.0, 0, 0, -1.0 / 3.0, false, ""},
      {"negative pivot, mode 2", 1.0, 2.0, 1.0, 2, 1, 0.0, true, "zero or negative at EQN #       2"},
      {"exact zero pivot, mode 0", 1.0, 1.0, 1.0, 0, 1, 0.0, false, ""},
  };
  for (const auto& c : cases) {
    alib::RunScope scope;
    Pair p(c.d1, c.a, c.d2);
    Loaded run(p.d, *p.K, 1, 1);
    run.st.pivot_mode = c.mode;
    testing::internal::CaptureStdout();
    bool stopped = false;
    try {
      run.factor();
    } catch (const alib::RunStop& s) {
      // Only status 2 is the stop the table means; a RunStop with another status is caught too but
      // leaves `stopped` false.
      stopped = s.status == 2;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(stopped, c.stops) << c.what;
    EXPECT_EQ(run.st.zero_count, c.count) << c.what;
    // An expected 0 gives a tolerance of 0, so the value must be exact. For the lossy pivot,
    // rounding of about 1e-10 in a pivot of 1e-3 is a relative error near 1e-7, within the 1e-6
    // allowed.
    EXPECT_NEAR(run.st.DIA[1], c.dia2, 1e-6 * std::fabs(c.dia2)) << c.what;
    if (*c.line) {
      EXPECT_NE(out.find(c.line), std::string::npos) << c.what << "\n" << out;
    }
    if (c.stops) {
      EXPECT_NE(out.find("XSOLVE-05"), std::string::npos) << c.what;
    }
    if (c.mode == 0 && c.count == 1) {
      EXPECT_EQ(run.st.zero_list[0], 2) << c.what;
    }
  }
}

TEST(SparseSetup, InconsistentSymbolicDataStopsTheRun) {
  const Model m = grid(3, 3, 2, 0, 5);
  sym::SymbolicOptions opt;
  opt.block_reals = 200;
  const auto d = sym::prepare(m.graph, opt);
  const auto good = sym::iax_records(d);
  const int ns = d.ns;
  struct Case {
    const char* what;
    std::function<void(sym::IaxRecords&)> spoil;
  };
  const Case cases[] = {
      {"width of seven",
       [&](sym::IaxRecords& r) {
         // Adding s to entry s widens the step between neighbouring entries by one, so a group of
         // six becomes seven; the last entry is then put back so the total still matches neq.
         for (int s = 1; s <= ns; ++s) r.rec2[s] += s;
         r.rec2[ns] = d.neq;
       }},
      {"short record", [](sym::IaxRecords& r) { r.rec4.resize(r.rec4.size() / 2); }},
      {"count differs from control word", [](sym::IaxRecords& r) { r.rec3[2] += 1; }},
      {"LINK not a permutation", [](sym::IaxRecords& r) { r.rec1[0] = r.rec1[1]; }},
      {"block list not ending at NS", [&](sym::IaxRecords& r) { r.rec3.back() = ns - 1; }},
      {"group wider than six", [&](sym::IaxRecords& r) { r.rec2[ns + 2] = ns; }},
      // Counts near the ends of the 32-bit range: their differences must be refused, not overflow.
      {"row count of -2^31", [&](sym::IaxRecords& r) { r.rec4[2] = INT32_MIN; }},
      {"factor count of 2^31-1", [&](sym::IaxRecords& r) { r.rec4[2 * (ns + 1) + 1] = INT32_MAX; }},
      {"equation count of -2^31", [&](sym::IaxRecords& r) { r.rec2[1] = INT32_MIN; }},
  };
  for (const auto& c : cases) {
    alib::RunScope scope;
    SparseState st;
    st.neq = d.neq;
    st.ns = ns;
    // The control words stay those of the good data, so a spoiled record disagrees with them or
    // with itself.
    st.w43 = d.w43;
    st.w44 = d.w44;
    st.w45 = d.w45;
    st.w46 = d.w46;
    st.w47 = d.w47;
    st.w48 = d.w48;
    st.w49 = d.w49;
    st.w50 = d.w50;
    st.solve_length = d.neq;
    SparseArrays arrays(st);
    // A fresh copy for each case, so one spoiling does not carry over into the next.
    auto r = good;
    c.spoil(r);
    testing::internal::CaptureStdout();
    int status = 0;
    try {
      kavel::solver::load_symbolic(st, r.rec1, r.rec2, r.rec3, r.rec4);
    } catch (const alib::RunStop& s) {
      status = s.status;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 2) << c.what;
    EXPECT_NE(out.find("SOLVE-25X"), std::string::npos) << c.what;
  }
  // The same setup with unspoiled records must load, which shows that the stops above come from
  // the spoiling and not from how the state was prepared.
  alib::RunScope scope;
  SparseState st;
  st.neq = d.neq;
  st.ns = ns;
  st.w43 = d.w43;
  st.w44 = d.w44;
  st.w45 = d.w45;
  st.w46 = d.w46;
  st.w47 = d.w47;
  st.w48 = d.w48;
  st.w49 = d.w49;
  st.w50 = d.w50;
  st.solve_length = d.neq;
  SparseArrays arrays(st);
  EXPECT_NO_THROW(kavel::solver::load_symbolic(st, good.rec1, good.rec2, good.rec3, good.rec4));
}

}  // namespace
