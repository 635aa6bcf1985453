// The push button of the command screens (window class "Torvbutton"). It draws its text on a
// flat face with a raised or sunken 3-D border, can take its own colours, can be latched (drawn
// sunken in a colour of its own, deaf to the keyboard) and can be bound to a key: a bound button
// gives its command only when the key goes down and up while the mouse holds the button
// (two-handed operation). Notifications go to the parent as WM_COMMAND (id, code).
#pragma once

#include "platform/types.h"

inline constexpr const char16_t* TORVBUTTON_CLASS = u"Torvbutton";
// Style bits: notify the parent when pressed (code 0x201) and when released (code 0x202).
inline constexpr DWORD TORVBUTTON_NOTIFY_PRESS = 0x1000;
inline constexpr DWORD TORVBUTTON_NOTIFY_RELEASE = 0x2000;
inline constexpr WORD TORVBUTTON_CODE_PRESS = 0x201;
inline constexpr WORD TORVBUTTON_CODE_RELEASE = 0x202;
// wParam: the key code that binds the button, 0 unbinds it.
inline constexpr UINT TORVBUTTON_BIND_KEY = 0x0400 + 244;
// Answers 1: the window is such a button.
inline constexpr UINT TORVBUTTON_QUERY = 0x0400 + 3;
// The text colour of a disabled button.
inline constexpr COLORREF TORVBUTTON_DISABLED_TEXT = 0x818181;

// Registers the window class for the module and the two messages; FALSE when the class could not
// be registered.
BOOL RegisterTorvbutton(HINSTANCE hInstance);
// "TORVButtonFarbeinstellung": own colours, text colour = wParam, background = lParam.
UINT GetTorvbuttonColourMessage();
// "TORVButtonRasterMsg": latched = wParam, latched text colour = lParam.
UINT GetTorvbuttonRasterMessage();
