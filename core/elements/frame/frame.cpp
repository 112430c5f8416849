// core/elements/frame/frame: the 3-D frame member (see frame.h for the formulation and sign conventions).
#include "frame/frame.h"

#include <algorithm>
#include <cmath>

#include "kavelcore/coreerror.h"
#include "kavelcore/readmodel.h"

namespace kcore {
namespace {

Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const Vec3& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

// Five-point Gauss-Legendre rule on [0, 1].
const double kGx[5] = {0.0469100770306680, 0.2307653449471585, 0.5, 0.7692346550528415, 0.9530899229693320};
const double kGw[5] = {0.1184634425280945, 0.2393143352496832, 0.2844444444444444, 0.2393143352496832,
                       0.1184634425280945};

// Axes of a member along d with the reference vector v giving axis 2 (kind 2) or axis 3 (kind 3);
// false when v is parallel to d.
bool member_axes(const Vec3& d, int kind, const Vec3& v, std::array<Vec3, 3>& R) {
  const double L = norm(d);
  const Vec3 e1{d[0] / L, d[1] / L, d[2] / L};
  Vec3 e2, e3;
  if (kind == 2) {
    e3 = cross(e1, v);
    const double n = norm(e3);
    if (n < 1e-10 * norm(v)) return false;
    e3 = {e3[0] / n, e3[1] / n, e3[2] / n};
    e2 = cross(e3, e1);
  } else {
    e2 = cross(v, e1);
    const double n = norm(e2);
    if (n < 1e-10 * norm(v)) return false;
    e2 = {e2[0] / n, e2[1] / n, e2[2] / n};
    e3 = cross(e1, e2);
  }
  R = {e1, e2, e3};
  return true;
}

}  // namespace

FrameMember::FrameMember(const Model& m, const FrameGroup& g, const Member& e) {
  p_ = &g.props[e.prop - 1];
  const Vec3& xi = m.node[e.node_i].xyz;
  const Vec3& xj = m.node[e.node_j].xyz;
  Vec3 d{xj[0] - xi[0], xj[1] - xi[1], xj[2] - xi[2]};
  L_ = norm(d);
  a_ = e.rigid_i;
  b_ = e.rigid_j;
  int kind = e.axis_kind;
  Vec3 v = e.axis_vec;
  if ((kind != 2 && kind != 3) || norm(v) < 1e-12) {
    // Default axes: a vertical member takes axis 3 along global X, any other member axis 2 upward.
    if (std::fabs(d[2] / L_) > 1.0 - 1e-9) {
      kind = 3;
      v = {1, 0, 0};
    } else {
      kind = 2;
      v = {0, 0, 1};
    }
  }
  bool ok = member_axes(d, kind, v, R_);
  has_offset_ = ok && (e.ecc[0] != 0 || e.ecc[1] != 0 || e.ecc[2] != 0 || e.ecc[3] != 0);
  if (has_offset_) {
    // The member runs between its ends moved off the nodes across the axes the nodes give; where the
    // two ends move apart it leans, and its axes follow it with the same reference vector.
    Vec3 oi, oj;
    for (int c = 0; c < 3; ++c) {
      oi[c] = e.ecc[0] * R_[1][c] + e.ecc[1] * R_[2][c];
      oj[c] = e.ecc[2] * R_[1][c] + e.ecc[3] * R_[2][c];
    }
    if (e.ecc[0] != e.ecc[2] || e.ecc[1] != e.ecc[3]) {
      for (int c = 0; c < 3; ++c) d[c] += oj[c] - oi[c];
      L_ = norm(d);
      ok = member_axes(d, kind, v, R_);
    }
    for (int r = 0; r < 3; ++r) {
      off_[0][r] = R_[r][0] * oi[0] + R_[r][1] * oi[1] + R_[r][2] * oi[2];
      off_[1][r] = R_[r][0] * oj[0] + R_[r][1] * oj[1] + R_[r][2] * oj[2];
    }
  }
  Lc_ = L_ - a_ - b_;
  if (!ok)
    core_stop("CORE-12", g.name + " member " + std::to_string(e.number) + ": the DIR vector is parallel to the member",
              g.name + " 单元 " + std::to_string(e.number) + " 的局部坐标方向与单元轴线平行");
  alpha_ = p_->mat.alpha;
  weight_ = p_->mat.weight * 0.5 * (p_->at_i.A + p_->at_j.A);

  // Basic deformations from the node displacements (see frame.h); the bending rows are in the sense of
  // a plane beam whose rotation turns axis 1 toward the deflection axis (axis 2, or axis 3 with r2 < 0).
  for (auto& r : B_) std::fill(std::begin(r), std::end(r), 0.0);
  const double ia = a_ / Lc_, ib = b_ / Lc_, il = 1.0 / Lc_;
  B_[0][0] = -1;
  B_[0][6] = 1;
  B_[1][3] = -1;
  B_[1][9] = 1;
  B_[2][5] = 1 + ia;
  B_[2][1] = il;
  B_[2][7] = -il;
  B_[2][11] = ib;
  B_[3][11] = 1 + ib;
  B_[3][1] = il;
  B_[3][7] = -il;
  B_[3][5] = ia;
  B_[4][4] = -1 - ia;
  B_[4][2] = il;
  B_[4][8] = -il;
  B_[4][10] = -ib;
  B_[5][10] = -1 - ib;
  B_[5][2] = il;
  B_[5][8] = -il;
  B_[5][4] = -ia;

  // Basic flexibility.
  double F[6][6] = {};
  integrate({a_, L_ - b_}, [&](double x, double w) {
    const Sec s = section_at(x);
    const double xi_ = (x - a_) / Lc_;
    const double mi = -1.0 + xi_, mj = xi_, sv = -1.0 / Lc_;
    F[0][0] += w / s.EA;
    F[1][1] += w / s.GJ;
    F[2][2] += w * (mi * mi / s.EI3 + (s.GA2 > 0 ? sv * sv / s.GA2 : 0.0));
    F[2][3] += w * (mi * mj / s.EI3 + (s.GA2 > 0 ? sv * sv / s.GA2 : 0.0));
    F[3][3] += w * (mj * mj / s.EI3 + (s.GA2 > 0 ? sv * sv / s.GA2 : 0.0));
    F[4][4] += w * (mi * mi / s.EI2 + (s.GA3 > 0 ? sv * sv / s.GA3 : 0.0));
    F[4][5] += w * (mi * mj / s.EI2 + (s.GA3 > 0 ? sv * sv / s.GA3 : 0.0));
    F[5][5] += w * (mj * mj / s.EI2 + (s.GA3 > 0 ? sv * sv / s.GA3 : 0.0));
  });
  F[3][2] = F[2][3];
  F[5][4] = F[4][5];
  // Releases: data order M3 at I, M3 at J, axial, M2 at I, M2 at J, torsion.
  const int basic_of[6] = {2, 3, 0, 4, 5, 1};
  for (bool& r : released_) r = false;
  const Sec si = section_at(a_), sj = section_at(L_ - b_);
  for (int k = 0; k < 6; ++k) {
    const double r = e.release[k];
    const int q = basic_of[k];
    if (q <= 1) {
      if (r > 0.5) released_[q] = true;
      continue;
    }
    if (r >= 1.0 - 1e-9)
      released_[q] = true;
    else if (r > 1e-9) {
      const double EI = (q <= 3 ? (q == 2 ? si.EI3 : sj.EI3) : (q == 4 ? si.EI2 : sj.EI2));
      F[q][q] += r / (1.0 - r) * Lc_ / (4.0 * EI);
    }
  }
  for (auto& r : Kb_) std::fill(std::begin(r), std::end(r), 0.0);
  for (int q = 0; q < 2; ++q)
    if (!released_[q]) Kb_[q][q] = 1.0 / F[q][q];
  for (int q = 2; q <= 4; q += 2) {
    const bool ri = released_[q], rj = released_[q + 1];
    if (!ri && !rj) {
      const double det = F[q][q] * F[q + 1][q + 1] - F[q][q + 1] * F[q + 1][q];
      Kb_[q][q] = F[q + 1][q + 1] / det;
      Kb_[q + 1][q + 1] = F[q][q] / det;
      Kb_[q][q + 1] = Kb_[q + 1][q] = -F[q][q + 1] / det;
    } else if (!ri) {
      Kb_[q][q] = 1.0 / F[q][q];
    } else if (!rj) {
      Kb_[q + 1][q + 1] = 1.0 / F[q + 1][q + 1];
    }
  }
  for (auto& r : Kb_)
    for (double& x : r) x *= e.stiff_factor;
}

// K = B^T Kb B, formed when asked: the member keeps only B and Kb.
Mat12 FrameMember::k_local() const {
  double KbB[6][12];
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 12; ++j) {
      double s = 0;
      for (int k = 0; k < 6; ++k) s += Kb_[i][k] * B_[k][j];
      KbB[i][j] = s;
    }
  Mat12 K;
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j) {
      double s = 0;
      for (int k = 0; k < 6; ++k) s += B_[k][i] * KbB[k][j];
      K[i][j] = s;
    }
  return K;
}

