#include "vynor/Sy_Ma32/SQDAT.h"

IMPLEMENT_SERIAL(SQDAT, CObject, 0)

namespace {

void WriteZeros(CArchive& ar, UINT nCount) {
  const BYTE zeros[28] = {};
  ar.Write(zeros, nCount);
}

void Skip(CArchive& ar, UINT nCount) {
  BYTE rest[28];
  if (ar.Read(rest, nCount) != nCount) AfxThrowArchiveException(CArchiveException::endOfFile, nullptr);
}

}  // namespace

void SQDAT::Serialize(CArchive&) {}

void SQDAT::StoreImage(CArchive& ar) const {
  WriteZeros(ar, 8);
  ar << m_dWert << m_dwStatus << m_dwZeit << m_wMsec << m_wTelNr << m_dwEmpfangen;
  WriteZeros(ar, 28);
  ar << m_lZustand << m_dwUseCount;
  WriteZeros(ar, 4);
}

void SQDAT::LoadImage(CArchive& ar) {
  Skip(ar, 8);
  ar >> m_dWert >> m_dwStatus >> m_dwZeit >> m_wMsec >> m_wTelNr >> m_dwEmpfangen;
  Skip(ar, 28);
  ar >> m_lZustand >> m_dwUseCount;
  Skip(ar, 4);
}

BOOL SQDAT::GetWert(double& dWert, DWORD& dwStatus) const {
  dWert = m_dWert;
  dwStatus = m_dwStatus;
  return m_dwZeit != 0;
}

BOOL SQDAT::GetWertZeit(double& dWert, DWORD& dwStatus, DWORD& dwZeit, WORD& wMsec) const {
  dwZeit = m_dwZeit;
  wMsec = m_wMsec;
  return GetWert(dWert, dwStatus);
}
