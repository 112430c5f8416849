// dynparadlgs: eigen, spectrum and time-history parameter dialogs.
#include "analysisdlg/dynparadlgs.h"

#include <cmath>
#include <cstdlib>

using namespace dlgitems;

// ---- natural modes ----

BEGIN_MESSAGE_MAP(CEigenParaDlg, CMyDialog)
ON_BN_CLICKED(kEigCompute, UpdateEnabling)
END_MESSAGE_MAP()

CEigenParaDlg::CEigenParaDlg(CWnd* parent) : CRecordDlg(&kEigenParaTpl, parent, Model().eigen), m_table(2, 1) {}

// The table window is placed before the base call because that call runs the loading exchange,
// which fills the table. UpdateEnabling comes after it, since it reads the switch the exchange has
// just set. If the table cannot be placed, the remaining steps are skipped. FALSE tells the dialog
// manager that the focus was set here; TRUE would let it move the focus to its default control.
BOOL CEigenParaDlg::OnInitDialog() {
  if (!PlaceNumberTables(this, {{m_table, kEigTable, 502, "工况号", "转质量因子", 0.7}})) return TRUE;
  CMyDialog::OnInitDialog();
  UpdateEnabling();
  m_table.SetFocus();
  return FALSE;
}

// Runs in both directions: loading shows the record, saving writes it back. The values pass
// through int locals because the record keeps its flags and the method in single bytes. The method
// counts from 1 in the record and from 0 in the radio group, hence the shift by one.
void CEigenParaDlg::DoDataExchange(CDataExchange* pDX) {
  int compute = m_rec.computeModes, negZ = m_rec.negativeZOnly, sturm = m_rec.sturmCheck, method = m_rec.method - 1;
  int count = m_rec.modeCount;
  DDX_Check(pDX, kEigCompute, compute);
  DDX_Check(pDX, kEigNegZ, negZ);
  DDX_Text(pDX, kEigCount, count);
  DDX_Radio(pDX, kEigRitz, method);
  DDX_Check(pDX, kEigSturm, sturm);
  if (!pDX->m_bSaveAndValidate) {
    FillCaseFactorRows(m_table, m_rec.massFactors.items);
    return;
  }
  // Up to here only the locals have changed, so a field that fails to convert leaves the record as
  // it was.
  if (pDX->m_bFailed) return;
  m_rec.computeModes = (uint8_t)(compute != 0);
  m_rec.negativeZOnly = (uint8_t)(negZ != 0);
  m_rec.sturmCheck = (uint8_t)(sturm != 0);
  m_rec.modeCount = count;
  // The vector count has no control in this exchange; it follows the mode count, so 10 modes give
  // 20 vectors. Code that changes modeCount elsewhere must keep the two in step.
  m_rec.vectorCount = 2 * count;
  // DDX_Radio gives -1 when no button of the group is set, and method 1 is then stored. Otherwise
  // the index is shifted back: the third button, index 2, becomes method 3.
  m_rec.method = (uint8_t)(method < 0 ? 1 : method + 1);
  // The load case of a row is taken positive; the merging add keeps one factor per case.
  m_rec.massFactors.items.clear();
  // Rows for cases -3 and 3 both end up at case 3. The list has to be emptied before this loop, or
  // the merging add would combine the new factors with those of the previous input.
  for (const auto& [key, value] : ReadTableRows(m_table))
    m_rec.massFactors.AddItem((int16_t)std::abs((int)key), (float)value);
}

void CEigenParaDlg::UpdateEnabling() {
  // The state comes from the check box and not from m_rec, which takes the new value only in a
  // saving exchange.
  const BOOL on = GetDlgItem(kEigCompute)->m_check != 0;
  for (UINT id : {kEigNegZ, kEigCount, kEigRitz, kEigSubspace, kEigLanczos, kEigSturm})
    GetDlgItem(id)->EnableWindow(on);
  m_table.EnableWindow(on);
}

bool EditEigenOptions(CWnd* parent) { return EndsWithOk<CEigenParaDlg>(parent); }

// ---- response spectrum ----

BEGIN_MESSAGE_MAP(CSpectrumParaDlg, CMyDialog)
ON_BN_CLICKED(kSpUser, OnKind)
ON_BN_CLICKED(kSpBuilding, OnKind)
ON_BN_CLICKED(kSpHydraulic, OnKind)
END_MESSAGE_MAP()

CSpectrumParaDlg::CSpectrumParaDlg(CWnd* parent)
    : CRecordDlg(&kSpectrumParaTpl, parent, Model().spectrum), m_modes(2, 1), m_curve(2, 0) {}

