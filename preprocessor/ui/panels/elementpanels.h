// elementpanels: the parameter panels of the element commands that work in two halves, the panel
// holding the parameters and the element module applying them to what the user picks: the wall
// opening and wall load, the beam-column temperature and prestress, the shell kind, the shell
// node order, the shell distributed spring, the solid generation options, and the two read-only
// information panels of walls and beam-columns. The values live in the element modules' records,
// so they outlive the panels and are shown again next time.
#pragma once

#include <memory>
#include <utility>

#include "panels/panelids.h"
#include "panels/parampanels.h"

class AutoHeightEdit;
struct SolidInput;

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

// A wall panel: the panel Base with the wall picture (the opening's sizes or the loads'
// meaning, a bitmap of wallpictures.h) painted over its static kWallPicture.
template <class Base>
class CWallPicture : public Base {
 public:
  template <class... Args>
  explicit CWallPicture(UINT bitmap, Args&&... args) : Base(std::forward<Args>(args)...), m_bitmap(bitmap) {}
  void OnPaint();

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  UINT m_bitmap;
};

// "墙洞参数": opening width B1, height B2, sill B3, edge distance B4 and how B4 is measured.
class CWallHoleDlg : public CWallPicture<CParamPanel> {
 public:
  explicit CWallHoleDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  int m_mode;  // the radio choice
};

// "墙荷载(压为正)": the six edge line loads S1 .. S6 and the face pressure S7.
class CWallLoadDlg : public CWallPicture<CParamPanel> {
 public:
  explicit CWallLoadDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
};

// "梁柱单元温度和预应力": prestress force F and the temperatures T1, T2, T3 of the current case.
CStorePanel* NewFrameTempPanel(CWnd* parent = nullptr);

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

// "改变板壳节点编号": reverse the corner order (0) or rotate it (1), kept where orderMode points.
CStorePanel* NewShellNodeOrderPanel(int32_t* orderMode, CWnd* parent = nullptr);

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

// The wall's texts with the picture of the wall loads' meaning below the left text, so that it
// stays in view when the panel narrows to that text.
class CWallInfoDlg : public CWallPicture<CElementInfoDlg> {
 public:
  explicit CWallInfoDlg(CWnd* parent = nullptr);
};

class CFrameInfoDlg : public CElementInfoDlg {
 public:
  explicit CFrameInfoDlg(CWnd* parent = nullptr);
};

// "指定拉压杆": ordinary member, tension only or compression only (both ends pinned).
CStorePanel* NewAxisForceTypePanel(CWnd* parent = nullptr);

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
CStorePanel* NewShapeCoefPanel(CWnd* parent = nullptr);

// The four points of an interpolation pick become the thickness panel's points (its callback).
void ShellThicknessPointsPicked(const double (*points)[3], int count);

extern const char* const kShellKindRefusedText;
extern const char* const kMembraneNoteText;
