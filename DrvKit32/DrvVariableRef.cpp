/*
 * Gives a driver variable a reference count, takes its memory from a class pool and stores it with
 * a schema byte in front of the base record. The loader for the advise command turns entries of
 * the base class stored without an own class record into this counted class, and passes entries of
 * other classes to the general loader.
 */
#include "DrvKit32/DrvVariableRef.h"

#include <memory>

#include "qvtools/QV_ClassPool.h"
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

void* CDrvVariableRef::operator new(std::size_t nSize) { return QV_ClassPool::Of<CDrvVariableRef>().Allocate(nSize); }

void CDrvVariableRef::operator delete(void* p, std::size_t nSize) noexcept {
  QV_ClassPool::Of<CDrvVariableRef>().Free(p, nSize);
}

void CDrvVariableRef::Assign(const CDrvVariable& source) {
  if (&source == this) return;
  CDrvVariable::operator=(source);
  // A source without a count leaves this variable's count as it is.
  if (const auto* pRef = dynamic_cast<const CDrvVariableRef*>(&source)) m_lRefCount = pRef->m_lRefCount;
}

void CDrvVariableRef::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kSchema;
  } else {
    BYTE schema = 0;
    // The byte is read to bring the archive to the base record; its value decides nothing.
    ar >> schema;
  }
  CDrvVariable::Serialize(ar);
}

CDrvVariable* CDrvCmdAdviseRefs::LoadVariable(CArchive& ar, const CRuntimeClass* pClass) {
  CDrvVariable* pVariable = LoadEntry(ar, pClass);
  // A null entry names no variable: the request is damaged.
  if (pVariable == nullptr) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  return pVariable;
}

CDrvVariable* CDrvCmdAdviseRefs::LoadEntry(CArchive& ar, const CRuntimeClass* pClass) {
  if (pClass != RUNTIME_CLASS(CDrvVariable)) return vyn::LoadItem<CDrvVariable>(ar, pClass);
  BYTE bySameClass = 0;
  ar >> bySameClass;
  if (bySameClass == 0) return static_cast<CDrvVariable*>(ar.ReadOwnedObject(RUNTIME_CLASS(CDrvVariable)));
  auto pMirror = std::make_unique<CDrvVariableRef>();
  // The qualified call reads the base record alone, as such an entry has no schema byte. If it
  // throws, the unique_ptr frees the variable.
  pMirror->CDrvVariable::Serialize(ar);
  return pMirror.release();
}
