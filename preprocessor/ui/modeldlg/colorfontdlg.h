// colorfontdlg: the display colour and font dialog (template 263 "显示颜色和字体"). It edits
// copies of the view's colours (the background and the 34 numbered colours) and of the label
// font; OK and "应用" write them back and redraw the view, Cancel drops what was not applied.
#pragma once

#include <functional>
#include <memory>

#include "gdi/gdiobj.h"
#include "modeldlg/modeldlgids.h"
#include "ui/afxwin.h"

// The item texts of the 34 numbered colours, in their order.
extern const char* const kColorItemNames[34];

class CColorSampleWnd;

class CColorFontDlg : public CDialog {
 public:
  explicit CColorFontDlg(CWnd* parent = nullptr);
  ~CColorFontDlg() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnSelect();
  void OnBackColor();
  void OnForeColor();
  void OnFont();
  void OnLayerCheck();
  void OnApply();
  void OnLayers();
  // Paints the sample of the current colours into dc over the rectangle r.
  void PaintSample(CDC& dc, const CRect& r) const;

  int m_current = 0;
  LOGFONT m_font;
  int32_t m_back;
  int32_t m_colors[34];
  int m_toLayer, m_printBlack;
  // Opens the layer manager (the shell installs it; none headless).
  std::function<void()> m_openLayers;
  std::unique_ptr<CColorSampleWnd> m_sample;

 protected:
  DECLARE_MESSAGE_MAP()
};
