// shelloutput: the SHELL segment of the analysis data file (header, material lines, shell-load
// lines, element lines) and the SHELLLOA and SHELLELE sections of the library file.
#include <cmath>
#include <cstring>
#include <analysislib/data_schema.h>

#include "model/interaction.h"
#include "model/materialgrade.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "common/elementrecords.h"
#include "shell/loadlist.h"
#include "shell/shell.h"
#include "kavellib/library.h"
#include "kavellib/records.h"

// ---------------------------------------------------------------------------------------------
// Material text of the element groups

std::string MaterialGroupText(const MaterialRecord& m, int mode) {
  std::string s;
  const double g = m.grade;
  // A ratio below 1e-10 becomes 1e-12, which the tests against 1e-10 below still see as missing.
  // It is therefore written only for a material without a grade.
  double E = m.E, w = m.weight, d = m.density, nu = m.nu < 1e-10 ? 1e-12 : m.nu;
  if (mode == 5 || mode == 6) {
    if (std::fabs(d) > 1e-10 || std::fabs(w) > 1e-10)
      s += FormatC(DATA_KEYS(alib::schema::kWallMaterial, " M=%.5g W=%.5g"), d, w);
    if (g < 1 || std::fabs(nu) > 1e-10) s += FormatC(DATA_KEYS(alib::schema::kWallMaterial, " U=%.5g"), nu);
    if (g > 1) s += FormatC(DATA_KEYS(alib::schema::kWallMaterial, " I=%.5g"), g);
  } else if (mode == 7 || mode == 8) {
    // For a graded material only the values left near zero are filled in from the grade, and
    // entered ones are kept. Modes 5 and 6 do no such filling and pass the grade itself on
    // instead.
    if (g > 1) {
      const int unit = Model().project.unitSystem;
      if (E < 0.0001) E = DMaterial::GetElasticModuleFromConcret(g, unit);
      if (d < 0.0001) d = ConcreteUnitMass(unit);
      if (w < 0.0001) w = ConcreteUnitWeight(unit);
      if (std::fabs(nu) < 0.0001) nu = 0.2;
    }
    if (std::fabs(w) > 1e-10 || std::fabs(d) > 1e-10)
      s += FormatC(DATA_KEYS(alib::schema::kSolidMaterial, " W=%.5g M=%.5g"), w, d);
    s += "\n";
    if (g < 1 || std::fabs(nu) > 1e-10) s += FormatC(DATA_KEYS(alib::schema::kSolidMaterial, " U=%.5g"), nu);
  }
  if (std::fabs(E) > 0.0001) s += FormatC(DATA_KEYS(alib::schema::kSolidMaterial, " E=%.5g"), E);
  const double a = m.alpha;
  // Each branch ends with a line break, so this must stay the last piece of the text. Without a
  // coefficient of its own a graded material gets 1.2E-5 and any other 0.
  if (std::fabs(a) > 1e-10)
    s += FormatC(DATA_KEYS(alib::schema::kSolidMaterial, " A=%.5g\n"), a);
  else if (g > 1)
    s += DATA_KEYS(alib::schema::kSolidMaterial, " A=1.2E-5\n");
  else
    s += DATA_KEYS(alib::schema::kSolidMaterial, " A=0\n");
  return s;
}

// ---------------------------------------------------------------------------------------------
// Load-case list of an element line

