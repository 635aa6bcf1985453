#include "vynor/RGM/RGM_NetRequests.h"

#include <map>
#include <memory>

#include "platform/kernel.h"
#include "qvtools/QV_NetTimeout.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/QV_Version.h"
#include "vynor/App/Vynor.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/RGM/ObRezepturenBase.h"
#include "vynor/RGM/RGM_Records.h"
#include "vynor/RGM/RezeptFilter.h"
#include "vynor/Users/TempLogin.h"
#include "vynor/Users/UserListe.h"

IMPLEMENT_DYNAMIC(CRGM_NetAnswer, QV_CNetSys)
IMPLEMENT_SERIAL(CNetAnswer_ObRezepturenBase, CRGM_NetAnswer, 0)
IMPLEMENT_SERIAL(CNetAnswer_ObRezepturen, CRGM_NetAnswer, 0)
IMPLEMENT_SERIAL(CNetRequest_ObRezepturenBase, QV_CNetSys, 0)
IMPLEMENT_SERIAL(CNetRequest_ObRezepturen, QV_CNetSys, 0)

namespace {

constexpr int kPriority = 1;
constexpr DWORD kPollMs = 100;
// The user's name is on the wire from this project version on.
constexpr WORD kUserVersion = 6204;
constexpr WORD kRequestSubVersion = 1;

DWORD NowSeconds() { return static_cast<DWORD>(CTime::GetCurrentTime().GetTime()); }

// The waiting objects, per level and project; main thread only.
std::map<const CProjekt*, CRGM_AnswerWait*>& WaitingMap(CRGM_AnswerWait::Level level) {
  static std::map<const CProjekt*, CRGM_AnswerWait*> maps[2];
  return maps[level];
}

void SerializeGuid(CArchive& ar, GUID& guid) {
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(guid.Data1) << guid.Data2 << guid.Data3;
    ar.Write(guid.Data4, sizeof guid.Data4);
  } else {
    DWORD dwData1 = 0;
    ar >> dwData1 >> guid.Data2 >> guid.Data3;
    guid.Data1 = dwData1;
    if (ar.Read(guid.Data4, sizeof guid.Data4) != sizeof guid.Data4) AfxThrowArchiveException(CArchiveException::endOfFile);
  }
}

// A carried object goes as its kind asks: a variable list with the references of its
// elements, a counted object by its reference, any other by delete.
void DeleteCarried(CObject* pObject) {
  if (auto* pList = dynamic_cast<CObKanalList*>(pObject)) {
    rgm::ReleaseAll(*pList);
    delete pList;
  } else if (auto* pTarget = dynamic_cast<CCmdTarget*>(pObject)) {
    pTarget->ExternalRelease();
  } else {
    delete pObject;
  }
}

// Answers the sender unless this computer is the standby, which answers nobody.
template <class TAnswer>
void Answer(CProjektRT& projekt, const CString& sender, SHORT nKind, LONG nResult, CObject* pObject) {
  if (projekt.IsNetStandby()) return;
  TAnswer answer(&projekt, nKind, nResult, pObject);
  projekt.SendeDaten(sender, NETMODULE_PROJEKT, &answer, kPriority, TRUE, 0);
}

}  // namespace

CString RGM_SenderName() {
  const CVynor* pApp = CVynor::Get();
  return pApp != nullptr ? pApp->GetHostName() : CString();
}

void RGM_ForwardToPartner(CProjekt* pProjekt, QV_CNetSys& request) {
  auto* pRT = dynamic_cast<CProjektRT*>(pProjekt);
  if (pRT != nullptr && pRT->IsNetServer() && pRT->IsRedundant())
    pRT->SendeAnPartner(NETMODULE_PROJEKT, &request, kPriority, 0);
}

// ---- CRGM_AnswerWait ----

// Deleted during its wait (from the message pump), it leaves the project's reference at once, so
// that a later message of the same pump finds no waiting object.
CRGM_AnswerWait::~CRGM_AnswerWait() {
  if (m_dwDeadline != 0) EndWait();
  ReleaseAnswer();
}

