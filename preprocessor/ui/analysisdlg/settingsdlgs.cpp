// settingsdlgs: snap, unit system, display, number range, general options, reinforcement.
#include "analysisdlg/settingsdlgs.h"

#include <algorithm>

#include "solid/solid.h"
#include "model/modelkinds.h"
#include "model/storeys.h"

using namespace dlgitems;

namespace {
// Both buttons are placed from the template's own size, so cx and cy must be set before the call:
// a 320 by 250 template gets OK at x 204 and Cancel at x 262, both at y 230.
void OkCancel(DlgTemplate& t) {
  t.items.push_back(Btn(IDOK, "确定", t.cx - 116, t.cy - 20, 52));
  t.items.push_back(Btn(IDCANCEL, "取消", t.cx - 58, t.cy - 20, 52));
}
// Folds any nonzero value, a negative one too, to 1, because the check boxes are loaded from these
// ints and a plain check box knows only 0 and 1.
int Flag(int v) { return v != 0; }
}  // namespace

// ---- object snap ----

CSnapOptionsDlg::CSnapOptionsDlg(CWnd* parent) : CDialog(&kSnapOptionsTpl, parent) {}

// The seven check boxes must have consecutive ids from kSnapFirst, in the order of the switches.
void CSnapOptionsDlg::DoDataExchange(CDataExchange* pDX) {
  for (int i = 0; i < 7; ++i) DDX_Check(pDX, kSnapFirst + (UINT)i, m_check[i]);
}

bool EditSnapOptions(CWnd* parent) {
  CSnapOptionsDlg dlg(parent);
  // The model's switches sit at indexes 1 to 7, so box i belongs to snapOptions[i + 1] and element
  // 0 is neither read nor written. Any character other than 'Y' loads as off and becomes 'N' on
  // OK.
  for (int i = 0; i < 7; ++i) dlg.m_check[i] = Model().snapOptions[i + 1] == 'Y';
  if (dlg.DoModal() != IDOK) return false;
  for (int i = 0; i < 7; ++i) Model().snapOptions[i + 1] = dlg.m_check[i] ? 'Y' : 'N';
  return true;
}

// ---- unit system ----

CUnitSystemDlg::CUnitSystemDlg(CWnd* parent) : CDialog(&kUnitSystemTpl, parent) {}

void CUnitSystemDlg::DoDataExchange(CDataExchange* pDX) {
  // The radio exchange yields the zero-based position in the group, so the buttons must stand in
  // the order of the unit system codes; -1 means none is chosen.
  DDX_Radio(pDX, kUnitFirst, m_code);
  DDX_Check(pDX, kUnitConvert, m_convert);
}

bool EditUnitSystem(CWnd* parent) {
  CUnitSystemDlg dlg(parent);
  dlg.m_code = Model().project.unitSystem;
  dlg.m_convert = 1;
  // A stored code that matches no button can leave the group without a choice. OK with m_code
  // still at -1 is then handled as Cancel, so a negative code never reaches SetUnitSystem.
  if (dlg.DoModal() != IDOK || dlg.m_code < 0) return false;
  Model().project.SetUnitSystem(dlg.m_code, dlg.m_convert != 0);
  UI().SetModelModified(true);
  return true;
}

// ---- display options ----

