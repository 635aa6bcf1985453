/*
 * Holds the last received value of each source variable together with the links that depend on it,
 * and moves these values through archives. A CMatheWert captures a variable's value, status and
 * time at one moment; UpdateSource copies such a record into the SQDAT found under its key and
 * hands back the dependents to be worked through. RegisterDependent has to create that entry
 * first, because a record without an entry is dropped. SQDATMap stores its entries group by group,
 * as items if it owns them and otherwise as images of fixed layout.
 */
#include "vynor/Sy_Ma32/SQDAT.h"

#include "qvtools/QV_ContainerStore.h"
#include "qvtools/QV_Variant.h"
#include "vynor/ReaMa/Matrix.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(SQDAT, CObject, 0)

namespace {

// nCount may be at most 28, the size of the buffer; the callers here pass 4, 8 and 28.
void WriteZeros(CArchive& ar, UINT nCount) {
  const BYTE zeros[28] = {};
  ar.Write(zeros, nCount);
}

// A short read throws endOfFile, so a truncated archive cannot go on with shifted fields. The
// limit of 28 bytes applies here too.
void Skip(CArchive& ar, UINT nCount) {
  BYTE rest[28];
  if (ar.Read(rest, nCount) != nCount) AfxThrowArchiveException(CArchiveException::endOfFile, nullptr);
}

}  // namespace

// --- CMatheWert -------------------------------------------------------------------------

CMatheWert::CMatheWert(CProjekt* pProjekt, CVariableRT* pVariable) : CProjektVariable(pProjekt, pVariable) {
  const W& value = pVariable->GetStoredValue();
  m_wTelNr = value.GetTelegrNr();
  m_dwStatus = static_cast<DWORD>(value.GetStatus());
  m_dwZeit = value.GetTimeSek();
  m_wMsec = value.GetTimeMilliSek();
  // The number comes from the scaled variant, while status, time and telegram number come from the
  // stored value.
  m_dWert = c_funktionVariantToDouble(&pVariable->GetScaledVariant());
  // The counter byte of the variable's current reaction-matrix state, less 1.
  const CVarMatrixState* pState = pVariable->GetMatrixState();
  if (const CMatrix* pMatrix = pState != nullptr ? pState->GetMatrix() : nullptr)
    m_lZustand = pMatrix->GetCounterIndex(pState->GetCurrentState());
}

CMatheWert& CMatheWert::operator=(const CMatheWert& other) {
  if (this == &other) return *this;
  CProjektVariable::operator=(other);
  CopyValue(other);
  return *this;
}

// Leaves the CProjektVariable base alone, so a record can take over another one's value and still
// name its own variable.
void CMatheWert::CopyValue(const CMatheWert& other) {
  m_dWert = other.m_dWert;
  m_str1 = other.m_str1;
  m_str2 = other.m_str2;
  m_dwStatus = other.m_dwStatus;
  m_dwZeit = other.m_dwZeit;
  m_wMsec = other.m_wMsec;
  m_wTelNr = other.m_wTelNr;
  m_lZustand = other.m_lZustand;
}

// Ownership passes to the caller. An empty list gives null, which can serve as the end condition
// when the list is drained.
std::unique_ptr<CMatheWert> CMatheWertListe::RemoveHead() {
  if (m_records.empty()) return nullptr;
  std::unique_ptr<CMatheWert> pHead = std::move(m_records.front());
  m_records.pop_front();
  return pHead;
}

// --- SQDAT ------------------------------------------------------------------------------

SQDAT::SQDAT(const SQDAT& other)
    : CObject(),
      m_dWert(other.m_dWert),
      m_dwStatus(other.m_dwStatus),
      m_dwZeit(other.m_dwZeit),
      m_wMsec(other.m_wMsec),
      m_wTelNr(other.m_wTelNr),
      m_dwEmpfangen(other.m_dwEmpfangen),
      m_lZustand(other.m_lZustand),
      m_dwUseCount(other.m_dwUseCount) {
  // Each link is cloned, so the copy has link objects of its own.
  for (const auto& pLink : other.m_abhaengige) m_abhaengige.emplace_back(pLink->Clone());
}

void SQDAT::Serialize(CArchive&) {}

