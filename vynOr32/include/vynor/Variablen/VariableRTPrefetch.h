// CVariableRT::PrefetchForValue, inline for the value delivery, which asks for it twice per
// value: its second step needs the matrix state holder's layout, which VariableRT.h leaves out.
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
    // The fields from the value to the purge mark lie together in less than two cache lines, the
    // advise list no more than a line from either end: these three reach every line they touch.
    __builtin_prefetch(&m_value);
    __builtin_prefetch(&m_pAdvise);
    __builtin_prefetch(&m_bPurgePending);
  } else {
    if (m_pMatrixState != nullptr) m_pMatrixState->PrefetchForValue();
    if (const CVarAdviseList* pAdvise = m_pAdvise.get()) {
      __builtin_prefetch(pAdvise);
      __builtin_prefetch(reinterpret_cast<const char*>(pAdvise) + 64);
    }
  }
}
