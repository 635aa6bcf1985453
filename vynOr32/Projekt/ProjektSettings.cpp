// The display, operation and text settings of the configured project.
#include "qvtools/QV_ErrorLog.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"

namespace {

// The decimal number a piece of text begins with, after leading blanks; 0 when there is none.
LONG LeadingNumber(const CString& piece) {
  int i = 0;
  while (i < piece.GetLength() && piece[i] == u' ') ++i;
  // A sign counts only directly before the digits: "-5" gives -5, while "- 5" gives 0 because the
  // blank ends the number.
  bool bNegative = false;
  if (i < piece.GetLength() && (piece[i] == u'-' || piece[i] == u'+')) bNegative = piece[i++] == u'-';
  // The value is capped at 0x7FFFFFFF after each digit, so the 64-bit product cannot overflow
  // however long the text is, and the negated value still fits a LONG.
  LONGLONG value = 0;
  for (; i < piece.GetLength() && piece[i] >= u'0' && piece[i] <= u'9'; ++i)
    value = std::min<LONGLONG>(value * 10 + (piece[i] - u'0'), 0x7FFFFFFF);
  return static_cast<LONG>(bNegative ? -value : value);
}

}  // namespace

// Takes left, top, right and bottom in that order, so "10,20,810,620" becomes a rectangle 800 wide
// and 600 high. Null text is read like empty text and gives four zeros; text after a fourth number
// is ignored.
void CProjekt::ParseScreenRect(LPCWSTR pszText, CRect& rect) {
  CString text(pszText ? pszText : u"");
  LONG values[4] = {};
  for (LONG& value : values) {
    CString piece = text;
    // Without a further comma the text stays in place, so the last number fills the remaining
    // values: "10,20,300" gives 10, 20, 300, 300, and a lone "5" gives an empty rectangle.
    const int nComma = text.Find(u',');
    if (nComma >= 0) {
      piece = text.Left(nComma);
      text = text.Mid(nComma + 1);
    }
    value = LeadingNumber(piece);
  }
  rect.SetRect(values[0], values[1], values[2], values[3]);
}

void CProjekt::ReadScreenRect() {
  CString text;
  GetProfileString(text, u"DEFAULT", u"SCREEN", u"", FALSE);
  const CProjektListe& app = CProjektListe::Get();
  const CRect fullScreen(0, 0, app.GetScreenWidth(), app.GetScreenHeight());
  if (text.IsEmpty())
    m_screenRect = fullScreen;
  else
    ParseScreenRect(text, m_screenRect);
  // Catches text without a usable size, such as "abc" or "5". Missing text already got the full
  // screen above and reaches the log only if the screen size itself is zero.
  if (m_screenRect.Width() == 0 || m_screenRect.Height() == 0) {
    m_screenRect = fullScreen;
    qv_ErrorLog(u"projektinfo", __LINE__, u"Keine Projektkoordinaten vorhanden!");
  }
}

void CProjekt::ReadDisplaySettings() {
  // Only the lowest bit of the stored number counts, so 3 sets the flag and 2 clears it. The other
  // bits of m_wDisplayFlags stay as they are.
  auto flag = [this](LPCWSTR pszSection, LPCWSTR pszKey, INT nDefault, WORD wBit) {
    if (GetProfileInt(pszSection, pszKey, nDefault, FALSE) & 1)
      m_wDisplayFlags |= wBit;
    else
      m_wDisplayFlags &= static_cast<WORD>(~wBit);
  };
  flag(u"DEFAULT", u"CURSOR", 1, PROJEKT_DISPLAY_CURSOR);
  flag(u"DEFAULT", u"MOUSE_FOCUS", 0, PROJEKT_DISPLAY_MOUSE_FOCUS);
  flag(u"VERSION", u"TEXT352", 0, PROJEKT_DISPLAY_TEXT_MODE);
}

void CProjekt::ReadUserGroupNames() {
  m_userGroupNames.SetSize(PROJEKT_USER_GROUP_COUNT);
  for (int n = 0; n < PROJEKT_USER_GROUP_COUNT; ++n) {
    CString key;
    // Keys count from 0, and the default is the number itself: without a NAME3 entry, group 3 is
    // called "3".
    key.Format(u"NAME%d", n);
    CString number;
    number.Format(u"%d", n);
    GetProfileString(m_userGroupNames[n], u"USERGRPNAMES", key, number, FALSE);
  }
}

