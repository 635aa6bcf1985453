/*
 * Carries the recorded history of variables between computers, as serializable messages that run
 * their own Execute where they arrive. When a standby starts up, status calls clear its store,
 * fetch the history files and then send a request for the blocks; the server answers with one item
 * per variable, and the standby installs these in its variables and store. Single value queries
 * travel the same way: the request runs against the variable administration, and its answer finds
 * the waiting listener by request number. RegisterModule connects these messages and the status
 * calls to the network.
 */
#include "vynor/Treiber/HDNet.h"

#include <cstring>

#include "qvtools/QV_Alloc.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/W.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Netz/NetzTexts.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/HDWerte.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/VerbindNet.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(QV_CNetVar, CObject, 0)
IMPLEMENT_SERIAL(QV_CHDVarSB, CObject, 0)
IMPLEMENT_SERIAL(QV_CHDBloeckeAnfordernSB, QV_CNetVar, 0)
IMPLEMENT_SERIAL(QV_CHDBloeckeSchickenSB, QV_CNetVar, 0)
IMPLEMENT_SERIAL(QV_CEintragHDAnfordern, QV_CNetVar, 0)
IMPLEMENT_SERIAL(QV_CEintragHDSchicken, QV_CNetVar, 0)
IMPLEMENT_SERIAL(QV_CHDWert, QV_CNetVar, 0)

namespace {

constexpr WORD kModule = NETMODULE_DRIVER;
constexpr int kPriority = 1;

// Every message of the module goes with priority 1 and the network check.
BOOL SendeAnComputer(CProjektRT& projekt, LPCWSTR pszComputer, CObject& message) {
  return projekt.SendeDaten(pszComputer, kModule, &message, kPriority, TRUE, 0);
}

// The format must hold exactly one %s, which takes the computer name.
void LogNotSent(LPCWSTR pszFormat, const CString& strComputer) {
  CString strText;
  strText.Format(pszFormat, strComputer.GetString());
  c_toolsLogNetError(strText);
}

void LogHD(int nLine, const CString& strText) { qv_ErrorLog(u"HDDAT", nLine, strText); }

}  // namespace

// ---- the base ----

QV_CNetVar::QV_CNetVar(CProjekt* pProjekt) : m_projekt(pProjekt) {}

// Nothing is written for the base. On loading, the project comes from the archive's context, which
// is why the derived messages call this before reading their own fields.
void QV_CNetVar::Serialize(CArchive& ar) {
  if (ar.IsStoring()) return;
  if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_projekt.SetProjekt(pContext->GetProjekt());
}

BOOL QV_CNetVar::Execute(CVarVerw&) { return TRUE; }

// Null when the project is unset or not a runtime project, so each caller checks before it uses
// the network.
CProjektRT* QV_CNetVar::GetProjektRT() const { return dynamic_cast<CProjektRT*>(GetProjekt()); }

// ---- one variable's history state ----

QV_CHDVarSB::QV_CHDVarSB(const CVariableRT& variable, DWORD dwLastSek, WORD wLastMs)
    : m_dwVarId(variable.GetId()),
      m_dwPosition(variable.GetHistoryPosition()),
      m_dwAnzahlWerte(variable.GetHDSize()),
      m_dwLastSek(dwLastSek),
      m_wBlockSize(variable.GetHistoryBlockSize()),
      m_wLastMs(wLastMs),
      m_pBlock(variable.GetHistoryValues()) {
  // Without a block the count must be 0 too, because Serialize runs over m_wBlockSize entries
  // without testing the pointer.
  if (m_pBlock == nullptr) m_wBlockSize = 0;
}

QV_CHDVarSB::~QV_CHDVarSB() { ReleaseBlock(); }

// Frees the block only when it was allocated by loading. An item built from a variable merely
// points at that variable's own block and must leave it alone.
void QV_CHDVarSB::ReleaseBlock() {
  if (m_bOwnsBlock && m_pBlock != nullptr) c_qvtoolsMAlloc(m_pBlock, 0);
  m_pBlock = nullptr;
  m_bOwnsBlock = false;
}

