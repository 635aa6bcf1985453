// The archive tree in the archive selections on the headless display: the archives under the
// root, follow-up archives below their source, pictures, the two-character search, and OK; the
// revision screen's selection and its filter page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../MainFrame/tests/DialogTesting.h"
#include "../../Projekt/tests/ProjektTesting.h"
#include "vynor/Archiv/ArchivTexts.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/ArchivFilterPage.h"
#include "vynor/Archiv/ArvAuswahlDlg.h"
#include "vynor/Archiv/ArvSelectDlg.h"
#include "vynor/Archiv/QV_ArchEditFilter.h"
#include "vynor/MainFrame/vynOrSheet.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Archiv/QV_VarArv.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

using mainframe_test::Script;

// Five archives cover the tree's cases: a follow-up archive, the kinds with different pictures,
// and one that refers to itself. The manager is built with the project's address and is declared
// after it, so it is destroyed first. The display comes before both because the dialogs need it.
class ArvSelect : public ::testing::Test {
 protected:
  ArvSelect() : verw(&projekt) {
    // SR names FA and XX as follow-ups, but no archive XX is added, so the tree has to pass over
    // that name.
    Add(u"SR", u"Ramp", 0x01, {u"FA", u"XX"});
    Add(u"FA", u"Average", 0x01, {}, u"SR");
    Add(u"EV", u"Events", 0x03, {});
    Add(u"SP", u"Spontaneous", 0x02, {});
    // Naming itself as its follow-up archive.
    Add(u"ZZ", u"Loop", 0x00, {u"ZZ"});
  }
  // The project must let go of the manager while both still exist, since the manager member is
  // destroyed before the project.
  ~ArvSelect() override { projekt.SetArchivVerw(nullptr); }

  // The archive is handed to the manager and not deleted here. A source is entered twice, as the
  // short name and in the list of linked archives.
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
    // Calls itself for the children with two more blanks of indent, so the expected lists show the
    // nesting by their leading blanks.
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
  // Set before the dialog is built, because the tree takes its archives from the project's
  // manager. The test without a manager leaves this out.
  projekt.SetArchivVerw(&verw);
  QV_CArchiv* pPreselected = verw.FindArchiv(u"SR");
  CArvSelectDlg dlg(&projekt, CArvTreeCtrl::kArchiveSelection, pPreselected);
  std::vector<std::string> items;
  CString strCaption;
  CString strSelected;
  CString strFound;
  bool bOptionShown = true;
  int nImages = 0;
  // The steps run while DoModal is active, the time in which the dialog's windows exist. Results
  // are therefore copied into locals and checked after it returns.
  Script script({[&] {
    CArvTreeCtrl& tree = dlg.GetTree();
    items = Items(tree);
    if (CImageList* pImages = tree.GetImageList(TVSIL_NORMAL)) nImages = pImages->GetImageCount();
    dlg.GetWindowText(strCaption);
    strSelected = tree.GetItemText(tree.GetSelectedItem());
    // Only FA of FA123 is used for the search, and starting at the root it also reaches the
    // archive nested below SR.
    strFound = tree.GetItemText(tree.FindArchiveItem(tree.GetRootItem(), u"FA123"));
    bOptionShown = ::IsWindowVisible(::GetDlgItem(dlg.m_hWnd, IDC_ARV_SELECT_OPTION_1)) != FALSE;
    // The short name is enough here although the item's text is EV - Events.
    tree.SelectItem(tree.FindChildByText(tree.GetRootItem(), u"EV", TRUE));
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
  }});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // Siblings are sorted by text, not by the order they were added. FA appears below SR and not
  // again under the root, and ZZ has no child although it names itself, which would otherwise nest
  // without end.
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
    // The root stands for no archive, so OK closes the dialog with an empty result.
    tree.SelectItem(tree.GetRootItem());
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
  }});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(items, (std::vector<std::string>{"Historian 2"}));
  EXPECT_EQ(dlg.GetResult().GetCount(), 0);
}

}  // namespace