std::string LoadListText(const LoadCaseList& L, int startColumn) {
  // The list is written by position, one value for each case from 1 to the highest one used, so
  // gaps need a 0. Cases 1 and 3 with loads 4 and 7 give 4 0 7.
  int last = 0;
  for (int i = 0; i < L.GetCount(); ++i) last = std::max<int>(last, L.GetAt(i).loadCase);
  if (last == 0) return DATA_KEYS(alib::schema::kShell, "L=0 ");
  std::string s, pending = DATA_KEYS(alib::schema::kShell, "L=");
  size_t column = static_cast<size_t>(startColumn) + pending.size();
  for (int lc = 1; lc <= last; ++lc) {
    // The check comes before each value, so a number is never split over two lines. The column
    // then restarts at 0 for the continuation.
    if (column > 120) {
      s += pending;
      s += " &\n";
      pending.clear();
      column = 0;
    }
    const LoadCaseEntry* e = L.FindCase(lc);
    std::string v = FormatC("%d ", e ? e->GetInt() : 0);
    pending += v;
    column += v.size();
  }
  s += pending;
  s += " ";
  return s;
}

// ---------------------------------------------------------------------------------------------
// Element line

// The quadrilateral's corners are listed 1, 2, 4, 3. The thickness is the mean of the corners;
// a triangle's is the sum of its three times the single-precision third (as the analysis has
// always received it). Plates carry no membrane thickness (H1 0, E=2); membranes get a
// vanishing bending factor (O=0.000001).
std::string ShellElement::DataLineText() const {
  double h;
  if (IsTriangle())
    h = static_cast<double>(thickness[0] + thickness[1] + thickness[2]) * static_cast<double>(0.33333334f);
  else
    h = (static_cast<double>(thickness[0]) + thickness[1] + thickness[2] + thickness[3]) / 4;
  // Type 2 is the plate and type 1 the membrane. The second thickness is rounded to single
  // precision, while the first keeps the double value.
  const double H2 = static_cast<float>(h), H1 = type == 2 ? 0 : h;
  const int E = type == 2 ? 2 : 0;
  std::string s;
  if (IsTriangle())
    s = FormatC(DATA_KEYS(alib::schema::kShell, "%d M=%1d Q=%d %d %d E=%1d H=%.6g %.6g "), number, material, nodes[0],
                nodes[1], nodes[2], E, H1, H2);
  else
    s = FormatC(DATA_KEYS(alib::schema::kShell, "%d M=%1d Q=%d %d %d %d E=%1d H=%.6g %.6g "), number, material,
                nodes[0], nodes[1], nodes[3], nodes[2], E, H1, H2);
  s += type == 1 ? DATA_KEYS(alib::schema::kShell, "O=0.000001 ") : DATA_KEYS(alib::schema::kShell, "O=1 ");
  // The 70 stands for the text already on the line and is not measured, so a longer element head
  // shifts the real break point.
  s += LoadListText(loads, 70);
  s += FormatC(DATA_KEYS(alib::schema::kShell, "ACT=%d\n"), stage);
  return s;
}

void ShellElement::WriteShellElementLine(FILE* f) const {
  std::string s = DataLineText();
  std::fwrite(s.data(), 1, s.size(), f);
}

// ---------------------------------------------------------------------------------------------
// Segment

static void Put(FILE* f, const std::string& s) { std::fwrite(s.data(), 1, s.size(), f); }

