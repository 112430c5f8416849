// colorfontdlg: the display colour and font dialog.
#include "modeldlg/colorfontdlg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "view/coloroptions.h"
#include "model/settings.h"
#include "model/vekstore.h"
#include "view/viewtransform.h"

// Edits copies of the display colours, the label font and two switches, taken from the view and
// the project when the dialog is constructed. The handlers change these copies, enable Apply and
// repaint the sample, which the dialog draws from the pending values. Nothing reaches the model
// until a saving data exchange succeeds, and then everything is written together. This table, the
// list box and the colour array share one index, so their order must stay the same.
const char* const kColorItemNames[34] = {"节点单元选中时的颜色",
                                         "节点显示颜色",
                                         "梁柱线条颜色",
                                         "柱截面填充颜色",
                                         "墙线条颜色",
                                         "墙填充颜色",
                                         "板壳线条颜色",
                                         "板壳填充颜色",
                                         "三维元线条颜色",
                                         "三维元填充颜色",
                                         "与节点相关的文字颜色",
                                         "与梁柱相关的文字颜色",
                                         "与墙相关的文字颜色",
                                         "与板壳相关的文字颜色",
                                         "与三维元相关的文字颜色",
                                         "与小封闭区域相关的文字颜色",
                                         "节点荷载显示颜色",
                                         "梁柱荷载显示颜色",
                                         "墙荷载显示颜色",
                                         "板壳荷载显示颜色",
                                         "三维元荷载显示颜色",
                                         "小封闭区域荷载显示颜色",
                                         "梁柱刚域标识颜色",
                                         "梁柱钢索显示颜色",
                                         "节点约束、质量、弹簧、指定位移的标识颜色",
                                         "墙洞显示颜色",
                                         "风载参数(体型系数)显示颜色",
                                         "第一号轴网的颜色",
                                         "轴线号和轴线间距文字颜色",
                                         "刚性区域显示颜色",
                                         "导载区域显示颜色",
                                         "板壳方向标识颜色",
                                         "墙方向标识颜色",
                                         "自动剖分边界的颜色"};

namespace {

// The project's font record field by field against the window font's, once for both
// directions (the face name, an array, is copied apart).
template <class Spec, class Font, class Copy>
void FontFields(Spec& s, Font& f, Copy copy) {
  // The project record is always the first argument, so the functor alone decides the direction of
  // the copy. A field added to one side needs its pair here, or it is lost both ways.
  copy(s.height, f.lfHeight), copy(s.width, f.lfWidth), copy(s.escapement, f.lfEscapement);
  copy(s.orientation, f.lfOrientation), copy(s.weight, f.lfWeight), copy(s.italic, f.lfItalic);
  copy(s.underline, f.lfUnderline), copy(s.strikeOut, f.lfStrikeOut), copy(s.charSet, f.lfCharSet);
}

LOGFONT ToLogFont(const LogFontSpec& s) {
  LOGFONT f;
  FontFields(s, f, [](const auto& from, auto& to) { to = from; });
  // Copies as many bytes as the window font's name holds, so the record's array must not be
  // smaller.
  std::memcpy(f.lfFaceName, s.faceName, sizeof f.lfFaceName);
  return f;
}

LogFontSpec FromLogFont(const LOGFONT& f) {
  LogFontSpec s;
  FontFields(s, f, [](auto& to, const auto& from) { to = from; });
  std::memcpy(s.faceName, f.lfFaceName, sizeof s.faceName);
  // The copied bytes may hold no terminator within the record's length, so the last one is forced
  // to zero.
  s.faceName[sizeof s.faceName - 1] = 0;
  return s;
}
}  // namespace

// The sample frame: a drawn child over static 1361 that the dialog paints.
class CColorSampleWnd : public CDrawnWnd {
 public:
  explicit CColorSampleWnd(CColorFontDlg& owner) : m_owner(owner) {}
  void OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    m_owner.PaintSample(dc, r);
  }

 private:
  // The dialog owns this window through m_sample, so the reference stays valid for the window's
  // lifetime.
  CColorFontDlg& m_owner;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColorSampleWnd, CDrawnWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CColorFontDlg, CDialog)
