/*
 * Two kinds of W that add a channel number and an owned address description: WP carries a command,
 * status mask and variable name, WS the hysteresis bands, array position and update times. Both
 * copy through Assign, which lets W copy its part first, and both archive the W part, their own
 * fields and then the description. WS can also be reset for reuse and read straight from the
 * archive's buffer, which lets lists recycle records.
 */
#include "qvtools/WP_WS.h"

#include <typeinfo>

#include "qvtools/QV_RecordWriter.h"

IMPLEMENT_SERIAL(WP, W, 0)
IMPLEMENT_SERIAL(WS, W, 0)

namespace vyn {

// Takes ownership of pNew and deletes the old description. Handing in the one already held changes
// nothing; without that test it would be deleted and kept.
void ReplaceAddressInfo(CAddressInfo*& pHeld, CAddressInfo* pNew) {
  if (pNew == nullptr) pNew = new CAddressInfo;  // a value always has a description
  if (pNew == pHeld) return;
  delete pHeld;
  pHeld = pNew;
}

// Copies, so the caller keeps pSource. Only two objects of exactly CAddressInfo are assigned in
// place; a derived one on either side goes through GetDuplicate, which runs before the delete so
// that a throw leaves the old description intact.
void DuplicateAddressInfo(CAddressInfo*& pHeld, const CAddressInfo* pSource) {
  if (pSource == nullptr || pSource == pHeld) return;  // nothing to copy from: the description stays
  // A plain description takes a plain source's fields where it is: copying a value costs no
  // new description.
  if (pHeld != nullptr && typeid(*pHeld) == typeid(CAddressInfo) && typeid(*pSource) == typeid(CAddressInfo)) {
    pHeld->Assign(pSource);
    return;
  }
  CAddressInfo* pCopy = pSource->GetDuplicate();
  delete pHeld;
  pHeld = pCopy;
}

}  // namespace vyn

// ---- WP ----

WP::WP() {
  Empty();
  SetDrvTime();
}

WP::WP(const WP& other) : W() {
  // Provides the description first, so that Assign can copy into it.
  Empty();
  Assign(&other);
}

// Shared end of the value constructors. Empty resets only the fields of this class, so the type
// and value that the W constructor has set survive. A null pAddress leaves the blank description
// from Empty in place.
void WP::Init(WORD wPrimType, const CAddressInfo* pAddress, DWORD dwKanal, ULONGLONG ui64StatusMaske, DWORD dwCommand,
              DWORD dwArrSize, BYTE byPrioritaet) {
  Empty();
  SetDrvTime();
  m_wPrimType = wPrimType;
  DupAddressInfo(pAddress);
  m_dwKanalNummer = dwKanal;
  m_ui64StatusMaske = ui64StatusMaske;
  m_dwCommand = dwCommand;
  m_dwArrSize = dwArrSize;
  m_byPrioritaet = byPrioritaet;
}

WP::WP(WORD wType, DWORD dwKanal, const CAddressInfo* pAddress, WORD wPrimType, ULONGLONG ui64StatusMaske,
       DWORD dwCommand, BYTE byPrioritaet, DWORD dwArrSize)
    : W(wType) {
  Init(wPrimType, pAddress, dwKanal, ui64StatusMaske, dwCommand, dwArrSize, byPrioritaet);
}

WP::WP(WORD wType, DWORD dwKanal, const CAddressInfo* pAddress, WORD wPrimType, ULONGLONG ui64StatusMaske,
       DWORD dwCommand, double dValue, BYTE byPrioritaet, DWORD dwArrSize)
    : W(wType, dValue) {
  Init(wPrimType, pAddress, dwKanal, ui64StatusMaske, dwCommand, dwArrSize, byPrioritaet);
}

WP::WP(WORD wType, DWORD dwKanal, const CAddressInfo* pAddress, WORD wPrimType, ULONGLONG ui64StatusMaske,
       DWORD dwCommand, LPCTSTR pszValue, BYTE byPrioritaet, DWORD dwArrSize)
    : W(wType, pszValue) {
  Init(wPrimType, pAddress, dwKanal, ui64StatusMaske, dwCommand, dwArrSize, byPrioritaet);
}

