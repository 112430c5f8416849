// steelcustom: the user-defined steel section pages.
#include "analysisdlg/steelcustom.h"

#include <cmath>

#include "gdi/gifcoder.h"
#include "model/interaction.h"
#include "modeldlg/modeldlghooks.h"
#include "modeldlg/placechild.h"
#include "viewwindow/scrollingwnd.h"

// A value of the block: its index in P, its edit and its label.
struct BlockField {
  // The pages share out the block: 1 to 27 belong to the solid-web page, 28 to 42 to the lattice
  // page, while the common page edits 0 and 43 directly.
  int index;
  // Needs to be unique only within a page: 1184 to 1188 occur in both tables, which works because
  // each page is a dialog of its own.
  UINT id;
  // A name in brackets tells the user the default for a value left 0, so it must agree with the
  // Default calls in the page's OnSheetOK.
  const char* label;
};

namespace {
constexpr WndKind S = WndKind::Static, E = WndKind::Edit, R = WndKind::Radio, G = WndKind::GroupBox;

const BlockField kSolidWebFields[] = {{1, 1140, "截面正方向之翼缘宽度b1(环形截面则取圆环外径)"},
                                      {2, 1062, "截面正方向之翼缘厚度t1(环形截面则取圆环厚度)"},
                                      {3, 1146, "截面负方向之翼缘宽度b(环形截面则取圆环外径)"},
                                      {4, 1016, "截面负方向之翼缘厚度t(环形截面则取圆环厚度)"},
                                      {5, 1017, "腹板的厚度tw[TD]"},
                                      {6, 1018, "箱形截面翼缘板在腹板间的宽度(含腹板厚度)b0[b1]"},
                                      {7, 1181, "截面对3轴正方向最大毛截面抵抗矩W3"},
                                      {8, 1182, "截面对3轴负方向最大毛截面抵抗矩W31[W3]"},
                                      {9, 1183, "截面对2轴正方向最大毛截面抵抗矩W2[W3]"},
                                      {10, 1184, "截面对2轴负方向最大毛截面抵抗矩W21[W2]"},
                                      {11, 1185, "截面对3轴正方向最大净截面抵抗矩W3"},
                                      {12, 1186, "截面对3轴负方向最大净截面抵抗矩W31[W3]"},
                                      {13, 1187, "截面对2轴正方向最大净截面抵抗矩W2[W3]"},
                                      {14, 1188, "截面对2轴负方向最大净截面抵抗矩W21[W2]"},
                                      {15, 1171, "截面面积As"},
                                      {16, 1172, "净截面面积An[As]"},
                                      {17, 1177, "绕3轴的惯性矩I33"},
                                      {18, 1178, "绕2轴的惯性矩I22"},
                                      {19, 1179, "强度验算采用的绕3轴惯性矩SI33[I33]"},
                                      {20, 1180, "强度验算采用的绕2轴惯性矩SI22[I22]"},
                                      {21, 1019, "截面全高h"},
                                      {22, 1020, "腹板高hw[h-t-t1]"},
                                      {23, 1021, "腹板的计算高度h0[hw]"},
                                      {24, 1173, "2轴方向的剪切面积A22"},
                                      {25, 1174, "3轴方向的剪切面积A33"},
                                      {26, 1175, "毛截面对2轴最大面积矩S2"},
                                      {27, 1176, "毛截面对3轴最大面积矩S3"}};

// The order makes the layout: at 8 rows a column, the left column takes the distance a and the
// first limb (28 to 35) and the right one the second limb (36 to 42), each under its limb's group
// box.
const BlockField kLatticeFields[] = {{28, 1184, "两单肢中心线间的距离a"},
                                     {29, 1185, "截面面积A1"},
                                     {30, 1186, "绕自身3轴(横向)的惯性矩I13"},
                                     {31, 1187, "绕自身2轴(纵向)的惯性矩I12"},
                                     {32, 1188, "对自身3轴正向最大(槽钢的背向或工字钢的横向)截面抵抗矩W13"},
                                     {33, 1189, "对自身3轴负向最大(槽钢的背向或工字钢的横向)截面抵抗矩W131[W13]"},
                                     {34, 1190, "对自身2轴正向最大截面抵抗矩W12"},
                                     {35, 1191, "对自身2轴负向最大截面抵抗矩W121[W12]"},
                                     {36, 1192, "截面面积A2[A1]"},
                                     {37, 1193, "绕自身3轴(横向)的惯性矩I23[I13]"},
                                     {38, 1194, "绕自身2轴(纵向)的惯性矩I22[I12]"},
                                     {39, 1195, "对自身3轴正向最大(槽钢的背向或工字钢的横向)截面抵抗矩W23[W13]"},
                                     {40, 1196, "对自身3轴负向最大(槽钢的背向或工字钢的横向)截面抵抗矩W231[W23]"},
                                     {41, 1197, "对自身2轴正向最大截面抵抗矩W22[W12]"},
                                     {42, 1198, "对自身2轴负向最大截面抵抗矩W221[W22]"}};

const char* const kLimbTexts[6] = {"轧制工字钢(b/h≤0.8)",      "轧制工字钢(b/h≤0.8)",
                                   "焊接工字钢，翼缘为焰切边", "焊接工字钢，翼缘为轧制或剪切边",
                                   "轧制或焊接槽钢(背对中心)", "轧制或焊接槽钢(开口朝中心)"};
// The first row is for limb 1, the second for limb 2. The channel texts are relative to the
// column's centre and the limbs face each other, so the same radio has opposite signs: radio 4,
// back to the centre, is 28 for limb 1 and -28 for limb 2.
const int kLimbCodes[2][6] = {{1, 4, 5, 7, 28, -28}, {1, 4, 5, 7, -28, 28}};

// Rows of label and edit, two columns of rows, from y0 down.
template <size_t N>
void AddRows(std::vector<DlgItemTemplate>& it, const BlockField (&fields)[N], int y0, int rowsPerColumn) {
  // Fills one column downwards before starting the next. With y0 = 8 and 14 rows, field 15 goes to
  // column 1, row 1: its label at x 258, its edit at x 452, y 24.
  for (size_t i = 0; i < N; ++i) {
    const int col = static_cast<int>(i) / rowsPerColumn, row = static_cast<int>(i) % rowsPerColumn;
    const int x = 8 + 250 * col, y = y0 + 16 * row;
    it.push_back({S, 0xFFFF, fields[i].label, x, y + 2, 190, 8, false, {}});
    it.push_back({E, fields[i].id, "", x + 194, y, 48, 12, true, {}});
  }
}

std::vector<DlgItemTemplate> SolidWebItems() {
  std::vector<DlgItemTemplate> it;
  AddRows(it, kSolidWebFields, 8, 14);
  return it;
}

std::vector<DlgItemTemplate> LatticeItems() {
  std::vector<DlgItemTemplate> it;
  // The six radios of a limb take consecutive ids from kLimb1First or kLimb2First, in the order of
  // kLimbTexts and so of kLimbCodes; the radio exchange and LimbCode both depend on that. The
  // group boxes end at y 84, and the value rows start below them at 90.
  for (int limb = 0; limb < 2; ++limb) {
    it.push_back({G, 0xFFFF, limb ? "第二单肢" : "第一单肢", 8 + 250 * limb, 4, 244, 80, false, {}});
    for (int i = 0; i < 6; ++i)
      it.push_back({R,
                    static_cast<UINT>((limb ? kLimb2First : kLimb1First) + i),
                    kLimbTexts[i],
                    14 + 250 * limb,
                    14 + 11 * i,
                    230,
                    10,
                    i == 0,
                    {}});
  }
  AddRows(it, kLatticeFields, 90, 8);
  return it;
}

// A value left 0 (below 1e-6 in magnitude) takes its default.
void Default(float& v, float d) {
  // An entered 0 cannot be told from an empty value, so a field that has a default cannot be kept
  // at 0 unless the default is 0 too.
  if (std::fabs(v) < 1e-6f) v = d;
}

}  // namespace

