// framedraw: beam-column drawing, column symbols, local axes and member loads.
#include "frame/framedraw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "view/coloroptions.h"
#include "view/drawhelpers.h"
#include "view/dxfdraw.h"
#include "view/labeldraw.h"
#include "view/loadsymbols.h"
#include "view/nodedraw.h"
#include "view/scene.h"
#include "view/viewtransform.h"
#include "common/tower.h"
#include "model/interaction.h"
#include "frame/frameedit.h"

namespace {
const double kPi = 3.14159265358979323846;

// Both conditions count: DrawFrame switches a column to its section symbol only when this holds,
// so the same work plane in a model without storeys still draws columns as lines.
bool StoreyPlan() { return VekView().workPlaneKind == 1 && Model().storeyConfig.storeyCount > 0; }

// Element colour: layer colour, or by the completeness of its data; background when erased,
// selection colour when selected.
COLORREF ElementColour(const FrameElement& e) {
  // Three degrees of completeness are told apart: fully described, partly described, and neither
  // section nor material. Later substitutions may still replace the colour chosen here.
  const ColorOptions& c = ViewColors();
  const COLORREF back = (COLORREF)c.back, line = (COLORREF)c.items[2];
  COLORREF colour;
  if (c.toLayer) {
    colour = LayerColour(e.layer, line);
  } else {
    const bool hasSection = e.section > 0, hasMaterial = e.material > 0;
    if ((e.sectionKind == 1 && hasSection) || (hasSection && hasMaterial))
      colour = line;
    else if (hasSection || hasMaterial)
      colour = ((~back) & 0xAAAAAA) | (line & 0xA5A5A5);
    else
      colour = (~back) & 0xFFFFFF;
  }
  if (!e.live) colour = back;
  if (e.selected) colour = (COLORREF)c.items[0];
  return colour;
}

// A colour of the kind with the erase and selection substitutions.
COLORREF Marked(const FrameElement& e, int item) {
  const ColorOptions& c = ViewColors();
  if (!e.live) return (COLORREF)c.back;
  if (e.selected) return (COLORREF)c.items[0];
  return (COLORREF)c.items[item];
}

void ToArray(const NodePoint& p, double a[3]) { a[0] = p.x, a[1] = p.y, a[2] = p.z; }

// Builds the label text and, in step with it, the DXF layer of each line. The two vectors must
// stay equally long, since the label routines receive them as a pair. Null temperatures or
// prestress means that line is left out.
std::vector<CString> LabelLines(const FrameElement& e, std::vector<const char*>& layers, bool beam,
                                const float* temperatures, const float* prestress) {
  const DrawOptions& o = Model().drawOptions;
  std::vector<CString> lines;
  CString t;
  if (o.showElementNumbers)
    t.Format("%1d", e.number), lines.push_back(t), layers.push_back(beam ? "BEAMNUM" : "COLUMNNUM");
  if (o.showSections && e.section > 0) {
    // sectionKind picks the table and the section number is 1-based, hence the - 1. A number
    // beyond its table adds no line instead of reading past the end.
    if (e.sectionKind == 1 && e.section <= Model().steelSections.GetCount()) {
      const SfrSect& s = Model().steelSections.GetAt(e.section - 1);
      lines.push_back(o.sectionLabelMode == 1 ? s.FormatSfrSectText() : CString(s.name.c_str()));
    } else if (e.sectionKind == 2 && e.section <= Model().varSections.GetCount()) {
      const VSect& s = Model().varSections.GetAt(e.section - 1);
      lines.push_back(o.sectionLabelMode == 1 ? s.FormatVSectText() : CString(s.name.c_str()));
    } else if (e.sectionKind == 0 && e.section <= Model().sections.GetCount()) {
      const SectRecord& s = Model().sections.GetAt(e.section - 1);
      lines.push_back(o.sectionLabelMode == 1 ? s.FormatSectText() : CString(s.name.c_str()));
    }
    // Pushes a layer only if a text line was really added above; a section number outside its
    // table would otherwise shift the layers of all following lines by one.
    if (lines.size() > layers.size()) layers.push_back(beam ? "BEAMSECTION" : "COLUMNSECTION");
  }
  if (o.showMaterials)
    AddMaterialLabel(lines, layers, e.material, o.sectionLabelMode == 1, beam ? "BEAMMATERIAL" : "COLUMNMATERIAL");
  if (temperatures) {
    // Callers pass the address of t1 and this reads three floats from there, so t1, t2 and t3 must
    // stay adjacent and in this order in the load record.
    t.Format("T:%.4g %.4g %.4g", temperatures[0], temperatures[1], temperatures[2]);
    lines.push_back(t), layers.push_back("FRAMELOAD");
  }
  if (prestress) t.Format("预:%.4g", *prestress), lines.push_back(t), layers.push_back("FRAMELOAD");
  // The value 1 gets the tie label and every other nonzero value the strut label.
  if (o.showReleases && e.axialOnly) lines.push_back(e.axialOnly == 1 ? "拉杆" : "压杆"), layers.push_back("0");
  return lines;
}

// The result can be null, and both callers test for it before reading. The temperature and
// prestress pointers used by LabelLines point into this record.
const FrameLoad* CurrentLoad(const FrameElement& e) {
  return CaseRecord(e.loads, Model().project.currentLoadCase, FrameLoadData().loads);
}

// A position of a load list as a distance from I (negative positions are fractions).
double Along(float p, double L) { return p < 0 ? -p * L : p; }
}  // namespace

