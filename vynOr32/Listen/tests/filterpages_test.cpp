// The status and text filter pages on the headless display: the buttons and controls they
// show, the input they take and what they write when their values are accepted.
#include "vynor/Listen/StatusTextFilterPage.h"

#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "platform/ui.h"
#include "vynor/Listen/FilterPageTexts.h"
#include "vynor/Projekt/Projekt.h"

namespace {

// Click sends the message instead of posting it, so the page has already reacted when the next
// line checks it.
class FilterPages : public ::testing::Test {
 protected:
  static void Click(CWnd& page, int nId) { ::SendMessage(::GetDlgItem(page.m_hWnd, nId), BM_CLICK, 0, 0); }
  static BOOL Enabled(CWnd& page, int nId) { return ::IsWindowEnabled(::GetDlgItem(page.m_hWnd, nId)); }
  // Accepting takes two steps: UpdateData moves the controls into the page, and OnOK writes them
  // to the filter. If UpdateData fails, the assertion leaves this helper before OnOK and records
  // the failure.
  static void Accept(CPropertyPage& page) {
    ASSERT_TRUE(page.UpdateData(TRUE));
    page.OnOK();
  }
  projekt_test::Display display;
};

}  // namespace

TEST_F(FilterPages, TheStatusPageShowsTheTemplatesBitsAndWritesTheirThreeStates) {
  CStatusFilter filter;
  // Bit 0 set, bit 1 clear, bit 12 (no button in the template) selected.
  filter.m_ullStatusMask = 0x1003;
  // Mask and status together give three states: bit 0 is in both and shows 2, bit 1 is only in the
  // mask and shows 1, bit 2 is in neither and shows 0.
  filter.m_ullStatus = 0x1001;
  CStatusFilterPage page(nullptr, &filter);
  CPropertySheet sheet(u"Filter");
  sheet.AddPage(&page);
  ASSERT_TRUE(sheet.Create());
  const int kWithButton[] = {0, 1, 7, 8, 11, 16, 20, 24, 25, 27, 29, 44, 48};
  // GetBitButton returns null for a bit that has no button in the template, so callers have to
  // check it before use.
  for (int nBit : kWithButton) EXPECT_NE(page.GetBitButton(nBit), nullptr) << nBit;
  for (int nBit : {12, 15, 21, 26, 28, 30, 43, 49, 63}) EXPECT_EQ(page.GetBitButton(nBit), nullptr) << nBit;
  ASSERT_NE(page.GetBitButton(0), nullptr);
  EXPECT_EQ(page.GetBitButton(0)->GetCheck(), 2);
  EXPECT_EQ(page.GetBitButton(1)->GetCheck(), 1);
  EXPECT_EQ(page.GetBitButton(2)->GetCheck(), 0);
  CString text;
  page.GetBitButton(8)->GetWindowText(text);
  // The page was given no project, yet its buttons still carry a text.
  EXPECT_EQ(text, CString(u"NET_SEL"));

  // A click steps a button on: 2 -> 0, 0 -> 1, and twice 1 -> 0 -> 1 -> 2.
  Click(page, IDC_STATUS_BIT_FIRST + 0);
  Click(page, IDC_STATUS_BIT_FIRST + 2);
  Click(page, IDC_STATUS_BIT_FIRST + 48);
  Click(page, IDC_STATUS_BIT_FIRST + 48);
  EXPECT_EQ(page.GetBitButton(0)->GetCheck(), 0);
  Accept(page);
  // Bit 0 was clicked to 0 and leaves the mask, the untouched bit 1 stays selected as clear, and
  // bits 2 and 48 are new. Bit 12 is gone as well: the page writes only what its buttons show. The
  // constants need 1ull because bit 48 does not fit into 32 bits.
  EXPECT_EQ(filter.m_ullStatusMask, (1ull << 1) | (1ull << 2) | (1ull << 48));
  EXPECT_EQ(filter.m_ullStatus, 1ull << 48);
  sheet.DestroyWindow();
}

