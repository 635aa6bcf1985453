#include "vynor/Treiber/PrimPropObj.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"

IMPLEMENT_SERIAL(CPrimPropObj, CObject, 0)

namespace {
constexpr WORD kPrimPropObjSubVersion = 1;
}  // namespace

CPrimPropObj::CPrimPropObj(const CPrimPropObj& other) : CObject(), CPropBase() { Assign(&other); }

void CPrimPropObj::Assign(const CPrimPropObj* pOther) {
  if (pOther == this) return;
  CPropBase::Assign(pOther);
  m_projekt.SetProjekt(pOther->GetProjekt());
  m_dwObjTypeId = pOther->m_dwObjTypeId;
  m_dwDriverId = pOther->m_dwDriverId;
  m_primObj.Assign(&pOther->m_primObj);
}

void CPrimPropObj::Info(CString& strText) const {
  CString strPrim, strModCount;
  m_primObj.Info(strPrim);
  FormatModCount(strModCount);
  strText.Format(u"driverTyp-id:%u drv:%u %s ", m_dwObjTypeId, m_dwDriverId, static_cast<LPCWSTR>(strPrim));
  strText += strModCount;
}

void CPrimPropObj::Serialize(CArchive& ar) {
  if (!ar.IsStoring()) {
    if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar); pContext != nullptr)
      m_projekt.SetProjekt(pContext->GetProjekt());
  }
  QV_CVersion version(kPrimPropObjSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  m_primObj.Serialize(ar);
  CPropBase::Serialize(ar);
}