// Both tables must exist before the base call, whose loading exchange fills them. OnKind follows
// because it reads the kind radios that exchange sets.
BOOL CSpectrumParaDlg::OnInitDialog() {
  if (!PlaceNumberTables(this, {{m_modes, kSpModeTable, 502, "振型编号", "阻尼", 0.8},
                                {m_curve, kSpCurveTable, 503, "周期值", "最大加速度/g", 0.8}}))
    return TRUE;
  CMyDialog::OnInitDialog();
  OnKind();
  return TRUE;
}

// Saving goes in three stages: read all controls into locals, check the ranges, then store. A
// failure in either of the first two returns before the first store, so the record is never left
// half updated.
void CSpectrumParaDlg::DoDataExchange(CDataExchange* pDX) {
  SpectrumData& s = m_rec;
  int d1 = s.direction1, d2 = s.direction2, dv = s.vertical, group = s.designGroup, grade = s.seismicGrade;
  // Only the frequency counts from 1 in the record and is shifted for its radio group; curveKind
  // and combination already count from 0.
  int freq = s.frequency - 1, kind = s.curveKind, comb = s.combination;
  float a1 = s.angle1, a2 = s.angle2, inten = s.intensity, site = s.siteCategory, red = s.periodReduction, tg = s.Tg,
        amax = s.alphaMax, beta = s.beta, cm = s.Cm, ck = s.Ck;
  DDX_Check(pDX, kSpDir1, d1);
  DDX_Check(pDX, kSpDir2, d2);
  DDX_Check(pDX, kSpVertical, dv);
  DDX_Text(pDX, kSpAngle1, a1);
  DDX_Text(pDX, kSpAngle2, a2);
  DDX_Text(pDX, kSpIntensity, inten);
  DDX_Text(pDX, kSpSite, site);
  DDX_Text(pDX, kSpGroup, group);
  DDX_Text(pDX, kSpReduction, red);
  DDX_Text(pDX, kSpGrade, grade);
  DDX_Text(pDX, kSpTg, tg);
  DDX_Text(pDX, kSpAlphaMax, amax);
  DDX_Text(pDX, kSpBeta, beta);
  DDX_Text(pDX, kSpCm, cm);
  DDX_Text(pDX, kSpCk, ck);
  DDX_Radio(pDX, kSpFrequent, freq);
  // The kind radios are in the order user curve, building code, hydraulic code: 0, 1, 2.
  DDX_Radio(pDX, kSpUser, kind);
  DDX_Radio(pDX, kSpSrss, comb);
  if (!pDX->m_bSaveAndValidate) {
    std::vector<std::pair<std::string, std::string>> modes, curve;
    // Mode numbers and dampings are two parallel lists, and rows are made only as far as both
    // reach. With 5 numbers and 3 dampings, 3 rows are shown, and the next save keeps just those.
    for (size_t i = 0; i < std::min(s.modeNumbers.size(), s.damping.size()); ++i)
      modes.push_back({FormatC("%d", s.modeNumbers[i]), FormatG(s.damping[i])});
    for (const auto& [t, a] : s.curve) curve.push_back({FormatG(t), FormatG(a)});
    FillTableRows(m_modes, modes);
    FillTableRows(m_curve, curve);
    return;
  }
  if (pDX->m_bFailed) return;
  // The ranges the labels name: a value outside them has no row in the code's tables, so the
  // spectrum would be taken from a table that does not exist. The site category counts for both
  // codes, the design group for the building code; the seismic grade always.
  const struct {
    // False where the chosen spectrum kind does not use the value; such a row is passed over
    // whatever its edit holds.
    bool checked;
    double value, low, high;
    UINT edit;
    const char* message;
  } ranges[] = {{kind != 0, site, 1, 4, kSpSite, "场地类别必须在1-4之间!"},
                {kind == 1, static_cast<double>(group), 1, 3, kSpGroup, "设计地震分组必须在1-3之间!"},
                {true, static_cast<double>(grade), 0, 4, kSpGrade, "抗震等级必须在0-4之间!"}};
  // The test is written as "not inside" so that a value that is not a number fails too. Only the
  // bounds count: a site category of 2.5 passes, 4.5 is refused.
  for (const auto& r : ranges)
    if (r.checked && !(r.value >= r.low && r.value <= r.high)) {
      // The first value out of range ends the exchange, so the user sees one message at a time,
      // and Fail is given the edit it belongs to.
      UI().ShowMessageBox(r.message);
      pDX->Fail(GetDlgItem(r.edit));
      return;
    }
  s.direction1 = (uint8_t)(d1 != 0), s.direction2 = (uint8_t)(d2 != 0), s.vertical = (uint8_t)(dv != 0);
  s.angle1 = a1, s.angle2 = a2, s.intensity = inten, s.siteCategory = site, s.periodReduction = red;
  s.designGroup = (uint8_t)group, s.seismicGrade = (uint8_t)grade;
  s.Tg = tg, s.alphaMax = amax, s.beta = beta, s.Cm = cm, s.Ck = ck;
  // An index of -1, no button set, falls back to a valid value. For the frequency that is 1, the
  // first button; for the kind it is 1, the building code, which is the second button; for the
  // combination it is 0.
  s.frequency = (uint8_t)(freq < 0 ? 1 : freq + 1);
  s.curveKind = (uint8_t)(kind < 0 ? 1 : kind);
  s.combination = (uint8_t)(comb < 0 ? 0 : comb);
  // Both lists are emptied and refilled together, one entry each per row, so they come out equally
  // long and an index names the same mode in both.
  s.modeNumbers.clear();
  s.damping.clear();
  for (const auto& [mode, damping] : ReadTableRows(m_modes))
    s.modeNumbers.push_back((int16_t)mode), s.damping.push_back((float)damping);
  s.curve.clear();
  for (const auto& [t, a] : ReadTableRows(m_curve)) s.curve.push_back({(float)t, (float)a});
}

