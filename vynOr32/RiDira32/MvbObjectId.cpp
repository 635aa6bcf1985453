/*
 * Gives engine objects an identity made of a class id, a flag and a number, and turns it into text
 * and back. New numbers come from one counter shared by the whole module, which reading a text
 * back can push upwards. An object enters itself in its owner project's list, and removal goes
 * through that owner's engine project by number. A reference-counted set of GUIDs stands beside
 * it.
 */
#include "vynor/RiDira32/MvbObjectId.h"

#include <algorithm>
#include <cstdio>

#include "vynor/RiDira32/MvbCompanions.h"

namespace {

// The number the last new identifier took.
DWORD g_dwLastNumber = 0;

// A text read field by field: hexadecimal and decimal fields of at most a given number of
// digits (at least one), and single characters.
class CTextFields {
 public:
  explicit CTextFields(LPCWSTR pszText) : m_p(pszText) {}

  // Reads digits until one does not fit the base or the limit is reached; the closing zero is no
  // digit, so reading stops there too. "1F" in base 16 gives 1 * 16 + 15 = 31. Without a digit the
  // answer is false and dwValue is 0.
  bool Number(UINT nBase, int nMaxDigits, DWORD& dwValue) {
    DWORD dw = 0;
    int nDigits = 0;
    for (int nDigit; nDigits < nMaxDigits && (nDigit = DigitValue(*m_p, nBase)) >= 0; ++nDigits, ++m_p)
      dw = dw * nBase + static_cast<DWORD>(nDigit);
    dwValue = dw;
    return nDigits > 0;
  }
  bool Character(WCHAR& c) {
    if (*m_p == 0) return false;
    c = *m_p++;
    return true;
  }

 private:
  static int DigitValue(WCHAR c, UINT nBase) {
    int n = -1;
    if (c >= u'0' && c <= u'9')
      n = c - u'0';
    else if (c >= u'A' && c <= u'F')
      n = c - u'A' + 10;
    else if (c >= u'a' && c <= u'f')
      n = c - u'a' + 10;
    // A letter can be a digit in one base and not in another: 'A' gives 10 for base 16 but -1 for
    // base 10.
    return n >= 0 && static_cast<UINT>(n) < nBase ? n : -1;
  }

  LPCWSTR m_p;
};

// The counter never hands out a number that was read back.
void RaiseCounterTo(DWORD dwNumber) {
  if (dwNumber >= g_dwLastNumber) g_dwLastNumber = dwNumber;
}

}  // namespace

DWORD CMvbObjectId::NextNumber() {
  ++g_dwLastNumber;
  // Past kLastNumber the count starts again at 0, and 0 itself is handed out before 1.
  if (g_dwLastNumber > kLastNumber) g_dwLastNumber = 0;
  return g_dwLastNumber;
}

CMvbObjectId::CMvbObjectId(const GUID* pClassId, BOOL bFlag)
    : m_pClassId(pClassId), m_bFlag(bFlag ? TRUE : FALSE), m_dwNumber(NextNumber()) {}

CMvbObjectId::~CMvbObjectId() {
  SetOwner(nullptr);
  ReleaseInterfaces();
  for (BSTR name : m_names) SysFreeString(name);
}

void CMvbObjectId::SetOwner(CMvbProject* pOwner) {
  // The old list must drop the object before the new owner is stored, so that it stands in one
  // list at a time. A null owner just takes it out.
  if (m_pOwner != nullptr) {
    CPtrList& objects = m_pOwner->GetEngineObjects();
    if (POSITION pos = objects.Find(this)) objects.RemoveAt(pos);
  }
  m_pOwner = pOwner;
  if (m_pOwner != nullptr) m_pOwner->GetEngineObjects().AddTail(this);
}

void CMvbObjectId::SetInterface(int nIndex, IUnknown* pInterface) {
  // The new reference is taken before the old one is dropped; setting the same pointer again could
  // otherwise destroy the object in between.
  if (pInterface != nullptr) pInterface->AddRef();
  if (m_interfaces[nIndex] != nullptr) m_interfaces[nIndex]->Release();
  m_interfaces[nIndex] = pInterface;
}

void CMvbObjectId::ReleaseInterfaces() {
  for (int i = 0; i < kInterfaces; ++i) SetInterface(i, nullptr);
}

HRESULT CMvbObjectId::MarkRemoved() {
  IMvbEngineProject* pEngine = m_pOwner != nullptr ? m_pOwner->GetEngineProjectInterface() : nullptr;
  if (pEngine == nullptr) return E_FAIL;
  // The engine is asked first. If it refuses, the interfaces and the mark stay as they were and
  // the caller gets the engine's error.
  const HRESULT hr = pEngine->RemoveObjects(static_cast<LONG>(m_dwNumber));
  if (FAILED(hr)) return hr;
  ReleaseInterfaces();
  m_bRemoved = TRUE;
  return S_OK;
}

