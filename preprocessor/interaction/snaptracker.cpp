// snaptracker: candidate collection, the snap search, the distance along a tracking line and
// the XOR marks.
#include "interaction/snaptracker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/clock.h"
#include "view/drawhelpers.h"
#include "frame/frameelement.h"
#include "wall/wallelement.h"
#include "gdi/CDC.h"
#include "gdi/CDib.h"
#include "view/geometry.h"
#include "interaction/inputoperation.h"
#include "kavellib/kavelfunc.h"
#include "model/interaction.h"
#include "model/nodes.h"
#include "model/toolstate.h"
#include "commandline/toolboxsettings.h"
#include "view/scene.h"
#include "view/viewtransform.h"

// Gathers snap candidates, finds the one that best fits the cursor, marks it in XOR mode and hands
// its point to the caller. While collecting is on, the Add functions fill the candidate lists.
// Search scores them in pixels, stores the winner in snapPoint, snapKind, the bases and the ticks,
// and calls ShowMark. GetSnap and DistanceInput then read that stored result. DrawMark both paints
// and erases from the same fields, so a shown mark has to be erased before they or the view
// change.
SnapTracker& Snap() { return Model().part<SnapTracker>(); }

// ---------------------------------------------------------------------------------------------
// Options

CString SnapOptions::Describe() {
  static const char* const kNames[7] = {"端", "网", "中", "垂", "线上", "交", "垂线"};
  CString s = "捕捉:";
  // Name i belongs to option byte i + 1; byte 0 has no name and is left out.
  for (int i = 0; i < 7; ++i)
    if (Bytes()[i + 1] == 'Y') s += kNames[i];
  return s;
}

void SnapOptions::SetDefaults() {
  // With these values Describe lists the first four names, because bytes 1 to 4 are 'Y' and bytes
  // 5 to 7 are 'N'.
  static const char kDefaults[8] = {'Y', 'Y', 'Y', 'Y', 'Y', 'N', 'N', 'N'};
  std::memcpy(Bytes(), kDefaults, 8);
}

// ---------------------------------------------------------------------------------------------
// Candidates

SnapTracker::SnapTracker() { segments.reserve(50), points.reserve(50), gridPoints.reserve(50); }

// Starts a new collection. The old storage is given up first, then the 3-D platform reserves room
// by the size of the model.
void SnapTracker::Reset(bool sizeNodeMap) {
  segments.clear(), points.clear(), gridPoints.clear();
  segments.shrink_to_fit(), points.shrink_to_fit(), gridPoints.shrink_to_fit();
  if (VekView().workPlaneKind == 3) {
    segments.reserve((size_t)(WallData().table.GetCount() + FrameData().table.GetCount()) / 2);
    points.reserve((size_t)Model().nodes.GetCount() / 2);
  }
  snapKind = 0;
  // Only the flags change and nothing is drawn, so a mark still on the screen stays there until
  // the picture is repainted.
  valid = markShown = 'N';
  nodeMarks.clear();
  nodeMarks.shrink_to_fit();
  // The map is indexed by node number, not by position: a highest number of 120 needs 121 entries.
  // Without it Mark has no effect and AddPointCandidate cannot recognise duplicates.
  if (sizeNodeMap) {
    int last = 0;
    for (int p = 0; p < Model().nodes.GetCount(); ++p) last = std::max(last, Model().nodes.GetAt(p)->number);
    nodeMarks.assign((size_t)last + 1, 0);
  }
}

// Kind 1 compares the height with the plan platform, kind 2 asks the current elevation, and other
// kinds accept any point.
bool SnapTracker::OnWorkPlane(const double p[3]) const {
  switch (VekView().workPlaneKind) {
    case 1: return std::fabs(p[2] - VekView().planPlatformHeight) < Model().planeTolerance;
    case 2: return Model().elevations.current.Contains(p);
    default: return true;
  }
}