// On false, a2 and a3 may be unset, so callers must test the result before using them.
bool FrameLocalAxes(const FrameElement& e, double a1[3], double a2[3], double a3[3]) {
  NodePoint I, J;
  if (!e.GetEnds(I, J)) return false;
  a1[0] = J.x - I.x, a1[1] = J.y - I.y, a1[2] = J.z - I.z;
  if (!NormalizeVector(a1)) return false;
  // Orientation data is used only if both axes can be obtained; if either call fails, the default
  // frame below overwrites whatever was written to a2 and a3.
  if (e.axisKind && e.GetAxisVector(2, a2) && e.GetAxisVector(3, a3)) return true;
  const double Z[3] = {0, 0, 1};
  // The cross product with global Z makes axis 3 horizontal. For a member along X, a3 is (0,-1,0)
  // and a3 x a1 below gives a2 = (0,0,1), so axis 2 points up.
  CrossProduct(a1, Z, a3);
  // A vertical member has no cross product with Z, so normalizing fails and axis 2 is set to
  // global X. For a member running upwards, axis 3 then comes out as (0,1,0).
  if (!NormalizeVector(a3)) {
    a2[0] = 1, a2[1] = 0, a2[2] = 0;
    CrossProduct(a1, a2, a3);
    NormalizeVector(a3);
    return true;
  }
  CrossProduct(a3, a1, a2);
  NormalizeVector(a2);
  return true;
}

// Turns section dimensions into one drawn width per end. Which entries of the dimension array are
// used depends on the section kind and on whether the view is a plan.
void GetSectionDrawSize(const FrameElement& e, double& wI, double& wJ) {
  wI = wJ = 0.3;
  const bool plan = VekView().workPlaneKind == 1;
  // The 0.3 set above stays in force for a member without a section, for sectionKind 1, and for
  // numbers beyond their table, so such members still get a band.
  if (e.section <= 0 || e.sectionKind == 1) return;
  if (e.sectionKind == 0) {
    if (e.section > Model().sections.GetCount()) return;
    const SectRecord& s = Model().sections.GetAt(e.section - 1);
    const double* B = s.dims;
    double w = 0.3;
    // Outside plan, several kinds add stacked parts: kind 2 with B[3] = 0.02, B[4] = 0.5 and B[5]
    // = 0.02 gives 0.54. Kind 7 is round with B[1] as its radius, as in DrawColumnInPlan, so its
    // width is 2 * B[1] in either view.
    switch (s.kind) {
      case 1:
      case 5: w = plan ? B[1] : B[0]; break;
      case 4: w = plan ? B[1] : B[2] + B[3]; break;
      case 2: w = plan ? B[0] : B[3] + B[4] + B[5]; break;
      case 3: w = plan ? B[0] : B[2] + B[3]; break;
      case 6: w = plan ? std::max(B[0], B[1]) : 2 * B[3] + B[2]; break;
      case 7: w = 2 * B[1]; break;
      case 8: w = B[0]; break;
      case 9: w = plan ? B[0] : B[1]; break;
      case 10: w = plan ? 2 * B[0] - B[2] : B[1]; break;
      default: break;
    }
    wI = wJ = w;
    return;
  }
  if (e.section > Model().varSections.GetCount()) return;
  const VSect& v = Model().varSections.GetAt(e.section - 1);
  // The indices here follow the variable sections' own kind numbers, which differ from the
  // constant ones: kind 4 matches there, but other kinds have no case and return -1 as a marker.
  auto width = [&](const double* B) {
    switch (v.kind) {
      case 1: return plan ? B[1] : B[0];
      case 2: return plan ? B[0] : B[3] + B[4] + B[5];
      case 3: return plan ? B[0] : B[2] + B[3];
      case 4: return plan ? B[1] : B[2] + B[3];
      case 7: return 2 * B[1];
      default: return -1.0;
    }
  };
  const double a = width(v.dimsI), b = width(v.dimsJ);
  if (a < 0)
    wI = 0.3, wJ = 0.4;
  else
    wI = a, wJ = b;
}

