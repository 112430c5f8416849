// solid/solid_element: element matrices of the two solid kinds.
#include "solid/solid_element.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace ksolid {

// Turns one solid element's node coordinates and elastic constants into its stiffness, nodal
// stress rows, load vectors and lumped masses. The constructor does the forming through build(),
// which calls point() at the integration points and at the nodes and turns the gradients into
// strain rows and, with rotations, tie rows. load() and node_masses() come afterwards and change
// no member: they reuse the centre's Jacobian, and load() also the condensation matrices and
// strain rows that a full build leaves behind. Callers must look at geometry() first, because
// build() returns early on a bad shape and leaves the matrices empty or half filled.
void elastic_matrix(const Elastic& m, double D[6][6]) {
  const double nu = m.nu, E = m.E;
  // The factor grows without bound as nu nears 0.5 or -1, so nu must lie strictly between them.
  // With E = 1 and nu = 0.3 it is 1 / (1.3 * 0.4) = 1.923, which gives 1.346 on the normal
  // diagonal, 0.577 beside it and 0.385 for shear.
  const double c = E / ((1 + nu) * (1 - 2 * nu));
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) D[i][j] = 0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) D[i][j] = c * nu;
    // Must follow the inner loop, which has just written c * nu on the diagonal too.
    D[i][i] = c * (1 - nu);
    D[i + 3][i + 3] = E / (2 * (1 + nu));
  }
}

// Lets a caller skip load() for an element without loads. True is no promise of a nonzero result:
// a temperature change counts even if the expansion coefficient is zero, and load() sorts that out
// itself. Hydrostatic flags count only together with a nonzero g.
bool ElementLoad::any() const {
  if (body[0] != 0 || body[1] != 0 || body[2] != 0) return true;
  for (const auto& p : pressure)
    for (double v : p)
      if (v != 0) return true;
  if (g != 0)
    for (bool h : hydrostatic)
      if (h) return true;
  for (double t : dT)
    if (t != 0) return true;
  return false;
}

namespace {

bool invert3(const double J[3][3], double Ji[3][3], double& det) {
  det = J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) - J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
        J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
  // Refuses just an exact zero or a non-finite determinant. Whether a determinant is too small
  // depends on the element's size, so the callers judge that from det, which is set even when
  // false is returned; Ji is then left unwritten.
  if (det == 0 || !std::isfinite(det)) return false;
  const double r = 1 / det;
  Ji[0][0] = (J[1][1] * J[2][2] - J[1][2] * J[2][1]) * r;
  Ji[0][1] = (J[0][2] * J[2][1] - J[0][1] * J[2][2]) * r;
  Ji[0][2] = (J[0][1] * J[1][2] - J[0][2] * J[1][1]) * r;
  Ji[1][0] = (J[1][2] * J[2][0] - J[1][0] * J[2][2]) * r;
  Ji[1][1] = (J[0][0] * J[2][2] - J[0][2] * J[2][0]) * r;
  Ji[1][2] = (J[0][2] * J[1][0] - J[0][0] * J[1][2]) * r;
  Ji[2][0] = (J[1][0] * J[2][1] - J[1][1] * J[2][0]) * r;
  Ji[2][1] = (J[0][1] * J[2][0] - J[0][0] * J[2][1]) * r;
  Ji[2][2] = (J[0][0] * J[1][1] - J[0][1] * J[1][0]) * r;
  return true;
}

// Cholesky factor (lower, row-major) of an n x n symmetric positive definite matrix, in place.
bool cholesky(std::vector<double>& a, int n) {
  for (int j = 0; j < n; ++j) {
    // Works column by column in the lower triangle, and the entries above the diagonal keep their
    // old values. For [[4, 2], [2, 5]] the first column becomes 2 and 2 / 2 = 1, then the second
    // pivot is sqrt(5 - 1 * 1) = 2.
    double d = a[j * n + j];
    for (int k = 0; k < j; ++k) d -= a[j * n + k] * a[j * n + k];
    // Written as a negated comparison so that a NaN pivot fails as well. The matrix is partly
    // overwritten by then and can't be used again.
    if (!(d > 0)) return false;
    d = std::sqrt(d);
    a[j * n + j] = d;
    for (int i = j + 1; i < n; ++i) {
      double s = a[i * n + j];
      for (int k = 0; k < j; ++k) s -= a[i * n + k] * a[j * n + k];
      a[i * n + j] = s / d;
    }
  }
  return true;
}

