// The driver command page on the headless display: the driver lines, the fields each command
// shows, the modem command's address and number in and out of the command text, the telephone
// number check, and the command list of a driver that does not run.
#include "vynor/Listen/TreiberCommandPage.h"

#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Sollwert/tests/DialogScript.h"
#include "../../../platform/tests/uiwin_test_util.h"
#include "MsgBoxTesting.h"
#include "platform/ui.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/vynFunctions/FktVar.h"

namespace {

constexpr WORD kModemIndex = 8;
constexpr WORD kDriverSpecificIndex = 5;

// Each test gets a project with drivers 3 and 7, neither of them running, and a sheet whose window
// exists only after Show. The pages and command records are locals of the tests.
class TreiberCommandPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plant->SetVarVerw(&verw);
    AddDriver(3, u"S7", u"PLC line");
    AddDriver(7, u"LongDriverName", u"Modem");
  }
  // The sheet has no window when a test never called Show. The project must let go of verw here,
  // because verw is destroyed before plant.
  void TearDown() override {
    if (sheet.GetSafeHwnd() != nullptr) sheet.DestroyWindow();
    plant->SetVarVerw(nullptr);
  }
  CTrb* AddDriver(DWORD dwId, LPCWSTR pszName, LPCWSTR pszDescription) {
    auto* pTrb = new CTrb(plant.get(), u"emudrv", pszName);
    // The id is set before AddTrb, which has to return that same id; the tests later select and
    // look up the drivers by it.
    pTrb->SetDriverId(dwId);
    pTrb->SetDescription(pszDescription);
    EXPECT_EQ(verw.AddTrb(pTrb), dwId);
    return pTrb;
  }
  // The page joins the sheet before Create, so the page window exists on return. Visible and Text
  // need that window, since they look up the controls through it.
  void Show(CPropertyPage& page) {
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create());
  }
  // IsWindowVisible also depends on the parent windows, so a TRUE means that the sheet, the page
  // and the control are all shown.
  static bool Visible(CWnd& page, int nId) { return ::IsWindowVisible(::GetDlgItem(page.m_hWnd, nId)) != FALSE; }
  static CString Text(CWnd& page, int nId) {
    CString text;
    page.GetDlgItemText(nId, text);
    return text;
  }
  static void Modem(CTreiberCommand& command, DWORD dwDriver, const CString& text) {
    command.SetDrvIndex(dwDriver);
    command.SetCommand(kModemIndex);
    command.SetUsrCommand(text);
  }

  // The order of these members matters: the display comes before anything that opens a window, and
  // the project before verw, which is built from it. Destruction runs the other way round.
  projekt_test::Display display;
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  CVarVerw verw{plant.get()};
  CPropertySheet sheet{u"Driver commands"};
};

}  // namespace

// A name of exactly twelve characters gets no filling, only the four dots. Longer names are not
// cut: the modem test expects the 14 characters of "LongDriverName" in full before its dots.
TEST(TreiberCommandPage, ADriverLineFillsShortNamesToTwelveCharactersThenFourDots) {
  EXPECT_EQ(CTreiberCommandPage::DriverLine(u"S7", u"PLC"), CString(u"S7................PLC"));
  EXPECT_EQ(CTreiberCommandPage::DriverLine(u"TwelveChars!", u"x"), CString(u"TwelveChars!....x"));
}

// Letter case matters by character: P, T and W pass in both cases, but the hex letter A passes
// only as a capital, so "0a" is refused. Blank, comma and the empty text are refused as well.
TEST(TreiberCommandPage, ATelephoneNumberHoldsOnlyDigitsHexLettersAndDialCharacters) {
  struct Case {
    const char16_t* pszNumber;
    BOOL bValid;
  } cases[] = {{u"T0123W45", TRUE}, {u"*#!PpTt'Ww@$0AF", TRUE}, {u"12X4", FALSE}, {u"0,123", FALSE},
               {u"", FALSE},        {u"12 4", FALSE},         {u"0a", FALSE}};
  for (const Case& c : cases) EXPECT_EQ(CTreiberCommandPage::IsValidPhoneNumber(c.pszNumber), c.bValid) << vyn::Utf16ToUtf8(c.pszNumber);
}

TEST_F(TreiberCommandPageTest, AModemCommandOpensWithAddressAndNumberAndIsWrittenBackUnchanged) {
  CTreiberCommand record;
  Modem(record, 7, u"5 0049123");
  CTreiberCommandPage page(plant.get(), &record);
  // The constructor already splits the command text at the blank, before there is a window: "5
  // 0049123" gives address 5 and number "0049123". The number stays a text, so its leading zeros
  // survive.
  EXPECT_EQ(page.GetHardwareAddress(), 5);
  EXPECT_EQ(page.GetPhoneNumber(), CString(u"0049123"));
  Show(page);
  EXPECT_EQ(Text(page, IDC_TREIBER_COMMAND_PHONE), CString(u"0049123"));
  EXPECT_EQ(Text(page, IDC_TREIBER_COMMAND_ADDRESS), CString(u"5"));
  EXPECT_EQ(Text(page, IDC_TREIBER_COMMAND_DRIVER), CString(u"LongDriverName....Modem"));
  EXPECT_TRUE(Visible(page, IDC_TREIBER_COMMAND_PHONE));
  EXPECT_FALSE(Visible(page, IDC_TREIBER_COMMAND_TEXT));
  EXPECT_FALSE(Visible(page, IDC_TREIBER_COMMAND_SHOW_RT));
  // The record is changed behind the open page to prove that OnOK writes the page's own values and
  // does not leave the text alone because nothing was edited.
  record.SetUsrCommand(u"changed meanwhile");
  // UpdateData(TRUE) first brings the controls into the page, and OnOK then joins address, blank
  // and number into the record. Both steps are needed in this order.
  ASSERT_TRUE(page.UpdateData(TRUE));
  page.OnOK();
  EXPECT_EQ(record.GetUsrCommand(), CString(u"5 0049123"));
  EXPECT_EQ(record.GetDrvIndex(), 7u);
  EXPECT_EQ(record.GetCommand(), kModemIndex);
}

