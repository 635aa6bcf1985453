/*
 * Keeps a project's interlockings: loads and stores them, swaps in a changed file at run time and
 * finds them by id, variable or name. Two maps own the objects, m_ids for those with an
 * interlocking id and m_groups for command groups keyed by variable id; m_names and m_index only
 * point into m_ids. Loading fills the two owning maps, after which command groups are handed to
 * their variables. Because variables and clients hold plain pointers, a reload updates matching
 * objects in place and releases the variables of those it drops.
 */
#include "vynor/Verrieg/VerriegVerw.h"

#include "../Screens/ModuleFile.h"
#include "diagclient/LogField.h"
#include "diagclient/LogRec.h"
#include "qvtools/QV_ErrorLog.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Verrieg/VerriegCheck.h"
#include "vynor/Verrieg/VerriegClient.h"
#include "vynor/Verrieg/VerriegTexts.h"

namespace {

constexpr char16_t kFile[] = u"verriegel.cmp";
// An entry of the file: its id and at least an object tag.
constexpr ULONGLONG kMinEntryBytes = 6;

// Registered during static initialization; the project then reaches the interlockings through
// these functions.
const CProjektModuleRegistrar kRegistrar([](CProjektModules& modules) {
  CInterlockingsEntry& entry = modules.interlockings;
  entry.pfnCreate = [](CProjekt& projekt) { return new CVerriegVerw(&projekt); };
  entry.pfnDelete = [](CVerriegVerw* pList) { delete pList; };
  // A project without interlockings (or with a damaged file, which is logged) loads on.
  entry.pfnLoad = [](CProjekt&, CVerriegVerw& list) {
    list.SerializeFile(FALSE);
    return TRUE;
  };
  entry.pfnReload = [](CVerriegVerw& list) { return list.Reload(); };
  entry.pfnIsDelayOrMonitoringActive = [](CVerriegVerw&) { return CVerriegCheck::IsDelayOrMonitoringActive(); };
  entry.pfnSetup = [](CVerriegVerw& list) { list.StartValueWriters(); };
  // The words are the low and high halves of the status mask and of the values.
  entry.pfnUpdateInterlockState = [](CVariableRT& variable, int nMaskLow, int nMaskHigh, int nLow, int nHigh) {
    // The cast through DWORD prevents sign extension: -1 becomes 0xFFFFFFFF and leaves the upper
    // half alone. High 1 and low 2 combine to 0x100000002.
    auto half = [](int n) { return static_cast<ULONGLONG>(static_cast<DWORD>(n)); };
    CVerriegCheck::WriteStatusBits(&variable, half(nMaskHigh) << 32 | half(nMaskLow), half(nHigh) << 32 | half(nLow));
  };
  // A new project's file: no general interlockings, no command groups.
  entry.pfnWriteNewContent = [](CArchive& ar) { ar << static_cast<DWORD>(0) << static_cast<DWORD>(0); };
});

// Reads `count` entries of an id and an interlocking object each.
template <class Take>
void ReadEntries(CArchive& ar, Take&& take) {
  DWORD dwCount = 0;
  ar >> dwCount;
  // The count comes from the file, so the needed size is computed in 64 bits; a count of
  // 0xFFFFFFFF gives 25769803770 bytes instead of wrapping to a small number.
  ar.RequireBytes(static_cast<ULONGLONG>(dwCount) * kMinEntryBytes);
  for (DWORD n = 0; n < dwCount; ++n) {
    DWORD dwId = 0;
    ar >> dwId;
    std::unique_ptr<CObject> pObject(ar.ReadOwnedObject(RUNTIME_CLASS(CVerrieg)));
    auto* pVerrieg = dynamic_cast<CVerrieg*>(pObject.get());
    if (pVerrieg == nullptr) AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    // Ownership is given up only after the type check, so the object is freed when the exception
    // above is thrown.
    pObject.release();
    take(dwId, std::unique_ptr<CVerrieg>(pVerrieg));
  }
}

// Gives nullptr for a missing project or variable list, an unknown id, or a variable that is not a
// run-time one.
CVariableRT* VariableOf(CProjekt* pProjekt, DWORD dwId) {
  CVarVerw* pVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  return pVerw != nullptr ? dynamic_cast<CVariableRT*>(pVerw->GetVariableById(dwId)) : nullptr;
}

}  // namespace

CVerriegVerw::CVerriegVerw(CProjekt* pProjekt) : CDateiCompile(pProjekt, kFile, 0, 0) {}

BOOL CVerriegVerw::SerializeFile(BOOL bStore) {
  const BOOL bDone = SerializeModuleFile(*this, bStore, kFile, [this] { RemoveAll(); },
                                         [this](CArchive& ar) { SerializeContent(ar); });
  // Reload suppresses this for its temporary list, whose groups must not be given to variables
  // while the running ones are still in use.
  if (bDone && !bStore && IsVerriegRuntime() && m_dwSuppressConnect == 0) ConnectVariables();
  if (bDone) LogAll();
  return bDone;
}

