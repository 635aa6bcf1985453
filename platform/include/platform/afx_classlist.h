// The walk over the process-wide registry of class records.
#pragma once

#include "platform/afx_object.h"

// Calls pfn with every registered class record, each once, and pContext. The registry may be
// used from pfn: the walk goes over the records registered when it began.
void AfxDoForAllClasses(void (*pfn)(const CRuntimeClass* pClass, void* pContext), void* pContext);
