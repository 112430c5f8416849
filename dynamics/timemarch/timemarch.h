// timemarch: step-by-step response of M·a + C·v + K·u = P(t) by one implicit three-parameter scheme
// (Newmark, linear acceleration, Wilson-theta), Rayleigh damping C = E1·K + E2·M + diag(c).
//
// Layout of the module:
//   step_driver.cpp     STEP first lines, output step list, files, factorization of the effective
//                       stiffness into NAME.LX, end of the run
//   time_functions.cpp  time-function tables, harmonic terms, periodic repetition, node lines of
//                       loads, initial values, dampers and ground accelerations
//   step_loop.cpp       integration constants, effective load, update, response output
//
// Every vector of length n is held in the sparse solver's equation order; responses go back to the
// model's equation order only when they are written to NAME.RES, NAME.VEL or NAME.ACC.
#pragma once

#include <cstdint>
#include <functional>

namespace kavel::step {

// Upper limits of the STEP counts: integration steps, output steps and the points of a time-function
// table. A million steps of an earthquake record's 0.005 s is over an hour and a half of motion; a
// count above a limit is refused before any array is sized by it.
constexpr int32_t kMaxSteps = 1000000;
constexpr int32_t kMaxTablePoints = 1000000;

// Scalars of the STEP data.
struct StepParams {
  int32_t nout = 0;    // output points
  int32_t nsteps = 0;  // integration steps (the last output step after the output list is built)
  int32_t damp = 0;    // damping code: 0 undamped, else the E line is read
  int32_t maxpts = 1;  // table points of each time function
  int32_t nfunc = 1;   // time functions
  double dt = 0.0;
  double delta = 0.5, alfa = 0.25, theta = 1.0;
  int32_t U = 0;              // nonzero: no response file
  int32_t S = 1;              // response kind: 1 displacements, 2 velocities, 3 accelerations
  double E1 = 0.0, E2 = 0.0;  // Rayleigh coefficients of K and M
  int32_t n = 0, nodes = 0;
};

// Integration constants (all derived once from dt, delta, alfa, theta, E1, E2).
struct StepConstants {
  double tau, A0, A1, A2, A3, A4, A5, A6, A7, A8, A9;
  double g, cM, cC, cV, cA, eM, eC;
};
StepConstants step_constants(const StepParams& p);

// VC := cM·XM + cC·CC, the diagonal added to K for the effective stiffness.
void step_stiffness_diagonal(const StepConstants& c, const double* XM, const double* CC, double* VC, int32_t n);

// The time functions: per function k, CIR(2) period and start of periodicity, SIN(6) A, B, Ts, T0,
// t1, t2 of the harmonic term, FT(2·maxpts) the table times then the values, FL(n) the load pattern.
struct TimeFunctions {
  double* CIR = nullptr;
  double* SIN = nullptr;
  double* FT = nullptr;
  double* FL = nullptr;
  int32_t nfunc = 0, maxpts = 0, n = 0;
};

// f(t) of one function.
double time_function_value(const double* cir, const double* sn, const double* ft, int32_t maxpts, double t);
// WK := Σ f_k(t)·FL_k.
void step_load_vector(double* WK, const TimeFunctions& tf, double t);

// The output step list OUT(1..m) from the values read and nsteps; nsteps becomes the last output
// step. Stops with STEP-03 when the list compresses to fewer entries.
void read_output_points(int32_t* OUT, int32_t m, int32_t& nsteps);
// Reads the nfunc time-function blocks of the STEP segment (after its first lines).
void read_time_functions(const StepParams& p, TimeFunctions& tf);
// Reads NAME.MAS and the node lines: load patterns, ground-acceleration directions, initial values
// and concentrated dampers. ID (nodes × 7) becomes solver positions; DVAC holds d, v, a, c (4·n).
void read_step_loads(const StepParams& p, const int32_t* INVPN, TimeFunctions& tf, double* DVAC, double* XM,
                     int32_t* ID);

// The state the step loop works on.
struct StepState {
  double* WK = nullptr;   // load, then effective load, then solution
  double* WKP = nullptr;  // load at the previous time
  double* VC = nullptr;   // q of the effective-load step
  double* XM = nullptr;
  double* d = nullptr;
  double* v = nullptr;
  double* a = nullptr;
  double* CC = nullptr;
  int32_t n = 0;
};

void step_effective_load(const StepConstants& c, const StepParams& p, StepState& s, const TimeFunctions& tf, double t);
void step_update(const StepConstants& c, const StepParams& p, StepState& s);

// The step loop: WKP := P(0), then nsteps steps; solve replaces WK by the solution of K̂·z = WK;
// output(i, t) is called at output point i (1-based) with the state at time t.
void step_march(const StepParams& p, const StepConstants& c, StepState& s, const TimeFunctions& tf, const int32_t* OUT,
                const std::function<void(double*)>& solve, const std::function<void(int32_t, double)>& output);

}  // namespace kavel::step
