// steellibdlg: the steel section library dialog.
#include "analysisdlg/steellibdlg.h"

#include <algorithm>
#include <cstring>

#include "gdi/gifcoder.h"
#include "kavellib/steelstr.h"
#include "modeldlg/libdlgs.h"
#include "modeldlg/libentries.h"
#include "analysisdlg/steelcustom.h"

namespace {

// The initializer is positional, so the order of these texts must follow the members of
// LibraryTexts; the constructor hands them to CLibraryDlg.
const LibraryTexts kSteelTexts = {kSteelCombo,
                                  "钢截面名",
                                  "钢截面标识名称输入对话框",
                                  "新钢截面的标识名称：",
                                  "钢截面标识名称输入对话框",
                                  "改变钢截面标识名称：",
                                  "输入的钢截面标识名称已经存在!"};

using Manager = DSteelStrManager;
}  // namespace

BEGIN_MESSAGE_MAP(CSteelSectionLibDlg, CDialog)
ON_WM_PAINT()
ON_CBN_SELCHANGE(kSteelCombo, OnSelect)
ON_BN_CLICKED(kLibAdd, OnAdd)
ON_BN_CLICKED(kSectRename, OnRename)
ON_BN_CLICKED(kLibExport, OnExport)
ON_BN_CLICKED(kSteelCustom, OnCustom)
ON_MESSAGE(0x400 + 10, OnCellClicked)
END_MESSAGE_MAP()

CSteelSectionLibDlg::CSteelSectionLibDlg(CWnd* parent)
    : CLibraryDlg(&kSteelSectionLibTpl, parent, Model().steelSections, Model().currentProperty.steelSection,
                  kSteelTexts),
      m_cells(std::make_unique<PictureCellWnd>()) {
  // A failed read is only remembered in the flag; the dialog still opens and OnPaint then draws no
  // pattern picture.
  m_pictureLoaded = ReadPictureFile(m_picture, ProgramFilePath("steelsect.gif").c_str(), 2);
}

CSteelSectionLibDlg::~CSteelSectionLibDlg() {
  // The control windows go first, while the dialog they belong to still exists; the objects
  // themselves are freed afterwards with m_fields.
  for (auto& c : m_fields) c->DestroyWindow();
}

BOOL CSteelSectionLibDlg::OnInitDialog() {
  if (!PlaceSectionCells(this, m_cells.get(), kSteelPicture, "steelsect.gif")) return TRUE;
  FillNames(GetDlgItem(kSteelCombo), m_table, m_selected);
  GetDlgItem(kSectPlacement)->ShowWindow(SW_HIDE);
  CDialog::OnInitDialog();
  // With a selection, the base call has already loaded the data through DoDataExchange, which
  // builds the editor. Without one DoDataExchange returns at once, so the empty state (no fields,
  // custom button disabled) is set here.
  if (!HasSelection()) RebuildEditor();
  return TRUE;
}

// Moves the selected section between its record and the controls. Loading ends by building the
// designation row; saving composes the designation from that row again, so m_fields must still
// match the selected section when this runs.
void CSteelSectionLibDlg::DoDataExchange(CDataExchange* pDX) {
  if (!HasSelection()) return;
  SfrSect& s = *m_table.ElementAt(m_selected);
  if (!pDX->m_bSaveAndValidate) {
    // H counts from 1 and the radio index from 0: H = 3 checks the third button. H = 0 gives -1,
    // and the clamp on saving turns an index of -1 into H = 1.
    m_grade = s.H - 1;
    m_lacing = s.connection;
    m_pattern = s.GetPatternIndex();
  }
  DDX_Radio(pDX, kSteelGrade0, m_grade);
  DDX_Radio(pDX, kSteelLacing0, m_lacing);
  DDX_Text(pDX, kSteelSpacing, s.spacing);
  DDX_Text(pDX, kSteelA3, s.A3);
  DDX_Text(pDX, kSteelA2, s.A2);
  // After an entry that cannot be read, neither the grade, the connection nor the designation is
  // written.
  if (pDX->m_bFailed) return;
  if (!pDX->m_bSaveAndValidate) {
    RebuildEditor();
    return;
  }
  s.H = static_cast<uint8_t>(std::clamp(m_grade, 0, 2) + 1);
  s.connection = static_cast<uint8_t>(m_lacing == 1);
  // Only kind 1 is described by a designation; a user-defined section (kind 2) keeps its values in
  // P and s.
  if (s.kind != 1) return;
  // The designation lives in a fixed field: a longer composition is cut to what it holds.
  const CString text = ComposeDesignation();
  std::memset(s.designation, 0, sizeof s.designation);
  // Copying one byte less than the field holds leaves the last zero in place, so the text stays
  // terminated even when it is cut.
  std::strncpy(s.designation, text.GetString(), sizeof s.designation - 1);
  // Notices only: the designation is kept as typed.
  const int zero = Manager::StringIncludeZero(s.designation);
  if (zero == -1)
    UI().ShowMessageBox("截面间距等于0, 请确认这是您所希望的结果！");
  else if (zero != 0)
    UI().ShowMessageBox("截面的参数中包含小于等于0的数, 请修改刚才输入的截面！");
}