ON_CBN_SELCHANGE(kColorList, OnSelect)
ON_BN_CLICKED(kColorBack, OnBackColor)
ON_BN_CLICKED(kColorFore, OnForeColor)
ON_BN_CLICKED(kColorFont, OnFont)
ON_BN_CLICKED(kColorLayerCheck, OnLayerCheck)
ON_BN_CLICKED(kColorApply, OnApply)
ON_BN_CLICKED(kColorLayers, OnLayers)
END_MESSAGE_MAP()

CColorFontDlg::CColorFontDlg(CWnd* parent)
    : CDialog(&kColorFontTpl, parent),
      m_font(ToLogFont(Model().project.labelFont)),
      m_back(ViewColors().back),
      m_toLayer(ViewColors().toLayer),
      m_printBlack(ViewColors().printBlack),
      m_sample(std::make_unique<CColorSampleWnd>(*this)) {
  // Copied so that choices can be previewed and given up without touching the view.
  std::copy(std::begin(ViewColors().items), std::end(ViewColors().items), m_colors);
}

CColorFontDlg::~CColorFontDlg() = default;

BOOL CColorFontDlg::OnInitDialog() {
  auto* list = static_cast<CComboBox*>(GetDlgItem(kColorList));
  // Added in table order, because OnSelect uses the list position directly as the colour index.
  for (const char* name : kColorItemNames) list->AddString(name);
  list->SetCurSel(m_current);
  // The static only supplies the rectangle; the drawn child takes its place under an id of its
  // own, 1000 higher.
  GetDlgItem(kColorSample)->ShowWindow(SW_HIDE);
  m_sample->CreateDrawn(WS_CHILD | WS_VISIBLE, GetItemRect(kColorSample), this, kColorSample + 1000);
  CDialog::OnInitDialog();
  // Nothing differs from the stored options yet; the change handlers enable the button.
  GetDlgItem(kColorApply)->EnableWindow(FALSE);
  m_sample->Paint();
  return TRUE;
}

void CColorFontDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Check(pDX, kColorLayerCheck, m_toLayer);
  DDX_Check(pDX, kColorPrintBlack, m_printBlack);
  // Loading only sets the two check boxes, and a failed save leaves the options and the project
  // unchanged.
  if (!pDX->m_bSaveAndValidate || pDX->m_bFailed) return;
  // Everything goes back together: the switches, the background, the colours and the font;
  // the text size follows the font's height at the view's present scale.
  ColorOptions& c = ViewColors();
  c.toLayer = m_toLayer;
  c.printBlack = m_printBlack;
  c.back = m_back;
  std::copy(std::begin(m_colors), std::end(m_colors), c.items);
  Model().project.labelFont = FromLogFont(m_font);
  // Converts the height from pixels to model units: 24 pixels at 8 pixels per unit give a text
  // size of 3. Without a positive scale the old size is kept.
  const double ppu = VekView().transform.PixelsPerUnit();
  if (ppu > 0) Model().project.textSize = std::abs(m_font.lfHeight) / ppu;
}

void CColorFontDlg::OnSelect() {
  const int sel = static_cast<CComboBox*>(GetDlgItem(kColorList))->GetCurSel();
  // With no selection the index is -1; the previous item is then kept, so m_current remains a
  // valid index into m_colors.
  if (sel >= 0 && sel < 34) m_current = sel;
  m_sample->Paint();
}

void CColorFontDlg::OnBackColor() {
  CColorDialog dlg(static_cast<COLORREF>(m_back), CC_FULLOPEN | CC_RGBINIT, this);
  if (dlg.DoModal() != IDOK) return;
  m_back = static_cast<int32_t>(dlg.GetColor());
  GetDlgItem(kColorApply)->EnableWindow(TRUE);
  m_sample->Paint();
}