// The layout is a count and entries for the general interlockings, then the same for the command
// groups. Storing and loading must keep this order.
void CVerriegVerw::SerializeContent(CArchive& ar) {
  if (ar.IsStoring()) {
    // Every general interlocking, also those read from the file, which are in the id map only.
    DWORD dwGenerals = 0;
    // The count goes ahead of the entries, so it uses the same IsGeneral filter as the loop below.
    // Create can put non-general interlockings into m_ids.
    for (const auto& [dwId, pVerrieg] : m_ids) dwGenerals += pVerrieg->IsGeneral() ? 1 : 0;
    ar << dwGenerals;
    for (const auto& [dwId, pVerrieg] : m_ids) {
      if (!pVerrieg->IsGeneral()) continue;
      ar << dwId;
      ar.WriteObject(pVerrieg.get());
    }
    ar << static_cast<DWORD>(m_groups.size());
    for (const auto& [dwVariableId, pGroup] : m_groups) {
      ar << dwVariableId;
      ar.WriteObject(pGroup.get());
    }
    return;
  }
  // An id met twice is a damaged file: the second would replace an object still referred to.
  ReadEntries(ar, [&](DWORD dwId, std::unique_ptr<CVerrieg> pVerrieg) {
    pVerrieg->SetList(this);
    // emplace leaves the first object in place and reports the repeated id.
    if (!m_ids.emplace(dwId, std::move(pVerrieg)).second)
      AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  });
  ReadEntries(ar, [&](DWORD dwVariableId, std::unique_ptr<CVerrieg> pGroup) {
    pGroup->SetList(this);
    if (!m_groups.emplace(dwVariableId, std::move(pGroup)).second)
      AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  });
}

void CVerriegVerw::SetVariableInterlock(DWORD dwVariableId, CVerrieg* pGroup) const {
  if (CVariableRT* pVariable = VariableOf(GetProjekt(), dwVariableId)) pVariable->SetInterlock(pGroup);
}

// A variable keeps a group of another list (a copy's groups are not given to variables).
void CVerriegVerw::ReleaseVariableInterlock(DWORD dwVariableId, const CVerrieg* pGroup) const {
  CVariableRT* pVariable = VariableOf(GetProjekt(), dwVariableId);
  if (pVariable != nullptr && pVariable->GetInterlock() == pGroup) pVariable->SetInterlock(nullptr);
}

void CVerriegVerw::ConnectVariables() {
  for (const auto& [dwVariableId, pGroup] : m_groups)
    if (!pGroup->IsGeneral()) SetVariableInterlock(dwVariableId, pGroup.get());
}

void CVerriegVerw::LogAll() const {
  CLogRec* pRec = qv_NewLogRecord(VERRIEG_LOG_MODULE, VERRIEG_LOG_ALL);
  // Without a record the method ends here, and the groups are not listed either.
  if (pRec == nullptr) return;
  CProjekt* pProjekt = GetProjekt();
  pRec->AddField(CLogField::CreateLogField(
      WORD{8}, CString(pProjekt != nullptr && pProjekt->GetName() != nullptr ? pProjekt->GetName() : u""), BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{49}, CString(u"Logging all compiled interlockings"), BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{3}, "..\\vynOr32\\Verrieg\\verriegelung", BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{7}, "CE", BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{4}, INT{2547}, BYTE{CLogField::attrDecimal}));
  qv_HandLogRecord(pRec);
  for (const auto& [dwVariableId, pGroup] : m_groups) {
    CVariableRT* pVariable = VariableOf(pProjekt, dwVariableId);
    CString heading;
    heading.Format(u"key: %u(%s)", dwVariableId, pVariable != nullptr ? pVariable->GetName().GetString() : u"<unknown>");
    pGroup->LogCommands(heading);
  }
}

CVerrieg* CVerriegVerw::FindLockObject(CProjekt* pProjekt, DWORD dwId) {
  CVerriegVerw* pList = pProjekt != nullptr ? pProjekt->GetInterlockingModule() : nullptr;
  return pList != nullptr ? pList->FindLockObject(dwId) : nullptr;
}

void CVerriegVerw::StartValueWriters() {
  for (const auto& [dwId, pVerrieg] : m_ids) {
    auto* pVariable = dynamic_cast<CVariableRT*>(pVerrieg->m_valueVariable.GetVariable());
    // Every call adds another writer to each suitable interlocking, so this belongs once after a
    // load. A standby gets its writers too and can write as soon as its role changes.
    if (pVariable != nullptr && IsValueWriterTarget(*pVariable)) pVerrieg->AddValueWriter();
  }
}

