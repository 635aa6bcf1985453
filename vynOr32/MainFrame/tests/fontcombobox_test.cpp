// The font list: the texts of global, project and standard fonts, selecting by number and the
// order by number.
#include "vynor/MainFrame/FontComboBox.h"

#include <gtest/gtest.h>

#include <cstring>

#include "../../Projekt/tests/ProjektTesting.h"
#include "DialogTesting.h"
#include "platform/afx_dialog.h"
#include "vynor/App/Schrift.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"

namespace {

// Builds a font without entering it in a list. The caller owns it and must keep pProjekt alive as
// long.
std::unique_ptr<CSchrift> Font(CProjekt* pProjekt, WORD wNumber, const char16_t* pszName) {
  SCHRIFT_RECORD record;
  record.dwNumber = wNumber;
  // The copy includes the terminating zero and is counted in bytes: "Arial" is 6 units, hence 12
  // bytes. The name has to fit into szName.
  std::memcpy(record.szName, pszName, (std::char_traits<char16_t>::length(pszName) + 1) * sizeof(char16_t));
  record.logFont.lfHeight = -12;
  return std::make_unique<CSchrift>(pProjekt, record, nullptr);
}

class FontComboTest : public ::testing::Test {
 protected:
  projekt_test::Display display;
  CProjekt global{nullptr, nullptr, FALSE};
  CProjekt own{nullptr, nullptr, FALSE};
  // Initialised before the constructor body replaces the global project, so it holds the previous
  // one for the destructor to put back.
  CProjekt* pSavedGlobal = CProjektListe::Get().GetGlobalProjekt();

  FontComboTest() { CProjektListe::Get().SetGlobalProjekt(&global); }
  ~FontComboTest() override { CProjektListe::Get().SetGlobalProjekt(pSavedGlobal); }
};

TEST_F(FontComboTest, GlobalFontsAreMarkedAndTheStandardFontHasItsText) {
  const auto pGlobal = Font(&global, 3, u"Arial");
  const auto pOwn = Font(&own, 3, u"Arial");
  const auto pUnnamed = Font(&own, 7, u"");
  // Both fonts have the number 3 and the same name, so only their project accounts for the "g(3)".
  // An empty name is replaced by sample letters, and a null pointer stands for the standard font.
  EXPECT_EQ(CFontComboBox::ItemText(pGlobal.get()), CString(u"g(3) - Arial"));
  EXPECT_EQ(CFontComboBox::ItemText(pOwn.get()), CString(u"3 - Arial"));
  EXPECT_EQ(CFontComboBox::ItemText(pUnnamed.get()), CString(u"7 - ABCDEFG"));
  EXPECT_EQ(CFontComboBox::ItemText(nullptr), CString(u"Standard font"));
}

TEST_F(FontComboTest, ANumberSelectsItsFirstFontFromItemOneOnElseTheStandardFont) {
  mainframe_test::DlgTemplate t(u"Fonts");
  // 0x0085 is the class atom for a combo box in a dialog template, and 10 is the id that
  // SubclassDlgItem looks for below.
  t.Add(0x0085, 10, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 5, 5, 100, 80);
  CDialog dlg;
  ASSERT_TRUE(dlg.CreateIndirect(t.Get()));
  CFontComboBox combo;
  ASSERT_TRUE(combo.SubclassDlgItem(10, &dlg));
  const auto pFive = Font(&own, 5, u"Tahoma");
  const auto pThree = Font(&global, 3, u"Arial");
  // Item 0 gets no font pointer and so stands for the standard font. Font 5 becomes item 1 and
  // font 3 item 2.
  combo.AddString(u"");
  for (CSchrift* pFont : {pFive.get(), pThree.get()}) combo.SetItemDataPtr(combo.AddString(u"x"), pFont);
  combo.SelectNumber(3);
  EXPECT_EQ(combo.GetCurSel(), 2);
  EXPECT_EQ(combo.GetSelectedFont(), pThree.get());
  combo.SelectNumber(9);
  EXPECT_EQ(combo.GetCurSel(), 0);
  EXPECT_EQ(combo.GetSelectedFont(), nullptr);
  // The number asked for is kept although no font has it and the selection fell back to item 0.
  EXPECT_EQ(combo.GetNumber(), 9);

  COMPAREITEMSTRUCT compare{};
  compare.itemData1 = reinterpret_cast<ULONG_PTR>(pFive.get());
  compare.itemData2 = reinterpret_cast<ULONG_PTR>(pThree.get());
  // A positive result sorts the first item after the second: 5 comes after 3, although 3 belongs
  // to the global project.
  EXPECT_GT(combo.CompareItem(&compare), 0);
  compare.itemData2 = 0;  // the standard font comes first
  EXPECT_GT(combo.CompareItem(&compare), 0);
  // Detaches the object from the window while the dialog still exists.
  combo.UnsubclassWindow();
  dlg.DestroyWindow();
}

}  // namespace
