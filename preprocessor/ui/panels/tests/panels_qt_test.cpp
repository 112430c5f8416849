// A parameter panel on the Qt backend (offscreen): keys typed into an edit as the toolkit
// delivers them, and the focus moved on with Tab, reach the values the running command reads.
#include <gtest/gtest.h>

#include <cstdlib>

#include "qt/qtbackend.h"
#include "panels/parampanels.h"

namespace {

TEST(PanelOnQt, TypedKeysAndTabWriteThroughTheEndReleases) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QtInitForTests(0, nullptr);
  {
    uint8_t* r = Model().endReleaseInput;
    std::fill(r, r + 6, 0);
    auto* p = new CEndReleaseDlg;
    ASSERT_TRUE(p->Create(nullptr));
    QtProcessEvents(50);
    // A click into the axial release's edit gives it the focus; 6 0 typed, Tab leaves it.
    CWnd* axial = p->GetDlgItem(kErFirst + 2);
    const CRect a = axial->GetWindowRect();
    QtClick(axial, a.Width() / 2, a.Height() / 2, false);
    ASSERT_EQ(QtFocusWindow(), axial);
    QtPressKey(0, "6", false);
    QtPressKey(0, "0", false);
    QtPressKey(VK_TAB, "\t", false);
    EXPECT_NE(QtFocusWindow(), axial);
    EXPECT_EQ(r[2], 100);  // axial releases are all or nothing
    EXPECT_EQ(axial->GetWindowText(), CString("100"));
    // Typed into the next edit (the focus went there), Shift+Tab back: stored as typed.
    CWnd* next = QtFocusWindow();
    ASSERT_TRUE(next != nullptr);
    const int index = static_cast<int>(next->GetDlgCtrlID()) - static_cast<int>(kErFirst);
    ASSERT_TRUE(index >= 0 && index < 6);
    next->SetWindowText("");
    QtPressKey(0, "4", false);
    QtPressKey(0, "5", false);
    QtPressKey(VK_TAB, "\t", true);
    EXPECT_EQ(r[index], index == 5 ? 0 : 45);
    // A click on the upper half of the first moment's spin button steps its edit and stores it.
    CWnd* spin = p->GetDlgItem(kErSpinFirst + 3);
    ASSERT_TRUE(spin != nullptr);
    const uint8_t before = r[3];
    const CRect s = spin->GetWindowRect();
    QtClick(spin, s.Width() / 2, 2, false);
    QtProcessEvents(20);
    EXPECT_EQ(r[3], before + 1);
    EXPECT_EQ(p->GetDlgItem(kErFirst + 3)->GetWindowText(), CString(FormatC("%d", before + 1).c_str()));
    // Enter and Esc leave the panel open.
    QtPressKey(VK_RETURN, "\r", false);
    QtPressKey(VK_ESCAPE, "\x1b", false);
    EXPECT_TRUE(p->m_hWnd != 0);
    p->DestroyWindow();
  }
  QtShutdownForTests();
}

}  // namespace
