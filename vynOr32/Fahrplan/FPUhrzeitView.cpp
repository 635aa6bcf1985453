#include "vynor/Fahrplan/FPUhrzeitView.h"

#include "platform/ui_dialog.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/FpmSync.h"

IMPLEMENT_DYNAMIC(CFpmTimeValueList, QV_VBABaseCmdTarget)

CFpmTimeValueList::CFpmTimeValueList(CProjekt* pProjekt) : QV_VbaObList(pProjekt), m_pProjekt(pProjekt) {}

CFpmTimeValueList::~CFpmTimeValueList() { RemoveAll(); }

IMPLEMENT_DYNCREATE(CFPUhrzeitView, CObject)

CFPUhrzeitView::CFPUhrzeitView(CFahrplan* pFahrplan, CFPUhrzeit* pTime)
    : m_pProjekt(pFahrplan != nullptr ? pFahrplan->GetProjekt() : nullptr),
      m_pFahrplan(pFahrplan),
      m_pTime(pTime),
      m_pValues(new CFpmTimeValueList(m_pProjekt)) {}

CFPUhrzeitView::~CFPUhrzeitView() { delete m_pValues; }

BOOL CFPUhrzeitView::CreateValuesForLines(const CPtrList& lines) {
  CFpmDataLockScope treeLock;
  if (m_pFahrplan == nullptr || m_pValues == nullptr) return FALSE;
  CPtrList added;
  if (!m_pFahrplan->CreateValuesForTime(m_pTime, lines, added, FALSE)) return FALSE;
  for (POSITION pos = added.GetHeadPosition(); pos != nullptr;) m_pValues->AddTail(static_cast<CFPObjekt*>(added.GetNext(pos)));
  return TRUE;
}

CFPObjekt* CFPUhrzeitView::CreateValue(LONG lType) {
  CFpmDataLockScope treeLock;
  if (m_pFahrplan == nullptr || m_pValues == nullptr) return nullptr;
  CFPObjekt* pValue = m_pFahrplan->CreateValue(m_pTime);
  if (pValue == nullptr) return nullptr;
  pValue->SetTyp(lType);
  m_pValues->AddTail(pValue);
  return pValue;
}

// The entry goes only once the schedule has deleted the value.
BOOL CFPUhrzeitView::DeleteValue(DWORD dwIdPair) {
  CFpmDataLockScope treeLock;
  const POSITION pos = FindPosition(dwIdPair);
  if (pos == nullptr || !m_pFahrplan->DeleteValue(dwIdPair)) return FALSE;
  m_pValues->RemoveAt(pos);
  return TRUE;
}

BOOL CFPUhrzeitView::FindValue(DWORD dwIdPair, CFPObjekt*& pValue) const {
  CFpmDataLockScope treeLock;
  const POSITION pos = FindPosition(dwIdPair);
  pValue = pos != nullptr ? static_cast<CFPObjekt*>(m_pValues->GetAt(pos)) : nullptr;
  return pValue != nullptr;
}

// The schedule deletes the time's values with it, so the view lets go of both.
BOOL CFPUhrzeitView::DeleteTime() {
  CFpmDataLockScope treeLock;
  if (m_pFahrplan == nullptr || m_pTime == nullptr || !m_pFahrplan->DeleteTime(m_pTime->Id)) return FALSE;
  m_pTime = nullptr;
  m_pValues->RemoveAll();
  return TRUE;
}

BOOL CFPUhrzeitView::AddValue(CFPObjekt* pValue) {
  CFpmDataLockScope treeLock;
  if (m_pValues == nullptr || pValue == nullptr) return FALSE;
  if (m_pValues->Find(pValue) != nullptr) {
    MessageBeep(0);
    return FALSE;
  }
  m_pValues->AddTail(pValue);
  return TRUE;
}

BOOL CFPUhrzeitView::RemoveValue(DWORD dwIdPair) {
  CFpmDataLockScope treeLock;
  const POSITION pos = FindPosition(dwIdPair);
  if (pos == nullptr) return FALSE;
  m_pValues->RemoveAt(pos);
  return TRUE;
}

POSITION CFPUhrzeitView::GetHeadPosition() const {
  CFpmDataLockScope treeLock;
  return m_pValues != nullptr ? m_pValues->GetHeadPosition() : nullptr;
}

BOOL CFPUhrzeitView::GetNext(POSITION& pos, DWORD& dwIdPair, CFPObjekt*& pValue) const {
  CFpmDataLockScope treeLock;
  pValue = nullptr;
  if (pos == nullptr || m_pValues == nullptr) return FALSE;
  pValue = dynamic_cast<CFPObjekt*>(m_pValues->GetNext(pos));
  if (pValue == nullptr) return FALSE;
  dwIdPair = pValue->GetIdPair();
  return TRUE;
}

INT_PTR CFPUhrzeitView::GetCount() const {
  CFpmDataLockScope treeLock;
  return m_pValues != nullptr ? m_pValues->GetCount() : 0;
}

POSITION CFPUhrzeitView::FindPosition(DWORD dwIdPair) const {
  if (m_pValues == nullptr) return nullptr;
  for (POSITION pos = m_pValues->GetHeadPosition(); pos != nullptr;) {
    const POSITION at = pos;
    const auto* pValue = dynamic_cast<const CFPObjekt*>(m_pValues->GetNext(pos));
    if (pValue != nullptr && pValue->GetIdPair() == dwIdPair) return at;
  }
  return nullptr;
}
