// The print abort dialog with its abort flag, and the status text of a value.
#include "vynor/Sy_Ma32/PrintAbort.h"

#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "platform/ui.h"

using projekt_test::RTRoot;

TEST(StatusBitsToText, TheSetBitsShortTextsJoinedByCommasAsFarAsTheyFit) {
  RTRoot root;
  auto projekt = root.Make(RTRoot::Demo());
  ASSERT_TRUE(projekt->ReadStatusTexts());
  const CProjektPtr holder(projekt.get());
  struct Case {
    ULONGLONG ullStatus;
    int nMaxLength;
    const char16_t* text;
  } const cases[] = {
      {(1ull << 17) | (1ull << 18), 100, u"SPONT,INVALID"},
      {(1ull << 21) | (1ull << 22), 100, u""},
      {1ull << 16, 2, u""},                      // "GI" and its terminator need 3
      {1ull << 16, 3, u"GI"},
      {(1ull << 16) | (1ull << 17), 8, u"GI"},   // the comma counts: "GI,SPONT" needs 9
      {(1ull << 16) | (1ull << 17), 9, u"GI,SPONT"},
      {(1ull << 26) | (1ull << 8), 100, u"NET_SEL"},  // bit 26 has no text
      {1ull << 40, 100, u""},                    // only the low 32 bits count
  };
  for (const Case& c : cases) {
    TCHAR szText[100];
    std::fill(std::begin(szText), std::end(szText), u'x');
    StatusBitsToText(holder, c.ullStatus, c.nMaxLength, szText);
    EXPECT_EQ(projekt_test::Utf8(szText), projekt_test::Utf8(c.text)) << c.ullStatus << " " << c.nMaxLength;
  }
  TCHAR szText[8] = u"x";
  StatusBitsToText(CProjektPtr(), 1ull << 17, 8, szText);
  EXPECT_EQ(szText[0], 0);
}

TEST(PrintAbort, AButtonOfTheDialogStopsThePrintAndOpeningItAgainLetsItGoOn) {
  ASSERT_TRUE(OpenAbortDialog(nullptr, nullptr));
  const HWND hDialog = GetAbortDialog();
  ASSERT_NE(hDialog, nullptr);
  EXPECT_EQ(::GetWindowTextLength(hDialog), 5);  // "Print"
  EXPECT_NE(::GetDlgItem(hDialog, IDC_PRINT_ABORT_TEXT), nullptr);
  EXPECT_TRUE(AbortPump());
  // The Close of the system menu does not abort.
  ::PostMessage(hDialog, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(AbortPump());
  EXPECT_TRUE(::IsWindow(hDialog));
  ::PostMessage(hDialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_FALSE(AbortPump());
  EXPECT_FALSE(AbortPump());
  CloseAbortDialog();
  EXPECT_FALSE(::IsWindow(hDialog));
  EXPECT_EQ(GetAbortDialog(), nullptr);

  ASSERT_TRUE(OpenAbortDialog(nullptr, nullptr));
  EXPECT_TRUE(AbortPump());
  CloseAbortDialog();
  CloseAbortDialog();  // nothing open: nothing happens
}
