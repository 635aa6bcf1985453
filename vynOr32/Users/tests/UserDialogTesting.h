// Helpers of the user dialog tests: a running project with a user list of three users on the
// headless display, steps run on a thread timer inside the dialogs' modal loops, and the windows
// and controls a step looks for.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../../Alarme/tests/EintragTesting.h"
#include "../../Projekt/tests/ProjektTesting.h"
#include "MsgBoxTesting.h"
#include "platform/ui.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Users/UserListe.h"

namespace users_test {

// Steps run one after another on a thread timer, each once, inside whatever modal loop runs.
// The next step is due before a step runs, so that a step that opens a message box finds the
// next one running in the box's loop. The pending timer goes with the object.
class Steps {
 public:
  explicit Steps(std::vector<std::function<void()>> steps) {
    s_steps = std::move(steps);
    s_next = 0;
    s_timer = ::SetTimer(nullptr, 0, 5, &Steps::Tick);
  }
  ~Steps() {
    if (s_timer != 0) ::KillTimer(nullptr, s_timer);
    s_timer = 0;
    s_steps.clear();
  }
  Steps(const Steps&) = delete;
  Steps& operator=(const Steps&) = delete;

 private:
  static void Tick(HWND, UINT, UINT_PTR nTimer, DWORD) {
    ::KillTimer(nullptr, nTimer);
    s_timer = 0;
    if (s_next >= s_steps.size()) return;
    const std::function<void()> step = s_steps[s_next++];
    if (s_next < s_steps.size()) s_timer = ::SetTimer(nullptr, 0, 5, &Steps::Tick);
    step();
  }
  static inline std::vector<std::function<void()>> s_steps;
  static inline std::size_t s_next = 0;
  static inline UINT_PTR s_timer = 0;
};

// The top-level window of this process with the caption (a modal dialog shows itself only when
// its loop first idles); null when there is none.
inline HWND WindowTitled(const std::u16string& caption) {
  struct Search {
    std::u16string caption;
    HWND found = nullptr;
  } search{caption};
  EnumWindows(
      [](HWND hwnd, LPARAM param) {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        if (pid != GetCurrentProcessId() || msgbox_test::Text(hwnd) != s->caption) return TRUE;
        s->found = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The descendant of the window with the control id; null when there is none.
inline HWND ControlOf(HWND hTop, int nId) {
  struct Search {
    int nId;
    HWND found = nullptr;
  } search{nId};
  EnumChildWindows(
      hTop,
      [](HWND hwnd, LPARAM param) {
        auto* s = reinterpret_cast<Search*>(param);
        if (GetDlgCtrlID(hwnd) != s->nId) return TRUE;
        s->found = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The texts of a message box up now (a dialog other than the one given), joined by "|", and the
// box answered with OK; empty when none is up.
inline std::u16string AnswerBox(HWND hOwnDialog) {
  struct Search {
    HWND own;
    HWND found = nullptr;
  } search{hOwnDialog};
  EnumWindows(
      [](HWND hwnd, LPARAM param) {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        if (hwnd == s->own || pid != GetCurrentProcessId() || msgbox_test::ClassOf(hwnd) != WC_DIALOG) return TRUE;
        s->found = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) return {};
  std::u16string texts;
  for (const std::u16string& text : msgbox_test::ChildTexts(search.found)) texts += text + u"|";
  PostMessage(search.found, WM_COMMAND, IDOK, 0);
  return texts;
}

// Cancels every dialog of this process: a step that did not find what it expected ends the run.
inline void CancelEveryDialog() {
  EnumWindows(
      [](HWND hwnd, LPARAM) {
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        if (pid == GetCurrentProcessId() && msgbox_test::ClassOf(hwnd) == WC_DIALOG)
          PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
      },
      0);
}

// Whether the window has the visible style (its dialog may not be shown yet).
inline bool HasVisibleStyle(HWND hWnd) { return (GetWindowLong(hWnd, GWL_STYLE) & WS_VISIBLE) != 0; }

inline void SetText(HWND hWnd, const char16_t* pszText) { ::SetWindowText(hWnd, pszText); }

// Selects the row of a list view (others keep their state) and marks it.
inline void SelectRow(HWND hList, int nRow) {
  LVITEM item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessage(hList, LVM_SETITEMSTATE, static_cast<WPARAM>(nRow), reinterpret_cast<LPARAM>(&item));
  ::SendMessage(hList, LVM_SETSELECTIONMARK, 0, nRow);
}

inline void ClearSelection(HWND hList) {
  LVITEM item{};
  item.stateMask = LVIS_SELECTED;
  ::SendMessage(hList, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
}

// The text of a list view cell.
inline std::u16string CellText(HWND hList, int nRow, int nColumn) {
  char16_t buffer[256] = {};
  LVITEM item{};
  item.iSubItem = nColumn;
  item.pszText = buffer;
  item.cchTextMax = 256;
  ::SendMessage(hList, LVM_GETITEMTEXTW, static_cast<WPARAM>(nRow), reinterpret_cast<LPARAM>(&item));
  return buffer;
}

// The texts of one column of a list view, top to bottom.
inline std::vector<std::u16string> ColumnTexts(HWND hList, int nColumn) {
  std::vector<std::u16string> texts;
  const int nRows = static_cast<int>(::SendMessage(hList, LVM_GETITEMCOUNT, 0, 0));
  for (int nRow = 0; nRow < nRows; ++nRow) texts.push_back(CellText(hList, nRow, nColumn));
  return texts;
}

// The row whose first column shows the text; -1 when none does.
inline int RowOf(HWND hList, const std::u16string& text) {
  const std::vector<std::u16string> texts = ColumnTexts(hList, 0);
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (texts[i] == text) return static_cast<int>(i);
  return -1;
}

// The list view tells its parent of a double click.
inline void DoubleClickNotice(HWND hList) {
  NMHDR notice{hList, static_cast<UINT_PTR>(::GetDlgCtrlID(hList)), static_cast<UINT>(NM_DBLCLK)};
  ::SendMessage(::GetParent(hList), WM_NOTIFY, notice.idFrom, reinterpret_cast<LPARAM>(&notice));
}

// The number of pages (tabs) of a property sheet window.
inline int PageCount(HWND hSheet) {
  HWND hTab = reinterpret_cast<HWND>(::SendMessage(hSheet, PSM_GETTABCONTROL, 0, 0));
  return hTab != nullptr ? static_cast<int>(::SendMessage(hTab, TCM_GETITEMCOUNT, 0, 0)) : 0;
}

// Answers a question box that shows the text with the button; FALSE when none is up.
inline BOOL AnswerQuestion(const std::u16string& text, int nButton) {
  struct Search {
    std::u16string text;
    int nButton;
    BOOL bFound = FALSE;
  } search{text, nButton};
  EnumWindows(
      [](HWND hwnd, LPARAM param) {
        auto* s = reinterpret_cast<Search*>(param);
        if (!msgbox_test::HasChildText(hwnd, s->text)) return TRUE;
        PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(s->nButton), 0);
        s->bFound = TRUE;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.bFound;
}

// A running project whose user list holds Olga (0001, "pw1"), the administrator Adam (0002,
// "pw2") and the locked Lena (0003, "pw3"); message boxes of the list are beeps.
class UserDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    m_projekt->SetUserListe(&m_liste);
    Add(u"0001", u"Olga", u"pw1", FALSE);
    Add(u"0002", u"Adam", u"pw2", TRUE);
    Add(u"0003", u"Lena", u"pw3", FALSE).SetLocked(TRUE);
  }
  void TearDown() override { m_projekt->SetUserListe(nullptr); }

  CUser& Add(LPCWSTR pszId, LPCWSTR pszName, LPCWSTR pszPassword, BOOL bAdmin) {
    auto pUser = NewUser(m_projekt.get());
    pUser->SetIdentification(pszId);
    pUser->SetName(pszName);
    pUser->SetPassword(pszPassword, TRUE);
    pUser->SetRights({0x0F, 0, 0, 0});
    pUser->SetAdmin(bAdmin);
    CUser& user = *pUser;
    m_liste.AddUser(std::move(pUser));
    return user;
  }
  CUser& User(LPCWSTR pszId) { return *m_liste.FindUser(pszId, FALSE); }

  CWinApp m_app{u"userdialogs"};
  projekt_test::Display m_display;
  QvTempFolder m_temp;
  std::unique_ptr<CProjektRT> m_projekt = eintrag_test::MacheProjekt<CProjektRT>(
      m_temp, 50, "[SYSTEMTREIBER]\r\nWISCHER_BOXEN=0\r\n[PASSWORD]\r\nUSERTRIES=3\r\nPWTRIES=3\r\n");
  CUserListe m_liste{m_projekt.get()};
};

}  // namespace users_test
