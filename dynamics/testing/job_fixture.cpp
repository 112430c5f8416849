// job_fixture: scratch eigen jobs for the vecmodes tests.
#include "testing/job_fixture.h"

#include <analysislib/analysislib.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <fstream>
#include <sstream>

#include "vecmodes/ritz.h"

// Builds small structural models in memory, writes each as a complete set of job files in a
// scratch folder, runs a module's driver on them in-process and reads the results back by raw byte
// position. The builders fill one Model, which Job::write turns into equation groups, solver
// files, mass, node tables and the job record. Constructing a Job makes its folder the current
// directory, so write, run and patch_control_word must come after that, in the order write, patch,
// run. reference_eigenvalues skips the files and solves the same dense matrices with LAPACK for
// comparison.
extern "C" void dsygv_(const int* itype, const char* jobz, const char* uplo, const int* n, double* a, const int* lda,
                       double* b, const int* ldb, double* w, double* work, const int* lwork, int* info);

namespace vectest {

namespace fs = std::filesystem;
using kavel::symbolic::GroupGraph;
using kavel::symbolic::StiffnessValues;
using kavel::symbolic::SymbolicData;

// Node 1 hangs from the ground by its own spring, so only the last node has a single spring on its
// diagonal: n = 3 and ks = 1 give a diagonal of 2, 2, 1 with -1 beside it.
Model spring_chain(int n, double ks, double ms) {
  Model md;
  md.nodes = n;
  md.n = n;
  md.ID.assign(static_cast<size_t>(n) * 7, 0);
  md.XYZ.assign(static_cast<size_t>(n) * 3, 0.0);
  md.K.assign(static_cast<size_t>(n) * n, 0.0);
  md.m.assign(n, ms);
  for (int i = 1; i <= n; ++i) {
    md.ID[i - 1] = i;
    md.XYZ[i - 1] = i;
    md.k(i, i) = i < n ? 2 * ks : ks;
    if (i < n) md.k(i, i + 1) = md.k(i + 1, i) = -ks;
  }
  return md;
}

Model beam(int ne, double lb, double EI, double mbar) {
  Model md;
  md.nodes = ne + 1;
  md.ID.assign(static_cast<size_t>(md.nodes) * 7, 0);
  md.XYZ.assign(static_cast<size_t>(md.nodes) * 3, 0.0);
  int eq = 0;
  for (int i = 0; i < md.nodes; ++i) {
    md.XYZ[i] = lb * i / ne;
    // End nodes get no UY equation but keep RZ, so ne = 2 numbers RZ 1 at the first node, UY 2 and
    // RZ 3 at the middle, RZ 4 at the last: 2 * ne equations in all.
    if (i > 0 && i < ne) md.ID[i + static_cast<size_t>(1) * md.nodes] = ++eq;
    md.ID[i + static_cast<size_t>(5) * md.nodes] = ++eq;
  }
  md.n = eq;
  md.K.assign(static_cast<size_t>(eq) * eq, 0.0);
  md.m.assign(eq, 0.0);
  const double l = lb / ne, c = EI / (l * l * l);
  const double ke[4][4] = {{12, 6 * l, -12, 6 * l},
                           {6 * l, 4 * l * l, -6 * l, 2 * l * l},
                           {-12, -6 * l, 12, -6 * l},
                           {6 * l, 2 * l * l, -6 * l, 4 * l * l}};
  for (int e = 0; e < ne; ++e) {
    // Order must match the rows of ke: UY and RZ of the left node, then of the right. A zero marks
    // a restrained support and is skipped in the assembly below.
    const int eqs[4] = {md.ID[e + md.nodes], md.ID[e + 5 * md.nodes], md.ID[e + 1 + md.nodes],
                        md.ID[e + 1 + 5 * md.nodes]};
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b)
        if (eqs[a] > 0 && eqs[b] > 0) md.k(eqs[a], eqs[b]) += c * ke[a][b];
  }
  // Each interior node takes half the mass of both neighbouring elements, mbar * l. Rotations keep
  // zero mass, so the mass matrix is singular.
  for (int i = 1; i < ne; ++i) md.m[md.ID[i + md.nodes] - 1] = mbar * l;
  return md;
}

