// springdlgs: the node spring dialogs. The ground-spring panel (template 260 "接地弹簧") and the
// link-spring panel (template 261 "节点连接弹簧") edit the spring input that their commands apply
// to the picked nodes; the spring manager (template 359 "管理接地弹簧和节点连接弹簧") edits every
// spring in a grid and replaces the spring table on OK.
#pragma once

#include <memory>

#include "desktop/dialogbases.h"
#include "modeldlg/inputpanel.h"
#include "modeldlg/modeldlgids.h"

class CTableWnd;

enum {
  kPickedDirectionMessage = 0x400 + 3,
};

// The common part of the two panels: kind, stiffness and one-way choice.
class CSpringPanel : public CInputPanel {
 public:
  CSpringPanel(const DlgTemplate* tpl, bool ground, CWnd* parent);
  ~CSpringPanel() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  LRESULT OnPickedDirection(WPARAM wParam, LPARAM);
  void OnPick();
  void OnDelete();
  // Labels of the direction by the point mode; the one-way radios by kind and iteration.
  void ApplyState();
  bool m_ground;

 protected:
  DECLARE_MESSAGE_MAP()
};

class CGroundSpringDlg : public CSpringPanel {
 public:
  explicit CGroundSpringDlg(CWnd* parent = nullptr);
};

class CLinkSpringDlg : public CSpringPanel {
 public:
  explicit CLinkSpringDlg(CWnd* parent = nullptr);
};

class CSpringManageDlg : public CMyDialog {
 public:
  explicit CSpringManageDlg(CWnd* parent = nullptr);
  ~CSpringManageDlg() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  std::unique_ptr<CTableWnd> m_grid;
};

// Removes the ground springs (link springs) of every selected node and deselects the nodes.
void DeleteGroundSpringsOfSelectedNodes();
void DeleteLinkSpringsOfSelectedNodes();