// Needs the member line to be on the picture already: the circles are filled with the background
// colour and would be crossed by a line drawn afterwards.
void DrawReleaseMarks(CDC& dc, const FrameElement& e, PixelPt I, PixelPt J, COLORREF pen, COLORREF background) {
  const double dx = J.x - I.x, dy = J.y - I.y, len = std::hypot(dx, dy);
  // Entries 0 and 3 belong to end I, 1 and 4 to end J; either one of a pair is enough for a
  // circle. Entries 2 and 5 are not looked at.
  const bool atI = e.releases[0] || e.releases[3], atJ = e.releases[1] || e.releases[4];
  if (len <= 20 || (!atI && !atJ)) return;
  // The radius grows with the length on screen. For len = 80, r is 3 and off is 7, so the circle's
  // centre sits 7 pixels in from the end and the node itself stays clear.
  const int r = len < 30 ? 1 : len < 60 ? 2 : len < 100 ? 3 : 4;
  const double ux = dx / len, uy = dy / len, off = 2 * r + 1;
  ScopedPenBrush pb(dc, PS_SOLID, 1, pen, background);
  auto circle = [&](PixelPt end, double s) {
    const int cx = end.x + (int)std::lround(s * off * ux), cy = end.y + (int)std::lround(s * off * uy);
    // GDI leaves out the right and bottom edges of the bounding box, so the + 1 keeps the circle
    // centred on cx, cy.
    dc.Ellipse(cx - r, cy - r, cx + r + 1, cy + r + 1);
  };
  if (atI) circle(I, 1);
  if (atJ) circle(J, -1);
}

