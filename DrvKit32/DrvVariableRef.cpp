#include "DrvKit32/DrvVariableRef.h"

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
