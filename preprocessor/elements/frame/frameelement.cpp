// frameelement: the beam-column record, its table, geometry, data line and undo records.
#include "frame/frameelement.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <analysislib/data_schema.h>

#include "model/interaction.h"
#include "model/displayfilter.h"
#include "model/modelkinds.h"
#include "model/modelstore.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "model/prjfields.h"
#include "common/elementfields.h"
#include "frame/elevationset.h"
#include "kavellib/records.h"
#include "kavellib/steelstr.h"

// Holds the beam-column record and carries it between the model, the project file, the analysis
// data text and the undo records. AddFrameElement orders the two end nodes, builds a record whose
// default local axes follow from that direction, and enters it in the shared table with an undo
// record. The geometry methods look the nodes up by number through this helper on each call, so a
// moved node needs no update here. Project records pass through one field list, Fields, or through
// block copies that must give the same bytes. Load, section, material and cable numbers are
// 1-based places in shared model tables, and the text writers check section and material numbers
// against the table sizes before use.
static const ModelNode* Node(int n) { return Model().nodes.IsValidID(n) ? Model().nodes.GetByID(n) : nullptr; }

// ---------------------------------------------------------------------------------------------
// Record

FrameElement::FrameElement(int a, int b) : nodeI(a), nodeJ(b) {
  layer = static_cast<int16_t>(Model().layers.currentLayer);
  // Only operation 81 gives a new element a starting rotation; the angle is kept in degrees there
  // and in radians here, so 90 becomes 1.5708. It has to be set before SetDefaultLocalAxes below,
  // which reads it for vertical elements.
  rotation =
      Model().viewSettings.currentOperation == 81 ? static_cast<float>(FrameData().columnGen.angle * M_PI / 180) : 0.0f;
  const ModelNode* A = Node(a);
  const ModelNode* B = Node(b);
  // The element belongs to the higher storey number of its two ends: storeys 2 and 3 give 3. A
  // node that does not exist counts as -1.
  storey = static_cast<int16_t>(std::max(A ? A->storey : -1, B ? B->storey : -1));
  SetDefaultLocalAxes();
}

// Number, end nodes and storey stay the element's own; only assigned properties are taken over.
// Pass withAxes as false when the two elements run in different directions, since the stored
// vector is meant for the direction of its own element.
void FrameElement::CopyProperties(const FrameElement& f, bool withAxes) {
  // A self-copy would hand memcpy overlapping source and destination, which it does not allow.
  if (this == &f) return;
  layer = f.layer;
  sectionKind = f.sectionKind;
  section = f.section;
  material = f.material;
  axialOnly = f.axialOnly;
  switchedOff = f.switchedOff;
  rigidZoneI = f.rigidZoneI;
  rigidZoneJ = f.rigidZoneJ;
  std::memcpy(eccentricity, f.eccentricity, sizeof eccentricity);
  std::memcpy(releases, f.releases, sizeof releases);
  loads = f.loads;
  cables = f.cables;
  if (withAxes) {
    axisKind = f.axisKind;
    rotation = f.rotation;
    std::memcpy(axisVector, f.axisVector, sizeof axisVector);
  }
  windward1 = f.windward1;
  windward2 = f.windward2;
  stage = f.stage;
  outputSections = f.outputSections;
}

// On false neither point has been written, so a caller that uses them regardless must have
// initialised them, as SortPoint does.
bool FrameElement::GetEnds(NodePoint& I, NodePoint& J) const {
  const ModelNode* A = Node(nodeI);
  const ModelNode* B = Node(nodeJ);
  if (!A || !B) return false;
  A->GetPoint(I);
  B->GetPoint(J);
  return true;
}

// Gives 0 for an element with a missing node as well as for coincident ends, so callers cannot
// tell the two apart from the result.
double FrameElement::Length() const {
  if (nodeI == 0 || nodeJ == 0) return 0;
  NodePoint I, J;
  if (!GetEnds(I, J)) return 0;
  return std::sqrt((J.x - I.x) * (J.x - I.x) + (J.y - I.y) * (J.y - I.y) + (J.z - I.z) * (J.z - I.z));
}

bool FrameElement::IsLongEnough() const { return Length() >= Model().drawOptions.NodeSpacing; }

// The order of the nodes does not matter: 3-7 and 7-3 are the same pair. AddFrameElement relies on
// this to recognise an element already drawn the other way round.
bool FrameElement::HasSameNodes(const FrameElement& o) const {
  return (nodeI == o.nodeI && nodeJ == o.nodeJ) || (nodeI == o.nodeJ && nodeJ == o.nodeI);
}

// Number 0 means no section and forces the kind back to 0, so an element without a section is not
// left marked as steel or varying.
void FrameElement::SetSection(int n, int kind) {
  section = static_cast<int16_t>(n);
  sectionKind = static_cast<uint8_t>(n == 0 ? 0 : kind);
}

// The current property keeps one number per section kind, and the kind selects which of them
// applies. If that number is 0, SetSection also drops the kind.
void FrameElement::TakeCurrentSection() {
  const CurrentProperty& c = Model().currentProperty;
  int k = c.sectionKind;
  int n = k == 1 ? c.steelSection : k == 2 ? c.varSection : c.section;
  SetSection(n, k);
}

// ---------------------------------------------------------------------------------------------
// Geometry

bool FrameElement::IsHorizontal() const {
  NodePoint I, J;
  if (!GetEnds(I, J)) return false;
  // Uses the vertical spacing as tolerance, while IsColumn needs strictly more than it. The two
  // therefore exclude each other, and a sloping element is neither.
  return std::fabs(I.z - J.z) < Model().drawOptions.VerticalNodeSpacing;
}

bool FrameElement::IsColumn() const {
  NodePoint I, J;
  if (!GetEnds(I, J)) return false;
  const double t = Model().drawOptions.NodeSpacing;
  // The ends must coincide in plan within the node spacing and differ in height by more than the
  // vertical spacing. A slightly leaning element can therefore still count as a column.
  return std::fabs(I.x - J.x) < t && std::fabs(I.y - J.y) < t &&
         std::fabs(I.z - J.z) > Model().drawOptions.VerticalNodeSpacing;
}

bool FrameElement::HasPinnedEnds(bool allFour) const {
  if (allFour) return releases[0] == 100 && releases[1] == 100 && releases[3] == 100 && releases[4] == 100;
  // Without allFour one end is enough, but it must be released in both planes: entries 0 and 3 for
  // end I, or 1 and 4 for end J.
  return (releases[0] == 100 && releases[3] == 100) || (releases[1] == 100 && releases[4] == 100);
}

