// The font page: a font choice record opens it on a project font number or on an own font, the
// choice is stored back, and a global font that a project font of the same number hides is
// refused when the page is left.
#include "vynor/MainFrame/FontPage.h"

#include <gtest/gtest.h>

#include <cstring>

#include "../../Projekt/tests/ProjektTesting.h"
#include "DialogTesting.h"
#include "MsgBoxTesting.h"
#include "vynor/App/Schrift.h"
#include "vynor/MainFrame/ControlTexts.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"

namespace {

using mainframe_test::Script;

// A project with its modules, so that it has a font list.
struct FontProject {
  CProjekt projekt;
  explicit FontProject(const char16_t* pszName) : projekt(pszName, nullptr, FALSE) { projekt.CreateModules(); }
  // The list's font is made with new and passed to AddFont, and nothing here deletes it. The
  // heights differ from font to font, so a test can tell by the height which font was taken.
  void Add(WORD wNumber, const char16_t* pszName, LONG nHeight) {
    SCHRIFT_RECORD record;
    record.dwNumber = wNumber;
    std::memcpy(record.szName, pszName, (std::char_traits<char16_t>::length(pszName) + 1) * sizeof(char16_t));
    record.logFont.lfHeight = nHeight;
    CSchriften* pList = projekt.GetSchriften();
    pList->AddFont(wNumber, new CSchrift(&projekt, record, pList));
  }
};

// Builds the number form of a font choice: lfHeight stays 0 and the number lies in the four bytes
// after it, where lfWidth is. A height other than 0 makes the record an own font instead.
LOGFONT NumberRecord(DWORD dwNumber) {
  LOGFONT choice{};
  std::memcpy(reinterpret_cast<BYTE*>(&choice) + 4, &dwNumber, sizeof(dwNumber));
  return choice;
}

// Number 3 exists in both projects, 7 only in the global one and 5 only in the own one. This gives
// one hidden global font, one reachable global font and one plain project font.
class FontPageTest : public ::testing::Test {
 protected:
  FontPageTest() {
    CProjektListe::Get().SetGlobalProjekt(&global.projekt);
    global.Add(3, u"Arial", -20);
    global.Add(7, u"Courier", -22);
    own.Add(3, u"Arial", -12);
    own.Add(5, u"Tahoma", -14);
  }
  // Puts the earlier global project back before the member "global" is destroyed, so the project
  // list is not left with a pointer to it.
  ~FontPageTest() override { CProjektListe::Get().SetGlobalProjekt(pSavedGlobal); }

  static BOOL Visible(CWnd& page, int nId) { return ::IsWindowVisible(::GetDlgItem(page.m_hWnd, nId)); }
  // The search starts at the top because of the -1. A text that is not in the list gives CB_ERR,
  // which is -1 too.
  static int IndexOf(CFontComboBox& list, const CString& text) { return list.FindStringExact(-1, text); }

  projekt_test::Display display;
  CProjekt* pSavedGlobal = CProjektListe::Get().GetGlobalProjekt();
  FontProject global{u"GLOBAL"};
  FontProject own{u"OWN"};
};

TEST_F(FontPageTest, ARecordWithHeightZeroOpensOnItsProjectFontNumber) {
  CFontPage page(&own.projekt, NumberRecord(5), 0);
  CPropertySheet sheet(u"Font");
  sheet.AddPage(&page);
  // Creates the sheet modeless, so the page has its windows while the test goes on without a modal
  // loop.
  ASSERT_TRUE(sheet.Create());
  EXPECT_FALSE(page.IsOwnFont());
  ASSERT_NE(page.GetFontList().GetSelectedFont(), nullptr);
  EXPECT_EQ(page.GetFontList().GetSelectedFont()->GetNumber(), 5);
  EXPECT_TRUE(Visible(page, IDC_FONT_PAGE_LIST));
  EXPECT_FALSE(Visible(page, IDC_FONT_PAGE_BUTTON));
  EXPECT_TRUE(Visible(page, IDC_FONT_PAGE_PROJECT));
  EXPECT_FALSE(Visible(page, IDC_FONT_PAGE_USE));
  // Item 0 the standard font, then by number with the project's font before the global one.
  CFontComboBox& list = page.GetFontList();
  // The standard font and four project fonts, in the order standard, 3, g(3), 5, g(7). The global
  // 3 is listed although the project has its own 3.
  EXPECT_EQ(list.GetCount(), 5);
  EXPECT_EQ(IndexOf(list, u"3 - Arial"), 1);
  EXPECT_EQ(IndexOf(list, u"g(3) - Arial"), 2);
  EXPECT_EQ(IndexOf(list, u"g(7) - Courier"), 4);

  LOGFONT stored = NumberRecord(5);
  // Store answers whether it changed the record. The page still shows number 5, which the record
  // already holds, so the answer is FALSE.
  EXPECT_FALSE(page.Store(stored));
  list.SetCurSel(IndexOf(list, u"g(7) - Courier"));
  // Leaving the page takes the selection over into the number, so this has to come before
  // GetNumber and Store.
  EXPECT_TRUE(page.OnKillActive());
  EXPECT_EQ(page.GetNumber(), 7);
  EXPECT_TRUE(page.Store(stored));
  EXPECT_EQ(stored.lfHeight, 0);
  const LOGFONT seven = NumberRecord(7);
  // Compares all bytes, so Store must leave no remains beside the height 0 and the number.
  EXPECT_EQ(std::memcmp(&stored, &seven, sizeof(LOGFONT)), 0);

  // Own-font mode: the button shows and takes the selected font.
  page.CheckDlgButton(IDC_FONT_PAGE_PROJECT, BST_UNCHECKED);
  page.CheckDlgButton(IDC_FONT_PAGE_OWN, BST_CHECKED);
  // CheckDlgButton only sets the state and sends no BN_CLICKED, so the notification that switches
  // the page is sent by hand.
  page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FONT_PAGE_OWN, BN_CLICKED), 0);
  EXPECT_TRUE(page.IsOwnFont());
  EXPECT_TRUE(Visible(page, IDC_FONT_PAGE_BUTTON));
  EXPECT_FALSE(Visible(page, IDC_FONT_PAGE_LIST));
  ASSERT_NE(page.GetFontButton().GetLogFont(), nullptr);
  // -22 is the height of the global font 7 that was selected in the list, so the button took over
  // that font.
  EXPECT_EQ(page.GetFontButton().GetLogFont()->lfHeight, -22);
  EXPECT_TRUE(page.Store(stored));
  EXPECT_EQ(stored.lfHeight, -22);
  // The window is destroyed while the page and the sheet objects still exist.
  sheet.DestroyWindow();
}

