// propertypanels: the material and property panels.
#include "panels/propertypanels.h"

#include "desktop/autoheightedit.h"
#include "analysisdlg/dlgcommon.h"
#include "gdi/gifcoder.h"
#include "modeldlg/libdlgs.h"
#include "modeldlg/libentries.h"
#include "model/tables.h"
#include "analysisdlg/steellibdlg.h"

using namespace dlgitems;

// Three modeless panels let the user choose the material and section in Model().currentProperty.
// That record is shared, so a choice in one panel is what the others show when they are next
// filled. Stored numbers are 1-based with 0 for none, while combo items count from 0, so each
// handler converts according to whether its list starts with a "none" item. In the section panel a
// choice goes through FamilyCurrent to Refresh, which sets the text and picture cell and leaves
// the drawing to OnPaint. A library dialog closed with OK makes the panel refill its list.
const char* const kSteelMaterialHint =
    "若指定的截面类型为钢截面,可以不再赋材料,其缺省材料的弹性模量为2.06E8 kPa,若不取缺省值,可另赋给材料。";

namespace {
CComboBox* Combo(CWnd* dlg, UINT id) { return static_cast<CComboBox*>(dlg->GetDlgItem(id)); }
CurrentProperty& Current() { return Model().currentProperty; }

// Item 0 (no material) and every material name, the current one selected.
void FillMaterials(CComboBox* c, const char* none) {
  c->ResetContent();
  c->AddString(none);
  for (int i = 0; i < Model().materials.GetCount(); ++i) c->AddString(Model().materials.GetAt(i).name.c_str());
  // Item 0 takes the place of "none", so the stored number is also the item index: material 3
  // selects item 3, which came from GetAt(2).
  c->SetCurSel(Current().material);
}

// The current section number of the family (0 concrete, 1 steel, 2 variable).
int16_t& FamilyCurrent(int family) {
  // The result is a reference into the shared property, so callers both read the number and assign
  // through it. Each family keeps its own number; a family other than 1 or 2 falls back to the
  // concrete one.
  CurrentProperty& p = Current();
  return family == 1 ? p.steelSection : family == 2 ? p.varSection : p.section;
}

// The names of the family's section table, in table order, added to the combo.
void AddSectionNames(CComboBox* c, int family) {
  // Callers turn the selected index straight into a section number, so the names must stay in
  // table order, unsorted and with no record skipped.
  if (family == 1) {
    for (int i = 0; i < Model().steelSections.GetCount(); ++i)
      c->AddString(Model().steelSections.GetAt(i).name.c_str());
  } else if (family == 2) {
    for (int i = 0; i < Model().varSections.GetCount(); ++i) c->AddString(Model().varSections.GetAt(i).name.c_str());
  } else {
    for (int i = 0; i < Model().sections.GetCount(); ++i) c->AddString(Model().sections.GetAt(i).name.c_str());
  }
}

// The tapered shapes: rectangle, I shape, the two trapezoids and the ring.
bool TaperedKind(int kind) { return (kind >= 1 && kind <= 4) || kind == 7; }
}  // namespace

CString SectionDescription(int family, int number) {
  if (number < 1) return CString();
  if (family == 1) {
    // The stored number may be larger than the table, for instance after records were removed, so
    // the range is tested before GetAt.
    if (number > Model().steelSections.GetCount()) return CString();
    return Model().steelSections.GetAt(number - 1).Describe();
  }
  if (family == 2) {
    if (number > Model().varSections.GetCount()) return CString();
    const VSect& v = Model().varSections.GetAt(number - 1);
    // A kind outside the tapered shapes still gets its name and both end headings, but no
    // dimensions after them.
    const bool shown = TaperedKind(v.kind);
    CString s = v.name.c_str();
    s += "\r\nI端截面：";
    if (shown) s += SectionKindText(v.kind, v.dimsI);
    s += "\r\nJ端截面：";
    if (shown) s += SectionKindText(v.kind, v.dimsJ);
    return s;
  }
  if (number > Model().sections.GetCount()) return CString();
  const SectRecord& r = Model().sections.GetAt(number - 1);
  return CString(r.name.c_str()) + SectionKindText(r.kind, r.dims);
}

