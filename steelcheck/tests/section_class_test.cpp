// Steel sections given by designation through the analysis core, girderforce and garv: the section
// table of the core gives each designation the rules of its class, and the listings carry the values
// worked by hand below (N and mm, grade Q235: fy = 235, f = 205 for plates over 16 mm, 215 up to 16).
//   - welded I H400*400*13*21, a 4 m column under 1000 kN: local stability of flange and web is checked
//     (a rolled section would get "型钢不必计算局部稳定性!"), and buckling class b about both axes;
//   - box B300*300*10*10, a 2 m cantilever beam under 100 kN at its tip: the shear stress shared by both
//     webs, the clear flange width between the webs, the box's note on lateral stability;
//   - tube D219*8, a 4 m column under 500 kN: the diameter-thickness ratio against 100·235/fy and buckling
//     class b (a rolled section would buckle in class a).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include "steelcheck/tests/garv_results.h"
#include "recovery/tests/job_fixture.h"

using namespace rtest;
using garvtest::rd;
using garvtest::tokens;

namespace {

const double kPi = 3.14159265358979;

// The words of the first line of a listing that holds the text.
std::vector<std::string> line_with(const std::string& listing, const std::string& what) {
  const size_t k = listing.find(what);
  if (k == std::string::npos) return {};
  const size_t a = listing.rfind('\n', k) + 1;
  return tokens(listing.substr(a, listing.find('\n', k) - a));
}

// φ of an axially compressed member, buckling class b: α2 = 0.965, α3 = 0.300.
double phi_b(double lambda, double fy) {
  const double ln = lambda / kPi * std::sqrt(fy / 206000.0);
  if (ln <= 0.215) return 1 - 0.65 * ln * ln;
  const double T = 0.965 + 0.300 * ln + ln * ln;
  return (T - std::sqrt(T * T - 4 * ln * ln)) / (2 * ln * ln);
}

// One steel member of length L from node 1 (fixed) to node 2; a vertical column (end I the upper node)
// or a horizontal beam along X. Effective length factors 1 about both axes; one combination, factor 1.
std::string job(const char* z, bool column, double L, const char* load) {
  char b[2048];
  std::snprintf(b, sizeof b,
                "SYSTEM:\nN=2 L=1 U=1 0 UNIT=0\n\nFORCE\n1 C=1.0 T=0\n\nRESTRAINT\n1 R=1 1 1 1 1 1\n\n"
                "LOADS\n2 L=1 F=%s\n\nJOINT\n1 C=0 0 0\n2 C=%g 0 %g\n\n"
                "SFRAME\n1 0 2 O=2 U=1\n1 Z=%s H=3 0 L=0 0 0 0 E=2.06E8 G=7.9E7 W=78.5 M=7.85 C=1.2E-5\n"
                "1 %s M=1 %s T=3 E=0 0 R=0 0 0 0 0 0 L=0 O=1 1 Q=0\n\n",
                load, column ? 0.0 : L, column ? L : 0.0, z, column ? "2 1" : "1 2",
                column ? "DIR3=1 0 0" : "DIR2=0 0 1");
  return b;
}

void run_chain(JobDir& j) {
  ASSERT_EQ(j.run("kavelcore"), 0) << j.text("kavelcore.out");
  ASSERT_EQ(j.run("girderforce"), 0) << j.text("girderforce.out");
  ASSERT_LE(j.run("garv"), 1) << j.text("garv.out");
}

TEST(GarvSectionClass, WeldedIColumnChecksItsPlatesAndBucklesInClassB) {
  JobDir j("HCOL");
  j.data(job("H400*400*13*21", true, 4.0, "0 0 -1000 0 0 0"));
  ASSERT_NO_FATAL_FAILURE(run_chain(j));
  const double h = 400, b = 400, tw = 13, tf = 21, hw = h - 2 * tf, L = 4000, N = 1.0e6, fy = 235, f = 205;
  const double A = 2 * b * tf + hw * tw;                                    // 21454 mm²
  const double I3 = (b * h * h * h - (b - tw) * hw * hw * hw) / 12;         // 6.536e8 mm⁴
  const double I2 = 2 * tf * b * b * b / 12 + hw * tw * tw * tw / 12;       // 2.241e8 mm⁴
  const double lam3 = L / std::sqrt(I3 / A), lam2 = L / std::sqrt(I2 / A);  // 22.9, 39.1
  // Axial member: strength N/A; stability N/(φA) with the smaller φ, class b about both axes.
  const double phi = std::min(phi_b(lam3, fy), phi_b(lam2, fy));  // 0.902
  const auto recs = j.records("FGV");
  ASSERT_GE(recs.size(), 3u);
  const RecIn& root = recs[2];
  EXPECT_NEAR(rd(root, 0), N / A, 0.01);
  EXPECT_NEAR(rd(root, 3), N / (phi * A), 0.05);
  EXPECT_NEAR(rd(root, 4), N / (phi * A) / f, 1e-3);

  // Plates: flange outstand (b - tw)/2/tf = 9.21 against (10 + 0.1λ)·√(235/fy), web h0/tw = 27.54
  // against (25 + 0.5λ)·√(235/fy), λ = the larger slenderness within [30, 100].
  const std::string sgv = j.bytes("SGV");
  EXPECT_EQ(sgv.find("型钢不必计算局部稳定性"), std::string::npos) << sgv;
  const double lam = std::clamp(std::max(lam2, lam3), 30.0, 100.0);
  const double flange = (b - tw) / 2 / tf, web = hw / tw;
  auto fl = line_with(sgv, "翼缘宽厚比");
  ASSERT_GE(fl.size(), 5u) << sgv;
  EXPECT_NEAR(std::stod(fl[1]), flange, 0.005);
  EXPECT_NEAR(std::stod(fl[4]), flange / (10 + 0.1 * lam), 0.0005);
  auto wb = line_with(sgv, "腹板高厚比");
  ASSERT_GE(wb.size(), 5u) << sgv;
  EXPECT_NEAR(std::stod(wb[1]), web, 0.005);
  EXPECT_NEAR(std::stod(wb[4]), web / (25 + 0.5 * lam), 0.0005);
}

TEST(GarvSectionClass, BoxBeamSharesItsShearBetweenBothWebs) {
  JobDir j("BOXB");
  j.data(job("B300*300*10*10", false, 2.0, "0 0 -100 0 0 0"));
  ASSERT_NO_FATAL_FAILURE(run_chain(j));
  const double h = 300, b = 300, t = 10, hw = h - 2 * t, b0 = b - 2 * t, L = 2000, V = 1.0e5, f = 215, fv = 125;
  const double I = (b * h * h * h - b0 * hw * hw * hw) / 12;  // 1.628e8 mm⁴
  // First moment of the half section above the neutral axis: flange and both half webs.
  const double S = b * t * (h - t) / 2 + 2 * t * (hw / 2) * (hw / 4);  // 631000 mm³
  const double tau = V * S / (I * 2 * t);                              // 19.38 N/mm²
  // Bending at the root: M/(γW), γ = 1.05 for a box.
  const double sigma = V * L / (1.05 * I / (h / 2));  // 175.5 N/mm²
  const auto recs = j.records("FGV");
  ASSERT_GE(recs.size(), 3u);
  // Five stations from the root; the free tip carries no moment and is no bending section.
  ASSERT_EQ(recs.size(), 7u);
  for (size_t k = 2; k + 1 < recs.size(); ++k) {
    EXPECT_NEAR(rd(recs[k], 5), tau, 0.01) << "section " << k - 2;
    EXPECT_NEAR(rd(recs[k], 6), tau / fv, 1e-4) << "section " << k - 2;
  }
  EXPECT_NEAR(rd(recs[2], 0), sigma, 0.05);
  EXPECT_NEAR(rd(recs[2], 1), sigma / f, 1e-3);
  // A box beam of h/b0 = 1.07 and L/b0 = 7.1 needs no lateral stability check; its flange between the
  // webs, b0/t = 28, is held to 40·√(235/fy).
  const std::string sa2 = j.bytes("SA2");
  EXPECT_NE(sa2.find("本箱形简支梁,可不计算!"), std::string::npos) << sa2;
  auto fl = line_with(j.bytes("SGV"), "翼缘宽厚比");
  ASSERT_GE(fl.size(), 5u) << j.bytes("SGV");
  EXPECT_NEAR(std::stod(fl[1]), b0 / t, 0.005);
  EXPECT_NEAR(std::stod(fl[4]), b0 / t / 40, 0.0005);
}

TEST(GarvSectionClass, TubeColumnChecksItsDiameterRatioAndBucklesInClassB) {
  JobDir j("TUBE");
  j.data(job("D219*8", true, 4.0, "0 0 -500 0 0 0"));
  ASSERT_NO_FATAL_FAILURE(run_chain(j));
  const double D = 219, t = 8, d = D - 2 * t, L = 4000, N = 5.0e5, fy = 235, f = 215;
  const double A = kPi / 4 * (D * D - d * d);                   // 5303 mm²
  const double I = kPi / 64 * (D * D * D * D - d * d * d * d);  // 2.955e7 mm⁴
  const double lambda = L / std::sqrt(I / A);                   // 53.6
  const double phi = phi_b(lambda, fy);                         // 0.839
  const auto recs = j.records("FGV");
  ASSERT_GE(recs.size(), 3u);
  EXPECT_NEAR(rd(recs[2], 0), N / A, 0.01);
  EXPECT_NEAR(rd(recs[2], 3), N / (phi * A), 0.05);
  EXPECT_NEAR(rd(recs[2], 4), N / (phi * A) / f, 1e-3);
  // D/t = 27.4 against 100·235/fy.
  auto r = line_with(j.bytes("SGV"), "截面宽厚比");
  ASSERT_GE(r.size(), 5u) << j.bytes("SGV");
  EXPECT_NEAR(std::stod(r[1]), D / t, 0.005);
  EXPECT_NEAR(std::stod(r[4]), D / t / (23500 / fy), 0.0005);
}

}  // namespace