// Numbers below 1 or beyond the map count as unmarked, so a point without a usable node number is
// never rejected as a duplicate.
bool SnapTracker::IsMarked(int node) const {
  return node >= 1 && node < (int)nodeMarks.size() && nodeMarks[(size_t)node] != 0;
}

void SnapTracker::Mark(int node) {
  if (node >= 1 && node < (int)nodeMarks.size()) nodeMarks[(size_t)node] = 1;
}

// Both ends must lie on the work plane. Marking the end nodes makes a later AddPointCandidate for
// them return 0, as Search already tries the ends of segments.
int SnapTracker::AddLineCandidate(const double A[3], const double B[3], int a, int b) {
  if (!collecting || !OnWorkPlane(A) || !OnWorkPlane(B)) return 0;
  TrackSegment s;
  std::copy(A, A + 3, s.A);
  std::copy(B, B + 3, s.B);
  segments.push_back(s);
  Mark(a), Mark(b);
  return 1;
}

int SnapTracker::AddPointCandidate(const double p[3], int node) {
  if (!collecting || IsMarked(node) || !OnWorkPlane(p)) return 0;
  TrackPoint t;
  std::copy(p, p + 3, t.p);
  points.push_back(t);
  Mark(node);
  return 1;
}

// Grid points are taken as they come, with no test for the work plane or duplicates.
void SnapTracker::AddGridPointCandidate(const double p[3]) {
  if (!collecting) return;
  TrackPoint t;
  std::copy(p, p + 3, t.p);
  gridPoints.push_back(t);
}

// Scales the candidate lists only; the stored snap point and its bases keep their values.
void SnapTracker::ScaleCandidates(double f) {
  for (TrackSegment& s : segments)
    for (int k = 0; k < 3; ++k) s.A[k] *= f, s.B[k] *= f;
  for (auto* list : {&points, &gridPoints})
    for (TrackPoint& t : *list)
      for (double& v : t.p) v *= f;
}

// Leaves out untouched when there is no current snap.
bool SnapTracker::GetSnap(double out[3]) const {
  if (valid != 'Y') return false;
  std::copy(snapPoint, snapPoint + 3, out);
  return true;
}

// ---------------------------------------------------------------------------------------------
// The search

namespace {
// A tracking line of one search, in view coordinates: from its foot F one step to S.
struct TrackLine {
  int32_t segment;   // 1-based
  uint8_t fromB;     // the segment's own line followed from B toward A
  uint8_t lineKind;  // 1 own line, 2 perpendicular through A, 3 through the midpoint, 4 through B
  // F and S measure the cursor against the line in the view. modelF and modelS are the same two
  // points in the model, so a parameter t found in the view can be applied to them.
  double F[2], S[2];
  double base[3];  // model point of the base
  double modelF[3], modelS[3];
};

// The model point under the view point (X, Y) on the work plane.
void ViewToModel(double X, double Y, double out[3]) { VekView().transform.PixelToWorld(X, Y, out); }
}  // namespace

