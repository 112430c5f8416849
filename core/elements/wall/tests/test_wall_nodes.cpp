// The mesh's internal nodes in the model: supports and rigid floors of the edges they lie on.
#include <gtest/gtest.h>

#include <cmath>

#include "kavelcore/assemble.h"
#include "kavelcore/datasegments.h"
#include "kavelcore/readmodel.h"

using namespace kcore;

// Two walls in a line on fixed nodes, their top on a rigid floor: the internal nodes of the base are
// fixed, those of the top follow the master in plan, those between are free.
TEST(WallNodes, InternalNodesTakeTheirEdgesSupportsAndFloor) {
  const char* text =
      "SYSTEM:\nN=7 L=1 U=1 0 UNIT=0\n\nRESTRAINT\n1 3 R=1 1 1 1 1 1\n4 6 R=1 1 0 0 0 1\n\n"
      "JOINT\n1 C=0 0 0\n2 C=4 0 0\n3 C=8 0 0\n4 C=0 0 3\n5 C=4 0 3\n6 C=8 0 3\n7 C=4 2 3\n\n"
      "MASTER\n4 6 M=7\n\n"
      "WALL\nM=1\n1 U=0.2 E=3E7 A=0\n"
      "1 M=1 Q=1 2 4 5 N=2 E=0 P=1 H=0.2 B=1 1.2 0.9 1.5 L=0 ACT=1\n"
      "2 M=1 Q=2 3 5 6 N=1 E=0 P=1 H=0.2 R=4 2 L=0 ACT=1\n\n";
  DataFile df;
  df.parse(text);
  Model m;
  read_model(df, m);
  ASSERT_GT(m.nodes, 7);
  int base = 0, top = 0, free = 0;
  for (int n = 8; n <= m.nodes; ++n) {
    const Node& nd = m.node[size_t(n)];
    if (std::fabs(nd.xyz[2]) < 1e-9) {
      EXPECT_EQ(nd.restraint, 63) << n;
      EXPECT_EQ(nd.master, 0) << n;
      ++base;
    } else if (std::fabs(nd.xyz[2] - 3) < 1e-9) {
      EXPECT_EQ(nd.master, 7) << n;
      EXPECT_EQ(nd.restraint & ~(1 | 2 | 32), 0) << n;  // nothing fixed beyond what the master carries
      ++top;
    } else {
      EXPECT_EQ(nd.restraint, 0) << n;
      EXPECT_EQ(nd.master, 0) << n;
      ++free;
    }
  }
  EXPECT_GT(base, 0);
  EXPECT_GT(top, 0);
  EXPECT_GT(free, 0);
  // The model still solves: every freedom of the cells is held.
  Assembly a;
  assemble(m, a);
  EXPECT_GT(a.dofs.neq, 0);
}
