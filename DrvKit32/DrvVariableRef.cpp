#include "DrvKit32/DrvVariableRef.h"

#include <memory>

#include "qvtools/QV_ContainerStore.h"

IMPLEMENT_SERIAL(CDrvVariableRef, CDrvVariable, 0)

namespace {

constexpr BYTE kSchema = 1;

}  // namespace

CDrvVariableRef::CDrvVariableRef(const CDrvVariable& variable, CAddressInfo* pAddress)
    : CDrvVariable(variable, pAddress) {}

CDrvVariableRef::CDrvVariableRef(const CDrvVariableRef& source)
    : CDrvVariable(source), m_lRefCount(source.m_lRefCount) {}

CDrvVariableRef& CDrvVariableRef::operator=(const CDrvVariableRef& source) {
  Assign(source);
  return *this;
}

void CDrvVariableRef::Assign(const CDrvVariable& source) {
  if (&source == this) return;
  CDrvVariable::operator=(source);
  if (const auto* pRef = dynamic_cast<const CDrvVariableRef*>(&source)) m_lRefCount = pRef->m_lRefCount;
}

void CDrvVariableRef::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kSchema;
  } else {
    BYTE schema = 0;
    ar >> schema;
  }
  CDrvVariable::Serialize(ar);
}

void CDrvCmdAdviseRefs::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CDrvCmdAdviseVar::Serialize(ar);
    return;
  }
  BYTE schema = 0;
  CString strVerbName;
  vyn::SerializeValue(ar, schema);
  vyn::SerializeValue(ar, strVerbName);
  SetVerbName(strVerbName);
  // The list's block as the list reads it, with the entries made here.
  QV_CDrvVariableArray& variables = GetArrDefVar();
  variables.SetOwner(vyn::LoadContainerHead(ar));
  if (!variables.IsOwner()) {
    vyn::SkipPlainForm<void>(ar);
  } else {
    const CRuntimeClass* pClass = vyn::LoadItemClass(ar);
    const auto nCount = static_cast<INT_PTR>(vyn::LoadContainerCount(ar, 1));
    variables.SetSize(nCount, -1);
    for (INT_PTR i = 0; i < nCount; ++i) {
      CDrvVariable* pVariable = LoadVariable(ar, pClass);
      // A null entry names no variable: the request is damaged.
      if (pVariable == nullptr) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
      variables.SetAt(i, pVariable);
    }
  }
  CCmdDrv::Serialize(ar);
}

CDrvVariable* CDrvCmdAdviseRefs::LoadVariable(CArchive& ar, const CRuntimeClass* pClass) {
  if (pClass != RUNTIME_CLASS(CDrvVariable)) return vyn::LoadItem<CDrvVariable>(ar, pClass);
  BYTE bySameClass = 0;
  ar >> bySameClass;
  if (bySameClass == 0) return static_cast<CDrvVariable*>(ar.ReadOwnedObject(RUNTIME_CLASS(CDrvVariable)));
  auto pMirror = std::make_unique<CDrvVariableRef>();
  pMirror->CDrvVariable::Serialize(ar);
  return pMirror.release();
}