// Reads the kind from the radios, so it works on a click before anything is stored. With none set
// it takes 1, the building code, the same fallback the saving exchange uses.
void CSpectrumParaDlg::OnKind() {
  int kind = 1;
  for (auto [id, k] : {std::pair{kSpUser, 0}, std::pair{kSpBuilding, 1}, std::pair{kSpHydraulic, 2}})
    if (GetDlgItem(id)->m_check) kind = k;
  // The user curve table and the code parameters exclude each other: kind 0 leaves the table open,
  // kinds 1 and 2 close it. Disabled controls keep their contents, and the exchange still reads
  // them.
  m_curve.EnableWindow(kind == 0);
  for (UINT id : {kSpGroup, kSpFrequent, kSpRare}) GetDlgItem(id)->EnableWindow(kind == 1);
  GetDlgItem(kSpBeta)->EnableWindow(kind == 2);
  for (UINT id : {kSpIntensity, kSpSite, kSpReduction, kSpTg, kSpAlphaMax}) GetDlgItem(id)->EnableWindow(kind != 0);
  // The user curve, kind 0, counts as not hydraulic here and therefore shows the building code's
  // labels and hint.
  const bool hydraulic = kind == 2;
  GetDlgItem(kSpTgLabel)
      ->SetWindowText(hydraulic ? "场地特征周期，必须依据相应规范输入大于0的数值"
                                : "场地特征周期，若输入0则由场地类别和设计地震分组决定");
  GetDlgItem(kSpAlphaLabel)
      ->SetWindowText(hydraulic ? "水平设计地震加速度的代表值Ah，若输入0则由设计烈度决定"
                                : "水平地震影响系数最大值，若输入0则由设计烈度和地震发生频度决定");
  GetDlgItem(kSpHint)->SetWindowText(
      hydraulic
          ? "提示：\r\n请依据水工规范DL5073-2000的表4.3.1、表4.3.4和表4.3.6等填写Ah、Beta、特征周期等参数"
          : "提示：\r\n请依据土建规范GB50011-2001的表5.1.4-1和表5.1.4-2等填写水平地震影响系数最大值、特征周期等参数");
}

void CSpectrumParaDlg::Commit() {
  // The hydraulic code has no default for the characteristic period: a warning, not a refusal.
  if (m_rec.curveKind == 2 && m_rec.Tg < 0.001f) {
    // Set before the base Commit, so the stored record gets the replaced value. The test uses a
    // small threshold instead of comparing with zero: 0 and 0.0005 become 0.3, while 0.2 stays.
    m_rec.Tg = 0.3f;
    AfxMessageBox("没有输入场地特征周期，而水工规范要求必须输入，程序将自动取0.3!");
  }
  CRecordDlg::Commit();
}

bool EditSpectrumData(CWnd* parent) { return EndsWithOk<CSpectrumParaDlg>(parent); }

// ---- time-history parameters ----

