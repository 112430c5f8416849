// sectionshapes: the section shapes drawn into their cells.
#include "pictures/sectionshapes.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "gdi/CDC.h"
#include "gdi/gifcoder.h"
#include "kavellib/steelstr.h"

namespace {

constexpr int kConcreteKinds = 11;
// The solid-web types of a user-defined steel section (the steel check's shape codes 1..28).
constexpr int kCustomSolidTypes = 28;
// The four colours of every strip, in palette order.
constexpr COLORREF kPaper = RGB(255, 255, 255), kInk = RGB(0, 0, 0), kConcrete = RGB(200, 200, 200),
                   kSteel = RGB(150, 180, 215), kAxis = RGB(200, 0, 0);

// A shape in cell units: x to the right, y up, the cell's usable square from -1 to 1. Solid
// parts are filled, holes are painted back with the paper afterwards.
struct Ring {
  std::vector<double> xy;  // x0, y0, x1, y1, ...
  bool hole = false;
};
struct Label {
  const char* text;
  double x, y;  // top left of the text
};
struct Shape {
  std::vector<Ring> rings;
  std::vector<Label> labels = {};  // drawn on the large cells only
};

Ring Rect(double x0, double y0, double x1, double y1, bool hole = false) {
  return {{x0, y0, x1, y0, x1, y1, x0, y1}, hole};
}

// An arc band between radii r and R from angle a0 to a1 (degrees, 0 along x, counter-clockwise);
// a whole circle for a full turn.
Ring Band(double r, double R, double a0, double a1) {
  Ring ring;
  const int n = 48;
  for (int i = 0; i <= n; ++i) {
    const double a = (a0 + (a1 - a0) * i / n) * M_PI / 180;
    ring.xy.push_back(R * std::cos(a)), ring.xy.push_back(R * std::sin(a));
  }
  for (int i = n; i >= 0 && r > 0; --i) {
    const double a = (a0 + (a1 - a0) * i / n) * M_PI / 180;
    ring.xy.push_back(r * std::cos(a)), ring.xy.push_back(r * std::sin(a));
  }
  return ring;
}
Ring Disc(double R, bool hole = false) {
  Ring ring = Band(0, R, 0, 360);
  ring.hole = hole;
  return ring;
}

// I shape: top flange width wt and thickness tt, web thickness tw, bottom flange wb and tb,
// height h, centred.
Ring IShape(double wt, double tt, double tw, double wb, double tb, double h) {
  const double y1 = h / 2, y0 = -h / 2;
  return {{-wb / 2, y0, wb / 2,  y0, wb / 2,  y0 + tb, tw / 2,  y0 + tb, tw / 2,  y1 - tt, wt / 2,  y1 - tt,
           wt / 2,  y1, -wt / 2, y1, -wt / 2, y1 - tt, -tw / 2, y1 - tt, -tw / 2, y0 + tb, -wb / 2, y0 + tb}};
}

// Channel opening to the right: height h, flange width b, web tw, flanges tf; left edge at x0.
Ring Channel(double x0, double h, double b, double tw, double tf, bool mirrored = false) {
  const double s = mirrored ? -1 : 1;
  return {{x0, -h / 2, x0 + s * b, -h / 2, x0 + s * b, -h / 2 + tf, x0 + s * tw, -h / 2 + tf, x0 + s * tw, h / 2 - tf,
           x0 + s * b, h / 2 - tf, x0 + s * b, h / 2, x0, h / 2}};
}

Shape ConcreteShape(int kind) {
  switch (kind) {
    case 1: return {{Rect(-0.45, -0.7, 0.45, 0.7)}, {{"h", 0.52, 0.1}, {"b", -0.05, -0.72}}};
    case 2:
      return {{IShape(1.3, 0.3, 0.3, 0.9, 0.35, 1.6)},
              {{"b1", -0.15, 1.3},
               {"d1", 0.68, 0.72},
               {"b2", 0.18, 0.2},
               {"d2", -0.62, 0.2},
               {"d3", 0.5, -0.5},
               {"b3", -0.15, -0.8}}};
    case 3:
      return {{IShape(1.3, 0.35, 0.3, 0.3, 0, 1.6)},
              {{"b1", -0.15, 1.3}, {"d1", 0.68, 0.72}, {"b2", 0.18, -0.3}, {"d2", -0.62, 0}}};
    case 4:
      return {{IShape(0.3, 0, 0.3, 1.3, 0.35, 1.6)},
              {{"b1", 0.18, 0.5}, {"d1", -0.62, 0.3}, {"d2", 0.68, -0.48}, {"b2", -0.15, -0.8}}};
    case 5:
      return {{Rect(-0.6, -0.75, 0.6, 0.75), Rect(-0.4, -0.55, 0.4, 0.55, true)},
              {{"a", -0.05, -0.78}, {"b", 0.66, 0.1}, {"t", -0.25, -0.15}}};
    case 6:
      return {{Channel(-0.55, 1.5, 1.1, 0.25, 0.25)},
              {{"b1", -0.1, 1.3}, {"b2", 0.62, -0.55}, {"h", -0.85, 0.1}, {"t", -0.2, 0.1}}};
    case 7: return {{Disc(0.8), Disc(0.5, true)}, {{"r", -0.05, 0.3}, {"R", 0.6, 0.9}}};
    case 8: return {{Band(0.55, 0.85, 40, 140)}, {{"r", -0.05, 0.5}, {"t", 0.62, 0.8}, {"α", -0.05, 0.0}}};
    case 9:
      return {{Rect(-0.7, -0.15, 0.7, 0.15), Rect(-0.15, -0.75, 0.15, 0.75)},
              {{"b", -0.05, -0.2}, {"h", 0.2, 1.25}, {"t1", 0.4, 0.45}, {"t2", 0.2, -0.4}}};
    case 10:
      return {{Rect(-0.75, 0.55, 0.75, 0.75), Rect(-0.75, -0.75, 0.75, -0.55), Rect(-0.45, -0.55, -0.3, 0.55),
               Rect(0.3, -0.55, 0.45, 0.55)},
              {{"b", -0.05, 1.3}, {"h", 0.8, 0.1}, {"tw", -0.12, 0.1}, {"tf", 0.5, -0.2}}};
    default:  // 11: a section given by its properties alone
      return {{{{-0.7, -0.5, -0.2, -0.75, 0.55, -0.6, 0.75, 0.1, 0.35, 0.7, -0.35, 0.65, -0.75, 0.15}}},
              {{"A", -0.05, 0.2}, {"I33", 0.5, 1.0}, {"I22", -0.95, 1.0}}};
  }
}

Shape SteelShape(int pattern) {
  switch (pattern) {
    case 0: return {{Disc(0.8), Disc(0.65, true)}};                                       // circular tube
    case 1: return {{IShape(1.2, 0.18, 0.12, 1.2, 0.18, 1.6)}};                           // welded I
    case 2: return {{Rect(-0.6, -0.8, 0.6, 0.8), Rect(-0.48, -0.66, 0.48, 0.66, true)}};  // welded box
    case 3: {  // rolled I: narrower flanges sloping to the web
      const double h = 0.8, b = 0.5, tw = 0.08, t0 = 0.08, t1 = 0.18;
      return {{{{-b, -h, b,  -h, b,  -h + t0, tw,  -h + t1, tw,  h - t1,  b,  h - t0,
                 b,  h,  -b, h,  -b, h - t0,  -tw, h - t1,  -tw, -h + t1, -b, -h + t0}}}};
    }
    case 4: return {{Channel(-0.35, 1.6, 0.7, 0.12, 0.16)}};  // rolled channel
    case 5: return {{{{-0.55, -0.6, 0.65, -0.6, 0.65, -0.42, -0.37, -0.42, -0.37, 0.7, -0.55, 0.7}}}};  // angle
    case 6: return {{IShape(1.2, 0.2, 0.14, 0.14, 0, 1.5)}};                                            // welded tee
    case 7: return {{Disc(0.6)}};                                                                       // round bar
    case 8: return {{Rect(-0.75, -0.12, 0.75, 0.12)}};                                                  // plate
    default:  // the user-defined section: two channels laced together
      return {{Channel(-0.75, 1.5, 0.45, 0.12, 0.14), Channel(0.75, 1.5, 0.45, 0.12, 0.14, true),
               Rect(-0.3, 0.25, 0.3, 0.35), Rect(-0.3, -0.35, 0.3, -0.25)}};
  }
}

// A user-defined steel section type (1..28; the lattice column after them): the outline of its
// family as the steel check treats it (I sections, tees, boxes, tubes, angles, channels), and a
// plain solid for the types the check only numbers. The cell carries the type's number.
Shape CustomSteelShape(int type) {
  switch (type) {
    case 1:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 10:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23: return {{IShape(1.1, 0.18, 0.14, type >= 18 ? 0.8 : 1.1, 0.18, 1.3)}};
    case 9:
    case 17: return {{IShape(1.2, 0.2, 0.16, 0.16, 0, 1.3)}};
    case 14: return {{Rect(-0.55, -0.65, 0.55, 0.65), Rect(-0.4, -0.5, 0.4, 0.5, true)}};
    case 12:
    case 24: return {{Disc(0.65), Disc(0.5, true)}};
    case 13: return {{{{-0.5, -0.6, 0.6, -0.6, 0.6, -0.44, -0.34, -0.44, -0.34, 0.6, -0.5, 0.6}}}};
    case 3:
    case 16:
    case 25:
    case 26:
    case 27:
    case 28: return {{Channel(-0.35, 1.3, 0.7, 0.14, 0.16)}};
    case 2:
    case 15: return {{Rect(-0.5, -0.5, 0.5, 0.5)}};
    case kCustomSolidTypes + 1: {  // two limbs laced together, seen along the column
      auto limb = [](double dx) {
        Ring r = IShape(0.5, 0.1, 0.08, 0.5, 0.1, 0.5);
        for (size_t i = 0; i < r.xy.size(); i += 2) std::swap(r.xy[i], r.xy[i + 1]), r.xy[i] += dx;
        return r;
      };
      return {{limb(-0.6), limb(0.6), Rect(-0.35, 0.3, 0.35, 0.36), Rect(-0.35, -0.36, 0.35, -0.3)}};
    }
    default: return {{Rect(-0.6, -0.25, 0.6, 0.25)}};
  }
}

// The shape into the square cell at (x0, 0) of side s.
void DrawShape(CDC& dc, const Shape& shape, int x0, int s, COLORREF fill, bool labels) {
  const double margin = labels ? 0.16 * s : 0.08 * s, half = (s - 2 * margin) / 2;
  auto px = [&](double x) { return static_cast<int>(std::lround(x0 + s / 2.0 + x * half)); };
  auto py = [&](double y) { return static_cast<int>(std::lround(s / 2.0 - y * half)); };
  CPen ink(PS_SOLID, 1, kInk);
  CBrush solid(fill), paper(kPaper);
  CPen* oldPen = dc.SelectObject(&ink);
  CBrush* oldBrush = dc.SelectObject(&solid);
  for (bool holes : {false, true})
    for (const Ring& r : shape.rings) {
      if (r.hole != holes) continue;
      std::vector<CPoint> pts;
      for (size_t i = 0; i + 1 < r.xy.size(); i += 2) pts.emplace_back(px(r.xy[i]), py(r.xy[i + 1]));
      dc.SelectObject(holes ? &paper : &solid);
      dc.Polygon(pts.data(), static_cast<int>(pts.size()));
    }
  // The section axes 2 (up) and 3 (across) through the centre, dash-dotted, on the large cells.
  if (labels) {
    CPen axis(PS_DASHDOT, 1, kAxis);
    dc.SelectObject(&axis);
    dc.MoveTo(px(0), py(1.1)), dc.LineTo(px(0), py(-1.1));
    dc.MoveTo(px(-1.1), py(0)), dc.LineTo(px(1.1), py(0));
    dc.SelectObject(&ink);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kInk);
    for (const Label& l : shape.labels) dc.TextOut(px(l.x), py(l.y), CString(l.text));
  }
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
}

}  // namespace

