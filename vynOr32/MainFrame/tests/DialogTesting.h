// Helpers of the main frame's control and dialog tests: dialog templates laid in memory, steps
// run on a timer inside a modal loop, and the messages queued now dispatched.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui.h"

namespace mainframe_test {

// A dialog template in memory: its caption and the controls added, in dialog units.
class DlgTemplate {
 public:
  explicit DlgTemplate(const char16_t* pszCaption, short cx = 200, short cy = 120) : m_cx(cx), m_cy(cy) {
    m_caption = pszCaption;
  }
  // A control of a predefined class: 0x0080 button, 0x0081 edit, 0x0082 static, 0x0083 list box,
  // 0x0085 combo box.
  DlgTemplate& Add(WORD wClass, WORD wId, DWORD dwStyle, short x, short y, short cx, short cy,
                   const char16_t* pszText = u"") {
    m_items.push_back({wClass, wId, dwStyle, x, y, cx, cy, pszText});
    return *this;
  }
  LPCDLGTEMPLATE Get() {
    m_words.clear();
    dw(WS_POPUP | WS_CAPTION | DS_MODALFRAME);
    dw(0);
    m_words.insert(m_words.end(), {static_cast<WORD>(m_items.size()), 0, 0, static_cast<WORD>(m_cx),
                                   static_cast<WORD>(m_cy), 0, 0});
    text(m_caption);
    for (const Item& item : m_items) {
      if (m_words.size() % 2 != 0) m_words.push_back(0);  // items start on a DWORD
      dw(WS_CHILD | WS_VISIBLE | item.dwStyle);
      dw(0);
      m_words.insert(m_words.end(), {static_cast<WORD>(item.x), static_cast<WORD>(item.y),
                                     static_cast<WORD>(item.cx), static_cast<WORD>(item.cy), item.wId, 0xFFFF,
                                     item.wClass});
      text(item.pszText);
      m_words.push_back(0);
    }
    return reinterpret_cast<LPCDLGTEMPLATE>(m_words.data());
  }

 private:
  struct Item {
    WORD wClass, wId;
    DWORD dwStyle;
    short x, y, cx, cy;
    const char16_t* pszText;
  };
  void dw(DWORD v) {
    m_words.push_back(LOWORD(v));
    m_words.push_back(HIWORD(v));
  }
  void text(const char16_t* psz) {
    for (; *psz != 0; ++psz) m_words.push_back(static_cast<WORD>(*psz));
    m_words.push_back(0);
  }
  short m_cx, m_cy;
  const char16_t* m_caption;
  std::vector<Item> m_items;
  std::vector<WORD> m_words;
};

// Steps run one after another on a thread timer, each once, inside a modal loop.
class Script {
 public:
  explicit Script(std::vector<std::function<void()>> steps) {
    s_steps = std::move(steps);
    s_next = 0;
    ::SetTimer(nullptr, 0, 5, &Script::Tick);
  }
  ~Script() { s_steps.clear(); }

 private:
  static void Tick(HWND, UINT, UINT_PTR nTimer, DWORD) {
    ::KillTimer(nullptr, nTimer);
    if (s_next >= s_steps.size()) return;
    const std::function<void()> step = s_steps[s_next++];
    // The next step is due before this one runs: a step that opens a message box waits in the
    // box's loop, where the next step closes it.
    if (s_next < s_steps.size()) ::SetTimer(nullptr, 0, 5, &Script::Tick);
    step();
  }
  static inline std::vector<std::function<void()>> s_steps;
  static inline std::size_t s_next = 0;
};

// Dispatches everything queued now.
inline void Drain() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
}

}  // namespace mainframe_test