// Joins the fields from left to right without separators, since the fixed texts between them are
// fields too: "a", "10" and "b" give "a10b".
CString CSteelSectionLibDlg::ComposeDesignation() const {
  CString d;
  for (const auto& c : m_fields) {
    if (c->Kind() == WndKind::ComboList) {
      CString item;
      static_cast<const CComboBox*>(c.get())->GetLBText(c->m_curSel, item);
      d += item;
    } else if (c->Kind() == WndKind::Edit) {
      std::string t = c->GetWindowText().GetString();
      // Takes the first line only, at most 40 characters. Without a line break find_first_of
      // returns npos and the minimum is 40; "12\r\n5" gives "12".
      t = t.substr(0, std::min(t.find_first_of("\r\n"), static_cast<size_t>(40)));
      // An empty box counts as 0; otherwise the texts on both sides of it would run together and
      // the number would be lost.
      d += t.empty() ? "0" : t.c_str();
    } else {
      d += c->GetWindowText();
    }
  }
  return d;
}

// Builds the row from the stored designation, not from what the old controls show, so entries not
// yet saved are dropped. Callers set m_pattern first.
void CSteelSectionLibDlg::RebuildEditor() {
  for (auto& c : m_fields) c->DestroyWindow();
  m_fields.clear();
  m_fieldTypes.clear();
  const int patterns = Manager::GetPatternNum();
  const bool valid = HasSelection();
  // An index equal to the pattern count means user-defined; it has no designation row, and
  // SteelTypeStr is not indexed with it here.
  if (valid && m_pattern >= 0 && m_pattern < patterns) {
    const CRect pic = GetItemRect(kSteelPattern);
    const int left = pic.right + 5, right = GetItemRect(kSteelCustom).right;
    // The tiny bitmap only provides a device context for measuring text; nothing is drawn on it.
    CDib scratch(4, 4);
    CDC dc(&scratch);
    const int w1 = dc.GetTextExtent("200*24Ca").cx, w2 = dc.GetTextExtent("63CCa").cx,
              w3 = dc.GetTextExtent("200*125*18Ca").cx, h = dc.GetTextExtent("200*24Ca").cy;
    const int s = GetSystemMetrics(SM_CYHSCROLL);
    // The section's own fields, or the pattern's defaults when another pattern was picked.
    int pattern = -1, count = 0;
    char texts[Manager::kMaxFields][Manager::kFieldChars] = {};
    int types[Manager::kMaxFields] = {};
    Manager::DetachInfoFromString(m_table.ElementAt(m_selected)->designation, pattern, count, texts, types);
    const bool defaults = pattern != m_pattern;
    if (defaults) Manager::DetachInfoFromPatternIndex(m_pattern, count, texts, types);
    int x = left, y = pic.top;
    for (int k = 0; k < std::min<int>(count, Manager::kMaxFields); ++k) {
      // Type 1 is a fixed text, type 6 a number box, and other types name the catalogue that fills
      // a list.
      const int type = types[k];
      std::unique_ptr<CWnd> c;
      int width = 0;
      if (type == 1) {
        c = std::make_unique<CWnd>();
        width = dc.GetTextExtent(texts[k]).cx + 10;
      } else if (type == 6) {
        c = std::make_unique<CWnd>();
        width = 5 * w1 / 7;
      } else {
        auto combo = std::make_unique<CComboBox>();
        const char* const* items = Manager::Catalogue(type);
        int sel = -1;
        for (int i = 0; items && items[i]; ++i) {
          combo->m_items.emplace_back(items[i]);
          // Takes the first item that begins with the stored text: "10" among "8", "10a", "10b"
          // selects index 1. Defaults, or a text without a match, fall back to the first item.
          if (!defaults && sel < 0 && std::strncmp(items[i], texts[k], std::strlen(texts[k])) == 0) sel = i;
        }
        sel = std::max(sel, 0);
        combo->m_curSel = combo->m_items.empty() ? -1 : sel;
        switch (type) {
          case 3:
          case 4:
          case 15:
          case 16: width = w2 + s; break;
          case 5:
          case 9: width = w3 + s; break;
          case 10:
          case 11:
          case 12: width = 4 * (w1 + s) / 3; break;
          case 13:
          case 14: width = 3 * (w1 + s) / 2; break;
          default: width = w1 + s; break;
        }
        c = std::move(combo);
      }
      // Wraps to the next line when the control would pass the right edge. With left 200 and right
      // 500, a width of 80 at x = 450 ends at 530 and moves to x = 200. The test x > left keeps a
      // control wider than the whole row from leaving an empty line above it.
      if (x + width > right && x > left) x = left, y += h + 13;
      const CRect r(x, y, x + width, y + h + 8);
      c->SetClientSize(r.Width(), r.Height());
      c->MoveWindow(r, FALSE);
      const WndKind kind = type == 1 ? WndKind::Static : type == 6 ? WndKind::Edit : WndKind::ComboList;
      const CString text = type == 1 ? CString(texts[k]) : type == 6 ? CString(defaults ? "0" : texts[k]) : CString();
      // Ids follow the field index k, fixed texts included, so the ids of lists and boxes may have
      // gaps.
      c->CreateHandle(this, type == 1 ? 0xFFFF : static_cast<UINT>(kSteelField0 + k), kind, text);
      x += width + 2;
      m_fieldTypes.push_back(type);
      m_fields.push_back(std::move(c));
    }
    GetDlgItem(kSteelTypeText)->SetWindowText(Manager::SteelTypeStr[m_pattern]);
  } else {
    GetDlgItem(kSteelTypeText)->SetWindowText("");
  }
  GetDlgItem(kSteelCustom)->EnableWindow(valid && m_pattern == patterns);
  Invalidate();
}

