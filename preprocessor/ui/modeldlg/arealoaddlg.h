// arealoaddlg: the load dialogs of plates and shells and of solids. Each family has a panel in
// the dock bar that shows the current definition as text with the picture of its load type
// (CShellLoadDisp, template 203; CTslabLoadDisp, template 207) and a modal input dialog in which
// the type is chosen by clicking its picture and the values are typed (CShellLoadInputDlg,
// template 204; CSolidLoadInputDlg, template 208). The two families differ only in the facts of
// AreaLoadFamily.
#pragma once

#include <memory>
#include <vector>

#include "desktop/dialogbases.h"
#include "gdi/dibimage.h"
#include "modeldlg/modeldlgids.h"
#include "shell/shell.h"
#include "solid/solid.h"

enum {
  kPictureCellMessage = 0x400 + 10,  // WM_USER + 10: a picture cell was clicked (wParam: index)
};

// The values an input dialog works on: a copy of either family's definition.
struct AreaLoadValues {
  int type = 0;    // 1 .. type count; 0 none chosen
  int area = 0;    // shells: 1 per projected area
  int action = 1;  // 1 add, 2 replace, 3 delete (shells)
  double values[8] = {};
  double points[4][3] = {};
};

struct AreaLoadFamily {
  const DlgTemplate* inputTpl;
  const DlgTemplate* panelTpl;
  const char* picture;         // picture file of the type cells
  const char* missingPicture;  // message when it cannot be read
  int typeCount, valueCount, cellsPerRow;
  int replaceOnlyType;  // the type that cannot be added, only replace its kind
  int pointTypes[2];    // types whose values sit at four interpolation points
  bool hasArea;         // area mode radios and a delete action (shells)
  // The window title and the value labels of a type, with the current unit names.
  CString (*title)(int type);
  std::vector<CString> (*labels)(int type);
};
extern const AreaLoadFamily kShellLoadFamily, kSolidLoadFamily;

AreaLoadValues ToAreaValues(const ShellLoadDef& d);
void FromAreaValues(const AreaLoadValues& v, ShellLoadDef& d);
AreaLoadValues ToAreaValues(const SolidLoadDef& d);
void FromAreaValues(const AreaLoadValues& v, SolidLoadDef& d);

// A definition's family and its text in the panel.
template <class Def>
struct AreaLoadTraits;
template <>
struct AreaLoadTraits<ShellLoadDef> {
  static const AreaLoadFamily& Family() { return kShellLoadFamily; }
  static CString Describe(const ShellLoadDef& d) { return DescribeShellLoadDef(d); }
};
template <>
struct AreaLoadTraits<SolidLoadDef> {
  static const AreaLoadFamily& Family() { return kSolidLoadFamily; }
  static CString Describe(const SolidLoadDef& d) { return DescribeSolidLoad(d); }
};

class PictureCellWnd;

class CAreaLoadInputDlg : public CDialog {
  DECLARE_DYNAMIC(CAreaLoadInputDlg)
 public:
  CAreaLoadInputDlg(const AreaLoadFamily& family, const AreaLoadValues& values, CWnd* parent);
  ~CAreaLoadInputDlg() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  LRESULT OnCellClicked(WPARAM index, LPARAM);
  void OnPickPoints();
  // Enabling, labels and title for the current type.
  void UpdateControls();

  const AreaLoadFamily& m_family;
  AreaLoadValues m_values;
  // The picture cells of the load types over static 1219 (child 502).
  std::unique_ptr<PictureCellWnd> m_cells;

 protected:
  DECLARE_MESSAGE_MAP()
};

// The dialog on one family's definition (ShellLoadDef, SolidLoadDef); Result is the definition
// given with the values the dialog ended with.
template <class Def>
class CAreaLoadDefDlg : public CAreaLoadInputDlg {
 public:
  CAreaLoadDefDlg(const Def& d, CWnd* parent = nullptr)
      : CAreaLoadInputDlg(AreaLoadTraits<Def>::Family(), ToAreaValues(d), parent) {}
  Def Result(const Def& base) const {
    Def d = base;
    FromAreaValues(m_values, d);
    return d;
  }
};
using CShellLoadInputDlg = CAreaLoadDefDlg<ShellLoadDef>;
using CSolidLoadInputDlg = CAreaLoadDefDlg<SolidLoadDef>;

// The panel: the definition as text and the picture of its type; button 1149 changes it.
class CAreaLoadDisp : public CModelessDialog {
  DECLARE_DYNAMIC(CAreaLoadDisp)
 public:
  CAreaLoadDisp(const AreaLoadFamily& family, int mayChange, CWnd* parent);
  ~CAreaLoadDisp() override;
  BOOL Create(CWnd* parent) { return CModelessDialog::Create(m_family.panelTpl, parent); }
  BOOL OnInitDialog() override;
  void OnPaint();
  void OnChange();
  // The definition's text into the text pane.
  void ShowDefinition();
  virtual CString Describe() const = 0;
  virtual int Type() const = 0;
  virtual AreaLoadValues Values() const = 0;
  virtual void Store(const AreaLoadValues& v) = 0;
  // The square the picture cell is drawn into (empty without a picture).
  CRect CellRect() const;

  const AreaLoadFamily& m_family;
  int m_mayChange;
  DibImage m_picture;
  bool m_pictureLoaded = false;

 protected:
  DECLARE_MESSAGE_MAP()
};

// The panel on one family's definition, which it edits in place.
template <class Def>
class CAreaLoadDefDisp : public CAreaLoadDisp {
 public:
  CAreaLoadDefDisp(Def& d, int mayChange, CWnd* parent = nullptr)
      : CAreaLoadDisp(AreaLoadTraits<Def>::Family(), mayChange, parent), m_def(d) {}
  CString Describe() const override { return AreaLoadTraits<Def>::Describe(m_def); }
  int Type() const override { return m_def.kind; }
  AreaLoadValues Values() const override { return ToAreaValues(m_def); }
  void Store(const AreaLoadValues& v) override { FromAreaValues(v, m_def); }
  Def& m_def;
};
using CShellLoadDisp = CAreaLoadDefDisp<ShellLoadDef>;
using CTslabLoadDisp = CAreaLoadDefDisp<SolidLoadDef>;

// The first open panel of a family, or null.
CAreaLoadDisp* FindAreaLoadPanel(const AreaLoadFamily& family);
// The callback of the four-point pick: the points go into the definition of the family's first
// open panel, whose text is rebuilt.
void ShellLoadPointsPicked(const double (*points)[3], int count);
void SolidLoadPointsPicked(const double (*points)[3], int count);
