// The recipe dialogs on the headless display: the name dialog's checks, the recipe file chooser,
// and the recipe sheet's pages working on a copy that only "Save" stores.
#include "vynor/Rezeptur/RezeptSheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../MainFrame/tests/DialogTesting.h"
#include "MsgBoxTesting.h"
#include "RezepturTesting.h"
#include "qvtools/QV_FileSystem.h"
#include "platform/ui.h"
#include "vynor/Rezeptur/RezeptNameDlg.h"
#include "vynor/Rezeptur/RezepturTexts.h"

namespace {

using mainframe_test::Script;
using msgbox_test::Operator;

// Answers the recipe name dialog with the name.
std::function<void(HWND)> EnterName(std::u16string name) {
  // The name is captured by value because the returned function runs later, when the dialog is up
  // and the argument of this call is gone.
  return [name](HWND dlg) {
    ::SetWindowText(::GetDlgItem(dlg, IDC_REZEPT_NAME), name.c_str());
    msgbox_test::Click(::GetDlgItem(dlg, IDOK));
  };
}

// Label by which the operator recognises the name dialog.
constexpr char16_t kNameLabel[] = u"New recipe name:";

class RezeptSheetTest : public rezeptur_test::RezepturTest {
 protected:
  // Added out of order, so that the lists can show their sorting: A1, A10, B. The recipes exist in
  // this manager only; a test that needs them in the file has to store them first.
  RezeptSheetTest() {
    plant.ReadSettings(TRUE);
    for (const char16_t* pszName : {u"B", u"A10", u"A1"}) verw.AddRecipe(Recipe(plant, pszName, {{&level, 40.0}}));
  }

  // The names of the working copy's recipes, in name order.
  static std::vector<std::u16string> Names(const CRezepturVerw& recipes) {
    std::vector<std::u16string> names;
    recipes.ForEachRecipe([&](const CRezeptur& rezeptur) { names.emplace_back(rezeptur.GetName().GetString()); });
    return names;
  }
  static std::vector<std::u16string> Entries(HWND hList) {
    std::vector<std::u16string> entries;
    const int nCount = static_cast<int>(::SendMessage(hList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < nCount; ++i) {
      // LB_GETTEXT is told no buffer size, so an entry must fit into 127 characters plus the
      // terminator. The name dialog's limit of 50 keeps well below that.
      char16_t text[128] = {};
      ::SendMessage(hList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      entries.emplace_back(text);
    }
    return entries;
  }
  // Gives -1 when nothing is selected.
  static int Selected(HWND hList) { return static_cast<int>(::SendMessage(hList, LB_GETCURSEL, 0, 0)); }
  // SendMessage returns only after the button's handler is done. If the handler opens a modal
  // dialog, the operator answering it must exist before this call.
  static void Press(CWnd& page, int nId) {
    ::SendMessage(page.m_hWnd, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, nId)));
  }
  // The values page is the last tab with or without the selection page in front of it, so this
  // reads its title in both forms of the sheet.
  static std::u16string LastTab(CRezeptSheet& sheet) {
    CTabCtrl* pTab = sheet.GetTabControl();
    char16_t text[128] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 128;
    pTab->GetItem(pTab->GetItemCount() - 1, &item);
    return text;
  }
  // Runs the sheet; the step runs inside it and ends it.
  static INT_PTR Run(CRezeptSheet& sheet, std::function<void()> step) {
    // The script must be set up before DoModal, which blocks until the sheet closes. A step that
    // does not end the sheet would keep the test from going on.
    Script script({std::move(step)});
    return sheet.DoModal();
  }

  projekt_test::Display display;
  CProjektRT& plant = Projekt();
  CVariableRT& level = Variable(plant, 7, u"Level", 0.0, 100.0, QV_TYPE_REAL, 2);
  CRezepturVerw verw{&plant};
};

}  // namespace