// Entries go one by one in a form of QV_SWERT_BYTES each, so the memory layout of _SWERT does not
// reach the wire. Storing reads through the variable's own block, which must therefore still exist
// when the message is sent.
void QV_CHDVarSB::Serialize(CArchive& ar) {
  BYTE entry[QV_SWERT_BYTES];
  if (ar.IsStoring()) {
    ar << m_dwVarId << m_dwPosition << m_dwAnzahlWerte << m_dwLastSek << m_wBlockSize << m_wLastMs;
    for (WORD i = 0; i < m_wBlockSize; ++i) {
      vyn::StoreSWert(m_pBlock[i], entry);
      ar.Write(entry, QV_SWERT_BYTES);
    }
    return;
  }
  ReleaseBlock();
  ar >> m_dwVarId >> m_dwPosition >> m_dwAnzahlWerte >> m_dwLastSek >> m_wBlockSize >> m_wLastMs;
  if (m_wBlockSize == 0) return;
  const std::size_t nBytes = static_cast<std::size_t>(m_wBlockSize) * sizeof(_SWERT);
  // The size is put to the archive before memory is allocated. It is reckoned in stored bytes, not
  // in sizeof(_SWERT) as the allocation is.
  ar.RequireBytes(static_cast<ULONGLONG>(m_wBlockSize) * QV_SWERT_BYTES);
  m_pBlock = static_cast<_SWERT*>(c_qvtoolsMAlloc(nullptr, nBytes));
  if (m_pBlock == nullptr) AfxThrowMemoryException();
  // Ownership is noted before the entries are read, so that the destructor frees the block when a
  // short read throws.
  m_bOwnsBlock = true;
  std::memset(static_cast<void*>(m_pBlock), 0, nBytes);
  for (WORD i = 0; i < m_wBlockSize; ++i) {
    if (ar.Read(entry, QV_SWERT_BYTES) != QV_SWERT_BYTES)
      AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    vyn::LoadSWert(entry, m_pBlock[i]);
  }
}

// Moves the loaded block into the variable and reports whether it did. With 250 values, position
// 249 is accepted and 250 refused; with 0 values every position is refused. A refused block is
// freed here and the variable stays as it was.
BOOL QV_CHDVarSB::HandTo(CVariableRT& variable) {
  // Recording divides by the block size and writes at the ring position.
  if (!m_bOwnsBlock || m_wBlockSize == 0 || m_dwPosition >= m_dwAnzahlWerte) {
    CString strText;
    strText.Format(u"HD block of the server refused: Variable=%s block=%u position=%u values=%u",
                   variable.GetName().GetString(), static_cast<UINT>(m_wBlockSize), m_dwPosition, m_dwAnzahlWerte);
    LogHD(__LINE__, strText);
    ReleaseBlock();
    return FALSE;
  }
  variable.SetHistoryValues(m_pBlock);
  // From here the variable uses the memory; a flag left set would make the destructor free it
  // underneath.
  m_bOwnsBlock = false;
  m_pBlock = nullptr;
  variable.SetHistoryPosition(m_dwPosition);
  variable.SetHDSize(m_dwAnzahlWerte);
  variable.SetHistoryBlockSize(m_wBlockSize);
  return TRUE;
}

// ---- the standby's request for the blocks ----

QV_CHDBloeckeAnfordernSB::QV_CHDBloeckeAnfordernSB(CProjekt* pProjekt)
    : QV_CNetVar(pProjekt), m_strComputer(QV_CAdviseCli::OwnComputerName()) {}

void QV_CHDBloeckeAnfordernSB::Serialize(CArchive& ar) {
  QV_CNetVar::Serialize(ar);
  if (ar.IsStoring())
    ar << m_strComputer;
  else
    ar >> m_strComputer;
}

// Runs at the server. The answer is built from the store as it is now and goes to the computer
// named in the request. A failed send is only logged, the result is TRUE all the same.
BOOL QV_CHDBloeckeAnfordernSB::Execute(CVarVerw& verw) {
  CProjektRT* pProjekt = GetProjektRT();
  if (pProjekt == nullptr) return TRUE;
  QV_CHDBloeckeSchickenSB answer(pProjekt);
  answer.FillFrom(verw);
  if (!SendeAnComputer(*pProjekt, m_strComputer, answer))
    LogNotSent(u"SysMod Error Sende HD Block2 to Computer:'%s'!", m_strComputer);
  return TRUE;
}

// ---- the server's blocks ----

