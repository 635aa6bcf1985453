// Helpers of the message box and folder dialog tests: finding the box that a call on the test
// thread puts up, looking at it, and answering it with injected input from a thread of its own.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel.h"
#include "platform/ui.h"
#include "platform/ui_input.h"

namespace msgbox_test {

inline std::u16string Text(HWND hwnd) {
  char16_t text[512] = {};
  GetWindowText(hwnd, text, 512);
  return text;
}

inline std::u16string ClassOf(HWND hwnd) {
  char16_t name[64] = {};
  GetClassName(hwnd, name, 64);
  return name;
}

// The texts of every child of the window, parents before children.
inline std::vector<std::u16string> ChildTexts(HWND hwnd) {
  std::vector<std::u16string> texts;
  EnumChildWindows(
      hwnd,
      [](HWND child, LPARAM param) {
        reinterpret_cast<std::vector<std::u16string>*>(param)->push_back(Text(child));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&texts));
  return texts;
}

inline bool HasChildText(HWND hwnd, const std::u16string& text) {
  for (const std::u16string& t : ChildTexts(hwnd))
    if (t == text) return true;
  return false;
}

// A visible dialog window of this process (not of another program of the user) that has a
// child with the text; null when there is none.
inline HWND VisibleDialogWith(const std::u16string& childText) {
  struct Search {
    std::u16string text;
    HWND found = nullptr;
  } search{childText};
  EnumWindows(
      [](HWND hwnd, LPARAM param) {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        if (pid != GetCurrentProcessId() || !IsWindowVisible(hwnd) || ClassOf(hwnd) != WC_DIALOG) return TRUE;
        if (!HasChildText(hwnd, s->text)) return TRUE;
        s->found = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Polls until the condition holds or the generous bound passes.
inline bool WaitFor(const std::function<bool()>& condition, int boundMs = 60000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

inline void Tap(BYTE vk) {
  vyn::InjectKey(vk, true);
  vyn::InjectKey(vk, false);
}

// Clicks the middle of the window with the left button.
inline void Click(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  const POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  vyn::InjectPointer(p, MOUSEEVENTF_MOVE);
  vyn::InjectPointer(p, MOUSEEVENTF_LEFTDOWN);
  vyn::InjectPointer(p, MOUSEEVENTF_LEFTUP);
}

// Ends every visible dialog of this process, so that a test whose dialog never showed what
// it expected fails instead of waiting for ever.
inline void CloseEveryDialog() {
  EnumWindows(
      [](HWND hwnd, LPARAM) {
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        if (pid == GetCurrentProcessId() && IsWindowVisible(hwnd) && ClassOf(hwnd) == WC_DIALOG)
          for (int id : {IDCANCEL, IDNO, IDOK}) PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(id), 0);
        return TRUE;
      },
      0);
}

// The operator at the screen: on a thread of its own waits for the dialog that shows the text,
// lets the test look at it, then answers it. The answer is a function of the dialog so that a
// test may click a button or press a key. found() tells whether the dialog came at all.
class Operator {
 public:
  Operator(std::u16string childText, std::function<void(HWND)> look, std::function<void(HWND)> answer)
      : m_thread([this, text = std::move(childText), look = std::move(look), answer = std::move(answer)] {
          HWND dlg = nullptr;
          if (!WaitFor([&] { return (dlg = VisibleDialogWith(text)) != nullptr; })) {
            CloseEveryDialog();
            return;
          }
          if (look) look(dlg);
          m_found = true;
          answer(dlg);
        }) {}
  ~Operator() { Join(); }
  Operator(const Operator&) = delete;
  Operator& operator=(const Operator&) = delete;

  void Join() {
    if (m_thread.joinable()) m_thread.join();
  }
  bool found() {
    Join();
    return m_found;
  }

 private:
  bool m_found = false;
  std::thread m_thread;
};

// Answers by clicking the dialog's button with the id.
inline std::function<void(HWND)> ClickButton(int id) {
  return [id](HWND dlg) { Click(GetDlgItem(dlg, id)); };
}
// Answers with a key.
inline std::function<void(HWND)> PressKey(BYTE vk) {
  return [vk](HWND) { Tap(vk); };
}

}  // namespace msgbox_test