TEST_F(FilterPages, TheStatusPageNamesItsButtonsByTheProjectsStatusBits) {
  projekt_test::ProjektRoot root;
  auto p = root.Make("P1", projekt_test::kGuidTextA, 6500);
  CStatusFilter filter;
  CStatusFilterPage page(p.get(), &filter);
  CPropertySheet sheet(u"Filter");
  sheet.AddPage(&page);
  ASSERT_TRUE(sheet.Create());
  TCHAR szName[100] = {};
  // The buffer has 100 characters and the call is told 99, which leaves the zeroed last one as
  // terminator. The expected name comes from the project itself, so the test does not depend on
  // the wording.
  p->GetStatusBitText(szName, 99, 17, FALSE);
  CString text;
  page.GetBitButton(17)->GetWindowText(text);
  EXPECT_EQ(text, CString(szName));
  sheet.DestroyWindow();
}

TEST_F(FilterPages, TheTextPageEnablesItsOptionsOnlyForAnActiveFilterAndWritesOnAccept) {
  CTextFilter filter;
  // The filter is left inactive but has stored options, so the page must show them and still keep
  // them disabled.
  filter.m_strExpression = u"motor fail";
  filter.m_byIsSubFind = 1;
  filter.m_dwCondition = 1;
  CTextFilterPage page(nullptr, &filter);
  CPropertySheet sheet(u"Filter");
  sheet.AddPage(&page);
  ASSERT_TRUE(sheet.Create());
  EXPECT_TRUE(page.IsDlgButtonChecked(IDC_TEXT_FILTER_OFF));
  EXPECT_TRUE(page.IsDlgButtonChecked(IDC_TEXT_FILTER_ALL));
  EXPECT_TRUE(page.IsDlgButtonChecked(IDC_TEXT_FILTER_PART));
  CString text;
  page.GetDlgItemText(IDC_TEXT_FILTER_EXPRESSION, text);
  EXPECT_EQ(text, CString(u"motor fail"));
  for (int nId : {IDC_TEXT_FILTER_EXPRESSION, IDC_TEXT_FILTER_CASE, IDC_TEXT_FILTER_PART, IDC_TEXT_FILTER_ANY,
                  IDC_TEXT_FILTER_WHOLE})
    EXPECT_FALSE(Enabled(page, nId)) << nId;
  // This button has to stay enabled, as it is the way to activate the filter.
  EXPECT_TRUE(Enabled(page, IDC_TEXT_FILTER_ON));

  Click(page, IDC_TEXT_FILTER_ON);
  for (int nId : {IDC_TEXT_FILTER_EXPRESSION, IDC_TEXT_FILTER_CASE, IDC_TEXT_FILTER_PART, IDC_TEXT_FILTER_ANY})
    EXPECT_TRUE(Enabled(page, nId)) << nId;
  // The whole-text comparison clears and disables the part-word option.
  Click(page, IDC_TEXT_FILTER_WHOLE);
  EXPECT_FALSE(page.IsDlgButtonChecked(IDC_TEXT_FILTER_PART));
  EXPECT_FALSE(Enabled(page, IDC_TEXT_FILTER_PART));
  Click(page, IDC_TEXT_FILTER_ANY);
  // The option can be used again but is not checked again, which is why m_byIsSubFind is 0 after
  // accepting.
  EXPECT_TRUE(Enabled(page, IDC_TEXT_FILTER_PART));
  Click(page, IDC_TEXT_FILTER_CASE);
  page.SetDlgItemText(IDC_TEXT_FILTER_EXPRESSION, u"Door");
  EXPECT_EQ(filter.m_byIsFilterActive, 0);  // nothing written before the values are accepted
  Accept(page);
  EXPECT_EQ(filter.m_byIsFilterActive, 1);
  EXPECT_EQ(filter.m_byIsMatchCase, 1);
  EXPECT_EQ(filter.m_byIsSubFind, 0);
  // The condition was 1 with "all" checked and becomes 0 for "any".
  EXPECT_EQ(filter.m_dwCondition, 0u);
  EXPECT_EQ(filter.m_strExpression, CString(u"Door"));
  sheet.DestroyWindow();
}