void DrawFrameLoads(CDC& dc, const FrameElement& e, const NodePoint& I, const NodePoint& J, COLORREF colour,
                    COLORREF cableColour, const float** temperatures, const float** prestress) {
  // Cleared before any return, so a caller reads null rather than an old pointer when the axes
  // fail or no load applies.
  if (temperatures) *temperatures = nullptr;
  if (prestress) *prestress = nullptr;
  double a[3][3];
  if (!FrameLocalAxes(e, a[0], a[1], a[2])) return;
  double Ip[3], Jp[3];
  ToArray(I, Ip), ToArray(J, Jp);
  const double L = std::sqrt((Jp[0] - Ip[0]) * (Jp[0] - Ip[0]) + (Jp[1] - Ip[1]) * (Jp[1] - Ip[1]) +
                             (Jp[2] - Ip[2]) * (Jp[2] - Ip[2]));
  const double* N = VekView().transform.viewDir;
  const DrawOptions& o = Model().drawOptions;
  // Prestress cables: the parabola through the eccentricities at the cable's start, middle and
  // end, offset from the member axis along axis 2.
  DxfLoadLayer loadLayer("FRAMELOAD");
  if (o.showThickness && e.cables.size() > 0) {
    CPen dashed(PS_DASH, 1, cableColour);
    CPen* old = dc.SelectObject(&dashed);
    for (const FrameCable& fc : e.cables) {
      // Cable numbers are 1-based; entries that point to no cable in the table are skipped.
      if (fc.cable < 1 || fc.cable > Model().cables.GetCount()) continue;
      const CableRecord& c = Model().cables.GetAt(fc.cable - 1);
      const double ell = std::fabs(fc.Pij - fc.Pii);
      // ell divides the parabola's coefficients below, so a piece without length has to be
      // skipped.
      if (ell < 1e-9) continue;
      const PixelPt pI = ProjectPoint(Ip), pJ = ProjectPoint(Jp);
      // About one chord per 10 pixels of projected length, and at least two so that the middle
      // point is always on the curve: 200 pixels give 20 chords.
      const int segs = std::max(2, (int)(0.1 * std::hypot(double(pJ.x - pI.x), double(pJ.y - pI.y))));
      std::vector<CPoint> pts;
      double prev[3] = {};
      for (int s = 0; s <= segs; ++s) {
        const double t = double(s) / segs, u = (t - 0.5) * ell;
        // u runs from -ell/2 to ell/2, and the formula returns Di, Dc and Dj at t = 0, 0.5 and 1.
        // With Di = Dj = 0.1 and Dc = -0.2, the start gives -0.2 + 0.25 * 2 * 0.6 = 0.1.
        const double ecc = c.Dc + u * (c.Dj - c.Di) / ell + u * u * 2 * (c.Dj + c.Di - 2 * c.Dc) / (ell * ell);
        const double x = t * L;
        double P[3];
        for (int i = 0; i < 3; ++i) P[i] = Ip[i] + x * a[0][i] + ecc * a[1][i];
        const PixelPt q = ProjectPoint(P);
        pts.emplace_back(q.x, q.y);
        // The export takes the curve as separate model-space chords, so the first point only fills
        // prev and writes nothing.
        if (DxfRunning() && s > 0) g_dxfWriter.Line(prev, P, "PRESTRESS");
        CopyVector(prev, P);
      }
      dc.Polyline(pts.data(), (int)pts.size());
    }
    // The old pen must go back before dashed is destroyed at the end of this block; GDI does not
    // delete a pen that is still selected.
    dc.SelectObject(old);
  }
  // Tested only after the cables, which have their own switch and are drawn even when loads are
  // hidden.
  if (!o.showLoads) return;
  const FrameLoad* load = CurrentLoad(e);
  if (!load) return;
  if (temperatures && (std::fabs(load->t1) >= 1e-5 || std::fabs(load->t2) >= 1e-5 || std::fabs(load->t3) >= 1e-5))
    *temperatures = &load->t1;
  if (prestress && std::fabs(load->prestress) > 1e-5) *prestress = &load->prestress;
  // Directions 0 to 2 are the global axes and 3 to 5 the local ones: 2 is global Z, 4 is local
  // axis 2.
  auto direction = [&](int dir, double D[3]) {
    if (dir < 3)
      D[0] = D[1] = D[2] = 0, D[dir] = 1;
    else
      CopyVector(D, a[dir - 3]);
  };
  auto pointAt = [&](double x, double P[3]) {
    for (int i = 0; i < 3; ++i) P[i] = Ip[i] + x * a[0][i];
  };
  for (int dir = 0; dir < 6; ++dir) {
    double D[3];
    direction(dir, D);
    const FrameLoadPoints& q = load->distributed[dir];
    // Each neighbouring pair of points makes one trapezoid, so n points give n - 1 pieces, and a
    // list with fewer than two points draws nothing.
    for (int k = 0; k + 1 < q.Count(); ++k) {
      double S[3], E[3];
      pointAt(Along(q.positions[k], L), S);
      pointAt(Along(q.positions[k + 1], L), E);
      DrawDistributedLoad(dc, S, E, q.values[k], q.values[k + 1], D, N, colour, k == 0, true, false);
    }
    // The first pass takes the concentrated moments and the second the forces; g == 1 tells
    // DrawLoadArrow which of them it has.
    for (int g = 1; g <= 2; ++g) {
      const FrameLoadPoints& c = g == 1 ? load->moments[dir] : load->forces[dir];
      for (int k = 0; k < c.Count(); ++k) {
        double P[3];
        pointAt(Along(c.positions[k], L), P);
        DrawLoadArrow(dc, P, D, c.values[k], N, colour, g == 1, true, nullptr);
      }
    }
  }
}

// Scans the whole load table, not just the current case, so the value does not depend on which
// case is shown. Temperatures and prestress are not among the lists compared, and an empty table
// gives 0.
double LargestFrameLoad() {
  double m = 0;
  const auto& loads = FrameLoadData().loads;
  for (int i = 0; i < loads.GetCount(); ++i) {
    const FrameLoad& l = loads.GetAt(i);
    for (int g = 0; g < 3; ++g)
      for (int d = 0; d < 6; ++d)
        for (float v : l.List(g, d).values) m = std::max(m, (double)std::fabs(v));
  }
  return m;
}

