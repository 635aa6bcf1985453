#include "platform/framework.h"
#include "vynor/ReaMa/Matrix.h"

IMPLEMENT_DYNCREATE(CZustand, QV_VBABaseCmdTarget)

namespace {

constexpr WORD kNoSubState = 0xFFFF;

}  // namespace

CZustand::CZustand() { InitAutomation(0, nullptr); }

CZustand::CZustand(CProjekt* pProjekt, BOOL bFallback)
    : m_dwStatus(bFallback ? DWORD{ZUSTAND_FALLBACK} : DWORD{0}), m_function(pProjekt), m_variableLink(pProjekt) {
  InitAutomation(0, nullptr);
}

CZustand* CZustand::Clone() const {
  auto* pClone = static_cast<CZustand*>(GetRuntimeClass()->CreateObject());
  pClone->Assign(*this);
  return pClone;
}

CZustand* CZustand::GetSubState(WORD wSubState) { return wSubState == 0 ? this : &CMatrix::GetEmptyState(); }

BOOL CZustand::NextSubState(WORD& wSubState) const {
  wSubState = kNoSubState;
  return FALSE;
}

void CZustand::Assign(const CZustand& other) {
  if (&other == this) return;
  m_dwSchema = other.m_dwSchema;
  m_dwStatus = other.m_dwStatus;
  m_wGroup = other.m_wGroup;
  m_wClass = other.m_wClass;
  m_function = other.m_function;
  m_dwColor = other.m_dwColor;
  m_variableLink = other.m_variableLink;
  m_strText = other.m_strText;
  m_dwDelay = other.m_dwDelay;
  m_pOwner = other.m_pOwner;
  m_strUser1 = other.m_strUser1;
  m_strUser2 = other.m_strUser2;
  m_strHelpFile = other.m_strHelpFile;
  m_strHelpTopic = other.m_strHelpTopic;
}

LONG CZustand::GetHelpTopicId() const {
  const LONG nId = static_cast<LONG>(_wtoi(m_strHelpTopic.GetString()));
  CString text;
  text.Format(u"%d", static_cast<int>(nId));
  return text == m_strHelpTopic ? nId : -1;
}