// axisKind tells which local axis axisVector holds: 2 or 3, or 0 when none is set. The element
// keeps kind 0 and a zero vector if an end node is missing. For vertical elements the result
// depends on rotation, so set that first.
void FrameElement::SetDefaultLocalAxes() {
  axisKind = 0;
  axisVector[0] = axisVector[1] = axisVector[2] = 0;
  NodePoint I, J;
  if (!GetEnds(I, J)) return;
  const double t = 0.001;
  double d[3] = {J.x - I.x, J.y - I.y, J.z - I.z};
  double L = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // In a level element local axis 2 points straight up; GetAxisVector derives axis 3 from it.
  if (std::fabs(I.z - J.z) < t) {
    axisKind = 2;
    axisVector[2] = 1;
  } else if (std::fabs(I.x - J.x) < t && std::fabs(I.y - J.y) < t) {
    axisKind = 3;
    double r = rotation;
    // Right angles get exact unit vectors, because cos and sin would leave residues near 1e-17 in
    // the component that should be 0. Other angles use them directly: 30 degrees gives (0.866,
    // 0.5, 0).
    int deg = static_cast<int>(r * 180 / M_PI);
    if (deg == 0)
      axisVector[0] = 1;
    else if (deg == 90)
      axisVector[1] = 1;
    else if (deg == 180)
      axisVector[0] = -1;
    else if (deg == 270)
      axisVector[1] = -1;
    else
      axisVector[0] = std::cos(r), axisVector[1] = std::sin(r);
    // The vector lies in the horizontal plane, but the element may lean by up to the 0.001
    // tolerance, which matters when it is short. With an x offset of 0.0009 over a length of 0.5
    // the cosine is 0.0018, above the limit, so the axes are marked as not set.
    if (L > 0 && std::fabs((axisVector[0] * d[0] + axisVector[1] * d[1]) / L) > 0.001) axisKind = 0;
  } else if (std::fabs(I.y - J.y) < t) {
    // This case and the next are the general cross product below written out for elements in the
    // x-z and y-z planes, giving exact components. For I.x < J.x the product of the direction with
    // (0, 0, 1) points along -y, hence -1.
    axisKind = 3;
    axisVector[1] = I.x < J.x ? -1 : 1;
  } else if (std::fabs(I.x - J.x) < t) {
    axisKind = 3;
    axisVector[0] = I.y > J.y ? -1 : 1;
  } else {
    axisKind = 3;
    // Neither division can meet a zero here: the ends differ in both x and y by at least 0.001, so
    // both L and the horizontal part n are positive.
    double u[3] = {d[0] / L, d[1] / L, d[2] / L};
    // u x (0, 0, 1)
    double c[3] = {u[1], -u[0], 0};
    double n = std::sqrt(c[0] * c[0] + c[1] * c[1]);
    axisVector[0] = c[0] / n;
    axisVector[1] = c[1] / n;
  }
}

static void Cross(const double a[3], const double b[3], double c[3]) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

bool FrameElement::GetAxisVector(int axis, double out[3]) const {
  NodePoint I, J;
  double a1[3] = {0, 0, 0};
  if (GetEnds(I, J)) a1[0] = J.x - I.x, a1[1] = J.y - I.y, a1[2] = J.z - I.z;
  if (axis == 1) {
    std::memcpy(out, a1, sizeof a1);
  } else if (axisKind == 2 && axis == 3) {
    // The operand order keeps the axes right-handed: 1 x 2 gives 3 here, and 3 x 1 gives 2 in the
    // branch below. A beam along +x with axis 2 up has (1, 0, 0) x (0, 0, 1) = (0, -1, 0) as axis
    // 3.
    Cross(a1, axisVector, out);
  } else if (axisKind == 3 && axis == 2) {
    Cross(axisVector, a1, out);
  } else {
    std::memcpy(out, axisVector, sizeof axisVector);
  }
  double n = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
  if (n <= 1e-10) return false;
  for (int i = 0; i < 3; ++i) out[i] /= n;
  return true;
}

// Gives the end points as drawn. The plain node points are copied first, so they are the result
// when the display of eccentricities is off, when the offsets are negligible or when an axis
// cannot be found.
void FrameElement::GetEccentricEnds(const NodePoint& I, const NodePoint& J, NodePoint& oI, NodePoint& oJ) const {
  oI = I;
  oJ = J;
  if (!Model().drawOptions.ShowEccentricity) return;
  for (int ax = 2; ax <= 3; ++ax) {
    float ei = eccentricity[ax - 2], ej = eccentricity[ax];
    if (std::fabs(ei) <= 0.0001 && std::fabs(ej) <= 0.0001) continue;
    double v[3];
    if (!GetAxisVector(ax, v)) continue;
    if (std::fabs(ei) > 0.0001) oI.x += ei * v[0], oI.y += ei * v[1], oI.z += ei * v[2];
    if (std::fabs(ej) > 0.0001) oJ.x += ej * v[0], oJ.y += ej * v[1], oJ.z += ej * v[2];
  }
}

// Only lengths are multiplied. The axis vector is a direction, the rotation an angle and the
// releases are percentages, so a change of length unit leaves them alone. The shared loads and
// sections are not touched here either.
void FrameElement::ScaleUnits(double f) {
  rigidZoneI = static_cast<float>(rigidZoneI * f);
  rigidZoneJ = static_cast<float>(rigidZoneJ * f);
  for (float& e : eccentricity) e = static_cast<float>(e * f);
  for (FrameCable& c : cables) {
    c.Pii = static_cast<float>(c.Pii * f);
    c.Pij = static_cast<float>(c.Pij * f);
  }
}

bool FrameElement::LoadPositionsValid() const {
  // Positions are compared with the present length, so a load that was valid can fail after a node
  // has moved.
  const double L = Length();
  for (int i = 0; i < loads.GetCount(); ++i) {
    int n = loads.GetAt(i).GetInt();
    // An entry without a valid load number has no positions to test and is passed over, not
    // reported.
    if (n < 1 || n > FrameLoadData().loads.GetCount()) continue;
    const FrameLoad& ld = FrameLoadData().loads.GetAt(n - 1);
    for (int d = 0; d < 6; ++d)
      for (float p : ld.distributed[d].positions)
        if (p < -1.00001 || p > L + 0.00001) return false;
  }
  return true;
}