FrameMember::Sec FrameMember::section_at(double x) const {
  SectionProps s = p_->at_i;
  if (p_->tapered) {
    const double t = std::clamp(x / L_, 0.0, 1.0);
    std::array<double, 6> d;
    for (int k = 0; k < 6; ++k) d[k] = p_->dims_i[k] + (p_->dims_j[k] - p_->dims_i[k]) * t;
    shape_properties(p_->shape, d, s);
  }
  const double E = p_->mat.E, G = p_->mat.G;
  return Sec{E * s.A, G * s.J, E * s.I33, E * s.I22, G * s.As2, G * s.As3};
}

// Integrates f(x, weight) over [breaks.front(), breaks.back()], exactly for polynomials of degree 9
// between consecutive break points (tapered sections take eight pieces per interval).
template <typename F>
void FrameMember::integrate(const std::vector<double>& breaks_in, F f) const {
  std::vector<double> br = breaks_in;
  std::sort(br.begin(), br.end());
  const int pieces = p_->tapered ? 8 : 1;
  for (size_t k = 0; k + 1 < br.size(); ++k) {
    const double x0 = br[k], x1 = br[k + 1];
    if (x1 - x0 <= 1e-14 * L_) continue;
    const double h = (x1 - x0) / pieces;
    for (int p = 0; p < pieces; ++p)
      for (int g = 0; g < 5; ++g) f(x0 + h * (p + kGx[g]), h * kGw[g]);
  }
}

