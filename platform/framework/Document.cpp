/*
 * Supplies CDocument's run-time class information, naming CCmdTarget as its base.
 */
#include "platform/afx_document.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
