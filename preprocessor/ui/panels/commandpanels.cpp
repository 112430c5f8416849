// commandpanels: which panel each command shows.
#include "panels/commandpanels.h"

#include <map>

#include "commandline/dialogstack.h"
#include "panels/elementpanels.h"
#include "frame/frameelement.h"
#include "frame/frameload.h"
#include "shell/shell.h"
#include "solid/solid.h"
#include "wind/wind.h"
#include "panels/parampanels.h"
#include "panels/propertypanels.h"
#include "modeldlg/selectdlgs.h"
#include "modeldlg/arealoaddlg.h"
#include "modeldlg/cabledlg.h"
#include "modeldlg/frameloaddlg.h"
#include "wall/wallelement.h"
#include "modeldlg/meshdlgs.h"
#include "commandline/toolboxsettings.h"
#include "analysisdlg/scaledlg.h"
#include "modeldlg/springdlgs.h"
#include "modeldlg/tabledlgs.h"

namespace {

// Makes the panel and stacks it below the panels shown.
template <class Panel>
bool Below(Panel* panel, CWnd* owner) {
  if (!panel->Create(owner)) {
    delete panel;
    return false;
  }
  Dialogs().Show(panel);
  return true;
}

// Closes the panels shown, makes the new one and stacks it below the others.
template <class Panel>
bool Stack(Panel* panel, CWnd* owner) {
  Dialogs().CloseAll();
  return Below(panel, owner);
}

// The panel of one value typed before the command goes on (CMultiEditDlg kind `kind`), kept
// where `value` points.
bool OneValuePanel(CWnd* owner, const char* title, const char* label, void* value, int kind) {
  auto* p = new CMultiEditDlg(owner);
  p->SetFields(title, 1, &label, &value, &kind, 1);
  return Stack(p, owner);
}

bool RigidZones(CWnd* owner) {
  // Displayed as I, J, then the eccentricities I2, J2, I3, J3 (the record keeps I2, I3, J2, J3).
  float* z = FrameData().rigidZoneParams;
  const char* const labels[6] = {
      "I端刚域长度:", "J端刚域长度:", "I端2方向偏心:", "J端2方向偏心:", "I端3方向偏心:", "J端3方向偏心:"};
  void* const values[6] = {&z[0], &z[1], &z[2], &z[4], &z[3], &z[5]};
  const int kinds[6] = {2, 2, 2, 2, 2, 2};
  auto* p = new CMultiEditDlg(owner);
  p->SetFields("梁柱端部刚域和偏心的参数(偏心暂时不起作用)", 6, labels, values, kinds, 1);
  return Stack(p, owner);
}

bool OutputSections(CWnd* owner) {
  return OneValuePanel(owner, "截面数必须大于等于2，即包含两段的截面",
                       "内力输出截面数:", &Model().project.outputSectionCount, CMultiEditDlg::kShort);
}

// The wall parameters: the thickness, and while walls are generated how far each reaches down
// (storeys in a storey model, else a height; a negative value reaches up).
bool WallParamPanel(CWnd* owner) {
  WallParams& w = WallData().params;
  const bool generating = CurrentOperationCode() == 120;
  const bool storeys = Model().storeyConfig.storeyCount > 0;
  const char* const labels[2] = {"墙厚度", storeys ? "向下延伸的层数" : "向下延伸的高度"};
  void* const values[2] = {&w.thickness,
                           storeys ? static_cast<void*>(&w.storeysDown) : static_cast<void*>(&w.heightDown)};
  const int kinds[2] = {CMultiEditDlg::kDouble, storeys ? CMultiEditDlg::kInt : CMultiEditDlg::kFloat};
  const CString title = generating
                            ? CString("墙单元参数。如果") + labels[1] + "为负数，生成的墙将向上延伸。切勿输入0值。"
                            : CString("墙单元参数。");
  auto* p = new CMultiEditDlg(owner);
  p->SetFields(title, generating ? 2 : 1, labels, values, kinds, 1);
  return Stack(p, owner);
}

// The shell panels of the shell generations: type, thickness (with the mesh size where the
// generation meshes), then section and material.
template <bool kMeshes>
bool ShellGeneration(CWnd* owner) {
  return Stack(new CShellTypeDlg(owner), owner) && Below(new CShellThickDlg(kMeshes, owner), owner) &&
         Below(new CPropertyDlg(owner), owner);
}

// The automatic generations: their element panels, then the meshing boundary panel whose last
// button meshes the boundaries and generates.
bool ShellMeshing(CWnd* owner) {
  return ShellGeneration<true>(owner) &&
         Below(new CMeshBoundaryDlg("增加板壳剖分边界", "删除板壳剖分边界", "剖分并生成板壳单元",
                                    GenerateShellsFromMesh, owner),
               owner);
}
bool SolidMeshing(CWnd* owner) {
  return Stack(new CSolidGenDlg(&SolidData().input, owner), owner) && Below(new CPropertyDlg(owner), owner) &&
         Below(new CMeshBoundaryDlg("增加实体剖分边界", "删除实体剖分边界", "剖分并生成三维元",
                                    GenerateSolidsInBoundaries, owner),
               owner);
}

// The beam-column load panel: the current load definition as text. Its button opens the load
// input dialog; after OK the text shows the definition the next picked members will take.
int ChangeFrameLoad(CParaDispDlg* panel, int) {
  CLoadInputDlg dlg(panel);
  if (dlg.DoModal() == IDOK) panel->SetText2(FrameLoadData().input.shape.Describe());
  return 0;
}
bool FrameLoadPanel(CWnd* owner) {
  auto* p = new CParaDispDlg(owner);
  p->SetText2(FrameLoadData().input.shape.Describe());
  p->SetButton(ChangeFrameLoad, "改变荷载参数", 0);
  return Stack(p, owner);
}

// The panels of the node values typed before the nodes are picked: the temperature, the tower
// number and the six lumped masses, each a field of the node commands' input records.
bool NodeTemperaturePanel(CWnd* owner) {
  return OneValuePanel(owner, "例:20为升20度,-20为降20度,所在工况由选项设置确定,此温度不影响梁柱",
                       "节点温度(升降温值):", &Model().nodeTemperatureInput, CMultiEditDlg::kDouble);
}

bool NodeTowerPanel(CWnd* owner) {
  return OneValuePanel(owner, "节点的塔号影响着层间位移等参数的计算，对于两塔之间的联系部分最好把它归入道其中一塔",
                       "节点所处塔号:", &Model().nodeTowerInput, CMultiEditDlg::kShort);
}

// The masses in the unit system's mass unit and the rotational inertias in mass times length
// squared: X, Y, Z translation, then X, Y, Z rotation, as the mass vector keeps them.
bool NodeMassPanel(CWnd* owner) {
  const UnitNames& u = Model().project.units;
  const CString title =
      FormatC("集中质量:平动质量单位=%s,转动惯量单位=%s*%s*%s", u.mass, u.mass, u.length, u.length).c_str();
  CString text[6];
  const char* labels[6];
  void* values[6];
  const int kinds[6] = {CMultiEditDlg::kDouble, CMultiEditDlg::kDouble, CMultiEditDlg::kDouble,
                        CMultiEditDlg::kDouble, CMultiEditDlg::kDouble, CMultiEditDlg::kDouble};
  for (int i = 0; i < 6; ++i) {
    text[i] = FormatC(i < 3 ? "%c向平动质量:" : "%c向转动惯量:", "XYZ"[i % 3]).c_str();
    labels[i] = text[i].GetString();
    values[i] = &Model().nodeMassInput.v[i];
  }
  auto* p = new CMultiEditDlg(owner);
  p->SetFields(title, 6, labels, values, kinds, 1);
  return Stack(p, owner);
}

// The number of equal parts of the member and wall divisions; the wall division depends on the
// option that keeps it to the walls of one storey, and says so.
bool DividePanel(CWnd* owner) {
  CString title = "单元等分的数量。";
  if (CurrentOperationCode() == 602) title += "注:墙等分操作受选项设置对话框中的\"只拆分本层的墙\"影响";
  return OneValuePanel(owner, title, "等分数量：", &FrameData().divideCount, CMultiEditDlg::kInt);
}

// The section-and-material panel whose property the generated elements take: with the section
// family and section for beam-columns, the material alone for walls and solids.
CPropertyDlg* PropertyPanelOf(bool withSections, CWnd* owner) {
  auto* p = new CPropertyDlg(owner);
  p->m_withSections = withSections ? 1 : 0;
  return p;
}
// A generation's own panel, then the section-and-material panel.
template <bool (*First)(CWnd*), bool kWithSections>
bool ThenProperty(CWnd* owner) {
  return First(owner) && Below(PropertyPanelOf(kWithSections, owner), owner);
}
// Beam-columns by two points take the section and material of this panel alone.
bool BeamPropertyPanel(CWnd* owner) { return Stack(PropertyPanelOf(true, owner), owner); }
bool ColumnPanel(CWnd* owner) { return Stack(new CColumnParaDlg(&FrameData().columnGen, true, owner), owner); }
bool SolidGenerationPanel(CWnd* owner) { return Stack(new CSolidGenDlg(&SolidData().input, owner), owner); }

bool SectionPanel(CWnd* owner) { return Stack(new CSectionParaDlg(false, owner), owner); }
bool MaterialPanel(CWnd* owner) { return Stack(new CMaterialParaDlg(false, owner), owner); }

// The wind face panel on the model's current face: the project keeps that face packed, so the
// panel edits a copy and writes it back at each store, where the wind face commands read it.
class CCurrentWindFaceDlg : public CWindLoadDlg {
 public:
  explicit CCurrentWindFaceDlg(CWnd* owner) : CWindLoadDlg(&m_current, owner), m_current(CurrentWindFace()) {}
  void DoDataExchange(CDataExchange* pDX) override {
    CWindLoadDlg::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate && !pDX->m_bFailed) SetCurrentWindFace(m_current);
  }