namespace {

bool Enabled(CWnd& parent, int nId) { return ::IsWindowEnabled(::GetDlgItem(parent.m_hWnd, nId)) != FALSE; }
// IsWindowVisible also gives false when a parent is hidden, so this is meaningful only while the
// dialog itself is on screen.
bool Shown(CWnd& parent, int nId) { return ::IsWindowVisible(::GetDlgItem(parent.m_hWnd, nId)) != FALSE; }

// The revision screen's selection: the filter's archive preselected, the choice written into
// the filter with the sort order, the name and the backup flag.
TEST_F(ArvSelect, TheRevisionSelectionWritesTheChosenArchiveIntoTheFilter) {
  projekt.SetArchivVerw(&verw);
  // An archive without variables is not taken into the filter; one with variables is.
  verw.FindArchiv(u"EV")->AddTail(new QV_CVarArv(&projekt));
  QV_CArchEditFilter filter(&projekt);
  // The filter's title holds the archive's short name and decides which item is preselected.
  filter.m_strTitel = u"SP";
  filter.m_strName = u"Tank";
  filter.m_nFormat = 1;
  CArvAuswahlDlg dlg(&projekt);
  dlg.m_pFilter = &filter;
  CString strSelected;
  // The flags start as the opposite of what is expected, so a script step that never ran fails the
  // test.
  bool bNameEnabled = true;
  bool bHelpShown = true;
  bool bBackupShown = true;
  int nFormat = -1;
  Script script({[&] {
                   CArvTreeCtrl& tree = dlg.GetTree();
                   strSelected = tree.GetItemText(tree.GetSelectedItem());
                   bNameEnabled = Enabled(dlg, IDC_ARV_AUSWAHL_NAME);
                   bHelpShown = Shown(dlg, IDC_ARV_AUSWAHL_HELP);
                   bBackupShown = Shown(dlg, IDC_ARV_AUSWAHL_BACKUP);
                   // Sort order 1 in the filter must arrive as the checked variable button.
                   nFormat = ::IsDlgButtonChecked(dlg.m_hWnd, IDC_ARV_AUSWAHL_VARIABLE) == BST_CHECKED ? 1 : 0;
                   tree.SelectItem(tree.FindArchiveItem(tree.GetRootItem(), u"EV"));
                 },
                 [&] {
                   ::CheckRadioButton(dlg.m_hWnd, IDC_ARV_AUSWAHL_TIME, IDC_ARV_AUSWAHL_UNSORTED,
                                      IDC_ARV_AUSWAHL_UNSORTED);
                   dlg.SendMessage(WM_COMMAND, IDOK, 0);
                 }});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(strSelected, CString(u"SP - Spontaneous"));
  EXPECT_FALSE(bNameEnabled);
  EXPECT_FALSE(bHelpShown);
  EXPECT_FALSE(bBackupShown);
  EXPECT_EQ(nFormat, 1);
  EXPECT_EQ(filter.m_strTitel, CString(u"EV"));
  // The unsorted button is stored as 2.
  EXPECT_EQ(filter.m_nFormat, 2);
  // The name field is disabled in this dialog, and the filter's name has to survive OK unchanged.
  EXPECT_EQ(filter.m_strName, CString(u"Tank"));
}

// "all entries" and "Delete selection" switch the criteria off; accepting gives neither
// derived criterion.
TEST_F(ArvSelect, TheFilterPageEnablesItsCriteriaOnlyWithoutAllEntriesAndDeletion) {
  projekt.SetArchivVerw(&verw);
  QV_CArchEditFilter filter(&projekt);
  filter.m_strTitel = u"SR";
  filter.m_nAllEntries = 0;
  // The value criterion is on at the start, which is why the minimum field is enabled in the first
  // reading.
  filter.m_nValue = 1;
  filter.m_dMinValue = -5;
  filter.m_dMaxValue = 5;
  CvynOrSheet sheet(&projekt, u"Filter");
  CArchivFilterPage page(&projekt, &filter);
  sheet.AddPage(&page);
  // One reading of the controls that depend on the check boxes, taken before the click, after
  // checking and after unchecking.
  struct State {
    bool bChannels, bStates, bValue, bMin, bDelete;
  };
  State before{}, all{}, cleared{};
  const auto read = [&](State& state) {
    state = {Enabled(page, IDC_ARCHIV_FILTER_CHANNELS), Enabled(page, IDC_ARCHIV_FILTER_STATES),
             Enabled(page, IDC_ARCHIV_FILTER_VALUE), Enabled(page, IDC_ARCHIV_FILTER_MIN),
             Enabled(page, IDC_ARCHIV_FILTER_DELETE)};
  };
  Script script({[&] {
                   read(before);
                   ::CheckDlgButton(page.m_hWnd, IDC_ARCHIV_FILTER_ALL, BST_CHECKED);
                   // CheckDlgButton changes the mark but sends no notification, so the click
                   // message is sent by hand to run the page's handler.
                   page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ARCHIV_FILTER_ALL, BN_CLICKED),
                                    reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, IDC_ARCHIV_FILTER_ALL)));
                   read(all);
                   ::CheckDlgButton(page.m_hWnd, IDC_ARCHIV_FILTER_ALL, BST_UNCHECKED);
                   page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ARCHIV_FILTER_ALL, BN_CLICKED),
                                    reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, IDC_ARCHIV_FILTER_ALL)));
                   read(cleared);
                   ::CheckDlgButton(page.m_hWnd, IDC_ARCHIV_FILTER_ALL, BST_CHECKED);
                 },
                 [&] { sheet.SendMessage(WM_COMMAND, IDOK, 0); }});
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_TRUE(before.bChannels && before.bStates && before.bValue && before.bMin && before.bDelete);
  EXPECT_FALSE(all.bChannels || all.bStates || all.bValue || all.bMin);
  EXPECT_FALSE(all.bDelete);
  // The click cleared the value criterion: its fields stay off.
  EXPECT_TRUE(cleared.bChannels && cleared.bValue && !cleared.bMin);
  EXPECT_FALSE(page.m_bVarCriterion);
  EXPECT_FALSE(page.m_bStatusCriterion);
  // The list of selected variables exists but is empty, which is what makes the variable criterion
  // false.
  ASSERT_NE(filter.FindSelVars(), nullptr);
  EXPECT_EQ(filter.FindSelVars()->GetCount(), 0);
  // The last step checked the box again without a click message, so the 1 for all entries comes
  // from the box's state as read when the sheet closed.
  page.TakeInto(filter);
  EXPECT_EQ(filter.m_nAllEntries, 1);
  EXPECT_EQ(filter.m_nValue, 0);
}

}  // namespace
