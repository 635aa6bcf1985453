// The runtime's dialog base: texts translated through the project, the runtime busy while the
// dialog runs modally.
#include "vynor/App/VynDlg.h"

#include <gtest/gtest.h>

#include <functional>

#include "../../Projekt/tests/ProjektTesting.h"
#include "platform/ui.h"
#include "qvtools/QV_Thread.h"
#include "vynor/App/TextListe.h"
#include "vynor/Variablen/SelectionDlg.h"

namespace {

// Checks the dialog base without a user: a one-shot timer runs a step inside the modal loop, which
// reads the translated texts and closes the dialog. The step is a static function object because a
// timer callback has no context of its own; a test sets it before the timer starts and clears it
// after DoModal.
struct Script {
  static std::function<void()> s_step;
  static void Tick(HWND, UINT, UINT_PTR nTimer, DWORD) {
    // Stopped first so that the step runs once, even if it handles messages itself.
    KillTimer(nullptr, nTimer);
    if (s_step) s_step();
  }
};
std::function<void()> Script::s_step;

}  // namespace

TEST(VynDlg, TranslatesItsTemplateAndKeepsTheRuntimeBusyWhileModal) {
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  root.write("Plant/RT/FILES/vynor/custom/languages/VYNORSTR.TXT",
             "Variable selection|Variablenauswahl\r\n&Cancel|&Abbrechen\r\n");
  plant->SetStringTable(new CTextListe(plant.get(), u""));
  CVynDlg dlg(plant.get(), IDD_VARIABLE_SELECTION, nullptr);
  EXPECT_FALSE(dlg.GetTranslatedTemplate().empty());
  CString caption, cancel, ok;
  BOOL bBusy = FALSE;
  Script::s_step = [&] {
    dlg.GetWindowText(caption);
    dlg.GetDlgItemText(IDCANCEL, cancel);
    dlg.GetDlgItemText(IDOK, ok);
    bBusy = QV_CGlobalLockCounter::IsLocked();
    dlg.EndDialog(IDOK);
  };
  // Must be started before DoModal, which returns only when the step has ended the dialog.
  SetTimer(nullptr, 0, 5, &Script::Tick);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  Script::s_step = nullptr;
  EXPECT_EQ(caption, CString(u"Variablenauswahl"));
  EXPECT_EQ(cancel, CString(u"&Abbrechen"));
  // The table has no entry for "&OK", so the text stays.
  EXPECT_EQ(ok, CString(u"&OK"));
  EXPECT_TRUE(bBusy);
  EXPECT_FALSE(QV_CGlobalLockCounter::IsLocked());
  EXPECT_EQ(dlg.GetProjekt(), plant.get());
  plant->SetStringTable(nullptr);
}

TEST(VynDlg, ADialogWithoutTemplateAnswersMinusOne) {
  CVynDlg dlg(nullptr, 0x7F01, nullptr);
  EXPECT_TRUE(dlg.GetTranslatedTemplate().empty());
  EXPECT_EQ(dlg.DoModal(), -1);
}

TEST(VynDlg, TheDialogIsCentredOnTheMouseInsideTheWorkArea) {
  const RECT area = {0, 0, 800, 560};
  struct Fall {
    POINT mouse;
    SIZE size;
    POINT topLeft;
  } const faelle[] = {
      {{400, 300}, {200, 100}, {300, 250}},  // centred
      {{790, 550}, {200, 100}, {600, 460}},  // moved back inside at the right and the bottom
      {{5, 5}, {200, 100}, {0, 0}},          // at the left and the top
      {{400, 300}, {900, 700}, {0, 0}},      // larger than the area: its left and top edges
  };
  for (const Fall& fall : faelle) {
    // The second case centres at (690, 500) and is pulled back to 800 - 200 = 600 and 560 - 100 =
    // 460.
    const POINT pt = CenterInArea(fall.mouse, fall.size, area);
    EXPECT_EQ(pt.x, fall.topLeft.x);
    EXPECT_EQ(pt.y, fall.topLeft.y);
  }
}
