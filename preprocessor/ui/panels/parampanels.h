// parampanels: the small modeless panels that show, beside the view, the value an assignment or
// generation command applies while it runs: node restraints, the local-axis direction, the
// beam-column end releases, the node load, the column generation parameters, a windward face's
// wind data, a generic panel of up to six labelled values and the small-region load.
//
// Every panel edits its values in place: an edit losing the focus, a check box or radio click and
// a combo change store the controls into the values and show them again as stored, so the running
// command always reads the current input. None has OK or Cancel; Enter and Esc leave them open and
// the dialog stack closes them.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "desktop/dialogbases.h"
#include "gdi/dibimage.h"
#include "modeldlg/inputpanel.h"
#include "panels/panelids.h"
#include "ui/spin.h"
#include "model/vekstore.h"
#include "desktop/tablewnd.h"
#include "viewwindow/viewhelpers.h"

struct ColumnGenParams;
struct WindFace;

enum : UINT {
  // a picked direction or point arrives as three doubles (wParam their address)
  kPickedVectorMessage = 0x400 + 3,
};

// The local-axis direction the local-axis commands of the beam-columns apply.
struct LocalAxisInput {
  static constexpr PartLife kLife = PartLife::kSession;
  LocalAxisSpec spec;
};
inline LocalAxisSpec& CurrentLocalAxis() { return Model().part<LocalAxisInput>().spec; }

// The base of the panels: the template's window made as a modeless child, the shared store.
class CParamPanel : public CInputPanel {
  DECLARE_DYNAMIC(CParamPanel)
 public:
  CParamPanel(const DlgTemplate* tpl, CWnd* parent, std::vector<StoreRange> stores = {})
      : CInputPanel(tpl, parent, std::move(stores)) {}
  ~CParamPanel() override;
  // Makes the panel end `margin` pixels below the control.
  void EndBelow(UINT id, int margin);
  // Starts a pick of `count` points on the prompt bar; their direction (the point itself for
  // one, else the unit vector from the first to the second) comes back to this panel as
  // kPickedVectorMessage. A panel that goes before the pick ends hears nothing.
  void StartDirectionPick(int code, int count, unsigned promptId);
};

// The panels that are no more than their template, the exchange of their controls with the
// values the running command reads, and the controls whose notifications store those values.
// One class serves them all; the function that makes each gives the three.
class CStorePanel : public CParamPanel {
  DECLARE_DYNAMIC(CStorePanel)
 public:
  using Exchange = std::function<void(CDataExchange*)>;
  CStorePanel(const DlgTemplate* tpl, std::vector<StoreRange> stores, Exchange exchange, CWnd* parent)
      : CParamPanel(tpl, parent, std::move(stores)), m_exchange(std::move(exchange)) {}
  void DoDataExchange(CDataExchange* pDX) override { m_exchange(pDX); }

 private:
  Exchange m_exchange;
};

// "节点自由度控制": per freedom 1 fixes it, 0 frees it, 2 (the grey check) leaves each node's own.
class CRestraintDlg : public CParamPanel {
  DECLARE_DYNAMIC(CRestraintDlg)
 public:
  explicit CRestraintDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  void OnAll();
  void OnNone();
  void OnInvert();

 protected:
  DECLARE_MESSAGE_MAP()
};

// "局部坐标轴的方向": which axis the direction fixes, whether it is a point, and the vector.
class CLocalAxisDlg : public CParamPanel {
  DECLARE_DYNAMIC(CLocalAxisDlg)
 public:
  explicit CLocalAxisDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  void OnPointFlag();
  void OnAlong(UINT id);
  void OnPick();
  LRESULT OnPicked(WPARAM wParam, LPARAM);
  // The edit labels and the buttons by the point flag.
  void ApplyPointFlag();

 protected:
  DECLARE_MESSAGE_MAP()
};

// "梁柱单元刚端放松信息": six release percentages 0 .. 100; axial force and torsion 0 or 100.
class CEndReleaseDlg : public CParamPanel {
  DECLARE_DYNAMIC(CEndReleaseDlg)
 public:
  explicit CEndReleaseDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnHinged();
  void OnRigid();
  void OnVScroll(UINT code, UINT pos);
  // The spin buttons 1362 .. 1367 beside the six edits.
  std::array<std::unique_ptr<CSpinButtonCtrl>, 6> m_spins;

 protected:
  DECLARE_MESSAGE_MAP()
};

// "节点集中荷载参数": component, mode and value of the node load command; an upward Z force
// typed for a replacing or adding command asks whether the sign slipped.
CStorePanel* NewNodeLoadPanel(CWnd* parent = nullptr);

// "柱单元参数": the column rotation, and for the column generation the storeys (with storeys) or
// the height (without) the new columns reach down.
class CColumnParaDlg : public CParamPanel {
  DECLARE_DYNAMIC(CColumnParaDlg)
 public:
  CColumnParaDlg(ColumnGenParams* data, bool editable, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnPick();
  ColumnGenParams* m_data;
  bool m_editable;
  bool m_generation = false;  // opened by the column generation (operation 81)

 protected:
  DECLARE_MESSAGE_MAP()
};

// "风荷载参数": the storeys a windward face reaches down and its shape coefficient.
class CWindLoadDlg : public CParamPanel {
  DECLARE_DYNAMIC(CWindLoadDlg)
 public:
  CWindLoadDlg(WindFace* face, CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  WindFace* m_face;
};

// "编辑对话框": up to six labelled values wherever the caller's pointers point.
class CMultiEditDlg : public CParamPanel {
  DECLARE_DYNAMIC(CMultiEditDlg)
 public:
  enum Kind { kDouble = 1, kFloat = 2, kInt = 3, kShort = 4, kString = 5 };
  static constexpr int kMaxFields = 6;
  explicit CMultiEditDlg(CWnd* parent = nullptr);
  // kinds null: every value a double. Counts above six are cut to six.
  void SetFields(const char* title, int count, const char* const* labels, void* const* values, const int* kinds,
                 int editable);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CString m_title;
  CString m_labels[10];
  int m_count = 0;
  int m_kinds[10] = {};
  void* m_values[10] = {};
  int m_editable = 1;
};

// "小区域荷载": the small-region load list (load case, face load) and the distribution choice.
class CRegionLoadDlg : public CParamPanel {
  DECLARE_DYNAMIC(CRegionLoadDlg)
 public:
  explicit CRegionLoadDlg(bool editable, CWnd* parent = nullptr);
  BOOL PreTranslateMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnShowWindow(BOOL show, UINT status);
  void OnTableKillFocus(NMHDR*, LRESULT*);
  // A distribution choice 1 .. 5 becomes the setting's (from the picture pick); others do nothing.
  void SetChoice(int choice);
  void OnPaint();
  void OnLButtonDown(UINT flags, CPoint p);
  bool m_editable;
  CTableWnd m_table;
  // The distributions' picture "lbload.gif" (a strip of square cells) and the square at the top
  // of the panel where the chosen one is drawn (empty without the picture).
  DibImage m_picture;
  CRect m_square;

 protected:
  DECLARE_MESSAGE_MAP()
};

// The three texts of the node-load warning and the column-generation warning.
extern const char* const kUpwardLoadText;
extern const char* const kNegativeColumnText;
