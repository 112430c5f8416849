// kavelcore/readmodel: segments SYSTEM, RESTRAINT, JOINT, MASTER, TOWER, NDLEVEL, TEMPERATURE, MASS,
// LOADS, LSPRING, DISPLACEMENT, the eigen and step segments, and the FRAME, SFRAME and VFRAME groups.
#include "kavelcore/readmodel.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>

#include <analysislib/memory_pool.h>
#include <analysislib/module_main.h>
#include <analysislib/system_record.h>

#include "kavelcore/coreerror.h"
#include "frame/frame_group.h"
#include "spring/spring_group.h"
#include "kavellib/records.h"
#include "kavellib/sectionshape.h"
#include "kavellib/steelstr.h"

namespace kcore {
namespace {

namespace schema = alib::schema;

std::string fmt(const char* f, int a) {
  char b[256];
  std::snprintf(b, sizeof b, f, a);
  return b;
}
std::string fmt2(const char* f, int a, int b2) {
  char b[256];
  std::snprintf(b, sizeof b, f, a, b2);
  return b;
}

void check_node(const Model& m, int n, const std::string& who, const DataLine& l) {
  if (n < 1 || n > m.nodes || !m.node[n].defined)
    core_stop_at(
        l, "CORE-02",
        "Node " + std::to_string(n) + " of " + who + " does not exist (SYSTEM gives nodes 1 to " +
            std::to_string(m.nodes) + ")",
        who + " 的节点 " + std::to_string(n) + " 不存在 (SYSTEM 给出节点 1 至 " + std::to_string(m.nodes) + ")");
}

// first [last [step]]: a missing last is first, a missing step is 1.
std::vector<int> node_run(const DataLine& l, const Model& m, const char* seg) {
  int v[3] = {0, 0, 0};
  const int n = l.leading(v, 3);
  std::vector<int> out;
  if (n < 1 || v[0] < 1) return out;
  const int first = v[0], last = n >= 2 && v[1] > 0 ? v[1] : v[0], step = n >= 3 && v[2] > 0 ? v[2] : 1;
  // The run's ends are checked before it is walked, and the walk counts in 64 bits: a step near the
  // top of the integer range must end the run, not wrap to a negative node number.
  for (int k : {first, last})
    if (k > m.nodes)
      core_stop_at(l, "CORE-02", std::string("Node ") + std::to_string(k) + " in segment " + seg + " does not exist",
                   std::string("数据段 ") + seg + " 中的节点 " + std::to_string(k) + " 不存在");
  for (int64_t k = first; k <= last; k += step) out.push_back(static_cast<int>(k));
  return out;
}

void read_system(const DataFile& df, Model& m) {
  const Segment* s = df.find("SYSTEM");
  if (!s || s->lines.empty()) core_stop("CORE-01", "Data Segment \"SYSTEM\" Missing", "缺少数据段 \"SYSTEM\"");
  const DataLine& l = s->lines[0];
  l.known_keys("SYSTEM", schema::kSystem);
  int n = 0, c = 1, u = 0;
  l.ints("N", &n, 1);
  l.ints("L", &c, 1);
  l.ints("UNIT", &u, 1);
  if (n < 1) core_stop_at(l, "CORE-07", "SYSTEM gives no nodes (N=)", "SYSTEM 数据段没有给出节点数 (N=)");
  // The unit system codes are -1 (the user's own units) to 4; the modules would take any other code
  // as 0 (kN, m, t) and run the job in units it was not written in.
  if (u < -1 || u > 4)
    df.line_message(2, l, "CORE-19",
                    "Unit System UNIT=" + std::to_string(u) + " Is Not Known: A Code From -1 To 4 Is Expected",
                    "单位制 UNIT=" + std::to_string(u) + " 无法识别: 应为 -1 至 4 的代码");
  if (c < 1) c = 1;
  // The counts size every node and load-case table, so they are held against the file and the work
  // array before anything is allocated. Each node has its line in JOINT, so N cannot exceed the lines
  // there. The chain keeps at least one displacement vector per load case, and one more, of six
  // freedoms per node (two words a value) in the modules' work array: control word 6 when the run
  // gives one, else the largest work array there is.
  const Segment* joints = df.find("JOINT");
  if (!joints) core_stop("CORE-01", "Data Segment \"JOINT\" Missing", "缺少数据段 \"JOINT\"");
  if (static_cast<size_t>(n) > joints->lines.size())
    core_stop(
        "CORE-02",
        "SYSTEM gives " + std::to_string(n) + " nodes (N=), JOINT holds " + std::to_string(joints->lines.size()) +
            " lines",
        "SYSTEM 给出的节点数 " + std::to_string(n) + " (N=) 超过 JOINT 的行数 " + std::to_string(joints->lines.size()));
  const int64_t available = alib::get_cw06() > 0 ? alib::get_cw06() : alib::kMaxWorkWords;
  const double words = 12.0 * n * (static_cast<double>(c) + 1.0);
  alib::check_storage(words < 9.0e18 ? static_cast<int64_t>(words) : INT64_MAX, available);
  m.nodes = n;
  m.cases = c;
  m.unit = u;
  m.node.assign(n + 1, Node{});
}

void read_joints(const DataFile& df, Model& m) {
  const Segment* s = df.find("JOINT");
  if (!s) core_stop("CORE-01", "Data Segment \"JOINT\" Missing", "缺少数据段 \"JOINT\"");
  std::vector<int> first_line(static_cast<size_t>(m.nodes) + 1, 0);
  for (const DataLine& l : s->lines) {
    int n = 0;
    l.known_keys("JOINT", schema::kJoint);
    if (l.leading(&n, 1) < 1 || n < 1) continue;
    if (n > m.nodes)
      core_stop_at(l, "CORE-02", "Node " + std::to_string(n) + " in JOINT exceeds N of SYSTEM",
                   "JOINT 中的节点 " + std::to_string(n) + " 超过 SYSTEM 的节点数");
    // A second line for a node would move it: which of the two places is meant cannot be told.
    int& first = first_line[static_cast<size_t>(n)];
    if (first != 0) {
      df.line_message(
          2, l, "CORE-11",
          "Node " + std::to_string(n) + " Is Given Twice In JOINT (First On Line " + std::to_string(first) + ")",
          "JOINT 中节点 " + std::to_string(n) + " 重复 (首次在第 " + std::to_string(first) + " 行)");
      continue;
    }
    first = l.line_no;
    double c[3] = {0, 0, 0};
    l.reals("C", c, 3);
    m.node[n].xyz = {c[0], c[1], c[2]};
    m.node[n].defined = true;
  }
  for (int k = 1; k <= m.nodes; ++k)
    if (!m.node[k].defined)
      core_stop("CORE-02", "Node " + std::to_string(k) + " has no coordinates in JOINT",
                "节点 " + std::to_string(k) + " 在 JOINT 中没有坐标");
}

void read_node_segments(const DataFile& df, Model& m) {
  const Segment* s = df.find("RESTRAINT");
  if (!s) core_stop("CORE-01", "Data Segment \"RESTRAINT\" Missing", "缺少数据段 \"RESTRAINT\"");
  for (const DataLine& l : s->lines) {
    double r[6] = {0, 0, 0, 0, 0, 0};
    l.known_keys("RESTRAINT", schema::kRestraint);
    if (l.reals("R", r, 6) < 0) continue;
    int bits = 0;
    for (int k = 0; k < 6; ++k)
      if (std::fabs(r[k]) > 0.5) bits |= 1 << k;
    for (int n : node_run(l, m, "RESTRAINT")) m.node[n].restraint = bits;
  }
  if (const Segment* ms = df.find("MASTER"))
    for (const DataLine& l : ms->lines) {
      int mn = 0;
      l.known_keys("MASTER", schema::kMaster);
      if (l.ints("M", &mn, 1) < 1) continue;
      check_node(m, mn, "MASTER", l);
      for (int n : node_run(l, m, "MASTER"))
        if (n != mn) m.node[n].master = mn;
    }
  if (const Segment* ts = df.find("TOWER"))
    for (const DataLine& l : ts->lines) {
      int t = 1;
      l.known_keys("TOWER", schema::kTower);
      if (l.ints("T", &t, 1) < 1) continue;
      for (int n : node_run(l, m, "TOWER")) m.node[n].tower = t;
    }
  if (const Segment* ns = df.find("NDLEVEL"))
    for (const DataLine& l : ns->lines) {
      int lv = -1;
      l.known_keys("NDLEVEL", schema::kNodeLevel);
      if (l.ints("L", &lv, 1) < 1) continue;
      for (int n : node_run(l, m, "NDLEVEL")) m.node[n].level = lv;
    }
  if (const Segment* ts = df.find("TEMPERATURE"))
    for (const DataLine& l : ts->lines) {
      double t[2] = {0, 0};
      l.known_keys("TEMPERATURE", schema::kTemperature);
      if (l.reals("T", t, 2) < 1) continue;
      for (int n : node_run(l, m, "TEMPERATURE")) m.node[n].temperature = t[0];
    }
  if (const Segment* ms = df.find("MASS"))
    for (const DataLine& l : ms->lines) {
      l.known_keys("MASS", schema::kMass);
      const std::vector<int> run = node_run(l, m, "MASS");
      if (run.empty()) continue;
      double v[6] = {0, 0, 0, 0, 0, 0};
      if (!l.in_range("M", 6, true, "Mass", "质量")) continue;
      l.reals("M", v, 6);
      for (int n : run)
        for (int k = 0; k < 6; ++k) m.node[n].mass[k] += v[k];
    }
  if (const Segment* ls = df.find("LOADS"))
    for (const DataLine& l : ls->lines) {
      NodeLoad nl;
      l.known_keys("LOADS", schema::kLoads);
      const std::vector<int> run = node_run(l, m, "LOADS");
      if (run.empty()) continue;
      nl.node = run.front();
      l.ints("L", &nl.load_case, 1);
      if (nl.load_case < 1 || nl.load_case > m.cases)
        core_stop_at(l, "CORE-09",
                     fmt2("Load case %d of node %d is outside the load cases of SYSTEM", nl.load_case, nl.node) +
                         " (1 to " + std::to_string(m.cases) + ")",
                     fmt2("节点荷载的工况号 %d (节点 %d) 超出 SYSTEM 的工况数", nl.load_case, nl.node) + " (1 至 " +
                         std::to_string(m.cases) + ")");
      l.reals("F", nl.f.data(), 6);
      for (int n : run) {
        nl.node = n;
        m.node_loads.push_back(nl);
      }
    }
  if (const Segment* ss = df.find("LSPRING"))
    for (const DataLine& l : ss->lines) {
      Spring sp;
      l.known_keys("LSPRING", schema::kLinkSpring);
      if (l.leading(&sp.number, 1) < 1 || sp.number < 1) continue;
      sp.line_no = l.line_no;
      int nn[2] = {0, 0};
      l.ints("N", nn, 2);
      sp.node1 = nn[0];
      sp.node2 = nn[1];
      l.ints("T", &sp.kind, 1);
      l.reals("K", &sp.k, 1);
      double d[3] = {1, 0, 0};
      if (l.reals("DIR1", d, 3) >= 0) sp.dir = {d[0], d[1], d[2]};
      l.reals("KRF", &sp.factor, 1);
      const std::string who = "spring " + std::to_string(sp.number);
      check_node(m, sp.node1, who, l);
      if (sp.node2 > 0) check_node(m, sp.node2, who, l);
      m.springs.push_back(sp);
    }
  if (const Segment* ds = df.find("DISPLACEMENT"))
    for (const DataLine& l : ds->lines) {
      PrescribedDisp p;
      l.known_keys("DISPLACEMENT", schema::kDisplacement);
      if (l.leading(&p.node, 1) < 1 || p.node < 1) continue;
      check_node(m, p.node, "DISPLACEMENT", l);
      double d[3] = {0, 0, 0};
      l.reals("DIR1", d, 3);
      p.dir = {d[0], d[1], d[2]};
      l.ints("T", &p.kind, 1);
      std::vector<double> v(m.cases, 0.0);
      int st = l.reals(p.kind != 0 ? "U" : "R", v.data(), m.cases);
      if (st < 0) st = 0;
      p.values = v;
      m.prescribed.push_back(p);
    }
}

// The keys of the eigen and step modules' segments and of the recovery programs' (the modules look up
// only the keys they know and pass over the rest): the core, which reads the whole file first, names
// any other key with its line, so that a misspelt key ("PP=6") does not run silently with its default.
void check_module_keys(const DataFile& df) {
  for (const char* name : {"RITZ", "LANCZOS", "EIGEN"})
    if (const Segment* s = df.find(name); s && !s->lines.empty())
      s->lines[0].known_keys(name, std::string(name) == "EIGEN" ? schema::kSubspace : schema::kBlockMethod);
  if (const Segment* s = df.find("STEP"))
    for (size_t i = 0; i < s->lines.size(); ++i)
      s->lines[i].known_keys("STEP", i == 0 ? schema::kStepHead : schema::kStepLine);
  if (const Segment* s = df.find("DELE"))
    for (const DataLine& l : s->lines) l.known_keys("DELE", schema::kDele);
  if (const Segment* s = df.find("REIN"); s && !s->lines.empty()) s->lines[0].known_keys("REIN", schema::kRein);
  if (const Segment* s = df.find("DPRI"))
    for (const DataLine& l : s->lines) l.known_keys("DPRI", schema::kDpri);
}

void read_eigen(const DataFile& df, Model& m) {
  check_module_keys(df);
  for (const char* name : {"RITZ", "LANCZOS", "EIGEN"}) {
    const Segment* s = df.find(name);
    if (!s || s->name.compare(0, 4, std::string(name).substr(0, 4)) != 0) continue;
    m.eigen = name;
    if (!s->lines.empty()) {
      int p = 0;
      if (std::string(name) == "EIGEN")
        s->lines[0].ints("V", &p, 1);
      else
        s->lines[0].ints("P", &p, 1);
      m.modes = p;
    }
    break;
  }
  m.time_history = df.find("DYNAMIC") != nullptr || df.find("STEP") != nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Sections

bool shape_properties(int kind, const std::array<double, 6>& B, SectionProps& p) {
  kavel::SectionShapeProps q;
  const bool ok = kavel::SectionShapeProperties(kind, B.data(), q);
  p = SectionProps{q.A, q.J, q.I33, q.I22, q.As2, q.As3};
  return ok;
}

namespace {

// A steel section given by designation: area, inertias and torsion constant from the record library's
// designation reader (sizes in mm, converted to the job's length unit); no shear areas, so the member
// is Euler-Bernoulli. The steel check table gets the same values a user section gives: plate sizes
// T = (top flange t, b, bottom flange t, b, height, web t, web height) and the elastic moduli of the
// extreme fibres V (axis 3 bending: fibre at +2 and -2; axis 2 bending: fibre at +3 and -3), both ends
// alike. False when the text is no designation or the library sizes only part of it (catalogue items
// carry the area alone): a member must never get a made-up stiffness.
bool designated_steel(const std::string& z, int unit, Property& p) {
  SteelSectionProps sp;
  if (!DSteelStrManager::GetSteelProperties(z.c_str(), unit, sp)) return false;
  if (!(sp.A > 0 && sp.I33 > 0 && sp.I22 > 0 && sp.J > 0)) return false;
  int pattern = -1, n = 0;
  char texts[DSteelStrManager::kMaxFields][DSteelStrManager::kFieldChars] = {};
  int types[DSteelStrManager::kMaxFields] = {};
  if (!DSteelStrManager::DetachInfoFromString(z.c_str(), pattern, n, texts, types)) return false;
  std::vector<double> d;  // the typed sizes, job length unit
  const double s = length_per_m(unit) / 1000.0;
  for (int k = 0; k < n; ++k)
    if (types[k] == 6) d.push_back(std::atof(texts[k]) * s);
  auto at = [&](size_t k) { return k < d.size() ? d[k] : 0.0; };
  // Height along axis 2 and width along axis 3, and the centroid from the +2 and +3 faces.
  double h = 0, b = 0, c2 = 0, c3 = 0;
  std::array<double, 7> T{};
  // The steel check's shape code of the designation's class: tube 15, welded I 5 (equal flanges, cut
  // edges), box 14, tee 17 (flange on the +2 face); angle, bar and plate keep code 1, whose rules
  // check no plate slenderness.
  int code = 1;
  switch (pattern) {
    case 0:  // tube D*t
      code = 15;
      h = b = at(0);
      T = {at(1), h, at(1), h, h, at(1), h - 2 * at(1)};
      break;
    case 1:  // welded I h*b*tw*tf
    case 2:  // welded box h*b*tw*tf
      code = pattern == 1 ? 5 : 14;
      h = at(0), b = at(1);
      T = {at(3), b, at(3), b, h, at(2), h - 2 * at(3)};
      break;
    case 6: {  // welded tee h*b*tw*tf, flange on the +2 face
      code = 17;
      h = at(0), b = at(1);
      const double tw = at(2), tf = at(3), af = b * tf, aw = (h - tf) * tw;
      c2 = (af * tf / 2 + aw * (tf + (h - tf) / 2)) / (af + aw);
      T = {tf, b, 0, 0, h, tw, h - tf};
      break;
    }
    case 5: {  // angle b*d*t: leg b along axis 2, leg d along axis 3, corner at the -2/-3 faces
      h = at(0), b = at(1);
      const double t = at(2), a1 = h * t, a2 = (b - t) * t;
      c2 = h - (a1 * h / 2 + a2 * t / 2) / (a1 + a2);
      c3 = b - (a1 * t / 2 + a2 * (t + (b - t) / 2)) / (a1 + a2);
      T = {t, b, 0, 0, h, t, h};
      break;
    }
    case 7:  // round bar
      h = b = at(0);
      T = {0, 0, 0, 0, h, h, h};
      break;
    case 8:  // plate b*t, width along axis 2
      h = at(0), b = at(1);
      T = {0, 0, 0, 0, h, b, h};
      break;
    default: return false;
  }
  if (c2 == 0) c2 = h / 2;
  if (c3 == 0) c3 = b / 2;
  if (!(h > 0 && b > 0 && c2 > 0 && c2 < h && c3 > 0 && c3 < b)) return false;
  p.T = T;
  p.steel_shape = code;
  const double V[4] = {sp.I33 / c2, sp.I33 / (h - c2), sp.I22 / c3, sp.I22 / (b - c3)};
  for (int k = 0; k < 4; ++k) p.V[static_cast<size_t>(k)] = p.V[static_cast<size_t>(k + 4)] = V[k];
  p.Aa = {sp.A, sp.A};
  p.Ii = {sp.I33, sp.I22, 0, 0};
  p.Jt = sp.J;
  p.S = {0, 0, 0, 0};
  return true;
}

void read_material(const DataLine& l, int unit, Material& mat, bool& has, double& grade) {
  double v = 0;
  grade = 0;
  check_material_values(l);
  if (l.reals("U", &v, 1) > 0) grade = v;
  if (l.reals("E", &v, 1) > 0) mat.E = v;
  if (l.reals("G", &v, 1) > 0) mat.G = v;
  if (l.reals("W", &v, 1) > 0) mat.weight = v;
  if (l.reals("M", &v, 1) > 0) mat.density = v;
  if (l.reals("C", &v, 1) > 0) mat.alpha = v;
  has = l.has("E") || l.has("U") || l.has("G") || l.has("W") || l.has("C");
  if (mat.E <= 0 && grade > 1) mat.E = DMaterial::GetElasticModuleFromConcret(grade, unit);
}

void read_property(const DataLine& l, FrameGroup& g, int unit, Property& p) {
  // The material text, and per group kind the section text (the steel check reads the steel keys of
  // SFRAME lines as well; the member force programs read the section moduli Q= and the stress points
  // X= Y= of FRAME and SFRAME lines).
  l.known_keys(g.name.c_str(), g.type == 30  ? schema::kSteelProperty
                               : g.type == 7 ? schema::kTaperProperty
                                             : schema::kFrameProperty);
  const std::string where = g.name + " property line " + std::to_string(p.number);
  const std::string where_zh = g.name + " 的第 " + std::to_string(p.number) + " 号特性行";
  double grade = 0;
  if (g.type == 30) {
    // Steel text first, material text after the four values of L=.
    size_t cut = l.end_of_values("L", 4);
    DataLine steel = cut == std::string::npos ? l : l.slice(0, cut);
    DataLine matl = cut == std::string::npos ? DataLine{} : l.slice(cut, l.text.size());
    // Each part's keys are read from that part alone: a material key before the values of L= (or on a
    // line without L=) and a section key after them would be passed over, and the member would run
    // with a modulus or a section it was not given.
    for (const std::string& k : steel.line.keys())
      if (k == "U" || k == "E" || k == "G" || k == "W" || k == "M")
        core_stop_at(l, "CORE-24",
                     where + ": " + k +
                         "= Stands Before The Four Values Of L=; The Material Keys (U= E= G= W= M= C=) "
                         "Are Expected After Them",
                     where_zh + ": " + k + "= 位于 L= 的四个值之前; 材料关键字 (U= E= G= W= M= C=) 应在其后");
    for (const std::string& k : matl.line.keys())
      if (k == "J" || k == "H" || k == "K" || k == "V" || k == "A" || k == "I" || k == "F" || k == "S" || k == "T" ||
          k == "Z")
        core_stop_at(l, "CORE-24",
                     where + ": " + k + "= Stands After The Four Values Of L=; The Section Keys Are Expected Before L=",
                     where_zh + ": " + k + "= 位于 L= 的四个值之后; 截面关键字应在 L= 之前");
    p.steel = true;
    if (steel.has("Z")) {
      const std::string z = steel.word("Z");
      if (!designated_steel(z, unit, p))
        core_stop_at(l, "CORE-06",
                     "Steel designation \"" + z + "\" of " + where +
                         " does not give area, inertias and torsion constant; give the section values",
                     where_zh + " 的钢截面型号 \"" + z + "\" 无法给出面积、惯性矩和扭转常数, 请给出截面参数");
    } else {
      int iv[3] = {0, 0, 0};
      steel.ints("K", iv, 3);
      p.steel_shape = iv[0];
      steel.reals("T", p.T.data(), 7);
      steel.reals("V", p.V.data(), 8);
      steel.reals("A", p.Aa.data(), 2);
      steel.reals("I", p.Ii.data(), 4);
      steel.reals("F", p.F.data(), 3);
      steel.reals("S", p.S.data(), 4);
      steel.reals("J", &p.Jt, 1);
    }
    int h[2] = {0, 0};
    if (steel.ints("H", h, 2) > 0 && h[0] >= 1 && h[0] <= 4) p.grade_code = h[0];
    p.at_i.A = p.Aa[0];
    p.at_i.I33 = p.Ii[0];
    p.at_i.I22 = p.Ii[1];
    p.at_i.J = p.Jt;
    p.at_i.As2 = p.S[0];
    p.at_i.As3 = p.S[1];
    read_material(matl, unit, p.mat, p.has_material, grade);
    const double s = force_per_kN(unit) / (length_per_m(unit) * length_per_m(unit));
    if (p.mat.E <= 0) p.mat.E = 2.06e8 * s;
    if (p.mat.G <= 0) p.mat.G = p.has_material && l.has("G") ? p.mat.G : (p.has_material ? p.mat.E / 2.0 : 7.9e7 * s);
  } else if (g.type == 7) {
    double bi[3] = {0, 0, 0}, di[3] = {0, 0, 0}, bj[3] = {0, 0, 0}, dj[3] = {0, 0, 0};
    const int nb = l.reals("BI", bi, 3), nd = l.reals("DI", di, 3);
    l.reals("BJ", bj, 3);
    l.reals("DJ", dj, 3);
    p.tapered = true;
    if (nb >= 1 && nd == 1) {
      p.shape = 1;
      p.dims_i = {di[0], bi[0], 0, 0, 0, 0};
      p.dims_j = {dj[0], bj[0], 0, 0, 0, 0};
    } else if (nb == 3) {
      p.shape = 2;
      p.dims_i = {bi[0], bi[1], bi[2], di[0], di[1], di[2]};
      p.dims_j = {bj[0], bj[1], bj[2], dj[0], dj[1], dj[2]};
    } else if (nb == 2 && nd == 2) {
      p.shape = 3;
      p.dims_i = {bi[0], bi[1], di[0], di[1], 0, 0};
      p.dims_j = {bj[0], bj[1], dj[0], dj[1], 0, 0};
    } else if (nb == 2) {
      p.shape = 7;
      p.dims_i = {bi[1], bi[0], 0, 0, 0, 0};
      p.dims_j = {bj[1], bj[0], 0, 0, 0, 0};
    }
    if (!shape_properties(p.shape, p.dims_i, p.at_i) || !shape_properties(p.shape, p.dims_j, p.at_j))
      core_stop_at(l, "CORE-06", "Section of " + where + " cannot be used", where_zh + " 的截面数据无法使用");
    read_material(l, unit, p.mat, p.has_material, grade);
  } else {
    if (l.has("N")) {
      l.ints("N", &p.shape, 1);
      std::array<double, 6> B{};
      l.reals("B", B.data(), 6);
      p.dims_i = p.dims_j = B;
      if (!shape_properties(p.shape, B, p.at_i)) {
        const kavel::SectionShape* shape = kavel::FindSectionShape(p.shape);
        if (shape && !shape->analysed)
          core_stop_at(l, "CORE-06",
                       "Section shape " + std::to_string(p.shape) + " of " + where +
                           " has principal axes turned from the member's axes; give A= I= J= about the principal "
                           "axes and turn the member's local axes to them",
                       where_zh + " 的截面形状 " + std::to_string(p.shape) +
                           " 的主轴与构件局部坐标轴不重合; 请按主轴给出 A= I= J=, 并使局部坐标轴沿主轴");
        core_stop_at(l, "CORE-06",
                     "Section shape " + std::to_string(p.shape) + " of " + where +
                         " cannot be used: its dimensions make no section",
                     where_zh + " 的截面形状 " + std::to_string(p.shape) + " 的尺寸构不成截面");
      }
    } else {
      double i2[2] = {0, 0}, s2[2] = {0, 0};
      l.reals("A", &p.at_i.A, 1);
      l.reals("J", &p.at_i.J, 1);
      l.reals("I", i2, 2);
      l.reals("S", s2, 2);
      p.at_i.I33 = i2[0];
      p.at_i.I22 = i2[1];
      p.at_i.As2 = s2[0];
      p.at_i.As3 = s2[1];
      p.dims_i = p.dims_j = {p.at_i.A, p.at_i.J, i2[0], i2[1], s2[0], s2[1]};
    }
    read_material(l, unit, p.mat, p.has_material, grade);
  }
  if (!p.tapered) p.at_j = p.at_i;
  if (p.mat.G <= 0) p.mat.G = p.mat.E / 2.0;
  if (p.mat.E <= 0) core_stop_at(l, "CORE-07", where + " has no elastic modulus", where_zh + " 没有弹性模量");
  if (p.at_i.A <= 0 || p.at_j.A <= 0)
    core_stop_at(l, "CORE-07", where + " has no section area", where_zh + " 没有截面面积");
}

// The load keys of the load line in data-file order and the element-file type code of each.
struct LoadKey {
  const alib::schema::Keyword* key;
  int type;
};
constexpr LoadKey kLoadKeys[] = {
    {&schema::kFrameLoad["PX"], 13},  {&schema::kFrameLoad["PY"], 14},  {&schema::kFrameLoad["PZ"], 15},
    {&schema::kFrameLoad["P1"], 16},  {&schema::kFrameLoad["P2"], 17},  {&schema::kFrameLoad["P3"], 18},
    {&schema::kFrameLoad["MXX"], 7},  {&schema::kFrameLoad["MYY"], 8},  {&schema::kFrameLoad["MZZ"], 9},
    {&schema::kFrameLoad["M11"], 10}, {&schema::kFrameLoad["M22"], 12}, {&schema::kFrameLoad["M33"], 11},
    {&schema::kFrameLoad["FX"], 1},   {&schema::kFrameLoad["FY"], 2},   {&schema::kFrameLoad["FZ"], 3},
    {&schema::kFrameLoad["F1"], 4},   {&schema::kFrameLoad["F2"], 5},   {&schema::kFrameLoad["F3"], 6}};

void read_load(const DataLine& l, const FrameGroup& g, MemberLoad& ld) {
  l.known_keys(g.name.c_str(), schema::kFrameLoad);
  double t[3] = {0, 0, 0};
  if (l.reals("T", t, 3) >= 0) {
    ld.t1 = t[0];
    ld.t2 = t[1];
    ld.t3 = t[2];
  }
  std::vector<double> v(1024);
  for (const LoadKey& k : kLoadKeys) {
    const int n = l.reals(k.key->name(), v.data(), static_cast<int>(v.size()));
    if (n < 2) continue;
    LoadItem it;
    it.type = k.type;
    it.pv.assign(v.begin(), v.begin() + (n / 2) * 2);
    ld.items.push_back(it);
  }
}

// A cable line after the load records: "k D=start middle end T=tension L=length".
Cable read_cable(const DataLine& l, const FrameGroup& g) {
  l.known_keys(g.name.c_str(), schema::kFrameCable);
  Cable c;
  l.leading(&c.number, 1);
  l.reals("D", c.sag, 3);
  l.reals("T", &c.tension, 1);
  l.reals("L", &c.length, 1);
  const std::string k = std::to_string(c.number);
  if (!(c.length > 0) || c.tension < 0)
    core_stop_at(l, "CORE-07", g.name + " cable " + k + " needs a length L= above zero and a tension T= not below zero",
                 g.name + " 钢索 " + k + " 的长度 L= 应大于零, 拉力 T= 不应小于零");
  for (const Cable& o : g.cables)
    if (o.number == c.number)
      core_stop_at(l, "CORE-11", g.name + " cable " + k + " is given twice", g.name + " 钢索 " + k + " 重复");
  return c;
}

// MPL=: per cable on the member its number and the distances of ends I and J from the cable's start,
// which must lie on the cable and span the member's length L.
void read_member_cables(const DataLine& l, const FrameGroup& g, double L, Member& e, const std::string& who,
                        const std::string& who_zh) {
  std::vector<double> v(3 * 1024);
  const int n = l.reals("MPL", v.data(), static_cast<int>(v.size()));
  if (n % 3 != 0)
    core_stop_at(l, "CORE-25",
                 who + ": MPL= takes per cable its number and the distances of ends I and J from its start",
                 who_zh + ": MPL= 应对每根钢索给出钢索号及 I 端、J 端距钢索始端的距离");
  for (int k = 0; k < n; k += 3) {
    size_t c = 0;
    while (c < g.cables.size() && g.cables[c].number != v[k]) ++c;
    char num_[32];
    std::snprintf(num_, sizeof num_, "%.10g", v[k]);  // any value: a bad number is named, not cast
    const std::string num = num_;
    if (c == g.cables.size())
      core_stop_at(l, "CORE-09", "Cable " + num + " of " + who + " is not among the cable lines of " + g.name,
                   who_zh + " 的钢索 " + num + " 不在 " + g.name + " 的钢索表中");
    const Cable& cb = g.cables[c];
    const double pi = v[k + 1], pj = v[k + 2], tol = 1e-4 * (cb.length + L);
    if (std::fabs(std::fabs(pj - pi) - L) > tol || std::min(pi, pj) < -tol || std::max(pi, pj) > cb.length + tol)
      core_stop_at(l, "CORE-25",
                   who + ": cable " + num + " does not run along the member (ends at " + std::to_string(pi) + " and " +
                       std::to_string(pj) + " of its length " + std::to_string(cb.length) + ")",
                   who_zh + ": 钢索 " + num + " 不沿单元布置 (两端位于钢索 " + std::to_string(pi) + " 和 " +
                       std::to_string(pj) + " 处, 钢索长 " + std::to_string(cb.length) + ")");
    e.cables.push_back({static_cast<int>(c), pi, pj});
  }
}

void read_member(const DataLine& l, FrameGroup& g, Model& m, Member& e) {
  l.known_keys(g.name.c_str(), g.type == 30 ? schema::kSteelMember : schema::kFrameMember);
  int lead[3] = {0, 0, 0};
  l.leading(lead, 3);
  e.number = lead[0];
  e.node_i = lead[1];
  e.node_j = lead[2];
  e.line_no = l.line_no;
  const std::string who = g.name + " member " + std::to_string(e.number);
  const std::string who_zh = g.name + " 单元 " + std::to_string(e.number);
  check_node(m, e.node_i, who, l);
  check_node(m, e.node_j, who, l);
  l.ints("M", &e.prop, 1);
  if (e.prop < 1 || e.prop > g.nprop)
    core_stop_at(
        l, "CORE-03",
        "Property line " + std::to_string(e.prop) + " of " + who + " does not exist (the group gives lines 1 to " +
            std::to_string(g.nprop) + ")",
        who_zh + " 的特性行 " + std::to_string(e.prop) + " 不存在 (本组特性行为 1 至 " + std::to_string(g.nprop) + ")");
  double d[3] = {0, 0, 0};
  for (int k : {2, 3, 0, 1}) {
    const std::string key = "DIR" + std::to_string(k);
    if (l.reals(key.c_str(), d, 3) >= 0) {
      e.axis_kind = k;
      e.axis_vec = {d[0], d[1], d[2]};
      break;
    }
  }
  l.ints("T", &e.out_sections, 1);
  double ez[2] = {0, 0};
  l.reals("E", ez, 2);
  e.rigid_i = ez[0];
  e.rigid_j = ez[1];
  l.reals("ECC", e.ecc.data(), 4);
  l.reals("R", e.release.data(), 6);
  l.reals("EGRF", &e.stiff_factor, 1);
  l.ints("ACT", &e.stage, 1);
  std::vector<int> ll(m.cases, 0);
  if (l.ints("L", ll.data(), m.cases) >= 0)
    e.loads = ll;
  else
    e.loads.assign(m.cases, 0);
  for (int c = 0; c < m.cases; ++c)
    if (e.loads[c] < 0 || e.loads[c] > g.nload)
      core_stop_at(l, "CORE-09",
                   "Load record " + std::to_string(e.loads[c]) + " of " + who +
                       " does not exist (the group gives 0 to " + std::to_string(g.nload) + ")",
                   who_zh + " 的荷载 " + std::to_string(e.loads[c]) + " 不存在 (本组荷载为 0 至 " +
                       std::to_string(g.nload) + ")");
  const Vec3& a = m.node[e.node_i].xyz;
  const Vec3& b = m.node[e.node_j].xyz;
  const double L =
      std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
  if (L < 1e-9) core_stop_at(l, "CORE-04", who + " has zero length", who_zh + " 的长度为零");
  if (e.rigid_i < 0 || e.rigid_j < 0 || e.rigid_i + e.rigid_j >= L * (1.0 - 1e-9))
    core_stop_at(l, "CORE-10", who + " has rigid zones as long as the member", who_zh + " 的刚域长度不小于单元长度");
  if (l.has("MPL")) read_member_cables(l, g, L, e, who, who_zh);
}

void read_group(const Segment& s, int type, Model& m) {
  FrameGroup g;
  g.name = type == 3 ? "FRAME" : type == 30 ? "SFRAME" : "VFRAME";
  g.type = type;
  if (s.lines.empty()) return;
  const DataLine& h = s.lines[0];
  h.known_keys(g.name.c_str(), type == 30 ? schema::kSteelHead : schema::kFrameHead);
  int lead[3] = {0, 0, 0};
  h.leading(lead, 3);
  g.nprop = lead[0];
  g.nload = lead[1];
  g.maxpts = lead[2];
  int z = 0;
  if (h.ints("Z", &z, 1) > 0 && z == -1) g.self_weight = true;
  h.ints("PRE", &g.ncable, 1);
  size_t i = 1;
  auto need = [&](int count, const char* what) {
    if (i + count > s.lines.size())
      core_stop("CORE-01", g.name + " holds fewer " + what + " lines than its header gives",
                g.name + " 的" + what + "行数少于头行给出的数目");
  };
  need(g.nprop, "property");
  for (int k = 0; k < g.nprop; ++k, ++i) {
    Property p;
    p.number = k + 1;
    read_property(s.lines[i], g, m.unit, p);
    // Self-weight comes from W= alone: a material given its density but no unit weight (a steel
    // entered as M=7.85) would carry its mass and weigh nothing.
    if (g.self_weight && p.mat.density > 0 && p.mat.weight <= 0)
      m.warnings.push_back(g.name + " property line " + std::to_string(p.number) +
                           " gives a density (M=) but no unit weight (W=): its members have mass but no self-weight");
    g.props.push_back(p);
  }
  need(g.nload, "load");
  for (int k = 0; k < g.nload; ++k, ++i) {
    MemberLoad ld;
    ld.number = k + 1;
    read_load(s.lines[i], g, ld);
    g.loads.push_back(ld);
  }
  if (g.ncable > 0) {
    need(g.ncable, "cable");
    for (int k = 0; k < g.ncable; ++k, ++i) g.cables.push_back(read_cable(s.lines[i], g));
    // P=: the load cases the cables pull in (a 1 for the prestress case); without it, case 1.
    g.prestress.assign(m.cases, 0.0);
    if (h.reals("P", g.prestress.data(), m.cases) < 0) g.prestress[0] = 1.0;
  }
  std::set<int> seen;
  for (; i < s.lines.size(); ++i) {
    Member e;
    int lead1 = 0;
    if (s.lines[i].leading(&lead1, 1) < 1 || lead1 < 1) continue;
    read_member(s.lines[i], g, m, e);
    if (!seen.insert(e.number).second)
      core_stop_at(s.lines[i], "CORE-11", g.name + " member " + std::to_string(e.number) + " is given twice",
                   g.name + " 单元 " + std::to_string(e.number) + " 重复");
    g.members.push_back(e);
  }
  if (!g.members.empty()) m.groups.push_back(std::move(g));
}

}  // namespace

void read_frame_segment(const Segment& s, Model& m) {
  const int type = s.name == "FRAME" ? 3 : s.name == "SFRAME" ? 30 : 7;
  const size_t before = m.groups.size();
  read_group(s, type, m);
  if (m.groups.size() > before) m.elements.push_back(std::make_shared<FrameElements>(before, m.groups.back()));
}

void read_nodes_and_controls(const DataFile& df, Model& m) {
  read_system(df, m);
  read_joints(df, m);
  read_node_segments(df, m);
  read_eigen(df, m);
}

void finish_model(const DataFile& df, Model& m) {
  if (!m.springs.empty()) m.elements.push_back(std::make_shared<SpringElements>(m));
  for (int n = 1; n <= m.nodes; ++n) {
    const int mn = m.node[n].master;
    if (mn > 0 && m.node[mn].master > 0)
      core_stop("CORE-02", fmt("Master node %d is itself tied to another master", mn),
                fmt("主节点 %d 又从属于其它主节点", mn));
  }
  df.stop_on_bad_lines();
}

}  // namespace kcore
