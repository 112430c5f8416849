// propertypanels: the material and property panels.
#include "propertypanels.h"

#include "autoheightedit.h"
#include "dlgcommon.h"
#include "libdlgs.h"
#include "model/tables.h"

using namespace dlgitems;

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
  c->SetCurSel(Current().material);
}
}  // namespace

CString MaterialDescription(int number) {
  if (number < 1 || number > Model().materials.GetCount()) return CString();
  const MaterialRecord& m = Model().materials.GetAt(number - 1);
  return FormatC("混凝土强度等级:%.5g\r\n弹模:%.5g\r\n泊松比:%.5g\r\n比重:%.5g\r\n密度:%.5g\r\n热胀系数:%.5g", m.grade, m.E, m.nu,
                 m.weight, m.density, m.alpha)
      .c_str();
}

// ==== material ====

const DlgTemplate kMaterialParaTpl = [] {
  DlgTemplate t{"材料参数", 120, 130, {}};
  t.items.push_back({WndKind::ComboList, kMpCombo, "", 4, 4, 112, 80, true, {}});
  t.items.push_back({WndKind::Edit, kMpText, "", 4, 20, 112, 84, false, {}});
  t.items.push_back(Btn(kMpLibrary, "管理材料库", 4, 110, 112));
  return t;
}();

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
  Current().material = static_cast<int16_t>(sel);
  m_text->SetText(MaterialDescription(sel));
}

void CMaterialParaDlg::OnLibrary() {
  CMaterialLibDlg dlg(this);
  if (dlg.DoModal() == IDOK) Fill();
}

// ==== material and section ====

const DlgTemplate kPropertyTpl = [] {
  DlgTemplate t{"材料与截面属性", 130, 84, {}};
  t.items.push_back({WndKind::ComboList, kPpMaterial, "", 4, 4, 122, 80, true, {}});
  t.items.push_back(Rad(kPpConcrete, "普通截面", 4, 22, 40, true));
  t.items.push_back(Rad(kPpSteel, "钢截面", 46, 22, 36, false));
  t.items.push_back(Rad(kPpVariable, "变截面", 86, 22, 40, false));
  t.items.push_back({WndKind::ComboList, kPpSection, "", 4, 36, 122, 80, true, {}});
  t.items.push_back(Btn(kPpHint, "提示", 4, 54, 122));
  return t;
}();

BEGIN_MESSAGE_MAP(CPropertyDlg, CParamPanel)
  ON_CBN_SELCHANGE(kPpMaterial, OnMaterial)
  ON_CBN_SELCHANGE(kPpSection, OnSection)
  ON_CONTROL_RANGE(BN_CLICKED, kPpSteel, kPpVariable, OnStore)
  ON_CONTROL_RANGE(BN_CLICKED, kPpConcrete, kPpConcrete, OnStore)
  ON_BN_CLICKED(kPpHint, OnHint)
END_MESSAGE_MAP()

CPropertyDlg::CPropertyDlg(CWnd* parent) : CParamPanel(&kPropertyTpl, parent) {}

BOOL CPropertyDlg::OnInitDialog() {
  FillMaterials(Combo(this, kPpMaterial), "暂不赋材料");
  CParamPanel::OnInitDialog();
  if (!m_withSections) EndBelow(kPpMaterial, 2);
  return TRUE;
}

void CPropertyDlg::FillSections() {
  CComboBox* c = Combo(this, kPpSection);
  c->ResetContent();
  c->AddString("暂不赋截面");
  const CurrentProperty& p = Current();
  int current = p.section;
  if (p.sectionKind == 1) {
    for (int i = 0; i < Model().steelSections.GetCount(); ++i) c->AddString(Model().steelSections.GetAt(i).name.c_str());
    current = p.steelSection;
  } else if (p.sectionKind == 2) {
    for (int i = 0; i < Model().varSections.GetCount(); ++i) c->AddString(Model().varSections.GetAt(i).name.c_str());
    current = p.varSection;
  } else {
    for (int i = 0; i < Model().sections.GetCount(); ++i) c->AddString(Model().sections.GetAt(i).name.c_str());
  }
  c->SetCurSel(current);
}

void CPropertyDlg::DoDataExchange(CDataExchange* pDX) {
  CurrentProperty& p = Current();
  int family = p.sectionKind;
  DDX_Radio(pDX, kPpConcrete, family);
  if (pDX->m_bSaveAndValidate && family >= 0 && family <= 2) p.sectionKind = static_cast<uint8_t>(family);
  if (!m_withSections) return;
  FillSections();
  // A steel section brings its own default material.
  const bool steel = p.sectionKind == 1;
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
  CurrentProperty& p = Current();
  (p.sectionKind == 1 ? p.steelSection : p.sectionKind == 2 ? p.varSection : p.section) = static_cast<int16_t>(sel);
}

void CPropertyDlg::OnHint() { AfxMessageBox(kSteelMaterialHint); }
