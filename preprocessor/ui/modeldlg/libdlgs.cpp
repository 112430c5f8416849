// libdlgs: the material and concrete section library dialogs.
#include "libdlgs.h"

#include <cstdio>

#include "base/paths.h"
#include "model/interaction.h"
#include "model/vekstore.h"
#include "modeldlghooks.h"
#include "scrollingwnd.h"
#include "valueeditdlg.h"

namespace {
constexpr WndKind S = WndKind::Static, E = WndKind::Edit, B = WndKind::Button, L = WndKind::ComboList;

// Asks for a name through the value dialog; false on Cancel or an empty answer.
bool AskName(CWnd* parent, const char* caption, const char* prompt, CString& name) {
  CString text = name;
  CString* slot[1] = {&text};
  const BYTE kinds[1] = {kValueText};
  const char* prompts[1] = {prompt};
  CValueEditDlg dlg(parent);
  dlg.SetFields(slot, kinds, 1, caption, prompts);
  if (dlg.DoModal() != IDOK || text.IsEmpty()) return false;
  name = text;
  return true;
}

// The index of another entry named `name` (exact), or -1.
template <class T>
int SameName(RecordArray<T>& table, const CString& name, int except) {
  for (int i = 0; i < table.GetCount(); ++i)
    if (i != except && table.ElementAt(i)->name == name.GetString()) return i;
  return -1;
}

// The table's text file: the header, then one line per record (CR LF line ends).
void ExportText(CWnd* parent, const char* defName, const char* filter, const std::string& text) {
  CFileDialog fd(FALSE, "txt", defName, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLESIZING, filter, parent);
  if (fd.DoModal() != IDOK) return;
  FILE* f = OpenFileGbk(fd.GetPathName(), "wb");
  if (!f) return;  // a file that cannot be opened is skipped silently
  for (char c : text) {
    if (c == '\n') std::fputc('\r', f);
    std::fputc(c, f);
  }
  std::fclose(f);
}

void FillCombo(CWnd* combo, const std::vector<std::string>& names, int selected) {
  auto* c = static_cast<CComboBox*>(combo);
  c->ResetContent();
  for (const std::string& n : names) c->AddString(n.c_str());
  c->SetCurSel(selected);
}
}  // namespace

// ==== materials ====

const DlgTemplate kMaterialLibTpl = {
    "材料数据维护对话框",
    260,
    200,
    {{L, kMatCombo, "", 8, 8, 120, 100, true, {}},
     {B, kLibAdd, "添加材料", 136, 7, 56, 14, true, {}},
     {B, kMatRename, "修改材料名", 198, 7, 56, 14, true, {}},
     {S, 1123, "混凝土强度等级:", 8, 30, 130, 8, false, {}},
     {E, kMatGrade, "", 150, 28, 100, 12, true, {}},
     {S, kMatELabel, "", 8, 46, 130, 8, false, {}},
     {E, kMatE, "", 150, 44, 100, 12, true, {}},
     {S, 1127, "泊松比:", 8, 62, 130, 8, false, {}},
     {E, kMatNu, "", 150, 60, 100, 12, true, {}},
     {S, kMatWeightLabel, "", 8, 78, 130, 8, false, {}},
     {E, kMatWeight, "", 150, 76, 100, 12, true, {}},
     {S, kMatMassLabel, "", 8, 94, 130, 8, false, {}},
     {E, kMatMass, "", 150, 92, 100, 12, true, {}},
     {S, 1133, "热膨胀系数:", 8, 110, 130, 8, false, {}},
     {E, kMatAlpha, "", 150, 108, 100, 12, true, {}},
     {S, 0xFFFF, "若输入了混凝土强度等级，其它参数将自动取查询值。如果不想取查询值，可以同时输入其它参数。", 8, 128, 244,
      24, false, {}},
     {B, kLibExport, "输出到文件", 8, 176, 60, 14, true, {}},
     {B, IDOK, "确定", 136, 176, 56, 14, true, {}},
     {B, IDCANCEL, "取消", 198, 176, 56, 14, true, {}}}};

