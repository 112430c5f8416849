// solidoutput: the SOL8R or SOL21 segment of the analysis data file (control line, materials,
// loads, stress output points, element lines) and its library sections.
#include <cmath>
#include <cstring>

#include "app/interaction.h"
#include "app/settings.h"
#include "app/tables.h"
#include "elements/shell/loadlist.h"
#include "elements/shell/shell.h"
#include "elements/solid/solid.h"
#include "kavellib/library.h"
#include "kavellib/records.h"

static void Put(FILE* f, const std::string& s) { std::fwrite(s.data(), 1, s.size(), f); }

std::string SolidElement::DataLineText() const {
  std::string s = FormatC("%d ", number);
  s += kind == kSolidHexahedron ? "S=1 O=1 " : kind == kSolidTetrahedron ? "S=2 O=2 " : "S=3 O=3 ";
  s += FormatC("J=%d ", NodeCount());
  s += FormatC("M=%d 0 ", material);
  s += LoadListText(loads, 40);
  s += FormatC("ACT=%d\n", stage);
  s += "N=";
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
  if (SolidTable.GetCount() == 0) return;
  UI().ShowStatusText("正在生成三维元信息...");
  const bool rot = g_ProjectData.solidsWithRotations != 0;
  Put(f, rot ? "\nSOL8R\n" : "\nSOL21\n");
  Put(f, "C   第一部分控制数据         \n");
  std::string c = FormatC("%d", g_MaterialArray.GetCount()) + " 1 0" + FormatC(" %d", SolidLoadArray.GetCount()) + " E=21 3" +
                  FormatC(" I=%d %d", 3, 3);
  if (g_ProjectData.SelfWeightFromMaterials) c += " Z=-1";
  if (g_ProjectData.OutputElementForces) c += " O=2";
  int column = 40;
  if (loadCases >= 1) {
    c += " P=";
    for (int i = 0; i < loadCases; ++i) {
      c += "1 ";
      column += 2;
      if (i + 1 < loadCases && column > 140) c += "&\n ", column = 0;
    }
  }
  c += " ";
  Put(f, c);
  WriteActivationVector(f, column);
  if (g_MaterialArray.GetCount() > 0) {
    Put(f, "\nC     材料数据\n");
    for (int i = 0; i < g_MaterialArray.GetCount(); ++i)
      Put(f, FormatC("%d 1 ", i + 1) + MaterialGroupText(g_MaterialArray.GetAt(i), 7));
  } else {
    Put(f, "\n");
  }
  if (SolidLoadArray.GetCount() > 0) {
    Put(f, "C      荷载数据\n");
    COrderedVector<DSol21Load> table(SolidLoadArray.GetCount(), 128);
    for (int i = 0; i < SolidLoadArray.GetCount(); ++i) {
      const SolidLoad& L = SolidLoadArray.GetAt(i);
      Put(f, FormatC("%d ", i + 1) + L.LineText());
      DSol21Load d;
      d.number = i + 1;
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
  const int points[3] = {21, 10, 15};
  for (int k = 0; k < 3; ++k) {
    std::string s = FormatC("%d L=", k + 1);
    for (int i = 1; i <= points[k]; ++i) s += FormatC("%d ", i);
    Put(f, s + "\n");
  }
  Put(f, "C       单元数据\n");
  for (int p = 0; p < SolidTable.GetCount(); ++p) SolidTable.GetAt(p)->WriteDataLine(f);
  if (!lib) return;
  if (rot) {
    COrderedVector<DSol8rBase> els(SolidTable.GetCount(), 128);
    for (int p = 0; p < SolidTable.GetCount(); ++p) {
      const SolidElement& e = *SolidTable.GetAt(p);
      DSol8rBase d;
      d.number = e.number;
      d.storey = static_cast<int16_t>(e.storey + 2);
      d.layer = static_cast<int16_t>(e.layer + 1);
      d.kind = e.kind == kSolidWedge ? 3 : 1;
      for (int i = 0; i < std::min(8, e.NodeCount()); ++i) d.nodes[static_cast<size_t>(i)] = e.nodes[static_cast<size_t>(i)];
      d.material = e.material;
      d.stage = e.stage;
      for (int i = 0; i < e.loads.GetCount(); ++i)
        if (e.loads.GetAt(i).GetInt() > 0) d.loads.Insert(e.loads.GetAt(i).loadCase, e.loads.GetAt(i).GetInt());
      els.Add(d);
    }
    WriteTableSection(*lib, "SOL8RELE", els);
  } else {
    COrderedVector<DSol21Base> els(SolidTable.GetCount(), 128);
    for (int p = 0; p < SolidTable.GetCount(); ++p) {
      const SolidElement& e = *SolidTable.GetAt(p);
      DSol21Base d;
      d.number = e.number;
      d.storey = static_cast<int16_t>(e.storey + 2);
      d.layer = static_cast<int16_t>(e.layer + 1);
      d.SetNodes(e.nodes.data(), e.NodeCount(), e.kind == kSolidHexahedron ? 1 : e.kind == kSolidTetrahedron ? 2 : 3);
      d.material = e.material;
      d.stage = e.stage;
      for (int i = 0; i < e.loads.GetCount(); ++i)
        if (e.loads.GetAt(i).GetInt() > 0) d.loads.Insert(e.loads.GetAt(i).loadCase, e.loads.GetAt(i).GetInt());
      els.Add(d);
    }
    WriteTableSection(*lib, "SOL21ELE", els);
  }
}
