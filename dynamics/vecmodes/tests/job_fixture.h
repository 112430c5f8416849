// job_fixture: small eigen jobs written to a scratch folder the way the analysis core writes them
// (job record, data file, NAME.ID/XYZ/MAS, and the solver's NAME.IAX/NZP/KX from the symbolic-data
// library), vecmodes run on them in-process, and NAME.VEC read back by an independent reader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "symbolic.h"

namespace vectest {

// A model in job numbering: node table, stiffness (dense, or as element matrices when K is empty)
// and lumped mass.
struct Element {
  std::vector<int> eqs;    // job equations, 0 = restrained
  const double* ke;        // eqs.size() squared, column-major
};
struct Model {
  int nodes = 0;
  int n = 0;
  std::vector<int32_t> ID;   // nodes x 7, column-major; 0 = no equation
  std::vector<double> XYZ;   // nodes x 3
  std::vector<double> K;     // n x n, column-major, symmetric
  std::vector<double> m;     // n lumped masses
  std::vector<Element> elements;  // used when K is empty
  double& k(int i, int j) { return K[static_cast<size_t>(i - 1) + static_cast<size_t>(j - 1) * n]; }
};

// Fixed-free chain of n springs of stiffness ks and n masses ms (one X equation per node).
Model spring_chain(int n, double ks, double ms);
// A 3-D lattice of axial bars (nx x ny x nz nodes, edges and face diagonals), three translations
// per node, lumped masses varying per node; the nodes of the plane z = 0 are fixed unless free.
Model bar_lattice(int nx, int ny, int nz, bool free);

struct Job {
  std::filesystem::path dir;
  std::filesystem::path old;
  explicit Job(const std::string& tag);
  ~Job();
  // Writes every file of the job; ritz is the one data line of the RITZ segment. A non-zero
  // kr_factor also writes NAME.KR as that multiple of K (the P-Delta stiffness of the tests).
  void write(const Model& model, const std::string& ritz, const kavel::symbolic::SymbolicOptions& opt = {},
             const std::string& extra_segments = "", double kr_factor = 0.0, int32_t work_words = 1 << 20);
  // Runs vecmodes on the job with extra command-line arguments; returns the exit status.
  int run(const std::vector<std::string>& args = {});
  std::string print_file() const;  // NAME.RIZ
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