BOOL CVerriegVerw::Reload() {
  if (!IsVerriegRuntime()) return FALSE;
  CVerriegVerw fresh(GetProjekt());
  // Must be set before SerializeFile, which would otherwise connect the variables to the temporary
  // groups.
  fresh.SetSuppressConnect(TRUE);
  // A file that does not read leaves the running interlockings as they are.
  if (!fresh.SerializeFile(FALSE)) return FALSE;
  ReloadCommandGroups(fresh);
  ReloadGenerals(fresh);
  CopyStamp(fresh);
  return TRUE;
}

// Merges by variable id. With running groups 1 and 2 and fresh groups 2 and 3, group 1 is removed,
// 2 takes over the new content in place, and 3 is moved in.
void CVerriegVerw::ReloadCommandGroups(CVerriegVerw& fresh) {
  for (auto it = m_groups.begin(); it != m_groups.end();) {
    const auto found = fresh.m_groups.find(it->first);
    if (found != fresh.m_groups.end()) {
      // The connection goes before the content is replaced and is built again afterwards for the
      // clients that stayed. The object keeps its address, so pointers held by the variable and
      // the clients remain valid.
      it->second->Disconnect();
      it->second->Assign(*found->second);
      it->second->SetList(this);
      it->second->Reconnect();
      // Entries taken over leave the fresh map, so what remains for the second loop is new and its
      // keys cannot collide.
      fresh.m_groups.erase(found);
      ++it;
    } else {
      // The variable lets go of the group before erase destroys it.
      ReleaseVariableInterlock(it->first, it->second.get());
      it = m_groups.erase(it);
    }
  }
  for (auto& [dwVariableId, pGroup] : fresh.m_groups) {
    pGroup->SetList(this);
    // The raw pointer is passed on before the move below empties pGroup; the object itself does
    // not move.
    if (!pGroup->IsGeneral()) SetVariableInterlock(dwVariableId, pGroup.get());
    m_groups.emplace(dwVariableId, std::move(pGroup));
  }
  fresh.m_groups.clear();
}

// Works like ReloadCommandGroups but by interlocking id, and no variable has to be told. Clients
// of a dropped interlocking are released by its destructor.
void CVerriegVerw::ReloadGenerals(CVerriegVerw& fresh) {
  for (auto it = m_ids.begin(); it != m_ids.end();) {
    const auto found = fresh.m_ids.find(it->first);
    if (found != fresh.m_ids.end()) {
      it->second->Disconnect();
      it->second->Assign(*found->second);
      it->second->SetList(this);
      it->second->Reconnect();
      fresh.m_ids.erase(found);
      ++it;
    } else {
      // Interlockings added by name stand in the name map and the index array too.
      ForgetName(it->second.get());
      it = m_ids.erase(it);
    }
  }
  for (auto& [dwId, pVerrieg] : fresh.m_ids) {
    pVerrieg->SetList(this);
    m_ids.emplace(dwId, std::move(pVerrieg));
  }
  fresh.m_ids.clear();
}

// Searches by pointer, so the entry is found even if its key differs from the object's present
// name. Only the address is used.
void CVerriegVerw::ForgetName(const CVerrieg* pVerrieg) {
  std::erase(m_index, pVerrieg);
  std::erase_if(m_names, [pVerrieg](const auto& entry) { return entry.second == pVerrieg; });
}

void CVerriegVerw::RemoveAllCommandGroups() {
  // Variables are released while the groups still exist, since clearing the map destroys them.
  for (const auto& [dwVariableId, pGroup] : m_groups) ReleaseVariableInterlock(dwVariableId, pGroup.get());
  m_groups.clear();
}

void CVerriegVerw::RemoveAll() {
  // The maps without ownership are emptied first, so they hold no pointers to destroyed objects
  // while m_ids is cleared and clients are called back.
  m_names.clear();
  m_index.clear();
  m_ids.clear();
  RemoveAllCommandGroups();
}

void CVerriegVerw::Assign(const CVerriegVerw& other) {
  // Assigning a list to itself would empty the source in RemoveAll.
  if (&other == this) return;
  CDateiCompile::Assign(other);
  RemoveAll();
  for (const auto& [dwVariableId, pGroup] : other.m_groups) {
    auto pCopy = std::make_unique<CVerrieg>(*pGroup);
    pCopy->SetList(this);
    m_groups.emplace(dwVariableId, std::move(pCopy));
  }
  for (const auto& [dwId, pVerrieg] : other.m_ids) {
    auto pCopy = std::make_unique<CVerrieg>(*pVerrieg);
    pCopy->SetList(this);
    // The name and index entries take the raw pointer before pCopy is moved into m_ids, which
    // leaves it null.
    m_names.emplace(pCopy->GetName(), pCopy.get());
    m_index.push_back(pCopy.get());
    m_ids.emplace(dwId, std::move(pCopy));
  }
  m_dwHighestId = other.m_dwHighestId;
}