QV_CHDBloeckeSchickenSB::QV_CHDBloeckeSchickenSB(CProjekt* pProjekt) : QV_CNetVar(pProjekt) {
  m_eintraege.SetElementClass(RUNTIME_CLASS(QV_CHDVarSB));
}

// The items point at the blocks of the variables and copy no entries. Without a store the list
// stays empty, and the receiver takes an empty list as the order to delete its own history.
void QV_CHDBloeckeSchickenSB::FillFrom(const CVarVerw& verw) {
  m_eintraege.Freigeben();
  CHDWerteMap* pStore = verw.GetHistory();
  if (pStore == nullptr) return;
  m_bAktiv = pStore->IsActive();
  CSingleLock lock(*pStore, TRUE);
  for (POSITION pos = pStore->GetStartPosition(); pos != nullptr;) {
    DWORD dwId = 0;
    CHDWerte* pEntry = nullptr;
    pStore->GetNextAssoc(pos, dwId, pEntry);
    if (pEntry == nullptr || pEntry->GetVariable() == nullptr) continue;
    m_eintraege.AddTail(new QV_CHDVarSB(*pEntry->GetVariable(), pEntry->GetLastSek(), pEntry->GetLastMs()));
  }
}

void QV_CHDBloeckeSchickenSB::Serialize(CArchive& ar) {
  QV_CNetVar::Serialize(ar);
  // Items from before are dropped first, so that loading does not append to them.
  if (ar.IsLoading()) m_eintraege.Freigeben();
  m_eintraege.Serialize(ar);
  if (ar.IsStoring())
    ar << m_bAktiv;
  else
    ar >> m_bAktiv;
}

// Runs at the standby and replaces the history state of each variable it knows. Variables that the
// message does not name are left untouched.
BOOL QV_CHDBloeckeSchickenSB::Execute(CVarVerw& verw) {
  if (m_eintraege.IsEmpty()) {
    verw.DeleteHistory();
    return TRUE;
  }
  CHDWerteMap* pStore = verw.GetHistory();
  if (pStore == nullptr) return TRUE;
  if (CProjektRT* pProjekt = GetProjektRT())
    CVerbindung::CreateVerbindung(pProjekt->GetVerbindungsListe(), VERB_KIND_SYSTEM, u"", 0, nullptr, nullptr);
  for (POSITION pos = m_eintraege.GetHeadPosition(); pos != nullptr;) {
    auto* pItem = static_cast<QV_CHDVarSB*>(m_eintraege.GetNext(pos));
    CVariableRT* pVariable = verw.FindVariableRT(pItem->GetVariablenId());
    // A block for a variable this computer does not know goes with the message.
    if (pVariable == nullptr) continue;
    const DWORD dwLastSek = pItem->GetLastSek();
    const WORD wLastMs = pItem->GetLastMs();
    // A refused block gets neither a store entry nor the history flag, so the variable does not
    // pass for a recorded one.
    if (!pItem->HandTo(*pVariable)) continue;
    auto* pEntry = new CHDWerte(pVariable);
    pEntry->SetLast(dwLastSek, wLastMs);
    // The store owns the entry from here on and deletes an older one under the same id.
    pStore->SetEntry(pVariable->GetId(), pEntry);
    pVariable->SetFlag(HD_VARIABLE_FLAG, TRUE);
  }
  // The server's active state is taken over last, once the entries are in place.
  pStore->SetActiveFlag(m_bAktiv);
  return TRUE;
}

// ---- a value request ----

QV_CEintragHDAnfordern::QV_CEintragHDAnfordern() = default;

// The name of the asking computer travels along, as the answer has no other way to find it.
QV_CEintragHDAnfordern::QV_CEintragHDAnfordern(CProjekt* pProjekt, WORD wAnfrage, DWORD dwVarId, DWORD dwVon,
                                               DWORD dwBis)
    : QV_CNetVar(pProjekt),
      m_wAnfrage(wAnfrage),
      m_dwVarId(dwVarId),
      m_dwVon(dwVon),
      m_dwBis(dwBis),
      m_strComputer(QV_CAdviseCli::OwnComputerName()) {}

void QV_CEintragHDAnfordern::Serialize(CArchive& ar) {
  QV_CNetVar::Serialize(ar);
  if (ar.IsStoring())
    ar << m_wAnfrage << m_dwVarId << m_dwVon << m_dwBis << m_strComputer;
  else
    ar >> m_wAnfrage >> m_dwVarId >> m_dwVon >> m_dwBis >> m_strComputer;
}

