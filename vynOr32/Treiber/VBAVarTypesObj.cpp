#include "vynor/Treiber/VBAVarTypesObj.h"

#include <memory>

#include "qvtools/QV_Variant.h"
#include "vynor/Treiber/VBADriverObj.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/ComplexType.h"
#include "vynor/Variablen/VarGrenze.h"

IMPLEMENT_DYNCREATE(CVBAVarTypesObj, QV_VBABaseCmdTarget)

namespace {

constexpr BYTE DATATYPE_BIT = 8;
// The two limit values a BIT type starts with: red at 0, green at 1.
constexpr DWORD kBitLimitColors[] = {0x0000FF, 0x00FF00};
constexpr double kBitLimitValues[] = {0.0, 1.0};

void AddDefaultBitLimits(CSimpleType& type) {
  CVarGrenzeList& limits = type.GetParam().GetLimitList();
  if (type.GetDataType() != DATATYPE_BIT || !limits.IsEmpty()) return;
  for (int i = 0; i < 2; ++i) {
    auto* pLimit = new CVarGrenze(type.GetProjekt(), type.GetId(), &type, 1);
    pLimit->SetColor(kBitLimitColors[i]);
    pLimit->SetLimitValue(kBitLimitValues[i]);
    limits.AddTail(pLimit);
  }
}

}  // namespace

BEGIN_DISPATCH_MAP_IID(CVBAVarTypesObj, QV_VBABaseCmdTarget, IID_IVarTypes)
  DISP_PROPERTY_EX_ID(CVBAVarTypesObj, "Parent", 1, GetParent, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CVBAVarTypesObj, "Count", 2, GetCount, SetNotSupported, VT_I4)
  DISP_FUNCTION_ID(CVBAVarTypesObj, "Item", 3, Item, VT_DISPATCH, VTS_VARIANT)
  DISP_FUNCTION_ID(CVBAVarTypesObj, "CreateSimpleType", 4, CreateSimpleType, VT_DISPATCH, VTS_BSTR VTS_DISPATCH)
  DISP_FUNCTION_ID(CVBAVarTypesObj, "CreateComplexType", 5, CreateComplexType, VT_DISPATCH, VTS_BSTR)
  DISP_FUNCTION_ID(CVBAVarTypesObj, "Export", 255, Export, VT_BOOL, VTS_BSTR)
  DISP_FUNCTION_ID(CVBAVarTypesObj, "Import", 256, Import, VT_BOOL, VTS_BSTR)
END_DISPATCH_MAP_IID()

CVBAVarTypesObj::CVBAVarTypesObj() { InitAutomation(0, nullptr); }

LPDISPATCH CVBAVarTypesObj::GetParent() {
  CCmdTarget* pParent = m_pOwner != nullptr ? m_pOwner->GetAutomationParentObject() : nullptr;
  return pParent != nullptr ? pParent->GetIDispatch(TRUE) : nullptr;
}

LONG CVBAVarTypesObj::GetCount() { return m_pOwner != nullptr ? m_pOwner->GetTypeCount() : 0; }

LPDISPATCH CVBAVarTypesObj::Item(const VARIANT& index) {
  if (m_pOwner == nullptr) return nullptr;
  CBaseType* pType = IsVariantText(index) ? m_pOwner->FindTypeByName(c_funktionVariantToCString(&index))
                                          : m_pOwner->GetTypeAt(VariantToPosition(index));
  return pType != nullptr ? pType->GetIDispatch(TRUE) : nullptr;
}

void CVBAVarTypesObj::CheckNameIsFree(LPCOLESTR pszName) const {
  if (m_pOwner->FindTypeByName(pszName) != nullptr) AfxThrowOleDispatchException(VBA_ERR_OBJECT_EXISTS, u"Object already exists");
}

LPDISPATCH CVBAVarTypesObj::AddCreatedType(CBaseType* pType) const {
  std::unique_ptr<CBaseType> pNew(pType);
  if (pNew == nullptr || !m_pOwner->AddType(pNew.get())) return nullptr;
  return pNew.release()->GetIDispatch(TRUE);
}

LPDISPATCH CVBAVarTypesObj::CreateSimpleType(LPCOLESTR pszName, LPDISPATCH pBaseType) {
  if (m_pOwner == nullptr) return nullptr;
  if (pBaseType == nullptr) AfxThrowOleDispatchException(VBA_ERR_INVALID_PARAMETERS, u"Invalid parameters");
  CheckNameIsFree(pszName);
  CBaseType* pBase = m_pOwner->FindTypeByDispatch(pBaseType);
  if (pBase == nullptr) return nullptr;
  auto* pSimpleBase = dynamic_cast<CSimpleType*>(pBase);
  if (pSimpleBase == nullptr) AfxThrowOleDispatchException(VBA_ERR_INVALID_PARAMETERS, u"Invalid parameters");
  auto pType = std::make_unique<CSimpleType>(*pSimpleBase);
  const CString strName(pszName != nullptr ? pszName : u"");
  pType->SetId(m_pOwner->GetFreeTypeId());
  pType->SetName(strName);
  pType->GetParam().SetName(strName);
  pType->SetSystemType(FALSE);
  AddDefaultBitLimits(*pType);
  return AddCreatedType(pType.release());
}

LPDISPATCH CVBAVarTypesObj::CreateComplexType(LPCOLESTR pszName) {
  if (m_pOwner == nullptr) return nullptr;
  CheckNameIsFree(pszName);
  return AddCreatedType(m_pOwner->CreateComplexType(m_pOwner->GetFreeTypeId(), pszName));
}
