// Colour scheme: defaults of an empty profile, the profile round trip, printing in black.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "base/profile.h"
#include "view/coloroptions.h"

namespace {
TEST(ColorOptions, DefaultsRoundTripAndPrinting) {
  std::string path = std::string(::testing::TempDir()) + "vekview_colors.ini";
  std::remove(path.c_str());
  CProfile p(path.c_str());
  ColorOptions c;
  c.Load(p);
  EXPECT_EQ(c.items[0], 255);        // selection red
  EXPECT_EQ(c.back, 0);              // background black
  EXPECT_EQ(c.items[1], 0x8080FF);   // nodes
  EXPECT_EQ(c.items[9], 0x808000);   // solid fill
  EXPECT_EQ(c.items[15], 0xFF0000);  // region texts
  EXPECT_EQ(c.items[22], 6422724);   // rigid ends
  EXPECT_EQ(c.items[27], 0x80C8FF);  // first axis grid
  EXPECT_EQ(c.items[33], 0xFF00FF);  // meshing boundaries
  c.items[4] = 0x123456;
  c.items[31] = 0xABCDEF;
  c.toLayer = 1;
  c.Save(p);
  EXPECT_EQ(std::string((const char*)p.GetString("COLOR", "DIRECT")), "0xabcdef,0x8000");
  ColorOptions d;
  d.Load(p);
  for (int i = 0; i < 34; ++i) EXPECT_EQ(d.items[i], c.items[i]) << i;
  EXPECT_EQ(d.toLayer, 1);
  d.BlackenForPrinting();
  EXPECT_EQ(d.items[0], 0);
  EXPECT_EQ(d.items[2], 0);
  EXPECT_EQ(d.items[3], c.items[3]);    // fills keep their colours
  EXPECT_EQ(d.items[29], c.items[29]);  // rigid regions too
  d.RestoreAfterPrinting();
  for (int i = 0; i < 34; ++i) EXPECT_EQ(d.items[i], c.items[i]);
  d.printBlack = 0;
  d.BlackenForPrinting();
  EXPECT_EQ(d.items[0], 255);
}
}  // namespace