HRESULT CMvbObjectId::RemoveAll(CMvbProject* pOwner) {
  IMvbEngineProject* pEngine = pOwner != nullptr ? pOwner->GetEngineProjectInterface() : nullptr;
  if (pEngine == nullptr) return E_FAIL;
  CPtrList& objects = pOwner->GetEngineObjects();
  // Every object is released and marked here first, then a single engine call covers them all
  // instead of one call per number.
  for (POSITION pos = objects.GetHeadPosition(); pos != nullptr;) {
    auto* pObject = static_cast<CMvbObjectId*>(objects.GetNext(pos));
    if (pObject->m_bRemoved) continue;
    pObject->ReleaseInterfaces();
    pObject->m_bRemoved = TRUE;
  }
  return pEngine->RemoveObjects(kAllObjects);
}

BOOL CMvbObjectId::ToText(LPWSTR pszText, UINT nSize) const {
  if (pszText == nullptr || nSize < kTextLength) return FALSE;
  const GUID guid = m_pClassId != nullptr ? *m_pClassId : GUID{};
  char text[kTextLength + 1];
  // Fixed widths let FromText read the fields without separators: 32 hexadecimal digits, the flag
  // letter and nine decimal digits. A set flag with number 57 ends the text in "T000000057"; a
  // missing class id gives 32 zeros.
  std::snprintf(text, sizeof text, "%08X%04X%04X%02X%02X%02X%02X%02X%02X%02X%02X%c%09u",
                static_cast<unsigned>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2],
                guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7], m_bFlag ? 'T' : 'F',
                static_cast<unsigned>(m_dwNumber));
  std::copy(text, text + kTextLength, pszText);
  return TRUE;
}

BOOL CMvbObjectId::FromText(LPCWSTR pszText) {
  if (pszText == nullptr) return FALSE;
  CTextFields fields(pszText);
  DWORD dwData1 = 0, dwData2 = 0, dwData3 = 0, dwNumber = 0;
  DWORD bytes[8] = {};
  WCHAR cFlag = 0;
  // Fields go into locals first, so a text that breaks off leaves the identifier unchanged.
  bool bRead = fields.Number(16, 8, dwData1) && fields.Number(16, 4, dwData2) && fields.Number(16, 4, dwData3);
  for (DWORD& dwByte : bytes) bRead = bRead && fields.Number(16, 2, dwByte);
  bRead = bRead && fields.Character(cFlag) && fields.Number(10, 9, dwNumber);
  if (!bRead) return FALSE;
  m_ownClassId.Data1 = dwData1;
  m_ownClassId.Data2 = static_cast<WORD>(dwData2);
  m_ownClassId.Data3 = static_cast<WORD>(dwData3);
  for (int i = 0; i < 8; ++i) m_ownClassId.Data4[i] = static_cast<BYTE>(bytes[i]);
  // The pointer now leads to the object's own copy of the class id, no longer to the one given at
  // construction.
  m_pClassId = &m_ownClassId;
  m_bFlag = cFlag == u'T' ? TRUE : FALSE;
  m_dwNumber = dwNumber;
  // With the counter at 20, reading number 500 makes the next new one 501; reading 7 changes
  // nothing.
  RaiseCounterTo(dwNumber);
  return TRUE;
}

void CMvbObjectId::SetName(int nIndex, LPCWSTR pszName) {
  SysFreeString(m_names[nIndex]);
  m_names[nIndex] = pszName != nullptr ? SysAllocString(pszName) : nullptr;
}

// ---- CMvbGuidSet ----

ULONG CMvbGuidSet::Release() {
  // The count is kept in a local because the member is gone after the delete.
  const ULONG nRefs = --m_nRefs;
  if (nRefs == 0) delete this;
  return nRefs;
}

void CMvbGuidSet::Add(const GUID& guid) {
  // A GUID already present is skipped, so each stands once and keeps the index GetAt finds it
  // under.
  if (std::find(m_guids.begin(), m_guids.end(), guid) == m_guids.end()) m_guids.push_back(guid);
}

HRESULT CMvbGuidSet::GetCount(DWORD* pnCount) const {
  if (pnCount == nullptr) return E_POINTER;
  *pnCount = static_cast<DWORD>(m_guids.size());
  return S_OK;
}

HRESULT CMvbGuidSet::GetAt(DWORD nIndex, GUID* pGuid) const {
  if (pGuid == nullptr) return E_POINTER;
  if (nIndex >= m_guids.size()) return E_INVALIDARG;
  *pGuid = m_guids[nIndex];
  return S_OK;
}