namespace {
struct DisplaySwitch {
  UINT id;
  const char* label;
};
// The position in this table is the switch number shared by m_check, the template and
// ForEachSwitch, so a new entry needs kChecks raised and a matching f(i, ...) at the same
// position. The ids do not run in sequence, which is why they are looked up here and not computed.
const DisplaySwitch kDisplaySwitches[CDisplayOptionsDlg::kChecks] = {{1039, "节点号"},
                                                                     {1040, "单元号"},
                                                                     {1041, "梁柱单元截面"},
                                                                     {1042, "材料"},
                                                                     {1043, "厚度、刚域、钢索"},
                                                                     {1044, "约束、质量、弹簧、指定位移"},
                                                                     {1045, "荷载、节点温度、梁柱温度"},
                                                                     {1046, "力矩放松、拉压杆标记"},
                                                                     {1047, "消除隐藏线和面"},
                                                                     {1048, "风向1的迎、背风面单元参数"},
                                                                     {1049, "风向2的迎、背风面单元参数"},
                                                                     {1059, "给板壳指定的风载体型系数"},
                                                                     {1050, "梁柱墙显示偏心"},
                                                                     {1051, "轴网"},
                                                                     {1052, "轴线号和轴线间距"},
                                                                     {1029, "节点"},
                                                                     {1053, "水平梁单元"},
                                                                     {1054, "柱、斜柱单元"},
                                                                     {1055, "墙单元"},
                                                                     {1056, "板壳单元"},
                                                                     {1060, "三维元"},
                                                                     {1057, "刚性区域、导载区域"},
                                                                     {1058, "小封闭区域"},
                                                                     {1061, "墙、板壳单元方向"},
                                                                     {1062, "梁柱墙双线显示"},
                                                                     {1063, "节点塔号"}};

// The drawing switch of each check box, in the order of kDisplaySwitches: read and written as
// ints whatever the width of the switch.
template <class F>
void ForEachSwitch(F f) {
  // Each call hands f the switch number and a reference to the switch itself, so one list serves
  // both loading and storing and the two cannot drift apart. The switches differ in type, so f has
  // to be generic. Number 8, hiddenLine, lives in the model itself and not in drawOptions.
  DrawOptions& d = Model().drawOptions;
  f(0, d.showNodeNumbers), f(1, d.showElementNumbers), f(2, d.showSections), f(3, d.showMaterials);
  f(4, d.showThickness), f(5, d.showSupports), f(6, d.showLoads), f(7, d.showReleases), f(8, Model().hiddenLine);
  f(9, d.showWindDir1), f(10, d.showWindDir2), f(11, d.showShellWindCoefficients), f(12, d.ShowEccentricity);
  f(13, d.showAxisGrids), f(14, d.showAxisLabels), f(15, d.showNodes), f(16, d.showBeams), f(17, d.showColumns);
  f(18, d.showWalls), f(19, d.showShells), f(20, d.showSolids), f(21, d.showRegions), f(22, d.showSmallRegions);
  f(23, d.showOrientation), f(24, d.showDoubleLines), f(25, d.showTowerNumbers);
}
}  // namespace

// Built once by a lambda run during static initialization, so the check boxes come from the table
// instead of being written out a second time.
const DlgTemplate kDisplayOptionsTpl = [] {
  DlgTemplate t{"控制对象是否显示和显示方式的对话框", 320, 250, {}};
  t.items.push_back({WndKind::GroupBox, kStatic, "是否显示以下内容", 4, 2, 312, 186, false, {}});
  // Two columns of 13 rows: switch 12 ends the left column at y 170, still inside the group box
  // that ends at 188, and switch 15 lands in the right column at x 164, y 14 + 13 * 2 = 40. More
  // than 26 switches would run on down the right x but start again at the top row, over existing
  // boxes.
  for (int i = 0; i < CDisplayOptionsDlg::kChecks; ++i)
    t.items.push_back(
        Chk(kDisplaySwitches[i].id, kDisplaySwitches[i].label, i < 13 ? 10 : 164, 14 + 13 * (i % 13), 150));
  t.items.push_back({WndKind::GroupBox, kStatic, "截面和材料显示方式", 4, 192, 312, 26, false, {}});
  t.items.push_back({WndKind::Radio, kDispLabelNames, "显示对应的名称", 10, 203, 100, 10, true, {}});
  t.items.push_back({WndKind::Radio, kDispLabelNames + 1, "显示截面或材料参数", 164, 203, 120, 10, false, {}});
  OkCancel(t);
  return t;
}();