BEGIN_MESSAGE_MAP(CMaterialLibDlg, CDialog)
  ON_CBN_SELCHANGE(kMatCombo, OnSelect)
  ON_BN_CLICKED(kLibAdd, OnAdd)
  ON_BN_CLICKED(kMatRename, OnRename)
  ON_BN_CLICKED(kLibExport, OnExport)
END_MESSAGE_MAP()

CMaterialLibDlg::CMaterialLibDlg(CWnd* parent) : CDialog(&kMaterialLibTpl, parent) {
  m_table = Model().materials;
  m_selected = Model().currentProperty.material - 1;
  if (m_selected < 0 || m_selected >= m_table.GetCount()) m_selected = m_table.GetCount() - 1;
}

BOOL CMaterialLibDlg::OnInitDialog() {
  std::vector<std::string> names;
  for (int i = 0; i < m_table.GetCount(); ++i) names.push_back(m_table.ElementAt(i)->name);
  FillCombo(GetDlgItem(kMatCombo), names, m_selected);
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
  DDX_Text(pDX, kMatGrade, m.grade);
  DDX_Text(pDX, kMatE, m.E);
  DDX_Text(pDX, kMatNu, m.nu);
  DDX_Text(pDX, kMatWeight, m.weight);
  DDX_Text(pDX, kMatMass, m.density);
  DDX_Text(pDX, kMatAlpha, m.alpha);
  if (!pDX->m_bFailed && m.nu > 1.0) UI().ShowMessageBox("泊松比大于1.0!");
}

void CMaterialLibDlg::OnSelect() {
  if (!UpdateData(TRUE)) return;
  m_selected = static_cast<CComboBox*>(GetDlgItem(kMatCombo))->GetCurSel();
  UpdateData(FALSE);
}

void CMaterialLibDlg::OnAdd() {
  CString name = "材料名";
  if (!AskName(this, "材料标识名称输入对话框", "新材料的标识名称：", name) || !UpdateData(TRUE)) return;
  if (SameName(m_table, name, -1) >= 0) {
    UI().ShowMessageBox("输入的材料标识名称已经存在!");
    return;
  }
  MaterialRecord m;
  m.name = name.GetString();
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kMatCombo));
  combo->AddString(name);
  m_table.Add(m);
  m_selected = m_table.GetCount() - 1;
  combo->SetCurSel(m_selected);
  UpdateData(FALSE);
}

void CMaterialLibDlg::OnRename() {
  if (m_selected < 0 || m_selected >= m_table.GetCount()) return;
  CString name = m_table.ElementAt(m_selected)->name.c_str();
  if (!AskName(this, "材料标识名称输入对话框", "改变材料标识名称：", name)) return;
  if (SameName(m_table, name, m_selected) >= 0) {
    UI().ShowMessageBox("输入的材料标识名称已经存在!");
    return;
  }
  m_table.ElementAt(m_selected)->name = name.GetString();
  CWnd* combo = GetDlgItem(kMatCombo);
  combo->m_items[static_cast<size_t>(m_selected)] = name;
  static_cast<CComboBox*>(combo)->SetCurSel(m_selected);
}

void CMaterialLibDlg::OnExport() {
  std::string text = "材料名称，混凝土标号，弹性模量，泊松比，比重，密度，热胀系数\n";
  for (int i = 0; i < m_table.GetCount(); ++i) {
    const MaterialRecord& m = *m_table.ElementAt(i);
    text += m.name + FormatC(",%.1f,%.3e,%.2f,%.3e,%.3e,%.3e\n", m.grade, m.E, m.nu, m.weight, m.density, m.alpha);
  }
  ExportText(this, "material.txt", "所有材料参数的文件(*.txt)|*.txt|所有文件(*.*)|*.*||", text);
}

void CMaterialLibDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  Model().materials = m_table;
  Model().currentProperty.material = static_cast<int16_t>(m_selected + 1);
  EndDialog(IDOK);
}

// ==== concrete sections ====