// Passes itself to QueryHistory as the receiver of the values; OnHistoryValues then sends them
// back. An unknown variable gives FALSE and no answer goes out.
BOOL QV_CEintragHDAnfordern::Execute(CVarVerw& verw) {
  CVariableRT* pVariable = verw.FindVariableRT(m_dwVarId);
  if (pVariable == nullptr) return FALSE;
  verw.QueryHistory(this, pVariable, m_dwVon, m_dwBis);
  return TRUE;
}

BOOL QV_CEintragHDAnfordern::OnHistoryValues(CHistoryValues& values, DWORD dwVariableId) {
  CProjektRT* pProjekt = GetProjektRT();
  if (pProjekt == nullptr) return TRUE;
  // The answer only refers to the caller's values, so it must not outlive this call.
  QV_CEintragHDSchicken answer(pProjekt, m_wAnfrage, dwVariableId, values);
  if (!SendeAnComputer(*pProjekt, m_strComputer, answer))
    LogNotSent(u"SysMod Error Sende HD Block1 to Computer:'%s'!", m_strComputer);
  return TRUE;
}

// ---- the answer ----

QV_CEintragHDSchicken::QV_CEintragHDSchicken()
    : m_pOwned(std::make_unique<CHistoryValues>(false)), m_pValues(m_pOwned.get()) {}

// The sending form borrows the values. m_pOwned stays empty, and the destructor therefore leaves
// the caller's array alone.
QV_CEintragHDSchicken::QV_CEintragHDSchicken(CProjekt* pProjekt, WORD wAnfrage, DWORD dwVarId,
                                             CHistoryValues& values)
    : QV_CNetVar(pProjekt), m_wAnfrage(wAnfrage), m_dwVarId(dwVarId), m_pValues(&values) {}

// A received array owns its values when its sender's did; either way they go with it.
QV_CEintragHDSchicken::~QV_CEintragHDSchicken() {
  if (m_pOwned) m_pOwned->DeleteAll();
}

void QV_CEintragHDSchicken::Serialize(CArchive& ar) {
  QV_CNetVar::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_wAnfrage << m_dwVarId;
  } else {
    ar >> m_wAnfrage >> m_dwVarId;
  }
  m_pValues->Serialize(ar);
}

// Runs at the computer that asked. When no listener waits under the request number any more, the
// result is FALSE and the values are dropped with the message.
BOOL QV_CEintragHDSchicken::Execute(CVarVerw&) {
  CProjektRT* pProjekt = GetProjektRT();
  if (pProjekt == nullptr) return FALSE;
  CProjektListener* pListener = pProjekt->GetListenerRegistry().Find(m_wAnfrage);
  if (pListener == nullptr) return FALSE;
  pListener->RemoveProjekt(pProjekt, m_wAnfrage);
  pListener->OnHistoryValues(*m_pValues, m_dwVarId);
  // The delete has to stay last: the callback before it still works on the listener.
  if (pListener->IsOwnedByRegistry()) delete pListener;
  return TRUE;
}

// ---- the unused value record ----

void QV_CHDWert::Serialize(CArchive& ar) {
  QV_CNetVar::Serialize(ar);
  if (ar.IsStoring())
    ar << m_dwErstes << m_dwZweites << m_wDrittes;
  else
    ar >> m_dwErstes >> m_dwZweites >> m_wDrittes;
}

// ---- network module 4 ----

