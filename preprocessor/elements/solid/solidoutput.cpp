// solidoutput: the SOL8R or SOL21 segment of the analysis data file (control line, materials,
// loads, stress output points, element lines) and its library sections.
#include <cmath>
#include <cstring>
#include <analysislib/data_schema.h>

#include "model/interaction.h"
#include "model/settings.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "shell/loadlist.h"
#include "shell/shell.h"
#include "common/elementrecords.h"
#include "solid/solid.h"
#include "kavellib/library.h"
#include "kavellib/records.h"

// The text is written by its length and not as a format, so a percent sign in it stays as it is.
static void Put(FILE* f, const std::string& s) { std::fwrite(s.data(), 1, s.size(), f); }

std::string SolidElement::DataLineText() const {
  std::string s = FormatC("%d ", number);
  // S and O carry the same number for a shape; WriteSolidGroup writes its three sets of stress
  // output points under the numbers 1 to 3, so the two must be kept in step.
  s += kind == kSolidHexahedron    ? DATA_KEYS(alib::schema::kSolid, "S=1 O=1 ")
       : kind == kSolidTetrahedron ? DATA_KEYS(alib::schema::kSolid, "S=2 O=2 ")
                                   : DATA_KEYS(alib::schema::kSolid, "S=3 O=3 ");
  s += FormatC(DATA_KEYS(alib::schema::kSolid, "J=%d "), NodeCount());
  s += FormatC(DATA_KEYS(alib::schema::kSolid, "M=%d 0 "), material);
  s += LoadListText(loads, 40);
  s += FormatC(DATA_KEYS(alib::schema::kSolid, "ACT=%d\n"), stage);
  s += DATA_KEYS(alib::schema::kSolid, "N=");
  // Corner nodes go after N=, the remaining ones after P= on a line continued by &. A 20-node
  // hexahedron gives 8 and 12, an 8-node one has no P= part.
  const int c = std::min(CornerCount(), NodeCount());
  for (int i = 0; i < c; ++i) s += FormatC("%1d ", nodes[static_cast<size_t>(i)]);
  if (NodeCount() > c) {
    s += "&\nP=";
    for (int i = c; i < NodeCount(); ++i) s += FormatC("%1d ", nodes[static_cast<size_t>(i)]);
  }
  s += "\n";
  return s;
}

void SolidElement::WriteDataLine(FILE* f) const { Put(f, DataLineText()); }

void WriteSolidGroup(FILE* f, int loadCases, bofstream* lib) {
  // Without elements the whole segment is left out, even if loads or materials exist.
  if (SolidData().table.GetCount() == 0) return;
  UI().ShowStatusText("正在生成三维元信息...");
  // This choice sets the segment's name, the library section names and the element record type,
  // which have to agree.
  const bool rot = Model().project.solidsWithRotations != 0;
  Put(f, rot ? "\nSOL8R\n" : "\nSOL21\n");
  Put(f, "C   第一部分控制数据         \n");
  std::string c = FormatC("%d", Model().materials.GetCount()) + " 1 0" + FormatC(" %d", SolidData().loads.GetCount()) +
                  DATA_KEYS(alib::schema::kSolidHead, " E=21 3") +
                  FormatC(DATA_KEYS(alib::schema::kSolidHead, " I=%d %d"), 3, 3);
  if (Model().project.SelfWeightFromMaterials) c += DATA_KEYS(alib::schema::kSolidHead, " Z=-1");
  if (Model().project.OutputElementForces) c += DATA_KEYS(alib::schema::kSolidHead, " O=2");
  // An estimate of the line's length so far, two characters per load case. The first break comes
  // after 51 cases, when 40+102 passes 140; no break follows the last case, and the activation
  // vector takes over the column reached.
  int column = 40;
  if (loadCases >= 1) {
    c += DATA_KEYS(alib::schema::kSolidHead, " P=");
    for (int i = 0; i < loadCases; ++i) {
      c += "1 ";
      column += 2;
      if (i + 1 < loadCases && column > 140) c += "&\n ", column = 0;
    }
  }
  c += " ";
  Put(f, c);
  WriteActivationVector(f, column);
  if (Model().materials.GetCount() > 0) {
    Put(f, "\nC     材料数据\n");
    for (int i = 0; i < Model().materials.GetCount(); ++i)
      Put(f, FormatC("%d 1 ", i + 1) + MaterialGroupText(Model().materials.GetAt(i), 7));
  } else {
    // The control line is still open here, and the material heading would have ended it.
    Put(f, "\n");
  }
  if (SolidData().loads.GetCount() > 0) {
    Put(f, "C      荷载数据\n");
    // The text line and the library record of a load are made in the same pass with the same
    // number, its table position plus one.
    COrderedVector<DSol21Load> table(SolidData().loads.GetCount(), 128);
    for (int i = 0; i < SolidData().loads.GetCount(); ++i) {
      const SolidLoad& L = SolidData().loads.GetAt(i);
      Put(f, FormatC("%d ", i + 1) + L.LineText());
      DSol21Load d;
      d.number = i + 1;
      // The arrays are copied as raw bytes, so the library record must keep the same element
      // types, sizes and face order as SolidLoad.
      std::memcpy(d.P.data(), L.P, sizeof L.P);
      std::memcpy(d.water.data(), L.water, sizeof L.water);
      d.G = L.G;
      std::memcpy(d.C.data(), L.C, sizeof L.C);
      std::memcpy(d.N.data(), L.N, sizeof L.N);
      table.Add(d);
    }
    if (lib) WriteTableSection(*lib, rot ? "SOL8RLOA" : "SOL21LOA", table);
  }
  Put(f, "C      应力输出点\n");
  // Output points per set: 21 for hexahedra, 10 for tetrahedra, 15 for wedges.
  const int points[3] = {21, 10, 15};
  for (int k = 0; k < 3; ++k) {
    std::string s = FormatC(DATA_KEYS(alib::schema::kSolidSet, "%d L="), k + 1);
    for (int i = 1; i <= points[k]; ++i) s += FormatC("%d ", i);
    Put(f, s + "\n");
  }
  Put(f, "C       单元数据\n");
  for (int p = 0; p < SolidData().table.GetCount(); ++p) SolidData().table.GetAt(p)->WriteDataLine(f);
  // The text part is complete by now; without a library stream there is nothing more to write.
  if (!lib) return;
  if (rot) {
    WriteLibraryElements<DSol8rBase>(*lib, "SOL8RELE", SolidData().table, [](const SolidElement& e, DSol8rBase& d) {
      d.kind = e.kind == kSolidWedge ? 3 : 1;
      // At most eight nodes are copied; a 6-node wedge sets the first six entries only.
      for (int i = 0; i < std::min(8, e.NodeCount()); ++i)
        d.nodes[static_cast<size_t>(i)] = e.nodes[static_cast<size_t>(i)];
      d.material = e.material;
      d.stage = e.stage;
      CopyLoadRecordNumbers(e.loads, d.loads);
    });
  } else {
    WriteLibraryElements<DSol21Base>(*lib, "SOL21ELE", SolidData().table, [](const SolidElement& e, DSol21Base& d) {
      // The shape codes are those of S= in the element's text line, so both outputs describe the
      // same shape.
      d.SetNodes(e.nodes.data(), e.NodeCount(), e.kind == kSolidHexahedron ? 1 : e.kind == kSolidTetrahedron ? 2 : 3);
      d.material = e.material;
      d.stage = e.stage;
      CopyLoadRecordNumbers(e.loads, d.loads);
    });
  }
}