CDisplayOptionsDlg::CDisplayOptionsDlg(CWnd* parent) : CDialog(&kDisplayOptionsTpl, parent) {}

void CDisplayOptionsDlg::DoDataExchange(CDataExchange* pDX) {
  for (int i = 0; i < kChecks; ++i) DDX_Check(pDX, kDisplaySwitches[i].id, m_check[i]);
  // 0 shows the names and 1 the section or material parameters, following the order of the two
  // radio buttons.
  DDX_Radio(pDX, kDispLabelNames, m_labelMode);
}

bool EditDisplayOptions(CWnd* parent) {
  CDisplayOptionsDlg dlg(parent);
  // Loading normalizes each switch to 0 or 1, so a switch holding another nonzero value is stored
  // as 1 after OK.
  ForEachSwitch([&](int i, auto& v) { dlg.m_check[i] = Flag((int)v); });
  dlg.m_labelMode = Model().drawOptions.sectionLabelMode ? 1 : 0;
  if (dlg.DoModal() != IDOK) return false;
  // The cast returns the int to the switch's own type, whatever its width; the check values are
  // small enough that narrowing loses nothing.
  ForEachSwitch([&](int i, auto& v) { v = static_cast<std::remove_reference_t<decltype(v)>>(dlg.m_check[i]); });
  // Only the second button gives 1; a group without a choice (-1) is stored as 0, the names.
  Model().drawOptions.sectionLabelMode = (uint8_t)(dlg.m_labelMode == 1);
  return true;
}

// ---- number ranges ----

std::array<NumberRangeRow, ElementFilter::kSlots> NumberRangeRows() {
  // The empty braces matter: a slot that no element kind claims keeps a null label and last = 0,
  // and the dialog relies on that 0 to leave the label alone.
  std::array<NumberRangeRow, ElementFilter::kSlots> rows{};
  rows[ElementFilter::kNodeSlot] = {"节点号", Model().nodes.LastID()};
  // The kind names its own slot, so the order of registration does not matter, but filterSlot must
  // lie below kSlots and differ from the node slot and from the other kinds' slots, or one row
  // overwrites another.
  for (const ElementKindHooks& h : ElementKinds()) rows[h.filterSlot] = {h.rangeLabel, h.lastNumber()};
  return rows;
}

BEGIN_MESSAGE_MAP(CNumberRangeDlg, CDialog)
ON_BN_CLICKED(kRangeReset, OnReset)
END_MESSAGE_MAP()

CNumberRangeDlg::CNumberRangeDlg(CWnd* parent) : CDialog(&kNumberRangeTpl, parent) {
  // The ranges are copied before the window exists, so the first data exchange already shows them
  // and edits stay in the dialog until EditNumberRanges stores them.
  for (int k = 0; k < ElementFilter::kSlots; ++k) m_ranges[k] = Model().elementFilter.ranges[k];
}

BOOL CNumberRangeDlg::OnInitDialog() {
  // The base call comes first, as it fills the edits from m_ranges; the rows are then adapted to
  // the model's tables.
  CDialog::OnInitDialog();
  const auto rows = NumberRangeRows();
  for (int k = 0; k < ElementFilter::kSlots; ++k) {
    const NumberRangeRow& row = rows[static_cast<size_t>(k)];
    if (row.last == 0) {
      // Ids advance by 4 a slot: three edits (from, to, step) and one id left over, with the
      // labels spaced likewise. Slot 2 has its edits at kRangeFirst + 8, + 9 and + 10. An empty
      // table has nothing to filter, so its edits are disabled.
      for (UINT c = 0; c < 3; ++c) GetDlgItem(kRangeFirst + 4 * (UINT)k + c)->EnableWindow(FALSE);
    } else {
      // Shows the highest number as a hint, for example "节点号[<=120]:" when the last node is 120.
      // The limit is only displayed; the exchange does not enforce it.
      GetDlgItem(kRangeNodeLabel + 4 * (UINT)k)->SetWindowText(FormatC("%s[<=%d]:", row.label, row.last).c_str());
    }
  }
  return TRUE;
}

