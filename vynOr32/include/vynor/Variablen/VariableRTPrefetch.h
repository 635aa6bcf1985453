// CVariableRT::PrefetchForValue, inline for the value delivery, which asks for it three times per
// value: its later steps need the matrix state holder's layout, which VariableRT.h leaves out.
// Inlined by force: the compiler may drop a call of a function that only prefetches, since such
// a call changes no result.
#pragma once

#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Variablen/VarAdviseList.h"
#include "vynor/Variablen/VariableRT.h"

template <int nStage>
[[gnu::always_inline]] inline void CVariableRT::PrefetchForValue() const {
  static_assert(nStage == 0 || nStage == 1, "the steps are 0 and 1");
  if constexpr (nStage == 0) {
    __builtin_prefetch(this);
    PrefetchParameters();
    // The fields from the value to the purge mark lie together: every cache line they touch.
    const char* pLast = reinterpret_cast<const char*>(&m_bPurgePending);
    for (const char* pField = reinterpret_cast<const char*>(&m_value); pField < pLast; pField += 64)
      __builtin_prefetch(pField);
    __builtin_prefetch(pLast);
  } else {
    if (m_pMatrixState != nullptr) m_pMatrixState->PrefetchForValue(0);
    if (const CVarAdviseList* pAdvise = m_pAdvise.get()) {
      __builtin_prefetch(pAdvise);
      __builtin_prefetch(reinterpret_cast<const char*>(pAdvise) + 64);
    }
  }
}
