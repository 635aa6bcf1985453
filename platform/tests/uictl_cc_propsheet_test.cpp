/*
 * Exercises property sheets through plain functions and messages, without wrapper classes. A
 * page's record carries a pointer to a PageProbe in its lParam; ProbeProc stores it on the page
 * window, logs the PSN_ codes that arrive there and answers with the values the test has set.
 * SheetFixture opens a modeless sheet with two such pages, and the tests act on it by clicks, keys
 * and messages, then compare the logs, the shown page and the result. The creation callback
 * reports through globals. The last test runs a modal sheet with its own dialog procedure.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui_propsheet.h"
#include "uictl_cc_sheet_test_util.h"
#include "uictl_cc_test_util.h"

namespace {

using uictl_cc_test::ItemSpec;
using uictl_cc_test::Parent;
using uictl_cc_test::TemplateBytes;

// What a page saw and how it answers.
struct PageProbe {
  std::vector<UINT> codes;  // PSN_ codes in order
  // TRUE when the apply came from OK, FALSE when it came from Apply.
  std::vector<LPARAM> applyParams;
  // A nonzero answer refuses to leave the page.
  LRESULT killActive = FALSE;
  LRESULT apply = PSNRET_NOERROR;
  LRESULT queryCancel = FALSE;
  LRESULT setActive = 0;
  LPARAM initParam = 0;  // the lParam of the page record that WM_INITDIALOG brought
  // Stays null until the page is made, which the tests use to tell whether it was.
  HWND hwnd = nullptr;
};

// Finds its probe in two steps: WM_INITDIALOG brings the page record, whose lParam is the probe,
// and the pointer is put in DWLP_USER for the messages that follow. Notifications are logged and
// answered from the probe; other messages, and those that arrive before there is a probe, return
// FALSE for the default handling.
INT_PTR ProbeProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* psp = reinterpret_cast<PROPSHEETPAGE*>(lParam);
    auto* probe = reinterpret_cast<PageProbe*>(psp->lParam);
    probe->initParam = psp->lParam;
    probe->hwnd = hwnd;
    SetWindowLongPtr(hwnd, DWLP_USER, psp->lParam);
    return TRUE;
  }
  auto* probe = reinterpret_cast<PageProbe*>(GetWindowLongPtr(hwnd, DWLP_USER));
  if (message != WM_NOTIFY || !probe) return FALSE;
  auto* nm = reinterpret_cast<PSHNOTIFY*>(lParam);
  probe->codes.push_back(nm->hdr.code);
  LRESULT answer = 0;
  switch (nm->hdr.code) {
    case PSN_SETACTIVE: answer = probe->setActive; break;
    case PSN_KILLACTIVE: answer = probe->killActive; break;
    case PSN_APPLY:
      probe->applyParams.push_back(nm->lParam);
      answer = probe->apply;
      break;
    case PSN_QUERYCANCEL: answer = probe->queryCancel; break;
    default: break;
  }
  // The return value just says that the message was handled; the answer to WM_NOTIFY travels in
  // DWLP_MSGRESULT, so it is set before returning TRUE.
  SetWindowLongPtr(hwnd, DWLP_MSGRESULT, answer);
  return TRUE;
}

const TemplateBytes kGeneral(u"General", 160, 90,
                             {{0x0082, 100, u"Name:", 5, 5, 40, 10, 0},
                              {0x0081, 101, u"", 50, 5, 100, 12, WS_TABSTOP | WS_BORDER}});
const TemplateBytes kFilter(u"Filter", 200, 120, {{0x0080, 200, u"Only active", 5, 5, 80, 12, WS_TABSTOP}});

// The record holds plain pointers to the template, the title and the probe, so they must still
// exist when the sheet uses them. Without a title the tab takes the template's caption.
PROPSHEETPAGE Page(const TemplateBytes& t, PageProbe* probe, const char16_t* title = nullptr) {
  PROPSHEETPAGE psp{};
  psp.dwSize = sizeof(psp);
  psp.dwFlags = PSP_DLGINDIRECT | (title ? PSP_USETITLE : 0);
  psp.pResource = t.Get();
  psp.pszTitle = title;
  psp.pfnDlgProc = ProbeProc;
  psp.lParam = reinterpret_cast<LPARAM>(probe);
  return psp;
}

// The callback gets no pointer to test data, so it leaves its findings in globals, which the next
// sheet with this callback overwrites.
std::vector<BYTE> g_seenTemplate;
HWND g_initialized = nullptr;
int SheetCallback(HWND hwnd, UINT message, LPARAM lParam) {
  if (message == PSCB_PRECREATE) {
    auto* t = reinterpret_cast<DLGTEMPLATE*>(lParam);
    g_seenTemplate.assign(reinterpret_cast<BYTE*>(t), reinterpret_cast<BYTE*>(t) + sizeof(DLGTEMPLATE));
  }
  if (message == PSCB_INITIALIZED) g_initialized = hwnd;
  return 0;
}

// A modeless sheet with the two pages on a parent window.
struct SheetFixture {
  // The page records are filled first because the header points at them. For a modeless sheet
  // PropertySheet returns the window handle instead of a result, hence the cast.
  SheetFixture() {
    pages[0] = Page(kGeneral, &general);
    pages[1] = Page(kFilter, &filter, u"Selection");
    PROPSHEETHEADER h{};
    h.dwSize = sizeof(h);
    h.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS | PSH_USECALLBACK;
    h.hwndParent = parent.hwnd;
    h.pszCaption = u"Settings";
    h.nPages = 2;
    h.ppsp = pages;
    h.pfnCallback = SheetCallback;
    sheet = reinterpret_cast<HWND>(PropertySheet(&h));
    tab = PropSheet_GetTabControl(sheet);
    uiwin_test::Drain();
  }
  ~SheetFixture() {
    // This runs before the members are destroyed, so pages can still write to their probes while
    // the window goes.
    if (IsWindow(sheet)) DestroyWindow(sheet);
  }
  void ClickTab(int index) const {
    RECT r{};
    SendMessage(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    uictl_cc_test::Click(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  bool Ended(INT_PTR* result) const { return vyn::PropSheetEnded(sheet, result); }

  Parent parent{{0, 0, 640, 480}};
  PageProbe general, filter;
  PROPSHEETPAGE pages[2];
  HWND sheet = nullptr;
  HWND tab = nullptr;
};

std::u16string TabText(HWND tab, int index) {
  char16_t text[64] = {};
  TCITEM item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = 64;
  SendMessage(tab, TCM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  return text;
}

TEST(UiCtlCcPropSheet, TheSheetShowsTabsAndMakesPagesWhenFirstShown) {
  SheetFixture f;
  ASSERT_TRUE(IsWindow(f.sheet));
  ASSERT_NE(f.tab, nullptr);
  EXPECT_EQ(GetDlgCtrlID(f.tab), AFX_IDC_TAB_CONTROL);
  char16_t caption[32] = {};
  GetWindowText(f.sheet, caption, 32);
  EXPECT_EQ(std::u16string(caption), u"Settings");
  EXPECT_EQ(SendMessage(f.tab, TCM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(TabText(f.tab, 0), u"General");    // the template's caption
  EXPECT_EQ(TabText(f.tab, 1), u"Selection");  // PSP_USETITLE
  // The callback saw the sheet's template before and its window after creation.
  ASSERT_EQ(g_seenTemplate.size(), sizeof(DLGTEMPLATE));
  EXPECT_TRUE(reinterpret_cast<DLGTEMPLATE*>(g_seenTemplate.data())->style & DS_SETFONT);
  EXPECT_EQ(g_initialized, f.sheet);

  // Only the first page exists, as a visible child of the sheet over the tab's display area.
  EXPECT_EQ(PropSheet_GetCurrentPageHwnd(f.sheet), f.general.hwnd);
  EXPECT_EQ(f.general.initParam, reinterpret_cast<LPARAM>(&f.general));
  EXPECT_EQ(f.filter.hwnd, nullptr);
  EXPECT_EQ(f.general.codes, std::vector<UINT>{PSN_SETACTIVE});
  EXPECT_EQ(GetParent(f.general.hwnd), f.sheet);
  EXPECT_TRUE(IsWindowVisible(f.general.hwnd));
  const LONG style = GetWindowLong(f.general.hwnd, GWL_STYLE);
  EXPECT_TRUE(style & WS_CHILD);
  EXPECT_FALSE(style & WS_CAPTION);
  // DS_CONTROL lets the keyboard move between the sheet's and the page's controls as in one
  // dialog.
  EXPECT_TRUE(style & DS_CONTROL);
  EXPECT_NE(GetDlgItem(f.general.hwnd, 101), nullptr);

  RECT page, tabArea;
  GetWindowRect(f.general.hwnd, &page);
  GetWindowRect(f.tab, &tabArea);
  // FALSE turns a window rectangle into its display area, here in screen coordinates, so it can be
  // compared with the page's.
  SendMessage(f.tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&tabArea));
  EXPECT_EQ(page.left, tabArea.left);
  EXPECT_EQ(page.top, tabArea.top);
  // The display area holds the larger page (200 x 120 dialog units).
  RECT largest{0, 0, 200, 120};
  MapDialogRect(f.sheet, &largest);
  EXPECT_EQ(tabArea.right - tabArea.left, largest.right);
  EXPECT_EQ(tabArea.bottom - tabArea.top, largest.bottom);
}

TEST(UiCtlCcPropSheet, ClickingATabSwitchesPagesUnlessThePageRefuses) {
  SheetFixture f;
  f.ClickTab(1);
  EXPECT_EQ(f.general.codes, (std::vector<UINT>{PSN_SETACTIVE, PSN_KILLACTIVE}));
  ASSERT_NE(f.filter.hwnd, nullptr);
  EXPECT_EQ(f.filter.codes, std::vector<UINT>{PSN_SETACTIVE});
  EXPECT_EQ(PropSheet_GetCurrentPageHwnd(f.sheet), f.filter.hwnd);
  EXPECT_FALSE(IsWindowVisible(f.general.hwnd));
  EXPECT_TRUE(IsWindowVisible(f.filter.hwnd));
  EXPECT_EQ(SendMessage(f.tab, TCM_GETCURSEL, 0, 0), 1);

  f.filter.killActive = TRUE;  // invalid input: stay
  f.ClickTab(0);
  EXPECT_EQ(PropSheet_GetCurrentPageHwnd(f.sheet), f.filter.hwnd);
  // The selection must be on the refusing page, though the click was on the other tab.
  EXPECT_EQ(SendMessage(f.tab, TCM_GETCURSEL, 0, 0), 1);
  f.filter.killActive = FALSE;
  EXPECT_TRUE(PropSheet_SetCurSel(f.sheet, nullptr, 0));
  EXPECT_EQ(PropSheet_GetCurrentPageHwnd(f.sheet), f.general.hwnd);
  EXPECT_EQ(f.general.codes.back(), PSN_SETACTIVE);
}

TEST(UiCtlCcPropSheet, CtrlTabShowsTheNextPage) {
  SheetFixture f;
  vyn::InjectKey(VK_CONTROL, true);
  vyn::InjectKey(VK_TAB, true);
  MSG msg;
  bool handled = false;
  // Pumped by hand instead of with Drain, as the Tab press must be offered to the sheet by
  // PSM_ISDIALOGMESSAGE. Control is held down until the loop is over.
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB)
      handled = SendMessage(f.sheet, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&msg)) != 0;
    else {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  vyn::InjectKey(VK_TAB, false);
  vyn::InjectKey(VK_CONTROL, false);
  uiwin_test::Drain();
  EXPECT_TRUE(handled);
  EXPECT_EQ(PropSheet_GetCurrentPageHwnd(f.sheet), f.filter.hwnd);
}

TEST(UiCtlCcPropSheet, OkValidatesAppliesEveryMadePageAndEnds) {
  SheetFixture f;
  f.ClickTab(1);
  PropSheet_Changed(f.sheet, f.filter.hwnd);
  PropSheet_PressButton(f.sheet, PSBTN_OK);
  uiwin_test::Drain();
  // -5 is neither outcome, so a result that was not written would show.
  INT_PTR result = -5;
  ASSERT_TRUE(f.Ended(&result));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(f.filter.codes, (std::vector<UINT>{PSN_SETACTIVE, PSN_KILLACTIVE, PSN_APPLY}));
  EXPECT_EQ(f.general.codes.back(), PSN_APPLY);
  EXPECT_EQ(f.filter.applyParams, std::vector<LPARAM>{TRUE});
  EXPECT_EQ(PropSheet_GetCurrentPageHwnd(f.sheet), nullptr);
}

TEST(UiCtlCcPropSheet, ApplyKeepsTheSheetOpenAndAFailedApplyShowsThePage) {
  SheetFixture f;
  f.ClickTab(1);
  SendMessage(f.sheet, WM_COMMAND, ID_APPLY_NOW, 0);
  EXPECT_FALSE(f.Ended(nullptr));
  EXPECT_EQ(f.general.applyParams, std::vector<LPARAM>{FALSE});
  EXPECT_EQ(f.filter.applyParams, std::vector<LPARAM>{FALSE});

  f.general.apply = PSNRET_INVALID;  // the hidden page rejects its input: it is shown
  EXPECT_FALSE(SendMessage(f.sheet, PSM_APPLY, 0, 0));
  EXPECT_EQ(PropSheet_GetCurrentPageHwnd(f.sheet), f.general.hwnd);
  SendMessage(f.sheet, WM_COMMAND, IDOK, 0);
  EXPECT_FALSE(f.Ended(nullptr));
  // This answer refuses the apply without bringing the page forward, so the filter page stays
  // shown.
  f.general.apply = PSNRET_INVALID_NOCHANGEPAGE;
  f.filter.apply = PSNRET_NOERROR;
  PropSheet_SetCurSel(f.sheet, nullptr, 1);
  SendMessage(f.sheet, WM_COMMAND, IDOK, 0);
  EXPECT_FALSE(f.Ended(nullptr));
  EXPECT_EQ(PropSheet_GetCurrentPageHwnd(f.sheet), f.filter.hwnd);
}

TEST(UiCtlCcPropSheet, CancelAsksTheShownPageThenResetsThePages) {
  SheetFixture f;
  f.general.queryCancel = TRUE;
  SendMessage(f.sheet, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(f.Ended(nullptr));
  f.general.queryCancel = FALSE;
  // WM_CLOSE takes the same way as Cancel: a second query, then the reset.
  SendMessage(f.sheet, WM_CLOSE, 0, 0);
  INT_PTR result = -5;
  ASSERT_TRUE(f.Ended(&result));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(f.general.codes,
            (std::vector<UINT>{PSN_SETACTIVE, PSN_QUERYCANCEL, PSN_QUERYCANCEL, PSN_RESET}));
  EXPECT_TRUE(f.filter.codes.empty());  // never made
}

TEST(UiCtlCcPropSheet, PagesAreAddedAndRemovedWhileTheSheetIsOpen) {
  SheetFixture f;
  PageProbe third;
  const TemplateBytes extra(u"Extra", 100, 60, {});
  PROPSHEETPAGE psp = Page(extra, &third);
  HPROPSHEETPAGE page = CreatePropertySheetPage(&psp);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(SendMessage(f.sheet, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(page)));
  EXPECT_EQ(TabText(f.tab, 2), u"Extra");
  // A given handle picks the page, and the index 0 beside it is not used.
  EXPECT_TRUE(PropSheet_SetCurSel(f.sheet, page, 0));
  EXPECT_EQ(PropSheet_GetCurrentPageHwnd(f.sheet), third.hwnd);
  SendMessage(f.sheet, PSM_REMOVEPAGE, 0, reinterpret_cast<LPARAM>(page));  // the shown one
  EXPECT_EQ(SendMessage(f.tab, TCM_GETITEMCOUNT, 0, 0), 2);
  // The removed page had the last tab, so the page before it is shown.
  EXPECT_EQ(PropSheet_GetCurrentPageHwnd(f.sheet), f.filter.hwnd);
  // With no handle the index counts: the general page goes, and the filter page moves from 1 to 0
  // while staying shown.
  SendMessage(f.sheet, PSM_REMOVEPAGE, 0, 0);
  EXPECT_EQ(TabText(f.tab, 0), u"Selection");
  EXPECT_EQ(PropSheet_GetCurrentPageHwnd(f.sheet), f.filter.hwnd);
}

// A page that notes whether the sheet's owner is disabled and presses OK at once.
BOOL g_ownerEnabled = TRUE;
// The notifications sent on OK get FALSE here too, which lets the sheet leave the page, apply and
// end.
INT_PTR ClosingProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  g_ownerEnabled = IsWindowEnabled(GetWindow(GetParent(hwnd), GW_OWNER));
  PropSheet_PressButton(GetParent(hwnd), PSBTN_OK);
  return TRUE;
}

TEST(UiCtlCcPropSheet, AModalSheetDisablesItsParentAndAnswersTheButton) {
  Parent parent({0, 0, 640, 480});
  // No probe is needed since the procedure is replaced on the next line; ProbeProc would write
  // through the null pointer.
  PROPSHEETPAGE psp = Page(kGeneral, nullptr);
  psp.pfnDlgProc = ClosingProc;
  PROPSHEETHEADER h{};
  h.dwSize = sizeof(h);
  h.dwFlags = PSH_PROPSHEETPAGE;
  h.hwndParent = parent.hwnd;
  h.nPages = 1;
  h.ppsp = &psp;
  EXPECT_EQ(PropertySheet(&h), 1);
  // The flag starts as TRUE, so FALSE shows that the page ran and saw its owner disabled.
  EXPECT_FALSE(g_ownerEnabled);
  EXPECT_TRUE(IsWindowEnabled(parent.hwnd));
  PROPSHEETHEADER bad = h;
  bad.dwSize = 4;
  // A size of 4 is too small for a header, so the call answers -1 and opens no sheet.
  EXPECT_EQ(PropertySheet(&bad), -1);
}

}  // namespace