// The same dialog object goes through three attempts: an empty name, the name of another recipe
// and finally its own. The first two must leave it open.
TEST_F(RezeptSheetTest, TheNameDialogRefusesAnEmptyNameAndAnotherRecipesNameButKeepsItsOwn) {
  verw.AddRecipe(Recipe(plant, u"MIX", {}));
  verw.AddRecipe(Recipe(plant, u"Mix", {}));
  // The last argument is the name the recipe has now. It lets the dialog accept Mix at the end
  // although the manager already holds a recipe of that name.
  CRezeptNameDlg dlg(IDS_RECIPE_CHANGE_TITLE, &plant, nullptr, &verw, u"Mix");
  dlg.SetPasswordLevel(5);
  std::u16string caption;
  // Start values that differ from the expected ones, so a script that never ran shows up in the
  // checks below.
  int nLevels = 0, nLevel = -1, nLimit = 0;
  bool bEmptyRefused = false, bTakenRefused = false;
  Script script({[&] {
    HWND hDlg = dlg.m_hWnd;
    caption = msgbox_test::Text(hDlg);
    nLevels = static_cast<int>(::SendDlgItemMessage(hDlg, IDC_REZEPT_LEVEL, CB_GETCOUNT, 0, 0));
    nLevel = static_cast<int>(::SendDlgItemMessage(hDlg, IDC_REZEPT_LEVEL, CB_GETCURSEL, 0, 0));
    nLimit = static_cast<int>(::SendDlgItemMessage(hDlg, IDC_REZEPT_NAME, EM_GETLIMITTEXT, 0, 0));
    EXPECT_EQ(::GetDlgItem(hDlg, 9), nullptr) << "the help button is gone";
    ::SetDlgItemText(hDlg, IDC_REZEPT_NAME, u"");
    {
      Operator refusal(u"No recipe name selected!", nullptr, msgbox_test::ClickButton(IDOK));
      ::SendMessage(hDlg, WM_COMMAND, IDOK, 0);
      // The window must still exist after the refusal: the message alone would not prove that OK
      // left the dialog open.
      bEmptyRefused = refusal.found() && ::IsWindow(hDlg);
    }
    ::SetDlgItemText(hDlg, IDC_REZEPT_NAME, u"MIX");
    {
      Operator refusal(u"The recipe name 'MIX' already exists!\n\nPlease use a different, unique recipe name.", nullptr,
                       msgbox_test::ClickButton(IDOK));
      ::SendMessage(hDlg, WM_COMMAND, IDOK, 0);
      bTakenRefused = refusal.found() && ::IsWindow(hDlg);
    }
    ::SetDlgItemText(hDlg, IDC_REZEPT_NAME, u"Mix");
    ::SendDlgItemMessage(hDlg, IDC_REZEPT_LEVEL, CB_SETCURSEL, 7, 0);
    ::SendMessage(hDlg, WM_COMMAND, IDOK, 0);
  }});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(caption, u"Change recipe");
  // Levels 0 to 127, so that the index in the box equals the level: the preset 5 is entry 5, and
  // choosing entry 7 returns level 7.
  EXPECT_EQ(nLevels, 128);
  EXPECT_EQ(nLevel, 5);
  EXPECT_EQ(nLimit, 50);
  EXPECT_TRUE(bEmptyRefused);
  EXPECT_TRUE(bTakenRefused) << "names differ in case only and still clash";
  EXPECT_EQ(dlg.m_strName, CString(u"Mix"));
  EXPECT_EQ(dlg.GetPasswordLevel(), 7);
}