// Finds what is needed to turn a given pretension into a temperature change. True means that area,
// modulus and expansion are all usable; on false, message holds the text for the user and the
// three values may be only partly filled.
bool FrameElement::GetAxialProperties(double& area, double& modulus, double& expansion, CString& message) const {
  area = modulus = expansion = 0;
  char buf[128];
  bool usable = false;
  if (material > 0 && material <= Model().materials.GetCount()) {
    const MaterialRecord& m = Model().materials.GetAt(material - 1);
    modulus = m.E;
    expansion = m.alpha;
    // Missing values are filled in only for a material with a grade above 6; values the user has
    // entered are kept.
    if (m.grade > 6) {
      if (expansion < 1e-15) expansion = 0.000012;
      if (modulus < 1e-10) modulus = DMaterial::GetElasticModuleFromConcret(m.grade, Model().project.unitSystem);
    }
  }
  // A steel section needs no material, because its modulus and expansion have defaults below.
  // Other sections need both a material and a section.
  if ((sectionKind == 1 || material > 0) && section > 0) {
    usable = true;
    if (sectionKind == 1 && section <= Model().steelSections.GetCount()) {
      const SfrSect& s = Model().steelSections.GetAt(section - 1);
      if (modulus < 1e-5) modulus = 2.06e8;
      if (expansion < 1e-15) expansion = 0.000012;
      if (s.kind == 1)
        area = DSteelStrManager::GetSteelArea(s.designation, Model().project.unitSystem);
      else
        area = s.P[15] >= 1e-10 ? s.P[15] : s.A3 + s.A2;  // the gross area, else the two parts
    } else if (sectionKind == 2) {
      std::snprintf(buf, sizeof buf, "%d号梁柱单元的截面为变截面，", number);
      message = CString(buf) + "无法把指定的预拉压力转换成轴向升降温";
      // A varying section has no single area that could represent the element, so this stops with
      // its own message.
      return false;
    } else if (sectionKind == 0 && section <= Model().sections.GetCount()) {
      area = Model().sections.GetAt(section - 1).GetArea();
    }
    // A section number beyond its table leaves the area at 0 and so ends in the failure below, as
    // does a missing modulus or expansion.
    if (area >= 1e-15 && expansion >= 1e-15 && modulus >= 1e-10) return true;
  }
  if (!usable) {
    std::snprintf(buf, sizeof buf, "%d号梁柱单元没有赋给材料或截面，", number);
    message = buf;
  } else {
    // Here a section and, where needed, a material were assigned but the values were unusable, so
    // the message must not claim that they are missing. It also clears any text the caller's
    // string held.
    message = "";
  }
  message += "无法把指定的预拉压力转换成轴向升降温";
  return false;
}

// The load list of an element line: as if the line already held 100 characters, a pending
// part is written with " &" and a line break once it has passed 120 characters; "L=0 " when the
// element has no load in any case (last = 0).
std::string LoadListText(int last, const int* caseLoads) {
  std::string s;
  char buf[32];
  if (last == 0) {
    s += DATA_KEYS(alib::schema::kFrameMember, "L=0 ");
  } else {
    std::string pending = DATA_KEYS(alib::schema::kFrameMember, "L=");
    // With one-digit numbers each entry takes 2 characters, so the first break comes after ten of
    // them: 102 + 20 = 122. Later lines count from 0.
    size_t column = 100 + pending.size();
    for (int k = 0; k < last; ++k) {
      // Testing before an entry is added means that a continuation mark is written only when
      // another number follows.
      if (column > 120) {
        s += pending;
        s += " &\n";
        pending.clear();
        column = 0;
      }
      // A case without a load inside the list is still written, as 0, because a number's place in
      // the list tells its load case.
      std::snprintf(buf, sizeof buf, "%1d ", caseLoads[k]);
      pending += buf;
      column += std::strlen(buf);
    }
    s += pending;
  }
  return s;
}

// Builds the element's whole entry in the analysis data, where m is the property number and
// caseLoads has one load number for each of the n cases. It can change outputSections of the
// element itself, which is why it is not const.
std::string FrameElement::DataLineText(int m, int n, const int* caseLoads) {
  std::string s;
  char buf[256];
  std::snprintf(buf, sizeof buf, DATA_KEYS(alib::schema::kFrameMember, "%1d %1d %1d M=%d "), number, nodeI, nodeJ, m);
  s += buf;
  std::snprintf(buf, sizeof buf, "DIR%1d=%.4g %.4g %.4g ", axisKind, axisVector[0], axisVector[1], axisVector[2]);
  s += buf;
  int last = 0;  // last load case in which the element has a load
  // Trailing cases without a load are cut off: the loads 0, 3, 0 give last = 2 and are written as
  // 0 3. A null caseLoads counts as no load.
  for (int k = 0; k < n; ++k)
    if (caseLoads && caseLoads[k] > 0) last = k + 1;
  // With hinges at both ends the moments vary along the element only if a load acts on it. Without
  // a load the inner sections are dropped; with one, at least one is kept. The change stays in the
  // record, so the information text shows it afterwards.
  if (axialOnly || HasPinnedEnds(true)) {
    if (n < 1 || last == 0)
      outputSections = 0;
    else if (outputSections == 0)
      outputSections = 1;
  }
  std::snprintf(buf, sizeof buf, DATA_KEYS(alib::schema::kFrameMember, "T=%d "), outputSections);
  s += buf;
  std::snprintf(buf, sizeof buf, DATA_KEYS(alib::schema::kFrameMember, "E=%.6g %.6g "), rigidZoneI, rigidZoneJ);
  s += buf;
  s += DATA_KEYS(alib::schema::kFrameMember, "R=");
  if (axialOnly) {
    // An axial-only element is written with everything released except the axial force, the third
    // entry. Its own releases are left as they are and count again once axialOnly is cleared.
    s += "1 1 0 1 1 1 ";
    if (switchedOff) s += DATA_KEYS(alib::schema::kFrameMember, "EGRF=1E-10 ");
  } else {
    for (uint8_t r : releases) {
      // The record holds percentages and the data line fractions: 100 becomes 1 and 50 becomes
      // 0.5.
      std::snprintf(buf, sizeof buf, "%.2g ", r * 0.01);
      s += buf;
    }
  }
  bool ecc = false;
  for (float e : eccentricity) ecc = ecc || std::fabs(e) > 0.0001;
  // A single eccentricity is enough to have all four written, since the values are told apart by
  // their order alone.
  if (ecc) {
    std::snprintf(buf, sizeof buf, DATA_KEYS(alib::schema::kFrameMember, "ECC=%.4g %.4g %.4g %.4g "), eccentricity[0],
                  eccentricity[1], eccentricity[2], eccentricity[3]);
    s += buf;
  }
  // Cables are written only for elements of section kind 0; on other kinds they stay in the record
  // and are left out of the data.
  if (sectionKind == 0 && !cables.empty()) {
    s += DATA_KEYS(alib::schema::kFrameMember, " &\n MPL=");
    for (const FrameCable& c : cables) {
      std::snprintf(buf, sizeof buf, "%1d %.5g %.5g ", c.cable, c.Pii, c.Pij);
      s += buf;
    }
  }
  s += LoadListText(last, caseLoads);
  std::snprintf(buf, sizeof buf, DATA_KEYS(alib::schema::kFrameMember, "ACT=%d \n"), stage);
  s += buf;
  return s;
}

void FrameElement::WriteDataLine(FILE* f, int m, int n, const int* caseLoads) {
  std::string s = DataLineText(m, n, caseLoads);
  std::fwrite(s.data(), 1, s.size(), f);
}

// ---------------------------------------------------------------------------------------------
// Display filter and information

bool ElevationContainsFrame(const FrameElement& e) {
  NodePoint I, J;
  // Both ends must lie in the elevation, so an element that only crosses it or touches it with one
  // end is left out. A missing node also gives false.
  return e.GetEnds(I, J) && ElevationContains(I) && ElevationContains(J);
}

