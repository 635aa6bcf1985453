// The running-project settings test's program: it runs beside a VYNOR6.INI of the test's making
// (the global settings file lies in the program's folder), reads the settings of the project
// given by name and directory as the running project does, and prints them one per line.
#include <stdio.h>

#include <string>

#include "platform/text.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

void Print(const char* name, const CString& value) { printf("%s=%s\n", name, vyn::Utf16ToUtf8(value.View()).c_str()); }
void Print(const char* name, LONGLONG value) { printf("%s=%s\n", name, std::to_string(value).c_str()); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::u16string name = vyn::Utf8ToUtf16(argv[1]), path = vyn::Utf8ToUtf16(argv[2]);
  CProjektRT projekt(name.c_str(), path.c_str(), FALSE);
  projekt.ReadSettings(TRUE);
  CRect screen;
  projekt.GetScreenRect(screen);
  CString rect, group;
  rect.Format(u"%d,%d,%d,%d", screen.left, screen.top, screen.right, screen.bottom);
  projekt.GetUserGroupName(group, 7);
  Print("WIN_CE", projekt.GetCEFlag());
  Print("LOCK_FILL_COLOR", projekt.GetLockFillColor());
  Print("KEYBOARD_PERCENT", projekt.GetKeyboardPercent());
  Print("DISPLAY", projekt.GetDisplayFlags());
  Print("SCREEN", rect);
  Print("MENU", projekt.IsMenuFlag());
  Print("FocusLineColor", projekt.GetFocusLineColor());
  Print("NAME7", group);
  Print("BLINK", projekt.GetBlinkCount());
  Print("AlternateDataPath", projekt.GetAlternateDataPath());
  return 0;
}