TEST_F(RezeptSheetTest, AChosenFileInTheExportFolderComesBackAsItsBareName) {
  // Two files of the same name in different folders, so that only the folder can decide between
  // bare name and full path.
  root.write("Plant/R1.txt", "x");
  root.write("Other/R1.txt", "x");
  // The path loses its folder only if that is the export folder, here the project's own. PLANT
  // shows that the comparison ignores case; the file in Other keeps its full path, since its bare
  // name would point to the wrong file.
  struct Fall {
    const char16_t* pszTyped;
    const char16_t* pszPath;
  } const faelle[] = {{u"R1.txt", u"R1.txt"}, {u"\\Other\\R1.txt", u"\\Other\\R1.txt"}, {u"\\PLANT\\R1.txt", u"R1.txt"}};
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(fall.pszTyped));
    CString path = u"unchanged";
    Script script({[&] {
      // The chooser's dialog object is created inside the called function, so the script can reach
      // it only as the active window.
      HWND hDlg = ::GetActiveWindow();
      ::SetDlgItemText(hDlg, vyn::kFileNameId, fall.pszTyped);
      ::SendMessage(hDlg, WM_COMMAND, IDOK, 0);
    }});
    EXPECT_TRUE(ChooseRecipeFile(nullptr, &plant, path, FALSE));
    EXPECT_EQ(path, CString(fall.pszPath));
  }
  // Cancel must return FALSE and leave the caller's string alone, which the preset text makes
  // visible.
  CString path = u"unchanged";
  Script cancel({[] { ::SendMessage(::GetActiveWindow(), WM_COMMAND, IDCANCEL, 0); }});
  EXPECT_FALSE(ChooseRecipeFile(nullptr, &plant, path, FALSE));
  EXPECT_EQ(path, CString(u"unchanged"));
}

