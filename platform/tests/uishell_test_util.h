// Helpers of the folder browser and message box tests: steps that run inside a modal dialog's
// own loop, one per timer tick, and input injected at a window's parts.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "uiwin_test_util.h"

namespace uishell_test {

// A step returns false to be tried again on the next tick (waiting for a window to show).
// When the steps do not get on for ten seconds, or are done and a dialog is still up after
// that, the script gives up and ends the active dialog with -2, so that no test hangs.
class ModalScript {
 public:
  using Step = std::function<bool()>;
  explicit ModalScript(std::vector<Step> steps) : m_steps(std::move(steps)) {}
  ~ModalScript() { Stop(); }
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

  void Start() {
    s_current = this;
    m_progress = std::chrono::steady_clock::now();
    m_timer = SetTimer(nullptr, 0, 10, &ModalScript::Tick);
  }
  void Stop() {
    if (m_timer) KillTimer(nullptr, m_timer);
    m_timer = 0;
    if (s_current == this) s_current = nullptr;
  }
  bool Done() const { return m_next == m_steps.size(); }
  bool GaveUp() const { return m_gaveUp; }

 private:
  static void Tick(HWND, UINT, UINT_PTR, DWORD) {
    ModalScript* s = s_current;
    if (!s || s->m_inStep) return;
    if (s->m_next < s->m_steps.size()) {
      s->m_inStep = true;
      const bool advanced = s->m_steps[s->m_next]();
      s->m_inStep = false;
      if (advanced) {
        ++s->m_next;
        s->m_progress = std::chrono::steady_clock::now();
        return;
      }
    }
    if (std::chrono::steady_clock::now() - s->m_progress > std::chrono::seconds(10)) {
      s->m_gaveUp = true;
      s->m_progress = std::chrono::steady_clock::now();
      if (HWND active = GetActiveWindow()) EndDialog(active, -2);
    }
  }

  static inline ModalScript* s_current = nullptr;
  std::vector<Step> m_steps;
  std::size_t m_next = 0;
  UINT_PTR m_timer = 0;
  bool m_inStep = false;
  bool m_gaveUp = false;
  std::chrono::steady_clock::time_point m_progress;
};

inline void ClickScreen(POINT p) {
  vyn::InjectPointer(p, MOUSEEVENTF_MOVE);
  vyn::InjectPointer(p, MOUSEEVENTF_LEFTDOWN);
  vyn::InjectPointer(p, MOUSEEVENTF_LEFTUP);
}
// A click at the middle of a rectangle of the window's client area (all of it by default).
inline void Click(HWND hwnd, const RECT* part = nullptr) {
  RECT r{};
  if (part) r = *part;
  else GetClientRect(hwnd, &r);
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(hwnd, &p);
  ClickScreen(p);
}
inline void Key(BYTE vk) {
  vyn::InjectKey(vk, true);
  vyn::InjectKey(vk, false);
}
// Letters, digits and "\" as keys (letters come out in lower case).
inline void Type(const std::u16string& text) {
  for (char16_t c : text) {
    if (c == u'\\') Key(VK_OEM_5);
    else Key(static_cast<BYTE>(c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c));
  }
}

inline std::u16string TextOf(HWND hwnd) {
  char16_t buffer[512] = {};
  GetWindowText(hwnd, buffer, 512);
  return buffer;
}

// build/screenshots/<name>, beside the folder of the test program.
inline std::string ScreenshotPath(const std::string& name) {
  const std::filesystem::path folder =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "screenshots";
  std::filesystem::create_directories(folder);
  return (folder / name).string();
}

}  // namespace uishell_test