CRGM_AnswerWait* CRGM_AnswerWait::Waiting(const CProjekt* pProjekt, Level level) {
  auto& map = WaitingMap(level);
  const auto it = map.find(pProjekt);
  return it != map.end() ? it->second : nullptr;
}

void CRGM_AnswerWait::ReleaseAnswer() {
  DeleteCarried(m_pAnswer);
  m_pAnswer = nullptr;
}

BOOL CRGM_AnswerWait::TakeAnswer(SHORT nKind, LONG nResult, CObject* pObject) {
  if (nKind != m_nKind) return FALSE;
  ReleaseAnswer();
  m_pAnswer = pObject;
  m_nResult = nResult;
  m_bArrived = TRUE;
  return TRUE;
}

void CRGM_AnswerWait::EndWait() {
  m_dwDeadline = 0;
  WaitingMap(m_level).erase(m_pProjekt);
  m_pProjekt = nullptr;
}

LONG CRGM_AnswerWait::SendRequestAndWait(CProjektRT& projekt, QV_CNetSys& request, SHORT nKind, const Use& use) {
  if (m_dwDeadline != 0 || Waiting(&projekt, m_level) != nullptr) return 0;
  ReleaseAnswer();
  m_nResult = 0;
  m_bArrived = FALSE;
  m_nKind = nKind;
  WaitingMap(m_level)[&projekt] = this;
  m_pProjekt = &projekt;
  m_dwDeadline = NowSeconds() + c_toolsNetModulTimeout() / 1000;
  CDeleteBool deleted(&m_watch, this);
  projekt.SendeAnServer(NETMODULE_PROJEKT, &request, kPriority, TRUE, 0);
  while (!deleted && !m_bArrived) {
    if (m_dwDeadline <= NowSeconds()) break;
    const BOOL bRunning = c_qvtoolsMultitasking(0, 0);
    if (deleted) break;
    if (!bRunning) {
      EndWait();
      return 0;
    }
    Sleep(kPollMs);
  }
  if (deleted) return 0;  // the destructor ended the wait
  EndWait();
  if (!m_bArrived) return 0;
  if (use) use(m_nResult, m_pAnswer);
  ReleaseAnswer();
  return m_nResult;
}

// ---- CRGM_NetAnswer ----

CRGM_NetAnswer::~CRGM_NetAnswer() {
  if (m_bOwner) DeleteCarried(m_pObject);
}

void CRGM_NetAnswer::Serialize(CArchive& ar) {
  QV_CNetSys::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_nKind << m_nResult;
    ar.WriteObject(m_pObject);
    return;
  }
  SetProjekt(rgm::ContextProjekt(ar));
  if (m_bOwner) DeleteCarried(m_pObject);
  m_pObject = nullptr;
  m_bOwner = 1;
  ar >> m_nKind >> m_nResult;
  m_pObject = ar.ReadOwnedObject(nullptr);
}

BOOL CRGM_NetAnswer::Deliver(CProjektRT* pProjekt, CRGM_AnswerWait::Level level) {
  CRGM_AnswerWait* pWaiting = CRGM_AnswerWait::Waiting(pProjekt, level);
  if (pWaiting == nullptr || !pWaiting->TakeAnswer(m_nKind, m_nResult, m_bOwner ? m_pObject : nullptr)) return FALSE;
  if (m_bOwner) m_pObject = nullptr;
  return TRUE;
}

// ---- CNetRequest_ObRezepturenBase ----

CNetRequest_ObRezepturenBase::CNetRequest_ObRezepturenBase(CProjekt* pProjekt, SHORT nKind, CObject* pPayload,
                                                           const CString& param1, const CString& param2)
    : QV_CNetSys(pProjekt), m_strSender(RGM_SenderName()), m_nKind(nKind), m_strParam1(param1), m_strParam2(param2),
      m_pPayload(pPayload) {}

CNetRequest_ObRezepturenBase::~CNetRequest_ObRezepturenBase() {
  if (m_bOwner) DeleteCarried(m_pPayload);
}