WP::WP(const CString& strVarName, WORD wType, DWORD dwKanal, const CAddressInfo* pAddress, WORD wPrimType,
       ULONGLONG ui64StatusMaske, DWORD dwCommand, BYTE byPrioritaet, DWORD dwArrSize)
    : WP(wType, dwKanal, pAddress, wPrimType, ui64StatusMaske, dwCommand, byPrioritaet, dwArrSize) {
  // Set last, because the constructor above runs Empty, which clears the name.
  m_strVarName = strVarName;
}

WP::WP(const CString& strVarName, WORD wType, DWORD dwKanal, const CAddressInfo* pAddress, WORD wPrimType,
       ULONGLONG ui64StatusMaske, DWORD dwCommand, double dValue, BYTE byPrioritaet, DWORD dwArrSize)
    : WP(wType, dwKanal, pAddress, wPrimType, ui64StatusMaske, dwCommand, dValue, byPrioritaet, dwArrSize) {
  m_strVarName = strVarName;
}

WP::WP(const CString& strVarName, WORD wType, DWORD dwKanal, const CAddressInfo* pAddress, WORD wPrimType,
       ULONGLONG ui64StatusMaske, DWORD dwCommand, LPCTSTR pszValue, BYTE byPrioritaet, DWORD dwArrSize)
    : WP(wType, dwKanal, pAddress, wPrimType, ui64StatusMaske, dwCommand, pszValue, byPrioritaet, dwArrSize) {
  m_strVarName = strVarName;
}

WP::~WP() { delete m_pAddressInfo; }

WP& WP::operator=(const WP& other) {
  Assign(&other);
  return *this;
}

void WP::Assign(const W* pOther) {
  if (pOther == nullptr || pOther == this) return;
  W::Assign(pOther);
  // From a source that is not a WP only the W part is taken, and the fields below keep their
  // values.
  const WP* p = dynamic_cast<const WP*>(pOther);
  if (p == nullptr) return;
  m_dwKanalNummer = p->m_dwKanalNummer;
  m_ui64StatusMaske = p->m_ui64StatusMaske;
  m_dwCommand = p->m_dwCommand;
  m_wPrimType = p->m_wPrimType;
  DupAddressInfo(p->m_pAddressInfo);
  m_dwArrSize = p->m_dwArrSize;
  m_byPrioritaet = p->m_byPrioritaet;
  m_strVarName = p->m_strVarName;
  m_byQOC = p->m_byQOC;
}

void WP::Empty() {
  vyn::ReplaceAddressInfo(m_pAddressInfo, new CAddressInfo);
  m_wPrimType = 0;
  m_dwKanalNummer = 0;
  m_ui64StatusMaske = 0;
  m_dwCommand = 0;
  // One element stands for a single value.
  m_dwArrSize = 1;
  m_byPrioritaet = 0;
  m_strVarName.Empty();
  m_byQOC = QV_QOC_DEFAULT;
}

// The object passes into ownership here, while DupAddressInfo below leaves it with the caller.
void WP::SetAddressInfo(CAddressInfo* pAddress) { vyn::ReplaceAddressInfo(m_pAddressInfo, pAddress); }

void WP::DupAddressInfo(const CAddressInfo* pAddress) { vyn::DuplicateAddressInfo(m_pAddressInfo, pAddress); }

void WP::Serialize(CArchive& ar) {
  W::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<BYTE>(1) << m_dwKanalNummer << m_ui64StatusMaske << m_dwCommand << m_wPrimType << m_dwArrSize
       << m_byPrioritaet << m_strVarName << m_byQOC;
  } else {
    BYTE byVersion;
    // The version byte is read to step past it; no field depends on it.
    ar >> byVersion >> m_dwKanalNummer >> m_ui64StatusMaske >> m_dwCommand >> m_wPrimType >> m_dwArrSize >>
        m_byPrioritaet >> m_strVarName >> m_byQOC;
  }
  // Needs a description in place, which Empty provides in every constructor and ReplaceAddressInfo
  // keeps up by turning null into a blank one.
  m_pAddressInfo->Serialize(ar);
}

// ---- WS ----

WS::WS() { Empty(); }

WS::WS(const WS& other) : W() {
  Empty();
  Assign(&other);
}

