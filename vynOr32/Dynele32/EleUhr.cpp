/*
 * Shows either a moment as time and date or a number of seconds as a time span, and opens an input
 * field on a click. Draw first converts old option flags into m_wParts, then GetShownText picks
 * FormatClock or FormatTimeSpan by the ELEUHR_CLOCK flag; both read m_wParts to choose the parts.
 * A clock without a variable runs on system time, while a time span needs a variable with a value.
 */
#include "vynor/Dynele32/EleUhr.h"

#include <cmath>

#include "qvtools/QV_DrawHelp.h"
#include "qvtools/QV_TimeFunctions.h"
#include "qvtools/QV_Version.h"
#include "vynor/Dynele32/EleProcess.h"
#include "vynor/Dynele32/EleValueText.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CEleUhr, CEleDyn, 0)

namespace {

// The input mode bits of the mode byte that ask for text input, and the display option that
// keeps the element from taking it.
constexpr BYTE kTextInputMode = 0x03;
constexpr WORD kNoTextInput = 0x0100;
// Masks over m_wParts: one set bit is enough to show the time or the date. Within the time, bit
// 0x0001 decides on the seconds.
constexpr WORD kTimeOfDay = 0x0007;
constexpr WORD kDate = 0x0038;

// A largest part: its total count, two digits at least while below 101.
CString Total(DWORD dwCount) {
  CString text;
  text.Format(dwCount < 101 ? u"%02u" : u"%u", dwCount);
  return text;
}

// Used for remainders below 24 or 60, so two digits suffice.
CString TwoDigits(DWORD dwCount) {
  CString text;
  text.Format(u"%02u", dwCount);
  return text;
}

double CurrentValue(CVariableRT* pVariable) {
  double dValue = 0.0;
  if (pVariable != nullptr) pVariable->GetScaledValue(dValue, 0);
  return dValue;
}

}  // namespace

void CEleUhr::Serialize(CArchive& ar) {
  const QV_CVersion version = SerializeEleVersion(ar, *this, ELE_UHR_SUBVERSION);
  CEleDyn::Serialize(ar);
  vyn::SerializeValue(ar, m_wParts);
  vyn::SerializeValue(ar, m_strSeparator);
  // Records that fail this check have no such byte: none is written, and loading assumes TRUE.
  if (version.IstVersion(6500, 7)) {
    SerializeBoolByte(ar, m_bUseStateColor);
  } else if (ar.IsLoading()) {
    m_bUseStateColor = TRUE;
  }
}

void CEleUhr::OnBlink() {
  // Without a variable no new value causes a repaint, so the blink tick keeps a system clock
  // moving.
  if (GetVariable(0) == nullptr) Invalidate(TRUE);
  CEleDyn::OnBlink();
}

BOOL CEleUhr::CanOperate(int nKind) { return GetVariable(0) != nullptr && CEleDyn::CanOperate(nKind); }

void CEleUhr::OnNotify(UINT nCode, LPARAM lArgument, LPARAM) {
  CVariableRT* pVariable = GetVariable(0);
  if (nCode == 1139 || nCode == 1302) {
    // A login may give the operator the right that a waiting input field needs.
    if (nCode == 1139) m_input.RetryPendingOpen();
    Invalidate(FALSE);
    if (nCode == 1302 && pVariable != nullptr && pVariable->HasValue()) CEleDyn::OnNewValue(pVariable);
  } else if (nCode == 1262 && lArgument != 0 && m_wFontNumber != 0) {
    Invalidate(FALSE);
  }
}

// Runs its conversion once, guarded by ELEUHR_CONVERTED. Old time and date flags together with the
// no-seconds flag give 0x06 | 0x38 = 0x3E in the low six bits; time alone gives 0x07. Higher bits
// of m_wParts are kept.
void CEleUhr::ConvertLegacyOptions() {
  if ((m_wFlags & ELEUHR_CONVERTED) != 0) return;
  const bool bTime = (m_wFlags & ELEUHR_LEGACY_TIME) != 0;
  const bool bDate = (m_wFlags & ELEUHR_LEGACY_DATE) != 0;
  const bool bSeconds = bTime && (m_wFlags & ELEUHR_LEGACY_NO_SECONDS) == 0;
  m_wParts = static_cast<WORD>((m_wParts & ~0x003F) | (bSeconds ? 0x01 : 0) | (bTime ? 0x06 : 0) | (bDate ? kDate : 0));
  m_wFlags = static_cast<WORD>((m_wFlags & ~(ELEUHR_LEGACY_TIME | ELEUHR_LEGACY_DATE)) | ELEUHR_CONVERTED);
}

BOOL CEleUhr::OnLButtonUp(UINT nFlags, CPoint point) {
  CVariableRT* pVariable = GetVariable(0);
  // A clock on system time has no value to set.
  if ((m_wFlags & ELEUHR_CLOCK) != 0 && pVariable == nullptr) return FALSE;
  // Both mode bits must be set for text input; otherwise the base class handles the click, and
  // TRUE is returned whatever it answers.
  if ((m_byCommandMode & kTextInputMode) != kTextInputMode || (m_wFlags & kNoTextInput) != 0) {
    CEleDyn::OnLButtonUp(nFlags, point);
    return TRUE;
  }
  // An input window that already exists also blocks the click, so a second one is not opened.
  if (m_nLockWord != 0 || m_input.GetSafeHwnd() != nullptr || HitTest(point, 0) == nullptr) return FALSE;
  m_input.SetProjekt(GetProjekt());
  if (!EleTokenAllows(*this, pVariable)) return FALSE;
  CRect rect;
  GetRect(rect, TRUE, FALSE, TRUE);
  if (!m_input.Prepare(this, rect)) return FALSE;
  m_input.Open();
  return TRUE;
}

