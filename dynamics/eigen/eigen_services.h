// eigen_services: what the eigen modules (vecmodes, krylmodes, subspmodes) share.
//
// Vectors are n doubles in the solver's equation order unless a routine says otherwise; a block of k
// vectors is stored column after column with stride n. INVPN[e-1] is the solver row (1-based) of job
// equation e. Job files NAME.MAS, NAME.ID and NAME.VEC are in job equation order.
//
// Files of the eigen modules (direct access, records of n+1 doubles):
//   NAME.VEC (unit 4): record k = mode k, n values in job order, then its eigenvalue lambda = omega^2.
//   NAME.TEM (unit 3): record k = a basis vector in solver order (the last double unused).
// Fluid added mass: NAME.IAF (unit 7; record 1: N1 and a second count, record 2: N1 job equations) and
// NAME.IE3 (unit 8; N1 records, row j of the dense added-mass block E). E never stays in memory: each
// application of the mass operator streams it from unit 8.
//
// Usage in a driver:
//     kavel::eigen::EigenRun run;  run.pdelta = has_switch("/R");
//     kavel::eigen::check_solver_data(run);          // control words, stored-factor flag, fluid files
//     ... read_fluid_interface(run, INVPN, ITFS) when run.fluid ...
//     ... core: mass_times_vector(run, x, XM, y, AMTAM, ITFS) ...
//     kavel::eigen::print_eigenvalues(EIG, ERR, nmode, run.rigid_count);
//     kavel::eigen::mode_direction_output(run, 4, EIG, DISP, ID, XYZ, LPRTC, MAS, DIR, n, nnodes, nmode);
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace kavel::eigen {

inline constexpr int kTemUnit = 3;
inline constexpr int kVecUnit = 4;
inline constexpr int kIafUnit = 7;
inline constexpr int kMxUnit = 7;
inline constexpr int kIe3Unit = 8;
// 2*pi as the eigen modules take it when they turn eigenvalues into frequencies.
inline constexpr double kTwoPi = 6.2831852;

// State of one eigen run shared by the services and the block iteration.
struct EigenRun {
  // ---- copies of control words (check_solver_data) ----
  int32_t w41 = 0;  // stiffness state bits: 1/3 plain stiffness formed/factored, 4/12 P-Delta
  int32_t w42 = 0, w43 = 0, w44 = 0, w45 = 0, w46 = 0, w47 = 0, w48 = 0, w49 = 0, w50 = 0;
  int32_t w55 = 0;          // non-zero mass terms (L)
  int32_t block_total = 0;  // W47 + W48 + W49 + W50
  bool pdelta = false;      // "/R": the P-Delta stiffness NAME.KR
  int stored_factor = 0;    // 1: the stiffness file holds the factor of an earlier run
  int rigid_count = 0;      // rigid-body modes (control word 54 of a reused factor, else counted)
  bool fluid = false;       // fluid added mass in the mass operator
  int32_t n1 = 0;           // fluid interface count
  int32_t n1_second = 0;    // second count of NAME.IAF record 1 (not used)

  // ---- sizes ----
  int32_t n = 0;       // equations
  int32_t nnodes = 0;  // nodes

  // ---- block iteration state (set by the core, read by the block routines) ----
  int B = 0;             // working block size
  int Bfinal = 0;        // the driver's block size
  int V = 0;             // working basis size
  int M = 1;             // start vectors: < 2 sawtooth, >= 2 earthquake loads
  int NC = 0;            // accepted modes, rigid-body modes included
  int F = 0;             // examined count
  int NK = 0;            // pairs examined in the last check
  int NA = 0;            // pairs accepted in the last check
  int iteration = 0;     // iterations begun
  int J = 2;             // columns of the in-core store
  int32_t massless = 0;  // equations without mass (massless_freedoms), set by the core
  int phase = 0;         // -3 rigid-body block, -1 start block, else basis vectors stored so far
  int nzero = 0;         // zero-pivot list: count and solver rows
  int32_t zero_rows[6] = {};

  // One record of n+1 doubles, the transfer buffer of the direct files.
  std::vector<double> record;
};

// Work counts of the last run of an eigen module in the process, for the benchmarks' reports.
struct RunStatistics {
  int factorizations = 0;     // factorizations of K or K - sigma M
  int64_t solve_columns = 0;  // right-hand sides solved with a factor
  int iterations = 0;         // iterations (Lanczos runs) begun
  int modes = 0;              // modes on NAME.VEC
};

// ---- common services ------------------------------------------------------------------------------
// The opening every eigen module shares: the run under the module's name, the P-Delta switch /R
// (run.pdelta), and the print file NAME.<print_ext>, appended to in a P-Delta run (the print file of the
// run before is kept) and replaced otherwise.
void begin_eigen_run(EigenRun& run, std::string_view program, std::string_view print_ext);
void check_solver_data(EigenRun& run);
void read_fluid_interface(EigenRun& run, const int32_t* INVPN, int32_t* ITFS);

// The mass operator's named arrays in group MS, defined in this order: the lumped mass XM (n), the fluid
// added-mass work AMTAM (2 N1) and the fluid interface equations ITFS (N1).
struct MassArrays {
  double* XM;
  double* AMTAM;
  int32_t* ITFS;
};
MassArrays define_mass_arrays(const EigenRun& run);

// y := M x (lumped mass m plus the fluid block on the interface rows ITFS); y may be x. work: 2*N1
// doubles.
void mass_times_vector(EigenRun& run, const double* x, const double* m, double* y, double* work, const int32_t* ITFS);
// y^T M x.
double mass_inner_product(EigenRun& run, const double* x, const double* m, const double* y, double* work,
                          const int32_t* ITFS);

// count start vectors numbered k0+1 .. k0+count into the columns of X, each of unit length in the
// diagonal mass m; g is the number of non-zero mass terms.
void sawtooth_vectors(double* X, const double* m, int k0, int count, int32_t g, int32_t n);

void print_eigenvalues(const double* eig, const double* err, int count, int rigid);
// Warning EIGEN-14 of a core that stops shifting before every requested mode converged: the run goes
// on with the modes accepted so far.
void warn_modes_missing();
// The modes of the final table (numbered as there, rigid-body modes first and not tested) whose error
// norm exceeds the tolerance, named in one warning EIGEN-16; hint (may be empty) is appended to the
// English text, hint_zh to the Chinese. Returns how many modes were named.
int warn_unconverged_modes(const double* err, int count, int rigid, double tolerance, std::string_view hint,
                           std::string_view hint_zh);
void mode_direction_output(EigenRun& run, int vec_unit, double* eig, double* shape, int32_t* ID, double* XYZ,
                           int32_t* LPRTC, double* mass, double* DIR, int32_t n, int32_t nnodes, int32_t nmodes,
                           int rigid);

// Frequency (Hz) and period (s) of an eigenvalue; both 0 for lambda <= 0, which has no real frequency.
void frequency_period(double lambda, double& f, double& T);

// ---- direct-file vectors ---------------------------------------------------------------------------
// Record k of NAME.VEC scattered into x in solver order (x[INVPN[i]-1] = value i); the eigenvalue is
// returned through lambda when given. A short or missing record stops the run with a coded message.
void read_mode_record(EigenRun& run, int unit, int k, const int32_t* INVPN, double* x, double* lambda = nullptr);
// x (solver order) gathered into record k in job order, lambda as its last double.
void write_mode_record(EigenRun& run, int unit, int k, const int32_t* INVPN, const double* x, double lambda);
// Record k of NAME.TEM: n doubles in solver order.
void read_basis_record(EigenRun& run, int k, double* x);
void write_basis_record(EigenRun& run, int k, const double* x);

// ---- print file heading and the block methods' data line ------------------------------------------
// The heading of the print file: the method's title line, the stars, the version, then blank lines.
// (The rigid-body note is printed where it applies: when the stiffness has more zero pivots than a free
// body's six, before the run stops with EIGEN-05.)
void print_eigen_banner(std::string_view title, int blank_lines);

// The keys the Ritz-vector and block Lanczos methods read from their segment's first data line.
struct BlockParameters {
  int V = 12;            // vectors of one run (Ritz vectors, or the order of the Lanczos projection)
  int P = 0;             // modes wanted
  double C = 0.01;       // listed only
  double ERROR = 0.001;  // error-norm tolerance of a candidate pair
  int B = 0;             // vectors per group (block size)
  int M = 1;             // start vectors: 1 sawtooth, above 1 earthquake load patterns
  int STURM = 0;         // shifting with Sturm counts (turns ITE on)
  int ITE = 0;           // iteration flag: see iterating()
  int IMAX = 0;          // runs per factorization before a shift
  double STEP = 0.98;    // shift factor
  // Any ITE other than 0 iterates (runs repeat until P pairs pass the check); 0 takes one pass and its
  // P pairs as they come. The sizes of a run, the check and the final warning all ask here.
  bool iterating() const { return ITE != 0; }
};
// The scratch slices and named arrays of a block method's iteration (the Lanczos and the Ritz run).
struct BlockArrays {
  // ---- scratch layout of the iteration ----
  double* w3 = nullptr;
  double* X = nullptr;
  double* store = nullptr;
  int32_t* IDs = nullptr;
  double* XYZs = nullptr;

  // ---- named arrays ----
  double *EIG = nullptr, *ERR = nullptr, *OEV = nullptr, *EV = nullptr, *BEAT = nullptr, *PROJ = nullptr;
  double *XM = nullptr, *AMTAM = nullptr;
  int32_t* ITFS = nullptr;

  // Estimated rounding on the freedoms without mass in the basis of the run, relative to the vectors'
  // size (block_orthonormalize).
  double basis_rounding = 0.0;
};
void read_block_parameters(const char* segment, BlockParameters& bp);
// The arrays of the mode listing in group PR, defined in this order: the node table ID (nodes x 7), the
// coordinates XYZ (nodes x 3), the print flags LPRTC, one mode's displacements DISP (n), the masses MAS
// (n, only with_mass: a module that keeps its masses elsewhere lists from those) and the direction
// factors DIR (6 x P).
struct ModeOutputArrays {
  int32_t* ID;
  double* XYZ;
  int32_t* LPRTC;
  double* DISP;
  double* MAS;  // nullptr without with_mass
  double* DIR;
};
ModeOutputArrays define_mode_output_arrays(int32_t nodes, int32_t n, int P, bool with_mass);
// The runs per factorization of a block method whose data line gives no IMAX: for V vectors of n
// equations and a mean column height D, 0.5 n D^2 / (3 n V^2 + 2 n V + 10 V^3), at least 4 (in doubles:
// the products leave the 32-bit range on large models).
int default_block_iterations(int V, int64_t n, int64_t D);
// The listing of the parameters and the solver's sizes; closing_line adds the blank line of the Ritz form.
void print_block_parameters(const BlockParameters& bp, const EigenRun& er, bool closing_line);
// The end of a block method's run: the iteration's arrays (groups MS, XX, XL) released, the eigenvalue
// table (EIG and ERROR of group LN) printed, and the P modes of NAME.VEC listed by node with their
// direction factors written to NAME.DIR. A mode whose error norm exceeds bp.ERROR (ten times bp.ERROR
// after an iteration, ITE 1) is named in the warning EIGEN-16, with the advice to iterate when the run
// did not.
void write_block_modes(EigenRun& er, int P, const BlockParameters& bp);

// ---- block-method routines -------------------------------------------------------------------------
// Orthonormalization of the q columns of X in the rigid-body phase (the core's block routine).
using BlockOrthonormalize = std::function<void(EigenRun& run, double* X)>;
// Back substitution alone on q columns of X with the stored factor.
using BackSubstitute = std::function<void(double* X, int q)>;

void earthquake_start_vectors(EigenRun& run, const int32_t* INVPN, const double* m, double* X, int32_t* ID,
                              double* XYZ);
void restart_block(EigenRun& run, const int32_t* INVPN, double* X, double* store, const double* m);
void print_iteration(const EigenRun& run, const double* ev, const double* err);
void rigid_body_vectors(EigenRun& run, const int32_t* INVPN, double* X, double* store,
                        const BackSubstitute& back_substitute, const BlockOrthonormalize& orthonormalize);

}  // namespace kavel::eigen
