// libdlgs: the material, concrete section and variable section library dialogs.
#include "modeldlg/libdlgs.h"

#include <algorithm>
#include <iterator>

#include "gdi/gifcoder.h"
#include "kavellib/sectionshape.h"
#include "model/materialgrade.h"
#include "modeldlg/libentries.h"

namespace {
constexpr WndKind E = WndKind::Edit;

const LibraryTexts kMaterialTexts = {kMatCombo,
                                     "材料名",
                                     "材料标识名称输入对话框",
                                     "新材料的标识名称：",
                                     "材料标识名称输入对话框",
                                     "改变材料标识名称：",
                                     "输入的材料标识名称已经存在!"};
}  // namespace

// ==== materials ====

BEGIN_MESSAGE_MAP(CMaterialLibDlg, CDialog)
ON_CBN_SELCHANGE(kMatCombo, OnSelect)
ON_BN_CLICKED(kLibAdd, OnAdd)
ON_BN_CLICKED(kMatRename, OnRename)
ON_BN_CLICKED(kLibExport, OnExport)
END_MESSAGE_MAP()

CMaterialLibDlg::CMaterialLibDlg(CWnd* parent)
    : CLibraryDlg(&kMaterialLibTpl, parent, Model().materials, Model().currentProperty.material, kMaterialTexts) {
  if (!HasSelection()) m_selected = m_table.GetCount() - 1;
}

BOOL CMaterialLibDlg::OnInitDialog() {
  FillNames(GetDlgItem(kMatCombo), m_table, m_selected);
  for (UINT id : {kMatGrade, kMatE, kMatNu, kMatWeight, kMatMass, kMatAlpha}) GetDlgItem(id)->SetWindowText("0");
  const UnitNames& u = Model().project.units;
  GetDlgItem(kMatELabel)->SetWindowText(FormatC("弹性模量(%s/平%s)E:", u.force, u.length).c_str());
  GetDlgItem(kMatWeightLabel)->SetWindowText(FormatC("单位体积重量(%s/立方%s):", u.force, u.length).c_str());
  GetDlgItem(kMatMassLabel)->SetWindowText(FormatC("单位体积质量(%s/立方%s):", u.mass, u.length).c_str());
  return CDialog::OnInitDialog();
}

void CMaterialLibDlg::DoDataExchange(CDataExchange* pDX) {
  if (m_selected < 0 || m_table.GetCount() == 0) return;
  MaterialRecord& m = *m_table.ElementAt(m_selected);
  const MaterialRecord kept = m;
  DDX_Text(pDX, kMatGrade, m.grade);
  DDX_Text(pDX, kMatE, m.E);
  DDX_Text(pDX, kMatNu, m.nu);
  DDX_Text(pDX, kMatWeight, m.weight);
  DDX_Text(pDX, kMatMass, m.density);
  DDX_Text(pDX, kMatAlpha, m.alpha);
  if (pDX->m_bFailed) return;
  // A modulus, a unit weight, a unit mass or a grade below zero describes no material: refused,
  // the box keeping the focus, the record its values.
  if (pDX->m_bSaveAndValidate) {
    const struct {
      UINT edit;
      double value;
      const char* message;
    } sizes[] = {{kMatGrade, m.grade, "混凝土强度等级不能为负数!"},
                 {kMatE, m.E, "弹性模量不能为负数!"},
                 {kMatWeight, m.weight, "单位体积重量不能为负数!"},
                 {kMatMass, m.density, "单位体积质量不能为负数!"}};
    for (const auto& v : sizes)
      if (v.value < 0) {
        UI().ShowMessageBox(v.message);
        *m_table.ElementAt(m_selected) = kept;
        pDX->Fail(GetDlgItem(v.edit));
        return;
      }
  }
  if (m.nu > 1.0) UI().ShowMessageBox("泊松比大于1.0!");
  // A concrete grade given, the unit weight and mass left at 0 are the grade's.
  if (pDX->m_bSaveAndValidate) FillWeightFromGrade(m, Model().project.unitSystem);
}

