// The archive tree in the archive selection on the headless display: the archives under the
// root, follow-up archives below their source, pictures, the two-character search, and OK.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../MainFrame/tests/DialogTesting.h"
#include "../../Projekt/tests/ProjektTesting.h"
#include "vynor/Archiv/ArchivTexts.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/ArvSelectDlg.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

using mainframe_test::Script;

class ArvSelect : public ::testing::Test {
 protected:
  ArvSelect() : verw(&projekt) {
    Add(u"SR", u"Ramp", 0x01, {u"FA", u"XX"});
    Add(u"FA", u"Average", 0x01, {}, u"SR");
    Add(u"EV", u"Events", 0x03, {});
    Add(u"SP", u"Spontaneous", 0x02, {});
    // Naming itself as its follow-up archive.
    Add(u"ZZ", u"Loop", 0x00, {u"ZZ"});
  }
  ~ArvSelect() override { projekt.SetArchivVerw(nullptr); }

  QV_CArchiv* Add(const char16_t* pszName, const char16_t* pszLong, BYTE nCyclic,
                  std::vector<const char16_t*> followUps, const char16_t* pszSource = nullptr) {
    auto* pArchiv = new QV_CArchiv(&projekt);
    pArchiv->m_strShortName = pszName;
    pArchiv->m_strLongName = pszLong;
    pArchiv->m_nCyclic = nCyclic;
    for (const char16_t* pszFollowUp : followUps) pArchiv->m_FollowUpArchives.AddTail(pszFollowUp);
    if (pszSource != nullptr) {
      pArchiv->m_strSourceShortName = pszSource;
      pArchiv->m_LinkedArchives.AddTail(pszSource);
    }
    verw.AddArchiv(pArchiv);
    return pArchiv;
  }
  // Each item as its text, its picture and its children, depth first.
  static std::vector<std::string> Items(CArvTreeCtrl& tree, HTREEITEM hParent = TVI_ROOT, const std::string& indent = "") {
    std::vector<std::string> items;
    for (HTREEITEM h = tree.GetChildItem(hParent); h != nullptr; h = tree.GetNextSiblingItem(h)) {
      int nImage = 0;
      int nSelected = 0;
      tree.GetItemImage(h, nImage, nSelected);
      items.push_back(indent + vyn::Utf16ToUtf8(tree.GetItemText(h).GetString()) + " " + std::to_string(nImage));
      for (const std::string& child : Items(tree, h, indent + "  ")) items.push_back(child);
    }
    return items;
  }

  projekt_test::Display display;
  CProjektRT projekt{u"ARV", u"\\ARV\\", FALSE};
  CArchivVerw verw;
};

TEST_F(ArvSelect, TheTreeShowsTheArchivesUnderTheRootAndOKGivesTheChosenOne) {
  projekt.SetArchivVerw(&verw);
  QV_CArchiv* pPreselected = verw.FindArchiv(u"SR");
  CArvSelectDlg dlg(&projekt, CArvTreeCtrl::kArchiveSelection, pPreselected);
  std::vector<std::string> items;
  CString strCaption;
  CString strSelected;
  CString strFound;
  bool bOptionShown = true;
  int nImages = 0;
  Script script({[&] {
    CArvTreeCtrl& tree = dlg.GetTree();
    items = Items(tree);
    if (CImageList* pImages = tree.GetImageList(TVSIL_NORMAL)) nImages = pImages->GetImageCount();
    dlg.GetWindowText(strCaption);
    strSelected = tree.GetItemText(tree.GetSelectedItem());
    strFound = tree.GetItemText(tree.FindArchiveItem(tree.GetRootItem(), u"FA123"));
    bOptionShown = ::IsWindowVisible(::GetDlgItem(dlg.m_hWnd, IDC_ARV_SELECT_OPTION_1)) != FALSE;
    tree.SelectItem(tree.FindChildByText(tree.GetRootItem(), u"EV", TRUE));
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
  }});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(items, (std::vector<std::string>{"Historian 2", "  EV - Events 5", "  SP - Spontaneous 4", "  SR - Ramp 3",
                                             "    FA - Average 3", "  ZZ - Loop 3"}));
  EXPECT_EQ(strCaption, CString(u"Archive selection"));
  EXPECT_EQ(strSelected, CString(u"SR - Ramp"));
  EXPECT_EQ(strFound, CString(u"FA - Average"));
  EXPECT_FALSE(bOptionShown);
  EXPECT_EQ(nImages, 6);
  ASSERT_EQ(dlg.GetResult().GetCount(), 1);
  EXPECT_EQ(dlg.GetResult().GetHead(), verw.FindArchiv(u"EV"));
}

TEST_F(ArvSelect, WithoutArchiveManagerOnlyTheRootIsShownAndOKOnItGivesNothing) {
  CArvSelectDlg dlg(&projekt, CArvTreeCtrl::kArchiveSelection, nullptr);
  std::vector<std::string> items;
  Script script({[&] {
    CArvTreeCtrl& tree = dlg.GetTree();
    items = Items(tree);
    tree.SelectItem(tree.GetRootItem());
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
  }});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(items, (std::vector<std::string>{"Historian 2"}));
  EXPECT_EQ(dlg.GetResult().GetCount(), 0);
}

}  // namespace