bool FrameElement::IsShown(bool onWorkPlane, bool storeyRange) const {
  // Everything that is not horizontal follows the column switch, sloping elements included.
  if (IsHorizontal() ? !Model().drawOptions.showBeams : !Model().drawOptions.showColumns) return false;
  if (!PassesDisplayFilter(Model(), layer, storey, 1, number)) return false;
  if (!onWorkPlane) return true;
  const ModelNode* A = Node(nodeI);
  const ModelNode* B = Node(nodeJ);
  if (!A || !B) return false;
  switch (Model().viewSettings.viewMode) {
    case 1:
      if (Model().storeyConfig.storeyCount > 0)
        return InPlanStorey(Model(), storey, storeyRange) && A->onStoreyFloor == 1;
      return A->IsOnWorkPlane() && B->IsOnWorkPlane();
    case 2: return ElevationContainsFrame(*this);
    default: return true;
  }
}

// The return value describes the element itself; loads and cables go into right, which may be null
// when they are not wanted. Section, material and load numbers are checked against their tables,
// so a stale number gives a notice or is skipped.
CString FrameElement::InfoText(CString* right) const {
  std::string s;
  char buf[256];
  const char* layerName =
      layer >= 0 && layer < Model().layers.layers.GetCount() ? Model().layers.layers.GetAt(layer).name : "";
  std::snprintf(buf, sizeof buf, "楼层号:%d 图层:%s", storey, layerName);
  s += buf;
  if (axialOnly == 1) s += "   拉杆";
  if (axialOnly == 2) s += "   压杆";
  // The stored number counts inner sections only; the two end sections are added for display, so 1
  // is shown as 3.
  std::snprintf(buf, sizeof buf, "\r\n内力计算截面数:%d", outputSections + 2);
  s += buf;
  if (section > 0 && sectionKind == 1 && section <= Model().steelSections.GetCount())
    std::snprintf(buf, sizeof buf, "\r\n钢截面:%s", Model().steelSections.GetAt(section - 1).name.c_str());
  else if (section > 0 && sectionKind == 2 && section <= Model().varSections.GetCount())
    std::snprintf(buf, sizeof buf, "\r\n变截面:%s", Model().varSections.GetAt(section - 1).name.c_str());
  else if (section > 0 && sectionKind == 0 && section <= Model().sections.GetCount())
    std::snprintf(buf, sizeof buf, "\r\n截面:%s", Model().sections.GetAt(section - 1).name.c_str());
  else
    std::snprintf(buf, sizeof buf, "\r\n没给截面!");
  s += buf;
  if (material > 0 && material <= Model().materials.GetCount()) {
    std::snprintf(buf, sizeof buf, "\r\n材料:%s", Model().materials.GetAt(material - 1).name.c_str());
    s += buf;
  } else if (sectionKind != 1) {
    s += "\r\n没给材料!";
  }
  const struct {
    const char* fmt;
    // The lines are grouped by axis while the record is ordered by end, hence the index sequence
    // 0, 2, 1, 3.
    float v;
  } sizes[6] = {{"\r\nI端刚域长:%.5g", rigidZoneI},         {"\r\nJ端刚域长:%.5g", rigidZoneJ},
                {"\r\nI端2方向偏心:%.5g", eccentricity[0]}, {"\r\nJ端2方向偏心:%.5g", eccentricity[2]},
                {"\r\nI端3方向偏心:%.5g", eccentricity[1]}, {"\r\nJ端3方向偏心:%.5g", eccentricity[3]}};
  for (const auto& z : sizes)
    if (std::fabs(z.v) > 1e-5) {
      std::snprintf(buf, sizeof buf, z.fmt, z.v);
      s += buf;
    }
  if (IsColumn() && rotation > 1e-5) {
    std::snprintf(buf, sizeof buf, "\r\n柱转角:%.2f度", rotation * 180 / M_PI);
    s += buf;
  }
  // The labels follow the order of the releases array, and the loop below pairs them by index.
  // Changing one order means changing the other.
  static const char* const rel[6] = {"\r\n放松I端1-2面内弯矩:%d%%", "\r\n放松J端1-2面内弯矩:%d%%", "\r\n放松轴力:%d%%",
                                     "\r\n放松I端1-3面内弯矩:%d%%", "\r\n放松J端1-3面内弯矩:%d%%", "\r\n放松扭矩:%d%%"};
  bool any = false;
  for (int k = 0; k < 6; ++k)
    if (releases[k]) {
      std::snprintf(buf, sizeof buf, rel[k], releases[k]);
      s += buf;
      any = true;
    }
  if (!any) s += "\r\n   两端均为刚接";
  if (loads.GetCount() == 0) s += "\r\n--此单元没有荷载--";
  if (right) {
    std::string r;
    for (int i = 0; i < loads.GetCount(); ++i) {
      int n = loads.GetAt(i).GetInt();
      if (n < 1 || n > FrameLoadData().loads.GetCount()) continue;
      if (!r.empty()) r += "\r\n";
      std::snprintf(buf, sizeof buf, "工况%d下的荷载:", loads.GetAt(i).loadCase);
      r += buf;
      r += FrameLoadData().loads.GetAt(n - 1).Describe().GetString();
    }
    if (!cables.empty()) {
      r += "\r\n--预应力钢索信息--";
      for (const FrameCable& c : cables) {
        if (c.cable < 1 || c.cable > Model().cables.GetCount()) continue;
        const CableRecord& k = Model().cables.GetAt(c.cable - 1);
        // A cable without a tension or a length is not listed.
        if (std::fabs(k.T) <= 1e-10 || std::fabs(k.L) <= 1e-10) continue;
        std::snprintf(buf, sizeof buf, "\r\n  钢索号No=%1d", c.cable);
        r += buf;
        std::snprintf(buf, sizeof buf, "\r\n  预拉力T=%.3f\r\n  始端悬距Di=%.3f", k.T, k.Di);
        r += buf;
        std::snprintf(buf, sizeof buf, "\r\n  中点悬距Dc=%.3f\r\n  终端悬距Dj=%.3f", k.Dc, k.Dj);
        r += buf;
        std::snprintf(buf, sizeof buf, "\r\n  梁柱I端距始端距离Pii=%.3f\r\n  梁柱J端距始端距离Pij=%.3f", c.Pii, c.Pij);
        r += buf;
      }
    }
    *right = r.c_str();
  }
  return CString(s.c_str());
}

// ---------------------------------------------------------------------------------------------
// Project-file record: 94 + 6n + 12c bytes.

// The runs of the record that the beam-column's fields mirror (file offset, field, length).
static_assert(offsetof(FrameElement, storey) == 0 && offsetof(FrameElement, axisKind) == 22);
// The block copies below depend on these offsets, so moving a field stops the build instead of
// silently changing the file format. Memory has gaps after axisKind, rotation and the releases
// that the file does not have, which is why the copy is split into runs.
static_assert(offsetof(FrameElement, rigidZoneI) == 24 && offsetof(FrameElement, rotation) == 32);
static_assert(offsetof(FrameElement, axisVector) == 40 && offsetof(FrameElement, releases) == 64);
static_assert(offsetof(FrameElement, eccentricity) == 72 && offsetof(FrameElement, windward1) == 88 &&
              offsetof(FrameElement, stage) == 92 && offsetof(FrameElement, outputSections) == 94);

