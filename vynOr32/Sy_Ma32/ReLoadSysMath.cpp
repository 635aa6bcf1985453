/*
 * Keeps clones of system and internal variables together with user values, filed by id, and
 * remembers which ids were advised. The clones belong to this object: replacing or removing one
 * deletes it, and the destructor empties the maps. Both kinds of variables share the one map of
 * advised ids.
 */
#include "vynor/Sy_Ma32/ReLoadSysMath.h"

#include "vynor/Sy_Ma32/SysVar.h"

namespace {
constexpr UINT kHashSize = 17;
constexpr INT_PTR kBlockSize = 10;
}  // namespace

CReLoadSysMath::CReLoadSysMath()
    : m_sysVars(kBlockSize), m_userValues(kBlockSize), m_internVars(kBlockSize), m_advised(kBlockSize) {
  m_sysVars.InitHashTable(kHashSize);
  m_userValues.InitHashTable(kHashSize);
  m_internVars.InitHashTable(kHashSize);
  m_advised.InitHashTable(kHashSize);
}

CReLoadSysMath::~CReLoadSysMath() { Leeren(); }

// The loop relies on Advise(false) lowering the count, so that no advise is left open when the
// clone is deleted.
void CReLoadSysMath::UnadviseAndDelete(CSysVar* pClone) {
  while (pClone->GetAdviseCount() > 0) pClone->Advise(false);
  delete pClone;
}

void CReLoadSysMath::AddSysVar(CSysVar* pClone, bool bAdvised) {
  const DWORD dwKey = pClone->GetVarId();
  CSysVar* pHeld = nullptr;
  // Adding the same clone again must not delete it, hence the comparison of the pointers.
  if (m_sysVars.Lookup(dwKey, pHeld) && pHeld != pClone) UnadviseAndDelete(pHeld);
  m_sysVars.SetAt(dwKey, pClone);
  if (bAdvised) m_advised.SetAt(dwKey, TRUE);
}

bool CReLoadSysMath::RemoveSysVar(DWORD dwKey) {
  CSysVar* pClone = nullptr;
  if (!m_sysVars.Lookup(dwKey, pClone)) return false;
  UnadviseAndDelete(pClone);
  m_sysVars.RemoveKey(dwKey);
  m_advised.RemoveKey(dwKey);
  return true;
}

void CReLoadSysMath::AddUserValue(DWORD dwKey, const QV_CVariant& value) { m_userValues.SetAt(dwKey, value); }

bool CReLoadSysMath::RemoveUserValue(DWORD dwKey) { return m_userValues.RemoveKey(dwKey) != FALSE; }

void CReLoadSysMath::AddInternVar(CInternVarOb* pClone, bool bAdvised) {
  CInternVarOb* pHeld = nullptr;
  if (m_internVars.Lookup(pClone->m_dwVarId, pHeld) && pHeld != pClone) delete pHeld;
  m_internVars.SetAt(pClone->m_dwVarId, pClone);
  if (bAdvised) m_advised.SetAt(pClone->m_dwVarId, TRUE);
}

void CReLoadSysMath::RemoveInternVar(DWORD dwVarId) {
  CInternVarOb* pClone = nullptr;
  if (!m_internVars.Lookup(dwVarId, pClone)) return;
  delete pClone;
  m_internVars.RemoveKey(dwVarId);
  m_advised.RemoveKey(dwVarId);
}

// The presence of the id decides, as TRUE is the one value ever stored.
bool CReLoadSysMath::WarAdvised(DWORD dwId) const {
  BOOL bAdvised = FALSE;
  return m_advised.Lookup(dwId, bAdvised) != FALSE;
}

// Leaves the user values alone.
void CReLoadSysMath::Leeren() {
  for (POSITION pos = m_sysVars.GetStartPosition(); pos != nullptr;) {
    DWORD dwKey = 0;
    CSysVar* pClone = nullptr;
    m_sysVars.GetNextAssoc(pos, dwKey, pClone);
    // GetNextAssoc has already moved pos on and the map itself is unchanged, so deleting here does
    // not disturb the walk; RemoveAll then drops the dead pointers.
    UnadviseAndDelete(pClone);
  }
  m_sysVars.RemoveAll();
  DeleteInternVarObjects(m_internVars);
  m_advised.RemoveAll();
}