 private:
  WindFace m_current;
};

// The kinds a selection reaches: the copy, move and layer commands show the short panel, the
// deletion the full one, whose grid, axis and region checks reach what only deletion can take.
template <int kShort>
bool SelectOptionPanel(CWnd* owner) {
  auto* p = new CSelectOptionDlg(owner);
  p->m_short = kShort;
  return Stack(p, owner);
}

using Opener = bool (*)(CWnd*);

const std::map<UINT, Opener>& Openers() {
  static const std::map<UINT, Opener> t = {
      {32933, [](CWnd* o) { return Stack(new CRestraintDlg(o), o); }},
      {32904, [](CWnd* o) { return Stack(NewNodeLoadPanel(o), o); }},
      {32911, [](CWnd* o) { return Stack(new CEndReleaseDlg(o), o); }},
      {32914, [](CWnd* o) { return Stack(new CEndReleaseDlg(o), o); }},
      {32912, [](CWnd* o) { return Stack(NewFrameTempPanel(o), o); }},
      {32915, [](CWnd* o) { return Stack(NewFrameTempPanel(o), o); }},
      {32858, BeamPropertyPanel},
      {32859, ThenProperty<ColumnPanel, true>},
      {32905, NodeTemperaturePanel},
      {33010, NodeTowerPanel},
      {32934, NodeMassPanel},
      {32935, [](CWnd* o) { return Stack(new CGroundSpringDlg(o), o); }},
      {32993, [](CWnd* o) { return Stack(new CNodeDispDlg(1, o), o); }},
      {32951, DividePanel},
      {32952, DividePanel},
      {32887, [](CWnd* o) { return Stack(new CColumnParaDlg(&FrameData().columnGen, true, o), o); }},
      {32908, RigidZones},
      {32909, RigidZones},
      {32878, SectionPanel},
      {32883, SectionPanel},
      {32880, MaterialPanel},
      {32884, MaterialPanel},
      {32896, MaterialPanel},
      {32900, MaterialPanel},
      {32902, MaterialPanel},
      {32906, [](CWnd* o) { return Stack(new CLocalAxisDlg(o), o); }},
      {32907, [](CWnd* o) { return Stack(new CLocalAxisDlg(o), o); }},
      {32875, ThenProperty<SolidGenerationPanel, false>},
      {32889, [](CWnd* o) { return Stack(new CWallHoleDlg(o), o); }},
      {32910, FrameLoadPanel},
      {32913, FrameLoadPanel},
      {32916, [](CWnd* o) { return Stack(new CWallLoadDlg(o), o); }},
      {32898, [](CWnd* o) { return Stack(new CShellThickDlg(false, o), o); }},
      {32899, [](CWnd* o) { return Stack(new CShellTypeDlg(o), o); }},
      {32936, [](CWnd* o) { return Stack(new CShellSpringDlg(o), o); }},
      {32992, [](CWnd* o) { return Stack(NewShellNodeOrderPanel(&ShellData().settings.nodeOrderMode, o), o); }},
      {33008, [](CWnd* o) { return Stack(NewShapeCoefPanel(o), o); }},
      {273, [](CWnd* o) { return Stack(NewAxisForceTypePanel(o), o); }},
      {32957, SelectOptionPanel<1>},
      {32958, SelectOptionPanel<1>},
      {32959, SelectOptionPanel<1>},
      {32960, SelectOptionPanel<1>},
      {32946, SelectOptionPanel<1>},
      {32947, SelectOptionPanel<1>},
      {32950, SelectOptionPanel<1>},
      {32963, SelectOptionPanel<0>},
      {32922, [](CWnd* o) { return Stack(new CCurrentWindFaceDlg(o), o); }},
      {32923, [](CWnd* o) { return Stack(new CCurrentWindFaceDlg(o), o); }},
      {333, OutputSections},
      {32867, ThenProperty<WallParamPanel, false>},
      {32894, WallParamPanel},
      {32868, ShellGeneration<false>},
      {325, ShellGeneration<true>},
      {32869, ShellMeshing},
      {32876, SolidMeshing},
      {32811, [](CWnd* o) { return Stack(new CCableDlg(o), o); }},
      {32997, [](CWnd* o) { return Stack(new CLinkSpringDlg(o), o); }},
      {32918, [](CWnd* o) { return Stack(new CRegionLoadDlg(true, o), o); }},
      {32919, [](CWnd* o) { return Stack(new CShellLoadDisp(ShellData().settings.loadDef, 1, o), o); }},
      {32920, [](CWnd* o) { return Stack(new CTslabLoadDisp(SolidData().input.definition, 1, o), o); }},
      {32961, [](CWnd* o) { return Stack(new CScaleDlg(o), o); }},
      {334, OutputSections},
  };
  return t;
}

}  // namespace

bool ShowCommandPanel(UINT commandId, CWnd* owner) {
  auto it = Openers().find(commandId);
  return it != Openers().end() && it->second(owner);
}