std::vector<const char*> SectionKindLabels(int kind) {
  switch (kind) {
    case 1: return {"截面高h", "截面宽b"};
    case 2: return {"上翼缘宽b1", "腹板厚b2", "下翼缘宽b3", "上翼缘厚d1", "腹板高d2", "下翼缘厚d3"};
    case 3: return {"上翼缘宽b1", "腹板厚b2", "上翼缘厚d1", "腹板高d2"};
    case 4: return {"腹板厚b1", "下翼缘宽b2", "腹板高d1", "下翼缘厚d2"};
    case 5: return {"宽度a", "高度b", "厚度t"};
    case 6: return {"上翼缘宽b1", "下翼缘厚b2", "腹板高h", "厚度t"};
    case 7: return {"内半径r", "外半径R"};
    case 8: return {"内半径r", "厚度t", "角度的1/2α(度)"};
    case 9: return {"宽度b", "高度h", "横板厚t1", "竖板厚t2"};
    case 10: return {"上下翼缘宽b", "高度(含上下板)h", "竖板厚tw", "翼缘厚tf"};
    case 11:
      return {"面积A", "抗扭刚度因子J[I33+I22]", "绕3轴的惯性矩I33", "绕2轴的惯性矩I22", "2方向的剪切面积A2",
              "3方向的剪切面积A3"};
    default: return {};
  }
}

namespace {
std::vector<DlgItemTemplate> SectionItems() {
  std::vector<DlgItemTemplate> it = {{L, kSectCombo, "", 8, 8, 120, 100, true, {}},
                                     {B, kLibAdd, "添加截面", 136, 7, 56, 14, true, {}},
                                     {B, kSectRename, "修改截面名", 198, 7, 56, 14, true, {}},
                                     {S, kSectPicture, "", 8, 26, 120, 110, false, {}},
                                     {S, kSectBigPicture, "", 136, 26, 118, 60, false, {}},
                                     {S, kSectPlacement, "", 8, 140, 120, 8, false, {}}};
  for (int i = 0; i < 6; ++i) {
    it.push_back({S, static_cast<UINT>(kSectLabel0 + i), "", 136, 92 + 14 * i, 70, 8, false, {}});
    it.push_back({E, static_cast<UINT>(kSectValue0 + i), "", 208, 90 + 14 * i, 46, 12, true, {}});
  }
  it.push_back({B, kLibExport, "输出到文件", 8, 186, 60, 14, true, {}});
  it.push_back({B, IDOK, "确定", 136, 186, 56, 14, true, {}});
  it.push_back({B, IDCANCEL, "取消", 198, 186, 56, 14, true, {}});
  return it;
}
}  // namespace

const DlgTemplate kSectionLibTpl = {"截面库维护对话框", 260, 206, SectionItems()};

BEGIN_MESSAGE_MAP(CSectionLibDlg, CDialog)
  ON_CBN_SELCHANGE(kSectCombo, OnSelect)
  ON_BN_CLICKED(kLibAdd, OnAdd)
  ON_BN_CLICKED(kSectRename, OnRename)
  ON_BN_CLICKED(kLibExport, OnExport)
  ON_MESSAGE(0x400 + 10, OnCellClicked)
END_MESSAGE_MAP()

CSectionLibDlg::~CSectionLibDlg() = default;

CSectionLibDlg::CSectionLibDlg(CWnd* parent)
    : CDialog(&kSectionLibTpl, parent), m_cells(std::make_unique<PictureCellWnd>()) {
  m_table = Model().sections;
  // Without a current section nothing is selected.
  m_selected = Model().currentProperty.section - 1;
}

BOOL CSectionLibDlg::OnInitDialog() {
  CRect r = GetItemRect(kSectPicture);
  r.DeflateRect(1, 1);
  if (!m_cells || !m_cells->CreateDrawn(WS_CHILD | WS_VISIBLE | WS_BORDER, r, this, 502)) {
    UI().ShowMessageBox("内存不够, 无法继续!");
    EndDialog(IDCANCEL);
    return TRUE;
  }
  m_cells->SetColumns(3);
  m_cells->LoadPicture(ProgramPicturePath("smallsect.gif").GetString());
  std::vector<std::string> names;
  for (int i = 0; i < m_table.GetCount(); ++i) names.push_back(m_table.ElementAt(i)->name);
  FillCombo(GetDlgItem(kSectCombo), names, m_selected);
  GetDlgItem(kSectPlacement)->ShowWindow(SW_HIDE);
  CDialog::OnInitDialog();
  ShowKind();
  return TRUE;
}