void CMaterialLibDlg::OnAdd() {
  const int before = m_table.GetCount();
  CLibraryDlg::OnAdd();
  if (m_table.GetCount() == before || !HasSelection()) return;
  MaterialRecord& m = *m_table.ElementAt(m_selected);
  if (!NamesSteel(m.name)) return;
  FillSteelValues(m, Model().project.unitSystem);
  UpdateData(FALSE);
}

// A new material is a concrete of the default grade and shows that grade's unit weight and mass.
MaterialRecord CMaterialLibDlg::NewEntry() const {
  MaterialRecord m;
  FillWeightFromGrade(m, Model().project.unitSystem);
  return m;
}

void CMaterialLibDlg::OnExport() {
  std::string text = "材料名称，混凝土标号，弹性模量，泊松比，比重，密度，热胀系数\n";
  for (int i = 0; i < m_table.GetCount(); ++i) text += m_table.ElementAt(i)->FormatCsvLine();
  ExportText(this, "material.txt", "所有材料参数的文件(*.txt)|*.txt|所有文件(*.*)|*.*||", text);
}

// ==== concrete sections ====

std::vector<const char*> SectionKindLabels(int kind) {
  const kavel::SectionShape* shape = kavel::FindSectionShape(kind);
  if (!shape) return {};
  return std::vector<const char*>(shape->names, shape->names + shape->dimensions);
}

CString SectionKindText(int kind, const double* dims) {
  const kavel::SectionShape* shape = kavel::FindSectionShape(kind);
  if (!shape) return CString();
  // Every format prints the first values in order; the unused ones are not read.
  return FormatC(shape->description, dims[0], dims[1], dims[2], dims[3], dims[4], dims[5]).c_str();
}

// ==== variable sections ====

// ==== the two shape libraries: what differs by table ====

