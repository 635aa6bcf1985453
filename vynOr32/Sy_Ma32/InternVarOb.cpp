/*
 * Keeps the values of internal variables as objects with value, status, optional time, use count
 * and telegram number, and moves whole maps of them to and from an archive. Reading fills a map
 * with objects it owns, and DeleteInternVarObjects frees them, also when reading fails halfway.
 * Use count and telegram number are not archived, so an image does not restore them.
 */
#include "vynor/Sy_Ma32/InternVarVerw.h"

IMPLEMENT_SERIAL(CInternVarOb, CObject, 0)

void CInternVarOb::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kVersion << m_dwVarId << m_value << m_ullStatus << m_dwSeconds << m_wMilliseconds;
    return;
  }
  WORD wVersion = 0;
  ar >> wVersion >> m_dwVarId >> m_value >> m_ullStatus;
  // Images below version 2 carry no time; the two time fields then keep what the object already
  // held.
  if (wVersion >= 2) ar >> m_dwSeconds >> m_wMilliseconds;
}

void CInternVarOb::Assign(const CInternVarOb& other) {
  m_dwVarId = other.m_dwVarId;
  m_value = other.m_value;
  m_ullStatus = other.m_ullStatus;
  m_dwUseCount = other.m_dwUseCount;
  m_wTelegram = other.m_wTelegram;
  m_dwSeconds = other.m_dwSeconds;
  m_wMilliseconds = other.m_wMilliseconds;
}

CInternVarOb* CInternVarOb::Clone() {
  CInternVarOb* pClone = new CInternVarOb;
  pClone->Assign(*this);
  // The uses move to the clone: a count of 3 leaves 3 there and 0 here until Assign copies it
  // back.
  m_dwUseCount = 0;
  return pClone;
}

bool CInternVarOb::SetWert(const QV_CVariant& value) {
  const bool bChanged = m_value != value;
  m_value = value;
  return bChanged;
}

bool CInternVarOb::SetStatus(ULONGLONG ullStatus) {
  const bool bChanged = m_ullStatus != ullStatus;
  m_ullStatus = ullStatus;
  return bChanged;
}

bool CInternVarOb::Advise(bool bOn) {
  if (bOn) {
    ++m_dwUseCount;
  } else if (m_dwUseCount > 0) {
    --m_dwUseCount;
  }
  return m_dwUseCount > 0;
}

// The number steps before it is returned and wraps from 65535 to 0.
WORD CInternVarOb::NextTelegram() { return ++m_wTelegram; }

void DeleteInternVarObjects(CInternVarMap& map) {
  for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
    DWORD dwId = 0;
    CInternVarOb* pOb = nullptr;
    map.GetNextAssoc(pos, dwId, pOb);
    delete pOb;
  }
  map.RemoveAll();
}

namespace {

void ReadInternVarMap(CArchive& ar, CInternVarMap& map) {
  for (DWORD_PTR n = ar.ReadCount(); n > 0; --n) {
    DWORD dwId = 0;
    ar >> dwId;
    CInternVarOb* pOb = static_cast<CInternVarOb*>(ar.ReadOwnedObject(RUNTIME_CLASS(CInternVarOb)));
    CInternVarOb* pEarlier = nullptr;
    if (map.Lookup(dwId, pEarlier)) delete pEarlier;  // a later entry of an id replaces it
    map[dwId] = pOb;
  }
}

}  // namespace

void SerializeInternVarMap(CArchive& ar, CInternVarMap& map) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(map.GetCount()));
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
      DWORD dwId = 0;
      CInternVarOb* pOb = nullptr;
      map.GetNextAssoc(pos, dwId, pOb);
      ar << dwId;
      ar.WriteObject(pOb);
    }
    return;
  }
  try {
    ReadInternVarMap(ar, map);
  } catch (CException*) {
    // Empties the whole map, including entries that were in it before the call.
    DeleteInternVarObjects(map);
    throw;
  }
}
