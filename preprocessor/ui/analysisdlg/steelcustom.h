// steelcustom: the pages that define a user-defined steel section by its properties: the common
// page (template 182 "截面公共参数": shape picked from a picture, thickness, torsion constant,
// steel number), the lattice page (184 "格构式截面参数": two limbs of a laced column) and the
// solid-web page (183 "实腹式截面参数"). They edit a working copy of the section's value block;
// a value left 0 takes the default its label names in brackets when the sheet is confirmed.
#pragma once

#include <memory>

#include "analysisdlg/analysisdlgids.h"
#include "gdi/dibimage.h"
#include "analysisdlg/dlgcommon.h"
#include "model/tables.h"

class PictureCellWnd;

// The section types of the block: shapes 1 .. n - 1 are solid-web, 81 a lattice column, 82 a
// lattice column of two like I-section limbs.
enum { kLatticeType = 81, kLatticeLikeIType = 82 };

class CSteelCommonPage : public CMyPropertyPage {
 public:
  explicit CSteelCommonPage(SfrSect& work);
  ~CSteelCommonPage() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnSheetOK() override;
  void OnPaint();
  LRESULT OnCellClicked(WPARAM index, LPARAM);
  // The chosen type and its hint.
  void ChooseType(int type);
  bool IsLattice(int type) const;
  SfrSect& m_work;
  int m_type;
  int m_steel;
  // Shapes in the picture (its cells); a type at or beyond it is a lattice column.
  int m_cellCount;
  DibImage m_picture;
  std::unique_ptr<PictureCellWnd> m_cells;

 protected:
  DECLARE_MESSAGE_MAP()
};

struct BlockField;

// A page that edits its share of the working block: a table of fields, each a value's index in
// the block and its edit. The page fills in the values left 0 when the sheet is confirmed.
class CSteelBlockPage : public CMyPropertyPage {
 public:
  CSteelBlockPage(const DlgTemplate* tpl, const char* title, SfrSect& work, const BlockField* fields, size_t count)
      : CMyPropertyPage(tpl, title), m_work(work), m_fields(fields), m_count(count) {}
  void DoDataExchange(CDataExchange* pDX) override;
  SfrSect& m_work;

 private:
  const BlockField* m_fields;
  size_t m_count;
};

class CSteelLatticePage : public CSteelBlockPage {
 public:
  explicit CSteelLatticePage(SfrSect& work);
  void DoDataExchange(CDataExchange* pDX) override;
  void OnSheetOK() override;
  int m_limb1, m_limb2;
};

class CSteelSolidWebPage : public CSteelBlockPage {
 public:
  explicit CSteelSolidWebPage(SfrSect& work);
  void OnSheetOK() override;
};

// The limb type codes of the lattice page's radio buttons (limb 1, limb 2), and back: the
// radio of a code (the last one for an unknown code).
int LimbCode(int limb, int radio);
int LimbRadio(int limb, int code);

// Runs the sheet on the section's block; on OK the block is stored (a web thickness left 0
// takes the thickness TD). cellCount < 0: from the picture.
bool EditCustomSteelSection(SfrSect& s, CWnd* parent, int cellCount = -1);
