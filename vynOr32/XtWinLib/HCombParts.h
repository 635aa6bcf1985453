// What the combo control's two sources share: the style and state tests, and the drop button,
// the dropped list and the input of the combo and its edit part.
#pragma once

#include "vynor/XtWinLib/HComb.h"

namespace hcomb {

constexpr const char16_t* kDropClass = u"HDrop";
// From the edit part's subclass to the combo.
constexpr UINT kFocusGained = 0x479, kFocusLost = 0x47A;
// The list part's indent under an editable combo.
constexpr int kListIndent = 7;

inline bool Has(const HCombInfo* info, DWORD style) { return (info->style & style) != 0; }
inline bool IsDropDown(const HCombInfo* info) { return Has(info, kHCombDropDown); }
inline bool IsEditable(const HCombInfo* info) { return Has(info, kHCombEditable); }
inline bool IsDropped(const HCombInfo* info) { return (info->flags & kHCombDropped) != 0; }
inline int ButtonWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

inline HCombInfo* InfoOf(HWND combo) {
  return combo ? reinterpret_cast<HCombInfo*>(SendMessage(combo, HCM_GETINFO, 0, 0)) : nullptr;
}

inline void SetFlag(HCombInfo* info, WORD flag, bool on) {
  if (on)
    info->flags |= flag;
  else
    info->flags &= static_cast<WORD>(~flag);
}

inline int Caret(HWND list) { return list ? static_cast<int>(SendMessage(list, HLM_GETCARET, 0, 0)) : -1; }
inline void SetCaret(HWND list, int index) { SendMessage(list, HLM_SETCARET, static_cast<WPARAM>(index), 1); }

// The drop button: the rightmost scroll-bar-width strip of a drop-down combo.
RECT ButtonRect(HCombInfo* info);
void DrawButton(HCombInfo* info, HDC dc);
void RedrawButton(HCombInfo* info);
void SetButtonPressed(HCombInfo* info, bool pressed);

// The dropped list, above or below the combo within the screen.
void OpenList(HCombInfo* info);
void CloseList(HCombInfo* info);
void ToggleList(HCombInfo* info);

// Keys of the combo and its edit part; true when the combo handled the key.
bool OnKey(HCombInfo* info, WPARAM key);
void OnLButtonDown(HCombInfo* info, POINT at);
void OnMouseMove(HCombInfo* info, POINT at);
void OnLButtonUp(HCombInfo* info, POINT at);
void OnFocus(HCombInfo* info, bool gained);
// The edit part's procedure while it belongs to a combo.
LRESULT CALLBACK EditSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace hcomb