void CSectionLibDlg::ShowKind() {
  const bool valid = m_selected >= 0 && m_selected < m_table.GetCount();
  const std::vector<const char*> labels = SectionKindLabels(valid ? m_table.ElementAt(m_selected)->kind : 0);
  for (int i = 0; i < 6; ++i) {
    const bool on = i < static_cast<int>(labels.size());
    GetDlgItem(static_cast<UINT>(kSectLabel0 + i))->SetWindowText(on ? labels[static_cast<size_t>(i)] : "");
    GetDlgItem(static_cast<UINT>(kSectLabel0 + i))->EnableWindow(on);
    GetDlgItem(static_cast<UINT>(kSectValue0 + i))->EnableWindow(on);
  }
}

void CSectionLibDlg::DoDataExchange(CDataExchange* pDX) {
  if (m_selected < 0 || m_selected >= m_table.GetCount()) return;
  SectRecord& s = *m_table.ElementAt(m_selected);
  for (int i = 0; i < 6; ++i) DDX_Text(pDX, static_cast<UINT>(kSectValue0 + i), s.dims[i]);
  if (pDX->m_bFailed) return;
  // A torsion factor of zero is I33 + I22; a ring's wall thickness is R - r.
  if (s.kind == 11 && s.dims[1] < 1e-15) s.dims[1] = s.dims[2] + s.dims[3];
  if (s.kind == 7) s.dims[2] = s.dims[1] - s.dims[0];
}

void CSectionLibDlg::OnSelect() {
  if (!UpdateData(TRUE)) return;
  m_selected = static_cast<CComboBox*>(GetDlgItem(kSectCombo))->GetCurSel();
  UpdateData(FALSE);
  ShowKind();
}

LRESULT CSectionLibDlg::OnCellClicked(WPARAM index, LPARAM) {
  const int c = static_cast<int>(index);
  if (c < 0 || c > 10 || m_selected < 0 || m_selected >= m_table.GetCount()) return 0;
  m_table.ElementAt(m_selected)->kind = c + 1;  // the values stay
  ShowKind();
  Invalidate();
  return 0;
}

void CSectionLibDlg::OnAdd() {
  CString name = "截面名";
  if (!AskName(this, "截面标识名称输入对话框", "新截面的标识名称：", name) || !UpdateData(TRUE)) return;
  if (SameName(m_table, name, -1) >= 0) {
    UI().ShowMessageBox("输入的截面标识名称已经存在!");
    return;
  }
  SectRecord s;
  s.name = name.GetString();
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kSectCombo));
  combo->AddString(name);
  m_table.Add(s);
  m_selected = m_table.GetCount() - 1;
  combo->SetCurSel(m_selected);
  UpdateData(FALSE);
  ShowKind();
}

void CSectionLibDlg::OnRename() {
  if (m_selected < 0 || m_selected >= m_table.GetCount()) return;
  CString name = m_table.ElementAt(m_selected)->name.c_str();
  if (!AskName(this, "截面标识名称输入对话框", "改变截面标识名称：", name)) return;
  if (SameName(m_table, name, m_selected) >= 0) {
    UI().ShowMessageBox("输入的截面标识名称已经存在!");
    return;
  }
  m_table.ElementAt(m_selected)->name = name.GetString();
  CWnd* combo = GetDlgItem(kSectCombo);
  combo->m_items[static_cast<size_t>(m_selected)] = name;
  static_cast<CComboBox*>(combo)->SetCurSel(m_selected);
}

void CSectionLibDlg::OnExport() {
  std::string text = "截面名称，截面种类，截面参数B1  B2  B3  B4  B5  B6\n";
  for (int i = 0; i < m_table.GetCount(); ++i) text += m_table.ElementAt(i)->FormatLine().GetString();
  ExportText(this, "section.txt", "所有截面参数的文件(*.txt)|*.txt|所有文件(*.*)|*.*||", text);
}

void CSectionLibDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  Model().sections = m_table;
  Model().currentProperty.section = static_cast<int16_t>(m_selected + 1);
  EndDialog(IDOK);
}
