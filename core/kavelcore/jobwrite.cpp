// kavelcore/jobwrite: NAME.ID, XYZ, MAS, DIS, T3, T30, T7, T31, K<n> and AA2.
#include "kavelcore/jobwrite.h"

#include "frame/frame_group.h"

#include <algorithm>
#include <analysislib/analysislib.h>
#include <analysislib/element_files.h>
#include <cmath>
#include <string>

namespace kcore {
namespace {

constexpr int kUnit = kElementUnit;  // also the displacement file's

}  // namespace

void write_error() {
  alib::lib_error(2, "CORE-08", "Disk write error on " + alib::current_file_name(),
                  "写文件出错 " + alib::current_file_name());
}

void write_read_ahead_file(const std::string& ext, const std::vector<std::vector<int>>& eqs) {
  alib::open_job_file(kUnit, ext, 1);
  alib::ReadAheadRecord r;
  for (const auto& e : eqs) {
    r.count = static_cast<int32_t>(e.size());
    r.eq.assign(e.begin(), e.end());
    put_fields(r);
  }
  alib::close_unit(kUnit);
}

void write_array_files(const Model& m, const Assembly& a) {
  const int n = m.nodes;
  std::vector<int32_t> id(static_cast<size_t>(n) * 7, 0);
  for (int k = 1; k <= n; ++k) {
    for (int d = 0; d < 6; ++d) id[static_cast<size_t>(d) * n + (k - 1)] = a.dofs.id[k][d];
    id[static_cast<size_t>(6) * n + (k - 1)] = m.node[k].master;
  }
  if (!alib::write_int_array_file(id.data(), "ID", n, 7))
    alib::lib_error(2, "LIB-21", "Disk write error on NAME.ID", "写文件 NAME.ID 出错");
  std::vector<double> xyz(static_cast<size_t>(n) * 3);
  for (int k = 1; k <= n; ++k)
    for (int c = 0; c < 3; ++c) xyz[static_cast<size_t>(c) * n + (k - 1)] = m.node[k].xyz[c];
  alib::write_real_array_file(xyz.data(), "XYZ", n, 3);
  alib::write_real_array_file(a.mass.data(), "MAS", a.dofs.neq, 1);
}

void write_element_list(const Model& m) {
  alib::open_job_file(alib::kJobUnit, "PL", 1);
  bool ok = true;
  for (const auto& g : m.elements) ok = ok && g->write_element_list(alib::kJobUnit);
  alib::close_unit(alib::kJobUnit);
  if (!ok) alib::lib_error(2, "LIB-21", "Disk write error on NAME.PL", "写文件 NAME.PL 出错");
}

void write_displacements(const Assembly& a, const std::vector<std::vector<double>>& x) {
  const int neq = a.dofs.neq;
  alib::open_direct_file(kUnit, "DIS", 1, 0, 0, 0, neq + 1, 0);
  std::vector<double> rec(neq + 1, 0.0);
  for (size_t c = 0; c < x.size(); ++c) {
    std::copy(x[c].begin(), x[c].end(), rec.begin());
    if (!alib::write_direct_raw(kUnit, static_cast<int64_t>(c) + 1, rec.data(), rec.size() * 8))
      alib::lib_error(2, "CORE-08", "Disk write error on NAME.DIS", "写文件 NAME.DIS 出错");
  }
  alib::close_unit(kUnit);
}

void member_stress_rows(const MemberCalc& mc, std::vector<int>& eq, std::vector<double>& S) {
  // KT = K_local T: forces at the member's ends in member axes from global node displacements (through
  // the end offsets, if any).
  const Mat12 Kl = mc.fm.offset_columns(mc.fm.k_local());
  const auto& R = mc.fm.axes();
  double KT[12][12];
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j) {
      const int b = j / 3, c = j % 3;
      double s = 0;
      for (int l = 0; l < 3; ++l) s += Kl[i][b * 3 + l] * R[l][c];
      KT[i][j] = s;
    }
  // Rows: m3 at I, m3 at J, -f1 at I, m2 at I, m2 at J, -m1 at I.
  const int row[6] = {5, 11, 0, 4, 10, 3};
  const double sgn[6] = {1, 1, -1, 1, 1, -1};
  if (mc.map.direct) {
    eq = mc.map.direct_eq;
    S.assign(6 * 12, 0.0);
    for (int j = 0; j < 12; ++j)
      for (int z = 0; z < 6; ++z) S[j * 6 + z] = sgn[z] * KT[row[z]][j];
    return;
  }
  eq = mc.map.eq;
  const size_t m = eq.size();
  S.assign(6 * m, 0.0);
  for (size_t k = 0; k < m; ++k)
    for (int z = 0; z < 6; ++z) {
      double s = 0;
      for (int j = 0; j < 12; ++j) s += KT[row[z]][j] * mc.map.c(j, k);
      S[k * 6 + z] = sgn[z] * s;
    }
}

