// libdlgs: the library dialogs of the materials (template 173 "材料数据维护对话框"), of the
// concrete beam-column sections (template 175 "截面库维护对话框") and of the variable sections. Each edits a working
// copy of its global table: pick an entry by name, change its values, add and rename entries, export the table as text.
// OK replaces the global table by the copy and makes the picked entry the current one; Cancel discards everything.
#pragma once

#include <memory>
#include <vector>

#include "gdi/dibimage.h"
#include "model/tables.h"
#include "modeldlg/libentries.h"
#include "modeldlg/modeldlgids.h"
#include "ui/afxwin.h"

class CMaterialLibDlg : public CLibraryDlg<MaterialRecord> {
 public:
  explicit CMaterialLibDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnExport();
  // Add, and a material named as a steel starts from steel's values.
  void OnAdd();

 protected:
  // A concrete of the default grade with that grade's unit weight and mass.
  MaterialRecord NewEntry() const override;
  DECLARE_MESSAGE_MAP()
};

class PictureCellWnd;

// The library of section shapes over its table of records: concrete sections (template 175
// "截面库维护对话框", `SectRecord`) or tapered sections (template 270 "变截面库维护对话框", `VSect`,
// I-end and J-end dimensions of the shapes that taper: rectangle, I shape, the trapezoids and the
// ring). The shape is picked in the small pictures, the dimensions are labelled by shape, and
// the large picture shows the shape of the selected entry.
template <class Record>
class CShapeLibDlg : public CLibraryDlg<Record> {
 public:
  explicit CShapeLibDlg(CWnd* parent = nullptr);
  ~CShapeLibDlg() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnExport();
  LRESULT OnCellClicked(WPARAM index, LPARAM);
  // Labels and enabling of the six dimensions for the selected kind.
  void ShowKind();
  // The large picture of the selected kind over static 1133.
  void OnPaint();
  using CLibraryDlg<Record>::m_table;
  using CLibraryDlg<Record>::m_selected;
  // The small shape pictures over static 1132 (child 502, three per row).
  std::unique_ptr<PictureCellWnd> m_cells;
  DibImage m_bigPicture;

 protected:
  void ShowSelected() override { ShowKind(); }
  DECLARE_MESSAGE_MAP()
};

using CSectionLibDlg = CShapeLibDlg<SectRecord>;
using CVarSectionLibDlg = CShapeLibDlg<VSect>;

// The dimension labels of a concrete section kind (1 .. 11); empty beyond its count.
std::vector<const char*> SectionKindLabels(int kind);
// The dimensions of a section of the kind as the property panels describe them (a line each,
// every line led by CR LF); empty for an unknown kind.
CString SectionKindText(int kind, const double* dims);
