// Helpers of the dialog tests: templates laid out field by field, small stand-in controls and
// pumping through the dialog manager.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "../ui/Control.h"
#include "platform/ui.h"
#include "uiwin_test_util.h"

namespace uidlg_test {

// Appends template fields little-endian, as a resource compiler lays them out.
struct Bytes {
  std::vector<BYTE> b;
  Bytes& W(unsigned v) {
    b.push_back(static_cast<BYTE>(v & 0xFF));
    b.push_back(static_cast<BYTE>((v >> 8) & 0xFF));
    return *this;
  }
  Bytes& D(unsigned v) { return W(v & 0xFFFF).W(v >> 16); }
  Bytes& Text(const std::u16string& s) {
    for (char16_t c : s) W(c);
    return W(0);
  }
  Bytes& Align4() {
    while (b.size() % 4) b.push_back(0);
    return *this;
  }
  const DLGTEMPLATE* Template() const { return reinterpret_cast<const DLGTEMPLATE*>(b.data()); }
};

struct Item {
  DWORD style;
  short x, y, cx, cy;
  DWORD id;
  std::u16string cls;  // a class name, or empty with atom set
  WORD atom;
  std::u16string title;
};

// A plain template (DS_SETFONT with the face and size when face is not empty).
inline Bytes PlainTemplate(DWORD style, short x, short y, short cx, short cy, const std::u16string& title,
                           const std::u16string& face, WORD points, const std::vector<Item>& items) {
  Bytes t;
  if (!face.empty()) style |= DS_SETFONT;
  t.D(style).D(0).W(static_cast<unsigned>(items.size())).W(x).W(y).W(cx).W(cy);
  t.W(0).W(0).Text(title);
  if (!face.empty()) t.W(points).Text(face);
  for (const Item& it : items) {
    t.Align4();
    t.D(it.style | WS_CHILD | WS_VISIBLE).D(0).W(it.x).W(it.y).W(it.cx).W(it.cy).W(it.id);
    if (it.cls.empty())
      t.W(0xFFFF).W(it.atom);
    else
      t.Text(it.cls);
    t.Text(it.title).W(0);
  }
  return t;
}

// The same in the extended form, with weight, italic and character set.
inline Bytes ExTemplate(DWORD style, short x, short y, short cx, short cy, const std::u16string& title,
                        const std::u16string& face, WORD points, WORD weight, BYTE italic,
                        const std::vector<Item>& items) {
  Bytes t;
  if (!face.empty()) style |= DS_SETFONT;
  t.W(1).W(0xFFFF).D(0).D(0).D(style).W(static_cast<unsigned>(items.size())).W(x).W(y).W(cx).W(cy);
  t.W(0).W(0).Text(title);
  if (!face.empty()) t.W(points).W(weight).W(italic).Text(face);
  for (const Item& it : items) {
    t.Align4();
    t.D(0).D(0).D(it.style | WS_CHILD | WS_VISIBLE).W(it.x).W(it.y).W(it.cx).W(it.cy).D(it.id);
    if (it.cls.empty())
      t.W(0xFFFF).W(it.atom);
    else
      t.Text(it.cls);
    t.Text(it.title).W(0);
  }
  return t;
}

// Stand-in controls with the dialog codes and button messages the dialog manager relies on.
constexpr UINT kBmGetCheck = 0x00F0, kBmSetCheck = 0x00F1, kBmSetStyle = 0x00F4, kBmClick = 0x00F5;
constexpr UINT kEmSetSel = 0x00B1;

class FakeControl : public vyn::Control {
 public:
  explicit FakeControl(HWND hwnd) : Control(hwnd) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    const DWORD kind = Style() & 0x0F;
    switch (message) {
      case WM_GETDLGCODE:
        if (m_edit) return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        if (m_static) return DLGC_STATIC;
        if (kind == 9 || kind == 4) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (kind == 3 || kind == 2) return DLGC_BUTTON;
        return DLGC_BUTTON | (m_default ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
      case kBmSetStyle:
        m_default = (wParam & 0x0F) == 1;
        return 0;
      case kBmClick:
        if (kind == 3) m_check = !m_check;
        if (kind == 9) m_check = 1;
        NotifyCommand(0);
        return 0;
      case kBmGetCheck:
        return m_check;
      case kBmSetCheck:
        m_check = static_cast<int>(wParam);
        return 0;
      case kEmSetSel:
        ++m_selectAll;
        return 0;
      default:
        return Default(message, wParam, lParam);
    }
  }
  bool m_default = false;
  int m_check = 0;
  int m_selectAll = 0;

 protected:
  bool m_edit = false;
  bool m_static = false;
};

class FakeButton : public FakeControl {
 public:
  explicit FakeButton(HWND hwnd) : FakeControl(hwnd) { m_default = (Style() & 0x0F) == 1; }
};
class FakeEdit : public FakeControl {
 public:
  explicit FakeEdit(HWND hwnd) : FakeControl(hwnd) { m_edit = true; }
};
class FakeStatic : public FakeControl {
 public:
  explicit FakeStatic(HWND hwnd) : FakeControl(hwnd) { m_static = true; }
};

inline void RegisterFakes() {
  static const vyn::SystemClass button(u"UiDlgButton", vyn::ControlProc<FakeButton>);
  static const vyn::SystemClass edit(u"UiDlgEdit", vyn::ControlProc<FakeEdit>);
  static const vyn::SystemClass label(u"UiDlgStatic", vyn::ControlProc<FakeStatic>);
}

template <class T = FakeControl>
T* Fake(HWND dlg, int id) {
  return vyn::ControlAs<T>(GetDlgItem(dlg, id)).get();
}

// Pumps the thread's messages through the dialog manager until the condition holds.
inline bool PumpDialogUntil(HWND dlg, const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  MSG msg;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!IsWindow(dlg) || !IsDialogMessage(dlg, &msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return true;
}

// Presses and releases a key with the dialog manager looking at each message.
inline void Press(HWND dlg, BYTE vk) {
  MSG msg;
  for (bool down : {true, false}) {
    vyn::InjectKey(vk, down);
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
      if (!IsDialogMessage(dlg, &msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
  }
}

}  // namespace uidlg_test