const DlgTemplate kSteelSolidWebTpl = {"实腹式截面参数", 500, 232, SolidWebItems()};
const DlgTemplate kSteelLatticeTpl = {"格构式截面参数", 500, 224, LatticeItems()};

// Clamping keeps the lookup inside the table: -1, no radio chosen, gives the code of the first
// one. Any limb number other than 2 is read as limb 1.
int LimbCode(int limb, int radio) { return kLimbCodes[limb == 2][std::clamp(radio, 0, 5)]; }

// The inverse of LimbCode, searched in the limb's own row: code 28 is radio 4 for limb 1 but radio
// 5 for limb 2. A blank code of 0 also ends at radio 5.
int LimbRadio(int limb, int code) {
  for (int i = 0; i < 6; ++i)
    if (kLimbCodes[limb == 2][i] == code) return i;
  return 5;
}

// ==== common page ====

BEGIN_MESSAGE_MAP(CSteelCommonPage, CMyPropertyPage)
ON_WM_PAINT()
ON_MESSAGE(0x400 + 10, OnCellClicked)
END_MESSAGE_MAP()

CSteelCommonPage::CSteelCommonPage(SfrSect& work)
    : CMyPropertyPage(&kSteelCommonTpl, "截面公共参数"),
      m_work(work),
      m_type(work.s[0]),
      m_steel(std::clamp<int>(work.s[3], 0, 2)),
      m_cells(std::make_unique<PictureCellWnd>()) {
  const bool loaded = ReadPictureFile(m_picture, ProgramFilePath("selfdefsteel.gif").c_str(), 2);
  // The cells are squares as high as the picture, so width over height counts them; the 2 added
  // makes up for a strip slightly short of a whole cell: 598 by 60 gives 600 / 60 = 10. A count of
  // 0 means the shapes are unknown.
  m_cellCount = loaded && m_picture.Height() > 0 ? (m_picture.Width() + 2) / m_picture.Height() : 0;
}