void CNumberRangeDlg::DoDataExchange(CDataExchange* pDX) {
  for (int k = 0; k < ElementFilter::kSlots; ++k) {
    DDX_Text(pDX, kRangeFirst + 4 * (UINT)k, m_ranges[k].from);
    DDX_Text(pDX, kRangeFirst + 4 * (UINT)k + 1, m_ranges[k].to);
    DDX_Text(pDX, kRangeFirst + 4 * (UINT)k + 2, m_ranges[k].step);
  }
}

// Sets each slot to its full range, 1 to the last number by 1, and pushes that to the edits
// without reading them first, so typed text is discarded. An empty table gets to = 0. The model is
// untouched until OK.
void CNumberRangeDlg::OnReset() {
  const auto rows = NumberRangeRows();
  for (int k = 0; k < ElementFilter::kSlots; ++k)
    m_ranges[k].from = 1, m_ranges[k].step = 1, m_ranges[k].to = rows[static_cast<size_t>(k)].last;
  UpdateData(FALSE);
}

bool EditNumberRanges(CWnd* parent) {
  CNumberRangeDlg dlg(parent);
  if (dlg.DoModal() != IDOK) return false;
  for (int k = 0; k < ElementFilter::kSlots; ++k) {
    NumberRange r = dlg.m_ranges[k];
    // The step is made positive before storing: 0 becomes 1 and -5 becomes 5. A range of 50 to 10
    // by -5 is thus stored as 10 to 50 by 5.
    if (r.step == 0) r.step = 1;
    if (r.step < 0) r.step = -r.step;
    // Only a positive end is swapped. The 1 to 0 range that a reset gives an empty table must stay
    // as it is and not turn into 0 to 1.
    if (r.from > r.to && r.to > 0) std::swap(r.from, r.to);
    Model().elementFilter.ranges[k] = r;
  }
  UI().SetModelModified(true);
  return true;
}

// ---- general options ----

CSettingsDlg::CSettingsDlg(CWnd* parent)
    : CDialog(&kSettingsTpl, parent),
      m_project(Model().project),
      m_draw(Model().drawOptions),
      m_tolerance(Model().elevations.tolerance) {}

