#include "qvtools/SL.h"

#include <memory>

#include "qvtools/WP_WS.h"

IMPLEMENT_SERIAL(SL, CObList, 0)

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
  for (DWORD_PTR i = 0; i < nCount; ++i) {
    BYTE byWS;
    ar >> byWS;
    if (byWS == 1) {
      auto pItem = std::make_unique<WS>();
      pItem->Serialize(ar);
      AddTail(pItem.release());
    } else {
      std::unique_ptr<CObject> pItem(ar.ReadOwnedObject(nullptr));
      AddTail(pItem.get());
      pItem.release();
    }
  }
  ar >> m_wListWord;
}
