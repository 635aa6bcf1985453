/*
 * Turns a key of the on-screen keyboard into a virtual key, gives the character that belongs to a
 * key, and injects key presses into Windows. Scan codes go through one of three tables chosen by
 * language; the French and the Italian and Spanish table are patched copies of the US one.
 * Characters come from three further tables, for plain, Shift and Ctrl, indexed by virtual key and
 * built for the US layout. In these tables 0 means no key or no character.
 */
#include "vynor/MainFrame/KeyboardKeys.h"

#include <array>
#include <initializer_list>
#include <utility>

#include "platform/ui_input.h"

namespace {

using KeyTable = std::array<BYTE, 256>;
using KeyPairs = std::initializer_list<std::pair<BYTE, BYTE>>;

// The table is passed by value, so patching TableA for another language leaves TableA itself
// unchanged.
KeyTable Patched(KeyTable table, KeyPairs pairs) {
  for (const auto& [scan, vk] : pairs) table[scan] = vk;
  return table;
}

// The US English layout; the scan codes that the key press handles itself are not in it.
const KeyTable& TableA() {
  // Built on first use, so that TableB and TableC can start from it whatever is called first.
  static const KeyTable table = Patched(
      KeyTable{},
      {{0x01, 0x1B}, {0x02, 0x31}, {0x03, 0x32}, {0x04, 0x33}, {0x05, 0x34}, {0x06, 0x35}, {0x07, 0x36}, {0x08, 0x37},
       {0x09, 0x38}, {0x0A, 0x39}, {0x0B, 0x30}, {0x0C, 0xBD}, {0x0D, 0xBB}, {0x0E, 0x08}, {0x0F, 0x09}, {0x10, 0x51},
       {0x11, 0x57}, {0x12, 0x45}, {0x13, 0x52}, {0x14, 0x54}, {0x15, 0x59}, {0x16, 0x55}, {0x17, 0x49}, {0x18, 0x4F},
       {0x19, 0x50}, {0x1A, 0xDB}, {0x1B, 0xDD}, {0x1C, 0x0D}, {0x1E, 0x41}, {0x1F, 0x53}, {0x20, 0x44}, {0x21, 0x46},
       {0x22, 0x47}, {0x23, 0x48}, {0x24, 0x4A}, {0x25, 0x4B}, {0x26, 0x4C}, {0x27, 0xBA}, {0x28, 0xDE}, {0x29, 0xC0},
       {0x2B, 0xDC}, {0x2C, 0x5A}, {0x2D, 0x58}, {0x2E, 0x43}, {0x2F, 0x56}, {0x30, 0x42}, {0x31, 0x4E}, {0x32, 0x4D},
       {0x33, 0xBC}, {0x34, 0xBE}, {0x35, 0xBF}, {0x37, 0x6A}, {0x39, 0x20}, {0x3B, 0x70}, {0x3C, 0x71}, {0x3D, 0x72},
       {0x3E, 0x73}, {0x3F, 0x74}, {0x40, 0x75}, {0x41, 0x76}, {0x42, 0x77}, {0x43, 0x78}, {0x44, 0x79}, {0x46, 0x91},
       {0x47, 0x24}, {0x48, 0x26}, {0x49, 0x21}, {0x4B, 0x25}, {0x4C, 0x0C}, {0x4D, 0x27}, {0x4E, 0x6B}, {0x4F, 0x23},
       {0x50, 0x28}, {0x51, 0x22}, {0x52, 0x2D}, {0x53, 0x2E}, {0x56, 0xE2}, {0x57, 0x7A}, {0x58, 0x7B}});
  return table;
}

// French.
const KeyTable& TableB() {
  // Swaps Q with A and W with Z: scan code 0x10 gives 0x51, Q, in TableA and 0x41, A, here.
  static const KeyTable table =
      Patched(TableA(), {{0x0C, 0xDB}, {0x10, 0x41}, {0x11, 0x5A}, {0x1A, 0xDD}, {0x1B, 0xBA}, {0x1E, 0x51}, {0x27, 0x4D},
                         {0x28, 0xC0}, {0x29, 0xDE}, {0x2C, 0x57}, {0x32, 0xBC}, {0x33, 0xBE}, {0x34, 0xBF}, {0x35, 0xDF}});
  return table;
}

// Italian and Spanish.
const KeyTable& TableC() {
  // Only punctuation keys differ; letters and digits stay as in TableA.
  static const KeyTable table = Patched(
      TableA(), {{0x0C, 0xDB}, {0x0D, 0xDD}, {0x1A, 0xBA}, {0x1B, 0xBB}, {0x27, 0xC0}, {0x29, 0xDC}, {0x2B, 0xBF}, {0x35, 0xBD}});
  return table;
}

bool IsIn(WORD wLanguage, std::initializer_list<WORD> languages) {
  for (WORD w : languages)
    if (w == wLanguage) return true;
  return false;
}

// A language id holds the language in its low ten bits and the region above them, so regions lie
// 1024 apart: 3082 - 2058 is 1024 and counts as Spanish, while 2070 leaves a remainder of 12. An
// unlisted language gives nullptr.
const KeyTable* TableFor(WORD wLanguage) {
  // German, English and Russian.
  if (IsIn(wLanguage, {0, 1031, 2055, 3079, 4103, 5127, 1033, 2057, 3081, 4105, 5129, 6153, 7177, 8201, 9225, 10249,
                       11273, 12297, 13321, 1049}))
    return &TableA();
  if (IsIn(wLanguage, {1036, 2060, 3084, 4108, 5132, 6156})) return &TableB();
  // Italian, then Spanish in all its regions (1034 and 2058 to 20490 in steps of 1024).
  if (wLanguage == 1040 || wLanguage == 2064 || wLanguage == 1034 ||
      (wLanguage >= 2058 && wLanguage <= 20490 && (wLanguage - 2058) % 1024 == 0))
    return &TableC();
  return nullptr;
}

using CharTable = std::array<WCHAR, 256>;

CharTable PlainChars() {
  CharTable t{};
  for (BYTE vk : {0x08, 0x09, 0x0D, 0x1B, 0x20}) t[vk] = vk;
  for (int vk = '0'; vk <= '9'; ++vk) t[vk] = static_cast<WCHAR>(vk);
  // Adding 32 gives the lower case letter: 0x41 becomes 0x61.
  for (int vk = 'A'; vk <= 'Z'; ++vk) t[vk] = static_cast<WCHAR>(vk + 32);
  for (int vk = VK_NUMPAD0; vk <= VK_NUMPAD9; ++vk) t[vk] = static_cast<WCHAR>(u'0' + vk - VK_NUMPAD0);
  const std::pair<BYTE, WCHAR> others[] = {{0x6A, u'*'}, {0x6B, u'+'}, {0x6D, u'-'}, {0x6E, u'.'}, {0x6F, u'/'},
                                           {0xBA, u';'}, {0xBB, u'='}, {0xBC, u','}, {0xBD, u'-'}, {0xBE, u'.'},
                                           {0xBF, u'/'}, {0xC0, u'`'}, {0xDB, u'['}, {0xDC, u'\\'}, {0xDD, u']'},
                                           {0xDE, u'\''}, {0xE2, u'\\'}};
  for (const auto& [vk, ch] : others) t[vk] = ch;
  return t;
}

CharTable ShiftChars() {
  CharTable t = PlainChars();
  // Ordered by digit from 0, so the character at index 2 is @.
  const char16_t kDigits[] = u")!@#$%^&*(";
  for (int vk = '0'; vk <= '9'; ++vk) t[vk] = kDigits[vk - '0'];
  for (int vk = 'A'; vk <= 'Z'; ++vk) t[vk] = static_cast<WCHAR>(vk);
  const std::pair<BYTE, WCHAR> others[] = {{0xBA, u':'}, {0xBB, u'+'}, {0xBC, u'<'}, {0xBD, u'_'}, {0xBE, u'>'},
                                           {0xBF, u'?'}, {0xC0, u'~'}, {0xDB, u'{'}, {0xDC, u'|'}, {0xDD, u'}'},
                                           {0xDE, u'"'}, {0xE2, u'|'}};
  for (const auto& [vk, ch] : others) t[vk] = ch;
  return t;
}

CharTable CtrlChars() {
  // Starts empty and not from PlainChars, because keys without a control code must give 0. C gives
  // 0x43 - 0x41 + 1 = 3.
  CharTable t{};
  t[0x08] = 0x7F;
  t[0x0D] = 0x0A;
  t[0x20] = 0x20;
  for (int vk = 'A'; vk <= 'Z'; ++vk) t[vk] = static_cast<WCHAR>(vk - 'A' + 1);
  t[0xDB] = 0x1B;
  t[0xDC] = 0x1C;
  t[0xDD] = 0x1D;
  return t;
}

}  // namespace

