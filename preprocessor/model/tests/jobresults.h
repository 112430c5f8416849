// Reading back what the analysis core left in the working folder for job JOB.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::string SlurpFile(const std::string& f) {
  std::ifstream in(f, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Displacement (dof 0..5) of node n in load case 1, from JOB.ID and JOB.DIS. JOB.ID is a run of
// length-framed records (int32 length, body, int32 length); the first holds the node count, the
// second the equation number of each dof, dof-major. A dof without an equation (held) is 0.
inline double JobDisplacement(int n, int dof) {
  const std::string id = SlurpFile("JOB.ID");
  std::vector<std::string> rec;
  for (size_t p = 0; p + 8 <= id.size();) {
    int32_t k;
    std::memcpy(&k, &id[p], 4);
    rec.push_back(id.substr(p + 4, static_cast<size_t>(k)));
    p += 8 + static_cast<size_t>(k);
  }
  int32_t nn, eq;
  std::memcpy(&nn, rec.at(0).data(), 4);
  std::memcpy(&eq, rec.at(1).data() + 4 * (static_cast<size_t>(dof) * nn + n - 1), 4);
  if (eq <= 0) return 0;
  const std::string dis = SlurpFile("JOB.DIS");
  double v;
  std::memcpy(&v, dis.data() + 8 * (eq - 1), 8);
  return v;
}
