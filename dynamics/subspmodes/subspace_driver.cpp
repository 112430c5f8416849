// subspace_driver: the natural-mode analysis of subspmodes from the EIGEN segment to NAME.VEC, NAME.DIR
// and the print file NAME.EIG.
#include <analysislib/analysislib.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "subspmodes/subspace.h"

namespace kavel::subspace {

namespace {

using alib::Fmt;
using alib::kPrintUnit;
using alib::kScreen;

void pdelta_heading() {
  alib::put_lines({kScreen, kPrintUnit},
                  "\n\n E V A L U A T I O N   E I G E N V A L U E S   W I T H   P - D E L T A   E F F E C T\n\n\n");
}

void listing(const SubspaceRun& sr) {
  const eigen::EigenRun& er = sr.er;
  Fmt f;
  f.nl();
  auto item = [&f](const char* label, int v) { f.A(label).I(6, v).nl(); };
  item("  NUMBER OF EQUATIONS                    = ", er.n);
  item("  NUMBER OF SPARSE STIFFNESS BLOCKS      = ", er.w47);
  item("  NUMBER OF SPARSE FACTOR BLOCKS         = ", er.w48);
  item("  STIFFNESS BLOCKS IN CORE               = ", sr.nb + 1);
  f.nl();
  item("  NUMBER OF EIGENVALUES TO BE EVALUATED  = ", sr.p);
  item("  SIZE OF SUBSPACE                       = ", sr.q);
  f.A("  EIGENVALUE ITERATION TOLERENCE         = ").E(7, 2, sr.C).nl();
  item("  EIGENVECTORS IN CORE                   = ", sr.Nv);
  item("  FLAG FOR STURM CHECK (1 - Yes)         = ", sr.STURM);
  item("  MAX. ITERATION PER LDLT FACTORIZATION  = ", sr.IMAX);
  f.nl();
  alib::put_lines({kScreen, kPrintUnit}, f.str());
}

// The first logical line of the EIGEN segment (IMAX is read with the sizes).
void read_parameters(SubspaceRun& sr) {
  int32_t st = 0;
  alib::find_data_segment("EIGEN", st);
  alib::read_data_line();
  int32_t v = 0;
  alib::get_int_values("V", &v, 1, st);
  sr.p = v;
  sr.E = 1.0e30;
  alib::get_real_values("E", &sr.E, 1, st);
  sr.C = 1.0e-6;
  alib::get_real_values("C", &sr.C, 1, st);
  sr.SHT = 0.0;
  alib::get_real_values("SHT", &sr.SHT, 1, st);
  int32_t sturm = 0;
  alib::get_int_values("STURM", &sturm, 1, st);
  sr.STURM = sturm != 0 ? 1 : 0;
}

SubspaceStatistics g_statistics;

}  // namespace

const SubspaceStatistics& last_subspace_statistics() { return g_statistics; }

void subspace_sizes(SubspaceRun& sr, int64_t D) {
  const double n = sr.er.n, dd = static_cast<double>(D);
  sr.t = static_cast<int>(std::min(1000.0, std::max(4.0, std::sqrt(dd) + 1.0)));
  if (sr.p <= 0) sr.p = sr.t;
  sr.q = std::min(2 * sr.p, sr.t);
  if (sr.IMAX == 0) {
    const double q = sr.q;
    const double ratio = dd * dd * std::floor(n / 2.0) / (3.0 * n * q * q + 2.0 * n * q + 10.0 * q * q * q);
    sr.IMAX = static_cast<int>(std::clamp(std::floor(ratio), 4.0, 20.0));
  }
}

void subspace_driver() {
  SubspaceRun sr;
  eigen::EigenRun& er = sr.er;
  eigen::begin_eigen_run(er, "SUBSPMODES", "EIG");
  eigen::check_solver_data(er);
  eigen::print_eigen_banner("     Blocked Subspace Iteration Method -- \"SUBSPMODES\"", 2);
  read_parameters(sr);

  solver::sizes_from_job_record(sr.sp);
  sr.sp.zero_threshold = alib::frtl();
  solver::sparse_setup(sr.sp);
  const int32_t n = er.n, nodes = er.nnodes;
  const eigen::MassArrays mass = eigen::define_mass_arrays(er);
  sr.XM = mass.XM, sr.AMTAM = mass.AMTAM, sr.ITFS = mass.ITFS;
  solver::locate_arrays(sr.sp);
  if (er.fluid) eigen::read_fluid_interface(er, sr.sp.INVPN, sr.ITFS);
  if (er.pdelta) pdelta_heading();

  // Sizes; an IMAX given on the line replaces the computed one.
  sr.L = er.w55;
  const int64_t D = n > 0 ? static_cast<int64_t>(er.w46) * er.w48 / n : 0;
  sr.IMAX = 0;
  subspace_sizes(sr, D);
  {
    int32_t st = 0, imax = sr.IMAX;
    alib::get_int_values("IMAX", &imax, 1, st);
    sr.IMAX = imax;
  }
  // The eigenvalue count is bounded by the mass terms before any array is sized by it.
  sr.p = std::min(sr.p, sr.L);
  sr.q = std::max(std::min(sr.q, sr.L), 1);

  auto defr = [](const char* name, const char* group, int32_t d1, int32_t d2) {
    return alib::mp_reals(std::max(alib::mp_define(name, group, d1, d2, 0, alib::kReal, alib::mpUp), 1));
  };
  sr.EIG = defr("EIG", "RR", sr.p, 0);
  sr.EV = defr("EV", "RR", sr.q, 0);
  sr.OEV = defr("OEV", "RS", sr.q, 0);
  sr.PROJK = defr("PROJK", "RS", sr.q, sr.q);
  sr.PROJM = defr("PROJM", "RS", sr.q, sr.q);
  sr.X = defr("X", "RS", sr.q, sr.q);
  sr.Nv = std::max(sr.p, 1);

  // Memory split between the stiffness blocks in core and the vectors: blocks first give way, then the
  // vectors in core, then the subspace. A factorization needs two block slots, and even a run that
  // reuses the stored factor without Sturm checks may have to shift (after IMAX iterations without an
  // accepted mode), so two slots are always kept.
  const int64_t I = er.w45, R = er.w46;
  const int64_t w = alib::even_words(static_cast<int32_t>(2 * I)) + 2 * R;
  const int64_t free_words = alib::mp_free_words() - 64;  // room for the pool's alignment of five arrays
  const bool factorizes = er.stored_factor == 0 || sr.STURM == 1;
  const int64_t nb_min = 1;
  int64_t nb = (free_words - 2 * (static_cast<int64_t>(sr.q) + sr.Nv + 1) * n) / w;
  nb = std::min<int64_t>(nb, static_cast<int64_t>(er.w47) + er.w48);
  nb = std::max<int64_t>(nb, sr.STURM == 1 ? 2 : 1) - 1;
  nb = std::clamp<int64_t>(nb, nb_min, eigen::kResidentSlots - 1);
  auto total = [&] { return (nb + 1) * w + 2 * (static_cast<int64_t>(sr.q) + sr.Nv + 1) * n; };
  while (total() > free_words) {
    if (nb > std::max<int64_t>(nb_min, sr.STURM == 1 ? 2 : 1))
      --nb;
    else if (sr.Nv > 1)
      --sr.Nv;
    else if (sr.q > 1)
      --sr.q;
    else
      break;
  }
  alib::check_storage(total(), free_words);
  sr.nb = static_cast<int>(nb);

  auto defsl = [&](const char* name, int32_t d1, int32_t d2) { return defr(name, "SL", d1, d2); };
  sr.VEC = defsl("VEC", n, sr.Nv);
  sr.SPACE = defsl("SPACE", n, sr.q);
  sr.WORK = defsl("WORK", n, 0);
  const int32_t ju =
      std::max(alib::mp_define("JU", "XL", 2 * static_cast<int32_t>((nb + 1) * I), 0, 0, alib::kInt, alib::mpUp), 1);
  const int32_t pu =
      std::max(alib::mp_define("PU", "XL", static_cast<int32_t>((nb + 1) * R + 1), 0, 0, alib::kReal, alib::mpUp), 1);
  solver::locate_arrays(sr.sp);
  alib::read_real_vector_file(std::span<double>(sr.XM, static_cast<size_t>(n)), "MAS", n, sr.sp.INVPN);
  sr.SHT = 0.0;
  er.NC = 0;
  if (er.pdelta) pdelta_heading();
  listing(sr);

  // Factorizations and solutions in JU and PU: the two are one stretch of the work array (PU with one
  // double to spare for the factorization's storage check).
  eigen::FactorWork& fw = sr.fw;
  fw.sp = &sr.sp;
  fw.mx_unit = kMxUnit;
  fw.scratch = alib::mp_ints(ju);
  fw.Z = static_cast<int64_t>(pu - ju) + 2 * ((nb + 1) * R + 1);
  fw.S = static_cast<int32_t>(std::min<int64_t>(nb + 1, eigen::kResidentSlots));
  fw.iter_ints = alib::mp_ints(ju);
  fw.iter_reals = alib::mp_reals(pu);

  if (factorizes) {
    const int64_t per = 2 * I + 2 * R;
    Fmt f;
    f.nl().nl().A(" F A C T O R I N G . . . ").nl().nl();
    f.A(" NUMBER OF STIFFNESS BLOCKS IN CORE    = ").I(3, nb + 1).nl();
    f.A(" TOTAL SIZE OF STIFFNESS DATA IN CORE  = ")
        .F(6, 2, static_cast<double>(per * nb + 1) * 3.814697265625e-06)
        .A("(MB)");
    alib::put_lines({kScreen, kPrintUnit}, f.str());
    eigen::open_pattern_file(fw);
    if (sr.STURM == 1) eigen::open_shift_file(fw);
  }
  alib::open_direct_file(eigen::kVecUnit, "VEC", 1, 0, 0, 0, n + 1, 0);
  subspace_core(sr);

  g_statistics = eigen::run_statistics(er, fw, sr.p);

  // Error norms: half of the vector area for the modes, half for their products with K.
  const int p = sr.p;
  const int Rg = er.rigid_count;
  alib::mp_delete("*", "SL");
  alib::mp_delete("*", "RS");
  double* ERRN = defr("ERRN", "ER", p, 0);
  sr.WORK = defr("WORK", "ER", n, 0);
  int64_t nv2 = std::min<int64_t>(2 * p, (alib::mp_free_words() - 16) / (2 * static_cast<int64_t>(n)));
  nv2 = std::max<int64_t>(nv2, 2) / 2 * 2;
  double* area = defr("VEC", "ER", n, static_cast<int32_t>(nv2));
  sr.XM = alib::mp_reals(alib::mp_locate("XM", "MS"));
  sr.AMTAM = alib::mp_reals(alib::mp_locate("AMTAM", "MS"));
  sr.ITFS = alib::mp_ints(alib::mp_locate("ITFS", "MS"));
  solver::locate_arrays(sr.sp);
  fw.iter_ints = fw.ints = alib::mp_ints(alib::mp_locate("JU", "XL"));
  fw.iter_reals = fw.reals = alib::mp_reals(alib::mp_locate("PU", "XL"));
  sr.EIG = alib::mp_reals(alib::mp_locate("EIG", "RR"));
  eigen::clear_resident(sr.sp, eigen::kResidentSlots);
  mode_error_norms(sr, area, static_cast<int>(nv2), ERRN);
  eigen::print_eigenvalues(sr.EIG, ERRN, p, Rg);
  // The iteration stops on the change of the eigenvalues (relative C); an eigenvalue is accurate to
  // about the square of its mode's error norm, so a mode whose norm exceeds sqrt(C) has not reached the
  // accuracy the run was asked for. That happens where the iteration converges slowly: a group of close
  // eigenvalues at the top of a small subspace, iterated without shifts, changes by less than C per
  // iteration while still several times C from its value. A smaller C tightens this bound with the
  // stopping rule and so seldom clears it; shifting (STURM=1) moves the factorization up behind the
  // accepted modes, which speeds the group's convergence, and is the advice while it is off.
  if (sr.STURM == 0)
    eigen::warn_unconverged_modes(ERRN, p, Rg, std::sqrt(sr.C), "; STURM=1 shifts the iteration towards them",
                                  "; 用 STURM=1 移位可加快其收敛");
  else
    eigen::warn_unconverged_modes(ERRN, p, Rg, std::sqrt(sr.C), "; a smaller C= iterates further",
                                  "; 减小 C= 可继续迭代");

  alib::mp_delete("*", "XX");
  alib::mp_delete("*", "XL");
  const eigen::ModeOutputArrays out = eigen::define_mode_output_arrays(nodes, n, p, false);
  sr.EIG = alib::mp_reals(alib::mp_locate("EIG", "RR"));
  sr.XM = alib::mp_reals(alib::mp_locate("XM", "MS"));
  eigen::mode_direction_output(er, eigen::kVecUnit, sr.EIG, out.DISP, out.ID, out.XYZ, out.LPRTC, sr.XM, out.DIR, n,
                               nodes, p, Rg);

  alib::close_unit(eigen::kStiffUnit);
  alib::close_unit(eigen::kVecUnit);
  if (er.fluid) alib::close_unit(eigen::kIe3Unit);
  if (alib::unit_is_open(eigen::kNzpUnit)) alib::close_unit(eigen::kNzpUnit);
  if (alib::unit_is_open(kMxUnit)) alib::close_unit(kMxUnit);
  alib::job_record().int7 = p;
  alib::set_cw54(Rg);
  alib::write_system_files();
  alib::put_lines({kScreen, kPrintUnit}, "\n\n       E N D  O F  \" S U B S P M O D E S \"\n");
}

}  // namespace kavel::subspace
