// The variable and function pick dialogs on the headless display: the template's controls,
// the listed lines, the arrow buttons, OK and the result lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "VariablenTesting.h"
#include "platform/ui.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/FktAuswahlDlg.h"
#include "vynor/Variablen/VarAuswahlDlg.h"
#include "vynor/Variablen/VariableBase.h"
#include "vynor/vynFunctions/FktListe.h"

namespace {

// Runs the steps one after another on a thread timer while the dialog's modal loop runs.
struct Script {
  std::vector<std::function<void()>> steps;
  std::size_t next = 0;
  UINT_PTR timer = 0;
  // A timer callback gets no pointer to its owner, so the running script is kept here; only one
  // script can run at a time.
  static Script* s_current;
  static void Tick(HWND, UINT, UINT_PTR, DWORD) {
    Script* s = s_current;
    // Ticks after the last step do nothing. The modal loop then goes on until the dialog is
    // closed, so the last step has to close it or DoModal does not return.
    if (s == nullptr || s->next >= s->steps.size()) return;
    // The index moves on before the step runs, so a tick that arrives while a step dispatches
    // messages takes the next step instead of repeating this one.
    s->steps[s->next++]();
  }
  explicit Script(std::vector<std::function<void()>> all) : steps(std::move(all)) {
    // Set before the timer starts, so that the first tick finds the script. The timer has no
    // window and belongs to the thread, so the modal loop of DoModal dispatches it; a script
    // therefore has to exist before DoModal is called on the same thread.
    s_current = this;
    timer = SetTimer(nullptr, 0, 5, &Tick);
  }
  ~Script() {
    KillTimer(nullptr, timer);
    s_current = nullptr;
  }
};
Script* Script::s_current = nullptr;

HWND Item(CWnd& dialog, int nId) { return ::GetDlgItem(dialog.m_hWnd, nId); }

// Sends what a pressed button sends to its dialog. SendMessage returns after the handler has run,
// so the caller can check the effect at once.
void Click(CWnd& dialog, int nId) {
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(Item(dialog, nId)));
}

std::vector<CString> Lines(CWnd& dialog) {
  HWND hList = Item(dialog, IDC_SELECTION_LIST);
  std::vector<CString> lines;
  const int nCount = static_cast<int>(::SendMessage(hList, LB_GETCOUNT, 0, 0));
  for (int n = 0; n < nCount; ++n) {
    const int nLength = static_cast<int>(::SendMessage(hList, LB_GETTEXTLEN, n, 0));
    CString line;
    ::SendMessage(hList, LB_GETTEXT, n, reinterpret_cast<LPARAM>(line.GetBuffer(nLength + 1)));
    line.ReleaseBuffer(nLength);
    lines.push_back(line);
  }
  return lines;
}

std::vector<int> Selected(CWnd& dialog) {
  HWND hList = Item(dialog, IDC_SELECTION_LIST);
  std::vector<int> lines;
  const int nCount = static_cast<int>(::SendMessage(hList, LB_GETCOUNT, 0, 0));
  // LB_GETSEL gives a value above 0 for a selected line, 0 for one that is not selected and the
  // negative LB_ERR on failure.
  for (int n = 0; n < nCount; ++n)
    if (::SendMessage(hList, LB_GETSEL, n, 0) > 0) lines.push_back(n);
  return lines;
}

// Index -1 addresses all lines, so the old selection is cleared before the given lines are added.
void Select(CWnd& dialog, std::vector<int> lines) {
  HWND hList = Item(dialog, IDC_SELECTION_LIST);
  ::SendMessage(hList, LB_SETSEL, FALSE, -1);
  for (int n : lines) ::SendMessage(hList, LB_SETSEL, TRUE, n);
}

class AuswahlDlgTest : public ::testing::Test {
 protected:
  // The order of these members matters: they are destroyed from the last to the first, so vars
  // takes its manager off the project while plant still exists.
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  variablen_test::Installed vars{plant.get()};
  CPtrList result;

  void SetUp() override {
    auto* pDriver = new CTrb(plant.get(), u"PlantSimul2", u"Line 1");
    pDriver->SetDriverId(1);
    vars.verw.AddTrb(pDriver);
    struct Def {
      const char16_t* name;
      const char16_t* tag;
      BYTE code;
    };
    // Codes 21, 11 and 16 belong to no group of the type mask, so Text21, Real11 and Time16 are
    // never listed. The other five are, in an order that differs from the sorted one expected
    // below. No entry has code 5, the only one VARSEL_FLOAT lists, and the test of the empty list
    // depends on that.
    const Def defs[] = {{u"Pump", u"P-1", 1},  {u"Alpha", u"A-7", 3}, {u"Text", u"T", 12},    {u"Text21", u"T2", 21},
                        {u"Real11", u"R", 11}, {u"Flag", u"F", 8},    {u"Counter", u"C", 27}, {u"Time16", u"Z", 16}};
    DWORD dwId = 1;
    for (const Def& def : defs) {
      auto* pVariable = new CVariableBase(plant.get(), dwId++, nullptr, 1, 0, FALSE);
      pVariable->SetName(def.name);
      pVariable->SetTagname(def.tag);
      pVariable->SetDataType(def.code);
      vars.verw.AddVariable(pVariable);
    }
  }
  CVariableBase* Variable(const char16_t* pszName) { return vars.verw.FindVariable(pszName, nullptr, TRUE); }
};

}  // namespace

