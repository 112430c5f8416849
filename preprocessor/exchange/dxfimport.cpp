// dxfimport: pre-scan, entity read, block attributes, storeys, rectangular columns and the
// classification of faces into walls and shells.
#include "exchange/dxfimport.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "kavellib/kavelfunc.h"

namespace {
// Turns the text of a DXF file into records of beams, columns, walls and shells plus the storeys
// they imply. ImportDxf loads the file and hands it to ImportDxfText, which walks the same text
// three times with one DxfGroupReader: to count entities, to read them within those counts, and to
// take properties from blocks that repeat an entity's geometry. The collected lists are then
// worked on in place: storeys are found and shifted to start at zero, column outlines are joined,
// and faces are sorted into walls and shells. These steps depend on their order, since each uses
// the coordinates and lists the previous one left. Questions and messages go through the callbacks
// of the options.
const int kMaxStoreys = 199;

bool IEq(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes above 127 would give where char is signed.
  for (size_t i = 0; i < n; ++i)
    if (std::toupper((unsigned char)a[i]) != std::toupper((unsigned char)b[i])) return false;
  return true;
}
// Text that is not a number reads as 0 rather than as an error.
double Num(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

enum Category { kBeam, kOutline, kColumn, kWall, kFace };

// What one reading pass gathers. The outlines are the level segments on layer COLUMN; they do not
// reach the result themselves but are joined in fours into entries of columns.
struct Collected {
  std::vector<DxfBeamRecord> beams, outlines, walls;
  std::vector<DxfColumnRecord> columns;
  std::vector<DxfFaceRecord> faces;
};

// The sizes limit how much ReadEntities stores, for the ENTITIES section and for each block alike.
// structural is set by anything counted on layer COLUMN or WALL and decides whether storeys are
// looked for at all.
struct Counts {
  size_t beams = 0, outlines = 0, columns = 0, walls = 0, faces = 0;
  bool structural = false;
};

// Reads the groups of one entity up to the next code 0; the code 0 group read last is handed back
// through pending.
struct EntityReader {
  DxfGroupReader& r;
  // There is room for one group only: a second PushBack before the next call of Next would
  // overwrite the first.
  int pendingCode = -1;
  std::string pendingValue;
  bool has = false;
  bool Next(int& code, std::string& v) {
    if (has) {
      code = pendingCode;
      v = pendingValue;
      has = false;
      return true;
    }
    return r.Next(code, v);
  }
  void PushBack(int code, const std::string& v) {
    pendingCode = code;
    pendingValue = v;
    has = true;
  }
};

// Classifies a segment by layer and height: outline side, wall or beam.
Category Classify(const std::string& layer, double z1, double z2, double vs) {
  // A segment counts as level when its ends differ by less than vs. A line on layer COLUMN running
  // from z = 0 to z = 3 is therefore filed with the beams, not with the outlines.
  bool level = std::fabs(z1 - z2) < vs;
  if (level && IEq(layer, "COLUMN")) return kOutline;
  if (level && IEq(layer, "WALL")) return kWall;
  return kBeam;
}

// Files a segment a-b of a layer under its category (Classify), while that list has room.
void AddSegment(Collected& c, const Counts& cap, double vs, const std::string& layer, const DxfPoint& a,
                const DxfPoint& b) {
  Category k = Classify(layer, a.z, b.z, vs);
  DxfBeamRecord r{a, b, layer, {}};
  if (k == kOutline && c.outlines.size() < cap.outlines)
    c.outlines.push_back(r);
  else if (k == kWall && c.walls.size() < cap.walls)
    c.walls.push_back(r);
  else if (k == kBeam && c.beams.size() < cap.beams)
    c.beams.push_back(r);
}

// Reads the entities of a section (ENTITIES, or one BLOCK up to ENDBLK) into c, each category at
// most its count. With attrs, TEXT and MTEXT give the block's property values.
void ReadEntities(EntityReader& er, Collected& c, const Counts& cap, double vs, const char* endValue,
                  DxfProperties* attrs) {
  int code;
  std::string v;
  while (er.Next(code, v)) {
    if (code != 0) continue;
    // An end marker is consumed here and not pushed back, so the reader holds no pending group on
    // return and can be dropped without losing one.
    if (v == endValue || v == "ENDSEC" || v == "EOF") return;
    if (v == "CIRCLE" || v == "LINE" || v == "3DFACE" || v == "TEXT" || v == "MTEXT") {
      std::string type = v, layer, text;
      double g[4][3] = {};
      bool seen[4][3] = {}, haveLayer = false, haveText = false;
      while (er.Next(code, v)) {
        if (code == 0) {
          er.PushBack(code, v);
          break;
        }
        if (code == 8) {
          layer = v;
          haveLayer = true;
        } else if (code == 1) {
          text = v;
          // Code 1 carries the text string; it matters only for TEXT and MTEXT read with attrs.
          haveText = true;
        } else if (code >= 10 && code <= 33 && code % 10 <= 3) {
          // The last digit of the code is the point and the tens are the axis: code 21 gives k = 1
          // and axis = 1, the y of the second point; code 33 gives the z of the fourth.
          int k = code % 10, axis = code / 10 - 1;
          g[k][axis] = Num(v);
          seen[k][axis] = true;
        }
      }
      // A point is used only when all three coordinates were present, so a missing one is not
      // mistaken for the 0 that g starts with.
      auto all = [&](int k) { return seen[k][0] && seen[k][1] && seen[k][2]; };
      auto pt = [&](int k) { return DxfPoint{g[k][0], g[k][1], g[k][2]}; };
      if (type == "CIRCLE") {
        if (haveLayer && IEq(layer, "COLUMN") && all(0) && c.columns.size() < cap.columns)
          c.columns.push_back({pt(0), layer, {}});
      } else if (type == "LINE") {
        if (haveLayer && all(0) && all(1)) AddSegment(c, cap, vs, layer, pt(0), pt(1));
      } else if (type == "3DFACE") {
        if (haveLayer && all(0) && all(1) && all(2) && all(3) && !IEq(layer, "WALLHOLE") &&
            c.faces.size() < cap.faces) {
          DxfFaceRecord f;
          for (int k = 0; k < 4; ++k) f.c[k] = pt(k);
          f.layer = layer;
          c.faces.push_back(f);
        }
      } else if (attrs && haveText) {
        // Attribute text: ':' and ';' read as blanks, then each key followed by its value(s).
        for (char& ch : text)
          if (ch == ':' || ch == ';') ch = ' ';
        auto d1 = [&](const char* key, double& out) {
          std::string k1 = std::string(key) + "=";
          double x;
          // The form with the equals sign is tried first, then the bare key. When neither yields a
          // number the property keeps its value, so several texts of one block can add up to one
          // set.
          if (ExtractDoubles(text.c_str(), 1, k1.c_str(), &x) == 1 || ExtractDoubles(text.c_str(), 1, key, &x) == 1)
            out = x;
        };
        d1("U", attrs->U);
        d1("E", attrs->E);
        d1("G", attrs->G);
        d1("W", attrs->W);
        d1("M", attrs->M);
        d1("T", attrs->T);
        int n;
        if (ExtractInts(text.c_str(), 1, "N=", &n) == 1 || ExtractInts(text.c_str(), 1, "N", &n) == 1) attrs->N = n;
        double b[6];
        int nb = ExtractDoubles(text.c_str(), 6, "B=", b);
        if (nb == 0) nb = ExtractDoubles(text.c_str(), 6, "B", b);
        for (int i = 0; i < nb; ++i) attrs->B[i] = b[i];
      }
    } else if (v == "POLYLINE") {
      std::string layer;
      bool haveLayer = false, ended = false;
      int flags = 0;
      std::vector<DxfPoint> verts;
      while (!ended && er.Next(code, v)) {
        if (code == 8) {
          layer = v;
          haveLayer = true;
        } else if (code == 70)
          flags = std::atoi(v.c_str());
        else if (code == 0) {
          if (v == "SEQEND") {
            ended = true;
            break;
          }
          if (v != "VERTEX") {
            er.PushBack(code, v);
            break;
          }
          if (!haveLayer) {
            ended = true;
            break;
          }  // vertices before the layer end the polyline
          DxfPoint p;
          // Reads one vertex up to the next code 0, which goes back to the reader so that the loop
          // around it sees the next VERTEX or SEQEND.
          while (er.Next(code, v)) {
            if (code == 0) {
              er.PushBack(code, v);
              break;
            }
            if (code == 10)
              p.x = Num(v);
            else if (code == 20)
              p.y = Num(v);
            else if (code == 30)
              p.z = Num(v);
          }
          verts.push_back(p);
        }
      }
      if (!haveLayer) continue;
      auto add = [&](const DxfPoint& a, const DxfPoint& b) { AddSegment(c, cap, vs, layer, a, b); };
      for (size_t i = 1; i < verts.size(); ++i) add(verts[i - 1], verts[i]);
      if (flags && verts.size() > 1) add(verts.back(), verts.front());
    }
  }
}

bool Same(const DxfPoint& a, const DxfPoint& b, double hs) {
  return std::fabs(a.x - b.x) < hs && std::fabs(a.y - b.y) < hs && std::fabs(a.z - b.z) < hs;
}

// Copies only values above 0.00001, so a property the block does not give leaves the record's
// earlier value alone. section admits the kind N and the dimensions B, thickness admits T; the
// other five are offered in either case.
void Store(DxfProperties& to, const DxfProperties& from, bool section, bool thickness) {
  auto put = [](double& d, double s) {
    if (s > 0.00001) d = s;
  };
  put(to.U, from.U);
  put(to.E, from.E);
  put(to.G, from.G);
  put(to.W, from.W);
  put(to.M, from.M);
  if (thickness) put(to.T, from.T);
  if (section) {
    if (from.N > 0) to.N = from.N;
    for (int i = 0; i < 6; ++i) put(to.B[i], from.B[i]);
  }
}

// Reorders the six section dimensions by the section kind.
void ReorderB(DxfProperties& p) {
  double* B = p.B;
  switch (p.N) {
    case 1:
    case 5:
    case 7:
    case 9:
    case 10: std::swap(B[0], B[1]); break;
    // Three dimensions rotate along with the second: {1, 2, 3, 4, 5, 6} becomes {1, 4, 2, 5, 3,
    // 6}. The saved b2 is needed because B[1] is overwritten first.
    case 2: {
      double b2 = B[1];
      B[1] = B[3];
      B[3] = B[4];
      B[4] = B[2];
      B[2] = b2;
      break;
    }
    case 3:
    case 4: std::swap(B[1], B[2]); break;
    default: break;
  }
}
}  // namespace

// ---------------------------------------------------------------- groups

bool DxfGroupReader::Line(std::string& out) {
  if (m_pos >= m_n) return false;
  const char* s = m_d + m_pos;
  const char* e = static_cast<const char*>(std::memchr(s, '\n', m_n - m_pos));
  // The last line may lack a line feed and then runs to the end of the data. A carriage return
  // before the line feed is dropped, since values are compared as whole strings such as
  // "ENTITIES".
  size_t len = e ? (size_t)(e - s) : m_n - m_pos;
  out.assign(s, len);
  m_pos += len + (e ? 1 : 0);
  if (!out.empty() && out.back() == '\r') out.pop_back();
  return true;
}

bool DxfGroupReader::Next(int& code, std::string& value) {
  std::string c;
  for (;;) {
    // Groups are pairs of lines, and both are read before the code is checked. A bad code thus
    // drops a whole pair and keeps the following lines in step.
    if (!Line(c)) return false;
    if (!Line(value)) return false;
    const char* p = c.c_str();
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    if (end == p || v < -32768 || v > 32767) continue;  // not a group code: skipped with its value
    code = (int)v;
    return true;
  }
}

int AddDistinctValue(std::vector<double>& list, double value, double spacing) {
  if ((int)list.size() >= kMaxStoreys) return 0;
  for (size_t i = 0; i < list.size(); ++i)
    if (std::fabs(list[i] - value) < spacing) return (int)i + 1;
  auto it = std::lower_bound(list.begin(), list.end(), value);
  // The place is taken before the insertion, which may move the storage and invalidate the
  // iterator.
  size_t pos = (size_t)(it - list.begin());
  list.insert(it, value);
  return (int)pos + 1;
}

// ---------------------------------------------------------------- import

DxfImportResult ImportDxfText(const std::string& text, const DxfImportOptions& opt) {
  DxfImportResult res;
  res.opened = true;
  const double vs = opt.verticalSpacing, hs = opt.horizontalSpacing;
  // Without a callback every question counts as answered with yes, including the one about
  // clearing the model.
  auto ask = [&](const char* q) { return opt.askYesNo ? opt.askYesNo(q) : true; };
  auto say = [&](const char* t) {
    if (opt.message) opt.message(t);
  };
  auto status = [&](const char* t) {
    if (opt.status) opt.status(t);
  };
  DxfGroupReader r(text.data(), text.size());
  int code;
  std::string v;

  // Pre-scan: counts of each category (upper bounds of the read) and the structural layers.
  status("正在预扫描...");
  Counts cnt;
  while (r.Next(code, v))
    if (v == "ENTITIES") break;
  {
    EntityReader er{r, -1, std::string(), false};
    while (er.Next(code, v)) {
      if (code != 0) continue;
      if (v == "ENDSEC" || v == "EOF") break;
      if (v == "CIRCLE") {
        while (er.Next(code, v)) {
          if (code == 0) {
            er.PushBack(code, v);
            break;
          }
          if (code == 8) {
            if (IEq(v, "COLUMN")) {
              ++cnt.columns;
              cnt.structural = true;
            }
            break;
          }
        }
      } else if (v == "LINE") {
        std::string layer;
        double z1 = 0, z2 = 0;
        int seen = 0;
        // Layer and both heights are all that Classify needs; the remaining groups of the line are
        // passed over by the outer loop, which waits for the next code 0.
        while (seen < 3 && er.Next(code, v)) {
          if (code == 0) {
            er.PushBack(code, v);
            break;
          }
          if (code == 8) {
            layer = v;
            ++seen;
          } else if (code == 30) {
            z1 = Num(v);
            ++seen;
          } else if (code == 31) {
            z2 = Num(v);
            ++seen;
          }
        }
        Category k = Classify(layer, z1, z2, vs);
        if (IEq(layer, "COLUMN") || IEq(layer, "WALL")) cnt.structural = true;
        (k == kOutline ? cnt.outlines : k == kWall ? cnt.walls : cnt.beams)++;
      } else if (v == "POLYLINE") {
        std::string layer;
        int flags = 0;
        std::vector<double> zs;
        // Vertices carry codes 8, 30 and 70 of their own. The flag keeps them from replacing the
        // layer and flags of the polyline, and keeps the polyline's own code 30 from being taken
        // for a vertex height.
        bool inVertex = false;
        while (er.Next(code, v)) {
          if (code == 0) {
            if (v == "SEQEND") break;
            if (v == "VERTEX") {
              inVertex = true;
              zs.push_back(0);
              continue;
            }
            er.PushBack(code, v);
            break;
          }
          if (code == 8 && !inVertex)
            layer = v;
          else if (code == 70 && !inVertex)
            flags = std::atoi(v.c_str());
          else if (code == 30 && inVertex)
            zs.back() = Num(v);
        }
        if (IEq(layer, "COLUMN") || IEq(layer, "WALL")) cnt.structural = true;
        auto add = [&](double a, double b) {
          Category k = Classify(layer, a, b, vs);
          (k == kOutline ? cnt.outlines : k == kWall ? cnt.walls : cnt.beams)++;
        };
        for (size_t i = 1; i < zs.size(); ++i) add(zs[i - 1], zs[i]);
        if (flags && zs.size() > 1) add(zs.back(), zs.front());
      } else if (v == "3DFACE") {
        while (er.Next(code, v)) {
          if (code == 0) {
            er.PushBack(code, v);
            break;
          }
          if (code == 8) {
            if (IEq(v, "WALL")) cnt.structural = true;
            // WALLHOLE faces are left out here just as in ReadEntities, so the count matches what
            // is read.
            if (!IEq(v, "WALLHOLE")) ++cnt.faces;
            break;
          }
        }
      }
    }
  }
  res.structuralLayers = cnt.structural;

  // Entity read.
  status("正在读入实体...");
  r.Rewind();
  Collected c;
  while (r.Next(code, v))
    if (v == "ENTITIES") break;
  {
    EntityReader er{r, -1, std::string(), false};
    ReadEntities(er, c, cnt, vs, "ENDSEC", nullptr);
  }

  // Block attributes.
  status("正在读入属性...");
  // This pass must come before the storey shift below: block geometry is compared in the file's
  // own coordinates, and shifted entities would no longer match.
  r.Rewind();
  while (r.Next(code, v)) {
    if (v != "BLOCK") continue;
    EntityReader er{r, -1, std::string(), false};
    Collected local;
    DxfProperties props;
    ReadEntities(er, local, cnt, vs, "ENDBLK", &props);
    ReorderB(props);
    // Ends are compared in order, so a segment drawn the other way round does not match. The first
    // match takes the properties: thickness for walls, section data for beams and outlines.
    auto matchSeg = [&](std::vector<DxfBeamRecord>& list, const DxfBeamRecord& e, bool thickness) {
      for (auto& x : list)
        if (Same(x.p1, e.p1, hs) && Same(x.p2, e.p2, hs)) {
          Store(x.props, props, !thickness, thickness);
          break;
        }
    };
    for (auto& e : local.beams) matchSeg(c.beams, e, false);
    for (auto& e : local.outlines) matchSeg(c.outlines, e, false);
    for (auto& e : local.walls) matchSeg(c.walls, e, true);
    for (auto& e : local.columns)
      for (auto& x : c.columns)
        if (Same(x.p, e.p, hs)) {
          Store(x.props, props, true, false);
          break;
        }
    for (auto& e : local.faces)
      for (auto& x : c.faces) {
        bool all = true;
        for (int k = 0; k < 4; ++k) all = all && Same(x.c[k], e.c[k], hs);
        if (all) {
          Store(x.props, props, false, true);
          break;
        }
      }
  }

  // Storeys.
  std::vector<double> elev;
  bool storeys = false;
  if (cnt.structural) {
    bool full = false;
    // Once the list is full no further heights are added, and the drawing is handled without
    // storeys.
    auto addZ = [&](double z) {
      if (!full && AddDistinctValue(elev, z, vs) == 0) full = true;
    };
    for (auto& b : c.beams) {
      addZ(b.p1.z);
      addZ(b.p2.z);
    }
    for (auto& b : c.outlines) {
      addZ(b.p1.z);
      addZ(b.p2.z);
    }
    for (auto& b : c.walls) {
      addZ(b.p1.z);
      addZ(b.p2.z);
    }
    for (auto& b : c.columns) addZ(b.p.z);
    for (auto& f : c.faces)
      for (auto& p : f.c) addZ(p.z);
    if (full) {
      char msg[128];
      std::snprintf(msg, sizeof msg, "总层数超过%1d, 只能按非分层结构处理!", kMaxStoreys);
      say(msg);
    } else {
      storeys = ask("是否按分层结构模型处理?");
    }
  }
  if (storeys) {
    // The list is ascending, so elev[0] is the lowest level. Heights {-3, 0, 3} give shift = -3
    // and become {0, 3, 6}; all collected points move with them, so they still agree with the
    // list.
    if (!elev.empty() && elev[0] < -vs) {
      res.shift = elev[0];
      for (double& e : elev) e -= res.shift;
      auto sh = [&](DxfPoint& p) { p.z -= res.shift; };
      for (auto& b : c.beams) {
        sh(b.p1);
        sh(b.p2);
      }
      for (auto& b : c.outlines) {
        sh(b.p1);
        sh(b.p2);
      }
      for (auto& b : c.walls) {
        sh(b.p1);
        sh(b.p2);
      }
      for (auto& b : c.columns) sh(b.p);
      for (auto& f : c.faces)
        for (auto& p : f.c) sh(p);
    }
    // The ground is not a storey: {0, 3, 6} becomes {3, 6}, making 3 the top of storey 1. A
    // drawing with nothing but ground level has no storeys left and is imported without them.
    if (!elev.empty() && std::fabs(elev[0]) < vs) elev.erase(elev.begin());
    if (elev.empty()) storeys = false;
  }

  // Rectangular columns from closed outlines of four sides.
  if (storeys) {
    status("正在处理方柱...");
    auto samePlan = [&](const DxfPoint& a, const DxfPoint& b) {
      return std::fabs(a.x - b.x) < hs && std::fabs(a.y - b.y) < hs && std::fabs(a.z - b.z) < vs;
    };
    std::vector<bool> gone(c.outlines.size(), false);
    // Finds an unused side with an end at the given point, returns its other end and marks it
    // used. The sides of an outline may therefore be drawn in any direction and order.
    auto findSide = [&](const DxfPoint& at, size_t self, DxfPoint& other) -> bool {
      for (size_t j = 0; j < c.outlines.size(); ++j) {
        if (gone[j] || j == self) continue;
        if (samePlan(c.outlines[j].p1, at)) {
          other = c.outlines[j].p2;
          gone[j] = true;
          return true;
        }
        if (samePlan(c.outlines[j].p2, at)) {
          other = c.outlines[j].p1;
          gone[j] = true;
          return true;
        }
      }
      return false;
    };
    for (size_t i = 0; i < c.outlines.size(); ++i) {
      if (gone[i]) continue;
      gone[i] = true;
      const DxfBeamRecord& S = c.outlines[i];
      DxfPoint A = S.p1, B = S.p2, C, D, E;
      if (!findSide(B, i, C) || !findSide(C, i, D)) continue;
      // The fourth side joins D and A.
      bool closed = false;
      for (size_t j = 0; j < c.outlines.size(); ++j) {
        if (gone[j]) continue;
        const auto& s = c.outlines[j];
        if ((samePlan(s.p1, D) && samePlan(s.p2, A)) || (samePlan(s.p2, D) && samePlan(s.p1, A))) {
          gone[j] = true;
          closed = true;
          break;
        }
      }
      if (!closed) continue;
      // A and C are opposite corners, so their midpoint is the centre: A (0, 0) and C (4, 6) give
      // (2, 3). Layer and properties come from the side the search started with.
      DxfColumnRecord col{{(A.x + C.x) / 2, (A.y + C.y) / 2, (A.z + C.z) / 2}, S.layer, S.props};
      c.columns.push_back(col);
    }
  }

  // The model's storeys: kept, grown, or to be cleared. Clearing is asked first.
  if (storeys) {
    const auto& old = opt.existingStoreys;
    bool equal = !old.empty();
    // Only the levels both lists have are compared. Existing {3, 6} against {3, 6, 9} counts as
    // equal and asks for a rebuild, whereas a shorter drawing leaves the model's storeys as they
    // are. An empty model counts as different and leads to the question.
    for (size_t i = 0; equal && i < std::min(old.size(), elev.size()); ++i)
      if (std::fabs(old[i] - elev[i]) >= 0.00001) equal = false;
    if (equal) {
      res.rebuildStoreys = elev.size() > old.size();
    } else if (ask("导入的楼层与当前模型的楼层不同，导入将清除当前模型，是否继续?")) {
      res.clearModel = true;
    } else {
      // Without clearing, the drawing is imported as one without storeys.
      storeys = false;
    }
  }
  res.storeyModel = storeys;
  if (storeys) res.storeys = elev;
  res.splitCrossings = ask("是否自动拆分交叉墙梁? 不拆分可以加速单元生成!");

  auto noteLayer = [&](const std::string& l) {
    // Names are cut to 20 bytes before the comparison, so names alike up to there share one entry,
    // in the first spelling met. The records keep the full name.
    std::string name = l.substr(0, 20);
    for (const auto& x : res.layers)
      if (IEq(x, name.c_str())) return;
    res.layers.push_back(name);
  };
  status("正在形成梁柱单元...");
  for (auto& b : c.beams) {
    noteLayer(b.layer);
    res.beams.push_back(b);
  }
  // Columns and wall lines are passed on only in a storey model, unlike beams.
  if (storeys) {
    for (auto& col : c.columns) {
      noteLayer(col.layer);
      res.columns.push_back(col);
    }
    status("正在形成墙单元...");
    for (auto& w : c.walls) {
      noteLayer(w.layer);
      res.walls.push_back({w.p1, w.p2, w.layer, w.props});
    }
  }
  // Faces: a vertical quadrilateral over one storey is a wall in a storey model, else a shell.
  status("正在形成墙单元和板壳单元...");
  // 0 is the ground, i + 1 the level elev[i], and -1 a height on no level, which keeps the face
  // from becoming a wall.
  auto storeyOf = [&](double z) -> int {
    if (std::fabs(z) < vs) return 0;
    for (size_t i = 0; i < elev.size(); ++i)
      if (std::fabs(elev[i] - z) < vs) return (int)i + 1;
    return -1;
  };
  auto samePlanPos = [&](const DxfPoint& a, const DxfPoint& b) {
    return std::fabs(a.x - b.x) < hs && std::fabs(a.y - b.y) < hs;
  };
  for (auto& f : c.faces) {
    noteLayer(f.layer);
    const DxfPoint* P = f.c;
    if (storeys) {
      int s[4];
      for (int k = 0; k < 4; ++k) s[k] = storeyOf(P[k].z);
      bool made = false;
      auto wall = [&](const DxfPoint& a, const DxfPoint& b) {
        res.walls.push_back({a, b, f.layer, f.props});
        made = true;
      };
      // Corners 0-1 and 2-3 are the upright sides here, 0-3 and 1-2 in the other branch. A wall is
      // recorded by its upper edge: corners at z = 0, 0, 3, 3 over a first storey of 3 have levels
      // 0, 0, 1, 1, and the edge from P[2] to P[3] is kept. Level differences other than one leave
      // a shell.
      if (samePlanPos(P[0], P[1]) && samePlanPos(P[2], P[3]) && s[0] >= 0 && s[1] >= 0 && s[0] == s[3] &&
          s[1] == s[2]) {
        if (s[0] == s[1] + 1)
          wall(P[0], P[3]);
        else if (s[1] == s[0] + 1)
          wall(P[1], P[2]);
      } else if (samePlanPos(P[0], P[3]) && samePlanPos(P[1], P[2]) && s[0] >= 0 && s[2] >= 0 && s[0] == s[1] &&
                 s[2] == s[3]) {
        if (s[2] == s[0] + 1)
          wall(P[2], P[3]);
        else if (s[0] == s[2] + 1)
          wall(P[0], P[1]);
      }
      if (made) continue;
    }
    DxfShellRecord sh;
    sh.layer = f.layer;
    sh.props = f.props;
    // Two coinciding corners make a triangle.
    int order[4] = {0, 1, 2, 3}, n = 4;
    if (Same(P[1], P[0], hs)) {
      order[0] = 0;
      order[1] = 2;
      order[2] = 3;
      n = 3;
    } else if (Same(P[1], P[2], hs)) {
      order[0] = 0;
      order[1] = 1;
      order[2] = 3;
      n = 3;
    } else if (Same(P[2], P[3], hs)) {
      order[0] = 0;
      order[1] = 1;
      order[2] = 2;
      n = 3;
    }
    // The kept corners stay in the order of the face; corners tells how many entries of c are
    // filled.
    for (int k = 0; k < n; ++k) sh.c[k] = P[order[k]];
    sh.corners = n;
    res.shells.push_back(sh);
  }
  say("DXF文件处理完毕!");
  return res;
}

DxfImportResult ImportDxf(const char* path, const DxfImportOptions& opt) {
  // Binary mode hands over the bytes unchanged; DxfGroupReader::Line deals with the line ends
  // itself.
  FILE* f = std::fopen(path, "rb");
  if (!f) {
    if (opt.message) {
      char msg[1200];
      std::snprintf(msg, sizeof msg, "无法打开文件：%s", path);
      opt.message(msg);
    }
    return DxfImportResult();
  }
  std::string text;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  return ImportDxfText(text, opt);
}
