// The runtime's dialog base: texts translated through the project, the runtime busy while the
// dialog runs modally.
#include "vynor/App/VynDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "platform/ui.h"
#include "qvtools/QV_Thread.h"

namespace {

// A template in memory: caption "@Pumps", one button "@Start" with id IDOK.
std::vector<WORD> PumpTemplate() {
  std::vector<WORD> t;
  auto dw = [&t](DWORD v) {
    t.push_back(LOWORD(v));
    t.push_back(HIWORD(v));
  };
  auto text = [&t](const char16_t* psz) {
    for (; *psz != 0; ++psz) t.push_back(static_cast<WORD>(*psz));
    t.push_back(0);
  };
  dw(WS_POPUP | WS_CAPTION | DS_MODALFRAME);
  dw(0);
  t.insert(t.end(), {1, 0, 0, 120, 60, 0, 0});  // one item, x, y, cx, cy, no menu, default class
  text(u"@Pumps");
  if (t.size() % 2 != 0) t.push_back(0);  // items start on a DWORD
  dw(WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON);
  dw(0);
  t.insert(t.end(), {10, 10, 50, 14, IDOK, 0xFFFF, 0x0080});
  text(u"@Start");
  t.push_back(0);
  return t;
}

struct Script {
  static std::function<void()> s_step;
  static void Tick(HWND, UINT, UINT_PTR nTimer, DWORD) {
    KillTimer(nullptr, nTimer);
    if (s_step) s_step();
  }
};
std::function<void()> Script::s_step;

}  // namespace

TEST(VynDlg, TranslatesItsTextsAndKeepsTheRuntimeBusyWhileModal) {
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  const std::vector<WORD> bytes = PumpTemplate();
  CVynDlg dlg(plant.get(), 0, nullptr);
  dlg.InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATE>(bytes.data()));
  CString caption, button;
  BOOL bBusy = FALSE;
  Script::s_step = [&] {
    dlg.GetWindowText(caption);
    dlg.GetDlgItemText(IDOK, button);
    bBusy = QV_CGlobalLockCounter::IsLocked();
    dlg.EndDialog(IDOK);
  };
  SetTimer(nullptr, 0, 5, &Script::Tick);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  Script::s_step = nullptr;
  // Without a string table a key shows without its "@".
  EXPECT_EQ(caption, CString(u"Pumps"));
  EXPECT_EQ(button, CString(u"Start"));
  EXPECT_TRUE(bBusy);
  EXPECT_FALSE(QV_CGlobalLockCounter::IsLocked());
  EXPECT_EQ(dlg.GetProjekt(), plant.get());
}