std::vector<double> member_span_values(const Model& m, const Assembly& a, const MemberCalc& mc, int c) {
  const bool taper = mc.group->type == 7;
  std::vector<double> P(taper ? 12 : 9, 0.0);
  Vec12 f = mc.fixed_local[c];
  // Forces of prescribed support displacements act on the member like fixed-end forces.
  const int nn[2] = {mc.member->node_i, mc.member->node_j};
  if (a.has_prescribed[nn[0]] || a.has_prescribed[nn[1]]) {
    Vec12 ug{}, ul;
    for (int s = 0; s < 2; ++s)
      for (int k = 0; k < 6; ++k) ug[6 * s + k] = a.prescribed[c][nn[s]][k];
    mc.fm.to_local(ug, ul);
    const Mat12 Kl = mc.fm.k_local();
    for (int i = 0; i < 12; ++i)
      for (int j = 0; j < 12; ++j) f[i] += Kl[i][j] * ul[j];
  }
  for (int k = 0; k < 6; ++k) P[k] = -f[k];
  if (c == 0 && mc.group->self_weight) {
    if (taper) {
      const Property& p = mc.fm.property();
      const auto& R = mc.fm.axes();
      for (int k = 0; k < 3; ++k) P[9 + k] = -p.mat.weight * R[k][2];
    } else {
      const Vec3 q = mc.fm.self_weight();
      for (int k = 0; k < 3; ++k) P[6 + k] = q[k];
    }
  }
  (void)m;
  return P;
}

void write_element_files(const Model& m, const Assembly& a) {
  for (const auto& g : a.groups) g->write_element_file(m, a);
}

void write_frame_element_file(const Model& m, const Assembly& a, const FrameElements& fg) {
  const int nc = m.cases;
  const FrameGroup& g = fg.input();
  const std::string tn = "T" + std::to_string(g.type);
  const std::string kn = "K" + std::to_string(g.type);
  const bool taper = g.type == 7;
  // Load table: one group per load line of the data file, items in key order.
  std::vector<int32_t> grp_end, item_pairs;
  std::vector<double> values;
  for (const MemberLoad& ld : g.loads) {
    for (const LoadItem& it : ld.items) {
      values.insert(values.end(), it.pv.begin(), it.pv.end());
      item_pairs.push_back(static_cast<int32_t>(values.size()));
      item_pairs.push_back(it.type);
    }
    grp_end.push_back(static_cast<int32_t>(item_pairs.size() / 2));
  }
  alib::FrameHeader h;
  h.tapered = taper;
  h.nsect = g.nprop;
  h.nlgrp = g.nload;
  h.nskip = g.ncable;
  h.nlval = static_cast<int32_t>(values.size());
  h.nlitem = static_cast<int32_t>(item_pairs.size() / 2);
  alib::open_job_file(kUnit, tn, 1);
  put_fields(h);
  // Section record: the area of each property line, then its six (tapered: thirteen) values.
  alib::FrameSections sr;
  for (const Property& p : g.props) sr.area.push_back(p.at_i.A);
  for (const Property& p : g.props) {
    if (!taper) {
      sr.values.insert(sr.values.end(), p.dims_i.begin(), p.dims_i.end());
      continue;
    }
    // Dimensions as the tapered recovery forms areas: code 1 ring (D1 outer, D2 inner radius),
    // code 2 bands (D1 x D4 + D2 x D5 + D3 x D6).
    std::array<double, 6> di{}, dj{};
    double code = 2;
    auto bands = [&](const std::array<double, 6>& d, std::array<double, 6>& o) {
      switch (p.shape) {
        case 1: o = {d[1], 0, 0, d[0], 0, 0}; break;
        case 2: o = d; break;
        case 3:
        case 4: o = {d[0], d[1], 0, d[2], d[3], 0}; break;
        case 7: o = {d[1], d[0], 0, 0, 0, 0}; break;
        default: o = d;
      }
    };
    bands(p.dims_i, di);
    bands(p.dims_j, dj);
    if (p.shape == 7) code = 1;
    sr.values.insert(sr.values.end(), di.begin(), di.end());
    sr.values.insert(sr.values.end(), dj.begin(), dj.end());
    sr.values.push_back(code);
  }
  put_fields(sr, h);
  if (g.nload > 0) {
    alib::FrameLoadTable lt{std::move(grp_end), std::move(item_pairs), std::move(values)};
    put_fields(lt, h);
  }
  std::vector<int> eq;
  std::vector<double> S;
  std::vector<std::vector<int>> eqs;
  alib::FrameMemberHead mh;
  alib::FrameMemberValues mv;
  for (const MemberCalc& mc : fg.members) {
    member_stress_rows(mc, eq, S);
    eqs.push_back(eq);
    mh.count = static_cast<int32_t>(eq.size());
    mh.kind = 1;
    mh.number = mc.member->number;
    mh.eq.assign(eq.begin(), eq.end());
    put_fields(mh);
    mv.code = mv.sectype = mc.member->prop;
    mv.length = mc.fm.length();
    mv.S = S;
    mv.P.clear();
    mv.LG.clear();
    for (int c = 0; c < nc; ++c)
      for (double v : member_span_values(m, a, mc, c)) mv.P.push_back(v);
    for (int c = 0; c < nc; ++c)
      mv.LG.push_back(c < static_cast<int>(mc.member->loads.size()) ? mc.member->loads[c] : 0);
    mv.rigid_i = mc.fm.rigid_i();
    mv.rigid_j = mc.fm.rigid_j();
    const auto& R = mc.fm.axes();
    for (int gx = 0; gx < 3; ++gx)
      for (int l = 0; l < 3; ++l) mv.axes[3 * gx + l] = R[l][gx];
    put_fields(mv, h, mh, nc);
  }
  alib::close_unit(kUnit);
  write_read_ahead_file(kn, eqs);
}