// The record of e in its newest form at p (94 + 6n + 12c bytes), the runs of fields the record
// shares with the file moved whole: the mirror of DecodeCurrentRecord.
[[gnu::always_inline]] static inline void EncodeCurrentRecord(const FrameElement& e, uint8_t* p) {
  const uint8_t* const s = reinterpret_cast<const uint8_t*>(&e);
  PrjCopyRun<23>(p, s + offsetof(FrameElement, storey));
  PrjCopyRun<12>(p + 23, s + offsetof(FrameElement, rigidZoneI));
  PrjCopyRun<30>(p + 35, s + offsetof(FrameElement, axisVector));
  StoreLoadCaseList(p + 65, e.loads);
  // The load list makes everything behind it movable. With one load and one cable the tail starts
  // at byte 75, the cable count is at 98, the cable at 100, and the record ends at 112 = 94 + 6 +
  // 12.
  uint8_t* const t = p + 69 + 6 * static_cast<size_t>(e.loads.GetCount());
  PrjCopyRun<23>(t, s + offsetof(FrameElement, eccentricity));
  PrjStoreI16(t + 23, static_cast<int16_t>(e.cables.size()));
  uint8_t* q = t + 25;
  for (const FrameCable& c : e.cables) {
    PrjStoreI32(q, c.cable);
    PrjStoreLE(q + 4, std::bit_cast<uint32_t>(c.Pii));
    PrjStoreLE(q + 8, std::bit_cast<uint32_t>(c.Pij));
    q += 12;
  }
}

// Must agree exactly with what EncodeCurrentRecord writes, as the writer is extended by this
// amount before the bytes are filled in.
[[gnu::always_inline]] static inline size_t CurrentRecordSize(const FrameElement& e) {
  return 94 + 6 * static_cast<size_t>(e.loads.GetCount()) + 12 * e.cables.size();
}

void SaveRecord(PrjWriter& w, const FrameElement& e) {
  // The block copy moves fields in memory order, which matches the file only on a little-endian
  // machine. Elsewhere the field list writes the record.
  if constexpr (std::endian::native == std::endian::little) {
    EncodeCurrentRecord(e, w.Extend(CurrentRecordSize(e)));
  } else {
    PrjSave a(w);
    // Fields serves both reading and writing and so cannot be const; when writing, its assignments
    // to the element are compiled out.
    const_cast<FrameElement&>(e).Fields(a, kProjectVersion);
  }
}

// A measured record of version 661 on (k load entries, c cables) decoded into e, each run of
// fields the record shares with the file in one or two moves: bytes 0-22 (storey .. axisKind),
// 23-34 (rigid zones, rotation), 35-64 (axis vector, releases), and after the load list the 23
// bytes from eccentricity to outputSections. Every field is set, as by the field list.
[[gnu::always_inline]] static inline void DecodeCurrentRecord(FrameElement& e, const uint8_t* p, uint32_t k, int c) {
  // Does no length checks of its own: the caller must have measured the record, including its k
  // loads and c cables.
  uint8_t* const d = reinterpret_cast<uint8_t*>(&e);
  PrjCopyRun<23>(d + offsetof(FrameElement, storey), p);
  e.live = 1;
  PrjCopyRun<12>(d + offsetof(FrameElement, rigidZoneI), p + 23);
  // Neither selection nor the switched-off state is stored in the file, so both are reset; the
  // table may hand over a record that has been used before.
  e.selected = 0;
  e.switchedOff = 0;
  PrjCopyRun<30>(d + offsetof(FrameElement, axisVector), p + 35);
  ReadLoadEntries(e.loads, p + 69, static_cast<int32_t>(k));
  const uint8_t* const t = p + 69 + 6 * static_cast<size_t>(k);
  PrjCopyRun<23>(d + offsetof(FrameElement, eccentricity), t);
  e.cables.clear();
  if (c >= 1) [[unlikely]] {
    e.cables.reserve(static_cast<size_t>(c));
    for (const uint8_t* q = t + 25; q != t + 25 + 12 * static_cast<size_t>(c); q += 12) {
      PrjCursor in(q, 12);
      FrameCable cable;
      cable.cable = in.I32();
      cable.Pii = in.F32();
      cable.Pij = in.F32();
      e.cables.push_back(cable);
    }
  }
}

// A record of the current layouts (version 611 on), measured first and then decoded without a
// test per field: 69 bytes up to and with the load count (at byte 65), 6 bytes per load entry,
// 24 bytes (25 from version 661) up to and with the cable count, 12 bytes per cable. A record
// that does not fit in the data fails the reader.
[[gnu::always_inline]] static inline void ReadCurrentRecord(FrameElement& e, PrjReader& r, int V) {
  // The extra byte from version 661 on is outputSections.
  const size_t tail = V >= 661 ? 25 : 24;
  // The load count ends at byte 69, so this many bytes must be there before it can be read.
  if (!r.Ahead(69)) return r.SetFail();
  // A negative count, taken unsigned, is above 2^31: its size is past any data and Ahead refuses.
  const uint32_t k = static_cast<uint32_t>(PrjLoadI32(r.Here() + 65));
  size_t size = 69 + 6 * static_cast<size_t>(k) + tail;
  if (!r.Ahead(size)) return r.SetFail();
  // The cable count is the last two bytes of the part measured so far. With two loads in the
  // newest layout that part is 69 + 12 + 25 = 106 bytes and the count sits at 104.
  const int c = PrjLoadI16(r.Here() + size - 2);
  if (c >= 1) {
    size += 12 * static_cast<size_t>(c);
    if (!r.Ahead(size)) return r.SetFail();
  }
  // Version 661 is the first with the layout the block copy expects. Older layouts from 611 on go
  // through the field list, on a cursor limited to the bytes just measured.
  if (std::endian::native == std::endian::little && V >= 661) {
    DecodeCurrentRecord(e, r.Here(), k, c);
  } else {
    PrjCursor in(r.Here(), size);
    PrjLoad<PrjCursor> a(in);
    e.Fields(a, V);
  }
  // The reader moves on once, by the measured size. Here() has to stay at the start of the record
  // until decoding is finished.
  r.Advance(size);
}

// Old files' sets of load numbers per load case are kept as entries for ConvertOldFrameLoads.
bool LoadRecord(PrjReader& r, int V, FrameElement& e) {
  if (V >= 611) {
    ReadCurrentRecord(e, r, V);
  } else {
    PrjLoad<PrjReader> a(r);
    e.Fields(a, V);
  }
  return !r.Fail();
}

