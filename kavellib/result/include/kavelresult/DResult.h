// kavelresult/DResult: the result reader of a finished job.
//
// A DResult is bound to one job by SetFileName, then answers queries from the job files the analysis
// chain left in the job folder. Every query fills caller-owned storage in node-table order (node k at
// (k - 1) * 6: X, Y, Z translations, then rotations about X, Y, Z) and returns nonzero on success.
// A file that is missing, short or inconsistent with the job record gives 0 and leaves no partial
// answer behind that a caller could mistake for a result: the output is zeroed first.
//
// Files read (all little-endian; "framed" = 4-byte length, data, 4-byte length):
//   NAME.SYS  the job system record, read through the service library's field list
//             (analysislib/system_record.h): load cases, nodes, equations, modes, and control words
//             7 seismic cases, 12/13 step outputs and kind, 23 displacement and 24 force combinations.
//   NAME.ID   framed (nodes, 7, 7 nodes), then framed 7 columns of int32, column-major: columns 1-6 the
//             equation numbers of X..RZ (<= 0 none), column 7 the master node (> 0 rigid floor,
//             < 0 rigid body, 0 none).
//   NAME.XYZ  framed (nodes, 3, 3 nodes), then framed 3 columns of doubles.
//   NAME.MAS  framed (equations, 1, equations), then framed equations doubles.
//   NAME.DIS  direct records of 8 (equations + 1) bytes: load cases 1..LC, then displacement
//             combinations LC + 1 ..; the last real is filler.
//   NAME.VEC  direct records of 8 (equations + 1) bytes: mode k, its eigenvalue (rad/s)^2 last.
//   NAME.RES/VEL/ACC  direct records of 8 (equations + 1) bytes: output step k, its time last.
//   The result files of the recovery programs, the core and the steel check: each record's layout is
//   a field list in analysislib/result_files.h, which their writers use too.
//   NAME.A2/A14/A11/A17/A18  node stresses (alib::stress_record): component j of every node for load
//             combination c.
//   NAME.U31  springs (alib::LinkForceHead, alib::LinkForces): the axial force per combination.
//   NAME.FGV  steel-check results (alib::CheckMemberHead, alib::CheckSectionRecord).
//   NAME.U3/U30/U7   frame forces (alib::FrameForceHead, alib::SectionForces): per combination and
//             section (axial force, shear and moment in the 1-2 plane, shear and moment in the 1-3
//             plane, torque).
//   NAME.U6/U8/U10  member end forces (alib::LinkForceHead, alib::LinkForces): per combination 12
//             values (U6: axial, Q2, M2, Q3, M3, torque at I, then at J), one (U8: axial force) or the
//             head's `values` (U10: six per point, I then, for a bend, the middle, then J).
// Files are read record by record, never loaded whole.
//
// Values no analysis of a real structure produces (not a number, infinite, or larger in magnitude
// than kResultBound) mark a damaged file as surely as a short one: a node-vector or stress query
// that meets one gives 0 like any damaged read and keeps what it found in LastFault(), so that the
// program can name the file and the value instead of drawing it.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "kavellib/blockvector.h"
#include "kavellib/records.h"

// Forces of one frame member for one combination: one row of six values per output section.
struct DFrameForceResult {
  int32_t number = 0;            // member number
  int32_t code = 0;              // member code as the force program wrote it
  std::vector<double> position;  // section positions along the member
  std::vector<double> force;     // sections x 6
};

// Forces of one frame member for every combination (force[c] is combination c + 1).
struct DFrameMemberForces {
  int32_t number = 0;
  int32_t code = 0;
  std::vector<double> position;
  std::vector<std::vector<double>> force;  // combinations x (sections x 6)
};

// Force of one node spring for one combination (tension positive).
struct DSpringForceResult {
  int32_t number = 0;  // spring number
  int32_t nodeI = 0, nodeJ = 0;
  double force = 0.0;
};

// Forces of one thin-walled, truss or pipe member: `values` doubles per combination (12 for a
// thin-walled member, 1 for a truss, 12 for a straight pipe and 18 for a bend). A per-combination
// query fills one block, a member query one block per combination (combination-major).
struct DMemberEndForces {
  int32_t number = 0;
  int32_t values = 0;
  std::vector<double> force;
};