// ==== section ====

BEGIN_MESSAGE_MAP(CSectionParaDlg, CParamPanel)
ON_WM_PAINT()
ON_CBN_SELCHANGE(kMpCombo, OnSelect)
ON_CONTROL_RANGE(BN_CLICKED, kPpSteel, kPpVariable, OnFamily)
ON_CONTROL_RANGE(BN_CLICKED, kPpConcrete, kPpConcrete, OnFamily)
ON_BN_CLICKED(kMpLibrary, OnLibrary)
ON_BN_CLICKED(kPpHint, OnHint)
END_MESSAGE_MAP()

CSectionParaDlg::CSectionParaDlg(bool noLibrary, CWnd* parent)
    : CParamPanel(&kSectionParaTpl, parent), m_noLibrary(noLibrary), m_text(new AutoHeightEdit) {
  // Both files are read before the results are combined, so one missing picture does not keep the
  // other from loading and being drawn.
  const bool big = ReadPictureFile(m_bigPicture, ProgramFilePath("bigsect.gif").c_str(), 2);
  const bool steel = ReadPictureFile(m_steelPicture, ProgramFilePath("steelsect.gif").c_str(), 2);
  m_picturesFound = big && steel;
}

// The destructor stays in this file because the header only forward-declares AutoHeightEdit, and
// unique_ptr needs the complete type to delete it.
CSectionParaDlg::~CSectionParaDlg() = default;

BOOL CSectionParaDlg::OnInitDialog() {
  // The radio exchange works on m_family, so the stored family has to be copied in before the base
  // initialisation can show the controls.
  m_family = Current().sectionKind;
  CParamPanel::OnInitDialog();
  // Without the pictures the panel still chooses sections; it only shows no shapes.
  if (!m_picturesFound) AfxMessageBox("无法找到梁柱截面图形描述文件!");
  // The edit is attached before Fill, because Fill ends in Refresh, which writes the description
  // through m_text.
  m_text->SubclassDlgItem(kMpText, this);
  GetDlgItem(kMpText)->ModifyStyle(0, ES_READONLY);
  GetDlgItem(kMpLibrary)->EnableWindow(!m_noLibrary);
  Fill();
  return TRUE;
}

// DDX_Radio gives the position of the checked button within its group, counted from kPpConcrete,
// so the button order must match the family numbers 0, 1 and 2.
void CSectionParaDlg::DoDataExchange(CDataExchange* pDX) { DDX_Radio(pDX, kPpConcrete, m_family); }

void CSectionParaDlg::Fill() {
  CComboBox* c = Combo(this, kMpCombo);
  c->ResetContent();
  AddSectionNames(c, m_family);
  // This list has no "none" item, so section 3 is item 2, and a stored 0 becomes -1, which clears
  // the selection.
  c->SetCurSel(FamilyCurrent(m_family) - 1);
  Refresh();
}