namespace hd_net {

namespace {

// Entry check shared by both message handlers. Objects that are not QV_CNetVar messages are
// dropped, and the message is given this computer's project, whatever it held after loading.
QV_CNetVar* Received(void* pOwner, CObject* pMessage, CVarVerw*& pVerw) {
  pVerw = static_cast<CVarVerw*>(pOwner);
  auto* pNet = dynamic_cast<QV_CNetVar*>(pMessage);
  if (pVerw == nullptr || pNet == nullptr) return nullptr;
  pNet->SetProjekt(pVerw->GetProjekt());
  return pNet;
}

// The server's history files, copied into the standby's own comparison folder.
BOOL FetchHistoryFiles(CProjektRT& projekt) {
  const CNetworkEntry& network = GetProjektModules().network;
  QV_CNetSystem* pNetSystem = projekt.GetNetSystem();
  // Both functions are pointers that may be unset, in which case nothing is fetched.
  if (pNetSystem == nullptr || !network.pfnAddLoadFile || !network.pfnLoadFilesFromServer) return FALSE;
  const CString strFolder = ComparisonFolder(projekt);
  // The patterns are only registered here; the single load call after the loop works on all three.
  for (LPCWSTR pszPattern : {u"*.HDD", u"*.RET", u"*.SIMUL"}) network.pfnAddLoadFile(*pNetSystem, pszPattern, strFolder);
  return network.pfnLoadFilesFromServer(*pNetSystem, kModule, TRUE, FALSE);
}

}  // namespace

// The text %COMPUTERNAME% goes into the path literally and is not expanded here. Path "D:\Alt\"
// and name "P1" give "D:\Alt\%COMPUTERNAME%\P1".
CString ComparisonFolder(CProjektRT& projekt) {
  return projekt.GetAlternateDataPath() + u"%COMPUTERNAME%\\" + (projekt.GetName() != nullptr ? projekt.GetName() : u"");
}

// Without a runtime project or a network there is nothing to register, and the result is false.
bool RegisterModule(CVarVerw& verw) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(verw.GetProjekt());
  if (pProjekt == nullptr || !pProjekt->HasNetwork()) return false;
  CString strName;
  strName.LoadString(IDS_NETZ_MODULE_DRIVER);
  auto* pInfo = new CNetModuleInfo(kModule, strName, TRUE, &verw, RUNTIME_CLASS(QV_CNetVar));
  pInfo->m_pfnServer = OnNetMessageServer;
  pInfo->m_pfnClient = OnNetMessageClient;
  pInfo->m_pfnStatusStandby = OnNetStatusSB;
  if (pProjekt->RegisterNetModule(pInfo)) return true;
  // The info passes to the project only when registration succeeds.
  delete pInfo;
  return false;
}

void UnregisterModule(CVarVerw& verw) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(verw.GetProjekt());
  if (pProjekt != nullptr && pProjekt->HasNetwork()) pProjekt->UnregisterNetModule(kModule);
}

// Messages run only while a history store exists, so a request to a server without one stays
// unanswered. The result is TRUE either way.
int OnNetMessageServer(void* pOwner, CObject* pMessage, int&) {
  CVarVerw* pVerw = nullptr;
  QV_CNetVar* pNet = Received(pOwner, pMessage, pVerw);
  if (pNet != nullptr && pVerw->GetHistory() != nullptr) pNet->Execute(*pVerw);
  return TRUE;
}

// Unlike at the server, no store is required: a value answer needs only the listener.
int OnNetMessageClient(void* pOwner, CObject* pMessage, int&) {
  CVarVerw* pVerw = nullptr;
  if (QV_CNetVar* pNet = Received(pOwner, pMessage, pVerw)) pNet->Execute(*pVerw);
  return TRUE;
}

int OnNetStatusSB(void* pOwner, QV_CNetStatus& status) {
  auto* pVerw = static_cast<CVarVerw*>(pOwner);
  auto* pProjekt = pVerw != nullptr ? dynamic_cast<CProjektRT*>(pVerw->GetProjekt()) : nullptr;
  if (pProjekt == nullptr) return TRUE;
  switch (status.GetStatus()) {
    case Status_ServerToSb_Beginn:
      if (CHDWerteMap* pStore = pVerw->GetHistory()) {
        // Recording is switched off before the entries go.
        pStore->SetActiveFlag(FALSE);
        pStore->RemoveAll();
      }
      break;
    case Status_SBDateiAbgleich:
      // The only case that returns FALSE; nothing has been fetched at this point.
      if (!pProjekt->IsNetStateReady()) return FALSE;
      // A failed fetch is logged and does not stop the start-up, as TRUE is still returned.
      if (!FetchHistoryFiles(*pProjekt)) c_toolsLogNetError(u"Fehler beim HD Datei-Abgleich!");
      break;
    case Status_SBDateiVergleichEnde: {
      // The blocks are asked for after the file comparison. They carry the server's current ring
      // positions and the values that are still in its memory.
      QV_CHDBloeckeAnfordernSB request(pProjekt);
      pProjekt->SendeAnServer(kModule, &request, kPriority, TRUE, 0);
      break;
    }
    default:
      break;
  }
  return TRUE;
}

}  // namespace hd_net