// Steel-check results of one member for one checked combination: per section 20 doubles, slot 0 the
// section position, slots 1 to 18 the checker's fields 1 to 18 (strength stress and ratio, f,
// stability stress and ratio, shear stress and ratio, fv, the two effective-length factors, the two
// slendernesses with their limits, width-thickness and depth-thickness ratios with their limits),
// slot 19 the governing-item code.
struct DSframeCheckResult {
  std::vector<double> station;  // sections x 20
};

// The largest magnitude a result value may have: 1e30 lies far beyond any displacement, velocity,
// acceleration, eigenvalue ((rad/s)^2), time or stress of a real structure in every unit system the
// jobs use (the smallest units, mm and mN, scale metres and kN by 1e3 and 1e6), and far below the
// values (near 1e300 or overflowing) that a damaged or diverged file holds.
inline constexpr double kResultBound = 1e30;

// A value of a result file that no analysis produces.
struct DResultFault {
  enum Kind : uint8_t { kNone, kNotANumber, kInfinite, kTooLarge };
  Kind kind = kNone;
  std::string file;    // the file as the reader opened it (the file system's encoding)
  int64_t record = 0;  // its record (from 1): load case or combination, mode, output step, ...
  double value = 0.0;  // the value found
};
// The fault as the window programs tell it ("结果文件...的第N个记录中有..."), with the file's name as
// the caller shows it (GBK in the window programs).
std::string ResultFaultText(const DResultFault& fault, const std::string& shownFileName);
// A job whose system record or equation numbers the reader cannot take (SetFileName gave 0) as the
// window programs tell it, with the coded message the modules give for an unreadable NAME.SYS.
std::string JobRecordFaultText(const std::string& shownSysPath);

class DResult {
 public:
  DResult() = default;

  // Binds the reader to a job. path is the job's base path (folder and name, no extension) or the path of
  // its NAME.SYS; nodeCount is the caller's node count, or 0 to take the job's. A caller's count larger
  // than the job's, or an unreadable NAME.SYS / NAME.ID, gives 0 and leaves the reader unbound.
  int SetFileName(const char* path, int nodeCount);
  // The same binding made before the caller's node count is known (while the model is still being
  // read); SetModelNodes then gives the count, with SetFileName's check: a count larger than the
  // job's unbinds the reader and gives 0.
  int BindJob(const char* path);
  // BindJob for a loader that has read NAME.ID's values itself (jobNodes x 7 int32 in host order,
  // column after column as the file holds them from byte `at`): the same checks and the same
  // binding without reading the values again. The values are taken over when the file passes the
  // checks with its values at `at`; otherwise the file is read as BindJob reads it.
  int BindJob(const char* path, std::vector<int32_t>&& ID, int64_t at);
  int SetModelNodes(int nodeCount);
  // Unbinds the reader and gives up its NAME.ID values (empty when it was not bound), so that a
  // loader may read the next job's values into the same storage.
  std::vector<int32_t> Unbind();
  // The job file with this extension ("" or nullptr: the base path without extension), into a buffer of
  // 260 characters; an unbound reader gives an empty string.
  void GetFileName(char* buffer, const char* ext) const;
  std::string FileName(std::string_view ext) const;

  bool IsBound() const { return m_bound; }
  // What the last node-vector or stress query met when it gave 0 for a value no analysis produces
  // (kind kNone after any other outcome).
  const DResultFault& LastFault() const { return m_fault; }
  int32_t GetNodeNum() const { return m_nodes; }
  int32_t GetEquationNum() const { return m_neq; }
  int16_t GetCondNum() const { return m_cond; }
  int16_t GetDispCombNum() const { return m_dispComb; }
  int16_t GetLoadCombNum() const { return m_loadComb; }
  int16_t GetModeNum() const { return m_modes; }
  int32_t GetHistStepNum() const { return m_steps; }
  // Bit 1 displacements (NAME.RES), bit 2 velocities (NAME.VEL), bit 4 accelerations (NAME.ACC).
  uint8_t GetHistKind() const { return m_histKind; }
  int16_t GetSpecDirNum() const { return m_specDir; }