TEST(VarAuswahlDlgMask, TheTypeMaskListsItsCodesAndNeverTheOthers) {
  const std::vector<std::pair<DWORD, std::vector<int>>> groups = {
      {VARSEL_INT16, {1, 2, 23}}, {VARSEL_INT8, {9, 10}},  {VARSEL_BIT, {8}},     {VARSEL_INT32, {3, 4, 24}},
      {VARSEL_FLOAT, {5}},        {VARSEL_DOUBLE, {6, 7}}, {VARSEL_STRING, {12}}, {VARSEL_INT64, {25, 26, 27}},
  };
  for (int nCode = 0; nCode < 256; ++nCode) {
    SCOPED_TRACE(nCode);
    // 0 stays for a code in no group; such a code is refused even under VARSEL_ALL.
    DWORD dwGroup = 0;
    for (const auto& [dwBit, codes] : groups)
      if (std::find(codes.begin(), codes.end(), nCode) != codes.end()) dwGroup = dwBit;
    const BYTE byCode = static_cast<BYTE>(nCode);
    EXPECT_EQ(CVarAuswahlDlg::IsListed(byCode, VARSEL_ALL), dwGroup != 0);
    if (dwGroup == 0) continue;
    EXPECT_TRUE(CVarAuswahlDlg::IsListed(byCode, dwGroup));
    EXPECT_FALSE(CVarAuswahlDlg::IsListed(byCode, ~dwGroup));
  }
  // The name runs from the leading tab to the next one, or to the end if there is none.
  EXPECT_EQ(CVarAuswahlDlg::ExtractVariableName(u"\tPump\tP-1\tLine 1"), CString(u"Pump"));
  EXPECT_EQ(CVarAuswahlDlg::ExtractVariableName(u"\tLonely"), CString(u"Lonely"));
}

