// paramblocks: the parameter blocks of the export: eigen (RITZ / EIGEN / LANCZOS, EIGENCOM),
// response spectrum (its segment and the SPECDATA, SPECCURV, SPECTDIR sections), reinforcement (REIN, REINCOMM),
// materials (MATERIAL), combinations (FORCE / COMBINATION, FORCECOM / DISPCOMB), COMMDATA;
// the text form of a combination.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <analysislib/data_schema.h>

#include "model/othersections.h"
#include "model/settings.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "export/analysisexport.h"
#include "kavellib/biostream.h"
#include "kavellib/blockvector.h"
#include "kavellib/kavelfunc.h"
#include "kavellib/records.h"

namespace {

// Writes one record as a section of its own (no count).
template <class R>
void WriteRecordSection(bofstream& lib, const char* tag, const R& rec) {
  // The tag goes out before the section is opened, and the record's own Serialize fills the space
  // between BeginSection and EndSection. The list sections below take the same steps by hand
  // around a vector's Write.
  lib.WriteTag(tag);
  lib.BeginSection();
  rec.Serialize(lib);
  lib.EndSection();
}

// A factor as the combination texts print it: "%.2f" without trailing zeros.
std::string Factor(double v) {
  char buf[64];
  // Rounds to two decimals: 1.234 becomes 1.23, so a combination printed and read back by
  // ParseCombination carries the rounded factor.
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return CompressFloatString(buf, 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Eigen options

void WriteEigenBlock(FILE* f, bofstream& lib) {
  // The text segment is written only when computeModes is 1. The EIGENCOM section is written
  // either way and records the switch itself.
  const EigenOptions& o = Model().eigen;
  if (o.computeModes == 1) {
    // Any method other than 1 and 2 falls through to LANCZOS. The mode count goes to P= for RITZ
    // and LANCZOS, but to V= for EIGEN.
    if (o.method == 1)
      std::fprintf(f, DATA_KEYS(alib::schema::kBlockMethod, "\nRITZ\nV=24 P=%d ERROR=0.00001"), o.modeCount);
    else if (o.method == 2)
      std::fprintf(f, DATA_KEYS(alib::schema::kSubspace, "\nEIGEN\nV=%d C=1.0E-6"), o.modeCount);
    else
      std::fprintf(f, DATA_KEYS(alib::schema::kBlockMethod, "\nLANCZOS\nV=24 P=%d ERROR=0.00001"), o.modeCount);
    // The formats above leave their line open so that this can extend it; the line end has to come
    // after.
    if (o.sturmCheck) std::fputs(DATA_KEYS(alib::schema::kBlockMethod, " ITE=1 STURM=1"), f);
    std::fputs("\n", f);
  }
  DEigen e;
  e.compute = o.computeModes;
  e.method = o.method;
  e.modes = static_cast<int16_t>(o.modeCount);
  // Has to agree with the tolerances spelled out in the text above: C=1.0E-6 for method 2,
  // ERROR=0.00001 for the others.
  e.tolerance = o.method == 2 ? 1e-6f : 1e-5f;
  e.sturm = o.sturmCheck;
  e.spare = 0;
  e.one = 1;
  WriteRecordSection(lib, "EIGENCOM", e);
}

// ---------------------------------------------------------------------------------------------
// Response spectrum

void WriteSpectrumBlock(FILE* f, bofstream& lib) {
  // Taken as a non-const reference because the text branch below may write a corrected curveKind
  // back to the model.
  SpectrumData& s = Model().spectrum;
  // Mode numbers and damping are parallel lists and the loops below index both by the same count.
  // If the lengths differ, neither the text nor any of the sections is written.
  if (s.modeNumbers.size() != s.damping.size()) return;
  const int n = (s.direction1 ? 1 : 0) + (s.direction2 ? 1 : 0) + (s.vertical ? 1 : 0);
  const int modes = static_cast<int>(s.modeNumbers.size());
  // A user curve needs both kind 0 and at least one point. Kind 0 with no points is treated as a
  // built-in curve.
  const bool userCurve = s.curveKind == 0 && !s.curve.empty();
  if (n > 0 && modes > 0) {
    std::fprintf(f, DATA_KEYS(alib::schema::kSpecHead, "\nSPEC\nN=%d F=%.3g Q=%d "), n, s.periodReduction,
                 s.combination);
    if (s.curveKind == 2)
      std::fprintf(f, DATA_KEYS(alib::schema::kSpecHead, "I=%.3g M=%.3g BETA=%.3f "), s.intensity, s.siteCategory,
                   s.beta);
    else
      std::fprintf(f, DATA_KEYS(alib::schema::kSpecHead, "I=%.3g %d M=%.3g %d "), s.intensity, s.frequency,
                   s.siteCategory, s.designGroup);
    if (userCurve) {
      std::fprintf(f, DATA_KEYS(alib::schema::kSpecHead, "U=1 %d "), static_cast<int>(s.curve.size()));
    } else {
      // Replaces any kind outside 1 and 2 by 1. This must come before the tests of curveKind
      // below, which pick ALFA= or AH= and T= or TG=. With a user curve the kind stays 0, so AH=
      // and TG= are used.
      if (s.curveKind != 1 && s.curveKind != 2) s.curveKind = 1;
      std::fprintf(f, DATA_KEYS(alib::schema::kSpecHead, "S=%d "), s.curveKind);
    }
    if (s.alphaMax > 0.001)
      std::fprintf(f,
                   s.curveKind == 1 ? DATA_KEYS(alib::schema::kSpecHead, "ALFA=%.3g ")
                                    : DATA_KEYS(alib::schema::kSpecHead, "AH=%.3g "),
                   s.alphaMax);
    if (s.curveKind == 1) {
      // For kind 1 the period is left out when it is not above 0.001; the other kinds print TG=
      // whatever its value.
      if (s.Tg > 0.001) std::fprintf(f, DATA_KEYS(alib::schema::kSpecHead, "T=%.3g "), s.Tg);
    } else {
      std::fprintf(f, DATA_KEYS(alib::schema::kSpecHead, "TG=%.3g "), s.Tg);
    }
    std::fprintf(f, DATA_KEYS(alib::schema::kSpecHead, "K=%d V="), modes);
    for (int i = 0; i < modes; ++i) {
      std::fprintf(f, "%d ", s.modeNumbers[static_cast<size_t>(i)]);
      // Continues the line with "&" after every 20 numbers, but not after the last one. With 40
      // modes there is one break, after the 20th; with 41 there are two.
      if ((i + 1) % 20 == 0 && i + 1 < modes) std::fputs("& \n", f);
    }
    std::fputs("\n", f);
    const char* M = DATA_KEYS(alib::schema::kSpecDirection, "M=0");
    if (userCurve) {
      const int np = static_cast<int>(s.curve.size());
      std::fprintf(f, "1 %d 8\n", np);
      // Ten points a line, first their T values and then their A values. A curve of 23 points
      // gives lines of 10, 10 and 3.
      for (int g = 0; g < np; g += 10) {
        int e = std::min(np, g + 10);
        std::fputs(DATA_KEYS(alib::schema::kSpecCurve, "T="), f);
        for (int k = g; k < e; ++k) std::fprintf(f, "%.3g ", s.curve[static_cast<size_t>(k)].first);
        std::fputs(DATA_KEYS(alib::schema::kSpecCurve, "A="), f);
        for (int k = g; k < e; ++k) std::fprintf(f, "%.3g ", s.curve[static_cast<size_t>(k)].second);
        std::fputs("\n", f);
      }
      // The direction rows below end in M=1 when a user curve was written and M=0 otherwise, the
      // same 1 or 0 that the SPECTDIR records hold in their curve field.
      M = DATA_KEYS(alib::schema::kSpecDirection, "M=1");
    }
    // Degrees to radians: the model keeps the angles in degrees, so 90 prints as the direction
    // 0.00000 1.00000 0.
    const double rad = 0.017453292519943295;
    if (s.direction1)
      std::fprintf(f, DATA_KEYS(alib::schema::kSpecDirection, "D=%.5f %.5f 0 %s\n"), std::cos(s.angle1 * rad),
                   std::sin(s.angle1 * rad), M);
    if (s.direction2)
      std::fprintf(f, DATA_KEYS(alib::schema::kSpecDirection, "D=%.5f %.5f 0 %s\n"), std::cos(s.angle2 * rad),
                   std::sin(s.angle2 * rad), M);
    if (s.vertical) std::fprintf(f, DATA_KEYS(alib::schema::kSpecDirection, "D=0 0 1 %s\n"), M);
    std::fprintf(f, DATA_KEYS(alib::schema::kSpecDamping, "E=%.3g %.3g D="), s.Ck, s.Cm);
    for (int i = 0; i < modes; ++i) {
      std::fprintf(f, "%.3g ", s.damping[static_cast<size_t>(i)]);
      if ((i + 1) % 20 == 0 && i + 1 < modes) std::fputs("& \n", f);
    }
    std::fputs("\n", f);
  }

  // From here on the sections are written even when no direction is on or there are no modes and
  // the text was skipped.
  DSpectrum d;
  d.grade = s.seismicGrade;
  d.hasDirection = s.HasDirection();
  d.intensity = s.intensity;
  d.frequency = s.frequency;
  d.alphaMax = s.alphaMax;
  d.siteCategory = s.siteCategory;
  d.designGroup = s.designGroup;
  d.Tg = s.Tg;
  d.periodReduction = s.periodReduction;
  // Kind 0 is stored as 1. A user curve is therefore recognised not by this field but by the
  // SPECCURV section and the curve number in the directions.
  d.curveKind = s.curveKind == 0 ? 1 : s.curveKind;
  d.combination = s.combination;
  d.beta = s.beta;
  d.Ck = s.Ck;
  d.Cm = s.Cm;
  // Damping is keyed by mode number, not by position in the list.
  for (int i = 0; i < modes; ++i)
    d.damping.Insert(s.modeNumbers[static_cast<size_t>(i)], s.damping[static_cast<size_t>(i)], 0);
  WriteRecordSection(lib, "SPECDATA", d);
  if (userCurve) {
    CSortedIDVector<DSpectrumCurve> curves;
    DSpectrumCurve c;
    c.number = 1;
    std::vector<float> T, A;
    for (auto& p : s.curve) T.push_back(p.first), A.push_back(p.second);
    c.SetCurve(static_cast<int>(T.size()), T.data(), A.data());
    curves.Add(c);
    lib.WriteTag("SPECCURV");
    lib.BeginSection();
    curves.Write(lib);
    lib.EndSection();
  }
  COrderedVector<DSpectrumDir> dirs;
  const double rad = 0.017453292519943295;
  auto addDir = [&](float x, float y, float z) {
    DSpectrumDir r;
    // Refers to the single curve numbered 1 above; 0 when there is no user curve.
    r.curve = userCurve ? 1 : 0;
    r.dir = {x, y, z};
    r.factor = 1.0f;
    dirs.Add(r);
  };
  if (s.direction1)
    addDir(static_cast<float>(std::cos(s.angle1 * rad)), static_cast<float>(std::sin(s.angle1 * rad)), 0);
  if (s.direction2)
    addDir(static_cast<float>(std::cos(s.angle2 * rad)), static_cast<float>(std::sin(s.angle2 * rad)), 0);
  if (s.vertical) addDir(0, 0, 1);
  // Written even when the list of directions is empty, unlike SPECCURV, which appears only with a
  // user curve.
  lib.WriteTag("SPECTDIR");
  lib.BeginSection();
  dirs.Write(lib);
  lib.EndSection();
}

// ---------------------------------------------------------------------------------------------
// Reinforcement

void WriteReinforceBlock(FILE* f, bofstream& lib) {
  const ReinforceOptions& r = Model().reinforce;
  DReinforce d;
  d.form = r.formData;
  // Values are placed by position, so the order of this list must not change. The leg counts are
  // kept apart in d.legs.
  d.value = {r.tensile,        r.compressive, r.beamZone,       r.columnZone,      r.seismicBeamZone,
             r.minColumnRatio, r.axialRatio,  r.beamStirrupDia, r.columnStirrupDia};
  d.legs = {r.beamLegs, r.columnLegs};
  d.stirrup = {r.stirrupStrength, r.torsionRatio, r.torqueReduction};
  WriteRecordSection(lib, "REINCOMM", d);
  // The section above is written in every case; the REIN text only when formData is 1. Its I=
  // value comes from the spectrum's seismic grade, and H= alternates diameter and legs, beam first
  // and then column.
  if (r.formData != 1) return;
  std::fprintf(f,
               DATA_KEYS(alib::schema::kRein,
                         "\nREIN\nI=%d F=%g %g K=%.5g %.5g %.5g Z=%.3g P=%.3g H=%.3g %d %.3g %d V=%.3g %g T=%g\n"),
               Model().spectrum.seismicGrade, static_cast<double>(r.tensile), static_cast<double>(r.compressive),
               static_cast<double>(r.beamZone), static_cast<double>(r.columnZone),
               static_cast<double>(r.seismicBeamZone), static_cast<double>(r.minColumnRatio),
               static_cast<double>(r.axialRatio), static_cast<double>(r.beamStirrupDia), r.beamLegs,
               static_cast<double>(r.columnStirrupDia), r.columnLegs, static_cast<double>(r.stirrupStrength),
               static_cast<double>(r.torsionRatio), static_cast<double>(r.torqueReduction));
}

// ---------------------------------------------------------------------------------------------
// Materials

void WriteMaterialTable(bofstream& lib) {
  const int n = Model().materials.GetCount();
  if (n == 0) return;
  COrderedVector<DMaterial> recs;
  for (int i = 0; i < n; ++i) {
    const MaterialRecord& m = Model().materials.GetAt(i);
    DMaterial d;
    // Materials are numbered from 1 by their place in the table, so the record number follows the
    // table order.
    d.number = static_cast<int16_t>(i + 1);
    d.SetName(m.name);
    d.grade = static_cast<float>(m.grade);
    d.E = static_cast<float>(m.E);
    d.poisson = static_cast<float>(m.nu);
    d.W = static_cast<float>(m.weight);
    d.M = static_cast<float>(m.density);
    d.thermal = static_cast<float>(m.alpha);
    recs.Add(d);
  }
  lib.WriteTag("MATERIAL");
  lib.BeginSection();
  recs.Write(lib);
  lib.EndSection();
}

// ---------------------------------------------------------------------------------------------
// Combinations

std::string FormatCombination(const Combination& c, bool dataFile) {
  // With dataFile false every position is kept, which ParseCombination needs because it reads the
  // factors by position. With dataFile true the quake factors are packed to the directions in use.
  std::string s;
  if (!c.items.items.empty()) {
    s += DATA_KEYS(alib::schema::kCombination, "C=");
    int next = 1;
    for (const auto& it : c.items.items) {
      // Fills skipped load cases with zeros, since a factor's position is its case number. Cases 1
      // and 3 with 1.2 and 1.4 give "C=1.2 0 1.4 ". This relies on the items coming in ascending
      // case order.
      for (; next < it.first; ++next) s += "0 ";
      s += Factor(it.second) + " ";
      next = it.first + 1;
    }
  }
  // Finds the last quake component that counts, so that trailing zeros are dropped but leading
  // ones stay. For 0, 1.3, 0 last is 1 and two values are printed; if none counts, there is no E=
  // part.
  int last = -1;
  for (int k = 0; k < 3; ++k)
    if (std::fabs(c.E[k]) > CombinationError) last = k;
  if (last >= 0) {
    s += DATA_KEYS(alib::schema::kCombination, "E=");
    const uint8_t on[3] = {Model().spectrum.direction1, Model().spectrum.direction2, Model().spectrum.vertical};
    for (int k = 0; k <= last; ++k) {
      // WriteSpectrumBlock writes a D= row only for directions that are on, so the factors of the
      // others are left out here to keep the two in step. With the first direction off, 0, 1.3, 0
      // prints just 1.3.
      if (dataFile && !on[k]) continue;
      s += Factor(c.E[k]) + " ";
    }
  }
  if (std::fabs(c.cact) > CombinationError) s += DATA_KEYS(alib::schema::kCombination, "CACT=") + Factor(c.cact) + " ";
  return s;
}

// Returns 1 if at least one of C=, E= and CACT= yielded a number, else 0. The items and the E
// factors are cleared before reading, so they are lost even when the result is 0.
int ParseCombination(Combination& c, const char* text) {
  c.items.items.clear();
  c.E[0] = c.E[1] = c.E[2] = 0;
  // A text cannot hold more numbers than characters, so its length bounds the count. The minimum
  // of 10 keeps the buffer from being empty for an empty text.
  const int n = std::max(static_cast<int>(std::strlen(text)), 10);
  std::vector<double> v(static_cast<size_t>(n));
  bool found = false;
  int k = ExtractDoubles(text, n, DATA_KEYS(alib::schema::kCombination, "C="), v.data());
  if (k > 0) {
    found = true;
    // The value at index i belongs to load case i + 1. Values below CombinationError are position
    // fillers and make no item: "C=1.2 0 1.4" gives cases 1 and 3.
    for (int i = 0; i < k; ++i)
      if (std::fabs(v[static_cast<size_t>(i)]) >= CombinationError)
        c.items.AddItem(static_cast<int16_t>(i + 1), static_cast<float>(v[static_cast<size_t>(i)]));
  }
  double e[3] = {0, 0, 0};
  if (int m = ExtractDoubles(text, 3, DATA_KEYS(alib::schema::kCombination, "E="), e); m > 0) {
    found = true;
    // Copies all three even if fewer were read; the rest keep the zeros set above.
    for (int i = 0; i < 3; ++i) c.E[i] = static_cast<float>(e[i]);
  }
  double a = 0;
  if (ExtractDoubles(text, 1, DATA_KEYS(alib::schema::kCombination, "CACT="), &a) > 0)
    found = true, c.cact = static_cast<float>(a);
  return found ? 1 : 0;
}

void WriteCombinationLine(const Combination& c, FILE* f) {
  // T is 1 as soon as either of the first two quake factors counts, 2 when only the third does,
  // and 0 without earthquake. Factors 1.3, 0, 0.5 give 1.
  int T = std::fabs(c.E[0]) + std::fabs(c.E[1]) > CombinationError ? 1 : std::fabs(c.E[2]) > CombinationError ? 2 : 0;
  std::fprintf(f, DATA_KEYS(alib::schema::kCombination, "%s T=%d \n"), FormatCombination(c, true).c_str(), T);
}

void WriteCombinations(FILE* f, bofstream& lib) {
  if (!Model().project.formCombinations || (Model().loadCombinations.empty() && Model().dispCombinations.empty()))
    return;
  // Writes one list to both outputs in a single pass, so the record order matches the line
  // numbers, which start at 1. An empty list leaves neither keyword nor section.
  auto group = [&](const std::vector<Combination>& list, const char* keyword, const char* tag) {
    if (list.empty()) return;
    std::fputs(keyword, f);
    COrderedVector<DCombFactor> recs;
    for (size_t i = 0; i < list.size(); ++i) {
      const Combination& c = list[i];
      std::fprintf(f, "%2d ", static_cast<int>(i) + 1);
      WriteCombinationLine(c, f);
      DCombFactor d;
      for (const auto& it : c.items.items) d.factors.Insert(it.first, it.second, 0);
      d.flag = 1;
      // Unlike the text line, the record takes all three components under keys 1 to 3, including
      // zeros and directions that are off.
      for (int k = 0; k < 3; ++k) d.quake.Insert(k + 1, c.E[k], 0);
      d.cact = c.cact;
      recs.Add(d);
    }
    lib.WriteTag(tag);
    lib.BeginSection();
    recs.Write(lib);
    lib.EndSection();
  };
  group(Model().loadCombinations, "\nFORCE\n", "FORCECOM");
  group(Model().dispCombinations, "\nCOMBINATION\n", "DISPCOMB");
}

// ---------------------------------------------------------------------------------------------
// Common data

void WriteCommonData(bofstream& lib) {
  const ProjectData& p = Model().project;
  DCommonData d;
  d.unit = p.unitSystem;
  d.stability = p.bucklingAnalysis;
  d.commonByte = p.commonByte;
  d.common1.Insert(p.commonCase1, p.commonFactor1, 0);
  d.common2.Insert(p.commonCase2, p.commonFactor2, 0);
  // Load case 1 receives the vector 0, 0, -1 here; without the flag nothing is inserted into the
  // weight list.
  if (p.SelfWeightFromMaterials) d.weight.Insert(1, 0, 0, -1);
  d.temperature.Insert(p.temperatureLoadCase, 1.0, 0);
  d.prestress.Insert(p.prestressLoadCase, 1.0, 0);
  d.stagesOn = Model().constructionStages.enabled;
  d.stageCount = Model().constructionStages.stageCount;
  WriteRecordSection(lib, "COMMDATA", d);
}
