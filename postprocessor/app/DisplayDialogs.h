// DisplayDialogs: how the model is drawn: the colour and font dialog (a colour per object kind,
// the text font and colour, colours by kind or by layer, black printing) and the two pages
// "对象是否显示" (which kinds are drawn, numbers, local axes) and "号码显示范围" (the number range
// shown of each kind) of the sheet "单元和节点的显示控制".
//
// The sheet shows one page at a time with a tab button for each page. Leaving a page saves its
// data into the settings (a page that refuses its data stays shown); OK saves the shown page;
// Cancel keeps what leaving a page saved, as a property sheet does.
#pragma once

#include <array>
#include <cstdint>

#include "doc/PostaKinds.h"
#include "doc/Settings.h"
#include "desktop/dialogbases.h"

enum : UINT { kCmdColorDialog = 32848, kCmdObjectShow = 32851, kCmdStandardViewButton = 32868 };

// Control ids: plain ints, so that an id plus a colour's number below is an int too.
inline constexpr int kColorSourceFirst = 1119;
inline constexpr int kPrintBlack = 1197;
inline constexpr int kColorButtonFirst = 1080;
inline constexpr int kSwatchFirst = 1052;
inline constexpr int kFontButton = 1104;
inline constexpr int kFontSample = 1079;
inline constexpr int kLayerColorButton = 1121;
inline constexpr int kShowResetIDRange = 1154;
inline constexpr int kShowResetButton = 1155;
inline constexpr int kRangeEditFirst = 1126;
// The sheet's tab buttons.
inline constexpr int kSheetTabFirst = 1001;
// The colours of the colour dialog, numbered as its buttons (kColorButtonFirst + i) and swatches
// (kSwatchFirst + i): the kinds with an element file in the kinds' order (a kind's colour is its
// line), then the other colours, the integration items last. A new kind moves the others on.
enum : int {
  kNodeColor = kPlKinds,
  kDeformColor,
  kPickedColor,
  kBackColor,
  kForceColor,
  kPriStr1Color,
  kPriStr2Color,
  kIntegralsColor,
  kColorCount
};
static_assert(kSwatchFirst + kColorCount <= kFontSample && kColorButtonFirst + kColorCount <= kFontButton,
              "the swatches' and the colour buttons' ids run clear of the font's");
// The number range page's edits, a row's start (end 0) and end (end 1): two ids a row from
// kRangeEditFirst, stepping over the reset box's and button's ids, which the fifteenth row would
// reach.
static_assert(kShowResetButton == kShowResetIDRange + 1 && kShowResetIDRange > kRangeEditFirst);
constexpr UINT RangeEditId(int row, int end) {
  const int id = kRangeEditFirst + 2 * row + end;
  return UINT(id < kShowResetIDRange ? id : id + 2);
}
// The object page's boxes: the kinds', then node, node number, element number and local axes.
constexpr int kObjectShowBoxes = ObjectShowSettings::kFlags;

class CDisplayColorDlg : public CMyDialog {
 public:
  explicit CDisplayColorDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnPaint();
  void OnColorButton(UINT id);
  void OnFont();
  void OnLayerColors();

  int m_colorToLayer = 0, m_printBlack = 0;
  uint32_t m_colors[kColorCount] = {};
  uint32_t m_textColor = 0;
  LOGFONT m_font;

 protected:
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()
};

// The colour settings in button order (kColorButtonFirst ... + kColorCount - 1).
uint32_t* ColorOfButton(ColorSettings& c, int i);

// The two pages; each is a dialog of its own with the sheet's tab buttons, OK and Cancel.
class CDlgObjectShow : public CMyDialog {
 public:
  explicit CDlgObjectShow(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  int m_flags[kObjectShowBoxes] = {};

 protected:
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()
};

class CDlgIDRange : public CMyDialog {
 public:
  explicit CDlgIDRange(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnReset();
  int m_resetIDRange = 1;

 protected:
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()
};

// The check box ids of the object page, in flag order, and the flags they set.
extern const std::array<UINT, kObjectShowBoxes> kObjectShowIds;
uint8_t* ObjectShowFlag(ObjectShowSettings& s, int i);
// The largest number an id range edit of kind k accepts: the number of the table's last record
// (0 for an empty table).
int LastRecordNumber(int kind);

// Runs the sheet "单元和节点的显示控制" from its first page; IDOK or IDCANCEL.
int RunObjectShowSheet(CWnd* parent);

extern const DlgTemplate kDisplayColorTpl, kObjectShowTpl, kIdRangeTpl;