// Draws in layers: line or band first, then releases, rigid zones, windward marks, loads and
// finally the label. The line runs between the eccentric ends, whereas DrawFrameLoads gets the
// node positions nI and nJ.
void DrawFrameAsLine(CDC& dc, const FrameElement& e, const NodePoint& nI, const NodePoint& nJ) {
  NodePoint I, J;
  e.GetEccentricEnds(nI, nJ, I, J);
  double Ip[3], Jp[3], dI = 0, dJ = 0;
  ToArray(I, Ip), ToArray(J, Jp);
  const PixelPt pI = ProjectPoint(Ip, &dI), pJ = ProjectPoint(Jp, &dJ);
  const bool dxf = DxfRunning();
  // An export has to contain members outside the window too, so the view test applies only when no
  // DXF is being written.
  if (!dxf && IsSegmentOffView(pI.x, pI.y, pJ.x, pJ.y)) return;
  if (dxf) g_dxfWriter.Line(Ip, Jp, DxfOutlineLayer(e.IsColumn() ? "COLUMN" : "BEAM", e.layer));
  const ColorOptions& c = ViewColors();
  const COLORREF colour = ElementColour(e), back = (COLORREF)c.back;
  const bool erasing = !e.live;
  const DrawOptions& o = Model().drawOptions;
  const bool hidden = HiddenLineView();
  // In a hidden-line view the midpoint stands for the whole member: if it is covered or outside
  // the view, loads and label are skipped along with it. Bands, release circles, rigid zones and
  // windward marks are not drawn in this view at all.
  if (hidden) {
    DrawDepthTestedLine(dc, pI, pJ, dI, dJ, colour, true);
    const int mx = (pI.x + pJ.x) / 2, my = (pI.y + pJ.y) / 2;
    if (IsOutsideView(mx, my) || !DepthMarkVisible(mx, my, (dI + dJ) / 2, erasing)) return;
  } else if (VekView().workPlaneKind != 3 && o.showDoubleLines) {
    double wI, wJ;
    GetSectionDrawSize(e, wI, wJ);
    const double s = VekView().transform.PixelsPerUnit();
    // The later test wins, so a selected member's band takes the selection colour even when it is
    // being erased.
    COLORREF band = (COLORREF)c.items[3];
    if (erasing) band = back;
    if (e.selected) band = (COLORREF)c.items[0];
    DrawMemberBand(dc, pI, pJ, wI * s, wJ * s, false, band, false);
    // A 0.3 wide band at 50 pixels per unit is 15 pixels and gets a dash-dot centreline; at 5
    // pixels per unit it is 1.5 pixels and stays a bare band.
    if (wI * s > 3 || wJ * s > 3) {
      ScopedPenBrush pb(dc, PS_DASHDOT, 1, colour, colour);
      DrawPixelLine(dc, pI, pJ);
    } else if (wI * s <= 1 && wJ * s <= 1) {
      // DrawMemberBand drew the line in the band colour: the element's own colour wins.
      ScopedPenBrush pb(dc, PS_SOLID, 1, colour, colour);
      DrawPixelLine(dc, pI, pJ);
    }
  } else {
    ScopedPenBrush pb(dc, PS_SOLID, 1, colour, colour);
    DrawPixelLine(dc, pI, pJ);
  }
  if (!hidden) {
    if (o.showReleases) DrawReleaseMarks(dc, e, pI, pJ, colour, back);
    if (o.showThickness && (e.rigidZoneI > 1e-8 || e.rigidZoneJ > 1e-8)) {
      ScopedPenBrush pb(dc, PS_SOLID, 4, Marked(e, 22), Marked(e, 22));
      // The thick stroke covers a quarter of the projected member from its end. It only marks that
      // a rigid zone exists; its length does not follow rigidZoneI or rigidZoneJ.
      const int qx = (pJ.x - pI.x) / 4, qy = (pJ.y - pI.y) / 4;
      if (e.rigidZoneI > 1e-8) DrawPixelLine(dc, pI, {pI.x + qx, pI.y + qy});
      if (e.rigidZoneJ > 1e-8) DrawPixelLine(dc, pJ, {pJ.x - qx, pJ.y - qy});
    }
  }
  if (!hidden) DrawWindwardMarks(dc, Ip, Jp, e.windward1, e.windward2, e.storey, e.live, e.selected);
  const float* temperatures = nullptr;
  const float* prestress = nullptr;
  // Cables alone are reason enough for the call, since DrawFrameLoads draws them too and tests
  // each switch again. It must come before LabelLines, which prints the temperatures and prestress
  // it hands back.
  if (o.showLoads || (o.showThickness && e.cables.size() > 0))
    DrawFrameLoads(dc, e, nI, nJ, Marked(e, 17), Marked(e, 23), &temperatures, &prestress);
  std::vector<const char*> layers;
  const std::vector<CString> lines = LabelLines(e, layers, e.IsHorizontal(), temperatures, prestress);
  if (lines.empty()) return;
  double a1[3], a2[3], a3[3];
  const double* normal = nullptr;
  // A normal is passed only in work plane kind 3 and when the axes exist; otherwise it stays null.
  if (VekView().workPlaneKind == 3 && FrameLocalAxes(e, a1, a2, a3)) normal = a3;
  DrawSegmentLabel(dc, Ip, Jp, lines, Marked(e, 11), normal, layers, true, true);
}