// Version: an int, or a std::integral_constant for the version of this program's files, whose
// tests of the version then fold away in the inlined decoding.
template <class Version>
static int FillFrameRecords(PrjReader& r, const Version V, int32_t n) {
  // The record decoding is inlined into the table's fill, so that the reader's position stays
  // in registers across a record and no call is made per record. The records go in runs of
  // 1024, the progress shown after each run rather than tested for per record.
  int32_t done = 0;
  // Taken once before the loop, since it depends only on the number of records the file announces.
  const long long highest = CSortedIDVector<FrameElement>::ReadNumberLimit(n);
  while (done < n) {
    const int32_t run = std::min<int32_t>(n - done, 1024);
    const int32_t stored = FrameData().table.AddFilledRun(
        run, [&](FrameElement & e, int32_t i) __attribute__((always_inline)) {
          if (V >= 611) {
            ReadCurrentRecord(e, r, V);
          } else {
            PrjLoad<PrjReader> a(r);
            e.Fields(a, V);
          }
          // Returning false ends the run at this record; the stored count then falls short of run
          // and the outer loop stops too.
          if (r.Fail()) return false;
          if (V < 600) {
            // Files before version 600 are numbered by position, whatever number the record holds.
            // done counts the finished runs and i the place in this one: the first record of the
            // second run gets 1024 + 0 + 1 = 1025.
            e.number = done + i + 1;
            if (e.layer < 0) e.layer = 0;
            if (e.storey < -1) e.storey = -1;
          }
          // A record without a number takes the next free one. The number map is as long as the
          // highest number: numbers are held to the record library's read limit.
          if (e.number <= 0) [[unlikely]]
            e.number = FrameData().table.NextFreeNumber();
          return e.number <= highest;
        });
    done += stored;
    // A short run means a failed or refused record. The result is then the number of elements
    // actually stored, which the caller can compare with n.
    if (stored != run) break;
    UI().ShowProgress(static_cast<double>(done) / n);
  }
  return done;
}

int ReadFrameRecords(PrjReader& r, int V, int32_t n) {
  // The common case passes the version as a type, so a separate copy of the reading loop is
  // compiled for it; other versions are tested at run time.
  if (V == kProjectVersion) return FillFrameRecords(r, std::integral_constant<int, kProjectVersion>(), n);
  return FillFrameRecords(r, V, n);
}

// The layout of every version. Newest: int16 storey, int16 layer, int32 number, int32 nodeI,
// int32 nodeJ, uint8 axialOnly, uint8 sectionKind, int16 section, int16 material, uint8
// axisKind, 3 x float32 rigid zones and rotation, 3 x float64 axis vector, 6 x uint8 releases,
// the load list, 4 x float32 eccentricities, int16 windward1, windward2, stage, uint8
// outputSections, int16 c and c x (int32 cable, float32 Pii, float32 Pij); a negative c is no
// cables. Older layouts: no layer before 460; before 611 the section and material are int32 (a
// negative section a steel one, without material), no axialOnly, the rigid zones and rotation
// float64, the windward numbers int32 and no stage; 8 unused bytes after axisKind before 600
// and 2 after the rotation up to 600; before 480 the releases an int32 mask (a set bit 100 %);
// before 520 the loads as slots, then one unused byte and nothing more; no outputSections
// before 661.
//
// Every field is set when read, so that a record of the table can be read into again (its load
// list and cable list keep their buffers); those a version does not store take their defaults.
template <class A>
void FrameElement::Fields(A& a, int V) {
  // These fields are not in the file, and the cable list has to be empty before its count is taken
  // further down. Nothing here may run when saving, which would alter the model.
  if constexpr (A::kLoading) {
    live = 1;
    selected = 0;
    switchedOff = 0;
    cables.clear();
  }
  a.Field(storey);
  if (V >= 460)
    a.Field(layer);
  else if constexpr (A::kLoading)
    layer = 0;
  a.Field(number);
  a.Field(nodeI);
  a.Field(nodeJ);
  if (V >= 611) {
    a.Field(axialOnly);
    a.Field(sectionKind);
    a.Field(section);
    a.Field(material);
  } else {
    // The sign carries the section kind in old layouts: steel section 5 is stored as -5 with
    // material 0. Reading takes the low 16 bits, finds -5 and restores section 5 with kind 1.
    int32_t sv = sectionKind == 1 ? -section : section;
    int32_t mv = sectionKind == 1 ? 0 : material;
    a.Field(sv);
    a.Field(mv);
    if constexpr (A::kLoading) {
      axialOnly = 0;
      const int16_t s16 = static_cast<int16_t>(sv & 0xFFFF);
      material = static_cast<int16_t>(mv & 0xFFFF);
      if (s16 < 0) {
        section = static_cast<int16_t>(-s16);
        sectionKind = 1;
        material = 0;
      } else {
        section = s16;
        sectionKind = 0;
      }
    }
  }
  a.Field(axisKind);
  if (V < 600) a.Unused(8);
  if (V >= 611) {
    a.Field(rigidZoneI);
    a.Field(rigidZoneJ);
    a.Field(rotation);
  } else {
    a.AsFloat64(rigidZoneI);
    a.AsFloat64(rigidZoneJ);
    a.AsFloat64(rotation);
  }
  if (V <= 600) a.Unused(2);
  a.Field(axisVector);
  if (V >= 480) {
    a.Field(releases);
  } else {
    int32_t mask = 0;
    for (int k = 0; k < 6; ++k)
      if (releases[k]) mask |= 1 << k;
    a.Field(mask);
    if constexpr (A::kLoading)
      for (int k = 0; k < 6; ++k) releases[k] = (mask & (1 << k)) ? 100 : 0;
  }
  // The oldest layouts end after the loads, so the remaining fields take their defaults here
  // before the early return.
  if (V < 520) {
    a.LoadSlots(loads, V);
    if constexpr (A::kLoading) {
      std::memset(eccentricity, 0, sizeof eccentricity);
      windward1 = windward2 = 0;
      stage = 1;
      outputSections = 1;
    }
    return a.Unused(1);
  }
  a.Loads(loads);
  a.Field(eccentricity);
  // A beam-column of a file from before the construction stages was built in the first.
  if (!WindwardStageFields(a, V, windward1, windward2, stage))
    if constexpr (A::kLoading) stage = 1;
  if (V >= 661)
    a.Field(outputSections);
  else if constexpr (A::kLoading)
    outputSections = 1;
  // When loading, the list was cleared above, so this starts as 0 and is replaced by the count
  // read.
  int16_t c = static_cast<int16_t>(cables.size());
  a.Field(c);
  if (c < 1) return;
  if constexpr (A::kLoading) {
    // The count is checked against the bytes left, at 12 per cable, before memory is reserved for
    // it.
    if (static_cast<size_t>(c) * 12 > a.Remaining()) return a.SetFail();
    cables.reserve(static_cast<size_t>(c));
  }
  for (int i = 0; i < c; ++i) {
    FrameCable k;
    if constexpr (!A::kLoading) k = cables[static_cast<size_t>(i)];
    a.Field(k.cable);
    a.Field(k.Pii);
    a.Field(k.Pij);
    if constexpr (A::kLoading) cables.push_back(k);
  }
}
PRJ_RECORD_FIELDS(FrameElement)

// ---------------------------------------------------------------------------------------------
// Table operations

