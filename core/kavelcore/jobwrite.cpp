// kavelcore/jobwrite: NAME.ID, XYZ, MAS, DIS, T3, T30, T7, T31, K<n> and AA2.
#include "jobwrite.h"

#include "frame_group.h"

#include <algorithm>
#include <analysislib/analysislib.h>
#include <cmath>
#include <string>

namespace kcore {
namespace {

constexpr int kUnit = 3;  // our own unit for the element and displacement files

void put(const alib::RecordOut& r) {
  if (!alib::write_record(kUnit, r))
    alib::lib_error(2, "CORE-08", "Disk write error on " + alib::current_file_name(),
                    "写文件出错 " + alib::current_file_name());
}

}  // namespace

void write_array_files(const Model& m, const Assembly& a) {
  const int n = m.nodes;
  alib::open_job_file(alib::kJobUnit, "ID", 1);
  std::vector<int32_t> id(static_cast<size_t>(n) * 7, 0);
  for (int k = 1; k <= n; ++k) {
    for (int d = 0; d < 6; ++d) id[static_cast<size_t>(d) * n + (k - 1)] = a.dofs.id[k][d];
    id[static_cast<size_t>(6) * n + (k - 1)] = m.node[k].master;
  }
  bool ok = alib::write_record(alib::kJobUnit, alib::RecordOut().i4(n).i4(7).i4(7 * n));
  ok = ok && alib::write_record_pieces(alib::kJobUnit, {{id.data(), id.size() * 4}});
  alib::close_unit(alib::kJobUnit);
  if (!ok) alib::lib_error(2, "LIB-21", "Disk write error on NAME.ID", "写文件 NAME.ID 出错");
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
  // KT = K_local T: node forces in member axes from global node displacements.
  const Mat12 Kl = mc.fm.k_local();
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
  const int32_t nlitem = static_cast<int32_t>(item_pairs.size() / 2);
  alib::open_job_file(kUnit, tn, 1);
  alib::RecordOut h;
  h.i4(g.nprop).i4(g.nload).i4(g.ncable);
  if (!taper) h.i4(0).i4(0);
  else h.i4(0);
  h.i4(static_cast<int32_t>(values.size())).i4(nlitem);
  put(h);
  // Section record: the area of each property line, then its six (tapered: thirteen) values.
  alib::RecordOut sr;
  for (const Property& p : g.props) sr.r8(p.at_i.A);
  for (const Property& p : g.props) {
    if (!taper) {
      for (int k = 0; k < 6; ++k) sr.r8(p.dims_i[k]);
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
        case 3: case 4: o = {d[0], d[1], 0, d[2], d[3], 0}; break;
        case 7: o = {d[1], d[0], 0, 0, 0, 0}; break;
        default: o = d;
      }
    };
    bands(p.dims_i, di);
    bands(p.dims_j, dj);
    if (p.shape == 7) code = 1;
    for (double v : di) sr.r8(v);
    for (double v : dj) sr.r8(v);
    sr.r8(code);
  }
  put(sr);
  if (g.nload > 0) {
    alib::RecordOut lr;
    for (int32_t v : grp_end) lr.i4(v);
    for (int32_t v : item_pairs) lr.i4(v);
    for (double v : values) lr.r8(v);
    put(lr);
  }
  std::vector<int> eq;
  std::vector<double> S;
  std::vector<std::vector<int>> eqs;
  for (const MemberCalc& mc : fg.members) {
    member_stress_rows(mc, eq, S);
    eqs.push_back(eq);
    alib::RecordOut fr;
    fr.i4(static_cast<int32_t>(eq.size())).i4(1).i4(mc.member->number);
    for (int e : eq) fr.i4(e);
    put(fr);
    alib::RecordOut mr;
    mr.i4(mc.member->prop).i4(mc.member->prop).r8(mc.fm.length());
    for (double v : S) mr.r8(v);
    for (int c = 0; c < nc; ++c)
      for (double v : member_span_values(m, a, mc, c)) mr.r8(v);
    for (int c = 0; c < nc; ++c) mr.i4(c < static_cast<int>(mc.member->loads.size()) ? mc.member->loads[c] : 0);
    mr.r8(mc.fm.rigid_i()).r8(mc.fm.rigid_j());
    const auto& R = mc.fm.axes();
    for (int gx = 0; gx < 3; ++gx)
      for (int l = 0; l < 3; ++l) mr.r8(R[l][gx]);
    put(mr);
  }
  alib::close_unit(kUnit);
  // Read-ahead file of the out-of-core recovery: m, 0, 3 (no further records), the equations.
  alib::open_job_file(kUnit, kn, 1);
  for (const auto& e : eqs) {
    alib::RecordOut r;
    r.i4(static_cast<int32_t>(e.size())).i4(0).i4(3);
    for (int q : e) r.i4(q);
    put(r);
  }
  alib::close_unit(kUnit);
}

void write_steel_sections(const Model& m) {
  for (const FrameGroup& g : m.groups) {
    if (g.type != 30) continue;
    const double fl = 1000.0 / length_per_m(m.unit);  // model length -> mm
    const double f2 = fl * fl, f3 = f2 * fl, f4 = f2 * f2;
    alib::open_job_file(kUnit, "AA2", 1);
    for (const Property& p : g.props) {
      double v[44] = {};
      const auto& T = p.T;  // t1 b1 t b h tw hw
      v[0] = p.Aa[0] * f2;
      v[1] = T[0] * T[1] * T[1] / 4.0 * f3;                                               // S2
      v[2] = (T[1] * T[0] * (0.5 * T[4] - 0.5 * T[0]) + T[5] * 0.125 * T[6] * T[6]) * f3;  // S3
      for (int k = 0; k < 4; ++k) v[3 + k] = p.V[k] * f3;
      v[7] = p.Ii[0] * f4;
      v[8] = p.Ii[1] * f4;
      v[9] = std::max({T[0], T[2], T[5]}) * fl;
      v[10] = (p.Aa[1] > 0 ? p.Aa[1] : p.Aa[0]) * f2;
      for (int k = 0; k < 4; ++k) v[11 + k] = (p.V[4 + k] > 0 ? p.V[4 + k] : p.V[k]) * f3;
      for (int k = 0; k < 7; ++k) v[15 + k] = T[k] * fl;
      v[22] = T[6] * fl;
      alib::RecordOut r;
      for (double x : v) r.r8(x);
      r.i4(p.grade_code).i4(0).i4(p.steel_shape > 0 ? p.steel_shape : 1).i4(1).i4(0).i4(0);
      put(r);
    }
    alib::close_unit(kUnit);
  }
}

}  // namespace kcore