namespace {
template <class Record>
struct ShapeTable;

// The dimensions a shape uses (widths, heights, thicknesses, radii, angle, or the properties of a
// user section) are sizes: a negative one is refused with a message and its edit keeps the focus.
// Sizes that contradict each other (a ring's inner radius at or beyond its outer, plates thicker
// than the section, a sector beyond a full ring) are refused with the section's own message, the
// focus on its first size; a size still 0 is left for the data check, so that a section can be
// filled in over several visits. The record keeps its values either way, and the boxes past the
// shape's count (blank or derived, as a ring's wall thickness) are not judged, so a refused entry
// stays correctable.
bool DimensionsAccepted(CDataExchange* pDX, int kind, const double dims[6], UINT firstEdit, const std::string& name) {
  const int n = kavel::SectionShapeDimensions(kind);
  for (int i = 0; i < n; ++i)
    if (dims[i] < 0) {
      UI().ShowMessageBox("截面尺寸参数不能为负数!");
      pDX->Fail(pDX->m_pDlgWnd->GetDlgItem(firstEdit + static_cast<UINT>(i)));
      return false;
    }
  const kavel::SectionShape* shape = kavel::FindSectionShape(kind);
  if (!shape || !shape->analysed) return true;
  const bool ringInverted = kind == 7 && dims[0] > 0 && dims[0] >= dims[1];
  for (int i = 0; i < n && !ringInverted; ++i)
    if (dims[i] == 0 && !(kind == 7 && i == 0) && !(kind == 11 && i > 0)) return true;
  const std::string why = kavel::SectionShapeRefusal(kind, dims, name);
  if (why.empty()) return true;
  UI().ShowMessageBox(why.c_str());
  pDX->Fail(pDX->m_pDlgWnd->GetDlgItem(firstEdit));
  return false;
}

template <>
struct ShapeTable<SectRecord> {
  static constexpr const DlgTemplate* kTemplate = &kSectionLibTpl;
  static constexpr LibraryTexts kTexts = {kSectCombo,
                                          "截面名",
                                          "截面标识名称输入对话框",
                                          "新截面的标识名称：",
                                          "截面标识名称输入对话框",
                                          "改变截面标识名称：",
                                          "输入的截面标识名称已经存在!"};
  static constexpr const char* kExportHeader = "截面名称，截面种类，截面参数B1  B2  B3  B4  B5  B6\n";
  static constexpr const char* kExportName = "section.txt";
  static constexpr const char* kExportFilter = "所有截面参数的文件(*.txt)|*.txt|所有文件(*.*)|*.*||";
  static RecordArray<SectRecord>& Global() { return Model().sections; }
  static int16_t& Current() { return Model().currentProperty.section; }
  static bool KindShown(int kind) { return kind >= 1 && kind <= 11; }
  // The edits of dimension i.
  static std::vector<UINT> Edits(int i) { return {static_cast<UINT>(kSectValue0 + i)}; }
  // Cell c picked: the kind it stands for, the values kept; cells beyond the eleven change nothing.
  static void PickCell(int c, SectRecord& s) {
    if (c <= 10) s.kind = c + 1;
  }
  static void Exchange(CDataExchange* pDX, SectRecord& s) {
    double dims[6];
    std::copy(std::begin(s.dims), std::end(s.dims), dims);
    for (int i = 0; i < 6; ++i) DDX_Text(pDX, static_cast<UINT>(kSectValue0 + i), dims[i]);
    if (pDX->m_bFailed) return;
    if (pDX->m_bSaveAndValidate && !DimensionsAccepted(pDX, s.kind, dims, kSectValue0, s.name)) return;
    std::copy(std::begin(dims), std::end(dims), s.dims);
    // A torsion factor of zero is I33 + I22; a ring's wall thickness is R - r.
    if (s.kind == 11 && s.dims[1] < 1e-15) s.dims[1] = s.dims[2] + s.dims[3];
    if (s.kind == 7) s.dims[2] = s.dims[1] - s.dims[0];
  }
};

template <>
struct ShapeTable<VSect> {
  static constexpr const DlgTemplate* kTemplate = &kVarSectionLibTpl;
  static constexpr LibraryTexts kTexts = {kSectCombo,
                                          "变截面名",
                                          "变截面标识名称输入对话框",
                                          "新变截面的标识名称：",
                                          "截面标识名称输入对话框",
                                          "改变截面标识名称：",
                                          "输入的截面标识名称已经存在!"};
  static constexpr const char* kExportHeader =
      "变截面名称，变截面种类，变截面参数BI1  BI2  BI3  BI4  BI5  BI6  BJ1  BJ2  BJ3  BJ4  BJ5  BJ6\n";
  static constexpr const char* kExportName = "vsection.txt";
  static constexpr const char* kExportFilter = "所有变截面参数的文件(*.txt)|*.txt|所有文件(*.*)|*.*||";
  static RecordArray<VSect>& Global() { return Model().varSections; }
  static int16_t& Current() { return Model().currentProperty.varSection; }
  // Tapered sections come as rectangles, I shapes, trapezoids (both ways up) and rings.
  static bool KindShown(int kind) { return (kind >= 1 && kind <= 4) || kind == 7; }
  static std::vector<UINT> Edits(int i) {
    return {static_cast<UINT>(kVarValueI0 + i), static_cast<UINT>(kVarValueJ0 + i)};
  }
  static void PickCell(int c, VSect& s) {
    if (KindShown(c + 1)) {
      s.kind = static_cast<uint8_t>(c + 1);
    } else {
      UI().ShowMessageBox("目前不支持这种类型的变截面！");
      s.kind = 1;
    }
  }
  static void Exchange(CDataExchange* pDX, VSect& s) {
    double dimsI[6], dimsJ[6];
    std::copy(std::begin(s.dimsI), std::end(s.dimsI), dimsI);
    std::copy(std::begin(s.dimsJ), std::end(s.dimsJ), dimsJ);
    for (int i = 0; i < 6; ++i) {
      DDX_Text(pDX, static_cast<UINT>(kVarValueI0 + i), dimsI[i]);
      DDX_Text(pDX, static_cast<UINT>(kVarValueJ0 + i), dimsJ[i]);
    }
    if (pDX->m_bFailed) return;
    if (pDX->m_bSaveAndValidate && (!DimensionsAccepted(pDX, s.kind, dimsI, kVarValueI0, s.name) ||
                                    !DimensionsAccepted(pDX, s.kind, dimsJ, kVarValueJ0, s.name)))
      return;
    std::copy(std::begin(dimsI), std::end(dimsI), s.dimsI);
    std::copy(std::begin(dimsJ), std::end(dimsJ), s.dimsJ);
    if (s.kind != 7) return;
    // A ring's wall thickness at either end is R - r.
    s.dimsI[2] = s.dimsI[1] - s.dimsI[0];
    s.dimsJ[2] = s.dimsJ[1] - s.dimsJ[0];
  }
};
}  // namespace

