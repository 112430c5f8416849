// support: test models (structural-like node graphs with random symmetric values), loading the
// symbolic data into a solver state over in-memory records, and dense oracles.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "solver/memory_io.h"
#include "solver/sparse.h"
#include "symbolic/symbolic.h"

namespace kt {

using kavel::solver::MemoryIO;
using kavel::solver::SparseArrays;
using kavel::solver::SparseState;
namespace sym = kavel::symbolic;

// A node grid nx×ny×nz with `width` equations per node (or random widths 1..6 when width is 0),
// coupled to every node of the surrounding cells (8-node bricks, or 4-node quads when nz = 1).
struct Model {
  sym::GroupGraph graph;
  std::vector<std::vector<int>> elements;  // node lists
};

inline Model grid(int nx, int ny, int nz, int width, unsigned seed = 1) {
  Model m;
  std::mt19937 rng(seed);
  const int n = nx * ny * nz;
  m.graph.width.resize(n);
  for (int i = 0; i < n; ++i) m.graph.width[i] = width > 0 ? width : 1 + int(rng() % 6);
  auto id = [&](int i, int j, int k) { return (k * ny + j) * nx + i; };
  const int ex = std::max(nx - 1, 1), ey = std::max(ny - 1, 1), ez = std::max(nz - 1, 1);
  for (int k = 0; k < ez; ++k)
    for (int j = 0; j < ey; ++j)
      for (int i = 0; i < ex; ++i) {
        std::vector<int> e;
        for (int c = 0; c < 8; ++c) {
          int ii = std::min(i + (c & 1), nx - 1), jj = std::min(j + ((c >> 1) & 1), ny - 1),
              kk = std::min(k + (c >> 2), nz - 1);
          int v = id(ii, jj, kk);
          if (std::find(e.begin(), e.end(), v) == e.end()) e.push_back(v);
        }
        m.graph.couple_all(e.data(), int(e.size()));
        m.elements.push_back(e);
      }
  return m;
}

// Symmetric values on the pattern: each element adds B·Bᵀ of a random B (positive semi-definite),
// and every diagonal gets `diag` on top, so diag > 0 makes the matrix positive definite.
inline void fill(const Model& m, const sym::SymbolicData& d, sym::StiffnessValues& K, double diag, unsigned seed = 7) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (const auto& e : m.elements) {
    std::vector<int> eqs;
    for (int node : e)
      for (int q = 0; q < m.graph.width[node]; ++q) eqs.push_back(d.first_eq[node] + q + 1);
    const int n = int(eqs.size());
    const int r = std::min(n, 4);
    std::vector<double> B(size_t(n) * r), ke(size_t(n) * n, 0.0);
    for (auto& x : B) x = u(rng);
    for (int c = 0; c < n; ++c)
      for (int rr = 0; rr < n; ++rr) {
        double s = 0;
        for (int k = 0; k < r; ++k) s += B[rr * r + k] * B[c * r + k];
        ke[size_t(c) * n + rr] = s;
      }
    K.add_element(eqs.data(), n, ke.data());
  }
  for (int e = 1; e <= d.neq; ++e) K.add(e, e, diag);
}

// Dense matrix in job numbering (column-major, neq×neq) from the stored values.
inline std::vector<double> dense(const sym::SymbolicData& d, const sym::StiffnessValues& K) {
  const int n = d.neq;
  std::vector<double> A(size_t(n) * n, 0.0);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= i; ++j) {
      double v = K.entry(i, j);
      A[size_t(j - 1) * n + (i - 1)] = v;
      A[size_t(i - 1) * n + (j - 1)] = v;
    }
  return A;
}

// Solver state over in-memory records: NZP on unit 1, KX on unit 2 (factor after the W47
// unfactored blocks), sizes from the symbolic data.
struct Loaded {
  MemoryIO io;
  SparseState st;
  std::unique_ptr<SparseArrays> arrays;
  std::vector<int32_t, kavel::solver::BigAllocator<int32_t>> ints;
  std::vector<double, kavel::solver::BigAllocator<double>> reals;

  Loaded(const sym::SymbolicData& d, const sym::StiffnessValues& K, int C, int S) {
    st.neq = d.neq;
    st.ns = d.ns;
    st.w43 = d.w43;
    st.w44 = d.w44;
    st.w45 = d.w45;
    st.w46 = d.w46;
    st.w47 = d.w47;
    st.w48 = d.w48;
    st.w49 = d.w49;
    st.w50 = d.w50;
    st.solve_length = d.neq;
    st.io = &io;
    arrays = std::make_unique<SparseArrays>(st);
    auto iax = sym::iax_records(d);
    kavel::solver::load_symbolic(st, iax.rec1, iax.rec2, iax.rec3, iax.rec4);
    kavel::solver::build_permutation(st);
    for (int r = 1; r <= d.w49 + d.w50; ++r) {
      auto rec = sym::pattern_record(d, r);
      io.write(1, r, rec.data(), 4 * int64_t(rec.size()));
    }
    std::vector<int32_t> bi(d.w45);
    std::vector<double> br(d.w46);
    for (int j = 1; j <= d.w47; ++j) {
      sym::stiffness_record(d, K, j, bi.data(), br.data());
      std::vector<unsigned char> rec(4 * bi.size() + 8 * br.size());
      std::memcpy(rec.data(), bi.data(), 4 * bi.size());
      std::memcpy(rec.data() + 4 * bi.size(), br.data(), 8 * br.size());
      io.write(2, j, rec.data(), int64_t(rec.size()));
    }
    st.block_offset = d.w47;
    st.blocks_in_core = std::min(C, d.w48);
    st.slots = S;
    const int slots = std::max(st.blocks_in_core + 1, S);
    ints.assign(2 * size_t(slots) * d.w45, 0);
    reals.assign(size_t(slots) * d.w46, 0.0);
  }
  void factor(const double* mass = nullptr, double shift = 0.0) {
    kavel::solver::sparse_factor(st, ints.data(), reals.data(), mass, shift);
  }
  // Solves in job numbering (gather and scatter through INVPN).
  std::vector<double> solve(const std::vector<double>& b, int n, int mode = 0) {
    std::vector<double> x(b.size());
    for (int c = 0; c < n; ++c)
      for (int e = 0; e < st.neq; ++e) x[size_t(c) * st.neq + st.INVPN[e] - 1] = b[size_t(c) * st.neq + e];
    kavel::solver::sparse_solve(st, 1, x.data(), ints.data(), reals.data(), n, mode);
    std::vector<double> y(b.size());
    for (int c = 0; c < n; ++c)
      for (int e = 0; e < st.neq; ++e) y[size_t(c) * st.neq + e] = x[size_t(c) * st.neq + st.INVPN[e] - 1];
    return y;
  }
};

}  // namespace kt