// The end offsets as a transformation A of the member axes: the member's end displacements are
// u_end = u + r x e, r_end = r at each end (e the offset from the node to the end), and the node
// takes the end's forces as F and M + e x F, so A^T carries end forces to the nodes.
Mat12 FrameMember::offset_columns(const Mat12& Ml) const {
  if (!has_offset_) return Ml;
  Mat12 MA = Ml;
  for (int s = 0; s < 2; ++s) {
    const Vec3& o = off_[s];
    const int u = 6 * s, r = u + 3;
    // Column of rotation k gains the columns of the translations times (e_k x e)_c, i.e. r x e.
    for (int i = 0; i < 12; ++i) {
      const double* c = &Ml[i][u];
      MA[i][r + 0] += c[1] * -o[2] + c[2] * o[1];
      MA[i][r + 1] += c[0] * o[2] + c[2] * -o[0];
      MA[i][r + 2] += c[0] * -o[1] + c[1] * o[0];
    }
  }
  return MA;
}

Mat12 FrameMember::at_nodes(const Mat12& Ml) const {
  if (!has_offset_) return Ml;
  const Mat12 MA = offset_columns(Ml);
  Mat12 T;
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j) T[j][i] = MA[i][j];
  const Mat12 ATMA = offset_columns(T);  // (M A)^T A, the transpose of A^T M A
  Mat12 K;
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j) K[i][j] = ATMA[j][i];
  return K;
}