// Defined here because the header only forward-declares PictureCellWnd, and the unique_ptr needs
// the complete type to delete it.
CSteelCommonPage::~CSteelCommonPage() = default;

BOOL CSteelCommonPage::OnInitDialog() {
  // A page shown again keeps the strip it made the first time.
  if (!m_cells->GetSafeHwnd() && !PlacePictureCells(this, kCustomPicture, m_cells.get())) return TRUE;
  m_cells->SetColumns(3);
  m_cells->LoadPicture(ProgramFilePath("selfdefsteel.gif").c_str());
  // The preview control only marks a place: it is hidden, and OnPaint draws the chosen shape into
  // its rectangle.
  GetDlgItem(kCustomPreview)->ShowWindow(SW_HIDE);
  CMyPropertyPage::OnInitDialog();
  // Has to wait until the controls exist, as it writes the hint; it also turns the stored type
  // into the page's own form.
  ChooseType(m_type);
  return TRUE;
}

void CSteelCommonPage::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, kCustomTD, m_work.P[0]);
  DDX_Text(pDX, kCustomJ, m_work.P[43]);
  DDX_Radio(pDX, kCustomSteel0, m_steel);
}

// With 10 cells, types 1 to 9 are solid-web and 10 or more are lattice, so the last cell stands
// for the lattice column. 0 and negative types are neither.
bool CSteelCommonPage::IsLattice(int type) const {
  // Without the picture the shapes are not known: only the lattice codes themselves count.
  return type > 0 && (m_cellCount > 0 ? type >= m_cellCount : type > 80);
}

void CSteelCommonPage::ChooseType(int type) {
  m_type = type;
  CString hint;
  if (IsLattice(type)) {
    // Every lattice choice, a stored 82 included, is held as 81 here; the lattice page decides
    // between 81 and 82 again when the sheet is confirmed.
    m_type = kLatticeType;
    hint = "选择了格构式类型的截面，通过“格构式截面参数”对话框输入相关参数，不需要输入“实腹式截面参数”对话框中的参数！";
  } else if (type <= 0) {
    hint = "请选择截面类型！";
  } else {
    hint.Format(
        "选择了第%d种实腹式的截面，通过“实腹式截面参数”对话框输入相关参数，不需要输入“格构式截面参数”对话框中的参数！",
        type);
  }
  GetDlgItem(kCustomHint)->SetWindowText(hint);
  Invalidate();
}

LRESULT CSteelCommonPage::OnCellClicked(WPARAM index, LPARAM) {
  // Cells count from 0 and types from 1: in a strip of 10, a click on cell 9 gives type 10, which
  // ChooseType takes as lattice.
  ChooseType(static_cast<int>(index) + 1);
  return 0;
}

void CSteelCommonPage::OnPaint() {
  // Created before the early return, because building the paint DC is what validates the window;
  // without it Windows would keep sending WM_PAINT.
  CPaintDC dc(this);
  const int h = m_picture.Height();
  if (h <= 0 || m_type <= 0) return;
  // The lattice types show the picture's last cell.
  const int cell = m_type > 80 ? m_cellCount - 1 : m_type - 1;
  // Cuts one square cell out of the strip: type 3 at a height of 60 takes x 120 to 180.
  const CRect source(cell * h, 0, (cell + 1) * h, h);
  m_picture.DrawInRect(&dc, GetItemRect(kCustomPreview), &source, nullptr);
}

// Writes s[0], which the lattice page's OnSheetOK reads, so this page must be confirmed before
// that one. With no shape chosen, type 1 is stored.
void CSteelCommonPage::OnSheetOK() {
  m_work.s[3] = static_cast<int16_t>(m_steel);
  const int type = m_type <= 0 ? 1 : m_type;
  m_work.s[0] = static_cast<int16_t>(IsLattice(type) ? kLatticeType : type);
}

// ==== block pages ====

void CSteelBlockPage::DoDataExchange(CDataExchange* pDX) {
  // The edits write straight into the working block shared by the pages. The loop ends at the
  // first entry that fails, so the values after it are not read.
  for (size_t i = 0; i < m_count && !pDX->m_bFailed; ++i) DDX_Text(pDX, m_fields[i].id, m_work.P[m_fields[i].index]);
}

// ==== lattice page ====

