// The status masks of the revision filters as their records hold them: a count, then that
// many masks, of which 32 are kept. Shared by the two revision filter classes only.
#pragma once

#include <algorithm>
#include <iterator>

#include "platform/framework.h"

namespace status_masks {

constexpr int kKept = 32;

// The masks after the count; those beyond the 32 kept are read past, so that the record stays
// in step. The number kept.
inline WORD Read(CArchive& ar, DWORD dwCount, DWORD (&masks)[kKept]) {
  ar.RequireBytes(static_cast<ULONGLONG>(dwCount) * sizeof(DWORD));
  std::fill(std::begin(masks), std::end(masks), 0u);
  for (DWORD i = 0; i < dwCount; ++i) {
    DWORD dwMask = 0;
    ar >> dwMask;
    if (i < static_cast<DWORD>(kKept)) masks[i] = dwMask;
  }
  return static_cast<WORD>(std::min<DWORD>(dwCount, kKept));
}

inline void Write(CArchive& ar, WORD nCount, const DWORD (&masks)[kKept]) {
  for (WORD i = 0; i < nCount; ++i) ar << masks[i];
}

}  // namespace status_masks