Mat12 FrameMember::k_global() const {
  // Kg = T^T Kl T, T = diag(R, R, R, R) with R rows e1, e2, e3, after the end offsets.
  const Mat12 Kl_ = at_nodes(k_local());
  Mat12 KT{};
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j) {
      const int bj = j / 3, cj = j % 3;
      double s = 0;
      for (int l = 0; l < 3; ++l) s += Kl_[i][bj * 3 + l] * R_[l][cj];
      KT[i][j] = s;
    }
  Mat12 K{};
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j) {
      const int bi = i / 3, ci = i % 3;
      double s = 0;
      for (int l = 0; l < 3; ++l) s += R_[l][ci] * KT[bi * 3 + l][j];
      K[i][j] = s;
    }
  return K;
}

void FrameMember::to_local(const Vec12& g, Vec12& l) const {
  for (int b = 0; b < 4; ++b)
    for (int r = 0; r < 3; ++r) l[b * 3 + r] = R_[r][0] * g[b * 3] + R_[r][1] * g[b * 3 + 1] + R_[r][2] * g[b * 3 + 2];
  if (!has_offset_) return;
  for (int s = 0; s < 2; ++s) {
    const Vec3 rxe = cross({l[6 * s + 3], l[6 * s + 4], l[6 * s + 5]}, off_[s]);
    for (int c = 0; c < 3; ++c) l[6 * s + c] += rxe[c];
  }
}

void FrameMember::to_global(const Vec12& l_in, Vec12& g) const {
  Vec12 l = l_in;
  if (has_offset_)
    for (int s = 0; s < 2; ++s) {
      const Vec3 exf = cross(off_[s], {l[6 * s], l[6 * s + 1], l[6 * s + 2]});
      for (int c = 0; c < 3; ++c) l[6 * s + 3 + c] += exf[c];
    }
  for (int b = 0; b < 4; ++b)
    for (int c = 0; c < 3; ++c) g[b * 3 + c] = R_[0][c] * l[b * 3] + R_[1][c] * l[b * 3 + 1] + R_[2][c] * l[b * 3 + 2];
}

Vec3 FrameMember::self_weight() const { return {-weight_ * R_[0][2], -weight_ * R_[1][2], -weight_ * R_[2][2]}; }

std::array<double, 2> FrameMember::end_masses() const {
  const double rho = p_->mat.density;
  if (!(rho > 0.0)) return {0.0, 0.0};
  if (!p_->tapered) {
    const double half = 0.5 * rho * 0.5 * (p_->at_i.A + p_->at_j.A) * L_;
    return {half, half};
  }
  double mi = 0.0, mj = 0.0;
  integrate({0.0, L_}, [&](double x, double w) {
    const double q = rho * section_at(x).EA / p_->mat.E * w;
    mi += q * (1.0 - x / L_);
    mj += q * x / L_;
  });
  return {mi, mj};
}