// Solves L L^T x = b in place.
void cholesky_solve(const std::vector<double>& L, int n, double* b) {
  // Forward sweep with L, reusing the entries of b already solved. With the factor 2, 1, 2 of the
  // example above and b = (8, 12) it gives (4, 4).
  for (int i = 0; i < n; ++i) {
    double s = b[i];
    for (int k = 0; k < i; ++k) s -= L[i * n + k] * b[k];
    b[i] = s / L[i * n + i];
  }
  // Backward sweep with the transpose, read down the columns of the lower triangle as L[k * n +
  // i]. It runs from the last row up because each row needs the later unknowns: (4, 4) becomes 4 /
  // 2 = 2 and (4 - 1 * 2) / 2 = 1, so x = (1, 2).
  for (int i = n - 1; i >= 0; --i) {
    double s = b[i];
    for (int k = i + 1; k < n; ++k) s -= L[k * n + i] * b[k];
    b[i] = s / L[i * n + i];
  }
}

}  // namespace

SolidElement::SolidElement(const Shape& shape, const std::vector<Vec3>& X, const Elastic& mat, int order,
                           bool rotations, bool full)
    : shape_(shape), X_(X), mat_(mat), order_(order), rot_(rotations), full_(full) {
  assert(static_cast<int>(X.size()) == shape.count());
  assert(!rotations || (shape.kind() == kHexahedron && shape.count() == 8));
  elastic_matrix(mat_, D_);
  // Sizes the node freedoms q and the mode amplitudes a before build() uses them. The 8-node solid
  // with rotations has 48 of the first and 9 of the second, three modes in three directions, so
  // its uncondensed matrices are 57 wide.
  nq_ = shape_.count() * (rot_ ? 6 : 3);
  na_ = rot_ ? 9 : 0;
  build();
}

