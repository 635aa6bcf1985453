/*
 * Passes the time between the computer and a variable, as a text of the form day.month.year
 * hour:minute:second. Depending on the stored type, Execute either writes the local time into the
 * linked variable or reads the variable and sets the system clock from it. FormatTime and
 * ParseTime describe the same fixed layout and must be changed together. Reading goes through
 * several checks and touches the clock only for a valid time that differs from now; a successful
 * change is posted as an event in a runtime project.
 */
#include "vynor/vynFunctions/FktVarZeit.h"

#include "qvtools/QV_SysOp.h"
#include "qvtools/QV_Version.h"
#include "qvtools/W.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Treiber/ValueWrite.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CFktVarZeit, CFktBase, 0)

CPropStatic CFktVarZeit::m_cStatic(u"CFktVarZeit");

namespace {

constexpr WORD kSubVersion = 1;
constexpr UINT IDS_SYSTEM_TIME_SET = 3590;
// Ten characters of date, one space and eight of time, as in "05.03.2024 07:08:09".
constexpr int kTimeTextLength = 19;

// One class serves both directions, so the type is handed to the constructor and has to fit into a
// byte.
const CFktFactoryRows kRows({FKT_TYPE_WRITE_TIME, FKT_TYPE_READ_TIME}, [](CProjekt* pProjekt, SHORT nType) -> CFktBase* {
  return new CFktVarZeit(pProjekt, static_cast<BYTE>(nType));
});

// The number of the digits at [nStart, nStart + nCount); -1 when one is not a digit.
int Digits(const CString& strText, int nStart, int nCount) {
  int nValue = 0;
  for (int i = nStart; i < nStart + nCount; ++i) {
    const char16_t c = strText[i];
    // The -1 is outside every range checked in ParseTime, so a stray character there fails the
    // same test as a wrong number.
    if (c < u'0' || c > u'9') return -1;
    nValue = nValue * 10 + (c - u'0');
  }
  return nValue;
}

// Compares down to the second. Milliseconds and weekday are left out because ParseTime leaves them
// 0 while GetLocalTime fills them, so equal times would look different.
bool SameTime(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
         a.wMinute == b.wMinute && a.wSecond == b.wSecond;
}

}  // namespace

// The linked variable comes before the type in the archive. Both branches and this order must
// match for stored functions to load.
void CFktVarZeit::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  QV_CVersion version(kSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  m_Zeit.Serialize(ar);
  if (ar.IsStoring())
    ar << m_nTyp;
  else
    ar >> m_nTyp;
}

void CFktVarZeit::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktVarZeit*>(pSource)) {
    m_nTyp = pOther->m_nTyp;
    m_Zeit.Assign(&pOther->m_Zeit);
  }
}

// A type other than the two known ones does nothing and returns FALSE.
BOOL CFktVarZeit::Execute(HWND, FKT_QUEUE_ENTRY*) {
  if (m_nTyp == FKT_TYPE_WRITE_TIME) return WriteTime();
  if (m_nTyp == FKT_TYPE_READ_TIME) return ReadTime();
  return FALSE;
}

CString CFktVarZeit::FormatTime(const SYSTEMTIME& t) {
  CString strText;
  strText.Format(u"%02d.%02d.%04d %02d:%02d:%02d", t.wDay, t.wMonth, t.wYear, t.wHour, t.wMinute, t.wSecond);
  return strText;
}