// All steps run in one session of the sheet and note what they see; the checks follow after it has
// closed. Only the last one looks at the project's manager, which the steps must not have touched.
TEST_F(RezeptSheetTest, TheSelectionPageWorksOnTheCopyAndCloseLeavesTheProjectsRecipesAsTheyWere) {
  RezeptDlgRequest request;
  request.dwWithSelection = 1;
  CRezeptSheet sheet(nullptr, verw, &request);
  // The page object exists from the sheet's construction on, but its window and controls only
  // while the sheet runs, so the list handle is fetched inside the step.
  CRezeptWahlPage& page = *sheet.GetSelectionPage();
  std::vector<std::u16string> entries, afterNew, afterDelete;
  CString current, afterUp;
  bool bNamed = false, bDeleted = false, bNoneAsked = false;
  std::u16string tab;
  int nValueRows = -1;
  EXPECT_EQ(Run(sheet, [&] {
              HWND hList = ::GetDlgItem(page.m_hWnd, IDC_REZEPT_LIST);
              entries = Entries(hList);
              current = sheet.GetCurrentName();
              // Down goes from A1 to A10 and Up back again, so the current name must be A1 once
              // more.
              Press(page, IDC_REZEPT_DOWN);
              Press(page, IDC_REZEPT_UP);
              afterUp = sheet.GetCurrentName();
              {
                // Each operator lives in a block of its own, so that it is gone before the next
                // one waits for a different dialog.
                Operator name(kNameLabel, nullptr, EnterName(u"New1"));
                Press(page, IDC_REZEPT_NEW);
                bNamed = name.found();
              }
              afterNew = Entries(hList);
              {
                // Entry 0 is A1, as the question confirms. The selection is set by message, so
                // Delete has to take the recipe from the list's state at the time it is pressed.
                Operator question(u"Do you really want to delete recipe 'A1'?", nullptr, msgbox_test::ClickButton(IDYES));
                ::SendMessage(hList, LB_SETCURSEL, 0, 0);
                Press(page, IDC_REZEPT_DELETE);
                bDeleted = question.found();
              }
              afterDelete = Entries(hList);
              ::SendMessage(hList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
              {
                // With the selection removed the page must give this message instead of opening
                // the name dialog.
                Operator none(u"No recipe available for the operation!", nullptr, msgbox_test::ClickButton(IDOK));
                Press(page, IDC_REZEPT_CHANGE);
                bNoneAsked = none.found();
              }
              ::SendMessage(hList, LB_SETCURSEL, 1, 0);
              ::SendMessage(page.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_REZEPT_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(hList));
              // LB_SETCURSEL sends no notification, so LBN_SELCHANGE is sent by hand above. It
              // makes entry 1, now B, the current recipe whose value and name the second page
              // shows.
              sheet.SetActivePage(1);
              nValueRows = sheet.GetValuesPage().GetList().GetItemCount();
              tab = LastTab(sheet);
              ::SendMessage(sheet.m_hWnd, WM_COMMAND, IDCANCEL, 0);
            }),
            IDCANCEL);
  EXPECT_EQ(entries, (std::vector<std::u16string>{u"A1", u"A10", u"B"}));
  EXPECT_EQ(current, CString(u"A1")) << "an empty request name takes the first entry";
  EXPECT_EQ(afterUp, CString(u"A1"));
  EXPECT_TRUE(bNamed);
  EXPECT_EQ(afterNew, (std::vector<std::u16string>{u"A1", u"A10", u"B", u"New1"}));
  EXPECT_TRUE(bDeleted);
  EXPECT_EQ(afterDelete, (std::vector<std::u16string>{u"A10", u"B", u"New1"}));
  EXPECT_TRUE(bNoneAsked);
  EXPECT_EQ(nValueRows, 1);
  EXPECT_EQ(tab, u"Variables - B");
  EXPECT_EQ(Names(verw), (std::vector<std::u16string>{u"A1", u"A10", u"B"})) << "Close keeps the project's recipes";
}

// The values page is opened on B before B is deleted, so that it holds a recipe which then goes
// away. It must not keep that pointer when it is shown again.
TEST_F(RezeptSheetTest, SaveStoresTheRenamedRecipeAndTheValuesPageLetsGoOfADeletedOne) {
  RezeptDlgRequest request;
  request.dwWithSelection = 1;
  // Copies two characters: the letter and its terminator.
  std::copy_n(u"B", 2, request.szRecipeName);
  CRezeptSheet sheet(nullptr, verw, &request);
  CRezeptWahlPage& page = *sheet.GetSelectionPage();
  int nRowsBefore = -1, nRowsAfter = -1;
  // Neither null nor a real address, and never dereferenced: only if the step has read the page
  // can it become null.
  CRezeptur* pShownAfter = reinterpret_cast<CRezeptur*>(1);
  EXPECT_EQ(Run(sheet, [&] {
              HWND hList = ::GetDlgItem(page.m_hWnd, IDC_REZEPT_LIST);
              // The sorted list is A1, A10, B, which puts B at index 2.
              EXPECT_EQ(Selected(hList), 2) << "the request's recipe is selected";
              sheet.SetActivePage(1);
              nRowsBefore = sheet.GetValuesPage().GetList().GetItemCount();
              sheet.SetActivePage(0);
              {
                Operator question(u"Do you really want to delete recipe 'B'?", nullptr, msgbox_test::ClickButton(IDYES));
                Press(page, IDC_REZEPT_DELETE);
              }
              // The sheet's current name now names no recipe.
              sheet.SetCurrentName(u"B");
              sheet.SetActivePage(1);
              // A name that matches no recipe has to empty the list, since its rows refer to
              // values of the deleted recipe.
              nRowsAfter = sheet.GetValuesPage().GetList().GetItemCount();
              pShownAfter = sheet.GetValuesPage().GetRecipe();
              sheet.SetActivePage(0);
              ::SendMessage(hList, LB_SETCURSEL, 0, 0);
              {
                // Entry 0 is A1, so this renames A1 to Z.
                Operator name(kNameLabel, nullptr, EnterName(u"Z"));
                Press(page, IDC_REZEPT_CHANGE);
              }
              ::SendMessage(sheet.m_hWnd, WM_COMMAND, IDOK, 0);
            }),
            IDOK);
  EXPECT_EQ(nRowsBefore, 1);
  EXPECT_EQ(nRowsAfter, 0);
  EXPECT_EQ(pShownAfter, nullptr);
  // A fresh manager reads the file, so the names come from what was stored: A1 has become Z, B is
  // gone, and A10 sorts in front.
  CRezepturVerw stored(&plant);
  ASSERT_TRUE(stored.LoadSave(FALSE));
  EXPECT_EQ(Names(stored), (std::vector<std::u16string>{u"A10", u"Z"}));
  EXPECT_EQ(Names(verw), (std::vector<std::u16string>{u"A1", u"A10", u"B"})) << "the sheet changed only its copy";
}

// Without the selection page the request's name alone decides what is shown. An unknown name gives
// an empty list, but the tab still carries it.
TEST_F(RezeptSheetTest, WithoutTheSelectionPageTheValuesPageShowsTheRequestsRecipeOrNothing) {
  struct Fall {
    const char16_t* pszName;
    int nRows;
    std::u16string tab;
  } const faelle[] = {{u"A10", 1, u"Variables - A10"}, {u"Nope", 0, u"Variables - Nope"}};
  for (const Fall& fall : faelle) {
    RezeptDlgRequest request;
    // The length leaves out the terminator, so the name ends at the zero characters that a new
    // request holds in the rest of the array.
    std::copy_n(fall.pszName, std::char_traits<char16_t>::length(fall.pszName), request.szRecipeName);
    CRezeptSheet sheet(nullptr, verw, &request);
    int nRows = -1;
    std::u16string tab, save, send;
    EXPECT_EQ(Run(sheet, [&] {
                // The missing page is reported as null, so callers have to check before they
                // dereference it.
                EXPECT_EQ(sheet.GetSelectionPage(), nullptr);
                nRows = sheet.GetValuesPage().GetList().GetItemCount();
                tab = LastTab(sheet);
                save = msgbox_test::Text(::GetDlgItem(sheet.m_hWnd, IDOK));
                // The button with the property sheet's Apply id serves as Send. It ends the sheet,
                // and DoModal then returns the same value as for Close.
                send = msgbox_test::Text(::GetDlgItem(sheet.m_hWnd, ID_APPLY_NOW));
                ::SendMessage(sheet.m_hWnd, WM_COMMAND, ID_APPLY_NOW, 0);
              }),
              IDCANCEL)
        << "Send closes like Close";
    EXPECT_EQ(nRows, fall.nRows);
    EXPECT_EQ(tab, fall.tab);
    EXPECT_EQ(save, u"Save");
    EXPECT_EQ(send, u"Send");
  }
}

TEST_F(RezeptSheetTest, OpenRecipeDialogReloadsTheRecipesAndHandsBackTheChosenName) {
  // Writes the three recipes to the file, from which the project's own manager, created empty
  // below, has to load them.
  ASSERT_TRUE(verw.LoadSave(TRUE));
  auto* pProjectVerw = new CRezepturVerw(&plant);
  plant.SetRezepturVerw(pProjectVerw);
  RezeptDlgRequest request;
  request.dwWithSelection = 1;
  request.pProjekt = &plant;
  bool bShown = false;
  Script script({[&] {
    HWND hSheet = ::GetActiveWindow();
    // Counted while the dialog is open: three recipes at this moment mean that loading came before
    // showing.
    bShown = pProjectVerw->GetRecipeCount() == 3;
    ::SendMessage(hSheet, WM_COMMAND, IDOK, 0);
  }});
  EXPECT_TRUE(OpenRecipeDialog(nullptr, &request));
  EXPECT_TRUE(bShown) << "the manager was filled before the dialog";
  // The request came with an empty name; the sheet took the first entry, and OK wrote it back into
  // the request.
  EXPECT_EQ(std::u16string(request.szRecipeName), u"A1");
  EXPECT_EQ(pProjectVerw->GetRecipeCount(), 3);
  // Detached before it is deleted, so that the project never holds a dangling pointer. The project
  // does not own the manager; the test has to delete it.
  plant.SetRezepturVerw(nullptr);
  delete pProjectVerw;

  // The project is now without a manager, and the call must fail before any dialog opens: no
  // script is waiting to close one.
  RezeptDlgRequest without;
  without.pProjekt = &plant;
  EXPECT_FALSE(OpenRecipeDialog(nullptr, &without)) << "no recipe manager";
}

// One recipe makes the full round: B is exported, deleted from the copy and brought back from the
// file, so its return proves both directions.
TEST_F(RezeptSheetTest, CopyExportAndImportWorkOnTheCopyAndItsExportFolder) {
  RezeptDlgRequest request;
  request.dwWithSelection = 1;
  CRezeptSheet sheet(nullptr, verw, &request);
  CRezeptWahlPage& page = *sheet.GetSelectionPage();
  // The path is worked out by the project's manager, whereas the copy does the exporting: both
  // must agree on the folder for the file to be found.
  const CString exported = verw.RecipeFilePath(u"B.txt", FALSE);
  std::vector<std::u16string> afterCopy, afterDelete, afterImport;
  int nAfterCopy = -1;
  bool bExported = false;
  std::u16string proposed;
  EXPECT_EQ(Run(sheet, [&] {
              HWND hList = ::GetDlgItem(page.m_hWnd, IDC_REZEPT_LIST);
              {
                // The first function reads the proposed name before the second overwrites it with
                // C.
                Operator name(
                    kNameLabel, [&](HWND dlg) { proposed = msgbox_test::Text(::GetDlgItem(dlg, IDC_REZEPT_NAME)); },
                    EnterName(u"C"));
                Press(page, IDC_REZEPT_COPY);
              }
              afterCopy = Entries(hList);
              nAfterCopy = Selected(hList);
              ::SendMessage(hList, LB_SETCURSEL, 2, 0);
              // Export asks nothing, so no operator is needed: the file gets its name from the
              // selected recipe, B.txt for B.
              Press(page, IDC_REZEPT_EXPORT);
              bExported = QV_FileSystem::FileExists(exported) != 0;
              {
                // B has to be gone from the copy first, otherwise its presence after the import
                // would prove nothing.
                Operator question(u"Do you really want to delete recipe 'B'?", nullptr, msgbox_test::ClickButton(IDYES));
                Press(page, IDC_REZEPT_DELETE);
              }
              afterDelete = Entries(hList);
              {
                // Only the bare name is typed, so the file must be looked for in the export
                // folder, where the export has just put it.
                Operator file(u"File &name:", nullptr, [](HWND dlg) {
                  ::SetDlgItemText(dlg, vyn::kFileNameId, u"B.txt");
                  msgbox_test::Click(::GetDlgItem(dlg, IDOK));
                });
                Press(page, IDC_REZEPT_IMPORT);
              }
              afterImport = Entries(hList);
              ::SendMessage(sheet.m_hWnd, WM_COMMAND, IDCANCEL, 0);
            }),
            IDCANCEL);
  EXPECT_EQ(proposed, u"Copy 1 of A1");
  EXPECT_EQ(afterCopy, (std::vector<std::u16string>{u"A1", u"A10", u"B", u"C"}));
  // The copy C is added at index 3, but the selection does not move to it and stays on A1 at index
  // 0.
  EXPECT_EQ(nAfterCopy, 0) << "the selection stays at the index selected before";
  EXPECT_TRUE(bExported);
  EXPECT_EQ(afterDelete, (std::vector<std::u16string>{u"A1", u"A10", u"C"}));
  EXPECT_EQ(afterImport, (std::vector<std::u16string>{u"A1", u"A10", u"B", u"C"}));
  // Copying, deleting and importing all happened in the sheet's copy, which Close discards; only
  // the exported file remains.
  EXPECT_EQ(Names(verw), (std::vector<std::u16string>{u"A1", u"A10", u"B"}));
}
