#include "vynor/Archiv/ArchivDaten.h"

#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Projekt/ProjektRT.h"

IMPLEMENT_SERIAL(CArchivDaten, CObject, 0)

namespace {

constexpr LONGLONG kHour = 3600;
constexpr LONGLONG kDay = 86400;

SYSTEMTIME LocalFields(LONGLONG moment) {
  SYSTEMTIME st{};
  dos_ZeitLocalTime(moment, &st);
  return st;
}

LONGLONG MonthStart(int nYear, int nMonth) { return c_timeGet_Date_Time(nullptr, nYear, nMonth, 1, 0, 0, 0); }

DWORD MonthlyEnd(LONGLONG t, LONGLONG start) {
  const SYSTEMTIME s = LocalFields(start);
  const LONGLONG offset = (s.wDay - 1) * kDay + s.wHour * kHour + s.wMinute * 60LL;
  const SYSTEMTIME now = LocalFields(t);
  LONGLONG candidate = MonthStart(now.wYear, now.wMonth) + offset;
  if (t > candidate)
    candidate = (now.wMonth == 12 ? MonthStart(now.wYear + 1, 1) : MonthStart(now.wYear, now.wMonth + 1)) + offset;
  return static_cast<DWORD>(candidate);
}

DWORD YearlyEnd(LONGLONG t, LONGLONG start) {
  const LONGLONG offset = start - MonthStart(LocalFields(start).wYear, 1);
  const int nYear = LocalFields(t).wYear;
  LONGLONG candidate = MonthStart(nYear, 1) + offset;
  if (t > candidate) candidate = MonthStart(nYear + 1, 1) + offset;
  return static_cast<DWORD>(candidate);
}

DWORD PeriodicEnd(LONGLONG t, DWORD dwCycle, LONGLONG start) {
  SYSTEMTIME st{};
  const int nStartDst = dos_ZeitLocalTime(start, &st);
  const int nTimeDst = dos_ZeitLocalTime(t, &st);
  LONGLONG base = start;
  if (nStartDst == 0 && nTimeDst == 1) base -= kHour;
  if (nStartDst == 1 && nTimeDst == 0) base += kHour;
  LONGLONG end = base + ((t - base) / dwCycle) * dwCycle;
  if (end < t) end = c_TimeErhoehen(end, dwCycle);
  return static_cast<DWORD>(end);
}

}  // namespace

CArchivDaten::CArchivDaten() { m_files.SetElementClass(RUNTIME_CLASS(CArchDat)); }

CArchivDaten::CArchivDaten(CProjektRT* pProjekt) : CArchivDaten() { m_pProjekt = pProjekt; }

CArchivDaten::~CArchivDaten() { Reset(); }

void CArchivDaten::AddFile(CArchDat* pFile) { m_files.AddHead(pFile); }

CArchDat* CArchivDaten::GetFile(INT_PTR nIndex) const {
  const POSITION pos = m_files.FindIndex(nIndex);
  return pos != nullptr ? static_cast<CArchDat*>(m_files.GetAt(pos)) : nullptr;
}

void CArchivDaten::Reset() { m_files.Freigeben(); }

CArchDat* CArchivDaten::FindFileByName(const CString& strName) const {
  for (POSITION pos = m_files.GetHeadPosition(); pos != nullptr;) {
    auto* pFile = static_cast<CArchDat*>(m_files.GetNext(pos));
    if (pFile->GetName() == strName) return pFile;
  }
  return nullptr;
}

CArchDat* CArchivDaten::FindFileByTime(DWORD dwTime) const {
  for (POSITION pos = m_files.GetHeadPosition(); pos != nullptr;) {
    auto* pFile = static_cast<CArchDat*>(m_files.GetNext(pos));
    if (pFile->GetStartTime() < dwTime && dwTime <= pFile->GetEndTime()) return pFile;
  }
  return nullptr;
}

DWORD CArchivDaten::ComputeArchivFileEnd(DWORD t, DWORD dwCycle, DWORD dwCycleStart, DWORD dwModus) {
  if ((dwModus & kModusMonthly) != 0) return MonthlyEnd(t, dwCycleStart);
  if ((dwModus & kModusYearly) != 0) return YearlyEnd(t, dwCycleStart);
  // Without a cycle every moment ends its own period.
  if (dwCycle == 0) return t;
  return PeriodicEnd(t, dwCycle, dwCycleStart);
}

QV_CArchiv* CArchivDaten::FindArchiv(const CArchivVerw* pVerw, const CString& strName) {
  return pVerw != nullptr ? pVerw->FindArchiv(strName) : nullptr;
}

BOOL CArchivDaten::GetArchivCycle(CProjektRT* pProjekt, const CString& strArchiv, DWORD& dwCycle,
                                  DWORD& dwCycleStart, DWORD& dwModus) {
  const QV_CArchiv* pArchiv = pProjekt != nullptr ? FindArchiv(pProjekt->GetArchivVerw(), strArchiv) : nullptr;
  if (pArchiv == nullptr) return FALSE;
  dwModus = static_cast<DWORD>(pArchiv->m_nModus);
  dwCycle = pArchiv->m_dwCycle;
  dwCycleStart = pArchiv->m_dwCycleStart;
  return dwCycle != 0;
}
