#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

IMPLEMENT_DYNAMIC(QV_VBABaseCmdTarget, CCmdTarget)

void QV_VBABaseCmdTarget::InitAutomation(int nKind, QV_VBABaseCmdTarget* pParent) {
  m_nKind = nKind;
  m_pParent = pParent;
  if (GetIDispatch(FALSE) == nullptr) EnableAutomation();
}