BYTE ScanCodeToVirtualKey(UINT nScanCode, WORD wLanguage) {
  // Tested before the table is chosen, so this key works for a language without a table too.
  if (nScanCode == 0x4A) return VK_OEM_MINUS;
  const KeyTable* pTable = TableFor(wLanguage);
  if (pTable == nullptr || nScanCode > 0xFF) return 0;
  return (*pTable)[nScanCode];
}

WCHAR GetKeyLabelChar(UINT nVirtualKey, UINT, BOOL bShifted, BOOL bCtrl, BOOL) {
  static const CharTable kPlain = PlainChars();
  static const CharTable kShift = ShiftChars();
  static const CharTable kCtrl = CtrlChars();
  if (nVirtualKey > 0xFF) return 0;
  // With Shift and Ctrl together only the 6 key has a character, so this case must come before the
  // single modifiers.
  if (bShifted && bCtrl) return nVirtualKey == 0x36 ? 0x1E : 0;
  if (bCtrl) return kCtrl[nVirtualKey];
  return bShifted ? kShift[nVirtualKey] : kPlain[nVirtualKey];
}

// The input goes to the window that has the keyboard focus. Modifiers go down before the key and
// come up after it; both loops test the same flags, so none of them stays held.
void SendKeyWithModifiers(BYTE byKey, BOOL bShift, BOOL bCtrl, BOOL bAlt) {
  const std::pair<BOOL, BYTE> modifiers[] = {{bShift, VK_SHIFT}, {bCtrl, VK_CONTROL}, {bAlt, VK_MENU}};
  for (const auto& [bDown, byModifier] : modifiers)
    if (bDown) keybd_event(byModifier, 0, 0, 0);
  keybd_event(byKey, 0, 0, 0);
  keybd_event(byKey, 0, KEYEVENTF_KEYUP, 0);
  for (const auto& [bDown, byModifier] : modifiers)
    if (bDown) keybd_event(byModifier, 0, KEYEVENTF_KEYUP, 0);
}