void CSteelSectionLibDlg::OnPaint() {
  // Constructed before the early return because it validates the window; without it WM_PAINT would
  // keep coming.
  CPaintDC dc(this);
  if (!m_pictureLoaded || m_pattern < 0 || m_pattern > Manager::GetPatternNum()) return;
  const int h = m_picture.Height();
  // The picture is a row of square tiles as wide as the picture is high: with h = 50, pattern 3 is
  // cut from x = 150 to 200. The index after the last pattern has a tile as well.
  const CRect source(m_pattern * h, 0, (m_pattern + 1) * h, h);
  m_picture.DrawInRect(&dc, GetItemRect(kSteelPattern), &source, nullptr);
}

// Only the kind changes here. For a standard pattern the designation stays as stored until the
// next save, and RebuildEditor shows defaults while the two patterns differ.
LRESULT CSteelSectionLibDlg::OnCellClicked(WPARAM index, LPARAM) {
  const int c = static_cast<int>(index);
  m_pattern = c;
  if (c >= 0 && HasSelection()) {
    SfrSect& s = *m_table.ElementAt(m_selected);
    if (c >= Manager::GetPatternNum()) {
      // A section becoming user-defined starts from an empty block; one that was keeps its values.
      if (s.kind != 2) {
        std::fill(std::begin(s.P), std::end(s.P), 0.0f);
        std::fill(std::begin(s.s), std::end(s.s), int16_t(0));
      }
      s.kind = 2;
    } else {
      s.kind = 1;
    }
  }
  RebuildEditor();
  return 0;
}

void CSteelSectionLibDlg::OnExport() {
  ExportLines("钢材名称，钢材类型，钢材参数\n", "sfrSect.txt", "所有钢材参数的文件(*.txt)|*.txt|所有文件(*.*)|*.*||");
}

void CSteelSectionLibDlg::OnCustom() {
  if (!HasSelection()) return;
  // The kind is not checked here; RebuildEditor enables the button only for the user-defined
  // pattern.
  EditCustomSteelSection(*m_table.ElementAt(m_selected), this);
}
