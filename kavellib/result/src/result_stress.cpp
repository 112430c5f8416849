// kavelresult/result_stress: node-averaged stresses of plane, shell and solid elements.
//
// Each averaging file is direct access with records of one double per node (job node order): record
// alib::stress_record(c, j) holds component j of load combination c (analysislib/result_files.h). A
// combination's nine records lie together; one node's values are gathered by reading one double from
// each record.
#include <algorithm>

#include "kavelresult/DResult.h"
#include "result/src/job_records.h"

using namespace kresult;

int DResult::CombStress(std::string_view ext, int k, double* values) {
  m_fault = {};
  if (!values || !m_bound) return 0;
  auto fail = [&] {
    std::fill_n(values, size_t(m_nodes) * 9, 0.0);
    return 0;
  };
  if (k < 1 || k > m_loadComb) return fail();
  const std::string path = find_job_file(m_base, ext);
  const int64_t rec = int64_t(m_jobNodes) * 8;
  constexpr int n = alib::kStressComponents;
  const int64_t first = alib::stress_record(k, 1) - 1;  // records before the combination's
  if (file_bytes(path) < (first + n) * rec) return fail();
  std::ifstream in(path, std::ios::binary);
  // The combination's nine records lie together: one read, then node by node across the nine.
  std::vector<unsigned char>& buf = m_combScratch;
  buf.resize(static_cast<size_t>(n * rec));
  if (!in.seekg(first * rec) || !in.read(reinterpret_cast<char*>(buf.data()), n * rec)) return fail();
  for (int32_t i = 0; i < m_nodes; ++i)
    for (int j = 0; j < n; ++j) values[size_t(i) * n + j] = get_r8(&buf[size_t(j) * size_t(rec) + 8 * size_t(i)]);
  // A damaged value is named by its load combination (whose nine records lie together).
  if (!Sound(ext, k, values, size_t(m_nodes) * n)) return fail();
  return 1;
}

int DResult::NodeStress(std::string_view ext, int node, double* values) {
  return SomeNodeStress(ext, 1, &node, values);
}

// Nodes in the caller's order, each with all combinations: value j of combination c for list entry i
// goes to values[(i LC + c - 1) 9 + j - 1]. One pass over the file's records, a seek per node.
int DResult::SomeNodeStress(std::string_view ext, int n, const int* nodes, double* values) {
  m_fault = {};
  if (!values || !m_bound || n < 0) return 0;
  constexpr int nc = alib::kStressComponents;
  const size_t per = size_t(m_loadComb) * nc;
  std::fill_n(values, size_t(n) * per, 0.0);
  if (n < 1 || !nodes || m_loadComb < 1) return 0;
  for (int i = 0; i < n; ++i)
    if (nodes[i] < 1 || nodes[i] > m_nodes) return 0;
  const std::string path = find_job_file(m_base, ext);
  const int64_t rec = int64_t(m_jobNodes) * 8;
  if (file_bytes(path) < alib::stress_record(m_loadComb, nc) * rec) return 0;
  std::ifstream in(path, std::ios::binary);
  unsigned char b[8];
  for (int32_t c = 1; c <= m_loadComb; ++c)
    for (int j = 1; j <= nc; ++j) {
      const int64_t r = alib::stress_record(c, j) - 1;
      for (int i = 0; i < n; ++i) {
        double& v = values[size_t(i) * per + size_t(c - 1) * nc + size_t(j - 1)];
        if (!in.seekg(r * rec + int64_t(nodes[i] - 1) * 8) || !in.read(reinterpret_cast<char*>(b), 8) ||
            !Sound(ext, c, &(v = get_r8(b)), 1)) {
          std::fill_n(values, size_t(n) * per, 0.0);
          return 0;
        }
      }
    }
  return 1;
}

int DResult::GetOneCombPlaneStress(int k, double* v) { return CombStress("A2", k, v); }
int DResult::GetOneCombShellStress(int k, double* v) { return CombStress("A14", k, v); }
int DResult::GetOneCombSol21Stress(int k, double* v) { return CombStress("A11", k, v); }
int DResult::GetOneCombSol8rStress(int k, double* v) { return CombStress("A17", k, v); }
int DResult::GetOneCombS16Stress(int k, double* v) { return CombStress("A18", k, v); }
int DResult::GetOneNodeAllCombPlaneStress(int node, double* v) { return NodeStress("A2", node, v); }
int DResult::GetOneNodeAllCombShellStress(int node, double* v) { return NodeStress("A14", node, v); }
int DResult::GetOneNodeAllCombSol21Stress(int node, double* v) { return NodeStress("A11", node, v); }
int DResult::GetOneNodeAllCombSol8rStress(int node, double* v) { return NodeStress("A17", node, v); }
int DResult::GetOneNodeAllCombS16Stress(int node, double* v) { return NodeStress("A18", node, v); }
int DResult::GetSomeNodeSol21Stress(int n, const int* nodes, double* v) { return SomeNodeStress("A11", n, nodes, v); }
int DResult::GetSomeNodeSol8rStress(int n, const int* nodes, double* v) { return SomeNodeStress("A17", n, nodes, v); }
int DResult::GetSomeNodeS16Stress(int n, const int* nodes, double* v) { return SomeNodeStress("A18", n, nodes, v); }