int SectionStripCells(SectionStrip strip) {
  switch (strip) {
    case SectionStrip::kSteel: return DSteelStrManager::GetPatternNum() + 1;
    case SectionStrip::kCustomSteel: return kCustomSolidTypes + 1;
    default: return kConcreteKinds;
  }
}

const char* SectionStripFile(SectionStrip strip) {
  switch (strip) {
    case SectionStrip::kConcreteLarge: return "bigsect.gif";
    case SectionStrip::kConcreteSmall: return "smallsect.gif";
    case SectionStrip::kCustomSteel: return "selfdefsteel.gif";
    default: return "steelsect.gif";
  }
}

int SectionStripCellSide(SectionStrip strip) {
  // The large cells fill the pictures' statics of the section panel and dialog; the small ones
  // stand three to a row in the cell window of the section dialogs.
  switch (strip) {
    case SectionStrip::kConcreteLarge: return 96;
    case SectionStrip::kConcreteSmall:
    case SectionStrip::kCustomSteel: return 48;
    default: return 56;
  }
}

bool DrawSectionStrip(SectionStrip strip, DibImage& out) {
  const int cells = SectionStripCells(strip), s = SectionStripCellSide(strip);
  CDib dib(cells * s, s, kPaper);
  CDC dc(&dib);
  const bool custom = strip == SectionStrip::kCustomSteel;
  const bool steel = strip == SectionStrip::kSteel || custom, large = strip == SectionStrip::kConcreteLarge;
  for (int i = 0; i < cells; ++i) {
    const Shape shape = custom ? CustomSteelShape(i + 1) : steel ? SteelShape(i) : ConcreteShape(i + 1);
    DrawShape(dc, shape, i * s, s, steel ? kSteel : kConcrete, large);
    if (custom && i < kCustomSolidTypes) {
      // The type's number, as the page's hint names the choice.
      dc.SetBkMode(TRANSPARENT);
      dc.SetTextColor(kAxis);
      dc.TextOut(i * s + 2, 1, CString(std::to_string(i + 1).c_str()));
    }
  }
  // Eight bits with the strip's few colours; text edges take the nearest of them.
  const COLORREF colours[] = {kPaper, kInk, steel ? kSteel : kConcrete, kAxis};
  const int n = 4;
  unsigned char r[n], g[n], b[n];
  for (int i = 0; i < n; ++i) r[i] = GetRValue(colours[i]), g[i] = GetGValue(colours[i]), b[i] = GetBValue(colours[i]);
  if (!out.Create(dib.Width(), dib.Height(), 8, 2)) return false;
  out.SetPalette(n, r, g, b);
  for (int y = 0; y < dib.Height(); ++y)
    for (int x = 0; x < dib.Width(); ++x) {
      const COLORREF c = dib.GetPixel(x, y);
      int best = 0;
      long bestD = -1;
      for (int i = 0; i < n; ++i) {
        const long dr = GetRValue(c) - r[i], dg = GetGValue(c) - g[i], db = GetBValue(c) - b[i];
        const long d = dr * dr + dg * dg + db * db;
        if (bestD < 0 || d < bestD) best = i, bestD = d;
      }
      out.SetPixelIndex(x, y, best);
    }
  return true;
}

bool WriteSectionPictures(const std::string& folder, std::string& error) {
  for (SectionStrip s :
       {SectionStrip::kConcreteLarge, SectionStrip::kConcreteSmall, SectionStrip::kSteel, SectionStrip::kCustomSteel}) {
    DibImage pic(2);
    const std::string path = folder + "/" + SectionStripFile(s);
    if (!DrawSectionStrip(s, pic) || !WritePictureFile(pic, path.c_str(), 2)) {
      error = path;
      return false;
    }
  }
  return true;
}