TEST_F(AuswahlDlgTest, TheVariableDialogListsSortedLinesAndReturnsTheChoiceLastFirst) {
  CVarAuswahlDlg dlg(nullptr, plant.get(), &result, VARSEL_ALL);
  std::vector<CString> shown;
  bool bOpenAfterEmptyOk = false;
  Script script({
      [&] {
        // The template's controls at their places and sizes, in dialog units: x, y, cx, cy.
        const std::pair<int, RECT> controls[] = {{IDC_SELECTION_LIST, {5, 5, 235, 141}},
                                                 {IDOK, {275, 5, 50, 20}},
                                                 {IDCANCEL, {275, 30, 50, 20}},
                                                 {IDC_SELECTION_UP, {245, 5, 20, 70}},
                                                 {IDC_SELECTION_DOWN, {245, 75, 20, 70}}};
        for (const auto& [nId, units] : controls) {
          SCOPED_TRACE(nId);
          // MapDialogRect scales all four values as coordinates. The position is therefore mapped
          // by itself and the size from a zero origin, where right and bottom become width and
          // height.
          RECT place{units.left, units.top, units.left, units.top};
          RECT size{0, 0, units.right, units.bottom};
          dlg.MapDialogRect(&place);
          dlg.MapDialogRect(&size);
          RECT actual;
          // A failed ASSERT leaves just this step; the script goes on with the next one.
          ASSERT_TRUE(::GetWindowRect(Item(dlg, nId), &actual));
          ::MapWindowPoints(nullptr, dlg.m_hWnd, reinterpret_cast<POINT*>(&actual), 2);
          EXPECT_EQ(actual.left, place.left);
          EXPECT_EQ(actual.top, place.top);
          EXPECT_EQ(actual.right - actual.left, size.right);
          EXPECT_EQ(actual.bottom - actual.top, size.bottom);
        }
        CString caption;
        dlg.GetWindowText(caption);
        EXPECT_EQ(caption, CString(u"Variable selection"));
        shown = Lines(dlg);
      },
      [&] {
        Click(dlg, IDOK);  // nothing selected: the dialog stays
        bOpenAfterEmptyOk = ::IsWindow(dlg.m_hWnd) != 0;
      },
      [&] {
        // "Alpha" and "Pump" chosen, "Pump" shown below "Alpha".
        Select(dlg, {0, 4});
        ::UpdateWindow(Item(dlg, IDC_SELECTION_LIST));
        // The picture goes to a screenshots folder beside the one that holds the test program.
        std::filesystem::path folder =
            std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(vyn::SaveFramePng((folder / "variable-selection.png").string().c_str()));
        Click(dlg, IDOK);
      },
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(bOpenAfterEmptyOk);
  EXPECT_EQ(shown, (std::vector<CString>{u"\tAlpha\tA-7\tLine 1", u"\tCounter\tC\tLine 1", u"\tFlag\tF\tLine 1",
                                         u"\tPump\tP-1\tLine 1", u"\tText\tT\tLine 1"}));
  ASSERT_EQ(result.GetCount(), 2);
  EXPECT_EQ(result.GetHead(), Variable(u"Text"));
  EXPECT_EQ(result.GetTail(), Variable(u"Alpha"));
}

TEST_F(AuswahlDlgTest, TheArrowsMoveOneSelectionAndCancelLeavesTheResult) {
  result.AddTail(Variable(u"Flag"));  // the list is only appended to
  CVarAuswahlDlg dlg(nullptr, plant.get(), &result, ~static_cast<DWORD>(VARSEL_STRING));
  std::vector<std::vector<int>> seen;
  Script script({
      [&] {
        EXPECT_EQ(Lines(dlg).size(), 4u);  // no strings
        Select(dlg, {0, 2});
        ::SendMessage(Item(dlg, IDC_SELECTION_LIST), LB_SETCARETINDEX, 2, 0);
        Click(dlg, IDC_SELECTION_DOWN);
        seen.push_back(Selected(dlg));
        Click(dlg, IDC_SELECTION_DOWN);  // the last line stays
        seen.push_back(Selected(dlg));
        ::SendMessage(Item(dlg, IDC_SELECTION_LIST), LB_SETCARETINDEX, 0, 0);
        Click(dlg, IDC_SELECTION_UP);  // the first line stays
        seen.push_back(Selected(dlg));
        Click(dlg, IDC_SELECTION_DOWN);
        seen.push_back(Selected(dlg));
        EXPECT_EQ(::GetFocus(), Item(dlg, IDC_SELECTION_LIST));
        Click(dlg, IDCANCEL);
      },
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(seen, (std::vector<std::vector<int>>{{3}, {3}, {0}, {1}}));
  ASSERT_EQ(result.GetCount(), 1);
  EXPECT_EQ(result.GetHead(), Variable(u"Flag"));
}

namespace {

// A function of a given type without parameters.
class TypedFunction : public CFktBase {
 public:
  TypedFunction(const CString& strName, DWORD dwType) : m_dwType(dwType) { SetName(strName); }
  // The type selects the text after the name: 3 shows as "Screen switch", 4 as "Screen: Return to
  // last".
  DWORD GetFktType() const override { return m_dwType; }

 private:
  DWORD m_dwType;
};

}  // namespace

TEST_F(AuswahlDlgTest, TheFunctionDialogListsDisplayTextsUnderItsOwnTitle) {
  CFktListe functions;
  auto* pSwitch = new TypedFunction(u"ToOverview", 3);
  auto* pBack = new TypedFunction(u"Back", 4);
  functions.AddFkt(1, pSwitch);
  functions.AddFkt(2, pBack);
  plant->SetFktListe(&functions);
  CFktAuswahlDlg dlg(nullptr, plant.get(), &result);
  std::vector<CString> shown;
  CString title;
  Script script({
      [&] {
        shown = Lines(dlg);
        dlg.GetWindowText(title);
        Select(dlg, {0, 1});
        Click(dlg, IDOK);
      },
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // The list is local to this test while the project lives in the fixture, so the project has to
  // let go of the list before it is destroyed.
  plant->SetFktListe(nullptr);
  EXPECT_EQ(title, CString(u"List of defined functions"));
  EXPECT_EQ(shown, (std::vector<CString>{u"Back: Screen: Return to last - ", u"ToOverview: Screen switch - "}));
  ASSERT_EQ(result.GetCount(), 2);
  EXPECT_EQ(result.GetHead(), pSwitch);  // shown second, chosen first
  EXPECT_EQ(result.GetTail(), pBack);
}

TEST_F(AuswahlDlgTest, AnEmptyListKeepsTheDialogOpenOnOk) {
  CVarAuswahlDlg dlg(nullptr, plant.get(), &result, VARSEL_FLOAT);
  bool bOpen = false;
  Script script({
      [&] {
        EXPECT_TRUE(Lines(dlg).empty());
        Click(dlg, IDC_SELECTION_DOWN);  // nothing to move
        Click(dlg, IDOK);
        // Read before Cancel, which ends the dialog and its window.
        bOpen = ::IsWindow(dlg.m_hWnd) != 0;
        Click(dlg, IDCANCEL);
      },
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(bOpen);
  EXPECT_TRUE(result.IsEmpty());
}