BEGIN_TEMPLATE_MESSAGE_MAP(CShapeLibDlg, Record, CDialog)
ON_WM_PAINT()
ON_CBN_SELCHANGE(kSectCombo, OnSelect)
ON_BN_CLICKED(kLibAdd, OnAdd)
ON_BN_CLICKED(kSectRename, OnRename)
ON_BN_CLICKED(kLibExport, OnExport)
ON_MESSAGE(0x400 + 10, OnCellClicked)
END_MESSAGE_MAP()

template <class Record>
CShapeLibDlg<Record>::~CShapeLibDlg() = default;

template <class Record>
CShapeLibDlg<Record>::CShapeLibDlg(CWnd* parent)
    : CLibraryDlg<Record>(ShapeTable<Record>::kTemplate, parent, ShapeTable<Record>::Global(),
                          ShapeTable<Record>::Current(), ShapeTable<Record>::kTexts),
      m_cells(std::make_unique<PictureCellWnd>()) {
  ReadPictureFile(m_bigPicture, ProgramFilePath("bigsect.gif").c_str(), 2);
}

template <class Record>
BOOL CShapeLibDlg<Record>::OnInitDialog() {
  if (!PlaceSectionCells(this, m_cells.get(), kSectPicture, "smallsect.gif")) return TRUE;
  FillNames(this->GetDlgItem(kSectCombo), m_table, m_selected);
  this->GetDlgItem(kSectPlacement)->ShowWindow(SW_HIDE);
  CDialog::OnInitDialog();
  ShowKind();
  return TRUE;
}

template <class Record>
void CShapeLibDlg<Record>::ShowKind() {
  const bool valid = this->HasSelection();
  const int kind = valid ? m_table.ElementAt(m_selected)->kind : 0;
  const std::vector<const char*> labels =
      ShapeTable<Record>::KindShown(kind) ? SectionKindLabels(kind) : std::vector<const char*>();
  for (int i = 0; i < 6; ++i) {
    const bool on = i < static_cast<int>(labels.size());
    this->GetDlgItem(static_cast<UINT>(kSectLabel0 + i))->SetWindowText(on ? labels[static_cast<size_t>(i)] : "");
    this->GetDlgItem(static_cast<UINT>(kSectLabel0 + i))->EnableWindow(on);
    for (UINT id : ShapeTable<Record>::Edits(i)) this->GetDlgItem(id)->EnableWindow(on);
  }
  this->Invalidate();
}

template <class Record>
void CShapeLibDlg<Record>::OnPaint() {
  CPaintDC dc(this);
  if (!this->HasSelection()) return;
  const int kind = m_table.ElementAt(m_selected)->kind;
  if (ShapeTable<Record>::KindShown(kind))
    DrawCellAtTop(dc, m_bigPicture, kind - 1, this->GetItemRect(kSectBigPicture));
}

template <class Record>
void CShapeLibDlg<Record>::DoDataExchange(CDataExchange* pDX) {
  if (!this->HasSelection()) return;
  ShapeTable<Record>::Exchange(pDX, *m_table.ElementAt(m_selected));
}

template <class Record>
LRESULT CShapeLibDlg<Record>::OnCellClicked(WPARAM index, LPARAM) {
  const int c = static_cast<int>(index);
  if (c < 0 || !this->HasSelection()) return 0;
  ShapeTable<Record>::PickCell(c, *m_table.ElementAt(m_selected));
  ShowKind();
  return 0;
}

template <class Record>
void CShapeLibDlg<Record>::OnExport() {
  this->ExportLines(ShapeTable<Record>::kExportHeader, ShapeTable<Record>::kExportName,
                    ShapeTable<Record>::kExportFilter);
}

template class CShapeLibDlg<SectRecord>;
template class CShapeLibDlg<VSect>;