void CProjekt::ReadSettings(BOOL bRead) {
  // Saving covers far less than reading: the cursor flag and the screen rectangle go back to the
  // profile, the other settings do not.
  if (!bRead) {
    WriteBackSettings();
    return;
  }
  auto value = [this](LPCWSTR pszSection, LPCWSTR pszKey, INT nDefault) {
    return GetProfileInt(pszSection, pszKey, nDefault, FALSE);
  };
  m_dwWinCE = static_cast<DWORD>(value(u"RT", u"WIN_CE", 0));
  m_dwLockDisplayState = static_cast<DWORD>(value(u"PASSWORD", u"DISPLAY_LOCK_STATE", 0));
  m_lockLineColor = static_cast<COLORREF>(value(u"PASSWORD", u"LOCK_LINE_COLOR", 0));
  m_lockFillColor = static_cast<COLORREF>(value(u"PASSWORD", u"LOCK_FILL_COLOR", 255));
  GetProfileString(m_strLockBitmapLocking, u"PASSWORD", u"LOCK_BITMAP_LOCKING", u"", FALSE);
  GetProfileString(m_strLockBitmapUser, u"PASSWORD", u"LOCK_BITMAP_USER", u"", FALSE);
  m_dwTouchScreen = static_cast<DWORD>(value(u"RT", u"TOUCHSCREEN", 0));
  m_dwKeyboardPercent = static_cast<DWORD>(value(u"RT", u"KEYBOARD_PERCENT", 100));
  ReadDisplaySettings();
  ReadScreenRect();
  m_dwStartFunctions = static_cast<DWORD>(value(u"DEFAULT", u"GW_FKT_AT_RT_START", 1));
  // Just the value 1 turns the menu on, while the switches tested with > 0 accept any positive
  // number.
  m_bMenu = value(u"DEFAULT", u"MENU", 0) == 1;
  m_dwExpTxtUnicode = static_cast<DWORD>(value(u"DEFAULT", u"ExpTxtUnicode", 1));
  m_dwShowNotTranslated = static_cast<DWORD>(value(u"DEFAULT", u"ShowNotTranslated", 0));
  m_bArchivWrite = value(u"BTB", u"ARCHIV_WRITE", 0) > 0;
  m_bActiveDirectory = static_cast<BYTE>(value(u"PASSWORD", u"UseActiveDirectory", 0));
  m_bGdiPlus = value(u"DEFAULT", u"UseGDIplus", 0) > 0;
  // Read like the other settings; this platform draws without antialiasing whatever it says.
  value(u"DEFAULT", u"UseAntialiasing", 2);
  m_bAntialiasing = FALSE;
  m_bLasso = value(u"DEFAULT", u"RuntimeLasso", 0) > 0;
  m_bClearType = value(u"DEFAULT", u"ClearTypeFont", 1) > 0;
  m_wFocusLineWidth = static_cast<WORD>(value(u"DEFAULT", u"FocusLineWidth", 3));
  m_focusLineColor = static_cast<COLORREF>(value(u"DEFAULT", u"FocusLineColor", 12614523));
  ReadUserGroupNames();
  m_wDlgFontSize = static_cast<WORD>(value(u"DEFAULT", u"RtDlgFont", 2));
  m_bDlgFontEnabled = value(u"DEFAULT", u"EnRtDlgFont", 0) != 0;
}

void CProjekt::WriteBackSettings() {
  WriteProfileInt(u"DEFAULT", u"CURSOR", (m_wDisplayFlags & PROJEKT_DISPLAY_CURSOR) ? 1 : 0, FALSE);
  CString screen;
  // Same order of numbers as ParseScreenRect expects, so a saved rectangle reads back unchanged.
  screen.Format(u"%d,%d,%d,%d", m_screenRect.left, m_screenRect.top, m_screenRect.right, m_screenRect.bottom);
  WriteProfileString(u"DEFAULT", u"SCREEN", screen, FALSE);
}
