// spectra/modal_combination: participation of the modes in a ground motion, their response factors
// from the spectrum, and the correlation coefficients of the CQC rule.
//
// For mode i with shape phi_i, circular frequency w_i and damping ratio z_i, and a ground motion of
// unit direction d:
//   generalised mass   Mg_i = phi_i' M phi_i          (1 for the eigen modules' mass-normalised shapes)
//   excitation         L_i  = phi_i' M r_d            r_d: d_x on every X equation, d_y on Y, d_z on Z
//   participation      G_i  = L_i / Mg_i
//   response factor    Q_i  = G_i Sa_i / w_i^2        Sa_i = alpha(T_i F, z_i) g: spectral acceleration
// so that Q_i phi_i is the mode's peak displacement. A response r combines as
// sqrt(sum_ij rho_ij r_i r_j), with (Der Kiureghian, r = w_j / w_i)
//   rho_ij = 8 sqrt(z_i z_j) (z_i + r z_j) r^1.5 / ((1 - r^2)^2 + 4 z_i z_j r (1 + r^2) + 4 (z_i^2 + z_j^2) r^2)
// for the CQC rule and rho = I for SRSS.
#pragma once

#include <kavelresult/cqc_file.h>

#include <array>
#include <cstdint>
#include <vector>

#include "kavelcore/spectrum_input.h"

namespace kspec {

struct ModeInfo {
  int record = 0;       // NAME.VEC record
  double lambda = 0.0;  // eigenvalue w^2
  double zeta = 0.05;
  double Mg = 0.0;
  std::array<double, 3> L{0, 0, 0};  // excitation by unit ground motion in X, Y, Z
};

// Mg and L of one shape over the equations of NAME.ID (nodes x 7, column by column) with the diagonal
// mass M; each translational equation counts once, at its first appearance (column X first), as a
// floor's master equation is shared by the nodes it carries.
void modal_mass(const double* phi, const double* M, const int32_t* ID, int32_t nodes, int32_t neq, ModeInfo& m);

// The damping ratio of listed mode k: the given ratio when it is above 0, else the Rayleigh ratio
// Cm / (2 w) + Ck w / 2 when either coefficient is given, else 5 %.
double mode_damping(const kcore::SpectrumInput& in, size_t k, double omega);

double cqc_rho(double wi, double wj, double zi, double zj);

// The contents of NAME.CQC: the modes' records, Q (modes x directions) and rho. g: the acceleration of
// gravity in job units. A mode without a positive eigenvalue gets Q = 0 and rho(i, i) = 1 only.
kresult::CqcFile spectrum_factors(const kcore::SpectrumInput& in, const std::vector<ModeInfo>& modes, double g);

}  // namespace kspec