Model twin_chain(int n, double ks, double ms) {
  Model md;
  md.nodes = n;
  md.n = 2 * n;
  md.ID.assign(static_cast<size_t>(n) * 7, 0);
  md.XYZ.assign(static_cast<size_t>(n) * 3, 0.0);
  md.K.assign(static_cast<size_t>(md.n) * md.n, 0.0);
  md.m.assign(md.n, ms);
  for (int i = 1; i <= n; ++i) {
    // X equations are odd and Y equations even, so a chain's neighbours lie two apart and no
    // stiffness term joins the two chains. That is what makes each eigenvalue double.
    md.ID[i - 1] = 2 * i - 1;
    md.ID[i - 1 + n] = 2 * i;
    md.XYZ[i - 1 + 2 * n] = i;
  }
  for (int d = 0; d < 2; ++d)
    for (int i = 1; i <= n; ++i) {
      const int e = 2 * i - 1 + d;
      md.k(e, e) = i < n ? 2 * ks : ks;
      if (i < n) md.k(e, e + 2) = md.k(e + 2, e) = -ks;
    }
  return md;
}

Model bar_lattice(int nx, int ny, int nz, bool free) {
  Model md;
  md.nodes = nx * ny * nz;
  md.ID.assign(static_cast<size_t>(md.nodes) * 7, 0);
  md.XYZ.assign(static_cast<size_t>(md.nodes) * 3, 0.0);
  // Node numbers start at 1 and run fastest in x: with nx = 3 and ny = 2, node(1, 1, 1) is 1 + 1 +
  // 3 * (1 + 2) = 11.
  auto node = [&](int i, int j, int k) { return 1 + i + nx * (j + ny * k); };
  int eq = 0;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const int p = node(i, j, k);
        md.XYZ[p - 1] = i;
        md.XYZ[p - 1 + md.nodes] = j * 1.2;
        md.XYZ[p - 1 + 2 * md.nodes] = k * 0.9;
        // The coordinates are already stored; skipping here leaves the node's ID entries at 0,
        // which the assembly reads as fixed.
        if (!free && k == 0) continue;
        for (int d = 0; d < 3; ++d) md.ID[p - 1 + static_cast<size_t>(d) * md.nodes] = ++eq;
      }
  md.n = eq;
  md.K.assign(static_cast<size_t>(eq) * eq, 0.0);
  md.m.assign(eq, 0.0);
  for (int p = 1; p <= md.nodes; ++p)
    for (int d = 0; d < 3; ++d) {
      const int e = md.ID[p - 1 + static_cast<size_t>(d) * md.nodes];
      // Masses cycle with the node number between 1.0 and 2.48, equal in the three directions: p =
      // 1 gives 1.74, p = 5 gives 1.0.
      if (e > 0) md.m[e - 1] = 1.0 + 0.37 * ((p * 7) % 5);
    }
  // Bars between nodes whose grid offsets are 0 or 1 in each direction (edges, face and body
  // diagonals), axial stiffness EA/L with EA = 1000.
  for (int a = 1; a <= md.nodes; ++a)
    for (int b = a + 1; b <= md.nodes; ++b) {
      double dx[3], L2 = 0.0;
      bool near = true;
      for (int d = 0; d < 3; ++d) {
        dx[d] = md.XYZ[b - 1 + static_cast<size_t>(d) * md.nodes] - md.XYZ[a - 1 + static_cast<size_t>(d) * md.nodes];
        L2 += dx[d] * dx[d];
      }
      // Inverts the node numbering, so nearness is tested on whole grid steps and not on the
      // unequal spacings 1, 1.2 and 0.9. Node 11 of the example above returns to 1, 1, 1.
      const int ia = (a - 1) % nx, ja = ((a - 1) / nx) % ny, ka = (a - 1) / (nx * ny);
      const int ib = (b - 1) % nx, jb = ((b - 1) / nx) % ny, kb = (b - 1) / (nx * ny);
      near = std::abs(ia - ib) <= 1 && std::abs(ja - jb) <= 1 && std::abs(ka - kb) <= 1;
      if (!near) continue;
      const double L = std::sqrt(L2), ea = 1000.0;
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
          // Axial stiffness times two direction cosines; a bar along x of length 1 has only the
          // x-x term, 1000. It is added within each end node and subtracted between them.
          const double v = ea / L * (dx[r] / L) * (dx[c] / L);
          const int er = md.ID[a - 1 + static_cast<size_t>(r) * md.nodes];
          const int fr = md.ID[b - 1 + static_cast<size_t>(r) * md.nodes];
          const int ec = md.ID[a - 1 + static_cast<size_t>(c) * md.nodes];
          const int fc = md.ID[b - 1 + static_cast<size_t>(c) * md.nodes];
          if (er && ec) md.k(er, ec) += v;
          if (fr && fc) md.k(fr, fc) += v;
          if (er && fc) md.k(er, fc) -= v;
          if (fr && ec) md.k(fr, ec) -= v;
        }
    }
  return md;
}