void CSectionParaDlg::Refresh() {
  const int number = FamilyCurrent(m_family);
  m_text->SetText(SectionDescription(m_family, number));
  // The picture is cleared first, so every case below that finds no suitable shape leaves the
  // panel without one.
  m_strip = nullptr;
  m_cell = -1;
  if (m_family == 1) {
    // A steel section's cell is its pattern's; a designation that matches no pattern shows none
    // (the record itself is left as it is: the panel only shows it).
    if (number >= 1 && number <= Model().steelSections.GetCount()) {
      const SfrSect& s = Model().steelSections.GetAt(number - 1);
      const int pattern = s.GetPatternIndex();
      if ((s.kind == 1 || s.kind == 2) && pattern >= 0) m_strip = &m_steelPicture, m_cell = pattern;
    }
  } else if (m_family == 2) {
    // The range test comes first because GetAt on the same line relies on it. The cell is the kind
    // less one, so the ring, kind 7, is cell 6.
    if (number >= 1 && number <= Model().varSections.GetCount() &&
        TaperedKind(Model().varSections.GetAt(number - 1).kind))
      m_strip = &m_bigPicture, m_cell = Model().varSections.GetAt(number - 1).kind - 1;
  } else if (number >= 1 && number <= Model().sections.GetCount()) {
    const int kind = Model().sections.GetAt(number - 1).kind;
    // Kinds 1 to 11 map to cells 0 to 10 of the big picture; other kinds show nothing.
    if (kind >= 1 && kind <= 11) m_strip = &m_bigPicture, m_cell = kind - 1;
  }
  Invalidate();
}

void CSectionParaDlg::OnPaint() {
  CPaintDC dc(this);
  if (m_strip) DrawCellAtTop(dc, *m_strip, m_cell, GetItemRect(kSpPicture));
}

void CSectionParaDlg::OnSelect() {
  const int sel = Combo(this, kMpCombo)->GetCurSel();
  if (sel < 0) return;
  // This reverses the shift made in Fill: item 2 is stored as section 3.
  FamilyCurrent(m_family) = static_cast<int16_t>(sel + 1);
  Refresh();
}

void CSectionParaDlg::OnFamily(UINT) {
  UpdateData(TRUE);
  // DDX_Radio yields -1 when no button of the group is checked; that must not reach the unsigned
  // byte in the property.
  if (m_family < 0 || m_family > 2) return;
  Current().sectionKind = static_cast<uint8_t>(m_family);
  // The list is rebuilt for the new family and returns to the section last chosen in it, since the
  // families' numbers are separate.
  Fill();
}

void CSectionParaDlg::OnLibrary() {
  bool changed = false;
  if (m_family == 1) {
    CSteelSectionLibDlg dlg(this);
    changed = dlg.DoModal() == IDOK;
  } else if (m_family == 2) {
    CVarSectionLibDlg dlg(this);
    changed = dlg.DoModal() == IDOK;
  } else {
    CSectionLibDlg dlg(this);
    changed = dlg.DoModal() == IDOK;
  }
  // The names or their count may have changed, so the list is rebuilt and the stored number
  // selected again. After a cancel the list stays as it is.
  if (changed) Fill();
}

void CSectionParaDlg::OnHint() { AfxMessageBox(kSteelMaterialHint); }

CString MaterialDescription(int number) {
  // Number 0, the "none" item, gives an empty description, as does a number beyond the table.
  if (number < 1 || number > Model().materials.GetCount()) return CString();
  const MaterialRecord& m = Model().materials.GetAt(number - 1);
  return FormatC("混凝土强度等级:%.5g\r\n弹模:%.5g\r\n泊松比:%.5g\r\n比重:%.5g\r\n密度:%.5g\r\n热胀系数:%.5g", m.grade,
                 m.E, m.nu, m.weight, m.density, m.alpha)
      .c_str();
}

// ==== material ====

BEGIN_MESSAGE_MAP(CMaterialParaDlg, CParamPanel)
ON_CBN_SELCHANGE(kMpCombo, OnSelect)
ON_BN_CLICKED(kMpLibrary, OnLibrary)
END_MESSAGE_MAP()

CMaterialParaDlg::CMaterialParaDlg(bool noLibrary, CWnd* parent)
    : CParamPanel(&kMaterialParaTpl, parent), m_noLibrary(noLibrary), m_text(new AutoHeightEdit) {}

CMaterialParaDlg::~CMaterialParaDlg() = default;

