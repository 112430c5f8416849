// The cable panel: texts, the values of the current cable input, the store on leaving an edit and
// on a radio click, the tension kept positive.
#include "modeldlg/cabledlg.h"
#include "modeldlg/tests/dialogtest.h"

namespace {

using CableDialog = DialogTest;

TEST_F(CableDialog, EditsTheCurrentCableInput) {
  CableInput& in = Model().cableInput;
  in = CableInput();
  in.cable.Di = 0.1f, in.cable.Dc = -0.25f, in.cable.T = 800;
  CCableDlg* p = new CCableDlg();
  ASSERT_TRUE(p->Create(nullptr));
  EXPECT_EQ(p->GetWindowText(), CString("钢索的施加与删除"));
  ExpectTexts(p, {{kCableTi, "0.1"},
                  {kCableTc, "-0.25"},
                  {kCableTj, "0"},
                  {kCableT1, "800"},
                  {kCableAdd, "添加上面输入的钢索"},
                  {kCableDelete, "删除单元所有钢索"}});
  EXPECT_EQ(p->GetDlgItem(kCableAdd)->m_check, 1);
  // Typing -5 as the tension and leaving the edit shows and stores 5.
  p->GetDlgItem(kCableT1)->SetFocus();
  SetItemText(p, kCableT1, "-5");
  p->GetDlgItem(kCableTj)->SetFocus();
  EXPECT_FLOAT_EQ(in.cable.T, 5);
  EXPECT_EQ(Text(p, kCableT1), CString("5"));
  // The delete radio switches the next pick to removing; add again restores adding.
  ClickItem(p, kCableDelete);
  EXPECT_EQ(in.mode, 2);
  SetItemText(p, kCableTj, "0.05");
  ClickItem(p, kCableAdd);
  EXPECT_EQ(in.mode, 1);
  EXPECT_FLOAT_EQ(in.cable.Dj, 0.05f);
  p->DestroyWindow();
}

}  // namespace