int AddFrameElement(int a, int b, bool inCompound) {
  if (a == b) return 0;
  const ModelNode* A = Node(a);
  const ModelNode* B = Node(b);
  if (!A || !B) return 0;
  // The direction does not depend on the order in which the nodes were picked. The higher node
  // becomes I; at equal height it is the one with the smaller x, then the smaller y. A column
  // between z = 0 and z = 3 therefore runs downwards from its top.
  int I = b, J = a;
  const double t = 1e-5;
  if (A->z > B->z + t) {
    I = a, J = b;
  } else if (std::fabs(A->z - B->z) <= t) {
    if (A->x < B->x - t)
      I = a, J = b;
    else if (std::fabs(A->x - B->x) <= t && A->y < B->y)
      I = a, J = b;
  }
  FrameElement e(I, J);
  if (!e.IsLongEnough()) {
    UI().ShowMessageBox("单元长度为0,不能生成单元!");
    return 0;
  }
  const int number = Frames::NumberForNew(e, [&](const FrameElement& o) { return o.HasSameNodes(e); });
  // No number means no new element. The predicate given above recognises an element that already
  // joins the same two nodes.
  if (number == 0) return 0;
  e.number = number;
  e.layer = static_cast<int16_t>(Model().layers.currentLayer);
  e.material = Model().currentProperty.material;
  e.TakeCurrentSection();
  if (!FrameData().table.Add(e)) {
    UI().ShowMessageBox("梁柱单元太多!");
    return 0;
  }
  Frames::Entered(e);
  // Reached only after the table has accepted the element, so a refused one leaves no undo record
  // and no notification behind.
  Model().undo.Add(new FrameAddDeleteUndo(e, 0, inCompound ? 0 : 1));
  NotifyElementAdded(kKindFrames, number);
  return number;
}

void FrameTraits::SortPoint(const FrameElement& e, double point[3]) {
  // Zeroed because GetEnds writes nothing when a node is missing; such an element then sorts at
  // the origin.
  NodePoint I{}, J{};
  e.GetEnds(I, J);
  point[0] = (I.x + J.x) / 2, point[1] = (I.y + J.y) / 2, point[2] = (I.z + J.z) / 2;
}

int FrameTraits::SortGroup(const FrameElement& e, int mode) {
  // Mode 20 groups by section kind. Other modes group by storey, or by layer when the model has no
  // storeys.
  if (mode == 20) return e.sectionKind == 2 ? 2 : e.sectionKind == 1 ? 1 : 0;
  return Model().storeyConfig.storeyCount <= 0 ? e.layer : e.storey;
}

UndoRecord* FrameTraits::DeleteUndo(const FrameElement& e, bool inCompound) {
  return new FrameAddDeleteUndo(e, 1, inCompound ? 0 : 1);
}

// ---------------------------------------------------------------------------------------------
// Property lines

std::string MaterialDataText(const MaterialRecord& m, int mode) {
  std::string s;
  char buf[96];
  const double g = m.grade, E = m.E, w = m.weight, d = m.density, a = m.alpha;
  // A missing Poisson's ratio becomes a tiny positive number, which fails the 1e-5 test below, so
  // no shear modulus is written for it.
  double nu = m.nu < 1e-10 ? 1e-12 : m.nu;
  // The thermal expansion: C= on a member's property line, A= on a wall, plate or solid material
  // line.
  const char* expansion = DATA_KEYS(alib::schema::kFrameProperty, " C=");
  if (mode == 1) {
    if (g > 1) std::snprintf(buf, sizeof buf, DATA_KEYS(alib::schema::kFrameProperty, " U=%.5g"), g), s += buf;
    if (std::fabs(E) > 1e-5 && nu > 1e-5) {
      // Shear modulus of an isotropic material: E = 3e7 with nu = 0.2 gives 3e7 / 2.4 = 1.25e7.
      double G = E / (2 * (1 + nu));
      if (std::fabs(G) > 1e-5)
        std::snprintf(buf, sizeof buf, DATA_KEYS(alib::schema::kFrameProperty, " G=%.5g"), G), s += buf;
    }
    if (std::fabs(w) > 1e-10 || std::fabs(d) > 1e-10) {
      std::snprintf(buf, sizeof buf, DATA_KEYS(alib::schema::kFrameProperty, " W=%.5g M=%.5g"), w, d);
      s += buf;
    }
  } else {
    expansion = DATA_KEYS(alib::schema::kShellMaterial, " A=");
  }
  if (std::fabs(E) > 0.0001)
    std::snprintf(buf, sizeof buf, DATA_KEYS(alib::schema::kFrameProperty, " E=%.5g"), E), s += buf;
  s += expansion;
  // The expansion key is written even when no value is given: a material with a grade above 1 then
  // gets 1.2E-5, others 0. Each branch also supplies the line break that ends the property line.
  if (std::fabs(a) > 1e-10)
    std::snprintf(buf, sizeof buf, "%.5g\n", a);
  else if (g > 1)
    std::snprintf(buf, sizeof buf, "1.2E-5\n");
  else
    std::snprintf(buf, sizeof buf, "0\n");
  s += buf;
  return s;
}