void SnapTracker::Search(const double* last, bool hasLast, int x, int y) {
  const int code = CurrentOperationCode();
  const int method = GenerationMethod();
  if ((code == kOpColumns && method == 3) || (code == kOpShells && method == 8)) return;
  if (throttle) {
    const size_t n = segments.size() + points.size();
    // Large models are searched less often: with 12000 segments and points, a call 120 ms or less
    // after the last search returns at once. Grid points are not counted.
    const uint64_t interval = n <= 10000 ? 100 : n <= 20000 ? 120 : n <= 30000 ? 140 : n <= 50000 ? 160 : 200;
    const uint64_t now = GetClock().NowMs();
    if (now - lastSearchMs <= interval) return;
    lastSearchMs = now;
  }
  const ViewTransform& T = VekView().transform;
  if (markShown == 'Y') {
    double X, Y;
    T.WorldToViewXY(snapPoint, X, Y, nullptr);
    // While the cursor stays within 5 pixels of the shown mark (3 for a point on a line), the mark
    // and its snap are kept. Small movements therefore do not erase and redraw it.
    const double keep = snapKind == 6 ? 3 : 5;
    if (std::fabs(X - x) <= keep && std::fabs(Y - y) <= keep) return;
  }
  // Has to come before snapKind is cleared: DrawMark draws nothing for kind 0, so the old mark
  // would stay on the screen.
  EraseMarks();
  snapKind = 0;
  SnapOptions o;
  if (o.enabled() != 'Y') return;

  // best is the score in pixels that the kinds compete on. bestBase, the distance to the base
  // points, decides between similar on-line or intersection snaps.
  double best = 9e30, bestBase = 9e30;
  int kind = 0;
  double cand[3] = {0, 0, 0};
  uint8_t cTickA = 0, cTickB = 0;
  double cBaseA[3] = {0, 0, 0}, cBaseB[3] = {0, 0, 0};
  // A point qualifies within +-30 pixels in x and y and nearer than both best and 30.
  auto tryPoint = [&](const double p[3], int k) {
    double X, Y;
    T.WorldToViewXY(p, X, Y, nullptr);
    const double dx = X - x, dy = Y - y;
    if (dx < -30 || dx > 30 || dy < -30 || dy > 30) return;
    const double d = ApproxHypot(dx, dy);
    if (d < best && d < 30) {
      best = d;
      kind = k;
      std::copy(p, p + 3, cand);
    }
  };
  // These two operations accept nodes and segment ends whatever the end point option says, and
  // none of the other kinds.
  const bool nodesOnly = code == kOpSmallRegion || code == kOpLinkSpring;
  if (o.endPoints() == 'Y' || nodesOnly) {
    // Points go before segment ends: at equal distance the first one tried stays, since tryPoint
    // demands a strictly smaller distance.
    for (const TrackPoint& t : points) tryPoint(t.p, 1);
    for (const TrackSegment& s : segments) tryPoint(s.A, 2), tryPoint(s.B, 2);
  }
  if (!nodesOnly) {
    if (o.gridPoints() == 'Y')
      for (const TrackPoint& t : gridPoints) tryPoint(t.p, 3);
    const bool lines = o.onLine() == 'Y' || o.intersection() == 'Y';
    if (o.midPoints() == 'Y' || o.perpendicular() == 'Y' || lines) {
      double lastV[2] = {0, 0};
      if (hasLast) T.WorldToViewXY(last, lastV[0], lastV[1], nullptr);
      // Bounds the list of tracking lines: with up to 10 segments it takes at most 9 lines. Once
      // it is full, further lines can still give an on-line snap but no intersection.
      const size_t capacity = std::max<size_t>(segments.size(), 10);
      std::vector<TrackLine> tracks;
      double nearestE = 10000;
      int nearest = -1;
      const bool perpLines = o.trackPerpendiculars() == 'Y' && VekView().workPlaneKind != 3;
      for (size_t i = 0; i < segments.size(); ++i) {
        const TrackSegment& s = segments[i];
        double a[2], b[2];
        T.WorldToViewXY(s.A, a[0], a[1], nullptr);
        T.WorldToViewXY(s.B, b[0], b[1], nullptr);
        // Tests the segment's view box against a square of 30 pixels around the cursor. It limits
        // midpoints and perpendicular feet alone; tracking lines run on past their segment and are
        // tested below regardless.
        const bool near = std::min(a[0], b[0]) <= x + 30 && std::max(a[0], b[0]) >= x - 30 &&
                          std::min(a[1], b[1]) <= y + 30 && std::max(a[1], b[1]) >= y - 30;
        if (near) {
          if (o.midPoints() == 'Y') {
            const double m[3] = {(s.A[0] + s.B[0]) / 2, (s.A[1] + s.B[1]) / 2, (s.A[2] + s.B[2]) / 2};
            tryPoint(m, 4);
          }
          if (o.perpendicular() == 'Y' && hasLast) {
            double Q[3];
            // On failure continue leaves the whole segment, its tracking lines included.
            if (!ProjectPointOnSegment(s.A, s.B, last, Q, true, nullptr)) continue;
            double qx, qy;
            T.WorldToViewXY(Q, qx, qy, nullptr);
            // A foot on the last point's own pixel drops the segment from this search.
            if (std::fabs(qx - lastV[0]) < 1e-6 && std::fabs(qy - lastV[1]) < 1e-6) continue;
            tryPoint(Q, 5);
          }
        }
        if (!lines) continue;
        // The segment's own line and, off the 3-D platform, the perpendiculars through A, the
        // midpoint and B, each one view step long.
        const double dx = b[0] - a[0], dy = b[1] - a[1];
        TrackLine own{(int32_t)i + 1, 0, 1, {a[0], a[1]}, {b[0], b[1]}, {}, {}, {}};
        std::copy(s.A, s.A + 3, own.modelF);
        std::copy(s.B, s.B + 3, own.modelS);
        TrackLine cands[4] = {own};
        int nc = 1;
        if (perpLines) {
          const double m[2] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
          const double mm[3] = {(s.A[0] + s.B[0]) / 2, (s.A[1] + s.B[1]) / 2, (s.A[2] + s.B[2]) / 2};
          const double* feet[3] = {a, m, b};
          const double* modelFeet[3] = {s.A, mm, s.B};
          for (int k = 0; k < 3; ++k) {
            TrackLine& p = cands[nc++];
            // The step (-dy, dx) is the segment's direction turned by a right angle. For a = (0,
            // 0) and b = (40, 0), the line through A runs from (0, 0) to (0, 40).
            p = TrackLine{(int32_t)i + 1,
                          0,
                          (uint8_t)(k + 2),
                          {feet[k][0], feet[k][1]},
                          {feet[k][0] - dy, feet[k][1] + dx},
                          {},
                          {},
                          {}};
            std::copy(modelFeet[k], modelFeet[k] + 3, p.modelF);
            // The far point is known in view coordinates only, so it is mapped back to the model;
            // the foot keeps its exact model point.
            ViewToModel(p.S[0], p.S[1], p.modelS);
          }
        }
        for (int k = 0; k < nc; ++k) {
          TrackLine& L = cands[k];
          const double ux = L.S[0] - L.F[0], uy = L.S[1] - L.F[1];
          const double len2 = ux * ux + uy * uy;
          // A segment seen end-on shrinks to a point in the view. It has no direction there, and
          // len2 is a divisor below.
          if (len2 < 1e-10) continue;
          // t is 0 at F and 1 at S. With F = (0, 0), S = (100, 0) and the cursor at (130, 8), t is
          // 1.3 and the distance e from the line is 8.
          const double t = ((x - L.F[0]) * ux + (y - L.F[1]) * uy) / len2;
          // Level with the foot, the length along the line would be close to zero, so no tracking
          // is offered; the next line does the same for the far end of the segment's own line.
          if (t > -0.02 && t < 0.02) continue;
          if (L.lineKind == 1 && t > 0.98 && t < 1.02) continue;
          const double e = std::fabs((x - L.F[0]) * uy - (y - L.F[1]) * ux) / std::sqrt(len2);
          if (e > 30) continue;
          double bx = L.F[0], by = L.F[1];
          std::copy(L.modelF, L.modelF + 3, L.base);
          // The base is the nearer end: t = 1.3 measures from B. F and modelF stay at A, because
          // the snap point below is still computed from them with this t.
          if (L.lineKind == 1 && t >= 0.5) {
            L.fromB = 1;
            bx = L.S[0], by = L.S[1];
            std::copy(L.modelS, L.modelS + 3, L.base);
          }
          const double sdist = ApproxHypot(x - bx, y - by);
          if (tracks.size() + 1 < capacity) {
            tracks.push_back(L);
            if (e < nearestE) nearestE = e, nearest = (int)tracks.size() - 1;
          }
          // A line must beat a point by more than 10 pixels: against a point 25 away, e = 8 wins.
          // best then becomes 12, so a later point nearer than 12 takes over again, while another
          // line needs e below 9 and a shorter distance to its base.
          if (o.onLine() == 'Y' && e < 15 &&
              ((kind != 6 && e < best - 10) || (kind == 6 && e < best - 3 && sdist < bestBase))) {
            for (int c = 0; c < 3; ++c) cand[c] = L.modelF[c] + t * (L.modelS[c] - L.modelF[c]);
            kind = 6;
            std::copy(L.base, L.base + 3, cBaseA);
            cTickA = L.lineKind != 1;
            best = e + 4;
            bestBase = sdist;
          }
        }
      }
      if (o.intersection() == 'Y' && tracks.size() >= 2) {
        auto tryPair = [&](const TrackLine& P, const TrackLine& Q) {
          // A line is not paired with itself, but lines of one segment may meet, such as its own
          // line and the perpendicular through A.
          if (P.segment == Q.segment && P.lineKind == Q.lineKind) return;
          double X[3];
          if (!IntersectLines(P.modelF, P.modelS, Q.modelF, Q.modelS, X, true, true)) return;
          double vx, vy, ax, ay, bx, by;
          T.WorldToViewXY(X, vx, vy, nullptr);
          T.WorldToViewXY(P.base, ax, ay, nullptr);
          T.WorldToViewXY(Q.base, bx, by, nullptr);
          const double u = ApproxHypot(vx - x, vy - y);
          const double dA = ApproxHypot(vx - ax, vy - ay), dB = ApproxHypot(vx - bx, vy - by);
          // An intersection has to be more than 2 pixels nearer than another kind. Between
          // intersections, one up to 1 pixel farther still wins if its bases are closer: after u =
          // 6 with a base sum of 200, u = 6.5 with 150 is taken.
          if (u < 30 && ((kind != 7 && u < best - 2) || (kind == 7 && u < best + 1 && dA + dB < bestBase))) {
            best = u;
            bestBase = dA + dB;
            kind = 7;
            std::copy(X, X + 3, cand);
            std::copy(P.base, P.base + 3, cBaseA);
            std::copy(Q.base, Q.base + 3, cBaseB);
            cTickA = P.lineKind != 1, cTickB = Q.lineKind != 1;
          }
        };
        // Up to 50 lines are paired completely, at most 1225 pairs. Beyond that just the line
        // nearest the cursor is paired with the others, which keeps the work proportional to their
        // number.
        if (tracks.size() < 51) {
          for (size_t i = 0; i < tracks.size(); ++i)
            for (size_t j = i + 1; j < tracks.size(); ++j) tryPair(tracks[i], tracks[j]);
        } else if (nearest >= 0) {
          for (size_t j = 0; j < tracks.size(); ++j)
            if ((int)j != nearest) tryPair(tracks[(size_t)nearest], tracks[j]);
        }
      }
    }
  }
  // With no winner nothing is stored, and valid stays 'N' from EraseMarks.
  if (kind) {
    std::copy(cand, cand + 3, snapPoint);
    std::copy(cBaseA, cBaseA + 3, baseA);
    std::copy(cBaseB, cBaseB + 3, baseB);
    tickA = cTickA, tickB = cTickB;
    snapKind = (int16_t)kind;
    ShowMark();
  }
}

