// CCmdTarget's class record.
#include "platform/afx_object.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)