void CNetRequest_ObRezepturenBase::Serialize(CArchive& ar) {
  QV_CNetSys::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_strSender << m_nKind << m_strParam1 << m_strParam2;
    ar.WriteObject(m_pPayload);
    return;
  }
  SetProjekt(rgm::ContextProjekt(ar));
  if (m_bOwner) DeleteCarried(m_pPayload);
  m_pPayload = nullptr;
  m_bOwner = 1;
  ar >> m_strSender >> m_nKind >> m_strParam1 >> m_strParam2;
  m_pPayload = ar.ReadOwnedObject(nullptr);
}

BOOL CNetRequest_ObRezepturenBase::Execute(CProjektRT* pProjekt) {
  if (pProjekt == nullptr) return FALSE;
  CObRezepturenBase root(pProjekt);
  LONG nResult = 0;
  std::unique_ptr<CObject> pAnswer;
  switch (m_nKind) {
    case RGM_REQ_GROUP_NAMES: {
      auto pNames = std::make_unique<CStringList>(10);
      nResult = root.GetGroupNames(*pNames, TRUE);
      pAnswer = std::move(pNames);
      break;
    }
    case RGM_REQ_CREATE_GROUP:
    case RGM_REQ_LOAD_GROUP: {
      CObRezepturenPtr pGroup =
          m_nKind == RGM_REQ_CREATE_GROUP ? root.CreateGroup(m_strParam1, TRUE) : root.LoadGroup(m_strParam1, TRUE);
      nResult = pGroup ? 1 : 0;
      pAnswer.reset(pGroup.release());
      break;
    }
    case RGM_REQ_RENAME_GROUP: nResult = root.RenameGroup(m_strParam1, m_strParam2, TRUE); break;
    case RGM_REQ_DELETE_GROUP: nResult = root.DeleteGroup(m_strParam1, TRUE); break;
    case RGM_REQ_SAVE_GROUP:
      if (auto* pGroup = dynamic_cast<CObRezepturen*>(m_pPayload)) nResult = root.SaveGroup(*pGroup, TRUE, FALSE);
      break;
    default: break;
  }
  Answer<CNetAnswer_ObRezepturenBase>(*pProjekt, m_strSender, m_nKind, nResult, pAnswer.get());
  DeleteCarried(pAnswer.release());
  return TRUE;
}

// ---- CNetRequest_ObRezepturen ----

CNetRequest_ObRezepturen::CNetRequest_ObRezepturen(CProjekt* pProjekt, SHORT nKind, CObject* pPayload,
                                                   const CString& groupName, const CString& text1)
    : QV_CNetSys(pProjekt), m_strSender(RGM_SenderName()), m_nKind(nKind), m_strGroup(groupName), m_strText1(text1),
      m_pPayload(pPayload) {}

CNetRequest_ObRezepturen::~CNetRequest_ObRezepturen() {
  if (m_bOwner) DeleteCarried(m_pPayload);
}

void CNetRequest_ObRezepturen::SetVariable(DWORD dwId, LONG nOffset, const GUID* pGuid) {
  m_dwVariableId = dwId;
  m_nOffset = nOffset;
  m_guid = pGuid != nullptr ? *pGuid : GUID{};
}

void CNetRequest_ObRezepturen::Serialize(CArchive& ar) {
  QV_CNetSys::Serialize(ar);
  if (ar.IsLoading()) {
    SetProjekt(rgm::ContextProjekt(ar));
    if (m_bOwner) DeleteCarried(m_pPayload);
    m_pPayload = nullptr;
    m_bOwner = 1;
  }
  const CProjekt* pProjekt = GetProjekt();
  const QV_CVersion version(kRequestSubVersion, pProjekt != nullptr ? pProjekt->GetVersion() : PROJEKT_VERSION_MAX);
  if (ar.IsStoring()) {
    ar << m_strSender << m_nKind << m_strGroup << m_dwVariableId << m_nOffset << m_strText1 << m_strText2;
    ar.WriteObject(m_pPayload);
  } else {
    ar >> m_strSender >> m_nKind >> m_strGroup >> m_dwVariableId >> m_nOffset >> m_strText1 >> m_strText2;
    m_pPayload = ar.ReadOwnedObject(nullptr);
  }
  SerializeGuid(ar, m_guid);
  if (version.IstVersion(kUserVersion, 0)) {
    if (ar.IsStoring())
      ar << m_strUser;
    else
      ar >> m_strUser;
  }
}