TEST_F(FontPageTest, AnOwnFontRecordOpensOnTheButtonWithoutEscapement) {
  LOGFONT choice{};
  choice.lfHeight = -18;
  // LOGFONT counts the escapement in tenths of a degree, so 900 is a quarter turn.
  choice.lfEscapement = 900;
  CFontPage page(&own.projekt, choice, 0);
  EXPECT_TRUE(page.IsOwnFont());
  ASSERT_NE(page.GetFontButton().GetLogFont(), nullptr);
  EXPECT_EQ(page.GetFontButton().GetLogFont()->lfEscapement, 0);
  LOGFONT stored = choice;
  // Height and name are unchanged, yet the record counts as changed because 900 became 0. Storing
  // the same choice a second time finds no difference and answers FALSE.
  EXPECT_TRUE(page.Store(stored));  // the escapement is gone
  EXPECT_EQ(stored.lfHeight, -18);
  EXPECT_FALSE(page.Store(stored));
}

TEST_F(FontPageTest, TheNumberPageShowsTheUseCheckOnlyWhenAskedAndEnablesTheListByIt) {
  // The TRUE asks for the use check. It starts unchecked, which is why the list is disabled at
  // first although number 5 is given.
  CFontPage page(&own.projekt, 5, TRUE, 0);
  CPropertySheet sheet(u"Font");
  sheet.AddPage(&page);
  ASSERT_TRUE(sheet.Create());
  EXPECT_TRUE(Visible(page, IDC_FONT_PAGE_USE));
  EXPECT_FALSE(Visible(page, IDC_FONT_PAGE_PROJECT));
  EXPECT_FALSE(Visible(page, IDC_FONT_PAGE_OWN));
  EXPECT_FALSE(page.GetFontList().IsWindowEnabled());
  page.CheckDlgButton(IDC_FONT_PAGE_USE, BST_CHECKED);
  page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FONT_PAGE_USE, BN_CLICKED), 0);
  EXPECT_TRUE(page.IsUseFont());
  EXPECT_TRUE(page.GetFontList().IsWindowEnabled());
  sheet.DestroyWindow();
}

TEST_F(FontPageTest, AGlobalFontHiddenByAProjectFontOfItsNumberCannotBeLeft) {
  CFontPage page(&own.projekt, 3, 0);
  CPropertySheet sheet(u"Font");
  sheet.AddPage(&page);
  CString meldung;
  // The text is loaded from the same resource id as the page's message, so the operator recognises
  // the box without a copy of the wording.
  meldung.LoadString(IDS_FONT_PAGE_COLLISION);
  msgbox_test::Operator op(meldung.GetString(), nullptr, [](HWND hBox) { ::PostMessage(hBox, WM_COMMAND, IDOK, 0); });
  BOOL bOpen = FALSE;
  CSchrift* pSelected = nullptr;
  Script script({[&] {
    CFontComboBox& list = page.GetFontList();
    // SetCurSel sends no selection notification, so the collision is left to be found when OK
    // makes the sheet leave the page.
    list.SetCurSel(list.FindStringExact(-1, u"g(3) - Arial"));
    sheet.SendMessage(WM_COMMAND, IDOK, 0);  // returns once the operator has closed the box
    bOpen = ::IsWindow(sheet.m_hWnd) && ::IsWindowVisible(sheet.m_hWnd);
    // Read before the cancel, while the list window still exists. The refusal must have moved the
    // selection from the global font 3 to the project's own.
    pSelected = list.GetSelectedFont();
    // Ends the modal loop. Without it DoModal would not return, as the OK was refused.
    sheet.SendMessage(WM_COMMAND, IDCANCEL, 0);
  }});
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_TRUE(op.found());
  EXPECT_TRUE(bOpen);
  ASSERT_NE(pSelected, nullptr);
  EXPECT_EQ(pSelected->GetProjekt(), &own.projekt);  // the project's own font 3 again
}

}  // namespace