// Works on locals in both directions: they are filled from the working copies, exchanged with the
// controls, and written back only when saving has succeeded. A rejected entry therefore leaves
// m_project, m_draw and m_tolerance as they were.
void CSettingsDlg::DoDataExchange(CDataExchange* pDX) {
  ProjectData& p = m_project;
  const bool save = pDX->m_bSaveAndValidate;
  double textSize = p.textSize, zoom = p.zoomRatio, nodeH = m_draw.NodeSpacing, tol = m_tolerance;
  float loadScale = p.loadDisplayScale, nodeV = m_draw.VerticalNodeSpacing;
  // The interval is kept in milliseconds and shown in whole minutes: 300000 shows as 5, and 90000
  // is cut to 1.
  int target = p.snapTargetSize, minutes = p.autoSaveInterval / 60000, undo = p.undoLimit;
  int16_t tempCase = p.temperatureLoadCase, prestressCase = p.prestressLoadCase;
  // Entry i belongs to checkIds[i] and to checks[i] in the write-back below, so the three lists
  // must change together. Entry 3 is inverted: the box says "split" while the field says
  // NoSplitAtNodes.
  int checks[13] = {Flag(p.fixLevelZeroNodes),       Flag(p.formCombinations),
                    Flag(p.OutputElementForces),     !p.NoSplitAtNodes,
                    Flag(p.SplitAtAutoMeshNodes),    Flag(p.splitStoreyWallsOnly),
                    Flag(p.allowWallVerticalMerge),  Flag(p.ShellOrientCCW),
                    Flag(p.solidsWithRotations),     Flag(p.bucklingAnalysis),
                    Flag(p.SelfWeightFromMaterials), Flag(p.autoPan),
                    Flag(p.hingedBeamsBoundRegions)};
  const UINT checkIds[13] = {kSetFixLevel0,   kSetFormComb,  kSetOutputForces, kSetSplit, kSetSplitMesh,
                             kSetSplitStorey, kSetWallMerge, kSetShellCcw,     kSetSol8r, kSetBuckling,
                             kSetSelfWeight,  kSetAutoPan,   kSetHingedRegions};
  // A subdivision of 1 to 4 becomes a list index of 0 to 3. Stored values outside are clamped
  // first, so 0 selects the first entry and 7 the last.
  int subH = std::clamp((int)p.WallSubdivH, 1, 4) - 1, subV = std::clamp((int)p.WallSubdivV, 1, 4) - 1;
  DDX_Text(pDX, kSetTextSize, textSize);
  DDX_Text(pDX, kSetLoadScale, loadScale);
  DDX_Text(pDX, kSetTarget, target);
  DDX_Text(pDX, kSetZoom, zoom);
  DDX_Text(pDX, kSetAutosave, minutes);
  DDX_Text(pDX, kSetNodeH, nodeH);
  DDX_Text(pDX, kSetNodeV, nodeV);
  DDX_Text(pDX, kSetTolerance, tol);
  DDX_Short(pDX, kSetTempCase, tempCase);
  DDX_Short(pDX, kSetPrestressCase, prestressCase);
  DDX_Text(pDX, kSetUndo, undo);
  // The range check must directly follow the exchange of undo, since a failed check reports on the
  // control exchanged last.
  DDV_MinMaxInt(pDX, undo, 20, 100000);
  for (int i = 0; i < 13; ++i) DDX_Check(pDX, checkIds[i], checks[i]);
  DDX_CBIndex(pDX, kSetSubdivH, subH);
  DDX_CBIndex(pDX, kSetSubdivV, subV);
  if (!save || pDX->m_bFailed) return;
  // The corrections of the stored values.
  p.textSize = textSize;
  p.loadDisplayScale = loadScale;
  p.snapTargetSize = std::max(target, 4);
  // A ratio outside 0.1 to 0.9 is replaced by 0.6, not moved to the nearest limit: 0.95 gives 0.6.
  p.zoomRatio = (zoom < 0.1 || zoom > 0.9) ? 0.6 : zoom;
  // Multiplied as long long because 40000 minutes make 2400000000 ms, beyond an int; that is
  // capped at INT32_MAX. The lower limit is two minutes, so an entry of 1, 0 or less gives 120000.
  p.autoSaveInterval = std::max((int)std::min<long long>((long long)minutes * 60000, INT32_MAX), 120000);
  m_draw.NodeSpacing = nodeH;
  m_draw.VerticalNodeSpacing = nodeV;
  m_tolerance = tol;
  // Load case numbers start at 1 here, so 0 and negative entries become 1.
  p.temperatureLoadCase = tempCase <= 0 ? (int16_t)1 : tempCase;
  p.prestressLoadCase = prestressCase <= 0 ? (int16_t)1 : prestressCase;
  p.undoLimit = undo;
  p.fixLevelZeroNodes = checks[0], p.formCombinations = checks[1], p.OutputElementForces = checks[2];
  p.NoSplitAtNodes = (int16_t)!checks[3];
  p.SplitAtAutoMeshNodes = (uint8_t)checks[4], p.splitStoreyWallsOnly = (uint8_t)checks[5];
  p.allowWallVerticalMerge = (uint8_t)checks[6], p.ShellOrientCCW = (int16_t)checks[7];
  p.solidsWithRotations = (uint8_t)checks[8];
  p.bucklingAnalysis = (uint8_t)checks[9], p.SelfWeightFromMaterials = checks[10], p.autoPan = (uint8_t)checks[11];
  p.hingedBeamsBoundRegions = (int8_t)checks[12];
  // An index of -1 (nothing selected) falls back to 1 subdivision; otherwise index 2 means 3.
  p.WallSubdivH = (uint8_t)(subH < 0 ? 1 : subH + 1), p.WallSubdivV = (uint8_t)(subV < 0 ? 1 : subV + 1);
}