// ---------------------------------------------------------------------------------------------
// The click

bool SnapTracker::DistanceInput(double out[3]) {
  // Turns the current snap into the input point, asking for a length when it lies on a tracking
  // line. EraseMarks clears valid, so one snap serves one call.
  if (valid != 'Y') return false;
  const int kind = snapKind;
  EraseMarks();
  // Filled before the question, so the early returns with true below deliver the snap point
  // itself.
  std::copy(snapPoint, snapPoint + 3, out);
  if (kind != 6) return true;
  const bool solid = VekView().workPlaneKind == 3;
  CString text;
  // When InputText returns false the call fails, although out already holds the snap point.
  if (!UI().InputText(solid ? "输入距虚线起点的长度(可负)，可直接按ENTER确定或ESC取消。"
                            : "输入距虚线起点的长度(可负)，或O=R A作旋转，可直接按ENTER或ESC取消。",
                      text))
    return false;
  text.TrimLeft();
  if (text.IsEmpty()) return true;
  double L = 0, A = 0;
  double ra[2];
  // The form with O= gives a length and an angle. It is not tried on the 3-D platform, where A
  // stays 0.
  if (!solid && ExtractDoubles(text, 2, "O=", ra) == 2) {
    L = ra[0], A = ra[1];
  } else if (ExtractDoubles(text, 1, nullptr, &L) != 1) {
    return true;  // not a number: the snap point itself
  }
  // The length counts from the base toward the snap point. With the base at (1000, 0, 0) and the
  // snap at (1500, 0, 0), typing 2000 gives (3000, 0, 0) and -300 gives (700, 0, 0).
  double u[3] = {snapPoint[0] - baseA[0], snapPoint[1] - baseA[1], snapPoint[2] - baseA[2]};
  // A snap point on its base gives no direction, so the point is used as it is.
  if (!NormalizeVector(u)) return true;
  double r[3] = {L * u[0], L * u[1], L * u[2]};
  if (std::fabs(A) > 1e-5) {
    double n[3], turned[3];
    VekView().transform.GetPlaneNormal(n);
    RotateAboutAxis(n, A, r, turned, false);
    std::copy(turned, turned + 3, r);
  }
  for (int k = 0; k < 3; ++k) out[k] = baseA[k] + r[k];
  return true;
}