BOOL CMaterialParaDlg::OnInitDialog() {
  CParamPanel::OnInitDialog();
  m_text->SubclassDlgItem(kMpText, this);
  GetDlgItem(kMpText)->ModifyStyle(0, ES_READONLY);
  GetDlgItem(kMpLibrary)->EnableWindow(!m_noLibrary);
  Fill();
  return TRUE;
}

void CMaterialParaDlg::Fill() {
  FillMaterials(Combo(this, kMpCombo), "删除已有材料");
  m_text->SetText(MaterialDescription(Current().material));
}

void CMaterialParaDlg::OnSelect() {
  const int sel = Combo(this, kMpCombo)->GetCurSel();
  if (sel < 0) return;
  // The item index is stored unshifted because item 0 already means no material.
  Current().material = static_cast<int16_t>(sel);
  m_text->SetText(MaterialDescription(sel));
}

void CMaterialParaDlg::OnLibrary() {
  CMaterialLibDlg dlg(this);
  if (dlg.DoModal() == IDOK) Fill();
}

// ==== material and section ====

BEGIN_MESSAGE_MAP(CPropertyDlg, CParamPanel)
ON_CBN_SELCHANGE(kPpMaterial, OnMaterial)
ON_CBN_SELCHANGE(kPpSection, OnSection)
ON_BN_CLICKED(kPpHint, OnHint)
END_MESSAGE_MAP()

CPropertyDlg::CPropertyDlg(CWnd* parent)
    : CParamPanel(&kPropertyTpl, parent,
                  {{BN_CLICKED, kPpSteel, kPpVariable}, {BN_CLICKED, kPpConcrete, kPpConcrete}}) {}

BOOL CPropertyDlg::OnInitDialog() {
  // The materials go in before the base initialisation, since the exchange may select item 0 of
  // this list for a steel section.
  FillMaterials(Combo(this, kPpMaterial), "暂不赋材料");
  CParamPanel::OnInitDialog();
  // Without the section part the panel is cut off 2 pixels below the material combo, which leaves
  // the section controls outside it.
  if (!m_withSections) EndBelow(kPpMaterial, 2);
  return TRUE;
}

void CPropertyDlg::FillSections() {
  CComboBox* c = Combo(this, kPpSection);
  c->ResetContent();
  c->AddString("暂不赋截面");
  AddSectionNames(c, Current().sectionKind);
  // Unlike the section panel's list, this one begins with a "none" item, so the stored number is
  // the index and 0 is a valid selection.
  c->SetCurSel(FamilyCurrent(Current().sectionKind));
}

// The exchange works on the shared property with no copy in the panel. It refills the section list
// in both directions, so a click on a family button is followed at once by that family's sections.
void CPropertyDlg::DoDataExchange(CDataExchange* pDX) {
  CurrentProperty& p = Current();
  int family = p.sectionKind;
  DDX_Radio(pDX, kPpConcrete, family);
  if (pDX->m_bSaveAndValidate && family >= 0 && family <= 2) p.sectionKind = static_cast<uint8_t>(family);
  if (!m_withSections) return;
  FillSections();
  // A steel section brings its own default material.
  const bool steel = p.sectionKind == 1;
  // This also runs when the values are only shown, so opening the panel with the steel family
  // current resets the material too. Changing back to another family enables the combo but leaves
  // the material at 0.
  if (steel) {
    p.material = 0;
    Combo(this, kPpMaterial)->SetCurSel(0);
  }
  GetDlgItem(kPpMaterial)->EnableWindow(!steel);
}

void CPropertyDlg::OnMaterial() {
  const int sel = Combo(this, kPpMaterial)->GetCurSel();
  if (sel >= 0) Current().material = static_cast<int16_t>(sel);
}

void CPropertyDlg::OnSection() {
  const int sel = Combo(this, kPpSection)->GetCurSel();
  if (sel < 0) return;
  FamilyCurrent(Current().sectionKind) = static_cast<int16_t>(sel);
}

void CPropertyDlg::OnHint() { AfxMessageBox(kSteelMaterialHint); }
