// selectdlgs: the selection options panel (template 244 "对象选择选项"), which sets the kinds of
// objects the interactive selection reaches; the select-by-property dialog (template 245 "通过对象属性选择对象"), which
// selects every node and element meeting a set of property conditions, and the tower display dialog (template 264
// "多塔结构各塔显示对话框"), which draws the objects of one tower of a multi-tower building over the view's picture.
#pragma once

#include <cstdint>

#include "common/tower.h"
#include "desktop/dialogbases.h"
#include "model/vekstore.h"
#include "modeldlg/modeldlgids.h"
#include "ui/afxwin.h"

// Whether a selection may take only one kind of object at a time (the panel's option).
struct SelectOptionState {
  static constexpr PartLife kLife = PartLife::kSession;
  int exclusiveKind = 0;
};
inline SelectOptionState& SelectOptions() { return Model().part<SelectOptionState>(); }

class CSelectOptionDlg : public CModelessDialog {
 public:
  explicit CSelectOptionDlg(CWnd* parent = nullptr);
  BOOL Create(CWnd* parent) { return CModelessDialog::Create(m_pTemplate, parent); }
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // The enabling of the beam and column checks by the working state.
  void UpdateChecks();
  void OnKindClicked(UINT id);
  void OnAll();
  void OnInvert();
  void OnNone();
  void OnExclusive();
  // The short layout (copy and move commands): the panel ends below the solids check and the
  // axis, grid and region checks are hidden.
  int m_short = 1;

 protected:
  DECLARE_MESSAGE_MAP()
};

// The conditions and scopes of a selection by property. A condition of 0 is no condition; the
// storey condition k stands for storey k - 2 (1: in no storey), the layer condition k for layer
// k - 1, the section, steel, variable section and material conditions for their 1-based numbers.
struct PropertySelection {
  int section = 0, steelSection = 0, varSection = 0, material = 0, storey = 0, layer = 0, number = 0;
  int displayedOnly = 1, nodes = 1, beams = 1, columns = 1, walls = 1, shells = 1, solids = 1;
};

// Sets the selected flag of every node and element that meets the conditions (none is cleared);
// the count of objects newly selected.
int SelectByProperty(PropertySelection s);

class CSelectByPropertyDlg : public CDialog {
 public:
  explicit CSelectByPropertyDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnSelectNow();
  void OnSelectAndExit();
  PropertySelection m_sel;

 protected:
  DECLARE_MESSAGE_MAP()
};

// The multi-tower display: draws the objects of tower t (FrameTower, NodeListTower:
// common/tower.h) into dc, only counting them without one: the element kinds back to front as
// the model picture paints them, each through its registry entry, then the nodes on top.
// drawn[slot] receives the count of each slot of the number filter (the nodes', each kind's).
void DrawTower(int t, CDC* dc, int (&drawn)[ElementFilter::kSlots]);

class CTowerDisplayDlg : public CDialog {
 public:
  explicit CTowerDisplayDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  void OnShowWindow(BOOL show, UINT status);
  void OnShow();
  BYTE m_tower = 1;
  // The objects drawn by the last "显示", by filter slot (ElementFilter: the nodes, then each
  // element kind's).
  int m_drawn[ElementFilter::kSlots] = {};

 protected:
  DECLARE_MESSAGE_MAP()
};