BEGIN_MESSAGE_MAP(CHistoryParaPage, CMyPropertyPage)
ON_BN_CLICKED(kHiModal, OnMethod)
ON_BN_CLICKED(kHiWilsonLow, OnMethod)
ON_BN_CLICKED(kHiWilsonHigh, OnMethod)
ON_BN_CLICKED(kHiNewmark, OnMethod)
END_MESSAGE_MAP()

CHistoryParaPage::CHistoryParaPage()
    : CMyPropertyPage(&kHistoryParaTpl, "时程分析参数"),
      m_rec(Model().history),
      m_table((int)Model().history.modeNumbers.size(), 1) {}

// The column heading carries the mode count of the model's eigen options as it is when the page is
// built; with 10 modes it ends in "<=10". The table is placed before the base call because the
// loading exchange there fills it.
BOOL CHistoryParaPage::OnInitDialog() {
  const std::string key = FormatC("振型号(要求<=%d)", Model().eigen.modeCount);
  if (!PlaceNumberTables(this, {{m_table, kHiTable, 502, key.c_str(), "阻尼比", 1.4}})) return TRUE;
  CMyPropertyPage::OnInitDialog();
  OnMethod();
  return TRUE;
}

void CHistoryParaPage::DoDataExchange(CDataExchange* pDX) {
  HistoryData& h = m_rec;
  // Method and output kind count from 1 in the record and from 0 in their radio groups; the saving
  // part adds the one back.
  int on = h.analysisOn, method = h.method - 1, output = h.outputKind - 1, damping = h.dampingOn;
  int steps = h.stepCount, points = h.outputPoints, start = h.outputStartStep;
  float dt = h.timeStep, ck = h.rayleighCk, cm = h.rayleighCm;
  DDX_Check(pDX, kHiOn, on);
  DDX_Text(pDX, kHiSteps, steps);
  DDX_Text(pDX, kHiStep, dt);
  DDX_Text(pDX, kHiOutPoints, points);
  DDX_Text(pDX, kHiOutStart, start);
  DDX_Radio(pDX, kHiModal, method);
  DDX_Radio(pDX, kHiOutDisp, output);
  DDX_Check(pDX, kHiDamping, damping);
  DDX_Text(pDX, kHiCk, ck);
  DDX_Text(pDX, kHiCm, cm);
  if (!pDX->m_bSaveAndValidate) {
    std::vector<std::pair<std::string, std::string>> rows;
    // The mode numbers decide how many rows appear. A mode without a damping entry is shown with
    // 0, unlike the spectrum table, which stops at the shorter list.
    for (size_t i = 0; i < h.modeNumbers.size(); ++i)
      rows.push_back({FormatC("%d", h.modeNumbers[i]), FormatG(i < h.modeDamping.size() ? h.modeDamping[i] : 0.0f)});
    FillTableRows(m_table, rows);
    return;
  }
  if (pDX->m_bFailed) return;
  h.analysisOn = (uint8_t)(on != 0);
  h.stepCount = steps, h.timeStep = dt, h.outputPoints = points, h.outputStartStep = start;
  // With no button set, method and output kind both become 1, the first button of their groups.
  h.method = (uint8_t)(method < 0 ? 1 : method + 1);
  h.outputKind = (uint8_t)(output < 0 ? 1 : output + 1);
  h.dampingOn = damping, h.rayleighCk = ck, h.rayleighCm = cm;
  // Mode numbers must rise: a repeated or lower one is reported and skipped, a row without a
  // positive mode number is skipped silently.
  h.modeNumbers.clear();
  h.modeDamping.clear();
  // Rows with modes 1, 3, 3, 2, 5 leave 1, 3, 5 and bring up two messages.
  for (const auto& [key, value] : ReadTableRows(m_table)) {
    const int mode = (int)key;
    if (mode <= 0) continue;
    // The comparison is with the last mode kept, not with the row above: after 5, both 3 and 4 are
    // refused. The test for empty must come first, as back() needs an element.
    if (!h.modeNumbers.empty() && mode <= h.modeNumbers.back()) {
      AfxMessageBox("振型号不能出现相重！");
      continue;
    }
    // The damping is added only for a mode that is kept, so the two lists stay equally long.
    h.modeDamping.push_back((float)value);
    h.modeNumbers.push_back((int16_t)mode);
  }
}

// The mode table takes input only while the first method button is set. OnInitDialog calls this
// too, so the table starts in the right state.
void CHistoryParaPage::OnMethod() { m_table.EnableWindow(GetDlgItem(kHiModal)->m_check != 0); }

// Only the record is stored here; EditTimeHistory marks the model as modified once for all three
// pages.
void CHistoryParaPage::OnSheetOK() { Model().history = m_rec; }