// Gives each chosen part, largest first. With hours, minutes and seconds, 3725 becomes 01:02:05
// and -3725 becomes -01:02:05. The default separator is stored in the member, so a later Serialize
// writes it too.
CString CEleUhr::FormatTimeSpan(DWORD dwSeconds, CVariableRT* pVariable) {
  if (m_strSeparator.IsEmpty()) m_strSeparator = u":";
  const double dCurrent = CurrentValue(pVariable);
  const bool bNegative = dCurrent < 0.0;
  // The caller converted the signed value to a DWORD, which cannot carry the sign, so the count is
  // taken again from the absolute value.
  if (bNegative) dwSeconds = EleToDword(std::fabs(dCurrent));
  CString text;
  // A part shows its remainder if the next larger part is shown, else its full total. 90000
  // seconds start with 25 as hours alone, but with 01 and 01 as days and hours.
  const auto part = [&](WORD wBit, WORD wLarger, DWORD dwTotal, DWORD dwOfLarger) {
    if ((m_wParts & wBit) == 0) return;
    if (!text.IsEmpty()) text += m_strSeparator;
    text += (m_wParts & wLarger) != 0 ? TwoDigits(dwOfLarger) : Total(dwTotal);
  };
  part(ELEUHR_DAYS, 0, dwSeconds / 86400, 0);
  part(ELEUHR_HOURS, ELEUHR_DAYS, dwSeconds / 3600, dwSeconds / 3600 % 24);
  part(ELEUHR_MINUTES, ELEUHR_HOURS, dwSeconds / 60, dwSeconds / 60 % 60);
  part(ELEUHR_SECONDS, ELEUHR_MINUTES, dwSeconds, dwSeconds % 60);
  if (bNegative) text = u"-" + text;
  if ((m_wFlags2 & ELETEXT_SHOW_UNIT) != 0 && pVariable != nullptr) text += u" " + pVariable->GetUnit();
  return text;
}

CString CEleUhr::FormatClock(DWORD dwMoment) const {
  TCHAR szBuffer[40] = {};
  CString time;
  CString date;
  if ((m_wParts & kTimeOfDay) != 0) {
    c_TimeZeit(szBuffer, dwMoment);
    time = szBuffer;
    // Five characters keep hours and minutes of a text such as 14:05:33.
    if ((m_wParts & 0x0001) == 0) time = time.Left(5);
  }
  if ((m_wParts & kDate) != 0) {
    c_TimeDatum(szBuffer, dwMoment);
    date = szBuffer;
  }
  if (time.IsEmpty() || date.IsEmpty()) return time + date;
  return time + ((m_wFlags & ELEUHR_DATE_BELOW) != 0 ? u"\n" : u"  ") + date;
}

// FALSE means there is no text to draw; color is then already set to m_foreColor.
BOOL CEleUhr::GetShownText(CString& text, COLORREF& color) {
  CVariableRT* pVariable = GetVariable(0);
  color = m_foreColor;
  if ((m_wFlags & ELEUHR_CLOCK) != 0) {
    const DWORD dwMoment = pVariable != nullptr ? EleToDword(CurrentValue(pVariable)) : static_cast<DWORD>(time(nullptr));
    text = FormatClock(dwMoment);
  } else {
    if (pVariable == nullptr || !pVariable->HasValue()) return FALSE;
    if (m_bUseStateColor)
      if (auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt()))
        color = static_cast<COLORREF>(
            pProjekt->GetVarStateLook(static_cast<LONG>(m_foreColor), pVariable, nullptr, nullptr, nullptr, nullptr));
    text = FormatTimeSpan(EleToDword(CurrentValue(pVariable)), pVariable);
  }
  // Comes last so that a dynamic colour can replace the fixed or state colour.
  GetDynLineColor(color);
  return TRUE;
}

void CEleUhr::Draw(CDC* pDC, BOOL bAlone) {
  CEleDyn::Draw(pDC, bAlone);
  // Has to precede GetShownText, which reads the converted parts.
  ConvertLegacyOptions();
  CRect rect;
  GetRect(rect, TRUE, FALSE, TRUE);
  CString text;
  COLORREF color = 0;
  const BOOL bShown = GetShownText(text, color);
  const CEleFontScope font(pDC, *this);
  DrawBackground(pDC, rect);
  if (bShown) {
    const COLORREF oldColor = pDC->SetTextColor(GetRGBValue(GetProjekt(), color));
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    DrawTextLinebreak(pDC, text, rect, EleHorizontalLayout(m_wFlags2), EleVerticalLayout(m_wFlags2), 0);
    pDC->SetBkMode(nOldMode);
    pDC->SetTextColor(oldColor);
  }
  if (GetVariable(0) != nullptr) {
    DrawLockMarker(pDC, nullptr);
    DrawFocusFrame(pDC);
  }
  DrawElementOutline(pDC);
  DrawStatusMarker(pDC, nullptr, 0xFFFFFFFF);
}
