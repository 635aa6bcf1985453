// A variable as the driver keeps it: the runtime's description plus the number of advises of
// that variable over all clients; and the advise command as the driver reads it.
#pragma once

#include <cstddef>
#include <utility>

#include "qvtools/DrvCmdInit.h"
#include "qvtools/DrvVariable.h"

class CDrvVariableRef : public CDrvVariable {
  DECLARE_SERIAL(CDrvVariableRef)

 public:
  CDrvVariableRef() = default;
  // A copy of the variable, count 0; a given address replaces the copied one (taken over).
  explicit CDrvVariableRef(const CDrvVariable& variable, CAddressInfo* pAddress = nullptr);
  // The variable taken over (its texts and address description), count 0.
  explicit CDrvVariableRef(CDrvVariable&& variable) noexcept : CDrvVariable(std::move(variable)) {}
  CDrvVariableRef(const CDrvVariableRef& source);
  CDrvVariableRef& operator=(const CDrvVariableRef& source);
  ~CDrvVariableRef() override = default;

  // References of this size come from blocks of many: the driver keeps one for every advised
  // variable, and the general heap would add a chunk header and rounding to each.
  static void* operator new(std::size_t nSize);
  static void operator delete(void* p, std::size_t nSize) noexcept;

  // The description and, from another reference, its count.
  void Assign(const CDrvVariable& source);

  LONG GetRefCount() const { return m_lRefCount; }
  void IncRefCount() { ++m_lRefCount; }
  void DecRefCount() { --m_lRefCount; }
  void SetRefCount(LONG lCount) { m_lRefCount = lCount; }

  // A byte 1, then the variable's record; the count does not travel.
  void Serialize(CArchive& ar) override;

 private:
  LONG m_lRefCount = 0;
};

// The advise command as the driver reads it: the list's entries of the list's own class become
// mirrors (count 0) that the driver keeps as they are, so that a large list leaves no decoded
// copies behind. A null entry makes the request damaged. Only read: written again, the mirrors
// would go as objects of their class.
class CDrvCmdAdviseRefs : public CDrvCmdAdviseVar {
 protected:
  CDrvVariable* LoadVariable(CArchive& ar, const CRuntimeClass* pClass) override;

 private:
  static CDrvVariable* LoadEntry(CArchive& ar, const CRuntimeClass* pClass);
};