  // Static load case k (from 1) and displacement combination k: nodes x 6 doubles.
  int GetOneCondDisp(int k, double* disp);
  int GetOneCombDisp(int k, double* disp);
  // Mode k: nodes x 6 doubles and the period in seconds (0 for a rigid-body mode).
  int GetEigenDisp(int k, double* disp, double& period);
  int GetPeriod(int k, double& period);
  // Node masses: nodes x 6 doubles (the diagonal mass of each free direction).
  int GetAllNodeMass(double* mass);
  // Output step k of the step-by-step run: nodes x 6 doubles and the step's time.
  int GetOneHistResDisp(int k, double* values, double& time);
  int GetOneHistResVel(int k, double* values, double& time);
  int GetOneHistResAcc(int k, double* values, double& time);
  // One node over all output steps: steps x 6 doubles and steps times.
  int GetOneNodeAllHistResDisp(int node, double* values, double* times);
  int GetOneNodeAllHistResVel(int node, double* values, double* times);
  int GetOneNodeAllHistResAcc(int node, double* values, double* times);
  // One node over all load cases then all displacement combinations: (LC + DC) x 6 doubles.
  int GetOneNodeAllCondCombDisp(int node, double* disp);

  // Node-averaged stresses of load combination k: nodes x 9 doubles (values[9 (node - 1) + j]), from
  // the averaging files of plane elements (A2), shells (A14), 20-node (A11), 8-node (A17) and
  // incompatible-mode (A18) solids. Components as the element program averages them: six stresses then
  // three principal values (plane: six, then the two principal stresses and the angle; shell: six
  // membrane stresses then MXX, MYY, MXY).
  int GetOneCombPlaneStress(int k, double* values);
  int GetOneCombShellStress(int k, double* values);
  int GetOneCombSol21Stress(int k, double* values);
  int GetOneCombSol8rStress(int k, double* values);
  int GetOneCombS16Stress(int k, double* values);
  // One node over all load combinations: combinations x 9 doubles.
  int GetOneNodeAllCombPlaneStress(int node, double* values);
  int GetOneNodeAllCombShellStress(int node, double* values);
  int GetOneNodeAllCombSol21Stress(int node, double* values);
  int GetOneNodeAllCombSol8rStress(int node, double* values);
  int GetOneNodeAllCombS16Stress(int node, double* values);

