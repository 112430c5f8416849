// job_fixture: small eigen jobs written to a scratch folder the way the analysis core writes them
// (job record, data file, NAME.ID/XYZ/MAS, and the solver's NAME.IAX/NZP/KX from the symbolic-data
// library), an eigen module (vecmodes unless the job names another) run on them in-process, and
// NAME.VEC read back by an independent reader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "symbolic/symbolic.h"

namespace vectest {

// A model in job numbering: node table, stiffness (dense, or as element matrices when K is empty)
// and lumped mass.
struct Element {
  std::vector<int> eqs;  // job equations, 0 = restrained
  const double* ke;      // eqs.size() squared, column-major
};
struct Model {
  int nodes = 0;
  int n = 0;
  std::vector<int32_t> ID;        // nodes x 7, column-major; 0 = no equation
  std::vector<double> XYZ;        // nodes x 3
  std::vector<double> K;          // n x n, column-major, symmetric
  std::vector<double> m;          // n lumped masses
  std::vector<Element> elements;  // used when K is empty
  double& k(int i, int j) { return K[static_cast<size_t>(i - 1) + static_cast<size_t>(j - 1) * n]; }
};

// Fixed-free chain of n springs of stiffness ks and n masses ms (one X equation per node).
Model spring_chain(int n, double ks, double ms);
// A 3-D lattice of axial bars (nx x ny x nz nodes, edges and face diagonals), three translations
// per node, lumped masses varying per node; the nodes of the plane z = 0 are fixed unless free.
Model bar_lattice(int nx, int ny, int nz, bool free);

// The eigen module a job runs: its name, the data segment it reads, its print file and its driver.
struct Module {
  std::string program, segment, print_ext;
  std::function<void()> driver;
};
Module vecmodes_module();

// Simply supported Euler beam of ne elements (length lb, bending stiffness EI, mass mbar per length)
// bending in X-Y: node equations UY (not at the supports) and RZ, lumped masses on UY only.
Model beam(int ne, double lb, double EI, double mbar);
// Two identical fixed-free chains, one in X and one in Y at the same nodes: every eigenvalue of the
// chain twice.
Model twin_chain(int n, double ks, double ms);

struct Job {
  std::filesystem::path dir;
  std::filesystem::path old;
  Module module = vecmodes_module();
  explicit Job(const std::string& tag);
  Job(const std::string& tag, Module m) : Job(tag) { module = std::move(m); }
  ~Job();
  // Writes every file of the job; ritz is the one data line of the module's segment. A non-zero
  // kr_factor also writes NAME.KR as that multiple of K (the P-Delta stiffness of the tests).
  void write(const Model& model, const std::string& ritz, const kavel::symbolic::SymbolicOptions& opt = {},
             const std::string& extra_segments = "", double kr_factor = 0.0, int32_t work_words = 1 << 20);
  // Runs the module on the job with extra command-line arguments; returns the exit status.
  int run(const std::vector<std::string>& args = {});
  std::string print_file() const;     // the module's print file (NAME.RIZ for vecmodes)
  int32_t control_word(int k) const;  // from NAME.SYS
  int32_t modes_on_record() const;    // integer 7 of NAME.SYS
};

// NAME.VEC: modes (job order) and eigenvalues.
struct Modes {
  std::vector<std::vector<double>> shape;
  std::vector<double> lambda;
};
Modes read_vec(const std::filesystem::path& file, int n, int count);

// Generalized eigenvalues of the model by LAPACK (ascending); M is diag(m) plus, when given, the
// dense n x n added mass.
std::vector<double> reference_eigenvalues(const Model& model, const std::vector<double>* added = nullptr);

// Sets control word k of NAME.SYS and SYSTEM in place.
void patch_control_word(int k, int32_t value);

}  // namespace vectest