LocalLoads FrameMember::local_loads(const MemberLoad* rec, bool self_weight_on) const {
  LocalLoads ld;
  if (self_weight_on && weight_ != 0.0) {
    if (!p_->tapered) {
      const Vec3 q = self_weight();
      ld.segs.push_back({0.0, L_, q, q});
    } else {
      // The weight follows the area along the member: 32 linear pieces.
      const int n = 32;
      auto q_at = [&](double x) {
        const double w = p_->mat.weight * section_at(x).EA / p_->mat.E;
        return Vec3{-w * R_[0][2], -w * R_[1][2], -w * R_[2][2]};
      };
      for (int k = 0; k < n; ++k) {
        const double x0 = L_ * k / n, x1 = L_ * (k + 1) / n;
        ld.segs.push_back({x0, x1, q_at(x0), q_at(x1)});
      }
    }
  }
  if (!rec) return ld;
  ld.t1 = rec->t1;
  ld.t2 = rec->t2;
  ld.t3 = rec->t3;
  auto pos = [&](double p) { return std::clamp(p < 0 ? -L_ * p : p, 0.0, L_); };
  for (const LoadItem& it : rec->items) {
    const int t = it.type;
    // Direction of a unit load in member axes.
    Vec3 dir{0, 0, 0};
    int g = -1;
    if (t >= 1 && t <= 3)
      g = t - 1;
    else if (t >= 7 && t <= 9)
      g = t - 7;
    else if (t >= 13 && t <= 15)
      g = t - 13;
    if (g >= 0)
      dir = {R_[0][g], R_[1][g], R_[2][g]};
    else if (t >= 4 && t <= 6)
      dir[t - 4] = 1.0;
    else if (t >= 16 && t <= 18)
      dir[t - 16] = 1.0;
    else if (t == 10)
      dir[0] = 1.0;
    else if (t == 11)
      dir[2] = 1.0;  // moment acting in the 1-2 plane: about axis 3
    else if (t == 12)
      dir[1] = 1.0;  // moment acting in the 1-3 plane: about axis 2
    const size_t n = it.pv.size() / 2;
    if (t >= 13) {
      for (size_t k = 0; k + 1 < n; ++k) {
        double pa = it.pv[2 * k], pb = it.pv[2 * k + 2];
        const double qa = it.pv[2 * k + 1], qb = it.pv[2 * k + 3];
        if (pa < 0 || pb < 0) {
          pa = -L_ * pa;
          pb = -L_ * pb;
        }
        pa = std::clamp(pa, 0.0, L_);
        pb = std::clamp(pb, 0.0, L_);
        if (pb - pa <= 1e-12 * L_) continue;
        ld.segs.push_back({pa, pb, {qa * dir[0], qa * dir[1], qa * dir[2]}, {qb * dir[0], qb * dir[1], qb * dir[2]}});
      }
    } else {
      const bool moment = t >= 7;
      for (size_t k = 0; k < n; ++k) {
        const double x = pos(it.pv[2 * k]), v = it.pv[2 * k + 1];
        LocalLoads::Point p{x, {0, 0, 0}, {0, 0, 0}};
        for (int c = 0; c < 3; ++c) (moment ? p.m : p.f)[c] = v * dir[c];
        ld.points.push_back(p);
      }
    }
  }
  return ld;
}

// A cable is a parabola through its offsets e0, em, e1 along axis 2 at its start, middle and end:
//   e(u) = em + u (e1 - e0) / l + u^2 2 (e1 + e0 - 2 em) / l^2,  u from the cable's middle, l its length.
// The member carries the stretch of cable between its ends (at s_I and s_J along the cable), taken as if
// anchored at both ends: the cable pulls each end toward the other with its tension T along its
// tangent (small slopes: T along axis 1 and T e' across), at its offset e (a moment about axis 3), and
// presses on the member between them with T e'' along axis 2, which is uniform. The three balance, so
// where two members meet on one cable their end pulls cancel at the node, and the structure sees the
// cable's anchors and its curvature alone. The member's forces are those of the member with its cable
// (the cable's pull is inside it, so no span load of the element file stands for it): a cable in a
// member free to shorten and bend leaves them at zero, a restrained member carries the cable's tension
// and the moments of its restraint; the concrete's own forces are these less the cable's T at e.
void FrameMember::add_cables(const FrameGroup& g, const Member& e, double factor, LocalLoads& ld) const {
  double q2 = 0.0;
  for (const MemberCable& mc : e.cables) {
    const Cable& c = g.cables[static_cast<size_t>(mc.cable)];
    const double T = factor * c.tension, l = c.length;
    if (T == 0.0) continue;
    const double e0 = c.sag[0], em = c.sag[1], e1 = c.sag[2];
    const double k = (mc.at_j - mc.at_i) / L_;  // ds/dx
    const double curv = 4.0 * (e1 + e0 - 2.0 * em) / (l * l);
    auto ecc = [&](double s) {
      const double u = s - 0.5 * l;
      return em + u * (e1 - e0) / l + u * u * 0.5 * curv;
    };
    auto slope = [&](double s) { return k * ((e1 - e0) / l + (s - 0.5 * l) * curv); };  // de/dx
    ld.points.push_back({0.0, {T, T * slope(mc.at_i), 0.0}, {0.0, 0.0, -T * ecc(mc.at_i)}});
    ld.points.push_back({L_, {-T, -T * slope(mc.at_j), 0.0}, {0.0, 0.0, T * ecc(mc.at_j)}});
    q2 += T * curv * k * k;
  }
  if (q2 != 0.0) ld.segs.push_back({0.0, L_, {0.0, q2, 0.0}, {0.0, q2, 0.0}});
}