// ---------------------------------------------------------------------------------------------
// Marks

void SnapTracker::ShowMark() {
  // Set even when a mark is already shown, because valid and markShown are separate states.
  valid = 'Y';
  if (markShown == 'Y') return;
  DrawMark();
  markShown = 'Y';
}

void SnapTracker::EraseMarks() {
  valid = 'N';
  if (markShown != 'Y') return;
  // A second XOR drawing restores the picture, provided the snap fields and the view transform are
  // as they were when the mark was drawn.
  DrawMark();
  markShown = 'N';
}

void SnapTracker::DrawMark() {
  ViewDCLock lock;
  CDC* dc = lock.Get();
  if (!dc || snapKind < 1 || snapKind > 7) return;
  const ViewTransform& T = VekView().transform;
  int x, y;
  T.WorldToScreen(snapPoint, x, y, nullptr);
  const COLORREF white = RGB(255, 255, 255);
  const int oldRop = dc->SetROP2(R2_XORPEN);
  auto line = [dc](int x1, int y1, int x2, int y2) {
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
  };
  auto base = [&](const double b[3], bool tick) {
    int bx, by;
    T.WorldToScreen(b, bx, by, nullptr);
    {
      // The block ends the dotted pen here, so the tick below is drawn with the solid pen of the
      // caller.
      ScopedPenBrush dotted(*dc, PS_DOT, 0, white, white, true);
      line(bx, by, x, y);
    }
    if (tick) {
      // A right-angle tick of 8 pixels at the base.
      const double dx = x - bx, dy = y - by, l = std::hypot(dx, dy);
      if (l > 0) {
        // (ux, uy) is 8 pixels along the line and (-uy, ux) the same length across it. From base
        // (100, 100) to a mark at (200, 100), the tick runs (108, 100), (108, 108), (100, 108).
        const int ux = (int)std::lround(8 * dx / l), uy = (int)std::lround(8 * dy / l);
        line(bx + ux, by + uy, bx + ux - uy, by + uy + ux);
        line(bx + ux - uy, by + uy + ux, bx - uy, by + ux);
      }
    }
  };
  {
    ScopedPenBrush pen(*dc, PS_SOLID, 0, white, white, true);
    char label[64] = "";
    switch (snapKind) {
      case 1:
      case 3:
        // GDI leaves out the right and bottom edge, hence + 7 against - 6 for a shape centred on
        // the point.
        dc->Ellipse(x - 6, y - 6, x + 7, y + 7);
        if (snapKind == 1) line(x - 7, y - 7, x + 7, y + 7), line(x - 7, y + 7, x + 7, y - 7);
        std::snprintf(label, sizeof label, "%s", snapKind == 1 ? "节点" : "网点");
        break;
      case 2:
        dc->Rectangle(x - 6, y - 6, x + 7, y + 7);
        std::snprintf(label, sizeof label, "端点");
        break;
      case 4: {
        const CPoint t[4] = {{x - 6, y + 6}, {x + 6, y + 6}, {x, y - 6}, {x - 6, y + 6}};
        dc->Polyline(t, 4);
        std::snprintf(label, sizeof label, "中点");
        break;
      }
      case 5: {
        const CPoint l[3] = {{x - 6, y - 6}, {x - 6, y + 6}, {x + 6, y + 6}};
        dc->Polyline(l, 3);
        const CPoint c[3] = {{x - 6, y}, {x, y}, {x, y + 6}};
        dc->Polyline(c, 3);
        std::snprintf(label, sizeof label, "垂足");
        break;
      }
      case 6: {
        base(baseA, tickA != 0);
        // The two diagonals joined by a top and a bottom edge, in one stroke.
        const CPoint p[5] = {{x - 6, y - 6}, {x + 6, y + 6}, {x - 6, y + 6}, {x + 6, y - 6}, {x - 6, y - 6}};
        dc->Polyline(p, 5);
        char number[32];
        // The model distance from the same base that DistanceInput measures from, so the label
        // shows the length a typed value would replace.
        std::snprintf(number, sizeof number, "%.3f", GetDistance(snapPoint, baseA));
        std::snprintf(label, sizeof label, "距离 %s", CompressFloatString(number, 1));
        break;
      }
      case 7:
        base(baseA, tickA != 0);
        base(baseB, tickB != 0);
        line(x - 6, y - 6, x + 7, y + 7), line(x - 6, y + 6, x + 7, y - 7);
        std::snprintf(label, sizeof label, "交点");
        break;
    }
    // The label, white, XORed onto the picture with its lower left corner at (x + 12, y - 12).
    CFont font;
    // Integer arithmetic makes the height -14: -1056 / 72 is cut toward zero.
    font.CreateFont(-11 * 96 / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    // A bitmap of one pixel is enough here: this context only measures the text, and the real
    // bitmap gets its size from the result.
    CDib probe(1, 1);
    CDC measure(&probe);
    measure.SelectObject(&font);
    const CSize e = measure.GetTextExtent(label);
    if (e.cx > 0 && e.cy > 0) {
      // The black ground separates the text from its surroundings, so the loop below transfers
      // just the pixels of the glyphs.
      CDib bits(e.cx, e.cy, RGB(0, 0, 0));
      CDC mem(&bits);
      mem.SelectObject(&font);
      mem.SetBkMode(TRANSPARENT);
      mem.SetTextColor(white);
      mem.TextOut(0, 0, label);
      const int left = x + 12, top = y - 12 - e.cy;
      for (int j = 0; j < e.cy; ++j)
        for (int i = 0; i < e.cx; ++i)
          if (bits.GetPixel(i, j) != RGB(0, 0, 0)) dc->SetPixel(left + i, top + j, white);
    }
  }
  dc->SetROP2(oldRop);
}