CSteelLatticePage::CSteelLatticePage(SfrSect& work)
    : CSteelBlockPage(&kSteelLatticeTpl, "格构式截面参数", work, kLatticeFields, std::size(kLatticeFields)),
      m_limb1(LimbRadio(1, work.s[1])),
      m_limb2(LimbRadio(2, work.s[2])) {}

void CSteelLatticePage::DoDataExchange(CDataExchange* pDX) {
  DDX_Radio(pDX, kLimb1First, m_limb1);
  DDX_Radio(pDX, kLimb2First, m_limb2);
  CSteelBlockPage::DoDataExchange(pDX);
}

void CSteelLatticePage::OnSheetOK() {
  m_work.s[1] = static_cast<int16_t>(LimbCode(1, m_limb1));
  m_work.s[2] = static_cast<int16_t>(LimbCode(2, m_limb2));
  // Applies only when the common page stored a lattice type. Two equal radios among the first
  // four, the I-sections, give 82; equal channel radios or unequal limbs give 81.
  if (m_work.s[0] > 80) m_work.s[0] = m_limb1 == m_limb2 && m_limb1 < 4 ? kLatticeLikeIType : kLatticeType;
  // The order counts where a default is itself filled in: P[40] takes P[39] and P[42] takes P[41],
  // so each source comes first. With only P[32] = 50 entered, P[33], P[39] and P[40] all become
  // 50. The distance P[28] has no default.
  float* P = m_work.P;
  Default(P[33], P[32]);  // W131 = W13
  Default(P[35], P[34]);  // W121 = W12
  Default(P[36], P[29]);  // A2 = A1
  Default(P[37], P[30]);  // I23 = I13
  Default(P[38], P[31]);  // I22 of limb 2 = I12
  Default(P[39], P[32]);  // W23 = W13
  Default(P[40], P[39]);  // W231 = W23
  Default(P[41], P[34]);  // W22 = W12
  Default(P[42], P[41]);  // W221 = W22
}

// ==== solid-web page ====

CSteelSolidWebPage::CSteelSolidWebPage(SfrSect& work)
    : CSteelBlockPage(&kSteelSolidWebTpl, "实腹式截面参数", work, kSolidWebFields, std::size(kSolidWebFields)) {}

void CSteelSolidWebPage::OnSheetOK() {
  // In this order: a later default sees the earlier ones.
  float* P = m_work.P;
  // The moduli form a chain from P[7]: if only it is given, as 200, then P[8] to P[14] all end up
  // at 200. An entered P[9] passes on to P[10], P[13] and P[14] instead.
  Default(P[16], P[15]);                // An = As
  Default(P[19], P[17]);                // SI33 = I33
  Default(P[20], P[18]);                // SI22 = I22
  Default(P[8], P[7]);                  // W31 gross = W3 gross
  Default(P[9], P[7]);                  // W2 gross = W3 gross
  Default(P[10], P[9]);                 // W21 gross = W2 gross
  Default(P[11], P[7]);                 // W3 net = W3 gross
  Default(P[12], P[11]);                // W31 net = W3 net
  Default(P[13], P[9]);                 // W2 net = W2 gross
  Default(P[14], P[13]);                // W21 net = W2 net
  Default(P[3], P[1]);                  // b = b1
  Default(P[4], P[2]);                  // t = t1
  Default(P[6], P[1]);                  // b0 = b1
  // Needs P[4] already filled in: with h = 400, t1 = 12 and t left 0, t has become 12, so hw = 400
  // - 12 - 12 = 376, and h0 then takes 376 as well.
  Default(P[22], P[21] - P[2] - P[4]);  // hw = h - t1 - t
  Default(P[23], P[22]);                // h0 = hw
}

bool EditCustomSteelSection(SfrSect& s, CWnd* parent, int cellCount) {
  // The pages keep references to this copy, so it is declared before them and outlives them. The
  // caller's section changes only at the final assignment, and Cancel leaves it as it was.
  SfrSect work = s;
  CSteelCommonPage common(work);
  // Set before the sheet opens, so the page's first ChooseType already uses it. A count of 0 is
  // accepted too and makes only types above 80 lattice.
  if (cellCount >= 0) common.m_cellCount = cellCount;
  CSteelLatticePage lattice(work);
  CSteelSolidWebPage solid(work);
  CMyPropertySheet sheet("[]内的数值为缺省值，单位依赖于当前单位制");
  sheet.AddPage(&common);
  sheet.AddPage(&lattice);
  sheet.AddPage(&solid);
  if (sheet.DoModal() != IDOK) return false;
  // Done here and not on the solid-web page, since it joins values of two pages: the web thickness
  // edited there and TD from the common page.
  Default(work.P[5], work.P[0]);  // tw = TD
  s = work;
  return true;
}