Vec12 FrameMember::fixed_end(const LocalLoads& ld) const {
  const double xa = a_, xb = L_ - b_;
  // Split segments at the ends of the flexible part so that every piece lies in one zone.
  std::vector<LocalLoads::Seg> segs;
  for (const auto& s : ld.segs) {
    std::vector<double> cuts{s.xa, s.xb};
    for (double c : {xa, xb})
      if (c > s.xa && c < s.xb) cuts.push_back(c);
    std::sort(cuts.begin(), cuts.end());
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
      const double u0 = (cuts[k] - s.xa) / (s.xb - s.xa), u1 = (cuts[k + 1] - s.xa) / (s.xb - s.xa);
      LocalLoads::Seg p{cuts[k], cuts[k + 1], {}, {}};
      for (int c = 0; c < 3; ++c) {
        p.qa[c] = s.qa[c] + (s.qb[c] - s.qa[c]) * u0;
        p.qb[c] = s.qa[c] + (s.qb[c] - s.qa[c]) * u1;
      }
      segs.push_back(p);
    }
  }
  std::vector<double> breaks{xa, xb};
  for (const auto& s : segs)
    for (double x : {s.xa, s.xb})
      if (x > xa && x < xb) breaks.push_back(x);
  for (const auto& p : ld.points)
    if (p.x > xa && p.x < xb) breaks.push_back(p.x);

  auto zone = [&](double x0, double x1) {  // 0 arm I, 1 flexible, 2 arm J
    const double xm = 0.5 * (x0 + x1);
    return xm < xa ? 0 : (xm > xb ? 2 : 1);
  };
  // Exact integrals over a linear segment clipped to [s.xa, xe] of q and of (x - s) q.
  auto seg_int = [](const LocalLoads::Seg& s, int c, double xe, double x, double& W, double& Mx) {
    const double d = xe - s.xa;
    if (d <= 0) {
      W = Mx = 0;
      return;
    }
    const double qe = s.qa[c] + (s.qb[c] - s.qa[c]) * d / (s.xb - s.xa);
    const double xm = s.xa + 0.5 * d, qm = 0.5 * (s.qa[c] + qe);
    W = 0.5 * d * (s.qa[c] + qe);
    Mx = d / 6.0 * ((x - s.xa) * s.qa[c] + 4.0 * (x - xm) * qm + (x - xe) * qe);
  };

  Vec12 F0{};
  double v0[6] = {};
  // Axial and torsion: held at node I.
  double Wx = 0, Tm = 0;
  for (const auto& s : segs) Wx += 0.5 * (s.qa[0] + s.qb[0]) * (s.xb - s.xa);
  for (const auto& p : ld.points) {
    Wx += p.f[0];
    Tm += p.m[0];
  }
  F0[0] = -Wx;
  F0[3] = -Tm;
  integrate(breaks, [&](double x, double w) {
    double N = 0, T = 0;
    for (const auto& s : segs) {
      if (s.xb <= x) continue;
      const double x0 = std::max(x, s.xa);
      const double q0 = s.qa[0] + (s.qb[0] - s.qa[0]) * (x0 - s.xa) / (s.xb - s.xa);
      N += 0.5 * (q0 + s.qb[0]) * (s.xb - x0);
    }
    for (const auto& p : ld.points)
      if (p.x > x) {
        N += p.f[0];
        T += p.m[0];
      }
    const Sec sc = section_at(x);
    v0[0] += w * N / sc.EA;
    v0[1] += w * T / sc.GJ;
  });
  v0[0] += alpha_ * ld.t1 * Lc_;

  // Bending planes in the plane-beam sense: plane 0 deflects along axis 2 (moment about axis 3),
  // plane 1 along axis 3 (moment about -axis 2).
  for (int plane = 0; plane < 2; ++plane) {
    const int c = plane == 0 ? 1 : 2;
    auto m2d = [&](const LocalLoads::Point& p) { return plane == 0 ? p.m[2] : -p.m[1]; };
    double W[3] = {0, 0, 0}, Mom[3] = {0, 0, 0};  // per zone: load, moment about node I / i' / node J
    const double ref[3] = {0.0, xa, L_};
    for (const auto& s : segs) {
      const int z = zone(s.xa, s.xb);
      double w, mx;
      seg_int(s, c, s.xb, ref[z], w, mx);
      W[z] += w;
      Mom[z] += -mx;  // (x - ref) q integrated = -(ref - x) q
    }
    for (const auto& p : ld.points) {
      const int z = p.x < xa ? 0 : (p.x > xb ? 2 : 1);
      W[z] += p.f[c];
      Mom[z] += (p.x - ref[z]) * p.f[c] + m2d(p);
    }
    const double Rj = -Mom[1] / Lc_, Ri = -W[1] - Rj;
    const double FI = Ri - W[0], MI = a_ * Ri - Mom[0];
    const double FJ = Rj - W[2], MJ = -b_ * Rj - Mom[2];
    if (plane == 0) {
      F0[1] = FI;
      F0[5] = MI;
      F0[7] = FJ;
      F0[11] = MJ;
    } else {
      F0[2] = FI;
      F0[4] = -MI;
      F0[8] = FJ;
      F0[10] = -MJ;
    }
    const double kth = -alpha_ * (plane == 0 ? ld.t2 : ld.t3);
    double vi = 0, vj = 0;
    integrate(breaks, [&](double x, double w) {
      double M = (x - xa) * Ri, V = Ri;
      for (const auto& s : segs) {
        if (zone(s.xa, s.xb) != 1 || s.xa >= x) continue;
        double ws, mx;
        seg_int(s, c, std::min(s.xb, x), x, ws, mx);
        M += mx;
        V += ws;
      }
      for (const auto& p : ld.points)
        if (p.x >= xa && p.x <= xb && p.x < x) {
          M += (x - p.x) * p.f[c] - m2d(p);
          V += p.f[c];
        }
      V = -V;
      const Sec sc = section_at(x);
      const double EI = plane == 0 ? sc.EI3 : sc.EI2, GA = plane == 0 ? sc.GA2 : sc.GA3;
      const double xi_ = (x - xa) / Lc_, mi = -1.0 + xi_, mj = xi_, sv = -1.0 / Lc_;
      const double shear = GA > 0 ? sv * V / GA : 0.0;
      vi += w * (mi * (M / EI + kth) + shear);
      vj += w * (mj * (M / EI + kth) + shear);
    });
    v0[2 + 2 * plane] = vi;
    v0[3 + 2 * plane] = vj;
  }
  double q0[6];
  for (int i = 0; i < 6; ++i) {
    double s = 0;
    for (int k = 0; k < 6; ++k) s += Kb_[i][k] * v0[k];
    q0[i] = -s;
  }
  Vec12 Ff = F0;
  for (int j = 0; j < 12; ++j)
    for (int k = 0; k < 6; ++k) Ff[j] += B_[k][j] * q0[k];
  return Ff;
}

}  // namespace kcore