void CColorFontDlg::OnForeColor() {
  // Starts from the pending colour of the selected item, so an earlier choice not yet applied is
  // offered again.
  CColorDialog dlg(static_cast<COLORREF>(m_colors[m_current]), CC_FULLOPEN | CC_RGBINIT, this);
  if (dlg.DoModal() != IDOK) return;
  m_colors[m_current] = static_cast<int32_t>(dlg.GetColor());
  GetDlgItem(kColorApply)->EnableWindow(TRUE);
  m_sample->Paint();
}

void CColorFontDlg::OnFont() {
  CFontDialog dlg(&m_font, CF_SCREENFONTS | CF_EFFECTS, this);
  // The font dialog's effects include a colour. It starts as the selected item's colour and is
  // written back to that item alone, while the font is shared by all labels.
  dlg.m_color = static_cast<COLORREF>(m_colors[m_current]);
  if (dlg.DoModal() != IDOK) return;
  dlg.GetCurrentFont(&m_font);
  // A point size comes back as a negative character height; the label font keeps it positive.
  m_font.lfHeight = std::abs(m_font.lfHeight);
  m_colors[m_current] = static_cast<int32_t>(dlg.GetColor());
  GetDlgItem(kColorApply)->EnableWindow(TRUE);
  m_sample->Paint();
}

void CColorFontDlg::OnLayerCheck() { GetDlgItem(kColorApply)->EnableWindow(TRUE); }

// If the exchange fails, Apply stays enabled and the scene is not redrawn. The invalidation comes
// after the save, so the redraw finds the new options.
void CColorFontDlg::OnApply() {
  if (!UpdateData(TRUE)) return;
  if (VekView().hooks.invalidateScene) VekView().hooks.invalidateScene();
  GetDlgItem(kColorApply)->EnableWindow(FALSE);
}

void CColorFontDlg::OnLayers() {
  // Without a callback the button does nothing.
  if (m_openLayers) m_openLayers();
}

// Draws from the pending copies, so the sample shows choices before they are applied.
void CColorFontDlg::PaintSample(CDC& dc, const CRect& frame) const {
  const COLORREF fore = static_cast<COLORREF>(m_colors[m_current]);
  dc.FillSolidRect(frame, static_cast<COLORREF>(m_back));
  CFont font;
  font.CreateFontIndirect(&m_font);
  CFont* oldFont = dc.SelectObject(&font);
  const CString text = "前景颜色示例";
  const CSize ext = dc.GetTextExtent(text);
  // The text's box: the extent with 7 pixels across and 5 down on each side, centred.
  const int left = frame.left + (frame.Width() - ext.cx - 14) / 2, top = frame.top + (frame.Height() - ext.cy - 10) / 2;
  // In a frame 200 wide with text 86 wide, left is (200 - 86 - 14) / 2 = 50 and the box runs from
  // 50 to 150.
  const CRect box(left, top, left + ext.cx + 14, top + ext.cy + 10);
  dc.SetTextColor(fore);
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(box.left + 7, box.top + 5, text);
  // The local font must be out of the device context before it is destroyed at the end of the
  // function.
  dc.SelectObject(oldFont);
  CPen thick(PS_SOLID, 3, fore), thin(PS_SOLID, 1, fore);
  CBrush hollow;
  // Without a fill the rectangles are outlines only, and the text and background already drawn
  // stay visible.
  hollow.m_null = true;
  CBrush* oldBrush = dc.SelectObject(&hollow);
  CPen* oldPen = dc.SelectObject(&thick);
  dc.Rectangle(box.left, box.top, box.right, box.bottom);
  // The pen returned here is the thick one; the original is already held in oldPen and goes back
  // at the end.
  dc.SelectObject(&thin);
  CRect inner = frame;
  inner.DeflateRect(20, 10);
  dc.Rectangle(inner.left, inner.top, inner.right, inner.bottom);
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
}