void DrawColumnInPlan(CDC& dc, const FrameElement& e, const NodePoint& nI) {
  NodePoint I, J, nJ = nI;
  e.GetEccentricEnds(nI, nJ, I, J);
  double P[3];
  ToArray(I, P);
  const double s = VekView().transform.PixelsPerUnit();
  const PixelPt p = ProjectPoint(P);
  // The cap keeps the pixel distance within int range, including the later additions to p, when
  // the view is zoomed in very far.
  const int reach = (int)std::min(20 * s, 1e6);
  const bool dxf = DxfRunning();
  const char* layer = DxfOutlineLayer("COLUMN", e.layer);
  static const double kUp[3] = {0, 0, 1};
  if (!dxf && IsQuadOffView(std::array<PixelPt, 4>{PixelPt{p.x - reach, p.y - reach}, PixelPt{p.x + reach, p.y - reach},
                                                   PixelPt{p.x + reach, p.y + reach}, PixelPt{p.x - reach, p.y + reach}}
                                .data()))
    return;
  // The symbol's x side is turned to the plan direction of axis 3. Without orientation data it
  // stays at angle 0.
  double angle = 0;
  if (e.axisKind) {
    double a3[3];
    if (e.GetAxisVector(3, a3)) angle = std::atan2(a3[1], a3[0]);
  }
  const ColorOptions& c = ViewColors();
  const COLORREF colour = ElementColour(e);
  COLORREF fill = e.live ? (COLORREF)c.items[3] : (COLORREF)c.back;
  auto rect = [&](double hx, double hy, COLORREF brush) {
    // Small symbols are enlarged to a half width of 3 pixels with their proportions kept. At s =
    // 10, hx = 0.1 and hy = 0.2 become 0.3 and 0.6. hy must be scaled first because it needs the
    // old hx, and hx > 0 guards the division.
    if (hx * s < 3 && hx > 0) hy *= 3 / (hx * s), hx = 3 / s;
    const double cs = std::cos(angle), sn = std::sin(angle);
    const double corners[4][2] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    CPoint pts[4];
    for (int k = 0; k < 4; ++k) {
      const double x = corners[k][0] * cs - corners[k][1] * sn, y = corners[k][0] * sn + corners[k][1] * cs;
      // Pixel y runs downwards while model y runs upwards, hence the minus sign for y only.
      pts[k] = CPoint(p.x + (int)std::lround(x * s), p.y - (int)std::lround(y * s));
    }
    ScopedPenBrush pb(dc, PS_SOLID, 1, colour, brush);
    dc.Polygon(pts, 4);
    if (dxf) {
      // The exported face uses the same corners in model units around P, including any enlargement
      // made above, without pixel rounding.
      double W[4][3];
      for (int k = 0; k < 4; ++k) {
        W[k][0] = P[0] + corners[k][0] * cs - corners[k][1] * sn;
        W[k][1] = P[1] + corners[k][0] * sn + corners[k][1] * cs;
        W[k][2] = P[2];
      }
      g_dxfWriter.Face(W[0], W[1], W[2], W[3], layer, 5);
    }
  };
  int shape = -1;
  const double* B = nullptr;
  if (e.section > 0 && e.sectionKind == 0 && e.section <= Model().sections.GetCount()) {
    shape = Model().sections.GetAt(e.section - 1).kind, B = Model().sections.GetAt(e.section - 1).dims;
  } else if (e.section > 0 && e.sectionKind == 2 && e.section <= Model().varSections.GetCount()) {
    shape = Model().varSections.GetAt(e.section - 1).kind, B = Model().varSections.GetAt(e.section - 1).dimsI;
  }
  if (shape == 7) {
    // A minimum of 3 pixels keeps thin round columns visible. The exported radius is r / s, so it
    // matches what is drawn rather than B[1] exactly.
    const int r = std::max(3, (int)std::lround(B[1] * s));
    {
      ScopedPenBrush pb(dc, PS_SOLID, 1, colour, fill);
      dc.Ellipse(p.x - r, p.y - r, p.x + r + 1, p.y + r + 1);
      if (dxf) g_dxfWriter.Circle(P, r / s, kUp, layer);
    }
    // B[0] is the inner radius. The black hole is painted over the filled circle, so it has to
    // come second, and it is dropped when half a pixel or smaller.
    if (B[0] * s > 0.5) {
      const int r0 = (int)std::lround(B[0] * s);
      ScopedPenBrush pb(dc, PS_SOLID, 1, colour, RGB(0, 0, 0));
      dc.Ellipse(p.x - r0, p.y - r0, p.x + r0 + 1, p.y + r0 + 1);
      if (dxf) g_dxfWriter.Circle(P, B[0], kUp, layer);
    }
  } else if (shape == 9) {
    // Outer box first, then the opening on top in black. With B = 0.6, 0.8, 0.02, 0.03 the half
    // sizes are 0.3 by 0.4 outside and 0.27 by 0.38 inside.
    rect(B[0] / 2, B[1] / 2, fill);
    rect(B[0] / 2 - B[3], B[1] / 2 - B[2], RGB(0, 0, 0));
  } else if (shape == 1) {
    rect(B[1] / 2, B[0] / 2, fill);
  } else {
    double extent = 0;
    // Without a usable shape the symbol is sized from the model's largest side: 40 gives r = 0.2,
    // while 100 would give 0.5 and is held at 0.3.
    for (int k = 0; k < 3; ++k) extent = std::max(extent, VekView().modelBoxMax[k] - VekView().modelBoxMin[k]);
    const double r = std::min(0.005 * extent, 0.3);
    rect(r, 1.5 * r, fill);
  }
  const float* temperatures = nullptr;
  const float* prestress = nullptr;
  // In plan, only temperatures and prestress appear, as label text; no load arrows are drawn for a
  // column symbol.
  if (const FrameLoad* load = CurrentLoad(e); load && Model().drawOptions.showLoads) {
    if (std::fabs(load->t1) + std::fabs(load->t2) + std::fabs(load->t3) > 1e-5) temperatures = &load->t1;
    if (std::fabs(load->prestress) > 1e-5) prestress = &load->prestress;
  }
  std::vector<const char*> layers;
  const std::vector<CString> lines = LabelLines(e, layers, false, temperatures, prestress);
  if (!lines.empty()) DrawElementLabel(dc, P, lines, Marked(e, 11), 0, TA_LEFT | TA_BOTTOM, nullptr, layers, true);
}

