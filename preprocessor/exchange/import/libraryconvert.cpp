// libraryconvert: the record converters of the library import (cables, materials, nodes with
// their masses, loads, springs and prescribed displacements, the three beam-column families,
// walls, shells and the two solid kinds).
//
// Library storeys and layers are stored +2 and +1 (storey record k stands for model storey
// k - 2); the storey and layer maps undo that. Element load lists hold (load case, library
// load record number) pairs; each goes through the converter's local load map, and a record
// that maps to 0 (an all-zero load) leaves its case out.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "model/interaction.h"
#include "model/modelkinds.h"
#include "model/nodes.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "base/CString.h"
#include "frame/frameelement.h"
#include "frame/frameload.h"
#include "shell/shell.h"
#include "solid/solid.h"
#include "wall/wallelement.h"
#include "import/librarymodel.h"

namespace {

// Map entry of a library number: 0 for a number outside 1 .. size.
int Lookup(const std::vector<int>& map, long long n) {
  if (n < 1 || n > static_cast<long long>(map.size())) return 0;
  return map[static_cast<size_t>(n - 1)];
}
int StoreyOf(const std::vector<int>& storeyMap, int n) {
  if (n < 1 || n > static_cast<int>(storeyMap.size())) return -1;
  return storeyMap[static_cast<size_t>(n - 1)];
}
// A node reference that must map: the model node, or 0.
int NodeOf(const std::vector<int>& nodeMap, long long n) {
  const int v = Lookup(nodeMap, n);
  return v > 0 && Model().nodes.IsValidID(v) ? v : 0;
}
template <class T>
int Highest(const CSortedIDVector<T>& t) {
  return t.GetCount() ? t.LastID() : 0;
}
// The map from a library table's record numbers to the model's: add(d) stores record d (or
// finds its equal) and gives its number in the model; a number the table leaves free maps to 0.
template <class T, class Add>
std::vector<int> MapRecords(const CSortedIDVector<T>& table, Add add) {
  std::vector<int> map(static_cast<size_t>(Highest(table)), 0);
  for (int p = 0; p < table.GetCount(); ++p) {
    const T& d = *table.GetAt(p);
    map[static_cast<size_t>(d.number - 1)] = add(d);
  }
  return map;
}
// Raises the upper bound of a slot of the display's number filter to the highest number of its
// table.
void RaiseRange(int slot, int highest) {
  NumberRange& r = Model().elementFilter.ranges[slot];
  if (highest > r.to) r.to = highest;
}
// The same for a registered element kind's slot.
void RaiseKindRange(int kind) {
  if (const ElementKindHooks* h = FindElementKind(kind)) RaiseRange(h->filterSlot, h->lastNumber());
}
// The element's load list from the library list through a load map.
void TakeLoads(const DElementLoad& from, const std::vector<int>& loadMap, LoadCaseList& to) {
  to.RemoveAll();
  for (const DElementLoad::Entry& e : from.items) {
    if (e.loadCase < 1) continue;
    to.SetCaseValue(LoadCaseEntry::WithNumber(e.loadCase, Lookup(loadMap, e.number)));
  }
}
void AddStoreyEntry(int kind, int storey, int number) {
  if (StoreyRecords()) AddToStorey(kind, storey, number);
}
int16_t ClampShort(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Cables

void LibraryModel::ConvertCables(std::vector<int>& cableMap) {
  for (int p = 0; p < cables.GetCount(); ++p) {
    const DTightWire& w = *cables.GetAt(p);
    const size_t k = static_cast<size_t>(w.number - 1);
    // A cable without tension or length is no cable: members that name it lose it.
    if (std::fabs(w.tension) < 1e-10 || std::fabs(w.length) < 1e-10) {
      if (k < cableMap.size()) cableMap[k] = 0;
      continue;
    }
    CableRecord c;
    c.Di = w.Ti, c.Dc = w.Tc, c.Dj = w.Tj, c.T = w.tension, c.L = w.length;
    int index = 0;
    for (int i = 0; i < Model().cables.GetCount() && !index; ++i) {
      const CableRecord& o = Model().cables.GetAt(i);
      if (o.Di == c.Di && o.Dc == c.Dc && o.Dj == c.Dj && o.T == c.T && o.L == c.L) index = i + 1;
    }
    if (!index && Model().cables.Add(c)) index = Model().cables.GetCount();
    if (k < cableMap.size()) cableMap[k] = index;
  }
}

// ---------------------------------------------------------------------------------------------
// Materials

void LibraryModel::ConvertMaterials(std::vector<int>& materialMap) {
  for (int p = 0; p < materials.GetCount(); ++p) {
    const DMaterial& d = *materials.GetAt(p);
    MaterialRecord m;
    m.name = d.name;
    m.grade = d.grade, m.E = d.E, m.nu = d.poisson, m.weight = d.W, m.density = d.M, m.alpha = d.thermal;
    const double v[6] = {m.grade, m.E, m.nu, m.weight, m.density, m.alpha};
    bool empty = true;
    for (double x : v) empty = empty && std::fabs(x) < 1e-10;
    const int index = empty ? 0 : AddMaterial(m, 1, 1, 1);
    const size_t k = static_cast<size_t>(d.number - 1);
    if (k < materialMap.size()) materialMap[k] = index;
  }
}

// ---------------------------------------------------------------------------------------------
// Nodes

void LibraryModel::ConvertNodes(std::vector<int>& nodeMap, const std::vector<int>& storeyMap,
                                const std::vector<int>& layerMap) {
  // The six values of a mass or load record, for the model's tables (which may adjust them).
  auto vector6 = [](const auto& d) {
    Vector6 v;
    for (int i = 0; i < 6; ++i) v.v[i] = d.value[static_cast<size_t>(i)];
    return v;
  };
  const std::vector<int> massMap = MapRecords(nodeMasses, [&](const DNodeMass& d) {
    Vector6 v = vector6(d);
    return FindOrAddNodeMassVector(v);
  });
  const std::vector<int> loadMap = MapRecords(nodeLoads, [&](const DNodeLoad& d) {
    Vector6 v = vector6(d);
    return FindOrAddNodeLoadVector(v);
  });

  int withMass = 0;
  ModelNode node;
  for (int p = 0; p < nodes.GetCount(); ++p) {
    const DNodeBase& d = *nodes.GetAt(p);
    node = ModelNode();
    node.layer = ClampShort(Lookup(layerMap, d.layer));
    node.x = d.xyz[0], node.y = d.xyz[1], node.z = d.xyz[2];
    node.elementCount = d.elementCount;
    // A slave of a rigid floor arrives free: its master is not imported.
    node.restraint = d.master > 0 ? 0 : d.restraint;
    node.master = 0;
    if (d.mass >= 1 && d.mass <= static_cast<int>(massMap.size())) ++withMass;
    node.massIndex = Lookup(massMap, d.mass);
    node.temperature = d.temperature;
    node.tower = d.tower;
    TakeLoads(d.loads, loadMap, node.loads);
    node.AssignStorey();
    node.number = Model().nodes.NextFreeNumber();
    if (!Model().nodes.AddByID(node)) {
      nodeMap[static_cast<size_t>(d.number - 1)] = 0;
      continue;
    }
    nodeMap[static_cast<size_t>(d.number - 1)] = node.number;
    AddStoreyEntry(kStoreyNodes, node.storey, node.number);
    NotifyNodeAdded(node.number);  // every floor region records it when it lies inside
  }
  (void)storeyMap;
  if (withMass > Model().nodes.GetCount() / 3)
    UI().ShowMessageBox(
        "提示：此库文件可能是Vek或Lumo导出的，并且在导出过程中把部分荷载转换成了质量。如果采用Vek生成KAVEL数据，缺省情"
        "况下"
        "Vek将再次把荷载转换成质量，结果造成质量的重复计算。解决办法：在导出库文件时不进行质量转换。");
  nodeMasses.RemoveAll();
  nodeLoads.RemoveAll();
  nodes.RemoveAll();
  RaiseRange(ElementFilter::kNodeSlot, Highest(Model().nodes));

  // Springs get new numbers: the model's own springs stay as they are.
  for (int p = 0; p < nodeSprings.GetCount(); ++p) {
    const DNodeSpring& d = *nodeSprings.GetAt(p);
    const int a = NodeOf(nodeMap, d.nodeI);
    if (!a) continue;
    NodeSpring s;
    s.node1 = a;
    s.node2 = NodeOf(nodeMap, d.nodeJ);
    s.kind = d.kind;
    s.stiffness = d.stiffness;
    for (int i = 0; i < 3; ++i) s.direction[i] = d.dir[static_cast<size_t>(i)];
    s.number = Model().springs.NextFreeNumber();
    Model().springs.AddByID(s);
  }
  nodeSprings.RemoveAll();

  // Prescribed displacements: the value of load case k at list position k.
  for (int p = 0; p < nodeDisps.GetCount(); ++p) {
    const DNodeDisplacement& d = *nodeDisps.GetAt(p);
    const int n = NodeOf(nodeMap, d.node);
    if (!n) continue;
    NodeDisplacement r;
    r.node = n;
    r.kind = d.kind;
    for (int i = 0; i < 3; ++i) r.direction[i] = d.dir[static_cast<size_t>(i)];
    r.values.RemoveAll();
    int next = 1;
    for (const DNumFactors::Entry& e : d.values.items) {
      if (e.index < next) continue;  // cases must ascend; a repeated or lower case is dropped
      for (; next < e.index; ++next) r.values.Add(0.0);
      r.values.Add(e.value);
      next = e.index + 1;
    }
    if (r.values.GetCount() == 0) r.values.Add(0.0);
    Model().nodeDisps.Add(r);
  }
  nodeDisps.RemoveAll();
}

// ---------------------------------------------------------------------------------------------
// Beam-columns (family 0 concrete, 1 steel, 2 tapered)

void LibraryModel::ConvertFrames(const Maps& m) { ConvertFrameFamily(0, m); }
void LibraryModel::ConvertSteelFrames(const Maps& m) { ConvertFrameFamily(1, m); }
void LibraryModel::ConvertTaperedFrames(const Maps& m) { ConvertFrameFamily(2, m); }

void LibraryModel::ConvertFrameFamily(int family, const Maps& m) {
  // Sections.
  std::vector<int> sectMap;
  if (family == 0) {
    sectMap.assign(static_cast<size_t>(Highest(frameSects)), 0);
    for (int p = 0; p < frameSects.GetCount(); ++p) {
      const DFrameSect& d = *frameSects.GetAt(p);
      SectRecord s;
      s.name = d.name;
      s.kind = d.kind > 10 ? 11 : d.kind;
      for (int i = 0; i < 6; ++i) s.dims[i] = d.dims[static_cast<size_t>(i)];
      sectMap[static_cast<size_t>(d.number - 1)] = AddSect(s, 1, 1, 1);
    }
  } else if (family == 1) {
    sectMap.assign(static_cast<size_t>(Highest(steelSects)), 0);
    for (int p = 0; p < steelSects.GetCount(); ++p) {
      const DSframeSect& d = *steelSects.GetAt(p);
      if (d.kind == 0) continue;
      SfrSect s;
      s.name = d.name;
      s.kind = d.kind;
      s.H = d.grade, s.connection = d.connection, s.spacing = d.spacing, s.A3 = d.A3, s.A2 = d.A2;
      std::memset(s.designation, 0, sizeof s.designation);
      if (d.kind == 1) {
        const std::string t = d.GetDesignation();
        std::memcpy(s.designation, t.data(), std::min(t.size(), sizeof s.designation - 1));
      } else {
        // A user shape: 44 values and four shape codes in the 184-byte area.
        for (int i = 0; i < 44; ++i) s.P[i] = d.GetUserValue(i);
        for (int i = 0; i < 4; ++i) {
          const unsigned char* b = reinterpret_cast<const unsigned char*>(d.data.data()) + 176 + 2 * i;
          s.s[i] = static_cast<int16_t>(b[0] | (b[1] << 8));
        }
      }
      sectMap[static_cast<size_t>(d.number - 1)] = AddSfrSect(s, 1, 1, 1);
    }
  } else {
    sectMap.assign(static_cast<size_t>(Highest(taperedSects)), 0);
    for (int p = 0; p < taperedSects.GetCount(); ++p) {
      const DVframeSect& d = *taperedSects.GetAt(p);
      VSect s;
      s.name = d.name;
      s.kind = d.kind;
      for (int i = 0; i < 6; ++i)
        s.dimsI[i] = d.dimsI[static_cast<size_t>(i)], s.dimsJ[i] = d.dimsJ[static_cast<size_t>(i)];
      sectMap[static_cast<size_t>(d.number - 1)] = AddVSect(s, 1, 1, 1);
    }
  }

  // Loads.
  CSortedIDVector<DFrameLoad>& loads = family == 0 ? frameLoads : family == 1 ? steelLoads : taperedLoads;
  const std::vector<int> loadMap = MapRecords(loads, [](const DFrameLoad& d) {
    FrameLoad L;
    L.t1 = d.t1, L.t2 = d.t2, L.t3 = d.t3;
    for (int k = 0; k < 18; ++k) {
      const DLoadPoints& q = d.lists[static_cast<size_t>(k)];
      const int n = std::min(q.GetCount(), static_cast<int>(q.val.size()));
      L.List(k / 6, k % 6).Set(n, q.pos.data(), q.val.data());
    }
    return FindOrAddFrameLoad(L);
  });

  // Elements.
  auto convert = [&](const DSframeBase& d, const DTightWireIndex* cablesOf) {
    const int I = NodeOf(m.node, d.nodeI), J = NodeOf(m.node, d.nodeJ);
    if (!I || !J) return;
    FrameElement e;
    e.axisKind = 2;
    e.rotation = 0;
    e.storey = ClampShort(StoreyOf(m.storey, d.storey));
    e.layer = ClampShort(Lookup(m.layer, d.layer));
    e.nodeI = I, e.nodeJ = J;
    for (int i = 0; i < 3; ++i) e.axisVector[i] = d.axis[static_cast<size_t>(i)];
    e.sectionKind = static_cast<uint8_t>(family);
    e.section = ClampShort(Lookup(sectMap, d.section));
    // Every family's material is a library number: a steel member's too goes through the map
    // (kept as it was it would name whatever model material has that number).
    e.material = ClampShort(Lookup(m.material, d.material));
    e.rigidZoneI = d.stiffness[0], e.rigidZoneJ = d.stiffness[1];
    for (int i = 0; i < 4; ++i) e.eccentricity[i] = d.offsets[static_cast<size_t>(i)];
    for (int i = 0; i < 6; ++i) e.releases[i] = d.releases[static_cast<size_t>(i)];
    e.outputSections = d.outputSections;
    TakeLoads(d.loads, loadMap, e.loads);
    e.stage = d.stage;
    if (cablesOf)
      for (const DTightWireIndex::Entry& c : cablesOf->items) {
        const int k = Lookup(m.cable, c.cable);
        if (k > 0 && k <= Model().cables.GetCount()) e.cables.push_back({k, c.posI, c.posJ});
      }
    e.number = FrameData().table.NextFreeNumber();
    if (!FrameData().table.Add(e)) return;
    AddStoreyEntry(kStoreyFrames, e.storey, e.number);
    // Every floor region that holds both ends lists the member (and its ends).
    NotifyElementAdded(kKindFrames, e.number);
  };
  if (family == 1) {
    for (int p = 0; p < steelFrames.GetCount(); ++p) convert(*steelFrames.GetAt(p), nullptr);
  } else {
    CSortedIDVector<FrameLibRecord>& t = family == 0 ? frames : taperedFrames;
    for (int p = 0; p < t.GetCount(); ++p) convert(*t.GetAt(p), &t.GetAt(p)->cables);
  }
  RaiseKindRange(kKindFrames);
}

// ---------------------------------------------------------------------------------------------
// Walls

void LibraryModel::ConvertWalls(const Maps& m) {
  const std::vector<int> loadMap = MapRecords(wallLoads, [](const DWallLoad& d) {
    WallLoad L;
    for (int i = 0; i < 6; ++i) L.S[i] = d.edge[static_cast<size_t>(i)];
    L.S[6] = d.pressure;
    return FindOrAddWallLoad(L);
  });
  for (int p = 0; p < walls.GetCount(); ++p) {
    const DWallBase& d = *walls.GetAt(p);
    int n[4];
    bool ok = true;
    for (int i = 0; i < 4; ++i) ok = (n[i] = NodeOf(m.node, d.nodes[static_cast<size_t>(i)])) != 0 && ok;
    if (!ok) continue;
    WallElement w;
    w.storey = ClampShort(StoreyOf(m.storey, d.storey));
    w.layer = ClampShort(Lookup(m.layer, d.layer));
    w.openingKind = d.openingKind;
    w.eCode = d.thickKind;
    w.pFlag = d.pFlag;
    for (int i = 0; i < 4; ++i) w.opening[i] = d.opening[static_cast<size_t>(i)];
    // Library corners run 1, 2 along the bottom and 3 above node 2; the model's third corner
    // is the one above node 1.
    w.nodes[0] = n[0], w.nodes[1] = n[1], w.nodes[2] = n[3], w.nodes[3] = n[2];
    w.material = ClampShort(Lookup(m.material, d.material));
    w.thickness = d.thickKind == 0   ? 0.5 * (static_cast<double>(d.thick[0]) + d.thick[1])
                  : d.thickKind == 1 ? d.thick[0]
                                     : d.thick[1];
    std::memcpy(&w.eccentricity, &d.extra, 4);
    TakeLoads(d.loads, loadMap, w.loads);
    w.stage = d.stage;
    w.number = WallData().table.NextFreeNumber();
    if (!WallData().table.AddByID6(w)) continue;
    AddStoreyEntry(kStoreyWalls, w.storey, w.number);
    NotifyElementAdded(kKindWalls, w.number);
  }
  RaiseKindRange(kKindWalls);
}

// ---------------------------------------------------------------------------------------------
// Plates and shells

void LibraryModel::ConvertShells(const Maps& m) {
  const std::vector<int> loadMap = MapRecords(shellLoads, [](const DShellLoad& d) {
    ShellLoad L;
    std::memcpy(L.P, d.P.data(), sizeof L.P);
    std::memcpy(L.PD, d.PD.data(), sizeof L.PD);
    std::memcpy(L.dir, d.dir.data(), sizeof L.dir);
    std::memcpy(L.S, d.S.data(), sizeof L.S);
    std::memcpy(L.T, d.T.data(), sizeof L.T);
    std::memcpy(L.Q, d.Q.data(), sizeof L.Q);
    std::memcpy(L.B, d.B.data(), sizeof L.B);
    std::memcpy(L.C, d.C.data(), sizeof L.C);
    std::memcpy(L.N, d.N.data(), sizeof L.N);
    L.G = d.G;
    return FindOrAddShellLoad(L);
  });
  for (int p = 0; p < shells.GetCount(); ++p) {
    const DShellBase& d = *shells.GetAt(p);
    const int n = d.GetNodeNum();
    int c[4] = {};
    bool ok = true;
    for (int i = 0; i < n; ++i) ok = (c[i] = NodeOf(m.node, d.nodes[static_cast<size_t>(i)])) != 0 && ok;
    if (!ok) continue;
    if (c[3] == c[2]) c[3] = 0;
    ShellElement e;
    for (int i = 0; i < 4; ++i) e.nodes[i] = c[i];
    e.storey = ClampShort(StoreyOf(m.storey, d.storey));
    e.layer = ClampShort(Lookup(m.layer, d.layer));
    e.material = ClampShort(Lookup(m.material, d.material));
    e.type = d.type;
    for (int i = 0; i < 4; ++i) {
      const float a = d.thick[static_cast<size_t>(2 * i)], b = d.thick[static_cast<size_t>(2 * i + 1)];
      e.thickness[i] = i >= n ? 0.0f : d.type == 0 ? 0.5f * (a + b) : d.type == 1 ? a : b;
    }
    TakeLoads(d.loads, loadMap, e.loads);
    e.stage = d.stage;
    e.number = ShellData().table.NextFreeNumber();
    if (!ShellData().table.AddByID6(e)) continue;
    AddStoreyEntry(kStoreyShells, e.storey, e.number);
  }
  RaiseKindRange(kKindShells);
}

// ---------------------------------------------------------------------------------------------
// Solids

namespace {

std::vector<int> ConvertSolidLoads(const CSortedIDVector<DSol21Load>& loads) {
  return MapRecords(loads, [](const DSol21Load& d) {
    SolidLoad L;
    std::memcpy(L.P, d.P.data(), sizeof L.P);
    std::memcpy(L.water, d.water.data(), sizeof L.water);
    L.G = d.G;
    std::memcpy(L.C, d.C.data(), sizeof L.C);
    std::memcpy(L.N, d.N.data(), sizeof L.N);
    return FindOrAddSolidLoad(L);
  });
}

// The solid's node numbers through the node map. An empty position (0) stays empty; a number
// the file's nodes do not give fails the whole solid (false), so that no solid hangs on an
// unrelated model node.
bool MapSolidNodes(const std::vector<int>& nodeMap, const int32_t* in, int n, std::vector<int>& out) {
  out.assign(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    if (in[i] == 0) continue;
    const int v = NodeOf(nodeMap, in[i]);
    if (!v) return false;
    out[static_cast<size_t>(i)] = v;
  }
  return true;
}

// Adds the file's solids of one table (21-node or rotational records). Shape(d) gives the model's
// solid kind and the number of nodes the record uses, or a node count of 0 for a record that is
// not a solid this table can hold. A solid with a node outside the file's nodes is counted and
// skipped, and the count is reported once.
template <class Table, class Shape>
void ConvertSolidTable(const Table& table, const std::vector<int>& loadMap, const LibraryModel::Maps& m, Shape shape) {
  int skipped = 0;
  std::vector<int> list;
  for (int p = 0; p < table.GetCount(); ++p) {
    const auto& d = *table.GetAt(p);
    const auto [kind, n] = shape(d);
    if (!n) continue;
    if (!MapSolidNodes(m.node, d.nodes.data(), n, list)) {
      ++skipped;
      continue;
    }
    SolidElement e;
    e.kind = static_cast<uint8_t>(kind);
    e.SetNodes(n, list.data());
    e.storey = ClampShort(StoreyOf(m.storey, d.storey));
    e.layer = ClampShort(Lookup(m.layer, d.layer));
    e.material = ClampShort(Lookup(m.material, d.material));
    e.stage = d.stage;
    TakeLoads(d.loads, loadMap, e.loads);
    e.number = SolidData().table.NextFreeNumber();
    SolidData().table.AddByID(e);
  }
  if (skipped > 0)
    UI().ShowMessageBox(FormatC("有%d个三维元的节点不在库文件的节点数据中，这些三维元没有导入！", skipped));
}

}  // namespace

void LibraryModel::ConvertSolids21(const Maps& m) {
  // Kinds 1 to 3 carry their own node count (up to 21); any other kind is not a solid.
  ConvertSolidTable(sol21, ConvertSolidLoads(sol21Loads), m, [](const DSol21Base& d) {
    const bool known = d.kind >= 1 && d.kind <= 3;
    return std::pair<int, int>(d.kind, known ? std::min<int>(d.nodeCount, 21) : 0);
  });
  Model().project.solidsWithRotations = 0;
  RaiseKindRange(kKindSolids);
}

void LibraryModel::ConvertSolids8R(const Maps& m) {
  if (!Model().project.solidsWithRotations) {
    if (!ConvertSolidsToSol8r()) {
      UI().ShowMessageBox(
          "需导入的数据包括带旋转自由度的三维元，而原有模型中存在的4-21节点三维元无法完全转换成带旋转自由度的三维元，"
          "故无法导入这部分数据！");
      return;
    }
  }
  // Rotational solids: kind 1 is the 8-node hexahedron, kind 3 the 6-node wedge.
  ConvertSolidTable(sol8r, ConvertSolidLoads(sol8rLoads), m, [](const DSol8rBase& d) {
    const int n = d.kind == 1 ? 8 : d.kind == 3 ? 6 : 0;
    return std::pair<int, int>(d.kind == 1 ? kSolidHexahedron : kSolidWedge, n);
  });
  Model().project.solidsWithRotations = 1;
  RaiseKindRange(kKindSolids);
}
