// scaledlg: the panel of the scale command (CScaleDlg): the factor and the centre of the
// scaling, a point, a line through two points or a plane A x + B y + C z + D = 0, each
// typed or picked. It edits the model's scale parameters in place: every edit's focus loss and
// every radio click stores and shows them again, so the running command reads what is typed.
#pragma once

#include "analysisdlg/analysisdlgids.h"
#include "analysisdlg/dlgcommon.h"

class CScaleDlg : public CModelessDialog {
 public:
  explicit CScaleDlg(CWnd* parent = nullptr);
  ~CScaleDlg() override;
  // The panel's window on its own template.
  using CModelessDialog::Create;
  BOOL Create(CWnd* parent) { return CModelessDialog::Create(m_pTemplate, parent); }
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void UpdateEnabling();
  void OnKind();
  void OnStore(UINT) { StoreAndRedisplay(this); }
  void OnPickPoint();
  void OnPickLine();
  void OnPickPlane();
  // What a finished pick delivers: the centre point, the line's two points, or the plane
  // through three points (collinear points are reported and leave the plane as it was).
  static void PickedPoint(const double (*p)[3], int n);
  static void PickedLine(const double (*p)[3], int n);
  static void PickedPlane(const double (*p)[3], int n);

 protected:
  DECLARE_MESSAGE_MAP()
};

// The panel a pick reports to (the one open).
struct ScalePanelPart {
  static constexpr PartLife kLife = PartLife::kSession;
  CScaleDlg* panel = nullptr;
};
