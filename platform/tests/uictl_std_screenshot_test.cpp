/*
 * Builds one window filled with buttons, statics, edits, lists, combo boxes and scroll bars, puts
 * them into fixed states by message, and writes the composed frame to a PNG. The checks cover only
 * that the image was saved and has a plausible size; judging the look is left to a person. Focus
 * and selection are set last, and pending messages are drained before saving so that the picture
 * shows the final state.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "uictl_std_util.h"

using namespace uictl_std;

namespace {

// A window with every standard control in several states, saved for a person to look at.
TEST(StdScreenshot, EveryStandardControlInSeveralStates) {
  // The child rectangles below are left, top, right, bottom within this 600 x 420 window.
  Host host({0, 0, 600, 420});
  host.Add(u"BUTTON", u"Default", BS_DEFPUSHBUTTON, {10, 10, 100, 36}, 1);
  host.Add(u"BUTTON", u"Push", BS_PUSHBUTTON, {110, 10, 200, 36}, 2);
  HWND pressed = host.Add(u"BUTTON", u"Pressed", BS_PUSHBUTTON, {210, 10, 300, 36}, 3);
  // Gives the button its pushed look without any mouse input.
  SendMessage(pressed, BM_SETSTATE, TRUE, 0);
  HWND disabled = host.Add(u"BUTTON", u"Disabled", BS_PUSHBUTTON | WS_DISABLED, {310, 10, 400, 36}, 4);
  (void)disabled;
  host.Add(u"BUTTON", u"Options", BS_GROUPBOX, {10, 44, 200, 160}, 5);
  HWND check = host.Add(u"BUTTON", u"Checked", BS_AUTOCHECKBOX, {20, 64, 190, 84}, 6);
  SendMessage(check, BM_SETCHECK, BST_CHECKED, 0);
  host.Add(u"BUTTON", u"Unchecked", BS_AUTOCHECKBOX, {20, 86, 190, 106}, 7);
  HWND third = host.Add(u"BUTTON", u"Indeterminate", BS_AUTO3STATE, {20, 108, 190, 128}, 8);
  SendMessage(third, BM_SETCHECK, BST_INDETERMINATE, 0);
  // WS_GROUP starts a new radio group here, which the next radio button joins.
  HWND radio = host.Add(u"BUTTON", u"Radio on", BS_AUTORADIOBUTTON | WS_GROUP, {20, 130, 100, 150}, 9);
  SendMessage(radio, BM_SETCHECK, BST_CHECKED, 0);
  host.Add(u"BUTTON", u"off", BS_AUTORADIOBUTTON, {105, 130, 190, 150}, 10);

  host.Add(u"STATIC", u"Left text", SS_LEFT, {210, 50, 400, 68}, 11);
  host.Add(u"STATIC", u"Centred text", SS_CENTER | SS_SUNKEN, {210, 72, 400, 90}, 12);
  host.Add(u"STATIC", u"", SS_ETCHEDFRAME, {210, 96, 300, 150}, 13);
  host.Add(u"STATIC", u"", SS_BLACKRECT, {310, 96, 400, 120}, 14);
  host.Add(u"STATIC", u"Disabled", SS_LEFT | WS_DISABLED, {310, 126, 400, 150}, 15);

  HWND edit = host.Add(u"EDIT", u"Selected text", ES_AUTOHSCROLL, {10, 170, 200, 194}, 16, WS_EX_CLIENTEDGE);
  host.Add(u"EDIT", u"secret", ES_PASSWORD, {10, 200, 200, 224}, 17, WS_EX_CLIENTEDGE);
  host.Add(u"EDIT", u"Read-only", ES_READONLY, {10, 230, 200, 254}, 18, WS_EX_CLIENTEDGE);
  host.Add(u"EDIT", u"A multi-line edit\r\nwith a second line\r\nand a third", ES_MULTILINE | WS_VSCROLL,
           {10, 260, 200, 330}, 19, WS_EX_CLIENTEDGE);

  // LBS_NOINTEGRALHEIGHT keeps the full 110 pixels instead of trimming them to whole rows.
  HWND list = host.Add(u"LISTBOX", u"", LBS_NOTIFY | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, {210, 170, 400, 280}, 20,
                       WS_EX_CLIENTEDGE);
  for (const char16_t* s : {u"Pump", u"Valve", u"Motor", u"Tank", u"Sensor", u"Heater", u"Fan", u"Mixer"})
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessage(list, LB_SETCURSEL, 2, 0);

  // For a drop-down combo box the height includes the opened list, so the closed box is much
  // shorter than this rectangle.
  HWND combo = host.Add(u"COMBOBOX", u"", CBS_DROPDOWNLIST, {410, 10, 590, 150}, 21);
  for (const char16_t* s : {u"Automatic", u"Manual", u"Off"}) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessage(combo, CB_SETCURSEL, 0, 0);
  HWND editCombo = host.Add(u"COMBOBOX", u"Typed", CBS_DROPDOWN, {410, 50, 590, 190}, 22);
  (void)editCombo;
  HWND simple = host.Add(u"COMBOBOX", u"", CBS_SIMPLE, {410, 90, 590, 200}, 23);
  for (const char16_t* s : {u"One", u"Two", u"Three"}) SendMessage(simple, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessage(simple, CB_SETCURSEL, 1, 0);

  HWND hbar = host.Add(u"SCROLLBAR", u"", SBS_HORZ, {210, 290, 400, 307}, 24);
  // Range 0 to 100 with a page of 20 at position 40; the page makes the thumb proportional, and
  // the highest reachable position is 81.
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, 100, 20, 40, 0};
  SetScrollInfo(hbar, SB_CTL, &si, TRUE);
  HWND vbar = host.Add(u"SCROLLBAR", u"", SBS_VERT, {570, 210, 587, 400}, 25);
  SetScrollInfo(vbar, SB_CTL, &si, TRUE);

  // An edit control hides its selection without the focus unless it has ES_NOHIDESEL, so the focus
  // is needed for the highlight. The range 0 to 8 covers the word "Selected".
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, 8);
  uiwin_test::Drain();
  // build/screenshots, beside the folder of the test program.
  const std::filesystem::path folder =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "screenshots";
  // An existing folder is no error, so repeated runs simply reuse it.
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "standard-controls.png").string();
  // Stops the test on failure, since file_size throws when the file does not exist.
  ASSERT_TRUE(vyn::SaveFramePng(path.c_str()));
  EXPECT_TRUE(std::filesystem::file_size(path) > 1000);
}

}  // namespace
