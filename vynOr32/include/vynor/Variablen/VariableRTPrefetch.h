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
  static_assert(nStage >= 0 && nStage <= 2, "the steps are 0, 1 and 2");
  if constexpr (nStage == 0) {
    __builtin_prefetch(this);
    PrefetchParameters();
    __builtin_prefetch(&m_value);
    __builtin_prefetch(&m_scaled);
    __builtin_prefetch(&m_byFlags);
    __builtin_prefetch(&m_usageCounter);
    __builtin_prefetch(&m_bPurgePending);
  } else {
    if (m_pMatrixState != nullptr) m_pMatrixState->PrefetchForValue(nStage - 1);
    const CVarAdviseList* pAdvise = m_pAdvise.get();
    if (pAdvise == nullptr) return;
    if constexpr (nStage == 1) {
      __builtin_prefetch(pAdvise);
      __builtin_prefetch(reinterpret_cast<const char*>(pAdvise) + 64);
    } else if (!pAdvise->IsEmpty()) {
      __builtin_prefetch(pAdvise->GetHeadPosition());
    }
  }
}
