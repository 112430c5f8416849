// ResultDialogs: what a result picture shows: the node displacement values, the stress contour's
// element kind and component, the member force diagram's kind and component, and the force texts
// (kind, governing rule, components, file output). Each dialog starts from the result display
// state, with a remembered kind the model does not hold moved on to the next kind it holds; OK
// stores the choice, Cancel leaves the state as it was. The caller builds the picture after OK.
#pragma once

#include <array>
#include <string>

#include "desktop/dialogbases.h"
#include "doc/PostaKinds.h"

enum {
  // Node displacement values (template 122).
  kDispSourceFirst = 1165,
  kDispComponentFirst = 1169,
  // Kind buttons shared by the contour, diagram and force text dialogs: the first of the group
  // and the buttons after it, in order.
  kKindFirst = 1194,
  kKindSecond = 1178,
  // Contour components (template 124): fourteen buttons.
  kContourComponentFirst = 1184,
  // Diagram components (template 126).
  kForceComponentFirst = 1205,
  // Force texts (template 225).
  kForceModeFirst = 1213,
  kForcePrompt = 1212,
  kForceListA = 1209,
  kForceListB = 1210,
  kForceToFile = 1216,
  kForceOnlyShown = 1217,
  kResultFilterButton = 1231,
};
// The ids of the fourteen contour component buttons, in order.
extern const UINT kContourComponentIds[14];
// The ids of the kind buttons (1194, then 1178 on), up to eight: the kind table's member buttons,
// which the stress contour dialog takes button by button for its own kinds.
inline constexpr const std::array<unsigned, kKindButtons>& kKindIds = kKindButtonIds;
static_assert(kKindIds[0] == kKindFirst);

enum : UINT { kCmdNodeValues = 32900, kCmdClearNodeValues = 32907, kCmdForceText = 227, kCmdFilter = 32914 };

class CDispTextDlg : public CMyDialog {
 public:
  explicit CDispTextDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnFilter();
  int m_source, m_component;

 protected:
  DECLARE_MESSAGE_MAP()
};

class CContourCompDlg : public CMyDialog {
 public:
  CContourCompDlg(int envelope, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnKind();
  int m_kind, m_component, m_envelope;

 protected:
  void ShowComponentNames();
  DECLARE_MESSAGE_MAP()
};

class COneDimForceDlg : public CMyDialog {
 public:
  COneDimForceDlg(int envelope, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnKind();
  void OnFilter();
  int m_kind, m_component, m_envelope;

 protected:
  void EnableComponents();
  DECLARE_MESSAGE_MAP()
};

class CForceTextDlg : public CMyDialog {
 public:
  explicit CForceTextDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnKind();
  void OnMode();
  void OnFilter();
  int m_kind, m_mode, m_componentA, m_componentB, m_toFile = 0, m_onlyShown = 0;

 protected:
  void FillLists();
  void ApplyModeRule();
  DECLARE_MESSAGE_MAP()
};

extern const DlgTemplate kDispTextTpl, kContourCompTpl, kOneDimForceTpl, kForceTextTpl;

// The save dialog's filter of the force text file.
extern const char* const kForceFileFilter;
