// The screen and frame selection dialog on the headless display: the modes' monitor choice and
// caption, the lines of screens and frames, what it preselects and what confirming stores.
#include "vynor/Screens/BildAuswahlDlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Sollwert/tests/DialogScript.h"
#include "ProjektTesting.h"
#include "ScreensTesting.h"
#include "vynor/Projekt/PictureInfo.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/MonitorAdmin.h"
#include "vynor/Screens/ScreensTexts.h"
#include "vynor/Screens/TemplateList.h"
#include "vynor/vynFunctions/QV_Bildumschaltung.h"

using projekt_test::Utf8;
using namespace screens_test;

namespace {

// One reader serves both the list box and the combo box: the caller passes the LB_ or CB_ messages
// for count, text length and text, which must all belong to the kind of control nId is. An empty
// control yields an empty vector.
std::vector<std::string> Entries(HWND hDlg, int nId, UINT nCount, UINT nLength, UINT nText) {
  std::vector<std::string> lines;
  const int n = static_cast<int>(::SendDlgItemMessage(hDlg, nId, nCount, 0, 0));
  for (int i = 0; i < n; ++i) {
    // The length message counts no terminator, but the text message writes one as well; it lands
    // on the string's own terminating unit, so the buffer must be sized to the full length before
    // the text is fetched.
    std::u16string text(static_cast<size_t>(::SendDlgItemMessage(hDlg, nId, nLength, static_cast<WPARAM>(i), 0)), u' ');
    ::SendDlgItemMessage(hDlg, nId, nText, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    lines.push_back(Utf8(CString(text.c_str())));
  }
  return lines;
}

// The control's own visibility, whether the dialog shows yet or not.
bool Shown(HWND hDlg, int nId) { return (::GetWindowLong(::GetDlgItem(hDlg, nId), GWL_STYLE) & WS_VISIBLE) != 0; }

// Gives the rectangle in the dialog's client coordinates, so controls can be compared wherever the
// dialog stands. The rectangle is mapped as two points, its corners. A hidden control still has a
// rectangle, which the layout checks rely on.
CRect ChildRect(HWND hDlg, int nId) {
  CRect rect;
  ::GetWindowRect(::GetDlgItem(hDlg, nId), &rect);
  ::MapWindowPoints(nullptr, hDlg, reinterpret_cast<LPPOINT>(&rect), 2);
  return rect;
}

// Each test gets a project "P1" with four screens and two frames, and a second project "G",
// registered as the global one, with two frames. "_Lists" exists in both, with different
// rectangles, so a line shows which project it came from. Tests set m_params, run a dialog on it
// through Run and then check what was stored back.
class BildAuswahlDlgTest : public ::testing::Test {
 protected:
  // The monitor configuration is copied before SetMonitors changes the shared object, so the
  // destructor can put it back.
  BildAuswahlDlgTest() : m_saved(GetMonitorAdmin()), m_projekt(MakeProject(m_root)), m_global(MakeGlobal()) {
    SetMonitors(2);
    AddScreen(u"B1", u"Overview", 1);
    AddScreen(u"B2", u"@Plan", 8);
    AddScreen(u"B3", u"Trend", 20);
    AddScreen(u"B4", u"Report", 5);
    m_projekt->SetTemplateList(&m_frames);
    AddFrame(m_frames, m_projekt.get(), u"_Main", {0, 0, 800, 400});
    AddFrame(m_frames, m_projekt.get(), u"_Lists", {0, 400, 800, 480});
    m_global->SetTemplateList(&m_globalFrames);
    AddFrame(m_globalFrames, m_global.get(), u"_Lists", {10, 20, 30, 40});
    AddFrame(m_globalFrames, m_global.get(), u"_Popup", {100, 100, 300, 200});
    CProjektListe::Get().SetGlobalProjekt(m_global.get());
    m_params.SetProjectName(u"P1");
  }
  // The global project and the template lists are raw pointers into this fixture. They are taken
  // back here, before the members die; otherwise the project list would keep a pointer to a
  // deleted project, and the projects would outlive the lists they point to, since the lists are
  // destroyed first.
  ~BildAuswahlDlgTest() override {
    CProjektListe::Get().SetGlobalProjekt(nullptr);
    m_projekt->SetTemplateList(nullptr);
    m_global->SetTemplateList(nullptr);
    GetMonitorAdmin() = m_saved;
  }

  // The second virtual screen always points to monitor 257, whatever n is. With two monitors, the
  // stored number 1 therefore leads through virtual screen 1 to 257, the entry "M_01".
  static void SetMonitors(SHORT n) {
    CMonitorAdmin& config = GetMonitorAdmin();
    config.SetMonitorCount(n);
    config.SetVirtualScreenCount(2);
    config.m_aVirtualScreens[1].nMonitor = 257;
  }
  // The dialog shows the display name but stores the name: choosing "Overview" stores "B1". The
  // number serves as the screen type that AddScreenType filters by.
  void AddScreen(LPCWSTR pszName, LPCWSTR pszDisplay, DWORD dwType) {
    auto* pInfo = new CPictureInfo;
    pInfo->SetName(pszName);
    pInfo->SetDisplayName(pszDisplay);
    pInfo->SetThirdName(u"_Main");
    pInfo->SetNumber(dwType);
    m_projekt->GetPictureInfos()->AddInfo(pInfo);
  }
  // The rectangle ends up in the list line as left-top and right-bottom: {0, 400, 800, 480} reads
  // "(0-400 800-480)". The leading underscore of the name does not appear there.
  static void AddFrame(CTemplateList& list, CProjekt* pProjekt, LPCWSTR pszName, const RECT& rc) {
    TemplateRecord record{};
    SetRecordText(record.szName, pszName, TEMPLATE_NAME_MAX);
    record.rcFrame = rc;
    auto* pFrame = new CSchablonenPrototyp(pProjekt, &record);
    EXPECT_TRUE(list.AddFrame(pszName, pFrame, TRUE));
  }
  // Called from the constructor's initializer list, so it may use only members declared before
  // m_global, here m_root. A name and directory of its own keep it apart from the demo project
  // under the same root.
  RTRoot::ProjektRT MakeGlobal() {
    CDemoProject demo = RTRoot::Demo();
    demo.name = u"G";
    demo.directory = u"\\G\\";
    return m_root.Make(demo);
  }

  // Runs a dialog of the mode; the steps run inside it, the last confirms or cancels.
  INT_PTR Run(CBildAuswahlDlg& dlg, std::vector<std::function<void(HWND)>> steps) {
    std::vector<std::function<void()>> bound;
    // The window handle is read when the step runs, not when it is bound, because the window
    // exists only once DoModal has created it. The dialog is captured by reference and must
    // outlive the script; the step is copied.
    for (auto& step : steps) bound.push_back([&dlg, step] { step(dlg.m_hWnd); });
    // The script must stand before DoModal, which blocks until a step ends the dialog. Without a
    // closing step the call would not return.
    sollwert_test::Script script(std::move(bound));
    return dlg.DoModal();
  }
  static std::vector<std::string> Lines(HWND hDlg) {
    return Entries(hDlg, IDC_BA_LIST, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT);
  }
  static std::vector<std::string> Monitors(HWND hDlg) {
    return Entries(hDlg, IDC_BA_MONITOR, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT);
  }
  // Returns -1 when nothing is selected, so callers check for that before using it as an index.
  static int Selected(HWND hDlg, int nId, UINT nMessage) {
    return static_cast<int>(::SendDlgItemMessage(hDlg, nId, nMessage, 0, 0));
  }
  // An index of -1 clears the selection. Setting it by message sends the dialog no selection
  // notice.
  static void Select(HWND hDlg, int nId, UINT nMessage, int nIndex) {
    ::SendDlgItemMessage(hDlg, nId, nMessage, static_cast<WPARAM>(nIndex), 0);
  }
  static void Ok(HWND hDlg) { ::SendMessage(hDlg, WM_COMMAND, IDOK, 0); }

  projekt_test::Display m_display;
  CMonitorAdmin m_saved;
  RTRoot m_root;
  RTRoot::ProjektRT m_projekt;
  RTRoot::ProjektRT m_global;
  // Declared after the projects because the initializers use their pointers; moving the lists
  // above them would read projects not yet made.
  CTemplateList m_frames{m_projekt.get()};
  CTemplateList m_globalFrames{m_global.get()};
  QV_CBildumschaltung m_params;
};

}  // namespace

// Odd modes select frames and even ones screens, which the caption check uses.
TEST_F(BildAuswahlDlgTest, OneMonitorShowsNoMonitorChoiceInAnyModeAndTheListTakesItsPlace) {
  SetMonitors(1);
  for (int nMode = 0; nMode <= 5; ++nMode) {
    SCOPED_TRACE(nMode);
    CBildAuswahlDlg dlg(m_projekt.get(), &m_params, nMode, nullptr);
    EXPECT_FALSE(dlg.IsMonitorChoice());
    // Starts as true so that the test fails if the step never runs.
    bool bShown = true;
    CRect list, monitor;
    CString caption;
    EXPECT_EQ(Run(dlg, {[&](HWND hDlg) {
                    bShown =
                        Shown(hDlg, IDC_BA_MONITOR) || Shown(hDlg, IDC_BA_SCROLL) || Shown(hDlg, IDC_BA_MONITOR_LABEL);
                    list = ChildRect(hDlg, IDC_BA_LIST);
                    monitor = ChildRect(hDlg, IDC_BA_MONITOR);
                    CWnd::FromHandle(hDlg)->GetWindowText(caption);
                    ::SendMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
                  }}),
              IDCANCEL);
    EXPECT_FALSE(bShown);
    // The hidden monitor box keeps its place, so its lower edge tells how far down the list must
    // reach.
    EXPECT_EQ(list.bottom, monitor.bottom);
    EXPECT_EQ(caption, nMode % 2 == 1 ? u"Select frame" : u"Select screen");
  }
}

// Only the MODE_SCREEN_ALL cases offer "All monitors", stored as -1; "relative to caller" is -2. A
// number may name a virtual screen, as 1 does, or a monitor directly, as 256 does for "M_00".
TEST_F(BildAuswahlDlgTest, TheMonitorChoicePreselectsTheVirtualScreensMonitorOrAllMonitors) {
  struct Case {
    int nMode;
    SHORT nMonitor;
    std::vector<std::string> entries;
    std::string selected;
  };
  const Case cases[] = {
      {CBildAuswahlDlg::MODE_SCREEN_ALL, 1, {"All monitors", "relative to caller", "M_00", "M_01"}, "M_01"},
      {CBildAuswahlDlg::MODE_SCREEN_ALL, -1, {"All monitors", "relative to caller", "M_00", "M_01"}, "All monitors"},
      {CBildAuswahlDlg::MODE_SCREEN, -2, {"relative to caller", "M_00", "M_01"}, "relative to caller"},
      {CBildAuswahlDlg::MODE_FRAME, 256, {"relative to caller", "M_00", "M_01"}, "M_00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nMonitor);
    m_params.SetMonitor(c.nMonitor);
    CBildAuswahlDlg dlg(m_projekt.get(), &m_params, c.nMode, nullptr);
    std::vector<std::string> entries;
    int nSelected = -1;
    bool bScrollShown = false;
    EXPECT_EQ(Run(dlg, {[&](HWND hDlg) {
                    entries = Monitors(hDlg);
                    nSelected = Selected(hDlg, IDC_BA_MONITOR, CB_GETCURSEL);
                    bScrollShown = Shown(hDlg, IDC_BA_SCROLL);
                    ::SendMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
                  }}),
              IDCANCEL);
    EXPECT_EQ(entries, c.entries);
    // Stops the test before a missing selection, -1, is turned into a huge index.
    ASSERT_GE(nSelected, 0);
    EXPECT_EQ(entries[static_cast<size_t>(nSelected)], c.selected);
    EXPECT_TRUE(bScrollShown);
  }
  EXPECT_EQ(m_params.GetMonitor(), 256) << "cancelling changes nothing";
}

// The second dialog works on what the first one stored, so it starts with screen "B1" and the
// scroll flag set and shows that both are cleared again.
TEST_F(BildAuswahlDlgTest, ScreensAreListedByDisplayNameWithinTheTypeSetAndTheChosenOneIsStored) {
  m_params.SetPicture(u"B3");
  m_params.SetMenuName(u"Menu");
  m_params.SetFlags(QV_CBildumschaltung::FLAG_FILTER_RT);
  {
    CBildAuswahlDlg dlg(m_projekt.get(), &m_params, CBildAuswahlDlg::MODE_SCREEN, nullptr);
    std::vector<std::string> lines;
    int nSelected = -1;
    bool bHidden = false;
    EXPECT_EQ(Run(dlg, {[&](HWND hDlg) {
                    lines = Lines(hDlg);
                    nSelected = Selected(hDlg, IDC_BA_LIST, LB_GETCURSEL);
                    bHidden = !Shown(hDlg, IDC_BA_PROJECT) && !Shown(hDlg, IDC_BA_MENU) &&
                              !Shown(hDlg, IDC_BA_SHOW_RT) && !Shown(hDlg, IDHELP);
                    // With the menu field hidden, the list begins where that field stood.
                    EXPECT_EQ(ChildRect(hDlg, IDC_BA_LIST).top, ChildRect(hDlg, IDC_BA_MENU).top);
                    // The scroll box is checked, no monitor entry is chosen.
                    ::CheckDlgButton(hDlg, IDC_BA_SCROLL, BST_CHECKED);
                    Select(hDlg, IDC_BA_MONITOR, CB_SETCURSEL, -1);
                    Select(hDlg, IDC_BA_LIST, LB_SETCURSEL, 0);
                    Ok(hDlg);
                  }}),
              IDOK);
    EXPECT_EQ(lines, (std::vector<std::string>{"Overview", "Plan", "Report", "Trend"}));
    ASSERT_GE(nSelected, 0);
    EXPECT_EQ(lines[static_cast<size_t>(nSelected)], "Trend");
    EXPECT_TRUE(bHidden);
  }
  EXPECT_EQ(m_params.GetPicture(), u"B1");
  EXPECT_EQ(m_params.GetProjectName(), u"") << "the own project is stored as none";
  // No monitor entry was chosen, which is stored as 0 and not as one of the negative special
  // numbers.
  EXPECT_EQ(m_params.GetMonitor(), 0);
  EXPECT_EQ(m_params.GetMenuName(), u"");
  // The scroll box changes only its own flag; the filter flag set beforehand survives.
  EXPECT_EQ(m_params.GetFlags(), QV_CBildumschaltung::FLAG_FILTER_RT | QV_CBildumschaltung::FLAG_MON_SCROLL);

  // Only the types of the set; no line chosen stores no screen.
  CBildAuswahlDlg dlg(m_projekt.get(), &m_params, CBildAuswahlDlg::MODE_SCREEN, nullptr);
  // Of the four screens only types 8 ("Plan") and 20 ("Trend") are in the set; 1 and 5 drop out.
  // The first dialog, with no type added, listed all four.
  for (DWORD dwType : {8u, 9u, 10u, 20u}) dlg.AddScreenType(dwType);
  std::vector<std::string> lines;
  EXPECT_EQ(Run(dlg, {[&](HWND hDlg) {
                  lines = Lines(hDlg);
                  ::CheckDlgButton(hDlg, IDC_BA_SCROLL, BST_UNCHECKED);
                  Select(hDlg, IDC_BA_LIST, LB_SETCURSEL, -1);
                  // Entry 0 is "relative to caller" in this mode, hence the stored -2.
                  Select(hDlg, IDC_BA_MONITOR, CB_SETCURSEL, 0);
                  Ok(hDlg);
                }}),
            IDOK);
  EXPECT_EQ(lines, (std::vector<std::string>{"Plan", "Trend"}));
  EXPECT_EQ(m_params.GetPicture(), u"");
  EXPECT_EQ(m_params.GetMonitor(), -2);
  EXPECT_EQ(m_params.GetFlags(), QV_CBildumschaltung::FLAG_FILTER_RT);
}

// Global frames carry the prefix "g_" in their lines, but it is not stored: picking "g_Popup"
// stores "Popup". The picks are indexes into the four lines expected below, so they depend on that
// order.
TEST_F(BildAuswahlDlgTest, FramesListTheProjectsThenTheGlobalOnesAndAreStoredByDisplayName) {
  struct Case {
    const char16_t* pszChosen;
    std::string preselected;
    int nPick;
    const char16_t* pszStored;
  };
  const Case cases[] = {
      // A project frame of the global frame's name wins.
      {u"Lists", "Lists\t(0-400 800-480)", 2, u"Lists"},
      // A global frame is preselected by the display name that confirming stores.
      {u"Popup", "g_Popup\t(100-100 300-200)", 1, u"Popup"},
      {u"Other", "", 3, u"Main"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(CString(c.pszChosen)));
    m_params.SetPicture(c.pszChosen);
    CBildAuswahlDlg dlg(m_projekt.get(), &m_params, CBildAuswahlDlg::MODE_FRAME_ALL, nullptr);
    std::vector<std::string> lines;
    int nSelected = -1;
    EXPECT_EQ(Run(dlg, {[&](HWND hDlg) {
                    lines = Lines(hDlg);
                    nSelected = Selected(hDlg, IDC_BA_LIST, LB_GETCURSEL);
                    Select(hDlg, IDC_BA_LIST, LB_SETCURSEL, c.nPick);
                    // A double click confirms.
                    ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDC_BA_LIST, LBN_DBLCLK),
                                  reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, IDC_BA_LIST)));
                  }}),
              IDOK);
    EXPECT_EQ(lines, (std::vector<std::string>{"g_Lists\t(10-20 30-40)", "g_Popup\t(100-100 300-200)",
                                               "Lists\t(0-400 800-480)", "Main\t(0-0 800-400)"}));
    // No match leaves the list without a selection, which is compared as an empty text; "Other"
    // takes this path.
    EXPECT_EQ(nSelected < 0 ? std::string() : lines[static_cast<size_t>(nSelected)], c.preselected);
    EXPECT_EQ(m_params.GetPicture(), c.pszStored);
  }
}

// Two monitors are configured, so it is the mode that leaves out the choice here. "G" differs from
// the dialog's own project "P1" and so is not blanked on confirming.
TEST_F(BildAuswahlDlgTest, AnotherProjectNameIsKeptAndWithoutAMonitorChoiceTheNumberStays) {
  m_params.SetProjectName(u"G");
  m_params.SetMonitor(5);
  CBildAuswahlDlg dlg(m_projekt.get(), &m_params, CBildAuswahlDlg::MODE_SCREEN_ONLY, nullptr);
  EXPECT_EQ(Run(dlg, {[&](HWND hDlg) { Ok(hDlg); }}), IDOK);
  EXPECT_EQ(m_params.GetProjectName(), u"G");
  EXPECT_EQ(m_params.GetMonitor(), 5);
}