// The dependents are not part of the image, so an object filled by LoadImage gets no links from
// it. The zero blocks hold places in the layout and have to match the Skip calls in LoadImage byte
// for byte.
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

// Both outputs are set in any case; the result is FALSE as long as the time is 0, so a caller has
// to check it before using the value.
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

// Links are kept unique, but the use count rises with every call that has bCount set: registering
// the same dependent twice leaves one link and adds 2 to the count.
BOOL SQDAT::RegisterDependent(SQDATMap& map, const CProjektVariable& key, const CProjektVariable& dependent,
                              BOOL bCount) {
  SQDAT* pCache = nullptr;
  // A key that is present with a null item is treated like an absent one and gets a new object.
  if (!map.Lookup(key, pCache) || pCache == nullptr) {
    pCache = new (std::nothrow) SQDAT;
    if (pCache == nullptr) return FALSE;
    map.SetAt(key, pCache);
  }
  bool bListed = false;
  for (const auto& pLink : pCache->m_abhaengige) bListed = bListed || pLink->IsEqual(dependent);
  if (!bListed) pCache->m_abhaengige.emplace_back(dependent.Clone());
  if (bCount) ++pCache->m_dwUseCount;
  return TRUE;
}

// Null means that the key has no entry; an entry without dependents gives a pointer to an empty
// list instead. The pointer leads into the entry, so it must not be used after the entry is gone.
const SQDAT::CAbhaengige* SQDAT::UpdateSource(SQDATMap& map, const CMatheWert& record) {
  SQDAT* pCache = nullptr;
  if (!map.Lookup(record, pCache) || pCache == nullptr) return nullptr;
  pCache->m_dWert = record.m_dWert;
  pCache->m_dwStatus = record.m_dwStatus;
  pCache->m_dwZeit = record.m_dwZeit;
  pCache->m_wMsec = record.m_wMsec;
  pCache->m_wTelNr = record.m_wTelNr;
  pCache->m_lZustand = record.m_lZustand;
  // CSumme::Probe takes no sample from a source until this is set.
  pCache->m_dwEmpfangen = 1;
  return &pCache->m_abhaengige;
}

// --- SQDATMap ---------------------------------------------------------------------------

void SQDATMap::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    vyn::StoreContainerHead(ar, m_bOwner);
    if (m_bOwner) vyn::StoreItemClass(ar, nullptr);
    // The guid and id of the map are not written on their own; on loading, SetAt gets just the
    // serialized key.
    ar.WriteCount(m_groups.size());
    for (const auto& [guid, group] : m_groups) {
      ar.WriteCount(group.size());
      for (const auto& [id, entry] : group) {
        entry.pKey->Serialize(ar);
        if (m_bOwner) {
          vyn::StoreItem<SQDAT>(ar, entry.pItem, nullptr);
        } else if (entry.pItem != nullptr) {
          entry.pItem->StoreImage(ar);
        } else {
          // A null item is written as a default image so that the entries keep the same length. It
          // comes back as a default object, not as null.
          SQDAT().StoreImage(ar);
        }
      }
    }
    return;
  }
  // The entries go before m_loaded is cleared, because in a map without ownership they can point
  // at the objects held there.
  RemoveAll();
  m_loaded.clear();
  m_bOwner = vyn::LoadContainerHead(ar);
  const CRuntimeClass* pClass = m_bOwner ? vyn::LoadItemClass(ar) : nullptr;
  for (DWORD_PTR nGroups = vyn::LoadContainerCount(ar, 2); nGroups > 0; --nGroups) {
    for (DWORD_PTR nEntries = vyn::LoadContainerCount(ar, 1); nEntries > 0; --nEntries) {
      CProjektVariable key;
      key.Serialize(ar);
      if (m_bOwner) {
        std::unique_ptr<SQDAT> pItem(vyn::LoadItem<SQDAT>(ar, pClass));
        SetAt(key, pItem.release());
      } else {
        // A map without ownership does not keep its items alive, so m_loaded does. Moving the
        // unique_ptr leaves the object at its address, and the pointer just entered stays valid.
        auto pImage = std::make_unique<SQDAT>();
        pImage->LoadImage(ar);
        SetAt(key, pImage.get());
        m_loaded.push_back(std::move(pImage));
      }
    }
  }
}