void DrawFrame(CDC& dc, const FrameElement& e) {
  NodePoint I, J;
  if (!e.GetEnds(I, J)) return;
  if (StoreyPlan() && e.IsColumn())
    DrawColumnInPlan(dc, e, I);
  else
    DrawFrameAsLine(dc, e, I, J);
}

void DrawFrame(const FrameElement& e) {
  ViewDCLock lock;
  if (lock.Get()) DrawFrame(*lock.Get(), e);
}

void DrawLocalAxes(CDC& dc, const FrameElement& e) {
  NodePoint I, J;
  double a[3][3];
  if (!e.GetEnds(I, J) || !FrameLocalAxes(e, a[0], a[1], a[2])) return;
  const double M[3] = {(I.x + J.x) / 2, (I.y + J.y) / 2, (I.z + J.z) / 2};
  double Ip[3], Jp[3];
  ToArray(I, Ip), ToArray(J, Jp);
  const PixelPt pI = ProjectPoint(Ip), pJ = ProjectPoint(Jp), m = ProjectPoint(M);
  const double len = std::clamp(0.4 * std::hypot(double(pJ.x - pI.x), double(pJ.y - pI.y)), 20.0, 80.0);
  const ColorOptions& c = ViewColors();
  COLORREF pen = RGB(0, 128, 0), text = 0x8000FF;
  // The erase test comes last here, so background wins over the selection colour for a member that
  // is not live.
  if (e.selected) pen = text = (COLORREF)c.items[0];
  if (!e.live) pen = text = (COLORREF)c.back;
  ScopedPenBrush pb(dc, PS_SOLID, 1, pen, pen);
  static const char* const kNames[3] = {"1", "2", "3"};
  for (int k = 0; k < 3; ++k) {
    double o[3] = {0, 0, 0}, sx, sy, ox, oy;
    // Projecting the origin as well and subtracting it removes the view's offset, leaving just the
    // direction of the axis on screen.
    VekView().transform.WorldToViewXY(a[k], sx, sy, nullptr);
    VekView().transform.WorldToViewXY(o, ox, oy, nullptr);
    // The arrow is the axis's projection: its full length when the axis lies in the view plane.
    const double dx = sx - ox, dy = sy - oy, n = std::hypot(dx, dy);
    // n / PixelsPerUnit is the foreshortening, 1 in the view plane and 0 along the line of sight.
    // With len = 60, an axis at 60 degrees to the view plane gets 30 pixels.
    const double L = len * n / VekView().transform.PixelsPerUnit();
    PixelPt tip = m;
    // An axis pointing almost at the viewer has n near 0, so this test also guards the divisions
    // by n; its number is then written at the midpoint.
    if (L > 1) {
      DrawArrow(dc, m, L, std::atan2(-dy, dx));
      tip = {m.x + (int)std::lround(L * dx / n), m.y + (int)std::lround(L * dy / n)};
    }
    CFont font;
    font.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 1, 0, 0, 0, 0, Model().project.labelFont.faceName);
    CFont* old = dc.SelectObject(&font);
    COLORREF oldText = dc.SetTextColor(text);
    int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.TextOut(tip.x, tip.y, kNames[k]);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldText);
    // The font lives for one pass only, so the previous one must be selected again before it is
    // destroyed.
    dc.SelectObject(old);
  }
}