// Evaluates shape functions, physical gradients and volume weight at one natural point, and
// returns false where the mapping has folded or collapsed. It depends on det0_, sign_ and J0inv_,
// so build() must set these from the centre first. On false, p is only partly filled. A weight of
// zero is used at the nodes, where gradients are needed but no volume.
bool SolidElement::point(const std::array<double, 3>& xi, double w, Point& p) const {
  double dNn[kMaxNodes][3];
  shape_.eval(xi, p.N, dNn);
  const int n = shape_.count();
  double J[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  p.x = {0, 0, 0};
  for (int k = 0; k < n; ++k)
    for (int b = 0; b < 3; ++b) {
      p.x[b] += p.N[k] * X_[k][b];
      // Rows of J are the natural directions and columns the physical ones, so row a of the
      // inverse turns natural derivatives into the derivative along physical axis a.
      for (int a = 0; a < 3; ++a) J[a][b] += dNn[k][a] * X_[k][b];
    }
  double Ji[3][3], det = 0;
  if (!invert3(J, Ji, det)) return false;
  // Same sign as the rest of the element and not vanishingly small against the element's size.
  if (det * sign_ <= 1e-10 * std::fabs(det0_)) return false;
  for (int k = 0; k < n; ++k)
    for (int a = 0; a < 3; ++a) p.dN[k][a] = Ji[a][0] * dNn[k][0] + Ji[a][1] * dNn[k][1] + Ji[a][2] * dNn[k][2];
  if (rot_) {
    // The ratio cancels the determinant in dV: a mode gradient times dV becomes J0inv * (-2 xi) *
    // |det0| * w, whatever the distortion at the point. What is left is odd in xi, which is why
    // its sum over a symmetric rule vanishes. The check above has already made both determinants
    // the same sign.
    const double r = det0_ / det;
    for (int m = 0; m < 3; ++m)
      for (int k = 0; k < 3; ++k) p.Na[m][k] = J0inv_[k][m] * (-2 * xi[m]) * r;
  }
  // The absolute value gives a left-handed node numbering a positive volume. A change of sign
  // inside the element has been refused above, so no parts can cancel.
  p.dV = std::fabs(det) * w;
  return true;
}

// Builds the 6 x m matrix that takes node freedoms and mode amplitudes to strains, row-major with
// the node columns first. With six freedoms per node the three rotation columns stay zero:
// rotations reach the stiffness through tie_rows() instead.
void SolidElement::strain_rows(const Point& p, std::vector<double>& B) const {
  const int m = nq_ + na_, s = rot_ ? 6 : 3;
  B.assign(6 * static_cast<size_t>(m), 0.0);
  auto add = [&](int base, const double g[3]) {
    // Columns base (u), base + 1 (v), base + 2 (w) of a function with gradient g.
    B[0 * m + base] += g[0];
    B[1 * m + base + 1] += g[1];
    B[2 * m + base + 2] += g[2];
    B[3 * m + base] += g[1];
    B[3 * m + base + 1] += g[0];
    B[4 * m + base + 1] += g[2];
    B[4 * m + base + 2] += g[1];
    B[5 * m + base] += g[2];
    B[5 * m + base + 2] += g[0];
  };
  for (int k = 0; k < shape_.count(); ++k) add(k * s, p.dN[k]);
  for (int a = 0; a < na_ / 3; ++a) add(nq_ + 3 * a, p.Na[a]);
}

void SolidElement::tie_rows(const Point& p, std::vector<double>& R) const {
  const int m = nq_ + na_;
  R.assign(3 * static_cast<size_t>(m), 0.0);
  // theta - omega, omega = 1/2 (w,y - v,z ; u,z - w,x ; v,x - u,y).
  auto add = [&](int base, const double g[3]) {
    R[0 * m + base + 2] -= 0.5 * g[1];
    R[0 * m + base + 1] += 0.5 * g[2];
    R[1 * m + base + 0] -= 0.5 * g[2];
    R[1 * m + base + 2] += 0.5 * g[0];
    R[2 * m + base + 1] -= 0.5 * g[0];
    R[2 * m + base + 0] += 0.5 * g[1];
  };
  for (int k = 0; k < shape_.count(); ++k) {
    add(k * 6, p.dN[k]);
    // The rotation columns supply theta. Check with a unit rotation about Z, u = -y and v = x: row
    // 2 gets -0.5 from v,x and -0.5 from u,y, and the node rotations add 1, so the row gives zero
    // and the tie stores no energy.
    for (int c = 0; c < 3; ++c) R[c * m + k * 6 + 3 + c] += p.N[k];
  }
  for (int a = 0; a < 3; ++a) add(nq_ + 3 * a, p.Na[a]);
}

void SolidElement::build() {
  const int m = nq_ + na_;
  // Orientation and size from the centre's Jacobian.
  {
    std::array<double, 3> c{0, 0, 0};
    if (shape_.kind() == kWedge)
      c = {1.0 / 3, 1.0 / 3, 0};
    else if (shape_.kind() == kTetrahedron)
      c = {0.25, 0.25, 0.25};
    double N[kMaxNodes], dNn[kMaxNodes][3];
    shape_.eval(c, N, dNn);
    double J[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (int k = 0; k < shape_.count(); ++k)
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) J[a][b] += dNn[k][a] * X_[k][b];
    double size = 0;
    for (int a = 0; a < 3; ++a)
      size = std::max(size, std::sqrt(J[a][0] * J[a][0] + J[a][1] * J[a][1] + J[a][2] * J[a][2]));
    // Comparing with the cube of the longest Jacobian row makes the test independent of the length
    // unit. Rows of length 1, 1 and 1e-6 at right angles pass, while 1, 1 and 1e-13 give a
    // determinant below 1e-12 and count as no volume.
    if (!invert3(J, J0inv_, det0_) || std::fabs(det0_) <= 1e-12 * size * size * size) {
      geom_ = Geometry::Degenerate;
      return;
    }
    sign_ = det0_ > 0 ? 1 : -1;
  }
  M_.ndof = nq_;
  const int np = shape_.count();
  M_.nrows = 6 * np;
  // The light pass visits the same integration points and nodes as the full one, so it finds the
  // same folded elements without forming K and S. ndof and nrows are set before it because load()
  // and its callers size their vectors by them.
  if (!full_) {
    Point p;
    for (const GaussPoint& g : gauss_rule(shape_.kind(), order_)) {
      if (!point(g.x, g.w, p)) {
        geom_ = Geometry::Inverted;
        return;
      }
      volume_ += p.dV;
    }
    for (int k = 0; k < np; ++k)
      if (!point(node_natural(shape_.kind(), shape_.nodes()[k]), 0.0, p)) {
        geom_ = Geometry::Inverted;
        return;
      }
    return;
  }
  std::vector<double> Kf(static_cast<size_t>(m) * m, 0.0), B, R, DB(6 * static_cast<size_t>(m));
  const double gamma = kRotationTie * mat_.E / (2 * (1 + mat_.nu));
  for (const GaussPoint& g : gauss_rule(shape_.kind(), order_)) {
    Point p;
    if (!point(g.x, g.w, p)) {
      geom_ = Geometry::Inverted;
      return;
    }
    volume_ += p.dV;
    strain_rows(p, B);
    for (int r = 0; r < 6; ++r)
      for (int j = 0; j < m; ++j) {
        double s = 0;
        for (int k = 0; k < 6; ++k) s += D_[r][k] * B[k * m + j];
        DB[r * m + j] = s * p.dV;
      }
    for (int r = 0; r < 6; ++r)
      for (int i = 0; i < m; ++i) {
        const double b = B[r * m + i];
        // Half or more of the entries are zero, since a translation of a node enters just three of
        // the six strains and a rotation none.
        if (b == 0) continue;
        double* row = &Kf[static_cast<size_t>(i) * m];
        const double* d = &DB[r * m];
        for (int j = 0; j < m; ++j) row[j] += b * d[j];
      }
    if (rot_) {
      tie_rows(p, R);
      for (int r = 0; r < 3; ++r)
        for (int i = 0; i < m; ++i) {
          const double a = R[r * m + i] * gamma * p.dV;
          if (a == 0) continue;
          for (int j = 0; j < m; ++j) Kf[static_cast<size_t>(i) * m + j] += a * R[r * m + j];
        }
    }
  }
  // Condensation of the incompatible modes.
  M_.K.assign(static_cast<size_t>(nq_) * nq_, 0.0);
  for (int i = 0; i < nq_; ++i)
    for (int j = 0; j < nq_; ++j) M_.K[i * nq_ + j] = Kf[static_cast<size_t>(i) * m + j];
  if (na_ > 0) {
    Kaa_.assign(static_cast<size_t>(na_) * na_, 0.0);
    Kaq_.assign(static_cast<size_t>(na_) * nq_, 0.0);
    for (int a = 0; a < na_; ++a) {
      for (int b = 0; b < na_; ++b) Kaa_[a * na_ + b] = Kf[static_cast<size_t>(nq_ + a) * m + nq_ + b];
      for (int j = 0; j < nq_; ++j) Kaq_[a * nq_ + j] = Kf[static_cast<size_t>(nq_ + a) * m + j];
    }
    // Factors Kaa_ in place; from here on its lower triangle is the factor that cholesky_solve()
    // expects, here and in load().
    if (!cholesky(Kaa_, na_)) {
      geom_ = Geometry::Degenerate;
      return;
    }
    A_.assign(static_cast<size_t>(na_) * nq_, 0.0);
    std::vector<double> col(na_);
    for (int j = 0; j < nq_; ++j) {
      // With no force on the modes, Kaa a + Kaq q = 0, so column j of A_ is the mode response to a
      // unit value of node freedom j.
      for (int a = 0; a < na_; ++a) col[a] = -Kaq_[a * nq_ + j];
      cholesky_solve(Kaa_, na_, col.data());
      for (int a = 0; a < na_; ++a) A_[a * nq_ + j] = col[a];
    }
    // K = Kqq + Kqa A
    for (int i = 0; i < nq_; ++i)
      for (int a = 0; a < na_; ++a) {
        // Kaq_ read as its own transpose. For one freedom and one mode with Kqq = 10, Kaq = 2 and
        // Kaa = 4, A is -0.5 and the condensed stiffness is 10 + 2 * (-0.5) = 9.
        const double k = Kaq_[a * nq_ + i];
        if (k == 0) continue;
        for (int j = 0; j < nq_; ++j) M_.K[i * nq_ + j] += k * A_[a * nq_ + j];
      }
    // Exact symmetry (the products above round differently in the two triangles).
    for (int i = 0; i < nq_; ++i)
      for (int j = 0; j < i; ++j) {
        const double v = 0.5 * (M_.K[i * nq_ + j] + M_.K[j * nq_ + i]);
        M_.K[i * nq_ + j] = M_.K[j * nq_ + i] = v;
      }
  }
  // Stress rows at the nodes.
  M_.S.assign(static_cast<size_t>(nq_) * M_.nrows, 0.0);
  Bp_.assign(static_cast<size_t>(np) * 6 * m, 0.0);
  std::vector<double> Bc(6 * static_cast<size_t>(nq_));
  for (int k = 0; k < np; ++k) {
    Point p;
    if (!point(node_natural(shape_.kind(), shape_.nodes()[k]), 0.0, p)) {
      geom_ = Geometry::Inverted;
      return;
    }
    strain_rows(p, B);
    // Keeps the rows before condensation, because load() needs the mode columns apart from the
    // node columns.
    std::copy(B.begin(), B.end(), Bp_.begin() + static_cast<size_t>(k) * 6 * m);
    // Strains over q with the condensed modes: Bq + Ba A.
    for (int r = 0; r < 6; ++r)
      for (int j = 0; j < nq_; ++j) {
        double s = B[r * m + j];
        for (int a = 0; a < na_; ++a) s += B[r * m + nq_ + a] * A_[a * nq_ + j];
        Bc[r * nq_ + j] = s;
      }
    for (int r = 0; r < 6; ++r)
      for (int j = 0; j < nq_; ++j) {
        double s = 0;
        for (int c = 0; c < 6; ++c) s += D_[r][c] * Bc[c * nq_ + j];
        M_.S[static_cast<size_t>(j) * M_.nrows + 6 * k + r] = s;
      }
  }
}

std::vector<double> SolidElement::node_masses(double rho) const {
  const int n = shape_.count();
  std::vector<double> m(static_cast<size_t>(n), 0.0);
  double V = 0.0, total = 0.0;
  for (const GaussPoint& g : gauss_rule(shape_.kind(), order_)) {
    Point p;
    if (!point(g.x, g.w, p)) continue;
    V += p.dV;
    for (int k = 0; k < n; ++k) m[static_cast<size_t>(k)] += p.N[k] * p.N[k] * p.dV;
  }
  for (double s : m) total += s;
  // Avoids dividing by zero when no point contributed, and answers with zero masses of the right
  // length.
  if (!(total > 0.0)) return std::vector<double>(static_cast<size_t>(n), 0.0);
  for (double& s : m) s *= rho * V / total;
  return m;
}

// Collects forces on node freedoms and modes together in ff, then condenses them. f and s0 are
// resized and overwritten. A non-empty dT must hold one value per local node, in local order.
void SolidElement::load(const ElementLoad& ld, std::vector<double>& f, std::vector<double>& s0) const {
  const int m = nq_ + na_, s = rot_ ? 6 : 3, n = shape_.count();
  std::vector<double> ff(m, 0.0);
  s0.assign(M_.nrows, 0.0);
  const bool thermal = !ld.dT.empty() && mat_.alpha != 0;
  const bool body = ld.body[0] != 0 || ld.body[1] != 0 || ld.body[2] != 0;
  // Body force and temperature over the volume.
  if (thermal || body) {
    std::vector<double> B;
    for (const GaussPoint& g : gauss_rule(shape_.kind(), order_)) {
      Point p;
      if (!point(g.x, g.w, p)) continue;
      if (body)
        for (int k = 0; k < n; ++k)
          for (int c = 0; c < 3; ++c) ff[k * s + c] += p.N[k] * ld.body[c] * p.dV;
      if (thermal) {
        double t = 0;
        for (int k = 0; k < n; ++k) t += p.N[k] * ld.dT[k];
        const double e0 = mat_.alpha * t;
        double sig[6];
        // Stress that would hold back the free expansion e0, from the three normal columns of D;
        // its shear entries come out zero. Multiplied by B^T it loads the modes as well as the
        // nodes.
        for (int r = 0; r < 6; ++r) sig[r] = (D_[r][0] + D_[r][1] + D_[r][2]) * e0 * p.dV;
        strain_rows(p, B);
        for (int j = 0; j < m; ++j)
          for (int r = 0; r < 6; ++r) ff[j] += B[r * m + j] * sig[r];
      }
    }
  }
  // Face pressures.
  const int nf = face_count(shape_.kind());
  Vec3 centre{0, 0, 0};
  for (int k = 0; k < corner_count(shape_.kind()); ++k)
    for (int c = 0; c < 3; ++c) centre[c] += X_[k][c] / corner_count(shape_.kind());
  Vec3 dir{0, 0, 0};
  if (ld.g != 0) {
    const Vec3 v{ld.Nin[0] - ld.C[0], ld.Nin[1] - ld.C[1], ld.Nin[2] - ld.C[2]};
    const double L = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // When the two points coincide, dir stays zero and the faces get no liquid pressure.
    if (L > 0) dir = {v[0] / L, v[1] / L, v[2] / L};
  }
  for (int fc = 0; fc < nf; ++fc) {
    bool has_p = fc < static_cast<int>(ld.pressure.size()) && (ld.pressure[fc][0] != 0 || ld.pressure[fc][1] != 0 ||
                                                               ld.pressure[fc][2] != 0 || ld.pressure[fc][3] != 0);
    const bool has_h = ld.g != 0 && fc < static_cast<int>(ld.hydrostatic.size()) && ld.hydrostatic[fc] &&
                       (dir[0] != 0 || dir[1] != 0 || dir[2] != 0);
    if (!has_p && !has_h) continue;
    const std::vector<FacePoint> rule = face_rule(shape_.kind(), fc, 3);
    // Outward sense of the face: away from the element's centre.
    double out = 1;
    {
      const std::vector<int>& cp = face_corners(shape_.kind(), fc);
      Vec3 fcen{0, 0, 0};
      for (int q : cp)
        for (int c = 0; c < 3; ++c) fcen[c] += X_[q][c] / cp.size();  // corners are local nodes 0..nc-1
      const FacePoint& f0 = rule[0];
      double N[kMaxNodes], dNn[kMaxNodes][3];
      shape_.eval(f0.x, N, dNn);
      Vec3 ta{0, 0, 0}, tb{0, 0, 0};
      for (int k = 0; k < n; ++k)
        for (int c = 0; c < 3; ++c) {
          const double da = dNn[k][0] * f0.ta[0] + dNn[k][1] * f0.ta[1] + dNn[k][2] * f0.ta[2];
          const double db = dNn[k][0] * f0.tb[0] + dNn[k][1] * f0.tb[1] + dNn[k][2] * f0.tb[2];
          ta[c] += da * X_[k][c];
          tb[c] += db * X_[k][c];
        }
      const Vec3 nn{ta[1] * tb[2] - ta[2] * tb[1], ta[2] * tb[0] - ta[0] * tb[2], ta[0] * tb[1] - ta[1] * tb[0]};
      const double d = nn[0] * (fcen[0] - centre[0]) + nn[1] * (fcen[1] - centre[1]) + nn[2] * (fcen[2] - centre[2]);
      // The sense is read from the normal at the first rule point against the line from element
      // centre to face centre. It corrects for the direction in which the face tangents happen to
      // run and for left-handed node numbering.
      out = d < 0 ? -1 : 1;
    }
    auto depth_at = [&](const Vec3& x) {
      return (x[0] - ld.C[0]) * dir[0] + (x[1] - ld.C[1]) * dir[1] + (x[2] - ld.C[2]) * dir[2];
    };
    // One point of the face: the corner pressures and (liquid) the liquid's pressure there.
    auto add = [&](const FacePoint& fp, bool liquid) {
      double N[kMaxNodes], dNn[kMaxNodes][3];
      shape_.eval(fp.x, N, dNn);
      Vec3 ta{0, 0, 0}, tb{0, 0, 0}, x{0, 0, 0};
      for (int k = 0; k < n; ++k)
        for (int c = 0; c < 3; ++c) {
          const double da = dNn[k][0] * fp.ta[0] + dNn[k][1] * fp.ta[1] + dNn[k][2] * fp.ta[2];
          const double db = dNn[k][0] * fp.tb[0] + dNn[k][1] * fp.tb[1] + dNn[k][2] * fp.tb[2];
          ta[c] += da * X_[k][c];
          tb[c] += db * X_[k][c];
          x[c] += N[k] * X_[k][c];
        }
      // Cross product of the tangents, not normalised: its length is the area per unit of face
      // coordinates, so the rule's weight alone completes the integral.
      const Vec3 dA{ta[1] * tb[2] - ta[2] * tb[1], ta[2] * tb[0] - ta[0] * tb[2], ta[0] * tb[1] - ta[1] * tb[0]};
      double pr = 0;
      if (has_p)
        for (int k = 0; k < 4; ++k) pr += fp.nc[k] * ld.pressure[fc][k];
      if (liquid) {
        const double depth = depth_at(x);
        if (depth > 0) pr += ld.g * depth;
      }
      // Force on the element: the pressure pushes against the outward normal.
      for (int k = 0; k < n; ++k)
        for (int c = 0; c < 3; ++c) ff[k * s + c] -= out * pr * N[k] * dA[c] * fp.w;
    };
    // A face the liquid's surface crosses: its pressure g (depth)+ has a kink along the surface line,
    // which the face rule does not integrate. The liquid then goes on its own over cells of the face
    // coordinates, halved where the surface crosses them (down to 2^-10 of the face), each integrated
    // by the face rule; cells wholly wet or dry are exact.
    bool crossed = false;
    if (has_h) {
      bool wet = false, dry = false;
      for (int q : face_corners(shape_.kind(), fc)) {
        const double d = depth_at(X_[q]);
        wet = wet || d > 0, dry = dry || d < 0;
      }
      // Judged at the corners. Depths -1, -1, 2, 2 count as crossed; 0, 0, 2, 2 do not, since the
      // kink then lies on the edge and the plain rule will do.
      crossed = wet && dry;
    }
    if (has_p || (has_h && !crossed))
      for (const FacePoint& fp : rule) add(fp, has_h && !crossed);
    if (!crossed) continue;
    // The lambda add captured has_p by reference, so clearing it here keeps the corner pressures
    // from being added again with each liquid cell below.
    has_p = false;  // the pressures are in
    constexpr int kLevels = 10;
    const int kind = shape_.kind();
    const std::vector<std::array<double, 3>> base =
        face_coordinates(static_cast<int>(face_corners(kind, fc).size()), 3);
    auto depth_on_face = [&](double a, double b) {
      const FacePoint fp = face_point(kind, fc, a, b, 0);
      double N[kMaxNodes], dNn[kMaxNodes][3];
      shape_.eval(fp.x, N, dNn);
      Vec3 x{0, 0, 0};
      for (int k = 0; k < n; ++k)
        for (int c = 0; c < 3; ++c) x[c] += N[k] * X_[k][c];
      return depth_at(x);
    };
    // A cell with corners P (face coordinates) and the depths D there: three for a triangle's, four
    // (a square) for a quadrilateral's.
    using Cell = std::vector<std::array<double, 2>>;
    auto cell = [&](auto&& self, const Cell& P, const std::vector<double>& D, int level) -> void {
      bool wet = true, any = false;
      for (double d : D) wet = wet && d >= 0, any = any || d > 0;
      if (!any) return;
      // A cell still crossed at the last level is integrated as it stands, and add() drops the
      // points above the surface through its depth test.
      if (!wet && level < kLevels) {
        auto mid = [&](int i, int j) {
          return std::array<double, 2>{(P[i][0] + P[j][0]) / 2, (P[i][1] + P[j][1]) / 2};
        };
        auto depth = [&](const std::array<double, 2>& q) { return depth_on_face(q[0], q[1]); };
        const std::array<double, 2> m01 = mid(0, 1), m12 = mid(1, 2);
        const double d01 = depth(m01), d12 = depth(m12);
        if (P.size() == 4) {
          // Each child lists its corners in the parent's order, so its first edge still runs along
          // the first face coordinate in the positive direction. The side length h taken from that
          // edge below relies on this.
          const std::array<double, 2> m23 = mid(2, 3), m30 = mid(3, 0), c = mid(0, 2);
          const double d23 = depth(m23), d30 = depth(m30), dc = depth(c);
          self(self, Cell{P[0], m01, c, m30}, {D[0], d01, dc, d30}, level + 1);
          self(self, Cell{m01, P[1], m12, c}, {d01, D[1], d12, dc}, level + 1);
          self(self, Cell{c, m12, P[2], m23}, {dc, d12, D[2], d23}, level + 1);
          self(self, Cell{m30, c, m23, P[3]}, {d30, dc, d23, D[3]}, level + 1);
        } else {
          const std::array<double, 2> m20 = mid(2, 0);
          const double d20 = depth(m20);
          self(self, Cell{P[0], m01, m20}, {D[0], d01, d20}, level + 1);
          self(self, Cell{m01, P[1], m12}, {d01, D[1], d12}, level + 1);
          self(self, Cell{m20, m12, P[2]}, {d20, d12, D[2]}, level + 1);
          self(self, Cell{m01, m12, m20}, {d01, d12, d20}, level + 1);
        }
        return;
      }
      for (const auto& [u, v, w] : base) {
        if (P.size() == 4) {
          const double h = P[1][0] - P[0][0];  // a square cell
          // Maps the rule from the square of side 2 to a cell of side h. The whole face has h = 2
          // and keeps weight w; each of its four children has h = 1 and takes w / 4.
          add(face_point(kind, fc, P[0][0] + h * (1 + u) / 2, P[0][1] + h * (1 + v) / 2, w * h * h / 4), true);
        } else {
          const double e1[2] = {P[1][0] - P[0][0], P[1][1] - P[0][1]}, e2[2] = {P[2][0] - P[0][0], P[2][1] - P[0][1]};
          // Twice the cell's area, which is 1 for the whole reference triangle and 0.25 for each
          // of its four children, so the weights still add up.
          const double J = std::fabs(e1[0] * e2[1] - e1[1] * e2[0]);
          add(face_point(kind, fc, P[0][0] + u * e1[0] + v * e2[0], P[0][1] + u * e1[1] + v * e2[1], w * J), true);
        }
      }
    };
    const Cell whole =
        face_corners(kind, fc).size() == 4 ? Cell{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}} : Cell{{0, 0}, {1, 0}, {0, 1}};
    std::vector<double> D;
    for (const auto& q : whole) D.push_back(depth_on_face(q[0], q[1]));
    cell(cell, whole, D, 0);
  }
  // Condensation: f = fq + A^T fa; the modes' own part a0 = Kaa^-1 fa.
  f.assign(ff.begin(), ff.begin() + nq_);
  // The steps below need A_, Kaa_ and Bp_, which a light build does not make; s0 stays zero.
  if (!full_) return;
  std::vector<double> a0(na_, 0.0);
  if (na_ > 0) {
    for (int a = 0; a < na_; ++a) a0[a] = ff[nq_ + a];
    for (int a = 0; a < na_; ++a)
      for (int j = 0; j < nq_; ++j) f[j] += A_[a * nq_ + j] * a0[a];
    // Must come after the loop above, which still needs the mode forces that this solve replaces
    // with mode amplitudes.
    cholesky_solve(Kaa_, na_, a0.data());
  }
  // Stresses with the nodes held: D (Ba a0 - eps0).
  for (int k = 0; k < n; ++k) {
    double eps[6] = {0, 0, 0, 0, 0, 0};
    const double* B = &Bp_[static_cast<size_t>(k) * 6 * m];
    for (int r = 0; r < 6; ++r)
      for (int a = 0; a < na_; ++a) eps[r] += B[r * m + nq_ + a] * a0[a];
    // Uses the node's own temperature change. With nu = 0 and alpha dT = 0.001, a held node gets
    // -0.001 E in each normal direction, which is compression.
    if (thermal)
      for (int r = 0; r < 3; ++r) eps[r] -= mat_.alpha * ld.dT[k];
    for (int r = 0; r < 6; ++r) {
      double sg = 0;
      for (int c = 0; c < 6; ++c) sg += D_[r][c] * eps[c];
      s0[6 * k + r] = sg;
    }
  }
}

}  // namespace ksolid
