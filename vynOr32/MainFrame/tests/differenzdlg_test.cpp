// The configuration dialog of a difference: the shown record or the defaults, the stored record,
// and the numbers it refuses.
#include "vynor/MainFrame/DifferenzDlg.h"

#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "ArchiveBytes.h"
#include "DialogTesting.h"
#include "MsgBoxTesting.h"
#include "vynor/MainFrame/ControlTexts.h"
#include "vynor/Sy_Ma32/FormelListe.h"
#include "vynor/Variablen/MathVariable.h"

namespace {

using mainframe_test::Script;

class DifferenzDlgTest : public ::testing::Test {
 protected:
  projekt_test::Display display;
  CMathInfo info;

  // The kind is set before any dialog is opened, and storing a record must keep it.
  DifferenzDlgTest() { info.SetType(MK_DIFFERENZ); }

  struct Shown {
    CString einheit, anzahl, werte;
  };
  Shown Read(CDifferenzDlg& dlg) {
    Shown shown;
    dlg.GetDlgItemText(IDC_DIFFERENZ_ANZAHL, shown.anzahl);
    dlg.GetDlgItemText(IDC_DIFFERENZ_WERTE, shown.werte);
    // The buffer starts out empty. If nothing is selected, the index is CB_ERR, no text is copied
    // and the unit reads as empty.
    char16_t text[64] = {};
    const LRESULT nSel = dlg.SendDlgItemMessage(IDC_DIFFERENZ_EINHEIT, CB_GETCURSEL);
    dlg.SendDlgItemMessage(IDC_DIFFERENZ_EINHEIT, CB_GETLBTEXT, static_cast<WPARAM>(nSel), reinterpret_cast<LPARAM>(text));
    shown.einheit = text;
    return shown;
  }
};

TEST_F(DifferenzDlgTest, ANewDifferenceShowsTheDefaultsAndOkStoresTheRecordOfItsKind) {
  CDifferenzDlg dlg(nullptr, info, nullptr);
  Shown shown;
  Script script({[&] {
    shown = Read(dlg);
    // Entry 1 is Minutes, while the default Seconds is entry 0.
    dlg.SendDlgItemMessage(IDC_DIFFERENZ_EINHEIT, CB_SETCURSEL, 1);
    // The largest interval that is accepted; 65536 is refused in the test below.
    dlg.SetDlgItemText(IDC_DIFFERENZ_ANZAHL, u"65535");
    dlg.SetDlgItemText(IDC_DIFFERENZ_WERTE, u"3");
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
  }});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(shown.einheit, CString(u"Seconds"));
  EXPECT_EQ(shown.anzahl, CString(u"10"));
  EXPECT_EQ(shown.werte, CString(u"6"));
  ASSERT_EQ(info.GetBufferLength(), 8u);
  // The record holds the unit 1 as 01 00, the interval 65535 as FF FF and the number of samples,
  // 3, in the last four bytes, each with its low byte first.
  EXPECT_EQ(Bytes(info.GetBuffer(), info.GetBuffer() + 8), (Bytes{1, 0, 0xFF, 0xFF, 3, 0, 0, 0}));
  EXPECT_EQ(info.GetCompiledWord(), MK_DIFFERENZ);

  // Opened again it shows the stored record.
  CDifferenzDlg again(nullptr, info, nullptr);
  Script second({[&] {
    shown = Read(again);
    // Cancelling leaves the stored record unchanged, as only reading it back matters here.
    again.EndDialog(IDCANCEL);
  }});
  EXPECT_EQ(again.DoModal(), IDCANCEL);
  EXPECT_EQ(shown.einheit, CString(u"Minutes"));
  EXPECT_EQ(shown.anzahl, CString(u"65535"));
  EXPECT_EQ(shown.werte, CString(u"3"));
}

TEST_F(DifferenzDlgTest, ZeroSamplesAndAnIntervalAbove65535AreRefusedWithTheFieldFocused) {
  // Each case has one wrong field, so the focus shows which check has refused it. An interval of 0
  // and text that is no number are refused like one that is too large.
  const struct {
    const char16_t *pszAnzahl, *pszWerte;
    int nFalsch;
  } cases[] = {{u"5", u"0", IDC_DIFFERENZ_WERTE}, {u"65536", u"3", IDC_DIFFERENZ_ANZAHL},
               {u"0", u"3", IDC_DIFFERENZ_ANZAHL}, {u"x", u"3", IDC_DIFFERENZ_ANZAHL}};
  CString meldung;
  // The operator recognises the message box by this text, so it is loaded from the same resource
  // the dialog is expected to use.
  meldung.LoadString(IDS_DIFFERENZ_UNGUELTIG);
  for (const auto& c : cases) {
    CDifferenzDlg dlg(nullptr, info, nullptr);
    bool bOffen = false;
    HWND hFokus = nullptr, hFalsch = nullptr;
    msgbox_test::Operator op(meldung.GetString(), nullptr,
                             [](HWND hBox) { ::PostMessage(hBox, WM_COMMAND, IDOK, 0); });
    Script script({[&] {
      dlg.SetDlgItemText(IDC_DIFFERENZ_ANZAHL, c.pszAnzahl);
      dlg.SetDlgItemText(IDC_DIFFERENZ_WERTE, c.pszWerte);
      dlg.SendMessage(WM_COMMAND, IDOK, 0);  // returns once the operator has closed the box
      // Read before EndDialog, since it has to show that the refused OK left the dialog open.
      bOffen = ::IsWindow(dlg.m_hWnd) != FALSE;
      hFokus = ::GetFocus();
      hFalsch = ::GetDlgItem(dlg.m_hWnd, c.nFalsch);
      // A refusal does not close the dialog, so without this DoModal would not return.
      dlg.EndDialog(IDCANCEL);
    }});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(op.found()) << vyn::Utf16ToUtf8(c.pszAnzahl);
    EXPECT_TRUE(bOffen);
    EXPECT_EQ(hFokus, hFalsch);
    // Nothing may be stored on a refusal. The cases share one info, so a record left by one would
    // also turn up in the next dialog.
    EXPECT_EQ(info.GetBuffer(), nullptr);
  }
}

}  // namespace