TEST_F(TreiberCommandPageTest, AModemTextWithoutBlankGivesAnEmptyNumberWhichIsRefused) {
  CTreiberCommand record;
  Modem(record, 3, u"50049123");
  CTreiberCommandPage page(plant.get(), &record);
  // Without a blank the whole text counts as the address, and nothing is left for the number.
  EXPECT_EQ(page.GetHardwareAddress(), 50049123);
  EXPECT_EQ(page.GetPhoneNumber(), CString());
  Show(page);
  // The operator has to exist before UpdateData, because the message box holds that call until
  // someone presses its button.
  msgbox_test::Operator op(u"Telephon number includes invalid character or is empty!", nullptr,
                           msgbox_test::ClickButton(IDOK));
  EXPECT_FALSE(page.UpdateData(TRUE));
  EXPECT_TRUE(op.found());
  // A valid number is taken.
  page.SetDlgItemText(IDC_TREIBER_COMMAND_PHONE, u"T0123W45");
  // The refusal left the page open and usable. The address read at the start is kept, so the new
  // number yields "50049123 T0123W45".
  ASSERT_TRUE(page.UpdateData(TRUE));
  page.OnOK();
  EXPECT_EQ(record.GetUsrCommand(), CString(u"50049123 T0123W45"));
}

TEST_F(TreiberCommandPageTest, TheCommandDecidesTheFieldsAndOnlyARunningDriverTakesCommands) {
  CTreiberCommand record;
  record.SetDrvIndex(3);
  record.SetCommand(kDriverSpecificIndex);
  record.SetUsrCommand(u"RESET 4");
  CTreiberCommandPage page(plant.get(), &record);
  Show(page);
  EXPECT_EQ(Text(page, IDC_TREIBER_COMMAND_TEXT), CString(u"RESET 4"));
  EXPECT_TRUE(Visible(page, IDC_TREIBER_COMMAND_TEXT));
  EXPECT_FALSE(Visible(page, IDC_TREIBER_COMMAND_ADDRESS));
  // Driver 3 has no linked object, which the page takes as not running, so the command list is
  // locked while the text of the stored command is still shown.
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page.m_hWnd, IDC_TREIBER_COMMAND_COMMAND)));
  // Another command hides the text; a driver whose object runs enables the command list.
  const HWND hCommands = ::GetDlgItem(page.m_hWnd, IDC_TREIBER_COMMAND_COMMAND);
  ::SendMessage(hCommands, CB_SETCURSEL, 1, 0);
  ::SendMessage(page.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_TREIBER_COMMAND_COMMAND, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(hCommands));
  // CB_SETCURSEL does not notify the parent by itself, so the test sends CBN_SELCHANGE as well;
  // the page changes its fields in answer to that message.
  EXPECT_FALSE(Visible(page, IDC_TREIBER_COMMAND_TEXT));
  EXPECT_FALSE(Visible(page, IDC_TREIBER_COMMAND_PHONE));
  CTreiberCommand running;  // stands in for the running driver object
  verw.GetTrb(7)->SetLinkedObject(&running);
  const HWND hDrivers = ::GetDlgItem(page.m_hWnd, IDC_TREIBER_COMMAND_DRIVER);
  ::SendMessage(hDrivers, CB_SETCURSEL, 1, 0);
  ::SendMessage(page.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_TREIBER_COMMAND_DRIVER, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(hDrivers));
  EXPECT_TRUE(::IsWindowEnabled(hCommands));
  ASSERT_TRUE(page.UpdateData(TRUE));
  page.OnOK();
  verw.GetTrb(7)->SetLinkedObject(nullptr);
  EXPECT_EQ(record.GetDrvIndex(), 7u);
  EXPECT_EQ(record.GetCommand(), 1);
  // Command 1 hides the text field but does not clear it, so the old text is written back with the
  // new command.
  EXPECT_EQ(record.GetUsrCommand(), CString(u"RESET 4"));
}

TEST_F(TreiberCommandPageTest, TheFunctionAsksThroughThePageAndSendsNothingWhenItIsCancelled) {
  // The function opens a sheet of its own with the same title as the fixture's. Show is not called
  // in this test, so the search by title can find only the function's sheet.
  CFktVarTreiberCommand function(plant.get());
  function.GetCommand().SetDrvIndex(3);
  function.GetCommand().SetFilterRT(TRUE);
  const auto answer = [](int nButton) {
    // The button is captured by value because the inner function runs after answer has returned.
    // The window is looked up only then, as the sheet doesn't exist when the script is put
    // together.
    return [nButton] {
      const HWND hSheet = uiwin_test::FindOwnWindow(nullptr, u"Driver commands");
      ::SendMessage(hSheet, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hSheet, nButton)));
    };
  };
  {
    // The script is set up before Execute, which waits in the dialog until a button is pressed.
    // Its first step does nothing and its second presses the button.
    sollwert_test::Script script({[] {}, answer(IDCANCEL)});
    EXPECT_FALSE(function.Execute(nullptr, nullptr)) << "cancelled: nothing is sent";
  }
  {
    sollwert_test::Script script({[] {}, answer(IDOK)});
    EXPECT_TRUE(function.RuntimeInput(nullptr, 0));
  }
}