int steel_shape_code(const Property& p) {
  if (p.steel_shape > 0) return p.steel_shape;
  // A section given by its values without K=: a rolled I, its class by the ratio of flange width to
  // depth (b/h <= 0.8: code 1, wider: code 4).
  const double b = std::max(p.T[1], p.T[3]), h = p.T[4];
  return h > 0 && b / h > 0.8 ? 4 : 1;
}

std::array<double, 44> steel_check_values(const Property& p, int unit) {
  std::array<double, 44> v{};
  const double fl = 1000.0 / length_per_m(unit);  // model length -> mm
  const double f2 = fl * fl, f3 = f2 * fl, f4 = f2 * f2;
  std::array<double, 7> T;  // t1 b1 t b h tw hw, mm
  for (int k = 0; k < 7; ++k) T[k] = p.T[k] * fl;
  const double t1 = T[0], b1 = T[1], h = T[4], tw = T[5], hw = T[6];
  const int code = steel_shape_code(p);
  // First moments of area: S3 goes with the shear V2 along axis 2 (neutral axis 3), S2 with V3. The
  // check forms tau = V*S/(I*tw) with one web thickness, so a section whose shear runs through two
  // plates (the box's two webs, the tube's two walls) gets the first moment per plate.
  double S2 = t1 * b1 * b1 / 4.0;
  double S3 = b1 * t1 * (0.5 * h - 0.5 * t1) + tw * 0.125 * hw * hw;
  double b0 = 0;
  switch (code) {
    case 14: {  // box: two webs tw, two flanges t1; V3 runs through both flanges
      b0 = b1 - 2 * tw;
      S3 = (b1 * t1 * (h - t1) / 2 + 2 * tw * hw * hw / 8) / 2;
      const double s2 = t1 * b1 * b1 / 4 + tw * hw * (b1 - tw);
      S2 = t1 > 0 ? s2 / 2 * tw / t1 : 0;
      break;
    }
    case 15: {  // tube of outer diameter b1, wall t1: half of the half ring's first moment per wall
      const double ro = b1 / 2, ri = ro - t1;
      S2 = S3 = (ro * ro * ro - ri * ri * ri) / 3;
      break;
    }
    case 17: {  // tee, flange b1 x t1 on the +2 face, stem (h - t1) x tw
      const double af = b1 * t1, hs = h - t1, aw = hs * tw;
      const double c = af + aw > 0 ? (af * t1 / 2 + aw * (t1 + hs / 2)) / (af + aw) : 0;  // from the +2 face
      S3 = c >= t1 ? af * (c - t1 / 2) + tw * (c - t1) * (c - t1) / 2 : b1 * c * c / 2;
      S2 = t1 > 0 ? (t1 * b1 * b1 / 8 + hs * tw * tw / 8) * tw / t1 : 0;
      break;
    }
    default: break;
  }
  v[0] = p.Aa[0] * f2;
  v[1] = S2;
  v[2] = S3;
  for (int k = 0; k < 4; ++k) v[3 + k] = p.V[k] * f3;
  v[7] = p.Ii[0] * f4;
  v[8] = p.Ii[1] * f4;
  v[9] = std::max({T[0], T[2], T[5]});
  v[10] = (p.Aa[1] > 0 ? p.Aa[1] : p.Aa[0]) * f2;
  for (int k = 0; k < 4; ++k) v[11 + k] = (p.V[4 + k] > 0 ? p.V[4 + k] : p.V[k]) * f3;
  for (int k = 0; k < 7; ++k) v[15 + k] = T[k];
  v[22] = hw;
  v[23] = b0;
  return v;
}

void write_steel_sections(const Model& m) {
  for (const FrameGroup& g : m.groups) {
    if (g.type != 30) continue;
    alib::open_job_file(kUnit, "AA2", 1);
    alib::SteelSectionRecord r;
    for (const Property& p : g.props) {
      r.values = steel_check_values(p, m.unit);
      r.codes = {p.grade_code, 0, steel_shape_code(p), 1, 0, 0};
      put_fields(r);
    }
    alib::close_unit(kUnit);
  }
}

}  // namespace kcore
