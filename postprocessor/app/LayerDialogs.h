// LayerDialogs: the modal dialogs that switch drawing layers and storeys on and off for the
// display and give each layer its colour. Each works on a private copy of its table; OK copies
// it back into the model store and stores the two switches (flags kept in the profile with the
// display settings, flags also applied on an elevation), Cancel leaves everything as it was.
#pragma once

#include <cstdint>
#include <vector>

#include "desktop/dialogbases.h"
#include "desktop/displaylist.h"
#include "doc/ModelStore.h"
#include "doc/Settings.h"
#include "kavellib/records.h"

// Control ids of the two dialogs.
enum {
  kLayerDlgTemplate = 137,
  kLevelDlgTemplate = 139,
  kLayerList = 1102,
  kLevelList = 1105,
  kShowAllButton = 1103,
  kInvertButton = 1104,
  kLayerSaveCheck = 1156,
  kLevelSaveCheck = 1157,
  kOnElevationCheck = 1197,
};
// Menu commands that run them.
enum : UINT { kCmdLayerDialog = 32849, kCmdLevelDialog = 32850 };

// What both dialogs share: the list, the two switches and the two buttons over the records'
// shown flags.
class CShowFlagsDlg : public CMyDialog {
 public:
  CShowFlagsDlg(const DlgTemplate* tpl, CWnd* parent) : CMyDialog(tpl, parent) {}
  void OnShowAll();
  void OnInvert();

  int m_save = 1, m_onElevation = 1;
  CDisplayList m_list;

 protected:
  virtual int RecordCount() const = 0;
  virtual uint8_t& Shown(int row) = 0;
  // Puts a record's state into its row.
  virtual void ShowRow(int row) = 0;
  // The dialog's first set-up with its list (control `id`) made; the list's client width.
  int InitList(UINT id);
  DECLARE_MESSAGE_MAP()
};

// One table of the model store behind the dialog: its records copied in, the switches read from
// the display options, and on OK both copied back.
template <class R>
class CShowTableDlg : public CShowFlagsDlg {
 public:
  using Table = StoreTable<R> PostaModelStore::*;
  using Switch = uint8_t DisplayOptions::*;
  CShowTableDlg(const DlgTemplate* tpl, CWnd* parent, Table table, Switch save, Switch onElevation, UINT saveCheck);
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  std::vector<R> m_records;

 protected:
  int RecordCount() const override { return static_cast<int>(m_records.size()); }
  uint8_t& Shown(int row) override { return m_records[static_cast<size_t>(row)].shown; }

 private:
  Table m_table;
  Switch m_saveSwitch, m_elevationSwitch;
  UINT m_saveCheck;
};

class CLayerDlg : public CShowTableDlg<DLayerBase> {
 public:
  explicit CLayerDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  // A click on a row: column 1 picks the layer's colour, column 2 toggles its display.
  void OnCellClick(int row, int column);

 protected:
  void ShowRow(int row) override;
};

class CLevelDlg : public CShowTableDlg<DLevelBase> {
 public:
  explicit CLevelDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  // A click on column 1 of a row toggles the storey's display.
  void OnCellClick(int row, int column);

 protected:
  void ShowRow(int row) override;
};

extern const DlgTemplate kLayerDlgTpl;
extern const DlgTemplate kLevelDlgTpl;
// The texts of a shown and of a hidden row.
extern const char* const kShownText;
extern const char* const kHiddenText;
