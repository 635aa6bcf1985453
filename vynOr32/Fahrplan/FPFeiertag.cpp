#include "vynor/Fahrplan/FPFeiertag.h"

#include <optional>

IMPLEMENT_SERIAL(CFPFeiertag, CFPMBaseOb, 0)

namespace {

constexpr WORD kHolidayVersion = 1;

// A decimal number of the whole text; none for an empty text or any other character.
std::optional<int> Number(const CString& strText) {
  if (strText.IsEmpty() || strText.GetLength() > 9) return std::nullopt;
  int nValue = 0;
  for (int i = 0; i < strText.GetLength(); ++i) {
    const TCHAR ch = strText[i];
    if (ch < u'0' || ch > u'9') return std::nullopt;
    nValue = nValue * 10 + (ch - u'0');
  }
  return nValue;
}

}  // namespace

CFPFeiertag::CFPFeiertag() : m_date(CLTime::GetCurrentTime()) {}

CFPFeiertag::CFPFeiertag(CProjekt* pProjekt, const CString& strLine) : CFPMBaseOb(pProjekt), m_date(CLTime::GetCurrentTime()) {
  SetFromLine(strLine);
}

void CFPFeiertag::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kHolidayVersion << m_strName << m_date;
    CFPMBaseOb::Serialize(ar);
    return;
  }
  TakeProjektFrom(ar);
  WORD wVersion = 0;
  ar >> wVersion >> m_strName >> m_date;
  if (wVersion > 0) CFPMBaseOb::Serialize(ar);
}

// A date that is not three numbers forming a real day is refused: a holiday on no day could
// not be found in the storage's map.
BOOL CFPFeiertag::SetFromLine(const CString& strLine) {
  CString strText(strLine);
  strText.TrimLeft();
  const int nComma = strText.Find(u',');
  if (nComma < 0) return FALSE;
  const CString strDate = strText.Mid(nComma + 1);
  const int nFirst = strDate.Find(u'/');
  const int nSecond = nFirst < 0 ? -1 : strDate.Find(u'/', nFirst + 1);
  if (nSecond < 0) return FALSE;
  const std::optional<int> year = Number(strDate.Left(nFirst));
  const std::optional<int> month = Number(strDate.Mid(nFirst + 1, nSecond - nFirst - 1));
  const std::optional<int> day = Number(strDate.Mid(nSecond + 1));
  if (!year || !month || !day || *year < 1970 || !CLTime::IsValidDay(*year, *month, *day)) return FALSE;
  m_strName = strText.Left(nComma);
  m_date = CLTime(*year, *month, *day, 0, 0, 0);
  return TRUE;
}