static void DrawFrames(CDC& dc) {
  const DrawOptions& o = Model().drawOptions;
  if (o.showBeams || o.showColumns)
    DrawShownRecords(dc, FrameData().table, [](CDC& d, const FrameElement& e) { DrawFrame(d, e); });
}

// The beam-columns of tower t (the tower display).
static int DrawFrameTower(CDC* dc, int t) {
  return DrawTowerRecords(
      FrameData().table, t, dc, [](const FrameElement& e) { return FrameTower(e.nodeI, e.nodeJ); },
      [](CDC& d, const FrameElement& e) { DrawFrame(d, e); });
}

void InstallFrameDrawing() {
  SetElementKindDrawing(kKindFrames, DrawFrames, LargestFrameLoad, kPaintFrames, DrawFrameTower);
}

// The local axes of the first selected member: its arrows drawn over the picture and the direction
// that defines them described. It draws, so it lives with the drawing, out of the sources that the
// project readers' fuzz targets compile.
void ShowLocalAxes() {
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    FrameElement* e = FrameData().table.GetAt(p);
    if (!e->selected) continue;
    // Cleared before drawing, so both the axes and the redrawn member appear in their unselected
    // colours.
    e->selected = 0;
    if (e->axisKind == 0) {
      UI().ShowMessageBox("单元局部坐标没定义,跳过这单元!");
      DrawFrame(*e);
      // A member without defined axes is reported and unselected, then the search goes on to the
      // next selected one.
      continue;
    }
    // The arrows stay in the picture until it is next drawn afresh; the element is drawn again
    // over them, unselected, once the description has been up for a moment.
    {
      ViewDCLock lock;
      if (lock.Get()) DrawLocalAxes(*lock.Get(), *e);
    }
    char buf[160];
    std::snprintf(buf, sizeof buf, "%d轴的方向为：\r\ndirx=%.4f\r\ndiry=%.4f\r\ndirz=%.4f", e->axisKind,
                  e->axisVector[0], e->axisVector[1], e->axisVector[2]);
    UI().ShowInfoText("局部坐标参数", buf);
    UI().PumpMessages(500);
    DrawFrame(*e);
    // One member is handled per call; further selected members keep their selection for the next
    // call.
    return;
  }
}