// Only records the array size, after Empty has set it to 1; the array itself is not created here.
WS::WS(WORD wType, DWORD dwArrSize) : W(wType) {
  Empty();
  m_dwArrSize = dwArrSize;
}

WS::WS(WORD wType, double dValue, DWORD dwArrSize) : W(wType, dValue) {
  Empty();
  m_dwArrSize = dwArrSize;
}

WS::WS(WORD wType, LPCTSTR pszValue, DWORD dwArrSize) : W(wType, pszValue) {
  Empty();
  m_dwArrSize = dwArrSize;
}

WS::WS(WORD wType, CString& strValue, DWORD dwArrSize) : WS(wType, static_cast<LPCTSTR>(strValue), dwArrSize) {}

WS::WS(WORD wType, DWORD dwKanal, const CAddressInfo* pAddress, WORD wPrimType, DWORD dwArrSize) : WS(wType, dwArrSize) {
  // The delegated constructor has already run Empty, so these settings are not reset again.
  m_dwKanalNummer = dwKanal;
  m_wPrimType = wPrimType;
  DupAddressInfo(pAddress);
}

WS::WS(WORD wType, DWORD dwKanal, const CAddressInfo* pAddress, WORD wPrimType, double dValue, DWORD dwArrSize)
    : WS(wType, dValue, dwArrSize) {
  m_dwKanalNummer = dwKanal;
  m_wPrimType = wPrimType;
  DupAddressInfo(pAddress);
}

WS::WS(WORD wType, DWORD dwKanal, const CAddressInfo* pAddress, WORD wPrimType, LPCTSTR pszValue, DWORD dwArrSize)
    : WS(wType, pszValue, dwArrSize) {
  m_dwKanalNummer = dwKanal;
  m_wPrimType = wPrimType;
  DupAddressInfo(pAddress);
}

WS::~WS() {
  delete m_pKDAObject;
  delete m_pAddressInfo;
}

WS& WS::operator=(const WS& other) {
  Assign(&other);
  return *this;
}

// Does not copy the hysteresis bands, the priority, the KDA object or m_bNormalZustandAkt. An
// existing target keeps its own, and a copy-constructed one starts with bands of 0 and no KDA
// object.
void WS::Assign(const W* pOther) {
  if (pOther == nullptr || pOther == this) return;
  W::Assign(pOther);
  const WS* p = dynamic_cast<const WS*>(pOther);
  if (p == nullptr) return;
  m_dwKanalNummer = p->m_dwKanalNummer;
  m_sAdviseCnt = p->m_sAdviseCnt;
  m_wPrimType = p->m_wPrimType;
  m_wAktiv = p->m_wAktiv;
  m_wKDAKanal = p->m_wKDAKanal;
  m_dwArrSize = p->m_dwArrSize;
  m_dwArrIndex = p->m_dwArrIndex;
  m_bArrSenden = p->m_bArrSenden;
  DupAddressInfo(p->m_pAddressInfo);
  m_dfLastUpdate = p->m_dfLastUpdate;
  m_dfBegUpdate = p->m_dfBegUpdate;
}

void WS::Empty() {
  vyn::ReplaceAddressInfo(m_pAddressInfo, new CAddressInfo);
  // Finds the fresh plain description and keeps it, so only one is allocated.
  EmptyForRead();
}

// Resets a record that is about to be read again. A plain description stays allocated with its old
// contents, and the W part is not touched, so the record must not be used until a read has filled
// both.
void WS::EmptyForRead() {
  if (m_pAddressInfo == nullptr || typeid(*m_pAddressInfo) != typeid(CAddressInfo))
    vyn::ReplaceAddressInfo(m_pAddressInfo, new CAddressInfo);
  delete m_pKDAObject;
  m_pKDAObject = nullptr;
  m_bNormalZustandAkt = false;
  m_sAdviseCnt = 0;
  m_dwKanalNummer = 0;
  m_wPrimType = 0;
  m_wAktiv = 0;
  m_wKDAKanal = 0;
  m_dfHystereseMinus = 0.0;
  m_dfHysteresePlus = 0.0;
  m_byPrioritaet = 0;
  m_dwArrSize = 1;
  m_dwArrIndex = 0;
  m_bArrSenden = false;
  m_dfLastUpdate = 0.0;
  m_dfBegUpdate = 0.0;
}