LONG CNetRequest_ObRezepturen::Perform(CProjektRT& projekt, CObRezepturen& group, CObject*& pAnswer) {
  std::unique_ptr<CTempLogin> pLogin;
  CUserListe* pUsers = projekt.GetUserListe();
  if (const CUser* pUser = !m_strUser.IsEmpty() && pUsers != nullptr ? pUsers->FindUser(m_strUser, FALSE) : nullptr)
    pLogin = std::make_unique<CTempLogin>(*pUser, CString());
  auto* pList = dynamic_cast<CObKanalList*>(m_pPayload);
  switch (m_nKind) {
    case RGM_REQ_CREATE_RECIPE: {
      CObRezept* pRecipe = group.CreateRecipe(m_strText1, -1, m_strText1.IsEmpty(), TRUE, pLogin.get());
      pAnswer = pRecipe;
      return pRecipe != nullptr ? 1 : 0;
    }
    case RGM_REQ_DELETE_RECIPE: return group.DeleteRecipe(m_strText1, TRUE, pLogin.get());
    case RGM_REQ_RENAME_RECIPE: return group.RenameRecipe(m_strText1, m_strText2, TRUE, pLogin.get());
    case RGM_REQ_LOAD_VALUES: {
      CObRezept* pRecipe = group.FindRecipe(m_strText1, TRUE, TRUE);
      pAnswer = pRecipe;
      return pRecipe != nullptr ? 1 : 0;
    }
    case RGM_REQ_SAVE_RECIPES: return group.SaveRecipes(m_strText1, FALSE, TRUE, pLogin.get());
    case RGM_REQ_SAVE_VARIABLES: {
      if (pList == nullptr) return 0;
      CObKanalList added;
      while (!pList->IsEmpty()) {
        auto* pKanal = static_cast<CObKanal*>(pList->RemoveHead());
        // The group takes a reference of its own; a refused variable leaves the list too.
        pKanal->ExternalAddRef();
        if (group.AddChannel(pKanal))
          added.AddTail(pKanal);
        else
          pKanal->ExternalRelease();
      }
      const LONG nResult = group.SaveVariables(added, TRUE);
      for (POSITION pos = added.GetHeadPosition(); pos != nullptr;) {
        CObKanal* pKanal = added.GetNextKanal(pos);
        pList->AddTail(pKanal);
      }
      pAnswer = pList;
      return nResult;
    }
    case RGM_REQ_REMOVE_VARIABLES:
      if (pList == nullptr) return 0;
      pList->SetGroup(&group);
      return group.RemoveVariables(*pList, TRUE);
    case RGM_REQ_SAVE_ORDER: {
      if (pList == nullptr) return 0;
      for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
        const CObKanal* pOrdered = pList->GetNextKanal(pos);
        CString text;
        CObKanal* pOwn = pOrdered->GetVariableText(text) ? group.FindChannelByName(text) : nullptr;
        if (pOwn != nullptr) pOwn->SetOrderIndex(pOrdered->GetOrderIndex());
      }
      group.GetVariables().SortByOrderIndex();
      return group.SaveVariableOrder(pList, TRUE) ? 1 : 0;
    }
    default: return 0;
  }
}

BOOL CNetRequest_ObRezepturen::Execute(CProjektRT* pProjekt) {
  if (pProjekt == nullptr) return FALSE;
  CObRezepturenPtr pLoaded;
  auto* pGroup = dynamic_cast<CObRezepturen*>(m_pPayload);
  if (pGroup == nullptr) {
    pLoaded.reset(new CObRezepturen(pProjekt, m_strGroup));
    pLoaded->LoadGroupData(TRUE);
    pGroup = pLoaded.get();
  }
  CObject* pAnswer = nullptr;
  const LONG nResult = Perform(*pProjekt, *pGroup, pAnswer);
  Answer<CNetAnswer_ObRezepturen>(*pProjekt, m_strSender, m_nKind, nResult, pAnswer);
  return TRUE;
}
