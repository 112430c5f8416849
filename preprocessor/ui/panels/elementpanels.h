// elementpanels: the parameter panels of the element commands that work in two halves, the panel
// holding the parameters and the element module applying them to what the user picks: the wall
// opening and wall load, the beam-column temperature and prestress, the shell kind, the shell
// node order, the shell distributed spring, the solid generation options, and the two read-only
// information panels of walls and beam-columns. The values live in the element modules' records,
// so they outlive the panels and are shown again next time.
#pragma once

#include <memory>

#include "panels/parampanels.h"

class AutoHeightEdit;
struct SolidInput;

enum : UINT {
  // wall opening
  kWhWidth = 1140,
  kWhHeight = 1141,
  kWhSill = 1142,
  kWhDistance = 1143,
  kWhLeft = 1407,
  kWhCentred = 1408,
  kWhRight = 1409,
  // wall load
  kWallPicture = 1005,  // the frame of the wall panels' picture
  kWlS1 = 1344,
  kWlS2 = 1175,
  kWlS3 = 1176,
  kWlS4 = 1345,
  kWlS5 = 1346,
  kWlS6 = 1177,
  kWlS7 = 1347,
  kWlUnits = 1333,
  // beam-column temperature and prestress
  kFtPrestress = 1065,
  kFtT1 = 1062,
  kFtT2 = 1063,
  kFtT3 = 1064,
  // shell kind
  kStKind = 1218,
  kStTriangle = 1455,
  kStQuad = 1456,
  // shell node order
  kSoReverse = 1297,
  kSoRotate = 1138,
  // shell distributed spring
  kSsStiffness = 1265,
  kSsDx = 1073,
  kSsDy = 1074,
  kSsDz = 1075,
  kSsPick = 1326,
  kSsBoth = 1460,
  kSsTension = 1461,
  kSsCompression = 1462,
  kSsNormal = 1401,
  kSsAdd = 1266,
  kSsReplace = 1102,
  // solid generation
  kSgKind = 1218,
  kSgLayersLabel = 1253,
  kSgLayers = 1254,
  kSgHeightLabel = 1255,
  kSgHeight = 1256,
  kSgCopy = 1260,
  // element information
  kEiLeft = 1292,
  kEiRight = 1293,
  // member behaviour
  kAfOrdinary = 1421,
  kAfTension = 1422,
  kAfCompression = 1423,
  // shell thickness
  kThFirst = 1462,
  kThLast = 1465,
  kThEqual = 1414,
  kThMesh = 1466,
  kThMeshLabel = 1469,
  kThInterpolate = 1034,
  kThPointFirst = 1236,
  kThPointLast = 1247,
  kThToggle = 1436,
  kThPick = 1468,
  kThNote = 1022,
  // shape factor
  kScValue = 1210,
};

// What the shell panels keep between openings while the program runs: the equal-thickness
// switch, whether the thickness panel shows its interpolation part, and the shape factor the
// shell command gives to the picked shells in the current load case.
struct ShellPanelInputs {
  static constexpr PartLife kLife = PartLife::kSession;
  int equalThickness = 1;
  bool thicknessExpanded = false;
  float shapeCoef = 0.6f;
};
inline ShellPanelInputs& ShellPanels() { return Model().part<ShellPanelInputs>(); }

// "墙洞参数": opening width B1, height B2, sill B3, edge distance B4 and how B4 is measured.
class CWallHoleDlg : public CParamPanel {
 public:
  explicit CWallHoleDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  void OnPaint();  // the picture of the opening's sizes
  int m_mode;      // the radio choice

 protected:
  DECLARE_MESSAGE_MAP()
};

// "墙荷载(压为正)": the six edge line loads S1 .. S6 and the face pressure S7.
class CWallLoadDlg : public CParamPanel {
 public:
  explicit CWallLoadDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnPaint();  // the picture of the loads' meaning

 protected:
  DECLARE_MESSAGE_MAP()
};

// "梁柱单元温度和预应力": prestress force F and the temperatures T1, T2, T3 of the current case.
class CFrameTempDlg : public CParamPanel {
  DECLARE_DYNAMIC(CFrameTempDlg)
 public:
  explicit CFrameTempDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;