BOOL CFktVarZeit::ParseTime(const CString& s, SYSTEMTIME& time) {
  // The length is tested first, since it makes the fixed positions below it valid to access. The
  // separators sit at 2, 5, 10, 13 and 16.
  if (s.GetLength() != kTimeTextLength || s[2] != u'.' || s[5] != u'.' || s[10] != u' ' || s[13] != u':' ||
      s[16] != u':')
    return FALSE;
  const int nDay = Digits(s, 0, 2), nMonth = Digits(s, 3, 2), nYear = Digits(s, 6, 4);
  const int nHour = Digits(s, 11, 2), nMinute = Digits(s, 14, 2), nSecond = Digits(s, 17, 2);
  // The day has no upper limit here; the calendar check below deals with it, as the limit depends
  // on the month.
  if (nDay < 1 || nMonth < 1 || nMonth > 12 || nYear < 1970 || nHour < 0 || nHour > 23 || nMinute < 0 ||
      nMinute > 59 || nSecond < 0 || nSecond > 59)
    return FALSE;
  try {
    // A day past the month's end would carry into the next month: refused.
    const CTime moment(nYear, nMonth, nDay, nHour, nMinute, nSecond);
    // For 31.02.2024 the time object moves on to 2 March, so day 2 does not equal 31 and the text
    // is refused.
    if (moment.GetDay() != nDay || moment.GetMonth() != nMonth) return FALSE;
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  // The output is written only after all checks, so a refused text leaves the caller's structure
  // as it was. Clearing it sets the weekday and milliseconds to 0.
  time = SYSTEMTIME{};
  time.wYear = static_cast<WORD>(nYear);
  time.wMonth = static_cast<WORD>(nMonth);
  time.wDay = static_cast<WORD>(nDay);
  time.wHour = static_cast<WORD>(nHour);
  time.wMinute = static_cast<WORD>(nMinute);
  time.wSecond = static_cast<WORD>(nSecond);
  return TRUE;
}

// Writes local time, and ReadTime takes the text as local time again, so both directions agree.
// Without a runtime variable nothing is written.
BOOL CFktVarZeit::WriteTime() {
  auto* pVariable = dynamic_cast<CVariableRT*>(m_Zeit.GetVariableLink().GetVariable());
  if (pVariable == nullptr) return FALSE;
  SYSTEMTIME now;
  GetLocalTime(&now);
  WriteValueFromText(VALUE_TEXT_SET, FormatTime(now), *pVariable, 0, 0, 0, FALSE, FALSE);
  return TRUE;
}

// TRUE means the clock was really set. FALSE covers an unreadable variable, an invalid text and a
// failed call, but also the ordinary case that the time already matches.
BOOL CFktVarZeit::ReadTime() {
  auto* pVariable = dynamic_cast<CVariableRT*>(m_Zeit.GetVariableLink().GetVariable());
  if (pVariable == nullptr) return FALSE;
  SYSTEMTIME now;
  // Taken before the clock changes, because it serves both the comparison and the old time in the
  // event text.
  GetLocalTime(&now);
  W value;
  CString strText;
  if (!ReadVariableValue(value, *pVariable)) return FALSE;
  value.GetValue(strText);
  SYSTEMTIME local;
  // The clock is set whenever the text differs from now, a date correction included.
  if (!ParseTime(strText, local) || SameTime(local, now)) return FALSE;
  const CTime moment(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond);
  struct tm utc {};
  // The text is local time but the system clock is set in UTC. In a zone one hour ahead,
  // 01.01.2024 00:30 becomes 31.12.2023 23:30, so the date fields must come from the converted
  // time too.
  if (moment.GetGmtTm(&utc) == nullptr) return FALSE;
  SYSTEMTIME set = {};
  // The year counts from 1900 and the month from 0: December 2023 arrives as 123 and 11 and
  // becomes 2023 and 12.
  set.wYear = static_cast<WORD>(utc.tm_year + 1900);
  set.wMonth = static_cast<WORD>(utc.tm_mon + 1);
  set.wDayOfWeek = static_cast<WORD>(utc.tm_wday);
  set.wDay = static_cast<WORD>(utc.tm_mday);
  set.wHour = static_cast<WORD>(utc.tm_hour);
  set.wMinute = static_cast<WORD>(utc.tm_min);
  set.wSecond = static_cast<WORD>(utc.tm_sec);
  CAF_SetSystemTime clock;
  // A refused clock change ends here, so no event reports a change that did not happen.
  if (!clock.SetSystemTime(&set)) return FALSE;
  CString strFormat, strEvent;
  strFormat.LoadString(IDS_SYSTEM_TIME_SET);
  strEvent.Format(strFormat, now.wDay, now.wMonth, now.wYear, now.wHour, now.wMinute, now.wSecond, set.wDay,
                  set.wMonth, set.wYear, set.wHour, set.wMinute, set.wSecond);
  // The event needs a runtime project. Without one the clock stays set and the result is still
  // TRUE.
  if (auto* pProjekt = dynamic_cast<CProjektRT*>(pVariable->GetProjekt())) {
    const CCelSystem event(pProjekt, strEvent, nullptr, u"");
    event.Post(FALSE, FALSE);
  }
  return TRUE;
}

BOOL CFktVarZeit::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) {
    const CVariableBase* pVariable = m_Zeit.GetVariableLink().GetVariable();
    // Shows the name of the linked variable, or question marks while no variable is linked.
    cache = pVariable != nullptr ? CString(pVariable->GetName()) : CString(u"???");
  }
  strText = cache;
  return TRUE;
}

// A negative index returns the count 1 without a node; any other returns the member, which the
// caller must not delete.
void CFktVarZeit::GetTimeNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*) {
  dwCount = nIndex < 0 ? 1 : 0;
  pSub = nIndex < 0 ? nullptr : &m_Zeit;
}

tagPropError CFktVarZeit::SetTimeNode(LONG, DWORD& dwCount, CPropBase*& pSub) {
  dwCount = 0;
  pSub = &m_Zeit;
  return PROP_OK;
}

// The base gets 0, and the list is completed here only for a set nFlag, once the own entry is in
// it.
void CFktVarZeit::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktVarZeit F;
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(&F::GetTimeNode, &F::SetTimeNode, u"Time", 23860, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}