// Writes the section part according to kind, then the material part. An invalid section number
// leaves its part out, yet the text still ends in a line break, so the lines that follow keep
// their places.
std::string FramePropertyLineText(const PackedItem5& set) {
  std::string s;
  char buf[512];
  auto num = [&](double v) {
    std::snprintf(buf, sizeof buf, "%.6g ", v);
    s += buf;
  };
  if (set.kind == 0 && set.section > 0 && set.section <= Model().sections.GetCount()) {
    const SectRecord& r = Model().sections.GetAt(set.section - 1);
    const double* B = r.dims;
    // Kind 11 gives the section properties directly instead of dimensions, and values that are not
    // positive are left out.
    if (r.kind == 11) {
      if (B[0] > 1e-14) s += DATA_KEYS(alib::schema::kFrameProperty, "A="), num(B[0]);
      if (B[1] > 1e-14) s += DATA_KEYS(alib::schema::kFrameProperty, "J="), num(B[1]);
      // A pair about the two axes (inertias, section moduli): written when either is given,
      // a missing first one as 0 so that the second keeps its place.
      auto axisPair = [&](const char* key, double first, double second) {
        // With only the second value given, 0.02 is written as 0 0.02; with only the first, it
        // stands alone.
        if (!(first > 1e-14 || second > 1e-14)) return;
        s += key;
        if (first > 1e-14)
          num(first);
        else
          s += "0 ";
        if (second > 1e-14) num(second);
      };
      axisPair(DATA_KEYS(alib::schema::kFrameProperty, "I="), B[2], B[3]);
      axisPair(DATA_KEYS(alib::schema::kFrameProperty, "S="), B[4], B[5]);
    } else {
      std::snprintf(buf, sizeof buf, DATA_KEYS(alib::schema::kFrameProperty, "N=%d B="), r.kind);
      s += buf;
      for (int i = 0; i < r.DimensionCount(); ++i) num(B[i]);
      if (r.kind == 7) num(B[1] - B[0]);
    }
  } else if (set.kind == 1 && set.section > 0 && set.section <= Model().steelSections.GetCount()) {
    s += Model().steelSections.GetAt(set.section - 1).DataFileText().GetString();
  } else if (set.kind == 2 && set.section > 0 && set.section <= Model().varSections.GetCount()) {
    const VSect& v = Model().varSections.GetAt(set.section - 1);
    const double *I = v.dimsI, *J = v.dimsJ;
    switch (v.kind) {
      case 1:
        // The stored order is the reverse of the written one: entry 1 goes to BI and BJ, entry 0
        // to DI and DJ.
        std::snprintf(buf, sizeof buf, DATA_KEYS(alib::schema::kTaperProperty, "BI=%.6g DI=%.6g BJ=%.6g DJ=%.6g "),
                      I[1], I[0], J[1], J[0]);
        s += buf;
        break;
      case 2:
        std::snprintf(buf, sizeof buf,
                      DATA_KEYS(alib::schema::kTaperProperty,
                                "BI=%.6g %.6g %.6g DI=%.6g %.6g %.6g BJ=%.6g %.6g %.6g &\n DJ=%.6g %.6g %.6g "),
                      I[0], I[1], I[2], I[3], I[4], I[5], J[0], J[1], J[2], J[3], J[4], J[5]);
        s += buf;
        break;
      case 3:
      case 4:
        std::snprintf(buf, sizeof buf,
                      DATA_KEYS(alib::schema::kTaperProperty, "BI=%.6g %.6g DI=%.6g %.6g BJ=%.6g %.6g DJ=%.6g %.6g "),
                      I[0], I[1], I[2], I[3], J[0], J[1], J[2], J[3]);
        s += buf;
        break;
      case 7:
        std::snprintf(buf, sizeof buf, DATA_KEYS(alib::schema::kTaperProperty, "BI=%.6g %.6g BJ=%.6g %.6g "), I[1],
                      I[0], J[1], J[0]);
        s += buf;
        break;
      default: break;
    }
  }
  if (set.material > 0 && set.material <= Model().materials.GetCount())
    s += MaterialDataText(Model().materials.GetAt(set.material - 1), 1);
  else
    s += "\n";
  return s;
}

void WriteFramePropertyLine(const PackedItem5& set, FILE* f) {
  std::string s = FramePropertyLineText(set);
  std::fwrite(s.data(), 1, s.size(), f);
}

// ---------------------------------------------------------------------------------------------
// Undo records

int FrameAddDeleteUndo::AddBack() {
  Frames::PutBack(element);
  return 0;
}

int FrameAddDeleteUndo::Remove() {
  Frames::Withdraw(element.number, element);
  return 0;
}

// Join swaps the loads, rigid zone and cables kept here back into the element, so el must still
// hold its values from before the split. Elements and node are kept by number and looked up again
// at each step.
FrameSplitUndo::FrameSplitUndo(int k, const FrameElement& el, int ff, int nn, int loadCountBefore)
    : kind(k), e(el.number), f(ff), n(nn), loads(el.loads), zoneJ(el.rigidZoneJ), cables(el.cables) {
  mark.countBefore = loadCountBefore;
}

// Swapping leaves the replaced values in the undo record, so the same step serves for undo and for
// redo.
void FrameSplitUndo::Exchange(FrameElement& el) {
  std::swap(el.loads, loads);
  std::swap(el.rigidZoneJ, zoneJ);
  std::swap(el.cables, cables);
}

// Re-join: f's far end goes back to e.
int FrameSplitUndo::Join() {
  // Element f must still be in the table at this point, because its far node is read from it;
  // remove f only after the join.
  if (!FrameData().table.IsValidID(e) || !FrameData().table.IsValidID(f) || !Model().nodes.IsValidID(n)) return 0;
  FrameElement* E = FrameData().table.GetByID(e);
  const FrameElement* F = FrameData().table.GetByID(f);
  Exchange(*E);
  LowerNodeCount(n);
  // If element 1-2 was split at node 3 into 1-3 and 3-2, the far end of f is node 2, and e becomes
  // 1-2 again. Either end of e may be the one at n.
  int c = F->nodeI == n ? F->nodeJ : F->nodeI;
  RaiseNodeCount(c);
  if (E->nodeI == n)
    E->nodeI = c;
  else
    E->nodeJ = c;
  mark.TakeBack();
  return 0;
}

int FrameSplitUndo::Split() {
  if (!FrameData().table.IsValidID(e) || !FrameData().table.IsValidID(f) || !Model().nodes.IsValidID(n)) return 0;
  // Mirrors Join, which ends with TakeBack: the load mark is restored first, before the element's
  // load list is swapped back.
  mark.PutBack();
  FrameElement* E = FrameData().table.GetByID(e);
  int32_t& end = (kind == 1 || kind == 3) ? E->nodeI : E->nodeJ;
  LowerNodeCount(end);
  end = n;
  Exchange(*E);
  RaiseNodeCount(n);
  return 0;
}

FrameRigidZoneUndo::FrameRigidZoneUndo(const FrameElement& e) : FrameValueUndo(e.number) {
  zones[0] = e.rigidZoneI, zones[1] = e.rigidZoneJ;
  std::memcpy(ecc, e.eccentricity, sizeof ecc);
}
void FrameRigidZoneUndo::Exchange(FrameElement& e) {
  std::swap(e.rigidZoneI, zones[0]);
  std::swap(e.rigidZoneJ, zones[1]);
  for (int i = 0; i < 4; ++i) std::swap(e.eccentricity[i], ecc[i]);
}

// Rotation is kept together with the axes because the default axes of a vertical element are
// computed from it; restoring one alone would leave them contradicting each other.
FrameLocalAxesUndo::FrameLocalAxesUndo(const FrameElement& e)
    : FrameValueUndo(e.number), axisKind(e.axisKind), rotation(e.rotation) {
  std::memcpy(vec, e.axisVector, sizeof vec);
}
void FrameLocalAxesUndo::Exchange(FrameElement& e) {
  std::swap(e.axisKind, axisKind);
  std::swap(e.rotation, rotation);
  for (int i = 0; i < 3; ++i) std::swap(e.axisVector[i], vec[i]);
}

FrameReleaseUndo::FrameReleaseUndo(const FrameElement& e) : FrameValueUndo(e.number) {
  std::memcpy(releases, e.releases, 6);
}
void FrameReleaseUndo::Exchange(FrameElement& e) {
  for (int i = 0; i < 6; ++i) std::swap(e.releases[i], releases[i]);
}

void FrameNodesUndo::Exchange(FrameElement& e) {
  // The counts have to follow the numbers: the old nodes are lowered before the swap and the new
  // ones raised after it. A node that appears in both pairs ends with its count unchanged.
  LowerNodeCount(e.nodeI);
  LowerNodeCount(e.nodeJ);
  std::swap(e.nodeI, nodeI);
  std::swap(e.nodeJ, nodeJ);
  RaiseNodeCount(e.nodeI);
  RaiseNodeCount(e.nodeJ);
}