CVerrieg* CVerriegVerw::LookupValueInMemberMap(DWORD dwId) const {
  const auto found = m_ids.find(dwId);
  return found != m_ids.end() ? found->second.get() : nullptr;
}

CVerrieg* CVerriegVerw::FindByVariable(DWORD dwVariableId) const {
  const auto found = m_groups.find(dwVariableId);
  return found != m_groups.end() ? found->second.get() : nullptr;
}

CVerrieg* CVerriegVerw::FindByName(const CString& name) const {
  // Loading does not fill the name map, so while it is empty the search walks the id map instead.
  if (!m_names.empty()) {
    const auto found = m_names.find(name);
    return found != m_names.end() ? found->second : nullptr;
  }
  for (const auto& [dwId, pVerrieg] : m_ids)
    if (pVerrieg->GetName() == name) return pVerrieg.get();
  return nullptr;
}

CVerrieg* CVerriegVerw::GetAt(INT_PTR nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_index[static_cast<size_t>(nIndex)] : nullptr;
}

// Takes ownership only when it returns TRUE; after FALSE, for null or a name already in use, the
// object still belongs to the caller. The id is the next free one: with a highest id of 4 and id 5
// held, it becomes 6.
BOOL CVerriegVerw::Add(CVerrieg* pVerrieg) {
  if (pVerrieg == nullptr || FindByName(pVerrieg->GetName()) != nullptr) return FALSE;
  // An id still held (read from the file) is skipped, so that no object is replaced.
  do ++m_dwHighestId;
  while (m_ids.count(m_dwHighestId) != 0);
  pVerrieg->SetList(this);
  pVerrieg->SetId(m_dwHighestId);
  m_names.emplace(pVerrieg->GetName(), pVerrieg);
  m_index.push_back(pVerrieg);
  m_ids.emplace(m_dwHighestId, std::unique_ptr<CVerrieg>(pVerrieg));
  return TRUE;
}

// Ownership passes as in Add, and a variable that already has a group is refused. The variable
// itself is not told here; ConnectVariables does that.
BOOL CVerriegVerw::AddCommandGroup(DWORD dwVariableId, CVerrieg* pGroup) {
  if (pGroup == nullptr || m_groups.count(dwVariableId) != 0) return FALSE;
  pGroup->SetList(this);
  m_groups.emplace(dwVariableId, std::unique_ptr<CVerrieg>(pGroup));
  return TRUE;
}

CVerrieg* CVerriegVerw::Create(BOOL bGeneral, CString& name) {
  // The name is also an output: the caller gets back the one really used.
  name = MakeUniqueName(bGeneral, name);
  auto pVerrieg = std::make_unique<CVerrieg>(GetProjekt(), bGeneral);
  pVerrieg->SetName(name);
  // On failure the list has not taken the object, and the local unique_ptr deletes it. On success
  // the list owns it, so release only gives up the local claim.
  if (!Add(pVerrieg.get())) return nullptr;
  return pVerrieg.release();
}

CString CVerriegVerw::MakeUniqueName(BOOL bGeneral, const CString& proposal) const {
  CString pattern;
  pattern.LoadString(bGeneral ? IDS_VERRIEG_NEW_GENERAL : IDS_VERRIEG_NEW_GROUP);
  int n = 1;
  CString name = proposal;
  if (name.IsEmpty()) name.Format(pattern.GetString(), n);
  while (FindByName(name) != nullptr) name.Format(pattern.GetString(), ++n);
  return name;
}

BOOL CVerriegVerw::Remove(const CString& name) {
  CVerrieg* pVerrieg = FindByName(name);
  // Only interlockings in the index can be removed by name; one that is merely in the id map gives
  // FALSE.
  const auto inIndex = std::find(m_index.begin(), m_index.end(), pVerrieg);
  if (pVerrieg == nullptr || inIndex == m_index.end()) return FALSE;
  m_index.erase(inIndex);
  if (m_names.erase(name) == 0) return FALSE;
  // Comes last because it destroys the object, whose id is still needed for the call.
  m_ids.erase(pVerrieg->GetId());
  return TRUE;
}

// Changes only the key in the name map. The old entry is found by the object's present name, so
// the object must still carry its old name when this is called.
BOOL CVerriegVerw::Rename(CVerrieg* pVerrieg, const CString& newName) {
  if (pVerrieg == nullptr || FindByName(newName) != nullptr) return FALSE;
  m_names.erase(pVerrieg->GetName());
  m_names.emplace(newName, pVerrieg);
  return TRUE;
}
