/*
 * An owning object list that archives its WS items in a compact form and other items through the
 * archive's object mechanism. While a CScope is alive on a thread, Serialize fills lists there
 * with recycled records from its stock, and Keep feeds the stock by emptying lists that are done
 * with.
 */
#include "qvtools/SL.h"

#include <memory>

#include "qvtools/WP_WS.h"

IMPLEMENT_SERIAL(SL, CObList, 0)

namespace {

thread_local SL::CRecordStock* t_pStock = nullptr;

}  // namespace

SL::~SL() {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) delete GetNext(pos);
  RemoveAll();
}

void SL::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<BYTE>(1);
    ar.WriteCount(static_cast<DWORD_PTR>(GetCount()));
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
      CObject* pItem = GetNext(pos);
      // Only the exact class counts: flag 1 makes the reader build a plain WS, so a derived object
      // has to go through WriteObject.
      const bool bWS = pItem != nullptr && pItem->GetRuntimeClass() == RUNTIME_CLASS(WS);
      ar << static_cast<BYTE>(bWS ? 1 : 0);
      if (bWS)
        pItem->Serialize(ar);
      else
        ar.WriteObject(pItem);
    }
    ar << m_wListWord;
    return;
  }
  BYTE byVersion;
  ar >> byVersion;
  const DWORD_PTR nCount = ar.ReadCount();
  ar.RequireBytes(static_cast<ULONGLONG>(nCount) * 2);  // every item has its flag and at least a tag byte
  // The thread's stock is read once for the list: a scope that an item's reading opened has
  // closed again before the next item.
  CRecordStock* pStock = t_pStock;
  for (DWORD_PTR i = 0; i < nCount; ++i) {
    BYTE byWS;
    ar >> byWS;
    if (byWS == 1) {
      std::unique_ptr<WS> pItem = pStock != nullptr ? pStock->Take() : std::make_unique<WS>();
      // A refused plain read leaves the archive where it was, so Serialize can read the whole
      // record over it.
      if (!pItem->ReadPlainRecord(ar)) pItem->Serialize(ar);
      AddTail(pItem.release());
    } else {
      std::unique_ptr<CObject> pItem(ar.ReadOwnedObject(nullptr));
      // Released only after AddTail, so the object is still freed if adding throws.
      AddTail(pItem.get());
      pItem.release();
    }
  }
  ar >> m_wListWord;
}

// ---- the record stock ----

SL::CRecordStock::~CRecordStock() {
  for (WS* pRecord : m_records) delete pRecord;
}

void SL::CRecordStock::Keep(SL& list) {
  while (!list.IsEmpty()) {
    CObject* pItem = list.RemoveHead();
    if (pItem != nullptr && pItem->GetRuntimeClass() == RUNTIME_CLASS(WS) && m_records.size() < kMaxKept) {
      auto* pRecord = static_cast<WS*>(pItem);
      pRecord->EmptyForRead();
      m_records.push_back(pRecord);
    } else {
      delete pItem;
    }
  }
}

std::unique_ptr<WS> SL::CRecordStock::Take() {
  if (m_records.empty()) return std::make_unique<WS>();
  std::unique_ptr<WS> pRecord(m_records.back());
  m_records.pop_back();
  return pRecord;
}

// Scopes nest: each puts back the stock it found, so they must close in reverse order and on the
// same thread.
SL::CRecordStock::CScope::CScope(CRecordStock& stock) : m_pPrevious(t_pStock) { t_pStock = &stock; }

SL::CRecordStock::CScope::~CScope() { t_pStock = m_pPrevious; }