BOOL WS::ShouldReInitialize(const W* pOther) const {
  const WS* p = dynamic_cast<const WS*>(pOther);
  if (p == nullptr) return TRUE;  // nothing of a read value to carry over
  if (p->m_wPrimType != m_wPrimType || p->m_dwArrSize != m_dwArrSize) return TRUE;
  // A description on one side only is a difference. Past this line both are present or both null,
  // so the comparison below cannot meet a null on one side.
  if ((p->m_pAddressInfo == nullptr) != (m_pAddressInfo == nullptr)) return TRUE;
  return m_pAddressInfo != nullptr && !m_pAddressInfo->IsEqual(p->m_pAddressInfo);
}

// The data type is taken; a value that must be re-initialised loses its value and time,
// otherwise the W fields are copied. The address description, the hysteresis bands and the
// priority come from the new object; a new array size makes a new array.
BOOL WS::ReLoad(const W* pOther) {
  // Runs first, while the address and array size still hold the old values for ShouldReInitialize
  // to compare.
  const BOOL bReInit = W::ReLoad(pOther);
  const WS* p = dynamic_cast<const WS*>(pOther);
  if (p == nullptr) return bReInit;
  if (p->m_pAddressInfo != nullptr) m_pAddressInfo->Assign(p->m_pAddressInfo);
  m_dfHystereseMinus = p->m_dfHystereseMinus;
  m_dfHysteresePlus = p->m_dfHysteresePlus;
  m_byPrioritaet = p->m_byPrioritaet;
  // Compared before the size is overwritten. The index returns to 0 because the old one may lie
  // outside the new array.
  if (p->m_dwArrSize != m_dwArrSize) {
    m_dwArrSize = p->m_dwArrSize;
    bCreateArray();
    m_dwArrIndex = 0;
  }
  return bReInit;
}

void WS::SetAddressInfo(CAddressInfo* pAddress) { vyn::ReplaceAddressInfo(m_pAddressInfo, pAddress); }

void WS::DupAddressInfo(const CAddressInfo* pAddress) { vyn::DuplicateAddressInfo(m_pAddressInfo, pAddress); }

// The quick way for a record that lies wholly in the archive's buffer. It asks for the largest
// possible size, so near the end of the data even a complete record may be refused; the caller
// then uses Serialize. On false nothing is consumed, and on true only the bytes really used are
// skipped.
bool WS::ReadPlainRecord(CArchive& ar) {
  constexpr UINT kMaxBytes = W::kPlainRecordBytes + kPlainFieldBytes + CAddressInfo::kPlainRecordBytes;
  UINT nHave = 0;
  const BYTE* const pStart = ar.PeekBuffered(kMaxBytes, nHave);
  if (nHave < kMaxBytes) return false;
  const BYTE* p = pStart;
  if (!ReadPlainRecord(p)) return false;
  ar.SkipBuffered(static_cast<UINT>(p - pStart));
  return true;
}

// Works on a copy of the pointer and moves p only when all three parts were read. A failure can
// leave some fields already overwritten, so the object must then be read again in full, as
// SL::Serialize does.
bool WS::ReadPlainRecord(const BYTE*& p) {
  const BYTE* q = p;
  if (!W::ReadPlainRecord(q)) return false;
  TakePlainFields(q);
  if (!m_pAddressInfo->ReadPlainRecord(q)) return false;
  p = q;
  return true;
}

void WS::Serialize(CArchive& ar) {
  W::Serialize(ar);
  if (ar.IsStoring()) {
    // The size is the sum of the fields: 4 + 4 + 2 + 8 + 8 + 1 = 27 bytes. A field added here
    // changes it, and also the load below and the plain record reading.
    QV_CRecordWriter<27> fields(ar);
    fields << m_dwKanalNummer << m_dwArrSize << m_wPrimType << m_dfHystereseMinus << m_dfHysteresePlus
           << m_byPrioritaet;
    // Committed before the description is written, so the fields come ahead of it as the load
    // expects.
    fields.Commit();
  } else {
    ar >> m_dwKanalNummer >> m_dwArrSize >> m_wPrimType >> m_dfHystereseMinus >> m_dfHysteresePlus >> m_byPrioritaet;
  }
  m_pAddressInfo->Serialize(ar);
}