void WriteShellSegment(FILE* f, bofstream* lib) {
  // The export converts the shape coefficients not yet converted for itself only: the loads
  // and the load table are kept and put back at the end.
  std::vector<LoadCaseList> keptLoads;
  keptLoads.reserve(static_cast<size_t>(ShellData().table.GetCount()));
  // The lists are kept by table position, not by shell number, so nothing up to the restoring loop
  // may reorder the table.
  for (int p = 0; p < ShellData().table.GetCount(); ++p) keptLoads.push_back(ShellData().table.GetAt(p)->loads);
  const CValueArray<ShellLoad> keptTable = ShellData().loads;
  // Must run before the header, because the conversion can add loads and the header states how
  // many load lines follow.
  ConvertShapeCoefs(false, false);
  UI().ShowStatusText("正在生成板壳信息...");

  std::string h = FormatC(DATA_KEYS(alib::schema::kShellHead, "\nSHELL\nM=%1d L=%1d "), Model().materials.GetCount(),
                          ShellData().loads.GetCount());
  if (Model().project.SelfWeightFromMaterials) h += DATA_KEYS(alib::schema::kShellHead, "Z=-1 ");
  if (Model().project.OutputElementForces) h += DATA_KEYS(alib::schema::kShellHead, "S=2 O=2 I=1 ");
  Put(f, h);
  WriteActivationVector(f, 30);
  Put(f, "\n");
  // Materials are numbered by position from 1, the same numbers that the element lines refer to.
  for (int i = 0; i < Model().materials.GetCount(); ++i)
    Put(f, FormatC("%d ", i + 1) + MaterialGroupText(Model().materials.GetAt(i), 5));

  // The same loads are gathered as binary records while their text lines are written, so both
  // outputs share one numbering.
  COrderedVector<DShellLoad> loadTable(ShellData().loads.GetCount(), 128);
  for (int i = 0; i < ShellData().loads.GetCount(); ++i) {
    const ShellLoad& L = ShellData().loads.GetAt(i);
    Put(f, FormatC("%d ", i + 1));
    L.WriteShellLoadLine(f);
    DShellLoad d;
    d.number = i + 1;
    // Each copy takes its size from the source member, so the record's arrays must be at least as
    // long. The corners keep their stored order here, unlike the 1, 2, 4, 3 of the text line.
    std::memcpy(d.P.data(), L.P, sizeof L.P);
    std::memcpy(d.PD.data(), L.PD, sizeof L.PD);
    std::memcpy(d.dir.data(), L.dir, sizeof L.dir);
    std::memcpy(d.S.data(), L.S, sizeof L.S);
    std::memcpy(d.T.data(), L.T, sizeof L.T);
    std::memcpy(d.Q.data(), L.Q, sizeof L.Q);
    std::memcpy(d.B.data(), L.B, sizeof L.B);
    std::memcpy(d.C.data(), L.C, sizeof L.C);
    std::memcpy(d.N.data(), L.N, sizeof L.N);
    d.G = L.G;
    loadTable.Add(d);
  }
  // Without a library stream only the text is written, and an empty table gets no section.
  if (lib && loadTable.GetCount() > 0) WriteTableSection(*lib, "SHELLLOA", loadTable);

  // Element lines: storey by storey (each storey's list order), then every shell not written.
  ForEachInExportOrder(f, kStoreyShells, ShellData().table, [&](const ShellElement& e) { e.WriteShellElementLine(f); });
  Put(f, "\n");

  if (lib && ShellData().table.GetCount() > 0) {
    WriteLibraryElements<DShellBase>(*lib, "SHELLELE", ShellData().table, [](const ShellElement& e, DShellBase& d) {
      d.type = static_cast<uint8_t>(e.type);
      d.spare = 0;
      // Corners go out in stored order, with the fourth entry of a triangle included.
      for (int k = 0; k < 4; ++k) d.nodes[static_cast<size_t>(k)] = e.nodes[k];
      d.material = e.material;
      // The record has two thickness places per corner and both get the same value: 0.2, 0.3 at
      // the first two corners fill places 0 to 3 with 0.2, 0.2, 0.3, 0.3.
      for (int k = 0; k < 4; ++k)
        d.thick[static_cast<size_t>(2 * k)] = d.thick[static_cast<size_t>(2 * k + 1)] = e.thickness[k];
      d.mark = 'd';
      d.surfaceThick = 0;
      CopyLoadRecordNumbers(e.loads, d.loads);
      d.stage = e.stage;
    });
  }

  // The load table and the shells' lists go back together, because the lists hold numbers into
  // that table. This has to wait until the library elements are written, since these still read
  // the converted loads.
  ShellData().loads = keptTable;
  for (int p = 0; p < ShellData().table.GetCount() && static_cast<size_t>(p) < keptLoads.size(); ++p)
    ShellData().table.GetAt(p)->loads = keptLoads[static_cast<size_t>(p)];
}