  // ---- Response-spectrum, buckling and construction-stage results; stresses of a node list ----
  //
  // Spectrum directions (earthquake cases, control word 7) are combined here from the mode shapes
  // (NAME.VEC) with the modal-combination file NAME.CQC (layout in kavelresult/cqc_file.h): the
  // NAME.VEC record of each of the nm modes of the spectrum analysis (control word 8), the modal
  // response factors Q(i, e) and the correlation coefficients rho(i, j). Per node and component, with
  // r_i = Q(i, e) times mode i's value (after a slave node has taken its master's motion):
  // sqrt(sum_ij rho(i, j) r_i r_j), a negative sum taken as 0, signed as r_d of the mode d with the
  // largest |Q(i, e)| (the first of equals).
  //
  // The mass participation ratio of a direction with unit vector (dx, dy, dz) is
  // sum_i (dx Mx_i + dy My_i + dz Mz_i)^2 / (dx^2 Tx + dy^2 Ty + dz^2 Tz): Mx_i, My_i, Mz_i the
  // participation factors of the mass-normalised mode i from NAME.DIR (6 x modes: Mxx, Myy, Mzz, Mx, My,
  // Mz per mode), Tx, Ty, Tz the total masses from NAME.MAS over the translational equations of NAME.ID
  // (each equation once, column X first).
  //
  // Buckling and construction-stage results, framed sequential files of one shape:
  //   NAME.BUC  (count, equations); count doubles, the load factors, two per load combination (the
  //             pair that bounds the combination's stable load factors: the smallest positive one and
  //             the negative one of smallest magnitude, 0 where that side has none); then count
  //             records of `equations` doubles, the buckling mode of each factor in equation order.
  //   NAME.CST  (steps, equations); then one record of `equations` doubles per construction step s:
  //             the displacements accumulated at the end of step s, in equation order.
  // The counts come from the first record when its equation count is the job's; the vectors of
  // record k are found by offset, so a long series is never read whole. Each record is read through
  // the field list the analysis core writes it with (analysislib/result_files.h); the NAME.DIS record of
  // a displacement combination is that of kavellib/jobseries.h.
  int16_t GetSpecModeNum() const { return m_specModes; }
  int16_t GetBuckleNum() const { return m_buckle; }
  int16_t GetConstrStepNum() const { return m_constr; }
  // Spectrum direction k (from 1): nodes x 6 doubles.
  int GetOneSpecDirDisp(int k, double* disp);
  // One ratio per record of dirs (in table order) over the listed modes (numbers of NAME.VEC records),
  // or, with modes null, over the modes of the spectrum analysis (NAME.CQC record 2).
  int GetSpecMassPartRatio(const COrderedVector<DSpectrumDir>& dirs, const std::vector<int>* modes, double* ratio);
  // Buckling result k (from 1): nodes x 6 doubles; and all load factors, GetBuckleNum() doubles.
  int GetOneBuckleDisp(int k, double* disp);
  int GetBuckleFactor(double* factors);
  // Construction step k (from 1, up to GetConstrStepNum()): nodes x 6 doubles; one node over all
  // steps: steps x 6 doubles in step order.
  int GetOneConstrDisp(int k, double* disp);
  int GetOneNodeAllConstrDisp(int node, double* disp);
  // Node-averaged stresses of all load combinations for a list of n nodes, node after node: the block
  // of node nodes[i] starts at values[9 * combinations * i] and holds combinations x 9 doubles, as
  // GetOneNodeAllComb*Stress gives them for that node.
  int GetSomeNodeSol21Stress(int n, const int* nodes, double* values);
  int GetSomeNodeSol8rStress(int n, const int* nodes, double* values);
  int GetSomeNodeS16Stress(int n, const int* nodes, double* values);

 private:
  int SomeNodeStress(std::string_view ext, int n, const int* nodes, double* values);
  int Bind(const char* path, int nodeCount, std::vector<int32_t>* given = nullptr, int64_t at = 0);
  void BindSeries();
  int SeriesVector(std::string_view ext, int k, double* disp);
  int ReadCqc(std::vector<int32_t>& vecRecords, std::vector<double>& Q, std::vector<double>& rho) const;

  int16_t m_specModes = 0;  // modes of the spectrum analysis
  int16_t m_buckle = 0;     // buckling load factors (and modes)
  int16_t m_constr = 0;     // construction steps

 public:
  // ---- end of the spectrum, buckling and construction-stage block ----