Module vecmodes_module() { return {"vecmodes", "RITZ", "RIZ", kavel::ritz::ritz_driver}; }

// The process id keeps parallel test processes apart, and clearing the folder first removes files
// left under the same name. The directory change affects the whole process, so relative paths
// elsewhere follow it until destruction.
Job::Job(const std::string& tag) {
  old = fs::current_path();
  dir = fs::temp_directory_path() / ("vecmodes_" + tag + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::current_path(dir);
}

// Leaves the folder before deleting it. Setting KAVEL_KEEP_TEST_JOBS to anything, even an empty
// value, keeps the files for inspection.
Job::~Job() {
  fs::current_path(old);
  if (!std::getenv("KAVEL_KEEP_TEST_JOBS")) fs::remove_all(dir);
}

void Job::write(const Model& md, const std::string& ritz, const kavel::symbolic::SymbolicOptions& opt,
                const std::string& extra_segments, double kr_factor, int32_t work_words) {
  // One equation group per node that has equations, in job equation order.
  GroupGraph g;
  std::vector<int> group_of_eq(md.n + 1, -1);
  for (int p = 0; p < md.nodes; ++p) {
    int w = 0;
    for (int d = 0; d < 7; ++d)
      if (md.ID[p + static_cast<size_t>(d) * md.nodes] > 0) ++w;
    if (w == 0) continue;
    for (int d = 0; d < 7; ++d) {
      const int e = md.ID[p + static_cast<size_t>(d) * md.nodes];
      // The width is pushed only after this loop, so the current size is the index the new group
      // will get. Nodes without equations were skipped, which keeps group numbers consecutive.
      if (e > 0) group_of_eq[e] = static_cast<int>(g.width.size());
    }
    g.width.push_back(w);
  }
  const bool dense = !md.K.empty();
  if (dense) {
    // Only terms below the diagonal are scanned because K is symmetric. The coupling must cover
    // every non-zero added later, since prepare fixes the structure from it.
    for (int j = 1; j <= md.n; ++j)
      for (int i = j + 1; i <= md.n; ++i)
        if (md.K[(i - 1) + static_cast<size_t>(j - 1) * md.n] != 0.0) g.couple(group_of_eq[i], group_of_eq[j]);
  } else {
    std::vector<int> groups;
    for (const Element& el : md.elements) {
      groups.clear();
      for (int e : el.eqs)
        if (e > 0) groups.push_back(group_of_eq[e]);
      g.couple_all(groups.data(), static_cast<int>(groups.size()));
    }
  }
  SymbolicData sym = kavel::symbolic::prepare(g, opt);
  StiffnessValues K(sym);
  if (dense) {
    for (int j = 1; j <= md.n; ++j)
      for (int i = j; i <= md.n; ++i) {
        const double v = md.K[(i - 1) + static_cast<size_t>(j - 1) * md.n];
        if (v != 0.0) K.add(i, j, v);
      }
  } else {
    for (const Element& el : md.elements) K.add_element(el.eqs.data(), static_cast<int>(el.eqs.size()), el.ke);
  }

  alib::RunScope scope;
  alib::set_job_name("JOB");
  std::unique_ptr<StiffnessValues> kr;
  // Without a factor kr stays null, and write_solver_files receives that null pointer. Otherwise
  // it shares K's structure and holds scaled copies of its values.
  if (kr_factor != 0.0) {
    kr = std::make_unique<StiffnessValues>(sym);
    std::copy(K.reals().begin(), K.reals().end(), kr->reals().begin());
    for (double& v : kr->reals()) v *= kr_factor;
  }
  kavel::symbolic::write_solver_files(sym, K, kr.get());
  alib::write_real_array_file(md.m.data(), "MAS", md.n, 1);
  alib::write_real_array_file(md.XYZ.data(), "XYZ", md.nodes, 3);
  alib::open_job_file(20, "ID", 1);
  alib::write_record(20, alib::RecordOut().i4(md.nodes).i4(7).i4(md.nodes * 7));
  alib::write_record(20, alib::RecordOut().ints(md.ID.data(), md.ID.size()));
  alib::close_unit(20);

  // Extra segments precede the module's own and must carry their own line ends, as none is added
  // between them.
  std::ofstream("JOB", std::ios::binary) << "SYSTEM\r\nUNIT=0  U=1\r\n"
                                         << extra_segments << module.segment << "\r\n"
                                         << ritz << "\r\nEND\r\n";
  alib::JobRecord& rec = alib::job_record();
  rec.int3 = md.nodes;
  rec.int5 = md.n;
  rec.int6 = md.n;
  int mass_terms = 0;
  for (double v : md.m) mass_terms += v != 0.0;
  // The array counts from 0, so this is control word 41. The value 5 sets bits 1 and 4; the step
  // driver tests bit 4 before a P-Delta run.
  rec.cw[40] = kr_factor != 0.0 ? 5 : 1;
  kavel::symbolic::store_control_words(sym);
  rec.cw[54] = mass_terms;
  rec.cw[5] = work_words;
  // Comes last so that the files hold the record fields and control words set above.
  alib::write_system_files();
}

int Job::run(const std::vector<std::string>& args) {
  std::vector<std::string> argv_s = {module.program, "JOB"};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers refer to the strings in argv_s, which must not change or go away before
  // module_main returns.
  for (auto& a : argv_s) argv.push_back(a.data());
  alib::RunScope scope;
  return alib::module_main(static_cast<int>(argv.size()), argv.data(), module.driver);
}

std::string Job::print_file() const {
  std::ifstream in(dir / ("JOB." + module.print_ext), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int32_t Job::control_word(int k) const {
  std::ifstream in(dir / "JOB.SYS", std::ios::binary);
  // Control words count from 1 and take 4 bytes each from byte 704, so word 41 is at 864. A file
  // that cannot be opened yields 0.
  in.seekg(704 + 4 * (k - 1));
  int32_t v = 0;
  in.read(reinterpret_cast<char*>(&v), 4);
  return v;
}

int32_t Job::modes_on_record() const {
  std::ifstream in(dir / "JOB.SYS", std::ios::binary);
  in.seekg(700);
  int32_t v = 0;
  in.read(reinterpret_cast<char*>(&v), 4);
  return v;
}

Modes read_vec(const fs::path& file, int n, int count) {
  Modes r;
  std::ifstream in(file, std::ios::binary);
  // A record is n shape values followed by the eigenvalue, so n = 4 takes 40 bytes. Reading stops
  // at the first incomplete record, and the result may hold fewer than count modes.
  std::vector<double> rec(n + 1);
  for (int k = 0; k < count; ++k) {
    if (!in.read(reinterpret_cast<char*>(rec.data()), static_cast<std::streamsize>(rec.size() * 8))) break;
    r.shape.emplace_back(rec.begin(), rec.begin() + n);
    r.lambda.push_back(rec[n]);
  }
  return r;
}

void patch_control_word(int k, int32_t value) {
  for (const char* name : {"JOB.SYS", "SYSTEM"}) {
    // Opening for both input and output keeps the existing contents; output alone would truncate
    // the file.
    std::fstream f(name, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(704 + 4 * (k - 1));
    f.write(reinterpret_cast<const char*>(&value), 4);
  }
}

std::vector<double> reference_eigenvalues(const Model& md, const std::vector<double>* added) {
  int n = md.n, itype = 1, info = 0, lwork = -1;
  // dsygv overwrites both matrices, hence the copies. K must be dense, and the mass with any added
  // matrix must be positive definite, which the beam's zero rotational masses alone do not give.
  std::vector<double> A = md.K, B(static_cast<size_t>(n) * n, 0.0), w(n);
  if (added) B = *added;
  for (int i = 0; i < n; ++i) B[i + static_cast<size_t>(i) * n] += md.m[i];
  double q = 0;
  // With lwork = -1 LAPACK only reports the best workspace size in q; the second call solves for
  // the eigenvalues.
  dsygv_(&itype, "N", "L", &n, A.data(), &n, B.data(), &n, w.data(), &q, &lwork, &info);
  lwork = static_cast<int>(q);
  std::vector<double> work(lwork);
  dsygv_(&itype, "N", "L", &n, A.data(), &n, B.data(), &n, w.data(), work.data(), &lwork, &info);
  return w;
}

}  // namespace vectest