// Takes the place of the base handler: a failed exchange keeps the dialog open, and the working
// copies go to the model only here.
void CSettingsDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // The rotational solid kind is taken on only when every solid can become one.
  const bool wasOn = Model().project.solidsWithRotations != 0;
  // Must run before the project is overwritten, as wasOn is the model's old setting. Conversion is
  // tried only when the option goes from off to on; if it fails, the option alone is cleared and
  // the other settings are still stored.
  if (!wasOn && m_project.solidsWithRotations && !ConvertSolidsToSol8r()) m_project.solidsWithRotations = 0;
  // The working project was copied when the dialog was built, so the whole-struct assignment would
  // also bring back that copy's unit names; the model's current ones are kept across it.
  const UnitNames units = Model().project.units;
  Model().project = m_project;
  Model().project.units = units;
  Model().drawOptions = m_draw;
  Model().elevations.tolerance = m_tolerance;
  CheckNodeSpacing();
  EndDialog(IDOK);
}

bool EditSettings(CWnd* parent) {
  CSettingsDlg dlg(parent);
  // Nothing is copied here after the dialog closes, because its OnOK has already stored the
  // settings.
  return ModalModifies(dlg);
}

// ---- reinforcement ----

CReinforceParaDlg::CReinforceParaDlg(CWnd* parent)
    : CRecordDlg(&kReinforceParaTpl, parent, Model().reinforce), m_form(Model().reinforce.formData != 0) {}

void CReinforceParaDlg::DoDataExchange(CDataExchange* pDX) {
  ReinforceOptions& r = m_rec;
  // The check box needs an int, while formData is a byte, so it goes through m_form and is written
  // back at the end, on a successful save only. The other values are exchanged directly with the
  // record's fields.
  DDX_Check(pDX, kRfForm, m_form);
  DDX_Text(pDX, kRfTensile, r.tensile);
  DDX_Text(pDX, kRfCompressive, r.compressive);
  DDX_Text(pDX, kRfBeamZone, r.beamZone);
  DDX_Text(pDX, kRfColumnZone, r.columnZone);
  DDX_Text(pDX, kRfSeismicZone, r.seismicBeamZone);
  DDX_Text(pDX, kRfMinRatio, r.minColumnRatio);
  DDX_Text(pDX, kRfAxialRatio, r.axialRatio);
  DDX_Text(pDX, kRfBeamDia, r.beamStirrupDia);
  DDX_Text(pDX, kRfBeamLegs, r.beamLegs);
  DDX_Text(pDX, kRfColumnDia, r.columnStirrupDia);
  DDX_Text(pDX, kRfColumnLegs, r.columnLegs);
  DDX_Text(pDX, kRfStirrup, r.stirrupStrength);
  DDX_Text(pDX, kRfTorsion, r.torsionRatio);
  // Each limit check stands right after the exchange of its own field: 0.6 to 1.4 for the torsion
  // ratio, 0.4 to 1.0 for the torque reduction.
  DDV_MinMaxFloat(pDX, r.torsionRatio, 0.6f, 1.4f);
  DDX_Text(pDX, kRfTorque, r.torqueReduction);
  DDV_MinMaxFloat(pDX, r.torqueReduction, 0.4f, 1.0f);
  if (pDX->m_bSaveAndValidate && !pDX->m_bFailed) r.formData = (uint8_t)(m_form != 0);
}

bool EditReinforceOptions(CWnd* parent) {
  CReinforceParaDlg dlg(parent);
  return ModalModifies(dlg);
}
