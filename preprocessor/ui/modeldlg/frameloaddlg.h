// frameloaddlg: the beam-column load dialog (template 176 "荷载加载参数输入对话框"). It edits the
// global beam-column load definition: kind, direction, distribution, how it combines with the
// loads already on the elements, the position/value table and the two interpolation points.
// The element module applies the definition to the picked beam-columns afterwards.
#pragma once

#include <memory>

#include "desktop/dialogbases.h"
#include "frame/frameload.h"
#include "modeldlg/modeldlgids.h"

class CNumberTableWnd;

class CLoadInputDlg : public CMyDialog {
  DECLARE_DYNAMIC(CLoadInputDlg)
 public:
  explicit CLoadInputDlg(CWnd* parent = nullptr);
  ~CLoadInputDlg() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnShowWindow(BOOL show, UINT status);
  void OnChoice(UINT id);
  void OnPickPoints();
  // Enables the controls for the current action, kind and interpolation choice.
  void ApplyEnabling();

  int m_action = 0, m_direction = 0, m_distribution = 0, m_kind = 0, m_interpolate = 0;
  double m_points[6] = {};
  float m_value1 = 0, m_value2 = 0;
  std::unique_ptr<CNumberTableWnd> m_table;
  FrameLoadShape* m_shape;

 protected:
  DECLARE_MESSAGE_MAP()
};

// The callback of the two-point pick: the points become the definition's interpolation points
// and the open parameter display panel shows the definition again.
void FrameLoadPointsPicked(const double (*points)[3], int count);
