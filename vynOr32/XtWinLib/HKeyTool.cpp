/*
 * Keeps at most one touch keyboard window, held in the static behind KeyTool(): opening does
 * nothing while one exists, and closing destroys and frees it.
 */
#include "vynor/XtWinLib/HKeyTool.h"

#include "vynor/MainFrame/EditKbd.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"

namespace {

CWnd*& KeyTool() {
  static CWnd* window = nullptr;
  return window;
}

}  // namespace

void HOpenKeyTool(HWND window, DWORD mode) {
  if (KeyTool() || !IsRuntimeApplication()) return;
  CProjekt* projekt = CProjektListe::Get().GetCurrentProjekt();
  if (!IsTouchPanel(projekt)) return;
  RECT rect{};
  GetWindowRect(window, &rect);
  const float scale = static_cast<float>(projekt->GetProfileInt(u"RT", u"KEYBOARD_PERCENT", 100, FALSE)) / 100.0F;
  KeyTool() = CKeyToolWindows::Get().Create(projekt, CWnd::FromHandle(window), CRect(rect), mode, scale);
}

void HCloseKeyTool() {
  CWnd* window = KeyTool();
  if (!window) return;
  // Cleared before DestroyWindow, so a nested call made while the window goes down finds nothing
  // to close.
  KeyTool() = nullptr;
  if (window->GetSafeHwnd()) window->DestroyWindow();
  delete window;
}