 protected:
  DECLARE_MESSAGE_MAP()
};

// "请选择板壳单元类型": shell, membrane or plate, and (when asked) triangle or quadrilateral.
class CShellTypeDlg : public CParamPanel {
 public:
  explicit CShellTypeDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnKindChange();
  int m_showNodeCount = 0;
  int m_quad;  // the radio choice: 1 quadrilateral

 protected:
  DECLARE_MESSAGE_MAP()
};

// "改变板壳节点编号": reverse the corner order (0) or rotate it (1).
class CShellNodeOrderDlg : public CParamPanel {
 public:
  CShellNodeOrderDlg(int32_t* orderMode, CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  int32_t* m_mode;

 protected:
  DECLARE_MESSAGE_MAP()
};

// "板壳分布弹簧": stiffness per area, direction or the shell normal, one-way kind, combine mode.
class CShellSpringDlg : public CParamPanel {
 public:
  explicit CShellSpringDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  void OnPick();
  LRESULT OnPicked(WPARAM wParam, LPARAM);

 protected:
  DECLARE_MESSAGE_MAP()
};

// "三维元生成选项": the solid kind, the subdivision layers and the height reached down.
class CSolidGenDlg : public CParamPanel {
 public:
  CSolidGenDlg(SolidInput* options, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnKindChange();
  void OnCopyNodes();
  void OnUpdateLayers(CCmdUI* ui);
  // Shows the storey layout (plan of a model with storeys) or the height layout; only on change.
  void ApplyLayout();
  SolidInput* m_options;
  int m_layout = -1;  // 1 storey layout, 0 height layout, -1 not yet laid out
  // Run after a kind change while an input operation runs (its selection restarts).
  static void (*s_restartOperation)();

 protected:
  DECLARE_MESSAGE_MAP()
};

// Two read-only text panes, left and right; without a right text the panel narrows to the left.
class CElementInfoDlg : public CParamPanel {
 public:
  CElementInfoDlg(const DlgTemplate* tpl, CWnd* parent);
  ~CElementInfoDlg() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void SetTexts(const char* left, const char* right);
  std::unique_ptr<AutoHeightEdit> m_left, m_right;
};

class CWallInfoDlg : public CElementInfoDlg {
 public:
  explicit CWallInfoDlg(CWnd* parent = nullptr);
  void OnPaint();  // the picture of the wall loads' meaning

 protected:
  DECLARE_MESSAGE_MAP()
};

class CFrameInfoDlg : public CElementInfoDlg {
 public:
  explicit CFrameInfoDlg(CWnd* parent = nullptr);
};

// "指定拉压杆": ordinary member, tension only or compression only (both ends pinned).
class CAxisForceTypeDlg : public CParamPanel {
 public:
  explicit CAxisForceTypeDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;

 protected:
  DECLARE_MESSAGE_MAP()
};

// "板壳各顶点的厚度": four corner thicknesses, or four thicknesses interpolated from four points.
class CShellThickDlg : public CParamPanel {
 public:
  CShellThickDlg(bool meshSize, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnThickness(UINT id);
  void OnToggle();
  void OnPick();
  // The point edits and the pick button by the interpolation mode; the panel's height by the state.
  void ApplyEnabling();
  void ApplyLayout();
  bool m_meshSize;

 protected:
  DECLARE_MESSAGE_MAP()
};

// "板壳上的体型系数": the wind shape factor of the current load case.
class CShapeCoefDlg : public CParamPanel {
 public:
  explicit CShapeCoefDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;

 protected:
  DECLARE_MESSAGE_MAP()
};

// The four points of an interpolation pick become the thickness panel's points (its callback).
void ShellThicknessPointsPicked(const double (*points)[3], int count);

extern const DlgTemplate kAxisForceTypeTpl, kShellThickTpl, kShapeCoefTpl;

extern const DlgTemplate kWallHoleTpl, kWallLoadTpl, kFrameTempTpl, kShellTypeTpl, kShellNodeOrderTpl, kShellSpringTpl,
    kSolidGenTpl, kWallInfoTpl, kFrameInfoTpl;

extern const char* const kShellKindRefusedText;
extern const char* const kMembraneNoteText;