  // Frame forces of force combination k (from 1): concrete frames (U3), steel frames (U30),
  // tapered members (U7). Members in file order.
  int GetOneCombAllFrameForce(int k, std::vector<DFrameForceResult>& out);
  int GetOneCombAllSframeForce(int k, std::vector<DFrameForceResult>& out);
  int GetOneCombAllTaperForce(int k, std::vector<DFrameForceResult>& out);
  // The same forces as record tables keyed by member number (emptied first): each section's
  // position, then N, V2, V3, T, M2, M3.
  int GetOneCombAllFrameForce(int k, CSortedIDVector<DFrameForce>& table);
  int GetOneCombAllSframeForce(int k, CSortedIDVector<DFrameForce>& table);
  // Node spring forces of force combination k (U31), springs in file order; as a record table keyed
  // by spring number, the force in the first component and the others zero.
  int GetOneCombAllSpringForce(int k, CSortedIDVector<DSpringForce>& table);
  int GetOneCombAllSpringForce(int k, std::vector<DSpringForceResult>& out);
  // Thin-walled (U6), truss (U8) and pipe (U10) member forces of force combination k, members in
  // file order; then one member over all combinations, and member by member from a caller-owned stream
  // as the frame force streams.
  int GetOneCombAllCframeForce(int k, std::vector<DMemberEndForces>& out);
  int GetOneCombAllTrussForce(int k, std::vector<DMemberEndForces>& out);
  int GetOneCombAllPipeForce(int k, std::vector<DMemberEndForces>& out);
  int GetOneCframeAllCombForce(int member, DMemberEndForces& out);
  int GetOneTrussAllCombForce(int member, DMemberEndForces& out);
  int GetOnePipeAllCombForce(int member, DMemberEndForces& out);
  int RecycleGetOneCframeForce(std::ifstream& in, DMemberEndForces& out);
  int RecycleGetOneTrussForce(std::ifstream& in, DMemberEndForces& out);
  int RecycleGetOnePipeForce(std::ifstream& in, DMemberEndForces& out);
  // Steel-check results member by member (NAME.FGV) from a caller-owned stream, as the force streams;
  // a member the checker skipped comes back with no records. Combinations in the checker's order.
  int RecycleGetOneSframeCheck(std::ifstream& in, int& member, std::vector<DSframeCheckResult>& out);
  int GetOneSframeAllCombCheck(int member, std::vector<DSframeCheckResult>& out);
  // One member over all combinations.
  int GetOneFrameAllCombForce(int member, DFrameMemberForces& out);
  int GetOneSframeAllCombForce(int member, DFrameMemberForces& out);
  // Member by member from a caller-owned stream: the first call (stream not open) opens the file; each
  // call gives the next member; 0 when no member is left or the file is damaged (the stream is closed).
  int RecycleGetOneFrameForce(std::ifstream& in, DFrameMemberForces& out);
  int RecycleGetOneSframeForce(std::ifstream& in, DFrameMemberForces& out);

  // ---- Force record tables: tapered members, walls, shells, and the member kinds as records ----
  //
  // Record tables are emptied first. A table of one combination is keyed by member (element)
  // number; a table of one member over all combinations is keyed by combination number. Frame-shaped
  // records (DFrameForce) hold per section the position and N, V2, M2, V3, M3, T as the file gives
  // them. The streamed reads take a caller-owned bifstream that is not open at the first call; each
  // call gives the next member (its number through the second argument) with one record per
  // combination, or, for shells, the next combination (its number through the second argument) with
  // one record per element; 0 when nothing is left or the file is damaged (the stream is closed).
  //
  //   NAME.U5   wall forces (layout: alib::WallForceHead, alib::SectionForces in
  //             analysislib/result_files.h). In-plane: N22, Q11, M33 at the first end, then at the
  //             second; out-of-plane: M11, M12, Q33 at the first end, then at the second. A wall's record
  //             holds, per region present, the in-plane six then the out-of-plane six.
  //   NAME.A41  shell forces in element axes (layout: alib::ShellCornerHead, alib::ShellCornerValues):
  //             per corner s11, s22, s12, Q31, Q32, M11, M22, M12. Every combination lists the same
  //             elements alike.
  int GetOneCombAllVframeForce(int k, std::vector<DFrameForceResult>& out);
  int GetOneCombAllVframeForce(int k, CSortedIDVector<DFrameForce>& table);
  int GetOneVframeAllCombForce(int member, DFrameMemberForces& out);
  int RecycleGetOneVframeForce(std::ifstream& in, DFrameMemberForces& out);
  int GetOneCombAllTrussForce(int k, CSortedIDVector<DTrussForce>& table);
  int GetOneCombAllCframeForce(int k, CSortedIDVector<DCframeForce>& table);
  int GetOneCombAllPipeForce(int k, CSortedIDVector<DPipeForce>& table);
  int GetOneCombAllWallForce(int k, CSortedIDVector<DWallForce>& table);
  int GetOneCombAllShellForce(int k, CSortedIDVector<DShellForce>& table);
  int GetOneFrameAllCombForce(int member, CSortedIDVector<DFrameForce>& table);
  int GetOneSframeAllCombForce(int member, CSortedIDVector<DFrameForce>& table);
  int GetOneVframeAllCombForce(int member, CSortedIDVector<DFrameForce>& table);
  int GetOneTrussAllCombForce(int member, CSortedIDVector<DTrussForce>& table);
  int GetOneCframeAllCombForce(int member, CSortedIDVector<DCframeForce>& table);
  int GetOnePipeAllCombForce(int member, CSortedIDVector<DPipeForce>& table);
  int GetOneWallAllCombForce(int wall, CSortedIDVector<DWallForce>& table);
  int GetOneShellAllCombForce(int shell, CSortedIDVector<DShellForce>& table);
  int RecycleGetOneFrameForce(bifstream& in, int& member, CSortedIDVector<DFrameForce>& table);
  int RecycleGetOneSframeForce(bifstream& in, int& member, CSortedIDVector<DFrameForce>& table);
  int RecycleGetOneVframeForce(bifstream& in, int& member, CSortedIDVector<DFrameForce>& table);
  int RecycleGetOneTrussForce(bifstream& in, int& member, CSortedIDVector<DTrussForce>& table);
  int RecycleGetOneCframeForce(bifstream& in, int& member, CSortedIDVector<DCframeForce>& table);
  int RecycleGetOnePipeForce(bifstream& in, int& member, CSortedIDVector<DPipeForce>& table);
  int RecycleGetOneWallForce(bifstream& in, int& wall, CSortedIDVector<DWallForce>& table);
  int RecycleGetAllShellForce(bifstream& in, int& combination, CSortedIDVector<DShellForce>& table);
  // Steel-check results of one member (NAME.FGV), one record per checked combination numbered in the
  // checker's order; streamed member by member as the force tables.
  int GetOneSframeAllCombCheck(int member, CSortedIDVector<DSframeCheck>& table);
  int RecycleGetOneSframeCheck(bifstream& in, int& member, CSortedIDVector<DSframeCheck>& table);
  // ---- end of the force record tables ----

 private:
  // lastIsValue: the record's trailing real is a value (eigenvalue, time), not filler.
  int ReadVector(std::string_view ext, int64_t record, std::vector<double>& v, double& last,
                 bool lastIsValue = true) const;
  // False, the fault kept, when one of the n values is not a number, infinite or beyond kResultBound.
  bool Sound(std::string_view ext, int64_t record, const double* values, size_t n) const;
  void Expand(const std::vector<double>& v, double* out) const;
  void ExpandNode(const std::vector<double>& v, int32_t node, double* D) const;
  int HistStep(std::string_view ext, uint8_t bit, int k, double* values, double& time);
  int HistNode(std::string_view ext, uint8_t bit, int node, double* values, double* times);
  int CombStress(std::string_view ext, int k, double* values);
  int NodeStress(std::string_view ext, int node, double* values);
  int CombForces(std::string_view ext, int k, std::vector<DFrameForceResult>& out);
  int MemberForces(std::string_view ext, int member, DFrameMemberForces& out);
  int Recycle(std::string_view ext, std::ifstream& in, DFrameMemberForces& out);
  int CombEndForces(std::string_view ext, int k, std::vector<DMemberEndForces>& out);
  int RecycleEnd(std::string_view ext, std::ifstream& in, DMemberEndForces& out);
  int MemberEndForces(std::string_view ext, int member, DMemberEndForces& out);

  bool m_bound = false;
  mutable DResultFault m_fault;  // of the last query
  std::string m_base;            // folder and job name, no extension
  int32_t m_nodes = 0;           // nodes answered (the caller's count)
  int32_t m_jobNodes = 0;        // nodes of the job files
  int32_t m_neq = 0;
  int16_t m_cond = 0, m_dispComb = 0, m_loadComb = 0, m_modes = 0, m_specDir = 0;
  int32_t m_steps = 0;
  uint8_t m_histKind = 0;
  std::vector<int32_t> m_ID;  // 7 x job nodes, column-major
  std::vector<double> m_XYZ;  // 3 x job nodes, column-major
  // Scratch of the per-step and per-combination reads, kept between calls: a fresh block of
  // megabytes for every step of a long series costs more in page faults than the reading itself.
  std::vector<double> m_stepScratch;
  std::vector<unsigned char> m_combScratch;
};
